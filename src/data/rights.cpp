#include "data/rights.h"

#include "platform/dialogs.h"

#include <algorithm>

RecordRow currentOperatorRow;

namespace {

// The state of the item whose code is exactly code, looking for "=1" before "=0" as a granting
// item wins over a refusing one; '?' when there is no such item.
char itemState(std::string_view rights, std::string_view code)
{
    bool refused = false;
    std::size_t p = 0;
    while (p <= rights.size()) {
        std::size_t end = rights.find('#', p);
        if (end == std::string_view::npos) end = rights.size();
        const std::string_view item = rights.substr(p, end - p);
        if (item.size() == code.size() + 2 && item.substr(0, code.size()) == code && item[code.size()] == '=') {
            if (item.back() == '1') return '1';
            if (item.back() == '0') refused = true;
        }
        p = end + 1;
    }
    return refused ? '0' : '?';
}

}  // namespace

bool checkModuleRight(std::string& code, int showMessage, int /*flag*/, std::string& rights, int rightsGiven)
{
    if (rightsGiven == 0)
        rights = currentOperatorRow.getId() == 1 ? std::string(kSuperUserRights) : currentOperatorRow.get("QX");
    if (rights == kSuperUserRights) {
        std::erase(code, '#');
        return code != "90010" && code != "90011" && code != "21017" && code != "21024";
    }
    // Whole items only: 3101 is not granted by 913101=1, nor 2111 by 12111=1.
    std::string_view bare = code;
    while (!bare.empty() && bare.front() == '#') bare.remove_prefix(1);
    const bool byDefault = rights.find("#0000=1") != std::string::npos;
    const char state = bare.empty() || bare.find_first_of("#=") != std::string_view::npos ? '?' : itemState(rights, bare);
    const bool granted = state == '1' || (state == '?' && byDefault);
    if (!granted && showMessage == 1) showMessageBox("您无权操作此模块！", 0, "");
    return granted;
}

bool checkModuleRight(std::string_view code, int showMessage)
{
    std::string variable(code);
    std::string rights;
    return checkModuleRight(variable, showMessage, 0, rights, 0);
}
