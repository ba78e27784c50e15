// Pasting an order from a real X clipboard whose owner answers a single request, as a program
// that hands its selection over once and then exits does. Runs on an X server of its own
// (Xvfb), and is skipped where Xvfb or xclip is missing.
#include "cataloguelines.h"
#include "common/messagebox.h"
#include "crops/croptable.h"
#include "uitestsupport.h"
#include "umain/orders/currencyedit.h"
#include "umain/orders/orderpage.h"

#include <QApplication>
#include <QLabel>
#include <QPlainTextEdit>
#include <QProcess>
#include <QStandardPaths>
#include <QToolButton>
#include <QtTest>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <memory>
#include <string>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace tillmark;
using namespace Qt::StringLiterals;

namespace {

bool haveTools() {
    return !QStandardPaths::findExecutable(u"Xvfb"_s).isEmpty() &&
           !QStandardPaths::findExecutable(u"xclip"_s).isEmpty();
}

/** An X server of the test's own: Xvfb picks a free display itself and says which
 *  (-displayfd), so that tests running side by side never meet. */
class OwnXServer {
public:
    bool start() {
        int fds[2];
        if (pipe(fds) != 0)
            return false;
        m_pid = fork();
        if (m_pid == 0) {
            close(fds[0]);
            // It goes with the test, also when the test dies, and keeps no pipe of the test's
            // open (ctest would wait on it).
            prctl(PR_SET_PDEATHSIG, SIGTERM);
            const int null = open("/dev/null", O_RDWR);
            dup2(null, STDIN_FILENO);
            dup2(null, STDOUT_FILENO);
            dup2(null, STDERR_FILENO);
            const std::string fd = std::to_string(fds[1]);
            execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", "1366x768x24",
                   "-nolisten", "tcp", "-noreset", static_cast<char*>(nullptr));
            _exit(127);
        }
        close(fds[1]);
        if (m_pid < 0) {
            close(fds[0]);
            return false;
        }
        std::string number;
        char c = 0;
        ssize_t n = 0;
        while ((n = read(fds[0], &c, 1)) == 1 || (n < 0 && errno == EINTR))
            if (n == 1) {
                if (c == '\n')
                    break;
                number += c;
            }
        close(fds[0]);
        if (number.empty())
            return false;
        m_display = ":" + number;
        return true;
    }
    const std::string& display() const { return m_display; }
    ~OwnXServer() {
        if (m_pid > 0) {
            kill(m_pid, SIGTERM);
            waitpid(m_pid, nullptr, 0);
        }
    }

private:
    pid_t m_pid = -1;
    std::string m_display;
};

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
    OwnXServer server;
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
