#pragma once
// The check for a newer build at every start of the main window. The update configuration is
// fetched off the window thread with a time limit, so a slow or dead server never holds the window
// up; when it names a newer build than this program's, the window is told on its own thread.
#include <functional>
#include <memory>
#include <string>

// The path of the configuration on the update server.
constexpr const char* kUpdateConfigPath = "/download/Update/QvConfigUtf.txt";
// How long the whole fetch may take, and how large the configuration may be.
constexpr int kVersionCheckTimeoutMs = 8000;
constexpr long long kUpdateConfigMaxBytes = 256 * 1024;

// The configuration's address: sys.ini [更新] 服务器 (e.g. "http://host:port") + the path; empty
// when no server is set, and then nothing is fetched.
std::string updateConfigUrl();

// Whether a configuration (GBK) names a build newer than this program's (kProgramBuild, read as
// the decimal number 19.0618): strict JSON only, its
// "tqmr_kv.Build" as a number (or a text holding one) above 0 and above 19.0618 by more than 1e-7.
bool namesNewerBuild(const std::string& configText);

namespace platform {
class FileDownloader;
}

class VersionCheck {
public:
    // Called on the window thread once the fetch has ended: true when a newer build is named.
    using Done = std::function<void(bool newer)>;
    VersionCheck();
    // Stops a fetch still running; its answer never arrives.
    ~VersionCheck();
    VersionCheck(const VersionCheck&) = delete;
    VersionCheck& operator=(const VersionCheck&) = delete;

    // Starts the fetch of the url into the file (GBK path); false (and nothing fetched) without a url.
    bool start(const std::string& url, const std::string& file, Done done);
    bool running() const;

private:
    std::unique_ptr<platform::FileDownloader> downloader_;
    std::shared_ptr<bool> alive_;
    bool running_ = false;
};

// The main window's check: updateConfigText is emptied, the fetch starts, and when it ends
// updateConfigText holds the reply (GBK) and `newer` runs on the window thread if a newer build
// is named.
std::unique_ptr<VersionCheck> checkOnlineVersion(std::function<void()> newer);
