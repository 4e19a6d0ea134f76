/*
 * Turns a report key into a working report page and answers the events its window forwards.
 * Opening copies the key's layout, columns and statement template into the page, presets the
 * filter and searches at once. A search turns the panel's fields into the clauses of pageQuery_,
 * and rendering reads one page of that query into the grid and pager box. Pager links go straight
 * to rendering, so paging keeps the conditions of the last search even when the fields have been
 * edited since. A double-click passes the filter on to the detail report through its catalogue
 * entry.
 */
#include "reports/reportpage.h"

#include "common/dates.h"
#include "common/dialogs/gridsetup.h"
#include "common/dialogs/waitform.h"
#include "common/listwindow/listwindow.h"
#include "common/listwindow/storefilter.h"
#include "common/modules/windowregistry.h"
#include "common/money.h"
#include "common/pagerbar.h"
#include "common/picker/fieldpicker.h"
#include "data/documenttables.h"
#include "data/generictables.h"
#include "data/sqltext.h"
#include "data/systemsettings.h"
#include "data/tablepatterns.h"
#include "documents/opendocument.h"
#include "platform/dialogs.h"
#include "platform/forms/app.h"
#include "platform/forms/drawpanel.h"
#include "platform/forms/egrid.h"
#include "platform/forms/html.h"
#include "platform/forms/inputs.h"
#include "platform/forms/window.h"
#include "platform/json/jsonobject.h"
#include "reports/reportcatalogue.h"
#include "reports/reportparts.h"
#include "reports/reportpageforms.h"
#include "reports/reportquery.h"

// The pages are static objects that outlive their windows, so whatever one window leaves in a page
// is still there when the next one opens.
ReportPage goodsMovementSummaryPage;
ReportPage goodsMovementDetailPage;
ReportPage purchaseSummaryPage;
ReportPage purchaseDetailPage;
ReportPage salesSummaryPage;
ReportPage salesDetailPage;
ReportPage oldPartsSummaryPage;
ReportPage oldPartsDetailPage;
ReportPage repairMaterialsSummaryPage;
ReportPage repairMaterialsDetailPage;
ReportPage serviceItemSummaryPage;
ReportPage serviceItemDetailPage;

// Each catalogue key needs a row in this table: the ReportPageForm constructor dereferences the
// result for its entry's key.
ReportPage* reportPageOf(std::string_view key)
{
    static const std::pair<const char*, ReportPage*> pages[] = {
        {"hpwlhz", &goodsMovementSummaryPage}, {"hpwlmx", &goodsMovementDetailPage},
        {"jhdhz", &purchaseSummaryPage},       {"jhdmx", &purchaseDetailPage},
        {"xsdhz", &salesSummaryPage},          {"xsdmx", &salesDetailPage},
        {"jjwlhz", &oldPartsSummaryPage},      {"jjwlmx", &oldPartsDetailPage},
        {"wxdhz", &repairMaterialsSummaryPage}, {"wxdmx", &repairMaterialsDetailPage},
        {"wxfwtj", &serviceItemSummaryPage},   {"wxfwmx", &serviceItemDetailPage},
    };
    for (const auto& [k, page] : pages)
        if (key == k) return page;
    return nullptr;
}

namespace {

constexpr int kReportFieldMargin = 5, kReportFieldRowHeight = 26;

// The time of day is cut off before the days are subtracted. Run on 31 March, 30 gives 1 March and
// 0 gives 31 March.
std::string defaultPeriodDay(int daysBack)
{
    return formatDate(platform::datePart(getCurrentDateTime()) - daysBack, 0);
}

}  // namespace

// The thunk is bound to this very object, which is why the class must not be copied.
ReportPage::ReportPage() : pickerCallback_(makeMethodThunk(*this, &ReportPage::showPicker)) {}

int ReportPage::showPicker()
{
    if (forms::EditBox* editor = editor_.get()) openFieldPicker(panel_, "", 0, *editor, documentStaffFilter(panel_, {}));
    return 0;
}

// The order matters: the layout text has to be final before the panel is attached, the fields must
// exist before they are preset, and the presets must be in place before the search reads them.
void ReportPage::open(const std::string& reportKey, forms::DrawPanel& canvas, forms::EditBox& editor, forms::EGrid& grid,
                      forms::SimpleHtml& pagerBox, const ReportFilter& preset)
{
    reportKey_ = reportKey;
    canvas_ = &canvas;
    editor_ = &editor;
    grid_ = &grid;
    pagerBox_ = &pagerBox;
    preset_ = preset;
    // Resets a date column chosen in an earlier window of this report, since the page object is
    // reused.
    dateColumn_ = "RQ";

    const reports::ReportEntry* entry = reports::reportEntry(reportKey_);
    if (entry) {
        if (reports::isServiceReport(entry->kind)) {
            layoutText_ = reports::serviceFilterLayout();
            // A drill-down from a summary that filtered on another order date keeps filtering on it.
            if (!preset_.dateColumn.empty()) dateColumn_ = reports::reportDateColumn(preset_.dateColumn);
        } else {
            // The settings are written through a parsed copy, so the catalogue's shared layout
            // text stays the same for the other goods reports.
            JsonObject layout;
            initJsonObject(layout);
            layout.parse(reports::goodsFilterLayout());
            if (*entry->warehouseX) layout.setText("H.KFID.x", entry->warehouseX);
            if (*entry->warehouseG) layout.setText("H.KFID.g", entry->warehouseG);
            layoutText_ = layout.toText();
        }
        datePrefix_ = reports::datePrefix(entry->kind);
        queryTemplate_ = reports::queryTemplate(*entry);
        // Emptied first because the page is reused; otherwise a second opening would append the
        // columns again. The three lists run in parallel: index c means the same grid column in
        // captions, widths and keys.
        columnCaptions_.clear();
        columnWidths_.clear();
        columnKeys_.clear();
        for (const reports::ReportColumn& c : reports::reportColumns(entry->kind)) {
            columnCaptions_.push_back(c.caption);
            columnWidths_.push_back(c.width);
            columnKeys_.push_back(c.key);
        }
    }

    panel_.attach(canvas, editor, layoutText_);
    // Changes the caption on the attached panel and leaves layoutText_ with its original one.
    if (dateColumn_ != "RQ")
        if (const int rq = panel_.findField("RQ"); rq > 0) panel_.setFieldCaption(rq, dateFieldCaption(dateColumn_));
    panel_.arrange(kReportFieldMargin, kReportFieldMargin, kReportFieldRowHeight);
    panel_.addMessageHook(0x201, pickerCallback_);
    panel_.setCurrentFieldKey("'YGID','KFID','DWID'");

    setupGridColumns(grid, 22, 1, columnWidths_, columnCaptions_);
    for (std::size_t c = 0; c < columnKeys_.size(); ++c) {
        const std::string& key = columnKeys_[c];
        if (key != "SL" && key != "DJ" && key != "JE") continue;
        // Stored as read, shown as money or quantity.
        const int column = static_cast<int>(c);
        grid.setColumnKind(column, forms::column::Number);
        // SL is a number column too but gets no fixed decimals; DJ and JE show two.
        if (key != "SL") grid.setColumnDecimals(column, 2);
    }
    presetFields(preset_);
    search();
}

// Fills the fields that the panel's layout actually has, counting from 1. A bound that is not a
// valid field date falls back to the default period, from thirty days ago to today.
void ReportPage::presetFields(const ReportFilter& preset)
{
    for (int i = 1; i <= panel_.getFieldCount(); ++i) {
        const std::string key = panel_.getFieldKey(i);
        if (key == "RQ") {
            panel_.setFieldText(i, isFieldDate(preset.periodStart) ? preset.periodStart : defaultPeriodDay(30));
        } else if (key == "RQ1") {
            panel_.setFieldText(i, isFieldDate(preset.periodEnd) ? preset.periodEnd : defaultPeriodDay(0));
        } else if (key == "PJID" || key == "FWID") {
            // The id and the displayed name are set together, because a search hands both to the
            // condition. An empty id blanks both and skips the lookup.
            const std::string& id = key == "PJID" ? preset.partId : preset.serviceItemId;
            panel_.setFieldId(i, id);
            panel_.setFieldText(
                i, id.empty() ? std::string() : genericTables.lookupValue(key == "PJID" ? "pjsj" : "fwxm", "MC", "ID = " + quoteSql(id)));
        }
    }
}

void ReportPage::layoutFields() { panel_.arrange(); }

// The width stays at 1000 whatever the window's size, and the fields are arranged after the canvas
// has moved. Without a bound canvas nothing happens.
void ReportPage::resize()
{
    forms::DrawPanel* canvas = canvas_.get();
    if (!canvas) return;
    canvas->move(16, 1, 1000, canvas->height());
    layoutFields();
}

// The one place where the page's statement is rebuilt. The checks that can refuse come first, so a
// refused search leaves the grid, the pager and the previous query as they were.
void ReportPage::search()
{
    const reports::ReportEntry* entry = reports::reportEntry(reportKey_);
    if (!entry) return;
    // A value still open in the editor counts: the operator typed it before asking.
    if (!panel_.commitOpenFieldOrTell()) return;
    // A blank end lists to today, and says so in its field; a start after the end lists nothing.
    if (const int from = panel_.findField("RQ"), to = panel_.findField("RQ1"); from > 0 && to > 0) {
        const DateRangeRead range = readDateRange(panel_.getFieldCaption(from), panel_.getFieldText(from), panel_.getFieldText(to));
        if (!range.problem.empty()) {
            showMessageBox(range.problem, 0);
            return;
        }
        // Written back before the fields are collected below, so the condition uses the same end
        // date the operator sees.
        if (range.to != panel_.getFieldText(to)) panel_.setFieldText(to, range.to);
    }
    // No return lies between here and hideWaitWindow, so the wait window is closed even when
    // renderPage gives up early.
    showReadWaitWindow();
    std::vector<reports::ReportFilterField> fields;
    for (int i = 1; i <= panel_.getFieldCount(); ++i)
        fields.push_back({panel_.getFieldKey(i), panel_.getFieldText(i), panel_.getFieldId(i)});
    // The lines keep to the store scope by their document's store.
    const std::string store = storeScopeCondition("wxsj.MDID", operatorStoreScope());
    std::string statement = reports::reportTemplateFor(queryTemplate_, entry->kind, dateColumn_);
    // The store clause names wxsj, so the document table is joined when there is such a clause and
    // left out otherwise.
    if (!store.empty()) statement = reports::withDocumentJoin(statement);
    // The last argument tells whether the entry has no kind condition, which for goods reports
    // means that the lines of every kind count.
    const std::string condition = reports::reportCondition(fields, entry->kind, dateColumn_, *entry->kindCondition == '\0') + store;
    pageQuery_.setPageSize(listPageSize);
    pageQuery_.setSql(reports::completeReportStatement(statement, condition));
    // 0 asks for the first page, so a new search does not stay on the page number of the old one.
    renderPage(0);
    hideWaitWindow();
}

// Expects pageQuery_ to hold the statement and page size that search set, and changes nothing but
// the page number.
void ReportPage::renderPage(int page)
{
    forms::EGrid* grid = grid_.get();
    forms::SimpleHtml* pagerBox = pagerBox_.get();
    if (!grid || !pagerBox) return;
    pageQuery_.setPage(page);
    Pager pager = documentTables.queryPage(pageQuery_);
    // By the time this returns true the grid has been emptied and the operator told, so there is
    // nothing left to draw.
    if (reports::failedPageRead(pager, pageQuery_, *grid, pagerBox)) return;
    double total = 0;
    int row = refillGridRows(*grid, static_cast<int>(pager.rows().count()));
    std::vector<std::string> cells(columnKeys_.size());
    for (const RecordRow& r : pager.rows()) {
        for (std::size_t c = 0; c < columnKeys_.size(); ++c) {
            const std::string& key = columnKeys_[c];
            cells[c] = key.empty() ? std::string() : r.get(key);
            // The total covers the rows of this page alone: amounts of 100 and 50 here give 150,
            // however many pages follow.
            if (key == "JE") total += readNumber(cells[c]);
        }
        if (!cells.empty()) grid->setRowTexts(row, 0, cells);
        ++row;
    }
    pagerBox->setContent(reports::withPageTotal(renderPagerHtml(pager), total));
}

void ReportPage::onPagerLink(const std::string& link)
{
    // A link that is not a page link leaves the list untouched.
    int page = 0;
    if (pageLinkTarget(link, page)) renderPage(page);
}

void ReportPage::exportExcel()
{
    if (forms::EGrid* grid = grid_.get()) listwindow::exportListGrid(*grid);
}

void ReportPage::printGrid()
{
    if (forms::EGrid* grid = grid_.get()) listwindow::printListGrid(*grid);
}

void ReportPage::drillDown()
{
    forms::EGrid* grid = grid_.get();
    if (!grid) return;
    const int row = grid->focusRow();
    // Row 0 is the heading, and rowCount includes it: an empty list has a count of 1, so no row
    // passes this test.
    if (row <= 0 || row >= grid->rowCount()) {
        showMessageBox("请选择条目信息！", 0);
        return;
    }
    if (!panel_.commitOpenFieldOrTell()) return;
    // The last grid column carries the row's key: the part or service item in a summary, the
    // document in a goods detail. Moving that column in the catalogue breaks the drill-down.
    const std::string keyCell = grid->cellText(row, grid->colCount() - 1);
    ReportFilter values;
    for (int i = 1; i <= panel_.getFieldCount(); ++i) {
        const std::string key = panel_.getFieldKey(i);
        if (key == "RQ") values.periodStart = panel_.getFieldText(i);
        if (key == "RQ1") values.periodEnd = panel_.getFieldText(i);
        // The clicked row's id takes the place of whatever the filter field held, so the detail is
        // narrowed to that row.
        if (key == "PJID") values.partId = moneyNumber(readNumber(keyCell));
        if (key == "FWID") values.serviceItemId = moneyNumber(readNumber(keyCell));
    }
    const reports::ReportEntry* entry = reports::reportEntry(reportKey_);
    if (!entry) return;
    if (reports::isSummary(entry->kind)) {
        const reports::ReportEntry* detail = reports::reportEntry(entry->detailKey);
        if (!detail || !detail->preset) return;
        // An empty dateColumn stands for RQ: open falls back to it when the preset names no other
        // column.
        if (dateColumn_ != "RQ") values.dateColumn = dateColumn_;
        // The detail window reads its preset when it is created, so the old window is closed and
        // the preset written before the new one opens.
        closeReportForm(detail->formName);
        *detail->preset = values;
        openWindow(detail->formName, {WindowPlacement::Page, &grid->window(), std::string()});
    } else if (entry->kind == reports::ReportKind::GoodsDetail) {
        // The document's KID is read from its record, since the grid row supplies just the
        // document id.
        const RecordRow header = documentTables.getDocument(keyCell);
        openDocument(header.get("KID"), keyCell, 0, 0);
    }
}

// Puts another date column behind the period fields. The list stays as it is until the next
// search, which builds its statement from dateColumn_.
void ReportPage::chooseDateField(const std::string& code)
{
    dateColumn_ = reports::reportDateColumn(code);
    const int rq = panel_.findField("RQ"), rq1 = panel_.findField("RQ1");
    // The period texts are taken before the layout is loaded again and put back afterwards, so the
    // chosen period survives the change.
    const std::string from = rq > 0 ? panel_.getFieldText(rq) : std::string();
    const std::string to = rq1 > 0 ? panel_.getFieldText(rq1) : std::string();
    JsonObject layout;
    initJsonObject(layout);
    // Starts from the stored layout each time and does not store the changed text, so repeated
    // choices do not build on one another.
    layout.parse(layoutText_);
    layout.setText("H.RQ.c", dateFieldCaption(code));
    panel_.loadLayout(layout.toText(), "H", 0, 1);
    panel_.arrange(kReportFieldMargin, kReportFieldMargin, kReportFieldRowHeight);
    if (const int i = panel_.findField("RQ"); i > 0) panel_.setFieldText(i, from);
    if (const int i = panel_.findField("RQ1"); i > 0) panel_.setFieldText(i, to);
}
