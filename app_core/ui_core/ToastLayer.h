#pragma once
// The full-screen overlay on top of every scene: toasts in a few fixed looks (at most one lasting
// toast per look), the green XP gain, the room-invitation popup when an invitation arrives, and the
// tap ripple for every touch anywhere on the screen (it hears touches first and lets them through).
#include <boost/signals2/connection.hpp>

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "app_core/foundation/ECurrency.h"
#include "app_core/foundation/SignalManager.h"
#include "app_core/ui_core/ToastTypes.h"
#include "app_core/ui_core/WzLayer.h"

class ToastLayer : public WzLayer {
public:
    // What the invitation handler needs of screens built later (the social popups, the scene
    // manager); until they are installed, invitations are dropped.
    struct RoomInviteHooks {
        std::function<bool()> privateRoomPopupShown;  // a private-room waiting popup is on the screen
        std::function<int()> currentSceneId;          // the scene manager's current scene
        std::function<void(int64_t roomId)> showInvitePopup;
        std::function<void()> showSocialInvites;  // the social popup on its invitations tab
    };
    static void setRoomInviteHooks(RoomInviteHooks hooks);
    static constexpr int kInviteSceneId = 4;
    static constexpr int64_t kInviteMinSessionMs = 60000;

    static ToastLayer* create();
    bool init() override;
    void onEnter() override;
    void onExit() override;
    bool onTouchBegan(eng::Touch* touch, eng::Event* event) override;
    void onTouchEnded(eng::Touch* touch, eng::Event* event) override;

    void initSignalConnections();
    eng::Node* showToastMessage(const std::string& text, float duration, float delay, EToastStyle style,
                                bool selfRemoving, std::vector<uint16_t> values, eng::Vec2 position,
                                EToastAnimType animType);
    eng::Node* showToastMessage(const std::string& text, float duration, float delay, EToastStyle style,
                                bool selfRemoving, std::vector<uint16_t> values, eng::Vec2 position);
    eng::Node* showToastMessage(const std::string& text, float duration, float delay, EToastStyle style,
                                bool selfRemoving, std::vector<uint16_t> values);
    void showCurrencyGain(ECurrency currency, int64_t amount, ECurrencySource source);
    void invitePopupCallback(eng::Ref* sender);

    // The style's lasting toast, or null.
    eng::Node* getLastingToast(EToastStyle style) const;

    void onRoomInvite(int64_t roomId);
    void onCurrencyChanged(ECurrency currency, int64_t oldBalance, int64_t newBalance);

private:
    eng::Node* buildToast(const std::string& text, float duration, float delay, EToastStyle style, bool selfRemoving,
                          eng::Vec2 position, EToastAnimType animType);
    std::map<EToastStyle, eng::Node*> m_lastingToasts;
    boost::signals2::connection m_roomInviteConnection;
    boost::signals2::connection m_currencyConnection;
};
