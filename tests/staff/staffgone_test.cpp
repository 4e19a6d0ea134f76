// Members as the staff list showed them: 修改 of one deleted elsewhere opens no editor, deleting
// one whom a warehouse names leaves no warehouse naming a member who is gone, and a branch clerk's
// new member is his store's. Read back by the sqlite3 tool.
#include "stafffixture.h"

#include "staff/staffeditform.h"
#include "staff/stafflistform.h"
#include "support/gridinput.h"
#include "support/pagertext.h"

namespace {

// The tests seed member, warehouse and store rows with member and run, then load a StaffListForm
// or StaffEditForm and drive it by simulated clicks and typing. What the forms show is checked
// against what sqliteTool reads from the tables. Where the list has to be stale, writeElsewhere
// changes the row after load. SetUp empties the record of shown modals, so a test that expects no
// editor can simply look for an empty record.
class StaffGoneTest : public StaffTest {
protected:
    void SetUp() override
    {
        StaffTest::SetUp();
        platform::shownModals().clear();
    }
    // Row 0 is the heading, so 0 is free to mean "not listed"; of two members with one name the
    // first row is returned.
    static int listedRow(const forms::EGrid& g, const std::string& name)
    {
        for (int r = 1; r < g.rowCount(); ++r)
            if (g.cellText(r, 2) == name) return r;
        return 0;
    }
    // Warehouses naming, as keeper or owner, a member who has no row.
    std::string warehousesNamingTheGone()
    {
        // The casts pass over owners and keepers that name no one: '-1' gives -1, an empty text 0,
        // and a null stays null. An empty result means no warehouse points at a missing row.
        return sqliteTool("select MC from kfsj where (cast(SXYGID as integer) > 0 and SXYGID not in (select ID from ygsj))"
                          " or (cast(YGID as integer) > 0 and YGID not in (select ID from ygsj)) order by ID");
    }
};

}  // namespace

TEST_F(StaffGoneTest, EditingAMemberDeletedElsewhereOpensNoEditorAndInsertsNothing)
{
    member("30", "Y-30", "张师傅");
    member("31", "Y-31", "李师傅");
    StaffListForm list;
    list.load();
    testsupport::clickCell(list.grid, listedRow(list.grid, "张师傅"), 2);
    // Taken before the deletion and without 30, so it must equal the whole table afterwards; a row
    // inserted by the edit would show as an extra line.
    const std::string others = sqliteTool("select ID, MC from ygsj where ID <> 30 order by ID");
    writeElsewhere("delete from ygsj where ID = 30");
    clickTool(list.toolbar, "修改");
    EXPECT_TRUE(platform::shownModals().empty());
    EXPECT_EQ("员工【张师傅】已被其他工作站删除，不能修改。", lastMessage());
    EXPECT_EQ(others, sqliteTool("select ID, MC from ygsj order by ID"));
    EXPECT_EQ(0, listedRow(list.grid, "张师傅"));
    // The heading row is not a member: a grid of 3 rows must read 共[2].
    EXPECT_EQ(testsupport::pagerCountText(list.pagerBar.content()), "共[" + std::to_string(list.grid.rowCount() - 1) + "]");
}

TEST_F(StaffGoneTest, DeletingAMemberLeavesNoWarehouseNamingHim)
{
    // The refusal doubles as the switch for the expectations below: empty means the row, the list
    // entry and his warehouse must be gone.
    struct Case {
        const char* what;
        const char* setup;
        const char* refusal;  // "" when he goes
        const char* warehousesLeft;
    };
    const Case cases[] = {
        {"his own warehouse never held anything: it goes with him", "", "", "总库"},
        {"his own warehouse holds stock: he stays",
         "insert into pjkc (PJID, KFID, Qty) values ('20', '9', 0)",
         "员工【钱师傅】的仓库“钱师傅库”已被单据、库存或期初记录使用，不能删除。不再使用他，请在员工信息中勾选“离职标志”。",
         "总库\n钱师傅库"},
        {"he keeps another warehouse: he stays", "update kfsj set YGID = '30' where ID = 8",
         "员工【钱师傅】是仓库“总库”的管理员，不能删除。请先在仓库编辑中更换管理员。", "总库\n钱师傅库"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A refused case leaves its member, warehouses and stock behind, and the ids are fixed, so
        // the next round's inserts need them cleared first.
        for (const char* clear : {"delete from ygsj where ID = 30", "delete from kfsj where ID in (8, 9)", "delete from pjkc where KFID = '9'"}) run(clear);
        member("30", "Y-30", "钱师傅");
        // Warehouse 8 has no owner (-1); 9 belongs to member 30 through SXYGID. The third case
        // makes him keeper of 8 through YGID, a separate tie.
        run("insert into kfsj (ID, BH, MC, XS, SX1, SX2, SXYGID) values (8, 'KF-8', '总库', '假', '0', '0', '-1'),"
            " (9, 'KF-9', '钱师傅库', '假', '1', '0', '30')");
        if (*c.setup) run(c.setup);
        platform::clearShownMessages();
        StaffListForm list;
        list.load();
        testsupport::clickCell(list.grid, listedRow(list.grid, "钱师傅"), 2);
        // Queued before the click, because the question comes up and is answered while clickTool
        // runs.
        testsupport::answerMessage("是");
        clickTool(list.toolbar, "删除");
        ASSERT_FALSE(platform::shownMessages().empty());
        EXPECT_EQ("是否确认删除数据？（钱师傅）", platform::shownMessages().front().text);
        // The question comes first in all three cases. When he goes it is also the last message,
        // so nothing was said after it.
        EXPECT_EQ(*c.refusal ? c.refusal : "是否确认删除数据？（钱师傅）", lastMessage());
        EXPECT_EQ(*c.refusal ? "钱师傅" : "", sqliteTool("select MC from ygsj where ID = 30"));
        EXPECT_EQ(*c.refusal ? 1 : 0, listedRow(list.grid, "钱师傅") > 0 ? 1 : 0);
        EXPECT_EQ(c.warehousesLeft, sqliteTool("select MC from kfsj where ID in (8, 9) order by ID"));
        EXPECT_EQ("", warehousesNamingTheGone());
    }
}

TEST_F(StaffGoneTest, AClerksNewMemberIsSavedInHisStoreAndNoOther)
{
    run("insert or replace into mdxx (ID, BH, MC, XS) values (1, 'MD-1', '总店', '假'), (2, 'MD-2', '东城分店', '假')");
    member("30", "Y-30", "东城老员工", "MDID = '2'");
    member("31", "Y-31", "总店老员工", "MDID = '1'");
    // 90012=0 takes away the sight of other stores; the second argument is the clerk's own store.
    operatorWithRights("#0000=1#90012=0#", "2");
    StaffListForm list;
    list.load();
    const auto fieldOf = [](StaffEditForm& e, const char* key) { return e.staffFieldPanel.findField(key); };
    std::string offered;
    whenModal([&](forms::Window& w) {
        auto& e = dynamic_cast<StaffEditForm&>(w);
        // Name and id are joined so that a field filled with the name alone would fail too.
        offered = e.staffFieldPanel.getFieldText(fieldOf(e, "MDID")) + "|" + e.staffFieldPanel.getFieldId(fieldOf(e, "MDID"));
        testsupport::typeAndEnter(e.staffFieldPanel, "MC", "孙七");
        testsupport::click(e.saveButton.widget());
    });
    clickTool(list.toolbar, "新增");
    EXPECT_EQ("东城分店|2", offered);
    EXPECT_EQ("2", sqliteTool("select MDID from ygsj where MC = '孙七'"));
    EXPECT_NE(0, listedRow(list.grid, "孙七"));
    EXPECT_EQ(0, listedRow(list.grid, "总店老员工"));
    EXPECT_EQ(testsupport::pagerCountText(list.pagerBar.content()), "共[" + std::to_string(list.grid.rowCount() - 1) + "]");
    EXPECT_EQ("2", sqliteTool("select count(*) from ygsj where MDID = '2'"));

    // Head office chosen for a new member, or an own member moved there: refused by the field, kept as typed.
    for (const char* edited : {"", "30"}) {
        SCOPED_TRACE(*edited ? "moving his own member" : "a new member");
        platform::clearShownMessages();
        // StaffEditForm reads this id on load: empty opens a new member, 30 the existing one.
        staffEditId = edited;
        StaffEditForm e;
        e.load();
        const int store = fieldOf(e, "MDID");
        // Id and text are set directly, past the drop-down, so that the save itself has to refuse
        // the store.
        e.staffFieldPanel.setFieldId(store, "1");
        e.staffFieldPanel.setFieldText(store, "总店");
        testsupport::typeAndEnter(e.staffFieldPanel, "MC", "周八");
        testsupport::click(e.saveButton.widget());
        EXPECT_EQ("您没有查看所有数据的权限，门店只能选本店！", lastMessage());
        EXPECT_TRUE(e.loaded());
        EXPECT_EQ("周八", e.staffFieldPanel.getFieldText(fieldOf(e, "MC")));
        // "and" binds tighter than "or": this counts any 周八, and anyone in store 1 besides members
        // 1 and 31, so a moved member 30 would be caught.
        EXPECT_EQ("0", sqliteTool("select count(*) from ygsj where MC = '周八' or MDID = '1' and ID not in (1, 31)"));
        e.close();
    }
}
