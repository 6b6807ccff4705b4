#pragma once
// Invitations into other players' private rooms: the popup that slides down over the main menu for
// 6 s, and the game-invites list of the social popup with one tile per room. Accepting follows the
// same rules in both and opens the waiting room; declining in the popup tells the host. Engine
// thread only.
#include <boost/signals2/connection.hpp>

#include <cstdint>
#include <optional>
#include <vector>

#include "app_core/online/RelayMessages.h"
#include "app_core/ui_core/BaseScrollViewWithSpinner.h"
#include "app_core/ui_core/SlideInPopup.h"
#include "engine/ui/Button.h"

class ProfilePicSprite;

namespace social {
// The acceptance of an invitation (room full, too few coins with the offer of the store); true when
// the acceptance went out and the waiting room opened.
bool acceptRoomInvitation(long roomId);
}  // namespace social

class RoomInviteAcceptDeclinePopup : public SlideInPopup {
public:
    static constexpr const char* kLayout = "csd_resources/RoomInviteAcceptDeclinePopup.csb";
    static constexpr const char* kInviteSound = "sounds/game_invite.mp3";
    static constexpr float kShownSecs = 6.f;

    static RoomInviteAcceptDeclinePopup* show(long roomId);
    static void notEnoughCallback(eng::Ref* pressedButton);

    using SlideInPopup::init;
    bool init(long roomId);
    std::string getCSBFilePath() override { return kLayout; }
    void extractElementsFromCSB() override;
    void refreshUIAndTranslations() override;
    void click(eng::Ref* sender, eng::ui::TouchEventType type) override;
    void onEnter() override;
    void onExit() override;

    long getRoomId() const { return m_roomId; }
    long getOwnerUserID() const;
    eng::ui::Text* getNameLabel() const { return m_nameLabel; }
    eng::ui::Button* getAcceptButton() const { return m_acceptButton; }
    eng::ui::Button* getDeclineButton() const { return m_declineButton; }
    eng::ui::Button* getDeclineAllButton() const { return m_declineAllButton; }

private:
    long m_roomId = -1;
    std::optional<RelayServer::UserInfo> m_owner;
    eng::ui::Text* m_nameLabel = nullptr;
    eng::ui::Button* m_acceptButton = nullptr;
    eng::ui::Button* m_declineButton = nullptr;
    eng::ui::Button* m_declineAllButton = nullptr;
    ProfilePicSprite* m_avatar = nullptr;
    boost::signals2::scoped_connection m_userInfoConnection;
};

class RoomInviteTile : public eng::ui::Widget {
public:
    static RoomInviteTile* create(eng::ui::ImageView* templateView);
    virtual bool init(eng::ui::ImageView* templateView);
    void onEnter() override;
    void onExit() override;
    void setRoomInfo(const RelayServer::RoomInfo& room);
    void refreshUserInfoAndUIIfNeeded();
    void refreshUI();
    void click(eng::Ref* sender, eng::ui::TouchEventType type);
    static void notEnoughCallback(eng::Ref* pressedButton);

    const RelayServer::RoomInfo& getRoom() const { return m_room; }
    eng::Node* node(const char* name) const { return m_template->getChildByName(name); }
    eng::ui::Button* getAcceptButton() const { return m_acceptButton; }

private:
    eng::ui::ImageView* m_template = nullptr;
    eng::ui::Text* m_nameLabel = nullptr;
    eng::ui::Button* m_acceptButton = nullptr;
    eng::ui::Button* m_declineButton = nullptr;
    eng::ui::Button* m_tileButton = nullptr;
    ProfilePicSprite* m_avatar = nullptr;
    RelayServer::RoomInfo m_room;
    std::optional<RelayServer::UserInfo> m_owner;
    boost::signals2::scoped_connection m_userInfoConnection;
};

class RoomInviteListScrollViewMain : public BaseScrollViewWithSpinner {
public:
    static constexpr const char* kNoInvitesText = "No Pending Game Invites..";

    static RoomInviteListScrollViewMain* create(eng::ui::ScrollView* scrollView);
    bool init(eng::ui::ScrollView* scrollView) override;
    void checkDataAndRefreshUI(bool fetchWhenDue) override;
    eng::ui::Widget* createNewTile(int index) override;
    int numberOfTiles() override { return static_cast<int>(m_rooms.size()); }
    bool isTile(eng::Node* node) override { return dynamic_cast<RoomInviteTile*>(node) != nullptr; }
    int getNumberOfColumns() override { return 1; }
    float getHorizontalMargin() override { return 10; }
    float getVerticalMargin() override { return 10; }

private:
    std::vector<RelayServer::RoomInfo> m_rooms;
};
