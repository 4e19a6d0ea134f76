/*
 * Carries page settings between the designer's panel and a grid by way of a small text literal.
 * applyPaperSettings writes the literal and keeps it in designerPageSettings; pageSettingsText
 * reads such a text back, one key at a time through readPageSettingValue, and changes the grid's
 * print settings. Writer and reader depend on each other in the order of the keys and in the
 * two-letter unit after each margin.
 */
#include "printing/pagesettings.h"

#include "common/dialogs/gridsort.h"
#include "platform/datasrc.h"
#include "platform/gbktext.h"
#include "data/tolerance.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <utility>
#include <vector>

std::string designerPageSettings;

namespace {

// std::strchr also finds the zero that ends its list, so without the first test a zero byte would
// count as a separator.
bool isSeparator(char c) { return c != 0 && std::strchr(":=;},\"", c) != nullptr; }

// The text without its last two characters (whole GBK characters, so "mm" or a two-byte unit).
std::string dropLastTwoCharacters(const std::string& text)
{
    // Steps by whole characters, since the second byte of a GBK character can look like ASCII.
    // "15mm" has starts 0 to 3 and is cut at starts[2], which leaves "15".
    std::vector<std::size_t> starts;
    for (std::size_t i = 0; i < text.size(); i += platform::gbkCharLength(text, i)) starts.push_back(i);
    return starts.size() <= 2 ? std::string() : text.substr(0, starts[starts.size() - 2]);
}

// A number truncated towards zero, kept inside the range of a print setting.
int truncated(double v) { return static_cast<int>(std::trunc(std::clamp(v, -1e9, 1e9))); }

}  // namespace

std::string readPageSettingValue(std::string_view text, std::string_view key)
{
    const std::size_t p = platform::findGbkText(text, key);
    if (p == std::string_view::npos) return std::string();
    std::size_t start = std::string_view::npos;
    char last = 0;
    for (std::size_t i = p + platform::gbkCharLength(text, p); i < text.size(); i += platform::gbkCharLength(text, i)) {
        const char c = text[i];
        if (!isSeparator(c)) continue;
        // In paper:"2" the colon becomes the start, the quote after it moves the start on, and the
        // second quote ends the value 2. In a bare paper:2, the colon stays the start and the
        // comma ends it.
        if (start == std::string_view::npos || (c == '"' && last != '"')) {
            start = i;
            last = c;
        } else {
            return std::string(text.substr(start + 1, i - start - 1));
        }
    }
    return std::string();
}

void pageSettingsText(std::string_view text, platform::DataSrc& grid)
{
    // The reader knows double quotes alone, while applyPaperSettings writes single ones.
    const std::string t = platform::replaceGbkText(text, "'", "\"");
    auto number = [&](std::string_view key) { return sortKeyNumber(readPageSettingValue(t, key)); };
    platform::PrintInf inf = grid.printInf();
    if (const double paper = number("paper"); paper > kTolerance) inf.paper = truncated(paper);
    inf.orientation = std::fabs(number("orientation") - 1) <= kTolerance ? 1 : 0;
    // The pointers lead into the local inf, so setPrintInf has to wait until the loop is done.
    const std::pair<const char*, int*> margins[] = {
        {"marginTop", &inf.top}, {"marginLeft", &inf.left}, {"marginBottom", &inf.bottom}, {"marginRight", &inf.right}};
    for (const auto& [key, margin] : margins) {
        const double mm = sortKeyNumber(dropLastTwoCharacters(readPageSettingValue(t, key)));
        if (mm >= -kTolerance) *margin = truncated(mm * 10);
    }
    grid.setPrintInf(inf);
}

const std::string& applyPaperSettings(const PagePanelValues& panel)
{
    // paper must stand before papername: the reader takes the first place a key's letters occur,
    // and would otherwise find "paper" inside "papername".
    std::string t = "paper:'" + panel.paperCode + "'";
    t += ",papername:'" + panel.paperName + "'";
    t += ",width:'" + panel.width + "'";
    t += ",height:'" + panel.height + "'";
    // With neither orientation chosen the key is left out, and pageSettingsText then sets
    // portrait.
    if (panel.orientation == 0)
        t += ",orientation:'0'";
    else if (panel.orientation == 1)
        t += ",orientation:'1'";
    const std::pair<const char*, const std::string*> margins[] = {{",marginTop:'", &panel.marginTop},
                                                                 {",marginLeft:'", &panel.marginLeft},
                                                                 {",marginBottom:'", &panel.marginBottom},
                                                                 {",marginRight:'", &panel.marginRight}};
    // A negative margin is written as 0, any other as typed. The unit is needed because the reader
    // cuts two characters off before it takes the number.
    for (const auto& [key, box] : margins) t += key + (sortKeyNumber(*box) >= -kTolerance ? *box : "0") + "mm'";
    designerPageSettings = "{" + t + "};";
    return designerPageSettings;
}
