/*
 * Builds the lists of fields that a print template can refer to, each a caption with a
 * "table.column" reference. For a document kind above zero the header and body come from its
 * layout definition, joined by fixed lists for some kinds; the information items are the same for
 * all kinds. One function builds the catalogue as plain data, and the other calls it for the
 * current kind and copies the result into the designer's lists.
 */
#include "printing/fieldcatalogue.h"

#include "common/layouts/layoutdefaults.h"
#include "common/modules/windowinputs.h"
#include "data/mastertables.h"
#include "data/tablepatterns.h"
#include "documents/kindrules.h"
#include "platform/dialogs.h"
#include "platform/forms/app.h"
#include "platform/forms/lists.h"
#include "platform/json/jsonobject.h"

#include <cmath>
#include <string>
#include <vector>

namespace {

// The work order's feedback panel as the catalogue offers it. Its separator line "hr" is left
// out: it is no column of wxsj, so a cell referring to it could never be filled.
const PrintField kFeedbackFields[] = {
    {"用户结算单位", "wxsj.YHJSDWID"}, {"用户合计", "wxsj.YHHJ"}, {"用户本次结算", "wxsj.YHJS"}, {"优惠", "wxsj.YHJE"},
    {"厂家结算单位", "wxsj.JSDWID"},   {"厂家合计", "wxsj.CJHJ"}, {"本次结算", "wxsj.BCJS"},     {"收费金额", "wxsj.HJJE"},
    {"检查费", "wxsj.JCF"},             {"结算帐户", "wxsj.ZHID"}, {"结算方式", "wxsj.JSFS"},     {"发件票号", "wxsj.FJPH"}};

const PrintField kIncomeExpenseBody[] = {
    {"收支编号", "kjkm.BH"}, {"收支名称", "kjkm.MC"}, {"收支金额", "djfygl.JE"}, {"收支备注", "djfygl.BZ"}};
// The same columns as the list above under other captions, so a cell's reference alone does not
// tell which of the two it came from.
const PrintField kTransferBody[] = {
    {"帐户编号", "kjkm.BH"}, {"收款帐户", "kjkm.MC"}, {"收款金额", "djfygl.JE"}, {"收款备注", "djfygl.BZ"}};
const PrintField kServiceItems[] = {{"服务项目编号", "fwxm.BH"},
                                    {"服务项目名称", "fwxm.MC"},
                                    {"服务费", "wxfwxm.FWJE"},
                                    {"服务结算类型", "wxfwxm.JSLX"},
                                    {"服务备注", "wxfwxm.BZ"}};
const PrintField kFinanceTotals[] = {{"合计金额", "wxsj.HJJE"}, {"本次结算", "wxsj.BCJS"}, {"优惠金额", "wxsj.YHJE"}};
const char* const kInformation[] = {"单位名称", "单位电话", "单位传真",   "单位地址",  "系统时间",
                                    "服务条款", "合计金额大写", "本次结算大写", "材料费大写"};

template <std::size_t N>
void append(std::vector<PrintField>& list, const PrintField (&items)[N])
{
    list.insert(list.end(), items, items + N);
}

// The members of a section in order, each as its caption and table + "." + name.
void appendSection(std::vector<PrintField>& list, const JsonObject& definition, const std::string& section,
                   const std::string& table, bool partnerByName = false)
{
    std::vector<std::string> names;
    definition.getKeys(names, section);
    // With partnerByName, the name DWID in section "H" takes its caption from "H.DWID.c" but
    // refers to "wxsj.KHXM". Only the reference changes; without the flag it would be "wxsj.DWID".
    for (const std::string& name : names)
        list.push_back({definition.getText(section + "." + name + ".c"),
                        table + "." + (partnerByName && name == "DWID" ? std::string("KHXM") : name)});
}

}  // namespace

PrintFieldCatalogue printFieldCatalogue(const std::string& kind)
{
    PrintFieldCatalogue out;
    // A kind of zero or below is no error: it skips the lookup and gets the information items
    // alone.
    const bool positive = readNumber(kind) > 0;
    if (positive) {
        const std::string code = masterTables.getDocumentKind(kind).get("KMC");
        if (code.empty()) {
            showMessageBox("无此类单据", 0);
            return out;
        }
        DocumentKindRules rules;
        JsonObject definition;
        initJsonObject(definition);
        // The rules go into this call and are asked about finance further down, so the order
        // matters. If the definition does not parse, header and body stay empty and the
        // information items are still given.
        if (definition.parse(loadLayoutSetting(code, rules, true))) {
            appendSection(out.header, definition, "H", "wxsj", true);
            if (kind == "7" || kind == "21") {
                append(out.body, kIncomeExpenseBody);
            } else if (kind == "38") {
                // Kinds 7, 21 and 38 have fixed body fields in place of the layout's sections.
                // Kinds 4 and 5 match no branch and keep an empty body beside their header.
                append(out.body, kTransferBody);
            } else if (kind != "4" && kind != "5") {
                appendSection(out.body, definition, "L", "pjsj");
                appendSection(out.body, definition, "R", "wxmx");
                // Kind 1 draws its header from four sources in turn: its own section "H", section
                // "F", the columns of the work order list and the feedback fields. Nothing removes
                // duplicates, so a column named in two of them appears twice. The finance totals
                // are only for other kinds.
                if (readNumber(kind) == 1) {
                    appendSection(out.header, definition, "F", "wxsj");
                    JsonObject listColumns;
                    initJsonObject(listColumns);
                    listColumns.parse(workOrderListColumns());
                    appendSection(out.header, listColumns, "H", "wxsj");
                    append(out.header, kFeedbackFields);
                    append(out.body, kServiceItems);
                } else if (ruleIsSet(rules.getPostsFinance())) {
                    append(out.header, kFinanceTotals);
                }
            }
        }
    }
    for (const char* item : kInformation) out.info.push_back({item, std::string()});
    return out;
}

PrintFieldCatalogue buildPrintFieldCatalogue(forms::ListView& header, forms::ListView& body, forms::ListView& info)
{
    forms::showWaitCursor();
    for (forms::ListView* list : {&header, &body, &info}) list->clear();
    const PrintFieldCatalogue catalogue = printFieldCatalogue(currentPrintTemplateKind);
    // The pairs point into catalogue, which therefore has to stay alive and unchanged until the
    // lists are filled.
    const std::pair<forms::ListView*, const std::vector<PrintField>*> lists[] = {
        {&header, &catalogue.header}, {&body, &catalogue.body}, {&info, &catalogue.info}};
    for (const auto& [list, items] : lists)
        for (const PrintField& item : *items) {
            list->addItem(item.caption);
            // The reference goes to the last row, which relies on addItem putting the new item at
            // the end.
            list->setItemText(list->count() - 1, 1, item.reference);
        }
    forms::restoreCursor();
    return catalogue;
}
