#pragma once

#include <stdexcept>
#include <string>

namespace quenarde {

// Root of the program's exceptions. The message is UTF-8 text; ClassName()
// gives the name that messages such as "Exceção %s: %s" print.
class Exception : public std::runtime_error {
public:
  explicit Exception(const std::string& pMessage) : std::runtime_error(pMessage) {}
  virtual const char* ClassName() const noexcept { return "Exception"; }
  std::string Message() const { return what(); }
  // Throws a copy of this exception, of the same class and with the same
  // data (error codes included), whose message is pMessage.
  [[noreturn]] virtual void RaiseWithMessage(const std::string& pMessage) const {
    throw Exception(pMessage);
  }
};

#define QUENARDE_EXCEPTION(Name, Base)                                    \
  class Name : public Base {                                              \
  public:                                                                 \
    using Base::Base;                                                     \
    const char* ClassName() const noexcept override { return #Name; }     \
    [[noreturn]] void RaiseWithMessage(const std::string& pMessage) const \
        override {                                                        \
      throw Name(pMessage);                                               \
    }                                                                     \
  }

QUENARDE_EXCEPTION(EConvertError, Exception);
QUENARDE_EXCEPTION(ERangeError, Exception);
QUENARDE_EXCEPTION(EInvalidCast, Exception);
QUENARDE_EXCEPTION(EVariantError, Exception);
QUENARDE_EXCEPTION(EInOutError, Exception);
QUENARDE_EXCEPTION(EFOpenError, Exception);
QUENARDE_EXCEPTION(EFCreateError, Exception);
QUENARDE_EXCEPTION(EArgumentException, Exception);
QUENARDE_EXCEPTION(EDatabaseError, Exception);

// Re-raises E with the message pMessage, keeping its class and data when it
// is one of ours; any other exception becomes a plain Exception.
[[noreturn]] inline void RaiseWithMessage(const std::exception& E, const std::string& pMessage) {
  if (const auto* vOurs = dynamic_cast<const Exception*>(&E)) vOurs->RaiseWithMessage(pMessage);
  throw Exception(pMessage);
}

// Class name of any exception: ours report their own, the standard ones a
// stable generic name.
inline const char* ExceptionClassName(const std::exception& E) noexcept {
  if (const auto* vOurs = dynamic_cast<const Exception*>(&E)) {
    return vOurs->ClassName();
  }
  return "Exception";
}

}  // namespace quenarde
