// The sound device's player. The form layer opens this module the first time a sound plays: Qt
// Multimedia and the audio libraries under it would otherwise load at every start of the program.
#include <QCoreApplication>
#include <QEventLoop>
#include <QPointer>
#include <QSoundEffect>
#include <QThread>
#include <QString>
#include <QUrl>

namespace {

QPointer<QSoundEffect> effect;

// Qt Multimedia's sample cache, destroyed at exit, waits for its loading thread while holding the
// lock that thread needs to finish a file: a program ending while a sound still loads never ends.
// So the application, as it goes, waits (a few seconds at most) for the load to be over.
void waitForTheLoad()
{
    for (int i = 0; i < 500 && effect && effect->status() == QSoundEffect::Loading; ++i) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        QThread::msleep(10);
    }
}

// One effect for the run, owned by the application so that it goes before the audio system does.
QSoundEffect* soundDeviceEffect()
{
    if (!effect) {
        effect = new QSoundEffect(QCoreApplication::instance());
        qAddPostRoutine(waitForTheLoad);
    }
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
