// The writers of the money documents: receipts and payments, daily income and expense.
#include "documents/documentengine.h"

#include "common/oplog.h"
#include "data/dbconnection.h"
#include "data/documenttables.h"
#include "data/sqlbuilder.h"
#include "data/sqltext.h"
#include "data/tablepatterns.h"
#include "documents/engineparts.h"

#include <cmath>
#include <functional>

using namespace engine;

namespace {

// "o" makes a money kind incoming; every other letter outgoing.
char directionLetter(const DocumentKindRules& rules)
{
    std::string direction = rules.getStep1Direction();
    return direction.empty() ? '\0' : direction[0];
}

bool isAccount(std::string_view accountId) { return std::fabs(amount(accountId) + 1) > kTolerance; }

// The header statements of a money document. A stored one is read back first ("更新数据时获取原
// 数据失败！" when it is gone); takeBack adds what undoes its stored rows, then the header is
// updated in place. A new one is inserted and numbered. reference receives the document key.
std::string addHeader(RecordRow& header, std::vector<std::string>& batch, std::string& reference,
                      const std::function<void(const RecordRow& stored, const std::string& id)>& takeBack)
{
    const std::string id = header.get("ID");
    if (!isAboveZero(id)) {
        reference = "_invoiceid_";
        return addNewHeader(header, batch);
    }
    std::string failure;
    RecordRow stored = readDocument(id, failure);
    if (!failure.empty()) return failure;
    if (stored.getId() <= 0) return "更新数据时获取原数据失败！";
    takeBack(stored, id);
    batch.push_back("update wxsj set " + sqlBuilder.buildDocumentText(header) + " where ID =" + quoteSql(id));
    reference = id;
    return {};
}

void addBalance(std::vector<std::string>& batch, std::string_view partnerId, double change)
{
    if (isZeroAmount(change)) return;
    std::string statement = documentEngine.adjustCustomerBalance(partnerId, change);
    if (!statement.empty()) batch.push_back(std::move(statement));
}

// A djfygl posting of the document on the account.
std::string posting(const RecordRow& header, std::string_view reference, std::string_view account, double value,
                    bool withStore)
{
    InsertPairs row("djfygl");
    row("DJID", reference)("ZHID", account)("DWID", header.view("DWID"))("YGID", header.view("YGID"))("KFID", "");
    row("KID", header.view("KID"))("RQ", nowStamp())("JE", plainNumber(value));
    if (withStore) row("MDID", currentStoreId);
    return row.statement();
}

// The sfkmx row by which the document settles itself.
std::string ownSettlement(const RecordRow& header, std::string_view reference, double value, std::string_view remark,
                          char letter)
{
    InsertPairs row("sfkmx");
    row("DJID", reference)("ZHID", header.view("ZHID"))("DWID", header.view("DWID"))("KID", header.view("KID"));
    row("RQ", nowStamp())("SFKDID", reference)("SFKDKID", header.view("KID"))("JE", plainNumber(value))("BZ", remark);
    row("MDID", currentStoreId)("JSLB", "1")("TYPE", letter == 'i' ? "出" : "进");
    return row.statement();
}

std::string finish(WriteTransaction& transaction, const std::vector<std::string>& batch, RecordRow& header)
{
    std::string reply;
    std::string failure = runBatch(batch, &reply);
    if (failure.empty()) failure = transaction.commit();
    if (!failure.empty()) return failure;
    std::string newId = documentTables.replyValue(reply, "_invoiceid_");
    if (isAboveZero(newId)) header.set("ID", newId);
    return {};
}

}  // namespace

std::string DocumentEngine::writePaymentDocument(RecordRow& header, const RecordList& lines, const DocumentKindRules& rules,
                                                 int pending)
{
    WriteTransaction transaction;
    if (!transaction.error().empty()) return transaction.error();
    const char letter = directionLetter(rules);
    const bool incoming = letter == 'o';
    const double total = std::fabs(amount(header.view("HJJE"))), discount = std::fabs(amount(header.view("YHJE")));
    const double balance = incoming ? -(total + discount) : total + discount;

    std::vector<std::string> batch;
    std::string reference;
    std::string failure = addHeader(header, batch, reference, [&](const RecordRow& stored, const std::string& id) {
        if (stored.get("SH") == "3") {
            double storedTotal = std::fabs(amount(stored.view("HJJE"))) + std::fabs(amount(stored.view("YHJE")));
            addBalance(batch, stored.view("DWID"), incoming ? storedTotal : -storedTotal);
            batch.push_back("delete from djfygl where DJID =" + quoteSql(id));
            batch.push_back(" delete from sfkmx where DJID =" + quoteSql(id));
        } else {
            batch.push_back(" delete from cg_sfkmx where DJID =" + quoteSql(id));
        }
    });
    if (!failure.empty()) return failure;

    double allocated = 0;
    for (const RecordRow& given : lines) {
        RecordRow line = given;
        line.set("DJID", reference);
        if (pending == 1)
            batch.push_back(" insert into cg_sfkmx " + sqlBuilder.buildPendingPaymentDetailText(line));
        else
            batch.push_back(" insert into sfkmx " + sqlBuilder.buildPaymentDetailText(line));
        allocated += amount(line.view("JE"));
    }

    if (pending == 0) {
        addBalance(batch, header.view("DWID"), balance);
        double remainder = -balance - allocated;
        if (!isZeroAmount(remainder)) batch.push_back(ownSettlement(header, reference, remainder, "", letter));
        double signedTotal = incoming ? total : -total, signedDiscount = incoming ? discount : -discount;
        if (isAccount(header.view("ZHID")) && !isZeroAmount(signedTotal))
            batch.push_back(posting(header, reference, header.view("ZHID"), signedTotal, true));
        if (!isZeroAmount(signedDiscount)) batch.push_back(posting(header, reference, "231", signedDiscount, true));
        batch.push_back(posting(header, reference, incoming ? "19" : "101", -(total + discount), true));
    }
    return finish(transaction, batch, header);
}

std::string DocumentEngine::writeIncomeExpenseDocument(RecordRow& header, const RecordList& lines,
                                                       const DocumentKindRules& rules, int pending)
{
    WriteTransaction transaction;
    if (!transaction.error().empty()) return transaction.error();
    const char letter = directionLetter(rules);
    const bool incoming = letter == 'o';
    // The open part of a document: the total less what is settled now.
    auto openPart = [incoming](double total, double settled, double discount) {
        return incoming ? total - std::fabs(settled - discount) : -(total - std::fabs(settled + discount));
    };

    std::vector<std::string> batch;
    std::string reference;
    std::string failure = addHeader(header, batch, reference, [&](const RecordRow& stored, const std::string& id) {
        if (stored.get("SH") == "3") {
            double storedTotal = std::fabs(amount(stored.view("HJJE"))), storedSettled = amount(stored.view("BCJS"));
            double open = storedTotal - std::fabs(storedSettled - amount(stored.view("YHJE")));
            addBalance(batch, stored.view("DWID"), incoming ? -open : open);
        }
        batch.push_back("delete from djfygl where DJID =" + quoteSql(id));
        batch.push_back("delete from sfkmx where DJID =" + quoteSql(id));
        batch.push_back("delete from cg_djfygl where DJID =" + quoteSql(id));
    });
    if (!failure.empty()) return failure;

    for (const RecordRow& given : lines) {
        RecordRow line = given;
        line.set("DJID", reference);
        batch.push_back((pending == 1 ? "insert into cg_djfygl " : "insert into djfygl ") + sqlBuilder.buildDocumentFeeText(line));
    }

    if (pending == 0) {
        const double total = std::fabs(amount(header.view("HJJE"))), settled = amount(header.view("BCJS"));
        const double discount = std::fabs(amount(header.view("YHJE")));
        const double open = openPart(total, settled, discount);
        const double signedSettled = incoming ? std::fabs(settled) : -std::fabs(settled);
        const double signedDiscount = incoming ? discount : -discount;
        addBalance(batch, header.view("DWID"), open);
        if (isAccount(header.view("ZHID")) && !isZeroAmount(signedSettled)) {
            batch.push_back(posting(header, reference, header.view("ZHID"), signedSettled, false));
            batch.push_back(ownSettlement(header, reference, signedSettled, header.view("BZ"), letter));
        }
        if (!isZeroAmount(signedDiscount)) batch.push_back(posting(header, reference, "231", signedDiscount, false));
        // The ledger row carries the open part with the sign of the balance change on 19 (and the
        // opposite on 101), so that cancelling the audit restores the balance exactly.
        if (!isZeroAmount(open)) batch.push_back(posting(header, reference, incoming ? "19" : "101", incoming ? open : -open, false));
    }
    return finish(transaction, batch, header);
}
