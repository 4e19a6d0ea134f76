/*
 * Holds the one set of globals that the work-order window's handlers share, together with text
 * rules that need no controls. resetWorkOrderState returns the globals to their start values. The
 * functions after it work from their arguments, apart from the header column count, which also
 * reads sys.ini. Two of them prepare JSON definitions, one builds the where clause for browsing,
 * and the split functions turn the packed columns HJFXX and DQCS back into rows.
 */
#include "workorders/workordermodel.h"

#include "common/session.h"
#include "data/sqltext.h"
#include "documents/engineparts.h"
#include "platform/gbktext.h"
#include "platform/ini.h"
#include "platform/json/jsonobject.h"
#include "platform/json/scriptvalue.h"

RecordRow workOrderHeader;
RecordRow loadedWorkOrderHeader;
std::string workOrderAuditState;
RecordList loadedWorkOrderLines;
RecordRow workOrderKind;
// Built afresh on each call, so it is right only once both the open mode and the kind row are set.
std::string workOrderPrintKey() { return workOrderOpenMode + workOrderKind.get("ID"); }
std::string workOrderLayout;
DocumentKindRules workOrderKindRules;
FieldPanel workOrderHeaderPanel;
FieldPanel workOrderFeedbackPanel;
FieldPanel workOrderFinancePanel;
RecordList workOrderPartColumns;
std::vector<std::string> blankPartRow;
ToolbarButtons workOrderMainToolbarButtons;
ToolbarButtons workOrderSubToolbarButtons;
std::string workOrderBrowseFilter;
RecordList workOrderPrintTemplates;
int chargesInFeedbackPanel = 0;
int pendingEditPanel = 0;
int pendingEditField = 0;
WorkOrderForm* currentWorkOrderWindow = nullptr;

// savedHabitItem compares the stored habit with these texts, so rewording one makes habits stored
// under the old wording come back as "".
const char* const kWorkOrderHabitNewItem = "习惯:保存后新增";
const char* const kWorkOrderHabitCloseItem = "习惯:保存后关闭";

// Each global defined above has its line here; one added without it would keep its old value
// through a reset.
void resetWorkOrderState()
{
    workOrderHeader.clear();
    loadedWorkOrderHeader.clear();
    workOrderAuditState.clear();
    loadedWorkOrderLines.clear();
    workOrderKind.clear();
    workOrderLayout.clear();
    workOrderKindRules = DocumentKindRules();
    workOrderHeaderPanel = FieldPanel();
    workOrderFeedbackPanel = FieldPanel();
    workOrderFinancePanel = FieldPanel();
    workOrderPartColumns.clear();
    blankPartRow.clear();
    workOrderMainToolbarButtons.clear();
    workOrderSubToolbarButtons.clear();
    workOrderBrowseFilter.clear();
    workOrderPrintTemplates.clear();
    chargesInFeedbackPanel = 0;
    pendingEditPanel = 0;
    pendingEditField = 0;
    currentWorkOrderWindow = nullptr;
}

std::string workOrderFinanceLayout(bool chargesShownElsewhere)
{
    // Spliced in below as a bare JSON number, for HJJE and JCF alike. A width of 0 keeps both
    // fields in the definition, so the field list is the same in either case.
    const char* const chargeWidth = chargesShownElsewhere ? "0" : "150";
    return std::string(R"json({"n":"CS","c":"服务反馈","H":{)json"
                       R"json("YHJSDWID":{"c":"用户结算单位","w":130,"p":1})json"
                       R"json(,"YHHJ":{"c":"用户合计","w":300,"p":1})json"
                       R"json(,"YHJS":{"c":"用户本次结算","w":300})json"
                       R"json(,"YHJE":{"c":"优惠","w":300})json"
                       R"json(,"JSDWID":{"c":"厂家结算单位","w":300,"t":5,"x":2})json"
                       R"json(,"CJHJ":{"c":"厂家合计","w":300,"p":1})json"
                       R"json(,"BCJS":{"c":"本次结算","w":300})json"
                       R"json(,"HJJE":{"c":"收费金额","w":)json") +
           chargeWidth +
           R"json(},"JCF":{"c":"检查费","w":)json" + chargeWidth +
           R"json(},"hr":{"c":"-","w":150,"n":1})json"
           R"json(,"ZHID":{"c":"结算帐户","w":300,"t":1})json"
           R"json(,"JSFS":{"c":"结算方式","w":300,"t":1})json"
           R"json(,"FJPH":{"c":"发件票号","w":300})json"
           R"json(}})json";
}

std::string hideFeedbackCharges(const std::string& definition)
{
    JsonObject layout;
    if (!layout.parse(definition)) return definition;
    for (const char* key : {"F.HJJE", "F.JCF"})
        if (layout.getType(key) == 4) layout.setText(std::string(key) + ".w", "0");
    return layout.toText();
}

std::string makeWorkOrderBrowseFilter(const std::string& kindId, const std::string& storeCondition,
                                      const std::string& openMode)
{
    // The kind ID is quoted, but the store condition is appended as it stands and must be empty or
    // bring its own " and". Kind "3" in mode "1" without a store condition gives " where KID ='3'
    // and ZH ='1'".
    std::string filter = " where KID =" + quoteSql(kindId) + storeCondition;
    if (openMode == "1") filter += " and ZH ='1'";
    return filter;
}

int workOrderHeaderColumns(const std::string& openMode, const std::string& kindId)
{
    // Mode and kind ID are joined without a separator: mode "1" and kind "12" read the entry
    // "112".
    return jsondetail::truncateToInt(jsondetail::leadingNumber(
        platform::getPrivateProfileString("单据头排列", openMode + kindId, "5", sysIniPath)));
}

std::string savedHabitItem(const std::string& habit)
{
    if (habit == kWorkOrderHabitNewItem) return kWorkOrderHabitNewItem;
    if (habit == kWorkOrderHabitCloseItem) return kWorkOrderHabitCloseItem;
    return std::string();
}

// A second point falls into the refusing branch, and the digit flag refuses texts without a digit.
// So "12", "12." and ".5" pass, while "", ".", "-5" and "1.2.3" fail.
bool isUnsignedAmount(std::string_view text)
{
    bool digit = false, point = false;
    for (char c : text) {
        if (c >= '0' && c <= '9')
            digit = true;
        else if (c == '.' && !point)
            point = true;
        else
            return false;
    }
    return digit;
}

namespace {

// One item "name-amount-type". The pieces are taken from the right, so that a name may hold "-"
// and an amount may be negative ("运费--5-用户结算" is 运费 and -5).
std::vector<std::string> readOtherFee(const std::string& item)
{
    std::vector<std::string> pieces = platform::splitGbkText(item, '-');
    // Up to three pieces leave nothing to decide, so they go back as they are, even when parts are
    // absent.
    if (pieces.size() <= 3) return pieces;
    const std::size_t n = pieces.size();
    // Reading from the right needs an amount in the last place but one. Without it the first three
    // pieces are kept and the rest dropped: "a-b-c-d" gives a, b, c.
    if (!isUnsignedAmount(pieces[n - 2])) {
        pieces.resize(3);
        return pieces;
    }
    // Two dashes in a row leave an empty piece before the amount, and the second dash is its minus
    // sign. "运费--5-用户结算" splits into 运费, "", 5, 用户结算, so the name ends at piece 1. "A-B-5-X" has B
    // there instead, and the name becomes "A-B".
    const bool negative = pieces[n - 3].empty();
    const std::size_t nameEnd = negative ? n - 3 : n - 2;
    std::string name = pieces[0];
    for (std::size_t k = 1; k < nameEnd; ++k) name += "-" + pieces[k];
    return {name, (negative ? "-" : "") + pieces[n - 2], pieces[n - 1]};
}

}  // namespace

std::vector<std::vector<std::string>> splitOtherFees(const std::string& hjfxx)
{
    std::vector<std::vector<std::string>> rows;
    std::vector<std::string> items = platform::splitGbkText(hjfxx, ' ');
    // The blank after the last item ends it; a blank more makes an empty row.
    if (!items.empty() && items.back().empty()) items.pop_back();
    // An empty item skips readOtherFee and gives a row without cells: "a-1-x  b-2-y " makes three
    // rows, the middle one empty.
    for (const std::string& item : items) rows.push_back(item.empty() ? std::vector<std::string>{} : readOtherFee(item));
    return rows;
}

std::vector<std::pair<std::string, std::string>> splitApplianceParameters(const std::string& dqcs)
{
    std::vector<std::pair<std::string, std::string>> rows;
    if (dqcs.empty()) return rows;
    // The added blank gives an empty last content a piece of its own: "a|" becomes "a" and " ",
    // and the trim below makes the content empty again.
    const std::vector<std::string> pieces = platform::splitGbkText(dqcs + " ", '|');
    // Steps by pairs and stops when no partner is left: "a|1|b" gives only the row a, 1.
    for (std::size_t i = 0; i + 1 < pieces.size(); i += 2)
        rows.emplace_back(pieces[i], std::string(platform::trimGbkSpaces(pieces[i + 1])));
    return rows;
}
