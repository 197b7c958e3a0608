// EDIDs made for tests, in the layout monitors send.
#pragma once

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace fakes {

// An EDID base block of maker "DEL", product 0x1234: header, a detailed
// timing in the first slot whose fourth byte happens to equal the product
// name tag, then three display descriptors, and the checksum.
inline std::vector<std::uint8_t> MakeEdid(const std::vector<std::pair<std::uint8_t, std::string>>& descriptors) {
  // Made at its full size and then filled: growing a short vector trips a
  // false bounds warning of GCC 12 at -O3.
  std::vector<std::uint8_t> edid(128, 0);
  const std::array<std::uint8_t, 12> start = {0x00, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x00, 0x10, 0xAC, 0x34, 0x12};
  std::copy(start.begin(), start.end(), edid.begin());
  edid[18] = 1;
  edid[19] = 4;
  const std::array<std::uint8_t, 4> timing = {0x02, 0x3A, 0x80, 0xFC};
  std::copy(timing.begin(), timing.end(), edid.begin() + 54);
  std::size_t offset = 72;
  for (const auto& [tag, text] : descriptors) {
    edid[offset + 3] = tag;
    std::string padded = text;
    padded.resize(13, ' ');
    std::copy(padded.begin(), padded.end(), edid.begin() + static_cast<std::ptrdiff_t>(offset) + 5);
    offset += 18;
  }
  unsigned sum = 0;
  for (std::size_t i = 0; i < 127; ++i) sum += edid[i];
  edid[127] = static_cast<std::uint8_t>(256 - sum % 256);
  return edid;
}

}  // namespace fakes
