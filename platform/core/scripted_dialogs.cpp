/*
 * Reads a comma-separated list of exact yes/no words into booleans, refusing the whole list on any
 * other word.
 */
#include "core/scripted_dialogs.hpp"

namespace notewell {

std::optional<std::vector<bool>> parse_dialog_answers(std::string_view text) {
  std::vector<bool> answers;
  // Empty text means no answers rather than one invalid empty word.
  if (text.empty()) return answers;
  while (true) {
    const auto comma = text.find(',');
    const std::string_view word = text.substr(0, comma);
    if (word == "yes") {
      answers.push_back(true);
    } else if (word == "no") {
      answers.push_back(false);
    } else {
      return std::nullopt;
    }
    if (comma == std::string_view::npos) return answers;
    text.remove_prefix(comma + 1);
  }
}

}  // namespace notewell
