/*
 * Builds the lists of table and column pairs that can hold a warehouse, part or partner ID. The
 * part and partner lists extend a base list from elsewhere; the warehouse list is written out
 * here.
 */
#include "common/masterreferences.h"

ReferenceColumns warehouseReferenceColumns()
{
    // wxsj can name a warehouse in three columns, so each needs its own pair.
    ReferenceColumns columns{{"wxsj", "KFID"}, {"wxsj", "TOKFID"}, {"wxsj", "FPKFID"}};
    for (const ReferenceColumn& column :
         referenceColumns("KFID", {"wxmx", "djfygl", "cg_djfygl", "sfkmx", "qc", "wxyg", "ygpjkc", "pjkc", "kctz", "kctzmx"}))
        columns.push_back(column);
    columns.push_back({"pjsj", "KFID"});
    return columns;
}

ReferenceColumns partNamingColumns()
{
    ReferenceColumns columns = partReferenceColumns();
    for (const ReferenceColumn& column : referenceColumns("PJID", {"kctz", "kctzmx"})) columns.push_back(column);
    return columns;
}

ReferenceColumns partnerNamingColumns()
{
    ReferenceColumns columns = partnerReferenceColumns();
    for (const ReferenceColumn& column : referenceColumns("DWID", {"cg_djfygl", "cg_sfkmx", "kctz", "kctzmx"}))
        columns.push_back(column);
    return columns;
}
