#pragma once
// 调整: the column layout editor. The opener sets columnLayoutKey, columnLayoutArgument and
// columnLayoutName and opens "ColumnLayoutForm" modally; after a save columnLayoutKey holds the
// written row's ID.
#include <string>
#include <vector>

#include "admin/columnlayout.h"
#include "platform/forms/controls.h"
#include "platform/forms/egrid.h"
#include "platform/forms/superbtn.h"
#include "platform/forms/window.h"

class ColumnLayoutForm : public forms::Window {
public:
    ColumnLayoutForm();
    ~ColumnLayoutForm() override;

    forms::EGrid& 高级表格1;
    forms::SuperBtn& 超级按钮_向上;
    forms::SuperBtn& 超级按钮_向下;
    forms::SuperBtn& 超级按钮_切换;
    forms::SuperBtn& 超级按钮_修改名称;
    forms::SuperBtn& 超级按钮_修改列宽;
    forms::SuperBtn& 超级按钮_确定;
    forms::SuperBtn& 超级按钮_取消;
    forms::SuperBtn& 超级按钮清除;
    forms::SuperBtn& 超级按钮模板;
    forms::SuperBtn& 超级按钮1;

    void loadColumnLayoutForm();
    void saveColumnTemplate();
    void toggleColumnShown();
    void renameColumnCaption();
    void changeColumnWidth();
    void clearColumnLayout();

private:
    std::vector<ColumnLayoutLine> gridLines() const;
    void editCell(int column);

    std::string key_;
    std::string argument_;
    ColumnLayoutSource source_;
    // The stored layout shown again over what was changed here.
    void reloadColumnLayout();
};

void registerColumnLayoutForm();
