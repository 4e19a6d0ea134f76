#pragma once
// The three small editors of the appliance catalogue: BrandEditForm (dqpp),
// ApplianceCategoryEditForm (dqlb, with its parameter list DQCS) and ModelEditForm (dqxh). Each
// loads the row of its ID input or proposes the next code, and saves, saves and starts the next
// new entry, or closes.
#include "common/listwindow/editorsave.h"
#include "data/record.h"
#include "platform/forms/controls.h"
#include "platform/forms/egrid.h"
#include "platform/forms/inputs.h"
#include "platform/forms/superbtn.h"
#include "platform/forms/window.h"

#include <string>
#include <vector>

// The parameter texts of a category's DQCS ("" gives none).
std::vector<std::string> splitCategoryParameters(const std::string& dqcs);
// The parameters joined with "|", blank ones (trimmed) left out, the others as typed.
std::string joinCategoryParameters(const std::vector<std::string>& parameters);
// The code a save stores: the code box, or the name's pinyin initials when the code box holds
// only blanks.
std::string codeOrInitials(const std::string& code, const std::string& name);

// The buttons every catalogue editor ends with.
class CatalogueEditForm : public forms::Window {
public:
    CatalogueEditForm(std::string formName, int width, int height, std::string caption);
    forms::GroupBox& frame;
    forms::Button& saveNewButton;  // 保存新增
    forms::Button& saveButton;     // 保存
    forms::Button& cancelButton;   // 取消

    virtual void initEditor() = 0;
    // 1 when the row was written.
    virtual int saveEditor() = 0;
    // Clears the ID input so that the next preparation starts a new entry.
    virtual void clearEditId() = 0;
    // Everything the operator can change, as one text.
    virtual std::string typedContent() const = 0;

protected:
    // Places the buttons at the given top.
    void placeButtons(int top);
    // The row as read, which the save relies on.
    RecordRow loaded_;
    // What initEditor showed: closing asks once the content differs.
    ShownContent shown_;
};

class BrandEditForm : public CatalogueEditForm {
public:
    BrandEditForm();
    forms::EditBox& codeBox;      // 品牌编辑框_编号
    forms::EditBox& nameBox;      // 品牌编辑框_名称
    forms::EditBox& initialsBox;  // 品牌编辑框_首代码
    forms::CheckBox& afterSales;  // 选择框_售后
    forms::ComboBox& partnerCombo;  // 往来单位组合框
    forms::SuperBtn& pickPartnerButton;  // 选择单位超级按钮2
    forms::EditBox& remarkBox;    // 品牌编辑框_备注
    RecordRow brandRecord;

    void initEditor() override;  // initBrandEditForm
    int saveEditor() override;   // saveBrand
    void clearEditId() override;
    std::string typedContent() const override;
    void pickBrandPartner();
};

class ApplianceCategoryEditForm : public CatalogueEditForm {
public:
    ApplianceCategoryEditForm();
    forms::ComboBox& partnerCombo;  // 类别组合框_品牌名
    forms::EditBox& codeBox;        // 类别编辑框_编号
    forms::EditBox& nameBox;        // 类别编辑框_名称
    forms::EditBox& initialsBox;    // 类别编辑框_首代码
    forms::EditBox& remarkBox;      // 类别编辑框_备注
    forms::GroupBox& parameterGroup;  // 参数
    forms::EGrid& parameterGrid;    // 高级表格2
    forms::Button& insertRowButton;
    forms::Button& appendRowButton;
    forms::Button& deleteRowButton;
    RecordRow categoryRecord;

    void initEditor() override;  // initApplianceCategoryEditForm
    int saveEditor() override;   // saveApplianceCategory
    void clearEditId() override;
    std::string typedContent() const override;
};

class ModelEditForm : public CatalogueEditForm {
public:
    ModelEditForm();
    forms::ComboBox& brandCombo;     // 型号组合框_品牌名
    forms::ComboBox& categoryCombo;  // 型号组合框_类别名
    forms::EditBox& codeBox;         // 型号编辑框_编号
    forms::EditBox& nameBox;         // 型号编辑框_名称
    forms::EditBox& remarkBox;       // 型号编辑框_备注
    RecordRow modelRecord;

    void initEditor() override;  // initModelEditForm
    int saveEditor() override;   // saveModel
    void clearEditId() override;
    std::string typedContent() const override;
};
