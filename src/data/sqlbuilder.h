#pragma once
// Insert and update fragments from a record and a table's fixed column list, or from an
// assignment text, and the list, first-row, page and count queries of the table objects.
// Every value between quotes goes through quoteSql.
#include "data/paging.h"
#include "data/record.h"

#include <span>
#include <string>
#include <string_view>
#include <vector>

using ColumnList = std::span<const std::string_view>;

// A table's name beside its builder's column list; the name is empty for the lists that belong
// to no table of the database.
struct TableColumnList {
    std::string_view builder;
    std::string_view table;
    ColumnList columns;
};
// Every builder's list, in the builders' order.
const std::vector<TableColumnList>& builderColumnLists();

class SqlBuilder {
public:
    RecordList queryList(std::string_view sql) const;
    RecordRow queryFirst(std::string_view sql) const;
    // The list query with " limit offset,count" appended.
    RecordList queryPage(long long offset, long long count, std::string_view sql) const;
    long long countRows(std::string_view sql) const;
    PageResult queryPageWithTotal(long long offset, long long count, std::string_view sql) const;

    // "(names) values (values)" from an assignment text such as DJID='12',JE='30'. A quoted
    // value ends at the first quote that is not doubled; a doubled quote is one quote of the
    // value, written doubled again.
    std::string buildValues(std::string_view assignments) const { return buildInsertText(assignments); }
    std::string buildInsertText(std::string_view assignments) const;
    // A record with an ID above 0 gives the update form "C = 'v',...", any other the insert form
    // "(C,...) values ('v',...)". Every column is written; a missing one as ''.
    std::string buildFromColumns(const RecordRow& record, ColumnList columns) const;

    std::string buildTreeNodeText(const RecordRow& r) const;
    std::string buildCustomerText(const RecordRow& r) const;
    std::string buildBrandText(const RecordRow& r) const;
    std::string buildApplianceCategoryText(const RecordRow& r) const;
    std::string buildApplianceModelText(const RecordRow& r) const;
    std::string buildPendingDocumentFeeText(const RecordRow& r) const;
    std::string buildDocumentFeeText(const RecordRow& r) const;
    std::string buildPendingPaymentDetailText(const RecordRow& r) const;
    std::string buildPaymentDetailText(const RecordRow& r) const;
    std::string buildOperationLogText(const RecordRow& r) const;
    std::string buildSmsMessageText(const RecordRow& r) const;
    std::string buildPrintTemplateText(const RecordRow& r) const;
    std::string buildServiceItemText(const RecordRow& r) const;
    std::string buildDictionaryEntryText(const RecordRow& r) const;
    std::string buildWarehouseText(const RecordRow& r) const;
    std::string buildAccountText(const RecordRow& r) const;
    std::string buildCodeNameFlagText(const RecordRow& r) const;
    std::string buildCustomerContactText(const RecordRow& r) const;
    std::string buildStoreText(const RecordRow& r) const;
    std::string buildPayrollLineText(const RecordRow& r) const;
    std::string buildFollowUpAnswerText(const RecordRow& r) const;
    std::string buildCustomerCopyText(const RecordRow& r) const;
    std::string buildStockCheckText(const RecordRow& r) const;
    std::string buildStockCheckLineText(const RecordRow& r) const;
    std::string buildClockRecordText(const RecordRow& r) const;
    std::string buildAttendanceSettingText(const RecordRow& r) const;
    std::string buildCallLogText(const RecordRow& r) const;
    std::string buildPartCategoryText(const RecordRow& r) const;
    std::string buildPartText(const RecordRow& r) const;
    std::string buildOpeningBalanceText(const RecordRow& r) const;
    std::string buildCommissionFormulaText(const RecordRow& r) const;
    std::string buildReminderText(const RecordRow& r) const;
    std::string buildDocumentServiceText(const RecordRow& r) const;
    std::string buildRepairItemText(const RecordRow& r) const;
    std::string buildDocumentStaffText(const RecordRow& r) const;
    std::string buildDocumentLineText(const RecordRow& r) const;
    std::string buildEmployeeText(const RecordRow& r) const;
    std::string buildPayrollSheetText(const RecordRow& r) const;
    std::string buildFollowUpItemText(const RecordRow& r) const;
    std::string buildMessageText(const RecordRow& r) const;
    std::string buildComplaintText(const RecordRow& r) const;
    std::string buildRewardPenaltyText(const RecordRow& r) const;
    std::string buildCustomColumnNameText(const RecordRow& r) const;
    std::string buildOrderStatusText(const RecordRow& r) const;
    std::string buildRepairArticleText(const RecordRow& r) const;
    std::string buildDocumentText(const RecordRow& r) const;
    std::string buildStockText(const RecordRow& r) const;
    std::string buildLineReferenceText(const RecordRow& r) const;
    std::string buildSystemSettingText(const RecordRow& r) const;
};

extern SqlBuilder sqlBuilder;
