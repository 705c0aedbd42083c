/*
 * Random text generators for the simulated content. Fixed pools of titles, bodies, branch topics,
 * commit messages, review texts and file paths are held in constexpr tables, and each public
 * function draws from one or more of them through pick. Templates with a "{}" slot are completed
 * by fill. Every public function draws from rng at least once, except hex_string with length 0, so
 * the order of calls decides which texts a given seed produces. Changing a pool's size changes
 * which entry a given draw selects.
 */
#include "world/phrases.hpp"

#include <array>

namespace notewell::sim::phrases {
namespace {

// Picks a uniform index with rng.below(N), using exactly one draw, and copies the entry into a
// std::string.
template <std::size_t N>
std::string pick(Prng& rng, const std::array<std::string_view, N>& items) {
  return std::string(items[static_cast<std::size_t>(rng.below(N))]);
}

// Twenty-four entries; adding, removing or reordering entries changes which title a seed yields.
constexpr std::array<std::string_view, 24> issue_titles = {
    "Crash when saving a draft with an empty title",
    "Upload stalls at 99% on slow connections",
    "Dark theme: tooltip text is unreadable",
    "Settings are lost after an update",
    "Search ignores words with accents",
    "Memory grows without bound during long syncs",
    "Keyboard shortcut conflicts with the system screenshot key",
    "Timestamps shown in UTC instead of local time",
    "Document the retry policy of the upload client",
    "Add an option to disable telemetry",
    "Flaky test: scheduler_handles_clock_skew",
    "Build fails with the newest compiler release",
    "Login loop when the session cookie expires",
    "Export to CSV drops the last row",
    "Sidebar flickers when resizing the window",
    "Support proxies that require authentication",
    "Broken link in the contributing guide",
    "Startup takes 4 seconds on a cold cache",
    "Drag and drop does not work on touch screens",
    "Rate limit errors are shown as generic failures",
    "Improve the error message for invalid config files",
    "Notifications arrive twice after reconnecting",
    "Large attachments freeze the preview pane",
    "The installer leaves a stale lock file behind",
};

// Also feeds release_notes, so release notes list merge request style titles.
constexpr std::array<std::string_view, 22> pull_titles = {
    "Add retry with backoff to the upload client",
    "Fix race between sync and manual refresh",
    "Refactor the settings store into smaller modules",
    "Speed up startup by loading plugins lazily",
    "Use the system proxy settings",
    "Handle empty payloads in the event parser",
    "Add CSV export tests",
    "Replace the hand-written tokenizer",
    "Cache avatars on disk",
    "Show rate limit errors with the reset time",
    "Fix tooltip contrast in the dark theme",
    "Make the scheduler tolerate clock skew",
    "Drop support for the legacy config format",
    "Add a telemetry opt-out switch",
    "Stream large attachments instead of buffering them",
    "Deduplicate notifications after reconnecting",
    "Normalise accents before searching",
    "Store timestamps as UTC and format them locally",
    "Clean up the release workflow",
    "Update the contributing guide",
    "Introduce a connection pool for API calls",
    "Fix the installer lock file cleanup",
};

// Package names for dependency_bump_title.
constexpr std::array<std::string_view, 10> packages = {
    "serde", "lodash", "tokio", "openssl", "vite", "protobuf", "eslint", "zlib", "reqwest", "axios",
};

constexpr std::array<std::string_view, 16> branch_topics = {
    "upload-retry",  "sync-race", "settings-split", "lazy-plugins", "proxy",   "empty-payload",
    "csv-tests",     "tokenizer", "avatar-cache",   "rate-limit",   "tooltip", "clock-skew",
    "legacy-config", "telemetry", "streaming",      "dedupe",
};

// The empty prefix yields a bare topic such as "proxy-412".
constexpr std::array<std::string_view, 4> branch_prefixes = {"feature/", "fix/", "chore/", ""};

// One entry carries a body after a blank line; push activity passes messages through first_line
// before using them as a commit title.
constexpr std::array<std::string_view, 18> commit_messages = {
    "fix: handle empty payloads in the parser",
    "feat: add exponential backoff to uploads",
    "refactor: split the settings store",
    "test: cover the CSV export edge cases",
    "chore: bump the minimum compiler version",
    "docs: explain the retry policy",
    "fix: close the lock file on every exit path",
    "perf: avoid copying attachment buffers\n\nThe preview pane now streams chunks of 64 KiB.",
    "fix: keep the sidebar width while resizing",
    "style: apply the formatter",
    "fix(sync): ignore stale responses after a manual refresh",
    "feat: read proxy settings from the environment",
    "Address review comments",
    "Merge branch 'main' into the feature branch",
    "ci: cache the dependency downloads",
    "fix: normalise accents before matching search terms",
    "feat(ui): show the rate limit reset time",
    "revert: undo the eager plugin loading",
};

// Shared by issue, pull request and discussion bodies; entries mix headings, quotes, links,
// emphasis, strikethrough, tables, lists and an HTML comment with plain text, and several run past
// 100 characters.
constexpr std::array<std::string_view, 16> comment_bodies = {
    "I can reproduce this on the latest build.",
    "Looks good to me. One nit: the `retry_after` header is read twice in `upload_client.cpp`.",
    "## Repro steps\n\n1. Open the editor\n2. Paste a 5 MB file\n3. Hit save\n\nIt hangs for about "
    "ten seconds.",
    "> Can we ship this before Friday?\n\nYes, if CI stays green.",
    "Thanks for the report! We fixed something similar in the last release, could you check "
    "whether the problem still happens with the current version and tell us your platform?",
    "See [the design notes](docs/design/retry.md) for the background.",
    "**Update:** the fix is in review.",
    "This is ~~blocked~~ unblocked now that the parser landed.",
    "Numbers from my machine:\n\n| case | before | after |\n|---|---|---|\n| cold | 420 ms | 180 "
    "ms "
    "|\n| warm | 90 ms | 85 ms |",
    "Closing the loop here: the workaround is to delete the cache folder and restart.",
    "Would it make sense to put this behind a setting first?",
    "_Very_ nice. Merging once the checks pass.",
    "I think this is a duplicate, but the stack trace looks different enough to keep it open for "
    "now. Let's revisit after the next release when we have better logging in place.",
    "Pushed a fix for the failing test.",
    "- tested on Linux\n- tested on macOS\n- Windows still pending",
    "<!-- triage: needs-info -->\nCould you attach the log file?",
};

// Each template holds one "{}" that comment_body replaces with "@" and the mentioned username.
constexpr std::array<std::string_view, 5> mention_comments = {
    "{} could you take a look at the retry logic?",
    "Pinging {} since you wrote the original parser.",
    "{} do you remember why we disabled this check?",
    "cc {}, this touches the release workflow.",
    "{} I think your last change fixes this one as well.",
};

// Only the first template has a "{}" slot; fill returns the others unchanged while the number is
// still drawn.
constexpr std::array<std::string_view, 4> bot_comments = {
    "[vc]: #preview-{}\nPreview deployment is ready for this change.",
    "<!-- coverage-report -->\n**Coverage** went from 81.2% to 81.9%.",
    "Build artifacts for this pull request are ready for download.",
    "This pull request has been automatically marked as stale because it has not had recent "
    "activity. It will be closed if no further activity occurs.",
};

// Exactly 100 characters: the app marks a quote of that length as cut.
constexpr std::string_view hundred_characters =
    "Please split this into two commits: one for the parser change and one for all the new tests."
    " Thanks!";
static_assert(hundred_characters.size() == 100);

// The empty entry makes some reviews have no body at all.
constexpr std::array<std::string_view, 4> approvals = {
    "", "LGTM", "Ship it! Nice cleanup of the connection pool.",
    "Approving, with one optional suggestion about naming."};
// Includes the exactly 100-character text, so some change requests land right at the quoting
// limit.
constexpr std::array<std::string_view, 4> change_requests = {
    "", "Please add a test for the empty-payload case before we merge.", hundred_characters,
    "## Blocking\n\nThe migration drops the `user_settings` table without a backup."};
// Shared by commented and dismissed reviews.
constexpr std::array<std::string_view, 4> review_comment_bodies = {
    "", "A few questions inline.", "Left some **minor** notes, nothing blocking.",
    "I tried this locally and it works, but see the comment about error handling in the "
    "retry loop, which swallows the last failure."};

constexpr std::array<std::string_view, 8> inline_comments = {
    "Should this be `const`?",
    "This allocation happens on every call; can we hoist it?",
    "Nit: typo in the log message.",
    "What happens when `chunk_size` is zero?",
    "Could we use the existing helper here?",
    "This branch is never taken in the tests.",
    "Let's keep the old name as an alias for one release.",
    "The error is swallowed here.",
};

constexpr std::array<std::string_view, 10> paths = {
    "src/upload_client.cpp", "src/sync/scheduler.cpp",       "src/settings/store.ts",
    "src/parser/events.rs",  "ui/components/Sidebar.svelte", "src/export/csv.go",
    "docs/CONTRIBUTING.md",  ".github/workflows/ci.yml",     "src/net/proxy.cpp",
    "tests/export_test.go",
};

constexpr std::array<std::string_view, 14> discussion_titles = {
    "Roadmap for the next major version",
    "How do you structure large configuration files?",
    "Plugin API: what would you build with it?",
    "Show and tell: dashboards built on the API",
    "Is there a way to run the sync in the background?",
    "Proposal: switch the default theme to dark",
    "Best practices for self-hosting",
    "Ideas for better onboarding",
    "Where should the community meet?",
    "Release cadence: monthly or quarterly?",
    "Migrating from the legacy config format",
    "Tips for debugging slow startups",
    "Which platforms should we package for?",
    "Feedback on the new settings screen",
};

constexpr std::array<std::string_view, 8> discussion_comments = {
    "We run it behind a reverse proxy and it works fine.",
    "Quarterly releases would make packaging much easier for us.",
    "+1, I would love to see this.",
    "I wrote a small script for this, happy to share it.",
    "The answer is in the FAQ: set `sync.background` to true.",
    "We tried that and ran into file permission problems on shared machines, so we went back to "
    "running it per user with a systemd timer.",
    "Great idea. Could the plugin API also expose the notification list?",
    "Thanks, that solved it!",
};

// Titles for security alerts, one per draw.
constexpr std::array<std::string_view, 6> alert_titles = {
    "Prototype pollution in lodash",      "Denial of service in protobuf",
    "Memory corruption in zlib inflate",  "Request smuggling in the HTTP parser",
    "Path traversal in the archive tool", "Timing attack in token comparison",
};

// "> the timeout is hard-coded" is nothing but a quote line, the case that phrases.hpp says the
// app reads as an empty body.
constexpr std::array<std::string_view, 6> diff_notes = {
    "This needs a null check.",    "Can we extract this into a helper?",
    "> the timeout is hard-coded", "Looks like this leaks the file handle on error.",
    "Nice simplification!",        "Please add a comment explaining the magic number.",
};

// Replaces only the first "{}"; a pattern without one is returned as is. For example, fill("cc {},
// this touches the release workflow.", "@abc") gives "cc @abc, this touches the release
// workflow.".
std::string fill(std::string_view pattern, std::string_view value) {
  std::string text(pattern);
  if (const auto at = text.find("{}"); at != std::string::npos) text.replace(at, 2, value);
  return text;
}

}  // namespace

std::string issue_title(Prng& rng) { return pick(rng, issue_titles); }

// An empty mention adds nothing; otherwise a "cc @name" line follows a blank line after the body.
std::string issue_body(Prng& rng, std::string_view mention) {
  std::string body = pick(rng, comment_bodies);
  if (!mention.empty()) body += "\n\ncc @" + std::string(mention);
  return body;
}

std::string pull_title(Prng& rng) { return pick(rng, pull_titles); }

// Wraps a random body in fixed Summary and Testing sections.
std::string pull_body(Prng& rng) {
  return "## Summary\n\n" + pick(rng, comment_bodies) +
         "\n\n## Testing\n\n- unit tests\n- manual run";
}

// Major and minor are drawn before the package; only the minor part is bumped, so major 3 and
// minor 7 give "from 3.7.0 to 3.8.0".
std::string dependency_bump_title(Prng& rng) {
  const auto major = rng.between(1, 6);
  const auto minor = rng.between(0, 20);
  return "Bump " + pick(rng, packages) + " from " + std::to_string(major) + "." +
         std::to_string(minor) + ".0 to " + std::to_string(major) + "." +
         std::to_string(minor + 1) + ".0";
}

// With serial 412 the result has the form "<prefix><topic>-412", for example "fix/proxy-412".
std::string branch_name(Prng& rng, int serial) {
  return pick(rng, branch_prefixes) + pick(rng, branch_topics) + "-" + std::to_string(serial);
}

std::string commit_message(Prng& rng) { return pick(rng, commit_messages); }

// With a mention it uses a mention template, otherwise a plain body; either way exactly one entry
// is drawn.
std::string comment_body(Prng& rng, std::string_view mention) {
  if (!mention.empty()) return fill(pick(rng, mention_comments), "@" + std::string(mention));
  return pick(rng, comment_bodies);
}

std::string bot_comment_body(Prng& rng) {
  // Fills the first template's slot with a random number from 1000 to 9999.
  return fill(pick(rng, bot_comments), std::to_string(rng.between(1000, 9999)));
}

// Each ReviewState value has a case; the final return is reached only for a value outside the
// enum.
std::string review_body(Prng& rng, ReviewState state) {
  switch (state) {
    case ReviewState::approved:
      return pick(rng, approvals);
    case ReviewState::changes_requested:
      return pick(rng, change_requests);
    case ReviewState::commented:
    case ReviewState::dismissed:
      return pick(rng, review_comment_bodies);
  }
  return {};
}

std::string review_comment_body(Prng& rng) { return pick(rng, inline_comments); }

std::string source_path(Prng& rng) { return pick(rng, paths); }

std::string discussion_title(Prng& rng) { return pick(rng, discussion_titles); }

std::string discussion_body(Prng& rng) { return pick(rng, comment_bodies); }

std::string discussion_comment_body(Prng& rng) { return pick(rng, discussion_comments); }

// The two titles are independent draws from the same pool and can be the same.
std::string release_notes(Prng& rng) {
  return "## What's changed\n\n- " + pick(rng, pull_titles) + "\n- " + pick(rng, pull_titles) +
         "\n\n**Full changelog** in the repository.";
}

std::string alert_title(Prng& rng) { return pick(rng, alert_titles); }

// Yields names such as "Sprint 3"; the serial comes from the caller.
std::string milestone_title(Prng& rng, int serial) {
  static constexpr std::array<std::string_view, 4> milestone_names = {"Sprint", "Iteration",
                                                                      "Release", "Cycle"};
  return pick(rng, milestone_names) + " " + std::to_string(serial);
}

std::string diff_note_body(Prng& rng) { return pick(rng, diff_notes); }

// Takes one draw per character, so a 40-character hash uses 40 draws; length 0 gives an empty
// string and draws nothing.
std::string hex_string(Prng& rng, std::size_t length) {
  static constexpr char hex_digits[] = "0123456789abcdef";
  std::string text;
  text.reserve(length);
  for (std::size_t i = 0; i < length; ++i) text.push_back(hex_digits[rng.below(16)]);
  return text;
}

}  // namespace notewell::sim::phrases
