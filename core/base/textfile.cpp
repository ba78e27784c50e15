// SPDX-License-Identifier: GPL-3.0-or-later
#include "base/textfile.h"

#include "base/error.h"
#include "base/systemerror.h"
#include "base/uniquefd.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <algorithm>
#include <array>
#include <cerrno>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <iconv.h>
#include <optional>
#include <strings.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace tillmark {

namespace {

// One iconv conversion descriptor, closed with its owner.
class Iconv {
public:
    Iconv(const char* to, const char* from) : m_cd(iconv_open(to, from)) {
        Q_ASSERT(m_cd != reinterpret_cast<iconv_t>(-1));
    }
    ~Iconv() {
        if (m_cd != reinterpret_cast<iconv_t>(-1))
            iconv_close(m_cd);
    }
    Iconv(const Iconv&) = delete;
    Iconv& operator=(const Iconv&) = delete;

    /** The UTF-16 character of one code-page byte; nothing when the code page leaves the byte
     *  undefined. */
    std::optional<char16_t> decodeByte(unsigned char byte) {
        char in = static_cast<char>(byte);
        char16_t out = 0;
        char* src = &in;
        char* dst = reinterpret_cast<char*>(&out);
        size_t srcLeft = 1, dstLeft = sizeof out;
        iconv(m_cd, nullptr, nullptr, nullptr, nullptr);
        if (iconv(m_cd, &src, &srcLeft, &dst, &dstLeft) == static_cast<size_t>(-1) || dstLeft != 0)
            return std::nullopt;
        return out;
    }

private:
    iconv_t m_cd;
};

// The code page has one byte per character, so iconv is asked once for all 256 bytes and the
// tables serve every later conversion.
struct Cp1251Tables {
    std::array<char16_t, 256> decode{};
    std::array<unsigned char, 65536> encode{}; // 0: not in the code page (but for U+0000)

    Cp1251Tables() {
        Iconv cd("UTF-16LE", "CP1251");
        for (int b = 0; b < 256; ++b) {
            const std::optional<char16_t> c = cd.decodeByte(static_cast<unsigned char>(b));
            decode[static_cast<size_t>(b)] = c.value_or(u'\uFFFD');
            if (c)
                encode[*c] = static_cast<unsigned char>(b);
        }
        // The code page leaves 0x98 undefined and iconv refuses it; Windows maps it to U+0098
        // and back, so such a byte survives a round trip.
        if (decode[0x98] == u'\uFFFD') {
            decode[0x98] = u'\u0098';
            encode[0x0098] = 0x98;
        }
    }
};

const Cp1251Tables& tables() {
    static const Cp1251Tables t;
    return t;
}

} // namespace

namespace {

void decodeInto(const char* bytes, qsizetype n, QChar* to) {
    const auto& decode = tables().decode;
    char16_t* out = reinterpret_cast<char16_t*>(to);
    for (qsizetype i = 0; i < n; ++i)
        *out++ = decode[static_cast<unsigned char>(bytes[i])];
}

} // namespace

QString decodeCp1251(const QByteArray& bytes) {
    QString text(bytes.size(), Qt::Uninitialized);
    decodeInto(bytes.constData(), bytes.size(), text.data());
    return text;
}

QByteArray encodeCp1251(const QString& text) {
    const auto& encode = tables().encode;
    const qsizetype n = text.size();
    QByteArray bytes(n, Qt::Uninitialized);
    char* out = bytes.data();
    const char16_t* in = reinterpret_cast<const char16_t*>(text.constData());
    qsizetype written = 0;
    for (qsizetype i = 0; i < n; ++i) {
        const char16_t c = in[i];
        if (QChar::isHighSurrogate(c) && i + 1 < n && QChar::isLowSurrogate(in[i + 1]))
            ++i; // one character outside the code page, one "?"
        const unsigned char b = encode[c];
        out[written++] = b != 0 || c == 0 ? static_cast<char>(b) : '?';
    }
    bytes.truncate(written);
    return bytes;
}

QStringList splitLines(const QString& text) {
    QStringList lines;
    qsizetype start = 0;
    const qsizetype n = text.size();
    for (qsizetype i = 0; i < n; ++i) {
        const QChar c = text[i];
        if (c == QLatin1Char('\r') || c == QLatin1Char('\n')) {
            lines.append(text.mid(start, i - start));
            if (c == QLatin1Char('\r') && i + 1 < n && text[i + 1] == QLatin1Char('\n'))
                ++i;
            start = i + 1;
        }
    }
    if (start < n)
        lines.append(text.mid(start));
    return lines;
}

namespace {

constexpr qsizetype kReadChunk = 64 * 1024;

void setReason(QString* errorText, const QString& reason) {
    if (errorText)
        *errorText = reason;
}

// The line bound is checked as the bytes come in, so a file of one endless line is refused
// after reading little more than the bound.
class LineBound {
public:
    explicit LineBound(qint64 maxLineBytes) : m_max(maxLineBytes) {}
    /** False once a line is longer than the bound. */
    bool feed(const char* data, qsizetype n) {
        if (m_max <= 0)
            return true;
        // Line ends are found with memchr, which looks at many bytes a step: a long file's
        // lines are measured without a test of every byte.
        const char* p = data;
        const char* const end = data + n;
        while (p < end) {
            const auto* lf = static_cast<const char*>(std::memchr(p, '\n', size_t(end - p)));
            const char* const segmentEnd = lf ? lf : end;
            for (;;) {
                const auto* cr =
                    static_cast<const char*>(std::memchr(p, '\r', size_t(segmentEnd - p)));
                m_current += (cr ? cr : segmentEnd) - p;
                if (m_current > m_max)
                    return false;
                if (!cr)
                    break;
                m_current = 0;
                p = cr + 1;
            }
            if (!lf)
                break;
            m_current = 0;
            p = lf + 1;
        }
        return true;
    }

private:
    qint64 m_max;
    qint64 m_current = 0;
};

} // namespace

namespace {

// What a reading fills: the text decoded as the bytes come, or the bytes as they are.
struct DecodedText {
    QString data;
    qsizetype size() const { return data.size(); }
    void resize(qsizetype n) { data.resize(n); }
    void put(const char* bytes, qsizetype n, qsizetype at) {
        decodeInto(bytes, n, data.data() + at);
    }
};
struct RawBytes {
    QByteArray data;
    qsizetype size() const { return data.size(); }
    void resize(qsizetype n) { data.resize(n); }
    void put(const char* bytes, qsizetype n, qsizetype at) {
        std::memcpy(data.data() + at, bytes, static_cast<size_t>(n));
    }
};

// Reads the file `name` relative to the folder descriptor `dirFd` (AT_FDCWD: `name` is a path of
// its own); `pathOf()` names the file in messages, and is only asked for one.
template <typename Sink, typename PathOf>
std::optional<decltype(Sink::data)> readFileAt(int dirFd, const char* name, const PathOf& pathOf,
                                               const ReadLimits& limits, QString* errorText) {
    // Non-blocking, so that opening a FIFO returns at once; it is then refused as no regular
    // file.
    const UniqueFd fd(::openat(dirFd, name, O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK));
    if (fd.get() < 0) {
        setReason(errorText, systemReason(errno));
        return std::nullopt;
    }
    struct stat st {};
    if (::fstat(fd.get(), &st) != 0) {
        setReason(errorText, systemReason(errno));
        return std::nullopt;
    }
    if (!S_ISREG(st.st_mode)) {
        setReason(errorText, notRegularFileReason());
        return std::nullopt;
    }
    const qint64 size = st.st_size;
    if (size > limits.maxBytes)
        throw Error(fileTooLargeMessage(pathOf(), size, limits.maxBytes));

    // Taken as the bytes come, into room made for the size the file had.
    Sink text;
    qsizetype total = 0;
    LineBound lines(limits.maxLineBytes);
    char chunk[kReadChunk];
    for (;;) {
        // A small file is asked for one byte more than its size: a read that stops short of
        // that at exactly the size has met the end, which saves the read that would return 0.
        const size_t want =
            size < kReadChunk && total == 0 ? static_cast<size_t>(size) + 1 : sizeof chunk;
        const ssize_t n = ::read(fd.get(), chunk, want);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0) {
            setReason(errorText, systemReason(errno));
            return std::nullopt;
        }
        if (n == 0)
            break;
        // The file may grow while it is read.
        if (total + n > limits.maxBytes)
            throw Error(fileTooLargeMessage(pathOf(), total + n, limits.maxBytes));
        if (!lines.feed(chunk, n))
            throw Error(lineTooLongMessage(pathOf(), size, limits.maxLineBytes));
        if (text.size() < total + n)
            text.resize(std::max({total + n, static_cast<qsizetype>(size), 2 * text.size()}));
        text.put(chunk, n, total);
        total += n;
        if (static_cast<size_t>(n) < want && total == size)
            break;
    }
    text.resize(total);
    return std::move(text.data);
}

} // namespace

std::optional<QString> readTextFile(const QString& path, const ReadLimits& limits,
                                    QString* errorText) {
    return readFileAt<DecodedText>(
        AT_FDCWD, QFile::encodeName(path).constData(), [&] { return path; }, limits, errorText);
}

std::optional<QByteArray> readFileBytes(const QString& path, const ReadLimits& limits,
                                        QString* errorText) {
    return readFileAt<RawBytes>(
        AT_FDCWD, QFile::encodeName(path).constData(), [&] { return path; }, limits, errorText);
}

Cp1251Lines::Cp1251Lines(QByteArrayView bytes) : m_bytes(bytes) {}

qsizetype Cp1251Lines::count() const {
    qsizetype lines = 0;
    for (qsizetype at = 0; at < m_bytes.size(); ++lines)
        at = lineAt(at).second;
    return lines;
}

std::pair<qsizetype, qsizetype> Cp1251Lines::lineAt(qsizetype start) const {
    // The bytes of the line ends are the characters of the line ends, so the bytes split as the
    // text would. memchr looks at many bytes a step.
    const char* const data = m_bytes.data();
    const auto rest = static_cast<size_t>(m_bytes.size() - start);
    const auto* lf = static_cast<const char*>(std::memchr(data + start, '\n', rest));
    const size_t toLf = lf ? static_cast<size_t>(lf - (data + start)) : rest;
    const auto* cr = static_cast<const char*>(std::memchr(data + start, '\r', toLf));
    const qsizetype end = start + static_cast<qsizetype>(cr ? cr - (data + start) : toLf);
    qsizetype next = end + 1;
    if (cr && next < m_bytes.size() && data[next] == '\n')
        ++next;
    return {end, next};
}

std::optional<QStringView> Cp1251Lines::next() {
    if (m_at >= m_bytes.size())
        return std::nullopt;
    const auto [end, next] = lineAt(m_at);
    const qsizetype length = end - m_at;
    // Only ever grown, so the buffer is allocated a few times for the whole file.
    if (m_line.size() < length)
        m_line.resize(std::max(length, 2 * m_line.size()));
    decodeInto(m_bytes.data() + m_at, length, m_line.data());
    m_at = next;
    return QStringView(m_line.constData(), length);
}

TextFolder::TextFolder(const QString& path)
    : m_path(path),
      m_fd(::open(QFile::encodeName(path).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC)),
      m_openError(m_fd.get() < 0 ? errno : 0) {}

QString TextFolder::filePath(const QByteArray& name) const {
    return QDir(m_path).filePath(QFile::decodeName(name));
}

int TextFolder::forEachName(const std::function<void(const QByteArray&)>& take) const {
    if (m_fd.get() < 0)
        return m_openError;
    // The listing gets a descriptor of its own: closedir() closes it, the folder's stays open.
    const int listFd = ::openat(m_fd.get(), ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (listFd < 0)
        return errno;
    DIR* dir = ::fdopendir(listFd);
    if (!dir) {
        const int error = errno;
        ::close(listFd);
        return error;
    }
    int error = 0;
    for (;;) {
        errno = 0;
        const dirent* entry = ::readdir(dir);
        if (!entry) {
            error = errno;
            break;
        }
        const size_t length = std::strlen(entry->d_name);
        // Whatever is not a folder: links to nowhere, FIFOs and devices too, so that reading
        // them names them.
        bool folder = entry->d_type == DT_DIR;
        if (entry->d_type == DT_LNK || entry->d_type == DT_UNKNOWN) {
            struct stat st {};
            folder = ::fstatat(m_fd.get(), entry->d_name, &st, 0) == 0 && S_ISDIR(st.st_mode);
        }
        if (!folder)
            take(QByteArray(entry->d_name, static_cast<qsizetype>(length)));
    }
    ::closedir(dir);
    return error;
}

QList<QByteArray> TextFolder::namesEndingIn(QLatin1String suffix, int* error) const {
    const auto n = static_cast<size_t>(suffix.size());
    std::vector<std::pair<QString, QByteArray>> named;
    const int listError = forEachName([&](const QByteArray& name) {
        const auto length = static_cast<size_t>(name.size());
        if (length >= n && ::strncasecmp(name.constData() + length - n, suffix.data(), n) == 0)
            named.emplace_back(QFile::decodeName(name), name);
    });
    if (error)
        *error = listError;
    if (listError != 0)
        return {};
    std::sort(named.begin(), named.end(), [](const auto& a, const auto& b) {
        const int byText = a.first.compare(b.first);
        return byText != 0 ? byText < 0 : a.second < b.second;
    });
    QList<QByteArray> names;
    names.reserve(static_cast<qsizetype>(named.size()));
    for (auto& [text, name] : named)
        names.append(std::move(name));
    return names;
}

std::optional<QString> TextFolder::readTextFile(const QByteArray& name, const ReadLimits& limits,
                                                QString* errorText) const {
    if (m_fd.get() < 0) {
        setReason(errorText, systemReason(m_openError));
        return std::nullopt;
    }
    return readFileAt<DecodedText>(
        m_fd.get(), name.constData(), [&] { return filePath(name); }, limits, errorText);
}

std::optional<QStringList> TextFolder::readLines(const QByteArray& name, const ReadLimits& limits,
                                                 QString* errorText) const {
    const auto text = readTextFile(name, limits, errorText);
    if (!text)
        return std::nullopt;
    return splitLines(*text);
}

bool TextFolder::holds(const QByteArray& name, const QByteArray& bytes) const {
    if (m_fd.get() < 0)
        return false;
    const UniqueFd fd(
        ::openat(m_fd.get(), name.constData(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK));
    struct stat st {};
    if (fd.get() < 0 || ::fstat(fd.get(), &st) != 0 || !S_ISREG(st.st_mode) ||
        st.st_size != bytes.size())
        return false;
    // One byte more than expected is asked for, so that a file that grew is seen.
    QByteArray have(bytes.size() + 1, Qt::Uninitialized);
    qsizetype total = 0;
    while (total < have.size()) {
        const ssize_t n =
            ::read(fd.get(), have.data() + total, static_cast<size_t>(have.size() - total));
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            return false;
        if (n == 0)
            break;
        total += n;
    }
    return total == bytes.size() &&
           std::memcmp(have.constData(), bytes.constData(), static_cast<size_t>(total)) == 0;
}

bool TextFolder::remove(const QByteArray& name) const {
    return m_fd.get() >= 0 && ::unlinkat(m_fd.get(), name.constData(), 0) == 0;
}

std::optional<QStringList> readLines(const QString& path, const ReadLimits& limits,
                                     QString* errorText) {
    const auto text = readTextFile(path, limits, errorText);
    if (!text)
        return std::nullopt;
    return splitLines(*text);
}

namespace {

// Why the temporary file beside `path` could not be made: the folder's own state names it
// better than whatever the failed open left in errno.
int createFailureReason(const QString& path, int openErrno) {
    const QFileInfo target(path);
    if (target.isDir())
        return EISDIR;
    const QByteArray folder = QFile::encodeName(target.absolutePath());
    if (::access(folder.constData(), W_OK) != 0)
        return errno;
    // A save file does not replace a file that its owner may not write.
    if (target.exists() && ::access(QFile::encodeName(path).constData(), W_OK) != 0)
        return errno;
    return openErrno != 0 ? openErrno : EIO;
}

} // namespace

void writeTextFile(const QString& path, const QString& text) {
    writeFileBytes(path, encodeCp1251(text));
}

void writeFileBytes(const QString& path, const QByteArray& bytes) {
    QSaveFile file(path);
    // A save file writes beside the target and renames, so the target is never half-written.
    errno = 0;
    if (!file.open(QIODevice::WriteOnly))
        throw Error(cannotCreateMessage(path, createFailureReason(path, errno)));
    // The bytes go straight to the descriptor so that every failure is seen with its errno:
    // Qt's own buffer is flushed only in commit(), whose result does not reliably report a
    // final write that failed (a full disk then leaves an empty file in place of the old).
    const int fd = static_cast<int>(file.handle());
    const auto fail = [&](int errorNumber) {
        file.cancelWriting();
        throw Error(cannotWriteMessage(path, errorNumber));
    };
    const char* data = bytes.constData();
    qsizetype left = bytes.size();
    while (left > 0) {
        const ssize_t n = ::write(fd, data, static_cast<size_t>(left));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            fail(n < 0 ? errno : EIO);
        data += n;
        left -= n;
    }
    // On the disk before the rename: a crash then leaves the old file or the new, never an
    // empty one.
    while (::fsync(fd) != 0) {
        if (errno != EINTR)
            fail(errno);
    }
    errno = 0;
    if (!file.commit())
        throw Error(cannotWriteMessage(path, errno != 0 ? errno : EIO));
}

void makeFolders(const QString& path) {
    const QString absolute = QDir::cleanPath(QDir(path).absolutePath());
    qsizetype from = 1;
    for (;;) {
        const qsizetype slash = absolute.indexOf(QLatin1Char('/'), from);
        const QString part = slash < 0 ? absolute : absolute.left(slash);
        if (!QFileInfo(part).isDir() && ::mkdir(QFile::encodeName(part).constData(), 0777) != 0 &&
            errno != EEXIST)
            throw Error(cannotCreateFolderMessage(part, errno));
        if (slash < 0)
            break;
        from = slash + 1;
    }
    if (!QFileInfo(absolute).isDir())
        throw Error(cannotCreateFolderMessage(absolute, ENOTDIR));
}

void writeLines(const QString& path, const QStringList& lines) {
    QString text;
    qsizetype total = 0;
    for (const QString& l : lines)
        total += l.size() + 2;
    text.reserve(total);
    for (const QString& l : lines) {
        text += l;
        text += QLatin1String("\r\n");
    }
    writeTextFile(path, text);
}

} // namespace tillmark
