/*
 * Writes a grid as XML text: a table whose first row carries the column widths, then one row for
 * each grid row with a td for each cell not marked as covered. writePrintTemplateText formats the
 * grid's print settings and passes them to buildTemplateTableXml, which builds the pugixml tree
 * through the small helpers, saves it without indentation and hands the string to asTemplateText.
 * The cell helpers give nothing for default values, and an empty result writes no attribute.
 */
#include "platform/templatexml.h"

#include <pugixml.hpp>

#include <cstdio>
#include <cstdlib>
#include <sstream>

#include "platform/gbktext.h"

namespace platform {

namespace {

// The value is taken up to its first 0 byte. pugixml escapes markup characters on saving, so
// callers pass plain text.
void addAttribute(pugi::xml_node node, const char* name, const std::string& value)
{
    node.append_attribute(name).set_value(value.c_str());
}

// The text becomes the element's first child, ahead of the elements added later. The default blank
// keeps an element without content from being saved as a self-closing tag.
pugi::xml_node addElement(pugi::xml_node parent, const char* name, const std::string& text = " ")
{
    pugi::xml_node node = parent.append_child(name);
    node.append_child(pugi::node_pcdata).set_value(text.c_str());
    return node;
}

// A plain cell gives an empty string. Text colour 0 counts as the default. The font size comes
// last and has no semicolon, so an entry added after it needs one in between.
std::string cellStyle(const GridCell& cell)
{
    std::string style;
    if (cell.textColour != 0) style += "COLOR: " + colourToHexText(cell.textColour) + ";";
    if (cell.background != kNoColour) style += "BACKGROUND-COLOR: " + colourToHexText(cell.background) + ";";
    if (cell.fontSize != kDefaultFontSize) style += "FONT-SIZE: " + std::to_string(cell.fontSize) + "mm";
    return style;
}

// The lines of a block as the old designer read them: the top and the right side from the block's
// last column, the bottom from its bottom-right cell, the left side only in the grid's first column
// (further left it is the right side of the block before).
int blockBorders(const DataSrc& g, int row, int col, int lastRow, int lastCol)
{
    // Each side is tested once and adds its own flag; adding one twice would give a number that
    // means other sides.
    int sides = 0;
    if (g.cell(row, lastCol).borders & border::Top) sides += border::Top;
    if (g.cell(lastRow, lastCol).borders & border::Bottom) sides += border::Bottom;
    if (col == 1 && (g.cell(lastRow, col).borders & border::Left)) sides += border::Left;
    if (g.cell(lastRow, lastCol).borders & border::Right) sides += border::Right;
    return sides;
}

// Each name is followed by a blank, so the result ends in one: sides 3, alignment 6 and font style
// 1 give "s3 a1 fb ". An alignment other than 4, 5 or 6 adds no name.
std::string cellClass(const GridCell& cell, int sides)
{
    std::string cls;
    if (sides > 0) cls += "s" + std::to_string(sides) + " ";
    if (cell.alignment == 5)
        cls += "a2 ";
    else if (cell.alignment == 6)
        cls += "a1 ";
    else if (cell.alignment == 4)
        cls += "a3 ";
    if (cell.fontStyle & 1) cls += "fb ";
    if (cell.fontStyle & 2) cls += "fi ";
    if (cell.fontStyle & 4) cls += "fu ";
    return cls;
}

}  // namespace

std::string colourToHexText(CellColour colour)
{
    char buf[16];
    // The mask drops the top byte, so the text is seven characters whatever the value holds:
    // 0x01000080 gives #000080.
    std::snprintf(buf, sizeof buf, "#%06x", static_cast<unsigned>(colour & 0xFFFFFFu));
    return buf;
}

std::string pageSetupLiteral(const PrintInf& inf)
{
    // Between -10 and 0 the division loses the sign, so it is put back by hand: -5 gives -0.5mm,
    // while -15 keeps its own and gives -1.5mm.
    auto mm = [](int tenths) {
        std::string s = std::to_string(tenths / 10);
        if (tenths % 10 != 0) s = (tenths < 0 && tenths > -10 ? "-" : "") + s + "." + std::to_string(std::abs(tenths % 10));
        return s + "mm";
    };
    return "{paper:'" + std::to_string(inf.paper > 0 ? inf.paper : 0) + "',papername:'',width:'',height:'',orientation:'" +
           std::to_string(inf.orientation == 1 ? 1 : 0) + "',marginTop:'" + mm(inf.top) + "',marginLeft:'" + mm(inf.left) +
           "',marginBottom:'" + mm(inf.bottom) + "',marginRight:'" + mm(inf.right) +
           "',header:'1:4',footer:'6',copies:'1',marginCopies:'0mm',gridline:'1',nopreview:'1',noprintersel:'1',"
           "printer:'',datarows:'2'};";
}

std::string buildTemplateTableXml(const DataSrc& g, const std::string& page, const std::string& f4, const std::string& prop)
{
    pugi::xml_document doc;
    pugi::xml_node decl = doc.append_child(pugi::node_declaration);
    decl.append_attribute("version").set_value("1.0");
    decl.append_attribute("encoding").set_value("GBK");
    pugi::xml_node table = addElement(doc.append_child("root"), "table");
    long long width = 0;
    for (int c = 1; c <= g.colCount(); ++c) width += g.columnWidth(c);
    addAttribute(table, "style", "WIDTH : " + std::to_string(width) + "mm");
    addAttribute(table, "FONT-SIZE", "9mm");
    addAttribute(table, "class", "tblGenFixed");
    addAttribute(table, "pagesetup", page);
    addAttribute(table, "f4", f4);
    addAttribute(table, "prop", prop);
    pugi::xml_node body = addElement(table, "body");
    // This row holds widths only, so grid row 1 becomes the second tr.
    pugi::xml_node columns = addElement(body, "tr");
    addAttribute(columns, "style", "HEIGHT : 1mm");
    addAttribute(columns, "class", "firstrow");
    for (int c = 1; c <= g.colCount(); ++c)
        addAttribute(addElement(columns, "td"), "style", "WIDTH : " + std::to_string(g.columnWidth(c)) + "mm");
    // Pictures are numbered row by row, left to right; the number is the file name, so another
    // loop order would rename them.
    int pictures = 0;
    for (int r = 1; r <= g.rowCount(); ++r) {
        pugi::xml_node tr = addElement(body, "tr");
        addAttribute(tr, "style", "HEIGHT : " + std::to_string(g.rowHeight(r)) + "mm");
        for (int c = 1; c <= g.colCount(); ++c) {
            // A covered cell gets no td, so a tr may hold fewer than the grid has columns, and a
            // covered picture takes no number.
            if (g.covered(r, c)) continue;
            const GridCell& cell = g.cell(r, c);
            const CellArea area = g.areaAt(r, c);
            // Quotes of either kind read back as apostrophes, as the old designer wrote them.
            pugi::xml_node td = addElement(tr, "td", " " + replaceGbkText(cell.text, "\"", "'"));
            if (const std::string style = cellStyle(cell); !style.empty()) addAttribute(td, "style", style);
            if (cell.kind == kCellPicture) addAttribute(td, "images", std::to_string(++pictures) + ".jpg");
            // The spans count the further columns and rows, not the total as in HTML: a block
            // three columns wide gets colSpan 2.
            if (area.cols > 1) addAttribute(td, "colSpan", std::to_string(area.cols - 1));
            if (area.rows > 1) addAttribute(td, "rowSpan", std::to_string(area.rows - 1));
            const int sides = blockBorders(g, r, c, area.lastRow(), area.lastCol());
            if (const std::string cls = cellClass(cell, sides); !cls.empty()) addAttribute(td, "class", cls);
        }
    }
    std::ostringstream out;
    // pugixml leaves the bytes of the texts as they are: GBK in, GBK out.
    doc.save(out, "", pugi::format_raw, pugi::encoding_utf8);
    return asTemplateText(out.str());
}

std::string asTemplateText(const std::string& savedXml)
{
    // An ampersand typed in a cell is saved as &amp;, so a typed &quot; stands as &amp;quot; and
    // is not matched here.
    return replaceGbkText(replaceGbkText(savedXml, "&quot;", "'"), "&apos;", "'");
}

std::string writePrintTemplateText(const DataSrc& grid)
{
    return buildTemplateTableXml(grid, pageSetupLiteral(grid.printInf()), "", "");
}

}  // namespace platform
