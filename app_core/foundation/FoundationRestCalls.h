#pragma once
// The REST calls the foundation's managers make (the user record, the push token, the server-synced
// preferences). The foundation owns this interface so that it never depends on the online services
// client; that client implements it (ServerRestAPI), and the app installs it at launch, before the
// user's identity is created:
//
//     FoundationRestCalls::install(ServerRestAPI::getInstance());
//
// While none is installed the calls are dropped. Engine thread only.
#include <cstdint>
#include <functional>
#include <string>

#include "rapidjson/document.h"

class FoundationRestCalls {
public:
    using JsonReply = std::function<void(rapidjson::Document&)>;

    virtual ~FoundationRestCalls() = default;

    virtual void createOrUpdateUser(int64_t userId, const std::string& id1, const std::string& id2,
                                    const std::string& email, const std::string& facebookId, const std::string& name,
                                    int profilePicId) = 0;
    virtual void sendNotificationTokenToServer(const std::string& token) = 0;
    // A GET of the address through the authenticated frame. At most one of the callbacks runs, on the
    // engine thread; both are released when the request is.
    virtual void submitAuthenticatedGet(const std::string& url, JsonReply onSuccess, JsonReply onFailure) = 0;

    // The installed calls, or null.
    static FoundationRestCalls* get();
    // The calls stay the caller's; install null before they go.
    static void install(FoundationRestCalls* calls);
};
