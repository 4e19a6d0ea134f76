#pragma once
// StoreListForm and StoreEditForm: the stores (mdxx) of the business. The list hides retired
// stores unless asked; a store is deleted only when nothing refers to it.
#include "common/listwindow/editorsave.h"
#include "data/record.h"
#include "platform/forms/bars.h"
#include "platform/forms/controls.h"
#include "platform/forms/egrid.h"
#include "platform/forms/inputs.h"
#include "platform/forms/window.h"

class StoreListForm : public forms::Window {
public:
    StoreListForm();
    ~StoreListForm() override;

    forms::ToolBar& toolbar;        // 工具条1
    forms::EGrid& grid;             // 高级表格1
    forms::CheckBox& showRetired;   // 选择框_显示停用

    void initStoreListForm();
    void fillStoreList();
    void handleStoreListToolbar(int button);
    void layoutStoreListForm();
};

class StoreEditForm : public forms::Window {
public:
    StoreEditForm();

    forms::GroupBox& frame;       // 外形框1
    forms::EditBox& codeBox;      // 编号编辑框
    forms::EditBox& nameBox;      // 门店名称编辑框
    forms::EditBox& remarkBox;    // 备注编辑框
    forms::CheckBox& retired;     // 选择框_停用
    forms::Button& saveButton;    // 项目保存按钮
    forms::Button& cancelButton;  // 取消按钮
    RecordRow storeEditRecord;
    // The row as read, which the save relies on.
    RecordRow loadedStore_;
    // Everything the operator can change, as one text, and what was shown.
    std::string typedStoreContent() const;
    ShownContent shown_;

    void initStoreEditForm();
    void saveStore();
};

// The store list while it is open, else null.
StoreListForm* openStoreList();
