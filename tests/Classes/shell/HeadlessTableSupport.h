#pragma once
// A guest's game against the computer, reached from the second main menu's buttons, on the app's
// clock as a headless run of the program keeps it (HeadlessClock: three sixtieths of a second a
// frame, held within a ratio of real time).
#include <chrono>
#include <functional>
#include <memory>
#include <optional>

#include "Classes/hud/CommonHUDLayer.h"
#include "Classes/hud/LudoGameOverPopup.h"
#include "Classes/shell/HeadlessClock.h"
#include "Classes/shell/ShellTestSupport.h"
#include "Classes/table/ClientInfoConnectionInfo.h"
#include "Classes/table/GameManager.h"
#include "Classes/table/LudoCardLayerWithDices.h"
#include "Classes/table/TableAutoplay.h"
#include "app_core/foundation/Utils.h"

namespace shelltest {

class HeadlessTable : public ShellTest {
protected:
    static constexpr float kFrameSeconds = 3.f / 60.f;

    void SetUp() override {
        // No backend answers: the player stays a guest, as every player while none is deployed.
        m_restUrl = "http://127.0.0.1:9";
        m_botPace = 0.2f;
        ShellTest::SetUp();
    }

    // Logs in as a guest on the launch's own clock, then starts the clock at `ratio` times real
    // time and sits down at a game against the computer. Fails the test when a step does not come.
    void sitDownAtTheTable(double ratio) {
        ASSERT_TRUE(runUntilScene(SceneManager::SCENE_LOGIN));
        // As a first start: no personalised ads (where the question comes up), then as a guest.
        ASSERT_TRUE(runUntil(
                [this] {
                    if (!tap("button_no") && findVisible("button_no") == nullptr) tap("as_guest");
                    return sceneIsUp(SceneManager::SCENE_MAIN_MENU_2);
                },
                10.f));
        ASSERT_EQ(UserDetailManager::inst()->getUserId(), -1) << "the player is a guest";
        ASSERT_NE(InAppGameServer::getInstance().getServer(), nullptr);

        m_clock.emplace(Utils::getTimeInMillis(), ratio);
        ASSERT_TRUE(playUntil([this] { return tap("vs_computer"); }, 5.f));
        ASSERT_TRUE(playUntil([this] { return tap("play_button"); }, 5.f));
        // The seat comes through the connection's and the server's threads, on real time: at the
        // fastest ratio this is some eight seconds of it.
        ASSERT_TRUE(playUntil([this] { return sceneIsUp(SceneManager::SCENE_TABLE) && seated(); }, 120.f));
        m_board = dynamic_cast<LudoCardLayerWithDices*>(scenes()->getBoardLayer());
        ASSERT_NE(m_board, nullptr);
        m_seat = connection()->getClientInfo()->sid;
    }

    // One frame of a headless run; the autoplay, once there is one, plays at it.
    void frame() {
        director()->step(kFrameSeconds);
        m_clock->frame(kFrameSeconds);
        if (m_player) m_player->update(kFrameSeconds);
    }
    bool playUntil(const std::function<bool()>& condition, float appSeconds) {
        for (float t = 0.f; t < appSeconds; t += kFrameSeconds) {
            if (condition()) return true;
            frame();
        }
        return condition();
    }

    std::shared_ptr<ClientInfoConnectionInfo> connection() const {
        std::shared_ptr<GameManager> session = scenes()->getGameManager();
        return session && !session->getConnections().empty() ? session->getConnections().front() : nullptr;
    }
    bool seated() const {
        auto c = connection();
        return c && c->isClientInfoConfirmed();
    }
    bool signShown() const {
        auto* hud = dynamic_cast<CommonHUDLayer*>(scenes()->getCommonHUDLayer());
        return hud && hud->getReconnectingSign() && hud->getReconnectingSign()->isVisible();
    }
    static bool gameOverPopupIsUp() {
        for (Popup* popup : PopupManager::getInstance()->getOpenPopups())
            if (dynamic_cast<LudoGameOverPopup*>(popup)) return true;
        return false;
    }

    std::optional<HeadlessClock> m_clock;
    LudoCardLayerWithDices* m_board = nullptr;
    int64_t m_seat = -1;
    std::unique_ptr<TableAutoplay> m_player;
};

}  // namespace shelltest
