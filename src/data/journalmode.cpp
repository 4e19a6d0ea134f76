#include "data/journalmode.h"

#include "platform/files.h"
#include "platform/ini.h"

#include <sqlite3.h>
#include <sys/vfs.h>

#include <cstdint>
#include <filesystem>

namespace journalmode {

namespace {

std::string currentMode(sqlite3* db, const char* statement)
{
    std::string mode;
    sqlite3_stmt* st = nullptr;
    if (sqlite3_prepare_v2(db, statement, -1, &st, nullptr) == SQLITE_OK && sqlite3_step(st) == SQLITE_ROW) {
        const unsigned char* text = sqlite3_column_text(st, 0);
        mode = text ? reinterpret_cast<const char*>(text) : "";
    }
    sqlite3_finalize(st);
    return mode;
}

}  // namespace

bool onNetworkFileSystem(const std::string& nativePath)
{
    struct statfs fs {};
    const std::string folder = std::filesystem::path(nativePath).parent_path().string();
    if (statfs(folder.empty() ? "." : folder.c_str(), &fs) != 0) return false;
    switch (static_cast<std::uint32_t>(fs.f_type)) {
    case 0x6969u:      // NFS
    case 0x517Bu:      // SMB
    case 0xFF534D42u:  // CIFS
    case 0xFE534D42u:  // SMB2
    case 0x65735546u:  // FUSE (sshfs and the like)
    case 0x01021997u:  // 9P
    case 0x00C36400u:  // Ceph
    case 0x564Cu:      // NCP
    case 0x5346414Fu:  // AFS
    case 0x73757245u:  // Coda
        return true;
    default:
        return false;
    }
}

bool apply(sqlite3* db, const std::string& nativePath)
{
    if (!db) return false;
    const std::string ini = platform::fromNativePath((std::filesystem::path(nativePath).parent_path() / "sys.ini").string());
    const bool network = onNetworkFileSystem(nativePath);
    const bool wanted = !network && platform::getPrivateProfileString(kSection, kKey, "", ini) == "真";
    const std::string mode = currentMode(db, "pragma journal_mode");
    if (wanted) {
        if (mode != "wal") currentMode(db, "pragma journal_mode = wal");
        return true;
    }
    if (mode != "wal") return true;
    // Back to the rollback journal; while another workstation still has the file open in the log,
    // a local one keeps to the log with it, a networked one stays away.
    return currentMode(db, "pragma journal_mode = delete") == "delete" || !network;
}

}  // namespace journalmode
