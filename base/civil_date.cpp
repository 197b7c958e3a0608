#include "base/civil_date.h"

namespace civil {

// In eras of 400 years that begin on March 1st, so that the leap day ends
// each year.
Day FromDays(std::int64_t days) {
  days += 719468;
  const std::int64_t era = (days >= 0 ? days : days - 146096) / 146097;
  const std::int64_t dayOfEra = days - era * 146097;
  const std::int64_t yearOfEra = (dayOfEra - dayOfEra / 1460 + dayOfEra / 36524 - dayOfEra / 146096) / 365;
  const std::int64_t dayOfYear = dayOfEra - (365 * yearOfEra + yearOfEra / 4 - yearOfEra / 100);
  const std::int64_t shiftedMonth = (5 * dayOfYear + 2) / 153;
  const auto day = static_cast<unsigned>(dayOfYear - (153 * shiftedMonth + 2) / 5 + 1);
  const auto month = static_cast<unsigned>(shiftedMonth < 10 ? shiftedMonth + 3 : shiftedMonth - 9);
  return {yearOfEra + era * 400 + (month <= 2 ? 1 : 0), month, day};
}

DaysAndSeconds SplitSeconds(std::int64_t seconds) {
  DaysAndSeconds split{seconds / 86400, seconds % 86400};
  if (split.seconds < 0) {
    split.seconds += 86400;
    --split.days;
  }
  return split;
}

}  // namespace civil
