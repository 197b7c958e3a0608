/*
 * Encodes and decodes the probe line format. Line joins fields with single blanks and Fields
 * splits on whitespace. Hex and Unhex carry arbitrary bytes as lowercase hex, so a field never
 * contains a blank. CompleteLines drops an unterminated tail.
 */
#include "platform/driver_probe/probe_lines.h"

namespace platform::probe {

std::string Hex(std::string_view bytes) {
  static const char kDigits[] = "0123456789abcdef";
  std::string out;
  out.reserve(bytes.size() * 2 + 1);
  for (const char c : bytes) {
    const auto byte = static_cast<unsigned char>(c);
    out += kDigits[byte >> 4];
    out += kDigits[byte & 0x0F];
  }
  // An empty text still takes a field of its own.
  return out.empty() ? "-" : out;
}

std::optional<std::string> Unhex(std::string_view hex) {
  // "-" is what Hex writes for empty input, so it decodes to an empty string.
  if (hex == "-") return std::string();
  // An odd length means a field cut short; uppercase digits are also refused, since Hex writes
  // only lowercase. For example, "4a" gives 4*16+10 = 74.
  if (hex.size() % 2 != 0) return std::nullopt;
  auto digit = [](char c) -> int {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
  };
  std::string out;
  out.reserve(hex.size() / 2);
  for (std::size_t i = 0; i < hex.size(); i += 2) {
    const int high = digit(hex[i]);
    const int low = digit(hex[i + 1]);
    if (high < 0 || low < 0) return std::nullopt;
    out += static_cast<char>(high * 16 + low);
  }
  return out;
}

std::vector<std::string> Fields(const std::string& line) {
  std::vector<std::string> fields;
  std::istringstream in(line);
  // Runs of blanks collapse, so an empty field cannot survive; this is why Hex writes "-".
  for (std::string field; in >> field;) fields.push_back(std::move(field));
  return fields;
}

std::vector<std::string> CompleteLines(const std::string& output) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  // For "a\nb" only "a" is kept; a trailing "\n" yields no extra empty line.
  for (std::size_t end; (end = output.find('\n', start)) != std::string::npos; start = end + 1) {
    lines.push_back(output.substr(start, end - start));
  }
  return lines;
}

std::string Line(std::initializer_list<std::string> fields) {
  std::string line;
  for (const std::string& field : fields) {
    if (!line.empty()) line += ' ';
    line += field;
  }
  return line;
}

}  // namespace platform::probe
