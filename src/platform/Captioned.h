#pragma once

#include <string>

namespace quenarde {

// A form whose title-bar text can be read and replaced (the VCL's Caption).
// Implementations wrap a toolkit window (the Qt adapter lives in app/) or
// stand in for one in tests. User-interface thread only.
class TCaptioned {
 public:
  virtual ~TCaptioned() = default;
  virtual std::string Caption() const = 0;
  virtual void SetCaption(const std::string& pCaption) = 0;
};

}  // namespace quenarde
