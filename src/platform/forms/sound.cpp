#include "platform/forms/sound.h"

#include "platform/files.h"

#include <dlfcn.h>

#include <QCoreApplication>
#include <QString>

namespace forms {

namespace {

SoundPlayer soundTestPlayer;
std::string soundModuleFolder;

// The device's player lives in a module beside the program, opened at the first sound: its
// audio libraries are not worth loading at every start. Without the module sounds stay silent.
struct SoundModule {
    void (*play)(const char*) = nullptr;
    void (*stop)() = nullptr;
};

SoundModule soundDevice;
bool soundDeviceOpened = false;

const SoundModule& soundModule()
{
    if (soundDeviceOpened) return soundDevice;
    soundDeviceOpened = true;
    const std::string folder =
        soundModuleFolder.empty() ? QCoreApplication::applicationDirPath().toStdString() : soundModuleFolder;
    if (void* handle = dlopen((folder + "/korvel_sound.so").c_str(), RTLD_NOW | RTLD_LOCAL)) {
        soundDevice.play = reinterpret_cast<void (*)(const char*)>(dlsym(handle, "korvelSoundPlay"));
        soundDevice.stop = reinterpret_cast<void (*)()>(dlsym(handle, "korvelSoundStop"));
    }
    return soundDevice;
}

}  // namespace

void playSound(const std::string& gbkPath)
{
    if (gbkPath.empty() || !platform::fileExists(gbkPath)) return;
    const std::string native = platform::toNativePath(gbkPath);
    if (soundTestPlayer.play) return soundTestPlayer.play(native);
    if (!QCoreApplication::instance()) return;
    if (const SoundModule& module = soundModule(); module.play) module.play(native.c_str());
}

void stopSound()
{
    if (soundTestPlayer.stop) return soundTestPlayer.stop();
    // Nothing can be playing before the module is open.
    if (soundDeviceOpened && soundDevice.stop && QCoreApplication::instance()) soundDevice.stop();
}

void setSoundPlayerForTesting(SoundPlayer player) { soundTestPlayer = std::move(player); }

void setSoundModuleFolderForTesting(const std::string& folder) { soundModuleFolder = folder; }

}  // namespace forms
