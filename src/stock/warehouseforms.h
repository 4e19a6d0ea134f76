#pragma once
// WarehouseListForm (module 5141) and WarehouseEditForm "仓库编辑": the warehouses (kfsj) of the
// three kinds, company new-part stores, staff new-part stores and company old-part stores.
#include <string>

#include "common/listwindow/editorsave.h"
#include "data/record.h"
#include "platform/forms/bars.h"
#include "platform/forms/controls.h"
#include "platform/forms/egrid.h"
#include "platform/forms/inputs.h"
#include "platform/forms/menu.h"
#include "platform/forms/superbtn.h"
#include "platform/forms/window.h"

class WarehouseListForm : public forms::Window {
public:
    WarehouseListForm();
    ~WarehouseListForm() override;

    forms::ToolBar& toolbar;           // 工具条1
    forms::Label& nameLabel;           // 名称
    forms::EditBox& nameBox;           // 名称编辑框
    forms::Label& kindLabel;           // 属性1
    forms::ComboBox& kindBox;          // 组合框属性1
    forms::Label& conditionLabel;      // 属性2
    forms::ComboBox& conditionBox;     // 组合框属性2
    forms::CheckBox& retiredBox;       // 选择框停用
    forms::SuperBtn& queryButton;      // 刷新仓库列表
    forms::EGrid& grid;                // 高级表格1
    forms::Menu& newMenu;              // 新增

    std::string warehouseListFilter;

    void initWarehouseListForm();
    void queryWarehouses();
    void fillWarehouseList();
    void handleWarehouseListToolbar(int button);
    void openWarehouseEditor(int mode);
    void layoutWarehouseListForm();

    static WarehouseListForm* open;
};

class WarehouseEditForm : public forms::Window {
public:
    WarehouseEditForm();

    forms::EditBox& codeBox;        // 编号编辑框
    forms::EditBox& nameBox;        // 名称编辑框
    forms::EditBox& initialsBox;    // 编辑框拼音首码
    forms::ComboBox& keeperBox;     // 管理员组合框
    forms::EditBox& phoneBox;       // 电话编辑框
    forms::ComboBox& kindBox;       // 属性1组合框
    forms::ComboBox& conditionBox;  // 属性2组合框
    forms::Label& employeeLabel;    // 员工：
    forms::ComboBox& employeeBox;   // 员工组合框
    forms::Label& storeLabel;       // 门店：
    forms::ComboBox& storeBox;      // 门店组合框
    forms::EditBox& addressBox;     // 地址编辑框
    forms::EditBox& remarkBox;      // 备注编辑框
    forms::CheckBox& retiredBox;    // 选择框_停用
    forms::Button& saveNewButton;   // 保存新增
    forms::Button& saveButton;      // 保存
    forms::Button& cancelButton;    // 取消

    RecordRow warehouseEditRow;
    // The row as read, which the save relies on.
    RecordRow loadedWarehouse_;
    // Everything the operator can change, as one text, and what was shown.
    std::string typedWarehouseContent() const;
    ShownContent shown_;

    void initWarehouseEditForm();
    // The 门店 box: the stores the operator may choose, the warehouse's own selected.
    void fillStoreBox(const std::string& store);
    void onWarehouseNameChanged();
    std::string saveWarehouse();
    void onWarehouseSaveButton();
    void onWarehouseSaveNewButton();
};
