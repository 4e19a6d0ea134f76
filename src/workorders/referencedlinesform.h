#pragma once
// ReferencedLinesForm ("引用单据"): the generic document window's modal pick of earlier documents'
// lines that still have a quantity open. The opener sets referencedLinesFilter; the window leaves
// the ticked lines' wxmx IDs, joined by "|", in referencedLineIds.
#include "platform/forms/controls.h"
#include "platform/forms/egrid.h"
#include "platform/forms/inputs.h"
#include "platform/forms/superbtn.h"
#include "platform/forms/window.h"

class ReferencedLinesForm : public forms::Window {
public:
    ReferencedLinesForm();

    forms::SuperBtn& 选择按钮;
    forms::SuperBtn& 移除按钮;
    forms::ShapeBox& 外形框1;  // the search area
    forms::DatePicker& 日期框1;
    forms::DatePicker& 日期框2;
    forms::EditBox& 客户名称编辑框;
    forms::EditBox& 单据编号编辑框;
    forms::SuperBtn& 搜索按钮;
    forms::EGrid& 高级表格1;
    forms::CheckBox& 全选框;
    forms::EditBox& 统计编辑框;

    void onReferencedLinesCreated();
    void searchLines();
    void confirmReferencedLines();
    void removeReferencedLineRow();
    void tickAllReferencedLines();
    void layoutReferencedLines();
};
