#pragma once
// RepairAssistantForm ("维修助手"): the repair knowledge base. Entries by group with a search, an
// entry's name, models, local file, formatted remark or pin table and attachments, browsed or
// edited under the rights 610301/02/03. The logic lives in knowledgebase.h.
#include <string>
#include <vector>

#include "orderlists/knowledgebase.h"
#include "platform/forms/bars.h"
#include "platform/forms/commondlg.h"
#include "platform/forms/controls.h"
#include "platform/forms/drawpanel.h"
#include "platform/forms/egrid.h"
#include "platform/forms/html.h"
#include "platform/forms/inputs.h"
#include "platform/forms/lists.h"
#include "platform/forms/menu.h"
#include "platform/forms/outlookbar.h"
#include "platform/forms/superbtn.h"
#include "platform/forms/window.h"

class RepairAssistantForm : public forms::Window {
public:
    RepairAssistantForm();

    // The editor toolbar's buttons by index.
    enum EditorButton {
        kUndo = 0, kRedoUndo = 1, kCut = 3, kCopy = 4, kPaste = 5, kAlignLeft = 7, kAlignCentre = 8, kAlignRight = 9,
        kBold = 11, kItalic = 12, kUnderline = 13, kFont = 14, kTextColour = 16, kBackColour = 17
    };
    enum NoteButton { kNew = 1, kEdit = 2, kDelete = 3, kSave = 5, kCancel = 6 };

    forms::SplitterBar& 分隔条1;
    forms::ShapeBox& 外形框搜索;
    forms::EditBox& 编辑框搜索;
    forms::SuperBtn& 超级按钮_字段选择;
    forms::OutlookBar& 卷帘式菜单1;
    forms::ListView& 超级列表框资料;
    forms::ToolBar& 工具条资料;
    forms::ShapeBox& 外形框1;
    forms::Label& 标签10;
    forms::EditBox& 编辑框名称;
    forms::Label& 标签11;
    // The models box lies over the picker's text, leaving its arrow free.
    forms::ComboBox& 组合框1;
    forms::EditBox& 编辑框机型;
    forms::Label& 标签12;
    forms::EditBox& 编辑框位置;
    forms::Button& 按钮1;
    forms::Label& 标签13;
    forms::CheckBox& 选择框1;
    forms::ToolBar& 工具条1;
    forms::ColorPicker& 颜色选择器_文本色;
    forms::ColorPicker& 颜色选择器_背景色;
    forms::RichEdit& 编辑框备注;
    forms::EGrid& 高级表格1;
    forms::EditBox& 脚数编辑框;
    forms::ShapeBox& 外形框2;
    forms::SimpleHtml& 简单超文本框1;
    forms::SuperBtn& 超级按钮1;
    forms::DrawPanel& 画板1;
    forms::CommonDlg& 通用对话框1;
    forms::Menu& 主右键;
    forms::Menu& 引脚右键;
    forms::Menu& 编辑框右键;
    forms::Menu& 附件右键;

    // The entry mode: "" browsing, "新增" or "修改" (the tag of 外形框1).
    const std::string& mode() const { return 外形框1.tag; }
    // The selected entry's ID, 0 without one.
    int selectedNoteId() const;

    void onRepairAssistantCreated();
    void onRepairAssistantDestroyed();
    void layoutRepairAssistant();
    void onKnowledgeGroupChanged(int index);
    void searchRepairNotes();
    void showSelectedRepairNote();
    void applyRepairAssistantMode();
    void showRepairNoteAttachments();
    void showPinTableOrRemark();
    void uploadRepairNoteAttachment();
    void chooseRepairNoteFile();
    void runRepairNoteFile();
    void appendPinRows();
    void onKnowledgeListRightClick();
    void onBackgroundColourChosen();
    void copyRemarkSelection();
    void onNoteToolbarClick(int index);
    void saveRepairNote();
    void onKnowledgeModelChosen(int index);
    int onPinGridKeyDown(int key);
    void onPinGridRightClick();
    void onRepairNoteLink(const std::string& link);
    void onKnowledgeSplitterMoved(int position);
    void onEditorToolbarClick(int index);
    void onRemarkSelectionChanged();
    int onRemarkKeyDown(int key);
    void onRemarkRightClick();
    void onTextColourChosen();

private:
    void emptyNoteFields();
    void resetPinGrid();
    std::vector<knowledge::PinRow> pinRows() const;
    void setPinCount();
    // What the shown entry held, so that an untouched remark is written back as it was stored.
    std::string storedRemark_, storedRemarkForm_, shownRemark_;
    // The entry as shown, which its update relies on.
    RecordRow shownNote_;
    // The attachments as shown, which a delete relies on.
    RecordList shownAttachments_;
    // The shown entry's YJ: outside 集成电路 no pin table is shown, and a save keeps it.
    std::string storedPins_;
};

// RepairAssistantForm by name.
void registerRepairAssistantWindow();
