// The lines a copy of the program writes its drivers' answers in: fields
// apart by blanks, texts and bytes as lower-case hexadecimal ("-" for none),
// whole numbers in decimal. A copy that crashes may leave a line cut short,
// so whatever reads them refuses a field it cannot take whole.
#pragma once

#include <initializer_list>
#include <locale>
#include <optional>
#include <sstream>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace platform::probe {

// The bytes as one field.
std::string Hex(std::string_view bytes);
// The bytes of a field Hex wrote; nothing for anything else.
std::optional<std::string> Unhex(std::string_view hex);

// The fields of a line.
std::vector<std::string> Fields(const std::string& line);

// The complete lines of an output: a last line without its line end was cut
// short and is left out.
std::vector<std::string> CompleteLines(const std::string& output);

// The fields as one line, without its line end.
std::string Line(std::initializer_list<std::string> fields);

// A whole number of a field that T can hold; nothing for anything else, so
// that a line cut short by a crash is dropped rather than misread.
template <typename T>
std::optional<T> Number(const std::string& field) {
  if (field.empty()) return std::nullopt;
  std::istringstream in(field);
  in.imbue(std::locale::classic());
  long long value = 0;
  if (!(in >> value) || !in.eof()) return std::nullopt;
  if (!std::in_range<T>(value)) return std::nullopt;
  return static_cast<T>(value);
}

}  // namespace platform::probe
