#pragma once
// 系统升级(先升主机): the operator's password, the installed version and the version check's
// notice, a local package or a download, and the hand-over to the upgrade program. Opened modally
// through the window registry under "UpgradeForm" by the super user or with right 1121.
#include <atomic>
#include <memory>
#include <string>

#include "admin/backup.h"
#include "platform/forms/commondlg.h"
#include "platform/forms/controls.h"
#include "platform/forms/html.h"
#include "platform/forms/inputs.h"
#include "platform/forms/window.h"

namespace platform {
class FileDownloader;
}

// The total length the running download reported; 0 when none runs. Written by the transfer's
// thread, read by the window's.
extern std::atomic<long long> upgradeDownloadTotal;

class UpgradeForm : public forms::Window {
public:
    UpgradeForm();
    ~UpgradeForm() override;

    forms::ShapeBox& 外形框1;
    forms::SimpleHtml& 简单超文本框1;
    forms::GroupBox& 分组框1;
    forms::Label& 标签1;
    forms::EditBox& 编辑框版本;
    forms::Label& 标签2;
    forms::EditBox& 编辑框更新日期;
    forms::PicBox& 图片框1;
    forms::RadioBox& 单选框2;
    forms::EditBox& 编辑框4升级文件;
    forms::Button& 按钮1;
    forms::ProgressBar& 进度条1;
    forms::Button& 按钮升级;
    forms::Timer& 时钟1;
    forms::CommonDlg& 通用对话框1;
    // The password panel lies over the rest until the password is right.
    forms::ShapeBox& 外形框2;
    forms::Label& 标签3;
    forms::EditBox& 编辑框口令;
    forms::Button& 按钮3密码确认;
    forms::Button& 按钮3密码取消;

    void loadUpgradeForm();
    void confirmUpgradePassword();
    void chooseLocalUpgradeFile();
    void showUpgradeDownloadProgress();
    bool confirmUpgradeFormClose() const;
    void startUpgrade();
    // The end of a download, on the window's thread: 4 finished, 8 stopped, 9 failed.
    void onUpgradeDownloadStatus(int status);

private:
    // What a failed upgrade tells, after the sheet has gone: over this window.
    struct Refusal {
        std::string text, title;
    };
    void downloadUpgradePackage(const std::string& url, const std::string& fileName);
    // Unpacks and starts the upgrade program, under the sheet; false with the refusal when it did not.
    bool installAndHandOver(const std::string& packagePath, Refusal& refusal);
    void handOver();
    void refuse(const Refusal& refusal);

    std::unique_ptr<platform::FileDownloader> downloader_;
    std::shared_ptr<bool> alive_;
    std::string downloadFile_;
    // The backup made for this upgrade, and the record of the last backup before it.
    std::string backup_;
    BackupRecord recordBefore_;
};

void registerUpgradeForm();
