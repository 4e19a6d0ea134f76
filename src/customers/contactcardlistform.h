#pragma once
// ContactCardListForm "客户联系卡": the contact cards of one order under the order's header; new,
// edit, delete, export and print. Opened modally after contactListOrderId is set.
#include "data/record.h"
#include "platform/forms/bars.h"
#include "platform/forms/controls.h"
#include "platform/forms/egrid.h"
#include "platform/forms/window.h"

class ContactCardListForm : public forms::Window {
public:
    ContactCardListForm();

    forms::ToolBar& 工具条1;
    forms::Label& 标签维修单号;
    forms::EditBox& 维修单号编辑框;
    forms::Label& 标签客户名称;
    forms::EditBox& 客户名称编辑框;
    forms::Label& 标签品牌;
    forms::EditBox& 编辑框1;
    forms::Label& 标签型号;
    forms::EditBox& 编辑框2;
    forms::Label& 标签联系方式;
    forms::EditBox& 联系编辑框1;
    forms::EGrid& 高级表格1;

    void initContactCardListForm();
    void fillContactCardList();
    void handleContactCardToolbar(int index);

private:
    void openEditor(bool isNew);
    void deleteCard(const std::string& id);
    // The cards as the list read them: a delete relies on the one chosen as listed.
    RecordList listedCards_;
};
