/*
 * Lets the operator settle a customer name that matches existing partners: take one of them, or
 * ask for a new customer. The candidates come in through customerConflictRows and the answer goes
 * back through customerConflictChoice, both shared with the caller. The Created event resets the
 * answer and fills the grid; the buttons, a double click and the link in the hint then set the
 * answer before they close the window.
 */
#include "customers/customerconflictform.h"

#include "common/dialogs/gridsetup.h"
#include "common/listwindow/listwindow.h"
#include "common/modules/windowinputs.h"
#include "data/record.h"
#include "documents/engineparts.h"

#include <string>

namespace customerconflict {

// The event name in the link is the text onConflictHintLink compares with, so the two have to
// change together.
constexpr const char* kHint =
    "</br>   当前客户名称不存在，如果和以下某条信息相同，请选择后点[确定]，如果不同请点 <a event=新建>新建</a>。";
// These ten fields fill grid columns 1 to 10; column 0 holds the running number. ID comes last,
// under the zero-width column.
constexpr const char* kConflictColumns[] = {"BH", "MC", "GDDH", "YDDH", "LXDZ", "CZ", "DZYJ", "DWLX", "BZ", "ID"};

}  // namespace customerconflict

using namespace customerconflict;

CustomerConflictForm::CustomerConflictForm()
    : forms::Window("CustomerConflictForm", 813, 417, "客户名称冲突"),
      简单超文本框1(add<forms::SimpleHtml>("简单超文本框1", 0, 0, 805, 48)),
      高级表格1(add<forms::EGrid>("高级表格1", 0, 48, 805, 290)),
      超级按钮新建(add<forms::SuperBtn>("超级按钮新建", 520, 346, 80, 28)),
      确定超级按钮1(add<forms::SuperBtn>("确定超级按钮1", 610, 346, 80, 28)),
      按钮1(add<forms::Button>("按钮1", 700, 346, 90, 28)),
      气球提示框1(add<forms::QTip>("气球提示框1", 0, 0, 0, 0))
{
    setClosesOnEscape(true);
    简单超文本框1.setContent(kHint);
    高级表格1.setEditable(false);
    超级按钮新建.setCaption("新建");
    确定超级按钮1.setCaption("确定");
    按钮1.setCaption("临时客户");

    using forms::Event;
    namespace ev = forms::ev;
    on(ev::Created, [this](const Event&) { return fillCustomerConflictList(), 0; });
    on(ev::Destroyed, [this](const Event&) { return 气球提示框1.hide(), 0; });
    确定超级按钮1.on(ev::Clicked, [this](const Event&) { return chooseConflictingCustomer(), 0; });
    高级表格1.on(ev::DoubleClick, [this](const Event&) { return chooseConflictingCustomer(), 0; });
    超级按钮新建.on(ev::Clicked, [this](const Event&) { return createNewConflictCustomer(), 0; });
    简单超文本框1.on(ev::LinkClicked, [this](const Event& e) { return onConflictHintLink(e.text), 0; });
}

void CustomerConflictForm::fillCustomerConflictList()
{
    // Reset first, so that closing the window without a choice reports 0 and not the answer of an
    // earlier opening.
    customerConflictChoice = 0;
    setupGridColumns(高级表格1, 0, 1, {40, 95, 150, 80, 90, 150, 120, 120, 80, 80, 0},
                     {"", "编号", "客户名称", "电话", "手机", "地址", "传真", "邮件", "单位类型", "备注", ""});
    int number = 0;
    for (const RecordRow& partner : customerConflictRows) {
        const int row = listwindow::appendGridRow(高级表格1);
        高级表格1.setCellText(row, 0, std::to_string(++number));
        int column = 1;
        for (const char* field : kConflictColumns) 高级表格1.setCellText(row, column++, partner.get(field));
    }
}

void CustomerConflictForm::chooseConflictingCustomer()
{
    // Without a chosen partner row a balloon asks for one, and the window stays open with the
    // answer unchanged.
    if (高级表格1.focusRow() < 1) {
        气球提示框1.showAt(高级表格1.screenLeft() + 50, 高级表格1.screenTop() + 150, "请选择一条信息！");
        return;
    }
    const std::string id = listwindow::currentIdText(高级表格1);
    // The text is converted only after isPositiveId has accepted it. Other text gives 0, which
    // keeps the window open, since 0 means that nothing was chosen.
    customerConflictChoice = engine::isPositiveId(id) ? std::stoi(id) : 0;
    if (customerConflictChoice > 0) close();
}

void CustomerConflictForm::createNewConflictCustomer()
{
    // The answer is set before the window closes, because the caller reads it afterwards; -1
    // cannot be mistaken for a partner's ID.
    customerConflictChoice = -1;
    close();
}

void CustomerConflictForm::onConflictHintLink(const std::string& name)
{
    if (name == "新建") createNewConflictCustomer();
}
