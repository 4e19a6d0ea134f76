#pragma once
// StaffListForm "员工信息" (module 5101): the filter row (code, name, store, resigned), the toolbar,
// the paged staff grid and its pager bar.
#include <string>

#include "common/listwindow/storefilter.h"
#include "common/listwindow/categorytree.h"
#include "data/paging.h"
#include "data/record.h"
#include "platform/forms/bars.h"
#include "platform/forms/controls.h"
#include "platform/forms/egrid.h"
#include "platform/forms/html.h"
#include "platform/forms/inputs.h"
#include "platform/forms/menu.h"
#include "platform/forms/window.h"

struct ListedRecord;

class StaffListForm : public forms::Window {
public:
    StaffListForm();

    forms::ToolBar& toolbar;     // 工具条_员工
    forms::ShapeBox& filterRow;  // 外形框1
    forms::Label& codeLabel;
    forms::EditBox& codeBox;     // 编号编辑框
    forms::Label& nameLabel;
    forms::EditBox& nameBox;     // 名称编辑框
    forms::Label& storeLabel;    // 标签11
    forms::ComboBox& storeBox;   // 门店组合框
    forms::CheckBox& resignedBox;  // 选择框_离职
    forms::Button& searchButton;   // 按钮_搜索
    forms::EGrid& grid;            // 高级表格1
    forms::SimpleHtml& pagerBar;   // 简单超文本框1
    forms::QTip& balloon;          // 气球提示框1
    forms::Menu& gridMenu;         // 右键

    PageQuery staffListQuery;
    RecordList staffListColumns;
    // Read at each opening, so a store or scheme added meanwhile shows its name.
    RecordList staffSchemeCache;
    RecordList staffStoreCache;

    void initStaffListForm();
    void layoutStaffListForm();
    void searchStaff();
    void loadStaffListPage(int page);
    void staffListAction(int button);
    void configureStaffListColumns();
    // The record with the store and scheme names in place of their IDs, as the grid shows it.
    RecordRow shownRecord(const RecordRow& record) const;
    // The current row, named by its name and code as listed.
    ListedRecord listedMember() const;

    // The open staff list, null when none is.
    static StaffListForm* open;
    listwindow::OpenMark<StaffListForm> openMark;

private:
    StoreScope storeScope_;
};

// After the editor saved: the row of the ID rewritten, a new member at row 1. No list open: nothing.
void refreshStaffListRow(const std::string& editId, const RecordRow& record);
