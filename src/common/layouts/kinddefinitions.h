#pragma once
// Default definitions of document kinds: what a kind's windows use while no definition of its own
// is stored under its code. System kinds (XT "1") start from one template adapted to the code;
// other kinds get the field set of their table from the master-data catalogue.
#include <string>

class JsonObject;
class RecordRow;

// The definition every system kind starts from (n, c, idate, itype, C, H, F, L, R, B, P). It is a
// script literal: itype carries a function member that serialisation drops.
const std::string& kindDefinitionTemplate();
// The default field sets of the master-data editors and lists, one member per table (pjsj, khsj,
// ygsj, fwxm, dqxh, wxxm).
const std::string& masterFieldCatalogue();
// The catalogue's member of that table as JSON; "" when the catalogue has none.
std::string masterFieldSet(const std::string& table);

// The default definition of the kind in the row, serialised: the row's own SHWL when that already
// holds header fields, else the template or the catalogue adapted to the kind.
std::string kindDefinitionFromRow(const RecordRow& kind);
// The same for the kind with that code. With no such kind: "无此类单据类型——" + code and "".
std::string builtinLayoutDefaults(const std::string& code);

// In a kind row's SHWL: the kind's header carries the warehouse its goods go into or come from.
inline constexpr const char* kGoodsWarehouseMark = "{仓库:真}";
// Gives a goods kind's definition (purchase, sale and their returns) the 仓库 field KFID, last in
// its header, when it has none: true when it added it.
bool addGoodsWarehouseField(JsonObject& definition, const std::string& code);
