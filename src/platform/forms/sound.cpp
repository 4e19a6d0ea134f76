#include "platform/forms/sound.h"

#include "platform/files.h"

#include <QCoreApplication>
#include <QPointer>
#include <QSoundEffect>
#include <QString>
#include <QUrl>

namespace forms {

namespace {

SoundPlayer soundTestPlayer;

// One effect for the run, owned by the application so that it goes before the audio system does.
QSoundEffect* soundDeviceEffect()
{
    static QPointer<QSoundEffect> effect;
    if (!effect) effect = new QSoundEffect(QCoreApplication::instance());
    return effect;
}

}  // namespace

void playSound(const std::string& gbkPath)
{
    if (gbkPath.empty() || !platform::fileExists(gbkPath)) return;
    const std::string native = platform::toNativePath(gbkPath);
    if (soundTestPlayer.play) return soundTestPlayer.play(native);
    QSoundEffect* effect = soundDeviceEffect();
    effect->stop();
    effect->setSource(QUrl::fromLocalFile(QString::fromStdString(native)));
    effect->setLoopCount(1);
    // Queued until the file has loaded; a file the device cannot read stays silent.
    effect->play();
}

void stopSound()
{
    if (soundTestPlayer.stop) return soundTestPlayer.stop();
    if (QCoreApplication::instance()) soundDeviceEffect()->stop();
}

void setSoundPlayerForTesting(SoundPlayer player) { soundTestPlayer = std::move(player); }

}  // namespace forms
