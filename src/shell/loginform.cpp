#include "shell/loginform.h"

#include <chrono>
#include <thread>

#include "common/dialogs/waitform.h"
#include "common/fieldpanel/fieldbox.h"
#include "common/session.h"
#include "data/dbconnection.h"
#include "data/openingroom.h"
#include "platform/files.h"
#include "platform/forms/app.h"
#include "platform/forms/keys.h"
#include "platform/ini.h"
#include "platform/json/jsonobject.h"
#include "shell/artwork.h"
#include "shell/login.h"
#include "shell/mainform.h"
#include "shell/shellwindows.h"

FieldPanel loginFieldPanel;
int loginFillPause = 500;

namespace {

constexpr int kOuterWidth = 469, kOuterHeight = 342;
constexpr int kHeaderHeight = 96;
constexpr int kNumberField = 1, kPasswordField = 2;
// A remembered password shows one asterisk per byte, at most this many.
const char* const kPasswordMask = "***************************";
const char* const kOperatorCaption = "操作员号";
const char* const kPasswordCaption = "密码";
// Pixels between a caption and its box.
constexpr int kCaptionGap = 8;
constexpr int kGrey = 0x808080;           // RGB(128, 128, 128)
constexpr int kLoginBlue = 0xCD7907;      // RGB(7, 121, 205)
constexpr int kLoginBlueLight = 0xE08F1C;  // the face under the mouse

const char* const kStatusHead = "<table border=0 ><tr><td ></td><td align=center> ";
const char* const kStatusTail = "</td><td align=center valign=bottom><a event=ver>5.02</a></td></tr><tr><td></td><td>";
const char* const kStatusEnd = "</td><td></td></tr></table>";

// The status line: the message in the middle cell, the version link beside it, and a second row of
// blanks that makes the table span the box.
std::string statusLine(const std::string& message, int blanks)
{
    std::string line = kStatusHead;
    line += message;
    line += kStatusTail;
    line.append(static_cast<std::size_t>(std::max(0, blanks)), ' ');
    line += kStatusEnd;
    return line;
}

}  // namespace

LoginForm::LoginForm()
    : forms::Window("LoginForm", kOuterWidth, kOuterHeight, " 登录系统"),
      画板底(add<forms::DrawPanel>("画板底", 0, 0, 463, 314)),
      画板左(add<forms::DrawPanel>("画板左", 0, 0, 100, 314)),
      画板3(add<forms::DrawPanel>("画板3", 0, 0, 463, kHeaderHeight)),
      透明标签标题(add<forms::TransLabel>("透明标签标题", 24, 28, 420, 40)),
      画板1(add<forms::DrawPanel>("画板1", 0, kHeaderHeight, 463, 218)),
      编辑框1(add<forms::EditBox>("编辑框1", 0, 0, 150, 22)),
      选择框记住(add<forms::CheckBox>("选择框记住", 0, 0, 80, 20)),
      选择框自动登录(add<forms::CheckBox>("选择框自动登录", 0, 0, 80, 20)),
      超级按钮登录(add<forms::SuperBtn>("超级按钮登录", 0, 0, 150, 30)),
      简单超文本框1(add<forms::SimpleHtml>("简单超文本框1", 0, 0, 463, 26)),
      透明标签加载(add<forms::TransLabel>("透明标签加载", 0, 0, 463, 304)),
      时钟1(add<forms::Timer>("时钟1", 0, 0, 0, 0))
{
    透明标签标题.setFont(std::string(), 24);
    透明标签标题.setTextColour(0xFFFFFF);
    选择框记住.setCaption("记住密码");
    选择框自动登录.setCaption("自动登录");
    超级按钮登录.setCaption("登  录");
    超级按钮登录.setBuiltInLook(false);
    超级按钮登录.setTextColour(0xFFFFFF);
    超级按钮登录.setFont(std::string(), 14);
    // Usable once the timer has tried the database.
    超级按钮登录.setEnabled(false);
    透明标签加载.setText("加载中...");
    透明标签加载.setAlignment(2);
    透明标签加载.setFont(std::string(), 16);
    透明标签加载.setTextColour(0xCD7907);
    透明标签加载.setVisible(false);

    forms::ImageList images(16, 16);
    images.add(loginStatusPicture(false));
    images.add(loginStatusPicture(true));
    简单超文本框1.setImageList(images);
    showAsPlainLine(简单超文本框1);

    on(forms::ev::Created, [this](const forms::Event&) {
        onLoginFormCreated();
        return 0;
    });
    on(forms::ev::Destroyed, [this](const forms::Event&) {
        onLoginFormClosed();
        return 0;
    });
    时钟1.on(forms::ev::Tick, [this](const forms::Event&) {
        onLoginTimer();
        return 0;
    });
    超级按钮登录.on(forms::ev::Clicked, [this](const forms::Event&) {
        onLoginButton();
        return 0;
    });
    编辑框1.on(forms::ev::KeyDown, [this](const forms::Event& e) { return onLoginEditorKey(e.a); });
}

void LoginForm::onLoginFormCreated()
{
    const int w = clientWidth(), h = clientHeight();
    画板左.setWidth(0);
    透明标签标题.setText("Korvel家电维修管理系统");
    setCaption("Korvel家电维修管理系统");
    sysIniPath = platform::runFolder() + "\\sys.ini";
    画板底.move(1, 1, w - 2, h - 2);
    const int x0 = 画板左.left() + 画板左.width();
    画板3.move(x0, 0, w - 画板左.width(), 画板3.height());
    画板3.drawPicture(0, 0, loginHeaderPicture(画板3.width(), 画板3.height()));
    画板1.move(x0, 画板3.top() + 画板3.height(), w - 画板左.width(), h);
    画板底.setPenColour(0x808080);
    画板底.setTextColour(0x808080);
    画板底.drawText(画板1.left() + 10, 画板1.height() - 20, "版本:5.02");
    透明标签加载.move(0, 0, w, h - 10);
    buildLoginFields();
    // The boxes and the button stand under the password field, in line with its value box.
    FieldBox box;
    splitFieldBox(loginFieldPanel.getFieldOptions(kPasswordField), box, false);
    const int left = 画板1.left() + box.left, below = 画板1.top() + box.top + box.height;
    选择框记住.move(left, below + 8, 80, 20);
    选择框自动登录.move(left + 90, below + 8, 80, 20);
    超级按钮登录.move(left, below + 36, box.width, 30);
    简单超文本框1.move(x0 + 10, h - 54, 画板1.width() - 20, 28);
    时钟1.setInterval(50);
    时钟1.start();
    if (startupForm()) destroyStartupForm();
}

void LoginForm::buildLoginFields()
{
    loginFieldPanel.attach(画板1, 编辑框1);
    // The caption column is as wide as the widest caption; measured a little wider, the captions
    // keep a gap before their boxes.
    const forms::ControlRef<forms::DrawPanel> canvas(&画板1);
    loginFieldPanel.setTextMeasure(
        {[canvas](const std::string& text) {
             const forms::DrawPanel* c = canvas.get();
             const bool caption = text == kOperatorCaption || text == kPasswordCaption;
             return (c ? c->textWidth(text) : 0) + (caption ? kCaptionGap : 0);
         },
         [canvas](const std::string& text) {
             const forms::DrawPanel* c = canvas.get();
             return c ? c->textHeight(text) : 0;
         }});
    loginFieldPanel.addField(kOperatorCaption, "YGID", 150, 0);
    const int number = loginFieldPanel.getFieldCount();
    loginFieldPanel.setFieldType(number, "1");
    loginFieldPanel.setFieldText(number, sysIniValue("login", "deptstaffBH", "000"));
    loginFieldPanel.addField(kPasswordCaption, "MM", 150, 1);
    loginFieldPanel.arrange(100, 20, 26, 1);
    loginFieldPanel.addMessageHook(0x201, [this] {
        openLoginFieldDropDown();
        return 0;
    });
}

void LoginForm::openLoginFieldDropDown() { loginFieldPanel.openCalendar(1); }

void LoginForm::onLoginTimer()
{
    时钟1.stop();
    超级按钮登录.setEnabled(false);
    透明标签加载.setVisible(true);
    forms::pumpEvents();
    // The login painted, before the opening that may need the sheet: nothing waits on it here.
    warmWaitSheet();
    if (showLoginStatus() == 1) {
        // The pause before the remembered values: the window paints and answers meanwhile; what the
        // operator types or clicks waits for the values.
        forms::pumpEventsLeavingInputFor(loginFillPause);
        const std::string remembered = readRememberedPassword();
        if (!remembered.empty()) {
            const int last = loginFieldPanel.getFieldCount();
            loginFieldPanel.setFieldText(last, std::string(kPasswordMask).substr(0, remembered.size()));
            loginFieldPanel.setFieldId(last, remembered);
            选择框记住.setChecked(true);
        }
        const int k = loginFieldPanel.findField("YGID");
        loginFieldPanel.clearOptions(k);
        if (k > 0) {
            // The list is strict JSON that the login writes; a hand-edited text is never run.
            JsonObject recent;
            initJsonObject(recent);
            recent.parseStrict(sysIniValue("login", "logindeps"));
            for (int i = recent.getLength(); i >= 1; --i) {
                const std::string element = "[" + std::to_string(i - 1) + "]";
                loginFieldPanel.addOption(k, recent.getText(element + ".name"), recent.getText(element + ".ID"));
            }
        }
        if (sysIniValue("login", "自动登录") == "真") 选择框自动登录.setChecked(true);
    }
    超级按钮登录.setEnabled(true);
    透明标签加载.setVisible(false);
}

int LoginForm::showLoginStatus()
{
    超级按钮登录.setStateColours(forms::SuperBtn::NormalState, kGrey, kGrey);
    超级按钮登录.setStateColours(forms::SuperBtn::HighlightedState, kGrey, kGrey);
    简单超文本框1.setContent(statusLine(" <middle><image index=1>  正在连接数据库，请稍候....</middle>", 44));
    forms::pumpEvents();
    {
        // A sheet the opening puts up (its indexes, for minutes on a big file) stands over this window.
        const WaitSheetOver sheetOver(*this, "正在打开数据库，完成后才能退出，请稍候...");
        dbConnected = dbConnection.openForLogin() ? 1 : 0;
    }
    tellUnwritableFile();
    const int blank = std::max(1, 画板3.textWidth(" "));
    const int n = (简单超文本框1.width() - 60) / blank;
    const std::string message = dbConnected != 0 ? "<middle><image index=1>  连接服务器成功！</middle>"
                                                 : "<middle><image index=0>  连接系统服务器失败！</middle>";
    简单超文本框1.setContent(statusLine(message, n));
    超级按钮登录.setStateColours(forms::SuperBtn::NormalState, kLoginBlue, kLoginBlue);
    超级按钮登录.setStateColours(forms::SuperBtn::HighlightedState, kLoginBlueLight, kLoginBlueLight);
    return dbConnected;
}

void LoginForm::tellUnwritableFile()
{
    // Said once a run, before the operator's first save would find it out: reading goes on. A
    // settings file that cannot be written is said in the same box.
    static std::string told;
    std::string note = programDatabase.unwritableNote();
    if (const std::string settings = platform::unwritableIniNote(sysIniPath); !settings.empty())
        note += (note.empty() ? "" : "\n") + settings;
    // The opening's work not started for want of room, or stopped by a full disk or an error.
    if (const std::string opening = openingroom::note(); !opening.empty()) note += (note.empty() ? "" : "\n") + opening;
    if (note.empty() || note == told) return;
    told = note;
    showMessageBox(note, 0, "提示");
}

void LoginForm::onLoginButton()
{
    loginFieldPanel.endFieldEdit(0, 0);
    const std::string caption = 超级按钮登录.caption();
    超级按钮登录.setCaption("登录中...");
    超级按钮登录.setEnabled(false);
    // A file refused at the start is tried again (it may have been put right meanwhile); still
    // refused, its reason is told once, by the opening, and no login runs on a closed database.
    if (!programDatabase.isOpen() && showLoginStatus() != 1) {
        超级按钮登录.setCaption(caption);
        超级按钮登录.setEnabled(true);
        return;
    }
    LoginRequest request;
    request.operatorNumber = operatorNumber();
    request.password = password();
    request.rememberPassword = 选择框记住.checked();
    request.autoLogin = 选择框自动登录.checked();
    const LoginOutcome outcome = logIn(request);
    if (outcome == LoginOutcome::Refused) return;
    if (outcome == LoginOutcome::LoggedIn) {
        if (MainForm* main = mainForm()) {
            fitMainWindowToWorkArea(*main);
            destroyMainForm();
        }
        loadMainForm();
    }
    超级按钮登录.setCaption(caption);
    超级按钮登录.setEnabled(true);
}

int LoginForm::onLoginEditorKey(int key)
{
    if (key != forms::vk::Return) return 1;
    // Enter in the password logs in as the button does, once the button is usable; in the
    // operator number it goes on to the password.
    if (loginFieldPanel.getCurrentField() == kPasswordField) {
        if (超级按钮登录.enabled()) onLoginButton();
    } else {
        loginFieldPanel.commitEditor();
    }
    return 0;
}

void LoginForm::onLoginFormClosed()
{
    if (!mainForm()) dbConnection.close();
}

std::string LoginForm::operatorNumber() { return loginFieldPanel.getFieldText(kNumberField); }
std::string LoginForm::password() { return loginFieldPanel.getFieldId(kPasswordField); }
