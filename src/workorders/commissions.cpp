/*
 * Works out each repairer's commission on a work order from the formula of his commission scheme.
 * applyAutoCommission reads the schemes of the repairers in the grid and evaluates one formula per
 * scheme row. evaluateCommissionFormula replaces the formula's <...> tokens step by step with 1 or
 * with amounts from the panels, the grids and the database, sets the tokens left over to 0 and
 * computes the expression. Its result is an amount, an "error:" text, or an empty text after a
 * failed read, and the caller must tell these apart.
 */
#include "workorders/commissions.h"

#include "common/dates.h"
#include "common/dialogs/balloon.h"
#include "common/fieldpanel/fieldpanel.h"
#include "common/money.h"
#include "common/text.h"
#include "data/dbconnection.h"
#include "data/documenttables.h"
#include "data/sqltext.h"
#include "data/tablepatterns.h"
#include "data/windowdata.h"
#include "documents/documentgrid.h"
#include "documents/engineparts.h"
#include "platform/dialogs.h"
#include "platform/forms/egrid.h"
#include "platform/forms/html.h"
#include "platform/forms/inputs.h"
#include "workorders/workorderfees.h"
#include "data/tolerance.h"

#include <cmath>

namespace {

bool contains(std::string_view text, std::string_view part) { return text.find(part) != std::string_view::npos; }

// A failed read has been shown by the query layer; it is shown once more, as the window always did.
bool readFailed()
{
    const std::string error = dbConnection.getLastError();
    if (error.empty()) return false;
    showMessageBox(error, 0);
    return true;
}

// Each field of the panel with one of the keys turns the token of its shown text into 1.
std::string markPanelTexts(std::string formula, const FieldPanel& panel, std::initializer_list<std::string_view> keys)
{
    // This makes a token a switch: when a field shows A, <A> becomes 1, and 100*<A> counts as 100.
    // A token for a value not shown stays and is set to 0 at the end.
    for (int i = 1; i <= panel.getFieldCount(); ++i) {
        const std::string key = panel.getFieldKey(i);
        for (std::string_view k : keys)
            if (key == k) formula = replaceToken(formula, panel.getFieldText(i), "1");
    }
    return formula;
}

std::string replaceCharges(std::string formula, const WorkOrderFigureView& view)
{
    // The charges are taken from one panel only. The feedback panel's texts are read as numbers
    // and written out plainly, while the finance panel's go into the formula as shown.
    const bool inFeedback = view.chargesInFeedbackPanel == 1;
    const FieldPanel& panel = inFeedback ? view.feedback : view.finance;
    for (int i = 1; i <= panel.getFieldCount(); ++i) {
        const std::string key = panel.getFieldKey(i);
        const char* token = key == "HJJE" ? "收费金额" : key == "JCF" ? "检查费" : key == "CLF" ? "材料费" : nullptr;
        if (!token) continue;
        const std::string text = panel.getFieldText(i);
        formula = replaceToken(formula, token, inFeedback ? engine::plainNumber(readNumber(text)) : text);
    }
    return formula;
}

// Profit of the part lines over their cost in the order's warehouse; lines at a loss count 0.
bool partsProfit(const WorkOrderFigureView& view, const forms::EGrid& parts, double& profit)
{
    const int quantityCol = documentGridColumn(view.partColumns, "SL");
    const int amountCol = documentGridColumn(view.partColumns, "JE");
    // The warehouse's ID is the data of the selected entry, not its text.
    const std::string warehouse = std::to_string(view.warehouses.itemData(view.warehouses.currentIndex()));
    // The last column of the grid holds the part's ID; a row without one is no part line and is
    // skipped.
    const int id = parts.colCount() - 1;
    profit = 0;
    for (int r = 1; r < parts.rowCount(); ++r) {
        const std::string partId = parts.cellText(r, id);
        if (partId.empty()) continue;
        const RecordRow stock = documentTables.queryRow("select * from pjkc where PJID = " + quoteSql(partId) +
                                                        " and KFID = " + quoteSql(warehouse));
        if (readFailed()) return false;
        const double cost = readNumber(stock.view("Price"));
        // An amount of 120 for 3 pieces at a cost of 30 gives 120 - 90 = 30. An amount of 80 gives
        // -10 and adds nothing, so it does not lessen the profit of other lines.
        const double line = readNumber(parts.cellText(r, amountCol)) - cost * readNumber(parts.cellText(r, quantityCol));
        if (line > kTolerance) profit += line;
    }
    return true;
}

// The order total (HJJE) of the repairer's orders completed in the month of the program's clock,
// once for each time the order lists him.
bool monthOrderTotal(std::string_view repairerId, double& total)
{
    const platform::DateTimeParts now = platform::splitDateTime(lastCurrentTime);
    const std::string month = std::to_string(now.year) + "-" + twoDigits(now.month) + "-";
    // WGRQ carries the time of day: the end bound takes the whole last day, so that orders
    // completed on the 31st count too.
    const RecordList rows = documentTables.queryList("select HJJE,WXYID from wxsj where WGRQ>=" +
                                                     quoteSql(month + "01") + " and WGRQ<=" +
                                                     quoteSql(month + "31 23:59"));
    if (readFailed()) return false;
    total = 0;
    for (const RecordRow& row : rows) {
        const double amount = readNumber(row.view("HJJE"));
        std::string_view ids = row.view("WXYID");
        // WXYID lists IDs parted by blanks. For "7 12 7 " and repairer 7 the amount is added
        // twice, and the blank at the end leaves an empty rest, which ends the loop. Whole IDs are
        // compared, so 1 does not match 12.
        while (!ids.empty()) {
            const std::size_t blank = ids.find(' ');
            if (ids.substr(0, blank) == repairerId) total += amount;
            if (blank == std::string_view::npos) break;
            ids.remove_prefix(blank + 1);
        }
    }
    return true;
}

}  // namespace

std::string evaluateCommissionFormula(const WorkOrderFigureView& view, std::string f, const forms::EGrid& parts,
                                      std::string_view repairerId)
{
    // A formula that names no repairer category is refused before any token is replaced, so the
    // message shows it as it was written.
    if (!contains(f, kRepairerToken)) return "error:还没有选择[人员类别]：" + f;

    f = markPanelTexts(f, view.header, {"BX", "XXLY", "DJLX", "DQPP", "DQLB"});
    f = markPanelTexts(f, view.feedback, {"ZDY1", "ZDY2"});
    // The count leaves out the heading: with 3 repairer rows <协作人员:3> becomes 1, and tokens for
    // other counts fall to 0 in the sweep.
    f = replaceToken(f, "协作人员:" + std::to_string(view.repairers.rowCount() - 1), "1");
    f = replaceToken(f, "人员类别:维修员", "1");
    f = replaceCharges(f, view);

    // The database is asked only when the formula uses the token. A failed read gives an empty
    // text without "error" in it, so the caller shows no balloon for it.
    if (contains(f, "<利润")) {
        double profit = 0;
        if (!partsProfit(view, parts, profit)) return std::string();
        f = replaceToken(f, "利润", engine::plainNumber(profit));
    }

    if (contains(f, "<服务费用") || contains(f, "<服务提成")) {
        std::string condition;
        double fees = 0;
        const int id = view.services.colCount() - 1;
        for (int r = 1; r < view.services.rowCount(); ++r) {
            const std::string serviceId = view.services.cellText(r, id);
            if (serviceId.empty()) continue;
            // The first service opens the where clause and each further one is joined by "or",
            // giving one query for all of them.
            condition += (condition.empty() ? " where fwxm.ID =" : " or fwxm.ID =") + quoteSql(serviceId);
            fees += readNumber(view.services.cellText(r, 4));
        }
        // Without any service row there is nothing to query; the token stays and becomes 0 in the
        // sweep.
        if (!condition.empty() && contains(f, "<服务提成")) {
            const RecordList items = documentTables.queryList("select * from  fwxm " + condition);
            if (readFailed()) return std::string();
            double commission = 0;
            for (const RecordRow& item : items) commission += readNumber(item.view("FWTC"));
            f = replaceToken(f, "服务提成", twoDecimalText(commission));
        }
        if (contains(f, "<服务费用")) f = replaceToken(f, "服务费用", twoDecimalText(fees));
    }

    if (contains(f, "<维修定额")) {
        double total = 0;
        if (!monthOrderTotal(repairerId, total)) return std::string();
        // The token carries its own threshold. For <维修定额*5000> inner is the text between the
        // brackets and amount is cut down to 5000. A month total of 6000 turns the token into 1; a
        // total of exactly 5000 leaves it for the sweep, which makes it 0.
        const std::size_t open = f.find("<维修定额");
        const std::size_t close = f.find('>', open);
        if (close != std::string::npos) {
            const std::string inner = f.substr(open + 1, close - open - 1);
            std::string amount = inner;
            for (std::size_t at; (at = amount.find("维修定额*")) != std::string::npos;)
                amount.erase(at, std::string_view("维修定额*").size());
            const double quota = readNumber(amount);
            if (total - quota > kTolerance) f = replaceToken(f, inner, "1");
        }
    }

    // Replaced by 1, the token leaves the other factor as it stands: <直提金额>*50 gives 50.
    if (contains(f, "<直提金额")) f = replaceToken(f, "直提金额", "1");

    // This has to come after every other replacement, since it would set tokens still waiting for
    // their value to 0.
    f = sweepUnknownTokens(f, "0");
    const std::string value = evalExpression(f);
    const double number = readNumber(value);
    // A result within the tolerance of 0 counts as an error, and the text then shows the formula
    // with its values filled in. Negative results pass.
    if (std::fabs(number) > kTolerance) return twoDecimalText(number);
    return "error:" + f;
}

void applyAutoCommission(const WorkOrderFigureView& view)
{
    if (!view.autoCommission.checked()) return;
    forms::EGrid& grid = view.repairers;
    const int id = grid.colCount() - 1;
    // Each repairer adds " or ygsj.ID =..."; normalizeWhere makes a proper where clause of the
    // text, leading "or" included.
    std::string condition;
    for (int r = 1; r < grid.rowCount(); ++r)
        if (!grid.cellText(r, id).empty()) condition += " or ygsj.ID =" + quoteSql(grid.cellText(r, id));
    if (condition.empty()) return;

    // The join gives no row for a repairer without a scheme, so his commission cell keeps what it
    // holds.
    const RecordList schemes = documentTables.queryList(
        " select GSMX,ygsj.ID from ygsj join tcgs on tcgs.id=ygsj.TCID " + normalizeWhere(condition));
    if (!dbConnection.getLastError().empty()) return;
    for (const RecordRow& scheme : schemes) {
        const std::string employee = scheme.get("ID");
        std::string result = evaluateCommissionFormula(view, scheme.get("GSMX"), view.parts, employee);
        // One result serves all grid rows of the same repairer. After an error it is "0" from the
        // first matching row on, so the balloon appears once and the other rows get the 0
        // silently.
        for (int r = 1; r < grid.rowCount(); ++r) {
            if (grid.cellText(r, id) != employee) continue;
            if (contains(result, "error")) {
                // The formula's own "<" and ">" must show, not be read as tags.
                showBalloonTip(view.autoCommission, view.balloon, escapeHtmlText(result));
                result = "0";
            }
            grid.setCellText(r, 2, result);
        }
    }
}
