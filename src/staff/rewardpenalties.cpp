#include "staff/rewardpenalties.h"

#include "common/dates.h"
#include "common/money.h"
#include "data/generictables.h"
#include "data/mastertables.h"
#include "data/sqlbuilder.h"
#include "data/sqltext.h"
#include "data/tablepatterns.h"
#include "data/writeguard.h"
#include "documents/engineparts.h"
#include "platform/typedinput.h"

#include <cmath>

PageQuery rewardPenaltyListQuery;

std::string rewardPenaltyListStatement(platform::DateTime from, platform::DateTime to, const std::string& staffId)
{
    // Named columns rather than "*": wxsj and ygsj share names with ygjlcf (BH, BZ, RQ, JE), and a
    // row without an order would read the order's empty values over the entry's own.
    std::string sql =
        " select ygjlcf.ID as jcid,ygjlcf.RQ as jcrq,ygsj.BH as ygbh,ygsj.MC as MC,ygjlcf.JE as JE,"
        "ygjlcf.TYPE as TYPE,ygjlcf.BZ as jcbz,wxsj.BH as wxbh,wxsj.DJLX as DJLX,wxsj.KHXM as KHXM,"
        "wxsj.YZBM as LXR,wxsj.GDDH as DH,wxsj.LXDZ as LXDZ,wxsj.DQPP as PP,wxsj.DQLB as LB,wxsj.DQXH as XH"
        " from ((ygjlcf join ygsj on ygjlcf.YGID = ygsj.ID) LEFT JOIN wxsj on wxsj.id=ygjlcf.WXID)"
        " where ygjlcf.RQ>=" +
        quoteSql(formatDate(from, 0)) + " and ygjlcf.RQ<=" + quoteSql(formatDate(to, 1));
    if (!staffId.empty()) sql += " and ygsj.ID = " + quoteSql(staffId);
    return sql + " order by ygjlcf.RQ,ygjlcf.ID";
}

bool isManualRewardPenalty(const RecordRow& listed) { return listed.view("TYPE") == "1"; }

std::string rewardPenaltyName(const RecordRow& listed) { return listed.get("MC") + " " + listed.get("jcrq"); }

GuardOutcome deleteManualRewardPenalty(const RecordRow& listed)
{
    // The row as listed: its date, member, kind, amount and remark; one changed elsewhere since is
    // not the entry the operator chose.
    GuardedRow row{"ygjlcf", "ID", listed.get("jcid"),
                   {{"RQ", listed.get("jcrq")}, {"TYPE", listed.get("TYPE")}, {"JE", listed.get("JE"), true}, {"BZ", listed.get("jcbz")}},
                   rewardPenaltyName(listed)};
    row.what = kRewardPenaltyKind;
    return writeGuarded({row}, {"delete from ygjlcf where ID =" + quoteSql(row.id)});
}

RecordList pickedStaff(const std::string& pickerIds)
{
    std::vector<std::string> ids;
    std::size_t start = 0;
    while (start <= pickerIds.size()) {
        std::size_t bar = pickerIds.find('|', start);
        if (bar == std::string::npos) bar = pickerIds.size();
        if (bar > start) ids.push_back(pickerIds.substr(start, bar - start));
        start = bar + 1;
    }
    if (ids.empty()) return {};
    return masterTables.listEmployees(" where ID in (" + quotedList(ids) + ")");
}

namespace {

bool isBlankAmount(const std::string& text) { return text.find_first_not_of(" \t") == std::string::npos; }

}  // namespace

bool lineIsSaved(const RewardPenaltyLine& line)
{
    return readNumber(line.staffId) > 0.0000001 && std::fabs(readNumber(line.amount)) > 0.0000001;
}

std::string rewardPenaltyStatements(const std::vector<RewardPenaltyLine>& lines, const std::string& editId,
                                    std::vector<std::string>& statements)
{
    statements.clear();
    const bool edit = readNumber(editId) > 0.0000001;
    for (const RewardPenaltyLine& typed : lines) {
        // The amount is read as every signed amount is ("1,000" is 1000, "-30元" no number at all)
        // and stored in its plain form.
        RewardPenaltyLine line = typed;
        if (readNumber(line.staffId) > 0.0000001 && !isBlankAmount(line.amount))
            if (const std::string refused = platform::readTypedFigure("金额", line.amount, platform::signedMoneyFigure);
                !refused.empty()) {
                statements.clear();
                return "第" + std::to_string(line.row) + "行 " + refused + "（" + typed.amount + "）";
            }
        // A remark typed without an amount would be lost with its row.
        if (readNumber(line.staffId) > 0.0000001 && !lineIsSaved(line) && !isBlankAmount(line.remark)) {
            statements.clear();
            return "第" + std::to_string(line.row) + "行有备注，但没有金额，请输入金额（正数为奖励，负数为惩罚扣款）！";
        }
        if (!lineIsSaved(line)) continue;
        platform::DateTime when = 0;
        // The payroll compares these texts by period, so only a real date and time is stored.
        if (!platform::parseDateTime(line.date, when) || platform::isEmptyDate(when)) {
            statements.clear();
            return "第" + std::to_string(line.row) + "行的日期“" + line.date +
                   "”不是有效的日期时间，请按 2024-05-31 18:30 的样式输入！";
        }
        const std::string values = "DJID ='',RQ =" + quoteSql(formatDate(when, 3)) + ",YGID =" + quoteSql(line.staffId) +
                                   ",TYPE ='1',JE =" + quoteSql(engine::plainNumber(readNumber(line.amount))) + ",BZ =" + quoteSql(line.remark);
        statements.push_back(edit ? "update ygjlcf set " + values + " where ID = " + quoteSql(editId)
                                  : "insert into ygjlcf " + sqlBuilder.buildValues(values));
    }
    return {};
}

std::string saveRewardPenalties(const std::vector<std::string>& statements, const std::string& editId,
                                const RecordRow& loaded)
{
    if (statements.empty() || readNumber(editId) <= 0.0000001) {
        genericTables.executeBatch(statements);
        return genericTables.getLastError();
    }
    GuardedRow row{"ygjlcf", "ID", editId,
                   {{"RQ", loaded.get("RQ")},
                    {"YGID", loaded.get("YGID")},
                    {"TYPE", loaded.get("TYPE")},
                    {"JE", loaded.get("JE"), true},
                    {"BZ", loaded.get("jcbz")}},
                   loaded.get("MC") + " " + loaded.get("RQ")};
    row.what = kRewardPenaltyKind;
    return writeGuarded({row}, statements).message();
}
