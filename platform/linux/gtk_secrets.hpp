#pragma once

#include <memory>

#include "core/secret_keeper.hpp"
#include "core/shell.hpp"

namespace notewell::gtk {

// The desktop's Secret Service (GNOME Keyring, KWallet) through libsecret. Items go to the
// default collection; without one (no keyring set up) or when it stays locked, loading fails
// and the pages keep their credentials in web storage. Every call gives up after a bound.
std::unique_ptr<secrets::Store> make_secret_service_store(const ShellOptions& options);

}  // namespace notewell::gtk
