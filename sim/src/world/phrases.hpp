#pragma once

#include <string>
#include <string_view>

#include "prng.hpp"
#include "world/github_model.hpp"

namespace notewell::sim::phrases {

// Texts for the world's content. Bodies deliberately mix the markdown the app strips
// (headings, emphasis, links, lists, quotes, HTML comments, tables) with plain text, and some
// run past the 100 characters the app quotes.

std::string issue_title(Prng& rng);
std::string issue_body(Prng& rng, std::string_view mention);
std::string pull_title(Prng& rng);
std::string pull_body(Prng& rng);
std::string dependency_bump_title(Prng& rng);
std::string branch_name(Prng& rng, int serial);
std::string commit_message(Prng& rng);
std::string comment_body(Prng& rng, std::string_view mention);
std::string bot_comment_body(Prng& rng);
std::string review_body(Prng& rng, ReviewState state);
std::string review_comment_body(Prng& rng);
std::string source_path(Prng& rng);
std::string discussion_title(Prng& rng);
std::string discussion_body(Prng& rng);
std::string discussion_comment_body(Prng& rng);
std::string release_notes(Prng& rng);
std::string alert_title(Prng& rng);
std::string milestone_title(Prng& rng, int serial);
// A GitLab diff note; sometimes nothing but a quote, which the app reads as an empty body.
std::string diff_note_body(Prng& rng);
std::string hex_string(Prng& rng, std::size_t length);

}  // namespace notewell::sim::phrases
