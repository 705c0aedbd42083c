#pragma once

#include <optional>
#include <string_view>
#include <vector>

namespace notewell {

// Answers for the shell's native yes/no dialogs, given to an automated run as a comma-separated
// list ("yes,no"), used in order. nullopt when the list holds anything but yes and no.
std::optional<std::vector<bool>> parse_dialog_answers(std::string_view text);

}  // namespace notewell
