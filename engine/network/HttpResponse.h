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
  explicit HttpResponse(HttpRequest* request) : _request(request) {}
  ~HttpResponse() override = default;

  HttpRequest* getHttpRequest() const { return _request.get(); }
  bool isSucceed() const { return _succeed; }
  long getResponseCode() const { return _responseCode; }
  std::vector<char>* getResponseData() { return &_data; }
  const std::vector<char>& getResponseDataRef() const { return _data; }
  std::vector<char>* getResponseHeader() { return &_header; }
  std::string getResponseDataString() const { return std::string(_data.begin(), _data.end()); }
  std::string getResponseHeaderString() const { return std::string(_header.begin(), _header.end()); }
  const std::string& getErrorBuffer() const { return _error; }

  void setSucceed(bool value) { _succeed = value; }
  void setResponseCode(long code) { _responseCode = code; }
  void setResponseData(std::vector<char> data) { _data = std::move(data); }
  void setResponseHeader(std::vector<char> header) { _header = std::move(header); }
  void setErrorBuffer(std::string error) { _error = std::move(error); }

 private:
  RefPtr<HttpRequest> _request;
  bool _succeed = false;
  long _responseCode = -1;
  std::vector<char> _data;
  std::vector<char> _header;
  std::string _error;
};

}  // namespace eng
