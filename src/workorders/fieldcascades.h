#pragma once
// What a value chosen in a field of the work-order window fills in elsewhere: the parameter items of
// an appliance category, the brand and category of a model, and the brand and category condition of
// the repair-item phrases (处理结果, 维修措施, 故障原因).
#include <string>
#include <vector>

class FieldPanel;

// The parameter items of the appliance category: its DQCS split at "|" (where a character begins:
// 東 and 億 end in that byte), an empty piece an empty item. None when the ID is not a number above 0, the category is missing or its DQCS is empty.
std::vector<std::string> applianceParameterItems(const std::string& categoryId);

// Gives the header's empty brand (DQPP) and category (DQLB) fields the model's brand and category,
// name and ID; a field already filled keeps its value. Answers false, changing nothing, when the
// model is missing or has neither a brand nor a category name.
bool fillHeaderFromModel(FieldPanel& header, const std::string& modelId);

// The condition behind the repair-item list's own for the field: "and PPID='<brand>'" when byBrand
// and the header's DQPP holds an ID above 0, then "and LBID='<category>'" likewise for DQLB, joined
// without a blank. "" for fields other than CLJG, WXCS and GZYY.
std::string repairItemFilter(const std::string& fieldKey, const FieldPanel& header, bool byBrand, bool byCategory);
