/*
 * Runs the window in which commission formulas are composed, tested, saved and deleted. The
 * constructor lays out the controls and binds the handlers; the Created event then copies two
 * template buttons into a keypad and rows of amount buttons, and fills the formula list and the
 * token tree. Tree, buttons and drop-down lists write their tokens into formulaBox. loadedFormula_
 * keeps the text as last read from tcgs, and saving and deleting pass it on so that a row changed
 * elsewhere is refused. After a save or delete the list is refilled and the selected formula read
 * again.
 */
#include "staff/commissionschemeform.h"

#include "common/dialogs/waitform.h"
#include "common/fieldpanel/panelvalues.h"
#include "data/documenttables.h"
#include "data/generictables.h"
#include "data/mastertables.h"
#include "data/sqltext.h"
#include "data/tablepatterns.h"
#include "platform/dialogs.h"
#include "platform/forms/menu.h"
#include "platform/gbktext.h"
#include "platform/messageanswers.h"
#include "staff/commissionformula.h"
#include "staff/payrollcommission.h"

#include <QCursor>
#include <QWidget>

#include <algorithm>
#include <initializer_list>
#include <utility>
#include <vector>

namespace {
// These match the order in which the constructor fills the toolbar, separators counted: separator
// 0, save 1, save as 2, separator 3, delete 4, export 5. Adding or moving a button there means
// changing them here.
constexpr int kSchemeSaveButton = 1;
constexpr int kSaveAsButton = 2;
constexpr int kSchemeDeleteButton = 4;
constexpr int kExportButton = 5;
constexpr int kFrameTop = 38;

// Listed row by row for a keypad five keys wide. A caption is also what its key types into the
// formula, except for the backspace key.
constexpr const char* kKeypadKeys[] = {"7", "8", "9", "/", "(", "4", "5", "6", "*", ")",
                                       "1", "2", "3", "-", ">", "0", ".", "←", "+", "<"};
// Each caption becomes the token of the same name in the formula, so changing one changes what new
// formulas contain.
constexpr const char* kAmountTokens[] = {"收费金额", "检查费", "材料费", "利润", "维修定额", "直提金额", "服务费用", "服务提成"};
constexpr const char* kQuotaToken = "维修定额";
constexpr const char* kStaffKindCaption = "人员类别";
constexpr const char* kCoworkerCaption = "协作人员";
constexpr const char* kBackspaceKey = "←";

// The dictionary lists of the tree, in the tree's order, with their headings.
constexpr std::pair<const char*, const char*> kDictionaryGroups[] = {
    {"2020", "单据类型"}, {"2015", "信息来源"}, {"3046", "自定义1"}, {"3047", "自定义2"}};

// The cast is unchecked: use it only in handlers bound to a SuperBtn or to copies of one.
const forms::SuperBtn& sourceButton(const forms::Event& e) { return *static_cast<const forms::SuperBtn*>(e.source); }

// Where the copies of a template button go: rows inside the container from (left, top), a new row
// once a button would reach within 6 pixels of rowEnd.
struct ButtonRows {
    int left;
    int top;
    int width;
    int height;
    int rowEnd;
    int rowStep;
};

// Makes one copy per caption and leaves the original where it is. The copies share its handlers,
// which therefore tell the buttons apart by caption.
template <std::size_t N>
void placeButtonCopies(forms::SuperBtn& original, forms::Control& container, const char* const (&captions)[N], const ButtonRows& rows)
{
    int x = rows.left, y = rows.top;
    for (const char* caption : captions) {
        forms::SuperBtn& b = original.copy();
        b.setCaption(caption);
        b.placeIn(container);
        b.widget()->raise();
        b.setVisible(true);
        // On the keypad, with keys 26 wide and a rowEnd of 168, the fifth key starts from x = 120
        // and 120+26+6 = 152 fits; the sixth would need 150+26+6 = 182 and opens a new row.
        if (x + rows.width + 6 > rows.rowEnd) {
            x = rows.left;
            y += rows.rowStep;
        }
        b.move(x + 4, y, rows.width, rows.height);
        x += rows.width + 4;
    }
}
}  // namespace

CommissionSchemeForm::CommissionSchemeForm()
    : forms::Window("CommissionSchemeForm", 863, 520, "提成方案"),
      tabs(add<forms::PageControl>("高级选择夹1", 0, 0, 857, 492)),
      nameLabel(add<forms::Label>("标签1", 8, 10, 56, 20)),
      formulaList(add<forms::ComboBox>("组合框4", 66, 7, 264, 24)),
      toolbar(add<forms::ToolBar>("工具条_提成", 344, 4, 300, 28)),
      tokenTree(add<forms::TreeBox>("树型框1", 4, kFrameTop, 192, 400)),
      formulaFrame(add<forms::ShapeBox>("外形框2", 200, kFrameTop, 648, 415)),
      coworkerButton(add<forms::SuperBtn>("超级按钮2", 12, 16, 90, 26)),
      staffKindButton(add<forms::SuperBtn>("超级按钮1", 106, 16, 90, 26)),
      coworkerList(add<forms::ComboBox>("组合框_协作人员", 12, 16, 130, 24)),
      staffKindList(add<forms::ComboBox>("组合框_人员类别", 106, 16, 130, 24)),
      formulaBox(add<forms::EditBox>("编辑框1", 8, 191, 624, 208, true)),
      checkButton(add<forms::SuperBtn>("超级按钮检测", 12, 150, 90, 26)),
      helpButton(add<forms::SuperBtn>("超级按钮帮助", 106, 150, 26, 26)),
      keypad(add<forms::DrawPanel>("画板计算器", 672, 72, 168, 160)),
      helpTip(add<forms::QTip>("气球提示框1", 0, 0, 0, 0))
{
    tabs.setTabsFillRow(false);
    tabs.addItem(" 提成方案2 ");
    // The controls are created on the window first and get their parent here; those of the formula
    // frame follow in the next loop, so their coordinates count from the frame.
    for (forms::Control* c : std::initializer_list<forms::Control*>{&nameLabel, &formulaList, &toolbar, &tokenTree, &formulaFrame})
        tabs.placeOnPage(*c);
    for (forms::Control* c : std::initializer_list<forms::Control*>{&coworkerButton, &staffKindButton, &coworkerList, &staffKindList,
                                                                    &formulaBox, &checkButton, &helpButton})
        c->placeIn(formulaFrame);
    nameLabel.setText("方案名称");
    holdToColumn(formulaBox, "tcgs", "GSMX", "公式");
    toolbar.addSeparator();
    toolbar.addButton(" 保存 ");
    toolbar.addButton(" 另存为");
    toolbar.addSeparator();
    toolbar.addButton("删除");
    toolbar.addButton("导出", -1, "导出数据");
    // Nothing is exported from here.
    toolbar.setButtonEnabled(kExportButton, false);
    formulaFrame.setBackColour(0xF7F7F7);
    coworkerButton.setCaption(kCoworkerCaption);
    staffKindButton.setCaption(kStaffKindCaption);
    for (int n = 1; n <= 7; ++n) coworkerList.addItem(std::to_string(n));
    for (const char* kind : {"维修员", "受理员_维修", "受理员_销售"}) staffKindList.addItem(kind);
    staffKindList.setCurrentIndex(0);
    // The lists show only when their buttons drop them open.
    coworkerList.setVisible(false);
    staffKindList.setVisible(false);
    formulaBox.setScrollBar(true);
    checkButton.setCaption("检测公式");
    helpButton.setCaption("？");
    helpButton.setTip("帮助说明");
    keypad.setPanelBackColour(0xF7F7F7);
    keypad.clear();

    on(forms::ev::Created, [this](const forms::Event&) { loadCommissionSchemeForm(); return 0; });
    // Esc and the close box ask before a typed formula goes.
    typed_.bind(*this, [this] { return formulaBox.text(); }, [this] { return saveFormula(kSchemeSaveButton); });
    formulaList.on(forms::ev::SelectionChanged, [this](const forms::Event&) { showSelectedFormula(); return 0; });
    tokenTree.on(forms::ev::DoubleClick, [this](const forms::Event& e) { insertTreeToken(tokenTree.itemAt(e.a, e.b)); return 0; });
    staffKindList.on(forms::ev::SelectionChanged, [this](const forms::Event&) { appendStaffKindToken(); return 0; });
    coworkerList.on(forms::ev::SelectionChanged, [this](const forms::Event&) { insertCoworkerToken(); return 0; });
    toolbar.on(forms::ev::ButtonClicked, [this](const forms::Event& e) { onCommissionToolbar(e.a); return 0; });
    // Bound before the keys and amount buttons are copied from them: the copies share these.
    staffKindButton.on(forms::ev::Clicked, [this](const forms::Event& e) { onFormulaTokenButton(sourceButton(e)); return 0; });
    coworkerButton.on(forms::ev::Clicked, [this](const forms::Event& e) { onFormulaKeypadKey(sourceButton(e)); return 0; });
    checkButton.on(forms::ev::Clicked, [this](const forms::Event&) { onCheckFormulaButton(); return 0; });
    helpButton.on(forms::ev::Clicked, [this](const forms::Event&) { showFormulaHelp(); return 0; });
    helpTip.on(forms::ev::LinkClicked, [this](const forms::Event& e) { onFormulaHelpLink(e.text); return 0; });
}

// Runs once the constructor has bound the handlers, which the button copies need. The list is
// filled before its first entry is selected, and the caret ends up behind the loaded formula,
// ready for more tokens.
void CommissionSchemeForm::loadCommissionSchemeForm()
{
    showWaitWindow(this);
    buildFormulaKeypad();
    buildFormulaTokenButtons();
    fillFormulaList();
    fillTokenTree();
    formulaList.setCurrentIndex(formulaList.count() > 0 ? 0 : -1);
    showSelectedFormula();
    formulaBox.setSelStart(static_cast<int>(formulaBox.text().size()));
    hideWaitWindow();
}

void CommissionSchemeForm::buildFormulaKeypad()
{
    // The template's height serves as the width too, which makes the keys square.
    const int unit = staffKindButton.height();
    placeButtonCopies(coworkerButton, keypad, kKeypadKeys,
                      {0, 4, unit, coworkerButton.height(), keypad.width(), staffKindButton.height() + 4});
}

void CommissionSchemeForm::buildFormulaTokenButtons()
{
    // With the constructor's sizes the rows start at 16+26+10 = 52. Four buttons of 90 fit before
    // 400, so the eight amounts take two rows, at 52 and 88, above the check button at 150.
    const int below = staffKindButton.top() + staffKindButton.height() + 10;
    placeButtonCopies(staffKindButton, formulaFrame, kAmountTokens,
                      {8, below, staffKindButton.width(), staffKindButton.height(), 400, staffKindButton.height() + 10});
}

// The list shows MC; each entry's item data is the ID of its row, which loading, saving and
// deleting rely on.
void CommissionSchemeForm::fillFormulaList()
{
    genericTables.fillCombo("tcgs", formulaList, "MC", "BH=" + quoteSql(kCommissionFormulaKind));
}

void CommissionSchemeForm::fillTokenTree()
{
    tokenTree.clear();
    std::vector<int> headings;
    auto group = [&](const char* heading) {
        const int index = tokenTree.insertItem(-1, heading);
        // Bold is more than looks: insertTreeToken knows a heading by it and inserts nothing for
        // one.
        tokenTree.setItemBold(index, true);
        headings.push_back(index);
        return index;
    };
    // A null kind takes all rows; otherwise only rows whose LBBM equals it go under the heading.
    auto tokens = [&](int heading, const RecordList& rows, const char* kind) {
        for (const RecordRow& row : rows)
            if (!kind || row.view("LBBM") == kind) tokenTree.insertItem(heading, row.get("MC"));
    };

    const int warranty = group("保修");
    for (const char* token : {"保内", "过保", "待查", "合约"}) tokenTree.insertItem(warranty, token);
    tokens(group("类别"), masterTables.listApplianceCategories(""), nullptr);
    tokens(group("品牌"), masterTables.listBrands(""), nullptr);
    // One read serves all four dictionary groups; the loop below sorts the entries out by LBBM. A
    // new group needs its code both here and in kDictionaryGroups.
    const RecordList entries =
        masterTables.listDictionaryEntries(" where LBBM ='2020' or LBBM = '2015' or LBBM = '3046' or LBBM = '3047'");
    for (const auto& [code, heading] : kDictionaryGroups) tokens(group(heading), entries, code);
    for (int heading : headings) tokenTree.expand(heading);
}

void CommissionSchemeForm::showSelectedFormula()
{
    const int index = formulaList.currentIndex();
    // With nothing selected, ID -1 is meant to match no row, so the box is emptied.
    const std::string id = index < 0 ? std::string("-1") : std::to_string(formulaList.itemData(index));
    const RecordRow row = documentTables.queryRow("select * from tcgs where ID=" + quoteSql(id) + " ORDER BY ID");
    // A failed read leaves the box, loadedFormula_ and the mark as they were.
    if (const std::string error = genericTables.getLastError(); !error.empty()) {
        showMessageBox(error, 0);
        return;
    }
    loadedFormula_ = row.get("GSMX");
    formulaBox.setText(loadedFormula_);
    // Marked after the text is set, so that the loaded formula does not count as typed and closing
    // does not ask about it.
    typed_.mark();
}

void CommissionSchemeForm::insertTreeToken(int item)
{
    // A double click beside the items gives a negative index.
    if (item < 0 || tokenTree.itemBold(item)) return;
    formulaBox.replaceSelection("<" + tokenTree.itemCaption(item) + ">");
}

void CommissionSchemeForm::appendStaffKindToken()
{
    // Unlike the other tokens, which go in at the caret, the staff kind is put at the end of the
    // formula.
    formulaBox.setSelStart(static_cast<int>(formulaBox.text().size()));
    formulaBox.replaceSelection("<人员类别:" + staffKindList.itemText(staffKindList.currentIndex()) + ">");
}

void CommissionSchemeForm::insertCoworkerToken()
{
    formulaBox.replaceSelection("<协作人员:" + coworkerList.itemText(coworkerList.currentIndex()) + ">");
}

void CommissionSchemeForm::dropListOver(forms::ComboBox& list, const forms::SuperBtn& button)
{
    // The list is laid over its button, 40 pixels wider to leave room for the longer entries, and
    // opened at once.
    list.move(button.left(), button.top() + 4, button.width() + 40, list.height());
    list.dropDown();
}

void CommissionSchemeForm::onFormulaTokenButton(const forms::SuperBtn& button)
{
    const std::string caption = button.caption();
    if (caption == kStaffKindCaption) {
        dropListOver(staffKindList, button);
        return;
    }
    if (caption == kQuotaToken) {
        std::string quota;
        // Cancelling, or a quota that is not above zero, inserts nothing. Typing 100 gives
        // "<维修定额*100>", with the quota inside the brackets as part of the token.
        if (!forms::inputBox("请输入维修定额标准额", "请输入", quota) || !isAboveZero(quota)) return;
        formulaBox.replaceSelection("<" + caption + "*" + quota + ">");
        return;
    }
    formulaBox.replaceSelection("<" + caption + ">");
}

void CommissionSchemeForm::onFormulaKeypadKey(const forms::SuperBtn& button)
{
    const std::string caption = button.caption();
    if (caption == kCoworkerCaption)
        dropListOver(coworkerList, button);
    else if (caption == kBackspaceKey)
        deleteCharacterBeforeCaret();
    else
        formulaBox.replaceSelection(caption);
}

void CommissionSchemeForm::deleteCharacterBeforeCaret()
{
    const std::string text = formulaBox.text();
    if (text.empty()) return;
    const std::size_t caret = static_cast<std::size_t>(formulaBox.selStart());
    // At the very start there is nothing before the caret.
    if (caret == 0) return;
    std::size_t before = 0;
    // Walks from the start because in GBK a byte looked at backwards may be either half of a
    // character. In "<保内>" with the caret at 5, the characters begin at 0, 1 and 3, so bytes 3 and
    // 4 are removed together.
    for (std::size_t i = 0; i < caret; i += platform::gbkCharLength(text, i)) before = i;
    formulaBox.setSelection(static_cast<int>(before), static_cast<int>(caret - before));
    formulaBox.replaceSelection(std::string());
    // The click took the focus to the button; this gives it back so that typing can go on.
    formulaBox.setFocus();
}

void CommissionSchemeForm::onCheckFormulaButton()
{
    const std::string formula = normalizeCommissionFormula(formulaBox.text());
    const std::string result = validateCommissionFormula(formula);
    // The reason has already been shown by validateCommissionFormula.
    if (result.empty()) return;
    // An order taker's formula pays on his month's totals: the operator sees what it would pay.
    const std::string example = orderTakerExampleText(formula);
    showMessageBox("您的公式检测正常：" + result + (example.empty() ? std::string() : "\r\n\r\n" + example), 0);
}

void CommissionSchemeForm::showFormulaHelp()
{
    const QPoint at = QCursor::pos();
    helpTip.showAt(at.x(), at.y(), commissionFormulaHelpText());
}

// The example replaces the whole text, but the selected formula and loadedFormula_ stay: a save
// afterwards still goes over the selected formula.
void CommissionSchemeForm::onFormulaHelpLink(const std::string& code) { formulaBox.setText(formulaOfHelpLink(code)); }

void CommissionSchemeForm::onCommissionToolbar(int button)
{
    if (button == kSchemeSaveButton || button == kSaveAsButton)
        saveFormula(button);
    else if (button == kSchemeDeleteButton)
        deleteSelectedFormula();
}

// Returns true only when the formula was stored; typed_ calls this as its save step. The text is
// normalised before it is tested, so a box holding only spaces counts as empty.
bool CommissionSchemeForm::saveFormula(int button)
{
    const std::string text = normalizeCommissionFormula(formulaBox.text());
    if (text.empty()) {
        showMessageBox("还没有设置公式信息！", 0);
        return false;
    }
    if (text.find("<人员类别") == std::string::npos && showMessageBox("还没有设置人员类别，是否继续？", 4) != kMessageYes) return false;
    if (validateCommissionFormula(text).empty()) return false;

    RecordRow record;
    // Only a plain save carries an ID. Save as leaves it out, and a save with nothing selected
    // sets -1; both make checkFormulaName ask for a name and insert a new row.
    if (button == kSchemeSaveButton) {
        const int index = formulaList.currentIndex();
        record.set("MC", formulaList.itemText(index));
        record.set("ID", index < 0 ? std::string("-1") : std::to_string(formulaList.itemData(index)));
    }
    record.set("BH", std::string(kCommissionFormulaKind));
    record.set("GSMX", text);
    std::string message = checkFormulaName(record);
    const bool saved = message.empty();
    if (saved) message = " 保存成功！ ";
    showMessageBox(message, 0);
    // Refused, the box shows the formula as stored: a second save is made over what the operator
    // has seen, never over the other workstation's formula unread.
    refreshFormulaList();
    return saved;
}

// Does the write as well as the naming: a record with an ID above 0 updates its row, any other is
// inserted under the name typed. Answers "" when stored, and cancelling the name box answers a
// text too, so the caller does not take it for a save.
std::string CommissionSchemeForm::checkFormulaName(RecordRow& record)
{
    if (record.getId() > 0) return updateCommissionFormulaText(record, loadedFormula_);
    std::string name;
    if (!forms::inputBox("请输入提成方案的名称", "提成方案", name)) return "取消";
    return insertNamedCommissionFormula(record, name);
}

void CommissionSchemeForm::deleteSelectedFormula()
{
    const int index = formulaList.currentIndex();
    if (index < 0) {
        showMessageBox("请先选择提成公式名称！", 0);
        return;
    }
    const std::string id = std::to_string(formulaList.itemData(index));
    // Asked before the confirmation, to spare the operator a question about a delete that would be
    // refused; the delete itself checks again.
    if (std::string inUse = commissionFormulaInUse(id); !inUse.empty()) {
        showMessageBox(inUse, 0);
        return;
    }
    if (showMessageBox("确认删除 " + formulaList.itemText(index) + " 吗？", 4) == kMessageYes) {
        // Passes the text as loaded, not the box's, so unsaved typing does not make the row look
        // changed elsewhere.
        if (const std::string error = deleteCommissionFormula(id, formulaList.itemText(index), loadedFormula_); error.empty()) {
            formulaBox.setText(std::string());
            showMessageBox("删除成功！", 0);
        } else {
            showMessageBox(error, 0);
        }
    }
    refreshFormulaList();
}

// Keeps the selection by position, not by ID. After the last of four formulas is deleted, position
// 3 becomes min(3, 2) = 2, the new last one; with nothing selected before, the first is taken, and
// an empty list gives -1. The position is read first because the refill replaces the entries.
void CommissionSchemeForm::refreshFormulaList()
{
    const int remembered = formulaList.currentIndex();
    fillFormulaList();
    const int count = formulaList.count();
    formulaList.setCurrentIndex(count == 0 ? -1 : std::min(remembered < 0 ? 0 : remembered, count - 1));
    showSelectedFormula();
}
