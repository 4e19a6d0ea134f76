/*
 * Builds the SQL of the missing-parts search and turns its result rows into grid texts. The kind
 * ID is looked up first, goes into the condition together with the search values, and the
 * condition goes into the select. The row functions depend on the aliases of that select: sl is
 * the ordered quantity XSL, and WID is the ID of the wxmx line.
 */
#include "workorders/missingparts.h"

#include "common/dates.h"
#include "data/generictables.h"
#include "data/mastertables.h"
#include "data/sqltext.h"
#include "documents/engineparts.h"
#include "platform/gbktext.h"

namespace {
std::string likeTest(const char* column, const std::string& typed)
{
    return andContaining(std::string("pjsj.") + column, platform::trimBlanks(typed));
}
}  // namespace

std::string missingPartsKindId()
{
    // The kind is recognised by a piece of its SHWL settings text, not by a fixed ID.
    const std::string kind = genericTables.lookupValue("klb", "ID", "SHWL like '%{往来业务类别:2309%'");
    return engine::isPositiveId(kind) ? kind : std::string();
}

std::string missingPartsCondition(const MissingPartsSearch& search, const std::string& kindId)
{
    // Collected apart and appended last. Each piece brings its own leading " and", whereas the
    // date range has none and must therefore open the condition.
    std::string parts;
    if (search.applicantId > 0) parts += " and wxmx.TYGID= " + quoteSql(std::to_string(search.applicantId));
    parts += " and wxmx.KID= " + quoteSql(kindId);
    if (search.brandId > 0) parts += " and pjsj.PPID=" + quoteSql(std::to_string(search.brandId));
    if (search.arrival == MissingPartsArrival::Outstanding)
        parts += " and  CAST(wxmx.TYSL AS DECIMAL) <>CAST(wxmx.XSL AS DECIMAL) ";
    else if (search.arrival == MissingPartsArrival::Arrived)
        parts += " and  CAST(wxmx.TYSL AS DECIMAL) =CAST(wxmx.XSL AS DECIMAL) ";
    const std::string dates = "wxmx.RQ>= " + quoteSql(formatDate(search.from, 0)) +
                              " and wxmx.RQ<= " + quoteSql(formatDate(search.to, 1));
    return dates + likeTest("MC", search.partName) + likeTest("XH", search.partModel) + likeTest("BH", search.partCode) +
           likeTest("PJCB", search.makerCode) + parts;
}

std::string missingPartsSelect(const std::string& condition)
{
    // The inner joins drop a line whose part, document or staff row does not exist. Renaming an
    // alias here breaks the readers below.
    return "select  wxmx.RQ , wxmx.ZT ,pjsj.MC as MC ,pjsj.XH as XH ,pjsj.PJCB as PJCB ,wxmx.XSL as sl ,wxmx.ID as WID "
           ",ygsj.MC as ygmc ,wxmx.GDBH as GDBH  ,pjsj.PPID as PPID ,wxmx.TYSL ,wxmx.SM from (((wxmx INNER JOIN pjsj "
           "on wxmx.PJID =pjsj.ID) join wxsj on wxmx.DJID = wxsj.ID) join ygsj on wxsj.YJYGID=ygsj.ID) where " +
           condition + " order by wxmx.ID";
}

bool missingPartArrived(const RecordRow& line)
{
    // Compares numbers, not texts, so 3 ordered and "3.0" received count as arrived.
    return engine::isZeroAmount(engine::amount(line.view("sl")) - engine::amount(line.view("TYSL")));
}

// The order of the texts must match the column titles set in the window, because the cells are
// written by position.
std::vector<std::string> missingPartCells(const RecordRow& line)
{
    std::string brand;
    // The select carries just the brand's ID, so the name takes a separate lookup for each line
    // that has one.
    if (engine::isPositiveId(line.view("PPID"))) brand = masterTables.getBrand(line.get("PPID")).get("MC");
    // Quantities as plain numbers: the database hands a DOUBLE column back as "3.0".
    return {line.get("ygmc"),
            line.get("RQ"),
            line.get("PJCB"),
            line.get("MC"),
            line.get("XH"),
            brand,
            engine::plainNumber(engine::amount(line.view("sl"))),
            engine::plainNumber(engine::amount(line.view("TYSL"))),
            line.get("SM"),
            line.get("WID")};
}
