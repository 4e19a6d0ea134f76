#pragma once
// Automatic repairer commissions: each repairer's commission scheme (tcgs.GSMX, the scheme of
// ygsj.TCID) worked out for the order on screen. A formula is arithmetic with tokens in angle
// brackets: <人员类别:维修员> (required), the order's warranty, source, type, brand, category and
// custom texts (<保内>, <洗衣机> ...), <协作人员:n>, <收费金额>, <检查费>, <材料费>, <利润>,
// <服务提成>, <服务费用>, <维修定额*q>, <直提金额>. Known tokens become their values, conditions
// that hold become 1, and every other token 0; only plain arithmetic then reaches the database
// engine, whose whole-number division stands (155/100*20 is 20).
#include <string>
#include <string_view>

struct WorkOrderFigureView;
namespace forms {
class EGrid;
}

inline constexpr std::string_view kRepairerToken = "<人员类别:维修员>";

// Writes each repairer's commission into the repairers grid (column 2) while the box
// 选择框_自动提成 is ticked. A repairer without a scheme keeps his cell; a formula that fails gives
// 0 and shows why in the balloon at the box.
void applyAutoCommission(const WorkOrderFigureView& view);

// The commission of the formula for the repairer: two-decimal text, a text holding "error" when
// the formula lacks the repairer token or comes to nothing (0, or not plain arithmetic once its
// tokens are replaced), or "" after a failed read (already shown).
std::string evaluateCommissionFormula(const WorkOrderFigureView& view, std::string formula, const forms::EGrid& parts,
                                      std::string_view repairerId);
