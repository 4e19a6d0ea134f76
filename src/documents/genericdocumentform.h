#pragma once
// GenericDocumentForm: the one window that edits documents of every goods kind (purchases, sales,
// returns, adjustments, missing-parts requests ...). It has no layout of its own for a kind: its
// header fields, line-grid columns and behaviour come from the kind's definition and rules. Its
// state (documents/genericdocumentstate.h) is its own; the logic it calls lives beside it.
#include <string>

#include "documents/genericdocumentstate.h"

#include "platform/forms/bars.h"
#include "platform/forms/controls.h"
#include "platform/forms/drawpanel.h"
#include "platform/forms/egrid.h"
#include "platform/forms/html.h"
#include "platform/forms/inputs.h"
#include "platform/forms/menu.h"
#include "platform/forms/superbtn.h"
#include "platform/forms/window.h"

class GenericDocumentForm : public forms::Window {
public:
    GenericDocumentForm();
    ~GenericDocumentForm() override;

    // The document loaded last of the windows still open; null while none is.
    static GenericDocumentForm* newestLoaded();

    // What this window shows and edits.
    GenericDocumentState doc;

    forms::DrawPanel& 画板导航;
    forms::SuperBtn& 超级按钮导航;
    // The strip below the toolbar with the number, the date, the linked order and the audit stamp.
    forms::DrawPanel& 画板3;
    forms::Label& 标签单号;
    forms::EditBox& 单号编辑框;
    forms::Label& 标签日期;
    forms::DatePicker& 日期框;
    forms::Label& 标签关联工单;
    forms::Label& 图形按钮_审核图;
    forms::DrawPanel& 画板1;
    forms::EditBox& 编辑框1;
    // The tab control of the grids: the line grid, with the services grid and 画板2 hidden behind
    // it (no goods kind fills them).
    forms::PageControl& 高级选择夹1;
    forms::DrawPanel& 画板2;
    forms::EGrid& 高级表格服务;
    forms::EGrid& 高级表格配件;
    // The footer frame with the line buttons, the total, the finance row and the remark.
    forms::ShapeBox& 外形框2;
    forms::SuperBtn& 超级按钮配件加;
    forms::SuperBtn& 超级按钮配件删;
    forms::Label& 标签合计;
    forms::EditBox& 应付金额编辑框;
    forms::Label& 标签18;
    forms::ComboBox& 帐户组合框;
    forms::Label& 标签7;
    // The amount settled now: typed, or chosen as "＝货款合计" or "＝零".
    forms::ComboBox& 本次结算编辑框;
    forms::Label& 标签10;
    forms::EditBox& 优惠编辑框;
    forms::SuperBtn& 超级按钮7;
    forms::Label& 标签备注;
    forms::EditBox& 备注编辑框;
    // The pop-up tip of the print options and the price chooser, and the hidden panel on which its
    // entries are measured.
    forms::QTip& 气球提示框1;
    forms::DrawPanel& 画板菜单;
    // The window's menus: 单据 (引用单据, 列配置, 表头显示方式), 保存 (直接保存并新建 and the two save
    // habits) and 审核 (审核单据, 取消审核).
    forms::Menu& 菜单单据;
    forms::Menu& 菜单保存;
    forms::Menu& 菜单审核;

    // The created event: reads the kind, lays the window out and shows documentId.
    void loadGenericDocumentForm();
    // Shows documentId, or a new document when it is not above 0, and locks by the audit state.
    void loadDocumentIntoForm();
    // Line amounts, row numbers and the payable total from the grid.
    void recomputeDocumentTotals();

    // Line editing (genericdocumentlines.cpp).
    // Double click on a line cell: the catalogue picker on a part column, the price chooser on DJ.
    void onPartsGridButton();
    // After a cell of the row and column was edited (no cell: the cursor cell): a typed code, the
    // negative-number check, then the totals.
    void onPartsGridCellChanged();
    void onPartsGridCellChanged(int row, int col);
    void onAddLineButton();
    void onDeleteLineButton();
    void onReferenceDocumentsMenu();
    void pickReferencedLines();
    void onSettleNowMenu();
    // An entry of the price chooser: a price name prices the cursor row and is remembered,
    // "刷新全部单价" reprices every row.
    void onPriceChooserEntry(const std::string& entry);
    // Save, audit and un-audit: "" done, "取消" declined, else the message for the operator.
    std::string saveGenericDocument();
    std::string auditGenericDocument();
    void unauditGenericDocument();
    // The toolbar, by the clicked button's tag, and the menus.
    void onDocumentToolbar(const std::string& tag);
    void saveAndNewDocument();
    void onSaveHabitNewMenu();
    void onSaveHabitCloseMenu();
    // An entry of the balloon tip: a print option or a price name.
    void onDocumentBalloonMenu(const std::string& event);
    // templateId "" prints with the stored or the kind's first template.
    void printGenericDocument(const std::string& templateId);
    // -1 the previous document of the kind, anything else the next.
    void browseDocument(int direction);
    void setDocumentHeaderColumns();
    void onColumnSettingsMenu();
    void layoutGenericDocumentForm();

    // The close query: a document changed since it was shown or saved closes only when the
    // operator agrees to drop the changes.
    bool confirmClose();

    int onHeaderEditorKeyDown(int keyCode, int shift);
    int onHeaderEditorKeyUp(int keyCode, int shift);
    int onHeaderFieldEditHook();
    int onHeaderFieldChangedHook();

private:
    void forgetLoaded();
    void buildDocumentToolbar();
    bool pickHeaderField(const std::string& searchText, int keyCode);
    void lockByAuditState(bool audited);
    void showPrintOptions();
    void afterToolbarSave();
    void startNewDocument();
    // A message box of the document window (the runtime's box with an OK button).
    void tell(const std::string& text);
    // Shows what stopped a save, audit or print: a document saved elsewhere since it was loaded
    // asks whether to open the stored one; "取消" shows nothing.
    void tellRefusal(const std::string& result);
    // Everything the operator can change, as one text to compare.
    std::string shownDocumentValues() const;
    // shownDocumentValues() when the document was last shown or saved.
    std::string loadedValues_;
};
