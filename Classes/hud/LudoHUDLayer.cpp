/*
 * Runs the Ludo-specific part of the game screen: the waiting message, the info button, the entry
 * fee, and what happens when ranks and results arrive. State updates store the table's setup,
 * commit the fee once and end the wait. Room statistics may arrive repeatedly, so flags and a set
 * of session ids make sure that results, credits and rank messages are not given twice. The leave
 * buttons of the popups opened here lead to leaveTable.
 */
#include "Classes/hud/LudoHUDLayer.h"

#include <cstdlib>

#include "Classes/hud/HudServices.h"
#include "Classes/hud/HudText.h"
#include "Classes/hud/InGameInfoPopup.h"
#include "Classes/hud/LudoGameOverPopup.h"
#include "Classes/model/GameState.h"
#include "Classes/model/LudoGameSetup.h"
#include "Classes/model/LudoGameState.h"
#include "Classes/server/LudoGameRoom.h"
#include "Classes/server/RoomStats.h"
#include "Classes/table/GameManager.h"
#include "app_core/economy/RewardClaimJournal.h"
#include "app_core/economy/UserCurrencyManager.h"
#include "app_core/foundation/AssetPathHelper.h"
#include "app_core/net/ClientInfo.h"
#include "app_core/net/UserGameChoices.h"
#include "app_core/ui_core/ActivityIndicator.h"
#include "app_core/ui_core/BaseSceneManager.h"
#include "app_core/ui_core/SlideInPopup.h"
#include "app_core/ui_core/UiCore.h"
#include "app_core/ui_core/WzUI.h"
#include "app_core/ui_core/WzWidgets.h"

namespace {

int humansListed(const RFBClientListClass& list) {
    int n = 0;
    for (const auto& c : list.clients) {
        // Null entries and entries whose user id is not positive are left out of the count.
        if (c && c->userId > 0) ++n;
    }
    return n;
}

void sceneToast(const std::string& text, float hold, float delay, EToastStyle style, bool flag,
                const eng::Vec2& position, EToastAnimType anim) {
    // Without a scene manager the message is dropped silently.
    if (BaseSceneManager* scenes = BaseSceneManager::getInst()) {
        scenes->showToastMessage(text, hold, delay, style, flag, {}, position, anim);
    }
}

}  // namespace

LudoHUDLayer* LudoHUDLayer::create() { return eng::createHelper<LudoHUDLayer>(); }

bool LudoHUDLayer::init() {
    // These flags guard the one-time steps of a table, so a new layer has to start with all of
    // them cleared.
    m_gameOverShown = m_resultPopupShown = m_prizeCredited = m_xpCredited = m_entryFeeCommitted = false;
    if (!BaseHUDLayer::init()) return false;
    setKeyboardEnabled(true);
    // A game on one shared device gets no info button, so m_infoButton is not assigned there;
    // click compares it with a non-null sender.
    if (HudServices::tableGameMode() != TABLE_MODE_SAME_DEVICE) {
        const eng::Size screen = wzui::visibleSize();
        m_infoButton = WzUI::getButton(AssetPathHelper::pathForHUDIconInfo());
        m_infoButton->setScale(1.3f);
        m_infoButton->addTouchEventListener([this](eng::Ref* s, eng::ui::TouchEventType t) { click(s, t); });
        WzContainer* row = WzContainer::create();
        row->addChild(m_infoButton);
        row->alignItemsHorizontallyWithPadding(0);
        const eng::Size r = row->getContentSize();
        // Keeps the row 10 from the left edge and 15 from the top. A row of 80 by 80 on a screen
        // 720 high is placed at (50, 665).
        row->setPosition(r.width / 2 + 10.f, screen.height - r.height / 2 - 15.f);
        addChild(row);
    }
    return true;
}

void LudoHUDLayer::onEnter() {
    // The remainder is 0 to 9, so the message names 15 to 24 seconds. It is a random figure, not a
    // measurement, and stays until the first state update hides it.
    ActivityIndicator::show(
            hudtext::trFill("Finding Opponents. \n Expected time %s seconds", std::to_string(std::rand() % 10 + 15)));
    WzLayer::onEnter();
}

void LudoHUDLayer::onExit() { BaseHUDLayer::onExit(); }

void LudoHUDLayer::update(float dt) { BaseHUDLayer::update(dt); }

void LudoHUDLayer::click(eng::Ref* sender, eng::ui::TouchEventType type) {
    if (type == eng::ui::TouchEventType::ENDED && sender != nullptr && sender == m_infoButton) {
        std::shared_ptr<UserGameChoices> choices = HudServices::tableChoices();
        // The setup is held weakly and stored by updateUIOnGameStateUpdate. Before the first
        // update, or once the setup is gone, the tap opens nothing.
        auto setup = std::dynamic_pointer_cast<LudoGameSetup>(m_setup.lock());
        if (choices && setup) {
            // The prize table of the classic game, whatever this table's game.
            const long prize = LudoPrizeDataProvider::getPrizeForRank(
                    EGameId::LUDO, setup->players, static_cast<long>(choices->getEntryAmount()), 0, 1, COIN);
            InGameInfoPopup::show(static_cast<long>(choices->getEntryAmount()), prize);
        }
    }
    WzLayer::click(sender, type);
}

void LudoHUDLayer::updateUIOnGameStateUpdate(const std::vector<std::shared_ptr<ClientInfo>>&,
                                             std::shared_ptr<GameState> newState, std::shared_ptr<GameState>,
                                             std::shared_ptr<GameSetup> setup) {
    m_setup = setup;
    // The state can be reported more than once, so the flag lets the fee leave the balance a
    // single time.
    if (!m_entryFeeCommitted && newState && newState->state == LUDO_STATE_REVEAL_DICE) {
        // The fee brought to the table leaves the balance now: the table amount drops to zero.
        UserCurrencyManager::getInstance()->saveOnInGameAmountChange(COIN, 0);
        m_entryFeeCommitted = true;
    }
    ActivityIndicator::hide();
}

// Goes through the players one by one, in this order: results popup, credit for the local player,
// then the rank popup and rank message. The order matters, because opening the results sets flags
// that suppress the rank popup later in the same pass.
void LudoHUDLayer::onRoomStatsFromServer(std::shared_ptr<BaseRoomStats> stats, std::shared_ptr<GameState> newState,
                                         std::shared_ptr<GameState>) {
    if (!stats) return;
    std::shared_ptr<GameManager> session = HudServices::get()->getGameManager();
    if (!session) return;
    // A table the player has left pays nothing, whatever arrives after.
    const bool leftTable = session->areEventsUnregistered();
    const int mode = HudServices::tableGameMode();
    const std::vector<std::shared_ptr<ClientInfo>> locals = session->getMyClientInfos();
    // With several local seats nothing is credited and no rank popup opens, since the result could
    // not be tied to one player.
    const bool oneLocalPlayer = locals.size() == 1;
    const RFBClientListClass& clients = session->getClientList();
    const eng::Size screen = wzui::visibleSize();
    // Grows by one for each rank message in this call, so three new ranks appear with delays of 0,
    // 1 and 2 instead of all together.
    int delay = 0;

    for (const auto& [sid, entry] : stats->getUsersRoomStatsMap()) {
        auto ludo = std::dynamic_pointer_cast<LudoUserRoomStats>(entry);
        if (!ludo) continue;
        const int64_t rank = ludo->rank;
        const int64_t prize = ludo->num1;
        const std::shared_ptr<ClientInfo> client = clients.getClient(static_cast<long>(sid));
        const bool local = ClientInfo::doesListIncludeSID(locals, static_cast<long>(sid));

        // Results, once.
        if (newState && newState->isGameOver() && !m_gameOverShown) {
            // On a shared device there is no rank of one's own to present, so a plain notice with
            // a single leave button takes the place of the results panel.
            if (mode == TABLE_MODE_SAME_DEVICE) {
                auto* popup = wzui::GenericTwoButtonPopupV2::show(hudtext::tr("Game Over"), hudtext::tr("Game is Over"),
                                                                  hudtext::tr("Stay"), hudtext::tr("Leave"));
                popup->setPopupMode(wzui::GenericTwoButtonPopupV2::MODE_CENTER_BUTTON);
                popup->setCenterButtonText(hudtext::tr("Leave"));
                popup->refreshUIAndTranslations();
                popup->setButtonCallback(this, &LudoHUDLayer::quitButtonCallback);
                m_gameOverShown = true;
                m_resultPopupShown = true;
            } else {
                LudoGameOverPopup::show(std::dynamic_pointer_cast<LudoRoomStats>(stats));
                // Set inside the loop, so the first Ludo entry opens the panel and the remaining
                // entries do not open another.
                m_gameOverShown = true;
            }
        }

        // The local player's prize and XP, once per table and only for a single player on this device.
        const bool creditable = local && rank >= 1 && !m_prizeCredited && oneLocalPlayer;
        if (creditable && !leftTable) {
            // The XP and the prize are one claim: a kill between their writes is finished by the next start.
            RewardClaimJournal::Claim claim;
            claim.kind = RewardClaimJournal::EKind::GAME_OVER;
            // The session id identifies the claim in the journal.
            claim.key = sid;
            if (!m_xpCredited &&
                (mode == TABLE_MODE_VS_COMPUTER || mode == TABLE_MODE_ONLINE || mode == TABLE_MODE_PRIVATE_ROOM)) {
                RewardClaimJournal::addCurrency(claim, XP, kXPPerRankedGame, static_cast<ECurrencySource>(0));
                // Kept apart from m_prizeCredited because the XP can come first. If the first
                // statistics show a prize of 0, only XP is claimed; if later ones show 500, the
                // new claim holds just the 500 coins.
                m_xpCredited = true;
            }
            if (prize >= 1) RewardClaimJournal::addCurrency(claim, COIN, prize, static_cast<ECurrencySource>(0));
            // Nothing is run when the XP was already given and there is no prize.
            if (!claim.credits.empty()) RewardClaimJournal::run(claim);
            if (prize >= 1) {
                sceneToast(hudtext::tr("Reward Credited!"), 3.f, 0.f, TOAST_STYLE_HEAVY_BOX, true, eng::Vec2::ZERO,
                           TOAST_ANIM_NONE);
                m_prizeCredited = true;
            }
        }
        // Stands after the credit, so a reward does not depend on the client list, and before the
        // insert below, so a player without a rank yet is still announced when one arrives.
        if (!client || rank < 1) continue;

        // Each player's rank shows once per table.
        if (!m_rankToastsShown.insert(sid).second) continue;

        // Offers to stay or leave when the local player is ranked while others may still be
        // playing. It needs at least two listed users with a positive id, and is skipped once a
        // result has been shown.
        if (humansListed(clients) >= 2 && local && !m_gameOverShown && !m_resultPopupShown && oneLocalPlayer &&
            mode != TABLE_MODE_SAME_DEVICE && (!newState || newState->state != LUDO_STATE_RANKED)) {
            auto* popup = wzui::GenericTwoButtonPopupV2::show(
                    hudtext::tr("Your Rank: ") + std::to_string(rank),
                    hudtext::tr("Your prize = ") + std::to_string(prize) + hudtext::tr(" coins"), hudtext::tr("Stay"),
                    hudtext::tr("Leave"));
            popup->setButtonCallback(this, &LudoHUDLayer::quitButtonCallback);
            m_resultPopupShown = true;
        }

        std::string text = client->shownName() + " :   Rank : " + std::to_string(rank);
        if (prize >= 1) text += ", prize = " + std::to_string(prize);
        // Each rank has its own height, so messages do not cover one another: on a screen 800 high
        // rank 1 is placed at 550 and rank 3 at 450.
        sceneToast(text, 3.f, static_cast<float>(delay), TOAST_STYLE_HEAVY_BOX, true,
                   eng::Vec2(screen.width / 2, 0.75f * screen.height - 50.f * static_cast<float>(rank)),
                   TOAST_ANIM_RISE);
        ++delay;
    }
}

void LudoHUDLayer::quitButtonCallback(eng::Ref* sender) {
    auto* button = dynamic_cast<eng::Node*>(sender);
    if (button == nullptr) return;
    const int tag = button->getTag();
    // The right button of the two-button popup and the centre button of the shared-device notice
    // both mean leave. Any other tag, such as that of the stay button, does nothing here.
    if (tag == wzui::GenericTwoButtonPopupV2::TAG_RIGHT || tag == wzui::GenericTwoButtonPopupV2::TAG_CENTER) {
        leaveTable();
    }
}

void LudoHUDLayer::leaveTable() {
    IHudServices* services = HudServices::get();
    // Disconnecting comes first so that the connection is given up before the table's scene is
    // replaced.
    services->disconnectBeforeSceneChange();
    services->changeScene(HudServices::kMainMenuScene);
}
