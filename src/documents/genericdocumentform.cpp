/*
 * Runs the window that edits one goods document whose header fields, grid columns and rules come
 * from its kind. The constructor builds the controls and wires their events; the created event
 * then reads the kind, sets up toolbar, header panel and line grid, and ends by showing the
 * document. All these steps share doc, so the kind, the layout and the grid columns must be in
 * place before a document is shown. Showing one ends with the audit lock, the totals and a
 * snapshot of the values, in that order. The close query compares the window with that snapshot
 * and asks before changes are dropped.
 */
#include "documents/genericdocumentform.h"
#include "documents/loadeddocument.h"

#include <algorithm>
#include <cmath>
#include <initializer_list>

#include "common/dates.h"
#include "common/dialogs/messagebox.h"
#include "common/dialogs/waitform.h"
#include "common/fieldpanel/panelvalues.h"
#include "common/listwindow/storefilter.h"
#include "common/modules/windowinputs.h"
#include "common/picker/fieldpicker.h"
#include "common/session.h"
#include "common/toolbar/toolbar.h"
#include "data/documenttables.h"
#include "data/mastertables.h"
#include "data/rights.h"
#include "data/sqltext.h"
#include "data/windowdata.h"
#include "documents/customerfill.h"
#include "documents/documentdisplay.h"
#include "documents/documentfields.h"
#include "documents/documentgrid.h"
#include "documents/engineparts.h"
#include "documents/genericdocumentstate.h"
#include "documents/headercheck.h"
#include "documents/savehabit.h"
#include "documents/unsavedchanges.h"
#include "platform/dialogs.h"
#include "platform/ini.h"
#include "platform/json/scriptvalue.h"

namespace {

// The areas are stacked by hand: the strip starts at 41, the header panel at 41 + 36 = 77, the tab
// control at 41 + 146 = 187 and the footer at 41 + 446 = 487, ending at 583 of the 600. A change
// to one height has to be carried into the tops below it.
constexpr int kClientWidth = 1000, kClientHeight = 600;
// The toolbar's height, the top of the strip below it and the footer's height.
constexpr int kToolbarHeight = 41, kStripTop = 41, kFooterHeight = 96;
// Colours hold red in the lowest byte and blue in the highest, the reverse of the usual web
// notation.
constexpr int kRed = 0x0000FF;   // RGB(255, 0, 0)
constexpr int kBlue = 0xFF0000;  // RGB(0, 0, 255)

// These texts are also the keys by which entries are enabled and ticked. The two habit texts are
// compared with the value in the ini file as well, so rewording one makes a stored habit match no
// entry.
const char* const kAuditItem = "审核单据";
const char* const kUnauditItem = "取消审核";
const char* const kHabitNewItem = "习惯:保存后新建";
const char* const kHabitCloseItem = "习惯:保存后关闭";

// Any state but the exact text "3" counts as not audited, the empty state included.
bool isAudited(const std::string& state) { return state == "3"; }

}  // namespace

// The controls are reference members, so each has to be bound in this list, in the order the class
// declares them. Controls later put into a strip, a tab or the footer have coordinates counted
// from that parent.
GenericDocumentForm::GenericDocumentForm()
    : forms::Window("GenericDocumentForm", kClientWidth + forms::kFrameWidth, kClientHeight + forms::kFrameHeight),
      画板导航(add<forms::DrawPanel>("画板导航", 0, 0, kClientWidth, kToolbarHeight)),
      超级按钮导航(add<forms::SuperBtn>("超级按钮导航", 0, 0, 60, 40)),
      画板3(add<forms::DrawPanel>("画板3", 0, kStripTop, kClientWidth, 36)),
      标签单号(add<forms::Label>("标签单号", 10, 9, 44, 20)),
      单号编辑框(add<forms::EditBox>("单号编辑框", 54, 7, 170, 22)),
      标签日期(add<forms::Label>("标签日期", 240, 9, 44, 20)),
      日期框(add<forms::DatePicker>("日期框", 284, 7, 130, 22)),
      标签关联工单(add<forms::Label>("标签关联工单", 430, 9, 260, 20)),
      图形按钮_审核图(add<forms::Label>("图形按钮_审核图", 860, 3, 120, 30)),
      画板1(add<forms::DrawPanel>("画板1", 0, kStripTop + 36, kClientWidth, 110)),
      编辑框1(add<forms::EditBox>("编辑框1", 0, 0, 100, 20)),
      高级选择夹1(add<forms::PageControl>("高级选择夹1", 0, kStripTop + 146, kClientWidth, 300)),
      画板2(add<forms::DrawPanel>("画板2", 0, 0, kClientWidth, 270)),
      高级表格服务(add<forms::EGrid>("高级表格服务", 0, 0, kClientWidth, 270)),
      高级表格配件(add<forms::EGrid>("高级表格配件", 0, 0, kClientWidth, 270)),
      外形框2(add<forms::ShapeBox>("外形框2", 0, kStripTop + 446, kClientWidth, kFooterHeight)),
      超级按钮配件加(add<forms::SuperBtn>("超级按钮配件加", 6, 6, 64, 26)),
      超级按钮配件删(add<forms::SuperBtn>("超级按钮配件删", 76, 6, 64, 26)),
      标签合计(add<forms::Label>("标签合计", 560, 9, 90, 20)),
      应付金额编辑框(add<forms::EditBox>("应付金额编辑框", 650, 6, 150, 22)),
      标签18(add<forms::Label>("标签18", 10, 43, 44, 20)),
      帐户组合框(add<forms::ComboBox>("帐户组合框", 54, 40, 170, 22)),
      标签7(add<forms::Label>("标签7", 240, 43, 44, 20)),
      本次结算编辑框(add<forms::ComboBox>("本次结算编辑框", 284, 40, 110, 22)),
      标签10(add<forms::Label>("标签10", 410, 43, 44, 20)),
      优惠编辑框(add<forms::EditBox>("优惠编辑框", 454, 40, 90, 22)),
      超级按钮7(add<forms::SuperBtn>("超级按钮7", 550, 38, 56, 26)),
      标签备注(add<forms::Label>("标签备注", 10, 73, 44, 20)),
      备注编辑框(add<forms::EditBox>("备注编辑框", 54, 70, 746, 22)),
      气球提示框1(add<forms::QTip>("气球提示框1", 0, 0, 0, 0)),
      画板菜单(add<forms::DrawPanel>("画板菜单", 0, 0, 100, 28)),
      菜单单据(add<forms::Menu>("菜单单据", 0, 0, 0, 0)),
      菜单保存(add<forms::Menu>("菜单保存", 0, 0, 0, 0)),
      菜单审核(add<forms::Menu>("菜单审核", 0, 0, 0, 0))
{
    // This button itself stays hidden. It is handed to buildToolbar together with the list that
    // receives the toolbar's buttons.
    超级按钮导航.setVisible(false);
    for (forms::Control* c : std::initializer_list<forms::Control*>{&标签单号, &单号编辑框, &标签日期, &日期框, &标签关联工单,
                                                                    &图形按钮_审核图})
        c->placeIn(画板3);
    高级选择夹1.setTabsFillRow(false);
    高级选择夹1.addItem("单据明细");
    for (forms::Control* c : std::initializer_list<forms::Control*>{&画板2, &高级表格服务, &高级表格配件}) c->placeIn(高级选择夹1, 0);
    画板2.setVisible(false);
    高级表格服务.setVisible(false);
    for (forms::Control* c : std::initializer_list<forms::Control*>{
             &超级按钮配件加, &超级按钮配件删, &标签合计, &应付金额编辑框, &标签18, &帐户组合框, &标签7, &本次结算编辑框, &标签10,
             &优惠编辑框, &超级按钮7, &标签备注, &备注编辑框})
        c->placeIn(外形框2);
    高级表格配件.setColumnWidth(0, 40);
    标签单号.setText("单号：");
    标签日期.setText("日期：");
    标签关联工单.setTextColour(kBlue);
    // Shown by loadDocumentIntoForm when the document has a linked order.
    标签关联工单.setVisible(false);
    图形按钮_审核图.setText("已审核");
    图形按钮_审核图.setAlignment(2);
    图形按钮_审核图.setTextColour(kRed);
    图形按钮_审核图.setFont(std::string(), 22, true);
    // lockByAuditState decides when the stamp shows.
    图形按钮_审核图.setVisible(false);
    超级按钮配件加.setCaption("增加");
    超级按钮配件删.setCaption("删除");
    标签合计.setText("合计金额：");
    标签合计.setAlignment(3);
    // The total is derived from the grid lines, so it is not open to typing.
    应付金额编辑框.setReadOnly(true);
    标签18.setText("帐户：");
    标签7.setText("结算：");
    标签10.setText("优惠：");
    超级按钮7.setCaption("优惠");
    标签备注.setText("备注：");
    holdToColumn(单号编辑框, "wxsj", "BH", "单号");
    holdToColumn(备注编辑框, "wxsj", "BZ", "备注");
    画板菜单.setVisible(false);
    // The comma form runs the void method first and then gives 0 as the handler's result; most
    // handlers below are written this way.
    菜单单据.addItem(kReferenceItem, [this](const forms::Event&) { return onReferenceDocumentsMenu(), 0; });
    菜单单据.addSeparator();
    菜单单据.addItem("列配置", [this](const forms::Event&) { return onColumnSettingsMenu(), 0; });
    菜单单据.addItem("表头显示方式", [this](const forms::Event&) { return setDocumentHeaderColumns(), 0; });
    菜单保存.addItem("直接保存并新建", [this](const forms::Event&) { return saveAndNewDocument(), 0; });
    菜单保存.addSeparator();
    菜单保存.addItem(kHabitNewItem, [this](const forms::Event&) { return onSaveHabitNewMenu(), 0; });
    菜单保存.addItem(kHabitCloseItem, [this](const forms::Event&) { return onSaveHabitCloseMenu(), 0; });
    菜单审核.addItem(kAuditItem);
    菜单审核.addItem(kUnauditItem, [this](const forms::Event&) { return unauditGenericDocument(), 0; });

    // Escape closes as the close box does, asking first about what was typed.
    setClosesOnEscape(true);
    // Loading waits for the created event instead of running in the constructor, as it needs the
    // opener's inputs and may close the window.
    on(forms::ev::Created, [this](const forms::Event&) { return loadGenericDocumentForm(), 0; });
    // 1 lets the window close, 0 keeps it open.
    on(forms::ev::CloseQuery, [this](const forms::Event&) { return confirmClose() ? 1 : 0; });
    // The destructor does the same again; the second call finds nothing to remove.
    on(forms::ev::Destroyed, [this](const forms::Event&) { return forgetLoaded(), 0; });
    // Editable, so an amount can be typed as well as picked from the two entries.
    本次结算编辑框.setEditable(true);
    本次结算编辑框.addItem("＝货款合计");
    本次结算编辑框.addItem("＝零");
    本次结算编辑框.on(forms::ev::SelectionChanged, [this](const forms::Event&) { return onSettleNowMenu(), 0; });
    高级表格配件.on(forms::ev::DoubleClick, [this](const forms::Event&) { return onPartsGridButton(), 0; });
    高级表格配件.on(forms::ev::CellEditEnded, [this](const forms::Event& e) { return onPartsGridCellChanged(e.a, e.b), 0; });
    超级按钮配件加.on(forms::ev::Clicked, [this](const forms::Event&) { return onAddLineButton(), 0; });
    超级按钮配件删.on(forms::ev::Clicked, [this](const forms::Event&) { return onDeleteLineButton(), 0; });
    // The clicked button is taken from the event's source, so one handler serves the toolbar and
    // tells the buttons apart by tag. A source that is no SuperBtn is ignored.
    超级按钮导航.on(forms::ev::Clicked, [this](const forms::Event& e) {
        if (auto* button = dynamic_cast<forms::SuperBtn*>(e.source)) onDocumentToolbar(button->tag);
        return 0;
    });
    气球提示框1.on(forms::ev::LinkClicked, [this](const forms::Event& e) { return onDocumentBalloonMenu(e.text), 0; });
    on(forms::ev::Resized, [this](const forms::Event&) { return layoutGenericDocumentForm(), 0; });
    // Unlike the handlers above, this one passes the method's own result back, because it differs
    // by key.
    编辑框1.on(forms::ev::KeyDown, [this](const forms::Event& e) { return onHeaderEditorKeyDown(e.a, e.b); });
}

namespace {

// The document windows loaded and not gone yet, oldest first.
std::vector<GenericDocumentForm*>& loadedWindows()
{
    // Created on first use. The pointers own nothing, so a window must take itself out before it
    // is gone or newestLoaded would hand out a dead one.
    static std::vector<GenericDocumentForm*> windows;
    return windows;
}

}  // namespace

// Covers a window that is destroyed without its destroyed event having run.
GenericDocumentForm::~GenericDocumentForm() { forgetLoaded(); }

void GenericDocumentForm::forgetLoaded()
{
    std::vector<GenericDocumentForm*>& windows = loadedWindows();
    // Closes the gap and keeps the order of the others; a window that was never listed, such as
    // one whose kind was not found, changes nothing.
    windows.erase(std::remove(windows.begin(), windows.end(), this), windows.end());
}

GenericDocumentForm* GenericDocumentForm::newestLoaded()
{
    // With A, B and C loaded in that order this gives C; once C closes it gives B, while closing A
    // or B first leaves C.
    return loadedWindows().empty() ? nullptr : loadedWindows().back();
}

// Both early exits come before the window is listed, so one that fails to load is never returned
// by newestLoaded.
void GenericDocumentForm::loadGenericDocumentForm()
{
    // The opener's inputs are this window's own from here on: another document window opened
    // meanwhile sets them anew.
    doc.id = documentId;
    // Moving leaves the source in an unspecified state, so it is cleared explicitly; otherwise the
    // next window could start with this one's prefill.
    doc.prefill = std::move(documentPrefill);
    documentPrefill.clear();
    doc.kind = masterTables.getDocumentKind(documentKindId);
    // A kind without a name is treated as not found.
    if (doc.kind.get("MC").empty()) {
        showMessageBox("无此类单据");
        close();
        return;
    }
    doc.layout = loadLayoutSetting(doc.kind.get("KMC"), doc.rules, true);
    if (doc.rules.getStep1Direction().empty()) {
        showMessageBox("未能正常获取步骤信息");
        close();
        return;
    }
    // Removing first keeps the list free of duplicates and puts the window at the end if it is
    // loaded again.
    forgetLoaded();
    loadedWindows().push_back(this);
    doc.toolbarButtons.clear();
    buildDocumentToolbar();
    // Just the kind code "xs" keeps the last toolbar button. The button is chosen by position, so
    // one appended to the layout would be hidden in its place.
    if (doc.kind.get("KMC") != "xs" && !doc.toolbarButtons.empty())
        if (forms::SuperBtn* last = doc.toolbarButtons.back().get()) last->setVisible(false);
    doc.kindId = std::to_string(doc.kind.getId());
    // The where clause has to stand before the store condition is appended to it further down.
    doc.browseFilter = " where KID=" + quoteSql(doc.kindId);
    菜单审核.setItemEnabled(kUnauditItem, checkModuleRight("899104"));
    doc.browseFilter += browseStoreCondition("MDID");
    doc.printTemplates = masterTables.listPrintTemplates(" where KID = " + quoteSql(doc.kindId));
    // Offers accounts whose BH starts with 1001 or 1002, except those with XS set to "真". The list
    // must be filled before loadDocumentIntoForm selects the document's account in it.
    masterTables.fillAccountList(帐户组合框, " where (BH like '1001%' or BH like '1002%') and XS <> '真'");
    // Fields per row are kept for each kind, for example under "进销12" for kind 12, with 5 when
    // there is no entry.
    const int fieldsPerRow = jsondetail::truncateToInt(jsondetail::leadingNumber(
        platform::getPrivateProfileString("单据头排列", "进销" + doc.kindId, "5", sysIniPath)));

    // The panel is attached before the layout fills it, and arranged after that, when its fields
    // are known.
    doc.fieldPanel.attach(画板1, 编辑框1, std::string(), "H");
    setupDocumentForm(doc.layout, doc.fieldPanel, true);
    doc.fieldPanel.arrange(10, 10, 26, fieldsPerRow);
    storeDocumentHeader(doc.fieldPanel);
    // Both hooks end in fillCustomerFromPartner; the first opens the picker before it, the second
    // does not.
    doc.fieldPanel.addMessageHook(0x201, makeMethodThunk(*this, &GenericDocumentForm::onHeaderFieldEditHook));
    doc.fieldPanel.addMessageHook(2, makeMethodThunk(*this, &GenericDocumentForm::onHeaderFieldChangedHook));
    doc.fieldPanel.setCurrentFieldKey("'YGID','KFID','TOKFID','YJYGID'");
    dropCustomerWhenTypedOver(doc.fieldPanel);

    doc.rowSourceLineIds.clear();
    doc.gridColumns = buildDocumentGrid(高级表格配件, doc.layout);
    // A kind that takes no negative quantity or price refuses one as it is typed, the cell keeping
    // what it held.
    if (!acceptsNegativeLines(doc.kind.view("KMC")))
        for (const char* key : {"SL", "DJ"})
            if (const int col = documentGridColumn(doc.gridColumns, key); col > 0) 高级表格配件.setColumnTakesNegative(col, false);
    appendDocumentGridRow(高级表格配件, doc.rowSourceLineIds);

    // The account, settlement and discount controls appear just for kinds whose rules post to
    // finance.
    const bool postsFinance = doc.rules.getPostsFinance() == "1";
    for (forms::Control* control : std::initializer_list<forms::Control*>{&帐户组合框, &本次结算编辑框, &优惠编辑框, &标签18,
                                                                          &标签7, &标签10, &超级按钮7})
        control->setVisible(postsFinance);

    const std::string habit =
        platform::getPrivateProfileString(saveHabitSection(doc.kindId), kSaveHabitKey, "", sysIniPath);
    // The stored habit is the entry's own text, so at most one entry is ticked, and an absent or
    // unknown value ticks neither.
    菜单保存.setChecked(kHabitNewItem, habit == kHabitNewItem);
    菜单保存.setChecked(kHabitCloseItem, habit != kHabitNewItem && habit == kHabitCloseItem);

    // Last, because it writes into the header panel, the account list and the grid columns set up
    // above.
    loadDocumentIntoForm();
}

// The toolbar of the "djdh" layout, drawn by the shell's toolbar builder.
void GenericDocumentForm::buildDocumentToolbar()
{
    buildToolbar(画板导航, doc.toolbarButtons, 超级按钮导航, "djdh", toolbarIconSource());
}

// Fills the window from doc.id, replacing what it shows, so it can be run again on a window that
// is already open.
void GenericDocumentForm::loadDocumentIntoForm()
{
    showWaitWindow(nullptr);
    doc.sourceMarks = nullptr;
    RecordRow header;
    // An ID of 0 or below means a new document, for which no stored row is read.
    const bool stored = engine::isPositiveAmount(engine::amount(doc.id));
    // Taken before the document is read: a save made elsewhere in between refuses rather than slips by.
    takeLoadedDocument(doc.loadedRows, stored ? doc.id : std::string());
    // A new document gets its lines here too, since newDocumentHeader is given doc.lines; those of
    // a stored one are read further down.
    if (stored)
        header = documentTables.getDocument(doc.id);
    else
        header = newDocumentHeader(doc.kindId, doc.prefill, doc.lines);
    doc.header = header;
    doc.loadedHeader = header;

    // Panel fields count from 1. A field that has no ID in the header leaves the panel's ID as it
    // was.
    for (int i = 1; i <= doc.fieldPanel.getFieldCount(); ++i) {
        const HeaderFieldValue shown = headerFieldValue(header, doc.fieldPanel.getFieldKey(i));
        if (shown.hasId) doc.fieldPanel.setFieldId(i, shown.id);
        doc.fieldPanel.setFieldText(i, shown.text);
    }
    doc.auditState = header.get("SH");

    单号编辑框.setText(header.get("BH"));
    日期框.setValue(platform::textToDateTime(header.get("RQ")));
    selectComboRecordById(帐户组合框, header.get("ZHID"), {});
    // Total and settled amount are shown without their sign, so a stored -350 reads 350. The total
    // may be replaced when recomputeDocumentTotals runs below.
    应付金额编辑框.setText(engine::plainNumber(std::fabs(engine::amount(header.get("HJJE")))));
    本次结算编辑框.setText(engine::plainNumber(std::fabs(engine::amount(header.get("BCJS")))));
    优惠编辑框.setText(header.get("YHJE"));
    备注编辑框.setText(header.get("BZ"));

    const std::string orderNumber = header.get("GDBH");
    // Needs both an order number and an order ID above 0; a number alone shows no link.
    const bool linked = !orderNumber.empty() && engine::isPositiveAmount(engine::amount(header.get("GDID")));
    标签关联工单.setVisible(linked);
    if (linked) 标签关联工单.setText("关联工单:" + orderNumber);

    if (stored) doc.lines = storedDocumentLines(doc.id);

    forms::EGrid& grid = 高级表格配件;
    // Leaves just the heading row. The source line IDs are cleared with it, because
    // appendDocumentGridRow is given both and they must stay in step.
    grid.setRowCount(1);
    doc.rowSourceLineIds.clear();
    const bool signedQuantities = showsSignedQuantities(doc.kind.view("KMC"), doc.rules.getStep1Nature());
    // The last grid column holds the part ID of the line.
    const int partColumn = grid.colCount() - 1;
    for (const RecordRow& line : doc.lines) {
        const int row = appendDocumentGridRow(grid, doc.rowSourceLineIds);
        grid.setCellText(row, 0, std::to_string(row));
        // Column definitions count from 1 and match the grid column of the same number; column 0
        // holds the row number.
        for (long long k = 1; k <= doc.gridColumns.count(); ++k) {
            const std::string key = doc.gridColumns.at(k).get("LM");
            const int col = static_cast<int>(k);
            // Tick columns take a check mark for "真" and none for any other value; the rest take
            // text.
            if (isDocumentTickColumn(key))
                grid.setCellChecked(row, col, line.view(key) == "真");
            else
                grid.setCellText(row, col, documentLineCell(line, key, signedQuantities));
        }
        grid.setCellText(row, partColumn, documentLinePartId(line));
    }
    // Keeps a free row at the bottom for the next entry: a last row that has a part ID gets
    // another below it, one without already serves.
    if (!grid.cellText(grid.rowCount() - 1, partColumn).empty()) appendDocumentGridRow(grid, doc.rowSourceLineIds);

    std::string caption = doc.kind.get("MC");
    if (!header.get("ZDYG").empty()) caption += "  制单:" + header.get("ZDYG");
    setCaption(caption);

    // Comes after the rows are in place, because the lock covers the grid up to its last row.
    lockByAuditState(isAudited(doc.auditState));
    recomputeDocumentTotals();
    // Taken after the lock and the totals, so that what loading itself wrote does not count as a
    // change by the operator.
    loadedValues_ = shownDocumentValues();
    hideWaitWindow();
}

// Builds the text confirmClose compares. The total is left out, being derived from the lines.
std::string GenericDocumentForm::shownDocumentValues() const
{
    // Fields and cells are joined with separators no typed text holds.
    std::string values;
    // The separator after each value keeps neighbours apart: "12" and "3" give a different text
    // from "1" and "23".
    auto add = [&values](const std::string& text) {
        values += text;
        values += '\x1f';
    };
    // Text and ID both count, so choosing another record with the same name is still a change.
    for (int i = 1; i <= doc.fieldPanel.getFieldCount(); ++i) {
        add(doc.fieldPanel.getFieldText(i));
        add(doc.fieldPanel.getFieldId(i));
    }
    for (const std::string& text : {单号编辑框.text(), 帐户组合框.text(), 本次结算编辑框.text(), 优惠编辑框.text(), 备注编辑框.text()})
        add(text);
    add(std::to_string(日期框.value()));
    const forms::EGrid& grid = 高级表格配件;
    // Skips the heading row and the row-number column.
    for (int row = 1; row < grid.rowCount(); ++row) {
        // A ticked cell gets a mark in front, so setting or clearing a tick shows up even when the
        // cell's text stays the same.
        for (int col = 1; col < grid.colCount(); ++col)
            add(grid.cellChecked(row, col) ? "\x1e" + grid.cellText(row, col) : grid.cellText(row, col));
        values += '\x1d';
    }
    return values;
}

// Returns true when the window may close. The open field is committed first because the comparison
// reads the panel, which would otherwise miss the text still being typed.
bool GenericDocumentForm::confirmClose()
{
    // The field being typed in counts as typed; a date it refuses keeps the window open.
    if (!doc.fieldPanel.commitOpenFieldOrTell()) return false;
    if (shownDocumentValues() == loadedValues_) return true;
    return showMessageBox(kUnsavedChangesQuestion, 4) == kMessageYes;
}

// Sets both directions, locked and unlocked, so it can follow any change of the audit state.
void GenericDocumentForm::lockByAuditState(bool audited)
{
    forms::EGrid& grid = 高级表格配件;
    const int lastRow = grid.rowCount() - 1, lastCol = grid.colCount() - 1;
    if (audited) {
        grid.setReadOnly(1, 1, lastRow, lastCol, true);
    } else {
        // Unlocking does not open the whole grid: each column returns to the read-only mark held
        // by its cell in row 1, so columns closed by the layout stay closed.
        for (int c = 1; c <= lastCol; ++c) grid.setReadOnly(1, c, lastRow, c, grid.cellMarkedReadOnly(1, c));
    }
    图形按钮_审核图.setVisible(audited);

    // The right's code is built around the kind's ID: ID 7 asks for "913704". An audited document
    // skips the check and offers no further audit.
    const bool mayAudit = !audited && checkModuleRight("913" + doc.kind.get("ID") + "04");
    for (const auto& ref : doc.toolbarButtons) {
        forms::SuperBtn* button = ref.get();
        // The audit button is found by its tag; the menu entry is set along with it so both agree.
        if (!button || button->tag != "sh") continue;
        button->setEnabled(mayAudit);
        菜单审核.setItemEnabled(kAuditItem, mayAudit);
    }
    // The lock state goes to every header field before the panel is arranged again.
    for (int i = 1; i <= doc.fieldPanel.getFieldCount(); ++i) doc.fieldPanel.setFieldP(i, audited ? 1 : 0);
    doc.fieldPanel.arrange();
    for (forms::Control* control : std::initializer_list<forms::Control*>{&帐户组合框, &本次结算编辑框, &优惠编辑框, &单号编辑框,
                                                                          &日期框, &超级按钮配件加, &超级按钮配件删})
        control->setEnabled(!audited);
    // Reference documents bring in lines, so the entry is closed along with the line buttons.
    菜单单据.setItemEnabled(kReferenceItem, !audited);
}

// When recomputeGridTotals returns no total, the box keeps the text it had.
void GenericDocumentForm::recomputeDocumentTotals()
{
    // The total is the plain sum of the lines, unrounded: it is what the save stores as HJJE, and
    // the amount column only shows its cells with fewer decimals.
    if (const auto total = recomputeGridTotals(高级表格配件, doc.gridColumns)) 应付金额编辑框.setText(*total);
}

// The picker or editor of the current header field, by its key and type.
bool GenericDocumentForm::pickHeaderField(const std::string& searchText, int keyCode)
{
    // True means a choice was made, and both callers fill the customer only then. The staff filter
    // uses the store of the loaded header, not a value from the controls.
    return openFieldPicker(doc.fieldPanel, searchText, keyCode, 编辑框1, documentStaffFilter(doc.fieldPanel, doc.header.get("MDID")));
}

// Enter searches with the typed text and returns 0.
int GenericDocumentForm::onHeaderEditorKeyDown(int keyCode, int /*shift*/)
{
    // Other keys are left alone and return 1.
    if (keyCode != 13) return 1;
    // A choice in the drop-down fills through the after-pick hook; none leaves the fields as typed.
    if (pickHeaderField(编辑框1.text(), 13)) fillCustomerFromPartner(doc.fieldPanel, 0, 0, &气球提示框1);
    return 0;
}

int GenericDocumentForm::onHeaderEditorKeyUp(int /*keyCode*/, int /*shift*/) { return 1; }

// Same path as Enter, but with an empty search text and key code 0, so what was typed does not
// narrow the choice.
int GenericDocumentForm::onHeaderFieldEditHook()
{
    // A partner picked in the picker window has its ID in the field by now; a picker closed
    // without a choice leaves the fields as they were.
    if (pickHeaderField(std::string(), 0)) fillCustomerFromPartner(doc.fieldPanel, 0, 0, &气球提示框1);
    return 0;
}

// Fills the customer from the partner already in the panel, without opening a picker.
int GenericDocumentForm::onHeaderFieldChangedHook()
{
    // The warning goes to this window's own balloon.
    fillCustomerFromPartner(doc.fieldPanel, 0, 0, &气球提示框1);
    return 0;
}
