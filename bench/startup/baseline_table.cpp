// SPDX-License-Identifier: GPL-3.0-or-later
// A bare Qt window showing the shipped catalogue in a plain table view (the program's columns,
// every row of the file, Qt's own delegate and fonts), ended at its first paint as the program's
// probe is (bench/startup.sh). Against the empty bare window it shows what the first picture of
// that much text costs Qt itself; against the program, what the program adds to it.
// Usage: startup_baseline_table DATA_KVT
#include "base/textfile.h"
#include "startup/firstpaint.h"

#include <QApplication>
#include <QFile>
#include <QHeaderView>
#include <QMainWindow>
#include <QStandardItemModel>
#include <QTableView>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    tillmark::bench::FirstPaintExit probe;
    app.installEventFilter(&probe);
    QStandardItemModel model;
    model.setHorizontalHeaderLabels({QStringLiteral("Растение"), QStringLiteral("Цена"),
                                     QStringLiteral("Маг.Цена"), QStringLiteral("Рентабельность"),
                                     QStringLiteral("Время роста"), QStringLiteral("Площадь"),
                                     QStringLiteral("Урожай"), QStringLiteral("Уровень")});
    QFile file(argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral("Data.kvt"));
    if (file.open(QIODevice::ReadOnly)) {
        // name|price|profit|time|area|yield|level|level name: the price stands twice, as the
        // program shows the player's and the shop's.
        const QString text = tillmark::decodeCp1251(file.readAll());
        for (const QString& line : text.split(QStringLiteral("\r\n"), Qt::SkipEmptyParts)) {
            const QStringList f = line.split(QLatin1Char('|'));
            if (f.size() < 9)
                continue;
            QList<QStandardItem*> row;
            for (const int i : {1, 2, 2, 3, 4, 5, 6, 8})
                row.append(new QStandardItem(f[i]));
            model.appendRow(row);
        }
    }
    QMainWindow window;
    window.setWindowTitle(QStringLiteral("Baseline"));
    auto* view = new QTableView(&window);
    view->setModel(&model);
    // Rows and columns of about the program's size, so that as many cells are in the picture.
    view->verticalHeader()->hide();
    view->verticalHeader()->setDefaultSectionSize(17);
    view->horizontalHeader()->setDefaultSectionSize(88);
    window.setCentralWidget(view);
    window.resize(720, 539);
    window.show();
    window.activateWindow();
    return app.exec();
}
