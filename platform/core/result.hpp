/*
 * Result holds either a value or an Error in one variant; ok() and the bool conversion tell which,
 * and value() or error() read that side. Status is a Result over the empty Unit, and ok_status()
 * is its success.
 */
#pragma once

#include <string>
#include <utility>
#include <variant>

namespace notewell {

// Failure as a value: a readable message, shown to pages as a rejection text.
struct Error {
  std::string message;
};

template <class T>
class [[nodiscard]] Result {
 public:
  Result(T value) : state_(std::move(value)) {}      // NOLINT(google-explicit-constructor)
  Result(Error error) : state_(std::move(error)) {}  // NOLINT(google-explicit-constructor)

  [[nodiscard]] bool ok() const { return std::holds_alternative<T>(state_); }
  explicit operator bool() const { return ok(); }

  // std::get throws std::bad_variant_access when the other side is held, so check ok() first.
  T& value() & { return std::get<T>(state_); }
  const T& value() const& { return std::get<T>(state_); }
  T&& value() && { return std::get<T>(std::move(state_)); }
  [[nodiscard]] const Error& error() const { return std::get<Error>(state_); }

 private:
  std::variant<T, Error> state_;
};

struct Unit {
  bool operator==(const Unit&) const = default;
};

using Status = Result<Unit>;

inline Status ok_status() { return Unit{}; }

}  // namespace notewell
