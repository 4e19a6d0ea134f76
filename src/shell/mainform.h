#pragma once
// The main window: the navigation strip with its menus, the company banner and the main toolbar on
// it, the page tabs and page area in which module windows open, and the status bar. The login
// opens it; log off and exit destroy it.
#include <map>
#include <memory>
#include <string>

#include "common/toolbar/toolbar.h"
#include "platform/forms/bars.h"
#include "platform/forms/commondlg.h"
#include "platform/forms/controls.h"
#include "platform/forms/drawpanel.h"
#include "platform/forms/html.h"
#include "platform/forms/menu.h"
#include "platform/forms/superbtn.h"
#include "platform/forms/window.h"

class VersionCheck;

inline constexpr const char* kNoUnreadNoticeCaption = "  ◆◆ 没有未读消息，点此发布内部消息  ◆◆";

namespace waittimes {
// The wait sheet's times the main window keeps for part 3 of its status bar: an hour's work at the
// counter must not grow the list without end.
inline constexpr std::size_t kKept = 20;
// The newest of the sheet's times ("0.312,2,1.5,..."), no more than kKept.
std::string kept(const std::string& times);
// The newest time with what it is, as part 3 shows it: "等待0.31秒", or the word of a read stopped.
std::string shown(const std::string& times);
}  // namespace waittimes

class MainForm : public forms::Window {
public:
    MainForm();
    ~MainForm() override;

    // 1 while the window fills the work area: dragging and resizing by the border are off then.
    int maximised = 0;

    forms::MenuBar& 菜单栏;
    forms::PageControl& 高级选择夹导航上;
    forms::HyperLinker& 超级链接框1;
    forms::PicBox& 图片框广告;
    forms::DrawPanel& 画板菜单;
    forms::SuperBtn& 按钮工具条;
    forms::ToolBar& 工具条_主;
    forms::QTip& 气球提示框1;
    forms::Label& 标签条1;
    forms::Label& 标签条;
    forms::DrawPanel& 画板选项卡;
    forms::PageControl& 高级选择夹导航;
    forms::PicBox& 图片框1;
    forms::StatusBar& 状态条1;
    forms::ProgressBar& 进度条1;
    forms::ShapeBox& 公告外形框;
    forms::SuperBtn& 超级按钮消息;
    forms::Timer& 时钟短信来电;
    forms::CommonDlg& 通用对话框1;

    void onMainFormCreated();
    void onMainFormDestroyed();
    void layoutMainForm();
    void showCompanyBanner();
    void onNavigationItemClicked(int item);
    // With a notice to read, it is shown (and marked read); with none, a new notice is written.
    void onMessageButton();
    // The message line: the operator's newest unread notice and their count, or an offer to write one.
    void refreshNoticeButton();
    // The main window's timer: the clock in part 0 of the status bar.
    void onCommTimer();
    void onAdvertPicture();
    void onMainToolbarButton(forms::SuperBtn& button);
    void onNewDocumentMenu(const std::string& message);
    // A message of the caller-ID box in the 来电 tab and its menu entry.
    void showCallerIdStatusInWindow(int code, const std::string& text);
    // The exit dialog offers a backup while 系统数据备份 shows and backs up this workstation.
    bool exitBackupMenuOffered() const;

    // The top menus by caption ("&F 系统管理 ", ..., "系统有新版本"), as the menu bar shows them.
    forms::Menu* topMenu(const std::string& caption) const;
    // Height of the menu bar above the window's work area.
    int menuBarHeight() const;
    // The new-build check started at creation (null once it has finished and been dropped).
    VersionCheck* versionCheck() const { return versionCheck_.get(); }

private:
    friend void buildMainMenu(MainForm& form);
    // The buttons of the "toolbar" layout into mainToolbarButtons, or the lone 设置工具条 button.
    void buildMainToolbar();
    std::map<std::string, forms::Menu*> menus_;
    std::unique_ptr<VersionCheck> versionCheck_;
    std::string reminderMinute_;  // the minute whose due reminders were taken
    // The wait sheet's times, newest first, the few the status bar's part 3 stands for.
    std::string waitTimes_;
    std::string reminderWaitLogged_;  // the minute whose reminders were logged as waiting
};

// The navigation strip's captions, item 1 to 14.
extern const char* const kNavigationCaptions[14];
// The top menu each of items 2 to 11 pops up.
extern const char* const kNavigationMenus[10];
constexpr const char* kNewVersionMenu = "系统有新版本";
constexpr const char* kNoCompanyNameText = "您还没有设置单位名称";

// Toggles the window between the work area (the screen less the taskbar's height) and the
// rectangle it had before.
void fitMainWindowToWorkArea(MainForm& window);
// The height in pixels of the desktop's panels docked at the top or bottom of the screen.
int queryTaskbarHeight();
