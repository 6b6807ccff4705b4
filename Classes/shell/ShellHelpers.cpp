/*
 * Shows the quit question, opens web addresses, and applies a currency reply to the player's
 * balance. The functions are independent of each other, apart from the page opener: setPageOpener
 * stores it and openWebPage consults it on each call. Outcomes go back through return values or
 * the caller's callback, and input that does not fit is logged and dropped, or ignored when the
 * whole reply is no array.
 */
#include "Classes/shell/ShellHelpers.h"

#include "app_core/economy/UserCurrencyManager.h"
#include "app_core/foundation/LocalizationManager.h"
#include "app_core/foundation/Log.h"
#include "app_core/ui_core/SlideInPopup.h"
#include "engine/base/Director.h"
#include "engine/base/Log.h"
#include "engine/platform/Application.h"
#include "rapidjson/document.h"

namespace ShellHelpers {

namespace {
// A function-local static is built on first use, so the opener can be set or read even while other
// globals are still being constructed.
std::function<bool(const std::string&)>& pageOpener() {
    static std::function<bool(const std::string&)> opener;
    return opener;
}
}  // namespace

void setPageOpener(std::function<bool(const std::string& url)> opener) { pageOpener() = std::move(opener); }

wzui::GenericTwoButtonPopupV2* showQuitPopup(std::function<void()> onYes) {
    LocalizationManager* texts = LocalizationManager::getInstance();
    auto* popup = wzui::GenericTwoButtonPopupV2::show(texts->getTranslationFor("Quit Game"),
                                                      texts->getTranslationFor("Do you want to quit?"),
                                                      texts->getTranslationFor("YES"), texts->getTranslationFor("NO"));
    if (popup == nullptr) return nullptr;
    // onYes is moved into the callback because the answer comes after this function has returned.
    popup->setButtonCallback([onYes = std::move(onYes)](eng::Ref* sender) {
        auto* button = dynamic_cast<eng::Node*>(sender);
        // Only the left button, YES, goes further. NO, or a sender that is not a node, does
        // nothing here.
        if (button == nullptr || button->getTag() != wzui::GenericTwoButtonPopupV2::TAG_LEFT) return;
        if (onYes)
            onYes();
        else
            eng::Director::getInstance()->end();
    });
    return popup;
}

bool openWebPage(const std::string& url) {
    const bool web = url.rfind("https://", 0) == 0 || url.rfind("http://", 0) == 0;
    if (!web) {
        eng::log("ShellHelpers: not opening '%s': only http and https pages are opened", url.c_str());
        return false;
    }
    // Reached only after the scheme check, so a replacement opener sees accepted addresses only,
    // and its result becomes the caller's.
    if (pageOpener()) return pageOpener()(url);
    return eng::Application::openURL(url);
}

void applyUserDataReply(const rapidjson::Document& document, const std::function<void(bool silver)>& afterEntry) {
    if (!document.IsArray()) return;
    rapidjson::SizeType index = 0;
    for (const auto& entry : document.GetArray()) {
        // Counted before any skip, so the log gives the zero-based place in the reply: a bad
        // second entry is reported as entry 1.
        const rapidjson::SizeType at = index++;
        // Checked before reading: reading a member of the wrong type throws, which would leave the
        // entries after it unapplied.
        auto member = [&entry](const char* key) -> const rapidjson::Value* {
            if (!entry.IsObject()) return nullptr;
            const auto it = entry.FindMember(key);
            return it == entry.MemberEnd() ? nullptr : &it->value;
        };
        const rapidjson::Value* currencyValue = member("currency_id");
        const rapidjson::Value* amountValue = member("amount");
        // IsInt64 accepts 5 but not 5.0 or "5", so an amount is never rounded or converted.
        if (currencyValue == nullptr || !currencyValue->IsString() || amountValue == nullptr ||
            !amountValue->IsInt64()) {
            Log::errf("user data: entry %u skipped, it needs a string \"currency_id\" and an integer \"amount\"", at);
            continue;
        }
        const std::string currency = currencyValue->GetString();
        const int64_t amount = amountValue->GetInt64();
        const bool silver = currency == "silver";
        // The balance is replaced, not added to: silver entries of 10 and then 20 leave 20. It is
        // set before afterEntry runs, so the callback can already read the new value.
        if (silver) UserCurrencyManager::getInstance()->setUserBalance(COIN, amount, UNKOWN);
        Log::outf("CurrencyId=%s\nAmount=%lld", currency.c_str(), static_cast<long long>(amount));
        if (afterEntry) afterEntry(silver);
    }
}

}  // namespace ShellHelpers
