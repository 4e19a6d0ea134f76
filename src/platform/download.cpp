/*
 * Runs one libcurl transfer at a time on a worker thread. start launches run, which blocks in
 * easy_perform while libcurl calls writeBody and checkStop on that same thread, then renames the
 * partial file and stores the result that finish collects. The stop flag and byte count are
 * atomics, the result sits under a mutex. start, finish and stop join the worker, so the status
 * callback must not call them.
 */
#include "platform/download.h"

#include <algorithm>
#include <cstdio>

#include <unistd.h>

#include "platform/files.h"
#include "platform/libcurl.h"

namespace platform {

namespace {

struct Transfer {
    const LibCurl* api = nullptr;
    FILE* file = nullptr;
    CURL* curl = nullptr;
    std::atomic<bool>* stop = nullptr;
    std::atomic<long long>* received = nullptr;
    const DownloadTask* task = nullptr;
    bool begun = false;
    bool writeFailed = false;

    // Reached from the first accepted block, or after the transfer when no body came; the flag
    // keeps the report to one. An unknown length arrives as -1 and is told as 0.
    void begin()
    {
        if (begun) return;
        begun = true;
        curl_off_t total = 0;
        api->easy_getinfo(curl, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &total);
        if (task->statusCallback) task->statusCallback(kTransferBegun, 0, total > 0 ? total : 0, 0, 0);
    }
};

// Any return other than the block's size makes libcurl end the transfer with an error, which run
// reports as failed.
std::size_t writeBody(char* data, std::size_t size, std::size_t count, void* userData)
{
    auto* t = static_cast<Transfer*>(userData);
    long status = 0;
    t->api->easy_getinfo(t->curl, CURLINFO_RESPONSE_CODE, &status);
    if (status >= 400) return 0;  // an error page is no download
    t->begin();
    const std::size_t n = size * count;
    // Tested before writing: with a limit of 1000 and 900 received, a block of 100 passes and one
    // of 101 is refused whole.
    if (t->task->maxBytes > 0 && *t->received + static_cast<long long>(n) > t->task->maxBytes) return 0;
    if (std::fwrite(data, 1, n, t->file) != n) {
        t->writeFailed = true;
        return 0;
    }
    *t->received += static_cast<long long>(n);
    return n;
}

int checkStop(void* userData, curl_off_t, curl_off_t, curl_off_t, curl_off_t)
{
    return static_cast<Transfer*>(userData)->stop->load() ? 1 : 0;
}

}  // namespace

FileDownloader::~FileDownloader() { stop(); }

bool FileDownloader::start(const DownloadTask& task)
{
    if (task.url.empty() || task.localFile.empty()) return false;
    // The earlier transfer runs to its own end first. Resetting the flag sooner could lose a stop
    // meant for it, and assigning over a joinable thread would terminate the program.
    join();
    stopRequested_ = false;
    received_ = 0;
    {
        std::lock_guard<std::mutex> lock(resultMutex_);
        result_.clear();
    }
    worker_ = std::thread(&FileDownloader::run, this, task);
    return true;
}

void FileDownloader::run(DownloadTask task)
{
    const LibCurl* api = libCurl();
    const std::string target = toNativePath(task.localFile);
    // The transfer fills a file beside the target, which takes the target's name once complete.
    const std::string partial = temporaryNameBeside(target);
    auto report = [&](int status) {
        if (task.statusCallback) task.statusCallback(status, 0, 0, 0, 0);
    };

    Transfer t;
    t.api = api;
    t.stop = &stopRequested_;
    t.received = &received_;
    t.task = &task;
    t.file = std::fopen(partial.c_str(), "wb");
    t.curl = api ? api->easy_init() : nullptr;
    if (!t.file || !t.curl) {
        if (t.file) std::fclose(t.file);
        if (t.curl) api->easy_cleanup(t.curl);
        ::unlink(partial.c_str());
        report(kTransferFailed);
        return;
    }
    CURL* curl = t.curl;
    api->easy_setopt(curl, CURLOPT_URL, task.url.c_str());
    api->easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "http,https");
    api->easy_setopt(curl, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    api->easy_setopt(curl, CURLOPT_FOLLOWLOCATION, 1L);
    api->easy_setopt(curl, CURLOPT_MAXREDIRS, 10L);
    // Keeps libcurl from using signals for timeouts, which is unsuitable on a worker thread.
    api->easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
    api->easy_setopt(curl, CURLOPT_WRITEFUNCTION, writeBody);
    api->easy_setopt(curl, CURLOPT_WRITEDATA, &t);
    // libcurl calls checkStop only with its progress meter switched on.
    api->easy_setopt(curl, CURLOPT_NOPROGRESS, 0L);
    api->easy_setopt(curl, CURLOPT_XFERINFOFUNCTION, checkStop);
    api->easy_setopt(curl, CURLOPT_XFERINFODATA, &t);
    if (task.connectTimeoutMs > 0) api->easy_setopt(curl, CURLOPT_CONNECTTIMEOUT_MS, static_cast<long>(task.connectTimeoutMs));
    if (task.receiveTimeoutMs > 0) {
        api->easy_setopt(curl, CURLOPT_LOW_SPEED_LIMIT, 1L);
        // Whole seconds: 2500 ms becomes 2, and 400 ms becomes 0 and is raised to 1, since 0 would
        // switch the limit off.
        api->easy_setopt(curl, CURLOPT_LOW_SPEED_TIME, std::max(1L, static_cast<long>(task.receiveTimeoutMs / 1000)));
    }
    if (task.totalTimeoutMs > 0) api->easy_setopt(curl, CURLOPT_TIMEOUT_MS, static_cast<long>(task.totalTimeoutMs));
    if (task.bufferSize > 0) api->easy_setopt(curl, CURLOPT_BUFFERSIZE, static_cast<long>(task.bufferSize));

    const CURLcode rc = api->easy_perform(curl);
    long status = 0;
    api->easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &status);
    if (rc == CURLE_OK && status < 400) t.begin();  // an empty file has begun and ended at once
    api->easy_cleanup(curl);
    // Closing flushes buffered bytes, so a full disk may show only here; it must come before the
    // rename.
    const bool closed = std::fclose(t.file) == 0;

    // Tested before rc, because a stop also makes easy_perform fail and would otherwise be told as
    // a failure.
    if (stopRequested_) {
        ::unlink(partial.c_str());
        report(kTransferStopped);
        return;
    }
    // The rename stands last, so it runs only when each earlier test has passed.
    if (rc != CURLE_OK || status >= 400 || !closed || t.writeFailed || std::rename(partial.c_str(), target.c_str()) != 0) {
        ::unlink(partial.c_str());
        report(kTransferFailed);
        return;
    }
    {
        std::lock_guard<std::mutex> lock(resultMutex_);
        result_ = task.localFile;
    }
    report(kTransferFinished);
}

void FileDownloader::join()
{
    if (worker_.joinable()) worker_.join();
}

// Waits for the worker, then hands the path out once; a second call answers an empty string.
std::string FileDownloader::finish()
{
    join();
    std::lock_guard<std::mutex> lock(resultMutex_);
    std::string block;
    block.swap(result_);
    return block;
}

void FileDownloader::stop(int /*mode*/)
{
    stopRequested_ = true;
    join();
}

}  // namespace platform
