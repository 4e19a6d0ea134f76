/*
 * Turns the picker's tag and the choices made in its window into SQL, runs it and fills the grid.
 * The tag is first reduced to a mode; searchPickerList gathers the inputs, has pickerStatement
 * build the text for that mode, and passes the result rows to fillRows. Parts and partners run
 * page by page through the shared pickerPageQuery and redraw the pager bar, while the other modes
 * load their list in one go. The opener's globals have to be set before a search, because they are
 * read afresh on each one.
 */
#include "common/picker/pickersearch.h"

#include <cmath>

#include "common/dialogs/gridsort.h"
#include "common/dialogs/waitform.h"
#include "common/listwindow/storefilter.h"
#include "common/pagerbar.h"
#include "common/picker/pickerform.h"
#include "common/session.h"
#include "data/documenttables.h"
#include "data/generictables.h"
#include "data/mastertables.h"
#include "data/rights.h"
#include "data/sqltext.h"
#include "platform/dialogs.h"
#include "platform/forms/egrid.h"
#include "platform/gbktext.h"
#include "data/tolerance.h"

std::string pickerFilter;
std::string pickerExtraColumn;
PageQuery pickerPageQuery;

namespace {

// '%text%' as a quoted literal.
std::string containing(const std::string& s) { return likeContaining(s); }

// The category run that LBBM codes hold: the id padded on the left with zeros to 8 characters.
std::string categoryRun(long long id)
{
    // Ten zeros go in front and the last eight characters stay: 42 becomes "00000042". The sign
    // counts as a character, so -6 becomes "000000-6", the run that partnersStatement looks for.
    const std::string padded = "0000000000" + std::to_string(id);
    return padded.substr(padded.size() - 8);
}

// The category id as a whole number, so that only digits and a sign reach the statement.
long long categoryNumber(const std::string& id)
{
    // Reading the text as a number and cutting off the fraction means that whatever stands in the
    // tag, only an integer goes on into the SQL.
    const double v = sortKeyNumber(id);
    return static_cast<long long>(std::trunc(v));
}

// Warehouses and staff take a bare condition ("SX2 ='0'"); the field picker hands one that
// already begins with "and". Either joins with one "and".
std::string joinBareCondition(const std::string& filter)
{
    // No filter must give no text at all, since a lone "and" before the order clause would break
    // the statement.
    if (filter.empty()) return {};
    const std::string_view trimmed = platform::trimGbkSpaces(filter);
    // Only the first four bytes are compared, after trimming and in lower case. "SX2 ='0'" becomes
    // " and SX2 ='0'", while "AND SX2 ='0'" is recognised and only gets a space in front.
    const std::string head = platform::lowerAsciiGbk(trimmed.substr(0, 4));
    if (head == "and " || head == "and(") return " " + filter;
    return " and " + filter;
}

// Builds one where clause that serves both the stock and the price statement. Columns of pjsj
// carry their table name because the stock statement joins further tables. The filter is appended
// as it stands, so it must bring its own leading "and", unlike in the warehouses and staff modes.
std::string partsStatement(const PickerSearchInputs& in)
{
    std::string w = " where pjsj.XS <> '真'";
    const long long category = categoryNumber(in.categoryId);
    // The run is searched anywhere in LBBM, so a part is found under any category whose
    // eight-character run its LBBM contains. Zero or a negative number sets no limit here.
    if (category > 0) w += " and LBBM like '%" + categoryRun(category) + "%'";
    w += in.filter;
    if (!in.searchText.empty()) {
        const std::string s = containing(in.searchText);
        w += " and (pjsj.BH like " + s + " or pjsj.PJCB like " + s + " or pjsj.MC like " + s + " or pjsj.XH like" + s + ")";
    }
    if (in.partKind > 0) w += " and pjsj.PJFL ='" + std::to_string(in.partKind) + "'";
    if (in.brandId > 0) w += " and pjsj.PPID ='" + std::to_string(in.brandId) + "'";

    // Both stock choices add up pjkc per part over the permitted warehouses. The inner join leaves
    // out parts without a pjkc row, and the having clause drops those whose sum is zero: 3 and -3
    // in two warehouses give 0 and no row.
    if (in.extraColumn == "库存数量" || in.extraColumn == "旧件库存") {
        return "select   pjsj.BH as BH ,pjsj.PJCB,pjsj.MC as MC ,pjsj.XH as XH ,sum(pjkc.Qty) as qty , sum(pjkc.JJSL) as jjsl ,  "
               "pjsj.ID as ID from ((pjkc INNER JOIN pjsj on pjkc.pjid =pjsj.id )  left join kfsj on kfsj.id =pjkc.kfid)" +
               w + in.warehouses + " group by pjsj.id" +
               (in.extraColumn == "旧件库存" ? " having sum(pjkc.JJSL) <> 0" : " having sum(pjkc.qty) <> 0");
    }
    // The price XSJ is returned under the alias qty, so the grid code reads the same field for
    // price and for new-part stock.
    return "select  pjsj.BH as BH,pjsj.PJCB ,pjsj.MC as MC ,pjsj.XH as XH ,XSJ as  qty , pjsj.ID as ID  from pjsj" + w +
           " order by ID";
}

// Unlike the parts statement, the search condition is added even when the search text is empty;
// the pattern then has nothing between its wildcards.
std::string partnersStatement(const PickerSearchInputs& in)
{
    std::string w = " where XS <>'真'" + in.filter;
    w += partnerStoreCondition("MDID", in.storeId, !in.allStores);
    // Two negative numbers have a meaning of their own: -6 lists the partners whose LBBM holds
    // "000000-6", and -1 lists those whose LBBM does not. Zero and other negative numbers leave
    // the category open.
    const long long category = categoryNumber(in.categoryId);
    if (category > 0 || category == -6)
        w += " and LBBM like '%" + categoryRun(category) + "%'";
    else if (category == -1)
        w += " and LBBM not like '%" + categoryRun(-6) + "%'";
    const std::string s = containing(in.searchText);
    w += " and (khsj.BH like " + s + " or khsj.MC like " + s + " or khsj.GDDH like" + s + " or khsj.YDDH like" + s +
         " or khsj.LXDZ like" + s + " or khsj.LXR like" + s + ")";
    return "select * from khsj " + w;
}

}  // namespace

// Several tags lead to one mode, but the tag itself stays in use: for "6051" and "6402"
// pickerStatement also takes it as the prefix of the subjects to list.
PickerMode pickerModeOf(const std::string& tag)
{
    if (tag == "pjsj" || tag == "PJID") return PickerMode::Parts;
    if (tag == "khsj" || tag == "DWID" || tag == "KHXM" || tag == "JSDWID") return PickerMode::Partners;
    if (tag == "fwxm") return PickerMode::ServiceItems;
    if (tag == "6051") return PickerMode::IncomeSubjects;
    if (tag == "6402") return PickerMode::ExpenseSubjects;
    if (tag == "kjkm") return PickerMode::Accounts;
    if (tag == "kfsj" || tag == "KFID") return PickerMode::Warehouses;
    if (tag == "ygsj" || tag == "YGID") return PickerMode::Staff;
    return PickerMode::None;
}

std::string pickerStatement(PickerMode mode, const std::string& tag, const PickerSearchInputs& in)
{
    const std::string& s = in.searchText;
    switch (mode) {
    case PickerMode::Parts:
        return partsStatement(in);
    case PickerMode::Partners:
        return partnersStatement(in);
    // The filter is joined directly after the bracket, so here too it has to start with its own
    // "and".
    case PickerMode::ServiceItems:
        return " where XS <> '真' and (BH like " + containing(s) + " or MC like " + containing(s) + ")" + in.filter +
               "order by ID";
    case PickerMode::IncomeSubjects:
    case PickerMode::ExpenseSubjects:
        // The tag is the BH prefix: under "6051" a subject "605101" is listed, but "6051" itself
        // is excluded. Neither this mode nor the accounts mode looks at in.filter.
        return " where BH like '" + tag + "%' and MC like " + containing(s) +
               " and XS <> '真' and ID <> '231' and BH <>'6051' and BH <>'6402' order by ID";
    case PickerMode::Accounts:
        // Offers only entries below 1001 and 1002, not those two themselves: "100201" qualifies,
        // "1002" does not. The search text must match the beginning of BH, or any part of MC.
        return " where (BH like " + likeStartingWith(s) + " or MC like " + containing(s) +
               ") and XS <> '真' and ID <> '231' and BH <>'1001' and BH <>'1002'and (BH like '1002%' or BH like "
               "'1001%') order by ID";
    case PickerMode::Warehouses:
    case PickerMode::Staff:
        // The filter may come with or without its "and" here, thanks to joinBareCondition. The
        // warehouse condition is added for warehouses alone, as it restricts the ID of the listed
        // table.
        return " where (BH like " + likeStartingWith(s) + " or MC like " + containing(s) + ") and XS <> '真'" +
               joinBareCondition(in.filter) + (mode == PickerMode::Warehouses ? in.warehouses : std::string()) + " order by ID";
    case PickerMode::None:
        break;
    }
    return {};
}

std::string textArrayItem(int n, const std::vector<std::string>& texts)
{
    if (n < 1 || n > static_cast<int>(texts.size())) return {};
    return texts[static_cast<std::size_t>(n - 1)];
}

namespace {

// Appends the rows and writes their cells: one function per mode gives a row's texts from
// column 1 on (the last one the ID); rowNumbers puts the row's index into column 0.
template <class Cells>
void fillRows(forms::EGrid& grid, const RecordList& rows, bool rowNumbers, Cells cells)
{
    // Rows are appended below the existing ones; the caller has cut the grid to its heading row,
    // so the first record lands in row 1 and gets number 1.
    const int first = grid.rowCount();
    grid.setRowCount(first + static_cast<int>(rows.count()));
    const int last = grid.colCount() - 1;
    for (long long i = 1; i <= rows.count(); ++i) {
        const int r = first + static_cast<int>(i) - 1;
        const RecordRow& row = rows.at(i);
        if (rowNumbers) grid.setCellText(r, 0, std::to_string(r));
        std::vector<std::string> texts = cells(row);
        // The loop stops before the last text, which is an empty placeholder for the ID. The ID
        // always goes to the grid's last column, so the columns must already be set up to suit the
        // mode.
        for (std::size_t c = 0; c + 1 < texts.size(); ++c) grid.setCellText(r, static_cast<int>(c) + 1, texts[c]);
        grid.setCellText(r, last, row.get("ID"));
    }
}

}  // namespace

// Runs one search from start to end. There is no early return, and a new one would have to hide
// the wait window first.
void searchPickerList(PickerForm& form, int page)
{
    forms::EGrid& grid = form.grid;
    // Only the heading row stays, which removes the previous result; a tag without a mode
    // therefore ends with an empty list.
    grid.setRowCount(1);
    showWaitWindow(&form);

    PickerSearchInputs in;
    in.searchText = form.searchBox.text() == kPickerSearchHint ? std::string() : form.searchBox.text();
    pickerPageQuery.setPage(page);
    in.categoryId = form.categoryBox.tag;
    // Index 0 and no selection both keep partKind at 0, and partsStatement then adds no condition
    // for it.
    if (form.kindCombo.currentIndex() > 0) in.partKind = form.kindCombo.itemData(form.kindCombo.currentIndex());
    in.brandId = form.brandCombo.itemData(form.brandCombo.currentIndex());
    in.filter = pickerFilter;
    in.extraColumn = pickerExtraColumn;
    in.storeId = currentStoreId;

    const PickerMode mode = pickerModeOf(form.tag);
    // The limit is added to the local copy, not to pickerFilter, so it ends as soon as newerThanId
    // is emptied. It brings its own "and" and thus works with an empty filter too.
    if (!form.newerThanId.empty() && (mode == PickerMode::Parts || mode == PickerMode::Partners))
        in.filter += (mode == PickerMode::Parts ? " and pjsj.ID > " : " and khsj.ID > ") + form.newerThanId;
    in.allStores = !partnersHeldToOwnStore();
    // The stock shown is that of the warehouses the operator may see.
    if (mode == PickerMode::Parts && (in.extraColumn == "库存数量" || in.extraColumn == "旧件库存"))
        in.warehouses = visibleWarehouseCondition("kfsj.ID");
    // A warehouse is offered only to an operator who may use it.
    if (mode == PickerMode::Warehouses) in.warehouses = visibleWarehouseCondition("ID");
    // Must come after all inputs are gathered, the warehouse condition included, because the
    // statement takes its text from them here.
    const std::string sql = pickerStatement(mode, form.tag, in);

    static const std::vector<std::string> kStoreKinds{"公司库", "员工库"};
    static const std::vector<std::string> kPartKinds{"新件库", "旧件库"};
    // Shifts a stored number counted from 0 to the count from 1 that textArrayItem expects: "1"
    // gives 2, hence "员工库" for SX1. A stored "2" gives 3, which is outside the list and shows as
    // blank.
    auto code = [](const RecordRow& row, const char* name) {
        return static_cast<int>(std::trunc(sortKeyNumber(row.get(name)))) + 1;
    };

    switch (mode) {
    case PickerMode::Parts: {
        pickerPageQuery.setSql(sql);
        Pager pager = documentTables.queryPage(pickerPageQuery);
        const std::string error = genericTables.getLastError();
        if (!error.empty()) {
            showMessageBox(error);
        } else {
            const bool oldStock = pickerExtraColumn == "旧件库存";
            fillRows(grid, pager.rows(), false, [&](const RecordRow& row) {
                return std::vector<std::string>{row.get("BH"), row.get("PJCB"), row.get("MC"), row.get("XH"),
                                                row.get(oldStock ? "jjsl" : "qty"), {}};
            });
        }
        // Drawn after an error as well, when the grid holds just its heading row.
        form.pagerBar.setContent(renderPagerHtml(pager));
        break;
    }
    case PickerMode::Partners: {
        pickerPageQuery.setSql(sql);
        Pager pager = genericTables.loadPage(pickerPageQuery);
        fillRows(grid, pager.rows(), false, [](const RecordRow& row) {
            // What is owed either way, as money: a payable of -50 shows 50.00 under 应付金额.
            const double balance = sortKeyNumber(row.get("YE"));
            // Sets the column: 120.5 goes to column 3 and leaves column 4 blank, -50 goes to
            // column 4. A balance of zero or within the tolerance also falls to column 4.
            const bool owed = balance > kTolerance;
            const std::string amount = forms::shownNumber(std::to_string(std::fabs(balance)), 2);
            return std::vector<std::string>{row.get("BH"), row.get("MC"), owed ? amount : std::string(),
                                            owed ? std::string() : amount, row.get("GDDH"), row.get("LXDZ"), {}};
        });
        form.pagerBar.setContent(renderPagerHtml(pager));
        break;
    }
    case PickerMode::ServiceItems:
        // From here on the modes pass only the where and order text, and the list call supplies
        // the rest. They load everything at once and leave the pager bar untouched.
        fillRows(grid, masterTables.listServiceItems(sql), true, [](const RecordRow& row) {
            return std::vector<std::string>{row.get("BH"), row.get("MC"), row.get("JE"), row.get("BZ"), {}};
        });
        break;
    case PickerMode::IncomeSubjects:
    case PickerMode::ExpenseSubjects:
    case PickerMode::Accounts:
        fillRows(grid, masterTables.listAccounts(sql), true,
                 [](const RecordRow& row) { return std::vector<std::string>{row.get("BH"), row.get("MC"), {}}; });
        break;
    case PickerMode::Warehouses:
        fillRows(grid, masterTables.listWarehouses(sql), true, [&](const RecordRow& row) {
            return std::vector<std::string>{row.get("BH"), row.get("MC"), textArrayItem(code(row, "SX1"), kStoreKinds),
                                            textArrayItem(code(row, "SX2"), kPartKinds), {}};
        });
        break;
    case PickerMode::Staff:
        fillRows(grid, masterTables.listEmployees(sql), true, [](const RecordRow& row) {
            return std::vector<std::string>{row.get("BH"), row.get("MC"), row.get("SJ"), row.get("DH"), {}};
        });
        break;
    case PickerMode::None:
        break;
    }

    // Runs after the filling because the range depends on the final row count. Column 0 is left
    // out, and a grid with no further column is skipped, as the range would be empty.
    if (grid.colCount() > 1) grid.setReadOnly(0, 1, grid.rowCount() - 1, grid.colCount() - 1, true);
    hideWaitWindow();
}
