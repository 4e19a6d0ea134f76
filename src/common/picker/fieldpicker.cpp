/*
 * Decides from a field's key and type how its value is chosen, then runs that choice and writes
 * the result back. openFieldPicker is the entry: it resets the field's options, deals with
 * untyped, date and region fields itself, and asks fieldSourceOf for the source of the rest. A
 * source is either a table with a condition or a list of fixed captions. From there pickInWindow
 * opens the picker form and copies the picked row into the panel, or dropDown fills the option
 * list. The picker form takes its filter and returns its pick through global strings, so the
 * filter is set before it opens and the result is read after it closes.
 */
#include "common/picker/fieldpicker.h"

#include "common/dialogs/datesegment.h"
#include "common/fieldpanel/fieldpanel.h"
#include "common/listwindow/storefilter.h"
#include "common/modules/windowinputs.h"
#include "common/modules/windowregistry.h"
#include "common/picker/pickerform.h"
#include "data/generictables.h"
#include "data/sqltext.h"
#include "platform/dialogs.h"
#include "platform/forms/controls.h"
#include "platform/forms/lists.h"
#include "platform/forms/window.h"

const std::vector<DictionaryCategory> dictionaryCategories{
    {"客户类型", "2010", "DJ"},      {"信息来源", "2015", "XXLY"},   {"其它费用", "2030", "QTFY"},
    {"单据类型", "2020", "DJLX"},    {"服务类型", "3045", "FWLX"},   {"机器外观", "2075", "JQWG"},
    {"故障出现情况", "3010", "GZCXQK"}, {"交付方式", "2025", "JFFS"}, {"附件信息", "2035", "FJ"},
    {"区域信息", "2040", "QY"},      {"购买商店", "2045", "GMSD"},   {"支付方式", "3040", "JSFS"},
    {"维修自定义1", "3046", "ZDY1"}, {"维修自定义2", "3047", "ZDY2"}, {"维修自定义3", "3048", "ZDY3"},
    {"物品单位", "2050", "JLDW"},    {"部门设置", "2055", "BMMC"},   {"职务设置", "2060", "ZW"},
    {"返修类别", "3020", "FXLB"},    {"投述类别", "3030", "TSLB"},   {"客户联系分类", "3070", "KHLXK"},
    {"货运方式", "3080", "SFH"},
};

std::string fillFieldOptions(const std::string& key, std::string& caption, forms::ListView* listView)
{
    std::string code;
    caption.clear();
    for (const auto& row : dictionaryCategories) {
        // The first row whose key matches wins. The loop still runs to the end, because the list
        // view takes every category and not just the match.
        if (code.empty() && key == row.key) {
            code = row.code;
            caption = row.caption;
        }
        // std::stoi throws on text that is no number, so each code in the table must stay numeric.
        if (listView) listView->addItem(row.caption, std::stoi(row.code));
    }
    return code;
}

// Tests run from top to bottom and the first match returns. The extra condition is put behind a
// "where" clause, so it has to start with "and"; brands, parts, fixed lists and dictionary fields
// leave it out. A key that matches nothing gives an empty source: no table and no options.
FieldSource fieldSourceOf(const std::string& key, const std::string& x, const std::string& g, const std::string& l,
                          const std::string& extra)
{
    auto is = [&](std::initializer_list<const char*> keys) {
        for (const char* k : keys)
            if (key == k) return true;
        return false;
    };
    if (key == "YGID") return {"ygsj", " where XS <>'真' and YWY ='真' " + extra, {}};
    if (is({"YJYGID", "WXYXM"})) return {"ygsj", " where XS <>'真' and QXZID ='真' " + extra, {}};
    if (is({"DQPP", "PPID"})) return {"dqpp", "", {}};
    if (is({"DQLB", "LBID"})) return {"dqlb", "", {}};
    if (is({"DQXH", "XHID"})) return {"dqxh", "", {}};
    if (key == "PJFL") return {"", "", {"配件", "货品", "工具", "其它"}};
    if (key == "BX") return {"", "", {"保内", "过保", "待查", "合约"}};
    if (key == "YHYJ") return {"", "", {"非常满意", "满意", "不满意", "一般", "差"}};
    if (key == "JSLX") return {"", "", {"厂家结算", "用户结算"}};
    if (key == "LB") return {"", "", {"全职", "兼职"}};
    static const std::pair<const char*, const char*> repairItems[] = {
        {"WXCS", "1020"}, {"GZYY", "1015"}, {"CLJG", "1030"}, {"BXGZ", "1010"}, {"CQYY", "1035"}};
    // These keys share one table and differ by category code: GZYY reads wxxm rows with LBBM
    // '1015'.
    for (const auto& [k, code] : repairItems)
        if (key == k) return {"wxxm", std::string(" WHERE LBBM ='") + code + "'" + extra, {}};
    if (is({"KFID", "TOKFID"})) {
        std::string c = " where XS <>'真'";
        if (!x.empty()) c += " and SX1 =" + quoteSql(x) + " ";
        if (!g.empty()) c += " and SX2 =" + quoteSql(g) + " ";
        return {"kfsj", c + extra, {}};
    }
    if (is({"KHXM", "DWID", "JSDWID"}))
        return {"khsj",
                std::string(" where XS <>'真'") + (key == "JSDWID" || l == "0" ? " and CJBZ = '真'" : " and KFBZ = '真'") + extra,
                {}};
    if (key == "HHZT") return {"ztk", " where MC <>''" + extra, {}};
    if (key == "ZHID") return {"kjkm", " where XS <> '真' and (BH like '1001%' or BH like '1002%')" + extra, {}};
    if (key == "MDID") return {"mdxx", " where MC <>''" + extra, {}};
    if (key == "TCID") return {"tcgs", " where MC <>''" + extra, {}};
    if (key == "FWID") return {"fwxm", " where MC <>''" + extra, {}};
    if (key == "PJID") return {"pjsj", "", {}};
    std::string caption;
    // What is left is looked up in the data dictionary. KHLX has no entry of its own and borrows
    // that of DJ, so it reads jcxx with LBBM '2010'.
    const std::string code = fillFieldOptions(key == "KHLX" ? "DJ" : key, caption);
    if (!code.empty()) return {"jcxx", " where LBBM = '" + code + "'", {}};
    return {};
}

std::string documentStaffFilter(const FieldPanel& panel, const std::string& documentStore)
{
    // The empty arguments are enough here, as they change the condition but never the table, and
    // just the table is compared.
    const int i = panel.getCurrentField();
    if (i < 1 || fieldSourceOf(panel.getFieldKey(i), {}, {}, {}, {}).table != "ygsj") return {};
    return staffStoreCondition("MDID", documentStore);
}

std::string pickerConditionOf(std::string condition)
{
    // " where XS <>'真'" becomes " and XS <>'真'", ready to follow a condition that is already
    // there. Text without "where" comes back unchanged.
    if (std::size_t at = condition.find("where"); at != std::string::npos) condition.replace(at, 5, "and");
    return condition;
}

std::string firstPickedId(const std::string& ids)
{
    // "|12||15|" starts at position 1 and ends at 3, which gives "12". A bare "12" has no closing
    // bar and is returned whole; a text of bars alone, or an empty one, gives "".
    std::size_t start = ids.find_first_not_of('|');
    if (start == std::string::npos) return {};
    std::size_t end = ids.find('|', start);
    return ids.substr(start, end == std::string::npos ? std::string::npos : end - start);
}

namespace {

bool pickInWindow(FieldPanel& panel, int i, forms::EditBox& editor, const FieldSource& source)
{
    if (source.table.empty()) return false;
    // Set before the form opens, because the form reads it while it is up and clears it when it
    // goes.
    pickerFilter = pickerConditionOf(source.condition);
    openPickerForm(source.table, &editor.window());

    const std::string id = firstPickedId(pickerResultIds);
    if (id.empty()) return false;
    // The form hands back just an ID, so the name is read from the table again. If the row cannot
    // be found any more, the field keeps what it had.
    const RecordRow row =
        genericTables.queryFirst(" select ID,MC from " + source.table + " where ID =" + quoteSql(id) + " limit 0,200");
    const std::string error = genericTables.getLastError();
    if (!error.empty()) {
        showMessageBox(error);
        return false;
    }
    if (row.get("ID").empty()) return false;
    const std::string name = row.get("MC");
    editor.setText(name);
    // Name and ID are set together, so the panel never holds the name of one row with the ID of
    // another.
    panel.setFieldText(i, name);
    panel.setFieldId(i, row.get("ID"));
    editor.setSelStart(static_cast<int>(name.size()));
    return true;
}

void dropDown(FieldPanel& panel, int i, const std::string& searchText, const FieldSource& source)
{
    if (!source.table.empty()) {
        std::string condition = source.condition;
        if (source.table == "khsj") condition += operatorPartnerStoreCondition();
        if (!searchText.empty())
            condition += std::string(condition.empty() ? " where " : " and ") + " MC like " + likeContaining(searchText);
        // A warehouse is offered only to an operator who may use it.
        if (source.table == "kfsj") condition += visibleWarehouseCondition("ID");
        const RecordList rows = genericTables.queryList(" select * from " + source.table + "  " + condition + " limit 0,200");
        const std::string error = genericTables.getLastError();
        if (!error.empty())
            showMessageBox(error);
        else
            for (const RecordRow& row : rows) panel.addOption(i, row.get("MC"), row.get("ID"));
    }
    // This comes last, once the options are in. After a failed read the field still has its blank
    // option and any fixed ones.
    panel.openCalendar(1);
}

}  // namespace

bool openFieldPicker(FieldPanel& panel, const std::string& searchText, int keyCode, forms::EditBox& editor,
                     const std::string& extraFilter)
{
    const int i = panel.getCurrentField();
    if (i < 1) return false;
    panel.clearOptions(i);
    // The blank choice takes ID "0", which leaves the numbers from 1 upwards to the fixed
    // captions.
    panel.addOption(i, "", "0");

    const std::string type = panel.getFieldType(i);
    const std::string key = panel.getFieldKey(i);
    if (type.empty()) {
        panel.commitEditor();
        return false;
    }
    if (type == "6" || type == "7") {
        // A key code moves the selection between the parts of the date; the mouse, with key code
        // 0, opens the calendar.
        if (keyCode != 0)
            selectDateTimeSegment(editor, keyCode);
        else
            panel.openCalendar(1);
        return false;
    }
    const bool pickerType = type == "2" || type == "3" || type == "5";
    // The region tree opens for the mouse and for a key alike. Its text goes into the editor
    // alone, so the result is false.
    if (key == "LXDZ" && (type == "3" || type == "5")) {
        // Cleared first, so that a tree that is not there yet leaves no earlier pick behind.
        regionPickerResult.clear();
        openWindow("RegionTreeForm", {WindowPlacement::Modal, &editor.window(), {}});
        if (!regionPickerResult.empty()) editor.setText(regionPickerResult);
        return false;
    }

    const FieldSource source = fieldSourceOf(key, panel.getFieldX(i), panel.getFieldG(i), panel.getFieldL(i), extraFilter);
    // For PJFL, 配件 gets "1" and 其它 gets "4". The IDs follow the order of the list, so reordering
    // the captions changes what an ID means.
    for (std::size_t n = 0; n < source.fixed.size(); ++n) panel.addOption(i, source.fixed[n], std::to_string(n + 1));

    // The same field has two ways in: a click opens the picker window, while a key code leads to
    // the drop-down filtered by the search text.
    if (pickerType && keyCode == 0) return pickInWindow(panel, i, editor, source);
    dropDown(panel, i, searchText, source);
    return false;
}
