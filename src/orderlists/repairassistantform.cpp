/*
 * Shows repair articles by group in a list beside a detail pane, and lets the operator edit an
 * article, its pin table and its attachments. Choosing a group lays out the window and runs the
 * search; the search fills the list and shows the selected article, which also loads the
 * attachments and applies the mode. The text in 外形框1.tag is the edit state: empty for browsing,
 * "新增" or "修改" while editing. The stored and shown members keep the article as it was read, and
 * saving compares against them and passes them on. Saving and cancelling both end by clearing the
 * tag and reading the article again.
 */
#include "orderlists/repairassistantform.h"

#include <QColor>
#include <QFont>
#include <QImage>
#include <QPainter>
#include <QString>
#include <QTextEdit>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "common/listwindow/editorsave.h"
#include "common/modules/windowregistry.h"
#include "common/session.h"
#include "common/text.h"
#include "data/generictables.h"
#include "data/mastertables.h"
#include "data/documenttables.h"
#include "data/rights.h"
#include "data/tablepatterns.h"
#include "common/listwindow/listwindow.h"
#include "platform/dialogs.h"
#include "platform/messageanswers.h"
#include "platform/files.h"
#include "platform/gbktext.h"
#include "platform/forms/app.h"
#include "platform/forms/keys.h"
#include "platform/forms/picture.h"
#include "platform/forms/qtbridge.h"
#include "platform/ini.h"

namespace {

constexpr int kAssistantWidth = 1000, kAssistantHeight = 660;
constexpr int kSplitterWidth = 4, kSearchHeight = 28, kHeaderHeight = 26, kToolbarHeight = 28;
// Windows colours keep red in the lowest byte, hence the reversed look: 0xD2 is the blue part
// here, and 0x0000FF further down is red.
constexpr int kBrowseBack = 0xD2FFFF;  // RGB(255, 255, 210) as a Windows colour
constexpr int kEditBack = 0xFFFFFF;
constexpr int kStripButtonHeight = 24;

// A small picture with a glyph, for the editor toolbar and the attachment strip.
forms::Picture glyph(const char* text, int size, bool bold = false, bool italic = false, bool underline = false,
                     int colour = 0x333333)
{
    QImage image(size, size, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    QFont font = painter.font();
    // Three pixels less than the picture leave the glyph some room: 13 for a 16-pixel toolbar
    // picture, 21 for the 24-pixel attachment one.
    font.setPixelSize(size - 3);
    font.setBold(bold);
    font.setItalic(italic);
    font.setUnderline(underline);
    painter.setFont(font);
    painter.setPen(forms::toQColour(colour));
    painter.drawText(image.rect(), Qt::AlignCenter, forms::toQ(text));
    return forms::Picture(image);
}

forms::ImageList editorImages()
{
    // The order counts: the constructor hands these pictures out by running number to the
    // toolbar's buttons. There are 14 of them for 14 buttons, and a picture added in the middle
    // shifts the ones after it.
    forms::ImageList images(16, 16);
    for (const char* g : {"撤", "重", "剪", "复", "粘", "左", "中", "右"}) images.add(glyph(g, 16));
    images.add(glyph("B", 16, true));
    images.add(glyph("I", 16, false, true));
    images.add(glyph("U", 16, false, false, true));
    images.add(glyph("字", 16));
    images.add(glyph("A", 16, true, false, false, 0x0000FF));
    images.add(glyph("背", 16, false, false, false, 0x008000));
    return images;
}

forms::ImageList attachmentImages()
{
    forms::ImageList images(24, 24);
    images.add(glyph("附", 24, true, false, false, 0x804000));
    return images;
}

}  // namespace

// The positions given here only hold until the first layout; layoutRepairAssistant then places the
// visible controls from the client size and the splitter. 画板1 stays hidden and serves to measure
// text for the attachment strip.
RepairAssistantForm::RepairAssistantForm()
    : forms::Window("RepairAssistantForm", kAssistantWidth, kAssistantHeight, "维修助手"),
      分隔条1(add<forms::SplitterBar>("分隔条1", 300, 0, kSplitterWidth, kAssistantHeight)),
      外形框搜索(add<forms::ShapeBox>("外形框搜索", 4, 3, 295, kSearchHeight)),
      编辑框搜索(add<forms::EditBox>("编辑框搜索", 6, 6, 250, 22)),
      超级按钮_字段选择(add<forms::SuperBtn>("超级按钮_字段选择", 270, 5, 24, 24)),
      卷帘式菜单1(add<forms::OutlookBar>("卷帘式菜单1", 0, 34, 300, 600)),
      超级列表框资料(add<forms::ListView>("超级列表框资料", 1, 60, 298, 500)),
      工具条资料(add<forms::ToolBar>("工具条资料", 304, 3, 690, kToolbarHeight)),
      外形框1(add<forms::ShapeBox>("外形框1", 304, 34, 690, 480)),
      标签10(add<forms::Label>("标签10", 314, 46, 64, 20)),
      编辑框名称(add<forms::EditBox>("编辑框名称", 384, 44, 590, 22)),
      标签11(add<forms::Label>("标签11", 314, 76, 64, 20)),
      组合框1(add<forms::ComboBox>("组合框1", 384, 74, 590, 22)),
      编辑框机型(add<forms::EditBox>("编辑框机型", 384, 74, 570, 22)),
      标签12(add<forms::Label>("标签12", 314, 106, 64, 20)),
      编辑框位置(add<forms::EditBox>("编辑框位置", 384, 104, 538, 22)),
      按钮1(add<forms::Button>("按钮1", 924, 103, 50, 24)),
      标签13(add<forms::Label>("标签13", 314, 138, 64, 20)),
      选择框1(add<forms::CheckBox>("选择框1", 314, 162, 70, 20)),
      工具条1(add<forms::ToolBar>("工具条1", 384, 134, 540, kToolbarHeight)),
      颜色选择器_文本色(add<forms::ColorPicker>("颜色选择器_文本色", 928, 137, 22, 22)),
      颜色选择器_背景色(add<forms::ColorPicker>("颜色选择器_背景色", 952, 137, 22, 22)),
      编辑框备注(add<forms::RichEdit>("编辑框备注", 384, 166, 590, 340)),
      高级表格1(add<forms::EGrid>("高级表格1", 384, 166, 590, 310)),
      脚数编辑框(add<forms::EditBox>("脚数编辑框", 904, 136, 70, 22)),
      外形框2(add<forms::ShapeBox>("外形框2", 304, 516, 690, 140)),
      简单超文本框1(add<forms::SimpleHtml>("简单超文本框1", 308, 520, 682, 100)),
      超级按钮1(add<forms::SuperBtn>("超级按钮1", 308, 624, 90, kStripButtonHeight)),
      画板1(add<forms::DrawPanel>("画板1", 0, 0, 10, 10)),
      通用对话框1(add<forms::CommonDlg>("通用对话框1", 0, 0, 0, 0)),
      主右键(add<forms::Menu>("主右键", 0, 0, 0, 0)),
      引脚右键(add<forms::Menu>("引脚右键", 0, 0, 0, 0)),
      编辑框右键(add<forms::Menu>("编辑框右键", 0, 0, 0, 0)),
      附件右键(add<forms::Menu>("附件右键", 0, 0, 0, 0))
{
    外形框搜索.setFillColour(0xFFFFFF);
    颜色选择器_背景色.setColour(0xFFFFFF);
    超级按钮_字段选择.setCaption("…");
    // The entry number is the group index itself, which the handlers compare with
    // knowledge::kGroupCount and knowledge::kChipGroup.
    for (int i = 0; i < knowledge::kGroupCount; ++i) 卷帘式菜单1.addEntry(knowledge::groupName(i), i);
    卷帘式菜单1.setEntryHeight(kHeaderHeight);
    超级列表框资料.addColumn("资料名称", 150);
    超级列表框资料.addColumn("适用机型", 120);
    外形框1.setFillColour(0xF7F3F0);
    外形框2.setFillColour(0xF7F3F0);
    标签10.setText("资料名称");
    标签11.setText("适用机型");
    标签12.setText("文件位置");
    标签13.setText("备注");
    按钮1.setCaption("选择");
    选择框1.setCaption("引脚输入");
    超级按钮1.setCaption("上传附件");
    画板1.setVisible(false);
    通用对话框1.filter = "所有文件(*.*)|*.*";
    通用对话框1.defaultExtension = "txt";

    工具条资料.addSeparator();
    工具条资料.addButton(" 新增 ");
    工具条资料.addButton(" 修改 ");
    工具条资料.addButton(" 删除");
    工具条资料.addSeparator();
    工具条资料.addButton("保存");
    工具条资料.addButton("取消");

    工具条1.setImageList(editorImages());
    // A null entry makes a separator, an empty text a button without a tip. Separators take no
    // picture: after 撤消 (0) and the untitled button (1) comes a separator, and 剪切 still gets
    // picture 2.
    const char* tips[] = {"撤消", "", nullptr, "剪切", "复制", "粘贴", nullptr, "段落居左", "段落居中", "段落居右", nullptr,
                          "加粗", "倾斜", "下划线", "字号", nullptr, "文本颜色", "背影颜色"};
    int image = 0;
    for (const char* tip : tips) {
        if (!tip) {
            工具条1.addSeparator();
            continue;
        }
        工具条1.addButton("", image++, tip);
    }
    for (int i : {kAlignLeft, kAlignCentre, kAlignRight}) 工具条1.setButtonStyle(i, forms::ToolBar::ButtonStyle::CheckGroup);
    for (int i : {kBold, kItalic, kUnderline}) 工具条1.setButtonStyle(i, forms::ToolBar::ButtonStyle::Check);
    工具条1.setButtonChecked(kAlignLeft, true);

    高级表格1.setColCount(4);
    脚数编辑框.setReadOnly(true);
    简单超文本框1.setImageList(attachmentImages());
    // Qt's own context menu is turned off so that a right click brings up 编辑框右键 alone.
    编辑框备注.editor().setContextMenuPolicy(Qt::NoContextMenu);

    主右键.addItem("运行文件", [this](const forms::Event&) { runRepairNoteFile(); return 0; });
    引脚右键.addItem("插入行", [this](const forms::Event&) { appendPinRows(); return 0; });
    编辑框右键.addItem("复制", [this](const forms::Event&) { copyRemarkSelection(); return 0; });
    附件右键.addItem("删除附件");

    using forms::Event;
    namespace ev = forms::ev;
    on(ev::Created, [this](const Event&) { onRepairAssistantCreated(); return 0; });
    on(ev::Resized, [this](const Event&) { layoutRepairAssistant(); return 0; });
    on(ev::Destroyed, [this](const Event&) { onRepairAssistantDestroyed(); return 0; });
    // Key 13 is Enter. Returning 1 lets the key through to the box, so typing goes on as usual.
    编辑框搜索.on(ev::KeyDown, [this](const Event& e) {
        if (e.a == 13) searchRepairNotes();
        return 1;
    });
    编辑框搜索.on(ev::GotFocus, [this](const Event&) {
        if (编辑框搜索.text() == knowledge::kSearchHint) 编辑框搜索.setText("");
        return 0;
    });
    卷帘式菜单1.on(ev::EntryClicked, [this](const Event& e) { onKnowledgeGroupChanged(e.a); return 0; });
    超级列表框资料.on(ev::SelectionChanged, [this](const Event&) { showSelectedRepairNote(); return 0; });
    超级列表框资料.on(ev::RightButtonDown, [this](const Event&) { onKnowledgeListRightClick(); return 0; });
    工具条资料.on(ev::ButtonClicked, [this](const Event& e) { onNoteToolbarClick(e.a); return 0; });
    组合框1.on(ev::SelectionChanged, [this](const Event& e) { onKnowledgeModelChosen(e.a); return 0; });
    按钮1.on(ev::Clicked, [this](const Event&) { chooseRepairNoteFile(); return 0; });
    选择框1.on(ev::Clicked, [this](const Event&) { showPinTableOrRemark(); return 0; });
    高级表格1.on(ev::KeyDown, [this](const Event& e) { return onPinGridKeyDown(e.a); });
    高级表格1.on(ev::RightButtonDown, [this](const Event&) { onPinGridRightClick(); return 0; });
    简单超文本框1.on(ev::LinkClicked, [this](const Event& e) { onRepairNoteLink(e.text); return 0; });
    超级按钮1.on(ev::Clicked, [this](const Event&) { uploadRepairNoteAttachment(); return 0; });
    分隔条1.on(ev::SplitterMoved, [this](const Event& e) { onKnowledgeSplitterMoved(e.a); return 0; });
    工具条1.on(ev::ButtonClicked, [this](const Event& e) { onEditorToolbarClick(e.a); return 0; });
    编辑框备注.on(ev::SelectionChanged, [this](const Event&) { onRemarkSelectionChanged(); return 0; });
    编辑框备注.on(ev::KeyDown, [this](const Event& e) { return onRemarkKeyDown(e.a); });
    编辑框备注.on(ev::RightButtonDown, [this](const Event&) { onRemarkRightClick(); return 0; });
    颜色选择器_文本色.on(ev::ColourChosen, [this](const Event&) { onTextColourChosen(); return 0; });
    颜色选择器_背景色.on(ev::ColourChosen, [this](const Event&) { onBackgroundColourChosen(); return 0; });
}

// Each list item carries its article's ID as its value. 0 stands for no selection, which the
// callers test before using the ID.
int RepairAssistantForm::selectedNoteId() const
{
    const int index = 超级列表框资料.currentIndex();
    return index < 0 ? 0 : 超级列表框资料.itemValue(index);
}

// The splitter must be in place before onKnowledgeGroupChanged(0), as the layout run from there
// reads its position. The first search therefore also runs with the hint text in the box, and
// knowledge::searchText gets it like any other text.
void RepairAssistantForm::onRepairAssistantCreated()
{
    genericTables.fillCombo("dqxh", 组合框1, "MC");
    组合框1.setCurrentIndex(-1);
    resetPinGrid();
    编辑框搜索.setText(knowledge::kSearchHint);
    const std::string stored = platform::getPrivateProfileString("维修资料", "分隔条1", "300", sysIniPath);
    分隔条1.setPosition(knowledge::splitterStart(stored, clientWidth()));
    外形框1.tag.clear();
    卷帘式菜单1.setCurrentEntry(0);
    // The bar shows its first group's entries at once, as a click on it would.
    onKnowledgeGroupChanged(0);
}

void RepairAssistantForm::onRepairAssistantDestroyed() { 外形框1.tag.clear(); }

// Works from the top left onwards, and later controls read the position and size of those already
// moved, so the order of the moves matters. With the splitter at 300 the search frame is 295 wide,
// its button lands at 4 + 295 - 26 = 273, and the search box gets 295 - 24 - 15 = 256.
void RepairAssistantForm::layoutRepairAssistant()
{
    const int w = clientWidth(), h = clientHeight();
    const int s = 分隔条1.position();
    分隔条1.move(s, 0, kSplitterWidth, h);
    外形框搜索.move(4, 3, s - 5, kSearchHeight);
    超级按钮_字段选择.move(外形框搜索.left() + 外形框搜索.width() - 26, 5, 24, 24);
    编辑框搜索.move(6, 6, 外形框搜索.width() - 超级按钮_字段选择.width() - 15, 22);
    const int menuTop = 外形框搜索.top() + 外形框搜索.height() + 3;
    卷帘式菜单1.move(0, menuTop, s, h - kSearchHeight - 7);
    const int group = std::max(0, 卷帘式菜单1.currentEntry());
    const int header = 卷帘式菜单1.entryHeight();
    // The list lies over the bar, directly below the header of the current group; the headers of
    // the groups after it need the space left out of the height. With the bar at 34 and headers of
    // 26, group 0 puts the list at 60 and group 2 at 112.
    超级列表框资料.move(卷帘式菜单1.left() + 1, 卷帘式菜单1.top() + header * (group + 1), 卷帘式菜单1.width() - 2,
                      卷帘式菜单1.height() - header * knowledge::kGroupCount);
    // The first column takes what the model column leaves, less 20 pixels: 298 - 120 - 20 = 158
    // with the starting widths. It never gets narrower than 40.
    超级列表框资料.setColumnWidth(0, std::max(40, 超级列表框资料.width() - 超级列表框资料.columnWidth(1) - 20));

    const int x = s + kSplitterWidth;
    工具条资料.move(x, 3, w - x - 4, kToolbarHeight);
    const int fw = w - x - 4;
    // The strip's height is an input here, not a result: showRepairNoteAttachments sets it from
    // the number of attachment rows and then calls this method, and the detail frame above gives
    // up that much.
    const int attachHeight = 外形框2.height();
    外形框1.move(x, menuTop, fw, 卷帘式菜单1.height() - attachHeight - 3);
    const int fx = 外形框1.left(), fy = 外形框1.top(), fh = 外形框1.height();
    const int fieldLeft = fx + 80, fieldWidth = fw - 100;
    标签10.move(fx + 10, fy + 12, 64, 20);
    编辑框名称.move(fieldLeft, fy + 10, fieldWidth, 22);
    标签11.move(fx + 10, fy + 42, 64, 20);
    组合框1.move(fieldLeft, fy + 40, fieldWidth, 22);
    编辑框机型.move(fieldLeft, fy + 40, fieldWidth - 20, 22);
    标签12.move(fx + 10, fy + 72, 64, 20);
    编辑框位置.move(fieldLeft, fy + 70, fieldWidth - 52, 22);
    按钮1.move(编辑框位置.left() + 编辑框位置.width() + 2, fy + 69, 50, 24);
    const int toolTop = fy + 100;
    标签13.move(fx + 10, toolTop + 4, 64, 20);
    选择框1.move(fx + 10, toolTop + 28, 68, 20);
    工具条1.move(fieldLeft, toolTop, fieldWidth - 50, kToolbarHeight);
    颜色选择器_文本色.move(fieldLeft + fieldWidth - 46, toolTop + 3, 22, 22);
    颜色选择器_背景色.move(fieldLeft + fieldWidth - 22, toolTop + 3, 22, 22);
    const int remarkTop = toolTop + kToolbarHeight + 4;
    const int remarkHeight = std::max(40, fy + fh - remarkTop - 8);
    编辑框备注.move(fieldLeft, remarkTop, fieldWidth, remarkHeight);
    // The grid shares the rectangle of the remark editor, and the pin count below overlaps the
    // colour pickers. This works because showPinTableOrRemark shows only one of the two sets at a
    // time.
    高级表格1.move(fieldLeft, remarkTop, fieldWidth, remarkHeight);
    脚数编辑框.move(fieldLeft + fieldWidth - 70, toolTop + 3, 70, 22);

    const int stripTop = fy + fh + 2;
    外形框2.move(fx, stripTop, fw, attachHeight);
    简单超文本框1.move(fx + 4, stripTop + 4, fw - 8, 简单超文本框1.height());
    超级按钮1.move(fx + 4, stripTop + 6 + 简单超文本框1.height(), 90, kStripButtonHeight);
}

// The current entry is set first, since the layout, the search and showPinTableOrRemark each read
// it from the bar. Clearing the tag puts the window back to browsing, and the list stays hidden
// while it is moved and refilled.
void RepairAssistantForm::onKnowledgeGroupChanged(int index)
{
    if (index < 0 || index >= knowledge::kGroupCount) return;
    卷帘式菜单1.setCurrentEntry(index);
    超级列表框资料.setVisible(false);
    外形框1.tag.clear();
    layoutRepairAssistant();
    searchRepairNotes();
    超级列表框资料.setVisible(true);
    超级列表框资料.setFocus();
    showPinTableOrRemark();
}

// Refills the list from the search text and the current group, then shows the first article. The
// text passes through knowledge::searchText, and the item value holds the ID for selectedNoteId.
void RepairAssistantForm::searchRepairNotes()
{
    const std::string text = knowledge::searchText(编辑框搜索.text());
    超级列表框资料.clear();
    const RecordList rows =
        masterTables.listRepairArticles(knowledge::listCondition(text, 卷帘式菜单1.currentEntry()));
    for (long long i = 1; i <= rows.count(); ++i) {
        const RecordRow& row = rows.at(i);
        const int item = 超级列表框资料.addItem(row.get("MC"), static_cast<int>(row.getId()));
        超级列表框资料.setItemText(item, 1, row.get("XH"));
    }
    超级列表框资料.setColumnWidth(0, std::max(40, 超级列表框资料.width() - 超级列表框资料.columnWidth(1) - 20));
    超级列表框资料.setCurrentIndex(0);
    showSelectedRepairNote();
}

// Leaves nothing of the previous article in the fields or in the stored copies. That matters for a
// new article outside the chip group: saveRepairNote takes its pin text from storedPins_, which
// must be empty by then.
void RepairAssistantForm::emptyNoteFields()
{
    编辑框名称.setText("");
    编辑框机型.setText("");
    编辑框位置.setText("");
    编辑框备注.setRichText(true);
    编辑框备注.setText("");
    storedRemark_.clear();
    storedRemarkForm_.clear();
    storedPins_.clear();
    // Read back from the editor instead of assumed empty, because saving compares with what the
    // editor returns, and rich text may carry markup even without content.
    shownRemark_ = 编辑框备注.text();
    // No pins of an entry shown before stay behind for this one.
    resetPinGrid();
    setPinCount();
}

void RepairAssistantForm::resetPinGrid()
{
    // Row 0 holds the captions, so one row means no pins; pin rows start at 1.
    高级表格1.setRowCount(1);
    高级表格1.setColCount(4);
    const char* captions[] = {"引脚", "功能", "电压(V)", "备注"};
    const int widths[] = {50, 200, 80, 180};
    for (int c = 0; c < 4; ++c) {
        高级表格1.setCellText(0, c, captions[c]);
        高级表格1.setColumnWidth(c, widths[c]);
    }
}

// The caption row is not counted: nine rows are eight pins.
void RepairAssistantForm::setPinCount() { 脚数编辑框.setText(std::to_string(高级表格1.rowCount() - 1)); }

std::vector<knowledge::PinRow> RepairAssistantForm::pinRows() const
{
    std::vector<knowledge::PinRow> rows;
    for (int r = 1; r < 高级表格1.rowCount(); ++r)
        rows.push_back({高级表格1.cellText(r, 0), 高级表格1.cellText(r, 1), 高级表格1.cellText(r, 2), 高级表格1.cellText(r, 3)});
    return rows;
}

// Also the way back after cancelling, saving or a refused write. The fields are emptied first, so
// an article that cannot be read leaves them blank and not filled with the one before. The pins
// have to be in the grid before applyRepairAssistantMode, which locks and colours the rows present
// at that moment.
void RepairAssistantForm::showSelectedRepairNote()
{
    forms::showWaitCursor();
    emptyNoteFields();
    const int id = selectedNoteId();
    const RecordRow row = id > 0 ? masterTables.getRepairArticle(std::to_string(id)) : RecordRow();
    // Kept whole, since updateNote and deleteNote are given the article as the operator saw it.
    shownNote_ = row;
    if (row.getId() > 0) {
        编辑框名称.setText(row.get("MC"));
        编辑框机型.setText(row.get("XH"));
        编辑框位置.setText(row.get("FJ"));
        storedRemark_ = row.get("BZ");
        storedRemarkForm_ = row.get("I1");
        storedPins_ = row.get("YJ");
        const knowledge::Remark remark = knowledge::storedRemark(storedRemark_, storedRemarkForm_);
        // The form is set before the text so that the text is taken as plain or rich as it was
        // stored. Afterwards the editor goes back to rich, and only then is shownRemark_ read,
        // under the same setting in which saveRepairNote will read the text again.
        编辑框备注.setRichText(remark.rich);
        编辑框备注.setText(remark.text);
        编辑框备注.setRichText(true);
        shownRemark_ = 编辑框备注.text();
        if (卷帘式菜单1.currentEntry() == knowledge::kChipGroup) {
            for (const knowledge::PinRow& pin : knowledge::parsePinTable(row.get("YJ"))) {
                const int r = 高级表格1.rowCount();
                高级表格1.setRowCount(r + 1);
                高级表格1.setCellText(r, 0, pin.pin);
                高级表格1.setCellText(r, 1, pin.function);
                高级表格1.setCellText(r, 2, pin.voltage);
                高级表格1.setCellText(r, 3, pin.remark);
            }
            setPinCount();
        }
    }
    showRepairNoteAttachments();
    applyRepairAssistantMode();
    forms::restoreCursor();
}

// Brings the controls in line with the tag, so it has to be called after each change of the tag
// and after rows are added to the grid. List, group bar and search are locked while editing:
// saving an edited article takes its ID from the list selection, which must not move meanwhile.
void RepairAssistantForm::applyRepairAssistantMode()
{
    const bool editing = !mode().empty();
    超级列表框资料.setEnabled(!editing);
    卷帘式菜单1.setEnabled(!editing);
    编辑框搜索.setEnabled(!editing);
    组合框1.setEnabled(editing);
    按钮1.setEnabled(editing);
    工具条1.setEnabled(editing);
    工具条资料.setButtonEnabled(kSave, editing);
    工具条资料.setButtonEnabled(kCancel, editing);
    // New, edit and delete need both browsing mode and the operator's right, while save and cancel
    // depend on the mode alone.
    工具条资料.setButtonEnabled(kNew, !editing && checkModuleRight("610301"));
    工具条资料.setButtonEnabled(kEdit, !editing && checkModuleRight("610302"));
    工具条资料.setButtonEnabled(kDelete, !editing && checkModuleRight("610303"));
    setCaption(editing ? "维修资料－－编辑" : "维修资料－－浏览");
    const int back = editing ? kEditBack : kBrowseBack;
    for (forms::EditBox* box : {&编辑框名称, &编辑框位置, &编辑框机型}) {
        box->setReadOnly(!editing);
        box->setBackColour(back);
    }
    编辑框备注.setBackColour(back);
    // Besides the swallowed keys: text that arrives without a key (an input method, a drop) must
    // not change the remark while browsing either; the mouse still selects and copies.
    编辑框备注.setReadOnly(!editing);
    const int lastRow = 高级表格1.rowCount() - 1;
    高级表格1.setEditable(editing);
    // Without pins the last row is 0, and there is no range from row 1 to lock or colour.
    if (lastRow >= 1) {
        高级表格1.setReadOnly(1, 0, lastRow, 3, !editing);
        for (int r = 1; r <= lastRow; ++r)
            for (int c = 1; c < 4; ++c) 高级表格1.setCellBackground(r, c, back);
    }
}

// The mode is tested besides the ID because a new article leaves the old selection in the list,
// whose attachments would otherwise appear under it. The links carry "show_" or "del_" and the
// attachment's ID, which onRepairNoteLink takes apart.
void RepairAssistantForm::showRepairNoteAttachments()
{
    const int id = selectedNoteId();
    if (id <= 0 || mode() == "新增") {
        超级按钮1.setEnabled(false);
        简单超文本框1.setContent("");
        shownAttachments_.clear();
        return;
    }
    shownAttachments_ = knowledge::listAttachments(std::to_string(id));
    const RecordList& rows = shownAttachments_;
    const int h = 画板1.textHeight("删除");
    // The row tables take the width their blocks need: one of 140 pixels would squeeze them all
    // into a single block's room.
    std::string html = "<table border=0><tr>";
    // Height for one row of blocks, and each wrapped row adds 2 * h + 30. With a text height of
    // 16, one row needs 52 and two rows need 114.
    int x = 0, height = 2 * h + 20;
    for (long long i = 1; i <= rows.count(); ++i) {
        const RecordRow& row = rows.at(i);
        const std::string pid = std::to_string(row.getId());
        x += 画板1.textWidth(row.get("MC")) + 画板1.textWidth("删除") + 55;
        if (x > 简单超文本框1.width()) {
            x = 0;
            height += 2 * h + 30;
            html += "</tr></table><hr><table border=0><tr>";
        }
        html += "<td></td><td bgcolor = #33CC00><table border=0 bgcolor = #33CC00 width=140><tr><td rowspan=2><image index=0></td>"
                "<td ></td><td ><a event=del_" + pid + ">删除</a></td></tr><tr><td ><a event=show_" + pid + ">" +
                escapeHtmlText(row.get("MC")) + "</a></td><td>  </td></tr></table></td>";
    }
    html += "</tr></table>";
    简单超文本框1.setContent(html);
    // Both heights must be set before the layout, which reads them to place the strip and its
    // button. For a content height of 52 the strip becomes 52 + 24 + 10 = 86.
    简单超文本框1.setHeight(height);
    外形框2.setHeight(height + kStripButtonHeight + 10);
    layoutRepairAssistant();
    超级按钮1.setEnabled(true);
}

// Only the chip group has a pin table; the other groups always show the remark. The check box
// keeps its state when the group changes, so coming back to the chip group brings back the view
// chosen there.
void RepairAssistantForm::showPinTableOrRemark()
{
    if (卷帘式菜单1.currentEntry() == knowledge::kChipGroup) {
        选择框1.setVisible(true);
        const bool pins = 选择框1.checked();
        工具条1.setVisible(!pins);
        颜色选择器_文本色.setVisible(!pins);
        颜色选择器_背景色.setVisible(!pins);
        标签13.setText(pins ? "引脚输入" : "备注说明");
        // The box is captioned with the view a click leads to, while the label names the one now
        // shown.
        选择框1.setCaption(pins ? "备注说明" : "引脚输入");
        高级表格1.setVisible(pins);
        脚数编辑框.setVisible(pins);
        编辑框备注.setVisible(!pins);
        return;
    }
    选择框1.setVisible(false);
    高级表格1.setVisible(false);
    脚数编辑框.setVisible(false);
    工具条1.setVisible(true);
    颜色选择器_文本色.setVisible(true);
    颜色选择器_背景色.setVisible(true);
    标签13.setText("备注");
    编辑框备注.setVisible(true);
}

// An attachment is stored under the article's ID, which a new article does not have until it is
// saved. storePicture returns an empty text on success, otherwise the reason to show.
void RepairAssistantForm::uploadRepairNoteAttachment()
{
    if (dbConnected == 0) {
        showMessageBox("图片服务器连接失败，不能操作此功能！");
        return;
    }
    if (mode() == "新增") {
        showMessageBox("请先保存数据");
        return;
    }
    const int id = selectedNoteId();
    if (id <= 0) return;
    通用对话框1.setKind(forms::CommonDlg::Open);
    通用对话框1.initialFolder = platform::runFolder();
    if (!通用对话框1.open()) return;
    const std::string refused = documentTables.storePicture(通用对话框1.fileName, 4, std::to_string(id));
    if (!refused.empty()) {
        showMessageBox(refused);
        return;
    }
    showRepairNoteAttachments();
}

void RepairAssistantForm::chooseRepairNoteFile()
{
    // The location is read-only while browsing, and a chosen file must not change it then.
    if (编辑框位置.readOnly()) return;
    通用对话框1.setKind(forms::CommonDlg::Open);
    if (通用对话框1.open()) 编辑框位置.setText(通用对话框1.fileName);
}

void RepairAssistantForm::runRepairNoteFile()
{
    const std::string location = 编辑框位置.text();
    if (platform::trimBlanks(location).empty()) return;
    // The path goes to the desktop's opener as one argument, never through a command line.
    forms::openWithDesktop(location);
}

// The rows go in at the end, whatever cell is selected. The answer is held between 0 and
// knowledge::kMaxInsertedPinRows, so "-3" adds none.
void RepairAssistantForm::appendPinRows()
{
    std::string answer;
    if (!forms::inputBox("请输入需插入行数量", "插入行", answer)) return;
    const int n = std::clamp(static_cast<int>(readNumber(answer)), 0, knowledge::kMaxInsertedPinRows);
    for (int i = 0; i < n; ++i) {
        // The row count before growing is both the new row's index and its pin number: with eight
        // pins it is 9, and row 9 gets the text "9".
        const int r = 高级表格1.rowCount();
        高级表格1.setRowCount(r + 1);
        高级表格1.setCellText(r, 0, std::to_string(r));
    }
    setPinCount();
    // New rows need the editable state and the background that the mode gives to each pin row.
    applyRepairAssistantMode();
}

void RepairAssistantForm::onKnowledgeListRightClick()
{
    // Running the file is offered only while browsing, with an article selected and a location
    // that is not blank.
    if (超级列表框资料.currentIndex() < 0 || platform::trimBlanks(编辑框位置.text()).empty() || !mode().empty()) return;
    主右键.popup();
}

// The colour goes to the editor as a whole and not to the selection; the next
// applyRepairAssistantMode replaces it with the colour of the mode.
void RepairAssistantForm::onBackgroundColourChosen() { 编辑框备注.setBackColour(颜色选择器_背景色.colour()); }

void RepairAssistantForm::copyRemarkSelection() { 编辑框备注.copy(); }

void RepairAssistantForm::onNoteToolbarClick(int index)
{
    switch (index) {
    case kNew:
        // The list selection stays where it was, so cancelling shows the earlier article again.
        // The tag is set before applyRepairAssistantMode, which unlocks the fields by it.
        emptyNoteFields();
        外形框1.tag = "新增";
        简单超文本框1.setContent("");
        超级按钮1.setEnabled(false);
        编辑框备注.setRichText(true);
        applyRepairAssistantMode();
        编辑框名称.setFocus();
        break;
    case kEdit:
        if (selectedNoteId() <= 0) return;
        外形框1.tag = "修改";
        applyRepairAssistantMode();
        break;
    case kDelete: {
        const int id = selectedNoteId();
        if (id <= 0) return;
        const std::string question = "确定删除记录吗？删除后不能恢复！";
        if (showMessageBox(listwindow::namingRow(question, 超级列表框资料.itemText(超级列表框资料.currentIndex())), 4) != kMessageYes) return;
        // The entry as shown; its name alone when the list was never shown its fields.
        RecordRow shown = shownNote_;
        if (shown.getId() != id) {
            shown = RecordRow();
            shown.set("ID", std::to_string(id));
            shown.set("MC", 超级列表框资料.itemText(超级列表框资料.currentIndex()));
        }
        RowWrite fate = RowWrite::Written;
        const std::string error = knowledge::deleteNote(shown, &fate);
        if (!error.empty()) {
            // Refused: the entry leaves the list when it is gone, else shows as it stands now.
            if (fate == RowWrite::Refused) {
                // Read afresh to tell the two cases apart: no article under this ID means it was
                // deleted, otherwise it was changed, and both the fields and the list texts take
                // over the new state.
                if (masterTables.getRepairArticle(std::to_string(id)).getId() <= 0)
                    超级列表框资料.removeItem(超级列表框资料.currentIndex());
                else {
                    showSelectedRepairNote();
                    const int item = 超级列表框资料.currentIndex();
                    超级列表框资料.setItemText(item, 0, shownNote_.get("MC"));
                    超级列表框资料.setItemText(item, 1, shownNote_.get("XH"));
                }
            }
            showMessageBox(error);
            return;
        }
        超级列表框资料.removeItem(超级列表框资料.currentIndex());
        break;
    }
    case kSave: saveRepairNote(); break;
    case kCancel:
        // The tag is cleared before the article is read again, since showing it applies the mode.
        // What was typed is dropped in favour of the stored article.
        外形框1.tag.clear();
        showSelectedRepairNote();
        break;
    default: break;
    }
}

// Checks, collects and writes the fields; an error leaves the tag as it is, so the window stays in
// editing mode. In any mode other than the two editing ones nothing is written and the click acts
// as a cancel.
void RepairAssistantForm::saveRepairNote()
{
    const std::string m = mode();
    if (m != "新增" && m != "修改") {
        onNoteToolbarClick(kCancel);
        return;
    }
    const std::vector<knowledge::PinRow> rows = pinRows();
    // Tested before anything is written: a separator inside a cell would make the stored pin text
    // split differently when parsePinTable reads it. The result is the number of the offending
    // row, and 0 or less means none.
    if (const int bad = knowledge::pinRowWithSeparator(rows); bad > 0) {
        showMessageBox(knowledge::separatorRefusal(bad));
        return;
    }
    knowledge::NoteFields fields;
    fields.name = 编辑框名称.text();
    fields.models = 编辑框机型.text();
    fields.location = 编辑框位置.text();
    // Pins are edited only in 集成电路; elsewhere the entry keeps what it had.
    fields.pinText = 卷帘式菜单1.currentEntry() == knowledge::kChipGroup ? knowledge::buildPinTable(rows) : storedPins_;
    fields.remark = 编辑框备注.text();
    // A remark left as shown goes back as it was stored, with what the reader could not show.
    if (m == "修改" && fields.remark == shownRemark_) {
        fields.remark = storedRemark_;
        fields.remarkForm = storedRemarkForm_;
    }
    if (m == "新增") {
        std::string newId;
        const std::string error = knowledge::insertNote(fields, 卷帘式菜单1.currentEntry(), newId);
        if (!error.empty()) {
            showMessageBox(error);
            return;
        }
        // The new article must be in the list and selected before the closing cancel, because that
        // shows whichever article is selected.
        const int item = 超级列表框资料.addItem(编辑框名称.text(), static_cast<int>(readNumber(newId)));
        超级列表框资料.setItemText(item, 1, 编辑框机型.text());
        超级列表框资料.setCurrentIndex(item);
    } else {
        // shownNote_ goes along as the state the edit started from. On an error, showSaveRefusal
        // is handed the reading of the article as a callback.
        const std::string error = knowledge::updateNote(fields, std::to_string(selectedNoteId()), shownNote_);
        if (!error.empty()) {
            showSaveRefusal(error, [this] { showSelectedRepairNote(); });
            return;
        }
    }
    onNoteToolbarClick(kCancel);
}

// Choosing a model adds it to the models already entered instead of replacing them. An empty item
// means that none could be made, and failure then holds the text to show.
void RepairAssistantForm::onKnowledgeModelChosen(int index)
{
    if (编辑框机型.readOnly() || index < 0) return;
    std::string failure;
    const std::string item = knowledge::modelItem(组合框1.itemData(index), 组合框1.itemText(index), failure);
    if (item.empty()) {
        showMessageBox(failure);
        return;
    }
    编辑框机型.setText(knowledge::appendModel(编辑框机型.text(), item));
}

// Enter in the last row adds the next pin, so a table can be typed without the menu. With only the
// caption row present, row 0 is the last one, and Enter there starts the table. The key is passed
// on in each case.
int RepairAssistantForm::onPinGridKeyDown(int key)
{
    if (key == 13 && !mode().empty() && 高级表格1.focusRow() == 高级表格1.rowCount() - 1) {
        const int r = 高级表格1.rowCount();
        高级表格1.setRowCount(r + 1);
        高级表格1.setCellText(r, 0, std::to_string(r));
        setPinCount();
        applyRepairAssistantMode();
    }
    return 1;
}

void RepairAssistantForm::onPinGridRightClick()
{
    if (!mode().empty()) 引脚右键.popup();
}

// "del_12" splits after the first underscore into "del_" and "12"; a link without one is ignored.
// The ID must be above zero and is written back as a whole number, so that it compares as text
// with the listed IDs.
void RepairAssistantForm::onRepairNoteLink(const std::string& link)
{
    const std::size_t underscore = link.find('_');
    if (underscore == std::string::npos) return;
    const std::string prefix = link.substr(0, underscore + 1);
    const std::string idText = link.substr(underscore + 1);
    if (prefix == "show_") {
        if (!isAboveZero(idText)) return;
        std::string refusal;
        const std::string file = knowledge::attachmentFile(std::to_string(static_cast<long long>(readNumber(idText))), refusal);
        if (file.empty()) {
            showMessageBox(refusal);
            return;
        }
        forms::openWithDesktop(file);
    } else if (prefix == "del_") {
        if (showMessageBox("确定要删除当前附件吗？", 4) != kMessageYes) return;
        if (!isAboveZero(idText)) return;
        const std::string id = std::to_string(static_cast<long long>(readNumber(idText)));
        // The row as listed is what deletePicture receives, so an ID that is not among the shown
        // attachments deletes nothing.
        for (long long i = 1; i <= shownAttachments_.count(); ++i) {
            if (shownAttachments_.at(i).get("ID") != id) continue;
            const std::string refused = documentTables.deletePicture(shownAttachments_.at(i), "附件");
            if (!refused.empty()) showMessageBox(refused);
            // The attachments as they stand now.
            showRepairNoteAttachments();
            return;
        }
    }
}

// The position is stored at each move and read again through knowledge::splitterStart at the next
// opening. It is set before the layout, which asks the splitter for it.
void RepairAssistantForm::onKnowledgeSplitterMoved(int position)
{
    分隔条1.setPosition(position);
    platform::writePrivateProfileString("维修资料", "分隔条1", std::to_string(position), sysIniPath);
    layoutRepairAssistant();
}

void RepairAssistantForm::onEditorToolbarClick(int index)
{
    forms::RichCharFormat f = 编辑框备注.selectionCharFormat();
    if (index == kBold || index == kItalic || index == kUnderline) {
        // The effects are put together from the three buttons as they now stand: bold 1, italic 2,
        // underline 4, so bold with underline gives 5. This relies on onRemarkSelectionChanged
        // having matched the buttons to the selection; italic clicked on bold text then gives 3
        // and keeps the bold.
        f.effects = (工具条1.buttonChecked(kBold) ? 1 : 0) | (工具条1.buttonChecked(kItalic) ? 2 : 0) |
                    (工具条1.buttonChecked(kUnderline) ? 4 : 0);
        编辑框备注.setSelectionCharFormat(f);
        return;
    }
    switch (index) {
    case kUndo:
    case kRedoUndo: 编辑框备注.undo(); return;
    case kCut: 编辑框备注.cut(); break;
    case kCopy: 编辑框备注.copy(); break;
    case kPaste: 编辑框备注.paste(); break;
    case kAlignLeft:
    case kAlignCentre:
    case kAlignRight: {
        forms::RichParaFormat p;
        // Needs the three alignment constants to follow one another; left gives 1.
        // onRemarkSelectionChanged uses the same formula to find the button to press.
        p.alignment = index - kAlignLeft + 1;
        编辑框备注.setSelectionParaFormat(p);
        break;
    }
    case kFont:
        通用对话框1.setKind(forms::CommonDlg::Font);
        通用对话框1.fontFace = f.face;
        通用对话框1.fontSize = f.size;
        通用对话框1.fontEffects = f.effects & 7;
        // A cancelled dialog leaves the text alone: returning here skips the format applied at the
        // end.
        if (!通用对话框1.open()) return;
        f.size = 通用对话框1.fontSize;
        f.face = 通用对话框1.fontFace;
        // The dialog's strikeout and colour do not reach the text.
        f.effects = 通用对话框1.fontEffects & 7;
        break;
    case kTextColour:
        // The choice arrives as the picker's event and is applied there; the format read before it
        // must not take it back.
        颜色选择器_文本色.open();
        return;
    case kBackColour: 颜色选择器_背景色.open(); return;
    default: return;
    }
    // Reached by the cases that break, not by those that return: it applies the format read at the
    // start, for the font case with the dialog's choices in it.
    编辑框备注.setSelectionCharFormat(f);
}

// Carries the format at the selection over to the toolbar and the text colour picker. Automatic
// colour is no colour value of its own, so the picker shows 0, black, for it.
void RepairAssistantForm::onRemarkSelectionChanged()
{
    const forms::RichCharFormat f = 编辑框备注.selectionCharFormat();
    const forms::RichParaFormat p = 编辑框备注.selectionParaFormat();
    if (f.colour != forms::RichCharFormat::kAutoColour) 颜色选择器_文本色.setColour(static_cast<int>(f.colour));
    else 颜色选择器_文本色.setColour(0);
    工具条1.setButtonChecked(kBold, f.effects & 1);
    工具条1.setButtonChecked(kItalic, f.effects & 2);
    工具条1.setButtonChecked(kUnderline, f.effects & 4);
    for (int i : {kAlignLeft, kAlignCentre, kAlignRight}) 工具条1.setButtonChecked(i, p.alignment == i - kAlignLeft + 1);
}

// 0 swallows the key and 1 lets it through, so keys reach the remark only while editing.
int RepairAssistantForm::onRemarkKeyDown(int) { return mode().empty() ? 0 : 1; }

void RepairAssistantForm::onRemarkRightClick() { 编辑框右键.popup(); }

void RepairAssistantForm::onTextColourChosen()
{
    // The format is read at this moment, after the picker has closed, so only the colour differs
    // from what the selection has now.
    forms::RichCharFormat f = 编辑框备注.selectionCharFormat();
    f.colour = static_cast<std::uint32_t>(颜色选择器_文本色.colour());
    编辑框备注.setSelectionCharFormat(f);
}

// Makes the window known by name; until this has run, a request for "RepairAssistantForm" finds no
// factory. The request itself is not used, as the window starts the same way each time.
void registerRepairAssistantWindow()
{
    registerWindow("RepairAssistantForm", [](const WindowRequest&) { return std::make_unique<RepairAssistantForm>(); });
}
