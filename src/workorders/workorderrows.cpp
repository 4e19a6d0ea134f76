/*
 * Turns the texts of a work order's grids into the records a save writes and the summary texts
 * kept in the order's header. assembleWorkOrderRows first refuses list entries that could not be
 * read back, then works through parts, repairers, services, other fees and parameters, and writes
 * workOrderHeader last. The header must already hold its number, warehouse and state, because the
 * parts and repairers take them from it. In each grid row 0 is the title and is skipped.
 */
#include "workorders/workorderrows.h"

#include <algorithm>
#include <cmath>

#include "common/dates.h"
#include "common/modules/windowinputs.h"
#include "common/money.h"
#include "documents/documentsave.h"
#include "documents/engineparts.h"
#include "platform/datetime.h"
#include "platform/gbktext.h"
#include "workorders/workorderfees.h"
#include "workorders/workordermodel.h"

using engine::amount;
using engine::plainNumber;

namespace {

// A column beyond the row's end reads as empty text, so short rows need no check in the callers;
// the static string lets a reference be returned then too.
const std::string& cellAt(const std::vector<std::string>& row, std::size_t column)
{
    static const std::string empty;
    return column < row.size() ? row[column] : empty;
}

// Takes the row's end, not a fixed column, so a row must carry all its columns: on a shortened one
// some other cell would be read as the record ID.
const std::string& lastCell(const std::vector<std::string>& row)
{
    static const std::string empty;
    return row.empty() ? empty : row.back();
}

// A GBK trail byte is never 0x20, so the blanks go byte by byte.
std::string withoutBlanks(std::string text)
{
    text.erase(std::remove(text.begin(), text.end(), ' '), text.end());
    return text;
}

// Digits with at most one point, optionally after one "-": what the reader takes as an amount.
bool isPlainDecimal(std::string_view text)
{
    if (!text.empty() && text.front() == '-') text.remove_prefix(1);
    return isUnsignedAmount(text);
}

bool holdsRecord(const std::vector<std::string>& row) { return engine::isPositiveAmount(amount(lastCell(row))); }

// Pages of the feedback tabs that hold the grids a refusal points at.
constexpr int kPartsPage = 2, kOtherFeesPage = 3, kParametersPage = 4;

// The other fees and the parameters are kept in one text column each; what could not be read
// back as it was typed is refused with its row. A fee name ending in "-" would take the amount's
// sign on reading ("运费-" and 5 are written "运费--5"), and a "|" would shift the parameter pairs.
std::string unreadableListEntry(const WorkOrderGridCells& grids, int& page)
{
    for (std::size_t i = 1; i < grids.otherFees.size(); ++i) {
        const std::vector<std::string>& row = grids.otherFees[i];
        // Assembly leaves rows with a zero amount out of HJFXX by the same test, so their names
        // cannot spoil it; the two tests must stay alike.
        if (engine::isZeroAmount(amount(cellAt(row, 2)))) continue;
        // Blanks go first, as in otherFeeEntry, so that "运费- " is caught as well.
        const std::string name = withoutBlanks(cellAt(row, 1));
        if (!name.empty() && name.back() == '-') {
            page = kOtherFeesPage;
            return "其它费第 " + std::to_string(i) + " 行，费用名称不能以“-”结尾，请修改！";
        }
    }
    for (std::size_t i = 1; i < grids.parameters.size(); ++i) {
        const std::vector<std::string>& row = grids.parameters[i];
        // 0x7C can be the second byte of a GBK character, so a plain byte search could refuse a
        // text that holds no "|".
        if (platform::findGbkChar(cellAt(row, 0), '|') != std::string::npos ||
            platform::findGbkChar(cellAt(row, 1), '|') != std::string::npos) {
            page = kParametersPage;
            return "参数第 " + std::to_string(i) + " 行，参数项目和参数内容不能含有“|”，请修改！";
        }
    }
    return std::string();
}

}  // namespace

std::string otherFeeEntry(const std::string& name, const std::string& amountText, const std::string& settlement)
{
    std::string value = withoutBlanks(amountText);
    // "12.50" stays as typed, while "1e2" is written from its value 100.
    if (!isPlainDecimal(value)) value = plainNumber(amount(value));
    return withoutBlanks(name) + "-" + value + "-" + withoutBlanks(settlement) + " ";
}

WorkOrderRows assembleWorkOrderRows(const WorkOrderGridCells& grids, const std::string& completionDate,
                                    const std::string& oldPartsWarehouseId)
{
    WorkOrderRows out;
    out.refusal = unreadableListEntry(grids, out.refusalPage);
    if (!out.refusal.empty()) return out;
    const RecordRow& header = workOrderHeader;
    // substr on an empty direction gives empty text, so a kind without one counts as not outgoing
    // and its stock is not checked.
    const bool outgoing = workOrderKindRules.getStep1Direction().substr(0, 1) == "o";
    const bool checkStock = outgoing && workOrderKindRules.getForbidNegativeStock() == "1";
    const std::string warehouse = header.get("KFID");
    const std::string kindId = workOrderKind.get("ID");

    // Parts.
    StockDemand demand;
    std::string partsSummary;
    for (std::size_t i = 1; i < grids.parts.size(); ++i) {
        const std::vector<std::string>& row = grids.parts[i];
        const std::string partId = lastCell(row);
        if (!engine::isPositiveAmount(amount(partId))) continue;
        RecordRow line;
        for (long long j = 1; j <= workOrderPartColumns.count(); ++j) {
            const std::string key = workOrderPartColumns.at(j).get("LM");
            const std::string& text = cellAt(row, static_cast<std::size_t>(j));
            line.set(key, text);
            if (key == "SL") {
                std::string failure;
                const RecordRow stock = readPartStock(warehouse, partId, failure);
                if (!failure.empty()) {
                    WorkOrderRows refused;
                    refused.refusal = failure;
                    return refused;
                }
                line.set("CBDJ", stock.view("Price"));
                // demand gets the quantity as typed, before the sign is turned: for an outgoing
                // kind a typed 3 is stored as -3, and with a DJ of 12.5 the line's JE becomes
                // -37.5.
                if (checkStock) demand.add(partId, static_cast<int>(i), stock.view("Qty"), text);
                if (outgoing) line.set("SL", plainNumber(-amount(text)));
            } else if (key == "BH") {
                partsSummary += text;
            } else if (key == "MC") {
                // The part number was appended when the BH column came by, so BH has to stand
                // before MC: "A01" and "滤芯" give "A01:滤芯 ".
                partsSummary += ":" + text + " ";
            }
        }
        if (line.view("JJRK") == "真" && !engine::isPositiveAmount(amount(oldPartsWarehouseId))) {
            out.refusal = "【旧件仓库】还没有选择！";
            out.refusalPage = kPartsPage;
            return out;
        }
        line.set("JE", plainNumber(amount(line.view("SL")) * amount(line.view("DJ"))));
        line.set("PJID", partId);
        line.set("DJID", workOrderId);
        line.set("KID", kindId);
        // These come after the grid's cells, so the part number read into the line's BH gives way
        // to the order's own number; the summary took the part number earlier.
        for (const char* name : {"BH", "YGID", "RQ", "DWID", "ZHID", "KFID", "MDID"}) line.set(name, header.get(name));
        out.lines.add(std::move(line));
    }
    if (checkStock) {
        // Asked only after the loop, when demand has been given every part row; on a shortage the
        // finished lines are dropped.
        out.refusal = demand.shortage(loadedWorkOrderLines, warehouse);
        if (!out.refusal.empty()) {
            out.lines = RecordList();
            return out;
        }
    }

    // Repairers.
    const std::string stamp = formatDate(getCurrentDateTime(), 2);
    const std::string state = header.get("HHZT");
    // The blanks on both sides make the later search match whole IDs: with "3 12 " stored, " 12 "
    // is found but " 2 " is not, so repairer 2 counts as new.
    const std::string oldIds = " " + header.get("WXYID") + " ";
    const bool completed = !platform::isEmptyDate(platform::textToDateTime(completionDate));
    std::string ids, names, commissions, otherCommissions;
    for (std::size_t i = 1; i < grids.repairers.size(); ++i) {
        const std::vector<std::string>& row = grids.repairers[i];
        if (!holdsRecord(row)) continue;
        const std::string& id = lastCell(row);
        RecordRow staff;
        staff.set("YGID", id);
        staff.set("WXYTC", cellAt(row, 2));
        staff.set("WXYQTTC", cellAt(row, 3));
        staff.set("DJID", workOrderId);
        staff.set("RQ", stamp);
        staff.set("S1", state);
        // Amounts within the tolerance of zero pass, and a negative one is refused only once the
        // order has a completion date.
        const bool negative = amount(withoutBlanks(cellAt(row, 2))) < -engine::kTolerance ||
                              amount(withoutBlanks(cellAt(row, 3))) < -engine::kTolerance;
        if (negative && completed) {
            WorkOrderRows refused;
            refused.refusal = "提成金额不能小于零，请修改！";
            return refused;
        }
        out.staff.add(std::move(staff));
        // The four texts grow together, one blank-ended item per repairer, so the same position in
        // each belongs to the same person; an empty commission still adds its blank.
        ids += id + " ";
        names += cellAt(row, 1) + " ";
        commissions += cellAt(row, 2) + " ";
        otherCommissions += cellAt(row, 3) + " ";
        if (state == "在修" && oldIds.find(" " + id + " ") == std::string::npos) out.newRepairerIds += "," + id;
    }

    // Services.
    for (std::size_t i = 1; i < grids.services.size(); ++i) {
        const std::vector<std::string>& row = grids.services[i];
        if (!holdsRecord(row)) continue;
        RecordRow service;
        service.set("FWID", lastCell(row));
        service.set("JSLX", cellAt(row, 3));
        service.set("FWJE", cellAt(row, 4));
        service.set("RQ", stamp);
        service.set("BZ", cellAt(row, 5));
        service.set("DJID", workOrderId);
        out.services.add(std::move(service));
    }

    // Other fees.
    std::string fees;
    double feeTotal = 0;
    for (std::size_t i = 1; i < grids.otherFees.size(); ++i) {
        const std::vector<std::string>& row = grids.otherFees[i];
        const double value = amount(cellAt(row, 2));
        if (engine::isZeroAmount(value)) continue;
        fees += otherFeeEntry(cellAt(row, 1), cellAt(row, 2), cellAt(row, 3));
        feeTotal += value;
    }

    // Appliance parameters, empty rows included.
    std::string parameters;
    for (std::size_t i = 1; i < grids.parameters.size(); ++i) {
        const std::vector<std::string>& row = grids.parameters[i];
        // Each row adds two pieces, so the pairs are found by position: "电压", "220V" and then an
        // empty row give "电压|220V||".
        if (i > 1) parameters += "|";
        parameters += cellAt(row, 0) + "|" + cellAt(row, 1);
    }

    // Only an assembly that passes changes the header, so that a refused save leaves the stored
    // repairer list to tell the next attempt which repairers are new.
    workOrderHeader.set("SYPJ", partsSummary);
    workOrderHeader.set("WXYID", ids);
    workOrderHeader.set("WXYXM", names);
    workOrderHeader.set("WXYTC", commissions);
    workOrderHeader.set("WXYQTTC", otherCommissions);
    workOrderHeader.set("HJFXX", fees);
    workOrderHeader.set("QTF", twoDecimalText(feeTotal));
    workOrderHeader.set("DQCS", parameters);
    return out;
}
