/*
 * Runs the window for receipts and payments, one form whose side follows from the rules of the
 * document kind. Init loads the kind, fills the lists and fetches or creates the header, which
 * loadPaymentDocument then shows. Choosing a partner replaces the grid with that partner's open
 * documents, and each change of amount, discount or settled cell goes through payment::allocate,
 * which works out the spread and the label of what is left. Toolbars, browsing and closing are
 * handed to frame through callbacks; the handlers and frame share the paymentChanged flag.
 */
#include "finance/paymentdocumentform.h"

#include <cmath>
#include <initializer_list>


#include <QWidget>

#include "common/dialogs/gridsetup.h"
#include "common/dialogs/messagebox.h"
#include "common/dialogs/waitform.h"
#include "common/fieldpanel/panelvalues.h"
#include "common/modules/windowinputs.h"
#include "common/session.h"
#include "data/documenttables.h"
#include "data/mastertables.h"
#include "data/sqltext.h"
#include "data/windowdata.h"
#include "documents/engineparts.h"
#include "documents/kindrules.h"
#include "finance/documentwindowparts.h"
#include "finance/paymentdocument.h"
#include "platform/datetime.h"
#include "platform/dialogs.h"

namespace {

constexpr int kPaymentClientWidth = 900, kPaymentClientHeight = 560;
constexpr int kPaymentToolbarHeight = 32;
constexpr int kPaymentGrey = 0x808080, kPaymentBlack = 0x000000;
using moneydoc::kSaveHabitItem;

}  // namespace

// The frame is given 透明标签_关闭 and 气球提示框1 by reference, so both must be declared ahead of it in the
// class: members are initialised in the order of declaration, not in the order of this list.
PaymentDocumentForm::PaymentDocumentForm()
    : forms::Window("PaymentDocumentForm", kPaymentClientWidth + forms::kFrameWidth, kPaymentClientHeight + forms::kFrameHeight, "收付款单据"),
      工具条_收付(add<forms::ToolBar>("工具条_收付", 0, 0, 330, kPaymentToolbarHeight)),
      工具条_收付1(add<forms::ToolBar>("工具条_收付1", 560, 0, 340, kPaymentToolbarHeight)),
      外形框1(add<forms::ShapeBox>("外形框1", 0, kPaymentToolbarHeight, kPaymentClientWidth, 100)),
      标签单号(add<forms::Label>("标签单号", 10, 10, 60, 20)),
      单号编辑框(add<forms::EditBox>("单号编辑框", 70, 7, 170, 22)),
      标签日期(add<forms::Label>("标签日期", 255, 10, 60, 20)),
      日期框(add<forms::DatePicker>("日期框", 315, 7, 130, 22)),
      标签往来(add<forms::Label>("标签往来", 460, 10, 60, 20)),
      组合框_往来单位_收付(add<forms::ComboBox>("组合框_往来单位_收付", 520, 7, 200, 22)),
      客户选择超级按钮(add<forms::SuperBtn>("客户选择超级按钮", 722, 6, 26, 24)),
      标签业务员(add<forms::Label>("标签业务员", 10, 40, 60, 20)),
      经手人组合框(add<forms::ComboBox>("经手人组合框", 70, 37, 170, 22)),
      标签方式(add<forms::Label>("标签方式", 255, 40, 60, 20)),
      结算方式组合框(add<forms::ComboBox>("结算方式组合框", 315, 37, 130, 22)),
      标签帐户(add<forms::Label>("标签帐户", 460, 40, 60, 20)),
      帐户组合框(add<forms::ComboBox>("帐户组合框", 520, 37, 228, 22)),
      标签8(add<forms::Label>("标签8", 10, 70, 60, 20)),
      收款金额编辑框(add<forms::EditBox>("收款金额编辑框", 70, 67, 170, 22)),
      标签优惠(add<forms::Label>("标签优惠", 255, 70, 60, 20)),
      优惠编辑框(add<forms::EditBox>("优惠编辑框", 315, 67, 130, 22)),
      选择框自动分配(add<forms::CheckBox>("选择框自动分配", 460, 68, 90, 20)),
      标签打印(add<forms::Label>("标签打印", 560, 70, 40, 20)),
      打印组合框(add<forms::ComboBox>("打印组合框", 600, 67, 148, 22)),
      图片框1(add<forms::PicBox>("图片框1", 790, 6, 90, 40)),
      标签9(add<forms::Label>("标签9", 760, 70, 135, 20)),
      高级表格1(add<forms::EGrid>("高级表格1", 0, 136, kPaymentClientWidth, 340)),
      外形框2(add<forms::ShapeBox>("外形框2", 0, 480, kPaymentClientWidth, 40)),
      标签1(add<forms::Label>("标签1", 10, 11, 50, 20)),
      备注编辑框(add<forms::EditBox>("备注编辑框", 60, 8, 820, 22)),
      透明标签_关闭(add<forms::TransLabel>("透明标签_关闭", 0, 0, kPaymentClientWidth, kPaymentClientHeight)),
      气球提示框1(add<forms::QTip>("气球提示框1", 0, 0, 0, 0)),
      菜单新建(add<forms::Menu>("菜单新建", 0, 0, 0, 0)),
      菜单打印(add<forms::Menu>("菜单打印", 0, 0, 0, 0)),
      菜单保存(add<forms::Menu>("菜单保存", 0, 0, 0, 0)),
      菜单审核(add<forms::Menu>("菜单审核", 0, 0, 0, 0)),
      frame(*this, 透明标签_关闭, 气球提示框1, paymentDocumentId, paymentDocumentKind, paymentDocumentHeader)
{
    holdToColumn(单号编辑框, "wxsj", "BH", "单据编号");
    moneydoc::setupBand({外形框1, 外形框2, 标签单号, 标签日期, 标签业务员, &标签往来, &客户选择超级按钮, &标签打印, 标签1, 备注编辑框},
                        {&标签单号, &单号编辑框, &标签日期, &日期框, &标签往来, &组合框_往来单位_收付, &客户选择超级按钮, &标签业务员,
                         &经手人组合框, &标签方式, &结算方式组合框, &标签帐户, &帐户组合框, &标签8, &收款金额编辑框, &标签优惠, &优惠编辑框,
                         &选择框自动分配, &标签打印, &打印组合框, &图片框1, &标签9});
    标签方式.setText("方式");
    标签帐户.setText("结算帐户");
    标签8.setText("收款金额");
    标签优惠.setText("优惠：");
    选择框自动分配.setCaption("自动分配");
    选择框自动分配.setChecked(true);
    标签9.setTextColour(0x0000FF);

    // The ends are told as the document windows tell them. What was typed is not left without the
    // question the other money windows ask.
    frame.browseEnds = moneydoc::kBrowseDataEnds;
    // The frame looks at the same flag that the handlers below set to 1 and loadPaymentDocument
    // sets back to 0, so a new input needs a handler that sets it or its edits go unnoticed.
    frame.changed = &paymentChanged;
    // Only the answer 1 counts as saved; any other number from savePaymentDocument is passed on as
    // a failure.
    frame.save = [this] { return savePaymentDocument() == 1; };
    frame.tellSavedOnClose = false;
    // Shows paymentDocumentHeader as it stands, without init: the kind, the columns and the
    // partner, account and method lists stay as they were filled.
    frame.showHeader = [this] { loadPaymentDocument(); };
    // Goes through the same init as an opened document. Init looks at paymentDocumentId to choose
    // between a stored header and a new one, so the ID must not be positive by then.
    frame.startNew = [this] {
        tag = "新增";
        高级表格1.setRowCount(1);
        initPaymentDocumentForm();
    };
    frame.saveButton = [this](int button) { return button == 2 ? savePaymentDocument() : -1; };
    frame.bindToolbars({工具条_收付, 工具条_收付1, 菜单新建, 菜单打印, 菜单保存, 菜单审核}, "直接输入新单据", 打印组合框, "收付新增");
    菜单保存.addItem("直接保存并新建", [this](const forms::Event&) { return frame.afterMenuSave(savePaymentDocument() == 1), 0; });
    菜单保存.addItem(kSaveHabitItem, [this](const forms::Event&) { return moneydoc::toggleSaveHabit(菜单保存, "收付新增"), 0; });
    菜单审核.addItem("审核单据");
    菜单审核.addItem("取消审核", [this](const forms::Event&) { return cancelPaymentDocumentAudit(), 0; });

    frame.bindWindow([this] { initPaymentDocumentForm(); }, [this] { layoutPaymentDocumentForm(); });
    // These inputs only mark the document as changed. Partner, amount, discount and grid have
    // handlers of their own, because they also reload or reallocate.
    moneydoc::onOperatorEdit({&单号编辑框, &日期框, &经手人组合框, &结算方式组合框, &帐户组合框, &备注编辑框},
                             [this] { paymentChanged = 1; });
    // A new choice rebuilds the grid from the partner's open documents, so settled amounts typed
    // for the previous partner are dropped.
    组合框_往来单位_收付.on(forms::ev::SelectionChanged, [this](const forms::Event&) {
        paymentChanged = 1;
        return loadOpenItemsOfPartner(), 0;
    });
    客户选择超级按钮.on(forms::ev::Clicked, [this](const forms::Event&) { return pickPaymentPartner(), 0; });
    选择框自动分配.on(forms::ev::Clicked, [this](const forms::Event&) { return allocatePaymentAutomatically(), 0; });
    // One handler serves both boxes, since what is spread over the rows is their sum.
    for (forms::EditBox* box : {&收款金额编辑框, &优惠编辑框})
        box->on(forms::ev::TextChanged, [this](const forms::Event&) {
            paymentChanged = 1;
            return allocatePaymentAutomatically(), 0;
        });
    // While 自动分配 is ticked this respreads the column and overwrites the amount just typed;
    // spreading by hand needs the box unticked, and then only the label follows.
    高级表格1.on(forms::ev::CellEditEnded, [this](const forms::Event&) {
        paymentChanged = 1;
        return allocatePaymentAutomatically(), 0;
    });
    高级表格1.on(forms::ev::KeyDown, [this](const forms::Event& e) {
        moneydoc::clearRowOnDelete(高级表格1, e.a);
        return 1;
    });
    经手人组合框.on(forms::ev::KeyDown, [this](const forms::Event& e) {
        if (moneydoc::clearOnDelete(经手人组合框, e.a)) paymentChanged = 1;
        return 1;
    });
}

forms::Picture PaymentDocumentForm::auditStamp() { return moneydoc::auditStamp(); }

// Valid only once init has loaded paymentDocumentRules. The signs, captions, partner list and
// open-items statement depend on it.
bool PaymentDocumentForm::receiptSide() const { return payment::isReceiptSide(paymentDocumentRules); }

void PaymentDocumentForm::tell(const std::string& text) { showMessageBox(text, 0, std::string()); }

// The grid is not among these controls: loadPaymentDocument locks its rows itself, as it knows how
// many were loaded.
void PaymentDocumentForm::lockInputs(bool locked)
{
    for (forms::Control* c : std::initializer_list<forms::Control*>{&组合框_往来单位_收付, &帐户组合框, &经手人组合框, &结算方式组合框,
                                                                    &收款金额编辑框, &优惠编辑框, &客户选择超级按钮, &单号编辑框,
                                                                    &日期框, &选择框自动分配})
        c->setEnabled(!locked);
}

void PaymentDocumentForm::initPaymentDocumentForm()
{
    // A document shown before may have been audited and left the inputs locked; for a new one
    // loadPaymentDocument does not touch the lock, so it has to be lifted here.
    lockInputs(false);
    for (forms::ComboBox* box : {&组合框_往来单位_收付, &经手人组合框, &结算方式组合框, &帐户组合框}) {
        box->setCurrentIndex(-1);
        box->tag.clear();
    }
    收款金额编辑框.setText(std::string());
    备注编辑框.setText(std::string());
    paymentDocumentAuditState.clear();
    图片框1.setPicture(forms::Picture());
    透明标签_关闭.widget()->raise();

    // Must come before anything that asks receiptSide() or reads the kind's ID. When the kind
    // cannot be loaded, init stops with the inputs cleared and no document shown.
    if (!frame.loadKind(paymentKindId, paymentDocumentRules)) return;
    // The column numbers are used as fixed indexes in this form: 5 is what is still due, 6 what
    // this document settles, and 7, with width 0, the hidden key "ID|KID" of the settled document.
    setupGridColumns(高级表格1, 22, 1, {25, 120, 110, 240, 80, 80, 80, 0},
                     {"No", "单据编号", "单据日期", "备注", "开单金额", "未结算金额", "本次结算", "ID"});
    高级表格1.setReadOnly(0, 1, 0, 4, true);
    // A credit's row is settled with its negative amount.
    moneydoc::moneyColumn(高级表格1, 6, true);
    菜单保存.setChecked(kSaveHabitItem, moneydoc::saveHabitOn("收付新增"));

    const bool receipt = receiptSide();
    // Receipts offer partners with a balance above 0, payments those below 0. Rounding to two
    // places keeps residues out: a balance of 0.004 rounds to 0 and appears on neither side.
    masterTables.fillCustomerList(组合框_往来单位_收付, receipt ? " where round(YE,2)>0" : " where round(YE,2)<0");
    组合框_往来单位_收付.setCurrentIndex(-1);
    标签8.setText(receipt ? "收款金额" : "付款金额");
    masterTables.fillAccountList(帐户组合框, " where (BH like '1001%' or BH like '1002%') and XS <> '真'");
    帐户组合框.setCurrentIndex(-1);
    const std::string kindId = paymentDocumentKind.get("ID");
    moneydoc::fillTemplates(打印组合框, kindId);
    masterTables.fillDictionaryEntryList(结算方式组合框, " where LBBM = '3040'");
    结算方式组合框.setCurrentIndex(-1);

    frame.browseFilter = moneydoc::browseFilterOf(paymentKindId);

    // What its save replaces: the settlement rows and the postings.
    frame.loadedTables = {"sfkmx", "cg_sfkmx", "djfygl"};
    frame.takeLoaded();
    paymentDocumentHeader = engine::isPositiveId(paymentDocumentId) ? documentTables.getDocument(paymentDocumentId)
                                                                    : moneydoc::newHeader(kindId, currentStoreId);
    // Comes after the lists are filled, because it selects the header's partner, account and
    // method in them. The salesmen are the exception: their list depends on the header's store and
    // is filled there.
    loadPaymentDocument();
    setCaption(paymentDocumentKind.get("MC"));
}

void PaymentDocumentForm::loadPaymentDocument()
{
    const RecordRow& header = paymentDocumentHeader;
    单号编辑框.setText(header.get("BH"));
    日期框.setValue(platform::textToDateTime(header.get("RQ")));
    selectComboRecordById(组合框_往来单位_收付, header.get("DWID"), "khsj");
    // The salesmen of the document's store, the operator first chosen.
    masterTables.fillEmployeeList(经手人组合框, " where " + moneydoc::handlerCondition(header),
                                  engine::isPositiveId(currentOperatorId) ? std::stoll(currentOperatorId) : 0);
    selectComboRecordById(经手人组合框, header.get("YGID"), "ygsj");
    selectComboRecordById(帐户组合框, header.get("ZHID"), "kjkm");
    // The payment side stores its total negated, so a payment of 100 is held as -100 and shown as
    // 100. An empty total stays an empty box instead of turning into 0.
    收款金额编辑框.setText(header.get("HJJE").empty() ? std::string()
                                                      : engine::plainNumber(std::fabs(engine::amount(header.get("HJJE")))));
    moneydoc::selectMethod(结算方式组合框, header.get("JSFS"));
    备注编辑框.setText(header.get("BZ"));
    优惠编辑框.setText(header.get("YHJE"));
    paymentDocumentAuditState = header.get("SH");

    forms::EGrid& grid = 高级表格1;
    grid.setRowCount(1);
    // A new header has no ID and therefore no stored lines; it keeps just the caption row and the
    // blank row added further down.
    if (header.getId() > 0) {
        const bool audited = paymentDocumentAuditState == "3";
        const std::string id = quoteSql(paymentDocumentId);
        // Audited settlements are read from sfkmx, pending ones from cg_sfkmx. The audited query
        // leaves out lines whose SFKDID equals DJID, as these belong to the document itself and
        // settle no other.
        const RecordList lines =
            audited ? documentTables.listPaymentDetailsBySql(
                          " select sfkmx.*,wxsj.BH,wxsj.HJJE,wxsj.BZ as WXBZ  from sfkmx join wxsj on sfkmx.SFKDID = wxsj.id where "
                          "sfkmx.DJID = " + id + " and sfkmx.SFKDID<>sfkmx.DJID")
                    : documentTables.listPendingDocumentFeesBySql(
                          " select cg_sfkmx.*,wxsj.BH,wxsj.HJJE,wxsj.BZ as WXBZ  from cg_sfkmx join wxsj on cg_sfkmx.SFKDID = "
                          "wxsj.id where cg_sfkmx.DJID = " + id);
        for (const RecordRow& line : lines) {
            const int row = grid.rowCount();
            grid.setRowCount(row + 1);
            grid.setCellText(row, 0, std::to_string(row));
            grid.setCellText(row, 1, line.get("BH"));
            grid.setCellText(row, 2, line.get("RQ"));
            grid.setCellText(row, 3, line.get("WXBZ"));
            grid.setCellText(row, 4, engine::plainNumber(std::fabs(engine::amount(line.get("HJJE")))));
            // A credit's line carries the other sign, and shows it.
            const double settled = engine::amount(line.get("JE"));
            // Undoes the sign settlementLines gives the payment side: 80 settled is stored as -80
            // and shows as 80 again, while a purchase return stored as 30 shows as -30.
            grid.setCellText(row, 6, engine::plainNumber(receiptSide() ? settled : -settled));
            grid.setCellText(row, 7, line.get("SFKDID") + "|" + line.get("SFKDKID"));
        }
        const int lastRow = grid.rowCount() - 1;
        lockInputs(audited);
        图片框1.setPicture(audited ? auditStamp() : forms::Picture());
        // Without loaded lines lastRow is 0, the caption row, and there is no range to lock or
        // colour.
        if (lastRow >= 1) {
            if (audited)
                grid.setReadOnly(1, 0, lastRow, 7, true);
            else
                grid.setReadOnly(1, 1, lastRow, 4, true);
            for (int r = 1; r <= lastRow; ++r)
                for (int c = 0; c < grid.colCount(); ++c) grid.setCellTextColour(r, c, audited ? kPaymentGrey : kPaymentBlack);
        }
        // The stored amounts stay: only the label is recomputed (the automatic spread would
        // replace them from the open amounts, which a loaded line does not carry).
        std::vector<std::string> settled = gridColumn(6);
        // With 100 received, 5 discount and lines of 60 and 30, the label shows 15 left. Every
        // line is subtracted whatever its due cell holds, so the empty column 5 does not matter
        // here.
        标签9.setText(payment::allocate(收款金额编辑框.text(), 优惠编辑框.text(), false, gridColumn(5), settled));
    }
    // Adds a blank row only when the last one has a key, so blank rows do not pile up. A row
    // without a key gives no settlement line, whatever is typed into it.
    if (!grid.cellText(grid.rowCount() - 1, grid.colCount() - 1).empty()) {
        const int row = grid.rowCount();
        grid.setRowCount(row + 1);
        grid.setReadOnly(row, 0, row, grid.colCount() - 1, false);
    }
    // Has to follow the lines above, which open the new row over its full width; columns 0 to 4
    // are closed again for all rows.
    grid.setReadOnly(0, 0, grid.rowCount() - 1, 4, true);
    // Showing a document is no edit.
    paymentChanged = 0;
}

// Skips the caption row, so element r belongs to grid row r + 1. Columns read this way have equal
// length and can be matched by index.
std::vector<std::string> PaymentDocumentForm::gridColumn(int col) const
{
    std::vector<std::string> cells;
    for (int r = 1; r < 高级表格1.rowCount(); ++r) cells.push_back(高级表格1.cellText(r, col));
    return cells;
}

void PaymentDocumentForm::loadOpenItemsOfPartner()
{
    const int partner = 组合框_往来单位_收付.itemData(组合框_往来单位_收付.currentIndex());
    // Nothing chosen, or an item without an ID: the rows already in the grid stay.
    if (partner <= 0) return;
    showWaitWindow(nullptr);
    const RecordList rows = documentTables.listPaymentDetailsBySql(payment::openItemsSql(std::to_string(partner), receiptSide()));
    forms::EGrid& grid = 高级表格1;
    grid.setRowCount(1);
    // The open amount is the listed one less what was received and given off: 500 with 200 and 20
    // leaves 280. Returns of the side's own trade come with a minus, which allocate takes as
    // credits.
    for (const payment::OpenItem& item : payment::openItemsOf(rows, receiptSide())) {
        const int row = grid.rowCount();
        grid.setRowCount(row + 1);
        grid.setReadOnly(row, 0, row, grid.colCount() - 1, false);
        int col = 0;
        // The order of the texts is the order of the columns. The empty one is column 6, so a
        // fresh list starts with nothing settled.
        for (const std::string& text : {std::to_string(row), item.number, item.date, item.remark, item.amount, item.open,
                                        std::string(), item.key})
            grid.setCellText(row, col++, text);
    }
    grid.setReadOnly(0, 0, grid.rowCount() - 1, 4, true);
    hideWaitWindow();
}

// Credits go first, then the debts in grid order. With 100 to spread over dues of -30, 80 and 70,
// the credit raises it to 130, 80 is settled in full, the last row gets 50 and the label shows 0.
void PaymentDocumentForm::allocatePaymentAutomatically()
{
    std::vector<std::string> settled = gridColumn(6);
    const bool automatic = 选择框自动分配.checked();
    标签9.setText(payment::allocate(收款金额编辑框.text(), 优惠编辑框.text(), automatic, gridColumn(5), settled));
    // Typed amounts are left alone when the box is unticked; only the label has been refreshed.
    if (!automatic) return;
    for (std::size_t r = 0; r < settled.size(); ++r) 高级表格1.setCellText(static_cast<int>(r) + 1, 6, settled[r]);
}

void PaymentDocumentForm::layoutPaymentDocumentForm()
{
    const int w = clientWidth(), h = clientHeight();
    工具条_收付1.move(w - 工具条_收付1.width(), 0, 工具条_收付1.width(), kPaymentToolbarHeight);
    外形框1.move(0, 32, w, 100);
    const int gridTop = 外形框1.top() + 外形框1.height() + 4;
    // At a client height of 560 the grid starts at 32 + 100 + 4 = 136 and gets 560 - 100 - 40 - 32
    // - 10 = 378. The lower band then starts at 518 and ends at 558. Changing a band's height
    // shifts the grid with it, but the 10 must still cover both gaps of 4.
    高级表格1.move(0, gridTop, w, h - 外形框1.height() - 外形框2.height() - kPaymentToolbarHeight - 10);
    外形框2.move(0, 高级表格1.top() + 高级表格1.height() + 4, w, 外形框2.height());
    备注编辑框.setWidth(外形框2.width() - 标签1.width() - 10);
    透明标签_关闭.move(0, 0, w, h);
}
