// The program's boxes as the user meets them: texts from files and typed texts stay plain text,
// and the box of a failed close offers its two choices.
#include "common/messagebox.h"
#include "common/placement.h"

#include <QApplication>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <functional>

using namespace tillmark;

namespace {

const QString kHtml = QStringLiteral("<a href=\"file:///etc/passwd\">passwd</a> "
                                     "<img src=\"/usr/share/pixmaps/debian-logo.png\"><b>bold</b>");

// Runs `act` on the box once it is open inside the modal loop of `open`.
void withOpenBox(const std::function<void()>& open, const std::function<void(QMessageBox&)>& act) {
    bool acted = false;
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
        acted = true;
        act(*box);
        if (box->isVisible())
            box->done(0);
    });
    open();
    QVERIFY(acted);
}

} // namespace

class TestMessageBox : public QObject {
    Q_OBJECT
private Q_SLOTS:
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
                const QLabel* label = box.findChild<QLabel*>(QStringLiteral("qt_msgbox_label"));
                QVERIFY(label);
                QCOMPARE(label->textFormat(), Qt::PlainText);
                QVERIFY(label->text().contains(kHtml));
                box.button(QMessageBox::Ok)->click();
            });
    }

    void labelsShowTheirTextAsPlainText() {
        QWidget parent;
        QLabel* label = placedLabel(&parent, QStringLiteral("l"), kHtml, 0, 0, QFont());
        QCOMPARE(label->textFormat(), Qt::PlainText);
    }

    void theFailedCloseBoxOffersTryAgainByDefaultOrTheRescue_data() {
        QTest::addColumn<int>("press");
        QTest::addColumn<int>("expected");
        QTest::newRow("Enter tries again") << 0 << int(MessageBox::CloseChoice::Retry);
        QTest::newRow("the rescue button") << 1 << int(MessageBox::CloseChoice::Rescue);
        QTest::newRow("a stop signal answers the open box")
            << 2 << int(MessageBox::CloseChoice::Stop);
    }
    void theFailedCloseBoxOffersTryAgainByDefaultOrTheRescue() {
        QFETCH(int, press);
        QFETCH(int, expected);
        MessageBox::CloseChoice choice = MessageBox::CloseChoice::Unanswered;
        QVERIFY(!MessageBox::answerFailedClose(MessageBox::CloseChoice::Stop)); // none open
        withOpenBox(
            [&] {
                choice = MessageBox::failedClose(kHtml, QStringLiteral("/state/tillmark/rescue/x"));
            },
            [&](QMessageBox& box) {
                QCOMPARE(box.textFormat(), Qt::PlainText);
                QVERIFY(box.text().startsWith(kHtml));
                QVERIFY(box.text().contains(QStringLiteral("/state/tillmark/rescue/x")));
                const QList<QAbstractButton*> buttons = box.buttons();
                QCOMPARE(buttons.size(), 2);
                QCOMPARE(box.defaultButton()->text(), QStringLiteral("Повторить"));
                // Escape has no answer of its own: one of the two must be chosen.
                QTest::keyClick(&box, Qt::Key_Escape);
                QVERIFY(box.isVisible());
                if (press == 0) {
                    QTest::keyClick(&box, Qt::Key_Return);
                } else if (press == 1) {
                    for (QAbstractButton* b : buttons)
                        if (b->text() == QStringLiteral("Сохранить копию и выйти"))
                            b->click();
                } else {
                    QVERIFY(MessageBox::answerFailedClose(MessageBox::CloseChoice::Stop));
                }
            });
        QCOMPARE(int(choice), expected);
    }
};

QTEST_MAIN(TestMessageBox)
#include "tst_messagebox.moc"
