/*
 * Compares a code, whatever its ASCII case, with a fixed list, so an unlisted or empty one gives
 * RQ.
 */
#include "reports/orderdatecolumn.h"

#include "platform/gbktext.h"

namespace reports {

std::string orderDateColumn(std::string_view code)
{
    const std::string upper = platform::upperAsciiGbk(code);
    for (const char* column : {"RQ", "PGRQ", "WGRQ", "FJRQ", "GJRQ", "YYRQ", "QJRQ", "WXYGH", "SHRQ"})
        if (upper == column) return upper;
    return "RQ";
}

}  // namespace reports
