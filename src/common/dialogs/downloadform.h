#pragma once
// The download window: fetches one file into the run folder's temp folder, shows its progress, and
// asks before the operator stops it.
#include <string>

#include "platform/download.h"
#include "platform/forms/controls.h"
#include "platform/forms/inputs.h"
#include "platform/forms/window.h"

// Inputs, set by openDownloadWindow just before the window opens.
extern std::string downloadUrl;
extern std::string downloadFileName;
// The file's total size as the transfer reports it (0 until then, or when unknown).
extern long long downloadTotalSize;
// Not empty once a download has finished; emptied when a download starts.
extern std::string downloadResult;
extern platform::FileDownloader downloader;
extern platform::DownloadTask downloadTask;

class DownloadProgressForm : public forms::Window {
public:
    DownloadProgressForm();
    ~DownloadProgressForm() override;

    forms::Label& nameLabel;           // 标签名称
    forms::ProgressBar& progressBar;   // 进度条1
    forms::TransLabel& percentLabel;   // 透明标签1
    forms::Timer& timer;               // 时钟1

    void loadDownloadProgressForm();
    void startFileDownload(const std::string& url, const std::string& fileName);
    void showDownloadProgress();
    // Runs on the window thread for each status the transfer reported.
    int onFileDownloadStatus(int status, long long a, long long b, long long c, long long d);
    void reportDownloadFailure();
    // Answers 0 to keep the window open.
    int confirmCloseDownload();

private:
    void stopTimer();
};

// Downloads url into run folder + "\temp\" + fileName through the download window; gives that path
// when the download finished, else "" (also when an argument is empty: "提供参数错误！").
std::string openDownloadWindow(const std::string& url, const std::string& fileName);
