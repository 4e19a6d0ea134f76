// Stores, brands, partners and service items that another workstation deleted while a list showed them: 修改 opens
// no editor and inserts nothing, an editor whose row went meanwhile never inserts one and keeps
// what was typed, a delete names the row, and the list lets the row go. Every refusal names the row
// as the list showed it, checked against what the sqlite3 tool reads in the file.
#include "partners/partnerfixture.h"

#include "masterdata/appliancecatalogueform.h"
#include "masterdata/catalogueeditors.h"
#include "masterdata/partners/partnereditform.h"
#include "masterdata/partners/partnerlistform.h"
#include "masterdata/serviceitemforms.h"
#include "masterdata/storeforms.h"
#include "platform/forms/qtbridge.h"
#include "support/gridinput.h"
#include "support/messageanswers.h"
#include "support/pagertext.h"
#include "support/panelinput.h"
#include "support/toolclick.h"

#include <QToolButton>

#include <functional>
#include <memory>

namespace {

// A list as one case opens it, with the row the case acts on listed.
struct OpenList {
    // Owns the form that the pointers below point into, so they are valid only while this window
    // lives.
    std::unique_ptr<forms::Window> window;
    forms::EGrid* grid = nullptr;
    forms::ToolBar* toolbar = nullptr;
    // The pager bar of a paged list, null for a list without one.
    forms::SimpleHtml* pager = nullptr;
};

// One list with its editor, described as data so that the same steps run against stores, brands,
// partners and service items. The messages are complete expected texts, since wording and brackets
// differ between edit, save and delete.
struct ListCase {
    const char* kind;
    const char* table;
    // Kept as text because it is joined into the SQL statements unquoted.
    const char* id;
    // The name the list shows in nameColumn, and how the refusals name the row.
    const char* name;
    int nameColumn;
    const char* editRefusal;
    const char* saveRefusal;
    const char* deleteRefusal;
    // The delete's question, answered before the guard finds the row gone ("" when none is asked).
    const char* deleteAnswer;
    std::function<OpenList()> open;
    // In the editor: types a new name and presses 保存; answers the name as the editor shows it.
    std::function<std::string(forms::Window&)> typeAndSave;
};

// Gives each list two known rows of its own, one to be deleted behind the list's back and one that
// must survive untouched. The cases work on separate tables, so the rows one case removes do not
// disturb the next within a test.
class GoneElsewhereTest : public PartnerTest {
protected:
    void SetUp() override
    {
        PartnerTest::SetUp();
        // Replaces a store already stored under ID 1 or 3, so the names are the ones the cases
        // look for.
        run("insert or replace into mdxx (ID, BH, MC, BZ, XS) values (1, 'MD-0001', '总店', '', '假'),"
            "(3, 'MD-0003', '西门店', '', '假')");
        run("insert into dqpp (ID, BH, MC, SPYM, SH, BZ) values (1, 'P-0001', '格力', 'gl', '1', ''),"
            "(3, 'P-0003', '美的', 'md', '', '')");
        partner("20", "DW-01", "甲", "00000003#");
        partner("22", "DW-03", "丙", "00000003#");
        run("insert into fwxm (ID, BH, MC, JE, XS) values (4, 'FW-0004', '上门安装', 50, '假'), (5, 'FW-0005', '清洗', 30, '假')");
        // Editor IDs, the saved flag and the tab are shared between forms, so they are put back
        // before each test and no earlier edit carries over.
        serviceItemEditId.clear();
        brandEditId.clear();
        storeEditId.clear();
        brandSaved = 0;
        // The brand case opens the catalogue without choosing a tab, and expects its grid to list
        // brands.
        applianceCatalogueTab = 1;
        platform::shownModals().clear();
    }

    // The position in this list matters: the test for rows still named by others picks the store
    // as 0 and the brand as 1.
    static std::vector<ListCase> cases()
    {
        return {
            {"store", "mdxx", "3", "西门店", 1, "门店【西门店】已被其他工作站删除，不能修改。",
             "门店“西门店”已被其他工作站删除，本次没有写入任何数据。", "门店【西门店】已被其他工作站删除，本次没有写入任何数据。", "是",
             [] {
                 auto form = std::make_unique<StoreListForm>();
                 form->load();
                 // The member addresses are taken while form still owns the object. Moving the
                 // pointer into the list hands over ownership but leaves the form where it is, so
                 // they stay valid.
                 OpenList list{nullptr, &form->grid, &form->toolbar};
                 list.window = std::move(form);
                 return list;
             },
             [](forms::Window& w) {
                 // Casting to a reference throws if another kind of editor opened, so a wrong
                 // window fails the test instead of being typed into.
                 auto& e = dynamic_cast<StoreEditForm&>(w);
                 e.nameBox.setText("西门新店");
                 testsupport::click(e.saveButton.widget());
                 // Read after the save was pressed, so the answer shows whether the refused save
                 // left the typed text alone.
                 return e.nameBox.text();
             }},
            {"brand", "dqpp", "3", "美的", 2, "品牌【美的】已被其他工作站删除，不能修改。",
             "品牌“美的”已被其他工作站删除，本次没有写入任何数据。", "品牌【美的】已被其他工作站删除，本次没有写入任何数据。", "确认",
             [] {
                 auto form = std::make_unique<ApplianceCatalogueForm>();
                 form->load();
                 OpenList list{nullptr, &form->grid, &form->toolbar};
                 list.window = std::move(form);
                 return list;
             },
             [](forms::Window& w) {
                 auto& e = dynamic_cast<BrandEditForm&>(w);
                 e.nameBox.setText("美的新");
                 testsupport::click(e.saveButton.widget());
                 return e.nameBox.text();
             }},
            {"partner", "khsj", "22", "丙", 2, "往来单位【丙】已被其他工作站删除，不能修改。",
             "单位信息“丙”（DW-03）已被其他工作站删除，本次没有写入任何数据。",
             "往来单位【丙】已被其他工作站删除，本次没有写入任何数据。", "",
             [] {
                 auto form = std::make_unique<PartnerListForm>();
                 form->load();
                 // The partner is looked up under all categories, so that the row is listed
                 // whatever category the tree starts on.
                 for (int i = 0; i < form->tree.count(); ++i)
                     if (form->tree.itemCaption(i) == "所有分类") form->tree.choose(i);
                 // Fills the pager as well; the store and brand lists leave it null and skip the
                 // count check.
                 OpenList list{nullptr, &form->grid, &form->toolbar, &form->pagerBar};
                 list.window = std::move(form);
                 return list;
             },
             [](forms::Window& w) {
                 auto& e = dynamic_cast<PartnerEditForm&>(w);
                 // The partner's name is a field of a panel and not a box of its own, so it is
                 // entered and read back by its field name MC.
                 testsupport::typeAndEnter(e.partnerEditPanel, "MC", "丙新");
                 testsupport::click(e.saveButton.widget());
                 return e.partnerEditPanel.getFieldText(e.partnerEditPanel.findField("MC"));
             }},
            {"service item", "fwxm", "4", "上门安装", 2, "服务项目【上门安装】已被其他工作站删除，不能修改。",
             "服务项目“上门安装”已被其他工作站删除，本次没有写入任何数据。",
             "服务项目【上门安装】已被其他工作站删除，本次没有写入任何数据。", "是",
             [] {
                 auto form = std::make_unique<ServiceItemListForm>();
                 form->load();
                 OpenList list{nullptr, &form->grid, &form->toolbar, &form->pagerBar};
                 list.window = std::move(form);
                 return list;
             },
             [](forms::Window& w) {
                 auto& e = dynamic_cast<ServiceItemEditForm&>(w);
                 e.nameBox.setText("上门安装调试");
                 testsupport::click(e.saveButton.widget());
                 return e.nameBox.text();
             }},
        };
    }

    // Starts below the header, so 0 is free to mean that no row has the name. Callers test for a
    // row above 0, or for exactly 0 once the row should be gone.
    static int rowOf(const forms::EGrid& grid, int column, const std::string& name)
    {
        for (int r = 1; r < grid.rowCount(); ++r)
            if (grid.cellText(r, column) == name) return r;
        return 0;
    }
    static void clickTool(forms::ToolBar& toolbar, const std::string& caption) { testsupport::clickTool(toolbar, caption); }
    // Reads the table through the sqlite3 tool and not through the form, so the check does not
    // depend on what the program believes it wrote.
    std::string rowsOf(const ListCase& c) { return sqliteTool(std::string("select ID, MC from ") + c.table + " order by ID"); }
    // What the table must hold once the case's row is deleted. Comparing it with the full table
    // afterwards catches an inserted row and a change to another row's name alike.
    std::string rowsWithout(const ListCase& c)
    {
        return sqliteTool(std::string("select ID, MC from ") + c.table + " where ID <> " + c.id + " order by ID");
    }
};

}  // namespace

TEST_F(GoneElsewhereTest, EditingARowDeletedElsewhereOpensNoEditorInsertsNothingAndNamesIt)
{
    for (const ListCase& c : cases()) {
        SCOPED_TRACE(c.kind);
        platform::clearShownMessages();
        platform::shownModals().clear();
        // The list is loaded before the delete below, which leaves it showing a row the database
        // no longer has.
        OpenList list = c.open();
        const int row = rowOf(*list.grid, c.nameColumn, c.name);
        ASSERT_GT(row, 0);
        testsupport::clickCell(*list.grid, row, c.nameColumn);
        const std::string others = rowsWithout(c);
        writeElsewhere(std::string("delete from ") + c.table + " where ID = " + c.id);
        clickTool(*list.toolbar, "修改");
        // The text after the check is evaluated only when it fails, so front() is not called on an
        // empty list.
        EXPECT_TRUE(platform::shownModals().empty()) << platform::shownModals().front().form;
        // Compares the whole message list: one refusal and nothing else.
        EXPECT_EQ(std::vector<std::string>{c.editRefusal}, messages());
        EXPECT_EQ(others, rowsOf(c));
        // The refusal also refreshes the list, so the row disappears without reopening the window.
        EXPECT_EQ(0, rowOf(*list.grid, c.nameColumn, c.name));
        list.window->close();
    }
}

TEST_F(GoneElsewhereTest, AnEditorWhoseRowWentMeanwhileNeverInsertsAndKeepsWhatWasTyped)
{
    for (const ListCase& c : cases()) {
        SCOPED_TRACE(c.kind);
        platform::clearShownMessages();
        OpenList list = c.open();
        testsupport::clickCell(*list.grid, rowOf(*list.grid, c.nameColumn, c.name), c.nameColumn);
        const std::string others = rowsWithout(c);
        std::string typed;
        bool stillOpen = false;
        testsupport::answerMessage("否");  // a question offering the stored version would find none to open
        // Runs inside the click on 修改, after the editor has opened on a row that still existed.
        // The delete therefore falls between loading and saving. The captured locals outlive the
        // step because the click returns only when the modal is done.
        platform::scriptedModalSteps().push_back([&](forms::Window& editor) {
            writeElsewhere(std::string("delete from ") + c.table + " where ID = " + c.id);
            typed = c.typeAndSave(editor);
            // Noted within the step, right after the save, because the editor is gone by the time
            // the click returns.
            stillOpen = editor.loaded();
        });
        clickTool(*list.toolbar, "修改");
        // The answer queued above may go unused; dropping it keeps it from answering a question in
        // the next case.
        platform::scriptedMessageAnswers().clear();
        EXPECT_EQ(std::vector<std::string>{c.saveRefusal}, messages());
        EXPECT_TRUE(stillOpen);
        // With the check below, this shows that the editor neither went back to the old name nor
        // emptied the field.
        EXPECT_NE(std::string(c.name), typed);
        EXPECT_FALSE(typed.empty());
        EXPECT_EQ(others, rowsOf(c));
        list.window->close();
    }
}

TEST_F(GoneElsewhereTest, DeletingARowDeletedElsewhereNamesItAndTheListLetsItGo)
{
    for (const ListCase& c : cases()) {
        SCOPED_TRACE(c.kind);
        platform::clearShownMessages();
        OpenList list = c.open();
        testsupport::clickCell(*list.grid, rowOf(*list.grid, c.nameColumn, c.name), c.nameColumn);
        writeElsewhere(std::string("delete from ") + c.table + " where ID = " + c.id);
        // An empty string means that this delete asks nothing, as for partners, so no answer is
        // queued that would be left over.
        if (*c.deleteAnswer) testsupport::answerMessage(c.deleteAnswer);
        clickTool(*list.toolbar, "删除");
        // Stops here if nothing was reported, since back() needs at least one message.
        ASSERT_FALSE(messages().empty());
        EXPECT_EQ(c.deleteRefusal, messages().back());
        EXPECT_EQ(0, rowOf(*list.grid, c.nameColumn, c.name));
        if (list.pager) {
            // The pager must count the rows left after the refusal. The header is not counted: a
            // grid of two rows goes with 共[1].
            EXPECT_EQ("共[" + std::to_string(list.grid->rowCount() - 1) + "]", testsupport::pagerCountText(list.pager->content()));
        }
        list.window->close();
    }
}

TEST_F(GoneElsewhereTest, AStoreOrBrandThatOtherRowsNameIsKept)
{
    // One row elsewhere that refers to a store or brand by ID: the statement adding it, the index
    // into cases(), and the listed row as the sqlite3 tool prints it.
    struct Named {
        const char* kind;
        const char* naming;
        int listCase;
        const char* left;
    };
    const Named named[] = {
        {"a warehouse of the store", "insert into kfsj (ID, BH, MC, SX1, SX2, MDID) values (9, 'KF-9', '西门仓库', '0', '0', '3')", 0,
         "3|西门店"},
        {"a model of the brand", "insert into dqxh (ID, BH, MC, PPID, LBID) values (9, 'X-9', 'KFR-35', '3', '-1')", 1, "3|美的"},
        {"a category of the brand", "insert into dqlb (ID, BH, MC, PPID) values (9, 'L-9', '空调', '3')", 1, "3|美的"},
    };
    for (const Named& n : named) {
        SCOPED_TRACE(n.kind);
        platform::clearShownMessages();
        // Copied, because cases() returns a temporary list and a reference into it would dangle
        // after this line.
        const ListCase c = cases()[static_cast<std::size_t>(n.listCase)];
        OpenList list = c.open();
        testsupport::clickCell(*list.grid, rowOf(*list.grid, c.nameColumn, c.name), c.nameColumn);
        // Added after the list was loaded, so the delete has to look in the database for referring
        // rows; the list on screen cannot know of them.
        writeElsewhere(n.naming);
        testsupport::answerMessage(c.deleteAnswer);
        clickTool(*list.toolbar, "删除");
        EXPECT_EQ("此记录还有相关数据，不能删除或设置期初！", lastMessage());
        EXPECT_EQ(n.left, sqliteTool(std::string("select ID, MC from ") + c.table + " where ID = " + c.id));
        EXPECT_NE(0, rowOf(*list.grid, c.nameColumn, c.name));
        list.window->close();
        // The model and category cases both use brand 3. Without this cleanup the leftover model
        // would cause the refusal in the category case, and prove nothing about categories.
        writeElsewhere("delete from kfsj where ID = 9; delete from dqxh where ID = 9; delete from dqlb where ID = 9");
    }
}
