#pragma once
// One HTTP request for HttpClient: address, method, header lines, optional body, a tag, and the
// callback that receives the response on the engine thread. Reference counted: the client keeps the
// request alive until its response has been delivered.
#include <functional>
#include <string>
#include <vector>

#include "engine/base/Ref.h"

namespace eng {

class HttpClient;
class HttpResponse;

class HttpRequest : public Ref {
public:
    enum class Type {
        GET,
        POST,
        PUT,
        DELETE,
        UNKNOWN
    };
    using ResponseCallback = std::function<void(HttpClient*, HttpResponse*)>;

    HttpRequest() = default;
    ~HttpRequest() override = default;

    void setRequestType(Type type) { m_type = type; }
    Type getRequestType() const { return m_type; }

    void setUrl(const std::string& url) { m_url = url; }
    const std::string& getUrl() const { return m_url; }

    void setRequestData(const char* data, size_t len) { m_data.assign(data, data + len); }
    const std::vector<char>& getRequestData() const { return m_data; }

    void setTag(const std::string& tag) { m_tag = tag; }
    const std::string& getTag() const { return m_tag; }

    // Whole header lines, "Name: value".
    void setHeaders(const std::vector<std::string>& headers) { m_headers = headers; }
    const std::vector<std::string>& getHeaders() const { return m_headers; }

    void setResponseCallback(ResponseCallback callback) { m_callback = std::move(callback); }
    const ResponseCallback& getResponseCallback() const { return m_callback; }

private:
    Type m_type = Type::UNKNOWN;
    std::string m_url;
    std::vector<char> m_data;
    std::string m_tag;
    std::vector<std::string> m_headers;
    ResponseCallback m_callback;
};

}  // namespace eng
