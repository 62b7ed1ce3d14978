/*
 * Loads rows, cells and marked runs for a board of days and carries the runs back to the caller.
 * AssignLoadBoxParams copies parameters into the box and can start a load when they differ;
 * LoadData fills dsMaster and dsDetail, and LoadedChanged then brings in dsResourceData, finds or
 * makes a row for its runs and hands first the rows, then the runs to the grid. TakeGridRuns and
 * SaveSelection go the opposite way. The row lookups walk dsMaster itself, so its current record
 * does not survive them.
 */
#include "boards/dialogs/vkcDateGridResourceLoadBx.h"

#include <cmath>

#include "clientdata/DB.h"
#include "runtime/pulExceptions.h"
#include "runtime/pulRestore.h"
#include "runtime/pulVariants.h"

// ---- parameters ------------------------------------------------------------------------------------

void TvkcDateGridResourceLoadBoxParams::SetResourceDataSet(TgarCustomClientDataSet* DataSet) {
  // A null or closed dataset is ignored without an error, and one set earlier stays in force.
  if (DataSet && DataSet->Active()) ResourceDataSet = DataSet;
}

void TvkcDateGridResourceLoadBoxParams::AssignIfChanged(const TvkcResourceLoadBoxParams& Source, bool& Changed) {
  TvkcResourceLoadBoxParams::AssignIfChanged(Source, Changed);
  // Copied even when null, so a source without its own dataset sends the box back to the data
  // provider. A difference here does not raise Changed.
  if (auto* S = dynamic_cast<const TvkcDateGridResourceLoadBoxParams*>(&Source)) ResourceDataSet = S->ResourceDataSet;
}

void TvkcServiceOrderLoadBoxParams::AssignIfChanged(const TvkcResourceLoadBoxParams& Source, bool& Changed) {
  TvkcDateGridResourceLoadBoxParams::AssignIfChanged(Source, Changed);
  if (auto* S = dynamic_cast<const TvkcServiceOrderLoadBoxParams*>(&Source)) ReadOnly = S->ReadOnly;
}

namespace {
// Cuts off the time of day, so 45000.58 becomes 45000.
Variant WholeDay(const Variant& V) {
  if (VarIsEmptyValue(V)) throw Exception("Даты NULL!!!");
  return Variant(TDateTime(std::trunc(V.AsDateTime())));
}
}  // namespace

// The base gets whole days while StayBegin and StayEnd keep the time: a stay of 45000.58 to
// 45003.5 has a board period of 45000 to 45003. The base is built first, so an empty date has
// raised before the body reads either.
TvkcAbodeLoadBoxParams::TvkcAbodeLoadBoxParams(const Variant& BeginDate, int32_t AdditionalDays, const Variant& EndDate)
    : TvkcServiceOrderLoadBoxParams(WholeDay(BeginDate), AdditionalDays, WholeDay(EndDate)) {
  StayBegin = BeginDate.AsDateTime();
  StayEnd = EndDate.AsDateTime();
}

void TvkcAbodeLoadBoxParams::AssignIfChanged(const TvkcResourceLoadBoxParams& Source, bool& Changed) {
  TvkcServiceOrderLoadBoxParams::AssignIfChanged(Source, Changed);
  const auto* S = dynamic_cast<const TvkcAbodeLoadBoxParams*>(&Source);
  if (!S) return;
  // Must come before HotelSetId is overwritten below. Of the fields handled here it alone can
  // raise Changed: a different RoomId or Invoiced is copied, but does not by itself make
  // AssignLoadBoxParams load.
  if (!Changed) Changed = !VarSameValues(HotelSetId, S->HotelSetId);
  StayBegin = S->StayBegin, StayEnd = S->StayEnd, Invoiced = S->Invoiced;
  DeleteNecessaryRight = S->DeleteNecessaryRight, CanChange = S->CanChange;
  HotelSetId = S->HotelSetId, ApplyCheckTimes = S->ApplyCheckTimes;
  RoomCategoryId = S->RoomCategoryId, RoomId = S->RoomId, PlaceId = S->PlaceId, RoomPlacingId = S->RoomPlacingId;
  PricePerRoom = S->PricePerRoom, TouristTypeId = S->TouristTypeId;
  // The two datasets move as a pair, and both stay as they were when the source has no rooms.
  if (S->RoomsDataSet) RoomsDataSet = S->RoomsDataSet, PlaceDataSet = S->PlaceDataSet;
}

void TvkcAbodeLoadBoxParams::SetRoomsDataSet(TDataSet* DataSet) {
  if (!DataSet || !DataSet->Active()) throw Exception("Не корректеый AbodeOrderRooms");
  RoomsDataSet = DataSet;
  // Without a nested dataset field of this name PlaceDataSet becomes null, so the places of an
  // earlier rooms dataset do not linger.
  auto* F = dynamic_cast<TDataSetField*>(DataSet->FindField("PlaceDataSet"));
  PlaceDataSet = F ? F->NestedDataSet() : nullptr;
}

// ---- the box -----------------------------------------------------------------------------------------

TvkcDateGridResourceLoadBox::TvkcDateGridResourceLoadBox() = default;
TvkcDateGridResourceLoadBox::~TvkcDateGridResourceLoadBox() = default;

IvkcDateGridResourceDataProvider& TvkcDateGridResourceLoadBox::GetDataProvider() {
  if (!DataProvider) throw Exception("Не определен DataProvider");
  return *DataProvider;
}

TvkcDateGridResourceLoadBoxParams* TvkcDateGridResourceLoadBox::GetParams() const {
  return dynamic_cast<TvkcDateGridResourceLoadBoxParams*>(Params.get());
}

std::unique_ptr<TvkcResourceLoadBoxParams> TvkcDateGridResourceLoadBox::CreateParams() {
  if (ParamsClass) return ParamsClass();
  return std::make_unique<TvkcDateGridResourceLoadBoxParams>(Variant::Null(), 0, Variant::Null());
}

// Widens the period on both sides: days 100 to 104 with 3 additional days give a board of 97 to
// 107. A date that does not convert counts as 0.
std::unique_ptr<TgarCalendarReservationBoardParams> TvkcDateGridResourceLoadBox::CreateBoardParams() {
  auto P = std::make_unique<TgarCalendarReservationBoardParams>();
  P->BeginDate = VarToDateDef(Params->BeginDate, 0) - Params->AdditionalDays;
  P->EndDate = VarToDateDef(Params->EndDate, 0) + Params->AdditionalDays;
  P->AdditionalDays = Params->AdditionalDays;
  return P;
}

void TvkcDateGridResourceLoadBox::CheckKeyFields() {
  const bool Ok = dsMaster.Active() && dsMaster.FindField("Id") && dsDetail.Active() && dsDetail.FindField("Id") &&
                  dsDetail.FindField("MasterId") && dsDetail.FindField("BeginDate") && dsDetail.FindField("EndDate");
  if (!Ok) throw Exception("Не найдены ключевые поля!");
}

void TvkcDateGridResourceLoadBox::LoadData(TvkcResourceLoadBoxParams& P) {
  GetDataProvider().FillBoardData(P, dsMaster, dsDetail);
  CheckKeyFields();
}

void TvkcDateGridResourceLoadBox::ClearData() {
  dsMaster.Close();
  dsDetail.Close();
}

// Takes the runs from the caller's dataset if the parameters carry one, else from the provider,
// for which the layout is built first. With KeepResourceData on, dsResourceData is left alone
// because it already holds the runs taken from the grid. Rows are looked up in either case.
void TvkcDateGridResourceLoadBox::PrepareResourceData() {
  if (!KeepResourceData) {
    TvkcDateGridResourceLoadBoxParams* P = GetParams();
    if (P && P->ResourceDataSet) dsResourceData.SetData(P->ResourceDataSet->Data());
    else {
      if (BuildClusterLayout) BuildClusterLayout(dsResourceData);
      GetDataProvider().PrepareBoardSelection(*Params, dsResourceData);
    }
  }
  LoadRows();
}

void TvkcDateGridResourceLoadBox::LoadRows() {
  if (!dsResourceData.Active()) return;
  const std::unique_ptr<TvkcClasterItem> Proto = Grid->CreateClasterItem(-1, -1);
  const std::string KeyName = Proto->GetKeyFieldName();
  for (dsResourceData.First(); !dsResourceData.Eof(); dsResourceData.Next()) {
    // An existing row is preferred; otherwise one is appended, from the field map if there is one,
    // else from the key alone. With the key alone, two runs of key 5 share a row: the first
    // appends it and the second finds it.
    int32_t Row = RowOfRecord(KeyName, &dsResourceData);
    if (Row < 0) {
      const std::vector<std::string> Map = Proto->GetMasterFieldMap();
      Row = Map.empty() ? RowOfKeyField(dsResourceData.FindField(KeyName)) : RowOfFieldMap(&dsResourceData, Map);
    }
    if (Row < 0) throw Exception("Не удалось создать строковладельца");
  }
}

void TvkcDateGridResourceLoadBox::LoadedChanged(bool IsLoaded) {
  TvkcResourceDialogLoadBox::LoadedChanged(IsLoaded);
  if (!Grid || !IsLoaded) return;
  const std::unique_ptr<TgarCalendarReservationBoardParams> Board = CreateBoardParams();
  // Has to precede LoadBoard, because it may append rows to dsMaster that the board must show;
  // LoadClasters comes last, when the board has those rows.
  PrepareResourceData();
  Grid->LoadBoard(*Board, {&dsMaster, &dsDetail});
  Grid->GetClasterStorage()->LoadClasters(&dsResourceData, *this);
}

void TvkcDateGridResourceLoadBox::TakeGridRuns() {
  // Either branch leaves no records behind, so runs from an earlier save do not mix with the
  // grid's present ones.
  if (BuildClusterLayout) BuildClusterLayout(dsResourceData);
  else if (dsResourceData.Active()) dsResourceData.EmptyDataSet();
  Grid->GetClasterStorage()->SaveClasters(&dsResourceData, *this);
}

// Mirrors PrepareResourceData: the runs return to the caller's dataset if there is one, else to
// the provider.
void TvkcDateGridResourceLoadBox::SaveSelection() {
  TakeGridRuns();
  TvkcDateGridResourceLoadBoxParams* P = GetParams();
  if (P && P->ResourceDataSet) P->ResourceDataSet->SetData(dsResourceData.Data());
  else GetDataProvider().ApplyBoardSelection(*Params, dsResourceData);
}

void TvkcDateGridResourceLoadBox::ReloadKeepingClasters(int32_t Days) {
  // The runs must be taken out before the board is reset and its storage told that the items are
  // gone. KeepResourceData then holds only during SetAdditionalDays and gets its former value back
  // even on an exception, so a later ordinary load asks the caller or provider again.
  TakeGridRuns();
  Grid->ResetBoard(true);
  Grid->GetClasterStorage()->ItemsCleared();
  TpulRestoreValue<bool> Keep(KeepResourceData, true);
  SetAdditionalDays(Days);
}

// ---- rows for the cluster storage ----------------------------------------------------------------------

int32_t TvkcDateGridResourceLoadBox::AppendRow(const std::function<void()>& Fill) {
  // The new Id is one above the highest: 3 and 7 give 8, an empty dsMaster gives 1.
  int32_t Max = 0;
  if (TField* Id = dsMaster.FindField("Id"))
    for (dsMaster.First(); !dsMaster.Eof(); dsMaster.Next())
      if (!Id->IsNull()) Max = std::max(Max, Id->AsInteger());
  const int32_t New = Max + 1;
  dsMaster.Append();
  dsMaster.FieldByName("Id")->SetAsInteger(New);
  Fill();
  dsMaster.Post();
  return New;
}

int32_t TvkcDateGridResourceLoadBox::RowOfFieldMap(TDataSet* DataSet, const std::vector<std::string>& Map) {
  if (!DataSet || Map.empty() || !dsMaster.Active()) return -1;
  return AppendRow([&] {
    // "A;B" copies field A of DataSet into field B of the new row. "A", ";B" and "A;" are skipped,
    // as is a pair whose field is missing on either side; the row is appended even if no pair
    // applies.
    for (const std::string& Pair : Map) {
      const size_t Semi = Pair.find(';');
      if (Semi == std::string::npos || Semi == 0 || Semi + 1 >= Pair.size()) continue;
      TField* From = DataSet->FindField(Pair.substr(0, Semi));
      TField* To = dsMaster.FindField(Pair.substr(Semi + 1));
      if (From && To) To->SetAsVariant(From->Value());
    }
  });
}

int32_t TvkcDateGridResourceLoadBox::RowOfKeyField(TField* Field) {
  if (!Field || Field->IsNull() || !dsMaster.Active() || !dsMaster.FindField(Field->FieldName())) return -1;
  // Read before AppendRow moves through dsMaster, so the value holds even if Field belongs to that
  // dataset.
  const Variant Value = Field->Value();
  const std::string Name = Field->FieldName();
  return AppendRow([&] { dsMaster.FieldByName(Name)->SetAsVariant(Value); });
}

// Gives the Id of the first row with an equal key value, or -1. A null key returns -1 without a
// search, so it is not matched to a row whose key is empty too.
int32_t TvkcDateGridResourceLoadBox::RowOfRecord(const std::string& KeyName, TDataSet* DataSet) {
  TField* F = DataSet ? DataSet->FindField(KeyName) : nullptr;
  TField* Key = dsMaster.Active() ? dsMaster.FindField(KeyName) : nullptr;
  if (!F || F->IsNull() || !Key) return -1;
  const Variant Value = F->Value();
  TField* Id = dsMaster.FieldByName("Id");
  for (dsMaster.First(); !dsMaster.Eof(); dsMaster.Next())
    if (VarSameValues(Key->Value(), Value)) return Id->AsInteger();
  return -1;
}

void TvkcDateGridResourceLoadBox::RowKeyValue(const std::string& KeyName, int32_t RowKey, Variant& Value) {
  // Stays the answer when dsMaster is closed, lacks the field or has no row with this Id.
  Value = Variant::Null();
  TField* Key = dsMaster.Active() ? dsMaster.FindField(KeyName) : nullptr;
  if (!Key) return;
  TField* Id = dsMaster.FieldByName("Id");
  for (dsMaster.First(); !dsMaster.Eof(); dsMaster.Next())
    if (Id->AsInteger() == RowKey) {
      Value = Key->Value();
      return;
    }
}

// The parameters are copied even with LoadWhenChanged off; the flag decides only whether a
// difference loads at once.
void AssignLoadBoxParams(TvkcDateGridResourceLoadBox& Box, const TvkcResourceLoadBoxParams* Params, bool LoadWhenChanged) {
  if (!Params || !Params->IsValid()) return;
  bool Changed = false;
  Box.Params->AssignIfChanged(*Params, Changed);
  if (LoadWhenChanged && Changed) Box.LoadResources();
}
