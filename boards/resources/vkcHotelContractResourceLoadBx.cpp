/*
 * Loads a hotel contract's quota resources and answers the board's and the reservation checks'
 * questions about them. One server call fills a root data set whose six nested tables become the
 * sources; alternatively LoadFromDataSets takes ready ones. BuildIndex then copies the rows into
 * an array addressed by row id, while the cell and option indexes are built at their first use, so
 * every change of the sources has to reset them. Most checks rest on those copies; others walk or
 * locate in the data sets and may move their cursors. Until the box is loaded, the checks mostly
 * refuse and the periods fall back to today.
 */
#include "boards/resources/vkcHotelContractResourceLoadBx.h"

#include <cmath>

#include "clientdata/DB.h"
#include "framework/garDBClient.h"
#include "clientdata/pulDBClient.h"
#include "runtime/pulStrUtils.h"
#include "runtime/pulVariants.h"
#include "protocol/protHotelContract.h"

namespace {
// The order is binding: a table's place here is its index in FSources, which the accessors from
// Rows() to RoomCategories() have fixed in their code.
const char* const NestedTables[] = {"RBline", "RBcell", "RBvisittimetable", "RBvisitduration", "RBhotelsetoption",
                                    "RBroomcategory"};
bool Same(const Variant& A, const Variant& B) { return VarSameValues(A, B); }
// A missing data set, a missing field and an empty field all come back as Null, so a caller cannot
// tell them apart.
Variant Value(TDataSet* D, const char* Field) {
  TField* F = D ? D->FindField(Field) : nullptr;
  return F && !F->IsNull() ? F->AsVariant() : Variant::Null();
}
// A value that is no date counts as 0, so callers that care about emptiness test for it first.
double DateOf(const Variant& V) { return VarToDateDef(V, 0); }
// A day given as a variant, cut to the whole day; the cells keep whole days.
bool SameDay(TgarDate A, const Variant& B) { return !VarIsEmptyValue(B) && std::floor(A) == std::floor(DateOf(B)); }
}  // namespace

// ---- params -------------------------------------------------------------------------------------

bool TvkcHotelContractResourceLoadBoxParams::IsValid() const {
  // A room category only narrows a load, so it does not make the parameters valid by itself.
  return !VarIsEmptyValue(HotelContractId) || !VarIsEmptyValue(HotelQuotaId) || !VarIsEmptyValue(HotelVisitTimetableId);
}

// Changed is only ever raised, not lowered: the caller sets it to false first and may collect
// several assignments in it. The values are copied in either case. From a source of another class
// only the base part is taken.
void TvkcHotelContractResourceLoadBoxParams::AssignIfChanged(const TvkcResourceLoadBoxParams& Source, bool& Changed) {
  TvkcResourceLoadBoxParams::AssignIfChanged(Source, Changed);
  auto* S = dynamic_cast<const TvkcHotelContractResourceLoadBoxParams*>(&Source);
  if (!S) return;
  if (!Changed)
    Changed = !Same(HotelContractId, S->HotelContractId) || !Same(HotelQuotaId, S->HotelQuotaId) ||
              !Same(HotelVisitTimetableId, S->HotelVisitTimetableId) || !Same(RoomCategoryId, S->RoomCategoryId) ||
              PureQuota != S->PureQuota;
  HotelContractId = S->HotelContractId;
  HotelQuotaId = S->HotelQuotaId;
  HotelVisitTimetableId = S->HotelVisitTimetableId;
  RoomCategoryId = S->RoomCategoryId;
  PureQuota = S->PureQuota;
}

// ---- hotel resource -----------------------------------------------------------------------------

void TvkcHotelResource::Load(TDataSet* Cells, int32_t First, int32_t Last) {
  // Sums up a stay over the cells whose ids lie between First and Last: the rooms are the smallest
  // number found on its days, since a stay needs a room on each of them. Without the data set or
  // one of its three fields the resource stays as it was.
  if (!Cells || !Cells->Active()) return;
  TField* Id = Cells->FindField(protHotelContract::Field::Id);
  TField* Rooms = Cells->FindField(protHotelContract::Field::RoomQuantity);
  TField* Request = Cells->FindField(protHotelContract::Field::CanByRequest);
  if (!Id || !Rooms || !Request) return;
  bool Any = false, ZeroWithoutRequest = false;
  int32_t Min = 0;
  const TBookmark Mark = Cells->GetBookmark();
  for (Cells->First(); !Cells->Eof(); Cells->Next()) {
    const int32_t I = Id->AsInteger();
    // Only the id decides, not the row, so the range has to come from cells of a single row.
    if (I < First || I > Last) continue;
    const int32_t R = Rooms->AsInteger(), C = Request->AsInteger();
    // The first cell sets the starting values; a minimum begun at 0 could not rise to the real
    // one.
    if (!Any) Min = R, CanByRequest = C == 1, Any = true;
    Min = std::min(Min, R);
    // Stays true only while every cell so far can be requested.
    if (CanByRequest) CanByRequest = C == 1;
    if (!ZeroWithoutRequest) ZeroWithoutRequest = R == 0 && C == 0;
  }
  if (Cells->BookmarkValid(Mark)) Cells->GotoBookmark(Mark);
  RoomQuantity = Min;
  // A mixed stay can be requested if each day without rooms can: 3 rooms without request, then 0
  // rooms with request, gives 0 rooms and CanByRequest true. One day with 0 rooms and no request
  // keeps it false.
  if (Min == 0 && !CanByRequest && !ZeroWithoutRequest) CanByRequest = true;
}

// ---- box ----------------------------------------------------------------------------------------

TvkcHotelContractResourceLoadBox::TvkcHotelContractResourceLoadBox() {
  FRoot = std::make_unique<TgarClientDataSet>();
  FRoot->SetName("dfRBDataSet");
  FRoot->SetProviderName(protHotelContract::vkc_HotelContractResourceDataLoad.Name);
  // The parameters are created by hand, under the names LoadData later looks up with ParamByName;
  // the two lists have to match.
  for (const char* P : {"HotelContractId", "HotelQuotaId", "HotelVisitTimetableId", "RoomCategoryId"})
    FRoot->Params().CreateParam(ftInteger, P, ptInput);
  FRoot->Params().CreateParam(ftDateTime, "BeginDate", ptInput);
  FRoot->Params().CreateParam(ftBoolean, "PureQuota", ptInput);
  Init();
}

TvkcHotelContractResourceLoadBox::~TvkcHotelContractResourceLoadBox() { CloseSources(); }

// A null argument leaves the present connection alone, so either one can be set without disturbing
// the other.
void TvkcHotelContractResourceLoadBox::SetConnection(TgarConnectionBroker* Broker, std::shared_ptr<IAppServer> Server) {
  if (Broker) FRoot->SetConnectionBroker(Broker);
  if (Server) FRoot->SetAppServer(std::move(Server));
}

// The accessors return plain pointers that may be null, or closed after ClearData, which is why
// their callers test both the pointer and Active().
TDataSet* TvkcHotelContractResourceLoadBox::Rows() const { return FSources[0]; }
TDataSet* TvkcHotelContractResourceLoadBox::Cells() const { return FSources[1]; }
TDataSet* TvkcHotelContractResourceLoadBox::VisitTimetables() const { return FSources[2]; }
TDataSet* TvkcHotelContractResourceLoadBox::VisitDurations() const { return FSources[3]; }
TDataSet* TvkcHotelContractResourceLoadBox::HotelSetOptions() const { return FSources[4]; }
TDataSet* TvkcHotelContractResourceLoadBox::RoomCategories() const { return FSources[5]; }

std::unique_ptr<TvkcResourceLoadBoxParams> TvkcHotelContractResourceLoadBox::CreateParams() {
  return std::make_unique<TvkcHotelContractResourceLoadBoxParams>(Variant::Null(), Variant::Null(), Variant::Null(),
                                                                  Variant::Null(), 1);
}

void TvkcHotelContractResourceLoadBox::CloseSources() {
  // The nested sets read from the root's fields, so they go before the root closes.
  FNested.clear();
  if (FRoot && FRoot->Active()) FRoot->Close();
  // Keeps six entries at all times, so the accessors can index without a range check. Sets passed
  // to LoadFromDataSets are only forgotten here, not freed.
  FSources.assign(6, nullptr);
  FCells.clear();
  FCellsIndexed = false;
  FRowInfo.clear();
}

void TvkcHotelContractResourceLoadBox::LoadData(TvkcResourceLoadBoxParams& P) {
  auto* HP = dynamic_cast<TvkcHotelContractResourceLoadBoxParams*>(&P);
  // Raised before anything is cleared, so parameters of the wrong class leave the loaded data in
  // place.
  if (!HP) throw EInvalidCast("Invalid class typecast");
  ClearResources();
  CloseSources();
  try {
    FRoot->Params().ParamByName("HotelContractId").SetValue(HP->HotelContractId);
    FRoot->Params().ParamByName("HotelQuotaId").SetValue(HP->HotelQuotaId);
    FRoot->Params().ParamByName("HotelVisitTimetableId").SetValue(HP->HotelVisitTimetableId);
    FRoot->Params().ParamByName("RoomCategoryId").SetValue(HP->RoomCategoryId);
    FRoot->Params().ParamByName("BeginDate").SetValue(HP->BeginDate);
    FRoot->Params().ParamByName("PureQuota").SetValue(Variant(HP->PureQuota));
    FRoot->Open();
    // The nested tables are read from the root's current record, so the root has to stand on it
    // before they open.
    FRoot->First();
    for (int I = 0; I < 6; ++I) {
      // Tested first so that the error names the missing table.
      if (!FRoot->FindField(NestedTables[I]))
        throw EgarBoardError(std::string("Поле '") + NestedTables[I] + "' не найдено");
      auto N = std::make_unique<TpulClientDataSet>();
      N->SetName(NestedTables[I]);
      N->SetDataSetDataSet(FRoot.get());
      N->SetDataSetFieldName(NestedTables[I]);
      N->Open();
      // The raw pointer stays good after the move below, because only the ownership moves, not the
      // object.
      FSources[size_t(I)] = N.get();
      FNested.push_back(std::move(N));
    }
    BuildIndex();
  } catch (...) {
    // Some nested sets may already be open when a later one fails; everything is dropped, so that
    // no half-loaded state remains.
    CloseSources();
    ClearResources();
    throw;
  }
}

// The data sets stay the caller's and have to outlive their use here. Missing entries remain null
// and entries beyond the sixth are ignored.
void TvkcHotelContractResourceLoadBox::LoadFromDataSets(const std::vector<TDataSet*>& Sources) {
  CloseSources();
  for (size_t I = 0; I < 6 && I < Sources.size(); ++I) FSources[I] = Sources[I];
  BuildIndex();
  AfterLoad();
  Loaded = true;
  LoadedChanged(true);
}

void TvkcHotelContractResourceLoadBox::BuildIndex() {
  FOptionsIndexed = false;
  // The cast is remembered by address, and a new data set may be given the address of a freed one,
  // so it has to be forgotten at each load.
  FOptionsSet = nullptr, FOptionsClient = nullptr;
  FCellsIndexed = false;
  FRowInfo.clear();
  FCells.clear();
  if (TDataSet* R = Rows(); R && R->Active()) {
    const TBookmark Mark = R->GetBookmark();
    for (R->First(); !R->Eof(); R->Next()) {
      const int32_t Id = VarToIntOrZero(Value(R, "Id"));
      if (Id < 0) continue;
      // The row id is the position in the array, so gaps are filled with Nulls: ids 0 and 2 give
      // three entries, the middle one empty. Later searches therefore have to pass over Null
      // entries.
      if (size_t(Id) >= FRowInfo.size()) FRowInfo.resize(size_t(Id) + 1, {Variant::Null(), Variant::Null(), Variant::Null(), Variant::Null()});
      FRowInfo[size_t(Id)] = {Value(R, "RoomCategoryId"), Value(R, "HotelVisitTimetableId"), Value(R, "HotelSetId"),
                              Value(R, "HotelQuotaId")};
    }
    if (R->BookmarkValid(Mark)) R->GotoBookmark(Mark);
  }
  // The cells' index serves the checks only: it is built when a check first needs it.
  FCellsIndexed = false;
}

// Fills the index on first use although it is const. It reads FRowInfo through the calculated
// fields, so BuildIndex has to have finished with the rows.
const std::vector<TvkcHotelContractResourceLoadBox::TCell>& TvkcHotelContractResourceLoadBox::CellIndex() const {
  if (FCellsIndexed) return FCells;
  // Set before the reading, so a closed set or a missing field gives an empty index that is not
  // tried again until the flag is reset.
  FCellsIndexed = true;
  FCells.clear();
  if (TDataSet* C = Cells(); C && C->Active()) {
    TField* Id = C->FindField(protHotelContract::Field::Id);
    TField* Row = C->FindField(protHotelContract::Field::FirstLevelId);
    TField* B = C->FindField(protHotelContract::Field::BeginDate);
    TField* E = C->FindField(protHotelContract::Field::EndDate);
    if (Id && Row && B && E) {
      const TBookmark Mark = C->GetBookmark();
      // Each cell is stored with the category and timetable of its row, so the checks need no
      // second lookup per cell.
      for (C->First(); !C->Eof(); C->Next())
        FCells.push_back({Id->AsInteger(), Row->AsInteger(), double(B->AsDateTime()), double(E->AsDateTime()),
                          dfRbcellDataSetCalcFields(Row->Value())});
      if (C->BookmarkValid(Mark)) C->GotoBookmark(Mark);
    }
  }
  return FCells;
}

void TvkcHotelContractResourceLoadBox::AfterLoad() {
  // Without open options the calendar of an earlier load is kept.
  if (TDataSet* O = HotelSetOptions(); O && O->Active()) {
    O->First();
    BoardCalendarId = Value(O, "CalendarId");
  }
}

void TvkcHotelContractResourceLoadBox::ClearData() {
  // The sources close; the index goes with them.
  FCells.clear();
  FCellsIndexed = false;
  FRowInfo.clear();
  FOptions.clear();
  FOptionsIndexed = false;
  FOptionsSet = nullptr, FOptionsClient = nullptr;
  // The nested sets are closed but not destroyed, so FSources still points to live objects.
  for (auto& N : FNested) N->Close();
}

// Null means an id out of range; a gap between ids gives a record of Nulls instead. The pointer
// holds only until FRowInfo is rebuilt.
const TvkcHotelContractResourceLoadBox::TRowInfo* TvkcHotelContractResourceLoadBox::RowOf(int32_t RowId) const {
  return RowId >= 0 && size_t(RowId) < FRowInfo.size() ? &FRowInfo[size_t(RowId)] : nullptr;
}

TvkcHotelContractResourceLoadBox::TvkcCellCalcFields TvkcHotelContractResourceLoadBox::dfRbcellDataSetCalcFields(
    const Variant& FirstLevelId) const {
  TvkcCellCalcFields Calc;
  // An empty row id is tested first, since VarToIntOrZero would turn it into 0, a valid row.
  const TRowInfo* R = VarIsEmptyValue(FirstLevelId) ? nullptr : RowOf(VarToIntOrZero(FirstLevelId));
  if (R) {
    Calc.RoomCategoryId = R->RoomCategoryId;
    // A row without a timetable gives 0 here, not Null.
    Calc.HotelVisitTimetableId = VarToIntOrZero(R->TimetableId);
  }
  return Calc;
}

// Walks the cells in order and stops at the first match, so a failed check costs a full pass.
bool TvkcHotelContractResourceLoadBox::CellExists(const std::function<bool(const TCell&)>& Match) const {
  for (const TCell& C : CellIndex())
    if (Match(C)) return true;
  return false;
}

void TvkcHotelContractResourceLoadBox::GetLoadedBoardPeriod(TgarDate& Begin, TgarDate& End) {
  // Today is the answer for whatever cannot be read: both ends when nothing is loaded, or the
  // begin alone when only that is empty.
  Begin = End = std::floor(BoardNow());
  TDataSet* R = Rows();
  if (!Loaded || !R || !R->Active() || R->IsEmpty()) return;
  R->First();
  const Variant B = Value(R, "BoardBeginDate"), E = Value(R, "BoardEndDate");
  if (!B.IsNull()) Begin = DateOf(B);
  // Without an end the begin just read is dropped too: begin the 5th, no end and today the 12th
  // gives the 12th for both.
  if (E.IsNull()) Begin = std::floor(BoardNow());
  else End = DateOf(E);
}

void TvkcHotelContractResourceLoadBox::GetBoardPeriod(TgarDate& Begin, TgarDate& End) {
  // Both dates have to be given in the parameters; a single one is ignored in favour of the loaded
  // period.
  if (!VarIsEmptyValue(Params->BeginDate) && !VarIsEmptyValue(Params->EndDate))
    TvkcResourceDialogLoadBox::GetBoardPeriod(Begin, End);
  else
    GetLoadedBoardPeriod(Begin, End);
}

TgarDate TvkcHotelContractResourceLoadBox::GetRowNowDateTime(int32_t RowKey) {
  // Each row's own "now" (it used to be the first row's for every row).
  TDataSet* R = Rows();
  if (!Loaded || !R || !R->Active()) return BoardNow();
  // The row is found by moving the cursor, so the position is put back for other users of the set.
  const TBookmark Mark = R->GetBookmark();
  TgarDate Now = BoardNow();
  if (R->Locate("Id", Variant(RowKey), {})) {
    const Variant V = Value(R, "NowDatetime");
    if (!V.IsNull()) Now = DateOf(V);
  }
  if (R->BookmarkValid(Mark)) R->GotoBookmark(Mark);
  return Now;
}

double TvkcHotelContractResourceLoadBox::GetRowStopSalePeriod(int32_t RowKey) {
  TDataSet* R = Rows();
  if (!Loaded || !R || !R->Active() || !R->Locate("Id", Variant(RowKey), {})) return 0;
  const Variant V = Value(R, "StopSale");
  // The field holds hours and the result is in days: 36 becomes 1.5.
  return V.IsNull() ? 0 : VarToIntOrZero(V) / 24.0;
}

// Several rows can share a timetable, for instance with different categories; the lowest row id
// wins. The Null test skips rows without a timetable as well as the gaps between ids.
int32_t TvkcHotelContractResourceLoadBox::GetSelectionRowId(const TgarMasterRecordInfo* Info) {
  auto* H = dynamic_cast<const TvkcHotelMasterRecordInfo*>(Info);
  if (!Loaded || !H) return -1;
  for (size_t I = 0; I < FRowInfo.size(); ++I)
    if (!FRowInfo[I].TimetableId.IsNull() && Same(FRowInfo[I].TimetableId, H->HotelVisitTimetableId)) return int32_t(I);
  return -1;
}

void TvkcHotelContractResourceLoadBox::GetCellRange(int32_t RowId, int32_t& First, int32_t& Last, TgarDate Begin,
                                                    TgarDate End) {
  First = Last = -1;
  // An unloaded box has no cells (it used to meet closed datasets and raise).
  if (!Loaded) return;
  int32_t A = -1, B = -1;
  // The first cell that begins on the begin day and the first that ends on the end day are looked
  // for independently. With cells 4, 5 and 6 covering 10–11, 11–12 and 12–13, a stay from 10 to 13
  // gives 4 and 6.
  for (const TCell& C : CellIndex()) {
    if (C.RowId != RowId) continue;
    if (A < 0 && std::floor(C.Begin) == std::floor(Begin)) A = C.Id;
    if (B < 0 && std::floor(C.End) == std::floor(End)) B = C.Id;
  }
  // Reported only as a pair, so callers never get one end without the other.
  if (A >= 0 && B >= 0) First = A, Last = B;
}

TgarDataSetArray TvkcHotelContractResourceLoadBox::GetDataSets() { return {Rows(), Cells(), nullptr}; }

std::unique_ptr<TgarCalendarReservationBoardParams> TvkcHotelContractResourceLoadBox::CreateBoardParams() {
  TgarDate B, E;
  GetLoadedBoardPeriod(B, E);
  auto P = std::make_unique<TgarCalendarReservationBoardParams>();
  // Widens the loaded period on both sides, with one further day at the end: 10 to 20 with 3
  // additional days becomes 7 to 24.
  P->BeginDate = B - Params->AdditionalDays;
  P->EndDate = E + Params->AdditionalDays + 1;
  P->AdditionalDays = Params->AdditionalDays;
  return P;
}

// ---- hotel tools --------------------------------------------------------------------------------

const TvkcHotelContractResourceLoadBox::TOption* TvkcHotelContractResourceLoadBox::FindOption(const Variant& HotelSetId,
                                                                                             TgarDate Day) {
  // The entry point that keeps the index fresh; FindIndexedOption trusts whatever index it finds,
  // so it may be called directly only after this one.
  TDataSet* O = HotelSetOptions();
  if (!O || !O->Active()) return nullptr;
  // Every stay of a board asks: the options are read once, not walked per stay (again when rows
  // were added or changed since).
  if (!FOptionsIndexed || OptionsSignature(O) != FOptionsSignature) IndexOptions();
  return FindIndexedOption(HotelSetId, Day);
}

const TvkcHotelContractResourceLoadBox::TOption* TvkcHotelContractResourceLoadBox::FindIndexedOption(
    const Variant& HotelSetId, TgarDate Day) const {
  // Answers are remembered only for integer set ids, which can serve as a key; an empty or other
  // id is searched for each time.
  const bool Keyed = HotelSetId.VarType() == varInteger;
  if (Keyed)
    if (auto It = FOptionAnswers.find({HotelSetId.AsInteger(), Day}); It != FOptionAnswers.end()) return It->second;
  const TOption* Found = nullptr;
  const TOption* Default = nullptr;
  double BestBegin = -1e9;
  const bool AnySet = VarIsEmptyValue(HotelSetId);
  // Among the dated options that cover the day, the one with the latest begin wins, and on a tie
  // the later row. With options for 1–30 and 10–20, day 15 takes the second and day 25 the first.
  // The first default row is used only when no dated option fits.
  for (const TOption& P : FOptions) {
    if (!AnySet && !Same(P.HotelSetId, HotelSetId)) continue;
    if (P.Default) {
      if (!Default) Default = &P;
      continue;
    }
    if ((!P.HasBegin || P.Begin <= Day) && (!P.HasEnd || Day <= P.End) && P.Begin >= BestBegin)
      BestBegin = P.Begin, Found = &P;
  }
  const TOption* Answer = Found ? Found : Default;
  // A null answer is stored as well. The stored pointers lead into FOptions, so both have to be
  // cleared together, as IndexOptions does.
  if (Keyed) FOptionAnswers.emplace(TOptionQuestion{HotelSetId.AsInteger(), Day}, Answer);
  return Answer;
}

int64_t TvkcHotelContractResourceLoadBox::OptionsSignature(TDataSet* O) {
  // Asked for every stay of a board: the cast is made once per dataset.
  if (O != FOptionsSet) FOptionsSet = O, FOptionsClient = dynamic_cast<TpulCustomClientDataSet*>(O);
  TpulCustomClientDataSet* C = FOptionsClient;
  // The record count fills the upper 32 bits and the change count the lower: 2 records with 5
  // changes give 8589934597. The change count is taken as 0 when changes are not logged.
  return (int64_t(O->RecordCount()) << 32) | uint32_t(C && C->LogChanges() ? C->ChangeCount() : 0);
}

void TvkcHotelContractResourceLoadBox::IndexOptions() {
  FOptions.clear();
  FOptionAnswers.clear();
  FOptionsIndexed = true;
  TDataSet* O = HotelSetOptions();
  if (!O || !O->Active()) return;
  FOptionsSignature = OptionsSignature(O);
  const TBookmark Mark = O->GetBookmark();
  for (O->First(); !O->Eof(); O->Next()) {
    TOption P;
    P.HotelSetId = Value(O, "HotelSetId");
    // A row without a date grid is the default of its hotel set.
    P.Default = Value(O, "DateGridId").IsNull();
    const Variant B = Value(O, "BeginDate"), E = Value(O, "EndDate");
    P.HasBegin = !B.IsNull(), P.HasEnd = !E.IsNull();
    // The same -1e9 starts the search in FindIndexedOption, and its >= lets an option with an open
    // begin through, though any dated one that fits beats it.
    P.Begin = P.HasBegin ? DateOf(B) : -1e9;
    P.End = P.HasEnd ? DateOf(E) : 0;
    // An empty time adds nothing (it used to add the no-date value, 700000 days back).
    const Variant In = Value(O, "CheckInTime"), Out = Value(O, "CheckOutTime");
    P.CheckIn = In.IsNull() || In.IsEmpty() ? 0.0 : DateOf(In);
    P.CheckOut = Out.IsNull() || Out.IsEmpty() ? 0.0 : DateOf(Out);
    FOptions.push_back(std::move(P));
  }
  if (O->BookmarkValid(Mark)) O->GotoBookmark(Mark);
}

void TvkcHotelContractResourceLoadBox::GetHotelSetOption(const Variant& HotelSetId, const Variant&, TgarDate& CheckIn,
                                                         TgarDate& CheckOut) {
  TDataSet* O = HotelSetOptions();
  if (!O || !O->Active()) return;
  // Both options are found before either date is changed, so an exception leaves the caller's
  // dates intact, and the lookup by day is not shifted by the added time.
  const TOption* In = FindOption(HotelSetId, CheckIn);
  if (!In) throw EgarBoardError("В выгрузке отсутствует набор услуг по умолчанию!");
  const TOption* Out = CheckOut != CheckIn ? FindIndexedOption(HotelSetId, CheckOut) : In;
  if (!Out) throw EgarBoardError("В выгрузке отсутствует набор услуг по умолчанию!");
  // The times are fractions of a day: a check-in at noon turns day 10 into 10.5.
  CheckIn += In->CheckIn;
  CheckOut += Out->CheckOut;
}

// Tells beforehand whether ApplyCheckTimes can do without raising on any day. Only default options
// count, since a dated one covers just its own period.
bool TvkcHotelContractResourceLoadBox::CheckTimesCertain(int32_t RowKey) {
  // As ApplyCheckTimes: nothing to apply, or a default option of the row's hotel set for any day.
  if (!Loaded && FRowInfo.empty()) return true;
  TDataSet* O = HotelSetOptions();
  if (!O || !O->Active()) return true;
  if (!FOptionsIndexed || OptionsSignature(O) != FOptionsSignature) IndexOptions();
  const TRowInfo* R = RowOf(RowKey);
  const Variant Set = R ? R->HotelSetId : Variant::Null();
  const bool AnySet = VarIsEmptyValue(Set);
  for (const TOption& P : FOptions)
    if (P.Default && (AnySet || Same(P.HotelSetId, Set))) return true;
  return false;
}

void TvkcHotelContractResourceLoadBox::ApplyCheckTimes(int32_t RowKey, TgarDate& CheckIn, TgarDate& CheckOut) {
  // Indexed rows are enough, so this already works while a load has built the index but has not
  // yet set Loaded.
  if (!Loaded && FRowInfo.empty()) return;
  const TRowInfo* R = RowOf(RowKey);
  GetHotelSetOption(R ? R->HotelSetId : Variant::Null(), BoardCalendarId, CheckIn, CheckOut);
}

void TvkcHotelContractResourceLoadBox::GetVisitDurations(int32_t RowKey, TgarDate Date, Variant& VisitDurations,
                                                         Variant& ExtDuration, Variant& MaxDuration) {
  VisitDurations = ExtDuration = MaxDuration = Variant::Null();
  const TRowInfo* R = RowOf(RowKey);
  TDataSet* D = this->VisitDurations();
  if (!R || R->TimetableId.IsNull() || !D || !D->Active()) return;
  // Value() would silently give Null for a missing field, so the fields the choice depends on are
  // checked up front.
  for (const char* F : {"BeginDate", "EndDate", "MaxDuration", "CreationTime"})
    if (!D->FindField(F)) return;
  double Best = -100;
  for (D->First(); !D->Eof(); D->Next()) {
    if (!Same(Value(D, "HotelVisitTimetableId"), R->TimetableId)) continue;
    if (!(DateOf(Value(D, "BeginDate")) <= Date && Date <= DateOf(Value(D, "EndDate")))) continue;
    const Variant Max = Value(D, "MaxDuration"), Created = Value(D, "CreationTime");
    // Rows with a maximum supply only MaxDuration, the last one read winning. Rows without it
    // supply the durations, and there the newest creation time wins: with times 5, 8 and 8 the
    // third row is taken.
    if (Max.IsNull()) {
      const double C = VarToDateOrNoDate(Created);
      if (C >= Best) VisitDurations = Value(D, "VisitDurations"), ExtDuration = Value(D, "ExtDuration"), Best = C;
    } else
      MaxDuration = Max;
  }
}

// ---- checks -------------------------------------------------------------------------------------

bool TvkcHotelContractResourceLoadBox::IsRoomCategoryAllowed(const Variant& RoomCategoryId) {
  // Looks in the separate list of categories, whereas HasRoomCategory looks at the rows actually
  // loaded; the two can differ.
  TDataSet* C = RoomCategories();
  if (!Loaded || !C || !C->Active()) return false;
  for (C->First(); !C->Eof(); C->Next())
    if (Same(Value(C, "RoomCategoryId"), RoomCategoryId)) return true;
  return false;
}

bool TvkcHotelContractResourceLoadBox::HasRoomCategory(const Variant& RoomCategoryId) {
  if (!Loaded) return false;
  for (const TRowInfo& R : FRowInfo)
    if (!R.RoomCategoryId.IsNull() && Same(R.RoomCategoryId, RoomCategoryId)) return true;
  return false;
}

bool TvkcHotelContractResourceLoadBox::IsPeriodAllowed(const Variant& Category, const Variant& Timetable,
                                                      const Variant& Begin, const Variant& End) {
  // The category is checked against the loaded rows first, which avoids building the cell index
  // for a category that has none.
  if (!HasRoomCategory(Category) || VarIsEmptyValue(Begin) || VarIsEmptyValue(End) || VarIsEmptyValue(Timetable))
    return false;
  auto Of = [&](const TCell& C) {
    return Same(C.Calc.RoomCategoryId, Category) && Same(Variant(C.Calc.HotelVisitTimetableId), Timetable);
  };
  // Begin and end are sought separately, so different cells may answer, as they do for a stay of
  // several days.
  return CellExists([&](const TCell& C) { return Of(C) && SameDay(C.Begin, Begin); }) &&
         CellExists([&](const TCell& C) { return Of(C) && SameDay(C.End, End); });
}

bool TvkcHotelContractResourceLoadBox::CheckMoment(const Variant& Timetable, const Variant& Date, bool WithinRecall,
                                                   bool ByEnd) {
  if (VarIsEmptyValue(Timetable) || !Loaded) return false;
  if (AgencyEdition) {
    // Further limits on the date, taken from the first row with this timetable, whose own "now" is
    // used rather than the local clock.
    TDataSet* R = Rows();
    if (!R || !R->Locate("HotelVisitTimetableId", Timetable, {})) return false;
    const double Now = DateOf(Value(R, "NowDatetime"));
    const Variant Recall = Value(R, "SupplierRecallPeriod");
    bool Allowed = DateOf(Date) > Now;
    // The recall period is in hours and sets an upper limit: with now at 100 and 48 hours, 101
    // passes and 103 does not. An empty period sets no limit.
    if (WithinRecall && Allowed && !Recall.IsNull()) Allowed = DateOf(Date) < Now + VarToIntOrZero(Recall) / 24.0;
    if (!Allowed) return false;
  }
  return CellExists([&](const TCell& C) {
    return Same(Variant(C.Calc.HotelVisitTimetableId), Timetable) && SameDay(ByEnd ? C.End : C.Begin, Date);
  });
}

// The last argument chooses the side: check-in is matched with the days on which cells begin,
// check-out with those on which they end.
bool TvkcHotelContractResourceLoadBox::IsCheckInAllowed(const Variant& T, const Variant& D, bool W) {
  return CheckMoment(T, D, W, false);
}
bool TvkcHotelContractResourceLoadBox::IsCheckOutAllowed(const Variant& T, const Variant& D, bool W) {
  return CheckMoment(T, D, W, true);
}

// Unlike IsPeriodAllowed this ignores the room category. Changing to the same timetable is refused
// as no change.
bool TvkcHotelContractResourceLoadBox::IsTimetableChangeAllowed(const Variant& NewId, const Variant& OldId,
                                                               const Variant& Begin, const Variant& End) {
  // An unloaded box allows nothing (it used to raise a dataset error).
  if (!Loaded || Same(NewId, OldId)) return false;
  auto Of = [&](const TCell& C) { return Same(Variant(C.Calc.HotelVisitTimetableId), NewId); };
  return CellExists([&](const TCell& C) { return Of(C) && SameDay(C.Begin, Begin); }) &&
         CellExists([&](const TCell& C) { return Of(C) && SameDay(C.End, End); });
}

Variant TvkcHotelContractResourceLoadBox::GetVisitTimetableId(int32_t RowKey) {
  const TRowInfo* R = Loaded ? RowOf(RowKey) : nullptr;
  return R ? R->TimetableId : Variant::Null();
}

bool TvkcHotelContractResourceLoadBox::RowHasPeriod(int32_t RowId, TgarDate Begin, TgarDate End) {
  if (!Loaded) return false;
  // The same day comparison as in GetCellRange, but without reporting the cells.
  return CellExists([&](const TCell& C) { return C.RowId == RowId && std::floor(C.Begin) == std::floor(Begin); }) &&
         CellExists([&](const TCell& C) { return C.RowId == RowId && std::floor(C.End) == std::floor(End); });
}

bool TvkcHotelContractResourceLoadBox::FindCellRange(const Variant& Category, const Variant& Timetable,
                                                    const Variant& Begin, const Variant& End, int32_t& First,
                                                    int32_t& Last) {
  First = Last = -1;
  // An unloaded box finds nothing (it used to raise a dataset error).
  if (!Loaded) return false;
  int32_t RowId = -1;
  // Takes the first row that matches both category and timetable; both cells are then sought in
  // this row alone.
  for (size_t I = 0; I < FRowInfo.size() && RowId < 0; ++I)
    if (Same(FRowInfo[I].RoomCategoryId, Category) && Same(FRowInfo[I].TimetableId, Timetable)) RowId = int32_t(I);
  if (RowId < 0) return false;
  for (const TCell& C : CellIndex())
    if (C.RowId == RowId && First < 0 && SameDay(C.Begin, Begin)) First = C.Id;
  if (First < 0) return false;
  for (const TCell& C : CellIndex())
    if (C.RowId == RowId && Last < 0 && SameDay(C.End, End)) Last = C.Id;
  // When only the end is missing, First is already set, so callers have to go by the result and
  // not by First.
  return Last >= 0;
}

void TvkcHotelContractResourceLoadBox::LoadHotelResource(int32_t First, int32_t Last, TvkcHotelResource* Resource) {
  if (!Resource) return;
  // Reset comes before the range test, so an invalid range leaves an empty resource and not the
  // values of the last one.
  Resource->Reset();
  if (First >= 0 && Last >= 0) Resource->Load(Cells(), First, Last);
}

std::unique_ptr<TvkcHotelResource> TvkcHotelContractResourceLoadBox::CreateHotelResource(const Variant& Category,
                                                                                         const Variant& Timetable,
                                                                                         const Variant& Begin,
                                                                                         const Variant& End) {
  // The result is never null: incomplete dates, an end before the begin or cells that are not
  // found give an empty resource.
  auto R = std::make_unique<TvkcHotelResource>();
  int32_t First = -1, Last = -1;
  if (!VarIsEmptyValue(Timetable) && !VarIsEmptyValue(Begin) && !VarIsEmptyValue(End) && DateOf(End) >= DateOf(Begin) &&
      FindCellRange(Category, Timetable, Begin, End, First, Last))
    LoadHotelResource(First, Last, R.get());
  return R;
}

TgarPeriod TvkcHotelContractResourceLoadBox::GetQuotaPeriod(const Variant& HotelQuotaId) {
  TDataSet* R = Rows();
  // An unknown quota gives the period 0 to 0, not an error.
  if (!Loaded || !R || !R->Locate("HotelQuotaId", HotelQuotaId, {})) return {0, 0};
  return {DateOf(Value(R, "HotelQuotaBeginDate")), DateOf(Value(R, "HotelQuotaEndDate"))};
}

void TvkcHotelContractResourceLoadBox::GetRemoting(const Variant& HotelQuotaId, TvkcHotelQuotaRemoting& Remoting) {
  // An unloaded box leaves the caller's values alone, while a quota not found in a loaded one
  // resets them to their defaults.
  if (!Loaded) return;
  TDataSet* R = Rows();
  if (R && R->Locate("HotelQuotaId", HotelQuotaId, {})) {
    Remoting.ActiveRemoting = VarToBoolOrFalse(Value(R, "ActiveRemoting"));
    Remoting.RemotingGuid = VarToGUIDOrNull(Value(R, "RemotingGuid"));
  } else
    Remoting = {};
}

bool TvkcHotelContractResourceLoadBox::IsTimetableShortNameFree(const std::string& ShortName) {
  TDataSet* T = VisitTimetables();
  // Without the list nothing can be ruled out, so the name counts as taken.
  if (!T || !T->Active()) return false;
  // The comparison ignores case, so "a1" is taken if "A1" exists. A row without a short name
  // counts as an empty one and so makes the empty name taken.
  for (T->First(); !T->Eof(); T->Next())
    if (AnsiSameText(Value(T, "ShortName").IsNull() ? std::string() : Value(T, "ShortName").AsString(), ShortName))
      return false;
  return true;
}
