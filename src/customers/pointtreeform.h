#pragma once
// FollowUpPointTreeForm "回访要点" (module 5152): the follow-up point catalogue as an indented tree,
// with groups and points added, edited and deleted through FollowUpPointEditForm.
#include "platform/forms/bars.h"
#include "platform/forms/inputs.h"
#include "platform/forms/lists.h"
#include "platform/forms/window.h"

class FollowUpPointTreeForm : public forms::Window {
public:
    FollowUpPointTreeForm();

    forms::ToolBar& 工具条1;
    forms::CheckBox& 选择框显示全部;
    forms::ListView& 超级列表框员工;

    void initFollowUpPointTreeForm();
    void layoutFollowUpPointTreeForm();
    void loadFollowUpPointNodes();
    void expandFollowUpPointGroup();
    void onFollowUpPointListDoubleClick();
    void reloadFollowUpPointLevel();
    void handleFollowUpPointToolbar(int index);

private:
    void openPointEditor(const std::string& id, int isGroup, const std::string& parentId);
};
