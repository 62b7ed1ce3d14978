/*
 * Builds display texts by reading ids or small codes, finding their records in shared lookup
 * datasets and joining the names found. Most functions keep no state of their own: data comes in
 * as a variant, id or dataset, and a string goes out or is written to a reference argument. The
 * longest path is the hotel list, where a packed integer list is split into groups and hotels, the
 * groups are widened through their parent links, and hotels already covered by a group are left
 * out. The functions for grid cells and drop-down lists only replace or extend a text the caller
 * already has. The last two functions turn a message into a question and pass it to a process-wide
 * hook.
 */
#include "tourism/common/vkcNameTexts.h"

#include <algorithm>
#include <set>
#include <vector>

#include "framework/garReferenceLookup.h"
#include "runtime/pulCodePage.h"
#include "clientdata/pulDBClient.h"
#include "runtime/pulLists.h"
#include "runtime/pulVariants.h"
#include "tourism/common/vkcCommonLookups.h"
#include "tourism/common/vkcCommonUtils.h"
#include "tourism/common/vkcIdLists.h"
#include "tourism/common/vkcMoneyValues.h"
#include "tourism/common/vkcTextUtils.h"

std::string FormatPersonFullName(TpulLanguageId Language, TDataSet& DataSet) {
  auto Name = [&](const char* Field) { return WideToUtf8(GetMLText(GetFieldMLValue(DataSet.FieldByName(Field)), Language)); };
  std::string Text = Name("LastName_multilanguage");
  // The first name is read only when a last name exists, while the middle name below is added on
  // its own condition.
  if (!Text.empty()) Text += " " + Name("FirstName_multilanguage");
  const std::string Middle = Name("MiddleName_multilanguage");
  if (!Middle.empty()) Text += " " + Middle;
  return Text;
}

std::string JoinListNames(const TpulVariantList& Ids, TpulLanguageId Language) {
  std::string Text;
  for (int32_t I = 0; I < Ids.Count(); ++I) {
    std::u16string Name;
    GetReferenceName(&VkcLookup("cdsTouristTypeLookup"), Ids.GetValue(I), Language, true, "name_multilanguage",
                     "shortname", Name);
    AppendNonEmpty(Text, WideToUtf8(Name), ", ");
  }
  return Text;
}

// The quoting lets each item be told apart again when the text is split: the items a, b c, d"e and
// an empty one give a,"b c","d""e","".
std::string MakeCommaText(const std::vector<std::string>& Items) {
  std::string Text;
  for (size_t I = 0; I < Items.size(); ++I) {
    const std::string& Item = Items[I];
    // An empty item is quoted too, so it shows as "" and not as nothing between two commas.
    bool Quote = Item.empty();
    // Control characters and the blank force quotes. The test C >= 0 keeps bytes of multi-byte
    // UTF-8 characters, negative where char is signed, from counting as control characters, so
    // Cyrillic words alone stay unquoted.
    for (char C : Item)
      if ((C >= 0 && C <= ' ') || C == ',' || C == '"') Quote = true;
    if (I > 0) Text += ',';
    if (!Quote) {
      Text += Item;
      continue;
    }
    Text += '"';
    for (char C : Item) {
      // A quote inside the item is doubled, otherwise it would read as the end of the item.
      if (C == '"') Text += '"';
      Text += C;
    }
    Text += '"';
  }
  return Text;
}

// Rewrites CommaText in place. Quoting is decided again on the prefixed items, so a prefix
// containing a blank or comma makes each of them quoted.
void PrefixListItems(const std::string& Prefix, std::string& CommaText) {
  TStringArray Items;
  SplitListText(CommaText, Items, false, false);
  for (std::string& Item : Items) Item = Prefix + Item;
  CommaText = MakeCommaText(Items);
}

std::string FormatServiceQuantity(int32_t Quantity, const Variant& ServiceId, bool WithNumber) {
  Variant Method;
  LookupReferenceValues(&VkcLookup("cdsServiceLookup"), ServiceId, "ServiceMethod", Method);
  // A ServiceMethod that gives no integer is passed on as method 0.
  return FormatServiceMethodQuantity(Quantity, VarToIntDef(Method, 0), WithNumber);
}

std::string FormatAbodePacketNames(const Variant& PacketValue, TpulLanguageId Language, const std::string& NameField) {
  if (VarIsEmptyValue(PacketValue)) return std::string();
  TpulClientDataSet Packets;
  // The value holds the packet in its text form, so it is turned back into bytes before the
  // dataset loads it.
  Packets.SetData(PacketTextToBytes(PacketValue));
  std::string Text;
  std::vector<std::string> Seen;
  for (Packets.First(); !Packets.Eof(); Packets.Next()) {
    const Variant Id = Packets.FieldByName("AbodePacketId")->Value();
    // Ids are compared by their text. Repeated rows of one packet are skipped, and names keep the
    // order in which their ids first appear.
    const std::string Key = VarToStr(Id);
    if (std::find(Seen.begin(), Seen.end(), Key) != Seen.end()) continue;
    Seen.push_back(Key);
    if (!Text.empty()) Text += ", ";
    // Each name brings its own leading blank besides the ", " separator: one packet A gives " A",
    // two packets A and B give "*  A,  B".
    Text += " " + GetReferenceRecordDisplayName(VkcLookup("cdsAbodePacketLookup"), Id, Language, true, NameField,
                                                "ShortName", "ExternalOwned");
  }
  // The star depends on distinct ids, not on rows, so three rows of the same packet get none.
  return Seen.size() > 1 ? "* " + Text : Text;
}

namespace {

// With UseLanguage the name is taken in the given language; without it the record's display text
// is used and Language has no effect.
std::string NameOf(TpulCustomClientDataSet& Lookup, int32_t Id, TpulLanguageId Language, bool UseLanguage) {
  std::u16string Name;
  if (UseLanguage)
    GetReferenceName(&Lookup, Variant(Id), Language, true, "name_multilanguage", "shortname", Name);
  else
    GetReferenceDisplayText(&Lookup, Variant(Id), true, "shortname", "externalowned", "name_multilanguage", Name);
  return WideToUtf8(Name);
}

}  // namespace

// For example [2, 10, -20, 300] means two groups, 10 with its subgroups and 20 alone, followed by
// hotel 300. The groups are resolved first because the hotel part needs the complete set of
// collected ids to decide which hotels to leave out.
std::string FormatHotelListText(const Variant& Value, TpulLanguageId Language, bool UseLanguage) {
  const TIntegerArray List = UnpackIds(Value);
  if (List.empty()) return std::string();
  // A single element is a marker and not a group count, so this test must come before the count is
  // read; [0] also gives "(Обязательно)".
  if (List.size() == 1) return List[0] == -1 ? "(Необязательно)" : "(Обязательно)";
  const int64_t GroupCount = List[0];
  // Guards the indexing below: [3, 5, 7] announces three groups but holds two more values, so it
  // gives an empty text, as does a negative count in a longer list.
  if (GroupCount < 0 || GroupCount > static_cast<int64_t>(List.size()) - 1) return std::string();
  TpulCustomClientDataSet& Groups = VkcOpenLookup("cdsGroupHotelLookup");
  std::set<int32_t> Collected;
  std::string GroupNames;
  for (int64_t I = 1; I <= GroupCount; ++I) {
    const int32_t Id = List[static_cast<size_t>(I)];
    // The sign only says whether to descend; the id itself is the absolute value.
    const int32_t Group = Id < 0 ? -Id : Id;
    Collected.insert(Group);
    if (Id > 0) {
      // Every subgroup, at any depth; a group met again is not walked again.
      std::vector<int32_t> Pending{Group};
      while (!Pending.empty()) {
        const int32_t Parent = Pending.back();
        Pending.pop_back();
        const int32_t Count = Groups.RecordCount();
        for (int32_t R = 1; R <= Count; ++R) {
          const Variant Row = Groups.GetRecordValues(R, "Id;ParentId");
          const Variant ParentId = VarArrayGet(Row, {VarArrayLowBound(Row, 1) + 1});
          // The empty test comes first, so that a top-level group without a parent is not compared
          // as if its parent were 0.
          if (VarIsEmptyValue(ParentId) || VarToIntOrZero(ParentId) != Parent) continue;
          const int32_t Child = VarToIntOrZero(VarArrayGet(Row, {VarArrayLowBound(Row, 1)}));
          // A child is queued only when it is new to the set, so the walk ends even if the parent
          // links form a circle.
          if (Collected.insert(Child).second) Pending.push_back(Child);
        }
      }
    }
    AppendNonEmpty(GroupNames, NameOf(Groups, Group, Language, UseLanguage), "; ");
  }
  TpulCustomClientDataSet& Hotels = VkcOpenLookup("cdsHotelLookup");
  TpulClientDataSet Clone;
  // The search below moves a cloned cursor, so the shared hotel lookup keeps its own current
  // record.
  Clone.CloneCursor(&Hotels, true);
  TpulClientDataSet HotelGroups;
  // The nested dataset is bound to the clone, so its rows are the groups of whichever hotel the
  // clone stands on. The clone must therefore be positioned before these rows are read.
  HotelGroups.SetDataSetDataSet(&Clone);
  HotelGroups.SetDataSetFieldName("vkc_HotelGroup");
  HotelGroups.Open();
  std::string HotelNames;
  // Hotel ids start right after the groups. Ids not found in the lookup are skipped without a
  // message.
  for (size_t I = static_cast<size_t>(GroupCount) + 1; I < List.size(); ++I) {
    if (!Clone.LocateByKey(Variant(List[I]), 0)) continue;
    bool InGroup = false;
    for (HotelGroups.First(); !HotelGroups.Eof() && !InGroup; HotelGroups.Next())
      InGroup = Collected.count(VarToIntDef(HotelGroups.FieldByName("GroupId")->Value(), 0)) > 0;
    // A hotel belonging to a collected group is already covered by it. With [1, 10, 300, 400],
    // where 300 lies in a subgroup of 10, only 400 is named.
    if (!InGroup) AppendNonEmpty(HotelNames, NameOf(Hotels, List[I], Language, UseLanguage), "; ");
  }
  std::string Text;
  // The group line ends with a line break even when no hotel names follow; with a group count of 0
  // the text has only the hotel part.
  if (GroupCount > 0) Text = "Группы: " + GroupNames + ". " + "\r\n";
  if (!HotelNames.empty()) Text += "Объекты размещения: " + HotelNames;
  return Text;
}

// The current language only fills the parameter here, since display texts are chosen without it.
std::string FormatHotelListDisplayText(const Variant& Value) { return FormatHotelListText(Value, VkcCurrentLanguage(), false); }

std::string FormatHotelListLanguageText(const Variant& Value, TpulLanguageId Language) {
  return FormatHotelListText(Value, Language, true);
}

std::u16string FormatRoomTypeText(const Variant& CategoryId, TpulLanguageId Language,
                                  TpulCustomClientDataSet* CategoryDataSet) {
  // A caller's own dataset replaces the shared category lookup for both the name and the
  // RoomTypeId; the room type itself still comes from the shared lookup.
  TpulCustomClientDataSet& Categories = CategoryDataSet ? *CategoryDataSet : VkcLookup("cdsHotelRoomCategoryLookup");
  const std::string Category =
      GetReferenceRecordDisplayName(Categories, CategoryId, Language, true, "Name", "ShortName", "ExternalOwned");
  Variant RoomTypeId;
  LookupReferenceValues(&Categories, CategoryId, "RoomTypeId", RoomTypeId);
  if (VarIsEmptyValue(RoomTypeId)) return Utf8ToWide(Category);
  const std::string RoomType = GetReferenceRecordDisplayName(VkcLookup("cdsRoomTypeLookup"), RoomTypeId, Language, true,
                                                             "Name", "ShortName", "ExternalOwned");
  return Utf8ToWide(RoomType + " " + Category);
}

std::string GetTourDisplayName(const Variant& TourId, TpulLanguageId Language) {
  return GetReferenceRecordDisplayName(VkcLookup("cdsTourLookup"), TourId, Language, true, "Name_MultiLanguage",
                                       "ShortName", "ExternalOwned");
}

std::string GetPriceKindCaption(int32_t Kind) {
  switch (Kind) {
    case 0: return "(бесплатно)";
    case 1: return "(Исходный тариф)";
    case 2: return "(Номинальная стоимость)";
    case 3: return "(Продажная стоимость)";
    case 4: return "(Комиссия)";
    case 5: return "(Скидка)";
    default: return std::string();
  }
}

void GetTransferCellText(const Variant& CellValue, const Variant& TransferId, std::string& Text) {
  // A filled cell leaves Text untouched, so the caller's text for it stays in place.
  if (!VarIsEmptyValue(CellValue)) return;
  Variant Individual;
  LookupReferenceValues(&VkcLookup("cdsTransferLookup"), TransferId, "Individual", Individual);
  Text = VarToBoolOrFalse(Individual) ? "(За машину)" : "(Любой)";
}

void GetServiceCellText(const Variant& CellValue, const Variant& ServiceId, std::string& Text) {
  if (!VarIsEmptyValue(CellValue)) return;
  Variant Individual;
  LookupReferenceValues(&VkcLookup("cdsServiceLookup"), ServiceId, "IsIndividual", Individual);
  // The flag works the other way round than for transfers: a set flag gives "(Любой)". Null is
  // tested separately so that an unset flag counts as individual and does not fall to "(На
  // группу)".
  Text = Individual.IsNull() || VarToBoolOrFalse(Individual) ? "(Любой)" : "(На группу)";
}

namespace {

// A plain name field's value as a name in every language (the packet's and category's "Name").
Variant AsMultiLanguage(const Variant& Name, TpulLanguageId Language) {
  // An array is taken as a name already held per language and passes unchanged, as does an empty
  // value. Plain text is stored under the given language, the same one both callers then ask for.
  if (VarIsEmptyValue(Name) || Name.IsArray()) return Name;
  Variant Text;
  SetMLText(Text, Language, Utf8ToWide(VarToStr(Name)));
  return Text;
}

}  // namespace

std::string RoomCategoryListCellText(int Column, const std::string& CellText, const Variant& CategoryName,
                                     bool ExternalOwned, const Variant& RoomTypeId, TpulLanguageId Language) {
  if (Column != 0 && Column != 1) return CellText;
  TpulCustomClientDataSet* Types = FindVkcLookup("cdsRoomTypeLookup");
  // Without the room type lookup or a room type the cell keeps its text, even for an outside
  // owner's record.
  if (!Types || VarIsEmptyValue(RoomTypeId)) return CellText;
  if (Column == 0 && !ExternalOwned)
    return GetReferenceRecordDisplayName(*Types, RoomTypeId, Language, true, "Name_MultiLanguage") + " " + CellText;
  // Column 0 gets here only for an outside owner's record, since own records returned above; hence
  // the fixed true for the ownership argument. Column 1 already holds the name and is used as it
  // is.
  const std::string Own =
      Column == 0 ? GetDisplayNameText(AsMultiLanguage(CategoryName, Language), CellText, Language, true, true) : CellText;
  std::u16string Type;
  GetReferenceName(Types, RoomTypeId, Language, true, "Name_MultiLanguage", "ShortName", Type);
  return WideToUtf8(Type) + " " + Own;
}

std::string AbodePacketListCodeText(const std::string& CellText, const Variant& PacketName, bool ExternalOwned,
                                    TpulLanguageId Language) {
  return GetDisplayNameText(AsMultiLanguage(PacketName, Language), CellText, Language, ExternalOwned, true);
}

void GetHotelRoomCategoryCellText(const Variant& CellValue, std::string& Text) {
  if (VarIsEmptyValue(CellValue)) Text = "(Все)";
}

// Codes without a case, 0 and positive ones included, give an empty text, so a caller can tell by
// it that there is no message. Codes -921 and -221 share one message, so a text does not always
// lead back to a single code.
std::string GetHotelContractErrorText(int32_t Code) {
  switch (Code) {
    case -998: return "Невозможно отменить разбитие графика заезда (график связан с другими изменениями)";
    case -950: return "Невозможно перенести номера из-за наличия разрыва заездов в графике приемнике";
    case -921: return "Дублирование пометки по запросу";
    case -911: return "Невозможно отменить создание графика заезда (график связан с другими изменениями)";
    case -910: return "Изменение уже отменено";
    case -909: return "Невозможно отменить создание графика заезда (есть брони)";
    case -908: return "Невозможно отменить создание графика заезда (выделены блоки)";
    case -907: return "Невозможно отменить разбитие графика заезда (есть брони)";
    case -906: return "Невозможно отменить разбитие графика заезда (из разбитого графика выделены блоки)";
    case -905: return "Невозможно уменьшить количество номеров";
    case -904: return "Невозможно удалить номер. Номер занят";
    case -903: return "Невозможно отменить квоту номеров по запросу (есть брони по запросу)";
    case -902: return "Невозможно отменить квоту номеров по запросу";
    case -901: return "Период изменения не соответствует графику заезда";
    case -900: return "Изменение к договору не найдено";
    case -408: return "Пересечение графиков с разным расчетом стоимости в одной квоте";
    case -407: return "Тариф продажи в разрешении на продажу объекта размещения не соответствует базовому тарифу договора";
    case -406: return "Период действия квоты превышает период действия разрешения";
    case -405: return "Квота входит в более чем одно разрешение на продажу";
    case -240: return "Изменение статуса договора невозможно, так как у него существуют основные квоты.";
    case -239: return "Договор уже закрыт";
    case -232: return "Изменение статуса договора невозможно, так как существуют брони на оформлении.";
    case -231: return "Изменение статуса договора невозможно, так как существуют блоки турагентства в работе.";
    case -221: return "Дублирование пометки по запросу";
    case -203: return "Период квоты номеров не соответствует графикам заездов";
    case -202: return "Шаги заездов не соответствуют периоду заездов";
    case -201: return "Пересечение номеров номеров ";
    case -21: return "Расхождение периода действия основной квоты и периода действия договора  ссылающихся квот";
    case -20: return "Дублирование канала продаж для основной квоты";
    case -19: return "Квота является основной для других квот и не может сама ссылаться на основную квоту";
    case -18: return "Удаленное взаимодействие невозможно. Не определен технический график заездов для данной квоты";
    case -17: return "Квота с таким кодом уже существует ";
    default: return std::string();
  }
}

std::string ContinueQuestionText(const std::string& Text, bool NewLine) {
  const char* const Question = "Продолжить?";
  // The emptiness test must come first, because back() on an empty string is undefined. A text
  // already ending in a line break or blank gets no second separator: "A" gives "A Продолжить?",
  // and so does "A ".
  if (!Text.empty() && (Text.back() == '\n' || Text.back() == '\r' || Text.back() == ' ')) return Text + Question;
  return Text + (NewLine ? "\r\n" : " ") + Question;
}

bool ConfirmContinue(const std::string& Text, bool NewLine) {
  const auto& Hook = ConfirmWarningHook();
  // The hook is tested before the call. When none is set nothing is asked and the result is false,
  // the same as a refusal.
  return Hook && Hook(ContinueQuestionText(Text, NewLine), 2);
}
