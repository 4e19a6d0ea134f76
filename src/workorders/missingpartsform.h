#pragma once
// MissingPartsForm ("缺件申请管理"): the part lines of missing-parts requests, a page at a time,
// fully received lines in grey; export and print from the grid's menu, and a double click opens a
// line's request. A page of the main window (module "-110"); it writes nothing.
#include "data/paging.h"
#include "platform/forms/controls.h"
#include "platform/forms/egrid.h"
#include "platform/forms/html.h"
#include "platform/forms/inputs.h"
#include "platform/forms/menu.h"
#include "platform/forms/superbtn.h"
#include "platform/forms/window.h"

#include "workorders/missingparts.h"

class MissingPartsForm : public forms::Window {
public:
    MissingPartsForm();

    forms::ShapeBox& 外形框1;
    forms::DatePicker& 日期框1;
    forms::DatePicker& 日期框2;
    forms::ComboBox& 组合框1;  // applicant
    forms::ComboBox& 组合框2;  // arrival state
    forms::EditBox& 编号编辑框;
    forms::EditBox& 编号编辑框1;  // maker's part code
    forms::EditBox& 名称编辑框;
    forms::EditBox& 型号编辑框;
    forms::ComboBox& 组合框_品牌;
    forms::SuperBtn& 超级按钮_搜索;
    forms::EGrid& 高级表格1;
    forms::SimpleHtml& 简单超文本框1;
    forms::Menu& 右键;

    // The statement of the last search and the page shown; the pager links page through it.
    PageQuery missingPartsQuery;

    void initMissingPartsForm();
    void searchMissingParts();
    void fillMissingPartsPage(int page);
    void toggleMissingPartsTick(int row, int col);
    void showMissingPartsMenu();
    void openMissingPartsRequest();
    void exportMissingParts();
    void printMissingParts();
    void layoutMissingPartsForm();

    // The search as the boxes hold it now.
    MissingPartsSearch currentSearch() const;
};
