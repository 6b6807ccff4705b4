/*
 * Checks a typed profile name against a fixed sequence of rules and turns the first failure into
 * an English message. The order decides which error a name with several problems gets: a short
 * name with a leading space is reported as too short.
 */
#include "app_core/foundation/UserNameUtil.h"

#include "app_core/foundation/Utils.h"

UserNameUtil::ErrorInName UserNameUtil::checkNameOK(const std::string& name, int minLength, int maxLength) {
    // getAlphaNumString stops at the first byte it does not accept, so a shorter result means such
    // a byte exists. Punctuation is accepted: "Jo_e" passes this test.
    if (Utils::getAlphaNumString(name, true, true).size() < name.size()) {
        return NAME_NOT_ALPHANUMERIC;
    }
    long length = static_cast<long>(name.size());
    // An empty name fails even with a minLength of 0, which keeps name[0] below valid.
    if (name.empty() || length < minLength) {
        return NAME_TOO_SHORT;
    }
    if (length > maxLength) {
        return NAME_TOO_LONG;
    }
    char first = name[0];
    if (first == ' ') {
        return NAME_STARTS_WITH_SPACE;
    }
    if (first == '.') {
        return NAME_STARTS_WITH_DOT;
    }
    if (!((first >= 'a' && first <= 'z') || (first >= 'A' && first <= 'Z'))) {
        return NAME_NOT_STARTING_WITH_LETTER;
    }
    if (Utils::numberOfOccurencesInString(name, " ") >= 2) {
        return NAME_MORE_THAN_ONE_SPACE;
    }
    return NAME_OK;
}

std::string UserNameUtil::getErrorString(ErrorInName error, int /*minLength*/, int /*maxLength*/) {
    switch (error) {
        case NAME_TOO_SHORT:
            return "Minimum 5 characters required.";
        case NAME_TOO_LONG:
            return "Maximum 16 characters supported.";
        case NAME_STARTS_WITH_SPACE:
        case NAME_STARTS_WITH_DOT:
            return "Name shouldn't start with space or dot.";
        case NAME_NOT_STARTING_WITH_LETTER:
            return "Name should start with an alphabet.";
        case NAME_MORE_THAN_ONE_SPACE:
            return "Only one space allowed in name.";
        case NAME_NOT_ALPHANUMERIC:
            return "Only alphanumeric characters supported.";
        // NAME_OK also ends here and gives an empty text.
        default:
            return std::string();
    }
}
