/*
 * Fetches the update configuration in the background and compares its build with the program's
 * own. The downloader's final status is posted to the message loop, where the file is read,
 * removed, converted into updateConfigText and judged. Whoever receives the VersionCheck must hold
 * it until the answer comes, because destroying it clears the alive flag and stops the download.
 */
#include "shell/versioncheck.h"

#include <atomic>

#include "common/modules/windowinputs.h"
#include "common/updateserver.h"
#include "platform/codepage.h"
#include "platform/download.h"
#include "platform/files.h"
#include "platform/forms/app.h"
#include "platform/json/jsonobject.h"
#include "platform/json/scriptvalue.h"
#include "shell/login.h"

std::string updateConfigUrl() { return updateServerUrl(kUpdateConfigPath); }

bool namesNewerBuild(const std::string& configText)
{
    if (configText.empty()) return false;
    JsonObject config;
    if (!config.parseStrict(configText)) return false;
    const double build = jsondetail::textToNumber(config.getText("tqmr_kv.Build"));
    const double own = jsondetail::textToNumber(kProgramBuild);
    // The margin keeps rounding noise from passing as an update: 19.0618 against itself differs by
    // 0 and fails, while 19.0619 is ahead by about 0.0001 and passes.
    return build > 1e-7 && build - own > 1e-7;
}

VersionCheck::VersionCheck() : downloader_(std::make_unique<platform::FileDownloader>()), alive_(std::make_shared<bool>(true)) {}

VersionCheck::~VersionCheck()
{
    *alive_ = false;
    downloader_->stop();
}

bool VersionCheck::running() const { return running_; }

bool VersionCheck::start(const std::string& url, const std::string& file, Done done)
{
    // Without a url, done is never called; the return value is the sole sign.
    if (url.empty()) return false;
    platform::DownloadTask task;
    task.url = url;
    task.localFile = file;
    task.connectTimeoutMs = kVersionCheckTimeoutMs;
    task.totalTimeoutMs = kVersionCheckTimeoutMs;
    task.maxBytes = kUpdateConfigMaxBytes;
    // Held weakly, so a reply posted before the check was destroyed finds the flag expired or
    // false and touches no member.
    std::weak_ptr<bool> alive = alive_;
    task.statusCallback = [this, alive, file, done](int status, long long, long long, long long, long long) {
        if (status != platform::kTransferFinished && status != platform::kTransferFailed &&
            status != platform::kTransferStopped)
            return;
        // Runs on the window thread, and only while this check still exists.
        forms::postToLoop([this, alive, file, done, status] {
            const auto live = alive.lock();
            if (!live || !*live) return;
            running_ = false;
            std::string bytes;
            // After a failed or stopped transfer bytes stays empty, so done is told false.
            if (status == platform::kTransferFinished) {
                platform::readFile(file, bytes);
                platform::removeFile(file);
            }
            updateConfigText = platform::utf8ToGbk(bytes);
            if (done) done(!bytes.empty() && namesNewerBuild(updateConfigText));
        });
    };
    running_ = downloader_->start(task);
    return running_;
}

std::unique_ptr<VersionCheck> checkOnlineVersion(std::function<void()> newer)
{
    updateConfigText.clear();
    auto check = std::make_unique<VersionCheck>();
    const std::string file = platform::runFolder() + "\\temp\\QvConfigUtf.txt";
    check->start(updateConfigUrl(), file, [newer](bool isNewer) {
        if (isNewer && newer) newer();
    });
    return check;
}
