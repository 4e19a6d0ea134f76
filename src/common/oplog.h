#pragma once
// The operation log: who did what to which document, one row of czjl per entry.
#include <string>
#include <string_view>

// The logged-in operator's name, set by the login.
extern std::string currentOperatorName;

// The first IPv4 address that this machine's host name resolves to, dotted; "" when none.
std::string firstMachineAddress();

// Stores operator (machine address), the current date and time to the minute, the text and the
// document's ID ("" for none). "" when stored, else the insert's error text; shows nothing.
std::string writeOperationLog(std::string_view text, std::string_view documentId);
