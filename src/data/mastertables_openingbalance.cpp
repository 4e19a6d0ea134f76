// MasterTables, opening balances: the posting of a part's stock, an account's amount or a
// partner's balance with its opening rows.
#include "data/dbconnection.h"
#include "data/generictables.h"
#include "data/mastertables.h"
#include "data/sqltext.h"
#include "data/tablepatterns.h"
#include "data/tolerance.h"

#include <cmath>
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

namespace {

// What marks an opening row of wxmx, sfkmx and djfygl: it stands apart from every document.
constexpr std::string_view kOpeningRow = " AND KID = '25' AND DJID = 'qc'";

// Whether the table holds a row of column = id other than an opening row; the read runs quietly
// under the caller's write lock.
bool movesOtherThanOpening(std::string_view table, std::string_view column, std::string_view id, std::string_view more = {})
{
    const std::string sql = "select ID from " + std::string(table) + " where " + std::string(column) + " =" + quoteSql(id) +
                            std::string(more) + " and not (KID = '25' and DJID = 'qc') limit 0,1";
    return !dbConnection.queryBytes(sql).empty();
}

}  // namespace

std::string MasterTables::postOpeningBalance(const RecordRow& record)
{
    const std::string partId = record.get("PJID"), accountId = record.get("ZHID"), partnerId = record.get("DWID");
    const std::string warehouseId = record.get("KFID"), amount = record.get("SL");
    enum class Item { Part, Account, Partner } item;
    if (readNumber(partId) > kTolerance)
        item = Item::Part;
    else if (readNumber(accountId) > kTolerance)
        item = Item::Account;
    else if (readNumber(partnerId) > kTolerance)
        item = Item::Partner;
    else
        return "没有选择项！";

    WriteTransaction transaction;
    if (!transaction.error().empty()) return transaction.error();
    QuietReads quiet;
    // What the editor checked when it opened may have changed on another workstation since: an
    // audited document would otherwise see its stock or balance replaced.
    const std::string warehouseCondition = " and KFID =" + quoteSql(warehouseId);
    const bool used = item == Item::Part      ? movesOtherThanOpening("wxmx", "PJID", partId, warehouseCondition)
                      : item == Item::Account ? movesOtherThanOpening("djfygl", "ZHID", accountId) ||
                                                    movesOtherThanOpening("sfkmx", "ZHID", accountId)
                                              : movesOtherThanOpening("djfygl", "DWID", partnerId) ||
                                                    movesOtherThanOpening("sfkmx", "DWID", partnerId);
    if (!quiet.failure().empty()) return quiet.failure();
    if (used) return std::string(kOpeningUsedText);

    const std::string today = tablepattern::counterDateText();
    // The opening rows are the store's of whoever posts them, as the qc row is.
    const std::string store = ",MDID=" + quoteSql(record.get("MDID"));
    std::vector<std::string> batch;
    if (item == Item::Part) {
        const std::string keys = "PJID =" + quoteSql(partId) + " AND KFID =" + quoteSql(warehouseId);
        RecordRow stock = dbConnection.queryFirst(" select * from pjkc where " + keys + " limit 0,1");
        if (!quiet.failure().empty()) return quiet.failure();
        stock.set("PJID", partId);
        stock.set("KFID", warehouseId);
        stock.set("Qty", amount);
        stock.set("JJSL", record.get("JE"));
        stock.set("Price", record.get("DJ"));
        // The stock is replaced, not added to; JCSL, JRSL and Total stay as they were.
        batch.push_back(stock.getId() > 0 ? "update pjkc set " + builder_.buildStockText(stock) + " where ID =" +
                                                quoteSql(std::to_string(stock.getId()))
                                          : "insert into pjkc " + builder_.buildStockText(stock));
        batch.push_back("delete from qc where " + keys);
        batch.push_back("delete from wxmx where " + keys + std::string(kOpeningRow));
        batch.push_back("insert into wxmx " + builder_.buildValues(" PJID =" + quoteSql(partId) + " , KFID =" + quoteSql(warehouseId) +
                                                                   " , KID='25',SL =" + quoteSql(amount) + ",RQ =" + quoteSql(today) +
                                                                   ",DJID='qc'"));
    } else if (item == Item::Account) {
        batch.push_back("update kjkm set  YE = " + quoteSql(amount) + " where ID = " + quoteSql(accountId));
        batch.push_back("delete from qc where ZHID =" + quoteSql(accountId));
        batch.push_back("delete from sfkmx where ZHID =" + quoteSql(accountId) + std::string(kOpeningRow));
        const char* type = readNumber(amount) > kTolerance ? "进" : "出";
        batch.push_back("insert into sfkmx " + builder_.buildValues(" ZHID =" + quoteSql(accountId) + " , KID='25',JE =" + quoteSql(amount) +
                                                                    ",RQ =" + quoteSql(today) + ",DJID='qc',TYPE='" + type + "',JSLB='2'" + store));
    } else {
        batch.push_back("update khsj set  YE = " + quoteSql(amount) + " where ID = " + quoteSql(partnerId));
        batch.push_back("delete from qc where DWID =" + quoteSql(partnerId));
        // A partner posted again keeps one opening row, so that its balance stays the sum of its
        // postings on 19 less those on 101.
        batch.push_back("delete from djfygl where DWID =" + quoteSql(partnerId) + std::string(kOpeningRow));
        const double balance = readNumber(amount);
        batch.push_back("insert into djfygl " +
                        builder_.buildValues(balance > kTolerance
                                                 ? " ZHID ='19' , KID='25',JE =" + quoteSql(amount) + ",RQ =" + quoteSql(today) +
                                                       ",DJID='qc',DWID=" + quoteSql(partnerId) + store
                                                 : " ZHID ='101' , KID='25',JE =" + quoteSql(storedNumberText(balance == 0 ? 0 : -balance)) +
                                                       ",RQ ='2000-01-01',DJID='qc',DWID=" + quoteSql(partnerId) + store));
    }
    // Always a new qc row: one loaded from an earlier row still carries that row's ID.
    RecordRow opening = record;
    opening.setId(0);
    batch.push_back("insert into qc " + builder_.buildOpeningBalanceText(opening));
    if (item == Item::Part) {
        // The opening stock enters the inventory account at its cost: one opening row a warehouse,
        // worth the new parts of its qc rows, so that posting a part again replaces its value.
        // The row is the store's of the warehouse, as every movement's goods posting.
        const std::string warehouse = quoteSql(warehouseId);
        std::string failure;
        const std::string goodsStore = warehouseStore(warehouseId, record.view("MDID"), failure);
        if (!failure.empty()) return failure;
        batch.push_back("delete from djfygl where ZHID = '39' AND KFID =" + warehouse + std::string(kOpeningRow));
        batch.push_back("insert into djfygl (DJID, ZHID, KFID, RQ, JE, KID, MDID) select 'qc', '39', " + warehouse + ", " +
                        quoteSql(today) + ", total(SL*DJ), '25', " + quoteSql(goodsStore) + " from qc where KFID =" + warehouse +
                        " and ifnull(PJID, '') not in ('', '0')");
    }

    genericTables.executeBatch(batch);
    if (std::string error = genericTables.getLastError(); !error.empty()) return error;
    return transaction.commit();
}
