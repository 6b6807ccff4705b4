#pragma once
// The avatar and name of one user known from the relay server, built around a clone of a template
// (the waiting room's members). It asks the relay for the user's record when its cache lacks it and
// redraws when the record arrives; until then it keeps the template's look.
#include <boost/signals2/connection.hpp>

#include <cstdint>
#include <optional>

#include "app_core/online/RelayMessages.h"
#include "engine/ui/ImageView.h"
#include "engine/ui/Text.h"

class ProfilePicSprite;

class RelayUserInfoTile : public eng::ui::Widget {
public:
    static constexpr float kAvatarScale = 0.7f;

    static RelayUserInfoTile* create(eng::ui::ImageView* templateView);
    virtual bool init(eng::ui::ImageView* templateView);
    void onExit() override;

    void setUserID(long userId);
    void refreshUserInfoAndUIIfNeeded();
    void refreshUI();
    void click(eng::Ref*, eng::ui::TouchEventType) {}

    long getUserID() const { return m_userId; }
    bool hasUserRecord() const { return m_user.has_value(); }
    eng::ui::Text* getNameLabel() const { return m_nameLabel; }
    ProfilePicSprite* getAvatar() const { return m_avatar; }

private:
    eng::ui::ImageView* m_template = nullptr;
    eng::ui::Text* m_nameLabel = nullptr;
    ProfilePicSprite* m_avatar = nullptr;
    long m_userId = -1;
    std::optional<RelayServer::UserInfo> m_user;
    boost::signals2::scoped_connection m_userInfoConnection;
};
