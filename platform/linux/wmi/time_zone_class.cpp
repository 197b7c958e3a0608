#include "platform/linux/wmi/time_zone_class.h"

#include <cctype>
#include <memory>
#include <utility>

#include "platform/linux/wmi/instance_builder.h"
#include "platform/linux/wmi/linux_classes.h"
#include "platform/linux/wmi/sys_files.h"

namespace platform::linux_backend::wmi {

namespace {

// The parts of a POSIX TZ string, read from the front.
class TzReader {
 public:
  explicit TzReader(std::string_view text) : text_(text) {}

  bool AtEnd() const { return at_ == text_.size(); }
  bool Take(char c) {
    if (at_ < text_.size() && text_[at_] == c) {
      ++at_;
      return true;
    }
    return false;
  }

  // A zone's name: letters, or anything but '>' between '<' and '>'.
  bool Name() {
    if (Take('<')) {
      const std::size_t close = text_.find('>', at_);
      if (close == std::string_view::npos || close == at_) return false;
      at_ = close + 1;
      return true;
    }
    const std::size_t start = at_;
    while (at_ < text_.size() && std::isalpha(static_cast<unsigned char>(text_[at_]))) ++at_;
    return at_ - start >= 3;
  }

  // [+-]hh[:mm[:ss]] in minutes, as written (west of UTC positive).
  std::optional<int> Offset() {
    int sign = 1;
    if (Take('-')) {
      sign = -1;
    } else {
      Take('+');
    }
    const std::optional<int> hours = Number(0, 167);
    if (!hours) return std::nullopt;
    int minutes = *hours * 60;
    if (Take(':')) {
      const std::optional<int> mm = Number(0, 59);
      if (!mm) return std::nullopt;
      minutes += *mm;
      if (Take(':') && !Number(0, 59)) return std::nullopt;
    }
    return sign * minutes;
  }

  // "Mm.w.d[/time]"; nothing for the day-of-the-year forms.
  std::optional<ZoneTransition> Transition() {
    if (!Take('M')) return std::nullopt;
    ZoneTransition transition;
    const std::optional<int> month = Number(1, 12);
    if (!month || !Take('.')) return std::nullopt;
    const std::optional<int> week = Number(1, 5);
    if (!week || !Take('.')) return std::nullopt;
    const std::optional<int> day = Number(0, 6);
    if (!day) return std::nullopt;
    transition.month = *month;
    transition.week = *week;
    transition.dayOfWeek = *day;
    if (Take('/')) {
      const std::optional<int> time = Offset();
      // Windows states the hour of a day; hours past it or before it, as
      // some zones' rules write, it cannot.
      if (!time || *time < 0 || *time >= 24 * 60 || *time % 60 != 0) return std::nullopt;
      transition.hour = *time / 60;
    }
    return transition;
  }

 private:
  std::optional<int> Number(int low, int high) {
    const std::size_t start = at_;
    int value = 0;
    while (at_ < text_.size() && std::isdigit(static_cast<unsigned char>(text_[at_])) && at_ - start < 3) {
      value = value * 10 + (text_[at_] - '0');
      ++at_;
    }
    if (at_ == start || value < low || value > high) return std::nullopt;
    return value;
  }

  std::string_view text_;
  std::size_t at_ = 0;
};

class TimeZoneSource final : public InstanceSource {
 public:
  explicit TimeZoneSource(std::filesystem::path root) : root_(std::move(root)) {}

  // The zone's names are Windows's own ("W. Europe Standard Time"), which
  // Linux does not have: they are NULL.
  std::vector<Instance> Instances() const override {
    const std::optional<std::string> tzif = ReadFileText(UnderRoot(root_, "/etc/localtime"), 1u << 20);
    const std::optional<ZoneRule> rule = tzif ? ZoneRuleOfTzif(*tzif) : std::nullopt;
    if (!rule) return {};
    InstanceBuilder instance(L"Win32_TimeZone");
    instance.Signed(L"Bias", rule->bias)
        .Signed(L"StandardBias", 0)
        .Signed(L"DaylightBias", rule->daylightBias.value_or(0));
    const auto transition = [&](const std::wstring& prefix, const std::optional<ZoneTransition>& at) {
      // Without daylight saving time Windows gives every field 0; with one
      // whose days it cannot state, they are not known.
      if (rule->daylightBias && !at) return;
      const ZoneTransition t = at.value_or(ZoneTransition{0, 0, 0, 0});
      instance.Number(prefix + L"Month", static_cast<std::uint64_t>(t.month))
          .Number(prefix + L"Day", static_cast<std::uint64_t>(t.week))
          .Number(prefix + L"DayOfWeek", static_cast<std::uint64_t>(t.dayOfWeek))
          .Number(prefix + L"Hour", static_cast<std::uint64_t>(t.hour))
          .Number(prefix + L"Minute", 0)
          .Number(prefix + L"Second", 0)
          .Number(prefix + L"Millisecond", 0);
    };
    transition(L"Daylight", rule->daylightStart);
    transition(L"Standard", rule->standardStart);
    return {instance.Take()};
  }

 private:
  std::filesystem::path root_;
};

}  // namespace

std::optional<ZoneRule> ParsePosixTz(std::string_view tz) {
  TzReader reader(tz);
  if (!reader.Name()) return std::nullopt;
  const std::optional<int> standard = reader.Offset();
  if (!standard) return std::nullopt;
  ZoneRule rule;
  // POSIX writes how far UTC is ahead of local time, Windows's Bias how far
  // local time is ahead of UTC.
  rule.bias = -*standard;
  if (reader.AtEnd()) return rule;
  if (!reader.Name()) return std::nullopt;
  int daylight = *standard - 60;  // an hour ahead, unless the string says
  if (!reader.Take(',')) {
    const std::optional<int> written = reader.Offset();
    if (!written || !reader.Take(',')) return std::nullopt;
    daylight = *written;
  }
  rule.daylightBias = daylight - *standard;
  // The transitions, when Windows can state them: rules by the day of the
  // year, or at an hour outside the day ("M3.5.0/-1"), it cannot, and they
  // stay unknown.
  const std::optional<ZoneTransition> start = reader.Transition();
  if (start && reader.Take(',')) {
    const std::optional<ZoneTransition> end = reader.Transition();
    if (end && reader.AtEnd()) {
      rule.daylightStart = start;
      rule.standardStart = end;  // POSIX gives the end in daylight saving time, as Windows does
    }
  }
  return rule;
}

std::optional<ZoneRule> ZoneRuleOfTzif(std::string_view bytes) {
  // Only files of version 2 or later end with the rule.
  if (bytes.size() < 5 || bytes.substr(0, 4) != "TZif" || bytes[4] < '2' || bytes.back() != '\n') return std::nullopt;
  const std::string_view body = bytes.substr(0, bytes.size() - 1);
  const std::size_t start = body.rfind('\n');
  if (start == std::string_view::npos) return std::nullopt;
  return ParsePosixTz(body.substr(start + 1));
}

std::unique_ptr<InstanceSource> MakeTimeZoneSource(std::filesystem::path root) {
  return std::make_unique<TimeZoneSource>(std::move(root));
}

}  // namespace platform::linux_backend::wmi
