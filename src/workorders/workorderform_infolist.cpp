// WorkOrderForm's picks in its two lists: a repairer or an earlier order in the information list
// 超级列表框1 (told apart by the caption of the side strip's page 2), and "新增" in the picture
// list 超级列表框图.
#include "workorders/workorderform.h"

#include <cmath>

#include "common/dates.h"
#include "common/dialogs/gridsetup.h"
#include "common/dialogs/waitform.h"
#include "common/modules/windowinputs.h"
#include "common/session.h"
#include "data/documenttables.h"
#include "data/tablepatterns.h"
#include "platform/dialogs.h"
#include "platform/forms/app.h"
#include "workorders/documentpictures.h"
#include "workorders/workordermodel.h"
#include "data/tolerance.h"

namespace {

constexpr int kListPage = 2;
constexpr const char* kHistoryPickMenu =
    "请选择：<br><br><hr color=red><br><a event=显示详细信息>显示详细信息</a>      "
    "<a event=填写接机信息>填写客户电器</a>      <a event=填写客户信息>填写客户信息</a><br>";

}  // namespace

void WorkOrderForm::onInfoListSelect()
{
    forms::ListView& list = 超级列表框1;
    const int entry = list.currentIndex();
    if (entry < 0 || 高级选择夹1.currentItem() != kListPage) return;
    const std::string page = 高级选择夹1.itemCaption(kListPage);

    if (page == "员工选择") {
        forms::EGrid& grid = 高级表格维修员;
        insertGridRowAt(grid, 0);
        const int row = grid.rowCount() - 1;
        grid.setCellText(row, 0, list.itemText(entry, 1));
        grid.setCellText(row, 1, list.itemText(entry, 2));
        grid.setCellText(row, grid.colCount() - 1, std::to_string(list.itemValue(entry)));
        // One list offers an employee once.
        list.removeItem(entry);
        grid.setReadOnly(1, 0, grid.rowCount() - 1, 1, true);

        const std::string dispatched = formatDate(lastCurrentTime, 2);
        workOrderHeaderPanel.setFieldText(workOrderHeaderPanel.findField("PGRQ"), dispatched);
        refreshOrderWarehouses();
        库房组合框.setCurrentIndex(0);
        applyDateStateRule("PGRQ", dispatched);
        recomputeWorkOrderTotals();
    } else if (page == "维修历史" && std::fabs(readNumber(workOrderId)) <= kTolerance) {
        // The links reach the balloon's link handler, which reads the picked order from the list.
        气球提示框1.showAt(forms::cursorX(), forms::cursorY(), kHistoryPickMenu);
    }
}

void WorkOrderForm::onOrderPictureListSelect()
{
    if (!isAboveZero(workOrderId)) {
        showMessageBox("请先保存数据！");
        return;
    }
    const int entry = 超级列表框图.currentIndex();
    if (entry < 0 || 超级列表框图.itemValue(entry) != kAddPictureItem || dbConnected != 1) return;
    通用对话框1.setKind(forms::CommonDlg::Open);
    通用对话框1.filter = "(*.jpg)|*.jpg|(*.gif)|*.gif";
    if (!通用对话框1.open()) return;
    showWaitWindow(this);
    const std::string refused = documentTables.storePicture(通用对话框1.fileName, kWorkOrderPictureKind, workOrderId);
    hideWaitWindow();
    if (!refused.empty()) {
        showMessageBox(refused);
        return;
    }
    listDocumentPictures(超级列表框图, 画板图片, workOrderId, kWorkOrderPictureKind);
}
