// SPDX-License-Identifier: GPL-3.0-or-later
// Pasting an order from a real X clipboard whose owner answers a single request, as a program
// that hands its selection over once and then exits does. Runs on an X server of its own
// (Xvfb), and is skipped where Xvfb or xclip is missing.
#include "cataloguelines.h"
#include "common/messagebox.h"
#include "crops/croptable.h"
#include "uitestsupport.h"
#include "umain/orders/currencyedit.h"
#include "umain/orders/orderpage.h"
#include "xserver.h"

#include <QApplication>
#include <QLabel>
#include <QPlainTextEdit>
#include <QProcess>
#include <QStandardPaths>
#include <QToolButton>
#include <QtTest>
#include <cstdlib>
#include <memory>

using namespace tillmark;
using namespace Qt::StringLiterals;

namespace {

bool haveTools() {
    return !QStandardPaths::findExecutable(u"Xvfb"_s).isEmpty() &&
           !QStandardPaths::findExecutable(u"xclip"_s).isEmpty();
}

QString repeated(const QString& line, int n) {
    QString text;
    for (int i = 0; i < n; ++i)
        text += line + u"\n"_s;
    return text;
}

} // namespace

class TestOrderClipboard : public QObject {
    Q_OBJECT

    std::unique_ptr<CropTable> m_table;
    std::unique_ptr<OrderPage> m_page;
    QProcess m_owner;
    const FormatSettings m_fs = FormatSettings::russian();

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
        MessageBox::setAutoAnswer(true);
    }

    void init() {
        m_table = std::make_unique<CropTable>(m_fs);
        m_table->setLevelLimit(10);
        for (const QString& l : test::eightCrops())
            loadCatalogueLine(*m_table, l);
        m_table->first();
        m_page = std::make_unique<OrderPage>(*m_table, m_fs);
        m_page->initAtStartup();
        m_page->show();
        m_page->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(m_page.get()));
        MessageBox::takeShown();
    }
    void cleanup() {
        m_page.reset();
        m_table.reset();
        if (m_owner.state() != QProcess::NotRunning) {
            m_owner.kill();
            m_owner.waitForFinished(5000);
        }
        QCOMPARE(MessageBox::takeShown(), QStringList());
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
        QCOMPARE(m_page->gridRowCount(), lines + 4);
        QCOMPARE(m_page->lbSum()->text(), u"%1 сТ."_s.arg(25 * lines));
        QVERIFY(m_owner.waitForFinished(10000)); // it was asked, once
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
