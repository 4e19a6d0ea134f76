// Stores: the list without retired stores, the editor's code and checks, and the delete that
// looks at every table holding a store. The register editors (store, service item, repair item)
// ask before typed content goes.
#include "masterdata/masterdatafixture.h"

#include "masterdata/repairitemforms.h"
#include "masterdata/serviceitemforms.h"
#include "masterdata/storeforms.h"
#include "support/closequestion.h"

namespace {

// Checks the store list and its editor over two stores in use and one retired, and then the
// question that three register editors ask before typed content is lost. Toolbar button 1 adds, 2
// edits and 3 deletes the focused store; the steps for an editor, or the answer to a question,
// must be set before the click that needs them. Grid row 0 is the header, and a hidden retired
// store takes no row, so a row number is not a store ID.
class StoreTest : public MasterDataTest {
protected:
    void SetUp() override
    {
        MasterDataTest::SetUp();
        // Replaces any store already held under these IDs, so the tests start from exactly these
        // names, codes and XS marks.
        run("insert or replace into mdxx (ID, BH, MC, BZ, XS) values (1, 'MD-0001', '总店', '', '假'),"
            "(2, 'MD-0002', '东门店', '', '真'), (3, 'MD-0003', '西门店', '', '假')");
    }
    std::unique_ptr<StoreListForm> open()
    {
        auto form = std::make_unique<StoreListForm>();
        form->load();
        return form;
    }
};

TEST_F(StoreTest, RetiredStoresAreShownOnlyWhenAskedFor)
{
    auto form = open();
    EXPECT_EQ(columnTexts(form->grid, 1), (std::vector<std::string>{"总店", "西门店"}));
    // The click alone refreshes the list; 东门店 comes back in its place between the other two and
    // not at the end.
    form->showRetired.click();
    EXPECT_EQ(columnTexts(form->grid, 1), (std::vector<std::string>{"总店", "东门店", "西门店"}));
    form->close();
}

TEST_F(StoreTest, ANewStoreGetsTheNextCodeAndRefusesAnotherStoresCode)
{
    auto form = open();
    whenModal([](forms::Window& w) {
        auto& editor = dynamic_cast<StoreEditForm&>(w);
        EXPECT_EQ(editor.codeBox.text(), "MD-0004");
        editor.nameBox.setText("南门店");
        editor.codeBox.setText("MD-0002");  // a retired store's code counts as well
        editor.saveButton.click();
        // Calling back() on an empty list is undefined, so this check has to come first. A failed
        // ASSERT leaves only this lambda, not the whole test.
        ASSERT_FALSE(platform::shownMessages().empty());
        EXPECT_EQ(platform::shownMessages().back().title, "错误");
        EXPECT_EQ(lastMessage(), "编号重复了，请修改！");
        editor.codeBox.setText("MD-0004");
        editor.saveButton.click();
    });
    form->toolbar.clickButton(1);
    // A new store is listed last, and the retired one whose code was tried stays hidden.
    EXPECT_EQ(columnTexts(form->grid, 1), (std::vector<std::string>{"总店", "西门店", "南门店"}));
    EXPECT_EQ(scalar("select XS from mdxx where BH='MD-0004'"), "假");
    form->close();
}

TEST_F(StoreTest, EditingAStoreChecksNameAndCodeAndRetiringHidesIt)
{
    auto form = open();
    // Row 2 is store 3, because the retired store 2 is not listed.
    form->grid.setFocusCell(2, 0);
    whenModal([](forms::Window& w) {
        auto& editor = dynamic_cast<StoreEditForm&>(w);
        EXPECT_EQ(editor.nameBox.text(), "西门店");
        editor.codeBox.setText("MD-0001");
        editor.saveButton.click();
        EXPECT_EQ(lastMessage(), "编号重复了，请修改！");
        // Restores the store's own code, so that the blank name is the only thing left to refuse
        // in the next save.
        editor.codeBox.setText("MD-0003");
        editor.nameBox.setText("");
        editor.saveButton.click();
        EXPECT_EQ(lastMessage(), "您还没有输入名称，此项是必填项！");
        editor.nameBox.setText("西门店");
        // Retiring through the editor keeps the row in mdxx with XS 真 and only takes it out of the
        // list.
        editor.retired.setChecked(true);
        editor.saveButton.click();
    });
    form->toolbar.clickButton(2);
    EXPECT_EQ(columnTexts(form->grid, 1), (std::vector<std::string>{"总店"}));
    EXPECT_EQ(scalar("select XS from mdxx where ID=3"), "真");
    form->close();
}

TEST_F(StoreTest, AStoreThatAnOperatorOrAPartnerHoldsIsNotDeleted)
{
    // Store 3 is held only by a ygsj row and store 1 only by a khsj row, so each table has to
    // block a delete by itself.
    run("insert into ygsj (ID, BH, MC, MDID) values (50, 'YG-9', '甲', '3')");
    run("insert into khsj (ID, BH, MC, MDID) values (50, 'DW-9', '乙', '1')");
    auto form = open();
    // Row 2 is store 3 and row 1 is store 1. Both are refused although the answer given is 是.
    for (int row : {2, 1}) {
        form->grid.setFocusCell(row, 0);
        answer("是");
        form->toolbar.clickButton(3);
        EXPECT_EQ(lastMessage(), "此记录还有相关数据，不能删除或设置期初！");
    }
    EXPECT_EQ(scalar("select count(*) from mdxx"), "3");
    // Frees store 3 while store 1 stays held, so from here on only the answer decides whether
    // store 3 goes.
    run("delete from ygsj where ID=50");
    form->grid.setFocusCell(2, 0);
    answer("否");  // No
    form->toolbar.clickButton(3);
    EXPECT_EQ(scalar("select count(*) from mdxx"), "3");
    answer("是");
    form->toolbar.clickButton(3);
    EXPECT_EQ(columnTexts(form->grid, 1), (std::vector<std::string>{"总店"}));
    EXPECT_EQ(scalar("select count(*) from mdxx where ID=3"), "0");
    form->close();
}


// The store, service item and repair item editors ask before a typed entry goes, whether 取消,
// Esc or the close box closes them; untouched they close unasked, and 是 stores the entry.
TEST_F(StoreTest, EachRegisterEditorAsksBeforeATypedEntryGoes)
{
    // Types through the widget as an operator would. Ctrl+A selects the old content first, so the
    // text replaces it instead of being added to it.
    const auto typeInto = [](forms::EditBox& box, const std::string& gbk) {
        testsupport::click(box.widget());
        testsupport::key(box.widget(), Qt::Key_A, Qt::ControlModifier);
        testsupport::typeGbk(box.widget(), gbk);
        forms::pumpEvents();
    };
    const std::string file = dir.file("kv_data.wdb");
    // One row per editor. The three forms have different types, so they are handled as
    // forms::Window and cast back inside type and cancel; a wrong cast throws and fails the test.
    struct Editor {
        const char* name;
        std::function<std::unique_ptr<forms::Window>()> open;
        std::function<void(forms::Window&)> type;
        std::function<QWidget*(forms::Window&)> cancel;
        const char* read;
        const char* saved;
    };
    // Clearing the edit ID makes each editor open for a new entry. group_concat gives null over no
    // rows, which the queries turn into '-', so nothing stored can be told from a stored name. The
    // store query skips the seeded IDs 1 to 3; the other two read their whole table.
    const Editor editors[] = {
        {"store", [] { storeEditId.clear(); return testsupport::loadedEditor<StoreEditForm>(); },
         [&](forms::Window& w) { typeInto(dynamic_cast<StoreEditForm&>(w).nameBox, "南门店"); },
         [](forms::Window& w) { return dynamic_cast<StoreEditForm&>(w).cancelButton.widget(); },
         "select ifnull(group_concat(MC), '-') from mdxx where ID > 3", "南门店"},
        {"service item", [] { serviceItemEditId.clear(); return testsupport::loadedEditor<ServiceItemEditForm>(); },
         [&](forms::Window& w) {
             auto& e = dynamic_cast<ServiceItemEditForm&>(w);
             typeInto(e.nameBox, "上门费");
             // The fee is typed too, and the query reads it back as 30.0 beside the name.
             typeInto(e.feeBox, "30");
         },
         [](forms::Window& w) { return dynamic_cast<ServiceItemEditForm&>(w).cancelButton.widget(); },
         "select ifnull(group_concat(MC || '|' || JE), '-') from fwxm", "上门费|30.0"},
        {"repair item", [] { repairItemEditId.clear(); return testsupport::loadedEditor<RepairItemEditForm>(); },
         [&](forms::Window& w) { typeInto(dynamic_cast<RepairItemEditForm&>(w).nameBox, "换压缩机"); },
         [](forms::Window& w) { return dynamic_cast<RepairItemEditForm&>(w).cancelButton.widget(); },
         "select ifnull(group_concat(MC), '-') from wxxm", "换压缩机"},
    };
    for (const Editor& e : editors) {
        SCOPED_TRACE(e.name);
        testsupport::EditorUnderClose editor;
        editor.open = e.open;
        editor.type = e.type;
        editor.closeButton = e.cancel;
        // Runs the query afresh at each call, so the shared check can compare the table before and
        // after a close. The path and the query pointer are captured by value and do not hang on
        // the loop variable.
        editor.stored = [file, read = e.read] { return testsupport::sqlite3Says(file, read); };
        editor.storedAfterSave = e.saved;
        testsupport::expectAskedBeforeTypingGoes(editor);
    }
}

}  // namespace
