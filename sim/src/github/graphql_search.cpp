/*
 * Recognises the discussion search without a full GraphQL parser. find_field_arguments locates a
 * field name followed by "(" through text search with word-boundary checks. A Lexer then walks
 * that argument list: it reads query, type and first, and passes over any other argument with
 * skip_value. After the search's closing parenthesis, last_argument looks for comments(...) and
 * replies(...) and reads their "last" value. The Lexer only moves a cursor over a string_view, so
 * the document must outlive it.
 */
#include "github/graphql_search.hpp"

#include <algorithm>
#include <cctype>
#include <charconv>

namespace notewell::sim {
namespace {

// Casting to unsigned char keeps isalnum defined for bytes above 127.
bool is_name_char(char c) { return std::isalnum(static_cast<unsigned char>(c)) != 0 || c == '_'; }

// A tiny GraphQL lexer, enough for argument lists: names, punctuation, integers and strings.
class Lexer {
 public:
  // Bounds the recursion of skip_value on nested lists and objects.
  static constexpr int max_nesting = 32;

  explicit Lexer(std::string_view text) : text_(text) {}

  // Commas count as ignored tokens, as in GraphQL, so "a: 1, b: 2" lexes like "a: 1 b: 2". A '#'
  // comment runs to the end of the line.
  void skip_ignored() {
    while (pos_ < text_.size()) {
      const char c = text_[pos_];
      if (c == '#') {
        while (pos_ < text_.size() && text_[pos_] != '\n') ++pos_;
      } else if (c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == ',') {
        ++pos_;
      } else {
        break;
      }
    }
  }
  bool at_end() {
    skip_ignored();
    return pos_ >= text_.size();
  }
  bool peek(char c) {
    skip_ignored();
    return pos_ < text_.size() && text_[pos_] == c;
  }
  bool take(char c) {
    if (!peek(c)) return false;
    ++pos_;
    return true;
  }
  // When no name character is present, returns nullopt and leaves the position unchanged.
  std::optional<std::string> name() {
    skip_ignored();
    const std::size_t start = pos_;
    while (pos_ < text_.size() && is_name_char(text_[pos_])) ++pos_;
    if (pos_ == start) return std::nullopt;
    return std::string(text_.substr(start, pos_ - start));
  }
  // from_chars accepts a leading '-' but not '+'. It stops at the first non-digit, so "10.5" reads
  // 10 and leaves ".5". Overflow or a missing number returns nullopt without moving.
  std::optional<int> integer() {
    skip_ignored();
    int value = 0;
    const auto [end, error] =
        std::from_chars(text_.data() + pos_, text_.data() + text_.size(), value);
    if (error != std::errc()) return std::nullopt;
    pos_ = static_cast<std::size_t>(end - text_.data());
    return value;
  }
  // A "..." string with GraphQL's escapes; block strings are not needed here.
  Result<std::string> string_value() {
    skip_ignored();
    if (pos_ >= text_.size() || text_[pos_] != '"') return Error{"expected a string literal"};
    if (text_.substr(pos_, 3) == "\"\"\"") return Error{"block strings are not supported"};
    ++pos_;
    std::string out;
    while (pos_ < text_.size()) {
      const char c = text_[pos_++];
      if (c == '"') return out;
      // A raw line break inside a string is not allowed, so it ends as an unterminated string.
      if (c == '\n' || c == '\r') break;
      if (c != '\\') {
        out.push_back(c);
        continue;
      }
      if (pos_ >= text_.size()) break;
      const char escaped = text_[pos_++];
      switch (escaped) {
        case '"':
          out.push_back('"');
          break;
        case '\\':
          out.push_back('\\');
          break;
        case '/':
          out.push_back('/');
          break;
        case 'b':
          out.push_back('\b');
          break;
        case 'f':
          out.push_back('\f');
          break;
        case 'n':
          out.push_back('\n');
          break;
        case 'r':
          out.push_back('\r');
          break;
        case 't':
          out.push_back('\t');
          break;
        case 'u': {
          // Needs exactly four hex digits. The end check rejects "12G4", where parsing would stop
          // after "12".
          if (pos_ + 4 > text_.size()) return Error{"bad unicode escape"};
          unsigned code = 0;
          const auto [end, fail] =
              std::from_chars(text_.data() + pos_, text_.data() + pos_ + 4, code, 16);
          if (fail != std::errc() || end != text_.data() + pos_ + 4) {
            return Error{"bad unicode escape"};
          }
          pos_ += 4;
          // UTF-8 for the basic plane; surrogates are kept as the replacement character.
          if (code >= 0xD800 && code <= 0xDFFF) code = 0xFFFD;
          if (code < 0x80) {
            out.push_back(static_cast<char>(code));
          } else if (code < 0x800) {
            out.push_back(static_cast<char>(0xC0 | (code >> 6)));
            out.push_back(static_cast<char>(0x80 | (code & 0x3F)));
          } else {
            out.push_back(static_cast<char>(0xE0 | (code >> 12)));
            out.push_back(static_cast<char>(0x80 | ((code >> 6) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | (code & 0x3F)));
          }
          break;
        }
        default:
          return Error{"bad escape sequence"};
      }
    }
    return Error{"unterminated string"};
  }
  // Skips one argument value we do not read: a name, number, string, variable, list or object.
  Status skip_value(int depth = 0) {
    const Error malformed{"malformed argument value"};
    skip_ignored();
    if (depth > max_nesting) return Error{"values nested too deeply"};
    if (pos_ >= text_.size()) return malformed;
    const char c = text_[pos_];
    if (c == '"') {
      const Result<std::string> text = string_value();
      if (!text) return text.error();
      return ok_status();
    }
    if (c == '$') {
      ++pos_;
      return name() ? ok_status() : malformed;
    }
    if (c == '[' || c == '{') {
      const char close = c == '[' ? ']' : '}';
      ++pos_;
      // An empty "[]" closes at once. Inside an object, each entry must be a name and a colon
      // before its value. At end of input, take fails and the recursive call returns malformed, so
      // the loop stops.
      while (!take(close)) {
        if (c == '{' && (!name() || !take(':'))) return malformed;
        if (Status skipped = skip_value(depth + 1); !skipped) return skipped;
      }
      return ok_status();
    }
    // Consumes digits and dots after a sign or digit, so "-1.5" is skipped whole.
    if (c == '-' || std::isdigit(static_cast<unsigned char>(c)) != 0) {
      ++pos_;
      while (pos_ < text_.size() &&
             (std::isdigit(static_cast<unsigned char>(text_[pos_])) != 0 || text_[pos_] == '.')) {
        ++pos_;
      }
      return ok_status();
    }
    // Anything else must be a name, which covers enum values and true, false and null.
    return name() ? ok_status() : malformed;
  }
  // position and seek let one lexer pick up where find_field_arguments or an earlier parse
  // stopped.
  std::size_t position() const { return pos_; }
  void seek(std::size_t pos) { pos_ = pos; }

 private:
  std::string_view text_;
  std::size_t pos_ = 0;
};

// Position right after the field name `field` followed by "(", searching from `from`.
std::optional<std::size_t> find_field_arguments(std::string_view document, std::string_view field,
                                                std::size_t from) {
  // A match counts only at word boundaries on both sides, so "searchText(" and "research(" are
  // passed over. Whitespace or comments may separate the name from "(". The search then resumes
  // one character after each rejected match.
  std::size_t at = document.find(field, from);
  while (at != std::string_view::npos) {
    const bool starts_word = at == 0 || !is_name_char(document[at - 1]);
    const std::size_t after = at + field.size();
    const bool ends_word = after >= document.size() || !is_name_char(document[after]);
    if (starts_word && ends_word) {
      Lexer lexer(document);
      lexer.seek(after);
      if (lexer.take('(')) return lexer.position();
    }
    at = document.find(field, at + 1);
  }
  return std::nullopt;
}

// Reads "last: N" from the arguments of `field`, when the document selects that field.
std::optional<int> last_argument(std::string_view document, std::string_view field,
                                 std::size_t from) {
  // Only "last" is read. Other arguments are skipped, and nullopt comes back when "last" is
  // absent, the list is malformed, or "last" is not an integer.
  const auto arguments = find_field_arguments(document, field, from);
  if (!arguments) return std::nullopt;
  Lexer lexer(document);
  lexer.seek(*arguments);
  while (!lexer.take(')')) {
    const auto name = lexer.name();
    if (!name || !lexer.take(':')) return std::nullopt;
    if (*name == "last") return lexer.integer();
    if (!lexer.skip_value()) return std::nullopt;
  }
  return std::nullopt;
}

}  // namespace

// Starts from the first "search(" anywhere in the document.
Result<DiscussionSearchRequest> parse_discussion_search(std::string_view document) {
  const auto arguments = find_field_arguments(document, "search", 0);
  if (!arguments) return Error{"the simulator answers discussion searches only"};
  Lexer lexer(document);
  lexer.seek(*arguments);
  DiscussionSearchRequest request;
  bool has_query = false;
  bool is_discussion = false;
  while (!lexer.take(')')) {
    // Checked before reading a name so that a missing ")" gets its own message.
    if (lexer.at_end()) return Error{"unterminated argument list"};
    const auto name = lexer.name();
    if (!name || !lexer.take(':')) return Error{"malformed argument list"};
    if (*name == "query") {
      Result<std::string> text = lexer.string_value();
      if (!text) return Error{"query: " + text.error().message};
      request.search_text = std::move(text).value();
      has_query = true;
    } else if (*name == "type") {
      const auto value = lexer.name();
      if (!value) return Error{"type must be an enum value"};
      // The type argument is parsed even when it is not DISCUSSION, but the request is then
      // rejected after the loop. A repeated argument overrides the earlier one.
      is_discussion = *value == "DISCUSSION";
    } else if (*name == "first") {
      const auto value = lexer.integer();
      if (!value || *value < 1 || *value > 100) {
        return Error{"first must be between 1 and 100"};
      }
      request.first = *value;
    } else if (Status skipped = lexer.skip_value(); !skipped) {
      return skipped.error();
    }
  }
  if (!has_query) return Error{"search needs a query argument"};
  if (!is_discussion) return Error{"the simulator answers discussion searches only"};
  // comments and replies are searched only after the search's ")". Their "last" values are
  // clamped, so 500 becomes 100 and -3 becomes 0. When either is absent, the defaults of 100 and 1
  // stay.
  const std::size_t after = lexer.position();
  if (const auto last = last_argument(document, "comments", after)) {
    request.comments_last = std::clamp(*last, 0, 100);
  }
  if (const auto last = last_argument(document, "replies", after)) {
    request.replies_last = std::clamp(*last, 0, 100);
  }
  return request;
}

}  // namespace notewell::sim
