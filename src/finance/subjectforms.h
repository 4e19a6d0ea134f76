#pragma once
// SubjectTreeForm "会计科目" (module 5211): the subjects of one class, a tab per class, as a flat
// tree that a double-click deepens; SubjectEditForm "科目编辑": the one editor of a subject, opened
// by the tree, the account list, the category window, the picker and the appliance catalogue
// through subjectEditId / subjectEditParent, answering subjectSaved.
#include "data/record.h"
#include "platform/forms/bars.h"
#include "platform/forms/controls.h"
#include "platform/forms/inputs.h"
#include "platform/forms/lists.h"
#include "platform/forms/window.h"

class SubjectTreeForm : public forms::Window {
public:
    SubjectTreeForm();

    forms::PageControl& classTabs;  // 选择夹1
    forms::TreeBox& tree;           // 树型框1
    forms::CheckBox& retiredOnly;   // 选择框1
    forms::Button& addButton;       // 按钮_新增下级科目
    forms::Button& editButton;      // 按钮_修改科目

    void fillSubjectTree();
    void loadSubjectDescendants();
    void addChildSubject();
    void editSelectedSubject();

private:
    void openEditor(bool add);
    void layoutSubjectTreeForm();
};

class SubjectEditForm : public forms::Window {
public:
    SubjectEditForm();

    forms::EditBox& codeBox;       // 编号编辑框
    forms::Label& dashLabel;       // 标签_横线
    forms::EditBox& segmentBox;    // 编辑框1
    forms::EditBox& nameBox;       // 项目名编辑框
    forms::EditBox& remarkBox;     // 备注编辑框
    forms::CheckBox& retiredBox;   // 选择框1
    forms::CheckBox& sharedBox;    // 选择框2
    forms::Button& saveButton;     // 按钮_保存
    forms::Button& saveNewButton;  // 按钮_保存新增
    forms::Button& cancelButton;   // 按钮_取消

    RecordRow editedSubjectRow;
    // The row as read, which the save relies on.
    RecordRow loadedSubject_;
    // Minus the parent's ID for a new subject; for an edited one the FXMBH it writes back.
    long long subjectParentKey = 0;
    std::string subjectTag;

    // false when no code can be proposed (the window then closes).
    bool initSubjectEditForm();
    bool saveSubject();
    void saveSubjectAndClose();
    void saveSubjectAndNew();
    void cancelSubjectEdit();

private:
    // What the operator typed and ticked as one text: the close asks when it differs from the
    // subject as last shown or saved.
    std::string typedContent() const;
    std::string shownContent_;
};
