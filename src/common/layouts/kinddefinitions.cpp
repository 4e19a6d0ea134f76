/*
 * Builds the JSON definition of a document kind from the kind's database row. A row whose SHWL
 * already holds header fields is handed back as it stands. Otherwise a system kind starts from one
 * large template, which is then cut down and adjusted for its code, and another kind gets the
 * field set that the master catalogue lists under its code. The edits run on a parsed JsonObject
 * through dotted paths such as H.DWID.w, and the result is serialised at the end. The two source
 * texts are constant, so each definition starts from a fresh parse.
 */
#include "common/layouts/kinddefinitions.h"

#include "data/record.h"
#include "platform/json/jsonobject.h"

#include <algorithm>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

// adjustSystemKind addresses the members of this text by name. Renaming or dropping a field here
// makes the matching step there do nothing, without an error, so the two have to be changed
// together.
const std::string& kindDefinitionTemplate()
{
    // Adjacent literals are joined into one string. A field after the first of its section brings
    // its own leading comma, so a new field is easiest to add as a line after the first one;
    // taking out a section's first line means taking the comma off the next.
    static const std::string text =
        R"json({"n":"CD","c":"新单据类型","idate":{"v":1},"itype":{"v":1,"d":2,toString:function(){return document.getElementsByName("itype")[0].value;}},"C":{"b":"#008000","f":"#FFF"},"H":{)json"
        R"json("BH":{"c":"维修单号","w":150,"n":0})json"
        R"json(,"CPBH":{"c":"厂派编号","w":150,"n":0})json"
        R"json(,"DJLX":{"c":"单据类型","w":150,"n":0,"t":4,"col":16711680})json"
        R"json(,"XXLY":{"c":"信息来源","w":120,"n":0,"t":4,"col":16711680})json"
        R"json(,"HHZT":{"c":"工单状态","w":150,"n":1,"t":0})json"
        R"json(,"YJYGID":{"c":"申请员工","w":0,"n":0,"t":4})json"
        R"json(,"DWID":{"c":"客户名称","w":200,"n":1,"t":5})json"
        R"json(,"YZBM":{"c":"联系人","w":0,"n":0})json"
        R"json(,"GDDH":{"c":"电话1","w":150,"n":0})json"
        R"json(,"YDDH":{"c":"电话2","w":120,"n":0})json"
        R"json(,"KHLX":{"c":"客户类型","w":150,"n":0,"t":1})json"
        R"json(,"LXDZ":{"c":"地址","w":240,"n":0,"t":5,"cc":2})json"
        R"json(,"FWLX":{"c":"服务类型","w":120,"n":0,"t":4})json"
        R"json(,"DQPP":{"c":"品牌","w":90,"n":0,"t":4})json"
        R"json(,"DQLB":{"c":"类别","w":120,"n":0,"t":4,"col":16711680})json"
        R"json(,"DQXH":{"c":"型号","w":150,"n":0,"t":4})json"
        R"json(,"JH1":{"c":"机号1","w":190,"n":0})json"
        R"json(,"JH2":{"c":"机号2","w":170,"n":0})json"
        R"json(,"YSFY":{"c":"预算费用","w":90,"n":0})json"
        R"json(,"GJRQ":{"c":"购买时间","w":120,"n":0,"t":6})json"
        R"json(,"GMSD":{"c":"购买商店","w":150,"n":0,"t":1})json"
        R"json(,"FPHM":{"c":"发票号码","w":120,"n":0})json"
        R"json(,"BX":{"c":"保修","w":80,"n":1,"t":0,"col":16711680})json"
        R"json(,"BXKH":{"c":"保修证号","w":120,"n":0})json"
        R"json(,"FJ":{"c":"附件","w":150,"n":0,"t":1})json"
        R"json(,"JQWG":{"c":"机器外观","w":80,"n":0,"t":1})json"
        R"json(,"GZCXQK":{"c":"故障情况","w":100,"n":0,"t":1})json"
        R"json(,"BXGZ":{"c":"报修故障","w":190,"n":0,"t":1,"cc":2})json"
        R"json(,"RQ":{"c":"接机日期","w":140,"n":1,"t":7})json"
        R"json(,"PGRQ":{"c":"派工日期","w":140,"n":0,"t":7})json"
        R"json(,"YYRQ":{"c":"预约日期","w":140,"n":0,"t":7})json"
        R"json(,"TOKFID":{"c":"到员工仓库","w":0,"n":1,"t":4,"x":1,"g":0})json"
        R"json(,"YGID":{"c":"业务员","w":110,"n":1,"t":4})json"
        R"json(,"JSFS":{"c":"结算方式","w":120,"n":0,"t":1})json"
        R"json(},"F":{)json"
        R"json("CLJG":{"c":"处理结果","w":660,"n":0,"t":4})json"
        R"json(,"WGRQ":{"c":"完工日期","w":150,"n":0,"t":7})json"
        R"json(,"GZYY":{"c":"故障原因","w":660,"n":0,"t":4})json"
        R"json(,"YHYJ":{"c":"用户意见","w":150,"n":0,"t":1})json"
        R"json(,"WXCS":{"c":"维修措施","w":660,"n":0,"t":4})json"
        R"json(,"HJJE":{"c":"收费金额","w":150,"n":0})json"
        R"json(,"YYWH":{"c":"元件位号","w":660,"n":0})json"
        R"json(,"JCF":{"c":"检查费","w":150,"n":0})json"
        R"json(,"CQYY":{"c":"超期原因","w":660,"n":0,"t":4})json"
        R"json(,"ZDY1":{"c":"自定义1","w":150,"n":0,"t":1,"col":16711680})json"
        R"json(,"ZDY2":{"c":"自定义2","w":660,"n":0,"t":1,"col":16711680})json"
        R"json(,"ZDY3":{"c":"自定义3","w":150,"n":0,"t":1})json"
        R"json(},"L":{)json"
        R"json("BH":{"c":"编号","w":120,"a":"center","e":1,"b":1})json"
        R"json(,"PJCB":{"c":"厂家编号","w":0,"a":"center","e":1,"b":1})json"
        R"json(,"MC":{"c":"货品名称","w":150,"a":"left"})json"
        R"json(,"XH":{"c":"型号","w":80})json"
        R"json(,"GG":{"c":"规格","w":80})json"
        R"json(,"JLDW":{"c":"单位","w":40})json"
        R"json(},"R":{)json"
        R"json("SL":{"c":"数量","w":80,"a":"right","e":1,"b":1,"f":"0.00"})json"
        R"json(,"DJ":{"c":"单价","w":80,"a":"right","e":1,"b":1,"f":"0.00"})json"
        R"json(,"JE":{"c":"金额","w":80,"a":"right","e":1,"b":1,"f":"0.00"})json"
        R"json(,"ZT":{"c":"结算类型","w":80,"a":"center"})json"
        R"json(,"SM":{"c":"说明","w":220,"e":1})json"
        R"json(},"B":{)json"
        R"json("q":0)json"
        R"json(,"p":0)json"
        R"json(,"iq":1)json"
        R"json(,"ic":1)json"
        R"json(,"ip":1)json"
        R"json(,"S1":{"t":"invoice","d":"o,i","a":"0","l":""})json"
        R"json(,"S2":{"t":"invoice","d":"o,i","a":"0","l":""})json"
        R"json(,"nw":1)json"
        R"json(,"rb":"")json"
        R"json(,"rbA":0)json"
        R"json(,"uA":0)json"
        R"json(,"uS":0)json"
        R"json(,"hp":0)json"
        R"json(,"zs":1)json"
        R"json(},"P":{)json"
        R"json("p1":{"v":1})json"
        R"json(,"p2":{"v":1})json"
        R"json(,"p3":{"v":1})json"
        R"json(,"p4":{"v":1})json"
        R"json(,"p5":{"v":1})json"
        R"json(,"p6":{"v":1})json"
        R"json(,"p7":{"v":1})json"
        R"json(,"p8":{"v":1})json"
        R"json(,"p9":{"v":1})json"
        R"json(,"p10":{"v":1})json"
        R"json(}})json";
    return text;
}

// The names n and c are plain strings beside the table members, which is why masterFieldSet tests
// the type and not just the name. Field names belong to their table: DJ is 单位类型 in khsj, while GG
// exists in pjsj alone.
const std::string& masterFieldCatalogue()
{
    // Built on the first call and kept until the program ends, so callers may hold on to the
    // reference.
    static const std::string text =
        R"json({"n":"i-图标位置,a-模块名,d-是否显示,f-位置","c":"导航子按钮组","pjsj":{)json"
        R"json("BH":{"c":"编号","w":80})json"
        R"json(,"PJCB":{"c":"厂家编号","w":80})json"
        R"json(,"MC":{"c":"货品物料名称","w":240,"cc":2})json"
        R"json(,"XH":{"c":"型号","w":80})json"
        R"json(,"GG":{"c":"规格","w":80})json"
        R"json(,"JLDW":{"c":"单位","w":80,"t":1})json"
        R"json(,"PJDJ":{"c":"等级","w":80,"t":1})json"
        R"json(,"SYJX":{"c":"适用机型","w":80,"cc":2})json"
        R"json(,"BXQ":{"c":"保修期","w":80})json"
        R"json(,"JHJ":{"c":"进货价","w":80})json"
        R"json(,"WXJ":{"c":"维修价","w":80})json"
        R"json(,"XSJ":{"c":"销售价","w":80})json"
        R"json(,"ZXKC":{"c":"最小库存","w":80})json"
        R"json(,"ZDKC":{"c":"最大库存","w":80})json"
        R"json(,"PJFL":{"c":"配件分类","w":80,"t":0})json"
        R"json(,"HW":{"c":"货位","w":80})json"
        R"json(,"PPID":{"c":"品牌","w":0,"t":0})json"
        R"json(,"LBID":{"c":"类别","w":0,"t":0})json"
        R"json(,"BZ":{"c":"备注","w":80})json"
        R"json(},"khsj":{)json"
        R"json("BH":{"c":"编号","w":100})json"
        R"json(,"MC":{"c":"单位名称","w":200})json"
        R"json(,"LXR":{"c":"联系人","w":80})json"
        R"json(,"GDDH":{"c":"电话","w":80})json"
        R"json(,"YDDH":{"c":"电话2","w":80})json"
        R"json(,"LXDZ":{"c":"地址","w":220})json"
        R"json(,"CZ":{"c":"传真","w":60})json"
        R"json(,"YZBM":{"c":"邮编","w":0})json"
        R"json(,"DZYJ":{"c":"Email","w":80})json"
        R"json(,"WZ":{"c":"网址","w":80})json"
        R"json(,"QQ":{"c":"QQ号","w":0})json"
        R"json(,"DJ":{"c":"单位类型","w":0,"t":4})json"
        R"json(,"KHYH":{"c":"开户银行","w":0})json"
        R"json(,"YHZH":{"c":"银行帐号","w":0})json"
        R"json(,"ZH":{"c":"帐户","w":0})json"
        R"json(},"ygsj":{)json"
        R"json("BH":{"c":"工号","w":100})json"
        R"json(,"MC":{"c":"姓名","w":240})json"
        R"json(,"DH":{"c":"电话","w":100})json"
        R"json(,"SJ":{"c":"电话1","w":0})json"
        R"json(,"DZ":{"c":"地址","w":180,"cc":2})json"
        R"json(,"BMMC":{"c":"部门","w":100,"t":1})json"
        R"json(,"ZW":{"c":"职务","w":100,"t":1})json"
        R"json(,"XL":{"c":"学历","w":100})json"
        R"json(,"EMAIL":{"c":"邮件地址","w":100})json"
        R"json(,"CSRQ":{"c":"出生日期","w":0,"t":6})json"
        R"json(,"DZRQ":{"c":"到职日期","w":0,"t":6})json"
        R"json(,"JBGZ":{"c":"基本工资","w":0})json"
        R"json(,"LB":{"c":"职员类别","w":100,"t":1})json"
        R"json(,"TCID":{"c":"提成方案","w":100,"t":0})json"
        R"json(,"BZ":{"c":"备注","w":180})json"
        R"json(},"fwxm":{)json"
        R"json("BH":{"c":"编号","w":100})json"
        R"json(,"MC":{"c":"名称","w":240})json"
        R"json(,"JE":{"c":"金额","w":100})json"
        R"json(,"FWTC":{"c":"提成金额","w":10})json"
        R"json(},"dqxh":{)json"
        R"json("BH":{"c":"编号","w":100})json"
        R"json(,"MC":{"c":"名称","w":240})json"
        R"json(,"BZ":{"c":"备注","w":100})json"
        R"json(},"wxxm":{)json"
        R"json("BH":{"c":"编号","w":100})json"
        R"json(,"MC":{"c":"名称","w":240})json"
        R"json(,"BZ":{"c":"备注","w":100})json"
        R"json(}})json";
    return text;
}

std::string masterFieldSet(const std::string& table)
{
    // A local parse on each call: nothing is shared between callers, at the price of reading the
    // whole catalogue for one table.
    JsonObject catalogue;
    catalogue.parse(masterFieldCatalogue());
    // Only a real member is read, so a code never reaches the engine as part of a path it builds.
    std::vector<std::string> names;
    // Without a path this lists the top-level names, so the codes that can match are n, c and the
    // table names.
    catalogue.getKeys(names);
    // Type 4 is an object, as in holdsDefinition. "pjsj" passes both tests; "c" is a member too,
    // but a string, so it gives an empty result; "pjsj.BH" is no top-level name and fails the
    // first test.
    if (std::find(names.begin(), names.end(), table) == names.end() || catalogue.getType(table) != 4)
        return std::string();
    return catalogue.getJson(table);
}

namespace {

// Whole codes are compared, with case: "jh" matches neither "jhth" nor "JH".
bool isOneOf(const std::string& code, std::initializer_list<std::string_view> codes)
{
    return std::find(codes.begin(), codes.end(), code) != codes.end();
}

// Empty JSON leaves the member out of the serialised text.
void removeMember(JsonObject& definition, const std::string& path) { definition.setJson(path, std::string()); }

// A removed field is marked by empty JSON, and insertMember tests for that empty text when it
// writes a section out again.
void removeHeaderFields(JsonObject& definition, std::initializer_list<const char*> fields)
{
    for (const char* field : fields) removeMember(definition, std::string("H.") + field);
}

// Puts the member into the section (H, R...) in front of the member before (at the end when the
// section has none of that name).
void insertMember(JsonObject& d, const std::string& section, const std::string& before, const std::string& name,
                  const std::string& json)
{
    // Setting a member by path gives no say in its position, so the section is written out again
    // as text and set whole. The name and the JSON go in unescaped and no test is made for a name
    // already there: pass a plain name that the section lacks, and valid JSON.
    std::vector<std::string> members;
    d.getKeys(members, section);
    std::string object = "{";
    bool placed = false;
    for (const std::string& member : members) {
        const std::string text = d.getJson(section + "." + member);
        if (text.empty()) continue;  // removed
        // Removed members were skipped above, so when the member to stand in front of has been
        // removed, nothing matches here and the new one goes to the end.
        if (member == before && !placed) {
            object += "\"" + name + "\":" + json + ",";
            placed = true;
        }
        object += "\"" + member + "\":" + text + ",";
    }
    if (!placed) object += "\"" + name + "\":" + json + ",";
    // Each member was written with a comma after it, and the new member is in by now even when the
    // section was empty. The last character is therefore a comma, and it turns into the closing
    // brace.
    object.back() = '}';
    d.setJson(section, object);
}

// A step on a member the definition lacks changes nothing: the engine refuses to set a member
// below a missing one.
void adjustSystemKind(JsonObject& d, const std::string& code)
{
    // Of the template's 34 header fields nine stay for these kinds: YJYGID, DWID, YZBM, GDDH,
    // YDDH, LXDZ, TOKFID, YGID and JSFS. This has to run before the branches below, since some
    // overwrite what is set here: jjfh and dgjh replace the caption 往来单位.
    if (code != "wxsj") {
        d.setText("H.DWID.c", "往来单位");
        removeHeaderFields(d, {"BH", "CPBH", "DJLX", "HHZT", "KHLX", "FWLX", "DQPP", "DQLB", "DQXH", "XXLY", "JH1",
                               "JH2", "GJRQ", "GMSD", "FPHM", "BX", "BXKH", "FJ", "JQWG", "BXGZ", "GZCXQK", "YSFY",
                               "RQ", "PGRQ", "YYRQ"});
        removeMember(d, "R.ZT");
        d.setNumber("H.JSFS.w", 80);
    }
    // The template's "o,i" is turned round for these codes. They also lose TOKFID, so a kind whose
    // branch below adjusts TOKFID (ygjc, yghj, db) must stay out of this list, or its settings
    // would have no effect.
    if (isOneOf(code, {"jh", "dgjh", "jjrk", "kctz", "qjsq", "yfk", "zc", "zz", "xsth"})) {
        d.setText("B.S1.d", "i,o");
        removeMember(d, "H.TOKFID");
    }
    // Width 0 instead of removal: the members stay in the definition, while a grid column layout
    // leaves them out unless hidden columns are asked for. A code may stand in this list and the
    // one above; kctz, jjrk and qjsq do.
    if (isOneOf(code, {"ygjc", "yghj", "db", "kctz", "jjrk", "qjsq", "jzx"}))
        for (const char* field : {"DWID", "YZBM", "GDDH", "YDDH", "LXDZ"})
            d.setNumber(std::string("H.") + field + ".w", 0);
    // The kinds whose windows take money post it at audit; the rest keep no finance rule.
    if (!isOneOf(code, {"jzx", "wxsj", "jh", "dgjh", "jhth", "xs", "xsth"})) removeMember(d, "B.ip");
    // The template gives this field width 0, so for qjsq, which keeps it, the branch below has to
    // widen it to 80.
    if (code != "qjsq") removeMember(d, "H.YJYGID");

    // In the template B.S1.a is "0". Codes that get no value for it in this chain, such as db,
    // jjfh, jzx or zc, keep that "0".
    if (code == "wxsj") {
        removeHeaderFields(d, {"JSFS", "TOKFID"});
        d.setNumber("H.YGID.n", 0);
        d.setText("B.S1.a", "16");
    } else if (code == "jh") {
        d.setText("B.S1.a", "3");
    } else if (code == "xs") {
        d.setText("B.S1.a", "1");
        // Without these ticks no sale ever reaches the installation or shipping desks. They stand
        // before the wide 说明, within the window's width, where a clerk sees which he ticks.
        insertMember(d, "R", "SM", "XHY", R"({"c":"需发货","w":60,"a":"center","e":1,"b":0})");
        // Also placed before SM, so it lands behind XHY. ZT went in the first step, and R ends up
        // as SL, DJ, JE, XHY, XAZ, SM. Swapping the two calls would swap the columns.
        insertMember(d, "R", "SM", "XAZ", R"({"c":"需安装","w":60,"a":"center","e":1,"b":0})");
    } else if (code == "ygjc") {
        d.setNumber("H.TOKFID.w", 80);
        d.setText("B.S1.a", "12");
        // The warehouse the parts leave: without it they would leave 总仓库, whoever lends them.
        // Last, so that the fields the clerks know keep their places.
        insertMember(d, "H", std::string(), "KFID", R"({"c":"借出仓库","w":110,"n":1,"t":4,"x":0,"g":0})");
    } else if (code == "yghj") {
        d.setText("H.TOKFID.c", "到仓库");
        // The template's TOKFID has x 1 under the caption 到员工仓库. Here the caption becomes 到仓库 with
        // x 0, and the KFID added below takes x 1 with the caption 员工仓库, so caption and x have to
        // change together.
        d.setNumber("H.TOKFID.x", 0);
        d.setNumber("H.TOKFID.w", 80);
        d.setText("B.S1.a", "12");
        // The parts come back out of the repairer's own store: without it the return would take
        // them out of the warehouse it puts them into. It stands before the store they go to.
        insertMember(d, "H", "TOKFID", "KFID", R"({"c":"员工仓库","w":80,"n":1,"t":4,"x":1,"g":0})");
    } else if (code == "db") {
        d.setText("H.TOKFID.c", "到仓库");
        d.setNumber("H.TOKFID.w", 80);
        // The number 1 of the template gives way to an empty text, the same value that KFID gets
        // for kctz, and not to the 0 used for yghj.
        d.setText("H.TOKFID.x", "");
    } else if (code == "kctz") {
        d.setText("B.S1.a", "11");
        // The warehouse the adjustment posts to: a count may be of any warehouse.
        d.setJson("H.KFID", R"({"c":"调整仓库","w":110,"n":0,"t":4,"x":"","g":0})");
    } else if (code == "qjsq") {
        // Brings the field kept above for this kind alone from width 0 to 80.
        d.setNumber("H.YJYGID.w", 80);
        d.setText("B.S1.a", "14");
        d.setNumber("B.iq", 0);
    } else if (code == "jjfh" || code == "dgjh") {
        d.setText("H.DWID.c", "品牌厂商");
        // The template's DWID has no l; it can be added because DWID itself is still there at this
        // point.
        d.setNumber("H.DWID.l", 0);
        // The branch serves two codes, but jjfh keeps the template's "0" here.
        if (code == "dgjh") d.setText("B.S1.a", "3");
    } else if (code == "jhth") {
        d.setText("B.S1.a", "4");
    } else if (code == "xsth") {
        d.setText("B.S1.a", "2");
    }
}

// True when the text is a definition already: it reads, and its H is an object with a member.
bool holdsDefinition(const std::string& text)
{
    // Three things give false: text that does not read, an H that is missing or no object, and an
    // H without members. A SHWL holding just kGoodsWarehouseMark has no H, so it never passes for
    // a definition, and kindDefinitionFromRow can still look for the mark.
    JsonObject stored;
    if (!stored.parse(text) || stored.getType("H") != 4) return false;
    std::vector<std::string> fields;
    stored.getKeys(fields, "H");
    return !fields.empty();
}

}  // namespace

// A stored definition wins outright and is returned unchanged, without a new serialisation and
// without regard to XT or the goods mark. Everything after that test builds a default.
std::string kindDefinitionFromRow(const RecordRow& kind)
{
    std::string settings = kind.get("SHWL");
    if (holdsDefinition(settings)) return settings;

    const std::string code = kind.get("KMC");
    const bool systemKind = kind.get("XT") == "1";
    JsonObject definition;
    if (systemKind) {
        definition.parse(kindDefinitionTemplate());
        // The footer section is kept for wxsj alone; it goes here, before the header is adapted.
        if (code != "wxsj") removeMember(definition, "F");
    } else {
        // Setting both names before H gives them the first places in the object; their values are
        // filled in further down.
        definition.setText("n", "");
        definition.setText("c", "");
        std::string fields = masterFieldSet(code);
        // The kind's code serves as the table name. With no field set under it, H is left unset
        // and the definition consists of n and c.
        if (!fields.empty()) definition.setJson("H", fields);
    }
    // Has to follow the parse, because the template brings its own n ("CD") and c (新单据类型), which
    // the row's DM and MC replace.
    definition.setText("n", kind.get("DM"));
    definition.setText("c", kind.get("MC"));
    // Runs before the goods field is added, so that KFID comes last among the header fields that
    // are left.
    if (systemKind) adjustSystemKind(definition, code);
    // Only the rows of a new database ask for it: older files keep the header they had.
    if (systemKind && settings.find(kGoodsWarehouseMark) != std::string::npos) addGoodsWarehouseField(definition, code);
    // Members removed along the way were only set to empty JSON; they drop out of the text here.
    return definition.toText();
}

// Works on a parsed definition of any origin and changes it only when it returns true, so a caller
// can use the result to tell whether there is something to save.
bool addGoodsWarehouseField(JsonObject& definition, const std::string& code)
{
    // An empty text for H.KFID means absent or removed, so a second call on the same definition
    // returns false and adds no second field. The type test matters as well: with no object in H,
    // insertMember would set H to an object holding KFID alone.
    if (!isOneOf(code, {"jh", "jhth", "xs", "xsth"}) || definition.getType("H") != 4 || !definition.getJson("H.KFID").empty())
        return false;
    // Last, so that the fields the clerks know keep their places.
    insertMember(definition, "H", std::string(), "KFID", R"({"c":"仓库","w":110,"n":1,"t":4,"x":0,"g":0})");
    // The empty name matches none of the fields, which sends KFID to the end: a default jh header
    // finishes with YGID, JSFS, KFID.
    return true;
}
