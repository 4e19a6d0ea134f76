#pragma once
// How a field of a FieldPanel gets its value: from its key and type, a calendar, the region tree,
// a fixed list, a drop-down of up to 200 names from a master table filtered by the typed text, or
// the picker window, whose pick is written back as name and row ID. Windows that own a panel call
// openFieldPicker from the panel's mouse-down hook (key code 0) and on Enter in the editor.
#include <string>
#include <vector>

class FieldPanel;
namespace forms {
class EditBox;
class ListView;
}  // namespace forms

struct DictionaryCategory {
    const char* caption;
    const char* code;  // LBBM of the jcxx rows
    const char* key;   // field key
};
// The 22 categories of the data dictionary, in their order.
extern const std::vector<DictionaryCategory> dictionaryCategories;

// extraFilter: a condition fragment of the caller, appended for most tables. True when the picker
// window wrote a pick into the field; a drop-down's choice comes later, through the after-pick hook.
bool openFieldPicker(FieldPanel& panel, const std::string& searchText, int keyCode, forms::EditBox& editor,
                     const std::string& extraFilter = std::string());

// The extra filter of a document's current header field: for a staff field (业务员 and the like)
// the staff of the document's store, as staffStoreCondition says; "" for any other field. A list's
// or report's search field passes no store: the operator's.
std::string documentStaffFilter(const FieldPanel& panel, const std::string& documentStore);

// The category code of the field key ("" when none), its caption into caption. With a list view,
// appends every category to it (caption and code), whatever the key.
std::string fillFieldOptions(const std::string& key, std::string& caption, forms::ListView* listView = nullptr);

// Where a field's choices come from: a table and its condition, or fixed options.
struct FieldSource {
    std::string table;
    std::string condition;
    std::vector<std::string> fixed;  // captions of options 1, 2, ...
};
// The condition as the picker window takes it: its first "where" (lower case only) becomes "and".
std::string pickerConditionOf(std::string condition);

// x, g and l are the field's layout attributes.
FieldSource fieldSourceOf(const std::string& key, const std::string& x, const std::string& g, const std::string& l,
                          const std::string& extraFilter);
