#pragma once
// What an operator is told when the engine fails: one Chinese text for each failure he can act on
// (another workstation holding the lock, a full disk, a read-only file, a damaged file, a disk that
// cannot be read or written). Any other failure keeps the engine's own text, which names a fault
// of the program rather than of the shop's machine.
#include <string>
#include <string_view>

struct sqlite3;

// The engine says only that another connection holds the file, not whether it reads or writes it.
inline constexpr const char* kDatabaseBusyText = "另一台电脑正在使用数据库，这次操作没有完成。请稍候再试一次。";
inline constexpr const char* kDiskFullText = "磁盘已满，数据库写不进去，这次操作没有完成。请清理数据库所在磁盘的空间后再试。";
inline constexpr const char* kReadOnlyDatabaseText = "数据库文件是只读的，写不进去，这次操作没有完成。请检查数据库文件及其所在文件夹的写入权限。";
inline constexpr const char* kDamagedDatabaseText = "数据库文件已损坏，无法读写。请用【系统数据恢复】恢复最近的一个备份。";
// Said after "数据连接失败！" when the file cannot be opened because it is damaged.
inline constexpr const char* kDamagedFileAtOpenText = "\r\n\r\n数据库文件 kv_data.wdb 已损坏，程序无法打开它。请由管理员用最近的备份恢复数据库（系统数据恢复，或把备份文件复制为 kv_data.wdb）。";
inline constexpr const char* kDiskErrorText = "读写数据库文件时磁盘出错，这次操作没有完成。请检查磁盘后再试。";

// The operator's text for the engine's result code (primary or extended) and its message. A
// mapped failure is told once per operator action, and its engine text is kept (lastEngineFailure)
// and written to the program's log.
std::string engineFailureText(int code, std::string_view engineText);
// The same for the last failure the engine reported on the handle; message, when given, is the
// engine's text of it (as sqlite3_exec hands it).
std::string engineFailureText(sqlite3* db, const char* message = nullptr);
// Work nobody asked for that met another workstation's lock (under NoLockWait) is put off, not
// failed: its lock is not logged as the engine's failure; the work logs this line instead.
void logDatabaseWait(std::string_view what);
// The count of live NoLockWait scopes (data/busytimeout.h), kept here so that the failure text knows it.
void countNoLockWaitScope(int delta);
bool noLockWaitScopeActive();
// True for one of the texts above.
bool isEngineFailureText(std::string_view text);
// The engine's own words for the last failure mapped on this thread ("" when none yet).
std::string lastEngineFailure();
