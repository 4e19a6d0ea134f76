/*
 * Maintains the dictionary entries of the category picked in a list, using a grid of two columns.
 * Row 0 holds the category's caption; the entries follow, with the name in column 0 and the row ID
 * in column 1, which has zero width. Toolbar clicks and a double click on the grid both end in
 * handleDataDictionaryToolbar, which writes the change and then refills the grid from the table.
 * The form keeps names and IDs nowhere but in the grid, so renaming and deleting take the ID and
 * the name last shown from there.
 */
#include "masterdata/datadictionaryform.h"

#include "common/listwindow/editorsave.h"
#include "common/listwindow/listedrecord.h"
#include "common/listwindow/listwindow.h"
#include "common/picker/fieldpicker.h"
#include "data/writeguard.h"
#include "data/generictables.h"
#include "data/loadedrecord.h"
#include "data/mastertables.h"
#include "data/sqltext.h"
#include "data/tablepatterns.h"
#include "platform/dialogs.h"
#include "platform/messageanswers.h"
#include "platform/forms/menu.h"
#include "platform/gbktext.h"

DataDictionaryForm::DataDictionaryForm()
    : forms::Window("DataDictionaryForm", 635, 498, "数据字典"),
      leftPanel(add<forms::PicBox>("图片框1", 0, 32, 180, 432)),
      heading(add<forms::EditBox>("编辑框1", 0, 0, 180, 24)),
      categories(add<forms::ListView>("超级列表框1", 0, 25, 180, 400)),
      grid(add<forms::EGrid>("高级表格2", 182, 32, 441, 432)),
      toolbar(add<forms::ToolBar>("工具条枚举", 0, 0, 629, 30))
{
    heading.placeIn(leftPanel);
    categories.placeIn(leftPanel);
    heading.setText("  ★数据字典分类★");
    heading.setReadOnly(true);
    grid.setColCount(2);
    grid.setRowCount(1);
    grid.setEditable(false);
    listwindow::addListToolbarButtons(toolbar, " 修改 ", "关闭");
    // The comma expression runs the void method and then gives the handler its result of 0.
    on(forms::ev::Created, [this](const forms::Event&) { return initDataDictionaryForm(), 0; });
    on(forms::ev::Resized, [this](const forms::Event&) { return layoutDataDictionaryForm(), 0; });
    categories.on(forms::ev::SelectionChanged, [this](const forms::Event&) { return fillDataDictionaryList(), 0; });
    toolbar.on(forms::ev::ButtonClicked, [this](const forms::Event& e) { return handleDataDictionaryToolbar(e.a), 0; });
    // A double click counts as the edit button; on the caption row it does nothing, because the
    // edit branch turns row 0 away.
    grid.on(forms::ev::DoubleClick, [this](const forms::Event&) { return handleDataDictionaryToolbar(listwindow::kEditButton), 0; });
}

void DataDictionaryForm::initDataDictionaryForm()
{
    categories.clear();
    std::string caption;
    fillFieldOptions("", caption, &categories);
    layoutDataDictionaryForm();
    // The fill takes its category from the selection, so one has to be current before it runs.
    categories.setCurrentIndex(0);
    fillDataDictionaryList();
}

// The code is the item value of the selected line, not its position, and is turned into text
// because the LBBM condition and the records use it that way.
std::string DataDictionaryForm::selectedCategoryCode() const
{
    const int index = categories.currentIndex();
    return index < 0 ? std::string() : std::to_string(categories.itemValue(index));
}

void DataDictionaryForm::fillDataDictionaryList()
{
    const std::string code = selectedCategoryCode();
    // With no category selected the grid keeps what it shows.
    if (code.empty()) return;
    // Cutting the grid to one row drops the previous category's entries and leaves the caption
    // row, so the appended entries start at row 1.
    grid.setRowCount(1);
    grid.setColumnWidth(0, grid.width() - 24);
    grid.setColumnWidth(1, 0);
    grid.setCellText(0, 0, categories.itemCaption(categories.currentIndex()));
    RecordList rows = masterTables.listDictionaryEntries(" where LBBM=" + quoteSql(code) + " order by ID");
    for (const RecordRow& row : rows) {
        const int r = listwindow::appendGridRow(grid);
        grid.setCellText(r, 0, row.get("MC"));
        grid.setCellText(r, 1, row.get("ID"));
    }
    // The range ends at the last row, so it is set after all entries are appended; with two
    // entries it covers rows 0 to 2.
    grid.setReadOnly(0, 0, grid.rowCount() - 1, 1, true);
}

void DataDictionaryForm::handleDataDictionaryToolbar(int button)
{
    const std::string code = selectedCategoryCode();
    if (button == listwindow::kNewButton || button == listwindow::kEditButton) {
        // A new entry needs a category as well, since its code is stored in LBBM.
        if (code.empty()) return;
        const int row = grid.focusRow();
        const bool edit = button == listwindow::kEditButton;
        // Row 0 is the caption, so with three entries only rows 1 to 3 can be edited.
        if (edit && (row <= 0 || row >= grid.rowCount())) return;
        std::string text = edit ? grid.cellText(row, 0) : std::string();
        // The box starts with the current name, or empty for a new entry, and leaves the answer in
        // text; a false result ends here with nothing written.
        if (!forms::inputBox(edit ? "请输入新的名称" : "请输入名称", edit ? "修改数据字典" : "增加数据字典", text)) return;
        // Trimming serves only this test for a blank name; the record gets the text as typed,
        // outer spaces included.
        if (platform::trimGbkSpaces(text).empty()) {
            showMessageBox("名称不能为空！", 0);
            return;
        }
        RecordRow record;
        // Only an edit sets the ID, converted from the text in column 1; a new record goes to
        // createDictionaryEntry without one.
        if (edit) record.setId(static_cast<long long>(readNumber(grid.cellText(row, 1))));
        record.set("MC", text);
        record.set("LBBM", code);
        std::string reply;
        if (edit) {
            // A name saved on another workstation since the list was filled is not overwritten.
            const std::string id = grid.cellText(row, 1);
            const std::string shown = grid.cellText(row, 0);
            // The name still in the grid is passed as the state the operator saw, and the update
            // itself goes along as a lambda for writeLoadedRecord to run.
            reply = writeLoadedRecord({"jcxx", id, shownRow(id, {{"MC", shown}}), "“" + shown + "”"}, {"MC"},
                                      [&] { return masterTables.updateDictionaryEntry(record); });
        } else {
            reply = masterTables.createDictionaryEntry(record);
        }
        // An empty reply means the entry was written. Otherwise the refusal is shown with a refill
        // at hand as a callback, and the normal refill below is skipped.
        if (!reply.empty()) {
            showSaveRefusal(reply, [this] { fillDataDictionaryList(); });
            return;
        }
        fillDataDictionaryList();
        return;
    }
    if (button == listwindow::kDeleteButton) {
        const int row = grid.focusRow();
        // The caption row has no record behind it, so it cannot be deleted.
        if (row <= 0 || row >= grid.rowCount()) return;
        const std::string id = grid.cellText(row, 1);
        const std::string name = grid.cellText(row, 0);
        if (!listwindow::confirmDelete(name)) return;
        // As listed: renamed elsewhere since, it is not the entry the operator asked to delete.
        RecordRow shown;
        shown.set("MC", name);
        const std::string error = deleteListedRecord({"jcxx", id, "字典项", name, shown}, nullptr, {"delete from jcxx where ID=" + quoteSql(id)});
        if (!error.empty()) showMessageBox(error, 0);
        // Refused, the list shows what is stored.
        fillDataDictionaryList();
        // The refill rebuilds the rows, so the old row index may now point at another entry and
        // the ID is looked up again. After a refused deletion this puts the focus back on an entry
        // that is still listed.
        if (const int at = listwindow::findRowById(grid, id); at > 0) grid.setFocusCell(at, 0);
        return;
    }
    // Exporting, printing and closing need neither a category nor a focused row.
    if (button == listwindow::kExportButton) listwindow::exportListGrid(grid);
    if (button == listwindow::kPrintButton) listwindow::printListGrid(grid);
    if (button == listwindow::kCloseButton) close();
}

// Runs at creation and on each resize; the list takes its place from the heading and its size from
// the panel.
void DataDictionaryForm::layoutDataDictionaryForm()
{
    categories.move(0, heading.top() + heading.height() + 1, leftPanel.width(), leftPanel.height() - heading.height());
}
