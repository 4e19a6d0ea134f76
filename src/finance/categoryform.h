#pragma once
// IncomeExpenseCategoryForm "收支类别" (module 5221): the income (6051...) and expense (6402...)
// categories, a root chosen on the left, its categories listed on the right; adds, edits, deletes,
// exports and prints. System categories (XT "1") are neither edited nor deleted.
#include "data/record.h"
#include "platform/forms/bars.h"
#include "platform/forms/egrid.h"
#include "platform/forms/window.h"

class IncomeExpenseCategoryForm : public forms::Window {
public:
    IncomeExpenseCategoryForm();

    forms::ToolBar& toolbar;     // 工具条1
    forms::EGrid& rootList;      // 高级表格_导航
    forms::EGrid& grid;          // 高级表格2

    RecordList incomeExpenseCategoryRows;

    void initIncomeExpenseCategoryForm();
    void showCategoriesOfSelectedRoot();
    void fillIncomeExpenseCategories();
    void handleIncomeExpenseCategoryToolbar(int index);
    void layoutIncomeExpenseCategoryForm();

private:
    std::string selectedRootCode() const;
    void editCurrentCategory();
    void deleteCurrentCategory();
};
