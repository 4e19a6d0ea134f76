/*
 * Leads the operator from a password panel to the version notice and on to an upgrade from a
 * chosen file or a download. startUpgrade makes a backup first, then installs the local package or
 * asks the server for a URL and starts the transfer, whose end is posted back to the window's
 * thread and installs the package there. Both ways meet in installAndHandOver; success closes the
 * window and ends the program, and a failure goes through refuse, which withdraws the backup. The
 * timer's interval and the global download total together mark a running download, and while
 * either is above zero the window does not close.
 */
#include "admin/upgradeform.h"

#include <chrono>
#include <cmath>
#include <filesystem>
#include <system_error>
#include <thread>
#include <utility>

#include "admin/backup.h"
#include "admin/upgrade.h"
#include "common/dialogs/waitform.h"
#include "common/modules/windowinputs.h"
#include "common/modules/windowregistry.h"
#include "data/documenttables.h"
#include "data/generictables.h"
#include "platform/dialogs.h"
#include "platform/download.h"
#include "platform/files.h"
#include "platform/forms/app.h"
#include "platform/forms/control.h"
#include "platform/forms/placing.h"
#include "platform/messageanswers.h"
#include "platform/waitwindow.h"

std::atomic<long long> upgradeDownloadTotal{0};

namespace {

// The window opens 220 high for the password alone and grows to 370 once it is accepted.
constexpr int kUpgradeFormWidth = 470, kPasswordHeight = 220, kVersionsHeight = 370;
// The Windows message box flag for the exclamation icon, added to the button flags.
constexpr int kExclamation = 0x30;
// A package download gives up when nothing arrives for a minute or it grows past 1 GB.
constexpr int kPackageConnectTimeoutMs = 10000, kPackageReceiveTimeoutMs = 60000;
// 1,073,741,824 bytes, the same figure as the limit on a package's total unpacked size.
constexpr long long kPackageMaxBytes = 1LL << 30;

}  // namespace

// Members are initialised in the order the class declares them, so a frame must be declared before
// the controls placed in it. Placed coordinates count from the frame: the html box of 440 by 120
// at 2,2 leaves a rim of 2 inside the 444 by 124 frame.
UpgradeForm::UpgradeForm()
    : forms::Window("UpgradeForm", kUpgradeFormWidth, kPasswordHeight, "系统升级(先升主机)"),
      外形框1(add<forms::ShapeBox>("外形框1", 10, 8, 444, 124)),
      简单超文本框1(forms::placed(add<forms::SimpleHtml>("简单超文本框1", 2, 2, 440, 120), 外形框1)),
      分组框1(add<forms::GroupBox>("分组框1", 10, 136, 444, 58)),
      标签1(forms::placed(forms::addLabel(*this, "标签1", 12, 26, 50, "版本号"), 分组框1)),
      编辑框版本(forms::placed(add<forms::EditBox>("编辑框版本", 64, 23, 150, 22), 分组框1)),
      标签2(forms::placed(forms::addLabel(*this, "标签2", 226, 26, 60, "更新目期"), 分组框1)),
      编辑框更新日期(forms::placed(add<forms::EditBox>("编辑框更新日期", 288, 23, 144, 22), 分组框1)),
      图片框1(add<forms::PicBox>("图片框1", 10, 200, 40, 40)),
      单选框2(add<forms::RadioBox>("单选框2", 60, 202, 200, 20)),
      编辑框4升级文件(add<forms::EditBox>("编辑框4升级文件", 60, 230, 290, 24)),
      按钮1(add<forms::Button>("按钮1", 360, 229, 94, 26)),
      进度条1(add<forms::ProgressBar>("进度条1", 10, 262, 444, 18)),
      按钮升级(add<forms::Button>("按钮升级", 180, 290, 110, 30)),
      时钟1(add<forms::Timer>("时钟1", 0, 0, 0, 0)),
      通用对话框1(add<forms::CommonDlg>("通用对话框1", 0, 0, 0, 0)),
      外形框2(add<forms::ShapeBox>("外形框2", 0, 0, kUpgradeFormWidth - forms::kFrameWidth, 192)),
      标签3(forms::placed(forms::addLabel(*this, "标签3", 60, 36, 300, "请输入系统管理员密码："), 外形框2)),
      编辑框口令(forms::placed(add<forms::EditBox>("编辑框口令", 60, 64, 330, 24), 外形框2)),
      按钮3密码确认(forms::placed(add<forms::Button>("按钮3密码确认", 120, 116, 90, 28), 外形框2)),
      按钮3密码取消(forms::placed(add<forms::Button>("按钮3密码取消", 240, 116, 90, 28), 外形框2)),
      downloader_(std::make_unique<platform::FileDownloader>()),
      alive_(std::make_shared<bool>(true))
{
    外形框1.setVisible(false);
    分组框1.setCaption("");
    编辑框版本.setEnabled(false);
    编辑框更新日期.setEnabled(false);
    单选框2.setCaption("最新版本位置");
    编辑框4升级文件.setEnabled(false);
    按钮1.setCaption("浏览");
    进度条1.setMaximum(100);
    按钮升级.setCaption("立即升级");
    // An interval of 0 stands for no download; the progress display and the close question both
    // test it.
    时钟1.setInterval(0);
    通用对话框1.filter = "升级文件(*.nnk)|*.nnk";
    编辑框口令.setPasswordMode(true);
    setClosesOnEscape(true);
    按钮3密码确认.setCaption("确认");
    按钮3密码取消.setCaption("取消");

    using forms::Event;
    namespace ev = forms::ev;
    on(ev::Created, [this](const Event&) { return loadUpgradeForm(), 0; });
    // 1 lets the window close and 0 keeps it open.
    on(ev::CloseQuery, [this](const Event&) { return confirmUpgradeFormClose() ? 1 : 0; });
    按钮3密码确认.on(ev::Clicked, [this](const Event&) { return confirmUpgradePassword(), 0; });
    按钮3密码取消.on(ev::Clicked, [this](const Event&) { return close(), 0; });
    按钮1.on(ev::Clicked, [this](const Event&) { return chooseLocalUpgradeFile(), 0; });
    时钟1.on(ev::Tick, [this](const Event&) { return showUpgradeDownloadProgress(), 0; });
    按钮升级.on(ev::Clicked, [this](const Event&) { return startUpgrade(), 0; });
}

// The flag falls before the transfer is stopped, so an end already posted to the loop finds it
// false, or gone, and does not touch the window. The total is global and outlives the window; left
// above zero it would keep the next one from closing.
UpgradeForm::~UpgradeForm()
{
    *alive_ = false;
    downloader_->stop();
    upgradeDownloadTotal = 0;
}

void UpgradeForm::loadUpgradeForm()
{
    setOuterSize(kUpgradeFormWidth, kPasswordHeight);
    编辑框口令.setFocus();
}

void UpgradeForm::confirmUpgradePassword()
{
    // A wrong password changes nothing: the panel stays and the window keeps its small size.
    if (!upgradePasswordMatches(编辑框口令.text())) return (void)showMessageBox(kUpgradeWrongPasswordText, 0, "");
    编辑框口令.setText("");
    外形框2.setVisible(false);
    setOuterSize(kUpgradeFormWidth, kVersionsHeight);
    单选框2.setChecked(false);
    const RecordRow xt = documentTables.findSystemVersion();
    // When the version record cannot be read, the version fields stay unfilled and the notice
    // frame stays hidden.
    if (const std::string error = genericTables.getLastError(); !error.empty()) return (void)showMessageBox(error);
    编辑框版本.setText(installedVersionText(xt));
    编辑框更新日期.setText(installedDateText(xt.get("YXRQ")));
    单选框2.setChecked(true);
    外形框1.setVisible(true);
    const UpgradeNotice notice = upgradeNotice(updateConfigText);
    // The notice decides the button only at first; choosing a local package enables it even when
    // no newer build is offered.
    按钮升级.setEnabled(notice.newer);
    简单超文本框1.setContent(notice.html);
}

void UpgradeForm::chooseLocalUpgradeFile()
{
    通用对话框1.initialFolder = platform::runFolder();
    // Cancelling the dialog keeps the file chosen before and the button as it was.
    if (!通用对话框1.open()) return;
    编辑框4升级文件.setText(通用对话框1.fileName);
    按钮升级.setEnabled(true);
}

void UpgradeForm::showUpgradeDownloadProgress()
{
    // Read once into a local, because the transfer's thread may change the total between the test
    // for zero and the division.
    const long long total = upgradeDownloadTotal;
    const long long received = 时钟1.interval() > 0 ? downloader_->received() : 0;
    // 50 bytes of 200 give 100.0 * 50 / 200 = 25. Until the length is known the total is 0, and
    // the bar stays at 0 without a division.
    进度条1.setPosition(total > 0 ? static_cast<int>(std::lround(100.0 * static_cast<double>(received) / total)) : 0);
}

// The total alone would not do: it is set only when the transfer reports its begin, while the
// interval is already above zero before the transfer is started.
bool UpgradeForm::confirmUpgradeFormClose() const { return upgradeDownloadTotal <= 0 && 时钟1.interval() <= 0; }

namespace {

constexpr const char* kUpgradeSheetCloseText = "正在进行系统升级，完成后才能关闭，请稍候...";
constexpr const char* kUpgradeLeavingText = "正在进行系统升级，完成后才能退出，请稍候...";
// Said on the sheet before the program ends for the upgrade program, for the moment the hand-over waits.
constexpr const char* kHandOverText = "升级程序已启动，本程序现在关闭；升级完成后会自动重新启动本程序。";
constexpr int kHandOverWaitMs = 1000;

// The upgrade's work from the backup to the hand-over: under the sheet over the upgrade window, the
// close of it and of the main window refused with the reason.
class UpgradeSheet {
public:
    // The members' order matters: the sheet goes up before closing is refused, and on leaving the
    // refusal is lifted first and the sheet hidden after it.
    explicit UpgradeSheet(forms::Window& window) : shown_(window), refusal_(window, kUpgradeSheetCloseText, kUpgradeLeavingText) {}

private:
    // Hiding sits in a destructor, so the sheet comes down however the block is left, by an
    // exception too.
    struct Shown {
        explicit Shown(forms::Window& window) { showWaitWindow(&window); }
        ~Shown() { hideWaitWindow(); }
    } shown_;
    WaitCloseRefusal refusal_;
};

}  // namespace

void UpgradeForm::startUpgrade()
{
    if (showMessageBox(kUpgradeQuestionText, kMessageYesNo + kExclamation, kUpgradeQuestionTitle) != kMessageYes) return;
    // Disabled before events are pumped, so a second click cannot start another upgrade meanwhile;
    // refuse enables it again.
    按钮升级.setEnabled(false);
    forms::pumpEvents();
    platform::removeFile(platform::runFolder() + "\\UpdateMsg.ini");
    Refusal refusal;
    bool handedOver = false;
    std::string reply;
    const std::string local = 编辑框4升级文件.text();
    {
        // The sheet lasts for this block only. Messages and the closing of the window come after
        // it, since the sheet refuses a close while it stands.
        const UpgradeSheet sheet(*this);
        // No package is touched without a backup made first, under a name of its own: the backup of an
        // earlier upgrade may be the only copy of the database before it.
        recordBefore_ = lastBackupRecord();
        // An empty name means the backup failed, and then neither the server nor a package is
        // tried. The earlier backup record had to be read before this call to be the one put back
        // on a refusal.
        backup_ = backupDatabaseToNewName(programBackupFolder());
        if (backup_.empty())
            refusal = {kUpgradeBackupFailedText, {}};
        else if (local.empty())
            reply = postUpgradeRequest(kUpgradeRequestBody);
        else if (!platform::fileExists(local))
            refusal = {kUpgradeNoLocalFileText, {}};
        else
            handedOver = installAndHandOver(local, refusal);
    }
    if (handedOver) return handOver();
    std::string url;
    // Only the download way needs a URL. The server's reply is added to the message, so the
    // operator sees what came back.
    if (refusal.text.empty() && local.empty() && !packageUrlFromReply(reply, url)) refusal = {kUpgradeNoInfoText + reply, {}};
    if (!refusal.text.empty()) return refuse(refusal);
    进度条1.setPosition(0);
    // The local name is fixed, so nothing in the URL decides where the file lands.
    downloadUpgradePackage(url, "update.nnk");
}

void UpgradeForm::downloadUpgradePackage(const std::string& url, const std::string& fileName)
{
    const std::string path = platform::runFolder() + "\\temp\\" + fileName;
    // An old package must be gone first: the end of the download tests that the file exists, and a
    // leftover would pass for the new one.
    if (platform::fileExists(path) && !platform::removeFile(path)) return refuse({kUpgradeDeleteOldText, {}});
    std::error_code ec;
    std::filesystem::create_directories(platform::toNativePath(platform::runFolder() + "\\temp"), ec);
    downloadFile_ = path;
    platform::DownloadTask task;
    task.url = url;
    task.localFile = path;
    task.connectTimeoutMs = kPackageConnectTimeoutMs;
    task.receiveTimeoutMs = kPackageReceiveTimeoutMs;
    task.maxBytes = kPackageMaxBytes;
    // A weak pointer, so the callback does not keep the flag alive; once the window is destroyed,
    // lock gives null.
    std::weak_ptr<bool> alive = alive_;
    // Runs on the transfer's thread, so it only stores the atomic total or posts to the loop, and
    // touches no control.
    task.statusCallback = [this, alive](int status, long long, long long value, long long, long long) {
        if (status == platform::kTransferBegun) {
            upgradeDownloadTotal = value;
            return;
        }
        // Other states are passed over, since the timer asks the downloader for the received bytes
        // itself.
        if (status != platform::kTransferFinished && status != platform::kTransferStopped && status != platform::kTransferFailed)
            return;
        // What the end starts (messages, unpacking, closing the windows) belongs to the window's thread.
        forms::postToLoop([this, alive, status] {
            const auto live = alive.lock();
            if (live && *live) onUpgradeDownloadStatus(status);
        });
    };
    forms::pumpEvents();
    // Set before the transfer starts, so the window already refuses to close while no length is
    // known. The bar is refreshed about ten times a second.
    时钟1.setInterval(100);
    时钟1.start();
    // A transfer that does not start takes the same end as a failed one, which resets the timer
    // and withdraws the backup.
    if (!downloader_->start(task)) onUpgradeDownloadStatus(platform::kTransferFailed);
    forms::pumpEvents();
}

void UpgradeForm::onUpgradeDownloadStatus(int status)
{
    进度条1.setPosition(0);
    时钟1.stop();
    // Stopping the timer is not enough, as the close question reads the interval. It and the total
    // must both be 0 before handOver calls close, or the window would refuse.
    时钟1.setInterval(0);
    upgradeDownloadTotal = 0;
    if (status != platform::kTransferFinished || !platform::fileExists(downloadFile_)) return refuse({kUpgradeDownloadFailedText, {}});
    Refusal refusal;
    bool handedOver = false;
    {
        const UpgradeSheet sheet(*this);
        handedOver = installAndHandOver(downloadFile_, refusal);
    }
    if (handedOver) return handOver();
    refuse(refusal);
}

bool UpgradeForm::installAndHandOver(const std::string& packagePath, Refusal& refusal)
{
    // Every result but Started fills the refusal and returns false; the caller shows it once the
    // sheet is down.
    switch (installUpgradePackage(packagePath)) {
    case InstallResult::Started: break;
    case InstallResult::FileError: refusal = {kUpgradeFileErrorText, kUpgradeFailedTitle}; return false;
    case InstallResult::TooLarge: refusal = {kUpgradeTooLargeText, kUpgradeFailedTitle}; return false;
    case InstallResult::CopyFailed: refusal = {kUpgradeCopyFailedText, kUpgradeFailedTitle}; return false;
    case InstallResult::RunFailed: refusal = {kUpgradeRunFailedText, kUpgradeFailedTitle}; return false;
    }
    // The upgrade program waits for this one to end: the operator is told why the program goes.
    platform::showWaitText(kHandOverText);
    // A steady clock, so a change of the system time cannot stretch or cut the wait. With pauses
    // of 20 ms the loop makes at most about 50 rounds in the 1000 ms.
    const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(kHandOverWaitMs);
    while (std::chrono::steady_clock::now() < until) {
        // Only the wait window's events are handled, so its text is drawn while input to other
        // windows is not acted on. Without a wait window the loop just sleeps.
        if (WaitForm* form = currentWaitForm()) forms::pumpEventsOnlyFor(*form);
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return true;
}

void UpgradeForm::handOver()
{
    close();
    runRoutine("endProgram");
}

// The common end of every failure after the operator's yes. The exchange empties backup_ as it
// passes the name on, so a later refusal cannot withdraw the same backup twice.
void UpgradeForm::refuse(const Refusal& refusal)
{
    // Nothing was upgraded: the backup made for it goes, and the record of the last backup with it.
    withdrawBackup(std::exchange(backup_, std::string()), recordBefore_);
    if (refusal.title.empty())
        showMessageBox(refusal.text);
    else
        showMessageBox(refusal.text, 0, refusal.title);
    // The button is touched only while the window is loaded; the operator can then try again.
    if (loaded()) 按钮升级.setEnabled(true);
}

void registerUpgradeForm()
{
    registerWindow("UpgradeForm", [](const WindowRequest&) -> std::unique_ptr<forms::Window> {
        // The right is checked at each opening, not at registration; without it no window is
        // built.
        if (!mayUpgrade()) return nullptr;
        return std::make_unique<UpgradeForm>();
    });
}
