#pragma once
// ZIP archives read with minizip: the parts of an .xlsx workbook and the upgrade package.
#include <string>
#include <vector>

namespace platform {

struct ZipEntry {
    std::string name;  // UTF-8, as stored ("/" between folders)
    bool directory = false;
    bool link = false;  // a symbolic link stored by a Unix archiver
    unsigned long long size = 0;
};

class ZipArchive {
public:
    explicit ZipArchive(const std::string& nativePath);
    ~ZipArchive();
    ZipArchive(const ZipArchive&) = delete;
    ZipArchive& operator=(const ZipArchive&) = delete;
    bool isOpen() const { return zip_ != nullptr; }

    // One entry's bytes, the name matched without regard to letter case as the spreadsheet programs
    // do; false when it is missing or its bytes do not match their CRC.
    bool read(const std::string& name, std::string& out);
    // Every entry in the archive's order; false when the directory cannot be read whole.
    bool entries(std::vector<ZipEntry>& out);

private:
    friend bool unpackZipChecked(const std::string&, const std::string&);
    void* zip_;
};

// A name that unpacks inside its folder: relative, no drive, no "..", no empty or "." step.
bool isSafeZipEntryName(const std::string& utf8Name);

// Unpacks the whole archive into the folder (native path, which must not exist yet): every entry
// is checked first (safe names, no links, every CRC) and written into a folder beside it, which
// becomes the folder only once complete. False, and nothing left behind, when any check fails.
bool unpackZipChecked(const std::string& archiveNativePath, const std::string& folderNativePath);

}  // namespace platform
