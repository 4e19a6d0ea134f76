#pragma once
// StaffEditForm "员工编辑": the modal editor of one staff member (ygsj row) chosen by staffEditId:
// the fields of the "ygsj" layout on a field panel, the remark, the four flags, and for an
// operator the login password typed twice into masked boxes.
#include <string>

#include "common/fieldpanel/fieldpanel.h"
#include "common/listwindow/editorsave.h"
#include "data/record.h"
#include "platform/forms/controls.h"
#include "platform/forms/drawpanel.h"
#include "platform/forms/inputs.h"
#include "platform/forms/window.h"

class StaffEditForm : public forms::Window {
public:
    StaffEditForm();
    ~StaffEditForm() override;

    forms::DrawPanel& canvas;        // 画板1
    forms::EditBox& editor;          // 编辑框1
    forms::Label& remarkLabel;       // 标签备注
    forms::EditBox& remarkBox;       // 编辑框备注
    forms::CheckBox& operatorBox;    // 操作员选择框1
    forms::CheckBox& salesmanBox;    // 业务员选择框
    forms::CheckBox& repairerBox;    // 维修员选择框3
    forms::CheckBox& resignedBox;    // 离职选择框5
    forms::Label& passwordHint;      // 透明标签1
    forms::EditBox& passwordBox;     // 编辑框密码
    forms::Label& repeatLabel;       // 标签确认密码
    forms::EditBox& repeatBox;       // 编辑框确认密码
    forms::Button& saveAndNewButton;  // 员工保存新增按钮
    forms::Button& saveButton;        // 员工保存按钮
    forms::Button& cancelButton;      // 取消按钮

    FieldPanel staffFieldPanel;
    RecordRow editedStaffRecord;

    void loadStaffEditForm();
    // The member of staffEditId (a new one's code when none) into the fields and boxes.
    void showStaffRecord();
    std::string saveStaffMember();
    void toggleStaffPasswordHint();
    // The administrator (operator 1) opens the password boxes of a saved member to give a new one.
    void changeStaffPassword();
    void layoutStaffEditForm();

private:
    // The boxes that set a password: shown for an operator without one, or once the administrator
    // asked to change it; a stored password is never shown.
    bool passwordBoxesOpen() const;
    bool passwordChangeAsked_ = false;
    // The row as read, which the save relies on.
    RecordRow loadedStaff_;
    // Everything the operator can change, as one text.
    std::string typedStaffContent() const;
    ShownContent shownStaff_;
};
