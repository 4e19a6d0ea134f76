/*
 * Runs a two-page wizard that picks an Excel file and a target table, pairs sheet columns with the
 * target's fields, and hands the result to importRows. Next checks page one, then rebuilds the
 * choice boxes, the tree and the field catalogue for the ticked target before it reads the sheet's
 * columns, so that order matters. A pairing lives in two places, the row of the pairing list and
 * the mark in importCatalogue; pairRow and unpairImportRow change both together. runImport copies
 * the controls into one ImportRequest and keeps the window responsive through the progress
 * callback while the importer works.
 */
#include "admin/importwizardform.h"

#include <memory>
#include <utility>
#include <vector>

#include "common/excelexchange.h"
#include "common/modules/windowregistry.h"
#include "common/text.h"
#include "data/generictables.h"
#include "data/mastertables.h"
#include "data/tablepatterns.h"
#include "platform/dialogs.h"
#include "platform/files.h"
#include "platform/forms/app.h"
#include "platform/forms/placing.h"
#include "platform/messageanswers.h"

namespace {

constexpr int kImportPageOne = 0;
constexpr int kImportPageTwo = 1;
constexpr int kImportWindowHeight = 470;
constexpr int kImportPopupWidth = 170;
constexpr int kImportFreeWidth = 80;
// The pairing list's columns.
constexpr int kImportNewNameColumn = 2;
// Window events wait this many records between two turns while the rows are read.
constexpr int kImportEventsEvery = 20;

const char* const kImportNothingPaired = "无对应的新条目字段名称。\r\n\r\n请在表格中 点击右键！";
const char* const kImportNoCategoryYet = "还没有建立自定义类别！\r\n\r\n请先在类别设置中新建一个类别，再导入。";

}  // namespace

ImportWizardForm::ImportWizardForm()
    : forms::Window("ImportWizardForm", 620, kImportWindowHeight, "导入操作向导"),
      高级选择夹1(add<forms::PageControl>("高级选择夹1", 4, 4, 604, 388)),
      标签1(forms::addLabel(*this, "标签1", 20, 22, 60, "文件名")),
      编辑框文件名(add<forms::EditBox>("编辑框文件名", 84, 20, 410, 22)),
      按钮浏览(add<forms::Button>("按钮浏览", 502, 19, 74, 24)),
      标签2(forms::addLabel(*this, "标签2", 20, 60, 64, "导入类别")),
      超级列表框类别(add<forms::ListView>("超级列表框类别", 84, 58, 492, 200)),
      标签3(forms::addLabel(*this, "标签3", 20, 280, 556, "重要提示:导入功能是不可逆的，建议在导入前先备份数据！")),
      标签4(forms::addLabel(*this, "标签4", 10, 14, 46, "工作表")),
      组合框1(add<forms::ComboBox>("组合框1", 58, 11, 190, 22)),
      标签5(forms::addLabel(*this, "标签5", 262, 14, 34, "字段")),
      编辑框开始行(add<forms::EditBox>("编辑框开始行", 298, 11, 50, 22)),
      按钮1取列(add<forms::Button>("按钮1取列", 356, 10, 60, 24)),
      超级列表框配对(add<forms::ListView>("超级列表框配对", 10, 42, 386, 264)),
      树型框1(add<forms::TreeBox>("树型框1", 404, 140, 186, 166)),
      标签6(forms::addLabel(*this, "标签6", 404, 44, 186, "")),
      组合框类别(add<forms::ComboBox>("组合框类别", 404, 64, 186, 22)),
      标签单据分类(forms::addLabel(*this, "标签单据分类", 404, 92, 186, "单据分类")),
      组合框单据分类(add<forms::ComboBox>("组合框单据分类", 404, 112, 186, 22)),
      超级按钮同名(add<forms::SuperBtn>("超级按钮同名", 10, 318, 110, 26)),
      超级按钮模板(add<forms::SuperBtn>("超级按钮模板", 128, 318, 86, 26)),
      超级按钮引入模板1(add<forms::SuperBtn>("超级按钮引入模板1", 222, 318, 86, 26)),
      进度条1(add<forms::ProgressBar>("进度条1", 10, 317, 386, 28)),
      按钮上一步(add<forms::Button>("按钮上一步", 420, 400, 88, 28)),
      按钮下一步(add<forms::Button>("按钮下一步", 516, 400, 88, 28)),
      按钮导入(add<forms::Button>("按钮导入", 516, 400, 88, 28)),
      超级列表框1(add<forms::ListView>("超级列表框1", 0, 0, kImportPopupWidth, 264)),
      气球提示框1(add<forms::QTip>("气球提示框1", 0, 0, 0, 0)),
      通用对话框1(add<forms::CommonDlg>("通用对话框1", 0, 0, 0, 0))
{
    高级选择夹1.addItem("选择文件");
    高级选择夹1.addItem("字段配对");
    for (forms::Control* c : std::initializer_list<forms::Control*>{&标签1, &编辑框文件名, &按钮浏览, &标签2, &超级列表框类别, &标签3})
        高级选择夹1.placeOnPage(*c, kImportPageOne);
    // 按钮上一步, 按钮下一步 and 按钮导入 are on neither page, so they stay in place while the pages change
    // under them.
    for (forms::Control* c : std::initializer_list<forms::Control*>{
             &标签4, &组合框1, &标签5, &编辑框开始行, &按钮1取列, &超级列表框配对, &树型框1, &标签6, &组合框类别, &标签单据分类,
             &组合框单据分类, &超级按钮同名, &超级按钮模板, &超级按钮引入模板1, &进度条1, &超级列表框1})
        高级选择夹1.placeOnPage(*c, kImportPageTwo);

    按钮浏览.setCaption("浏览");
    超级列表框类别.setCheckBoxes(true);
    超级列表框类别.addColumn("需导入类别", 150);
    超级列表框类别.addColumn("说明", 300);
    // The rows follow the order of importTargets(), and onImportWizardNext uses a ticked row's
    // number as the index into that same vector. Sorting or filtering this list alone would import
    // into the wrong table.
    for (const ImportTarget& target : importTargets()) {
        const int row = 超级列表框类别.addItem(target.caption);
        超级列表框类别.setItemText(row, 1, target.note);
    }
    标签3.setTextColour(0x0000FF);
    编辑框开始行.setText("1");
    按钮1取列.setCaption("取列");
    超级列表框配对.setCheckBoxes(true);
    超级列表框配对.addColumn("原条目名称Excel", 150);
    超级列表框配对.addColumn("对应到", 50);
    超级列表框配对.addColumn("新条目名称", 150);
    树型框1.setCheckBoxes(true);
    组合框单据分类.addItem("维修检测界面");
    组合框单据分类.addItem("安装管理界面");
    for (auto [button, caption] : {std::pair{&超级按钮同名, "同名自动对应"}, std::pair{&超级按钮模板, "存为模板"},
                                   std::pair{&超级按钮引入模板1, "引入模板"}}) {
        button->setCaption(caption);
        button->setBuiltInLook(true);
    }
    进度条1.setVisible(false);
    按钮上一步.setCaption("上一步");
    按钮下一步.setCaption("下一步");
    按钮导入.setCaption("导入");
    按钮导入.setVisible(false);
    超级列表框1.setVisible(false);
    通用对话框1.filter = "EXCEL文件(*.xls,*.xlsx)|*.xls;*.xlsx";
    通用对话框1.defaultExtension = "*.xls";

    using forms::Event;
    namespace ev = forms::ev;
    on(ev::Created, [this](const Event&) { return onImportWizardCreated(), 0; });
    // Escape closes as the close box does; not while the rows are being read and written.
    setClosesOnEscape(true);
    on(ev::CloseQuery, [this](const Event&) { return importRunning_ ? 0 : 1; });
    on(ev::Resized, [this](const Event&) { return onImportWizardResized(), 0; });
    按钮浏览.on(ev::Clicked, [this](const Event&) { return browseImportFile(), 0; });
    按钮下一步.on(ev::Clicked, [this](const Event&) { return onImportWizardNext(), 0; });
    按钮上一步.on(ev::Clicked, [this](const Event&) { return onImportWizardBack(), 0; });
    超级列表框类别.on(ev::ItemChecked, [this](const Event& e) { return onImportTargetChecked(e.a, e.b), 0; });
    按钮1取列.on(ev::Clicked, [this](const Event&) { return readSheetColumns(), 0; });
    超级按钮同名.on(ev::Clicked, [this](const Event&) { return pairSameNamedColumns(), 0; });
    超级列表框配对.on(ev::RightButtonDown, [this](const Event& e) {
        // As the system's list does, a right click selects the row under the mouse first.
        const int row = 超级列表框配对.itemAt(e.a, e.b);
        // A click beside the rows gives a row below 0 and leaves the earlier selection, which is
        // then the row pairImportColumn works on.
        if (row >= 0) 超级列表框配对.setCurrentIndex(row);
        return pairImportColumn(), 0;
    });
    超级列表框配对.on(ev::ItemChecked, [this](const Event& e) { return onPairingRowChecked(e.a, e.b), 0; });
    超级列表框1.on(ev::SelectionChanged, [this](const Event& e) { return onPopupFieldChosen(e.a), 0; });
    超级列表框1.on(ev::LostFocus, [this](const Event&) { return onFieldPopupFocusLost(), 0; });
    高级选择夹1.on(ev::LeftButtonDown, [this](const Event&) { return hideFieldPopup(), 0; });
    高级选择夹1.on(ev::ItemClicked, [this](const Event&) { return hideFieldPopup(), 0; });
    按钮导入.on(ev::Clicked, [this](const Event&) { return runImport(), 0; });
}

void ImportWizardForm::onImportWizardCreated()
{
    setOuterSize(outerWidth(), kImportWindowHeight);
    高级选择夹1.setCurrentItem(kImportPageOne);
    // Only the buttons switch the pages.
    高级选择夹1.setItemEnabled(kImportPageTwo, false);
    onImportWizardResized();
}

// Lays the progress bar over the row of buttons below the pairing list, one pixel beyond them
// above and below. With the constructor's numbers the buttons start at 318 and are 26 high, so the
// bar starts at 317 and is 28 high; it takes its left edge and its width of 386 from the list.
void ImportWizardForm::onImportWizardResized()
{
    进度条1.move(超级列表框配对.left(), 超级按钮模板.top() - 1, 超级列表框配对.width(), 超级按钮模板.height() + 2);
}

void ImportWizardForm::browseImportFile()
{
    通用对话框1.setKind(forms::CommonDlg::Open);
    if (通用对话框1.open()) 编辑框文件名.setText(通用对话框1.fileName);
}

// On page one every check returns before the page changes, so a missing file, no ticked target, no
// sheet or an empty header row leaves the user where they were. Only when all of them pass does
// the import button appear and the page switch run.
void ImportWizardForm::onImportWizardNext()
{
    按钮导入.setVisible(false);
    if (高级选择夹1.currentItem() == kImportPageOne) {
        const std::string path = 编辑框文件名.text();
        if (!platform::fileExists(path)) {
            showMessageBox("Excel 文件不存在！");
            return;
        }
        // Rebuilt from the ticks at each press, so that a target chosen earlier does not survive
        // once its tick is gone; an empty name afterwards means nothing is ticked.
        importTargetTable.clear();
        for (int row = 0; row < 超级列表框类别.count(); ++row)
            if (超级列表框类别.itemChecked(row)) {
                importTargetTable = importTargets()[row].table;
                break;
            }
        if (importTargetTable.empty()) {
            showMessageBox("请选择导入数据类型！");
            return;
        }
        std::vector<std::string> sheets;
        excelExchange.listSheets(path, sheets);
        if (sheets.empty()) {
            // The exchange's own error goes first when it has one; the general text is for a file
            // that was read without an error but names no sheet.
            showMessageBox(excelExchange.error().empty() ? "当前文档查询不到可用工作表！" : excelExchange.error());
            return;
        }
        组合框1.clear();
        for (const std::string& sheet : sheets) 组合框1.addItem(sheet);
        // A sheet has to be selected before readSheetColumns runs, since that takes the sheet's
        // name from this box.
        组合框1.setCurrentIndex(0);
        // Emptied before setUpImportTarget swaps the catalogue. The old rows hold field numbers of
        // the previous target, and readSheetColumns would otherwise unpair them against the new
        // catalogue and mark unrelated fields as free.
        超级列表框配对.clear();
        setUpImportTarget();
        // A sheet without rows has nothing to pair or import: said here rather than by nothing
        // happening at 导入.
        if (readSheetColumns() && 超级列表框配对.count() == 0) {
            showMessageBox("工作表“" + 组合框1.text() + "”第" + 编辑框开始行.text() + "行没有数据，没有可导入的列！");
            return;
        }
        // The import button covers the next button instead of replacing it; next stays visible
        // underneath, so hiding the import button is enough to bring it back.
        按钮导入.move(按钮下一步.left(), 按钮下一步.top(), 按钮下一步.width(), 按钮下一步.height());
        按钮导入.setVisible(true);
        按钮导入.bringToFront();
    }
    if (高级选择夹1.currentItem() < 高级选择夹1.itemCount() - 1) {
        const int next = 高级选择夹1.currentItem() + 1;
        // The new page is enabled before it becomes current and the old one disabled after, which
        // leaves exactly one page enabled and keeps the tabs from being used to skip the checks.
        // From page 0, page 1 is enabled and shown, then page 0 is disabled.
        高级选择夹1.setItemEnabled(next, true);
        高级选择夹1.setCurrentItem(next);
        高级选择夹1.setItemEnabled(next - 1, false);
    }
}

// Returns to page one with the same enable, switch, disable order as the way forward. The pairings
// stay in the list for now, but a next press that passes its checks clears them, even for the same
// file and target.
void ImportWizardForm::onImportWizardBack()
{
    按钮导入.setVisible(false);
    hideFieldPopup();
    const int page = 高级选择夹1.currentItem();
    if (page <= kImportPageOne) return;
    高级选择夹1.setItemEnabled(page - 1, true);
    高级选择夹1.setCurrentItem(page - 1);
    高级选择夹1.setItemEnabled(page, false);
}

// Makes the check boxes act as a single choice: every tick is cleared, then the clicked row gets
// its new state back. Unticking the ticked row therefore leaves none, which onImportWizardNext
// refuses.
void ImportWizardForm::onImportTargetChecked(int row, int state)
{
    for (int i = 0; i < 超级列表框类别.count(); ++i) 超级列表框类别.setItemChecked(i, false);
    超级列表框类别.setItemChecked(row, state != 0);
}

// Fits page two to importTargetTable. The category box serves wxsj, pjsj, wxxm and khsj, the order
// class only wxsj, and the tree every target but wxsj and fwxm. Visibility is more than looks
// here: runImport demands a choice only from visible boxes, and importRequest reads ticks only
// from a visible tree.
void ImportWizardForm::setUpImportTarget()
{
    组合框单据分类.setVisible(false);
    标签单据分类.setVisible(false);
    组合框类别.clear();
    树型框1.clear();
    const std::string& t = importTargetTable;
    const bool categoryBox = t == "wxsj" || t == "pjsj" || t == "wxxm" || t == "khsj";
    标签6.setVisible(categoryBox);
    组合框类别.setVisible(categoryBox);
    树型框1.setVisible(t != "wxsj" && t != "fwxm");
    if (t == "wxsj") {
        标签6.setText("工单状态");
        genericTables.fillCombo("ztk", 组合框类别, "MC", "MC <>''");
        组合框单据分类.setVisible(true);
        标签单据分类.setVisible(true);
    } else if (t == "pjsj") {
        标签6.setText("配件类别");
        // The blank entry is a real choice at position 0 with data 0, so it passes the check in
        // runImport that refuses position -1. The kinds 1 to 4 follow, each at the position equal
        // to its number.
        组合框类别.addItem("", 0);
        for (int kind = 1; kind <= 4; ++kind) 组合框类别.addItem(normalizeGoodsKind(std::to_string(kind)), kind);
        genericTables.loadTree("pjlbsj", 树型框1, {"所有配件"}, {-1}, {});
    } else if (t == "wxxm") {
        标签6.setText("项目类别");
        for (auto [text, data] : {std::pair{" 报修故障", 1010}, std::pair{" 故障原因", 1015}, std::pair{" 维修措施", 1020},
                                  std::pair{" 超期原因", 1035}})
            组合框类别.addItem(text, data);
        fillBrandCategoryTree();
    } else if (t == "khsj") {
        标签6.setText("单位类别");
        组合框类别.addItem(" 往来单位", 1);
        组合框类别.addItem(" 厂家品牌", 2);
        genericTables.loadTree("khlbsj", 树型框1, {"所有分类", "维修自分类"}, {-1, -6}, {});
    } else {
        fillBrandCategoryTree();
    }
    // No choice is preset, so the user has to pick one; runImport stops with a balloon while a
    // visible box stands at -1.
    组合框类别.setCurrentIndex(-1);
    组合框单据分类.setCurrentIndex(-1);
    // A fresh catalogue also drops all pairing marks of the previous target.
    importCatalogue = buildImportCatalogue(t);
}

// Builds two roots with data 0, brands first and appliance categories second, whose children carry
// their record IDs. IDs of the two tables can coincide, so a value alone does not tell which is
// meant; importRequest sends the root's caption along with it.
void ImportWizardForm::fillBrandCategoryTree()
{
    树型框1.clear();
    const int brands = 树型框1.insertItem(-1, "厂家品牌", 0);
    for (const RecordRow& row : masterTables.listBrands())
        树型框1.insertItem(brands, row.get("MC"), static_cast<int>(readNumber(row.view("ID"))));
    const int categories = 树型框1.insertItem(-1, "电器类别", 0);
    for (const RecordRow& row : masterTables.listApplianceCategories())
        树型框1.insertItem(categories, row.get("MC"), static_cast<int>(readNumber(row.view("ID"))));
    树型框1.expand(0);
}

// Also serves the button that reads the columns again after another sheet or header row was
// chosen. The rows must be unpaired before loadSheet refills the list, because their item values
// are what tells which fields to free; lost without that, those fields would stay marked as paired
// and no longer be offered.
bool ImportWizardForm::readSheetColumns()
{
    hideFieldPopup();
    // A new column list starts unpaired: every field is offered again.
    for (int row = 0; row < 超级列表框配对.count(); ++row) unpairImportRow(row);
    return excelExchange.loadSheet(编辑框文件名.text(), 组合框1.text(), 超级列表框配对,
                            static_cast<int>(readNumber(编辑框开始行.text())));
}

// The item value holds the field number counted from 1, which is what the request and the
// unpairing go by; the caption in the third column is for the user and for the check in runImport.
// The field must be valid and free, as nothing is checked here.
void ImportWizardForm::pairRow(int row, int field)
{
    超级列表框配对.setItemText(row, kImportNewNameColumn, importCatalogue.field(field).caption);
    超级列表框配对.setItemValue(row, field);
    超级列表框配对.setItemChecked(row, true);
    importCatalogue.markPaired(field);
}

void ImportWizardForm::pairSameNamedColumns()
{
    hideFieldPopup();
    if (showMessageBox("当前操作会清除已设置配对信息，是否继续此操作？", kMessageYesNo) != kMessageYes) return;
    std::vector<int> offered;
    for (int field = 1; field <= importCatalogue.count(); ++field)
        if (importCatalogue.offered(field)) offered.push_back(field);
    for (int row = 0; row < 超级列表框配对.count(); ++row) {
        if (超级列表框配对.itemValue(row) > 0) unpairImportRow(row);
        const std::string header = 超级列表框配对.itemCaption(row);
        // Captions must match exactly, including case and blanks. A field is taken out of the
        // offer once used, so of two columns with the same heading only the first is paired with
        // it.
        for (auto it = offered.begin(); it != offered.end(); ++it)
            if (importCatalogue.field(*it).caption == header) {
                pairRow(row, *it);
                offered.erase(it);
                break;
            }
    }
}

// Opens the list of free fields for the selected row. An existing pairing is dissolved first,
// before the list is filled, so that the field just released can be chosen again. Each entry
// carries its field number as item value, since its position shifts with the fields left out.
void ImportWizardForm::pairImportColumn()
{
    const int row = 超级列表框配对.currentIndex();
    if (row < 0) return;
    if (超级列表框配对.itemChecked(row)) {
        if (showMessageBox("此条目已配对，是否清除后重新配对？", kMessageYesNo) != kMessageYes) return;
        if (!unpairImportRow(row)) {
            showMessageBox("清除失败");
            return;
        }
    }
    超级列表框1.clear();
    for (int field = 1; field <= importCatalogue.count(); ++field)
        if (importCatalogue.offered(field)) 超级列表框1.addItem(importCatalogue.field(field).caption, field);
    // With the starting column widths this gives 10 + 150 + 50 + 50 = 260 from the left, so the
    // popup lies over the third column, where the chosen name will appear.
    超级列表框1.move(超级列表框配对.left() + 超级列表框配对.columnWidth(0) + 超级列表框配对.columnWidth(1) + 50,
                     超级列表框配对.top() + 10, kImportPopupWidth, 超级列表框配对.height());
    超级列表框1.setVisible(true);
    超级列表框1.bringToFront();
    // The popup closes when it loses the focus, so it has to hold the focus first.
    超级列表框1.setFocus();
}

void ImportWizardForm::onPopupFieldChosen(int entry)
{
    const int field = 超级列表框1.itemValue(entry);
    const int row = 超级列表框配对.currentIndex();
    // Both checks are needed: field() indexes the catalogue without a range check, and the pairing
    // list may have no selected row.
    if (importCatalogue.isField(field) && row >= 0) pairRow(row, field);
    hideFieldPopup();
}

void ImportWizardForm::onFieldPopupFocusLost() { hideFieldPopup(); }

void ImportWizardForm::hideFieldPopup() { 超级列表框1.setVisible(false); }

// Clearing a tick dissolves the pairing and offers the field again. A tick set by hand is taken
// back, because the row would then count as paired without naming a field.
void ImportWizardForm::onPairingRowChecked(int row, int state)
{
    if (state == 0)
        unpairImportRow(row);
    else
        超级列表框配对.setItemChecked(row, false);  // only a chosen field ticks a row
}

// Undoes pairRow. A row whose value is no field number is left untouched and answers false, which
// pairImportColumn reports and the other callers ignore. The number is read first, as the row's
// value is overwritten with -1 at the end.
bool ImportWizardForm::unpairImportRow(int row)
{
    const int field = 超级列表框配对.itemValue(row);
    if (!importCatalogue.isField(field)) return false;
    importCatalogue.markFree(field);
    超级列表框配对.setItemText(row, kImportNewNameColumn, "");
    超级列表框配对.setItemChecked(row, false);
    超级列表框配对.setItemValue(row, -1);
    return true;
}

void ImportWizardForm::showImportBalloon(forms::Control& at, int dx, int dy, const std::string& text)
{
    气球提示框1.showAt(at.screenLeft() + dx, at.screenTop() + dy, text);
}

// Locks the controls that could change the pairing or start a second import while runImport lets
// window events through. The progress bar is raised above the buttons it covers.
void ImportWizardForm::setImportRunning(bool running)
{
    importRunning_ = running;
    for (forms::Control* c : std::initializer_list<forms::Control*>{&按钮上一步, &按钮导入, &超级列表框配对, &按钮1取列,
                                                                    &编辑框开始行, &超级按钮同名})
        c->setEnabled(!running);
    进度条1.setVisible(running);
    if (running) 进度条1.bringToFront();
}

// Turns the state of the controls into plain values, so that the importer needs nothing from the
// window.
ImportRequest ImportWizardForm::importRequest() const
{
    ImportRequest request;
    request.table = importTargetTable;
    request.connectionText = excelExchange.getConnectionPrefix() + 编辑框文件名.text();
    request.query = "Select * From [" + 组合框1.text() + "]";
    request.headerRow = static_cast<int>(readNumber(编辑框开始行.text()));
    // The row number itself is sent as the sheet column counted from 0, so the list has to keep
    // the sheet's column order; a sorted list would send values into the wrong fields.
    for (int row = 0; row < 超级列表框配对.count(); ++row) {
        const int field = 超级列表框配对.itemValue(row);
        if (超级列表框配对.itemChecked(row) && importCatalogue.isField(field))
            request.columns.push_back({row, importCatalogue.field(field).key, importCatalogue.field(field).caption});
    }
    request.categoryPosition = 组合框类别.currentIndex();
    request.categoryText = 组合框类别.itemText(request.categoryPosition);
    request.categoryData = 组合框类别.itemData(request.categoryPosition);
    request.orderClass = 组合框单据分类.currentIndex();
    request.treeVisible = 树型框1.visible();
    if (request.treeVisible)
        for (int i = 0; i < 树型框1.count(); ++i) {
            if (!树型框1.checked(i)) continue;
            // Climbs to the topmost ancestor to name the tick's group. A ticked brand with ID 5
            // gives 厂家品牌 and 5, while the ticked root itself gives an empty caption and its own
            // data, 0.
            int root = i;
            while (树型框1.parentIndex(root) >= 0) root = 树型框1.parentIndex(root);
            request.ticks.push_back({root == i ? std::string() : 树型框1.itemCaption(root), 树型框1.itemValue(i)});
        }
    return request;
}

// Checks in the order pairing, category, order class, file, and stops at the first that fails,
// with nothing read or written. The file is looked for again because it may have gone since page
// one.
void ImportWizardForm::runImport()
{
    hideFieldPopup();
    bool anyPaired = false;
    for (int row = 0; row < 超级列表框配对.count() && !anyPaired; ++row)
        anyPaired = !超级列表框配对.itemText(row, kImportNewNameColumn).empty();
    if (!anyPaired) return showImportBalloon(超级列表框配对, 220, 80, kImportNothingPaired);
    if (组合框类别.visible() && 组合框类别.currentIndex() < 0)
        return showImportBalloon(组合框类别, 50, 50, "请选择" + 标签6.text() + "！");
    if (组合框单据分类.visible() && 组合框单据分类.currentIndex() < 0)
        return showImportBalloon(组合框单据分类, 50, 50, "请选择" + 标签单据分类.text() + "！");
    if (!platform::fileExists(编辑框文件名.text()) || 组合框1.currentIndex() < 0) {
        showMessageBox("文件不存在，无法开始导入工作！");
        return;
    }

    const ImportRequest request = importRequest();
    进度条1.setPosition(0);
    setImportRunning(true);
    // Gives the window a turn to show the bar and the disabled controls before the reading starts.
    forms::pumpEvents();
    const ImportOutcome outcome = importRows(request, [this](int position, int maximum) {
        // The maximum is set before the position, so that a position is not measured against the
        // range of an earlier sheet.
        if (maximum != 进度条1.maximum()) 进度条1.setMaximum(maximum);
        进度条1.setPosition(position);
        if (position % kImportEventsEvery == 0) forms::pumpEvents();
    });
    // For Failed the importer has already shown its message, so only the controls are released and
    // the user can correct the choices and try again with the pairings kept.
    if (outcome != ImportOutcome::Written) {
        setImportRunning(false);
        if (outcome == ImportOutcome::NoCategory) {
            // The roots stand for all categories and are no category themselves.
            bool anyCategory = false;
            // Decides between two hints: with at least one child whose value is above 0 the user
            // is told to tick one, otherwise to create a category first.
            for (int i = 0; i < 树型框1.count() && !anyCategory; ++i) anyCategory = 树型框1.parentIndex(i) >= 0 && 树型框1.itemValue(i) > 0;
            showImportBalloon(树型框1, 50, 100, anyCategory ? "请选择自定义类别！" : kImportNoCategoryYet);
        }
        return;
    }
    进度条1.setVisible(false);
    // Lets the hidden bar disappear from the screen before the message box waits for the user.
    forms::pumpEvents();
    showMessageBox("导入完成");
    close();
}

// Makes the wizard available under its window name; each call of the factory builds a new form, so
// no path, target or pairing carries over from an earlier one.
void registerImportWizardForm()
{
    registerWindow("ImportWizardForm", [](const WindowRequest&) { return std::make_unique<ImportWizardForm>(); });
}
