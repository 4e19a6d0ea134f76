// Unpacking an archive from outside: entries written to the disk as they inflate and counted, so
// that a small archive that inflates to gigabytes is refused instead of filling the memory or the
// disk. Also built with the sanitizers (outside input).
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "platform/ziparchive.h"
#include "support/peakmemory.h"
#include "support/testsupport.h"

namespace fs = std::filesystem;

namespace {

// An archive made with python3's zipfile: each entry a name and that many MiB of zeros (deflated,
// so a few KiB on the disk), or the given text.
struct ZeroEntry {
    std::string name;
    int mebibytes = 0;
    std::string text;
};

void writeZeroZip(const std::string& path, const std::vector<ZeroEntry>& entries)
{
    std::string script = "import zipfile, sys\nz = zipfile.ZipFile(sys.argv[1], 'w', zipfile.ZIP_DEFLATED)\n";
    for (const ZeroEntry& e : entries) {
        script += "with z.open('" + e.name + "', 'w') as f:\n";
        script += "    f.write(b'" + e.text + "')\n";
        script += "    for i in range(" + std::to_string(e.mebibytes) + "): f.write(bytes(1 << 20))\n";
    }
    script += "z.close()\n";
    testsupport::writeFile(path + ".py", script);
    ASSERT_EQ(std::system(("/usr/bin/python3 '" + path + ".py' '" + path + "'").c_str()), 0);
    fs::remove(path + ".py");
}

constexpr unsigned long long kMiB = 1ull << 20;

}  // namespace

TEST(ZipUnpack, EntriesAndTheirSumAreHeldToTheLimitsAndARefusalLeavesNothing)
{
    testsupport::TempDir dir;
    const platform::UnpackLimits limits{2 * kMiB, 3 * kMiB};
    struct Case {
        const char* what;
        std::vector<ZeroEntry> entries;
        platform::UnpackResult result;
    } cases[] = {
        {"within both", {{"bb.ini", 0, "[kvjdwxglxt]"}, {"update.upd", 1, ""}, {"a/b.~sk", 1, ""}}, platform::UnpackResult::Done},
        {"an entry one MiB over", {{"bb.ini", 0, "x"}, {"update.upd", 3, ""}}, platform::UnpackResult::TooLarge},
        {"the sum over, each entry within", {{"a", 2, ""}, {"b", 1, ""}, {"c", 1, ""}}, platform::UnpackResult::TooLarge},
    };
    for (const Case& c : cases) {
        const std::string zip = dir.file("p.zip"), folder = dir.file("unpacked");
        fs::remove_all(folder);
        writeZeroZip(zip, c.entries);
        EXPECT_EQ(platform::unpackZipChecked(zip, folder, limits), c.result) << c.what;
        if (c.result == platform::UnpackResult::Done) {
            EXPECT_EQ(testsupport::readFile(folder + "/bb.ini"), "[kvjdwxglxt]");
            EXPECT_EQ(fs::file_size(folder + "/update.upd"), kMiB);
            EXPECT_EQ(testsupport::readFile(folder + "/a/b.~sk"), std::string(kMiB, '\0'));
        }
        // Nothing of a refused archive stays: no folder, no half-written folder beside it.
        if (c.result != platform::UnpackResult::Done) {
            EXPECT_FALSE(fs::exists(folder)) << c.what;
            EXPECT_EQ(std::distance(fs::directory_iterator(dir.path()), fs::directory_iterator()), 1) << c.what;
        }
    }
}

TEST(ZipUnpack, ATruncatedArchiveOrAnEscapingNameIsRefused)
{
    testsupport::TempDir dir;
    const std::string zip = dir.file("p.zip");
    writeZeroZip(zip, {{"update.upd", 1, ""}, {"bb.ini", 0, "x"}});
    const std::string whole = testsupport::readFile(zip);
    testsupport::writeFile(zip, whole.substr(0, whole.size() / 2));
    EXPECT_EQ(platform::unpackZipChecked(zip, dir.file("a")), platform::UnpackResult::Refused);
    writeZeroZip(zip, {{"../escaped", 0, "x"}});
    EXPECT_EQ(platform::unpackZipChecked(zip, dir.file("b")), platform::UnpackResult::Refused);
    EXPECT_FALSE(fs::exists(dir.file("escaped")));
    EXPECT_FALSE(fs::exists(dir.file("a")));
    EXPECT_FALSE(fs::exists(dir.file("b")));
}

// One entry read into memory, as the workbook reader reads its parts: held to the bound as it
// inflates, the memory kept to the bound whatever the entry holds.
TEST(ZipRead, AnEntryIsReadWithinItsBound)
{
    testsupport::TempDir dir;
    const std::string zip = dir.file("p.zip");
    writeZeroZip(zip, {{"small", 1, "head"}, {"Big.xml", 300, ""}});
    platform::ZipArchive archive(zip);
    ASSERT_TRUE(archive.isOpen());
    const platform::InputBound bound{"部分", 8 * kMiB};
    std::string bytes;
    EXPECT_EQ(archive.read("SMALL", bytes, bound), platform::BoundedRead::Done);
    EXPECT_EQ(bytes.size(), kMiB + 4);
    EXPECT_EQ(archive.read("missing", bytes, bound), platform::BoundedRead::Failed);
    const testsupport::PeakMemory peak;
    EXPECT_EQ(archive.read("big.xml", bytes, bound), platform::BoundedRead::TooLarge);
    EXPECT_TRUE(bytes.empty());
    if (testsupport::kMemoryFiguresHold) {
        EXPECT_LT(peak.growthMiB(), 64);
    }
    EXPECT_EQ(platform::tooLargeMessage(bound), "部分超过 8 MB，无法读取");
    EXPECT_EQ(platform::tooLargeMessage({"设备应答", 64 * 1024}), "设备应答超过 64 KB，无法读取");
}
