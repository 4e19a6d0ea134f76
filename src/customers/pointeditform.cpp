/*
 * Fills an editing window for one hfxx row from the shared pointEdit inputs, checks what is typed
 * and hands it to the save. The inputs must be set before the window is created, because the
 * Created handler reads them straight away. That handler keeps the row as read in pointEditRecord
 * and a text snapshot of the boxes in shownContent_. A store builds a changed copy of the row and,
 * once it succeeds, renews both. The close compares the boxes with the snapshot to decide whether
 * to ask.
 */
#include "customers/pointeditform.h"

#include "common/fieldpanel/panelvalues.h"
#include "common/listwindow/editorsave.h"
#include "common/numbering.h"
#include "customers/customerinputs.h"
#include "customers/followuppoints.h"
#include "data/generictables.h"
#include "data/mastertables.h"
#include "data/sqltext.h"
#include "data/tablepatterns.h"
#include "documents/engineparts.h"
#include "platform/dialogs.h"
#include "platform/forms/placing.h"

FollowUpPointEditForm::FollowUpPointEditForm()
    : forms::Window("FollowUpPointEditForm", 484, 388, "回访要点编辑"),
      标签1(forms::addLabel(*this, "标签1", 30, 32, 80, "所属分组：")),
      组合框1(add<forms::ComboBox>("组合框1", 110, 30, 330, 24)),
      标签2(forms::addLabel(*this, "标签2", 30, 72, 80, "编号")),
      编辑框1(add<forms::EditBox>("编辑框1", 110, 70, 330, 24)),
      标签3(forms::addLabel(*this, "标签3", 30, 112, 80, "名称")),
      编辑框2(add<forms::EditBox>("编辑框2", 110, 110, 330, 24)),
      标签4(forms::addLabel(*this, "标签4", 30, 152, 80, "奖惩金额")),
      编辑框3(add<forms::EditBox>("编辑框3", 110, 150, 330, 24)),
      标签5(forms::addLabel(*this, "标签5", 30, 192, 80, "备注")),
      编辑框4(add<forms::EditBox>("编辑框4", 110, 190, 330, 70, true)),
      选择框1(add<forms::CheckBox>("选择框1", 110, 272, 100, 22)),
      按钮1(add<forms::Button>("按钮1", 250, 310, 90, 30)),
      按钮2(add<forms::Button>("按钮2", 350, 310, 90, 30))
{
    setClosesOnEscape(true);
    组合框1.setEditable(true);
    // The parent path is for display only, yet its text still goes to the save.
    组合框1.setEnabled(false);
    holdToColumn(编辑框1, "hfxx", "BH", "编号");
    holdToColumn(编辑框2, "hfxx", "MC", "名称");
    holdToColumn(编辑框4, "hfxx", "BZ", "备注");
    选择框1.setCaption("停用");
    按钮1.setCaption("保存");
    按钮2.setCaption("关闭");
    using forms::Event;
    namespace ev = forms::ev;
    on(ev::Created, [this](const Event&) { return initFollowUpPointEditForm(), 0; });
    按钮1.on(ev::Clicked, [this](const Event&) { return saveFollowUpPoint(), 0; });
    // 关闭, Esc and the close box alike ask before a typed point goes.
    按钮2.on(ev::Clicked, [this](const Event&) { return askToClose(), 0; });
    // Unchanged content answers 1 without a question. A successful store renews the snapshot
    // first, so the close that follows a save does not ask again.
    on(ev::CloseQuery, [this](const Event&) {
        return typedContent() == shownContent_ || askToSaveFirst(kUnsavedContentQuestion, [this] { return storeFollowUpPoint(); })
                   ? 1
                   : 0;
    });
}

std::string FollowUpPointEditForm::typedContent() const
{
    return 编辑框1.text() + '\n' + 编辑框2.text() + '\n' + 编辑框3.text() + '\n' + 编辑框4.text() + '\n' +
           (选择框1.checked() ? "1" : "0");
}

void FollowUpPointEditForm::initFollowUpPointEditForm()
{
    // The nodeid stays "7" unless a parent ID above zero is given; only then are the parent's own
    // nodeid and path text looked up.
    pointEditParentNodeId = "7";
    if (isAboveZero(pointEditParentId)) {
        pointEditParentNodeId = genericTables.lookupValue(pointEditTable, "nodeid", "ID =" + quoteSql(pointEditParentId));
        组合框1.setText(pointParentPathText(pointEditParentNodeId));
    }
    // A group hides amount and remark, but both boxes are still filled below and written back by
    // the store.
    const bool point = pointEditIsGroup == 0;
    for (forms::Control* c : {static_cast<forms::Control*>(&编辑框3), static_cast<forms::Control*>(&标签4),
                              static_cast<forms::Control*>(&编辑框4), static_cast<forms::Control*>(&标签5)})
        c->setVisible(point);
    RecordRow record;
    if (isAboveZero(pointEditId)) {
        record = masterTables.getFollowUpItem(pointEditId);
    } else {
        // The code is only a proposal: the box stays open to typing, and the store checks whatever
        // stands there then.
        record.set("BH", nextRecordCode("hfxx", "V"));
        record.set("nodeid", pointEditParentNodeId);
    }
    pointEditRecord = record;
    编辑框1.setText(record.get("BH"));
    编辑框2.setText(record.get("MC"));
    const std::string je = record.get("JE");
    编辑框3.setText(je.empty() ? je : engine::plainNumber(engine::amount(je)));
    编辑框4.setText(record.get("BZ"));
    // A new row has no XS, so the box starts unticked and the first save writes "假".
    选择框1.setChecked(record.view("XS") == "真");
    编辑框2.setFocus();
    // Must come after every box is filled, or the loaded values would count as typed and the close
    // would ask about them.
    shownContent_ = typedContent();
}

void FollowUpPointEditForm::saveFollowUpPoint()
{
    if (storeFollowUpPoint()) close();
}

// Every check runs before anything is written, and the first one that fails ends the store with
// false, leaving the boxes as typed.
bool FollowUpPointEditForm::storeFollowUpPoint()
{
    const std::string code = 编辑框1.text();
    if (code.empty()) return showMessageBox("请输入编号"), false;
    if (编辑框2.text().empty()) return showMessageBox("请输入名称"), false;
    // A reward above zero, a penalty below.
    if (std::string refused = readFigureBox(编辑框3, "奖惩金额", platform::signedMoneyFigure); !refused.empty())
        return showMessageBox(refused), false;
    if (isAboveZero(pointWithCode(code, pointEditId))) {
        showMessageBox(kPointCodeTakenText);
        编辑框1.setFocus();
        return false;
    }
    // Starting from the row as read carries along the columns this window does not show, such as
    // nodeid.
    RecordRow record = pointEditRecord;
    record.set("BH", code);
    record.set("MC", 编辑框2.text());
    record.set("JE", 编辑框3.text());
    record.set("BZ", 编辑框4.text());
    record.set("XS", 选择框1.checked() ? "真" : "假");
    record.set("isgroup", std::to_string(pointEditIsGroup));
    // The save gets the changed row and the row as read side by side; an empty answer means it was
    // stored.
    const std::string failure = saveFollowUpPointRecord(record, pointEditRecord, 组合框1.text());
    // A failed write keeps the window open as typed, so nothing the operator entered is lost.
    if (!failure.empty()) return showSaveRefusal(failure, [this] { initFollowUpPointEditForm(); }), false;
    pointEditRecord = record;
    showMessageBox(" 保存成功！");
    shownContent_ = typedContent();
    return true;
}
