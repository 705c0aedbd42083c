/*
 * Saves the user's file-creation mask while switching the process to 077, and makes the profile
 * folders owner-only. UserFileMask restores the saved mask for its scope and returns to 077 when
 * it is destroyed.
 */
#include "gtk_private_files.hpp"

#include <sys/stat.h>

#include <filesystem>
#include <system_error>

namespace notewell::gtk {

namespace {

constexpr mode_t private_mask = 077;
// Holds this default until keep_files_private records the real mask.
mode_t user_mask = 022;

void make_private_folder(const std::filesystem::path& folder) {
  if (folder.empty()) return;
  std::error_code ignored;
  std::filesystem::create_directories(folder, ignored);
  std::filesystem::permissions(folder, std::filesystem::perms::owner_all,
                               std::filesystem::perm_options::replace, ignored);
}

}  // namespace

void keep_files_private(const ShellOptions& options) {
  user_mask = umask(private_mask);
  make_private_folder(options.config_dir);
  make_private_folder(options.data_dir);
  make_private_folder(options.cache_dir);
}

UserFileMask::UserFileMask() { umask(user_mask); }

UserFileMask::~UserFileMask() { umask(private_mask); }

}  // namespace notewell::gtk
