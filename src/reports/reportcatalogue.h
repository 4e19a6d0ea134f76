#pragma once
// The twelve goods and service reports that one ReportPage serves: per report key its window, the
// documents it counts, its filter layout, its grid columns and its statement with the placeholder
// "#搜索条件#", and the detail report a summary leads to.
#include <string>
#include <string_view>
#include <vector>

struct ReportFilter;

namespace reports {

enum class ReportKind { GoodsSummary, GoodsDetail, ServiceSummary, ServiceDetail };

struct ReportColumn {
    const char* caption;
    const char* key;  // the result column shown; "" leaves the column empty
    int width;        // 0 hides the column
};

struct ReportEntry {
    const char* key;
    const char* formName;
    const char* caption;
    const char* moduleCode;  // "" for the windows opened otherwise
    ReportKind kind;
    const char* kindCondition;  // goods reports: which documents' lines count ("" every kind's)
    const char* detailKey;      // summaries: the detail report a double-click opens
    ReportFilter* preset;       // details: the filter their summary hands on
    // The warehouse settings written into the goods layout ("" none); no field of the layout takes them.
    const char* warehouseX;
    const char* warehouseG;
    const char* searchButton;
    const char* exportButton;
    const char* printButton;
};

const std::vector<ReportEntry>& reportEntries();
// The entry of a key (compared exactly); nothing for any other key.
const ReportEntry* reportEntry(std::string_view key);
const ReportEntry* reportEntryOfForm(std::string_view formName);

inline bool isSummary(ReportKind k) { return k == ReportKind::GoodsSummary || k == ReportKind::ServiceSummary; }
inline bool isServiceReport(ReportKind k) { return k == ReportKind::ServiceSummary || k == ReportKind::ServiceDetail; }

const std::vector<ReportColumn>& reportColumns(ReportKind kind);
// The filter layouts in the field panel's layout format, before any warehouse setting.
const std::string& goodsFilterLayout();
const std::string& serviceFilterLayout();
// "wxmx." or "wxfwxm.".
const char* datePrefix(ReportKind kind);
// The lines of every kind joined to their parts, the part leading: the goods summary over every kind.
inline constexpr const char* kPartLedLines = "from pjsj INNER JOIN wxmx on wxmx.PJID in (pjsj.ID||'',pjsj.ID||'.0') ";
// The statement of the report with "#搜索条件#" where the filter's clauses go.
std::string queryTemplate(const ReportEntry& entry);

}  // namespace reports
