// Sound playback: what reaches the player for a file that is there, nothing for an empty name or a
// missing file, and the device's own player, loaded at the first sound, on a machine without a
// sound device.
#include <gtest/gtest.h>

#include "platform/files.h"
#include "platform/forms/app.h"
#include "platform/forms/sound.h"
#include "support/testsupport.h"

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace soundtest {

// A valid wave file: 16-bit mono at 8000 Hz, a few silent samples.
std::string silentWave()
{
    auto le32 = [](unsigned v) { return std::string{char(v), char(v >> 8), char(v >> 16), char(v >> 24)}; };
    auto le16 = [](unsigned v) { return std::string{char(v), char(v >> 8)}; };
    const std::string samples(800, '\0');
    return "RIFF" + le32(36 + samples.size()) + "WAVEfmt " + le32(16) + le16(1) + le16(1) + le32(8000) + le32(16000) +
           le16(2) + le16(16) + "data" + le32(samples.size()) + samples;
}

class SoundTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        forms::setSoundPlayerForTesting({[this](const std::string& path) { played.push_back(path); }, [this] { ++stops; }});
    }
    void TearDown() override { forms::setSoundPlayerForTesting({}); }

    testsupport::TempDir dir;
    std::vector<std::string> played;
    int stops = 0;
};

TEST_F(SoundTest, AFileThatIsThereReachesThePlayerByItsNativePath)
{
    // A native name is UTF-8; the program hands the player its GBK name.
    const std::string native = dir.file(reinterpret_cast<const char*>(u8"录音_1_ly.wav"));
    testsupport::writeFile(native, silentWave());
    const std::string gbk = platform::fromNativePath(native);
    forms::playSound(gbk);
    ASSERT_EQ(1u, played.size());
    EXPECT_EQ(native, played[0]);
    forms::stopSound();
    EXPECT_EQ(1, stops);
}

TEST_F(SoundTest, AnEmptyNameOrAMissingFilePlaysNothing)
{
    for (const std::string& name : {std::string(), dir.gbkPath() + "\\gone.wav", dir.gbkPath()}) forms::playSound(name);
    EXPECT_TRUE(played.empty());
}

// The libraries the process has loaded so far.
std::string loadedLibraries()
{
    std::ifstream maps("/proc/self/maps");
    std::ostringstream text;
    text << maps.rdbuf();
    return text.str();
}

TEST_F(SoundTest, TheDevicePlayerLoadsAtTheFirstSoundAndStaysQuietWithoutASoundDevice)
{
    forms::setSoundPlayerForTesting({});
    forms::setSoundModuleFolderForTesting(testsupport::binaryDir() + "/run");
    forms::ensureApplication();
    // A stop before any sound opens nothing.
    forms::stopSound();
    EXPECT_EQ(std::string::npos, loadedLibraries().find("libQt6Multimedia"));
    EXPECT_EQ(std::string::npos, loadedLibraries().find("korvel_sound.so"));
    const std::string native = dir.file("1_ly.wav");
    testsupport::writeFile(native, silentWave());
    forms::playSound(platform::fromNativePath(native));
    forms::pumpEventsFor(50);
    forms::stopSound();
    forms::playSound(std::string());
    forms::pumpEvents();
    EXPECT_TRUE(played.empty());
    EXPECT_NE(std::string::npos, loadedLibraries().find("korvel_sound.so"));
    EXPECT_NE(std::string::npos, loadedLibraries().find("libQt6Multimedia"));
}

}  // namespace soundtest
