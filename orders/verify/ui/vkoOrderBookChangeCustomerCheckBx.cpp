/*
 * Tests whether booked quotas, transfers and service sets can still be sold to another
 * organisation, and moves the orders to that organisation's tariffs. Order rows are packed into
 * blob parameters of one query, cdsCheckOrders, whose result rows drive both the refusal message
 * and the writing of SaleTariffId. The full check and the two quota checks share that dataset, so
 * a new check replaces the answers of the last. It is closed before its id parameters change, and
 * OpenCheck runs it afterwards. A walk over an order frame first saves its position and disables
 * its controls, and puts both back even when an error is thrown.
 */
#include "orders/verify/ui/vkoOrderBookChangeCustomerCheckBx.h"

#include <algorithm>
#include <cmath>
#include <set>
#include <utility>
#include <vector>

#include "clientdata/pulDataFrame.h"
#include "clientdata/pulDBClient.h"
#include "controls/pulDialogs.h"
#include "orders/model/vkoDocumentNumbers.h"
#include "orders/model/vkoOrderBookIntf.h"
#include "runtime/pulExceptions.h"
#include "runtime/pulSysUtils.h"
#include "runtime/pulVariants.h"
#include "tourism/common/vkoReferenceBookDm.h"
#include "protocol/protOrderBookData.h"
#include "protocol/protTransport.h"

namespace BookField = protOrderBook::Field;

// The order kinds checked, in the order the parameters are filled and the tariffs applied.
struct TvkoOrderBookChangeCustomerCheckBox::TCheckedKind {
  // Passed to OrderFrame to find the frame; 5 also makes DayReader look for the day in the service
  // lines.
  int32_t Kind;
  const char* IdField;
  const char* DateField;  // "" for the kinds without a day
  const char* Param;
};

namespace {

using TCheckedKind = TvkoOrderBookChangeCustomerCheckBox::TCheckedKind;
// IdField and DateField name columns of the order frame and of the query's result alike, because
// ApplySaleTariffs looks rows up under the same names. The two quota kinds go by id alone, the
// other two by id and day.
constexpr TCheckedKind CheckedKinds[] = {{2, "HotelQuotaId", "", "HotelQuotaIds"},
                                         {4, "TranspQuotaId", "", "TranspQuotaIds"},
                                         {3, "TransferId", "DepartureDateTime", "TransferIds"},
                                         {5, "ServiceSetId", "BeginDate", "ServiceSetIds"}};

const char* const SNotOpen = "Невозможно использовать IvkoSaleTariffIdDataSetProvider. SaleTariffDataSet не открыт";

// Day 0 is 1 January 1900.
int32_t DayOf(const Variant& Date) { return static_cast<int32_t>(std::floor(Date.AsDouble())) - 2; }
// Cuts the time but stays on the TDateTime scale, unlike DayOf: 4.75 (3 January 1900, 18:00)
// becomes 4.0 here and day 2 there.
Variant DateOfDay(const Variant& Date) { return Variant(TDateTime(std::floor(Date.AsDouble()))); }

// Writes the lowest byte first whatever the machine's byte order; the unsigned copy keeps the
// shifts well defined for negative values. 258 gives the bytes 02 01 00 00.
void AppendInt(std::string& Bytes, int32_t Value) {
  const uint32_t U = static_cast<uint32_t>(Value);
  for (int K = 0; K < 4; ++K) Bytes += static_cast<char>((U >> (8 * K)) & 0xFF);
}

Variant BytesOrEmptyText(const std::string& Bytes) {
  return Bytes.empty() ? Variant(std::string()) : VarArrayOfBytes(Bytes.data(), Bytes.size());
}

// Raises instead of returning null, so callers use the field without a test of their own.
TField* NeededField(TDataSet& DataSet, const std::string& Name) {
  TField* F = DataSet.FindField(Name);
  if (!F) throw Exception(SCheckParamFieldMissing);
  return F;
}

// Null for a missing frame, a frame without a dataset, or a dataset of another class; callers test
// the one pointer for all three.
TpulCustomClientDataSet* ClientOf(TpulCustomDataFrame* Frame) {
  return Frame ? dynamic_cast<TpulCustomClientDataSet*>(Frame->GetDataSet()) : nullptr;
}

}  // namespace

// The parameters are created once here; the later ParamByName calls rely on these names.
TvkoOrderBookChangeCustomerCheckBox::TvkoOrderBookChangeCustomerCheckBox(std::shared_ptr<IInterface> Book)
    : FBook(std::move(Book)) {
  cdsCheckOrders.SetProviderName(protTransport::vko_OrderBook_CheckOrg.Name);
  cdsCheckOrders.Params().CreateParam(ftInteger, "CheckingOrgId", ptInput);
  for (const auto& K : CheckedKinds) cdsCheckOrders.Params().CreateParam(ftBlob, K.Param, ptInput);
}

// A null book and a book without order frames both end as a null frame, which the collecting and
// applying methods treat as having no orders.
TpulCustomDataFrame* TvkoOrderBookChangeCustomerCheckBox::OrderFrame(int32_t Kind) {
  auto Frames = std::dynamic_pointer_cast<IvkoOrderBookOrderFrames>(FBook);
  return Frames ? Frames->GetOrderKindDataFrame(Kind) : nullptr;
}

void TvkoOrderBookChangeCustomerCheckBox::OpenCheck() {
  // The shared reference book connection is only a default: a server or connection set beforehand
  // stays in use.
  if (!cdsCheckOrders.AppServer() && !cdsCheckOrders.ChildConnection())
    cdsCheckOrders.SetChildConnection(&GetVkoReferenceBookData().ccReferenceBook);
  cdsCheckOrders.Open();
}

Variant TvkoOrderBookChangeCustomerCheckBox::CollectFieldIds(TDataSet& DataSet, const std::string& IdFieldName) {
  TField* Id = NeededField(DataSet, IdFieldName);
  // The set both drops repeats and sorts: rows 7, 3, 7 give the bytes of 3 and then 7, eight in
  // all.
  std::set<int32_t> Ids;
  for (DataSet.First(); !DataSet.Eof(); DataSet.Next())
    if (!Id->IsNull()) Ids.insert(Id->AsInteger());
  std::string Bytes;
  for (int32_t I : Ids) AppendInt(Bytes, I);
  return BytesOrEmptyText(Bytes);
}

Variant TvkoOrderBookChangeCustomerCheckBox::CollectFieldIdDatePairs(TDataSet& DataSet, const std::string& IdFieldName,
                                                                    const std::string& DateFieldName) {
  TField* Date = NeededField(DataSet, DateFieldName);
  return CollectIdDatePairs(DataSet, IdFieldName, [Date] { return Date->Value(); });
}

// DateOf is called while DataSet stands on the row it must answer for, and not at all for a row
// without an id. Rows without a day are left out. Times are cut before comparing, so id 5 on 3
// January 1900 at 09:00 and at 18:00 gives the single pair (5, 2).
Variant TvkoOrderBookChangeCustomerCheckBox::CollectIdDatePairs(TDataSet& DataSet, const std::string& IdFieldName,
                                                               const std::function<Variant()>& DateOf) {
  TField* Id = NeededField(DataSet, IdFieldName);
  std::vector<std::pair<int32_t, int32_t>> Pairs;
  for (DataSet.First(); !DataSet.Eof(); DataSet.Next()) {
    const Variant Date = Id->IsNull() ? Variant::Null() : DateOf();
    if (VarIsEmptyValue(Date)) continue;
    const std::pair<int32_t, int32_t> P{Id->AsInteger(), DayOf(Date)};
    if (std::find(Pairs.begin(), Pairs.end(), P) == Pairs.end()) Pairs.push_back(P);
  }
  std::string Bytes;
  for (const auto& [I, D] : Pairs) {
    AppendInt(Bytes, I);
    AppendInt(Bytes, D);
  }
  return BytesOrEmptyText(Bytes);
}

Variant TvkoOrderBookChangeCustomerCheckBox::CollectFrameIds(TpulCustomDataFrame* Frame, const std::string& IdFieldName,
                                                            const std::string& DateFieldName) {
  return CollectFrameIdsBy(Frame, IdFieldName, DateFieldName, nullptr);
}

// An empty DateFieldName means ids alone, even if DateOf is given; otherwise DateOf, when set,
// takes the place of the date column. A missing frame or dataset gives the empty text and no
// error.
Variant TvkoOrderBookChangeCustomerCheckBox::CollectFrameIdsBy(TpulCustomDataFrame* Frame, const std::string& IdFieldName,
                                                              const std::string& DateFieldName,
                                                              const std::function<Variant()>& DateOf) {
  if (!Frame || !Frame->GetDataSet()) return Variant(std::string());
  std::unique_ptr<TpulFrameTreeState> State = TpulCustomDataFrame::SaveFrameTreeState(Frame, false);
  TpulCustomDataFrame::DisableFrameControls(Frame);
  // Positions go back while the controls are still disabled, so the controls are not woken in the
  // middle of the move.
  auto Restore = [&] {
    TpulCustomDataFrame::RestoreFrameTreeState(Frame, *State);
    State.reset();
    TpulCustomDataFrame::EnableFrameControlsAndNotify(Frame, 255);
  };
  try {
    TDataSet& D = *Frame->GetDataSet();
    const Variant Value = DateFieldName.empty() ? CollectFieldIds(D, IdFieldName)
                          : DateOf              ? CollectIdDatePairs(D, IdFieldName, DateOf)
                                                : CollectFieldIdDatePairs(D, IdFieldName, DateFieldName);
    Restore();
    return Value;
  } catch (...) {
    // Without this a missing field would leave the frame's controls disabled.
    Restore();
    throw;
  }
}

// Empties all four id lists, so that a check of one kind doesn't send lists left from an earlier
// one. CheckingOrgId keeps its value; the callers set it themselves.
void TvkoOrderBookChangeCustomerCheckBox::ClearIdParams() {
  cdsCheckOrders.Close();
  for (const auto& K : CheckedKinds) cdsCheckOrders.Params().ParamByName(K.Param).SetValue(Variant::Null());
}

// Looks for a filled block id among the hotel (2) and transport (4) orders. A missing frame, a
// closed dataset or an absent column counts as no block.
bool TvkoOrderBookChangeCustomerCheckBox::CheckAgencyBlocks() {
  // A booking from a tour agency's own block belongs to that agency.
  auto Exists = [&](int32_t Kind, const char* Field) {
    TpulCustomClientDataSet* D = ClientOf(OrderFrame(Kind));
    return D && D->Active() && D->FindField(Field) && D->ExpressionExists(std::string(Field) + " is not null", {}, 0);
  };
  if (Exists(2, "TouragencyAbodeBlockId") || Exists(4, "TouragencyTranspBlockId")) {
    ShowError("Изменение покупателя запрещено. В заявке оформлена бронь из блока турагентства");
    return false;
  }
  return true;
}

// Rewrites every id list, so nothing from an earlier quota check survives and ClearIdParams is not
// needed first.
void TvkoOrderBookChangeCustomerCheckBox::FillOrderParams() {
  cdsCheckOrders.Close();
  for (const auto& K : CheckedKinds) {
    TpulCustomDataFrame* Frame = OrderFrame(K.Kind);
    cdsCheckOrders.Params().ParamByName(K.Param).SetValue(CollectFrameIdsBy(Frame, K.IdField, K.DateField, DayReader(K, Frame)));
  }
}

// A null result tells the callers to read the day from the row's own date column.
std::function<Variant()> TvkoOrderBookChangeCustomerCheckBox::DayReader(const TCheckedKind& Kind, TpulCustomDataFrame* Frame) {
  // A service order keeps no date of its own here: its day is the first day of its services.
  if (Kind.Kind != 5 || !Frame || !Frame->GetDataSet() || Frame->GetDataSet()->FindField(Kind.DateField)) return nullptr;
  auto Access = std::dynamic_pointer_cast<IvkoOrderBookDataFrameAccess>(FBook);
  TpulCustomDataFrame* Lines = Access ? Access->GetServiceOrderServiceDataFrame() : nullptr;
  TDataSet* L = Lines ? Lines->GetDataSet() : nullptr;
  // With neither a date column nor service lines the callers fall back to the column and
  // NeededField raises, so the check stops instead of passing over the orders.
  if (!L || !L->FindField(BookField::BeginDate)) return nullptr;
  // Scans the lines as they are at the moment of the call and leaves them at their end. Begin
  // dates of 12, 10 and 11 May give 10 May. A closed dataset or lines without dates give Null, and
  // the callers then skip that order.
  return [L] {
    Variant First = Variant::Null();
    if (!L->Active()) return First;
    TField* Begin = L->FieldByName(BookField::BeginDate);
    for (L->First(); !L->Eof(); L->Next())
      if (!Begin->IsNull() && (First.IsNull() || Begin->Value().AsDouble() < First.AsDouble())) First = Begin->Value();
    return First;
  };
}

// The order of steps matters: agency blocks are refused before the server is asked, and tariffs
// are written only once no result row lacks one, so a refusal leaves the orders unchanged. A book
// without order frames gives false with no message.
bool TvkoOrderBookChangeCustomerCheckBox::CheckOrderBookCustomer(const Variant& NewOrgId) {
  if (!std::dynamic_pointer_cast<IvkoOrderBookOrderFrames>(FBook)) return false;
  if (!CheckAgencyBlocks()) return false;
  FillOrderParams();
  cdsCheckOrders.Params().ParamByName("CheckingOrgId").SetValue(NewOrgId);
  OpenCheck();
  if (cdsCheckOrders.ExpressionExists("SaleTariffId is null", {}, 0)) {
    ReportUnavailableOrder();
    return false;
  }
  return UpdateSaleTariffs();
}

void TvkoOrderBookChangeCustomerCheckBox::ReportUnavailableOrder() {
  // Puts the result on the failing row; GetCheckedOrderNumber and the OrgAvail test below both
  // read that current row.
  if (!cdsCheckOrders.LocateExpression("SaleTariffId is null", {}, 0)) return;
  const std::string Number = GetCheckedOrderNumber();
  if (cdsCheckOrders.FieldByName(protTransport::Field::OrgAvail)->IsNull())
    ShowError(Format("По объекту размещения заказа № %s остановлена продажа", {Variant(Number)}));
  else
    ShowError(Format("Оформленный заказ № %s по правилам продажи не доступен для данного покупателя", {Variant(Number)}));
}

// Works on the current result row: its first filled id column tells the kind, and the id is then
// looked up in that kind's order frame to get the number. A row with no id filled raises.
std::string TvkoOrderBookChangeCustomerCheckBox::GetCheckedOrderNumber() {
  const TCheckedKind* Kind = nullptr;
  Variant Id;
  for (const char* Field : {BookField::HotelQuotaId, BookField::TranspQuotaId, BookField::TransferId, BookField::ServiceSetId}) {
    TField* F = cdsCheckOrders.FindField(Field);
    if (!F || F->IsNull()) continue;
    Id = F->Value();
    for (const auto& K : CheckedKinds)
      if (std::string(K.IdField) == Field) Kind = &K;
    break;
  }
  if (!Kind) throw Exception("Невозможно определить тип заказа");
  Variant OrderNumber;
  if (TpulCustomClientDataSet* Orders = ClientOf(OrderFrame(Kind->Kind)))
    Orders->LookupValues(Kind->IdField, Id, BookField::OrderNumber, 0, OrderNumber);
  auto Access = std::dynamic_pointer_cast<IvkoOrderBookDataFrameAccess>(FBook);
  TpulCustomDataFrame* BookFrame = Access ? Access->GetOrderBookDataFrame() : nullptr;
  // The book's document number is added only when its frame is open; otherwise the bare order
  // number is returned.
  if (BookFrame && BookFrame->GetDataSet() && BookFrame->GetDataSet()->Active())
    return FormatOrderNumber(BookFrame->GetDataSet()->FieldByName(BookField::DocNumber)->Value(), OrderNumber, Variant::Null());
  return VarToStr(OrderNumber);
}

// An empty result leaves the orders' tariffs untouched. Failure shows only as an exception, since
// both returns are true.
bool TvkoOrderBookChangeCustomerCheckBox::UpdateSaleTariffs() {
  if (!cdsCheckOrders.Active() || cdsCheckOrders.IsEmpty()) return true;
  for (const auto& K : CheckedKinds) {
    TpulCustomDataFrame* Frame = OrderFrame(K.Kind);
    ApplySaleTariffs(Frame, K.IdField, K.DateField, DayReader(K, Frame));
  }
  return true;
}

// Walks the frame's orders and gives each the tariff the open query result holds for its id, or id
// and day. Expects cdsCheckOrders to be open, as UpdateSaleTariffs ensures.
void TvkoOrderBookChangeCustomerCheckBox::ApplySaleTariffs(TpulCustomDataFrame* Frame, const std::string& IdFieldName,
                                                          const std::string& DateFieldName, std::function<Variant()> DateOf) {
  if (!Frame || !Frame->GetDataSet()) return;
  TDataSet& D = *Frame->GetDataSet();
  TField* Id = NeededField(D, IdFieldName);
  TField* Tariff = NeededField(D, "SaleTariffId");
  // Folds both date sources into DateOf, so from here a set DateOf simply means that the kind is
  // matched by day.
  if (!DateFieldName.empty() && !DateOf) {
    TField* DateField = NeededField(D, DateFieldName);
    DateOf = [DateField] { return DateField->Value(); };
  }
  TpulCustomDataFrame::DisableFrameControls(Frame);
  std::unique_ptr<TpulUpdateDataSetSavedData> Saved = TpulCustomDataFrame::SaveFrameStateForUpdate(Frame);
  std::unique_ptr<TpulFrameTreeState> State = TpulCustomDataFrame::SaveFrameTreeState(Frame, false);
  // Undoes the three preparations in reverse order, with the controls enabled last.
  auto Restore = [&] {
    TpulCustomDataFrame::RestoreFrameTreeState(Frame, *State);
    State.reset();
    TpulCustomDataFrame::RestoreFrameStateAfterUpdate(Frame, Saved);
    TpulCustomDataFrame::EnableFrameControlsAndNotify(Frame, 255);
  };
  try {
    for (D.First(); !D.Eof(); D.Next()) {
      const Variant Date = DateOf && !Id->IsNull() ? DateOf() : Variant::Null();
      // The same rows were left out when the parameters were collected, so the query was never
      // asked about them.
      if (Id->IsNull() || (DateOf && VarIsEmptyValue(Date))) continue;
      const std::string Keys = DateOf ? IdFieldName + ";" + DateFieldName : IdFieldName;
      // The time is cut so that an order at 14:30 is looked up under its whole day.
      const Variant Key = DateOf ? VarArrayOf({Id->Value(), DateOfDay(Date)}) : Id->Value();
      const Variant Current = Tariff->Value();
      Variant New = Variant::Null();
      cdsCheckOrders.LookupValues(Keys, Key, BookField::SaleTariffId, 0, New);
      const Variant WithTariff = DateOf ? VarArrayOf({Id->Value(), DateOfDay(Date), Current}) : VarArrayOf({Id->Value(), Current});
      // A tariff still offered for the object is kept even when the lookup finds another. With 11
      // and 12 offered and 11 found, an order on 12 keeps it, while an order on 9 moves to 11.
      const bool Present = !Current.IsNull() && cdsCheckOrders.RecordExists(Keys + ";SaleTariffId", WithTariff, 0);
      // Comparing first spares rows a needless edit and post, for instance when both values are
      // Null.
      if (!Present && !VarSameValues(Current, New)) {
        D.Edit();
        Tariff->SetValue(New);
        D.Post();
      }
    }
    Restore();
  } catch (...) {
    Restore();
    throw;
  }
}

// An empty quota id returns Null before the shared query is touched; otherwise VarToIntOrZero
// could turn it into a request for id 0. The first result row supplies the tariff, and no rows
// leave Null.
void TvkoOrderBookChangeCustomerCheckBox::CheckHotelQuotas(const Variant& HotelQuotaId, const Variant& CheckingOrgId,
                                                          Variant& SaleTariffId) {
  SaleTariffId = Variant::Null();
  if (VarIsEmptyValue(HotelQuotaId)) return;
  ClearIdParams();
  std::string Bytes;
  AppendInt(Bytes, VarToIntOrZero(HotelQuotaId));
  cdsCheckOrders.Params().ParamByName("HotelQuotaIds").SetValue(BytesOrEmptyText(Bytes));
  cdsCheckOrders.Params().ParamByName("CheckingOrgId").SetValue(CheckingOrgId);
  OpenCheck();
  if (!cdsCheckOrders.IsEmpty()) {
    cdsCheckOrders.First();
    SaleTariffId = cdsCheckOrders.FieldByName(BookField::SaleTariffId)->Value();
  }
}

// Provider stays null when Source is missing, closed or empty. Otherwise it points to this object,
// so the caller must not delete it or use it after this object is gone. Source is left at its end.
void TvkoOrderBookChangeCustomerCheckBox::CheckTranspQuotas(TDataSet* Source, const Variant& CheckingOrgId,
                                                           IvkoSaleTariffIdDataSetProvider*& Provider) {
  Provider = nullptr;
  if (!Source || !Source->Active() || Source->IsEmpty()) return;
  ClearIdParams();
  cdsCheckOrders.Params().ParamByName("TranspQuotaIds").SetValue(CollectFieldIds(*Source, "TranspQuotaId"));
  cdsCheckOrders.Params().ParamByName("CheckingOrgId").SetValue(CheckingOrgId);
  OpenCheck();
  if (cdsCheckOrders.Active()) Provider = this;
}

// Answers from whatever check ran last on the shared dataset; a later CheckHotelQuotas therefore
// changes what it finds. Raises when the query is closed.
void TvkoOrderBookChangeCustomerCheckBox::GetTranspQuotaSaleTariff(const Variant& TranspQuotaId, Variant& SaleTariffId) {
  if (!cdsCheckOrders.Active()) throw Exception(SNotOpen);
  SaleTariffId = Variant::Null();
  cdsCheckOrders.LookupValues(BookField::TranspQuotaId, TranspQuotaId, BookField::SaleTariffId, 0, SaleTariffId);
}

// Only looks for rows without a tariff, so an open but empty result also gives true.
bool TvkoOrderBookChangeCustomerCheckBox::AllHaveSaleTariff() {
  if (!cdsCheckOrders.Active()) throw Exception(SNotOpen);
  return !cdsCheckOrders.ExpressionExists("SaleTariffId is null", {}, 0);
}
