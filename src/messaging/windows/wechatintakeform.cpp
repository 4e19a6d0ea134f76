/*
 * Shows the newest waiting report in nine labels and turns it into a repair order or deletes it.
 * The Created event loads the report into shown_, and both writes go back to the intake functions
 * with that record, so they take effect only while the stored notice still reads as it did on
 * screen. A report rewritten elsewhere is loaded again, while an accepted one leads to the next
 * waiting report or to the close.
 */
#include "messaging/windows/wechatintakeform.h"

#include <string>

#include "common/modules/windowinputs.h"
#include "common/modules/windowregistry.h"
#include "data/rights.h"
#include "messaging/windows/formparts.h"
#include "messaging/windows/wechatintake.h"
#include "platform/dialogs.h"
#include "platform/messageanswers.h"

std::string wechatReportJson;

namespace {

constexpr int kWechatLabelTop = 12;
constexpr int kWechatLabelStep = 43;
constexpr auto wechatButton = messagingforms::button<forms::SuperBtn>;

}  // namespace

WechatIntakeForm::WechatIntakeForm()
    : forms::Window("WechatIntakeForm", 402, 482, "微信接单"),
      超级按钮保存(wechatButton(*this, "超级按钮保存", 150, 412, 100, "保存")),
      超级按钮取消(wechatButton(*this, "超级按钮取消", 270, 412, 100, "取消")),
      超级按钮删除(wechatButton(*this, "超级按钮删除", 30, 416, 60, "删除"))
{
    setClosesOnEscape(true);
    for (std::size_t i = 0; i < reportLabels.size(); ++i) {
        // Nine labels at steps of 43: the first starts at 12, the last at 12 + 8 * 43 = 356 and
        // ends at 391, clear of the buttons from 412 on.
        reportLabels[i] = &add<forms::Label>("标签" + std::to_string(i + 1), 30,
                                             kWechatLabelTop + static_cast<int>(i) * kWechatLabelStep, 333, 35);
        reportLabels[i]->setWordWrap(true);
    }
    using forms::Event;
    namespace ev = forms::ev;
    on(ev::Created, [this](const Event&) { return loadWechatReport(), 0; });
    超级按钮保存.on(ev::Clicked, [this](const Event&) { return onWechatAccept(), 0; });
    超级按钮取消.on(ev::Clicked, [this](const Event&) { return onWechatCancel(), 0; });
    超级按钮删除.on(ev::Clicked, [this](const Event&) { return deleteWechatReport(), 0; });
}

void WechatIntakeForm::loadWechatReport()
{
    const wechat::WechatReport report = wechat::readNewestWechatReport();
    if (!report.message.empty()) {
        showMessageBox(report.message);
        close();
        return;
    }
    shown_ = report;
    wechatNoticeId = report.id;
    wechatReportJson = report.json;
    const auto lines = wechat::wechatReportLines(wechatReportJson);
    for (std::size_t i = 0; i < lines.size(); ++i) reportLabels[i]->setText(lines[i]);
}

std::string WechatIntakeForm::createOrderFromWechat(const std::string& reportJson)
{
    // The id is that of the report on show, the text is the caller's; the write compares both with
    // the stored notice.
    wechat::WechatReport shown = shown_;
    shown.json = reportJson;
    const std::string failure = wechat::writeOrderFromWechat(shown);
    if (failure.empty()) showMessageBox("数据已导入维修列表中。");
    return failure;
}

void WechatIntakeForm::onWechatAccept()
{
    // A new repair order needs the right of the repair-order entry, as every other way to one.
    if (!checkModuleRight("913101")) {
        showMessageBox(kModuleRefusedText);
        return;
    }
    const std::string failure = createOrderFromWechat(wechatReportJson);
    if (!failure.empty()) {
        showRefusal(failure);
        return;
    }
    // The accepted notice went in the same batch as the order, so this read finds a different
    // report or none.
    const wechat::WechatReport next = wechat::readNewestWechatReport();
    if (next.message.empty()) {
        wechatNoticeId = next.id;
        if (showMessageBox("还有未接的微信报单信息，是否继续接单？", kMessageYesNo) == kMessageYes)
            loadWechatReport();
        else
            close();
        return;
    }
    // A failed read says nothing about what waits: the entry keeps its flag.
    if (next.message == wechat::kNoReportText && isRoutineRegistered("idleWechatEntry")) runRoutine("idleWechatEntry");
    close();
}

void WechatIntakeForm::deleteWechatReport()
{
    if (showMessageBox("您确定要删除此微信报单吗？", kMessageYesNo) != kMessageYes) return;
    if (const std::string failure = wechat::deleteWechatReport(shown_); !failure.empty()) {
        showRefusal(failure);
        return;
    }
    close();
}

void WechatIntakeForm::showRefusal(const std::string& failure)
{
    showMessageBox(failure);
    // The text is compared before loadWechatReport replaces shown_, from which the message is
    // built. Other failures leave the report on show for another try.
    if (failure == wechat::reportChangedMessage(shown_)) loadWechatReport();
}

void WechatIntakeForm::onWechatCancel() { close(); }
