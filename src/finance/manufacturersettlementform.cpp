/*
 * Drives the window that gathers orders into one settlement document and shows what they come to
 * under the ticked fee options. Once the window is bound, initialisation loads the kind, checks
 * the right, fills the lists and fee ticks, and then loads the document. Its orders come in
 * through loadSettledOrders, the same path that picked orders take later. The grid itself holds
 * the order data: gridRows reads it back as text, and the totals and the unsaved-changes check are
 * worked out from that text, not from a separate list. The menu's check marks likewise hold the
 * fee options, so rows or ticks that change must be followed by recomputeSettlementTotals. The
 * audit state decides whether the fields and the pick are open.
 */
#include "finance/manufacturersettlementform.h"

#include <algorithm>
#include <initializer_list>

#include "common/dialogs/gridsetup.h"
#include "common/dialogs/gridsort.h"
#include "common/dialogs/messagebox.h"
#include "common/dates.h"
#include "common/fieldpanel/panelvalues.h"
#include "common/modules/windowinputs.h"
#include "common/modules/windowregistry.h"
#include "common/picker/pickerform.h"
#include "common/picker/pickersearch.h"
#include "common/session.h"
#include "data/documenttables.h"
#include "data/generictables.h"
#include "data/mastertables.h"
#include "data/rights.h"
#include "data/systemsettings.h"
#include "data/windowdata.h"
#include "data/sqltext.h"
#include "documents/engineparts.h"
#include "documents/kindrules.h"
#include "documents/savehabit.h"
#include "finance/documentwindowparts.h"
#include "platform/datetime.h"
#include "platform/forms/app.h"
#include "platform/dialogs.h"
#include "platform/ini.h"

namespace {

constexpr int kSettlementClientWidth = 940, kSettlementClientHeight = 567;
constexpr int kSettlementToolbarHeight = 41, kSettlementHeaderHeight = 68, kSettlementFooterHeight = 66;
constexpr int kSettlementGrey = 0x808080, kSettlementBlack = 0x000000;
const char* const kSettlementOrderTag = "厂家结算";
// Used both to add the menu item and to enable or disable it by caption, so the two places cannot
// drift apart.
const char* const kAuditItem = "审核单据";

}  // namespace

// Creates the controls, fills the menus and connects the handlers; nothing is read from the
// database in this body's own steps, since loading waits for the callback given to bindWindow. The
// frame is handed references to the overlay, the balloon tip and the settlement members, so those
// must live as long as the frame does.
ManufacturerSettlementForm::ManufacturerSettlementForm()
    : forms::Window("ManufacturerSettlementForm", kSettlementClientWidth + forms::kFrameWidth, kSettlementClientHeight + forms::kFrameHeight, "厂家结算"),
      画板导航(add<forms::DrawPanel>("画板导航", 0, 0, kSettlementClientWidth, kSettlementToolbarHeight)),
      超级按钮导航(add<forms::SuperBtn>("超级按钮导航", 0, 0, 60, 40)),
      外形框1(add<forms::ShapeBox>("外形框1", 0, kSettlementToolbarHeight, kSettlementClientWidth, kSettlementHeaderHeight)),
      标签单号(add<forms::Label>("标签单号", 10, 10, 60, 20)),
      单号编辑框(add<forms::EditBox>("单号编辑框", 70, 7, 170, 22)),
      标签日期(add<forms::Label>("标签日期", 255, 10, 60, 20)),
      日期框(add<forms::DatePicker>("日期框", 315, 7, 150, 22)),
      标签往来(add<forms::Label>("标签往来", 480, 10, 60, 20)),
      往来单位组合框(add<forms::ComboBox>("往来单位组合框", 540, 7, 200, 22)),
      客户选择超级按钮(add<forms::SuperBtn>("客户选择超级按钮", 742, 6, 26, 24)),
      标签业务员(add<forms::Label>("标签业务员", 10, 40, 60, 20)),
      经手人组合框(add<forms::ComboBox>("经手人组合框", 70, 37, 170, 22)),
      标签方式(add<forms::Label>("标签方式", 255, 40, 60, 20)),
      结算方式组合框(add<forms::ComboBox>("结算方式组合框", 315, 37, 150, 22)),
      标签状态(add<forms::Label>("标签状态", 480, 40, 60, 20)),
      工单状态组合框(add<forms::ComboBox>("工单状态组合框", 540, 37, 228, 22)),
      图片框1(add<forms::PicBox>("图片框1", 820, 18, 90, 40)),
      高级表格1(add<forms::EGrid>("高级表格1", 0, kSettlementToolbarHeight + kSettlementHeaderHeight + 4, kSettlementClientWidth, 380)),
      外形框2(add<forms::ShapeBox>("外形框2", 0, kSettlementClientHeight - kSettlementFooterHeight, kSettlementClientWidth, kSettlementFooterHeight)),
      标签帐户(add<forms::Label>("标签帐户", 10, 9, 60, 20)),
      帐户组合框(add<forms::ComboBox>("帐户组合框", 70, 6, 170, 22)),
      标签结算(add<forms::Label>("标签结算", 255, 9, 60, 20)),
      本次结算编辑框(add<forms::ComboBox>("本次结算编辑框", 315, 6, 150, 22)),
      标签合计(add<forms::Label>("标签合计", 480, 9, 60, 20)),
      应付金额编辑框(add<forms::EditBox>("应付金额编辑框", 540, 6, 150, 22)),
      标签数量(add<forms::Label>("标签数量", 705, 9, 40, 20)),
      编辑框_数量(add<forms::EditBox>("编辑框_数量", 745, 6, 60, 22)),
      标签备注(add<forms::Label>("标签备注", 10, 39, 60, 20)),
      备注编辑框(add<forms::EditBox>("备注编辑框", 70, 36, 860, 22)),
      透明标签_关闭(add<forms::TransLabel>("透明标签_关闭", 0, 0, kSettlementClientWidth, kSettlementClientHeight)),
      气球提示框1(add<forms::QTip>("气球提示框1", 0, 0, 0, 0)),
      菜单保存(add<forms::Menu>("菜单保存", 0, 0, 0, 0)),
      菜单审核(add<forms::Menu>("菜单审核", 0, 0, 0, 0)),
      菜单设置(add<forms::Menu>("菜单设置", 0, 0, 0, 0)),
      菜单右键(add<forms::Menu>("菜单右键", 0, 0, 0, 0)),
      frame(*this, 透明标签_关闭, 气球提示框1, settlementDocumentId, settlementKind, settlementHeader)
{
    超级按钮导航.setVisible(false);
    holdToColumn(单号编辑框, "wxsj", "BH", "单据编号");
    // The fields were created with positions counted from their band, not from the window: the
    // number label sits at 10, 10 although the header band starts at 41. The two lists name the
    // controls of the header band and of the footer band, so a new field must be added to the
    // right one.
    moneydoc::setupBand({外形框1, 外形框2, 标签单号, 标签日期, 标签业务员, &标签往来, &客户选择超级按钮, nullptr, 标签备注, 备注编辑框},
                        {&标签单号, &单号编辑框, &标签日期, &日期框, &标签往来, &往来单位组合框, &客户选择超级按钮, &标签业务员,
                         &经手人组合框, &标签方式, &结算方式组合框, &标签状态, &工单状态组合框, &图片框1},
                        {&标签帐户, &帐户组合框, &标签结算, &本次结算编辑框, &标签合计, &应付金额编辑框, &标签数量, &编辑框_数量});
    标签方式.setText("结算方式");
    标签状态.setText("工单状态");
    标签帐户.setText("帐户：");
    标签结算.setText("本次结算：");
    标签合计.setText("合计金额");
    标签数量.setText("条数");
    应付金额编辑框.setReadOnly(true);
    编辑框_数量.setReadOnly(true);
    // Editable, so an amount can be typed as well as taken from the two choices, which the
    // selection handler works out against the total box.
    本次结算编辑框.setEditable(true);
    本次结算编辑框.addItem("＝货款合计");
    本次结算编辑框.addItem("＝零");

    菜单保存.addItem("保存并新建", [this](const forms::Event&) { return saveAndNewSettlement(), 0; });
    菜单保存.addSeparator();
    菜单保存.addItem("习惯:保存后新建", [this](const forms::Event&) { return toggleSettlementSaveNewHabit(), 0; });
    菜单保存.addItem("习惯:保存后关闭", [this](const forms::Event&) { return toggleSettlementSaveCloseHabit(), 0; });
    菜单审核.addItem(kAuditItem, [this](const forms::Event&) { return auditManufacturerSettlement(), 0; });
    菜单审核.addItem("取消审核", [this](const forms::Event&) { return cancelManufacturerSettlementAudit(), 0; });
    // The handlers capture the option by reference. That refers to the element in the vector
    // feeOptions returns by reference, not to the loop variable, so that vector must outlive the
    // window.
    for (const settlement::FeeOption& option : settlement::feeOptions()) {
        // An option without a key gets an item without a handler: clicking it runs no toggle, and
        // its tick stays as set just below.
        if (*option.key)
            菜单设置.addItem(option.caption, [this, &option](const forms::Event&) { return toggleFeeOption(option), 0; });
        else
            菜单设置.addItem(option.caption);
        // Ticked is the starting state, which a fee keeps when no stored row is found for it at
        // initialisation.
        菜单设置.setChecked(option.caption, true);
    }
    菜单右键.addItem("插入行", [this](const forms::Event&) { return insertSettlementGridRow(), 0; });
    菜单右键.addItem("删除行", [this](const forms::Event&) { return deleteSettlementGridRow(), 0; });
    菜单右键.addSeparator();
    菜单右键.addItem("导出", [this](const forms::Event&) { return exportSettlementGrid(), 0; });

    // A settlement typed and not saved is asked about before it is left; the ends are told as the
    // document windows tell them.
    typed_.watch([this] { return typedContent(); });
    frame.typedChanged = [this] { return typed_.changed(); };
    // The save reports by text: empty means stored, "取消" means the operator backed out and is not
    // told again, and other text is shown as a refusal. The frame gets true only for the empty
    // text, so a cancelled save also counts as not saved.
    frame.save = [this] {
        const std::string result = saveManufacturerSettlement();
        if (!result.empty() && result != "取消") frame.tellRefusal(result);
        return result.empty();
    };
    frame.browseEnds = moneydoc::kBrowseDataEnds;
    frame.showHeader = [this] { loadManufacturerSettlement(); };
    frame.startNew = [this] {
        settlementHeader = RecordRow();
        loadManufacturerSettlement();
    };
    frame.bindWindow([this] { initManufacturerSettlementForm(); }, [this] { layoutSettlementForm(); });
    超级按钮导航.on(forms::ev::Clicked, [this](const forms::Event& e) {
        // One handler serves the whole bar, so it goes by the event's source and that button's tag
        // rather than by the template button it is attached to.
        if (auto* button = dynamic_cast<forms::SuperBtn*>(e.source)) onSettlementToolbar(button->tag);
        return 0;
    });
    客户选择超级按钮.on(forms::ev::Clicked, [this](const forms::Event&) { return pickSettlementManufacturer(), 0; });
    本次结算编辑框.on(forms::ev::SelectionChanged,
                      [this](const forms::Event&) { return moneydoc::applySettleChoice(本次结算编辑框, 应付金额编辑框), 0; });
    高级表格1.on(forms::ev::DoubleClick, [this](const forms::Event&) { return pickOrdersForSettlement(), 0; });
    高级表格1.on(forms::ev::CellClicked, [this](const forms::Event& e) { return sortSettlementGrid(e.a, e.b), 0; });
    高级表格1.on(forms::ev::RightButtonDown, [this](const forms::Event&) { return showSettlementGridMenu(), 0; });
}

void ManufacturerSettlementForm::tell(const std::string& text) { showMessageBox(text, 0, std::string()); }

// Finds a button by its tag, skipping references that no longer hold one. The result is null when
// the bar has no such button, so callers must test it.
forms::SuperBtn* ManufacturerSettlementForm::toolbarButton(const std::string& tag) const
{
    for (const auto& ref : settlementToolbarButtons)
        if (forms::SuperBtn* button = ref.get(); button && button->tag == tag) return button;
    return nullptr;
}

// The order matters: the grid columns are set up before the options change their widths, and the
// lists and ticks are ready before the document is loaded, because loading selects from those
// lists and totals by those ticks.
void ManufacturerSettlementForm::initManufacturerSettlementForm()
{
    if (!frame.loadKind(settlementKindId, settlementKindRules)) return;
    settlementToolbarButtons.clear();
    buildToolbar(画板导航, settlementToolbarButtons, 超级按钮导航, "djdh", toolbarIconSource());
    // The toolbar-settings button is not offered here; the bar of "djdh" ends with 设置 (the fee
    // options), which must stay within reach.
    if (!settlementToolbarButtons.empty())
        if (forms::SuperBtn* last = settlementToolbarButtons.back().get(); last && last->tag == "xl1") last->setVisible(false);
    const std::string kindId = settlementKind.get("ID");
    // The right is asked for per kind, the kind's ID being appended to 913: an ID of 5 would ask
    // for 9135. Without it the window closes before the lists are filled or a document is loaded.
    if (!checkModuleRight("913" + kindId, 1)) {
        close();
        return;
    }

    setupGridColumns(高级表格1, 22, settlement::kEmptyRowCount, settlement::columnWidths(), settlement::columnCaptions());
    for (int c : {settlement::kInspectionColumn, settlement::kOtherColumn, settlement::kMaterialColumn})
        高级表格1.setColumnKind(c, forms::column::Number);
    高级表格1.setReadOnly(0, 0, 高级表格1.rowCount() - 1, settlement::kColumnCount - 1, true);

    // Only accounts whose number begins with 1001 or 1002 are offered, less those with XS set to
    // "真".
    masterTables.fillAccountList(帐户组合框, " where (BH like '1001%' or BH like '1002%') and XS <> '真'");
    genericTables.fillCombo("jcxx", 结算方式组合框, "MC", "LBBM = '3040'");
    genericTables.fillCombo("ztk", 工单状态组合框, "MC", "ID >= '5' and ID <> '9' and MC <> ''");
    moneydoc::selectMethod(工单状态组合框, systemSettings.getSettlementOrderState());

    frame.browseFilter = moneydoc::browseFilterOf(settlementKindId);
    // Its posted lines: with the header, what an audited settlement's remark is written over.
    frame.loadedTables = {"sfkmx", "djfygl"};

    // The option rows as read: what a tick later stores over, or none.
    const RecordList options = masterTables.listSystemSettings(" where BH ='9995_01' or BH='9995_02' or BH ='9995_03'");
    feeShown_ = settlement::shownFeeOptions(options);
    // Should a key have several rows, each pass overwrites the one before, so the last row
    // decides, the same rule shownFeeTick follows.
    for (const RecordRow& row : options) {
        const settlement::FeeOption* option = settlement::feeOptionOfKey(row.get("BH"));
        if (!option) continue;
        const bool ticked = row.view("SZ") == "真";
        菜单设置.setChecked(option->caption, ticked);
        // Width 0 hides the column but leaves its cell texts in place, so ticking the option again
        // needs no new query.
        高级表格1.setColumnWidth(option->column, ticked ? settlement::kFeeColumnWidth : 0);
    }

    const std::string habit = platform::getPrivateProfileString(saveHabitSection(kindId), kSaveHabitKey, "", sysIniPath);
    // The stored habit is the item's caption itself, so at most one of the two gets a tick, and
    // renaming a caption would orphan the habits already stored.
    for (const char* item : {"习惯:保存后新建", "习惯:保存后关闭"}) 菜单保存.setChecked(item, habit == 菜单保存.itemCaption(item));

    loadManufacturerSettlement();
    layoutSettlementForm();
}

// Shows the settlement of settlementDocumentId, or a blank one of this kind when that is no
// positive ID. It replaces whatever the fields and the grid held before, so questions about
// unsaved entries must be settled before it is called.
void ManufacturerSettlementForm::loadManufacturerSettlement()
{
    // Taken before the settlement is read: a save made elsewhere in between refuses rather than slips by.
    frame.takeLoaded();
    settlementHeader = engine::isPositiveId(settlementDocumentId) ? documentTables.getDocument(settlementDocumentId)
                                                                  : moneydoc::newHeader(settlementKind.get("ID"), std::string());
    const RecordRow& header = settlementHeader;
    // Cleared first, so that the choice made for the settlement shown before does not linger when
    // this header names no partner or account.
    for (forms::ComboBox* box : {&往来单位组合框, &帐户组合框}) box->setCurrentIndex(-1);
    // The salesmen of the settlement's store, refilled for each settlement shown.
    genericTables.fillCombo("ygsj", 经手人组合框, "MC", moneydoc::handlerCondition(header));
    // The refilled list must be in place before the handler is selected by ID below, or there
    // would be nothing to find.
    经手人组合框.setCurrentIndex(-1);
    单号编辑框.setText(header.get("BH"));
    日期框.setValue(platform::textToDateTime(header.get("RQ")));
    备注编辑框.setText(header.get("BZ"));
    selectComboRecordById(往来单位组合框, header.get("DWID"), "khsj");
    selectComboRecordById(经手人组合框, header.get("YGID"), "ygsj");
    selectComboRecordById(帐户组合框, header.get("ZHID"), "kjkm");
    moneydoc::selectMethod(结算方式组合框, header.get("JSFS"));
    // An empty BCJS stays blank instead of being turned into a number, which keeps "nothing
    // entered" apart from an entered amount.
    本次结算编辑框.setText(header.get("BCJS").empty() ? std::string() : engine::plainNumber(engine::amount(header.get("BCJS"))));
    // Set before the orders are loaded, because that load ends by applying the audit look.
    settlementAuditState = header.get("SH");

    // Shrinking to the heading row drops the former orders; growing to 16 then leaves the heading
    // and 15 blank rows.
    高级表格1.setRowCount(1);
    高级表格1.setRowCount(settlement::kEmptyRowCount);
    loadSettledOrders("JSBH =" + quoteSql(std::to_string(header.getId())), 1);
    // A settlement without orders lists none, and its look is applied all the same.
    if (header.getId() <= 0) {
        recomputeSettlementTotals();
        applyAuditLook();
    }
    // Comes last, so that the loaded values become the state later typing is compared with; marked
    // earlier, the loading itself would look like a change.
    typed_.mark();
}

// Joins what the operator can enter into one text for comparison. Orders count by their ID only,
// and the total, the count and the fee ticks are left out, so switching a fee option alone does
// not make the settlement look edited.
std::string ManufacturerSettlementForm::typedContent() const
{
    std::string content;
    for (const std::string& value : {单号编辑框.text(), formatDate(日期框.value(), 0), 备注编辑框.text(), 往来单位组合框.text(),
                                     经手人组合框.text(), 帐户组合框.text(), 结算方式组合框.text(), 本次结算编辑框.text()})
        addContent(content, value);
    for (const std::vector<std::string>& row : gridRows()) addContent(content, row[settlement::kIdColumn]);
    return content;
}

// Inserts the orders that match the condition into the grid, for a loaded document as well as for
// a pick, then brings totals, colours and locks up to date. An empty condition leaves the grid
// untouched, which is what a pick without new orders gives.
void ManufacturerSettlementForm::loadSettledOrders(const std::string& condition, int startRow)
{
    if (condition.empty()) return;
    forms::EGrid& grid = 高级表格1;
    int row = std::max(startRow, 1);
    // A start row that already holds an order is kept: the new ones go in below it. On a blank row
    // they go in at that row.
    if (engine::isPositiveId(grid.cellText(row, settlement::kIdColumn))) ++row;
    forms::showWaitCursor();
    // The row number does not advance, so each order pushes the one before it down: IDs 5, 7 and 9
    // inserted at row 1 end up as 9, 7, 5, with the blank rows below them.
    for (const RecordRow& order : documentTables.queryList(settlement::ordersSql(condition))) {
        insertGridRowAt(grid, row);
        // Past the last row the new row is appended: it is the start row from now on.
        const int at = std::min(row, grid.rowCount() - 1);
        const std::vector<std::string> cells = settlement::orderCells(order);
        for (int c = 0; c < settlement::kColumnCount; ++c) grid.setCellText(at, c, cells[c]);
        row = at;
    }
    recomputeSettlementTotals();
    applyAuditLook();
    // Applied over the whole grid again, since the rows just inserted were not there when
    // initialisation locked it.
    grid.setReadOnly(0, 0, grid.rowCount() - 1, settlement::kColumnCount - 1, true);
    forms::restoreCursor();
}

// Sets both directions, so it also reopens the window when the shown settlement is not audited. It
// must run after rows are added, as the text colour is set cell by cell. The remark box is not in
// the list and stays open on an audited settlement.
void ManufacturerSettlementForm::applyAuditLook()
{
    const bool locked = audited();
    图片框1.setPicture(locked ? moneydoc::auditStamp() : forms::Picture());
    for (forms::Control* c : std::initializer_list<forms::Control*>{&往来单位组合框, &帐户组合框, &经手人组合框, &结算方式组合框,
                                                                    &应付金额编辑框, &本次结算编辑框, &客户选择超级按钮, &单号编辑框,
                                                                    &日期框})
        c->setEnabled(!locked);
    forms::EGrid& grid = 高级表格1;
    for (int r = 1; r < grid.rowCount(); ++r)
        for (int c = 1; c < grid.colCount(); ++c) grid.setCellTextColour(r, c, locked ? kSettlementGrey : kSettlementBlack);
    // An audited settlement is never posted twice.
    if (forms::SuperBtn* button = toolbarButton("sh")) button->setEnabled(!locked);
    菜单审核.setItemEnabled(kAuditItem, !locked);
}

// Copies the rows below the heading, blank ones included, so grid row 1 becomes element 0 and
// users of the result must skip blanks themselves. Each row has all 17 cells, which makes indexing
// by the column constants valid.
std::vector<std::vector<std::string>> ManufacturerSettlementForm::gridRows() const
{
    std::vector<std::vector<std::string>> rows;
    for (int r = 1; r < 高级表格1.rowCount(); ++r) {
        std::vector<std::string> cells;
        for (int c = 0; c < settlement::kColumnCount; ++c) cells.push_back(高级表格1.cellText(r, c));
        rows.push_back(std::move(cells));
    }
    return rows;
}

settlement::FeeTicks ManufacturerSettlementForm::feeTicks() const
{
    settlement::FeeTicks ticks;
    // The menu items are found by caption, so these texts must match the captions in feeOptions
    // letter for letter.
    ticks.inspection = 菜单设置.checked("计算<检查费>");
    ticks.other = 菜单设置.checked("计算<其它费>");
    ticks.material = 菜单设置.checked("计算<材料费>");
    ticks.service = 菜单设置.checked("计算<服务费>");
    return ticks;
}

void ManufacturerSettlementForm::recomputeSettlementTotals()
{
    const settlement::Totals totals = settlement::totals(gridRows(), feeTicks());
    应付金额编辑框.setText(totals.total);
    编辑框_数量.setText(std::to_string(totals.count));
}

// Opens the order picker and adds what was picked at the focused row. A double click on the
// heading, in column 5 or beyond, or on an audited settlement does nothing.
void ManufacturerSettlementForm::pickOrdersForSettlement()
{
    forms::EGrid& grid = 高级表格1;
    const int row = grid.focusRow();
    if (audited() || row <= 0 || grid.focusCol() >= 5) return;
    // JSBH is the field by which a settlement finds its orders, so asking for it to be empty keeps
    // orders that already belong to a settlement out of the list.
    orderPickerFilter = " and SH<> '3' and " + isEmptyTextSql("JSBH");
    const int partner = 往来单位组合框.itemData(往来单位组合框.currentIndex());
    // Without a chosen manufacturer the picker gets an empty ID.
    orderPickerPartnerId = partner > 0 ? std::to_string(partner) : std::string();
    // Emptied before the modal picker opens, so a result left from an earlier pick cannot be taken
    // for this one when the operator cancels.
    orderPickerResult.clear();
    openWindow("WorkOrderPickerForm", {WindowPlacement::Modal, this, kSettlementOrderTag});
    if (orderPickerResult.empty()) return;
    std::vector<std::string> listed;
    for (int r = 1; r < grid.rowCount(); ++r) listed.push_back(grid.cellText(r, settlement::kIdColumn));
    // Orders already in the grid are dropped here: a result of "12#15#15" with 12 listed adds only
    // 15. If nothing new remains, the condition is empty and no query runs.
    loadSettledOrders(settlement::orderCondition(settlement::newOrderIds(orderPickerResult, listed)), row);
    grid.setFocus();
}

// Switches a fee on or off at once in the menu and the grid, then stores it. The stored row may
// have changed elsewhere, in which case the tick and the column follow that value instead.
void ManufacturerSettlementForm::toggleFeeOption(const settlement::FeeOption& option)
{
    const bool ticked = !菜单设置.checked(option.caption);
    菜单设置.setChecked(option.caption, ticked);
    forms::pumpEvents();
    高级表格1.setColumnWidth(option.column, ticked ? settlement::kFeeColumnWidth : 0);
    // The held setting is matched by caption and passed on by reference, because storing takes it
    // again as it then stands; the next toggle is checked against that newer state.
    auto shown = std::find_if(feeShown_.begin(), feeShown_.end(), [&](const ShownSetting& s) { return s.name() == option.caption; });
    if (shown != feeShown_.end()) {
        Refusal refusal = Refusal::None;
        const std::string failure = settlement::storeFeeOption(*shown, option, ticked, &refusal);
        // Another workstation's setting stands: shown as it is stored now.
        if (refusal != Refusal::None) {
            const bool stored = settlement::shownFeeTick(*shown);
            菜单设置.setChecked(option.caption, stored);
            高级表格1.setColumnWidth(option.column, stored ? settlement::kFeeColumnWidth : 0);
        }
        if (!failure.empty()) tell(failure);
    }
    // Runs after a possible step back to the stored value, so the total is counted with the tick
    // that finally stands.
    recomputeSettlementTotals();
}

void ManufacturerSettlementForm::pickSettlementManufacturer()
{
    // Cleared so that a cancelled pick leaves the chosen manufacturer as it is. The filter limits
    // the choice to partners with CJBZ set to "真", and only the first picked ID is used.
    pickerResultIds.clear();
    pickerFilter = " and CJBZ = '真'";
    openPickerForm("khsj", this);
    if (!pickerResultIds.empty()) addRecordToCombo("khsj", 往来单位组合框, firstPickedId(pickerResultIds));
}

void ManufacturerSettlementForm::sortSettlementGrid(int row, int col)
{
    // Only a click on the heading row sorts, and column 0 is left out.
    if (row != 0 || col <= 0) return;
    forms::EGrid& grid = 高级表格1;
    // Only the rows up to the last order: the blank rows below stay below.
    int last = 0;
    // With orders in rows 1 to 3 and 5, last becomes 5, so the blank row 4 lies inside the sorted
    // range. Fewer than two rows leave nothing to sort.
    for (int r = 1; r < grid.rowCount(); ++r)
        if (!grid.cellText(r, settlement::kIdColumn).empty()) last = r;
    if (last < 2) return;
    // The fee columns, 8 to 11, are compared as numbers; as text, "100" would come before "20".
    const bool numeric = col >= settlement::kInspectionColumn && col <= settlement::kServiceColumn;
    sortGridByColumn(grid, col, numeric ? 2 : 1, false, settlementSortToggle, 1, last, 0, settlement::kColumnCount - 1);
    // One toggle serves the whole grid and flips after each sort, whichever heading was clicked.
    settlementSortToggle = !settlementSortToggle;
    forms::pumpEvents();
    grid.setFocus();
}

// Inserting and deleting need a focused row below the heading and a settlement that is not
// audited; the export stays available either way.
void ManufacturerSettlementForm::showSettlementGridMenu()
{
    const bool onData = 高级表格1.focusRow() >= 1 && !audited();
    菜单右键.setItemEnabled("插入行", onData);
    菜单右键.setItemEnabled("删除行", onData);
    菜单右键.popup();
}

// Fits the bands, grid and overlay to the client area. The footer band is moved before the grid,
// whose height is measured from the footer's new top.
void ManufacturerSettlementForm::layoutSettlementForm()
{
    const int w = clientWidth(), h = clientHeight();
    画板导航.move(0, 0, w, 画板导航.height());
    外形框1.move(0, kSettlementToolbarHeight, w, kSettlementHeaderHeight);
    外形框2.move(0, h - kSettlementFooterHeight, w, kSettlementFooterHeight);
    const int gridTop = kSettlementToolbarHeight + kSettlementHeaderHeight + 4;
    // At a client height of 567 the footer starts at 501 and the grid at 113, which leaves 501 -
    // 113 - 4 = 384. The lower bound keeps a very small window from giving a negative height.
    高级表格1.move(0, gridTop, w, std::max(0, 外形框2.top() - gridTop - 4));
    备注编辑框.setWidth(std::max(100, w - 备注编辑框.left() - 10));
    // The stamp keeps 110 from the right edge, 830 at a width of 940, but never goes left of 780,
    // because the header fields reach to 768.
    图片框1.move(std::max(780, w - 110), 图片框1.top(), 图片框1.width(), 图片框1.height());
    透明标签_关闭.move(0, 0, w, h);
}
