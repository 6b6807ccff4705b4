#pragma once
// Files to fetch ahead of need, handed to the picture downloader one per opportunity (the app-wide
// signal onAssetDownloadApportunity), only on a fast connection and only while the downloader is not
// busy with more than one download. Engine thread only.
#include <boost/signals2/connection.hpp>
#include <deque>
#include <string>

class AssetDownloadQueue {
public:
    static AssetDownloadQueue* inst();

    void addFile(const std::string& path);
    size_t pendingCount() const { return m_pending.size(); }

    // Forgets the speed and the pending paths; for tests.
    void resetForTests();

private:
    AssetDownloadQueue() = default;
    void init();
    void onOpportunity();

    bool m_speedKnown = false;
    bool m_connectionFast = false;
    std::deque<std::string> m_pending;
    boost::signals2::scoped_connection m_connection;
};
