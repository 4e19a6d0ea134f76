// Audit posting, its cancellation, and the deletion of a document.
#include "documents/documentengine.h"

#include "common/dates.h"
#include "common/money.h"
#include "common/oplog.h"
#include "data/dbconnection.h"
#include "data/documenttables.h"
#include "data/generictables.h"
#include "data/mastertables.h"
#include "data/sqlbuilder.h"
#include "data/sqltext.h"
#include "data/tablepatterns.h"
#include "data/writeguard.h"
#include "documents/engineparts.h"
#include "platform/datetime.h"
#include "platform/dialogs.h"
#include "platform/messageanswers.h"
#include "platform/gbktext.h"

#include <cmath>
#include <optional>

using namespace engine;

namespace {

// showMessageBox's answer 是 to a Yes/No question (type 4, here with the question icon 32).
constexpr int kYesNoQuestion = 36;

// A settling receipt or payment of another kind that names the document, as the refusal of
// cancellation and deletion names it; "" when there is none, or the failure of the read.
std::string settlingDocumentRefusal(const std::string& documentId, std::string_view kindId)
{
    std::string failure;
    RecordList settling = readRows(" SELECT sfkmx.ID,BH,SFKDID,sfkmx.KID FROM wxsj JOIN sfkmx ON wxsj.id=sfkmx.djid  where SFKDID =" +
                                       quoteSql(documentId) + " and sfkmx.KID <>" + quoteSql(kindId),
                                   failure);
    if (!failure.empty()) return failure;
    if (settling.count() > 0) return "此记录已被【" + settling.at(1).get("BH") + "】跟进结算操作，不能删除或反审核！";
    return {};
}

// The number of the manufacturer settlement that settled the document; failure on a failed read.
std::string settlementNumber(std::string_view settlementId, std::string& failure)
{
    RecordRow settlement = documentTables.queryRow("select * from wxsj where ID =" + quoteSql(settlementId));
    failure = genericTables.getLastError();
    return settlement.get("BH");
}

// A document whose marked lines have shipped: its goods left with the shipment and the inventory
// account moved with them, and the shipping desk has no way back to 等待发货. Cancelling its audit
// would let the next save give the goods back while the desk still calls them shipped, so it is
// refused, naming the shipment; a return document takes goods back. "" when nothing has shipped,
// or the failure of the read.
std::string shippedRefusal(const RecordRow& header)
{
    const std::string state = header.get("HFJG");
    if (state != "2" && state != "3") return {};
    std::string failure;
    const RecordList marked = readRows("select ID from wxmx where DJID =" + quoteSql(std::to_string(header.getId())) +
                                           " and XHY = '真' limit 1",
                                       failure);
    if (!failure.empty() || marked.count() == 0) return failure;
    const std::string waybill = header.get("FJPH");
    return std::string(state == "3" ? "此单已签收" : "此单已发货") + (waybill.empty() ? "" : "（运单号【" + waybill + "】）") +
           "，不能删除或反审核！";
}

// The refusals of an audit cancellation, in their order; "" when it may go on. header receives
// the stored document.
std::string unauditRefusal(std::string_view documentId, RecordRow& header)
{
    std::string failure;
    header = readDocument(documentId, failure);
    if (!failure.empty()) return failure;
    if (header.getId() <= 0) return "获取主单数据失败！";
    if (header.get("SH") != "3") return "未审核单据，不需反审核！";
    if (!header.get("JSBH").empty()) {
        std::string number = settlementNumber(header.view("JSBH"), failure);
        if (!failure.empty()) return failure;
        return "此单是由厂家结算单审核，不能直接反审核此单，需反审核厂家结算单(" + number + ")！";
    }
    const std::string id = std::to_string(header.getId());
    std::string refusal = settlingDocumentRefusal(id, header.view("KID"));
    if (!refusal.empty()) return refusal;
    refusal = shippedRefusal(header);
    if (!refusal.empty()) return refusal;
    if (isAboveZero(header.view("JSID"))) {
        RecordRow payroll = documentTables.findPayrollLine(" where DJID =" + quoteSql(header.view("JSID")));
        failure = genericTables.getLastError();
        if (!failure.empty()) return failure;
        if (payroll.get("JSLX") == "SHRQ")
            return "此单员工工资已结算过，需要先删除 单号【" + payroll.get("YF") + "】的工资单才能取消审核！";
    }
    return {};
}

// Whether the stored lines of the document moved stock, into moved, and the business nature they
// were posted under: under a kind that tracks stock, and always for the old-parts receipt, whose
// lines the order's save posts without one. "" or the failure of a read: guessed from a read that
// failed, the stock would stay where the lines put it while the lines go.
std::string readStockPosting(const RecordRow& header, bool& moved, std::string& nature)
{
    moved = false;
    nature.clear();
    std::string kindId = header.get("KID");
    if (kindId == "37") {
        moved = true;
        return {};
    }
    QuietReads reads;
    RecordRow kind = masterTables.getDocumentKind(kindId);
    std::string code = kind.get("KMC");
    if (!code.empty()) {
        DocumentKindRules rules;
        loadLayoutSetting(code, rules, true);
        moved = ruleIsSet(rules.getTracksStockQuantity());
        nature = rules.getStep1Nature();
    }
    return reads.failure();
}

// The state an order takes back when its audit is cancelled, "" to leave its state alone: only an
// order that reads the audit's state changes, to the state of its latest date that sets one (on
// one day the later step: sent, completed, dispatched), or 待修 when none does.
std::string stateBeforeAudit(const RecordRow& header, std::string& failure)
{
    QuietReads reads;
    auto stateOf = [&](const char* caption) {
        return masterTables.findOrderStatus(" where ZHSJ=" + quoteSql(caption)).get("MC");
    };
    const std::string audited = stateOf("审核日期");
    failure = reads.failure();
    if (!failure.empty() || audited.empty() || header.view("HHZT") != audited) return {};
    const std::pair<const char*, const char*> dated[] = {{"FJRQ", "发件日期"}, {"WGRQ", "完工日期"}, {"PGRQ", "派工日期"}};
    std::string state = "待修";
    double latest = 0;
    for (const auto& [key, caption] : dated) {
        const platform::DateTime day = platform::textToDateTime(header.view(key));
        if (platform::isEmptyDate(day) || platform::dateTimeToSerial(day) <= latest) continue;
        const std::string dateState = stateOf(caption);
        if (dateState.empty()) continue;
        latest = platform::dateTimeToSerial(day);
        state = dateState;
    }
    failure = reads.failure();
    return state;
}

}  // namespace

std::string DocumentEngine::adjustCustomerBalance(std::string_view partnerId, double change)
{
    if (!isAboveZero(partnerId)) return {};
    // A change that is zero in cents would have no sign and no valid statement: it adds nothing.
    // The sum is kept in cents, so that floating residue never leaves a balance just off zero.
    std::string text = isZeroMoney(change) ? std::string("+0") : moneyNumber(change);
    if (change > 0 && !isZeroMoney(change)) text = "+" + text;
    return "update khsj set YE= round(ifnull(YE,0)" + text + ",2) where ID =" + quoteSql(partnerId);
}

std::string DocumentEngine::auditDocument(const RecordList& lines, std::string_view documentId, std::string_view /*auditTime*/,
                                          std::string_view kindId, std::string_view partnerId, std::string_view staffId,
                                          std::string_view accountId, std::string_view warehouseId, std::string_view payable,
                                          std::string_view settledNow, std::string_view discount, const DocumentKindRules& rules,
                                          std::string_view unitId, std::string_view unitSettledNow, std::string_view unitTotal,
                                          std::vector<std::string>* statements, std::string_view newState)
{
    std::optional<WriteTransaction> transaction;
    if (!statements) {
        transaction.emplace();
        if (!transaction->error().empty()) return transaction->error();
    }
    RecordRow header;
    std::string failure = readDocumentToAudit(documentId, header);
    if (!failure.empty()) return failure;
    std::vector<std::string> batch;
    // A read that failed leaves the batch short: nothing of it runs.
    failure = auditStatements(header, lines, kindId, partnerId, staffId, accountId, warehouseId, payable, settledNow, discount, rules,
                              unitId, unitSettledNow, unitTotal, batch, newState);
    if (!failure.empty()) return failure;
    if (statements) {
        *statements = std::move(batch);
        return {};
    }
    failure = runBatch(batch);
    return failure.empty() ? transaction->commit() : failure;
}

std::string DocumentEngine::auditStatements(const RecordRow& stored, const RecordList& /*lines*/, std::string_view kindId,
                                             std::string_view partnerId, std::string_view staffId, std::string_view accountId,
                                             std::string_view warehouseId, std::string_view payable, std::string_view settledNow,
                                             std::string_view discount, const DocumentKindRules& rules, std::string_view unitId,
                                             std::string_view unitSettledNow, std::string_view unitTotal,
                                             std::vector<std::string>& batch, std::string_view newState)
{
    std::string refusal = auditRefusal(stored);
    if (refusal.empty()) refusal = postedAccountRefusal(accountId);
    if (!refusal.empty()) return refusal;
    const std::string idText = std::to_string(stored.getId());
    const std::string_view documentId = idText;
    const std::string stamp = nowStamp();
    // The document's rows are the document's store's, whoever audits it.
    const std::string store = stored.get("MDID");
    auto receiptLine = [&](std::string_view party, double value, std::string_view party2) {
        InsertPairs row("sfkmx");
        row("DJID", documentId)("ZHID", accountId)("DWID", party)("KID", kindId)("RQ", stamp)("SFKDID", documentId);
        row("SFKDKID", kindId)("JE", moneyNumber(value))("BZ", "")("MDID", store)("JSLB", party2);
        row("TYPE", rules.getStep1Direction().substr(0, 1) == "i" ? "出" : "进");
        batch.push_back(row.statement());
    };
    auto posting = [&](std::string_view account, std::string_view party, double value) {
        InsertPairs row("djfygl");
        row("DJID", documentId)("ZHID", account)("DWID", party)("YGID", staffId)("KFID", warehouseId)("KID", kindId);
        row("RQ", stamp)("JE", moneyNumber(value))("MDID", store);
        batch.push_back(row.statement());
    };
    auto addBalance = [&](std::string_view party, double change) {
        std::string statement = adjustCustomerBalance(party, change);
        if (!statement.empty()) batch.push_back(std::move(statement));
    };

    const bool postsFinance = ruleIsSet(rules.getPostsFinance());
    // The inventory account follows the goods at cost, in and out, whether or not the kind posts
    // its money: a count's losses and gains move it too. The stored lines are what moved the
    // stock, whatever list the caller holds.
    WarehouseValues goods;
    if (postsFinance || ruleIsSet(rules.getTracksStockCost())) {
        std::string failure = readStockValueMoved(documentId, rules.getStep1Nature(), warehouseId, goods);
        if (!failure.empty()) return failure;
    }
    // Each warehouse's goods on 39 in the store of that warehouse.
    auto postGoods = [&]() -> std::string {
        RecordRow party;
        party.set("DWID", std::string(partnerId));
        party.set("YGID", std::string(staffId));
        party.set("KID", std::string(kindId));
        party.set("MDID", store);
        return inventoryPostings(party, documentId, goods, batch);
    };
    if (!postsFinance) {
        if (std::string failure = postGoods(); !failure.empty()) return failure;
    } else {
        const std::string direction = rules.getStep1Direction().substr(0, 1);
        const double total = amount(payable), settled = amount(settledNow), unitSettled = amount(unitSettledNow);
        const double unitWhole = amount(unitTotal);
        // The remainders as the document leaves them open, before the direction turns the sign of
        // the balance change. The rows on 19 and 101 carry them so, which is what cancellation
        // takes back: an overpaid document's row is negative, as its balance change is.
        const double userOpen = total - settled - amount(discount), unitOpen = unitWhole - unitSettled;
        double userRemainder = userOpen, unitRemainder = unitOpen, userPaid = settled;
        double discountPosted = amount(discount);
        std::string ledger = "19";
        if (direction == "i") {
            userPaid = -settled;
            discountPosted = -discountPosted;
            ledger = "101";
            userRemainder = -userRemainder;
            unitRemainder = -unitRemainder;
        }
        const bool hasAccount = isAccount(accountId);
        if (hasAccount && !isZeroAmount(unitSettled)) {
            receiptLine(unitId, unitSettled, "1");
            posting(accountId, unitId, unitSettled);
        }
        if (!isZeroAmount(unitRemainder)) {
            posting(ledger, unitId, unitOpen);
            addBalance(unitId, unitRemainder);
        }
        if (hasAccount && !isZeroAmount(userPaid)) {
            receiptLine(partnerId, userPaid, "2");
            posting(accountId, partnerId, userPaid);
        }
        if (!isZeroAmount(discountPosted)) posting("231", partnerId, discountPosted);
        if (direction == "o") {
            const std::string nature = rules.getStep1Nature();
            if (nature == "1") posting("213", partnerId, total);
            if (nature == "5") {
                if (!isZeroAmount(unitWhole)) posting("212", partnerId, unitWhole);
                if (!isZeroAmount(total)) posting("212", partnerId, total);
            }
        }
        if (std::string failure = postGoods(); !failure.empty()) return failure;
        if (!isZeroAmount(userRemainder)) {
            posting(ledger, partnerId, userOpen);
            addBalance(partnerId, userRemainder);
        }
    }

    std::string statePart = platform::trimBlanks(newState).empty() ? std::string() : " ,HHZT = " + quoteSql(newState);
    batch.push_back("update wxsj set SHYG=" + quoteSql(currentOperatorName) + ",SHRQ=" + quoteSql(formatDate(getCurrentDateTime(), 0)) +
                    ",SH='3'" + statePart + " where ID=" + quoteSql(documentId));
    return {};
}

std::string DocumentEngine::unauditDocument(std::string_view documentId, bool silent, ShownRows* shown, std::string_view named)
{
    RecordRow header;
    // A document deleted elsewhere is told so, not refused for what the row now at its ID holds.
    if (shown)
        if (std::string gone = shown->checkGone(); !gone.empty()) return gone;
    if (!silent) {
        std::string refusal = unauditRefusal(documentId, header);
        if (!refusal.empty()) return refusal;
        const std::string document = named.empty() ? std::string("单据") : "单据【" + std::string(named) + "】";
        // The question waits for the operator: the write lock is taken only after the answer.
        if (showMessageBox(document + "已经由【" + header.get("SHYG") + "】审核过 ，确定取消审核吗？", kYesNoQuestion, "信息：") !=
            kMessageYes)
            return "取消";
    }
    // Checked again under the lock: another workstation may have changed the document meanwhile.
    return writeShown(shown, [&] { return unauditRefusal(documentId, header); }, [&]() -> std::string {
        const std::string id = std::to_string(header.getId());
        const std::string kindId = header.get("KID");
        std::string failure;
        RecordList receipts = readRows(" select * from sfkmx where DJID =" + quoteSql(id), failure);
        if (!failure.empty()) return failure;
        RecordList postings = readRows(" select * from djfygl where DJID =" + quoteSql(id), failure);
        if (!failure.empty()) return failure;
        RecordList ledger = readRows(" select * from djfygl where DJID =" + quoteSql(id) + " and (ZHID ='19' or ZHID ='101')", failure);
        if (!failure.empty()) return failure;

        std::vector<std::string> batch;
        for (const RecordRow& row : ledger) {
            double value = amount(row.view("JE"));
            if (!isAboveZero(row.view("DWID")) || isZeroAmount(value)) continue;
            std::string statement = adjustCustomerBalance(row.view("DWID"), row.view("ZHID") == "19" ? -value : value);
            if (!statement.empty()) batch.push_back(std::move(statement));
        }
        const std::string state = stateBeforeAudit(header, failure);
        if (!failure.empty()) return failure;
        batch.push_back("delete from sfkmx where DJID =" + quoteSql(id));
        batch.push_back("delete from djfygl where DJID =" + quoteSql(id));
        batch.push_back("update wxsj set SHYG='',SHRQ='',SH='1'" + (state.empty() ? std::string() : ",HHZT=" + quoteSql(state)) +
                        " where ID=" + quoteSql(id));
        if (kindId == "7" || kindId == "21" || kindId == "38") {
            for (const RecordRow& row : postings)
                batch.push_back("insert into cg_djfygl " + sqlBuilder.buildPendingDocumentFeeText(documentTables.copyDocumentFee(row)));
            for (const RecordRow& row : receipts)
                batch.push_back("insert into cg_sfkmx " + sqlBuilder.buildPendingPaymentDetailText(documentTables.copyPaymentDetail(row)));
        } else if (kindId == "8") {
            batch.push_back("update wxsj set SHYG='',SHRQ='',SH='1' where JSBH=" + quoteSql(id));
        }
        return runBatch(batch);
    });
}

std::string DocumentEngine::deleteDocument(std::string_view documentId, std::vector<std::string>& statements, ShownRows* shown)
{
    RecordRow header;
    auto refused = [&]() -> std::string {
        std::string failure;
        header = readDocument(documentId, failure);
        if (!failure.empty()) return failure;
        if (header.getId() <= 0) return "获取主单数据失败！";
        if (!header.get("JSBH").empty()) {
            std::string number = settlementNumber(header.view("JSBH"), failure);
            if (!failure.empty()) return failure;
            return "此单是由厂家结算单审核，不能直接删除此单，需先删除厂家结算单(" + number + ")！";
        }
        std::string refusal = settlingDocumentRefusal(std::to_string(header.getId()), header.view("KID"));
        if (!refusal.empty()) return refusal;
        // Said as it stands, not as a failed cancellation.
        return header.get("SH") == "3" ? shippedRefusal(header) : std::string();
    };
    // The cancellation of an audit and the deletion commit together: a deletion that fails
    // leaves the document audited as it was.
    return writeShown(shown, refused, [&]() -> std::string {
        std::string failure;
        if (header.get("SH") == "3") {
            std::string result = unauditDocument(documentId, true);
            if (result == "取消") return result;
            if (!result.empty()) return "反审核失败！\r\n\r\n   " + result;
        }

        const std::string id(documentId);
        RecordList lines = readRows(" select wxmx.* from wxsj join wxmx on " + documentKeyIs("wxmx.DJID", "wxsj.ID") +
                                        " where wxsj.ID=" + quoteSql(id) + " order by wxmx.ID",
                                    failure);
        if (!failure.empty()) return failure;
        bool moved = false;
        std::string nature;
        failure = readStockPosting(header, moved, nature);
        if (!failure.empty()) return failure;
        std::vector<std::string> batch;
        // Only stock that the document's saves posted is taken back, the last line first.
        if (moved)
            for (long long i = lines.count(); i >= 1; --i) batch.push_back(reversingStockCommand(lines.at(i), nature));
        for (const char* table : {"wxmx", "wxyg", "wxfwxm", "cg_sfkmx", "gzmx", "cg_djfygl"})
            batch.push_back("delete from " + std::string(table) + " where DJID =" + quoteSql(id));
        batch.push_back("delete from wxsj where ID =" + quoteSql(id));
        batch.push_back("update wxsj set JSBH='',JSLB='',JSDWID='' where JSBH=" + quoteSql(id));
        // A deleted stock adjustment gives its count back to be adjusted again.
        batch.push_back(reopenCountLinesStatement(id));

        statements = batch;
        return runBatch(batch);
    });
}
