#pragma once
#include "reports/documentquery.h"
// DocumentQueryForm "综合单据查询" (module 8991, a page): the headers of documents of every kind in a
// date range, narrowed by kind, store, counterparty, remark, number, salesman and audit state, 100
// to a page with the page's totals in the pager bar; from the list a document is opened, deleted,
// un-audited, and the list sorted, printed and exported.
#include "data/paging.h"
#include "platform/forms/controls.h"
#include "platform/forms/egrid.h"
#include "platform/forms/html.h"
#include "platform/forms/inputs.h"
#include "platform/forms/menu.h"
#include "platform/forms/superbtn.h"
#include "platform/forms/window.h"
#include "reports/reportparts.h"

#include <map>
#include <optional>
#include <utility>
#include <string>

// Which picker last filled the counterparty (documentquery::PartnerKind); kept until the next pick.
extern int documentQueryPartnerKind;
// The statement of the last search, which the page links page through.
extern PageQuery documentQueryPageQuery;
// The direction of the next header sort, shared by every column and kept for the run.
extern int documentQuerySortToggle;

class DocumentQueryForm : public forms::Window {
public:
    DocumentQueryForm();

    forms::ShapeBox& 外形框1;
    forms::Label& 标签3;
    forms::ComboBox& 组合框1_类型;
    forms::Label& 标签1;
    forms::DatePicker& 日期框1;
    forms::Label& 标签2;
    forms::DatePicker& 日期框2;
    forms::SuperBtn& 超级按钮_搜索;
    forms::Label& 标签11;
    forms::ComboBox& 组合框_门店;
    forms::Label& 标签4;
    forms::ComboBox& 组合框_往来单位;
    forms::SuperBtn& 超级按钮_客户选择;
    forms::SuperBtn& 超级按钮_员工选择;
    forms::SuperBtn& 超级按钮_品牌厂家选择;
    forms::Label& 标签5;
    forms::EditBox& 编辑框_备注;
    forms::Label& 标签6;
    forms::EditBox& 编辑框_单号;
    forms::Label& 标签7;
    forms::ComboBox& 组合框_业务员;
    forms::Label& 标签8;
    forms::ComboBox& 组合框_审核;
    forms::EGrid& 高级表格1;
    forms::SimpleHtml& 简单超文本框1;
    forms::Menu& 右键;
    forms::Menu& 搜索操作;

    static constexpr int kExpandedHeight = 79, kCollapsedHeight = 56;
    static constexpr const char* kMoreCaption = "更多搜索条件";
    static constexpr const char* kLessCaption = "收起搜索条件";

    void onDocumentQueryCreated();
    void searchDocuments();
    // A page turn (pageTurn) keeps the total counted for the same conditions.
    void renderDocumentList(int page, bool pageTurn = false);
    void onDocumentQueryPagerLink(const std::string& link);
    void pickDocumentQueryCustomer();
    void pickDocumentQueryStaff();
    void pickDocumentQueryManufacturer();

    void showDocumentQueryListMenu();
    void showDocumentQuerySearchMenu();
    void openQueriedDocument();
    void deleteQueriedDocument();
    void unauditQueriedDocument();
    void sortDocumentQueryGrid(int row, int column);
    void printDocumentQueryGrid();
    void exportDocumentQueryGrid();
    void clearDocumentQueryConditions();
    void toggleDocumentQueryConditions();
    void layoutDocumentQueryForm();

private:
    void pickPartner(const char* table, const std::string& filter, bool clearFirst, int kind);
    reports::StoreChoice store_;
    std::string countedSql_;
    documentquery::Found counted_;
    // The conditions of the last search, counted month by month and read in windows of the key.
    documentquery::Conditions conditions_;
    // The documents of the page as listed, by their row keys: what 删除 and 反审核 act on.
    std::map<std::string, ListedRow> listed_;
    // Their amounts and settled amounts, which the pager's totals add up.
    std::map<std::string, std::pair<double, double>> amounts_;
    // The page's pager as shown, whose count follows the rows that leave it.
    Pager shownPager_;
    ListedRow* listedRow(const std::optional<reports::RowKey>& key);
    // The row of key shown again as the document stands now, or dropped when it is gone.
    void followRefusedRow(const reports::RowKey& key);
    // The pager counts the rows that left the page no more; its totals add up the rows left.
    void followRowsGone(int gone);
    // Cells of grid row r, the document as listed and its amounts, from the row read.
    void showListedRow(int r, const RecordRow& read);
};
