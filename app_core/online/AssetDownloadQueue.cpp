/*
 * Holds paths in arrival order and passes the front one to DownloadManager when the opportunity
 * signal fires. The first call of inst connects the signal, so opportunities before it go
 * unnoticed.
 */
#include "app_core/online/AssetDownloadQueue.h"

#include "app_core/foundation/PlatformUtilities.h"
#include "app_core/foundation/SignalManager.h"
#include "app_core/online/DownloadManager.h"

AssetDownloadQueue* AssetDownloadQueue::inst() {
    static AssetDownloadQueue* instance = [] {
        auto* queue = new AssetDownloadQueue();
        queue->init();
        return queue;
    }();
    return instance;
}

void AssetDownloadQueue::init() {
    m_connection = SignalManager::onAssetDownloadApportunity.connect([this] { onOpportunity(); });
}

void AssetDownloadQueue::resetForTests() {
    m_speedKnown = false;
    m_connectionFast = false;
    m_pending.clear();
}

void AssetDownloadQueue::addFile(const std::string& path) { m_pending.push_back(path); }

void AssetDownloadQueue::onOpportunity() {
    if (!m_speedKnown) {
        // Asked once per run: a slow connection at the first opportunity fetches nothing ahead.
        m_connectionFast = PlatformUtilities::isConnectionFast();
        m_speedKnown = true;
    }
    if (!m_connectionFast || m_pending.empty()) return;
    // One running download still lets another start; with two, the path stays queued for a later
    // signal.
    if (DownloadManager::getinstance()->inProgressCount() > 1) return;
    const std::string path = m_pending.front();
    // Removed before the download begins, so a failed path is not tried again from here.
    m_pending.pop_front();
    DownloadManager::getinstance()->downloadFileTakeURLFromPath(path);
}
