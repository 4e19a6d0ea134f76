#pragma once
// Sound playback: a wave file played once in the background, and its stop. The machine's audio
// device sits behind a player that tests replace, since test machines have none.
#include <functional>
#include <string>

namespace forms {

// Plays the wave file (a GBK path) once in the background, in place of whatever was playing. An
// empty name or a file that is not there plays nothing, without a word.
void playSound(const std::string& gbkPath);
// Stops whatever is playing; nothing when nothing is.
void stopSound();

// What reaches the device: the file's native path to play, and the stop.
struct SoundPlayer {
    std::function<void(const std::string& nativePath)> play;
    std::function<void()> stop;
};
// Puts the player in place of the device's (an empty one gives the device back).
void setSoundPlayerForTesting(SoundPlayer player);
// Where the device's player module is looked for before its first use (the program's folder unless set).
void setSoundModuleFolderForTesting(const std::string& folder);

}  // namespace forms
