#pragma once
// An outgoing HTTP request of the game server: what the room statistics hand to the sender.

#include <map>
#include <string>
#include <vector>

class WzHttpRequest {
public:
    enum Kind : int {
        POST_FORM = 0
    };

    int requestKind = POST_FORM;
    std::string url;
    std::map<std::string, std::string> params;
    std::string extra;
    std::vector<std::string> extraList;
};
