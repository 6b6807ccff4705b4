#include "Classes/shell/ShellHelpers.h"

#include "app_core/foundation/LocalizationManager.h"
#include "app_core/ui_core/SlideInPopup.h"
#include "engine/base/Director.h"
#include "engine/base/Log.h"
#include "engine/platform/Application.h"

namespace ShellHelpers {

namespace {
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
    popup->setButtonCallback([onYes = std::move(onYes)](eng::Ref* sender) {
        auto* button = dynamic_cast<eng::Node*>(sender);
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
    if (pageOpener()) return pageOpener()(url);
    return eng::Application::openURL(url);
}

}  // namespace ShellHelpers
