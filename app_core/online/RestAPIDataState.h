#pragma once
// The freshness record of one REST-backed dataset, copied by value into signals, and the refresh rule
// every cache applies to it. Data ids are unique only within one cache: the record also names its
// cache, so a listener tells its own dataset from another cache's record with the same id
// (isSameDataset).
#include <cstdint>

#include "app_core/foundation/Utils.h"

// The cache a record belongs to.
enum class ERestDataCache : int32_t {
    UNKNOWN = 0,
    NEARBY_USERS = 1,
    COLLECTABLES = 2,
    SOCIAL = 3,
    PUBLIC_STATS = 4,
    RANKINGS = 5,
};

struct RestAPIDataState_ {
    int32_t dataId = 0;
    int64_t refreshIntervalMs = 1000;
    int64_t lastUpdatedMs = 0;  // 0: never received
    bool isFetching = false;
    bool lastFetchFailed = false;
    bool isInvalidated = false;
    ERestDataCache cache = ERestDataCache::UNKNOWN;

    RestAPIDataState_() = default;
    RestAPIDataState_(ERestDataCache owner, int32_t id, int64_t intervalMs)
        : dataId(id), refreshIntervalMs(intervalMs), cache(owner) {}

    // Whether the other record describes the same dataset: the same cache and the same data id.
    bool isSameDataset(const RestAPIDataState_& other) const { return cache == other.cache && dataId == other.dataId; }

    // The refresh rule: due when invalidated (even with a fetch running); otherwise not while a fetch
    // runs; otherwise when never received or older than the interval (strictly).
    bool isRefreshDue(int64_t nowMs) const {
        if (isInvalidated) return true;
        if (isFetching) return false;
        return lastUpdatedMs == 0 || nowMs - lastUpdatedMs > refreshIntervalMs;
    }
    bool isRefreshDue() const { return isRefreshDue(Utils::getTimeInMillis()); }

    // Received, not invalidated and not older than the interval.
    bool isFresh(int64_t nowMs) const {
        return !isInvalidated && lastUpdatedMs != 0 && nowMs - lastUpdatedMs <= refreshIntervalMs;
    }

    // Data a screen may show as current: received, and neither fetching, failed nor invalidated.
    bool isSettled() const { return lastUpdatedMs != 0 && !isFetching && !lastFetchFailed && !isInvalidated; }

    // When due, marks the fetch as started (no longer invalidated, fetching) and answers true; the
    // failed flag stays as it is until the reply.
    bool beginRefreshIfDue() {
        if (!isRefreshDue()) return false;
        markFetchStarted();
        return true;
    }
    void markFetchStarted() {
        isInvalidated = false;
        isFetching = true;
    }
    // A reply replaced the dataset.
    void markReceived() {
        isInvalidated = false;
        isFetching = false;
        lastFetchFailed = false;
        lastUpdatedMs = Utils::getTimeInMillis();
    }
    // A fetch failed: the last update time stays.
    void markFailed() {
        isFetching = false;
        lastFetchFailed = true;
    }
};
