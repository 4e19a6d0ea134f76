// The clipboard capture window ("录制") over an open work order, driven as the operator does: texts
// put on the clipboard while the window's 100 ms watch runs, its buttons clicked, and the header
// of the order and the "watch_clipboard" row (read with the sqlite3 tool) afterwards.
#include "platform/dialogs.h"
#include "platform/forms/clipboardtext.h"
#include "support/operatorinput.h"
#include "workorders/clipboardcaptureform.h"
#include "workorders/window/workorderfixture.h"

#include <QClipboard>
#include <QComboBox>
#include <QGuiApplication>
#include <QImage>
#include <QMimeData>
#include <QTableView>
#include <QTest>
#include <QUrl>
#include <gtest/gtest.h>

#include <memory>

namespace {

// Drives the capture window through a real order window: a test stores a key sequence in sysinfo,
// opens an order, sends it the "lz" command, copies texts and presses the window's buttons. A text
// the watch accepts goes into the row captureTargetRow() gives, and "确定" then carries the rows
// into the order's header and their keys into sysinfo. The tests share the clipboard, the global
// workOrderHeaderPanel and the table of loaded forms. The sequence therefore has to be stored
// before openCapture(), and the clipboard emptied after a test. The helpers run the event loop,
// since the watch works from a timer.
class ClipboardCapture : public WorkOrderWindowTest {
protected:
    // mainForm is null unless minimisedMainWindow() ran. The clipboard belongs to the whole
    // process, so a text left on it would reach the next test.
    void TearDown() override
    {
        if (mainForm) mainForm->close();
        forms::emptyClipboard();
        WorkOrderWindowTest::TearDown();
    }
    // Null when no form of that name is loaded, which the tests take as the sign that the window
    // has closed.
    static ClipboardCaptureForm* captureWindow()
    {
        return dynamic_cast<ClipboardCaptureForm*>(forms::findLoadedForm("ClipboardCaptureForm"));
    }
    // The order window's "lz", as a stored toolbar layout offers it.
    static ClipboardCaptureForm& openCapture(WorkOrderForm& form)
    {
        form.onWorkOrderToolbar("lz");
        forms::pumpEvents();
        ClipboardCaptureForm* window = captureWindow();
        EXPECT_NE(nullptr, window);
        return *window;
    }
    // Long enough for the watch to look at the clipboard at least twice: for what it must leave alone.
    static void settle() { forms::pumpEventsFor(260); }
    // A copy the watch takes: it empties the clipboard once the text is in its row.
    static void copy(const std::string& text)
    {
        QGuiApplication::clipboard()->setText(forms::toQ(text));
        // Polling ends as soon as the watch acts; 3000 ms is only the ceiling. An emptied
        // clipboard shows that the text was handled, not that a row got it: a copy past the last
        // row is emptied away too, so tests check the rows themselves.
        EXPECT_TRUE(QTest::qWaitFor([] { return !clipboardHoldsAnything(); }, 3000)) << "not taken: " << text;
    }
    // A copy with no watch running: nothing may take it while a watch would have.
    static void copyUnwatched(const std::string& text)
    {
        QGuiApplication::clipboard()->setText(forms::toQ(text));
        settle();
    }
    // Asks for formats rather than text, so that a picture or a file list counts as content as
    // well. A null mimeData counts as empty.
    static bool clipboardHoldsAnything()
    {
        const QMimeData* data = QGuiApplication::clipboard()->mimeData();
        return data && !data->formats().isEmpty();
    }
    static void press(forms::SuperBtn& button)
    {
        testsupport::click(button.widget());
        // Runs what the click queued, so that its result can be checked on the caller's next line.
        QApplication::processEvents();
    }
    static void clickCell(forms::EGrid& grid, int row, int col)
    {
        auto* view = static_cast<QTableView*>(grid.widget());
        // The grid counts its heading as row 0 while the Qt model starts at the first data row:
        // grid row 1 is model row 0. The rectangle is in viewport coordinates, which is why the
        // click goes to the viewport and not to the view.
        const QRect cell = view->visualRect(view->model()->index(row - 1, col));
        testsupport::click(view->viewport(), cell.center());
        QApplication::processEvents();
    }
    // Starts below the heading, so a grid with a rowCount() of 1 gives an empty vector.
    static std::vector<std::string> column(const forms::EGrid& grid, int col)
    {
        std::vector<std::string> texts;
        for (int r = 1; r < grid.rowCount(); ++r) texts.push_back(grid.cellText(r, col));
        return texts;
    }
    void storeSequence(const std::string& sequence)
    {
        // The value is a list of header field keys, each led by a comma; their order becomes the
        // order of the rows.
        run("insert into sysinfo (BH, MC, SZ) values ('watch_clipboard', '监视剪贴板', " + quoteSql(sequence) + ")");
    }
    static std::string headerText(const std::string& key)
    {
        return workOrderHeaderPanel.getFieldText(workOrderHeaderPanel.findField(key));
    }
    static void setHeaderText(const std::string& key, const std::string& text)
    {
        workOrderHeaderPanel.setFieldText(workOrderHeaderPanel.findField(key), text);
    }
    // A main window, minimised, to see "确定" bring it back.
    void minimisedMainWindow()
    {
        mainForm = std::make_unique<forms::Window>("MainForm", 800, 600, "主窗口");
        mainForm->load();
        mainForm->widget()->showMinimized();
        QApplication::processEvents();
    }
    // Held by the fixture so that the window outlives the test body's lambdas and can be closed in
    // TearDown().
    std::unique_ptr<forms::Window> mainForm;
};

}  // namespace

TEST_F(ClipboardCapture, OpeningDropsAnEarlierCopyAndCopiesFillTheRowsInTurn)
{
    storeSequence(",GDDH,DWID,LXDZ,YDDH");
    // Put there before the window exists: if opening did not drop it, the watch would take it as
    // the first row's text.
    QGuiApplication::clipboard()->setText(forms::toQ("开窗前复制的"));
    openNewOrder(0, [&](WorkOrderForm& form) {
        ClipboardCaptureForm& window = openCapture(form);
        EXPECT_EQ("录制", window.caption());
        EXPECT_TRUE(window.stayOnTop());
        EXPECT_EQ((std::vector<std::string>{"名称", "复制内容", ""}), captions(window.高级表格1));
        // Column 2 holds the field key of its row, hidden by a width of 0; the key and not the
        // caption decides where a text goes.
        EXPECT_EQ(0, window.高级表格1.columnWidth(2));
        EXPECT_EQ((std::vector<std::string>{"电话1", "客户名称", "地址", "电话2"}), column(window.高级表格1, 0));
        EXPECT_EQ((std::vector<std::string>{"GDDH", "DWID", "LXDZ", "YDDH"}), column(window.高级表格1, 2));
        EXPECT_FALSE(clipboardHoldsAnything());
        // The earlier copy was thrown away, not moved into row 1.
        EXPECT_EQ((std::vector<std::string>(4, "")), column(window.高级表格1, 1));

        for (const char* text : {"13800001111", "李四家电", "北京路1号"}) {
            copy(text);
            EXPECT_FALSE(clipboardHoldsAnything()) << text;
        }
        EXPECT_EQ((std::vector<std::string>{"13800001111", "李四家电", "北京路1号", ""}), column(window.高级表格1, 1));
        // The target starts at row 1 and moves on by one with a copy taken: after three copies it
        // is 4, and the grid's cursor goes with it.
        EXPECT_EQ(4, window.captureTargetRow());
        EXPECT_EQ(4, window.高级表格1.focusRow());
        window.savePng(renderingPath("clipboard-capture"));
    });
}

TEST_F(ClipboardCapture, AStoredKeyTheLayoutLacksMakesNoRow)
{
    // Split at its commas this gives an empty piece, GDDH, XXXX, DWID and another empty piece;
    // only the two keys the layout knows become rows.
    storeSequence(",GDDH,XXXX,DWID,");
    openNewOrder(0, [&](WorkOrderForm& form) {
        ClipboardCaptureForm& window = openCapture(form);
        EXPECT_EQ((std::vector<std::string>{"电话1", "客户名称"}), column(window.高级表格1, 0));
        EXPECT_EQ((std::vector<std::string>{"GDDH", "DWID"}), column(window.高级表格1, 2));
    });
}

TEST_F(ClipboardCapture, ConfirmFillsTheHeaderStoresTheOrderAndCloses)
{
    // A layout whose hidden KHXM has a caption, so that it can be captured.
    storeDefinition("wxsj", [](JsonObject& d) { d.setJson("H.KHXM", R"({"c":"客户姓名","w":0})"); });
    storeSequence(",KHXM,GDDH,LXDZ");
    minimisedMainWindow();
    openNewOrder(0, [&](WorkOrderForm& form) {
        // Old values in two fields tell the two outcomes apart: GDDH is overwritten by a captured
        // text, LXDZ is emptied because its row stays blank.
        setHeaderText("LXDZ", "旧地址");
        setHeaderText("GDDH", "旧电话");
        ClipboardCaptureForm& window = openCapture(form);
        EXPECT_EQ((std::vector<std::string>{"客户姓名", "电话1", "地址"}), column(window.高级表格1, 0));
        copy("王五");
        copy("13800001111");
        press(window.超级按钮确定);
        // The text of the KHXM row lands in DWID, the customer field the header shows.
        EXPECT_EQ("王五", headerText("DWID"));
        EXPECT_EQ("13800001111", headerText("GDDH"));
        EXPECT_EQ("", headerText("LXDZ"));  // nothing captured empties the field
        EXPECT_EQ(nullptr, captureWindow());
        EXPECT_FALSE(mainForm->widget()->isMinimized());
        // A count of 1 shows that the existing row was reused; a second insert would give 2.
        EXPECT_EQ("1|,KHXM,GDDH,LXDZ", sqliteTool("select count(*), max(SZ) from sysinfo where BH='watch_clipboard'"));
        // The watch ended with the window.
        copyUnwatched("窗口已关");
        EXPECT_EQ("窗口已关", forms::clipboardText());
    });
}

TEST_F(ClipboardCapture, AFieldPickedInTheListKeysItsRow)
{
    openNewOrder(0, [&](WorkOrderForm& form) {
        ClipboardCaptureForm& window = openCapture(form);
        // With no sequence stored the window opens with its heading alone.
        EXPECT_EQ(1, window.高级表格1.rowCount());
        press(window.超级按钮添加行);
        ASSERT_EQ(2, window.高级表格1.rowCount());
        auto* view = static_cast<QTableView*>(window.高级表格1.widget());
        clickCell(window.高级表格1, 1, 0);
        // Opens the cell's editor, a combo box created as a child of the view, which is how
        // findChild() reaches it.
        view->edit(view->currentIndex());
        auto* box = view->findChild<QComboBox*>();
        ASSERT_NE(nullptr, box);
        box->setCurrentIndex(box->findText(forms::toQ("品牌")));
        // Return commits the choice to the cell; until then the box alone holds it.
        QTest::keyClick(box, Qt::Key_Return);
        QApplication::processEvents();
        EXPECT_EQ("品牌", window.高级表格1.cellText(1, 0));
        // Choosing a caption also writes its key into the hidden column, here DQPP for "品牌".
        // Without it "确定" would have no field for the text.
        EXPECT_EQ("DQPP", window.高级表格1.cellText(1, 2));
        copy("美的");
        press(window.超级按钮确定);
        EXPECT_EQ("美的", headerText("DQPP"));
        EXPECT_EQ(",DQPP", sqliteTool("select SZ from sysinfo where BH='watch_clipboard'"));
    });
}

TEST_F(ClipboardCapture, ConfirmWithoutAKeyedRowStoresNothingAndCloses)
{
    minimisedMainWindow();
    openNewOrder(0, [&](WorkOrderForm& form) {
        setHeaderText("GDDH", "旧电话");
        ClipboardCaptureForm& window = openCapture(form);
        press(window.超级按钮添加行);
        copy("无字段的文本");
        // A row without a key still takes a copy; the missing key matters only at "确定".
        EXPECT_EQ("无字段的文本", window.高级表格1.cellText(1, 1));
        press(window.超级按钮确定);
        EXPECT_EQ(nullptr, captureWindow());
        EXPECT_EQ("旧电话", headerText("GDDH"));
        EXPECT_FALSE(mainForm->widget()->isMinimized());
        // No row had a key, so no sequence was written, not even an empty one.
        EXPECT_EQ("0", sqliteTool("select count(*) from sysinfo where BH='watch_clipboard'"));
    });
}

TEST_F(ClipboardCapture, UpAndDownWrapAndTheNextCopyFollowsThem)
{
    storeSequence(",GDDH,DWID,LXDZ");
    openNewOrder(0, [&](WorkOrderForm& form) {
        ClipboardCaptureForm& window = openCapture(form);
        clickCell(window.高级表格1, 1, 1);
        EXPECT_EQ(1, window.captureTargetRow());  // a click moves only the cursor
        press(window.超级按钮上);
        // Up from row 1 of three wraps to 3. Down from 3 then wraps to 1, and a second press leads
        // to 2, where the next copy goes.
        EXPECT_EQ(3, window.captureTargetRow());
        EXPECT_EQ(3, window.高级表格1.focusRow());
        press(window.超级按钮下);
        EXPECT_EQ(1, window.captureTargetRow());
        EXPECT_EQ(1, window.高级表格1.focusRow());
        press(window.超级按钮下);
        EXPECT_EQ(2, window.captureTargetRow());
        copy("李四家电");
        EXPECT_EQ((std::vector<std::string>{"", "李四家电", ""}), column(window.高级表格1, 1));
        EXPECT_EQ(3, window.高级表格1.focusRow());
    });
}

TEST_F(ClipboardCapture, ACopyPastTheLastRowIsDroppedAndShownNowhere)
{
    storeSequence(",GDDH");
    openNewOrder(0, [&](WorkOrderForm& form) {
        ClipboardCaptureForm& window = openCapture(form);
        copy("13800001111");
        copy("多余的文本");
        EXPECT_FALSE(clipboardHoldsAnything());
        EXPECT_EQ(2, window.高级表格1.rowCount());
        EXPECT_EQ((std::vector<std::string>{"13800001111"}), column(window.高级表格1, 1));
        // A dropped text must not spill into the heading, which is row 0 of the same grid.
        EXPECT_EQ("复制内容", window.高级表格1.cellText(0, 1));
        // The target counts on past the end: 2 after the first copy, 3 after the dropped one,
        // though the only data row is 1.
        EXPECT_EQ(3, window.captureTargetRow());
        // "删除" takes the current row away; the heading stays.
        clickCell(window.高级表格1, 1, 0);
        press(window.超级按钮删除);
        EXPECT_EQ(1, window.高级表格1.rowCount());
        // Pressed again with only the heading left, the button has nothing to delete.
        press(window.超级按钮删除);
        EXPECT_EQ("名称", window.高级表格1.cellText(0, 0));
    });
}

TEST_F(ClipboardCapture, ACopyGbkCannotHoldIsRefusedNamingItsCharactersAndFillsNoRow)
{
    storeSequence(",GDDH,DWID");
    openNewOrder(0, [&](WorkOrderForm& form) {
        ClipboardCaptureForm& window = openCapture(form);
        platform::clearShownMessages();
        // Built from a UTF-8 literal because the GBK strings copy() takes cannot carry these
        // characters. The first three are in GBK and must not be named in the message; the emoji,
        // two UTF-16 units, must appear as the one code point U+1F600.
        QGuiApplication::clipboard()->setText(QString::fromUtf8(u8"王先生😀한국"));
        EXPECT_TRUE(QTest::qWaitFor([] { return !clipboardHoldsAnything(); }, 3000));
        // Gives the watch further ticks: if the refused text were still on the clipboard, each of
        // them could show the message again.
        settle();
        ASSERT_EQ(1u, platform::shownMessages().size());  // once, though the watch kept looking
        EXPECT_EQ("复制的文字未被接受：含有无法保存的字符 U+1F600 U+D55C U+AD6D（如表情符号、生僻字或韩文）",
                  platform::shownMessages()[0].text);
        EXPECT_EQ((std::vector<std::string>{"", ""}), column(window.高级表格1, 1));
        // A refusal does not use up the row, unlike a copy past the end, which moves the target
        // on.
        EXPECT_EQ(1, window.captureTargetRow());
        // The next copy goes into the row the refused one would have taken.
        copy("13800001111");
        EXPECT_EQ((std::vector<std::string>{"13800001111", ""}), column(window.高级表格1, 1));
    });
}

TEST_F(ClipboardCapture, APictureOrFilesOnTheClipboardAreLeftAlone)
{
    storeSequence(",GDDH");
    openNewOrder(0, [&](WorkOrderForm& form) {
        ClipboardCaptureForm& window = openCapture(form);
        QImage picture(8, 8, QImage::Format_RGB32);
        picture.fill(Qt::red);
        QGuiApplication::clipboard()->setImage(picture);
        settle();
        EXPECT_TRUE(QGuiApplication::clipboard()->mimeData()->hasImage());
        auto* files = new QMimeData;
        files->setUrls({QUrl::fromLocalFile(QStringLiteral("/tmp/报价.txt"))});
        // The file list carries text as well, so the presence of text alone must not make the
        // watch take it.
        files->setText(QStringLiteral("/tmp/报价.txt"));
        // The clipboard takes ownership of the QMimeData, so the test does not delete it.
        QGuiApplication::clipboard()->setMimeData(files);
        settle();
        EXPECT_TRUE(QGuiApplication::clipboard()->mimeData()->hasUrls());
        EXPECT_EQ((std::vector<std::string>{""}), column(window.高级表格1, 1));
        EXPECT_EQ(1, window.captureTargetRow());
    });
}

TEST_F(ClipboardCapture, AStoredEdgeOffTheScreenIsNotApplied)
{
    // Centring for a window 326 wide: on a screen of 1920 this is (1920 - 326) / 2 = 797.
    const int centredLeft = (forms::screenWidth() - 326) / 2;
    struct Case {
        std::string left, top;
        int expectedLeft, expectedTop;
    };
    // The two edges are judged separately: a left of 0 is replaced by the centre while the top of
    // 40 beside it is kept. Zero, a negative value, the screen's full width and an empty entry all
    // count as not usable.
    const std::vector<Case> cases = {
        {"30", "40", 30, 40},
        {"0", "40", centredLeft, 40},
        {"-5", "40", centredLeft, 40},
        {std::to_string(forms::screenWidth()), "40", centredLeft, 40},
        {"", "", centredLeft, (forms::screenHeight() - 372) / 2},
    };
    openNewOrder(0, [&](WorkOrderForm& form) {
        for (const Case& c : cases) {
            // Both entries are written anew for each case, because closing the window in the case
            // before has stored its own position there.
            platform::writePrivateProfileString("录制窗口", "左边", c.left, sysIniPath);
            platform::writePrivateProfileString("录制窗口", "顶边", c.top, sysIniPath);
            ClipboardCaptureForm& window = openCapture(form);
            EXPECT_EQ(c.expectedLeft, window.left()) << c.left;
            EXPECT_EQ(c.expectedTop, window.top()) << c.top;
            // Fatal on failure, since a window still open would be found again by the next case
            // and would not read the new entries.
            ASSERT_TRUE(window.askToClose());
            // Closing keeps where the window stood.
            EXPECT_EQ(std::to_string(c.expectedLeft), platform::getPrivateProfileString("录制窗口", "左边", "", sysIniPath));
            EXPECT_EQ(std::to_string(c.expectedTop), platform::getPrivateProfileString("录制窗口", "顶边", "", sysIniPath));
        }
    });
}

TEST_F(ClipboardCapture, ASecondOpeningKeepsOneWatchWithItsRows)
{
    storeSequence(",GDDH,DWID");
    openNewOrder(0, [&](WorkOrderForm& form) {
        ClipboardCaptureForm& first = openCapture(form);
        copy("13800001111");
        form.onWorkOrderToolbar("lz");
        settle();
        EXPECT_EQ(&first, captureWindow());
        EXPECT_TRUE(first.loaded());
        copy("李四家电");
        // One text in each row: a second watch or a list rebuilt by the second "lz" would show up
        // here as a lost or misplaced text.
        EXPECT_EQ((std::vector<std::string>{"13800001111", "李四家电"}), column(first.高级表格1, 1));
        ASSERT_TRUE(first.askToClose());
        EXPECT_FALSE(first.时钟监视.running());
        copyUnwatched("关后复制");
        EXPECT_EQ("关后复制", forms::clipboardText());
        // Opened again: a fresh list, and what lay on the clipboard is dropped.
        ClipboardCaptureForm& again = openCapture(form);
        EXPECT_FALSE(clipboardHoldsAnything());
        EXPECT_EQ((std::vector<std::string>{"", ""}), column(again.高级表格1, 1));
    });
}

TEST_F(ClipboardCapture, ItClosesWithTheOrderWindowAndRefusesWithoutOne)
{
    openNewOrder(0, [&](WorkOrderForm& form) {
        openCapture(form);
        form.close();
        // Waited for rather than checked at once, as the capture window may go only when events
        // are handled after the order's close.
        EXPECT_TRUE(QTest::qWaitFor([] { return captureWindow() == nullptr; }, 3000));
    });
    // Opened by name with no order open: it captures, but "确定" has nowhere to write.
    storeSequence(",GDDH");
    // A null owner: no order window stands behind the capture window this time.
    openWindow("ClipboardCaptureForm", {WindowPlacement::Owned, nullptr, std::string()});
    ClipboardCaptureForm* window = captureWindow();
    ASSERT_NE(nullptr, window);
    copy("13800001111");
    EXPECT_EQ("13800001111", window->高级表格1.cellText(1, 1));
    press(window->超级按钮确定);
    EXPECT_EQ("维修安装工单已关闭，录制的内容无处填写！", lastMessage());
    // The refusal leaves the window open, so the captured texts are not lost.
    EXPECT_EQ(window, captureWindow());
    EXPECT_EQ("1|,GDDH", sqliteTool("select count(*), max(SZ) from sysinfo where BH='watch_clipboard'"));
    // There is no order window to take it along, so the test closes it.
    window->close();
}

TEST_F(ClipboardCapture, AFailedReadOfTheSequenceDisablesConfirm)
{
    openNewOrder(0, [&](WorkOrderForm& form) {
        // With the table renamed, the read at opening fails; the name is put back straight
        // afterwards for the code that follows.
        run("alter table sysinfo rename to sysinfo_old");
        ClipboardCaptureForm& window = openCapture(form);
        run("alter table sysinfo_old rename to sysinfo");
        EXPECT_FALSE(messages().empty());
        // The list is empty only because the read failed. Confirming rows added to it could
        // replace a stored sequence nobody has seen.
        EXPECT_FALSE(window.超级按钮确定.enabled());
        EXPECT_EQ(1, window.高级表格1.rowCount());
        EXPECT_TRUE(window.时钟监视.running());  // the list starts empty, the watch still runs
    });
}

TEST_F(ClipboardCapture, AFailedStoreKeepsTheWindowAndLeavesTheHeader)
{
    storeSequence(",GDDH");
    openNewOrder(0, [&](WorkOrderForm& form) {
        setHeaderText("GDDH", "旧电话");
        ClipboardCaptureForm& window = openCapture(form);
        copy("13800001111");
        // Renamed after the window opened, so that the reading succeeds and only the storing
        // fails.
        run("alter table sysinfo rename to sysinfo_old");
        press(window.超级按钮确定);
        run("alter table sysinfo_old rename to sysinfo");
        EXPECT_FALSE(messages().empty());
        EXPECT_EQ(&window, captureWindow());
        EXPECT_EQ("13800001111", window.高级表格1.cellText(1, 1));
        // The old phone shows that the sequence is stored before the header is filled: a failed
        // store changes nothing in the order, and the captured text stays in its row for another
        // try.
        EXPECT_EQ("旧电话", headerText("GDDH"));
    });
}
