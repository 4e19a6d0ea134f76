/*
 * Builds the list statement of a catalogue tab from a static table of captions, widths and field
 * names. The same table decides which stored sort field is accepted, so a field read from the ini
 * file reaches the SQL only when it equals a column's field. storeCatalogueSort writes the two
 * keys that buildCatalogueQuery reads back.
 */
#include "masterdata/cataloguequery.h"

#include "data/sqltext.h"
#include "platform/ini.h"

namespace {

const std::vector<CatalogueTab>& tabs()
{
    static const std::vector<CatalogueTab> all{
        {1, "品牌名称：", "dqpp",
         {{"No", 25, ""}, {"编号", 100, "BH"}, {"名称", 200, "MC"}, {"首拼代码", 60, "SPYM"}, {"备注", 200, "BZ"},
          {"售后", 60, "SH"}, {"", 0, "ID"}}},
        {2, "类别名称：", "dqlb",
         {{"No", 25, ""}, {"编号", 100, "BH"}, {"名称", 200, "MC"}, {"首拼代码", 60, "SPYM"}, {"备注", 200, "BZ"},
          {"", 0, "ID"}}},
        {3, "型号名称：", "dqxh",
         {{"No", 25, ""}, {"编号", 100, "BH"}, {"名称", 200, "MC"}, {"", 0, ""}, {"备注", 180, "BZ"},
          {"厂家", 80, "ppmc"}, {"类别", 80, "lbmc"}, {"", 0, "ID"}}},
    };
    return all;
}

}  // namespace

const CatalogueTab& catalogueTab(int number)
{
    // Tab numbers start at 1 and the vector at 0, so 3 gives index 2, while 0 or 4 falls back to
    // index 0.
    return tabs()[number >= 1 && number <= 3 ? number - 1 : 0];
}

std::string catalogueSortSection(int number) { return "排序" + std::to_string(number); }

CatalogueQuery buildCatalogueQuery(int number, std::string_view searchText, std::string_view iniPath)
{
    const CatalogueTab& tab = catalogueTab(number);
    const std::string pattern = likeContaining(std::string(searchText));
    CatalogueQuery query;
    if (tab.number == 3)
        query.sql = "SELECT dqxh.*,dqpp.mc AS ppmc,dqlb.mc AS lbmc FROM ((dqxh LEFT JOIN dqpp ON dqxh.ppid = dqpp.id) "
                    "LEFT JOIN dqlb ON dqxh.lbid = dqlb.id) where dqxh.MC like " +
                    pattern;
    else
        query.sql = "select * from " + tab.table + "  where MC like " + pattern;

    const std::string section = catalogueSortSection(tab.number);
    std::string field = platform::getPrivateProfileString(section, "字段", "", iniPath);
    // An empty field would match the "No" column, whose field is also "", and end the statement in
    // "order by dqpp.". With nothing stored, tab 1 therefore sorts ascending by dqpp.ID and
    // sortColumn becomes 6.
    if (field.empty()) field = "ID";
    for (std::size_t i = 0; i < tab.columns.size(); ++i) {
        if (tab.columns[i].field != field) continue;
        const std::string direction = platform::getPrivateProfileString(section, "倒序", "", iniPath);
        // Only the two directions the header click writes become SQL.
        if (direction != "desc" && !direction.empty()) break;
        query.sortColumn = static_cast<int>(i);
        query.descending = direction == "desc";
        // ppmc and lbmc are aliases of the joined select and take no table prefix. The other
        // fields need one, because mc and id exist in all three joined tables.
        const bool resultColumn = field == "ppmc" || field == "lbmc";
        query.sql += " order by " + (resultColumn ? field : tab.table + "." + field) + " " + direction;
        break;
    }
    return query;
}

void storeCatalogueSort(int number, std::string_view field, bool descending, std::string_view iniPath)
{
    const std::string section = catalogueSortSection(number);
    platform::writePrivateProfileString(section, "倒序", descending ? "desc" : "", iniPath);
    platform::writePrivateProfileString(section, "字段", field, iniPath);
}
