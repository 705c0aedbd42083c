/*
 * Unpacks a gzip-compressed tar archive with libarchive into a fresh hidden folder beside the
 * target, and renames that folder to the target only when every entry passed. Unpacker reads the
 * headers in order; for each entry it normalises the name, checks the kind and any link against
 * names recorded from earlier entries, and enforces the entry and size caps, then rewrites the
 * path under the staging folder and streams the data. The first failure stops the run, and
 * safe_unpack then removes the staging folder and returns that failure with its code.
 */
#include "core/safe_unpack.hpp"

#include <archive.h>
#include <archive_entry.h>
#include <stdlib.h>

#include <memory>
#include <optional>
#include <set>
#include <string>
#include <system_error>

#include "core/archive_path_policy.hpp"

namespace notewell::updater {
namespace {

namespace fs = std::filesystem;
using Failure = CodedError<UnpackFailure>;

struct ReadFree {
  void operator()(archive* handle) const { archive_read_free(handle); }
};
struct WriteFree {
  void operator()(archive* handle) const { archive_write_free(handle); }
};

std::string reason(archive* handle) {
  const char* text = archive_error_string(handle);
  return text != nullptr ? text : "unknown error";
}

// Its counters and name sets carry over from entry to entry, so each entry is judged against the
// ones before it.
class Unpacker {
 public:
  Unpacker(fs::path staging, const UnpackLimits& limits)
      : staging_(std::move(staging)), limits_(limits) {}

  std::optional<Failure> run(const fs::path& archive_path) {
    std::unique_ptr<archive, ReadFree> reader(archive_read_new());
    std::unique_ptr<archive, WriteFree> writer(archive_write_disk_new());
    if (!reader || !writer) return Failure{UnpackFailure::write_failed, "out of memory"};
    archive_read_support_filter_gzip(reader.get());
    archive_read_support_format_tar(reader.get());
    // Entries get the staging folder's absolute path as prefix, so no absolute-path flag; the
    // symlink and ".." checks stay on behind our own.
    archive_write_disk_set_options(writer.get(), ARCHIVE_EXTRACT_PERM |
                                                     ARCHIVE_EXTRACT_SECURE_SYMLINKS |
                                                     ARCHIVE_EXTRACT_SECURE_NODOTDOT);
    // A missing file, or data the gzip filter and tar format do not accept, ends as
    // unreadable_archive here or at the first header.
    if (archive_read_open_filename(reader.get(), archive_path.c_str(), 64 * 1024) != ARCHIVE_OK) {
      return Failure{UnpackFailure::unreadable_archive, reason(reader.get())};
    }

    for (;;) {
      archive_entry* entry = nullptr;
      const int status = archive_read_next_header(reader.get(), &entry);
      if (status == ARCHIVE_EOF) break;
      // Warnings are let through; only codes below ARCHIVE_WARN stop the unpack.
      if (status < ARCHIVE_WARN) {
        return Failure{UnpackFailure::unreadable_archive, reason(reader.get())};
      }
      if (auto failure = unpack_entry(reader.get(), writer.get(), entry)) return failure;
    }
    if (archive_write_close(writer.get()) != ARCHIVE_OK) {
      return Failure{UnpackFailure::write_failed, reason(writer.get())};
    }
    return std::nullopt;
  }

 private:
  std::optional<Failure> unpack_entry(archive* reader, archive* writer, archive_entry* entry) {
    // Counted before any check, so refused and skipped entries count too; with max_entries 10, the
    // eleventh header fails.
    if (++entries_ > limits_.max_entries) {
      return Failure{UnpackFailure::too_many_entries, "the archive has too many entries"};
    }
    const char* raw_name = archive_entry_pathname(entry);
    // A missing name is handled as empty; no value back means the name is refused.
    const auto name =
        normalize_entry_path(raw_name != nullptr ? raw_name : "", limits_.max_path_length);
    if (!name) {
      return Failure{UnpackFailure::unsafe_path,
                     "unsafe entry name: " + std::string(raw_name != nullptr ? raw_name : "")};
    }
    if (name->empty()) return std::nullopt;  // "./": the folder itself, which we own
    if (auto failure = check_kind(entry, *name)) return failure;

    // A header without a size counts as zero. Comparing against the remaining allowance keeps
    // declared_ at or below the cap, so the subtraction never wraps; with a 64 KiB cap, a first 40
    // KiB entry leaves 24576 bytes and a second is refused.
    const auto declared = archive_entry_size_is_set(entry) != 0 ? archive_entry_size(entry) : 0;
    if (declared < 0 ||
        static_cast<std::uint64_t>(declared) > limits_.max_total_bytes - declared_) {
      return Failure{UnpackFailure::too_large, "the archive unpacks past the size limit"};
    }
    declared_ += static_cast<std::uint64_t>(declared);

    archive_entry_set_pathname(entry, (staging_ / *name).c_str());
    const bool directory = archive_entry_filetype(entry) == AE_IFDIR;
    // No set-id bits, no write for others; we must keep access to clean up.
    archive_entry_set_perm(entry, (archive_entry_perm(entry) & 0755) | (directory ? 0700 : 0600));
    if (archive_write_header(writer, entry) < ARCHIVE_WARN) {
      return Failure{UnpackFailure::write_failed, *name + ": " + reason(writer)};
    }
    if (auto failure = copy_data(reader, writer, *name, static_cast<std::uint64_t>(declared))) {
      return failure;
    }
    if (archive_write_finish_entry(writer) < ARCHIVE_WARN) {
      return Failure{UnpackFailure::write_failed, *name + ": " + reason(writer)};
    }
    return std::nullopt;
  }

  // Decides by entry kind and records what later entries are checked against.
  std::optional<Failure> check_kind(archive_entry* entry, const std::string& name) {
    // Every prefix ending before a '/' is looked up; for "notewell/lnk/x.txt" these are "notewell"
    // and "notewell/lnk", and one recorded as a symlink refuses the entry.
    for (auto slash = name.find('/'); slash != std::string::npos;
         slash = name.find('/', slash + 1)) {
      if (symlinks_.contains(name.substr(0, slash))) {
        return Failure{UnpackFailure::unsafe_link, name + " lies behind a symbolic link"};
      }
    }
    const bool directory = archive_entry_filetype(entry) == AE_IFDIR;
    // A repeated name is refused unless it is a folder listed again as a folder.
    if (seen_.contains(name) && !(directory && directories_.contains(name))) {
      return Failure{UnpackFailure::duplicate_entry, name + " appears twice"};
    }
    seen_.insert(name);

    // A hard link must name an earlier regular file or hard link of this archive; its target is
    // rewritten under staging, and the link becomes a valid target for later links.
    if (const char* hardlink = archive_entry_hardlink(entry); hardlink != nullptr) {
      const auto target = normalize_entry_path(hardlink, limits_.max_path_length);
      if (!target || !files_.contains(*target)) {
        return Failure{UnpackFailure::unsafe_link,
                       name + " links to " + hardlink + ", not a file of the archive"};
      }
      archive_entry_set_hardlink(entry, (staging_ / *target).c_str());
      files_.insert(name);
      return std::nullopt;
    }
    switch (archive_entry_filetype(entry)) {
      case AE_IFREG:
        files_.insert(name);
        return std::nullopt;
      case AE_IFDIR:
        directories_.insert(name);
        return std::nullopt;
      // The target is judged together with the link's own name; an accepted link goes into
      // symlinks_ for the prefix check above.
      case AE_IFLNK: {
        const char* target = archive_entry_symlink(entry);
        if (target == nullptr || !symlink_stays_inside(name, target)) {
          return Failure{UnpackFailure::unsafe_link,
                         name + " points outside the folder: " + (target ? target : "")};
        }
        symlinks_.insert(name);
        return std::nullopt;
      }
      default:
        return Failure{UnpackFailure::special_file, name + " is not a file, folder or link"};
    }
  }

  // Counts the bytes really inflated, not just the declared sizes.
  std::optional<Failure> copy_data(archive* reader, archive* writer, const std::string& name,
                                   std::uint64_t declared) {
    for (;;) {
      const void* block = nullptr;
      std::size_t size = 0;
      la_int64_t offset = 0;
      const int status = archive_read_data_block(reader, &block, &size, &offset);
      if (status == ARCHIVE_EOF) return std::nullopt;
      if (status < ARCHIVE_WARN) {
        return Failure{UnpackFailure::unreadable_archive, name + ": " + reason(reader)};
      }
      // written_ sums inflated bytes over all entries; a block whose end passes the entry's
      // declared size, or that lifts the total past the cap, is refused before it is written.
      written_ += size;
      if (offset < 0 || static_cast<std::uint64_t>(offset) + size > declared ||
          written_ > limits_.max_total_bytes) {
        return Failure{UnpackFailure::too_large, "the archive unpacks past the size limit"};
      }
      if (archive_write_data_block(writer, block, size, offset) < ARCHIVE_WARN) {
        return Failure{UnpackFailure::write_failed, name + ": " + reason(writer)};
      }
    }
  }

  fs::path staging_;
  UnpackLimits limits_;
  std::uint64_t entries_ = 0;
  std::uint64_t declared_ = 0;
  std::uint64_t written_ = 0;
  // seen_ holds the names so far; files_ holds regular files and hard links that later hard links
  // may name, directories_ the folders, which may repeat, and symlinks_ the accepted links, under
  // which nothing may be written.
  std::set<std::string> seen_;
  std::set<std::string> files_;
  std::set<std::string> directories_;
  std::set<std::string> symlinks_;
};

std::optional<fs::path> make_staging(const fs::path& target) {
  // Beside the target, so the final move is a rename on one filesystem. Resolved, since
  // libarchive refuses every entry when a part of the folder's path is a link.
  std::error_code error;
  const auto parent =
      fs::canonical(target.parent_path().empty() ? "." : target.parent_path(), error);
  if (error) return std::nullopt;
  // The leading dot hides it from a plain listing; mkdtemp replaces the six X characters and
  // creates the folder with mode 0700.
  std::string pattern = (parent / ("." + target.filename().string() + ".unpack-XXXXXX")).string();
  if (mkdtemp(pattern.data()) == nullptr) return std::nullopt;
  return fs::path(pattern);
}

}  // namespace

CodedResult<Unit, UnpackFailure> safe_unpack(const fs::path& archive_path, const fs::path& target,
                                             const UnpackLimits& limits) {
  std::error_code error;
  // symlink_status does not follow links, so even a dangling link at the target counts as
  // existing.
  if (fs::symlink_status(target, error).type() != fs::file_type::not_found) {
    return Failure{UnpackFailure::target_exists, target.string() + " already exists"};
  }
  const auto staging = make_staging(target);
  if (!staging) {
    return Failure{UnpackFailure::cannot_create_folder,
                   "cannot create a folder beside " + target.string()};
  }

  auto failure = Unpacker(*staging, limits).run(archive_path);
  if (!failure) {
    // Reached only when every entry passed; a failed rename is cleaned up like any refusal.
    fs::rename(*staging, target, error);
    if (error)
      failure = Failure{UnpackFailure::write_failed, "cannot move into place: " + error.message()};
  }
  if (failure) {
    // The error_code overload does not throw, and the unpack failure is returned whatever the
    // cleanup gives.
    fs::remove_all(*staging, error);
    return std::move(*failure);
  }
  return Unit{};
}

}  // namespace notewell::updater
