#pragma once
// The exit dialog 退出系统 and the ways out of the main window: close with or without a backup of
// the database into the exit-backup folder, 退出系统 and 注销/登录.
#include <functional>
#include <string>

#include "platform/forms/controls.h"
#include "platform/forms/drawpanel.h"
#include "platform/forms/html.h"
#include "platform/forms/superbtn.h"
#include "platform/forms/window.h"

// The dialog's answer: 1 back up then exit, 2 exit without backup, 3 cancel (0 before any).
extern int exitChoice;
// The exit-backup folder as the dialog found it; empty when it does not exist.
extern std::string exitBackupFolder;
// Whether the dialog offers the backup (the main menu's 系统数据备份 shows and is local); the
// main window sets it, without one the backup is offered.
extern std::function<bool()> exitBackupOffered;

class ExitForm : public forms::Window {
public:
    ExitForm();

    forms::DrawPanel& 画板1;
    forms::Label& 标签1;
    forms::ShapeBox& 外形框1;
    forms::SimpleHtml& 简单超文本框1;
    forms::EditBox& 编辑框1;
    forms::SuperBtn& 超级按钮备份退出;
    forms::SuperBtn& 超级按钮退出;
    forms::SuperBtn& 超级按钮取消;

    void onExitFormCreated();
    std::string showExitBackupHint();
    void onBackupAndExit();
    void onExitDirectly();
    void onExitCancel();
    void onExitHintLink();

private:
    void drawFrame(const forms::Control& button);
    // A button's choice stands: the dialog's own close box only counts while none was made.
    bool chosen_ = false;
};

// The main window's close query: shows the dialog and acts on the choice. True when the main
// window is to be destroyed.
bool onMainFormCloseQuery();
bool confirmExitChoice();
bool backupOnExit();
// Every page and module window of the main window is asked to close through its own close query,
// as its tab or close box asks; false when one keeps itself open (its operator kept unsaved work).
bool closeModuleWindows();
// 退出系统 and 注销/登录 of the main menu.
void exitProgram();
void logOff();
