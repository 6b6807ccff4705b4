#pragma once
// The results of a finished Ludo table: up to four rank tiles with each player's avatar, name,
// badge and rewards (coins, gems, XP, leaderboard points), the local player's tile tinted, a sound,
// sparks for a win, the win counted in the preferences, and the way home.
#include <array>
#include <memory>

#include "app_core/ui_core/SlideInPopup.h"
#include "app_core/ui_core/WzWidgets.h"
#include "engine/2d/ParticleSystem.h"
#include "engine/ui/ImageView.h"

class LudoRoomStats;
class ProfilePicSprite;
class CurrencyIconAndAmountTile;

class LudoGameOverPopup : public SlideInPopup {
public:
    static constexpr const char* kLayout = "csd_resources/LudoGameOverPopup.csb";
    static constexpr int kTiles = 4;
    static constexpr unsigned long kNameMaxBytes = 12;

    static LudoGameOverPopup* show(std::shared_ptr<LudoRoomStats> stats);
    static LudoGameOverPopup* create(std::shared_ptr<LudoRoomStats> stats);
    bool init(std::shared_ptr<LudoRoomStats> stats);

    void click(eng::Ref* sender, eng::ui::TouchEventType type) override;
    void closeOnBackButton() override {}
    std::string getCSBFilePath() override { return kLayout; }
    void extractElementsFromCSB() override;
    void refreshUIAndTranslations() override;
    void onSlideInComplete() override;

    // The local user's rank in the statistics, -1 when the user is not in them.
    int getMyRank() const;
    void addProfilePicToTile(eng::Node* tile);
    void addAllRewardTiles(eng::Node* tile);
    void showCorrectRankBadge(eng::Node* tile, int rank);
    static void updateProfilePic(ProfilePicSprite* avatar, long userId, const std::string& facebookId,
                                 const std::string& cdnPictureId, long pictureNumber, const std::string& name);

    eng::ui::Text* getTitleLabel() const { return m_titleLabel; }
    eng::ui::Button* getHomeButton() const { return m_homeButton; }
    eng::ui::Button* getStayButton() const { return m_stayButton; }
    eng::ParticleSystem* getWinParticle() const { return m_winParticle; }
    // The tile of rank 1 to 4.
    eng::Node* getRankTile(int rank) const;

private:
    bool isMine(int64_t sid, long userId) const;
    struct RewardTiles {
        CurrencyIconAndAmountTile* coins = nullptr;
        CurrencyIconAndAmountTile* gems = nullptr;
        CurrencyIconAndAmountTile* xp = nullptr;
        CurrencyIconAndAmountTile* points = nullptr;
    };
    RewardTiles rewardsOf(eng::Node* tile) const;
    // A tile not yet filled shows the badge of its place.
    static void showBadgeOnly(eng::Node* tile, int rank);

    std::shared_ptr<LudoRoomStats> m_stats;
    eng::ui::Text* m_titleLabel = nullptr;
    eng::ui::Button* m_stayButton = nullptr;
    eng::ui::Button* m_homeButton = nullptr;
    eng::Node* m_bottomContainer = nullptr;
    eng::Node* m_flare1 = nullptr;
    eng::Node* m_flare2 = nullptr;
    eng::ParticleSystem* m_winParticle = nullptr;
    WzContainer* m_tileContainer = nullptr;
    std::array<eng::Node*, kTiles> m_rankTiles{};
};
