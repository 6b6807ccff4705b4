#pragma once
// Fetches files that screens show but the app does not ship (profile pictures above all) into the
// writable folder, under the relative path they were asked for. The path's first folder picks the
// source: "facebook/" a Facebook picture (found through the Graph API), "tolba_profilepic_cdn/" a
// picture a user uploaded (its address asked of the REST backend), "cdn/" and "downloadable/" the
// app's CDN. Downloads go through the HTTP queue's download queue, one at a time. Engine thread only.
//
// What it accepts: picture ids of other players only in a strict character set, paths only below the
// download folders (no "." or ".." segments), and download addresses from replies only when they
// are https. A path refused with a "not found"-like status is not asked for again in this run; one
// that failed for a passing reason (no connection, a server error) is tried again after a delay.
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "app_core/online/WzNetHttpRequest.h"
#include "engine/base/Ref.h"

enum EDownloadRequestType {
    // Facebook picture information: JSON that holds the picture's address.
    FACEBOOK_PICTURE_INFO = 0,
    // CDN information of an uploaded picture: JSON that holds the file's address.
    CDN_PICTURE_INFO = 1,
    // The file itself.
    FILE_ITSELF = 2,
};

class WzHttpDownloadRequest : public WzNetHttpRequest {
public:
    WzHttpDownloadRequest(EHttpRequestType kind, std::string localPath, const URLParams& params,
                          const HTTPHeader& header);

    EDownloadRequestType downloadType = FILE_ITSELF;
    const std::string localPath;
};

class DownloadManager : public eng::Ref {
public:
    // Called once the file of a requested path exists locally, with its full path.
    using FileReadyCallback = std::function<void(const std::string& fullPath)>;

    static DownloadManager* getinstance();

    // ---- the picture-source API
    // Asks for the file under a relative path. onReady runs at once when the file is already there,
    // else on the engine thread once its download is stored; never once the owner token has expired.
    // False, with nothing asked for, when the path is refused.
    bool requestFile(const std::string& relativePath, std::weak_ptr<const void> owner, FileReadyCallback onReady);
    // The relative path of a picture by its CDN id, or of a Facebook user's picture; empty for an id
    // outside the accepted character set.
    static std::string pathForCdnPicture(const std::string& picCdnId);
    static std::string pathForFacebookPicture(const std::string& facebookId);
    // Letters, digits, "_" and "-", 1 to 64 of them.
    static bool isValidPictureId(const std::string& id);
    // A relative path below one of the download folders, in the shapes the sources use.
    static bool isAcceptedPath(const std::string& path);

    // ---- the downloads
    void downloadFileTakeURLFromPath(const std::string& path);
    void addDownloadPath(const std::string& path, const std::string& url, EDownloadRequestType type);
    bool isAlreadyProcessing(const std::string& path, EDownloadRequestType type) const;
    void downloadFile(const std::string& path, const std::string& url, EDownloadRequestType type);
    void onHttpRequestCompleted(eng::HttpClient* client, eng::HttpResponse* response);
    void removeFromUnderProcessingSet(const std::string& path, EDownloadRequestType type);
    void addToUnderProcessingSet(WzHttpDownloadRequest* request);
    // Clears the Facebook pictures after more than two days and the CDN pictures after more than three.
    void checkAndDoCleaup();

    size_t inProgressCount() const { return m_inProgress.size(); }
    // True while a download of the path may not be asked for again.
    bool isFailed(const std::string& path) const;
    // Whether an address from a reply may be fetched: https, or http to loopback when allowed.
    bool isFollowableUrl(const std::string& url) const;

    // ---- settings
    // The Graph API's and the CDN's base addresses, each ending in "/".
    void setEndpoints(const std::string& graphBaseUrl, const std::string& cdnBaseUrl);
    // Lets replies name http addresses on this machine (test servers).
    void setAllowHttpToLoopback(bool allow) { m_allowHttpToLoopback = allow; }
    // Forgets failures, downloads in progress and listeners, and restores the settings; for tests.
    void resetForTests();

    static constexpr int64_t kTransientRetryDelayMs = 60000;
    static constexpr const char* kUserAgent =
            "Mozilla/5.0 (Macintosh; Intel Mac OS X 10.12; rv:59.0) Gecko/20100101 Firefox/59.0";

private:
    struct Listener {
        std::string path;
        std::weak_ptr<const void> owner;
        FileReadyCallback onReady;
    };

    DownloadManager();
    void markFailed(const std::string& path, long status);
    void storeFile(const std::string& path, const std::vector<char>& body);
    void followReplyUrl(const std::string& path, const std::string& url);
    std::string writablePathFor(const std::string& path) const;

    std::map<std::string, int64_t> m_failedUntilMs;
    std::vector<eng::RefPtr<WzHttpDownloadRequest>> m_inProgress;
    std::vector<Listener> m_listeners;
    std::string m_graphBaseUrl;
    std::string m_cdnBaseUrl;
    bool m_allowHttpToLoopback = false;
};
