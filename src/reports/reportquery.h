#pragma once
// The statement of a report page from its filter fields, and the page total put into its pager bar.
#include "reports/reportcatalogue.h"

#include <string>
#include <string_view>
#include <vector>

namespace reports {

struct ReportFilterField {
    std::string key;
    std::string text;
    std::string id;
};

// The known order date column of a code in any letter case, upper case; "RQ" for any other code.
std::string reportDateColumn(std::string_view code);

// The clauses of the fields, each beginning " and ", in field order. Every text and ID goes in
// quoted. The period filters the line's RQ; a service report's other date column filters the
// order's date (wxsj, which the service summary then joins: reportTemplateFor).
// everyKindLines: the goods detail over every kind's lines, whose period also bounds the lines' keys
// (the lowest and highest key of the period's lines, from the index of the kind and the date), so
// that the page walks the lines in their order from the period's first rather than sorting them.
std::string reportCondition(const std::vector<ReportFilterField>& fields, ReportKind kind, std::string_view dateColumn,
                            bool everyKindLines = false);

// The template a search completes: the service summary joins the orders when it filters on one
// of their dates.
std::string reportTemplateFor(const std::string& queryTemplate, ReportKind kind, std::string_view dateColumn);
// The statement with its lines joined to their documents (a line to one document), so that a
// condition may name wxsj; a statement that joins them already stays as it is.
std::string withDocumentJoin(const std::string& queryTemplate);

// The template with "#搜索条件#" replaced by the condition; when the template has no "where", the
// condition's first "and" becomes "where".
std::string completeReportStatement(const std::string& queryTemplate, std::string condition);

// The pager bar with the page total cell put before the closing of its row.
std::string withPageTotal(const std::string& pagerHtml, double total);

}  // namespace reports
