#pragma once
// WorkOrderDetailForm ("工单详情"): one stored repair or installation order shown for reading,
// opened modally from the lists of orders. The order to show is workOrderDetailId
// (common/modules/windowinputs.h); the window writes nothing.
#include "common/fieldpanel/fieldpanel.h"
#include "data/record.h"
#include "platform/forms/bars.h"
#include "platform/forms/controls.h"
#include "platform/forms/drawpanel.h"
#include "platform/forms/egrid.h"
#include "platform/forms/inputs.h"
#include "platform/forms/lists.h"
#include "platform/forms/window.h"

class WorkOrderDetailForm : public forms::Window {
public:
    WorkOrderDetailForm();

    forms::PageControl& 高级选择夹返馈;
    // page 工单详情: the header panel and the feedback panel below it
    forms::DrawPanel& 画板1;
    forms::EditBox& 编辑框1;
    forms::DrawPanel& 画板3;
    forms::EditBox& 编辑框2;
    // pages 服务项目, 配件管理, 其它支出 with the frames below their grids
    forms::EGrid& 高级表格服务;
    forms::ShapeBox& 外形框服务;
    forms::Label& 标签服务合计;
    forms::EditBox& 编辑框服务项目合计;
    forms::EGrid& 高级表格配件;
    forms::ShapeBox& 外形框配件;
    forms::Label& 标签库房;
    forms::ComboBox& 库房组合框;
    forms::Label& 标签废品库房;
    forms::ComboBox& 废品库房组合框;
    forms::Label& 标签配件合计;
    forms::EditBox& 编辑框配件合计;
    forms::EGrid& 高级表格其它费;
    forms::ShapeBox& 外形框其它;
    forms::Label& 标签其它合计;
    forms::EditBox& 编辑框其它费合计;
    // page 参数 (not filled)
    forms::EGrid& 高级表格3;
    // page 发件信息 (not filled)
    forms::Label& 标签发件时间;
    forms::EditBox& 发件时间编辑框;
    forms::Label& 标签维修保修;
    forms::ComboBox& 维修保修组合框;
    forms::Label& 标签交付方式;
    forms::ComboBox& 交付方式组合框;
    forms::Label& 标签交付说明;
    forms::EditBox& 交付说明编辑框;
    // page 财务管理 (not filled)
    forms::DrawPanel& 画板财务;
    // page 图片管理
    forms::ListView& 超级列表框图;
    forms::DrawPanel& 画板图片;

    // The window's state, rebuilt at every creation: the order (first only its ID), the two
    // panels, and the parts grid's columns as the kind's definition lays them out.
    RecordRow detailOrderRow;
    FieldPanel detailHeaderPanel;
    FieldPanel detailFeedbackPanel;
    RecordList detailPartColumns;

    void onWorkOrderDetailCreated();
    void layoutWorkOrderDetail();
    // The picture page lists the order's pictures the first time it is shown.
    void onDetailTabChanged();

private:
    bool created_ = false;
};
