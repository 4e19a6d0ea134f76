#pragma once
// DataDictionaryForm: the 22 fixed categories of the data dictionary on the left and the values
// (jcxx rows) of the chosen one on the right; values are added and renamed through an input box
// and deleted after a question.
#include "platform/forms/bars.h"
#include "platform/forms/controls.h"
#include "platform/forms/egrid.h"
#include "platform/forms/lists.h"
#include "platform/forms/window.h"

class DataDictionaryForm : public forms::Window {
public:
    DataDictionaryForm();

    forms::PicBox& leftPanel;      // 图片框1
    forms::EditBox& heading;       // 编辑框1
    forms::ListView& categories;   // 超级列表框1
    forms::EGrid& grid;            // 高级表格2
    forms::ToolBar& toolbar;       // 工具条枚举

    void initDataDictionaryForm();
    void fillDataDictionaryList();
    void handleDataDictionaryToolbar(int button);
    void layoutDataDictionaryForm();
    // The code of the selected category as text; "" with none selected.
    std::string selectedCategoryCode() const;
};
