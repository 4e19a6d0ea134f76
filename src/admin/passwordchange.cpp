#include "admin/passwordchange.h"

#include "common/session.h"
#include "data/generictables.h"
#include "data/loadedrecord.h"
#include "data/mastertables.h"
#include "data/record.h"
#include "data/sqltext.h"
#include "platform/secrets.h"

std::string readStoredPassword(const std::string& operatorId)
{
    return genericTables.lookupValue("ygsj", "MM", "ID=" + quoteSql(operatorId));
}

std::string changeOwnPassword(const std::string& operatorId, const std::string& storedAtOpen,
                              const PasswordChangeInput& input)
{
    // An operator's password is never blank: a blank one would let anybody in under the number.
    if (platform::isBlankPassword(input.newPassword)) return kNewPasswordEmptyText;
    // Compared as typed: what is stored is what the operator confirmed.
    if (input.newPassword != input.confirmation) return kConfirmationWrongText;
    if (!platform::verifyPassword(storedAtOpen, input.oldPassword)) return kOldPasswordWrongText;

    // Hashing takes a moment: done before the write lock is taken.
    const std::string hash = platform::hashPassword(input.newPassword);
    if (hash.empty()) return kPasswordNotHashedText;

    const auto update = [&] { return masterTables.updateEmployeesWhere("MM=" + quoteSql(hash) + " where ID=" + quoteSql(operatorId)); };
    // The password as the window read it at opening, compared under the write lock.
    const std::string failure =
        writeLoadedRecord({"ygsj", operatorId, shownRow(operatorId, {{"MM", storedAtOpen}}), "操作员的密码", {}, {}, kOperatorGoneText,
                           kPasswordChangedElsewhereText},
                          {"MM"}, update);
    if (!failure.empty()) return failure;
    if (currentOperatorRow.get("ID") == operatorId) currentOperatorRow.set("MM", hash);
    return std::string();
}
