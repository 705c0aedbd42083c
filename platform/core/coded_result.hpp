#pragma once

#include <string>
#include <utility>
#include <variant>

namespace notewell {

// A failure that callers and tests tell apart by its code, with a readable message beside it.
template <class Code>
struct CodedError {
  Code code;
  std::string message;
};

template <class T, class Code>
class [[nodiscard]] CodedResult {
 public:
  CodedResult(T value) : state_(std::move(value)) {}  // NOLINT(google-explicit-constructor)
  CodedResult(CodedError<Code> error)                 // NOLINT(google-explicit-constructor)
      : state_(std::move(error)) {}

  [[nodiscard]] bool ok() const { return std::holds_alternative<T>(state_); }
  explicit operator bool() const { return ok(); }

  T& value() & { return std::get<T>(state_); }
  const T& value() const& { return std::get<T>(state_); }
  T&& value() && { return std::get<T>(std::move(state_)); }
  [[nodiscard]] const CodedError<Code>& error() const { return std::get<CodedError<Code>>(state_); }
  [[nodiscard]] Code code() const { return error().code; }

 private:
  std::variant<T, CodedError<Code>> state_;
};

}  // namespace notewell
