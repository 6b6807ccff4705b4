#pragma once
// The border around a profile picture: a child of the picture node that shows the best border the
// user owns (or one fixed border), centred on the picture, and updates itself when that user's owned
// list arrives. Engine thread only.
#include <boost/signals2/connection.hpp>
#include <memory>
#include <string>
#include <vector>

#include "app_core/economy/Collectables.h"
#include "engine/2d/Node.h"

namespace eng {
class Sprite;
}

// Weekly rank 1 (5), daily rank 1 (4), weekly rank 2 (3), daily rank 2 (2), weekly rank 3 (1);
// every other border 0.
int getCollectableShowPriority(const std::shared_ptr<UserCollectable>& record);
// The id of the highest-priority record; empty for an empty list.
std::string getBorderIDToShowFromVector(const std::vector<std::shared_ptr<UserCollectable>>& records);

class ProfilePicBorderNode : public eng::Node {
public:
    static constexpr const char* kNodeName = "profile_border";
    static constexpr int kLocalZOrder = 3;

    // Puts the user's border on a picture, reusing its "profile_border" child when there is one.
    static ProfilePicBorderNode* checkAndAddBorderOn(eng::Node* parent, long userId);
    static ProfilePicBorderNode* create(long userId);
    static ProfilePicBorderNode* create(const std::string& collectableId);

    bool initWithUserId(long userId);
    bool initWithCollectableId(const std::string& collectableId);

    void setUserId(long userId);
    void setCollectableId(const std::string& collectableId);
    void updateFromCollectable(bool refresh);
    void updateFilePath(const std::string& path);

    long getUserId() const { return m_userId; }
    const std::string& getCollectableId() const { return m_collectableId; }
    eng::Sprite* getBorderSprite() const { return m_borderSprite; }
    const std::string& getBorderFilePath() const { return m_borderFilePath; }

    ~ProfilePicBorderNode() override;

private:
    void connectSignal();

    long m_userId = 0;
    std::string m_collectableId;
    eng::Sprite* m_borderSprite = nullptr;
    std::string m_borderFilePath;
    boost::signals2::scoped_connection m_userCollectablesConnection;
};
