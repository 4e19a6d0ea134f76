/*
 * Converts the upgrade database's print templates and some of its data in two fixed routines. The
 * first reads all dylb rows into memory, turns placeholders such as %A_12% into field references
 * by looking the number up in zdylm and klb, and writes the changed rows back only once all of
 * them converted. The second derives numbers, makes BBWB text from the BZ grids, then sets flags,
 * adds a row and creates indexes. Inside the rewriting helpers a bool result tells whether the
 * queries worked, while a separate changed flag tells whether the text differs.
 */
#include "updater/templateroutines.h"

#include <pugixml.hpp>

#include <initializer_list>
#include <cstddef>
#include <sstream>
#include <vector>

#include "platform/codetext.h"
#include "platform/datasrc.h"
#include "platform/gbktext.h"
#include "platform/json/scriptvalue.h"
#include "platform/templatexml.h"
#include "updater/steps.h"
#include "updater/upgradestate.h"

namespace {

// The small bound stands in for 0, so zero, negative numbers and tiny fractions all count as no
// number.
bool isPositiveNumber(const std::string& text) { return jsondetail::leadingNumber(text) > 0.0000001; }

// The custom column behind a placeholder number: "" when zdylm has no row of it; false when the
// query fails.
bool lookUpCustomColumn(const std::string& number, std::string& reference)
{
    reference.clear();
    UpgradeRows rows;
    if (!queryUpgradeRows("select klb.XT, zdylm.LM, klb.KMC, klb.ID FROM zdylm JOIN klb ON zdylm.KID=klb.ID "
                          "WHERE zdylm.id = ?1",
                          {number}, rows))
        return false;
    // The query gives XT, LM, KMC, ID, while the function takes XT, ID, KMC and the column name,
    // hence the indexes 0, 3, 2, 1.
    if (!rows.empty()) reference = customColumnReference(rows[0][0], rows[0][3], rows[0][2], rows[0][1]);
    return true;
}

// Rewrites one cell text; false when the query failed.
bool rewriteCellText(const std::string& text, std::string& rewritten, bool& changed)
{
    const std::string t = platform::removeGbkSpaces(text);
    const std::string number = placeholderNumber(t);
    // Here, and for a number zdylm does not know, rewritten stays empty and changed untouched; the
    // caller must then keep its own text, which still has its spaces.
    if (number.empty()) return true;
    std::string reference;
    if (!lookUpCustomColumn(number, reference)) return false;
    if (reference.empty()) return true;
    rewritten = replacePlaceholder(t, reference);
    changed = true;
    return true;
}

// BZ: the cells of an old grid template; bytes that are no grid stay as they are.
bool rewriteGridTemplate(std::string& bytes, bool& changed)
{
    platform::DataSrc grid;
    // An unreadable template counts as success, so a single one does not stop the conversion of
    // the others.
    if (bytes.empty() || !platform::loadGridFile(bytes, grid)) return true;
    bool any = false;
    // Grid rows and columns count from 1, up to and including the counts.
    for (int y = 1; y <= grid.rowCount(); ++y)
        for (int x = 1; x <= grid.colCount(); ++x) {
            std::string text;
            bool cellChanged = false;
            if (!rewriteCellText(grid.text(y, x), text, cellChanged)) return false;
            if (cellChanged) grid.setText(y, x, text), any = true;
        }
    // The grid is saved only after a change, so an untouched template keeps its exact bytes.
    // changed is only ever set here, never cleared, because BZ and BBWB of one row share it.
    if (any) bytes = platform::saveGridFile(grid), changed = true;
    return true;
}

// BBWB: the texts of the cells (the td elements after the column row), each written as a space and
// the cell's text.
bool rewriteTemplateText(std::string& text, bool& changed)
{
    if (text.empty()) return true;
    pugi::xml_document doc;
    // The two extra flags keep the XML declaration and the text nodes made of blanks only, which
    // pugixml's default parsing drops and the saved text would then lack.
    if (!doc.load_buffer(text.data(), text.size(), pugi::parse_default | pugi::parse_declaration | pugi::parse_ws_pcdata,
                         pugi::encoding_utf8))
        return true;
    bool any = false;
    // A missing element gives an empty node whose children are empty too, so a document of another
    // shape runs no loop and stays as it is.
    pugi::xml_node body = doc.child("root").child("table").child("body");
    for (pugi::xml_node tr = body.child("tr"); tr; tr = tr.next_sibling("tr")) {
        if (std::string(tr.attribute("class").value()) == "firstrow") continue;
        for (pugi::xml_node td = tr.child("td"); td; td = td.next_sibling("td")) {
            std::string cell = td.text().get();
            if (!cell.empty() && cell[0] == ' ') cell.erase(0, 1);
            std::string rewritten;
            bool cellChanged = false;
            if (!rewriteCellText(cell, rewritten, cellChanged)) return false;
            if (!cellChanged) continue;
            // The leading space is put back: " %A_12%" becomes " %A_khsj.MC%" when 12 stands for
            // khsj.MC.
            td.text().set((" " + rewritten).c_str());
            any = true;
        }
    }
    if (!any) return true;
    std::ostringstream out;
    // Raw format adds no indentation or line breaks between the elements.
    doc.save(out, "", pugi::format_raw, pugi::encoding_utf8);
    text = platform::asTemplateText(out.str());
    changed = true;
    return true;
}

// Compares the name without regard to ASCII case. A failed query also gives false, so the caller
// then works as if the column were absent.
bool hasColumn(const std::string& table, const std::string& column)
{
    UpgradeRows rows;
    if (!queryUpgradeRows("select 1 from pragma_table_info(?1) where name = ?2 collate nocase", {table, column}, rows))
        return false;
    return !rows.empty();
}

// The run of digits at the end of a text, as a number (0 for none).
long long trailingNumber(const std::string& text)
{
    std::size_t i = text.size();
    while (i > 0 && text[i - 1] >= '0' && text[i - 1] <= '9') --i;
    long long n = 0;
    // "KH-000123" gives 123. The bound stops a long run after 18 significant digits, so the
    // multiplication cannot overflow a long long.
    for (std::size_t k = i; k < text.size() && n < 100000000000000000LL; ++k) n = n * 10 + (text[k] - '0');
    return n;
}

// The box with the engine's message; the routine then ends with false.
bool statementFailed()
{
    showUpgradeMessage(sqliteErrorText());
    return false;
}

// Joins running a statement and reporting its failure, so calls can be chained with || or && and
// the first failure ends the chain with its message shown.
bool runOrFail(const std::string& sql, const std::vector<UpgradeValue>& values = {})
{
    return execUpgradeStatement(sql, values) || statementFailed();
}

bool renumberDocumentKinds()
{
    UpgradeRows kinds;
    if (!queryUpgradeRows("select ID, NO from klb where XT = '1'", {}, kinds)) return statementFailed();
    for (const std::vector<std::string>& kind : kinds) {
        std::string counter = kind[1];
        // A kind without a positive NO takes its number from its wxsj row with the highest ID: the
        // digits ending BH ("AB-000057" gives 57), or the ID itself when BH ends in no digits or
        // only zeros. A kind without rows gets 0.
        if (!isPositiveNumber(counter)) {
            UpgradeRows newest;
            if (!queryUpgradeRows("select ID, BH from wxsj where KID = ?1 order by ID desc limit 1", {kind[0]}, newest))
                return statementFailed();
            long long n = 0;
            if (!newest.empty()) {
                n = trailingNumber(newest[0][1]);
                if (n == 0) n = static_cast<long long>(jsondetail::leadingNumber(newest[0][0]));
            }
            counter = std::to_string(n);
        }
        if (!runOrFail("update wxsj set NO = ?1 where KID = ?2", {counter, kind[0]})) return false;
    }
    return true;
}

// Only a failed read of dylb gives false and ends the calling routine; a failed write is shown and
// ends just this loop.
bool convertAllTemplates()
{
    UpgradeRows templates;
    if (!queryUpgradeRows("select ID, BZ from dylb", {}, templates)) return statementFailed();
    for (const std::vector<std::string>& t : templates) {
        // A template this program cannot read keeps the text it has.
        const std::string text = convertReportTemplate(t[1]);
        if (text.empty()) continue;
        if (!execUpgradeStatement("update dylb set BBWB = ?1 where ID = ?2", {text, t[0]})) {
            // The remaining templates stay unconverted; the routine goes on.
            showUpgradeMessage(sqliteErrorText());
            return true;
        }
    }
    return true;
}

// Acts only when the khsj row with the highest ID has 临时单位 as its BH. The new code follows the BH
// of the row before it, or is KH-000001 when there is no such row or its BH is empty.
bool codeTemporaryCustomer()
{
    UpgradeRows rows;
    if (!queryUpgradeRows("select ID, BH from khsj order by ID desc limit 2", {}, rows)) return statementFailed();
    if (rows.empty() || rows[0][1] != "临时单位") return true;
    std::string code = "KH-000001";
    if (rows.size() > 1 && !rows[1][1].empty()) code = platform::nextCodeAfter(rows[1][1]);
    if (!isPositiveNumber(rows[0][0])) return true;
    return runOrFail("update khsj set BH = ?1 where ID = ?2", {code, rows[0][0]});
}

}  // namespace

std::string placeholderNumber(const std::string& t)
{
    if (t.empty()) return {};
    std::size_t percents = 0;
    // Counting single bytes is enough for "%", since its value lies below the range of a GBK
    // second byte.
    for (char c : t) percents += c == '%';
    if (percents != 2) return {};
    // The value of "_" can also be the second byte of a GBK character, so this search has to go
    // character by character.
    const std::size_t underscore = platform::findGbkChar(t, '_');
    if (underscore == std::string::npos) return {};
    // After the "_", without the text's last character (one byte or two).
    std::size_t last = 0;
    for (std::size_t i = 0; i < t.size(); i += platform::gbkCharLength(t, i)) last = i;
    // For "%A_12%" underscore is 2 and last is 5, giving two characters from index 3: "12". A text
    // ending in its "_" must leave here, or the length below would wrap around.
    if (last <= underscore) return {};
    const std::string number = t.substr(underscore + 1, last - underscore - 1);
    return isPositiveNumber(number) ? number : std::string();
}

std::string replacePlaceholder(const std::string& t, const std::string& reference)
{
    const std::size_t underscore = platform::findGbkChar(t, '_');
    if (underscore == std::string::npos) return t;
    const std::size_t percent = platform::findGbkChar(t, '%', underscore + 1);
    // Without a "%" after the "_", the part runs to the end of the text.
    const std::string part = t.substr(underscore + 1, percent == std::string::npos ? std::string::npos : percent - underscore - 1);
    // An empty part, as in "%A_%", leaves nothing to search for, so the text comes back unchanged.
    return part.empty() ? t : platform::replaceGbkText(t, part, reference);
}

std::string customColumnReference(const std::string& kindXt, const std::string& kindId, const std::string& kindKmc,
                                  const std::string& columnName)
{
    auto oneOf = [&kindId](std::initializer_list<const char*> ids) {
        for (const char* id : ids)
            if (kindId == id) return true;
        return false;
    };
    // The ID columns are settled before any table is chosen, so a template shows a name in place
    // of an ID: YGID gives ygsj.MC even for a kind with XT 1.
    if (columnName == "DWID") {
        if (oneOf({"31", "37"})) return "wxsj.wlygname";
        if (oneOf({"15", "16"})) return "wxsj.wlkfname";
        return "khsj.MC";
    }
    if (columnName == "YGID") return "ygsj.MC";
    if (columnName == "KFID") return "kfsj.MC";
    if (columnName == "ZHID") return "kjkm.MC";
    // XT 1 wins over the ID lists, and KMC serves as the table name when neither applies. Kind 24
    // with another XT and column BZ gives wxmx.BZ.
    std::string table = kindKmc;
    if (kindXt == "1")
        table = "wxsj";
    else if (oneOf({"23", "24", "25", "26", "28", "29", "30", "32"}))
        table = "wxmx";
    else if (oneOf({"22", "19"}))
        table = "djfygl";
    return table + "." + columnName;
}

std::string convertReportTemplate(const std::string& bytes)
{
    platform::DataSrc grid;
    if (bytes.empty() || !platform::loadGridFile(bytes, grid)) return {};
    return platform::writePrintTemplateText(grid);
}

bool convertTemplateColumnLabels()
{
    // Naming BBWB in a table without it would make the query fail, so both the reading and the
    // writing statement depend on this.
    const bool withText = hasColumn("dylb", "BBWB");
    UpgradeRows templates;
    if (!queryUpgradeRows(withText ? "select ID, BZ, BBWB from dylb" : "select ID, BZ from dylb", {}, templates))
        return showSqlError("dylb", "数据查询出错啦！");
    std::vector<bool> changed(templates.size(), false);
    for (std::size_t i = 0; i < templates.size(); ++i) {
        // One flag covers both columns, so a change in either writes both back.
        bool any = false;
        if (!rewriteGridTemplate(templates[i][1], any) || (withText && !rewriteTemplateText(templates[i][2], any)))
            return showSqlError("zdylm", "数据查询出错啦！");
        changed[i] = any;
    }
    // Nothing is written before every template converted.
    for (std::size_t i = 0; i < templates.size(); ++i) {
        if (!changed[i]) continue;
        const std::vector<std::string>& t = templates[i];
        // The true marks BZ as a blob, keeping its grid bytes from being stored as text. t[2]
        // exists only when BBWB was queried.
        const bool ok = withText ? execUpgradeStatement("update dylb set BZ = ?1, BBWB = ?2 where ID = ?3",
                                                        {UpgradeValue(t[1], true), t[2], t[0]})
                                 : execUpgradeStatement("update dylb set BZ = ?1 where ID = ?2", {UpgradeValue(t[1], true), t[0]});
        // A failed write is reported, but the loop goes on and the result stays true.
        if (!ok) showUpgradeMessage("写入失败");
    }
    return true;
}

bool fixedRoutine46To501()
{
    showUpgradeProgress("开始升级固定程序 46-501......");
    return convertTemplateColumnLabels();
}

bool fixedRoutine501To502()
{
    showUpgradeProgress("开始升级固定程序 501_502......");
    if (!renumberDocumentKinds() || !convertAllTemplates()) return false;
    // Clearing XT has to follow renumberDocumentKinds, which picks its kinds by XT = '1' and would
    // otherwise pass over 37 and 8.
    if (!runOrFail("update klb set XT = '' where ID = '37' or ID = '8'") ||
        !runOrFail("update kfsj set SX1 = '0' , SX2 = '0'") || !runOrFail("update khsj set KFBZ = '真'") ||
        !codeTemporaryCustomer() || !runOrFail("insert into hfxx (isgroup,nodeid) values ('1','7')"))
        return false;
    // The main program adds these at open: one that exists already is left as it is.
    return runOrFail("CREATE INDEX IF NOT EXISTS wxmx_sy ON wxmx(DJID,DWID,KFID,RQ)") &&
           runOrFail("CREATE INDEX IF NOT EXISTS wxsj_sy ON wxsj(DWID,KFID,RQ,WGRQ,SHRQ,YGID,ZHID)") &&
           runOrFail("CREATE INDEX IF NOT EXISTS pjkc_sy ON pjkc(KFID,PJID)") &&
           runOrFail("CREATE INDEX IF NOT EXISTS wxyg_sy ON wxyg(DJID,YGID)");
}
