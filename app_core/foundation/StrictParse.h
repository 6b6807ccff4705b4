#pragma once

// Strict readings of setting values that an operator writes (the game server's configuration).
//
// Utils::stringToInt and its kin take what they can: a number's leading digits, 0 for a text
// without digits, a clamp at the type's range. In a setting that turns a typing mistake into a
// working but wrong value ("abc" for a port reads as 0, any free port).
// These take the whole text or nothing: on false the output is left as it was, so the caller can
// name the key and the value it refused.
//
// A number may be surrounded by blanks (spaces, tabs, a carriage return), because the lenient
// readings skip them too and a file saved with CRLF line ends must keep its numbers; it may carry
// one leading sign. Anything else beside it, or a value outside the type, fails.

#include <cstdint>
#include <string_view>

namespace StrictParse {

bool toInt64(std::string_view text, int64_t& out);
bool toInt32(std::string_view text, int32_t& out);
// A finite decimal number ("1.0", "-2", "5e-1"); "nan", "inf", hexadecimal and values beyond a
// double fail.
bool toDouble(std::string_view text, double& out);
// Exactly "true" or "false": no blanks, no other spelling.
bool toTrueFalse(std::string_view text, bool& out);

}  // namespace StrictParse
