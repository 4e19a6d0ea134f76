#pragma once
// The operation log: who did what to which document, one row of czjl per entry.
#include <string>
#include <string_view>
#include <vector>

#include "common/session.h"

// This machine's IPv4 address, dotted, as other workstations know it: the first address its host
// name resolves to that is no loopback address (on Linux the host name often resolves to
// 127.0.x.1 only), else the first such address of a network interface that is up; "" when none.
std::string firstMachineAddress();
// The choice itself, from the resolver's addresses and the interfaces' addresses, each in order.
std::string chooseMachineAddress(const std::vector<std::string>& resolved, const std::vector<std::string>& interfaces);

// Stores operator (machine address), the current date and time to the minute, the text and the
// document's ID ("" for none). "" when stored, else the insert's error text; shows nothing.
// entryId, when given, receives the new row's ID.
std::string writeOperationLog(std::string_view text, std::string_view documentId, std::string* entryId = nullptr);
// The insert of that row as a statement, for a batch that writes its log row with its own work (one
// transaction: the log says the work was done exactly when it was).
std::string operationLogInsert(std::string_view text, std::string_view documentId);
