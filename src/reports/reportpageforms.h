#pragma once
// The twelve goods and service report windows, thin shells around their ReportPage: each binds its
// page to its controls and report key when it is created and forwards its buttons, pager links,
// grid double-clicks and (on the service item summary) its date-column list to it.
#include "platform/forms/bars.h"
#include "platform/forms/controls.h"
#include "platform/forms/drawpanel.h"
#include "platform/forms/egrid.h"
#include "platform/forms/html.h"
#include "platform/forms/inputs.h"
#include "platform/forms/superbtn.h"
#include "platform/forms/window.h"
#include "reports/reportcatalogue.h"
#include "reports/reportpage.h"

#include <string>

class ReportPageForm : public forms::Window {
public:
    explicit ReportPageForm(const reports::ReportEntry& entry);
    ~ReportPageForm() override;

    forms::PageControl& 高级选择夹1;
    forms::DrawPanel& 画板1;
    forms::EditBox& 编辑框1;
    forms::SuperBtn& 超级按钮1;
    forms::ShapeBox& 外形框1;
    forms::SuperBtn& 统计按钮;
    forms::SuperBtn& 导出按钮;
    forms::SuperBtn& 打印按钮;
    forms::EGrid& 高级表格1;
    forms::SimpleHtml& 简单超文本框1;
    forms::DrawPanel& 画板2;
    forms::PicBox& 图片框1;
    forms::TransLabel& 透明标签1;
    // The service item summary's date-column chooser; null on the other windows.
    forms::SuperBtn* 超级按钮_日期选择 = nullptr;
    forms::QTip* 气球提示框1 = nullptr;

    const reports::ReportEntry& entry;
    ReportPage& page;

    void onReportFormCreated();
    void layoutReportForm();
    void chooseReportDateColumn();

    // The open window of a report form, null when none is open.
    static ReportPageForm* openForm(const std::string& formName);
};

// Closes the report window of that form, as a page of the main window or a window of its own.
void closeReportForm(const std::string& formName);

// Registers the twelve windows by their form names.
void registerReportPageWindows();
