// SPDX-License-Identifier: GPL-3.0-or-later
// Any bytes as a few reminder files whose names may give one id several times (07.zmt, 7.zmt,
// 7.a.zmt): after a load no two rows share an id and no file gives more than one row, and what
// the save writes is one file per row that loads back the same.
#include "base/datetimetext.h"
#include "base/error.h"
#include "fuzzreminders.h"

#include <QFile>
#include <QSet>
#include <cstdint>
#include <cstdlib>

using namespace tillmark;

namespace {

// File names built from a few characters, so that ids collide often.
QString nameOf(const QByteArray& raw) {
    static const char kChars[] = "0012-7.a";
    QString name;
    for (char c : raw.left(6))
        name += QLatin1Char(kChars[static_cast<unsigned char>(c) % (sizeof kChars - 1)]);
    return name + QStringLiteral(".zmt");
}

QStringList rows(const Reminders& r) {
    QStringList out;
    for (int i = 0; i < r.mdDzin().rowCount(); ++i) {
        const ReminderRow& row = r.mdDzin().row(i);
        out << QString::number(row.fid) + QLatin1Char('|') +
                   dateTimeToText(row.fDate, r.formatSettings()) + QLatin1Char('|') + row.fNote;
    }
    return out;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::ensureApplication();
    static QTemporaryDir dir;
    const QDir notes = fuzz::freshNotes(dir.path());
    // Files separated by a zero byte; each is its name's bytes, a line end, then its content.
    const QList<QByteArray> parts =
        QByteArray(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size)).split('\0');
    int files = 0;
    for (const QByteArray& part : parts.mid(0, 8)) {
        const qsizetype cut = part.indexOf('\n');
        const QString name = nameOf(cut < 0 ? part : part.left(cut));
        if (name == QStringLiteral(".zmt") || QFile::exists(notes.filePath(name)))
            continue;
        QFile f(notes.filePath(name));
        if (!f.open(QIODevice::WriteOnly))
            std::abort();
        f.write(cut < 0 ? QByteArray() : part.mid(cut + 1));
        ++files;
    }

    QStringList first;
    {
        fuzz::Run run;
        NotesLoad out;
        try {
            tillmark::LoadNotes(run.reminders, dir.path(), out);
        } catch (const Error&) {
            return 0;
        }
        first = rows(run.reminders);
        QSet<int> ids;
        for (int i = 0; i < run.reminders.mdDzin().rowCount(); ++i) {
            const int fid = run.reminders.mdDzin().row(i).fid;
            if (ids.contains(fid))
                std::abort();
            ids.insert(fid);
        }
        if (first.size() > files || run.timers.pendingCount() != first.size())
            std::abort();
        if (!tillmark::SaveNotes(run.reminders, dir.path(), out.memo))
            std::abort();
    }
    // One file per row, each named by its id.
    if (notes.entryList({QStringLiteral("*.zmt")}, QDir::Files).size() != first.size())
        std::abort();
    fuzz::Run again;
    NotesLoad out;
    try {
        tillmark::LoadNotes(again.reminders, dir.path(), out);
    } catch (const Error&) {
        std::abort();
    }
    QStringList second = rows(again.reminders);
    QStringList expected = first;
    for (QString& row : expected)
        row.replace(QChar(0xFFFD), QLatin1Char('?'));
    expected.sort();
    second.sort();
    if (second != expected)
        std::abort();
    return 0;
}
