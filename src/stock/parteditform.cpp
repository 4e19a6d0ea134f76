/*
 * Loads one part into a field panel, a category tree, a remark box and a retired tick, and gathers
 * them again for storePart. initPartEditForm builds panel and tree once, and showPartRecord fills
 * them from the stored row or a fresh code. partEditRow is the working copy that savePart
 * overwrites, while loadedPart_ keeps the row as read for the check against changes made
 * elsewhere. shownPart_ is marked after each filling, so closing can tell typed content from
 * loaded content. Pictures go their own way: they need a stored part and are written at once.
 */
#include "stock/parteditform.h"

#include "common/dialogs/messagebox.h"
#include "common/fieldpanel/panelvalues.h"
#include "platform/messageanswers.h"

#include "common/layouts/layoutdefaults.h"
#include "common/listwindow/editorsave.h"
#include "common/listwindow/listedrecord.h"
#include "common/modules/windowinputs.h"
#include "common/modules/windowregistry.h"
#include "common/numbering.h"
#include "common/picker/fieldpicker.h"
#include "common/text.h"
#include "common/treeorder.h"
#include "data/documenttables.h"
#include "data/generictables.h"
#include "data/mastertables.h"
#include "data/tablepatterns.h"
#include "platform/dialogs.h"
#include "platform/forms/commondlg.h"
#include "stock/goodslistform.h"
#include "stock/goodsrules.h"
#include "workorders/documentpictures.h"

#include <algorithm>
#include <initializer_list>
#include <string>
#include <vector>

namespace {

// Storing, listing and opening pictures must all pass the same kind, or a stored picture would not
// be found again under its part.
constexpr int kPartPictureKind = 3;
constexpr int kButtonHeight = 26;
constexpr int kPicturesTab = 1;

// The name shown for a stored brand or appliance-category ID: a number above 0 is looked up, a
// negative one shows nothing, anything else shows as it is.
std::string referenceName(const std::string& key, const std::string& value)
{
    const double number = readNumber(value);
    // Any key but PPID is looked up as an appliance category, so a further reference column needs
    // its own case here and in showPartRecord.
    if (number > 0) return (key == "PPID" ? masterTables.getBrand(value) : masterTables.getApplianceCategory(value)).get("MC");
    if (number < 0) return std::string();
    return value;
}

}  // namespace

PartEditForm::PartEditForm()
    : forms::Window("PartEditForm", 720, 560, "配件信息编辑"),
      categoryPages(add<forms::PageControl>("高级选择夹1", 2, 4, 190, 480)),
      categoryLabel(add<forms::Label>("标签19", 1, 1, 186, 20)),
      tree(add<forms::TreeBox>("树型框1", 1, 25, 186, 420)),
      splitter(add<forms::SplitterBar>("分隔条1", 194, 4, 4, 480)),
      pages(add<forms::PageControl>("高级选择夹2", 198, 4, 516, 500)),
      canvas(add<forms::DrawPanel>("画板1", 2, 0, 510, 360)),
      editor(add<forms::EditBox>("编辑框1", 0, 0, 100, 22)),
      remarkLabel(add<forms::Label>("标签备注", 4, 364, 46, 20)),
      remarkBox(add<forms::EditBox>("编辑框备注", 52, 364, 440, 90, true)),
      pictureList(add<forms::ListView>("超级列表框图", 2, 0, 510, 460)),
      retiredBox(add<forms::CheckBox>("选择框_停用", 10, 524, 80, 24)),
      saveAndNewButton(add<forms::Button>("配件保存新增按钮", 460, 522, 80, kButtonHeight)),
      saveButton(add<forms::Button>("配件保存按钮", 546, 522, 80, kButtonHeight)),
      cancelButton(add<forms::Button>("取消按钮", 632, 522, 80, kButtonHeight))
{
    categoryPages.addItem(" 配件分类 ");
    categoryLabel.placeIn(categoryPages, 0);
    tree.placeIn(categoryPages, 0);
    categoryLabel.setText("  分类设置");
    tree.setCheckBoxes(true);
    pages.addItem("基本信息");
    pages.addItem("图片");
    for (forms::Control* c : std::initializer_list<forms::Control*>{&canvas, &remarkLabel, &remarkBox}) c->placeIn(pages, 0);
    pictureList.placeIn(pages, 1);
    pages.setCurrentItem(0);
    remarkLabel.setText("备注：");
    // The remark is edited outside the field panel, so it is tied to its column here instead of
    // through the panel layout.
    holdToColumn(remarkBox, "pjsj", "BZ", "备注");
    retiredBox.setCaption("停用");
    saveAndNewButton.setCaption("保存新增");
    saveButton.setCaption("保存");
    cancelButton.setCaption("取消");

    on(forms::ev::Created, [this](const forms::Event&) { return initPartEditForm(), 0; });
    on(forms::ev::Resized, [this](const forms::Event&) { return layoutPartEditForm(), 0; });
    // No close while a save runs and window events are let through.
    // 取消, Esc and the close box alike ask before a typed part goes.
    shownPart_.watch([this] { return typedPartContent(); });
    setClosesOnEscape(true);
    on(forms::ev::CloseQuery, [this](const forms::Event&) {
        // The save button is among those runEditorSave holds busy, so its disabled state is the
        // sign of a running save.
        if (!saveButton.enabled()) return 0;
        // Returning 1 lets the window close and 0 keeps it open. The save is passed along so that
        // the question about typed content can carry it out.
        return shownPart_.letGo([this] { return runPartSave(); }) ? 1 : 0;
    });
    saveAndNewButton.on(forms::ev::Clicked, [this](const forms::Event&) { return onPartSaveNewButton(), 0; });
    saveButton.on(forms::ev::Clicked, [this](const forms::Event&) { return onPartSaveButton(), 0; });
    cancelButton.on(forms::ev::Clicked, [this](const forms::Event&) { return askToClose(), 0; });
    pages.on(forms::ev::PageChanged, [this](const forms::Event&) { return onPartEditorTabChanged(), 0; });
    pictureList.on(forms::ev::SelectionChanged, [this](const forms::Event&) { return openPartPicture(), 0; });
    pictureList.on(forms::ev::DoubleClick, [this](const forms::Event&) { return setPartPicture(), 0; });
    editor.on(forms::ev::KeyDown, [this](const forms::Event& e) {
        // 13 is the Enter key: it commits the field and is swallowed by the 0. Other keys return 1
        // and go on to the edit box.
        if (e.a != 13) return 1;
        partFieldPanel.commitEditor();
        return 0;
    });
}

PartEditForm::~PartEditForm() = default;

void PartEditForm::initPartEditForm()
{
    // "-1" comes from onPartSaveNewButton, when panel and tree already stand. Skipping the block
    // keeps the panel from being attached and hooked a second time.
    if (partEditId != "-1") {
        partFieldPanel.attach(canvas, editor, loadLayoutSetting("pjsj"), "H");
        // BZ has its own box below the canvas, so a layout that lists it must not show it twice.
        // It goes before the fields are arranged, which leaves no gap, and it is then also missing
        // from the keys savePart collects. Field positions count from 1.
        if (const int remark = partFieldPanel.findField("BZ"); remark > 0) partFieldPanel.removeField(remark);
        partFieldPanel.arrange(4, 10, 28, 2);
        partFieldPanel.storeIn("pjsj");
        // 0x201 is the Windows message for the left button going down, so a click on the panel
        // opens the picker.
        partFieldPanel.addMessageHook(0x201, [this] { return openPartFieldPicker(); });
        genericTables.loadTree("pjlbsj", tree, {"配件资料中心"}, {-1}, {0, 1, 2});
        for (int i = 0; i < tree.count(); ++i) tree.expand(i);
    }
    showPartRecord(false);
}

void PartEditForm::showPartRecord(bool again)
{
    RecordRow record;
    if (readNumber(partEditId) > 0) {
        record = masterTables.getPart(partEditId);
    } else {
        // An ID that is not above zero, "-1" included, becomes "", which is how storePart
        // recognises a new part.
        partEditId.clear();
        record.setCode(nextRecordCode("pjsj", "PJ"));
        // The new part takes over the kind of the part last shown. This has to be read before
        // partEditRow is replaced below.
        record.set("PJFL", partEditRow.get("PJFL"));
    }
    partEditRow = record;
    // Kept apart from partEditRow because savePart writes typed values into that one; storePart
    // needs the untouched row to notice a change made elsewhere.
    loadedPart_ = record;
    // Only a first showing is checked. On false the fields stay unfilled and shownPart_ is not
    // marked.
    if (!again && !editorRowLoaded(*this, "pjsj", "货品", partEditId, record)) return;
    for (int i = 1; i <= partFieldPanel.getFieldCount(); ++i) {
        const std::string key = partFieldPanel.getFieldKey(i);
        const std::string value = record.get(key);
        if (key == "PJFL") {
            // The field shows the normalized kind name but carries the stored text as its ID.
            // savePart writes the ID back, so an older spelling is not altered just by opening and
            // saving the part.
            partFieldPanel.setFieldText(i, normalizeGoodsKind(value));
            partFieldPanel.setFieldId(i, value);
        } else if (key == "PPID" || key == "LBID") {
            partFieldPanel.setFieldText(i, referenceName(key, value));
            partFieldPanel.setFieldId(i, value);
        } else {
            partFieldPanel.setFieldText(i, value);
        }
    }
    remarkBox.setText(record.get("BZ"));

    std::string codes = record.get("LBBM");
    // The ticks come from the part's own codes, else from the category the editor was opened with,
    // else from the root (-1), so a new part starts with a category.
    if (codes.empty() && partEditCategoryId > 0) codes = categoryCode(partEditCategoryId);
    if (codes.empty()) codes = categoryCode(-1);
    for (int i = 0; i < tree.count(); ++i) {
        // Only a reopened part drops the ticks already standing. After save-and-new they stay, and
        // the next part starts with those of the last one.
        if (again) tree.setChecked(i, false);
        if (codes.find(categoryCode(tree.itemValue(i))) == std::string::npos) continue;
        tree.setChecked(i, true);
        // The last match in tree order wins: when entries 3 and 7 are ticked, the value of entry 7
        // remains, and a following new part falls back on that category.
        partEditCategoryId = tree.itemValue(i);
    }
    retiredBox.setChecked(record.get("XS") == "真");
    layoutPartEditForm();
    // Must come last: whatever is set after the mark would count as typed by the operator and
    // bring up the question on closing.
    shownPart_.mark();
}

// Tree and flag are written as one digit each. With three categories, the second ticked, and the
// part not retired, the text ends in "0100". Pictures are left out because they are stored at
// once. A new input of this window must be added here, or its changes are lost without a question.
std::string PartEditForm::typedPartContent() const
{
    std::string content = panelContent(partFieldPanel);
    addContent(content, remarkBox.text());
    for (int i = 0; i < tree.count(); ++i) content += tree.checked(i) ? '1' : '0';
    return content + (retiredBox.checked() ? '1' : '0');
}

// Open field and value checks come before anything is written to partEditRow, so their refusal
// leaves the row as it was. After that the row holds the typed values even if storePart refuses;
// columns without an input keep what was loaded.
std::string PartEditForm::savePart()
{
    // A value still being typed sits in the edit box, not in the panel, and would be missed by the
    // check and the loop below.
    if (std::string refused = partFieldPanel.commitOpenField(); !refused.empty()) return refused;
    if (std::string refused = checkPanelValues(partFieldPanel); !refused.empty()) return refused;
    std::vector<std::string> keys;
    std::string makerCaption;
    for (int i = 1; i <= partFieldPanel.getFieldCount(); ++i) {
        keys.push_back(partFieldPanel.getFieldKey(i));
        // The caption comes from the layout, so storePart can name the field as the operator sees
        // it. It stays empty when the layout has no PJCB.
        if (keys.back() == "PJCB") makerCaption = partFieldPanel.getFieldCaption(i);
        // The kind is taken from the ID, which holds the stored form, and the other fields give
        // their shown text.
        partEditRow.set(keys.back(), keys.back() == "PJFL" ? partFieldPanel.getFieldId(i) : partFieldPanel.getFieldText(i));
    }
    std::vector<int> ticked;
    for (int i = 0; i < tree.count(); ++i)
        if (tree.checked(i)) ticked.push_back(tree.itemValue(i));
    // The whole code list is rebuilt from the ticks, so a category unticked here is dropped from
    // the part.
    partEditRow.set("LBBM", categoryCodesText(ticked));
    partEditRow.set("XS", retiredBox.checked() ? "真" : "假");
    partEditRow.set("BZ", remarkBox.text());

    const std::string answer = storePart(partEditRow, partEditId, keys, makerCaption, loadedPart_);
    // The list is refreshed only after a successful store, from the row just written, so a refused
    // save never shows in it.
    if (answer.empty()) refreshGoodsListRow(partEditId, partEditRow);
    return answer;
}

bool PartEditForm::runPartSave()
{
    // The three buttons are held for the duration of the save, cancel included. Both save buttons
    // and the question on closing come through here.
    return runEditorSave({&saveAndNewButton, &saveButton, &cancelButton}, [this] { return savePart(); },
                         [this] { reopenStoredPart(); });
}

void PartEditForm::reopenStoredPart()
{
    // This reads the row anew into partEditRow and loadedPart_ as well, so the next save is
    // compared with the version now on screen.
    showPartRecord(true);
    // The list behind showed the part as this editor loaded it.
    if (isAboveZero(partEditId)) refreshGoodsListRow(partEditId, partEditRow);
}

void PartEditForm::onPartSaveButton()
{
    if (runPartSave()) close();
}

void PartEditForm::onPartSaveNewButton()
{
    // After a refusal the typed part stays in the window; going on would replace it with an empty
    // one.
    if (!runPartSave()) return;
    partEditId = "-1";
    initPartEditForm();
}

int PartEditForm::openPartFieldPicker()
{
    openFieldPicker(partFieldPanel, std::string(), 0, editor);
    return 0;
}

void PartEditForm::onPartEditorTabChanged()
{
    if (pages.currentItem() != kPicturesTab || pictureList.tag == "1") return;
    listDocumentPictures(pictureList, canvas, partEditId, kPartPictureKind);
    pictureList.tag = "1";
}

void PartEditForm::setPartPicture()
{
    const int item = pictureList.currentIndex();
    // Only the entry for adding a picture reacts to a double click; real pictures are opened by
    // openPartPicture on selection.
    if (item < 0 || pictureList.itemValue(item) != kAddPictureItem) return;
    if (!isAboveZero(partEditId)) {
        showMessageBox("请先保存数据！");
        return;
    }
    // The dialog is looked up by name first, so repeated use does not add another control to the
    // window each time.
    auto* dialog = findAs<forms::CommonDlg>("通用对话框1");
    if (!dialog) dialog = &add<forms::CommonDlg>("通用对话框1", 0, 0, 0, 0);
    dialog->filter = "(*.jpg)|*.jpg|(*.gif)|*.gif";
    if (!dialog->open()) return;
    // The picture is stored right away under the part's ID, not with the part's save, so leaving
    // the editor without saving does not take it back.
    const std::string refused = documentTables.storePicture(dialog->fileName, kPartPictureKind, partEditId);
    if (!refused.empty()) {
        showMessageBox(refused);
        return;
    }
    // The tab handler fills the list only once, so the new picture appears through this call.
    listDocumentPictures(pictureList, canvas, partEditId, kPartPictureKind);
}

void PartEditForm::openPartPicture()
{
    if (!isAboveZero(partEditId)) {
        showMessageBox("请先保存数据！");
        return;
    }
    const int item = pictureList.currentIndex();
    if (item < 0 || pictureList.itemValue(item) == kAddPictureItem) return;
    // The picture window gets its part, kind and picked picture through shared inputs, which
    // therefore have to be set before it opens.
    pictureDocumentId = partEditId;
    pictureType = kPartPictureKind;
    pictureSelectId = pictureList.itemValue(item);
    openWindow("OrderPicturesForm", {WindowPlacement::Owned, this, std::string()});
}

// Runs on every resize and after each filling. The splitter's left edge is taken as it stands and
// divides the width, so its position survives. Containers are moved before their contents, whose
// sizes are read from them.
void PartEditForm::layoutPartEditForm()
{
    const int w = clientWidth();
    const int h = clientHeight();
    const int bottom = h - saveButton.height() - 12;
    categoryPages.move(2, categoryPages.top(), splitter.left() - 2, bottom - categoryPages.top());
    const int leftInner = categoryPages.height() - categoryPages.pageTop();
    categoryLabel.move(1, categoryPages.pageTop() + 1, categoryPages.width() - 2, categoryLabel.height());
    tree.move(1, categoryLabel.top() + categoryLabel.height() + 4, categoryPages.width() - 2, leftInner - categoryLabel.height() - 10);
    splitter.move(splitter.left(), categoryPages.top(), splitter.width(), categoryPages.height());
    pages.move(splitter.left() + splitter.width(), categoryPages.top(), w - splitter.left() - splitter.width() - 4,
               categoryPages.height());
    const int pageTop = pages.pageTop();
    const int pageWidth = pages.width();
    const int pageHeight = pages.height() - pageTop;
    // 110 is left below the canvas for the remark, but the canvas keeps at least 120. A page
    // height of 500 gives a canvas of 390 and a remark box of 96; a height of 200 gives 120 and
    // 66.
    canvas.move(2, pageTop + 2, pageWidth - 6, std::max(120, pageHeight - 110));
    // The panel lives on the canvas, so its fields are arranged again once the canvas has its new
    // size.
    partFieldPanel.arrange();
    remarkLabel.move(canvas.left() + 2, canvas.top() + canvas.height() + 4, remarkLabel.width(), remarkLabel.height());
    remarkBox.move(canvas.left() + 50, remarkLabel.top(), canvas.width() - 70, pageTop + pageHeight - remarkLabel.top() - 8);
    pictureList.move(2, pageTop + 2, pageWidth - 6, pageHeight - 8);
    for (forms::Control* c : std::initializer_list<forms::Control*>{&retiredBox, &saveAndNewButton, &saveButton, &cancelButton})
        c->setTop(h - c->height() - 6);
    // Placed from right to left, since each button takes its position from the one to its right.
    cancelButton.setLeft(w - cancelButton.width() - 8);
    saveButton.setLeft(cancelButton.left() - saveButton.width() - 6);
    saveAndNewButton.setLeft(saveButton.left() - saveAndNewButton.width() - 6);
}
