#pragma once
// RewardPenaltyForm "员工奖惩": the modal entry of manual rewards and penalties. A new entry takes
// one row per staff member picked, each with its signed amount and remark, saved in one batch;
// opened on a listed row it shows that row and saves its changes (a system row is shown only).
#include <string>

#include "data/record.h"
#include "platform/forms/bars.h"
#include "platform/forms/controls.h"
#include "platform/forms/drawpanel.h"
#include "platform/forms/egrid.h"
#include "platform/forms/window.h"

class RewardPenaltyForm : public forms::Window {
public:
    RewardPenaltyForm();

    forms::ToolBar& 工具条单据;
    forms::ShapeBox& 外形框1;
    forms::DrawPanel& 画板表格底;
    forms::EGrid& 高级表格1;
    forms::DrawPanel& 画板1;
    forms::Label& 标签1;

    void onRewardPenaltyFormCreated();
    void onRewardPenaltyFormResized();
    void pickRewardPenaltyStaff();
    void onRewardPenaltyToolbar(int position);

private:
    // The stored row an edit was opened on, which the save relies on.
    RecordRow loaded_;
    void tintStaffColumns();
    int appendEntryRow();
    void endCellEdit();
    // The save without the close that follows it: true once the rows are stored.
    bool saveEntry();
    // The data rows' cells as one text: the close asks when it differs from the rows as opened or saved.
    std::string entryContent() const;
    std::string shownEntry_;
};
