#pragma once
// The run of the upgrade program from the opened database to the start of the main program,
// apart from the window: the window's handlers call these in order.
#include <string>
#include <vector>

enum class UpgradeOutcome {
    Skipped,    // the step list did not ask for an upgrade: nothing ran
    NothingPending,  // neither a step nor the version of the package is newer than the database: nothing ran, the operator was told
    Refused,    // the package failed its check (or no backup could be made): nothing applied
    Failed,     // a step failed: everything taken back, no file installed
    Succeeded,  // every step, the version stamp and the program files are in place
};

// Opens run folder\kv_data.wdb, which must exist, as upgradeState.upgradeDatabase, as the main
// program opens it; refusal, when given, gets why it was refused when the engine's failure does not say.
bool openUpgradeDatabase(std::string* refusal = nullptr);

// The steps of the list: reads it, checks the package, backs the database up, applies every step
// and the version stamp in one transaction and installs the copied files, or takes it all back.
// Boxes held back during the transaction, then a failure's box, are shown before it returns.
UpgradeOutcome applyUpgrade();
// After the check and the backup: every step and the version stamp in one transaction, then the
// copied files moved into place and the transaction committed; or everything taken back.
UpgradeOutcome applyCheckedSteps(const std::vector<std::string>& sections);
// The backup this run made (GBK path), empty before one was made.
const std::string& upgradeBackupPath();

// Deletes UpdateMsg.ini and the package folder.
void cleanUpUpgrade();
// The main program of the run folder (GBK path).
std::string mainProgramPath();
