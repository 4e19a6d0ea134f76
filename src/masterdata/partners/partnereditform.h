#pragma once
// PartnerEditForm "单位信息编辑": the modal editor of one partner (khsj row): its fields on a field
// panel laid out from the "khsj" layout, its categories as ticks in the category tree, the
// manufacturer, logistics and retired flags and a remark. Inputs and results are the partnerEdit*
// globals of common/modules/windowinputs.h and newPartnerIsManufacturer.
#include <string>

#include "common/fieldpanel/fieldpanel.h"
#include "common/listwindow/editorsave.h"
#include "data/record.h"
#include "platform/forms/bars.h"
#include "platform/forms/controls.h"
#include "platform/forms/drawpanel.h"
#include "platform/forms/egrid.h"
#include "platform/forms/inputs.h"
#include "platform/forms/lists.h"
#include "platform/forms/window.h"

class PartnerEditForm : public forms::Window {
public:
    PartnerEditForm();
    ~PartnerEditForm() override;

    forms::Button& saveAndNewButton;  // 单位保存新增按钮
    forms::Button& saveButton;        // 单位保存按钮
    forms::Button& cancelButton;      // 取消按钮
    forms::PageControl& categoryPages;  // 高级选择夹1
    forms::Label& categoryLabel;        // 标签9
    forms::TreeBox& tree;               // 树型框1
    forms::SplitterBar& splitter;       // 分隔条1
    forms::PageControl& pages;          // 高级选择夹2
    forms::PicBox& viewport;            // 画板2
    forms::DrawPanel& canvas;           // 画板1
    forms::EditBox& editor;             // 编辑框1
    forms::ScrollBar& scrollBar;        // 多功能条1
    forms::EditBox& remarkBox;          // 备注编辑框
    forms::ComboBox& typeBox;           // 其它: 组合框类型
    forms::CheckBox& lockBox;           // 其它: 选择框锁定
    forms::EGrid& childGrid;            // 子名片: 高级表格子名片
    forms::Button& childAddButton;
    forms::Button& childDeleteButton;
    forms::Label& childLabel;
    forms::ShapeBox& flagFrame;      // 外形框5
    forms::CheckBox& makerBox;       // 选择框厂家
    forms::CheckBox& logisticsBox;   // 选择框物流
    forms::CheckBox& retiredBox;     // 选择框_停用

    FieldPanel partnerEditPanel;

    void initPartnerEditForm();
    // The record of partnerEditId (a new one's code when none) into the fields; again: the stored
    // version shown over what was typed, the ticks its own.
    void showPartnerRecord(bool again);
    void layoutPartnerEditForm();
    void onPartnerSaveAndNew();
    void onPartnerSave();
    // "" on success, else the message.
    std::string savePartner();
    int openPartnerFieldPicker();
    void scrollPartnerPanel();
    void onPartnerPanelWheel(int distance);

    // newPartnerIsManufacturer: the record is a manufacturer whatever the box says.
    static bool manufacturerMode();

private:
    // The row as read, which the save relies on.
    RecordRow loadedPartner_;
    // Everything the operator can change, as one text.
    std::string typedPartnerContent() const;
    ShownContent shownPartner_;
};

// Writes a saved partner into the grid of the open partner list or manufacturer list: the row of
// its ID for an existing partner (editId above 0), a new row 1 for a new one. No list open: nothing.
void refreshPartnerListRow(const std::string& editId, const RecordRow& record);
void refreshManufacturerListRow(const std::string& editId, const RecordRow& record);
