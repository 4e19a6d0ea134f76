/*
 * Holds the built-in layout texts for toolbars, search headers and the work-order list, and finds
 * seven of them by key. These texts are constants, built on the first call of their function and
 * then shared by reference. A key without a fixed text gives an empty string, which leaves the
 * caller free to turn to other defaults. The work-order column catalogue is different: it is
 * computed at each call by merging the document-kind template with the list's own columns, then
 * hiding or dropping some of them.
 */
#include "common/layouts/layoutdefaults.h"

#include "common/layouts/kinddefinitions.h"
#include "platform/json/jsonobject.h"

#include <initializer_list>
#include <utility>
#include <vector>

// The texts below are handed out exactly as written. Two of them write a member twice ("-" in the
// main toolbar, SHRQ in the list columns): the reader keeps the first place and the last value.

const std::string& mainToolbarLayout()
{
    // After reading, one "-" is left, between c5201 and c5222; the second, in front of 超期信息, adds
    // no entry of its own. Entries differ in what they carry: "-" has neither w nor i, and about
    // has no i. Position and f are independent too: c5111 has f 1 but stands among entries with f
    // 600.
    static const std::string text =
        R"json({"n":"i-图标位置,a-模块名,d-是否显示,f-位置","c":"导航主按钮","H":{)json"
        R"json("c1121":{"c":"系统设置","w":10,"i":32,"f":1})json"
        R"json(,"c1141":{"c":"导入Excel","w":0,"i":29,"f":1})json"
        R"json(,"c1101":{"c":"系统数据备份","w":-1,"i":29,"f":1})json"
        R"json(,"c1111":{"c":"系统数据恢复","w":-1,"i":29,"f":1})json"
        R"json(,"c1131":{"c":"系统重建","w":0,"i":29,"f":1})json"
        R"json(,"c1151":{"c":"员工提成方案","w":0,"i":29,"f":1})json"
        R"json(,"c1171":{"c":"操作日志","w":0,"i":29,"f":1})json"
        R"json(,"c2111":{"c":"维修检测","w":150,"i":34,"f":200})json"
        R"json(,"c2141":{"c":"客户投述","w":0,"i":29,"f":200})json"
        R"json(,"c2131":{"c":"客户回访","w":0,"i":29,"f":200})json"
        R"json(,"c2151":{"c":"多次维修","w":0,"i":29,"f":200})json"
        R"json(,"c2181":{"c":"返修投诉处理","w":0,"i":29,"f":200})json"
        R"json(,"c2112":{"c":"安装管理","w":0,"i":34,"f":200})json"
        R"json(,"c2182":{"c":"销售需安装","w":0,"i":29,"f":200})json"
        R"json(,"c4232":{"c":"货运管理","w":0,"i":27,"f":500})json"
        R"json(,"c3101":{"c":"员工打卡","w":0,"i":29,"f":500})json"
        R"json(,"c3111":{"c":"员工考勤表","w":0,"i":29,"f":500})json"
        R"json(,"c8991":{"c":"单据查询","w":150,"i":27,"f":500})json"
        R"json(,"c4131":{"c":"应收应付管理","w":150,"i":27,"f":400})json"
        R"json(,"c913801":{"c":"厂家结算","w":0,"i":27,"f":400})json"
        R"json(,"c4101":{"c":"员工工资结算","w":0,"i":27,"f":400})json"
        R"json(,"c4151":{"c":"员工结算统计","w":0,"i":27,"f":400})json"
        R"json(,"c4102":{"c":"员工奖惩管理","w":0,"i":27,"f":400})json"
        R"json(,"c4129":{"c":"信息员考核","w":0,"i":27,"f":400})json"
        R"json(,"c4130":{"c":"维修员考核","w":0,"i":27,"f":400})json"
        R"json(,"c3141":{"c":"帐面库存","w":150,"i":27,"f":500})json"
        R"json(,"c4231":{"c":"员工库存","w":0,"i":27,"f":500})json"
        R"json(,"c4111":{"c":"货品往来汇总表","w":0,"i":27,"f":500})json"
        R"json(,"c4112":{"c":"货品往来明细表","w":0,"i":27,"f":500})json"
        R"json(,"c4122":{"c":"旧件汇总表","w":0,"i":27,"f":500})json"
        R"json(,"c4113":{"c":"分类统计分析","w":10,"i":27,"f":500})json"
        R"json(,"c4114":{"c":"维修工单统计","w":0,"i":27,"f":500})json"
        R"json(,"c4115":{"c":"工单状态统计","w":0,"i":27,"f":500})json"
        R"json(,"c4116":{"c":"维修员业务统计","w":80,"i":27,"f":500})json"
        R"json(,"c4126":{"c":"维修服务项目统计","w":0,"i":27,"f":500})json"
        R"json(,"c4127":{"c":"回访满意度统计","w":0,"i":27,"f":500})json"
        R"json(,"c4117":{"c":"进货汇总表","w":0,"i":27,"f":500})json"
        R"json(,"c4118":{"c":"进货明细表","w":0,"i":27,"f":500})json"
        R"json(,"c4119":{"c":"销售汇总表","w":0,"i":27,"f":500})json"
        R"json(,"c4120":{"c":"销售明细表","w":0,"i":27,"f":500})json"
        R"json(,"c4124":{"c":"收付帐统计报表","w":0,"i":27,"f":500})json"
        R"json(,"c4125":{"c":"收付帐明细报表","w":80,"i":27,"f":500})json"
        R"json(,"c4121":{"c":"经营状况报表","w":80,"i":27,"f":500})json"
        R"json(,"c4161":{"c":"日常费用统计","w":0,"i":27,"f":500})json"
        R"json(,"c5171":{"c":"货品物料","w":150,"i":28,"f":600})json"
        R"json(,"c5181":{"c":"往来单位","w":10,"i":28,"f":600})json"
        R"json(,"c5182":{"c":"厂家商家","w":0,"i":28,"f":600})json"
        R"json(,"c5101":{"c":"员工信息","w":0,"i":28,"f":600})json"
        R"json(,"c5201":{"c":"门店信息","w":0,"i":28,"f":600})json"
        R"json(,"-":{"c":"-","f":600})json"
        R"json(,"c5222":{"c":"品牌信息","w":0,"i":28,"f":600})json"
        R"json(,"c5131":{"c":"类别信息","w":0,"i":28,"f":600})json"
        R"json(,"c5161":{"c":"电器型号","w":0,"i":28,"f":600})json"
        R"json(,"c5111":{"c":"操作员权限","w":0,"i":18,"f":1})json"
        R"json(,"c5151":{"c":"安装维修设置","w":0,"i":28,"f":600})json"
        R"json(,"c5153":{"c":"服务项目","w":0,"i":28,"f":600})json"
        R"json(,"c5141":{"c":"仓库","w":0,"i":28,"f":600})json"
        R"json(,"c5191":{"c":"银行账户","w":0,"i":28,"f":600})json"
        R"json(,"c5211":{"c":"会计科目","w":0,"i":28,"f":600})json"
        R"json(,"c5121":{"c":"数据字典","w":0,"i":28,"f":600})json"
        R"json(,"-":{"c":"-","f":600})json"
        R"json(,"超期信息":{"c":"超期信息","w":0,"i":28,"f":600})json"
        R"json(,"sms":{"c":"短信收发","w":0,"i":29,"f":800})json"
        R"json(,"smssearch":{"c":"短信管理","w":0,"i":29,"f":800})json"
        R"json(,"tel":{"c":"来电显示","w":0,"i":29,"f":800})json"
        R"json(,"telsearch":{"c":"来电管理","w":0,"i":29,"f":800})json"
        R"json(,"help":{"c":"联机帮助","w":0,"i":29,"f":900})json"
        R"json(,"website":{"c":"访问网站","w":0,"i":29,"f":900})json"
        R"json(,"about":{"c":"关于本系统","w":0,"f":900})json"
        R"json(}})json";
    return text;
}

const std::string& documentToolbarLayout()
{
    // The names are what tells the entries apart, since several have an empty caption. That is why
    // the entries without caption, i and ts are numbered xl2, xl3 and xl4: under one shared name
    // the reader would keep a single one.
    static const std::string text =
        R"json({"n":"","c":"主导航","H":{)json"
        R"json("xz":{"c":"","w":10,"t":1,"i":0})json"
        R"json(,"pre":{"c":"","w":10,"t":0,"i":1,"ts":"上一条"})json"
        R"json(,"next":{"c":"","w":10,"t":0,"i":2,"ts":"下一条"})json"
        R"json(,"print":{"c":"","w":10,"t":0,"i":3,"ts":"打印"})json"
        R"json(,"xl2":{"c":"","w":10,"t":1})json"
        R"json(,"save":{"c":"保存","w":10,"t":0,"i":4,"ts":"保存数据"})json"
        R"json(,"xl3":{"c":"","w":10,"t":1})json"
        R"json(,"sh":{"c":"审核","w":10,"t":0,"i":5,"ts":"审核后不能更改数据"})json"
        R"json(,"xl4":{"c":"","w":10,"t":1})json"
        R"json(,"sz":{"c":"","w":10,"t":1,"i":6})json"
        R"json(}})json";
    return text;
}

const std::string& workOrderExtraButtonsLayout()
{
    // The captions are empty and the wording stands in ts, so an entry added without ts would
    // carry no text at all. Only fsdx has a t; code that reads t has to cope with its absence.
    static const std::string text =
        R"json({"n":"","c":"导航子按钮组","H":{)json"
        R"json("khhf":{"c":"","w":80,"i":24,"ts":"客户回访"})json"
        R"json(,"khbj":{"c":"","w":80,"i":8,"ts":"客户编辑"})json"
        R"json(,"khlxk":{"c":"","w":80,"i":9,"ts":"客户联系卡"})json"
        R"json(,"fsdx":{"c":"","w":80,"t":1,"i":23,"ts":"发送短信"})json"
        R"json(,"wxzl":{"c":"","w":80,"i":13,"ts":"维修资料"})json"
        R"json(,"djrz":{"c":"","w":80,"i":14,"ts":"操作日志"})json"
        R"json(}})json";
    return text;
}

const std::string& listToolbarLayout()
{
    // Latin and Chinese names are mixed, and 导出 and 导出_xl2 are two separate entries. The Chinese
    // names are data like the captions, so the encoding of this source decides their bytes.
    static const std::string text =
        R"json({"n":"","c":"导航子按钮组","H":{)json"
        R"json("xz":{"c":"","w":80,"t":1,"i":0,"ts":"增加一条新记录"})json"
        R"json(,"edit":{"c":"编辑","w":80,"t":0,"i":16,"ts":"修改一条记录"})json"
        R"json(,"del":{"c":"删除","w":80,"t":0,"i":17,"ts":"删除记录"})json"
        R"json(,"print":{"c":"打印","w":80,"t":0,"i":3})json"
        R"json(,"导出":{"c":"导出","w":80,"t":0,"i":18,"ts":"导出表中数据到Excel文档"})json"
        R"json(,"导出_xl2":{"c":"","w":10,"t":1})json"
        R"json(,"联系卡":{"c":"客户联系卡","w":80,"t":0,"i":9,"ts":"客户往来联系信息记录"})json"
        R"json(,"回访":{"c":"回访","w":80,"t":0,"i":24,"ts":"客户回访"})json"
        R"json(,"返修":{"c":"返修","w":80,"t":0,"i":10,"ts":"返修"})json"
        R"json(,"发送短信":{"c":"发送短信","w":80,"t":0,"i":23,"ts":"发送短信"})json"
        R"json(,"sz":{"c":"","w":80,"t":1,"i":6,"ts":"设置"})json"
        R"json(}})json";
    return text;
}

const std::string& stockListButtonsLayout()
{
    // The wording is repeated in n here, where the other button texts use ts; a lookup of ts finds
    // nothing in this layout.
    static const std::string text =
        R"json({"n":"","c":"导航子按钮组","H":{)json"
        R"json("jgfs":{"c":"价格方式","w":80,"t":0,"i":33,"n":"价格方式"})json"
        R"json(,"mxzb":{"c":"明细帐本","w":80,"t":0,"i":11,"n":"明细帐本"})json"
        R"json(,"dc":{"c":"导出","w":80,"t":0,"i":18,"n":"导出"})json"
        R"json(,"dy":{"c":"打印","w":80,"t":0,"i":3,"n":"打印"})json"
        R"json(}})json";
    return text;
}

const std::string& workOrderSearchHeaderLayout()
{
    // A pair of date fields read as a range: the first has no caption, and the second has 至
    // ("to"), which stands between the two.
    static const std::string text =
        R"json({"n":"","c":"","H":{)json"
        R"json("RQ":{"c":"","w":120,"n":0,"t":6})json"
        R"json(,"RQ2":{"c":"至","w":120,"n":0,"t":6})json"
        R"json(}})json";
    return text;
}

const std::string& stockSearchHeaderLayout()
{
    // PJFL is the one field without n, so a reader of this layout has to expect that member to be
    // missing.
    static const std::string text =
        R"json({"n":"","c":"","H":{)json"
        R"json("LBBM":{"c":"配件分类","w":200,"n":0,"t":1})json"
        R"json(,"PJFL":{"c":"配件系统分类","w":100,"t":0})json"
        R"json(,"DQPP":{"c":"品牌","w":100,"n":0,"t":1})json"
        R"json(,"BH":{"c":"配件编号","w":100,"n":0})json"
        R"json(,"PJCB":{"c":"厂家编号","w":100,"n":0})json"
        R"json(,"MC":{"c":"配件名称","w":200,"n":0})json"
        R"json(,"XH":{"c":"型号","w":200,"n":0})json"
        R"json(}})json";
    return text;
}

const std::string& workOrderListColumns()
{
    // Only KF (140), WXYXM (80) and HHZT (80) have a width above 0; the other columns are there to
    // be chosen but start hidden. SHRQ ends up in its first place, between YHJE and DYCS, with the
    // value written last: width 0 and no t.
    static const std::string text =
        R"json({"n":"","c":"维修列表模板","H":{)json"
        R"json("KF":{"c":"服务进度","w":140,"t":4})json"
        R"json(,"QJRQ":{"c":"取消日期","w":0,"t":7})json"
        R"json(,"WXYXM":{"c":"维修员姓名","w":80,"t":4})json"
        R"json(,"WXYTC":{"c":"维修员提成","w":0})json"
        R"json(,"WXYQTTC":{"c":"维修员其它提成","w":0})json"
        R"json(,"WXYGH":{"c":"APP维修确认时间","w":0,"t":7})json"
        R"json(,"GZYYBH":{"c":"APP上门时间","w":0,"t":7})json"
        R"json(,"WXCSBH":{"c":"定位地址","w":0})json"
        R"json(,"SYPJ":{"c":"所用配件","w":0})json"
        R"json(,"CLF":{"c":"材料费","w":0})json"
        R"json(,"QTF":{"c":"其它费","w":0})json"
        R"json(,"HJFXX":{"c":"其它费详细","w":0})json"
        R"json(,"BZ":{"c":"维修备注","w":0})json"
        R"json(,"JFFS":{"c":"交付方式","w":0,"t":4})json"
        R"json(,"JFSM":{"c":"交付说明","w":0})json"
        R"json(,"FJRQ":{"c":"发件日期","w":0,"t":7})json"
        R"json(,"FJPH":{"c":"发件票号","w":0})json"
        R"json(,"HHZT":{"c":"工单状态","w":80,"t":4})json"
        R"json(,"YHYJ":{"c":"用户意见","w":0,"t":4})json"
        R"json(,"HFSJ":{"c":"回访时间","w":0,"t":7})json"
        R"json(,"HFRY":{"c":"回访人员","w":0})json"
        R"json(,"HFJG":{"c":"回访结果","w":0})json"
        R"json(,"HFXS":{"c":"回访形式","w":0})json"
        R"json(,"HFNR":{"c":"回访内容","w":0})json"
        R"json(,"BFHR":{"c":"被回访人","w":0})json"
        R"json(,"HFSM":{"c":"回访说明","w":0})json"
        R"json(,"WXBX":{"c":"维修保修","w":0})json"
        R"json(,"PDBMID":{"c":"派单部门","w":0})json"
        R"json(,"PDRQ":{"c":"派单时间","w":0})json"
        R"json(,"JDRQ":{"c":"接单时间","w":0})json"
        R"json(,"JDYID":{"c":"接单员","w":0})json"
        R"json(,"DQCS":{"c":"电器参数表","w":0})json"
        R"json(,"YHJS":{"c":"用户结算金额","w":0})json"
        R"json(,"YHJE":{"c":"优惠金额","w":0})json"
        R"json(,"SHRQ":{"c":"审核日期","w":0,"t":7})json"
        R"json(,"DYCS":{"c":"打印次数","w":0})json"
        R"json(,"FDXCS":{"c":"发短信次数","w":0})json"
        R"json(,"TPSL":{"c":"上传图数量","w":0})json"
        R"json(,"YHHJ":{"c":"用户合计","w":0})json"
        R"json(,"CJHJ":{"c":"厂家合计","w":0})json"
        R"json(,"ZDYG":{"c":"制单员工","w":0})json"
        R"json(,"ZDRQ":{"c":"制单日期","w":0})json"
        R"json(,"SHYG":{"c":"审核员工","w":0})json"
        R"json(,"SHRQ":{"c":"审核日期","w":0})json"
        R"json(}})json";
    return text;
}

const std::string& fixedLayoutText(const std::string& key)
{
    // The table holds pointers to the static strings of the functions above, so no text is copied
    // and a returned reference stays valid until the program ends. The list's own columns are not
    // in it, as they have no key and serve the catalogue below. The Chinese keys match only if the
    // caller's string has the same encoding as this source.
    static const std::vector<std::pair<std::string, const std::string*>> texts = {
        {"toolbar", &mainToolbarLayout()},
        {"djdh", &documentToolbarLayout()},
        {"wxdjdh", &workOrderExtraButtonsLayout()},
        {"编辑导航", &listToolbarLayout()},
        {"库存按钮", &stockListButtonsLayout()},
        {"维修搜索头1", &workOrderSearchHeaderLayout()},
        {"库存搜索头", &stockSearchHeaderLayout()},
    };
    // A static empty string, because the function returns a reference and a temporary would be
    // gone by the time the caller reads it.
    static const std::string none;
    for (const auto& [name, text] : texts)
        if (name == key) return *text;
    // Reached for the "rp_" keys and the codes of document kinds as well, so an empty result means
    // "no fixed text" and not "unknown key".
    return none;
}

// The steps build on each other: footer fields go into H, the list's own columns are laid over
// them, some fields are dropped, and the widths are cleared at the end. Running an earlier step
// later would bring back widths or fields that a later one has taken away.
std::string workOrderColumnCatalogue()
{
    JsonObject catalogue;
    // The template is taken as it is, without the adjustments that kindDefinitionFromRow makes for
    // wxsj, so JSFS is still present and is hidden further down.
    catalogue.parse(kindDefinitionTemplate());
    std::vector<std::string> names;
    catalogue.getKeys(names, "F");
    for (const std::string& name : names) {
        const std::string field = "H." + name;
        // The footer entry is copied whole, caption and type included, and F keeps its own. WXCS
        // arrives with width 660 and is cut to 80 by the next step; WGRQ, with 150, keeps its
        // width.
        catalogue.setJson(field, catalogue.getJson("F." + name));
        // The footer's full-line fields would be far too wide as list columns.
        if (catalogue.getNumber(field + ".w") > 500) catalogue.setNumber(field + ".w", 80);
    }
    JsonObject columns;
    columns.parse(workOrderListColumns());
    columns.getKeys(names, "H");
    // The list's version replaces a field that is already in H. HHZT goes from width 150 to 80 and
    // loses its n; YHYJ, just copied from the footer with 150, becomes a hidden column of width 0.
    for (const std::string& name : names) catalogue.setJson("H." + name, columns.getJson("H." + name));
    // Empty JSON leaves these members out of the text altogether, so the list cannot offer them,
    // unlike the fields below.
    for (const char* name : {"KFID", "TOKFID", "YJYGID"}) catalogue.setJson(std::string("H.") + name, std::string());
    // Width 0 hides a column but keeps it available. The loop has to come after the footer copy,
    // because CLJG, GZYY, YYWH, CQYY and ZDY1 to ZDY3 are in H only from then on: CLJG goes from
    // 660 to 80 in the copy loop and to 0 here.
    for (const char* name : {"YZBM", "KHLX", "YDDH", "DQLB", "JH2", "GJRQ", "FPHM", "BXKH", "FJ", "JQWG", "BXGZ",
                             "GZCXQK", "YSFY", "YYRQ", "YGID", "JSFS", "CLJG", "GZYY", "YYWH", "CQYY", "ZDY1", "ZDY2",
                             "ZDY3"})
        catalogue.setNumber(std::string("H.") + name + ".w", 0);
    // The whole definition is serialised and not just H: the template's other sections, F among
    // them, are still in the text.
    return catalogue.toText();
}
