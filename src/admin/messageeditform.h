#pragma once
// 消息编辑: one internal notice written ("新增"), edited by its publisher ("修改") or read ("查看",
// which marks it read by the operator); the mode comes in the window's tag, the notice in
// messageEditId. Opened modally through the window registry under "MessageEditForm".
#include <string>

#include "common/listwindow/editorsave.h"
#include "data/record.h"
#include "platform/forms/commondlg.h"
#include "platform/forms/controls.h"
#include "platform/forms/inputs.h"
#include "platform/forms/lists.h"
#include "platform/forms/superbtn.h"
#include "platform/forms/window.h"

class MessageEditForm : public forms::Window {
public:
    explicit MessageEditForm(std::string mode);

    forms::Label& 标签3;
    forms::DatePicker& 日期框1;
    forms::Label& 标签4;
    forms::ComboBox& 组合框1;
    forms::Label& 标签1;
    forms::EditBox& 编辑框1;
    forms::CheckBox& 选择框1;
    forms::Label& 标签2;
    forms::EditBox& 编辑框2;
    forms::Label& 标签6;
    forms::ListView& 选择列表框1;
    forms::Label& 标签5;
    forms::EditBox& 编辑框3;
    forms::SuperBtn& 超级按钮1;
    forms::SuperBtn& 超级按钮2;
    forms::CommonDlg& 通用对话框1;
    forms::Button& 按钮保存;
    forms::Button& 按钮2;

    const std::string& mode() const { return mode_; }

    void loadMessageEditForm();
    void onSaveMessageClicked();
    bool saveMessage();
    void closeMessageEditForm();
    void uploadMessageFile();
    void openMessageFile();

private:
    std::string mode_;
    // The notice as loaded; its ID is 0 when there was none.
    RecordRow loaded_;
    // Everything the operator can change, as one text, and what was shown.
    std::string typedNoticeContent() const;
    ShownContent shown_;
};

void registerMessageEditForm();
