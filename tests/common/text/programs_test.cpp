/*
 * Checks that runElevated starts programs inside the run folder only. Each test writes small
 * scripts into a temporary folder and tells from the mark file whether one really ran.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>


#include <chrono>
#include <filesystem>
#include <thread>

#include "common/programs.h"
#include "platform/files.h"
#include "support/testsupport.h"

namespace {

class RunElevated : public ::testing::Test {
protected:
    testsupport::TempDir dir;
    void SetUp() override { platform::setRunFolderForTesting(dir.gbkPath() + "\\run"); }
    void TearDown() override { platform::setRunFolderForTesting(""); }

    // A shell script that leaves a mark beside itself when it runs.
    std::string script(const std::string& folder, const std::string& name, bool executable)
    {
        std::filesystem::create_directories(dir.file(folder));
        const std::string path = dir.file(folder + "/" + name);
        testsupport::writeFile(path, "#!/bin/sh\necho ran > \"$0.mark\"\n");
        ::chmod(path.c_str(), executable ? 0755 : 0644);
        // The file is created under its native path, but callers get the backslash form that
        // runElevated takes.
        return dir.gbkPath() + "\\" + folder + "\\" + name;
    }
    static bool markAppears(const std::string& gbkScript)
    {
        // The start doesn't wait for the script, so the mark is polled for, up to 200 times 10 ms.
        for (int i = 0; i < 200; ++i) {
            if (platform::fileExists(gbkScript + ".mark")) return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        return false;
    }
};

}  // namespace

TEST_F(RunElevated, StartsAProgramOfTheRunFolderWithoutWaiting)
{
    const std::string program = script("run/temp", "setup.sh", true);
    EXPECT_EQ(kRunStarted, runElevated(program, 0));
    EXPECT_TRUE(markAppears(program));
}

TEST_F(RunElevated, NothingOutsideTheRunFolderOrNotRunnableIsStarted)
{
    const std::string outside = script("elsewhere", "setup.sh", true);
    EXPECT_EQ(kRunAccessDenied, runElevated(outside));
    // A way out of the run folder through its own name.
    script("run", "x.sh", true);
    // The path begins with the run folder but leads out of it, so comparing the beginning alone
    // would let it through.
    EXPECT_EQ(kRunAccessDenied, runElevated(dir.gbkPath() + "\\run\\..\\elsewhere\\setup.sh"));
    EXPECT_EQ(kRunFileNotFound, runElevated(dir.gbkPath() + "\\run\\missing.sh"));
    const std::string plain = script("run", "plain.sh", false);
    // Results up to 32 mean failure, as with ShellExecute.
    EXPECT_LE(runElevated(plain), 32);
    // Gives a wrongly started script time to leave its mark. Without the wait the checks below
    // could pass too early.
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    EXPECT_FALSE(platform::fileExists(outside + ".mark"));
    EXPECT_FALSE(platform::fileExists(plain + ".mark"));
}
