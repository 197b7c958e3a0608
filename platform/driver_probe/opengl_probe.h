// The OpenGL driver asked in a copy: the copy writes the strings it is asked
// for, and the program's side answers the collection from those lines.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "platform/opengl.h"

namespace platform::probe {

// The strings every configuration asks: vendor, renderer, version and
// extensions. One copy asks them together.
std::vector<std::wstring> CommonGlQuestions();

// The copy's side: each string named in `questions` (GL_* numbers), a line
// each.
bool AnswerOpenGL(OpenGL& opengl, std::uintptr_t window, const std::vector<std::wstring>& questions,
                  const std::function<void(const std::string&)>& writeLine);

// Every string asked has its line.
bool GlAnsweredAll(const std::string& output, const std::vector<std::wstring>& questions);

// The program's side. `common` gives what the copy of the common strings
// wrote; `alone` asks a string beyond them in a copy of its own and gives its
// answer, nothing when the driver did not answer it or is not asked again.
class ReplayedOpenGL final : public OpenGL {
 public:
  ReplayedOpenGL(std::function<void()> start, std::function<const std::string&()> common,
                 std::function<std::optional<GlAnswer>(std::uint32_t)> alone)
      : start_(std::move(start)), common_(std::move(common)), alone_(std::move(alone)) {}

  void Prepare() override { start_(); }
  GlAnswer GetString(std::uintptr_t window, std::uint32_t name) override;

 private:
  std::function<void()> start_;
  std::function<const std::string&()> common_;
  std::function<std::optional<GlAnswer>(std::uint32_t)> alone_;
  std::optional<std::map<std::uint32_t, GlAnswer>> answers_;
};

// The strings a copy's output answers, by their GL_* number.
std::map<std::uint32_t, GlAnswer> ParseGl(const std::string& output);

}  // namespace platform::probe
