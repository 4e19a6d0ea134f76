#pragma once
// The logged-in operator and the one rights test of the program. A rights text is a run of items
// "#" code "=" state with a closing "#" (state 1 grants, 0 refuses); the item of code 0000 is the
// default for every code without an item of its own.
#include "data/record.h"

#include <string>
#include <string_view>

// The operator's ygsj row, set once by the login; its QX is the rights text.
extern RecordRow currentOperatorRow;

// Stands for the rights text of the operator whose ID is 1, who holds every code except the
// four restriction codes.
inline constexpr std::string_view kSuperUserRights = "{\"$\":1,";

// Whether the code is held. rightsGiven 0 tests the logged-in operator and writes the rights text
// used into rights; 1 tests the text in rights. A code matches whole items only, with or without
// a "#" in front; for the super user every "#" is taken out of the caller's code. With showMessage
// 1 a refusal shows "您无权操作此模块！" (never for the super user). flag has no effect.
bool checkModuleRight(std::string& code, int showMessage, int flag, std::string& rights, int rightsGiven);
// The logged-in operator, without a message unless asked.
bool checkModuleRight(std::string_view code, int showMessage = 0);

// What a module opened without the right tells the operator.
inline constexpr const char* kModuleRefusedText = "您无权操作此模块，请联系您的系统管理员赋于权限！";
