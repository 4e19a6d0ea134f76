// The appliance catalogue window with its three editors: lists, search, remembered sort, codes,
// the name and code checks, and delete.
#include "masterdata/masterdatafixture.h"

#include "data/sqltext.h"
#include "masterdata/appliancecatalogueform.h"
#include "masterdata/catalogueeditors.h"
#include "masterdata/cataloguequery.h"
#include "common/picker/pickerform.h"
#include "platform/ini.h"
#include "support/closequestion.h"
#include "support/gridinput.h"
#include "support/renderingcheck.h"

#include <QImage>

namespace {

class CatalogueTest : public MasterDataTest {
protected:
    void SetUp() override
    {
        MasterDataTest::SetUp();
        // The toggle outlives a single form. At 0 the first header click sorts descending, which
        // the sort test counts on.
        catalogueSortToggle = 0;
        // The saved marks are shared variables too; a 1 left by an earlier test would hide a save
        // that did not happen.
        brandSaved = categorySaved = modelSaved = 0;
    }
    void brands()
    {
        // The three SH values '1', '0' and '' cover the after-sales mark, which only '1' shows.
        // The quote in O'Neil is doubled for SQL and is stored once.
        run("insert into dqpp (ID, BH, MC, SPYM, SH, BZ) values (1, 'P-0001', '格力', 'gl', '1', '空调'),"
            "(2, 'P-0002', 'O''Neil', 'ON', '0', ''), (3, 'P-0003', '美的', 'md', '', '')");
    }
    void categories()
    {
        // DQCS holds a category's parameters in one text, separated by "|"; the second category
        // has none.
        run("insert into dqlb (ID, BH, MC, SPYM, BZ, DQCS) values (1, 'L-0001', '空调', 'kt', '', '匹数|制冷量'),"
            "(2, 'L-0002', '冰箱', 'bx', '', '')");
    }
    std::unique_ptr<ApplianceCatalogueForm> open(int tab)
    {
        // The form takes its starting tab from this shared variable, so it is set before the form
        // is made and loaded. Tabs count from 1: brands, categories, models.
        applianceCatalogueTab = tab;
        auto form = std::make_unique<ApplianceCatalogueForm>();
        form->load();
        return form;
    }
    std::string ini(int tab, const char* key)
    {
        // The default tells a key that is missing from one stored with an empty value, since
        // ascending order is stored as an empty text.
        return platform::getPrivateProfileString(catalogueSortSection(tab), key, "<none>", sysIniPath);
    }
};

TEST_F(CatalogueTest, EachTabListsItsRowsInIdOrderWithTheMarkOnTheHiddenIdColumn)
{
    brands();
    categories();
    // A model refers to its brand and category by ID, and -1 means none: the second model shows an
    // empty brand and the category 冰箱.
    run("insert into dqxh (ID, BH, MC, PPID, LBID, BZ) values (1, 'X-0001', 'KFR-35', '1', '1', ''),"
        "(2, 'X-0002', 'BCD-200', '-1', '2', '')");
    auto form = open(2);
    EXPECT_EQ(form->currentTabNumber(), 2);
    EXPECT_EQ(form->searchLabel.text(), "类别名称：");
    EXPECT_EQ(columnTexts(form->grid, 2), (std::vector<std::string>{"空调", "冰箱"}));
    // Row 0 is the heading. With no order remembered the rows come by ID, so the mark sits on the
    // ID column, which is 5 for categories.
    EXPECT_EQ(form->grid.cellText(0, 5), "△");
    EXPECT_EQ(columnTexts(form->grid, 0), (std::vector<std::string>{"1", "2"}));

    // The tab bar counts from 0 while the tab numbers count from 1: choose(0) shows the brands and
    // choose(2) the models.
    form->tabBar.choose(0);
    EXPECT_EQ(columnTexts(form->grid, 5), (std::vector<std::string>{"√", "", ""}));
    EXPECT_EQ(columnTexts(form->grid, 6), (std::vector<std::string>{"1", "2", "3"}));

    form->tabBar.choose(2);
    EXPECT_EQ(form->grid.colCount(), 8);
    EXPECT_EQ(columnTexts(form->grid, 5), (std::vector<std::string>{"格力", ""}));
    EXPECT_EQ(columnTexts(form->grid, 6), (std::vector<std::string>{"空调", "冰箱"}));
    EXPECT_NE(form->pagerBar.content().find("共[2]条记录"), std::string::npos);
    ASSERT_TRUE(form->savePng(renderingPath("appliancecatalogue")));
    // Read back: the pager line and the two models are shown, and nothing below them.
    const QImage shown = testsupport::readRendering(renderingPath("appliancecatalogue"));
    ASSERT_FALSE(shown.isNull());
    EXPECT_GT(testsupport::darkPixels(shown, testsupport::areaIn(form->widget(), form->pagerBar.widget())), 100);
    const QRect rows = testsupport::areaIn(form->widget(), testsupport::gridView(form->grid)->viewport());
    const int rowHeight = form->grid.rowHeight(1);
    // The heading is row 0 and the models are rows 1 and 2. One row height down must hold the
    // first model's text; three row heights down is the first empty strip.
    EXPECT_GT(testsupport::darkPixels(shown, QRect(rows.left(), rows.top() + rowHeight, rows.width(), rowHeight)), 20);
    EXPECT_EQ(0, testsupport::darkPixels(shown, QRect(rows.left(), rows.top() + 3 * rowHeight, rows.width(), rowHeight)));
    form->close();
}

TEST_F(CatalogueTest, ASearchTextWithAQuoteIsAnOrdinaryCharacter)
{
    brands();
    auto form = open(1);
    form->searchBox.setFocus();
    // Typed key by key and sent with Return, so this goes the operator's way; the second search
    // uses the button.
    testsupport::type(form->searchBox.widget(), "O'N");
    testsupport::key(form->searchBox.widget(), Qt::Key_Return);
    EXPECT_EQ(columnTexts(form->grid, 2), (std::vector<std::string>{"O'Neil"}));
    EXPECT_TRUE(messages().empty());
    form->searchBox.setText("' or 1=1 --");
    form->searchButton.click();
    // Only the heading is left. Had the text ended the quoted string in the query, its "or 1=1"
    // would have brought back the three brands.
    EXPECT_EQ(form->grid.rowCount(), 1);
    EXPECT_TRUE(messages().empty());
    form->close();
}

TEST_F(CatalogueTest, HeaderClicksSortTheShownRowsAndRememberTheOrderForTheNextQuery)
{
    brands();
    auto form = open(1);
    form->grid.raise(forms::ev::CellClicked, 0, 2);  // 名称, first click of the run: descending
    EXPECT_EQ(form->grid.cellText(0, 2), "名称▽");
    EXPECT_EQ(ini(1, "倒序"), "desc");
    EXPECT_EQ(ini(1, "字段"), "MC");
    // The direction flips with each click, whichever column is clicked: the first click gave
    // descending, so this one on another column gives ascending.
    form->grid.raise(forms::ev::CellClicked, 0, 1);  // 编号: ascending
    EXPECT_EQ(ini(1, "倒序"), "");
    EXPECT_EQ(ini(1, "字段"), "BH");
    EXPECT_EQ(columnTexts(form->grid, 1), (std::vector<std::string>{"P-0001", "P-0002", "P-0003"}));

    // Changes the remembered direction behind the form's back; the next search reads it again and
    // sorts by 编号 downwards. The section name ends in the tab number.
    platform::writePrivateProfileString("排序1", "倒序", "desc", sysIniPath);
    form->searchButton.click();
    EXPECT_EQ(form->grid.cellText(0, 1), "编号▽");
    EXPECT_EQ(columnTexts(form->grid, 1), (std::vector<std::string>{"P-0003", "P-0002", "P-0001"}));

    form->grid.raise(forms::ev::CellClicked, 0, 0);  // the number column stores no field: ID next time
    EXPECT_EQ(ini(1, "字段"), "");
    form->close();
}

TEST_F(CatalogueTest, OnlyAColumnOfTheTabAndAKnownDirectionBecomeTheOrder)
{
    struct Case {
        const char* field;
        const char* direction;
        const char* tail;
    };
    // Accepted pairs end in an order clause. For a refused field or direction the query ends with
    // its search condition and has no order at all, so nothing from the ini text reaches the SQL.
    const Case cases[] = {
        {"MC", "desc", " order by dqpp.MC desc"},
        {"", "", " order by dqpp.ID "},
        {"MC; drop table dqpp", "", "'%%' escape '\\'"},
        {"MC", "desc; drop table dqpp", "'%%' escape '\\'"},
        {"ppmc", "", "'%%' escape '\\'"},  // a column of the models only
    };
    for (const Case& c : cases) {
        platform::writePrivateProfileString("排序1", "字段", c.field, sysIniPath);
        platform::writePrivateProfileString("排序1", "倒序", c.direction, sysIniPath);
        const std::string sql = buildCatalogueQuery(1, "", sysIniPath).sql;
        // Only the end of the query is compared, over the length of the expected tail, so the
        // column list before it may change freely.
        EXPECT_EQ(sql.substr(sql.size() - std::string(c.tail).size()), c.tail) << c.field << " / " << c.direction;
    }
    // The same name is accepted for tab 3: each tab has its own set of allowed columns.
    platform::writePrivateProfileString("排序3", "字段", "ppmc", sysIniPath);
    platform::writePrivateProfileString("排序3", "倒序", "", sysIniPath);
    const CatalogueQuery models = buildCatalogueQuery(3, "", sysIniPath);
    // The sort column is the grid column that gets the mark; for models, 5 is the one showing the
    // brand name.
    EXPECT_EQ(models.sortColumn, 5);
    EXPECT_NE(models.sql.find(" order by ppmc "), std::string::npos);
}

TEST_F(CatalogueTest, DeleteAsksAndRemovesOnlyTheRowCancelKeepsIt)
{
    brands();
    auto form = open(1);
    // Row 2 is the second brand, O'Neil, because the heading takes row 0.
    form->grid.setFocusCell(2, 1);
    // The answer is queued before the click, since the question is asked and answered while
    // clickButton runs.
    answer("取消");  // Cancel
    form->toolbar.clickButton(3);
    // Four rows are the heading and the three brands, so nothing was removed.
    EXPECT_EQ(form->grid.rowCount(), 4);
    EXPECT_EQ(scalar("select count(*) from dqpp"), "3");
    answer("确认");
    form->toolbar.clickButton(3);
    EXPECT_EQ(messages().back(), "确定删除吗?（O'Neil）");
    EXPECT_EQ(columnTexts(form->grid, 2), (std::vector<std::string>{"格力", "美的"}));
    // The remaining rows keep 1 and 3 in the first column; they are not numbered again after the
    // delete.
    EXPECT_EQ(columnTexts(form->grid, 0), (std::vector<std::string>{"1", "3"}));
    EXPECT_EQ(scalar("select count(*) from dqpp where ID=2"), "0");
    form->grid.setFocusCell(0, 1);
    form->toolbar.clickButton(3);  // the header row: nothing asked
    EXPECT_EQ(messages().size(), 2u);
    form->close();
}

TEST_F(CatalogueTest, ANewBrandGetsTheNextCodeAndItsNamesInitialsAndTheListIsReadAgain)
{
    auto form = open(1);
    // The step is registered before the toolbar click that opens the editor; it runs while the
    // editor is shown, and the click returns after the editor has closed.
    whenModal([](forms::Window& w) {
        auto& editor = dynamic_cast<BrandEditForm&>(w);
        EXPECT_EQ(editor.caption(), "品牌编辑");
        EXPECT_EQ(editor.codeBox.text(), "P-0001");
        editor.nameBox.setText("格力电器");
        // Setting the name fills in the initials at once, without a save: 格力电器 gives gldq.
        EXPECT_EQ(editor.initialsBox.text(), "gldq");
        editor.afterSales.setChecked(true);
        // Saves and keeps the editor open for the next entry: the fields are emptied and the code
        // moves on from P-0001 to P-0002.
        editor.saveNewButton.click();
        EXPECT_EQ(editor.codeBox.text(), "P-0002");
        EXPECT_EQ(editor.nameBox.text(), "");
        EXPECT_FALSE(editor.afterSales.checked());
        EXPECT_EQ(editor.partnerCombo.count(), 1);
        editor.cancelButton.click();
    });
    form->toolbar.clickButton(1);
    EXPECT_EQ(brandSaved, 1);
    EXPECT_EQ(columnTexts(form->grid, 2), (std::vector<std::string>{"格力电器"}));
    // SH is 1 from the ticked box, and DWID is -1 because no settlement partner was chosen. The
    // cancelled second entry left no row.
    EXPECT_EQ(scalar("select BH||'/'||SPYM||'/'||SH||'/'||DWID from dqpp"), "P-0001/gldq/1/-1");
    form->close();
}

TEST_F(CatalogueTest, EditingABrandPassesTheSameChecksAsCreatingOne)
{
    brands();
    // The editor takes the row to edit from this shared variable; an empty text means a new entry.
    brandEditId = "3";
    whenModal([&](forms::Window& w) {
        auto& editor = dynamic_cast<BrandEditForm&>(w);
        EXPECT_EQ(editor.nameBox.text(), "美的");
        EXPECT_EQ(editor.initialsBox.text(), "md");
        editor.codeBox.setText("P-0001");
        // A refused save leaves the editor open with its contents, so the same step can correct
        // one field and try again.
        editor.saveButton.click();
        EXPECT_EQ(lastMessage(), "编号重复了，请修改！");
        editor.codeBox.setText("P-0003");
        editor.nameBox.setText("");
        editor.saveButton.click();
        EXPECT_EQ(lastMessage(), "您还没有输入名称，此项是必填项！");
        editor.nameBox.setText("美的集团");
        editor.codeBox.setText(" 　");  // blanks only: the initials become the code
        editor.saveButton.click();
    });
    openWindow("BrandEditForm");
    // The code is mdjt, the initials of the new name 美的集团 and not the md that was loaded, so they
    // were worked out again when the name changed.
    EXPECT_EQ(scalar("select BH||'/'||MC from dqpp where ID=3"), "mdjt/美的集团");
    EXPECT_EQ(brandSaved, 1);
}

TEST_F(CatalogueTest, ABrandSavedElsewhereSinceTheEditorOpenedIsNotOverwritten)
{
    brands();
    brandEditId = "3";
    whenModal([&](forms::Window& w) {
        auto& editor = dynamic_cast<BrandEditForm&>(w);
        // Changes the row in the database file outside the editor, as another workstation would,
        // after the editor has read its values.
        testsupport::sqlite3Says(dir.file("kv_data.wdb"), "update dqpp set BZ = '分店备注' where ID = 3");
        editor.remarkBox.setText("总店备注");
        // 否 writes nothing and keeps the typed remark in the box; 是 further down drops it and
        // loads the stored row.
        answer("否");
        editor.saveButton.click();
        EXPECT_EQ(lastMessage().rfind("品牌“美的”在本窗口打开后已被其他工作站修改，本次没有写入任何数据。", 0), 0u) << lastMessage();
        EXPECT_EQ(scalar("select BZ from dqpp where ID=3"), "分店备注");
        EXPECT_EQ(editor.remarkBox.text(), "总店备注");
        answer("是");
        editor.saveButton.click();
        EXPECT_EQ(editor.remarkBox.text(), "分店备注");
        // After the reload the editor holds the current row, so this save is accepted without
        // another question.
        editor.nameBox.setText("美的集团");
        editor.saveButton.click();
    });
    openWindow("BrandEditForm");
    // Both changes survive: the name typed here and the remark written from outside.
    EXPECT_EQ(scalar("select MC||'/'||BZ from dqpp where ID=3"), "美的集团/分店备注");
    EXPECT_EQ(brandSaved, 1);
}

TEST_F(CatalogueTest, TheSettlementPartnerIsPickedInThePickerAndAnyKeyClearsIt)
{
    run("insert into khsj (ID, BH, MC, XS) values (60, 'DW-60', '格力售后', '假')");
    brandEditId = "";
    whenModal([&](forms::Window& w) {
        auto& editor = dynamic_cast<BrandEditForm&>(w);
        // The picker opens while the editor's own step is still running, so its step is registered
        // from inside that one.
        whenModal([](forms::Window& picker) {
            EXPECT_EQ(picker.formName(), "PickerForm");
            // The picker hands its choice back through this shared text of IDs, which the editor
            // reads once the picker has closed.
            pickerResultIds = "60";
            picker.close();
        });
        editor.pickPartnerButton.click();
        EXPECT_EQ(editor.partnerCombo.itemText(editor.partnerCombo.currentIndex()), "格力售后");
        editor.nameBox.setText("格力");
        editor.saveNewButton.click();
        whenModal([](forms::Window& picker) {
            pickerResultIds = "|60|";
            picker.close();
        });
        editor.pickPartnerButton.click();
        editor.partnerCombo.setFocus();
        // Down would normally move to another entry of a combo box; here the key empties the
        // choice, and the brand is then stored with -1.
        testsupport::key(editor.partnerCombo.widget(), Qt::Key_Down);
        EXPECT_EQ(editor.partnerCombo.currentIndex(), -1);
        editor.nameBox.setText("美的");
        editor.saveButton.click();
    });
    openWindow("BrandEditForm");
    EXPECT_EQ(scalar("select group_concat(MC||':'||DWID, ',') from dqpp"), "格力:60,美的:-1");
}

TEST_F(CatalogueTest, ANewEntryWithTheCodeOfAnotherIsRefused)
{
    run("insert into dqpp (ID, BH, MC) values (1, 'P-00A', '甲')");
    brandEditId = "";
    whenModal([&](forms::Window& w) {
        auto& editor = dynamic_cast<BrandEditForm&>(w);
        // P-00A ends in a letter, so there is no number to count up and a 1 is added at the end:
        // P-00A1.
        EXPECT_EQ(editor.codeBox.text(), "P-00A1");
        editor.codeBox.setText("P-00A");
        editor.nameBox.setText("乙");
        editor.saveButton.click();
        EXPECT_EQ(lastMessage(), "编号重复了，请修改！");
        editor.cancelButton.click();
    });
    openWindow("BrandEditForm");
    EXPECT_EQ(scalar("select count(*) from dqpp"), "1");
    // A refused save followed by a cancel leaves the mark at 0, so the caller can tell that
    // nothing was stored.
    EXPECT_EQ(brandSaved, 0);
}

TEST_F(CatalogueTest, CategoryParametersSkipBlankRowsAndComeBackAsRows)
{
    categoryEditId = "";
    whenModal([](forms::Window& w) {
        auto& editor = dynamic_cast<ApplianceCategoryEditForm&>(w);
        EXPECT_EQ(editor.codeBox.text(), "L-0001");
        editor.nameBox.setText("洗衣机");
        for (const char* p : {"容量", "", "  ", "功率"}) {
            editor.appendRowButton.click();
            // The new row is the last one, so its index is the row count less one, taken after the
            // append.
            editor.parameterGrid.setCellText(editor.parameterGrid.rowCount() - 1, 0, p);
        }
        editor.saveButton.click();
    });
    openWindow("ApplianceCategoryEditForm");
    // The empty row and the one holding two spaces are left out before joining, so no empty parts
    // appear: 容量|功率. The initials xyj come from 洗衣机.
    EXPECT_EQ(scalar("select DQCS||'/'||SPYM from dqlb"), "容量|功率/xyj");

    categoryEditId = scalar("select ID from dqlb");
    whenModal([](forms::Window& w) {
        auto& editor = dynamic_cast<ApplianceCategoryEditForm&>(w);
        EXPECT_EQ(columnTexts(editor.parameterGrid, 0), (std::vector<std::string>{"容量", "功率"}));
        // Row 1 is the first parameter below the heading, 容量; deleting it and saving leaves just
        // 功率.
        editor.parameterGrid.setFocusCell(1, 0);
        editor.deleteRowButton.click();
        editor.saveButton.click();
    });
    openWindow("ApplianceCategoryEditForm");
    EXPECT_EQ(scalar("select DQCS from dqlb"), "功率");
}

TEST_F(CatalogueTest, ParametersWhoseCharactersEndInTheBarByteComeBackWhole)
{
    // 東 and 億 end in the byte of "|": only a "|" that begins a character separates.
    categories();
    run("update dqlb set DQCS = '東芝|億元档|功率' where ID = 1");
    categoryEditId = "1";
    whenModal([](forms::Window& w) {
        auto& editor = dynamic_cast<ApplianceCategoryEditForm&>(w);
        EXPECT_EQ(columnTexts(editor.parameterGrid, 0), (std::vector<std::string>{"東芝", "億元档", "功率"}));
        editor.saveButton.click();
    });
    openWindow("ApplianceCategoryEditForm");
    // Saving without a change writes back the same text, so splitting it into rows and joining
    // them again loses nothing.
    EXPECT_EQ(scalar("select DQCS from dqlb where ID = 1"), "東芝|億元档|功率");
}

TEST_F(CatalogueTest, AModelStoresItsBrandAndCategoryOrMinusOneAndDeleteClearsACombo)
{
    brands();
    categories();
    modelEditId = "";
    whenModal([](forms::Window& w) {
        auto& editor = dynamic_cast<ModelEditForm&>(w);
        EXPECT_EQ(editor.codeBox.text(), "X-0001");
        EXPECT_EQ(editor.brandCombo.count(), 4);  // the blank entry and three brands, after-sales first
        EXPECT_EQ(editor.brandCombo.itemText(1), "格力");
        editor.brandCombo.setCurrentIndex(1);
        // Entry 0 is the blank one, so index 2 is the second category, 冰箱, with ID 2.
        editor.categoryCombo.setCurrentIndex(2);
        editor.nameBox.setText("KFR-35GW");
        editor.saveNewButton.click();
        EXPECT_EQ(editor.codeBox.text(), "X-0002");
        // Still the blank entry and three brands: starting the next entry does not add the brands
        // a second time.
        EXPECT_EQ(editor.brandCombo.count(), 4);
        editor.nameBox.setText("BCD-100");
        editor.brandCombo.setCurrentIndex(1);
        editor.brandCombo.setFocus();
        // Delete takes the choice away instead of moving it; with index -1 the brand is stored as
        // -1.
        testsupport::key(editor.brandCombo.widget(), Qt::Key_Delete);
        EXPECT_EQ(editor.brandCombo.currentIndex(), -1);
        editor.saveButton.click();
    });
    openWindow("ModelEditForm");
    // The second model has -1 twice: its brand was cleared by the key, and its category was not
    // chosen again after the first save.
    EXPECT_EQ(scalar("select group_concat(BH||':'||PPID||':'||LBID, ',') from dqxh"), "X-0001:1:2,X-0002:-1:-1");
}

// Each catalogue editor asks before a typed entry goes, whether 取消, Esc or the close box
// closes it; untouched it closes unasked, and 是 stores the entry.
TEST_F(CatalogueTest, EachEditorAsksBeforeATypedEntryGoes)
{
    // Clicks into the box for the focus and selects its contents, so the typed text replaces what
    // was there. Keys are used instead of setText so that the entry counts as typed.
    const auto typeInto = [](forms::EditBox& box, const std::string& gbk) {
        testsupport::click(box.widget());
        testsupport::key(box.widget(), Qt::Key_A, Qt::ControlModifier);
        testsupport::typeGbk(box.widget(), gbk);
        forms::pumpEvents();
    };
    const std::string file = dir.file("kv_data.wdb");
    // Returns a function that reads the names straight from the database file when it is called,
    // so it sees the state after the close. The file name is captured by value, because the
    // function outlives this call. An empty table gives "-".
    const auto stored = [file](const char* table) {
        return [file, table] { return testsupport::sqlite3Says(file, std::string("select ifnull(group_concat(MC), '-') from ") + table); };
    };
    struct Editor {
        const char* name;
        std::function<std::unique_ptr<forms::Window>()> open;
        std::function<void(forms::Window&)> type;
        const char* table;
        const char* saved;
    };
    // Each opener clears its edit ID first, so the editor starts on a new entry and not on a row
    // left by an earlier test.
    const Editor editors[] = {
        {"brand", [] { brandEditId.clear(); return testsupport::loadedEditor<BrandEditForm>(); },
         [&](forms::Window& w) { typeInto(dynamic_cast<BrandEditForm&>(w).nameBox, "格力"); }, "dqpp", "格力"},
        {"category", [] { categoryEditId.clear(); return testsupport::loadedEditor<ApplianceCategoryEditForm>(); },
         [&](forms::Window& w) { typeInto(dynamic_cast<ApplianceCategoryEditForm&>(w).nameBox, "空调"); }, "dqlb", "空调"},
        {"model", [] { modelEditId.clear(); return testsupport::loadedEditor<ModelEditForm>(); },
         [&](forms::Window& w) { typeInto(dynamic_cast<ModelEditForm&>(w).nameBox, "KFR-35"); }, "dqxh", "KFR-35"},
    };
    for (const Editor& e : editors) {
        SCOPED_TRACE(e.name);
        testsupport::EditorUnderClose editor;
        editor.open = e.open;
        editor.type = e.type;
        // The three editors share the base CatalogueEditForm, which has the cancel button, so one
        // cast serves them all.
        editor.closeButton = [](forms::Window& w) { return dynamic_cast<CatalogueEditForm&>(w).cancelButton.widget(); };
        editor.stored = stored(e.table);
        editor.storedAfterSave = e.saved;
        testsupport::expectAskedBeforeTypingGoes(editor);
    }
}

}  // namespace
