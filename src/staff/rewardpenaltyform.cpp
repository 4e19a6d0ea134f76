/*
 * Fills an entry grid either with rows for picked staff members or with one stored ygjlcf row, and
 * writes what was typed back. rewardPenaltyEditId, set before the window opens, chooses between
 * the two at creation, at pick time and in the save. The grid holds the working data, and
 * saveEntry turns its rows into lines for rewardPenaltyStatements and saveRewardPenalties. loaded_
 * keeps the stored row for the save's comparison, and shownEntry_ keeps the cells' text for the
 * question on closing. The opener learns of a save through rewardPenaltySaved.
 */
#include "staff/rewardpenaltyform.h"

#include "common/dates.h"
#include "common/dialogs/gridsetup.h"
#include "common/listwindow/listedrecord.h"
#include "common/listwindow/storefilter.h"
#include "common/modules/windowinputs.h"
#include "common/picker/pickerform.h"
#include "data/documenttables.h"
#include "data/generictables.h"
#include "data/sqltext.h"
#include "data/tablepatterns.h"
#include "platform/dialogs.h"
#include "platform/forms/app.h"
#include "platform/typedinput.h"
#include "staff/rewardpenalties.h"

#include <algorithm>
#include <vector>

namespace {

constexpr int kEntrySaveButton = 0;
constexpr int kStaffTint = 0xCDFAF8;
constexpr int kDateColumn = 3;
constexpr int kAmountColumn = 4;
constexpr int kRemarkColumn = 5;
// This column is set up with width 0: the grid carries each row's staff ID unseen, and the save
// and the picker read it from there.
constexpr int kStaffIdColumn = 6;

// An empty ID means a new entry; the list passes an empty text for one.
bool isEditing() { return readNumber(rewardPenaltyEditId) > 0.0000001; }

}  // namespace

RewardPenaltyForm::RewardPenaltyForm()
    : forms::Window("RewardPenaltyForm", 800, 360, "员工奖惩"),
      工具条单据(add<forms::ToolBar>("工具条单据", 0, 0, 794, 30)),
      外形框1(add<forms::ShapeBox>("外形框1", 0, 32, 794, 2)),
      画板表格底(add<forms::DrawPanel>("画板表格底", 0, 36, 794, 260)),
      高级表格1(add<forms::EGrid>("高级表格1", -2, -2, 796, 262)),
      画板1(add<forms::DrawPanel>("画板1", 0, 296, 794, 30)),
      标签1(add<forms::Label>("标签1", 8, 6, 400, 20))
{
    工具条单据.addButton("保存", -1, "保存数据");
    工具条单据.addButton("");
    工具条单据.setButtonEnabled(1, false);
    工具条单据.addButton("取消");
    外形框1.setFillColour(0x808080);
    高级表格1.placeIn(画板表格底);
    标签1.placeIn(画板1);
    标签1.setText(kRewardPenaltyHint);
    标签1.setTextColour(0x0000FF);

    using forms::Event;
    namespace ev = forms::ev;
    on(ev::Created, [this](const Event&) { return onRewardPenaltyFormCreated(), 0; });
    on(ev::Resized, [this](const Event&) { return onRewardPenaltyFormResized(), 0; });
    高级表格1.on(ev::DoubleClick, [this](const Event&) { return pickRewardPenaltyStaff(), 0; });
    工具条单据.on(ev::ButtonClicked, [this](const Event& e) { return onRewardPenaltyToolbar(e.a), 0; });
    // 取消, Esc and the close box alike ask before rows typed or picked and not saved go; a system
    // row cannot be saved here, so nothing typed into it is worth the question.
    setClosesOnEscape(true);
    // The open cell is ended first, so that text still being typed counts in the comparison. An
    // answer of 1 lets the window close, 0 keeps it open.
    on(ev::CloseQuery, [this](const Event&) {
        endCellEdit();
        return entryContent() == shownEntry_ || !工具条单据.buttonEnabled(kEntrySaveButton) ||
                       askToSaveFirst(kUnsavedContentQuestion, [this] { return saveEntry(); })
                   ? 1
                   : 0;
    });
}

void RewardPenaltyForm::endCellEdit()
{
    // A cell still being edited hands its text to the grid first.
    工具条单据.setFocus();
    // Handled here, before the caller goes on to read the cells.
    forms::pumpEvents();
}

// Row 0 is the heading and is left out. A blank row still adds five tabs and a line break, so an
// added row counts as a change even while it is empty.
std::string RewardPenaltyForm::entryContent() const
{
    std::string content;
    for (int row = 1; row < 高级表格1.rowCount(); ++row)
        for (int col = 1; col <= kStaffIdColumn; ++col) content += 高级表格1.cellText(row, col) + (col < kStaffIdColumn ? '\t' : '\n');
    return content;
}

int RewardPenaltyForm::appendEntryRow()
{
    insertGridRowAt(高级表格1, -1);
    const int row = 高级表格1.rowCount() - 1;
    // The staff cells come from the picker only; the date stays typeable for an edit.
    高级表格1.setReadOnly(row, 0, row, 2, true);
    // The hidden ID column falls into this range too; the date column starts it because columns 0
    // to 2 were locked just above.
    高级表格1.setReadOnly(row, kDateColumn, row, kStaffIdColumn, false);
    return row;
}

void RewardPenaltyForm::tintStaffColumns()
{
    for (int row = 1; row < 高级表格1.rowCount(); ++row)
        for (int col = 1; col <= kDateColumn; ++col) 高级表格1.setCellBackground(row, col, kStaffTint);
}

void RewardPenaltyForm::onRewardPenaltyFormCreated()
{
    // Reset at each opening, so that a window closed without saving does not leave the 1 of an
    // earlier entry for the list to read.
    rewardPenaltySaved = 0;
    setupGridColumns(高级表格1, 1, 1, {40, 120, 150, 130, 100, 220, 0}, {"", "工号", "姓名", "日期", "金额", "备注", "ID"});
    // A reward is above zero, a penalty below: the amount is checked as it is typed.
    高级表格1.setColumnKind(kAmountColumn, forms::column::Number);
    // Decimals and sign come from the same figure rule that rewardPenaltyStatements applies, so
    // the cell and the save agree on what an amount may be.
    高级表格1.setColumnDecimals(kAmountColumn, platform::signedMoneyFigure.decimals);
    高级表格1.setColumnTakesNegative(kAmountColumn, platform::signedMoneyFigure.negative);
    高级表格1.setReadOnly(0, 0, 0, kDateColumn, true);
    // The payroll compares the dates by period: a day the calendar lacks is refused as it is typed.
    高级表格1.setColumnKind(kDateColumn, forms::column::DateTime);
    if (isEditing()) {
        // Both tables have an ID, so the member's is fetched as ygid, and the entry's remark gets
        // the name jcbz.
        const RecordList rows = documentTables.queryList(
            "select *,ygsj.ID as ygid,ygjlcf.BZ as jcbz from ygjlcf JOIN ygsj ON ygjlcf.YGID=ygsj.ID where ygjlcf.ID = " +
            quoteSql(rewardPenaltyEditId));
        if (const std::string error = genericTables.getLastError(); !error.empty()) {
            showMessageBox(error);
        } else if (rows.count() == 0) {
            // Deleted since the list showed it: named, and no editor whose save has nothing to write.
            editorRowLoaded(*this, "ygjlcf", kRewardPenaltyKind, rewardPenaltyEditId, RecordRow());
            return;
        } else {
            for (const RecordRow& r : rows) {
                const int row = appendEntryRow();
                const std::string cells[] = {r.get("BH"), r.get("MC"), r.get("RQ"), r.get("JE"), r.get("jcbz"), r.get("ygid")};
                for (int c = 1; c <= kStaffIdColumn; ++c) 高级表格1.setCellText(row, c, cells[c - 1]);
                // TYPE "1" gives 0 here and leaves the save enabled; TYPE "3" gives 2 and disables
                // it, which also spares the question on closing.
                工具条单据.setButtonEnabled(kEntrySaveButton, !(readNumber(r.get("TYPE")) - 1 > 0.0000001));
                // saveRewardPenalties compares the stored row with this one's RQ, YGID, TYPE, JE
                // and jcbz, so it must stay as read and not follow the cells.
                loaded_ = r;
                loaded_.set("YGID", r.get("ygid"));
            }
        }
    } else {
        appendEntryRow();
    }
    tintStaffColumns();
    // Taken after the rows are filled, the blank first row of a new entry included, so closing at
    // once asks nothing.
    shownEntry_ = entryContent();
    onRewardPenaltyFormResized();
}

void RewardPenaltyForm::onRewardPenaltyFormResized()
{
    const int top = 工具条单据.top() + 工具条单据.height();
    外形框1.move(0, top + 2, clientWidth(), 外形框1.height());
    // The 10 is the gap of 6 above the panel and 4 below the hint. With both bars 30 high, a
    // client height of 360 gives 290: the panel runs from 36 to 326 and the hint from 326 to 356.
    const int panelHeight = std::max(0, clientHeight() - 工具条单据.height() - 画板1.height() - 10);
    画板表格底.move(0, top + 6, clientWidth(), panelHeight);
    // Two pixels at the left and top lie outside the panel, while the right and bottom edges meet
    // the panel's.
    高级表格1.move(-2, -2, 画板表格底.width() + 2, 画板表格底.height() + 2);
    画板1.move(0, 画板表格底.top() + 画板表格底.height(), clientWidth(), 画板1.height());
}

void RewardPenaltyForm::pickRewardPenaltyStaff()
{
    // An edit keeps its member. Double clicks right of the date column belong to typing the amount
    // and the remark.
    if (isEditing() || 高级表格1.focusCol() > kDateColumn) return;
    // The filter has to be set before the picker opens, and its answer is read afterwards.
    pickerFilter = operatorStaffCondition();
    openPickerForm("YGID", this);
    const RecordList staff = pickedStaff(pickerResultIds);
    for (const RecordRow& member : staff) {
        int row = 高级表格1.focusRow();
        // A focused row without a staff ID is filled first. With three members picked on a blank
        // row 1, the first goes into row 1; that row then holds an ID, so the others each get an
        // appended row. Rows that already hold a member are not overwritten.
        if (row < 1 || 高级表格1.rowCount() < 2 || readNumber(高级表格1.cellText(row, kStaffIdColumn)) > 0.0000001)
            row = appendEntryRow();
        高级表格1.setCellText(row, 1, member.get("BH"));
        高级表格1.setCellText(row, 2, member.get("MC"));
        高级表格1.setCellText(row, kDateColumn, formatDate(getCurrentDateTime(), 2));
        高级表格1.setCellText(row, kStaffIdColumn, member.get("ID"));
    }
    tintStaffColumns();
}

void RewardPenaltyForm::onRewardPenaltyToolbar(int position)
{
    if (position != kEntrySaveButton) {
        askToClose();
        return;
    }
    if (saveEntry()) close();
}

bool RewardPenaltyForm::saveEntry()
{
    endCellEdit();
    std::vector<RewardPenaltyLine> lines;
    // Blank rows go along as well: rewardPenaltyStatements skips them, and the grid row number
    // lets its message point at the right row.
    for (int row = 1; row < 高级表格1.rowCount(); ++row)
        lines.push_back({row, 高级表格1.cellText(row, kDateColumn), 高级表格1.cellText(row, kStaffIdColumn),
                         高级表格1.cellText(row, kAmountColumn), 高级表格1.cellText(row, kRemarkColumn)});
    std::vector<std::string> statements;
    // Nothing is written unless this check passes. If no line holds both a member and an amount,
    // the statements stay empty and the save step answers with a message, so the window stays
    // open.
    std::string failure = rewardPenaltyStatements(lines, rewardPenaltyEditId, statements);
    if (failure.empty()) failure = saveRewardPenalties(statements, rewardPenaltyEditId, loaded_);
    if (!failure.empty()) {
        showMessageBox(failure);
        return false;
    }
    rewardPenaltySaved = 1;
    // The stored cells become the new reference, so the close that follows finds nothing unsaved.
    shownEntry_ = entryContent();
    return true;
}
