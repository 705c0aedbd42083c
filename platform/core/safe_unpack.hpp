#pragma once

#include <cstdint>
#include <filesystem>

#include "core/coded_result.hpp"
#include "core/result.hpp"

namespace notewell::updater {

struct UnpackLimits {
  std::uint64_t max_total_bytes = std::uint64_t{1} << 30;  // after decompression
  std::uint64_t max_entries = 50'000;
  std::size_t max_path_length = 1024;
};

enum class UnpackFailure {
  target_exists,
  cannot_create_folder,
  unreadable_archive,
  unsafe_path,   // absolute, "..", backslash, too long
  unsafe_link,   // a link leaving the folder, or an entry written through a link
  special_file,  // devices, FIFOs, sockets
  duplicate_entry,
  too_large,
  too_many_entries,
  write_failed,
};

// Unpacks a .tar.gz into `target`, which must not exist yet. Entries are written into a fresh
// folder beside it, which becomes `target` only when every entry passed; on any refusal that
// folder is removed and nothing is left behind. Meant for archives whose signature was
// already checked; the policy is the second line of defence should a bad one get this far.
CodedResult<Unit, UnpackFailure> safe_unpack(const std::filesystem::path& archive,
                                             const std::filesystem::path& target,
                                             const UnpackLimits& limits = {});

}  // namespace notewell::updater
