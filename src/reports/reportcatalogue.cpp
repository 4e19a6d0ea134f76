/*
 * Describes the goods and service reports as data: which windows there are, their grid columns,
 * their filter layouts and their SQL. A report's entry is found by key or by form name, and its
 * kind then selects the columns, the date prefix and the query template. Columns name the fields
 * that the templates select, so an alias and its column have to change together. The tables are
 * built on first use and live until the program ends, so pointers and references to them stay
 * valid.
 */
#include "reports/reportcatalogue.h"

#include "common/modules/windowinputs.h"

namespace reports {

const std::vector<ReportEntry>& reportEntries()
{
    using K = ReportKind;
    // The values follow the field order of ReportEntry. A summary names its detail report by key,
    // as jhdhz names jhdmx, and a detail leaves that text empty; a misspelt key would make
    // reportEntry return null. Summary and detail of a pair carry the same kind condition, so that
    // the detail draws on the same kinds of lines as the sums.
    static const std::vector<ReportEntry> entries = {
        {"hpwlhz", "GoodsMovementSummaryForm", "货品物料往来汇总表", "4111", K::GoodsSummary, "", "hpwlmx", nullptr, "", "",
         "超级按钮货品汇总表", "超级按钮完成率导出", "超级按钮完成率打印"},
        {"hpwlmx", "GoodsMovementDetailForm", "货品物料往来明细表", "4112", K::GoodsDetail, "", "", &goodsMovementDetailPreset, "",
         "", "超级按钮统计_货品明细", "超级按钮导出_货品明细", "超级按钮打印_货品明细"},
        {"jhdhz", "PurchaseSummaryForm", "采购汇总表", "4117", K::GoodsSummary, " where (wxmx.KID = '2' OR wxmx.KID = '14')",
         "jhdmx", nullptr, "0", "0", "超级按钮统计_进货汇总", "超级按钮导出_进货汇总", "超级按钮打印_进货汇总"},
        {"jhdmx", "PurchaseDetailForm", "采购明细表", "4118", K::GoodsDetail, " where (wxmx.KID = '2' OR wxmx.KID = '14')", "",
         &purchaseDetailPreset, "0", "0", "超级按钮统计_进货明细", "超级按钮导出_进货明细", "超级按钮打印_进货明细"},
        {"xsdhz", "SalesSummaryForm", "销售汇总表", "4119", K::GoodsSummary, " where wxmx.KID = '3'", "xsdmx", nullptr, "0", "0",
         "超级按钮统计_销售汇总", "超级按钮导出_销售汇总", "超级按钮打印_销售汇总"},
        {"xsdmx", "SalesDetailForm", "销售明细表", "4120", K::GoodsDetail, " where wxmx.KID = '3'", "", &salesDetailPreset, "0", "0",
         "超级按钮统计_销售明细", "超级按钮导出_销售明细", "超级按钮打印_销售明细"},
        {"jjwlhz", "OldPartsSummaryForm", "旧件汇总表", "4122", K::GoodsSummary, " where (wxmx.KID = '27' OR wxmx.KID = '37')",
         "jjwlmx", nullptr, "", "1", "超级按钮统计_旧件汇总", "超级按钮导出_旧件汇总", "超级按钮打印_旧件汇总"},
        {"jjwlmx", "OldPartsDetailForm", "旧件明细表", "4123", K::GoodsDetail, " where (wxmx.KID = '27' OR wxmx.KID = '37')", "",
         &oldPartsDetailPreset, "", "1", "超级按钮统计_旧件明细", "超级按钮导出_旧件明细", "超级按钮打印_旧件明细"},
        {"wxdhz", "RepairMaterialsSummaryForm", "维修材料与备件汇总窗口", "", K::GoodsSummary, " where wxmx.KID = '1'", "wxdmx",
         nullptr, "", "", "超级按钮统计_进货汇总", "超级按钮导出_进货汇总", "超级按钮打印_进货汇总"},
        {"wxdmx", "RepairMaterialsDetailForm", "统计维修材料与备件明细表", "", K::GoodsDetail, " where wxmx.KID = '1'", "",
         &repairMaterialsDetailPreset, "0", "0", "超级按钮统计_进货明细", "超级按钮导出_进货明细", "超级按钮打印_进货明细"},
        {"wxfwtj", "ServiceItemSummaryForm", "维修服务项目统计", "4126", K::ServiceSummary, "", "wxfwmx", nullptr, "", "",
         "超级按钮统计_维修服务", "超级按钮导出_维修服务", "超级按钮打印_维修服务"},
        {"wxfwmx", "ServiceItemDetailForm", "维修服务项目明细统计", "", K::ServiceDetail, "", "", &serviceItemDetailPreset, "", "",
         "超级按钮统计_服务项目明细", "超级按钮导出服务项目明细", "超级按钮打印_服务项目明细"},
    };
    return entries;
}

// Compares the whole key, upper and lower case apart, and returns null for an unknown one, so a
// caller has to check before use.
const ReportEntry* reportEntry(std::string_view key)
{
    for (const ReportEntry& e : reportEntries())
        if (key == e.key) return &e;
    return nullptr;
}

// The same search by window name, for a caller that knows only its form; null when the form is not
// in the table.
const ReportEntry* reportEntryOfForm(std::string_view formName)
{
    for (const ReportEntry& e : reportEntries())
        if (formName == e.formName) return &e;
    return nullptr;
}

// Each column holds a title, the query field it shows and a width. A column without a field takes
// nothing from the query, and the last one of each list has width 0 and carries the ID belonging
// to the row.
const std::vector<ReportColumn>& reportColumns(ReportKind kind)
{
    static const std::vector<ReportColumn> goodsSummary = {
        {"", "", 30},          {"配件编号", "PJBH", 100}, {"厂派编号", "PJCB", 100}, {"名称", "PJMC", 200}, {"型号", "XH", 100},
        {"规格", "PJGG", 100}, {"数量", "SL", 60},        {"金额", "JE", 100},       {"", "PJID", 0},
    };
    static const std::vector<ReportColumn> goodsDetail = {
        {"", "", 30},           {"往来单位", "DWMC", 180}, {"单据类型", "DJLX", 0}, {"单号", "DJBH", 110}, {"日期", "RQ", 110},
        {"配件编号", "PJBH", 110}, {"厂派编号", "PJCB", 100}, {"名称", "PJMC", 180},   {"型号", "XH", 100},   {"数量", "SL", 60},
        {"单价", "DJ", 80},       {"金额", "JE", 100},       {"", "WXID", 0},
    };
    static const std::vector<ReportColumn> serviceSummary = {
        {"No", "", 40}, {"服务编号", "FWBH", 90}, {"名称", "FWMC", 290}, {"金额", "JE", 90}, {"", "FWXMID", 0},
    };
    static const std::vector<ReportColumn> serviceDetail = {
        {"No", "", 40},           {"客户名称", "DWMC", 150}, {"地址", "LXDZ", 260}, {"单据类型", "DJLX", 90},
        {"信息来源", "XXLY", 90}, {"接机日期", "RQ", 110},   {"服务费", "JE", 80},  {"", "DJID", 0},
    };
    switch (kind) {
    case ReportKind::GoodsSummary: return goodsSummary;
    case ReportKind::GoodsDetail: return goodsDetail;
    case ReportKind::ServiceSummary: return serviceSummary;
    // The last kind leaves the switch and is answered by the return below, which gives the
    // function a result on every path.
    case ReportKind::ServiceDetail: break;
    }
    return serviceDetail;
}

namespace {
// The text breaks off with two braces open, the outer object and "H". A layout that starts with it
// has to add its fields and close both.
constexpr const char* kReportLayoutHead = R"({"n":"CS","c":"服务反馈","idate":{"v":1},"C":{"b":"#D5B32B","f":"#FFF"},"H":{)";
}  // namespace

const std::string& goodsFilterLayout()
{
    // The pieces join into one JSON text, so each piece before the last ends with a comma. Of the
    // three braces at the end, the first closes the last field, the others what kReportLayoutHead
    // left open.
    static const std::string text =
        std::string(kReportLayoutHead) +
        R"("RQ":{"c":"报表期间","w":160,"n":0,"t":6},"RQ1":{"c":" 至 ","w":150,"n":0,"t":6},)"
        R"("PJID":{"c":"货品资料","w":200,"n":0,"t":5},"PJFL":{"c":"系统分类","w":140,"n":0,"t":0},)"
        R"("DWID":{"c":"往来单位","w":200,"n":0,"t":5},"YYWH":{"c":"元件位号","w":0,"n":0},"JCF":{"c":"检查费","w":0,"n":0},)"
        R"("CQYY":{"c":"超期原因","w":0,"n":0,"t":4},"ZDY1":{"c":"自定义1","w":0,"n":0,"t":1,"col":16711680},)"
        R"("ZDY3":{"c":"自定义3","w":0,"n":0,"t":1},"ZDY2":{"c":"自定义2","w":0,"n":0,"t":1,"col":16711680}}})";
    return text;
}

const std::string& serviceFilterLayout()
{
    // Built on the same head, with the same RQ and RQ1 period fields as the goods layout, so both
    // kinds of report take their dates under the same names.
    static const std::string text =
        std::string(kReportLayoutHead) +
        R"("RQ":{"c":"报表期间","w":160,"n":0,"t":6},"RQ1":{"c":" 至 ","w":150,"n":0,"t":6},)"
        R"("JSLX":{"c":"结算类型","w":160,"n":0,"t":0},"FWID":{"c":"服务名称","w":200,"n":0,"t":4},)"
        R"("PJFL":{"c":"系统分类","w":0,"n":0,"t":0}}})";
    return text;
}

// The prefix names the table of the lines, which the from clause of the kind's template has to
// contain. Some templates join wxsj as well, which has an RQ of its own, so a date column without
// a prefix could be ambiguous.
const char* datePrefix(ReportKind kind) { return isServiceReport(kind) ? "wxfwxm." : "wxmx."; }

// The result is not yet runnable: the mark #搜索条件# has to be replaced by the search condition, or
// by nothing, first.
std::string queryTemplate(const ReportEntry& entry)
{
    // A kind condition that is not empty already opens the where clause, so the text put in for
    // the mark has to continue it with " and ". The service templates have no where before the
    // mark, and there the text has to bring its own.
    const std::string kinds = entry.kindCondition;
    switch (entry.kind) {
    case ReportKind::GoodsSummary:
        // The lines of every kind part by part, each part's lines of the period sought in the index of
        // the part and the date (a key stored as 12 or 12.0 alike), in the parts' order: a page of a
        // year reads its own parts' lines only, and no period's lines are sorted. Sought by kind and
        // date, a year's lines were each read and sorted by part first.
        if (kinds.empty())
            return "select sum(wxmx.SL) as SL ,sum(wxmx.JE) as JE ,pjsj.MC as PJMC ,pjsj.XH ,pjsj.PJCB ,pjsj.BH as PJBH ,pjsj.GG as "
                   "PJGG ,wxmx.DJ ,wxmx.TDWID ,wxmx.KID,pjsj.ID as PJID " + std::string(kPartLedLines) + " #搜索条件# group by pjsj.ID";
        // GG feeds the 规格 column, which the summary's columns name.
        return "select sum(wxmx.SL) as SL ,sum(wxmx.JE) as JE ,pjsj.MC as PJMC ,pjsj.XH ,pjsj.PJCB ,pjsj.BH as PJBH ,pjsj.GG as PJGG "
               ",wxmx.DJ ,wxmx.TDWID ,wxmx.KID,pjsj.ID as PJID from (wxmx INNER JOIN pjsj on wxmx.PJID =pjsj.ID) " +
               kinds + "  #搜索条件# group by wxmx.PJID";
    // The amount is worked out per line as quantity times price, 3 at 12.5 giving 37.5, while the
    // goods summary adds up the stored JE. The left join keeps lines whose order has no matching
    // customer, with an empty DWMC; a line without its part or its order drops out.
    case ReportKind::GoodsDetail:
        // In line order, so that the pages of a result neither overlap nor skip lines.
        return "select wxsj.BH as DJBH,khsj.MC as DWMC,wxsj.RQ,wxmx.SL as SL , wxmx.SL * wxmx.DJ as JE ,wxmx.DJ,pjsj.MC as PJMC "
               ",pjsj.XH ,pjsj.PJCB ,pjsj.BH as PJBH ,wxmx.TDWID ,wxmx.KID,wxmx.ID as MXID,wxsj.ID AS WXID from (((wxmx INNER JOIN "
               "pjsj on wxmx.PJID =pjsj.ID) join wxsj on wxsj.ID = wxmx.DJID) LEFT JOIN khsj ON khsj.id = wxsj.dwid) " +
               kinds + " #搜索条件# order by wxmx.ID";
    case ReportKind::ServiceSummary:
        // One row per service, its FWJE summed: lines of 80 and 50 give a JE of 130. The other
        // fields of wxfwxm.* come from a single line of the group, so only the service's own
        // fields and the sum speak for the whole row.
        return "select fwxm.ID AS FWXMID,wxfwxm.*,fwxm.BH AS FWBH,fwxm.MC AS FWMC,SUM(wxfwxm.FWJE) AS JE from (wxfwxm JOIN fwxm on "
               "wxfwxm.FWID = fwxm.ID)  #搜索条件# GROUP BY wxfwxm.FWID";
    case ReportKind::ServiceDetail: break;
    }
    // The customer's name and address are read from the order itself, so no customer table is
    // joined. Sorting by the line's ID gives the pages a fixed order, and DJID leads from a row to
    // its order.
    return "select wxsj.KHXM AS DWMC,wxsj.LXDZ,wxsj.XXLY,wxsj.DJLX,wxsj.RQ,wxfwxm.FWJE AS JE,wxsj.ID AS DJID from (wxfwxm JOIN wxsj on "
           "wxfwxm.DJID = wxsj.ID)  #搜索条件# order by wxfwxm.ID";
}

}  // namespace reports
