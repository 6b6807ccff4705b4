#include "Classes/shell/TableAutoplayDriver.h"

#include <time.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <limits>
#include <memory>
#include <set>
#include <vector>

#include "Classes/hud/ChatListPopupWithEmojis.h"
#include "Classes/hud/CommonHUDLayer.h"
#include "Classes/hud/InGameGift.h"
#include "Classes/hud/LudoGameOverPopup.h"
#include "Classes/shell/Autoplay.h"
#include "Classes/shell/FrameCost.h"
#include "Classes/shell/SceneManager.h"
#include "Classes/shell/TableScreens.h"
#include "Classes/table/ClientInfoConnectionInfo.h"
#include "Classes/table/GameManager.h"
#include "Classes/table/LudoCardLayerWithDices.h"
#include "Classes/table/TableAutoplay.h"
#include "app_core/economy/UserCurrencyManager.h"
#include "app_core/foundation/UserDetailManager.h"
#include "app_core/net/BoardGameRecords.h"
#include "app_core/net/ClientConnectionPrefrences.h"
#include "app_core/net/LudoUserGameChoices.h"
#include "app_core/social/SocialUserInfoPopup.h"
#include "app_core/social/UserPublicStatsPopup.h"
#include "app_core/ui_core/PopupManager.h"
#include "app_core/ui_core/ProfilePicSprite.h"
#include "app_core/ui_core/UiCore.h"
#include "engine/base/Director.h"
#include "engine/ui/Text.h"

namespace {

// The pre-game popup's entry for a game against the computer.
constexpr int64_t kEntry = 1000;
// Once the game-over popup is up, the run waits this long (its tiles and sparks come in) before
// the last picture and the end.
constexpr float kGameOverHoldSeconds = 2.f;
// A table that shows no playable board this long after it came up ends the run.
constexpr float kNoBoardSeconds = 10.f;

// The first open popup of that kind that is not on its way out, or null.
template <class T>
T* openPopup() {
    PopupManager* popups = PopupManager::getInstance();
    if (popups == nullptr) return nullptr;
    for (Popup* popup : popups->getOpenPopups()) {
        if (auto* wanted = dynamic_cast<T*>(popup); wanted != nullptr && !popup->markedToClose()) return wanted;
    }
    return nullptr;
}

bool gameOverPopupIsUp() { return openPopup<LudoGameOverPopup>() != nullptr; }

// The social steps of a run start this long after the board is played, and follow each other at
// this pace (the server takes one chat line or emoji from a player every two seconds).
constexpr float kFirstSocialSeconds = 3.f;
constexpr float kSocialPaceSeconds = 4.f;
// A step that cannot be taken this long is given up (the end then finds what is missing).
constexpr float kSocialStepLimitSeconds = 20.f;
// Pictures of a popup or a bubble are taken this long after it came up (the pop-in is done).
constexpr float kPictureDelaySeconds = 0.8f;

// Every node of that name under a node, shown or not.
void collectNamed(eng::Node* node, const std::string& name, std::set<eng::Node*>& out) {
    if (node == nullptr) return;
    for (eng::Node* child : node->getChildren()) {
        if (child->getName() == name) out.insert(child);
        collectNamed(child, name, out);
    }
}

// The nodes of one kind the board shows; each new one counts once.
struct NodeCounter {
    NodeCounter(std::string nodeName, std::string pictureFile)
        : name(std::move(nodeName)), picture(std::move(pictureFile)) {}
    std::string name;
    std::string picture;  // of the first one
    std::set<eng::Node*> last;
    int count = 0;
    float pictureAt = -1.f;  // when the picture is due; -1 before the first one, past when taken
    void reset() {
        last.clear();
        count = 0;
        pictureAt = -1.f;
    }
    // True when a new one came up this frame.
    bool update(eng::Node* board) {
        std::set<eng::Node*> now;
        collectNamed(board, name, now);
        bool fresh = false;
        for (eng::Node* node : now) {
            // Seen ones carry a mark: a new bubble made where a gone one lay is still new.
            if (last.count(node) == 0 || node->getUserData() != this) {
                node->setUserData(this);
                ++count;
                fresh = true;
            }
        }
        last = std::move(now);
        return fresh;
    }
};

// What a player does at the table besides moving: an emoji and a quick chat from the HUD's emoji
// popup, a gift through an opponent's gift button, and a look at that opponent's profile and
// public statistics. Every step is a tap.
struct SocialScript {
    enum Step {
        EMOJI_OPEN,
        EMOJI_PICK,
        CHAT_OPEN,
        CHAT_PICK,
        GIFT_OPEN,
        GIFT_PICK,
        GIFT_SEND,
        PROFILE_OPEN,
        STATS_OPEN,
        STATS_LOOK,
        STATS_CLOSE,
        PROFILE_CLOSE,
        DONE,
    };
    Step step = EMOJI_OPEN;
    float nextAt = kFirstSocialSeconds;
    float stepSince = 0.f;
    // The server drops a chat or an emoji that follows the last one within two of its whole
    // seconds, by the real clock whatever pace the app's clock keeps.
    std::chrono::steady_clock::time_point chatWindowEnds{};
    float statsUpAt = -1.f;
    float giftPopupUpAt = -1.f;
    bool giftPopupPictured = false;
    // The gift buttons said gifts are unavailable (the gift list is missing or damaged): the
    // gift steps are left out and the game goes on without a gift.
    bool giftsUnavailable = false;

    void advance(Step next, float seconds, float pause) {
        step = next;
        stepSince = seconds;
        nextAt = seconds + pause;
    }

    static ProfilePicSprite* opponentAvatar(LudoCardLayerWithDices* board) {
        if (board == nullptr) return nullptr;
        std::shared_ptr<GameManager> session = SceneManager::getInst()->getGameManager();
        for (ProfilePicSprite* avatar : board->getProfilePics()) {
            if (avatar == nullptr ||
                (session && session->getClientInfoConnInfoForSID(static_cast<long>(avatar->m_handId))))
                continue;
            return avatar;
        }
        return nullptr;
    }

    // Returns the picture to take this frame, or empty.
    std::string update(Autoplay& autoplay, LudoCardLayerWithDices* board, float seconds) {
        if (step == DONE || seconds < nextAt) return {};
        if (step == EMOJI_OPEN && opponentAvatar(board) == nullptr) {
            stepSince = seconds;  // nobody to talk to before an opponent sits down
            return {};
        }
        if (seconds - stepSince > kSocialStepLimitSeconds) {
            autoplay.report("the table: a social step could not be taken; the next one follows");
            advance(static_cast<Step>(step + 1), seconds, 0.f);
            return {};
        }
        std::string picture;
        switch (step) {
            case EMOJI_OPEN:
            case CHAT_OPEN:
                if (std::chrono::steady_clock::now() < chatWindowEnds) {
                    stepSince = seconds;  // waiting for the server is not a step that failed
                    break;
                }
                if (openPopup<Popup>() == nullptr && autoplay.tap(CommonHUDLayer::kEmojiButtonName))
                    advance(static_cast<Step>(step + 1), seconds, 0.f);
                break;
            case EMOJI_PICK:
            case CHAT_PICK:
                if (auto* popup = openPopup<ChatListPopupWithEmojis>()) {
                    BaseScrollViewWithSpinner* grid =
                            step == EMOJI_PICK ? static_cast<BaseScrollViewWithSpinner*>(popup->getEmojiGrid())
                                               : popup->getPresetGrid();
                    eng::Node* button = nullptr;
                    if (grid != nullptr && !grid->getTiles().empty()) {
                        eng::ui::Widget* tile = grid->getTiles().at(0);
                        if (auto* emoji = dynamic_cast<ChatListScroll1Tile*>(tile)) button = emoji->getTileButton();
                        if (auto* text = dynamic_cast<ChatListScroll2Tile*>(tile)) button = text->getTileButton();
                    }
                    if (autoplay.tapNode(button)) {
                        chatWindowEnds = std::chrono::steady_clock::now() + std::chrono::milliseconds(3100);
                        autoplay.report(step == EMOJI_PICK ? "the table: an emoji sent"
                                                           : "the table: a quick chat sent");
                        advance(step == EMOJI_PICK ? CHAT_OPEN : GIFT_OPEN, seconds, kSocialPaceSeconds);
                    }
                }
                break;
            case GIFT_OPEN:
                if (ProfilePicSprite* avatar = opponentAvatar(board);
                    avatar != nullptr && avatar->getGiftButton() != nullptr && !avatar->getGiftButton()->isEnabled()) {
                    giftsUnavailable = true;
                    autoplay.report("the table: the gift button says gifts are unavailable; no gift is sent");
                    advance(PROFILE_OPEN, seconds, 0.f);
                } else if (avatar != nullptr && openPopup<Popup>() == nullptr &&
                           autoplay.tapNode(avatar->getGiftButton())) {
                    advance(GIFT_PICK, seconds, 0.f);
                }
                break;
            case GIFT_PICK:
                if (auto* popup = openPopup<InGameGiftPopup>()) {
                    if (giftPopupUpAt < 0.f) giftPopupUpAt = seconds;
                    if (!giftPopupPictured && seconds - giftPopupUpAt >= kPictureDelaySeconds) {
                        giftPopupPictured = true;
                        picture = "table_gift_popup.png";
                    } else if (giftPopupPictured && !popup->getGiftButtons().empty() &&
                               autoplay.tapNode(popup->getGiftButtons().front())) {
                        advance(GIFT_SEND, seconds, 0.f);
                    }
                }
                break;
            case GIFT_SEND:
                if (auto* popup = openPopup<InGameGiftPopup>();
                    popup != nullptr && popup->getSelectedGift() && autoplay.tapNode(popup->getSendButton())) {
                    autoplay.report("the table: a gift sent");
                    advance(PROFILE_OPEN, seconds, kSocialPaceSeconds);
                }
                break;
            case PROFILE_OPEN:
                if (ProfilePicSprite* avatar = opponentAvatar(board);
                    avatar != nullptr && openPopup<Popup>() == nullptr && autoplay.tapNode(avatar))
                    advance(STATS_OPEN, seconds, 0.f);
                break;
            case STATS_OPEN:
                if (openPopup<SocialUserInfoPopup>() != nullptr && autoplay.tap("stats_button"))
                    advance(STATS_LOOK, seconds, 0.f);
                break;
            case STATS_LOOK:
                if (openPopup<UserPublicStatsPopup>() != nullptr) {
                    if (statsUpAt < 0.f) statsUpAt = seconds;
                    if (seconds - statsUpAt >= kPictureDelaySeconds) {
                        autoplay.report("the table: an opponent's profile and public statistics looked at");
                        picture = "table_public_stats.png";
                        advance(STATS_CLOSE, seconds, 0.f);
                    }
                }
                break;
            case STATS_CLOSE:
                if (auto* popup = openPopup<UserPublicStatsPopup>()) {
                    if (autoplay.tapNode(popup->getCloseButton())) advance(PROFILE_CLOSE, seconds, 0.f);
                } else {
                    advance(PROFILE_CLOSE, seconds, 0.f);
                }
                break;
            case PROFILE_CLOSE:
                if (openPopup<UserPublicStatsPopup>() != nullptr) break;
                if (auto* popup = openPopup<SocialUserInfoPopup>()) {
                    if (autoplay.tapNode(popup->getCloseButton())) advance(DONE, seconds, 0.f);
                } else {
                    advance(DONE, seconds, 0.f);
                }
                break;
            case DONE:
                break;
        }
        return picture;
    }
};

using framecost::percentile;

// One run's state at the table.
struct TableRun {
    TableAutoplayOptions options;
    std::unique_ptr<TableAutoplay> player;
    eng::Node* boardNode = nullptr;  // which board the player plays (the scene holds it)
    float lastSeconds = 0.f;
    float gameOverAt = -1.f;
    long frames = 0;
    int pictures = 0;
    int blankPictures = 0;
    bool pictureLastFrame = false;
    double lastCpuMillis = 0.0;
    std::vector<double> frameMillis;
    SocialScript social;
    NodeCounter chatBubbles{TableScreens::kChatBubbleName, "table_chat_bubble.png"};
    NodeCounter emojiBubbles{TableScreens::kEmojiBubbleName, "table_emoji_bubble.png"};
    NodeCounter giftFlights{TableScreens::kGiftFlightName, "table_gift.png"};
    float playedSince = -1.f;
    bool reconnectingShown = false;
    bool resultReported = false;
    int64_t seat = -1;  // the session id the server confirmed for the local player

    // The game-over popup's result: the name on the first rank's tile (apps at one table each name
    // the same winner), the local player's and the rank the popup gives this device.
    void reportResult(Autoplay& autoplay) {
        PopupManager* popups = PopupManager::getInstance();
        if (popups == nullptr) return;
        for (Popup* popup : popups->getOpenPopups()) {
            auto* over = dynamic_cast<LudoGameOverPopup*>(popup);
            if (over == nullptr) continue;
            eng::Node* first = over->getRankTile(1);
            auto* name = first ? first->getChildByName<eng::ui::Text*>("name_label") : nullptr;
            const std::string me = UserDetailManager::inst() ? UserDetailManager::inst()->getName() : std::string();
            autoplay.report("the game-over popup: the winner '" + (name ? name->getString() : std::string()) +
                            "', this player '" + me + "', rank " + std::to_string(over->getMyRank()));
            return;
        }
    }

    // The local player's seat as the server confirmed it, and the common HUD's reconnecting sign,
    // each reported when it changes: a dropped connection shows the sign, and the seat that comes
    // back after it is the same one.
    void watchConnection(Autoplay& autoplay) {
        SceneManager* scenes = SceneManager::getInst();
        if (auto* hud = dynamic_cast<CommonHUDLayer*>(scenes->getCommonHUDLayer())) {
            const bool shown = hud->getReconnectingSign() != nullptr && hud->getReconnectingSign()->isVisible();
            if (shown != reconnectingShown) {
                reconnectingShown = shown;
                autoplay.report(shown ? "the reconnecting sign is up" : "the reconnecting sign is gone");
            }
        }
        const std::shared_ptr<GameManager> session = scenes->getGameManager();
        if (!session || session->getConnections().empty()) return;
        const auto& connection = session->getConnections().front();
        const std::shared_ptr<ClientInfo> info = connection->getClientInfo();
        if (!connection->isClientInfoConfirmed() || !info || info->sid == seat) return;
        autoplay.report(
                (seat < 0 ? "the server seated the player as session " : "the player's seat changed to session ") +
                std::to_string(info->sid));
        seat = info->sid;
    }

    void picture(const std::string& name) {
        std::error_code ec;
        std::filesystem::create_directories(options.screenshotDir, ec);
        const std::string file = (std::filesystem::path(options.screenshotDir) / name).string();
        if (!eng::Director::getInstance()->saveScreenshot(file) || wzui::pictureLooksBlank(file)) ++blankPictures;
        ++pictures;
        pictureLastFrame = true;
    }

    Autoplay::Verdict frame(Autoplay& autoplay, float seconds) {
        const double cpuMillis = framecost::threadCpuMillis();
        if (seconds == 0.f || seconds < lastSeconds) {
            // A new visit of the table: its board is new.
            player.reset();
            boardNode = nullptr;
            gameOverAt = -1.f;
            frames = 0;
            reconnectingShown = false;
            resultReported = false;
            seat = -1;
            frameMillis.clear();
            social = SocialScript();
            for (NodeCounter* counter : {&chatBubbles, &emojiBubbles, &giftFlights}) counter->reset();
            playedSince = -1.f;
        } else if (!pictureLastFrame) {
            // The engine thread's time from one frame to the next is what a frame costs (the
            // in-app server's threads and any wait between frames are not in it).
            frameMillis.push_back(cpuMillis - lastCpuMillis);
        }
        pictureLastFrame = false;
        const float dt = seconds - lastSeconds;
        lastSeconds = seconds;
        lastCpuMillis = cpuMillis;
        ++frames;

        watchConnection(autoplay);
        eng::Node* board = SceneManager::getInst()->getBoardLayer();
        if (board != boardNode) {
            boardNode = board;
            player.reset();
            // The table must play the game asked for, whichever way the menu went.
            std::shared_ptr<UserGameChoices> choices = SceneManager::getInst()->getUserGameChoices();
            if (board != nullptr && choices && choices->getGameId() != options.gameId) {
                autoplay.finish(Autoplay::Verdict::FAILED,
                                "the table plays game " + std::to_string(static_cast<int>(choices->getGameId())) +
                                        ", not the game " + std::to_string(static_cast<int>(options.gameId)) +
                                        " asked for");
                return Autoplay::Verdict::FAILED;
            }
            if (auto* dices = dynamic_cast<LudoCardLayerWithDices*>(board)) {
                TableAutoplay::Options play;
                play.seed = options.seed;
                player = std::make_unique<TableAutoplay>(dices, play);
            }
        }
        if (!player) {
            if (seconds < kNoBoardSeconds) return Autoplay::Verdict::CONTINUE;
            autoplay.finish(Autoplay::Verdict::FAILED, "the table shows no board to play");
            return Autoplay::Verdict::FAILED;
        }
        if (gameOverAt < 0.f) player->update(dt);
        if (playedSince < 0.f) playedSince = seconds;
        if (gameOverAt < 0.f) {
            auto* dices = dynamic_cast<LudoCardLayerWithDices*>(board);
            const std::string shot = social.update(autoplay, dices, seconds - playedSince);
            if (!shot.empty() && options.screenshotEvery > 0) picture(shot);
        }
        for (NodeCounter* counter : {&chatBubbles, &emojiBubbles, &giftFlights}) {
            if (counter->update(board) && counter->pictureAt < 0.f) counter->pictureAt = seconds + kPictureDelaySeconds;
            // One picture of the first of each kind, once it has grown or flown a little.
            if (options.screenshotEvery > 0 && counter->pictureAt > 0.f && seconds >= counter->pictureAt) {
                counter->pictureAt = std::numeric_limits<float>::max();
                picture(counter->picture);
            }
        }
        if (options.screenshotEvery > 0 && frames % options.screenshotEvery == 0) {
            char name[48];
            std::snprintf(name, sizeof name, "table_%06ld.png", frames);
            picture(name);
        }
        if (gameOverAt < 0.f && gameOverPopupIsUp()) {
            gameOverAt = seconds;
            autoplay.report("the game-over popup is up");
        }
        if (gameOverAt >= 0.f && !resultReported && seconds - gameOverAt >= kGameOverHoldSeconds / 2) {
            resultReported = true;
            reportResult(autoplay);
        }
        if (gameOverAt < 0.f || seconds - gameOverAt < kGameOverHoldSeconds) return Autoplay::Verdict::CONTINUE;
        return end(autoplay, seconds);
    }

    Autoplay::Verdict end(Autoplay& autoplay, float seconds) {
        if (options.screenshotEvery > 0) picture("table_game_over.png");
        const TableAutoplay::Counts& c = player->counts();
        char line[256];
        std::snprintf(line, sizeof line,
                      "the game took %.0f s of the app's clock, %ld frames; taps: %d dice, %d pieces, %d selections, "
                      "%d powers, %d skips, %d answers",
                      static_cast<double>(seconds), frames, c.dice, c.pieces, c.selections, c.powers, c.skips,
                      c.answers);
        autoplay.report(line);
        const eng::Size frameSize = eng::Director::getInstance()->getFrameSize();
        std::snprintf(line, sizeof line, "frame cost at %.0fx%.0f over %zu frames: p50 %.2f ms, p99 %.2f ms",
                      static_cast<double>(frameSize.width), static_cast<double>(frameSize.height), frameMillis.size(),
                      percentile(frameMillis, 0.5), percentile(frameMillis, 0.99));
        autoplay.report(line);
        if (options.screenshotEvery > 0) {
            std::snprintf(line, sizeof line, "%d pictures in %s, %d blank", pictures, options.screenshotDir.c_str(),
                          blankPictures);
            autoplay.report(line);
        }
        const int bubbles = chatBubbles.count + emojiBubbles.count;
        std::snprintf(line, sizeof line, "board services: %d bubbles, %d gifts", bubbles, giftFlights.count);
        autoplay.report(line);
        if (!player->isGameOver()) {
            autoplay.finish(Autoplay::Verdict::FAILED, "the game-over popup came up before the board's game ended");
            return Autoplay::Verdict::FAILED;
        }
        if (bubbles == 0 || (giftFlights.count == 0 && !social.giftsUnavailable)) {
            autoplay.finish(Autoplay::Verdict::FAILED, "the board showed no chat bubble or no gift");
            return Autoplay::Verdict::FAILED;
        }
        if (blankPictures > 0) {
            autoplay.finish(Autoplay::Verdict::FAILED, "a picture of the table came out blank");
            return Autoplay::Verdict::FAILED;
        }
        autoplay.finish(Autoplay::Verdict::FINISHED,
                        options.online ? "a whole online game ended at the game-over popup"
                                       : "a whole game against the computer ended at the game-over popup");
        return Autoplay::Verdict::FINISHED;
    }
};

}  // namespace

void TableAutoplayDriver::install(Autoplay& autoplay, const TableAutoplayOptions& options) {
    auto run = std::make_shared<TableRun>();
    run->options = options;
    autoplay.setSceneDriver(SceneManager::SCENE_TABLE,
                            [run](Autoplay& playing, float seconds) { return run->frame(playing, seconds); });
    const int players = options.players;
    const EGameId gameId = options.gameId;
    autoplay.setTableStart([players, gameId] { startComputerGame(players, gameId); });
    // The menu's computer button plays the classic game; the powers variant starts directly.
    autoplay.setMenuGame(players, gameId != EGameId::LUDO && !options.online);
    autoplay.setMenuMode(options.online ? "online_multiplayer" : "vs_computer");
}

void TableAutoplayDriver::startComputerGame(int players, EGameId gameId) {
    auto choices = LudoUserGameChoices::create(4, 1, static_cast<signed char>(players), 4, -1, JOIN_AS_NORMAL, gameId,
                                               static_cast<EGameMode>(0), -1, kEntry, 1, true);
    choices->setTutorialStep(-1);
    choices->setPrivateRoomKey(-1);
    if (gameId == EGameId::KESTREL) {
        // The powers the pre-game popup of the powers game offers, one of each.
        std::vector<Power> powers;
        for (EPiecePower power : {EPiecePower_REROLL, EPiecePower_SEND_HOME, EPiecePower_FREEZE, EPiecePower_KEEP_DIE})
            powers.emplace_back(static_cast<signed char>(-1), power, 1);
        choices->setPowers(std::move(powers));
    }
    SceneManager* scenes = SceneManager::getInst();
    scenes->setConnectionPrefrences(ClientConnectionPrefrences::create(CONNECTION_MODE_LOCAL, gameId));
    scenes->setUserGameChoices(choices);
    scenes->changeScene(SceneManager::SCENE_TABLE);
    UserCurrencyManager::getInstance()->initializeInGameCurrency(COIN, kEntry);
}
