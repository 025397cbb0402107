/*
 * Downloads text and files through one libcurl multi handle and keeps the files in a folder under
 * hashed names. Download records the callbacks in taskDict under the URL's hash and queues the
 * task; Poll starts queued tasks, moves the transfers on and hands each finished one to Finish.
 * Finish checks the result, then either delivers it to the recorded callbacks or passes the task
 * to Fail, which queues it again or drops it. Nothing advances unless Poll is called, and
 * callbacks run inside it.
 */
#include "kit/ads/AssetDownloader.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <mutex>

#include <curl/curl.h>
#include <openssl/evp.h>

#include "engine/Context.h"
#include "engine/Engine.h"
#include "engine/Platform.h"
#include "kit/core/KzLog.h"
#include "services/ServiceConfig.h"

namespace Kz {

namespace fs = std::filesystem;

namespace {

// Start writes under this suffix and RemoveStaleParts looks for it, so the two must agree.
constexpr const char* kPartSuffix = ".part";

// libcurl's global setup is needed once per process, however many downloaders are made.
void EnsureCurl() {
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

// Two digits a byte, high half first: 0xAF becomes "af".
std::string Hex(const unsigned char* d, unsigned n) {
    static const char* digits = "0123456789abcdef";
    std::string out(n * 2, '0');
    for (unsigned i = 0; i < n; ++i) {
        out[2 * i] = digits[d[i] >> 4];
        out[2 * i + 1] = digits[d[i] & 15];
    }
    return out;
}

// `prefix` must be lowercase, as only `s` is folded. The cast matters because tolower is undefined
// for negative char values.
bool StartsWithNoCase(const std::string& s, const char* prefix) {
    const std::size_t n = std::char_traits<char>::length(prefix);
    if (s.size() < n) return false;
    for (std::size_t i = 0; i < n; ++i)
        if (std::tolower(static_cast<unsigned char>(s[i])) != prefix[i]) return false;
    return true;
}

// The first bytes of PNG, JPEG, GIF and WebP files.
bool PictureSignature(const std::string& path) {
    std::ifstream f(path, std::ios::binary);
    unsigned char h[12] = {};
    f.read(reinterpret_cast<char*>(h), sizeof h);
    // The WebP test reads up to byte 11, so a shorter file is refused whatever its kind.
    if (f.gcount() < 12) return false;
    static const unsigned char png[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    if (std::equal(png, png + 8, h)) return true;
    if (h[0] == 0xFF && h[1] == 0xD8 && h[2] == 0xFF) return true;
    if (h[0] == 'G' && h[1] == 'I' && h[2] == 'F' && h[3] == '8') return true;
    return h[0] == 'R' && h[1] == 'I' && h[2] == 'F' && h[3] == 'F' && h[8] == 'W' && h[9] == 'E' && h[10] == 'B' &&
           h[11] == 'P';
}

// A PNG's chunks fill the file exactly and end with IEND; a JPEG ends with its end marker. Cheap
// enough for every file, and it holds without a decoder (headless tests).
bool PictureStructure(const std::string& path) {
    std::ifstream f(path, std::ios::binary);
    std::string d((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
    auto u8 = [&](std::size_t i) { return static_cast<unsigned char>(d[i]); };
    if (d.size() >= 8 && u8(0) == 0x89 && d.compare(1, 3, "PNG") == 0) {
        std::size_t at = 8;
        while (at + 12 <= d.size()) {
            // A chunk is a 4-byte big-endian length, a 4-byte type, the data and a 4-byte
            // checksum, so it takes 12 bytes more than its length. The loop condition keeps the
            // subtraction on the next line from going below zero.
            const std::uint64_t len = (std::uint64_t{u8(at)} << 24) | (u8(at + 1) << 16) | (u8(at + 2) << 8) | u8(at + 3);
            if (len > d.size() - at - 12) return false;
            const bool end = d.compare(at + 4, 4, "IEND") == 0;
            at += 12 + static_cast<std::size_t>(len);
            // IEND has to finish exactly at the end of the file; bytes after it fail the check.
            if (end) return at == d.size();
        }
        return false;
    }
    if (d.size() >= 4 && u8(0) == 0xFF && u8(1) == 0xD8)
        return u8(d.size() - 2) == 0xFF && u8(d.size() - 1) == 0xD9;
    return true;  // GIF, WebP: the decoder decides
}

// The cheap byte tests run first, and without an engine they alone decide. With one, the picture
// is loaded as a texture just to prove that it decodes, and freed at once.
bool DefaultPictureCheck(const std::string& path) {
    if (!PictureSignature(path) || !PictureStructure(path)) return false;
    Eng::Engine* engine = Eng::CurrentEngine();
    if (!engine) return true;
    Eng::Platform& p = engine->GetPlatform();
    const Eng::TextureId id = p.LoadTexture(path);
    if (!id) return false;
    int w = 0, h = 0;
    p.TextureSize(id, w, h);
    p.FreeTexture(id);
    return w > 0 && h > 0;
}

}  // namespace

// One running request with its curl handle, header list and output. The handle and the list are
// raw pointers that Poll or the destructor must release. A non-empty partPath means there may be a
// temporary file to delete.
struct AssetDownloader::Transfer {
    std::shared_ptr<DownloadTask> task;
    CURL* easy = nullptr;
    curl_slist* headers = nullptr;
    std::string body;  // content tasks
    std::string partPath;
    std::ofstream file;
    std::int64_t bytes = 0;
    std::int64_t cap = 0;
    bool overCap = false;
    bool writeFailed = false;

    // Called by libcurl for each piece of the body. Returning less than `len` makes libcurl abort
    // with a write error, and the two flags let Finish tell the cause. The cap is tested before
    // the piece is stored: with a cap of 1000 and 900 bytes held, a piece of 200 is refused whole.
    static size_t OnData(char* data, size_t size, size_t n, void* user) {
        auto* t = static_cast<Transfer*>(user);
        const size_t len = size * n;
        if (t->bytes + static_cast<std::int64_t>(len) > t->cap) {
            t->overCap = true;
            return 0;  // aborts the transfer
        }
        t->bytes += static_cast<std::int64_t>(len);
        if (t->task->isContent) {
            t->body.append(data, len);
        } else {
            t->file.write(data, static_cast<std::streamsize>(len));
            if (!t->file) {
                t->writeFailed = true;
                return 0;
            }
        }
        return len;
    }
};

AssetDownloader::AssetDownloader() {
    EnsureCurl();
    multi_ = curl_multi_init();
    pictureCheck = &DefaultPictureCheck;
    engine_ = Eng::CurrentEngine();
    // The hook captures `this`, so the destructor removes it before anything else. Without an
    // engine no hook is set, and somebody must call Poll.
    if (engine_) frameHook_ = engine_->AddFrameHook([this](float) { Poll(); });
}

AssetDownloader::~AssetDownloader() {
    if (engine_) engine_->RemoveFrameHook(frameHook_);
    for (auto& t : running_) {
        // Each easy handle leaves the multi handle before it is cleaned up, its header list is
        // freed after it, and the multi handle goes last. Waiting callbacks are not called.
        curl_multi_remove_handle(static_cast<CURLM*>(multi_), t->easy);
        curl_easy_cleanup(t->easy);
        curl_slist_free_all(t->headers);
        if (t->file.is_open()) t->file.close();
        std::error_code ec;
        if (!t->partPath.empty()) fs::remove(t->partPath, ec);
    }
    running_.clear();
    curl_multi_cleanup(static_cast<CURLM*>(multi_));
}

AssetDownloader& AssetDownloader::Instance() { return Eng::Single<AssetDownloader>(); }

// Change the folder only while Idle(): Start and Finish each work out CachePath anew, so a running
// transfer needs the same folder at both ends. Resetting the flag makes the next Poll with work
// sweep the new folder.
void AssetDownloader::SetFolder(std::string folder) {
    folder_ = std::move(folder);
    partsCleaned_ = false;
}

// ---- digests and paths ----

std::string AssetDownloader::Md5Hex(const std::string& bytes) {
    unsigned char d[EVP_MAX_MD_SIZE];
    unsigned n = 0;
    // An MD5 is 16 bytes, so a good result has 32 digits; "" means the digest failed.
    if (!EVP_Digest(bytes.data(), bytes.size(), d, &n, EVP_md5(), nullptr)) return "";
    return Hex(d, n);
}

std::string AssetDownloader::FileMd5Hex(const std::string& path) {
    std::ifstream f(path, std::ios::binary);
    if (!f) return "";
    EVP_MD_CTX* ctx = EVP_MD_CTX_new();
    if (!ctx || !EVP_DigestInit_ex(ctx, EVP_md5(), nullptr)) {
        EVP_MD_CTX_free(ctx);
        return "";
    }
    char buf[64 * 1024];
    // The last read is usually short and ends the loop, so gcount, not the buffer size, says how
    // much to hash.
    while (f) {
        f.read(buf, sizeof buf);
        if (f.gcount() > 0) EVP_DigestUpdate(ctx, buf, static_cast<size_t>(f.gcount()));
    }
    unsigned char d[EVP_MAX_MD_SIZE];
    unsigned n = 0;
    const bool ok = EVP_DigestFinal_ex(ctx, d, &n);
    EVP_MD_CTX_free(ctx);
    return ok ? Hex(d, n) : "";
}

bool AssetDownloader::IsFetchableUrl(const std::string& url) {
    for (const char* scheme : {"http://", "https://"}) {
        if (!StartsWithNoCase(url, scheme)) continue;
        const std::size_t host = std::char_traits<char>::length(scheme);
        return url.size() > host && url[host] != '/';
    }
    return false;
}

// Hashing gives a valid file name of fixed length for any URL. URLs that differ in a single
// character, a query for instance, get separate files.
std::string AssetDownloader::CachePath(const std::string& url) const {
    const std::string& dir = folder_.empty() ? Svc::Config().DataDir() : folder_;
    return dir + "/" + Md5Hex(url);
}

// Tells only that the file exists; CachedFileValid judges its content.
bool AssetDownloader::IsAssetCached(const std::string& url) const {
    std::error_code ec;
    return fs::is_regular_file(CachePath(url), ec);
}

std::string AssetDownloader::GetCachedAssetFilePath(const std::string& url) const {
    std::string path = CachePath(url);
    std::error_code ec;
    return fs::is_regular_file(path, ec) ? path : std::string();
}

// Runs from cheapest to dearest: size, digest, then decoding. A missing file fails at the size
// through `ec`. The digest is compared as text, so `expectedMd5` must be lowercase.
bool AssetDownloader::CachedFileValid(const std::string& path, const std::string& expectedMd5, bool picture) const {
    std::error_code ec;
    const auto size = fs::file_size(path, ec);
    if (ec || size == 0 || static_cast<std::int64_t>(size) > limits.maxFileBytes) return false;
    if (!expectedMd5.empty() && FileMd5Hex(path) != expectedMd5) return false;
    return !picture || !pictureCheck || pictureCheck(path);
}

// ---- the queue ----

void AssetDownloader::DownloadContent(const std::string& url, float delay, std::int32_t retry, TextCallback callback) {
    Download(true, url, delay, retry, false, std::move(callback));
}

void AssetDownloader::DownloadFile(const std::string& url, float delay, std::int32_t retry, TextCallback callback) {
    Download(false, url, delay, retry, false, std::move(callback));
}

void AssetDownloader::DownloadFileDisableCache(const std::string& url, float delay, std::int32_t retry,
                                               TextCallback callback) {
    Download(false, url, delay, retry, true, std::move(callback));
}

// Sets neither an expected MD5 nor the picture flag, so files asked for this way are checked only
// for length and size.
void AssetDownloader::Download(bool isContent, const std::string& url, float delay, std::int32_t retry,
                               bool disableCache, TextCallback callback) {
    DownloadTask t;
    t.isContent = isContent;
    t.url = url;
    t.delay = delay;
    t.retry = retry;
    t.disableCache = disableCache;
    t.callback = std::move(callback);
    Download(std::move(t));
}

// The cache is not consulted: a file already there is fetched again and replaced. The key comes
// from the URL alone, so a request that joins a pending task gets whatever that task delivers, and
// its own retries and checks are not used.
void AssetDownloader::Download(DownloadTask task) {
    auto t = std::make_shared<DownloadTask>(std::move(task));
    t->hashKey = Md5Hex(t->url);
    if (auto it = taskDict.find(t->hashKey); it != taskDict.end()) {
        if (t->callback) it->second.push_back(t->callback);
        KzLog::Debug(TAG, "AssetDownloader Task already existed, url: " + t->url);
        return;
    }
    if (!IsFetchableUrl(t->url)) {
        KzLog::Warning(TAG, "AssetDownloader: refused (not an http or https address): " + t->url);
        // The callback is dropped without being called.
        return;
    }
    // The entry is made even without a callback, because its presence is what marks the URL as
    // pending.
    taskDict[t->hashKey] = t->callback ? std::vector<TextCallback>{t->callback} : std::vector<TextCallback>{};
    Enqueue(std::move(t));
}

void AssetDownloader::Enqueue(std::shared_ptr<DownloadTask> task) {
    taskList.push_back(std::move(task));
    isRunning = true;
}

void AssetDownloader::RemoveStaleParts() {
    // Set before the folder is looked at, so a missing folder is not looked for again on each
    // Poll.
    partsCleaned_ = true;
    const std::string dir = folder_.empty() ? Svc::Config().DataDir() : folder_;
    std::error_code ec;
    if (dir.empty() || !fs::is_directory(dir, ec)) return;
    for (const auto& e : fs::directory_iterator(dir, ec)) {
        const std::string name = e.path().filename().string();
        // Only our own: 32 hex digits and the suffix.
        if (name.size() == 32 + std::char_traits<char>::length(kPartSuffix) && name.ends_with(kPartSuffix))
            fs::remove(e.path(), ec);
    }
}

void AssetDownloader::Start(std::shared_ptr<DownloadTask> task) {
    // services.json may tighten the timeouts (tests and demos of a slow network).
    const long lowSpeedSeconds = Svc::Config().Get("downloads.lowSpeedSeconds", static_cast<int>(limits.lowSpeedSeconds));
    const long connectSeconds = Svc::Config().Get("downloads.connectSeconds", static_cast<int>(limits.connectSeconds));
    auto t = std::make_unique<Transfer>();
    t->task = task;
    // The cap depends on the kind: 2 MiB for text and 16 MiB for files by default.
    t->cap = task->isContent ? limits.maxContentBytes : limits.maxFileBytes;
    if (!task->isContent) {
        const std::string path = CachePath(task->url);
        std::error_code ec;
        fs::create_directories(fs::path(path).parent_path(), ec);
        t->partPath = path + kPartSuffix;
        // Truncating makes a retry start from an empty file.
        t->file.open(t->partPath, std::ios::binary | std::ios::trunc);
        if (!t->file) {
            // No curl handle exists yet, so there is nothing else to release. A task with retries
            // left goes back to the front of the queue, and the loop in Poll takes it up again in
            // the same call.
            Fail(task, "cannot write " + t->partPath);
            return;
        }
    }
    CURL* e = curl_easy_init();
    t->easy = e;
    curl_easy_setopt(e, CURLOPT_URL, task->url.c_str());
    curl_easy_setopt(e, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(e, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(e, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(e, CURLOPT_MAXREDIRS, kMaxRedirects);
    // Turns away a body whose announced length is over the cap; OnData holds the cap for one that
    // comes without a length.
    curl_easy_setopt(e, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(t->cap));
    curl_easy_setopt(e, CURLOPT_LOW_SPEED_LIMIT, limits.lowSpeedBytes);
    // At least 1, since libcurl takes 0 as no speed limit here and as its own long default for the
    // connection timeout.
    curl_easy_setopt(e, CURLOPT_LOW_SPEED_TIME, std::max(1L, lowSpeedSeconds));
    curl_easy_setopt(e, CURLOPT_CONNECTTIMEOUT, std::max(1L, connectSeconds));
    // Keeps libcurl from using signals for its timeouts, which is unsafe in a program with several
    // threads.
    curl_easy_setopt(e, CURLOPT_NOSIGNAL, 1L);
    // Makes a status of 400 or more a failure, so an error page is not delivered as the content.
    curl_easy_setopt(e, CURLOPT_FAILONERROR, 1L);
    curl_easy_setopt(e, CURLOPT_WRITEFUNCTION, &Transfer::OnData);
    // The pointer stays good when the unique_ptr moves into running_, because the Transfer itself
    // does not move.
    curl_easy_setopt(e, CURLOPT_WRITEDATA, t.get());
    curl_easy_setopt(e, CURLOPT_PRIVATE, t.get());
    if (task->disableCache) {
        // A header name with nothing after the colon tells libcurl not to send that header. This
        // is all disableCache changes.
        t->headers = curl_slist_append(t->headers, "Expect:");
        curl_easy_setopt(e, CURLOPT_HTTPHEADER, t->headers);
    }
    curl_multi_add_handle(static_cast<CURLM*>(multi_), e);
    ++requests_;
    currentTask = task;
    running_.push_back(std::move(t));
}

void AssetDownloader::Poll() {
    if (taskList.empty() && running_.empty()) {
        isRunning = false;
        return;
    }
    // Must come before the first Start, or the sweep would delete the temporary files of live
    // transfers.
    if (!partsCleaned_) RemoveStaleParts();
    // A `parallel` of 0 or less still lets one transfer run, so the queue cannot stall.
    while (!taskList.empty() && static_cast<int>(running_.size()) < std::max(1, limits.parallel)) {
        auto task = taskList.front();
        // Taken off before Start, which may put the same task back at the front.
        taskList.pop_front();
        Start(std::move(task));
    }
    int still = 0;
    curl_multi_perform(static_cast<CURLM*>(multi_), &still);
    int left = 0;
    while (CURLMsg* msg = curl_multi_info_read(static_cast<CURLM*>(multi_), &left)) {
        if (msg->msg != CURLMSG_DONE) continue;
        Transfer* raw = nullptr;
        curl_easy_getinfo(msg->easy_handle, CURLINFO_PRIVATE, &raw);
        // Copied now, because the message is no longer valid once its handle is removed from the
        // multi handle.
        const int code = msg->data.result;
        auto it = std::find_if(running_.begin(), running_.end(), [&](const auto& t) { return t.get() == raw; });
        if (it == running_.end()) continue;
        std::unique_ptr<Transfer> done = std::move(*it);
        running_.erase(it);
        curl_multi_remove_handle(static_cast<CURLM*>(multi_), done->easy);
        // The easy handle is cleaned up only afterwards, since Finish and Check still query it for
        // the status and the announced length.
        Finish(*done, code);
        curl_easy_cleanup(done->easy);
        curl_slist_free_all(done->headers);
    }
    // Worked out again because Finish may have queued a retry, or a callback a new download.
    isRunning = !taskList.empty() || !running_.empty();
}

// `announced` stays negative when the server gave no length, and the comparison is then skipped.
// An empty body is accepted for text but not for a file. The digest and picture tests read the
// temporary file back, so Finish must have closed it.
bool AssetDownloader::Check(Transfer& t, std::string& why) {
    curl_off_t announced = -1;
    curl_easy_getinfo(t.easy, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &announced);
    if (announced >= 0 && announced != t.bytes) {
        why = "body of " + std::to_string(t.bytes) + " bytes, announced " + std::to_string(announced);
        return false;
    }
    if (t.task->isContent) return true;
    if (t.bytes == 0) {
        why = "empty file";
        return false;
    }
    if (!t.task->expectedMd5.empty()) {
        const std::string got = FileMd5Hex(t.partPath);
        if (got != t.task->expectedMd5) {
            why = "MD5 " + got + " where " + t.task->expectedMd5 + " was expected";
            return false;
        }
    }
    if (t.task->picture && pictureCheck && !pictureCheck(t.partPath)) {
        why = "not a picture that decodes";
        return false;
    }
    return true;
}

void AssetDownloader::Finish(Transfer& t, int curlCode) {
    // Closing flushes the last bytes to disk before the file is checked and renamed.
    if (t.file.is_open()) t.file.close();
    std::string why;
    bool ok = curlCode == CURLE_OK;
    if (!ok) {
        // The flags come first, as libcurl would report both cases only as a write error.
        if (t.overCap) why = "larger than " + std::to_string(t.cap) + " bytes";
        else if (t.writeFailed) why = "cannot write " + t.partPath;
        else why = curl_easy_strerror(static_cast<CURLcode>(curlCode));
        long status = 0;
        curl_easy_getinfo(t.easy, CURLINFO_RESPONSE_CODE, &status);
        if (status >= 400) why += " (HTTP " + std::to_string(status) + ")";
    } else {
        ok = Check(t, why);
    }
    std::error_code ec;
    if (ok && !t.task->isContent) {
        const std::string path = CachePath(t.task->url);
        // Both names are in the same folder, so the rename replaces an older cached file in one
        // step.
        fs::rename(t.partPath, path, ec);
        if (ec) {
            ok = false;
            why = "cannot move the file into the cache: " + ec.message();
        } else {
            t.partPath.clear();
        }
    }
    if (!t.partPath.empty()) fs::remove(t.partPath, ec);
    if (!ok) {
        Fail(t.task, why + ", url: " + t.task->url);
        return;
    }
    Deliver(t.task->hashKey, t.task->isContent ? t.body : CachePath(t.task->url));
}

// A `retry` of 2 allows three attempts in all. While retries remain the taskDict entry stays, so
// later requests still join; once it is erased, a new request for the URL starts afresh.
void AssetDownloader::Fail(const std::shared_ptr<DownloadTask>& task, const std::string& why) {
    KzLog::Warning(TAG, "AssetDownloader: " + why);
    if (task->retry > 0) {
        --task->retry;
        taskList.push_front(task);
        return;
    }
    taskDict.erase(task->hashKey);
}

void AssetDownloader::Deliver(const std::string& key, const std::string& value) {
    auto it = taskDict.find(key);
    if (it == taskDict.end()) return;
    // Out of the table first: a callback may ask for the same URL again.
    std::vector<TextCallback> callbacks = std::move(it->second);
    taskDict.erase(it);
    for (auto& cb : callbacks)
        if (cb) cb(value);
}

}  // namespace Kz
