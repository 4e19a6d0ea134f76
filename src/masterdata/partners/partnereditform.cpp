/*
 * Edits one partner: it loads the row named by a global id, spreads it over a field panel, a
 * category tree, flag boxes and a remark, and gathers them again for the save. The id also selects
 * the mode: above zero is a stored row, "-2" a new record prefilled from the global record, "-1" a
 * further new record in a window already set up. The row as loaded is kept apart from the one
 * being edited, so the store routine can compare them. The buttons and the close question run the
 * same save, and a successful save updates whichever partner lists are open. In manufacturer mode
 * the category side is folded away and no category is demanded.
 */
#include "masterdata/partners/partnereditform.h"

#include "common/fieldpanel/panelvalues.h"
#include "common/layouts/layoutdefaults.h"
#include "common/listwindow/editorsave.h"
#include "common/listwindow/listedrecord.h"
#include "common/modules/windowinputs.h"
#include "common/numbering.h"
#include "common/treeorder.h"
#include "common/picker/fieldpicker.h"
#include "data/generictables.h"
#include "data/mastertables.h"
#include "data/tablepatterns.h"
#include "masterdata/partners/partnerrules.h"
#include "platform/forms/app.h"

#include <algorithm>
#include <utility>
#include <vector>

namespace {

constexpr int kButtonHeight = 26;
// Has to match the -6 given to the tree loader in initPartnerEditForm. It is the one negative
// category that showPartnerRecord accepts as a preselection.
constexpr int kRepairCategoryNode = -6;  // "维修自分类"

}  // namespace

PartnerEditForm::PartnerEditForm()
    : forms::Window("PartnerEditForm", 660, 600, "单位信息编辑"),
      saveAndNewButton(add<forms::Button>("单位保存新增按钮", 8, 6, 80, kButtonHeight)),
      saveButton(add<forms::Button>("单位保存按钮", 94, 6, 70, kButtonHeight)),
      cancelButton(add<forms::Button>("取消按钮", 170, 6, 70, kButtonHeight)),
      categoryPages(add<forms::PageControl>("高级选择夹1", 2, 34, 180, 460)),
      categoryLabel(add<forms::Label>("标签9", 1, 2, 176, 20)),
      tree(add<forms::TreeBox>("树型框1", 4, 26, 172, 400)),
      splitter(add<forms::SplitterBar>("分隔条1", 184, 34, 4, 460)),
      pages(add<forms::PageControl>("高级选择夹2", 188, 34, 460, 460)),
      viewport(add<forms::PicBox>("画板2", 1, 0, 456, 420)),
      canvas(add<forms::DrawPanel>("画板1", 1, 0, 440, 460)),
      editor(add<forms::EditBox>("编辑框1", 0, 0, 100, 22)),
      scrollBar(add<forms::ScrollBar>("多功能条1", 440, 0, 16, 420)),
      remarkBox(add<forms::EditBox>("备注编辑框", 4, 4, 440, 400, true)),
      typeBox(add<forms::ComboBox>("组合框类型", 90, 12, 160, 24)),
      lockBox(add<forms::CheckBox>("选择框锁定", 12, 48, 200, 22)),
      childGrid(add<forms::EGrid>("高级表格子名片", 4, 34, 440, 360)),
      childAddButton(add<forms::Button>("按钮添加", 4, 4, 60, 24)),
      childDeleteButton(add<forms::Button>("按钮删除", 70, 4, 60, 24)),
      childLabel(add<forms::Label>("标签子名片", 140, 8, 300, 20)),
      flagFrame(add<forms::ShapeBox>("外形框5", 2, 546, 646, 22)),
      makerBox(add<forms::CheckBox>("选择框厂家", 12, 514, 110, 22)),
      logisticsBox(add<forms::CheckBox>("选择框物流", 130, 514, 110, 22)),
      retiredBox(add<forms::CheckBox>("选择框_停用", 248, 514, 80, 22))
{
    saveAndNewButton.setCaption("保存新增");
    saveButton.setCaption("保存");
    cancelButton.setCaption("取消");
    categoryPages.addItem("单位分类  ");
    categoryLabel.setText("  分类设置");
    categoryLabel.placeIn(categoryPages, 0);
    tree.placeIn(categoryPages, 0);
    tree.setCheckBoxes(true);
    for (const char* caption : {"常规", "其它", "备注", "子名片"}) pages.addItem(caption);
    viewport.placeIn(pages, 0);
    canvas.placeIn(viewport);
    scrollBar.placeIn(viewport);
    typeBox.placeIn(pages, 1);
    lockBox.placeIn(pages, 1);
    lockBox.setCaption("锁定（禁止删除）");
    remarkBox.placeIn(pages, 2);
    holdToColumn(remarkBox, "khsj", "BZ", "备注");
    childAddButton.placeIn(pages, 3);
    childDeleteButton.placeIn(pages, 3);
    childLabel.placeIn(pages, 3);
    childGrid.placeIn(pages, 3);
    childAddButton.setCaption("添加");
    childDeleteButton.setCaption("删除");
    childLabel.setText("子名片是本单位下属的联系人或分支机构");
    pages.setCurrentItem(0);
    // Controls on a page stand below its tab row.
    for (forms::Control* c : std::initializer_list<forms::Control*>{&categoryLabel, &tree})
        c->setTop(c->top() + categoryPages.pageTop());
    for (forms::Control* c : std::initializer_list<forms::Control*>{&viewport, &remarkBox, &typeBox, &lockBox, &childGrid,
                                                                    &childAddButton, &childDeleteButton, &childLabel})
        c->setTop(c->top() + pages.pageTop());
    flagFrame.setBackColour(0xF0F0F0);
    makerBox.setCaption("厂家标志");
    logisticsBox.setCaption("物流标志");
    retiredBox.setCaption("停用");

    on(forms::ev::Created, [this](const forms::Event&) {
        initPartnerEditForm();
        return 0;
    });
    on(forms::ev::Resized, [this](const forms::Event&) {
        layoutPartnerEditForm();
        return 0;
    });
    // The partner list opens this editor without setting these flags, so they must be back at 0 or
    // its next new partner would inherit the mode of this window.
    on(forms::ev::Destroyed, [](const forms::Event&) {
        newPartnerIsManufacturer = 0;
        newPartnerIsLogistics = 0;
        return 0;
    });
    saveAndNewButton.on(forms::ev::Clicked, [this](const forms::Event&) {
        onPartnerSaveAndNew();
        return 0;
    });
    saveButton.on(forms::ev::Clicked, [this](const forms::Event&) {
        onPartnerSave();
        return 0;
    });
    // 取消, Esc and the close box alike ask before a typed partner goes.
    cancelButton.on(forms::ev::Clicked, [this](const forms::Event&) {
        askToClose();
        return 0;
    });
    // Closing compares the current content with the content marked when the record was shown, and
    // can run the same save as the buttons. The last callback shows the stored version again over
    // what was typed.
    shownPartner_.bind(*this, [this] { return typedPartnerContent(); }, [this] {
        return runEditorSave({&saveAndNewButton, &saveButton, &cancelButton}, [this] { return savePartner(); },
                             [this] { showPartnerRecord(true); });
    });
    scrollBar.on(forms::ev::PositionChanged, [this](const forms::Event&) {
        scrollPartnerPanel();
        return 0;
    });
    // The wheel is bound to all three controls, so the panel scrolls whether the pointer is over
    // the bar, the fields or the open edit box.
    for (forms::Control* c : std::initializer_list<forms::Control*>{&scrollBar, &canvas, &editor})
        c->on(forms::ev::MouseWheel, [this](const forms::Event& e) {
            onPartnerPanelWheel(e.a);
            return 0;
        });
    editor.on(forms::ev::KeyDown, [this](const forms::Event& e) {
        // Key 13 is Enter, which commits the field being edited; other keys are left to the edit
        // box.
        if (e.a != 13) return 1;
        partnerEditPanel.commitEditor();
        return 0;
    });
}

PartnerEditForm::~PartnerEditForm() = default;

bool PartnerEditForm::manufacturerMode() { return newPartnerIsManufacturer == 1; }

void PartnerEditForm::initPartnerEditForm()
{
    partnerEditSaved = 0;
    // "-1" comes from onPartnerSaveAndNew, when the panel, its hook and the tree already exist and
    // must not be set up twice. A window opened for the first time with "-1" would have an
    // unattached panel and an empty tree.
    if (partnerEditId != "-1") {
        partnerEditPanel.attach(canvas, editor, loadLayoutSetting("khsj"), "H", 1);
        partnerEditPanel.arrange(4, 10, 28, 1);
        partnerEditPanel.storeIn("khsj");
        partnerEditPanel.addMessageHook(0x201, [this] { return openPartnerFieldPicker(); });
        genericTables.loadTree("khlbsj", tree, {"所有分类", "维修自分类"}, {-1, -6}, {0, 1, 2});
    }
    showPartnerRecord(false);
}

void PartnerEditForm::showPartnerRecord(bool again)
{
    RecordRow record;
    // Only an id above zero is read from the table. "-2" starts from the record the caller left in
    // partnerEditRecord, and other values start blank. Both kinds of new record get a fresh code,
    // replacing one that was carried in, and an empty id, which makes the later save a new row.
    if (readNumber(partnerEditId) > 0) {
        record = masterTables.getCustomer(partnerEditId);
    } else {
        if (partnerEditId == "-2") record = partnerEditRecord;
        partnerEditId.clear();
        record.setCode(nextRecordCode("khsj", "DW"));
    }
    partnerEditRecord = record;
    // savePartner overwrites partnerEditRecord with the typed values. This second copy stays as
    // read, so the save can tell whether the stored row has changed meanwhile.
    loadedPartner_ = record;
    // When the row could not be loaded, nothing is filled in or marked. A repeated showing skips
    // this test.
    if (!again && !editorRowLoaded(*this, "khsj", "往来单位", partnerEditId, record)) return;
    for (int i = 1; i <= partnerEditPanel.getFieldCount(); ++i)
        partnerEditPanel.setFieldText(i, record.get(partnerEditPanel.getFieldKey(i)));
    remarkBox.setText(record.get("BZ"));

    // The record's own categories win, then the preselected one, then the code of -1. A new
    // partner opened with category 12 gets the code of 12; opened with category 0 it gets the code
    // of -1.
    std::string codes = record.get("LBBM");
    if (codes.empty() && (partnerEditCategoryId > 0 || partnerEditCategoryId == kRepairCategoryNode))
        codes = categoryCode(partnerEditCategoryId);
    if (codes.empty()) codes = categoryCode(-1);
    // A node is ticked when its code occurs in the codes text. Old ticks are cleared only when a
    // stored version is shown again, so after a save-and-new the ticks of the partner just saved
    // remain for the next one. partnerEditCategoryId ends as the last node matched here.
    for (int i = 0; i < tree.count(); ++i) {
        if (again) tree.setChecked(i, false);
        if (codes.find(categoryCode(tree.itemValue(i))) == std::string::npos) continue;
        tree.setChecked(i, true);
        forms::pumpEvents();
        partnerEditCategoryId = tree.itemValue(i);
    }

    // The same box stands for KFBZ in manufacturer mode and for CJBZ otherwise. savePartner passes
    // the mode along with the tick so that it reaches the right column.
    if (manufacturerMode()) {
        makerBox.setChecked(record.get("KFBZ") == "真");
        makerBox.setCaption("客户标志");
    } else {
        makerBox.setChecked(record.get("CJBZ") == "真");
    }
    // The logistics preset applies only to a record without an ID; a stored partner shows its own
    // WLBZ.
    logisticsBox.setChecked(record.get("WLBZ") == "真" || (record.getId() <= 0 && newPartnerIsLogistics == 1));
    retiredBox.setChecked(record.get("XS") == "真");
    layoutPartnerEditForm();
    // Has to come after all fields, ticks and boxes are filled, or the loaded values themselves
    // would count as typed changes.
    shownPartner_.mark();
}

std::string PartnerEditForm::typedPartnerContent() const
{
    std::string content = panelContent(partnerEditPanel);
    addContent(content, remarkBox.text());
    // Ticks become a run of 1 and 0 in tree order. With three nodes, the second ticked, and only
    // the first flag box set, the text ends in "010100".
    for (int i = 0; i < tree.count(); ++i) content += tree.checked(i) ? '1' : '0';
    for (const forms::CheckBox* box : {&makerBox, &logisticsBox, &retiredBox}) content += box->checked() ? '1' : '0';
    return content;
}

std::string PartnerEditForm::savePartner()
{
    // The field still open in the edit box has to be committed first, or its new text would be
    // missing from the values checked and collected below.
    if (std::string refused = partnerEditPanel.commitOpenField(); !refused.empty()) return refused;
    if (std::string refused = checkPanelValues(partnerEditPanel); !refused.empty()) return refused;
    std::vector<std::pair<int, std::string>> ticked;
    for (int i = 0; i < tree.count(); ++i)
        if (tree.checked(i)) ticked.emplace_back(tree.itemValue(i), tree.itemCaption(i));
    // The layout gives the category pages width 0 in manufacturer mode, so this width test is what
    // exempts manufacturers from choosing a category.
    if (ticked.empty() && categoryPages.width() > 10) return "请选择分类！";

    // Collects the panel's column names, which tell storePartner what the layout contributes.
    // Panel fields are numbered from 1.
    std::vector<std::string> keys;
    for (int i = 1; i <= partnerEditPanel.getFieldCount(); ++i) {
        keys.push_back(partnerEditPanel.getFieldKey(i));
        partnerEditRecord.set(keys.back(), partnerEditPanel.getFieldText(i));
    }
    std::string codes, names;
    partnerCategoryTexts(ticked, codes, names);
    // Set after the panel's fields, so the ticked categories win should the layout also contain
    // LBBM or LBMC. The flags and the remark below follow the same order.
    partnerEditRecord.set("LBBM", codes);
    partnerEditRecord.set("LBMC", names);
    setPartnerFlags(partnerEditRecord, manufacturerMode(), makerBox.checked(), logisticsBox.checked(), retiredBox.checked());
    partnerEditRecord.set("BZ", remarkBox.text());

    // A refusal leaves the window, the lists and partnerEditSaved as they were. Past this point
    // the row is stored and the lists can be brought up to date.
    std::string answer = storePartner(partnerEditRecord, partnerEditId, keys, loadedPartner_);
    if (!answer.empty()) return answer;
    refreshPartnerListRow(partnerEditId, partnerEditRecord);
    refreshManufacturerListRow(partnerEditId, partnerEditRecord);
    partnerEditSaved = 1;
    return std::string();
}

void PartnerEditForm::onPartnerSaveAndNew()
{
    if (!runEditorSave({&saveAndNewButton, &saveButton, &cancelButton}, [this] { return savePartner(); },
                       [this] { showPartnerRecord(true); }))
        return;
    // The marker for a window that is already set up; showPartnerRecord clears it and assigns the
    // next code. The manufacturer flag is untouched, so in that mode the next record is a
    // manufacturer too.
    partnerEditId = "-1";
    initPartnerEditForm();
}

void PartnerEditForm::onPartnerSave()
{
    // The window closes only after a successful save; otherwise the typed values stay on screen.
    if (runEditorSave({&saveAndNewButton, &saveButton, &cancelButton}, [this] { return savePartner(); },
                      [this] { showPartnerRecord(true); }))
        close();
}

// The panel's chooser for the current field (of the default fields only the address LXDZ has one,
// the region tree).
int PartnerEditForm::openPartnerFieldPicker()
{
    openFieldPicker(partnerEditPanel, std::string(), 0, editor);
    return 0;
}

// The canvas moves up by the scroll position: position 40 puts its top at -40 inside the viewport.
void PartnerEditForm::scrollPartnerPanel() { canvas.setTop(-scrollBar.position()); }

void PartnerEditForm::onPartnerPanelWheel(int distance)
{
    // Each unit of wheel distance moves 10 pixels, held within the bar's range. From position 30,
    // distance 1 gives 20, and distance 5 would give -20 and stops at 0.
    scrollBar.setPosition(std::clamp(scrollBar.position() - 10 * distance, 0, scrollBar.maximum()));
    scrollPartnerPanel();
}

// Places the category side first, because the field pages start where the splitter ends. Runs on
// each resize and each time a record is shown, since the manufacturer mode decides the split.
void PartnerEditForm::layoutPartnerEditForm()
{
    // With a client height of 600 and buttons 26 high, the pages get 539.
    const int pageHeight = clientHeight() - saveButton.height() - 35;
    // Width 0 and a splitter at the left edge give the whole window to the field pages. Otherwise
    // the splitter's place decides: at 184 the category pages are 182 wide.
    if (manufacturerMode()) {
        categoryPages.setWidth(0);
        splitter.setLeft(0);
    } else {
        categoryPages.setWidth(splitter.left() - 2);
    }
    categoryPages.setHeight(pageHeight);
    splitter.move(splitter.left(), categoryPages.top(), splitter.width(), pageHeight);
    const int innerHeight = pageHeight - categoryPages.pageTop();
    categoryLabel.setWidth(categoryPages.width() - 2);
    tree.move(4, categoryLabel.top() + categoryLabel.height() + 4, categoryPages.width() - 6,
              innerHeight - 10 - categoryLabel.height());

    pages.move(splitter.left() + splitter.width(), categoryPages.top(), clientWidth() - splitter.left() - 6, pageHeight);
    const int pageWidth = pages.width();
    childLabel.setWidth(pageWidth - 10 - childLabel.left());
    const int pageTop = pages.pageTop();
    childGrid.move(childGrid.left(), childGrid.top(), pageWidth - 10, pageHeight - childGrid.top() - 6);
    remarkBox.move(4, pageTop + 4, pageWidth - 10, innerHeight - 10);
    flagFrame.move(2, clientHeight() - 4 - flagFrame.height(), clientWidth() - 6, flagFrame.height());
    for (forms::CheckBox* box : {&makerBox, &logisticsBox, &retiredBox}) box->setTop(flagFrame.top());

    viewport.move(1, pageTop, pageWidth - 4, innerHeight - 4);
    scrollBar.move(viewport.width() - scrollBar.width(), 0, scrollBar.width(), viewport.height());
    // The panel tells how tall its fields are once it has arranged them (one field a row, so the
    // height does not depend on the width); the scroll range follows from that height.
    canvas.setWidth(viewport.width() - scrollBar.width() - 1);
    // Arranging before the height is read matters, because the last line here may have stretched
    // the canvas beyond its fields on an earlier pass.
    partnerEditPanel.arrange();
    const int canvasHeight = canvas.height();
    const bool scrolls = canvasHeight > viewport.height();
    // Fields 500 high in a viewport of 400 give a range of 100. When they fit, the range is 0 and
    // the bar is hidden.
    scrollBar.setMaximum(scrolls ? canvasHeight - viewport.height() : 0);
    // A taller window shrinks the range, so an old position may lie beyond it and has to be pulled
    // back before the canvas is placed by it.
    scrollBar.setPosition(std::min(scrollBar.position(), scrollBar.maximum()));
    scrollBar.setVisible(scrolls);
    canvas.move(1, -scrollBar.position(), viewport.width() - (scrolls ? scrollBar.width() + 1 : 2), canvasHeight);
    // Without the bar the canvas has just become wider, so the fields are arranged once more to
    // that width.
    if (!scrolls) partnerEditPanel.arrange();
    // Few fields leave the canvas shorter than the viewport; it is stretched to cover the whole
    // area.
    canvas.setHeight(std::max(canvasHeight, viewport.height()));
}
