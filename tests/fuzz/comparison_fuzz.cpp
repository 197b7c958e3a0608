// Fuzzes --compare's reading of an earlier document: any bytes as the
// earlier document, against a real one and against themselves. No input
// makes the comparison fail other than with its error, and what it finds
// is said in one line per change after its heading.
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string>

#include "report/comparison.h"

namespace {

void Check(bool ok) {
  if (!ok) std::abort();
}

constexpr const char* kDocument = R"({"schemaVersion": 2, "host": "WS", "collected": "2026-12-10T09:30:00Z",
  "sections": [{"id": "hardware", "title": "Hardware profile", "hasData": true,
                "items": [{"display": "Processor", "value": "Xeon"}, {"display": "Monitor", "value": "A"},
                          {"display": "Monitor", "value": "B"}]}]})";

void Compare(const std::string& before, const std::string& after) {
  std::string error;
  const std::optional<report::Comparison> comparison = report::CompareReports(before, after, error);
  if (!comparison) {
    Check(!error.empty());
    return;
  }
  Check(report::ComparisonLines(*comparison).size() == comparison->changes.size() + 1);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string input(reinterpret_cast<const char*>(data), size);
  Compare(input, kDocument);
  Compare(input, input);
  return 0;
}
