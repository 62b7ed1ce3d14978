/*
 * Turns one hotel contract change record into a line of Russian text. ReadHotelContractChange
 * copies the dataset's current record into a plain TvkcContractChange, and
 * HotelContractChangeDescription builds the sentence from that struct alone, so wording needs no
 * dataset. The numeric kind steers everything: it picks the title and decides which of names,
 * dates and room count appear. Dataset fields are looked up softly, so a dataset without a given
 * column still yields a description.
 */
#include "tourism/common/vkcContractChangeTexts.h"

#include "clientdata/DB.h"
#include "clientdata/pulDBClient.h"
#include "runtime/pulSysUtils.h"
#include "runtime/pulVariants.h"
#include "tourism/common/vkcCommonLookups.h"
#include "tourism/common/vkcDisplayTexts.h"
#include "tourism/common/vkcTextUtils.h"

std::string HotelContractChangeKindText(const Variant& ChangeKind) {
  static const char* const Texts[] = {"Добавление номеров",
                                      "Удаление номеров",
                                      "Перенос номеров графика заездов",
                                      "Разделение графика",
                                      "Новый график заездов",
                                      "Синхронизация",
                                      "Синхронизация тарифов",
                                      "Синхронизация ограничений",
                                      "Продление графика",
                                      "Изменение сопоставлений в таблице трансляций"};
  const int32_t Kind = VarToIntDef(ChangeKind, 0);
  // Kinds count from 1 and the array from 0, so kind 3 reads Texts[2]. An empty kind became 0
  // above and gets the fallback text.
  return Kind >= 1 && Kind <= 10 ? Texts[Kind - 1] : "Неизвестное изменение";
}

namespace {

std::string DateText(const Variant& V) { return VarIsEmptyValue(V) ? std::string() : FormatDateText(V.AsDateTime()); }

}  // namespace

std::string HotelContractChangeDescription(const TvkcContractChange& C) {
  // These kinds have no details to show: the title is the whole description.
  if ((C.Kind >= 6 && C.Kind <= 8) || C.Kind == 10) return HotelContractChangeKindText(Variant(C.Kind));
  // One missing date drops the whole period from the general form below.
  const bool Period = !VarIsEmptyValue(C.BeginDate) && !VarIsEmptyValue(C.EndDate);
  if (C.Kind == 9)
    return Format("Продление графика %s с %s по %s",
                  {Variant(C.SourceName), Variant(DateText(C.BeginDate)), Variant(DateText(C.EndDate))});
  // Pieces are appended in a fixed order. Kind 3 from "A" to "B" with 2 rooms, no dates, category
  // "Std" and type "Dbl" gives "A->B, 2, Std(Dbl)".
  std::string Text = C.Kind == 5 ? "+ " + C.SourceName : C.SourceName;
  if (C.Kind == 3) Text += "->" + C.DestName;
  if (Period) Text += ", " + Format("%s - %s", {Variant(DateText(C.BeginDate)), Variant(DateText(C.EndDate))});
  const int64_t Rooms = VarIsEmptyValue(C.RoomQuantity) ? 0 : C.RoomQuantity.AsInt64();
  if (Rooms != 0) {
    // Only kinds 1 to 3 print the count; kind 3 moves rooms, so it carries no sign.
    const std::string Sign = C.Kind == 1 ? "+" : C.Kind == 2 ? "-" : "";
    if (C.Kind >= 1 && C.Kind <= 3) Text += ", " + Sign + std::to_string(Rooms);
  }
  if (C.ByRequest) Text += "(/?)";
  if (!C.RoomCategory.empty()) Text += ", " + C.RoomCategory + "(" + C.RoomType + ")";
  return Text;
}

namespace {

std::string ScheduleName(TDataSet& D, const char* MLField, const char* ShortField, uint32_t Language) {
  TField* Short = D.FindField(ShortField);
  const std::string ShortName = Short ? Short->AsString() : std::string();
  TField* Name = D.FindField(MLField);
  // Without the multi-language column the short name is used as it stands.
  if (!Name) return ShortName;
  return GetDisplayNameText(Name->AsVariant(), ShortName, Language, true, true);
}

Variant FieldValue(TDataSet& D, const char* Field) {
  TField* F = D.FindField(Field);
  return F ? F->AsVariant() : Variant::Null();
}

}  // namespace

TvkcContractChange ReadHotelContractChange(TDataSet& D, uint32_t Language) {
  TvkcContractChange C;
  C.Kind = VarToIntDef(FieldValue(D, "ChangeKind"), 0);
  C.SourceName = ScheduleName(D, "SourceVTTName_multilanguage", "SourceVisitTimetableShortName", Language);
  C.DestName = ScheduleName(D, "DestVTTName_multilanguage", "DestVisitTimetableShortName", Language);
  C.BeginDate = FieldValue(D, "BeginDate");
  C.EndDate = FieldValue(D, "EndDate");
  C.RoomQuantity = FieldValue(D, "RoomQuantity");
  const Variant ByRequest = FieldValue(D, "ByRequest");
  // The emptiness test comes first so that an empty value is never converted to a boolean.
  C.ByRequest = !VarIsEmptyValue(ByRequest) && ByRequest.AsBoolean();
  const Variant Category = FieldValue(D, "RoomCategoryId");
  // The type is looked up only along with a category, because the description prints it only
  // inside the category's brackets.
  if (!VarIsEmptyValue(Category)) {
    C.RoomCategory = GetReferenceRecordDisplayName(VkcLookup("cdsHotelRoomCategoryLookup"), Category, Language, true);
    C.RoomType = GetReferenceRecordDisplayName(VkcLookup("cdsRoomTypeLookup"), FieldValue(D, "RoomTypeId"), Language, true);
  }
  return C;
}
