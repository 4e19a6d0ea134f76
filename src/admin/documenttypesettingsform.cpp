/*
 * Builds and runs the window in which one document kind's numbering scheme and its JSON definition
 * are edited. The created event loads the kind into the shared state, fills the scheme boxes and
 * opens the root of the tree. Further rows are made on a double click, and definitionRowPaths
 * holds the JSON path of the row with the same index, so the list and that vector must change
 * together. A value edited in place goes to the cell and to the definition in memory; the database
 * is written on saving, or when the stored definition is removed.
 */
#include "admin/documenttypesettingsform.h"

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "admin/documentkindsettings.h"
#include "common/modules/windowinputs.h"
#include "common/modules/windowregistry.h"
#include "platform/forms/app.h"
#include "platform/dialogs.h"
#include "platform/messageanswers.h"

namespace {

constexpr int kGroupRow = 1, kValueRow = 0;
constexpr int kNameColumn = 0, kValueColumn = 1;
constexpr int kTitleColour = 0xE9D8C8, kFrameColour = 0xF7F0EA;

void fillItems(forms::ComboBox& box, const std::vector<const char*>& items)
{
    for (const char* item : items) box.addItem(item);
}

std::string trimmed(const std::string& text)
{
    const std::size_t first = text.find_first_not_of(' ');
    if (first == std::string::npos) return std::string();
    return text.substr(first, text.find_last_not_of(' ') - first + 1);
}

}  // namespace

DocumentTypeSettingsForm::DocumentTypeSettingsForm()
    : forms::Window("DocumentTypeSettingsForm", 736, 434, "单据类型设置"),
      外形框1(add<forms::ShapeBox>("外形框1", 8, 8, 714, 98)),
      单选框_编一编号(add<forms::RadioBox>("单选框_编一编号", 16, 28, 90, 22)),
      单选框_年(add<forms::RadioBox>("单选框_年", 116, 28, 70, 22)),
      单选框_月(add<forms::RadioBox>("单选框_月", 196, 28, 70, 22)),
      单选框_日(add<forms::RadioBox>("单选框_日", 276, 28, 70, 22)),
      组合框1(add<forms::ComboBox>("组合框1", 76, 62, 120, 24)),
      组合框3(add<forms::ComboBox>("组合框3", 272, 62, 60, 24)),
      组合框2(add<forms::ComboBox>("组合框2", 408, 62, 100, 24)),
      编辑框4(add<forms::EditBox>("编辑框4", 584, 62, 120, 24)),
      外形框3(add<forms::ShapeBox>("外形框3", 8, 114, 714, 240)),
      超级列表框树型(add<forms::ListView>("超级列表框树型", 6, 24, 702, 210)),
      组合框移(add<forms::ComboBox>("组合框移", 0, 0, 200, 22)),
      外形框6(add<forms::ShapeBox>("外形框6", 8, 114, 300, 80)),
      编辑框_单据名称(add<forms::EditBox>("编辑框_单据名称", 80, 24, 200, 22)),
      编辑框_前缀(add<forms::EditBox>("编辑框_前缀", 80, 52, 200, 22)),
      按钮_确定(add<forms::Button>("按钮_确定", 540, 364, 84, 28)),
      按钮_取消(add<forms::Button>("按钮_取消", 636, 364, 84, 28)),
      超级按钮1(add<forms::SuperBtn>("超级按钮1", 8, 364, 110, 28)),
      菜单移动(add<forms::Menu>("菜单移动", 0, 0, 0, 0))
{
    for (forms::ShapeBox* frame : {&外形框1, &外形框3, &外形框6}) frame->setBackColour(kFrameColour);
    frameTitle(外形框1, "  自定义单据编号");
    frameTitle(外形框3, "  详细信息");
    frameTitle(外形框6, "  基本属性");
    单选框_编一编号.setCaption("统一编号");
    单选框_年.setCaption("按年");
    单选框_月.setCaption("按月");
    单选框_日.setCaption("按日");
    // Places a label to the left of a control from the control's own position: for 组合框1 at 76, 62
    // with width 56 the label stands at 76 - 56 - 4 = 16, 62 + 3 = 65. Both must then go into the
    // same frame, or they part.
    auto label = [this](forms::Control& beside, const std::string& text, int width) {
        forms::Label& l = add<forms::Label>("标签_" + beside.name(), beside.left() - width - 4, beside.top() + 3, width, 20);
        l.setText(text);
        return &l;
    };
    std::vector<forms::Control*> numbering{&单选框_编一编号, &单选框_年, &单选框_月, &单选框_日, &组合框1, &组合框3, &组合框2, &编辑框4};
    for (auto [box, text] : {std::pair<forms::Control*, const char*>{&组合框1, "编码方式"}, {&组合框3, "分割符号"},
                             {&组合框2, "显示位数"}, {&编辑框4, "显示例子"}})
        numbering.push_back(label(*box, text, 56));
    for (forms::Control* c : numbering) c->placeIn(外形框1);
    fillItems(组合框1, {"YYYY-MM-DD", "YYYYMMDD", "YY-MM-DD", "YYMMDD", "YYYYMD", ""});
    fillItems(组合框3, {"-", "/", ":", "", ""});
    fillItems(组合框2, {"[00]", "[OOO]", "[0000]", "[OOOOO]", "[000000]", "[0000000]", ""});
    for (forms::ComboBox* box : {&组合框1, &组合框3, &组合框2}) {
        box->setEditable(true);
        for (int event : {forms::ev::SelectionChanged, forms::ev::EditChanged})
            box->on(event, [this](const forms::Event&) { return refreshNumberingExample(), 0; });
    }
    编辑框4.setReadOnly(true);

    超级列表框树型.placeIn(外形框3);
    超级列表框树型.addColumn("名称", 200);
    超级列表框树型.addColumn("值", 200);
    组合框移.placeIn(外形框3);
    组合框移.setVisible(false);
    for (forms::Control* c : {static_cast<forms::Control*>(&编辑框_单据名称), static_cast<forms::Control*>(&编辑框_前缀)})
        c->placeIn(外形框6);
    // The hidden frame still has work to do: loading puts the kind's prefix into 编辑框_前缀, and the
    // numbering example reads it from there.
    外形框6.setVisible(false);

    按钮_确定.setCaption("确定");
    按钮_取消.setCaption("取消");
    超级按钮1.setCaption("恢复初始设置");
    菜单移动.addItem("上移", [this](const forms::Event&) { return moveDefinitionNodeUp(), 0; });
    菜单移动.addItem("下移", [this](const forms::Event&) { return moveDefinitionNodeDown(), 0; });

    on(forms::ev::Created, [this](const forms::Event&) { return loadDocumentTypeSettings(), 0; });
    按钮_确定.on(forms::ev::Clicked, [this](const forms::Event&) { return saveDocumentType(), 0; });
    按钮_取消.on(forms::ev::Clicked, [this](const forms::Event&) { return cancelDocumentTypeSettings(), 0; });
    超级按钮1.on(forms::ev::Clicked, [this](const forms::Event&) { return restoreDefaultDocumentTypes(), 0; });
    超级列表框树型.on(forms::ev::DoubleClick, [this](const forms::Event& e) { return onDefinitionTreeDoubleClick(e.a, e.b), 0; });
    超级列表框树型.on(forms::ev::RightButtonDown, [this](const forms::Event& e) { return onDefinitionTreeRightClick(e.a, e.b), 0; });
    // The editor lies over a cell at a fixed place, so it is committed and hidden before the rows
    // can scroll away under it.
    超级列表框树型.on(forms::ev::MouseWheel, [this](const forms::Event&) { return hideDefinitionValueEditor(), forms::ev::PassWheel; });
    组合框移.on(forms::ev::LostFocus, [this](const forms::Event&) { return commitDefinitionValue(), 0; });
}

// The opener's ID is good for one opening: once it is cleared, an opening that sets none loads no
// kind.
DocumentTypeSettingsForm::~DocumentTypeSettingsForm() { editedDocumentKindId.clear(); }

void DocumentTypeSettingsForm::frameTitle(forms::ShapeBox& frame, const std::string& title)
{
    forms::Label& strip = add<forms::Label>("标签_" + frame.name(), 0, 0, frame.width(), 20);
    strip.setText(title);
    strip.setBackColour(kTitleColour);
    strip.placeIn(frame);
}

void DocumentTypeSettingsForm::loadDocumentTypeSettings()
{
    DocumentKindSettingsState& state = documentKindSettingsState();
    // The state outlives the window, so a row number from the last opening must not pass for a row
    // of the new tree.
    state.editedDefinitionRow = -1;
    if (!loadDocumentKindSettings(editedDocumentKindId)) {
        按钮_确定.setEnabled(false);
        超级按钮1.setEnabled(false);
    } else {
        const RecordRow& kind = state.editedDocumentKind;
        编辑框_前缀.setText(kind.get("DM"));
        编辑框_单据名称.setText(kind.get("MC"));
        forms::RadioBox* periods[] = {&单选框_编一编号, &单选框_年, &单选框_月, &单选框_日};
        periods[numberingPeriodOf(kind.get("CD"))]->setChecked(true);
        const NumberingParts parts = splitNumberingParts(kind.get("FGF"));
        组合框1.setText(parts.dateFormat);
        组合框3.setText(parts.separator);
        组合框2.setText(parts.placeholder);
        refreshNumberingExample();
    }
    rebuildDefinitionTree();
    外形框3.setVisible(!definitionHiddenFor(state.editedDocumentKind.get("KMC")));
}

void DocumentTypeSettingsForm::refreshNumberingExample()
{
    编辑框4.setText(numberingExample({组合框1.text(), 组合框3.text(), 组合框2.text()}, 编辑框_前缀.text()));
}

// The place in this array is the period number that is saved, so the order must stay: with 单选框_月
// checked the loop returns 2. With none checked the result is -1.
int DocumentTypeSettingsForm::checkedPeriod() const
{
    const forms::RadioBox* periods[] = {&单选框_编一编号, &单选框_年, &单选框_月, &单选框_日};
    for (int i = 0; i < 4; ++i)
        if (periods[i]->checked()) return i;
    return -1;
}

// Hands over the scheme alone; the definition is taken from the shared state, which is why an open
// value must be committed first. A refusal is shown and the window stays open with its edits;
// success closes it.
void DocumentTypeSettingsForm::saveDocumentType()
{
    // A value still open in the editor belongs to what is saved.
    commitDefinitionValue();
    超级列表框树型.setFocus();
    const std::string error = saveDocumentKind({checkedPeriod(), {组合框1.text(), 组合框3.text(), 组合框2.text()}});
    if (!error.empty()) {
        showMessageBox(error, 0);
        return;
    }
    showMessageBox("保存成功", 0);
    close();
}

void DocumentTypeSettingsForm::cancelDocumentTypeSettings() { close(); }

void DocumentTypeSettingsForm::restoreDefaultDocumentTypes()
{
    if (showMessageBox("您确定要恢复初始数据吗？", 4) != kMessageYes) return;
    const std::string code = trimmed(documentKindSettingsState().editedDocumentKind.get("KMC"));
    if (code.empty()) return;
    const std::string error = removeStoredDefinition(code);
    if (!error.empty()) {
        showMessageBox(error, 0);
        return;
    }
    rebuildDefinitionTree();
    showMessageBox("初始完成！", 0);
}

// ---- the definition tree ----

void DocumentTypeSettingsForm::rebuildDefinitionTree()
{
    // Must come before the paths are reset: an open value is stored through the path of its row,
    // and that row number means nothing in the new tree.
    hideDefinitionValueEditor();
    DocumentKindSettingsState& state = documentKindSettingsState();
    state.definitionRowPaths.assign(1, std::string());
    超级列表框树型.clear();
    超级列表框树型.addItem("单据设置", kGroupRow);
    // The handler works on the current row, not on the one under the point, so the root is
    // selected first; x = 0 falls in the name column and opens it.
    超级列表框树型.setCurrentIndex(0);
    onDefinitionTreeDoubleClick(0, 0);
}

// Adds the row to the list and its path at the same index. A path missing or out of place would
// make later edits and moves change another member of the definition.
void DocumentTypeSettingsForm::insertDefinitionRow(int at, const DefinitionRow& row)
{
    std::vector<std::string>& paths = documentKindSettingsState().definitionRowPaths;
    超级列表框树型.insertItem(at, row.caption, row.group ? kGroupRow : kValueRow);
    超级列表框树型.setItemText(at, kValueColumn, row.value);
    超级列表框树型.setItemIndent(at, row.indent);
    paths.insert(paths.begin() + std::min<std::ptrdiff_t>(at, static_cast<std::ptrdiff_t>(paths.size())), row.path);
}

void DocumentTypeSettingsForm::removeDefinitionRow(int at)
{
    std::vector<std::string>& paths = documentKindSettingsState().definitionRowPaths;
    超级列表框树型.removeItem(at);
    if (at >= 0 && at < static_cast<int>(paths.size())) paths.erase(paths.begin() + at);
}

// A double click in the value column edits the cell; in the name column it closes an open row or
// opens a closed one. There is no stored open flag: a row counts as open when the next row is
// indented deeper.
void DocumentTypeSettingsForm::onDefinitionTreeDoubleClick(int x, int y)
{
    forms::ListView& list = 超级列表框树型;
    const int cur = list.currentIndex();
    DocumentKindSettingsState& state = documentKindSettingsState();
    if (cur < 0 || cur >= static_cast<int>(state.definitionRowPaths.size())) return;
    if (x >= list.columnWidth(kNameColumn)) {
        if (list.itemValue(cur) == kValueRow) openDefinitionValueEditor(cur, x, y);
        return;
    }
    const int indent = list.itemIndent(cur);
    // The rows below move up as each one goes, so cur + 1 is removed again and again until a row
    // no deeper than cur follows. Indents 0, 1, 2, 2, 1 with cur = 1 become 0, 1, 1.
    if (cur + 1 < list.count() && list.itemIndent(cur + 1) > indent) {
        while (cur + 1 < list.count() && list.itemIndent(cur + 1) > indent) removeDefinitionRow(cur + 1);
        return;
    }
    if (list.itemValue(cur) != kGroupRow) return;
    const std::vector<DefinitionRow> rows = definitionMemberRows(state.editedKindDefinition, state.definitionCaptionSource,
                                                                 state.definitionRowPaths[static_cast<std::size_t>(cur)], indent + 1);
    for (std::size_t i = 0; i < rows.size(); ++i) insertDefinitionRow(cur + 1 + static_cast<int>(i), rows[i]);
}

void DocumentTypeSettingsForm::openDefinitionValueEditor(int row, int x, int y)
{
    DocumentKindSettingsState& state = documentKindSettingsState();
    const std::string& path = state.definitionRowPaths[static_cast<std::size_t>(row)];
    const DefinitionChoices choices = definitionValueChoices(path, std::string());
    组合框移.clear();
    组合框移.setEditable(choices.items.empty());
    for (const std::string& item : choices.items) 组合框移.addItem(item);
    state.editedDefinitionRow = row;
    forms::ListView& list = 超级列表框树型;
    const int hit = list.itemAt(x, y);
    if (hit < 0 || list.columnAt(x) != kValueColumn) return;
    // The step rules and the settlement column are not edited here.
    if (definitionValueLocked(path)) {
        list.setFocus();
        return;
    }
    const forms::ListView::Area area = list.itemArea(hit);
    // The cell's area counts inside the list, while the editor shares the frame with the list, so
    // the list's own place is added. With the list at 6, 24, an area at 0, 44 and a name column of
    // 200, the editor goes to 206, 69.
    组合框移.move(list.left() + area.left + list.columnWidth(kNameColumn), list.top() + area.top + 1,
                  list.columnWidth(kValueColumn), 组合框移.height());
    const std::string cell = list.itemText(row, kValueColumn);
    if (choices.items.empty())
        组合框移.setText(cell);
    else
        组合框移.selectByPrefix(cell);
    组合框移.setVisible(true);
    组合框移.setFocus();
}

// Takes the edited text into the cell and the definition in memory. Losing focus, saving,
// rebuilding and scrolling all lead here, so a call with no editor open must do nothing.
void DocumentTypeSettingsForm::commitDefinitionValue()
{
    // Opening the editor's own list takes the focus from it without leaving it.
    if (!组合框移.visible() || 组合框移.droppedDown()) return;
    // Hidden before the rest, so that a lost-focus event raised by the hiding finds the editor
    // closed and stores nothing twice.
    组合框移.setVisible(false);
    DocumentKindSettingsState& state = documentKindSettingsState();
    const int row = state.editedDefinitionRow;
    if (row <= 0 || row >= 超级列表框树型.count() || row >= static_cast<int>(state.definitionRowPaths.size())) return;
    const std::string& path = state.definitionRowPaths[static_cast<std::size_t>(row)];
    超级列表框树型.setItemText(row, kValueColumn, 组合框移.text());
    storeDefinitionValue(state.editedKindDefinition, path, definitionValueChoices(path, std::string()), 组合框移.currentIndex(),
                         组合框移.text());
}

void DocumentTypeSettingsForm::hideDefinitionValueEditor()
{
    // What was typed is kept: the editor commits as it goes.
    commitDefinitionValue();
}

void DocumentTypeSettingsForm::onDefinitionTreeRightClick(int x, int y)
{
    const int row = 超级列表框树型.itemAt(x, y);
    const std::vector<std::string>& paths = documentKindSettingsState().definitionRowPaths;
    if (row <= 0 || row >= static_cast<int>(paths.size())) return;
    // The menu is for members at the second level of the definition: a path such as "A.B" has one
    // dot, while "A" and "A.B.C" are turned away.
    if (std::count(paths[static_cast<std::size_t>(row)].begin(), paths[static_cast<std::size_t>(row)].end(), '.') != 1) return;
    // After the press has been handled: it selects the row under the mouse, which a move made from
    // the menu would otherwise lose to it.
    forms::postToLoop([this, row, alive = 超级列表框树型.lifetime()] {
        // The window can be closed before the posted call runs; the list's lifetime then tells
        // that this and its controls must not be touched.
        if (alive.expired()) return;
        超级列表框树型.setCurrentIndex(row);
        菜单移动.popup();
    });
}

void DocumentTypeSettingsForm::moveDefinitionNodeUp() { moveDefinitionNode(-1); }

void DocumentTypeSettingsForm::moveDefinitionNodeDown() { moveDefinitionNode(1); }

void DocumentTypeSettingsForm::moveDefinitionNode(int direction)
{
    const int r = 超级列表框树型.currentIndex();
    if (r <= 0) return;
    std::vector<int> indents;
    for (int i = 0; i < 超级列表框树型.count(); ++i) indents.push_back(超级列表框树型.itemIndent(i));
    const std::string refusal = definitionMoveRefusal(indents, r, direction);
    if (!refusal.empty()) {
        showMessageBox(refusal, 0);
        return;
    }
    moveDocumentTypeNode(direction);
}

// Exchanges the row with its neighbour in the definition, the list and the paths. The definition
// goes first, as the one step that can be refused; a refusal leaves list and paths as they were.
void DocumentTypeSettingsForm::moveDocumentTypeNode(int direction)
{
    forms::ListView& list = 超级列表框树型;
    DocumentKindSettingsState& state = documentKindSettingsState();
    const int r = list.currentIndex(), s = r + direction;
    const int rows = std::min(list.count(), static_cast<int>(state.definitionRowPaths.size()));
    if (r <= 0 || s <= 0 || s >= rows) return;
    std::vector<std::string>& paths = state.definitionRowPaths;
    if (!exchangeDefinitionMembers(state.editedKindDefinition, paths[static_cast<std::size_t>(r)], paths[static_cast<std::size_t>(s)])) {
        showMessageBox("移动后解析文本失败", 0);
        return;
    }
    const std::string caption = list.itemCaption(r), value = list.itemText(r, kValueColumn);
    const int kind = list.itemValue(r);
    // One removal and one insert serve both directions. With r = 3 and s = 4 the neighbour slides
    // up to 3 and the row goes in after it; with s = 2 the neighbour is pushed down to 3.
    list.removeItem(r);
    list.insertItem(s, caption, kind);
    list.setItemText(s, kValueColumn, value);
    // Row r now holds the neighbour, so the moved row takes the neighbour's indent.
    list.setItemIndent(s, list.itemIndent(r));
    std::swap(paths[static_cast<std::size_t>(r)], paths[static_cast<std::size_t>(s)]);
    list.setCurrentIndex(s);
}

void registerDocumentTypeSettingsForm()
{
    registerWindow("DocumentTypeSettingsForm", [](const WindowRequest&) { return std::make_unique<DocumentTypeSettingsForm>(); });
}
