/*
 * Fills a print template with one document's data. fillDocumentPrintData first scans the grid,
 * replaces named placeholders at once and gathers the table columns that the other marks ask for.
 * One query then fills the cells outside the body row, and another supplies the document's lines,
 * to which a work order's charges are added; the body row is copied for each. The smaller
 * functions read marks, check the names that go into SQL, and turn stored values into printed
 * ones. The grid is changed as the work proceeds, so a failed query can leave it partly filled.
 */
#include "printing/printdata.h"

#include "common/session.h"
#include "data/documenttables.h"
#include "data/generictables.h"
#include "data/sqltext.h"
#include "data/systeminfo.h"
#include "data/systemsettings.h"
#include "data/tablepatterns.h"
#include "platform/datetime.h"
#include "platform/dialogs.h"
#include "platform/forms/app.h"
#include "platform/gbktext.h"
#include "platform/json/jsonobject.h"
#include "data/tolerance.h"
#include "workorders/workordermodel.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

namespace {

// A cell as filling reads it: without blanks. Marked when it holds exactly two "%".
struct MarkedCell {
    // open and close are byte positions of the two "%" signs and stay npos unless there are
    // exactly two; segment and filledWith need a marked cell.
    std::string text;
    std::size_t open = std::string::npos, close = std::string::npos;
    bool marked() const { return close != std::string::npos; }
    std::string segment() const { return text.substr(open, close - open + 1); }
    // After the first "_" up to the next "%"; "" without "_".
    std::string reference() const
    {
        // For "%a_khsj.MC%" this gives "khsj.MC". The name before the underscore plays no part in
        // the lookup.
        const std::size_t under = platform::findGbkChar(text, '_');
        if (under == std::string::npos) return {};
        const std::size_t end = platform::findGbkChar(text, '%', under + 1);
        return text.substr(under + 1, end == std::string::npos ? std::string::npos : end - under - 1);
    }
    // Text around the mark survives: "No. %a_wxsj.ID%", read without its blanks, becomes "No.15"
    // for the value 15.
    std::string filledWith(const std::string& value) const { return platform::replaceGbkText(text, segment(), value); }
};

MarkedCell readCell(const platform::DataSrc& grid, int row, int col)
{
    MarkedCell c;
    c.text = platform::removeGbkSpaces(grid.text(row, col));
    const std::size_t first = platform::findGbkChar(c.text, '%');
    if (first == std::string::npos) return c;
    const std::size_t second = platform::findGbkChar(c.text, '%', first + 1);
    // One sign or more than two leave the cell unmarked, so a plain "50%" prints as it stands.
    if (second == std::string::npos || platform::findGbkChar(c.text, '%', second + 1) != std::string::npos) return c;
    c.open = first;
    c.close = second;
    return c;
}

std::string aliasOf(std::string reference)
{
    // The dot cannot stand in an SQL alias, so "wxsj.HJJE" is selected as "wxsjHJJE". Select lists
    // and result lookups both use this form and have to agree.
    std::erase(reference, '.');
    return reference;
}

bool holds(const std::string& text, std::string_view needle) { return platform::findGbkText(text, needle) != std::string::npos; }

std::string lookupById(std::string_view table, std::string_view column, std::string_view id)
{
    return genericTables.lookupValue(table, column, "ID =" + quoteSql(id));
}

// The phone of the built-in company settings, which must never reach a print.
std::string defaultCompanyPhone()
{
    JsonObject json;
    json.parse(kDefaultCompanySettings);
    return json.getText("电话");
}

// Written without leading zeros, as in 2024-3-5 for the fifth of March. The day comes from
// lastCurrentTime, not from a clock read here.
std::string systemDateText()
{
    const platform::DateTimeParts t = platform::splitDateTime(lastCurrentTime);
    return std::to_string(t.year) + "-" + std::to_string(t.month) + "-" + std::to_string(t.day);
}

// The total and the settled amount read as the window shows them, without the stored sign.
std::string capitalAmount(const std::string& documentId, std::string_view column)
{
    const double value = readNumber(lookupById("wxsj", column, documentId));
    // CLF alone keeps its sign; a total stored as -120 is put into words as 120.
    return toCapitalNumerals(column == "CLF" ? value : std::fabs(value));
}

// The value of the first placeholder the cell holds; false when it holds none.
bool placeholderValue(const std::string& text, const std::string& documentId, std::string& value)
{
    // The switch below goes by position, so an entry added or moved here needs its case changed
    // with it, and the loop's bound of 9 as well.
    static const char* const names[] = {"%单位名称%", "%单位电话%", "%单位传真%", "%单位地址%", "%系统时间%",
                                        "%服务条款%", "%合计金额大写%", "%本次结算大写%", "%材料费大写%"};
    int which = -1;
    for (int i = 0; i < 9 && which < 0; ++i)
        if (holds(text, names[i])) which = i;
    // An empty value still answers true: the placeholder was recognised, and the caller then
    // removes it from the cell.
    switch (which) {
    case 0: value = systemSettings.getCompanyName(); return true;
    case 1: value = systemSettings.getPhone() == defaultCompanyPhone() ? std::string() : systemSettings.getPhone(); return true;
    case 2: value = systemSettings.getFax(); return true;
    case 3: value = systemSettings.getAddress(); return true;
    case 4: value = systemDateText(); return true;
    case 5: value = systemSettings.getServiceTerms(); return true;
    case 6: value = capitalAmount(documentId, "HJJE"); return true;
    case 7: value = capitalAmount(documentId, "BCJS"); return true;
    case 8: value = capitalAmount(documentId, "CLF"); return true;
    default: return false;
    }
}

bool isIdentifier(std::string_view s)
{
    // Table and column names go into statements unquoted, so anything but ASCII letters, digits
    // and underscores is refused, as is a leading digit.
    if (s.empty() || (s[0] >= '0' && s[0] <= '9')) return false;
    for (char c : s)
        if (!((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_')) return false;
    return true;
}

void appendColumn(std::string& columns, const std::string& reference)
{
    // Each column brings its own comma in front: "wxsj.HJJE" adds " , wxsj.HJJE as wxsjHJJE".
    // selectList later takes the first comma away.
    columns += " , " + reference + " as " + aliasOf(reference);
}

// The list with its first "," gone, as the statements expect.
std::string selectList(std::string columns)
{
    if (const std::size_t comma = columns.find(','); comma != std::string::npos) columns.erase(comma, 1);
    return columns;
}

// Shows the last statement's failure; true when there was one.
bool failed()
{
    const std::string error = genericTables.getLastError();
    if (error.empty()) return false;
    showMessageBox(error, 0);
    return true;
}

// The number a text holds when it holds nothing else.
std::optional<double> wholeNumber(const std::string& text)
{
    if (text.empty()) return std::nullopt;
    char* end = nullptr;
    const double value = std::strtod(text.c_str(), &end);
    // "12" passes, while "12a" stops short of the end and "1e999" overflows to infinity; both of
    // those are treated as text.
    if (end != text.c_str() + text.size() || !std::isfinite(value)) return std::nullopt;
    return value;
}

// Decides the number format in printedFigure. A column that is None is normally printed as stored,
// without being parsed.
enum class Figure { None, Quantity, Money };

// What the column of a reference holds: quantities (SL, XSL, TYSL and the stock figures), money
// (amounts, prices, fees, settlements and balances), or something else, printed as stored.
Figure figureOf(const std::string& reference)
{
    const std::size_t dot = reference.find('.');
    // The table name is cut off first, so the rules look at the column alone. Two go by ending,
    // which makes FWJE money; the listed names have to match in full.
    const std::string column = dot == std::string::npos ? reference : reference.substr(dot + 1);
    if (column.ends_with("SL")) return Figure::Quantity;
    for (const char* stock : {"KC", "ZDKC", "ZXKC", "QC"})
        if (column == stock) return Figure::Quantity;
    if (column.ends_with("JE")) return Figure::Money;
    for (const char* money : {"DJ", "CBDJ", "BCJS", "CLF", "JCF", "QTF", "FWF", "YE", "JHJ", "WXJ", "XSJ", "XJHJ", "XWXJ", "XXSJ"})
        if (column == money) return Figure::Money;
    return Figure::None;
}

// Every quantity prints in its plain form without a trailing ".0", every amount with the shop's
// decimals, whether the database gave it as stored or the sign rule turned it.
std::string printedFigure(Figure figure, double value)
{
    char buf[64];
    if (figure == Figure::Money) {
        // Held between 0 and 6, whatever the setting says.
        const int decimals = amountDecimals < 0 ? 0 : amountDecimals > 6 ? 6 : amountDecimals;
        const double scale = std::pow(10.0, decimals);
        // Rounds the size, half away from zero, and puts the sign back afterwards. With two
        // decimals -12.347 gives floor(1234.7 + 0.5) = 1235, so "-12.35"; a result of zero drops
        // its sign, so that no "-0.00" prints.
        const double size = std::floor(std::fabs(value) * scale + 0.5 + kTolerance) / scale;
        std::snprintf(buf, sizeof buf, "%.*f", decimals, size == 0 ? 0.0 : value < 0 ? -size : size);
    } else {
        // Thirteen significant digits hide binary remainders: 0.1 + 0.2 prints as 0.3, and 2.0 as
        // 2.
        std::snprintf(buf, sizeof buf, "%.13g", value == 0 ? 0.0 : value);
    }
    return buf;
}

std::string printedValue(const std::string& reference, const std::string& value)
{
    const Figure figure = figureOf(reference);
    // Text in a number column, or an empty value, fails the parse and prints unchanged.
    const std::optional<double> number = figure == Figure::None ? std::nullopt : wholeNumber(value);
    return number ? printedFigure(figure, *number) : value;
}

// Quantities and amounts of returned goods and other negative lines print positive, except for
// the stocktaking adjustment (kind 6), where the sign is the point.
std::string signedLineValue(const std::string& reference, const std::string& value, const std::string& kind)
{
    const std::string alias = aliasOf(reference);
    if (!holds(alias, "SL") && !holds(alias, "JE")) return printedValue(reference, value);
    const double number = readNumber(value);
    // A quantity of -3 prints as 3, but stays -3 for kind 6. Values within the tolerance below
    // zero count as not negative.
    if (number >= -kTolerance || kind == "6") return printedValue(reference, value);
    // The test above looks for SL or JE anywhere in the alias, figureOf at the end of the column,
    // so a negative value can arrive here without a figure and is printed as a quantity.
    return printedFigure(figureOf(reference) == Figure::None ? Figure::Quantity : figureOf(reference), std::fabs(number));
}

// The document's totals as its window shows them: without the sign that the direction of an
// incoming kind gives them in storage.
bool isShownUnsigned(const std::string& alias) { return alias == "wxsjHJJE" || alias == "wxsjBCJS" || alias == "wxsjYHJE"; }

std::string headerValue(const std::string& reference, const std::string& value)
{
    // Only the three document totals lose their sign; a total that does not parse as a number goes
    // through printedValue like the other columns.
    const std::optional<double> number = isShownUnsigned(aliasOf(reference)) ? wholeNumber(value) : std::nullopt;
    return number ? printedFigure(Figure::Money, std::fabs(*number)) : printedValue(reference, value);
}

bool isHeaderReference(std::string_view reference)
{
    // These are the tables joined in the header query of fillDocumentPrintData; a name added here
    // needs its join there.
    return isQueryableReference(reference, {"wxsj", "ygsj", "khsj", "kfsj", "klb", "kjkm"});
}

// The posting kinds' lines come from djfygl and kjkm, every other kind's from wxmx and pjsj.
bool isLineReference(std::string_view reference, bool postings)
{
    return postings ? isQueryableReference(reference, {"kjkm", "djfygl"}) : isQueryableReference(reference, {"pjsj", "wxmx"});
}

class CursorGuard {
public:
    // Construction and destruction are paired so that every return of the filling, failures
    // included, puts the cursor back. Copying is ruled out because a second destructor would
    // restore it twice.
    CursorGuard() { forms::showWaitCursor(); }
    ~CursorGuard() { forms::restoreCursor(); }
    CursorGuard(const CursorGuard&) = delete;
    CursorGuard& operator=(const CursorGuard&) = delete;
};

bool inList(std::string_view table, std::initializer_list<std::string_view> tables)
{
    for (std::string_view t : tables)
        if (t == table) return true;
    return false;
}

// A line of a work order's charge that is not a part: a service, an other fee or the inspection
// fee. Printed in the body row after the parts, so that the paper lists every line its total is
// made of.
struct ChargeLine {
    std::string code;
    std::string name;
    double amount = 0;
    std::string settlement;
    std::string remark;
    RecordRow service;  // the wxfwxm row with the item's fwxm columns, for a service
};

bool isServiceReference(std::string_view reference) { return isQueryableReference(reference, {"fwxm", "wxfwxm"}); }

// Without a dot, find gives npos and adding 1 wraps to 0, so the whole text is returned.
std::string columnOf(const std::string& reference) { return reference.substr(reference.find('.') + 1); }

// What a body cell shows on a charge line: the part columns take the line's name, code, amount
// (as quantity 1 at that price), settlement and remark; the service tables' columns their own
// values on a service line.
std::string chargeLineValue(const std::string& reference, const ChargeLine& line)
{
    const std::string column = columnOf(reference);
    if (isServiceReference(reference)) {
        // Fees and the inspection charge carry an empty record, which has no positive id, so
        // service columns stay blank on their lines.
        if (line.service.getId() <= 0) return {};
        const bool item = reference.starts_with("fwxm.");
        if (item && (column == "MC" || column == "BH")) return column == "MC" ? line.name : line.code;
        // The query in orderChargeLines names the item's columns with "fw" in front, to keep them
        // apart from those of wxfwxm: "fwxm.JE" is read as "fwJE", "wxfwxm.BZ" as "BZ".
        return printedValue(reference, line.service.get(item ? "fw" + column : column));
    }
    if (!isQueryableReference(reference, {"pjsj", "wxmx"})) return {};
    if (column == "MC") return line.name;
    if (column == "BH") return line.code;
    // With quantity 1, price and amount can both show the line's amount and still multiply out.
    if (column == "SL") return "1";
    if (column == "DJ" || column == "JE") return printedFigure(Figure::Money, line.amount);
    if (column == "ZT") return line.settlement;
    if (column == "SM" || column == "BZ") return line.remark;
    return {};
}

// The services, other fees and inspection fee of a repair or installation order, in that order;
// none for other documents.
std::vector<ChargeLine> orderChargeLines(const std::string& documentId)
{
    std::vector<ChargeLine> out;
    const RecordRow order = documentTables.queryRow("select KID, HJFXX, JCF from wxsj where ID =" + quoteSql(documentId));
    // A failure has been shown by now; the empty list lets the printing go on without charge
    // lines.
    if (failed() || order.view("KID") != "1") return out;
    // The left join keeps a service whose item no longer exists in fwxm; its name and code are
    // then blank, but its amount still prints.
    const RecordList services = documentTables.queryList(
        "select wxfwxm.*, fwxm.BH as fwBH, fwxm.MC as fwMC, fwxm.JE as fwJE, fwxm.FWTC as fwFWTC from wxfwxm left join fwxm on "
        "fwxm.ID = wxfwxm.FWID where wxfwxm.DJID =" +
        quoteSql(documentId) + " order by wxfwxm.ID");
    if (failed()) return out;
    for (const RecordRow& service : services)
        out.push_back({service.get("fwBH"), service.get("fwMC"), readNumber(service.view("FWJE")), service.get("JSLX"),
                       service.get("BZ"), service});
    for (const std::vector<std::string>& fee : splitOtherFees(order.get("HJFXX"))) {
        // An entry needs at least a name and an amount, and one whose amount is zero within the
        // tolerance gets no line. The third part, when there is one, is the settlement.
        if (fee.size() < 2 || std::fabs(readNumber(fee[1])) <= kTolerance) continue;
        out.push_back({"", fee[0], readNumber(fee[1]), fee.size() > 2 ? fee[2] : std::string(), "", {}});
    }
    if (const double inspection = readNumber(order.view("JCF")); std::fabs(inspection) > kTolerance)
        out.push_back({"", "检查费", inspection, "", "", {}});
    return out;
}

}  // namespace

bool isQueryableReference(std::string_view reference, std::initializer_list<std::string_view> tables)
{
    const std::size_t dot = reference.find('.');
    if (dot == std::string_view::npos) return false;
    // Both halves must be plain names and the table one of those given. "wxsj.HJJE" passes where
    // wxsj is listed; "a.b.c" fails because its second half still holds a dot.
    return isIdentifier(reference.substr(0, dot)) && isIdentifier(reference.substr(dot + 1)) &&
           inList(reference.substr(0, dot), tables);
}

std::string toCapitalNumerals(double value)
{
    static const char* const digits[] = {"零", "壹", "贰", "叁", "肆", "伍", "陆", "柒", "捌", "玖"};
    // Indexed by the power of ten, so position 4 brings its own 万 and position 8 its own 亿.
    static const char* const units[] = {"", "拾", "佰", "仟", "万", "拾", "佰", "仟", "亿", "拾", "佰", "仟", "万"};
    const bool negative = value < 0;
    double size = std::fabs(value);
    if (size == 0 || std::isnan(size)) return "零";
    // Thirteen digits are as many as the units table covers, positions 0 to 12.
    if (size > 9999999999999.0) return "溢出";
    double whole = std::floor(size);
    long long cents = static_cast<long long>(std::floor((size - whole) * 100 + 0.000000000001 + 0.5));
    // Rounding can fill up the hundredths: 1.999 gives 100 cents, which become a whole 2 with no
    // decimals.
    if (cents >= 100) {
        whole += 1;
        cents = 0;
    }
    std::string decimals;
    if (cents > 0) {
        // 5 cents are "05" and read 点零伍; 50 cents lose the trailing zero and read 点伍.
        char two[3] = {static_cast<char>('0' + cents / 10), static_cast<char>('0' + cents % 10), 0};
        std::string d = two;
        if (d[1] == '0') d.pop_back();
        decimals = "点";
        for (char c : d) decimals += digits[c - '0'];
    }
    long long n = static_cast<long long>(whole);
    std::string words;
    if (n == 0) {
        words = digits[0];
    } else {
        // Remembers what was last met from the right. Zeros at the end are not spoken, and a run
        // of zeros between digits gives a single 零.
        enum { Nothing, Digit, Zero } zero = Nothing;
        bool section = false;
        // Works from the last digit and puts each piece in front. 10205 grows from 伍 to 零伍, 贰佰零伍,
        // 零贰佰零伍 and at last 壹万零贰佰零伍.
        for (int p = 0; n > 0 && p <= 12; ++p, n /= 10) {
            const int d = static_cast<int>(n % 10);
            if (p == 4 || p == 8) section = false;
            if (d == 0) {
                if (zero == Digit) {
                    words.insert(0, digits[0]);
                    zero = Zero;
                }
                continue;
            }
            zero = Digit;
            // When a group's own ones digit is zero, the group's unit has to come from its first
            // non-zero digit. 100000 has nothing at position 4, so position 5 puts down 万 before 拾
            // and 壹, giving 壹拾万.
            if (p >= 4 && !section) {
                if (p >= 5 && p <= 7) words.insert(0, "万");
                if (p >= 9) words.insert(0, "亿");
                section = true;
            }
            words.insert(0, units[p]);
            words.insert(0, digits[d]);
        }
    }
    return (negative ? "负" : "") + words + decimals;
}

void copyGridRow(const platform::DataSrc& from, int fromRow, platform::DataSrc& to, int toRow)
{
    to.setRowHeight(toRow, from.rowHeight(fromRow));
    // Stops at the narrower grid. Merged areas are not copied here; insertRowCopy sees to them.
    for (int c = 1; c <= from.colCount() && c <= to.colCount(); ++c) {
        const platform::GridCell source = from.cell(fromRow, c);
        const platform::CellArea cell{toRow, c, 1, 1};
        to.setText(toRow, c, source.text);
        to.setAlignment(cell, source.alignment);
        to.setFontSize(cell, source.fontSize);
        // Sides are added one by one where the source has them; a line the target cell already had
        // is not taken away.
        for (int side : {platform::border::Left, platform::border::Top, platform::border::Right, platform::border::Bottom})
            if (source.borders & side) to.addBorders(cell, side);
        to.setFontStyle(cell, source.fontStyle);
        to.setTextColour(cell, source.textColour);
        to.setBackground(cell, source.background);
        if (source.kind == platform::kCellPicture) {
            to.setKind(toRow, c, source.kind);
            to.setPicture(toRow, c, source.picture);
        }
    }
}

void insertRowCopy(platform::DataSrc& grid, int row)
{
    grid.insertRows(row, 1);
    // The insertion has pushed the original one row down, so the copy is made upwards from there.
    const int source = row + 1;
    copyGridRow(grid, source, grid, row);
    // Held as a separate list, because the merges made in the loop change the grid's own. Only
    // areas one row high and several columns wide are repeated.
    const std::vector<platform::CellArea> merges = grid.merges();
    for (const platform::CellArea& area : merges)
        if (area.row == source && area.rows == 1 && area.cols > 1) grid.merge(row, area.col, 1, area.cols);
}

int fillDocumentPrintData(const std::string& templateId, const std::string& documentId, platform::DataSrc& grid,
                          int bodyRow, const std::string& kind)
{
    (void)templateId;
    CursorGuard cursor;
    // A body row beyond the grid counts as none, and each row is then treated as a header row.
    if (bodyRow > grid.rowCount()) bodyRow = 0;
    std::string header, body;
    bool serviceColumns = false;
    const std::string kindCategory = bodyRow > 0 ? genericTables.lookupValue("klb", "SHWL", "ID =" + quoteSql(kind)) : std::string();
    // These two categories take their lines from the posting tables and get no charge lines;
    // without a body row the category is empty and this is false.
    const bool postings = holds(kindCategory, "{往来业务类别:3") || holds(kindCategory, "{往来业务类别:5");
    for (int r = 1; r <= grid.rowCount(); ++r)
        for (int c = 1; c <= grid.colCount(); ++c) {
            const MarkedCell cell = readCell(grid, r, c);
            if (!cell.marked()) continue;
            std::string value;
            if (placeholderValue(cell.text, documentId, value)) {
                grid.setText(r, c, cell.filledWith(value));
                continue;
            }
            if (platform::findGbkChar(cell.text, '_') == std::string::npos) continue;
            std::string reference = cell.reference();
            // wlygname is no column of its own: the query fetches DWID in its place, and the fill
            // below looks that id up in ygsj.
            if (reference == "wxsj.wlygname") reference = "wxsj.DWID";
            if (r != bodyRow) {
                // Part columns make sense in the body row alone, so outside it they are not asked
                // for.
                if (!holds(cell.text, "pjsj.") && !holds(cell.text, "wxmx.") && isHeaderReference(reference))
                    appendColumn(header, reference);
            } else if (holds(cell.text, "pjsj.") || holds(cell.text, "wxmx.") || holds(cell.text, "kjkm.") ||
                       holds(cell.text, "djfygl.")) {
                if (isLineReference(reference, postings)) appendColumn(body, reference);
            } else if (!postings && isServiceReference(reference)) {
                // Noted without adding to the parts query, since the values come from
                // orderChargeLines. It lets a body row of service columns alone still be filled.
                serviceColumns = true;
            }
        }

    if (!header.empty()) {
        const RecordList rows = documentTables.queryList(
            "SELECT " + selectList(header) +
            " FROM (((((wxsj  left JOIN ygsj ON ygsj.ID=wxsj.YGID)  left JOIN khsj ON khsj.ID=wxsj.DWID) left JOIN kfsj ON "
            "kfsj.ID=wxsj.KFID ) left JOIN klb ON wxsj.KID=klb.ID) left JOIN kjkm ON wxsj.ZHID=kjkm.ID)  WHERE  wxsj.id=" +
            quoteSql(documentId));
        if (failed()) return 0;
        if (rows.count() > 0) {
            // Record lists count from 1.
            const RecordRow& first = rows.at(1);
            for (int r = 1; r <= grid.rowCount(); ++r) {
                // The body row keeps its marks for the line filling further down.
                if (r == bodyRow) continue;
                for (int c = 1; c <= grid.colCount(); ++c) {
                    const MarkedCell cell = readCell(grid, r, c);
                    if (!cell.marked()) continue;
                    const std::string alias = aliasOf(cell.reference());
                    std::string value;
                    if (alias == "wxsjwlygname")
                        value = lookupById("ygsj", "MC", first.get("wxsjDWID"));
                    else if (alias == "wxsjTOKFID")
                        value = lookupById("kfsj", "MC", first.get("wxsjTOKFID"));
                    else if (isHeaderReference(cell.reference()))
                        value = headerValue(cell.reference(), first.get(alias));
                    // A reference that is not recognised leaves value empty, so its mark
                    // disappears from the paper.
                    grid.setText(r, c, cell.filledWith(value));
                }
            }
        }
    }

    // A template that asks for no lines is finished here, and that counts as success.
    if (bodyRow <= 0 || (body.empty() && !serviceColumns)) return 1;
    std::string sql;
    if (holds(kindCategory, "{往来业务类别:3"))
        sql = "SELECT " + selectList(body) +
              " FROM ((wxsj left JOIN djfygl ON " + documentKeyIs("djfygl.DJID", "wxsj.ID") + ") left JOIN kjkm ON djfygl.ZHID=kjkm.ID)  WHERE  wxsj.id =" +
              quoteSql(documentId) + " and (kjkm.BH like '6051%' or kjkm.BH like '6402%')";
    else if (holds(kindCategory, "{往来业务类别:5"))
        sql = "SELECT " + selectList(body) +
              " FROM ((wxsj left JOIN djfygl ON " + documentKeyIs("djfygl.DJID", "wxsj.ID") + ") left JOIN kjkm ON djfygl.ZHID=kjkm.ID)  WHERE  wxsj.id =" +
              quoteSql(documentId) + " and djfygl.JE >'0'";
    else
        sql = "SELECT " + selectList(body) +
              " FROM ((wxsj  JOIN wxmx ON " + documentKeyIs("wxmx.DJID", "wxsj.ID") + ")  left JOIN pjsj ON pjsj.ID=wxmx.PJID)  WHERE  wxsj.id =" +
              quoteSql(documentId) + " and ZT <>'DB' order by wxmx.ID";
    RecordList lines;
    // With service columns alone the select list is empty and the statement could not run, so the
    // parts are skipped and the charges follow by themselves.
    if (!body.empty()) {
        lines = documentTables.queryList(sql);
        if (failed()) return 0;
    }
    const std::vector<ChargeLine> charges = postings ? std::vector<ChargeLine>() : orderChargeLines(documentId);
    std::vector<MarkedCell> templateCells;
    // Read once before any row is added, because later copies are taken from rows already filled,
    // whose marks are gone.
    for (int c = 1; c <= grid.colCount(); ++c) templateCells.push_back(readCell(grid, bodyRow, c));
    const int count = static_cast<int>(lines.count()) + static_cast<int>(charges.size());
    for (int i = 1; i <= count; ++i) {
        // With the body in row 5, the first pass puts a copy at 5 and fills the original, now row
        // 6; the second copies row 6 and fills row 7. Row 5 thus stays the unfilled pattern, and
        // the lines follow below it in order.
        insertRowCopy(grid, bodyRow + i - 1);
        // Parts come first. With three of them, i = 4 is the first charge line and reads charges[4
        // - 3 - 1].
        const bool part = i <= lines.count();
        for (int c = 1; c <= grid.colCount(); ++c) {
            const MarkedCell& cell = templateCells[static_cast<std::size_t>(c - 1)];
            if (!cell.marked()) continue;
            const std::string reference = cell.reference();
            std::string value;
            if (!part)
                value = chargeLineValue(reference, charges[static_cast<std::size_t>(i - lines.count() - 1)]);
            else if (isLineReference(reference, postings))
                value = signedLineValue(reference, lines.at(i).get(aliasOf(reference)), kind);
            grid.setText(bodyRow + i, c, cell.filledWith(value));
        }
    }
    // Removes the unfilled pattern, so the first line ends up at bodyRow. Without lines the row
    // simply goes.
    grid.deleteRows(bodyRow, 1);
    return 1;
}
