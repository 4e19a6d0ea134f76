#pragma once
// Files and folders. The program names files with GBK text and "\" separators, as the shop's
// data always did; this layer turns such a name into a path on disk.
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

// GBK path -> UTF-8 path for the system calls: convert first, then map "\" to "/" (a GBK trail
// byte can be 0x5C). Where the exact name is missing, a name that differs only in letter case is
// taken, since the shop's files were written on a system that ignores case.
std::string toNativePath(std::string_view gbkPath);
// UTF-8 path from the system (a file dialog, the program's own location) -> GBK with "\".
std::string fromNativePath(std::string_view nativePath);

// The path as this system writes it (GBK, "/" between folders), for showing to the operator and
// for storing where an operator or another program reads it.
std::string systemPath(std::string_view gbkPath);

// The run folder: the folder of the running program file, as GBK with "\", no trailing "\".
std::string runFolder();
// For tests and tools: make runFolder() answer this folder (GBK, "\" or "/").
void setRunFolderForTesting(std::string_view gbkPath);

bool fileExists(std::string_view gbkPath);       // a file, not a folder
bool directoryExists(std::string_view gbkPath);
bool createDirectory(std::string_view gbkPath);  // one level; false when it exists or fails
bool removeFile(std::string_view gbkPath);
bool copyFile(std::string_view from, std::string_view to, bool failIfExists);
bool renameFile(std::string_view from, std::string_view to);
// Renames only when nothing stands at the new name yet; false (and nothing changed) otherwise.
bool renameFileNoReplace(std::string_view from, std::string_view to);
// Lets everyone run the file, as an installed program needs.
bool makeExecutable(std::string_view gbkPath);

bool readFile(std::string_view gbkPath, std::string& bytes);
// A name beside a native path for a file that is renamed over it once complete.
std::string temporaryNameBeside(const std::string& nativePath);
// Writes through a temporary file beside the target and a rename, so readers never see half a file.
// The data is on the disk before the rename unless the file is a scratch file (durable false) that
// its writer makes again after a crash.
bool writeFileAtomic(std::string_view gbkPath, std::string_view bytes, bool durable = true);

// Names (GBK, without folder) of the entries of a folder whose names match a "*"/"?" pattern,
// letter case ignored; files only.
std::vector<std::string> listFiles(std::string_view gbkFolder, std::string_view pattern);

// Puts a file's data (syncFile) or a folder's entries, the names renamed or removed in it
// (syncFolder), on the disk before returning (fsync); false when that fails. Native paths.
bool syncFile(const std::string& nativePath);
bool syncFolder(const std::string& nativeFolder);
// For tests: called with each path just before it is synced; an empty function ends it.
void setSyncObserverForTesting(std::function<void(const std::string& nativePath)> observer);

}  // namespace platform
