#pragma once

#include <string>

// The rule the profile-name editor applies to a typed name: ASCII only, length limits, first
// character and space rules, with a fixed English message for each failure.
class UserNameUtil {
public:
    enum ErrorInName : int {
        NAME_OK = 0,
        NAME_TOO_SHORT = 1,
        NAME_TOO_LONG = 2,
        NAME_STARTS_WITH_SPACE = 3,
        NAME_STARTS_WITH_DOT = 4,
        NAME_NOT_STARTING_WITH_LETTER = 5,
        NAME_MORE_THAN_ONE_SPACE = 6,
        NAME_NOT_ALPHANUMERIC = 7,
    };

    static ErrorInName checkNameOK(const std::string& name, int minLength, int maxLength);
    // The limits do not enter the messages; they are fixed texts.
    static std::string getErrorString(ErrorInName error, int minLength, int maxLength);
};
