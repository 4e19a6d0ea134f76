// The partner editor open on one workstation while another saves the same partner: the later save
// never puts back what the other saved, and what was typed stays until the operator takes the
// stored version.
#include "partnerfixture.h"

#include "masterdata/partners/partnereditform.h"
#include "support/messageanswers.h"

#include <QTest>

namespace {

// Plays two workstations on partner 20: the editor loads the row, writeElsewhere() changes or
// deletes it over another connection, and the editor then tries to save. The order load, write
// elsewhere, save is what creates the conflict, and the last test turns it round by deleting
// before the load. Each test checks the messages, the stored row and whether the editor stayed
// open.
class PartnerElsewhereTest : public PartnerTest {
protected:
    void SetUp() override
    {
        // Has to run first: it creates the database and clears partnerEditId, which is set again
        // below.
        PartnerTest::SetUp();
        partner("20", "DW-01", "甲", "00000003#", "LXR = '张经理', GDDH = '0571-1', YE = 100, BZ = '老客户'");
        partnerEditId = "20";
    }
    void type(PartnerEditForm& f, const std::string& key, const std::string& text)
    {
        const int i = f.partnerEditPanel.findField(key);
        ASSERT_GT(i, 0) << key;
        f.partnerEditPanel.setFieldText(i, text);
    }
    static std::string field(PartnerEditForm& f, const std::string& key)
    {
        return f.partnerEditPanel.getFieldText(f.partnerEditPanel.findField(key));
    }
    static void click(forms::Control& c) { testsupport::click(c.widget()); }

    // The opening words of the message. The question whether to open the stored version follows,
    // so the tests look for this text at position 0 instead of comparing the whole.
    static constexpr const char* kChanged = "单位信息“甲”（DW-01）在本窗口打开后已被其他工作站修改，本次没有写入任何数据。";
};

}  // namespace

TEST_F(PartnerElsewhereTest, ASaveElsewhereOfAColumnTheEditorWritesRefusesTheLaterSave)
{
    struct Case {
        const char* elsewhere;  // what the other workstation saved
        const char* column;
        const char* stored;  // that column as the other saved it
    };
    // One case each for a panel field, the categories, the remark and a flag. None touches GDDH,
    // which the test edits: a change in another column that the editor writes is enough to refuse
    // the save.
    const Case cases[] = {
        {"update khsj set LXR = '王经理' where ID = 20", "LXR", "王经理"},
        {"update khsj set LBBM = '00000012#', LBMC = '厂家#' where ID = 20", "LBBM", "00000012#"},
        {"update khsj set BZ = '分店补记' where ID = 20", "BZ", "分店补记"},
        {"update khsj set XS = '真' where ID = 20", "XS", "真"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.elsewhere);
        // Every case alters the same row, so it is put back before the next editor loads it.
        run("update khsj set LXR = '张经理', GDDH = '0571-1', LBBM = '00000003#', BZ = '老客户', XS = '假' where ID = 20");
        platform::clearShownMessages();
        PartnerEditForm f;
        f.load();
        writeElsewhere(c.elsewhere);
        type(f, "GDDH", "0571-9999");
        f.remarkBox.setText("本店备注");
        // Queued before the click, since the question comes up during the save. 否 declines the
        // stored version and keeps the typed values.
        testsupport::answerMessage("否");
        click(f.saveButton);

        ASSERT_EQ(1u, messages().size());
        EXPECT_EQ(0u, messages().front().find(kChanged)) << messages().front();
        EXPECT_NE(std::string::npos, messages().front().find("是否打开已保存的内容"));
        // Nothing of this save was written, the other's save stands whole.
        EXPECT_EQ("0571-1", stored("select GDDH from khsj where ID = 20"));
        EXPECT_EQ(c.stored, stored(std::string("select ") + c.column + " from khsj where ID = 20"));
        // The editor stays with what was typed.
        EXPECT_TRUE(f.loaded());
        EXPECT_EQ(0, partnerEditSaved);
        EXPECT_EQ("0571-9999", field(f, "GDDH"));
        EXPECT_EQ("本店备注", f.remarkBox.text());
        EXPECT_TRUE(f.saveButton.enabled());
    }
}

TEST_F(PartnerElsewhereTest, TheStoredVersionOpensOnRequestAndItsSaveGoesThrough)
{
    PartnerEditForm f;
    f.load();
    writeElsewhere("update khsj set LXR = '王经理', LBBM = '00000012#' where ID = 20");
    // This text is given up when the question is answered with 是.
    type(f, "LXR", "李经理");
    testsupport::answerMessage("是");
    click(f.saveButton);
    EXPECT_EQ("王经理", stored("select LXR from khsj where ID = 20"));
    // The stored version in the fields and the ticks; the operator types his change again.
    EXPECT_EQ("王经理", field(f, "LXR"));
    EXPECT_EQ("老客户", f.remarkBox.text());
    // The other workstation changed LBBM and not LBMC, so the ticks must come from the codes:
    // 00000012# ticks 厂家 and nothing else.
    for (int i = 0; i < f.tree.count(); ++i)
        EXPECT_EQ(f.tree.itemCaption(i) == "厂家", f.tree.checked(i)) << f.tree.itemCaption(i);
    type(f, "GDDH", "0571-2222");
    click(f.saveButton);
    // Still the one message from the first save: the second is measured against the version just
    // loaded and meets no conflict.
    EXPECT_EQ(1u, messages().size());
    EXPECT_FALSE(f.loaded());
    EXPECT_EQ("王经理|0571-2222|00000012#", stored("select LXR || '|' || GDDH || '|' || LBBM from khsj where ID = 20"));
}

TEST_F(PartnerElsewhereTest, ASaveWithNothingChangedElsewhereOrOnlyWhatTheEditorLeavesGoesThrough)
{
    // The first pass changes nothing elsewhere. The second changes YE and YSJE, which the editor
    // does not write, so neither counts as a conflict.
    for (const char* elsewhere : {"", "update khsj set YE = 320.5, YSJE = 12 where ID = 20"}) {
        SCOPED_TRACE(elsewhere);
        PartnerEditForm f;
        f.load();
        if (*elsewhere) writeElsewhere(elsewhere);
        // Gives 0571-1000 in the first pass and 0571-2000 in the second, so the final query shows
        // that the second save was written.
        type(f, "GDDH", std::string("0571-") + (*elsewhere ? "2" : "1") + "000");
        click(f.saveButton);
        // The streamed text is evaluated only when the expectation fails, and then there is a
        // message to take.
        EXPECT_TRUE(messages().empty()) << messages().back();
        EXPECT_FALSE(f.loaded());
        EXPECT_EQ(1, partnerEditSaved);
    }
    EXPECT_EQ("0571-2000|320.5|张经理", stored("select GDDH || '|' || YE || '|' || LXR from khsj where ID = 20"));
}

TEST_F(PartnerElsewhereTest, APartnerDeletedElsewhereIsNotWrittenBack)
{
    PartnerEditForm f;
    f.load();
    writeElsewhere("delete from khsj where ID = 20");
    type(f, "LXR", "李经理");
    click(f.saveButton);
    ASSERT_EQ(1u, messages().size());
    // The row is gone, so the name and code in the message are those the editor loaded.
    EXPECT_EQ("单位信息“甲”（DW-01）已被其他工作站删除，本次没有写入任何数据。", messages().front());
    EXPECT_EQ("0", stored("select count(*) from khsj where ID = 20"));
    EXPECT_TRUE(f.loaded());
    EXPECT_EQ("李经理", field(f, "LXR"));
}

TEST_F(PartnerElsewhereTest, AnEditorThatReadNoRowWritesNoneNotEvenIntoAPartnerMadeSinceUnderItsId)
{
    writeElsewhere("delete from khsj where ID = 20");
    PartnerEditForm f;
    f.load();
    // Nothing to change: the editor says so and closes rather than offer an empty row to save.
    ASSERT_EQ(1u, messages().size());
    EXPECT_EQ("要修改的往来单位已被其他工作站删除。", messages().front());
    EXPECT_FALSE(f.loaded());
    // The ID is taken again by a different partner, which must be left alone by the editor that
    // found no row.
    writeElsewhere("insert into khsj (ID, BH, MC, LXR, BZ) values (20, 'DW-09', '新客户', '周经理', '新')");
    EXPECT_EQ("1", stored("select count(*) from khsj where ID = 20 and MC = '新客户'"));
}
