#pragma once
// Backup and restore of the whole database file kv_data.wdb in the run folder.
//
// A backup is taken with the engine's online backup, through a connection of its own, into a
// temporary name beside the target, checked, then renamed over the target: a reader never sees half
// a backup, and a database that another workstation writes meanwhile is copied as one consistent state.
#include <atomic>
#include <string>

namespace forms {
class CommonDlg;
}

// Writes the database into target (GBK path), overwriting it, and records the backup in sys.ini
// [备份]. False after a failure, which has been shown to the operator; a target that is the
// database file itself (or one of its journals), by any name or link, or that is no regular file (a
// folder, a pipe, a device), is such a failure. While it copies, only the wait sheet takes input in
// the rollback journal, every window in the write-ahead log (a save meanwhile is committed at once).
bool backupDatabase(const std::string& target);

// What became of a backup that the operator may stop.
enum class BackupOutcome { Made, Failed, Stopped };
// backupDatabase, stopped at the copy's next step once stop is set (the sheet's 取消): the partial
// copy is removed, the target stays as it was (absent, or the earlier file byte for byte), nothing is
// recorded, and Stopped is answered without a word to the operator (the caller tells it). A stop
// that comes after the copy is whole, before it takes the target's name, stops it too.
BackupOutcome backupDatabaseStoppable(const std::string& target, const std::atomic<bool>& stop);

// A backup the program makes for itself before it changes data (an upgrade, a rebuild): the
// database into folder under a name no file there has yet (the time to the second, then a
// counter), recorded in sys.ini [备份]. The file's GBK path; "" after a failure, which has been shown.
std::string backupDatabaseToNewName(const std::string& folder);

// The folder of those backups: run folder\backup.
std::string programBackupFolder();

// At the program's start: removes the temporary copies a killed backup or restore left in the run
// folder, the folder the database file really lies in (through a link), the backup folder, the
// exit backup's folder (exitBackupFolder, GBK, may be empty) and the folders of backups that were
// being written when a program ended (noted in sys.ini until no copy is left there); and the names a
// killed restore kept aside beside the database file.
void removeStaleBackupCopies(const std::string& exitBackupFolder);

// The menu's 系统数据备份 (module 1101): asks for a *.wak file with the given dialog and backs up,
// under the sheet with its 取消: pressed, the backup stops and the operator is told that no backup
// was written (kBackupStoppedText).
void backupDatabaseDialog(forms::CommonDlg& dialog);
inline constexpr const char* kBackupStoppedText = "备份已取消，这次没有写入备份文件，原有的文件都没有改变。";
inline constexpr const char* kBackupStoppingText = "正在取消备份...";

// What a restore left behind.
enum class RestoreOutcome {
    NotDone,        // cancelled or refused; the program goes on with its database
    Restored,       // the backup is in place: the program must end now
    DatabaseLost,   // the copy failed and the database could not be opened again: end now
};

// The workstation setting that holds the restore access code, and its default.
inline constexpr const char* kRestoreCodeSection = "设置";
inline constexpr const char* kRestoreCodeKey = "恢复密码";
inline constexpr const char* kRestoreCodeDefault = "846";

// The menu's 系统数据恢复: right 1111, the access code, then restoreDatabase.
RestoreOutcome restoreDatabaseDialog(forms::CommonDlg& dialog);

// Lets the operator choose a backup, refuses one that is no regular file or no database of this
// build (saying why), and, while no other program has kv_data.wdb open (held so until the replace is
// done), puts it in place of the file (where a link leads, the link staying). A journal beside the
// backup comes with its copy and is applied there. The wait sheet stands from the file dialog to
// the end. The copy is on the disk before it takes the name in one rename (platform::
// replaceDatabaseFile): at every moment the name holds the old file or the new one whole.
RestoreOutcome restoreDatabase(forms::CommonDlg& dialog);

// What a restore says of a backup of another build: its version against the program's.
std::string otherBuildRefusal(const std::string& backupBuild);

// The record of the last backup in sys.ini, as it stands.
struct BackupRecord {
    std::string date, folder;
};
BackupRecord lastBackupRecord();
// A backup made for work that then did not go on (the database left as it was): the file removed and
// the record put back as it stood before it.
void withdrawBackup(const std::string& made, const BackupRecord& before);

// A restore cut short (the program killed, the power gone) leaves the database whole (the old file or
// the new one) and a copy beside it: while it runs a note (kRestoreNoteName in the run folder) says
// what it is doing. At the start, a note no program holds is taken away with the copy it names, and
// answered as what to tell; "" when there is none.
inline constexpr const char* kRestoreNoteName = "restore.note";
std::string unfinishedRestoreText();

// What copy of the database file is under way on the window thread ("备份" or "恢复"), else null:
// leaving the program now would abandon it.
const char* databaseCopyUnderway();
// While such a copy runs: says "正在备份数据库，" (or 恢复) and the rest on its sheet (a box of its own
// would hold the copy up), else in a box; answers whether one runs.
bool tellWhileADatabaseCopyRuns(const std::string& rest);

// The backup file name of an exit backup: folder with "/" as "\", then "\_", the date text of
// the day and "tqmr.qvk".
std::string exitBackupFileName(const std::string& folder, double today);
