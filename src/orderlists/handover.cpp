#include "orderlists/handover.h"

#include "common/session.h"
#include "data/dbconnection.h"
#include "data/documenttables.h"
#include "data/sqltext.h"
#include "data/writeguard.h"
#include "documents/engineparts.h"
#include "platform/gbktext.h"

#include <algorithm>
#include <cstddef>
#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

namespace handover {

namespace {

constexpr const char* kSalesSearchHint = "请输入:客户姓名，电话，地址，品牌";

bool isAboveZero(const std::string& text) { return std::atof(text.c_str()) > 0.0000001; }

// " and (a like '%t%' or b like '%t%' ...)" over the columns, t quoted once.
std::string anyColumnLike(const std::vector<const char*>& columns, const std::string& text)
{
    const std::string like = likeContaining(text);
    std::string clause;
    for (const char* column : columns) clause += (clause.empty() ? " and (" : " or ") + std::string(column) + " like " + like;
    return clause + ")";
}

ReceiptTabIdler& receiptTabIdler()
{
    static ReceiptTabIdler idler;
    return idler;
}

}  // namespace

std::string dispatchSearchSql(bool redispatch, const std::string& text)
{
    std::string condition = redispatch ? " and PDBMID > '0'" : " and PDBMID <= 0";
    // A typed text looks at every pending order, so the tick box no longer applies.
    if (!platform::trimBlanks(text).empty()) condition = anyColumnLike({"KHXM", "GDDH", "YDDH", "LXDZ", "DQPP"}, text);
    return "select * from wxsj where HHZT ='待修' and KID ='1' and SH <>'3'" + condition;
}

std::vector<std::string> dispatchStatements(const std::vector<std::string>& orderIds, const std::string& storeId,
                                            const std::string& storeName, const std::string& now)
{
    std::vector<std::string> statements;
    for (const std::string& id : orderIds) {
        statements.push_back("update wxsj set PDBMID =" + quoteSql(storeId) + ",PDRQ =" + quoteSql(now) +
                             ",JDYID ='',JDRQ ='0000-00-00' where ID = " + quoteSql(id));
        engine::InsertPairs notice("tctx");
        notice("DJID", id)("RQ", now)("TXSZ", "按小时{1}")("NR", "【派单到】" + storeName)("TXRQ", now)("KID", "派单")("S1", "");
        statements.push_back(notice.statement());
    }
    return statements;
}

std::string dispatchMessage(std::size_t dispatched, const std::string& storeName, const std::string& changed)
{
    if (dispatched == 0) return changed;
    const std::string done = "已派单到门店：" + storeName + "，共 " + std::to_string(dispatched) + " 张工单。";
    return changed.empty() ? done : done + "\r\n\r\n" + changed;
}

GuardedRow listedForStoreDispatch(const RecordRow& listed)
{
    return rowAsListed("wxsj", listed);
}

GuardOutcome dispatchToStore(const std::vector<GuardedRow>& listed, const std::string& storeId, const std::string& storeName,
                             const std::string& now)
{
    return writeGuarded(listed, OnChanged::LeaveOut, [&](const std::vector<RereadRow>& holding, std::vector<std::string>& statements) {
        std::vector<std::string> ids;
        for (const RereadRow& row : holding) ids.push_back(listed[row.index].id);
        statements = dispatchStatements(ids, storeId, storeName, now);
        return std::string();
    });
}

std::string receivableOrdersSql(const std::string& storeId)
{
    if (!isAboveZero(storeId)) return {};
    // The last two terms as the index of the orders waiting for a store names them, so that it serves.
    return "select * from wxsj where PDBMID=" + quoteSql(storeId) + " and PDBMID > 0 and " + isEmptyTextSql("JDYID") + " limit 300";
}

ReceiptOutcome receiveOrders(const std::vector<RecordRow>& listed, const std::string& storeId, const std::string& operatorId,
                             const std::string& now)
{
    ReceiptOutcome outcome;
    if (listed.empty()) return outcome;
    if (!isAboveZero(storeId)) {
        outcome.notWaiting = static_cast<int>(listed.size());
        return outcome;
    }
    const std::string store = quoteSql(storeId);
    const std::string waiting = " and PDBMID=" + store + " and " + isEmptyTextSql("JDYID");
    std::vector<GuardedRow> rows;
    rows.reserve(listed.size());
    for (const RecordRow& row : listed) rows.push_back(rowAsListed("wxsj", row));
    int received = 0;
    const GuardOutcome guarded =
        writeGuarded(rows, OnChanged::LeaveOut, [&](const std::vector<RereadRow>& holding, std::vector<std::string>& batch) {
            for (const RereadRow& row : holding) {
                // As listed, it waits for this store; one listed for another never does.
                const RecordRow& stored = row.stored;
                if (stored.get("PDBMID") != storeId || !platform::trimBlanks(stored.get("JDYID")).empty()) continue;
                const std::string id = quoteSql(rows[row.index].id);
                batch.push_back("update wxsj set MDID=" + store + ",JDYID=" + quoteSql(operatorId) + ",JDRQ=" + quoteSql(now) +
                                " where ID=" + id + waiting);
                batch.push_back("delete from tctx where DJID =" + id + " AND KID ='派单'");
                ++received;
            }
            return std::string();
        });
    outcome.failure = guarded.failure;
    if (!outcome.failure.empty()) return outcome;
    outcome.received = received;
    outcome.notWaiting = static_cast<int>(listed.size()) - received;
    outcome.leftNames = guarded.changedNames;
    return outcome;
}

std::string receiptMessage(const ReceiptOutcome& outcome)
{
    const std::string names = namesOnce(outcome.leftNames);
    const std::string left = std::to_string(outcome.notWaiting) + " 条工单已被其他工作站接收、改派或修改，未做接收" +
                             (names.empty() ? std::string("。") : "：" + names);
    if (outcome.received == 0) return "所选的 " + left;
    if (outcome.notWaiting == 0) return "此单已成功接收！";
    return "此单已成功接收！\r\n\r\n另有 " + left;
}

void setReceiptTabIdler(ReceiptTabIdler idler) { receiptTabIdler() = std::move(idler); }

void markReceiptTabIdleWhenNothingWaits(const std::string& storeId)
{
    // A copy: the main window may go while it marks.
    const ReceiptTabIdler idler = receiptTabIdler();
    if (!idler) return;
    if (isAboveZero(storeId)) {
        const RecordRow row = documentTables.queryRow("select ID from wxsj where PDBMID=" + quoteSql(storeId) +
                                                      " and " + isEmptyTextSql("JDYID") + " limit 1");
        // A failed look leaves the mark: orders may still wait.
        if (!dbConnection.getLastError().empty() || row.getId() > 0) return;
    }
    idler();
}

std::string salesNeedingInstallationSql(const std::string& text)
{
    std::string filter;
    if (!text.empty() && text != kSalesSearchHint)
        filter = anyColumnLike({"wxsj.KHXM", "wxsj.GDDH", "wxsj.YDDH", "wxsj.DQPP", "wxsj.LXDZ"}, text);
    // The lines marked for installing first, their keys from their own index, each line's document by
    // its key (compared as a number: '51' or '51.0' alike); reading every document for its lines read
    // them all.
    // The lines that have an order are one list of the orders' S1, read once: compared per line, every
    // line would read every order again. Compared with the line's ID as a number, S1 matches as '61'
    // or '61.0' alike; a null S1 is left out, as NOT IN over a list holding a null keeps nothing.
    return "SELECT wxmx.id,wxsj.bh,pjsj.mc,pjsj.xh,wxmx.xsl,wxmx.sl,khsj.mc AS khmc,khsj.gddh,khsj.yddh,khsj.lxdz,khsj.ID as khid "
           "FROM (((wxmx JOIN wxsj ON wxsj.ID = wxmx.DJID) JOIN pjsj ON wxmx.pjid =pjsj.id) LEFT JOIN khsj ON wxsj.dwid =khsj.id) "
           "WHERE wxmx.ID IN (SELECT marked.ID FROM wxmx marked WHERE marked.XAZ='真') AND wxmx.id NOT IN (SELECT made.S1 FROM wxsj "
           "made WHERE made.S1 IS NOT NULL) AND wxmx.xaz ='真' and wxsj.shyg<>''" +
           filter + " GROUP BY wxmx.id";
}

std::string salesQuantityText(const std::string& sl, const std::string& xsl)
{
    // Stored as numbers: shown as the shop writes them, 3 rather than 3.0.
    const double chosen = std::atof(sl.c_str()) != 0 ? std::atof(sl.c_str()) : std::atof(xsl.c_str());
    std::string shown = engine::plainNumber(chosen);
    shown.erase(std::remove(shown.begin(), shown.end(), '-'), shown.end());
    return shown;
}

RecordList installationHeaders(const std::vector<InstallationRow>& rows, const std::string& now, const std::string& clock)
{
    RecordList headers;
    for (const InstallationRow& r : rows) {
        RecordRow h;
        const std::pair<const char*, std::string> values[] = {
            {"KID", "1"}, {"BH", "[自动]"}, {"NO", "0"}, {"RQ", now}, {"ZDRQ", clock}, {"ZDYG", currentOperatorName},
            {"YGID", currentOperatorId}, {"MDID", currentStoreId}, {"DWID", r.customerId}, {"KHXM", r.customerName},
            {"GDDH", r.phone}, {"YDDH", r.mobile}, {"LXDZ", r.address}, {"DQPP", r.brand}, {"DQXH", r.model},
            {"GMSD", r.shop}, {"GJRQ", r.purchaseDate}, {"S1", r.salesLineId}, {"DJLX", "安装"}, {"XXLY", "销售安装"},
            {"HHZT", "待修"}, {"BX", "保内"}, {"PGRQ", "0000-00-00 00:00"}, {"WGRQ", "0000-00-00 00:00"}, {"BY1", "F"},
            {"BY2", "F"}, {"ZH", "0"}};
        for (const auto& [column, value] : values) h.set(column, value);
        headers.add(std::move(h));
    }
    return headers;
}

namespace {

// A sales line as the installation search sees it: whether it is marked for installing, whether its
// document is audited, and how many orders were made from it. Read for the lines picked, by their
// IDs: each line seeks its document by the ID its key names, compared as a number ('51' or '51.0').
// The orders made from the line are sought by their S1 as text in its index, under the write lock:
// compared as a number, each line would read every order. S1 is a header's spare column, which the
// opening leaves as another program wrote it: both spellings of the line's ID are sought.
const std::string kSalesLineState =
    "(select wxmx.ID as ID,wxmx.XAZ as XAZ,case when wxsj.SHYG<>'' then '1' else '0' end as AUDITED,"
    "(select count(*) from wxsj made where made.S1 in (wxmx.ID||'',wxmx.ID||'.0')) as ORDERS from wxsj join wxmx on wxsj.ID=wxmx.DJID)";

}  // namespace

InstallationOutcome makeInstallationOrders(const std::vector<InstallationRow>& rows, const std::string& now, const std::string& clock)
{
    // One guarded row per line, however many orders it is split into.
    std::vector<GuardedRow> lines;
    std::vector<std::size_t> lineOf;
    for (const InstallationRow& row : rows) {
        auto at = std::find_if(lines.begin(), lines.end(), [&](const GuardedRow& line) { return line.id == row.salesLineId; });
        if (at == lines.end()) {
            lines.push_back({kSalesLineState, "ID", row.salesLineId, {{"XAZ", "真"}, {"AUDITED", "1"}, {"ORDERS", "0", true}}, row.salesNumber});
            at = lines.end() - 1;
        }
        lineOf.push_back(static_cast<std::size_t>(at - lines.begin()));
    }
    RecordList headers = installationHeaders(rows, now, clock);
    InstallationOutcome outcome;
    int made = 0;
    outcome.guard = writeGuarded(lines, OnChanged::LeaveOut, [&](const std::vector<RereadRow>& holding, std::vector<std::string>& statements) {
        for (std::size_t i = 0; i < rows.size(); ++i) {
            const bool waits = std::any_of(holding.begin(), holding.end(), [&](const RereadRow& line) { return line.index == lineOf[i]; });
            if (!waits) continue;
            RecordRow header = headers.at(static_cast<long long>(i) + 1);
            std::string refusal = engine::addNewHeader(header, statements);
            if (!refusal.empty()) return refusal;
            ++made;
        }
        return std::string();
    });
    if (outcome.guard.written) outcome.made = made;
    return outcome;
}

}  // namespace handover
