#pragma once

#include "core/shell.hpp"

namespace notewell::gtk {

// Everything the app and its web processes write (web storage holding credentials, caches, the
// window state) is readable by the user alone: the profile folders become 0700, and files and
// folders created from here on 0600 and 0700. Call before the web context exists, since its
// helper processes inherit the file-creation mask when they start.
void keep_files_private(const ShellOptions& options);

// Programs started for the user (the default browser) get the user's own file-creation mask
// back for the time they are launched in this scope.
class UserFileMask {
 public:
  UserFileMask();
  ~UserFileMask();
  UserFileMask(const UserFileMask&) = delete;
  UserFileMask& operator=(const UserFileMask&) = delete;
};

}  // namespace notewell::gtk
