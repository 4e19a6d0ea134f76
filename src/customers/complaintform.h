#pragma once
// ComplaintForm: one complaint (投述单, kind 35) or rework record (返修单, kind 36) about a repair
// order, with a penalty per staff member of the order; a new rework record first gets its
// repeat-repair work order. Opened modally after complaintKindId, complaintId and
// complaintOrderId are set.
#include <string>
#include <vector>

#include "data/record.h"
#include "platform/forms/bars.h"
#include "platform/forms/controls.h"
#include "platform/forms/egrid.h"
#include "platform/forms/inputs.h"
#include "platform/forms/window.h"

class ComplaintForm : public forms::Window {
public:
    ComplaintForm();

    // The order area: captions and the values read from the order, in field order.
    std::vector<forms::Label*> orderCaptions;
    std::vector<forms::Label*> orderValues;
    forms::Button& 按钮选单;
    forms::Label& 标签编号;
    forms::EditBox& 编辑框编号;
    forms::Label& 标签类别;
    forms::ComboBox& 组合框类别;
    forms::Label& 标签受理日期;
    forms::EditBox& 编辑框受理日期;
    forms::Label& 标签受理人;
    forms::ComboBox& 组合框受理人;
    forms::Label& 标签产生原因;
    forms::EditBox& 编辑框产生原因;
    forms::Label& 标签反映内容;
    forms::EditBox& 编辑框反映内容;
    forms::Label& 标签备注;
    forms::EGrid& 表格处罚;
    forms::CheckBox& 选择框新建工单;
    forms::PageControl& 选择夹1;
    forms::EGrid& 表格历史;
    forms::Label& 标签处理方法;
    forms::EditBox& 编辑框处理方法;
    forms::Label& 标签处理日期;
    forms::EditBox& 编辑框处理日期;
    forms::Label& 标签处理人员;
    forms::ComboBox& 组合框处理人员;
    forms::Button& 按钮保存;
    forms::Button& 按钮取消;

    // The record being edited, its history key and kind caption ("投述单" or "返修单").
    RecordRow complaintRecord;
    // The stored record as the window read it, or as its own last save left it: a save relies on it.
    RecordRow loadedComplaint;
    std::string complaintHistoryId;
    std::string complaintKindCaption;

    void initComplaintForm();
    void loadComplaintOrder();
    void pickComplaintOrder();
    void saveComplaint();
    // The save without the close that follows it: true once the record is stored.
    bool storeComplaint();

private:
    bool rework() const;
    // Everything the operator can type or choose, as one text: the close asks when it differs
    // from the text the window showed when it opened.
    std::string typedContent() const;
    std::string openedContent_;
    std::string orderValue(const char* column) const;
    // The repeat-repair order of a new rework record; false when the save stops.
    bool makeRepeatRepairOrder();
};
