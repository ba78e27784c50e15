// SPDX-License-Identifier: GPL-3.0-or-later
// Helpers for the window tests: a temporary program directory with fixture files, starting the
// main window, and running the settings dialog from inside its modal loop. Header-only, as the
// support library links no widgets.
#pragma once

#include "app/program.h"
#include "base/formatsettings.h"
#include "testsupport.h"

#include <QAbstractSpinBox>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFontMetricsF>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QSet>
#include <QStringList>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <cmath>
#include <functional>
#include <memory>
#include <utility>

namespace tillmark::test {

/** A caption as it reads on screen: the "&" that marks a mnemonic only underlines the next letter
 *  ("&&" shows one ampersand). */
inline QString shownCaption(const QString& caption) {
    QString out;
    for (qsizetype i = 0; i < caption.size(); ++i) {
        if (caption[i] == QLatin1Char('&')) {
            if (++i >= caption.size())
                break;
        }
        out += caption[i];
    }
    return out;
}

/** Windows-1251 bytes of lines ended by CR LF, to compare a written file with. */
inline QByteArray crlfBytes(const QStringList& lines) {
    QString text;
    for (const QString& l : lines)
        text += l + QStringLiteral("\r\n");
    return cp1251(text);
}

/** A temporary program directory. */
class ProgramDir {
public:
    ProgramDir() { QVERIFY(m_dir.isValid()); }

    QString path() const { return m_dir.path(); }
    QString file(const QString& name) const { return QDir(m_dir.path()).filePath(name); }

    /** Writes lines in Windows-1251, each ended by CR LF. */
    void writeLines(const QString& name, const QStringList& lines) const {
        writeFile(file(name), crlfBytes(lines));
    }
    QByteArray read(const QString& name) const { return readFile(file(name)); }

private:
    QTemporaryDir m_dir;
};

/** A small catalogue: crops 1 to 8 of levels 1, 1, 2, 2, 3, 3, 4, 6, whose level names' text
 *  order differs from the crop-id order; crop 1 is 072:00, yield 5, area 2. */
inline QStringList eightCrops() {
    return {
        QStringLiteral("1|Морковь|10|1|072:00|2|5|1|Салатомешатель|"),
        QStringLiteral("2|Салат|5|2|010:00|1|5|1|Салатомешатель|"),
        QStringLiteral("3|Огурец|12,5|3|008:30|1|4|2|Горошиносчитатель|"),
        QStringLiteral("4|Редиска|5|4|004:00|2|3|2|Горошиносчитатель|"),
        QStringLiteral("5|Клубника|30|5|012:00|2|5|3|Помидорный дилер|"),
        QStringLiteral("6|Помидор|18|6|010:00|1|4|3|Помидорный дилер|"),
        QStringLiteral("7|Лук|9,5|7|006:00|1|3|4|Лукометатель|"),
        QStringLiteral("8|Шпинат|8|8|005:00|2|3|6|Картофелецционер|"),
    };
}

/** Types text into a widget one character at a time, also characters outside Latin-1 (which
 *  QTest::keyClicks cannot send). */
inline void typeText(QWidget* widget, const QString& text) {
    for (const QChar c : text) {
        const QString one(c);
        const auto key = c.unicode() < 128 && c.isLetterOrNumber()
                             ? Qt::Key(QChar(c).toUpper().unicode())
                             : Qt::Key_unknown;
        QTest::sendKeyEvent(QTest::Press, widget, key, one, Qt::NoModifier);
        QTest::sendKeyEvent(QTest::Release, widget, key, one, Qt::NoModifier);
    }
}

/** Shows a window, activates it and waits until `done` holds (at most 5 s). */
template <typename Window, typename Done> bool showAndWait(Window& w, Done done) {
    w.show();
    w.activateWindow();
    return QTest::qWaitFor(done, 5000);
}

/** A fresh program directory with a catalogue and a settings line, and the program started on
 *  it until its start-up load has run (at most 5 s). */
inline bool startProgram(std::unique_ptr<ProgramDir>& dir, std::unique_ptr<Program>& program,
                         const QStringList& catalogue = eightCrops(),
                         const QString& settingsLine = QStringLiteral("5|0|0|0|0|0|0|0|")) {
    dir = std::make_unique<ProgramDir>();
    dir->writeLines(QStringLiteral("Data.kvt"), catalogue);
    dir->writeLines(QStringLiteral("Prices.old"), {settingsLine});
    program = std::make_unique<Program>(dir->path(), FormatSettings::russian());
    TfmMain& main = program->fmMain;
    return showAndWait(main, [&] { return main.startupState() == TfmMain::StartupState::Running; });
}

/** Every locale Qt knows with its format settings, one for each distinct pair of date and time
 *  forms and digits (Russian first). */
inline QList<std::pair<QLocale, FormatSettings>> settingsOfEveryLocale() {
    QList<std::pair<QLocale, FormatSettings>> out;
    QSet<QString> seen;
    QList<QLocale> locales{QLocale(QLocale::Russian, QLocale::Russia)};
    locales << QLocale::matchingLocales(QLocale::AnyLanguage, QLocale::AnyScript,
                                        QLocale::AnyTerritory);
    for (const QLocale& l : locales) {
        const FormatSettings fs = FormatSettings::fromLocale(l);
        const QString key = fs.shortDateFormat + QLatin1Char('|') + fs.longTimeFormat +
                            QLatin1Char('|') + l.zeroDigit();
        if (!seen.contains(key)) {
            seen.insert(key);
            out.append({l, fs});
        }
    }
    return out;
}

/** Makes a locale the default for the widgets made while it lives (a picker writes its digits). */
class DefaultLocale {
public:
    explicit DefaultLocale(const QLocale& locale) { QLocale::setDefault(locale); }
    ~DefaultLocale() { QLocale::setDefault(m_saved); }
    DefaultLocale(const DefaultLocale&) = delete;
    DefaultLocale& operator=(const DefaultLocale&) = delete;

private:
    QLocale m_saved;
};

/** True when a shown picker's text fits its edit field whole, unscrolled. */
inline bool showsWholeText(QAbstractSpinBox* picker) {
    auto* edit = picker->findChild<QLineEdit*>();
    if (!edit)
        return false;
    // QLineEdit keeps two pixels free on either side of its text.
    const QMargins m = edit->textMargins();
    const int room = edit->contentsRect().width() - m.left() - m.right() - 4;
    return edit->fontMetrics().horizontalAdvance(edit->text()) <= room;
}

/** What is wrong with the link strip's labels as they are placed: the site's description not
 *  starting one blank after the host name (as the one line "host - description" would draw it,
 *  in the font the link really has), a label whose text is wider than the label, or one that
 *  does not lie whole inside the strip or runs into the next. Empty when nothing is. */
inline QStringList linkStripFaults(QWidget* strip) {
    QStringList faults;
    auto* label2 = strip->findChild<QLabel*>(QStringLiteral("Label2"));
    auto* label3 = strip->findChild<QLabel*>(QStringLiteral("Label3"));
    auto* label1 = strip->findChild<QLabel*>(QStringLiteral("Label1"));
    if (!label2 || !label3 || !label1)
        return {QStringLiteral("a label is missing")};
    const QFontMetricsF fm(label2->font());
    const qreal lineX = label2->x() + fm.horizontalAdvance(label2->text() + QLatin1Char(' '));
    if (std::abs(label3->x() - lineX) >= 1)
        faults << QStringLiteral("the description starts at %1, one blank after the host at %2")
                      .arg(label3->x())
                      .arg(lineX);
    QLabel* previous = nullptr;
    for (QLabel* label : {label2, label3, label1}) {
        const qreal text = QFontMetricsF(label->font()).horizontalAdvance(label->text());
        if (text > label->width())
            faults << QStringLiteral("\"%1\" is %2 wide in a label of %3")
                          .arg(label->text())
                          .arg(text)
                          .arg(label->width());
        if (!strip->rect().contains(label->geometry()))
            faults << QStringLiteral("\"%1\" at %2..%3 is not whole in the strip of %4")
                          .arg(label->text())
                          .arg(label->x())
                          .arg(label->geometry().right())
                          .arg(strip->width());
        if (previous && label->x() <= previous->geometry().right())
            faults
                << QStringLiteral("\"%1\" runs into \"%2\"").arg(previous->text(), label->text());
        previous = label;
    }
    return faults;
}

/** Before the application exists: the offscreen platform with a 1366 x 768 screen at twice the
 *  scale, its windows framed, as a small laptop shows the program. The screen's description is
 *  written into `dir`, which must outlive the application. False when it cannot be written. */
inline bool useSmallScaledScreen(const QTemporaryDir& dir) {
    const QString config = dir.filePath(QStringLiteral("screen.json"));
    QFile file(config);
    if (!file.open(QIODevice::WriteOnly) ||
        file.write(R"({"windowFrameMargins": true, "screens": [{"name": "small", "x": 0, "y": 0,
                      "width": 1366, "height": 768, "logicalDpi": 96, "logicalBaseDpi": 96}]})") <
            0)
        return false;
    file.close();
    qputenv("QT_SCALE_FACTOR", "2");
    qputenv("QT_QPA_PLATFORM", QByteArrayLiteral("offscreen:configfile=") + config.toLocal8Bit());
    return true;
}

/** Runs `open` (which enters a modal loop) and, once the dialog is visible inside that loop,
 *  `act` on it. `act` must close the dialog; when it does not, the dialog is rejected so that the
 *  test cannot hang, and false is returned. */
template <typename Dialog>
bool withModal(Dialog& dialog, const std::function<void()>& open,
               const std::function<void(Dialog&)>& act) {
    bool acted = false;
    bool leftOpen = false;
    QTimer::singleShot(0, &dialog, [&] {
        if (!QTest::qWaitFor([&] { return dialog.isVisible(); }, 5000))
            return;
        // Focus moves into the dialog only once it is the active window.
        [[maybe_unused]] const bool active = QTest::qWaitForWindowActive(&dialog, 2000);
        acted = true;
        act(dialog);
        if (dialog.isVisible()) {
            leftOpen = true;
            dialog.reject();
        }
    });
    open();
    return acted && !leftOpen;
}

} // namespace tillmark::test
