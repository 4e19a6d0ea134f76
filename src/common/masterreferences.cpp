#include "common/masterreferences.h"

ReferenceColumns warehouseReferenceColumns()
{
    ReferenceColumns columns{{"wxsj", "KFID"}, {"wxsj", "TOKFID"}, {"wxsj", "FPKFID"}};
    for (const ReferenceColumn& column :
         referenceColumns("KFID", {"wxmx", "djfygl", "cg_djfygl", "sfkmx", "qc", "wxyg", "ygpjkc", "pjkc", "kctz", "kctzmx"}))
        columns.push_back(column);
    return columns;
}
