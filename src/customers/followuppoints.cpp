/*
 * Keeps the hfxx tree, where a saved row's place is its nodeid: a dotted path of IDs ending in its
 * own. A save either updates a stored row that still matches what was loaded, or inserts a new one
 * after checking its parent and code under the write lock. A delete passes its refusal check along
 * as a function, so the check can run again together with the delete. The writing functions return
 * an empty string on success and the text to show otherwise.
 */
#include "customers/followuppoints.h"
#include "common/listwindow/listedrecord.h"

#include "data/dbconnection.h"
#include "data/documenttables.h"
#include "data/generictables.h"
#include "data/loadedrecord.h"
#include "data/mastertables.h"
#include "data/sqltext.h"
#include "data/windowdata.h"
#include "platform/gbktext.h"

#include <vector>

namespace {

constexpr const char* kPointCapture = "_hfid_";

// The columns the editor owns; nodeid and SPYM of a stored row are left as they are.
std::string ownedAssignments(const RecordRow& r)
{
    std::string out;
    // The guard in saveFollowUpPointRecord names these same six columns; one added here alone
    // would be overwritten without being compared with its loaded value.
    for (const char* column : {"isgroup", "BH", "MC", "JE", "XS", "BZ"}) {
        if (!out.empty()) out += ",";
        out += std::string(column) + " = " + quoteSql(r.view(column));
    }
    return out;
}

}  // namespace

std::string pointParentPathText(const std::string& parentPath)
{
    if (parentPath.size() == 1) return "/";
    const std::size_t dot = parentPath.find('.');
    // Drops the part before the first dot: "0.3.7" leaves "3.7", so rows 3 and 7 are read. A
    // longer path without a dot is looked up whole.
    const std::string ids = dot == std::string::npos ? parentPath : parentPath.substr(dot + 1);
    std::string condition;
    for (const std::string& id : platform::splitGbkText(ids, '.')) {
        if (id.empty()) continue;
        condition += (condition.empty() ? "ID =" : " or ID =") + quoteSql(id);
    }
    // An empty path ends here; going on would send a where clause with no condition.
    if (condition.empty()) return std::string();
    std::string text;
    for (const RecordRow& row : masterTables.listFollowUpItems(" where " + condition + " order by id")) text += "/" + row.get("MC");
    return text;
}

std::string pointWithCode(const std::string& code, const std::string& id)
{
    // Leaving out id lets an edited row keep its own code; a new record passes "0", having no row
    // of its own yet.
    return genericTables.lookupValue("hfxx", "ID", "BH =" + quoteSql(code) + " and ID <>" + quoteSql(id));
}

std::string saveFollowUpPointRecord(RecordRow& record, const RecordRow& loaded, std::string_view parentShown)
{
    if (record.getId() > 0) {
        const std::string id = std::to_string(record.getId());
        // The guard found the row as loaded, under the lock the update runs in.
        const auto update = [&] { return dbConnection.execute("update hfxx set " + ownedAssignments(record) + " where ID = " + quoteSql(id)); };
        return writeLoadedRecord({"hfxx", id, loaded, "回访考核点“" + loaded.get("MC") + "”"},
                                 {"isgroup", "BH", "MC", "JE", "XS", "BZ"}, update);
    }
    RecordRow fresh = record;
    fresh.set("SPYM", "");
    const std::string parentPath = record.get("nodeid");
    // The ID is unknown until the insert has run, so the row first goes in with its parent's path
    // and the second statement completes it: under "0.3", a row given ID 9 ends as "0.3.9".
    const std::vector<std::string> batch = {
        std::string(kPointCapture) + "insert into hfxx " + sqlBuilder.buildFollowUpItemText(fresh),
        "update hfxx set nodeid = " + quoteSql(parentPath + ".") + " || '" + kPointCapture + "' where ID = '" + kPointCapture + "'",
    };
    std::string reply;
    const std::string failure = runUnderWriteLock([&]() -> std::string {
        // The group the editor showed as its parent: one deleted or moved elsewhere since would leave
        // the new row under a path that leads nowhere.
        const std::size_t dot = parentPath.rfind('.');
        // A path without a dot names no group to check. For "0.3" the row must have ID 3 and still
        // hold nodeid "0.3", so a moved group fails just as a deleted one does.
        if (dot != std::string::npos) {
            const RecordList parent = dbConnection.query("select ID from hfxx where ID = " + quoteSql(parentPath.substr(dot + 1)) +
                                                         " and nodeid = " + quoteSql(parentPath));
            // Looked at before the count, so that a failed read is not reported as a deleted
            // parent.
            if (std::string failed = dbConnection.getLastError(); !failed.empty()) return failed;
            if (parent.count() == 0) return deletedElsewhereMessage(parentShown, "上级分类");
        }
        // Another workstation may have stored the code since the editor looked.
        if (isAboveZero(pointWithCode(record.get("BH"), "0"))) return kPointCodeTakenText;
        reply = dbConnection.executeBatch(batch, Nesting::JoinCaller);
        return dbConnection.getLastError();
    });
    if (!failure.empty()) return failure;
    const std::string id = documentTables.replyValue(reply, kPointCapture);
    // The caller's record changes only after success; after a failure it still has no ID, and a
    // retry takes the insert path again.
    record = fresh;
    record.set("ID", id);
    record.set("nodeid", parentPath + "." + id);
    return std::string();
}

std::string pointDeleteRefusal(const std::string& id)
{
    const RecordRow row = masterTables.findFollowUpItem(" where ID =" + quoteSql(id));
    if (row.getId() <= 0) return std::string();
    // The dot before the wildcard keeps "0.3" from matching its neighbour "0.31".
    if (masterTables.findFollowUpItem(" where nodeid like " + quoteSql(row.get("nodeid") + ".%") + " limit 0,1").getId() > 0)
        return kPointHasChildrenText;
    if (masterTables.findFollowUpAnswer(" where HFID = " + quoteSql(id) + " limit 0,1").getId() > 0) return kPointUsedText;
    return std::string();
}

std::string deleteFollowUpPoint(const std::string& id, const std::string& name)
{
    // The tree shows a point by its name: one renamed elsewhere since is not the point the operator chose.
    const ListedRecord row{"hfxx", id, "回访考核点", name, name.empty() ? RecordRow() : shownRow(id, {{"MC", name}})};
    return deleteListedRecord(row, [&id] { return pointDeleteRefusal(id); },
                              {"delete from hfxx where ID =" + quoteSql(id)});
}
