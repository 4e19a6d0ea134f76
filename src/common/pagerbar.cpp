/*
 * Turns a pager's counts into a one-row HTML table and a clicked link back into a page number. The
 * link cells carry an event text such as "page:3", and pageLinkTarget reads the 3 out of it again.
 * The prefix is spelled out in each place, so it has to change in all of them together.
 */
#include "common/pagerbar.h"

#include <cmath>
#include <cstdlib>
#include <vector>

namespace {

const std::string kCellOpen = "<td bgcolor=" + std::to_string(16777215) + "><font size=9pt>";
const std::string kCellClose = "</font></td> ";

std::string num(int n) { return std::to_string(n); }

std::string linkCell(int target, const std::string& caption)
{
    return kCellOpen + " <a event=page:" + num(target) + ">" + caption + "</a> " + kCellClose;
}

}  // namespace

std::string renderPagerHtml(Pager& pager)
{
    std::string html = "<table border=1 align=center bordercolor=" + std::to_string(12632256) + "><tr>";
    html += kCellOpen + "   共[" + num(pager.getTotal()) + "]条记录，每页[" + num(pager.getPageSize()) + "]条,共[" +
            num(pager.getPageCount()) + "]页，当前第[" + num(pager.getCurrentPage()) + "]页   " + kCellClose;

    if (pager.getCurrentPage() > 1)
        html += linkCell(pager.getPreviousPage(), "上一页");
    else
        html += kCellOpen + "上一页" + kCellClose;

    // On the last page the caption stands as plain text, so this cell offers no link past the end.
    if (pager.getCurrentPage() < pager.getPageCount())
        html += linkCell(pager.getNextPage(), "下一页");
    else
        html += kCellOpen + "下一页" + kCellClose;

    std::vector<int> links;
    pager.getPageLinks(links);
    for (int n : links) {
        if (n == pager.getCurrentPage())
            html += kCellOpen + "  " + num(n) + "  " + kCellClose;
        else
            html += kCellOpen + "<a event=page:" + num(n) + ">  " + num(n) + "  </a>" + kCellClose;
    }
    html += "</tr></table>";
    return html;
}

std::string pagerNoteHtml(std::string_view note)
{
    return "<table border=1 align=center bordercolor=" + std::to_string(12632256) + "><tr>" + kCellOpen + "   " + std::string(note) +
           "   " + kCellClose + "</tr></table>";
}

bool pageLinkTarget(std::string_view eventText, int& page)
{
    if (eventText.substr(0, 5) != "page:") return false;
    std::string number(eventText.substr(eventText.find(':') + 1));
    double v = std::strtod(number.c_str(), nullptr);
    // strtod also accepts "inf" and "nan", which no int can hold, so they give page 0, as does a
    // text without a number. "page:3.7" gives 3.
    page = std::isfinite(v) ? static_cast<int>(std::trunc(v)) : 0;
    return true;
}
