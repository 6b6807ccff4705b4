#pragma once
// Runs the actions of every node once per frame. A node with running actions is retained until
// they end or are removed.
#include <cstddef>
#include <unordered_map>
#include <vector>

namespace eng {

class Action;
class Node;

class ActionManager {
public:
    ActionManager() = default;
    ~ActionManager();
    ActionManager(const ActionManager&) = delete;
    ActionManager& operator=(const ActionManager&) = delete;

    void addAction(Action* action, Node* target, bool paused);
    void removeAction(Action* action);
    void removeActionByTag(int tag, const Node* target);
    void removeAllActionsByTag(int tag, const Node* target);
    void removeAllActionsFromTarget(const Node* target);
    void removeAllActions();
    Action* getActionByTag(int tag, const Node* target) const;
    size_t getNumberOfRunningActionsInTarget(const Node* target) const;
    // The target's running actions, in the order they were run.
    std::vector<Action*> getActionsOfTarget(const Node* target) const;
    size_t getNumberOfRunningActionsInTargetByTag(const Node* target, int tag) const;
    void pauseTarget(const Node* target);
    void resumeTarget(const Node* target);

    void update(float dt);

private:
    struct Entry {
        Node* target = nullptr;
        std::vector<Action*> actions;  // retained; null marks a removed slot while updating
        bool paused = false;
    };
    Entry* find(const Node* target) const;
    void dropAction(Entry& e, size_t index);
    void purge();

    std::unordered_map<const Node*, Entry*> m_targets;
    std::vector<Entry*> m_order;  // targets in the order their first action came
    bool m_updating = false;
};

}  // namespace eng
