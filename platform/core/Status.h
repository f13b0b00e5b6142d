// Results of fallible platform calls, the one convention of the engine layer:
//
//   Status     - ok, or failed with a reason a person can read ("no GL ES 3.0 context: ...")
//   Result<T>  - a value, or the Status that says why there is none
//
// Callers must look at them ([[nodiscard]]); they check ok(), never the wording of the reason.
#pragma once

#include <cassert>
#include <optional>
#include <string>
#include <utility>

namespace gh {

class [[nodiscard]] Status {
  public:
    static Status Ok() { return Status(); }
    static Status Fail(std::string reason) { return Status(std::move(reason)); }

    bool ok() const { return ok_; }
    explicit operator bool() const { return ok_; }
    /// Empty when ok.
    const std::string& reason() const { return reason_; }

  private:
    Status() = default;
    explicit Status(std::string reason) : ok_(false), reason_(std::move(reason)) {}

    bool ok_ = true;
    std::string reason_;
};

template <class T> class [[nodiscard]] Result {
  public:
    Result(T value) : value_(std::move(value)) {}
    /// A failed result; `failure` must not be ok.
    Result(Status failure) : status_(std::move(failure)) { assert(!status_.ok()); }

    bool ok() const { return value_.has_value(); }
    explicit operator bool() const { return ok(); }
    const Status& status() const { return status_; }
    /// Empty when ok.
    const std::string& reason() const { return status_.reason(); }

    /// The value, which must be there.
    T& operator*() {
        assert(ok());
        return *value_;
    }
    const T& operator*() const {
        assert(ok());
        return *value_;
    }
    T* operator->() { return &**this; }
    const T* operator->() const { return &**this; }

  private:
    Status status_ = Status::Ok();
    std::optional<T> value_;
};

} // namespace gh
