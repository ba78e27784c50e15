// Program directories for the benchmarks: a generated catalogue of n crops with its price file
// (and the shipped sound), in a temporary directory.
#pragma once

#include "base/textfile.h"

#include <QDir>
#include <QFile>
#include <QStringList>
#include <QTemporaryDir>

namespace tillmark::bench {

inline const QString kAssets = QStringLiteral(TILLMARK_SOURCE_DIR "/assets");

// The constructor writes the whole directory once, so a benchmark that keeps one object in a
// function-local static pays for generation only on first use.
class GeneratedCrops {
public:
    explicit GeneratedCrops(int n) {
        QStringList catalogue, prices{QStringLiteral("22|10|8|25|0|30|20|0|")};
        for (int id = 1; id <= n; ++id) {
            // Values cycle with the id, and the last argument fills both %8 places: id 205 gives
            // 205,5, 005:25, 2, 9, 8 and "Уровень 8".
            catalogue << QStringLiteral("%1|Растение %2|%3,5|12,34|%4:%5|%6|%7|%8|Уровень %8|")
                             .arg(id)
                             .arg(id)
                             .arg(id % 500)
                             .arg(id % 200, 3, 10, QLatin1Char('0'))
                             .arg(id % 60, 2, 10, QLatin1Char('0'))
                             .arg(1 + id % 4)
                             .arg(2 + id % 9)
                             .arg(1 + id % 22);
            // One line per crop in catalogue order, after the settings line; ids 300 apart share a
            // price.
            prices << QStringLiteral("%1,25").arg(id % 300);
        }
        writeLines(m_dir.filePath(QStringLiteral("Data.kvt")), catalogue);
        writeLines(m_dir.filePath(QStringLiteral("Prices.old")), prices);
        QFile::copy(kAssets + QStringLiteral("/Beep.wav"),
                    m_dir.filePath(QStringLiteral("Beep.wav")));
        QDir(m_dir.path()).mkdir(QStringLiteral("notes"));
    }
    QString path() const { return m_dir.path(); }

private:
    // Deletes the directory when destroyed, so path() is usable only while this object lives.
    QTemporaryDir m_dir;
};

} // namespace tillmark::bench
