/*
 * Checks the arithmetic behind paged lists: a query turns page and size into a row offset, a
 * result carries one page's rows with the total, and a pager derives page count, neighbours and
 * links from its numbers. Page numbers count from 1, offsets from 0.
 */
#include "data/paging.h"

#include <gtest/gtest.h>

TEST(PageQuery, SetPageDefaultsTheSizeAndOffsetFollows)
{
    PageQuery q;
    q.setPage(0);
    EXPECT_EQ(1, q.getPage());
    EXPECT_EQ(100, q.getPageSize());
    EXPECT_EQ(0, q.getOffset());

    PageQuery sized;
    sized.setPageSize(20);
    sized.setPage(1);
    EXPECT_EQ(20, sized.getPageSize());
    sized.setPageSize(50);
    sized.setPage(3);
    EXPECT_EQ(100, sized.getOffset());
    // Only page 0 became 1 above; a negative page is kept, and the offset follows it below zero:
    // (-2 - 1) * 50 = -150.
    sized.setPage(-2);
    EXPECT_EQ(-2, sized.getPage());
    EXPECT_EQ(-150, sized.getOffset());
    sized.setOffset(7);
    sized.setSql("select * from wxsj");
    EXPECT_EQ(-150, sized.getOffset());
    EXPECT_EQ("select * from wxsj", sized.getSql());
}

TEST(PageResult, RowsAreCopiesBothWays)
{
    RecordList rows;
    RecordRow r;
    r.set("ID", "1");
    rows.add(r);
    PageResult result;
    result.setRows(rows);
    result.setTotal(9);
    rows.clear();
    RecordList out = result.getRows();
    out.clear();
    EXPECT_EQ(1, result.getRows().count());
    EXPECT_EQ(9, result.getTotal());
    PageResult copy = result;
    EXPECT_EQ(1, copy.getRows().count());
}

TEST(Pager, PageCountPreviousAndNext)
{
    // The count rounds up, so 101 rows at 100 make 2 pages. Previous stops at 1 and next at the
    // count: on page 7 of 5 they are 6 and 5.
    struct Case {
        int total, size, current;
        int count, previous, next;
    } cases[] = {
        {0, 100, 1, 0, 1, 0},   {100, 100, 1, 1, 1, 1},   {101, 100, 1, 2, 1, 2}, {250, 100, 2, 3, 1, 3},
        {250, 100, 3, 3, 2, 3}, {500, 100, 7, 5, 6, 5},
    };
    for (const Case& c : cases) {
        Pager p;
        p.setTotal(c.total);
        p.setPageSize(c.size);
        p.setCurrentPage(c.current);
        EXPECT_EQ(c.count, p.getPageCount()) << c.total;
        EXPECT_EQ(c.previous, p.getPreviousPage()) << c.total;
        EXPECT_EQ(c.next, p.getNextPage()) << c.total;
    }
    Pager fresh;
    fresh.setCurrentPage(1);
    EXPECT_EQ(0, fresh.getNextPage());  // no page count computed yet
}

TEST(Pager, LinksWindowOfTenAroundTheCurrentPage)
{
    struct Case {
        int pages, current, first, last;
    } cases[] = {
        {0, 1, 1, 0},    {5, 7, 1, 5},     {10, 10, 1, 10},  {11, 11, 2, 11}, {25, 1, 1, 10},
        {25, 5, 1, 10},  {25, 6, 2, 11},   {25, 20, 16, 25}, {25, 21, 16, 25}, {25, 30, 16, 25},
    };
    for (const Case& c : cases) {
        Pager p;
        p.setPageCount(c.pages);
        p.setCurrentPage(c.current);
        // The leftover 99 shows that the links replace what the vector held. The window starts
        // four pages before the current one and shifts back at the end: page 21 of 25 gives 16 to
        // 25.
        std::vector<int> links = {99};
        p.getPageLinks(links);
        std::vector<int> expected;
        for (int n = c.first; n <= c.last; ++n) expected.push_back(n);
        EXPECT_EQ(expected, links) << c.pages << " pages, page " << c.current;
    }
}
