// GfxStatus: the result of a fallible graphics or image call — ok, or failed with a reason a
// person can read ("no GL ES 3.0 context: ..."). Callers must look at it.
#pragma once

#include <string>
#include <utility>

namespace gh {

class [[nodiscard]] GfxStatus {
  public:
    static GfxStatus Ok() { return GfxStatus(); }
    static GfxStatus Fail(std::string reason) { return GfxStatus(std::move(reason)); }

    bool ok() const { return ok_; }
    explicit operator bool() const { return ok_; }
    /// Empty when ok.
    const std::string& reason() const { return reason_; }

  private:
    GfxStatus() = default;
    explicit GfxStatus(std::string reason) : ok_(false), reason_(std::move(reason)) {}

    bool ok_ = true;
    std::string reason_;
};

} // namespace gh
