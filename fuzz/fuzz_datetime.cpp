// Any text as a date and time: it parses or is refused, and whatever parses writes back to a text
// that parses to the same moment.
#include "base/datetime.h"
#include "base/textfile.h"

#include <cstdint>
#include <cstdlib>

using namespace tillmark;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QString text =
        decodeCp1251(QByteArray(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size)));
    for (const FormatSettings& fs : {FormatSettings::russian(),
                                     FormatSettings::fromLocale(QLocale(QLocale::English, QLocale::UnitedStates))}) {
        const auto v = parseDateTime(text, fs);
        if (!v)
            continue;
        // Milliseconds are not written, so compare the written forms.
        const QString written = dateTimeToText(*v, fs);
        const auto back = parseDateTime(written, fs);
        if (!back || dateTimeToText(*back, fs) != written)
            std::abort();
    }
    return 0;
}
