/*
 * Builds the questions, menus and SQL text that the order lists show or run, and makes their
 * writes to orders and column templates. Writes to a listed record go through a guard that
 * compares it with the row as listed, so callers must pass that row and not a fresh one. A
 * deletion runs in steps: the ticked IDs become a condition, deletableOrdersStatement narrows
 * them, deleteQuestion words the choice, and deleteOrderWithDependents applies the same test again
 * under the lock. The writing functions return "" for success and otherwise the text to show.
 */
#include "orderlists/listactions.h"

#include "common/listwindow/listedrecord.h"
#include "common/text.h"
#include "data/dbconnection.h"
#include "data/documenttables.h"
#include "data/generictables.h"
#include "data/mastertables.h"
#include "data/sqltext.h"
#include "data/tablepatterns.h"
#include "data/writeguard.h"
#include "platform/gbktext.h"

#include <algorithm>
#include <functional>

namespace orderlists {

namespace {

constexpr const char* kNotDeletable = "\r\n\r\n  已存在配件信息或服务项目的数据将不能删除！ 或 已审核不能删除！";
// Counted in bytes, not characters: 28 bytes hold 14 Chinese characters of two bytes each in GBK.
constexpr std::size_t kTemplateNameBytes = 28;

}  // namespace

std::string selectedOrdersCondition(const std::vector<std::string>& ids)
{
    std::string condition;
    for (const std::string& id : ids) condition += " or wxsj.ID = " + quoteSql(id);
    if (condition.empty()) return condition;
    // substr(3) drops the first " or", and the brackets keep the remaining ones from widening the
    // conditions in front. No IDs give "", which puts no limit on deletableOrdersStatement, so a
    // caller with nothing ticked must stop before using it.
    return " and (" + condition.substr(3) + ")";
}

std::string deletableOrdersStatement(const std::string& condition)
{
    // Each selected order's lines sought by their text key, so that a shop of millions of lines is
    // not read through once for every order.
    return " SELECT wxsj.bh as BH,wxsj.id as ID,wxsj.KID as KID,wxsj.ZDYG as ZDYG,wxsj.ZDRQ as ZDRQ FROM wxsj WHERE not exists (select 1 "
           "from wxmx where " +
           documentKeyIs("wxmx.DJID", "wxsj.ID") + ") AND not exists (select 1 from wxfwxm where " +
           documentKeyIs("wxfwxm.DJID", "wxsj.ID") + ") AND wxsj.SH <>'3'" + condition;
}

std::string deleteQuestion(long long selected, const RecordList& deletable)
{
    const long long count = deletable.count();
    // The numbers the answer acts on, so that the operator sees which orders go.
    std::string numbers;
    constexpr long long kNamed = 10;
    // With 12 deletable orders, the first ten numbers are named and 等 stands for the other two.
    for (long long i = 1; i <= std::min(count, kNamed); ++i) numbers += (i > 1 ? "、" : "") + deletable.at(i).get("BH");
    if (count > kNamed) numbers += "等";
    if (!numbers.empty()) numbers = "（" + numbers + "）";
    // Of 5 selected orders, 5 deletable ask a plain question, and 3 ask about 3 and say that 2
    // cannot go. With none deletable the text is a statement and not a question, so the caller has
    // to tell that case by the count.
    if (count == selected) return "是否确认删除 " + std::to_string(selected) + "条 数据？" + numbers;
    if (count > 0 && count < selected)
        return "是否确认删除 " + std::to_string(count) + "条 数据？" + numbers + " 其中 " + std::to_string(selected - count) +
               " 条不能删除！" + kNotDeletable;
    return std::string("被选择数据不能删除！") + kNotDeletable;
}

std::string convertQuestion(const RecordRow& listed, int target)
{
    return "确定要把当前单据【" + listed.get("BH") + "】转换为[" + (target == 1 ? "安装单" : "维修单") + "]吗？";
}

namespace {

// The columns that tell an order from one another program wrote at its ID after it was deleted.
const std::vector<std::string> kOrderIdentity{"BH", "KID", "ZDYG", "ZDRQ"};

// An update of the listed order alone, under the guard: an order deleted or changed elsewhere since it
// was listed is told, and no other order is written (an ID is never handed out twice).
std::string writeListedOrder(const RecordRow& listed, const std::function<std::string()>& refused, const std::string& assignments,
                             RowWrite* fate)
{
    // The update below finds the order by ID alone; the comparison with the listed row is
    // writeShown's, so the statement must not be run outside it. The assignments go in as raw
    // text, which leaves the quoting of values to the callers.
    ListedRow order = ListedRow::asListed("wxsj", listed, kOrderIdentity, listed.get("BH"));
    return writeShown(
        &order, refused,
        [&] {
            dbConnection.execute("update wxsj set " + assignments + " where ID = " + quoteSql(listed.get("ID")));
            return dbConnection.getLastError();
        },
        {}, fate);
}

}  // namespace

std::string convertListedOrder(const RecordRow& listed, int target, RowWrite* fate)
{
    // Only ZH is written, and no further check is passed: an audited order is not held back here,
    // unlike in clearListedAppConfirmation.
    return writeListedOrder(listed, nullptr, "ZH=" + quoteSql(std::to_string(target)), fate);
}

std::string clearListedAppConfirmation(const RecordRow& listed, RowWrite* fate)
{
    const std::string id = quoteSql(listed.get("ID"));
    return writeListedOrder(
        listed,
        [&] {
            std::string failure;
            // The auditor is read from the database and not from the listed row, so an audit made
            // since the listing counts. A failed read is returned as a refusal; otherwise its
            // empty value would pass for an order not audited.
            const std::string auditor = dbConnection.queryValueQuietly("select SHYG from wxsj where ID = " + id, failure);
            if (!failure.empty()) return failure;
            return auditor.empty() ? std::string() : std::string("当前单据已审核，不能更改！");
        },
        "WGRQ = '0000-00-00 00:00',WXYGH = '0000-00-00 00:00'", fate);
}

std::string deleteOrderWithDependents(const RecordRow& order, RowWrite* fate, Refusal* refusal)
{
    const std::string id = order.get("ID");
    ListedRow asked = ListedRow::asListed("wxsj", order, kOrderIdentity, order.get("BH"));
    const std::string key = quoteSql(id);
    return writeShown(
        &asked,
        [&]() -> std::string {
            // Parts or service lines lie in other tables, so the comparison of the order's own row
            // cannot notice one added since the listing. The statement that chose the order is
            // therefore run again for this ID.
            const RecordList still = documentTables.queryList(deletableOrdersStatement(" and wxsj.ID = " + key));
            // The error comes before the count, so that a failed query is not reported as an order
            // with parts or an audit.
            if (!dbConnection.getLastError().empty()) return dbConnection.getLastError();
            return still.count() == 0 ? "单据【" + order.get("BH") + "】已有配件信息或服务项目，或已审核，不能删除！" : std::string();
        },
        [&]() -> std::string {
            // The order goes first, then the rows that point to it by DJID. The first failure ends
            // the loop and its text is returned, so the later statements do not run.
            for (const std::string& statement :
                 {"delete from wxsj where ID =" + key, "delete from wxyg where DJID =" + key, "delete from tctx where DJID =" + key,
                  "delete from cg_sfkmx where DJID =" + key, "delete from cg_djfygl where DJID =" + key})
                if (std::string failed = dbConnection.execute(statement); !failed.empty()) return failed;
            return {};
        },
        {}, fate, refusal);
}

std::string templateMenuHtml(const RecordList& templates, const std::string& currentName)
{
    std::string rows;
    for (long long i = 1; i <= templates.count(); ++i) {
        // The links carry the template's ID: for ID 7 the events are lpzmb_7 to choose, edit:7 and
        // del:7. The tick goes by name, so two templates of the same name are both ticked.
        const RecordRow& row = templates.at(i);
        const std::string id = std::to_string(row.getId());
        const std::string mark = row.get("MC") == currentName ? "√ " : "   ";
        rows += "<tr hight=30px><td>" + mark + "<a event=lpzmb_" + id + "><font size=11pt>" + escapeHtmlText(row.get("MC")) +
                "</font></a></td><td></td><td>   <a event=edit:" + id +
                "><image index=0 style=g hotstyle=l></a></td><td <font size=16pt></font></td><td>   <a event=del:" + id +
                "><image index=1 style=g hotstyle=l></a></td><td <font size=16pt></font></td></tr>";
    }
    // Without templates a single 默认模板 line stands in. Its events end in an empty ID, and it has no
    // delete link, as there is no row to delete.
    if (templates.count() == 0)
        rows += std::string("<tr hight=30px><td><a event=lpzmb_><font size=11pt>") + (currentName == "默认模板" ? "√ " : "") +
                "默认模板</font></a></td><td></td><td>   <a event=edit:><image index=0 style=g hotstyle=l></a></td><td <font "
                "size=16pt></font></td><td>   </td><td <font size=16pt></font></td></tr>";
    rows += "<tr hight=30px><td  colspan=6><a event=><font size=11pt><hr color=#C0C0C0></font></a></td></tr>"
            "<tr hight=30px><td><a event=searchcol><font size=11pt>搜索区设置</font></a></td><td></td><td>   <a "
            "event=searchcols><image index=0 style=g hotstyle=l></a></td><td <font size=12pt></font></td><td>  </td><td <font "
            "size=16pt></font></td></tr>";
    return "<table border=0>" + rows + "</table>";
}

std::string partsStateText(const std::string& tdwid)
{
    static const char* const states[] = {"未申请", "申请(未入库)", "申请(已入库)", "员工借出", "退新", "退旧", "核销或已用\r\n"};
    // The range is checked before the cast, which keeps the index within the seven texts: "3"
    // takes index 2, 申请(已入库).
    const double n = readNumber(tdwid);
    if (n < 1 || n > 7) return std::string();
    return states[static_cast<int>(n) - 1];
}

std::string partsLineMenu(const std::string& tdwid, bool lineFound)
{
    static const std::string apply =
        "<a event =wxmx_入库>申请</a></br><hr></br><a event =wxmx_出库>员工借件</a></br><hr></br><a event =wxmx_删除>删除</a>";
    std::string menu;
    if (tdwid.empty())
        menu = lineFound ? apply : "<a event =wxmx_保存>保存</a>";
    else if (tdwid == "1")
        menu = apply;
    else if (tdwid == "2")
        menu = "等待签收入库中";
    else if (tdwid == "3")
        menu = "<a event =wxmx_出库>员工出库</a>";
    else if (tdwid == "4")
        menu = "<a event =wxmx_退旧>退旧</a></br><hr></br><a event =wxmx_退新>退新</a></br><hr></br><a event =wxmx_核销>核销</a>";
    // The entry row is not stored yet, so it has nothing to attach a 备注 to. It is recognised by
    // the word 保存 in its menu, so another menu that used this word would lose its 备注 link. States
    // 5 to 7 get that link alone.
    if (menu.find("保存") == std::string::npos) menu += "</br><hr></br><a event =wxmx_备注>备注</a>";
    return menu;
}

std::string orderPartsStatement(const std::string& orderId)
{
    const std::string id = quoteSql(orderId);
    // Both tables have an ID, so the aliases mxid and pjid keep the line's apart from the part's.
    // The join drops a line whose PJID has no pjsj row.
    return "select wxmx.ID as mxid,wxmx.*,pjsj.MC,pjsj.BH as pjbh,pjsj.PJCB as pjcb,pjsj.ID as pjid from wxmx join pjsj on "
           "wxmx.PJID = pjsj.ID where GDID = " + id + " and DJID =" + id + " LIMIT 0,10";
}

std::string cutTemplateName(const std::string& name)
{
    std::size_t end = 0;
    while (end < name.size()) {
        const std::size_t next = end + platform::gbkCharLength(name, end);
        // A character is taken whole or not at all: after 27 single bytes a two-byte character
        // would end at 29, so the name is cut at 27. Ending exactly at 28 is allowed.
        if (next > kTemplateNameBytes) break;
        end = next;
    }
    return name.substr(0, end);
}

std::string deleteListTemplate(const std::string& id, const std::string& name)
{
    // The row holds just the name, so that is all the guard can compare with the stored template.
    RecordRow shown;
    shown.set("MC", name);
    return deleteListedRecord({"sysinfo", id, "模板", name, shown}, nullptr, {"delete from sysinfo where ID = " + quoteSql(id)});
}

std::string renameListTemplate(const RecordRow& listed, const std::string& name, RowWrite* fate)
{
    // The refusal uses the old name, the one the operator sees in the list. The new name is
    // written as given; cutTemplateName has to be applied before.
    ListedRow row = ListedRow::asListed("sysinfo", listed, {"BH"}, listed.get("MC"), "模板");
    return writeShown(
        &row, nullptr,
        [&] {
            dbConnection.execute("update sysinfo set MC = " + quoteSql(name) + " where ID = " + quoteSql(listed.get("ID")));
            return dbConnection.getLastError();
        },
        {}, fate);
}

std::string addListTemplate(const std::string& name)
{
    std::string full;
    // Count and insert share one lock, or two workstations could both see five templates and both
    // add one. The full text leaves through its own variable, so a full list ends the locked run
    // without counting as a failed write.
    const std::string failure = runUnderWriteLock([&]() -> std::string {
        const RecordList count = dbConnection.query("select count(*) as N from sysinfo where BH = 'rp_templet_setting'");
        // Without this check a failed count would bring no row, and the limit below would be
        // passed over.
        if (std::string failed = dbConnection.getLastError(); !failed.empty()) return failed;
        // Five templates still allow a sixth; six refuse. The row below must carry the same BH as
        // the count, or it would not be counted next time.
        if (count.count() > 0 && readNumber(count.at(1).view("N")) >= kMostListTemplates) {
            full = kListTemplatesFullText;
            return {};
        }
        RecordRow row;
        row.set("BH", "rp_templet_setting");
        row.set("MC", name);
        row.set("SZ", "");
        row.set("XS", "");
        return masterTables.insertSystemSetting(row);
    });
    return failure.empty() ? full : failure;
}

}  // namespace orderlists
