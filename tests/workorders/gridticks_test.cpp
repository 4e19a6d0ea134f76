// Ticks in column 0 of a grid: which clicks invert them, ticking all, and the IDs of the ticked rows.
#include "platform/forms/app.h"
#include "platform/forms/egrid.h"
#include "platform/forms/window.h"
#include "workorders/gridticks.h"

#include <gtest/gtest.h>

namespace {

struct TickGrid {
    TickGrid()
    {
        forms::ensureApplication();
        grid.setColCount(3);
        grid.setRowCount(4);
        for (int row = 1; row < 4; ++row) grid.setCellText(row, 2, std::to_string(row * 10));
        grid.setColumnKind(0, forms::column::CheckBox);
    }
    forms::Window window{"TickGrid", 300, 200};
    forms::EGrid& grid = window.add<forms::EGrid>("高级表格1", 0, 0, 300, 200);
};

TEST(GridTicks, OnlyAClickOnADataRowsTickCellInvertsIt)
{
    TickGrid f;
    struct Case {
        int row, col;
        bool inverted;
    };
    for (const Case& c : {Case{1, 0, true}, Case{0, 0, false}, Case{4, 0, false}, Case{2, 1, false}, Case{-1, 0, false}}) {
        SCOPED_TRACE(std::to_string(c.row) + "," + std::to_string(c.col));
        EXPECT_EQ(c.inverted, toggleTickAt(f.grid, c.row, c.col));
    }
    EXPECT_EQ("10", tickedRowIds(f.grid, "|"));
    EXPECT_TRUE(toggleTickAt(f.grid, 1, 0));
    EXPECT_EQ("", tickedRowIds(f.grid, "|"));
    // A plain column 0 is no tick box.
    f.grid.setColumnKind(0, forms::column::Text);
    EXPECT_FALSE(toggleTickAt(f.grid, 1, 0));
    EXPECT_FALSE(f.grid.cellChecked(1, 0));
}

TEST(GridTicks, TickedIdsFollowTheRowsTopToBottom)
{
    TickGrid f;
    f.grid.setCellChecked(3, 0, true);
    f.grid.setCellChecked(1, 0, true);
    EXPECT_EQ("10#30", tickedRowIds(f.grid, "#"));
    // A removed row takes its tick with it.
    f.grid.deleteRow(1);
    EXPECT_EQ("30", tickedRowIds(f.grid, "|"));
    setAllTicks(f.grid, true);
    EXPECT_EQ("20|30", tickedRowIds(f.grid, "|"));
    setAllTicks(f.grid, false);
    EXPECT_EQ("", tickedRowIds(f.grid, "|"));
}

}  // namespace
