// SPDX-License-Identifier: GPL-3.0-or-later
// The reminder sound player: which files it refuses when the main window opens it, the shipped
// Beep.wav, and playing without blocking on a machine that may have no sound output.
#include "common/diagnostics.h"
#include "common/soundeffectplayer.h"
#include "uitestsupport.h"

#include <QDir>
#include <QFile>
#include <QScopeGuard>
#include <QtTest>
#include <sys/stat.h>

using namespace tillmark;
using namespace tillmark::test;

namespace {

/** A minimal RIFF WAVE file: 16-bit mono PCM with a few silent samples. */
QByteArray tinyWave() {
    const int samples = 64;
    QByteArray data(samples * 2, '\0');
    QByteArray out;
    auto u32 = [&](quint32 v) {
        for (int i = 0; i < 4; ++i)
            out.append(char((v >> (8 * i)) & 0xFF));
    };
    auto u16 = [&](quint16 v) {
        out.append(char(v & 0xFF));
        out.append(char(v >> 8));
    };
    out.append("RIFF");
    u32(36 + quint32(data.size()));
    out.append("WAVEfmt ");
    u32(16);
    u16(1);     // PCM
    u16(1);     // mono
    u32(22050); // sample rate
    u32(44100); // byte rate
    u16(2);     // block align
    u16(16);    // bits per sample
    out.append("data");
    u32(quint32(data.size()));
    out.append(data);
    return out;
}

} // namespace

class TestSoundEffectPlayer : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() {
        // No sound server whatever the machine has: the audio library finds no device.
        qputenv("PULSE_SERVER", "unix:/nonexistent/tillmark-test-sound");
    }

    void aMissingFileIsReportedAndNothingPlays() {
        ProgramDir dir;
        SoundEffectPlayer player;
        const QString error = player.open(dir.path());
        QVERIFY(!error.isEmpty());
        // The message names the file that was looked for.
        QVERIFY2(error.contains(QDir::toNativeSeparators(dir.file(QStringLiteral("Beep.wav")))),
                 qPrintable(error));
        QVERIFY(!player.isOpen());
        player.play(); // does nothing, and must not fail
        QVERIFY(!player.isOpen());
    }

    void aFileThatIsNoWaveIsRefused_data() {
        QTest::addColumn<QByteArray>("content");
        QTest::newRow("an empty file") << QByteArray();
        QTest::newRow("a text file") << QByteArray("this is not a sound\r\n");
        QTest::newRow("a RIFF file of another kind") << QByteArray("RIFF\x24\x00\x00\x00"
                                                                   "AVI LIST",
                                                                   16);
        QTest::newRow("a WAVE header cut short") << QByteArray("RIFF\x24\x00\x00", 7);
        QTest::newRow("an MP3 file") << QByteArray("ID3\x03\x00\x00\x00\x00\x00\x21\xff\xfb", 12);
    }
    void aFileThatIsNoWaveIsRefused() {
        QFETCH(QByteArray, content);
        ProgramDir dir;
        writeFile(dir.file(QStringLiteral("Beep.wav")), content);
        SoundEffectPlayer player;
        const QString error = player.open(dir.path());
        QVERIFY2(!error.isEmpty(), "the file was accepted");
        QVERIFY(!player.isOpen());
        QCOMPARE(SoundEffectPlayer::checkSoundFile(dir.file(QStringLiteral("Beep.wav"))), error);
    }

    void aFolderNamedLikeTheSoundIsRefused() {
        ProgramDir dir;
        QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("Beep.wav")));
        SoundEffectPlayer player;
        QVERIFY(!player.open(dir.path()).isEmpty());
        QVERIFY(!player.isOpen());
    }

    void aFifoNamedLikeTheSoundIsRefusedWithoutWaiting() {
        ProgramDir dir;
        const QString path = dir.file(QStringLiteral("Beep.wav"));
        QCOMPARE(::mkfifo(QFile::encodeName(path).constData(), 0600), 0);
        SoundEffectPlayer player;
        QCOMPARE(player.open(dir.path()),
                 QStringLiteral("Не удалось открыть звуковой файл \"%1\": это не обычный файл.")
                     .arg(path));
        QVERIFY(!player.isOpen());
    }

    void aMissingSoundIsNamedInRussian() {
        ProgramDir dir;
        QCOMPARE(SoundEffectPlayer::checkSoundFile(dir.file(QStringLiteral("Beep.wav"))),
                 QStringLiteral("Не удалось открыть звуковой файл \"%1\": нет такого файла или "
                                "папки.")
                     .arg(dir.file(QStringLiteral("Beep.wav"))));
    }

    void aSmallWaveFileOpens() {
        ProgramDir dir;
        writeFile(dir.file(QStringLiteral("Beep.wav")), tinyWave());
        SoundEffectPlayer player;
        QCOMPARE(player.open(dir.path()), QString());
        QVERIFY(player.isOpen());
    }

    void theShippedSoundOpensAndPlaysWithoutBlocking() {
        const QString assets = QStringLiteral(TILLMARK_SOURCE_DIR "/assets");
        QVERIFY(QFile::exists(QDir(assets).filePath(SoundEffectPlayer::fileName())));
        SoundEffectPlayer player;
        // The sound plugin is built beside the program, not beside the tests.
        player.setPluginFolder(QStringLiteral(TILLMARK_DIST_DIR));
        QCOMPARE(player.open(assets), QString());
        QVERIFY(player.isOpen());
        // The audio side is loaded by the first play, not by the open.
        QVERIFY(!player.hasOutput());
        // Without a sound device (offscreen, no audio) this plays silently. Several plays in a
        // row, as when reminders fire together, and the event loop keeps running meanwhile.
        player.play();
        QVERIFY(player.hasOutput());
        player.play();
        bool loopRan = false;
        QTimer::singleShot(0, this, [&] { loopRan = true; });
        QTRY_VERIFY_WITH_TIMEOUT(loopRan, 5000);
        QTest::qWait(200);
        player.play();
        QVERIFY(player.isOpen());
    }

    // Without a sound device, or without the plugin, the reminders play nothing: the journal
    // is told once, not at every reminder, also when the window's sound is opened again.
    void aSoundThatCannotBeHeardIsToldOnce_data() {
        QTest::addColumn<bool>("plugin");
        QTest::addColumn<QString>("reason");
        QTest::newRow("no sound device") << true << u"нет устройства вывода звука"_qs;
        QTest::newRow("no plugin") << false << u"tillmark-sound"_qs;
    }
    void aSoundThatCannotBeHeardIsToldOnce() {
        QFETCH(bool, plugin);
        QFETCH(QString, reason);
        clearWarning(WarningKind::Sound);
        // The program's one line is all: Qt Multimedia's own lines of a missing device do not
        // come, neither while the sound plays nor while the event loop runs afterwards.
        QTest::failOnWarning(QRegularExpression(u".*"_qs));
        ProgramDir elsewhere;
        StderrCapture captured;
        for (int run = 0; run < 2; ++run) {
            SoundEffectPlayer player;
            player.setPluginFolder(plugin ? QStringLiteral(TILLMARK_DIST_DIR) : elsewhere.path());
            QCOMPARE(player.open(QStringLiteral(TILLMARK_SOURCE_DIR "/assets")), QString());
            for (int i = 0; i < 3; ++i)
                player.play();
            QTest::qWait(300);
            QCOMPARE(player.hasOutput(), plugin);
        }
        const QList<QByteArray> told = programWarnings(captured.text());
        QCOMPARE(told.size(), 1);
        const QByteArray start =
            u"tillmark: звук напоминания не воспроизводится: "_qs.toLocal8Bit();
        QVERIFY2(told[0].startsWith(start) && told[0].contains(reason.toLocal8Bit()),
                 told[0].constData());
    }

    void thePluginComesOnlyFromItsOwnFolder() {
        // A library path (QT_PLUGIN_PATH, say) that holds a plugin of that name is not searched.
        QCoreApplication::addLibraryPath(QStringLiteral(TILLMARK_DIST_DIR));
        ProgramDir elsewhere;
        SoundEffectPlayer player;
        player.setPluginFolder(elsewhere.path());
        QCOMPARE(player.open(QStringLiteral(TILLMARK_SOURCE_DIR "/assets")), QString());
        player.play();
        QVERIFY(!player.hasOutput());
        QCoreApplication::removeLibraryPath(QStringLiteral(TILLMARK_DIST_DIR));
    }

    // A plugin folder that is no full path (none could be found) is never taken relative to
    // the current folder, even when that folder holds a plugin of the name.
    void aPluginFolderThatIsNoFullPathLoadsNothing_data() {
        QTest::addColumn<QString>("folder");
        QTest::newRow("empty") << QString();
        QTest::newRow("relative") << u"."_qs;
    }
    void aPluginFolderThatIsNoFullPathLoadsNothing() {
        QFETCH(QString, folder);
        const QString before = QDir::currentPath();
        QVERIFY(QDir::setCurrent(QStringLiteral(TILLMARK_DIST_DIR)));
        const auto back = qScopeGuard([&] { QDir::setCurrent(before); });
        SoundEffectPlayer player;
        player.setPluginFolder(folder);
        QCOMPARE(player.open(QStringLiteral(TILLMARK_SOURCE_DIR "/assets")), QString());
        player.play();
        QVERIFY(!player.hasOutput());
    }

    void openingAgainAfterAFailureSucceedsAndTheOtherWayRound() {
        ProgramDir bad;
        ProgramDir good;
        writeFile(good.file(QStringLiteral("Beep.wav")), tinyWave());
        SoundEffectPlayer player;
        QVERIFY(!player.open(bad.path()).isEmpty());
        QCOMPARE(player.open(good.path()), QString());
        QVERIFY(player.isOpen());
        QVERIFY(!player.open(bad.path()).isEmpty());
        QVERIFY(!player.isOpen());
        player.play();
    }
};

QTEST_MAIN(TestSoundEffectPlayer)
#include "tst_soundeffectplayer.moc"
