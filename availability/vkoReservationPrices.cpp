/*
 * Adds up dataset rows into prices per head line and currency and turns them into display text,
 * and keeps lists of dated items that can name themselves. A load sizes a table by the greatest
 * key, then feeds each row with a non-negative key through AddLinePrice into AddPrice; GetHeadLine
 * and HasError later read the same entries by key. What is shown follows from each entry's state,
 * which is derived from its value and currency on demand and not stored. Currency settings must be
 * set before loading, since each head-line price copies them when it is created. Service items
 * take their names and the form of their period from a shared lookup dataset.
 */
#include "availability/vkoReservationPrices.h"

#include <algorithm>
#include <cmath>

#include "clientdata/DB.h"
#include "clientdata/pulDBClient.h"
#include "framework/garReferenceLookup.h"
#include "orders/model/vkoOrderBookTexts.h"
#include "runtime/pulCodePage.h"
#include "runtime/pulExceptions.h"
#include "runtime/pulSerialize.h"
#include "runtime/pulVariants.h"
#include "tourism/common/vkcCommonLookups.h"
#include "tourism/common/vkcCommonUtils.h"
#include "tourism/common/vkcDisplayTexts.h"
#include "protocol/protAvailability.h"

namespace AvailField = protAvailability::Field;

namespace vko_reservation_prices {

namespace {


// Lets an empty value count as zero, so a sum can start from an entry that has no price yet.
Currency AsMoney(const Variant& V) { return VarIsEmptyValue(V) ? Currency() : V.AsCurrency(); }

}  // namespace

// A value wins over everything else, even with no currency. Without a value, a currency id of 0
// counts as no currency: Null or 0 gives 2, while 5 gives 1.
int32_t TvkoPriceInfo::State() const {
  if (!VarIsEmptyValue(Value)) return 0;
  return !VarIsEmptyValue(CurrencyId) && VarToIntDef(CurrencyId, 0) != 0 ? 1 : 2;
}

// The entry keeps the error code of the row that created it; codes of later rows for that currency
// are dropped. One value is enough to make an entry priced: rows of Null, 100 and 50 in one
// currency end as 150 with state 0. Rows with an empty currency share one entry of their own.
void TvkoPrice::AddPrice(const Variant& CurrencyId, const Variant& Value, const Variant& ErrorCode) {
  for (TvkoPriceInfo& E : Entries)
    if (VarIsEmptyValue(E.CurrencyId) == VarIsEmptyValue(CurrencyId) && (VarIsEmptyValue(CurrencyId) || VarSameValues(E.CurrencyId, CurrencyId))) {
      if (!VarIsEmptyValue(Value)) E.Value = Variant(AsMoney(E.Value) + AsMoney(Value));
      return;
    }
  Entries.push_back({CurrencyId, VarIsEmptyValue(Value) ? Variant::Null() : Variant(AsMoney(Value)), ErrorCode});
}

void TvkoPrice::AddPrices(const TvkoPrice& Other) {
  for (const TvkoPriceInfo& E : Other.Entries) AddPrice(E.CurrencyId, E.Value, E.ErrorCode);
}

// A price without entries has no error, and GetText gives an empty text for it.
bool TvkoPrice::HasError(bool IgnoreMissingRate) const {
  for (const TvkoPriceInfo& E : Entries)
    if (E.State() == 1 || (E.State() == 2 && !IgnoreMissingRate)) return true;
  return false;
}

void TvkoPrice::GetText(std::string& Text, int32_t Quantity) const {
  Text.clear();
  if (Quantity == 0) return;
  auto Some = [&](int32_t State) {
    return std::any_of(Entries.begin(), Entries.end(), [&](const TvkoPriceInfo& E) { return E.State() == State; });
  };
  // A missing price hides everything else, including currencies that do have a value, so a partial
  // sum is never shown as the whole price.
  if (Some(1)) {
    // "Дублирование цены" only when every missing price is a duplicate (code 3).
    Text = "Цена не найдена";
    // The first code other than 3 ends the loop, so the order of entries does not matter: codes 3,
    // 3 give the duplicate text, while 3, 0 and 0, 3 both give "Цена не найдена".
    for (const TvkoPriceInfo& E : Entries) {
      if (E.State() != 1) continue;
      if (VarToIntDef(E.ErrorCode, 0) != 3) {
        Text = "Цена не найдена";
        break;
      }
      Text = "Дублирование цены";
    }
    return;
  }
  if (Some(2)) {
    // Only the missing rates are named; priced entries between them leave no empty separators.
    for (const TvkoPriceInfo& E : Entries)
      if (E.State() == 2) {
        if (!Text.empty()) Text += ", ";
        Text += FormatExchangeRateNotFound(E.CurrencyId, CurrencyInfo.CurrencyId, CurrencyInfo.ExchangeRuleId);
      }
    return;
  }
  for (const TvkoPriceInfo& E : Entries) {
    if (!Text.empty()) Text += ", ";
    // The multiplication is done on the raw integer behind Currency, so no floating-point rounding
    // enters the amount.
    Text += FormatMoneyText(Variant(Currency::FromRaw(AsMoney(E.Value).Value * Quantity)), E.CurrencyId, true, false);
  }
}

TvkoHeadLinePrice::TvkoHeadLinePrice(TvkoHeadLinePricesHelper& Owner, int32_t Key)
    : TvkoPrice(Owner.CurrencyInfo), Owner(Owner), Key(Key) {}

// Null both for a key outside the table and for a gap inside it, so callers must test the result.
TvkoHeadLinePrice* TvkoHeadLinePricesHelper::Price(int32_t Key) const {
  return Key >= 0 && Key < Count() ? FItems[size_t(Key)].get() : nullptr;
}

// The key is the index into the table. Growing it leaves null slots for the skipped keys, and a
// slot gets its price object only with its first row.
void TvkoHeadLinePricesHelper::AddLinePrice(int32_t Key, const Variant& CurrencyId, const Variant& ErrorCode,
                                            const Variant& Value) {
  if (Key < 0) throw Exception("HeadLine not found");
  if (Key >= Count()) FItems.resize(size_t(Key) + 1);
  if (!FItems[size_t(Key)]) FItems[size_t(Key)] = std::make_unique<TvkoHeadLinePrice>(*this, Key);
  FItems[size_t(Key)]->AddPrice(CurrencyId, Value, ErrorCode);
}

void TvkoHeadLinePricesHelper::GetHeadLine(int32_t Key, std::string& Text, int32_t Quantity) const {
  const TvkoHeadLinePrice* P = Price(Key);
  if (!P) throw Exception("HeadLine not found");
  P->GetText(Text, Quantity);
}

bool TvkoHeadLinePricesHelper::HasError(int32_t Key, bool IgnoreMissingRate) const {
  const TvkoHeadLinePrice* P = Price(Key);
  return P && P->HasError(IgnoreMissingRate);
}

// The old table is cleared before the key field is checked, so a failed load leaves it empty. The
// first pass finds the greatest key, the second adds the prices: keys 2, 0, 2 give three slots,
// with slot 1 null and slot 2 summing two rows.
void TvkoHeadLinePricesHelper::LoadFromDataSet(TDataSet& DataSet, const std::string& KeyFieldName) {
  Clear();
  TField* Key = DataSet.FindField(KeyFieldName);
  if (!Key) throw Exception("HeadLine field not found");
  int32_t Greatest = -1;
  bool Any = false;
  for (DataSet.First(); !DataSet.Eof(); DataSet.Next()) {
    const int32_t K = VarToIntDef(Key->Value(), -1);
    Greatest = Any ? std::max(Greatest, K) : K;
    Any = true;
  }
  if (Greatest < 0) return;
  FItems.resize(size_t(Greatest) + 1);
  // An absent column reads as Null and does not fail the load.
  auto Value = [&](const char* Name) {
    TField* F = DataSet.FindField(Name);
    return F ? F->Value() : Variant::Null();
  };
  for (DataSet.First(); !DataSet.Eof(); DataSet.Next()) {
    const int32_t K = VarToIntDef(Key->Value(), -1);
    if (K < 0) continue;  // a row without a head line has no price to add to
    AddLinePrice(K, Value(AvailField::CurrencyId), Value("IsErrorNoPrice"), Value("SaleTariffValue"));
  }
}

// Reaches only prices created afterwards; those already in the tables keep their own copy, so call
// it before loading.
void TvkoMasterDetailPricesHelper::SetCurrencyInfo(const TvkoCalcPriceCurrencyIdInfo& Info) {
  for (TvkoHeadLinePricesHelper* T : {&Master, &Detail, &Services}) T->CurrencyInfo = Info;
}

// ---- dated items ---------------------------------------------------------------------------------

std::string TvkoPeriodItem::GetPeriodText() const {
  return FormatDateTimeText(false, TDateTime(BeginDate)) + " - " + FormatDateTimeText(false, TDateTime(EndDate));
}

namespace {
// Opens the lookup on first use. The result may be null, which callers treat as having no name or
// service method.
TpulCustomClientDataSet* ServiceLookup() {
  TpulCustomClientDataSet* L = FindVkcLookup("cdsServiceLookup");
  if (L && !L->Active()) L->Open();
  return L;
}
}  // namespace

std::string TvkoServiceItem::GetName(const Variant& ServiceId) const {
  TpulCustomClientDataSet* L = ServiceLookup();
  if (!L || VarIsEmptyValue(ServiceId)) return std::string();
  std::u16string Text;
  GetReferenceDisplayText(L, ServiceId, true, "shortname", "externalowned", "name_multilanguage", Text);
  return WideToUtf8(Text);
}

std::string TvkoServiceItem::GetNameInLanguage(const Variant& ServiceId, TpulLanguageId Language) const {
  TpulCustomClientDataSet* L = ServiceLookup();
  if (!L || VarIsEmptyValue(ServiceId)) return std::string();
  std::u16string Text;
  GetReferenceName(L, ServiceId, Language, true, "name_multilanguage", "shortname", Text);
  return WideToUtf8(Text);
}

// Dates with times are shown when the service method is unknown or is a twenty-four-hour one;
// otherwise only the days. Truncation drops the time of day from the end: 45000.5 becomes 45000.
std::string TvkoServiceItem::GetPeriodText() const {
  Variant Method = Variant::Null();
  if (TpulCustomClientDataSet* L = ServiceLookup(); L && !VarIsEmptyValue(Id)) Method = L->Lookup(AvailField::Id, Id, "ServiceMethod");
  if (VarIsEmptyValue(Method) || IsTwentyFourHourServiceMethod(Method)) return TvkoPeriodItem::GetPeriodText();
  return FormatDateText(TDateTime(BeginDate)) + " - " + FormatDateText(TDateTime(std::trunc(EndDate)));
}

// The factory given to the constructor decides the item's class. The list owns the item, and the
// returned reference survives further additions because only the pointers move; Clear ends it.
TvkoIdItem& TvkoPeriodItemList::Add(const Variant& Id, double BeginDate, double EndDate) {
  std::unique_ptr<TvkoIdItem> Item = FItemClass();
  Item->Id = Id;
  Item->BeginDate = BeginDate;
  Item->EndDate = EndDate;
  FItems.push_back(std::move(Item));
  return *FItems.back();
}

bool TvkoPeriodItemList::HasMarked() const {
  return std::any_of(FItems.begin(), FItems.end(), [](const auto& I) { return I->Marked; });
}

void TvkoPeriodItemList::GetIdsText(TpulLanguageId Language, std::string& Text) const {
  Text.clear();
  std::vector<Variant> Seen;
  for (const auto& I : FItems) {
    if (VarIsEmptyValue(I->Id)) continue;
    if (std::any_of(Seen.begin(), Seen.end(), [&](const Variant& S) { return VarSameValues(S, I->Id); })) continue;
    Seen.push_back(I->Id);
    std::string Name;
    // The name in the requested language is tried only under this switch; the display text steps
    // in when it is off or that name is empty.
    if (VkcSwitches().ShowFullNames) Name = I->GetNameInLanguage(I->Id, Language);
    if (Name.empty()) Name = I->GetName(I->Id);
    if (!Text.empty()) Text += ", ";
    Text += Name;
  }
}

// Unlike GetIdsText, this keeps repeated and empty ids, as each item has its own period. The line
// break depends on the position, so an item without a name still takes its line.
void TvkoPeriodItemList::GetText(TpulLanguageId Language, std::string& Text) const {
  Text.clear();
  for (size_t N = 0; N < FItems.size(); ++N) {
    const TvkoIdItem& I = *FItems[N];
    if (N > 0) Text += "\r\n";
    Text += I.GetNameInLanguage(I.Id, Language);
    if (I.BeginDate != 0) Text += " " + I.GetPeriodText();
  }
}

// Items with an empty id are written too, so the leading count matches the number of ids that
// follow.
void TvkoPeriodItemList::WriteToStream(TStream& Stream) const {
  WriteInt16ToStream(Stream, int16_t(FItems.size()));
  for (const auto& I : FItems) WriteInt32ToStream(Stream, VarToIntOrZero(I->Id));
}

}  // namespace vko_reservation_prices
