#pragma once

#include <optional>
#include <string>
#include <utility>

namespace platform {

// The answer of a system call that gives a value: the value, or the error number
// it failed with. Error numbers are the C library's symbolic ones (EEXIST, EXDEV...).
template <class T>
class [[nodiscard]] SysResult {
public:
    SysResult(T value) : value_(std::move(value)) {}
    static SysResult failure(int error) { return SysResult(error, 0); }

    bool ok() const { return value_.has_value(); }
    int error() const { return error_; }
    const T& value() const { return *value_; }
    T& value() { return *value_; }
    const T* operator->() const { return &*value_; }
    T* operator->() { return &*value_; }

private:
    SysResult(int error, int) : error_(error) {}
    std::optional<T> value_;
    int error_ = 0;
};

// The C library's text for an error number (strerror).
std::string errorText(int error);
// The symbolic name of an error number ("EEXIST"), or "E<number>" for one without a name.
std::string errorName(int error);

} // namespace platform
