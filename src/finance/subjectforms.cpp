/*
 * Shows the subjects of one account class as a tree and edits a single subject in a modal window.
 * The two windows talk through shared variables: the tree writes subjectEditId and
 * subjectEditParent and opens the editor, whose Created handler reads them and sets subjectSaved
 * to 0. A successful save sets it to 1, and on that value the tree fills itself again. Inside the
 * editor, initSubjectEditForm fills the boxes and records their content, saveSubject copies them
 * back into the row, and the close compares the boxes with the recorded content.
 */
#include "finance/subjectforms.h"

#include "common/fieldpanel/panelvalues.h"
#include "common/listwindow/editorsave.h"
#include "common/modules/windowinputs.h"
#include "common/modules/windowregistry.h"
#include "data/mastertables.h"
#include "data/tablepatterns.h"
#include "finance/chartofaccounts.h"
#include "platform/dialogs.h"

#include <cmath>
#include <string>

SubjectTreeForm::SubjectTreeForm()
    : forms::Window("SubjectTreeForm", 430, 540, "会计科目"),
      classTabs(add<forms::PageControl>("选择夹1", 0, 0, 430, 26)),
      tree(add<forms::TreeBox>("树型框1", 0, 26, 430, 440)),
      retiredOnly(add<forms::CheckBox>("选择框1", 8, 474, 100, 24)),
      addButton(add<forms::Button>("按钮_新增下级科目", 190, 472, 110, 28)),
      editButton(add<forms::Button>("按钮_修改科目", 310, 472, 110, 28))
{
    // The tab's position is what subjectTreeCondition later receives as the class, so the captions
    // keep the order of kSubjectClasses.
    for (const char* caption : finance::kSubjectClasses) classTabs.addItem(caption);
    retiredOnly.setCaption("显示停用");
    addButton.setCaption("新增下级科目");
    editButton.setCaption("修改科目");
    setClosesOnEscape(true);
    on(forms::ev::Created, [this](const forms::Event&) {
        layoutSubjectTreeForm();
        fillSubjectTree();
        return 0;
    });
    on(forms::ev::Resized, [this](const forms::Event&) { return layoutSubjectTreeForm(), 0; });
    classTabs.on(forms::ev::PageChanged, [this](const forms::Event&) { return fillSubjectTree(), 0; });
    tree.on(forms::ev::DoubleClick, [this](const forms::Event&) { return loadSubjectDescendants(), 0; });
    addButton.on(forms::ev::Clicked, [this](const forms::Event&) { return addChildSubject(), 0; });
    editButton.on(forms::ev::Clicked, [this](const forms::Event&) { return editSelectedSubject(), 0; });
}

void SubjectTreeForm::layoutSubjectTreeForm()
{
    // Only the tab row of the page control shows: the tree stands below it.
    classTabs.move(0, 0, clientWidth(), classTabs.pageTop());
    // The 40 pixels left below the tree hold the button row. With a client height of 500 and a tab
    // row of 26 the tree is 434 high and ends at 460, the row starts at 466 and the buttons end at
    // 494.
    tree.move(0, classTabs.height(), clientWidth(), clientHeight() - classTabs.height() - 40);
    const int row = tree.top() + tree.height() + 6;
    retiredOnly.move(8, row + 2, 100, 24);
    editButton.move(clientWidth() - 120, row, 110, 28);
    addButton.move(clientWidth() - 240, row, 110, 28);
}

void SubjectTreeForm::fillSubjectTree()
{
    tree.clear();
    // With no tab selected the index is negative and the first class is listed.
    const int tab = classTabs.currentItem() < 0 ? 0 : classTabs.currentItem();
    // Each item carries the account's ID as its value; loadSubjectDescendants and openEditor find
    // the subject again by it.
    for (const RecordRow& row : masterTables.listAccounts(finance::subjectTreeCondition(tab, retiredOnly.checked())))
        tree.insertItem(-1, row.get("MC"), static_cast<int>(row.getId()));
    tree.setSelectedIndex(1);
}

void SubjectTreeForm::loadSubjectDescendants()
{
    const int item = tree.selectedIndex();
    // An item that already has children is left alone, or a second double-click would insert the
    // same subjects again.
    if (item < 0 || tree.childCount(item) > 0) return;
    const RecordRow subject = masterTables.getAccount(std::to_string(tree.itemValue(item)));
    const std::string code = subject.get("BH");
    if (code.empty()) return;
    // The rows found all go directly under the clicked item, whatever their own depth in the code.
    for (const RecordRow& row : masterTables.listAccounts(finance::subjectDescendantsCondition(code)))
        tree.insertItem(item, row.get("MC"), static_cast<int>(row.getId()));
    tree.expand(item);
}

void SubjectTreeForm::addChildSubject() { openEditor(true); }
void SubjectTreeForm::editSelectedSubject() { openEditor(false); }

void SubjectTreeForm::openEditor(bool add)
{
    const int item = tree.selectedIndex();
    const int id = item >= 0 ? tree.itemValue(item) : 0;
    if (add) {
        // The minus sign marks the ID as a parent's: below the subject with ID 57 the key is
        // "-57". The cleared subjectEditId is what makes the editor start a new subject.
        subjectEditParent = std::to_string(-id);
        subjectEditId.clear();
    } else {
        subjectEditParent = std::to_string(id);
        subjectEditId = std::to_string(id);
    }
    openWindow("SubjectEditForm", {WindowPlacement::Modal, this, std::string()});
    // The window is modal, so this is read after it has closed. The editor cleared the flag on
    // opening, so a 1 can only come from a save made there.
    if (subjectSaved != 1) return;
    fillSubjectTree();
    tree.setSelectedIndex(item);
    tree.expand(item);
}

SubjectEditForm::SubjectEditForm()
    : forms::Window("SubjectEditForm", 420, 226, "科目编辑"),
      codeBox(add<forms::EditBox>("编号编辑框", 90, 16, 150, 22)),
      dashLabel(add<forms::Label>("标签_横线", 244, 19, 22, 18)),
      segmentBox(add<forms::EditBox>("编辑框1", 268, 16, 60, 22)),
      nameBox(add<forms::EditBox>("项目名编辑框", 90, 50, 300, 22)),
      remarkBox(add<forms::EditBox>("备注编辑框", 90, 84, 300, 22)),
      retiredBox(add<forms::CheckBox>("选择框1", 90, 118, 80, 22)),
      sharedBox(add<forms::CheckBox>("选择框2", 180, 118, 180, 22)),
      saveButton(add<forms::Button>("按钮_保存", 120, 156, 86, 28)),
      saveNewButton(add<forms::Button>("按钮_保存新增", 212, 156, 86, 28)),
      cancelButton(add<forms::Button>("按钮_取消", 304, 156, 86, 28))
{
    addCaptionLabels(*this, nullptr, {{"科目代码：", 16, 19}, {"科目名称：", 16, 53}, {"备    注：", 16, 87}});
    codeBox.setReadOnly(true);
    holdToColumn(nameBox, "kjkm", "MC", "科目名称");
    holdToColumn(remarkBox, "kjkm", "BZ", "备注");
    dashLabel.setText("---");
    retiredBox.setCaption("停用");
    sharedBox.setCaption("所有厂家共用科目");
    saveButton.setCaption("保存");
    saveNewButton.setCaption("保存新增");
    cancelButton.setCaption("取消");
    on(forms::ev::Created, [this](const forms::Event&) {
        subjectSaved = 0;
        // Must be set before initSubjectEditForm, which proposes the new code from this key.
        subjectParentKey = static_cast<long long>(readNumber(subjectEditParent));
        if (!initSubjectEditForm()) close();
        return 0;
    });
    saveButton.on(forms::ev::Clicked, [this](const forms::Event&) { return saveSubjectAndClose(), 0; });
    saveNewButton.on(forms::ev::Clicked, [this](const forms::Event&) { return saveSubjectAndNew(), 0; });
    cancelButton.on(forms::ev::Clicked, [this](const forms::Event&) { return cancelSubjectEdit(), 0; });
    // 取消 and the close box alike ask before a typed subject goes.
    on(forms::ev::CloseQuery, [this](const forms::Event&) {
        return typedContent() == shownContent_ || askToSaveFirst(kUnsavedContentQuestion, [this] { return saveSubject(); }) ? 1 : 0;
    });
}

// The line breaks keep the texts apart, so that moving a character from one box to the next still
// counts as a change. Segment 001, name Cash, no remark and no ticks give "001", "Cash", an empty
// line and "00". The code box is read-only and therefore left out.
std::string SubjectEditForm::typedContent() const
{
    return segmentBox.text() + '\n' + nameBox.text() + '\n' + remarkBox.text() + '\n' + (retiredBox.checked() ? "1" : "0") +
           (sharedBox.checked() ? "1" : "0");
}

bool SubjectEditForm::initSubjectEditForm()
{
    RecordRow row;
    const bool editing = readNumber(subjectEditId) > 0.0000001;
    // Stays empty when an existing subject is edited: saveSubject joins code and segment, and the
    // stored code must come out unchanged.
    segmentBox.setText(std::string());
    if (editing) {
        row = masterTables.getAccount(subjectEditId);
        if (row.getId() <= 0) {
            // Deleted by another workstation since its list was shown.
            showMessageBox(std::string(finance::kSubjectGoneText), 0);
            return false;
        }
        codeBox.setText(row.get("BH"));
    } else {
        const finance::SubjectCodeProposal proposal = finance::proposeSubjectCode(subjectParentKey);
        codeBox.setText(proposal.parentCode);
        segmentBox.setText(proposal.segment);
        if (!proposal.message.empty()) {
            showMessageBox(proposal.message, 0);
            return false;
        }
        // Stores the parent as a negative ID whatever sign the key came with: 57 and -57 both give
        // "-57".
        row.set("FXMBH", std::to_string(-std::llabs(subjectParentKey)));
    }
    segmentBox.setVisible(!editing);
    dashLabel.setVisible(!editing);
    // Two copies: saveSubject changes the first, while the second stays as read and goes to
    // updateSubjectRow beside it.
    editedSubjectRow = row;
    loadedSubject_ = row;
    nameBox.setText(row.get("MC"));
    remarkBox.setText(row.get("BZ"));
    // Taken back from the row, so that after an edit 保存新增 proposes the next code under the edited
    // subject's own parent.
    subjectParentKey = static_cast<long long>(readNumber(row.view("FXMBH")));
    retiredBox.setChecked(row.get("XS") == "真");
    subjectTag = row.get("QC");
    // The size is tested first because front and back of an empty string are undefined. A new
    // subject has no tag yet, so its box stays hidden and unticked.
    const bool tagged = subjectTag.size() >= 2 && subjectTag.front() == '<' && subjectTag.back() == '>';
    sharedBox.setVisible(tagged);
    sharedBox.setChecked(tagged && subjectTag == finance::kSharedBrandTag);
    nameBox.setFocus();
    // Recorded last, once the boxes are filled; earlier, an untouched window would already count
    // as edited.
    shownContent_ = typedContent();
    return true;
}

bool SubjectEditForm::saveSubject()
{
    RecordRow& row = editedSubjectRow;
    // For a new subject under 1001 with segment 002 this gives 1001002.
    row.set("BH", codeBox.text() + segmentBox.text());
    if (sharedBox.checked()) {
        subjectTag = std::string(finance::kSharedBrandTag);
        row.set("QC", subjectTag);
    }
    row.set("MC", nameBox.text());
    row.set("FXMBH", std::to_string(subjectParentKey));
    row.set("XS", retiredBox.checked() ? "真" : "假");
    row.set("BZ", remarkBox.text());
    const bool saved = runEditorSave(
        {&saveButton, &saveNewButton, &cancelButton},
        [&row, this]() -> std::string {
            if (row.getId() > 0) return finance::updateSubjectRow(row, loadedSubject_);
            // Checked for new subjects only, as an edited one has its segment box hidden and
            // empty. 002 passes, 02 is refused.
            if (segmentBox.text().size() != 3) return "科目代码要为3位数！";
            return finance::saveNewSubject(row);
        },
        [this] { initSubjectEditForm(); });
    if (saved) {
        subjectSaved = 1;
        // What was saved becomes the new reference, so closing right after a save asks nothing.
        shownContent_ = typedContent();
    }
    return saved;
}

void SubjectEditForm::saveSubjectAndClose()
{
    if (saveSubject()) close();
}

void SubjectEditForm::saveSubjectAndNew()
{
    if (!saveSubject()) return;
    // Without an ID the next call takes the branch for a new subject; subjectParentKey still holds
    // the parent. If no further code can be proposed, the window closes.
    subjectEditId.clear();
    if (!initSubjectEditForm()) close();
}

void SubjectEditForm::cancelSubjectEdit() { askToClose(); }
