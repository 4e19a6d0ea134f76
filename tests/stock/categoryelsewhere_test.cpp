// The category trees of the goods and partner lists while another workstation writes: a rename or a
// move up or down stands on the categories as the tree showed them, and one renamed, moved or
// deleted meanwhile is refused by its name, nothing written, the tree then shown as it stands.
#include "stockfixture.h"

#include "masterdata/partners/partnerlistform.h"
#include "stock/goodslistform.h"

#include <QLineEdit>
#include <QTest>

namespace categoryelsewhere {

class CategoryElsewhereTest : public StockTest {
protected:
    // The four categories of the fixture's parts in the table: 空调配件 (3) holds 压缩机 (7) and
    // 电机 (8), in that order; 电视配件 (12) beside it.
    void fourCategories(const std::string& table)
    {
        run("delete from " + table + " where ID in (3, 7, 8, 12)");
        run("insert into " + table + " (ID, MC, XMBH, FXMBH, PX) values (3, '空调配件', '3', '-1', '1'), (12, '电视配件', '12', '-1', '2'),"
            "(7, '压缩机', '7', '3', '1'), (8, '电机', '8', '3', '2')");
        platform::clearShownMessages();
    }
    // Runs act on the list window of the table's categories, loaded and active.
    template <class Act>
    static void onList(const std::string& table, Act act)
    {
        if (table == "pjlbsj") {
            GoodsListForm f;
            f.load();
            QApplication::setActiveWindow(f.widget());
            act(f.tree);
        } else {
            PartnerListForm f;
            f.load();
            QApplication::setActiveWindow(f.widget());
            act(f.tree);
        }
    }
    // The caption of the item with the value; "" when the tree shows none.
    static std::string captionOf(const forms::TreeBox& tree, int value)
    {
        for (int i = 0; i < tree.count(); ++i)
            if (tree.itemValue(i) == value) return tree.itemCaption(i);
        return {};
    }
    // The name the operator types into the open label, then Return.
    static void typeName(forms::TreeBox& tree, const char8_t* utf8)
    {
        auto* editor = tree.widget()->findChild<QLineEdit*>();
        ASSERT_NE(nullptr, editor);
        editor->setText(QString::fromUtf8(utf8));
        QTest::keyClick(editor, Qt::Key_Return);
        forms::pumpEvents();
    }
    std::string lastShown() const { return messages().empty() ? std::string() : messages().back(); }
    static std::string withTable(std::string sql, const std::string& table)
    {
        const auto at = sql.find('T');
        if (at != std::string::npos) sql.replace(at, 1, table);
        return sql;
    }
};

constexpr const char* kChanged = "已被其他工作站修改，本次没有写入任何数据。";
constexpr const char* kDeleted = "已被其他工作站删除，本次没有写入任何数据。";

TEST_F(CategoryElsewhereTest, ARenameOfACategoryRenamedMovedOrDeletedWhileTypedIsRefusedByItsName)
{
    struct Case {
        const char* elsewhere;  // T: the table
        bool refused;
        const char* how;     // kChanged or kDeleted when refused
        const char* stored;  // MC|FXMBH|PX of 压缩机 in the file afterwards, "" when gone
        const char* shown;   // its caption in the tree afterwards, "" when none
    };
    const Case cases[] = {
        {"", false, "", "新压缩机|3|1", "新压缩机"},
        // A sibling's change is none of its business.
        {"update T set MC = '电机组', PX = 9 where ID = 8", false, "", "新压缩机|3|1", "新压缩机"},
        {"update T set MC = '压缩机组' where ID = 7", true, kChanged, "压缩机组|3|1", "压缩机组"},
        {"update T set FXMBH = '12' where ID = 7", true, kChanged, "压缩机|12|1", "压缩机"},
        {"update T set PX = 5 where ID = 7", true, kChanged, "压缩机|3|5", "压缩机"},
        {"delete from T where ID = 7", true, kDeleted, "", ""},
    };
    for (const char* table : {"pjlbsj", "khlbsj"})
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(table) + ": " + c.elsewhere);
            fourCategories(table);
            onList(table, [&](forms::TreeBox& tree) {
                pick("重命名");
                rightClickItem(tree, itemOf(tree, "压缩机"));
                ASSERT_TRUE(tree.editingLabel());
                // Another workstation writes while the operator types the new name.
                if (*c.elsewhere) writeElsewhere(withTable(c.elsewhere, table));
                typeName(tree, u8"新压缩机");
                EXPECT_EQ(c.refused ? std::string("类别【压缩机】") + c.how : std::string(), lastShown());
                EXPECT_EQ(c.stored, sqliteTool("select MC || '|' || FXMBH || '|' || PX from " + std::string(table) + " where ID = 7"));
                EXPECT_EQ(c.shown, captionOf(tree, 7));
                EXPECT_FALSE(tree.editingLabel());
                if (c.refused) {
                    EXPECT_EQ(-1, itemOf(tree, "新压缩机"));
                }
            });
        }
}

TEST_F(CategoryElsewhereTest, AMoveUpOfACategoryOrItsSiblingChangedElsewhereIsRefusedByName)
{
    struct Case {
        const char* elsewhere;  // T: the table
        const char* goods;      // the box of the goods list, "" for none
        const char* partners;   // of the partner list, whose menu reads the places afresh
        const char* stored;     // ID=PX@FXMBH of 压缩机 and 电机 afterwards
        const char* shown;      // 电机's caption in the tree afterwards
    };
    const std::string motorChanged = std::string("类别【电机】") + kChanged;
    const std::string compressorChanged = std::string("类别【压缩机】") + kChanged;
    const std::string compressorGone = std::string("类别【压缩机】") + kDeleted;
    const Case cases[] = {
        {"", "", "", "7=2@3,8=1@3", "电机"},
        // The sibling's name is no part of the move.
        {"update T set MC = '压缩机组' where ID = 7", "", "", "7=2@3,8=1@3", "电机"},
        {"update T set MC = '电机组' where ID = 8", motorChanged.c_str(), motorChanged.c_str(), "7=1@3,8=2@3", "电机组"},
        {"update T set PX = 0 where ID = 7", compressorChanged.c_str(), compressorChanged.c_str(), "7=0@3,8=2@3", "电机"},
        {"update T set FXMBH = '12' where ID = 8", motorChanged.c_str(), motorChanged.c_str(), "7=1@3,8=2@12", "电机"},
        // The partner list's menu, read afresh, no longer offers the move.
        {"delete from T where ID = 7", compressorGone.c_str(), "", "8=2@3", "电机"},
    };
    for (const char* table : {"pjlbsj", "khlbsj"})
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(table) + ": " + c.elsewhere);
            fourCategories(table);
            onList(table, [&](forms::TreeBox& tree) {
                if (*c.elsewhere) writeElsewhere(withTable(c.elsewhere, table));
                pick("向上移动");
                rightClickItem(tree, itemOf(tree, "电机"));
                EXPECT_EQ(std::string(table) == "pjlbsj" ? c.goods : c.partners, lastShown());
                EXPECT_EQ(c.stored, sqliteTool("select group_concat(ID || '=' || PX || '@' || FXMBH, ',') from (select * from " +
                                               std::string(table) + " where ID in (7, 8) order by ID)"));
                EXPECT_EQ(c.shown, captionOf(tree, 8));
                EXPECT_EQ(c.shown, tree.itemCaption(tree.selectedIndex()));
            });
        }
}

TEST_F(CategoryElsewhereTest, TheWindowsOwnRenamesAndMovesAreNoChangeElsewhere)
{
    for (const char* table : {"pjlbsj", "khlbsj"}) {
        SCOPED_TRACE(table);
        fourCategories(table);
        onList(table, [&](forms::TreeBox& tree) {
            for (const char8_t* name : {u8"压缩机甲", u8"压缩机乙"}) {
                pick("重命名");
                rightClickItem(tree, itemOf(tree, captionOf(tree, 7)));
                typeName(tree, name);
            }
            pick("向下移动");
            rightClickItem(tree, itemOf(tree, captionOf(tree, 7)));
            pick("重命名");
            rightClickItem(tree, itemOf(tree, captionOf(tree, 7)));
            typeName(tree, u8"压缩机丙");
            // A category the window added itself takes its name as typed.
            pick("新增同级分类");
            rightClickItem(tree, itemOf(tree, "电视配件"));
            typeName(tree, u8"洗衣机配件");
        });
        EXPECT_EQ("", lastShown());
        EXPECT_EQ("压缩机丙|3|2", sqliteTool("select MC || '|' || FXMBH || '|' || PX from " + std::string(table) + " where ID = 7"));
        EXPECT_EQ("1", sqliteTool("select PX from " + std::string(table) + " where ID = 8"));
        EXPECT_EQ("1", sqliteTool("select count(*) from " + std::string(table) + " where MC = '洗衣机配件'"));
    }
}

}  // namespace categoryelsewhere
