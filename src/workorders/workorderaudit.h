#pragma once
// The checks an order passes before it is audited: the settlement data of the window must agree
// with itself, and the completion (and, when the option asks, send) date must be dates.
#include <string>

struct WorkOrderAuditInputs {
    std::string accountId;          // ZHID of the finance panel
    std::string customerTotal;      // YHHJ
    std::string customerSettled;    // YHJS
    std::string unitId;             // JSDWID
    std::string unitTotal;          // CJHJ
    std::string unitSettled;        // BCJS
    std::string customerId;         // DWID of the header
    std::string completionDate;     // WGRQ of the feedback panel
    std::string sendDate;           // the send-time box
    bool sendDateRequired = false;  // option 9997_07
};

struct WorkOrderAuditRefusal {
    std::string message;  // "" when the order may be audited
    int page = -1;        // the feedback page to bring to the front, -1 none
};

WorkOrderAuditRefusal checkWorkOrderAudit(const WorkOrderAuditInputs& in);
