// An internal notice from one operator to another, through the windows with real clicks and keys:
// written from the main window's message line, shown to its recipient at his login, marked read
// when he opens it, and read back with the sqlite3 program.
#include "mainfixture.h"

#include "admin/messageeditform.h"
#include "common/notices.h"
#include "support/operatorinput.h"
#include "support/treeinput.h"

#include <functional>
#include <string>

namespace internalnotice {

class InternalNoticeTest : public MainFormTest {
protected:
    void SetUp() override
    {
        MainFormTest::SetUp();
        registerMessageEditForm();
        addOperatorWithRights(7, "#0000=1#");
        addOperatorWithRights(8, "#0000=1#");
        addOperatorWithRights(11, "#0000=1#");
    }
    std::string stored(const std::string& query) { return testsupport::sqlite3Says(dir.file("kv_data.wdb"), query); }
    // The message line clicked, with the step run in the editor it opens.
    void clickMessageLine(MainForm& main, const std::function<void(MessageEditForm&)>& step)
    {
        platform::scriptedModalSteps().push_back([step](forms::Window& w) {
            auto* form = dynamic_cast<MessageEditForm*>(&w);
            ASSERT_NE(form, nullptr);
            step(*form);
        });
        testsupport::click(main.超级按钮消息.widget());
        forms::pumpEvents();
        EXPECT_TRUE(platform::scriptedModalSteps().empty());
    }
    void logOut()
    {
        destroyMainForm();
        ASSERT_TRUE(waitFor([] { return mainForm() == nullptr; }));
        forms::pumpEvents();
    }
};

TEST_F(InternalNoticeTest, ANoticeWrittenByOneOperatorIsShownToItsRecipientAtLoginAndMarkedReadWhenOpened)
{
    MainForm& writer = logInAndOpen("op7", "pw");
    EXPECT_EQ(kNoUnreadNoticeCaption, writer.超级按钮消息.caption());
    clickMessageLine(writer, [](MessageEditForm& w) {
        EXPECT_TRUE(w.按钮保存.visible());
        testsupport::click(w.编辑框1.widget());
        testsupport::typeGbk(w.编辑框1.widget(), "明早开会");
        for (int i = 0; i < w.选择列表框1.count(); ++i) {
            if (w.选择列表框1.itemValue(i) == 8) {
                ASSERT_TRUE(testsupport::clickListCheckBox(w.选择列表框1, i));
            }
        }
        testsupport::click(w.按钮保存.widget());
    });
    EXPECT_EQ("明早开会 7 |8| ", stored("select MC||' '||YGID||' '||SYGID||' '||ifnull(YDBZ,'') from xx"));
    // His own notice is not news to the writer.
    EXPECT_EQ(kNoUnreadNoticeCaption, writer.超级按钮消息.caption());
    const std::string id = stored("select ID from xx");
    logOut();

    // Operator 11 is no recipient, though "|8|" is not what matches him: nothing for him.
    MainForm& other = logInAndOpen("op11", "pw");
    EXPECT_EQ(kNoUnreadNoticeCaption, other.超级按钮消息.caption());
    logOut();

    MainForm& reader = logInAndOpen("op8", "pw");
    EXPECT_EQ("  ◆ 您有1条未读消息：明早开会", reader.超级按钮消息.caption());
    EXPECT_EQ(id, reader.超级按钮消息.tag);
    clickMessageLine(reader, [](MessageEditForm& w) {
        EXPECT_EQ("明早开会", w.编辑框1.text());
        EXPECT_FALSE(w.按钮保存.visible());
        testsupport::click(w.按钮2.widget());
    });
    EXPECT_EQ("|8-@", stored("select YDBZ from xx where ID=" + id));
    EXPECT_EQ(kNoUnreadNoticeCaption, reader.超级按钮消息.caption());
    logOut();
}

// Operator 1 is matched by his own ID between bars only, and a notice stays unread until his mark.
TEST(NoticeConditions, AnOperatorsNoticesAreThoseThatNameHimBetweenBars)
{
    const std::string unread = unreadNoticeCondition("1");
    EXPECT_EQ("SYGID like '%|1|%' and ifnull(YGID,'') <> '1' and ifnull(YDBZ,'') not like '%|1-@%'", unread);
    RecordRow notice;
    notice.set("YGID", "7");
    notice.set("YDBZ", "|11-@|21-@");
    EXPECT_FALSE(noticeRead(notice, "1"));
    EXPECT_EQ("查看", noticeOpenMode(notice, "1"));
    notice.set("YDBZ", "|11-@|1-@");
    EXPECT_TRUE(noticeRead(notice, "1"));
    EXPECT_EQ("修改", noticeOpenMode(notice, "7"));
    EXPECT_TRUE(noticeRead(notice, "7"));
}

}  // namespace internalnotice
