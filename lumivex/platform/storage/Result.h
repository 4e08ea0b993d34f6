#pragma once

#include <optional>
#include <string>
#include <utility>
#include <variant>

namespace lumivex {

// A failure of an outside operation: the errno-style code and a readable message.
struct Error {
    int code = 0;
    std::string message;
    bool operator==(const Error&) const = default;
};

// Success, or an Error. Storage reports failures as values instead of throwing.
using Status = std::optional<Error>;  // none means success

template <class T>
class Result {
  public:
    Result(T value) : v_(std::move(value)) {}      // NOLINT: implicit by design
    Result(Error error) : v_(std::move(error)) {}  // NOLINT: implicit by design

    bool ok() const { return v_.index() == 0; }
    explicit operator bool() const { return ok(); }
    T& value() { return std::get<0>(v_); }
    const T& value() const { return std::get<0>(v_); }
    T& operator*() { return value(); }
    const T& operator*() const { return value(); }
    T* operator->() { return &value(); }
    const T* operator->() const { return &value(); }
    const Error& error() const { return std::get<1>(v_); }

  private:
    std::variant<T, Error> v_;
};

}  // namespace lumivex
