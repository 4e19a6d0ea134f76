#pragma once
// The logged-in operator's change of their own password, without a window: the checks of the
// three boxes and the save of ygsj.MM. The password is stored only as its hash, and no stored
// value ever goes back to a window.
#include <string>

#include "platform/secrets.h"

// The operator's stored MM as it stands now; "" when the row is gone.
std::string readStoredPassword(const std::string& operatorId);

// What the three boxes held, each exactly as typed.
struct PasswordChangeInput {
    std::string oldPassword;
    std::string newPassword;
    std::string confirmation;
};

inline constexpr const char* kPasswordSavedText = "保存成功";
inline constexpr const char* kConfirmationWrongText = "确认密码错误";
inline constexpr const char* kOldPasswordWrongText = "旧密码错误";
// Also for a password of spaces only (platform::isBlankPassword).
inline constexpr const char* kNewPasswordEmptyText = "新密码不能为空，请输入新密码！";
inline constexpr const char* kOperatorGoneText = "保存失败，此操作员已不存在！";
inline constexpr const char* kPasswordChangedElsewhereText = "保存失败，此密码已在其它电脑修改，请关闭本窗口后重新修改！";
using platform::kPasswordNotHashedText;

// Checks the boxes against the stored value read when the window opened and stores the new
// password hashed. "" when saved (the logged-in operator's row then holds the new value), else the
// message to show; nothing is stored then. The write re-reads the row under the write lock and
// refuses when it has gone or its password was changed since storedAtOpen was read.
std::string changeOwnPassword(const std::string& operatorId, const std::string& storedAtOpen,
                              const PasswordChangeInput& input);
