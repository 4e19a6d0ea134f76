// The picker window: the remembered category, the search triggers, tick selection with its
// balloon, sorting that keeps the ticks on their rows, double-click and toolbar choosing, the
// " 新增 " editors through the window registry, closing, resizing and a rendering.
#include "picker.h"

#include "common/picker/fieldpicker.h"
#include "support/htmlinput.h"
#include "support/popuprender.h"
#include "support/testsupport.h"

#include <QAction>
#include <QToolBar>
#include <QtTest/QTest>

namespace {

class PickerWindow : public PickerTest {
protected:
    void SetUp() override
    {
        PickerTest::SetUp();
        run("insert into pjlbsj (ID, MC, XMBH, FXMBH, PX) values (3, '电视配件', '3', '-1', 1), (4, '空调配件', '4', '-1', 2)");
        run("insert into dqpp (ID, BH, MC) values (7, 'P7', '海信')");
        run("insert into pjsj (ID, BH, PJCB, MC, XH, XSJ, PJFL, PPID, LBBM, XS) values "
            "(11, 'A-3', 'Z1', '电源板', 'TV-32', 120.5, '1', '7', '00000003', '假'),"
            "(12, 'A-1', 'Z2', '遥控器', 'RC-8', 25.5, '2', '7', '00000003', '假'),"
            "(13, 'A-2', 'Z3', '压缩机', 'YS-1', 800.5, '1', '7', '00000004', '假')");
        run("insert into ygsj (ID, BH, MC, SJ, DH, XS) values (2, '002', '李工', '13800002222', '', '假')");
    }

    // Stand-in editors: each records the inputs the picker set when it opened.
    struct Opened {
        std::string name, tag, editId;
        int manufacturer = -1;
        std::string parent;
    };
    std::vector<Opened> opened;
    void registerStandIns()
    {
        auto standIn = [this](const std::string& name, std::string* editId) {
            registerWindow(name, [this, name, editId](const WindowRequest& request) {
                opened.push_back({name, request.tag, *editId, newPartnerIsManufacturer, subjectEditParent});
                return std::make_unique<forms::Window>(name, 300, 200, "编辑");
            });
        };
        standIn("PartEditForm", &partEditId);
        standIn("PartnerEditForm", &partnerEditId);
        standIn("ServiceItemEditForm", &serviceItemEditId);
        standIn("SubjectEditForm", &subjectEditId);
        standIn("StaffEditForm", &staffEditId);
    }
};

}  // namespace

TEST_F(PickerWindow, PartsModeShowsTheWholeCategoryRowAndTheBrands)
{
    auto form = open("pjsj");
    EXPECT_EQ("请选择－可以按编号，专用号，名称，型号模糊查找", form->caption());
    for (forms::Control* c : std::vector<forms::Control*>{&form->categoryLabel, &form->categoryBox, &form->dropButton,
                                                          &form->kindLabel, &form->kindCombo, &form->brandLabel,
                                                          &form->brandCombo})
        EXPECT_TRUE(c->visible()) << c->name();
    EXPECT_FALSE(form->tree.visible());
    EXPECT_EQ(5, form->kindCombo.count());
    EXPECT_EQ(0, form->kindCombo.currentIndex());
    EXPECT_EQ("", form->brandCombo.itemText(0));
    EXPECT_EQ("海信", form->brandCombo.itemText(1));
    EXPECT_EQ(7, form->brandCombo.itemData(1));
    EXPECT_EQ("配件资料中心", form->categoryBox.text());
    EXPECT_EQ("-1", form->categoryBox.tag);
    // Without preset IDs there is no tick column.
    EXPECT_NE(forms::column::CheckBox, form->grid.columnKind(0));
    // The chosen category hands the focus to the search box, which drops its hint.
    EXPECT_EQ("", form->searchBox.text());
    form->close();

    form = open("JSDWID");
    EXPECT_FALSE(form->categoryBox.visible());
    EXPECT_FALSE(form->dropButton.visible());
    EXPECT_FALSE(form->kindCombo.visible());
    EXPECT_EQ("khsj", form->tag);
    form->close();
}

TEST_F(PickerWindow, TheChosenCategoryIsRememberedPerModeInSysIni)
{
    auto form = open("pjsj");
    form->dropButton.click();
    EXPECT_TRUE(form->tree.visible());
    int index = -1;
    for (int i = 0; i < form->tree.count(); ++i)
        if (form->tree.itemCaption(i) == "空调配件") index = i;
    ASSERT_GT(index, 0);
    form->tree.choose(index);
    EXPECT_FALSE(form->tree.visible());
    EXPECT_EQ("空调配件", form->categoryBox.text());
    EXPECT_EQ("4", form->categoryBox.tag);
    // The tree alone does not search; the next search narrows.
    EXPECT_EQ(3, form->grid.rowCount() - 1);
    form->searchButton.click();
    EXPECT_EQ((std::vector<std::string>{"A-2"}), column(*form, 1));
    EXPECT_EQ(std::to_string(index), ini("pjsj"));
    form->close();

    form = open("pjsj");
    EXPECT_EQ("空调配件", form->categoryBox.text());
    EXPECT_EQ((std::vector<std::string>{"A-2"}), column(*form, 1));
    form->close();

    // "PJID" keeps a key of its own.
    form = open("PJID");
    EXPECT_EQ("配件资料中心", form->categoryBox.text());
    EXPECT_EQ("0", ini("PJID"));
    form->close();

    // Partner pickers opened as DWID or KHXM read and write key khsj.
    platform::writePrivateProfileString("选择", "khsj", "1", sysIniPath);
    form = open("DWID");
    EXPECT_EQ("维修自分类", form->categoryBox.text());
    EXPECT_EQ("-6", form->categoryBox.tag);
    // The index read under khsj is written back under the opener's tag.
    EXPECT_EQ("1", ini("DWID"));
    form->close();

    // An index that no longer exists falls back to the top item.
    platform::writePrivateProfileString("选择", "pjsj", "40", sysIniPath);
    form = open("pjsj");
    EXPECT_EQ("配件资料中心", form->categoryBox.text());
    form->close();
}

TEST_F(PickerWindow, TheSearchBoxHintEnterAndOtherKeys)
{
    auto form = open("pjsj");
    form->searchBox.widget()->setFocus();
    forms::pumpEvents();
    EXPECT_EQ("", form->searchBox.text());
    // Typing without Enter does not search.
    for (QChar c : QString::fromUtf8("Z3"))
        QTest::sendKeyEvent(QTest::Click, testsupport::windowOf(form->searchBox.widget()), Qt::Key_unknown, QString(c), Qt::NoModifier);
    testsupport::key(form->searchBox.widget(), Qt::Key_Tab);
    forms::pumpEvents();
    EXPECT_EQ(3, form->grid.rowCount() - 1);
    typeSearch(*form, "");
    EXPECT_EQ((std::vector<std::string>{"A-2"}), column(*form, 1));

    // Leaving the box empty puts the hint back, which searches like an empty box.
    QApplication::setActiveWindow(form->widget());
    form->searchBox.widget()->setFocus();
    forms::pumpEvents();
    form->searchBox.setText("");
    form->grid.setFocus();
    forms::pumpEvents();
    EXPECT_EQ(kPickerSearchHint, form->searchBox.text());
    form->searchButton.click();
    EXPECT_EQ(3, form->grid.rowCount() - 1);
    // Focus empties only the exact hint.
    form->searchBox.setText("输入搜索内容");
    form->searchBox.widget()->setFocus();
    forms::pumpEvents();
    EXPECT_EQ("输入搜索内容", form->searchBox.text());
    form->close();
}

TEST_F(PickerWindow, TicksSortAndChooseReturnTheTickedRowsIds)
{
    pickerPresetIds = "|";
    auto form = open("pjsj");
    ASSERT_EQ(forms::column::CheckBox, form->grid.columnKind(0));
    const int a = rowOf(*form, "A-3"), b = rowOf(*form, "A-2");
    tick(*form, a);
    tick(*form, b);
    ASSERT_TRUE(form->grid.cellChecked(a, 0));
    EXPECT_EQ("|11||13|", pickerResultIds);
    EXPECT_EQ("|A-3_电源板||A-2_压缩机|", pickerResultNames);
    EXPECT_TRUE(form->balloon.shown());
    EXPECT_EQ("<table><tr><td>A-3_电源板</td></tr><tr><td>A-2_压缩机</td></tr></table>", form->balloon.text());

    // Clearing A leaves B alone, in the IDs and in the balloon.
    tick(*form, a);
    EXPECT_EQ("|13|", pickerResultIds);
    EXPECT_EQ("<table><tr><td>A-2_压缩机</td></tr></table>", form->balloon.text());
    tick(*form, a);

    // Sorting by code moves the ticks with their rows: the ticked rows still hold IDs 11 and 13.
    clickHeader(*form, 1);
    EXPECT_EQ((std::vector<std::string>{"A-3", "A-2", "A-1"}), column(*form, 1));
    clickHeader(*form, 1);
    EXPECT_EQ((std::vector<std::string>{"A-1", "A-2", "A-3"}), column(*form, 1));
    std::vector<std::string> tickedIds;
    for (int r = 1; r < form->grid.rowCount(); ++r)
        if (form->grid.cellChecked(r, 0)) tickedIds.push_back(form->grid.cellText(r, 6));
    EXPECT_EQ((std::vector<std::string>{"13", "11"}), tickedIds);

    form->toolbar.clickButton(0);
    EXPECT_FALSE(form->loaded());
    EXPECT_EQ("|13||11|", pickerResultIds);
    EXPECT_EQ("", pickerResultNames);
    EXPECT_FALSE(form->balloon.shown());
    // The inputs are the opener's, for one opening.
    EXPECT_EQ("", pickerPresetIds);
    EXPECT_EQ("", pickerExtraColumn);
}

// A stored name with markup in it shows in the balloon of ticked rows as stored.
TEST_F(PickerWindow, ATickedNameWithMarkupShowsAsStored)
{
    run("update pjsj set MC = '<b>板</b> & <a event=x>' where ID = 11");
    pickerPresetIds = "|";
    auto form = open("pjsj");
    tick(*form, rowOf(*form, "A-3"));
    ASSERT_TRUE(form->balloon.shown());
    const std::string shown = testsupport::shownText(form->balloon.view());
    EXPECT_NE(std::string::npos, shown.find("A-3_<b>板</b> & <a event=x>")) << shown;
    EXPECT_TRUE(testsupport::saveWithPopup(form->widget(), form->balloon.popup(),
                                           testsupport::renderingPath("common", "picker_ticked_markup_name")));
    form->close();
}

TEST_F(PickerWindow, ANameWhoseCharacterEndsInTheBarByteShowsWholeInTheBalloon)
{
    // 東 ends in the byte of "|".
    run("update pjsj set MC = '東芝板' where ID = 11");
    pickerPresetIds = "|";
    auto form = open("pjsj");
    tick(*form, rowOf(*form, "A-3"));
    EXPECT_EQ("|A-3_東芝板|", pickerResultNames);
    EXPECT_EQ("<table><tr><td>A-3_東芝板</td></tr></table>", form->balloon.text());
    form->close();
}

TEST_F(PickerWindow, TheSortDirectionAlternatesAndCarriesOverAndColumnZeroDoesNotSort)
{
    auto form = open("pjsj");
    clickHeader(*form, 0);
    EXPECT_EQ((std::vector<std::string>{"A-3", "A-1", "A-2"}), column(*form, 1));
    EXPECT_EQ(0, pickerSortAscending);
    // A click on a data row does not sort either.
    QTest::mouseClick(view(*form)->viewport(), Qt::LeftButton, {}, cellRect(*form, 2, 3).center());
    EXPECT_EQ((std::vector<std::string>{"A-3", "A-1", "A-2"}), column(*form, 1));
    clickHeader(*form, 4);  // model, descending
    EXPECT_EQ((std::vector<std::string>{"YS-1", "TV-32", "RC-8"}), column(*form, 4));
    EXPECT_EQ(1, pickerSortAscending);
    form->close();
    form = open("pjsj");
    clickHeader(*form, 3);  // names, ascending now, in GBK order
    EXPECT_EQ((std::vector<std::string>{"电源板", "压缩机", "遥控器"}), column(*form, 3));
    EXPECT_EQ(0, pickerSortAscending);
    form->close();
}

TEST_F(PickerWindow, DoubleClickChoosesOneRowOrAddsItToTheTicks)
{
    auto form = open("pjsj");
    doubleClickRow(*form, rowOf(*form, "A-1"));
    EXPECT_FALSE(form->loaded());
    EXPECT_EQ("12", pickerResultIds);

    // Without ticks " 选择" gives nothing.
    form = open("pjsj");
    form->toolbar.clickButton(0);
    EXPECT_EQ("", pickerResultIds);

    // With ticks: an unticked row is added, a ticked one adds nothing.
    pickerPresetIds = "|5|";
    form = open("pjsj");
    tick(*form, rowOf(*form, "A-3"));
    doubleClickRow(*form, rowOf(*form, "A-1"));
    EXPECT_EQ("|11||12|", pickerResultIds);
    pickerPresetIds = "|5|";
    form = open("pjsj");
    tick(*form, rowOf(*form, "A-3"));
    doubleClickRow(*form, rowOf(*form, "A-3"));
    EXPECT_EQ("|11|", pickerResultIds);

    // Staff always ticks; partners never do.
    form = open("ygsj");
    EXPECT_EQ(forms::column::CheckBox, form->grid.columnKind(0));
    doubleClickRow(*form, rowOf(*form, "002"));
    EXPECT_EQ("|2|", pickerResultIds);
    pickerPresetIds = "|";
    form = open("khsj");
    EXPECT_NE(forms::column::CheckBox, form->grid.columnKind(0));
    form->close();
}

TEST_F(PickerWindow, TheCloseBoxDiscardsPendingTicks)
{
    pickerPresetIds = "|";
    pickerFilter = " and pjsj.PJFL ='1'";
    auto form = open("pjsj");
    tick(*form, 1);
    EXPECT_FALSE(pickerResultIds.empty());
    form->widget()->close();
    forms::pumpEvents();
    EXPECT_FALSE(form->loaded());
    EXPECT_EQ("", pickerResultIds);
    EXPECT_EQ("", pickerResultNames);
    EXPECT_EQ("", pickerFilter);
    EXPECT_EQ("", pickerPresetIds);
}

TEST_F(PickerWindow, NewOpensTheEditorOfTheModeThroughTheRegistry)
{
    registerStandIns();
    struct Case {
        const char* mode;
        std::string filter;
        Opened expected;
    };
    partEditId = partnerEditId = serviceItemEditId = subjectEditId = staffEditId = "99";
    const std::vector<Case> cases{
        {"pjsj", "", {"PartEditForm", "", "", 0, ""}},
        {"khsj", " and CJBZ = '真'", {"PartnerEditForm", "", "", 1, ""}},
        {"khsj", " and KFBZ = '真'", {"PartnerEditForm", "", "", 0, ""}},
        {"fwxm", "", {"ServiceItemEditForm", "", "", 0, ""}},
        {"6051", "", {"SubjectEditForm", "", "", 0, "-220"}},
        {"6402", "", {"SubjectEditForm", "", "", 0, "-230"}},
        {"ygsj", "", {"StaffEditForm", "新增", "", 0, "-230"}},
    };
    for (const Case& c : cases) {
        opened.clear();
        newPartnerIsManufacturer = 0;
        pickerFilter = c.filter;
        auto form = open(c.mode);
        const int rows = form->grid.rowCount();
        form->toolbar.clickButton(2);
        ASSERT_EQ(1u, opened.size()) << c.mode;
        EXPECT_EQ(c.expected.name, opened[0].name);
        EXPECT_EQ(c.expected.tag, opened[0].tag) << c.mode;
        EXPECT_EQ("", opened[0].editId) << c.mode;
        EXPECT_EQ(c.expected.manufacturer, opened[0].manufacturer) << c.mode << c.filter;
        EXPECT_EQ(c.expected.parent, opened[0].parent) << c.mode;
        // The list is not searched again, and the picker stays open.
        EXPECT_EQ(rows, form->grid.rowCount());
        EXPECT_TRUE(form->loaded());
        form->close();
    }
    // Accounts and warehouses have no editor here.
    opened.clear();
    for (const char* mode : {"kjkm", "kfsj"}) {
        auto form = open(mode);
        form->toolbar.clickButton(2);
        form->close();
    }
    EXPECT_TRUE(opened.empty());
    EXPECT_EQ(0u, messageCount());
}

// What the editor opened by 新增 stored is listed at once, whatever the search held, and focused
// for 选择; the next search lists by the search box again. An editor that stored nothing leaves
// the list as it was.
TEST_F(PickerWindow, WhatNewStoredIsListedAtOnceAndFocused)
{
    run("insert into khsj (ID, BH, MC, XS, LBBM) values (20, 'DW20', '老客户', '假', '')");
    run("insert into fwxm (ID, BH, MC, JE, XS) values (8, 'F8', '清洗费', 20, '假')");
    struct Case {
        const char* mode;
        const char* editor;
        const char* stored;  // what the editor stores; "" for nothing
        int nameColumn;
        std::vector<std::string> listed;  // the paged lists show the new rows alone, the short ones all
        int focused;
    };
    const std::vector<Case> cases{
        {"khsj", "PartnerEditForm",
         "insert into khsj (ID, BH, MC, XS, LBBM) values (41, 'DW41', '新开的维修点', '假', '')", 2, {"新开的维修点"}, 1},
        {"pjsj", "PartEditForm",
         "insert into pjsj (ID, BH, PJCB, MC, XH, XSJ, PJFL, PPID, LBBM, XS) values "
         "(14, 'A-9', 'Z9', '显示屏', 'LCD-1', 300, '1', '7', '00000003', '假')",
         3, {"显示屏"}, 1},
        {"fwxm", "ServiceItemEditForm", "insert into fwxm (ID, BH, MC, JE, XS) values (9, 'F9', '上门费', 30, '假')", 2,
         {"清洗费", "上门费"}, 2},
        {"khsj", "PartnerEditForm", "", 2, {}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.mode) + " " + c.stored);
        registerWindow(c.editor, [this, &c](const WindowRequest&) {
            if (*c.stored) run(c.stored);
            return std::make_unique<forms::Window>(c.editor, 300, 200, "编辑");
        });
        auto form = open(c.mode);
        typeSearch(*form, "没有这一条");
        ASSERT_EQ(1, form->grid.rowCount()) << "the search lists nothing";
        form->toolbar.clickButton(2);
        forms::pumpEvents();
        EXPECT_EQ(c.listed, column(*form, c.nameColumn));
        if (!c.listed.empty()) {
            EXPECT_EQ(c.focused, form->grid.focusRow());
            EXPECT_EQ(kPickerSearchHint, form->searchBox.text());
            // 搜索 lists by the box again: everything, the new row among the rest.
            form->searchButton.click();
            const std::vector<std::string> all = column(*form, c.nameColumn);
            EXPECT_GT(all.size(), 1u);
            EXPECT_EQ("", form->newerThanId);
            EXPECT_NE(all.end(), std::find(all.begin(), all.end(), c.listed.back()));
        }
        form->close();
        registerWindow(c.editor, {});
    }
    EXPECT_EQ(0u, messageCount()) << lastMessage();
}

TEST_F(PickerWindow, ANewPartnerStartsInTheCategoryThePickerLists)
{
    run("insert into khlbsj (ID, MC, XMBH, FXMBH, PX) values (3, '客户', '3', '-1', 1), (12, '厂家', '12', '-1', 2)");
    std::vector<int> asked;
    registerWindow("PartnerEditForm", [&asked](const WindowRequest&) {
        asked.push_back(partnerEditCategoryId);
        return std::make_unique<forms::Window>("PartnerEditForm", 300, 200, "编辑");
    });
    auto chooseCategory = [](PickerForm& form, const std::string& caption) {
        // Back from the editor: the focus it hands back arrives first.
        QApplication::setActiveWindow(form.widget());
        forms::pumpEvents();
        testsupport::click(form.dropButton.widget());
        ASSERT_TRUE(form.tree.visible());
        for (int i = 0; i < form.tree.count(); ++i)
            if (form.tree.itemCaption(i) == caption) form.tree.choose(i);
        ASSERT_EQ(caption, form.categoryBox.text());
    };
    // The last editor left category 12 behind; the picker lists category 3.
    partnerEditCategoryId = 12;
    auto form = open("khsj");
    chooseCategory(*form, "客户");
    form->toolbar.clickButton(2);
    chooseCategory(*form, "所有分类");
    partnerEditCategoryId = 12;
    form->toolbar.clickButton(2);
    chooseCategory(*form, "维修自分类");
    form->toolbar.clickButton(2);
    form->close();
    // The settling-partner picker has no category box: no category.
    partnerEditCategoryId = 12;
    form = open("JSDWID");
    form->toolbar.clickButton(2);
    form->close();
    EXPECT_EQ((std::vector<int>{3, -1, -6, -1}), asked);
    registerWindow("PartnerEditForm", {});
}

TEST_F(PickerWindow, NewBeforeTheEditorIsRegisteredSaysItIsNotAvailable)
{
    for (const char* mode : {"pjsj", "khsj", "fwxm", "6051", "ygsj"}) {
        platform::clearShownMessages();
        auto form = open(mode);
        form->toolbar.clickButton(2);
        ASSERT_EQ(1u, messageCount()) << mode;
        EXPECT_EQ(windowNotAvailableText, lastMessage());
        EXPECT_TRUE(form->loaded());
        form->close();
    }
}

TEST_F(PickerWindow, ResizingStretchesTheListAndAPngShowsPartsMode)
{
    pickerPresetIds = "|";
    auto form = open("pjsj");
    EXPECT_EQ(form->base.width(), form->band.width());
    EXPECT_EQ(form->listArea.width() + 2, form->grid.width());
    EXPECT_EQ(form->base.height() - form->band.height() - form->toolbar.height() - 10, form->listArea.height());
    const int gridHeight = form->grid.height();
    form->setOuterSize(800, 700);
    forms::pumpEvents();
    EXPECT_EQ(form->listArea.width() + 2, form->grid.width());
    EXPECT_EQ(gridHeight + 160, form->grid.height());
    EXPECT_EQ(form->base.width(), form->band.width());
    form->setOuterSize(564, 540);
    forms::pumpEvents();

    tick(*form, 2);
    EXPECT_TRUE(form->savePng(testsupport::binaryDir() + "/renderings/picker_parts.png"));
    form->dropButton.click();
    forms::pumpEvents();
    EXPECT_TRUE(form->savePng(testsupport::binaryDir() + "/renderings/picker_parts_tree.png"));
    form->close();
}

TEST_F(PickerWindow, ARowTickedAgainAfterANewSearchIsHeldTwiceAndClearedWhole)
{
    pickerPresetIds = "|";
    auto form = open("pjsj");
    tick(*form, rowOf(*form, "A-1"));
    // A new search lists the row unticked; ticking it again adds a second copy.
    form->searchButton.click();
    EXPECT_FALSE(form->grid.cellChecked(rowOf(*form, "A-1"), 0));
    tick(*form, rowOf(*form, "A-1"));
    EXPECT_EQ("|12||12|", pickerResultIds);
    tick(*form, rowOf(*form, "A-1"));
    EXPECT_EQ("", pickerResultIds);
    EXPECT_EQ("", pickerResultNames);
    EXPECT_FALSE(form->balloon.shown());
    form->close();
}

TEST_F(PickerWindow, EscapeAndTheCloseButtonLeaveWithoutAChoice)
{
    // Escape where the operator types, then the toolbar's own close button; each as the close box:
    // pending ticks are dropped.
    for (int way = 0; way < 2; ++way) {
        SCOPED_TRACE(way);
        pickerPresetIds = "|";
        pickerFilter = " and pjsj.PJFL ='1'";
        auto form = open("pjsj");
        tick(*form, 1);
        EXPECT_FALSE(pickerResultIds.empty());
        if (way == 0) {
            QTest::keyClick(form->searchBox.widget(), Qt::Key_Escape);
        } else {
            auto* bar = qobject_cast<QToolBar*>(form->toolbar.widget());
            ASSERT_NE(nullptr, bar);
            QAction* closeAction = bar->actions().value(4);
            ASSERT_NE(nullptr, closeAction);
            EXPECT_EQ(" 关闭 ", forms::fromQ(closeAction->text()));
            QWidget* button = bar->widgetForAction(closeAction);
            ASSERT_NE(nullptr, button);
            EXPECT_TRUE(button->isVisible());
            QTest::mouseClick(button, Qt::LeftButton);
        }
        forms::pumpEvents();
        EXPECT_FALSE(form->loaded());
        EXPECT_FALSE(form->widget()->isVisible());
        EXPECT_EQ("", pickerResultIds);
        EXPECT_EQ("", pickerResultNames);
    }
}
