/*
 * Lets an operator open the GSM modem's port, send it AT commands and a test SMS, and read the
 * answers. Requests go to the shared modem worker and replies come back later through callbacks,
 * either into a message box or into the read-only log. Results of sent and received messages are
 * not called back but fetched by a timer that runs from Created to Destroyed. Destroying the
 * window also stops the worker's threads and closes the port, which affects the other users of
 * that worker.
 */
#include "messaging/windows/modemsettingsform.h"

#include "common/session.h"
#include "common/text.h"
#include "messaging/windows/formparts.h"
#include "platform/forms/placing.h"
#include "messaging/windows/messagingwindows.h"
#include "platform/gbktext.h"
#include "platform/dialogs.h"

#include <chrono>
#include <cstdlib>

// Given to parseListingOnly by 按钮9, so the listing parser can be run without asking the modem for
// messages.
const char* const kSampleSmsListing =
    "+CMGL: 1,0,,28\r\n0891683108200105F0040D91683119325476F8000802105201436523086D4B8BD577ED4FE1\r\n\r\nOK\r\n";

namespace modemsettings {

// The last port number testModemConnection tries; the search starts at 1.
constexpr int kPorts = 10;
// The mobile operator's customer-service number.
constexpr const char* kServiceNumber = "10086";

struct Command {
    const char* command;
    const char* description;
};
// Rows appear in this order, and selecting one sends its text unchanged, so an entry has to be
// complete as written. Repeated commands do no harm, since the text is read from the chosen row.
// An empty description leaves its cell blank.
constexpr Command kCommands[] = {
    {"AT+CCID", "获取SIM卡的标识,这个命令使模块读取SIM卡上的EF-CCID文件。"},
    {"AT+CSCA?", "获取短信中心号码"},
    {"AT+CGMI", "获得模块厂商标识"},
    {"AT+CCLK?", "获取设置时钟管理。这个命令用来设置或者获得ME真实时钟的当前日期和时间。"},
    {"AT+CSQ", "信号质量。+CSQ: 17,99"},
    {"AT+CMGF?", "读取短信收发模式,格式有TEXT方式和PDU方式"},
    {"AT+CMGR=16", ""},
    {"AT+CSCS?", "获取、设置当前字符集"},
    {"AT+COPS?", ""},
    {"AT+CCLK?", "获取设置手机时钟"},
    {"AT+CGSN", ""},
    {"AT+CBC", ""},
    {"AT+CPMS?", ""},
    {"AT+CMGD=20", ""},
    {"AT+CCID", "获得SIM卡的标识"},
    {"AT+CSMS?", ""},
};

// A steady clock is used because only differences matter; a change of the system time cannot
// distort the measured seconds.
long long nowMs()
{
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

}  // namespace modemsettings

using namespace modemsettings;
using messagingforms::label;
// Names the forms::Button instance of the template, so the initialisers below need not repeat the
// type.
constexpr auto button = messagingforms::button<forms::Button>;

ModemSettingsForm::ModemSettingsForm()
    : forms::Window("ModemSettingsForm", 723, 544, " 短信"),
      组合框端口(add<forms::ComboBox>("组合框端口", 10, 10, 90, 22)),
      组合框波特率(add<forms::ComboBox>("组合框波特率", 110, 10, 90, 22)),
      组合框校验位(add<forms::ComboBox>("组合框校验位", 210, 10, 80, 22)),
      组合框数据位(add<forms::ComboBox>("组合框数据位", 300, 10, 60, 22)),
      组合框停止位(add<forms::ComboBox>("组合框停止位", 370, 10, 60, 22)),
      按钮打开串口(button(*this, "按钮打开串口", 440, 8, 90, "打开串口")),
      单选框1(add<forms::RadioBox>("单选框1", 540, 10, 22, 22)),
      按钮11(button(*this, "按钮11", 570, 8, 130, "启用iniocx")),
      按钮1(button(*this, "按钮1", 10, 44, 130, "读取设备厂商")),
      按钮5(button(*this, "按钮5", 150, 44, 130, "读取设备型号")),
      按钮3(button(*this, "按钮3", 290, 44, 130, "读取信号强度")),
      按钮4(button(*this, "按钮4", 430, 44, 130, "读取短信收发模式")),
      按钮6(button(*this, "按钮6", 10, 76, 130, "读取短信中心号码")),
      按钮7(button(*this, "按钮7", 150, 76, 270, "读取当前的收到短信后的通知方法")),
      按钮2(button(*this, "按钮2", 430, 76, 130, "读取所有短信")),
      按钮8(button(*this, "按钮8", 10, 108, 270, "读取收到短信后的通知方法")),
      按钮9(button(*this, "按钮9", 290, 108, 130, "测试")),
      按钮更多(button(*this, "按钮更多", 10, 484, 90, "更多命令")),
      超级列表框1(add<forms::ListView>("超级列表框1", 0, 300, 500, 200)),
      分组框1(add<forms::GroupBox>("分组框1", 10, 142, 700, 60)),
      标签号码(forms::placed(label(*this, "标签号码", 10, 24, 34, "号码"), 分组框1)),
      编辑框2(forms::placed(add<forms::EditBox>("编辑框2", 46, 22, 140, 22), 分组框1)),
      标签内容(forms::placed(label(*this, "标签内容", 200, 24, 34, "内容"), 分组框1)),
      编辑框3(forms::placed(add<forms::EditBox>("编辑框3", 236, 22, 300, 22), 分组框1)),
      标签3(forms::placed(label(*this, "标签3", 542, 24, 60, ""), 分组框1)),
      超级按钮1(forms::placed(add<forms::SuperBtn>("超级按钮1", 612, 20, 76, 26), 分组框1)),
      编辑框1(add<forms::EditBox>("编辑框1", 10, 210, 700, 266, true)),
      时钟1(add<forms::Timer>("时钟1", 0, 0, 0, 0)),
      右键(add<forms::Menu>("右键", 0, 0, 0, 0))
{
    ports_ = messaging::modemPortChoices(modemDeviceFolder());
    // Items are added in the order of ports_, because toggleModemPort uses the selected index to
    // find the entry there.
    for (const messaging::ModemPortChoice& p : ports_) 组合框端口.addItem(p.caption, p.portNumber);
    for (const char* b : {"2400", "4800", "9600", "19200"}) 组合框波特率.addItem(b);
    // Indexes count from 0, so 2 selects 9600; further down, 3 selects 8 data bits and 0 selects 1
    // stop bit.
    组合框波特率.setCurrentIndex(2);
    组合框校验位.addItem("None");
    组合框校验位.setCurrentIndex(0);
    for (const char* d : {"5", "6", "7", "8"}) 组合框数据位.addItem(d);
    组合框数据位.setCurrentIndex(3);
    for (const char* s : {"1", "1.5", "2"}) 组合框停止位.addItem(s);
    组合框停止位.setCurrentIndex(0);
    分组框1.setCaption("发送短信");
    超级按钮1.setCaption("发送");
    编辑框2.setText(kServiceNumber);
    编辑框3.setText("YECX");
    编辑框1.setReadOnly(true);
    超级列表框1.addColumn("标志", 120);
    超级列表框1.addColumn("说明", 360);
    超级列表框1.setVisible(false);
    // In milliseconds: five ticks a second, each fetching at most one sent and one received
    // message.
    时钟1.setInterval(200);
    右键.addItem("设置_短信收发模式pdu/text");
    右键.addItem("设置_收到短信后的通知方法");
    右键.addSeparator();
    右键.addItem("检查发送短信状态");
    右键.addItem("检查是否有新短信");

    using forms::Event;
    namespace ev = forms::ev;
    // Escape closes as the close box does: a desktop without title bars has no other way.
    setClosesOnEscape(true);
    on(ev::Created, [this](const Event&) {
        for (const Command& c : kCommands) {
            const int row = 超级列表框1.addItem(c.command);
            超级列表框1.setItemText(row, 1, c.description);
        }
        时钟1.start();
        return 0;
    });
    on(ev::RightButtonDown, [this](const Event&) { return 右键.popup(), 0; });
    on(ev::Destroyed, [this](const Event&) {
        // The timer stops first, so no tick asks the worker for messages once its threads are
        // being stopped.
        时钟1.stop();
        stopCommThreads();
        return 0;
    });
    按钮打开串口.on(ev::Clicked, [this](const Event&) { return toggleModemPort(), 0; });
    按钮11.on(ev::Clicked, [this](const Event&) { return testModemConnection(), 0; });
    按钮1.on(ev::Clicked, [this](const Event&) { return queryModem("AT+CGMI"), 0; });
    按钮5.on(ev::Clicked, [this](const Event&) { return queryModem("AT+CGMM"), 0; });
    按钮3.on(ev::Clicked, [this](const Event&) { return queryModem("AT+CSQ"), 0; });
    按钮4.on(ev::Clicked, [this](const Event&) { return queryModem("AT+CMGF?"), 0; });
    按钮6.on(ev::Clicked, [this](const Event&) { return queryModem("AT+CSCA?"), 0; });
    按钮7.on(ev::Clicked, [this](const Event&) { return queryModem("AT+CNMI?"), 0; });
    按钮2.on(ev::Clicked, [](const Event&) { return sharedModemWorker().setListStatus(4), 0; });
    按钮9.on(ev::Clicked, [](const Event&) { return sharedModemWorker().parseListingOnly(kSampleSmsListing), 0; });
    按钮更多.on(ev::Clicked, [this](const Event&) { return toggleCommandList(), 0; });
    超级列表框1.on(ev::SelectionChanged, [this](const Event&) { return sendChosenCommand(), 0; });
    编辑框3.on(ev::TextChanged, [this](const Event&) { return 标签3.setText(std::to_string(countTextChars(编辑框3.text()))), 0; });
    超级按钮1.on(ev::Clicked, [this](const Event&) { return sendTestSms(), 0; });
    时钟1.on(ev::Tick, [this](const Event&) { return onModemSettingsTimer(), 0; });
    // In the GSM command set AT+CMGF=0 selects PDU mode. It is written straight to the port with
    // no callback, so no reply is shown for it here.
    右键.setItemHandler("设置_短信收发模式pdu/text", [](const Event&) { return sharedModemWorker().writeModemPort("AT+CMGF=0"), 0; });
    右键.setItemHandler("设置_收到短信后的通知方法",
                        [](const Event&) { return sharedModemWorker().writeModemPort("AT+CNMI=1,1,0,0,0"), 0; });
    // Reads from the same source as the timer, which polls it every 200 ms and may have fetched a
    // message before this is clicked.
    右键.setItemHandler("检查发送短信状态", [](const Event&) {
        return showMessageBox(sharedModemWorker().takeFirstSentSms().index), 0;
    });
    右键.setItemHandler("检查是否有新短信", [](const Event&) {
        return showMessageBox(sharedModemWorker().takeFirstReceivedSms().index), 0;
    });
}

ModemSettingsForm::~ModemSettingsForm() = default;

// Sets the whole text again with the addition at its end; callers supply their own line breaks.
void ModemSettingsForm::appendLog(const std::string& text) { 编辑框1.setText(编辑框1.text() + text); }

void ModemSettingsForm::setListsEnabled(bool v)
{
    for (forms::ComboBox* box : {&组合框端口, &组合框停止位, &组合框数据位, &组合框校验位, &组合框波特率}) box->setEnabled(v);
}

// The button's caption is the state: only "关闭端口" means open. The first caption "打开串口" and the
// later "打开端口" both lead to opening, so changing the closing text means changing it in the
// comparison and in the callback.
void ModemSettingsForm::toggleModemPort()
{
    if (按钮打开串口.caption() == "关闭端口") {
        sharedModemWorker().closePort();
        单选框1.setChecked(false);
        按钮打开串口.setCaption("打开端口");
        setListsEnabled(true);
        return;
    }
    const int port = 组合框端口.currentIndex();
    // The negative test comes before the cast, since -1 for no selection would become a huge
    // unsigned index.
    if (port < 0 || static_cast<std::size_t>(port) >= ports_.size()) {
        showMessageBox("请选择端口号！");
        return;
    }
    // A device chosen by its path becomes the modem's first port in sys.ini.
    const int portNumber = messaging::takeModemPortChoice(ports_[static_cast<std::size_t>(port)], sysIniPath);
    // Port numbers start at 1; a lower result means the chosen device could not be stored in
    // sys.ini, and nothing is opened.
    if (portNumber < 1) {
        showMessageBox("无法保存所选的串口设备，请检查sys.ini文件是否可写！");
        return;
    }
    // Disabled until the answer arrives, so a second click cannot request another opening
    // meanwhile.
    按钮打开串口.setEnabled(false);
    sharedModemWorker().openPortOnly(
        portNumber, 组合框波特率.itemText(组合框波特率.currentIndex()),
        std::atoi(组合框数据位.itemText(组合框数据位.currentIndex()).c_str()),
        组合框停止位.itemText(组合框停止位.currentIndex()), whileAlive([this](bool opened) {
            // The button comes back whether or not the port opened. The selection boxes come back
            // only after a failure, since their values must not change under an open port.
            按钮打开串口.setEnabled(true);
            单选框1.setChecked(opened);
            按钮打开串口.setCaption(opened ? "关闭端口" : "打开端口");
            setListsEnabled(!opened);
        }));
}

// Looks for a modem on ports 1 to 10, one after another, always at 9600 whatever the boxes say.
// The button stays disabled until tryPort reaches its end.
void ModemSettingsForm::testModemConnection()
{
    appendLog("\r\n开始" + std::string(69, '-'));
    按钮11.setEnabled(false);
    tryPort(1, nowMs());
}

// Continues from the callback instead of looping, so the next port is opened only after the
// previous one has answered. startMs is passed along unchanged and the time therefore covers all
// attempts: a modem found on port 3 after 7400 ms is logged as 7 seconds.
void ModemSettingsForm::tryPort(int port, long long startMs)
{
    sharedModemWorker().openModemPort(port, "9600", whileAlive([this, port, startMs](const std::string& r) {
        const bool found = platform::upperAsciiGbk(r) == "OK";
        if (found)
            appendLog("\r\n连接设备成功 耗时" + std::to_string((nowMs() - startMs) / 1000) + "秒");
        else
            appendLog("\r\n" + r);
        // Returning here skips the closing line and keeps the button disabled. A find, or a
        // failure on port 10, falls through to both.
        if (!found && port < kPorts) return tryPort(port + 1, startMs);
        appendLog("\r\n结束" + std::string(57, '-'));
        按钮11.setEnabled(true);
    }));
}

// Shows the reply in a message box, unlike sendChosenCommand, which adds it to the log.
void ModemSettingsForm::queryModem(const std::string& command)
{
    sharedModemWorker().sendModemCommand(command, whileAlive([](const std::string& value) { showMessageBox(value); }));
}

void ModemSettingsForm::toggleCommandList()
{
    if (超级列表框1.visible()) {
        超级列表框1.setVisible(false);
        return;
    }
    // Placed so that its bottom meets the top of 按钮更多: 484 - 200 = 284. There it covers part of
    // the log box, which is why it is brought to the front.
    超级列表框1.move(0, 按钮更多.top() - 200, 500, 200);
    超级列表框1.bringToFront();
    超级列表框1.setVisible(true);
}

void ModemSettingsForm::sendChosenCommand()
{
    const int row = 超级列表框1.currentIndex();
    // A change that leaves no row selected has nothing to send.
    if (row < 0) return;
    const std::string command = 超级列表框1.itemText(row, 0);
    if (command.empty()) return;
    sharedModemWorker().sendModemCommand(command, whileAlive([this](const std::string& r) { appendLog("\r\n" + r); }));
    超级列表框1.setVisible(false);
}

void ModemSettingsForm::sendTestSms()
{
    if (编辑框2.text().empty()) {
        showMessageBox("手机号码不能空");
        return;
    }
    if (编辑框3.text().empty()) {
        showMessageBox("短信内容不能为空");
        return;
    }
    // Only queued here; the outcome reaches the log later, when onModemSettingsTimer fetches the
    // sent record.
    sharedModemWorker().queueSms(编辑框2.text(), 编辑框3.text(), "");
}

// Fetches one sent and one received record per tick and logs those with a phone number; an empty
// phone means nothing was waiting. The two are tested separately, so a single tick can log both.
void ModemSettingsForm::onModemSettingsTimer()
{
    // Asked for on each tick rather than kept, so the window holds no reference to a worker that
    // has been released.
    messaging::ModemWorker& worker = sharedModemWorker();
    const messaging::SmsRecord sent = worker.takeFirstSentSms();
    if (!sent.phone.empty())
        appendLog("检查发送短信状态 (" + sent.result + "):" + sent.phone + ":" + sent.text + "\r\n");
    const messaging::SmsRecord received = worker.takeFirstReceivedSms();
    if (!received.phone.empty())
        appendLog("有新短信状态 (" + received.result + "):" + received.phone + ":" + received.text + "\r\n");
}
