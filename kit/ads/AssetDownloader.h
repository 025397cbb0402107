#pragma once
// AssetDownloader fetches the self-promotion document (as text) and its pictures (as files in the
// cache) over HTTP through libcurl's multi interface, polled once a frame on the main loop, so a
// transfer never blocks a frame.
//
// The cache: a file lives at (data folder)/(lowercase hex MD5 of the URL's bytes); that digest is
// also the task's key. Requests for a key already queued or running join that task: one transfer,
// every callback called. A file is written to "<key>.part" and renamed into place only after it
// passed its checks (the announced length, the size cap, the expected MD5 when one is given, a
// picture that decodes), so the cache never holds a partial or unchecked file; stale ".part" files
// of a run that was killed are removed when the downloader starts.
//
// Only http and https are fetched (redirects too, at most kMaxRedirects); a transfer slower than
// Limits::lowSpeedBytes for lowSpeedSeconds is abandoned (services.json "downloads.lowSpeedSeconds"
// and "downloads.connectSeconds" override the two times). A failed task is requested again at once
// while it has retries left, then dropped without calling its callbacks.
//
// One per context (Instance()), kept for the whole run; transfers still running when it ends are
// dropped with their temporary files. Main thread only.
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace Eng { class Engine; }

namespace Kz {

using TextCallback = std::function<void(const std::string&)>;

struct DownloadTask {
    std::string url;
    bool isContent = false;  // deliver the body as text rather than a file path
    TextCallback callback;
    float delay = 0;  // carried, not used
    std::int32_t retry = 0;
    std::string hashKey;
    bool disableCache = false;
    // Checks of a file before it enters the cache: its content's MD5 (lowercase hex, "" = none)
    // and whether it must be a picture that decodes.
    std::string expectedMd5;
    bool picture = false;
};

class AssetDownloader {
public:
    static constexpr const char* TAG = "[Kz.Ads]";
    static constexpr long kMaxRedirects = 5;

    struct Limits {
        std::int64_t maxFileBytes = 16 * 1024 * 1024;
        std::int64_t maxContentBytes = 2 * 1024 * 1024;
        long lowSpeedBytes = 512;  // per second
        long lowSpeedSeconds = 15;
        long connectSeconds = 15;
        int parallel = 4;  // transfers at once
    };

    AssetDownloader();
    ~AssetDownloader();
    AssetDownloader(const AssetDownloader&) = delete;
    AssetDownloader& operator=(const AssetDownloader&) = delete;

    static AssetDownloader& Instance();

    void DownloadContent(const std::string& url, float delay, std::int32_t retry, TextCallback callback);
    void DownloadFile(const std::string& url, float delay, std::int32_t retry, TextCallback callback);
    void DownloadFileDisableCache(const std::string& url, float delay, std::int32_t retry, TextCallback callback);
    void Download(bool isContent, const std::string& url, float delay, std::int32_t retry, bool disableCache,
                  TextCallback callback);
    // A file download with the checks of `task` (its url, retry, expectedMd5, picture; the key is
    // computed here).
    void Download(DownloadTask task);

    bool IsAssetCached(const std::string& url) const;
    // The cached file's path, or "".
    std::string GetCachedAssetFilePath(const std::string& url) const;
    // Where the URL's file is (or would be) cached.
    std::string CachePath(const std::string& url) const;
    // Whether a cached file passes the checks a download of it would (size, MD5, picture).
    bool CachedFileValid(const std::string& path, const std::string& expectedMd5, bool picture) const;

    // Lowercase hex MD5 (OpenSSL EVP) of the bytes.
    static std::string Md5Hex(const std::string& bytes);
    // The same of a file's content; "" when it cannot be read.
    static std::string FileMd5Hex(const std::string& path);
    // A URL the downloader will request: http:// or https:// with a host.
    static bool IsFetchableUrl(const std::string& url);

    // Queued and running tasks.
    std::size_t PendingTasks() const { return taskList.size() + running_.size(); }
    bool Idle() const { return PendingTasks() == 0; }
    // Requests started so far (retries included), for tests and the dump.
    int Requests() const { return requests_; }

    // One step of the transfers: starts queued tasks, moves running ones on and finishes those
    // done. Each frame on the main loop; tests without an engine call it themselves.
    void Poll();

    // The cache folder (the data folder by default).
    void SetFolder(std::string folder);
    const std::string& Folder() const { return folder_; }

    Limits limits;
    // Whether the file at a path is a picture that decodes. Default: a known picture signature and,
    // with an engine, the platform's decoder.
    std::function<bool(const std::string& path)> pictureCheck;

    // ---- fields ----
    std::deque<std::shared_ptr<DownloadTask>> taskList;  // waiting, FIFO
    std::map<std::string, std::vector<TextCallback>> taskDict;  // key -> callbacks
    bool isRunning = false;
    std::shared_ptr<DownloadTask> currentTask;  // the last one started

private:
    struct Transfer;
    void Enqueue(std::shared_ptr<DownloadTask> task);
    void Start(std::shared_ptr<DownloadTask> task);
    void Finish(Transfer& t, int curlCode);
    bool Check(Transfer& t, std::string& why);
    void Fail(const std::shared_ptr<DownloadTask>& task, const std::string& why);
    void Deliver(const std::string& key, const std::string& value);
    void RemoveStaleParts();

    void* multi_ = nullptr;
    std::vector<std::unique_ptr<Transfer>> running_;
    std::string folder_;
    int requests_ = 0;
    bool partsCleaned_ = false;
    Eng::Engine* engine_ = nullptr;
    int frameHook_ = 0;
};

}  // namespace Kz
