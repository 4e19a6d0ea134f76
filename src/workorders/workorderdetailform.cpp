/*
 * Shows one stored order, whose ID is waiting in workOrderDetailId, on eight tab pages that take
 * no input. The constructor creates the controls, hands them to their pages and frames and wires
 * three window and tab events. The created event loads the "wxsj" definition, attaches the panels
 * and the parts grid to it, fills everything from the order and then sets created_, without which
 * the layout routine does nothing. The picture list waits until its page is first opened and finds
 * the order through the ID kept in detailOrderRow.
 */
#include "workorders/workorderdetailform.h"

#include "common/dialogs/gridsetup.h"
#include "common/dialogs/waitform.h"
#include "common/layouts/layoutdefaults.h"
#include "common/modules/windowinputs.h"
#include "documents/documentgrid.h"
#include "documents/engineparts.h"
#include "workorders/documentpictures.h"
#include "workorders/orderpagelabels.h"
#include "workorders/workorderdetail.h"

namespace {

// "工单详情" is a 1017 x 519 window.
constexpr int kDetailWidth = 1017, kDetailHeight = 519;
constexpr int kDetailGridRowHeight = 22;
constexpr int kDetailFrameFill = 0xFFFFFF;
// Position of the last caption in kPages, counted from 0. Both the placing of the picture controls
// and the test in onDetailTabChanged rely on it, so a page inserted before it must raise this
// number.
constexpr int kPicturePage = 7;

// Captions as stored, blanks included.
constexpr const char* kPages[] = {"工单详情 ", "服务项目 ", " 配件管理 ", " 其它支出 ",
                                  " 参数 ",    " 发件信息 ", " 财务管理 ", " 图片管理 "};

}  // namespace

// Each member is a reference to a control made by add, so the controls come into being in the
// order the header declares them. The coordinates are starting places; layoutWorkOrderDetail later
// moves the tab control, the panels, most of the grids and the frames to the real client size.
WorkOrderDetailForm::WorkOrderDetailForm()
    : forms::Window("WorkOrderDetailForm", kDetailWidth, kDetailHeight, "工单详情"),
      高级选择夹返馈(add<forms::PageControl>("高级选择夹返馈", 0, 5, kDetailWidth, kDetailHeight - 5)),
      画板1(add<forms::DrawPanel>("画板1", 0, 29, kDetailWidth, 200)),
      编辑框1(add<forms::EditBox>("编辑框1", 0, 0, 100, 20)),
      画板3(add<forms::DrawPanel>("画板3", 0, 229, kDetailWidth, 200)),
      编辑框2(add<forms::EditBox>("编辑框2", 0, 0, 100, 20)),
      高级表格服务(add<forms::EGrid>("高级表格服务", 0, 29, kDetailWidth, 400)),
      外形框服务(add<forms::ShapeBox>("外形框服务", 0, 429, kDetailWidth, 27)),
      标签服务合计(add<forms::Label>("标签服务合计", 820, 5, 56, 20)),
      编辑框服务项目合计(add<forms::EditBox>("编辑框服务项目合计", 876, 2, 120, 23)),
      高级表格配件(add<forms::EGrid>("高级表格配件", 0, 29, kDetailWidth, 400)),
      外形框配件(add<forms::ShapeBox>("外形框配件", 0, 429, kDetailWidth, 27)),
      标签库房(add<forms::Label>("标签库房", 6, 5, 40, 20)),
      库房组合框(add<forms::ComboBox>("库房组合框", 46, 2, 150, 23)),
      标签废品库房(add<forms::Label>("标签废品库房", 212, 5, 70, 20)),
      废品库房组合框(add<forms::ComboBox>("废品库房组合框", 282, 2, 150, 23)),
      标签配件合计(add<forms::Label>("标签配件合计", 820, 5, 56, 20)),
      编辑框配件合计(add<forms::EditBox>("编辑框配件合计", 876, 2, 120, 23)),
      高级表格其它费(add<forms::EGrid>("高级表格其它费", 0, 29, kDetailWidth, 400)),
      外形框其它(add<forms::ShapeBox>("外形框其它", 0, 429, kDetailWidth, 27)),
      标签其它合计(add<forms::Label>("标签其它合计", 820, 5, 56, 20)),
      编辑框其它费合计(add<forms::EditBox>("编辑框其它费合计", 876, 2, 120, 23)),
      高级表格3(add<forms::EGrid>("高级表格3", 0, 29, 560, 400)),
      标签发件时间(add<forms::Label>("标签发件时间", 10, 44, 64, 20)),
      发件时间编辑框(add<forms::EditBox>("发件时间编辑框", 76, 42, 150, 23)),
      标签维修保修(add<forms::Label>("标签维修保修", 246, 44, 64, 20)),
      维修保修组合框(add<forms::ComboBox>("维修保修组合框", 312, 42, 130, 23)),
      标签交付方式(add<forms::Label>("标签交付方式", 462, 44, 64, 20)),
      交付方式组合框(add<forms::ComboBox>("交付方式组合框", 528, 42, 130, 23)),
      标签交付说明(add<forms::Label>("标签交付说明", 10, 78, 64, 20)),
      交付说明编辑框(add<forms::EditBox>("交付说明编辑框", 76, 76, 582, 23)),
      画板财务(add<forms::DrawPanel>("画板财务", 0, 29, kDetailWidth, 400)),
      超级列表框图(add<forms::ListView>("超级列表框图", 0, 29, kDetailWidth, 400)),
      画板图片(add<forms::DrawPanel>("画板图片", 0, 0, 64, 64))
{
    // The pages are added first, because the placing below refers to them by number.
    for (const char* caption : kPages) 高级选择夹返馈.addItem(caption);
    auto onPage = [this](int page, std::initializer_list<forms::Control*> controls) {
        for (forms::Control* c : controls) c->placeIn(高级选择夹返馈, page);
    };
    onPage(0, {&画板1, &画板3});
    onPage(1, {&高级表格服务, &外形框服务});
    onPage(2, {&高级表格配件, &外形框配件});
    onPage(3, {&高级表格其它费, &外形框其它});
    onPage(4, {&高级表格3});
    onPage(5, {&标签发件时间, &发件时间编辑框, &标签维修保修, &维修保修组合框, &标签交付方式, &交付方式组合框,
               &标签交付说明, &交付说明编辑框});
    onPage(6, {&画板财务});
    onPage(kPicturePage, {&超级列表框图, &画板图片});
    // These controls count their coordinates from the frame, which is why a y of 2 or 5 fits its
    // height of 27 and the layout moves only the frames. The list type is spelled out because
    // pointers to different control classes give a plain braced list no common type.
    for (forms::Control* c : std::initializer_list<forms::Control*>{&标签服务合计, &编辑框服务项目合计}) c->placeIn(外形框服务);
    for (forms::Control* c : std::initializer_list<forms::Control*>{&标签库房, &库房组合框, &标签废品库房, &废品库房组合框,
                                                                    &标签配件合计, &编辑框配件合计})
        c->placeIn(外形框配件);
    for (forms::Control* c : std::initializer_list<forms::Control*>{&标签其它合计, &编辑框其它费合计}) c->placeIn(外形框其它);
    for (forms::ShapeBox* frame : {&外形框服务, &外形框配件, &外形框其它}) frame->setFillColour(kDetailFrameFill);
    captionOrderPageLabels({&标签服务合计, &标签配件合计, &标签其它合计},
                           {&标签库房, &标签废品库房, &标签发件时间, &标签维修保修, &标签交付方式, &标签交付说明});
    // These boxes belong to neither panel and to no grid, so the read-only call in the created
    // event does not receive them; they and the combo boxes are locked here.
    for (forms::EditBox* box : {&编辑框服务项目合计, &编辑框配件合计, &编辑框其它费合计, &发件时间编辑框, &交付说明编辑框})
        box->setReadOnly(true);
    for (forms::ComboBox* box : {&库房组合框, &废品库房组合框, &维修保修组合框, &交付方式组合框}) box->setEnabled(false);
    画板图片.setVisible(false);

    // The handler has to return a number, so the comma expression runs the void method and then
    // yields 0.
    on(forms::ev::Created, [this](const forms::Event&) { return onWorkOrderDetailCreated(), 0; });
    on(forms::ev::Resized, [this](const forms::Event&) { return layoutWorkOrderDetail(), 0; });
    高级选择夹返馈.on(forms::ev::PageChanged, [this](const forms::Event&) { return onDetailTabChanged(), 0; });
}

// The order of the steps matters: the definition must be loaded before the panels and the parts
// grid are built, these must stand before fillWorkOrderDetail writes into them, and the locking
// follows the filling.
void WorkOrderDetailForm::onWorkOrderDetailCreated()
{
    // A return added between here and hideWaitWindow at the end would leave the wait window
    // standing.
    showWaitWindow(this);
    const std::string definition = loadLayoutSetting("wxsj");

    detailHeaderPanel.attach(画板1, 编辑框1, definition, "H");
    // This field is added in code rather than through attach, and before arrange, so that the
    // panel is laid out with it.
    detailHeaderPanel.addField("维修技师", "WXYXM", 80);
    detailHeaderPanel.arrange(4, 10, 24, 4);
    detailFeedbackPanel.attach(画板3, 编辑框2, definition, "F");
    // Only the parts grid takes its columns from the definition. The list returned is kept because
    // fillWorkOrderDetail needs it to know which column is which.
    detailPartColumns = buildDocumentGrid(高级表格配件, definition);

    // Widths and captions pair up one to one. The last column has width 0 and so carries the ID
    // out of sight.
    setupGridColumns(高级表格服务, kDetailGridRowHeight, 2, {50, 120, 260, 100, 80, 380, 0},
                     {"No", "编号", "服务名称", "结算方式", "服务费", "备注", "ID"});
    setupGridColumns(高级表格其它费, kDetailGridRowHeight, 2, {50, 300, 150, 100, 0}, {"No", "费用名称", "金额", "结算方式", "ID"});
    setupGridColumns(高级表格3, kDetailGridRowHeight, 1, {200, 340}, {"参数项目", "参数内容"});

    // The row holds nothing but the ID when fillWorkOrderDetail receives it, so no value of an
    // earlier filling can remain.
    detailOrderRow.clear();
    detailOrderRow.setId(static_cast<long long>(engine::amount(workOrderDetailId)));
    fillWorkOrderDetail(detailOrderRow, detailHeaderPanel, detailFeedbackPanel, detailPartColumns, 高级表格配件,
                        高级表格服务, 高级表格其它费);
    // The window shows the order for reading: no field or cell takes input.
    makeWorkOrderDetailReadOnly(detailHeaderPanel, detailFeedbackPanel,
                                {&高级表格服务, &高级表格配件, &高级表格其它费, &高级表格3});
    // An empty tag means that the pictures are not yet listed; onDetailTabChanged sets it to "1".
    超级列表框图.tag.clear();
    // Set only now, since a resize arriving earlier would arrange panels that are not attached
    // yet. The layout call that follows makes up for resizes ignored until then.
    created_ = true;
    layoutWorkOrderDetail();
    hideWaitWindow();
}

void WorkOrderDetailForm::layoutWorkOrderDetail()
{
    if (!created_) return;
    高级选择夹返馈.move(0, 5, clientWidth(), clientHeight() - 5);
    // Controls on a page are placed from the top of the tab control, so S, where the page area
    // begins, goes into each y below.
    const int S = 高级选择夹返馈.pageTop();
    const int width = 高级选择夹返馈.width();
    const int height = 高级选择夹返馈.height();

    画板1.move(0, S + 3, width, height - S - 10);
    // The panel is arranged again after its canvas has its new size, since its fields have to fit
    // that size.
    detailHeaderPanel.arrange();
    画板3.move(0, 画板1.top() + 画板1.height(), width, height - S - 10);
    detailFeedbackPanel.arrange();
    // The 30 leaves room for the gap of 3 and a totals frame of 27. With height 495 and S 29, a
    // grid starts at 32 and is 436 high, ending at 468, and its frame then ends at 495, the bottom
    // edge of the tab control.
    for (forms::Control* c : std::initializer_list<forms::Control*>{&高级表格服务, &高级表格配件, &高级表格其它费,
                                                                    &超级列表框图, &画板财务})
        c->move(0, S + 3, width, height - S - 30);
    // The totals rows span their page as the grids above them do, within the window's client width.
    外形框服务.move(0, 高级表格服务.top() + 高级表格服务.height(), width, 外形框服务.height());
    外形框配件.move(0, 高级表格配件.top() + 高级表格配件.height(), width, 外形框配件.height());
    外形框其它.move(0, 高级表格其它费.top() + 高级表格其它费.height(), width, 外形框其它.height());
}

// Runs at every page change but works only for the picture page, and only while the tag is not
// "1", so coming back to the page does not list again. The add item is searched for from the end,
// because a removal shifts the entries behind it.
void WorkOrderDetailForm::onDetailTabChanged()
{
    if (高级选择夹返馈.currentItem() != kPicturePage || 超级列表框图.tag == "1") return;
    listDocumentPictures(超级列表框图, 画板图片, std::to_string(detailOrderRow.getId()), kWorkOrderPictureKind);
    // Pictures are only looked at here: the list offers no add item.
    for (int i = 超级列表框图.count() - 1; i >= 0; --i)
        if (超级列表框图.itemValue(i) == kAddPictureItem) 超级列表框图.removeItem(i);
    超级列表框图.tag = std::string("1");
}
