#pragma once
// The tests a master record passes before it is written, the same for a new row and an edited
// one.
#include "data/record.h"
#include "platform/targets.h"

#include <functional>
#include <vector>
#include <string>
#include <string_view>

inline constexpr std::string_view kNameRequiredText = "您还没有输入名称，此项是必填项！";
inline constexpr std::string_view kDuplicateCodeText = "编号重复了，请修改！";

// kNameRequiredText for an empty MC, kDuplicateCodeText when another row of table holds the
// record's BH; "" when the record may be written.
std::string checkNameAndCode(std::string_view table, const RecordRow& record);

// Writes the record through update (an editor opened for the row editId) or create (editId not
// above zero), after checkNameAndCode for an update (create runs its own). "" on success, else the
// message to show. The update runs only when every column the table's row builder writes still
// holds the row as the editor loaded it (loaded, named `what` in the message; writeLoadedRecord):
// an editor opened for a row never inserts one, also when the row went before it could read it.
std::string saveMasterRecord(std::string_view table, RecordRow& record, const std::string& editId,
                             const std::function<std::string(RecordRow&)>& create,
                             const std::function<std::string(const RecordRow&)>& update, const RecordRow& loaded,
                             const std::string& what);

// The item data of a box's selected entry as the text a reference column stores: "-1" for no
// selection or an entry that is not a row.
std::string comboReference(const platform::ListTarget& combo);

struct ListedRecord;
enum class Refusal;

// 删除 from the store list, under the write lock: a store gone is refused by name, a store that
// documents, staff, partners or a warehouse name (kReferencedText) is kept. "" when deleted.
// refusal, when given, receives the kind of refusal.
std::string deleteStore(const ListedRecord& row, Refusal* refusal = nullptr);
// Whether any row names the store ("" when none): its stores' columns read through, the read watched
// (the sheet with its 取消 once it runs long; stopped, longread::kStoppedText).
std::string storeDeleteRefusal(const std::string& storeId);
// The same for a brand, a category or a model of the appliance catalogue: a brand or category that a
// model, an order or a product line names, a model an order names, is kept.
std::string deleteCatalogueEntry(const ListedRecord& row, Refusal* refusal = nullptr);
