// The registry of custom order classes (order kind 105): each class turns a custom order's data
// into texts and names the tourist profile and service method its orders use. No module of this
// program registers one; the registry is an extension point.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "runtime/Variant.h"

// A custom order class: its answers are the class's own (one shared instance per class).
class TvkcCustomOrderClass {
public:
  virtual ~TvkcCustomOrderClass() = default;
  virtual std::u16string GetOrderDescription(const std::u16string& OrderData) const = 0;
  virtual std::u16string GetFinanceDescription(const std::u16string& Value) const = 0;
  virtual std::u16string GetFinanceDescriptionOfPair(const std::u16string& Value1,
                                                     const std::u16string& Value2) const = 0;
  virtual std::string GetName() const = 0;
  virtual TGUID GetClsid() const = 0;
  virtual TGUID GetTouristProfileClsid() const = 0;
  virtual int32_t GetServiceMethod() const = 0;
};

struct TvkcCustomOrderClassData {
  TGUID Clsid{};
  std::string Name;
  TGUID TouristProfileClsid{};
};
using TvkcCustomOrderClassDataArray = std::vector<TvkcCustomOrderClassData>;

// Appends the class (the caller keeps it alive until it unregisters it); a class registered
// twice is kept once.
void RegisterCustomOrderClass(const TvkcCustomOrderClass* Class);
void UnregisterCustomOrderClass(const TvkcCustomOrderClass* Class);
// Frees the registry (the module's shutdown).
void FinalizeCustomOrderClasses();

// The first class registered with the id, or nullptr.
const TvkcCustomOrderClass* FindCustomOrderClass(const TGUID& Clsid);
// The class; raises "Класс произвольного заказа с идентификатором '%s' не зарегистрирован".
const TvkcCustomOrderClass& GetCustomOrderClass(const TGUID& Clsid);
// The registered classes in registration order; the array stays as it was while none ever was.
void DescribeCustomOrderClasses(TvkcCustomOrderClassDataArray& Array);
std::u16string GetCustomOrderClassValue(const TGUID& Clsid, const std::u16string& OrderData);
std::u16string GetCustomOrderDescription(const TGUID& Clsid, const std::u16string& Value);
std::u16string GetCustomOrderTextOfClass(const TGUID& Clsid, const std::u16string& Value1,
                                         const std::u16string& Value2);
TGUID GetCustomOrderClassValue2(const TGUID& Clsid);
int32_t GetCustomOrderClassKind(const TGUID& Clsid);
