/*
 * Carries OpenGL string queries between a probing copy and the program. In the copy, AnswerOpenGL
 * asks the driver for each numbered string and writes one six-field "gl" line per answer. On the
 * program's side, ParseGl reads those lines back into a map keyed by the number and skips any line
 * it cannot take whole. GlAnsweredAll checks that the output covers every question. ReplayedOpenGL
 * answers GetString from the common output, parsed once, and turns to alone_ for other names.
 */
#include "platform/driver_probe/opengl_probe.h"

#include <algorithm>

#include "base/utf.h"
#include "platform/driver_probe/probe_lines.h"

namespace platform::probe {

std::vector<std::wstring> CommonGlQuestions() { return {L"7936", L"7937", L"7938", L"7939"}; }

bool AnswerOpenGL(OpenGL& opengl, std::uintptr_t window, const std::vector<std::wstring>& questions,
                  const std::function<void(const std::string&)>& writeLine) {
  // Every question is converted before any is asked, so one non-numeric question returns false
  // with nothing asked or written.
  std::vector<std::uint32_t> names;
  for (const std::wstring& question : questions) {
    const auto name = Number<std::uint32_t>(text::ToUtf8(question));
    if (!name) return false;
    names.push_back(*name);
  }
  for (const std::uint32_t name : names) {
    const GlAnswer answer = opengl.GetString(window, name);
    // Fields are tag, name, failure, error, has-text and hex text. The "1"/"0" flag is needed
    // because Hex writes "-" for both a missing and an empty string.
    writeLine(Line({"gl", std::to_string(name), std::to_string(static_cast<int>(answer.failure)),
                    std::to_string(answer.error), answer.text ? "1" : "0", Hex(text::ToUtf8(answer.text.value_or(L"")))}));
  }
  return true;
}

std::map<std::uint32_t, GlAnswer> ParseGl(const std::string& output) {
  std::map<std::uint32_t, GlAnswer> answers;
  for (const std::string& line : CompleteLines(output)) {
    const std::vector<std::string> f = Fields(line);
    if (f.size() != 6 || f[0] != "gl") continue;
    const auto name = Number<std::uint32_t>(f[1]);
    const auto failure = Number<int>(f[2]);
    const auto error = Number<std::uint32_t>(f[3]);
    const std::optional<std::string> text = Unhex(f[5]);
    // A failure outside 0..NoAnswer is refused so that the cast below cannot yield a value the
    // enum does not name.
    if (!name || !failure || *failure < 0 || *failure > static_cast<int>(GlFailure::NoAnswer) || !error || !text) {
      continue;
    }
    GlAnswer answer;
    answer.failure = static_cast<GlFailure>(*failure);
    answer.error = *error;
    if (f[4] == "1") answer.text = text::FromUtf8(*text);
    // A later line for the same name replaces an earlier one.
    answers[*name] = std::move(answer);
  }
  return answers;
}

bool GlAnsweredAll(const std::string& output, const std::vector<std::wstring>& questions) {
  const std::map<std::uint32_t, GlAnswer> answers = ParseGl(output);
  return std::all_of(questions.begin(), questions.end(), [&](const std::wstring& question) {
    const auto name = Number<std::uint32_t>(text::ToUtf8(question));
    // A question that is not a number counts as unanswered.
    return name && answers.count(*name) != 0;
  });
}

GlAnswer ReplayedOpenGL::GetString(std::uintptr_t, std::uint32_t name) {
  // common_ is called and parsed only on the first call; the window argument is ignored.
  if (!answers_) answers_ = ParseGl(common_());
  const auto found = answers_->find(name);
  if (found != answers_->end()) return found->second;
  const std::optional<GlAnswer> answer = alone_(name);
  if (!answer) return GlAnswer{GlFailure::NoAnswer, 0, std::nullopt};
  // A found answer is cached so alone_ is not asked twice for it; a missing one is not cached, so
  // the next call asks alone_ again.
  answers_->emplace(name, *answer);
  return *answer;
}

}  // namespace platform::probe
