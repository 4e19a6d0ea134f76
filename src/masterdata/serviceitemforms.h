#pragma once
// ServiceItemListForm and ServiceItemEditForm: the service items (fwxm) that a work order
// charges besides parts. Items are retired, never deleted.
#include "data/paging.h"
#include "common/listwindow/editorsave.h"
#include "data/record.h"
#include "platform/forms/bars.h"
#include "platform/forms/controls.h"
#include "platform/forms/egrid.h"
#include "platform/forms/html.h"
#include "platform/forms/inputs.h"
#include "platform/forms/superbtn.h"
#include "platform/forms/window.h"

#include <string>

class ServiceItemListForm : public forms::Window {
public:
    ServiceItemListForm();
    ~ServiceItemListForm() override;

    forms::ToolBar& toolbar;        // 工具条_员工
    forms::ShapeBox& searchBand;    // 外形框1
    forms::EditBox& codeBox;        // 编号编辑框
    forms::EditBox& nameBox;        // 名称编辑框
    forms::CheckBox& withRetired;   // 选择框1
    forms::SuperBtn& searchButton;  // 超级按钮_搜索服务
    forms::EGrid& grid;             // 高级表格1
    forms::SimpleHtml& pagerBar;    // 简单超文本框1

    std::string serviceItemListQuery;
    PageQuery serviceItemPageQuery;

    void initServiceItemListForm();
    void searchServiceItems();
    void fillServiceItemList(int page);
    void fillServiceItemRow(const RecordRow& record, int row);
    // After a save: the edited item's row, or a new row 1 for a new item.
    void refreshServiceItemRow(const std::string& editedId, const RecordRow& record);
    void handleServiceItemToolbar(int button);
    void layoutServiceItemListForm();
};

class ServiceItemEditForm : public forms::Window {
public:
    ServiceItemEditForm();

    forms::EditBox& codeBox;        // 编辑框编号
    forms::EditBox& nameBox;        // 编辑框名称
    forms::EditBox& feeBox;         // 编辑框服务费
    forms::EditBox& commissionBox;  // 编辑框提成
    forms::ComboBox& brandCombo;    // 组合框1
    forms::ComboBox& categoryCombo;  // 组合框2
    forms::EditBox& remarkBox;      // 编辑框备注
    forms::CheckBox& retired;       // 选择框1
    forms::Button& saveNewButton;   // 按钮项目保存新增
    forms::Button& saveButton;      // 按钮项目保存
    forms::Button& cancelButton;    // 按钮取消
    RecordRow serviceItemEditRecord;
    // The row as read, which the save relies on.
    RecordRow loadedServiceItem_;
    // Everything the operator can change, as one text, and what was shown.
    std::string typedServiceItemContent() const;
    ShownContent shown_;

    void initServiceItemEditForm();
    // "" on success, else the message to show.
    std::string saveServiceItem();
    void onServiceItemSave();
    void onServiceItemSaveAndNew();

private:
    bool listsFilled_ = false;
};

// The service item list while it is open, else null.
ServiceItemListForm* openServiceItemList();
