/*
 * Drives the modem settings window with clicks, typed text and menu choices against a simulated
 * serial modem, then checks the log box, the messages shown, the commands the modem got and the
 * rows stored in the database. Window and simulator are new for each test and meet through the
 * com1 to com3 entries of the test's own sys.ini. The modem work goes on after a click returns, so
 * the tests pump events with waitFor until a result shows. The worker and its clock are shared
 * state that outlives a window, which makes the order of the clean-up matter.
 */
#include "messaging/windows/messagingfixture.h"

#include "messaging/windows/modemsettingsform.h"
#include "messaging/windows/smscenterform.h"
#include "platform/ini.h"
#include "support/modemsimulator.h"
#include "support/renderingcheck.h"
#include "support/testsupport.h"
#include "support/treeinput.h"

#include <QTest>

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <memory>

namespace {

// QueriesAndTheCommandList looks for these digits in the log after choosing AT+CSCA?.
const std::string kSettingsCentreReply = "\r\n+CSCA: \"+8610987654321\",145\r\n\r\nOK\r\n";

class ModemSettingsTest : public MessagingTest {
protected:
    void SetUp() override
    {
        // Comes first because it sets sysIniPath, which the port entries below are written to.
        MessagingTest::SetUp();
        // The modem's pauses shortened fifty times; a wait keeps at least 50 ms, a reply 1.5 s in all,
        // and a reply the simulated modem still has on its way is waited for however busy the machine.
        setSharedModemClock(messaging::ModemClock(0.02, 50, 1500).settledBy(modem.settling([] {
            // The worker is looked up at each call instead of being captured, since the shared one
            // is released between tests.
            return sharedModemWorker().silentReads();
        })));
        // The modem sits on the third port; the first two name no device.
        platform::writePrivateProfileString("串口", "com1", "/nonexistent/ttyUSB8", sysIniPath);
        platform::writePrivateProfileString("串口", "com2", "/nonexistent/ttyUSB9", sysIniPath);
        // Index 2 of the port box stands for this entry, hence the openPort(2) in the tests that
        // need a working modem.
        platform::writePrivateProfileString("串口", "com3", modem.device(), sysIniPath);
        modem.script("AT+CSCA?", kSettingsCentreReply);
        modem.script("AT+CGMI", "\r\nWAVECOM\r\n\r\nOK\r\n");
        modem.script("AT+CMGF=0", "\r\nOK\r\n");
        // A bare OK means no messages are stored. Tests that want one received script this command
        // again with a listing.
        modem.script("AT+CMGL=", "\r\nOK\r\n");
        modem.script("AT+CMGD=", "\r\nOK\r\n");
        // The window shows only the first figure, so the tests expect "23" from this reply.
        modem.script("AT+CSQ", "\r\n+CSQ: 23,99\r\n\r\nOK\r\n");
        // An empty reply keeps the modem silent on this command, which is how the timeout line in
        // the log is provoked.
        modem.script("AT+CMGR=16", "");
        // Made only now, so that the ini entries, the clock and the scripted replies are in place
        // before the window can use them.
        form = std::make_unique<ModemSettingsForm>();
        form->load();
        forms::pumpEvents();
    }
    void TearDown() override
    {
        // A test may have reset the window itself, as ClosingStopsTheModemAndIsRegistered does, so
        // the pointer can be null here.
        if (form) form->close();
        form.reset();
        // Releases the shared worker, so the window has to be gone first.
        MessagingTest::TearDown();
        // The clock asks this test's modem, which goes with the test.
        setSharedModemClock(messaging::ModemClock());
    }
    // Chooses the port by its index, clicks the button and waits until the button is enabled
    // again. That means only that the attempt has ended: openPort(0) passes although its device
    // does not exist, so callers check the caption for the outcome. A failed ASSERT leaves this
    // helper but not the test that called it.
    void openPort(int comIndex)
    {
        form->组合框端口.setCurrentIndex(comIndex);
        form->按钮打开串口.click();
        ASSERT_TRUE(waitFor([this] { return form->按钮打开串口.enabled(); }));
    }
    // The log box shows its line breaks as "\n".
    std::string log() const { return form->编辑框1.text(); }
    static std::string lf(std::string text)
    {
        // Only the "\r" is erased and the search starts again from the front, so "a\r\nb" becomes
        // "a\nb". Each pass shortens the text, which ends the loop.
        for (std::size_t at; (at = text.find("\r\n")) != std::string::npos;) text.erase(at, 1);
        return text;
    }

    // Declared before the window so that it is destroyed after it, and it still exists while
    // TearDown runs.
    testsupport::ModemSimulator modem;
    std::unique_ptr<ModemSettingsForm> form;
};

TEST_F(ModemSettingsTest, StartsAsThePartSetsItUp)
{
    EXPECT_EQ(" 短信", form->caption());
    // No port is preselected, the state PortButtonWithoutAPortChosen starts from.
    EXPECT_EQ(-1, form->组合框端口.currentIndex());
    EXPECT_EQ("com6", form->组合框端口.itemText(5));
    // The item data is the port number, one above the index.
    EXPECT_EQ(6, form->组合框端口.itemData(5));
    EXPECT_EQ("9600", form->组合框波特率.itemText(form->组合框波特率.currentIndex()));
    EXPECT_EQ("8", form->组合框数据位.itemText(form->组合框数据位.currentIndex()));
    EXPECT_EQ("1", form->组合框停止位.itemText(form->组合框停止位.currentIndex()));
    ASSERT_EQ(16, form->超级列表框1.count());
    EXPECT_EQ("AT+CCID", form->超级列表框1.itemText(0, 0));
    EXPECT_EQ("信号质量。+CSQ: 17,99", form->超级列表框1.itemText(4, 1));
    EXPECT_EQ("AT+CSMS?", form->超级列表框1.itemText(15, 0));
    EXPECT_EQ("", form->超级列表框1.itemText(15, 1));
    EXPECT_TRUE(form->时钟1.running());
    EXPECT_EQ(200, form->时钟1.interval());
    EXPECT_EQ("", form->标签3.text());
    testsupport::click(form->编辑框3.widget());
    testsupport::key(form->编辑框3.widget(), Qt::Key_End);
    testsupport::typeGbk(form->编辑框3.widget(), "短信");
    forms::pumpEvents();
    // The label counts characters, not bytes: two Chinese characters give 6 here and a single "Z"
    // gives 5 in WindowRepaintsWhileAQueryWaits, which fits a box that starts with four
    // characters.
    EXPECT_EQ("6", form->标签3.text());
}

TEST_F(ModemSettingsTest, PortButtonWithoutAPortChosen)
{
    form->按钮打开串口.click();
    EXPECT_EQ("请选择端口号！", lastMessage());
    // The refusal comes before anything is sent to the modem.
    EXPECT_TRUE(modem.lines().empty());
    EXPECT_EQ("打开串口", form->按钮打开串口.caption());
}

TEST_F(ModemSettingsTest, OpenAndCloseThePort)
{
    openPort(0);  // no device there
    // The window starts with the caption 打开串口 and shows 打开端口 only after an attempt or a close, so
    // this also proves that the click was handled.
    EXPECT_EQ("打开端口", form->按钮打开串口.caption());
    EXPECT_FALSE(form->单选框1.checked());
    EXPECT_TRUE(form->组合框端口.enabled());

    openPort(2);
    EXPECT_EQ("关闭端口", form->按钮打开串口.caption());
    EXPECT_TRUE(form->单选框1.checked());
    for (forms::ComboBox* box : {&form->组合框端口, &form->组合框波特率, &form->组合框校验位, &form->组合框数据位,
                                 &form->组合框停止位})
        EXPECT_FALSE(box->enabled());
    // That nothing is sent can only be shown by giving the worker time in which it could have sent
    // something.
    forms::pumpEventsFor(300);
    EXPECT_TRUE(modem.lines().empty()) << "the button opens the port alone";

    form->按钮打开串口.click();
    EXPECT_EQ("打开端口", form->按钮打开串口.caption());
    EXPECT_FALSE(form->单选框1.checked());
    for (forms::ComboBox* box : {&form->组合框端口, &form->组合框波特率, &form->组合框校验位, &form->组合框数据位,
                                 &form->组合框停止位})
        EXPECT_TRUE(box->enabled());
    // Covers the whole test: even the failed open of com1 showed no message.
    EXPECT_TRUE(messages().empty());
}

TEST_F(ModemSettingsTest, ConnectionTestFindsTheModemOnTheThirdPort)
{
    form->按钮11.click();
    ASSERT_TRUE(waitFor([this] { return log().find("结束") != std::string::npos; }));
    // The elapsed seconds differ from run to run, so the log is compared in two pieces, up to 耗时
    // and from 秒 on.
    const std::string expectedStart = "\r\n开始" + std::string(69, '-') + "\r\nERROR/端口启动失败！com1\r\nERROR/端口启动失败！com2" +
                                      "\r\n连接设备成功 耗时";
    EXPECT_EQ(0u, log().find(lf(expectedStart))) << log();
    EXPECT_NE(std::string::npos, log().find(lf("秒\r\n结束" + std::string(57, '-'))));
    // The search stops at the first port that answers, so nothing after com3 is tried.
    EXPECT_EQ(std::string::npos, log().find("com4"));
    // The search leaves the port button and its mark as they were, although the worker keeps
    // running afterwards.
    EXPECT_EQ("打开串口", form->按钮打开串口.caption());
    EXPECT_FALSE(form->单选框1.checked());
    EXPECT_TRUE(sharedModemWorker().started());
}

TEST_F(ModemSettingsTest, QueriesAndTheCommandList)
{
    openPort(2);
    form->按钮3.click();
    ASSERT_TRUE(waitFor([] { return !platform::shownMessages().empty(); }));
    EXPECT_EQ("23", lastMessage());

    EXPECT_FALSE(form->超级列表框1.visible());
    form->按钮更多.click();
    EXPECT_TRUE(form->超级列表框1.visible());
    EXPECT_EQ(form->按钮更多.top() - 200, form->超级列表框1.top());
    EXPECT_EQ(0, form->超级列表框1.left());
    EXPECT_EQ(500, form->超级列表框1.width());
    clickRow(form->超级列表框1, 1);  // AT+CSCA?
    // Choosing a command hides the list again, which is why it is reopened before the second
    // choice.
    EXPECT_FALSE(form->超级列表框1.visible());
    ASSERT_TRUE(waitFor([this] { return log().find("8610987654321") != std::string::npos; })) << log();
    form->按钮更多.click();
    clickRow(form->超级列表框1, 6);  // AT+CMGR=16: no answer
    ASSERT_TRUE(waitFor([this] { return log().find("ERROR/") != std::string::npos; }));
    EXPECT_NE(std::string::npos, log().find(lf("\r\nERROR/获取数据超时5"))) << log();

    // 按钮8 does nothing.
    const std::size_t lines = modem.lines().size();
    form->按钮8.click();
    forms::pumpEventsFor(200);
    EXPECT_EQ(lines, modem.lines().size());
}

TEST_F(ModemSettingsTest, WindowRepaintsWhileAQueryWaits)
{
    openPort(2);
    // With the replies held back the query cannot end, so the checks up to the release surely run
    // while it is waiting.
    modem.holdReplies(true);
    form->按钮3.click();
    // The handler has returned: the window takes typing and paints while the modem answers.
    EXPECT_TRUE(messages().empty());
    testsupport::click(form->编辑框3.widget());
    testsupport::typeGbk(form->编辑框3.widget(), "Z");
    forms::pumpEvents();
    EXPECT_EQ("5", form->标签3.text());
    EXPECT_TRUE(form->savePng(testsupport::renderingPath("messaging", "modem_waiting")));
    EXPECT_TRUE(messages().empty());
    // The query started above now ends with its normal result, so the typing and painting in
    // between did not disturb it.
    modem.holdReplies(false);
    ASSERT_TRUE(waitFor([] { return !platform::shownMessages().empty(); }));
    EXPECT_EQ("23", lastMessage());
}

TEST_F(ModemSettingsTest, TestSmsAndAReceivedMessageReachTheLog)
{
    form->编辑框2.setText("");
    form->编辑框3.setText("");
    form->超级按钮1.click();
    // The checks run in the order number, text, port, and each step here fills in just the one
    // that failed before.
    EXPECT_EQ((std::vector<std::string>{"手机号码不能空"}), messages());
    form->编辑框2.setText("10086");
    form->超级按钮1.click();
    EXPECT_EQ("短信内容不能为空", lastMessage());
    form->编辑框3.setText("YECX");
    form->超级按钮1.click();  // the port is not open: refused, nothing shown
    // The count still stands at the two messages from the empty number and the empty text.
    EXPECT_EQ(2u, messageCount());

    openPort(2);
    modem.script("AT+CMGL=", "\r\n" + std::string(kSampleSmsListing));
    form->超级按钮1.click();
    // The message is sent before the modem is listed again, so its line comes first, whether or not
    // the received one came in the same tick of the window's clock.
    ASSERT_TRUE(waitFor([this] { return log().find("有新短信状态") != std::string::npos; })) << log();
    const std::string sent = lf("检查发送短信状态 (Succeed):10086:YECX\r\n");
    EXPECT_EQ(sent, log().substr(0, sent.size())) << log();
    // Starting exactly where the sent line ends, the received line follows with nothing between
    // them.
    EXPECT_EQ(sent.size(), log().find(lf("有新短信状态 ():8613912345678:测试短信\r\n"))) << log();
    form->按钮更多.click();
    form->savePng(testsupport::renderingPath("messaging", "modem_settings"));
}

TEST_F(ModemSettingsTest, AReceivedMessageIsKeptInTheInboxBeforeTheModemDeletesIt)
{
    // Counts the commands so far that begin with the prefix, whatever their argument.
    auto sent = [this](const std::string& prefix) {
        const auto lines = modem.lines();
        return std::count_if(lines.begin(), lines.end(), [&](const std::string& l) { return l.rfind(prefix, 0) == 0; });
    };
    // The modem here keeps listing the message, as one does whose deletion went astray.
    modem.script("AT+CMGL=", "\r\n" + std::string(kSampleSmsListing));
    // Makes every insert into dxsj fail while the modem itself goes on working.
    writeElsewhere("create trigger no_sms before insert on dxsj begin select raise(abort, 'database is locked'); end");
    form->按钮11.click();
    // By the second listing the message of the first has been dealt with, so a wrong deletion
    // would already be among the commands.
    ASSERT_TRUE(waitFor([&] { return sent("AT+CMGL=") >= 2; }));
    EXPECT_EQ(0, sent("AT+CMGD=")) << "not stored, so left on the modem";
    EXPECT_EQ("0", sqliteTool("select count(*) from dxsj"));

    writeElsewhere("drop trigger no_sms");
    // No new message is needed: the one left on the modem is listed again and this time it can be
    // stored.
    ASSERT_TRUE(waitFor([&] { return sent("AT+CMGD=1") > 0; }));
    EXPECT_EQ(utf8(u8"8613912345678|测试短信|2020-01-25 10:34:56|收到短信|1"),
              gbkColumnByTools("select HM, NR, RQ, ZT, SF from dxsj"));
    // The time in ZDRQ depends on the run, so only its shape is checked; each underscore stands
    // for exactly one character.
    EXPECT_EQ("1", sqliteTool("select count(*) from dxsj where ZDRQ like '____-__-__ __:__:__'"));
    ASSERT_TRUE(waitFor([&] { return log().find("有新短信状态") != std::string::npos; }));
    // Listed once more: kept once.
    const auto listings = sent("AT+CMGL=");
    // Waits for two more listings, since the first may have been under way when the count was
    // taken.
    ASSERT_TRUE(waitFor([&] { return sent("AT+CMGL=") > listings + 1; }));
    EXPECT_EQ("1", sqliteTool("select count(*) from dxsj"));

    // The SMS centre's inbox lists it.
    std::unique_ptr<forms::Window> made;
    setPageOpener([&made](std::unique_ptr<forms::Window> window) { made = std::move(window); });
    openWindow("SmsCenterForm", {WindowPlacement::Page, nullptr, std::string()});
    setPageOpener({});
    ASSERT_NE(nullptr, made);
    made->load();
    forms::pumpEvents();
    auto* centre = static_cast<SmsCenterForm*>(made.get());
    auto* tree = static_cast<QTreeWidget*>(centre->树型框1.widget());
    QTreeWidgetItem* inbox = testsupport::treeItem(centre->树型框1, 1);
    ASSERT_NE(nullptr, inbox);
    testsupport::click(tree->viewport(), tree->visualItemRect(inbox).center());
    forms::pumpEvents();
    // The heading row and the one message.
    ASSERT_EQ(2, centre->高级表格1.rowCount());
    EXPECT_EQ("8613912345678", centre->高级表格1.cellText(1, 2));
    EXPECT_EQ("收到短信", centre->高级表格1.cellText(1, 5));
    EXPECT_EQ("测试短信", centre->高级表格1.cellText(1, 6));
}

TEST_F(ModemSettingsTest, ASerialDeviceOfTheSystemIsOfferedAndKeptAsTheFirstPort)
{
    // A device folder of this test's own: the modem behind ttyUSB0, a built-in port that answers nothing.
    const std::string devices = dir.file("dev");
    ASSERT_EQ(0, ::mkdir(devices.c_str(), 0700));
    // The link gives the simulator's device a name that looks like a USB serial port.
    ASSERT_EQ(0, ::symlink(modem.device().c_str(), (devices + "/ttyUSB0").c_str()));
    testsupport::writeFile(devices + "/ttyS1", "");
    // Set before the new window is loaded, because the port list is filled then, and put back to
    // /dev straight after so that later tests are not affected.
    setModemDeviceFolder(devices);
    form->close();
    form = std::make_unique<ModemSettingsForm>();
    form->load();
    forms::pumpEvents();
    setModemDeviceFolder("/dev");
    // The six fixed ports com1 to com6 and the two devices found.
    ASSERT_EQ(8, form->组合框端口.count());
    EXPECT_EQ("com6", form->组合框端口.itemText(5));
    EXPECT_EQ("ttyUSB0", form->组合框端口.itemText(6));
    EXPECT_EQ("ttyS1", form->组合框端口.itemText(7));

    openPort(6);
    EXPECT_EQ("关闭端口", form->按钮打开串口.caption());
    form->savePng(testsupport::renderingPath("messaging", "modem_device_port"));
    // Opening a found device stores its path as com1, over the missing device that SetUp wrote
    // there.
    EXPECT_EQ(devices + "/ttyUSB0", platform::getPrivateProfileString("串口", "com1", "", sysIniPath));
    form->按钮3.click();
    ASSERT_TRUE(waitFor([] { return !platform::shownMessages().empty(); }));
    EXPECT_EQ("23", lastMessage());
    form->按钮打开串口.click();
    // The modem search now finds it as the first port.
    form->按钮11.click();
    ASSERT_TRUE(waitFor([this] { return log().find("结束") != std::string::npos; }));
    // The success line directly after the dashes shows that com1 was no longer reported as
    // failing.
    EXPECT_NE(std::string::npos, log().find("开始" + std::string(69, '-') + "\n连接设备成功")) << log();
}

TEST_F(ModemSettingsTest, SampleRunWritesNothingToThePort)
{
    openPort(2);
    forms::pumpEventsFor(200);
    // Taken after a pause, so that anything sent because of the opening is already included.
    const std::string before = modem.received();
    form->按钮9.click();
    ASSERT_TRUE(waitFor([this] { return log().find("有新短信状态") != std::string::npos; }));
    // Leaves time for a second log line or a late write, which the two exact comparisons below
    // would catch.
    forms::pumpEventsFor(300);
    // The sample's one message, logged once.
    EXPECT_EQ(lf("有新短信状态 ():8613912345678:测试短信\r\n"), log());
    EXPECT_EQ(before, modem.received());
}

TEST_F(ModemSettingsTest, MenuTakesTheFirstRecordOfEachList)
{
    // The window's clock would otherwise collect the parsed record before the menu could.
    form->时钟1.stop();
    sharedModemWorker().parseListingOnly(kSampleSmsListing);
    choose("检查是否有新短信");
    testsupport::click(form->widget(), QPoint(300, 505), Qt::RightButton);
    forms::pumpEvents();
    EXPECT_EQ("1", lastMessage());
    choose("检查是否有新短信");
    testsupport::click(form->widget(), QPoint(300, 505), Qt::RightButton);
    forms::pumpEvents();
    // The first choice took the only record, so the second finds none and shows an empty message,
    // which still counts as one below.
    EXPECT_EQ("", lastMessage());
    EXPECT_EQ(2u, messageCount());
}

TEST_F(ModemSettingsTest, ClosingStopsTheModemAndIsRegistered)
{
    openPort(2);
    form->close();
    form.reset();
    // Closing alone must stop the worker, before TearDown releases it.
    EXPECT_FALSE(sharedModemWorker().started());
    EXPECT_TRUE(isWindowRegistered("ModemSettingsForm"));
    EXPECT_TRUE(isRoutineRegistered("stopCommThreads"));
}

TEST_F(ModemSettingsTest, EscapeClosesTheWindowAndStopsTheModem)
{
    openPort(2);
    QTest::keyClick(form->widget(), Qt::Key_Escape);
    forms::pumpEvents();
    // The object still exists after Escape and is only unloaded; TearDown closes it once more.
    EXPECT_FALSE(form->loaded());
    EXPECT_FALSE(sharedModemWorker().started());
}

}  // namespace
