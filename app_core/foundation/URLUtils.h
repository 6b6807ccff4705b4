#pragma once

#include <map>
#include <string>
#include <vector>

// Header fields of one REST request, written in byte-wise name order. Names are case-sensitive.
class HTTPHeader {
public:
    // An empty name is ignored; an existing name takes the new value.
    void addHeaderField(std::string name, std::string value);
    // "name: value" per field, in name order: the list handed to the network layer.
    std::vector<std::string> toLines() const;
    // The lines joined with "\n", for logging.
    std::string toString() const;
    // Copies every field of the other header over this one's fields of the same name.
    void merge(const HTTPHeader& other);
    const std::map<std::string, std::string>& getFields() const { return m_fields; }

private:
    std::map<std::string, std::string> m_fields;
};

// Query parameters of one REST request. Values are kept raw and encoded when the query text is made.
class URLParams {
public:
    // An empty name is ignored; an existing name takes the new value.
    void addParam(std::string name, std::string value);
    // name=encoded(value) joined with "&", in name order; empty when there are no parameters.
    std::string getString() const;
    const std::map<std::string, std::string>& getParams() const { return m_params; }

private:
    std::map<std::string, std::string> m_params;
};

class URLUtils {
public:
    static std::string constructURL(const std::string& base, const std::string& path, const URLParams& params);
    static std::string constructURL(const std::string& base, const std::string& path);
    // A URL without "?" always gains one, even for no parameters.
    static std::string addParamsToURL(const std::string& url, const URLParams& params);
    // The trimmed value of the first "x-auth-token" line of raw response headers; empty when none.
    static std::string getXAuthTokenFromHeader(std::string rawHeaders);
};
