// Placing WorkOrderForm's controls for its client size: the toolbar strip along the top, the
// header panel, the staff area and the lower tab control taking the rest. Each step reads the
// sizes the steps before it set; a size not named here keeps its designed value.
#include <algorithm>

#include "common/fieldpanel/fieldbox.h"
#include "common/fieldpanel/fieldpanel.h"
#include "workorders/workorderform.h"
#include "workorders/workordermodel.h"

namespace {
// The remark box keeps room for a few lines however low the window.
constexpr int kLowestRemarkHeight = 70;
}  // namespace

void WorkOrderForm::layoutWorkOrderForm()
{
    if (!created_) return;
    const int W = clientWidth();
    const int H = clientHeight();

    画板保存.setWidth(W);
    画板1.move(0, 41, W, 画板1.height());
    workOrderHeaderPanel.arrange();
    外形框1.move(0, 画板1.top() + 画板1.height() + 5, W, 外形框1.height());
    超级列表框1.move(高级选择夹2.left() + 高级选择夹2.width() + 10, 0, W - 高级选择夹2.width() - 20,
                     超级列表框1.height());
    高级选择夹返馈.move(0, 外形框1.top() + 外形框1.height() + 5, W,
                        H - 外形框1.height() - 画板1.height() - 画板保存.height() - 10);
    const int T = 高级选择夹返馈.pageTop();
    const int pageWidth = 高级选择夹返馈.width();
    const int gridHeight = 高级选择夹返馈.height() - T - 30;

    画板2.move(0, T + 3, 1110, 画板2.height());
    workOrderFeedbackPanel.arrange();
    for (forms::EGrid* grid : {&高级表格服务, &高级表格配件, &高级表格其它费}) grid->move(0, T + 3, pageWidth, gridHeight);
    高级表格3.move(0, T + 3, 高级表格3.width(), gridHeight);
    超级列表框图.move(0, T + 3, pageWidth, gridHeight);
    画板财务.move(0, T + 3, pageWidth, gridHeight);
    workOrderFinancePanel.arrange();
    外形框服务.move(0, 高级表格服务.top() + 高级表格服务.height(), 外形框服务.width(), 外形框服务.height());
    外形框配件.move(0, 高级表格配件.top() + 高级表格配件.height(), 外形框配件.width(), 外形框配件.height());
    外形框其它.move(0, 高级表格其它费.top() + 高级表格其它费.height(), 外形框其它.width(), 外形框其它.height());
    高级选择夹1.move(W - 高级选择夹1.width() - 10, 高级选择夹返馈.top() - 6, 高级选择夹1.width(), 高级选择夹1.height());
    画板右导航.move(W - 画板右导航.width(), 0, 画板右导航.width(), 画板右导航.height());
    编辑框备注.move(画板2.left() + 标签备注.width(), 画板2.top() + 画板2.height() - 5, 660,
                    高级选择夹返馈.height() - 画板2.height() - 30);
    标签备注.move(画板2.left() + 2, 编辑框备注.top(), 标签备注.width(), 标签备注.height());
    标签维修员确认时间.move(编辑框备注.left() + 编辑框备注.width() + 10, 画板2.top() + 画板2.height() + 4,
                            标签维修员确认时间.width(), 标签维修员确认时间.height());
    选择框_自动提成.move(标签维修员确认时间.left(), 标签维修员确认时间.top() + 标签维修员确认时间.height() + 4,
                         选择框_自动提成.width(), 选择框_自动提成.height());
    // The order's location and the app confirmation follow the commission box.
    标签APP确认时间.move(选择框_自动提成.left() + 选择框_自动提成.width() + 10, 选择框_自动提成.top(),
                         标签APP确认时间.width(), 标签APP确认时间.height());
    标签定位地址.move(选择框_自动提成.left(), 选择框_自动提成.top() + 选择框_自动提成.height() + 4, 标签定位地址.width(),
                      标签定位地址.height());

    FieldPanel& chargesPanel = chargesInFeedbackPanel == 1 ? workOrderFeedbackPanel : workOrderFinancePanel;
    placeInspectionFeeModeBox(chargesPanel);
    // The charge shown beside the inspection fee is computed from the other one.
    const int computed = chargesPanel.findField(chargesInFeedbackPanel == 1 ? "JCF" : "HJJE");
    if (computed > 0) {
        chargesPanel.setFieldP(computed, 1);
        chargesPanel.setFieldText(computed, chargesPanel.getFieldText(computed));
    }
    // Last, as a new size lays the window out again. The feedback page shows its panel and, under it,
    // the remark and the commission box: the page needs the height that holds them, and scrolls
    // where the page area is lower.
    const int feedbackHeight = std::max(画板2.height() + kLowestRemarkHeight + 30,
                                        std::max(选择框_自动提成.top() + 选择框_自动提成.height(),
                                                 标签定位地址.top() + 标签定位地址.height()) + 6);
    const int belowTabs = H - (高级选择夹返馈.top() + 高级选择夹返馈.height());
    // A page only: a window of its own keeps its designed size and scrolls as a whole where the
    // screen is smaller. The feedback canvas keeps its designed width whatever the page area's.
    if (!widget()->isWindow())
        setMinimumClientSize(画板2.left() + 画板2.width(), 高级选择夹返馈.top() + feedbackHeight + belowTabs);
}

void WorkOrderForm::placeInspectionFeeModeBox(FieldPanel& panel)
{
    const int i = panel.findField("JCF");
    if (i <= 0) return;
    FieldBox box;
    if (!splitFieldBox(panel.getFieldOptions(i), box, false)) return;
    选择框检查费结算方式.move(box.left + box.width + 3, box.top, 选择框检查费结算方式.width(), 选择框检查费结算方式.height());
}
