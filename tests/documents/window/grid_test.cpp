/*
 * Checks how a definition text becomes the columns of a document's line grid, how rows are added
 * and how the amounts are totalled. buildDocumentGrid lays out the grid and returns the matching
 * column records; documentGridColumn and recomputeGridTotals work from those records, so they must
 * come from the grid's latest build. Grid column 0 holds the row number, the described columns
 * start at 1 and a part ID column closes the row. Row 0 is the header, so a grid without lines has
 * one row.
 */
#include "common/dialogs/gridsetup.h"
#include "common/layouts/kinddefinitions.h"
#include "documents/documentgrid.h"
#include "platform/forms/app.h"
#include "platform/forms/egrid.h"
#include "platform/forms/window.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

class DocumentGrid : public ::testing::Test {
protected:
    void SetUp() override { forms::ensureApplication(); }

    std::vector<std::string> keys(const RecordList& columns) const
    {
        std::vector<std::string> out;
        for (const RecordRow& c : columns) out.push_back(c.get("LM"));
        return out;
    }
    // The text of a definition whose L section holds one column SL described by the members.
    static std::string oneColumn(const std::string& members) { return "{L:{SL:{c:'数量'" + members + "}}, R:{}}"; }

    // The window must be declared before the grid: the grid reference is bound to what window.add
    // returns, and members are initialised in declaration order.
    forms::Window window{"GridTest", 600, 400};
    forms::EGrid& grid = window.add<forms::EGrid>("高级表格配件", 0, 0, 580, 360);
};

TEST_F(DocumentGrid, TheBuiltInDefinitionGivesTheLineColumns)
{
    const RecordList columns = buildDocumentGrid(grid, kindDefinitionTemplate());
    EXPECT_EQ((std::vector<std::string>{"BH", "PJCB", "MC", "XH", "GG", "JLDW", "SL", "DJ", "JE", "ZT", "SM"}),
              keys(columns));
    // 11 described columns, plus the row number in front and the part ID at the end.
    ASSERT_EQ(13, grid.colCount());
    EXPECT_EQ(1, grid.rowCount());
    struct Expected {
        const char* caption;
        int width;
        int alignment;
        bool readOnly;
        int decimals;
    };
    const std::vector<Expected> expected = {
        {"编号", 120, 2, false, -1},    {"厂家编号", 0, 2, false, -1}, {"货品名称", 150, 1, true, -1},
        {"型号", 80, 2, true, -1},      {"规格", 80, 2, true, -1},     {"单位", 40, 2, true, -1},
        {"数量", 80, 3, false, 2},      {"单价", 80, 3, false, 2},     {"金额", 80, 3, false, 2},
        {"结算类型", 80, 2, true, -1},  {"说明", 220, 2, false, -1},
    };
    for (std::size_t k = 0; k < expected.size(); ++k) {
        // The records count from 1 as the grid columns do, while expected counts from 0: 数量 is
        // expected[6], column 7.
        const int col = static_cast<int>(k) + 1;
        SCOPED_TRACE(expected[k].caption);
        EXPECT_EQ(expected[k].caption, grid.cellText(0, col));
        EXPECT_EQ(expected[k].caption, columns.at(col).get("SZMC"));
        EXPECT_EQ(expected[k].width, grid.columnWidth(col));
        EXPECT_EQ(expected[k].alignment, grid.cellAlignment(0, col));
        EXPECT_EQ(expected[k].readOnly, grid.cellMarkedReadOnly(0, col));
        EXPECT_EQ(expected[k].decimals, grid.columnDecimals(col));
        EXPECT_EQ(expected[k].decimals >= 0 ? forms::column::Number : forms::column::Text, grid.columnKind(col));
    }
    EXPECT_EQ("id", grid.cellText(0, 12));
    EXPECT_EQ(0, grid.columnWidth(12));
    EXPECT_FALSE(grid.cellMarkedReadOnly(0, 12));
    EXPECT_TRUE(grid.striped());
    // The lambda adds the two rows that the stripes are read from, so the check of row 1 after it
    // depends on this one having run.
    EXPECT_EQ(0xF5F5F5, [&] {
        insertGridRowAfter(grid, nullptr, 0);
        insertGridRowAfter(grid, nullptr, 0);
        return grid.cellBackground(2, 1);
    }());
    EXPECT_EQ(0xFFFFFF, grid.cellBackground(1, 1));
}

TEST_F(DocumentGrid, ColumnDescriptionsReadAsTheirMembersSay)
{
    struct Case {
        std::string members;
        int width;
        bool readOnly;
        int decimals;
    };
    // A width loses its fraction (80.9 gives 80) and text that is no number gives 0. Only 1 or '1'
    // for e makes a column editable; 2 and true do not. Decimals are the zeros after a single
    // point: '0.000' gives 3, while no point, two points or ten zeros give -1, no number format.
    const std::vector<Case> cases = {
        {",w:80.9", 80, true, -1},     {",w:'120'", 120, true, -1},   {",w:'wide'", 0, true, -1},
        {"", 0, true, -1},             {",e:1", 0, false, -1},        {",e:'1'", 0, false, -1},
        {",e:2", 0, true, -1},         {",e:true", 0, true, -1},      {",f:'0.000'", 0, true, 3},
        {",f:'0'", 0, true, -1},       {",f:'0.0.0'", 0, true, -1},   {",f:'0.0000000000'", 0, true, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.members);
        buildDocumentGrid(grid, oneColumn(c.members));
        ASSERT_EQ(3, grid.colCount());
        EXPECT_EQ(c.width, grid.columnWidth(1));
        EXPECT_EQ(c.readOnly, grid.cellMarkedReadOnly(0, 1));
        EXPECT_EQ(c.decimals, grid.columnDecimals(1));
    }
}

TEST_F(DocumentGrid, EmptySectionsLeaveTheNumberAndIdColumnsAndAnUnreadableTextChangesNothing)
{
    EXPECT_EQ(0, buildDocumentGrid(grid, "{L:{}, R:{}}").count());
    EXPECT_EQ(2, grid.colCount());
    EXPECT_EQ("id", grid.cellText(0, 1));

    // A readable definition goes first, so that the failed read has a column to leave standing;
    // its empty result alone does not mean the grid was emptied.
    buildDocumentGrid(grid, oneColumn(",w:80"));
    EXPECT_EQ(0, buildDocumentGrid(grid, "{L:").count());
    EXPECT_EQ(3, grid.colCount());
    EXPECT_EQ("数量", grid.cellText(0, 1));
}

TEST_F(DocumentGrid, TickColumnsAndAKeyInBothHalves)
{
    const RecordList columns =
        buildDocumentGrid(grid, "{L:{JJRK:{c:'旧件入库',w:40}, SL:{c:'数量'}}, R:{XAZ:{c:'安装'}, SL:{c:'数量2'}}}");
    EXPECT_EQ((std::vector<std::string>{"JJRK", "SL", "XAZ", "SL"}), keys(columns));
    EXPECT_EQ(forms::column::CheckBox, grid.columnKind(1));
    EXPECT_EQ(forms::column::CheckBox, grid.columnKind(3));
    // A key in both halves resolves to its later column, 4 rather than 2. A missing key gives 0,
    // which is also the row number's column, so callers must test for it before writing a cell.
    EXPECT_EQ(4, documentGridColumn(columns, "SL"));
    EXPECT_EQ(0, documentGridColumn(columns, "JE"));
}

TEST_F(DocumentGrid, NewRowsTakeTheirColumnsAlignmentAndEditability)
{
    std::vector<std::string> ids;
    buildDocumentGrid(grid, kindDefinitionTemplate());
    const int row = appendDocumentGridRow(grid, ids);
    EXPECT_EQ(1, row);
    EXPECT_EQ(1u, ids.size());
    EXPECT_EQ(3, grid.cellAlignment(row, 7));
    EXPECT_EQ(1, grid.cellAlignment(row, 3));
    EXPECT_FALSE(grid.cellMarkedReadOnly(row, 7));
    EXPECT_TRUE(grid.cellMarkedReadOnly(row, 3));
    EXPECT_FALSE(grid.cellMarkedReadOnly(row, 12));
}

// Rows: quantity, price, amount typed, part ID.
void fill(forms::EGrid& grid, int sl, int dj, int je, int id, const std::vector<std::vector<std::string>>& rows)
{
    // Drops the lines of an earlier fill and keeps the header. An sl or dj of 0 stands for a
    // column the definition lacks and is skipped, since writing there would overwrite the row
    // number.
    grid.setRowCount(1);
    for (const auto& r : rows) {
        insertGridRowAfter(grid, nullptr, 0);
        const int row = grid.rowCount() - 1;
        if (sl) grid.setCellText(row, sl, r[0]);
        if (dj) grid.setCellText(row, dj, r[1]);
        grid.setCellText(row, je, r[2]);
        grid.setCellText(row, id, r[3]);
    }
}

TEST_F(DocumentGrid, TotalsMultiplyNumberAndCountOnlyRowsWithAPart)
{
    const RecordList columns = buildDocumentGrid(grid, kindDefinitionTemplate());
    // 3 × 12.5 = 37.5 and -2 × 0.1 = -0.2 make 37.3. The third row has no part: its typed 99 is
    // replaced by 0, yet the row is still numbered.
    fill(grid, 7, 8, 9, 12, {{"3", "12.5", "", "41"}, {"-2", "0.1", "", "42"}, {"", "", "99", ""}});
    EXPECT_EQ("37.3", recomputeGridTotals(grid, columns).value_or("<none>"));
    EXPECT_EQ("37.5", grid.cellText(1, 9));
    EXPECT_EQ("-0.2", grid.cellText(2, 9));
    EXPECT_EQ("0", grid.cellText(3, 9));
    EXPECT_EQ("3", grid.cellText(3, 0));

    grid.setRowCount(1);
    EXPECT_EQ("0", recomputeGridTotals(grid, columns).value_or("<none>"));
}

TEST_F(DocumentGrid, WithoutAmountColumnNothingChangesAndWithoutQuantityAmountsAreKept)
{
    RecordList columns = buildDocumentGrid(grid, "{L:{SL:{c:'数量'},DJ:{c:'单价'}}}");
    // Without an amount column, je and id both point at column 3, the ID. This works because fill
    // writes the ID last, over the empty amount.
    fill(grid, 1, 2, 3, 3, {{"2", "5", "", "7"}});
    EXPECT_FALSE(recomputeGridTotals(grid, columns).has_value());
    EXPECT_EQ("", grid.cellText(1, 0));

    columns = buildDocumentGrid(grid, "{L:{DJ:{c:'单价'},JE:{c:'金额'}}}");
    // With no quantity to multiply by, the typed amounts stand and are summed, 8.25 + 1 = 9.25;
    // the price of 5 plays no part.
    fill(grid, 0, 1, 2, 3, {{"", "5", "8.25", "7"}, {"", "5", "1", "9"}});
    EXPECT_EQ("9.25", recomputeGridTotals(grid, columns).value_or("<none>"));
    EXPECT_EQ("8.25", grid.cellText(1, 2));
}

}  // namespace
