#pragma once
// The goods documents of a repair order (loan 15, return 16, missing-parts request 31): tied to it
// by their header columns GDID (the order's ID) and GDBH (its number). What a new one is filled
// with, finding the order's existing one, the parts lent on its loans, and opening a line's
// document, each under the rights that opening the kind from the menu needs.
#include <string>
#include <vector>

// What the order gives a linked document, read from the work-order window.
struct LinkedDocumentSource {
    std::string orderId;
    std::string orderNumber;
    // The last column of the first line of the repairers grid.
    std::string firstRepairerId;
    // The item data of the warehouse box's current entry, as text.
    std::string warehouseId;
    // The last column of every line of the parts grid.
    std::vector<std::string> partIds;
};

// The prefill (a JSON object of texts): GDID and GDBH always; YJYGID when the first repairer is
// above 0; <warehouseKey> when a key is given and the warehouse (above 0) is a staff store (SX1 1);
// PJIDS (",12,15") when some line holds a part ID above 0.
std::string linkedDocumentPrefill(const LinkedDocumentSource& order, const std::string& warehouseKey);

// The ID of the order's document of the kind (the first the query gives); "" when there is none.
std::string linkedDocumentId(const std::string& orderId, const std::string& kindId);

// The parts lent on the order's loan documents that are not settled (empty ZT), each as "|" + PJID,
// in query order; "" when there are none.
std::string loanedPartIds(const std::string& orderId);

// Opens the document of the wxmx line (its DJID, of kind KID) as a modal window, when the line can
// be read and both are above 0 and the operator holds the kind's right; otherwise nothing opens (a
// refused right says so).
void openMissingPartLine(const std::string& lineId);
