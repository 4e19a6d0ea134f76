#pragma once
// The work-order date column a report's range applies to, as the date-field chooser offers it.
#include <string>
#include <string_view>

namespace reports {

// The code in upper case when it names one of the chooser's nine columns (RQ, PGRQ, WGRQ, FJRQ,
// GJRQ, YYRQ, QJRQ, WXYGH, SHRQ), else "RQ": only these names ever reach a statement.
std::string orderDateColumn(std::string_view code);

}  // namespace reports
