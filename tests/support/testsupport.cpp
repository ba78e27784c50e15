// SPDX-License-Identifier: GPL-3.0-or-later
#include "testsupport.h"

#include "base/error.h"
#include "base/textfile.h"
#include "crops/croptable.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <csignal>
#include <cstdio>
#include <ftw.h>
#include <stdexcept>
#include <sys/mman.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace tillmark::test {

// Gives tests their fixture files and makes the system fail on demand: a child process with a file
// size limit, a small tmpfs that can be filled, and folders turned read-only. It also turns table
// contents, raised errors and captured error output into values that a test can compare. The mount
// helpers record how far their setup got, and their destructors undo it from those flags.
void writeFile(const QString& path, const QByteArray& bytes) {
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size())
        throw std::runtime_error("cannot write test fixture " + path.toStdString());
}

QByteArray readFile(const QString& path) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return f.readAll();
}

void removeTreeByBytes(const QByteArray& path) {
    // Depth first, links not followed: the files, then the folders that held them.
    ::nftw(
        path.constData(),
        [](const char* name, const struct stat*, int, struct FTW*) { return ::remove(name); }, 16,
        FTW_DEPTH | FTW_PHYS);
}

QByteArray cp1251(const QString& text) {
    return encodeCp1251(text);
}

QString inChildWithFileSizeLimit(qint64 limitBytes, const std::function<QString()>& body) {
    int fds[2];
    // The pipe carries the child's result back, as the child's memory is a copy that the parent
    // cannot see.
    if (::pipe(fds) != 0)
        return {};
    const pid_t pid = ::fork();
    if (pid < 0) {
        ::close(fds[0]);
        ::close(fds[1]);
        return {};
    }
    if (pid == 0) {
        ::close(fds[0]);
        // The limit is set only in the child, so the parent's own files stay unlimited. Soft and
        // hard limit are equal.
        const rlimit limit{static_cast<rlim_t>(limitBytes), static_cast<rlim_t>(limitBytes)};
        ::setrlimit(RLIMIT_FSIZE, &limit);
        ::signal(SIGXFSZ, SIG_IGN);
        QString result;
        try {
            result = body();
        } catch (const Error& e) {
            result = QStringLiteral("Error: ") + e.message();
        } catch (...) {
            result = QStringLiteral("unexpected exception");
        }
        const QByteArray bytes = result.toUtf8();
        qsizetype done = 0;
        // A write to the pipe may take only part of the bytes, so the loop goes on from the count
        // already sent.
        while (done < bytes.size()) {
            const ssize_t n =
                ::write(fds[1], bytes.constData() + done, static_cast<size_t>(bytes.size() - done));
            if (n <= 0)
                break;
            done += n;
        }
        ::_exit(0);
    }
    ::close(fds[1]);
    QByteArray bytes;
    char chunk[4096];
    ssize_t n;
    // Reads until the child's end closes, and only then waits for the child. Waiting first could
    // hang: a result larger than the pipe's buffer would block the child in write. The parent's
    // own write end must be closed before this, or the end of the data would never come.
    while ((n = ::read(fds[0], chunk, sizeof chunk)) > 0)
        bytes.append(chunk, n);
    ::close(fds[0]);
    int status = 0;
    ::waitpid(pid, &status, 0);
    return QString::fromUtf8(bytes);
}

SmallTmpfs::SmallTmpfs(qint64 sizeBytes) : m_size(sizeBytes) {
    QTemporaryDir dir;
    // The folder must outlive this local object, as it is the mount point; the destructor removes
    // it instead.
    dir.setAutoRemove(false);
    m_path = dir.path();
    const QByteArray options = "size=" + QByteArray::number(sizeBytes);
    m_mounted = ::mount("tmpfs", QFile::encodeName(m_path).constData(), "tmpfs", 0,
                        options.constData()) == 0;
}

SmallTmpfs::~SmallTmpfs() {
    // The read-only bind mount lies on top of the tmpfs at the same path, so it has to come off
    // first.
    setReadOnly(false);
    if (m_mounted)
        ::umount2(QFile::encodeName(m_path).constData(), MNT_DETACH);
    QDir().rmdir(m_path);
}

void SmallTmpfs::fill() const {
    QFile filler(QDir(m_path).filePath(QStringLiteral(".filler")));
    // Unbuffered, so that each write reaches the file system at once and its result tells whether
    // space is left.
    if (!filler.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
        return;
    const QByteArray block(4096, 'f');
    while (filler.write(block) == block.size()) {
    }
    // The last partial block: byte by byte until nothing more fits.
    while (filler.write("f", 1) == 1) {
    }
}

bool SmallTmpfs::setReadOnly(bool readOnly) {
    // A read-only bind mount over the folder itself: files that a running program holds open
    // would make a remount of the tmpfs fail with EBUSY.
    const QByteArray path = QFile::encodeName(m_path);
    // Asking for the state already in force does nothing, so bind mounts never pile up on the
    // path.
    if (readOnly == m_readOnly)
        return true;
    if (!readOnly) {
        // A failed unmount leaves the folder read-only, and the flag keeps saying so.
        m_readOnly = ::umount2(path.constData(), 0) != 0;
        return !m_readOnly;
    }
    if (::mount(path.constData(), path.constData(), nullptr, MS_BIND, nullptr) != 0)
        return false;
    // Linux does not apply MS_RDONLY while making a bind mount, hence this second call. With
    // MS_BIND it changes only the flags of this mount, not the tmpfs below. When it fails, the
    // bind mount is taken off again.
    if (::mount(nullptr, path.constData(), nullptr, MS_REMOUNT | MS_BIND | MS_RDONLY, nullptr) !=
        0) {
        ::umount2(path.constData(), 0);
        return false;
    }
    m_readOnly = true;
    return true;
}

namespace {

void setWritable(const QString& path, bool writable) {
    QDirIterator it(path, QDir::Dirs | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
    // The folders are all gathered before any mode changes. Only folders are touched: without
    // write permission on them, no entry can be created, renamed or removed, while 0500 still lets
    // them be listed and entered.
    QStringList folders{path};
    while (it.hasNext())
        folders << it.next();
    for (const QString& f : folders)
        ::chmod(QFile::encodeName(f).constData(), writable ? 0700 : 0500);
}

} // namespace

ReadOnlyFolder::ReadOnlyFolder(const QString& path) : m_path(path) {
    const QByteArray p = QFile::encodeName(path);
    if (::geteuid() != 0) {
        setWritable(path, false);
        m_done = true;
        return;
    }
    // MS_REC brings along whatever is mounted below the folder, which a plain bind would leave
    // out.
    if (::mount(p.constData(), p.constData(), nullptr, MS_BIND | MS_REC, nullptr) != 0)
        return;
    // Set before the remount is tried, so that the destructor unmounts even when only the first
    // step worked.
    m_mounted = true;
    m_done =
        ::mount(nullptr, p.constData(), nullptr, MS_REMOUNT | MS_BIND | MS_RDONLY, nullptr) == 0;
}

ReadOnlyFolder::~ReadOnlyFolder() {
    if (m_mounted)
        ::umount2(QFile::encodeName(m_path).constData(), MNT_DETACH);
    else if (m_done)
        setWritable(m_path, true);
}

namespace {

template <typename T> QString shown(const std::optional<T>& v) {
    // Seventeen significant digits tell any two different doubles apart, so a tiny change still
    // shows in the text.
    return v ? QString::number(*v, 'g', 17) : QStringLiteral("empty");
}

} // namespace

QStringList tableState(const CropTable& t) {
    QStringList out;
    for (int i = 0; i < t.rowCount(); ++i) {
        const CropRow& r = t.row(i);
        out << QStringList{shown(r.fID),           r.fName,
                           shown(r.fPrice),        shown(r.fShPrice),
                           shown(r.fRenta),        r.fTime,
                           shown(r.fField),        shown(r.fUroj),
                           shown(r.fLvl),          r.fLvlName,
                           QString::number(r.seq), QString::number(t.mdMainFilterRecord(r))}
                   .join(QLatin1Char('|'));
    }
    out << QStringLiteral("current %1 at %2, eof %3, %4 visible")
               .arg(t.currentIndex())
               .arg(t.currentVisiblePosition())
               .arg(t.eof())
               .arg(t.visibleCount());
    return out;
}

QString errorOf(const std::function<void()>& f) {
    try {
        f();
    } catch (const Error& e) {
        return e.message();
    }
    return QString();
}

StderrCapture::StderrCapture() {
    // Text still buffered from before the capture goes to the old error output.
    std::fflush(stderr);
    m_file = ::memfd_create("stderr-capture", MFD_CLOEXEC);
    m_saved = ::dup(STDERR_FILENO);
    if (m_file < 0 || m_saved < 0 || ::dup2(m_file, STDERR_FILENO) < 0)
        throw std::runtime_error("cannot capture the error output");
}

StderrCapture::~StderrCapture() {
    text();
}

QByteArray StderrCapture::text() {
    if (m_saved < 0)
        return m_text;
    // Text still in the buffer belongs to the capture, so it is flushed before the descriptor is
    // put back.
    std::fflush(stderr);
    ::dup2(m_saved, STDERR_FILENO);
    ::close(m_saved);
    // Marks the capture as ended: a later call, also the one from the destructor, returns at the
    // check above and leaves the descriptors alone.
    m_saved = -1;
    char buffer[4096];
    ssize_t n;
    off_t at = 0;
    // Reads by explicit offset because the writes moved the file's own position: after 10 bytes
    // written it stands at 10, and a plain read would find nothing.
    while ((n = ::pread(m_file, buffer, sizeof buffer, at)) > 0) {
        m_text.append(buffer, n);
        at += n;
    }
    ::close(m_file);
    m_file = -1;
    return m_text;
}

QList<QByteArray> programWarnings(const QByteArray& stderrText) {
    QList<QByteArray> lines;
    for (const QByteArray& line : stderrText.split('\n'))
        if (line.startsWith("tillmark:"))
            lines << line;
    return lines;
}

} // namespace tillmark::test
