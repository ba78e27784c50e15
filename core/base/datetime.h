// SPDX-License-Identifier: GPL-3.0-or-later
// Date-time values (days since 30 December 1899, local time) and their text form.
#pragma once

#include "base/formatsettings.h"

#include <QDateTime>
#include <QString>
#include <limits>
#include <optional>
#include <unordered_map>

namespace tillmark {

/** Days since 30 December 1899 00:00 local time; the fraction is the time of day. */
using DateTimeValue = double;

/** The value raised to the next whole second, a whole second staying as it is: a moment that
 *  must not come before the one it stands for (a crop ripe at it, a reminder for it). The margin
 *  lies far above a value's rounding error and far below a second. */
DateTimeValue upToWholeSecond(DateTimeValue value);

/** The one conversion from a local QDateTime to a value (millisecond resolution). */
DateTimeValue toDateTimeValue(const QDateTime& dt);
/** And back; the value is rounded to the millisecond. */
QDateTime fromDateTimeValue(DateTimeValue value);

class LocalDays;

/** The local value of a real moment, given in milliseconds since 1970-01-01 00:00 UTC. */
DateTimeValue localValueOf(qint64 utcMs);
/** The real moment (milliseconds since 1970-01-01 00:00 UTC) at which the local wall clock first
 *  shows the value, not before notBeforeUtcMs: a value that a change to summer time skips comes
 *  at the end of the skipped hour, one of an hour that the change back repeats at its first
 *  showing not before notBeforeUtcMs (its last one when both lie before). Read explicitly from
 *  the zone's offsets at real moments, which are never ambiguous: a QDateTime built from a local
 *  date and time is invalid in the skipped hour and takes one of the two in the repeated one. */
qint64 utcMSecsOf(DateTimeValue value, qint64 notBeforeUtcMs = std::numeric_limits<qint64>::min());
/** The real time in milliseconds from a moment given both as its local value and as real time
 *  (one reading of the clock) until the wall clock shows `due` (utcMSecsOf): the difference of
 *  the values rounded to the nearest millisecond, halves to even, corrected by the change of the
 *  zone's offset between the two. Negative when that moment has passed. Many waits share
 *  `days`, which saves the time-zone lookups of a due moment on a day without a jump. */
qint64 msecsUntil(DateTimeValue due, DateTimeValue nowLocal, qint64 nowUtcMs,
                  LocalDays* days = nullptr);

/** A value's day and time of day, as fromDateTimeValue splits it. */
struct DateTimeParts {
    QDate date;
    int msecsOfDay = 0;
};
/** The split behind fromDateTimeValue, for readers that need no QDateTime. */
DateTimeParts splitDateTimeValue(DateTimeValue value);
/** Remembers, day by day, whether local time runs through a day without a jump (no change to or
 *  from summer time, no change of the zone's offset). A date-time of such a day is read as it
 *  stands; only one of a day with a jump needs the time zone, which moves a time that the jump
 *  skips. One is held for one batch of readings, as it does not see the time zone change. */
class LocalDays {
public:
    bool isSteady(const QDate& date) { return steadyOffset(date).has_value(); }
    /** The zone's offset from UTC in seconds all through a steady day; none for a day with a
     *  jump. */
    std::optional<int> steadyOffset(const QDate& date);

private:
    std::unordered_map<qint64, std::optional<int>> m_offsets; // by Julian day
};

/** Reads a date, optionally followed by a time of day, in the order of the settings' short date
 *  format: day, month and year as numbers with the format's separators between them (blanks
 *  around them where the format has blanks; the year may be left out for the current one, two
 *  digits mean 2000 to 2099), then hours, minutes and seconds with the long time format's
 *  separators or colons, in whole seconds (a fraction of a second is refused). Reads back
 *  whatever dateTimeToText (datetimetext.h) writes. Returns
 *  nothing when the text is not such a date and time. Many readings share `days`, which saves
 *  a time-zone lookup each. */
std::optional<DateTimeValue> parseDateTime(const QString& text, const FormatSettings& fs,
                                           LocalDays* days = nullptr);
/** parseDateTime, raising "'%s' is not a valid date and time" on failure. */
DateTimeValue strToDateTime(const QString& text, const FormatSettings& fs);

/** A stored due moment: as the settings write it, else in the Russian form ("21.12.2024
 *  9:05:00"), else in ISO 8601 ("2024-12-21T09:05:00"), so that files written before the
 *  system's settings changed still read. Raises strToDateTime's error when none reads. */
DateTimeValue readStoredDateTime(const QString& text, const FormatSettings& fs,
                                 LocalDays* days = nullptr);

/** The moment of a date and a time of day joined as texts and read back: whole seconds (or
 *  whatever the long time format carries). Used for the schedule start and reminder due times. */
DateTimeValue composeDateTime(const QDate& date, const QTime& time, const FormatSettings& fs);

} // namespace tillmark
