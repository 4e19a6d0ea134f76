#include <gtest/gtest.h>

#include <QAbstractItemModel>
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QGuiApplication>
#include <QLineEdit>
#include <QtTest/QTest>
#include <QHeaderView>
#include <QImage>
#include <QPixmap>
#include <QTableView>

#include "platform/dialogs.h"
#include "platform/forms/app.h"
#include "platform/forms/egrid.h"
#include "platform/forms/qtbridge.h"
#include "platform/forms/window.h"
#include "support/datebox.h"
#include "support/gridinput.h"
#include "support/gridtyping.h"
#include "support/paintrest.h"

#include <QScrollBar>
#include <set>

using namespace forms;

namespace {
struct GridForm : Window {
    EGrid& grid = add<EGrid>("高级表格1", 0, 0, 400, 300);
    GridForm() : Window("GridForm", 420, 340) {}
};
QTableView* view(EGrid& g) { return static_cast<QTableView*>(g.widget()); }
}  // namespace

TEST(EGrid, CountsGrowWithEmptyCellsAndIgnoreBelowOne)
{
    GridForm f;
    EGrid& g = f.grid;
    g.setColCount(3);
    g.setRowCount(4);
    g.setCellText(3, 2, "尾");
    g.setRowCount(0);
    EXPECT_EQ(4, g.rowCount());
    g.setRowCount(3);
    EXPECT_EQ("", g.cellText(3, 2));
    g.setRowCount(5);
    EXPECT_EQ("", g.cellText(4, 2));
    EXPECT_EQ(3, g.colCount());
    EXPECT_EQ(4, view(g)->model()->rowCount());
    EXPECT_EQ(-1, g.columnWidth(3));
    EXPECT_EQ(-1, g.cellAlignment(9, 0));
    g.setCellText(9, 9, "x");  // ignored
}

// Many rows added at once reach the view as rows of the default height; a row's texts set together
// are shown as set, those past the last column dropped.
TEST(EGrid, RowsAddedAtOnceAndRowTextsReachTheView)
{
    GridForm f;
    EGrid& g = f.grid;
    g.setColCount(3);
    g.setDefaultRowHeight(22);
    g.setRowCount(2);
    g.setCellText(1, 0, "留");
    g.setRowCount(502);
    ASSERT_EQ(501, view(g)->model()->rowCount());
    EXPECT_EQ("留", g.cellText(1, 0));
    EXPECT_EQ(22, view(g)->rowHeight(500));
    g.setRowTexts(501, 1, {"甲", "乙", "丙"});
    EXPECT_EQ("", g.cellText(501, 0));
    EXPECT_EQ(QStringLiteral(u"甲"), view(g)->model()->index(500, 1).data().toString());
    EXPECT_EQ(QStringLiteral(u"乙"), view(g)->model()->index(500, 2).data().toString());
    g.setRowTexts(0, 0, {"编号"});
    EXPECT_EQ(QStringLiteral(u"编号"), view(g)->model()->headerData(0, Qt::Horizontal).toString());
    g.setRowTexts(600, 0, {"外"});  // outside: ignored
    EXPECT_EQ(502, g.rowCount());
}

TEST(EGrid, HeaderRowIsShownAsCaptions)
{
    GridForm f;
    EGrid& g = f.grid;
    g.setColCount(2);
    g.setCellText(0, 1, "客户名称");
    g.setAlignment(0, 1, 0, 1, 2);
    EXPECT_EQ(QStringLiteral(u"客户名称"), view(g)->model()->headerData(1, Qt::Horizontal).toString());
    EXPECT_EQ(2, g.cellAlignment(0, 1));
    g.setColumnWidth(1, 123);
    EXPECT_EQ(123, view(g)->columnWidth(1));
    g.setDefaultRowHeight(22);
    g.setRowCount(3);
    EXPECT_EQ(22, view(g)->rowHeight(1));
    EXPECT_EQ(22, view(g)->horizontalHeader()->height());
}

TEST(EGrid, RangesAreCutAtTheGridEnds)
{
    GridForm f;
    EGrid& g = f.grid;
    g.setColCount(3);
    g.setRowCount(3);
    g.setAlignment(1, 1, 99, 99, 3);
    g.setReadOnly(-5, 2, 99, 2, true);
    g.setAlignment(0, 0, 0, 0, 7);
    EXPECT_EQ(3, g.cellAlignment(2, 2));
    EXPECT_EQ(1, g.cellAlignment(1, 0));
    EXPECT_EQ(1, g.cellAlignment(0, 0));
    EXPECT_TRUE(g.cellReadOnly(0, 2));
    EXPECT_FALSE(g.cellReadOnly(1, 1));
    g.setEditable(false);
    EXPECT_TRUE(g.cellReadOnly(1, 1));
    EXPECT_FALSE(g.cellMarkedReadOnly(1, 1));
}

// A colour picked equal to the stripe still counts as the cell's own; a striped or plain cell has none.
TEST(EGrid, OwnBackgroundIsToldFromStripeAndGridBackground)
{
    GridForm f;
    EGrid& g = f.grid;
    g.setColCount(3);
    g.setRowCount(4);
    g.setAlternateRowColours(0xFFFFFF, 0xE7EFE7);
    g.setCellBackground(2, 2, 0xE7EFE7);
    g.setCellBackground(1, 2, 0);  // black is a colour
    EXPECT_EQ(-1, g.cellOwnBackground(2, 1));
    EXPECT_EQ(0xE7EFE7, g.cellBackground(2, 1));
    EXPECT_EQ(0xE7EFE7, g.cellOwnBackground(2, 2));
    EXPECT_EQ(0, g.cellOwnBackground(1, 2));
    EXPECT_EQ(-1, g.cellOwnBackground(0, 0));
    EXPECT_EQ(-1, g.cellOwnBackground(9, 0));
    g.deleteRow(1);
    EXPECT_EQ(0xE7EFE7, g.cellOwnBackground(1, 2));  // follows its row
    g.setCellBackground(1, 2, -1);
    EXPECT_EQ(-1, g.cellOwnBackground(1, 2));
    EXPECT_EQ(0xFFFFFF, g.cellBackground(1, 2));
    g.setCellBackground(2, 0, 0x00FF00);
    g.clear();
    EXPECT_EQ(-1, g.cellOwnBackground(2, 0));
}

TEST(EGrid, StripesFollowRowPositionsAfterInsertAndDelete)
{
    GridForm f;
    EGrid& g = f.grid;
    g.setColCount(2);
    g.setRowCount(4);
    g.setAlternateRowColours(0xFFFFFF, 0xE7EFE7);
    g.setCellText(1, 0, "first");
    EXPECT_EQ(0xFFFFFF, g.cellBackground(1, 0));
    EXPECT_EQ(0xE7EFE7, g.cellBackground(2, 1));
    EXPECT_EQ(0xFFFFFF, g.cellBackground(0, 0));  // header keeps its own
    g.insertRow(1);
    EXPECT_EQ("", g.cellText(1, 0));
    EXPECT_EQ("first", g.cellText(2, 0));
    EXPECT_EQ(0xE7EFE7, g.cellBackground(2, 0));
    g.setCellBackground(3, 1, 0x0000FF);
    g.deleteRow(1);
    EXPECT_EQ(0x0000FF, g.cellBackground(2, 1));
    EXPECT_EQ(0xFFFFFF, g.cellBackground(1, 0));
    const QVariant shown = view(g)->model()->data(view(g)->model()->index(1, 0), Qt::BackgroundRole);
    EXPECT_EQ(QColor(0xE7, 0xEF, 0xE7), shown.value<QBrush>().color());
}

TEST(EGrid, ACellsOwnTextColourIsShownAndGoesWithItsRow)
{
    GridForm f;
    EGrid& g = f.grid;
    g.setColCount(2);
    g.setRowCount(4);
    g.setCellTextColour(2, 1, 0x808080);
    EXPECT_EQ(-1, g.cellTextColour(1, 1));
    EXPECT_EQ(-1, g.cellTextColour(9, 9));
    EXPECT_FALSE(view(g)->model()->data(view(g)->model()->index(0, 1), Qt::ForegroundRole).isValid());
    g.deleteRow(1);
    EXPECT_EQ(0x808080, g.cellTextColour(1, 1));
    const QVariant shown = view(g)->model()->data(view(g)->model()->index(0, 1), Qt::ForegroundRole);
    EXPECT_EQ(QColor(0x80, 0x80, 0x80), shown.value<QBrush>().color());
    g.setRowCount(1);
    g.setRowCount(2);
    EXPECT_EQ(-1, g.cellTextColour(1, 1));
}

TEST(EGrid, InsertOutsideDataRowsAppends)
{
    GridForm f;
    EGrid& g = f.grid;
    g.setRowCount(3);
    g.insertRow(0);
    g.insertRow(-2);
    g.insertRow(5);
    EXPECT_EQ(6, g.rowCount());
}

// Rows inserted or cut away in one step keep the heights right: a new row has the default, a row
// of its own height keeps it below the new one, and a shrink drops the rows' texts with them.
TEST(EGrid, RowsInsertedAndCutKeepTheirHeightsAndTexts)
{
    GridForm f;
    EGrid& g = f.grid;
    g.setDefaultRowHeight(22);
    g.setRowCount(5);
    g.setRowHeight(2, 40);
    g.setCellText(2, 0, "tall");
    g.setCellText(4, 0, "last");
    g.insertRow(2);
    EXPECT_EQ(22, g.rowHeight(2));
    EXPECT_EQ(40, g.rowHeight(3));
    EXPECT_EQ("tall", g.cellText(3, 0));
    g.insertRow(0);
    EXPECT_EQ(22, g.rowHeight(6));
    g.setRowCount(3);
    EXPECT_EQ(3, g.rowCount());
    EXPECT_EQ(2, view(g)->model()->rowCount());
    EXPECT_EQ("", g.cellText(4, 0));
    g.setRowCount(6);
    EXPECT_EQ("", g.cellText(4, 0));
    EXPECT_EQ(22, g.rowHeight(5));
}

TEST(EGrid, CheckBoxColumnTicksThroughTheModel)
{
    GridForm f;
    EGrid& g = f.grid;
    g.setColCount(2);
    g.setRowCount(3);
    g.setColumnKind(0, column::CheckBox);
    std::vector<std::pair<int, int>> ended;
    g.on(ev::CellEditEnded, [&](const Event& e) {
        ended.emplace_back(e.a, e.b);
        return 0;
    });
    QAbstractItemModel* m = view(g)->model();
    EXPECT_TRUE(m->flags(m->index(1, 0)) & Qt::ItemIsUserCheckable);
    m->setData(m->index(1, 0), Qt::Checked, Qt::CheckStateRole);
    EXPECT_TRUE(g.cellChecked(2, 0));
    EXPECT_FALSE(g.cellChecked(1, 0));
    EXPECT_EQ((std::vector<std::pair<int, int>>{{2, 0}}), ended);
    g.setReadOnly(1, 0, 1, 0, true);
    EXPECT_FALSE(m->flags(m->index(0, 0)) & Qt::ItemIsUserCheckable);
    g.clearRange(0, 0, 2, 1);
    EXPECT_FALSE(g.cellChecked(2, 0));
}

TEST(EGrid, HeaderClickAndFocusRow)
{
    GridForm f;
    EGrid& g = f.grid;
    g.setColCount(3);
    g.setRowCount(5);
    std::vector<std::pair<int, int>> clicks;
    g.on(ev::CellClicked, [&](const Event& e) {
        clicks.emplace_back(e.a, e.b);
        return 0;
    });
    emit view(g)->horizontalHeader()->sectionClicked(2);
    EXPECT_EQ((std::vector<std::pair<int, int>>{{0, 2}}), clicks);
    EXPECT_EQ(0, g.focusRow());
    g.setFocusCell(3, 1);
    EXPECT_EQ(3, g.focusRow());
    EXPECT_EQ(1, g.focusCol());
    g.setFocusCell(0, 0);
    EXPECT_EQ(0, g.focusRow());
}

TEST(EGrid, ClearDropsFormatsAndMergesButKeepsTheSize)
{
    GridForm f;
    EGrid& g = f.grid;
    g.setColCount(7);
    g.setRowCount(8);
    g.setDefaultColumnWidth(30);
    g.mergeCells(0, 2, 0, 4);
    g.mergeCells(7, 0, 7, 6);
    g.setCellText(0, 2, "2024年2月");
    g.setCellText(5, 2, "20");
    g.setCellBackground(5, 2, 0x0000FF);
    g.setReadOnly(0, 0, 7, 6, true);
    g.setAlignment(0, 0, 7, 6, 2);
    EXPECT_EQ(3, g.mergedColumns(0, 2));
    EXPECT_EQ(1, g.mergedColumns(0, 3));
    EXPECT_EQ(7, view(g)->columnSpan(6, 0));  // data row 7
    EXPECT_EQ(30, g.columnWidth(6));
    EXPECT_EQ(g.defaultRowHeight(), g.rowHeight(7));
    EXPECT_EQ(-1, g.rowHeight(8));

    g.clear();
    EXPECT_EQ(8, g.rowCount());
    EXPECT_EQ(7, g.colCount());
    EXPECT_EQ("", g.cellText(0, 2));
    EXPECT_EQ(g.defaultBackground(), g.cellBackground(5, 2));
    EXPECT_FALSE(g.cellMarkedReadOnly(3, 3));
    EXPECT_EQ(1, g.cellAlignment(3, 3));
    EXPECT_EQ(1, g.mergedColumns(0, 2));
    EXPECT_EQ(1, view(g)->columnSpan(6, 0));
    g.setColCount(8);
    EXPECT_EQ(30, g.columnWidth(7));  // the default width holds for new columns
}

TEST(EGrid, AnEditThatChangesNothingRaisesNoEvent)
{
    GridForm f;
    EGrid& g = f.grid;
    g.setColCount(2);
    g.setRowCount(2);
    g.setCellText(1, 1, "PJ-0012");
    int ended = 0;
    g.on(ev::CellEditEnded, [&](const Event&) { return ++ended, 0; });
    QAbstractItemModel* m = view(g)->model();
    EXPECT_TRUE(m->setData(m->index(0, 1), QStringLiteral("PJ-0012"), Qt::EditRole));
    EXPECT_EQ(0, ended);
    EXPECT_TRUE(m->setData(m->index(0, 1), QStringLiteral("PJ-0015"), Qt::EditRole));
    EXPECT_EQ(1, ended);
    EXPECT_EQ("PJ-0015", g.cellText(1, 1));
}

// A numeric cell reads what is typed as every number box does; a column that takes nothing below 0
// (a count) refuses -3 and keeps what it held, and -0 shows as 0.
TEST(EGrid, ANumericColumnReadsTypedNumbersByItsRule)
{
    GridForm f;
    EGrid& g = f.grid;
    g.setColCount(3);
    g.setRowCount(2);
    for (int c : {1, 2}) g.setColumnKind(c, column::Number);
    g.setColumnDecimals(2, 2);
    g.setColumnTakesNegative(1, false);
    EXPECT_FALSE(g.columnTakesNegative(1));
    EXPECT_TRUE(g.columnTakesNegative(2));
    QAbstractItemModel* m = view(g)->model();
    struct Case {
        int col;
        const char* typed;
        const char* kept;  // the cell's text after it
    };
    const Case cases[] = {{1, "1,000", "1000"}, {1, "-3", "1000"}, {1, "１２３", "123"}, {1, "1e308", "123"},
                          {1, "80.125", "80.125"}, {2, "80.125", ""}, {2, "-3", "-3"}, {2, "99999999999999.99", "-3"}};
    for (const Case& c : cases) {
        m->setData(m->index(0, c.col), forms::toQ(c.typed), Qt::EditRole);
        EXPECT_EQ(c.kept, g.cellText(1, c.col)) << c.typed;
    }
    g.setCellText(1, 2, "-0");
    EXPECT_EQ("0.00", forms::fromQ(m->data(m->index(0, 2), Qt::DisplayRole).toString()));
    EXPECT_EQ("0.00", shownNumber("-0.001", 2));
    EXPECT_EQ("-0.01", shownNumber("-0.009", 2));
}

// A date cell is typed and read as the date box of its kind: over the whole cell, or from the
// caret at its first digit after the editor opened (the parts filled from their right, a separator
// going on to the next part). A date-and-time cell keeps a date alone at 00:00 (from the caret, the
// time it showed), a date cell drops a time; what a date box refuses the cell refuses naming its
// row and its column's caption, keeping what it held.
TEST(EGrid, DateCellsAreTypedAndReadAsTheDateBoxOfTheirKind)
{
    GridForm f;
    f.load();
    EGrid& g = f.grid;
    g.setColCount(3);
    g.setRowCount(2);
    g.setCellText(0, 1, "发货日期");
    g.setCellText(0, 2, "签收时间");
    g.setColumnKind(1, column::Date);
    g.setColumnKind(2, column::DateTime);
    forms::pumpEvents();
    const std::string held = testsupport::typedDateHeld;
    for (const testsupport::TypedDateCase& c : testsupport::typedDateCases()) {
        for (const bool withTime : {false, true}) {
            for (const bool overAll : {true, false}) {
                if (!withTime && !overAll && !c.date) continue;  // no time is typed into a date from its caret
                SCOPED_TRACE(std::string(c.typed) + (withTime ? " in 签收时间" : " in 发货日期") + (overAll ? " over all" : " from the caret"));
                const int col = withTime ? 2 : 1;
                const std::string before = withTime ? held : held.substr(0, 10);
                g.setCellText(1, col, before);
                platform::clearShownMessages();
                if (overAll) {
                    testsupport::typeIntoCell(g, 1, col, c.typed);
                } else {
                    QLineEdit* editor = testsupport::openCellEditor(g, 1, col);
                    ASSERT_NE(nullptr, editor);
                    QTest::keyClick(editor, Qt::Key_Home);
                    testsupport::typeKeys(editor, c.typed);
                    QTest::keyClick(editor, Qt::Key_Return);
                    forms::pumpEvents();
                }
                const std::string want = withTime ? testsupport::typedDateResult(c, true, overAll)
                                         : c.date ? c.date
                                                  : std::string(c.dateTime).substr(0, 10);
                if (want.empty()) {
                    ASSERT_EQ(1u, platform::shownMessages().size());
                    const std::string told = platform::shownMessages()[0].text;
                    EXPECT_EQ(0u, told.find(std::string("第1行 ") + (withTime ? "签收时间" : "发货日期") + "：")) << told;
                    EXPECT_NE(std::string::npos, told.find("），未修改")) << told;
                    EXPECT_EQ(before, g.cellText(1, col));
                } else {
                    EXPECT_TRUE(platform::shownMessages().empty()) << platform::shownMessages()[0].text;
                    EXPECT_EQ(want, g.cellText(1, col));
                }
            }
        }
    }
}

// A character GBK cannot hold is not dropped from a text cell without a word: the cell keeps what
// it held and the operator is told, naming the row and the column.
TEST(EGrid, ATextCellRefusesWhatGbkCannotHold)
{
    GridForm f;
    EGrid& g = f.grid;
    g.setColCount(2);
    g.setRowCount(2);
    g.setCellText(0, 1, "备注");
    g.setCellText(1, 1, "加班");
    int ended = 0;
    g.on(ev::CellEditEnded, [&](const Event&) { return ++ended, 0; });
    forms::pumpEvents();
    platform::clearShownMessages();
    QAbstractItemModel* m = view(g)->model();
    EXPECT_FALSE(m->setData(m->index(0, 1), forms::toQ("加班") + QString::fromUtf8("\xF0\x9F\x98\x80"), Qt::EditRole));
    forms::pumpEvents();
    EXPECT_EQ("加班", g.cellText(1, 1));
    EXPECT_EQ(0, ended);
    ASSERT_EQ(1u, platform::shownMessages().size());
    EXPECT_EQ("第1行 备注未被接受：含有无法保存的字符 U+1F600（如表情符号、生僻字或韩文）", platform::shownMessages()[0].text);
}

// Typed or pasted into a cell's open editor, such a character is refused in the cell's name as the
// header boxes name theirs, the text before it kept in the editor; a column without a heading is
// named by its number.
TEST(EGrid, ACellsEditorRefusesWhatGbkCannotHoldInTheCellsName)
{
    GridForm f;
    f.load();
    EGrid& g = f.grid;
    g.setColCount(3);
    g.setRowCount(3);
    g.setCellText(0, 1, "说明");
    const QString emoji = QString::fromUtf8("\xF0\x9F\x98\x80");
    struct Case {
        int row, col;
        bool paste;
        const char* named;
    };
    for (const Case& c : {Case{1, 1, false, "第1行 说明"}, Case{2, 1, true, "第2行 说明"}, Case{1, 2, false, "第1行 第2列"}}) {
        SCOPED_TRACE(c.named);
        QLineEdit* editor = testsupport::openCellEditor(g, c.row, c.col);
        ASSERT_NE(nullptr, editor);
        platform::clearShownMessages();
        QTest::sendKeyEvent(QTest::Click, editor, Qt::Key_unknown, QStringLiteral("换"), Qt::NoModifier);
        if (c.paste) {
            QGuiApplication::clipboard()->setText(emoji);
            QTest::keyClick(editor, Qt::Key_V, Qt::ControlModifier);
            QGuiApplication::clipboard()->clear();
        } else {
            QTest::sendKeyEvent(QTest::Click, editor, Qt::Key_unknown, emoji, Qt::NoModifier);
        }
        forms::pumpEvents();
        ASSERT_EQ(1u, platform::shownMessages().size());
        EXPECT_EQ(std::string(c.named) + "未被接受：含有无法保存的字符 U+1F600（如表情符号、生僻字或韩文）",
                  platform::shownMessages()[0].text);
        EXPECT_EQ(QStringLiteral("换"), editor->text());
        QTest::keyClick(editor, Qt::Key_Return);
        forms::pumpEvents();
        EXPECT_EQ("换", g.cellText(c.row, c.col));
    }
}

TEST(EGrid, OpeningAnEditorRaisesItsCellFirst)
{
    GridForm f;
    f.load();
    EGrid& g = f.grid;
    g.setColCount(3);
    g.setRowCount(3);
    g.setCellText(2, 2, "10");
    g.setReadOnly(0, 1, 2, 1, true);
    std::vector<std::string> seen;
    g.on(ev::CellEditStarting, [&](const Event& e) {
        seen.push_back(std::to_string(e.a) + "," + std::to_string(e.b) + ":" + g.cellText(e.a, e.b));
        return 0;
    });
    QTableView* v = view(g);
    v->setFocus();
    v->setCurrentIndex(v->model()->index(1, 2));
    QTest::keyClick(v, Qt::Key_F2);
    v->setCurrentIndex(v->model()->index(0, 1));  // a read-only cell opens no editor
    QTest::keyClick(v, Qt::Key_F2);
    EXPECT_EQ((std::vector<std::string>{"2,2:10"}), seen);
}

TEST(EGrid, AChoiceColumnIsEditedThroughADropDownOfItsEntries)
{
    GridForm f;
    f.load();
    EGrid& g = f.grid;
    g.setColCount(3);
    g.setRowCount(2);
    g.setColumnKind(1, column::Choice);
    g.setColumnChoices(1, {"上门费", "运输费"});
    EXPECT_EQ((std::vector<std::string>{"上门费", "运输费"}), g.columnChoices(1));
    EXPECT_TRUE(g.columnChoices(2).empty());
    std::vector<std::pair<int, int>> ended;
    g.on(ev::CellEditEnded, [&](const Event& e) {
        ended.emplace_back(e.a, e.b);
        return 0;
    });
    QTableView* v = view(g);
    v->setFocus();
    v->setCurrentIndex(v->model()->index(0, 1));
    QTest::keyClick(v, Qt::Key_F2);
    auto* box = v->findChild<QComboBox*>();
    ASSERT_NE(nullptr, box) << "the cell opens a drop-down";
    ASSERT_EQ(2, box->count());
    box->setCurrentIndex(1);
    QTest::keyClick(box, Qt::Key_Return);
    QApplication::processEvents();  // the view commits and closes the editor queued
    EXPECT_EQ("运输费", g.cellText(1, 1));
    EXPECT_EQ((std::vector<std::pair<int, int>>{{1, 1}}), ended);

    // A plain column keeps its text editor.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    v->setCurrentIndex(v->model()->index(0, 2));
    QTest::keyClick(v, Qt::Key_F2);
    EXPECT_EQ(nullptr, v->findChild<QComboBox*>());
    f.close();
}

// The grid's short way of drawing plain cells must give the very pixels the style gives: texts
// left, centred and right, Chinese and Latin, own colours, stripes, an empty cell, a text too long
// for its cell (elided by the style), a wrapped one, a check box column and the focus cell.
TEST(EGrid, PlainCellsLookAsTheStyleDrawsThem)
{
    GridForm f;
    EGrid& g = f.grid;
    g.setColCount(5);
    g.setRowCount(9);
    g.setDefaultRowHeight(22);
    for (int c = 0; c < 5; ++c) g.setColumnWidth(c, 76);
    g.setColumnWidth(0, 100);
    g.setAlternateRowColours(0xF0F0F0, 0xFFFFFF);
    g.setColumnKind(4, column::CheckBox);
    const char* texts[] = {"维修单", "WX-20241201-0001", "1234.50", "", "张三 李四", "海尔冰箱不制冷需要上门检查压缩机", "-12.50", "a b"};
    for (int r = 1; r < 9; ++r)
        for (int c = 0; c < 4; ++c) g.setCellText(r, c, texts[(r + c) % 8]);
    g.setAlignment(1, 1, 8, 1, 2);
    g.setAlignment(1, 2, 8, 2, 3);
    g.setCellTextColour(3, 0, 0x0000FF);
    g.setCellBackground(4, 1, 0x00FFFF);
    g.setCellChecked(2, 4, true);
    g.setRowHeight(5, 40);
    g.setCellText(5, 3, "一行放不下的很长的文字会折到下一行");
    g.setCellText(7, 0, "2024-12-04 10:00:00");
    g.setCellText(8, 2, "WX202412040001");
    g.setCellText(8, 0, "2026-12-20 10:30:00");
    g.setCellText(6, 3, "海尔冰箱不制冷需要上门");
    g.setFocusCell(6, 2);
    f.load();
    QApplication::processEvents();

    plainCellPainting = false;
    const QImage byStyle = g.widget()->grab().toImage();
    plainCellPainting = true;
    const QImage byGrid = g.widget()->grab().toImage();
    ASSERT_EQ(byStyle.size(), byGrid.size());
    int differing = 0;
    for (int y = 0; y < byStyle.height(); ++y)
        for (int x = 0; x < byStyle.width(); ++x) differing += byStyle.pixel(x, y) != byGrid.pixel(x, y);
    EXPECT_EQ(differing, 0);
    f.close();
}

namespace {
// A grid of `rows` rows in a shown window, looking as a report page leaves it: striped, texts
// right-aligned in one column, a red total row, a yellow cell, a tall wrapped row, a clicked row
// and the view scrolled down.
void fillRefillGrid(GridForm& f, int rows)
{
    EGrid& g = f.grid;
    g.setColCount(4);
    g.setDefaultRowHeight(22);
    g.setAlternateRowColours(0xFFFFFF, 0xE7EFE7);
    g.setRowCount(rows);
    for (int r = 1; r < rows; ++r)
        g.setRowTexts(r, 0, {std::to_string(r), "维修单", "WX" + std::to_string(1000 + r), std::to_string(r * 3) + ".50"});
    g.setAlignment(1, 3, rows - 1, 3, 3);
    for (int c = 0; c < 4; ++c) g.setCellTextColour(rows - 1, c, 0x0000FF);
    g.setCellBackground(2, 1, 0x00FFFF);
    g.setRowHeight(3, 44);
    g.setCellText(3, 1, "一行放不下的很长的文字会折到下一行");
    g.setEditable(false);
    f.load();
    forms::pumpEvents();
    testsupport::clickCell(g, 4, 2);
    testsupport::gridView(g)->verticalScrollBar()->setValue(testsupport::gridView(g)->verticalScrollBar()->maximum());
    forms::pumpEvents();
}

QImage shownGrid(EGrid& g)
{
    forms::pumpEvents();
    return g.widget()->grab().toImage();
}
}  // namespace

// A refill leaves the grid as cutting it to its header and growing it again does, whether the new
// page is shorter, longer or as long: empty cells without the old colours, backgrounds, alignments
// or heights, nothing current or selected, the first row at the top; the same pixels before and
// after new texts go in.
TEST(EGrid, RefillLooksAsACutAndRegrow)
{
    const std::pair<int, int> cases[] = {{40, 12}, {12, 40}, {30, 30}, {30, 1}, {1, 30}};
    for (const auto& [before, after] : cases) {
        SCOPED_TRACE(std::to_string(before) + " -> " + std::to_string(after));
        GridForm cut, refilled;
        fillRefillGrid(cut, before);
        fillRefillGrid(refilled, before);
        cut.grid.setRowCount(1);
        cut.grid.setRowCount(after);
        refilled.grid.resetRows(after);
        EGrid& a = cut.grid;
        EGrid& b = refilled.grid;
        ASSERT_EQ(a.rowCount(), b.rowCount());
        EXPECT_EQ(after - 1, testsupport::gridView(b)->model()->rowCount());
        for (int r = 1; r < after; ++r) {
            EXPECT_EQ(a.rowHeight(r), b.rowHeight(r)) << r;
            for (int c = 0; c < 4; ++c) {
                EXPECT_EQ("", b.cellText(r, c));
                EXPECT_EQ(a.cellTextColour(r, c), b.cellTextColour(r, c));
                EXPECT_EQ(a.cellBackground(r, c), b.cellBackground(r, c));
                EXPECT_EQ(a.cellAlignment(r, c), b.cellAlignment(r, c));
            }
        }
        EXPECT_EQ(0, b.focusRow());
        EXPECT_EQ(a.focusRow(), b.focusRow());
        EXPECT_EQ(a.selectionFirstRow(), b.selectionFirstRow());
        EXPECT_EQ(0, testsupport::gridView(b)->verticalScrollBar()->value());
        // The new fill starts at its first row; the cut grid keeps the old offset only because its
        // view lays the rows out later.
        testsupport::gridView(a)->verticalScrollBar()->setValue(0);
        EXPECT_TRUE(shownGrid(a) == shownGrid(b));
        for (EGrid* g : {&a, &b}) {
            for (int r = 1; r < after; ++r) g->setRowTexts(r, 0, {"新", std::to_string(r), "", "9.00"});
            if (after > 1) g->setCellTextColour(after - 1, 0, 0x0000FF);
        }
        EXPECT_TRUE(shownGrid(a) == shownGrid(b));
        if (after > 1) {
            EXPECT_EQ("9.00", b.cellText(after - 1, 3));
        }
        cut.close();
        refilled.close();
    }
}

// A refill of as many rows repaints the cells only: neither the scroll bar, the frame nor the window
// is painted again, while the cells show the new texts at once.
TEST(EGrid, RefillOfAsManyRowsPaintsOnlyTheCells)
{
    struct PaintCounter : QObject {
        std::multiset<QObject*> painted;
        bool eventFilter(QObject* o, QEvent* e) override
        {
            if (e->type() == QEvent::Paint) painted.insert(o);
            return false;
        }
    };
    GridForm f;
    fillRefillGrid(f, 60);
    EGrid& g = f.grid;
    QTableView* v = testsupport::gridView(g);
    v->verticalScrollBar()->setValue(0);
    forms::pumpEvents();
    ASSERT_TRUE(testsupport::untilUnpainted({v, v->viewport(), v->verticalScrollBar(), f.widget()}));
    PaintCounter counter;
    QObject* watched[] = {v, v->viewport(), v->verticalScrollBar(), f.widget()};
    for (QObject* o : watched) o->installEventFilter(&counter);
    g.resetRows(60);
    for (int r = 1; r < 60; ++r) g.setRowTexts(r, 0, {std::to_string(r), "新页", "", ""});
    forms::pumpEvents();
    EXPECT_LE(1u, counter.painted.count(v->viewport()));
    EXPECT_EQ(0u, counter.painted.count(v->verticalScrollBar()));
    EXPECT_EQ(0u, counter.painted.count(v));
    EXPECT_EQ(0u, counter.painted.count(f.widget()));
    EXPECT_EQ("新页", g.cellText(59, 1));
    for (QObject* o : watched) o->removeEventFilter(&counter);
    f.close();
}
