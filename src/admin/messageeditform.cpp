/*
 * Shows one internal notice for creating, editing or viewing, as the mode 新增, 修改 or 查看 decides.
 * Loading fills the staff list and then, outside 新增, the notice named by the global messageEditId,
 * whose row is kept in loaded_ as the base of a guarded update. The visibility of 保存 doubles as
 * the permission to change: uploading and the question on closing both depend on it. An attached
 * file goes through the picture store at once, independently of saving the notice.
 */
#include "admin/messageeditform.h"

#include <memory>
#include <utility>
#include <vector>

#include "common/fieldpanel/panelvalues.h"
#include "platform/forms/placing.h"
#include "admin/messageedit.h"
#include "common/dates.h"
#include "common/modules/windowinputs.h"
#include "common/modules/windowregistry.h"
#include "common/session.h"
#include "data/documenttables.h"
#include "data/generictables.h"
#include "data/mastertables.h"
#include "data/sqltext.h"
#include "platform/dialogs.h"
#include "platform/files.h"
#include "platform/forms/app.h"
#include "platform/forms/control.h"
#include "platform/ini.h"

namespace {

// Text that does not start with a number, or is out of range, counts as 0, which the callers treat
// as no ID.
long long numberOf(const std::string& text)
{
    try {
        return std::stoll(text);
    } catch (...) {
        return 0;
    }
}

// The notice's file row, the newest when it was stored more than once.
RecordRow noticeFileRow(const std::string& noticeId)
{
    return documentTables.queryRow("select * from pic where DJID =" + quoteSql(noticeId) + " and TYPE ='" +
                                   std::to_string(kNoticeFileKind) + "' order by ID desc");
}

}  // namespace

MessageEditForm::MessageEditForm(std::string mode)
    : forms::Window("MessageEditForm", 656, 462, "消息编辑"),
      标签3(forms::addLabel(*this, "标签3", 20, 18, 70, "发布日期")),
      日期框1(add<forms::DatePicker>("日期框1", 94, 16, 130, 22)),
      标签4(forms::addLabel(*this, "标签4", 250, 18, 70, "发布人员")),
      组合框1(add<forms::ComboBox>("组合框1", 324, 16, 130, 22)),
      标签1(forms::addLabel(*this, "标签1", 20, 52, 70, "主 题：")),
      编辑框1(add<forms::EditBox>("编辑框1", 94, 50, 360, 22)),
      选择框1(add<forms::CheckBox>("选择框1", 94, 346, 100, 22)),
      标签2(forms::addLabel(*this, "标签2", 20, 86, 70, "内 容：")),
      编辑框2(add<forms::EditBox>("编辑框2", 94, 84, 360, 212, true)),
      标签6(forms::addLabel(*this, "标签6", 474, 18, 70, "接收员工：")),
      选择列表框1(add<forms::ListView>("选择列表框1", 474, 40, 160, 330)),
      标签5(forms::addLabel(*this, "标签5", 20, 314, 70, "外部文件：")),
      编辑框3(add<forms::EditBox>("编辑框3", 94, 312, 250, 22)),
      超级按钮1(add<forms::SuperBtn>("超级按钮1", 348, 311, 30, 24)),
      超级按钮2(add<forms::SuperBtn>("超级按钮2", 382, 311, 72, 24)),
      通用对话框1(add<forms::CommonDlg>("通用对话框1", 0, 0, 0, 0)),
      按钮保存(add<forms::Button>("按钮保存", 440, 386, 90, 28)),
      按钮2(add<forms::Button>("按钮2", 544, 386, 90, 28)),
      mode_(std::move(mode))
{
    // The publisher is shown, not chosen: saving takes the current operator's ID and does not read
    // this box.
    组合框1.setEnabled(false);
    日期框1.setFieldCaption(标签3.text());
    选择框1.setCaption("循环显示");
    // Each box is held to the column noticeFields writes it to: the title to MC, the text to BZ,
    // the file name to SYGMC.
    holdToColumn(编辑框1, "xx", "MC", "主题");
    holdToColumn(编辑框2, "xx", "BZ", "内容");
    holdToColumn(编辑框3, "xx", "SYGMC", "外部文件");
    选择列表框1.setCheckBoxes(true);
    超级按钮1.setCaption("...");
    超级按钮1.setBuiltInLook(true);
    超级按钮2.setCaption("打开文件");
    超级按钮2.setBuiltInLook(true);
    按钮保存.setCaption("保存");
    按钮2.setCaption("关闭");

    using forms::Event;
    namespace ev = forms::ev;
    // The mark comes after loading, so that the loaded content, not the blank form, is what later
    // typing is measured against.
    on(ev::Created, [this](const Event&) {
        loadMessageEditForm();
        shown_.mark();
        return 0;
    });
    // 关闭, Esc and the close box alike ask before a typed notice goes; one only shown asks nothing.
    shown_.bind(*this, [this] { return typedNoticeContent(); }, [this] { return saveMessage(); });
    按钮保存.on(ev::Clicked, [this](const Event&) { return onSaveMessageClicked(), 0; });
    按钮2.on(ev::Clicked, [this](const Event&) { return closeMessageEditForm(), 0; });
    超级按钮1.on(ev::Clicked, [this](const Event&) { return uploadMessageFile(), 0; });
    超级按钮2.on(ev::Clicked, [this](const Event&) { return openMessageFile(), 0; });
}

// The staff list is filled first because the recipients of a loaded notice are ticked in it by
// employee ID. A new notice stops after getting its date; the other two modes go on to the stored
// row and its file.
void MessageEditForm::loadMessageEditForm()
{
    选择列表框1.clear();
    const RecordList staff = masterTables.listEmployees(" where XS<>'真'");
    // The error is asked for right after the query, since an empty list alone would not tell a
    // failure from having no staff.
    if (const std::string failed = genericTables.getLastError(); !failed.empty()) {
        showMessageBox(failed);
    } else {
        for (const RecordRow& r : staff) {
            选择列表框1.addItem(r.get("MC"), static_cast<int>(r.getId()));
            if (r.getId() == numberOf(currentOperatorId)) {
                // The box only shows the publisher: the operator is its one entry.
                组合框1.clear();
                组合框1.setCurrentIndex(组合框1.addItem(r.get("MC"), static_cast<int>(r.getId())));
            }
        }
    }
    if (mode_ == "新增") {
        // A new notice is published now.
        日期框1.setValue(getCurrentDateTime());
        选择列表框1.setVisible(true);
        按钮保存.setVisible(true);
        return;
    }
    // Any other mode ends with just the staff list; saveMessage writes nothing for it either.
    if (mode_ != "修改" && mode_ != "查看") return;
    loaded_ = documentTables.queryRow("select * from xx where ID=" + quoteSql(messageEditId));
    if (loaded_.getId() > 0) {
        选择框1.setChecked(loaded_.get("XS") == "真");
        日期框1.setValue(platform::textToDateTime(loaded_.get("RQ")));
        编辑框1.setText(loaded_.get("MC"));
        // Only the publisher may change a notice. The IDs are compared as numbers, and hiding the
        // button also turns off uploading and the question on closing.
        if (numberOf(loaded_.get("YGID")) != numberOf(currentOperatorId)) 按钮保存.setVisible(false);
        // The publisher is looked up by ID without the XS condition of the staff list, so one left
        // out of that list can still be found.
        masterTables.fillEmployeeList(组合框1, " where ID = " + quoteSql(loaded_.get("YGID")), numberOf(loaded_.get("YGID")));
        编辑框2.setText(loaded_.get("BZ"));
        const std::vector<long long> recipients = recipientIds(loaded_.get("SYGID"));
        for (int i = 0; i < 选择列表框1.count(); ++i)
            for (long long id : recipients)
                if (选择列表框1.itemValue(i) == id) 选择列表框1.setItemChecked(i, true);
    }
    // The file name shown comes from the newest pic row, not from the notice's SYGMC. The box's
    // tag carries LJ, which openMessageFile needs to fetch the file.
    const RecordRow file = noticeFileRow(messageEditId);
    编辑框3.setText(file.get("MC"));
    编辑框3.tag = file.get("LJ");
    if (mode_ != "查看") return;
    按钮保存.setVisible(false);
    // Viewing records a read mark only for a notice that is not set to 循环显示; a looping one returns
    // here unmarked.
    if (选择框1.checked()) return;
    if (const std::string failed = markNoticeRead(messageEditId, currentOperatorId); !failed.empty()) showMessageBox(failed);
}

void MessageEditForm::onSaveMessageClicked()
{
    // The window stays open when saving is refused or fails, so that the typed content is not
    // lost.
    if (saveMessage()) close();
}

// Serves both the button and the question on closing, so it leaves the window alone and only
// reports. True means the notice was written; the refusals before that leave the database
// untouched.
bool MessageEditForm::saveMessage()
{
    // Leaving the date box for 保存 has just told its refused date.
    if (日期框1.takeTypedRefusal()) return false;
    if (编辑框1.text().empty()) {
        showMessageBox(kNoticeTitleEmptyText);
        return false;
    }
    if (const std::string refused = checkStoredWidth("xx", "MC", "主题", 编辑框1.text()); !refused.empty()) {
        showMessageBox(refused);
        return false;
    }
    // Recipients are collected in list order, so ticking employees 3 and 7 in that order stores
    // "|3|7|".
    std::vector<long long> recipients;
    for (int i = 0; i < 选择列表框1.count(); ++i)
        if (选择列表框1.itemChecked(i)) recipients.push_back(选择列表框1.itemValue(i));
    NoticeInput input;
    input.title = 编辑框1.text();
    input.publisherId = currentOperatorId;
    input.recipients = recipientText(recipients);
    input.fileName = 编辑框3.text();
    input.time = noticeTime(日期框1.value());
    input.text = 编辑框2.text();
    input.loop = 选择框1.checked();
    // Only 新增 and 修改 write; in any other mode the result is false without a message.
    std::string failed;
    if (mode_ == "新增")
        failed = insertNotice(input);
    else if (mode_ == "修改")
        failed = updateNotice(loaded_, input);
    else
        return false;
    if (!failed.empty()) {
        showMessageBox(failed);
        return false;
    }
    return true;
}

void MessageEditForm::closeMessageEditForm() { askToClose(); }

// Builds a text that changes when anything editable changes, for comparison with the marked state.
// The ticks add one digit per employee in list order: of three with the second ticked, "010",
// followed by one digit for 循环显示.
std::string MessageEditForm::typedNoticeContent() const
{
    // A notice shown without 保存 cannot be changed.
    if (!按钮保存.visible()) return std::string();
    std::string content;
    for (const forms::EditBox* box : {&编辑框1, &编辑框2, &编辑框3}) addContent(content, box->text());
    addContent(content, noticeTime(日期框1.value()));
    for (int i = 0; i < 选择列表框1.count(); ++i) content += 选择列表框1.itemChecked(i) ? '1' : '0';
    return content + (选择框1.checked() ? '1' : '0');
}

void MessageEditForm::uploadMessageFile()
{
    if (!按钮保存.visible()) return;
    if (dbConnected == 0) return (void)showMessageBox(kPictureServerDownText);
    // The file's pic row is tied to the notice by its ID, so a notice without one has to be saved
    // first.
    if (numberOf(messageEditId) == 0) return (void)showMessageBox(kNoticeNotSavedText);
    通用对话框1.setKind(forms::CommonDlg::Open);
    通用对话框1.title = "选择打开文件：";
    通用对话框1.initialFolder = platform::getPrivateProfileString("目录", "图片", "", sysIniPath);
    // Cancelling the file dialog leaves the file shown before as it was.
    if (!通用对话框1.open()) return;
    // Kept in the picture store (a pic row and the file in the pic folder), so that it opens at once.
    if (const std::string refused = documentTables.storePicture(通用对话框1.fileName, kNoticeFileKind, messageEditId);
        !refused.empty())
        return (void)showMessageBox(refused);
    // The row is read back because the box needs the stored name and LJ, not the path just chosen.
    // The notice's own SYGMC takes the new name only when the notice is saved.
    const RecordRow file = noticeFileRow(messageEditId);
    编辑框3.setText(file.get("MC"));
    编辑框3.tag = file.get("LJ");
    showMessageBox(kNoticeFileStoredText);
}

void MessageEditForm::openMessageFile()
{
    // Both are needed: a name typed by hand without a stored file has no LJ in the tag and is
    // refused.
    if (编辑框3.text().empty() || 编辑框3.tag.empty()) return (void)showMessageBox(kNoticeFileMissingText);
    std::string bytes;
    // The fetched bytes are not used here; the desktop opens the local copy, so its presence on
    // disk is checked before opening.
    if (const std::string refused = documentTables.fetchPicture(编辑框3.tag, bytes); !refused.empty())
        return (void)showMessageBox(refused);
    const std::string file = DocumentTables::pictureFilePath(编辑框3.tag);
    if (file.empty() || !platform::fileExists(file)) return (void)showMessageBox("保存图片到本地失败！");
    forms::openWithDesktop(file);
}

void registerMessageEditForm()
{
    // The request's tag becomes the mode. For 修改 and 查看 messageEditId must be set before the
    // window is created, as loading reads it.
    registerWindow("MessageEditForm", [](const WindowRequest& r) { return std::make_unique<MessageEditForm>(r.tag); });
}
