// SPDX-License-Identifier: GPL-3.0-or-later
// The program's boxes as the user meets them: texts from files and typed texts stay plain text,
// the caption shows whole, and the box of a failed close offers its three choices.
#include "common/messagebox.h"
#include "common/placement.h"

#include <QApplication>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QtTest>
#include <functional>

using namespace tillmark;

namespace {

// Opens real message boxes and checks them from inside their own modal loops. Showing a box blocks
// the caller until it closes, so a zero timer is started first; it fires once the box's loop runs,
// finds the active modal widget, reads it and ends it. Control then returns to the test, which
// compares what was noted or what the box returned. The text here holds a link, an image and bold
// markup, which would vanish into formatting if a box or label took it for rich text.
const QString kHtml = QStringLiteral("<a href=\"file:///etc/passwd\">passwd</a> "
                                     "<img src=\"/usr/share/pixmaps/debian-logo.png\"><b>bold</b>");

// Runs `act` on the box once it is open inside the modal loop of `open`.
void withOpenBox(const std::function<void()>& open, const std::function<void(QMessageBox&)>& act) {
    // Stays false if no box turned up within five seconds, which fails the check at the end.
    bool acted = false;
    // Queued before the box is opened, as open() does not return while the box is up; the box's
    // own event loop runs it.
    QTimer::singleShot(0, [&] {
        QMessageBox* box = nullptr;
        [[maybe_unused]] const bool open = QTest::qWaitFor(
            [&] {
                box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
                return box != nullptr;
            },
            5000);
        if (!box)
            return;
        // Set before the checks in `act`, since a failed check there returns from `act` alone and
        // control comes back here.
        acted = true;
        act(*box);
        // If `act` left the box open, for instance after a failed check, it is closed here;
        // otherwise open() would never return and the test would hang.
        if (box->isVisible())
            box->done(0);
    });
    open();
    QVERIFY(acted);
}

} // namespace

class TestMessageBox : public QObject {
    Q_OBJECT

    struct Seen {
        QString title;
        // In pixels, or -1 if the box did not get onto the screen, which fails every comparison
        // with a minimum width.
        int width = 0;
        QString text;
    };

    // Shows a real box and reads it from inside its modal loop.
    static Seen show(MessageBox::Kind kind, const QString& text) {
        Seen seen;
        QTimer::singleShot(0, qApp, [&] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            if (!box)
                return;
            // The width is read after the window is exposed, when the layout has settled its size.
            const bool exposed = QTest::qWaitForWindowExposed(box);
            seen = {box->windowTitle(), exposed ? box->width() : -1, box->text()};
            // Pressing OK ends the modal loop, so the show() call below returns with `seen`
            // already filled.
            box->button(QMessageBox::Ok)->click();
        });
        MessageBox::show(kind, text);
        return seen;
    }

private Q_SLOTS:
    void initTestCase() {
        // Turns the automatic answers off, so that real boxes open for the timers to find.
        MessageBox::setAutoAnswer(false);
        // The tests expect this name as the boxes' caption.
        QCoreApplication::setApplicationName(QStringLiteral("Tillmark"));
    }

    // Texts narrower than the caption, or empty, so that the box's width cannot come from the
    // text.
    void shortTextsStillShowTheWholeCaption_data() {
        QTest::addColumn<bool>("error");
        QTest::addColumn<QString>("text");
        QTest::newRow("a reminder of one word") << false << QStringLiteral("Полить");
        QTest::newRow("an empty reminder") << false << QString();
        QTest::newRow("an error") << true << QStringLiteral("Floating point division by zero");
    }
    void shortTextsStillShowTheWholeCaption() {
        QFETCH(bool, error);
        QFETCH(QString, text);
        const Seen seen =
            show(error ? MessageBox::Kind::Error : MessageBox::Kind::Information, text);
        QCOMPARE(seen.title, QStringLiteral("Tillmark"));
        QCOMPARE(seen.text, text);
        // Measured here independently of captionWidth(): a caption 60 pixels wide in bold asks for
        // a box of at least 180. The box must also meet the program's own figure, checked after
        // it.
        QFont bold = QApplication::font();
        bold.setBold(true);
        // The caption in a bold title face, beside room for the title bar's own buttons.
        QVERIFY2(seen.width >= QFontMetrics(bold).horizontalAdvance(seen.title) + 120,
                 qPrintable(QString::number(seen.width)));
        QVERIFY(seen.width >= MessageBox::captionWidth(seen.title));
    }

    void boxesShowTheirTextAsPlainText_data() {
        QTest::addColumn<bool>("error");
        QTest::newRow("an error quoting a file") << true;
        QTest::newRow("a reminder's text") << false;
    }
    void boxesShowTheirTextAsPlainText() {
        QFETCH(bool, error);
        withOpenBox(
            [&] {
                if (error)
                    MessageBox::error(
                        QStringLiteral("'%1' is not a valid integer value").arg(kHtml));
                else
                    MessageBox::information(kHtml);
            },
            [&](QMessageBox& box) {
                QCOMPARE(box.textFormat(), Qt::PlainText);
                // The label is found by the object name Qt gives it inside a message box, so that
                // the widget that draws the text is checked as well as the box's property.
                const QLabel* label = box.findChild<QLabel*>(QStringLiteral("qt_msgbox_label"));
                QVERIFY(label);
                QCOMPARE(label->textFormat(), Qt::PlainText);
                // The tags are still in the label as typed characters.
                QVERIFY(label->text().contains(kHtml));
                box.button(QMessageBox::Ok)->click();
            });
    }

    void labelsShowTheirTextAsPlainText() {
        QWidget parent;
        QLabel* label = placedLabel(&parent, QStringLiteral("l"), kHtml, 0, 0, QFont());
        QCOMPARE(label->textFormat(), Qt::PlainText);
    }

    // `press` is either a word the test turns into a key, a close or a stop signal, or the caption
    // of the button to click. The expected choice travels as an int, which Qt Test can store and
    // print without registering the enum.
    void theFailedCloseBoxOffersTryAgainByDefaultTheRescueOrCancel_data() {
        QTest::addColumn<QString>("press");
        QTest::addColumn<int>("expected");
        QTest::newRow("Enter tries again")
            << QStringLiteral("Enter") << int(MessageBox::CloseChoice::Retry);
        QTest::newRow("the rescue button")
            << QStringLiteral("Сохранить копию и выйти") << int(MessageBox::CloseChoice::Rescue);
        QTest::newRow("the cancel button abandons the close")
            << QStringLiteral("Отмена") << int(MessageBox::CloseChoice::Cancel);
        QTest::newRow("Escape abandons the close")
            << QStringLiteral("Escape") << int(MessageBox::CloseChoice::Cancel);
        QTest::newRow("the box's close button abandons the close")
            << QStringLiteral("close") << int(MessageBox::CloseChoice::Cancel);
        QTest::newRow("a stop signal answers the open box")
            << QStringLiteral("stop") << int(MessageBox::CloseChoice::Stop);
    }
    void theFailedCloseBoxOffersTryAgainByDefaultTheRescueOrCancel() {
        QFETCH(QString, press);
        QFETCH(int, expected);
        // A value no row expects, so a box that gave no answer cannot pass.
        MessageBox::CloseChoice choice = MessageBox::CloseChoice::Unanswered;
        // With no box open there is nothing to answer, and the call says so by returning false.
        // The same call returns true below, where the box is open.
        QVERIFY(!MessageBox::answerFailedClose(MessageBox::CloseChoice::Stop)); // none open
        bool closed = false;
        withOpenBox(
            [&] {
                choice = MessageBox::failedClose(kHtml, QStringLiteral("/state/tillmark/rescue/x"));
            },
            [&](QMessageBox& box) {
                QCOMPARE(box.textFormat(), Qt::PlainText);
                QVERIFY(box.text().startsWith(kHtml));
                QVERIFY(box.text().contains(QStringLiteral("/state/tillmark/rescue/x")));
                QStringList captions;
                for (const QAbstractButton* b : box.buttons())
                    captions << b->text();
                // Sorted because the order of the buttons depends on the platform's style.
                captions.sort();
                QCOMPARE(captions,
                         (QStringList{QStringLiteral("Отмена"), QStringLiteral("Повторить"),
                                      QStringLiteral("Сохранить копию и выйти")}));
                QCOMPARE(box.defaultButton()->text(), QStringLiteral("Повторить"));
                // The key goes to the box, not to a button, so this row also shows that Enter
                // reaches the default one.
                if (press == QLatin1String("Enter")) {
                    QTest::keyClick(&box, Qt::Key_Return);
                } else if (press == QLatin1String("Escape")) {
                    QTest::keyClick(&box, Qt::Key_Escape);
                } else if (press == QLatin1String("close")) {
                    // Asks the window to close, as the title bar's button does.
                    box.close();
                } else if (press == QLatin1String("stop")) {
                    // Answers from outside the box's buttons; failedClose() then returns Stop.
                    QVERIFY(MessageBox::answerFailedClose(MessageBox::CloseChoice::Stop));
                } else {
                    for (QAbstractButton* b : box.buttons())
                        if (b->text() == press)
                            b->click();
                }
                // The answer itself ends the box.
                closed = !box.isVisible();
            });
        QVERIFY(closed);
        QCOMPARE(int(choice), expected);
    }
};

QTEST_MAIN(TestMessageBox)
#include "tst_messagebox.moc"
