/*
 * Runs the whole upgrade behind one small progress window. Creation opens the database and
 * prepares the steps; activation, or a start posted to the loop, then applies them, cleans up and
 * starts the main program. The run holds the window's own thread, so the progress text and the
 * turning wheel move on only when events are pumped. started_ keeps the run to a single one, and
 * closable_ refuses closing until the program is about to exit or the main program could not be
 * started.
 */
#include "updater/dataupgradeform.h"

#include <QColor>
#include <QImage>
#include <QPainter>

#include <cmath>
#include <string>

#include "platform/dialogs.h"
#include "platform/files.h"
#include "platform/forms/app.h"
#include "platform/process.h"
#include "updater/driver.h"
#include "updater/steplist.h"
#include "updater/upgradestate.h"

namespace {

constexpr int kDesignWidth = 375, kDesignHeight = 349, kRunningHeight = 185;
constexpr int kPanelColour = 0xF4E9DC;  // light blue-grey, as Windows colours: 0x00BBGGRR
constexpr int kWhite = 0xFFFFFF;

// The turning wheel of the picture box: twelve dots, one frame per step of the turn.
std::vector<forms::Picture> wheelFrames()
{
    std::vector<forms::Picture> frames;
    constexpr int size = 64, dots = 12;
    for (int f = 0; f < dots; ++f) {
        QImage img(size, size, QImage::Format_ARGB32);
        img.fill(Qt::transparent);
        QPainter p(&img);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        for (int d = 0; d < dots; ++d) {
            const double angle = 2 * M_PI * d / dots;
            // Frame f has its leading dot at position f with a fading tail behind it; adding dots
            // keeps the remainder from going negative. Frame 3, dot 5: (3 - 5 + 12) % 12 = 10, so
            // alpha 75 and radius 3.0.
            const int age = (f - d + dots) % dots;  // 0: the leading dot
            QColor colour(32, 96, 192);
            colour.setAlpha(255 - age * 18);
            p.setBrush(colour);
            const double r = 6.0 - age * 0.3;
            p.drawEllipse(QPointF(size / 2 + 22 * std::cos(angle), size / 2 + 22 * std::sin(angle)), r, r);
        }
        p.end();
        frames.emplace_back(img);
    }
    return frames;
}

}  // namespace

DataUpgradeForm::DataUpgradeForm()
    : forms::Window("DataUpgradeForm", kDesignWidth, kDesignHeight, "数据升级"),
      外形框1(add<forms::ShapeBox>("外形框1", 0, 0, 369, 157)),
      外形框2(add<forms::ShapeBox>("外形框2", 8, 8, 353, 84)),
      图片框1(add<forms::PicBox>("图片框1", 18, 18, 64, 64)),
      标签2(add<forms::Label>("标签2", 96, 38, 258, 24)),
      外形框3(add<forms::ShapeBox>("外形框3", 8, 100, 353, 48)),
      标签_显示(add<forms::Label>("标签_显示", 18, 112, 290, 24)),
      标签3(add<forms::Label>("标签3", 318, 112, 36, 24)),
      超级按钮1(add<forms::SuperBtn>("超级按钮1", 300, 200, 60, 24)),
      时钟动画(add<forms::Timer>("时钟动画", 0, 0, 0, 0)),
      frames_(wheelFrames())
{
    外形框1.setBackColour(kPanelColour);
    外形框2.setBackColour(kWhite);
    外形框3.setBackColour(kWhite);
    图片框1.setBackColour(kWhite);
    图片框1.setPicture(frames_.front());
    标签2.setBackColour(kWhite);
    标签2.setFont("Noto Sans CJK SC", 16, true);
    标签2.setText("系统正在升级，请稍候……");
    标签_显示.setBackColour(kWhite);
    标签3.setBackColour(kWhite);
    标签3.setTextColour(0x808080);
    标签3.setAlignment(3);
    标签3.setText("1.4");
    时钟动画.setInterval(80);
    时钟动画.stop();

    on(forms::ev::Created, [this](const forms::Event&) { return onDataUpgradeFormCreated(), 0; });
    on(forms::ev::Activated, [this](const forms::Event&) { return runUpgradeSteps(), 0; });
    on(forms::ev::CloseQuery, [this](const forms::Event&) { return refuseDataUpgradeFormClose() ? 1 : 0; });
    on(forms::ev::Destroyed, [this](const forms::Event&) { return onDataUpgradeFormDestroyed(), 0; });
    时钟动画.on(forms::ev::Tick, [this](const forms::Event&) { return nextAnimationFrame(), 0; });
    超级按钮1.on(forms::ev::Clicked, [](const forms::Event&) { return 0; });
}

void DataUpgradeForm::showProgress(const std::string& text)
{
    // An empty text leaves the last message standing and only lets waiting events through.
    if (!text.empty()) 标签_显示.setText(text);
    forms::pumpEvents();
}

void DataUpgradeForm::nextAnimationFrame()
{
    frame_ = (frame_ + 1) % frames_.size();
    图片框1.setPicture(frames_[frame_]);
}

void DataUpgradeForm::onDataUpgradeFormCreated()
{
    setOuterSize(outerWidth(), kRunningHeight);
    upgradeState.showProgress = [this](const std::string& text) { showProgress(text); };
    std::string refusal;
    if (!openUpgradeDatabase(&refusal)) {
        showMessageBox("数据库连接失败！\r\n程序将退出！" + (refusal.empty() ? std::string() : "\r\n\r\n" + refusal), 0, "升级失败");
        platform::removeFile(upgradeState.updateMsgIniPath);
        // Set before exitProgram, so that a close query on the way out is let through. The return
        // also skips posting the start.
        closable_ = true;
        forms::exitProgram(1);
        return;
    }
    prepareUpgradeSteps();
    // Should the desktop never activate the window, the run starts once it is shown.
    forms::postToLoop([this, alive = std::weak_ptr<char>(alive_)] {
        if (!alive.expired()) runUpgradeSteps();
    });
}

void DataUpgradeForm::runUpgradeSteps()
{
    // Activation and the posted start both come here, and events pumped during the run can bring
    // another call, so started_ is set before any work. Without an open database nothing starts.
    if (started_ || !upgradeState.upgradeDatabase) return;
    started_ = true;
    时钟动画.start();
    标签2.setText("系统正在升级，请稍候……");
    // The outcome is not looked at: a refused, failed or skipped upgrade goes on to the clean-up
    // and the main program just as a successful one does.
    applyUpgrade();
    finishUpgradeRun();
}

void DataUpgradeForm::finishUpgradeRun()
{
    forms::pumpEvents();
    // The clean-up reads the package paths in upgradeState, so it precedes the freeing; runFolder
    // has to outlive both, as mainProgramPath builds on it.
    cleanUpUpgrade();
    freeUpgradeGlobals();
    forms::pumpEvents();
    const std::string program = mainProgramPath();
    const int failure = platform::startProgram(program);
    if (failure == 0) {
        forms::pumpEvents();
        closable_ = true;
        forms::exitProgram(0);
        return;
    }
    // The operator must start it by hand: the window may go now.
    时钟动画.stop();
    closable_ = true;
    标签_显示.setText("主程序没有启动，可以关闭本窗口。");
    showMessageBox("升级程序无法启动主程序：\r\n" + platform::systemPath(program) + "\r\n(错误代码 " + std::to_string(failure) +
                       ")\r\n\r\n请手动启动主程序。本窗口现在可以关闭。",
                   0, "升级");
}

void DataUpgradeForm::onDataUpgradeFormDestroyed()
{
    forms::pumpEvents();
    // After a finished run this is the second call, after a failed opening the first, so
    // freeUpgradeGlobals has to bear both.
    freeUpgradeGlobals();
    // The callback holds a pointer to this window and must not outlive it.
    upgradeState.showProgress = nullptr;
}
