/*
 * Runs what money document windows have in common on state the window owns: document ID, kind and
 * header are references, and the window's own routines come in as callbacks. Button events lead to
 * browsing, a new document, printing or a save; browsing, 新建 and the close query pass
 * confirmChanges first. The rows in loaded are taken before the header is read and again after a
 * write, so that a later save or print can tell whether the stored document has moved on. The free
 * functions below serve the header band, the combos and the line grid.
 */
#include "finance/documentframe.h"

#include <utility>

#include "common/dates.h"
#include "common/dialogs/balloon.h"
#include "common/dialogs/waitform.h"
#include "common/fieldpanel/panelvalues.h"
#include "common/listwindow/storefilter.h"
#include "common/picker/pickerform.h"
#include "common/session.h"
#include "data/documenttables.h"
#include "data/generictables.h"
#include "data/mastertables.h"
#include "data/rights.h"
#include "data/sqltext.h"
#include "documents/documentbrowse.h"
#include "documents/documentengine.h"
#include "documents/engineparts.h"
#include "documents/loadeddocument.h"
#include "finance/documentwindowparts.h"
#include "platform/datetime.h"
#include "platform/dialogs.h"
#include "platform/forms/app.h"
#include "platform/messageanswers.h"

namespace moneydoc {

namespace {

void tell(const std::string& text) { showMessageBox(text, 0, std::string()); }

}  // namespace

// Only references are kept, so the window's parts must outlive the frame, and browse and
// newDocument change its ID in place. The handlers bound later capture this, so the frame must
// stay at its address. showHeader, startNew and saveButton are called untested: an empty one
// throws std::bad_function_call.
DocumentFrame::DocumentFrame(forms::Window& window, forms::TransLabel& notice, forms::QTip& balloon, std::string& documentId,
                             RecordRow& kind, RecordRow& header)
    : window_(window), notice_(notice), balloon_(balloon), documentId_(documentId), kind_(kind), header_(header)
{
    setupSavingNotice(notice_);
}

void DocumentFrame::bindWindow(std::function<void()> init, std::function<void()> layout)
{
    // Escape closes as the close box does, asking first about what was typed.
    window_.setClosesOnEscape(true);
    window_.on(forms::ev::Created, [init = std::move(init)](const forms::Event&) { return init(), 0; });
    window_.on(forms::ev::CloseQuery, [this](const forms::Event&) { return canClose() ? 1 : 0; });
    window_.on(forms::ev::Resized, [layout = std::move(layout)](const forms::Event&) { return layout(), 0; });
}

void DocumentFrame::bindToolbars(const Toolbars& bars, const char* newItem, forms::ComboBox& templates, const char* habitKey)
{
    templates_ = &templates;
    // The pointer is kept, not the text, so the key must outlive the frame, as a string literal
    // does.
    habitKey_ = habitKey;
    buildNavigationToolbar(bars.navigation);
    buildActionToolbar(bars.actions);
    bars.printMenu.addItem("打印预览", [this](const forms::Event&) { return print(), 0; });
    bars.printMenu.addItem("样式设计", [this](const forms::Event&) { return designTemplate(), 0; });
    bars.newMenu.addItem(newItem, [this](const forms::Event&) { return newDocument(), 0; });
    bars.navigation.on(forms::ev::ButtonClicked, [this](const forms::Event& e) { return onNavigationButton(e.a), 0; });
    // The menu itself is captured rather than bars, whose struct may be gone when an arrow is
    // clicked.
    bars.navigation.on(forms::ev::ButtonArrowClicked, [&newMenu = bars.newMenu](const forms::Event& e) {
        if (e.a == 1) newMenu.popup();
        return 0;
    });
    bars.actions.on(forms::ev::ButtonClicked, [this](const forms::Event& e) { return onActionButton(e.a), 0; });
    bars.actions.on(forms::ev::ButtonArrowClicked,
                    [&print = bars.printMenu, &save = bars.saveMenu, &audit = bars.auditMenu](const forms::Event& e) {
                        if (e.a == 0)
                            print.popup();
                        else if (e.a == 2)
                            save.popup();
                        else if (e.a == 3)
                            audit.popup();
                        return 0;
                    });
}

// On false the window has already been told to close, so the caller must not go on filling it.
bool DocumentFrame::loadKind(const std::string& id, DocumentKindRules& rules)
{
    const std::string refusal = loadDocumentKind(id, kind_, rules);
    if (refusal.empty()) return true;
    tell(refusal);
    window_.close();
    return false;
}

void DocumentFrame::onNavigationButton(int button)
{
    if (button == 1) {
        newDocument();
    } else if (button == 3 || button == 4) {
        browse(button == 3 ? -1 : 1);
    } else if (button == 24) {
        // Through the close query, which asks about typed content.
        if (closeAsks)
            window_.askToClose();
        else
            window_.close();
    }
}

void DocumentFrame::browse(int direction)
{
    if (confirmChanges() == 0) return;
    const RecordRow row = documentTables.findDocument(browseDocumentSql(browseFilter, documentId_, direction));
    if (row.getId() <= 0) {
        tell(direction < 0 ? browseEnds.first : browseEnds.last);
        return;
    }
    documentId_ = std::to_string(row.getId());
    // Read again after the rows are taken: a save made elsewhere in between refuses rather than slips by.
    takeLoaded();
    const RecordRow again = documentTables.getDocument(documentId_);
    // The second read can find nothing if the document was deleted in between; the row found first
    // is then shown.
    header_ = again.getId() > 0 ? again : row;
    showHeader();
}

void DocumentFrame::newDocument()
{
    // After a save the flag is down, so only typed content that is not stored asks here.
    if (confirmChanges() == 0) return;
    documentId_.clear();
    loaded.clear();
    startNew();
}

// The flag wins over typedChanged; with neither, the answer is 1 and nothing is asked. The
// moneydoc:: prefix is needed because this member hides the free function of the same name.
int DocumentFrame::confirmChanges()
{
    if (changed) return moneydoc::confirmChanges(*changed, notice_, save);
    if (!typedChanged) return 1;
    const int typed = typedChanged() ? 1 : 0;
    return moneydoc::confirmChanges(typed, notice_, save);
}

// A visible notice marks a save under way; a close that arrives in the middle of it is refused
// until the notice is hidden.
bool DocumentFrame::canClose()
{
    if (notice_.visible()) return false;
    return confirmChanges() == 1;
}

void DocumentFrame::onActionButton(int button)
{
    if (button == 0) {
        print();
        return;
    }
    const int saved = saveButton(button);
    if (saved < 0) return;
    // The notice goes first: a window that closes next must not meet it.
    notice_.setVisible(false);
    if (saved != 1) return;
    // With the habit on, keepsStoredAfter is not even called, since a new document follows; with
    // it off, true from it leaves the window on the stored document and nothing below runs.
    if (!saveHabitOn(habitKey_) && keepsStoredAfter && keepsStoredAfter(button)) return;
    const std::function<void()> next = newAfterSave ? newAfterSave : [this] { newDocument(); };
    if (tellSavedOnClose) {
        startNewOrClose(window_, habitKey_, next);
    } else if (saveHabitOn(habitKey_)) {
        next();
    } else {
        window_.close();
    }
}

void DocumentFrame::afterMenuSave(bool saved)
{
    if (saved) {
        if (newAfterSave)
            newAfterSave();
        else
            newDocument();
    }
    notice_.setVisible(false);
}

// Events are pumped so that the notice is painted before the save keeps the thread busy. Other
// events run too, which is why canClose looks at the notice.
void DocumentFrame::showSavingNotice()
{
    notice_.setVisible(true);
    forms::pumpEvents();
}

bool DocumentFrame::saveAllowed(bool stored, bool audit)
{
    const std::string refusal = saveRightRefusal(kindId(), stored, audit);
    if (refusal.empty()) return true;
    tell(refusal);
    return false;
}

// Centres on the client area, taking the balloon as 30 high: a window at 100, 50 with a client
// area of 900 by 600 and a width of 100 puts it at 500, 335.
void DocumentFrame::showSaved(const std::string& text, int width)
{
    balloon_.showAt(window_.left() + (window_.clientWidth() - width) / 2, window_.top() + (window_.clientHeight() - 30) / 2, text);
}

// A text from loaded.check() stops the print and goes to tellRefusal, which may open the stored
// document instead. Inside that test, changed is the text, not the window's flag.
void DocumentFrame::print()
{
    // What the window shows is no longer what is stored: printed, it would show neither.
    if (std::string changed = loaded.check(); !changed.empty()) return tellRefusal(changed);
    if (templates_) printDocument(*templates_, kindId(), documentId_, window_, balloon_);
}

void DocumentFrame::takeLoaded()
{
    // A window that names no tables keeps its own guard (the manufacturer settlement's orders).
    if (!loadedTables.empty()) takeLoadedMoneyDocument(loaded, documentId_, loadedTables);
}

// Relies on header being the object the writer fills: its ID is read before the write, to tell a
// new document from a stored one, and again afterwards. For a new document given 57, wasStored is
// false while the rows taken are those of 57.
std::string DocumentFrame::writeLoaded(const RecordRow& header, const std::function<std::string()>& write)
{
    const bool wasStored = engine::isPositiveId(header.get("ID"));
    // Taken again before the lock goes: the document as this save left it, under the ID it got.
    std::string written = writeShown(&loaded, nullptr, write, [&] { return takeLoadedMoneyDocument(loaded, header.get("ID"), loadedTables); });
    // A log entry that cannot be written leaves the save as it is: only the name of who saved is lost.
    if (written.empty()) noteDocumentSave(loaded, header.get("ID"), wasStored);
    return written;
}

// Most texts are simply told. Only when loaded has found the stored rows changed does Yes drop
// what was typed and read the stored document, its rows before its header as in browse; any other
// answer leaves the window as it is.
void DocumentFrame::tellRefusal(const std::string& result)
{
    if (result.empty() || result == "取消") return;
    if (!loaded.changed()) return tell(result);
    if (showMessageBox(result + "\n" + kOpenStoredQuestion, 4, "提示") != kMessageYes) return;
    takeLoaded();
    header_ = documentTables.getDocument(documentId_);
    if (changed) *changed = 0;
    showHeader();
}

bool DocumentFrame::saveRemarkOnly(const std::string& remark, const char* field)
{
    if (showMessageBox(std::string("此单已审核，只能修改[") + field + "]栏，是否继续保存？", 4, "提示") != kMessageYes) return false;
    const std::string result = documentEngine.writeRemark(documentId_, remark, loaded);
    if (!result.empty()) {
        tellRefusal(result);
        return false;
    }
    noteDocumentSave(loaded, documentId_, true);
    // The remark was all that could change: once it is stored nothing typed is left unsaved.
    if (changed) *changed = 0;
    tell("保存成功！");
    return true;
}

void DocumentFrame::designTemplate()
{
    if (templates_) designPrintTemplate(*templates_, kindId(), window_);
}

void DocumentFrame::cancelAudit(const std::function<void()>& done, bool wait)
{
    if (!checkModuleRight("899104")) {
        tell("对不起，你无权审核/取消单据！");
        return;
    }
    if (wait) showWaitWindow(nullptr);
    const std::string result = documentEngine.unauditDocument(documentId_, false, &loaded);
    if (result.empty()) {
        // Cancelling the audit has altered the stored document, so its rows are taken again before
        // done runs; otherwise the next check would compare with the state before it.
        takeLoaded();
        done();
    } else {
        tellRefusal(result);
    }
    if (wait) hideWaitWindow();
}

void setupBand(const Band& band, std::initializer_list<forms::Control*> inHeader, std::initializer_list<forms::Control*> inFooter)
{
    for (forms::Control* c : inHeader) c->placeIn(band.header);
    for (forms::Control* c : inFooter) c->placeIn(band.footer);
    band.remarkLabel.placeIn(band.footer);
    band.remark.placeIn(band.footer);
    band.number.setText("单据编号");
    band.date.setText("单据日期");
    band.handler.setText("业 务 员");
    if (band.partner) band.partner->setText("往来单位");
    if (band.partnerPicker) band.partnerPicker->setCaption("…");
    if (band.print) band.print->setText("打印");
    band.remarkLabel.setText("摘要：");
    holdToColumn(band.remark, "wxsj", "BZ", "摘要");
}

// With "wxsj." the text is " where wxsj.KID=" and the quoted kind, followed by the store condition
// on wxsj.MDID; the table must bring its own dot.
std::string browseFilterOf(const std::string& kindId, const std::string& table)
{
    return " where " + table + "KID=" + quoteSql(kindId) + browseStoreCondition(table + "MDID");
}

RecordRow newHeader(const std::string& kindId, const std::string& storeId)
{
    RecordRow header;
    header.set("BH", "[自动]");
    header.set("NO", "0");
    header.set("RQ", formatDate(getCurrentDateTime(), 2));
    if (!kindId.empty()) header.set("KID", kindId);
    if (!storeId.empty()) header.set("MDID", storeId);
    return header;
}

void fillTemplates(forms::ComboBox& box, const std::string& kindId)
{
    box.clear();
    genericTables.fillCombo("dylb", box, "MC", "KID = " + quoteSql(kindId));
    // None or several templates leave the box without a choice; a single one stays as fillCombo
    // left it.
    if (box.count() != 1) box.setCurrentIndex(-1);
}

bool requireChosen(forms::QTip& balloon, std::initializer_list<forms::ComboBox*> boxes)
{
    // Boxes are tested in the order given, and the first failure ends the test. Data of 0 or less
    // counts as no choice, even on a selected item.
    for (forms::ComboBox* box : boxes)
        if (selectedData(*box) <= 0) {
            showBalloonTip(*box, balloon, "此信息不能为空,请输入或选择！");
            return false;
        }
    return true;
}

// With no account chosen, "0" answers true, while "25" or "-25" shows the balloon.
bool requireAccount(forms::QTip& balloon, forms::ComboBox& account, const std::string& settledNow)
{
    if (selectedData(account) > 0 || engine::isZeroAmount(engine::amount(settledNow))) return true;
    showBalloonTip(account, balloon, "此信息不能为空,请输入或选择！");
    return false;
}

void moneyColumn(forms::EGrid& grid, int col, bool takesNegative)
{
    grid.setColumnKind(col, forms::column::Number);
    grid.setColumnDecimals(col, 2);
    grid.setColumnTakesNegative(col, takesNegative);
}

void showPlainCells(forms::EGrid& grid, int col, const std::vector<std::string>& plain)
{
    // plain[0] belongs to grid row 1, and the shorter of the two ends the loop.
    for (std::size_t r = 0; r < plain.size() && static_cast<int>(r) + 1 < grid.rowCount(); ++r)
        if (grid.cellText(static_cast<int>(r) + 1, col) != plain[r]) grid.setCellText(static_cast<int>(r) + 1, col, plain[r]);
}

bool clearOnDelete(forms::ComboBox& box, int keyCode)
{
    if (keyCode != 46) return false;
    box.setCurrentIndex(-1);
    return true;
}

// The row itself stays and its ID cell is emptied with the rest, so the line no longer names an
// account; gridLines still returns it, as a row of empty texts.
bool clearRowOnDelete(forms::EGrid& grid, int keyCode)
{
    const int row = grid.focusRow();
    if (keyCode != 46 || row <= 0) return false;
    for (int c = 1; c < grid.colCount(); ++c) grid.setCellText(row, c, std::string());
    return true;
}

// The grid is cut before the ID is tested, so a new document shows no lines and answers 0. Three
// lines give four rows, header included, and the answer 3.
int showAccountLines(forms::EGrid& grid, const std::string& documentId, std::string (*linesSql)(const std::string&, bool),
                     bool audited)
{
    grid.setRowCount(1);
    if (!engine::isPositiveId(documentId)) return 0;
    const std::string sql = linesSql(documentId, audited);
    const RecordList lines = audited ? documentTables.listDocumentFeesBySql(sql) : documentTables.listPendingDocumentFeesBySql(sql);
    for (const RecordRow& line : lines) {
        const int row = grid.rowCount();
        grid.setRowCount(row + 1);
        int col = 1;
        // The order of the texts is the column order: the amount has to land in column 3 and the
        // ID in column 5, where gridLines reads them.
        for (const std::string& text : {line.get("kjkmbh"), line.get("kjkmmc"), engine::plainNumber(engine::amount(line.get("JE"))),
                                        line.get("BZ"), line.get("ID")})
            grid.setCellText(row, col++, text);
    }
    return grid.rowCount() - 1;
}

// Delete on the last row can run both callbacks, cleared first. The row count is read after it, so
// a row that cleared adds keeps atLast from running; atLast does not depend on the key.
void onLineGridKey(forms::EGrid& grid, int keyCode, const std::function<void()>& cleared, const std::function<void()>& atLast)
{
    const int row = grid.focusRow();
    if (row <= 0) return;
    if (clearRowOnDelete(grid, keyCode)) cleared();
    if (row == grid.rowCount() - 1) atLast();
}

int pickAccountInto(forms::EGrid& grid, bool locked, const std::string& mode, forms::Window& window)
{
    const int row = grid.focusRow();
    if (locked || row <= 0 || grid.focusCol() >= kLineAmountColumn) return -1;
    // pickerResultIds is shared and may still hold an earlier pick; emptied first, it shows
    // whether this picker was closed without a choice.
    pickerResultIds.clear();
    openPickerForm(mode, &window);
    if (pickerResultIds.empty()) return -1;
    const RecordRow account = masterTables.getAccount(pickerResultIds);
    if (account.getId() <= 0) return 0;
    grid.setCellText(row, 1, account.get("BH"));
    grid.setCellText(row, 2, account.get("MC"));
    grid.setCellText(row, kLineIdColumn, std::to_string(account.getId()));
    // From the amount column on this function answers -1, so a further call there does not open
    // the picker again.
    grid.setFocusCell(row, kLineAmountColumn);
    return 1;
}

// The total is copied as it stands now and does not follow later changes. Any other choice leaves
// the box alone.
void applySettleChoice(forms::ComboBox& settleNow, const forms::EditBox& total)
{
    const std::string chosen = settleNow.itemText(settleNow.currentIndex());
    if (chosen == "＝货款合计")
        settleNow.setText(total.text());
    else if (chosen == "＝零")
        settleNow.setText("0");
}

}  // namespace moneydoc
