#pragma once
// FollowUpVisitForm "信息回访": the follow-up visit of the order in visitOrderId, with the points of
// the catalogue ticked in an indented tree; a recorded visit is shown and can only be deleted.
#include <string>
#include <vector>

#include "data/record.h"
#include "platform/forms/controls.h"
#include "platform/forms/inputs.h"
#include "platform/forms/lists.h"
#include "platform/forms/superbtn.h"
#include "platform/forms/window.h"

// The HFID of the answers of the order loaded last, in query order.
extern std::vector<std::string> visitCheckedPointIds;

class FollowUpVisitForm : public forms::Window {
public:
    FollowUpVisitForm();

    forms::Label& 标签要点;
    forms::ListView& 超级列表框员工;
    forms::Label& 标签形式;
    forms::ComboBox& 回访形式组合框;
    forms::Label& 标签人员;
    forms::ComboBox& 回访人员组合框;
    forms::Label& 标签日期;
    forms::EditBox& 回访时间编辑框;
    forms::Label& 标签被回访人;
    forms::EditBox& 被回访人编辑框;
    forms::Label& 标签结果;
    forms::ComboBox& 回访结果组合框1;
    forms::Label& 标签说明;
    forms::EditBox& 回访说明编辑框;
    forms::Button& 保存按钮1;
    forms::Button& 取消按钮2;
    forms::SuperBtn& 超级按钮发短信;

    void initFollowUpVisitForm();
    void loadFollowUpVisit();
    void expandVisitPointGroup();
    void loadFollowUpPointChildren();
    void onVisitPointCheckChanged(int row, int state);
    void saveFollowUpVisit();
    // The save of a new visit without the close that follows it: true once it is stored.
    bool storeFollowUpVisit();
    void onVisitFormSelected(const std::string& text);
    void onVisitDateDoubleClick();

private:
    // What the operator typed, chose and ticked, as one text: the close asks when a visit not yet
    // stored differs from what the window opened with.
    std::string typedContent() const;
    std::string openedContent_;
    // The order as loaded: a delete goes only while the visit it shows is still the one stored.
    RecordRow shownOrder_;
};
