// DocumentTables, documents: headers, their staff, lines and services, stock statements of a batch
// and the documents' pictures.
#include "data/documenttables.h"
#include "data/tablepatterns.h"
#include "data/dbconnection.h"
#include "data/sqltext.h"
#include "platform/json/jsonobject.h"

#include <charconv>
#include <cstdio>
#include <cstring>

using namespace tablepattern;

// wxsj: document headers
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
// wxyg, wxmx, pjkc, wxfwxm, wxfw: a document's staff, lines, stock rows and services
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
