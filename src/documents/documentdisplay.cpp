/*
 * Builds the rows and texts of a document apart from its window. A new header starts from session
 * defaults, which a JSON prefill may partly replace while it also selects part records as lines; a
 * stored document's lines come from a join of lines and parts. documentLinePartId accepts both row
 * shapes.
 */
#include "documents/documentdisplay.h"

#include <cmath>

#include "common/dates.h"
#include "common/listwindow/storefilter.h"
#include "common/session.h"
#include "data/documenttables.h"
#include "data/mastertables.h"
#include "data/sqltext.h"
#include "documents/engineparts.h"
#include "platform/json/jsonobject.h"

namespace {

// "pjsj.ID = '12' or ..." for the part IDs of a prefill, each quoted; "" when the text does not
// list IDs behind commas.
std::string partCondition(const std::string& partIds)
{
    if (partIds.empty() || partIds.front() != ',') return {};
    std::string condition;
    std::size_t start = 1;
    // For ",12,15" the first pass cuts 1 to 3 and yields 12, the second cuts 4 to 6 and yields 15;
    // start then becomes 7, past the size of 6, and the loop ends.
    while (start <= partIds.size()) {
        std::size_t end = partIds.find(',', start);
        if (end == std::string::npos) end = partIds.size();
        if (!condition.empty()) condition += " or";
        condition += " ID = " + quoteSql(std::string_view(partIds).substr(start, end - start));
        start = end + 1;
    }
    return condition;
}

// The warehouse a new purchase, sale, return of one or loan to a repairer starts in; "" for other
// kinds.
std::string defaultGoodsWarehouse(const std::string& kindId)
{
    const std::string code = masterTables.getDocumentKind(kindId).get("KMC");
    if (code != "jh" && code != "jhth" && code != "xs" && code != "xsth" && code != "ygjc") return {};
    return operatorGoodsWarehouse();
}

}  // namespace

std::string operatorGoodsWarehouse()
{
    const UsableWarehouses usable = usableWarehouses();
    std::string first;
    // ID 1 sorts first but does not win outright: a usable warehouse of the own store further down
    // is returned before it when ID 1 belongs to another store.
    for (const RecordRow& warehouse : masterTables.listWarehouses(" where XS <> '真' and SX1 = '0' and SX2 = '0' order by ID = 1 desc, ID")) {
        const std::string id = warehouse.get("ID");
        if (!usable.has(id)) continue;
        if (usable.ownStore(id)) return id;
        if (first.empty()) first = id;
    }
    return first;
}

RecordRow newDocumentHeader(const std::string& kindId, const std::string& prefill, RecordList& lines)
{
    RecordRow header;
    header.set("BH", "[自动]");
    header.set("NO", "0");
    header.set("RQ", formatDate(getCurrentDateTime(), 2));
    header.set("KID", kindId);
    header.set("MDID", currentStoreId);
    if (currentOperatorRow.view("YWY") == "真") header.set("YGID", currentOperatorRow.get("ID"));
    if (const std::string warehouse = defaultGoodsWarehouse(kindId); !warehouse.empty()) header.set("KFID", warehouse);
    // Emptied before the early return below, so a missing or unparsable prefill leaves no lines of
    // an earlier document.
    lines.clear();

    JsonObject values;
    if (prefill.empty() || !values.parse(prefill)) return header;
    header.set("GDID", values.getText("GDID"));
    header.set("GDBH", values.getText("GDBH"));
    for (const char* key : {"KFID", "TOKFID", "YJYGID"}) {
        const std::string value = values.getText(key);
        // A blank or zero value is skipped, so the default KFID set above survives.
        if (engine::isPositiveId(value)) header.set(key, value);
    }
    const std::string condition = partCondition(values.getText("PJIDS"));
    if (!condition.empty()) lines = documentTables.listDocumentLinesBySql("select pjsj.* from pjsj   where " + condition);
    return header;
}

RecordList storedDocumentLines(std::string_view documentId)
{
    // The part's columns come after the line's, and the order matters: both tables have an ID, and
    // the row's ID is to be the part's.
    return documentTables.listDocumentLinesBySql(
        "select pjsj.BH as BH,wxmx.*,pjsj.* from wxmx join pjsj ON wxmx.pjid=pjsj.id  where DJID =" +
        quoteSql(documentId) + " and ZT <> 'DB' order by wxmx.ID");
}

bool isDocumentTickColumn(std::string_view key) { return key == "JJRK" || key == "XAZ" || key == "XHY"; }

bool acceptsNegativeLines(std::string_view kindCode) { return kindCode == "kctz"; }

bool showsSignedQuantities(std::string_view kindCode, std::string_view step1Nature)
{
    return step1Nature == "10" || acceptsNegativeLines(kindCode);
}

std::string documentLineCell(const RecordRow& line, std::string_view key, bool signedQuantity)
{
    if (key != "SL") return line.get(key);
    std::string quantity = line.get("SL");
    // The fallback comes before the sign is dropped: SL 0 with XSL -2 shows 2, or -2 when signed.
    if (engine::isZeroAmount(engine::amount(quantity))) quantity = line.get("XSL");
    const double value = engine::amount(quantity);
    return engine::plainNumber(signedQuantity ? value : std::fabs(value));
}

std::string documentLinePartId(const RecordRow& line)
{
    // Joined lines carry PJID from wxmx; a bare pjsj record is the part itself.
    return line.has(",PJID,") ? line.get("PJID") : line.get("ID");
}

HeaderFieldValue headerFieldValue(const RecordRow& header, const std::string& key)
{
    HeaderFieldValue shown;
    const std::string value = header.get(key);
    if (key == "KFID" || key == "TOKFID" || key == "YGID" || key == "YJYGID") {
        shown.hasId = true;
        shown.id = value;
        if (!engine::isPositiveId(value))
            shown.text = value;
        else if (key == "KFID" || key == "TOKFID")
            shown.text = masterTables.getWarehouse(value).get("MC");
        else
            shown.text = masterTables.getEmployee(value).get("MC");
    } else if (key == "DWID") {
        shown.hasId = true;
        shown.id = value;
        shown.text = header.get("KHXM");
        // A name stored on the document comes first; the customer table is asked only when KHXM is
        // empty.
        if (shown.text.empty()) shown.text = masterTables.getCustomer(value).get("MC");
    } else {
        shown.text = value;
    }
    return shown;
}
