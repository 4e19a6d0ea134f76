#pragma once
// The inputs of module windows: set by the opener just before it opens the window through the
// registry, read by the window when it is created (and, for results, by the opener after a modal
// window has closed). They live here, below every subsystem, so that an opener need not know the
// subsystem of the window it opens. Window thread only.
#include <string>
#include <vector>

#include "data/record.h"

namespace forms {
class EGrid;
class QTip;
class Window;
}  // namespace forms

// Editors: the ID of the row to edit; the empty text opens a new record.
extern std::string partEditId;
extern std::string partnerEditId;
extern std::string serviceItemEditId;
extern std::string subjectEditId;
extern std::string staffEditId;
// 1: the partner editor makes a manufacturer, 0 a customer.
extern int newPartnerIsManufacturer;
// 1: a new partner starts marked as a logistics company (the picker of logistics companies).
extern int newPartnerIsLogistics;
// The partner editor: the category node ticked for a new partner (-1 none); the prefill of a new
// partner when partnerEditId is "-2", afterwards the record saved; 1 once a save succeeded.
extern int partnerEditCategoryId;
extern RecordRow partnerEditRecord;
extern int partnerEditSaved;
// The part editor: the category ticked for a new part (-1 none), and the part last shown in it,
// whose kind the next new part starts with.
extern int partEditCategoryId;
extern RecordRow partEditRow;
// Minus the ID of the parent kjkm row of a new subject.
extern std::string subjectEditParent;
// SubjectEditForm: 0 when it opens, 1 once it has saved a subject; the opener refreshes on 1.
extern int subjectSaved;
// OpeningBalanceEditForm: the kind of the item (0 part, 1 partner, 2 account) and its ID.
extern int openingBalanceKind;
extern std::string openingBalanceItemId;

// The region path RegionTreeForm returns; empty when nothing was chosen.
extern std::string regionPickerResult;

// The tab ApplianceCatalogueForm opens on: 1 brands, 2 categories, 3 models.
extern int applianceCatalogueTab;
// The catalogue's editors (BrandEditForm, ApplianceCategoryEditForm, ModelEditForm): the ID to edit
// and the flag every successful save sets (nothing clears it).
extern std::string brandEditId;
extern std::string categoryEditId;
extern std::string modelEditId;
extern int brandSaved;
extern int categorySaved;
extern int modelSaved;
// The brand a new subject is linked to ("<" + brand ID + ">"), for SubjectEditForm.
extern std::string subjectBrandLink;

// RepairItemEditForm: the kind code every saved item gets, the ID to edit, and the saved flag (0
// when the editor opens, 1 once it has saved).
extern std::string repairItemKindCode;
extern std::string repairItemEditId;
extern int repairItemSaved;

// StoreEditForm: the mdxx ID to edit.
extern std::string storeEditId;

// GenericDocumentForm: the klb ID of the kind, and the document's ID (empty for a new one).
extern std::string documentKindId;
extern std::string documentId;

// ReferencedLinesForm (引用单据): an extra condition on the lines it offers (" and (...)" or ""),
// and the wxmx IDs of the lines chosen there, joined with "|".
extern std::string referencedLinesFilter;
extern std::string referencedLineIds;

// MoveToCategoryForm: the IDs of the records (or category nodes) to move, the category table
// ("khlbsj", "pjlbsj") and the mode ("树" moves category nodes, any other text records).
extern std::vector<std::string> moveToIds;
// In row mode, those rows as the list showed them (the columns it shows that read as stored, by
// field, with ID), in the same order: a move leaves out those changed elsewhere since.
extern std::vector<RecordRow> moveToRows;
extern std::string moveToTable;
extern std::string moveToMode;
// In node mode, the node moved as the tree showed it: its name and the value of the node it hung
// under (0 at the top).
extern std::string moveToNodeName;
extern int moveToNodeParent;

// ColumnLayoutForm: the layout key ("khsj"), replaced by the stored setting's ID when the operator
// saved a layout, and the window's argument ("basis").
extern std::string columnLayoutKey;
extern std::string columnLayoutArgument;
// The layout's name, written into the text and into a new row's MC; the window empties it.
extern std::string columnLayoutName;
// ServiceProgressForm: the order whose note it edits, and the note as saved (empty until a save).
extern std::string serviceProgressOrderId;
extern std::string serviceProgressText;
// 1 once ServiceProgressForm saved (an empty note is a note too); the opener sets it to 0.
extern int serviceProgressSaved;

// The grid that GridPrintForm prints, set by a list's print command while the window is open.
extern forms::EGrid* gridToPrint;
// Printed with it: title lines above the grid (the first one larger), and a closing line of cells
// by the grid's columns below it; empty for a plain list.
extern std::vector<std::string> gridPrintTitle;
extern std::vector<std::string> gridPrintTotals;

// AboutForm: -1 shows the version details; the window sets it back to 0 when it goes.
extern int aboutWindowMode;
// ComplaintForm: "35" a complaint (投诉), "36" a repeat repair (返修); the record's ID, empty for a
// new one.
extern std::string complaintKindId;
extern std::string complaintId;
// ComplaintForm: the work order a new repeat repair or complaint is for.
extern std::string complaintOrderId;
// SmsSendForm: the message and the work order it belongs to; both empty for a new message.
extern std::string smsMessageId;
extern std::string smsOrderId;
// WorkOrderForm: where a new order comes from: "来电wxsj_" + a customer ID or "-" + the phone
// number (a call), "返修wxsj_" + an order ID (a repeat repair of that order); empty otherwise.
extern std::string workOrderSourceTag;
// ContactCardEditForm: the khlx row to edit (empty: a new card) and the order a new card is for.
extern std::string contactCardId;
extern std::string contactCardOrderId;
// ContactCardListForm: the order whose cards it lists.
extern std::string contactListOrderId;
// FollowUpVisitForm: the order visited. OperationLogForm: the document whose log it shows.
extern std::string visitOrderId;
extern std::string operationLogDocumentId;
// WechatIntakeForm: the notice shown.
extern std::string wechatNoticeId;
// MessageEditForm: the message to show.
extern std::string messageEditId;
// The update configuration fetched at the last start of the main window (GBK), empty when the
// fetch failed; UpgradeForm reads it.
extern std::string updateConfigText;

// The windows openDocument opens: the document's ID (empty for a new one) and the kind's klb ID.
extern std::string incomeExpenseDocumentId;
extern std::string incomeExpenseKindId;
extern std::string paymentDocumentId;
extern std::string paymentKindId;
extern std::string transferDocumentId;
extern std::string transferKindId;
extern std::string settlementDocumentId;
extern std::string settlementKindId;
// WorkOrderForm: the order's wxsj ID (empty: a new order), its kind and the open mode ("1"
// installation, "0" repair, for a new order).
extern std::string workOrderId;
extern std::string workOrderKindId;
extern std::string workOrderOpenMode;
// WorkOrderForm for a repeat repair: the note the new order's remark receives, set by the
// complaint window; and the ID of the order saved last (0 from the window's creation until a save),
// which the complaint window reads once the window has closed.
extern std::string repeatRepairNote;
extern int savedWorkOrderId;
// WorkOrderDetailForm: the wxsj ID of the order it shows.
extern std::string workOrderDetailId;
// WorkOrderPickerForm: an extra condition on the orders it offers (" and ..." or ""), the khsj ID
// of the settlement unit to preset (empty or not above 0: none), and the answer: "" when nothing
// was chosen, one wxsj ID, or in settlement mode the IDs of the ticked orders joined by "#".
extern std::string orderPickerFilter;
extern std::string orderPickerPartnerId;
extern std::string orderPickerResult;
// CustomerConflictForm: the partners of the typed name to choose from, and the answer: the chosen
// partner's ID, -1 for a new customer, 0 when the window closed without a choice.
extern RecordList customerConflictRows;
extern int customerConflictChoice;
// OrderPicturesForm: the document whose pictures it shows and the picture type (5 for documents of
// the generic document window).
extern std::string pictureDocumentId;
extern int pictureType;
// The pic ID of the picture to select when it opens, 0 for none; the window sets it back to 0.
extern int pictureSelectId;
// PrintTemplateForm: the template to open ("" for none) and the document kind.
extern std::string currentPrintTemplateId;
extern std::string currentPrintTemplateKind;
// The routine "printCurrentDocument" of the printing subsystem prints this request: the chosen
// template's ID ("" for the stored or first one), the sys.ini key of the stored choice, the
// document, the kind's templates, and the window with its balloon tip.
struct DocumentPrintRequest {
    std::string templateId;
    std::string iniKey;
    std::string documentId;
    RecordList templates;
    forms::Window* window = nullptr;
    forms::QTip* balloon = nullptr;
};
extern DocumentPrintRequest documentPrintRequest;
// The batch print of work orders (batchPrintOrders, designBatchPrintTemplate): the item data of the
// template chosen in BatchOperationsForm's 打印组合框 ("" when no entry is selected) and the IDs of
// the ticked orders in grid order.
extern std::string batchPrintTemplateId;
extern std::vector<std::string> batchPrintOrderIds;
// The page SystemSettingsForm opens on (3: backup); the window puts it back to 0 when it closes.
extern int systemSettingsTab;
// The page ReminderSettingsForm opens on (0: 维修检测设置, 1: 弹出提醒设置); the window puts it back to 0.
extern int reminderSettingsPage;
// DocumentTypeSettingsForm: the klb ID of the kind it edits.
extern std::string editedDocumentKindId;
// PermissionsForm: the one employee whose rights it shows, whatever his flags; empty for every
// operator. The window empties it when it goes.
extern std::string permissionsEmployeeId;

// DateConditionForm: the range it hands back, the first day as year-month-day and the last day
// followed by " 23:59"; both empty when the operator cancelled.
extern std::string dateConditionStart;
extern std::string dateConditionEnd;
// StockLedgerForm: the pjsj ID of the part, the kind of warehouses (0 company new-part, 1 staff
// new-part, any other value old-part) and one kfsj ID (empty: every warehouse of the kind). The
// window empties the part and the warehouse when it goes.
extern std::string ledgerPartId;
extern int ledgerWarehouseKind;
extern std::string ledgerWarehouseId;
// The shipping desk's editors: ShipmentEditForm's mode (0 ship out, 1 the appointment) and the
// wxsj ID each of ShipmentEditForm, DeliverySignOffForm and FreightSettlementForm works on.
extern int shipmentEditMode;
extern std::string shipmentDocumentId;
extern std::string signOffDocumentId;
extern std::string freightSettlementDocumentId;
// RewardPenaltyForm: the ygjlcf ID to edit (empty, or no number above zero: a new entry), and 1 once
// it has saved (the window sets 0 when it opens); the rewards list searches again on 1.
extern std::string rewardPenaltyEditId;
extern int rewardPenaltySaved;

// The filter a summary report hands to its detail report: the period shown on the summary, the
// drilled part or service item, and the order date column a service summary filtered on ("" for
// RQ). One preset per detail report, kept for the run: the detail opens with it from the menu too.
struct ReportFilter {
    std::string periodStart;
    std::string periodEnd;
    std::string partId;
    std::string serviceItemId;
    std::string dateColumn;
};
extern ReportFilter goodsMovementDetailPreset;
extern ReportFilter purchaseDetailPreset;
extern ReportFilter salesDetailPreset;
extern ReportFilter oldPartsDetailPreset;
extern ReportFilter repairMaterialsDetailPreset;
extern ReportFilter serviceItemDetailPreset;
