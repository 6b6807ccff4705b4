#pragma once
// What the online client hands on to managers of other folders. Those managers depend on the online
// client (they send their own REST calls), so it cannot call them by name: each installs itself here
// at start-up. Until one does, the replies meant for it are read and dropped. Engine thread only.
#include <cstdint>
#include <string>
#include <vector>

#include "app_core/foundation/ECurrency.h"
#include "rapidjson/document.h"

// The wallet and the store, for the user reply and the active-sales reply.
class IRestEconomyReceiver {
public:
    virtual ~IRestEconomyReceiver() = default;
    virtual int64_t getUserBalance(ECurrency currency) = 0;
    // Stores a balance the backend restored on user creation (and reports it back, as every change).
    virtual void setUserBalanceRestoredFromServer(ECurrency currency, int64_t balance) = 0;
    // Records the day's daily bonus as collected.
    virtual void afterGivingDailyBonus() = 0;
    // The active sales: the sale items first, then the catalogue. Throws for a reply of the wrong shape.
    virtual void onSaleListFromServer(rapidjson::Document& document) = 0;
};

// The leaderboards, for the two rankings replies. A document of the wrong shape may throw.
class IRestRankingsReceiver {
public:
    virtual ~IRestRankingsReceiver() = default;
    virtual void onResponseFromServer(rapidjson::Document& document, bool success) = 0;
    virtual void onShortRankingResponseFromServer(rapidjson::Document& document, bool success) = 0;
};

// The social data, for the Facebook friends found at login.
class IFacebookFriendsReceiver {
public:
    virtual ~IFacebookFriendsReceiver() = default;
    virtual void createFriendsForFacebookFriends(const std::vector<std::string>& facebookIds) = 0;
};
