#pragma once
// What the game session needs of the app around the table: the scene manager and its popups, the
// chat history, the chat block list, the gift catalogue and the social stats.
// The app shell installs the implementation that reaches those services; until then (and for a
// session built without the app, as in a load test) a default that does nothing and knows nothing
// stands in.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class InGameGift;

class ITableServices {
public:
    virtual ~ITableServices() = default;

    // ---- scene manager and popups (engine thread)
    virtual void changeScene(int sceneId) = 0;
    // A message popup with one centre "OK" button; title and text arrive translated.
    virtual void showMessagePopup(const std::string& title, const std::string& text) = 0;

    // ---- chat (engine thread)
    virtual void addChatHistory(long senderSid, const std::string& name, const std::string& first,
                                const std::string& second, const std::string& text) = 0;
    virtual bool isAlreadyReportedByMe(long userId) = 0;
    virtual bool isChatBlocked(long userId) = 0;

    // ---- gifts (engine thread): the catalogue entry of an id, or empty.
    virtual std::shared_ptr<InGameGift> getGift(long giftId) = 0;

    // ---- social data (engine thread)
    virtual void incrementGameLikesInSocialStats(const std::vector<int64_t>& userIds) = 0;
    virtual void invalidateFriendRequestList() = 0;
    virtual void invalidateFriendsList() = 0;
};

// Does nothing and knows nothing: what stands in until the app installs its services, and a base
// for services that answer only some of the calls.
class NoTableServices : public ITableServices {
public:
    void changeScene(int) override {}
    void showMessagePopup(const std::string&, const std::string&) override {}
    void addChatHistory(long, const std::string&, const std::string&, const std::string&, const std::string&) override {
    }
    bool isAlreadyReportedByMe(long) override { return false; }
    bool isChatBlocked(long) override { return false; }
    std::shared_ptr<InGameGift> getGift(long) override { return nullptr; }
    void incrementGameLikesInSocialStats(const std::vector<int64_t>&) override {}
    void invalidateFriendRequestList() override {}
    void invalidateFriendsList() override {}
};

class TableServices {
public:
    // The installed services, or the do-nothing default; never null.
    static ITableServices* get();
    // Not owned; null brings the default back.
    static void install(ITableServices* services);
};
