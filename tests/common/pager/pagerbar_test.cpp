/*
 * Compares the HTML that renderPagerHtml makes from a pager's total, page size and current page
 * with text put together by hand, and checks how pageLinkTarget reads a link's event back into a
 * page number. The helpers each build one table cell, and the tests join them in the bar's order:
 * summary, previous, next, page numbers. Whole strings are compared, so the spaces in the helpers
 * count as well.
 */
#include "common/pagerbar.h"

#include <gtest/gtest.h>

namespace {

const std::string kCell = "<td bgcolor=16777215><font size=9pt>";
const std::string kEnd = "</font></td> ";

Pager pager(int total, int size, int current)
{
    Pager p;
    p.setTotal(total);
    p.setPageSize(size);
    p.setCurrentPage(current);
    return p;
}

// The page count is given by the test, not worked out, so the pager's own rounding is checked: 250
// records at 100 a page must say 3.
std::string head(int total, int size, int pages, int current)
{
    return "<table border=1 align=center bordercolor=12632256><tr>" + kCell + "   共[" + std::to_string(total) + "]条记录，每页[" +
           std::to_string(size) + "]条,共[" + std::to_string(pages) + "]页，当前第[" + std::to_string(current) + "]页   " + kEnd;
}

std::string link(int page, const std::string& caption) { return kCell + " <a event=page:" + std::to_string(page) + ">" + caption + "</a> " + kEnd; }
std::string number(int n, bool current)
{
    // The current page is plain text; the others carry their spaces inside the link, unlike
    // link(), which has them outside.
    std::string s = std::to_string(n);
    return current ? kCell + "  " + s + "  " + kEnd : kCell + "<a event=page:" + s + ">  " + s + "  </a>" + kEnd;
}

}  // namespace

TEST(PagerBar, EmptyListHasPlainButtonsAndNoNumbers)
{
    Pager p = pager(0, 100, 1);
    EXPECT_EQ(head(0, 100, 0, 1) + kCell + "上一页" + kEnd + kCell + "下一页" + kEnd + "</tr></table>", renderPagerHtml(p));
    EXPECT_EQ(0, p.getPageCount());
}

TEST(PagerBar, MiddlePageLinksBothWays)
{
    Pager p = pager(250, 100, 2);
    EXPECT_EQ(head(250, 100, 3, 2) + link(1, "上一页") + link(3, "下一页") + number(1, false) + number(2, true) + number(3, false) +
                  "</tr></table>",
              renderPagerHtml(p));
}

TEST(PagerBar, LastPageAndPagePastTheEnd)
{
    Pager last = pager(250, 100, 3);
    EXPECT_EQ(head(250, 100, 3, 3) + link(2, "上一页") + kCell + "下一页" + kEnd + number(1, false) + number(2, false) +
                  number(3, true) + "</tr></table>",
              renderPagerHtml(last));
    // On the last page the next page is the page itself, not 4.
    EXPECT_EQ(3, last.getNextPage());

    // Page 7 of 5 is not pulled back: previous leads to 6, and no number is shown as current.
    Pager past = pager(500, 100, 7);
    std::string html = renderPagerHtml(past);
    std::string expected = head(500, 100, 5, 7) + link(6, "上一页") + kCell + "下一页" + kEnd;
    for (int n = 1; n <= 5; ++n) expected += number(n, false);
    EXPECT_EQ(expected + "</tr></table>", html);
}

TEST(PagerBar, FirstPageOfManyShowsTenLinks)
{
    Pager p = pager(2500, 100, 1);
    std::string expected = head(2500, 100, 25, 1) + kCell + "上一页" + kEnd + link(2, "下一页");
    // Of 25 pages only the first ten get a number.
    for (int n = 1; n <= 10; ++n) expected += number(n, n == 1);
    EXPECT_EQ(expected + "</tr></table>", renderPagerHtml(p));
}

TEST(PagerBar, LinkEventTexts)
{
    struct Case {
        const char* text;
        bool handled;
        int page;
    } cases[] = {{"page:12", true, 12}, {"page:", true, 0}, {"page:3.9", true, 3}, {"Page:2", false, -1}, {"goto:2", false, -1}};
    for (const Case& c : cases) {
        // No handled case gives -1, so finding it afterwards shows the page was left untouched.
        int page = -1;
        EXPECT_EQ(c.handled, pageLinkTarget(c.text, page)) << c.text;
        EXPECT_EQ(c.page, page) << c.text;
    }
}
