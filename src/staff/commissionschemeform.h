#pragma once
// CommissionSchemeForm "提成方案" (module 1151, modal): commission formulas composed from the token
// tree, the amount buttons, the staff-kind and co-worker lists and the keypad, checked, and saved,
// saved as or deleted by name. The formula rules live in staff/commissionformula.h.
#include <string>

#include "common/listwindow/editorsave.h"
#include "data/record.h"
#include "platform/forms/bars.h"
#include "platform/forms/controls.h"
#include "platform/forms/drawpanel.h"
#include "platform/forms/html.h"
#include "platform/forms/inputs.h"
#include "platform/forms/lists.h"
#include "platform/forms/superbtn.h"
#include "platform/forms/window.h"

class CommissionSchemeForm : public forms::Window {
public:
    CommissionSchemeForm();

    forms::PageControl& tabs;           // 高级选择夹1
    forms::Label& nameLabel;            // 标签1
    forms::ComboBox& formulaList;       // 组合框4
    forms::ToolBar& toolbar;            // 工具条_提成
    forms::TreeBox& tokenTree;          // 树型框1
    forms::ShapeBox& formulaFrame;      // 外形框2
    forms::SuperBtn& coworkerButton;    // 超级按钮2, template of the keypad keys
    forms::SuperBtn& staffKindButton;   // 超级按钮1, template of the amount buttons
    forms::ComboBox& coworkerList;      // 组合框_协作人员
    forms::ComboBox& staffKindList;     // 组合框_人员类别
    forms::EditBox& formulaBox;         // 编辑框1
    forms::SuperBtn& checkButton;       // 超级按钮检测
    forms::SuperBtn& helpButton;        // 超级按钮帮助
    forms::DrawPanel& keypad;           // 画板计算器
    forms::QTip& helpTip;               // 气球提示框1

    void loadCommissionSchemeForm();
    void buildFormulaKeypad();
    void buildFormulaTokenButtons();
    void showSelectedFormula();
    // The token of the tree item (none for a group heading or -1).
    void insertTreeToken(int item);
    void appendStaffKindToken();
    void onCommissionToolbar(int button);
    // Writes the record: over the chosen formula when it has an ID, else under a name asked for.
    // "" when written, else the text to show.
    std::string checkFormulaName(RecordRow& record);

    void onFormulaTokenButton(const forms::SuperBtn& button);
    void onFormulaKeypadKey(const forms::SuperBtn& button);
    void insertCoworkerToken();
    void onCheckFormulaButton();
    void showFormulaHelp();
    void onFormulaHelpLink(const std::string& code);

private:
    // True when written.
    bool saveFormula(int button);
    void deleteSelectedFormula();
    // Refills the formula list, keeps the chosen place in it and shows the formula there.
    void refreshFormulaList();
    void fillFormulaList();
    void fillTokenTree();
    // Deletes the character before the caret (or before the selection, whose text stays).
    void deleteCharacterBeforeCaret();
    // Moves the list over the button and drops it open.
    void dropListOver(forms::ComboBox& list, const forms::SuperBtn& button);

    // The chosen formula's text as read: its save writes only while the stored text still is it.
    std::string loadedFormula_;
    ShownContent typed_;
};
