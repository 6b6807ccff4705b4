/*
 * Fetches files named by a relative path and stores them under the same path in the writable
 * folder. The path's prefix picks the route: Facebook and uploaded pictures first need an info
 * request whose JSON reply names the real address, while cdn/ and downloadable/ files are fetched
 * directly. Each finished request comes back through onHttpRequestCompleted, which starts the
 * second request or stores the file and tells the waiting listeners. The in-progress list, the
 * failed paths and the listeners are shared by all these steps without a lock.
 */
#include "app_core/online/DownloadManager.h"

#include <algorithm>
#include <cctype>
#include <climits>
#include <cstdio>
#include <exception>

#include "app_core/foundation/AppConfig.h"
#include "app_core/foundation/GameUserPreferences.h"
#include "app_core/foundation/Log.h"
#include "app_core/foundation/Utils.h"
#include "app_core/online/GameHttpHelper.h"
#include "engine/network/WebSocket.h"
#include "engine/platform/FileUtils.h"
#include "rapidjson/document.h"

namespace {

// These names serve both as routing prefixes and as folders on disk, so a change also moves where
// stored files are looked for and cleaned up. The closing slash matters: "cdnx/a" does not match
// "cdn/".
const char* const kFacebookFolder = "facebook/";
const char* const kUploadedFolder = "tolba_profilepic_cdn/";
const char* const kCdnFolder = "cdn/";
const char* const kDownloadableFolder = "downloadable/";
const char* const kDefaultGraphBaseUrl = "https://graph.facebook.com/";
// The app's CDN; a setting of the app.
const char* const kDefaultCdnBaseUrl = "https://cdn.ludo.example/";

// 172800 seconds are 48 hours and 259201 are three days plus one second. The two are compared
// differently: the Facebook folder is cleared from an age of 172801, the CDN folders from 259201
// itself.
constexpr int64_t kFacebookCleanupSecs = 172800;
constexpr int64_t kCdnCleanupSecs = 259201;

// With start position 0, rfind can match only at the beginning, so the rest of the text is not
// searched.
bool startsWith(const std::string& text, const char* prefix) { return text.rfind(prefix, 0) == 0; }

// Takes an unsigned char because isalnum is undefined for negative values, which a plain char can
// hold for non-ASCII bytes.
bool isIdChar(unsigned char c) { return std::isalnum(c) || c == '_' || c == '-'; }

// A folder or file name of a CDN path: letters, digits, ".", "_" and "-", and not "." or "..".
bool isPlainSegment(const std::string& segment) {
    // The segment becomes part of a file path, so ".." must not climb out of the folder. Refusing
    // empty segments also rules out "cdn//a" and a trailing slash.
    if (segment.empty() || segment == "." || segment == ".." || segment.size() > 128) return false;
    return std::all_of(segment.begin(), segment.end(),
                       [](unsigned char c) { return std::isalnum(c) || c == '.' || c == '_' || c == '-'; });
}

// Checks each part between slashes: "cdn/a/b.png" is tested as "cdn", "a" and "b.png". For the
// last part slash is npos, and the oversized count makes substr take everything that remains.
bool allSegmentsPlain(const std::string& path) {
    size_t start = 0;
    for (;;) {
        const size_t slash = path.find('/', start);
        if (!isPlainSegment(path.substr(start, slash - start))) return false;
        if (slash == std::string::npos) return true;
        start = slash + 1;
    }
}

// The part after a Facebook user's id: "/picture", with an optional query of the avatar's kind.
bool isFacebookPictureTail(const std::string& tail) {
    if (tail == "/picture") return true;
    if (!startsWith(tail, "/picture?")) return false;
    // 9 is the length of "/picture?". From "/picture?type=normal&redirect=false" this leaves
    // "type=normal&redirect=false", which passes; a slash, dot or percent sign in the query is
    // refused, as the query also ends up in the local file name.
    const std::string query = tail.substr(9);
    return !query.empty() && query.size() <= 128 && std::all_of(query.begin(), query.end(), [](unsigned char c) {
        return std::isalnum(c) || c == '=' || c == '&' || c == '_' || c == '-';
    });
}

// A failure that may pass (no connection, time-out, too many requests, a server error).
bool isTransient(long status) { return status < 100 || status == 408 || status == 429 || status >= 500; }

}  // namespace

WzHttpDownloadRequest::WzHttpDownloadRequest(EHttpRequestType kind, std::string path, const URLParams& params,
                                             const HTTPHeader& header)
    : WzNetHttpRequest(kind, false, params, header), localPath(std::move(path)) {}

DownloadManager::DownloadManager() : m_graphBaseUrl(kDefaultGraphBaseUrl), m_cdnBaseUrl(kDefaultCdnBaseUrl) {}

DownloadManager* DownloadManager::getinstance() {
    // Never deleted, so the this pointer captured by each request's completion callback stays
    // valid until the process ends.
    static DownloadManager* instance = new DownloadManager();
    return instance;
}

void DownloadManager::resetForTests() {
    m_failedUntilMs.clear();
    m_inProgress.clear();
    m_listeners.clear();
    m_graphBaseUrl = kDefaultGraphBaseUrl;
    m_cdnBaseUrl = kDefaultCdnBaseUrl;
    m_allowHttpToLoopback = false;
}

// The bases are joined to paths without a separator, so each must end with a slash.
void DownloadManager::setEndpoints(const std::string& graphBaseUrl, const std::string& cdnBaseUrl) {
    m_graphBaseUrl = graphBaseUrl;
    m_cdnBaseUrl = cdnBaseUrl;
}

// ---- what is accepted ---------------------------------------------------------------------------

bool DownloadManager::isValidPictureId(const std::string& id) {
    return !id.empty() && id.size() <= 64 && std::all_of(id.begin(), id.end(), isIdChar);
}

// An id that is refused gives an empty path, which isAcceptedPath refuses in turn because it
// matches no folder.
std::string DownloadManager::pathForCdnPicture(const std::string& picCdnId) {
    return isValidPictureId(picCdnId) ? kUploadedFolder + picCdnId : std::string();
}

// The query is part of the path and therefore of the stored file's name. redirect=false makes the
// Graph API answer with JSON instead of redirecting to the image, and the completion handler
// depends on that.
std::string DownloadManager::pathForFacebookPicture(const std::string& facebookId) {
    return isValidPictureId(facebookId) ? kFacebookFolder + facebookId + "/picture?type=normal&redirect=false"
                                        : std::string();
}

bool DownloadManager::isAcceptedPath(const std::string& path) {
    if (path.size() > 512) return false;
    if (startsWith(path, kFacebookFolder)) {
        const std::string rest = path.substr(std::char_traits<char>::length(kFacebookFolder));
        const size_t slash = rest.find('/');
        return slash != std::string::npos && isValidPictureId(rest.substr(0, slash)) &&
               isFacebookPictureTail(rest.substr(slash));
    }
    if (startsWith(path, kUploadedFolder)) {
        // An id cannot contain a slash, so an uploaded picture is always a single name directly in
        // its folder.
        return isValidPictureId(path.substr(std::char_traits<char>::length(kUploadedFolder)));
    }
    if (startsWith(path, kCdnFolder) || startsWith(path, kDownloadableFolder)) return allSegmentsPlain(path);
    return false;
}

bool DownloadManager::isFollowableUrl(const std::string& url) const {
    if (startsWith(url, "https://")) return url.size() > 8;
    if (!m_allowHttpToLoopback || !startsWith(url, "http://")) return false;
    const std::string rest = url.substr(7);
    const std::string authority = rest.substr(0, rest.find_first_of("/?#"));
    std::string host = authority;
    if (!host.empty() && host[0] == '[') {
        host = host.substr(1, host.find(']') - 1);
    } else {
        host = host.substr(0, host.find(':'));
    }
    return eng::WebSocket::isLoopbackHost(host);
}

// An entry whose time has passed counts as not failed, although it stays in the map until
// downloadFile erases it.
bool DownloadManager::isFailed(const std::string& path) const {
    auto it = m_failedUntilMs.find(path);
    return it != m_failedUntilMs.end() && Utils::getTimeInMillis() < it->second;
}

std::string DownloadManager::writablePathFor(const std::string& path) const {
    return eng::FileUtils::getInstance()->getWritablePath() + path;
}

// ---- the picture-source API ---------------------------------------------------------------------

bool DownloadManager::requestFile(const std::string& relativePath, std::weak_ptr<const void> owner,
                                  FileReadyCallback onReady) {
    if (!isAcceptedPath(relativePath)) {
        Log::device("DownloadManager: refused a download path outside the download folders");
        return false;
    }
    const std::string fullPath = writablePathFor(relativePath);
    if (eng::FileUtils::getInstance()->isFileExist(fullPath)) {
        // For a file already on disk the callback runs before this method returns. An empty owner
        // counts as expired, so it gets no callback.
        if (onReady && !owner.expired()) onReady(fullPath);
        return true;
    }
    // A failed download leaves its listeners in the list, so entries whose owners have gone are
    // dropped here to keep it from growing.
    m_listeners.erase(
            std::remove_if(m_listeners.begin(), m_listeners.end(), [](const Listener& l) { return l.owner.expired(); }),
            m_listeners.end());
    // Registered before the download starts. The entry stays until the file is stored or its owner
    // is gone, so a later successful attempt still reaches it.
    if (onReady) m_listeners.push_back({relativePath, std::move(owner), std::move(onReady)});
    downloadFileTakeURLFromPath(relativePath);
    // True means the path was accepted, not that a request went out: downloadFile sends nothing
    // while an earlier failure of the path still holds.
    return true;
}

// ---- the downloads ------------------------------------------------------------------------------

void DownloadManager::downloadFileTakeURLFromPath(const std::string& path) {
    if (startsWith(path, kUploadedFolder) && path.size() == std::char_traits<char>::length(kUploadedFolder)) {
        return;  // no id: nothing to ask for
    }
    if (!isAcceptedPath(path)) {
        Log::device("DownloadManager: refused a download path outside the download folders");
        return;
    }
    if (startsWith(path, kFacebookFolder)) {
        // The id is checked above; encoding it keeps the address exactly what the path says.
        const std::string rest = path.substr(std::char_traits<char>::length(kFacebookFolder));
        const size_t slash = rest.find('/');
        addDownloadPath(path, m_graphBaseUrl + Utils::url_encode(rest.substr(0, slash)) + rest.substr(slash),
                        FACEBOOK_PICTURE_INFO);
        return;
    }
    if (startsWith(path, kUploadedFolder)) {
        const std::string id = path.substr(std::char_traits<char>::length(kUploadedFolder));
        AppConfig* config = AppConfig::Ins();
        const std::string base = config ? config->rest_server_base_url : std::string();
        addDownloadPath(
                path,
                URLUtils::constructURL(base, "/cdn/getCDNInfoForProfilePic/") + "?picCDNID=" + Utils::url_encode(id),
                CDN_PICTURE_INFO);
        return;
    }
    // These paths are appended to the base whole, folder included, and the reply is the file's
    // content, so no info request is needed.
    addDownloadPath(path, m_cdnBaseUrl + path, FILE_ITSELF);
}

void DownloadManager::addDownloadPath(const std::string& path, const std::string& url, EDownloadRequestType type) {
    if (isAlreadyProcessing(path, type)) return;
    downloadFile(path, url, type);
}

// The type belongs to the key because one picture path goes through two requests in turn, first
// for the info and then for the file.
bool DownloadManager::isAlreadyProcessing(const std::string& path, EDownloadRequestType type) const {
    return std::any_of(m_inProgress.begin(), m_inProgress.end(), [&](const eng::RefPtr<WzHttpDownloadRequest>& r) {
        return r->downloadType == type && r->localPath == path;
    });
}

void DownloadManager::downloadFile(const std::string& path, const std::string& url, EDownloadRequestType type) {
    // Both the first request and the one that follows a reply pass through here, so a path marked
    // as failed is held back at either step.
    auto failed = m_failedUntilMs.find(path);
    if (failed != m_failedUntilMs.end()) {
        if (Utils::getTimeInMillis() < failed->second) return;
        m_failedUntilMs.erase(failed);  // a passing failure whose delay is over
    }
    auto* request = new WzHttpDownloadRequest(FILE_DOWNLOAD, path, URLParams(), HTTPHeader());
    request->downloadType = type;
    // The completion handler reads the tag back as the key under which a failure is recorded.
    request->setTag(path);
    request->setUrl(url);
    request->setRequestType(eng::HttpRequest::Type::GET);
    request->header.addHeaderField("User-Agent", kUserAgent);
    request->onDownloadComplete = [this](eng::HttpClient* client, eng::HttpResponse* response) {
        onHttpRequestCompleted(client, response);
    };
    request->priority = 0;
    GameHttpHelper::inst()->submitRequest(request, false);
    addToUnderProcessingSet(request);
    // Gives up the reference that came with new. The in-progress list holds its own by now, so
    // this has to stay after the insertion.
    request->release();
}

void DownloadManager::addToUnderProcessingSet(WzHttpDownloadRequest* request) { m_inProgress.emplace_back(request); }

void DownloadManager::removeFromUnderProcessingSet(const std::string& path, EDownloadRequestType type) {
    auto it = std::find_if(m_inProgress.begin(), m_inProgress.end(), [&](const eng::RefPtr<WzHttpDownloadRequest>& r) {
        return r->downloadType == type && r->localPath == path;
    });
    if (it != m_inProgress.end()) m_inProgress.erase(it);
}

void DownloadManager::markFailed(const std::string& path, long status) {
    if (path.empty()) return;
    // INT64_MAX is never reached by the clock, so a lasting failure such as 404 blocks the path
    // for the rest of the run, while 503 blocks it only for kTransientRetryDelayMs. The map is in
    // memory, so a restart clears both.
    m_failedUntilMs[path] = isTransient(status) ? Utils::getTimeInMillis() + kTransientRetryDelayMs : INT64_MAX;
}

void DownloadManager::followReplyUrl(const std::string& path, const std::string& url) {
    if (!isFollowableUrl(url)) {
        Log::device("DownloadManager: refused a picture address that is not https");
        m_failedUntilMs[path] = INT64_MAX;
        return;
    }
    // Only the address changes; the path stays the one first asked for, so the image is stored and
    // announced under the name its listeners wait for.
    downloadFile(path, url, FILE_ITSELF);
}

void DownloadManager::onHttpRequestCompleted(eng::HttpClient*, eng::HttpResponse* response) {
    // The cast relies on this handler being attached only to requests built in downloadFile.
    auto* request = static_cast<WzHttpDownloadRequest*>(response->getHttpRequest());
    if (!request) return;
    // Keep the request alive through this handler: the in-progress list held a reference.
    const eng::RefPtr<WzHttpDownloadRequest> keep(request);
    const std::string path = request->localPath;
    const EDownloadRequestType type = request->downloadType;
    // Done before the status is looked at, so every outcome frees the entry; one left behind would
    // block later requests for the path and keep inProgressCount too high.
    removeFromUnderProcessingSet(path, type);
    const long status = response->getResponseCode();
    // Only 200 counts as success. Another 2xx code such as 204 is recorded as a lasting failure,
    // as isTransient does not list it.
    if (status != 200) {
        markFailed(request->getTag(), status);
        return;
    }
    const auto& body = response->getResponseDataRef();
    try {
        // Expects {"data":{"url":"..."}}. A missing member ends quietly and a wrong type goes to
        // the catch below; neither marks the path as failed, so it can be asked for again.
        if (type == FACEBOOK_PICTURE_INFO) {
            rapidjson::Document document;
            document.Parse(body.data(), body.size());
            if (document.HasParseError() || !document.IsObject()) throw std::runtime_error("rapidjson exception");
            auto data = document.FindMember("data");
            if (data == document.MemberEnd()) return;
            if (!data->value.IsObject()) throw std::runtime_error("rapidjson exception");
            auto url = data->value.FindMember("url");
            if (url == data->value.MemberEnd()) return;
            if (!url->value.IsString()) throw std::runtime_error("rapidjson exception");
            const std::string finalUrl(url->value.GetString(), url->value.GetStringLength());
            Log::devicef("facebook image data info downloading complete: finalImageURL = %s", finalUrl.c_str());
            followReplyUrl(path, finalUrl);
        } else if (type == CDN_PICTURE_INFO) {
            if (body.empty()) return;
            rapidjson::Document document;
            document.Parse(body.data(), body.size());
            if (document.HasParseError() || !document.IsObject()) throw std::runtime_error("rapidjson exception");
            auto url = document.FindMember("cdnURL");
            if (url == document.MemberEnd() || !url->value.IsString() || url->value.GetStringLength() == 0) return;
            followReplyUrl(path, std::string(url->value.GetString(), url->value.GetStringLength()));
        } else {
            storeFile(path, body);
        }
    } catch (const std::exception&) {
        // Also reached when storeFile or a listener's callback throws a standard exception, not
        // just for a malformed reply.
        Log::device("Error : facebook image data info: In catch");
    }
}

void DownloadManager::storeFile(const std::string& path, const std::vector<char>& body) {
    // Paths were checked when asked for; checked again here, where they become files.
    if (!isAcceptedPath(path)) return;
    const std::string fullPath = writablePathFor(path);
    // A path can contain folders of its own, as in "facebook/12/picture", and fopen does not
    // create missing ones.
    eng::FileUtils::getInstance()->createDirectory(Utils::getDirectoryPathFromFilePath(fullPath));
    FILE* file = std::fopen(fullPath.c_str(), "wb");
    if (!file) {
        Log::device("fopen failed");
        return;
    }
    const size_t written = body.empty() ? 0 : std::fwrite(body.data(), 1, body.size(), file);
    // fclose stands first so that the file is closed even after a short write. Buffered data may
    // only reach the disk at that point, so its result counts as part of the write.
    const bool ok = std::fclose(file) == 0 && written == body.size();
    if (!ok) {
        Log::device("DownloadManager: writing a downloaded file failed");
        // requestFile only tests whether the file exists, so a partial one left here would be
        // served as complete from then on.
        eng::FileUtils::getInstance()->removeFile(fullPath);
        return;
    }
    // Matching listeners are moved out of the shared list before any is called, because a callback
    // may call requestFile, which changes m_listeners. The stable partition keeps both groups in
    // the order they registered.
    std::vector<Listener> ready;
    auto it = std::stable_partition(m_listeners.begin(), m_listeners.end(),
                                    [&](const Listener& l) { return l.path != path; });
    ready.assign(std::make_move_iterator(it), std::make_move_iterator(m_listeners.end()));
    m_listeners.erase(it, m_listeners.end());
    // The owner is tested right before each call, as an earlier callback may have released it.
    for (auto& listener : ready)
        if (!listener.owner.expired()) listener.onReady(fullPath);
}

// ---- clean-up -----------------------------------------------------------------------------------

void DownloadManager::checkAndDoCleaup() {
    GameUserPreferences* prefs = GameUserPreferences::getInstance();
    if (!prefs) return;
    auto* files = eng::FileUtils::getInstance();
    const int64_t now = Utils::getTimeInSecs();
    // -1 stands for no recorded time: the first run only stores the current time, and the folder's
    // age is counted from there.
    const int64_t facebookTime = prefs->getInt64ForKey(GameUserPreferencesKeys::DOWNLOADMANAGER_CLEANUP_TIME, -1);
    if (facebookTime == -1) {
        prefs->setInt64ForKey(GameUserPreferencesKeys::DOWNLOADMANAGER_CLEANUP_TIME, now);
    } else if (now - facebookTime > kFacebookCleanupSecs) {
        const bool removed = files->removeDirectory(writablePathFor(kFacebookFolder));
        Log::devicef("DownloadManager facebook directory removeDirectory returned: %s", removed ? "true" : "false");
        prefs->setInt64ForKey(GameUserPreferencesKeys::DOWNLOADMANAGER_CLEANUP_TIME, now);
    }
    const int64_t cdnTime = prefs->getInt64ForKey(GameUserPreferencesKeys::DOWNLOADMANAGER_CDNPIC_CLEANUP_TIME, -1);
    if (cdnTime == -1) {
        prefs->setInt64ForKey(GameUserPreferencesKeys::DOWNLOADMANAGER_CDNPIC_CLEANUP_TIME, now);
        return;
    }
    if (now - cdnTime < kCdnCleanupSecs) return;
    // One timestamp covers both CDN folders, so they are cleared together. Files under
    // downloadable/ are not touched by this clean-up.
    bool removed = files->removeDirectory(writablePathFor(kUploadedFolder));
    Log::devicef("DownloadManager cdn profile pic directory removeDirectory returned: %s", removed ? "true" : "false");
    removed = files->removeDirectory(writablePathFor(kCdnFolder));
    Log::devicef("DownloadManager cdn directory removeDirectory returned: %s", removed ? "true" : "false");
    // Written whatever removeDirectory returned, so a failed removal is tried again only after
    // another full period.
    prefs->setInt64ForKey(GameUserPreferencesKeys::DOWNLOADMANAGER_CDNPIC_CLEANUP_TIME, now);
}
