#pragma once
// PickerForm: the program's search-and-select window over a master table. The opener writes the
// mode into the window's tag and sets pickerFilter, pickerPresetIds and pickerExtraColumn, opens
// it modally and then reads pickerResultIds: "" for nothing chosen, one bare ID after a plain
// double click, or framed IDs ("|12||7|") in tick selection.
#include <string>

#include "common/picker/pickersearch.h"
#include "platform/forms/bars.h"
#include "platform/forms/controls.h"
#include "platform/forms/egrid.h"
#include "platform/forms/html.h"
#include "platform/forms/inputs.h"
#include "platform/forms/lists.h"
#include "platform/forms/superbtn.h"
#include "platform/forms/window.h"

// Any non-empty text switches parts mode to tick selection.
extern std::string pickerPresetIds;
extern std::string pickerResultIds;
// The first ID of pickerResultIds: the picker gives one bare ID, or framed IDs ("|5||9|") where it
// ticks.
std::string firstPickedId(const std::string& ids);
// Labels of the ticked rows, each framed by "|"; empty after every closing.
extern std::string pickerResultNames;
// Direction of the next header-click sort (0 descending), kept for the run.
extern int pickerSortAscending;

extern const char* const kPickerSearchHint;  // "输入搜索内容..."

class PickerForm : public forms::Window {
public:
    // The mode is the window's tag: the opener's text ("pjsj", "DWID", a table name ...).
    explicit PickerForm(std::string mode);

    std::string tag;

    forms::ShapeBox& base;         // 外形框底
    forms::ToolBar& toolbar;       // 工具条选择
    forms::ShapeBox& band;         // 外形框1
    forms::ShapeBox& searchRow;    // 外形框7
    forms::SuperBtn& fieldButton;  // 超级按钮_字段选择
    forms::EditBox& searchBox;     // 编辑框_搜索选择
    forms::SuperBtn& searchButton;  // 超级按钮_搜索选择
    forms::Label& categoryLabel;   // 标签2
    forms::EditBox& categoryBox;   // 类别编辑框
    forms::SuperBtn& dropButton;   // 图形按钮_下拉
    forms::Label& kindLabel;       // 标签_类别
    forms::ComboBox& kindCombo;    // 组合框_类别
    forms::Label& brandLabel;      // 标签_类别1
    forms::ComboBox& brandCombo;   // 组合框_品牌
    forms::ShapeBox& listArea;     // 外形框列表
    forms::EGrid& grid;            // 高级表格1
    forms::TreeBox& tree;          // 树型框_下拉
    forms::SimpleHtml& pagerBar;   // 简单超文本框1
    forms::QTip& balloon;          // 气球提示框1

    // Set after 新增 stored rows: the parts and partners lists show only the rows above this ID
    // (those just added) until the operator searches again.
    std::string newerThanId;

    void onPickerFormCreated();
    void onPickerFormResized();
    void onPickerFormDestroyed();
    void onPickerSearchClicked();
    int onPickerSearchKeyDown(int keyCode);
    void onPickerSearchBoxFocus();
    void onPickerSearchBoxBlur();
    void togglePickerCategoryTree();
    void onPickerCategoryChosen();
    void hidePickerCategoryTree();
    void onPickerGridSelect(int row, int col);
    void onPickerGridHeaderClick(int row, int col);
    void onPickerGridDoubleClick();
    void onPickerPagerLinkClick(const std::string& link);
    void onPickerToolbarClick(int button);
    void renderPickerSelection();

private:
    void setupColumns(const std::vector<int>& widths, const std::vector<std::string>& captions);
    void restoreCategory(const std::string& key);
    // After an editor opened by 新增 closed: the rows it stored listed, the newest one focused.
    void listAddedRows(const std::string& table, const std::string& newestBefore);
};

// Opens the picker modally in the mode; returns when it has closed.
void openPickerForm(const std::string& mode, forms::Window* owner = nullptr);
