/*
 * Builds the two stock windows on one base, which creates the controls, hands them to a
 * StockListPanel when the window is created, and from then on turns clicks, links and resizes into
 * calls on that panel. The derived windows choose the panel, the store kind and the captions. The
 * book window adds a context menu, whose old-part entry passes its choice to the ledger window
 * through shared window inputs.
 */
#include "stock/stockforms.h"

#include <QCursor>
#include <QPoint>

#include "common/listwindow/listwindow.h"
#include "common/modules/windowinputs.h"
#include "common/modules/windowregistry.h"
#include "platform/forms/control.h"

#include <string>

// The panel is held by reference and not owned, so it has to outlive the window. The search button
// takes its control name from searchName, which lets each window keep its own name for the same
// member.
StockListForm::StockListForm(const char* name, const char* caption, const char* searchName, StockListPanel& p,
                             const char* storeKind, const char* firstListCaption)
    : forms::Window(name, 1100, 640, caption),
      画板1(add<forms::DrawPanel>("画板1", 0, 0, 1000, 62)),
      编辑框1(add<forms::EditBox>("编辑框1", 0, 0, 100, 22)),
      超级按钮1(add<forms::SuperBtn>("超级按钮1", 0, 0, 0, 0)),
      searchButton(add<forms::SuperBtn>(searchName, 1010, 30, 70, 26)),
      显示组合框(add<forms::ComboBox>("显示组合框", 980, 3, 117, 24)),
      画板复制用(add<forms::DrawPanel>("画板复制用", 700, 30, 400, 26)),
      超级按钮复制用(add<forms::SuperBtn>("超级按钮复制用", 0, 0, 80, 26)),
      高级表格1(add<forms::EGrid>("高级表格1", 0, 62, 1100, 544)),
      简单超文本框1(add<forms::SimpleHtml>("简单超文本框1", 0, 606, 1100, 34)),
      树型框1(add<forms::TreeBox>("树型框1", 0, 0, 220, 260)),
      超级列表框1(add<forms::ListView>("超级列表框1", 800, 62, 260, 200)),
      气球提示框1(add<forms::QTip>("气球提示框1", 0, 0, 0, 0)),
      panel(p)
{
    超级按钮1.setVisible(false);
    超级按钮复制用.setVisible(false);
    searchButton.setCaption("搜索");
    searchButton.setTip("点击统计数据");
    for (const char* entry : {"显示全部", "显示库存为零", "显示库存不为零"}) 显示组合框.addItem(entry);
    超级列表框1.addColumn(firstListCaption, 160);
    超级列表框1.addColumn("库存数量", 90);
    高级表格1.setEditable(false);
    树型框1.setVisible(false);
    超级列表框1.setVisible(false);

    // Copied into a string that the handler owns, so the handler does not depend on the caller's
    // pointer.
    const std::string kind = storeKind;
    on(forms::ev::Created, [this, kind](const forms::Event&) {
        // The controls are matched by position, so their order has to follow the structure that
        // open takes. This is where the panel receives them; the other handlers rely on it having
        // happened.
        panel.open({*this, 画板1, 画板复制用, 高级表格1, 编辑框1, 超级按钮1, searchButton, 气球提示框1, 超级按钮复制用,
                    简单超文本框1, 树型框1, 超级列表框1, 显示组合框, kind});
        return 0;
    });
    on(forms::ev::Resized, [this](const forms::Event&) { return panel.layout(), 0; });
    searchButton.on(forms::ev::Clicked, [this](const forms::Event&) { return panel.search(), 0; });
    超级按钮复制用.on(forms::ev::Clicked, [this](const forms::Event& e) { return panel.handleLink(e.source), 0; });
    气球提示框1.on(forms::ev::LinkClicked, [this](const forms::Event& e) {
        气球提示框1.hide();
        return panel.setPriceMode(e.text), 0;
    });
    简单超文本框1.on(forms::ev::LinkClicked, [this](const forms::Event& e) { return panel.onPageLink(e.text), 0; });
    // Both windows take the category picked in the drop-down into the header.
    树型框1.on(forms::ev::SelectionChanged, [this](const forms::Event&) { return panel.onCategorySelect(), 0; });
    高级表格1.on(forms::ev::LeftButtonDown, [this](const forms::Event&) { return panel.hideDropDowns(), 0; });
    高级表格1.on(forms::ev::DoubleClick, [this](const forms::Event&) { return panel.openDetail(), 0; });
}

// 右键 is created only after the base constructor has finished, so its entries and the right-click
// handler are attached here and not in the base.
BookStockForm::BookStockForm()
    : StockListForm("BookStockForm", "帐面库存", "超级按钮库存", bookStockPanel, "0", "仓库名称"),
      右键(add<forms::Menu>("右键", 0, 0, 0, 0))
{
    右键.addItem("库存明细", [this](const forms::Event&) { return panel.openDetail(), 0; });
    右键.addItem("旧件库存明细", [this](const forms::Event&) { return openOldPartLedger(), 0; });
    高级表格1.on(forms::ev::RightButtonDown, [this](const forms::Event&) { return 右键.popup(), 0; });
}

void BookStockForm::openOldPartLedger()
{
    // An id of 0 or less means that no part row is current; the hint then appears at the mouse
    // position, in screen coordinates.
    if (listwindow::currentIdNumber(高级表格1) <= 0) {
        const QPoint at = QCursor::pos();
        气球提示框1.showAt(at.x(), at.y(), "请选择配件信息！");
        return;
    }
    // The modal call returns once the date window is closed, and an empty start date afterwards
    // means no range was given, so no ledger opens.
    openWindow("DateConditionForm", {WindowPlacement::Modal, this, std::string()});
    if (dateConditionStart.empty()) return;
    // Both inputs have to be set before the ledger opens, since it reads them in its Created
    // handler. It clears the part id when destroyed, so the id is set anew each time.
    ledgerPartId = listwindow::currentIdText(高级表格1);
    ledgerWarehouseKind = 3;
    openWindow("StockLedgerForm", {WindowPlacement::Modal, this, std::string()});
}

StaffStockForm::StaffStockForm() : StockListForm("StaffStockForm", "员工库存清单", "超级按钮员工库存", staffStockPanel, "1", "员工名称") {}
