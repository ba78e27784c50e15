// SPDX-License-Identifier: GPL-3.0-or-later
// Helpers shared by the tests: fixture files in a temporary program directory, and the
// profitability worked out apart from the program.
#pragma once

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QUrl>
#include <cmath>
#include <functional>
#include <type_traits>

namespace tillmark {
class CropTable;
}

namespace tillmark::test {

/** Writes bytes to a file, creating its folder; fails the test setup loudly when it cannot. */
void writeFile(const QString& path, const QByteArray& bytes);
/** The whole content of a file, or an empty array when it cannot be read. */
QByteArray readFile(const QString& path);
/** Removes a folder and all in it by the bytes of its names, which QDir cannot do for a name
 *  that is no valid text: a test that makes such a name leaves nothing behind in /tmp. */
void removeTreeByBytes(const QByteArray& path);
/** Windows-1251 bytes of a UTF-8 text written in the test's source. */
QByteArray cp1251(const QString& text);

/** The message of the Error that f raises; empty when it raises none. */
QString errorOf(const std::function<void()>& f);

/** Every field of every row, its creation number and level as the filter reads it, and the
 *  table's cursor: what two loads of one table must agree on. */
QStringList tableState(const CropTable& t);

// The profitability as the arithmetic rules put it, in the float type F for every intermediate
// (the growth time's variables stored as doubles after each step): long double gives the
// program's result, double what a plain-double program would give.
template <typename F>
double rentaIn(int hours, int minutes, double price, int yield, int area, int poliv) {
    double t = static_cast<double>(F(hours) + F(minutes) / F(60));
    double total = 0;
    while (true) {
        t = static_cast<double>(F(95 - poliv) * F(t) / F(100));
        if (t >= 24) {
            total = static_cast<double>(F(total) + F(24));
            t = static_cast<double>(F(t) - F(24));
        } else {
            total = static_cast<double>(F(total) + F(t));
            t = 0;
        }
        if (t == 0)
            break;
    }
    const F c = std::is_same_v<F, long double> ? F(0.03L) : F(0.03);
    const F z = F(price) * (F(2400) / (c + F(total))) * (F(yield) - F(1)) / F(area);
    const F r = std::is_same_v<F, long double> ? F(std::nearbyintl(z))
                                               : F(std::nearbyint(static_cast<double>(z)));
    return static_cast<double>(r / F(100));
}
/** Runs body in a child process whose files cannot grow beyond limitBytes, with SIGXFSZ
 *  ignored: a write past the limit then fails with EFBIG, as a full disk fails a write, without
 *  root. Returns what body returned, or the message of the tillmark::Error it raised prefixed
 *  by "Error: "; an empty text when the child did not report. */
QString inChildWithFileSizeLimit(qint64 limitBytes, const std::function<QString()>& body);

/** A tmpfs of the given size mounted on a fresh folder, unmounted again at the end. Mounting
 *  needs root; isMounted() tells whether it worked, so tests can skip. */
class SmallTmpfs {
public:
    explicit SmallTmpfs(qint64 sizeBytes);
    ~SmallTmpfs();
    SmallTmpfs(const SmallTmpfs&) = delete;
    SmallTmpfs& operator=(const SmallTmpfs&) = delete;

    bool isMounted() const { return m_mounted; }
    QString path() const { return m_path; }
    /** Fills what space is left with a file of its own, so that the next write fails with
     *  ENOSPC. */
    void fill() const;
    /** Makes the folder read-only (or writable again); files already open stay open. */
    bool setReadOnly(bool readOnly);

private:
    QString m_path;
    qint64 m_size;
    bool m_mounted = false;
    bool m_readOnly = false;
};

/** Makes a folder and the folders in it read-only for the program under test until destroyed:
 *  as root, whom permission bits do not stop, by a read-only bind mount over it (files already
 *  open stay writable); otherwise by taking away the write permission. */
class ReadOnlyFolder {
public:
    explicit ReadOnlyFolder(const QString& path);
    ~ReadOnlyFolder();
    ReadOnlyFolder(const ReadOnlyFolder&) = delete;
    ReadOnlyFolder& operator=(const ReadOnlyFolder&) = delete;

    bool isReadOnly() const { return m_done; }

private:
    QString m_path;
    bool m_mounted = false;
    bool m_done = false;
};

/** What this process writes to its error output while the object lives: the descriptor is
 *  sent to a file in memory, and put back by text() and by the destructor. */
class StderrCapture {
public:
    StderrCapture();
    ~StderrCapture();
    StderrCapture(const StderrCapture&) = delete;
    StderrCapture& operator=(const StderrCapture&) = delete;

    /** Ends the capture (once) and gives what was written. */
    QByteArray text();

private:
    int m_saved = -1;
    int m_file = -1;
    QByteArray m_text;
};

/** The lines of an error output that begin with "tillmark:". */
QList<QByteArray> programWarnings(const QByteArray& stderrText);

/** Receives the addresses QDesktopServices is asked to open (set it as the handler of a scheme
 *  with QDesktopServices::setUrlHandler). */
class UrlCatcher : public QObject {
    Q_OBJECT
public:
    QList<QUrl> urls;
public Q_SLOTS:
    void open(const QUrl& url) { urls.append(url); }
};

} // namespace tillmark::test
