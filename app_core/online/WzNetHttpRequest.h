#pragma once
// A request of the app's HTTP queue: the engine request plus its kind, query parameters, header map,
// queue priority, submission sequence and the reply callbacks the queue chooses between.
#include <cstdint>
#include <functional>
#include <string>

#include "app_core/foundation/URLUtils.h"
#include "engine/network/HttpClient.h"
#include "engine/network/HttpRequest.h"
#include "engine/network/HttpResponse.h"
#include "rapidjson/document.h"

enum EHttpRequestType {
    // A REST call whose reply body is JSON.
    REST_JSON = 0,
    // A file download whose reply is handed over as it came.
    FILE_DOWNLOAD = 1,
};

class WzNetHttpRequest : public eng::HttpRequest {
public:
    using JsonCallback = std::function<void(rapidjson::Document&, eng::HttpResponse*)>;
    using Callback401 = std::function<void(eng::HttpResponse*)>;
    using DownloadCallback = std::function<void(eng::HttpClient*, eng::HttpResponse*)>;

    WzNetHttpRequest(EHttpRequestType kind, bool immediate, const URLParams& params, const HTTPHeader& header);
    ~WzNetHttpRequest() override = default;

    void addParam(const std::string& name, const std::string& value) { params.addParam(name, value); }
    EHttpRequestType getKind() const { return kind; }
    bool isImmediate() const { return m_immediate; }

    EHttpRequestType kind;
    URLParams params;
    HTTPHeader header;
    int32_t priority = 1;
    int64_t sequence = 0;
    JsonCallback onSuccess;
    JsonCallback onFailure;
    Callback401 on401;
    DownloadCallback onDownloadComplete;

private:
    friend class GameHttpHelper;
    bool m_immediate;
    // The address as the caller set it, before the queue appended the parameters: a request sent
    // again is rebuilt from it, so its query string is not repeated.
    std::string m_callerUrl;
    bool m_callerUrlTaken = false;
};
