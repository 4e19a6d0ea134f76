#pragma once
// The fixed routines of 2013.0518 and 2019.0618: custom column placeholders of the print templates
// become field references, and the old grid templates become template text with the other changes
// of the newest data version.
#include <string>

// The template text of an old grid template (dylb.BZ); "" when the bytes are empty or are no grid
// file this program reads.
std::string convertReportTemplate(const std::string& bytes);

// The number text n of a custom column placeholder (%客户类别_12% gives 12), the text taken without
// its spaces; "" when the text is no placeholder.
std::string placeholderNumber(const std::string& spacelessText);
// The placeholder with every occurrence of its part between the first "_" and the next "%"
// replaced by the reference.
std::string replacePlaceholder(const std::string& spacelessText, const std::string& reference);

// The field reference a custom column stands for, from its kind's XT, ID and KMC and its column name.
std::string customColumnReference(const std::string& kindXt, const std::string& kindId, const std::string& kindKmc,
                                  const std::string& columnName);

// 2013.0518: every placeholder in dylb.BZ and dylb.BBWB rewritten; false after a failure that stops
// it, with nothing written.
bool fixedRoutine46To501();
bool convertTemplateColumnLabels();

// 2019.0618: running numbers, template text, flags, the temporary customer's code, a follow-up row
// and four indexes; false when a statement failed.
bool fixedRoutine501To502();
