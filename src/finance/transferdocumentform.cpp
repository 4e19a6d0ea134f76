/*
 * Runs the window of a money transfer from one paying account to the accounts listed in the grid.
 * initTransferDocumentForm loads the kind, the lists and the header, and loadTransferDocument
 * shows them and locks the inputs of an audited transfer. Edits of the grid lead to
 * recomputeTransferTotals, which writes the sum into both amount boxes. The shared parts in
 * moneydoc and frame handle toolbars, menus and browsing and call back into this window.
 * transferChanged tells them of unsaved edits, so code that fills controls resets it afterwards.
 */
#include "finance/transferdocumentform.h"

#include <initializer_list>

#include <QWidget>

#include "common/dialogs/gridsetup.h"
#include "common/fieldpanel/panelvalues.h"
#include "common/modules/windowinputs.h"
#include "common/session.h"
#include "data/documenttables.h"
#include "data/mastertables.h"
#include "data/windowdata.h"
#include "documents/engineparts.h"
#include "documents/kindrules.h"
#include "finance/documentwindowparts.h"
#include "finance/incomeexpense.h"
#include "platform/datetime.h"
#include "platform/dialogs.h"

namespace {

constexpr int kTransferClientWidth = 800, kTransferClientHeight = 520;
constexpr int kTransferToolbarHeight = 32;
constexpr int kTransferBlack = 0x000000;
// The same column numbers the moneydoc helpers use, so both sides address the same cells of the
// grid.
constexpr int kTransferAmountColumn = moneydoc::kLineAmountColumn, kTransferIdColumn = moneydoc::kLineIdColumn;

}  // namespace

// Creates the controls at their design positions, hands frame the callbacks it needs and wires the
// edit events. The positions are provisional: layoutTransferDocumentForm fits the toolbar, bands
// and grid to the client area.
TransferDocumentForm::TransferDocumentForm()
    : forms::Window("TransferDocumentForm", kTransferClientWidth + forms::kFrameWidth, kTransferClientHeight + forms::kFrameHeight, "转账"),
      工具条_转账(add<forms::ToolBar>("工具条_转账", 0, 0, 330, kTransferToolbarHeight)),
      工具条_转账1(add<forms::ToolBar>("工具条_转账1", 460, 0, 340, kTransferToolbarHeight)),
      外形框1(add<forms::ShapeBox>("外形框1", 0, kTransferToolbarHeight, kTransferClientWidth, 100)),
      标签单号(add<forms::Label>("标签单号", 10, 10, 60, 20)),
      单号编辑框(add<forms::EditBox>("单号编辑框", 70, 7, 170, 22)),
      标签日期(add<forms::Label>("标签日期", 255, 10, 60, 20)),
      日期框(add<forms::DatePicker>("日期框", 315, 7, 130, 22)),
      标签业务员(add<forms::Label>("标签业务员", 460, 10, 60, 20)),
      经手人组合框(add<forms::ComboBox>("经手人组合框", 520, 7, 170, 22)),
      标签方式(add<forms::Label>("标签方式", 10, 40, 60, 20)),
      结算方式组合框(add<forms::ComboBox>("结算方式组合框", 70, 37, 170, 22)),
      标签帐户(add<forms::Label>("标签帐户", 255, 40, 60, 20)),
      帐户组合框(add<forms::ComboBox>("帐户组合框", 315, 37, 200, 22)),
      标签合计(add<forms::Label>("标签合计", 10, 70, 60, 20)),
      应付金额编辑框(add<forms::EditBox>("应付金额编辑框", 70, 67, 170, 22)),
      标签结算(add<forms::Label>("标签结算", 255, 70, 60, 20)),
      本次结算编辑框(add<forms::ComboBox>("本次结算编辑框", 315, 67, 130, 22)),
      标签打印(add<forms::Label>("标签打印", 460, 70, 40, 20)),
      打印组合框(add<forms::ComboBox>("打印组合框", 520, 67, 170, 22)),
      图片框1(add<forms::PicBox>("图片框1", 700, 40, 90, 40)),
      高级表格1(add<forms::EGrid>("高级表格1", 0, 136, kTransferClientWidth, 300)),
      外形框2(add<forms::ShapeBox>("外形框2", 0, 440, kTransferClientWidth, 40)),
      标签1(add<forms::Label>("标签1", 10, 11, 50, 20)),
      备注编辑框(add<forms::EditBox>("备注编辑框", 60, 8, 720, 22)),
      透明标签_关闭(add<forms::TransLabel>("透明标签_关闭", 0, 0, kTransferClientWidth, kTransferClientHeight)),
      气球提示框1(add<forms::QTip>("气球提示框1", 0, 0, 0, 0)),
      菜单打印(add<forms::Menu>("菜单打印", 0, 0, 0, 0)),
      菜单单据(add<forms::Menu>("菜单单据", 0, 0, 0, 0)),
      菜单新建(add<forms::Menu>("菜单新建", 0, 0, 0, 0)),
      菜单保存(add<forms::Menu>("菜单保存", 0, 0, 0, 0)),
      菜单审核(add<forms::Menu>("菜单审核", 0, 0, 0, 0)),
      frame(*this, 透明标签_关闭, 气球提示框1, transferDocumentId, transferKindRow, transferHeader)
{
    holdToColumn(单号编辑框, "wxsj", "BH", "单据编号");
    moneydoc::setupBand({外形框1, 外形框2, 标签单号, 标签日期, 标签业务员, nullptr, nullptr, &标签打印, 标签1, 备注编辑框},
                        {&标签单号, &单号编辑框, &标签日期, &日期框, &标签业务员, &经手人组合框, &标签方式, &结算方式组合框, &标签帐户,
                         &帐户组合框, &标签合计, &应付金额编辑框, &标签结算, &本次结算编辑框, &标签打印, &打印组合框, &图片框1});
    标签方式.setText("    方式");
    标签帐户.setText("付款帐户");
    标签合计.setText("合计金额");
    标签结算.setText("结算：");
    本次结算编辑框.setEditable(true);

    // A pointer, so frame and this window work on one and the same flag.
    frame.changed = &transferChanged;
    frame.showHeader = [this] { loadTransferDocument(); };
    frame.startNew = [this] {
        // Leaves only the heading row, so no line of the previous transfer remains when the window
        // is set up for the new one.
        高级表格1.setRowCount(1);
        initTransferDocumentForm();
    };
    frame.save = [this] { return saveTransferDocument(); };
    // Answers button 2 alone, with 1 for saved and 0 for not saved; -1 tells the caller that
    // another button was not handled here.
    frame.saveButton = [this](int button) { return button == 2 ? (saveTransferDocument() ? 1 : 0) : -1; };
    frame.newAfterSave = [this] { newTransferAfterSave(); };
    frame.bindToolbars({工具条_转账, 工具条_转账1, 菜单新建, 菜单打印, 菜单保存, 菜单审核}, "直接输入新单据", 打印组合框, "转账新增");
    // No way of choosing another kind is given: the item does nothing.
    菜单单据.addItem("选择单据类型");
    菜单保存.addItem("直接保存并新建", [this](const forms::Event&) { return frame.afterMenuSave(saveTransferDocument()), 0; });
    菜单保存.addItem(moneydoc::kSaveHabitItem, [this](const forms::Event&) { return moneydoc::toggleSaveHabit(菜单保存, "转账新增"), 0; });
    菜单审核.addItem("取消审核", [this](const forms::Event&) { return cancelTransferAudit(), 0; });

    frame.bindWindow([this] { initTransferDocumentForm(); }, [this] { layoutTransferDocumentForm(); });
    moneydoc::onOperatorEdit({&单号编辑框, &日期框, &经手人组合框, &结算方式组合框, &本次结算编辑框, &备注编辑框},
                             [this] { transferChanged = 1; });
    帐户组合框.on(forms::ev::SelectionChanged, [this](const forms::Event&) {
        transferChanged = 1;
        return 本次结算编辑框.setFocus(), 0;
    });
    高级表格1.on(forms::ev::CellEditEnded, [this](const forms::Event& e) {
        transferChanged = 1;
        // Only an amount changes the sum. Recomputing after an edited remark would needlessly
        // overwrite a settled amount typed by hand.
        if (e.b == kTransferAmountColumn) recomputeTransferTotals();
        return 0;
    });
    高级表格1.on(forms::ev::DoubleClick, [this](const forms::Event&) { return pickTransferLineAccount(), 0; });
    高级表格1.on(forms::ev::KeyDown, [this](const forms::Event& e) {
        onTransferGridKey(e.a);
        return 1;
    });
    经手人组合框.on(forms::ev::KeyDown, [this](const forms::Event& e) {
        if (moneydoc::clearOnDelete(经手人组合框, e.a)) transferChanged = 1;
        return 1;
    });
}

void TransferDocumentForm::tell(const std::string& text) { showMessageBox(text, 0, std::string()); }

// substr also accepts an empty direction, which then counts as not paying.
bool TransferDocumentForm::payingSide() const { return transferKindRules.getStep1Direction().substr(0, 1) == "i"; }

// Covers the header inputs only; the grid is locked through its cell ranges in
// loadTransferDocument and appendEmptyRow.
void TransferDocumentForm::enableInputs(bool enabled)
{
    for (forms::Control* c : std::initializer_list<forms::Control*>{&帐户组合框, &经手人组合框, &结算方式组合框, &应付金额编辑框,
                                                                    &本次结算编辑框, &单号编辑框, &日期框})
        c->setEnabled(enabled);
}

// Prepares the window for a document, new or stored. The order matters: the boxes are emptied, the
// kind is loaded, then the lists are filled, and only then is the header shown, since its account
// and method are selected from those lists.
void TransferDocumentForm::initTransferDocumentForm()
{
    // Raises the label, which spans the whole client area, above its sibling controls.
    透明标签_关闭.widget()->raise();
    for (forms::ComboBox* box : {&帐户组合框, &经手人组合框, &结算方式组合框}) box->setCurrentIndex(-1);
    应付金额编辑框.setText(std::string());
    本次结算编辑框.setText(std::string());
    备注编辑框.setText(std::string());
    enableInputs(true);
    图片框1.setVisible(false);
    图片框1.setPicture(forms::Picture());
    // Clearing the boxes is no edit: a kind that fails below closes the window without a question.
    transferChanged = 0;

    // Without its kind the window cannot be set up, so nothing below runs.
    if (!frame.loadKind(transferKindId, transferKindRules)) return;
    // The last column has width 0: it carries the account's ID out of sight, and a row counts as a
    // line only when that cell is filled.
    setupGridColumns(高级表格1, 22, 1, {30, 110, 210, 100, 180, 0}, {"No", "帐户编号", "帐户名称", "收款金额", "备注", "ID"});
    moneydoc::moneyColumn(高级表格1, kTransferAmountColumn, true);
    // Number, account code and name are not typed; the code and name come from picking an account.
    高级表格1.setReadOnly(0, 0, 高级表格1.rowCount() - 1, 2, true);
    菜单保存.setChecked(moneydoc::kSaveHabitItem, moneydoc::saveHabitOn("转账新增"));

    const std::string kindId = transferKindRow.get("ID");
    moneydoc::fillTemplates(打印组合框, kindId);
    // Offers cash and bank accounts only, the same prefixes linesSql selects, and leaves out those
    // marked as retired in XS.
    masterTables.fillAccountList(帐户组合框, " where (BH like '1001%' or BH like '1002%') and XS <> '真'");
    masterTables.fillDictionaryEntryList(结算方式组合框, " where LBBM = '3040'");

    frame.browseFilter = moneydoc::browseFilterOf(kindId);

    // What its save replaces: the postings and the settlement rows, final or pending.
    frame.loadedTables = {"djfygl", "sfkmx", "cg_djfygl", "cg_sfkmx"};
    frame.takeLoaded();
    // A positive ID reads the stored document; otherwise a fresh header is made for this kind and
    // the current store.
    transferHeader = engine::isPositiveId(transferDocumentId) ? documentTables.getDocument(transferDocumentId)
                                                              : moneydoc::newHeader(kindId, currentStoreId);
    loadTransferDocument();
    高级表格1.setFocusCell(1, kTransferAmountColumn);
}

void TransferDocumentForm::appendEmptyRow()
{
    forms::EGrid& grid = 高级表格1;
    // The old row count is the index of the new row: with 4 rows, 0 to 3, the new one is row 4.
    const int row = grid.rowCount();
    grid.setRowCount(row + 1);
    // Nothing of an audited transfer's grid is saved: its blank row takes no input either.
    grid.setReadOnly(row, 0, row, grid.colCount() - 1, transferAuditState == "3");
    // The call above covers the new row's whole width and so opens its first three columns too;
    // this closes them again.
    grid.setReadOnly(0, 0, grid.rowCount() - 1, 2, true);
}

// Shows transferHeader and its lines, also when frame browses to another document. The settled
// amount is first taken from the header but ends up as the sum of the lines, because the totals
// are recomputed after the grid is filled.
void TransferDocumentForm::loadTransferDocument()
{
    const RecordRow& header = transferHeader;
    // The condition depends on the header, so the list is refilled for each document before its
    // handler is selected.
    masterTables.fillEmployeeList(经手人组合框, " where " + moneydoc::handlerCondition(header));
    经手人组合框.setCurrentIndex(-1);
    帐户组合框.setCurrentIndex(-1);
    单号编辑框.setText(header.get("BH"));
    日期框.setValue(platform::textToDateTime(header.get("RQ")));
    selectComboRecordById(经手人组合框, header.get("YGID"), "ygsj");
    selectComboRecordById(帐户组合框, header.get("ZHID"), "kjkm");
    moneydoc::selectMethod(结算方式组合框, header.get("JSFS"));
    // A header without a method must show none, whatever selectMethod left selected.
    if (header.get("JSFS").empty()) 结算方式组合框.setCurrentIndex(-1);
    本次结算编辑框.setText(header.get("BCJS"));
    备注编辑框.setText(header.get("BZ"));
    transferAuditState = header.get("SH");

    forms::EGrid& grid = 高级表格1;
    const bool audited = transferAuditState == "3";
    // linesSql is passed as a function; with the audited flag it reads the final postings or the
    // pending ones.
    const int lastRow = moneydoc::showAccountLines(grid, transferDocumentId, transfer::linesSql, audited);
    图片框1.setPicture(audited ? moneydoc::auditStamp() : forms::Picture());
    图片框1.setVisible(audited);
    enableInputs(!audited);
    // Guarded because with no lines there is only the heading row. In a pending transfer this
    // opens whole rows, which is why the first three columns are locked again below.
    if (lastRow >= 1) grid.setReadOnly(1, 0, lastRow, grid.colCount() - 1, audited);
    for (int r = 0; r <= lastRow; ++r)
        for (int c = 0; c < grid.colCount(); ++c) grid.setCellTextColour(r, c, kTransferBlack);
    // Adds a blank row only when the last one is in use, so there is a place for the next account.
    if (!grid.cellText(lastRow, kTransferIdColumn).empty()) appendEmptyRow();
    grid.setReadOnly(0, 0, grid.rowCount() - 1, 2, true);
    // Whatever cell the cursor stands in: browsing must not keep the previous transfer's total.
    recomputeTransferTotals();
    // The boxes just filled report their writes as edits: what is shown now is what is stored.
    transferChanged = 0;
}

// Adds up the rows that have an account, numbers them and writes the sum into both amount boxes:
// lines of 60 and 40 put 100 in each. A settled amount typed by hand lasts only until the next
// call, and checkRows refuses it if it differs from the sum.
void TransferDocumentForm::recomputeTransferTotals()
{
    forms::EGrid& grid = 高级表格1;
    double sum = 0;
    // Starts at 1 because row 0 holds the headings.
    for (int r = 1; r < grid.rowCount(); ++r) {
        if (grid.cellText(r, kTransferIdColumn).empty()) continue;
        sum += engine::amount(grid.cellText(r, kTransferAmountColumn));
        grid.setCellText(r, 0, std::to_string(r));
    }
    const std::string total = incomeexpense::amountText(sum);
    应付金额编辑框.setText(total);
    本次结算编辑框.setText(total);
    grid.setReadOnly(0, 0, grid.rowCount() - 1, 2, true);
}

std::vector<transfer::Row> TransferDocumentForm::gridRows() const { return moneydoc::gridLines<transfer::Row>(高级表格1, 1); }

void TransferDocumentForm::pickTransferLineAccount()
{
    // A negative result means nothing was picked. With 1 a new blank row is needed and the
    // transfer counts as changed; other results only bring the totals up to date.
    const int picked = moneydoc::pickAccountInto(高级表格1, transferAuditState == "3", "kjkm", *this);
    if (picked < 0) return;
    if (picked == 1) {
        appendEmptyRow();
        transferChanged = 1;
    }
    recomputeTransferTotals();
}

void TransferDocumentForm::onTransferGridKey(int keyCode)
{
    // The helper interprets the key; the first callback follows a change to the lines, the second
    // adds a blank row.
    moneydoc::onLineGridKey(
        高级表格1, keyCode,
        [this] {
            recomputeTransferTotals();
            transferChanged = 1;
        },
        [this] { appendEmptyRow(); });
}

void TransferDocumentForm::layoutTransferDocumentForm()
{
    const int w = clientWidth(), h = clientHeight();
    工具条_转账1.move(w - 工具条_转账1.width(), 0, 工具条_转账1.width(), kTransferToolbarHeight);
    外形框1.move(0, kTransferToolbarHeight, w, 外形框1.height());
    外形框2.move(0, h - 外形框2.height(), w, 外形框2.height());
    const int gridTop = 外形框1.top() + 外形框1.height() + 4;
    // Fills the space between the bands with a gap of 4 on either side, so both bands must be
    // placed first. At a height of 520, with bands 100 and 40 high, the grid starts at 136 and is
    // 340 high.
    高级表格1.move(0, gridTop, w, 外形框2.top() - 4 - gridTop);
    // The remark takes what its label leaves, less 20: a band of 800 and a label of 50 give 730.
    备注编辑框.setWidth(外形框2.width() - 标签1.width() - 20);
    透明标签_关闭.move(0, 0, w, h);
}
