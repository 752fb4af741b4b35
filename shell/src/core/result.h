#pragma once

#include <string>
#include <utility>
#include <variant>

namespace wyrmhold {

// An error that crosses a seam: a short text for the log, never shown to a player.
struct Error {
  std::string message;
};

// Value or error. Small stand-in until the project moves past C++20's library.
template <typename T>
class Result {
 public:
  Result(T value) : state_(std::move(value)) {}
  Result(Error error) : state_(std::move(error)) {}

  bool ok() const { return std::holds_alternative<T>(state_); }
  explicit operator bool() const { return ok(); }

  T& value() { return std::get<T>(state_); }
  const T& value() const { return std::get<T>(state_); }
  const Error& error() const { return std::get<Error>(state_); }

 private:
  std::variant<T, Error> state_;
};

}  // namespace wyrmhold
