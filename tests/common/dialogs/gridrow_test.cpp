/*
 * Checks how moveGridRow swaps the focused row of a grid with its neighbour, and what it says at
 * the ends. SetUp fills the grid with four rows; a test sets the focus cell, moves, and reads back
 * the order, the focus and the messages.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/dialogs/gridsetup.h"
#include "common/dialogs/gridsort.h"
#include "platform/dialogs.h"
#include "platform/forms/egrid.h"
#include "platform/forms/picture.h"
#include "platform/forms/window.h"

namespace {

// Four rows A to D: column 0 a tick box, 1 the name, 2 a value, 3 the hidden key.
class MoveGridRow : public ::testing::Test {
protected:
    forms::Window form{"SystemSettingsForm", 500, 400};
    forms::EGrid& grid = form.add<forms::EGrid>("单据表格", 0, 0, 480, 360);

    void SetUp() override
    {
        platform::clearShownMessages();
        setupGridColumns(grid, 22, 1, {40, 100, 100, 0}, {"", "名称", "值", "id"});
        grid.setColumnKind(0, forms::column::CheckBox);
        for (const char* name : {"A", "B", "C", "D"}) {
            // The new row is read back as the last one, so position 0 appends and the rows come
            // out in the order A to D.
            insertGridRowAt(grid, 0);
            const int r = grid.rowCount() - 1;
            grid.setCellText(r, 1, name);
            grid.setCellText(r, 2, std::string("v") + name);
            grid.setCellText(r, 3, std::string("id") + name);
        }
    }
    std::string order() const
    {
        std::string out;
        // Starts at row 1, because row 0 holds the headings.
        for (int r = 1; r < grid.rowCount(); ++r) out += grid.cellText(r, 1);
        return out;
    }
    std::vector<std::string> messages() const
    {
        std::vector<std::string> out;
        for (const auto& m : platform::shownMessages()) out.push_back(m.text);
        return out;
    }
};

// Direction 1 moves the row up and -1 moves it down.
struct MoveCase {
    int focusRow;  // 0: no focus row
    int direction;
    std::string order;
    int focusAfter;
    std::string message;
};

}  // namespace

TEST_F(MoveGridRow, EachPositionAndDirection)
{
    // In {2, 1, "BACD", 1}, B goes from row 2 to row 1 and the focus follows it. Without a focus
    // row, -1 gives the top message and 1 does nothing.
    const std::vector<MoveCase> cases{
        {1, 1, "ABCD", 1, "到顶了无法移动了！"},
        {4, -1, "ABCD", 4, "到底了无法移动了！"},
        {0, -1, "ABCD", 0, "到顶了无法移动了！"},
        {0, 1, "ABCD", 0, ""},
        {1, -1, "BACD", 2, ""},
        {2, 1, "BACD", 1, ""},
        {3, 1, "ACBD", 2, ""},
        {3, -1, "ABDC", 4, ""},
        {4, 1, "ABDC", 3, ""},
    };
    for (const MoveCase& c : cases) {
        SCOPED_TRACE("row " + std::to_string(c.focusRow) + " direction " + std::to_string(c.direction));
        // Builds the grid afresh and clears the messages, so that each case starts from ABCD
        // whatever the one before did.
        SetUp();
        grid.setFocusCell(c.focusRow, 2);
        moveGridRow(grid, c.direction);
        EXPECT_EQ(c.order, order());
        EXPECT_EQ(c.focusAfter, grid.focusRow());
        if (c.focusAfter > 0) {
            EXPECT_EQ(2, grid.focusCol());
        }
        EXPECT_EQ(c.message.empty() ? std::vector<std::string>{} : std::vector<std::string>{c.message}, messages());
        // The heading row must not take part in a move, not even for row 1.
        EXPECT_EQ("名称", grid.cellText(0, 1));
    }
}

TEST_F(MoveGridRow, TheWholeRowTravelsWithTicksColoursAndTheHiddenKey)
{
    grid.setCellChecked(2, 0, true);
    grid.setCellBackground(2, 1, 0x0000FF);
    grid.setCellItemData(2, 2, 7);
    grid.setCellPicture(2, 2, forms::Picture(4, 4, 0x00FF00));
    // The neighbour gets a colour of its own in another column, so a copy in one direction would
    // not pass for a swap.
    grid.setCellBackground(3, 2, 0x00FFFF);
    grid.setFocusCell(2, 1);

    moveGridRow(grid, -1);

    EXPECT_EQ("ACBD", order());
    EXPECT_EQ("idB", grid.cellText(3, 3));
    EXPECT_EQ("idC", grid.cellText(2, 3));
    EXPECT_EQ("vB", grid.cellText(3, 2));
    EXPECT_TRUE(grid.cellChecked(3, 0));
    EXPECT_FALSE(grid.cellChecked(2, 0));
    EXPECT_EQ(0x0000FF, grid.cellBackground(3, 1));
    // The absence of a colour travels too: B's red must not stay behind in row 2.
    EXPECT_EQ(grid.defaultBackground(), grid.cellBackground(2, 1));
    EXPECT_EQ(0x00FFFF, grid.cellBackground(2, 2));
    EXPECT_EQ(grid.defaultBackground(), grid.cellBackground(3, 2));
    EXPECT_EQ(7, grid.cellItemData(3, 2));
    EXPECT_FALSE(grid.cellPicture(3, 2).empty());
    EXPECT_TRUE(grid.cellPicture(2, 2).empty());
    EXPECT_EQ(3, grid.focusRow());
    EXPECT_EQ(1, grid.focusCol());

    // Back up again: the grid is as it was.
    moveGridRow(grid, 1);
    EXPECT_EQ("ABCD", order());
    EXPECT_TRUE(grid.cellChecked(2, 0));
    EXPECT_EQ(0x0000FF, grid.cellBackground(2, 1));
    EXPECT_EQ(0x00FFFF, grid.cellBackground(3, 2));
    EXPECT_EQ(2, grid.focusRow());
}
