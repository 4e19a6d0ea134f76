/*
 * Defines program-wide variables, with their starting values, that any code including the header
 * can read and write. They are mostly record IDs as text, integer flags and a few whole records or
 * lists. Nothing here resets them, so a value set for one use is still there at the next unless it
 * is overwritten. Code that runs while another source file's globals are being constructed cannot
 * count on the class-typed ones being ready.
 */
#include "common/modules/windowinputs.h"

std::string partEditId;
std::string partnerEditId;
std::string serviceItemEditId;
std::string subjectEditId;
std::string staffEditId;
int newPartnerIsManufacturer = 0;
int newPartnerIsLogistics = 0;
// Starts at -1 rather than 0, so an untouched value differs from a category ID of 0.
int partnerEditCategoryId = -1;
int partEditCategoryId = -1;
RecordRow partEditRow;
RecordRow partnerEditRecord;
int partnerEditSaved = 0;
std::string subjectEditParent;
int subjectSaved = 0;
int openingBalanceKind = 0;
std::string openingBalanceItemId;

std::string regionPickerResult;

// Starts at 1, unlike the tab and page numbers further down, which start at 0.
int applianceCatalogueTab = 1;
std::string brandEditId;
std::string categoryEditId;
std::string modelEditId;
int brandSaved = 0;
int categorySaved = 0;
int modelSaved = 0;
std::string subjectBrandLink;

std::string repairItemKindCode;
std::string repairItemEditId;
int repairItemSaved = 0;

std::string storeEditId;
int systemSettingsTab = 0;
int reminderSettingsPage = 0;
std::string editedDocumentKindId;
RecordList customerConflictRows;
int customerConflictChoice = 0;
std::string pictureDocumentId;
int pictureType = 0;
int pictureSelectId = 0;
std::string currentPrintTemplateId;
std::string currentPrintTemplateKind;
DocumentPrintRequest documentPrintRequest;
std::string batchPrintTemplateId;
std::vector<std::string> batchPrintOrderIds;

std::string documentKindId;
std::string documentId;
std::string referencedLinesFilter;
std::string referencedLineIds;

// IDs, rows, table and mode are the same four things that moveSelectedRows takes or gathers for
// the category chooser.
std::vector<std::string> moveToIds;
std::vector<RecordRow> moveToRows;
std::string moveToTable;
std::string moveToMode;
std::string moveToNodeName;
int moveToNodeParent = 0;

std::string columnLayoutKey;
std::string columnLayoutArgument;
std::string columnLayoutName;
std::string serviceProgressOrderId;
std::string serviceProgressText;
int serviceProgressSaved = 0;

// A plain pointer that owns nothing: the grid must outlive its use here, and null means none has
// been set.
forms::EGrid* gridToPrint = nullptr;
std::vector<std::string> gridPrintTitle;
std::vector<std::string> gridPrintTotals;

int aboutWindowMode = 0;
std::string complaintKindId;
std::string complaintId;
std::string complaintOrderId;
std::string smsMessageId;
std::string smsOrderId;
std::string workOrderSourceTag;
std::string contactCardId;
std::string contactCardOrderId;
std::string contactListOrderId;
std::string visitOrderId;
std::string operationLogDocumentId;
std::string wechatNoticeId;
std::string messageEditId;
std::string updateConfigText;

std::string incomeExpenseDocumentId;
std::string incomeExpenseKindId;
std::string paymentDocumentId;
std::string paymentKindId;
std::string transferDocumentId;
std::string transferKindId;
std::string settlementDocumentId;
std::string settlementKindId;
std::string workOrderId;
std::string workOrderKindId;
std::string workOrderOpenMode;
std::string repeatRepairNote;
std::string workOrderDetailId;
std::string orderPickerFilter;
std::string orderPickerPartnerId;
std::string orderPickerResult;
// A number, unlike the text IDs around it, so its unset state is 0 and not "".
int savedWorkOrderId = 0;
std::string permissionsEmployeeId;

std::string dateConditionStart;
std::string dateConditionEnd;
std::string ledgerPartId;
int ledgerWarehouseKind = 0;
std::string ledgerWarehouseId;
int shipmentEditMode = 0;
std::string shipmentDocumentId;
std::string signOffDocumentId;
std::string freightSettlementDocumentId;
std::string rewardPenaltyEditId;
int rewardPenaltySaved = 0;

// Each preset is a separate object, so filling one leaves the other five as they were.
ReportFilter goodsMovementDetailPreset;
ReportFilter purchaseDetailPreset;
ReportFilter salesDetailPreset;
ReportFilter oldPartsDetailPreset;
ReportFilter repairMaterialsDetailPreset;
ReportFilter serviceItemDetailPreset;
