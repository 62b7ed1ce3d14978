/*
 * Supplies the ground that the order book checks stand on: reading the book, classifying orders by
 * run mode, gathering tourists and turning stored values into text. The list's Run stores the mode
 * and PrepareProcessor copies it into a check, whose applicability and save questions depend on
 * it. Init then fetches the interfaces that the reading methods dereference without a test, so it
 * has to come before them. FrameData stands between the tourist methods and the data frames,
 * turning a frame that cannot be read into a null that they treat as no rows.
 */
#include "orders/verify/vkoOrderBookVerifyBase.h"

#include <algorithm>
#include <cstring>
#include <functional>

#include "clientdata/pulDBClient.h"
#include "framework/garDataFrame.h"
#include "orders/model/vkoDocumentNumbers.h"
#include "orders/model/vkoOrderBookDataSets.h"
#include "orders/model/vkoReferenceBookItems.h"
#include "runtime/pulMultiLanguage.h"
#include "runtime/pulVariants.h"
#include "protocol/protOrderBookData.h"

namespace BookField = protOrderBook::Field;

namespace {
// The bytes are a whole number of multi-language entries.
bool IsMLBytes(const std::string& B) {
  // An entry is an 8-byte head, whose second four bytes hold a count N, followed by 2 * N bytes.
  // With N = 3 it takes 14 bytes, so a 14-byte value passes; a 15-byte one leaves a byte too short
  // for another head and fails the final comparison.
  if (B.empty()) return false;
  size_t Pos = 0;
  while (Pos + 8 <= B.size()) {
    int32_t N = 0;
    // Copied rather than read through a pointer, because an entry may start at an offset such as
    // 14 that is not aligned for a 32-bit integer.
    std::memcpy(&N, B.data() + Pos + 4, 4);
    // The sign is tested before the cast, which would turn a negative count into a huge unsigned
    // length.
    if (N < 0 || Pos + 8 + 2 * static_cast<size_t>(N) > B.size()) return false;
    Pos += 8 + 2 * static_cast<size_t>(N);
  }
  return Pos == B.size();
}
}  // namespace

std::string VerifyMLText(const Variant& Value, const std::string& Language) {
  if (VarIsEmptyValue(Value)) return {};
  std::string Bytes;
  try {
    MLVariantBytes(Value, Bytes);
  } catch (const EVariantBadVarTypeError&) {
    return VarToStr(Value);  // a number or a date
  }
  // Bytes that do not divide into whole entries are taken as ordinary text, so the language has no
  // effect on them.
  if (!IsMLBytes(Bytes)) return VarToStr(Value);
  const TpulLanguageId Lang = Language.empty() ? DefaultLanguageId() : LanguageCodeToId(Language);
  return VarToStr(Variant(GetMLText(Value, Lang)));
}

// Returned by reference so that one assignment changes the caption for all records; it is empty
// until then.
std::string& FixActionCaption() {
  static std::string Caption;
  return Caption;
}

void TvkoCustomOrderBookVerifyBaseCheck::GetCaption(TvkcProtocolRecord&, const std::string&, std::string& Text) {
  Text = FixActionCaption();
}

void TvkoCustomOrderBookVerifyBaseCheck::Init() {
  TvkoCustomOrderBookVerifyCheck::Init();
  VerificationHelper = GetOrderBookVerificationHelper(FInterchange);
  DataFrameAccess = GetOrderBookDataFrameAccess(FInterchange);
  CDSLookup = AsCDSLookup(FLookup);
  HotelSet = GetOrderBookHotelSet(FInterchange);
  CommonData = GetOrderBookCommonData(FInterchange);
  ServiceSet = GetOrderBookServiceSet(FInterchange);
  MakeInvoiceHelper = AsMakeInvoiceHelper(FInterchange);
}

bool TvkoCustomOrderBookVerifyBaseCheck::IsAgencyEdition() { return GetApplicationEnvironmentKind() == 1; }

TDataSet& TvkoCustomOrderBookVerifyBaseCheck::BookRow() { return *DataFrameAccess->GetOrderBookDataFrame()->GetDataSet(); }

Variant TvkoCustomOrderBookVerifyBaseCheck::BookValue(const std::string& Name) { return FieldValueOrNull(BookRow(), Name); }

bool TvkoCustomOrderBookVerifyBaseCheck::IsBookAvoided() { return VarToBoolOrFalse(BookValue(BookField::IsAvoided)); }

TpulCustomClientDataSet* TvkoCustomOrderBookVerifyBaseCheck::FrameData(TpulCustomDataFrame* Frame) {
  if (!Frame || !Frame->GetDataSet() || !Frame->GetDataSet()->Active()) return nullptr;
  return FrameClientDataSet(Frame);
}

std::string TvkoCustomOrderBookVerifyBaseCheck::FormatOrderText(const Variant& OrderNumber) {
  return FormatOrderNumber(BookValue(BookField::DocNumber), OrderNumber, Variant::Null());
}

// The order of the tests decides when several ids are filled: a book with both a sub-agency and a
// touragency gives 4, not 1.
int32_t TvkoCustomOrderBookVerifyBaseCheck::GetCustomerKind() {
  if (!VarIsEmptyValue(BookValue(BookField::SubagencyId))) return 4;
  if (!VarIsEmptyValue(BookValue(BookField::TouragencyId))) return 1;
  if (!VarIsEmptyValue(BookValue(BookField::CorporativeClientId))) return 2;
  if (!VarIsEmptyValue(BookValue(BookField::PersonId))) return 3;
  return 0;
}

// False in every mode but 0, as is its counterpart below, so outside such a save neither one is
// the negation of the other.
bool TvkoCustomOrderBookVerifyBaseCheck::IsOrderUntouchedBySave(const Variant& OrderNumber) {
  return Mode == 0 && !VerificationHelper->HasOrderOperation(VarToIntOrZero(OrderNumber));
}
bool TvkoCustomOrderBookVerifyBaseCheck::IsOrderTouchedBySave(const Variant& OrderNumber) {
  return Mode == 0 && VerificationHelper->HasOrderOperation(VarToIntOrZero(OrderNumber));
}
bool TvkoCustomOrderBookVerifyBaseCheck::IsOrderWithoutDocumentChange(const Variant& OrderNumber) {
  return Mode == 0 && !VerificationHelper->HasOrderDocumentChanges(VarToIntOrZero(OrderNumber));
}
bool TvkoCustomOrderBookVerifyBaseCheck::HasSaveDocumentChanges() { return VerificationHelper->HasCustomerDocumentChanges(); }

Variant TvkoCustomOrderBookVerifyBaseCheck::TouristName(const Variant& TouristId) {
  TpulCustomClientDataSet* Tourists = FrameData(DataFrameAccess->GetTouristDataFrame());
  if (!Tourists || VarIsEmptyValue(TouristId)) return Variant::Null();
  TvkoClone C(*Tourists);
  if (!C->Locate(BookField::Id, TouristId, 0)) return Variant::Null();
  return FieldValueOrNull(*C, BookField::FullName_multilanguage);
}

namespace {
// Keeps the first occurrence and appends at the end, so positions already handed out as range
// bounds stay valid.
void AddTourist(std::vector<Variant>& List, const Variant& Id) {
  if (VarIsEmptyValue(Id)) return;
  for (const Variant& V : List)
    if (VarSameValues(V, Id)) return;
  List.push_back(Id);
}

bool IsAvoidedRow(TDataSet& D) { return VarToBoolOrFalse(FieldValueOrNull(D, BookField::IsAvoided)); }

// The tourists of the detail rows (by the path of nested dataset names) of every live master row.
void CollectFrom(TpulCustomClientDataSet* Orders, const std::vector<const char*>& Path, std::vector<Variant>& List) {
  if (!Orders || Orders->IsEmpty()) return;
  TvkoClone C(*Orders);
  // A std::function because the lambda calls itself by name. For rooms and places, level 0 walks
  // the rooms and level 1 adds the tourists of the places; an annulled row at either level is
  // skipped with all below it.
  std::function<void(TDataSet&, size_t)> Walk = [&](TDataSet& Master, size_t Level) {
    TpulCustomClientDataSet* D = GetNestedDataSet(Master, Path[Level]);
    if (!D) return;
    for (D->First(); !D->Eof(); D->Next()) {
      if (IsAvoidedRow(*D)) continue;
      if (Level + 1 < Path.size()) Walk(*D, Level + 1);
      else AddTourist(List, FieldValueOrNull(*D, BookField::TouristId));
    }
  };
  for (C->First(); !C->Eof(); C->Next()) {
    // The rooms of an abode order are the masters of its places: an annulled order's rooms are
    // annulled with it, so only the masters of the places are judged.
    if (Path.size() == 1 && IsAvoidedRow(*C)) continue;
    Walk(*C, 0);
  }
}
}  // namespace

// A tourist is listed where first met, which shapes the range. If the earlier orders give 5 and 7
// and the custom orders hold 7 and 9, the list is 5, 7, 9 and kind 4 gets First = 2, Last = 3.
// Kinds other than 1 and 4 get the empty range 0, 0.
std::vector<Variant> TvkoCustomOrderBookVerifyBaseCheck::CollectOrderTourists(int32_t Kind, int32_t& First, int32_t& Last) {
  std::vector<Variant> List;
  First = 0;
  Last = 0;
  auto Count = [&] { return static_cast<int32_t>(List.size()); };
  if (Kind == 1) First = Count();
  CollectFrom(FrameData(DataFrameAccess->GetAbodeOrderDataFrame()), {dfnAbodeOrderRoom, dfnAbodeOrderPlace}, List);
  if (Kind == 1) Last = Count();
  CollectFrom(FrameData(DataFrameAccess->GetTranspOrderDataFrame()), {dfnTranspOrderSeat}, List);
  CollectFrom(FrameData(DataFrameAccess->GetTransferOrderDataFrame()), {dfnTransferOrderTourist}, List);
  CollectFrom(FrameData(DataFrameAccess->GetServiceOrderDataFrame()), {dfnServiceOrderTourist}, List);
  if (Kind == 4) First = Count();
  CollectFrom(FrameData(DataFrameAccess->GetCustomOrderDataFrame()), {dfnCustomOrderTourist}, List);
  if (Kind == 4) Last = Count();
  return List;
}

bool TvkoCustomOrderBookVerifyBaseCheckNonApplyMode::FindLinkedOrderRecord(uint8_t Kind, const Variant& OrderNumber,
                                                                           const Variant& AbodeOrderNumber,
                                                                           const Variant& TranspOrderNumber) {
  for (int32_t I = 0; I < FProtocol->GetRecordCount(); ++I) {
    TvkcProtocolRecord* R = FProtocol->GetRecord(I);
    // The kind is tested first, so the named values are read just from records that are expected
    // to carry them.
    if (R->Kind() != Kind) continue;
    if (R->Value(BookField::OrderNumber) == OrderNumber && R->Value("AbodeOrderNumber") == AbodeOrderNumber &&
        R->Value("TranspOrderNumber") == TranspOrderNumber)
      return true;
  }
  return false;
}

void TvkoOrderBookVerifyChecks::Run(TvkcProtocol& Protocol, uint8_t RunMode, const std::shared_ptr<IInterface>& Interchange,
                                    const std::shared_ptr<IInterface>& Lookup, const std::string& Language) {
  if (GetCount() == 0) return;
  // Set before the inherited Run, since PrepareProcessor hands this value on to the checks.
  Mode = RunMode;
  TvkcProtocolRecordProcessorList::Run(Protocol, Interchange, Lookup, Language);
}

void TvkoOrderBookVerifyChecks::PrepareProcessor(TvkcCustomProtocolRecordProcessor& Processor) {
  // A processor of another class has no mode and is left as it is.
  if (auto* C = dynamic_cast<TvkoCustomOrderBookVerifyCheck*>(&Processor)) C->Mode = Mode;
}

TvkoCustomOrderBookVerifyCheck* TvkoOrderBookVerifyChecks::Check(int32_t Index) const {
  // Null when the item is not an order book check, so callers need to test the result.
  return dynamic_cast<TvkoCustomOrderBookVerifyCheck*>(GetItem(Index));
}
