#pragma once
// The two ad networks as the program reaches them: the first (interstitials and rewarded videos that
// are cached by unit name, then shown) and the second (placements that report their readiness, then
// are shown). These are the desktop stand-ins: nothing is ever ready until a test (or a tool) says
// so, a shown ad plays the outcome scripted for it, and nothing reaches a network. Callbacks run on
// the caller's thread, before the call returns, without the bridge's lock held.
#include <deque>
#include <map>
#include <mutex>
#include <string>
#include <vector>

namespace plat {

// What a shown ad does: plays to its end, is closed early, fails to play, or stays on the screen
// until closeOpenAd() ends it.
enum class AdOutcome {
    FINISHED,
    SKIPPED,
    FAILED,
    STAYS_OPEN,
};

class AdmobListener {
public:
    virtual ~AdmobListener() = default;
    virtual void adViewDidReceiveAd(const std::string& name) = 0;
    virtual void adViewDidFailToReceiveAdWithError(const std::string& name, const std::string& message) = 0;
    virtual void adViewWillPresentScreen(const std::string& name) = 0;
    virtual void adViewDidDismissScreen(const std::string& name) = 0;
    virtual void adViewWillDismissScreen(const std::string& name) = 0;
    virtual void adViewWillLeaveApplication(const std::string& name) = 0;
    // A rewarded unit was watched to its end; the currency and amount are the network's own figures.
    virtual void reward(const std::string& name, const std::string& currency, double amount) = 0;
};

class AdmobBridge {
public:
    static AdmobBridge& getInstance();

    // Not owned; null stops all callbacks.
    void setListener(AdmobListener* listener);
    // Loads a unit: it becomes available and the listener hears adViewDidReceiveAd, or, when the unit
    // has nothing to show, adViewDidFailToReceiveAdWithError.
    void cache(const std::string& name);
    bool isAvailable(const std::string& name) const;
    // Shows an available unit (it is used up) with its scripted outcome: present, then for a finished
    // rewarded unit (one whose name holds "rewarded") the reward, then will-dismiss and did-dismiss; a skipped one dismisses without
    // the reward; a failed one, or a unit that is not available, fails.
    void show(const std::string& name);

    // ---- Script
    // Whether cache() of the unit finds an ad (by default none does).
    void setFills(const std::string& name, bool fills);
    // Makes a unit available (or not) without a load and without a callback.
    void setAvailable(const std::string& name, bool available);
    void scriptNextShow(AdOutcome outcome);
    // Ends the ad that stayed open, as the outcome says (STAYS_OPEN does nothing).
    void closeOpenAd(AdOutcome outcome);
    std::vector<std::string> cacheRequests() const;
    std::vector<std::string> showsAsked() const;
    bool listenerSet() const;
    void resetForTests();

private:
    AdmobBridge() = default;
    void play(AdmobListener* listener, const std::string& name, AdOutcome outcome);

    mutable std::mutex m_mutex;
    AdmobListener* m_listener = nullptr;
    std::map<std::string, bool> m_fills;
    std::map<std::string, bool> m_available;
    std::deque<AdOutcome> m_script;
    std::string m_openAd;
    std::vector<std::string> m_cacheRequests;
    std::vector<std::string> m_shows;
};

// The second network's placement states and finish states, by their numbers.
enum class EPlacementState : int {
    READY = 0,
    NOT_AVAILABLE = 1,
    DISABLED = 2,
    WAITING = 3,
    NO_FILL = 4,
};
enum class EFinishState : int {
    ERROR = 0,
    SKIPPED = 1,
    COMPLETED = 2,
};

class UnityAdsListener {
public:
    virtual ~UnityAdsListener() = default;
    virtual void unityAdsDidClick(const std::string& placement) = 0;
    virtual void unityAdsPlacementStateChanged(const std::string& placement, int oldState, int newState) = 0;
    virtual void unityAdsReady(const std::string& placement) = 0;
    virtual void unityAdsDidError(int error, const std::string& message) = 0;
    virtual void unityAdsDidStart(const std::string& placement) = 0;
    virtual void unityAdsDidFinish(const std::string& placement, int finishState) = 0;
};

class UnityAdsBridge {
public:
    static UnityAdsBridge& getInstance();

    void setListener(UnityAdsListener* listener);
    bool isReady(const std::string& placement) const;
    // Shows a ready placement with its scripted outcome: start, then finish as completed, skipped or
    // (after an error) failed; a placement that is not ready reports an error and finishes failed.
    void show(const std::string& placement);

    // ---- Script
    // A placement changes state (READY makes it ready); the listener hears the change, and
    // unityAdsReady when it became ready.
    void setPlacementState(const std::string& placement, EPlacementState state);
    void scriptNextShow(AdOutcome outcome);
    void closeOpenAd(AdOutcome outcome);
    std::vector<std::string> showsAsked() const;
    bool listenerSet() const;
    void resetForTests();

private:
    UnityAdsBridge() = default;
    void play(UnityAdsListener* listener, const std::string& placement, AdOutcome outcome);

    mutable std::mutex m_mutex;
    UnityAdsListener* m_listener = nullptr;
    std::map<std::string, EPlacementState> m_states;
    std::deque<AdOutcome> m_script;
    std::string m_openAd;
    std::vector<std::string> m_shows;
};

}  // namespace plat
