/*
 * Builds the SQL conditions for lists of subjects and carries out their inserts, updates and
 * deletes. The code itself holds the hierarchy: a child's code is its parent's plus three digits,
 * so a prefix match finds a whole branch. Writes return "" on success or a text for the caller to
 * show, and run their tests together with the statement so that no other writer comes between.
 */
#include "finance/chartofaccounts.h"

#include "data/dbconnection.h"
#include "data/loadedrecord.h"
#include "data/mastertables.h"
#include "data/sqlbuilder.h"
#include "data/sqltext.h"
#include "data/tablepatterns.h"

#include <cmath>
#include <cstdio>

namespace finance {

std::string subjectTreeCondition(int tab, bool retiredOnly)
{
    // Tabs count from 0 and classes from 1, so tab 5 gives '6%'.
    std::string condition = "BH like'" + std::to_string(tab + 1) + "%'";
    if (retiredOnly) condition += " and XS ='真'";
    return " where " + condition;
}

std::string subjectDescendantsCondition(std::string_view code)
{
    // The prefix also matches the code itself, which the second test takes out.
    return " where BH like " + quoteSql(std::string(code) + "%") + " and BH <> " + quoteSql(code);
}

SubjectCodeProposal proposeSubjectCode(long long parentKey)
{
    SubjectCodeProposal proposal;
    const std::string node = std::to_string(parentKey < 0 ? -parentKey : parentKey);
    proposal.parentCode = masterTables.findAccount(" where XMBH = " + quoteSql(node)).get("BH");
    if (proposal.parentCode.empty()) {
        proposal.message = "无编号读出，失败！";
        return proposal;
    }
    int children = 0;
    // The prefix finds all depths; the length keeps direct children only. Under "1001", "1001002"
    // counts and "1001002001" does not.
    for (const RecordRow& row : masterTables.listAccounts(" where BH like " + quoteSql(proposal.parentCode + "%")))
        if (row.view("BH").size() == proposal.parentCode.size() + 3) ++children;
    const int next = children + 1;
    char segment[16];
    // Four children give "005". The remainder keeps the segment at three digits, even when the
    // count is too high and message refuses it.
    std::snprintf(segment, sizeof segment, "%03d", next % 1000);
    proposal.segment = segment;
    if (next >= 999) proposal.message = "编号超过数量，请用子目录设置！";
    return proposal;
}

std::string saveNewSubject(RecordRow& row)
{
    WriteTransaction transaction;
    if (!transaction.error().empty()) return transaction.error();
    // The duplicate test and the insert see no other writer in between; a failed read of the test
    // lets nothing in.
    QuietReads quiet;
    std::string reply = masterTables.saveAccount(row);
    if (reply.empty()) reply = quiet.failure();
    if (!reply.empty()) {
        // A row that was not stored must not keep an ID, or the caller could take it for an
        // existing subject.
        row.setId(0);
        return reply;
    }
    return transaction.commit();
}

std::string updateSubjectRow(const RecordRow& row, const RecordRow& loaded)
{
    // These columns form both the update and the comparison with the loaded row, so a change
    // elsewhere to another column does not block the save.
    static const std::string_view owned[] = {"MC", "FXMBH", "QC", "BZ", "XS"};
    const std::string id = std::to_string(row.getId());
    const std::string statement = "update kjkm set " + sqlBuilder.buildFromColumns(row, owned) + " where ID =" + quoteSql(id);
    const auto update = [&] { return dbConnection.execute(statement); };
    return writeLoadedRecord({"kjkm", id, loaded, "科目“" + loaded.get("MC") + "”（" + loaded.get("BH") + "）", "", "",
                              std::string(kSubjectGoneText)},
                             {std::begin(owned), std::end(owned)}, update);
}

ReferenceColumns subjectReferenceColumns()
{
    return referenceColumns("ZHID", {"wxsj", "wxmx", "djfygl", "sfkmx", "qc", "wxyg", "ygpjkc", "pjkc", "cg_djfygl", "cg_sfkmx", "kctz"});
}

std::string deleteUnreferencedSubject(const ListedRecord& row)
{
    const std::string id = quoteSql(row.id);
    return deleteListedRecord(
        row,
        [&] {
            // Runs inside the delete's own check, so a reference added after the caller's earlier
            // test still prevents the deletion.
            if (std::string used = findRecordReference(subjectReferenceColumns(), row.id); !used.empty()) return used;
            const std::string system = dbConnection.queryBytes("select ID from kjkm where ID = " + id + " and XT = '1'");
            // A failed query also returns nothing, so the error is read before an empty result may
            // mean "no system row".
            if (!dbConnection.getLastError().empty()) return dbConnection.getLastError();
            return system.empty() ? std::string() : std::string("系统设定，不能删除！");
        },
        {"delete from kjkm where ID = " + id});
}

std::string accountListCondition(bool includeRetired)
{
    std::string condition = " where (BH like '1001%' or BH like '1002%')";
    if (!includeRetired) condition += " and XS <> '真'";
    return condition + "order by BH";
}

std::string accountListName(const RecordRow& row)
{
    // The parent number is compared with a tiny tolerance instead of 0; empty or zero means no
    // parent and no mark.
    return (readNumber(row.view("FXMBH")) > 0.0000001 ? "  |_ " : "") + row.get("MC");
}

std::string balanceText(double balance)
{
    char text[64];
    std::snprintf(text, sizeof text, "%.2f", balance);
    // No "-0.00" for a sum that rounds to nothing.
    return std::string(text) == "-0.00" ? std::string("0.00") : std::string(text);
}

std::string categoryListCondition(std::string_view rootCode)
{
    // The pattern includes the root itself, which the caller has to skip.
    return " where BH like " + quoteSql(std::string(rootCode) + "%") + " and ID <>'231'";
}

}  // namespace finance
