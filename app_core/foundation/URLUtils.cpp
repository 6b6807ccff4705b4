/*
 * Builds header lines and query strings from name-sorted maps, and joins them to URLs. The maps
 * make the output independent of insertion order and hold one value per name. Both URL builders
 * that take parameters get their query from URLParams::getString, where encoding happens, so
 * callers supply raw values.
 */
#include "app_core/foundation/URLUtils.h"

#include "app_core/foundation/Utils.h"

void HTTPHeader::addHeaderField(std::string name, std::string value) {
    if (name.empty()) {
        return;
    }
    m_fields[std::move(name)] = std::move(value);
}

std::vector<std::string> HTTPHeader::toLines() const {
    std::vector<std::string> lines;
    lines.reserve(m_fields.size());
    for (const auto& [name, value] : m_fields) {
        lines.push_back(name + ": " + value);
    }
    return lines;
}

std::string HTTPHeader::toString() const {
    std::string out;
    for (const std::string& line : toLines()) {
        // The separator goes before every line but the first, so the text has no trailing newline.
        if (!out.empty()) {
            out += '\n';
        }
        out += line;
    }
    return out;
}

void HTTPHeader::merge(const HTTPHeader& other) {
    for (const auto& [name, value] : other.m_fields) {
        m_fields[name] = value;
    }
}

void URLParams::addParam(std::string name, std::string value) {
    if (name.empty()) {
        return;
    }
    m_params[std::move(name)] = std::move(value);
}

std::string URLParams::getString() const {
    std::string out;
    for (const auto& [name, value] : m_params) {
        if (!out.empty()) {
            out += '&';
        }
        out += name;
        out += '=';
        // Only the value is encoded; the name is written as it was given.
        out += Utils::url_encode(value);
    }
    return out;
}

std::string URLUtils::constructURL(const std::string& base, const std::string& path, const URLParams& params) {
    std::string query = params.getString();
    // Without parameters the "?" is left out, unlike in addParamsToURL.
    return query.empty() ? base + path : base + path + "?" + query;
}

std::string URLUtils::constructURL(const std::string& base, const std::string& path) { return base + path; }

std::string URLUtils::addParamsToURL(const std::string& url, const URLParams& params) {
    std::string query = params.getString();
    // With k=v, "a/b" becomes "a/b?k=v", while "a/b?x=1" already has its query and becomes
    // "a/b?x=1&k=v".
    if (Utils::numberOfOccurencesInString(url, "?") == 0) {
        return url + "?" + query;
    }
    return query.empty() ? url : url + "&" + query;
}

std::string URLUtils::getXAuthTokenFromHeader(std::string rawHeaders) {
    for (const std::string& line : Utils::split(rawHeaders, std::string("\n"))) {
        std::vector<std::string> pieces = Utils::split(line, std::string(":"));
        // The name is compared exactly, in lower case and untrimmed, and the line must split into
        // just two pieces at its colons.
        if (pieces.size() == 2 && pieces[0] == "x-auth-token") {
            return Utils::trim(pieces[1]);
        }
    }
    return std::string();
}
