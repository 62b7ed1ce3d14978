/*
 * Keeps a process-wide list of custom order classes and answers questions about an order by
 * finding its class by GUID and forwarding the call. Classes register and unregister themselves by
 * pointer; the list does not own them, so each must outlive its registration. The forwarding
 * functions at the end go through GetCustomOrderClass and therefore raise for an unregistered
 * GUID.
 */
#include "tourism/common/vkcCustomOrder.h"

#include <algorithm>
#include <memory>

#include "runtime/pulSysUtils.h"

namespace {

// Absent until the first registration, like the list it stands for.
std::unique_ptr<std::vector<const TvkcCustomOrderClass*>>& Registry() {
  // A function-local static exists from the first call on, so registration also works from static
  // initialisers of other units.
  static std::unique_ptr<std::vector<const TvkcCustomOrderClass*>> Classes;
  return Classes;
}

}  // namespace

void RegisterCustomOrderClass(const TvkcCustomOrderClass* Class) {
  if (!Class) return;
  auto& Classes = Registry();
  if (!Classes) Classes = std::make_unique<std::vector<const TvkcCustomOrderClass*>>();
  // Registering the same pointer twice keeps one entry.
  if (std::find(Classes->begin(), Classes->end(), Class) == Classes->end()) Classes->push_back(Class);
}

void UnregisterCustomOrderClass(const TvkcCustomOrderClass* Class) {
  auto& Classes = Registry();
  if (!Classes) return;
  Classes->erase(std::remove(Classes->begin(), Classes->end(), Class), Classes->end());
}

// Lookups find nothing afterwards; a later registration starts a new list.
void FinalizeCustomOrderClasses() { Registry().reset(); }

const TvkcCustomOrderClass* FindCustomOrderClass(const TGUID& Clsid) {
  const auto& Classes = Registry();
  if (!Classes) return nullptr;
  // When two classes share a GUID, the one registered first is found.
  for (const TvkcCustomOrderClass* Class : *Classes)
    if (Class->GetClsid() == Clsid) return Class;
  return nullptr;
}

const TvkcCustomOrderClass& GetCustomOrderClass(const TGUID& Clsid) {
  if (const TvkcCustomOrderClass* Class = FindCustomOrderClass(Clsid)) return *Class;
  throw Exception("Класс произвольного заказа с идентификатором '" + GUIDToString(Clsid) + "' не зарегистрирован");
}

void DescribeCustomOrderClasses(TvkcCustomOrderClassDataArray& Array) {
  const auto& Classes = Registry();
  // With no list the caller's array stays as it was; an existing but empty list clears it.
  if (!Classes) return;
  Array.clear();
  for (const TvkcCustomOrderClass* Class : *Classes)
    Array.push_back({Class->GetClsid(), Class->GetName(), Class->GetTouristProfileClsid()});
}

std::u16string GetCustomOrderClassValue(const TGUID& Clsid, const std::u16string& OrderData) {
  return GetCustomOrderClass(Clsid).GetOrderDescription(OrderData);
}

std::u16string GetCustomOrderDescription(const TGUID& Clsid, const std::u16string& Value) {
  return GetCustomOrderClass(Clsid).GetFinanceDescription(Value);
}

std::u16string GetCustomOrderTextOfClass(const TGUID& Clsid, const std::u16string& Value1,
                                         const std::u16string& Value2) {
  return GetCustomOrderClass(Clsid).GetFinanceDescriptionOfPair(Value1, Value2);
}

TGUID GetCustomOrderClassValue2(const TGUID& Clsid) { return GetCustomOrderClass(Clsid).GetTouristProfileClsid(); }

int32_t GetCustomOrderClassKind(const TGUID& Clsid) { return GetCustomOrderClass(Clsid).GetServiceMethod(); }
