#include "umain/program.h"

#include "common/afterfirstpaint.h"
#include "common/desktopnotifier.h"
#include "common/messagebox.h"
#include "common/pngpictures.h"
#include "common/qttranslation.h"
#include "reminders/notesstore.h"
#include "umain/shutdownsignals.h"
#include "umain/singleinstance.h"

#include <QApplication>
#include <QFile>
#include <QFileInfo>
#include <QIcon>
#include <clocale>
#include <fontconfig/fontconfig.h>
#include <thread>
#include <utility>
#include <vector>

namespace tillmark {

namespace {

std::vector<QImage> windowIconImages() {
    return {pngImage(QStringLiteral(":/icons/tillmark-48.png")),
            pngImage(QStringLiteral(":/icons/tillmark-256.png"))};
}

/** Gives the application its icon, from the pictures `decoding` decodes into `images`; once; a
 *  later call finds the thread joined and does nothing. */
void giveWindowIcon(std::jthread& decoding, std::vector<QImage>& images) {
    if (!decoding.joinable())
        return;
    decoding.join();
    QIcon icon;
    for (QImage& image : images)
        icon.addPixmap(QPixmap::fromImage(std::exchange(image, QImage())));
    QApplication::setWindowIcon(icon);
}

} // namespace

QString executableDir() {
    const QString exe = QFile::symLinkTarget(QStringLiteral("/proc/self/exe"));
    return exe.isEmpty() ? QString() : QFileInfo(exe).absolutePath();
}

ProgramStart::ProgramStart() {
    // From the first moment: a stop signal while Qt starts must not end the process unasked.
    catchStopSignals();
    begin(executableDir());
}

ProgramStart::~ProgramStart() = default;

void ProgramStart::begin(const QString& programDir) {
    if (programDir.isEmpty())
        return;
    m_programDir = programDir;
    // One copy per program directory, settled before any file of it is read.
    m_instance = std::make_unique<SingleInstance>(programDir);
    if (!m_instance->isFirst())
        return;
    // The application sets the C library's locale from the environment as it starts. Set here
    // first, the same setting is made again then, so nothing the readers might consult changes
    // under them.
    std::setlocale(LC_ALL, "");
    m_fs = FormatSettings::fromSystem();
    // A long catalogue takes longer to read than the window takes to appear.
    m_crops = std::make_unique<CropTableReading>(programDir, m_fs);
    // The first text the window measures makes Qt load the font configuration (its XML files and
    // font caches), a few milliseconds on the window's thread. Loaded here, it is ready by then;
    // the library loads it once and safely from any thread (a thread that comes second keeps the
    // first one's).
    m_fontConfig = std::jthread([] { FcInit(); });
}

Program::Program(const QString& programDir, const FormatSettings& fs)
    : fmMain(programDir, fs), m_fs(fs) {
    fmMain.setPrefDialog([this] { return &fmPref(); });
    fmMain.setNoteEditDialog([this] { return &fmNoteEdit(); });
}

Program::~Program() = default;

TfmPref& Program::fmPref() {
    if (!m_fmPref)
        m_fmPref = std::make_unique<TfmPref>(fmMain.ilMain(), &fmMain);
    return *m_fmPref;
}

TfmNoteEdit& Program::fmNoteEdit() {
    if (!m_fmNoteEdit)
        m_fmNoteEdit = std::make_unique<TfmNoteEdit>(m_fs, &fmMain);
    return *m_fmNoteEdit;
}

int runProgram(QApplication& app, ProgramStart& start) {
    installQtTranslation(app);
    // The program's name captions its message boxes; window captions carry no suffix.
    QApplication::setApplicationName(QStringLiteral("Tillmark"));
    QApplication::setDesktopFileName(QString::fromUtf16(DesktopNotifier::kDesktopId));
    ShutdownSignals stopSignals;
    if (start.m_instance == nullptr)
        start.begin(QCoreApplication::applicationDirPath());
    // Ends (at the latest) with the run, before the application and Qt's font database go.
    std::jthread fontConfig = std::move(start.m_fontConfig);
    // The window icon's pictures take milliseconds to decode, and its 256-pixel one as long again
    // to go to the display server with every window made while it is set; the main window's first
    // picture needs neither. They are decoded here meanwhile (on a thread, now that the
    // application's plugin paths are settled) and set once that picture is up, or before an
    // earlier message box.
    std::vector<QImage> iconImages;
    std::jthread iconDecoding([&iconImages] { iconImages = windowIconImages(); });
    const auto giveIcon = [&] { giveWindowIcon(iconDecoding, iconImages); };
    // Owned here, so that the socket's notifier goes before the application.
    const std::unique_ptr<SingleInstance> instance = std::move(start.m_instance);
    if (!instance->isFirst()) {
        giveIcon();
        return instance->runAsSecondCopy(stopSignals);
    }
    instance->answerRequests();
    const QString programDir = start.m_programDir;
    const FormatSettings fs = start.m_fs;
    // Read while the window is built; a window that cannot be made (no sound) drops them.
    std::unique_ptr<CropTableReading> cropsAhead = std::move(start.m_crops);
    Program program(programDir, fs);
    if (!program.fmMain.creationError().isEmpty()) {
        // No window can work without its sound; nothing has been written (what was read ahead
        // is dropped), so a stop signal ends the program at once.
        endOnStopSignal(stopSignals, &app);
        giveIcon();
        MessageBox::error(program.fmMain.creationError());
        return 1;
    }
    program.fmMain.readCropsAhead(std::move(cropsAhead));
    connectShutdown(program.fmMain, stopSignals);
    instance->showOnRequest(&program.fmMain);
    program.fmMain.show();
    runAfterFirstPaint(&program.fmMain, giveIcon);
    // Without a window manager a shown window is not activated by itself, and the start-up load
    // waits for the first activation.
    program.fmMain.activateWindow();
    return QApplication::exec();
}

} // namespace tillmark
