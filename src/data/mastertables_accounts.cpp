// MasterTables, accounts: the subject tree and opening balances, with the account combo fill.
#include "data/mastertables.h"
#include "data/tablepatterns.h"
#include "data/sqltext.h"

#include <cmath>
#include <cstdio>

using namespace tablepattern;

namespace {

const CreateRule kAccountRule{"insert into kjkm ", "select  * from Kjkm ", &SqlBuilder::buildAccountText};

}  // namespace

// kjkm: accounts
// The account takes its direction and sort position from its parent; its node number XMBH is
// its own ID, written in the same batch as the insert.
std::string MasterTables::saveAccount(RecordRow& r)
{
    std::string refused = checkCreate(kAccountRule, r);
    if (!refused.empty()) return refused;

    double link = readNumber(r.view("FXMBH"));
    if (link > 0.0000001) {
        // The parent is named by its node number; the link stored is that node number.
        std::string node = storedNumberText(link);
        r.set("FXMBH", findAccount(" where XMBH =" + quoteSql(node)).getId() > 0 ? node : "");
    } else {
        r.set("FXMBH", storedNumberText(std::fabs(link)));
    }
    RecordRow parent = findAccount(" where ID =" + quoteSql(r.view("FXMBH")));
    std::string direction = parent.get("FX");
    r.set("FX", direction == "借方" || direction == "贷方" ? direction : "借方");
    RecordRow sibling = findAccount(" where BH =" + quoteSql(parent.view("BH")) + " ORDER BY id desc");
    if (sibling.getId() > 0) r.set("PX", storedNumberText(readNumber(sibling.view("PX")) + 1));

    long long id = 0;
    std::string error = insertInBatch("_kjkmid_", "insert into kjkm " + builder_.buildAccountText(r) + ";",
                                      {"update kjkm set XMBH = '_kjkmid_' where ID = '_kjkmid_'"}, id);
    if (!error.empty()) return error;
    r.setId(id);
    r.set("XMBH", std::to_string(id));
    return std::string();
}
std::string MasterTables::updateAccount(const RecordRow& r) { return updateRecord("update kjkm set ", builder_.buildAccountText(r), r); }
std::string MasterTables::deleteAccountsWhere(std::string_view c) { return execute(withText("delete from kjkm where ", c)); }
RecordRow MasterTables::findAccount(std::string_view t) { return find("select  * from Kjkm ", t); }
RecordRow MasterTables::getAccount(std::string_view id) { return findAccount(idCondition(id)); }
RecordList MasterTables::listAccounts(std::string_view t) { return list("select  * from Kjkm ", t); }

RecordList MasterTables::listCashAndBankAccounts()
{
    int n = listPageSize == 0 ? 200 : listPageSize;
    return list("select  * from Kjkm  where (BH like '1001%' or BH like '1002%') and XS <> '真'order by BH limit 0,",
                std::to_string(n));
}

int hasCodePrefixChild(const RecordList& rows, std::string_view code, long long id)
{
    for (const RecordRow& row : rows) {
        if (row.view("BH").substr(0, code.size()) != code) continue;
        if (std::fabs(readNumber(row.view("ID")) - static_cast<double>(id)) > 0.0000001) return 1;
    }
    return 0;
}

// Accounts that have a sub-account among the rows are heads, not postable: they are left out.
void MasterTables::fillAccountList(platform::ListTarget& combo, std::string_view condition, long long currentId)
{
    RecordList rows = firstRows("kjkm", condition);
    combo.clear();
    combo.addItem("", -1);
    int selected = -1;
    for (const RecordRow& row : rows) {
        std::string code = row.get("BH");
        long long id = row.getId();
        if (hasCodePrefixChild(rows, code, id)) continue;
        int index = combo.addItem(row.get("MC"), static_cast<int>(id));
        if (id == currentId) selected = index;
    }
    if (selected > 0) combo.setCurrentIndex(selected);
}
// qc: opening balances
RecordRow MasterTables::findOpeningBalance(std::string_view t) { return find("select  * from qc ", t); }
