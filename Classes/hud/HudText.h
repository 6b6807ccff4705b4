#pragma once
// Small text helpers shared by the HUD: translation, and filling a translated pattern's first
// placeholder with a value. The pattern is never used as a printf format, so a player's name or a
// damaged translation cannot change what gets formatted.
#include <string>

namespace hudtext {

// The text's translation in the player's language (the text itself when there is none).
std::string tr(const std::string& key);
// The pattern with its first "%s" or "%d" replaced by the value (the pattern unchanged without one).
std::string fill(const std::string& pattern, const std::string& value);
// tr(key), then fill.
std::string trFill(const std::string& key, const std::string& value);
// Text from the network as it is shown: bytes that are not UTF-8 become replacement characters.
std::string repairedUtf8(const std::string& text);

}  // namespace hudtext
