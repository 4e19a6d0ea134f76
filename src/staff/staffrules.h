#pragma once
// The staff rules of the staff list and the staff editor, apart from their windows: the list's
// statement, the store and scheme names of its cells, the save of a member and the delete.
#include <optional>
#include <string>
#include <vector>

#include "data/record.h"

enum class Refusal;

// The typed filter of the staff list; store as listedStore gives it (nullopt: every store).
struct StaffFilter {
    std::string code;
    std::string name;
    bool resigned = false;
    std::optional<std::string> store;
};
std::string staffSearchStatement(const StaffFilter& filter);

// A member who has not left: XS holds "真" only for one who has, and an empty or NULL XS is
// employed, as the staff list shows him. Every list of members reads it so.
inline constexpr const char* kEmployedCondition = "ifnull(XS,'') <> '真'";

// The MC of the first row whose ID is the text; "" when the text is no number above zero or no
// row has it.
std::string findNameInList(const RecordList& rows, const std::string& id);

// The password boxes of the editor: "" when the member may be saved as typed, else the message.
// An operator without a stored password must be given one, typed twice alike and not blank.
std::string staffPasswordProblem(bool operatorTicked, bool hasStoredPassword, const std::string& typed,
                                 const std::string& repeated);

// A new repairer's store is named after him, his name followed by 库: "" when that fits the store's
// column, else the refusal by the name's caption.
std::string repairerStoreNameProblem(const std::string& caption, const std::string& name);

// The store a new member starts in: the operator's own when he may not see every store's data
// (90012; none when he has no listed store), else the first store (head office), so that what the
// member enters carries a store.
std::string newStaffStore();
// A clerk's members are his store's: without 90012 an operator saves a new member only in his own
// store and moves none into or out of another. "" or the refusal naming the field.
std::string staffStoreRefusal(const std::string& chosen, const std::string& before, bool existing);

// Stores the editor's record. An existing member (editId above 0): only the panel's columns and the
// editor's own (BZ, XS, CZY, YWY, QXZID; MM only when newPassword is given) in one write
// transaction that also checks the code and that the row still exists. A new member: the row, the
// staff counter and, for a repairer, the staff warehouse in one batch; the new ID then in the
// record. Refused first by staffStoreRefusal. The record takes what was stored (the password's hash, the new ID) only on success; an
// operator is never stored without a password. "" on success, else the message. An update runs
// only when the columns it writes still hold what the editor loaded (loaded).
std::string storeStaffMember(RecordRow& record, const std::string& editId, const std::vector<std::string>& panelKeys,
                             const std::string& newPassword, const RecordRow& loaded);

// The toolbar's delete: a member gone is refused by name (as listed: listedName, else as stored),
// then the question, the references, the system member, and under the write lock with the delete
// the same again and the warehouses that name him: one he keeps refuses, his own staff warehouse goes
// with him while nothing has passed through it, and refuses once something has. Messages shown
// here; true when the row went.
bool deleteStaffAsked(const std::string& id, const std::string& listedName = {}, Refusal* refusal = nullptr);

// The right to add a member, asked wherever the editor opens for a new one.
inline constexpr const char* kStaffAddRight = "5102";

// The right that guards a toolbar button of the staff list; "" for a button without one.
const char* staffButtonRight(int button);

extern const char* const kStaffSystemRowText;
extern const char* const kStaffPasswordBlankText;
