/*
 * Holds the designer window's state and its controls. The grid under edit is a member, and the
 * context at the end of the class gives the store operations references to the grid, list and
 * dialog, plus callbacks into the window. A load, for instance, resets the window, swaps in the
 * new grid and then has the formatting state refreshed. The open template's ID, file name, body
 * row and modified mark are globals rather than members, so two of these windows would share them.
 */
#pragma once
// PrintTemplateForm (打印模板设置): the print template designer. The operator picks a template of
// a document kind, lays out its cells, picks the kind's fields into them, sets paper and margins,
// previews and saves; the store operations are the template store's.
#include <memory>
#include <string>
#include <utility>

#include "platform/datasrc.h"
#include "platform/forms/window.h"
#include "printing/fieldcatalogue.h"
#include "printing/templatestore.h"

namespace forms {
class Button;
class CheckBox;
class ColorPicker;
class ComboBox;
class CommonDlg;
class DrawPanel;
class EditBox;
class Grid;
class Label;
class ListView;
class Menu;
class MenuBar;
class PageControl;
class RadioBox;
class ShapeBox;
class StatusBar;
class SuperBtn;
class ToolBar;
class TransLabel;
}

class PrintTemplateForm : public forms::Window {
public:
    PrintTemplateForm();
    ~PrintTemplateForm() override;

    // Button indexes of 工具条1 and 工具条2.
    enum Tool1 { PreviewButton = 1, SaveButton = 2, LeftButton = 16, CentreButton = 17, RightButton = 18, BoldButton = 20,
                 ItalicButton = 21, UnderlineButton = 22, TextColourButton = 24, BackColourButton = 25 };
    // The values are explicit, with gaps at 3, 6 and 9, so adding a name does not renumber the
    // others.
    enum Tool2 { MergeButton = 1, SplitButton = 2, DeleteRowButton = 4, DeleteColButton = 5, AddRowButton = 7,
                 AddColButton = 8, AllLinesButton = 10, FrameButton = 11, NoLinesButton = 12, LeftLineButton = 13,
                 BottomLineButton = 14, RightLineButton = 15 };

    platform::DataSrc& cells() { return cells_; }
    const PrintFieldCatalogue& catalogue() const { return catalogue_; }
    bool fieldButtonPressed() const { return fieldButtonDown_; }

    // Handlers, by the names the window's events run.
    void loadPrintTemplateForm();
    // The store runs this after it has moved the selection itself: after a save as that succeeded
    // and after a template was dropped from the list. An import runs it when the selected entry is
    // not the open template.
    void onTemplateListChanged();
    int onTemplateDesignerCloseQuery();
    void onSaveTemplateMenu();
    // A load passes 0 before it reads the row; the store's failure path passes 1, after it has
    // emptied the grid.
    void resetTemplateDesigner(int disabled);
    void layoutTemplateDesigner();
    void refreshFormattingState();
    void onTemplateDesignerToolbar(int index);
    void onTemplateGridToolbar(int index);
    void applyFontSize();
    void applyZoom();
    void addTemplateRows();
    void addTemplateColumns();
    void deleteTemplateRows(bool fromToolbar);
    void deleteTemplateColumns(bool fromToolbar);
    void setTemplateRowHeight();
    void setTemplateColumnWidth();
    void insertTemplatePicture();
    int onTemplateGridKey(int key);
    void showCellMenu();
    void previewPrintTemplate();
    void onRowTypeChanged();
    void pickTemplateField(forms::ListView& list);
    void updateFieldPanel();
    void onPickFieldMenu();
    void onPaperTypeChanged();
    void addCustomPaper();
    void cancelCustomPaper();
    void applyPagePanel();
    void showTemplatePageSettings();

private:
    platform::CellArea block() const;
    void gridChanged();
    void buildMenus();
    void buildToolbars();
    void buildFieldPanel();
    void buildPagePanel();
    void bindEvents();
    void placeToolbarLists();

    platform::DataSrc cells_;
    PrintFieldCatalogue catalogue_;
    bool fieldButtonDown_ = false;
    std::pair<int, int> dragFrom_ = {-1, -1};

public:
    // These are references, so the constructor must bind them in its initialiser list and they
    // cannot be pointed at another control later.
    forms::MenuBar& 菜单栏;
    forms::Menu& 文件菜单;
    forms::Menu& 表格属性菜单;
    forms::Menu& 宽度菜单;
    forms::Menu& 行格编辑;
    forms::Menu& 编辑报表;
    forms::ToolBar& 工具条1;
    forms::ToolBar& 工具条2;
    forms::ToolBar& 工具条3;
    forms::TransLabel& 透明标签3;
    forms::ComboBox& 字体组合框;
    forms::TransLabel& 透明标签4;
    forms::ComboBox& 字号组合框;
    forms::Label& 报表样式标签;
    // The item data holds the template's ID in dylb: the store turns the selected entry's data,
    // say 12, into the ID "12" for its queries.
    forms::ComboBox& 报表列表组合框;
    forms::Button& 按钮1;
    forms::Label& 缩放标签;
    forms::ComboBox& 缩放组合框;
    forms::Label& 行类型标签;
    forms::ComboBox& 行类型组合框;
    forms::SuperBtn& 超级按钮选择字段;
    forms::Button& 按钮页面设置;
    forms::Grid& 表格1;
    forms::StatusBar& 状态条1;
    forms::ColorPicker& 颜色选择器1;
    forms::ColorPicker& 颜色选择器2;
    // Import sets this dialog's kind and its frf filter and does not restore them, so another use
    // must set its own before opening it.
    forms::CommonDlg& 图片文件对话框;
    // The field panel.
    forms::DrawPanel& 画板1;
    forms::PageControl& 高级选择夹1;
    forms::ListView& 超级列表框表头;
    forms::ListView& 超级列表框表体;
    forms::ListView& 超级列表框信息;
    forms::CheckBox& 选择框1;
    forms::SuperBtn& 超级按钮2;
    // The page panel.
    forms::DrawPanel& 画板2;
    forms::Label& 纸张标签;
    forms::ComboBox& 组合框纸张类型;
    forms::ShapeBox& 外形框1;
    forms::Label& 纸张名称标签;
    forms::EditBox& 编辑框1;
    forms::Label& 宽标签;
    forms::EditBox& 编辑框2;
    forms::Label& 高标签;
    forms::EditBox& 编辑框3;
    forms::Label& 毫米标签;
    forms::Button& 按钮_增加自定义纸;
    forms::Button& 按钮_增加自定义纸1;
    forms::RadioBox& 单选框纵;
    forms::RadioBox& 单选框横;
    forms::Label& 边距标签;
    forms::EditBox& 编辑框上边距;
    forms::EditBox& 编辑框下边距;
    forms::EditBox& 编辑框左边距;
    forms::EditBox& 编辑框右边距;
    forms::Button& 按钮纸张确定;
    forms::SuperBtn& 超级按钮3;

private:
    // Stays the last member: members are initialised in declaration order, so the grid and
    // controls it refers to are already bound. It owns none of them and must not outlive the
    // window.
    TemplateDesignerContext store_;
};

std::unique_ptr<forms::Window> makePrintTemplateForm();
