/*
 * Runs the statement window: criteria on a tab strip, a grid of rows and a line of page links. The
 * 统计 button goes through queryPartnerStatement, which reads the opening balance, stores the row
 * statement in a global query and shows the first page. Page links call computePartnerStatement
 * alone, so they keep to the stored criteria even when the boxes have changed since. The query and
 * balances are globals and not members, so they are shared by whatever else uses them, and a page
 * can be computed only after a statement has been stored.
 */
#include "reports/partnerstatementform.h"

#include <QTextDocument>

#include "common/dates.h"
#include "common/listwindow/storefilter.h"
#include "common/dialogs/gridsetup.h"
#include "common/listwindow/listwindow.h"
#include "common/money.h"
#include "common/pagerbar.h"
#include "common/picker/pickerform.h"
#include "common/text.h"
#include "data/documenttables.h"
#include "data/generictables.h"
#include "data/tablepatterns.h"
#include "data/sqltext.h"
#include "data/windowdata.h"
#include "documents/opendocument.h"
#include "platform/forms/app.h"
#include "platform/forms/htmlview.h"
#include "platform/forms/keys.h"
#include "reports/partnerstatement.h"
#include "reports/reportparts.h"

#include <algorithm>

namespace {

constexpr int kPartnerStatementWidth = 1100, kPartnerStatementHeight = 600, kPartnerStatementFrameHeight = 92, kPartnerStatementPagerHeight = 24;

// Answers the control itself so that the constructor can create, place and bind a reference member
// in one expression. Rows are 30 apart: row 0 starts at pageTop() + 6, row 1 at pageTop() + 36.
template <class C>
C& onStrip(C& control, forms::PageControl& strip, int left, int row, int width)
{
    control.placeIn(strip, 0);
    control.move(left, strip.pageTop() + 6 + row * 30, width, 22);
    return control;
}

forms::Label& stripLabel(forms::Window& w, forms::PageControl& strip, const char* name, int left, int row, int width,
                         const char* text)
{
    auto& label = onStrip(w.add<forms::Label>(name, 0, 0, width, 20), strip, left, row, width);
    label.setText(text);
    // Three pixels lower than the boxes of the row, so that the text lines up with theirs.
    label.move(left, label.top() + 3, width, 20);
    return label;
}

// Adds the tab page together with the strip, because the member initialisers that follow already
// place their controls on page 0.
forms::PageControl& stripOf(forms::Window& w)
{
    auto& strip = w.add<forms::PageControl>("高级选择夹1", 1, 1, kPartnerStatementWidth - 2, kPartnerStatementFrameHeight);
    strip.addItem("对帐条件");
    return strip;
}

}  // namespace

// The order of the members in the class matters: the strip is declared first, and each later
// initialiser uses it.
PartnerStatementForm::PartnerStatementForm()
    : forms::Window("PartnerStatementForm", kPartnerStatementWidth, kPartnerStatementHeight, "往来对帐表"),
      高级选择夹1(stripOf(*this)),
      标签_报表日期(stripLabel(*this, 高级选择夹1, "标签_报表日期", 8, 0, 64, "报表其间：")),
      日期框1(onStrip(add<forms::DatePicker>("日期框1", 0, 0, 110, 22), 高级选择夹1, 74, 0, 110)),
      日期框2(onStrip(add<forms::DatePicker>("日期框2", 0, 0, 110, 22), 高级选择夹1, 190, 0, 110)),
      单位标签(stripLabel(*this, 高级选择夹1, "单位标签", 312, 0, 64, "往来单位：")),
      组合框单位(onStrip(add<forms::ComboBox>("组合框单位", 0, 0, 200, 22), 高级选择夹1, 378, 0, 200)),
      超级按钮_客户选择(onStrip(add<forms::SuperBtn>("超级按钮_客户选择", 0, 0, 24, 22), 高级选择夹1, 580, 0, 24)),
      仓库标签24(stripLabel(*this, 高级选择夹1, "仓库标签24", 616, 0, 64, "帐户信息：")),
      组合框仓库(onStrip(add<forms::ComboBox>("组合框仓库", 0, 0, 140, 22), 高级选择夹1, 682, 0, 140)),
      选择框1(onStrip(add<forms::CheckBox>("选择框1", 0, 0, 18, 22), 高级选择夹1, 8, 1, 18)),
      自分类标签(stripLabel(*this, 高级选择夹1, "自分类标签", 28, 1, 70, "货品物料：")),
      编辑框货品自分类(onStrip(add<forms::EditBox>("编辑框货品自分类", 0, 0, 180, 22), 高级选择夹1, 100, 1, 180)),
      图形按钮_下拉(onStrip(add<forms::SuperBtn>("图形按钮_下拉", 0, 0, 22, 22), 高级选择夹1, 282, 1, 22)),
      单位标签1(stripLabel(*this, 高级选择夹1, "单位标签1", 312, 1, 88, "货品系统分类：")),
      组合框系统分类(onStrip(add<forms::ComboBox>("组合框系统分类", 0, 0, 100, 22), 高级选择夹1, 402, 1, 100)),
      选择框2(onStrip(add<forms::CheckBox>("选择框2", 0, 0, 110, 22), 高级选择夹1, 516, 1, 110)),
      统计超级按钮(onStrip(add<forms::SuperBtn>("统计超级按钮", 0, 0, 56, 24), 高级选择夹1, 840, 0, 56)),
      导出超级按钮(onStrip(add<forms::SuperBtn>("导出超级按钮", 0, 0, 56, 24), 高级选择夹1, 900, 0, 56)),
      打印超级按钮(onStrip(add<forms::SuperBtn>("打印超级按钮", 0, 0, 56, 24), 高级选择夹1, 960, 0, 56)),
      高级表格1(add<forms::EGrid>("高级表格1", 1, kPartnerStatementFrameHeight + 1, kPartnerStatementWidth - 2,
                                  kPartnerStatementHeight - kPartnerStatementFrameHeight - kPartnerStatementPagerHeight - 4)),
      简单超文本框1(add<forms::SimpleHtml>("简单超文本框1", 1, kPartnerStatementHeight - kPartnerStatementPagerHeight, kPartnerStatementWidth - 2,
                                          kPartnerStatementPagerHeight))
{
    超级按钮_客户选择.setCaption("…");
    超级按钮_客户选择.setTip("查找单位");
    图形按钮_下拉.setCaption("▼");
    选择框2.setCaption("显示货品明细");
    统计超级按钮.setCaption("统计");
    导出超级按钮.setCaption("导出");
    打印超级按钮.setCaption("打印");
    高级表格1.setEditable(false);
    // Without a margin or scroll bar the page links fit the 24-pixel line.
    简单超文本框1.view().document()->setDocumentMargin(0);
    简单超文本框1.view().setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);

    using forms::Event;
    namespace ev = forms::ev;
    on(ev::Created, [this](const Event&) { return onPartnerStatementCreated(), 0; });
    on(ev::Resized, [this](const Event&) { return onPartnerStatementResized(), 0; });
    统计超级按钮.on(ev::Clicked, [this](const Event&) { return queryPartnerStatement(), 0; });
    高级表格1.on(ev::DoubleClick, [this](const Event&) { return openStatementDocument(), 0; });
    超级按钮_客户选择.on(ev::Clicked, [this](const Event&) { return pickStatementPartner(), 0; });
    // Ticking starts a fresh choice and clears the text with its tag; unticking only puts the
    // caption back and leaves the text alone.
    选择框1.on(ev::Clicked, [this](const Event&) {
        if (!选择框1.checked()) return 自分类标签.setText("货品物料："), 0;
        编辑框货品自分类.setText("");
        编辑框货品自分类.tag.clear();
        自分类标签.setText("货品自分类");
        return 0;
    });
    编辑框货品自分类.on(ev::KeyDown, [this](const Event& e) {
        // Delete empties the whole box at once, and the tag goes with the text so that no stale
        // value stays behind it.
        if (e.a == forms::vk::Delete) {
            编辑框货品自分类.setText("");
            编辑框货品自分类.tag.clear();
        }
        return 0;
    });
    // The statement's balance runs on over the pages, each taking up from SQL what came before it.
    简单超文本框1.on(ev::LinkClicked, [this](const Event& e) {
        int page = 0;
        // The answer is tested and not the number, because page is 0 both for a link that is no
        // page link and as the first page's own value.
        if (pageLinkTarget(e.text, page)) computePartnerStatement(page);
        return 0;
    });
    打印超级按钮.on(ev::Clicked, [this](const Event&) { return listwindow::printListGrid(高级表格1), 0; });
    导出超级按钮.on(ev::Clicked, [this](const Event&) { return listwindow::exportListGrid(高级表格1), 0; });
}

void PartnerStatementForm::onPartnerStatementCreated()
{
    日期框2.setValue(platform::datePart(getCurrentDateTime()));
    // The range opens on the last 30 days up to today.
    日期框1.setValue(日期框2.value() - 30);
    genericTables.fillCombo("kjkm", 组合框仓库, "MC", "(BH like '1001%' or BH like '1002%') and XS <> '真'", std::nullopt, false);
    组合框仓库.insertItem(0, "全部仓库", 0);
    组合框仓库.setCurrentIndex(0);
    // The blank entry carries 0, so choosing it later has the same effect as no choice: all
    // partners.
    组合框单位.addItem("", 0);
    组合框单位.setCurrentIndex(-1);
    组合框系统分类.clear();
    for (int kind = 1; kind <= 4; ++kind) 组合框系统分类.addItem(normalizeGoodsKind(std::to_string(kind)), kind);
    if (组合框系统分类.count() >= 4) 组合框系统分类.insertItem(0, "全部", 0);
    组合框系统分类.setCurrentIndex(-1);
    std::vector<int> widths;
    std::vector<std::string> captions;
    // The grid starts in the document layout; queryPartnerStatement sets the columns again by the
    // state of 选择框2.
    partnerstatement::gridColumns(false, widths, captions);
    setupGridColumns(高级表格1, 22, 1, widths, captions);
    onPartnerStatementResized();
}

void PartnerStatementForm::queryPartnerStatement()
{
    // A refused range stops here, before the grid, the stored statement or the balances are
    // touched.
    if (!reports::pickedRangeTaken(日期框1, 日期框2, 标签_报表日期.text())) return;
    const std::string from = formatDate(日期框1.value(), 0), to = formatDate(日期框2.value(), 1);
    const int chosen = 组合框单位.currentIndex();
    // No selection and the blank entry both give 0, for which the filter leaves the partner out.
    const long long partner = chosen < 0 ? 0 : 组合框单位.itemData(chosen);
    std::vector<int> widths;
    std::vector<std::string> captions;
    partnerstatement::gridColumns(选择框2.checked(), widths, captions);
    setupGridColumns(高级表格1, 22, 1, widths, captions);
    if (选择框2.checked()) {
        // The goods-detail grid has other columns: no pager may write statement rows into it.
        partnerStatementQuery.setSql(std::string());
        简单超文本框1.setContent(std::string());
        return;
    }
    // The same scope goes into the opening and the rows; with different ones the balance would
    // start from documents of other stores.
    const std::string store = storeScopeCondition("wxsj.MDID", operatorStoreScope());
    const RecordRow opening = documentTables.queryRow(partnerstatement::openingStatement(from, partner, store));
    partnerStatementOpening = opening.get("ye");
    // Until a page has been read, the balance after the last row shown is the opening itself.
    partnerStatementBalance = partnerStatementOpening;
    partnerStatementQuery.setPageSize(100);
    // The dates, partner and store are now fixed in the text of the statement, which page links
    // reuse as it stands.
    partnerStatementQuery.setSql(partnerstatement::rowsStatement(from, to, partner, store));
    computePartnerStatement(0);
}

// Each page works out its starting balance afresh, so pages can be opened in any order. With an
// opening of 500 and earlier rows that moved it by 120, the page starts at 620; a first row with a
// net amount of 90 and a payment of 40 then shows 670.
void PartnerStatementForm::computePartnerStatement(int page)
{
    // The statement is empty before the first 统计 and while the goods-detail layout is shown.
    if (partnerStatementQuery.getSql().empty()) return;
    forms::showWaitCursor();
    // The page is set before the offset is read, as the offset depends on it.
    partnerStatementQuery.setPage(page);
    // The balance before this page: the opening plus what the earlier rows moved it by.
    double balance = readNumber(partnerStatementOpening);
    const int offset = partnerStatementQuery.getOffset();
    // With offset 0 no rows come before the page, which saves the extra query.
    if (offset > 0)
        balance += readNumber(
            documentTables.queryRow(partnerstatement::movedBeforeStatement(partnerStatementQuery.getSql(), offset)).get("moved"));
    Pager pager = documentTables.queryPage(partnerStatementQuery);
    // A failed read leaves before the rows are filled and partnerStatementBalance is changed, and
    // this way out has to restore the cursor too.
    if (reports::failedPageRead(pager, partnerStatementQuery, 高级表格1, &简单超文本框1)) return forms::restoreCursor();
    int row = refillGridRows(高级表格1, static_cast<int>(pager.rows().count()));
    for (const RecordRow& r : pager.rows()) {
        const partnerstatement::ListedRow listed = partnerstatement::listedRow(r, balance);
        高级表格1.setRowTexts(row++, 0, {listed.cells.begin(), listed.cells.begin() + partnerstatement::kColumns});
        // Carries the unrounded balance on; only the cell text is cut to two decimals, so rounding
        // does not add up over the rows.
        balance = listed.balance;
    }
    partnerStatementBalance = moneyNumber(balance);
    简单超文本框1.setContent(renderPagerHtml(pager));
    forms::restoreCursor();
}

void PartnerStatementForm::openStatementDocument()
{
    const int row = 高级表格1.focusRow();
    // Row 0 holds the captions, so a double click there opens nothing.
    if (row < 1) return;
    // The id sits in the last, zero-width column, so counting from the end works for both layouts.
    const std::string id = 高级表格1.cellText(row, 高级表格1.colCount() - 1);
    if (readNumber(id) <= 0) return;
    // The document is looked up again because openDocument needs its kind, which the grid does not
    // hold as a code; a document no longer found opens nothing.
    const RecordRow found = documentTables.findDocument(" where ID =" + quoteSql(id));
    const std::string foundId = found.get("ID"), kind = found.get("KID");
    if (readNumber(foundId) > 0 && !kind.empty()) openDocument(kind, foundId, 0, 0);
}

void PartnerStatementForm::pickStatementPartner()
{
    // The list is shared, so it is emptied first; otherwise closing the picker without a choice
    // would take up the ids of an earlier pick.
    pickerResultIds.clear();
    openPickerForm("khsj", this);
    if (!pickerResultIds.empty()) selectRecordInCombo("khsj", 组合框单位, firstPickedId(pickerResultIds));
}

// The order counts: the grid is placed under the strip, then the page links under the grid's new
// bottom edge. A client height of 600 with a strip of 92 and a link line of 24 leaves 480 for the
// grid, and the links start at 574.
void PartnerStatementForm::onPartnerStatementResized()
{
    const int w = clientWidth(), h = clientHeight();
    高级选择夹1.move(1, 1, w - 2, 高级选择夹1.height());
    高级表格1.move(高级选择夹1.left(), 高级选择夹1.top() + 高级选择夹1.height(), 高级选择夹1.width(),
                std::max(0, h - 高级选择夹1.height() - 简单超文本框1.height() - 4));
    简单超文本框1.move(1, 高级表格1.top() + 高级表格1.height() + 1, w - 2, 简单超文本框1.height());
    高级表格1.setVisible(true);
    打印超级按钮.setVisible(true);
    导出超级按钮.setVisible(true);
}
