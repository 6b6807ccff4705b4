/*
 * Pins down how query parameters, header fields and URLs become text, and how a token is read out
 * of raw response headers. Parameters and fields come out sorted by name, whatever order they were
 * added in, and an empty name is dropped. The two URL-joining functions are given both a filled
 * and an empty parameter set, because they treat the empty one differently.
 */
#include "app_core/foundation/URLUtils.h"

#include <gtest/gtest.h>

namespace {

TEST(URLParamsTest, NameOrderAndEncoding) {
    URLParams params;
    EXPECT_EQ(params.getString(), "");
    params.addParam("b", "2");
    params.addParam("a", "1");
    EXPECT_EQ(params.getString(), "a=1&b=2");
    params.addParam("", "ignored");
    // Adding a name again replaces its value. The value is percent-encoded, so its & becomes %26
    // and can't be taken for the start of another parameter.
    params.addParam("a", "x y&z");
    params.addParam("n m", "v");  // names are written as given
    EXPECT_EQ(params.getString(), "a=x%20y%26z&b=2&n m=v");
    URLParams copy = params;
    // The source must still hold 3 parameters after this, so a copy may not share its storage.
    copy.addParam("c", "3");
    EXPECT_EQ(params.getParams().size(), 3u);
    EXPECT_EQ(copy.getParams().size(), 4u);
}

TEST(HTTPHeaderTest, FieldsLinesAndMerge) {
    HTTPHeader header;
    EXPECT_EQ(header.toString(), "");
    header.addHeaderField("", "x");
    EXPECT_TRUE(header.getFields().empty());
    header.addHeaderField("B", "2");
    header.addHeaderField("A", "0");
    // Names are case-sensitive: "a" is a field apart from "A", and sorts after "B" because
    // capitals have lower byte values.
    header.addHeaderField("a", "lower");
    header.addHeaderField("A", "first");
    header.addHeaderField("A", "0");
    EXPECT_EQ(header.toLines(), (std::vector<std::string>{"A: 0", "B: 2", "a: lower"}));
    EXPECT_EQ(header.toString(), "A: 0\nB: 2\na: lower");
    HTTPHeader other;
    other.addHeaderField("A", "1");
    // On a shared name the merged-in header wins: A goes from 0 to 1, while B and a stay.
    header.merge(other);
    EXPECT_EQ(header.toLines(), (std::vector<std::string>{"A: 1", "B: 2", "a: lower"}));
}

TEST(URLUtilsTest, ConstructAndAddParams) {
    URLParams none;
    URLParams y;
    y.addParam("y", "2");
    EXPECT_EQ(URLUtils::constructURL("/api", "/users", none), "/api/users");
    EXPECT_EQ(URLUtils::constructURL("/api", "/users", y), "/api/users?y=2");
    EXPECT_EQ(URLUtils::constructURL("/api", "/users"), "/api/users");
    // A URL that already has a ? gets an & before new parameters. One without gets a ? even when
    // there is nothing to add, so "/p" becomes "/p?".
    const struct {
        const char* url;
        const URLParams* params;
        const char* expected;
    } cases[] = {
            {"/p?x=1", &y, "/p?x=1&y=2"},         {"/p?x=1", &none, "/p?x=1"}, {"/p", &none, "/p?"},
            {"/users/top", &none, "/users/top?"}, {"/p", &y, "/p?y=2"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(URLUtils::addParamsToURL(c.url, *c.params), c.expected) << c.url;
    }
}

// The first line whose name matches exactly, in lower case and with no blank before the colon,
// gives the token, trimmed. A blank line doesn't end the search.
TEST(URLUtilsTest, XAuthTokenFromRawHeaders) {
    const struct {
        const char* raw;
        const char* expected;
    } cases[] = {
            {"HTTP/1.1 200 OK\r\nx-auth-token: abc\r\n", "abc"},
            {"HTTP/1.1 200 OK\r\n\r\nContent-Type: text\r\nx-auth-token:  tok \r\nx-auth-token: second\r\n", "tok"},
            {"x-auth-token::abc", "abc"},
            {"x-auth-token: a:b", ""},
            {"X-Auth-Token: abc", ""},
            {"x-auth-token : abc", ""},
            {"Content-Type: text/plain", ""},
            {"", ""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(URLUtils::getXAuthTokenFromHeader(c.raw), c.expected) << c.raw;
    }
}

}  // namespace
