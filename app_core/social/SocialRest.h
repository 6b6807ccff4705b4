#pragma once
// How the social and leaderboard caches talk to the REST backend: one authenticated request on the
// configured base URL with its own query keys (also for POST and PUT, which carry no body), and the
// id-list value the backend reads ("[5,7]").
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "app_core/foundation/URLUtils.h"
#include "engine/network/HttpRequest.h"
#include "rapidjson/document.h"

namespace SocialRest {

using Reply = std::function<void(rapidjson::Document& document)>;

// Submits `method` base URL + path with the query keys through the authenticated frame, which adds
// the common keys; exactly one of the replies is called later on the engine thread.
void submit(eng::HttpRequest::Type method, const std::string& path, const URLParams& params, Reply onSuccess,
            Reply onFailure);

// "[" + the ids above 0 in decimal, in order, separated by "," + "]"; "[]" when none is above 0.
std::string positiveIdList(const std::vector<int64_t>& ids);
// "[" + every text as it is, in order, separated by "," + "]".
std::string textList(const std::vector<std::string>& texts);

// The local user's server id, -1 when there is none.
int64_t localUserId();

}  // namespace SocialRest
