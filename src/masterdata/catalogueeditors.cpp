/*
 * Loads, edits and stores one brand, category or model, in three windows built on a shared base
 * that owns the buttons and the question before closing. initEditor reads the record named by the
 * window's edit id, or proposes a new one with the next code, fills the controls and marks their
 * content as unchanged. saveEditor copies the controls into the working record, passes it on with
 * the untouched loaded_ copy and raises the saved flag on success. typedContent gives the text by
 * which unsaved typing is noticed.
 */
#include "masterdata/catalogueeditors.h"

#include "data/storedvalueguard.h"

#include "common/fieldpanel/panelvalues.h"
#include "common/listwindow/editorsave.h"
#include "common/listwindow/listedrecord.h"
#include "common/modules/windowinputs.h"
#include "common/modules/windowregistry.h"
#include "common/numbering.h"
#include "common/picker/pickerform.h"
#include "common/text.h"
#include "data/mastertables.h"
#include "data/tablepatterns.h"
#include "data/windowdata.h"
#include "masterdata/masterrules.h"
#include "platform/dialogs.h"
#include "platform/forms/keys.h"
#include "platform/gbktext.h"

// Empty text gives no parameters rather than a single empty one. The split has to know GBK,
// because the second byte of a GBK character can equal the byte of '|' and a plain byte search
// would cut that character in two.
std::vector<std::string> splitCategoryParameters(const std::string& dqcs)
{
    if (dqcs.empty()) return {};
    return platform::splitGbkText(dqcs, '|');
}

// Blank entries are left out, so {"a", "  ", "b"} becomes "a|b". Trimming serves only the test: an
// entry that is kept goes in with its spaces.
std::string joinCategoryParameters(const std::vector<std::string>& parameters)
{
    std::string joined;
    bool first = true;
    for (const std::string& p : parameters) {
        if (platform::trimGbkSpaces(p).empty()) continue;
        if (!first) joined += "|";
        joined += p;
        first = false;
    }
    return joined;
}

// A code that is not blank comes back exactly as typed; a blank one is replaced by the initials of
// the name, cut to fit the code column.
std::string codeOrInitials(const std::string& code, const std::string& name)
{
    // The code column is narrower than the name's.
    return platform::trimGbkSpaces(code).empty() ? fitToColumn("dqpp", "BH", makePinyinInitials(name)) : code;
}

namespace {

// Puts the label at left and the box labelWidth further right, both inside frame; the label sits 3
// lower than the box's top. With left 230, width 150 and the usual 70, the box runs from 300 to
// 450, within a frame 455 wide.
forms::EditBox& labelled(forms::Window& w, forms::Control& frame, const char* label, const std::string& name,
                         int left, int top, int width, int labelWidth = 70)
{
    addCaptionLabels(w, &frame, {{label, left, top + 3}}, labelWidth);
    auto& box = w.add<forms::EditBox>(name, left + labelWidth, top, width, 22);
    box.placeIn(frame);
    return box;
}

forms::ComboBox& labelledCombo(forms::Window& w, forms::Control& frame, const char* label,
                               const std::string& name, int left, int top, int width, int labelWidth = 70)
{
    addCaptionLabels(w, &frame, {{label, left, top + 3}}, labelWidth);
    auto& box = w.add<forms::ComboBox>(name, left + labelWidth, top, width, 22);
    box.placeIn(frame);
    return box;
}

// A record of the ID input, or a new one holding only the next code of the table.
RecordRow loadOrPropose(const std::string& id, RecordRow (MasterTables::*get)(std::string_view),
                        const char* table, const char* kind)
{
    // An empty id, as left by the list's new button or by clearEditId, takes the second path. The
    // new record has nothing but its code, so filling the controls from it also empties what the
    // last record left there.
    if (isAboveZero(id)) return (masterTables.*get)(id);
    RecordRow record;
    record.set("BH", nextRecordCode(table, kind));
    return record;
}

// Shows a refused save (offering the stored version, shown by reload); 1 and the flag set when the
// reply is empty.
int finishSave(const std::string& reply, int& savedFlag, const std::function<void()>& reload)
{
    // On a refusal the flag is not touched and 0 keeps the editor open. A flag raised by an
    // earlier save stays up, so after 保存新增 and then 取消 the list still learns of the first save.
    if (!reply.empty()) {
        showSaveRefusal(reply, reload);
        return 0;
    }
    savedFlag = 1;
    return 1;
}

}  // namespace

CatalogueEditForm::CatalogueEditForm(std::string formName, int width, int height, std::string caption)
    : forms::Window(std::move(formName), width, height, std::move(caption)),
      frame(add<forms::GroupBox>("外形框1", 8, 6, width - 22, 130)),
      saveNewButton(add<forms::Button>("按钮保存新增", 0, 0, 80, 26)),
      saveButton(add<forms::Button>("按钮保存", 0, 0, 80, 26)),
      cancelButton(add<forms::Button>("按钮取消", 0, 0, 80, 26))
{
    saveNewButton.setCaption("保存新增");
    saveButton.setCaption("保存");
    cancelButton.setCaption("取消");
    // Filling waits for the Created event because initEditor belongs to the derived window, whose
    // controls do not exist yet while this constructor runs.
    on(forms::ev::Created, [this](const forms::Event&) { return initEditor(), 0; });
    saveButton.on(forms::ev::Clicked, [this](const forms::Event&) {
        // A refused save leaves the window open with the entry still in it.
        if (saveEditor() == 1) close();
        return 0;
    });
    saveNewButton.on(forms::ev::Clicked, [this](const forms::Event&) {
        if (saveEditor() == 1) {
            // The id has to go before initEditor runs; otherwise the same record would be loaded
            // again instead of a new one being proposed.
            clearEditId();
            initEditor();
        }
        return 0;
    });
    // 取消, Esc and the close box alike ask before a typed entry goes.
    cancelButton.on(forms::ev::Clicked, [this](const forms::Event&) { return askToClose(), 0; });
    // The question before closing works from typedContent and may save through saveEditor, where
    // only 1 counts as saved.
    shown_.bind(*this, [this] { return typedContent(); }, [this] { return saveEditor() == 1; });
}

// Lays the buttons out from the right edge with gaps of 10. With a client width of 469, right is
// 457 and the buttons start at 377, 287 and 197.
void CatalogueEditForm::placeButtons(int top)
{
    const int right = clientWidth() - 12;
    cancelButton.move(right - 80, top, 80, 26);
    saveButton.move(right - 170, top, 80, 26);
    saveNewButton.move(right - 260, top, 80, 26);
}

// ---- brands ----

BrandEditForm::BrandEditForm()
    : CatalogueEditForm("BrandEditForm", 485, 225, "品牌编辑"),
      codeBox(labelled(*this, frame, "品牌编号：", "品牌编辑框_编号", 10, 18, 130)),
      nameBox(labelled(*this, frame, "品牌名称：", "品牌编辑框_名称", 230, 18, 150)),
      initialsBox(labelled(*this, frame, "首拼代码：", "品牌编辑框_首代码", 10, 48, 130)),
      afterSales(add<forms::CheckBox>("选择框_售后", 300, 51, 100, 20)),
      partnerCombo(labelledCombo(*this, frame, "结算单位：", "往来单位组合框", 10, 78, 270)),
      pickPartnerButton(add<forms::SuperBtn>("选择单位超级按钮2", 352, 78, 24, 22)),
      remarkBox(labelled(*this, frame, "备    注：", "品牌编辑框_备注", 10, 108, 300))
{
    // The check box was added without a label, so this one is set by hand to match labelled(): 70
    // left of the box, at the same height of 51.
    addCaptionLabels(*this, &frame, {{"售后品牌：", 230, 51}});
    afterSales.placeIn(frame);
    pickPartnerButton.setCaption("…");
    pickPartnerButton.placeIn(frame);
    frame.setCaption("品牌");
    frame.move(8, 6, 455, 142);
    placeButtons(158);
    holdToColumn(codeBox, "dqpp", "BH", "品牌编号");
    holdToColumn(nameBox, "dqpp", "MC", "品牌名称");
    holdToColumn(initialsBox, "dqpp", "SPYM", "首拼代码");
    holdToColumn(remarkBox, "dqpp", "BZ", "备注");
    // Each change of the name rewrites the initials, so initials typed by hand last only until the
    // name changes again.
    nameBox.on(forms::ev::TextChanged, [this](const forms::Event&) {
        initialsBox.setText(fitToColumn("dqpp", "SPYM", makePinyinInitials(nameBox.text())));
        return 0;
    });
    // No key code is looked at: whichever key is pressed, the chosen partner is cleared and typing
    // cannot put a free name in its place.
    partnerCombo.on(forms::ev::KeyDown, [this](const forms::Event&) {
        partnerCombo.setCurrentIndex(-1);
        return 0;
    });
    pickPartnerButton.on(forms::ev::Clicked, [this](const forms::Event&) { return pickBrandPartner(), 0; });
}

void BrandEditForm::initEditor()
{
    partnerCombo.clear();
    // A blank first entry, so that no partner can be chosen from the list too.
    partnerCombo.addItem("", -1);
    nameBox.setFocus();
    // Two copies of the same row: saveEditor writes into brandRecord, while loaded_ keeps what was
    // read, for the save to set against it and to name the brand by its stored name.
    loaded_ = brandRecord = loadOrPropose(brandEditId, &MasterTables::getBrand, "dqpp", "P");
    if (!editorRowLoaded(*this, "dqpp", "品牌", brandEditId, loaded_)) return;
    codeBox.setText(brandRecord.get("BH"));
    nameBox.setText(brandRecord.get("MC"));
    // Set after the name, whose change handler writes derived initials into this box; the stored
    // initials must come last.
    initialsBox.setText(brandRecord.get("SPYM"));
    afterSales.setChecked(brandRecord.get("SH") == "1");
    selectComboRecordById(partnerCombo, brandRecord.get("DWID"), "khsj");
    remarkBox.setText(brandRecord.get("BZ"));
    // Comes last, once the controls are filled; marked earlier, the loaded values themselves would
    // count as typed.
    shown_.mark();
}

// Writes over the loaded row, so fields without a control here keep their stored values. When the
// save is refused, reloading runs initEditor, which replaces the typed entry with the stored one.
int BrandEditForm::saveEditor()
{
    brandRecord.set("BH", codeOrInitials(codeBox.text(), nameBox.text()));
    brandRecord.set("MC", nameBox.text());
    brandRecord.set("SPYM", initialsBox.text());
    brandRecord.set("SH", afterSales.checked() ? "1" : "0");
    brandRecord.set("DWID", comboReference(partnerCombo));
    brandRecord.set("BZ", remarkBox.text());
    const std::string reply = saveMasterRecord(
        "dqpp", brandRecord, brandEditId, [](RecordRow& r) { return masterTables.createBrand(r); },
        [](const RecordRow& r) { return masterTables.updateBrand(r); },
        loaded_, "品牌“" + loaded_.get("MC") + "”");
    return finishSave(reply, brandSaved, [this] { initEditor(); });
}

void BrandEditForm::clearEditId() { brandEditId.clear(); }

// Needs to cover each control that saveEditor stores; a change in one left out would be lost on
// closing without a question.
std::string BrandEditForm::typedContent() const
{
    std::string content;
    for (const forms::EditBox* box : {&codeBox, &nameBox, &initialsBox, &remarkBox}) addContent(content, box->text());
    addContent(content, partnerCombo.text());
    return content + (afterSales.checked() ? '1' : '0');
}

void BrandEditForm::pickBrandPartner()
{
    openPickerForm("khsj", this);
    // Only the first picked record counts; with none picked the combo keeps its present choice.
    const std::string id = firstPickedId(pickerResultIds);
    if (!id.empty()) addRecordToCombo("khsj", partnerCombo, id);
}

// ---- appliance categories ----

ApplianceCategoryEditForm::ApplianceCategoryEditForm()
    : CatalogueEditForm("ApplianceCategoryEditForm", 485, 536, "类别编辑"),
      partnerCombo(labelledCombo(*this, frame, "厂家名称", "类别组合框_品牌名", 10, 18, 300)),
      codeBox(labelled(*this, frame, "类别编号", "类别编辑框_编号", 10, 48, 130)),
      nameBox(labelled(*this, frame, "类别名称", "类别编辑框_名称", 230, 48, 150)),
      initialsBox(labelled(*this, frame, "首拼代码", "类别编辑框_首代码", 10, 78, 130)),
      remarkBox(labelled(*this, frame, "备    注", "类别编辑框_备注", 10, 108, 300)),
      parameterGroup(add<forms::GroupBox>("分组框_参数", 8, 154, 455, 300)),
      parameterGrid(add<forms::EGrid>("高级表格2", 10, 20, 340, 268)),
      insertRowButton(add<forms::Button>("按钮_插入行", 360, 20, 80, 26)),
      appendRowButton(add<forms::Button>("按钮_新增行", 360, 54, 80, 26)),
      deleteRowButton(add<forms::Button>("按钮_删除行", 360, 88, 80, 26))
{
    frame.setCaption("类别");
    frame.move(8, 6, 455, 142);
    parameterGroup.setCaption("参数");
    for (forms::Control* c : std::initializer_list<forms::Control*>{&parameterGrid, &insertRowButton, &appendRowButton,
                                                                   &deleteRowButton})
        c->placeIn(parameterGroup);
    insertRowButton.setCaption("插入行");
    appendRowButton.setCaption("新增行");
    deleteRowButton.setCaption("删除行");
    parameterGrid.setColCount(1);
    // Row 0 is the caption, so parameters start at row 1 and a row count of 1 means there are
    // none.
    parameterGrid.setRowCount(1);
    parameterGrid.setColumnWidth(0, 316);
    parameterGrid.setCellText(0, 0, "参数");
    parameterGrid.setEditable(true);
    placeButtons(466);
    holdToColumn(codeBox, "dqlb", "BH", "类别编号");
    holdToColumn(nameBox, "dqlb", "MC", "类别名称");
    holdToColumn(initialsBox, "dqlb", "SPYM", "首拼代码");
    holdToColumn(remarkBox, "dqlb", "BZ", "备注");
    nameBox.on(forms::ev::TextChanged, [this](const forms::Event&) {
        initialsBox.setText(fitToColumn("dqlb", "SPYM", makePinyinInitials(nameBox.text())));
        return 0;
    });
    partnerCombo.on(forms::ev::KeyDown, [this](const forms::Event&) {
        partnerCombo.setCurrentIndex(-1);
        return 0;
    });
    appendRowButton.on(forms::ev::Clicked, [this](const forms::Event&) {
        parameterGrid.setRowCount(parameterGrid.rowCount() + 1);
        return 0;
    });
    insertRowButton.on(forms::ev::Clicked, [this](const forms::Event&) {
        // Above the focus row; with no data row in focus, at the end.
        const int row = parameterGrid.focusRow();
        if (row >= 1 && row < parameterGrid.rowCount())
            parameterGrid.insertRow(row);
        else
            parameterGrid.setRowCount(parameterGrid.rowCount() + 1);
        return 0;
    });
    deleteRowButton.on(forms::ev::Clicked, [this](const forms::Event&) {
        const int row = parameterGrid.focusRow();
        // The test spares the caption row and does nothing when no data row has the focus.
        if (row >= 1 && row < parameterGrid.rowCount()) parameterGrid.deleteRow(row);
        return 0;
    });
}

void ApplianceCategoryEditForm::initEditor()
{
    partnerCombo.clear();
    nameBox.setFocus();
    loaded_ = categoryRecord = loadOrPropose(categoryEditId, &MasterTables::getApplianceCategory, "dqlb", "L");
    if (!editorRowLoaded(*this, "dqlb", "类别", categoryEditId, loaded_)) return;
    // Drops the parameters of the record shown before, which would otherwise stay above the new
    // ones when the window is filled again after 保存新增.
    parameterGrid.setRowCount(1);
    for (const std::string& p : splitCategoryParameters(categoryRecord.get("DQCS"))) {
        // The count before growing is the index of the new row: with only the caption it is 1, and
        // the first parameter lands in row 1.
        const int row = parameterGrid.rowCount();
        parameterGrid.setRowCount(row + 1);
        parameterGrid.setCellText(row, 0, p);
    }
    codeBox.setText(categoryRecord.get("BH"));
    nameBox.setText(categoryRecord.get("MC"));
    initialsBox.setText(categoryRecord.get("SPYM"));
    addRecordToCombo("khsj", partnerCombo, categoryRecord.get("DWID"));
    remarkBox.setText(categoryRecord.get("BZ"));
    shown_.mark();
}

int ApplianceCategoryEditForm::saveEditor()
{
    std::vector<std::string> parameters;
    // Blank rows are collected as well; joinCategoryParameters leaves them out, so rows added but
    // never filled in are not stored.
    for (int row = 1; row < parameterGrid.rowCount(); ++row) parameters.push_back(parameterGrid.cellText(row, 0));
    categoryRecord.set("BH", codeOrInitials(codeBox.text(), nameBox.text()));
    categoryRecord.set("MC", nameBox.text());
    categoryRecord.set("DQCS", joinCategoryParameters(parameters));
    categoryRecord.set("SPYM", initialsBox.text());
    categoryRecord.set("DWID", comboReference(partnerCombo));
    categoryRecord.set("BZ", remarkBox.text());
    const std::string reply = saveMasterRecord(
        "dqlb", categoryRecord, categoryEditId, [](RecordRow& r) { return masterTables.createApplianceCategory(r); },
        [](const RecordRow& r) { return masterTables.updateApplianceCategory(r); },
        loaded_, "家电类别“" + loaded_.get("MC") + "”");
    return finishSave(reply, categorySaved, [this] { initEditor(); });
}

void ApplianceCategoryEditForm::clearEditId() { categoryEditId.clear(); }

std::string ApplianceCategoryEditForm::typedContent() const
{
    std::string content;
    for (const forms::EditBox* box : {&codeBox, &nameBox, &initialsBox, &remarkBox}) addContent(content, box->text());
    addContent(content, partnerCombo.text());
    // The parameter rows count as typed content in their order, so moving or deleting one is
    // noticed as well as retyping it.
    for (int row = 1; row < parameterGrid.rowCount(); ++row) addContent(content, parameterGrid.cellText(row, 0));
    return content;
}

// ---- models ----

ModelEditForm::ModelEditForm()
    : CatalogueEditForm("ModelEditForm", 485, 225, "型号编辑"),
      brandCombo(labelledCombo(*this, frame, "厂家名称", "型号组合框_品牌名", 10, 18, 130)),
      categoryCombo(labelledCombo(*this, frame, "类别名称", "型号组合框_类别名", 230, 18, 150)),
      codeBox(labelled(*this, frame, "编    号", "型号编辑框_编号", 10, 48, 130)),
      nameBox(labelled(*this, frame, "型    号", "型号编辑框_名称", 230, 48, 150)),
      remarkBox(labelled(*this, frame, "备    注：", "型号编辑框_备注", 10, 78, 300))
{
    frame.setCaption("型号");
    frame.move(8, 6, 455, 142);
    placeButtons(158);
    holdToColumn(codeBox, "dqxh", "BH", "编号");
    holdToColumn(nameBox, "dqxh", "MC", "型号");
    holdToColumn(remarkBox, "dqxh", "BZ", "备注");
    // The handler captures the pointer by value, since the loop variable is gone by the time a key
    // arrives. Here only Delete clears the choice, unlike the partner combos of the other two
    // editors.
    for (forms::ComboBox* combo : {&brandCombo, &categoryCombo})
        combo->on(forms::ev::KeyDown, [combo](const forms::Event& e) {
            if (e.a == forms::vk::Delete) combo->setCurrentIndex(-1);
            return 1;
        });
}

void ModelEditForm::initEditor()
{
    brandCombo.clear();
    categoryCombo.clear();
    // Both lists have to be filled before the record's brand and category can be selected below.
    // The pattern '%%' matches any name, and SH DESC puts the after-sales brands first.
    masterTables.fillBrandList(brandCombo, " where MC like '%%' ORDER BY SH DESC ");
    masterTables.fillApplianceCategoryList(categoryCombo);
    nameBox.setFocus();
    loaded_ = modelRecord = loadOrPropose(modelEditId, &MasterTables::getApplianceModel, "dqxh", "X");
    if (!editorRowLoaded(*this, "dqxh", "型号", modelEditId, loaded_)) return;
    codeBox.setText(modelRecord.get("BH"));
    nameBox.setText(modelRecord.get("MC"));
    selectComboRecordById(brandCombo, modelRecord.get("PPID"), "dqpp");
    selectComboRecordById(categoryCombo, modelRecord.get("LBID"), "dqlb");
    remarkBox.setText(modelRecord.get("BZ"));
    shown_.mark();
}

int ModelEditForm::saveEditor()
{
    // A model has no initials box, but a blank code is still replaced by the initials of its name.
    modelRecord.set("BH", codeOrInitials(codeBox.text(), nameBox.text()));
    modelRecord.set("MC", nameBox.text());
    modelRecord.set("PPID", comboReference(brandCombo));
    modelRecord.set("LBID", comboReference(categoryCombo));
    modelRecord.set("BZ", remarkBox.text());
    const std::string reply = saveMasterRecord(
        "dqxh", modelRecord, modelEditId, [](RecordRow& r) { return masterTables.createApplianceModel(r); },
        [](const RecordRow& r) { return masterTables.updateApplianceModel(r); },
        loaded_, "型号“" + loaded_.get("MC") + "”");
    return finishSave(reply, modelSaved, [this] { initEditor(); });
}

void ModelEditForm::clearEditId() { modelEditId.clear(); }

std::string ModelEditForm::typedContent() const
{
    std::string content;
    for (const forms::EditBox* box : {&codeBox, &nameBox, &remarkBox}) addContent(content, box->text());
    // For the combos the shown text is compared, not the id behind it.
    for (const forms::ComboBox* box : {&brandCombo, &categoryCombo}) addContent(content, box->text());
    return content;
}
