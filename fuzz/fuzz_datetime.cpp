// SPDX-License-Identifier: GPL-3.0-or-later
// Any text as a date and time: it parses or is refused, and whatever parses writes back to a text
// that parses to the same moment.
#include "base/datetime.h"
#include "base/datetimetext.h"
#include "base/textfile.h"

#include <cstdint>
#include <cstdlib>

using namespace tillmark;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const QString text =
        decodeCp1251(QByteArray(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size)));
    for (const FormatSettings& fs :
         {FormatSettings::russian(),
          FormatSettings::fromLocale(QLocale(QLocale::English, QLocale::UnitedStates))}) {
        const auto v = parseDateTime(text, fs);
        if (!v)
            continue;
        // The text form has whole seconds: what it writes of a whole-second moment reads back as
        // exactly that moment.
        QDateTime whole = fromDateTimeValue(*v);
        whole.setTime(QTime(whole.time().hour(), whole.time().minute(), whole.time().second()));
        const DateTimeValue moment = toDateTimeValue(whole);
        const auto back = parseDateTime(dateTimeToText(moment, fs), fs);
        if (!back || *back != moment)
            std::abort();
    }
    return 0;
}
