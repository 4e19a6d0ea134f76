#pragma once
// CallLogForm "来电管理": the call log ldrz by date range and part of a number, with each call's
// customers, 100 calls a page; print, export, the recording played and stopped, and for the
// operator with ID 1 the delete of ticked calls. A page of the main window ("telsearch").
#include "data/paging.h"
#include "platform/forms/bars.h"
#include "platform/forms/controls.h"
#include "platform/forms/egrid.h"
#include "platform/forms/html.h"
#include "platform/forms/inputs.h"
#include "platform/forms/menu.h"
#include "platform/forms/window.h"

// The list's statement and page, kept for the whole run.
extern PageQuery callLogPageQuery;

class CallLogForm : public forms::Window {
public:
    CallLogForm();

    forms::ToolBar& 工具条日志;
    forms::ShapeBox& 外形框2;
    forms::Label& 标签1;
    forms::DatePicker& 日期框1;
    forms::Label& 标签2;
    forms::DatePicker& 日期框2;
    forms::Label& 标签3;
    forms::EditBox& 编辑框3;
    forms::EGrid& 高级表格1;
    forms::SimpleHtml& 简单超文本框1;
    forms::Menu& 右键;

    // Toolbar items (separators count).
    enum Item { kSearchItem = 1, kPrintItem = 3, kExportItem = 4, kPlayItem = 6, kStopItem = 7 };

    void onCallLogFormCreated();
    void layoutCallLogForm();
    void searchCallLog(int index);
    void fillCallLogList(int page);
    void onCallLogPagerLink(const std::string& link);
    void onCallLogGridRightClick();
    void selectAllCallLogs();
    void deleteSelectedLogRows();
};
