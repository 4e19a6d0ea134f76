#pragma once
// 单据类型设置: one document kind's numbering scheme and its definition, shown as a tree whose
// values are edited in place. The opener puts the kind's klb ID into editedDocumentKindId and opens
// "DocumentTypeSettingsForm" modally; the window's state lives on between openings
// (documentKindSettingsState).
#include <string>

#include "admin/kinddefinitioneditor.h"
#include "platform/forms/controls.h"
#include "platform/forms/inputs.h"
#include "platform/forms/lists.h"
#include "platform/forms/menu.h"
#include "platform/forms/superbtn.h"
#include "platform/forms/window.h"

class DocumentTypeSettingsForm : public forms::Window {
public:
    DocumentTypeSettingsForm();
    ~DocumentTypeSettingsForm() override;

    forms::ShapeBox& 外形框1;
    forms::RadioBox& 单选框_编一编号;
    forms::RadioBox& 单选框_年;
    forms::RadioBox& 单选框_月;
    forms::RadioBox& 单选框_日;
    forms::ComboBox& 组合框1;
    forms::ComboBox& 组合框3;
    forms::ComboBox& 组合框2;
    forms::EditBox& 编辑框4;
    forms::ShapeBox& 外形框3;
    forms::ListView& 超级列表框树型;
    forms::ComboBox& 组合框移;
    forms::ShapeBox& 外形框6;
    forms::EditBox& 编辑框_单据名称;
    forms::EditBox& 编辑框_前缀;
    forms::Button& 按钮_确定;
    forms::Button& 按钮_取消;
    forms::SuperBtn& 超级按钮1;
    forms::Menu& 菜单移动;

    void loadDocumentTypeSettings();
    void refreshNumberingExample();
    void saveDocumentType();
    void cancelDocumentTypeSettings();
    void restoreDefaultDocumentTypes();

    void onDefinitionTreeDoubleClick(int x, int y);
    void onDefinitionTreeRightClick(int x, int y);
    void hideDefinitionValueEditor();
    void commitDefinitionValue();
    void moveDefinitionNodeUp();
    void moveDefinitionNodeDown();
    void moveDocumentTypeNode(int direction);

private:
    // Empties the tree, adds the root "单据设置", selects it and opens it.
    void rebuildDefinitionTree();
    void insertDefinitionRow(int at, const DefinitionRow& row);
    void removeDefinitionRow(int at);
    void openDefinitionValueEditor(int row, int x, int y);
    // Moves the selected member after the checks of the move menu.
    void moveDefinitionNode(int direction);
    int checkedPeriod() const;
    // A title strip across the top of a frame.
    void frameTitle(forms::ShapeBox& frame, const std::string& title);
};

void registerDocumentTypeSettingsForm();
