/*
 * Shows one income or expense document in a window and lets the operator edit it. The init method
 * loads the kind, fills the lists and fetches the header; the load method then puts header and
 * lines into the controls. Edits raise incomeExpenseChanged and bring the total up to date, and
 * loading lowers the flag as its last step. An audit state of 3 locks the header inputs and the
 * grid. The frame calls back into init, load and save through functions the constructor hands it.
 */
#include "finance/incomeexpenseform.h"

#include <cmath>
#include <initializer_list>

#include <QWidget>

#include "common/dialogs/gridsetup.h"
#include "common/fieldpanel/panelvalues.h"
#include "common/modules/windowinputs.h"
#include "common/picker/pickerform.h"
#include "common/session.h"
#include "data/documenttables.h"
#include "data/mastertables.h"
#include "data/sqltext.h"
#include "data/windowdata.h"
#include "documents/engineparts.h"
#include "documents/kindrules.h"
#include "finance/documentwindowparts.h"
#include "platform/datetime.h"
#include "platform/dialogs.h"

namespace {

constexpr int kIncomeClientWidth = 900, kIncomeClientHeight = 560;
constexpr int kIncomeToolbarHeight = 32;
constexpr int kIncomeGrey = 0x808080, kIncomeBlack = 0x000000;
constexpr int kIncomeAmountColumn = moneydoc::kLineAmountColumn, kIncomeIdColumn = moneydoc::kLineIdColumn;

}  // namespace

// The frame comes last because it is handed the cover label, the balloon, the kind and the header,
// which have to exist by then. C++ initialises members in the order the class declares them,
// whatever this list says, so a control added here needs its member at the same place in the
// class.
IncomeExpenseForm::IncomeExpenseForm()
    : forms::Window("IncomeExpenseForm", kIncomeClientWidth + forms::kFrameWidth, kIncomeClientHeight + forms::kFrameHeight, "收 支 单"),
      工具条_收支(add<forms::ToolBar>("工具条_收支", 0, 0, 330, kIncomeToolbarHeight)),
      工具条_收支1(add<forms::ToolBar>("工具条_收支1", 560, 0, 340, kIncomeToolbarHeight)),
      外形框1(add<forms::ShapeBox>("外形框1", 0, kIncomeToolbarHeight, kIncomeClientWidth, 100)),
      标签单号(add<forms::Label>("标签单号", 10, 10, 60, 20)),
      单号编辑框(add<forms::EditBox>("单号编辑框", 70, 7, 170, 22)),
      标签日期(add<forms::Label>("标签日期", 255, 10, 60, 20)),
      日期框(add<forms::DatePicker>("日期框", 315, 7, 130, 22)),
      标签往来(add<forms::Label>("标签往来", 460, 10, 60, 20)),
      往来单位组合框(add<forms::ComboBox>("往来单位组合框", 520, 7, 200, 22)),
      客户选择超级按钮(add<forms::SuperBtn>("客户选择超级按钮", 722, 6, 26, 24)),
      标签业务员(add<forms::Label>("标签业务员", 10, 40, 60, 20)),
      经手人组合框(add<forms::ComboBox>("经手人组合框", 70, 37, 170, 22)),
      标签方式(add<forms::Label>("标签方式", 255, 40, 60, 20)),
      结算方式组合框(add<forms::ComboBox>("结算方式组合框", 315, 37, 130, 22)),
      标签帐户(add<forms::Label>("标签帐户", 460, 40, 60, 20)),
      帐户组合框(add<forms::ComboBox>("帐户组合框", 520, 37, 228, 22)),
      标签结算(add<forms::Label>("标签结算", 10, 70, 60, 20)),
      本次结算编辑框(add<forms::ComboBox>("本次结算编辑框", 70, 67, 170, 22)),
      标签优惠(add<forms::Label>("标签优惠", 255, 70, 60, 20)),
      优惠编辑框(add<forms::EditBox>("优惠编辑框", 315, 67, 130, 22)),
      标签合计(add<forms::Label>("标签合计", 460, 70, 60, 20)),
      应付金额编辑框(add<forms::EditBox>("应付金额编辑框", 520, 67, 100, 22)),
      标签打印(add<forms::Label>("标签打印", 630, 70, 40, 20)),
      打印组合框(add<forms::ComboBox>("打印组合框", 670, 67, 120, 22)),
      图片框1(add<forms::PicBox>("图片框1", 790, 6, 90, 40)),
      高级表格1(add<forms::EGrid>("高级表格1", 0, 136, kIncomeClientWidth, 340)),
      外形框2(add<forms::ShapeBox>("外形框2", 0, 480, kIncomeClientWidth, 40)),
      标签1(add<forms::Label>("标签1", 10, 11, 50, 20)),
      备注编辑框(add<forms::EditBox>("备注编辑框", 60, 8, 820, 22)),
      透明标签_关闭(add<forms::TransLabel>("透明标签_关闭", 0, 0, kIncomeClientWidth, kIncomeClientHeight)),
      气球提示框1(add<forms::QTip>("气球提示框1", 0, 0, 0, 0)),
      菜单打印(add<forms::Menu>("菜单打印", 0, 0, 0, 0)),
      菜单新建(add<forms::Menu>("菜单新建", 0, 0, 0, 0)),
      菜单保存(add<forms::Menu>("菜单保存", 0, 0, 0, 0)),
      菜单审核(add<forms::Menu>("菜单审核", 0, 0, 0, 0)),
      frame(*this, 透明标签_关闭, 气球提示框1, incomeExpenseDocumentId, incomeExpenseKind, incomeExpenseHeader)
{
    holdToColumn(单号编辑框, "wxsj", "BH", "单据编号");
    moneydoc::setupBand({外形框1, 外形框2, 标签单号, 标签日期, 标签业务员, &标签往来, &客户选择超级按钮, &标签打印, 标签1, 备注编辑框},
                        {&标签单号, &单号编辑框, &标签日期, &日期框, &标签往来, &往来单位组合框, &客户选择超级按钮, &标签业务员,
                         &经手人组合框, &标签方式, &结算方式组合框, &标签帐户, &帐户组合框, &标签结算, &本次结算编辑框, &标签优惠,
                         &优惠编辑框, &标签合计, &应付金额编辑框, &标签打印, &打印组合框, &图片框1});
    标签方式.setText("结算方式");
    标签帐户.setText("帐户：");
    标签结算.setText("结算：");
    标签优惠.setText("优惠：");
    标签合计.setText("合计金额");
    // The box takes a typed figure as well as the two choices that the init method puts in its
    // list.
    本次结算编辑框.setEditable(true);
    // These documents give nothing off: the save keeps no discount, so the box takes none.
    优惠编辑框.setEnabled(false);

    frame.changed = &incomeExpenseChanged;
    frame.showHeader = [this] { loadIncomeExpenseDocument(); };
    frame.startNew = [this] { initIncomeExpenseForm(); };
    frame.save = [this] { return saveIncomeExpenseDocument(0) == 1; };
    // 保存 keeps a draft, 审核 stores the document audited.
    frame.saveButton = [this](int button) { return button == 2 || button == 3 ? saveIncomeExpenseDocument(button == 2 ? 1 : 0) : -1; };
    // 保存 stores a draft: it stays shown, to be audited with 审核.
    frame.keepsStoredAfter = [this](int button) {
        // Only the draft button with a stored document qualifies. The ID comes from the header
        // that the save handed back, since a new document had none in incomeExpenseDocumentId
        // until then.
        if (button != 2 || !engine::isPositiveId(incomeExpenseHeader.get("ID"))) return false;
        incomeExpenseDocumentId = incomeExpenseHeader.get("ID");
        frame.takeLoaded();
        incomeExpenseHeader = documentTables.getDocument(incomeExpenseDocumentId);
        loadIncomeExpenseDocument();
        return true;
    };
    frame.bindToolbars({工具条_收支, 工具条_收支1, 菜单新建, 菜单打印, 菜单保存, 菜单审核}, "直接输入单据", 打印组合框, "收支新增");
    菜单保存.addItem("保存并新建", [this](const forms::Event&) { return onIncomeExpenseSaveAndNewMenu(), 0; });
    菜单保存.addItem("另存为草稿", [this](const forms::Event&) { return onIncomeExpenseSaveDraftMenu(), 0; });
    菜单保存.addSeparator();
    菜单保存.addItem(moneydoc::kSaveHabitItem, [this](const forms::Event&) { return onIncomeExpenseSaveNewHabitMenu(), 0; });
    菜单审核.addItem("取消审核", [this](const forms::Event&) { return onIncomeExpenseUnauditMenu(), 0; });

    frame.bindWindow([this] { initIncomeExpenseForm(); }, [this] { layoutIncomeExpenseForm(); });
    客户选择超级按钮.on(forms::ev::Clicked, [this](const forms::Event&) { return pickIncomeExpensePartner(), 0; });
    moneydoc::onOperatorEdit({&单号编辑框, &日期框, &往来单位组合框, &经手人组合框, &结算方式组合框, &帐户组合框, &本次结算编辑框,
                              &优惠编辑框, &备注编辑框},
                             [this] { incomeExpenseChanged = 1; });
    本次结算编辑框.on(forms::ev::SelectionChanged, [this](const forms::Event&) {
        incomeExpenseChanged = 1;
        return moneydoc::applySettleChoice(本次结算编辑框, 应付金额编辑框), 0;
    });
    高级表格1.on(forms::ev::CellEditEnded, [this](const forms::Event&) {
        incomeExpenseChanged = 1;
        return recomputeIncomeExpenseTotal(), 0;
    });
    高级表格1.on(forms::ev::DoubleClick, [this](const forms::Event&) { return pickIncomeExpenseSubject(), 0; });
    高级表格1.on(forms::ev::KeyDown, [this](const forms::Event& e) {
        onIncomeExpenseGridKey(e.a);
        return 1;
    });
    // The lambda captures the pointer by value, so it stays usable after the loop variable is
    // gone.
    for (forms::ComboBox* box : {&往来单位组合框, &经手人组合框})
        box->on(forms::ev::KeyDown, [this, box](const forms::Event& e) {
            if (moneydoc::clearOnDelete(*box, e.a)) incomeExpenseChanged = 1;
            return 1;
        });
}

bool IncomeExpenseForm::incomeSide() const { return incomeexpense::incomeSide(incomeExpenseKindRules); }

void IncomeExpenseForm::tell(const std::string& text) { showMessageBox(text, 0, std::string()); }

// The remark box is not in this list and stays open for an audited document, whose save stores the
// remark alone. The discount box is missing too, so enabling the inputs does not switch it back
// on.
void IncomeExpenseForm::enableInputs(bool enabled)
{
    for (forms::Control* c : std::initializer_list<forms::Control*>{&往来单位组合框, &帐户组合框, &经手人组合框, &结算方式组合框,
                                                                    &本次结算编辑框, &应付金额编辑框, &客户选择超级按钮,
                                                                    &单号编辑框, &日期框})
        c->setEnabled(enabled);
}

// Serves both the opening of the window and the start of a new document. It clears the controls,
// then loads the kind, on which the partner list, the print templates and the caption depend, and
// ends by showing a stored document or a new header. If the kind cannot be loaded it returns
// before the lists are filled.
void IncomeExpenseForm::initIncomeExpenseForm()
{
    for (forms::ComboBox* box : {&往来单位组合框, &帐户组合框, &经手人组合框, &结算方式组合框}) box->setCurrentIndex(-1);
    本次结算编辑框.setText(std::string());
    应付金额编辑框.setText(std::string());
    备注编辑框.setText(std::string());
    incomeExpenseAuditState.clear();
    enableInputs(true);
    图片框1.setPicture(forms::Picture());
    透明标签_关闭.widget()->raise();
    // Clearing the boxes is no edit: a kind that fails below closes the window without a question.
    incomeExpenseChanged = 0;

    if (!frame.loadKind(incomeExpenseKindId, incomeExpenseKindRules)) return;
    // Column 5 holds the subject's ID and has width 0, so the operator does not see it though the
    // save reads it.
    setupGridColumns(高级表格1, 22, 1, {40, 100, 220, 70, 300, 0}, {"No", "编号", "收支名称", "金额", "备注", "ID"});
    moneydoc::moneyColumn(高级表格1, kIncomeAmountColumn, true);
    // Number, code and name are locked because the program fills them: the row number when the
    // total is computed, the other two when a subject is picked.
    高级表格1.setReadOnly(0, 0, 高级表格1.rowCount() - 1, 2, true);

    masterTables.fillAccountList(帐户组合框, " where (BH like '1001%' or BH like '1002%') and XS <> '真'");
    往来单位组合框.clear();
    masterTables.fillCustomerList(往来单位组合框, " where DWLX=" + quoteSql(incomeExpenseKind.get("MC")) + " and XS <> '真'");
    const std::string kindId = incomeExpenseKind.get("ID");
    moneydoc::fillTemplates(打印组合框, kindId);
    masterTables.fillDictionaryEntryList(结算方式组合框, " where LBBM = '3040'");
    本次结算编辑框.clear();
    本次结算编辑框.addItem("＝货款合计");
    本次结算编辑框.addItem("＝零");

    frame.browseFilter = moneydoc::browseFilterOf(incomeExpenseKindId, "wxsj.");
    菜单保存.setChecked(moneydoc::kSaveHabitItem, moneydoc::saveHabitOn("收支新增"));

    // What its save replaces: the postings and the settlement rows, final or pending.
    frame.loadedTables = {"djfygl", "sfkmx", "cg_djfygl", "cg_sfkmx"};
    frame.takeLoaded();
    incomeExpenseHeader = engine::isPositiveId(incomeExpenseDocumentId) ? documentTables.getDocument(incomeExpenseDocumentId)
                                                                         : moneydoc::newHeader(std::string(), currentStoreId);
    loadIncomeExpenseDocument();
}

// Grows the grid by one row that is ready for input. With five rows the new one has index 5: it is
// unlocked across its columns, then columns 0 to 2 are locked over the whole grid. The locking
// must come second, or the unlocking would leave them open.
void IncomeExpenseForm::appendEmptyRow()
{
    forms::EGrid& grid = 高级表格1;
    const int row = grid.rowCount();
    grid.setRowCount(row + 1);
    grid.setReadOnly(row, 0, row, grid.colCount() - 1, false);
    grid.setReadOnly(0, 0, grid.rowCount() - 1, 2, true);
}

// Puts incomeExpenseHeader and its lines on screen; callers set the header first, as it is not
// fetched here. The header gives the audit state, the audit state decides which table the lines
// come from and what is locked, and the total comes from the lines shown, so the steps depend on
// their order.
void IncomeExpenseForm::loadIncomeExpenseDocument()
{
    const RecordRow& header = incomeExpenseHeader;
    for (forms::ComboBox* box : {&往来单位组合框, &帐户组合框}) box->setCurrentIndex(-1);
    // The handler list depends on the header shown, so it is refilled with the document and before
    // the stored handler is selected.
    masterTables.fillEmployeeList(经手人组合框, " where " + moneydoc::handlerCondition(header));
    经手人组合框.setCurrentIndex(-1);
    单号编辑框.setText(header.get("BH"));
    日期框.setValue(platform::textToDateTime(header.get("RQ")));
    selectComboRecordById(往来单位组合框, header.get("DWID"), "khsj");
    selectComboRecordById(经手人组合框, header.get("YGID"), "ygsj");
    selectComboRecordById(帐户组合框, header.get("ZHID"), "kjkm");
    moneydoc::selectMethod(结算方式组合框, header.get("JSFS"));
    if (header.get("JSFS").empty()) 结算方式组合框.setCurrentIndex(-1);
    // Expense is stored with a minus sign, which is dropped here: a stored -150 appears as 150,
    // and fillHeader puts the minus back at the save.
    本次结算编辑框.setText(engine::plainNumber(std::fabs(engine::amount(header.get("BCJS")))));
    incomeExpenseAuditState = header.get("SH");
    备注编辑框.setText(header.get("BZ"));
    // The maker of the document shown; a new one is made by the operator at the keyboard.
    const std::string maker = header.get("ZDYG");
    setCaption(incomeExpenseKind.get("MC") + "   制单：" + (maker.empty() ? currentOperatorName : maker));

    forms::EGrid& grid = 高级表格1;
    const bool audited = incomeExpenseAuditState == "3";
    const int lastRow = moneydoc::showAccountLines(grid, incomeExpenseDocumentId, incomeexpense::linesSql, audited);
    enableInputs(!audited);
    图片框1.setPicture(audited ? moneydoc::auditStamp() : forms::Picture());
    图片框1.setVisible(audited);
    // Line rows start at 1, below the captions. An audited document gets grey locked lines, a
    // pending one black lines that take input, which also undoes the look of a document shown
    // before.
    if (lastRow >= 1) {
        grid.setReadOnly(1, 0, lastRow, grid.colCount() - 1, audited);
        for (int r = 1; r <= lastRow; ++r)
            for (int c = 0; c < grid.colCount(); ++c) grid.setCellTextColour(r, c, audited ? kIncomeGrey : kIncomeBlack);
    }
    if (!grid.cellText(lastRow, kIncomeIdColumn).empty()) appendEmptyRow();
    // Nothing of an audited document's grid is saved: its blank row takes no input either.
    if (audited) grid.setReadOnly(1, 0, grid.rowCount() - 1, grid.colCount() - 1, true);
    grid.setReadOnly(0, 0, grid.rowCount() - 1, 2, true);
    recomputeIncomeExpenseTotal();
    // The boxes just filled report their writes as edits: what is shown now is what is stored.
    incomeExpenseChanged = 0;
}

// Rebuilds the total from the grid and renumbers the rows on the way, so the numbers have no gaps
// after a row is added or removed. Two rows with 100 and -30.5 put 69.50 in the total box; a blank
// cell adds 0.
void IncomeExpenseForm::recomputeIncomeExpenseTotal()
{
    std::vector<std::string> amounts;
    for (int r = 1; r < 高级表格1.rowCount(); ++r) {
        amounts.push_back(高级表格1.cellText(r, kIncomeAmountColumn));
        高级表格1.setCellText(r, 0, std::to_string(r));
    }
    应付金额编辑框.setText(incomeexpense::amountText(incomeexpense::sumOf(amounts)));
}

std::vector<incomeexpense::Row> IncomeExpenseForm::gridRows() const
{
    return moneydoc::gridLines<incomeexpense::Row>(高级表格1, 2);
}

void IncomeExpenseForm::pickIncomeExpenseSubject()
{
    // The root 6051 or 6402 keeps the choice to this kind's side. On a result other than 1 the
    // rows, the total and the flag are left alone.
    if (moneydoc::pickAccountInto(高级表格1, incomeExpenseAuditState == "3", incomeexpense::subjectRoot(incomeSide()), *this) != 1) return;
    appendEmptyRow();
    recomputeIncomeExpenseTotal();
    incomeExpenseChanged = 1;
}

void IncomeExpenseForm::onIncomeExpenseGridKey(int keyCode)
{
    moneydoc::onLineGridKey(
        高级表格1, keyCode,
        [this] {
            recomputeIncomeExpenseTotal();
            incomeExpenseChanged = 1;
        },
        [this] {
            if (incomeExpenseAuditState != "3") appendEmptyRow();
        });
}

void IncomeExpenseForm::pickIncomeExpensePartner()
{
    // The result list is shared; clearing it first keeps an earlier pick from being taken when the
    // operator closes this picker without choosing.
    pickerResultIds.clear();
    openPickerForm("khsj", this);
    if (pickerResultIds.empty()) return;
    addRecordToCombo("khsj", 往来单位组合框, firstPickedId(pickerResultIds));
    incomeExpenseChanged = 1;
}

// Stacks the parts from top to bottom and gives the grid the height that is left. At a height of
// 560 the grid starts at 32 + 100 + 4 = 136 and gets 560 - 100 - 40 - 32 - 10 = 378, so the lower
// box runs from 518 to 558. That box is placed from the grid's new position, so the grid must move
// first.
void IncomeExpenseForm::layoutIncomeExpenseForm()
{
    const int w = clientWidth(), h = clientHeight();
    工具条_收支1.move(w - 工具条_收支1.width(), 0, 工具条_收支1.width(), kIncomeToolbarHeight);
    外形框1.move(0, 32, w, 100);
    高级表格1.move(0, 外形框1.top() + 外形框1.height() + 4, w, h - 外形框1.height() - 外形框2.height() - kIncomeToolbarHeight - 10);
    外形框2.move(0, 高级表格1.top() + 高级表格1.height() + 4, w, 外形框2.height());
    备注编辑框.setWidth(外形框2.width() - 标签1.width() - 10);
    透明标签_关闭.move(0, 0, w, h);
}
