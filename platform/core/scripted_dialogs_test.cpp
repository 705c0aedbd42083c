/*
 * Checks the answer parser on empty, single and multi-word lists, and that case, spacing and stray
 * commas make the whole list invalid.
 */
#include "core/scripted_dialogs.hpp"

#include <gtest/gtest.h>

namespace notewell {
namespace {

TEST(ScriptedDialogs, ReadsAnswersInOrderAndRefusesAnythingElse) {
  EXPECT_EQ(parse_dialog_answers(""), std::vector<bool>{});
  EXPECT_EQ(parse_dialog_answers("yes"), std::vector<bool>{true});
  EXPECT_EQ(parse_dialog_answers("yes,no,yes"), (std::vector<bool>{true, false, true}));
  for (const char* bad : {"y", "yes,", ",no", "YES", "yes, no"}) {
    EXPECT_EQ(parse_dialog_answers(bad), std::nullopt) << bad;
  }
}

}  // namespace
}  // namespace notewell
