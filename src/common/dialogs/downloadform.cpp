/*
 * Runs one file transfer behind a modal window. openDownloadWindow puts the address and file name
 * into globals and shows the window, whose Created event starts the transfer; statuses come back
 * through the event queue to the window thread, while a timer polls the received byte count for
 * the bar. downloadResult joins the two ends: it is emptied before a transfer, filled on the
 * finished status and read once the window is gone. As this state is global, it serves one window
 * at a time.
 */
#include "common/dialogs/downloadform.h"

#include <QCoreApplication>
#include <QMetaObject>

#include <cmath>

#include "common/dialogs/messagebox.h"
#include "common/text.h"
#include "platform/dialogs.h"
#include "platform/files.h"
#include "platform/forms/app.h"

std::string downloadUrl;
std::string downloadFileName;
long long downloadTotalSize = 0;
std::string downloadResult;
platform::FileDownloader downloader;
platform::DownloadTask downloadTask;

namespace {

// The window that the transfer's statuses are for, and the number of its transfer: statuses of an
// earlier transfer, still on their way when the next one starts, are dropped. Window thread only.
DownloadProgressForm* statusWindow = nullptr;
int currentTransfer = 0;

std::string tempFolder() { return platform::runFolder() + "\\temp"; }

}  // namespace

// The transfer reports on its own thread; its statuses are handed to the window thread.
void downloadStatusCallback(int transfer, int status, long long a, long long b, long long c, long long d)
{
    // The application object is the receiver because the form may be destroyed before the queued
    // call runs. The numbers are captured by value, and the window and transfer are checked only
    // on delivery, in the window thread.
    QMetaObject::invokeMethod(
        QCoreApplication::instance(),
        [=] {
            if (statusWindow && transfer == currentTransfer) statusWindow->onFileDownloadStatus(status, a, b, c, d);
        },
        Qt::QueuedConnection);
}

DownloadProgressForm::DownloadProgressForm()
    : forms::Window("DownloadProgressForm", 420, 130, "下载中..."),
      nameLabel(add<forms::Label>("标签名称", 14, 16, 386, 20)),
      progressBar(add<forms::ProgressBar>("进度条1", 14, 48, 330, 18)),
      percentLabel(add<forms::TransLabel>("透明标签1", 352, 48, 50, 18)),
      timer(add<forms::Timer>("时钟1", 0, 0, 0, 0))
{
    statusWindow = this;
    on(forms::ev::Created, [this](const forms::Event&) {
        loadDownloadProgressForm();
        return 0;
    });
    on(forms::ev::CloseQuery, [this](const forms::Event&) { return confirmCloseDownload(); });
    timer.on(forms::ev::Tick, [this](const forms::Event&) {
        showDownloadProgress();
        return 0;
    });
}

DownloadProgressForm::~DownloadProgressForm()
{
    // A later window may have registered itself already; its pointer must stay.
    if (statusWindow == this) statusWindow = nullptr;
    // However the window went, no transfer goes on without it.
    downloader.stop();
}

void DownloadProgressForm::loadDownloadProgressForm() { startFileDownload(downloadUrl, downloadFileName); }

void DownloadProgressForm::startFileDownload(const std::string& url, const std::string& fileName)
{
    const std::string target = tempFolder() + "\\" + fileName;
    if (platform::fileExists(target) && !platform::removeFile(target)) {
        showMessageBox("删除原文件失败！", 0);
        return;
    }
    if (!platform::directoryExists(tempFolder())) ensureDirectoryPath(tempFolder());
    downloadTask.localFile = target;
    forms::pumpEvents();
    nameLabel.setText("正在下载：" + fileName);
    downloadTotalSize = 0;
    // Only a transfer that finishes now counts: an earlier one's result must not stand for it.
    downloadResult.clear();
    // The number goes up before the start, and the callback keeps its own copy, so a status left
    // over from transfer 1 no longer matches once transfer 2 is current.
    const int transfer = ++currentTransfer;
    downloadTask.connectTimeoutMs = 5000;
    downloadTask.receiveTimeoutMs = 10000;
    downloadTask.bufferSize = 1024000;
    downloadTask.statusCallback = [transfer](int status, long long a, long long b, long long c, long long d) {
        downloadStatusCallback(transfer, status, a, b, c, d);
    };
    downloadTask.url = url;
    downloader.start(downloadTask);
    timer.setInterval(100);
    timer.start();
    forms::pumpEvents();
}

void DownloadProgressForm::showDownloadProgress()
{
    // Until the begun status brings a size there is nothing to divide by.
    if (downloadTotalSize == 0) return;
    const double p = static_cast<double>(downloader.received()) / static_cast<double>(downloadTotalSize) * 100;
    // The bar rounds to two decimals before the cut to a whole number, the label cuts directly: at
    // 99.996 percent the bar stands at 100 and the label reads 99%.
    progressBar.setPosition(static_cast<int>(std::round(p * 100) / 100));
    percentLabel.setText(std::to_string(static_cast<long long>(p)) + "%");
}

void DownloadProgressForm::stopTimer()
{
    timer.stop();
    timer.setInterval(0);
}

int DownloadProgressForm::onFileDownloadStatus(int status, long long /*a*/, long long b, long long, long long)
{
    switch (status) {
    // The second number of the begun status is the total size that showDownloadProgress divides
    // by.
    case platform::kTransferBegun: downloadTotalSize = b; break;
    case platform::kTransferFinished:
        progressBar.setPosition(0);
        stopTimer();
        downloadResult = downloader.finish();
        close();
        break;
    case platform::kTransferStopped: stopTimer(); break;
    case platform::kTransferFailed: reportDownloadFailure(); break;
    default: break;
    }
    return 0;
}

void DownloadProgressForm::reportDownloadFailure() { showMessageBox("下载失败", 0); }

int DownloadProgressForm::confirmCloseDownload()
{
    if (showMessageBox("文件正在下载，确定要关闭吗？", 4) != kMessageYes) return 0;
    stopTimer();
    downloader.stop(2);
    forms::pumpEventsFor(500);
    return 1;
}

std::string openDownloadWindow(const std::string& url, const std::string& fileName)
{
    if (url.empty() || fileName.empty()) {
        showMessageBox("提供参数错误！", 0);
        return {};
    }
    // startFileDownload empties this too, but only after the old file is removed; when that
    // removal fails, this line is what keeps an earlier result from being returned.
    downloadResult.clear();
    downloadUrl = url;
    downloadFileName = fileName;
    {
        // The inner block destroys the form, and with it stops the downloader, before the result
        // is read below.
        DownloadProgressForm form;
        form.showModal();
    }
    return downloadResult.empty() ? std::string() : tempFolder() + "\\" + fileName;
}
