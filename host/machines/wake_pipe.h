#pragma once
// A pipe whose only use is to wake a thread that waits in poll(2), so that a blocking receive
// can be ended from another thread without closing the socket under it.

#include <optional>
#include <variant>

#include "host/machines/system_error.h"

namespace varnel::machines {

class WakePipe {
 public:
  static std::variant<WakePipe, SystemError> open();

  WakePipe(WakePipe&& other) noexcept;
  WakePipe& operator=(WakePipe&& other) noexcept;
  WakePipe(const WakePipe&) = delete;
  WakePipe& operator=(const WakePipe&) = delete;
  ~WakePipe();

  void wake() const;
  int readableDescriptor() const { return readEnd_; }

 private:
  WakePipe(int readEnd, int writeEnd) : readEnd_(readEnd), writeEnd_(writeEnd) {}
  void close();

  int readEnd_ = -1;
  int writeEnd_ = -1;
};

}  // namespace varnel::machines
