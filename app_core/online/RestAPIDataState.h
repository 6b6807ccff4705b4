#pragma once
// The freshness record of one REST-backed dataset, copied by value into signals. Data ids are unique
// only within one cache.
#include <cstdint>

struct RestAPIDataState_ {
    int32_t dataId = 0;
    int64_t refreshIntervalMs = 1000;
    int64_t lastUpdatedMs = 0;  // 0: never received
    bool isFetching = false;
    bool lastFetchFailed = false;
    bool isInvalidated = false;

    RestAPIDataState_() = default;
    RestAPIDataState_(int32_t id, int64_t intervalMs) : dataId(id), refreshIntervalMs(intervalMs) {}
};
