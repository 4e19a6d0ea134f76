/*
 * Runs the poll of the call box against a fake device and checks its messages, its reports and the
 * call log. A test scripts numbers, lifted handsets, dialled digits and failures on the fake, and
 * poll() runs one tick and returns that tick's messages as "code|text". A call goes from number
 * and report through the lifted handset and recording to the hang-up, which stores the recording's
 * path in ldrz. The state of the lines outlives a tick, so it is reset around every test and the
 * order of polls matters.
 */
#include "messaging/windows/messagingfixture.h"

#include "messaging/calleridpoll.h"
#include "messaging/cloudsms.h"
#include "platform/calleridbox.h"
#include "platform/datetime.h"
#include "platform/files.h"
#include "platform/gbktext.h"
#include "support/fakecalleridbox.h"
#include "support/testsupport.h"

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

namespace {

// The id in the reply names the ldrz row that gets the recording's path at hang-up, so the tests
// that use it for that insert a row with ID 7.
constexpr const char* kReportedRow = R"({"code":"200","data":[{"id":"7"}]})";

// The box on its lines, polled as the main window's timer polls it, on 5 March 2026.
class CallerIdPollTest : public MessagingTest {
protected:
    void SetUp() override
    {
        MessagingTest::SetUp();
        auto fake = std::make_unique<FakeBox>(&calls);
        // The plain pointer is taken before ownership moves to the platform layer. It serves to
        // script the fake and is valid only while that device is installed.
        box = fake.get();
        platform::setCallerIdDeviceForTesting(std::move(fake));
        platform::setClockForTesting([] { return platform::makeDateTime(2026, 3, 5, 10, 30); });
        messaging::resetCallerIdLines();
        // 1 means the box is started; with 0 or -1 the poll does nothing.
        callerIdState = 1;
        // The quote in the folder name checks that paths reach the database intact.
        folder = dir.gbkPath() + "\\rec'1\\";
        ASSERT_TRUE(platform::createDirectory(dir.gbkPath() + "\\rec'1"));
        recordingFolder = folder;
        setCallerIdStatusHandler([this](int kind, int code, const std::string& text) {
            EXPECT_EQ(1, kind);
            shown.push_back(std::to_string(code) + "|" + text);
        });
    }
    // The handler and the fake both point into this fixture, so they are taken out before its
    // members go. The globals are then put back to a box that is not started.
    void TearDown() override
    {
        setCallerIdStatusHandler(nullptr);
        platform::setCallerIdDeviceForTesting(nullptr);
        platform::setClockForTesting({});
        messaging::resetCallerIdLines();
        callerIdState = 0;
        recordingFolder.clear();
        MessagingTest::TearDown();
    }
    // One tick's messages.
    std::vector<std::string> poll()
    {
        // Cleared first, so the result holds this tick's messages only.
        shown.clear();
        messaging::pollCallerIdBox();
        return shown;
    }
    // The recording path as the box and the call log get it: "\" turned into "/".
    std::string recording(int k) const
    {
        // Month and day are written without padding, so 5 March 2026 gives "202635" and the first
        // file is "202635_1_ly.wav". The replacement works on GBK text, where a backslash byte can
        // be the second half of a character.
        return platform::replaceGbkText(folder, "\\", "/") + "202635_" + std::to_string(k) + "_ly.wav";
    }
    // Puts line 1 into a call through a lifted handset.
    void liftLineOne()
    {
        // The fake counts lines from 0 and the messages from 1. A recording folder must be set,
        // otherwise no start is logged and the assertion fails.
        box->lifted.insert(0);
        poll();
        ASSERT_FALSE(startedPath().empty());
    }
    std::string startedPath() const
    {
        for (auto it = calls.rbegin(); it != calls.rend(); ++it)
            if (it->rfind("start 0 ", 0) == 0) return it->substr(8, it->size() - 8 - std::string(" 6553600").size());
        return std::string();
    }
    int count(const std::string& call) const
    {
        int n = 0;
        for (const auto& c : calls) n += c == call;
        return n;
    }

    std::vector<std::string> calls;
    std::vector<std::string> shown;
    FakeBox* box = nullptr;
    std::string folder;
};

TEST_F(CallerIdPollTest, NotStartedBoxIsNeverAsked)
{
    for (int state : {0, -1}) {
        callerIdState = state;
        box->numbers[0] = {"13800138000"};
        EXPECT_TRUE(poll().empty());
        // Asking the box takes a number out of its queue, so one left in it proves the line was
        // not asked.
        EXPECT_EQ(1u, box->numbers[0].size());
    }
}

TEST_F(CallerIdPollTest, NumberWhoseReportFailsStopsThePollAndTheHandsetIsSeenNextTick)
{
    // This edition's transport answers nothing: the call cannot be reported.
    box->numbers[0] = {"13800138000"};
    box->numbers[1] = {"13900000000"};
    box->lifted.insert(0);
    EXPECT_EQ((std::vector<std::string>{"1|线1：13800138000", "-1|线1：写来电数据失败"}), poll());
    ASSERT_EQ(1u, requests.size());
    // The line is counted from 1, and recordfile is empty because no recording has begun when the
    // number is reported.
    EXPECT_EQ("sign=callershow&phone=13800138000&line=1&fx=1&recordfile=", requests[0]);
    EXPECT_EQ(1u, box->numbers[1].size()) << "line 2 waits for the next tick";

    EXPECT_EQ((std::vector<std::string>{"6|线1：电话摘机！", "3|线路1:正在录音.....", "1|线2：13900000000",
                                        "-1|线2：写来电数据失败"}),
              poll());
    EXPECT_EQ(recording(1), startedPath());
}

TEST_F(CallerIdPollTest, ReportedCallGetsItsRecordingWrittenIntoTheCallLogAtHangUp)
{
    writeElsewhere("insert into ldrz (ID, LDHM, RQ, FX) values (7, '13800138000', '2026-03-05', '1')");
    replies.push_back(kReportedRow);
    box->numbers[0] = {"13800138000"};
    box->lifted.insert(0);
    EXPECT_EQ((std::vector<std::string>{"1|线1：13800138000", "6|线1：电话摘机！", "3|线路1:正在录音....."}), poll());
    ASSERT_EQ(recording(1), startedPath());

    // A caller's number on a line in a call is not looked for; the handset stays lifted.
    box->numbers[0] = {"13000000000"};
    EXPECT_TRUE(poll().empty());
    EXPECT_EQ(1u, box->numbers[0].size());
    // Removed so that the line, once idle again, does not take it for a new call.
    box->numbers[0].clear();

    box->lifted.erase(0);
    EXPECT_EQ((std::vector<std::string>{"5|线1：电话挂机，停止录音！"}), poll());
    // The folder's quote is stored as it is.
    EXPECT_EQ(recording(1), stored("select LYWJ from ldrz where ID = 7"));
    EXPECT_NE(std::string::npos, sqliteTool("select LYWJ from ldrz where ID = 7").find("rec'1/202635_1_ly.wav"));
    EXPECT_EQ(1, count("stop 0"));
    EXPECT_EQ(1u, requests.size()) << "an incoming call is reported once";

    // The line is idle again: the next call is recorded into the next file of the day.
    box->lifted.insert(0);
    poll();
    EXPECT_EQ(recording(2), startedPath());
}

TEST_F(CallerIdPollTest, RecordingNamesCountTheDaysCalls)
{
    // The running number follows the files in the folder: none gives 1, and once "202635_1_ly.wav"
    // exists the next is 2.
    EXPECT_EQ(recording(1), messaging::makeRecordingFileName(folder));
    testsupport::writeFile(dir.file("rec'1/202635_1_ly.wav"), "RIFF");
    EXPECT_EQ(recording(2), messaging::makeRecordingFileName(folder));
    testsupport::writeFile(dir.file("rec'1/202635_2_ly.wav"), "RIFF");
    EXPECT_EQ(recording(3), messaging::makeRecordingFileName(folder));

    // 11 January and 1 November share their digits; the running number tells them apart.
    platform::setClockForTesting([] { return platform::makeDateTime(2026, 1, 11); });
    // The name is made before the file exists and gets number 1. Both dates give "2026111", so
    // November finds January's file and takes 2.
    const std::string january = messaging::makeRecordingFileName(folder);
    testsupport::writeFile(dir.file("rec'1/2026111_1_ly.wav"), "RIFF");
    platform::setClockForTesting([] { return platform::makeDateTime(2026, 11, 1); });
    EXPECT_EQ(platform::replaceGbkText(folder, "\\", "/") + "2026111_1_ly.wav", january);
    EXPECT_EQ(platform::replaceGbkText(folder, "\\", "/") + "2026111_2_ly.wav", messaging::makeRecordingFileName(folder));

    // Without a recording folder the name is empty even though a folder is passed in.
    recordingFolder.clear();
    EXPECT_EQ("", messaging::makeRecordingFileName(folder));
}

TEST_F(CallerIdPollTest, RecordingOffStartsNothingWritesNothingButStillStopsAtHangUp)
{
    recordingFolder.clear();
    // The text 'kept' would reveal any write to LYWJ at hang-up, even one of an empty path.
    writeElsewhere("insert into ldrz (ID, LDHM, RQ, FX, LYWJ) values (7, '13800138000', '2026-03-05', '1', 'kept')");
    replies.push_back(kReportedRow);
    box->numbers[0] = {"13800138000"};
    box->lifted.insert(0);
    EXPECT_EQ((std::vector<std::string>{"1|线1：13800138000", "6|线1：电话摘机！"}), poll());
    box->lifted.erase(0);
    EXPECT_EQ((std::vector<std::string>{"5|线1：电话挂机，停止录音！"}), poll());
    EXPECT_EQ("", startedPath());
    EXPECT_EQ(1, count("stop 0"));
    EXPECT_EQ("kept", sqliteTool("select LYWJ from ldrz where ID = 7"));
}

// Each device error shows its step's message and ends the poll: line 2, which has a caller
// waiting, is not asked in that tick.
TEST_F(CallerIdPollTest, EachDeviceErrorEndsThePoll)
{
    struct Case {
        const char* call;
        bool inCall;
        const char* shownLast;
    };
    // The same device call can fail at two steps: "offhook" gives -3 on an idle line and -7 during
    // a call.
    const Case cases[] = {
        {"cid", false, "-1|1-请检查USB电话录音盒是否安装正确！"},
        {"offhook", false, "-3|2-请检查USB电话录音盒是否安装正确！"},
        {"start", false, "-4|3-文件录音出错！"},
        {"dtmf", true, "-5|4-请检查USB电话录音盒是否安装正确！"},
        {"end", true, "-6|5-请检查USB电话录音盒是否安装正确！"},
        {"offhook", true, "-7|6-请检查USB电话录音盒是否安装正确！"},
        {"stop", true, "-8|7-请检查USB电话录音盒是否安装正确！"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.call) + (c.inCall ? " in a call" : " idle"));
        messaging::resetCallerIdLines();
        box->lifted.clear();
        box->numbers.clear();
        if (c.inCall) liftLineOne();
        box->failures.insert({c.call, 0});
        // A start is attempted only when an idle line's handset is lifted, and a stop only when
        // the handset of a line in a call is put back.
        if (std::string(c.call) == "start") box->lifted.insert(0);
        if (std::string(c.call) == "stop") box->lifted.erase(0);
        box->numbers[1] = {"13900000000"};
        const std::vector<std::string> messages = poll();
        ASSERT_FALSE(messages.empty());
        EXPECT_EQ(c.shownLast, messages.back());
        EXPECT_EQ(1u, box->numbers[1].size());
    }
}

TEST_F(CallerIdPollTest, FailedRecordingStartKeepsTheLineIdleAndIsTriedAgain)
{
    box->lifted.insert(0);
    box->failures.insert({"start", 0});
    // The lifted handset is announced before recording is tried. As the line stays idle, the next
    // tick announces it again.
    EXPECT_EQ((std::vector<std::string>{"6|线1：电话摘机！", "-4|3-文件录音出错！"}), poll());
    EXPECT_EQ((std::vector<std::string>{"6|线1：电话摘机！", "3|线路1:正在录音....."}), poll());
    // Matched by prefix because each entry also carries the file's path.
    EXPECT_EQ(2, static_cast<int>(std::count_if(calls.begin(), calls.end(), [](const std::string& c) { return c.rfind("start 0", 0) == 0; })));
}

TEST_F(CallerIdPollTest, FailedStopAtHangUpKeepsTheCallAndHangsUpAgainNextTick)
{
    writeElsewhere("insert into ldrz (ID, LDHM, RQ, FX) values (7, '13800138000', '2026-03-05', '1')");
    replies.push_back(kReportedRow);
    box->numbers[0] = {"13800138000"};
    box->lifted.insert(0);
    poll();
    box->lifted.erase(0);
    box->failures.insert({"stop", 0});
    // The hang-up message is missing because the stop failed, yet the path has already been
    // written to the row.
    EXPECT_EQ((std::vector<std::string>{"-8|7-请检查USB电话录音盒是否安装正确！"}), poll());
    EXPECT_EQ(recording(1), stored("select LYWJ from ldrz where ID = 7"));
    // Still in its call: the hang-up comes again, with the call's row and file already cleared.
    writeElsewhere("update ldrz set LYWJ = '' where ID = 7");
    EXPECT_EQ((std::vector<std::string>{"5|线1：电话挂机，停止录音！"}), poll());
    // Emptied just before the second hang-up, so a second write of the path would show here. That
    // hang-up only repeats the stop.
    EXPECT_EQ("", stored("select LYWJ from ldrz where ID = 7"));
    EXPECT_EQ(2, count("stop 0"));
}

TEST_F(CallerIdPollTest, BoxWithoutLinesIsReportedOnEveryTick)
{
    box->lines = 0;
    // The error is not remembered between ticks, so the second poll shows it again.
    for (int tick = 0; tick < 2; ++tick) EXPECT_EQ((std::vector<std::string>{"-8|6-请检查USB电话录音盒是否安装正确！"}), poll());
}

TEST_F(CallerIdPollTest, DigitsOfTwoLinesMakeOneTextAndTheFirstHangUpReportsIt)
{
    box->lifted = {0, 1};
    poll();
    box->digits[0] = {"123"};
    box->digits[1] = {"456"};
    EXPECT_EQ((std::vector<std::string>{"4|线路1拨出:123", "4|线路2拨出:123456"}), poll());

    box->lifted.erase(1);
    EXPECT_EQ((std::vector<std::string>{"5|线2：电话挂机，停止录音！"}), poll());
    ASSERT_EQ(1u, requests.size());
    EXPECT_EQ("sign=callershow&phone=123456&line=2&fx=2&recordfile=" + messaging::formValue(recording(2)), requests[0]);

    // The text was cleared: five digits on line 1 are no outgoing call.
    box->digits[0] = {"12345"};
    // Six digits were enough for a report above; with the text cleared, these five are not.
    poll();
    box->lifted.erase(0);
    EXPECT_EQ((std::vector<std::string>{"5|线1：电话挂机，停止录音！"}), poll());
    EXPECT_EQ(1u, requests.size());
}

TEST_F(CallerIdPollTest, FewDigitsDuringAnIncomingCallStillWriteItsRecording)
{
    writeElsewhere("insert into ldrz (ID, LDHM, RQ, FX) values (7, '13800138000', '2026-03-05', '1')");
    replies.push_back(kReportedRow);
    box->numbers[0] = {"13800138000"};
    box->lifted.insert(0);
    poll();
    box->digits[0] = {"1"};
    // The box ends the recording by itself while the handset is still lifted. This is announced,
    // but the line stays in its call and the path is written only at the real hang-up.
    box->recordingEnded.insert(0);
    EXPECT_EQ((std::vector<std::string>{"4|线路1拨出:1", "5|线路1:停止录音！"}), poll());
    box->lifted.erase(0);
    poll();
    EXPECT_EQ(recording(1), stored("select LYWJ from ldrz where ID = 7"));
    // The single dialled digit must not turn the incoming call into a second, outgoing report.
    EXPECT_EQ(1u, requests.size());
}

TEST_F(CallerIdPollTest, OnlyTheFirstHundredLinesArePolled)
{
    box->lines = 101;
    // Without a good reply the failed report would itself end the poll at the hundredth line, and
    // the untouched number after it would say nothing about the limit.
    replies.push_back(kReportedRow);
    box->numbers[99] = {"13800138000"};
    box->numbers[100] = {"13900000000"};
    poll();
    // Index 99 is the hundredth line and is still asked; index 100 keeps its number.
    EXPECT_TRUE(box->numbers[99].empty());
    EXPECT_EQ(1u, box->numbers[100].size());
}

}  // namespace
