#include "data/documenttables.h"

#include "data/dbconnection.h"
#include "data/sqltext.h"
#include "data/tablepatterns.h"
#include "platform/json/jsonobject.h"

#include <charconv>
#include <cstdio>
#include <cstring>

DocumentTables documentTables;

using namespace tablepattern;

// ---- wxsj ----
std::string DocumentTables::insertDocument(RecordRow& r) { return insertRecord("insert into wxsj ", builder_.buildDocumentText(r), r); }
std::string DocumentTables::updateDocument(const RecordRow& r) { return updateRecord("update wxsj set ", builder_.buildDocumentText(r), r); }
std::string DocumentTables::updateDocumentsWhere(std::string_view t) { return execute(withText("update wxsj set ", t)); }
std::string DocumentTables::deleteDocumentRow(std::string_view id) { return deleteById("delete from wxsj where ID =", id); }
RecordRow DocumentTables::getDocument(std::string_view id) { return findDocument(" where wxsj.ID = " + quoteSql(id)); }
RecordRow DocumentTables::findDocument(std::string_view t) { return find("select  wxsj.* from wxsj ", t); }
RecordList DocumentTables::listDocumentsBySql(std::string_view sql) { return list(sql, ""); }
RecordList DocumentTables::listDocuments(std::string_view t) { return list("select  * from wxsj ", t); }

std::string DocumentTables::replyValue(std::string_view reply, std::string_view name)
{
    JsonObject json;
    json.parseStrict(std::string(reply));
    return json.getText("data[0]." + std::string(name));
}

std::string DocumentTables::makeStockCommand(std::string_view warehouseId, std::string_view partId, double quantity,
                                             std::string_view unitPrice, std::string_view step1Nature,
                                             std::string_view costPrice)
{
    // The posting reads the field as plain decimal digits, so a quantity that "%g" would write
    // with an exponent (a rounding residue such as 5.55e-17) is written out in full instead.
    char number[400];
    std::snprintf(number, sizeof number, "%.15g", quantity);
    if (std::strpbrk(number, "eE")) *std::to_chars(number, number + sizeof number - 1, quantity, std::chars_format::fixed).ptr = '\0';
    std::string out = "_pjkc,";
    for (std::string_view field : {warehouseId, partId, std::string_view(number), unitPrice, step1Nature})
        out.append(field).append(",");
    return out.append(costPrice);
}
// ---- wxyg, wxmx, pjkc, wxfwxm, wxfw ----
RecordList DocumentTables::listDocumentStaffBySql(std::string_view sql) { return list(sql, ""); }
std::string DocumentTables::deleteDocumentStaffWhere(std::string_view c) { return execute(withText("delete from wxyg where ", c)); }
std::string DocumentTables::insertDocumentLine(RecordRow& r) { return insertRecord("insert into wxmx ", builder_.buildDocumentLineText(r), r); }
std::string DocumentTables::updateDocumentLinesWhere(std::string_view t) { return execute(withText("update wxmx set ", t)); }
RecordList DocumentTables::listDocumentLinesBySql(std::string_view sql) { return list(sql, ""); }
std::string DocumentTables::deleteDocumentLinesWhere(std::string_view c) { return execute(withText("delete from wxmx where ", c)); }
RecordList DocumentTables::listStockBySql(std::string_view sql) { return list(sql, ""); }
RecordList DocumentTables::listDocumentServicesBySql(std::string_view sql) { return list(sql, ""); }
std::string DocumentTables::deleteWxfwRowsWhere(std::string_view c) { return execute(withText("delete from wxfw where ", c)); }

std::string DocumentTables::deletePicture(std::string_view pictureId) { return dbConnection.deleteFile(pictureId, 0); }

namespace {

RecordRow copyColumns(const RecordRow& row, std::initializer_list<std::string_view> columns)
{
    RecordRow copy;
    for (std::string_view c : columns) copy.set(c, row.view(c));
    return copy;
}

}  // namespace

// ---- djfygl ----
std::string DocumentTables::insertDocumentFee(RecordRow& r) { return insertRecord("insert into djfygl ", builder_.buildDocumentFeeText(r), r); }
RecordRow DocumentTables::copyDocumentFee(const RecordRow& row)
{
    return copyColumns(row, {"DJID", "ZHID", "DWID", "YGID", "KFID", "RQ", "JE", "KID", "MDID", "BZ", "FYLX", "S1", "S2", "D1"});
}
std::string DocumentTables::updateDocumentFee(const RecordRow& r) { return updateRecord("update djfygl set ", builder_.buildDocumentFeeText(r), r); }
std::string DocumentTables::deleteDocumentFee(std::string_view id) { return deleteById("delete from djfygl where ID =", id); }
std::string DocumentTables::deleteDocumentFeesWhere(std::string_view c) { return execute(withText("delete from djfygl where ", c)); }
RecordList DocumentTables::listDocumentFeesBySql(std::string_view sql) { return list(sql, ""); }
// ---- sfkmx ----
std::string DocumentTables::insertPaymentDetail(RecordRow& r) { return insertRecord("insert into sfkmx ", builder_.buildPaymentDetailText(r), r); }
RecordRow DocumentTables::copyPaymentDetail(const RecordRow& row)
{
    return copyColumns(row, {"DWID", "DJID", "RQ", "SFKDID", "SFKDKID", "JE", "BZ", "MDID", "TYPE", "KID", "JSLB", "S1", "S2", "D1"});
}
std::string DocumentTables::updatePaymentDetail(const RecordRow& r) { return updateRecord("update sfkmx set ", builder_.buildPaymentDetailText(r), r); }
std::string DocumentTables::deletePaymentDetail(std::string_view id) { return deleteById("delete from sfkmx where ID =", id); }
std::string DocumentTables::deletePaymentDetailsWhere(std::string_view c) { return execute(withText("delete from sfkmx where ", c)); }
RecordRow DocumentTables::findPaymentDetail(std::string_view t) { return find(" select * from sfkmx ", t); }
RecordList DocumentTables::listPaymentDetailsBySql(std::string_view sql) { return list(sql, ""); }
// ---- cg_djfygl, cg_sfkmx ----
std::string DocumentTables::insertPendingDocumentFee(RecordRow& r)
{
    return insertRecord("insert into cg_djfygl ", builder_.buildPendingDocumentFeeText(r), r);
}
RecordList DocumentTables::listPendingDocumentFeesBySql(std::string_view sql) { return list(sql, ""); }
std::string DocumentTables::insertPendingPaymentDetail(RecordRow& r)
{
    return insertRecord("insert into cg_sfkmx ", builder_.buildPendingPaymentDetailText(r), r);
}
RecordList DocumentTables::listPendingPaymentDetailsBySql(std::string_view sql) { return list(sql, ""); }
// ---- ygjlcf ----
std::string DocumentTables::insertRewardPenalty(RecordRow& r) { return insertRecord("insert into ygjlcf ", builder_.buildRewardPenaltyText(r), r); }
std::string DocumentTables::updateRewardPenalty(const RecordRow& r) { return updateRecord("update ygjlcf set ", builder_.buildRewardPenaltyText(r), r); }
std::string DocumentTables::deleteRewardPenaltiesWhere(std::string_view c) { return execute(withText("delete from ygjlcf where ", c)); }
RecordRow DocumentTables::findRewardPenalty(std::string_view t) { return find("select  * from ygjlcf ", t); }
RecordRow DocumentTables::getRewardPenalty(std::string_view id) { return findRewardPenalty(idCondition(id)); }
RecordList DocumentTables::listRewardPenalties(std::string_view t) { return list("select  * from ygjlcf ", t); }
// ---- khlx ----
std::string DocumentTables::insertCustomerContact(RecordRow& r) { return insertRecord("insert into khlx ", builder_.buildCustomerContactText(r), r); }
std::string DocumentTables::updateCustomerContact(const RecordRow& r)
{
    return updateRecord("update khlx set ", builder_.buildCustomerContactText(r), r);
}
std::string DocumentTables::deleteCustomerContactsWhere(std::string_view c) { return execute(withText("delete from khlx where ", c)); }
RecordRow DocumentTables::findCustomerContact(std::string_view t) { return find("select  * from khlx ", t); }
RecordRow DocumentTables::getCustomerContact(std::string_view id) { return findCustomerContact(idCondition(id)); }
RecordList DocumentTables::listCustomerContacts(std::string_view t) { return list("select  * from khlx ", t); }
// ---- generic queries ----
Pager DocumentTables::queryPage(PageQuery& query)
{
    int offset = query.getOffset();
    int pageSize = query.getPageSize();
    PageResult page = builder_.queryPageWithTotal(offset, pageSize, query.getSql());
    Pager pager;
    pager.setCurrentPage(query.getPage());
    pager.setRows(page.getRows());
    pager.setPageSize(pageSize);
    pager.setTotal(page.getTotal());
    return pager;
}
RecordList DocumentTables::queryList(std::string_view sql) { return builder_.queryList(sql); }
RecordRow DocumentTables::queryRow(std::string_view sql) { return builder_.queryFirst(sql); }
// ---- ts ----
std::string DocumentTables::insertComplaint(RecordRow& r) { return insertRecord("insert into ts ", builder_.buildComplaintText(r), r); }
std::string DocumentTables::updateComplaint(const RecordRow& r) { return updateRecord("update ts set ", builder_.buildComplaintText(r), r); }
std::string DocumentTables::updateComplaintsWhere(std::string_view t) { return execute(withText("update ts set ", t)); }
std::string DocumentTables::deleteComplaint(std::string_view id) { return deleteById("delete from ts where ID =", id); }
RecordRow DocumentTables::findComplaint(std::string_view t) { return find(" select * from ts ", t); }
RecordList DocumentTables::listComplaintsBySql(std::string_view sql) { return list(sql, ""); }
