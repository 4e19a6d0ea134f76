#pragma once
// The step routines of the step list: program files (kind 0), table structure (1 to 3) and rows
// (4, 5). Each reads its section from upgradeState.stepList and reports a failure only through
// upgradeErrors. They run inside the run's transaction; kinds 2 and 3 take back only their own
// work when they fail, as savepoints.
#include <string>
#include <vector>

// One column of a table to create. A declared type, where given, is written as it stands in
// place of the type the number chooses.
struct FieldInfo {
    std::string name;
    int type = 0;
    int length = 0;
    std::string declared;
};

// The number at the start of a list item (blanks skipped, 0 when none), truncated toward zero.
int stepItemToInt(const std::string& item);

// The column declaration of a table to create: "ID INTEGER PRIMARY KEY", "MC TEXT(50)", "BZ".
std::string columnDeclaration(const FieldInfo& field);
// CREATE TABLE name (columns); false without running anything for an empty name or list.
bool createTableWithFields(const std::string& table, const std::vector<FieldInfo>& fields);
std::string fieldTypeToSql(int type);
int sqlTypeToFieldType(const std::string& type);

int copyPackageFile(const std::string& section);
int createTableStep(const std::string& section);
int addColumnsStep(const std::string& section);
bool rebuildTableStep(const std::string& section);
int addRowsStep(const std::string& section);
int updateRowsStep(const std::string& section);

// Inserts a row from a pair list (an ID that reads as 0) or updates the row with that ID.
bool insertOrUpdateRow(const std::string& table, const std::string& pairs, const std::string& id);
// The box of a failed statement, with the engine's message; held back during the transaction.
bool showSqlError(const std::string& first, const std::string& second);

// Moves every waiting copy over its target, the replaced files kept aside; on a failure every
// file is put back as it was and false is given. dropReplaced() removes what was kept aside once the
// run is committed; putBack() undoes a completed phase.
class RenamePhase {
public:
    bool run();
    void putBack();
    void dropReplaced();

private:
    struct Placed {
        std::string target, waiting, aside;
    };
    std::vector<Placed> placed_;
};

// Removes the waiting copies of the queue (a failed run installs nothing).
void removeWaitingCopies();
