// Status: the result of a fallible platform call — ok, or failed with a reason a
// person can read ("no GL ES 3.0 context: ..."). Callers must look at it.
#pragma once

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

} // namespace gh
