// The receipt clock: a moment as the user's compact local time.
#include "notch-surface/surface/Surface.h"

#include <unicode/calendar.h>
#include <unicode/dtptngen.h>
#include <unicode/smpdtfmt.h>
#include <unicode/uchar.h>

#include <cmath>
#include <memory>

namespace notch {

namespace {

// The "j" in the skeleton asks ICU for the hour cycle the locale prefers, 12 or 24 hours. If the
// generator fails or yields an empty pattern, the fixed 12-hour pattern is used.
icu::UnicodeString timePattern(const icu::Locale& locale) {
    UErrorCode status = U_ZERO_ERROR;
    std::unique_ptr<icu::DateTimePatternGenerator> generator(icu::DateTimePatternGenerator::createInstance(locale, status));
    if (U_SUCCESS(status) && generator) {
        auto pattern = generator->getBestPattern(icu::UnicodeString("j:mm"), status);
        if (U_SUCCESS(status) && !pattern.isEmpty()) return pattern;
    }
    return icu::UnicodeString("h:mm a");
}

} // namespace

std::string Surface::clockStamp(double seconds) {
    const icu::Locale& locale = icu::Locale::getDefault();
    UErrorCode status = U_ZERO_ERROR;
    icu::SimpleDateFormat format(timePattern(locale), locale, status);
    // Without a working formatter the stamp is an empty string.
    if (U_FAILURE(status)) return {};
    icu::UnicodeString text;
    // UDate counts milliseconds, while the argument is in seconds.
    format.format(static_cast<UDate>(seconds * 1000), text);
    // Every white space goes, the narrow no-break space before "PM" included.
    icu::UnicodeString compact;
    // The walk goes by code point and steps one or two UTF-16 units, so a surrogate pair is never
    // split.
    for (int32_t i = 0; i < text.length();) {
        UChar32 c = text.char32At(i);
        if (!u_isUWhiteSpace(c)) compact.append(c);
        i += U16_LENGTH(c);
    }
    // Lower-casing follows the locale's own rules. In US English "2:47 PM" ends as "2:47pm".
    compact.toLower(locale);
    std::string out;
    compact.toUTF8String(out);
    return out;
}

double Surface::fixtureClock() {
    UErrorCode status = U_ZERO_ERROR;
    std::unique_ptr<icu::Calendar> calendar(icu::Calendar::createInstance(status));
    if (U_FAILURE(status) || !calendar) return 0;
    // Clearing first drops the current time's milliseconds, which the call to set does not touch,
    // so the moment is the same on each run within one time zone.
    calendar->clear();
    calendar->set(2026, UCAL_JULY, 26, 14, 47, 0);
    UDate moment = calendar->getTime(status);
    // The value is in seconds, the unit clockStamp takes, and 0 stands for a failure.
    return U_SUCCESS(status) ? moment / 1000 : 0;
}

} // namespace notch
