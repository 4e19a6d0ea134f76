/*
 * Collects copied texts into a grid, one per row, and hands them to the open work order's header.
 * Creation loads the offered fields and the stored sequence, empties the clipboard and only then
 * starts the timer. Each tick moves a copied text into the target row and steps the target on; the
 * up and down buttons set it anew from the grid's current row. Confirming stores the field
 * sequence first, then fills the shared header panel and closes the window. All of it depends on
 * the order window that was current at creation still being open.
 */
#include "workorders/clipboardcaptureform.h"

#include "common/layouts/layoutdefaults.h"
#include "common/session.h"
#include "platform/dialogs.h"
#include "platform/forms/app.h"
#include "platform/forms/clipboardtext.h"
#include "platform/ini.h"
#include "platform/typedinput.h"
#include "workorders/workorderform.h"
#include "workorders/workordermodel.h"

namespace {

constexpr int kOuterWidth = 326;
constexpr int kOuterHeight = 372;
// Column 0 shows the field's caption, column 1 takes the copied text, and column 2 holds the
// field's key, hidden by a width of 0.
constexpr int kKeyColumn = 2;
constexpr int kTextColumn = 1;

const char* const kPositionSection = "录制窗口";
const char* const kOrderWindowClosedText = "维修安装工单已关闭，录制的内容无处填写！";

}  // namespace

ClipboardCaptureForm::ClipboardCaptureForm()
    : forms::Window("ClipboardCaptureForm", kOuterWidth, kOuterHeight, "录制"),
      高级表格1(add<forms::EGrid>("高级表格1", 6, 6, 308, 294)),
      超级按钮确定(add<forms::SuperBtn>("超级按钮确定", 6, 308, 64, 28)),
      超级按钮上(add<forms::SuperBtn>("超级按钮上", 76, 308, 44, 28)),
      超级按钮下(add<forms::SuperBtn>("超级按钮下", 126, 308, 44, 28)),
      超级按钮删除(add<forms::SuperBtn>("超级按钮删除", 176, 308, 60, 28)),
      超级按钮添加行(add<forms::SuperBtn>("超级按钮添加行", 242, 308, 72, 28)),
      时钟监视(add<forms::Timer>("时钟监视", 0, 0, 0, 0))
{
    setStayOnTop(true);
    超级按钮确定.setCaption("确定");
    超级按钮上.setCaption("上");
    超级按钮下.setCaption("下");
    超级按钮删除.setCaption("删除");
    超级按钮添加行.setCaption("添加行");
    高级表格1.setColCount(3);
    高级表格1.setColumnWidth(0, 100);
    高级表格1.setColumnWidth(kTextColumn, 200);
    高级表格1.setEditable(true);
    时钟监视.setInterval(100);

    on(forms::ev::Created, [this](const forms::Event&) {
        initClipboardCaptureForm();
        return 0;
    });
    on(forms::ev::Destroyed, [this](const forms::Event&) {
        onClipboardCaptureDestroyed();
        return 0;
    });
    // The handler is copied into the stored closure, because the temporaries passed below are gone
    // once the constructor returns.
    auto bind = [](forms::SuperBtn& button, auto handler) {
        button.on(forms::ev::Clicked, [handler](const forms::Event&) {
            handler();
            return 0;
        });
    };
    bind(超级按钮确定, [this] { confirmClipboardCapture(); });
    bind(超级按钮上, [this] { moveCaptureTargetUp(); });
    bind(超级按钮下, [this] { moveCaptureTargetDown(); });
    bind(超级按钮删除, [this] { removeCaptureRow(); });
    bind(超级按钮添加行, [this] { addCaptureRow(); });
    // Only the field column offers a drop-down list; a typed correction of a text is no pick.
    高级表格1.on(forms::ev::CellEditEnded, [this](const forms::Event& e) {
        // e.a is the row and e.b the column. The key column is brought in line with the caption
        // just picked.
        if (e.b == 0) onCaptureFieldChosen(e.a, e.b, 高级表格1.cellText(e.a, e.b));
        return 0;
    });
    时钟监视.on(forms::ev::Tick, [this](const forms::Event&) {
        runClipboardWatcher();
        return 0;
    });
}

// The tick handler holds this, so the timer is stopped here as well as in the Destroyed handler.
ClipboardCaptureForm::~ClipboardCaptureForm() { 时钟监视.stop(); }

void ClipboardCaptureForm::initClipboardCaptureForm()
{
    // One recorder at a time: a second "录制" brings the open one forward with its rows.
    if (forms::Window* open = forms::findLoadedForm(formName()); open && open != this) {
        open->showNormal();
        close();
        return;
    }
    // Both are remembered for orderWindowOpen. Without an open order window they stay empty, and
    // confirming is then refused.
    orderWindow_ = currentWorkOrderWindow;
    if (currentWorkOrderWindow) orderCanvas_ = &currentWorkOrderWindow->画板1;
    captureTargetRow_ = 0;

    const auto left = storedCaptureEdge(platform::getPrivateProfileString(kPositionSection, "左边", "", sysIniPath),
                                        forms::screenWidth(), clientWidth());
    const auto top = storedCaptureEdge(platform::getPrivateProfileString(kPositionSection, "顶边", "", sysIniPath),
                                       forms::screenHeight(), clientHeight());
    // Centred unless a stored edge applies.
    setOuterRect(left.value_or((forms::screenWidth() - outerWidth()) / 2),
                 top.value_or((forms::screenHeight() - outerHeight()) / 2), outerWidth(), outerHeight());

    高级表格1.setColumnWidth(kKeyColumn, 0);
    高级表格1.setCellText(0, 0, "名称");
    高级表格1.setCellText(0, kTextColumn, "复制内容");
    高级表格1.setReadOnly(0, kKeyColumn, 0, kKeyColumn, true);
    // Only the heading row is left; the stored rows are appended below it.
    高级表格1.setRowCount(1);

    // The fields must be read before the stored sequence is turned into rows, since a sequence
    // holds keys only and the captions come from here.
    captureFields_ = readCaptureFields(loadLayoutSetting("wxsj"));
    高级表格1.setColumnChoices(0, offeredCaptureCaptions(captureFields_));
    高级表格1.setColumnKind(0, forms::column::Choice);

    CaptureSetting setting = readCaptureSetting();
    // Only shown is moved out; the error and sequence of setting are still used below.
    captureSetting_ = std::move(setting.shown);
    if (!setting.error.empty()) {
        showMessageBox(setting.error);
        // Without a proper read of the stored row the store has nothing to compare against, so
        // confirming is blocked. The grid and the watch still work.
        超级按钮确定.setEnabled(false);
    }
    for (const CaptureField& row : captureRowsFromSequence(setting.sequence, captureFields_)) {
        // The count before growing is the index of the new row: with the heading alone it is 1,
        // and the grid then has 2 rows.
        const int r = 高级表格1.rowCount();
        高级表格1.setRowCount(r + 1);
        高级表格1.setCellText(r, 0, row.caption);
        高级表格1.setCellText(r, kKeyColumn, row.key);
    }

    // Whatever was copied before the window opened is not for it.
    captureTargetRow_ = 1;
    forms::emptyClipboard();
    // Marks that this window got through its setup, so that its position may be stored when it is
    // destroyed. The timer starts last because a tick uses the target row and the grid.
    started_ = true;
    时钟监视.start();
}

void ClipboardCaptureForm::runClipboardWatcher()
{
    // A window opened without an order has no orderWindow_ and goes on watching.
    if (orderWindow_ && !orderWindowOpen()) {
        // The order it was filling has gone; its texts have nowhere to go.
        close();
        return;
    }
    std::string outside;
    const std::string text = forms::clipboardText(outside);
    if (text.empty()) return;
    if (!outside.empty()) {
        // Emptied first: the watch goes on ticking while the message is open.
        forms::emptyClipboard();
        showMessageBox(platform::outsideGbkRefusal("复制的文字", outside), 0, "提示");
        return;
    }
    // Past the last row the grid takes nothing: such a copy is dropped.
    高级表格1.setCellText(captureTargetRow_, kTextColumn, text);
    // Without this the next tick would find the same text again and put it into the following row
    // too.
    forms::emptyClipboard();
    // This may go one past the last row; it comes back through the up and down buttons.
    ++captureTargetRow_;
    高级表格1.setFocusCell(captureTargetRow_, kTextColumn);
}

void ClipboardCaptureForm::onCaptureFieldChosen(int row, int, const std::string& itemText)
{
    // A caption that no field has leaves the row's old key in place.
    const std::string key = captureKeyOfCaption(captureFields_, itemText);
    if (!key.empty()) 高级表格1.setCellText(row, kKeyColumn, key);
}

void ClipboardCaptureForm::moveCaptureTargetUp()
{
    // Row 0 is the heading, so the count less 1 is the last data row. The start is the grid's
    // current row, not the old target, so a click in the grid decides where the step begins.
    captureTargetRow_ = captureTargetAbove(高级表格1.focusRow(), 高级表格1.rowCount() - 1);
    高级表格1.setFocusCell(captureTargetRow_, kTextColumn);
}

void ClipboardCaptureForm::moveCaptureTargetDown()
{
    captureTargetRow_ = captureTargetBelow(高级表格1.focusRow(), 高级表格1.rowCount() - 1);
    高级表格1.setFocusCell(captureTargetRow_, kTextColumn);
}

void ClipboardCaptureForm::addCaptureRow()
{
    const int row = 高级表格1.focusRow();
    // With the heading or no row current, the new row goes to the end, so nothing is ever inserted
    // above the heading.
    高级表格1.insertRow(row > 0 ? row : 高级表格1.rowCount());
}

void ClipboardCaptureForm::removeCaptureRow()
{
    const int row = 高级表格1.focusRow();
    if (row > 0) 高级表格1.deleteRow(row);
}

bool ClipboardCaptureForm::orderWindowOpen() const
{
    // The order of the tests matters: orderWindow_ is dereferenced only after the canvas reference
    // and the current window pointer both show that it is still there.
    return orderCanvas_.get() && currentWorkOrderWindow == orderWindow_ && orderWindow_->loaded();
}

void ClipboardCaptureForm::confirmClipboardCapture()
{
    if (!orderWindowOpen()) {
        showMessageBox(kOrderWindowClosedText);
        return;
    }
    std::vector<CaptureField> rows;
    // Starts at 1 to leave out the heading.
    for (int r = 1; r < 高级表格1.rowCount(); ++r)
        rows.push_back({高级表格1.cellText(r, 0), 高级表格1.cellText(r, kKeyColumn), 高级表格1.cellText(r, kTextColumn)});
    const CaptureCollection captured = collectCapturedValues(rows);
    // With no keyed row there is no sequence, and the stored one is left as it is rather than
    // being emptied.
    if (!captured.sequence.empty()) {
        const std::string error = storeCaptureSequence(captureSetting_, captured.sequence);
        if (!error.empty()) {
            showMessageBox(error);
            // The window stays open with its rows and the header is untouched, so the operator can
            // confirm again without copying anew.
            return;
        }
    }
    applyCapturedValues(workOrderHeaderPanel, captured.values);
    if (forms::Window* main = forms::findLoadedForm("MainForm")) main->showNormal();
    close();
}

void ClipboardCaptureForm::onClipboardCaptureDestroyed()
{
    时钟监视.stop();
    // A second window that closed itself in favour of the open one never started, and must not
    // overwrite the stored position.
    if (!started_) return;
    platform::writePrivateProfileString(kPositionSection, "左边", std::to_string(left()), sysIniPath);
    platform::writePrivateProfileString(kPositionSection, "顶边", std::to_string(top()), sysIniPath);
}
