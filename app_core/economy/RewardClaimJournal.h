#pragma once
// Paying a reward takes several writes: the credits, then the mark that it was collected. A crash
// between them would either lose the reward or, when the mark is missing, pay it again. So a claim is
// written down before its first credit and forgotten after its mark, and the claim itself records
// which of its credits it made: a currency credit and that record reach the preference store in one
// write (with whatever the change sets off there, such as the XP levels it queues), so other writers
// of the balance meanwhile (the backend restoring it, a user-data reply) cannot make a credit look
// made or missing. A power count lives in a file of its own: its count is written down again just
// before its credit, so the next run tells a made credit by a count that moved. A claim found
// written down at start-up is finished: the credits it did not make are made, and the mark is set.
// Engine thread only.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "app_core/economy/Currency.h"

class RewardClaimJournal {
public:
    static constexpr const char* kPreferenceKey = "PENDING_REWARD_CLAIM";

    enum class EKind : int32_t {
        CALENDAR_DAY = 1,  // key: month key * 100 + day index
        XP_LEVEL = 2,      // key: the level
        // key: the value the server-synced preference `markName` is set to (a finished board's end)
        SERVER_PREFERENCE_MARK = 3,
        // key: the local player's session id at the table; the credits are the whole mark
        GAME_OVER = 4,
        // A wheel spin: its gem at the press, its prize at the stop; key: the spin's number. Nothing
        // to mark: the claim's end is the spin's end.
        SPIN_WHEEL = 10,
        // The free gem of the wheel; key: the start of the wait it ends (the mark clears that wait).
        FREE_SPIN_GEM = 11,
        // A store purchase; markName: the digest of its transaction (the mark remembers it as credited).
        STORE_PURCHASE = 12,
    };

    struct Credit {
        enum class ETarget : int32_t {
            CURRENCY = 0,  // id: the ECurrency
            POWER = 1,     // id: the EPiecePower
        };
        ETarget target = ETarget::CURRENCY;
        int32_t id = 0;
        int64_t amount = 0;
        ECurrencySource source = UNKOWN;
        int64_t before = 0;  // the balance or count when the claim was written down (or, for a power, last)
        bool made = false;   // the claim's own record that this credit was made
    };

    struct Claim {
        EKind kind = EKind::CALENDAR_DAY;
        int64_t key = 0;
        std::string markName;  // SERVER_PREFERENCE_MARK and STORE_PURCHASE only
        std::vector<Credit> credits;
        // False for a claim an older build wrote down, whose credits were recorded by `before` only.
        bool recordsCredits = true;
    };

    // A credit of a currency or of a power; `before` is read when the claim is written down. Credits
    // of the same target are merged, so each target is credited once per claim.
    static void addCurrency(Claim& claim, ECurrency currency, int64_t amount, ECurrencySource source);
    static void addPower(Claim& claim, int32_t power, int64_t amount);

    // Writes the claim down, applies its credits, sets its mark and forgets it. A claim left over
    // from an earlier run is finished first.
    static void run(Claim claim);
    // Finishes a claim a crash interrupted; false when there was none.
    static bool recoverInterruptedClaim();
    static std::optional<Claim> pendingClaim();

    // The first step of run(), on its own: a claim written down whose credits a crash stopped.
    static void writeDown(Claim& claim);

    // A claim paid in two moments. begin() finishes a left-over claim, writes this one down and
    // applies its first `now` credits; complete() applies those from `from` on that the claim has
    // not recorded as made, sets the mark and forgets it. False when the claim is no longer written
    // down: a recovery (another claim's, or a start-up's) finished it meanwhile, and nothing is
    // applied twice.
    static void begin(Claim& claim, size_t now);
    static bool complete(const Claim& claim, size_t from);
    // Forgets a claim written down and not credited at all (its mark could not be kept).
    static void discard(const Claim& claim);

    // Store transactions credited so far, as digests (the list only has to recognise one again).
    static constexpr const char* kCreditedTransactionsKey = "CREDITED_STORE_TRANSACTIONS";
    static std::string transactionDigest(const std::string& transaction);
    static bool isTransactionCredited(const std::string& digest);

private:
    // Makes credit `index` and records it made (see the header's comment).
    static void apply(Claim& claim, size_t index);
    static void credit(const Credit& credit);
    static void finish(const Claim& claim);
    static int64_t currentValue(const Credit& credit);
};
