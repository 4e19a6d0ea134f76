// Reading .xlsx workbooks: a ZIP archive of XML parts (workbook, relationships, shared strings,
// styles, one part per sheet).
#include <pugixml.hpp>

#include <algorithm>
#include <charconv>
#include <cstdlib>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "platform/codepage.h"
#include "platform/inputbound.h"
#include "platform/workbook/sources.h"
#include "platform/ziparchive.h"

namespace platform::workbook {
namespace {

// Element names compared without their namespace prefix ("x:row" is a row).
const char* localName(const pugi::xml_node& node)
{
    // The result points into the node's own name, so it lives no longer than the document.
    const char* name = node.name();
    const char* colon = std::strrchr(name, ':');
    return colon ? colon + 1 : name;
}

bool is(const pugi::xml_node& node, const char* name) { return std::strcmp(localName(node), name) == 0; }

// The first match, or an empty node. pugixml lets an empty node be asked for children and text, so
// callers chain lookups without checking each step.
pugi::xml_node child(const pugi::xml_node& node, const char* name)
{
    for (pugi::xml_node c : node.children())
        if (is(c, name)) return c;
    return {};
}

// Attribute by local name (r:id and id alike).
const char* attribute(const pugi::xml_node& node, const char* name)
{
    for (pugi::xml_attribute a : node.attributes()) {
        const char* n = a.name();
        const char* colon = std::strrchr(n, ':');
        if (std::strcmp(colon ? colon + 1 : n, name) == 0) return a.value();
    }
    // A missing attribute is an empty string and never null, so callers may look at its first
    // character directly.
    return "";
}

// Office text escapes a character that XML cannot carry as _xHHHH_ (a carriage return as _x000D_).
std::string unescapeOfficeText(const std::string& text)
{
    if (text.find("_x") == std::string::npos) return text;
    std::string out;
    for (std::size_t i = 0; i < text.size();) {
        unsigned code = 0;
        // An escape is seven characters: "_x", four hex digits and "_".
        if (text.compare(i, 2, "_x") == 0 && i + 7 <= text.size() && text[i + 6] == '_') {
            auto r = std::from_chars(text.data() + i + 2, text.data() + i + 6, code, 16);
            // from_chars stops at the first character that is no hex digit, so the end pointer
            // proves that all four were digits. Otherwise the underscore is copied as ordinary
            // text.
            if (r.ec == std::errc() && r.ptr == text.data() + i + 6) {
                // The code is written as UTF-8: _x00E9_ becomes the bytes C3 A9.
                if (code < 0x80) {
                    out += static_cast<char>(code);
                } else if (code < 0x800) {
                    out += static_cast<char>(0xC0 | (code >> 6));
                    out += static_cast<char>(0x80 | (code & 0x3F));
                } else {
                    out += static_cast<char>(0xE0 | (code >> 12));
                    out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
                    out += static_cast<char>(0x80 | (code & 0x3F));
                }
                // Continues behind the escape, so its result is not decoded again: "_x005F_x000D_"
                // yields an underscore followed by "x000D_", which is the literal text "_x000D_".
                i += 7;
                continue;
            }
        }
        out += text[i++];
    }
    return out;
}

// The text of a shared or inline string: its runs, without phonetic guides.
std::string runText(const pugi::xml_node& item)
{
    // Plain text sits in a "t" child, formatted text in one "r" child per run. Phonetic guides are
    // in "rPh" elements, which match neither name.
    std::string text;
    for (pugi::xml_node c : item.children()) {
        if (is(c, "t")) {
            text += c.text().get();
        } else if (is(c, "r")) {
            if (pugi::xml_node t = child(c, "t")) text += t.text().get();
        }
    }
    return unescapeOfficeText(text);
}

// Looks for a date or time letter outside quotes, brackets and escapes. "yyyy-mm-dd" is a date at
// its first letter; [Red]0.00 is not, because the "d" stands inside brackets.
bool isDateFormatCode(const std::string& code)
{
    bool quoted = false, bracket = false;
    for (std::size_t i = 0; i < code.size(); ++i) {
        const char c = code[i];
        if (quoted) {
            quoted = c != '"';
        } else if (bracket) {
            bracket = c != ']';
        } else if (c == '"') {
            quoted = true;
        } else if (c == '[') {
            bracket = true;
        } else if (c == '\\' || c == '_' || c == '*') {
            // The character after one of these is a literal, a width or a fill, so it is skipped
            // and cannot pass for a date letter.
            ++i;
        } else if (std::strchr("yYmMdDhHsS", c)) {
            return true;
        } else if (c == ';') {
            return false;  // only the first section decides
        }
    }
    return false;
}

// Built-in formats are known by id alone and need no entry in the styles part. Ids 27 to 36 and 50
// to 58 are the date formats of East Asian locales.
bool isBuiltinDateFormat(int id)
{
    return (id >= 14 && id <= 22) || (id >= 27 && id <= 36) || (id >= 45 && id <= 47) || (id >= 50 && id <= 58);
}

// The slash is kept, so a name can be appended directly: "xl/workbook.xml" gives "xl/", and a part
// at the top gives an empty string.
std::string folderOf(const std::string& part)
{
    const std::size_t slash = part.rfind('/');
    return slash == std::string::npos ? std::string() : part.substr(0, slash + 1);
}

// A relationship target relative to the folder of the part that names it.
std::string resolveTarget(const std::string& folder, const std::string& target)
{
    // A leading slash means the archive's root, and the folder is then ignored.
    std::string path = !target.empty() && target[0] == '/' ? target.substr(1) : folder + target;
    std::vector<std::string> pieces;
    std::size_t start = 0;
    while (start <= path.size()) {
        std::size_t slash = path.find('/', start);
        if (slash == std::string::npos) slash = path.size();
        std::string piece = path.substr(start, slash - start);
        // Steps back one folder: "xl/worksheets/" with "../styles.xml" gives "xl/styles.xml". At
        // the root there is nothing to remove and the step is dropped.
        if (piece == "..") {
            if (!pieces.empty()) pieces.pop_back();
        } else if (!piece.empty() && piece != ".") {
            pieces.push_back(piece);
        }
        start = slash + 1;
    }
    std::string out;
    for (const auto& p : pieces) out += (out.empty() ? "" : "/") + p;
    return out;
}

// A part inflated and parsed within the bounds: its text and the parser's nodes, which cost more
// than the text for a part of many small elements. Past a bound, the message says which.
BoundedRead readXmlPart(ZipArchive& zip, const std::string& part, std::string& xml, pugi::xml_document& doc,
                        std::string& tooLarge)
{
    // An earlier parse left the document pointing into xml, which is about to be overwritten, so
    // the document must be emptied first. Callers keep xml alive and unchanged for as long as they
    // use doc.
    doc.reset();
    BoundedRead read = zip.read(part, xml, kWorkbookPartBound);
    if (read == BoundedRead::TooLarge) tooLarge = tooLargeMessage(kWorkbookPartBound);
    if (read != BoundedRead::Done) return read;
    // Every element needs at least one "<", so this count is an upper limit on the elements, and
    // it is known before the parser allocates a node.
    if (!withinBound(static_cast<unsigned long long>(std::count(xml.begin(), xml.end(), '<')), kXmlElementsBound)) {
        // The swap releases the memory, which clear() would normally keep.
        std::string().swap(xml);
        tooLarge = tooLargeMessage(kXmlElementsBound);
        return BoundedRead::TooLarge;
    }
    // Parsed where it lies: the document keeps the text instead of a second copy of it.
    return doc.load_buffer_inplace(xml.data(), xml.size()) ? BoundedRead::Done : BoundedRead::Failed;
}

// The target is already resolved to a path inside the archive.
struct Relationship {
    std::string type;
    std::string target;
};

// A part without readable relationships gives an empty map. Only tooLarge tells an oversized one
// from one that is absent or damaged.
std::map<std::string, Relationship> readRelationships(ZipArchive& zip, const std::string& part, std::string& tooLarge)
{
    std::map<std::string, Relationship> rels;
    // "xl/workbook.xml" leads to "xl/_rels/workbook.xml.rels". The empty part name stands for the
    // package itself and leads to "_rels/.rels".
    const std::string relsPart = folderOf(part) + "_rels/" + part.substr(folderOf(part).size()) + ".rels";
    std::string xml;
    pugi::xml_document doc;
    if (readXmlPart(zip, relsPart, xml, doc, tooLarge) != BoundedRead::Done) return rels;
    for (pugi::xml_node r : doc.document_element().children())
        if (is(r, "Relationship")) rels[attribute(r, "Id")] = {attribute(r, "Type"), resolveTarget(folderOf(part), attribute(r, "Target"))};
    return rels;
}

// The limits of a worksheet.
constexpr int kMaxRows = 1048576;
// Column XFD is the last, index 16383.
constexpr int kMaxColumns = 16384;

// A row's r attribute: 1 to the sheet's last row, as the row index from 0.
bool readRowNumber(const char* text, int& row)
{
    const char* end = text + std::strlen(text);
    long long n = 0;
    auto r = std::from_chars(text, end, n);
    // The whole text must be a number: "12" gives row 11, while "12a", "0" and a number too large
    // for long long are refused and leave row as it was.
    if (r.ec != std::errc() || r.ptr != end || n < 1 || n > kMaxRows) return false;
    row = static_cast<int>(n - 1);
    return true;
}

// Relationship types are long URIs whose beginning differs between the strict and the transitional
// form of the format, so only the tail is compared.
bool endsWith(const std::string& text, const char* tail)
{
    const std::size_t n = std::strlen(tail);
    return text.size() >= n && text.compare(text.size() - n, n, tail) == 0;
}

// load() reads only the workbook part and the relationships, to learn the sheets' names and where
// the parts lie. Cells are read per sheet by readSheet(), and the first such call also loads the
// shared texts and styles that later calls reuse.
class XlsxSource : public WorkbookReader::Source {
public:
    explicit XlsxSource(const std::string& nativePath) : zip_(nativePath) {}

    bool load(std::string& error)
    {
        // Used when the package's relationships name no office document.
        std::string workbookPart = "xl/workbook.xml";
        std::string tooLarge;
        for (const auto& [id, rel] : readRelationships(zip_, "", tooLarge))
            if (endsWith(rel.type, "/officeDocument")) workbookPart = rel.target;
        std::string xml;
        pugi::xml_document doc;
        // If the package's relationships were already too large, this read is skipped; the message
        // stays in tooLarge and is reported by the check further down.
        if (tooLarge.empty() && readXmlPart(zip_, workbookPart, xml, doc, tooLarge) != BoundedRead::Done) {
            error = tooLarge.empty() ? "EXCEL文件已损坏或不是EXCEL文件" : tooLarge;
            return false;
        }
        const auto rels = readRelationships(zip_, workbookPart, tooLarge);
        if (!tooLarge.empty()) {
            error = tooLarge;
            return false;
        }
        pugi::xml_node book = doc.document_element();
        if (pugi::xml_node pr = child(book, "workbookPr")) {
            const std::string d = attribute(pr, "date1904");
            date1904_ = d == "1" || d == "true";
        }
        for (pugi::xml_node s : child(book, "sheets").children()) {
            if (!is(s, "sheet")) continue;
            // Matches r:id by its local name. The sheetId attribute has a different local name and
            // is not mistaken for it.
            auto rel = rels.find(attribute(s, "id"));
            // Chart sheets have another relationship type and drop out here, as does a sheet whose
            // id leads nowhere.
            if (rel == rels.end() || !endsWith(rel->second.type, "/worksheet")) continue;
            sheets_.push_back({utf8ToGbk(attribute(s, "name")), rel->second.target});
        }
        for (const auto& [id, rel] : rels) {
            if (endsWith(rel.type, "/sharedStrings")) stringsPart_ = rel.target;
            if (endsWith(rel.type, "/styles")) stylesPart_ = rel.target;
        }
        return true;
    }

    std::vector<std::string> sheetNames() override
    {
        std::vector<std::string> names;
        for (const auto& s : sheets_) names.push_back(s.name);
        return names;
    }

    // The index must be one of sheetNames(). After a failure, out may hold the cells placed so
    // far.
    bool readSheet(int index, SheetText& out, std::string& error) override
    {
        const std::string& name = sheets_[index].name;
        // Cells refer to shared texts and styles by index, so both lists must be there before the
        // first cell is read.
        std::string tooLarge = loadSharedParts();
        std::string xml;
        pugi::xml_document doc;
        const BoundedRead read = tooLarge.empty() ? readXmlPart(zip_, sheets_[index].part, xml, doc, tooLarge) : BoundedRead::TooLarge;
        if (read == BoundedRead::TooLarge) {
            error = tooLarge + "：" + name;
            return false;
        }
        if (read != BoundedRead::Done || !is(doc.document_element(), "worksheet")) {
            error = "无法读取工作表：" + name;
            return false;
        }
        // A damaged or crafted part may name any row or column: nothing beyond the sheet's limits
        // is believed, and nothing beyond them is allocated.
        const std::string damaged = "工作表已损坏，无法读取：" + name;
        // Where a row without a number belongs: directly after the one before. A row numbered 5
        // has index 4, and an unnumbered row after it gets index 5.
        int nextRow = 0;
        for (pugi::xml_node row : child(doc.document_element(), "sheetData").children()) {
            if (!is(row, "row")) continue;
            int r = nextRow;
            if (const char* rAttr = attribute(row, "r"); *rAttr && !readRowNumber(rAttr, r)) {
                error = damaged + "（行号 " + utf8ToGbk(rAttr) + "）";
                return false;
            }
            // readRowNumber already limits stated numbers; this catches an unnumbered row that
            // follows the last possible one.
            if (r >= kMaxRows) {
                error = damaged;
                return false;
            }
            nextRow = r + 1;
            int nextCol = 0;
            for (pugi::xml_node cell : row.children()) {
                if (!is(cell, "c")) continue;
                // A cell without a reference takes the column after its predecessor: behind "C7",
                // index 2, comes index 3. The row in a reference must parse but is not used
                // further, since a cell is placed in the row element that holds it.
                int cr = r, cc = nextCol;
                const char* ref = attribute(cell, "r");
                if ((*ref && !parseCellReference(ref, cr, cc)) || cc >= kMaxColumns) {
                    error = damaged + "（单元格 " + utf8ToGbk(*ref ? ref : "?") + "）";
                    return false;
                }
                nextCol = cc + 1;
                std::string text, outside;
                if (!cellText(cell, text, outside)) {
                    error = damaged + "（单元格 " + utf8ToGbk(*ref ? ref : "?") + " 的共享文字不存在）";
                    return false;
                }
                if (!putCell(out, r, cc, std::move(text), std::move(outside))) {
                    error = tooLargeMessage(kWorkbookCellsBound) + "：" + name;
                    return false;
                }
            }
        }
        return true;
    }

private:
    struct SheetRef {
        std::string name;
        std::string part;
    };

    // The shared texts and the styles, once; the message when one is past its bounds.
    std::string loadSharedParts()
    {
        // The flag is set before anything is read, so an oversized part is not inflated again for
        // each sheet; the message kept from the first attempt is returned instead.
        if (sharedLoaded_) return sharedTooLarge_;
        sharedLoaded_ = true;
        std::string xml;
        pugi::xml_document doc;
        // If this part is absent or cannot be parsed the list stays empty, and the first cell that
        // refers to a shared text fails in cellText().
        if (!stringsPart_.empty() && readXmlPart(zip_, stringsPart_, xml, doc, sharedTooLarge_) == BoundedRead::Done)
            for (pugi::xml_node si : doc.document_element().children())
                if (is(si, "si")) {
                    std::string outside;
                    // Every item is added, even an empty one, because cells count by position.
                    // Both lists grow together so that one index serves both.
                    strings_.push_back(utf8ToGbk(runText(si), outside));
                    stringsOutside_.push_back(std::move(outside));
                }
        if (!stylesPart_.empty() && sharedTooLarge_.empty() &&
            readXmlPart(zip_, stylesPart_, xml, doc, sharedTooLarge_) == BoundedRead::Done) {
            pugi::xml_node styles = doc.document_element();
            // Gathered before the cell styles, which name their format only by id.
            std::map<int, bool> customDates;
            for (pugi::xml_node f : child(styles, "numFmts").children())
                if (is(f, "numFmt")) customDates[std::atoi(attribute(f, "numFmtId"))] = isDateFormatCode(attribute(f, "formatCode"));
            // A cell's "s" attribute is a position in this list, so each xf adds exactly one
            // entry, in order.
            for (pugi::xml_node xf : child(styles, "cellXfs").children()) {
                if (!is(xf, "xf")) continue;
                const int id = std::atoi(attribute(xf, "numFmtId"));
                auto custom = customDates.find(id);
                // A format code stated in the file takes precedence over the built-in meaning of
                // its id.
                dateStyles_.push_back(custom != customDates.end() ? custom->second : isBuiltinDateFormat(id));
            }
        }
        return sharedTooLarge_;
    }

    // False when the cell names a shared text the workbook does not hold.
    bool cellText(const pugi::xml_node& cell, std::string& text, std::string& outside) const
    {
        const std::string type = attribute(cell, "t");
        text.clear();
        outside.clear();
        if (type == "s") {
            const std::string value = child(cell, "v").text().get();
            // A cell of this type without a value is an empty text, not a broken reference.
            if (value.empty()) return true;
            std::size_t i = 0;
            auto r = std::from_chars(value.data(), value.data() + value.size(), i);
            // The whole value must be a number below the count of shared texts: with three texts
            // held, "2" is the last valid index and "3" fails.
            if (r.ec != std::errc() || r.ptr != value.data() + value.size() || i >= strings_.size()) return false;
            text = strings_[i];
            outside = stringsOutside_[i];
            return true;
        }
        text = valueText(cell, type, outside);
        return true;
    }

    std::string valueText(const pugi::xml_node& cell, const std::string& type, std::string& outside) const
    {
        const std::string value = child(cell, "v").text().get();
        if (type == "inlineStr") return utf8ToGbk(runText(child(cell, "is")), outside);
        if (type == "b") return value.empty() ? std::string() : (value == "0" ? "FALSE" : "TRUE");
        // Formula texts, error values such as "#DIV/0!" and ISO dates are taken as written.
        if (type == "str" || type == "e" || type == "d") return utf8ToGbk(unescapeOfficeText(value), outside);
        if (value.empty()) return {};
        double number = 0;
        auto r = std::from_chars(value.data(), value.data() + value.size(), number);
        // Text that does not begin with a number, or one outside the range of double, is kept as
        // it was written.
        if (r.ec != std::errc()) return utf8ToGbk(value, outside);
        // A missing attribute reads as style 0, the first entry.
        const std::size_t style = std::strtoul(attribute(cell, "s"), nullptr, 10);
        // Day 0 of the 1904 system is day 1462 of the 1900 system, so adding it lets one
        // conversion serve both. Negative numbers and styles beyond the list are shown as plain
        // numbers.
        if (style < dateStyles_.size() && dateStyles_[style] && number >= 0)
            return serialDateText(date1904_ ? number + 1462 : number);
        return numberText(number);
    }

    ZipArchive zip_;
    std::vector<SheetRef> sheets_;
    std::string stringsPart_, stylesPart_;
    bool sharedLoaded_ = false;
    std::string sharedTooLarge_;
    bool date1904_ = false;
    std::vector<std::string> strings_;
    std::vector<std::string> stringsOutside_;  // beside each shared text, what it could not hold
    // One entry per cell style: whether its number format shows a date or time.
    std::vector<bool> dateStyles_;
};

}  // namespace

// Null with error set when the workbook part or its relationships cannot be used. Damage inside a
// sheet only shows when readSheet() reaches it.
std::unique_ptr<WorkbookReader::Source> openXlsx(const std::string& nativePath, std::string& error)
{
    auto source = std::make_unique<XlsxSource>(nativePath);
    if (!source->load(error)) return nullptr;
    return source;
}

}  // namespace platform::workbook
