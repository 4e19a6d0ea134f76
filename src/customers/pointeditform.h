#pragma once
// FollowUpPointEditForm "回访要点编辑": one group or point of the follow-up catalogue, new or
// stored, chosen by the inputs in customers/customerinputs.h.
#include <string>

#include "data/record.h"
#include "platform/forms/controls.h"
#include "platform/forms/inputs.h"
#include "platform/forms/window.h"

class FollowUpPointEditForm : public forms::Window {
public:
    FollowUpPointEditForm();

    forms::Label& 标签1;
    forms::ComboBox& 组合框1;
    forms::Label& 标签2;
    forms::EditBox& 编辑框1;
    forms::Label& 标签3;
    forms::EditBox& 编辑框2;
    forms::Label& 标签4;
    forms::EditBox& 编辑框3;
    forms::Label& 标签5;
    forms::EditBox& 编辑框4;
    forms::CheckBox& 选择框1;
    forms::Button& 按钮1;
    forms::Button& 按钮2;

    // The parent's nodeid and the row being edited (all columns of a stored row; BH and nodeid of
    // a new one until the save fills the rest).
    std::string pointEditParentNodeId;
    RecordRow pointEditRecord;

    void initFollowUpPointEditForm();
    void saveFollowUpPoint();
    // The save without the close that follows it: true once it is stored.
    bool storeFollowUpPoint();

private:
    // What the operator typed and ticked as one text: the close asks when it differs from the row
    // as shown.
    std::string typedContent() const;
    std::string shownContent_;
};
