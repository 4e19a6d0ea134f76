// The part editor open on one workstation while another saves the same part: the later save never
// puts back what the other saved; a stock figure moved by a document meanwhile is no reason to refuse.
#include "stockfixture.h"

#include "stock/parteditform.h"
#include "support/panelinput.h"

namespace {

// Plays two workstations on part 20: the editor loads it, writeElsewhere changes the row behind
// its back, and the editor then saves. The order matters, because a change made before load()
// would simply be loaded. The tests follow the three outcomes: a refusal that leaves row and
// typing alone, a save that passes because only stock figures moved, and a reload that drops the
// typing when the user answers 是.
class PartElsewhereTest : public StockTest {
protected:
    // The base set-up comes first, as the update needs its database. The values written here are
    // the ones the tests later expect to survive or to return, such as 3/8 and 常用.
    void SetUp() override
    {
        StockTest::SetUp();
        run("update pjsj set GG = '3/8', XSJ = 12, KC = 5, BZ = '常用' where ID = 20");
        partEditId = "20";
    }
    static std::string field(const PartEditForm& e, const std::string& key)
    {
        return e.partFieldPanel.getFieldText(e.partFieldPanel.findField(key));
    }
    static void click(forms::Control& c) { testsupport::click(c.widget()); }
    static std::vector<std::string> tickedCaptions(const forms::TreeBox& tree)
    {
        std::vector<std::string> out;
        for (int i = 0; i < tree.count(); ++i)
            if (tree.checked(i)) out.push_back(tree.itemCaption(i));
        return out;
    }
};

}  // namespace

TEST_F(PartElsewhereTest, ASaveElsewhereOfWhatTheEditorWritesRefusesTheLaterSaveAndWritesNothing)
{
    // Each statement touches something the editor itself saves: the name, the price, the
    // categories, and the remark together with the XS mark.
    const char* const elsewhere[] = {
        "update pjsj set MC = '紫铜管' where ID = 20",
        "update pjsj set XSJ = 15 where ID = 20",
        "update pjsj set LBBM = '00000012#' where ID = 20",
        "update pjsj set BZ = '分店停售', XS = '真' where ID = 20",
    };
    for (const char* sql : elsewhere) {
        SCOPED_TRACE(sql);
        // SetUp runs once for the whole test, so each round has to undo what the round before
        // wrote.
        run("update pjsj set MC = '铜管', GG = '3/8', XSJ = 12, LBBM = '00000003#', BZ = '常用', XS = '假' where ID = 20");
        platform::clearShownMessages();
        PartEditForm e;
        e.load();
        writeElsewhere(sql);
        // Taken after the other workstation's write. Comparing the whole row later reveals a write
        // to any column.
        const std::string before = sqliteTool("select * from pjsj where ID = 20");
        testsupport::typeAndEnter(e.partFieldPanel, "GG", "1/2");
        e.remarkBox.setText("总店备注");
        answer("否");
        click(e.saveButton);

        ASSERT_EQ(1u, messages().size());
        // A result of 0 from find means the message begins with this text. It names the part as it
        // was when opened: 铜管, even in the round that renamed it to 紫铜管.
        EXPECT_EQ(0u, messages().front().find("配件“铜管”（PJ-0001）在本窗口打开后已被其他工作站修改，本次没有写入任何数据。")) << messages().front();
        EXPECT_EQ(before, sqliteTool("select * from pjsj where ID = 20"));
        EXPECT_TRUE(e.loaded());
        EXPECT_EQ("1/2", field(e, "GG"));
        EXPECT_EQ("总店备注", e.remarkBox.text());
    }
}

TEST_F(PartElsewhereTest, StockMovedElsewhereOrNothingChangedLetsTheSaveThrough)
{
    // The empty string is the round in which nobody else writes.
    for (const char* sql : {"", "update pjsj set KC = 2, QC = 1 where ID = 20"}) {
        SCOPED_TRACE(sql);
        PartEditForm e;
        e.load();
        if (*sql) writeElsewhere(sql);
        // The two rounds type different sizes, so the second save also has a change to store and
        // 1/4 is what remains.
        testsupport::typeAndEnter(e.partFieldPanel, "GG", *sql ? "1/4" : "1/2");
        click(e.saveButton);
        // The streamed part is evaluated only when the check fails, so back() is not called on an
        // empty list.
        EXPECT_TRUE(messages().empty()) << messages().back();
        EXPECT_FALSE(e.loaded());
    }
    // KC is 2.0, the figure moved elsewhere, and not the 5 the editor had loaded.
    EXPECT_EQ("1/4|2.0|12.0|常用", sqliteTool("select GG, KC, XSJ, BZ from pjsj where ID = 20"));
}

TEST_F(PartElsewhereTest, TheStoredVersionReplacesWhatWasTypedOnlyWhenAskedFor)
{
    PartEditForm e;
    e.load();
    writeElsewhere("update pjsj set XSJ = 15, LBBM = '00000007#' where ID = 20");
    testsupport::typeAndEnter(e.partFieldPanel, "GG", "1/2");
    answer("是");
    click(e.saveButton);
    // The typed 1/2 is gone and the stored size is back; the ticks are rebuilt from the new codes
    // too.
    EXPECT_EQ("3/8", field(e, "GG"));
    EXPECT_EQ("15", field(e, "XSJ").substr(0, 2));
    EXPECT_EQ(std::vector<std::string>{"压缩机"}, tickedCaptions(e.tree));
    // Nothing typed is left unsaved, so closing asks nothing; the change typed again goes through.
    testsupport::typeAndEnter(e.partFieldPanel, "GG", "1/2");
    // This save is measured against the reloaded version, so it passes and the message count stays
    // at the one question from before.
    click(e.saveButton);
    EXPECT_FALSE(e.loaded());
    EXPECT_EQ(1u, messages().size());
    EXPECT_EQ("1/2|15.0|00000007#", sqliteTool("select GG, XSJ, LBBM from pjsj where ID = 20"));
}
