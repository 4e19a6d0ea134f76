/*
 * Reads ZIP archives through minizip, either one entry into memory or a whole archive onto the
 * disk. Both ways check the size an entry states before inflating it and then count the real bytes
 * as they come. minizip keeps one current entry per open archive, and the helpers work on that
 * entry, so listing, reading and unpacking each set the position first.
 */
#include "platform/ziparchive.h"

#include <unzip.h>

#include <filesystem>
#include <fstream>
#include <system_error>

#include "platform/codepage.h"
#include "platform/files.h"

namespace platform {

namespace {

unzFile handle(void* zip) { return static_cast<unzFile>(zip); }

// Bit 11 of the flags: the name is UTF-8; otherwise archivers on Chinese systems wrote GBK.
constexpr unsigned long kUtf8NameFlag = 0x800;
constexpr unsigned long kUnixLinkMode = 0120000, kUnixTypeMask = 0170000;

bool currentEntry(unzFile zip, ZipEntry& entry)
{
    unz_file_info64 info{};
    char name[4096];
    if (unzGetCurrentFileInfo64(zip, &info, name, sizeof name, nullptr, 0, nullptr, 0) != UNZ_OK) return false;
    // A name of 4096 bytes or more does not fit the buffer; it is refused rather than used cut
    // short, and the whole listing then fails.
    if (info.size_filename >= sizeof name) return false;
    const std::string stored(name, info.size_filename);
    entry.name = (info.flag & kUtf8NameFlag) ? stored : gbkToUtf8(stored);
    entry.directory = !entry.name.empty() && entry.name.back() == '/';
    const unsigned long unixMode = info.external_fa >> 16;
    // The high byte of the version names the system that wrote the entry, 3 being Unix, and only
    // then do the upper 16 bits hold a Unix mode. For example 0xA1FF is octal 0120777, which
    // masked with 0170000 gives 0120000, a link.
    entry.link = (info.version >> 8) == 3 && (unixMode & kUnixTypeMask) == kUnixLinkMode;
    entry.size = info.uncompressed_size;
    return true;
}

BoundedRead readCurrent(unzFile zip, std::string& out, const InputBound& bound)
{
    out.clear();
    unz_file_info64 info{};
    if (unzGetCurrentFileInfo64(zip, &info, nullptr, 0, nullptr, 0, nullptr, 0) != UNZ_OK) return BoundedRead::Failed;
    if (!withinBound(info.uncompressed_size, bound)) return BoundedRead::TooLarge;
    if (unzOpenCurrentFile(zip) != UNZ_OK) return BoundedRead::Failed;
    // The stated size has passed the bound by now, so this reservation cannot exceed it.
    out.reserve(static_cast<std::size_t>(info.uncompressed_size));
    char buf[65536];
    int n;
    while ((n = unzReadCurrentFile(zip, buf, sizeof buf)) > 0) {
        if (!withinBound(out.size() + static_cast<std::size_t>(n), bound)) {
            unzCloseCurrentFile(zip);
            // The swap gives the memory back, which clear need not do.
            std::string().swap(out);
            return BoundedRead::TooLarge;
        }
        out.append(buf, static_cast<std::size_t>(n));
    }
    // minizip reports a CRC mismatch only when the entry is closed after being read to its end, so
    // both the last read and the close decide. Only after Done does out hold the whole entry.
    const bool crcOk = unzCloseCurrentFile(zip) == UNZ_OK;
    return n == 0 && crcOk ? BoundedRead::Done : BoundedRead::Failed;
}

}  // namespace

ZipArchive::ZipArchive(const std::string& nativePath) : zip_(unzOpen64(nativePath.c_str())) {}

ZipArchive::~ZipArchive()
{
    if (zip_) unzClose(handle(zip_));
}

BoundedRead ZipArchive::read(const std::string& name, std::string& out, const InputBound& bound)
{
    out.clear();
    if (!zip_ || unzLocateFile(handle(zip_), name.c_str(), 2) != UNZ_OK) return BoundedRead::Failed;
    return readCurrent(handle(zip_), out, bound);
}

bool ZipArchive::entries(std::vector<ZipEntry>& out)
{
    out.clear();
    if (!zip_) return false;
    int rc = unzGoToFirstFile(handle(zip_));
    while (rc == UNZ_OK) {
        ZipEntry entry;
        if (!currentEntry(handle(zip_), entry)) return false;
        out.push_back(std::move(entry));
        rc = unzGoToNextFile(handle(zip_));
    }
    // Any other code means that the walk broke off early, and out then holds only part of the
    // list.
    return rc == UNZ_END_OF_LIST_OF_FILE;
}

bool isSafeZipEntryName(const std::string& name)
{
    if (name.empty() || name[0] == '/' || name[0] == '\\' || name.find(':') != std::string::npos) return false;
    std::string step;
    for (std::size_t i = 0; i <= name.size(); ++i) {
        // One more "/" is imagined after the end so that the last step is checked too. "a/.." is
        // refused at that point, "a//b" at its empty middle step, while "a/" passes because an
        // empty step is allowed at the end.
        const char c = i < name.size() ? name[i] : '/';
        if (c == '\0') return false;
        // A backslash separates folders for the archivers of the shop's system.
        if (c != '/' && c != '\\') {
            step += c;
            continue;
        }
        const bool last = i + 1 >= name.size();
        if (step == ".." || step == "." || (step.empty() && !last)) return false;
        step.clear();
    }
    return true;
}

UnpackResult unpackZipChecked(const std::string& archiveNativePath, const std::string& folderNativePath, const UnpackLimits& limits)
{
    namespace fs = std::filesystem;
    std::error_code ec;
    if (fs::exists(folderNativePath, ec)) return UnpackResult::Refused;
    ZipArchive zip(archiveNativePath);
    std::vector<ZipEntry> list;
    if (!zip.isOpen() || !zip.entries(list) || list.empty()) return UnpackResult::Refused;
    unsigned long long stated = 0;
    for (const ZipEntry& e : list) {
        if (e.link || !isSafeZipEntryName(e.name)) return UnpackResult::Refused;
        // What the archive owns up to is refused before a byte is inflated; what it hides is
        // counted below as it comes.
        stated += e.size;
        // With limits of 10 an entry and 15 in all, sizes 8 and 9 pass singly but are refused at
        // their sum, 17.
        if (e.size > limits.entryBytes || stated > limits.totalBytes) return UnpackResult::TooLarge;
    }

    const fs::path target(folderNativePath);
    fs::create_directories(target.parent_path(), ec);
    const fs::path work(temporaryNameBeside(folderNativePath));
    fs::remove_all(work, ec);
    // Every failure from here on leaves through this, so that no half-filled work folder stays. It
    // has its own error code, so the cleaning cannot change ec.
    auto fail = [&work](UnpackResult why) {
        std::error_code ignored;
        fs::remove_all(work, ignored);
        return why;
    };
    if (!fs::create_directory(work, ec)) return fail(UnpackResult::Refused);
    unzFile z = handle(zip.zip_);
    unsigned long long total = 0;
    std::vector<char> buffer(65536);
    // Listing left the position at the archive's end. From the first entry on, the position and
    // the list must advance together, since e names the file while z supplies its bytes.
    int rc = unzGoToFirstFile(z);
    for (const ZipEntry& e : list) {
        if (rc != UNZ_OK) return fail(UnpackResult::Refused);
        std::string relative = e.name;
        for (char& c : relative)
            if (c == '\\') c = '/';
        const fs::path path = work / fs::path(relative);
        if (e.directory) {
            fs::create_directories(path, ec);
            if (ec) return fail(UnpackResult::Refused);
        } else {
            // An archive need not list a folder before the files in it. A failure here shows when
            // the file cannot be opened.
            fs::create_directories(path.parent_path(), ec);
            std::ofstream out(path, std::ios::binary | std::ios::trunc);
            if (!out || unzOpenCurrentFile(z) != UNZ_OK) return fail(UnpackResult::Refused);
            unsigned long long written = 0;
            int n;
            while ((n = unzReadCurrentFile(z, buffer.data(), static_cast<unsigned>(buffer.size()))) > 0) {
                written += static_cast<unsigned>(n);
                total += static_cast<unsigned>(n);
                if (written > limits.entryBytes || total > limits.totalBytes) {
                    unzCloseCurrentFile(z);
                    return fail(UnpackResult::TooLarge);
                }
                out.write(buffer.data(), n);
                if (!out) break;
            }
            const bool crcOk = unzCloseCurrentFile(z) == UNZ_OK;
            out.close();
            // A failed write leaves the loop with n above 0 and a read error with n below 0, so
            // both are caught here. The file is closed first because the last buffered bytes may
            // fail only then.
            if (n != 0 || !crcOk || !out) return fail(UnpackResult::Refused);
        }
        rc = unzGoToNextFile(z);
    }
    fs::rename(work, target, ec);
    return ec ? fail(UnpackResult::Refused) : UnpackResult::Done;
}

}  // namespace platform
