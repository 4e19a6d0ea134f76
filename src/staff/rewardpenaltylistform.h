#pragma once
// RewardPenaltyListForm "员工奖惩管理" (module 4102): the rewards, penalties and deductions of a date
// range, optionally of one repairer, a page at a time with their source and linked order; manual
// entries are added, opened and deleted through RewardPenaltyForm; export and print of the list.
#include <map>
#include <string>

#include "data/record.h"

#include "platform/forms/bars.h"
#include "platform/forms/controls.h"
#include "platform/forms/egrid.h"
#include "platform/forms/html.h"
#include "platform/forms/inputs.h"
#include "platform/forms/window.h"

class RewardPenaltyListForm : public forms::Window {
public:
    RewardPenaltyListForm();

    forms::ToolBar& 工具条_奖惩;
    forms::ShapeBox& 外形框1;
    forms::Label& 标签1;
    forms::DatePicker& 日期框1;
    forms::Label& 标签2;
    forms::DatePicker& 日期框2;
    forms::Label& 标签3;
    forms::ComboBox& 组合框1;
    forms::Button& 按钮_奖惩搜索;
    forms::EGrid& 高级表格1;
    forms::SimpleHtml& 简单超文本框1;

    void onRewardPenaltyListCreated();
    void onRewardPenaltyListResized();
    void searchRewardPenalties();
    void loadRewardPenaltyList(int page);
    void deleteRewardPenalty(int position);

private:
    void openEntry(const std::string& editId);
    // The current row as the list read it; null without one.
    const RecordRow* listedRow() const;
    // The page read again, the current row kept where it still is.
    void reloadPage();
    // The page's rows as read, by their ID: what a delete relies on.
    std::map<std::string, RecordRow> listed_;
};
