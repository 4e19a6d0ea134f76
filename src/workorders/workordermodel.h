#pragma once
// The state of WorkOrderForm: the order shown and the window-wide objects that every handler of
// the window shares. One work-order window exists at a time, so each of these exists once, for the
// whole run. The window's inputs (workOrderId, workOrderKindId, workOrderOpenMode,
// workOrderSourceTag, repeatRepairNote) and its result savedWorkOrderId live with the other module
// window inputs (common/modules/windowinputs.h), because their openers sit in other subsystems.
// Everything is text, as the database returns it.
#include <string>
#include <string_view>
#include <vector>

#include "common/fieldpanel/fieldpanel.h"
#include "common/toolbar/toolbar.h"
#include "data/record.h"
#include "documents/kindrules.h"

class WorkOrderForm;

// --- the order shown ---
// The wxsj row of the order (every column), or the defaults of a new order.
extern RecordRow workOrderHeader;
// The wxsj row as loaded or last saved, against which a save finds the columns the window changed.
extern RecordRow loadedWorkOrderHeader;
// SH as loaded; "3" means audited.
extern std::string workOrderAuditState;
// The order's part lines as last loaded (joined with pjsj) or saved; empty for a new order.
extern RecordList loadedWorkOrderLines;

// --- made once when the window is created ---
// The klb row of the kind: MC the caption, ID the orders' KID, KMC the key of its definition.
extern RecordRow workOrderKind;
// The key of the kind's print settings in sys.ini: the open mode followed by the kind's ID.
std::string workOrderPrintKey();
// The tip shown where the window saved.
constexpr const char* kWorkOrderSavedTip = "  数据保存成功！      ";
// The kind's definition (sections H, F, L, R, B ...) as the window uses it: when the charges are
// shown in the finance panel, F.HJJE.w and F.JCF.w read "0".
extern std::string workOrderLayout;
extern DocumentKindRules workOrderKindRules;
// Header fields (canvas 画板1, editor 编辑框1), feedback fields (画板2, 编辑框2) and the
// settlement and charge fields (画板财务, 编辑框财务).
extern FieldPanel workOrderHeaderPanel;
extern FieldPanel workOrderFeedbackPanel;
extern FieldPanel workOrderFinancePanel;
// One record per parts-grid column from column 1 on: LM the line field, LK the width, SZMC the
// caption; item j describes grid column j.
extern RecordList workOrderPartColumns;
// The cells of the blank row kept at the end of the parts grid (empty: every cell blank).
extern std::vector<std::string> blankPartRow;
// The buttons of the main toolbar ("djdh") and of the side toolbar ("wxdjdh"); each button's tag
// is its layout key.
extern ToolbarButtons workOrderMainToolbarButtons;
extern ToolbarButtons workOrderSubToolbarButtons;
// The where clause that previous/next extends.
extern std::string workOrderBrowseFilter;
// The kind's print templates (dylb rows).
extern RecordList workOrderPrintTemplates;
// 1 when the charge amount HJJE and the inspection fee JCF are shown in the feedback panel, 0 when
// in the finance panel.
extern int chargesInFeedbackPanel;
// Which panel has typing waiting for the window's timer: 1 header, 2 feedback, 3 finance; 0 none.
extern int pendingEditPanel;
// The field of that panel the typing went into: the operator may have gone on to another (Tab, a
// click) before the timer fires.
extern int pendingEditField;

// The window now open, by which the window's other handlers reach it; null while none is.
extern WorkOrderForm* currentWorkOrderWindow;

// Puts every global above in its start state (program start and release at exit).
void resetWorkOrderState();

// --- rules of the set-up, without a window ---

// The built-in definition of the settlement panel (section H, caption "服务反馈", code "CS"); with
// chargesShownElsewhere its HJJE and JCF have the width 0.
std::string workOrderFinanceLayout(bool chargesShownElsewhere);
// The definition with F.HJJE.w and F.JCF.w set to "0" (charges shown in the finance panel). A
// definition without those members keeps what it has.
std::string hideFeedbackCharges(const std::string& definition);
// " where KID ='1'", then the store condition (browseStoreCondition), then " and ZH ='1'" for
// installation orders.
std::string makeWorkOrderBrowseFilter(const std::string& kindId, const std::string& storeCondition,
                                      const std::string& openMode);
// The number of header fields per row: sys.ini [单据头排列] under open mode + kind ID, default 5.
int workOrderHeaderColumns(const std::string& openMode, const std::string& kindId);
// The caption of the ticked save-habit item for the stored habit text: one of the two captions,
// or "" when it matches neither.
std::string savedHabitItem(const std::string& habit);
extern const char* const kWorkOrderHabitNewItem;    // "习惯:保存后新增"
extern const char* const kWorkOrderHabitCloseItem;  // "习惯:保存后关闭"

// --- the encodings of the list-valued header columns ---

// HJFXX: items separated by one blank, each "name-amount-settlement type". One row per item (a
// blank after the last item ends the list; an empty item between two blanks is an empty row),
// with as many cells as the item has parts (at most 3). The pieces are read from the right, so
// that a name holding "-" and a negative amount ("运费--5-用户结算") come back as written.
std::vector<std::vector<std::string>> splitOtherFees(const std::string& hjfxx);
// An amount as the save writes it into HJFXX: digits with at most one decimal point.
bool isUnsignedAmount(std::string_view text);
// DQCS: item and content texts joined pair after pair with "|"; a last piece without a partner is
// left out, and each content loses the blanks at its ends.
std::vector<std::pair<std::string, std::string>> splitApplianceParameters(const std::string& dqcs);
