/*
 * Builds the statements that search, dispatch, delete and audit wxsj orders in batches, and runs
 * the three writing jobs against the orders as the operator saw them listed. Dispatch and audit
 * pass the listed rows to writeGuarded, whose callback receives the orders still holding and fills
 * in the statements; deletion handles one order per call through writeShown. Inside those
 * callbacks an empty text means success and any other text is the failure reported. Audit data
 * travels as a JSON key text that is parsed back, checked, and checked again on the stored values
 * before statements are built. Nothing is kept here between calls.
 */
#include "orderlists/batchwork.h"

#include "common/dates.h"
#include "common/oplog.h"
#include "data/record.h"
#include "data/sqltext.h"
#include "data/writeguard.h"
#include "documents/documentengine.h"
#include "documents/engineparts.h"
#include "platform/datetime.h"
#include "platform/json/jsonobject.h"


namespace batchwork {

namespace {

// The text is expected to open with its own space and counter word, so position 3 gives "第 3 条
// ...".
std::string failedCheck(int position, const char* text) { return "第 " + std::to_string(position) + text; }

// The chosen value of a combo box as text; -1 stays -1 when nothing is chosen.
std::string chosenText(int value) { return std::to_string(value); }

}  // namespace

// The fixed KID condition comes first, so each later piece can begin with " and" whichever filters
// are in use.
std::string orderSearchSql(const OrderFilters& f)
{
    // Only index 0 or 1 searches the chosen state text; any other index, -1 included, searches
    // both open states at once.
    const std::string state = (f.stateIndex == 0 || f.stateIndex == 1) ? " and HHZT = " + quoteSql(f.stateText)
                                                                        : std::string(" and (HHZT = '待修' or HHZT = '在修')");
    return "select * from wxsj where KID = '1'" + andContaining("DQPP", f.brand) + andContaining("WXYXM", f.repairer) +
           andContaining("BX", f.warranty) + andContaining("DQLB", f.category) + andContaining("XXLY", f.source) +
           andContaining("DJLX", f.orderType) + andContaining("FWLX", f.serviceType) + state;
}

// Gives three statements per order, in an order that matters: the old wxyg rows go, the order is
// updated, one new wxyg row is added. Two orders make six statements, and an empty list makes
// none.
std::vector<std::string> dispatchStatements(const std::vector<std::string>& orderIds, const Dispatch& d)
{
    // The staff row's date is the typed time's date with the present hours and minutes.
    const std::string staffDate = formatDate(platform::textToDateTime(d.time), 2);
    std::vector<std::string> statements;
    for (const std::string& id : orderIds) {
        // Clearing the order's earlier rows first means that dispatching it again replaces the
        // repairer instead of adding a second row.
        statements.push_back("DELETE  FROM wxyg where DJID=" + quoteSql(id));
        statements.push_back("update wxsj set HHZT='在修',PGRQ=" + quoteSql(d.time) + ",WXYXM=" + quoteSql(d.repairerName) +
                             ",WXYID=" + quoteSql(d.repairerId) + " where ID =" + quoteSql(id));
        engine::InsertPairs row("wxyg");
        row("YGID", d.repairerId)("DJID", id)("WXYTC", "")("WXYQTTC", "")("RQ", staffDate);
        statements.push_back(row.statement());
    }
    return statements;
}

GuardedRow listedForDispatch(const RecordRow& listed) { return rowAsListed("wxsj", listed); }

GuardOutcome dispatchOrders(const std::vector<GuardedRow>& listed, const Dispatch& dispatch)
{
    return writeGuarded(listed, OnChanged::LeaveOut, [&](const std::vector<RereadRow>& holding, std::vector<std::string>& statements) {
        std::vector<std::string> ids;
        // The index points into the listed rows, not into holding. The two differ as soon as one
        // order is left out: if the first of three changed, holding[0] has index 1.
        for (const RereadRow& row : holding) ids.push_back(listed[row.index].id);
        statements = dispatchStatements(ids, dispatch);
        return std::string();
    });
}

// The deleted count is told when something was deleted or when there is nothing else to tell. With
// 0 deleted and 2 skipped only the skipped line appears; with 0, 0 and no refusals the text is
// "已删除 0 张工单。".
std::string deleteOutcomeMessage(int deleted, int skipped, const std::vector<std::string>& refused, const std::vector<bool>& refusedGone)
{
    std::string told = deleted > 0 || (skipped == 0 && refused.empty()) ? "已删除 " + std::to_string(deleted) + " 张工单。" : std::string();
    if (skipped > 0) told += (told.empty() ? "" : "\r\n") + std::string("另有 ") + std::to_string(skipped) + " 张有配件信息或已审核，未删除。";
    if (!refused.empty()) told += (told.empty() ? "" : "\r\n") + leftOutText(refused, " 张", "删除", refusedGone);
    return told;
}

// The callback returns an empty text both when it deletes and when it finds the order may not be
// deleted, so the deleted flag alone separates Deleted from Skipped. A failure text gives Refused
// or Failed, depending on what writeShown left in fate.
DeleteOutcome deleteOpenOrder(const RecordRow& listed, std::string& failure, Refusal* refusal)
{
    bool deleted = false;
    const std::string orderId = listed.get("ID");
    const std::string id = quoteSql(orderId);
    ListedRow row = ListedRow::asListed("wxsj", listed, {"BH", "KID", "ZDYG", "ZDRQ"}, listed.get("BH"));
    RowWrite fate = RowWrite::Written;
    failure = writeShown(&row, nullptr, [&]() -> std::string {
        std::string readFailure;
        // One row is enough to block the deletion, hence the limit. A wxmx row counts when either
        // GDID or DJID names the order.
        RecordList blockers = engine::readRows("select ID from wxmx where GDID=" + id + " or DJID=" + id +
                                                   " union all select ID from wxfwxm where DJID=" + id + " limit 1",
                                               readFailure);
        if (!readFailure.empty()) return readFailure;
        if (blockers.count() > 0) return {};
        RecordList open = engine::readRows("select BH from wxsj where ID=" + id + " and " + isEmptyTextSql("SHYG") + " and KID = '1'", readFailure);
        if (!readFailure.empty()) return readFailure;
        if (open.count() == 0) return {};
        // The number is read before the batch runs because the log entry needs it after the row is
        // gone.
        const std::string number = open.at(1).get("BH");
        std::vector<std::string> batch;
        for (const char* table : {"wxyg", "wxfwxm", "tctx", "cg_sfkmx", "cg_djfygl"})
            batch.push_back("delete from " + std::string(table) + " where DJID =" + id);
        // The delete repeats the conditions of the read above, so an order row that no longer
        // meets them is not removed by this statement.
        batch.push_back("delete from wxsj where ID=" + id + " and " + isEmptyTextSql("SHYG") + " and KID = '1'");
        std::string result = engine::runBatch(batch);
        if (!result.empty()) return result;
        // Set only after the batch has succeeded, so a failed batch cannot be reported as a
        // deletion.
        deleted = true;
        // A log row that cannot be written does not undo the deletion.
        writeOperationLog("批量删除单据：单号{" + number + "}", orderId);
        return {};
    }, {}, &fate, refusal);
    if (!failure.empty()) return fate == RowWrite::Refused ? DeleteOutcome::Refused : DeleteOutcome::Failed;
    return deleted ? DeleteOutcome::Deleted : DeleteOutcome::Skipped;
}

// Writes the key that parseAuditKey reads back. The column names must stay the same in both, and
// every value is stored as text.
std::string auditKeyText(const RecordRow& order)
{
    JsonObject key;
    for (const char* column : {"ID", "DWID", "JSDWID", "YGID", "ZHID", "KFID", "HHZT", "SH"}) key.setText(column, order.get(column));
    return key.toText();
}

bool parseAuditKey(const std::string& text, AuditKey& key)
{
    JsonObject json;
    // Both tests come before the assignment, so the caller's key is unchanged when false is
    // returned.
    if (!json.parseStrict(text) || json.getType("") != 4) return false;
    // The values are assigned by position, so their order must follow the field order of AuditKey.
    key = {json.getText("ID"),   json.getText("DWID"), json.getText("JSDWID"), json.getText("YGID"),
           json.getText("ZHID"), json.getText("KFID"), json.getText("HHZT"),   json.getText("SH")};
    return true;
}

// Checks the rows in turn and also writes the account and maker to be used into their keys. It
// stops at the first failing row, by which time earlier rows may already be altered, so callers
// must not use the rows after a failure.
std::string checkAuditRows(std::vector<AuditRow>& rows, const AuditChoices& c)
{
    using engine::amount;
    using engine::isPositiveAmount;
    using engine::isZeroAmount;
    for (AuditRow& row : rows) {
        AuditKey& key = row.key;
        if (isZeroAmount(amount(key.id))) return failedCheck(row.position, " 条 获取信息ID错误！");
        if (!isZeroAmount(amount(row.userTotal)) && !isPositiveAmount(amount(key.partner)))
            return failedCheck(row.position, " 条 有客户结算金额 ，但客户结算信息不存在！");
        // A tick that replaces the order's own account needs an account to replace it with.
        const bool takeAccount = c.replaceAll || !isPositiveAmount(amount(key.account));
        // With account 5 on the order and 7 chosen, the order keeps 5 unless replaceAll is set. If
        // replaceAll is set and nothing is chosen, the row fails even though it has an account.
        if (takeAccount && c.account <= 0) return failedCheck(row.position, " 条 没有结算的 [帐户] 信息！");
        if (takeAccount) key.account = chosenText(c.account);
        // An order with nothing to settle with a maker needs none and is given none.
        const bool makerSettles = !isZeroAmount(amount(row.unitTotal)) || !isZeroAmount(amount(row.unitSettled));
        // When both maker amounts are zero the key's unit stays as it was, even under replaceAll.
        const bool takeUnit = makerSettles && (c.replaceAll || !isPositiveAmount(amount(key.unit)));
        if (takeUnit && c.manufacturer <= 0) return failedCheck(row.position, " 条 没有结算的 [厂家] 信息！");
        if (takeUnit) key.unit = chosenText(c.manufacturer);
        if (isPositiveAmount(amount(row.unitSettled) - amount(row.unitTotal)))
            return failedCheck(row.position, " 条 厂家结算费用中 [结算金额] 不能大于 [合计金额]！");
        // A total of 100 accepts 90 settled plus 10 discount, since the difference is zero; a
        // discount of 11 leaves 1 over and fails.
        if (isPositiveAmount(amount(row.userSettled) + amount(row.discount) - amount(row.userTotal)))
            return failedCheck(row.position, " 条 用户结算费用中 [结算金额+优惠金额] 不能大于 [合计金额]！");
    }
    return {};
}

namespace {

// The order as the batch audit listed it: what its audit relies on, which is all it is built from.
GuardedRow listedForAudit(const AuditRow& row)
{
    // The discount is not among the relied values: it comes from the list and has no stored column
    // compared here.
    const AuditKey& k = row.key;
    GuardedRow guarded{"wxsj",
            "ID",
            k.id,
            {{"CJHJ", row.unitTotal, true},
             {"BCJS", row.unitSettled, true},
             {"YHHJ", row.userTotal, true},
             {"YHJS", row.userSettled, true},
             {"DWID", k.partner},
             {"JSDWID", k.unit},
             {"YGID", k.staff},
             {"ZHID", k.account},
             {"KFID", k.warehouse},
             {"HHZT", k.state},
             {"SH", k.audit},
             {"SHYG", ""}},
            row.number,
            false};
    // And the order as the window read it: a change elsewhere to any of it is no order the operator ticked.
    for (ReliedValue& value : rowAsListed("wxsj", row.listed).relied) guarded.relied.push_back(std::move(value));
    return guarded;
}

// The row as stored now, with the listed row's position, number and discount.
AuditRow storedAuditRow(const RecordRow& stored, const AuditRow& listed)
{
    // Amounts and key come from the stored row, so the second check and the statements work on
    // present values.
    AuditRow row;
    row.position = listed.position;
    row.number = listed.number;
    row.key = {stored.get("ID"),   stored.get("DWID"), stored.get("JSDWID"), stored.get("YGID"),
               stored.get("ZHID"), stored.get("KFID"), stored.get("HHZT"),   stored.get("SH")};
    row.unitTotal = stored.get("CJHJ");
    row.unitSettled = stored.get("BCJS");
    row.userTotal = stored.get("YHHJ");
    row.userSettled = stored.get("YHJS");
    row.discount = listed.discount;
    return row;
}

}  // namespace

AuditOutcome auditOrders(std::vector<AuditRow> rows, const AuditChoices& c)
{
    AuditOutcome outcome;
    // The checks as the operator saw the rows: a failing one stops the run before the lock is taken.
    std::vector<AuditRow> shown = rows;
    // The check runs on a copy because it overwrites accounts and makers. Were rows itself
    // altered, listedForAudit would rely on the replacements and unchanged orders would look
    // changed.
    outcome.failure = checkAuditRows(shown, c);
    if (!outcome.failure.empty()) return outcome;
    std::vector<GuardedRow> listed;
    listed.reserve(rows.size());
    // Built in the same order as rows, so the indexes that writeGuarded hands back fit both lists.
    for (const AuditRow& row : rows) listed.push_back(listedForAudit(row));
    // Without a next state the clause is empty and the update leaves HHZT alone.
    const std::string stateClause = c.nextState.empty() ? std::string() : " , HHZT =" + quoteSql(c.nextState);
    std::vector<int> audited;
    const GuardOutcome guarded =
        writeGuarded(listed, OnChanged::LeaveOut, [&](const std::vector<RereadRow>& holding, std::vector<std::string>& batch) {
            std::vector<AuditRow> current;
            current.reserve(holding.size());
            for (const RereadRow& stored : holding) current.push_back(storedAuditRow(stored.stored, rows[stored.index]));
            // This second pass also puts the chosen account and maker into current, which the
            // statements below take them from.
            std::string failure = checkAuditRows(current, c);
            if (!failure.empty()) return failure;
            batch.reserve(current.size() * 8);
            for (std::size_t i = 0; i < current.size(); ++i) {
                const AuditRow& row = current[i];
                const AuditKey& k = row.key;
                // One refused order ends the whole run with its list position in front of the
                // reason; the remaining orders are not tried.
                std::string refusal = documentEngine.auditStatements(holding[i].stored, {}, "1", k.partner, k.staff, k.account,
                                                                     k.warehouse, row.userTotal, row.userSettled, row.discount,
                                                                     *c.rules, k.unit, row.unitSettled, row.unitTotal, batch);
                if (!refusal.empty()) return "第 " + std::to_string(row.position) + " 条 " + refusal;
                // Stores the account and maker that checkAuditRows settled on, which may differ
                // from those the order had.
                batch.push_back("update wxsj set JSDWID = " + quoteSql(k.unit) + ",ZHID = " + quoteSql(k.account) + stateClause +
                                " where ID = " + quoteSql(k.id));
                audited.push_back(row.position);
            }
            return std::string();
        });
    outcome.failure = guarded.failure;
    if (!outcome.failure.empty()) return outcome;
    // Positions are gathered while statements are being built, so they count as audited only once
    // the write is confirmed.
    if (guarded.written) outcome.audited = std::move(audited);
    // Turns indexes into list positions: with rows at positions 2, 5 and 9, a changed index of 1
    // reports 5.
    for (std::size_t i : guarded.changed) outcome.leftOut.push_back(rows[i].position);
    if (!guarded.changed.empty())
        outcome.leftOutMessage = "已审核 " + std::to_string(outcome.audited.size()) + " 张单据。\r\n" +
                                 leftOutText(guarded.changedNames, " 张", "审核", guarded.changedGone);
    return outcome;
}

}  // namespace batchwork
