#pragma once
// PartEditForm "配件信息编辑": the modal editor of one part (pjsj row): its fields on a field panel
// laid out from the "pjsj" layout, its categories as ticks in the category tree, the retired flag,
// a remark and the part's pictures. Inputs are partEditId and partEditCategoryId of
// common/modules/windowinputs.h; partEditRow keeps the part last shown.
#include <string>

#include "common/fieldpanel/fieldpanel.h"
#include "common/listwindow/editorsave.h"
#include "platform/forms/bars.h"
#include "platform/forms/controls.h"
#include "platform/forms/drawpanel.h"
#include "platform/forms/inputs.h"
#include "platform/forms/lists.h"
#include "platform/forms/window.h"

class PartEditForm : public forms::Window {
public:
    PartEditForm();
    ~PartEditForm() override;

    forms::PageControl& categoryPages;  // 高级选择夹1
    forms::Label& categoryLabel;        // 标签19
    forms::TreeBox& tree;               // 树型框1
    forms::SplitterBar& splitter;       // 分隔条1
    forms::PageControl& pages;          // 高级选择夹2: 基本信息, 图片
    forms::DrawPanel& canvas;           // 画板1
    forms::EditBox& editor;             // 编辑框1
    forms::Label& remarkLabel;          // 标签备注
    forms::EditBox& remarkBox;          // 编辑框备注
    forms::ListView& pictureList;       // 超级列表框图
    forms::CheckBox& retiredBox;        // 选择框_停用
    forms::Button& saveAndNewButton;    // 配件保存新增按钮
    forms::Button& saveButton;          // 配件保存按钮
    forms::Button& cancelButton;        // 取消按钮

    FieldPanel partFieldPanel;

    void initPartEditForm();
    // The part of partEditId (a new one's code when none) into the fields; again: the stored
    // version shown over what was typed, the ticks its own.
    void showPartRecord(bool again);
    void layoutPartEditForm();
    // "" on success, else the message.
    std::string savePart();
    void onPartSaveButton();
    void onPartSaveNewButton();
    int openPartFieldPicker();
    void onPartEditorTabChanged();
    void setPartPicture();
    void openPartPicture();

private:
    // The save with its buttons busy; on a refusal for a change elsewhere 是 reopens the stored
    // part. True when saved.
    bool runPartSave();
    void reopenStoredPart();
    // Everything the operator can change, as one text.
    std::string typedPartContent() const;
    ShownContent shownPart_;
    // The row as read, which the save relies on.
    RecordRow loadedPart_;
};
