// The sound device's player. The form layer opens this module the first time a sound plays: Qt
// Multimedia and the audio libraries under it would otherwise load at every start of the program.
#include <QCoreApplication>
#include <QPointer>
#include <QSoundEffect>
#include <QString>
#include <QUrl>

namespace {

// One effect for the run, owned by the application so that it goes before the audio system does.
QSoundEffect* soundDeviceEffect()
{
    static QPointer<QSoundEffect> effect;
    if (!effect) effect = new QSoundEffect(QCoreApplication::instance());
    return effect;
}

}  // namespace

extern "C" __attribute__((visibility("default"))) void korvelSoundPlay(const char* nativePath)
{
    QSoundEffect* effect = soundDeviceEffect();
    effect->stop();
    effect->setSource(QUrl::fromLocalFile(QString::fromUtf8(nativePath)));
    effect->setLoopCount(1);
    // Queued until the file has loaded; a file the device cannot read stays silent.
    effect->play();
}

extern "C" __attribute__((visibility("default"))) void korvelSoundStop()
{
    if (QCoreApplication::instance()) soundDeviceEffect()->stop();
}
