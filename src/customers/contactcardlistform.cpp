/*
 * Shows the contact cards of the order named by contactListOrderId in a grid under read-only
 * header boxes. The Created event fills the header and then the list; from then on toolbar clicks
 * and a double click on the grid go through one dispatcher, which checks the module right before
 * it acts on the cards. The rows are kept in listedCards_ as they were read, because a delete
 * hands over the whole listed record and not just its ID. The editor gets its input through shared
 * variables that have to be set before its window is opened.
 */
#include "customers/contactcardlistform.h"

#include "common/dialogs/gridsetup.h"
#include "common/listwindow/listwindow.h"
#include "common/modules/windowinputs.h"
#include "common/modules/windowregistry.h"
#include "customers/contactcard.h"
#include "data/documenttables.h"
#include "data/rights.h"
#include "platform/dialogs.h"
#include "platform/messageanswers.h"
#include "platform/forms/placing.h"

#include <algorithm>
#include <initializer_list>
#include <string>

namespace contactcardlist {

constexpr int kHeaderTop = 34;
constexpr int kGridTop = 92;
constexpr const char* kDeleteQuestion = "此操作将在信息库中删除一条记录，您确认吗？";

}  // namespace contactcardlist

using namespace contactcardlist;

ContactCardListForm::ContactCardListForm()
    : forms::Window("ContactCardListForm", 640, 440, "客户联系卡"),
      工具条1(add<forms::ToolBar>("工具条1", 0, 0, 640, 28)),
      标签维修单号(forms::addLabel(*this, "标签维修单号", 10, kHeaderTop + 2, 58, "维修单号")),
      维修单号编辑框(add<forms::EditBox>("维修单号编辑框", 70, kHeaderTop, 140, 22)),
      标签客户名称(forms::addLabel(*this, "标签客户名称", 220, kHeaderTop + 2, 58, "客户名称")),
      客户名称编辑框(add<forms::EditBox>("客户名称编辑框", 280, kHeaderTop, 140, 22)),
      标签品牌(forms::addLabel(*this, "标签品牌", 430, kHeaderTop + 2, 58, "品    牌")),
      编辑框1(add<forms::EditBox>("编辑框1", 490, kHeaderTop, 140, 22)),
      标签型号(forms::addLabel(*this, "标签型号", 10, kHeaderTop + 30, 58, "型    号")),
      编辑框2(add<forms::EditBox>("编辑框2", 70, kHeaderTop + 28, 140, 22)),
      标签联系方式(forms::addLabel(*this, "标签联系方式", 220, kHeaderTop + 30, 58, "联系方式")),
      联系编辑框1(add<forms::EditBox>("联系编辑框1", 280, kHeaderTop + 28, 140, 22)),
      高级表格1(add<forms::EGrid>("高级表格1", 0, kGridTop, 640, 348))
{
    setClosesOnEscape(true);
    listwindow::addListToolbarButtons(工具条1, " 修改 ", "关闭");
    for (forms::EditBox* box : {&维修单号编辑框, &客户名称编辑框, &编辑框1, &编辑框2, &联系编辑框1}) box->setReadOnly(true);
    高级表格1.setEditable(false);

    using forms::Event;
    namespace ev = forms::ev;
    on(ev::Created, [this](const Event&) { return initContactCardListForm(), 0; });
    on(ev::Resized, [this](const Event&) {
        工具条1.setWidth(clientWidth());
        高级表格1.move(0, kGridTop, clientWidth(), std::max(0, clientHeight() - kGridTop));
        return 0;
    });
    工具条1.on(ev::ButtonClicked, [this](const Event& e) { return handleContactCardToolbar(e.a), 0; });
    // A double click takes the edit button's path, so the same right check and row check apply to
    // it.
    高级表格1.on(ev::DoubleClick, [this](const Event&) { return handleContactCardToolbar(listwindow::kEditButton), 0; });
}

void ContactCardListForm::initContactCardListForm()
{
    // The sixth column has width 0: it keeps the card's ID in the grid without showing it.
    setupGridColumns(高级表格1, 22, 1, {90, 200, 100, 80, 120, 0}, {"通知日期", "通知内容", "通知人员", "回复日期", "回复内容", ""});
    const RecordRow order = documentTables.getDocument(contactListOrderId);
    维修单号编辑框.setText(order.get("BH"));
    客户名称编辑框.setText(order.get("KHXM"));
    编辑框1.setText(order.get("DQPP"));
    编辑框2.setText(order.get("DQXH"));
    联系编辑框1.setText(order.get("GDDH"));
    fillContactCardList();
}

void ContactCardListForm::fillContactCardList()
{
    // Row 0 is the heading row and stays. The old cards go before the read, so a failed read
    // leaves an empty list behind its message.
    高级表格1.setRowCount(1);
    std::string failure;
    listedCards_ = contactCardsOfOrder(contactListOrderId, failure);
    if (!failure.empty()) return (void)showMessageBox(failure);
    for (const RecordRow& card : listedCards_) {
        const int row = listwindow::appendGridRow(高级表格1);
        int column = 0;
        // The field order has to follow the column order set up in initContactCardListForm: TZRQ
        // goes to column 0 and ID to the hidden column 5.
        for (const char* field : {"TZRQ", "TZNR", "ygmc", "HFRQ", "HFNR", "ID"}) 高级表格1.setCellText(row, column++, card.get(field));
    }
}

void ContactCardListForm::handleContactCardToolbar(int index)
{
    switch (index) {
    case listwindow::kNewButton:
        if (checkModuleRight("2202")) openEditor(true);
        break;
    case listwindow::kEditButton:
        // A focus row of 0 or less is the heading or no row at all, so there is no card to open.
        // The delete case tests the same.
        if (checkModuleRight("2203") && 高级表格1.focusRow() > 0) openEditor(false);
        break;
    case listwindow::kDeleteButton:
        if (checkModuleRight("2204") && 高级表格1.focusRow() > 0) deleteCard(listwindow::currentIdText(高级表格1));
        break;
    case listwindow::kExportButton:
        if (checkModuleRight("2206")) listwindow::exportListGrid(高级表格1);
        break;
    case listwindow::kPrintButton:
        if (checkModuleRight("2207")) listwindow::printListGrid(高级表格1);
        break;
    case listwindow::kCloseButton:
        close();
        break;
    default:
        break;
    }
}

void ContactCardListForm::openEditor(bool isNew)
{
    // Both inputs are set before openWindow, as the editor relies on them. For a new card the ID
    // must be cleared, or the card edited last would be opened again.
    contactCardOrderId = contactListOrderId;
    if (isNew)
        contactCardId.clear();
    else
        contactCardId = listwindow::currentIdText(高级表格1);
    openWindow("ContactCardEditForm", {WindowPlacement::Modal, this, isNew ? "新增" : "修改"});
}

void ContactCardListForm::deleteCard(const std::string& id)
{
    // Finds the record as it was listed. If the ID matches no listed card, the record stays blank
    // and the method ends before the question is asked.
    RecordRow listed;
    for (const RecordRow& card : listedCards_)
        if (card.get("ID") == id) listed = card;
    if (listed.get("ID").empty()) return;
    // The question names the card, and an answer other than OK leaves everything as it is.
    if (showMessageBox(listwindow::namingRow(kDeleteQuestion, "联系卡 " + contactCardName(listed)), 1, "警告") != kMessageOk) return;
    const std::string failure = deleteContactCard(listed);
    if (!failure.empty()) showMessageBox(failure);
    // Deleted, or refused: the list shows the cards as stored.
    fillContactCardList();
}
