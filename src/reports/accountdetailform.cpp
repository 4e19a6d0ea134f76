/*
 * Shows the documents or document lines behind one statement line as a paged grid with a net
 * total, and opens the document of a double-clicked row. The caller fills accountDetailArgs before
 * the window is created, because the Created handler builds the caption from it and then loads the
 * list. Loading stores the statement in accountDetailQuery, and each pager link runs that same
 * statement again for another page. The arguments and the query are globals shared by whichever
 * page is open, so an open page should be closed before they are refilled.
 */
#include "reports/accountdetailform.h"

#include <QTextDocument>

#include "common/dialogs/gridsetup.h"
#include "common/pagehost/pagehost.h"
#include "common/pagerbar.h"
#include "common/session.h"
#include "data/documenttables.h"
#include "data/generictables.h"
#include "data/sqltext.h"
#include "data/tablepatterns.h"
#include "documents/opendocument.h"
#include "platform/dialogs.h"
#include "platform/forms/htmlview.h"
#include "platform/ini.h"
#include "reports/accountdetail.h"
#include "reports/incomestatement.h"
#include "reports/reportparts.h"

#include <algorithm>

AccountDetailForm* AccountDetailForm::open_ = nullptr;

namespace {
// The band is a little taller than the 72 of the old design so that the store line is not cut.
constexpr int kWidth = 902, kHeight = 589, kBandHeight = 84, kPagerHeight = 24;
}  // namespace

AccountDetailForm::AccountDetailForm()
    : forms::Window("AccountDetailForm", kWidth, kHeight, "账务明细表"),
      外形框1(add<forms::ShapeBox>("外形框1", 0, 0, 240, kBandHeight)),
      标签1(add<forms::Label>("标签1", 8, 5, 224, kBandHeight - 10)),
      高级表格1(add<forms::EGrid>("高级表格1", 1, kBandHeight, kWidth, kHeight - kBandHeight - kPagerHeight)),
      简单超文本框1(add<forms::SimpleHtml>("简单超文本框1", 0, kHeight - kPagerHeight, kWidth, kPagerHeight))
{
    外形框1.setFillColour(0xF7F3F0);
    标签1.setBackColour(0xF7F3F0);
    高级表格1.setEditable(false);
    简单超文本框1.view().document()->setDocumentMargin(0);
    简单超文本框1.view().setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);

    using forms::Event;
    namespace ev = forms::ev;
    on(ev::Created, [this](const Event&) { return onAccountDetailFormCreated(), 0; });
    // Clears the pointer only if it still names this window, so the late end of an old page cannot
    // wipe out a newer one.
    on(ev::Destroyed, [this](const Event&) {
        if (open_ == this) open_ = nullptr;
        return 0;
    });
    on(ev::Resized, [this](const Event&) { return layoutAccountDetailForm(), 0; });
    简单超文本框1.on(ev::LinkClicked, [this](const Event& e) { return onAccountDetailPagerLink(e.text), 0; });
    高级表格1.on(ev::DoubleClick, [this](const Event&) { return openAccountDetailDocument(), 0; });
}

AccountDetailForm::~AccountDetailForm()
{
    if (open_ == this) open_ = nullptr;
}

// A page the host knows is closed through the host; the direct close serves a window that is open
// without being listed there.
void AccountDetailForm::closeOpenPage()
{
    if (const int page = pageHost.findPage("AccountDetailForm")) return pageHost.closePage(pageHost.pageWindow(page));
    if (open_) open_->close();
}

void AccountDetailForm::onAccountDetailFormCreated()
{
    open_ = this;
    // The last column has width 0: it carries the document and kind key that
    // openAccountDetailDocument reads back, so it must stay last.
    setupGridColumns(高级表格1, 22, 1, {40, 100, 120, 80, 80, 120, 100, 70, 70, 190, 0},
                     {"", "日期", "单据编号", "单据类型", "科目编号", "科目名称", "经手人", "增加金额", "减少金额", "摘要", "ID"});
    AccountDetailArgs& a = accountDetailArgs;
    // The name is written back into the shared arguments because listedRow puts it in each row; it
    // has to be there before the load.
    a.subjectName = genericTables.lookupValue("kjkm", "MC", "BH = " + quoteSql(a.code));
    // The end of the period carries a time, so "2024-03-31 23:59" is shown as "2024-03-31".
    std::string caption = "\r\n   查询科目：" + a.code + "  " + a.subjectName + "     日期：" + a.periodStart + "  至 " +
                          a.periodEnd.substr(0, 10);
    // The statement's own date column wins over the setting, so that the detail selects by the
    // same date as the figure it explains.
    accountDetailDateField = !a.dateColumn.empty() ? a.dateColumn
                                                   : platform::getPrivateProfileString(incomestatement::kDateSection,
                                                                                       incomestatement::kDateKey, "", sysIniPath);
    if (readNumber(a.storeId) > 1e-7)
        caption += "\r\n\r\n   当前门店：" + genericTables.lookupValue("mdxx", "MC", "ID = " + quoteSql(a.storeId));
    标签1.setText(caption);
    layoutAccountDetailForm();
    loadAccountDetail();
}

void AccountDetailForm::loadAccountDetail()
{
    const AccountDetailArgs& a = accountDetailArgs;
    accountDetailQuery.setPageSize(100);
    accountDetailQuery.setSql(
        accountdetail::listStatement(a.code, accountDetailDateField, a.periodStart, a.periodEnd, a.storeCondition));
    renderAccountDetailPage(0);
}

void AccountDetailForm::renderAccountDetailPage(int page)
{
    // A subject without a list of its own lists nothing, without asking the engine.
    if (accountDetailQuery.getSql().empty()) {
        高级表格1.setRowCount(1);
        简单超文本框1.setContent(std::string());
        return;
    }
    accountDetailQuery.setPage(page);
    Pager pager = documentTables.queryPage(accountDetailQuery);
    // A failed read leaves here, before the rows are refilled and a total is computed.
    if (reports::failedPageRead(pager, accountDetailQuery, 高级表格1, &简单超文本框1)) return;
    double net = 0;
    int n = 0;
    int row = refillGridRows(高级表格1, static_cast<int>(pager.rows().count()));
    for (const RecordRow& r : pager.rows()) {
        // Numbering restarts at 1 on each page, and the net covers this page only: rows of 100.00
        // and -30.00 fill one increase and one decrease cell and add up to 70.00.
        const accountdetail::ListedRow listed = accountdetail::listedRow(r, ++n, accountDetailArgs);
        高级表格1.setRowTexts(row++, 0, listed.cells);
        net += listed.signedAmount;
    }
    简单超文本框1.setContent(reports::spliceIntoPagerRow(renderPagerHtml(pager), accountdetail::totalCells(net)));
}

void AccountDetailForm::onAccountDetailPagerLink(const std::string& link)
{
    int page = 0;
    if (pageLinkTarget(link, page)) renderAccountDetailPage(page);
}

void AccountDetailForm::openAccountDetailDocument()
{
    const int row = 高级表格1.focusRow();
    // A negative focus row is read as row 0; a key that cannot be split ends in the message below.
    const std::optional<reports::RowKey> key =
        reports::splitRowKey(高级表格1.cellText(std::max(row, 0), 高级表格1.colCount() - 1));
    if (!key) return (void)showMessageBox("获取ID数据失败！", 0);
    if (readNumber(key->documentId) > 1e-7 && readNumber(key->kindId) > 1e-7)
        return (void)openDocument(key->kindId, key->documentId, 0, 0);
    showMessageBox("获取ID不是数值型！", 0);
}

// The grid takes the height left by the band and the pager: 589 - 84 - 24 = 481, and never less
// than 0 in a very low window. The order matters, since each control is placed from the one above
// it.
void AccountDetailForm::layoutAccountDetailForm()
{
    const int w = clientWidth(), h = clientHeight();
    外形框1.move(1, 1, w, 外形框1.height());
    标签1.move(8, 5, 外形框1.width() - 16, 外形框1.height() - 10);
    高级表格1.move(1, 外形框1.top() + 外形框1.height(), w, std::max(0, h - 外形框1.height() - kPagerHeight));
    简单超文本框1.move(0, 高级表格1.top() + 高级表格1.height() + 1, w, kPagerHeight);
}
