#include "platform/AdBridges.h"

namespace plat {

namespace {

AdOutcome takeNext(std::deque<AdOutcome>& script) {
    if (script.empty()) return AdOutcome::FINISHED;
    const AdOutcome next = script.front();
    script.pop_front();
    return next;
}

}  // namespace

// ---------------------------------------------------------------- AdmobBridge

AdmobBridge& AdmobBridge::getInstance() {
    static AdmobBridge* instance = new AdmobBridge();
    return *instance;
}

void AdmobBridge::setListener(AdmobListener* listener) {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_listener = listener;
}

bool AdmobBridge::listenerSet() const {
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_listener != nullptr;
}

void AdmobBridge::cache(const std::string& name) {
    AdmobListener* listener;
    bool fills;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_cacheRequests.push_back(name);
        auto it = m_fills.find(name);
        fills = it != m_fills.end() && it->second;
        if (fills) m_available[name] = true;
        listener = m_listener;
    }
    if (listener == nullptr) return;
    if (fills) {
        listener->adViewDidReceiveAd(name);
    } else {
        listener->adViewDidFailToReceiveAdWithError(name, "No ad to show on this device");
    }
}

bool AdmobBridge::isAvailable(const std::string& name) const {
    std::lock_guard<std::mutex> lock(m_mutex);
    auto it = m_available.find(name);
    return it != m_available.end() && it->second;
}

void AdmobBridge::show(const std::string& name) {
    AdmobListener* listener;
    AdOutcome outcome;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_shows.push_back(name);
        listener = m_listener;
        auto it = m_available.find(name);
        if (it == m_available.end() || !it->second) {
            outcome = AdOutcome::FAILED;
        } else {
            it->second = false;  // an ad is used up by showing it
            outcome = takeNext(m_script);
        }
        if (outcome == AdOutcome::STAYS_OPEN) m_openAd = name;
    }
    if (listener == nullptr) return;
    if (outcome != AdOutcome::FAILED) listener->adViewWillPresentScreen(name);
    play(listener, name, outcome);
}

void AdmobBridge::play(AdmobListener* listener, const std::string& name, AdOutcome outcome) {
    switch (outcome) {
        case AdOutcome::FINISHED:
            if (name.find("rewarded") != std::string::npos) listener->reward(name, "coins", 10.0);
            [[fallthrough]];
        case AdOutcome::SKIPPED:
            listener->adViewWillDismissScreen(name);
            listener->adViewDidDismissScreen(name);
            break;
        case AdOutcome::FAILED:
            listener->adViewDidFailToReceiveAdWithError(name, "The ad could not be shown");
            break;
        case AdOutcome::STAYS_OPEN:
            break;
    }
}

void AdmobBridge::closeOpenAd(AdOutcome outcome) {
    AdmobListener* listener;
    std::string name;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        if (m_openAd.empty() || outcome == AdOutcome::STAYS_OPEN) return;
        name = m_openAd;
        m_openAd.clear();
        listener = m_listener;
    }
    if (listener != nullptr) play(listener, name, outcome);
}

void AdmobBridge::setFills(const std::string& name, bool fills) {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_fills[name] = fills;
}

void AdmobBridge::setAvailable(const std::string& name, bool available) {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_available[name] = available;
}

void AdmobBridge::scriptNextShow(AdOutcome outcome) {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_script.push_back(outcome);
}

std::vector<std::string> AdmobBridge::cacheRequests() const {
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_cacheRequests;
}

std::vector<std::string> AdmobBridge::showsAsked() const {
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_shows;
}

void AdmobBridge::resetForTests() {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_listener = nullptr;
    m_fills.clear();
    m_available.clear();
    m_script.clear();
    m_openAd.clear();
    m_cacheRequests.clear();
    m_shows.clear();
}

// ---------------------------------------------------------------- UnityAdsBridge

UnityAdsBridge& UnityAdsBridge::getInstance() {
    static UnityAdsBridge* instance = new UnityAdsBridge();
    return *instance;
}

void UnityAdsBridge::setListener(UnityAdsListener* listener) {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_listener = listener;
}

bool UnityAdsBridge::listenerSet() const {
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_listener != nullptr;
}

bool UnityAdsBridge::isReady(const std::string& placement) const {
    std::lock_guard<std::mutex> lock(m_mutex);
    auto it = m_states.find(placement);
    return it != m_states.end() && it->second == EPlacementState::READY;
}

void UnityAdsBridge::show(const std::string& placement) {
    UnityAdsListener* listener;
    AdOutcome outcome;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_shows.push_back(placement);
        listener = m_listener;
        auto it = m_states.find(placement);
        outcome = it != m_states.end() && it->second == EPlacementState::READY ? takeNext(m_script) : AdOutcome::FAILED;
        if (outcome == AdOutcome::STAYS_OPEN) m_openAd = placement;
    }
    if (listener == nullptr) return;
    if (outcome != AdOutcome::FAILED) listener->unityAdsDidStart(placement);
    play(listener, placement, outcome);
}

void UnityAdsBridge::play(UnityAdsListener* listener, const std::string& placement, AdOutcome outcome) {
    switch (outcome) {
        case AdOutcome::FINISHED:
            listener->unityAdsDidFinish(placement, static_cast<int>(EFinishState::COMPLETED));
            break;
        case AdOutcome::SKIPPED:
            listener->unityAdsDidFinish(placement, static_cast<int>(EFinishState::SKIPPED));
            break;
        case AdOutcome::FAILED:
            listener->unityAdsDidError(1, "The placement could not be shown");
            listener->unityAdsDidFinish(placement, static_cast<int>(EFinishState::ERROR));
            break;
        case AdOutcome::STAYS_OPEN:
            break;
    }
}

void UnityAdsBridge::closeOpenAd(AdOutcome outcome) {
    UnityAdsListener* listener;
    std::string placement;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        if (m_openAd.empty() || outcome == AdOutcome::STAYS_OPEN) return;
        placement = m_openAd;
        m_openAd.clear();
        listener = m_listener;
    }
    if (listener != nullptr) play(listener, placement, outcome);
}

void UnityAdsBridge::setPlacementState(const std::string& placement, EPlacementState state) {
    UnityAdsListener* listener;
    EPlacementState old;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        auto it = m_states.find(placement);
        old = it == m_states.end() ? EPlacementState::NOT_AVAILABLE : it->second;
        m_states[placement] = state;
        listener = m_listener;
    }
    if (listener == nullptr) return;
    listener->unityAdsPlacementStateChanged(placement, static_cast<int>(old), static_cast<int>(state));
    if (state == EPlacementState::READY) listener->unityAdsReady(placement);
}

void UnityAdsBridge::scriptNextShow(AdOutcome outcome) {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_script.push_back(outcome);
}

std::vector<std::string> UnityAdsBridge::showsAsked() const {
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_shows;
}

void UnityAdsBridge::resetForTests() {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_listener = nullptr;
    m_states.clear();
    m_script.clear();
    m_openAd.clear();
    m_shows.clear();
}

}  // namespace plat
