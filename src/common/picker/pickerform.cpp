/*
 * Shows a modal window in which the operator searches a master table and picks one row or ticks
 * several. The mode text given to openPickerForm ends up in tag, and pickerModeOf turns it into
 * the columns, the category controls and the editor behind 新增. Searches, pager links and newly
 * added rows all refill the grid through searchPickerList. Input and result travel in global
 * strings: the caller sets the filter, the preset IDs and the extra column first, and reads
 * pickerResultIds once the window has closed. Leaving with names still in pickerResultNames counts
 * as a cancel, so the paths that confirm a choice empty it before they close.
 */
#include "common/picker/pickerform.h"

#include <algorithm>

#include "common/dialogs/gridsetup.h"
#include "common/dialogs/gridsort.h"
#include "common/modules/windowinputs.h"
#include "common/modules/windowregistry.h"
#include "common/pagerbar.h"
#include "common/session.h"
#include "common/text.h"
#include "data/generictables.h"
#include "data/mastertables.h"
#include "data/sqltext.h"
#include "data/tablepatterns.h"
#include "platform/dialogs.h"
#include "platform/forms/app.h"
#include "platform/forms/htmlview.h"
#include "platform/gbktext.h"
#include "platform/ini.h"

// When this is not empty, the parts list gets tick boxes, so that several parts can be picked at
// once.
std::string pickerPresetIds;
// Holds one "|ID|" per ticked row, such as "|12||15|", or the bare ID after a double-click in a
// list without tick boxes. Readers have to cope with both forms.
std::string pickerResultIds;
// The names of the ticked rows, for the balloon. What is left here at closing also decides whether
// the picked IDs are kept.
std::string pickerResultNames;
// Belongs to the program and not to one window, so the next picker goes on with the direction the
// last one left.
int pickerSortAscending = 0;

// Stands in the search box as ordinary text, so code that reads the box must treat it as no search
// text.
const char* const kPickerSearchHint = "输入搜索内容...";

namespace {

constexpr const char* kIniSection = "选择";
// The toolbar's last button closes the picker without a choice.
constexpr const char* kCancelButton = " 关闭 ";
// Separators count as buttons: 选择 is 0, 新增 is 2 and 关闭 is 4. onPickerToolbarClick relies on these
// numbers, so a button added in between shifts them.
constexpr int kCancelButtonIndex = 4;

// Returns the control with its own type, so that a member can be created and put into its
// container within one initializer.
template <class C>
C& placed(C& control, forms::Control& container)
{
    control.placeIn(container);
    return control;
}

forms::Label& label(forms::Window& w, const char* name, int l, int t, int wd, int h, const char* text)
{
    auto& lb = w.add<forms::Label>(name, l, t, wd, h);
    lb.setText(text);
    return lb;
}

// Removes every occurrence of piece from text.
void removeAll(std::string& text, const std::string& piece)
{
    // The search goes on at the same position, since the rest of the text has moved up to it. The
    // bars around an ID keep "|5|" from matching inside "|15|". The piece must not be empty, or
    // the loop would never end.
    for (std::size_t at = text.find(piece); at != std::string::npos; at = text.find(piece, at)) text.erase(at, piece.size());
}

}  // namespace

// Members are initialized in the order the class declares them, whatever the order here. base,
// band, searchRow and listArea therefore have to be declared ahead of the controls placed in them.
PickerForm::PickerForm(std::string mode)
    : forms::Window("PickerForm", 564, 540, "请选择"),
      tag(std::move(mode)),
      base(add<forms::ShapeBox>("外形框底", 6, 6, 546, 480)),
      toolbar(placed(add<forms::ToolBar>("工具条选择", 3, 4, 493, 24), base)),
      band(placed(add<forms::ShapeBox>("外形框1", 0, 31, 546, 56), base)),
      searchRow(placed(add<forms::ShapeBox>("外形框7", 0, 0, 546, 28), band)),
      fieldButton(placed(add<forms::SuperBtn>("超级按钮_字段选择", 2, 4, 25, 19), searchRow)),
      searchBox(placed(add<forms::EditBox>("编辑框_搜索选择", 30, 1, 428, 22), searchRow)),
      searchButton(placed(add<forms::SuperBtn>("超级按钮_搜索选择", 471, 1, 63, 26), band)),
      categoryLabel(placed(label(*this, "标签2", 6, 32, 56, 16, "自分类："), band)),
      categoryBox(placed(add<forms::EditBox>("类别编辑框", 59, 30, 213, 20), band)),
      dropButton(placed(add<forms::SuperBtn>("图形按钮_下拉", 255, 32, 15, 16), band)),
      kindLabel(placed(label(*this, "标签_类别", 280, 30, 50, 20, "分类："), band)),
      kindCombo(placed(add<forms::ComboBox>("组合框_类别", 328, 30, 72, 20), band)),
      brandLabel(placed(label(*this, "标签_类别1", 416, 30, 50, 20, "品牌："), band)),
      brandCombo(placed(add<forms::ComboBox>("组合框_品牌", 464, 30, 72, 20), band)),
      listArea(placed(add<forms::ShapeBox>("外形框列表", 0, 88, 538, 266), base)),
      grid(placed(add<forms::EGrid>("高级表格1", -1, -1, 540, 268), listArea)),
      tree(add<forms::TreeBox>("树型框_下拉", 68, 87, 252, 289)),
      pagerBar(add<forms::SimpleHtml>("简单超文本框1", 31, 485, 473, 24)),
      balloon(add<forms::QTip>("气球提示框1", 0, 0, 0, 0))
{
    toolbar.addButton(" 选择");
    toolbar.addSeparator();
    toolbar.addButton(" 新增 ");
    toolbar.addSeparator();
    toolbar.addButton(kCancelButton);
    // Escape and 关闭 leave as the close box does: nothing chosen.
    setClosesOnEscape(true);
    searchBox.setText(kPickerSearchHint);
    searchButton.setCaption("搜索");
    dropButton.setCaption("▼");
    categoryBox.setReadOnly(true);
    // count() is taken before the item is added, so the values run from 0 for 全部 to 4 for 其它.
    for (const char* kind : {"全部", "配件", "货品", "工具", "其它"}) kindCombo.addItem(kind, kindCombo.count());
    kindCombo.setCurrentIndex(0);
    tree.setVisible(false);
    // The one-line bar shows whole; a scroll bar would only cover its last link.
    pagerBar.view().setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    pagerBar.view().setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);

    using forms::Event;
    namespace ev = forms::ev;
    // The handlers return nothing, so the comma supplies the 0 that the event expects. The key
    // handler below is different: its own result is passed on.
    on(ev::Created, [this](const Event&) { return onPickerFormCreated(), 0; });
    on(ev::Resized, [this](const Event&) { return onPickerFormResized(), 0; });
    on(ev::Destroyed, [this](const Event&) { return onPickerFormDestroyed(), 0; });
    searchButton.on(ev::Clicked, [this](const Event&) { return onPickerSearchClicked(), 0; });
    searchBox.on(ev::KeyDown, [this](const Event& e) { return onPickerSearchKeyDown(e.a); });
    searchBox.on(ev::GotFocus, [this](const Event&) { return onPickerSearchBoxFocus(), 0; });
    searchBox.on(ev::LostFocus, [this](const Event&) { return onPickerSearchBoxBlur(), 0; });
    dropButton.on(ev::Clicked, [this](const Event&) { return togglePickerCategoryTree(), 0; });
    tree.on(ev::SelectionChanged, [this](const Event&) { return onPickerCategoryChosen(), 0; });
    tree.on(ev::LostFocus, [this](const Event&) { return hidePickerCategoryTree(), 0; });
    band.on(ev::LeftButtonDown, [this](const Event&) { return hidePickerCategoryTree(), 0; });
    grid.on(ev::CellEditEnded, [this](const Event& e) { return onPickerGridSelect(e.a, e.b), 0; });
    grid.on(ev::CellClicked, [this](const Event& e) { return onPickerGridHeaderClick(e.a, e.b), 0; });
    grid.on(ev::DoubleClick, [this](const Event&) { return onPickerGridDoubleClick(), 0; });
    pagerBar.on(ev::LinkClicked, [this](const Event& e) { return onPickerPagerLinkClick(e.text), 0; });
    toolbar.on(ev::ButtonClicked, [this](const Event& e) { return onPickerToolbarClick(e.a), 0; });
}

// Each column set in this form starts with an uncaptioned column, 40 wide, for the tick box and
// ends with one of width 0 for the row's ID. The grid handlers read the ID from the last column,
// so a new set has to keep that shape.
void PickerForm::setupColumns(const std::vector<int>& widths, const std::vector<std::string>& captions)
{
    setupGridColumns(grid, 22, 1, widths, captions, false, true);
}

// Needs the tree loaded, because the stored value is a position in it and not the ID of a
// category.
void PickerForm::restoreCategory(const std::string& key)
{
    const std::string stored = platform::getPrivateProfileString(kIniSection, key, "", sysIniPath);
    int index = static_cast<int>(sortKeyNumber(stored));
    // An item that has gone since (a deleted category) falls back to the top item.
    if (index < 0 || index >= tree.count()) index = 0;
    tree.setSelectedIndex(index);
    // Called directly so that the category box has its text and value before the first search
    // runs.
    onPickerCategoryChosen();
}

// Prepares the window in a fixed order: old result cleared, optional controls hidden, columns and
// category set for the mode, layout, then the first search. The search comes last because the grid
// columns and the category have to be in place by then.
void PickerForm::onPickerFormCreated()
{
    pickerResultIds.clear();
    std::string openingError;
    for (forms::Control* c : std::initializer_list<forms::Control*>{&categoryLabel, &categoryBox, &dropButton, &kindLabel,
                                                                    &kindCombo, &brandLabel, &brandCombo})
        c->setVisible(false);

    switch (pickerModeOf(tag)) {
    case PickerMode::Parts:
        for (forms::Control* c : std::initializer_list<forms::Control*>{&categoryBox, &dropButton, &kindLabel, &kindCombo,
                                                                        &brandLabel, &brandCombo})
            c->setVisible(true);
        // The caller may name another price column before opening; the name is cleared when the
        // window goes, so it holds for one opening.
        if (pickerExtraColumn.empty()) pickerExtraColumn = "销售价";
        setupColumns({40, 110, 80, 160, 80, 60, 0}, {"", "编号", "专用号", "配件名称", "型号", pickerExtraColumn, ""});
        if (!pickerPresetIds.empty()) grid.setColumnKind(0, forms::column::CheckBox);
        masterTables.fillBrandList(brandCombo);
        setCaption("请选择－可以按编号，专用号，名称，型号模糊查找");
        genericTables.loadTree("pjlbsj", tree, {"配件资料中心"}, {-1}, {0, 1, 2});
        categoryLabel.setVisible(true);
        categoryBox.setVisible(true);
        dropButton.setVisible(true);
        restoreCategory(tag);
        break;
    case PickerMode::Partners:
        // Settlement partners (JSDWID) get no category choice, so their category box stays hidden
        // and its value unset.
        if (tag != "JSDWID") {
            categoryLabel.setVisible(true);
            categoryBox.setVisible(true);
            dropButton.setVisible(true);
            genericTables.loadTree("khlbsj", tree, {"所有分类", "维修自分类"}, {-1, -6}, {0, 1, 2});
            restoreCategory("khsj");
        }
        // Comes after the JSDWID test, which needs the original text. From here on both kinds of
        // partner list run under one tag.
        tag = "khsj";
        setupColumns({40, 90, 110, 70, 70, 78, 172, 0}, {"", "编号", "单位名称", "应收金额", "应付金额", "电话", "地址", "ID"});
        setCaption("请选择－可以按编号，名称，电话，地址模糊查找");
        break;
    case PickerMode::ServiceItems:
        setupColumns({40, 100, 150, 70, 150, 0}, {"", "编号", "项目名称", "服务费", "备注", ""});
        break;
    case PickerMode::IncomeSubjects:
    case PickerMode::ExpenseSubjects:
        setupColumns({40, 100, 200, 0}, {"", "编号", "名称", ""});
        break;
    case PickerMode::Accounts:
        setupColumns({40, 70, 210, 0}, {"", "编号", "帐户名", ""});
        break;
    case PickerMode::Warehouses:
        setupColumns({40, 70, 180, 80, 80, 0}, {"", "编号", "名称", "属性1", "属性2", ""});
        break;
    case PickerMode::Staff:
        setupColumns({40, 70, 180, 80, 80, 0}, {"", "编号", "名称", "手机", "电话", ""});
        // Staff can be ticked in every case, while parts need preset IDs for that.
        grid.setColumnKind(0, forms::column::CheckBox);
        break;
    case PickerMode::None:
        openingError = "无数据显示";
        break;
    }
    // Only the tick boxes take input; the search marks every other cell read-only.
    grid.setEditable(grid.columnKind(0) == forms::column::CheckBox);
    onPickerFormResized();

    if (openingError.empty()) {
        searchPickerList(*this, 0);
    } else {
        // The message waits until the switch is done and the layout is set; the window then closes
        // without a search.
        showMessageBox(openingError);
        close();
    }
}

// With a client height of 540 the base panel is 504 high and ends at 510; the pager bar starts at
// 511 and is 29 high. The order matters, as each step reads the position or size set by the one
// before. The max calls keep a very small window from giving negative sizes.
void PickerForm::onPickerFormResized()
{
    // The base panel and the pager bar follow the window, the bar taking the bottom 30 pixels so
    // that its bordered table shows whole; the rest follows the base panel.
    base.move(6, 6, std::max(0, clientWidth() - 12), std::max(0, clientHeight() - 36));
    pagerBar.move(31, base.top() + base.height() + 1, pagerBar.width(), std::max(0, clientHeight() - base.top() - base.height() - 1));
    band.move(0, band.top(), base.width(), band.height());
    listArea.move(1, band.top() + band.height() - 1, base.width() - 2,
                  std::max(0, base.height() - band.height() - toolbar.height() - 10));
    // One pixel larger than its container on each side, so that the grid's outer edge falls
    // outside the visible area.
    grid.move(-1, -1, listArea.width() + 2, listArea.height() + 2);
}

// Clears the inputs, so that the filter or preset of this pick does not leak into the next one.
void PickerForm::onPickerFormDestroyed()
{
    balloon.hide();
    pickerExtraColumn.clear();
    pickerFilter.clear();
    pickerPresetIds.clear();
    // Names are left over just when the operator ticked rows and then went by Escape, 关闭 or the
    // close box. The ticked IDs are dropped then, and the caller sees an empty result.
    if (!pickerResultNames.empty()) {
        pickerResultNames.clear();
        pickerResultIds.clear();
    }
}

void PickerForm::onPickerSearchClicked()
{
    // Lifts the restriction to new rows that listAddedRows may have set; without this, a search of
    // the operator's own would still be narrowed by it.
    newerThanId.clear();
    searchPickerList(*this, 0);
}

int PickerForm::onPickerSearchKeyDown(int keyCode)
{
    if (keyCode == 13) onPickerSearchClicked();
    return 1;
}

void PickerForm::onPickerSearchBoxFocus()
{
    if (searchBox.text() == kPickerSearchHint) searchBox.setText("");
}

void PickerForm::onPickerSearchBoxBlur()
{
    if (searchBox.text().empty()) searchBox.setText(kPickerSearchHint);
}

void PickerForm::togglePickerCategoryTree()
{
    if (tree.visible()) {
        tree.setVisible(false);
    } else {
        tree.setVisible(true);
        // The tree needs the focus, because it is the loss of focus that hides it when the
        // operator clicks elsewhere.
        tree.setFocus();
    }
}

// Runs for a choice in the tree and also from restoreCategory. The box shows the caption, while
// its tag carries the item's value, which the 新增 path for partners reads later.
void PickerForm::onPickerCategoryChosen()
{
    const int index = tree.selectedIndex();
    categoryBox.setText(tree.itemCaption(index));
    categoryBox.tag = std::to_string(tree.itemValue(index));
    tree.setVisible(false);
    forms::pumpEvents();
    // Remembers the position under the current mode, so that the next picker of that kind starts
    // in the same category.
    platform::writePrivateProfileString(kIniSection, tag, std::to_string(index), sysIniPath);
    searchBox.setFocus();
}

void PickerForm::hidePickerCategoryTree()
{
    if (tree.visible()) tree.setVisible(false);
}

// Reacts to the tick box column alone and keeps the two result strings in step. Ticking IDs 12 and
// 15 gives "|12||15|"; unticking 12 leaves "|15|".
void PickerForm::onPickerGridSelect(int row, int col)
{
    if (col != 0 || grid.columnKind(0) != forms::column::CheckBox || row < 1) return;
    const std::string id = "|" + grid.cellText(row, grid.colCount() - 1) + "|";
    // Joins columns 1 and 3. For a part these are number and name, so P7 and 电机 give "|P7_电机|".
    // Unticking builds the same text again to find it.
    const std::string name = "|" + grid.cellText(row, 1) + "_" + grid.cellText(row, 3) + "|";
    if (grid.cellChecked(row, 0)) {
        pickerResultIds += id;
        pickerResultNames += name;
    } else {
        removeAll(pickerResultIds, id);
        removeAll(pickerResultNames, name);
    }
    renderPickerSelection();
}

void PickerForm::renderPickerSelection()
{
    std::string rows;
    // The bars of neighbouring entries leave empty pieces, which are skipped. The split goes by
    // GBK characters because the second byte of one can equal '|'. Names are escaped, as the
    // balloon's content is HTML.
    for (const std::string& name : platform::splitGbkText(pickerResultNames, '|'))
        if (!name.empty()) rows += "<tr><td>" + escapeHtmlText(name) + "</td></tr>";
    if (rows.empty()) {
        balloon.hide();
        return;
    }
    // Beside the window, level with the bottom of the header band.
    balloon.showAt(left() + outerWidth(), band.screenTop() + band.height(), "<table>" + rows + "</table>");
}

void PickerForm::onPickerGridHeaderClick(int row, int col)
{
    // Row 0 is the header. Its first cell belongs to the tick boxes and does not sort.
    if (row != 0 || col == 0) return;
    // The block starts at column 1, so the tick boxes stay in column 0 and move with their rows.
    sortGridByColumn(grid, col, grid.columnKind(col), false, pickerSortAscending != 0, 1, -1, 1, -1);
    forms::pumpEvents();
    // Flipped after each sort, whichever column was clicked, so two clicks on the same header give
    // opposite orders.
    pickerSortAscending = 1 - pickerSortAscending;
    grid.setFocus();
}

void PickerForm::onPickerGridDoubleClick()
{
    const int row = grid.focusRow();
    if (row <= 0) return;
    const std::string id = grid.cellText(row, grid.colCount() - 1);
    if (grid.columnKind(0) == forms::column::CheckBox) {
        // A row that is ticked already has its ID in the list, so it is added just when it is not;
        // the earlier ticks stay part of the result.
        if (!grid.cellChecked(row, 0)) pickerResultIds += "|" + id + "|";
    } else {
        pickerResultIds = id;
    }
    // Emptied before closing, as this is what marks the pick as confirmed for
    // onPickerFormDestroyed.
    pickerResultNames.clear();
    close();
}

void PickerForm::onPickerPagerLinkClick(const std::string& link)
{
    int page = 0;
    // Later pages reuse the search as it stands, including a restriction to new rows.
    if (link.compare(0, 5, "page:") == 0 && pageLinkTarget(link, page)) searchPickerList(*this, page);
}

// Button 0 confirms the ticked rows and 4 cancels. Button 2 opens the editor that fits the mode
// and then lists what was added.
void PickerForm::onPickerToolbarClick(int button)
{
    if (button == 0) {
        pickerResultNames.clear();
        close();
        return;
    }
    if (button == kCancelButtonIndex) {
        // The names are left alone here, unlike for 选择, so the ticked IDs are thrown away when the
        // window goes.
        askToClose();
        return;
    }
    if (button != 2) return;
    const WindowRequest modal{WindowPlacement::Modal, this, {}};
    const PickerMode mode = pickerModeOf(tag);
    // Accounts, warehouses and the unknown mode have no table here, so nothing is compared or
    // listed for them afterwards.
    const char* table = mode == PickerMode::Parts      ? "pjsj"
                        : mode == PickerMode::Partners ? "khsj"
                        : mode == PickerMode::ServiceItems ? "fwxm"
                        : mode == PickerMode::Staff        ? "ygsj"
                        : mode == PickerMode::IncomeSubjects || mode == PickerMode::ExpenseSubjects ? "kjkm"
                                                                                                   : nullptr;
    // Read before the editor opens. The editor does not report back here, so a higher ID
    // afterwards is the sign that a row was stored.
    const std::string newestBefore = table ? genericTables.lookupValue(table, "max(ID)", "ID > 0") : std::string();
    switch (mode) {
    case PickerMode::Parts:
        partEditId.clear();
        openWindow("PartEditForm", modal);
        break;
    case PickerMode::Partners:
        // The caller's condition shows which kind of partner is wanted: a JSDWID field filters by
        // CJBZ, so a partner added from there starts as a manufacturer.
        newPartnerIsManufacturer = pickerFilter.find("CJBZ") != std::string::npos ? 1 : 0;
        // A partner added where logistics companies are picked is one, or the list would not show it.
        newPartnerIsLogistics = pickerFilter.find("WLBZ") != std::string::npos ? 1 : 0;
        partnerEditId.clear();
        // The new partner starts in the category the picker lists, not in the one the last editor
        // left behind; listing every category (or having no category box) preselects none.
        partnerEditCategoryId = static_cast<int>(readNumber(categoryBox.tag));
        if (partnerEditCategoryId == 0) partnerEditCategoryId = -1;
        openWindow("PartnerEditForm", modal);
        break;
    case PickerMode::ServiceItems:
        serviceItemEditId.clear();
        openWindow("ServiceItemEditForm", modal);
        break;
    case PickerMode::IncomeSubjects:
    case PickerMode::ExpenseSubjects: {
        subjectEditId.clear();
        // In the subject modes the tag is itself the number of the parent account. The editor gets
        // that account's ID with its sign turned, so ID 45 is passed as "-45".
        const RecordRow parent = masterTables.findAccount(" where BH =" + quoteSql(tag));
        subjectEditParent = std::to_string(-parent.getId());
        openWindow("SubjectEditForm", modal);
        break;
    }
    case PickerMode::Staff:
        staffEditId.clear();
        openWindow("StaffEditForm", {WindowPlacement::Modal, this, "新增"});
        break;
    case PickerMode::Accounts:
    case PickerMode::Warehouses:
        break;
    case PickerMode::None:
        showMessageBox("无此功能！");
        break;
    }
    // The editors are modal, so the new row, if there is one, is in the table by now.
    if (table) listAddedRows(table, newestBefore);
}

void PickerForm::listAddedRows(const std::string& table, const std::string& newestBefore)
{
    const std::string newest = genericTables.lookupValue(table, "max(ID)", "ID > 0");
    // With 120 before and 121 after, something was added. An equal number means the editor was
    // left without a new row, and the list, search text and page stay as they are.
    if (newest.empty() || readNumber(newest) <= readNumber(newestBefore)) return;
    // What the operator just added is what he means to pick: it is listed whatever the search held.
    searchBox.setText(kPickerSearchHint);
    const PickerMode mode = pickerModeOf(tag);
    // Carries the old highest ID as a whole number, so that the search can narrow parts and
    // partners to what came after it. It stays set until the operator searches again.
    if (mode == PickerMode::Parts || mode == PickerMode::Partners)
        newerThanId = std::to_string(static_cast<long long>(readNumber(newestBefore)));
    searchPickerList(*this, 0);
    // Looks for the new row from the bottom up, stopping short of the header. If the loaded page
    // does not hold it, the focus is left where it was.
    for (int r = grid.rowCount() - 1; r >= 1; --r)
        if (grid.cellText(r, grid.colCount() - 1) == newest) {
            grid.setFocusCell(r, 1);
            break;
        }
}

// Returns when the window has closed. The form lasts for this call alone; the pick outlives it in
// pickerResultIds, which is empty when nothing was chosen.
void openPickerForm(const std::string& mode, forms::Window* owner)
{
    PickerForm form(mode);
    form.showModal(owner);
}
