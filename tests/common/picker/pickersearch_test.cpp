// The picker's search in each mode: the columns it lists from a small shop, paging, narrowing by
// category, kind and brand, the filters of the openers, and typed text that holds quotes.
#include "picker.h"

#include "data/rights.h"

namespace {

// Seeds one small shop that the tests below count on, on top of the rows PickerTest brings
// (warehouses 1 and 2, a partner, an operator, account subjects). The expected lists are worked
// out from these rows, so a row added here can change several tests at once.
class PickerSearch : public PickerTest {
protected:
    void SetUp() override
    {
        PickerTest::SetUp();
        run("insert into pjlbsj (ID, MC, XMBH, FXMBH, PX) values (3, '电视配件', '3', '-1', 1), (12, '遥控器', '12', '3', 1)");
        run("insert into dqpp (ID, BH, MC) values (7, 'P7', '海信'), (8, 'P8', '格力')");
        // LBBM is a path of eight-character category codes: part 2's 0000000300000012 is category
        // 12 below category 3. Part 3 has no category and no special number, and part 4 carries XS
        // 真, which keeps it out of every list.
        run("insert into pjsj (ID, BH, PJCB, MC, XH, XSJ, PJFL, PPID, LBBM, XS) values "
            "(1, 'PJ001', 'ZY-1', '电源板', 'TV-32', 120.5, '1', '7', '00000003', '假'),"
            "(2, 'PJ002', 'ZY-2', '遥控器', 'RC-8', 25.5, '3', '8', '0000000300000012', '假'),"
            "(3, 'PJ003', '', '压缩机', 'YS-1', 800.5, '1', '8', '', '假'),"
            "(4, 'PJ004', '', '停用件', '', 1.5, '1', '7', '00000003', '真')");
        run("insert into kfsj (ID, BH, MC, XS, SX1, SX2) values (3, '00003', '员工库', '假', '1', '0')");
        // New stock (Qty) is 5 + 2 = 7 for part 1, 0 for part 2 and -4 for part 3. Old stock
        // (JJSL) is 0 for part 1, 3 - 3 = 0 for part 2 and 2 for part 3.
        run("insert into pjkc (PJID, KFID, Qty, JJSL) values ('1', '1', 5, 0), ('1', '3', 2, 0), ('2', '1', 0, 3),"
            "('2', '2', 0, -3), ('3', '1', -4, 2)");
    }
    PickerSearchInputs none() const { return {}; }
};

}  // namespace

// Item numbers are 1-based, so 0 and size + 1 are the nearest misses on either side. A number
// outside the list gives an empty text instead of failing, and so does an empty list.
TEST(TextArrayItem, CountsFromOneAndGivesEmptyOutside)
{
    const std::vector<std::string> kinds{"公司库", "员工库"};
    EXPECT_EQ("公司库", textArrayItem(1, kinds));
    EXPECT_EQ("员工库", textArrayItem(2, kinds));
    for (int n : {0, -1, 3}) EXPECT_EQ("", textArrayItem(n, kinds)) << n;
    EXPECT_EQ("", textArrayItem(1, {}));
}

TEST_F(PickerSearch, PartsListTheirColumnsWithTheSalePriceAndSkipHiddenParts)
{
    auto form = open("pjsj");
    EXPECT_EQ((std::vector<std::string>{"", "编号", "专用号", "配件名称", "型号", "销售价", ""}), captions(*form));
    // The last column has width 0: it holds the row's ID, which stays readable through the grid
    // although the user doesn't see it.
    EXPECT_EQ((std::vector<int>{40, 110, 80, 160, 80, 60, 0}), widths(*form));
    // This test sets no extra column, and the sale price is what the global holds once the form is
    // open. The stock tests set it before opening to get another column 5.
    EXPECT_EQ("销售价", pickerExtraColumn);
    EXPECT_EQ((std::vector<std::string>{"", "PJ001", "ZY-1", "电源板", "TV-32", "120.5", "1"}), row(*form, 1));
    EXPECT_EQ((std::vector<std::string>{"PJ001", "PJ002", "PJ003"}), column(*form, 1));
    // Every cell from column 1 on is read-only, the header too; column 0 is left alone.
    EXPECT_TRUE(form->grid.cellMarkedReadOnly(0, 1));
    EXPECT_TRUE(form->grid.cellMarkedReadOnly(3, 6));
    EXPECT_FALSE(form->grid.cellMarkedReadOnly(3, 0));
    EXPECT_NE(std::string::npos, form->pagerBar.content().find("3"));
    form->close();
}

TEST_F(PickerSearch, PartsNarrowByCategoryKindBrandAndText)
{
    auto form = open("pjsj");
    struct Case {
        const char* what;
        std::string category;
        int kind, brand;
        std::string text;
        std::vector<std::string> codes;
    };
    // Each case sets all four inputs, so none depends on the one before. Category 3 finds part 2
    // as well because its path begins with 00000003, while category 12 finds part 2 alone.
    const std::vector<Case> cases{
        {"every category", "-1", 0, 0, "", {"PJ001", "PJ002", "PJ003"}},
        {"category 3 and below", "3", 0, 0, "", {"PJ001", "PJ002"}},
        {"category 12", "12", 0, 0, "", {"PJ002"}},
        {"kind 工具", "", 3, 0, "", {"PJ002"}},
        {"brand 格力", "", 0, 2, "", {"PJ002", "PJ003"}},
        {"by special number", "", 0, 0, "ZY-", {"PJ001", "PJ002"}},
        {"by model", "", 0, 0, "YS", {"PJ003"}},
        {"blanks are part of the text", "", 0, 0, " 电源板", {}},
    };
    for (const Case& c : cases) {
        // The tag is what the search reads as the category, so setting it directly stands in for a
        // choice in the tree.
        form->categoryBox.tag = c.category;
        form->kindCombo.setCurrentIndex(c.kind);
        form->brandCombo.setCurrentIndex(c.brand);
        // The hint in the box must count as no text. If it were searched for, the cases without
        // text would list nothing.
        form->searchBox.setText(c.text.empty() ? kPickerSearchHint : c.text);
        form->searchButton.click();
        EXPECT_EQ(c.codes, column(*form, 1)) << c.what;
    }
    // The brand cases go by position, so this pins that index 2 really is 格力, the brand of parts 2
    // and 3.
    EXPECT_EQ("格力", form->brandCombo.itemText(2));
    form->close();
}

TEST_F(PickerSearch, StockColumnsSumTheWarehousesAndDropZeroTotals)
{
    pickerExtraColumn = "库存数量";
    auto form = open("pjsj");
    EXPECT_EQ("库存数量", form->grid.cellText(0, 5));
    // Part 2's new stock sums to 0; part 3's negative total is listed.
    EXPECT_EQ((std::vector<std::string>{"PJ001", "PJ003"}), column(*form, 1));
    // Part 1 is 5 in warehouse 1 plus 2 in warehouse 3. Only a total of exactly zero drops a part,
    // so -4 stays visible.
    EXPECT_EQ((std::vector<std::string>{"7.0", "-4.0"}), column(*form, 5));
    form->close();

    pickerExtraColumn = "库存数量";
    // The opener's condition limits the rows before they are summed: warehouse 3 alone leaves part
    // 1 with 2 instead of 7.
    pickerFilter = " and pjkc.KFID ='3'";
    form = open("pjsj");
    EXPECT_EQ((std::vector<std::string>{"2.0"}), column(*form, 5));
    form->close();

    // Old parts: part 2's old stock sums to 0 over its two warehouses, so it drops out.
    pickerExtraColumn = "旧件库存";
    // The filter is deliberately not set again. Part 3's old stock lies in warehouse 1, so a KFID
    // ='3' left over from the previous opening would give an empty list here.
    form = open("pjsj");
    EXPECT_EQ((std::vector<std::string>{"PJ003"}), column(*form, 1));
    EXPECT_EQ((std::vector<std::string>{"2.0"}), column(*form, 5));
    form->close();

    pickerExtraColumn = "旧件库存";
    // SX2 '0' keeps warehouses 1 and 3 and leaves out warehouse 2 with its -3. Part 2 then totals
    // 3 and comes back into the list.
    pickerFilter = " and kfsj.SX2 ='0'";
    form = open("pjsj");
    EXPECT_EQ((std::vector<std::string>{"PJ002", "PJ003"}), column(*form, 1));
    form->close();
}

// The stock a clerk is shown is that of the warehouses he may use: without 总仓库's right (9111)
// part 1 has only the repairer's store's 2, part 3 nothing in stock.
TEST_F(PickerSearch, TheStockColumnSumsOnlyTheWarehousesTheOperatorMayUse)
{
    currentOperatorRow.set("ID", "5");
    // Rights are written as #code=1# for granted and #code=0# for refused. They are set before
    // opening, since the first search already runs then.
    currentOperatorRow.set("QX", "#0000=1#9111=0#");
    pickerExtraColumn = "库存数量";
    auto form = open("pjsj");
    EXPECT_EQ((std::vector<std::string>{"PJ001"}), column(*form, 1));
    EXPECT_EQ((std::vector<std::string>{"2.0"}), column(*form, 5));
    form->close();
}

// The 250 parts added here and the fixture's 3 visible ones make 253 rows: two full pages and a
// third of 53. The grid's row count is one higher each time because of the header.
TEST_F(PickerSearch, PartsPageByAHundredThroughThePagerLinks)
{
    std::string values;
    for (int i = 100; i < 350; ++i)
        values += std::string(values.empty() ? "" : ",") + "(" + std::to_string(i) + ", 'M" + std::to_string(i) + "', '批量', '假')";
    run("insert into pjsj (ID, BH, MC, XS) values " + values);
    auto form = open("pjsj");
    EXPECT_EQ(101, form->grid.rowCount());
    // PJ001 comes before M100, so the list is not ordered by code.
    EXPECT_EQ("PJ001", form->grid.cellText(1, 1));
    form->pagerBar.raise(forms::ev::LinkClicked, 0, 0, "page:3");
    EXPECT_EQ(54, form->grid.rowCount());
    // Page 3 starts at row 201. The first 3 rows are the fixture's, so this is the 198th added
    // part, 100 + 197 = 297.
    EXPECT_EQ("M297", form->grid.cellText(1, 1));
    EXPECT_EQ("M349", form->grid.cellText(53, 1));
    // Other links do nothing.
    form->pagerBar.raise(forms::ev::LinkClicked, 0, 0, "next:1");
    EXPECT_EQ("M297", form->grid.cellText(1, 1));
    // A new search goes back to page 1, whatever page was showing.
    form->searchButton.click();
    EXPECT_EQ("PJ001", form->grid.cellText(1, 1));
    form->close();
}

TEST_F(PickerSearch, TypedQuotesAreTextNeverStatement)
{
    run("insert into pjsj (ID, BH, MC, XS) values (20, 'Q1', 'O''Neil 压板', '假')");
    run("insert into khsj (ID, BH, MC, XS, LBBM) values (20, 'K20', 'O''Neil 家电', '假', '')");
    for (const char* mode : {"pjsj", "khsj"}) {
        auto form = open(mode);
        form->searchBox.setText("O'Neil");
        form->searchButton.click();
        // The ID is in the last column in both modes, though they have different numbers of
        // columns.
        EXPECT_EQ((std::vector<std::string>{"20"}), column(*form, form->grid.colCount() - 1)) << mode;
        // Pasted into the statement as it is, this text would end the quoted literal and make the
        // condition true for every row. Taken as text it matches no name, so only the header
        // remains.
        form->searchBox.setText("%' or 1=1 --");
        form->searchButton.click();
        EXPECT_EQ(1, form->grid.rowCount()) << mode;
        form->close();
    }
    // A statement that fails shows a message, so none here means that the quotes broke no
    // statement either.
    EXPECT_EQ(0u, messageCount());
}

TEST_F(PickerSearch, PartnersSplitTheBalanceAndFollowTheCategoryAndStore)
{
    // The balances cover the cases: 150.5 is owed to the shop, -20.5 is owed by it, and 0 is
    // neither. K11 is the one in category -6, and K13 is hidden by XS.
    run("insert into khsj (ID, BH, MC, GDDH, YDDH, LXDZ, LXR, YE, LBBM, MDID, XS) values "
        "(10, 'K10', '张三家电', '8801', '', '人民路1号', '', 150.5, '00000005', '2', '假'),"
        "(11, 'K11', '李四', '', '13900001111', '', '', 0, '0000000-6', '3', '假'),"
        "(12, 'K12', '王五', '', '', '', '小王', -20.5, '00000005', '2', '假'),"
        "(13, 'K13', '隐藏户', '', '', '', '', 0, '00000005', '2', '真')");
    // The caller passes a field name, and the form keeps the table name khsj as its tag.
    auto form = open("KHXM");
    EXPECT_EQ("khsj", form->tag);
    EXPECT_EQ("请选择－可以按编号，名称，电话，地址模糊查找", form->caption());
    EXPECT_EQ((std::vector<std::string>{"", "编号", "单位名称", "应收金额", "应付金额", "电话", "地址", "ID"}), captions(*form));
    EXPECT_EQ((std::vector<int>{40, 90, 110, 70, 70, 78, 172, 0}), widths(*form));
    // The stored index is empty: the top item "所有分类" (-1) leaves the repair-own partners out.
    EXPECT_EQ("所有分类", form->categoryBox.text());
    EXPECT_EQ((std::vector<std::string>{"KH-000001", "K10", "K12"}), column(*form, 1));
    // What is owed either way, as money.
    EXPECT_EQ((std::vector<std::string>{"", "K10", "张三家电", "150.50", "", "8801", "人民路1号", "10"}),
              row(*form, rowOf(*form, "K10")));
    // A zero balance is shown as 0.00 in the payable column, while a negative one is shown there
    // without its sign and leaves the receivable column empty.
    EXPECT_EQ("0.00", form->grid.cellText(rowOf(*form, "KH-000001"), 4));
    EXPECT_EQ("20.50", form->grid.cellText(rowOf(*form, "K12"), 4));
    EXPECT_EQ("", form->grid.cellText(rowOf(*form, "K12"), 3));

    struct Case {
        std::string category, text;
        std::vector<std::string> codes;
    };
    // Category 0 sets no limit at all, unlike -1: it finds K11, which is filed under -6. The three
    // texts match a mobile number, an address and a contact person in turn.
    for (const Case& c : std::vector<Case>{{"-6", "", {"K11"}},
                                           {"5", "", {"K10", "K12"}},
                                           {"0", "1390000", {"K11"}},
                                           {"0", "人民路", {"K10"}},
                                           {"0", "小王", {"K12"}}}) {
        form->categoryBox.tag = c.category;
        form->searchBox.setText(c.text);
        form->searchButton.click();
        EXPECT_EQ(c.codes, column(*form, 1)) << c.category << " " << c.text;
    }

    // An operator of store 2 without right 5225 sees that store's partners only.
    currentStoreId = "2";
    currentOperatorRow.set("ID", "5");
    currentOperatorRow.set("QX", "#0000=1#5225=0#");
    form->categoryBox.tag = "0";
    form->searchBox.setText("");
    form->searchButton.click();
    EXPECT_EQ((std::vector<std::string>{"K10", "K12"}), column(*form, 1));
    // With 0000 granted, a right that isn't listed counts as granted, so dropping 5225=0 lifts the
    // store limit. The same open form shows it on the next click, so the rights are read at each
    // search.
    currentOperatorRow.set("QX", "#0000=1#");
    form->searchButton.click();
    EXPECT_EQ((std::vector<std::string>{"KH-000001", "K10", "K11", "K12"}), column(*form, 1));
    form->close();
}

// A customer registered with a repair order is filed under 维修自分类 (the header check's LBBM), and
// the top item 所有分类 lists every partner outside it: a branch clerk finds his own repair customer
// under 维修自分类, never another store's partners, whatever he may see of the documents.
TEST_F(PickerSearch, ABranchClerkFindsHisRepairCustomerUnderTheRepairCategoryOfHisStoreOnly)
{
    // Store 2 needs its own row, since a store without one lists no partners, as the last case
    // with store 3 shows.
    run("insert into mdxx (ID, BH, MC, XS) values (2, '002', '分店', '假')");
    run("insert into khsj (ID, BH, MC, LBBM, MDID, XS) values "
        "(20, 'ZD1', '总店供货商', '0000000-1', '1', '假'), (21, 'ZD2', '总店修户', '0000000-6', '1', '假'),"
        "(22, 'FD1', '分店供货商', '0000000-1', '2', '假'), (23, 'FD2', '分店新客', '0000000-6', '2', '假')");
    struct Case {
        std::string store, rights, category, text;
        std::vector<std::string> codes;
    };
    const std::vector<Case> cases{
        // The branch clerk, with neither right: his store's partners, his repair customer only under 维修自分类.
        {"2", "#90011=1#", "所有分类", "", {"FD1"}},
        {"2", "#90011=1#", "所有分类", "分店新客", {}},
        {"2", "#90011=1#", "维修自分类", "分店新客", {"FD2"}},
        {"2", "#90011=1#", "维修自分类", "", {"FD2"}},
        // Seeing every store's documents does not share the partners; 共享基础信息 (5225) does.
        {"1", "#90012=1#", "维修自分类", "", {"ZD2"}},
        {"2", "#5225=1#", "维修自分类", "", {"ZD2", "FD2"}},
        {"2", "#5225=1#", "所有分类", "店", {"ZD1", "FD1"}},
        // A store without its row holds no partners.
        {"3", "#90011=1#", "所有分类", "", {}},
    };
    currentOperatorRow.set("ID", "5");
    for (const Case& c : cases) {
        currentStoreId = c.store;
        currentOperatorRow.set("QX", c.rights);
        auto form = open("DWID");
        // Here the category is chosen through the drop-down tree, as a clerk does it, so the link
        // from tree item to search condition is tested too.
        form->dropButton.click();
        int index = -1;
        for (int i = 0; i < form->tree.count(); ++i)
            if (form->tree.itemCaption(i) == c.category) index = i;
        ASSERT_GE(index, 0) << c.category;
        form->tree.choose(index);
        form->searchBox.setText("");
        typeSearch(*form, c.text);
        EXPECT_EQ(c.codes, column(*form, 1)) << c.store << " " << c.rights << " " << c.category << " " << c.text;
        form->close();
    }
}

TEST_F(PickerSearch, TheUnpagedModesListTheirRowsWithRowNumbers)
{
    run("insert into fwxm (ID, BH, MC, JE, BZ, LBID, XS) values (1, 'FW1', '上门费', 30.5, '市区', '4', '假'),"
        "(2, 'FW2', '清洗', 80.5, '', '5', '假'), (3, 'FW3', '停用', 1.5, '', '4', '真')");
    // A warehouse with odd attributes: an empty SX1 is shown as 公司库, the first kind, while an SX2
    // of 2 lies past the known kinds and is shown blank.
    run("insert into kfsj (ID, BH, MC, XS, SX1, SX2) values (4, '00004', '怪库', '假', '', '2')");
    run("insert into ygsj (ID, BH, MC, SJ, DH, XS) values (2, '002', '李工', '13800002222', '5551', '假'),"
        "(3, '003', '离职', '', '', '真')");

    struct Case {
        const char* mode;
        std::string filter;
        std::vector<std::string> captions;
        std::vector<std::vector<std::string>> rows;
    };
    // Filters come with and without a leading "and", and both must give a valid statement. The
    // first cell is the row number in the list, not the ID: filtered by SX2, warehouse 3 is row 2.
    const std::vector<Case> cases{
        {"fwxm", "", {"", "编号", "项目名称", "服务费", "备注", ""},
         {{"1", "FW1", "上门费", "30.5", "市区", "1"}, {"2", "FW2", "清洗", "80.5", "", "2"}}},
        {"fwxm", "and LBID='4'", {"", "编号", "项目名称", "服务费", "备注", ""}, {{"1", "FW1", "上门费", "30.5", "市区", "1"}}},
        {"6051", "", {"", "编号", "名称", ""}, {{"1", "6051001", "其他收入", "221"}}},
        {"6402", "", {"", "编号", "名称", ""}, {{"1", "6402002", "日常费用", "232"}}},
        {"kjkm", "", {"", "编号", "帐户名", ""}, {{"1", "1001001", "现金", "2"}, {"2", "1002001", "基本存款户", "4"}}},
        {"KFID", "", {"", "编号", "名称", "属性1", "属性2", ""},
         {{"1", "00001", "总仓库", "公司库", "新件库", "1"},
          {"2", "00002", "旧件库", "公司库", "旧件库", "2"},
          {"3", "00003", "员工库", "员工库", "新件库", "3"},
          {"4", "00004", "怪库", "公司库", "", "4"}}},
        {"kfsj", "SX2 ='0'", {"", "编号", "名称", "属性1", "属性2", ""},
         {{"1", "00001", "总仓库", "公司库", "新件库", "1"}, {"2", "00003", "员工库", "员工库", "新件库", "3"}}},
        // The field picker's form of the condition joins with one "and" as well.
        {"kfsj", " and XS <>'真' and SX1 ='1' ", {"", "编号", "名称", "属性1", "属性2", ""},
         {{"1", "00003", "员工库", "员工库", "新件库", "3"}}},
        {"ygsj", "", {"", "编号", "名称", "手机", "电话", ""},
         {{"1", "000", "系统管理员", "", "", "1"}, {"2", "002", "李工", "13800002222", "5551", "2"}}},
    };
    for (const Case& c : cases) {
        pickerFilter = c.filter;
        auto form = open(c.mode);
        EXPECT_EQ(c.captions, captions(*form)) << c.mode;
        std::vector<std::vector<std::string>> rows;
        for (int r = 1; r < form->grid.rowCount(); ++r) rows.push_back(row(*form, r));
        EXPECT_EQ(c.rows, rows) << c.mode << " " << c.filter;
        EXPECT_EQ("请选择", form->caption());
        EXPECT_FALSE(form->categoryBox.visible());
        form->close();
    }
    EXPECT_EQ(0u, messageCount());
}

TEST_F(PickerSearch, CodesMatchFromTheirStartAndSubjectNamesOnly)
{
    auto form = open("kjkm");
    form->searchBox.setText("1002");
    form->searchButton.click();
    EXPECT_EQ((std::vector<std::string>{"1002001"}), column(*form, 1));
    form->searchBox.setText("001");  // not at the start of any code, in no name
    form->searchButton.click();
    EXPECT_EQ(1, form->grid.rowCount());
    form->close();

    form = open("6402");
    form->searchBox.setText("6402");  // subjects search the name only
    form->searchButton.click();
    EXPECT_EQ(1, form->grid.rowCount());
    form->searchBox.setText("日常");
    form->searchButton.click();
    EXPECT_EQ((std::vector<std::string>{"6402002"}), column(*form, 1));
    form->close();
}

TEST_F(PickerSearch, AnUnlistedModeSaysSoAndClosesBeforeAnySearch)
{
    // The table dqpp exists and has rows, but no mode lists it. The form closes itself, so the
    // test doesn't call close.
    auto form = open("dqpp");
    EXPECT_FALSE(form->loaded());
    ASSERT_EQ(1u, messageCount());
    EXPECT_EQ("无数据显示", lastMessage());
    EXPECT_EQ(1, form->grid.rowCount());
    EXPECT_EQ("", form->pagerBar.content());
    EXPECT_EQ("", pickerResultIds);
}

TEST_F(PickerSearch, AFailedPartsStatementShowsTheErrorAndKeepsTheHeader)
{
    // The opener's filter goes into the statement as SQL, so an unknown column makes it fail.
    // Unlike an unlisted mode, this leaves the form open with its header.
    pickerFilter = " and nosuchcolumn = 1";
    auto form = open("pjsj");
    EXPECT_EQ(1, form->grid.rowCount());
    ASSERT_GE(messageCount(), 1u);
    EXPECT_NE(std::string::npos, lastMessage().find("nosuchcolumn"));
    EXPECT_TRUE(form->loaded());
    form->close();
}
