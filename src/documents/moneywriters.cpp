// The writers of the money documents: receipts and payments, daily income and expense.
#include "common/money.h"
#include "documents/documentengine.h"

#include "common/oplog.h"
#include "data/dbconnection.h"
#include "data/documenttables.h"
#include "data/sqlbuilder.h"
#include "data/sqltext.h"
#include "data/tablepatterns.h"
#include "documents/engineparts.h"

#include <cmath>

using namespace engine;

namespace {

void addBalance(std::vector<std::string>& batch, std::string_view partnerId, double change)
{
    if (isZeroAmount(change)) return;
    std::string statement = documentEngine.adjustCustomerBalance(partnerId, change);
    if (!statement.empty()) batch.push_back(std::move(statement));
}

// The sfkmx row by which the document settles itself.
std::string ownSettlement(const RecordRow& header, std::string_view reference, double value, std::string_view remark,
                          char letter)
{
    const std::string amountText = moneyNumber(value);
    return receiptLine(header, reference, {header.view("ZHID"), amountText, remark, ownLineType(letter), header.view("KID")});
}

}  // namespace

std::string DocumentEngine::writePaymentDocument(RecordRow& header, const RecordList& lines, const DocumentKindRules& rules,
                                                 int pending)
{
    if (std::string refused = postedAccountRefusal(header.view("ZHID")); !refused.empty()) return refused;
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
    // What the lines settle is read again under the lock: another workstation's receipt or payment
    // since the window listed the documents may have settled them.
    if (pending == 0) {
        failure = settledBeyondOpen(lines, isPositiveId(header.get("ID")) ? header.get("ID") : std::string());
        if (!failure.empty()) return failure;
    }

    double allocated = 0;
    for (const RecordRow& given : lines) {
        RecordRow line = given;
        line.set("DJID", reference);
        line.set("MDID", header.get("MDID"));
        if (pending == 1)
            batch.push_back(" insert into cg_sfkmx " + sqlBuilder.buildPendingPaymentDetailText(line));
        else
            batch.push_back(" insert into sfkmx " + sqlBuilder.buildPaymentDetailText(line));
        allocated += amount(line.view("JE"));
    }

    if (pending == 0) {
        addBalance(batch, header.view("DWID"), balance);
        double signedTotal = incoming ? total : -total, signedDiscount = incoming ? discount : -discount;
        // The discount settles documents but brings no money: the account's lines of the document
        // add up to the amount that reached it, as its posting does.
        double remainder = signedTotal - allocated;
        if (!isZeroAmount(remainder)) batch.push_back(ownSettlement(header, reference, remainder, "", letter));
        if (isAccount(header.view("ZHID")) && !isZeroAmount(signedTotal))
            batch.push_back(posting(header, reference, header.view("ZHID"), signedTotal));
        if (!isZeroAmount(signedDiscount)) batch.push_back(posting(header, reference, "231", signedDiscount));
        batch.push_back(posting(header, reference, incoming ? "19" : "101", -(total + discount)));
    }
    return finishWrite(transaction, batch, header);
}

std::string DocumentEngine::writeIncomeExpenseDocument(RecordRow& header, const RecordList& lines,
                                                       const DocumentKindRules& rules, int pending)
{
    if (std::string refused = postedAccountRefusal(header.view("ZHID")); !refused.empty()) return refused;
    for (const RecordRow& line : lines)
        if (std::string refused = postedAccountRefusal(line.view("ZHID"), "收支名称"); !refused.empty()) return refused;
    WriteTransaction transaction;
    if (!transaction.error().empty()) return transaction.error();
    const char letter = directionLetter(rules);
    const bool incoming = letter == 'o';
    // The open part of a document: the total less what is settled now and what is given off; the
    // settled amount carries the kind's sign, the discount is a size whatever its sign.
    auto openPart = [incoming](double total, double settled, double discount) {
        const double open = total - std::fabs(settled) - std::fabs(discount);
        return incoming ? open : -open;
    };

    std::vector<std::string> batch;
    std::string reference;
    std::string failure = addHeader(header, batch, reference, [&](const RecordRow& stored, const std::string& id) {
        if (stored.get("SH") == "3") {
            const double open = openPart(std::fabs(amount(stored.view("HJJE"))), amount(stored.view("BCJS")), amount(stored.view("YHJE")));
            addBalance(batch, stored.view("DWID"), -open);
        }
        batch.push_back("delete from djfygl where DJID =" + quoteSql(id));
        batch.push_back("delete from sfkmx where DJID =" + quoteSql(id));
        batch.push_back("delete from cg_djfygl where DJID =" + quoteSql(id));
        // A cancelled audit left the settlement row pending too: it gives way with the postings.
        batch.push_back("delete from cg_sfkmx where DJID =" + quoteSql(id));
    });
    if (!failure.empty()) return failure;

    for (const RecordRow& given : lines) {
        RecordRow line = given;
        line.set("DJID", reference);
        line.set("MDID", header.get("MDID"));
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
            batch.push_back(posting(header, reference, header.view("ZHID"), signedSettled));
            batch.push_back(ownSettlement(header, reference, signedSettled, header.view("BZ"), letter));
        }
        if (!isZeroAmount(signedDiscount)) batch.push_back(posting(header, reference, "231", signedDiscount));
        // The ledger row carries the open part with the sign of the balance change on 19 (and the
        // opposite on 101), so that cancelling the audit restores the balance exactly.
        if (!isZeroAmount(open)) batch.push_back(posting(header, reference, incoming ? "19" : "101", incoming ? open : -open));
    }
    return finishWrite(transaction, batch, header);
}
