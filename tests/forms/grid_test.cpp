// The visible grid over a cell store: selecting with the mouse and keys, typing into a cell, the
// cell painter it is handed, zoom, and the whole-number input box.
#include <QApplication>
#include <QPainter>
#include <QtTest/QTest>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/datasrc.h"
#include "platform/dialogs.h"
#include "platform/forms/controls.h"
#include "platform/forms/grid.h"
#include "platform/forms/menu.h"
#include "platform/forms/window.h"
#include "support/operatorinput.h"

namespace gridtest {

// The store is declared before the window, so it outlives the grid that is given its address. The
// handlers append to one list of strings, which lets a test check the order of the events as well
// as their content.
class GridControl : public ::testing::Test {
protected:
    void SetUp() override
    {
        forms::ensureApplication();
        // Cells count from 1, so rows 1 to 4 and columns 1 to 3 can be clicked; a current row of 0
        // means nothing is selected.
        store.setSize(4, 3);
        grid.setSource(&store);
        grid.on(forms::ev::CurrentCellChanged, [this](const forms::Event&) {
            events.push_back("cell " + std::to_string(grid.currentRow()) + "," + std::to_string(grid.currentCol()));
            return 0;
        });
        grid.on(forms::ev::CellEditEnded, [this](const forms::Event& e) {
            events.push_back("typed " + std::to_string(e.a) + "," + std::to_string(e.b));
            return 0;
        });
        window.load();
    }
    void TearDown() override { window.close(); }
    void clickCell(int row, int col, Qt::KeyboardModifiers mods = Qt::NoModifier)
    {
        // The middle of the cell is worked out from the grid's own geometry, so the tests fix no
        // pixel positions.
        QTest::mouseClick(grid.viewport(), Qt::LeftButton, mods,
                          QPoint(grid.cellX(col) + grid.cellWidth(col) / 2, grid.cellY(row) + grid.cellHeight(row) / 2));
        QApplication::processEvents();
    }
    void key(Qt::Key k, Qt::KeyboardModifiers mods = Qt::NoModifier) { testsupport::key(grid.viewport(), k, mods); }

    platform::DataSrc store;
    forms::Window window{"GridWindow", 500, 300};
    forms::Grid& grid = window.add<forms::Grid>("表格1", 0, 0, 480, 260);
    std::vector<std::string> events;
};

TEST_F(GridControl, BlocksFollowTheMouseAndTheKeys)
{
    EXPECT_EQ(0, grid.currentRow());
    clickCell(2, 1);
    clickCell(3, 3, Qt::ShiftModifier);
    // The Shift click stretches the block from cell 2,1 to cell 3,3: top 2, left 1, 2 rows, 3
    // columns.
    EXPECT_EQ((std::vector<int>{2, 1, 2, 3}), (std::vector<int>{grid.selTop(), grid.selLeft(), grid.selRows(), grid.selCols()}));
    key(Qt::Key_Up, Qt::ShiftModifier);
    EXPECT_EQ(1, grid.selRows());
    // Without Shift the block collapses to a single cell, one row below row 2.
    key(Qt::Key_Down);
    EXPECT_EQ(3, grid.currentRow());
    EXPECT_EQ(1, grid.selCols());
    // A merged area is one cell: a click inside it selects its top-left cell.
    store.merge(1, 2, 1, 2);
    grid.refresh();
    clickCell(1, 3);
    EXPECT_EQ(1, grid.currentRow());
    EXPECT_EQ(2, grid.currentCol());
    EXPECT_EQ("cell 1,2", events.back());
    // The store shrinking under the selection leaves nothing selected.
    store.setSize(1, 1);
    // The current cell was 1,2. Row 1 still exists but column 2 does not, and that is enough to
    // drop the selection.
    grid.refresh();
    EXPECT_EQ(0, grid.currentRow());
}

TEST_F(GridControl, TypingStoresTheTextAndRaisesTheChange)
{
    clickCell(2, 2);
    testsupport::type(grid.viewport(), "12a");
    EXPECT_TRUE(grid.editing());
    key(Qt::Key_Return);
    EXPECT_EQ("12a", store.text(2, 2));
    // Return stores the text and then moves down, so the last event is the move to row 3 and the
    // typed one stands before it.
    EXPECT_EQ("typed 2,2", events[events.size() - 2]);
    EXPECT_EQ(3, grid.currentRow());
    // Escape drops what was typed; nothing is raised.
    const std::size_t raised = events.size();
    testsupport::type(grid.viewport(), "zz");
    key(Qt::Key_Escape);
    EXPECT_EQ("", store.text(3, 2));
    EXPECT_EQ(raised, events.size());
    // Chinese arrives from the input method.
    clickCell(1, 1);
    testsupport::typeGbk(grid.widget(), "维修\n");
    EXPECT_EQ("维修", store.text(1, 1));
}

TEST_F(GridControl, ThePainterDrawsAtTheZoomedScale)
{
    std::vector<double> scales;
    grid.setCellPainter([&](QPainter&, const platform::DataSrc& s, double scale) {
        EXPECT_EQ(&store, &s);
        scales.push_back(scale);
    });
    const int width = grid.cellWidth(1);
    grid.setZoom(50);
    // Grabbing renders the viewport at once, so the painter has run before the scales are read.
    grid.viewport()->grab();
    ASSERT_FALSE(scales.empty());
    EXPECT_DOUBLE_EQ(0.5, scales.back());
    EXPECT_NEAR(width / 2, grid.cellWidth(1), 1);
    // 20 mm at 96 dpi, halved.
    EXPECT_NEAR(200 * 96 / 254 / 2, grid.cellWidth(1), 2);
}

TEST(InputBoxWholeNumber, TakesOnlyAWholeNumberAndKeepsTheValueWhenCancelled)
{
    forms::ensureApplication();
    auto typeAndPress = [](const char* text, const char* button) {
        // The input box is modal and blocks its caller, so the step that types and presses must be
        // queued before the box opens.
        platform::scriptedModalSteps().push_back([text, button](forms::Window& w) {
            auto* edit = w.findAs<forms::EditBox>("编辑框_输入");
            edit->setText("");
            edit->setFocus();
            testsupport::type(edit->widget(), text);
            w.findAs<forms::Button>(button)->click();
        });
    };
    int value = 7;
    typeAndPress("-1a2", "按钮_确定");
    EXPECT_TRUE(forms::inputBox("请输入", "标题", value));
    // The letter is refused while the sign and digits around it stay, so "-1a2" reads as -12.
    EXPECT_EQ(-12, value);
    typeAndPress("99", "按钮_取消");
    EXPECT_FALSE(forms::inputBox("请输入", "标题", value));
    EXPECT_EQ(-12, value);
    platform::clearShownMessages();
}

}  // namespace gridtest
