/*
 * Builds the report windows and connects them to their pages. A window is made from its catalogue
 * entry through the maker registered under its form name; its constructor creates and wires the
 * controls, and its created event binds the page and thereby runs the first search. After that,
 * events are passed to the page, and the window itself looks after layout and the date chooser.
 * Open windows are kept in a map by form name, so that a drill-down can close an earlier detail
 * window.
 */
#include "reports/reportpageforms.h"

#include "common/dialogs/balloon.h"
#include "common/modules/windowregistry.h"
#include "common/pagehost/pagehost.h"
#include "platform/forms/htmlview.h"
#include "platform/forms/keys.h"
#include "platform/forms/placing.h"

#include <QTextDocument>

#include <algorithm>
#include <map>
#include <memory>

namespace {

constexpr int kReportFormWidth = 1200, kReportFormHeight = 640, kReportBandHeight = 66, kReportPagerHeight = 30;
constexpr int kReportButtonsLeft = 1000;

// Holds plain pointers and owns no window: a form enters itself when created and must take itself
// out before it is gone.
std::map<std::string, ReportPageForm*>& openReportForms()
{
    static std::map<std::string, ReportPageForm*> forms;
    return forms;
}

// Buttons are 56 wide, so the lefts 14, 74 and 134 leave gaps of 4, and the last one ends at 190
// inside the frame's 196.
forms::SuperBtn& reportButton(forms::Window& w, forms::Control& frame, const char* name, int left, const char* caption,
                              const char* tip)
{
    auto& b = forms::placed(w.add<forms::SuperBtn>(name, left, 18, 56, 28), frame);
    b.setCaption(caption);
    b.setTip(tip);
    return b;
}

}  // namespace

// Members are initialised in the order of their declaration in the class, so the frame 外形框1 must
// stay declared before the three buttons placed in it. The starting sizes fit together: the grid
// begins at 67 and is 640 - 66 - 30 - 1 = 543 high, ending at 610 where the pager box starts. The
// entry is kept by reference and has to outlive the window.
ReportPageForm::ReportPageForm(const reports::ReportEntry& e)
    : forms::Window(e.formName, kReportFormWidth, kReportFormHeight, e.caption),
      高级选择夹1(add<forms::PageControl>("高级选择夹1", 1, 1, kReportFormWidth - 2, kReportBandHeight)),
      画板1(add<forms::DrawPanel>("画板1", 16, 1, 1000, 60)),
      编辑框1(add<forms::EditBox>("编辑框1", 0, 0, 100, 22)),
      超级按钮1(add<forms::SuperBtn>("超级按钮1", 0, 0, 0, 0)),
      外形框1(add<forms::ShapeBox>("外形框1", kReportButtonsLeft, 1, 196, kReportBandHeight - 2)),
      统计按钮(reportButton(*this, 外形框1, e.searchButton, 14, "统计", "点击统计数据")),
      导出按钮(reportButton(*this, 外形框1, e.exportButton, 74, "导出", "导出为Excel文档")),
      打印按钮(reportButton(*this, 外形框1, e.printButton, 134, "打印", "打印数据")),
      高级表格1(add<forms::EGrid>("高级表格1", 1, kReportBandHeight + 1, kReportFormWidth - 2,
                                  kReportFormHeight - kReportBandHeight - kReportPagerHeight - 1)),
      简单超文本框1(add<forms::SimpleHtml>("简单超文本框1", 1, kReportFormHeight - kReportPagerHeight, kReportFormWidth - 2,
                                            kReportPagerHeight)),
      画板2(add<forms::DrawPanel>("画板2", 0, 0, 0, 0)),
      图片框1(add<forms::PicBox>("图片框1", 0, 0, 0, 0)),
      透明标签1(add<forms::TransLabel>("透明标签1", 0, 0, 0, 0)),
      entry(e),
      page(*reportPageOf(e.key))
{
    超级按钮1.setVisible(false);
    外形框1.setBackColour(0xF7F3F0);
    高级表格1.setEditable(false);
    简单超文本框1.view().document()->setDocumentMargin(0);
    简单超文本框1.view().setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The loading display is not shown: a page is filled before the window shows.
    透明标签1.setText("努力加载中....");
    for (forms::Control* c : {static_cast<forms::Control*>(&画板2), static_cast<forms::Control*>(&图片框1),
                              static_cast<forms::Control*>(&透明标签1)})
        c->setVisible(false);

    using forms::Event;
    namespace ev = forms::ev;
    // On the other kinds both chooser pointers stay null, so code that uses them has to test them
    // first.
    if (e.kind == reports::ReportKind::ServiceSummary) {
        超级按钮_日期选择 = &add<forms::SuperBtn>("超级按钮_日期选择", 2, 12, 13, 40);
        超级按钮_日期选择->setCaption("▼");
        超级按钮_日期选择->setTip("选择统计日期");
        气球提示框1 = &add<forms::QTip>("气球提示框1", 0, 0, 0, 0);
        超级按钮_日期选择->on(ev::Clicked, [this](const Event&) { return chooseReportDateColumn(), 0; });
        // The link's text is the code of the chosen date column.
        气球提示框1->on(ev::LinkClicked, [this](const Event& ev) {
            气球提示框1->hide();
            return page.chooseDateField(ev.text), 0;
        });
    }

    on(ev::Created, [this](const Event&) { return onReportFormCreated(), 0; });
    on(ev::Destroyed, [this](const Event&) {
        auto& open = openReportForms();
        // The pointer is compared as well as the name, so an old window cannot remove the entry of
        // a newer one with the same form name.
        if (auto it = open.find(entry.formName); it != open.end() && it->second == this) open.erase(it);
        return 0;
    });
    on(ev::Resized, [this](const Event&) { return layoutReportForm(), 0; });
    统计按钮.on(ev::Clicked, [this](const Event&) { return page.search(), 0; });
    导出按钮.on(ev::Clicked, [this](const Event&) { return page.exportExcel(), 0; });
    打印按钮.on(ev::Clicked, [this](const Event&) { return page.printGrid(), 0; });
    简单超文本框1.on(ev::LinkClicked, [this](const Event& ev) { return page.onPagerLink(ev.text), 0; });
    高级表格1.on(ev::DoubleClick, [this](const Event&) { return page.drillDown(), 0; });
    // Enter takes the typed value and moves on to the next field.
    编辑框1.on(ev::KeyDown, [this](const Event& ev) {
        if (ev.a != forms::vk::Return) return 1;
        page.filterPanel().commitEditor();
        return 0;
    });
}

// Covers a window destroyed without its destroyed event. If the event has already run, the entry
// is gone and nothing happens.
ReportPageForm::~ReportPageForm()
{
    auto& open = openReportForms();
    if (auto it = open.find(entry.formName); it != open.end() && it->second == this) open.erase(it);
}

ReportPageForm* ReportPageForm::openForm(const std::string& formName)
{
    auto& open = openReportForms();
    const auto it = open.find(formName);
    return it == open.end() ? nullptr : it->second;
}

void ReportPageForm::onReportFormCreated()
{
    openReportForms()[entry.formName] = this;
    const ReportFilter fresh;
    // Entries without a preset, the summaries among them, start from an empty filter, and the page
    // then fills in its default period.
    page.open(entry.key, 画板1, 编辑框1, 高级表格1, 简单超文本框1, entry.preset ? *entry.preset : fresh);
    // Comes after open because the layout ends in page.resize, which needs the canvas that open
    // binds.
    layoutReportForm();
}

// Stacks the band, the grid and the pager box from top to bottom. At a height of 640 with a band
// of 66 and a pager of 30, the grid gets 544 in a goods report and 534 in a service report, which
// keeps 10 back. The lower limit of 0 stops a very small window from giving the grid a negative
// height.
void ReportPageForm::layoutReportForm()
{
    const int w = clientWidth(), h = clientHeight();
    高级选择夹1.move(1, 1, w - 2, 高级选择夹1.height());
    const int gridTop = 高级选择夹1.top() + 高级选择夹1.height();
    if (entry.kind == reports::ReportKind::ServiceSummary || entry.kind == reports::ReportKind::ServiceDetail) {
        高级表格1.move(高级选择夹1.left(), gridTop, 高级选择夹1.width(),
                    std::max(0, h - 高级选择夹1.height() - 简单超文本框1.height() - 10));
        简单超文本框1.move(0, 高级表格1.top() + 高级表格1.height(), w, 简单超文本框1.height());
        透明标签1.move(0, 0, w, h);
        if (超级按钮_日期选择) 超级按钮_日期选择->move(4, 12, 超级按钮_日期选择->width(), 超级按钮_日期选择->height());
    } else {
        高级表格1.move(1, gridTop, w - 2, std::max(0, h - 高级选择夹1.height() - 简单超文本框1.height()));
        简单超文本框1.move(1, 高级表格1.top() + 高级表格1.height(), w - 2, 简单超文本框1.height());
    }
    // The button frame keeps its fixed left edge and does not follow the window's width.
    外形框1.move(kReportButtonsLeft, 外形框1.top(), 外形框1.width(), 外形框1.height());
    page.resize();
}

void ReportPageForm::chooseReportDateColumn()
{
    if (气球提示框1) showDateFieldChooser(*气球提示框1, 超级按钮_日期选择, 1, 1, 1);
}

// Looks among the main window's pages first, where 0 means not found, and then among the windows
// recorded here. When the form is open in neither place, nothing happens.
void closeReportForm(const std::string& formName)
{
    if (const int open = pageHost.findPage(formName)) return pageHost.closePage(pageHost.pageWindow(open));
    if (ReportPageForm* form = ReportPageForm::openForm(formName)) form->close();
}

void registerReportPageWindows()
{
    // The maker keeps a reference to the entry and runs much later, so the catalogue's vector must
    // stay in place and unchanged while the program runs.
    for (const reports::ReportEntry& e : reports::reportEntries())
        registerWindow(e.formName, [&e](const WindowRequest&) { return std::make_unique<ReportPageForm>(e); });
}
