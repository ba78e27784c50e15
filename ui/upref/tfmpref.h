// SPDX-License-Identifier: GPL-3.0-or-later
// TfmPref: the settings dialog. Collects the level limit, the watering bonus and three research
// slots and hands them back through getters; the main window applies them.
#pragma once

#include "crops/settings.h"

#include <QDialog>
#include <QList>
#include <QPixmap>
#include <QStringList>
#include <array>

class QComboBox;
class QGroupBox;
class QLabel;
class QPlainTextEdit;
class QPushButton;

namespace tillmark {

class CropPictures;
class RangeSpinEdit;
class ResearchCombo;

class TfmPref : public QDialog {
    Q_OBJECT
public:
    static constexpr int kLevelCount = 22;
    /** Crops that can be researched: ids 7 to 40; list item j stands for id j + 7. */
    static constexpr int kFirstResearchId = 7;
    static constexpr int kLastResearchId = 40;
    static constexpr int kPolivMax = 20;
    static constexpr int kResearchPercentMax = 50;

    /** Fills the research lists with copies of the crop pictures (FormCreate). */
    explicit TfmPref(const CropPictures& ilMain, QWidget* parent = nullptr);
    ~TfmPref() override;

    /** Loads the controls from the settings (FormActivate) and runs the dialog modally. */
    int run(const Settings& settings);
    /** Loads the controls from the settings; run() does so at each opening. */
    void FormActivate(const Settings& settings);

    /** The settings the controls stand for: level index + 1 (0 for none), the watering bonus,
     *  each slot's crop id (list index + 7, 0 for none) with its percent (0 for a slot without a
     *  crop). */
    Settings settings() const;

    /** Index of the level whose text the level box shows, -1 when it shows none. */
    int levelIndex() const;
    /** Watering bonus, 0 to 20. */
    int poliv() const;
    /** List index of research slot 0, 1 or 2, -1 when the slot has no crop. */
    int researchIndex(int slot) const;
    /** Reduction of research slot 0, 1 or 2 in percent, 0 to 50, as its field shows it. */
    int researchPercent(int slot) const;

    /** A copy of a crop picture for the research lists: transparent where the picture is and
     *  where it is pure red (255, 0, 0). */
    static QPixmap transparentCopy(const QPixmap& picture);

    /** Draws item `index` of the research lists (picture with pure red transparent, then the
     *  name), taking both from cbR1 whichever list asks. -1 draws the background only. */
    void cbR1DrawItem(QPainter* painter, const QRect& rect, int index, bool selected) const;

protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void FormCreate(const CropPictures& ilMain);

    QComboBox* m_cbName = nullptr;
    RangeSpinEdit* m_edPoliv = nullptr;
    QPlainTextEdit* m_meRast = nullptr;
    std::array<ResearchCombo*, 3> m_cbR{};
    std::array<RangeSpinEdit*, 3> m_edR{};
    QPushButton* m_ok = nullptr;
    QPushButton* m_cancel = nullptr;
    /** One picture per research item, shared by the three lists. */
    QPixmap itemPicture(int pictureIndex) const;

    mutable QList<QPixmap> m_pictures;
    const CropPictures* m_ilMain = nullptr;
};

} // namespace tillmark
