#pragma once
// RepairItemListForm and RepairItemEditForm: the install and repair items (wxxm), short phrases
// of six fixed kinds that operators pick for the free-text fields of a work order.
#include "common/listwindow/editorsave.h"
#include "data/record.h"
#include "platform/forms/bars.h"
#include "platform/forms/controls.h"
#include "platform/forms/egrid.h"
#include "platform/forms/inputs.h"
#include "platform/forms/window.h"

// The ascending flag of the next header-click sort, for all kinds and columns while the program
// runs.
extern int repairItemSortToggle;

class RepairItemListForm : public forms::Window {
public:
    RepairItemListForm();

    forms::ToolBar& toolbar;        // 工具条1
    forms::EGrid& kindGrid;         // 高级表格_导航
    forms::ShapeBox& filterBand;    // 外形框2
    forms::Label& nameLabel;        // 标签1
    forms::EditBox& searchBox;      // 编辑框1
    forms::Label& brandLabel;       // 标签2
    forms::ComboBox& brandCombo;    // 组合框_品牌
    forms::Label& categoryLabel;    // 标签3
    forms::ComboBox& categoryCombo;  // 组合框_类别
    forms::Button& searchButton;    // 按钮1
    forms::EGrid& grid;             // 高级表格2

    void initRepairItemListForm();
    void buildRepairItemKindGrid();
    void onRepairItemKindSelected();
    void fillRepairItemList();
    void handleRepairItemToolbar(int button);
    void onRepairItemHeaderClick(int row, int column);
    void layoutRepairItemListForm();
    // The kind code of the navigation grid's current row; "" on the title row.
    std::string currentKindCode() const;
};

class RepairItemEditForm : public forms::Window {
public:
    RepairItemEditForm();

    forms::GroupBox& frame;          // 外形框1
    forms::ComboBox& brandCombo;     // 品牌组合框
    forms::ComboBox& categoryCombo;  // 类别组合框
    forms::EditBox& codeBox;         // 编号编辑框
    forms::EditBox& nameBox;         // 项目名编辑框
    forms::EditBox& remarkBox;       // 备注编辑框
    forms::CheckBox& appFlag;        // 选择框1
    forms::Button& saveNewButton;    // 项目保存新增按钮
    forms::Button& saveButton;       // 项目保存按钮
    forms::Button& cancelButton;     // 取消按钮
    RecordRow repairItemRecord;
    // The row as read, which the save relies on.
    RecordRow loadedRepairItem_;
    // Everything the operator can change, as one text, and what was shown.
    std::string typedRepairItemContent() const;
    ShownContent shown_;

    void initRepairItemEditForm();
    // Steps that show the record (also for the next new item after 保存新增).
    void showRepairItem();
    bool saveRepairItem();
    void saveAndNewRepairItem();
    void saveAndCloseRepairItem();
};
