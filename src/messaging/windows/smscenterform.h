#pragma once
// SmsCenterForm "短信中心": the stored messages of dxsj by mailbox and by a text in the number or
// the message, 100 a page; a message opened in the send window to view or resend, a new message,
// print, export, the delete of ticked messages and the cloud SMS account. A page of the main
// window ("smssearch").
#include "data/paging.h"
#include "platform/forms/bars.h"
#include "platform/forms/controls.h"
#include "platform/forms/egrid.h"
#include "platform/forms/html.h"
#include "platform/forms/inputs.h"
#include "platform/forms/lists.h"
#include "platform/forms/menu.h"
#include "platform/forms/window.h"

// The list's statement and page, kept for the whole run.
extern PageQuery smsCenterQuery;

class SmsCenterForm : public forms::Window {
public:
    SmsCenterForm();

    forms::TreeBox& 树型框1;
    forms::EditBox& 编辑框1;
    forms::ToolBar& 工具条_短信列表;
    forms::ShapeBox& 外形框搜索;
    forms::EditBox& 编辑框2;
    forms::ToolBar& 工具条_短信列表1;
    forms::CheckBox& 选择框1;
    forms::EGrid& 高级表格1;
    forms::SimpleHtml& 简单超文本框1;
    forms::Menu& 右键;

    // Items of 工具条_短信列表 (separators count).
    enum Item { kSendItem = 2, kPrintItem = 4, kExportItem = 5, kDeleteItem = 6, kAccountItem = 7 };

    void onSmsCenterFormCreated();
    void layoutSmsCenterForm();
    void searchSmsList();
    void loadSmsPage(int page);
    void onSmsToolbarItem(int index);
    void onSearchBoxFocus(bool gained);
    bool onSearchBoxKey(int key);
    void onSmsGridCellChanged(int row);
    void onSmsGridDoubleClick(int x, int y);
    void deleteSelectedSmsRows();
    void viewSelectedSms();
    void resendSelectedSms();

private:
    void openSelectedSms(const char* mode);
};
