/*
 * Builds small HTML tables and link lists and shows them in a balloon tip at a screen point. Menu
 * items are split into caption and code, turned into one cell each, wrapped into rows and handed
 * to the tip with the code in the link. The picture menu first draws its captions on a panel and
 * gives the tip the resulting image list. The date chooser and the plain message skip the table
 * and place themselves by a control.
 */
#include "common/dialogs/balloon.h"

#include <QCursor>
#include <QPoint>
#include <QWidget>
#include <algorithm>

#include "platform/forms/app.h"
#include "platform/forms/drawpanel.h"
#include "platform/forms/html.h"
#include "platform/forms/window.h"

// "Save'A1'x" gives caption Save and code A1. With the closing quote absent or nothing between the
// quotes, the code falls back to the caption.
BalloonItem splitBalloonItem(const std::string& item)
{
    const std::size_t first = item.find('\'');
    if (first == std::string::npos) return {item, item};
    BalloonItem out{item.substr(0, first), {}};
    const std::size_t second = item.find('\'', first + 1);
    if (second != std::string::npos) out.code = item.substr(first + 1, second - first - 1);
    if (out.code.empty()) out.code = out.caption;
    return out;
}

// The result is at least 1, which menuTable needs because it divides by it. 25 items give 2 per
// row, hence 13 rows.
int balloonItemsPerRow(int itemCount) { return itemCount < 10 ? 1 : itemCount / 10; }

namespace {

const char* const kEmptyMenu = "<table border=1><tr><td>无可显示内容</td></tr></table>";

// Wraps the cells into rows of perRow cells, padding the last row.
std::string menuTable(const std::vector<std::string>& cells, int perRow)
{
    const int n = static_cast<int>(cells.size());
    if (n == 0) return kEmptyMenu;
    std::string out = "<table border=0><tr>";
    for (int i = 1; i <= n; ++i) {
        out += cells[static_cast<std::size_t>(i - 1)];
        // The test i < n keeps a full last row from being followed by an empty one.
        if (i % perRow == 0 && i < n) out += "</tr><tr>";
    }
    // 25 cells at 2 per row get one pad, since 26 is the next multiple of 2.
    for (int pads = 0; (n + pads) % perRow != 0; ++pads) out += "<td></td>";
    return out + "</tr></table>";
}

void showAtPoint(forms::QTip& tip, int x, int y, const std::string& text)
{
    // Each coordinate falls back on its own, so a fixed x can go with the mouse's y.
    tip.showAt(x > 0 ? x : forms::cursorX(), y > 0 ? y : forms::cursorY(), text);
}

}  // namespace

void renderIconButtonPanel(forms::QTip& tip, const std::vector<std::string>& items, int x, int y,
                           forms::DrawPanel* panel, int hotStyle)
{
    const std::string style = hotStyle == 1 ? "ls" : "d";
    const int perRow = balloonItemsPerRow(static_cast<int>(items.size()));
    if (!panel || !panel->window().loaded()) return;

    // All pictures in the list share one size, so every item is measured before the list is
    // created, and the panel is set to that same size.
    int w = 0;
    for (const std::string& item : items) w = std::max(w, panel->textWidth(item));
    forms::ImageList images(w + 10, 28);
    panel->setWidth(w + 10);
    panel->setHeight(28);

    std::vector<std::string> cells;
    for (std::size_t i = 0; i < items.size(); ++i) {
        const BalloonItem item = splitBalloonItem(items[i]);
        // The one panel is reused for each picture; without clearing, captions would be drawn over
        // each other.
        panel->clear();
        panel->drawText((panel->width() - panel->textWidth(item.caption)) / 2,
                        (panel->height() - panel->textHeight(item.caption)) / 2, item.caption);
        images.add(panel->picture(), 0x808080);
        // The index refers to the picture just added, so pictures and cells must be made in the
        // same order, one of each per item.
        cells.push_back("<td><a msg=" + item.code + "><image index=" + std::to_string(i) + " hotstyle=" + style +
                        " alt=露天></a></td>");
    }
    // The table names its pictures by index only, so the tip needs the list before it is shown.
    tip.setImageList(images);
    tip.setCornerRounding(1, 1);
    tip.setBorderColour(0xC0C0C0);
    showAtPoint(tip, x, y, menuTable(cells, perRow));
}

void renderStatTiles(forms::QTip& tip, const std::vector<std::string>& items, int x, int y)
{
    const int perRow = balloonItemsPerRow(static_cast<int>(items.size()));
    std::vector<std::string> cells;
    for (const std::string& raw : items) {
        const BalloonItem item = splitBalloonItem(raw);
        const std::string label = " " + item.caption + " ";
        // This test must come first: a bare "-" has no code of its own, so its code is "-" as well
        // and it would otherwise become a grey tile.
        if (item.caption == "-")
            cells.push_back("<td bgcolor=16777215><font size=9pt>-------------</font></td>");
        else if (item.code == "-")
            cells.push_back("<td bgcolor=16777215><font size=11pt color = 12632256>" + label +
                            "</font><br><font size=9pt  color=15527148>-------------------------</font></td>");
        else
            cells.push_back("<td bgcolor=16777215><a event=" + item.code + "><font size=11pt>" + label +
                            "</font></a><br><font size=9pt  color=12632256>-------------------------</font></td>");
    }
    showAtPoint(tip, x, y, menuTable(cells, perRow));
}

void showBalloonTip(const forms::Control& anchor, forms::QTip& tip, const std::string& text, int stemHeight)
{
    // An anchor without a widget counts as the screen origin, which puts the tip at (10, 0).
    const QPoint corner = anchor.widget() ? anchor.widget()->mapToGlobal(QPoint(0, 0)) : QPoint(0, 0);
    tip.setStemHeight(stemHeight);
    tip.showAt(corner.x() + 10, corner.y(), text);
}

std::string dateFieldChooserHtml(int extraDates)
{
    struct Link {
        const char* column;
        const char* caption;
        bool extra;
    };
    static const Link links[] = {
        {"RQ", "接机日期", false},    {"PGRQ", "派工日期", false}, {"WGRQ", "完工日期", false},
        {"FJRQ", "发件日期", true},   {"GJRQ", "购机日期", true},  {"YYRQ", "预约日期", true},
        {"QJRQ", "取消日期", true},   {"WXYGH", "APP确认日期", true}, {"SHRQ", "审核日期", false},
    };
    std::string html = "日期选择：<br><br><hr color=red><br>";
    // Only the exact value 1 adds the extra columns; any other value leaves the four basic links,
    // in table order.
    for (const Link& link : links)
        if (!link.extra || extraDates == 1)
            html += std::string("<a event=") + link.column + ">→  " + link.caption + "</a><br><br>";
    return html;
}

void showDateFieldChooser(forms::QTip& tip, const forms::Control* anchor, int, int extraDates, int)
{
    QPoint at = QCursor::pos();
    // Mapping the widget's height gives its lower left corner, so the list opens just below it.
    if (anchor && anchor->widget()) at = anchor->widget()->mapToGlobal(QPoint(0, anchor->widget()->height()));
    tip.showAt(at.x(), at.y(), dateFieldChooserHtml(extraDates));
}
