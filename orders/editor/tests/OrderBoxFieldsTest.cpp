// The fields a plain order box shows for each kind: an accommodation order's nights and rooms are
// two fields with their own captions.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "orders/editor/vkoOrderEditBox.h"

namespace {

std::string CaptionOf(int32_t OrderType, const char* Field) {
  for (const TvkoOrderBoxField& F : TvkoOrderBookServiceLinkBox::FieldsOf(OrderType))
    if (std::strcmp(F.Name, Field) == 0) return F.Caption;
  return {};
}

}  // namespace

TEST(OrderBoxFields, AccommodationCaptionsNameWhatTheFieldsHold) {
  struct Case {
    const char* Field;
    const char* Caption;
  };
  for (const Case& C : {Case{"OrderAmount", "Кол-во суток:"}, Case{"RoomCount", "Количество номеров:"},
                        Case{"BeginDate", "Дата заезда:"}, Case{"EndDate", "Дата выезда:"}})
    EXPECT_EQ(CaptionOf(101, C.Field), C.Caption) << C.Field;
  for (const TvkoOrderBoxField& F : TvkoOrderBookServiceLinkBox::FieldsOf(101)) {
    if (std::strcmp(F.Caption, "Количество номеров:") == 0) {
      EXPECT_STREQ(F.Name, "RoomCount");
    }
  }
}
