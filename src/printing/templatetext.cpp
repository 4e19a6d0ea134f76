/*
 * Turns the XML text form of a print template into a grid. The first element under the root
 * supplies the page attributes, and its own first element holds the rows: the "firstrow" row sets
 * grid size and column widths, the others fill cells through the renderer. Class and style values
 * are decoded by small text helpers. The result is built in a separate grid and moved to the
 * caller at the very end, so an early return leaves the caller's grid as it was.
 */
#include "printing/templatetext.h"

#include "common/dialogs/gridsort.h"
#include "platform/files.h"
#include "platform/gbktext.h"

#include <pugixml.hpp>

#include <algorithm>
#include <cmath>

namespace {

using platform::CellArea;
using platform::DataSrc;
namespace border = platform::border;

// Counts child elements only; text and comments between them would otherwise be taken for rows or
// cells.
int elementCount(pugi::xml_node node)
{
    int n = 0;
    for (pugi::xml_node c = node.first_child(); c; c = c.next_sibling())
        if (c.type() == pugi::node_element) ++n;
    return n;
}

pugi::xml_node firstElement(pugi::xml_node node)
{
    for (pugi::xml_node c = node.first_child(); c; c = c.next_sibling())
        if (c.type() == pugi::node_element) return c;
    return {};
}

pugi::xml_node nextElement(pugi::xml_node node)
{
    for (pugi::xml_node c = node.next_sibling(); c; c = c.next_sibling())
        if (c.type() == pugi::node_element) return c;
    return {};
}

bool isColumnRow(pugi::xml_node row)
{
    return platform::trimGbkSpaces(row.attribute("class").value()) == "firstrow";
}

// A span or size read from a text, kept within what a grid can hold.
int wholeNumber(double v, int limit) { return static_cast<int>(std::trunc(std::clamp(v, 0.0, double(limit)))); }

// A width, height or font size read from a style item.
int lengthOf(std::string_view styleValue) { return wholeNumber(leadingNumber(styleValue), 10000000); }

bool contains(std::string_view text, std::string_view word) { return platform::findGbkText(text, word) != std::string_view::npos; }

// The border mask of a class value: the number after its first "s" up to the next space.
int classBorderMask(std::string_view value)
{
    // The value must contain an "s": without one, s + 1 wraps to 0 and the number would be read
    // from the start. For "a2 s3 fb ", s is 3 and the space is at 5, so the piece read is "3 "
    // with its trailing space.
    const std::size_t s = platform::findGbkChar(value, 's');
    const std::size_t space = platform::findGbkChar(value, ' ', s + 1);
    const std::string_view n = value.substr(s + 1, space == std::string_view::npos ? std::string_view::npos : space - s);
    const double mask = sortKeyNumber(std::string(n));
    // A number outside the mask range means no borders, and is rejected before the cast.
    return mask >= 0 && mask <= border::All ? static_cast<int>(mask) : 0;
}

// One renderer serves the whole template, because the picture counter must run on from cell to
// cell.
struct Renderer {
    DataSrc& g;
    int pictures = 0;

    // The spans count the cells beyond the first, hence the + 1 for the border area. They are the
    // values read so far, so colSpan and rowSpan must precede class in the tag for the borders to
    // enclose the merged block.
    void applyClass(int r, int c, std::string_view v, int rowSpan, int colSpan)
    {
        const CellArea cell{r, c, 1, 1};
        if (contains(v, "a1"))
            g.setAlignment(cell, 6);
        else if (contains(v, "a3"))
            g.setAlignment(cell, 4);
        else if (contains(v, "a2") || contains(v, "a5") || contains(v, "a8"))
            g.setAlignment(cell, 5);
        // The three marks add up as bits: "fb fu s3" gives 1 + 4 = 5. The space belongs to the
        // mark, so an "fb" at the very end of the value does not count.
        const int style = (contains(v, "fb ") ? 1 : 0) + (contains(v, "fi ") ? 2 : 0) + (contains(v, "fu ") ? 4 : 0);
        if (style > 0) g.setFontStyle(cell, style);
        if (contains(v, "s")) g.addBorders({r, c, rowSpan + 1, colSpan + 1}, classBorderMask(v));
    }

    void applyStyle(int r, int c, std::string_view v)
    {
        const CellArea cell{r, c, 1, 1};
        if (contains(v, "FONT-SIZE")) g.setFontSize(cell, lengthOf(readStyleItem(v, "FONT-SIZE")));
        if (contains(v, "BACKGROUND-COLOR")) g.setBackground(cell, colourFromHexText(readStyleItem(v, "BACKGROUND-COLOR")));
        // A style with only BACKGROUND-COLOR passes this test too; readStyleItem then finds no
        // separate COLOR item and the text colour is set to 0.
        if (contains(v, "COLOR")) g.setTextColour(cell, colourFromHexText(readStyleItem(v, "COLOR")));
    }

    void renderCell(int r, int c, pugi::xml_node td)
    {
        // Set before the attributes are read, so that a FONT-SIZE in the style can replace it.
        g.setFontSize({r, c, 1, 1}, platform::kDefaultFontSize);
        int colSpan = 0, rowSpan = 0;
        for (pugi::xml_attribute a = td.first_attribute(); a; a = a.next_attribute()) {
            const std::string_view name = a.name(), v = a.value();
            if (name == "colSpan" || name == "rowSpan") {
                const double n = sortKeyNumber(std::string(v));
                if (n <= 1e-7) continue;
                if (name == "colSpan") {
                    colSpan = wholeNumber(n, platform::kMaxGridCols);
                    // A colSpan of 1 merges two columns; zero and negative spans were skipped
                    // above.
                    g.merge(r, c, 1, colSpan + 1);
                } else {
                    rowSpan = wholeNumber(n, platform::kMaxGridRows);
                    g.merge(r, c, rowSpan + 1, 1);
                }
            } else if (name == "class") {
                applyClass(r, c, v, rowSpan, colSpan);
            } else if (name == "style") {
                applyStyle(r, c, v);
            } else if (name == "images") {
                g.setKind(r, c, platform::kCellPicture);
                g.setAlignment({r, c, 1, 1}, 10);
                std::string bytes;
                // The picture is found by its position, not by the attribute's value: the first
                // one in the template reads 1.jpg, the second 2.jpg. An unreadable file still uses
                // up its number and leaves an empty picture.
                if (!platform::readFile(platform::runFolder() + "\\temp\\" + std::to_string(++pictures) + ".jpg", bytes))
                    bytes.clear();
                g.setPicture(r, c, bytes);
            }
        }
        // The writer puts one space before each text.
        std::string text = td.text().get();
        if (!text.empty() && text[0] == ' ') text.erase(0, 1);
        g.setText(r, c, text);
    }
};

}  // namespace

void renderTemplateXmlToGrid(DataSrc& grid, std::string_view text, const TemplateTextExtras& extras)
{
    pugi::xml_document doc;
    // Texts are GBK bytes: no markup byte is ever a trail byte, so they pass through unchanged.
    const unsigned options = (pugi::parse_default & ~pugi::parse_eol) | pugi::parse_ws_pcdata_single;
    // Line ends inside texts stay as written because parse_eol is off, and a cell holding nothing
    // but white space keeps it as its text. A text that does not parse changes neither the grid
    // nor the extras.
    if (!doc.load_buffer(text.data(), text.size(), options, pugi::encoding_utf8) || !doc.document_element()) return;
    const pugi::xml_node table = firstElement(doc.document_element());
    const pugi::xml_node body = firstElement(table);
    // Null pointers in the extras are skipped, and an absent attribute gives an empty string.
    // These are filled before the size checks, so an oversized template still delivers them.
    if (extras.pageSetup) *extras.pageSetup = table.attribute("pagesetup").value();
    if (extras.f4) *extras.f4 = table.attribute("f4").value();
    if (extras.prop) *extras.prop = table.attribute("prop").value();

    const int n = elementCount(body);
    // One of the n rows is the column row, so n - 1 rows go into the grid.
    if (n - 1 > platform::kMaxGridRows) return;
    for (pugi::xml_node tr = firstElement(body); tr; tr = nextElement(tr))
        if (isColumnRow(tr) && elementCount(tr) > platform::kMaxGridCols) return;

    // A fresh grid, so that no format of the old first cell survives; the print settings stay.
    DataSrc g;
    g.setPrintInf(grid.printInf());
    Renderer renderer{g};
    int i = 0;
    for (pugi::xml_node tr = firstElement(body); tr; tr = nextElement(tr)) {
        ++i;
        if (isColumnRow(tr)) {
            // Four rows with three cells in this one make a grid of 3 by 3. The cell loop below
            // relies on this size, so the column row has to come first.
            g.setSize(std::max(1, n - 1), std::max(1, elementCount(tr)));
            int j = 0;
            for (pugi::xml_node td = firstElement(tr); td; td = nextElement(td))
                g.setColumnWidth(++j, lengthOf(readStyleItem(td.attribute("style").value(), "WIDTH")));
            continue;
        }
        const int r = i - 1;
        g.setRowHeight(r, lengthOf(readStyleItem(tr.attribute("style").value(), "HEIGHT")));
        if (r < 1 || r > g.rowCount()) continue;
        pugi::xml_node td = firstElement(tr);
        for (int c = 1; c <= g.colCount(); ++c) {
            // A cell hidden by a merge has no element of its own, so none is consumed: after a
            // colSpan of 1 in column 1, the next element goes to column 3.
            if (g.covered(r, c)) continue;
            if (td) {
                renderer.renderCell(r, c, td);
                td = nextElement(td);
            } else {
                // A row with too few elements gets default, empty cells for the rest; surplus
                // elements are ignored.
                g.setFontSize({r, c, 1, 1}, platform::kDefaultFontSize);
                g.setText(r, c, std::string());
            }
        }
    }
    grid = std::move(g);
}

std::string readStyleItem(std::string_view style, std::string_view item)
{
    const std::string text = platform::replaceGbkText(platform::removeGbkSpaces(style), "\"", "");
    std::string key = std::string(item) + ":";
    std::size_t p = platform::findGbkText(text, key);
    // A match past the start may be the tail of a longer name, so the search is repeated with ";"
    // in front. In "BACKGROUND-COLOR:#FF0000;COLOR:#0000FF", COLOR first matches at 11, then
    // ";COLOR:" at 24, and the value starts at 31.
    if (p != std::string::npos && p > 0) {
        key = ";" + key;
        p = platform::findGbkText(text, key);
    }
    if (p == std::string::npos) return std::string();
    const std::size_t begin = p + key.size();
    const std::size_t end = platform::findGbkChar(text, ';', begin);
    return text.substr(begin, end == std::string::npos ? std::string::npos : end - begin);
}

// Reads up to the first character that is neither digit nor dot: "12.5pt" gives 12.5, which
// lengthOf cuts to 12. A sign is not accepted.
float leadingNumber(std::string_view text)
{
    std::size_t n = 0;
    while (n < text.size() && ((text[n] >= '0' && text[n] <= '9') || text[n] == '.')) ++n;
    return static_cast<float>(sortKeyNumber(std::string(text.substr(0, n))));
}

platform::CellColour colourFromHexText(std::string_view text)
{
    std::size_t i = !text.empty() && text[0] == '#' ? 1 : 0;
    platform::CellColour v = 0;
    // Digits are taken in written order without swapping bytes, so "#FF8000" becomes 0xFF8000.
    // Reading stops at the first other character or after eight digits; an empty text gives 0.
    for (int digits = 0; i < text.size() && digits < 8; ++i, ++digits) {
        const char c = text[i];
        int d = 0;
        if (c >= '0' && c <= '9')
            d = c - '0';
        else if (c >= 'a' && c <= 'f')
            d = c - 'a' + 10;
        else if (c >= 'A' && c <= 'F')
            d = c - 'A' + 10;
        else
            break;
        v = v * 16 + static_cast<platform::CellColour>(d);
    }
    return v;
}
