/*
 * Lets an operator choose groups of data to empty and runs the rebuild that deletes them.
 * Confirmation and, when staff records go, a new administrator password come first; then the
 * ticked groups are turned into statements, a backup is taken and the statements run under a wait
 * sheet. The global running flag ties the steps together: it is raised only after the last
 * question, makes the window refuse to close while set, and is lowered before the window closes
 * itself. The password window hands back an empty text for every way out except an accepted
 * password.
 */
#include "admin/systemrebuildform.h"

#include <memory>

#include "platform/forms/placing.h"
#include "admin/backup.h"
#include "admin/passwordchange.h"
#include "common/dialogs/waitform.h"
#include "common/modules/windowregistry.h"
#include "platform/dialogs.h"
#include "platform/forms/app.h"
#include "platform/forms/control.h"
#include "platform/messageanswers.h"
#include "platform/secrets.h"
#include "platform/waitwindow.h"

int systemRebuildRunning = 0;

namespace {

constexpr int kMessageOkCancelWarning = 1 + 48;
// Added once for each ticked group and once more after a complete run, so three ticked groups
// bring the bar to 40.
constexpr int kProgressStep = 10;
constexpr const char* kRebuildNoticeText =
    "系统重建是非常重要的操作，请用户根据需要选择重建选项：\r\n\r\n   1 所有明细账和单据将不再存在！\r\n\r\n   2 "
    "在做系统重建前，请先做数据备份！\r\n\r\n   3 在重建期请不要使用机器，不要按动键盘！";
// Said on the sheet when its close, this window's or the main window's is asked for while the rebuild works.
constexpr const char* kRebuildSheetCloseText = "正在进行系统重建，完成后才能关闭，请稍候...";
constexpr const char* kRebuildLeavingText = "正在进行系统重建，完成后才能退出，请稍候...";
constexpr const char* kRebuildBackupFailedText = "重建前的数据备份失败，没有删除任何数据。";

// Adds and captions a check box in one expression, so that the constructor can bind its reference
// members straight from the initialiser list.
forms::CheckBox& box(forms::Window& w, const char* name, int left, int top, int width, const char* caption)
{
    auto& b = w.add<forms::CheckBox>(name, left, top, width, 22);
    b.setCaption(caption);
    return b;
}

}  // namespace


// The control members are references, so each must be bound here, in the order the class declares
// them. A group box has to come before the controls placed in it, because placed() is handed that
// reference.
SystemRebuildForm::SystemRebuildForm()
    : forms::Window("SystemRebuildForm", 530, 460, "系统重建"),
      分组框2(add<forms::GroupBox>("分组框2", 10, 8, 500, 150)),
      标签4(forms::placed(add<forms::Label>("标签4", 14, 22, 472, 120), 分组框2)),
      分组框1(add<forms::GroupBox>("分组框1", 10, 166, 500, 160)),
      标签3(forms::placed(add<forms::Label>("标签3", 16, 26, 70, 20), 分组框1)),
      单据选择框(forms::placed(box(*this, "单据选择框", 104, 24, 120, "删除单据"), 分组框1)),
      标签2(forms::placed(add<forms::Label>("标签2", 16, 62, 60, 20), 分组框1)),
      选择框2(forms::placed(box(*this, "选择框2", 78, 60, 20, ""), 分组框1)),
      客户资料选择框(forms::placed(box(*this, "客户资料选择框", 234, 60, 120, "往来单位"), 分组框1)),
      员工资料选择框(forms::placed(box(*this, "员工资料选择框", 234, 90, 120, "员工资料"), 分组框1)),
      配件资料选择框(forms::placed(box(*this, "配件资料选择框", 104, 90, 120, "货品物料"), 分组框1)),
      考勤信息选择框(forms::placed(box(*this, "考勤信息选择框", 234, 120, 120, "考勤信息"), 分组框1)),
      电器分类选择框(forms::placed(box(*this, "电器分类选择框", 104, 60, 120, "电器分类"), 分组框1)),
      枚举选择框(forms::placed(box(*this, "枚举选择框", 364, 90, 120, "数据字典"), 分组框1)),
      维修资料选择框(forms::placed(box(*this, "维修资料选择框", 364, 60, 120, "维修资料"), 分组框1)),
      选择框14(forms::placed(box(*this, "选择框14", 104, 120, 120, "电器项目库"), 分组框1)),
      操作记录选择框(forms::placed(box(*this, "操作记录选择框", 364, 120, 120, "操作记录"), 分组框1)),
      图片框1(add<forms::PicBox>("图片框1", 10, 336, 40, 40)),
      标签1(add<forms::Label>("标签1", 56, 346, 454, 20)),
      进度条1(add<forms::ProgressBar>("进度条1", 56, 344, 454, 22)),
      按钮1(add<forms::Button>("按钮1", 316, 386, 90, 28)),
      按钮2(add<forms::Button>("按钮2", 418, 386, 90, 28))
{
    分组框2.setCaption("重建提示：");
    标签4.setText(kRebuildNoticeText);
    标签4.setWordWrap(true);
    分组框1.setCaption("重建选项：");
    标签3.setText("业务信息");
    标签2.setText("信息维护");
    标签1.setText("警告：系统重建后数据无法恢复，请在执行前做好备份！！！");
    标签1.setTextColour(0x0000FF);
    // The bar covers the same strip as the warning label 标签1, so just one of the two is shown at a
    // time.
    进度条1.setVisible(false);
    按钮1.setCaption("确定");
    按钮2.setCaption("取消");

    using forms::Event;
    namespace ev = forms::ev;
    on(ev::Created, [this](const Event&) { return loadSystemRebuildForm(), 0; });
    // Here the returned number is the answer: 1 lets the window close, 0 keeps it open. The other
    // handlers return a plain 0 after the comma.
    on(ev::CloseQuery, [this](const Event&) { return confirmSystemRebuildFormClose() ? 1 : 0; });
    选择框2.on(ev::Clicked, [this](const Event&) { return toggleMaintenanceDataBoxes(), 0; });
    按钮1.on(ev::Clicked, [this](const Event&) { return confirmSystemRebuild(), 0; });
    按钮2.on(ev::Clicked, [this](const Event&) { return closeSystemRebuildForm(), 0; });
}

// Maps a group to the box that selects it. Documents leaves the switch and shares the last return,
// which also gives any value outside the enumeration a valid reference.
forms::CheckBox& SystemRebuildForm::groupBox(RebuildGroup group)
{
    switch (group) {
    case RebuildGroup::Partners: return 客户资料选择框;
    case RebuildGroup::Staff: return 员工资料选择框;
    case RebuildGroup::Goods: return 配件资料选择框;
    case RebuildGroup::Attendance: return 考勤信息选择框;
    case RebuildGroup::Appliances: return 电器分类选择框;
    case RebuildGroup::Dictionary: return 枚举选择框;
    case RebuildGroup::RepairItems: return 选择框14;
    case RebuildGroup::OperationLog: return 操作记录选择框;
    case RebuildGroup::Documents: break;
    }
    return 单据选择框;
}

// Copies the state of 选择框2 to the nine maintenance boxes, overwriting single choices made before.
// 单据选择框 is left out, as it belongs to the business data line and must be ticked on its own.
void SystemRebuildForm::toggleMaintenanceDataBoxes()
{
    const bool ticked = 选择框2.checked();
    for (forms::CheckBox* b : {&电器分类选择框, &客户资料选择框, &维修资料选择框, &配件资料选择框, &员工资料选择框, &枚举选择框,
                               &选择框14, &考勤信息选择框, &操作记录选择框})
        b->setChecked(ticked);
}

// Every return before the running flag is set leaves the window as it was, with nothing deleted.
// After that point the flag, the button and the wait sheet must all be put back, whatever
// rebuildSystem returns.
void SystemRebuildForm::confirmSystemRebuild()
{
    if (showMessageBox(kRebuildQuestionText, kMessageOkCancelWarning, kRebuildQuestionTitle) != kMessageOk) return;
    // No built-in password: the administrator who replaces the staff gets the one typed here.
    administratorHash_.clear();
    if (员工资料选择框.checked()) {
        AdministratorPasswordForm ask;
        ask.showModal(this);
        // An empty password means the question was cancelled or closed, and that calls off the
        // whole rebuild, not just the staff group.
        if (ask.password().empty()) return;
        administratorHash_ = platform::hashPassword(ask.password());
        if (administratorHash_.empty()) return (void)showMessageBox(kPasswordNotHashedText);
    }
    // A second click while events are pumped would otherwise start another rebuild inside this
    // one.
    按钮1.setEnabled(false);
    systemRebuildRunning = 1;
    进度条1.setPosition(0);
    进度条1.setMaximum(140);
    标签1.setVisible(false);
    进度条1.setVisible(true);

    // Under the wait sheet, as a backup: the windows answer while the rebuild works, and take no input.
    // Owned by this window, the sheet stays above it (over the main window it stood below this one and
    // hid what it said). The window stays to the end: the rebuild is one transaction, nothing is gained
    // by closing it, and its last question needs it.
    showWaitWindow(this);
    int result = 0;
    {
        // The inner block limits the refusal to the rebuild itself: it ends before the wait sheet
        // is hidden.
        const WaitCloseRefusal windowStays(*this, kRebuildSheetCloseText, kRebuildLeavingText);
        result = rebuildSystem();
    }
    hideWaitWindow();
    // Must come before close() below, since the close query refuses for as long as this is 1.
    systemRebuildRunning = 0;
    // The controls are touched again only if the window is still there.
    if (!loaded()) return;
    按钮1.setEnabled(true);
    进度条1.setVisible(false);
    标签1.setVisible(true);
    // After a failed rebuild the window stays open with its ticks, so the operator can try again.
    if (result != 1) return;
    // The answer is kept in a local because the question needs this window, while the program is
    // ended only after it has closed.
    const bool restart = showMessageBox(kRestartQuestionText, kMessageYesNo, kRestartQuestionTitle) == kMessageYes;
    close();
    if (restart) runRoutine("endProgram");
}

int SystemRebuildForm::rebuildSystem()
{
    // The ticks as they stand when the rebuild starts: the window may close while it works.
    bool ticked[kRebuildGroupCount];
    // The cast relies on the group values running from 0 to kRebuildGroupCount - 1 without gaps.
    for (int g = 0; g < kRebuildGroupCount; ++g) ticked[g] = groupBox(static_cast<RebuildGroup>(g)).checked();
    std::vector<std::string> statements;
    std::string logText;
    for (int g = 0; g < kRebuildGroupCount; ++g) {
        if (!ticked[g]) continue;
        const auto group = static_cast<RebuildGroup>(g);
        for (std::string& s : rebuildGroupStatements(group, administratorHash_)) statements.push_back(std::move(s));
        logText = std::string("<") + rebuildGroupCaption(group) + ">";
        if (loaded()) 进度条1.setPosition(进度条1.position() + kProgressStep);
        // Lets waiting events run so the bar is redrawn. They may also close the window, hence the
        // loaded() test before each use of the bar.
        forms::pumpEvents();
    }
    // Whole tables go: the data as it stood is kept first, and without that copy nothing goes. Only the
    // sheet takes input meanwhile, as during the statements after it: nothing is begun under the rebuild.
    const platform::WaitInputChoice sheetOnly(platform::WaitInput::SheetOnly);
    // An empty name from the backup means it failed, and returning here leaves every table
    // untouched. With no statements there is nothing to lose, so the backup is skipped.
    if (!statements.empty() && backupDatabaseToNewName(programBackupFolder()).empty()) {
        showMessageBox(kRebuildBackupFailedText);
        return 0;
    }
    platform::showWaitText(kRebuildWorkingText);
    // The list is moved into the call and must not be used afterwards.
    const RebuildResult result = runRebuild(std::move(statements), logText);
    // The error text is shown on its own account; success is decided by complete alone.
    if (!result.batchError.empty()) showMessageBox(result.batchError);
    if (!result.complete) return 0;
    if (loaded()) 进度条1.setPosition(进度条1.position() + kProgressStep);
    return 1;
}

void SystemRebuildForm::closeSystemRebuildForm() { close(); }

// Answers the close query for the cancel button and the close box alike. While the rebuild runs it
// gives the reason and refuses.
bool SystemRebuildForm::confirmSystemRebuildFormClose()
{
    if (systemRebuildRunning != 1) return true;
    // Between the questions and the sheet (the password asked): the reason, in place of the sheet's.
    if (WaitForm* sheet = currentWaitForm())
        sheet->say(kRebuildSheetCloseText);
    else
        showMessageBox(kRebuildSheetCloseText);
    return false;
}

// Starts with an empty password_, which the caller reads as "cancelled".
AdministratorPasswordForm::AdministratorPasswordForm()
    : forms::Window("AdministratorPasswordForm", 336, 200, "系统管理员密码"),
      标签1(add<forms::Label>("标签1", 20, 14, 300, 20)),
      标签2(add<forms::Label>("标签2", 30, 50, 70, 20)),
      新密码编辑框(add<forms::EditBox>("新密码编辑框", 104, 48, 190, 22)),
      标签3(add<forms::Label>("标签3", 30, 82, 70, 20)),
      密码确认编辑框(add<forms::EditBox>("密码确认编辑框", 104, 80, 190, 22)),
      按钮1(add<forms::Button>("按钮1", 120, 128, 80, 26)),
      按钮2(add<forms::Button>("按钮2", 214, 128, 80, 26))
{
    标签1.setText("重建后登录系统管理员(000)的密码：");
    标签2.setText("新密码");
    标签3.setText("密码确认");
    新密码编辑框.setPasswordMode(true);
    密码确认编辑框.setPasswordMode(true);
    按钮1.setCaption("确定");
    按钮2.setCaption("取消");
    // Escape closes without going through acceptPassword, so it counts as a cancel, like 按钮2.
    setClosesOnEscape(true);
    按钮1.on(forms::ev::Clicked, [this](const forms::Event&) { return acceptPassword(), 0; });
    按钮2.on(forms::ev::Clicked, [this](const forms::Event&) { return close(), 0; });
}

// password_ is set only after both checks pass. A refusal returns with the window still open, so
// the operator can correct the entry.
void AdministratorPasswordForm::acceptPassword()
{
    const std::string typed = 新密码编辑框.text();
    if (platform::isBlankPassword(typed)) return (void)showMessageBox(kNewPasswordEmptyText);
    if (typed != 密码确认编辑框.text()) return (void)showMessageBox(kConfirmationWrongText);
    password_ = typed;
    close();
}

// Has to run before the window is asked for by name. The factory ignores the request and builds a
// new form each time, so no ticks carry over from an earlier opening.
void registerSystemRebuildForm()
{
    registerWindow("SystemRebuildForm", [](const WindowRequest&) { return std::make_unique<SystemRebuildForm>(); });
}
