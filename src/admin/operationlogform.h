#pragma once
// 操作日志: the operation log page by page, searched by days, operator and text, for one document
// when operationLogDocumentId is set; export, print, and for the system operator the purge of a
// date range. Opened modally through the window registry under "OperationLogForm" (module 1171).
#include "data/paging.h"
#include "platform/forms/bars.h"
#include "platform/forms/controls.h"
#include "platform/forms/egrid.h"
#include "platform/forms/html.h"
#include "platform/forms/inputs.h"
#include "platform/forms/superbtn.h"
#include "platform/forms/window.h"

class OperationLogForm : public forms::Window {
public:
    OperationLogForm();

    forms::ShapeBox& 外形框1;
    forms::Label& 标签1;
    forms::DatePicker& 日期框1;
    forms::Label& 标签2;
    forms::DatePicker& 日期框2;
    forms::Label& 标签3;
    forms::EditBox& 名称编辑框;
    forms::Label& 标签4;
    forms::EditBox& 备注编辑框;
    forms::SuperBtn& 清除条件;
    forms::ToolBar& 工具条_日志;
    forms::EGrid& 高级表格1;
    forms::SimpleHtml& 简单超文本框1;
    forms::SuperBtn& 超级按钮1;
    forms::ShapeBox& 价格外形框3;
    forms::Label& 标签5;
    forms::Label& 标签6;
    forms::DatePicker& 日期框3;
    forms::Label& 标签7;
    forms::DatePicker& 日期框4;
    forms::CheckBox& 选择框1;
    forms::Button& 按钮确定;
    forms::Button& 按钮取消;
    forms::EditBox& 编辑框1;

    // The current search statement and page.
    PageQuery operationLogQuery;

    void onOperationLogFormCreated();
    void searchOperationLog(int button);
    void renderOperationLogPage(int page);
    void onLogGridCursorMoved(int row);
    void clearLogSearchConditions();
    void togglePurgePanel();
    void purgeOperationLog();
    void hidePurgePanel();
    void layoutOperationLogForm();
    void onOperationLogFormDestroyed();
};

void registerOperationLogForm();
