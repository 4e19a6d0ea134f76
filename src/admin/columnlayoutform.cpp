/*
 * Lets the operator reorder, rename, resize and switch on or off the columns of one stored layout.
 * The grid is the working copy: loading fills it from the stored text, the buttons change only its
 * cells, and saving reads all its rows back and turns them into a new text. The row and text read
 * at load stay in source_, because the save takes the members the grid doesn't show from that text
 * and compares that row with the database. Input and result pass through the shared columnLayout
 * variables, so an opener must set them before the window is created.
 */
#include "admin/columnlayoutform.h"

#include <memory>

#include "common/dialogs/gridsetup.h"
#include "common/listwindow/editorsave.h"
#include "common/dialogs/gridsort.h"
#include "common/modules/windowinputs.h"
#include "common/modules/windowregistry.h"
#include "platform/dialogs.h"
#include "platform/messageanswers.h"
#include "platform/forms/control.h"
#include "platform/forms/menu.h"
#include "platform/json/jsonobject.h"

namespace {

// The order must match the widths and titles given to setupGridColumns and the field order of
// ColumnLayoutLine in gridLines. The last column has width 0: it carries the member key, which
// ties a moved or renamed line to its layout member.
enum Column { kPosition, kOriginal, kCaption, kShown, kWidth, kKey };

}  // namespace

ColumnLayoutForm::ColumnLayoutForm()
    : forms::Window("ColumnLayoutForm", 516, 523, "调整"),
      高级表格1(add<forms::EGrid>("高级表格1", 8, 8, 416, 440)),
      超级按钮_向上(add<forms::SuperBtn>("超级按钮_向上", 432, 8, 72, 28)),
      超级按钮_向下(add<forms::SuperBtn>("超级按钮_向下", 432, 44, 72, 28)),
      超级按钮_切换(add<forms::SuperBtn>("超级按钮_切换", 432, 96, 72, 28)),
      超级按钮_修改名称(add<forms::SuperBtn>("超级按钮_修改名称", 432, 132, 72, 28)),
      超级按钮_修改列宽(add<forms::SuperBtn>("超级按钮_修改列宽", 432, 168, 72, 28)),
      超级按钮_确定(add<forms::SuperBtn>("超级按钮_确定", 432, 380, 72, 28)),
      超级按钮_取消(add<forms::SuperBtn>("超级按钮_取消", 432, 418, 72, 28)),
      超级按钮清除(add<forms::SuperBtn>("超级按钮清除", 8, 456, 40, 24)),
      超级按钮模板(add<forms::SuperBtn>("超级按钮模板", 432, 250, 72, 28)),
      超级按钮1(add<forms::SuperBtn>("超级按钮1", 432, 290, 72, 28))
{
    超级按钮_向上.setCaption("向上");
    超级按钮_向下.setCaption("向下");
    超级按钮_切换.setCaption("显示切换");
    超级按钮_修改名称.setCaption("修改名称");
    超级按钮_修改列宽.setCaption("修改列宽");
    超级按钮_确定.setCaption("确定");
    超级按钮_取消.setCaption("取消");
    超级按钮清除.setCaption("Json");
    超级按钮模板.setCaption("模板");
    高级表格1.setEditable(false);
    setClosesOnEscape(true);
    // The action is captured by value because it must outlive this constructor.
    auto bind = [](forms::Control& c, int event, auto action) {
        c.on(event, [action](const forms::Event&) {
            action();
            return 0;
        });
    };
    on(forms::ev::Created, [this](const forms::Event&) {
        loadColumnLayoutForm();
        return 0;
    });
    bind(超级按钮_确定, forms::ev::Clicked, [this] { saveColumnTemplate(); });
    bind(超级按钮_切换, forms::ev::Clicked, [this] { toggleColumnShown(); });
    bind(高级表格1, forms::ev::DoubleClick, [this] { toggleColumnShown(); });
    bind(超级按钮_修改名称, forms::ev::Clicked, [this] { renameColumnCaption(); });
    bind(超级按钮_修改列宽, forms::ev::Clicked, [this] { changeColumnWidth(); });
    bind(超级按钮_向上, forms::ev::Clicked, [this] { moveGridRow(高级表格1, 1); });
    bind(超级按钮_向下, forms::ev::Clicked, [this] { moveGridRow(高级表格1, -1); });
    bind(超级按钮清除, forms::ev::Clicked, [this] { clearColumnLayout(); });
    bind(超级按钮_取消, forms::ev::Clicked, [this] { close(); });
}

// Cleared so that the name does not carry over to the next opening; columnLayoutKey is left alone,
// since after a save it holds the answer for the opener.
ColumnLayoutForm::~ColumnLayoutForm() { columnLayoutName.clear(); }

// Runs when the window is created and again after a refused write, so it starts from an empty
// source_ and reads the shared variables afresh.
void ColumnLayoutForm::loadColumnLayoutForm()
{
    超级按钮1.setVisible(false);
    超级按钮模板.setVisible(false);
    setupGridColumns(高级表格1, 22, 1, {40, 100, 100, 50, 60, 0}, {"No", "原显示名称", "修改显示名称", "显示", "列宽", "ID"});
    source_ = ColumnLayoutSource();
    key_ = columnLayoutKey;
    if (columnLayoutKeyRefused(key_)) {
        showMessageBox("模板标志为空，数据获取失败！", 0);
        close();
        return;
    }
    argument_ = columnLayoutArgument;
    source_ = loadColumnLayoutSource(key_, argument_);
    // The row count before growing is the new row's index: with only the title row the count is 1,
    // so the first line lands in row 1.
    for (const ColumnLayoutLine& line : columnLayoutLines(source_.layoutText, source_.referenceText, source_.lineColumns)) {
        const int row = 高级表格1.rowCount();
        高级表格1.setRowCount(row + 1);
        for (auto [column, text] : {std::pair{kPosition, &line.position}, {kOriginal, &line.original}, {kCaption, &line.caption},
                                    {kShown, &line.shown}, {kWidth, &line.width}, {kKey, &line.key}})
            高级表格1.setCellText(row, column, *text);
    }
    超级按钮_修改名称.setEnabled(key_ != "toolbar");
}

// Row 0 holds the titles, so grid row r becomes element r - 1. The rows' order is the column order
// that gets saved.
std::vector<ColumnLayoutLine> ColumnLayoutForm::gridLines() const
{
    std::vector<ColumnLayoutLine> lines;
    for (int r = 1; r < 高级表格1.rowCount(); ++r)
        lines.push_back({高级表格1.cellText(r, kPosition), 高级表格1.cellText(r, kOriginal), 高级表格1.cellText(r, kCaption),
                         高级表格1.cellText(r, kShown), 高级表格1.cellText(r, kWidth), 高级表格1.cellText(r, kKey)});
    return lines;
}

void ColumnLayoutForm::saveColumnTemplate()
{
    // Empty when the grid has no line. Lines that are all switched off still give a text, each
    // with width 0.
    const std::string text = columnLayoutText(key_, columnLayoutName, gridLines(), source_.layoutText, source_.lineColumns);
    if (text.empty()) {
        showMessageBox("您没有选择需要显示的列。", 0);
        return;
    }
    // A new list template gets its name here, before the row is inserted. Cancelling or entering
    // only spaces writes nothing and leaves the window open with its edits.
    if (source_.row.getId() <= 0 && key_ == "rp_templet_setting") {
        std::string name;
        if (!forms::inputBox("请输入...", "添加模板名称", name)) return;
        if (name.find_first_not_of(' ') == std::string::npos) {
            showMessageBox("您没有输入名称！", 0);
            return;
        }
        columnLayoutName = name;
    }
    const std::string error = storeColumnLayout(source_.row, key_, columnLayoutName, text);
    if (!error.empty()) {
        showSaveRefusal(error, [this] { reloadColumnLayout(); });
        return;
    }
    // Hands the written row's ID to the opener; key_ still holds the key the window was opened
    // with.
    columnLayoutKey = std::to_string(source_.row.getId());
    close();
}

// A line with no tick and width "0" becomes "√" and "80". Toggled again it loses the tick but
// keeps "80" in the grid, while the save writes 0 for it.
void ColumnLayoutForm::toggleColumnShown()
{
    const int r = 高级表格1.focusRow();
    if (r <= 0 || r >= 高级表格1.rowCount()) return;
    ColumnLayoutLine line = gridLines()[static_cast<std::size_t>(r - 1)];
    toggleColumnLine(line);
    高级表格1.setCellText(r, kShown, line.shown);
    高级表格1.setCellText(r, kWidth, line.width);
}

// Row 0 supplies the column's title for the prompt. The text is kept as typed; a width is read as
// a number only on saving, and counts only while the line is ticked.
void ColumnLayoutForm::editCell(int column)
{
    const int r = 高级表格1.focusRow();
    if (r <= 0 || r >= 高级表格1.rowCount()) return;
    std::string text = 高级表格1.cellText(r, column);
    const std::string caption = 高级表格1.cellText(0, column);
    if (forms::inputBox("请输入" + caption, caption, text)) 高级表格1.setCellText(r, column, text);
}

void ColumnLayoutForm::renameColumnCaption() { editCell(kCaption); }

void ColumnLayoutForm::changeColumnWidth() { editCell(kWidth); }

void ColumnLayoutForm::clearColumnLayout()
{
    // What is shown is the layout as loaded, without the grid's unsaved edits.
    JsonObject layout;
    layout.parse(source_.layoutText);
    if (showMessageBox(layout.toText(), 4, "提示- -点【确定】会清除当前信息内容！") != kMessageYes) return;
    const std::string error = clearStoredColumnLayout(source_.row);
    if (!error.empty()) return showSaveRefusal(error, [this] { reloadColumnLayout(); });
    // Keeps the row in step with the emptied record, so a later save from this window is not taken
    // for a conflict. The grid keeps its lines, and 确定 would store them again.
    source_.row.set("SZ", "");
}

// Puts back the key and argument this window was opened with, since loading reads them from the
// shared variables. Edits in the grid are given up.
void ColumnLayoutForm::reloadColumnLayout()
{
    columnLayoutKey = key_;
    columnLayoutArgument = argument_;
    loadColumnLayoutForm();
}

void registerColumnLayoutForm()
{
    registerWindow("ColumnLayoutForm", [](const WindowRequest&) { return std::make_unique<ColumnLayoutForm>(); });
}
