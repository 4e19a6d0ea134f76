/*
 * Builds and runs the window in which a print template is edited as a grid of cells. The
 * constructor creates the controls, then the build methods fill them and bindEvents routes menu,
 * toolbar, list and grid events to the handlers. Handlers take the selection from block(), change
 * cells_ and mark the template as modified, which makes closing or switching ask first. Loading,
 * saving and renaming go through store_, which calls back into the window to reset, reload or
 * refresh it. The template kind must be set before the window is created, since loading closes the
 * window without one.
 */
#include "printing/templatedesigner.h"

#include "common/modules/windowinputs.h"
#include "common/session.h"
#include "data/generictables.h"
#include "data/sqltext.h"
#include "data/tablepatterns.h"
#include "platform/dialogs.h"
#include "platform/messageanswers.h"
#include "platform/files.h"
#include "platform/inputbound.h"
#include "platform/forms/app.h"
#include "platform/forms/bars.h"
#include "platform/forms/commondlg.h"
#include "platform/forms/controls.h"
#include "platform/forms/drawpanel.h"
#include "platform/forms/grid.h"
#include "platform/forms/inputs.h"
#include "platform/forms/lists.h"
#include "platform/forms/menu.h"
#include "platform/forms/qtbridge.h"
#include "platform/forms/superbtn.h"
#include "platform/gbktext.h"
#include "printing/gridpainter.h"
#include "printing/pagesettings.h"
#include "printing/paperlist.h"
#include "printing/printpreview.h"
#include "printing/printsettings.h"
#include "printing/templatedesignerrules.h"

#include <QAction>
#include <QApplication>
#include <QFont>
#include <QFontDatabase>
#include <QLayout>
#include <QPainter>
#include <QStringList>
#include <QToolBar>
#include <QWidget>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

namespace {

// Message box types.
constexpr int kQuestionNoDefault = 4 | 32 | 256;
// Key code that onTemplateGridKey compares with the first value of a KeyDown event.
constexpr int kVirtualDelete = 46;
// Asked in two places: before another template is chosen in the list and before the window closes.
constexpr const char* kModifiedQuestion = "内容被修改，是否保存？";

// The menu and three toolbars are stacked from these heights: the third toolbar starts at 26 + 2 *
// 30 = 86 and the grid at 26 + 3 * 30 = 116. Controls that lie on the third toolbar add a few
// pixels to 86, so a changed height moves them along.
constexpr int kMenuHeight = 26, kBarHeight = 30, kStatusHeight = 22;

// The menu items that are usable only while a template is open.
const char* const kTemplateItems[] = {"保存", "另存为样式...", "添加行", "添加列", "删除行", "删除列",
                                      "合并", "拆分", "宽度", "插入图片", "打印设置", "打印预览"};

}  // namespace

// Creates the controls at their starting places and hands store_ the grid, the template list, the
// file dialog and the callbacks it uses to reach the window. The callbacks capture this and are
// merely stored here. The body fills the controls first and binds events last, so the handlers are
// not yet attached while the lists get their starting entries.
PrintTemplateForm::PrintTemplateForm()
    : forms::Window("PrintTemplateForm", 1000, 700, "打印模板设置"),
      菜单栏(add<forms::MenuBar>("菜单栏", 0, 0, 994, kMenuHeight)),
      文件菜单(add<forms::Menu>("文件", 0, 0, 0, 0)),
      表格属性菜单(add<forms::Menu>("表格属性", 0, 0, 0, 0)),
      宽度菜单(add<forms::Menu>("宽度", 0, 0, 0, 0)),
      行格编辑(add<forms::Menu>("行格编辑", 0, 0, 0, 0)),
      编辑报表(add<forms::Menu>("编辑报表", 0, 0, 0, 0)),
      工具条1(add<forms::ToolBar>("工具条1", 0, kMenuHeight, 994, kBarHeight)),
      工具条2(add<forms::ToolBar>("工具条2", 0, kMenuHeight + kBarHeight, 994, kBarHeight)),
      工具条3(add<forms::ToolBar>("工具条3", 0, kMenuHeight + 2 * kBarHeight, 994, kBarHeight)),
      透明标签3(add<forms::TransLabel>("透明标签3", 0, kMenuHeight + 7, 30, 18)),
      字体组合框(add<forms::ComboBox>("字体组合框", 0, kMenuHeight + 4, 150, 22)),
      透明标签4(add<forms::TransLabel>("透明标签4", 0, kMenuHeight + 7, 30, 18)),
      字号组合框(add<forms::ComboBox>("字号组合框", 0, kMenuHeight + 4, 60, 22)),
      报表样式标签(add<forms::Label>("标签报表样式", 6, kMenuHeight + 2 * kBarHeight + 7, 56, 18)),
      报表列表组合框(add<forms::ComboBox>("报表列表组合框", 64, kMenuHeight + 2 * kBarHeight + 4, 180, 22)),
      按钮1(add<forms::Button>("按钮1", 250, kMenuHeight + 2 * kBarHeight + 3, 50, 24)),
      缩放标签(add<forms::Label>("标签缩放", 314, kMenuHeight + 2 * kBarHeight + 7, 30, 18)),
      缩放组合框(add<forms::ComboBox>("缩放组合框", 346, kMenuHeight + 2 * kBarHeight + 4, 72, 22)),
      行类型标签(add<forms::Label>("标签行类型", 432, kMenuHeight + 2 * kBarHeight + 7, 44, 18)),
      行类型组合框(add<forms::ComboBox>("行类型组合框", 478, kMenuHeight + 2 * kBarHeight + 4, 80, 22)),
      超级按钮选择字段(add<forms::SuperBtn>("超级按钮选择字段", 572, kMenuHeight + 2 * kBarHeight + 2, 80, 26)),
      按钮页面设置(add<forms::Button>("按钮页面设置", 660, kMenuHeight + 2 * kBarHeight + 3, 80, 24)),
      表格1(add<forms::Grid>("表格1", 0, kMenuHeight + 3 * kBarHeight, 994, 500)),
      状态条1(add<forms::StatusBar>("状态条1", 0, 650, 994, kStatusHeight)),
      颜色选择器1(add<forms::ColorPicker>("颜色选择器1", 700, kMenuHeight, 24, 24)),
      颜色选择器2(add<forms::ColorPicker>("颜色选择器2", 730, kMenuHeight, 24, 24)),
      图片文件对话框(add<forms::CommonDlg>("图片文件对话框", 0, 0, 0, 0)),
      画板1(add<forms::DrawPanel>("画板1", 572, 150, 320, 330)),
      高级选择夹1(add<forms::PageControl>("高级选择夹1", 6, 26, 308, 264)),
      超级列表框表头(add<forms::ListView>("超级列表框表头", 0, 0, 300, 230)),
      超级列表框表体(add<forms::ListView>("超级列表框表体", 0, 0, 300, 230)),
      超级列表框信息(add<forms::ListView>("超级列表框信息", 0, 0, 300, 230)),
      选择框1(add<forms::CheckBox>("选择框1", 10, 298, 80, 22)),
      超级按钮2(add<forms::SuperBtn>("超级按钮2", 240, 296, 70, 26)),
      画板2(add<forms::DrawPanel>("画板2", 600, 120, 380, 300)),
      纸张标签(add<forms::Label>("标签纸张", 12, 32, 60, 18)),
      组合框纸张类型(add<forms::ComboBox>("组合框纸张类型", 76, 30, 200, 22)),
      外形框1(add<forms::ShapeBox>("外形框1", 10, 58, 360, 70)),
      纸张名称标签(add<forms::Label>("标签纸张名称", 6, 8, 60, 18)),
      编辑框1(add<forms::EditBox>("编辑框1", 70, 6, 150, 22)),
      宽标签(add<forms::Label>("标签宽", 6, 38, 36, 18)),
      编辑框2(add<forms::EditBox>("编辑框2", 44, 36, 50, 22)),
      高标签(add<forms::Label>("标签高", 98, 38, 66, 18)),
      编辑框3(add<forms::EditBox>("编辑框3", 166, 36, 50, 22)),
      毫米标签(add<forms::Label>("标签毫米", 220, 38, 36, 18)),
      按钮_增加自定义纸(add<forms::Button>("按钮_增加自定义纸", 236, 4, 56, 26)),
      按钮_增加自定义纸1(add<forms::Button>("按钮_增加自定义纸1", 296, 4, 56, 26)),
      单选框纵(add<forms::RadioBox>("单选框纵", 12, 138, 70, 22)),
      单选框横(add<forms::RadioBox>("单选框横", 90, 138, 70, 22)),
      边距标签(add<forms::Label>("标签边距", 12, 168, 200, 18)),
      编辑框上边距(add<forms::EditBox>("编辑框上边距", 40, 192, 60, 22)),
      编辑框下边距(add<forms::EditBox>("编辑框下边距", 150, 192, 60, 22)),
      编辑框左边距(add<forms::EditBox>("编辑框左边距", 40, 222, 60, 22)),
      编辑框右边距(add<forms::EditBox>("编辑框右边距", 150, 222, 60, 22)),
      按钮纸张确定(add<forms::Button>("按钮纸张确定", 290, 262, 76, 26)),
      超级按钮3(add<forms::SuperBtn>("超级按钮3", 300, 2, 70, 24)),
      store_{cells_,
             报表列表组合框,
             图片文件对话框,
             [this](int part, const std::string& text) { 状态条1.setPartText(part, text); },
             [this](int disabled) { resetTemplateDesigner(disabled); },
             [this] { loadPrintTemplateForm(); },
             [this] { onTemplateListChanged(); },
             [this] { refreshFormattingState(); }}
{
    setClosesOnEscape(true);
    表格1.setSource(&cells_);
    // The grid on screen is drawn by paintGridPage as one single page spanning row 1 to the last
    // row and column 1 to the last column. Rows and columns count from 1, and the zoom arrives as
    // the scale.
    表格1.setCellPainter([](QPainter& painter, const platform::DataSrc& grid, double scale) {
        GridPrintOptions options;
        options.scale = scale;
        paintGridPage(painter, grid, {1, grid.rowCount(), 1, grid.colCount()}, options);
    });
    状态条1.setParts({480});
    状态条1.setPartText(0, "您现在还没有打开任何文件");
    透明标签3.setText("字体");
    透明标签4.setText("字号");
    报表样式标签.setText("报表样式");
    按钮1.setCaption("菜单");
    缩放标签.setText("缩放");
    行类型标签.setText("行类型");
    超级按钮选择字段.setCaption("选择字段");
    按钮页面设置.setCaption("页面设置");
    for (const std::string& size : designerFontSizes()) 字号组合框.addItem(size);
    for (const std::string& step : designerZoomSteps()) 缩放组合框.addItem(step);
    缩放组合框.setCurrentIndex(3);
    // The order of these two entries is a rule: index 0 is the free row and index 1 the body row,
    // and refreshFormattingState and onRowTypeChanged work with these numbers.
    行类型组合框.addItem("自由行");
    行类型组合框.addItem("表体行");
    // The colour pickers stay hidden until their toolbar button places and opens them; a chosen
    // colour hides them again.
    颜色选择器1.setVisible(false);
    颜色选择器2.setVisible(false);
    buildMenus();
    buildToolbars();
    buildFieldPanel();
    buildPagePanel();
    bindEvents();
}

PrintTemplateForm::~PrintTemplateForm() = default;

// Fills the menus and ties their items to the same methods that the toolbars use where both offer
// a command. Captions also serve as keys: resetTemplateDesigner and refreshFormattingState find
// items by their text, so a changed caption must be changed there and in kTemplateItems too.
void PrintTemplateForm::buildMenus()
{
    文件菜单.addItem("新建");
    文件菜单.setItemVisible("新建", false);
    文件菜单.addItem("保存", [this](const forms::Event&) {
        onSaveTemplateMenu();
        return 0;
    });
    文件菜单.addItem("另存为样式...", [this](const forms::Event&) {
        savePrintTemplateAs(store_);
        return 0;
    });
    文件菜单.addItem("导入", [this](const forms::Event&) {
        importPrintTemplateFile(store_);
        return 0;
    });
    文件菜单.addSeparator();
    文件菜单.addItem("打印设置", [this](const forms::Event&) {
        buildPageSetupText(cells_, this);
        return 0;
    });
    文件菜单.addItem("打印预览", [this](const forms::Event&) {
        previewPrintTemplate();
        return 0;
    });
    文件菜单.addSeparator();
    文件菜单.addItem("退出");

    // Wraps an action without arguments into an event handler that returns 0. The action is copied
    // into the handler, so it outlives this local helper.
    auto item = [](forms::Menu& menu, const std::string& caption, auto action) {
        menu.addItem(caption, [action](const forms::Event&) {
            action();
            return 0;
        });
    };
    item(表格属性菜单, "添加行", [this] { addTemplateRows(); });
    item(表格属性菜单, "添加列", [this] { addTemplateColumns(); });
    表格属性菜单.addSeparator();
    // The argument false picks the wording of the refusal shown when one row or column is left;
    // the toolbar passes true. The deletion itself is the same.
    item(表格属性菜单, "删除行", [this] { deleteTemplateRows(false); });
    item(表格属性菜单, "删除列", [this] { deleteTemplateColumns(false); });
    表格属性菜单.addSeparator();
    // Merge and split pass the toolbar's own button index, so menu and toolbar run through the
    // same case.
    item(表格属性菜单, "合并", [this] { onTemplateGridToolbar(MergeButton); });
    item(表格属性菜单, "拆分", [this] { onTemplateGridToolbar(SplitButton); });
    表格属性菜单.addSeparator();
    item(宽度菜单, "行高", [this] { setTemplateRowHeight(); });
    item(宽度菜单, "列宽", [this] { setTemplateColumnWidth(); });
    表格属性菜单.addSubmenu("宽度", 宽度菜单);
    item(表格属性菜单, "插入图片", [this] { insertTemplatePicture(); });

    行格编辑.addItem("设置单元格计算公式...");
    行格编辑.setItemVisible("设置单元格计算公式...", false);
    // This item is enabled by refreshFormattingState while the grid has a current row.
    item(行格编辑, "选择字段", [this] { onPickFieldMenu(); });
    item(编辑报表, "修改名称", [this] { renamePrintTemplate(store_); });
    item(编辑报表, "删除报表", [this] { deletePrintTemplate(store_); });

    菜单栏.addMenu("文件", 文件菜单);
    菜单栏.addMenu("表格属性", 表格属性菜单);
}

// The order of the calls fixes the button indexes that arrive in the click handlers, and
// separators count as well. On the first bar the separator is 0, preview 1, save 2, the blanks 4
// to 14, the alignments 16 to 18 and the font styles 20 to 22. Inserting or removing an entry
// shifts all that follow, so the button constants must move with it.
void PrintTemplateForm::buildToolbars()
{
    // 工具条1: 27 buttons; 4 to 14 keep room for the font and size lists that lie over them.
    工具条1.addSeparator();
    工具条1.addButton("预览");
    工具条1.addButton("保存");
    工具条1.addSeparator();
    for (int i = 4; i <= 14; ++i) 工具条1.addButton("     ");
    工具条1.addSeparator();
    // The three alignments form one check group, as a cell has a single alignment, while the font
    // styles below are separate check buttons because they can be combined.
    for (const char* tip : {"左对齐", "居中", "右对齐"}) 工具条1.setButtonStyle(工具条1.addButton(tip, -1, tip), forms::ToolBar::ButtonStyle::CheckGroup);
    工具条1.addSeparator();
    const std::pair<const char*, const char*> styles[] = {{"粗", "字体加粗"}, {"斜", "字体倾斜"}, {"下划线", "字体加下划线"}};
    for (const auto& [caption, tip] : styles) 工具条1.setButtonStyle(工具条1.addButton(caption, -1, tip), forms::ToolBar::ButtonStyle::Check);
    工具条1.addSeparator();
    工具条1.addButton("文本颜色", -1, "文本颜色");
    工具条1.addButton("背景颜色", -1, "背景颜色");
    工具条1.addSeparator();

    // 工具条2: 17 buttons.
    工具条2.addSeparator();
    工具条2.addButton("合并", -1, "合并表格");
    工具条2.addButton("拆分", -1, "拆分表格");
    工具条2.addSeparator();
    工具条2.addButton("删除行", -1, "删除当前行");
    工具条2.addButton("删除列", -1, "删除当前列");
    工具条2.addSeparator();
    工具条2.addButton("加行", -1, "向下添加一行");
    工具条2.addButton("加列", -1, "向右添加一列");
    工具条2.addSeparator();
    // The order must match the masks table in onTemplateGridToolbar, which is indexed by the
    // distance from the first of these buttons.
    const std::pair<const char*, const char*> lines[] = {{"所有框线", "添加所有框线"}, {"外框线", "添加外框线"},
                                                         {"无框线", "清除所有框线"}, {"左框线", "添加左框线"},
                                                         {"下框线", "添加下框线"},   {"右框线", "添加右框线"}};
    for (const auto& [caption, tip] : lines) 工具条2.addButton(caption, -1, tip);
    工具条2.addSeparator();
}

// Assembles the floating panel from which fields are picked. It starts hidden, and
// updateFieldPanel places, shows and hides it.
void PrintTemplateForm::buildFieldPanel()
{
    画板1.setVisible(false);
    画板1.setPanelBackColour(0xF0F0F0);
    画板1.setPenColour(0x808080);
    画板1.drawRect(0, 0, 画板1.width(), 画板1.height());
    画板1.setTextColour(0x000000);
    画板1.drawText(8, 6, "选择字段");
    高级选择夹1.placeIn(画板1);
    // The page numbers follow this order: 0 for header and footer fields, 1 for body fields, 2 for
    // system information. Page 1 is the one other methods pair with the body row, so the order
    // must stay.
    const std::pair<const char*, forms::ListView*> pages[] = {
        {"表头表尾字段 ", &超级列表框表头}, {"表体字段 ", &超级列表框表体}, {"系统信息 ", &超级列表框信息}};
    for (const auto& [caption, list] : pages) {
        const int page = 高级选择夹1.addItem(caption);
        list->placeIn(高级选择夹1, page);
        list->setLeft(2);
        list->setTop(2);
        // Both columns matter: pickTemplateField reads column 0 and column 1 of the chosen line to
        // form the cell text.
        list->addColumn("名称", 140);
        list->addColumn("", 130);
    }
    选择框1.setCaption("保留");
    选择框1.placeIn(画板1);
    超级按钮2.setCaption("关闭");
    超级按钮2.placeIn(画板1);
}

// Assembles the page setup panel, hidden until its button is clicked. The controls for a custom
// paper go into the frame 外形框1 rather than straight onto the panel, so that showing or hiding the
// frame switches them all at once.
void PrintTemplateForm::buildPagePanel()
{
    画板2.setVisible(false);
    画板2.setPanelBackColour(0xF0F0F0);
    画板2.setPenColour(0x808080);
    画板2.drawRect(0, 0, 画板2.width(), 画板2.height());
    画板2.setTextColour(0x000000);
    画板2.drawText(10, 6, "页面设置");
    for (forms::Control* c : std::initializer_list<forms::Control*>{&纸张标签, &组合框纸张类型, &外形框1, &单选框纵, &单选框横, &边距标签,
                                                                    &编辑框上边距, &编辑框下边距, &编辑框左边距, &编辑框右边距,
                                                                    &按钮纸张确定, &超级按钮3})
        c->placeIn(画板2);
    for (forms::Control* c : std::initializer_list<forms::Control*>{&纸张名称标签, &编辑框1, &宽标签, &编辑框2, &高标签, &编辑框3,
                                                                    &毫米标签, &按钮_增加自定义纸, &按钮_增加自定义纸1})
        c->placeIn(外形框1);
    // Each pass makes the two labels of one line, and the number is the top of the edit boxes they
    // belong to. For 192 the labels 上 and 下 go to top 194 at left 12 and 122, in front of the
    // boxes at 40 and 150; 222 does the same for 左 and 右.
    const std::pair<const char*, int> marginLabels[] = {{"上", 192}, {"左", 222}};
    for (const auto& [caption, top] : marginLabels) {
        forms::Label& l = add<forms::Label>(std::string("标签") + caption + "边距", 12, top + 2, 26, 18);
        l.setText(std::string(caption) + "：");
        l.placeIn(画板2);
        forms::Label& r = add<forms::Label>(std::string("标签") + (top == 192 ? "下" : "右") + "边距", 122, top + 2, 26, 18);
        r.setText(std::string(top == 192 ? "下" : "右") + "：");
        r.placeIn(画板2);
    }
    // The frame appears when the custom entry is chosen in the paper list, see onPaperTypeChanged.
    外形框1.setVisible(false);
    外形框1.setBackColour(0xE8E8E8);
    纸张标签.setText("纸张");
    纸张名称标签.setText("纸张名称");
    宽标签.setText("宽 =");
    // The boxes mean millimetres, as the paper is kept.
    高标签.setText("毫米 * 高");
    毫米标签.setText("毫米");
    按钮_增加自定义纸.setCaption("增加");
    按钮_增加自定义纸1.setCaption("取消");
    单选框纵.setCaption("纵向");
    单选框横.setCaption("横向");
    边距标签.setText("页边距（毫米）");
    按钮纸张确定.setCaption("确定");
    超级按钮3.setCaption("关闭");
}

// Connects the controls to the methods. The local helper bind answers 0 for handlers whose result
// carries no meaning; the close query and the grid's key handler are registered directly because
// their return value decides what happens next.
void PrintTemplateForm::bindEvents()
{
    auto bind = [](forms::Control& control, int number, auto action) {
        control.on(number, [action](const forms::Event& e) {
            action(e);
            return 0;
        });
    };
    on(forms::ev::Created, [this](const forms::Event&) {
        loadPrintTemplateForm();
        return 0;
    });
    on(forms::ev::CloseQuery, [this](const forms::Event&) { return onTemplateDesignerCloseQuery(); });
    // The kind and id live outside the window, so they are cleared here; otherwise the next
    // designer window would start from the template of this one.
    on(forms::ev::Destroyed, [](const forms::Event&) {
        currentPrintTemplateKind.clear();
        currentPrintTemplateId.clear();
        return 0;
    });
    on(forms::ev::Resized, [this](const forms::Event&) {
        layoutTemplateDesigner();
        return 0;
    });
    bind(报表列表组合框, forms::ev::SelectionChanged, [this](const forms::Event&) { onTemplateListChanged(); });
    bind(工具条1, forms::ev::ButtonClicked, [this](const forms::Event& e) { onTemplateDesignerToolbar(e.a); });
    bind(工具条2, forms::ev::ButtonClicked, [this](const forms::Event& e) { onTemplateGridToolbar(e.a); });
    bind(字号组合框, forms::ev::SelectionChanged, [this](const forms::Event&) { applyFontSize(); });
    bind(缩放组合框, forms::ev::SelectionChanged, [this](const forms::Event&) { applyZoom(); });
    // The colour goes to the cells selected at the moment of choosing, not to those selected when
    // the picker was opened.
    bind(颜色选择器1, forms::ev::ColourChosen, [this](const forms::Event&) {
        if (const platform::CellArea b = block(); b.row > 0) cells_.setTextColour(b, static_cast<platform::CellColour>(颜色选择器1.colour()));
        颜色选择器1.setVisible(false);
        gridChanged();
    });
    bind(颜色选择器2, forms::ev::ColourChosen, [this](const forms::Event&) {
        if (const platform::CellArea b = block(); b.row > 0) cells_.setBackground(b, static_cast<platform::CellColour>(颜色选择器2.colour()));
        颜色选择器2.setVisible(false);
        gridChanged();
    });
    bind(表格1, forms::ev::CurrentCellChanged, [this](const forms::Event&) { refreshFormattingState(); });
    // Text typed straight into a cell does not pass through gridChanged, so the modified mark is
    // set here.
    bind(表格1, forms::ev::CellEditEnded, [](const forms::Event&) { printTemplateModified = 1; });
    表格1.on(forms::ev::KeyDown, [this](const forms::Event& e) { return onTemplateGridKey(e.a); });
    bind(表格1, forms::ev::RightButtonDown, [this](const forms::Event&) { showCellMenu(); });
    bind(按钮1, forms::ev::Clicked, [this](const forms::Event&) { 编辑报表.popup(); });
    bind(行类型组合框, forms::ev::SelectionChanged, [this](const forms::Event&) { onRowTypeChanged(); });
    bind(超级按钮选择字段, forms::ev::Clicked, [this](const forms::Event&) {
        fieldButtonDown_ = !fieldButtonDown_;
        updateFieldPanel();
    });
    bind(超级按钮2, forms::ev::Clicked, [this](const forms::Event&) { onPickFieldMenu(); });
    for (forms::ListView* list : {&超级列表框表头, &超级列表框表体, &超级列表框信息})
        bind(*list, forms::ev::DoubleClick, [this, list](const forms::Event&) { pickTemplateField(*list); });
    // The operator drags the field panel by its free area: pressed at one point, let go at another.
    bind(画板1, forms::ev::LeftButtonDown, [this](const forms::Event& e) {
        dragFrom_ = {e.a, e.b};
    });
    // The panel moves by the distance between press and release: pressed at (10, 5) and released
    // at (40, 25), it goes 30 to the right and 20 down. A negative first value means that no press
    // is pending, so a release without one is ignored, and it is restored after the move.
    bind(画板1, forms::ev::LeftButtonUp, [this](const forms::Event& e) {
        if (dragFrom_.first < 0) return;
        画板1.move(画板1.left() + e.a - dragFrom_.first, 画板1.top() + e.b - dragFrom_.second, 画板1.width(), 画板1.height());
        dragFrom_ = {-1, -1};
    });
    // Raised as well as shown, because the panel overlaps the grid and would otherwise be able to
    // lie beneath it.
    bind(按钮页面设置, forms::ev::Clicked, [this](const forms::Event&) {
        画板2.setVisible(true);
        画板2.widget()->raise();
    });
    bind(超级按钮3, forms::ev::Clicked, [this](const forms::Event&) { 画板2.setVisible(false); });
    bind(组合框纸张类型, forms::ev::SelectionChanged, [this](const forms::Event&) { onPaperTypeChanged(); });
    bind(按钮_增加自定义纸, forms::ev::Clicked, [this](const forms::Event&) { addCustomPaper(); });
    bind(按钮_增加自定义纸1, forms::ev::Clicked, [this](const forms::Event&) { cancelCustomPaper(); });
    bind(按钮纸张确定, forms::ev::Clicked, [this](const forms::Event&) { applyPagePanel(); });
}

void PrintTemplateForm::gridChanged()
{
    // The grid's change notification: every edit of the cells, their formats and the grid's
    // shape counts, so that closing or switching asks before it is lost. A column width is the
    // one change that does not.
    printTemplateModified = 1;
    表格1.refresh();
}

// Gives the selection as first row, first column, number of rows and number of columns. A row of 0
// or less means that nothing is selected, and callers test for that before they touch cells.
platform::CellArea PrintTemplateForm::block() const
{
    return {表格1.selTop(), 表格1.selLeft(), 表格1.selRows(), 表格1.selCols()};
}

// --- life cycle ---

void PrintTemplateForm::loadPrintTemplateForm()
{
    // Runs when the window is created and again whenever store_ asks for a reload, so it clears
    // the file name, the modified mark and the font list before filling anything.
    forms::showWaitCursor();
    currentPrintTemplateFile.clear();
    printTemplateModified = 0;
    字体组合框.clear();
    const QStringList families = QFontDatabase::families();
    for (const QString& family : families) 字体组合框.addItem(forms::fromQ(family));
    // The program's own face is the useful default; nothing applies the choice to cells.
    字体组合框.setCurrentIndex(static_cast<int>(families.indexOf(QApplication::font().family())));
    fillPaperList(组合框纸张类型);
    // The list offers the templates of the current kind. Its item data is used as the template id
    // here and in onTemplateListChanged.
    genericTables.fillCombo("dylb", 报表列表组合框, "MC", "KID=" + quoteSql(currentPrintTemplateKind));
    // If no template was asked for, the first one in the list is taken. With no usable id there
    // either, the id stays as it was and the load below is skipped.
    if (!isAboveZero(currentPrintTemplateId)) {
        const int first = 报表列表组合框.itemData(0);
        if (first > 0) currentPrintTemplateId = std::to_string(first);
    }
    // The page panel is filled after a load that returns 1, since it reads the print settings that
    // the load put into cells_.
    if (isAboveZero(currentPrintTemplateId) && loadPrintTemplate(store_, currentPrintTemplateId) == 1) showTemplatePageSettings();
    // Without a valid kind the window closes itself. The cursor is restored before the message,
    // because this branch leaves before the restore at the end.
    if (!isAboveZero(currentPrintTemplateKind)) {
        forms::restoreCursor();
        showMessageBox("未能获取正确的打印单据ID ，加载失败", 0);
        close();
        return;
    }
    // The catalogue is kept because onRowTypeChanged needs it to tell header fields from body
    // fields when a row changes its type.
    catalogue_ = buildPrintFieldCatalogue(超级列表框表头, 超级列表框表体, 超级列表框信息);
    layoutTemplateDesigner();
    forms::restoreCursor();
}

void PrintTemplateForm::onTemplateListChanged()
{
    // With unsaved changes the operator is asked first, and if askToSaveFirst answers false the
    // current template stays loaded. The callback reports whether the save worked.
    if (printTemplateModified == 1 && !askToSaveFirst(kModifiedQuestion, [this] { return savePrintTemplate(store_) != 0; })) return;
    currentPrintTemplateId = std::to_string(报表列表组合框.itemData(报表列表组合框.currentIndex()));
    if (loadPrintTemplate(store_, currentPrintTemplateId) == 1) showTemplatePageSettings();
}

// Returns 1 to let the window close and 0 to keep it open. The condition groups as (unmodified or
// question settled) ? 1 : 0, so an unmodified template closes without a question.
int PrintTemplateForm::onTemplateDesignerCloseQuery()
{
    return printTemplateModified != 1 || askToSaveFirst(kModifiedQuestion, [this] { return savePrintTemplate(store_) == 1; }) ? 1 : 0;
}

// Serves both the menu item and the toolbar button. It needs an open file and an id before it
// asks, and saves after an explicit yes.
void PrintTemplateForm::onSaveTemplateMenu()
{
    if (currentPrintTemplateFile.empty()) {
        showMessageBox("对不起,当前没有打开任何模板,不能进行保存,请打开后再执行", 0, "错误操作");
        return;
    }
    if (currentPrintTemplateId.empty()) {
        showMessageBox("对不起,没有获取到有效的ID！", 0, "错误操作");
        return;
    }
    // The box type makes No the default button, so a careless Enter does not overwrite the file.
    if (showMessageBox("你要复盖" + reportFolder() + "\\" + currentPrintTemplateFile + ",如果复盖了是不可恢复的。",
                       kQuestionNoDefault, "友情提醒") != kMessageYes)
        return;
    savePrintTemplate(store_);
}

// Empties the grid to a single cell and switches the editing controls; store_ calls it through its
// callback. The argument is inverted: 0 enables the controls and other values disable them.
void PrintTemplateForm::resetTemplateDesigner(int disabled)
{
    cells_.setSize(1, 1);
    表格1.refresh();
    状态条1.setPartText(0, "您现在还没有打开任何文件");
    const bool enabled = disabled == 0;
    for (forms::Control* c : std::initializer_list<forms::Control*>{&工具条2, &工具条1, &工具条3, &字体组合框, &字号组合框, &缩放组合框,
                                                                    &行类型组合框})
        c->setEnabled(enabled);
    for (const char* name : kTemplateItems) {
        // Each caption belongs to one of the two menus, so hasItem keeps the other menu from being
        // asked for an item it does not have.
        for (forms::Menu* menu : {&文件菜单, &表格属性菜单})
            if (menu->hasItem(name)) menu->setItemEnabled(name, enabled);
    }
}

// Puts the font and size lists over the toolbar's blank buttons, whose position is known once the
// toolbar is laid out. layoutTemplateDesigner calls it after setting the widths.
void PrintTemplateForm::placeToolbarLists()
{
    // The lists lie over the blank buttons 4 to 14 of 工具条1.
    auto* bar = static_cast<QToolBar*>(工具条1.widget());
    // Forces a pending layout to happen now; without it the button could still report an old
    // position.
    if (bar->layout()) bar->layout()->activate();
    const QList<QAction*> actions = bar->actions();
    // The blanks reach up to index 14, so fewer than 15 actions means the toolbar has not been
    // built as expected and the lists stay where they are.
    if (actions.size() < 15) return;
    QWidget* first = bar->widgetForAction(actions[4]);
    if (!first) return;
    // With the bar at 0 and the first blank button at 100, the font label goes to 102, the font
    // list to 132, and, as the list is 150 wide, the size label to 288 and the size list to 318.
    int x = 工具条1.left() + first->x() + 2;
    透明标签3.setLeft(x);
    字体组合框.setLeft(x + 30);
    x = 字体组合框.left() + 字体组合框.width() + 6;
    透明标签4.setLeft(x);
    字号组合框.setLeft(x + 30);
    // The lists are separate controls of the window, so they must be raised to be seen and clicked
    // above the toolbar.
    for (forms::Control* c : std::initializer_list<forms::Control*>{&透明标签3, &字体组合框, &透明标签4, &字号组合框})
        c->widget()->raise();
}

// Fits the controls to the client area, on loading and on each resize.
void PrintTemplateForm::layoutTemplateDesigner()
{
    const int w = clientWidth(), h = clientHeight();
    for (forms::Control* c : std::initializer_list<forms::Control*>{&菜单栏, &工具条1, &工具条2, &工具条3, &状态条1}) c->setWidth(w);
    // The status bar goes first because the grid's height is measured up to its top. With a client
    // height of 700 the bar sits at 678, and the grid, starting at 116, gets 562. A very small
    // window still leaves the grid 10 high.
    状态条1.setTop(h - 状态条1.height());
    表格1.move(表格1.left(), 表格1.top(), w, std::max(10, 状态条1.top() - 表格1.top()));
    placeToolbarLists();
}

// --- formatting ---

void PrintTemplateForm::refreshFormattingState()
{
    // Brings the row type list, the field pages and the toolbar buttons in line with the current
    // cell. It runs when the current cell changes, after a row type change and on request of
    // store_.
    表格1.refresh();
    const int row = 表格1.currentRow();
    // A body row number of 0 means that there is no body row; testing row > 0 keeps a missing
    // current row from matching it.
    if (row > 0 && row == printTemplateBodyRow) {
        行类型组合框.setCurrentIndex(1);
        高级选择夹1.setCurrentItem(1);
    } else {
        行类型组合框.setCurrentIndex(0);
        // On a free row the body page is left for page 0, while the system information page, which
        // also suits a free row, stays open.
        if (高级选择夹1.currentItem() == 1) 高级选择夹1.setCurrentItem(0);
    }
    行格编辑.setItemEnabled("选择字段", row > 0);
    if (row <= 0) return;
    const platform::GridCell& cell = cells_.cell(row, 表格1.currentCol());
    // The style is a sum of bits: 1 bold, 2 italic, 4 underline, so 5 checks bold and underline. A
    // value outside 0 to 7 leaves the buttons as they are.
    if (cell.fontStyle >= 0 && cell.fontStyle <= 7) {
        工具条1.setButtonChecked(BoldButton, cell.fontStyle & 1);
        工具条1.setButtonChecked(ItalicButton, cell.fontStyle & 2);
        工具条1.setButtonChecked(UnderlineButton, cell.fontStyle & 4);
    }
    const int align = cell.alignment;
    // Alignments 4, 5 and 6 are left, centre and right, so 5 checks the middle button. With 1 none
    // of the three matches and all are released. Other values, such as the 10 given to pictures,
    // leave the buttons untouched.
    if (align == 1 || (align >= 4 && align <= 6))
        for (int button = LeftButton; button <= RightButton; ++button) 工具条1.setButtonChecked(button, align == button - LeftButton + 4);
    字号组合框.setCurrentIndex(fontSizeEntry(cell.fontSize));
}

// Cases that change cells break out to gridChanged at the end; preview, save and opening a colour
// picker return early because no cell has changed yet.
void PrintTemplateForm::onTemplateDesignerToolbar(int index)
{
    const platform::CellArea b = block();
    switch (index) {
    case PreviewButton: previewPrintTemplate(); return;
    case SaveButton: onSaveTemplateMenu(); return;
    case LeftButton:
    case CentreButton:
    case RightButton:
        // The reverse of the mapping in refreshFormattingState: the left button gives 4, the
        // centre one 5 and the right one 6.
        if (b.row > 0) cells_.setAlignment(b, index - LeftButton + 4);
        break;
    case BoldButton:
    case ItalicButton:
    case UnderlineButton:
        if (b.row > 0)
            cells_.setFontStyle(b, (工具条1.buttonChecked(BoldButton) ? 1 : 0) | (工具条1.buttonChecked(ItalicButton) ? 2 : 0) |
                                       (工具条1.buttonChecked(UnderlineButton) ? 4 : 0));
        break;
    case TextColourButton:
    case BackColourButton: {
        forms::ColorPicker& picker = index == TextColourButton ? 颜色选择器1 : 颜色选择器2;
        picker.setTop(工具条1.top());
        picker.setVisible(true);
        // A picker that does not open is hidden at once, since no ColourChosen event would come to
        // hide it.
        if (!picker.open()) picker.setVisible(false);
        return;
    }
    default: return;
    }
    gridChanged();
}

void PrintTemplateForm::applyFontSize()
{
    const platform::CellArea b = block();
    if (b.row <= 0) return;
    // The size comes from the text of the chosen entry and loses its fraction, so 10.5 becomes 10.
    cells_.setFontSize(b, static_cast<int>(std::trunc(readNumber(字号组合框.itemText(字号组合框.currentIndex())))));
    gridChanged();
}

// The zoom changes the view alone, so the template is not marked as modified.
void PrintTemplateForm::applyZoom() { 表格1.setZoom(zoomOfEntry(缩放组合框.itemText(缩放组合框.currentIndex()))); }

// --- structure ---

void PrintTemplateForm::onTemplateGridToolbar(int index)
{
    const platform::CellArea b = block();
    switch (index) {
    case MergeButton:
        // Merging needs the whole block, while splitting below works on its top left cell.
        if (b.row > 0) cells_.merge(b.row, b.col, b.rows, b.cols);
        break;
    case SplitButton:
        if (b.row > 0) cells_.split(b.row, b.col);
        break;
    case DeleteRowButton: deleteTemplateRows(true); return;
    case DeleteColButton: deleteTemplateColumns(true); return;
    // The new row goes below the current one: with row 3 current it is inserted at 4. Columns
    // likewise go to the right.
    case AddRowButton: cells_.insertRows(表格1.currentRow() + 1, 1); break;
    case AddColButton: cells_.insertCols(表格1.currentCol() + 1, 1); break;
    case AllLinesButton:
    case FrameButton:
    case NoLinesButton:
    case LeftLineButton:
    case BottomLineButton:
    case RightLineButton: {
        if (b.row <= 0) return;
        // One entry per line button in toolbar order, so the left line button, three after the
        // first, picks border::Left. The third entry merely holds the place of the button that
        // clears lines, which is handled by removeBorders and does not read the table.
        static const int masks[] = {platform::border::All, platform::border::Frame, platform::border::All,
                                    platform::border::Left, platform::border::Bottom, platform::border::Right};
        if (index == NoLinesButton)
            cells_.removeBorders(b, platform::border::All);
        else
            cells_.addBorders(b, masks[index - AllLinesButton]);
        break;
    }
    default: return;
    }
    gridChanged();
}

void PrintTemplateForm::addTemplateRows()
{
    // The count starts at 0, so a dialog that leaves it alone adds nothing, and negative input is
    // dropped by the same test.
    int count = 0;
    forms::inputBox("请输入要添加的行数", "添加行", count);
    if (count <= 0) return;
    cells_.insertRows(表格1.currentRow() + 1, count);
    gridChanged();
}

void PrintTemplateForm::addTemplateColumns()
{
    int count = 0;
    forms::inputBox("请输入要添加的列数", "添加列", count);
    if (count <= 0) return;
    cells_.insertCols(表格1.currentCol() + 1, count);
    gridChanged();
}

// Deletes the selected rows. The flag fromToolbar chooses between two wordings of the refusal and
// has no other effect.
void PrintTemplateForm::deleteTemplateRows(bool fromToolbar)
{
    if (cells_.rowCount() == 1) {
        if (fromToolbar)
            showMessageBox("只有一行了，不能再删除行了", 0, "操作失败");
        else
            showMessageBox("最少保留一行", 0, "出错");
        return;
    }
    const platform::CellArea b = block();
    if (b.row <= 0) return;
    // The grid keeps at least one row.
    cells_.deleteRows(b.row, std::min(b.rows, cells_.rowCount() - 1));
    gridChanged();
}

// Works like deleteTemplateRows: with all 4 columns selected, min(4, 3) deletes three of them.
void PrintTemplateForm::deleteTemplateColumns(bool fromToolbar)
{
    if (cells_.colCount() == 1) {
        if (fromToolbar)
            showMessageBox("只有一列了，不能再删除列了", 0, "操作失败");
        else
            showMessageBox("最少保留一列", 0, "出错了");
        return;
    }
    const platform::CellArea b = block();
    if (b.row <= 0) return;
    cells_.deleteCols(b.col, std::min(b.cols, cells_.colCount() - 1));
    gridChanged();
}

void PrintTemplateForm::setTemplateRowHeight()
{
    int height = 0;
    // The unit is a tenth of a millimetre, so 60 makes a row 6 mm high. Cancelling, zero and
    // negative numbers change nothing.
    if (!forms::inputBox("请输入新行高（单位0.1毫米）", "新行高", height) || height <= 0) return;
    const platform::CellArea b = block();
    // The test r > 0 ends the loop at once when nothing is selected, as the block then starts at
    // row 0 or less.
    for (int r = b.row; r > 0 && r < b.row + b.rows; ++r) cells_.setRowHeight(r, height);
    printTemplateModified = 1;
    表格1.refresh();
}

// Sets the same width, in tenths of a millimetre, for each column of the block; 250 gives 25 mm.
// It refreshes the grid directly rather than through gridChanged, which would set the modified
// mark.
void PrintTemplateForm::setTemplateColumnWidth()
{
    int width = 0;
    if (!forms::inputBox("请输入新列宽（单位0.1毫米）", "新列宽", width) || width <= 0) return;
    const platform::CellArea b = block();
    for (int c = b.col; c > 0 && c < b.col + b.cols; ++c) cells_.setColumnWidth(c, width);
    表格1.refresh();
}

void PrintTemplateForm::insertTemplatePicture()
{
    图片文件对话框.setKind(forms::CommonDlg::Open);
    图片文件对话框.title = "请输入图片文件名：";
    图片文件对话框.filter = "JPG文件(*.jpg)|*.jpg|GIF文件(*.gif)|*.gif|BMP文件(*.bmp)|*.bmp";
    if (!图片文件对话框.open()) return;
    std::string bytes;
    // The read is bounded, so an oversized file is refused with a message before any cell is
    // touched.
    if (platform::readFileWithin(图片文件对话框.fileName, platform::kPictureBound, bytes) == platform::BoundedRead::TooLarge) {
        showMessageBox(platform::tooLargeMessage(platform::kPictureBound), 0);
        return;
    }
    printTemplateModified = 1;
    const platform::CellArea b = block();
    if (b.row <= 0) return;
    // The whole block takes the picture kind, but the picture's bytes go to its top left cell
    // alone. Deleting relies on this: onTemplateGridKey looks at that cell to decide whether the
    // block goes back to text.
    for (int r = b.row; r <= b.lastRow(); ++r)
        for (int c = b.col; c <= b.lastCol(); ++c) cells_.setKind(r, c, platform::kCellPicture);
    cells_.setAlignment(b, 10);
    cells_.setPicture(b.row, b.col, bytes);
    表格1.refresh();
}

// Returns 1 for keys it does not handle and 0 for Delete, even if nothing is selected, so that the
// grid does not act on that key itself.
int PrintTemplateForm::onTemplateGridKey(int key)
{
    if (key != kVirtualDelete) return 1;
    const platform::CellArea b = block();
    if (b.row <= 0) return 0;
    // The kind is read before clearBlock, so the decision does not depend on what clearing does to
    // the cell.
    const bool picture = cells_.cell(b.row, b.col).kind == platform::kCellPicture;
    cells_.clearBlock(b);
    if (picture)
        for (int r = b.row; r <= b.lastRow(); ++r)
            for (int c = b.col; c <= b.lastCol(); ++c) cells_.setKind(r, c, platform::kCellText);
    gridChanged();
    return 0;
}

void PrintTemplateForm::showCellMenu() { 行格编辑.popup(); }

void PrintTemplateForm::showTemplatePageSettings()
{
    // The panel starts from what the template prints with, so that a preview keeps it.
    const platform::PrintInf& inf = cells_.printInf();
    // Entry 0 stands when the template names no paper, that is code 0, or one that is missing from
    // the list.
    组合框纸张类型.setCurrentIndex(0);
    for (int i = 0; i < 组合框纸张类型.count(); ++i)
        if (组合框纸张类型.itemData(i) == inf.paper && inf.paper != 0) 组合框纸张类型.setCurrentIndex(i);
    外形框1.setVisible(false);
    (inf.orientation == 1 ? 单选框横 : 单选框纵).setChecked(true);
    // Margins are kept in tenths of a millimetre and shown in millimetres: 254 becomes 25.4, and
    // 250 becomes 25 without a decimal part.
    auto mm = [](int tenths) {
        return std::to_string(tenths / 10) + (tenths % 10 != 0 ? "." + std::to_string(std::abs(tenths % 10)) : std::string());
    };
    编辑框上边距.setText(mm(inf.top));
    编辑框下边距.setText(mm(inf.bottom));
    编辑框左边距.setText(mm(inf.left));
    编辑框右边距.setText(mm(inf.right));
}

// Collects the panel's contents as plain text and leaves their conversion to applyPaperSettings.
// It serves the confirm button and the preview, and hides the panel in both cases.
void PrintTemplateForm::applyPagePanel()
{
    PagePanelValues panel;
    panel.paperCode = std::to_string(组合框纸张类型.itemData(组合框纸张类型.currentIndex()));
    panel.paperName = 编辑框1.text();
    panel.width = 编辑框2.text();
    panel.height = 编辑框3.text();
    // 0 is portrait and 1 landscape, matching what showTemplatePageSettings reads back; -1 says
    // that neither is checked.
    panel.orientation = 单选框纵.checked() ? 0 : 单选框横.checked() ? 1 : -1;
    panel.marginTop = 编辑框上边距.text();
    panel.marginLeft = 编辑框左边距.text();
    panel.marginBottom = 编辑框下边距.text();
    panel.marginRight = 编辑框右边距.text();
    画板2.setVisible(false);
    applyPaperSettings(panel);
}

// The order matters: the panel's values are applied first, then the page settings are processed
// together with cells_, and then the preview opens on that grid. Values typed but not yet
// confirmed therefore take part as well.
void PrintTemplateForm::previewPrintTemplate()
{
    applyPagePanel();
    pageSettingsText(designerPageSettings, cells_);
    showPrintPreview(cells_, {}, this);
}

// --- row types and field picking ---

void PrintTemplateForm::onRowTypeChanged()
{
    // Changes the type of the current row if the fields in it allow that. On a refusal the list is
    // set back and the cursor jumps to the first field in the way, so the operator can see what to
    // remove.
    const int row = 表格1.currentRow();
    if (row <= 0) return;
    if (行类型组合框.currentIndex() == 0 && row == printTemplateBodyRow) {
        if (const int col = firstColumnWithField(cells_, row, catalogue_.body); col > 0) {
            行类型组合框.setCurrentIndex(1);
            showMessageBox("此行已有明细字段，不能设置为自由行", 0);
            表格1.setCurrentCell(row, col);
            return;
        }
        // 0 stands for no body row.
        printTemplateBodyRow = 0;
    } else if (行类型组合框.currentIndex() == 1) {
        if (const int col = firstColumnWithField(cells_, row, catalogue_.header); col > 0) {
            行类型组合框.setCurrentIndex(0);
            showMessageBox("此行已有表头字段，不能设置为表体行", 0);
            表格1.setCurrentCell(row, col);
            return;
        }
        // There is a single body row number, so with row 5 as body row, choosing row 7 replaces it
        // and row 5 counts as free.
        printTemplateBodyRow = row;
    }
    printTemplateModified = 1;
    refreshFormattingState();
}

// Writes the double-clicked field into the current cell, replacing its text. Nothing happens
// without a current row or a chosen line.
void PrintTemplateForm::pickTemplateField(forms::ListView& list)
{
    const int row = 表格1.currentRow(), col = 表格1.currentCol();
    const int item = list.currentIndex();
    if (row <= 0 || item < 0) return;
    const bool bodyTab = 高级选择夹1.currentItem() == 1;
    // The pages are enabled when the panel is toggled, but the current row can change while it
    // stays open, so field and row are matched again here. A header or system field in the body
    // row is allowed after a yes; a body field in a free row is refused.
    if (row == printTemplateBodyRow && !bodyTab) {
        if (showMessageBox("此行是【表体行】，是否确定要选择不是表体行字段？\r\n\r\n说明：\r\n   如果要正确设置此字段，请在[行类型]中选择自由行。",
                           kMessageYesNo) != kMessageYes)
            return;
    } else if (row != printTemplateBodyRow && bodyTab) {
        showMessageBox("此行是【自由行】不能选择此项目！\r\n\r\n说明：\r\n   如果要正确设置此字段，请在[行类型]中选择表体行。", 0);
        return;
    }
    cells_.setText(row, col, pickedFieldText({list.itemText(item, 0), list.itemText(item, 1)}));
    printTemplateModified = 1;
    表格1.refresh();
    // Unless 保留 is checked, the panel closes after one pick.
    if (!选择框1.checked()) {
        fieldButtonDown_ = !fieldButtonDown_;
        updateFieldPanel();
    }
}

// Brings the panel, its pages and its button in line with fieldButtonDown_; callers flip that flag
// first.
void PrintTemplateForm::updateFieldPanel()
{
    // The panel returns to its place under the button on each toggle, even if it was dragged away.
    // With the button at 572, 88 and 26 high it goes to 572, 115.
    画板1.move(超级按钮选择字段.left(), 超级按钮选择字段.top() + 超级按钮选择字段.height() + 1, 画板1.width(), 画板1.height());
    const bool body = 表格1.currentRow() > 0 && 表格1.currentRow() == printTemplateBodyRow;
    // A body row offers page 1 alone; a free row offers pages 0 and 2.
    高级选择夹1.setItemEnabled(0, !body);
    高级选择夹1.setItemEnabled(2, !body);
    高级选择夹1.setItemEnabled(1, body);
    高级选择夹1.setCurrentItem(body ? 1 : 0);
    画板1.setVisible(fieldButtonDown_);
    if (fieldButtonDown_) 画板1.widget()->raise();
    超级按钮选择字段.setStateColours(forms::SuperBtn::NormalState, 0xC0C0C0, fieldButtonDown_ ? 0xEBBB09 : 0xFFFFFF);
}

// Toggles the panel for both the cell menu and the panel's close button; as the latter is visible
// only with the panel open, there it closes.
void PrintTemplateForm::onPickFieldMenu()
{
    fieldButtonDown_ = !fieldButtonDown_;
    updateFieldPanel();
}

// --- paper ---

void PrintTemplateForm::onPaperTypeChanged()
{
    // Item data -1 marks the entry for a custom paper. Choosing it shows the frame with empty
    // boxes, so nothing remains from an earlier entry; another choice hides the frame.
    const bool custom = 组合框纸张类型.itemData(组合框纸张类型.currentIndex()) == -1;
    外形框1.setVisible(custom);
    if (!custom) return;
    for (forms::EditBox* box : {&编辑框1, &编辑框2, &编辑框3}) box->setText("");
}

// Goes back to the first paper, since the custom entry must not stay selected with its frame
// hidden.
void PrintTemplateForm::cancelCustomPaper()
{
    外形框1.setVisible(false);
    组合框纸张类型.setCurrentIndex(0);
}

void PrintTemplateForm::addCustomPaper()
{
    const std::string name = 编辑框1.text();
    const std::string trimmed = platform::trimBlanks(name);
    // An existing paper of the same name is replaced after a yes. The name is compared without
    // surrounding blanks, and the first match ends the search, so the question comes once.
    for (int i = 0; i < 组合框纸张类型.count(); ++i)
        if (组合框纸张类型.itemText(i) == trimmed) {
            if (showMessageBox("自定义的纸张名称已存在，是否复盖原来的纸张信息？", kMessageYesNo) != kMessageYes) return;
            break;
        }
    // Fractions of a millimetre are cut off: 210.9 is registered as 210.
    const int width = static_cast<int>(std::trunc(readNumber(编辑框2.text())));
    const int height = static_cast<int>(std::trunc(readNumber(编辑框3.text())));
    // A result of 0 means failure. The frame stays open with the values typed, so they can be
    // corrected and tried again.
    if (registerSpoolerForm(name, width, height) == 0) {
        showMessageBox("自定义纸张 【" + name +
                       "】失败！ 可以进入控制面板-打印机和传真    在空白处点右键，选择　服务器属性来自定义纸张。",
                       0);
        return;
    }
    外形框1.setVisible(false);
    // The list is read again to include the new paper, which makes the old indexes invalid; the
    // entry is therefore searched by name.
    fillPaperList(组合框纸张类型);
    for (int i = 0; i < 组合框纸张类型.count(); ++i)
        if (platform::lowerAsciiGbk(组合框纸张类型.itemText(i)).rfind(platform::lowerAsciiGbk(name), 0) == 0) {
            组合框纸张类型.setCurrentIndex(i);
            break;
        }
}

// The caller owns the window. currentPrintTemplateKind must hold a number above zero before the
// Created event, and currentPrintTemplateId may name the template to open.
std::unique_ptr<forms::Window> makePrintTemplateForm() { return std::make_unique<PrintTemplateForm>(); }
