// SPDX-License-Identifier: GPL-3.0-or-later
// Pasting an order from a real X clipboard whose owner answers a single request, as a program
// that hands its selection over once and then exits does, and from one that answers none, as a
// program that hangs does. Runs on an X server of its own (Xvfb), and is skipped where Xvfb or
// xclip is missing.
#include "ordergrid.h"
#include "orderpagefixture.h"
#include "xserver.h"
#ifdef TILLMARK_TEST_XCB
#include "silentclipboard.h"
#endif

#include <QApplication>
#include <QLabel>
#include <QPlainTextEdit>
#include <QProcess>
#include <QStandardPaths>
#include <QToolButton>
#include <QtTest>
#include <cstdlib>

using namespace tillmark;
using namespace Qt::StringLiterals;

namespace {

bool haveTools() {
    return !QStandardPaths::findExecutable(u"Xvfb"_s).isEmpty() &&
           !QStandardPaths::findExecutable(u"xclip"_s).isEmpty();
}

} // namespace

class TestOrderClipboard : public QObject, test::OrderPageFixture {
    Q_OBJECT

    QProcess m_owner;

    /** Puts the text on the clipboard through xclip, which serves one request and exits. */
    void offerOnce(const QString& text) {
        m_owner.setProcessChannelMode(QProcess::MergedChannels);
        m_owner.start(u"xclip"_s, {u"-selection"_s, u"clipboard"_s, u"-loops"_s, u"1"_s,
                                   u"-verbose"_s, u"-i"_s});
        QVERIFY(m_owner.waitForStarted());
        m_owner.write(text.toUtf8());
        m_owner.closeWriteChannel();
        // It says so once it owns the selection and waits for the request.
        QVERIFY(QTest::qWaitFor(
            [&] {
                m_owner.waitForReadyRead(50);
                return m_owner.peek(1 << 20).contains("Waiting for a selection request");
            },
            10000));
    }

private Q_SLOTS:
    void initTestCase() {
        if (QGuiApplication::platformName() != u"xcb"_s)
            QSKIP("needs Xvfb and xclip");
    }

    void init() { openPage(WaitFor::Active); }
    void cleanup() {
        closePage();
        if (m_owner.state() != QProcess::NotRunning) {
            m_owner.kill();
            m_owner.waitForFinished(5000);
        }
    }

    void aPasteFromAnOwnerThatAnswersOnceKeepsTheText_data() {
        QTest::addColumn<bool>("button");
        QTest::addColumn<int>("lines");
        QTest::newRow("Ctrl+V, a short order") << false << 2;
        QTest::newRow("Ctrl+V, a long order") << false << 3000;
        QTest::newRow("the paste button, a short order") << true << 2;
        QTest::newRow("the paste button, a long order") << true << 3000;
    }
    void aPasteFromAnOwnerThatAnswersOnceKeepsTheText() {
        QFETCH(bool, button);
        QFETCH(int, lines);
        const QString text = repeated(u"2x Огурец"_s, lines) + u"Сумма: 1.000 сТ."_s;
        offerOnce(text);
        if (QTest::currentTestFailed())
            return;
        if (button) {
            QTest::mouseClick(m_page->btPaste(), Qt::LeftButton);
        } else {
            m_page->meSell()->setFocus();
            QTest::keyClick(m_page->meSell(), Qt::Key_V, Qt::ControlModifier);
        }
        QTRY_COMPARE_WITH_TIMEOUT(m_page->meSell()->toPlainText(), text, 20000);
        // The offer line priced it at once: 12,5 x 2 a line.
        QCOMPARE(m_page->edSum()->value(), 1000.0);
        QCOMPARE(test::orderRowCount(*m_page), lines + 4);
        QCOMPARE(m_page->lbSum()->text(), u"%1 сТ."_s.arg(25 * lines));
        QVERIFY(m_owner.waitForFinished(10000)); // it was asked, once
    }

    // Qt waits for the owner's answer a few seconds and then has no data to give: the paste
    // inserts nothing, and the field goes on as before.
    void aPasteFromAnOwnerThatNeverAnswersInsertsNothing_data() {
        QTest::addColumn<bool>("button");
        QTest::newRow("Ctrl+V keeps the text there was") << false;
        QTest::newRow("the paste button leaves the field empty") << true;
    }
    void aPasteFromAnOwnerThatNeverAnswersInsertsNothing() {
#ifndef TILLMARK_TEST_XCB
        QSKIP("needs libxcb for a clipboard owner that never answers");
#else
        QFETCH(bool, button);
        const QString before = u"2x Огурец"_s;
        m_page->meSell()->setPlainText(before);
        test::SilentClipboardOwner owner;
        QVERIFY(owner.owns());
        if (button) {
            QTest::mouseClick(m_page->btPaste(), Qt::LeftButton);
        } else {
            m_page->meSell()->setFocus();
            m_page->meSell()->moveCursor(QTextCursor::End);
            QTest::keyClick(m_page->meSell(), Qt::Key_V, Qt::ControlModifier);
        }
        QCOMPARE(m_page->meSell()->toPlainText(), button ? QString() : before);
        QVERIFY(owner.owns()); // it was the owner all along
        // Typing still goes in and is read.
        m_page->meSell()->setFocus();
        m_page->meSell()->moveCursor(QTextCursor::End);
        QTest::keyClicks(m_page->meSell(), u"x"_s);
        QCOMPARE(m_page->meSell()->toPlainText(), (button ? QString() : before) + u"x"_s);
#endif
    }
};

int main(int argc, char** argv) {
    test::OwnXServer server;
    if (haveTools() && server.start()) {
        setenv("DISPLAY", server.display().c_str(), 1);
        setenv("QT_QPA_PLATFORM", "xcb", 1);
    } else {
        setenv("QT_QPA_PLATFORM", "offscreen", 1); // initTestCase skips
    }
    QApplication app(argc, argv);
    TestOrderClipboard test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}

#include "tst_orderclipboard.moc"
