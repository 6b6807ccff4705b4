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
  enum class Type { GET, POST, PUT, DELETE, UNKNOWN };
  using ResponseCallback = std::function<void(HttpClient*, HttpResponse*)>;

  HttpRequest() = default;
  ~HttpRequest() override = default;

  void setRequestType(Type type) { _type = type; }
  Type getRequestType() const { return _type; }

  void setUrl(const std::string& url) { _url = url; }
  const std::string& getUrl() const { return _url; }

  void setRequestData(const char* data, size_t len) { _data.assign(data, data + len); }
  const std::vector<char>& getRequestData() const { return _data; }

  void setTag(const std::string& tag) { _tag = tag; }
  const std::string& getTag() const { return _tag; }

  // Whole header lines, "Name: value".
  void setHeaders(const std::vector<std::string>& headers) { _headers = headers; }
  const std::vector<std::string>& getHeaders() const { return _headers; }

  void setResponseCallback(ResponseCallback callback) { _callback = std::move(callback); }
  const ResponseCallback& getResponseCallback() const { return _callback; }

 private:
  Type _type = Type::UNKNOWN;
  std::string _url;
  std::vector<char> _data;
  std::string _tag;
  std::vector<std::string> _headers;
  ResponseCallback _callback;
};

}  // namespace eng
