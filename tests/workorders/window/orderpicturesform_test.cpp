// The document pictures window driven as the operator drives it: clicks on the thumbnails, the
// context menu, the wheel, a drag and the buttons; pictures added from a file and from the
// clipboard, exported, opened and deleted.
#include "common/dialogs/messagebox.h"
#include "common/modules/windowinputs.h"
#include "common/modules/windowregistry.h"
#include "data/documenttables.h"
#include "data/tables/freshdb.h"
#include "platform/dialogs.h"
#include "platform/files.h"
#include "platform/forms/app.h"
#include "platform/forms/controls.h"
#include "platform/forms/drawpanel.h"
#include "platform/forms/lists.h"
#include "workorders/documentpictures.h"
#include "workorders/orderpictures.h"
#include "workorders/orderpicturesform.h"
#include "workorders/workorderwindows.h"

#include <QApplication>
#include <QClipboard>
#include <QImage>
#include <QTreeWidget>
#include <QWheelEvent>
#include <QtTest/QTest>

#include <cstdio>
#include <cstdlib>
#include <vector>
#include <memory>

#include <gtest/gtest.h>
#include "support/testsupport.h"

namespace {

// What the file program, a reader that shares no code with ours, says of the file.
std::string describedByFileTool(const std::string& gbkPath)
{
    // If the program cannot be started the result stays empty, and the checks that look for a
    // format in it fail. The option -b leaves the file name out of the answer, so an extension in
    // the name cannot pass for the format.
    std::string out;
    if (FILE* pipe = popen(("file -b '" + platform::toNativePath(gbkPath) + "'").c_str(), "r")) {
        char buf[512];
        while (std::size_t n = std::fread(buf, 1, sizeof buf, pipe)) out.append(buf, n);
        pclose(pipe);
    }
    return out;
}

// A picture whose left half is the colour and right half white, as PNG bytes. A white frame: the
// thumbnail's top-left colour is its transparent one.
std::string halfPngOf(int width, int height, Qt::GlobalColor colour)
{
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(Qt::white);
    // The frame is two pixels wide: at 304 x 1216 the colour fills columns 2 to 151 and rows 2 to
    // 1213, and all other pixels stay white.
    for (int y = 2; y < height - 2; ++y)
        for (int x = 2; x < width / 2; ++x) image.setPixel(x, y, QColor(colour).rgb());
    return pictureFileBytes(image, "PNG");
}

// Colours of pictures that went through a JPEG: equal within its rounding.
bool near(QRgb got, Qt::GlobalColor want)
{
    const QColor w(want);
    // Each channel may differ by up to 23 of 255, which is far less than the distance between the
    // colours the tests tell apart.
    return std::abs(qRed(got) - w.red()) < 24 && std::abs(qGreen(got) - w.green()) < 24 && std::abs(qBlue(got) - w.blue()) < 24;
}

// Gives each test a new database with two stored pictures of document 40. The window under test
// comes either from open(), which keeps it in owned, or from the window registry; form points to
// it in both cases, and the helpers below work through form.
class OrderPicturesWindow : public FreshDbTest {
protected:
    void SetUp() override
    {
        forms::ensureApplication();
        FreshDbTest::SetUp();
        registerWorkOrderWindows();
        // The clipboard belongs to the whole application, so a picture from another test could
        // otherwise be pasted here.
        QGuiApplication::clipboard()->clear();
        // One picture is four times as wide as high and the other four times as high as wide, so
        // one is fitted by its width and the other by its height. Storing them needs the database
        // and folder that FreshDbTest::SetUp() has just prepared.
        first = storeFile("故障照片.png", halfPngOf(1792, 448, Qt::red));
        second = storeFile("铭牌.png", halfPngOf(304, 1216, Qt::blue));
        // These three globals are the input of the window: the owner document, the kind of picture
        // and the picture to select. They have to be set before the window loads.
        pictureDocumentId = "40";
        pictureType = 1;
        pictureSelectId = 0;
    }
    void TearDown() override
    {
        // Both kinds of window, the one held here and those opened through the registry, go before
        // the base class takes the database away.
        owned.reset();
        closeOwnedWindows();
        forms::pumpEvents();
        QGuiApplication::clipboard()->clear();
        pictureDocumentId.clear();
        pictureType = 0;
        pictureSelectId = 0;
        FreshDbTest::TearDown();
    }

    std::string storeFile(const std::string& name, const std::string& bytes, const std::string& owner = "40")
    {
        const std::string path = dir.gbkPath() + "\\" + name;
        // The file is first written beside the database and then stored through the same call the
        // program uses, which returns an empty text when it succeeds.
        EXPECT_TRUE(platform::writeFileAtomic(path, bytes));
        EXPECT_EQ("", documentTables.storePicture(path, 1, owner));
        // The newest row has the highest ID, so this is the picture just stored. The ID comes back
        // as text because the tests put it into SQL and file names.
        return scalar("select max(ID) from pic");
    }

    OrderPicturesForm& open()
    {
        // A second call replaces the window, and the old one is destroyed only after the new one
        // has been constructed. A test that needs a certain document or selection sets the globals
        // before calling this.
        owned = std::make_unique<OrderPicturesForm>();
        form = owned.get();
        form->load();
        forms::pumpEvents();
        return *form;
    }

    // The cast relies on the list control being built on a QTreeWidget; the items are needed for
    // their positions on the screen.
    QTreeWidget* listWidget() const { return static_cast<QTreeWidget*>(form->超级列表框1.widget()); }
    QPoint itemCentre(int index) const
    {
        // The rectangle is in coordinates of the viewport, which is why clickItem() sends its
        // click to the viewport and not to the list itself.
        return listWidget()->visualItemRect(listWidget()->topLevelItem(index)).center();
    }
    void clickItem(int index, Qt::MouseButton button = Qt::LeftButton)
    {
        QTest::mouseClick(listWidget()->viewport(), button, {}, itemCentre(index));
        forms::pumpEvents();
    }
    int itemOf(const std::string& id) const
    {
        // Each item carries its picture's ID as its value, so a picture can be found wherever it
        // stands in the list. The result is -1 when it is not listed.
        for (int i = 0; i < form->超级列表框1.count(); ++i)
            if (form->超级列表框1.itemValue(i) == std::stoi(id)) return i;
        return -1;
    }
    // The context menu on the item, choosing the item (or nothing when empty).
    void menuOn(int index, const std::string& choice)
    {
        // The menu opens and is answered inside the right click, so the choice has to be queued
        // first.
        platform::scriptedMenuChoices().push_back(choice);
        clickItem(index, Qt::RightButton);
    }
    // Answers the next input box with the text, or cancels it when cancel is set.
    static void answerInputBox(const std::string& text, bool cancel = false)
    {
        // The step runs later, when the upload button opens the input box. It therefore holds
        // copies of the text and the flag, and it has to be queued before that button is clicked.
        platform::scriptedModalSteps().push_back([text, cancel](forms::Window& box) {
            auto* edit = box.findAs<forms::EditBox>("编辑框_输入");
            ASSERT_NE(nullptr, edit);
            // The text is entered even when the box is then cancelled, so a cancelled name that
            // was used all the same would show up as a new row.
            edit->setText(text);
            auto* button = box.findAs<forms::Button>(cancel ? "按钮_取消" : "按钮_确定");
            ASSERT_NE(nullptr, button);
            QTest::mouseClick(button->widget(), Qt::LeftButton);
        });
    }
    bool shownModal(const std::string& name) const
    {
        // The record grows until clearShownMessages() is called, so a false result means that the
        // window has not been shown since then.
        for (const auto& m : platform::shownModals())
            if (m.form == name) return true;
        return false;
    }

    // The IDs of the wide red picture and the tall blue one, which are list items 0 and 1.
    std::string first, second;
    std::unique_ptr<OrderPicturesForm> owned;
    // Does not own the window. It is set by open() or, for a window opened through the registry,
    // by the test itself.
    OrderPicturesForm* form = nullptr;
};

TEST_F(OrderPicturesWindow, TheRegisteredWindowListsThumbnailsAndShowsTheChosenPictureFitted)
{
    pictureSelectId = std::stoi(second);
    // Goes through the registry as the program does, so the registered factory is tested together
    // with the window.
    openWindow("OrderPicturesForm", {WindowPlacement::Owned, nullptr, std::string()});
    forms::pumpEvents();
    form = dynamic_cast<OrderPicturesForm*>(forms::findLoadedForm("OrderPicturesForm"));
    ASSERT_NE(nullptr, form);
    EXPECT_EQ("图片", form->caption());
    // The request to select a picture is used up by loading; otherwise the next opening would
    // select it again.
    EXPECT_EQ(0, pictureSelectId);

    auto& list = form->超级列表框1;
    // Two pictures and the item for adding one, which comes last and carries a special value in
    // place of a picture ID.
    ASSERT_EQ(3, list.count());
    EXPECT_EQ("故障照片.png", list.itemCaption(0));
    EXPECT_EQ("铭牌.png", list.itemCaption(1));
    EXPECT_EQ("新增", list.itemCaption(2));
    EXPECT_EQ(kAddPictureItem, list.itemValue(2));
    EXPECT_EQ(1, list.currentIndex());

    // The view frame takes what the list leaves; the list starts under the rotate button.
    EXPECT_EQ(form->clientWidth(), form->外形框1.width() + list.width());
    EXPECT_EQ(form->clientHeight(), form->外形框1.height());
    EXPECT_EQ(form->外形框1.width(), list.left());
    EXPECT_EQ(56, list.top());
    // With 56 above the list and a height of 60 less than the window, 4 pixels stay free below it.
    EXPECT_EQ(form->clientHeight() - 60, list.height());
    EXPECT_EQ(list.left() + 10, form->超级按钮1.left());

    // 304 x 1216 (stored as a JPEG of the same size) fitted into the frame by its height.
    EXPECT_EQ(QSize(304, 1216), form->currentPicture.size());
    // The expected size is worked out from the actual frame, so the test does not depend on one
    // window size. The next check makes sure that the height is what limits this picture.
    const PictureSize fitted = fitPictureSize(304, 1216, form->外形框1.width(), form->外形框1.height());
    EXPECT_EQ(form->外形框1.height(), fitted.height);
    EXPECT_EQ(fitted.width, form->画板1.width());
    EXPECT_EQ(fitted.height, form->画板1.height());
    // A picture narrower than the frame stays at its left edge and is not centred.
    EXPECT_EQ(0, form->画板1.left());

    // Picking the wide one shows it fitted by its width... unless the frame is wider than it.
    clickItem(0);
    EXPECT_EQ(QSize(1792, 448), form->currentPicture.size());
    const PictureSize wide = fitPictureSize(1792, 448, form->外形框1.width(), form->外形框1.height());
    // Holds only while the frame is narrower than 1792 pixels, the picture's own width.
    EXPECT_EQ(form->外形框1.width(), wide.width);
    EXPECT_EQ(wide.width, form->画板1.width());
    const QImage shown = form->画板1.picture().image();
    // Twenty pixels from the edge is well inside the white frame, so the left point must be red
    // and the right one white. The colours are compared with a tolerance because the stored
    // picture may have been through a JPEG.
    EXPECT_TRUE(near(shown.pixel(20, 20), Qt::red));
    EXPECT_TRUE(near(shown.pixel(shown.width() - 20, 20), Qt::white));
    EXPECT_TRUE(form->savePng(testsupport::renderingPath("workorders", "order-pictures")));
}

TEST_F(OrderPicturesWindow, ASelectIdThatIsNotListedSelectsNothingAndIsStillReset)
{
    // The picture exists but belongs to document 41, so its ID is valid and still not in the list
    // of document 40.
    const std::string foreign = storeFile("别的单.png", halfPngOf(20, 20, Qt::green), "41");
    pictureSelectId = std::stoi(foreign);
    open();
    EXPECT_EQ(0, pictureSelectId);
    EXPECT_EQ(3, form->超级列表框1.count());
    // No item is chosen in its place, the view stays empty and no message is shown.
    EXPECT_EQ(-1, form->超级列表框1.currentIndex());
    EXPECT_TRUE(form->currentPicture.isNull());
    EXPECT_EQ(0u, messageCount());
}

TEST_F(OrderPicturesWindow, TheAddItemStoresAChosenFileAndListsItAgain)
{
    open();
    const std::string chosen = dir.gbkPath() + "\\新拍.jpg";
    // The green picture is written as a real JPEG through the program's own export, which answers
    // with this text when it succeeds.
    ASSERT_EQ("数据导出成功", exportPictureFile(QImage::fromData(QByteArray::fromStdString(halfPngOf(80, 60, Qt::green))), chosen));
    platform::scriptedFileChoices().push_back(chosen);
    // Item 2 is the add item; a left click on it opens the file dialog, which takes the queued
    // path.
    clickItem(2);
    EXPECT_TRUE(shownModal("通用对话框1"));
    // The new picture takes index 2 and pushes the add item to 3, so the add item stays last.
    ASSERT_EQ(4, form->超级列表框1.count());
    EXPECT_EQ("新拍.jpg", form->超级列表框1.itemCaption(2));
    EXPECT_EQ("新增", form->超级列表框1.itemCaption(3));
    const std::string id = std::to_string(form->超级列表框1.itemValue(2));
    // The row keeps the name of the chosen file, while the stored file is named after the row's
    // ID. With ID 3, for example, LJ would be 3.jpg.
    EXPECT_EQ("40|1|新拍.jpg|" + id + ".jpg", sqliteTool("select DJID,TYPE,MC,LJ from pic where ID=" + id));
    EXPECT_NE(std::string::npos, describedByFileTool(dir.gbkPath() + "\\pic\\" + id + ".jpg").find("JPEG image data"));

    // A cancelled dialog stores nothing.
    clickItem(3);
    // No file choice is queued for this click, so the dialog ends without one.
    EXPECT_EQ(4, form->超级列表框1.count());
    // Two pictures from SetUp() and the one added above.
    EXPECT_EQ("3", sqliteTool("select count(*) from pic"));
}

TEST_F(OrderPicturesWindow, AnUnsavedOwnerAsksForASaveFirstAndOpensNoDialog)
{
    // An owner that has not been saved has the ID 0. No picture can belong to it yet, so the add
    // item stands alone at index 0.
    pictureDocumentId = "0";
    open();
    ASSERT_EQ(1, form->超级列表框1.count());
    clickItem(0);
    EXPECT_EQ("请先保存数据！", lastMessage());
    // The question of the owner is settled before the dialog, so the operator does not pick a file
    // in vain.
    EXPECT_FALSE(shownModal("通用对话框1"));
}

TEST_F(OrderPicturesWindow, TheWheelZoomsTheRotateButtonTurnsAndTheViewIsDragged)
{
    pictureSelectId = std::stoi(first);
    open();
    // The fitted size is the starting point for all the sums that follow.
    const int w = form->画板1.width(), h = form->画板1.height();

    // A wheel notch counts 120, so 240 is two notches, and each adds 30 pixels to both sides.
    QWheelEvent away(QPointF(10, 10), QPointF(10, 10), QPoint(), QPoint(0, 240), Qt::NoButton, Qt::NoModifier,
                     Qt::NoScrollPhase, false);
    QApplication::sendEvent(form->画板1.widget(), &away);
    EXPECT_EQ(w + 60, form->画板1.width());
    EXPECT_EQ(h + 60, form->画板1.height());
    QWheelEvent back(QPointF(10, 10), QPointF(10, 10), QPoint(), QPoint(0, -120), Qt::NoButton, Qt::NoModifier,
                     Qt::NoScrollPhase, false);
    QApplication::sendEvent(form->画板1.widget(), &back);
    // One notch back takes 30 of the 60 away again. Width and height change by the same number of
    // pixels, not by the same factor.
    EXPECT_EQ(w + 30, form->shownPictureWidth);
    EXPECT_EQ(h + 30, form->画板1.height());

    // The turn takes the picture as shown: the red left half comes to the top.
    QTest::mouseClick(form->超级按钮1.widget(), Qt::LeftButton);
    // A quarter turn swaps the sides, and the zoomed size is kept.
    EXPECT_EQ(h + 30, form->画板1.width());
    EXPECT_EQ(w + 30, form->画板1.height());
    // The turn replaces the current picture with one of the zoomed size, so the size of the stored
    // picture no longer plays a part.
    EXPECT_EQ(QSize(h + 30, w + 30), form->currentPicture.size());
    const QImage turned = form->画板1.picture().image();
    // The left half at the top means a turn clockwise; the white half has to be at the bottom.
    EXPECT_TRUE(near(turned.pixel(turned.width() / 2, 20), Qt::red));
    EXPECT_TRUE(near(turned.pixel(turned.width() / 2, turned.height() - 20), Qt::white));

    // A fit afterwards starts from the turned picture.
    form->fitCurrentPicture();
    const PictureSize fitted = fitPictureSize(h + 30, w + 30, form->外形框1.width(), form->外形框1.height());
    EXPECT_EQ(fitted.width, form->画板1.width());
    EXPECT_EQ(fitted.height, form->画板1.height());

    // Dragged by 40 to the right and 25 down within the frame.
    QWidget* canvas = form->画板1.widget();
    // The view moves by the distance between the press and the move: 60 - 20 = 40 across and 45 -
    // 20 = 25 down.
    QTest::mousePress(canvas, Qt::LeftButton, {}, QPoint(20, 20));
    QTest::mouseMove(canvas, QPoint(60, 45));
    // These points are relative to the canvas. It has moved by 40 and 25, so the mouse at (60, 45)
    // before the move is now at (20, 20) on it, and the release itself moves nothing.
    QTest::mouseRelease(canvas, Qt::LeftButton, {}, QPoint(20, 20));
    EXPECT_EQ(40, form->画板1.left());
    EXPECT_EQ(25, form->画板1.top());
    // The release ends the drag.
    QTest::mouseMove(canvas, QPoint(70, 70));
    EXPECT_EQ(40, form->画板1.left());
}

TEST_F(OrderPicturesWindow, TheContextMenuOffersOnlyPasteOnTheAddItem)
{
    open();
    // An empty choice closes the menu without an action, which leaves the state of its items to be
    // checked.
    menuOn(2, "");
    EXPECT_TRUE(shownModal("右键"));
    // The right click selects the item as well, so the menu acts on the item under the mouse.
    EXPECT_EQ(2, form->超级列表框1.currentIndex());
    EXPECT_FALSE(form->右键.itemEnabled("导出"));
    EXPECT_FALSE(form->右键.itemEnabled("打开"));
    EXPECT_FALSE(form->右键.itemEnabled("删除"));
    EXPECT_TRUE(form->右键.itemEnabled("粘贴"));
    // Right-clicking the add item opens no file dialog.
    EXPECT_FALSE(shownModal("通用对话框1"));

    menuOn(0, "");
    EXPECT_EQ(0, form->超级列表框1.currentIndex());
    // The same menu served the add item before, so the three entries have to be enabled again for
    // a picture.
    for (const char* item : {"导出", "打开", "粘贴", "删除"}) EXPECT_TRUE(form->右键.itemEnabled(item)) << item;
    EXPECT_EQ((std::vector<std::string>{"导出", "打开", "-", "粘贴", "-", "删除"}), form->右键.itemNames());
}

TEST_F(OrderPicturesWindow, TheShownPictureIsExportedInTheFormatOfTheChosenExtension)
{
    pictureSelectId = std::stoi(second);
    open();
    // Each format is checked twice: by the first bytes of the file and by what the file program
    // says of it.
    const struct {
        const char* name;
        std::string magic;
        const char* described;
    } cases[] = {
        {"\\导出.jpg", std::string("\xFF\xD8\xFF", 3), "JPEG image data"},
        {"\\导出.png", std::string("\x89PNG\r\n\x1A\n", 8), "PNG image data"},
    };
    for (const auto& c : cases) {
        const std::string path = dir.gbkPath() + c.name;
        platform::scriptedFileChoices().push_back(path);
        // Right-clicking item 1 keeps the tall picture on view, and the export takes its path from
        // the queue.
        menuOn(1, "导出");
        EXPECT_EQ("数据导出成功", lastMessage()) << c.name;
        std::string bytes;
        ASSERT_TRUE(platform::readFile(path, bytes)) << c.name;
        EXPECT_EQ(c.magic, bytes.substr(0, c.magic.size())) << c.name;
        const std::string described = describedByFileTool(path);
        EXPECT_NE(std::string::npos, described.find(c.described)) << described;
        // What the view shows, at the shown size.
        const std::string size = std::to_string(form->画板1.width()) + "x" + std::to_string(form->画板1.height());
        // The file program writes a JPEG's size as 304x1216 and a PNG's as 304 x 1216, so either
        // spelling will do.
        const std::string spaced = std::to_string(form->画板1.width()) + " x " + std::to_string(form->画板1.height());
        EXPECT_TRUE(described.find(size) != std::string::npos || described.find(spaced) != std::string::npos) << described;
    }
    // The dialog started from the picture's own name.
    platform::scriptedFileChoices().push_back("");
    // The empty choice cancels the dialog, which still holds the name and the extension it was
    // opened with. The extension is given without its dot.
    menuOn(1, "导出");
    EXPECT_EQ("铭牌.png", form->通用对话框2.fileName);
    EXPECT_EQ("png", form->通用对话框2.defaultExtension);
}

TEST_F(OrderPicturesWindow, OpenHandsOnlyAPictureFileOfThePictureFolderToTheDesktop)
{
    // The row is written straight into the table, so its file name did not go through the checks
    // of the normal way of storing.
    run("insert into pic (DJID,TYPE,MC,LJ) values ('40','1','说明.sh','x.sh')");
    open();
    menuOn(itemOf(first), "打开");
    ASSERT_FALSE(platform::shownModals().empty());
    // The hand-over to the desktop is recorded like a window, with the path of the file as its
    // caption, so no other program is started.
    EXPECT_EQ("desktop", platform::shownModals().back().form);
    EXPECT_EQ(DocumentTables::pictureFilePath(first + ".png"), platform::shownModals().back().caption);
    EXPECT_TRUE(platform::fileExists(platform::shownModals().back().caption));

    // Also empties the record of windows; without this the first hand-over would still be found
    // below.
    platform::clearShownMessages();
    // The row inserted last has the highest ID, which leads to its place in the list.
    const std::string script = scalar("select max(ID) from pic");
    menuOn(itemOf(script), "打开");
    EXPECT_FALSE(shownModal("desktop"));
}

TEST_F(OrderPicturesWindow, DeleteRemovesTheRowAndTheFileOnlyWhenConfirmed)
{
    open();
    const std::string file = DocumentTables::pictureFilePath(first + ".png");
    ASSERT_TRUE(platform::fileExists(file));

    // The question is asked inside the menu action, so the answer has to be waiting before the
    // right click.
    platform::scriptedMessageAnswers().push_back(kMessageNo);
    menuOn(0, "删除");
    EXPECT_EQ("确定要删除当前图片吗？", lastMessage());
    EXPECT_EQ(3, form->超级列表框1.count());
    EXPECT_EQ("1", sqliteTool("select count(*) from pic where ID=" + first));

    platform::scriptedMessageAnswers().push_back(kMessageYes);
    menuOn(0, "删除");
    // One picture and the add item are left, and the second picture has moved up to index 0.
    ASSERT_EQ(2, form->超级列表框1.count());
    EXPECT_EQ("铭牌.png", form->超级列表框1.itemCaption(0));
    EXPECT_EQ("0", sqliteTool("select count(*) from pic where ID=" + first));
    EXPECT_EQ("1", sqliteTool("select count(*) from pic"));
    // The file goes together with its row.
    EXPECT_FALSE(platform::fileExists(file));
}

// Another workstation deleted or renamed the picture while the window listed it: nothing is
// deleted, the refusal names the picture as listed, and the list shows what stands now.
TEST_F(OrderPicturesWindow, ADeleteOfAPictureChangedElsewhereDeletesNothingAndListsItAgain)
{
    const std::string file = DocumentTables::pictureFilePath(first + ".png");
    // One change made elsewhere, the refusal it must lead to and the state that must be found
    // afterwards.
    struct Case {
        const char* name;
        std::string elsewhere;
        const char* refused;
        std::vector<std::string> listed;  // the list's pictures afterwards
        const char* stored;               // count of the row afterwards
    };
    const std::vector<Case> cases = {
        {"renamed", "update pic set MC = '新名.png' where ID = " + first, "图片【故障照片.png】已被其他工作站修改，本次没有写入任何数据。",
         {"新名.png", "铭牌.png", "新增"}, "1"},
        {"deleted", "delete from pic where ID = " + first, "图片【故障照片.png】已被其他工作站删除，本次没有写入任何数据。",
         {"铭牌.png", "新增"}, "0"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        platform::clearShownMessages();
        // The window has to list the picture before the other workstation changes it; only then
        // does it hold the old name when the delete starts.
        open();
        writeElsewhere(c.elsewhere);
        // The operator agrees to the delete, so it is the comparison with the stored row that
        // stops it, not the answer.
        platform::scriptedMessageAnswers().push_back(kMessageYes);
        menuOn(0, "删除");
        EXPECT_EQ(c.refused, lastMessage());
        std::vector<std::string> listed;
        for (int i = 0; i < form->超级列表框1.count(); ++i) listed.push_back(form->超级列表框1.itemCaption(i));
        EXPECT_EQ(c.listed, listed);
        EXPECT_EQ(c.stored, sqliteTool("select count(*) from pic where ID=" + first));
        // The other picture of the document must not be touched by the refused delete.
        EXPECT_EQ("1", sqliteTool("select count(*) from pic where ID=" + second));
        // Its file stays: the row it belongs to was not deleted here.
        EXPECT_TRUE(platform::fileExists(file));
        // Gives the row its old name back for the next case. After the case that deleted the row
        // this changes nothing.
        writeElsewhere("update pic set MC = '故障照片.png' where ID = " + first);
    }
    // The picture as it stands now goes on a second try.
    platform::clearShownMessages();
    // Puts the row back under its old ID and with its old file name, so it belongs again to the
    // file that stayed on disk.
    writeElsewhere("insert into pic (ID, DJID, TYPE, MC, LJ) values (" + first + ", '40', '1', '故障照片.png', '" + first + ".png')");
    // The new window reads the row as it is now, so the list and the table agree and the delete
    // goes through.
    open();
    platform::scriptedMessageAnswers().push_back(kMessageYes);
    menuOn(0, "删除");
    // The question is the last message, so no refusal came after it.
    EXPECT_EQ("确定要删除当前图片吗？", lastMessage());
    EXPECT_EQ("0", sqliteTool("select count(*) from pic where ID=" + first));
    EXPECT_FALSE(platform::fileExists(file));
}

TEST_F(OrderPicturesWindow, ClipboardPicturesOfEightAndThirtyTwoBitsArePastedAndUploaded)
{
    open();
    // Nothing on the clipboard: the balloon says so and nothing changes.
    menuOn(2, "粘贴");
    // An empty clipboard is reported by a balloon and not by a message box, and the paste panel
    // stays closed.
    EXPECT_TRUE(form->气球提示框1.shown());
    EXPECT_EQ("没有找到剪贴板中的图片数据！", form->气球提示框1.text());
    EXPECT_FALSE(form->外形框2.visible());

    QImage eightBit(120, 90, QImage::Format_RGB32);
    eightBit.fill(Qt::darkCyan);
    // Larger than the eight-bit picture and of another depth, so the two cases differ in format as
    // well as in size.
    QImage thirtyTwo(1200, 700, QImage::Format_ARGB32);
    thirtyTwo.fill(qRgb(200, 120, 40));
    const struct {
        const char* what;
        QImage picture;
        const char* name;
    } cases[] = {
        {"8 bits", eightBit.convertToFormat(QImage::Format_Indexed8), "剪贴八位"},
        {"32 bits", thirtyTwo, "剪贴三十二位"},
    };
    // Counts the rows, beginning with the two from SetUp(). The list has one item more because of
    // the add item.
    int expected = 2;  // pic rows
    for (const auto& c : cases) {
        QGuiApplication::clipboard()->setImage(c.picture);
        menuOn(2, "粘贴");
        ASSERT_TRUE(form->外形框2.visible()) << c.what;
        // The paste panel lies exactly over the list, so no other picture can be clicked while a
        // paste is waiting.
        EXPECT_EQ(form->超级列表框1.left(), form->外形框2.left());
        EXPECT_EQ(form->超级列表框1.top(), form->外形框2.top());
        EXPECT_EQ(form->超级列表框1.width(), form->外形框2.width());
        EXPECT_EQ(form->超级列表框1.height(), form->外形框2.height());
        // The picture is kept at its own size and only the view is fitted to the frame; the upload
        // below depends on this.
        EXPECT_EQ(c.picture.size(), form->currentPicture.size()) << c.what;
        const PictureSize fitted = fitPictureSize(c.picture.width(), c.picture.height(), form->外形框1.width(), form->外形框1.height());
        EXPECT_EQ(fitted.width, form->画板1.width()) << c.what;
        if (c.picture.depth() == 32) { EXPECT_TRUE(form->savePng(testsupport::renderingPath("workorders", "order-pictures-paste"))); }

        // Cancelling the name box keeps the paste waiting.
        answerInputBox("随便", true);
        QTest::mouseClick(form->超级按钮上传.widget(), Qt::LeftButton);
        EXPECT_TRUE(form->外形框2.visible()) << c.what;
        EXPECT_EQ(c.picture.size(), form->currentPicture.size()) << c.what;
        EXPECT_EQ(std::to_string(expected), sqliteTool("select count(*) from pic"));

        answerInputBox(c.name);
        QTest::mouseClick(form->超级按钮上传.widget(), Qt::LeftButton);
        forms::pumpEvents();
        EXPECT_FALSE(form->外形框2.visible()) << c.what;
        ++expected;
        // After the first upload there are three rows and so four items. The new picture stands at
        // index 2, just before the add item.
        ASSERT_EQ(expected + 1, form->超级列表框1.count()) << c.what;
        // The extension is added to the typed name, as a pasted picture has none of its own.
        const std::string mc = std::string(c.name) + ".jpg";
        EXPECT_EQ(mc, form->超级列表框1.itemCaption(expected - 1));
        // The new row is found by its name, and its stored file has to be named after the ID
        // found.
        const std::string id = sqliteTool("select ID from pic where MC='" + mc + "'");
        EXPECT_EQ("40|1|" + id + ".jpg", sqliteTool("select DJID,TYPE,LJ from pic where ID=" + id));
        // Stored as a JPEG of the pasted picture's own size, whatever the view showed.
        const std::string described = describedByFileTool(DocumentTables::pictureFilePath(id + ".jpg"));
        EXPECT_NE(std::string::npos, described.find("JPEG image data")) << described;
        EXPECT_NE(std::string::npos,
                  described.find(std::to_string(c.picture.width()) + "x" + std::to_string(c.picture.height())))
            << described;
    }
}

TEST_F(OrderPicturesWindow, ABadUploadNameKeepsThePasteAndCancelShowsTheChosenPictureAgain)
{
    // A chosen picture is needed here so that cancelling the paste has something to show again.
    pictureSelectId = std::stoi(second);
    open();
    QImage pasted(50, 40, QImage::Format_RGB32);
    pasted.fill(Qt::magenta);
    QGuiApplication::clipboard()->setImage(pasted);
    menuOn(1, "粘贴");
    ASSERT_TRUE(form->外形框2.visible());
    EXPECT_EQ(QSize(50, 40), form->currentPicture.size());

    // An empty name gets its own message. A name with a slash or a backslash is refused, whether
    // it leads up or into a folder below, and the message repeats it as typed.
    const struct {
        const char* typed;
        const char* message;
    } cases[] = {
        {"", "您没有输入文件名称！"},
        {"..\\..\\x", "图片文件名称无效：..\\..\\x"},
        {"子目录\\x", "图片文件名称无效：子目录\\x"},
        {"../x", "图片文件名称无效：../x"},
    };
    for (const auto& c : cases) {
        answerInputBox(c.typed);
        QTest::mouseClick(form->超级按钮上传.widget(), Qt::LeftButton);
        EXPECT_EQ(c.message, lastMessage()) << c.typed;
        EXPECT_EQ("错误", platform::shownMessages().back().title) << c.typed;
        // The panel stays open after each refusal, so the next name is tried with the same paste.
        EXPECT_TRUE(form->外形框2.visible()) << c.typed;
    }
    EXPECT_EQ("2", sqliteTool("select count(*) from pic"));
    // Joined to the picture folder, the last name would have led to x.jpg in the folder above it,
    // which is where this looks.
    EXPECT_FALSE(platform::fileExists(dir.gbkPath() + "\\x.jpg"));

    QTest::mouseClick(form->超级按钮取消粘贴.widget(), Qt::LeftButton);
    EXPECT_FALSE(form->外形框2.visible());
    // The view has gone back from the 50 x 40 paste to the picture chosen before it.
    EXPECT_EQ(QSize(304, 1216), form->currentPicture.size());
}

TEST_F(OrderPicturesWindow, AnOrdersStripOpensTheWindowOnThePictureOpened)
{
    // A bare window with a list and a canvas is all that is needed here in place of a whole order
    // window.
    forms::Window order("WorkOrderForm", 400, 300);
    forms::ListView strip(order, "超级列表框图");
    forms::DrawPanel canvas(order, "画板图片");
    order.load();
    listDocumentPictures(strip, canvas, "40", 1);
    // The inputs are emptied so that the values checked further down can only come from
    // openOrderPictureFromStrip().
    pictureDocumentId.clear();
    pictureType = 0;

    strip.setCurrentIndex(2);  // the add item
    // The add item stands for no picture, so nothing is opened for it.
    openOrderPictureFromStrip(strip, "40", order);
    EXPECT_EQ(nullptr, forms::findLoadedForm("OrderPicturesForm"));

    strip.setCurrentIndex(1);
    openOrderPictureFromStrip(strip, "40", order);
    form = dynamic_cast<OrderPicturesForm*>(forms::findLoadedForm("OrderPicturesForm"));
    ASSERT_NE(nullptr, form);
    // The owner and the type are still set after opening, while the picture to select has been
    // used up and is 0 again.
    EXPECT_EQ("40", pictureDocumentId);
    EXPECT_EQ(1, pictureType);
    EXPECT_EQ(0, pictureSelectId);
    EXPECT_EQ(1, form->超级列表框1.currentIndex());
    EXPECT_EQ(QSize(304, 1216), form->currentPicture.size());
    // The pictures window was opened from the order window, so it is closed while that one still
    // exists.
    closeOwnedWindows();
    order.close();
}

}  // namespace
