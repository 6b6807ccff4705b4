#pragma once
// The game session's services as the HUD provides them: the chat history, the report and chat-block
// lists, the gift catalogue, scene changes through the HUD's services, the message popup, and the
// social data's likes and stale friend lists.
// The app shell installs one of these (TableServices::install).
#include "Classes/table/TableServices.h"

class HudTableServices : public ITableServices {
public:
    void changeScene(int sceneId) override;
    void showMessagePopup(const std::string& title, const std::string& text) override;
    void addChatHistory(long senderSid, const std::string& name, const std::string& first, const std::string& second,
                        const std::string& text) override;
    bool isAlreadyReportedByMe(long userId) override;
    bool isChatBlocked(long userId) override;
    std::shared_ptr<InGameGift> getGift(long giftId) override;
    void incrementGameLikesInSocialStats(const std::vector<int64_t>& userIds) override;
    void invalidateFriendRequestList() override;
    void invalidateFriendsList() override;
};
