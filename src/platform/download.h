#pragma once
// File transfer: downloads a URL into a local file on a thread of its own and reports its state
// through a callback. The file appears at its name only once the whole transfer has arrived; a
// stopped or failed transfer leaves nothing there.
#include <atomic>
#include <functional>
#include <mutex>
#include <string>
#include <thread>

namespace platform {

// Status codes of the callback.
constexpr int kTransferBegun = 3;     // the second value after the status is the total size (0: unknown)
constexpr int kTransferFinished = 4;
constexpr int kTransferStopped = 8;
constexpr int kTransferFailed = 9;


struct DownloadTask {
    std::string url;
    std::string localFile;  // GBK path
    // Called on the transfer's thread: the status, then four values.
    std::function<void(int status, long long a, long long b, long long c, long long d)> statusCallback;
    int connectTimeoutMs = 0;  // 0: libcurl's own
    int receiveTimeoutMs = 0;  // give up when nothing arrives for this long (0: never)
    int totalTimeoutMs = 0;    // give up when the whole transfer takes longer (0: never)
    long long maxBytes = 0;    // give up when the body grows larger (0: no limit)
    int bufferSize = 0;        // 0: libcurl's own
};

class FileDownloader {
public:
    FileDownloader() = default;
    ~FileDownloader();  // stops a transfer that still runs
    FileDownloader(const FileDownloader&) = delete;
    FileDownloader& operator=(const FileDownloader&) = delete;

    // Starts the task in the background, after the previous one has ended; false when the task
    // names no URL or file.
    bool start(const DownloadTask& task);
    long long received() const { return received_; }
    // After the finished status: the block of the finished task (never empty), else empty.
    std::string finish();
    // Stops a running transfer and waits until it has ended; its status is kTransferStopped.
    void stop(int mode = 2);

private:
    void run(DownloadTask task);
    void join();

    std::thread worker_;
    std::atomic<bool> stopRequested_{false};
    std::atomic<long long> received_{0};
    std::mutex resultMutex_;
    std::string result_;
};

}  // namespace platform
