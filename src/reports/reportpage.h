#pragma once
// ReportPage: the one class behind the twelve goods and service reports. A report window binds its
// page to its filter canvas, filter editor, result grid and pager box and to a report key each time
// it is created, and forwards every event to it; the page builds the filter panel and the columns
// of the key, runs the key's statement a page at a time, totals the page's amounts, exports, prints
// and leads from a summary row to its detail report and from a detail line to its document.
#include "common/fieldpanel/fieldpanel.h"
#include "common/modules/windowinputs.h"
#include "data/paging.h"
#include "platform/forms/control.h"

#include <string>
#include <string_view>
#include <vector>

namespace forms {
class DrawPanel;
class EditBox;
class EGrid;
class SimpleHtml;
}  // namespace forms

class ReportPage {
public:
    ReportPage();
    ReportPage(const ReportPage&) = delete;
    ReportPage& operator=(const ReportPage&) = delete;

    // The chooser of the filter panel's current field; run by the panel's first hook.
    int showPicker();
    // Rebinds the page completely and shows page 1 of the key's report.
    void open(const std::string& reportKey, forms::DrawPanel& canvas, forms::EditBox& editor, forms::EGrid& grid,
              forms::SimpleHtml& pagerBox, const ReportFilter& preset);
    void resize();
    void search();
    void renderPage(int page);
    void onPagerLink(const std::string& link);
    void exportExcel();
    void printGrid();
    void drillDown();
    void chooseDateField(const std::string& code);

    FieldPanel& filterPanel() { return panel_; }
    const PageQuery& pageQuery() const { return pageQuery_; }
    const std::string& reportKey() const { return reportKey_; }
    const std::string& dateColumn() const { return dateColumn_; }
    const std::string& layoutText() const { return layoutText_; }

private:
    // The period bounds and the part or service item of a filter, as open presets them.
    void presetFields(const ReportFilter& preset);
    void layoutFields();

    RoutineThunk pickerCallback_;
    FieldPanel panel_;
    forms::ControlRef<forms::DrawPanel> canvas_;
    std::string reportKey_;
    forms::ControlRef<forms::EGrid> grid_;
    forms::ControlRef<forms::SimpleHtml> pagerBox_;
    forms::ControlRef<forms::EditBox> editor_;
    ReportFilter preset_;
    std::string queryTemplate_;
    PageQuery pageQuery_;
    std::vector<std::string> columnCaptions_;
    std::vector<int> columnWidths_;
    std::vector<std::string> columnKeys_;
    std::string layoutText_;
    std::string datePrefix_;
    std::string dateColumn_;
};

extern ReportPage goodsMovementSummaryPage;
extern ReportPage goodsMovementDetailPage;
extern ReportPage purchaseSummaryPage;
extern ReportPage purchaseDetailPage;
extern ReportPage salesSummaryPage;
extern ReportPage salesDetailPage;
extern ReportPage oldPartsSummaryPage;
extern ReportPage oldPartsDetailPage;
extern ReportPage repairMaterialsSummaryPage;
extern ReportPage repairMaterialsDetailPage;
extern ReportPage serviceItemSummaryPage;
extern ReportPage serviceItemDetailPage;

// The page object of a report key; nothing for any other key.
ReportPage* reportPageOf(std::string_view reportKey);
