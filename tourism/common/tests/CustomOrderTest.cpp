// The registry of custom order classes.
#include <gtest/gtest.h>

#include "runtime/pulSysUtils.h"
#include "tourism/common/vkcCustomOrder.h"

namespace {

// Each override marks its text in its own way, so an expected value shows which virtual method a
// registry function reached: u"x" becomes "описание x" through GetOrderDescription and "ф:x"
// through GetFinanceDescription.
struct TTestOrderClass : TvkcCustomOrderClass {
  TGUID Id;
  std::string Name;
  int32_t Method;
  TTestOrderClass(const char* Guid, const char* AName, int32_t AMethod) : Id(TextToGUID(Guid)), Name(AName), Method(AMethod) {}
  std::u16string GetOrderDescription(const std::u16string& Data) const override { return u"описание " + Data; }
  std::u16string GetFinanceDescription(const std::u16string& V) const override { return u"ф:" + V; }
  std::u16string GetFinanceDescriptionOfPair(const std::u16string& A, const std::u16string& B) const override {
    return A + u"/" + B;
  }
  std::string GetName() const override { return Name; }
  TGUID GetClsid() const override { return Id; }
  // The profile id is the same for each instance and differs from kId, so it can't be mistaken for
  // the class id.
  TGUID GetTouristProfileClsid() const override { return TextToGUID("{00000000-0000-0000-0000-0000000000AA}"); }
  int32_t GetServiceMethod() const override { return Method; }
};

const char* const kId = "{12345678-1234-1234-1234-123456789ABC}";

}  // namespace

TEST(CustomOrderClasses, EmptyRegistry) {
  // Drops whatever registry an earlier test may have left, so the lookups below start with none.
  // Describing classes then leaves the two preset elements in place.
  FinalizeCustomOrderClasses();
  EXPECT_EQ(FindCustomOrderClass(TextToGUID(kId)), nullptr);
  TvkcCustomOrderClassDataArray Array(2);
  DescribeCustomOrderClasses(Array);
  EXPECT_EQ(Array.size(), 2u);  // untouched
  try {
    GetCustomOrderClassKind(TextToGUID(kId));
    FAIL();
  } catch (const Exception& E) {
    EXPECT_EQ(E.Message(), "Класс произвольного заказа с идентификатором '{12345678-1234-1234-1234-123456789ABC}' не зарегистрирован");
  }
}

TEST(CustomOrderClasses, FirstRegisteredAnswers) {
  // Both objects share one id and differ in method, 2 against 3, so the returned kind tells which
  // one answered. The lookup returns the registered pointer itself, so these locals must be
  // unregistered before they go out of scope.
  TTestOrderClass First(kId, "Первый", 2), Second(kId, "Второй", 3);
  RegisterCustomOrderClass(&First);
  RegisterCustomOrderClass(&Second);
  // Registering the same object again adds no entry: the description array below has two elements,
  // not three.
  RegisterCustomOrderClass(&First);
  EXPECT_EQ(FindCustomOrderClass(TextToGUID(kId)), &First);
  EXPECT_EQ(GetCustomOrderClassKind(TextToGUID(kId)), 2);
  EXPECT_EQ(GetCustomOrderClassValue(TextToGUID(kId), u"x"), u"описание x");
  EXPECT_EQ(GetCustomOrderDescription(TextToGUID(kId), u"1"), u"ф:1");
  EXPECT_EQ(GetCustomOrderTextOfClass(TextToGUID(kId), u"a", u"b"), u"a/b");
  EXPECT_EQ(GetCustomOrderClassValue2(TextToGUID(kId)), TextToGUID("{00000000-0000-0000-0000-0000000000AA}"));
  TvkcCustomOrderClassDataArray Array;
  DescribeCustomOrderClasses(Array);
  ASSERT_EQ(Array.size(), 2u);
  EXPECT_EQ(Array[1].Name, "Второй");
  UnregisterCustomOrderClass(&First);
  EXPECT_EQ(GetCustomOrderClassKind(TextToGUID(kId)), 3);
  UnregisterCustomOrderClass(&Second);
  // Array still holds two elements from the earlier call. An existing registry without classes
  // empties it, unlike the missing registry in the test above.
  DescribeCustomOrderClasses(Array);
  EXPECT_TRUE(Array.empty());  // the registry exists, empty
  FinalizeCustomOrderClasses();
}
