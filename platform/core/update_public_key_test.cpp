#include "update_public_key.hpp"

#include <gtest/gtest.h>

#include "core/minisign_verify.hpp"

namespace notewell {
namespace {

// The key the build took in (NOTEWELL_UPDATE_PUBLIC_KEY_FILE) must reach the program as a key
// the verifier reads; a build given none trusts nothing.
TEST(UpdatePublicKey, IsNoneOrAMinisignKey) {
  if (config::update_public_key_file.empty()) GTEST_SKIP() << "this build trusts no update key";
  EXPECT_TRUE(updater::parse_public_key_file(config::update_public_key_file).ok());
}

}  // namespace
}  // namespace notewell
