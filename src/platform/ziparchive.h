#pragma once
// ZIP archives read with minizip: the parts of an .xlsx workbook and the upgrade package.
#include <string>
#include <vector>

#include "platform/inputbound.h"

namespace platform {

struct ZipEntry {
    std::string name;  // UTF-8, as stored ("/" between folders)
    bool directory = false;
    bool link = false;  // a symbolic link stored by a Unix archiver
    unsigned long long size = 0;
};

struct UnpackLimits;
enum class UnpackResult;

class ZipArchive {
public:
    explicit ZipArchive(const std::string& nativePath);
    ~ZipArchive();
    ZipArchive(const ZipArchive&) = delete;
    ZipArchive& operator=(const ZipArchive&) = delete;
    bool isOpen() const { return zip_ != nullptr; }

    // One entry's bytes, the name matched without regard to letter case as the spreadsheet programs
    // do; Failed when it is missing or its bytes do not match their CRC, TooLarge (nothing kept) as
    // soon as it inflates past the bound, whatever size the archive states.
    BoundedRead read(const std::string& name, std::string& out, const InputBound& bound);
    // Every entry in the archive's order; false when the directory cannot be read whole.
    bool entries(std::vector<ZipEntry>& out);

private:
    friend UnpackResult unpackZipChecked(const std::string&, const std::string&, const UnpackLimits&);
    void* zip_;
};

// A name that unpacks inside its folder: relative, no drive, no "..", no empty or "." step.
bool isSafeZipEntryName(const std::string& utf8Name);

// What one unpacking may write: any entry and all entries together, counted as they inflate (the
// sizes an archive states can lie).
struct UnpackLimits {
    unsigned long long entryBytes = kPackageEntryBound.bytes;
    unsigned long long totalBytes = kPackageBound.bytes;
};

enum class UnpackResult { Done, Refused, TooLarge };

// Unpacks the whole archive into the folder (native path, which must not exist yet): every name is
// checked first (safe names, no links), then each entry is written to the disk as it inflates, into
// a folder beside it, which becomes the folder only once every CRC has matched. Refused (a bad
// name, link, CRC or file) or TooLarge (an entry or the sum above the limits) leave nothing behind.
UnpackResult unpackZipChecked(const std::string& archiveNativePath, const std::string& folderNativePath,
                              const UnpackLimits& limits = {});

}  // namespace platform
