#pragma once
// ManufacturerListForm "厂家商家" (module 5182): the flat list of the partners marked as
// manufacturers, with the partner list's column layout, toolbar and delete rules.
#include "common/listwindow/categorytree.h"
#include "data/paging.h"
#include "data/record.h"
#include "platform/forms/bars.h"
#include "platform/forms/controls.h"
#include "platform/forms/egrid.h"
#include "platform/forms/html.h"
#include "platform/forms/inputs.h"
#include "platform/forms/superbtn.h"
#include "platform/forms/window.h"

class ManufacturerListForm : public forms::Window {
public:
    ManufacturerListForm();

    forms::ToolBar& toolbar;         // 工具条1
    forms::ShapeBox& searchPanel;    // 外形框搜索底
    forms::Label& searchLabel;       // 标签搜索
    forms::EditBox& searchBox;       // 编辑框查找
    forms::CheckBox& retiredBox;     // 选择框_停用
    forms::SuperBtn& searchButton;   // 厂商查找
    forms::EGrid& grid;              // 高级表格1
    forms::SimpleHtml& pagerBar;     // 简单超文本框1

    PageQuery manufacturerListPageQuery;
    RecordList manufacturerListColumns;

    void initManufacturerListForm();
    void layoutManufacturerListForm();
    void searchManufacturers();
    void fillManufacturerList(int page);
    void handleManufacturerListToolbar(int index);

    // The open manufacturer list, null when none is.
    static ManufacturerListForm* open;
    listwindow::OpenMark<ManufacturerListForm> openMark;
};
