#pragma once
// The frame of a money document window (receipts and payments, income and expense, transfers,
// manufacturer settlements): the window's own events, the navigation and action toolbars with their
// arrows and menus, browsing, 新建 after the question about typed content, the close query, the
// start of a save (the saving notice and the rights) and its balloon, and cancelling the audit. A
// window holds one frame, hands it its parts and the routines that differ, and keeps its own fields
// and rules.
#include <functional>
#include <initializer_list>
#include <string>
#include <vector>

#include "common/dates.h"
#include "common/session.h"
#include "data/record.h"
#include "data/writeguard.h"
#include "documents/kindrules.h"
#include "finance/documentwindowparts.h"
#include "platform/forms/bars.h"
#include "platform/forms/controls.h"
#include "platform/forms/egrid.h"
#include "platform/forms/html.h"
#include "platform/forms/inputs.h"
#include "platform/forms/menu.h"
#include "platform/forms/superbtn.h"
#include "platform/forms/window.h"
#include "platform/datetime.h"

namespace moneydoc {

// What browsing past either end tells.
struct BrowseEnds {
    const char* first;
    const char* last;
};
inline constexpr BrowseEnds kBrowseEnds{"已是第一条了！", "已是最后一条了！"};
inline constexpr BrowseEnds kBrowseDataEnds{"已是第一条数据了！", "已是最后一条数据了！"};

// The two toolbars of a window that has them and the menus their arrows open.
struct Toolbars {
    forms::ToolBar& navigation;
    forms::ToolBar& actions;
    forms::Menu& newMenu;
    forms::Menu& printMenu;
    forms::Menu& saveMenu;
    forms::Menu& auditMenu;
};

class DocumentFrame {
public:
    // The window's parts and state the frame works on: the window owns them all. The notice is set up
    // here, hidden.
    DocumentFrame(forms::Window& window, forms::TransLabel& notice, forms::QTip& balloon, std::string& documentId,
                  RecordRow& kind, RecordRow& header);

    // What differs between the windows.
    // The window's flag of typed content; null where nothing is asked before a document is left.
    int* changed = nullptr;
    // Where there is no flag: whether what the window shows is no longer the document as shown.
    std::function<bool()> typedChanged;
    // The condition of the documents browsed through (browseFilterOf).
    std::string browseFilter;
    BrowseEnds browseEnds = kBrowseEnds;
    // Shows `header`, which browsing has just set.
    std::function<void()> showHeader;
    // Empties the window for a new document; the document ID is cleared before.
    std::function<void()> startNew;
    // The save that the question about typed content runs: true when stored.
    std::function<bool()> save;
    // The action toolbar's save under the button: 1 stored, 0 not, -1 for a button that saves nothing.
    std::function<int(int button)> saveButton;
    // What follows a save with a new document (by default 新建).
    std::function<void()> newAfterSave;
    // A window closing after a toolbar save tells "数据保存成功！" first.
    bool tellSavedOnClose = true;
    // Without the new-document habit, a save under this button keeps the window open on the stored
    // document (an unaudited one, so that 审核 is at hand): true when it did; null for none.
    std::function<bool(int button)> keepsStoredAfter;
    // The toolbar's 关闭 goes through the close query (else the window closes at once).
    bool closeAsks = true;

    std::string kindId() const { return kind_.get("ID"); }

    // Escape closes; Created runs init, the close query canClose, Resized layout.
    void bindWindow(std::function<void()> init, std::function<void()> layout);
    // Builds both toolbars, fills the print menu and the new menu (its one item) and binds the
    // buttons: 1 新建, 3 and 4 browsing, 24 关闭; 0 打印 with the box's template and the saving
    // buttons, whose after-save habit is kept in sys.ini [保存新增] under the key; the arrows open
    // the menus.
    void bindToolbars(const Toolbars& bars, const char* newItem, forms::ComboBox& templates, const char* habitKey);

    // The kind and its rules: false after telling the refusal and closing the window.
    bool loadKind(const std::string& id, DocumentKindRules& rules);
    // The neighbouring document of the filter (-1 previous, 1 next), after the question about typed
    // content; at the end the operator is told.
    void browse(int direction);
    // 新建: the question about typed content, then a new document.
    void newDocument();
    // 1 when the document shown may be left (see confirmChanges).
    int confirmChanges();
    // The close query: never while saving, else as confirmChanges.
    bool canClose();
    // The action toolbar's button: 0 prints, a saving button saves and then starts a new document
    // or closes the window as the habit says.
    void onActionButton(int button);
    // After a save from a menu: a new document when it stored; the notice goes either way.
    void afterMenuSave(bool saved);

    // The start of every save: the saving notice shown (events handled before going on) ...
    void showSavingNotice();
    // ... then the rights of a new or stored document (with audit also that right): false after
    // telling a refusal.
    bool saveAllowed(bool stored, bool audit);
    // The balloon over the window's middle (a box `width` wide).
    void showSaved(const std::string& text, int width = 100);

    // 打印预览 and 样式设计 with the chosen template.
    void print();
    void designTemplate();
    // 取消审核: the right 899104, then the engine's cancel; `done` runs when it went through, any other
    // answer than "取消" is told. With wait, the wait window shows while the engine works.
    void cancelAudit(const std::function<void()>& done, bool wait = false);

    // The document's rows as loaded or last saved: its header and its rows in these tables (by
    // DJID), checked under the write lock before a save, print or cancelled audit.
    LoadedRows loaded;
    std::vector<std::string> loadedTables;
    // Takes loaded as the document shown stands now, before the window reads it (nothing for a new one).
    void takeLoaded();
    // Runs the writer under the write lock when the rows still stand as loaded, and takes them
    // again as it left them (header holds the ID the writer gave).
    std::string writeLoaded(const RecordRow& header, const std::function<std::string()>& write);
    // Tells what stopped a save: saved elsewhere since it was loaded, asks whether to open the
    // stored document, and shows it on Yes. "取消" shows nothing.
    void tellRefusal(const std::string& result);
    // An audited document keeps all but its remark: "此单已审核，只能修改[field]栏，是否继续保存？",
    // then the remark stored as the engine's writeRemark stores it, and the outcome told ("保存成功！"
    // or the refusal, as tellRefusal tells it). True when stored; then nothing is left unsaved.
    bool saveRemarkOnly(const std::string& remark, const char* field);

private:
    void onNavigationButton(int button);

    forms::Window& window_;
    forms::TransLabel& notice_;
    forms::QTip& balloon_;
    forms::ComboBox* templates_ = nullptr;
    const char* habitKey_ = "";
    std::string& documentId_;
    RecordRow& kind_;
    RecordRow& header_;
};

// The header band and the footer every money document window has.
struct Band {
    forms::ShapeBox& header;
    forms::ShapeBox& footer;
    forms::Label& number;
    forms::Label& date;
    forms::Label& handler;
    forms::Label* partner;         // with its picker button; null where the document names none
    forms::SuperBtn* partnerPicker;
    forms::Label* print;           // null where no template is chosen in the window
    forms::Label& remarkLabel;
    forms::EditBox& remark;
};
// Places the controls in the header band and the remark line (last) in the footer, and writes the
// captions they share: 单据编号, 单据日期, 业 务 员, 往来单位 with "…", 打印, 摘要：.
void setupBand(const Band& band, std::initializer_list<forms::Control*> inHeader,
               std::initializer_list<forms::Control*> inFooter = {});

// The header controls every money document reads its entries from.
struct HeaderFields {
    const forms::EditBox& number;
    const forms::DatePicker& date;
    const forms::ComboBox* partner;  // null where the document names none
    const forms::ComboBox& handler;
    const forms::ComboBox& method;
    const forms::ComboBox& account;
    const forms::EditBox& remark;
};
// The entries of a save that every money document shares, from the header controls, the session
// and the clock; an account not chosen is "-1".
template <class Entries>
void readHeaderEntries(Entries& entries, const HeaderFields& fields, const std::string& kindId, const std::string& documentId)
{
    const platform::DateTime now = getCurrentDateTime();
    const int account = selectedData(fields.account);
    entries.number = fields.number.text();
    entries.date = formatDate(fields.date.value(), 0);
    if constexpr (requires { entries.partnerId; }) {
        entries.partnerId = std::to_string(selectedData(*fields.partner));
        entries.partnerName = fields.partner->text();
    }
    entries.handlerId = std::to_string(selectedData(fields.handler));
    entries.method = fields.method.text();
    entries.accountId = account > 0 ? std::to_string(account) : "-1";
    entries.remark = fields.remark.text();
    if constexpr (requires { entries.documentId; }) entries.documentId = documentId;
    entries.kindId = kindId;
    entries.storeId = currentStoreId;
    entries.operatorName = currentOperatorName;
    entries.now = formatDate(now, 2);
    if constexpr (requires { entries.today; }) entries.today = formatDate(now, 0);
}

// The browse condition of the kind's documents, kept to the stores the operator's lists show
// (browseStoreCondition); the columns prefixed with the table where given ("wxsj.").
std::string browseFilterOf(const std::string& kindId, const std::string& table = std::string());
// The header of a new document: number "[自动]", today's date, the kind and the store where given.
RecordRow newHeader(const std::string& kindId, const std::string& storeId);
// The kind's print templates into the box, none chosen unless there is only one.
void fillTemplates(forms::ComboBox& box, const std::string& kindId);
// "此信息不能为空,请输入或选择！" in the balloon at the first box with nothing chosen; true when
// every box has a choice.
bool requireChosen(forms::QTip& balloon, std::initializer_list<forms::ComboBox*> boxes);
// The account must be chosen when money moves now: false after the balloon at the box.
bool requireAccount(forms::QTip& balloon, forms::ComboBox& account, const std::string& settledNow);
// Delete (46) on a combo clears its choice: true when it did.
bool clearOnDelete(forms::ComboBox& box, int keyCode);
// Delete (46) on a data row of the grid empties its cells after column 0: true when it did.
bool clearRowOnDelete(forms::EGrid& grid, int keyCode);
// The line grid of income, expense and transfer documents: 1 the account's code, 2 its name, 3
// the amount, 4 the remark, 5 its ID.
inline constexpr int kLineAmountColumn = 3, kLineIdColumn = 5;
// The grid cut to its header and a stored document's lines (linesSql's statement; audited: the
// posted fees, else the pending ones) listed, one row each; answers the last row.
int showAccountLines(forms::EGrid& grid, const std::string& documentId, std::string (*linesSql)(const std::string&, bool),
                     bool audited);
// A key on the line grid's data row: Delete empties it (then `cleared` runs); on the last row
// `atLast` runs.
void onLineGridKey(forms::EGrid& grid, int keyCode, const std::function<void()>& cleared, const std::function<void()>& atLast);
// The picker of the mode for the account of the focus row (a data row, the cursor left of the
// amount, the document not locked): -1 nothing picked, 0 the pick is no account, 1 its code, name
// and ID written into the row and the cursor on its amount.
int pickAccountInto(forms::EGrid& grid, bool locked, const std::string& mode, forms::Window& window);
// The data rows of the line grid as a save's rows: the cell of column `first` (code or name), the
// amount, the remark and the ID.
template <class Row>
std::vector<Row> gridLines(const forms::EGrid& grid, int first)
{
    std::vector<Row> rows;
    for (int r = 1; r < grid.rowCount(); ++r)
        rows.push_back({grid.cellText(r, first), grid.cellText(r, kLineAmountColumn), grid.cellText(r, 4), grid.cellText(r, kLineIdColumn)});
    return rows;
}
// A column of amounts of money: a number typed there is read when typed, in cents, and below 0
// only where takesNegative (a credit settled).
void moneyColumn(forms::EGrid& grid, int col, bool takesNegative);
// Figures a check put in their plain form ("1,000" as 1000) go back where they were typed, so
// that what is saved is what the window shows: into the box, or into the column's data rows from
// row 1 on.
template <class Box>
void showPlainFigure(Box& box, const std::string& plain)
{
    if (box.text() != plain) box.setText(plain);
}
void showPlainCells(forms::EGrid& grid, int col, const std::vector<std::string>& plain);
// The settle-now box's choice "＝货款合计" copies the total, "＝零" writes 0.
void applySettleChoice(forms::ComboBox& settleNow, const forms::EditBox& total);

}  // namespace moneydoc
