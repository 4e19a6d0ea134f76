/*
 * Creates the controls of the order editing window, sorts them into strips, frames and tab pages,
 * and connects the window's events to its methods. The constructor does everything that is the
 * same for every order; what depends on the kind of order waits for the created event. Groups of
 * handlers are bound by their own routines at the end, when all the controls exist. The window
 * also clears the shared pointer currentWorkOrderWindow when it goes, and takes the keyboard on
 * activation unless one of its fields has it.
 */
#include "workorders/workorderform.h"

#include <QWidget>

#include "common/fieldpanel/panelvalues.h"
#include "common/modules/windowinputs.h"
#include "workorders/orderpagelabels.h"
#include "workorders/workordermodel.h"

namespace {

// "维修安装工单" is a 1066 x 709 window; the client area is what the layout fills.
constexpr int kClientWidth = 1060, kClientHeight = 681;
// Colours carry blue in the high byte and red in the low one: 233, 239, 247 is E9, EF, F7 in
// hexadecimal and is written 0xF7EFE9.
constexpr int kRed = 0x0000FF;    // RGB(255, 0, 0)
constexpr int kStrip = 0xF7EFE9;  // the toolbar strip, RGB(233, 239, 247)
constexpr int kOrderFrameFill = 0xFFFFFF;

// Pages of the lower tab control, from 0.
constexpr const char* kFeedbackPages[] = {"服务反馈", "服务项目", "材料及备件", "其它支出",
                                          "参数",     "发件信息", "财务管理",   "图片管理"};
// Pages of the side tab strip, all sharing 超级列表框1.
constexpr const char* kInformationPages[] = {"客户联系卡", "缺件信息", "维修历史"};

}  // namespace

// The base class takes the outer size, so the frame's measures are added to the client size.
// Controls inside a frame or page count their coordinates from it, which explains the small y
// values of the buttons and totals. The header's declaration order decides the order of creation,
// and with it which of two overlapping siblings starts on top.
WorkOrderForm::WorkOrderForm()
    : forms::Window("WorkOrderForm", kClientWidth + forms::kFrameWidth, kClientHeight + forms::kFrameHeight, "维修安装工单"),
      画板保存(add<forms::DrawPanel>("画板保存", 0, 0, kClientWidth, 40)),
      超级按钮保存(add<forms::SuperBtn>("超级按钮保存", 0, 2, 60, 36)),
      画板复制用(add<forms::DrawPanel>("画板复制用", 0, 0, 100, 36)),
      画板右导航(add<forms::DrawPanel>("画板右导航", 700, 0, 360, 40)),
      图形按钮_审核图(add<forms::Label>("图形按钮_审核图", 920, 46, 120, 30)),
      气球提示框1(add<forms::QTip>("气球提示框1", 0, 0, 0, 0)),
      画板1(add<forms::DrawPanel>("画板1", 0, 41, kClientWidth, 216)),
      编辑框1(add<forms::EditBox>("编辑框1", 0, 0, 100, 20)),
      外形框1(add<forms::ShapeBox>("外形框1", 0, 262, kClientWidth, 120)),
      高级选择夹2(add<forms::PageControl>("高级选择夹2", 0, 0, 290, 120)),
      高级表格维修员(add<forms::EGrid>("高级表格维修员", 2, 26, 284, 92)),
      超级列表框1(add<forms::ListView>("超级列表框1", 300, 0, 740, 120)),
      编辑框员工搜索(add<forms::EditBox>("编辑框员工搜索", 300, 0, 150, 22)),
      高级选择夹1(add<forms::PageControl>("高级选择夹1", 790, 381, 260, 26)),
      高级选择夹返馈(add<forms::PageControl>("高级选择夹返馈", 0, 387, kClientWidth, 294)),
      画板2(add<forms::DrawPanel>("画板2", 0, 29, 1110, 170)),
      编辑框2(add<forms::EditBox>("编辑框2", 0, 0, 100, 20)),
      标签备注(add<forms::Label>("标签备注", 2, 194, 40, 20)),
      编辑框备注(add<forms::EditBox>("编辑框备注", 42, 194, 660, 70, true)),
      标签维修员确认时间(add<forms::Label>("标签维修员确认时间", 712, 198, 300, 20)),
      选择框_自动提成(add<forms::CheckBox>("选择框_自动提成", 712, 222, 120, 20)),
      标签定位地址(add<forms::Label>("标签定位地址", 712, 246, 340, 20)),
      标签APP确认时间(add<forms::Label>("标签APP确认时间", 842, 222, 210, 20)),
      选择框检查费结算方式(add<forms::CheckBox>("选择框检查费结算方式", 0, 0, 80, 20)),
      高级表格服务(add<forms::EGrid>("高级表格服务", 0, 29, kClientWidth, 238)),
      外形框服务(add<forms::ShapeBox>("外形框服务", 0, 267, kClientWidth, 27)),
      超级按钮服务加(add<forms::SuperBtn>("超级按钮服务加", 4, 2, 60, 23)),
      超级按钮服务删(add<forms::SuperBtn>("超级按钮服务删", 70, 2, 60, 23)),
      标签服务合计(add<forms::Label>("标签服务合计", 820, 5, 56, 20)),
      编辑框服务项目合计(add<forms::EditBox>("编辑框服务项目合计", 876, 2, 120, 23)),
      高级表格配件(add<forms::EGrid>("高级表格配件", 0, 29, kClientWidth, 238)),
      外形框配件(add<forms::ShapeBox>("外形框配件", 0, 267, kClientWidth, 27)),
      超级按钮配件加(add<forms::SuperBtn>("超级按钮配件加", 4, 2, 60, 23)),
      超级按钮配件删(add<forms::SuperBtn>("超级按钮配件删", 70, 2, 60, 23)),
      标签库房(add<forms::Label>("标签库房", 146, 5, 40, 20)),
      库房组合框(add<forms::ComboBox>("库房组合框", 186, 2, 150, 23)),
      超级按钮选择仓库(add<forms::SuperBtn>("超级按钮选择仓库", 340, 2, 70, 23)),
      标签废品库房(add<forms::Label>("标签废品库房", 426, 5, 70, 20)),
      废品库房组合框(add<forms::ComboBox>("废品库房组合框", 496, 2, 150, 23)),
      标签配件合计(add<forms::Label>("标签配件合计", 820, 5, 56, 20)),
      编辑框配件合计(add<forms::EditBox>("编辑框配件合计", 876, 2, 120, 23)),
      高级表格其它费(add<forms::EGrid>("高级表格其它费", 0, 29, kClientWidth, 238)),
      外形框其它(add<forms::ShapeBox>("外形框其它", 0, 267, kClientWidth, 27)),
      超级按钮其它加(add<forms::SuperBtn>("超级按钮其它加", 4, 2, 60, 23)),
      超级按钮其它删(add<forms::SuperBtn>("超级按钮其它删", 70, 2, 60, 23)),
      标签其它合计(add<forms::Label>("标签其它合计", 820, 5, 56, 20)),
      编辑框其它费合计(add<forms::EditBox>("编辑框其它费合计", 876, 2, 120, 23)),
      高级表格3(add<forms::EGrid>("高级表格3", 0, 29, 560, 238)),
      标签发件时间(add<forms::Label>("标签发件时间", 10, 44, 64, 20)),
      发件时间编辑框(add<forms::EditBox>("发件时间编辑框", 76, 42, 150, 23)),
      标签维修保修(add<forms::Label>("标签维修保修", 246, 44, 64, 20)),
      维修保修组合框(add<forms::ComboBox>("维修保修组合框", 312, 42, 130, 23)),
      标签交付方式(add<forms::Label>("标签交付方式", 462, 44, 64, 20)),
      交付方式组合框(add<forms::ComboBox>("交付方式组合框", 528, 42, 130, 23)),
      标签交付说明(add<forms::Label>("标签交付说明", 10, 78, 64, 20)),
      交付说明编辑框(add<forms::EditBox>("交付说明编辑框", 76, 76, 582, 23)),
      标签派单(add<forms::Label>("标签派单", 10, 116, 640, 20)),
      标签接单(add<forms::Label>("标签接单", 10, 142, 640, 20)),
      画板财务(add<forms::DrawPanel>("画板财务", 0, 29, kClientWidth, 238)),
      编辑框财务(add<forms::EditBox>("编辑框财务", 0, 0, 100, 20)),
      超级列表框图(add<forms::ListView>("超级列表框图", 0, 29, kClientWidth, 238)),
      画板图片(add<forms::DrawPanel>("画板图片", 0, 0, 64, 64)),
      时钟1(add<forms::Timer>("时钟1", 0, 0, 0, 0)),
      通用对话框1(add<forms::CommonDlg>("通用对话框1", 0, 0, 0, 0)),
      菜单保存(add<forms::Menu>("菜单保存", 0, 0, 0, 0)),
      菜单审核(add<forms::Menu>("菜单审核", 0, 0, 0, 0)),
      菜单单据(add<forms::Menu>("菜单单据", 0, 0, 0, 0)),
      配件右键(add<forms::Menu>("配件右键", 0, 0, 0, 0))
{
    画板保存.setPanelBackColour(kStrip);
    画板保存.clear();
    画板右导航.setPanelBackColour(kStrip);
    画板右导航.clear();
    超级按钮保存.placeIn(画板保存);
    // Hidden because it only serves as the model for the toolbar buttons copied from it; its click
    // handler below serves those copies.
    超级按钮保存.setVisible(false);
    画板复制用.setVisible(false);
    画板图片.setVisible(false);
    // The stamp is prepared in full here and kept hidden, so that showing it later takes no more
    // than making it visible.
    图形按钮_审核图.setText("已审核");
    图形按钮_审核图.setAlignment(2);
    图形按钮_审核图.setTextColour(kRed);
    图形按钮_审核图.setFont(std::string(), 22, true);
    图形按钮_审核图.setVisible(false);

    外形框1.setFillColour(kOrderFrameFill);
    高级选择夹2.addItem("维修人员");
    // The staff area is nested: the frame holds the tab control, whose single page 0 holds the
    // grid. That page must be added before the grid can be placed on it.
    高级选择夹2.placeIn(外形框1);
    高级表格维修员.placeIn(高级选择夹2, 0);
    超级列表框1.placeIn(外形框1);
    编辑框员工搜索.placeIn(外形框1);
    // The search box shares its top left corner with 超级列表框1 and would lie over the list if it were
    // visible from the start.
    编辑框员工搜索.setVisible(false);

    for (const char* caption : kFeedbackPages) 高级选择夹返馈.addItem(caption);
    // No control is placed on these pages. The list they share stands in 外形框1, so a change of tab
    // only runs onCustomerHistoryTab.
    for (const char* caption : kInformationPages) 高级选择夹1.addItem(caption);
    // The side strip sits at the right end of the lower tab row, over the lower control.
    高级选择夹返馈.setTabsFillRow(false);
    高级选择夹1.setTabsFillRow(false);
    // The two tab controls overlap, and in Qt the sibling created later lies on top. 高级选择夹返馈 is
    // created after this strip and would cover it without the raise.
    高级选择夹1.widget()->raise();

    // The page numbers used with this helper are positions in kFeedbackPages, so a change in the
    // order of the captions has to be matched in the calls below.
    auto onPage = [this](int page, std::initializer_list<forms::Control*> controls) {
        for (forms::Control* c : controls) c->placeIn(高级选择夹返馈, page);
    };
    // 选择框检查费结算方式 is missing from this page's list because placeInspectionFeeModeBox puts it beside
    // the JCF box of a panel.
    onPage(0, {&画板2, &标签备注, &编辑框备注, &标签维修员确认时间, &选择框_自动提成, &标签定位地址, &标签APP确认时间});
    onPage(1, {&高级表格服务, &外形框服务});
    onPage(2, {&高级表格配件, &外形框配件});
    onPage(3, {&高级表格其它费, &外形框其它});
    onPage(4, {&高级表格3});
    onPage(5, {&标签发件时间, &发件时间编辑框, &标签维修保修, &维修保修组合框, &标签交付方式, &交付方式组合框,
               &标签交付说明, &交付说明编辑框, &标签派单, &标签接单});
    onPage(6, {&画板财务});
    onPage(7, {&超级列表框图, &画板图片});
    // The casts give all four pointers the same type, which a braced list in a range-for needs;
    // the loops below name the list type instead, to the same end.
    for (forms::Control* c : {static_cast<forms::Control*>(&超级按钮服务加), static_cast<forms::Control*>(&超级按钮服务删),
                              static_cast<forms::Control*>(&标签服务合计), static_cast<forms::Control*>(&编辑框服务项目合计)})
        c->placeIn(外形框服务);
    for (forms::Control* c : std::initializer_list<forms::Control*>{&超级按钮配件加, &超级按钮配件删, &标签库房, &库房组合框,
                                                                    &超级按钮选择仓库, &标签废品库房, &废品库房组合框,
                                                                    &标签配件合计, &编辑框配件合计})
        c->placeIn(外形框配件);
    for (forms::Control* c : std::initializer_list<forms::Control*>{&超级按钮其它加, &超级按钮其它删, &标签其它合计,
                                                                    &编辑框其它费合计})
        c->placeIn(外形框其它);
    for (forms::ShapeBox* strip : {&外形框服务, &外形框配件, &外形框其它}) strip->setFillColour(kOrderFrameFill);

    标签备注.setText("备注:");
    // The remarks box stands directly on its page and not in a field panel, so it is tied to its
    // wxsj column by hand, as are the send-information boxes further down.
    holdToColumn(编辑框备注, "wxsj", "BZ", "备注");
    // It sits on a field canvas, whose text colour follows the field drawn last.
    选择框检查费结算方式.setTextColour(0);
    选择框检查费结算方式.setBackColour(0xFFFFFF);
    编辑框备注.setScrollBar(true);
    for (forms::SuperBtn* button : {&超级按钮服务加, &超级按钮配件加, &超级按钮其它加}) button->setCaption("增加");
    for (forms::SuperBtn* button : {&超级按钮服务删, &超级按钮配件删, &超级按钮其它删}) button->setCaption("删除");
    超级按钮选择仓库.setCaption("选择仓库");
    captionOrderPageLabels({&标签服务合计, &标签配件合计, &标签其它合计},
                           {&标签库房, &标签废品库房, &标签发件时间, &标签维修保修, &标签交付方式, &标签交付说明});
    // recomputeWorkOrderFigures writes these totals and reads them back as numbers, so text typed
    // here would disturb the sums or be overwritten.
    for (forms::EditBox* total : {&编辑框服务项目合计, &编辑框配件合计, &编辑框其它费合计}) total->setReadOnly(true);
    // Being editable, these two boxes accept text that is not in their lists, and for that reason
    // they are held to their columns below just like edit boxes.
    维修保修组合框.setEditable(true);
    交付方式组合框.setEditable(true);
    holdToColumn(发件时间编辑框, "wxsj", "FJRQ", "发件时间");
    // An order not yet sent shows the empty date.
    发件时间编辑框.readAsDate("发件时间", true, true);
    holdToColumn(维修保修组合框, "wxsj", "WXBX", "维修保修");
    holdToColumn(交付方式组合框, "wxsj", "JFFS", "交付方式");
    holdToColumn(交付说明编辑框, "wxsj", "JFSM", "交付说明");

    菜单保存.addItem("直接保存并新建");
    菜单保存.addItem("保存并复制并增");
    菜单保存.addSeparator();
    菜单保存.addItem(kWorkOrderHabitNewItem);
    菜单保存.addItem(kWorkOrderHabitCloseItem);
    菜单审核.addItem("审核单据");
    菜单审核.addItem("取消审核");

    // The comma expressions run a void method and return 0 to the event.
    on(forms::ev::Created, [this](const forms::Event&) { return onWorkOrderFormCreated(), 0; });
    // The one window event here whose answer counts: 1 lets the window close, and 0 keeps it open
    // when the operator does not want to drop his changes.
    on(forms::ev::CloseQuery, [this](const forms::Event&) { return onWorkOrderCloseQuery() ? 1 : 0; });
    on(forms::ev::Destroyed, [this](const forms::Event&) { return onWorkOrderFormDestroyed(), 0; });
    on(forms::ev::Resized, [this](const forms::Event&) { return layoutWorkOrderForm(), 0; });
    on(forms::ev::Activated, [this](const forms::Event&) { return onWorkOrderFormActivated(), 0; });
    // Every toolbar button is a copy of the save button and reaches this one handler.
    超级按钮保存.on(forms::ev::Clicked, [this](const forms::Event& e) {
        // The source of the event is the copy that was clicked, and its tag names the command.
        // Without a source the key is empty, which the toolbar method treats like an unknown
        // command and ignores.
        onWorkOrderToolbar(e.source ? e.source->tag : std::string());
        return 0;
    });
    高级选择夹返馈.on(forms::ev::PageChanged, [this](const forms::Event&) { return onFeedbackTab(), 0; });
    高级选择夹1.on(forms::ev::PageChanged, [this](const forms::Event&) { return onCustomerHistoryTab(), 0; });
    // The hooks of the field panels are not among these groups, since registerFieldHooks can run
    // only after the created event has attached the panels.
    bindFigureHandlers();
    bindSaveHandlers();
    bindBalloonHandlers();
    bindGridHandlers();
    bindFieldHandlers();
    bindStaffHandlers();
    bindToolbarHandlers();
}

// The pointer is cleared only while it still names this window, as another order window may have
// entered itself since. Clearing it here as well as in the destroyed event keeps it from dangling
// when the object goes without that event.
WorkOrderForm::~WorkOrderForm()
{
    if (currentWorkOrderWindow == this) currentWorkOrderWindow = nullptr;
}

// The opening mode and the source tag are shared inputs, emptied here so that the next order
// window does not open with the values meant for this one. The pointer gets the same ownership
// test as in the destructor.
void WorkOrderForm::onWorkOrderFormDestroyed()
{
    workOrderOpenMode.clear();
    workOrderSourceTag.clear();
    if (currentWorkOrderWindow == this) currentWorkOrderWindow = nullptr;
}

// Gives the keyboard to the window itself, but only when none of its own controls holds it.
void WorkOrderForm::onWorkOrderFormActivated()
{
    // The field the operator clicked into, or was typing in when a message box came up, keeps the
    // keyboard: the activation can arrive after the click, and his keys would reach no field.
    const QWidget* held = widget()->window()->focusWidget();
    // The focus is asked of the top-level window, which may contain more than this form, so the
    // ancestor test makes sure the control is one of ours. The pointer is null when nothing there
    // has the focus, hence the check before it.
    if (held && widget()->isAncestorOf(held)) return;
    widget()->setFocus();
}
