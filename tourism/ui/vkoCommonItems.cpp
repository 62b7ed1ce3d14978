/*
 * Fills the repository map with ready-made editor properties, mostly from constant tables.
 * CreateVkoCommonItems walks the image combo, radio group and lookup tables and sets up apart the
 * items that need their own handlers: the reserved tick, the status check combo, the stop-sale
 * hours and the order numbers. The same image combo table later serves GetVkoImageComboHint, so a
 * caption changed there changes both the drop-down and the hints drawn from it. Item names are
 * compared without regard to case throughout.
 */
#include "tourism/ui/vkoCommonItems.h"

#include <QObject>

#include <vector>

#include "controls/grid/garEditProperties.h"
#include "controls/grid/garExtCtrls.h"
#include "runtime/pulStrUtils.h"
#include "runtime/pulVariants.h"
#include "controls/grid/garImageComboLook.h"
#include "tourism/cards/vkcCommonImages.h"
#include "tourism/common/vkoCommonDm.h"
#include "tourism/ui/vkcCheckCombos.h"
#include "tourism/ui/vkcImageCombos.h"
#include "tourism/ui/vkcLookupItems.h"
#include "tourism/ui/vkcValueItems.h"
#include "tourism/ui/vkoRecordTextLookups.h"

namespace {

// One choice of an image combo: the value stored in the field and the text shown for it. A Null
// value makes the "(Все)" choice, which Description never matches.
struct TItem {
  Variant Value;
  const char* Description;
};

// The Name is the repository key as well as the name by which FindDef looks up hints, so both uses
// change together.
struct TDef {
  const char* Name;
  std::vector<TItem> Items;
};

// The enumerations of order books and their orders. The module's pictures are its own, so every
// item shows its text (the items drawn by picture alone hint their texts as well).
const std::vector<TDef>& Defs() {
  // Built on the first call and kept until the program ends, so the pointers that FindDef returns
  // into it stay valid.
  static const std::vector<TDef> List = {
      {"erOrderBookEvent",
       {{1, "Изменение"}, {2, "Удаление"}, {3, "Аннуляция"}, {4, "Добавление"}, {5, "Оплата"}, {6, "Предоплата"}}},
      {"erOrderBookCommentSeverityImageComboBox", {{1, "Информация"}, {2, "Важно"}, {3, "Обратите особое внимание"}}},
      {"erOrderBookReservationImageComboBox",
       {{0, ""}, {1, "Частично из квоты"}, {2, "Из квоты"}, {3, "Забронировано у поставщика"}}},
      {"erOrderBookItem",
       {{100, "Тур"}, {101, "    Проживание"}, {102, "    Перевозка"}, {103, "    Трансфер"},
        {104, "    Дополнительные услуги"}, {200, "Все заказы"}, {300, "Прочие услуги"}, {400, "Итого"},
        {500, "История заявки"}}},
      {"erDataTypeImageCombobox", {{true, "Внутреннее"}, {false, "Внешнее"}}},
      {"erOrderBookCustomerImageCombobox", {{true, "Покупатель"}}},
      {"erLinkedTouristActionImageCombobox",
       {{1, "Добавление"}, {2, "Удаление"}, {3, "Изменение"}, {4, "Аннулирование"}, {5, "Нет действия"}}},
      {"erOrderBookHistoryEventCategoryImageCombobox",
       {{1000, "Добавление"}, {2000, "Удаление"}, {3000, "Изменение"}, {4000, "Аннулирование"}, {5000, "Ошибка"}}},
      {"erIsNonStandardImageComboBox", {{false, ""}, {true, "Услуга не по договору"}}},
      {"erOrderNonOnContract", {{true, "Не по договору"}, {false, "По договору"}}},
      {"erAbodeServiceImageCombobox", {{true, "Заказана услуга проживания"}}},
      {"erTranspOrderImageCombobox", {{true, "Заказана перевозка"}}},
      {"erTransferOrderImageCombobox", {{true, "Заказан трансфер"}}},
      {"erServiceOrderImageCombobox", {{true, "Заказана дополнительная услуга"}}},
      {"erCustomOrderImageCombobox", {{true, "Заказан произвольный заказ"}}},
      {"erContractTypeImageComboBox", {{1, "Проживание"}, {2, "Перевозка"}, {3, "Трансфер"}, {100, "Дополнительные услуги"}}},
      {"erOrderingMethodImageComboBox",
       {{Variant::Null(), "(Все)"}, {true, "Оформлено через Интернет"}, {false, "Оформлено туроператором"}}},
      {"erTranspContractChangesImagesComboBox",
       {{1, "Добавление мест"}, {2, "Удаление мест"}, {3, "Перенос мест"}, {4, "Добавить график в работу"},
        {5, "Вывести график из работы"}}},
      {"erEVoucherTaskStatusImageComboBox",
       {{Variant::Null(), "(Все)"}, {0, "Внесен"}, {1, "Отправлен"}, {2, "Ожидание"}, {3, "Обрабатан"}, {4, "Ошибка"},
        {5, "Завершен"}}},
      {"erEVoucherFillStatusComboBox", {{1, "Заполнены"}, {0, "Отсутствуют"}}},
  };
  return List;
}

// The date choices of the order lists; the chosen index is the value.
const struct {
  const char* Name;
  std::vector<const char*> Captions;
} RadioGroups[] = {
    {"erOrderAdobeDatesRadioGroupItem",
     {"Дата начала заказа", "Дата начала заказа попадает в выбранный период", "Даты проживания попадают в выбранный период",
      "Даты проживания пересекаются с выбранным периодом"}},
    {"erReservationDatesRadioGroupItem", {"Дата бронирования", "Дата бронирования попадает в выбранный период"}},
    {"erOrderTranspDatesRadioGroupItem", {"Дата отправления", "Дата отправления попадает в выбранный период"}},
};

// The order book statuses as the lists filter by them: a bit per status, Null for all.
const TgarCheckComboBoxItem BookStatuses[] = {
    {"(Все)", 0},          {"Бронь", 1},    {"Выписан счет", 2}, {"Выписан счет (достаточно средств в кошельке)", 6},
    {"Предоплачено", 3},   {"Предоплачено и закрыто", 7}, {"Оплачено", 4}, {"Оплачено и закрыто", 8},
    {"Аннулировано без штрафа", 5},
};
// The annulled books are asked for by their own check box of the lists, never from the drop-down.
constexpr int32_t AnnulledWithoutPenalty = 5;

// The lookups whose records their user gives (the editor's list source): name, key, list fields,
// the field shown.
const struct {
  const char* Name;
  const char* Key;
  const char* ListFields;
  // Zero-based position within ListFields: 4 in erSupplierContractLookup picks DisplayContract, 0
  // in erTouristLookup picks FullName_multilanguage. Reordering ListFields means adjusting it.
  int ListFieldIndex;
} BoundLookups[] = {
    {"erTouristLookup", "Id", "FullName_multilanguage;BirthDate", 0},
    {"erSupplierContractLookup", "Id", "DocNumber;DocDate;BeginDate;EndDate;DisplayContract", 4},
    {"erWalletLookup", "Id", "DocNumber;PartnerId;TownId", 0},
    {"erTranspSeatQuotaLookup", "Id", "BeginDate;EndDate;ShortName;TripTimetableName;DateGridValue;SeatQuantity", 2},
    {"erTranspContractQuotaPatternLookup", "TranspQuotaId", "ShortName;Name_multilanguage;TripId;DeparturePointId;ArrivalPointId", 0},
    {"erTranspContractQuotaLookup", "TranspQuotaId", "ShortName;Name_multilanguage;TripId;DeparturePointId;ArrivalPointId", 0},
    {"erTransportContractPatternLookup", "TranspContractId", "DocNumber;DocDate;BeginDate;EndDate", 0},
    {"erTransportContractLookup", "TranspContractId", "DocNumber;DocDate;BeginDate;EndDate", 0},
};

// Makes one item of the given class, names it and registers it, returning the concrete type so
// that the caller gets typed properties without a cast.
template <class TRepositoryItem>
TRepositoryItem* AddRepositoryItem(QObject* Owner, std::map<std::string, TgarEditRepositoryItem*>& Items, const char* Name) {
  auto* Item = new TRepositoryItem(Owner);
  Item->setObjectName(QString::fromUtf8(Name));
  // The key is lower case, so a search in the map must lower its name too. A name registered twice
  // keeps only the later item in the map, which is why names must differ by more than case.
  Items[AnsiLowerCase(Name)] = Item;
  return Item;
}

// A linear search over the image combo table; radio groups, lookups and the items built by hand
// are not in it and give nullptr.
const TDef* FindDef(const std::string& Name) {
  for (const TDef& D : Defs())
    if (AnsiSameText(D.Name, Name)) return &D;
  return nullptr;
}

// Finds the caption of the first item with the same value. Empty values on either side are passed
// over, so an unset field gets an empty text and not "(Все)"; a value outside the table gets an
// empty text too.
std::string Description(const TDef& D, const Variant& Value) {
  for (const TItem& I : D.Items)
    if (!VarIsEmptyValue(I.Value) && !VarIsEmptyValue(Value) && VarSameValues(I.Value, Value)) return I.Description;
  return {};
}

// The closing nullptr ends the walk in GetVkoImageComboHint and for users of VkoHintedItemNames,
// so new names go before it. A name added here also needs an entry in Defs or a branch of its own
// in GetVkoImageComboHint, otherwise no hint is found for it.
const char* const HintedItems[] = {"erOrderBookCommentSeverityImageComboBox", "erDataTypeImageCombobox",
                                   "erOrderBookReservationImageComboBox",     "erOrderingMethodImageComboBox",
                                   "erIsNonStandardImageComboBox",            "erOrderBookHistoryEventCategoryImageCombobox",
                                   "erOrderNonOnContract",                    nullptr};

}  // namespace

void CreateVkoCommonItems(QObject* Owner, std::map<std::string, TgarEditRepositoryItem*>& Items, TvkoCommonData* Data) {
  for (const TDef& D : Defs()) {
    TvkcImageComboBoxProperties* P = AddRepositoryItem<TvkcEditRepositoryImageComboBoxItem>(Owner, Items, D.Name)->GetProperties();
    // Image index -1 means no picture, so the caption alone tells the choices apart.
    for (const TItem& I : D.Items) P->Items().push_back({I.Value, I.Description, -1});
  }
  {
    // Reserved or not, by picture alone: the common tick where it is.
    TvkcImageComboBoxProperties* P = AddRepositoryItem<TvkcEditRepositoryImageComboBoxItem>(Owner, Items, "erOrderReserved")->GetProperties();
    // The number is an index into ilImages16x16, the list set below, so the two must be changed
    // together. False takes -1 and leaves the cell without a picture.
    P->Items().push_back({true, "", 73});
    P->Items().push_back({false, "", -1});
    P->SetImages(VkcCommonImages().ilImages16x16);
    // The flag is added to the look already set, so the other look flags are kept.
    SetImageComboLook(P, ImageComboLook(P) | ilEditorPicture);
    P->SetShowDescriptions(false);
    P->SetAlignment(Qt::AlignHCenter | Qt::AlignVCenter);
  }
  for (const auto& R : RadioGroups) {
    TgarRadioGroupProperties* P = AddRepositoryItem<TgarEditRepositoryRadioGroupItem>(Owner, Items, R.Name)->GetProperties();
    // The position becomes the stored value: the second caption of
    // erReservationDatesRadioGroupItem is stored as 1. Inserting a caption in the middle would
    // change the meaning of values already kept.
    for (size_t I = 0; I < R.Captions.size(); ++I) P->Items().push_back({R.Captions[I], Variant(int32_t(I))});
  }
  {
    TgarCheckComboBoxProperties* P =
        AddRepositoryItem<TgarEditRepositoryCheckComboBox>(Owner, Items, "erOrderBookStatusCheckComboBox")->GetProperties();
    P->SetEmptySelectionText("(Все)");
    // The second member is the Tag that identifies a status, and it does not follow the position:
    // the fourth entry has Tag 6 and the fifth Tag 3. Code that needs a certain status must
    // therefore compare Tags, as the drop-down filter does.
    P->Items().assign(std::begin(BookStatuses), std::end(BookStatuses));
    // This handler and the next one are inverses, from the mask to the check states and back, so
    // they have to be replaced as a pair. Each receives the properties as a plain QObject, and the
    // static cast relies on their staying attached to a check combo's properties.
    P->OnEditValueToStates = [](QObject* S, const Variant& V, TgarCheckStates& States) {
      GetCheckComboItemStates(static_cast<TgarCheckComboBoxProperties*>(S), V, States);
    };
    P->OnStatesToEditValue = [](QObject* S, const TgarCheckStates& States, Variant& V) {
      GetCheckComboMaskValue(static_cast<TgarCheckComboBoxProperties*>(S), States, V);
    };
    // The rule needs a live editor; when none is found for the sender, the click passes with Allow
    // unchanged.
    P->OnClickCheck = [](QObject* S, int Index, bool& Allow) {
      if (TgarCheckComboBox* Box = CheckComboOf(S)) ApplyCheckComboAllItemRule(Box, Index, Allow);
    };
    // Only the row in the drop-down is dropped. The item stays in Items, so the conversions
    // between value and states still receive it. Accept is never set to true here, which leaves
    // any earlier refusal standing.
    P->OnDropDownFilter = [](TgarCheckComboBox*, const TgarCheckComboBoxItem& Item, bool& Accept) {
      if (Item.Tag == AnnulledWithoutPenalty) Accept = false;
    };
    // Items was filled through its reference, so the properties are notified once, after the items
    // and handlers are all in place.
    P->Changed();
  }
  {
    // Hours of a stop sale; the focused editor shows the bare number.
    auto* P = AddRepositoryItem<TvkcEditRepositorySpinTextItem>(Owner, Items, "erStopSalePeriod")->GetProperties();
    P->SetMinValue(0);
    P->SetMaxValue(10000000);
    // P is captured by its own handler, so the pointer is valid whenever the handler runs. The
    // qualified call goes straight to the spin editor's text and does not dispatch to an override
    // in the derived properties.
    P->OnGetDisplayValue = [P](const Variant& Value, bool Focused) {
      return Focused ? P->TgarSpinEditProperties::GetDisplayText(Value, true) : StopSalePeriodText(Value);
    };
  }
  {
    // Books and orders by number: "134544, 150232/4" is kept as the packed (book, order) pairs.
    auto* P = AddRepositoryItem<TgarEditRepositoryButtonItem>(Owner, Items, "erOrderNumbers")->GetProperties();
    TgarEditButton Ellipsis;
    Ellipsis.Kind = bkEllipsis;
    Ellipsis.Visible = false;
    P->SetButtons({Ellipsis});
    P->OnValidate = [](QObject*, Variant& Value, std::string& ErrorText, bool& Error) {
      std::string Message;
      // Value is both source and result, so its text is taken out first; an empty value is parsed
      // as an empty string. A text that cannot be parsed is refused with OrderNumbersError,
      // otherwise Value now holds the packed pairs.
      if (!OrderNumbersTextToValue(VarIsEmptyValue(Value) ? std::string() : VarToStr(Value), Value, Message)) {
        ErrorText = OrderNumbersError;
        Error = true;
      }
    };
    // The reverse of the validation above: the packed value is turned back into the text a user
    // can edit.
    P->OnGetDisplayText = [](const Variant& Value, std::string& Text) { Text = OrderNumbersValueToText(Value); };
  }
  for (const auto& L : BoundLookups) {
    // A wallet is named, and a transport contract hinted, by several fields of its record.
    const bool Wallet = AnsiSameText(L.Name, "erWalletLookup");
    const bool Contract = AnsiSameText(L.Name, "erTransportContractPatternLookup") || AnsiSameText(L.Name, "erTransportContractLookup");
    TvkcLookupComboBoxProperties* P = nullptr;
    // Both kinds use the record-text properties, which derive from the common lookup properties. P
    // then points at either class, so the settings below apply to every lookup of the table alike.
    if (Wallet || Contract) {
      TvkoRecordTextLookupProperties* R = AddRepositoryItem<TvkoEditRepositoryRecordTextLookupItem>(Owner, Items, L.Name)->GetProperties();
      R->SetKind(Wallet ? TvkoRecordTextLookupProperties::TKind::Wallet : TvkoRecordTextLookupProperties::TKind::TransportContract);
      P = R;
    } else {
      P = AddRepositoryItem<TvkcEditRepositoryLookupComboBoxItem>(Owner, Items, L.Name)->GetProperties();
    }
    P->SetKeyFieldNames(L.Key);
    P->SetListFieldNames(L.ListFields);
    P->SetListFieldIndex(L.ListFieldIndex);
    P->ListOptions().ShowHeader = true;
    P->SetDropDownSizeable(true);
    // A tourist list is the editor's own and read by it.
    if (AnsiSameText(L.Name, "erTouristLookup")) P->SetListAutoRefresh(false);
  }
  // Without Data the name is not registered at all, so a search for it in the map finds nothing.
  if (Data) {
    TvkcLookupComboBoxProperties* P =
        AddRepositoryItem<TvkcEditRepositoryLookupComboBoxItem>(Owner, Items, "erTouragencyNetworkLookup")->GetProperties();
    P->SetKeyFieldNames("Id");
    P->SetListFieldNames("ShortName;Name_multilanguage");
    P->SetListFieldIndex(1);
    P->ListOptions().ShowHeader = true;
    P->SetDropDownSizeable(true);
    // The text of a value is looked up in one set and the drop-down rows come from another, so a
    // network absent from the drop-down can still be shown by name when a record refers to it.
    P->SetListSource(Data->cdsTouragencyNetworkLookup.DataSource());
    P->SetDropDownListSource(Data->cdsTouragencyNetworkActiveLookup.DataSource());
  }
}

// Found separates an item of this module that has no hint, such as a standard service with its
// empty text, from a name that belongs elsewhere. The first three items are answered before the
// table: reservations by their own function, the two yes/no items by a boolean that falls back to
// false.
std::string GetVkoImageComboHint(const std::string& ItemName, const Variant& Value, bool& Found) {
  Found = true;
  if (AnsiSameText(ItemName, "erOrderBookReservationImageComboBox")) return OrderBookReservationHint(Value);
  if (AnsiSameText(ItemName, "erOrderingMethodImageComboBox"))
    return VarToBoolDef(Value, false) ? "Оформлено через Интернет" : "Оформлено туроператором";
  if (AnsiSameText(ItemName, "erIsNonStandardImageComboBox"))
    return VarToBoolDef(Value, false) ? "Услуга не по договору" : "";
  // Of the seven names only four get this far, the others having returned above. For
  // erOrderBookHistoryEventCategoryImageCombobox and 3000 the result is "Изменение".
  for (const char* const* N = HintedItems; *N; ++N)
    if (AnsiSameText(ItemName, *N))
      if (const TDef* D = FindDef(ItemName)) return Description(*D, Value);
  Found = false;
  return {};
}

// The array is static and ends with nullptr; callers walk it to that mark and do not free it.
const char* const* VkoHintedItemNames() { return HintedItems; }
