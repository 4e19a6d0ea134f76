// The contact card editor never drops typed content without asking: stepping, a new card and
// closing ask "内容已改变，是否保存？" once something was typed, and each answer does what it says.
#include "contactfixture.h"

#include "common/dialogs/messagebox.h"
#include "customers/contactcardeditform.h"

#include <QComboBox>
#include <QLineEdit>
#include <QTest>

#include <algorithm>
#include <functional>
#include <memory>

namespace contactunsavedtest {

constexpr const char* kQuestion = "内容已改变，是否保存？";

class ContactUnsavedTest : public ContactCardTest {
protected:
    static int questionsAsked()
    {
        const std::vector<std::string> shown = messages();
        return static_cast<int>(std::count(shown.begin(), shown.end(), std::string(kQuestion)));
    }
    static void pressEscape(ContactCardEditForm& w)
    {
        QTest::keyClick(w.widget(), Qt::Key_Escape);
        forms::pumpEvents();
    }
    std::string storedContent(const std::string& id) { return sqliteTool("select TZNR from khlx where ID = " + id); }
};

TEST_F(ContactUnsavedTest, LoadingSteppingAndANewCardAskNothingWhileNothingWasTyped)
{
    auto w = openEditor("3", "5");
    EXPECT_FALSE(w->contactCardChanged);
    // Card 7 rebuilds the weekly day boxes and fills the time: still nothing typed.
    clickTool(w->工具条_进销, "下一张");
    EXPECT_EQ("7", contactCardId);
    EXPECT_FALSE(w->contactCardChanged);
    clickTool(w->工具条_进销, "下一张");
    clickTool(w->工具条_进销, "新建");
    EXPECT_EQ("客户联系卡 - 新增", w->caption());
    EXPECT_FALSE(w->contactCardChanged);
    clickTool(w->工具条_进销, "上一张");
    EXPECT_EQ("9", contactCardId);
    pressEscape(*w);
    EXPECT_FALSE(forms::isFormLoaded("ContactCardEditForm"));
    EXPECT_EQ(0, questionsAsked());
}

TEST_F(ContactUnsavedTest, EachKindOfEditMakesStepAsk)
{
    const std::vector<std::pair<const char*, std::function<void(ContactCardEditForm&)>>> edits = {
        {"content", [](ContactCardEditForm& w) { typeInto(w.编辑框2, "改了"); }},
        {"reply", [](ContactCardEditForm& w) { typeInto(w.编辑框6, "改了"); }},
        {"reminder time", [](ContactCardEditForm& w) { typeTime(w, "11:45"); }},
        {"day box", [](ContactCardEditForm& w) {
             testsupport::click(w.dayBoxes().front()->widget());
             forms::pumpEvents();
         }},
        {"reminder switch", [](ContactCardEditForm& w) {
             testsupport::click(w.选择框提醒.widget());
             forms::pumpEvents();
         }},
    };
    for (const auto& [what, edit] : edits) {
        SCOPED_TRACE(what);
        platform::clearShownMessages();
        auto w = openEditor("7", "5");
        edit(*w);
        answer(kMessageNo);
        clickTool(w->工具条_进销, "下一张");
        EXPECT_EQ(1, questionsAsked());
        EXPECT_EQ("9", contactCardId);
        w->close();
    }
}

TEST_F(ContactUnsavedTest, TheAnswersToStepAndNewDoWhatTheySay)
{
    auto w = openEditor("3", "5");
    typeInto(w->编辑框2, "客户说下午来");
    // 取消: the card and what was typed stay.
    answer(kMessageCancel);
    clickTool(w->工具条_进销, "下一张");
    EXPECT_EQ(1, questionsAsked());
    EXPECT_EQ("3", contactCardId);
    EXPECT_EQ("客户说下午来", w->编辑框2.text());
    EXPECT_EQ("机器修好了", storedContent("3"));

    // 是 with a save that fails: the failure is shown and the card stays as typed.
    writeElsewhere("create trigger failing before update on khlx begin select raise(abort, 'disk full'); end");
    answer(kMessageYes);
    clickTool(w->工具条_进销, "下一张");
    EXPECT_EQ(2, questionsAsked());
    EXPECT_NE(std::string::npos, messages().back().find("disk full"));
    EXPECT_EQ("3", contactCardId);
    EXPECT_EQ("客户说下午来", w->编辑框2.text());
    writeElsewhere("drop trigger failing");

    // 是: saved first, then stepped; the next step asks nothing.
    answer(kMessageYes);
    clickTool(w->工具条_进销, "下一张");
    EXPECT_EQ(3, questionsAsked());
    EXPECT_EQ(utf8(u8"客户说下午来"), gbkColumnByTools("select TZNR from khlx where ID = 3"));
    EXPECT_EQ("7", contactCardId);
    clickTool(w->工具条_进销, "上一张");
    EXPECT_EQ(3, questionsAsked());
    EXPECT_EQ("3", contactCardId);
    EXPECT_EQ("客户说下午来", w->编辑框2.text());

    // 否 on 新建: dropped, the new card shown, the stored card untouched.
    typeInto(w->编辑框6, "不要了");
    answer(kMessageCancel);
    clickTool(w->工具条_进销, "新建");
    EXPECT_EQ("3", contactCardId);
    answer(kMessageNo);
    clickTool(w->工具条_进销, "新建");
    EXPECT_EQ(5, questionsAsked());
    EXPECT_EQ("客户联系卡 - 新增", w->caption());
    EXPECT_EQ("", w->编辑框6.text());
    EXPECT_EQ(utf8(u8"明天来取"), gbkColumnByTools("select HFNR from khlx where ID = 3"));

    // 是 on a new card: it is inserted before the next card is shown.
    typeInto(w->编辑框2, "新写的卡");
    w->经手人组合框.choose(1);
    w->类别组合框.choose(1);
    answer(kMessageYes);
    clickTool(w->工具条_进销, "上一张");
    EXPECT_EQ(6, questionsAsked());
    EXPECT_EQ("5", sqliteTool("select DJID from khlx where TZNR = '新写的卡'"));
    EXPECT_EQ("9", contactCardId);
}

TEST_F(ContactUnsavedTest, ClosingAsksByEscapeTitleBarAndCancelButton)
{
    auto w = openEditor("3", "5");
    typeInto(w->编辑框2, "关窗前写的");
    answer(kMessageCancel);
    pressEscape(*w);
    EXPECT_TRUE(forms::isFormLoaded("ContactCardEditForm"));
    answer(kMessageCancel);
    w->widget()->close();
    forms::pumpEvents();
    EXPECT_TRUE(forms::isFormLoaded("ContactCardEditForm"));
    answer(kMessageNo);
    testsupport::click(w->按钮2.widget());
    forms::pumpEvents();
    EXPECT_EQ(3, questionsAsked());
    EXPECT_FALSE(forms::isFormLoaded("ContactCardEditForm"));
    EXPECT_EQ("机器修好了", storedContent("3"));

    // 是 on closing saves and closes.
    auto again = openEditor("3", "5");
    typeInto(again->编辑框2, "关窗前写的");
    answer(kMessageYes);
    pressEscape(*again);
    EXPECT_EQ(4, questionsAsked());
    EXPECT_FALSE(forms::isFormLoaded("ContactCardEditForm"));
    EXPECT_EQ(utf8(u8"关窗前写的"), gbkColumnByTools("select TZNR from khlx where ID = 3"));

    // A successful 保存 closes without asking.
    auto saved = openEditor("3", "5");
    typeInto(saved->编辑框2, "保存了");
    testsupport::click(saved->按钮1.widget());
    forms::pumpEvents();
    EXPECT_EQ(4, questionsAsked());
    EXPECT_FALSE(forms::isFormLoaded("ContactCardEditForm"));
}

}  // namespace contactunsavedtest
