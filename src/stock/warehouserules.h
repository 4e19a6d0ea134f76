#pragma once
// The rules of the warehouse list and editor apart from their windows: the list condition, the
// captions of the two attributes and the warehouse's save.
#include <string>

#include "data/record.h"

struct ListedRecord;
enum class Refusal;

// Inputs of the warehouse editor, set by the list: the warehouse edited ("" for a new one) and the
// kind of a new one (1 company new-part store, 2 staff new-part store, 3 company old-part store).
extern std::string warehouseEditId;
extern int warehouseEditMode;

// The list's where clause from the filter band: name contains the text, retired ones only with
// includeRetired, kindIndex / conditionIndex the entries of 属性1 / 属性2 (0 does not filter); for
// an operator held to his store (warehouseOfAnotherStore) his store's warehouses alone.
std::string warehouseListCondition(const std::string& name, bool includeRetired, int kindIndex, int conditionIndex);
// The list statement with that clause.
std::string warehouseListStatement(const std::string& condition);

// 公司库 / 员工库 for SX1, 良品 / 废品 for SX2 (an empty flag reads as 0); "" for any other value.
std::string warehouseKindCaption(const std::string& sx1);
std::string warehouseConditionCaption(const std::string& sx2);

// The store a warehouse counts in (MDID), as the editor's 门店 offers it. The field is shown only
// when the shop has more than one store. An operator without the right to see every store's data
// (90012) is offered his own store alone; a new warehouse starts in the operator's store (the first
// store when he has none).
bool warehouseStoreShown();
// The condition of the stores (mdxx) the field offers.
std::string warehouseStoreChoices();
// The store a new warehouse starts in; "" when the shop has no store.
std::string newWarehouseStore();
// The store an existing warehouse counts in now ("" when the shop has none).
std::string currentWarehouseStore(const std::string& warehouseId);

// "" when the operator may change or delete the warehouse as its store goes; else
// "仓库“X”属于门店“Y”，..." naming what he may not do (action: 修改 or 删除). An operator without the
// right to every store's data (90012) keeps to his store's warehouses, and without a store (or one
// without its row) to none, as the lists and choosers do (usableWarehouses). Reads the
// warehouse's store as it stands now: call it under the write lock for a write.
std::string warehouseOfAnotherStore(const std::string& warehouseId, const std::string& action);

// "" when the warehouse may be deleted, else why not: another store's warehouse, or one that a
// document, a stock row or an opening balance names (retire it instead: the message says so).
std::string warehouseDeleteRefusal(const std::string& warehouseId);
// The list's delete, under the write lock: a warehouse gone is refused by its name as listed; then
// refused for another store's warehouse, and for one that a document, a stock row or an opening
// balance names (retire it instead: the message says so). "" when deleted, else the message.
std::string deleteWarehouse(const std::string& warehouseId, const std::string& listedName = {});
// The same for the row as the list showed it: one whose shown columns read otherwise is refused as
// changed; refusal, when given, receives the kind of refusal.
std::string deleteWarehouse(const ListedRecord& row, Refusal* refusal = nullptr);

// The editor's save once its fields are in the record: the name, the staff store's employee, the
// store, the duplicate code, then the update or the insert with the code counter. "" on success (a
// new warehouse's ID is then in the record), else the message. An update runs only when the row
// still holds what the editor loaded (loaded), and moves the warehouse to another store only while
// it has never held goods (MasterTables::warehouseStoreMoveRefusal). Its keeper is no part of its
// store: a keeper from another store leaves the warehouse where it is. Another store's warehouse
// is refused (warehouseOfAnotherStore), read again under the write lock. A new warehouse is given
// its right (911 and its ID) in the same write to the operator who made it, when his rights would
// not let him use it otherwise; an operator whose rights are given elsewhere (the super user) needs
// none.
std::string storeWarehouse(RecordRow& record, const std::string& editId, const RecordRow& loaded);
