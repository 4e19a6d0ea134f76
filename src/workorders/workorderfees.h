#pragma once
// The charges of a work order: the subtotals of its services, parts and other fees, the split into
// what the customer and what the manufacturer settles (用户合计 YHHJ, 厂家合计 CJHJ), and the
// inspection fee JCF and charge amount HJJE, one derived from the other. The figures live in the
// window's grids, boxes and panels; these routines read and write them there, so that they run
// the same on the window and on a test's controls.
#include <string>
#include <string_view>

#include "data/record.h"

class FieldPanel;
namespace forms {
class CheckBox;
class ComboBox;
class EGrid;
class EditBox;
class QTip;
}  // namespace forms

// What the order's figures are read from and written to.
struct WorkOrderFigureView {
    forms::EGrid& services;               // 高级表格服务: 3 settlement, 4 fee, last the item ID
    forms::EGrid& parts;                  // 高级表格配件: columns from partColumns, last the part ID
    forms::EGrid& otherFees;              // 高级表格其它费: 1 name, 2 amount, 3 settlement
    forms::EGrid& repairers;              // 高级表格维修员: 2 commission, last the employee ID
    forms::EditBox& servicesTotal;        // 编辑框服务项目合计
    forms::EditBox& partsTotal;           // 编辑框配件合计
    forms::EditBox& otherFeesTotal;       // 编辑框其它费合计
    forms::CheckBox& inspectionFeeMode;   // 选择框检查费结算方式: ticked, the manufacturer pays it
    forms::CheckBox& autoCommission;      // 选择框_自动提成
    forms::ComboBox& warehouses;          // 库房组合框, item data the warehouse ID
    forms::QTip& balloon;                 // 气球提示框1
    FieldPanel& header;
    FieldPanel& feedback;
    FieldPanel& finance;
    const RecordList& partColumns;        // item k describes parts-grid column k (LM the key)
    int chargesInFeedbackPanel;           // 1: HJJE and JCF are edited in the feedback panel
    const std::string& auditState;        // "3": audited, the figures are frozen
};

// A charge is the manufacturer's only when its settlement text is exactly this.
inline constexpr std::string_view kMakerSettles = "厂家结算";
inline constexpr std::string_view kCustomerSettles = "用户结算";

// Recomputes the subtotals, each part line's amount, YHHJ and CJHJ, and the derived HJJE or JCF,
// then refreshes the automatic commissions. An audited order is left as it is.
void recomputeWorkOrderFigures(const WorkOrderFigureView& view);

// The caption of the inspection-fee box for its tick.
inline std::string_view inspectionFeeModeCaption(bool makerSettles)
{
    return makerSettles ? kMakerSettles : kCustomerSettles;
}
