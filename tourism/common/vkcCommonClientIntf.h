// Interfaces of the tourism layer that business code is handed: the employee environment and the
// author environment that fills the creator of a new record, and the cast that asks an object
// for one of them.
#pragma once

#include <memory>

#include "runtime/Variant.h"

// {33F7BBBF-C0FD-4276-AAD8-0D34F7379FAF}
class IvkcEnvironment : public virtual IInterface {
public:
  virtual Variant GetEmployeeId() = 0;
  virtual Variant GetOrgId() = 0;
  virtual Variant GetExchangeRuleId() = 0;
};

// {3D8B6572-4380-4806-8748-F3E6F019615E}
class IvkcAuthorEnvironment : public virtual IInterface {
public:
  virtual TGUID GetUserGUID() = 0;
  virtual Variant GetContactName() = 0;
  virtual Variant GetEmployeeId() = 0;
  virtual Variant GetPartnerContactId() = 0;
  virtual Variant GetContactPositionId() = 0;
};

// {99794A2C-563C-4CFA-A627-0E1A4FFF5171}: a set of organisations that an organisation lookup box
// hands to partner and contract searches.
class IvkcOrgFilter : public virtual IInterface {
public:
  virtual bool ContainsOrg(const Variant& OrgId) = 0;
};

// The platform's no-interface result.
inline constexpr int32_t E_NOINTERFACE_CODE = static_cast<int32_t>(0x80004002u);

// The object's interface I; an object without it (or none) raises the platform's OLE error for
// E_NOINTERFACE.
[[noreturn]] void RaiseNoInterface();
template <class I>
std::shared_ptr<I> QueryVkcInterface(const std::shared_ptr<IInterface>& Object) {
  if (auto Result = std::dynamic_pointer_cast<I>(Object)) return Result;
  RaiseNoInterface();
}

inline std::shared_ptr<IvkcAuthorEnvironment> AsAuthorEnvironment(const std::shared_ptr<IInterface>& Object) {
  return QueryVkcInterface<IvkcAuthorEnvironment>(Object);
}
