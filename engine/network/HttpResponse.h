#pragma once
// The outcome of one HttpRequest: the HTTP status (-1 when the transfer itself failed: no connection,
// time-out, TLS failure), the raw header text and the body bytes. Holds a reference on its request.
#include <string>
#include <vector>

#include "engine/base/Ref.h"
#include "engine/network/HttpRequest.h"

namespace eng {

class HttpResponse : public Ref {
public:
    explicit HttpResponse(HttpRequest* request) : m_request(request) {}
    ~HttpResponse() override = default;

    HttpRequest* getHttpRequest() const { return m_request.get(); }
    bool isSucceed() const { return m_succeed; }
    long getResponseCode() const { return m_responseCode; }
    std::vector<char>* getResponseData() { return &m_data; }
    const std::vector<char>& getResponseDataRef() const { return m_data; }
    std::vector<char>* getResponseHeader() { return &m_header; }
    std::string getResponseDataString() const { return std::string(m_data.begin(), m_data.end()); }
    std::string getResponseHeaderString() const { return std::string(m_header.begin(), m_header.end()); }
    const std::string& getErrorBuffer() const { return m_error; }

    void setSucceed(bool value) { m_succeed = value; }
    void setResponseCode(long code) { m_responseCode = code; }
    void setResponseData(std::vector<char> data) { m_data = std::move(data); }
    void setResponseHeader(std::vector<char> header) { m_header = std::move(header); }
    void setErrorBuffer(std::string error) { m_error = std::move(error); }

private:
    RefPtr<HttpRequest> m_request;
    bool m_succeed = false;
    long m_responseCode = -1;
    std::vector<char> m_data;
    std::vector<char> m_header;
    std::string m_error;
};

}  // namespace eng
