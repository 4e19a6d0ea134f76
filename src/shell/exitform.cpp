#include "shell/exitform.h"

#include <QWidget>

#include <algorithm>
#include <memory>

#include "admin/backup.h"
#include "admin/systemrebuildform.h"
#include "common/dialogs/messagebox.h"
#include "common/dialogs/waitform.h"
#include "common/modules/closerefusal.h"
#include "common/modules/windowinputs.h"
#include "common/modules/windowregistry.h"
#include "common/pagehost/pagehost.h"
#include "data/rights.h"
#include "data/systemsettings.h"
#include "platform/datetime.h"
#include "platform/dialogs.h"
#include "platform/files.h"
#include "shell/mainform.h"
#include "shell/modules.h"
#include "shell/shellwindows.h"

int exitChoice = 0;
std::string exitBackupFolder;
std::function<bool()> exitBackupOffered;

namespace {

constexpr int kFrameGrey = 0xC0C0C0;
// Said on the sheet of a backup or restore when the operator asks to leave meanwhile.
constexpr const char* kLeavingWaitsText = "完成后才能退出，请稍候...";

// The system settings on the page systemSettingsTab names.
void openSystemSettings() { openModule("1121"); }

}  // namespace

ExitForm::ExitForm()
    : forms::Window("ExitForm", 409, 175, "退出系统"),
      画板1(add<forms::DrawPanel>("画板1", 0, 0, 409, 170)),
      标签1(add<forms::Label>("标签1", 2, 2, 261, 21)),
      外形框1(add<forms::ShapeBox>("外形框1", 10, 16, 265, 110)),
      简单超文本框1(add<forms::SimpleHtml>("简单超文本框1", 2, 24, 261, 84)),
      编辑框1(add<forms::EditBox>("编辑框1", 8, 72, 40, 16)),
      超级按钮备份退出(add<forms::SuperBtn>("超级按钮备份退出", 288, 16, 96, 24)),
      超级按钮退出(add<forms::SuperBtn>("超级按钮退出", 288, 48, 96, 24)),
      超级按钮取消(add<forms::SuperBtn>("超级按钮取消", 329, 104, 55, 24))
{
    标签1.setText("您辛苦了！");
    编辑框1.setReadOnly(true);
    超级按钮备份退出.setCaption("备份后退出");
    超级按钮退出.setCaption("不备份退出");
    超级按钮取消.setCaption("取消");
    // The frame sits behind the hint; the label and the hint above it.
    外形框1.setVisible(false);
    on(forms::ev::Created, [this](const forms::Event&) {
        onExitFormCreated();
        return 0;
    });
    on(forms::ev::CloseQuery, [this](const forms::Event&) {
        if (!chosen_) onExitCancel();
        return 1;
    });
    // However else the dialog goes without a choice, the main window stays.
    on(forms::ev::Destroyed, [this](const forms::Event&) {
        if (!chosen_) exitChoice = 3;
        return 0;
    });
    超级按钮备份退出.on(forms::ev::Clicked, [this](const forms::Event&) {
        onBackupAndExit();
        return 0;
    });
    超级按钮退出.on(forms::ev::Clicked, [this](const forms::Event&) {
        onExitDirectly();
        return 0;
    });
    超级按钮取消.on(forms::ev::Clicked, [this](const forms::Event&) {
        onExitCancel();
        return 0;
    });
    简单超文本框1.on(forms::ev::LinkClicked, [this](const forms::Event&) {
        onExitHintLink();
        return 0;
    });
}

void ExitForm::drawFrame(const forms::Control& button)
{
    画板1.drawRect(button.left() - 1, button.top() - 1, button.left() + button.width() + 1, button.top() + button.height() + 1);
}

void ExitForm::onExitFormCreated()
{
    画板1.setPanelBackColour(0xFFFFFF);
    画板1.clear();
    画板1.setPenColour(kFrameGrey);
    画板1.setBrushColour(0xFFFFFF);
    const bool offered = !exitBackupOffered || exitBackupOffered();
    if (offered) {
        超级按钮备份退出.setVisible(true);
        drawFrame(超级按钮备份退出);
        showExitBackupHint();
    } else {
        超级按钮备份退出.setVisible(false);
        超级按钮退出.setCaption("直接退出");
    }
    drawFrame(超级按钮退出);
    drawFrame(超级按钮取消);
}

std::string ExitForm::showExitBackupHint()
{
    exitBackupFolder = systemSettings.getBackupFolder();
    if (exitBackupFolder.empty()) exitBackupFolder = platform::runFolder() + "\\backup";
    std::string hint;
    if (platform::directoryExists(exitBackupFolder)) {
        hint = "建议您点 【备份后退出】 </br>您备份的文件将保存在以下目录: </br>";
        // Below the hint's two lines as this font draws them (33 pixels down would cover the second).
        编辑框1.move(3, 简单超文本框1.top() + 46, 外形框1.width() - 5, 36);
        编辑框1.setVisible(true);
        编辑框1.setText(platform::systemPath(exitBackupFolder));
    } else {
        编辑框1.setVisible(false);
        hint = "您的 退出备份 目录不存在，</br>请先进行 <a event=1>设置</a> ";
        exitBackupFolder.clear();
    }
    简单超文本框1.setContent("<table border=0><tr><td rowspan =2><font size=10pt>" + hint +
                             " </font></td><td><font size=11pt> </font></td></tr><tr><td><font size=12pt> </font></td></tr></table>");
    return exitBackupFolder;
}

void ExitForm::onBackupAndExit()
{
    if (showExitBackupHint().empty()) {
        showMessageBox("请先设置 【退出备份】 存放的目录！");
        systemSettingsTab = 3;
        openSystemSettings();
        if (showExitBackupHint().empty()) return;
    }
    exitChoice = 1;
    chosen_ = true;
    close();
}

void ExitForm::onExitDirectly()
{
    exitChoice = 2;
    chosen_ = true;
    close();
}

void ExitForm::onExitCancel()
{
    exitChoice = 3;
    chosen_ = true;
    close();
}

void ExitForm::onExitHintLink()
{
    systemSettingsTab = 3;
    openSystemSettings();
    showExitBackupHint();
}

bool backupOnExit()
{
    return backupDatabase(exitBackupFileName(exitBackupFolder, platform::datePart(platform::currentDateTime())));
}

bool confirmExitChoice()
{
    if (exitChoice == 3) return false;
    if (exitChoice == 1) {
        showWaitWindow(nullptr);
        bool made = false;
        {
            // The backup is the way out the operator chose: alt+F4 or the close box meanwhile neither
            // cut it short nor take the main window from it (after a failed copy the program stays
            // with its window and the box), and the sheet says why.
            std::unique_ptr<WaitCloseRefusal> refusal;
            if (MainForm* main = mainForm(); main && main->loaded())
                refusal = std::make_unique<WaitCloseRefusal>(*main, std::string("正在备份数据库，") + kLeavingWaitsText);
            made = backupOnExit();
        }
        hideWaitWindow();
        return made;
    }
    return true;
}

bool closeModuleWindows()
{
    for (int i = pageHost.pageCount(); i >= 1; i = std::min(i - 1, pageHost.pageCount())) {
        forms::Window* page = pageHost.pageWindow(i);
        // The page that asks shows in front, its tab marked.
        pageHost.refresh(i);
        if (page && page->loaded()) page->widget()->raise();
        const int before = pageHost.pageCount();
        pageHost.closePageWindow(page);
        if (pageHost.pageCount() == before) return false;
    }
    // The notice and caller windows hold no work and go with the main window, which may yet stay
    // (a failed exit backup).
    CloseRefusal refusal;
    if (askOwnedWindowsToClose({"NoticePopupForm", "CallerIdForm"}, refusal)) return true;
    // The window that holds the exit comes to the front; one that kept itself open without a word
    // (busy) is named, so that the way out does not just seem dead.
    if (refusal.window) {
        refusal.window->showNormal();
        if (!refusal.asked) showMessageBox("窗口【" + refusal.window->caption() + "】正在处理，暂时不能关闭，请稍后再退出！");
    }
    return false;
}

namespace {

// A backup or restore under way goes on to its end: leaving now would abandon it half written. The
// sheet over it says why the program stays (a box would hold the copy's read of the file open).
bool waitForTheDatabaseCopy()
{
    // A rebuild goes on to its end the same way: what the main window's close would do meanwhile (the
    // exit dialog's own loop) held the rebuild up under its sheet.
    if (systemRebuildRunning == 1) {
        const std::string text = std::string("正在进行系统重建，") + kLeavingWaitsText;
        if (WaitForm* sheet = currentWaitForm())
            sheet->say(text);
        else
            showMessageBox(text);
        return true;
    }
    return tellWhileADatabaseCopyRuns(kLeavingWaitsText);
}

}  // namespace

bool onMainFormCloseQuery()
{
    if (waitForTheDatabaseCopy()) return false;
    ExitForm form;
    form.showModal();
    // Only a choice to leave asks the open windows, and before any backup is made.
    if (exitChoice != 3 && !closeModuleWindows()) return false;
    return confirmExitChoice();
}

void exitProgram()
{
    if (waitForTheDatabaseCopy() || showMessageBox("您确定要退出系统吗？", 4, "信息：") != kMessageYes) return;
    if (closeModuleWindows()) destroyMainForm();
}

void logOff()
{
    if (waitForTheDatabaseCopy() || showMessageBox("您确定要注销当前用户吗？", 4) != kMessageYes) return;
    if (!closeModuleWindows()) return;
    destroyMainForm();
    loadStartupForm();
}
