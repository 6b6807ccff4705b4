/*
 * Pays reward claims so that a crash in the middle is made good by the next recovery. A claim is
 * filled by addCurrency and addPower, stored as JSON by writeDown, paid credit by credit in apply,
 * and closed by finish, which sets the mark for its kind and empties the key. run() does this in
 * one go; begin() and complete() split it over two moments. The preference key holds a single
 * claim, so run() and begin() call recoverInterruptedClaim before they store a new one. The
 * digests of credited store purchases are kept under a second key.
 */
#include "app_core/economy/RewardClaimJournal.h"

#include <algorithm>
#include <cstdio>

#include "app_core/economy/CalendarDailyBonus.h"
#include "app_core/economy/SpinWheel.h"
#include "app_core/economy/UserCollectables.h"
#include "app_core/economy/UserCurrencyManager.h"
#include "app_core/economy/XPPrizes.h"
#include "app_core/foundation/GameUserPreferences.h"
#include "app_core/foundation/PreferenceWriteGroup.h"
#include "app_core/foundation/ServerUserPreferencesManager.h"
#include "rapidjson/document.h"
#include "rapidjson/stringbuffer.h"
#include "rapidjson/writer.h"

namespace {

GameUserPreferences* prefs() { return GameUserPreferences::getInstance(); }

// Merging matters to recovery, which judges a power credit by whether its count moved. With two
// separate credits for a power standing at 3, both would be stored with 3; after a crash behind
// the first, the moved count would make the second look paid as well. Credits of 100 and 50 to one
// currency become a single 150, under the source of the first.
void addCredit(RewardClaimJournal::Claim& claim, RewardClaimJournal::Credit::ETarget target, int32_t id, int64_t amount,
               ECurrencySource source) {
    // A credit of zero would not move a count, so a recovery could not tell whether it was made.
    if (amount == 0) return;
    for (auto& credit : claim.credits) {
        if (credit.target == target && credit.id == id) {
            credit.amount += amount;
            return;
        }
    }
    RewardClaimJournal::Credit credit;
    credit.target = target;
    credit.id = id;
    credit.amount = amount;
    credit.source = source;
    claim.credits.push_back(credit);
}

// The key names are the stored format and must match those fromJson reads, or a claim already on
// the device can no longer be finished. The mark is written only when there is one; fromJson
// leaves the name empty otherwise.
std::string toJson(const RewardClaimJournal::Claim& claim) {
    rapidjson::StringBuffer buffer;
    rapidjson::Writer<rapidjson::StringBuffer> writer(buffer);
    writer.StartObject();
    writer.Key("kind");
    writer.Int(static_cast<int>(claim.kind));
    writer.Key("key");
    writer.Int64(claim.key);
    if (!claim.markName.empty()) {
        writer.Key("mark");
        writer.String(claim.markName.c_str(), static_cast<rapidjson::SizeType>(claim.markName.size()));
    }
    writer.Key("credits");
    writer.StartArray();
    for (const auto& credit : claim.credits) {
        writer.StartObject();
        writer.Key("target");
        writer.Int(static_cast<int>(credit.target));
        writer.Key("id");
        writer.Int(credit.id);
        writer.Key("amount");
        writer.Int64(credit.amount);
        writer.Key("source");
        writer.Int(static_cast<int>(credit.source));
        writer.Key("before");
        writer.Int64(credit.before);
        writer.Key("made");
        writer.Bool(credit.made);
        writer.EndObject();
    }
    writer.EndArray();
    writer.EndObject();
    return std::string(buffer.GetString(), buffer.GetSize());
}

// Gives no value for text that does not parse or is not an object; recoverInterruptedClaim then
// clears the key.
std::optional<RewardClaimJournal::Claim> fromJson(const std::string& text) {
    rapidjson::Document document;
    document.Parse(text.c_str(), text.size());
    if (document.HasParseError() || !document.IsObject()) return std::nullopt;
    try {
        RewardClaimJournal::Claim claim;
        claim.kind = static_cast<RewardClaimJournal::EKind>(document["kind"].GetInt());
        claim.key = document["key"].GetInt64();
        if (document.HasMember("mark")) claim.markName = document["mark"].GetString();
        for (const auto& element : document["credits"].GetArray()) {
            RewardClaimJournal::Credit credit;
            credit.target = static_cast<RewardClaimJournal::Credit::ETarget>(element["target"].GetInt());
            credit.id = element["id"].GetInt();
            credit.amount = element["amount"].GetInt64();
            credit.source = static_cast<ECurrencySource>(element["source"].GetInt());
            credit.before = element["before"].GetInt64();
            const auto made = element.FindMember("made");
            // One credit without this field switches the whole claim to being judged by `before`,
            // its currency credits included.
            if (made == element.MemberEnd()) {
                claim.recordsCredits = false;
            } else {
                credit.made = made->value.GetBool();
            }
            claim.credits.push_back(credit);
        }
        return claim;
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

// Text that is empty, does not parse or is not an array counts as an empty list, and elements that
// are not strings are passed over.
std::vector<std::string> creditedTransactions() {
    std::vector<std::string> list;
    const std::string text = prefs()->getStringForKey(RewardClaimJournal::kCreditedTransactionsKey, "");
    if (text.empty()) return list;
    rapidjson::Document document;
    document.Parse(text.c_str(), text.size());
    if (document.HasParseError() || !document.IsArray()) return list;
    for (const auto& element : document.GetArray()) {
        if (element.IsString()) list.emplace_back(element.GetString(), element.GetStringLength());
    }
    return list;
}

void rememberTransaction(const std::string& digest) {
    std::vector<std::string> list = creditedTransactions();
    // Marking the same purchase again leaves the list as it is, so a digest is not added twice.
    if (std::find(list.begin(), list.end(), digest) != list.end()) return;
    list.push_back(digest);
    rapidjson::StringBuffer buffer;
    rapidjson::Writer<rapidjson::StringBuffer> writer(buffer);
    writer.StartArray();
    for (const auto& item : list) writer.String(item.c_str(), static_cast<rapidjson::SizeType>(item.size()));
    writer.EndArray();
    prefs()->setStringForKey(RewardClaimJournal::kCreditedTransactionsKey,
                             std::string(buffer.GetString(), buffer.GetSize()));
}

// The credits are left out on purpose: the stored copy and the caller's may differ in `made` and
// `before` and still be the same claim.
bool sameClaim(const RewardClaimJournal::Claim& a, const RewardClaimJournal::Claim& b) {
    return a.kind == b.kind && a.key == b.key && a.markName == b.markName;
}

}  // namespace

void RewardClaimJournal::addCurrency(Claim& claim, ECurrency currency, int64_t amount, ECurrencySource source) {
    addCredit(claim, Credit::ETarget::CURRENCY, currency, amount, source);
}

void RewardClaimJournal::addPower(Claim& claim, int32_t power, int64_t amount) {
    addCredit(claim, Credit::ETarget::POWER, power, amount, UNKOWN);
}

int64_t RewardClaimJournal::currentValue(const Credit& credit) {
    if (credit.target == Credit::ETarget::CURRENCY) {
        return UserCurrencyManager::getInstance()->getUserBalance(static_cast<ECurrency>(credit.id));
    }
    UserCollectables* powers = UserCollectables::inst();
    // A recovery can run before the powers are loaded. For a power, apply() reads the count
    // through here before it calls credit(), so the powers are also initialized by the time they
    // are credited.
    if (!powers->isInitialized()) powers->initialize();
    return powers->getPowerCount(static_cast<EPiecePower>(credit.id));
}

void RewardClaimJournal::credit(const Credit& credit) {
    if (credit.target == Credit::ETarget::CURRENCY) {
        const auto currency = static_cast<ECurrency>(credit.id);
        // The levels an XP credit crosses are part of the claim: they are queued by the prize
        // manager's listener, in the same write as the XP, even in a recovery before the loading
        // step that starts the manager.
        if (currency == XP) XPPrizeManager::getInstance()->listenIfNotYet();
        UserCurrencyManager::getInstance()->changeUserBalance(currency, credit.amount, credit.source);
    } else {
        UserCollectables::inst()->incrementPowerCount(static_cast<EPiecePower>(credit.id), credit.amount);
    }
}

// Works on the claim in memory and stores all of it again, so the stored text carries the progress
// of its other credits too.
void RewardClaimJournal::apply(Claim& claim, size_t index) {
    Credit& made = claim.credits[index];
    if (made.target == Credit::ETarget::POWER) {
        // Not in the preference store: the count just before the credit is what the next run
        // compares with, and nothing else writes it between these two writes.
        made.before = currentValue(made);
        prefs()->setStringForKey(kPreferenceKey, toJson(claim));
        credit(made);
        made.made = true;
        prefs()->setStringForKey(kPreferenceKey, toJson(claim));
        return;
    }
    // The new balance and the record of it belong in one group. Stored separately, a crash between
    // them would pay the credit twice or, in the other order, not at all.
    PreferenceWriteGroup together;
    credit(made);
    made.made = true;
    prefs()->setStringForKey(kPreferenceKey, toJson(claim));
    together.commit();
}

// Reads the stored claim without changing it; no value means that the key is empty or its text is
// no claim.
std::optional<RewardClaimJournal::Claim> RewardClaimJournal::pendingClaim() {
    const std::string text = prefs()->getStringForKey(kPreferenceKey, "");
    if (text.empty()) return std::nullopt;
    return fromJson(text);
}

// Replaces whatever the key holds, so an unfinished claim has to be recovered first. Resetting
// `made` lets a claim object that was paid before be used again.
void RewardClaimJournal::writeDown(Claim& claim) {
    for (auto& credit : claim.credits) {
        credit.before = currentValue(credit);
        credit.made = false;
    }
    claim.recordsCredits = true;
    prefs()->setStringForKey(kPreferenceKey, toJson(claim));
}

// Takes a copy, so the `before` and `made` values set on the way do not reach the caller's claim.
void RewardClaimJournal::run(Claim claim) {
    recoverInterruptedClaim();
    writeDown(claim);
    for (size_t i = 0; i < claim.credits.size(); ++i) apply(claim, i);
    finish(claim);
}

// A `now` larger than the number of credits pays them all. For a claim with a cost at 0 and a
// prize at 1, begin(claim, 1) takes the cost and complete(claim, 1) pays the prize; a crash
// between them leaves the prize to the recovery.
void RewardClaimJournal::begin(Claim& claim, size_t now) {
    recoverInterruptedClaim();
    writeDown(claim);
    for (size_t i = 0; i < now && i < claim.credits.size(); ++i) apply(claim, i);
}

bool RewardClaimJournal::complete(const Claim& claim, size_t from) {
    std::optional<Claim> pending = pendingClaim();
    // Another claim may hold the key by now, so being non-empty is not enough: it must be this
    // one, or the wrong reward would be paid and marked.
    if (!pending || !sameClaim(*pending, claim)) return false;
    // The stored claim is the one that knows which credits were made.
    for (size_t i = from; i < pending->credits.size(); ++i) {
        if (!pending->credits[i].made) apply(*pending, i);
    }
    finish(*pending);
    return true;
}

// Clears the key only if it still holds this claim; another claim waiting there keeps its chance
// to be finished.
void RewardClaimJournal::discard(const Claim& claim) {
    const std::optional<Claim> pending = pendingClaim();
    if (pending && sameClaim(*pending, claim)) prefs()->setStringForKey(kPreferenceKey, "");
}

std::string RewardClaimJournal::transactionDigest(const std::string& transaction) {
    // FNV-1a, 64 bits: stable from build to build, unlike std::hash.
    uint64_t hash = 14695981039346656037ULL;
    // Read as unsigned, since a negative char would be sign-extended and flip the upper bits of
    // the hash on platforms where char is signed. The multiplication wraps at 64 bits, as the
    // algorithm expects.
    for (unsigned char c : transaction) {
        hash ^= c;
        hash *= 1099511628211ULL;
    }
    // Sixteen hex digits and the terminator. The zero padding gives digests one fixed length.
    char text[17];
    std::snprintf(text, sizeof(text), "%016llx", static_cast<unsigned long long>(hash));
    return text;
}

bool RewardClaimJournal::isTransactionCredited(const std::string& digest) {
    const std::vector<std::string> list = creditedTransactions();
    if (std::find(list.begin(), list.end(), digest) != list.end()) return true;
    // Written down and not yet finished is credited as well: its recovery pays it.
    const std::optional<Claim> pending = pendingClaim();
    return pending && pending->kind == EKind::STORE_PURCHASE && pending->markName == digest;
}

// Returns true only when a stored claim was finished. Running it again is harmless to the
// balances, because finish() has emptied the key.
bool RewardClaimJournal::recoverInterruptedClaim() {
    const std::string text = prefs()->getStringForKey(kPreferenceKey, "");
    if (text.empty()) return false;
    std::optional<Claim> claim = fromJson(text);
    if (!claim) {
        // Not a claim this program wrote; nothing can be finished from it.
        prefs()->setStringForKey(kPreferenceKey, "");
        return false;
    }
    for (size_t i = 0; i < claim->credits.size(); ++i) {
        Credit& credit = claim->credits[i];
        // A power's count (and any credit of a claim an older build wrote down) that moved since it
        // was written down was credited before the crash.
        if (!credit.made && (credit.target == Credit::ETarget::POWER || !claim->recordsCredits))
            credit.made = currentValue(credit) != credit.before;
        // For a currency in a claim that records its credits, `made` alone decides: the balance
        // may have moved for other reasons.
        if (!credit.made) apply(*claim, i);
    }
    finish(*claim);
    return true;
}

void RewardClaimJournal::finish(const Claim& claim) {
    // The mark and the end of the claim in one write wherever the mark is a preference (the level
    // queue, a server-synced marker's local record, the wheel's wait, the store's list).
    PreferenceWriteGroup together;
    switch (claim.kind) {
        case EKind::CALENDAR_DAY:
            // Undoes the packing of the key: 1207 is month key 12 and day index 7.
            CalendarDailyBonus::CDBDataManager::getInstance()->markDayCollected(claim.key / 100, claim.key % 100);
            break;
        case EKind::XP_LEVEL:
            XPPrizeManager::getInstance()->removeQueuedLevel(static_cast<int>(claim.key));
            break;
        case EKind::SERVER_PREFERENCE_MARK:
            if (!claim.markName.empty())
                ServerUserPreferencesManager::getInstance()->setInt64ForKey(claim.markName,
                                                                            static_cast<long>(claim.key));
            break;
        case EKind::SPIN_WHEEL:
            break;
        case EKind::FREE_SPIN_GEM: {
            // Only the wait this gem ended: one started since then is left running.
            auto wheel = SpinWheelPrizeManager::getInstance()->getPrizes();
            if (wheel->getFreeSpinTimeStartMillis() == claim.key) wheel->resetTimerOnFreeSpinClaimed();
            break;
        }
        case EKind::STORE_PURCHASE:
            // The digest enters the list in the same group that empties the key, so
            // isTransactionCredited finds it either in the pending claim or in the list.
            if (!claim.markName.empty()) rememberTransaction(claim.markName);
            break;
        case EKind::GAME_OVER:
            break;
    }
    // Emptied last and only after the mark. If the claim were forgotten first, a crash in between
    // would leave a paid reward unmarked and open to being collected again.
    prefs()->setStringForKey(kPreferenceKey, "");
    together.commit();
}
