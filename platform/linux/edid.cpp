#include "platform/linux/edid.h"

#include <algorithm>
#include <array>
#include <numeric>

namespace platform::linux_backend {

namespace {

constexpr std::size_t kBlockSize = 128;
constexpr std::array<std::uint8_t, 8> kHeader = {0x00, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x00};
constexpr std::array<std::size_t, 4> kDescriptorOffsets = {54, 72, 90, 108};
constexpr std::size_t kDescriptorSize = 18;
constexpr std::uint8_t kProductNameTag = 0xFC;
constexpr std::size_t kTextOffset = 5;
constexpr std::size_t kTextSize = 13;

// The bytes of one block add up to 0 modulo 256.
bool ChecksumHolds(std::span<const std::uint8_t> block) {
  return std::accumulate(block.begin(), block.end(), 0u) % 256 == 0;
}

// The text ends at its line feed, as the standard has it, or at the first
// byte outside printable ASCII: monitors pad with 0x00 or 0xFF instead of
// spaces, or end with CR LF, and the name before that is still theirs.
std::wstring DescriptorText(std::span<const std::uint8_t> text) {
  std::wstring name;
  for (const std::uint8_t byte : text) {
    if (byte < 0x20 || byte > 0x7E) break;
    name.push_back(static_cast<wchar_t>(byte));
  }
  name.erase(name.find_last_not_of(L' ') + 1);
  return name;
}

}  // namespace

std::wstring MonitorNameFromEdid(std::span<const std::uint8_t> edid) {
  if (edid.size() < kBlockSize) return {};
  const std::span<const std::uint8_t> block = edid.first(kBlockSize);
  if (!std::equal(kHeader.begin(), kHeader.end(), block.begin()) || !ChecksumHolds(block)) return {};
  for (const std::size_t offset : kDescriptorOffsets) {
    const std::span<const std::uint8_t> descriptor = block.subspan(offset, kDescriptorSize);
    // A pixel clock other than 0 makes the slot a detailed timing, whose
    // fourth byte is part of the timing rather than a tag.
    if (descriptor[0] != 0 || descriptor[1] != 0 || descriptor[3] != kProductNameTag) continue;
    // A blank name gives way to a later one.
    std::wstring name = DescriptorText(descriptor.subspan(kTextOffset, kTextSize));
    if (!name.empty()) return name;
  }
  return {};
}

std::string MonitorHardwareId(std::span<const std::uint8_t> edid) {
  if (edid.size() < kBlockSize) return {};
  const std::span<const std::uint8_t> block = edid.first(kBlockSize);
  if (!std::equal(kHeader.begin(), kHeader.end(), block.begin()) || !ChecksumHolds(block)) return {};
  // Three letters of five bits each, 1 for A, big-endian in bytes 8 and 9.
  const unsigned maker = static_cast<unsigned>(block[8]) << 8 | block[9];
  std::string id;
  for (const int shift : {10, 5, 0}) {
    const unsigned letter = maker >> shift & 0x1F;
    if (letter < 1 || letter > 26) return {};
    id += static_cast<char>('A' + letter - 1);
  }
  // The product code, little-endian in bytes 10 and 11.
  static constexpr char kHex[] = "0123456789ABCDEF";
  const unsigned product = static_cast<unsigned>(block[11]) << 8 | block[10];
  for (const int shift : {12, 8, 4, 0}) id += kHex[product >> shift & 0xF];
  return id;
}

}  // namespace platform::linux_backend
