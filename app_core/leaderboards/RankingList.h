#pragma once
// The scrolling list of one leaderboard and its rows. A row shows the rank as a badge (each of the
// first three places has its own) or as a number on the shared fourth badge, the player's picture
// and name, and the points, wins and matches of the period; a row of user id -1 is a dimmed
// separator or filler. The local user's row floats: it stays inside the visible window while the
// list scrolls. Engine thread only.
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "app_core/online/RestResponseModels.h"
#include "app_core/ui_core/BaseScrollViewWithSpinner.h"
#include "app_core/ui_core/ProfilePicSprite.h"
#include "engine/ui/Button.h"
#include "engine/ui/ImageView.h"
#include "engine/ui/Text.h"

namespace rankings {
using Users = std::map<long, std::shared_ptr<User>>;
using Stats = std::map<long, std::shared_ptr<UserPeriodicStats>>;
}  // namespace rankings

// The rows of a leaderboard, two parallel lists.
struct RankingRows {
    std::vector<long> ranks;
    std::vector<long> userIds;  // -1: a separator or filler row
};

// The rows of a board in board order: a rank without a user id gets -1; a separator row (that rank
// minus 1, id -1) goes before a rank 4 or more above the previous one; two filler rows (100, -1)
// close a board that has any row (always, when `fillersEvenWhenEmpty`).
RankingRows buildRankingRows(const std::vector<int64_t>& ranks, const std::vector<int64_t>& userIds,
                             bool fillersEvenWhenEmpty);

class RankingTile : public eng::ui::Widget {
public:
    static constexpr float kDefaultPictureScale = 0.38f;
    static constexpr const char* kWaveAnimation = "csd_resources/ProfileWaveAnimation.csb";
    static constexpr const char* kWaveNodeName = "wave_anim";
    static constexpr const char* kTapSound = "sounds/tap.mp3";

    static RankingTile* create(eng::ui::ImageView* rowTemplate);
    using eng::ui::Widget::init;
    virtual bool init(eng::ui::ImageView* rowTemplate);
    ~RankingTile() override;

    void setUserid(long userId) { m_userid = userId; }
    long getUserid() const { return m_userid; }
    void setRank(long rank) { m_rank = rank; }
    long getRank() const { return m_rank; }
    void setDurationtype(EScoreDurationType period) { m_durationtype = period; }
    EScoreDurationType getDurationtype() const { return m_durationtype; }
    void setUserDetails(std::shared_ptr<User> user) { m_userDetails = std::move(user); }
    void setUserPeriodicStats(std::shared_ptr<UserPeriodicStats> stats) { m_periodicStats = std::move(stats); }

    void refreshUI();
    // Sets the row's user, rank, and the user's record and statistics from the maps (none when
    // absent), then refreshes it.
    void show(long userId, long rank, const rankings::Users& users, const rankings::Stats& stats);
    void setRankLabelVisible(bool visible);
    void setProfilePicScale(float scale);
    void click(eng::Ref* sender, eng::ui::TouchEventType type);

    // The name a row shows: the local user's own stored name for his record, else the record's name;
    // "Guest" and a number for a record without a name (or no record). The number comes from the
    // user id, so a guest keeps his name from one refresh to the next.
    static std::string getUserName(const std::shared_ptr<User>& user, long userId = -1);
    static void setUserNameOnLabel(eng::ui::Text* label, const std::shared_ptr<User>& user, long userId = -1);
    static void updateProfilePic(ProfilePicSprite* avatar, const std::shared_ptr<User>& user, long userId, int rank);

    eng::ui::ImageView* getRowTemplate() const { return m_rowTemplate; }
    eng::Node* getSelfOverlay() const { return m_selfOverlay; }
    eng::Node* getBadge(int n) const { return n >= 0 && n < 4 ? m_badges[n] : nullptr; }
    eng::Node* getPointsIcon() const { return m_pointsIcon; }
    eng::ui::Text* getRankLabel() const { return m_rankLabel; }
    eng::ui::Text* getNameLabel() const { return m_nameLabel; }
    eng::ui::Text* getPointsLabel() const { return m_pointsLabel; }
    eng::ui::Text* getWinsLabel() const { return m_winsLabel; }
    eng::ui::Text* getMatchesLabel() const { return m_matchesLabel; }
    eng::ui::Button* getRowButton() const { return m_rowButton; }
    ProfilePicSprite* getProfilePic() const { return m_profilePic; }
    float getProfilePicScale() const { return m_profilePicScale; }

private:
    long m_userid = -1;
    long m_rank = 0;
    EScoreDurationType m_durationtype = DAILY;
    std::shared_ptr<User> m_userDetails;
    std::shared_ptr<UserPeriodicStats> m_periodicStats;
    eng::ui::ImageView* m_rowTemplate = nullptr;
    eng::Node* m_selfOverlay = nullptr;
    eng::Node* m_badges[4] = {nullptr, nullptr, nullptr, nullptr};
    eng::Node* m_pointsIcon = nullptr;
    eng::Vec2 m_picturePosition;
    eng::ui::Text* m_rankLabel = nullptr;
    eng::ui::Text* m_nameLabel = nullptr;
    eng::ui::Text* m_pointsLabel = nullptr;
    eng::ui::Text* m_winsLabel = nullptr;
    eng::ui::Text* m_matchesLabel = nullptr;
    eng::ui::Button* m_rowButton = nullptr;
    ProfilePicSprite* m_profilePic = nullptr;
    float m_profilePicScale = kDefaultPictureScale;
};

class RankingScrollView : public BaseScrollViewWithSpinner {
public:
    static RankingScrollView* create(eng::ui::ScrollView* layoutList);
    ~RankingScrollView() override;
    void onExit() override;
    using BaseScrollViewWithSpinner::init;
    bool init(eng::ui::ScrollView* layoutList) override;
    int getNumberOfColumns() override { return 1; }
    float getHorizontalMargin() override { return 10.f; }
    float getVerticalMargin() override { return -2.f; }
    eng::ui::Widget* createNewTile(int index) override;
    int numberOfTiles() override { return static_cast<int>(m_rowRanks.size()); }
    void checkDataAndRefreshUI(bool force) override;
    // Rebuilds every row; only the local user's row of this build floats.
    void repopulateTiles() override;
    bool isTile(eng::Node* node) override { return dynamic_cast<RankingTile*>(node) != nullptr; }

    // Takes the rows; repopulateTiles() builds them.
    void setData(std::vector<long> ranks, std::vector<long> userIds, rankings::Users users, rankings::Stats stats);

    const std::vector<long>& getRowRanks() const { return m_rowRanks; }
    const std::vector<long>& getRowUserIds() const { return m_rowUserIds; }
    RankingTile* getRow(int index) const;

private:
    std::vector<long> m_rowRanks;
    std::vector<long> m_rowUserIds;
    rankings::Users m_rowUsers;
    rankings::Stats m_rowUserStats;
};
