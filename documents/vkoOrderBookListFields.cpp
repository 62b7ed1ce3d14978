/*
 * Fills the extra columns of the order book list from the row being read, and decides which list
 * commands may run on the focused book. AddOrderBookListCalcFields has to run on a dataset first,
 * because CalcOrderBookListFields writes through a helper that silently skips a field it does not
 * find. Hotel names come from a lookup the caller passes in, after OrderBookListIds has unpacked
 * the row's id list. The command check works only on the state handed to it and reads no dataset.
 */
#include "documents/vkoOrderBookListFields.h"

#include <memory>

#include "clientdata/DB.h"
#include "clientdata/pulDBClient.h"
#include "runtime/pulMultiLanguage.h"
#include "runtime/pulStrUtils.h"
#include "runtime/pulVariants.h"
#include "tourism/common/vkcCommonLookups.h"
#include "tourism/common/vkcTextUtils.h"
#include "protocol/protOrderBookList.h"

namespace ListField = protOrderBookList::Field;

namespace {

Variant ValueOf(TDataSet& D, const char* Name) {
  TField* F = D.FindField(Name);
  return F ? F->Value() : Variant::Null();
}

bool IsTrue(const Variant& V) { return !VarIsEmptyValue(V) && V.AsBoolean(); }

void Set(TDataSet& D, const char* Name, const Variant& V) {
  if (TField* F = D.FindField(Name)) F->SetValue(V);
}

}  // namespace

void AddOrderBookListCalcFields(TDataSet& DataSet) {
  struct TCalc {
    const char* Name;
    TFieldType Type;
    int32_t Size;
  };
  for (const TCalc& C : {TCalc{"IsConfirmedCalc", ftBoolean, 0}, TCalc{"PartnerAuthor", ftInteger, 0},
                         TCalc{ListField::OrderedByInternet, ftBoolean, 0}, TCalc{"Hotels", ftString, 255},
                         TCalc{"NoContractCalc", ftBoolean, 0}, TCalc{"NonStandartOrder", ftBoolean, 0}}) {
    // A field that is already there is kept, so a second call on the same dataset adds nothing.
    if (DataSet.FindField(C.Name)) continue;
    std::unique_ptr<TField> Field = CreateFieldOfType(C.Type, C.Size);
    Field->SetFieldName(C.Name);
    Field->SetFieldKind(fkCalculated);
    DataSet.AddField(std::move(Field));
  }
}

std::vector<int32_t> OrderBookListIds(const Variant& Value) {
  std::vector<int32_t> Ids;
  if (VarIsEmptyValue(Value)) return Ids;
  if (VarIsByteArray(Value)) {
    const auto& Bytes = VarByteArrayBytes(Value);
    // Packed ids take four bytes each; a length that is no multiple of four gives an empty list.
    if (Bytes.size() % 4 == 0) VarByteArrayToIntegerArray(Value, Ids);
    return Ids;
  }
  const std::string Text = VarToStr(Value);
  size_t Start = 0;
  // Empty pieces are skipped, so "5;;7" gives 5 and 7. After the last piece Start lies one past
  // the length, which ends the loop.
  while (Start <= Text.size()) {
    size_t End = Text.find(';', Start);
    if (End == std::string::npos) End = Text.size();
    const std::string T = Trim(std::string_view(Text).substr(Start, End - Start));
    if (!T.empty()) {
      try {
        Ids.push_back(std::stoi(T));
      } catch (const std::exception&) {
        // Not an id: left out.
      }
    }
    Start = End + 1;
  }
  return Ids;
}

void CalcOrderBookListFields(TDataSet& D, TpulCustomClientDataSet* HotelLookup) {
  const Variant Confirmed = ValueOf(D, ListField::IsConfirmed);
  // A stored 2 becomes Null; other values pass through unchanged.
  Set(D, "IsConfirmedCalc", !VarIsEmptyValue(Confirmed) && VarToIntOrZero(Confirmed) == 2 ? Variant::Null() : Confirmed);
  // The first filled id wins, so a row with both a subagency and an agency shows the subagency.
  for (const char* Name : {ListField::SubagencyId, ListField::TouragencyId, ListField::CorporativeClientId}) {
    const Variant V = ValueOf(D, Name);
    if (!VarIsEmptyValue(V)) {
      Set(D, "PartnerAuthor", V);
      break;
    }
  }
  // Made by the customer through the Internet: an agency's or a card holder's book without a creating employee.
  Set(D, ListField::OrderedByInternet,
      Variant((!VarIsEmptyValue(ValueOf(D, ListField::TouragencyId)) || !VarIsEmptyValue(ValueOf(D, ListField::PersonalCardId))) &&
              VarIsEmptyValue(ValueOf(D, ListField::CreatorEmployeeId))));
  const Variant OnContract = ValueOf(D, ListField::IsOnContract);
  Set(D, "NoContractCalc", VarIsEmptyValue(OnContract) ? Variant::Null() : Variant(!OnContract.AsBoolean()));
  // A Null contract flag counts as non-standard here, although NoContractCalc stays Null for the
  // same row.
  Set(D, "NonStandartOrder",
      Variant(!IsTrue(OnContract) || IsTrue(ValueOf(D, ListField::HasNonStService)) || IsTrue(ValueOf(D, ListField::HasNonStPrice)) ||
              IsTrue(ValueOf(D, ListField::HasNonStRoomPlacing))));
  if (!HotelLookup || !HotelLookup->Active()) return;
  const std::vector<int32_t> Ids = OrderBookListIds(ValueOf(D, ListField::HotelList));
  std::string Text;
  size_t Shown = 0;
  for (int32_t Id : Ids) {
    // Ten hotels are named; an eleventh id adds only the ellipsis and ends the loop.
    if (Shown == 10) {
      Text += ", …";
      break;
    }
    std::string Item =
        GetReferenceRecordDisplayName(*HotelLookup, Variant(Id), VkcCurrentLanguage(), true, "Name_MultiLanguage", "ShortName",
                                      "ExternalOwned");
    // A hotel without a display name still takes its place in the text, by its number.
    if (Item.empty()) Item = std::to_string(Id);
    if (!Text.empty()) Text += ", ";
    Text += Item;
    ++Shown;
  }
  Set(D, "Hotels", Text.empty() ? Variant::Null() : Variant(Text));
}

bool OrderBookListCommandEnabled(TvkoOrderBookListCommand Command, const TvkoOrderBookListState& S) {
  const int32_t Status = VarToIntOrZero(S.Status);
  // Statuses 1 and 5 bar the invoice and the subagency report. An empty status reads as 0 and so
  // does not bar them.
  const bool Booked = Status == 1 || Status == 5;
  switch (Command) {
  case TvkoOrderBookListCommand::CheckUp:
  case TvkoOrderBookListCommand::PrintOrderBook:
  case TvkoOrderBookListCommand::EditComment: return !S.ListEmpty && S.ViewPage && S.Focused;
  case TvkoOrderBookListCommand::Avoid: return S.Focused && S.ViewPage;
  case TvkoOrderBookListCommand::PrintVoucher:
    return S.ViewPage && S.Selected == 1 && S.Focused && Status >= 2 && Status != 9 && Status != 10;
  case TvkoOrderBookListCommand::PrintBaseDoc: return S.ViewPage && S.Focused && S.HasInvoices && !Booked;
  case TvkoOrderBookListCommand::PrintSubagency:
    return S.ListActive && !S.ListEmpty && S.ViewPage && VarIsEmptyValue(S.PersonId) && VarIsEmptyValue(S.CorporativeClientId) &&
           !Booked;
  }
  return false;
}
