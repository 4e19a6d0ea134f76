// The cloud SMS account window driven with real keys and clicks on copies of the new database: the
// blank-account refusal, the account stored (its password sealed) among the company settings of
// sysinfo row 1 (read back with the sqlite3 program), a write the database refuses, and the
// password typed once more.
#include "messaging/windows/messagingfixture.h"

#include "data/mastertables.h"
#include "messaging/cloudsmssettings.h"
#include "messaging/windows/cloudsmssettingsform.h"
#include "platform/forms/superbtn.h"
#include "support/htmlinput.h"
#include "support/renderingcheck.h"
#include "support/testsupport.h"

#include <functional>
#include <string>
#include <vector>

namespace cloudsmstest {

class CloudSmsSettingsTest : public MessagingTest {
protected:
    void SetUp() override
    {
        MessagingTest::SetUp();
        // The account this workstation logged in with, as stored.
        systemSettings = masterTables.loadSystemInfo();
        messaging::ShownCloudAccount none = messaging::shownCloudAccount();
        ASSERT_EQ("", messaging::saveCloudAccount({"old", "111", "旧签名"}, none));
    }
    // Opens the window as the SMS centre does; the step sees it while it is open. True when it
    // closed by itself.
    bool openAndRun(const std::function<void(CloudSmsSettingsForm&)>& step)
    {
        bool closedByItself = true;
        platform::scriptedModalSteps().push_back([&](forms::Window& w) {
            auto* form = dynamic_cast<CloudSmsSettingsForm*>(&w);
            ASSERT_NE(nullptr, form);
            step(*form);
            closedByItself = !form->loaded();
            if (form->loaded()) form->close();
        });
        openWindow("CloudSmsSettingsForm", {WindowPlacement::Modal, nullptr, std::string()});
        return closedByItself;
    }
    static void retype(forms::EditBox& box, const std::string& text)
    {
        box.setText("");
        testsupport::click(box.widget());
        testsupport::typeGbk(box.widget(), text);
        forms::pumpEvents();
    }
    static void ok(CloudSmsSettingsForm& w)
    {
        testsupport::click(w.超级按钮云确定.widget());
        forms::pumpEvents();
    }
    // A member of the company JSON of sysinfo row 1 as the sqlite3 program reads it.
    std::string storedMember(const std::string& name)
    {
        return sqliteTool("select json_extract(SZ, '$.\"" + name + "\"') from sysinfo where ID = 1");
    }
    // Answers the confirmation box with the text typed into it (or cancels it).
    void confirmWith(const std::string& typed, bool cancel = false)
    {
        platform::scriptedModalSteps().push_back([typed, cancel](forms::Window& w) {
            EXPECT_EQ("确认密码", w.caption());
            auto* box = w.findAs<forms::EditBox>("编辑框_输入");
            ASSERT_NE(nullptr, box);
            EXPECT_TRUE(box->passwordMode());
            testsupport::typeGbk(box->widget(), typed);
            forms::pumpEvents();
            testsupport::click(w.findAs<forms::Button>(cancel ? "按钮_取消" : "按钮_确定")->widget());
        });
    }
};

TEST_F(CloudSmsSettingsTest, ShowsTheAccountMaskedAndTheRulesLineByLine)
{
    EXPECT_TRUE(openAndRun([](CloudSmsSettingsForm& w) {
        EXPECT_EQ("云短信设置", w.caption());
        EXPECT_EQ("old|111|旧签名", w.编辑框帐号.text() + "|" + w.编辑框密码.text() + "|" + w.编辑框签名.text());
        EXPECT_TRUE(w.编辑框密码.passwordMode());
        EXPECT_FALSE(w.编辑框帐号.passwordMode());
        EXPECT_EQ("确定", w.超级按钮云确定.caption());
        EXPECT_EQ("修改云端密码", testsupport::shownText(w.简单超文本框1.view()));
        const std::vector<std::string> lines{
            " 内容规范",
            "    * 必须带有【签名】，签名内容为：公司或品牌名称，字数要求2-10个字符，运营商规定必填。",
            "    * 签名只能选择审核过的签名。发短信内容首尾不能添加【】",
            "    * 内容合法，不能发送房产、发票、移民等国家法律法规严格禁止的内容。",
            "    * 发送不合法信息，如果帐号被封，充值费用不退还。",
            "计费规则",
            "    * 短信字数<=70个字，按照70个字一条短信计算。中文英文符号统一计算为一个字符。",
            "    * 短信字数>70个字，占用3个字符作为分条字符，按照67个字记为一条短信计算，多条短信可能在部分手机系统上呈现为一条短信的形态，测试时请注意。",
            "    * 发送的短信每条0.10元。",
            "审核规则",
            "    * 签名跟模板报备的情况下，短信发送将直接提交给网关。",
            "    * 如果出现批量短信发送驳回的情况，可能为“敏感词拦截”进入人工审核，请联系客服。"};
        std::string joined;
        for (const std::string& line : lines) joined += (joined.empty() ? "" : "\n\n") + line;
        EXPECT_EQ(joined, w.标签4.text());

        const std::string path = testsupport::renderingPath("messaging", "cloud_sms_settings");
        ASSERT_TRUE(w.savePng(path));
        const QImage image = testsupport::readRendering(path);
        EXPECT_GT(testsupport::darkPixels(image, testsupport::areaIn(w.widget(), w.标签4.widget())), 2000);
        w.close();
    }));
}

TEST_F(CloudSmsSettingsTest, AnAccountOrPasswordOfBlanksIsRefusedAndNothingStored)
{
    const std::string before = stored("select SZ from sysinfo where ID = 1");
    struct Case {
        const char* account;
        const char* password;
    } cases[] = {{"   ", "123"}, {"　 　", "123"}, {"acc", ""}, {"acc", " 　"}, {"", ""}};
    for (const Case& c : cases) {
        platform::clearShownMessages();
        EXPECT_FALSE(openAndRun([&](CloudSmsSettingsForm& w) {
            retype(w.编辑框帐号, c.account);
            retype(w.编辑框密码, c.password);
            ok(w);
        })) << c.account << "|" << c.password;
        EXPECT_EQ((std::vector<std::string>{"帐号或密码信息不完整，信息必须全部填写！"}), messages());
    }
    EXPECT_EQ(before, stored("select SZ from sysinfo where ID = 1"));
    EXPECT_EQ("old", systemSettings.getCloudAccount());
}

TEST_F(CloudSmsSettingsTest, TheAccountIsStoredAsTypedAndEveryOtherCompanySettingStays)
{
    // Another workstation renamed the company after this one logged in.
    writeElsewhere("update sysinfo set SZ = replace(SZ, '\"单位名称\":\"\"', '\"单位名称\":\"新店名\"') where ID = 1");
    ASSERT_EQ("新店名", storedMember("单位名称"));
    const std::vector<std::string> others{"地址", "电话", "单位性质", "机号查询天数", "回访超期时限", "服务条款", "页显示数"};
    std::vector<std::string> before;
    for (const std::string& key : others) before.push_back(storedMember(key));

    EXPECT_TRUE(openAndRun([](CloudSmsSettingsForm& w) {
        retype(w.编辑框帐号, "  shop01");
        retype(w.编辑框密码, "pa'ss\"1");
        retype(w.编辑框签名, "");
        ok(w);
    }));
    EXPECT_TRUE(messages().empty());
    EXPECT_EQ("  shop01", storedMember("云端帐号"));
    // The password is sealed in the row (and so in every backup of the file), never in the clear.
    const std::string sealed = storedMember("云端密码");
    EXPECT_EQ(0u, sealed.find("{kvsb1}")) << sealed;
    EXPECT_EQ(std::string::npos, stored("select SZ from sysinfo where ID = 1").find("pa'ss"));
    EXPECT_EQ("", storedMember("云端签名"));
    EXPECT_EQ("新店名", storedMember("单位名称"));
    for (std::size_t i = 0; i < others.size(); ++i) EXPECT_EQ(before[i], storedMember(others[i])) << others[i];
    EXPECT_EQ("  shop01|pa'ss\"1|", systemSettings.getCloudAccount() + "|" + systemSettings.getCloudPassword() + "|" +
                                        systemSettings.getCloudSignature());
    // The next login reads the same account and password.
    EXPECT_EQ("  shop01", masterTables.loadSystemInfo().getCloudAccount());
    EXPECT_EQ("pa'ss\"1", masterTables.loadSystemInfo().getCloudPassword());
}

TEST_F(CloudSmsSettingsTest, AWriteTheDatabaseRefusesKeepsTheWindowAndTheSettings)
{
    writeElsewhere("create trigger keep_settings before update on sysinfo begin select raise(abort, '设置只读'); end");
    EXPECT_FALSE(openAndRun([](CloudSmsSettingsForm& w) {
        retype(w.编辑框帐号, "new");
        retype(w.编辑框密码, "222");
        ok(w);
        EXPECT_TRUE(w.loaded());
    }));
    ASSERT_EQ(1u, messages().size());
    EXPECT_NE(std::string::npos, messages()[0].find("设置只读")) << messages()[0];
    EXPECT_EQ("old|111", systemSettings.getCloudAccount() + "|" + systemSettings.getCloudPassword());
    EXPECT_EQ("old", storedMember("云端帐号"));
}

// Another workstation stored the account after this one logged in: what it stored is kept and named,
// this window keeps what was typed, and a second 确定 stores it over the account the operator was
// told of. Its change to another company setting is no reason to refuse.
TEST_F(CloudSmsSettingsTest, AnAccountStoredElsewhereMeanwhileIsKeptAndNamed)
{
    const std::string before = stored("select SZ from sysinfo where ID = 1");
    writeElsewhere("update sysinfo set SZ = replace(SZ, '\"云端签名\":\"旧签名\"', '\"云端签名\":\"别家\"') where ID = 1");
    ASSERT_EQ("别家", storedMember("云端签名"));
    const std::string theirs = stored("select SZ from sysinfo where ID = 1");
    EXPECT_TRUE(openAndRun([&](CloudSmsSettingsForm& w) {
        EXPECT_EQ("旧签名", w.编辑框签名.text());
        retype(w.编辑框帐号, "new");
        ok(w);
        EXPECT_TRUE(w.loaded());
        ASSERT_EQ(1u, messages().size());
        EXPECT_EQ("设置【云短信帐号】已被其他工作站修改，本次没有写入任何数据。", messages()[0]);
        EXPECT_EQ(theirs, stored("select SZ from sysinfo where ID = 1"));
        EXPECT_EQ("new", w.编辑框帐号.text());
        ok(w);
    }));
    EXPECT_EQ("new|旧签名", storedMember("云端帐号") + "|" + storedMember("云端签名"));
    EXPECT_NE(before, stored("select SZ from sysinfo where ID = 1"));

    writeElsewhere("update sysinfo set SZ = replace(SZ, '\"单位名称\":\"\"', '\"单位名称\":\"新店名\"') where ID = 1");
    EXPECT_TRUE(openAndRun([](CloudSmsSettingsForm& w) {
        retype(w.编辑框帐号, "newer");
        ok(w);
    }));
    EXPECT_EQ("newer|新店名", storedMember("云端帐号") + "|" + storedMember("单位名称"));
}

TEST_F(CloudSmsSettingsTest, ThePasswordTypedAgainIsComparedWhateverItsCharacters)
{
    EXPECT_FALSE(openAndRun([&](CloudSmsSettingsForm& w) {
        retype(w.编辑框帐号, "  ");
        ASSERT_TRUE(testsupport::clickShownText(w.简单超文本框1.view(), "修改云端密码"));
        EXPECT_EQ((std::vector<std::string>{"帐号不能为空"}), messages());

        retype(w.编辑框帐号, "shop");
        retype(w.编辑框密码, "abc-123");
        platform::clearShownMessages();
        confirmWith("abc-123");
        ASSERT_TRUE(testsupport::clickShownText(w.简单超文本框1.view(), "修改云端密码"));
        EXPECT_TRUE(messages().empty());

        confirmWith("abc-12");
        ASSERT_TRUE(testsupport::clickShownText(w.简单超文本框1.view(), "修改云端密码"));
        EXPECT_EQ((std::vector<std::string>{"   确认密码错误！   "}), messages());

        platform::clearShownMessages();
        confirmWith("x", true);
        ASSERT_TRUE(testsupport::clickShownText(w.简单超文本框1.view(), "修改云端密码"));
        EXPECT_TRUE(messages().empty());
        EXPECT_EQ("abc-123", w.编辑框密码.text());
    }));
    EXPECT_EQ("old", systemSettings.getCloudAccount());
}

}  // namespace cloudsmstest
