#include "admin/backup.h"

#include <QApplication>
#include <QCursor>
#include <QStandardPaths>

#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <atomic>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <future>
#include <mutex>
#include <utility>
#include <string>
#include <system_error>
#include <vector>

#include "common/dates.h"
#include "common/dialogs/waitform.h"
#include "common/programversion.h"
#include "common/session.h"
#include "data/dbconnection.h"
#include "data/documenttables.h"
#include "data/generictables.h"
#include "data/rights.h"
#include "platform/codepage.h"
#include "platform/datetime.h"
#include "platform/dbbackup.h"
#include "platform/waitwindow.h"
#include "platform/dialogs.h"
#include "platform/filecheck.h"
#include "platform/files.h"
#include "platform/gbktext.h"
#include "platform/forms/commondlg.h"
#include "platform/forms/menu.h"
#include "platform/ini.h"
#include "platform/worknote.h"

namespace {

constexpr const char* kBackupFailed = "备份失败！请重新起动再试。";
// A restart frees no disk: the operator is told what will help.
constexpr const char* kBackupDiskFull = "备份失败：备份位置所在的磁盘已满。请清理磁盘空间，或在系统设置里换一个备份路径后再试。";
constexpr const char* kDatabaseError = "数据库错误！";
constexpr const char* kRestoreFailedText = "恢复文件失败，请重起后再试";
constexpr const char* kDamagedBackupText = "所选的备份文件已损坏，不能用来恢复。数据库没有改变，请选择另一个备份文件。";
constexpr const char* kNotTheProgramsBackupText = "所选的文件不是本系统的备份，不能用来恢复。数据库没有改变，请选择另一个备份文件。";
// A pipe, a device or a folder: never opened, so nothing waits on it.
constexpr const char* kNotAFileRestoreText = "所选的不是一个普通文件（可能是文件夹、管道或设备），不能用来恢复。数据库没有改变，请选择另一个备份文件。";
constexpr const char* kNotAFileBackupText = "备份失败：所选的位置不是一个普通文件（可能是文件夹、管道或设备），不能写入备份。请另选一个文件名。";
// What the restore's sheet says at each stage: the check and the sync can take seconds each.
constexpr const char* kCopyingText = "正在复制备份文件...";
constexpr const char* kCheckingText = "正在检查备份文件...";
constexpr const char* kSyncingText = "正在写入磁盘...";
// What the sheet over a backup says, the exit's backup too.
constexpr const char* kBackingUpText = "正在备份数据库...";
constexpr const char* kJournalOfAnotherText =
    "另一个程序（如 sqlite3 工具或旧版本的本系统）正打开数据库文件，它的日志里还有没写进数据库的内容，现在不能恢复，数据库没有改变。请关闭那个程序后再恢复。";
constexpr const char* kFileInUseText = "另一台电脑正在使用数据库，现在不能恢复，数据库没有改变。请关闭其它电脑上的程序后再恢复。";

// The hourglass for the length of a routine, back to normal on every path.
class BusyCursor {
public:
    BusyCursor()
    {
        if (qApp) QApplication::setOverrideCursor(QCursor(Qt::WaitCursor));
    }
    ~BusyCursor()
    {
        if (qApp) QApplication::restoreOverrideCursor();
    }
};

std::string databasePath() { return platform::runFolder() + "\\kv_data.wdb"; }

// Where the database file really is: a restore through a link puts the backup where the link leads,
// and the link stays.
std::string realDatabasePath()
{
    const std::string named = platform::toNativePath(databasePath());
    std::error_code ec;
    const std::filesystem::path real = std::filesystem::canonical(named, ec);
    return ec ? named : real.string();
}

const char* copyUnderway = nullptr;

// The folders of backups' temporary copies, in sys.ini [备份] 临时副本目录 (then 临时副本目录2, …): a
// folder is noted while a copy is written there, and stays noted until no copy is left there, so
// that a copy a killed program left in a folder of the operator's choice is found at a later start.
constexpr const char* kCopyFolderSection = "备份";
constexpr const char* kCopyFolderKey = "临时副本目录";

// The keys that note a folder, with the folder each notes.
std::vector<std::pair<std::string, std::string>> notedCopyFolders()
{
    const std::string key = kCopyFolderKey;
    std::vector<std::pair<std::string, std::string>> noted;
    for (const std::string& k : platform::getPrivateProfileKeys(kCopyFolderSection, sysIniPath)) {
        if (k.compare(0, key.size(), key) != 0) continue;
        const std::string rest = k.substr(key.size());
        if (!rest.empty() && rest.find_first_not_of("0123456789") != std::string::npos) continue;
        std::string folder = platform::getPrivateProfileString(kCopyFolderSection, k, "", sysIniPath);
        if (!folder.empty()) noted.emplace_back(k, std::move(folder));
    }
    return noted;
}

// Where a folder is noted when sys.ini cannot be written (a read-only run folder, an immutable
// sys.ini): a file of the operator's own account, one native folder a line.
std::string spareNotePath()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation).toStdString() + "/korvel/backup-copy-folders";
}

std::vector<std::string> spareNotedFolders()
{
    std::vector<std::string> folders;
    std::ifstream in(spareNotePath());
    for (std::string line; std::getline(in, line);)
        if (!line.empty()) folders.push_back(line);
    return folders;
}

void writeSpareNote(const std::vector<std::string>& folders)
{
    const std::string path = spareNotePath();
    std::error_code ec;
    if (folders.empty()) {
        std::filesystem::remove(path, ec);
        return;
    }
    std::filesystem::create_directories(std::filesystem::path(path).parent_path(), ec);
    std::string text;
    for (const std::string& folder : folders) text += folder + "\n";
    platform::writeFileAtomic(platform::fromNativePath(path), text);
}

void forgetSpareNote(const std::string& nativeFolder)
{
    std::vector<std::string> folders = spareNotedFolders();
    const auto gone = std::remove(folders.begin(), folders.end(), nativeFolder);
    if (gone == folders.end()) return;
    folders.erase(gone, folders.end());
    writeSpareNote(folders);
}

class NotedCopyFolder {
public:
    explicit NotedCopyFolder(const std::string& nativeFolder) : folder_(platform::fromNativePath(nativeFolder)), native_(nativeFolder)
    {
        const auto noted = notedCopyFolders();
        for (const auto& [key, folder] : noted)
            if (platform::toNativePath(folder) == native_) return;
        std::string key = kCopyFolderKey;
        for (int n = 2; std::any_of(noted.begin(), noted.end(), [&](const auto& k) { return k.first == key; }); ++n)
            key = std::string(kCopyFolderKey) + std::to_string(n);
        if (platform::writePrivateProfileString(kCopyFolderSection, key, folder_, sysIniPath)) return;
        std::vector<std::string> spare = spareNotedFolders();
        if (std::find(spare.begin(), spare.end(), native_) != spare.end()) return;
        spare.push_back(native_);
        writeSpareNote(spare);
    }
    // The note goes with the last copy in the folder: a killed one's stays noted until it has gone.
    ~NotedCopyFolder()
    {
        int left = 0;
        platform::removeStaleTemporaryCopies(native_, &left);
        if (left > 0) return;
        for (const auto& [key, folder] : notedCopyFolders())
            if (platform::toNativePath(folder) == native_) platform::deletePrivateProfileEntry(kCopyFolderSection, key, sysIniPath);
        forgetSpareNote(native_);
    }
    NotedCopyFolder(const NotedCopyFolder&) = delete;
    NotedCopyFolder& operator=(const NotedCopyFolder&) = delete;

private:
    std::string folder_;
    std::string native_;
};

// Marks the copy as under way for its lifetime (the outermost one counts).
class CopyUnderway {
public:
    explicit CopyUnderway(const char* what) : outer_(copyUnderway) { if (!outer_) copyUnderway = what; }
    ~CopyUnderway() { copyUnderway = outer_; }
    CopyUnderway(const CopyUnderway&) = delete;
    CopyUnderway& operator=(const CopyUnderway&) = delete;

private:
    const char* outer_;
};

// Which windows take input while a backup copies: the copy reads through a connection of its own,
// so in the write-ahead log a save meanwhile is committed at once and the windows go on; in the
// rollback journal the copy's read keeps every writer out until it ends, this program's windows too,
// so only the sheet takes input and nothing waits on the lock under it.
bool programInTheLog()
{
    std::lock_guard lock(programDatabase.mutex());
    sqlite3_stmt* st = nullptr;
    bool log = false;
    if (sqlite3_prepare_v2(programDatabase.handle(), "pragma journal_mode", -1, &st, nullptr) == SQLITE_OK && sqlite3_step(st) == SQLITE_ROW) {
        const auto* mode = reinterpret_cast<const char*>(sqlite3_column_text(st, 0));
        log = mode && std::string_view(mode) == "wal";
    }
    sqlite3_finalize(st);
    return log;
}

platform::WaitInput inputDuringBackup() { return programInTheLog() ? platform::WaitInput::AllWindows : platform::WaitInput::SheetOnly; }

// Why the database (native path, where it really lies) cannot be replaced by a restore: its folder,
// where the copy is made and renamed, cannot be written, or the file itself cannot be changed (an
// immutable file, a read-only mount). "" when both can. access() answers for the process as it
// runs, root included.
std::string unwritablePlaceRefusal(const std::string& dbNative)
{
    const std::filesystem::path file(dbNative);
    const std::string folder = file.has_parent_path() ? file.parent_path().string() : std::string(".");
    if (::access(folder.c_str(), W_OK) != 0)
        return "数据库所在的文件夹 " + platform::utf8ToGbk(folder) +
               " 不能写入（只读），恢复要先把备份复制到那里，所以现在不能恢复，数据库没有改变。请让本工作站对这个文件夹有写入权限后再恢复。";
    if (::access(dbNative.c_str(), W_OK) != 0)
        return "数据库文件 " + platform::utf8ToGbk(dbNative) + " 是只读的，不能被替换，所以现在不能恢复，数据库没有改变。请取消它的只读属性后再恢复。";
    return {};
}

// Before the program closes the file: a journal it needs that is another program's (one without
// the mark: the sqlite3 tool, an older version), which the program's own close would not put into
// the file. In the rollback journal, any the engine would apply; in the log, another holder of it.
bool anotherProgramsJournal(const std::string& dbNative)
{
    return programInTheLog() ? platform::anotherProcessHoldsTheLog(dbNative) : platform::journalNeededByTheFile(dbNative);
}

// Online backup of the program's database into a new file at nativePath; stop, when given, ends it
// at its next step.
bool copyDatabaseInto(const std::string& nativePath, const std::atomic<bool>* stop)
{
    const platform::WaitInputChoice input(inputDuringBackup());
    std::lock_guard lock(programDatabase.mutex());
    return platform::copySqliteDatabase(programDatabase.handle(), nativePath, platform::showWaitProgress, stop);
}

// Anything but a regular file (a folder, a pipe, a device) is told before it is opened: opening a
// pipe waits for its writer. A name where nothing stands is none of these.
bool notARegularFile(const std::string& nativePath)
{
    struct stat st {};
    return ::stat(nativePath.c_str(), &st) == 0 && !S_ISREG(st.st_mode);
}

// The Build text of the first xt row of a backup file; false when the file is no database or
// has no table xt.
bool readBackupBuild(sqlite3* db, std::string& build)
{
    sqlite3_stmt* st = nullptr;
    bool ok = sqlite3_prepare_v2(db, "select Build from xt order by rowid limit 1", -1, &st, nullptr) == SQLITE_OK;
    build.clear();
    if (ok) {
        int rc = sqlite3_step(st);
        if (rc == SQLITE_ROW) {
            const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(st, 0));
            if (text) build.assign(text, static_cast<std::size_t>(sqlite3_column_bytes(st, 0)));
        } else if (rc != SQLITE_DONE) {
            ok = false;
        }
    }
    sqlite3_finalize(st);
    return ok;
}

// What a chosen backup is to a restore. The file is read through a connection of its own, read only.
enum class BackupLook { Unreadable, OtherBuild, Damaged, NotTheProgramsFile, Usable };

// Why the engine could not read the file's version row: a file that is no database, or has no such
// table, is not this program's backup; one the engine finds broken, or cut short, is damaged.
BackupLook unreadableBecause(sqlite3* db, const std::string& nativePath)
{
    const int code = db ? sqlite3_extended_errcode(db) & 0xff : SQLITE_CANTOPEN;
    if (code == SQLITE_NOTADB) return BackupLook::NotTheProgramsFile;
    if (code == SQLITE_CORRUPT) return BackupLook::Damaged;
    if (code == SQLITE_CANTOPEN || code == SQLITE_IOERR || code == SQLITE_PERM || code == SQLITE_AUTH) return BackupLook::Unreadable;
    if (filecheck::fileProblem(db, nativePath).code != 0) return BackupLook::Damaged;
    return BackupLook::NotTheProgramsFile;
}

// The build first, then the same look the opening takes: a file the program would refuse to open
// must not replace the database. asFound: the file as it lies, journals left aside and nothing made
// beside it (the engine's "immutable" reading); else a copy of the restore's own.
// The build of the backup last looked at, for the refusal of another build's.
std::string lookedAtBuild;

BackupLook lookAtBackup(const std::string& nativePath, bool asFound)
{
    sqlite3* db = nullptr;
    std::string& build = lookedAtBuild;
    BackupLook look = BackupLook::Unreadable;
    std::string name = nativePath;
    int flags = SQLITE_OPEN_READONLY;
    if (asFound) {
        name = "file:";
        for (const char c : nativePath) {
            if (c == '%' || c == '?' || c == '#')
                name += c == '%' ? "%25" : c == '?' ? "%3f" : "%23";
            else
                name += c;
        }
        name += "?immutable=1";
        flags |= SQLITE_OPEN_URI;
    }
    if (sqlite3_open_v2(name.c_str(), &db, flags, nullptr) != SQLITE_OK || !readBackupBuild(db, build))
        look = unreadableBecause(db, nativePath);
    else if (build != kProgramBuild)
        look = BackupLook::OtherBuild;
    else if (filecheck::fileProblem(db, nativePath).code != 0)
        look = BackupLook::Damaged;
    else if (filecheck::missingProgramTables(db).code != 0)
        look = BackupLook::NotTheProgramsFile;
    else
        look = BackupLook::Usable;
    sqlite3_close(db);
    return look;
}

}  // namespace

std::string otherBuildRefusal(const std::string& backupBuild)
{
    const std::string theirs = backupBuild.empty() ? std::string("（没有版本号）") : backupBuild;
    return "数据库版本错误：所选备份是版本 " + theirs + " 的数据库，本程序是版本 " + kProgramBuild +
           "，不能用来恢复。数据库没有改变。请选择本版本做的备份，或用与备份同版本的程序恢复后再升级。";
}

namespace {

// Tells why a look refused the file; false when it did.
bool usable(BackupLook look)
{
    switch (look) {
    case BackupLook::Unreadable: showMessageBox(kDatabaseError); return false;
    case BackupLook::OtherBuild: showMessageBox(otherBuildRefusal(lookedAtBuild)); return false;
    case BackupLook::Damaged: showMessageBox(kDamagedBackupText); return false;
    case BackupLook::NotTheProgramsFile: showMessageBox(kNotTheProgramsBackupText); return false;
    case BackupLook::Usable: break;
    }
    return true;
}

std::string folderOf(const std::string& nativePath)
{
    const std::string folder = std::filesystem::path(nativePath).parent_path().string();
    return folder.empty() ? std::string(".") : folder;
}

// Why a backup could not be written where it was to go, and what helps (a restart helps nothing
// when the disk is full or the folder is gone or closed to this workstation).
std::string backupFailureText(const std::string& nativeTarget)
{
    std::string work;
    if (platform::lastCopyKeptOutByWrites(&work))
        return work.empty() ? std::string("备份失败：另一台电脑的一次保存过了五秒还没有写完，备份没有开始。请稍后再备份。")
                            : "备份失败：另一台电脑正在" + work + "，备份等了五秒没有开始。请等它结束后再备份。";
    if (platform::lastCopyRanOutOfDisk()) return kBackupDiskFull;
    const std::string folder = folderOf(nativeTarget);
    const std::string named = platform::utf8ToGbk(folder);
    std::error_code ec;
    if (std::filesystem::exists(folder, ec) && !std::filesystem::is_directory(folder, ec))
        return "备份失败：备份文件夹 " + named + " 的位置上是一个文件，不是文件夹，数据库没有改变。请移走这个文件，或在系统设置里换一个备份路径后再备份。";
    if (!std::filesystem::is_directory(folder, ec))
        return "备份失败：备份文件夹 " + named +
               " 不存在（可能已被删除、改名，或它所在的磁盘、网络位置已断开），数据库没有改变。请把文件夹放回或接好磁盘，或在系统设置里换一个备份路径后再备份。";
    if (::access(folder.c_str(), W_OK) != 0) {
        const std::string why = errno == EROFS ? "它所在的磁盘是只读的" : "本工作站没有写入它的权限";
        return "备份失败：备份文件夹 " + named + " 不能写入（" + why +
               "），数据库没有改变。请在系统设置里换一个可以写入的备份路径，或让本工作站对这个文件夹有写入权限后再备份。";
    }
    return kBackupFailed;
}

// Whether the target is the database file itself or one of its journals, by whatever spelling,
// link or symbolic link: a backup renamed over them would take the open file from under this
// and every other workstation.
bool isDatabaseFile(const std::string& targetNative)
{
    namespace fs = std::filesystem;
    const std::string dbNative = platform::toNativePath(databasePath());
    std::error_code ec;
    const fs::path target = fs::weakly_canonical(targetNative, ec);
    for (const char* suffix : {"", "-journal", "-wal", "-shm"}) {
        const std::string own = dbNative + suffix;
        std::error_code same, canonical;
        if (fs::equivalent(targetNative, own, same) && !same) return true;
        const fs::path ownPath = fs::weakly_canonical(own, canonical);
        if (!ec && !canonical && target == ownPath) return true;
    }
    return false;
}

}  // namespace

namespace {

// A database whose version row reads: the backup it gives can be restored. False after telling why.
bool versionReadable()
{
    RecordRow version = documentTables.findSystemVersion();
    std::string error = genericTables.getLastError();
    if (!error.empty()) {
        showMessageBox(error);
        return false;
    }
    if (version.getId() <= 0) {
        showMessageBox("备份失败，无版本号");
        return false;
    }
    return true;
}

// Whether the last backup's record went into sys.ini.
bool backupRecorded = true;

void recordBackup(const std::string& target)
{
    const bool date = platform::writePrivateProfileString("备份", "最新备份日期",
                                                          platform::dateTimeToText(platform::truncateToSecond(platform::currentDateTime())), sysIniPath);
    backupRecorded = platform::writePrivateProfileString("备份", "最新备份目录", platform::systemPath(target), sysIniPath) && date;
}

}  // namespace

BackupRecord lastBackupRecord()
{
    return {platform::getPrivateProfileString("备份", "最新备份日期", "", sysIniPath),
            platform::getPrivateProfileString("备份", "最新备份目录", "", sysIniPath)};
}

void withdrawBackup(const std::string& made, const BackupRecord& before)
{
    if (made.empty()) return;
    platform::removeFile(made);
    for (const auto& [key, value] : {std::pair<const char*, const std::string&>{"最新备份日期", before.date}, {"最新备份目录", before.folder}})
        if (value.empty())
            platform::deletePrivateProfileEntry("备份", key, sysIniPath);
        else
            platform::writePrivateProfileString("备份", key, value, sysIniPath);
}

namespace {

constexpr const char* kRestoreCopying = "copying";
constexpr const char* kRestoreReplacing = "replacing";
constexpr const char* kRestoreAgainText = "如仍需恢复，请重新恢复数据。";

std::string restoreNotePath() { return platform::toNativePath(platform::runFolder() + "\\" + kRestoreNoteName); }

}  // namespace

std::string unfinishedRestoreText()
{
    const auto note = platform::takeNoteLeftBehind(restoreNotePath());
    if (!note || note->size() < 4) return {};
    const std::string& began = (*note)[0];
    const std::string& copy = (*note)[2];
    // What the copy left: no program holds the note, so no restore is writing it.
    for (const char* suffix : {"", "-journal", "-wal", "-shm"}) std::remove((copy + suffix).c_str());
    const std::string head = "上次的数据恢复（" + began + "开始）";
    if ((*note)[1] != kRestoreReplacing)
        return head + "在复制备份文件时被中断（程序被关闭、断电）：数据库没有改变，复制了一半的临时文件已删除。" + kRestoreAgainText;
    struct stat st {};
    if (note->size() > 4 && ::stat(realDatabasePath().c_str(), &st) == 0 && std::to_string(st.st_ino) == (*note)[4])
        return head + "在替换数据库时程序被结束（关闭、断电），但替换已经完成：数据库现在是所选的备份 " + (*note)[3] + "。";
    return head + "在替换数据库时被中断（程序被关闭、断电）：原来的数据库保留着，数据没有改变，留下的临时文件已删除。" + kRestoreAgainText;
}

const char* databaseCopyUnderway() { return copyUnderway; }

bool tellWhileADatabaseCopyRuns(const std::string& rest)
{
    if (!copyUnderway) return false;
    const std::string text = std::string("正在") + copyUnderway + "数据库，" + rest;
    if (WaitForm* sheet = currentWaitForm())
        sheet->say(text);
    else
        showMessageBox(text);
    return true;
}

namespace {

// A backup or restore asked for while one runs (a module's key that reaches a window meanwhile).
bool refusedWhileACopyRuns() { return tellWhileADatabaseCopyRuns("完成前不能再备份或恢复，请稍候..."); }

}  // namespace

namespace {

BackupOutcome backUp(const std::string& target, const std::atomic<bool>* stop)
{
    BusyCursor busy;
    const CopyUnderway underway("备份");
    platform::showWaitText(kBackingUpText);
    if (!versionReadable()) return BackupOutcome::Failed;
    const std::string nativeTarget = platform::toNativePath(target);
    if (isDatabaseFile(nativeTarget)) {
        showMessageBox(kBackupFailed);
        return BackupOutcome::Failed;
    }
    if (notARegularFile(nativeTarget)) {
        showMessageBox(kNotAFileBackupText);
        return BackupOutcome::Failed;
    }
    const std::string temporary = platform::temporaryNameBeside(nativeTarget);
    const NotedCopyFolder noted(folderOf(temporary));
    const bool copied = copyDatabaseInto(temporary, stop);
    // Stopped, the copy (whole or not) never takes the target's name.
    if (stop && stop->load()) {
        std::remove(temporary.c_str());
        return BackupOutcome::Stopped;
    }
    if (!copied || std::rename(temporary.c_str(), nativeTarget.c_str()) != 0) {
        std::remove(temporary.c_str());
        showMessageBox(backupFailureText(nativeTarget));
        return BackupOutcome::Failed;
    }
    recordBackup(target);
    return BackupOutcome::Made;
}

}  // namespace

bool backupDatabase(const std::string& target) { return backUp(target, nullptr) == BackupOutcome::Made; }

BackupOutcome backupDatabaseStoppable(const std::string& target, const std::atomic<bool>& stop) { return backUp(target, &stop); }

std::string programBackupFolder() { return platform::runFolder() + "\\backup"; }

void removeStaleBackupCopies(const std::string& exitBackupFolder)
{
    for (const std::string& folder : {platform::runFolder(), programBackupFolder(), exitBackupFolder})
        if (!folder.empty()) platform::removeStaleTemporaryCopies(platform::toNativePath(folder));
    // A restore through a link writes its copy where the link leads.
    const std::string real = folderOf(realDatabasePath());
    std::error_code ec;
    if (!std::filesystem::equivalent(real, platform::toNativePath(platform::runFolder()), ec)) platform::removeStaleTemporaryCopies(real);
    // Backups killed in folders of the operator's choice; each noted until nothing of it is left there.
    for (const auto& [key, folder] : notedCopyFolders()) {
        int left = 0;
        platform::removeStaleTemporaryCopies(platform::toNativePath(folder), &left);
        if (left == 0) platform::deletePrivateProfileEntry(kCopyFolderSection, key, sysIniPath);
    }
    for (const std::string& folder : spareNotedFolders()) {
        int left = 0;
        platform::removeStaleTemporaryCopies(folder, &left);
        if (left == 0) forgetSpareNote(folder);
    }
    // The folders the backup window offers and the last backup went to, noted or not.
    for (const std::string& file : {platform::getPrivateProfileString("设置", "bf", "", sysIniPath),
                                    platform::getPrivateProfileString("备份", "最新备份目录", "", sysIniPath)})
        if (!file.empty()) platform::removeStaleTemporaryCopies(folderOf(platform::toNativePath(file)));
    // A restore killed after it gave the old file its second name: the database is whole (the old
    // file or the new one), what stayed aside goes.
    platform::removeLeftFilesAside(realDatabasePath());
}

std::string backupDatabaseToNewName(const std::string& folder)
{
    BusyCursor busy;
    const CopyUnderway underway("备份");
    platform::showWaitText(kBackingUpText);
    if (!versionReadable()) return {};
    std::string made;
    {
        // Work that made the sheet alone take input (the rebuild this backup comes before) keeps it so.
        const platform::WaitInputChoice input(platform::waitInput() == platform::WaitInput::SheetOnly ? platform::WaitInput::SheetOnly
                                                                                                      : inputDuringBackup());
        std::lock_guard lock(programDatabase.mutex());
        // Beside the window thread: a big shop's copy (before a rebuild) leaves the windows answering.
        made = platform::copySqliteDatabaseToNewName(programDatabase.handle(), folder, platform::currentDateTime(), platform::showWaitProgress);
    }
    if (made.empty()) {
        showMessageBox(backupFailureText(platform::toNativePath(folder + "\\x.qvk")));
        return {};
    }
    recordBackup(made);
    return made;
}

void backupDatabaseDialog(forms::CommonDlg& dialog)
{
    if (!checkModuleRight("1101") || refusedWhileACopyRuns()) return;
    dialog.setKind(forms::CommonDlg::Save);
    dialog.fileName.clear();
    std::string bf = platform::getPrivateProfileString("设置", "bf", "", sysIniPath);
    // A character's trail byte can be a backslash (運): only a separator that begins a character counts.
    std::size_t slash = std::string::npos;
    for (std::size_t i = 0; i < bf.size(); i += platform::gbkCharLength(bf, i))
        if (bf[i] == '\\' || bf[i] == '/') slash = i;
    std::string folder = slash == std::string::npos ? std::string() : bf.substr(0, slash);
    if (folder.empty() || !(platform::directoryExists(folder) || platform::fileExists(folder))) folder = platform::runFolder() + "\\backup";
    dialog.initialFolder = folder;
    dialog.filter = "备份文件(*.wak)|*.wak";
    dialog.defaultExtension = "wak";
    if (!dialog.open()) return;
    showWaitWindow(nullptr);
    std::atomic<bool> stop{false};
    BackupOutcome outcome = BackupOutcome::Failed;
    {
        const WaitStop cancel(stop, kBackupStoppingText);
        outcome = backupDatabaseStoppable(dialog.fileName, stop);
    }
    stopWaitClock();
    if (outcome == BackupOutcome::Made)
        showMessageBox(backupRecorded ? std::string("备份成功") : "备份成功，但这次备份的记录没有保存：" + platform::unwritableIniNote(sysIniPath), 64);
    else if (outcome == BackupOutcome::Stopped)
        showMessageBox(kBackupStoppedText);
    else
        showMessageBox(kBackupFailed);
    hideWaitWindow();
}

RestoreOutcome restoreDatabaseDialog(forms::CommonDlg& dialog)
{
    if (refusedWhileACopyRuns()) return RestoreOutcome::NotDone;
    const std::string temp = platform::runFolder() + "\\temp";
    if (!platform::directoryExists(temp) && !platform::createDirectory(temp)) {
        showMessageBox("[temp] 文件夹丢失!");
        return RestoreOutcome::NotDone;
    }
    if (!checkModuleRight("1111")) return RestoreOutcome::NotDone;
    std::string typed;
    if (!forms::inputBox("请输入恢复密码：", "恢复数据", typed)) return RestoreOutcome::NotDone;
    const std::string code = platform::getPrivateProfileString(kRestoreCodeSection, kRestoreCodeKey, kRestoreCodeDefault, sysIniPath);
    if (typed != code) {
        showMessageBox("恢复不成功，密码错误！", 0, "恢复失败");
        return RestoreOutcome::NotDone;
    }
    // The sheet comes once the file dialog has closed (restoreDatabase).
    return restoreDatabase(dialog);
}

RestoreOutcome restoreDatabase(forms::CommonDlg& dialog)
{
    BusyCursor busy;
    dialog.setKind(forms::CommonDlg::Open);
    dialog.filter = "恢复文件(*.wak)|*.wak";
    dialog.defaultExtension.clear();
    if (!dialog.open()) return RestoreOutcome::NotDone;
    const CopyUnderway underway("恢复");
    // Owned by the main window, so that a window manager keeps it in front from here to the end.
    showWaitWindow(&dialog.window());
    struct SheetUntilTheEnd {
        ~SheetUntilTheEnd() { hideWaitWindow(); }
    } sheet;
    warmWaitTexts({kCopyingText, kCheckingText, kSyncingText});
    const std::string chosen = platform::toNativePath(dialog.fileName);
    if (notARegularFile(chosen)) {
        showMessageBox(kNotAFileRestoreText);
        return RestoreOutcome::NotDone;
    }
    // A file that is no backup of this build is told at once, before anything is copied. Read as it
    // lies, nothing is made beside it; a file with a journal beside it is only judged with what the
    // journal holds, on the copy below.
    if (!platform::journalHoldsSomething(chosen) && !usable(lookAtBackup(chosen, true))) return RestoreOutcome::NotDone;
    const std::string dbNative = realDatabasePath();
    // The copy is made beside the database and renamed onto it: where that cannot be, said why
    // before anything is copied.
    if (const std::string refusal = unwritablePlaceRefusal(dbNative); !refusal.empty()) {
        showMessageBox(refusal);
        return RestoreOutcome::NotDone;
    }
    // From here to the end of the replace no other program has the file open: the others would go
    // on with the old file's pages and fail at their next save.
    if (!programDatabase.holdFileAlone()) {
        showMessageBox(kFileInUseText);
        return RestoreOutcome::NotDone;
    }
    // Another program's journal (the sqlite3 tool, an older version) is looked for before the copy
    // as well as after it: a copy of gigabytes made only to be refused took the operator minutes.
    if (anotherProgramsJournal(dbNative)) {
        programDatabase.shareFile();
        showMessageBox(kJournalOfAnotherText);
        return RestoreOutcome::NotDone;
    }
    // Copied beside the database and checked there, with the bar, while the database stays open: a
    // damaged backup is the file's fault, and no restart mends it.
    const std::string copy = platform::temporaryNameBeside(dbNative);
    // A restore cut short is told at the next start, and what it left taken away then (the note says
    // what it was doing; without the note the restore goes on all the same).
    platform::WorkNote note(restoreNotePath());
    const std::string began = formatDate(getCurrentDateTime(), 2);
    note.write({began, kRestoreCopying, copy, dialog.fileName});
    platform::CheckedCopy copied;
    {
        // Nothing of the program may write meanwhile: the database is about to be replaced.
        const platform::WaitInputChoice input(platform::WaitInput::SheetOnly);
        copied = platform::copyCheckedDatabaseFile(chosen, copy, platform::showWaitProgress, [](platform::CopyStage stage) {
            platform::showWaitText(stage == platform::CopyStage::Copying    ? kCopyingText
                                   : stage == platform::CopyStage::Checking ? kCheckingText
                                                                            : kSyncingText);
        });
    }
    // What replaces the database is the copy, with what its journal held: it is looked at as the
    // file was.
    if (copied == platform::CheckedCopy::Copied && !usable(lookAtBackup(copy, false))) {
        std::remove(copy.c_str());
        programDatabase.shareFile();
        return RestoreOutcome::NotDone;
    }
    if (copied != platform::CheckedCopy::Copied) {
        programDatabase.shareFile();
        showMessageBox(copied == platform::CheckedCopy::Damaged ? kDamagedBackupText : kRestoreFailedText);
        return RestoreOutcome::NotDone;
    }
    if (anotherProgramsJournal(dbNative)) {
        std::remove(copy.c_str());
        programDatabase.shareFile();
        showMessageBox(kJournalOfAnotherText);
        return RestoreOutcome::NotDone;
    }
    struct stat copySt {};
    ::stat(copy.c_str(), &copySt);
    note.write({began, kRestoreReplacing, copy, dialog.fileName, std::to_string(copySt.st_ino)});
    programDatabase.closeKeepingMark();
    std::vector<std::string> oldFiles;
    const bool ok = platform::syncFolder(folderOf(copy)) && platform::replaceDatabaseFile(copy, dbNative, oldFiles);
    std::remove(copy.c_str());
    // The others may open the file again: the restored one, or the old one after a failure.
    programDatabase.close();
    if (!ok) {
        // The program's own close put its log into the file: a journal still holding something is
        // another program's, which has the file open without the mark (the sqlite3 tool, an older
        // version); the old file stays with it.
        showMessageBox(platform::journalNeededByTheFile(dbNative) ? kJournalOfAnotherText : kRestoreFailedText);
        return dbConnection.open() ? RestoreOutcome::NotDone : RestoreOutcome::DatabaseLost;
    }
    // Freeing the gigabytes of the old file takes the file system a while: beside the window, which
    // answers meanwhile with the box.
    auto removed = std::async(std::launch::async, [oldFiles] { platform::removeFilesAside(oldFiles); });
    stopWaitClock();
    showMessageBox("恢复成功！");
    removed.wait();
    return RestoreOutcome::Restored;
}

std::string exitBackupFileName(const std::string& folder, double today)
{
    std::string name = folder;
    for (char& c : name) {
        if (c == '/') c = '\\';
    }
    return name + "\\_" + platform::dateTimeToText(platform::datePart(today)) + "tqmr.qvk";
}
