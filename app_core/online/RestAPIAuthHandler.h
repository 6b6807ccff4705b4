#pragma once
// The frame every REST call shares: the common parameters, the session-token header, the login and
// the recovery from HTTP 401 by logging in again and re-sending the refused request, within limits.
// Engine thread only.
#include <cstdint>
#include <string>

#include "app_core/online/WzNetHttpRequest.h"

class RestAPIAuthHandler {
public:
    static RestAPIAuthHandler* getInstance();

    void submitRequest(WzNetHttpRequest* request, WzNetHttpRequest::JsonCallback onSuccess,
                       WzNetHttpRequest::JsonCallback onFailure);
    void submitRequestWithoutAuth(WzNetHttpRequest* request, WzNetHttpRequest::JsonCallback onSuccess,
                                  WzNetHttpRequest::JsonCallback onFailure);
    void submitLoginRequest();
    void onError401(eng::HttpResponse* response);
    void addCommonParams(WzNetHttpRequest* request);

    // A run's 401 replies beyond this many start no further login.
    static constexpr int32_t kMaxTotal401 = 50;

    int32_t consecutive401Count = 0;
    int32_t total401Count = 0;
    std::string authToken;

    // Puts the handler back as it was at start-up; for tests.
    void resetForTests();

private:
    RestAPIAuthHandler() = default;
    void onLoginSuccess(rapidjson::Document& document, eng::HttpResponse* response);
};
