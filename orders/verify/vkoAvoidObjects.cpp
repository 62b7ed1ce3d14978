/*
 * Turns order rows that are given up into annulment lines. Setup supplies the sources; a build
 * operation then walks the rows, appends lines to FLines and, for changed orders, adds the day
 * difference computed by the installed hook. Accommodation rows become lines directly, while
 * service order lines mostly pass through ExpandLinesByTourists, which replaces them by lines per
 * tourist. Line Ids come from one counter per object, and the expansion relies on them to find its
 * lines again. Repeated builds add to the same line set.
 */
#include "orders/verify/vkoAvoidObjects.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "clientdata/pulDBClient.h"
#include "clientdata/pulDataFrame.h"
#include "framework/garReferenceLookup.h"
#include "orders/model/vkoOrderBookDataSets.h"
#include "orders/verify/vkoOrderAvoidance.h"
#include "orders/model/vkoFieldShortcuts.h"
#include "runtime/pulExceptions.h"
#include "runtime/pulSysUtils.h"
#include "runtime/pulVariants.h"
#include "tourism/common/vkcCommonLookups.h"
#include "tourism/common/vkcReferenceUtils.h"
#include "protocol/protOrderBookData.h"
#include "protocol/protVkcCommon.h"

namespace BookField = protOrderBook::Field;
namespace LookupField = protVkcCommon::Field;

namespace {

using vko_fields::Empty;
using vko_fields::F;
bool True(const Variant& V) { return VarToBoolOrFalse(V); }
// A field the dataset lacks is skipped silently, which lets one list of names serve row sets with
// different columns.
void Put(TDataSet& D, const std::string& Name, const Variant& V) {
  if (TField* Field = D.FindField(Name)) Field->SetValue(V);
}
// Copies the source row's fields into the line's fields of the same position in the lists.
void CopyFields(TDataSet& Row, const std::vector<std::string>& From, TDataSet& Line, const std::vector<std::string>& To) {
  // Pairs the lists by position, so From and To must stay in step; a field missing in the source
  // row leaves the line's field untouched.
  for (size_t I = 0; I < From.size() && I < To.size(); ++I)
    if (TField* Source = Row.FindField(From[I])) Put(Line, To[I], Source->Value());
}
// A lookup row's field by Id (Null when the lookup, row or field is missing).
Variant LookupByName(const char* Lookup, const Variant& Key, const char* Field) {
  // An empty key ends the search before the lookup is even sought; a closed lookup is opened on
  // first use.
  TpulCustomClientDataSet* D = Empty(Key) ? nullptr : FindVkcLookup(Lookup);
  if (!D || !D->FindField(Field)) return Variant::Null();
  if (!D->Active()) D->Open();
  Variant Value;
  return D->LookupValues(BookField::Id, Key, Field, 0, Value) ? Value : Variant::Null();
}

}  // namespace

// The hook starts empty; until one is installed, RunDayDifference adds nothing.
TvkoAvoidDayDifference& AvoidDayDifferenceHook() {
  static TvkoAvoidDayDifference Hook;
  return Hook;
}

TvkoCustomAvoidObject::TvkoCustomAvoidObject(uint8_t State) : InvoiceState(State), FLines(CreateAvoidLines()) {}

TvkoCustomAvoidObject::~TvkoCustomAvoidObject() = default;

// The new object starts with no lines and the counter at 0, so its first line gets Id 1.
// References to the old object's Lines() or Rows() die here.
void RecreateAvoidObject(std::unique_ptr<TvkoCustomAvoidObject>& Obj, uint8_t InvoiceState) {
  Obj.reset();
  Obj = std::make_unique<TvkoCustomAvoidObject>(InvoiceState);
}

TpulCustomClientDataSet* TvkoCustomAvoidObject::Rows() { return FRows ? FRows->get() : nullptr; }
TpulCustomClientDataSet* TvkoCustomAvoidObject::Tourists() { return FTourists ? FTourists->get() : nullptr; }

void TvkoCustomAvoidObject::Setup(TpulCustomClientDataSet* RowsSource, TpulCustomClientDataSet* NewRowsSource,
                                  TpulCustomClientDataSet* TouristsSource, TDateTime Begin, TDateTime End) {
  PeriodBegin = Begin;
  PeriodEnd = End;
  // The cursor belongs to the old source, so it must not survive a change of source; with the same
  // source it stays as it is.
  if (RowsSource != FRowsSource) FRows.reset();  // opened again by the build operations
  FRowsSource = RowsSource;
  if (NewRowsSource) {
    FNewRows = std::make_unique<TpulClientDataSet>();
    FNewRows->SetData(NewRowsSource->Data());  // a copy: the box may change its own rows afterwards
  }
  if (TouristsSource) {
    FTourists.reset();
    FTouristsSource = TouristsSource;
    FTourists = std::make_unique<TvkoClone>(*TouristsSource);
    (*FTourists)->First();
  }
}

TpulCustomClientDataSet& TvkoCustomAvoidObject::ReopenRows() {
  // FRowsSource is a plain pointer not owned here, so the dataset given to Setup must still exist
  // whenever a build operation runs.
  if (!FRowsSource) throw Exception("Датасеты не существуют или не активны");
  FRows.reset();
  FRows = std::make_unique<TvkoClone>(*FRowsSource);
  TpulCustomClientDataSet& R = **FRows;
  // The builds must see every row, so no filter may remain on the cursor.
  R.SetFiltered(false);
  R.SetFilter("");
  R.First();
  return R;
}

// Lines with Ids 3 and 7 set the counter to 8, and the next new line gets 9. An empty Id counts as
// 0, so an empty line set gives 1 and the next line gets 2.
void TvkoCustomAvoidObject::InitNextLineId() {
  int32_t Largest = 0;
  TpulClientDataSet& L = *FLines;
  for (L.First(); !L.Eof(); L.Next()) Largest = std::max(Largest, VarToIntOrZero(F(L, BookField::Id)));
  LineIdCounter = Largest + 1;
}

// The day difference leaves Id empty on its lines; they need one before ExpandLinesByTourists can
// locate them.
void TvkoCustomAvoidObject::NumberNewLines() {
  TpulClientDataSet& L = *FLines;
  for (L.First(); !L.Eof(); L.Next())
    if (Empty(F(L, BookField::Id))) {
      L.Edit();
      Put(L, "Id", Variant(NextLineId()));
      L.Post();
    }
}

void TvkoCustomAvoidObject::RunDayDifference(bool UseServiceMethod,
                                             const std::function<void(TpulCustomClientDataSet&)>& SetFilter) {
  TpulCustomClientDataSet& R = Rows() ? *Rows() : ReopenRows();
  // Rows with a ServiceId column are compared by service, the others by packet.
  const std::string Key = R.FindField(BookField::ServiceId) ? "ServiceId" : "AbodePacketId";
  // Takes the filter off on every way out, including an exception from SetFilter or the hook, so
  // it must be declared before the filter is set. Its own errors are swallowed because an
  // exception leaving a destructor would end the program.
  struct TUnfilter {
    TpulCustomClientDataSet& R;
    ~TUnfilter() {
      try {
        R.SetFiltered(false);
        R.SetFilter("");
        R.SetOnFilterRecord(nullptr);
      } catch (...) {
      }
    }
  } Unfilter{R};
  SetFilter(R);
  R.SetFiltered(true);
  if (AvoidDayDifferenceHook())
    AvoidDayDifferenceHook()(&R, FNewRows.get(), FLines.get(), Key, UseServiceMethod, Variant(PeriodBegin),
                             Variant(PeriodEnd));
}

void TvkoCustomAvoidObject::AddClusterDifferenceLines() {
  // Uses the present cursor when there is one, so it can run alone after Setup or as the last step
  // of BuildChangedLines.
  TpulCustomClientDataSet& R = Rows() ? *Rows() : ReopenRows();
  const bool Services = R.FindField(BookField::ServiceTypeId) != nullptr;
  RunDayDifference(Services, [Services](TpulCustomClientDataSet& D) {
    D.SetFilter(Services ? "(IsConfirmed is Null) and (IsAvoided <> True) and (ServiceTypeId is Not Null)"
                         : "(IsConfirmed is Null) and (IsAvoided <> True)");
  });
  NumberNewLines();
}

// Splits the rows by confirmation: those confirmed before the edit are compared whole here, those
// with an empty IsConfirmed are left to the day difference at the end.
void TvkoCustomAvoidObject::BuildChangedLines(const std::string& KeyField) {
  TpulCustomClientDataSet& R = ReopenRows();
  const bool HasType = R.FindField(BookField::ServiceTypeId) != nullptr;
  TpulClientDataSet& L = *FLines;
  const std::vector<std::string> Copied = {KeyField, "BeginDate", "EndDate", "OrderAmount", "IsConfirmed", "IsNecessary"};
  for (R.First(); !R.Eof(); R.Next()) {
    const Variant Key = F(R, KeyField.c_str());
    if (Empty(Key) || True(F(R, BookField::IsAvoided))) continue;
    // Confirmed before this edit: a confirmation given in the edit is not the supplier's yet.
    TField* Confirmed = R.FindField(BookField::IsConfirmed);
    if (!Confirmed || !True(Confirmed->OldValue())) continue;
    if (HasType && Empty(F(R, BookField::ServiceTypeId))) continue;
    // Key, both dates and amount must all agree. A confirmed row for 2 rooms that returns with 1
    // finds no match, so a line for the full 2 is written, not for the missing 1. Without NewRows,
    // no confirmed row counts as kept.
    if (FNewRows && FNewRows->Active() &&
        FNewRows->Locate(KeyField + ";BeginDate;EndDate;OrderAmount",
                         VarArrayOf({Key, F(R, BookField::BeginDate), F(R, BookField::EndDate), F(R, BookField::OrderAmount)}), 0))
      continue;
    L.Append();
    CopyFields(R, Copied, L, Copied);
    Put(L, "Id", Variant(NextLineId()));
    Put(L, "OrderType", Variant(101));
    L.Post();
  }
  AddClusterDifferenceLines();
}

void TvkoCustomAvoidObject::GetServiceOrderTimeZone(TDataSet& Order, Variant& TimeZone) {
  const Variant Supplier = F(Order, BookField::OnceOnlySupplierId);
  if (Empty(Supplier)) {
    TimeZone = LookupByName("cdsServiceSetLookup", F(Order, BookField::ServiceSetId), LookupField::TimeZone);
    return;
  }
  try {
    TimeZone = GetOnceOnlySupplierTimeZone(Supplier);
  } catch (const EAbort&) {
    // EAbort has to be caught ahead of the general handler, or a cancelled operation would be
    // taken for a missing zone and the build would go on.
    throw;
  } catch (const std::exception&) {
    TimeZone = Variant::Null();  // a supplier card without its zone
  }
}

// ---- service orders ---------------------------------------------------------------------------------

TDataSet& TvkoServiceOrderAvoidObject::OrderRow() {
  // The frame is sought from the source passed to Setup, not from the cursor made over it. A
  // missing source, frame or master and a closed master all raise the same exception.
  TpulCustomDataFrame* Frame = FRowsSource ? GetDataSetFrame(*FRowsSource) : nullptr;
  TpulCustomDataFrame* Master = Frame ? Frame->GetMasterFrame() : nullptr;
  TDataSet* Order = Master ? Master->GetDataSet() : nullptr;
  if (!Order || !Order->Active()) throw Exception("Датасеты не существуют или не активны");
  return *Order;
}

// The result may fall on another day: midnight in a zone three hours ahead of UTC becomes 21:00 of
// the day before. Without a zone the date goes through unconverted.
Variant TvkoServiceOrderAvoidObject::OrderBeginDate(const Variant& TimeZone, const Variant& BeginDate) {
  if (Empty(TimeZone) || Empty(BeginDate)) return BeginDate;
  return Variant(ZoneTimeToUTC(TextToGUID(VarToStr(TimeZone)), true, BeginDate.AsDateTime()));
}

// The current line must already be in append state. The order's own Id goes to OrderId, while the
// line's Id is drawn from the counter.
void TvkoServiceOrderAvoidObject::FillOrderFields(TDataSet& Order, const Variant& TimeZone, const Variant& BeginDate,
                                                  bool WithServiceSet) {
  TpulClientDataSet& L = *FLines;
  Put(L, "Id", Variant(NextLineId()));
  Put(L, "OrderId", F(Order, BookField::Id));
  if (WithServiceSet) Put(L, "ServiceSetId", F(Order, BookField::ServiceSetId));
  Put(L, "OrderDateTime", F(Order, BookField::OrderDateTime));
  Put(L, "OrderType", Variant(104));
  Put(L, "OrderBeginDate", OrderBeginDate(TimeZone, BeginDate));
}

void TvkoServiceOrderAvoidObject::BuildChangedLines(const std::string& KeyField) {
  TpulCustomClientDataSet& R = ReopenRows();
  TDataSet& Order = OrderRow();
  Variant TimeZone;
  GetServiceOrderTimeZone(Order, TimeZone);
  TpulCustomClientDataSet* T = Tourists();
  // Confirmation is judged on the tourists here, not on the service rows. With no open tourist
  // set, or with tourists who are all explicitly unconfirmed, the loop below writes no line.
  const bool AnyConfirmable =
      T && T->Active() && T->ExpressionExists("IsConfirmed is null or IsConfirmed = 1", std::vector<Variant>{}, TLocateOptions());
  TpulClientDataSet& L = *FLines;
  const std::vector<std::string> From = {"Id", KeyField, "BeginDate", "EndDate", "OrderAmount", "IsNecessary",
                                         "ServiceMethod", "CostValue", "NominalCostValue", "CommissionValue"};
  const std::vector<std::string> To = {"ServiceLineId", KeyField, "BeginDate", "EndDate", "OrderAmount", "IsNecessary",
                                       "ServiceMethod", "CostValue", "NominalCostValue", "CommissionValue"};
  for (R.First(); !R.Eof(); R.Next()) {
    // A line without the key (a non-standard service) has no run on the board: it is not changed there.
    if (Empty(F(R, BookField::ServiceTypeId)) || Empty(F(R, KeyField.c_str())) || !AnyConfirmable) continue;
    const Variant Begin = F(R, BookField::BeginDate);
    // A new row refers back to the edited service through ServiceLineId, and its BeginDate is
    // matched as a whole day: a begin of 45000.5 is looked up as 45000. A service found this way
    // with the same key and amount counts as unchanged.
    if (FNewRows && FNewRows->Active() &&
        FNewRows->ExpressionExists(KeyField + " = ? and ServiceLineId = ? and BeginDate = ? and OrderAmount = ?",
                                   std::vector<Variant>{F(R, KeyField.c_str()), F(R, BookField::Id),
                                                        Empty(Begin) ? Begin
                                                                     : Variant(TDateTime(std::floor(VarToFloatOrZero(Begin)))),
                                                        F(R, BookField::OrderAmount)},
                                   TLocateOptions()))
      continue;
    L.Append();
    CopyFields(R, From, L, To);
    FillOrderFields(Order, TimeZone, Begin, true);
    L.Post();
  }
  // Has to follow the loop, since this override also expands the lines just written, even when the
  // invoice state rules out the day difference.
  AddClusterDifferenceLines();
}

void TvkoServiceOrderAvoidObject::AddClusterDifferenceLines() {
  if (InvoiceState >= 3 && InvoiceState <= 8) {
    TpulCustomClientDataSet* T = Tourists();
    // The filter handler holds T as a plain pointer, which is sound because RunDayDifference
    // removes the handler before it returns.
    RunDayDifference(true, [T](TpulCustomClientDataSet& D) {
      D.SetOnFilterRecord([T](TDataSet* Row, bool& Accept) {
        // A service row takes part while some tourist of the order is unconfirmed.
        bool Unconfirmed = false;
        // An explicit False is what counts as unconfirmed; a tourist with an empty IsConfirmed
        // does not let the row through.
        if (T && T->Active()) {
          // The handler runs while the rows are being walked, so it reads the tourists through a
          // cursor of its own and leaves the shared one where it was.
          TvkoClone C(*T);
          for (C->First(); !C->Eof() && !Unconfirmed; C->Next())
            if (!Empty(F(*C, BookField::IsConfirmed)) && !True(F(*C, BookField::IsConfirmed))) Unconfirmed = true;
        }
        Accept = Unconfirmed && !Empty(F(*Row, BookField::ServiceTypeId));
      });
    });
    // Must come before the expansion, which locates and deletes lines by Id.
    NumberNewLines();
  }
  if (!FLines->IsEmpty()) ExpandLinesByTourists();
}

// Takes every line in the set, including those already split. Three tourist lines of an individual
// unpriced service, expanded again for three tourists, would become nine, so lines already per
// tourist should not be present when this is called.
void TvkoServiceOrderAvoidObject::ExpandLinesByTourists() {
  TpulClientDataSet& L = *FLines;
  std::vector<Variant> Ids;
  // The Ids are collected first because the loop below appends and deletes in the same set;
  // walking it directly would meet the new lines too.
  for (L.First(); !L.Eof(); L.Next()) Ids.push_back(F(L, BookField::Id));
  std::vector<std::string> Names;
  for (const auto& Field : L.Fields())
    if (Field->FieldName() != BookField::Id) Names.push_back(Field->FieldName());
  TpulCustomClientDataSet* T = Tourists();
  for (const Variant& Id : Ids) {
    if (!L.Locate(BookField::Id, Id, 0)) continue;
    std::vector<Variant> Values;
    // The values are saved because Append moves the cursor off the original line.
    for (const std::string& N : Names) Values.push_back(L.FieldByName(N)->Value());
    const bool Individual = True(LookupByName("cdsServiceLookup", F(L, BookField::ServiceId), LookupField::IsIndividual));
    bool Priced = false;
    // The test is whether a money field is filled, not whether the amount is above zero.
    for (const char* Money : {"CostValue", "NominalCostValue", "CommissionValue"})
      if (TField* M = L.FindField(Money); M && !M->AsString().empty()) Priced = true;
    if (T && T->Active())
      for (T->First(); !T->Eof(); T->Next()) {
        if (Empty(F(*T, BookField::TouristId)) || True(F(*T, BookField::IsAvoided))) continue;
        L.Append();
        // The copy includes the original's tourist fields, so the tourist's own values must be put
        // in after it.
        for (size_t I = 0; I < Names.size(); ++I) L.FieldByName(Names[I])->SetValue(Values[I]);
        Put(L, "Id", Variant(NextLineId()));
        Put(L, "TouristPlaceId", F(*T, BookField::Id));
        Put(L, "TouristId", F(*T, BookField::TouristId));
        Put(L, "TouristTypeId", F(*T, BookField::TouristTypeId));
        L.Post();
        // A group service is annulled once; an individual service without a price for each tourist.
        if (!Individual || Priced) break;
      }
    if (L.Locate(BookField::Id, Id, 0)) L.Delete();
  }
}

void TvkoServiceOrderAvoidObject::BuildServiceAvoidLines(const Variant& LineId) {
  TpulCustomClientDataSet& R = Rows() ? *Rows() : ReopenRows();
  TDataSet& Order = OrderRow();
  Variant TimeZone;
  GetServiceOrderTimeZone(Order, TimeZone);
  TpulClientDataSet& L = *FLines;
  const std::vector<std::string> From = {"Id", "ServiceId", "BeginDate", "EndDate", "OrderAmount", "IsNecessary",
                                         "ServiceMethod", "NonStandardServiceId", "CostValue", "NominalCostValue",
                                         "CommissionValue"};
  std::vector<std::string> To = From;
  // The service row's Id must not become the line's Id, which the counter supplies; it is kept as
  // ServiceLineId instead.
  To[0] = "ServiceLineId";
  auto AddLine = [&] {
    L.Append();
    CopyFields(R, From, L, To);
    FillOrderFields(Order, TimeZone, F(R, BookField::BeginDate), false);
    L.Post();
  };
  // An Id that no row carries adds no line. Confirmation and NewRows play no part here: the caller
  // has already chosen what to annul.
  if (Empty(LineId)) {
    for (R.First(); !R.Eof(); R.Next()) AddLine();
  } else if (R.Locate(BookField::Id, LineId, 0))
    AddLine();
  if (!L.IsEmpty()) ExpandLinesByTourists();
}

void TvkoServiceOrderAvoidObject::BuildAvoidLines(const Variant& TouristPlaceId) {
  TDataSet& Order = OrderRow();
  Variant TimeZone;
  GetServiceOrderTimeZone(Order, TimeZone);
  TpulCustomClientDataSet* T = Tourists();
  // Leaves the tourist cursor on the wanted row; the loop below reads the tourist's fields from it
  // and must not move it.
  if (!T || !T->Active() || !T->Locate(BookField::Id, TouristPlaceId, 0)) return;
  TpulCustomClientDataSet& R = ReopenRows();
  TpulClientDataSet& L = *FLines;
  // Id stands twice on purpose of the pairing with To: the service row's Id fills both
  // ServiceLineId and GroupLineId.
  const std::vector<std::string> From = {"Id", "Id", "ServiceId", "BeginDate", "EndDate", "OrderAmount", "IsNecessary",
                                         "ServiceMethod", "CostValue", "NominalCostValue", "CommissionValue",
                                         "NonStandardServiceId"};
  const std::vector<std::string> To = {"ServiceLineId", "GroupLineId", "ServiceId", "BeginDate", "EndDate",
                                       "OrderAmount", "IsNecessary", "ServiceMethod", "CostValue", "NominalCostValue",
                                       "CommissionValue", "NonStandardServiceId"};
  // The lines carry their tourist from the start, so no expansion follows: three services give
  // three lines, priced or not.
  for (R.First(); !R.Eof(); R.Next()) {
    L.Append();
    CopyFields(R, From, L, To);
    Put(L, "TouristPlaceId", F(*T, BookField::Id));
    Put(L, "TouristId", F(*T, BookField::TouristId));
    Put(L, "TouristTypeId", F(*T, BookField::TouristTypeId));
    FillOrderFields(Order, TimeZone, F(R, BookField::BeginDate), true);
    L.Post();
  }
}
