// SPDX-License-Identifier: GPL-3.0-or-later
#include "base/textfile.h"

#include "base/error.h"
#include "base/systemerror.h"
#include "base/uniquefd.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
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

// A folder that others may write: another user can put a file, or a link, under any name in
// it.
bool othersMayWrite(int dirFd) {
    struct stat st {};
    return ::fstat(dirFd, &st) == 0 && (st.st_mode & (S_IWGRP | S_IWOTH)) != 0;
}

// Opens `name` in the folder `dirFd` as a file of the program's. Where others may write the
// folder, the name is trusted only when it, and a link standing under it, belong to this user:
// the link is opened itself (never followed by its name, which another user could swap
// meanwhile) and its owner and target read through that descriptor; the file opened is then
// checked by its own descriptor. Raises Error naming the file (pathOf()) otherwise. Returns the
// descriptor, or -1 with errno.
template <typename PathOf>
int openTrusted(int dirFd, const char* name, int flags, const PathOf& pathOf) {
    flags |= O_CLOEXEC;
    if (!othersMayWrite(dirFd))
        return ::openat(dirFd, name, flags);
    const uid_t self = ::geteuid();
    // The entry itself, a link or not, and its owner.
    const UniqueFd entry(::openat(dirFd, name, O_PATH | O_NOFOLLOW | O_CLOEXEC));
    struct stat st {};
    if (entry.get() < 0 || ::fstat(entry.get(), &st) != 0)
        return -1;
    if (st.st_uid != self)
        throw Error(foreignFileMessage(pathOf()));
    int fd = -1;
    if (S_ISLNK(st.st_mode)) {
        std::array<char, 4096> target{};
        const ssize_t n = ::readlinkat(entry.get(), "", target.data(), target.size() - 1);
        if (n < 0)
            return -1;
        target[static_cast<size_t>(n)] = '\0';
        fd = ::openat(dirFd, target.data(), flags);
    } else {
        fd = ::openat(dirFd, name, flags | O_NOFOLLOW);
        // Something else put under the name meanwhile is not the entry that was checked.
        struct stat opened {};
        if (fd >= 0 && (::fstat(fd, &opened) != 0 || opened.st_dev != st.st_dev ||
                        opened.st_ino != st.st_ino)) {
            ::close(fd);
            throw Error(foreignFileMessage(pathOf()));
        }
    }
    if (fd < 0)
        return -1;
    struct stat opened {};
    if (::fstat(fd, &opened) == 0 && opened.st_uid != self) {
        ::close(fd);
        throw Error(foreignFileMessage(pathOf()));
    }
    return fd;
}

// The folder that holds `path`, opened (only to reach the names in it, which a folder that
// may be passed through but not listed allows), and the file's name in it.
std::pair<int, QByteArray> openParent(const QString& path) {
    constexpr int kFlags = O_PATH | O_DIRECTORY | O_CLOEXEC;
    const QByteArray bytes = QFile::encodeName(path);
    const qsizetype slash = bytes.lastIndexOf('/');
    if (slash < 0)
        return {::open(".", kFlags), bytes};
    const QByteArray folder = slash == 0 ? QByteArray("/") : bytes.left(slash);
    return {::open(folder.constData(), kFlags), bytes.mid(slash + 1)};
}

// Reads the file `name` relative to the folder descriptor `dirFd` (AT_FDCWD: `name` is a path of
// its own); `pathOf()` names the file in messages, and is only asked for one.
template <typename Sink, typename PathOf>
std::optional<decltype(Sink::data)> readFileAt(int dirFd, const char* name, const PathOf& pathOf,
                                               const ReadLimits& limits, QString* errorText) {
    // Non-blocking, so that opening a FIFO returns at once; it is then refused as no regular
    // file.
    const UniqueFd fd(openTrusted(dirFd, name, O_RDONLY | O_NOCTTY | O_NONBLOCK, pathOf));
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

template <typename Sink>
std::optional<decltype(Sink::data)> readFileByPath(const QString& path, const ReadLimits& limits,
                                                   QString* errorText) {
    const auto [folderFd, name] = openParent(path);
    const UniqueFd folder(folderFd);
    if (folder.get() < 0) {
        setReason(errorText, systemReason(errno));
        return std::nullopt;
    }
    return readFileAt<Sink>(
        folder.get(), name.constData(), [&] { return path; }, limits, errorText);
}

} // namespace

std::optional<QByteArray> readFileBytes(const QString& path, const ReadLimits& limits,
                                        QString* errorText) {
    return readFileByPath<RawBytes>(path, limits, errorText);
}

int openOwnFile(const QString& path, int flags) {
    const auto [folderFd, name] = openParent(path);
    const UniqueFd folder(folderFd);
    if (folder.get() < 0)
        return -1;
    return openTrusted(folder.get(), name.constData(), flags, [&] { return path; });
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
    : m_path(path), m_fd(openOwnFile(path, O_PATH | O_DIRECTORY)),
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

namespace {

// Whether `name` in `dirFd` is a regular file (or a link to one) that holds exactly `bytes`.
template <typename PathOf>
bool holdsAt(int dirFd, const char* name, const QByteArray& bytes, const PathOf& pathOf) {
    const UniqueFd fd(openTrusted(dirFd, name, O_RDONLY | O_NOCTTY | O_NONBLOCK, pathOf));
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

} // namespace

bool TextFolder::holds(const QByteArray& name, const QByteArray& bytes) const {
    return m_fd.get() >= 0 &&
           holdsAt(m_fd.get(), name.constData(), bytes, [&] { return filePath(name); });
}

bool fileHolds(const QString& path, const QByteArray& bytes) {
    const auto [folderFd, name] = openParent(path);
    const UniqueFd folder(folderFd);
    return folder.get() >= 0 &&
           holdsAt(folder.get(), name.constData(), bytes, [&] { return path; });
}

bool TextFolder::remove(const QByteArray& name) const {
    return m_fd.get() >= 0 && ::unlinkat(m_fd.get(), name.constData(), 0) == 0;
}

namespace {

// Six letters as Qt's save files take them, so that a name left by a save cut short reads the
// same whichever wrote it.
QByteArray sixLetters() {
    static constexpr char kLetters[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz";
    QByteArray letters(6, Qt::Uninitialized);
    for (char& c : letters)
        c = kLetters[QRandomGenerator::global()->bounded(52)];
    return letters;
}

// Where a write of `name` in `dirFd` lands: the name itself, or what a link of the user's there
// names (as far as eight links deep). A link or file of another user where others may write
// raises Error. Gives the folder (held open by `holder` when it is not dirFd), the name in it,
// and the mode of the file there (0 when there is none), or why it cannot be written.
struct WriteTarget {
    int dirFd = -1;
    QByteArray name;
    mode_t mode = 0;
    int error = 0;
};

WriteTarget writeTargetOf(int dirFd, QByteArray name, std::vector<UniqueFd>& holder,
                          const QString& path) {
    for (int depth = 0; depth < 8; ++depth) {
        struct stat st {};
        if (::fstatat(dirFd, name.constData(), &st, AT_SYMLINK_NOFOLLOW) != 0)
            return {dirFd, name, 0, errno == ENOENT ? 0 : errno};
        if (othersMayWrite(dirFd) && st.st_uid != ::geteuid())
            throw Error(foreignFileMessage(path));
        if (S_ISDIR(st.st_mode))
            return {dirFd, name, 0, EISDIR};
        if (!S_ISLNK(st.st_mode)) {
            // A save does not replace a file that its owner may not write.
            if (::faccessat(dirFd, name.constData(), W_OK, AT_EACCESS) != 0)
                return {dirFd, name, 0, errno};
            return {dirFd, name, st.st_mode & 07777, 0};
        }
        // The link itself is read, through a descriptor of its own.
        const UniqueFd link(::openat(dirFd, name.constData(), O_PATH | O_NOFOLLOW | O_CLOEXEC));
        std::array<char, 4096> target{};
        struct stat linkSt {};
        if (link.get() < 0 || ::fstat(link.get(), &linkSt) != 0)
            return {dirFd, name, 0, errno};
        if (othersMayWrite(dirFd) && linkSt.st_uid != ::geteuid())
            throw Error(foreignFileMessage(path));
        const ssize_t n = ::readlinkat(link.get(), "", target.data(), target.size() - 1);
        if (n <= 0)
            return {dirFd, name, 0, n < 0 ? errno : ENOENT};
        const QByteArray to(target.data(), n);
        const qsizetype slash = to.lastIndexOf('/');
        if (slash >= 0) {
            const QByteArray folder = slash == 0 ? QByteArray("/") : to.left(slash);
            holder.emplace_back(
                ::openat(dirFd, folder.constData(), O_PATH | O_DIRECTORY | O_CLOEXEC));
            if (holder.back().get() < 0)
                return {dirFd, name, 0, errno};
            dirFd = holder.back().get();
        }
        name = slash >= 0 ? to.mid(slash + 1) : to;
    }
    return {dirFd, name, 0, ELOOP};
}

} // namespace

void writeTextFile(const QString& path, const QString& text) {
    writeFileBytes(path, encodeCp1251(text));
}

namespace {

// The bytes go to a temporary file beside the target, made by this write alone (O_EXCL, no link
// followed), which a rename makes the file only when every write and the flush to the disk
// succeeded: the target is never half-written, and the rename replaces whatever stands under
// the name without following it.
void writeFileAt(int folderFd, const QByteArray& name, const QString& path,
                 const QByteArray& bytes) {
    std::vector<UniqueFd> holder;
    const WriteTarget target = writeTargetOf(folderFd, name, holder, path);
    if (target.error != 0)
        throw Error(cannotCreateMessage(path, target.error));
    QByteArray temporary;
    int fd = -1;
    for (int attempt = 0; attempt < 100 && fd < 0; ++attempt) {
        temporary = target.name + '.' + sixLetters();
        // Made for this user alone; a file it replaces keeps its own mode.
        fd = ::openat(target.dirFd, temporary.constData(),
                      O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
        if (fd < 0 && errno != EEXIST)
            break;
    }
    if (fd < 0)
        throw Error(cannotCreateMessage(path, errno != 0 ? errno : EIO));
    const auto fail = [&](int errorNumber) {
        ::close(fd);
        ::unlinkat(target.dirFd, temporary.constData(), 0);
        throw Error(cannotWriteMessage(path, errorNumber));
    };
    if (target.mode != 0 && target.mode != 0600 && ::fchmod(fd, target.mode) != 0)
        fail(errno);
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
    if (::close(fd) != 0 && errno != EINTR) {
        const int error = errno;
        ::unlinkat(target.dirFd, temporary.constData(), 0);
        throw Error(cannotWriteMessage(path, error));
    }
    if (::renameat(target.dirFd, temporary.constData(), target.dirFd, target.name.constData()) !=
        0) {
        const int error = errno;
        ::unlinkat(target.dirFd, temporary.constData(), 0);
        throw Error(cannotWriteMessage(path, error));
    }
}

} // namespace

void writeFileBytes(const QString& path, const QByteArray& bytes) {
    const auto [folderFd, name] = openParent(path);
    const UniqueFd folder(folderFd);
    if (folder.get() < 0)
        throw Error(cannotCreateMessage(path, errno));
    writeFileAt(folder.get(), name, path, bytes);
}

void TextFolder::write(const QByteArray& name, const QByteArray& bytes) const {
    if (m_fd.get() < 0)
        throw Error(cannotCreateMessage(filePath(name), m_openError));
    writeFileAt(m_fd.get(), name, filePath(name), bytes);
}

void makeFolders(const QString& path) {
    const QString absolute = QDir::cleanPath(QDir(path).absolutePath());
    qsizetype from = 1;
    for (;;) {
        const qsizetype slash = absolute.indexOf(QLatin1Char('/'), from);
        const QString part = slash < 0 ? absolute : absolute.left(slash);
        if (!QFileInfo(part).isDir() && ::mkdir(QFile::encodeName(part).constData(), 0700) != 0 &&
            errno != EEXIST)
            throw Error(cannotCreateFolderMessage(part, errno));
        if (slash < 0)
            break;
        from = slash + 1;
    }
    if (!QFileInfo(absolute).isDir())
        throw Error(cannotCreateFolderMessage(absolute, ENOTDIR));
}

std::optional<QByteArray> fileOfASaveLeftover(const QByteArray& name) {
    constexpr qsizetype kLetters = 6;
    const qsizetype point = name.size() - kLetters - 1;
    if (point < 1 || name[point] != '.')
        return std::nullopt;
    for (qsizetype i = point + 1; i < name.size(); ++i) {
        const char c = name[i];
        if (!((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z')))
            return std::nullopt;
    }
    return name.left(point);
}

void removeSaveLeftovers(const QString& folder,
                         const std::function<bool(const QByteArray& savedName)>& isSaved) {
    const int fd =
        ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return;
    DIR* dir = ::fdopendir(fd);
    if (!dir) {
        ::close(fd);
        return;
    }
    // Names are gathered first: a listing need not survive deletions made while it runs.
    std::vector<QByteArray> leftovers;
    while (const dirent* entry = ::readdir(dir)) {
        const QByteArray name(entry->d_name);
        if (entry->d_type == DT_DIR)
            continue;
        const std::optional<QByteArray> saved = fileOfASaveLeftover(name);
        if (!saved || !isSaved(*saved))
            continue;
        // Only the user's own saves leave such files: one of another user's is not ours to
        // remove, in a folder that others may write.
        struct stat st {};
        if (::fstatat(::dirfd(dir), name.constData(), &st, AT_SYMLINK_NOFOLLOW) == 0 &&
            st.st_uid == ::geteuid())
            leftovers.push_back(name);
    }
    for (const QByteArray& name : leftovers)
        ::unlinkat(::dirfd(dir), name.constData(), 0); // a folder of that name stays
    ::closedir(dir);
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
