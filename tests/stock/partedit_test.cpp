// The part editor as an operator uses it: a new part from the goods list, save and new, an edited
// part, the save's refusals, the ticks of its categories and its pictures.
#include "stockfixture.h"

#include "stock/goodslistform.h"
#include "support/closequestion.h"
#include "stock/parteditform.h"
#include "support/gridinput.h"
#include "support/pagertext.h"
#include "support/panelinput.h"
#include "platform/files.h"
#include "support/renderingcheck.h"

namespace partedit {

// Drives the part editor through its on-screen controls and compares what it shows with what
// sqliteTool reads back from the database. Some tests open it from the goods list, where it is
// modal, so its steps are queued in platform::scriptedModalSteps() before the click that opens it
// and run inside that click. Others build the form directly and pick the stored part by setting
// partEditId before load(). Answers to questions are queued the same way, ahead of the click that
// asks. A closed editor is recognised by loaded() turning false.
class PartEditTest : public StockTest {
protected:
    // Gives the text the field shows, which can differ from the id it stores: a part of kind 材料
    // reads 货品 here.
    static std::string field(const PartEditForm& e, const std::string& key)
    {
        return e.partFieldPanel.getFieldText(e.partFieldPanel.findField(key));
    }
    static std::vector<std::string> tickedCaptions(const forms::TreeBox& tree)
    {
        std::vector<std::string> out;
        for (int i = 0; i < tree.count(); ++i)
            if (tree.checked(i)) out.push_back(tree.itemCaption(i));
        return out;
    }
    // The search starts at 1 because row 0 is the header, so a result of 0 means the name is not
    // in column 3.
    static int rowOf(const forms::EGrid& g, const std::string& name)
    {
        for (int r = 1; r < g.rowCount(); ++r)
            if (g.cellText(r, 3) == name) return r;
        return 0;
    }
    // The click on the field has to come first: chooseInDropDown is given no panel and works on
    // the list that the click opened.
    static void chooseKind(PartEditForm& e, const std::string& kind)
    {
        testsupport::clickField(e.partFieldPanel, "PJFL", true);
        testsupport::chooseInDropDown(kind);
    }
};

TEST_F(PartEditTest, NewPartsFromTheListTakeTheNextCodeTheCategoryAndTheKindBefore)
{
    GoodsListForm f;
    f.load();
    QApplication::setActiveWindow(f.widget());
    f.tree.choose(itemOf(f.tree, "电视配件"));
    // The category starts with one part. Two saves below make it 3, and the delete at the end
    // makes it 2.
    EXPECT_EQ("共[1]", testsupport::pagerCountText(f.pagerBar.content()));
    std::vector<std::string> seen;
    // Queued before the toolbar click, which opens the editor and returns once it has closed. If
    // the editor did not open, the checks in here would not run at all; the value pushed into seen
    // shows that they did.
    platform::scriptedModalSteps().push_back([&](forms::Window& w) {
        auto& e = dynamic_cast<PartEditForm&>(w);
        EXPECT_EQ("配件信息编辑", e.caption());
        EXPECT_EQ("PJ-0006", field(e, "BH"));
        EXPECT_EQ(std::vector<std::string>{"电视配件"}, tickedCaptions(e.tree));
        // findField gives -1 for a key the panel lacks. The remark has a box of its own,
        // remarkBox, outside the panel.
        EXPECT_EQ(-1, e.partFieldPanel.findField("BZ"));
        testsupport::typeAndEnter(e.partFieldPanel, "MC", "新电源板");
        chooseKind(e, "货品");
        testsupport::click(e.saveAndNewButton.widget());
        // The row holds ids, not captions: 货品 is stored as 2 and the ticked 电视配件 as 00000012#.
        EXPECT_EQ("PJ-0006|新电源板|2|00000012#|假", sqliteTool("select BH, MC, PJFL, LBBM, XS from pjsj where BH = 'PJ-0006'"));
        // The counter moves by one for each saved new part and is not the number in the code: it
        // is 1 after PJ-0006 and 2 after PJ-0007.
        EXPECT_EQ("1", sqliteTool("select NO from klb where KMC = 'pjsj'"));
        // The next part: the next code, the kind of the part before, the same category.
        EXPECT_EQ("PJ-0007", field(e, "BH"));
        // Two checks in one: the kind is compared if the name was emptied, otherwise the failure
        // prints that it was not.
        EXPECT_EQ("货品", field(e, "MC").empty() ? field(e, "PJFL") : "MC not emptied");
        EXPECT_EQ(std::vector<std::string>{"电视配件"}, tickedCaptions(e.tree));
        // The apostrophe would end an SQL string literal early, so this save passes only if the
        // name is quoted on its way into the statement.
        testsupport::typeAndEnter(e.partFieldPanel, "MC", "O'Neil 板");
        testsupport::click(e.saveAndNewButton.widget());
        EXPECT_EQ("PJ-0007|O'Neil 板|2", sqliteTool("select BH, MC, PJFL from pjsj where BH = 'PJ-0007'"));
        EXPECT_EQ("2", sqliteTool("select NO from klb where KMC = 'pjsj'"));
        EXPECT_EQ("PJ-0008", field(e, "BH"));
        seen.push_back(field(e, "PJFL"));
        // The third part is given up: PJ-0008 was shown as its code, but no row may carry it
        // afterwards.
        testsupport::click(e.cancelButton.widget());
    });
    f.toolbar.clickButton(1);
    EXPECT_EQ(std::vector<std::string>{"货品"}, seen);
    EXPECT_EQ("", sqliteTool("select BH from pjsj where BH = 'PJ-0008'"));
    // Each new part went in at the top of the list, the list's other rows as they were.
    ASSERT_EQ(4, f.grid.rowCount());
    EXPECT_EQ("O'Neil 板", f.grid.cellText(1, 3));
    EXPECT_EQ("新电源板", f.grid.cellText(2, 3));
    EXPECT_EQ("遥控器", f.grid.cellText(3, 3));
    // The pager counts them with the rest, and a deleted one goes out of the count.
    EXPECT_EQ("共[3]", testsupport::pagerCountText(f.pagerBar.content()));
    f.savePng(testsupport::renderingPath("stock", "goodslist-counted"));
    testsupport::clickCell(f.grid, 1, 3);
    // The delete asks while clickButton is still running, so the answer must already be waiting.
    answer("是");  // 是
    f.toolbar.clickButton(3);
    EXPECT_EQ(3, f.grid.rowCount()) << "the header and two parts";
    EXPECT_EQ("共[2]", testsupport::pagerCountText(f.pagerBar.content()));
}

TEST_F(PartEditTest, AnEditedPartRewritesItsOwnRowAndOnlyItsColumns)
{
    // KC is about to change elsewhere and PJCB is not touched by the editor's user; both must come
    // through the save unharmed.
    run("update pjsj set KC = 5, PJCB = 'X-1' where ID = 20");
    GoodsListForm f;
    f.load();
    QApplication::setActiveWindow(f.widget());
    f.tree.choose(itemOf(f.tree, "配件资料中心"));
    // Both rows are looked up now, because after the save 铜管 can no longer be found under that
    // name.
    const int copper = rowOf(f.grid, "铜管");
    const int remote = rowOf(f.grid, "遥控器");
    platform::scriptedModalSteps().push_back([&](forms::Window& w) {
        auto& e = dynamic_cast<PartEditForm&>(w);
        EXPECT_EQ("PJ-0001", field(e, "BH"));
        EXPECT_EQ("配件", field(e, "PJFL"));
        EXPECT_EQ(std::vector<std::string>{"空调配件"}, tickedCaptions(e.tree));
        testsupport::typeAndEnter(e.partFieldPanel, "MC", "紫铜管");
        // Meanwhile the stock changes on another workstation, and another row of the list is current.
        writeElsewhere("update pjsj set KC = 7 where ID = 20");
        // The list must refresh the row of the edited part, not the current one. With the focus
        // moved here, a mix-up would put 紫铜管 on the row of 遥控器.
        f.grid.setFocusCell(remote, 3);
        testsupport::click(e.saveButton.widget());
        EXPECT_FALSE(e.loaded());
    });
    testsupport::doubleClickCell(f.grid, copper, 3);
    EXPECT_EQ("紫铜管|7.0|X-1|00000003#", sqliteTool("select MC, KC, PJCB, LBBM from pjsj where ID = 20"));
    // Saving a stored part draws no new code, so the counter stays at 0.
    EXPECT_EQ("0", sqliteTool("select NO from klb where KMC = 'pjsj'"));
    EXPECT_EQ("紫铜管", f.grid.cellText(copper, 3));
    EXPECT_EQ("遥控器", f.grid.cellText(remote, 3));
    // The last column holds the part's ID, so this shows the row still belongs to part 21 and not
    // just that its name looks right.
    EXPECT_EQ("21", f.grid.cellText(remote, f.grid.colCount() - 1));
}

TEST_F(PartEditTest, YesAfterASaveElsewhereReopensTheStoredPartAndTheListBehindShowsIt)
{
    GoodsListForm f;
    f.load();
    QApplication::setActiveWindow(f.widget());
    f.tree.choose(itemOf(f.tree, "配件资料中心"));
    const int copper = rowOf(f.grid, "铜管");
    ASSERT_GT(copper, 0);
    platform::scriptedModalSteps().push_back([&](forms::Window& w) {
        auto& e = dynamic_cast<PartEditForm&>(w);
        // Written after the editor has loaded, and to columns the editor saves too, which is what
        // makes the save below stop and ask.
        writeElsewhere("update pjsj set MC = '紫铜管', XSJ = 15 where ID = 20");
        testsupport::typeAndEnter(e.partFieldPanel, "GG", "1/2");
        answer("是");
        testsupport::click(e.saveButton.widget());
        // The queue is empty only if the question took the answer out of it.
        EXPECT_TRUE(platform::scriptedMessageAnswers().empty()) << "the question was asked";
        ASSERT_TRUE(e.loaded()) << "是 keeps the editor open on the stored part";
        EXPECT_EQ("紫铜管", field(e, "MC"));
        // Only the leading digits are compared, since the price may be shown with decimals; the
        // database gives 15.0.
        EXPECT_EQ("15", field(e, "XSJ").substr(0, 2));
        EXPECT_EQ("", field(e, "GG"));
        // Nothing typed is left unsaved: the editor closes without asking.
        const std::size_t asked = messages().size();
        testsupport::click(e.cancelButton.widget());
        EXPECT_FALSE(e.loaded());
        EXPECT_EQ(asked, messages().size());
    });
    testsupport::doubleClickCell(f.grid, copper, 3);
    // ifnull turns an unset GG into empty text, so the trailing bar with nothing after it shows
    // that the typed 1/2 was not stored.
    EXPECT_EQ("紫铜管|15.0|", sqliteTool("select MC, XSJ, ifnull(GG, '') from pjsj where ID = 20"));
    // The list row is refreshed although this editor stored nothing itself.
    EXPECT_EQ("紫铜管", f.grid.cellText(copper, 3));
    bool priceShown = false;
    // Looks through the columns for a cell that begins with 15; rfind with position 0 matches at
    // the start of the text only.
    for (int c = 1; c < f.grid.colCount(); ++c) priceShown = priceShown || f.grid.cellText(copper, c).rfind("15", 0) == 0;
    EXPECT_TRUE(priceShown) << "the list behind shows the stored price";
}

TEST_F(PartEditTest, TheSaveRefusesAMissingNameADuplicateCodeAndUnderTheOptionAMakersNumber)
{
    // Part 20 has the code PJ-0001 and now the maker's number X-1, so it serves as the duplicate
    // for both refusals below.
    run("update pjsj set PJCB = 'X-1' where ID = 20");
    PartEditForm e;
    e.load();
    QApplication::setActiveWindow(e.widget());
    testsupport::click(e.saveButton.widget());
    EXPECT_EQ("姓名必须输入!", messages().back());
    testsupport::typeAndEnter(e.partFieldPanel, "MC", "新件");
    testsupport::typeAndEnter(e.partFieldPanel, "BH", "PJ-0001");
    testsupport::click(e.saveButton.widget());
    EXPECT_EQ("编号不能重复，请修改！", messages().back());
    EXPECT_TRUE(e.loaded());
    EXPECT_EQ("新件", field(e, "MC"));

    // Two parts may share a maker's number unless the option says otherwise.
    testsupport::typeAndEnter(e.partFieldPanel, "BH", "PJ-0101");
    testsupport::typeAndEnter(e.partFieldPanel, "PJCB", "X-1");
    // The option is switched while the editor is open, and the next save already follows it.
    // Switching it back lets the same input through.
    run("update sysinfo set SZ = '真' where BH = '9997_70'");
    testsupport::click(e.saveButton.widget());
    EXPECT_EQ("[厂家编号] 发现有重复信息，请检查后修改！", messages().back());
    EXPECT_EQ("", sqliteTool("select ID from pjsj where BH = 'PJ-0101'"));
    run("update sysinfo set SZ = '假' where BH = '9997_70'");
    testsupport::click(e.saveButton.widget());
    EXPECT_FALSE(e.loaded());
    // No category was ticked here, and LBBM holds 000000-1#: -1 filled up to eight characters, as
    // 3 is in 00000003#.
    EXPECT_EQ("新件|X-1|000000-1#", sqliteTool("select MC, PJCB, LBBM from pjsj where BH = 'PJ-0101'"));
}

// After a refused save what was typed is not stored: closing asks, 取消 keeps the window, and a
// save that goes through closes it without a question.
TEST_F(PartEditTest, AfterARefusedSaveClosingAsks)
{
    PartEditForm e;
    e.load();
    QApplication::setActiveWindow(e.widget());
    testsupport::typeAndEnter(e.partFieldPanel, "BH", "PJ-0001");
    testsupport::typeAndEnter(e.partFieldPanel, "MC", "新件");
    testsupport::click(e.saveButton.widget());
    EXPECT_EQ("编号不能重复，请修改！", messages().back());
    // Cleared so that the comparison below sees the closing question alone, without the refusal
    // before it.
    platform::clearShownMessages();
    answer("取消");
    EXPECT_FALSE(e.askToClose());
    EXPECT_EQ(std::vector<std::string>{kUnsavedContentQuestion}, messages());
    EXPECT_TRUE(e.loaded());
    EXPECT_EQ("新件", field(e, "MC"));
    // A free code removes the reason for the refusal, so the same window can now save and close.
    testsupport::typeAndEnter(e.partFieldPanel, "BH", "PJ-0102");
    platform::clearShownMessages();
    testsupport::click(e.saveButton.widget());
    EXPECT_FALSE(e.loaded());
    EXPECT_TRUE(messages().empty());
    EXPECT_EQ("新件", sqliteTool("select MC from pjsj where BH = 'PJ-0102'"));
}

// A part typed and not saved is asked about before Esc, the close box or 取消 drop it.
TEST_F(PartEditTest, ATypedPartIsAskedAboutBeforeTheEditorCloses)
{
    testsupport::EditorUnderClose editor;
    // Clearing partEditId makes each editor opened through this callback a new part, whatever an
    // earlier test step left there.
    editor.open = [] {
        partEditId.clear();
        return testsupport::loadedEditor<PartEditForm>();
    };
    editor.type = [](forms::Window& w) { testsupport::typeAndEnter(dynamic_cast<PartEditForm&>(w).partFieldPanel, "MC", "压缩机X"); };
    editor.closeButton = [](forms::Window& w) { return dynamic_cast<PartEditForm&>(w).cancelButton.widget(); };
    // group_concat over no rows is NULL and becomes a dash. A part stored twice would read
    // 压缩机X,压缩机X, so a double save fails as well.
    editor.stored = [this] { return sqliteTool("select ifnull(group_concat(MC), '-') from pjsj where MC = '压缩机X'"); };
    editor.storedAfterSave = "压缩机X";
    testsupport::expectAskedBeforeTypingGoes(editor);
}

TEST_F(PartEditTest, CategoriesAreTickedFromTheCodesAndStoredLowestFirst)
{
    run("update pjsj set PJFL = '材料' where ID = 21");
    partEditId = "21";
    PartEditForm e;
    e.load();
    // Both sides are sorted because tickedCaptions follows the order of the tree, which does not
    // matter here.
    EXPECT_EQ(sorted({"电视配件", "空调配件"}), sorted(tickedCaptions(e.tree)));
    EXPECT_EQ("货品", field(e, "PJFL"));
    // The field shows 货品 but keeps the stored id 材料, so saving without touching the kind writes 材料
    // back instead of 2.
    EXPECT_EQ("材料", e.partFieldPanel.getFieldId(e.partFieldPanel.findField("PJFL")));
    // The operator clears 电视配件 and ticks 压缩机.
    ASSERT_TRUE(testsupport::clickTreeCheckBox(e.tree, itemOf(e.tree, "电视配件")));
    ASSERT_TRUE(testsupport::clickTreeCheckBox(e.tree, itemOf(e.tree, "压缩机")));
    testsupport::click(e.retiredBox.widget());
    testsupport::click(e.saveButton.widget());
    // The codes are not in numerical order: 00000007# for 压缩机 goes ahead of 00000003# for 空调配件.
    EXPECT_EQ("00000007#00000003#|真|材料", sqliteTool("select LBBM, XS, PJFL from pjsj where ID = 21"));

    // A part whose row is gone opens no editor to save: it says so and closes.
    partEditId = "99";
    partEditCategoryId = -1;
    platform::clearShownMessages();
    PartEditForm gone;
    // With no row to read, load() reports it and leaves the form unloaded. The query below makes
    // sure no part 99 was created on the way.
    gone.load();
    EXPECT_FALSE(gone.loaded());
    EXPECT_EQ(std::vector<std::string>{"要修改的货品已被其他工作站删除。"}, messages());
    EXPECT_EQ("", sqliteTool("select ID from pjsj where ID = 99"));
}

TEST_F(PartEditTest, PicturesWaitForTheSavedPartAndTheWindowStaysWhileSaving)
{
    PartEditForm e;
    e.load();
    QApplication::setActiveWindow(e.widget());
    e.pages.clickItem(1);
    ASSERT_EQ(1, e.pictureList.count());
    EXPECT_EQ("新增", e.pictureList.itemCaption(0));
    EXPECT_EQ("1", e.pictureList.tag);
    // A picture row refers to its part by ID, which an unsaved part does not have yet, so adding
    // is refused.
    e.pictureList.choose(0);
    EXPECT_EQ("请先保存数据！", messages().back());

    // While a save runs (its buttons off), the window does not close.
    e.saveButton.setEnabled(false);
    EXPECT_FALSE(e.askToClose());
    EXPECT_TRUE(e.loaded());
    e.saveButton.setEnabled(true);
    // askToClose does more than ask: when it returns true the window has closed as well.
    EXPECT_TRUE(e.askToClose());
    EXPECT_FALSE(e.loaded());
}

TEST_F(PartEditTest, ASavedPartTakesPicturesOfItsOwnKind)
{
    const std::string photo = dir.gbkPath() + "\\铜管.jpg";
    // The content is four letters of text, since the checks below look at the pic row and the
    // caption and not at an image.
    ASSERT_TRUE(platform::writeFileAtomic(photo, "JPEG"));
    partEditId = "20";
    PartEditForm e;
    e.load();
    QApplication::setActiveWindow(e.widget());
    e.pages.clickItem(1);
    ASSERT_EQ(1, e.pictureList.count());
    // A click on the add entry does nothing yet; a double click asks for the file.
    e.pictureList.choose(0);
    EXPECT_TRUE(messages().empty());
    platform::scriptedFileChoices().push_back(photo);
    // The raised event carries no position, so the entry it is meant for has to be made current
    // first.
    e.pictureList.setCurrentIndex(0);
    e.pictureList.raise(forms::ev::DoubleClick);
    EXPECT_EQ("20|3|铜管.jpg", sqliteTool("select DJID, TYPE, MC from pic"));
    ASSERT_EQ(2, e.pictureList.count());
    // The picture takes index 0 and the add entry moves behind it, so the same index now means
    // something else than before.
    EXPECT_EQ("铜管.jpg", e.pictureList.itemCaption(0));
    // A click on the picture opens the pictures window on it, beside the editor.
    std::vector<std::string> opened;
    // A plain window is registered under this name to record the shared picture variables at the
    // moment the editor opens it.
    registerWindow("OrderPicturesForm", [&](const WindowRequest&) {
        opened.push_back(pictureDocumentId + "|" + std::to_string(pictureType) + "|" + std::to_string(pictureSelectId));
        return std::make_unique<forms::Window>("OrderPicturesForm", 300, 200, "图片");
    });
    e.pictureList.choose(0);
    EXPECT_EQ(std::vector<std::string>{"20|3|" + sqliteTool("select ID from pic")}, opened);
    // The factory above refers to opened, a local of this test, so it is replaced before that
    // variable goes out of scope.
    registerWindow("OrderPicturesForm", {});
    closeOwnedWindows();
}

TEST_F(PartEditTest, RenderingOfTheEditor)
{
    partEditId = "21";
    PartEditForm e;
    e.load();
    forms::pumpEvents();
    const std::string path = renderingPath("part_editor");
    ASSERT_TRUE(e.savePng(path));
    const QImage shown = testsupport::readRendering(path);
    ASSERT_FALSE(shown.isNull());
    // A count of dark pixels shows that text was drawn in the area without depending on exact
    // fonts, as a pixel comparison would.
    EXPECT_GT(testsupport::darkPixels(shown, testsupport::areaIn(e.widget(), e.canvas.widget())), 300);
    EXPECT_GT(testsupport::darkPixels(shown, testsupport::areaIn(e.widget(), e.tree.widget())), 100);
    // The remark box stands below the fields, and the buttons inside the window.
    EXPECT_GE(e.remarkBox.top(), e.canvas.top() + e.canvas.height());
    EXPECT_LE(e.cancelButton.left() + e.cancelButton.width(), e.clientWidth());
    EXPECT_LE(e.cancelButton.top() + e.cancelButton.height(), e.clientHeight());
}

TEST_F(PartEditTest, TheStockWindowsAreRegisteredByName)
{
    // Windows are opened by a name in a string, so a missing registration would show up at run
    // time and not when compiling.
    for (const char* name : {"GoodsListForm", "PartEditForm", "MoveToCategoryForm"}) EXPECT_TRUE(isWindowRegistered(name)) << name;
}

}  // namespace partedit
