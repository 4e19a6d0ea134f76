// The partner editor driven as an operator drives it: fields typed into its panel, category ticks,
// the flag boxes and the three buttons clicked; what it stores is read back past the program.
#include "partnerfixture.h"

#include "common/modules/windowregistry.h"
#include "common/picker/pickerform.h"
#include "masterdata/partners/partnereditform.h"
#include "masterdata/partners/partnerlistform.h"
#include "masterdata/partners/manufacturerlistform.h"

#include <QImage>
#include <QTest>
#include <QWheelEvent>

#include <cstdio>

#include "support/closequestion.h"
#include "support/panelinput.h"
#include "support/renderingcheck.h"

namespace {

// Drives a real PartnerEditForm and checks what it leaves in the khsj table. Globals set before
// load() decide what the form opens on: partnerEditId names the partner to edit, empty means a new
// one, and partnerEditCategoryId presets a tick. The tests then fill the panel, tick tree nodes
// and click buttons, and read the row back with stored(). The helpers find panel fields by key and
// tree nodes by caption, so both must exist in the layout and the categories in use.
class PartnerEditTest : public PartnerTest {
protected:
    int node(PartnerEditForm& f, const std::string& caption)
    {
        // The first node with the caption wins. Callers pass the result straight to the tree, so
        // -1 is not caught here.
        for (int i = 0; i < f.tree.count(); ++i)
            if (f.tree.itemCaption(i) == caption) return i;
        return -1;
    }
    void setField(PartnerEditForm& f, const std::string& key, const std::string& text)
    {
        // Field numbers start at 1. The assertion leaves this helper only; the calling test runs
        // on after a missing key.
        int i = f.partnerEditPanel.findField(key);
        ASSERT_GT(i, 0) << key;
        f.partnerEditPanel.setFieldText(i, text);
    }
    std::string field(PartnerEditForm& f, const std::string& key)
    {
        return f.partnerEditPanel.getFieldText(f.partnerEditPanel.findField(key));
    }
    static void click(forms::Control& c) { testsupport::click(c.widget()); }
};

}  // namespace

TEST_F(PartnerEditTest, NewPartnerWithCategoriesAndFlagsThenSaveAndNew)
{
    // Category 3 is 客户 in the fixture, so that node opens ticked and the root does not.
    partnerEditCategoryId = 3;
    PartnerEditForm f;
    f.load();
    EXPECT_EQ("KH-000002", field(f, "BH"));  // the newest code (the walk-in customer's) plus one
    EXPECT_TRUE(f.tree.checked(node(f, "客户")));
    EXPECT_FALSE(f.tree.checked(node(f, "所有分类")));
    EXPECT_EQ("厂家标志", f.makerBox.caption());

    f.tree.setChecked(node(f, "厂家"), true);
    // The quote shows that the name survives being written by SQL; the queries below double it for
    // their own literals.
    setField(f, "MC", "张三's 电器");
    setField(f, "GDDH", "0571-1234");
    click(f.logisticsBox);
    f.remarkBox.setText("老客户");
    click(f.saveAndNewButton);

    EXPECT_TRUE(messages().empty()) << (messages().empty() ? "" : messages().back());
    // Each ticked category is stored as its ID padded to eight characters plus "#": 12 gives
    // 00000012#, 3 gives 00000003#. LBMC holds the names in the same order.
    EXPECT_EQ("00000012#00000003#", stored("select LBBM from khsj where MC = '张三''s 电器'"));
    EXPECT_EQ("厂家#客户#", stored("select LBMC from khsj where MC = '张三''s 电器'"));
    EXPECT_EQ("KH-000002", stored("select BH from khsj where MC = '张三''s 电器'"));
    // Ticking the category 厂家 does not set the maker flag: CJBZ stays 假, while WLBZ is 真 from the
    // clicked logistics box.
    EXPECT_EQ("真|假|真|假|老客户", stored("select KFBZ || '|' || CJBZ || '|' || WLBZ || '|' || XS || '|' || BZ from khsj where MC = '张三''s 电器'"));

    // Ready for the next: next code, empty fields and remark, the same categories still ticked.
    EXPECT_EQ("", partnerEditId);
    // Saving and going on leaves this at 0 although a row was written; a save that closes the
    // editor sets it to 1, as the edit test below shows.
    EXPECT_EQ(0, partnerEditSaved);
    EXPECT_EQ("KH-000003", field(f, "BH"));
    EXPECT_EQ("", field(f, "MC"));
    EXPECT_EQ("", f.remarkBox.text());
    EXPECT_TRUE(f.tree.checked(node(f, "客户")));
    EXPECT_TRUE(f.tree.checked(node(f, "厂家")));
    EXPECT_TRUE(f.saveButton.enabled());

    // A nameless save is refused, the window stays and the buttons come back.
    click(f.saveButton);
    EXPECT_EQ("姓名必须输入!", messages().back());
    EXPECT_TRUE(f.loaded());
    EXPECT_TRUE(f.saveButton.enabled());
    EXPECT_EQ(0, partnerEditSaved);

    // With every tick gone and a name given, the missing category is the one thing left to refuse.
    for (int i = 0; i < f.tree.count(); ++i) f.tree.setChecked(i, false);
    setField(f, "MC", "李四");
    click(f.saveButton);
    EXPECT_EQ("请选择分类！", messages().back());

    // The fixture adds no category row for this node, yet the editor's tree has it. Its ID is -6,
    // which pads to eight characters as 000000-6.
    f.tree.setChecked(node(f, "维修自分类"), true);
    click(f.saveButton);
    EXPECT_FALSE(f.loaded());
    EXPECT_EQ("000000-6#", stored("select LBBM from khsj where MC = '李四'"));
}

TEST_F(PartnerEditTest, EditKeepsABalanceChangedMeanwhile)
{
    // The code here is seven zeros and "-6" without a closing "#", not the eight-character form
    // the editor writes.
    partner("20", "DW-01", "甲", "0000000-6", "YE = 100");
    partnerEditId = "20";
    PartnerEditForm f;
    f.load();
    // The header check's 9-character code ticks the fixed node.
    EXPECT_TRUE(f.tree.checked(node(f, "维修自分类")));
    EXPECT_EQ("甲", field(f, "MC"));

    // Written after load(), so the editor still holds the old balance of 100. Were YE among the
    // columns it saves, 175.5 would be overwritten.
    writeElsewhere("update khsj set YE = 175.5 where ID = 20");
    setField(f, "LXR", "王经理");
    click(f.saveButton);
    EXPECT_TRUE(messages().empty());
    EXPECT_EQ("175.5", stored("select YE from khsj where ID = 20"));
    EXPECT_EQ("王经理", stored("select LXR from khsj where ID = 20"));
    // The save rewrites the nine-character code in the eight-character form with its "#".
    EXPECT_EQ("000000-6#", stored("select LBBM from khsj where ID = 20"));
    EXPECT_EQ(1, partnerEditSaved);
}

TEST_F(PartnerEditTest, ManufacturerModeNeedsNoCategoryAndTheBoxMakesACustomer)
{
    // Must be set before the form loads. The inner block destroys the form before the check that
    // the flag is back at 0, so the next new partner is an ordinary one.
    newPartnerIsManufacturer = 1;
    {
        PartnerEditForm f;
        f.load();
        EXPECT_EQ("客户标志", f.makerBox.caption());
        // The category pages are folded to no width, but the tree behind them still exists and has
        // its root ticked.
        EXPECT_EQ(0, f.categoryPages.width());
        EXPECT_TRUE(f.tree.checked(node(f, "所有分类")));
        // Without a single tick an ordinary partner would be refused; a manufacturer is saved.
        for (int i = 0; i < f.tree.count(); ++i) f.tree.setChecked(i, false);
        setField(f, "MC", "某厂");
        click(f.saveButton);
        EXPECT_TRUE(messages().empty());
        EXPECT_EQ("真|假", stored("select CJBZ || '|' || KFBZ from khsj where MC = '某厂'"));
    }
    EXPECT_EQ(0, newPartnerIsManufacturer);
}

TEST_F(PartnerEditTest, APartnerAddedWhereLogisticsCompaniesArePickedIsOne)
{
    struct Case {
        const char* filter;
        const char* name;
        const char* stored;
    };
    // The filter the picker was opened with decides the flag of the partner added from it: one
    // that asks for WLBZ='真' opens the editor with the logistics box ticked, an empty one leaves
    // it clear.
    for (const Case& c : {Case{" and WLBZ='真'", "快运甲", "真"}, Case{"", "客户乙", "假"}}) {
        // The expectations inside the steps are silent if the editor never opens; this flag turns
        // that into a failure.
        bool edited = false;
        // The picker, then its 新增 editor, each opened modally.
        platform::scriptedModalSteps().push_back([&](forms::Window& w) {
            auto& picker = dynamic_cast<PickerForm&>(w);
            // Queued before the button is clicked, because the click opens the editor modally and
            // the step has to be waiting for it.
            platform::scriptedModalSteps().push_back([&](forms::Window& e) {
                auto& editor = dynamic_cast<PartnerEditForm&>(e);
                edited = true;
                EXPECT_EQ(std::string(c.stored) == "真", editor.logisticsBox.checked()) << c.name;
                setField(editor, "MC", c.name);
                click(editor.saveButton);
            });
            // Button 2 adds in the picker; in the partner list button 2 edits.
            picker.toolbar.clickButton(2);
            forms::pumpEvents();
            picker.close();
        });
        // A global the picker works from, so it is set before opening and cleared afterwards to
        // keep it out of later pickers.
        pickerFilter = c.filter;
        openPickerForm("khsj");
        pickerFilter.clear();
        EXPECT_TRUE(edited) << c.name;
        EXPECT_EQ(c.stored, stored(std::string("select WLBZ from khsj where MC = '") + c.name + "'")) << c.name;
        EXPECT_EQ(0, newPartnerIsLogistics);
    }
}

TEST_F(PartnerEditTest, SavedPartnerLandsInTheOpenListsRowByID)
{
    partner("20", "DW-01", "甲", "00000003#");
    partner("21", "DW-02", "乙", "00000003#");
    PartnerListForm list;
    list.load();
    list.tree.choose(1);
    // The header row and two partners.
    ASSERT_EQ(3, list.grid.rowCount());
    // The order of the two rows is not assumed. They are rows 1 and 2, so the other one is 3 -
    // rowOf21: 2 for 1, 1 for 2.
    int rowOf21 = list.grid.cellText(1, 2) == "乙" ? 1 : 2;
    // The operator's current row is another partner: the save must not write into it.
    list.grid.setFocusCell(3 - rowOf21, 1);

    partnerEditId = "21";
    {
        PartnerEditForm f;
        f.load();
        setField(f, "MC", "乙 新名");
        click(f.saveButton);
    }
    EXPECT_EQ("乙 新名", list.grid.cellText(rowOf21, 2));
    EXPECT_EQ("甲", list.grid.cellText(3 - rowOf21, 2));

    // An empty ID makes the next editor a new partner, whose row goes in at the top of the open
    // list.
    partnerEditId.clear();
    {
        PartnerEditForm f;
        f.load();
        setField(f, "MC", "丙");
        click(f.saveButton);
    }
    ASSERT_EQ(4, list.grid.rowCount());
    EXPECT_EQ("丙", list.grid.cellText(1, 2));
    // The list keeps each partner's ID in its last column, so the added row must carry the ID the
    // database gave.
    EXPECT_EQ(stored("select ID from khsj where MC = '丙'"), list.grid.cellText(1, list.grid.colCount() - 1));
}

TEST_F(PartnerEditTest, RenderingOfTheEditor)
{
    partner("20", "DW-01", "华东家电维修中心", "00000007#00000003#", "LXR = '王经理', GDDH = '0571-8888', LXDZ = '杭州市中山路1号'");
    partnerEditId = "20";
    PartnerEditForm f;
    f.load();
    f.tree.expand(node(f, "客户"));
    ASSERT_TRUE(f.savePng(renderingPath("partner_editor")));
    const QImage shown = testsupport::readRendering(renderingPath("partner_editor"));
    ASSERT_FALSE(shown.isNull());
    // Filled fields show their values, empty ones stay blank; the tree shows its categories.
    const QPoint canvas = f.canvas.widget()->mapTo(f.widget(), QPoint(0, 0));
    // The field options begin with left, top, width and height inside the canvas. The box is moved
    // by the canvas position and drawn in by 2 pixels on each side to leave out the frame: a field
    // 200 by 24 is examined over 196 by 20.
    auto valueBox = [&](const std::string& key) {
        int left = 0, top = 0, width = 0, height = 0;
        std::sscanf(f.partnerEditPanel.getFieldOptions(f.partnerEditPanel.findField(key)).c_str(), "%d,%d,%d,%d", &left,
                    &top, &width, &height);
        return QRect(canvas.x() + left + 2, canvas.y() + top + 2, width - 4, height - 4);
    };
    for (const char* key : {"MC", "LXR", "GDDH", "LXDZ"}) EXPECT_GT(testsupport::darkPixels(shown, valueBox(key)), 20) << key;
    // Zero is a strict check: it also shows that no frame or caption reaches into the examined
    // boxes.
    for (const char* key : {"CZ", "YZBM", "DZYJ"}) EXPECT_EQ(0, testsupport::darkPixels(shown, valueBox(key))) << key;
    EXPECT_GT(testsupport::darkPixels(shown, testsupport::areaIn(f.widget(), f.tree.widget())), 100);
}

TEST_F(PartnerEditTest, AStoredLayoutTallerThanThePageScrollsToItsLastField)
{
    int pageHeight = 0;
    {
        // A first form is loaded just to learn the page height, so the layout below fits whatever
        // size the window gets.
        PartnerEditForm probe;
        probe.load();
        pageHeight = probe.viewport.height();
    }
    // As many fields as 28 pixels a field would still fit: their rows stand farther apart than
    // that, so the last of them lies below the page.
    const int count = (pageHeight - 20) / 28;
    std::string layout = "{\"H\":{\"MC\":{\"c\":\"单位名称\",\"w\":200}";
    // MC is the first field, so the loop starts at 1 to reach count fields in total.
    for (int i = 1; i < count; ++i) layout += ",\"F" + std::to_string(i) + "\":{\"c\":\"字段\",\"w\":100}";
    layout += "}}";
    // Stored before the second form is loaded, which takes its fields from this row.
    run("insert into sysinfo (BH, SZ) values ('khsj', '" + layout + "')");
    PartnerEditForm f;
    f.load();
    ASSERT_EQ(count, f.partnerEditPanel.getFieldCount());
    // Fields count from 1, so count itself is the last one.
    const std::string lastKey = f.partnerEditPanel.getFieldKey(count);
    int left = 0, top = 0, width = 0, height = 0;
    ASSERT_EQ(4, std::sscanf(f.partnerEditPanel.getFieldOptions(count).c_str(), "%d,%d,%d,%d", &left, &top, &width, &height));
    // Guards the test's own premise: if the last field fitted the page, the scrolling checks would
    // prove nothing.
    ASSERT_GT(top + height, f.viewport.height());
    EXPECT_TRUE(f.scrollBar.visible());

    // The wheel moves 10 positions a unit; rolled to the end, the last field shows whole.
    QWheelEvent down(QPointF(20, 20), QPointF(20, 20), QPoint(), QPoint(0, -240), Qt::NoButton, Qt::NoModifier,
                     Qt::NoScrollPhase, false);
    // A wheel notch is 120 in Qt, so -240 is two units down: 2 * 10 = 20 positions, and the canvas
    // moves up by the same 20 pixels.
    QApplication::sendEvent(f.canvas.widget(), &down);
    EXPECT_EQ(20, f.scrollBar.position());
    EXPECT_EQ(-20, f.canvas.top());
    // 100 turns of 3 units ask for 3000 positions; the scroll bar must stop at its maximum.
    for (int i = 0; i < 100; ++i) f.onPartnerPanelWheel(-3);
    EXPECT_EQ(f.scrollBar.maximum(), f.scrollBar.position());
    EXPECT_LE(f.canvas.top() + top + height, f.viewport.height());
    EXPECT_GE(f.canvas.top() + top, 0);
    // Clicked there, it opens.
    testsupport::clickField(f.partnerEditPanel, lastKey);
    // Far more than the way back, to show that the position stops at 0 and the canvas does not
    // slide below the top.
    f.onPartnerPanelWheel(1000);
    EXPECT_EQ(0, f.scrollBar.position());
    EXPECT_EQ(0, f.canvas.top());
}

TEST_F(PartnerEditTest, SaveAndNewLeavesNothingTypedToComeBack)
{
    partnerEditCategoryId = 3;
    PartnerEditForm f;
    f.load();
    // Qt gives keyboard focus only within the active window, and the inline editor needs it.
    QApplication::setActiveWindow(f.widget());
    // 张三 typed into the name, not committed by Enter, then 保存新增.
    testsupport::clickField(f.partnerEditPanel, "MC");
    // Sent one character at a time to the inline editor, so the name is still uncommitted when the
    // button is clicked.
    for (QChar c : forms::toQ("张三"))
        QTest::sendKeyEvent(QTest::Click, f.editor.widget(), Qt::Key_unknown, QString(c), Qt::NoModifier);
    click(f.saveAndNewButton);
    // The save has to commit the open inline editor first, otherwise the name would be missing and
    // the save refused.
    EXPECT_EQ("1", stored("select count(*) from khsj where MC = '张三'"));
    EXPECT_EQ("", field(f, "MC"));

    // The next click on the panel must not write the old name into the new partner.
    testsupport::clickField(f.partnerEditPanel, "GDDH");
    EXPECT_EQ("", field(f, "MC"));
    for (QChar c : forms::toQ("020-88886666"))
        QTest::sendKeyEvent(QTest::Click, f.editor.widget(), Qt::Key_unknown, QString(c), Qt::NoModifier);
    click(f.saveButton);
    ASSERT_FALSE(messages().empty());
    // The phone number was uncommitted too, but the name is empty, so the save is refused, the
    // count stays at 1 and the typed number is kept.
    EXPECT_EQ("姓名必须输入!", messages().back());
    EXPECT_EQ("1", stored("select count(*) from khsj where MC = '张三'"));
    EXPECT_EQ("020-88886666", field(f, "GDDH"));
}

TEST_F(PartnerEditTest, ANewPartnerAskedForInTheRepairCategoryStartsThere)
{
    // A negative ID like the fixture's -1, but this one names a node of its own and must not fall
    // back to the root.
    partnerEditCategoryId = -6;
    PartnerEditForm f;
    f.load();
    EXPECT_TRUE(f.tree.checked(node(f, "维修自分类")));
    EXPECT_FALSE(f.tree.checked(node(f, "所有分类")));
}

TEST_F(PartnerEditTest, AddressButtonOpensTheRegionTreeAndTakesItsPath)
{
    // In this layout LXDZ has the extra entry "t":"3", and its field carries the button that opens
    // the region tree.
    run("insert into sysinfo (BH, SZ) values ('khsj', '{\"H\":{\"MC\":{\"c\":\"单位名称\",\"w\":200},"
        "\"LXDZ\":{\"c\":\"地址\",\"w\":220,\"t\":\"3\"}}}')");
    // Replaces the region tree with a window that leaves a chosen path in regionPickerResult as
    // soon as it is created.
    registerWindow("RegionTreeForm", [](const WindowRequest&) {
        auto w = std::make_unique<forms::Window>("RegionTreeForm", 300, 300, "地区");
        w->on(forms::ev::Created, [](const forms::Event&) {
            regionPickerResult = "浙江省杭州市";
            return 0;
        });
        return w;
    });
    PartnerEditForm f;
    f.load();
    QApplication::setActiveWindow(f.widget());
    const int i = f.partnerEditPanel.findField("LXDZ");
    ASSERT_GT(i, 0);
    int left = 0, top = 0, width = 0, height = 0;
    // findField counts from 1 while fields() is a vector counted from 0, hence i - 1.
    ASSERT_EQ(4, std::sscanf(f.partnerEditPanel.fields()[static_cast<std::size_t>(i - 1)].box.c_str(), "%d,%d,%d,%d", &left,
                             &top, &width, &height));
    // A click on the field's button, at the right end of its box.
    const QPoint button(left + width + 8, top + height / 2);
    // For a box of 100,10,220,24 the click lands at x 100 + 220 + 8 = 328, y 10 + 12 = 22.
    testsupport::click(f.canvas.widget(), button);
    EXPECT_EQ("浙江省杭州市", f.editor.text());
    // Drops the replacement so that it does not stay registered after this test.
    registerWindow("RegionTreeForm", {});
}

// A partner typed and not saved is asked about before Esc, the close box or 取消 drop him; one
// opened and left as he was, or with a category ticked and unticked again, closes unasked.
TEST_F(PartnerEditTest, ATypedPartnerIsAskedAboutBeforeTheEditorCloses)
{
    testsupport::EditorUnderClose editor;
    // Sets both globals itself, so each editor it opens is a new partner in 客户 whatever the one
    // before left behind.
    editor.open = [] {
        partnerEditId.clear();
        partnerEditCategoryId = 3;
        return testsupport::loadedEditor<PartnerEditForm>();
    };
    editor.type = [](forms::Window& w) { testsupport::typeAndEnter(dynamic_cast<PartnerEditForm&>(w).partnerEditPanel, "MC", "张三电器"); };
    editor.closeButton = [](forms::Window& w) { return dynamic_cast<PartnerEditForm&>(w).cancelButton.widget(); };
    // With no matching row group_concat yields NULL, which ifnull turns into "-"; a saved partner
    // reads as name|categories.
    editor.stored = [this] { return sqliteTool("select ifnull(group_concat(MC || '|' || LBMC), '-') from khsj where MC = '张三电器'"); };
    editor.storedAfterSave = "张三电器|客户#";
    testsupport::expectAskedBeforeTypingGoes(editor);

    partner("40", "DW-40", "李四商行", "00000003#");
    partnerEditId = "40";
    PartnerEditForm f;
    f.load();
    testsupport::clickField(f.partnerEditPanel, "MC");
    const int maker = node(f, "厂家");
    // Ticking and unticking ends in the state that was loaded, so the form may not count it as a
    // change.
    f.tree.setChecked(maker, true);
    f.tree.setChecked(maker, false);
    // The first half of the test has shown questions of its own; they would spoil the check for no
    // message.
    platform::clearShownMessages();
    f.widget()->close();
    forms::pumpEvents();
    EXPECT_FALSE(f.loaded());
    EXPECT_TRUE(messages().empty());
}
