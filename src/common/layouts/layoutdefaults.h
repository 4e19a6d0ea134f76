#pragma once
// Layout texts: the JSON objects, kept in sysinfo under a key, that describe toolbars, search
// headers, field panels, grid columns and document-kind definitions. Every window gets its text
// through loadLayoutSetting: the stored text when it reads, else the built-in default of the key.
// Nothing here writes a row.
#include <string>

// The fixed built-in texts.
const std::string& mainToolbarLayout();           // "toolbar"
const std::string& documentToolbarLayout();       // "djdh"
const std::string& workOrderExtraButtonsLayout();  // "wxdjdh"
const std::string& listToolbarLayout();           // "编辑导航"
const std::string& stockListButtonsLayout();      // "库存按钮"
const std::string& workOrderSearchHeaderLayout();  // "维修搜索头1"
const std::string& stockSearchHeaderLayout();     // "库存搜索头"
// The extra columns of the work-order list, which the column catalogue appends.
const std::string& workOrderListColumns();

// The fixed text of a key, "" for a key without one (compared byte for byte).
const std::string& fixedLayoutText(const std::string& key);
// Every column the work-order list can show: the work-order kind's header and footer fields and
// the list's own columns, serialised. The default of "rp_search_setting", "rp_templet_setting"
// and "rp_fixed".
std::string workOrderColumnCatalogue();

// The built-in default of a key: a fixed text; { "H": catalogue member } for "pjsj", "khsj" and
// "ygsj"; the column catalogue for the "rp_" keys; for any other key the default definition of
// the document kind with that code ("" with a message when there is none).
std::string builtinLayoutText(const std::string& key);
// The stored text, unchanged, when the JSON reader gives it a value; else the built-in default.
std::string resolveLayoutText(const std::string& key, const std::string& storedText);
// resolveLayoutText of the SZ of the first sysinfo row whose BH is the key. The document windows
// take their kind's rules along with the text through the overload beside DocumentKindRules.
std::string loadLayoutSetting(const std::string& key);
