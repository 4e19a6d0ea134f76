/*
 * Drives the bar-like controls and the common dialogs through their own calls and through
 * simulated mouse input, and checks which events they raise and what state they end in. A typical
 * test adds a control to a Window, subscribes a lambda that records events, operates the control
 * and compares the record in order. Tests that click on widgets load the window first, so that
 * there is real geometry to hit. Calls that would wait for an operator take their answers from the
 * platform's scripted choice lists instead, one answer per opening, and the openings are then read
 * back from shownModals(). The fixture clears that platform record after each dialog test.
 */
#include <QDate>
#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QPixmap>
#include <QTime>
#include <QTreeView>
#include <QStringList>
#include <QApplication>
#include <QColor>
#include <QMouseEvent>
#include <QPalette>
#include <QRect>
#include <QToolBar>
#include <QToolButton>
#include <QTreeWidget>
#include <QWidget>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/dialogs.h"
#include "platform/files.h"
#include "platform/forms/app.h"
#include "platform/forms/bars.h"
#include "platform/forms/commondlg.h"
#include "platform/forms/controls.h"
#include "platform/forms/lists.h"
#include "platform/forms/window.h"
#include "support/operatorinput.h"
#include "support/testsupport.h"

using namespace forms;

namespace {

// Fills each icon with one grey: 0x010101 times a byte puts that byte in all three channels. Icon
// 34 gets 34 * 7 = 238, which is 0xEEEEEE. As 7 and 256 share no factor, the first 256 icons all
// differ.
ImageList numberedIcons(int count)
{
    ImageList images(16, 16);
    for (int i = 0; i < count; ++i) images.add(Picture(16, 16, 0x010101 * (i * 7 % 256)));
    return images;
}

}  // namespace

// A separator takes an index of its own, so the button after it is number 2, and a click event
// carries that same index in e.a.
TEST(ToolBar, ButtonsAndSeparatorsCountTogether)
{
    Window w("PickerForm", 564, 540);
    auto& bar = w.add<ToolBar>("工具条选择", 3, 4, 493, 24);
    EXPECT_EQ(0, bar.addButton(" 选择", 0));
    EXPECT_EQ(1, bar.addSeparator());
    EXPECT_EQ(2, bar.addButton(" 新增 ", 1));
    std::vector<int> clicked;
    bar.on(ev::ButtonClicked, [&](const Event& e) {
        clicked.push_back(e.a);
        return 0;
    });
    // Of these five clicks only the first and third are raised. The separator, button 0 once
    // disabled, and index 7, which is past the three entries, are ignored without an event.
    bar.clickButton(2);
    bar.clickButton(1);  // the separator
    bar.clickButton(0);
    bar.setButtonEnabled(0, false);
    bar.clickButton(0);
    bar.clickButton(7);
    EXPECT_EQ((std::vector<int>{2, 0}), clicked);
    EXPECT_EQ(" 新增 ", bar.buttonCaption(2));
    EXPECT_FALSE(bar.buttonEnabled(0));
    EXPECT_EQ("", bar.buttonCaption(1));
}

TEST(ToolBar, CheckButtonsToggleAndAGroupKeepsOneButtonDown)
{
    Window w("PrintTemplateForm", 800, 200);
    auto& bar = w.add<ToolBar>("工具条1", 0, 0, 780, 28);
    // The indexes come out as 0 to 2 for the alignment buttons, 3 for the separator, 4 for bold, 5
    // for italic and 6 for the plain button.
    const int left = bar.addButton("左对齐");
    const int centre = bar.addButton("居中");
    const int right = bar.addButton("右对齐");
    bar.addSeparator();
    const int bold = bar.addButton("字体加粗");
    const int italic = bar.addButton("字体倾斜");
    const int plain = bar.addButton("保存");
    for (int i : {left, centre, right}) bar.setButtonStyle(i, ToolBar::ButtonStyle::CheckGroup);
    for (int i : {bold, italic}) bar.setButtonStyle(i, ToolBar::ButtonStyle::Check);
    // One button of the group starts down, so that the first press has something to release:
    // seen[0] must show left up and right down.
    bar.setButtonChecked(left, true);
    w.load();
    w.showNormal();
    pumpEvents();

    // What the handler sees is the state after the press.
    std::vector<std::vector<bool>> seen;
    bar.on(ev::ButtonClicked, [&](const Event&) {
        seen.push_back({bar.buttonChecked(left), bar.buttonChecked(centre), bar.buttonChecked(right),
                        bar.buttonChecked(bold), bar.buttonChecked(italic)});
        return 0;
    });
    // The presses go to the real Qt buttons. This relies on the tool bar's action list having the
    // same order as the control's indexes, separator included.
    auto* qbar = static_cast<QToolBar*>(bar.widget());
    auto press = [&](int index) {
        testsupport::click(qbar->widgetForAction(qbar->actions().at(index)));
        pumpEvents();
    };
    press(right);
    press(right);  // a second press leaves it down
    press(bold);
    press(italic);
    press(bold);
    // A plain button raises its click like the others, making six events, but does not stay down.
    press(plain);
    ASSERT_EQ(6u, seen.size());
    EXPECT_EQ((std::vector<bool>{false, false, true, false, false}), seen[0]);
    EXPECT_EQ((std::vector<bool>{false, false, true, false, false}), seen[1]);
    EXPECT_EQ((std::vector<bool>{false, false, true, true, false}), seen[2]);
    EXPECT_EQ((std::vector<bool>{false, false, true, true, true}), seen[3]);
    EXPECT_EQ((std::vector<bool>{false, false, true, false, true}), seen[4]);
    EXPECT_FALSE(bar.buttonChecked(plain));

    // The program sets states without an event and without touching the group's others.
    bar.setButtonChecked(centre, true);
    // Two buttons of the group are now down at once, centre and right. The rule of one button down
    // is applied by a click, not by setButtonChecked().
    EXPECT_EQ(6u, seen.size());
    EXPECT_TRUE(bar.buttonChecked(right));
    // The click has to release both centre and right, not just the one that was pressed last.
    bar.clickButton(left);
    EXPECT_TRUE(bar.buttonChecked(left));
    EXPECT_FALSE(bar.buttonChecked(centre));
    EXPECT_FALSE(bar.buttonChecked(right));

    // A separator ends a group: the check buttons beyond it are not released by the group.
    EXPECT_TRUE(bar.buttonChecked(italic));
    // Italic is still down here, so the change of style itself must clear the checked state.
    bar.setButtonStyle(italic, ToolBar::ButtonStyle::Plain);
    EXPECT_FALSE(bar.buttonChecked(italic));
}

TEST(ToolBar, ItsImageListIsAnIconSourceForOtherControls)
{
    Window w("MainForm", 1087, 617);
    auto& icons = w.add<ToolBar>("工具条_主", 0, 0, 10, 10);
    // The 35 icons have indexes 0 to 34, so the images 19 and 20 used below both exist.
    icons.setImageList(numberedIcons(35));
    EXPECT_EQ(35, icons.imageList().count());
    auto& strip = w.add<PageControl>("高级选择夹导航上", 1, 0, 1000, 90);
    strip.addItem("来电");
    strip.setImageList(icons.imageList());
    strip.setItemImage(0, 19);
    EXPECT_EQ(19, strip.itemImage(0));
    strip.setItemImage(0, 20);
    EXPECT_EQ(20, strip.itemImage(0));
    // The strip has only item 0; an index past the items answers -1.
    EXPECT_EQ(-1, strip.itemImage(1));
}

// The two events count differently. A click on item 1 raises ItemClicked with 2, the index plus
// one, and then PageChanged with 1, the plain index. Handlers must not mix the two.
TEST(PageControl, ItemClicksAreNumberedFromOne)
{
    Window w("MainForm", 1087, 617);
    auto& strip = w.add<PageControl>("高级选择夹导航上", 1, 0, 1000, 90);
    const char* captions[] = {" Korvel家电维修管理系统 !", " 系统管理 ", " 维修安装 ", "来电", "短信"};
    for (const char* c : captions) strip.addItem(c);
    strip.setItemValue(4, 35);
    std::vector<std::pair<int, int>> events;  // number, a
    strip.on(ev::ItemClicked, [&](const Event& e) {
        events.emplace_back(e.number, e.a);
        return 0;
    });
    strip.on(ev::PageChanged, [&](const Event& e) {
        events.emplace_back(e.number, e.a);
        return 0;
    });
    EXPECT_EQ(0, strip.currentItem());
    strip.setCurrentItem(2);  // set by the program: no event
    strip.clickItem(1);
    strip.clickItem(1);  // the current item again: a click, no page change
    strip.setItemVisible(3, false);
    // Item 3 was hidden just before, so clicking it adds nothing to the record.
    strip.clickItem(3);
    EXPECT_EQ((std::vector<std::pair<int, int>>{{ev::ItemClicked, 2}, {ev::PageChanged, 1}, {ev::ItemClicked, 2}}),
              events);
    EXPECT_FALSE(strip.itemVisible(3));
    EXPECT_TRUE(strip.itemVisible(4));
    EXPECT_EQ(35, strip.itemValue(4));
    // There are five items, so index 9 is out of range and answers 0, not an error.
    EXPECT_EQ(0, strip.itemValue(9));
    EXPECT_EQ("来电", strip.itemCaption(3));

    int l = 0, t = 0, r = 0, b = 0;
    // A hidden item has no rectangle. The false return is the sign to go by, so the coordinates
    // are used only after a true one.
    EXPECT_FALSE(strip.itemRect(3, l, t, r, b));
    ASSERT_TRUE(strip.itemRect(1, l, t, r, b));
    int l0 = 0, t0 = 0, r0 = 0, b0 = 0;
    ASSERT_TRUE(strip.itemRect(0, l0, t0, r0, b0));
    // Tabs touch without a gap: the right edge of one is the left edge of the next. Their bottom
    // is where the page area starts.
    EXPECT_EQ(r0, l);
    EXPECT_EQ(strip.pageTop(), b);
    EXPECT_GT(strip.pageTop(), 10);
}

TEST(PageControl, PlacedControlsKeepTheControlsCoordinatesAndShowWithTheirPage)
{
    Window w("GenericDocumentForm", 800, 600);
    auto& tabs = w.add<PageControl>("高级选择夹1", 0, 100, 700, 300);
    // With no items there is no tab row, so the page area starts at 0. This is why pageTop() is
    // read again for move() only after both items have been added.
    EXPECT_EQ(0, tabs.pageTop());
    tabs.addItem("配件");
    tabs.addItem("服务");
    auto& lines = w.add<Label>("标签_配件", 0, 0, 100, 20);
    auto& services = w.add<Label>("标签_服务", 0, 0, 100, 20);
    lines.placeIn(tabs, 0);
    services.placeIn(tabs, 1);
    services.move(0, tabs.pageTop() + 1, 700, 200);
    w.load();
    EXPECT_TRUE(lines.widget()->isVisible());
    EXPECT_FALSE(services.widget()->isVisible());
    tabs.clickItem(1);
    EXPECT_FALSE(lines.widget()->isVisible());
    EXPECT_TRUE(services.widget()->isVisible());
    // The position counts from the page control's own top left corner, tab row included, and not
    // from the page area. A control placed at y = 0 would therefore lie over the tabs.
    EXPECT_EQ(QPoint(0, tabs.pageTop() + 1), services.widget()->mapTo(tabs.widget(), QPoint(0, 0)));
}

TEST(PageControl, TabsFillTheRowUnlessAskedToKeepTheirCaptionWidth)
{
    Window w("WorkOrderForm", 1066, 709);
    auto& stretched = w.add<PageControl>("高级选择夹2", 0, 0, 1000, 200);
    auto& captioned = w.add<PageControl>("高级选择夹返馈", 0, 300, 1000, 200);
    captioned.setTabsFillRow(false);
    for (PageControl* tabs : {&stretched, &captioned}) {
        tabs->addItem("服务反馈");
        tabs->addItem("参数");
    }
    w.load();
    int l = 0, t = 0, r = 0, b = 0;
    ASSERT_TRUE(stretched.itemRect(1, l, t, r, b));
    // The control is 1000 wide, so the stretched row may stop at most 10 pixels short, while two
    // short captions at their own width stay under 300.
    EXPECT_GE(r, 990) << "the last tab reaches the row's end";
    ASSERT_TRUE(captioned.itemRect(1, l, t, r, b));
    EXPECT_LT(r, 300);
    w.close();
}

TEST(PageControl, PageWindowsFillThePageArea)
{
    Window main("MainForm", 1087, 617);
    auto& pages = main.add<PageControl>("高级选择夹导航", 1, 120, 1000, 400);
    main.load();
    // Declared after main and so destroyed before it. The order matters because placeWindow()
    // makes this window's widget a child of the page control, and a Qt parent deletes its
    // children.
    Window page("RepairListForm", 500, 300, "维修单列表");
    page.load();
    pages.placeWindow(page);
    EXPECT_EQ(pages.widget(), page.widget()->parentWidget());
    EXPECT_FALSE(page.widget()->isWindow());
    // The page control has no items and hence no tab row, so the page gets the full 1000 by 400.
    EXPECT_EQ(QRect(0, 0, 1000, 400), page.widget()->geometry());
    EXPECT_TRUE(page.widget()->isVisible());
}

TEST(SplitterBar, DroppingRaisesTheNewPosition)
{
    Window w("RepairAssistantForm", 800, 600);
    auto& bar = w.add<SplitterBar>("分隔条1", 300, 0, 4, 500);
    std::vector<int> moved;
    bar.on(ev::SplitterMoved, [&](const Event& e) {
        // The position is recorded before the clamp, so a drop at 10 is seen as 10 although the
        // bar ends at 33. The setPosition() call raises no event of its own, or 33 would be in the
        // record too.
        moved.push_back(e.a);
        if (e.a < 33) bar.setPosition(33);  // as a window clamps it
        return 0;
    });
    w.load();
    // Mouse points are relative to the bar. Moving from x = 2 to x = 52 shifts it by 50, from 300
    // to 350. The bar has then moved under the mouse, so the release at x = 2 is the same place in
    // the window.
    testsupport::pressMouse(bar.widget(), QPoint(2, 100));
    testsupport::moveMouse(bar.widget(), QPoint(52, 100));
    EXPECT_EQ(350, bar.position());  // follows the mouse while dragged
    EXPECT_TRUE(moved.empty());
    testsupport::releaseMouse(bar.widget(), QPoint(2, 100));
    bar.dragTo(10);
    EXPECT_EQ((std::vector<int>{350, 10}), moved);
    EXPECT_EQ(33, bar.position());

    // With the last argument true the bar lies across the window: dragging changes its top and
    // leaves its left alone.
    auto& across = w.add<SplitterBar>("分隔条2", 0, 200, 700, 4, true);
    across.dragTo(240);
    EXPECT_EQ(240, across.top());
    EXPECT_EQ(0, across.left());
}

class CommonDlgTest : public ::testing::Test {
protected:
    // The record of shown dialogs belongs to the platform and outlives a test's window. The tests
    // compare its exact size, so entries left behind would upset the next one.
    void TearDown() override { platform::clearShownMessages(); }
};

TEST_F(CommonDlgTest, SaveDialogTakesTheScriptedNameWithTheDefaultExtension)
{
    Window w("MainForm", 600, 400);
    auto& d = w.add<CommonDlg>("通用对话框2", 0, 0, 0, 0);
    d.setKind(CommonDlg::Save);
    d.title = "导出";
    d.filter = "EXCEL文件|*.xls";
    d.defaultExtension = "*.xls";
    d.overwritePrompt = true;
    // The reference matters: assigning to a copy would leave the platform's own list empty, and
    // open() would count as cancelled.
    auto& choices = platform::scriptedFileChoices();
    // One answer is used per open(). The first has no extension and gains .xls from the pattern
    // "*.xls"; the second keeps its own .xlsx; the empty one is a cancel and leaves fileName as it
    // was; the last is taken once the default extension has been cleared, so it stays bare.
    choices = {"D:\\导出\\明细", "D:\\导出\\a.b\\明细.xlsx", "", "C:\\x"};
    EXPECT_TRUE(d.open());
    EXPECT_EQ("D:\\导出\\明细.xls", d.fileName);
    EXPECT_TRUE(d.open());
    EXPECT_EQ("D:\\导出\\a.b\\明细.xlsx", d.fileName);
    EXPECT_FALSE(d.open());  // cancelled
    EXPECT_EQ("D:\\导出\\a.b\\明细.xlsx", d.fileName);
    d.defaultExtension.clear();
    EXPECT_TRUE(d.open());
    EXPECT_EQ("C:\\x", d.fileName);
    EXPECT_FALSE(d.open());  // nothing scripted: cancelled
    // All five openings are recorded, the two cancelled ones included, under the control's name
    // and its title.
    ASSERT_EQ(5u, platform::shownModals().size());
    EXPECT_EQ("通用对话框2", platform::shownModals()[0].form);
    EXPECT_EQ("导出", platform::shownModals()[0].caption);
}

TEST_F(CommonDlgTest, TheFileDialogSpeaksChineseAndListsEachFilterOnce)
{
    ASSERT_TRUE(forms::loadToolkitTranslations()) << "qt6-translations-l10n is missing";
    Window w("MainForm", 600, 400);
    auto& d = w.add<CommonDlg>("通用对话框1", 0, 0, 0, 0);
    d.setKind(CommonDlg::Save);
    // Names and patterns alternate between the bars, and a semicolon separates several patterns of
    // one filter. The first name already contains its pattern and is left alone; the second gets
    // its patterns added in brackets, separated by spaces.
    d.filter = "备份文件(*.wak)|*.wak|EXCEL文件|*.xlsx;*.xls";
    QFileDialog dialog(w.widget());
    // Only Qt's own dialog has labels and child widgets that can be read back; a native one is
    // drawn by the platform.
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    d.setUp(dialog);
    EXPECT_EQ((QStringList{QStringLiteral(u"备份文件(*.wak)"), QStringLiteral(u"EXCEL文件 (*.xlsx *.xls)")}),
              dialog.nameFilters());
    // The toolkit's own captions, in the program's language.
    EXPECT_EQ(QStringLiteral(u"另存为"), dialog.windowTitle());
    EXPECT_EQ(QStringLiteral(u"保存(&S)"), dialog.labelText(QFileDialog::Accept));
    EXPECT_EQ(QStringLiteral(u"取消"), dialog.labelText(QFileDialog::Reject));
    EXPECT_EQ(QStringLiteral(u"查找范围："), dialog.labelText(QFileDialog::LookIn));
    EXPECT_EQ(QStringLiteral(u"文件名称(&N)："), dialog.labelText(QFileDialog::FileName));
}

// The file list's size, type and date columns, which the toolkit writes in the system's language.
TEST_F(CommonDlgTest, TheFileDialogsListShowsSizesTypesAndDatesInChinese)
{
    ASSERT_TRUE(forms::loadToolkitTranslations()) << "qt6-translations-l10n is missing";
    testsupport::TempDir dir;
    const QString folder = QString::fromStdString(dir.path());
    ASSERT_TRUE(QDir(folder).mkdir(QStringLiteral(u"资料")));
    QFile file(folder + QStringLiteral("/a.pdf"));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // 3000 bytes are 2.93 units of 1024, which the size column rounds to 3 KB.
    file.write(QByteArray(3000, 'x'));
    file.close();
    // The file is opened again because setFileTime() needs an open file, and after the first close
    // so that no pending write changes the time again. Append keeps the content, where WriteOnly
    // alone would cut the file to nothing and the size column would be wrong.
    ASSERT_TRUE(file.open(QIODevice::Append));
    ASSERT_TRUE(file.setFileTime(QDateTime(QDate(2024, 3, 5), QTime(10, 30)), QFileDevice::FileModificationTime));
    file.close();

    Window w("MainForm", 600, 400);
    auto& d = w.add<CommonDlg>("通用对话框1", 0, 0, 0, 0);
    d.setKind(CommonDlg::Save);
    d.filter = "PDF文件|*.pdf";
    d.initialFolder = dir.gbkPath();
    QFileDialog dialog(w.widget());
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    d.setUp(dialog);
    dialog.setViewMode(QFileDialog::Detail);
    dialog.show();
    // Qt's detail list is found by its internal object name, hence the check before it is used.
    auto* view = dialog.findChild<QTreeView*>(QStringLiteral("treeView"));
    ASSERT_NE(nullptr, view);
    // Qt reads the folder in the background, so events are pumped until both entries have arrived.
    // After five seconds the loop gives up, and the comparison below fails instead of the test
    // hanging.
    QElapsedTimer clock;
    clock.start();
    while (view->model()->rowCount(view->rootIndex()) < 2 && clock.elapsed() < 5000) forms::pumpEvents();
    QStringList rows;
    for (int r = 0; r < view->model()->rowCount(view->rootIndex()); ++r) {
        QStringList cells;
        for (int c = 0; c < 4; ++c) cells << view->model()->index(r, c, view->rootIndex()).data().toString();
        rows << cells.join(QLatin1Char('|'));
    }
    // Sorting makes the comparison independent of the view's own order.
    rows.sort();
    // The folder has an empty size cell. Its date is read from the disk, since it was created just
    // now, while the file's was set to a fixed time.
    EXPECT_EQ((QStringList{QStringLiteral(u"a.pdf|3 KB|PDF 文件|2024-03-05 10:30"),
                           QStringLiteral(u"资料||文件夹|") + QFileInfo(folder + QStringLiteral(u"/资料")).lastModified().toString(
                                                              QStringLiteral("yyyy-MM-dd hh:mm"))}),
              rows);
    const std::string png = testsupport::renderingPath("forms", "file_dialog_save");
    ASSERT_TRUE(dialog.grab().save(QString::fromStdString(png)));
    dialog.reject();
}

TEST_F(CommonDlgTest, OpenDialogGivesOnlyFilesThatExist)
{
    testsupport::TempDir dir;
    testsupport::writeFile(platform::toNativePath(dir.gbkPath() + "\\备份.wak"), "data");
    Window w("MainForm", 600, 400);
    auto& d = w.add<CommonDlg>("通用对话框1", 0, 0, 0, 0);
    d.filter = "备份文件|*.wak";
    // Only the second file was written above. The missing one makes open() return false with
    // fileName still empty, and the answer is used up all the same.
    platform::scriptedFileChoices() = {dir.gbkPath() + "\\缺少.wak", dir.gbkPath() + "\\备份.wak"};
    EXPECT_FALSE(d.open());
    EXPECT_TRUE(d.fileName.empty());
    EXPECT_TRUE(d.open());
    EXPECT_EQ(dir.gbkPath() + "\\备份.wak", d.fileName);
}

// The settings window's "浏览": a chosen folder replaces the box's text, a cancel keeps it.
TEST_F(CommonDlgTest, FolderDialogAnswersTheScriptedFolderOrNothingWhenCancelled)
{
    Window w("SystemSettingsForm", 600, 400);
    auto& box = w.add<EditBox>("编辑框录音路径", 10, 10, 300, 22);
    auto& browse = w.add<Button>("按钮浏览1", 320, 10, 60, 24);
    box.setText("/srv/录音");
    browse.on(ev::Clicked, [&](const Event&) {
        // An empty string means cancelled, so the handler must test for it before it overwrites
        // the box.
        const std::string folder = browseForFolder(w, "选择录音文件存放路径", box.text());
        if (!folder.empty()) box.setText(folder);
        return 0;
    });
    w.load();
    platform::scriptedFolderChoices() = {"/home/店/录音 新", ""};
    testsupport::click(browse.widget());
    EXPECT_EQ("/home/店/录音 新", box.text());
    testsupport::click(browse.widget());  // cancelled
    EXPECT_EQ("/home/店/录音 新", box.text());
    testsupport::click(browse.widget());  // nothing scripted: cancelled
    EXPECT_EQ("/home/店/录音 新", box.text());
    // Three clicks met two scripted answers, and all three openings are recorded. The caption is
    // the prompt that was passed in.
    ASSERT_EQ(3u, platform::shownModals().size());
    EXPECT_EQ("FolderDialog", platform::shownModals()[0].form);
    EXPECT_EQ("选择录音文件存放路径", platform::shownModals()[2].caption);
}

TEST_F(CommonDlgTest, ColourPickerRaisesEveryChosenColourAndNothingOnCancel)
{
    Window w("SystemSettingsForm", 600, 400);
    auto& picker = w.add<ColorPicker>("颜色选择器8", 10, 10, 50, 20);
    std::vector<int> chosen;
    picker.on(ev::ColourChosen, [&](const Event& e) {
        chosen.push_back(e.a);
        return 0;
    });
    w.load();
    // Cancel is -1 here because 0 is a real colour, black.
    platform::scriptedColourChoices() = {0x0000FF, 0x0000FF, -1, 0};
    testsupport::click(picker.widget());
    EXPECT_EQ(0x0000FF, picker.colour());
    testsupport::click(picker.widget());  // the same colour again: the cell under the picker takes it
    testsupport::click(picker.widget());  // cancelled
    EXPECT_EQ(0x0000FF, picker.colour());
    EXPECT_TRUE(picker.open());  // black is a colour
    EXPECT_FALSE(picker.open());  // nothing scripted: cancelled
    // Five openings give three events: choosing the same colour twice is raised twice, and the two
    // cancels raise nothing.
    EXPECT_EQ((std::vector<int>{0x0000FF, 0x0000FF, 0}), chosen);
    EXPECT_EQ(0, picker.colour());
    // A negative value is no colour, so the picker keeps black.
    picker.setColour(-1);
    EXPECT_EQ(0, picker.colour());
    picker.setColour(0xEEEEEE);
    EXPECT_EQ(QColor(0xEE, 0xEE, 0xEE), picker.widget()->palette().color(QPalette::Button));
    ASSERT_EQ(5u, platform::shownModals().size());
    EXPECT_EQ("颜色选择器8", platform::shownModals()[0].form);
}

// The roll-up list as the page control's navigator: an entry per page, and a click on an entry
// carries its page's index.
TEST(PageNavigator, EntriesFollowThePagesAndAClickCarriesThePageIndex)
{
    Window w("SystemSettingsForm", 740, 495);
    auto& pages = w.add<PageControl>("高级选择夹1", 146, 1, 576, 405);
    auto& list = w.add<ListView>("卷帘式菜单左", 0, 0, 144, 400);
    const char* names[] = {"单位信息", "基本设置", "安装维修", "其它设置", "来电短信", "工单状态", "服务条款", "单据设置", "详细设置"};
    for (const char* n : names) pages.addItem(n);
    EXPECT_EQ(0, list.itemHeight());
    // An entry from before, which listPages() must drop: the count below is 9 and not 10.
    list.addItem("旧");
    list.listPages(pages);
    list.listPages(pages);  // refilled, not doubled
    ASSERT_EQ(9, list.count());
    EXPECT_EQ("其它设置", list.itemCaption(3));
    EXPECT_EQ(8, list.itemValue(8));
    // The handler goes through the entry's value, which listPages() set to the page's index. The
    // comma operator gives the lambda the int it has to return.
    list.on(ev::SelectionChanged, [&](const Event& e) { return pages.setCurrentItem(list.itemValue(e.a)), 0; });
    w.load();
    auto* tree = static_cast<QTreeWidget*>(list.widget());
    const int h = list.itemHeight();
    ASSERT_GT(h, 0);
    // Entry count times entry height shows every entry.
    EXPECT_EQ(9 * h, tree->visualItemRect(tree->topLevelItem(8)).bottom() + 1);
    const QRect entry = tree->visualItemRect(tree->topLevelItem(5));
    // Item rectangles are in the viewport's coordinates, so the click goes to the viewport and not
    // to the tree itself.
    testsupport::click(tree->viewport(), entry.center());
    EXPECT_EQ(5, pages.currentItem());
    EXPECT_EQ(5, list.currentIndex());
}
