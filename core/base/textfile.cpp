#include "base/textfile.h"

#include "base/error.h"

#include <QFile>
#include <QSaveFile>
#include <array>
#include <iconv.h>
#include <optional>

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

std::function<bool(const QString&)> g_writeFault;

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
    }
};

const Cp1251Tables& tables() {
    static const Cp1251Tables t;
    return t;
}

} // namespace

void setWriteFaultForTesting(std::function<bool(const QString& path)> predicate) {
    g_writeFault = std::move(predicate);
}

QString decodeCp1251(const QByteArray& bytes) {
    const auto& decode = tables().decode;
    QString text(bytes.size(), Qt::Uninitialized);
    char16_t* out = reinterpret_cast<char16_t*>(text.data());
    for (char b : bytes)
        *out++ = decode[static_cast<unsigned char>(b)];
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

std::optional<QString> readTextFile(const QString& path, QString* errorText) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        if (errorText)
            *errorText = file.errorString();
        return std::nullopt;
    }
    const QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError) {
        if (errorText)
            *errorText = file.errorString();
        return std::nullopt;
    }
    return decodeCp1251(bytes);
}

std::optional<QStringList> readLines(const QString& path, QString* errorText) {
    const auto text = readTextFile(path, errorText);
    if (!text)
        return std::nullopt;
    return splitLines(*text);
}

void writeTextFile(const QString& path, const QString& text) {
    QSaveFile file(path);
    // A save file writes beside the target and renames, so the target is never half-written.
    if (!file.open(QIODevice::WriteOnly))
        throw Error(QStringLiteral("Cannot create file \"%1\". %2").arg(path, file.errorString()));
    const QByteArray bytes = encodeCp1251(text);
    if (g_writeFault && g_writeFault(path)) {
        file.write(bytes.left(bytes.size() / 2));
        file.cancelWriting();
        file.commit();
        throw Error(QStringLiteral("Cannot write file \"%1\". No space left on device").arg(path));
    }
    if (file.write(bytes) != bytes.size() || !file.commit())
        throw Error(QStringLiteral("Cannot write file \"%1\". %2").arg(path, file.errorString()));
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
