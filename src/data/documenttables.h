#pragma once
// The data-access object of the documents and the other business tables: headers, lines, staff,
// services, stock, postings and receipts with their pending twins, rewards and penalties, contact
// cards, complaints and wxfw; notices, attendance shifts and clock-ins, commission formulas, the
// operation log, the version row, stocktaking, messages and payroll lines; and the generic page,
// list and first-row queries that nearly every window runs. One object lives for the run in
// documentTables. Writes and reads answer as those of MasterTables do.
//
// The document engine's own operations (writing, auditing, un-auditing, settling and deleting
// documents) work from a kind's rules, which live above this layer: they are DocumentEngine's, in
// documents/documentengine.h.
#include "data/paging.h"
#include "data/record.h"
#include "data/sqlbuilder.h"

#include <functional>
#include <string>
#include <string_view>
#include <vector>

class DocumentTables {
public:
    // ---- documents (documenttables_documents.cpp) ----
    // wxsj: document headers
    std::string insertDocument(RecordRow& record);
    std::string updateDocument(const RecordRow& record);
    std::string updateDocumentsWhere(std::string_view text);
    std::string deleteDocumentRow(std::string_view id);
    RecordRow getDocument(std::string_view id);
    // Only wxsj columns, whatever joins the text brings.
    RecordRow findDocument(std::string_view text = {});
    RecordList listDocumentsBySql(std::string_view sql);
    RecordList listDocuments(std::string_view text = {});
    // The row ID a batch captured under the name ("_invoiceid_"); "" when the reply has none.
    std::string replyValue(std::string_view reply, std::string_view name);
    // One stock statement of a batch: "_pjkc," warehouse, part, quantity, unit price, the
    // business nature of the kind's first step (its index text, "" without rules) and cost price.
    std::string makeStockCommand(std::string_view warehouseId, std::string_view partId, double quantity,
                                 std::string_view unitPrice = {}, std::string_view step1Nature = {},
                                 std::string_view costPrice = {});
    // wxyg: a document's staff
    RecordList listDocumentStaffBySql(std::string_view sql);
    std::string deleteDocumentStaffWhere(std::string_view condition);
    // wxmx: document lines
    std::string insertDocumentLine(RecordRow& record);
    std::string updateDocumentLinesWhere(std::string_view text);
    RecordList listDocumentLinesBySql(std::string_view sql);
    std::string deleteDocumentLinesWhere(std::string_view condition);
    // pjkc, wxfwxm, wxfw: stock rows and a document's services
    RecordList listStockBySql(std::string_view sql);
    RecordList listDocumentServicesBySql(std::string_view sql);
    std::string deleteWxfwRowsWhere(std::string_view condition);
    // pic: deletes the picture's row and its file in the pic folder, both or neither. shown is the
    // row as the window listed it (ID, DJID, TYPE, MC): deleted or renamed elsewhere since, nothing
    // is deleted and the refusal names it by its MC as what (图片, 附件). "" when deleted, else the reason.
    std::string deletePicture(const RecordRow& shown, std::string_view what = "图片");
    // The bytes of the picture stored under the name (a pic row's LJ): the file of that bare name
    // in the pic folder, else the connection's download. "" when found, else the reason, with
    // bytes empty; a name that could reach outside the folder is refused.
    std::string fetchPicture(std::string_view storedName, std::string& bytes);
    // The pic folder's file for a stored or typed name reduced to its bare file name; "" when the
    // name is absolute, carries ".." or a drive, or names no file.
    static std::string pictureFilePath(std::string_view storedName);
    // pic: stores the picture file at the path (GBK, "\" or "/") for the owner (a document's or a
    // part's ID) as a picture of the kind: one pic row (DJID, TYPE, MC the file's name, LJ the
    // stored file's name) and the bytes in the run folder's pic folder, both or neither. "" when
    // stored; "无图片数据" when the file is missing or empty; otherwise the reason.
    std::string storePicture(std::string_view path, int kind, std::string_view ownerId);
    // ---- postings (documenttables_postings.cpp) ----
    // djfygl: fee postings
    std::string insertDocumentFee(RecordRow& record);
    // A new row with the posting columns of the row and no ID, for cg_djfygl.
    RecordRow copyDocumentFee(const RecordRow& row);
    std::string updateDocumentFee(const RecordRow& record);
    std::string deleteDocumentFee(std::string_view id);
    std::string deleteDocumentFeesWhere(std::string_view condition);
    RecordList listDocumentFeesBySql(std::string_view sql);
    // sfkmx: receipt and payment lines
    std::string insertPaymentDetail(RecordRow& record);
    // A new row with the receipt/payment columns of the row and no ID, for cg_sfkmx.
    RecordRow copyPaymentDetail(const RecordRow& row);
    std::string updatePaymentDetail(const RecordRow& record);
    std::string deletePaymentDetail(std::string_view id);
    std::string deletePaymentDetailsWhere(std::string_view condition);
    RecordRow findPaymentDetail(std::string_view text = {});
    RecordList listPaymentDetailsBySql(std::string_view sql);
    // The balance of the account: the sum of its sfkmx amounts, over the store's rows when the
    // store is a number above zero, else over every store; 0 without rows. Safe on a worker thread
    // (the handle's mutex, no message box, the last error left alone): a failed read answers 0
    // with the engine's message in failure.
    double sumAccountMovements(std::string_view accountId, std::string_view storeId, std::string& failure);
    // cg_djfygl, cg_sfkmx: pending postings and payment lines
    std::string insertPendingDocumentFee(RecordRow& record);
    RecordList listPendingDocumentFeesBySql(std::string_view sql);
    std::string insertPendingPaymentDetail(RecordRow& record);
    RecordList listPendingPaymentDetailsBySql(std::string_view sql);
    // ygjlcf (documenttables_staff.cpp): rewards and penalties
    std::string insertRewardPenalty(RecordRow& record);
    std::string updateRewardPenalty(const RecordRow& record);
    std::string deleteRewardPenaltiesWhere(std::string_view condition);
    RecordRow findRewardPenalty(std::string_view text = {});
    RecordRow getRewardPenalty(std::string_view id);
    RecordList listRewardPenalties(std::string_view text = {});
    // ---- customer service (documenttables_customers.cpp) ----
    // khlx: contact cards
    std::string insertCustomerContact(RecordRow& record);
    std::string updateCustomerContact(const RecordRow& record);
    std::string deleteCustomerContactsWhere(std::string_view condition);
    RecordRow findCustomerContact(std::string_view text = {});
    RecordRow getCustomerContact(std::string_view id);
    RecordList listCustomerContacts(std::string_view text = {});
    // ---- generic queries (documenttables.cpp) ----
    // One page of the query's select with its total, as the pager bar shows it.
    Pager queryPage(PageQuery& query);
    // The same page, its total counted over countSql (a statement finding the same rows, written
    // for counting), or, when the page is short, taken from it. readOn reads the page's statement on
    // one page further, for a statement whose rows cost little each (a search's few candidates): a
    // list that ends there is counted in the same pass; such a page, read again with each fragment
    // typed, is kept prepared by its shape.
    Pager queryPage(PageQuery& query, std::string_view countSql, bool readOn = false);
    // That page read first, for a list that shows its rows before its count: counted tells whether
    // the page counted itself (its total set); else countPage counts it after.
    Pager queryPageFirst(PageQuery& query, bool readOn, bool& counted);
    int countPage(std::string_view countSql);
    // The page with the total counted before: a page turn under unchanged conditions, whose count
    // over a big table costs more than the page.
    Pager queryPageOfTotal(PageQuery& query, int total);
    RecordList queryList(std::string_view sql);
    RecordRow queryRow(std::string_view sql);
    // ts (documenttables_customers.cpp): complaints and repeat repairs
    std::string insertComplaint(RecordRow& record);
    std::string updateComplaint(const RecordRow& record);
    std::string updateComplaintsWhere(std::string_view text);
    std::string deleteComplaint(std::string_view id);
    RecordRow findComplaint(std::string_view text = {});
    RecordList listComplaintsBySql(std::string_view sql);

    // ---- system (documenttables_system.cpp) ----
    // tctx: notices and reminders
    std::string insertReminder(RecordRow& record);
    std::string insertReminderFields(std::string_view fields);
    std::string updateReminder(const RecordRow& record);
    std::string updateRemindersWhere(std::string_view text);
    std::string deleteRemindersWhere(std::string_view condition);
    RecordRow findReminder(std::string_view text = {});
    RecordRow getReminder(std::string_view id);
    RecordList listReminders(std::string_view text = {});
    // ---- staff (documenttables_staff.cpp) ----
    // kqsz: attendance shifts
    std::string insertAttendanceSetting(RecordRow& record);
    std::string insertAttendanceSettingFields(std::string_view fields);
    std::string updateAttendanceSetting(const RecordRow& record);
    std::string updateAttendanceSettingsWhere(std::string_view text);
    std::string deleteAttendanceSettingsWhere(std::string_view condition);
    RecordRow findAttendanceSetting(std::string_view text = {});
    RecordRow getAttendanceSetting(std::string_view id);
    RecordList listAttendanceSettings(std::string_view text = {});
    // kqdk: clock-ins
    std::string insertClockRecord(RecordRow& record);
    std::string updateClockRecord(const RecordRow& record);
    RecordRow findClockRecord(std::string_view text = {});
    RecordRow getClockRecord(std::string_view id);
    RecordList listClockRecords(std::string_view text = {});
    // tcgs: commission formulas
    std::string insertCommissionFormula(RecordRow& record);
    std::string updateCommissionFormula(const RecordRow& record);
    std::string deleteCommissionFormulasWhere(std::string_view condition);
    RecordRow findCommissionFormula(std::string_view text = {});
    RecordRow getCommissionFormula(std::string_view id);
    RecordList listCommissionFormulas(std::string_view text = {});
    // czjl (documenttables_system.cpp): operation log
    std::string insertOperationLog(RecordRow& record);
    std::string deleteOperationLogsWhere(std::string_view condition);
    // xt (documenttables_system.cpp): the version row; the six version columns only.
    RecordRow findSystemVersion(std::string_view text = {});
    std::string updateSystemVersionsWhere(std::string_view text);
    // ---- stocktaking (documenttables_stocktaking.cpp) ----
    // kctz: stocktaking sheets
    std::string insertStockCheck(RecordRow& record);
    std::string insertStockCheckFields(std::string_view fields);
    std::string updateStockCheck(const RecordRow& record);
    std::string updateStockChecksWhere(std::string_view text);
    std::string deleteStockChecksWhere(std::string_view condition);
    // kctzmx: stocktaking lines
    std::string insertStockCheckLineFields(std::string_view fields);
    std::string updateStockCheckLinesWhere(std::string_view text);
    std::string deleteStockCheckLine(std::string_view id);
    // xx (documenttables_system.cpp): messages
    std::string insertMessage(RecordRow& record);
    std::string insertMessageFields(std::string_view fields);
    std::string updateMessage(const RecordRow& record);
    std::string updateMessagesWhere(std::string_view text);
    std::string deleteMessagesWhere(std::string_view condition);
    RecordList listMessages(std::string_view text = {});
    // gzmx (documenttables_staff.cpp): payroll lines
    std::string insertPayrollLine(RecordRow& record);
    std::string insertPayrollLineFields(std::string_view fields);
    std::string updatePayrollLine(const RecordRow& record);
    std::string updatePayrollLinesWhere(std::string_view text);
    std::string deletePayrollLinesWhere(std::string_view condition);
    RecordList listPayrollLines(std::string_view text = {});
    RecordRow findPayrollLine(std::string_view text = {});
    // wxsj kind 39 with its gzmx lines: the month's payroll document (header BH the month code),
    // one line per row of the payroll grid (its data rows, 13 cells each, the staff ID last), the
    // repair orders whose date column JSFS lies between ZDY1 and ZDY2 linked by JSID, and the
    // payment of HJJE out of account ZHID to subject 257, posted at postedAt in the store. A month
    // saved before is replaced in place (same header ID, and its store) once the operator agrees; the month is
    // looked up again under the write lock, and nothing is written when its document appeared or
    // went since the question. linesHold, when given, runs under the lock before anything is
    // written and answers "" when the lines still are what is stored, else the refusal. "" when
    // written (a new header gets its ID), "取消" when declined, else the reason, with nothing written.
    std::string writePayroll(RecordRow& header, const std::vector<std::vector<std::string>>& rows,
                             std::string_view postedAt, std::string_view storeId,
                             const std::function<std::string()>& linesHold = {});
    // The statements of that write for the month's document ID ("" for a new one), in the order
    // they run.
    std::vector<std::string> payrollStatements(const RecordRow& header, const std::vector<std::vector<std::string>>& rows,
                                               std::string_view documentId, std::string_view postedAt,
                                               std::string_view storeId) const;

private:
    SqlBuilder builder_;
};

extern DocumentTables documentTables;
