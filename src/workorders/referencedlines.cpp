/*
 * Builds one select over stored document lines and copies its rows into a grid.
 * searchReferencedLines gets its statement from referencedLinesQuery, so the open-quantity test,
 * date range and number match are all decided in SQL; the grid code formats what comes back and
 * resolves the partner's name. Nothing is kept between calls, and each search replaces the rows of
 * the one before.
 */
#include "workorders/referencedlines.h"

#include <cmath>

#include "common/dates.h"
#include "data/documenttables.h"
#include "data/generictables.h"
#include "data/listindexes.h"
#include "data/sqltext.h"
#include "documents/engineparts.h"
#include "platform/forms/egrid.h"

std::string referencedLinesQuery(platform::DateTime from, platform::DateTime to, const std::string& number,
                                 const std::string& filter)
{
    // The part and the document kind are inner joins, so a line lacking either drops out; the
    // customer is a left join, because DWID need not name a customer. The filter can use these
    // table names, and must begin with " and".
    return std::string("SELECT wxmx.id as wxmxid ,wxsj.BH as wxsjbh,wxsj.dwid as wxdwid,khsj.MC as khsjmc,pjsj.mc as pjsjmc,"
           "pjsj.xh as pjsjxh,wxmx.XSL as wxmxxsl,wxmx.TYSL as wxmxtysl,klb.SHWL"
           " FROM ((((wxsj JOIN wxmx ON wxsj.id = wxmx.DJID) JOIN pjsj ON wxmx.PJID =pjsj.ID) join klb on "
           "wxsj.kid=klb.id) left join khsj on wxsj.DWID = khsj.ID)"
           " where abs(wxmx.XSL)-wxmx.TYSL >0 and ") + listindexes::kEveryLineKind + " and wxmx.RQ>=" +
           quoteSql(formatDate(from, 0)) + " and wxmx.RQ<=" + quoteSql(formatDate(to, 1)) +
           " and wxmx.BH like" + likeContaining(number) + filter + " order by wxmx.ID";
}

void searchReferencedLines(forms::EGrid& grid, platform::DateTime from, platform::DateTime to,
                           const std::string& number, const std::string& filter)
{
    // Row 0 is the header. The count before growing is the new row's index, so the first line
    // lands in row 1 and is numbered 1.
    grid.setRowCount(1);
    const RecordList lines = documentTables.queryList(referencedLinesQuery(from, to, number, filter));
    int row = 0;
    for (const RecordRow& line : lines) {
        row = grid.rowCount();
        grid.setRowCount(row + 1);
        grid.setCellText(row, 0, std::to_string(row));
        grid.setCellText(row, 1, line.get("wxsjbh"));
        const std::string shwl = line.get("SHWL");
        const std::string partner = quoteSql(line.get("wxdwid"));
        std::string name;
        // DWID is a bare ID whose table depends on the kind. For a warehouse or employee, khsjmc
        // could be an unrelated customer with the same ID, so the name is looked up again.
        if (shwl.find("{往来单位:5") != std::string::npos)
            name = genericTables.lookupValue("kfsj", "MC", "ID =" + partner);
        else if (shwl.find("{往来单位:3") != std::string::npos)
            name = genericTables.lookupValue("ygsj", "MC", "ID =" + partner);
        else
            name = line.get("khsjmc");
        grid.setCellText(row, 2, name);
        grid.setCellText(row, 3, line.get("pjsjmc"));
        grid.setCellText(row, 4, line.get("pjsjxh"));
        // The sign is dropped for display: XSL -5 with TYSL 2 shows 5 ordered and 3 left.
        const double ordered = std::fabs(engine::amount(line.view("wxmxxsl")));
        grid.setCellText(row, 5, engine::plainNumber(ordered));
        grid.setCellText(row, 6, engine::plainNumber(ordered - std::fabs(engine::amount(line.view("wxmxtysl")))));
        grid.setCellText(row, grid.colCount() - 1, line.get("wxmxid"));
    }
}
