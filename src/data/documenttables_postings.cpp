// DocumentTables, postings: a document's fee postings and receipt/payment lines, and their pending
// twins.
#include "data/documenttables.h"
#include "data/dbconnection.h"
#include "data/sqltext.h"
#include "data/tablepatterns.h"

using namespace tablepattern;

namespace {

// Carries over just the named columns, so whatever a list leaves out is lost in the copy. Neither
// list below names ID, which keeps the source row's ID from reaching the pending table.
RecordRow copyColumns(const RecordRow& row, std::initializer_list<std::string_view> columns)
{
    RecordRow copy;
    for (std::string_view c : columns) copy.set(c, row.view(c));
    return copy;
}

}  // namespace

// djfygl: fee postings
std::string DocumentTables::insertDocumentFee(RecordRow& r) { return insertRecord("insert into djfygl ", builder_.buildDocumentFeeText(r), r); }
RecordRow DocumentTables::copyDocumentFee(const RecordRow& row)
{
    // A new djfygl column that pending postings should carry must be added here as well, or the
    // copy drops it without any error.
    return copyColumns(row, {"DJID", "ZHID", "DWID", "YGID", "KFID", "RQ", "JE", "KID", "MDID", "BZ", "FYLX", "S1", "S2", "D1"});
}
std::string DocumentTables::updateDocumentFee(const RecordRow& r) { return updateRecord("update djfygl set ", builder_.buildDocumentFeeText(r), r); }
std::string DocumentTables::deleteDocumentFee(std::string_view id) { return deleteById("delete from djfygl where ID =", id); }
// Takes a bare condition after "where ", so one call can remove many postings; deleteDocumentFee
// is the one bound to a single ID.
std::string DocumentTables::deleteDocumentFeesWhere(std::string_view c) { return execute(withText("delete from djfygl where ", c)); }
RecordList DocumentTables::listDocumentFeesBySql(std::string_view sql) { return list(sql, ""); }
// sfkmx: receipt and payment lines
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
// Store "3" narrows the sum to rows with MDID 3 plus the opening rows (KID 25, DJID qc), while "0"
// adds no store condition. The parentheses around the two alternatives matter: "and" binds tighter
// than "or", so without them the opening rows of other accounts would be added to this balance.
double DocumentTables::sumAccountMovements(std::string_view accountId, std::string_view storeId, std::string& failure)
{
    // An account's opening amount belongs to no store: it counts in every store's balance.
    const std::string store =
        readNumber(storeId) > 0.0000001 ? " and (MDID =" + quoteSql(storeId) + " or (KID = '25' and DJID = 'qc'))" : std::string();
    // The quiet query reports through failure rather than the shared last error, which is what
    // lets a worker thread call this method.
    const std::string sum =
        dbConnection.queryValueQuietly("select sum(JE) as JE from sfkmx where ZHID =" + quoteSql(accountId) + store, failure);
    // A 0 can mean an empty account or a failed read, so the caller has to look at failure before
    // trusting the balance.
    return failure.empty() ? readNumber(sum) : 0;
}
// cg_djfygl, cg_sfkmx: pending postings and payment lines
std::string DocumentTables::insertPendingDocumentFee(RecordRow& r)
{
    // The pending twin has its own text builder, separate from the one insertDocumentFee uses, so
    // a column change in one does not reach the other.
    return insertRecord("insert into cg_djfygl ", builder_.buildPendingDocumentFeeText(r), r);
}
RecordList DocumentTables::listPendingDocumentFeesBySql(std::string_view sql) { return list(sql, ""); }
std::string DocumentTables::insertPendingPaymentDetail(RecordRow& r)
{
    // Built by the pending table's own builder too, not by the one that serves sfkmx.
    return insertRecord("insert into cg_sfkmx ", builder_.buildPendingPaymentDetailText(r), r);
}
RecordList DocumentTables::listPendingPaymentDetailsBySql(std::string_view sql) { return list(sql, ""); }
