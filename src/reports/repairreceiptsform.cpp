/*
 * Shows the repair orders that match the picked date column, range, store and order type, one page
 * at a time with a totals row. A run goes from the inputs through queryRepairReceipts, which
 * rebuilds the statement in the shared repairReceiptsQuery, to loadRepairReceiptsPage. Loading
 * another page skips the inputs and reuses the statement of the last run, even when the inputs
 * have changed since.
 */
#include "reports/reportparts.h"
#include "reports/repairreceiptsform.h"

#include "common/dates.h"
#include "common/dialogs/gridsetup.h"
#include "common/dialogs/waitform.h"
#include "common/pagerbar.h"
#include "data/documenttables.h"
#include "data/generictables.h"
#include "documents/opendocument.h"
#include "platform/dialogs.h"
#include "reports/cashflow.h"
#include "reports/cashflowforms.h"
#include "reports/repairreceipts.h"

namespace {

constexpr int kReceiptsWidth = 1100, kReceiptsHeight = 600, kReceiptsFrameHeight = 64, kReceiptsPagerHeight = 24;

}  // namespace

// The members are references to controls created here, and C++ initialises them in the order of
// the class declaration, whatever the order of this list. The frame must stay declared first,
// because the controls after it are placed on it.
RepairReceiptsForm::RepairReceiptsForm()
    : forms::Window("RepairReceiptsForm", kReceiptsWidth, kReceiptsHeight, "维修收款对帐表"),
      高级选择夹1(reports::addReportFrame(*this, kReceiptsWidth, kReceiptsFrameHeight)),
      超级按钮选日期类型(reports::onReportFrame(add<forms::SuperBtn>("超级按钮选日期类型", 0, 0, 86, 22), 高级选择夹1, 8, 86)),
      日期框1(reports::onReportFrame(add<forms::DatePicker>("日期框1", 0, 0, 110, 22), 高级选择夹1, 98, 110)),
      日期框2(reports::onReportFrame(add<forms::DatePicker>("日期框2", 0, 0, 110, 22), 高级选择夹1, 214, 110)),
      标签门店(reports::reportFrameLabel(*this, 高级选择夹1, "标签门店", 336, 40, "门店：")),
      组合框门店(reports::onReportFrame(add<forms::ComboBox>("组合框门店", 0, 0, 120, 22), 高级选择夹1, 376, 120)),
      标签单据类型(reports::reportFrameLabel(*this, 高级选择夹1, "标签单据类型", 508, 64, "单据类型：")),
      组合框单据类型(reports::onReportFrame(add<forms::ComboBox>("组合框单据类型", 0, 0, 120, 22), 高级选择夹1, 572, 120)),
      超级按钮统计_收付帐明细(reports::onReportFrame(add<forms::SuperBtn>("超级按钮统计_收付帐明细", 0, 0, 52, 24), 高级选择夹1, 704, 52)),
      超级按钮导出计_收付帐明细(reports::onReportFrame(add<forms::SuperBtn>("超级按钮导出计_收付帐明细", 0, 0, 52, 24), 高级选择夹1, 760, 52)),
      超级按钮打印计_收付帐明细(reports::onReportFrame(add<forms::SuperBtn>("超级按钮打印计_收付帐明细", 0, 0, 52, 24), 高级选择夹1, 816, 52)),
      高级表格1(add<forms::EGrid>("高级表格1", 0, kReceiptsFrameHeight - 1, kReceiptsWidth,
                                  kReceiptsHeight - kReceiptsFrameHeight - kReceiptsPagerHeight)),
      简单超文本框1(add<forms::SimpleHtml>("简单超文本框1", 0, kReceiptsHeight - kReceiptsPagerHeight, kReceiptsWidth,
                                          kReceiptsPagerHeight)),
      气球提示框1(add<forms::QTip>("气球提示框1", 0, 0, 0, 0))
{
    // Typed text is allowed because the statement matches the order type anywhere in DJLX, so a
    // part of a type's name works too.
    组合框单据类型.setEditable(true);
    超级按钮统计_收付帐明细.setCaption("统计");
    超级按钮导出计_收付帐明细.setCaption("导出");
    超级按钮打印计_收付帐明细.setCaption("打印");
    // The callback takes a page number counted from 0, the number queryRepairReceipts passes for
    // the first page.
    reports::bindDateRangeReport({超级按钮选日期类型, 气球提示框1, 高级表格1, 简单超文本框1, 超级按钮导出计_收付帐明细, 超级按钮打印计_收付帐明细},
                                 [this](int page) { loadRepairReceiptsPage(page); });

    using forms::Event;
    namespace ev = forms::ev;
    on(ev::Created, [this](const Event&) { return onRepairReceiptsCreated(), 0; });
    on(ev::Resized, [this](const Event&) { return layoutRepairReceipts(), 0; });
    on(ev::Destroyed, [this](const Event&) { return 气球提示框1.hide(), 0; });
    超级按钮统计_收付帐明细.on(ev::Clicked, [this](const Event&) { return queryRepairReceipts(), 0; });
    高级表格1.on(ev::DoubleClick, [this](const Event&) { return openRepairReceiptsOrder(), 0; });
}

// Fills every input before the first query at the end, since that query reads the dates, the
// store, the order type and the tag of the date button.
void RepairReceiptsForm::onRepairReceiptsCreated()
{
    日期框2.setValue(platform::datePart(getCurrentDateTime()));
    // The start is derived from the end date, so the end has to be set first.
    日期框1.setValue(日期框2.value() - 30);
    genericTables.fillCombo("jcxx", 组合框单据类型, "MC", " where LBBM = '2020'", std::nullopt, false);
    store_.fill(组合框门店);
    超级按钮选日期类型.setCaption("完工日期：");
    // The query reads the tag, while the caption is only the text shown; the two have to change
    // together.
    超级按钮选日期类型.tag = "WGRQ";
    // Twelve widths and twelve titles, as many as kColumns. The last column has width 0 and holds
    // the row key that orderCells appends.
    setupGridColumns(高级表格1, 22, 1, {60, 120, 120, 120, 100, 200, 80, 80, 80, 120, 220, 0},
                     {"NO", "单据类型", "单据编号", "单据日期", "完工日期", "往来单位", "保内合计", "保内收款", "保外合计", "保外收款",
                      "说明", ""});
    layoutRepairReceipts();
    queryRepairReceipts();
}

void RepairReceiptsForm::queryRepairReceipts()
{
    // A refused range ends the run before the shared query is touched, so the page on show still
    // belongs to the statement of the former run.
    if (!reports::pickedRangeTaken(日期框1, 日期框2, 超级按钮选日期类型.caption())) return;
    // A tag that yields no column falls back to WGRQ, because the column enters the SQL as a bare
    // name and cannot be left empty.
    const std::string column = cashflow::shortDateColumn(超级按钮选日期类型.tag).value_or("WGRQ");
    const std::string from = formatDate(日期框1.value(), 0), to = formatDate(日期框2.value(), 1);
    const std::string store = store_.condition("wxsj.MDID", 组合框门店), type = 组合框单据类型.text();
    repairReceiptsQuery.setPageSize(100);
    repairReceiptsQuery.setSql(repairreceipts::statement(column, from, to, store, type));
    loadRepairReceiptsPage(0);
}

void RepairReceiptsForm::loadRepairReceiptsPage(int page)
{
    showReadWaitWindow();
    // The sums start at zero on each load, so the totals row covers the shown page and not the
    // whole result.
    std::array<double, 4> sums{};
    repairReceiptsQuery.setPage(page);
    Pager pager = documentTables.queryPage(repairReceiptsQuery);
    // This early return has to hide the wait window as well, or it would stay up after a failed
    // read.
    if (reports::failedPageRead(pager, repairReceiptsQuery, 高级表格1, &简单超文本框1)) return hideWaitWindow();
    int n = 0;
    // The rows go in at once and each takes its texts in one step: a page fills without the view
    // taking every row and cell in on its own.
    int row = refillGridRows(高级表格1, static_cast<int>(pager.rows().count()) + 1);
    for (const RecordRow& r : pager.rows()) {
        高级表格1.setRowTexts(row++, 0, repairreceipts::orderCells(r, ++n));
        const std::array<double, 4> amounts = repairreceipts::orderAmounts(r);
        for (std::size_t i = 0; i < sums.size(); ++i) sums[i] += amounts[i];
    }
    // The grid was given one row more than the page has records, so after the loop row stands on
    // that spare one: 100 records leave the totals in the 101st.
    reports::writeRedRow(高级表格1, row, repairreceipts::totalCells(sums));
    简单超文本框1.setContent(renderPagerHtml(pager));
    hideWaitWindow();
}

void RepairReceiptsForm::openRepairReceiptsOrder()
{
    // A current row that yields no key opens nothing.
    const std::optional<reports::RowKey> key = reports::currentRowKey(高级表格1);
    if (key) openDocument(key->kindId, key->documentId, 0, 0);
}

void RepairReceiptsForm::layoutRepairReceipts() { reports::layoutFramedGrid(*this, 高级选择夹1, 高级表格1, 简单超文本框1); }
