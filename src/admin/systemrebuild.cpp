#include "admin/systemrebuild.h"

#include "common/oplog.h"
#include "platform/gbktext.h"
#include "data/generictables.h"
#include "data/sqlbuilder.h"
#include "data/sqltext.h"

namespace {

std::string resetCounter(const std::string& condition) { return "update klb set NO='0' where " + condition; }

}  // namespace

const char* rebuildGroupCaption(RebuildGroup group)
{
    switch (group) {
    case RebuildGroup::Partners: return "往来单位";
    case RebuildGroup::Staff: return "员工资料";
    case RebuildGroup::Goods: return "货品物料";
    case RebuildGroup::Attendance: return "考勤信息";
    case RebuildGroup::Appliances: return "电器分类";
    case RebuildGroup::Dictionary: return "数据字典";
    case RebuildGroup::RepairItems: return "电器项目库";
    case RebuildGroup::OperationLog: return "操作记录";
    case RebuildGroup::Documents: return "删除单据";
    }
    return "";
}

std::string administratorInsert(const std::string& administratorHash)
{
    std::string fields = "ID='1',BH='000',MC='系统管理员'";
    for (const char* empty : {"LB", "ZW", "DH", "SJ", "DZ", "EMAIL", "XL", "BZ", "JBGZ", "DZRQ", "CSRQ", "BMid", "BMMC"})
        fields += std::string(",") + empty + "=''";
    fields += ",CZY='真',YWY='假',XS='假',TCID='',MDID='',MM=" + quoteSql(administratorHash) + ",XT='1'";
    return "insert into ygsj" + sqlBuilder.buildValues(fields) + ";";
}

std::vector<std::string> rebuildGroupStatements(RebuildGroup group, const std::string& administratorHash)
{
    switch (group) {
    case RebuildGroup::Partners:
        return {"delete from khsj", "delete from khlbsj", resetCounter("KMC ='khsj'")};
    case RebuildGroup::Staff:
        return {"delete from ygsj", administratorInsert(administratorHash), "delete from tcgs"};
    case RebuildGroup::Goods:
        return {"delete from pjsj", "delete from pjlbsj", "delete from qc", resetCounter("KMC ='pjsj'")};
    case RebuildGroup::Attendance:
        return {"delete from kqdk", "delete from kqsz"};
    case RebuildGroup::Appliances:
        return {"delete from dqxh", "delete from dqpp", "delete from dqlb"};
    case RebuildGroup::Dictionary:
        return {"delete from jcxx"};
    case RebuildGroup::RepairItems:
        return {"delete from wxxm"};
    case RebuildGroup::OperationLog:
        return {"delete from czjl"};
    case RebuildGroup::Documents: {
        std::vector<std::string> statements;
        for (const char* table : {"ygpjkc", "ts", "wxsj", "wxmx", "khlx", "gzmx", "pjkc", "sfkmx", "kctz", "kctzmx", "djfygl",
                                  "jggl", "wxyg", "wxfwxm", "cg_djfygl", "cg_sfkmx", "ldrz", "czjl"})
            statements.push_back(std::string("delete from ") + table);
        statements.push_back(resetCounter("XT ='1'"));
        statements.push_back("update khsj set YE='0' where ID <>'-1'");
        statements.push_back("update kjkm set YE='0' where ID <>'-1'");
        return statements;
    }
    }
    return {};
}

void guardDeletes(std::vector<std::string>& statements)
{
    for (std::string& statement : statements)
        if (platform::trimBlanks(statement).rfind("delete", 0) == 0) statement += " where ID >0";
}

RebuildResult runRebuild(std::vector<std::string> statements, const std::string& logText)
{
    RebuildResult result;
    std::string text = logText;
    if (!statements.empty()) {
        guardDeletes(statements);
        genericTables.executeBatch(statements);
        result.batchError = genericTables.getLastError();
        if (!result.batchError.empty()) text += "error:" + result.batchError;
    }
    // Written after the batch, so that it survives a rebuild that emptied the log.
    result.logError = writeOperationLog(kRebuildLogPrefix + text, "");
    result.complete = result.batchError.empty() && result.logError.empty();
    return result;
}
