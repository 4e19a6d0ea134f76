/*
 * Works out what one chosen value means for other fields of the work-order window. Categories and
 * models are read from the database by ID, while the phrase filter is built from IDs the header
 * panel already holds. An ID that is not above 0 counts as nothing chosen and adds or changes
 * nothing.
 */
#include "workorders/fieldcascades.h"

#include "common/fieldpanel/fieldpanel.h"
#include "data/documenttables.h"
#include "data/mastertables.h"
#include "data/sqltext.h"
#include "data/tablepatterns.h"
#include "platform/gbktext.h"

std::vector<std::string> applianceParameterItems(const std::string& categoryId)
{
    std::vector<std::string> items;
    if (!isAboveZero(categoryId)) return items;
    const RecordRow category = masterTables.getApplianceCategory(categoryId);
    if (category.getId() <= 0) return items;
    const std::string parameters = category.get("DQCS");
    if (parameters.empty()) return items;
    return platform::splitGbkText(parameters, '|');
}

bool fillHeaderFromModel(FieldPanel& header, const std::string& modelId)
{
    if (!isAboveZero(modelId)) return false;
    const RecordRow model = documentTables.queryRow(
        "SELECT dqxh.ID,dqxh.BH,dqpp.MC AS PPMC,dqxh.PPID,dqlb.MC AS LBMC,dqxh.LBID FROM ((dqxh LEFT JOIN dqpp ON "
        "dqxh.ppid = dqpp.id) LEFT JOIN dqlb ON dqxh.lbid = dqlb.id) where dqxh.ID =" +
        quoteSql(modelId));
    // An ID above 0 shows that a row was really read; a missing model stops here.
    if (!isAboveZero(model.get("ID"))) return false;
    const std::string brand = model.get("PPMC"), category = model.get("LBMC");
    if (brand.empty() && category.empty()) return false;
    // Panel fields count from 1, so the last index is the count itself.
    for (int i = 1; i <= header.getFieldCount(); ++i) {
        // The text alone decides whether a field is free; an ID left behind an empty text is
        // overwritten.
        if (!header.getFieldText(i).empty()) continue;
        const std::string key = header.getFieldKey(i);
        if (key == "DQPP") {
            header.setFieldText(i, brand);
            header.setFieldId(i, model.get("PPID"));
        } else if (key == "DQLB") {
            header.setFieldText(i, category);
            header.setFieldId(i, model.get("LBID"));
        }
    }
    // Tells that the model had something to offer, even if both fields were already filled and
    // nothing changed.
    return true;
}

std::string repairItemFilter(const std::string& fieldKey, const FieldPanel& header, bool byBrand, bool byCategory)
{
    if (fieldKey != "CLJG" && fieldKey != "WXCS" && fieldKey != "GZYY") return std::string();
    // Brand 3 and category 7 give "and PPID='3'and LBID='7'". The text starts without a blank, so
    // whatever it is appended to must end in a way that keeps "and" a separate word.
    std::string filter;
    const std::string brand = header.getFieldId(header.findField("DQPP"));
    if (byBrand && isAboveZero(brand)) filter += "and PPID=" + quoteSql(brand);
    const std::string category = header.getFieldId(header.findField("DQLB"));
    if (byCategory && isAboveZero(category)) filter += "and LBID=" + quoteSql(category);
    return filter;
}
