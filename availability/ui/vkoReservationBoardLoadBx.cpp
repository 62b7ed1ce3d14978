/*
 * Loads a hotel reservation board for a period from the application server, keeps its nested
 * tables as local data sets and answers questions about lines, cells, stays, stop sales and prices
 * from them. LoadData picks one of three paths: an offer search, a merge into the shown board or a
 * full load. The two board paths end in LoadFromDataSets, while AfterLoad resets and refills the
 * caches worked out from the rows. Offers travel apart from the board: a start call returns a
 * first packet and perhaps a job handle, further packets are polled, and MergeOfferPortions adds
 * them to the lists. Server calls take their arguments by position, so the slot numbers must match
 * the protocol's calls.
 */
#include "availability/ui/vkoReservationBoardLoadBx.h"
#include "availability/vkcTouristTypes.h"
#include "availability/ui/vkoHotelReservationBoardDlg.h"

#include <algorithm>
#include <cmath>
#include <map>

#include "clientdata/pulDBClient.h"
#include "connection/pulConnectionBroker.h"
#include "connection/rotProtocolFields.h"
#include "runtime/pulExceptions.h"
#include "controls/pulDialogs.h"
#include "framework/garDBClient.h"
#include "orders/model/vkoBookConnect.h"
#include "orders/boxes/vkoOrderBoxServer.h"
#include "orders/model/vkoReferenceBookItems.h"
#include "protocol/protAvailability.h"
#include "protocol/protCheck.h"
#include "runtime/pulCodePage.h"
#include "runtime/pulMainThread.h"
#include "runtime/pulStrUtils.h"
#include "runtime/pulVariants.h"
#include "session/garDsnapSessionData.h"
#include "framework/garReferenceLookup.h"
#include "runtime/pulSysUtils.h"
#include "tourism/common/vkcNameTexts.h"
#include "tourism/common/vkcCommonUtils.h"
#include "tourism/common/vkcCommonLookups.h"
#include "tourism/common/vkcDisplayTexts.h"
#include "tourism/common/vkoBookingBuyer.h"
#include "tourism/common/vkoEnvironment.h"
#include "tourism/common/vkcTextUtils.h"
#include "tourism/reference/vkcCommonHints.h"
#include "runtime/pulMultiLanguage.h"

namespace PA = protAvailability;
namespace AvailField = protAvailability::Field;

namespace {

// LoadBoard fills FTables in this order and the rest of the code addresses the tables by number: 0
// lines, 1 cells, 2 timetables, 3 stay lengths, 4 check times, 5 quotas, 6 closed periods, 7
// actions, 8 block groups. A new name belongs at the end, since one put in the middle would shift
// the numbers used by MergeLoad and the getters.
const char* const Tables[] = {PA::Board::RBlines, PA::Board::RBcells, PA::Board::RBvisittimetables,
                              PA::Board::RBvisitdurations, PA::Board::RBhotelsetoptions, PA::Board::RBquotas,
                              PA::Board::RBstopsaleperiods, PA::Board::RBactions, PA::Board::RBblockgroups};

bool Same(const Variant& A, const Variant& B) { return VarSameValues(A, B); }
// A date as a number of days, with the time as its fraction; a value that is no date reads as 0.
double Num(const Variant& V) { return VarToDateDef(V, 0); }
// A missing data set, a missing column and a null value all read as Null, so callers can ask for
// columns that an answer may not have.
Variant Field(TDataSet* D, const char* Name) {
  TField* F = D ? D->FindField(Name) : nullptr;
  return F && !F->IsNull() ? F->AsVariant() : Variant::Null();
}
// An empty list travels as Null and not as an array of no bytes.
Variant Bytes(const std::string& S) { return S.empty() ? Variant::Null() : VarArrayOfBytes(S.data(), S.size()); }

// The polling thread's calls: the session's server taken for this thread, the module asked by name.
class TSessionOfferJobServer : public IvkoOfferJobServer {
public:
  void Poll(int32_t Job, int32_t& Index, Variant& Packet, bool& Overloaded) override {
    // Slot 0 is left for Invoke to fill with the session's link. Slots 2 to 4 carry the answer
    // back: the index goes in and returns, then come the packet and the overload flag, which is
    // why they are read from Args after the call.
    std::vector<Variant> Args = {Variant(), Variant(Job), Variant(Index), Variant(), Variant(false)};
    Invoke(PA::OfferSearchPoll, Args);
    Index = VarToIntOrZero(Args[2]);
    Packet = Args[3];
    Overloaded = VarToBoolOrFalse(Args[4]);
  }
  void Release(int32_t Job) override {
    std::vector<Variant> Args = {Variant(), Variant(Job)};
    Invoke(PA::OfferSearchRelease, Args);
  }

private:
  // Three steps: the session gives this thread a link and a server, the server gives the module by
  // its name, and the module runs the call by its number. A missing session or module throws, so
  // Poll and Release don't return as if they had worked.
  static void Invoke(const TprotCall& Call, std::vector<Variant>& Args) {
    TgarDsnapSessionData* Session = GetDsnapSessionData();
    if (!Session) throw Exception("Сессия с сервером приложений не открыта");
    Variant Link;
    std::shared_ptr<IrotDispatch> Server;
    Session->ThreadCall(Link, Server);
    std::vector<Variant> Name = {Variant(Utf8ToWide(Call.Module)), Variant()};
    const Variant Module = Server->Invoke(DISPID_GetModule, Name, {false, true});
    auto Dispatch = std::dynamic_pointer_cast<IrotDispatch>(Module.AsInterface());
    if (!Dispatch) throw Exception("Модуль сервера приложений недоступен");
    // The link overwrites slot 0, so the callers must keep that slot free and start their own
    // arguments at slot 1.
    Args[0] = Link;
    Dispatch->Invoke(Call.DispID, Args, protByRefFlags(Call));
  }
};

}  // namespace

// The children's ages come first and each adult follows as -1: two adults with children of 5 and 9
// give 5, 9, -1, -1. A negative number of adults counts as none; without the max it would turn
// into a huge size in the cast.
std::string TouristAgeArray(int32_t Adults, const std::vector<int32_t>& ChildAges) {
  std::vector<int32_t> Ages = ChildAges;
  Ages.insert(Ages.end(), static_cast<size_t>(std::max(Adults, 0)), -1);
  return TouristAgeBytes(Ages);
}

// The highest Id of the data set, or 0 when it is closed, empty or has no Id column. The walk
// moves the shared cursor, so the position is kept and put back.
int32_t MaxRecordId(TDataSet* D) {
  if (!D || !D->Active()) return 0;
  TField* Id = D->FindField(AvailField::Id);
  if (!Id) return 0;
  int32_t Max = 0;
  const TBookmark Mark = D->GetBookmark();
  for (D->First(); !D->Eof(); D->Next()) Max = std::max(Max, Id->AsInteger());
  if (D->BookmarkValid(Mark)) D->GotoBookmark(Mark);
  return Max;
}

// Copies the records of Source to the end of Target by field name, skipping nested tables and
// fields that Target lacks. The fields named in Shifted get Offset added: with an offset of 40 the
// Ids 1, 2 and 3 become 41, 42 and 43, and 43 is returned. The result is the highest new value of
// the first shifted field, or 0 when nothing was shifted.
int32_t AppendBoardRecords(TDataSet& Target, TDataSet& Source, const std::vector<std::string>& Shifted, int32_t Offset,
                           const char* KeyField) {
  int32_t Last = 0;
  if (!Source.Active() || !Target.Active()) return Last;
  // Fields that came from a provider may be read-only and would refuse the values written below.
  for (int I = 0; I < Target.Fields().Count(); ++I) Target.Fields()[I]->SetReadOnly(false);
  for (Source.First(); !Source.Eof(); Source.Next()) {
    if (KeyField) {
      TField* K = Source.FindField(KeyField);
      // Target is searched again for each record, so a key repeated within Source is also added
      // just once. A Source without the key column is copied whole.
      if (K && Target.Locate(KeyField, K->AsVariant(), {})) continue;
    }
    Target.Append();
    for (int I = 0; I < Source.Fields().Count(); ++I) {
      TField* From = Source.Fields()[I];
      TField* To = Target.FindField(From->FieldName());
      if (!To || From->DataType() == ftDataSet) continue;
      Variant V = From->AsVariant();
      // A null reference stays null: adding the offset to it would make it point at a line.
      for (const std::string& S : Shifted)
        if (From->FieldName() == S && !From->IsNull()) V = Variant(From->AsInteger() + Offset);
      To->SetAsVariant(V);
      // The first name in Shifted alone decides the result, so the record's own Id has to lead the
      // list.
      if (!Shifted.empty() && From->FieldName() == Shifted.front() && !From->IsNull()) Last = std::max(Last, V.AsInteger());
    }
    Target.Post();
  }
  return Last;
}

// ---- params -------------------------------------------------------------------------------------

TvkoAbodeReservationLoadBoxParams::TvkoAbodeReservationLoadBoxParams(const Variant& BeginDate, const Variant& TourId,
                                                                     const Variant& HotelId, int32_t AdditionalDays,
                                                                     const Variant& EndDate)
    : TvkcHotelContractResourceLoadBoxParams(Variant::Null(), Variant::Null(), Variant::Null(), Variant::Null(),
                                             AdditionalDays),
      TourId(TourId), HotelId(HotelId) {
  // The constructor's parameters hide the members of the same name, hence this->.
  this->BeginDate = BeginDate;
  this->EndDate = EndDate;
}

// The test counts whole days and adds the additional days of both sides. With 3 additional days a
// distance of 114 days passes, as 114 + 6 = 120, and 115 fails. Although const, the method leaves
// its verdict in PeriodTooLong, which AssignIfChanged reads later.
bool TvkoAbodeReservationLoadBoxParams::IsValid() const {
  // Not valid marks the params too long, a date missing as well: the next assignment then tells a
  // change and the board loads again.
  const bool Valid = !VarIsEmptyValue(BeginDate) && !VarIsEmptyValue(EndDate) &&
                     std::floor(Num(EndDate)) - std::floor(Num(BeginDate)) + 2.0 * AdditionalDays < 121;
  PeriodTooLong = !Valid;
  return Valid;
}

void TvkoAbodeReservationLoadBoxParams::Clear() {
  TvkcHotelContractResourceLoadBoxParams::Clear();
  BeginDate = EndDate = Variant::Null();
}

// Copies Source and reports whether it differs. Changed can turn from false to true here but not
// back, so a caller may gather several assignments in one flag. Once it is true the comparison is
// skipped, while the copying still takes place. A source of another type hands over just what the
// base class knows.
void TvkoAbodeReservationLoadBoxParams::AssignIfChanged(const TvkcResourceLoadBoxParams& Source, bool& Changed) {
  TvkcResourceLoadBoxParams::AssignIfChanged(Source, Changed);
  auto* S = dynamic_cast<const TvkoAbodeReservationLoadBoxParams*>(&Source);
  if (!S) return;
  // One list of member pointers serves both the comparison and the copying, so a value added here
  // takes part in both.
  Variant TvkoAbodeReservationLoadBoxParams::*const Values[] = {
      &TvkoAbodeReservationLoadBoxParams::HotelId,          &TvkoAbodeReservationLoadBoxParams::TouragencyId,
      &TvkoAbodeReservationLoadBoxParams::SubagencyId,      &TvkoAbodeReservationLoadBoxParams::CorporativeClientId,
      &TvkoAbodeReservationLoadBoxParams::PersonId,         &TvkoAbodeReservationLoadBoxParams::PersonalCardId,
      &TvkoAbodeReservationLoadBoxParams::TourId,           &TvkoAbodeReservationLoadBoxParams::TourPointId,
      &TvkoAbodeReservationLoadBoxParams::TourProductType,  &TvkoAbodeReservationLoadBoxParams::MinDuration,
      &TvkoAbodeReservationLoadBoxParams::MaxDuration,      &TvkoAbodeReservationLoadBoxParams::DirectionId,
      &TvkoAbodeReservationLoadBoxParams::CountryId,        &TvkoAbodeReservationLoadBoxParams::RegionId,
      &TvkoAbodeReservationLoadBoxParams::AreaId,           &TvkoAbodeReservationLoadBoxParams::TownId,
      &TvkoAbodeReservationLoadBoxParams::BaseSeatQuantity, &TvkoAbodeReservationLoadBoxParams::ExtSeatQuantity,
      &TvkoAbodeReservationLoadBoxParams::PriceFrom,        &TvkoAbodeReservationLoadBoxParams::PriceTill,
      &TvkoAbodeReservationLoadBoxParams::PriceListId,      &TvkoAbodeReservationLoadBoxParams::CurrencyId,
      &TvkoAbodeReservationLoadBoxParams::ExchangeRuleId,   &TvkoAbodeReservationLoadBoxParams::RemotingGuid,
      &TvkoAbodeReservationLoadBoxParams::ResponsibleOrgId, &TvkoAbodeReservationLoadBoxParams::CustomerOrgId,
      &TvkoAbodeReservationLoadBoxParams::PromoActionId};
  if (!Changed) {
    for (auto V : Values) Changed = Changed || !Same(this->*V, S->*V);
    Changed = Changed || NoZero != S->NoZero || WithByRequest != S->WithByRequest || TouristAgeArray != S->TouristAgeArray ||
              WithNetworkBlocks != S->WithNetworkBlocks || ControlRemainsMode != S->ControlRemainsMode ||
              ShowEmptyRoomCategory != S->ShowEmptyRoomCategory || ShowEmptyPeriodsMode != S->ShowEmptyPeriodsMode ||
              CustomerKind != S->CustomerKind || PeriodTooLong;
  }
  for (auto V : Values) this->*V = S->*V;
  TouristAgeArray = S->TouristAgeArray, HotelTypeIdList = S->HotelTypeIdList, GroupHotelIdList = S->GroupHotelIdList;
  RoomTypeIdList = S->RoomTypeIdList, SalesChannelIdList = S->SalesChannelIdList;
  NoZero = S->NoZero, WithByRequest = S->WithByRequest, WithNetworkBlocks = S->WithNetworkBlocks;
  ControlRemainsMode = S->ControlRemainsMode, ShowEmptyRoomCategory = S->ShowEmptyRoomCategory;
  ShowEmptyPeriodsMode = S->ShowEmptyPeriodsMode, CustomerKind = S->CustomerKind;
  // Reset after the comparison has used it, so that a refused period forces one reload and not a
  // reload at every assignment; the next IsValid sets it anew.
  PeriodTooLong = false;
}

// ---- box ----------------------------------------------------------------------------------------

TvkoReservationBoardLoadBox::TvkoReservationBoardLoadBox() {
  // The check time cache asks this box for a hotel set's times through the captured pointer. The
  // box owns the cache, so the pointer stays good as long as the cache lives.
  FCalcCash = std::make_unique<TvkoInternalCalcCash>([this](const Variant& Set, const Variant& Calendar, double& In, double& Out) {
    GetHotelSetOption(Set, Calendar, In, Out);
  });
  AgencyEdition = GetApplicationEnvironmentKind() == 1;
  FBoard = std::make_unique<TgarClientDataSet>();
  FBoard->SetName("dfRBDataSet");
  FBoard->SetProviderName(PA::vko_ReservationBoard_Load.Name);
  // The parameters have to exist before the first load, because SetBoardParams finds them by name
  // and passes over a name it can't find.
  rotCreateProviderParams(FBoard->Params(), PA::vko_ReservationBoard_Load);
  // The base made its own parameters: the board's take their place.
  Params = CreateParams();
  InitParams();
  // Server calls go through these two functions, so they can be replaced as a whole. The second
  // makes a job server for each search that needs polling.
  CallServer = [](const TprotCall& C, std::vector<Variant>& Args) { CallOrderBookModule(C, Args); };
  OfferJobServer = [] { return std::make_shared<TSessionOfferJobServer>(); };
}

TvkoReservationBoardLoadBox::~TvkoReservationBoardLoadBox() {
  // The portion callback captures this box, so the results go first, while the members it reaches
  // still exist.
  Results.reset();  // stops polling
  // The tables are details of FBoard and are let go while the board is still there.
  FTables.clear();
}

// Both the base and the board's data set need the broker; MergeLoad later takes it from FBoard for
// its own request. A null broker leaves the present connection as it is.
void TvkoReservationBoardLoadBox::SetBroker(TgarConnectionBroker* Broker) {
  if (!Broker) return;
  SetConnection(Broker);
  FBoard->SetConnectionBroker(Broker);
}

void TvkoReservationBoardLoadBox::ConnectLikeBoard(TgarClientDataSet& DataSet) { ConnectLike(DataSet, *FBoard); }

// The constructor calls this too, and there it runs this class's version even when a descendant
// overrides it.
std::unique_ptr<TvkcResourceLoadBoxParams> TvkoReservationBoardLoadBox::CreateParams() {
  return std::make_unique<TvkoAbodeReservationLoadBoxParams>(Variant::Null(), Variant::Null(), Variant::Null(), 3,
                                                             Variant::Null());
}

// The base finishes its own work first, so the event's handler finds the box in its state after
// the booking.
void TvkoReservationBoardLoadBox::AfterReservation(bool Booked) {
  TvkoOrderReservationBooking::AfterReservation(Booked);
  if (AfterReservationEvent) AfterReservationEvent(*this);
}

void TvkoReservationBoardLoadBox::InitParams() {
  // LoadData widens the asked period by this number on both sides: 110 to 112 is loaded as 107 to
  // 115, unless BoardBeginDate cuts off the past days.
  Params->AdditionalDays = 3;
  // The hotel board updates itself by reloading after a booking only when asked.
  RefreshAfterReservation = false;
}

// Packs the options into one number for the server, where the bit positions are part of the
// protocol. NoZero together with WithByRequest gives 4 + 8 = 12, for example. SetBoardParams reads
// several of the bits back as separate parameters, so a position changed here must be changed
// there as well. The cast is needed because BoardParams isn't const.
int32_t TvkoReservationBoardLoadBox::GetLoadFlags() const {
  auto& P = const_cast<TvkoReservationBoardLoadBox*>(this)->BoardParams();
  int32_t Flags = 0;
  if (BlocksOnly) Flags |= 1 << 1;
  if (P.NoZero) Flags |= 1 << 2;
  if (P.WithByRequest) Flags |= 1 << 3;
  if (P.WithNetworkBlocks) Flags |= 1 << 4;
  if (P.ControlRemainsMode) Flags |= 1 << 5;
  if (AgencyMode) Flags |= 1 << 8;
  if (FOffersMode) Flags |= 1 << 10;
  if (FirstLevelReload) Flags |= 1 << 15;
  if (CategoryExpansionFirst) Flags |= 1 << 16;
  if (CanReserveAfterStopSale()) Flags |= 1 << 12;
  if (CanReserveExpiredOrder()) Flags |= 1 << 13;
  return Flags;
}

void TvkoReservationBoardLoadBox::Call(const TprotCall& C, std::vector<Variant>& Args) { CallServer(C, Args); }

// Prices can't be asked for without a price list, a currency and an exchange rule. The check comes
// before the server calls, so the user gets one clear text.
void TvkoReservationBoardLoadBox::CheckPricingSettings() const {
  auto& P = const_cast<TvkoReservationBoardLoadBox*>(this)->BoardParams();
  if (VarIsEmptyValue(P.PriceListId) || VarIsEmptyValue(P.ExchangeRuleId) || VarIsEmptyValue(P.CurrencyId))
    throw Exception(PricingSettingsText);
}

// An organisation given in the parameters wins; the default is asked for only when there is none,
// and without a default function the empty value goes on.
Variant TvkoReservationBoardLoadBox::CustomerOrg(const TvkoAbodeReservationLoadBoxParams& P) const {
  if (!VarIsEmptyValue(P.CustomerOrgId) || !DefaultCustomerOrgId) return P.CustomerOrgId;
  return DefaultCustomerOrgId();
}

// The first day to load: the asked one less the additional days. With a begin of 110 and 3
// additional days that is 107. If today is 109.6, the board starts at 109 in agency mode or
// without the right to reserve expired orders, since earlier days couldn't be booked, and at 107
// otherwise.
double TvkoReservationBoardLoadBox::BoardBeginDate(const TvkoAbodeReservationLoadBoxParams& P, double Today) const {
  const double Begin = std::floor(Num(P.BeginDate)) - P.AdditionalDays;
  return (AgencyMode || !CanReserveExpiredOrder()) && std::floor(Today) > Begin ? std::floor(Today) : Begin;
}

void TvkoReservationBoardLoadBox::AfterLoad() {
  TvkcHotelContractResourceLoadBox::AfterLoad();
  // Clearing the flag is enough: StayCells rebuilds the list at the next question.
  FStayCellsDone = false;  // the stays are read again from the new cells
  // A fresh object, so nothing it worked out from the former cells answers for the new ones.
  FEndDays = TvkoIsAllowedEndDateOptimizer();
  // Only the moment is taken here. The first turn onto the hotel's clock opens the session's time
  // zones, which synchronises its local data behind a wait form that disables the windows: that
  // must not happen in every load of an order box's hidden board, whose own questions never ask
  // the clock.
  FLoadUTC = UTCNow ? UTCNow() : double(NowUTC());
  // Empty means not yet converted; GetBoardNowDateTime converts the moment at the first question
  // and keeps the result.
  FHotelNow = Variant();
  FLineStopSales.Load(Rows(), AvailField::Id, AvailField::StopSale);
  // The check times are kept for the board's days, additional ones included.
  const auto Board = CreateBoardParams();
  FCalcCash->Dates.SetPeriod(Board->EndDate, Board->BeginDate);
  FCalcCash->Load(Rows());
  // This has to follow the loading of FCalcCash, because the ends of the stays are corrected with
  // its check times. Without the option the same work waits for the first call of StayCells.
  if (CorrectEndDates) CorrectStayEnds();
}

void TvkoReservationBoardLoadBox::ClearData() {
  TvkcHotelContractResourceLoadBox::ClearData();
  FStayCells.clear();
  FStayCellsDone = false;
  FEndDays = TvkoIsAllowedEndDateOptimizer();
  // Zero stands for no load moment, so GetBoardNowDateTime refuses to answer until the next load.
  FLoadUTC = 0;
  FHotelNow = Variant();
  FLineStopSales.Clear();
  FCalcCash->Clear();
}

void TvkoReservationBoardLoadBox::ApplyCheckTimes(int32_t RowKey, TgarDate& CheckIn, TgarDate& CheckOut) {
  // A line of the loaded rows (the cache is emptied with the data).
  if (FCalcCash->Item(RowKey)) FCalcCash->GetCheckTimes(RowKey, CheckIn, CheckOut);
  else TvkcHotelContractResourceLoadBox::ApplyCheckTimes(RowKey, CheckIn, CheckOut);
}

// Null when no hotel is chosen or the parameters are of another type. HasNoHotel and the clock
// methods rest on this, so a board of several hotels has no hotel time of its own.
Variant TvkoReservationBoardLoadBox::GetParamsHotelId() const {
  const auto* P = dynamic_cast<const TvkoAbodeReservationLoadBoxParams*>(Params.get());
  return P && !VarIsEmptyValue(P->HotelId) ? P->HotelId : Variant::Null();
}

bool TvkoReservationBoardLoadBox::HasNoHotel() const { return VarIsEmptyValue(GetParamsHotelId()); }

Variant TvkoReservationBoardLoadBox::GetHotelTimeZone(const Variant& HotelId) {
  // Looked up in the lookups as they are: a board's load neither moves nor reads again the lists
  // the screens' editors show.
  TpulCustomClientDataSet* Hotels = FindVkcLookup("cdsHotelLookup");
  TpulCustomClientDataSet* Towns = FindVkcLookup("cdsTownLookup");
  if (VarIsEmptyValue(HotelId) || !Hotels || !Hotels->Active() || !Hotels->FindField("TownId") || !Towns || !Towns->Active())
    return Variant::Null();
  // The way leads from the hotel to its town and from the town to its zone; a gap at any step
  // gives Null, which ToHotelLocalTime takes as UTC.
  Variant TownId;
  if (!Hotels->LookupValues("Id", HotelId, "TownId", 0, TownId) || VarIsEmptyValue(TownId)) return Variant::Null();
  return GetTownTimeZoneFrom(*Towns, TownId);
}

// Turns a UTC moment into the hotel's clock time. Without a zone, or with a zone text that is no
// GUID, the moment comes back unchanged, so the caller can't tell from the result whether it was
// converted.
double TvkoReservationBoardLoadBox::ToHotelLocalTime(const Variant& HotelId, double UTCTime, TpulCustomClientDataSet* TimeZones) {
  const Variant Zone = GetHotelTimeZone(HotelId);
  TGUID G;
  if (VarIsEmptyValue(Zone) || !TryTextToGUID(VarToStr(Zone), G)) return UTCTime;
  try {
    return double(UTCToZoneTime(G, TDateTime(UTCTime), TimeZones));
  } catch (const std::exception&) {
    return UTCTime;  // a zone the database does not define: the moment stays UTC
  }
}

// Takes the present moment at each call, unlike GetBoardNowDateTime, which stays at the moment of
// the load.
Variant TvkoReservationBoardLoadBox::GetHotelNowTime() const {
  const Variant Hotel = GetParamsHotelId();
  if (VarIsEmptyValue(Hotel)) return Variant();
  return Variant(TDateTime(ToHotelLocalTime(Hotel, UTCNow ? UTCNow() : double(NowUTC()), TimeZones)));
}

// The hotel's time at the moment of the load, converted once and then kept. A board loaded at
// 10:00 still answers 10:00 two hours later, so the rules that ask it don't shift while the board
// is shown. False means there is no hotel or no load, and GetRowNowDateTime then falls back to the
// base's clock.
bool TvkoReservationBoardLoadBox::GetBoardNowDateTime(TgarDate& Now) {
  if (HasNoHotel() || !Loaded || FLoadUTC == 0) return false;
  if (FHotelNow.IsEmpty()) FHotelNow = Variant(TDateTime(ToHotelLocalTime(GetParamsHotelId(), FLoadUTC, TimeZones)));
  Now = TgarDate(VarToFloatOrZero(FHotelNow));
  return true;
}

TgarDate TvkoReservationBoardLoadBox::GetRowNowDateTime(int32_t RowKey) {
  TgarDate Now = 0;
  return GetBoardNowDateTime(Now) ? Now : TvkcHotelContractResourceLoadBox::GetRowNowDateTime(RowKey);
}

// The entry to loading. In offers mode without merging, the board is closed and just the offer
// search starts, so there are no tables afterwards. Otherwise the board is merged or loaded
// afresh. The pricing check comes first, so a refused load leaves the shown data untouched.
void TvkoReservationBoardLoadBox::LoadData(TvkcResourceLoadBoxParams& Base) {
  auto* P = dynamic_cast<TvkoAbodeReservationLoadBoxParams*>(&Base);
  if (!P) throw EInvalidCast("Invalid class typecast");
  CheckPricingSettings();
  // The widened period serves the board paths; StartOfferSearch takes the asked dates without the
  // additional days.
  const double Begin = BoardBeginDate(*P, BoardNow()), End = std::floor(Num(P->EndDate)) + P->AdditionalDays;
  if (FOffersMode && !MergeMode) {
    CloseBoard();
    StartOfferSearch();
    return;
  }
  // A merge needs a board to add to. The first load in merge mode has none and takes the full
  // path, where LoadBoard leaves out the statistics.
  if (MergeMode && FBoard->Active() && !FTables.empty()) {
    MergeLoad(*P, Begin, End);
  } else {
    // The order matters: the resources let go of the rows first, then the nested tables go, and
    // FBoard, which feeds them, is closed last.
    ClearResources();
    FTables.clear();
    FMaster.reset();
    // GetStopSalePeriods prefers this pointer to the board's own table, so a pointer kept from
    // before would hide the new periods.
    FStopSales = nullptr;
    if (FBoard->Active()) FBoard->Close();
    LoadBoard(*P, Begin, End);
  }
  // In offers mode this point is reached by merging alone, as the other case has returned above.
  if (FOffersMode && MergeMode) CopyBoardToFirstLevel();
}

// Empties the box when no new tables will follow. The base is given an empty list here, while a
// full load hands it the new tables itself.
void TvkoReservationBoardLoadBox::CloseBoard() {
  ClearResources();
  // The base lets go of the tables before they go.
  LoadFromDataSets({});
  FTables.clear();
  FMaster.reset();
  FStopSales = nullptr;
  if (FBoard->Active()) FBoard->Close();
}

// The copy's data set is made at the first use and kept. When the board is closed it stays closed
// too, and GetFirstLevelDataSet then returns null.
void TvkoReservationBoardLoadBox::CopyBoardToFirstLevel() {
  if (!dsFirstLevel) dsFirstLevel = std::make_unique<TpulClientDataSet>();
  if (dsFirstLevel->Active()) dsFirstLevel->Close();
  if (!FBoard->Active()) return;
  dsFirstLevel->SetData(FBoard->Data());
  dsFirstLevel->Open();
}

TDataSet* TvkoReservationBoardLoadBox::GetFirstLevelDataSet() {
  return dsFirstLevel && dsFirstLevel->Active() ? dsFirstLevel.get() : nullptr;
}

// Opens the board's record and attaches a detail data set to each nested table in it. The nine
// tables named in Tables must be there, or an exception is thrown; the room categories are
// optional.
void TvkoReservationBoardLoadBox::LoadBoard(const TvkoAbodeReservationLoadBoxParams& Params, double Begin, double End) {
  const TvkoAbodeReservationLoadBoxParams* P = &Params;
  // Statistics first (its text only informs; a merged load has none), then the board.
  if (!MergeMode) {
    // The slots follow the protocol's order. The last one, number 28, goes out as an empty text
    // and returns with the statistics, so a value inserted before it would move the slot read
    // below.
    std::vector<Variant> Stat = {Variant(), Variant(AgencyEdition), P->TourId, P->TourProductType, P->CountryId, P->RegionId,
                                 P->AreaId, P->TownId, Bytes(P->HotelTypeIdList), Bytes(P->GroupHotelIdList), P->HotelId,
                                 Bytes(P->RoomTypeIdList), P->BaseSeatQuantity, P->ExtSeatQuantity, Bytes(P->TouristAgeArray),
                                 Variant(TDateTime(Begin)), Variant(TDateTime(End)), P->PriceFrom, P->PriceTill, P->TouragencyId,
                                 P->SubagencyId, P->CorporativeClientId, CustomerOrg(*P), Bytes(P->SalesChannelIdList),
                                 P->PriceListId, P->CurrencyId, P->ExchangeRuleId, P->PromoActionId, Variant(std::u16string())};
    Call(PA::SearchStatistics, Stat);
    StatisticsText = VarToTextDef(Stat[28], "");
  }
  SetBoardParams(*FBoard, *P, Begin, End);
  FBoard->Open();
  FBoard->First();
  std::vector<TDataSet*> Sources;
  for (const char* Name : Tables) {
    if (!FBoard->FindField(Name)) throw Exception(std::string("Поле '") + Name + "' не найдено");
    auto N = std::make_unique<TpulClientDataSet>();
    N->SetName(Name);
    // The link to the board and the field name have to be set before Open, as the data set has no
    // records of its own.
    N->SetDataSetDataSet(FBoard.get());
    N->SetDataSetFieldName(Name);
    N->Open();
    // Sources keeps plain pointers for the rest of this method. Moving the owner into FTables
    // doesn't move the data set itself, so they stay good.
    Sources.push_back(N.get());
    FTables.push_back(std::move(N));
  }
  // The room categories, when the answer has them.
  if (FBoard->FindField(PA::Board::RBmaster)) {
    FMaster = std::make_unique<TpulClientDataSet>();
    FMaster->SetName(PA::Board::RBmaster);
    FMaster->SetDataSetDataSet(FBoard.get());
    FMaster->SetDataSetFieldName(PA::Board::RBmaster);
    FMaster->Open();
  }
  // Lines, cells, timetables, stay lengths, check times (no room category table).
  LoadFromDataSets({Sources[0], Sources[1], Sources[2], Sources[3], Sources[4], nullptr});
  // Lines and cells share one counter: with lines up to 40 and cells up to 900 it becomes 900, and
  // a later merge numbers both from 901.
  IdCounter = std::max(MaxRecordId(Sources[0]), MaxRecordId(Sources[1]));
}

// Fills the parameters of either FBoard or the temporary answer of a merge, so both requests ask
// by the same rules. Begin and End come ready widened from LoadData.
void TvkoReservationBoardLoadBox::SetBoardParams(TgarClientDataSet& D, const TvkoAbodeReservationLoadBoxParams& P,
                                                 double Begin, double End) {
  // Every parameter of the board, in the provider's order; an empty list goes as an empty value.
  const int32_t Flags = GetLoadFlags();
  const Variant Org = CustomerOrg(P);
  // The separate switches are read back from Flags, so they can't disagree with the number sent at
  // the end. The room category is sent only when RoomCategoryGiven says so; otherwise a value left
  // in RoomCategoryId would narrow the board.
  const std::pair<const char*, Variant> Values[] = {
      {"TourId", P.TourId},
      {"DirectionId", P.DirectionId},
      {"TourPointId", P.TourPointId},
      {"TourProductType", P.TourProductType},
      {"CountryId", P.CountryId},
      {"RegionId", P.RegionId},
      {"AreaId", P.AreaId},
      {"TownId", P.TownId},
      {"HotelTypeIdList", Bytes(P.HotelTypeIdList)},
      {"GroupHotelIdList", Bytes(P.GroupHotelIdList)},
      {"HotelId", P.HotelId},
      {"RoomCategoryId", RoomCategoryGiven ? RoomCategoryId : Variant::Null()},
      {"RoomTypeIdList", Bytes(P.RoomTypeIdList)},
      {"BaseSeatQuantity", P.BaseSeatQuantity},
      {"ExtSeatQuantity", P.ExtSeatQuantity},
      {"TouristAgeArray", Bytes(P.TouristAgeArray)},
      {"BoardBeginDate", Variant(TDateTime(Begin))},
      {"BoardEndDate", Variant(TDateTime(End))},
      {"PriceFrom", P.PriceFrom},
      {"PriceTill", P.PriceTill},
      {"TouragencyId", P.TouragencyId},
      {"SubagencyId", P.SubagencyId},
      {"CorporativeClientId", P.CorporativeClientId},
      {"PersonId", P.PersonId},
      {"PersonalCardId", P.PersonalCardId},
      {"BlocksOnly", Variant((Flags & (1 << 1)) != 0)},
      {"CustomerOrgId", Org},
      {"CustomerKind", Variant(P.CustomerKind)},
      {"SalesChannelIdList", Bytes(P.SalesChannelIdList)},
      {"PriceListId", P.PriceListId},
      {"CurrencyId", P.CurrencyId},
      {"ExchangeRuleId", P.ExchangeRuleId},
      // The promo action goes only to the offer search.
      {"PromoActionId", Variant::Null()},
      {"NoZero", Variant((Flags & (1 << 2)) != 0)},
      {"WithByRequest", Variant((Flags & (1 << 3)) != 0)},
      {"WithNetworkBlocks", Variant((Flags & (1 << 4)) != 0)},
      {"DeskHub", Variant((Flags & (1 << 8)) != 0)},
      {"Flags", Variant(Flags)},
  };
  // A name the data set doesn't have is passed over without an error.
  for (const auto& [Name, Value] : Values)
    if (TParam* Param = D.Params().FindParam(Name)) Param->SetValue(Value);
}

// A merged load: the answer's lines and cells get Ids after the board's, and every cell keeps
// pointing at its own line: both are shifted by the same counter from before the merge.
void TvkoReservationBoardLoadBox::MergeLoad(const TvkoAbodeReservationLoadBoxParams& P, double Begin, double End) {
  TgarClientDataSet Answer;
  Answer.SetProviderName(PA::vko_ReservationBoard_Load.Name);
  Answer.SetConnectionBroker(FBoard->ConnectionBroker());
  // The temporary data set starts without parameters; the copy gives it the names that
  // SetBoardParams looks for.
  Answer.Params().Assign(FBoard->Params());
  SetBoardParams(Answer, P, Begin, End);
  Answer.Open();
  Answer.First();
  // Opens one nested table of the answer. The result reads from Answer and mustn't outlive it:
  // Lines and Cells are declared later and so go earlier, and the unnamed ones below last until
  // the end of their own call.
  auto Nested = [&](const char* Name) {
    auto N = std::make_unique<TpulClientDataSet>();
    N->SetDataSetDataSet(&Answer);
    N->SetDataSetFieldName(Name);
    N->Open();
    return N;
  };
  auto Lines = Nested(PA::Board::RBlines), Cells = Nested(PA::Board::RBcells);
  // Lines, cells and closed periods are emptied, since their records belong to the former answer.
  // The other tables are keyed by real Ids and may stay. With nothing left to clash with, the
  // numbering starts again.
  if (FirstMerge) {
    // The answer takes the place of what the board showed: its lines, their cells and closed periods.
    for (TpulClientDataSet* D : {FTables[0].get(), FTables[1].get(), FTables[6].get()}) {
      D->First();
      while (!D->IsEmpty()) D->Delete();
    }
    IdCounter = 0;
  }
  const int32_t Offset = IdCounter;
  const int32_t LastLine = AppendBoardRecords(*FTables[0], *Lines, {"Id"}, Offset);
  // Id stands first because the returned maximum is taken from the first name; FirstLevelId is
  // shifted along with it.
  const int32_t LastCell = AppendBoardRecords(*FTables[1], *Cells, {"Id", "FirstLevelId"}, Offset);
  AppendBoardRecords(*FTables[6], *Nested(PA::Board::RBstopsaleperiods), {"FirstLevelId"}, Offset);
  // From here on the records keep their real keys, which the lines refer to. They aren't shifted,
  // and those the board already has are left out.
  AppendBoardRecords(*FTables[2], *Nested(PA::Board::RBvisittimetables), {}, 0, "HotelVisitTimetableId");
  AppendBoardRecords(*FTables[3], *Nested(PA::Board::RBvisitdurations), {}, 0, "Id");
  AppendBoardRecords(*FTables[4], *Nested(PA::Board::RBhotelsetoptions), {}, 0, "Id");
  AppendBoardRecords(*FTables[5], *Nested(PA::Board::RBquotas), {}, 0, "HotelQuotaId");
  AppendBoardRecords(*FTables[7], *Nested(PA::Board::RBactions), {}, 0, "Id");
  AppendBoardRecords(*FTables[8], *Nested(PA::Board::RBblockgroups), {}, 0, "GroupBlockId");
  // The old counter takes part because both results are 0 when the answer brought no records.
  IdCounter = std::max({IdCounter, LastLine, LastCell});
  // The tables are the same objects as before, but the base has to read them again to see the
  // added records.
  LoadFromDataSets({FTables[0].get(), FTables[1].get(), FTables[2].get(), FTables[3].get(), FTables[4].get(), nullptr});
}

// The board's period with the additional days on both sides and an end one day past the last shown
// one: 100 to 110 with 3 additional days gives 97 to 114. Without both dates it is built around
// today. AfterLoad uses the same period for the check times.
std::unique_ptr<TgarCalendarReservationBoardParams> TvkoReservationBoardLoadBox::CreateBoardParams() {
  auto P = std::make_unique<TvkoHotelReservationBoardParams>();
  const auto& B = BoardParams();
  P->HotelId = B.HotelId, P->TouragencyId = B.TouragencyId;
  const double Now = std::floor(BoardNow());
  const bool Dates = !VarIsEmptyValue(B.BeginDate) && !VarIsEmptyValue(B.EndDate);
  P->BeginDate = (Dates ? std::floor(Num(B.BeginDate)) : Now) - B.AdditionalDays;
  P->EndDate = (Dates ? std::floor(Num(B.EndDate)) : Now) + B.AdditionalDays + 1;
  P->AdditionalDays = B.AdditionalDays;
  return P;
}

// Describes one line for the board's dialogs and hands it over to the caller. Null means that
// nothing is loaded or that the line isn't there, so the result has to be tested.
std::unique_ptr<TvkoHotelMasterRecordInfo> TvkoReservationBoardLoadBox::CreateMasterRecordInfo(int32_t RowId) {
  TDataSet* R = Rows();
  if (!Loaded || !R || !R->Active()) return nullptr;
  const TBookmark Mark = R->GetBookmark();
  std::unique_ptr<TvkoHotelMasterRecordInfo> Info;
  if (R->Locate(AvailField::Id, Variant(RowId), {})) {
    Info = std::make_unique<TvkoHotelMasterRecordInfo>();
    Info->RoomCategoryId = Field(R, AvailField::RoomCategoryId);
    Info->HotelContractName = Field(R, AvailField::HotelContractName);
    Info->HotelQuotaId = Field(R, AvailField::HotelQuotaId);
    Info->HotelVisitTimetableId = Field(R, AvailField::HotelVisitTimetableId);
    Info->HotelRsrvPartnerBlockId = Field(R, AvailField::HotelRsrvPartnerBlockId);
    Info->TouragencyAbodeBlockId = Field(R, AvailField::TouragencyAbodeBlockId);
    Info->HotelId = Field(R, AvailField::HotelId);
  }
  // Rows is shared with the base and the other queries, so the cursor goes back to where it was.
  if (R->BookmarkValid(Mark)) R->GotoBookmark(Mark);
  return Info;
}

std::unique_ptr<TgarMasterRecordInfo> TvkoReservationBoardLoadBox::CreateRowData(int32_t RowKey) {
  return CreateMasterRecordInfo(RowKey);
}

// Builds the 46 arguments of an offer search; the slot numbers are fixed by the protocol. Slots
// not set here stay Null, and the callers put the block in 36 and the room category in 37. Slots
// 41 to 45 return the job handle, the last index, the first packet, the overload flag and the
// search text.
std::vector<Variant> TvkoReservationBoardLoadBox::SearchArgs(int32_t PortionSize, const Variant& Begin, const Variant& End,
                                                             const Variant& MinNights, const Variant& MaxNights) {
  const auto& P = BoardParams();
  std::vector<Variant> A(46, Variant::Null());
  A[1] = Variant(AgencyEdition);
  A[2] = P.TourId, A[3] = P.DirectionId, A[4] = P.CountryId, A[5] = P.RegionId, A[6] = P.AreaId, A[7] = P.TownId;
  A[8] = Bytes(P.HotelTypeIdList), A[9] = Bytes(P.GroupHotelIdList), A[10] = P.HotelId, A[11] = Bytes(P.RoomTypeIdList);
  A[12] = P.BaseSeatQuantity, A[13] = P.ExtSeatQuantity, A[14] = Bytes(P.TouristAgeArray);
  A[15] = Begin, A[16] = End, A[17] = MinNights, A[18] = MaxNights, A[19] = P.PriceFrom, A[20] = P.PriceTill;
  A[23] = P.TouragencyId, A[24] = P.SubagencyId, A[25] = P.CorporativeClientId, A[26] = CustomerOrg(P);
  A[27] = Variant(P.CustomerKind), A[28] = Bytes(P.SalesChannelIdList);
  A[29] = P.PriceListId, A[30] = P.CurrencyId, A[31] = P.ExchangeRuleId, A[32] = P.PromoActionId;
  // The offers bit is added by hand, because SearchOffersForStay and RequestRoomCategoryPrices may
  // also run while the board itself isn't in offers mode.
  A[33] = Variant(GetLoadFlags() | (1 << 10));
  A[34] = P.TourPointId, A[35] = P.TourProductType;
  A[40] = Variant(PortionSize);
  A[41] = Variant(0), A[42] = Variant(-1), A[43] = Variant(), A[44] = Variant(false);
  // The text that the previous search returned goes out with this one; StartOfferSearch then
  // stores the new text in its place.
  A[45] = Variant(Utf8ToWide(OfferSearchText));
  return A;
}

void TvkoReservationBoardLoadBox::StartOfferSearch() {
  const auto& P = BoardParams();
  // A refusal here also sets PeriodTooLong, so the next assignment of parameters counts as a
  // change even with equal values.
  if (!P.IsValid()) throw Exception(PeriodTooLongText);
  CheckPricingSettings();
  const double Begin = std::floor(Num(P.BeginDate)), End = std::floor(Num(P.EndDate));
  std::vector<Variant> A = SearchArgs(OfferPortionSize, Variant(TDateTime(Begin)), Variant(TDateTime(End)), P.MinDuration, P.MaxDuration);
  Call(PA::OfferSearchStart, A);
  OfferSearchText = VarToTextDef(A[45], "");
  StartOfferPolling(VarToIntOrZero(A[41]), VarToIntOrZero(A[42]), A[43], VarToBoolOrFalse(A[44]));
}

// Starts a new result list from the first packet and, when the server kept a job, polls for the
// rest. The summary and the offers are replaced and not added to, so nothing of the former search
// remains in them.
void TvkoReservationBoardLoadBox::StartOfferPolling(int32_t JobHandle, int32_t Index, const Variant& Packet, bool Overloaded) {
  // The first portion is the offers and the summary.
  Summary.Clear();
  Offers = ReadOfferRows(Packet);
  OffersPartialCount = OfferPacketPartialCount(Packet);
  MergeOfferPacket(Summary, OfferPacketReader(), Packet, nullptr);
  // The previous search's polling stops with its results.
  Results.reset();
  // No job means that the first packet was everything: the listener is told at once that nothing
  // is pending and the search is finished.
  if (JobHandle == 0) {
    NotifyOffersPortion(0, true, Overloaded);
    return;
  }
  Results = std::make_unique<TvkoACTResults>(JobHandle, OfferPacketReader());
  // The index, the flag and the callback must be set before polling starts, as the first poll
  // continues from LastIndex and may already report a portion.
  Results->LastIndex = Index;
  Results->Overloaded = Overloaded;
  Results->OnPortion = [this](int32_t Pending, bool Finished, bool Overloaded) { NotifyOffersPortion(Pending, Finished, Overloaded); };
  Results->StartPolling(OfferJobServer(), PollIntervalMs);
}

void TvkoReservationBoardLoadBox::NotifyOffersPortion(int32_t PendingCount, bool Finished, bool Overloaded) {
  if (OnOffersProgress) OnOffersProgress(PendingCount, Finished, Overloaded);
}

// Polled portions wait in Results until this is called, and then go into the summary and to the
// end of Offers. Without a running or finished job there is nothing to do.
void TvkoReservationBoardLoadBox::MergeOfferPortions() {
  if (!Results) return;
  Results->MergePortions(
      Summary,
      [this](const Variant& Packet) {
        for (auto& R : ReadOfferRows(Packet)) Offers.push_back(std::move(R));
        // A packet without a count gives 0 and leaves the last known count standing.
        if (const int32_t Count = OfferPacketPartialCount(Packet)) OffersPartialCount = Count;
      },
      &LoadedRecords);
}

// Asks for the offers of one exact stay, outside the shown offer list: Offers and Summary aren't
// touched. HotelId replaces the hotel of the parameters when it is given.
std::vector<TvkoOfferRow> TvkoReservationBoardLoadBox::SearchOffersForStay(double BeginDate, double EndDate,
                                                                         const Variant& HotelId, const Variant& BlockId) {
  // A stay from 100 to 107 is 7 nights; one that begins and ends on the same day is asked for as 1
  // night.
  const int32_t Nights = std::max(1, int32_t(std::floor(EndDate) - std::floor(BeginDate)));
  // The first and the last day of arrival are the same, and so are the least and the greatest
  // number of nights, which leaves a single stay to search. The portion size of -1 asks for
  // everything in one packet.
  std::vector<Variant> A = SearchArgs(-1, Variant(TDateTime(std::floor(BeginDate))), Variant(TDateTime(std::floor(BeginDate))),
                                      Variant(Nights), Variant(Nights));
  if (!VarIsEmptyValue(HotelId)) A[10] = HotelId;
  // The first of the trailing values: the rooms of a partner's block are its own offers.
  A[36] = BlockId;
  Call(PA::OfferSearchStart, A);
  // A single portion: no polling follows (a job the server still kept is released at once).
  if (const int32_t Job = VarToIntOrZero(A[41]); Job != 0) {
    // Nobody will poll this job, so it is given back. The packet has already arrived in slot 43
    // and is read after the release.
    std::vector<Variant> R = {Variant(), Variant(Job)};
    Call(PA::OfferSearchRelease, R);
  }
  return ReadOfferRows(A[43]);
}

// Prices of one room category for the board's asked period, without the additional days. The tour,
// the kind of customer and the promo action come from the caller and take the place of those in
// the parameters, which themselves stay as they are.
std::vector<TvkoOfferRow> TvkoReservationBoardLoadBox::RequestRoomCategoryPrices(const Variant& CustomerKind,
                                                                                const Variant& TourId,
                                                                                const Variant& PromoActionId,
                                                                                const Variant& RoomCategoryId) {
  const auto& P = BoardParams();
  CheckPricingSettings();
  const double Begin = std::floor(Num(P.BeginDate)), End = std::floor(Num(P.EndDate));
  std::vector<Variant> A = SearchArgs(-1, Variant(TDateTime(Begin)), Variant(TDateTime(End)), P.MinDuration, P.MaxDuration);
  A[2] = TourId, A[27] = CustomerKind, A[32] = PromoActionId;
  // The room category goes as the second of the trailing values.
  A[37] = RoomCategoryId;
  Call(PA::OfferSearchStart, A);
  if (const int32_t Job = VarToIntOrZero(A[41]); Job != 0) {
    std::vector<Variant> R = {Variant(), Variant(Job)};
    Call(PA::OfferSearchRelease, R);
  }
  return ReadOfferRows(A[43]);
}

// ---- queries ------------------------------------------------------------------------------------

Variant TvkoReservationBoardLoadBox::LineValue(int32_t LineId, const char* Name) {
  TDataSet* R = Rows();
  if (!Loaded || !R || !R->Active()) return Variant::Null();
  const TBookmark Mark = R->GetBookmark();
  Variant V = Variant::Null();
  if (R->Locate(AvailField::Id, Variant(LineId), {})) V = Field(R, Name);
  if (R->BookmarkValid(Mark)) R->GotoBookmark(Mark);
  return V;
}

// Reads a value from the first line whose key matches. An empty Variant means that no such line
// could be found, whereas Null means that the line is there but has no value. The cursor of Rows
// is put back.
Variant TvkoReservationBoardLoadBox::FirstLineValue(const char* KeyField, const Variant& Key, const char* Name) {
  TDataSet* R = Rows();
  if (!Loaded || !R || !R->Active() || VarIsEmptyValue(Key) || !R->FindField(KeyField)) return Variant();
  const TBookmark Mark = R->GetBookmark();
  Variant V;
  if (R->Locate(KeyField, Key, {})) V = Field(R, Name);
  if (R->BookmarkValid(Mark)) R->GotoBookmark(Mark);
  return V;
}

void TvkoReservationBoardLoadBox::GetLineVisitTimetable(int32_t LineId, Variant& Value) {
  Value = FirstLineValue(AvailField::Id, Variant(LineId), AvailField::HotelVisitTimetableId);
}
// This getter and those after it find a fact about a timetable, quota or block through the first
// line that carries it, so they count on lines with the same key agreeing on the value.
void TvkoReservationBoardLoadBox::GetQuotaOfVisitTimetable(const Variant& HotelVisitTimetableId, Variant& Value) {
  Value = FirstLineValue(AvailField::HotelVisitTimetableId, HotelVisitTimetableId, AvailField::HotelQuotaId);
}
void TvkoReservationBoardLoadBox::GetQuotaHotelSetId(const Variant& HotelQuotaId, Variant& Value) {
  Value = FirstLineValue(AvailField::HotelQuotaId, HotelQuotaId, "HotelSetId");
}
void TvkoReservationBoardLoadBox::GetQuotaSupplierId(const Variant& HotelQuotaId, Variant& Value) {
  Value = FirstLineValue(AvailField::HotelQuotaId, HotelQuotaId, "SupplierId");
}
// Returns an array of the contract's name and date, or an empty value when no loaded line has the
// quota. A caller has to test for the array before taking its elements.
void TvkoReservationBoardLoadBox::GetHotelContractText(const Variant& HotelQuotaId, Variant& Value) {
  Value = Variant();
  const Variant Line = FirstLineValue(AvailField::HotelQuotaId, HotelQuotaId, AvailField::Id);
  if (VarIsEmptyValue(Line)) return;
  const int32_t Id = VarToIntOrZero(Line);
  Value = VarArrayOf({LineValue(Id, "HotelContractName"), LineValue(Id, "HotelContractDate")});
}
void TvkoReservationBoardLoadBox::GetTimetableHotelId(const Variant& HotelVisitTimetableId, Variant& Value) {
  Value = FirstLineValue(AvailField::HotelVisitTimetableId, HotelVisitTimetableId, "HotelId");
}
void TvkoReservationBoardLoadBox::GetGroupBlockOfPartnerBlock(const Variant& HotelRsrvPartnerBlockId, Variant& Value) {
  Value = FirstLineValue("HotelRsrvPartnerBlockId", HotelRsrvPartnerBlockId, "GroupBlockId");
}
void TvkoReservationBoardLoadBox::GetPartnerBlockId(const Variant& GroupBlockId, Variant& Value) {
  Value = FirstLineValue("GroupBlockId", GroupBlockId, "HotelRsrvPartnerBlockId");
}
void TvkoReservationBoardLoadBox::GetBlockGroupShortName(const Variant& HotelRsrvPartnerBlockId, std::string& Text) {
  Text = VarToTextDef(FirstLineValue("HotelRsrvPartnerBlockId", HotelRsrvPartnerBlockId, "GroupBlockShortName"), "");
}

// Answered from the list that AfterLoad filled, so asking for many lines doesn't move the cursor
// of Rows.
int32_t TvkoReservationBoardLoadBox::GetLineStopSale(int32_t LineId) { return Loaded ? FLineStopSales.GetValue(LineId) : 0; }
bool TvkoReservationBoardLoadBox::GetLineByRequestAfterStopSale(int32_t LineId) {
  return VarToBoolOrFalse(FirstLineValue(AvailField::Id, Variant(LineId), AvailField::ByRequestAfterStopSale));
}

// False means that the cell or the two columns aren't there. True may still come with null values:
// such a cell has no stop sale of its own, and the line's applies.
bool TvkoReservationBoardLoadBox::GetCellStopSale(int32_t CellId, Variant& Hours, Variant& ByRequest) {
  Hours = ByRequest = Variant();
  TDataSet* C = Cells();
  if (!Loaded || !C || !C->Active() || !C->FindField(AvailField::StopSalePeriod) || !C->FindField(AvailField::ByRequestAfterStopSale))
    return false;
  const TBookmark Mark = C->GetBookmark();
  const bool Found = C->Locate(AvailField::Id, Variant(CellId), {});
  if (Found) Hours = Field(C, AvailField::StopSalePeriod), ByRequest = Field(C, AvailField::ByRequestAfterStopSale);
  if (C->BookmarkValid(Mark)) C->GotoBookmark(Mark);
  return Found;
}

// Finds the block groups that can hold a stay in two passes: first the lines of the quota and
// category that have a group, then the cells of those lines. For a stay from 10 to 13, a line
// needs one cell that begins on 10 and one that ends on 13. The groups come back without repeats,
// in the order of the lines.
void TvkoReservationBoardLoadBox::GetBlockGroupsForStay(const Variant& HotelQuotaId, const Variant& RoomCategoryId,
                                                        std::vector<Variant>& List, const Variant& EndDate,
                                                        const Variant& BeginDate) {
  List.clear();
  TDataSet* R = Rows();
  TDataSet* C = Cells();
  if (!Loaded || !R || !R->Active() || !C || !C->Active() || !R->FindField("GroupBlockId") || VarIsEmptyValue(HotelQuotaId) ||
      VarIsEmptyValue(RoomCategoryId) || VarIsEmptyValue(BeginDate) || VarIsEmptyValue(EndDate))
    return;
  // Compared as days: a stay's dates and the cells' are whole days.
  const double Begin = std::floor(VarToFloatOrZero(BeginDate)), End = std::floor(VarToFloatOrZero(EndDate));
  std::vector<std::pair<int32_t, Variant>> Lines;  // line, block group
  {
    // A clone has its own cursor, so the walk doesn't move the rows the board is showing.
    TpulClientDataSet Clone;
    Clone.CloneCursor(R, true);
    for (Clone.First(); !Clone.Eof(); Clone.Next())
      if (VarSameValues(Field(&Clone, AvailField::HotelQuotaId), HotelQuotaId) &&
          VarSameValues(Field(&Clone, AvailField::RoomCategoryId), RoomCategoryId) &&
          !VarIsEmptyValue(Field(&Clone, "GroupBlockId")))
        Lines.emplace_back(VarToIntOrZero(Field(&Clone, AvailField::Id)), Field(&Clone, "GroupBlockId"));
  }
  if (Lines.empty()) return;
  std::map<int32_t, std::pair<bool, bool>> Ends;  // line: a cell begins on Begin, a cell ends on End
  {
    TpulClientDataSet Clone;
    Clone.CloneCursor(C, true);
    for (Clone.First(); !Clone.Eof(); Clone.Next()) {
      // The first cell of a line creates its entry with both marks false; later cells can set a
      // mark but don't take it away.
      auto& E = Ends[VarToIntOrZero(Field(&Clone, AvailField::FirstLevelId))];
      E.first = E.first || std::floor(VarToDateDef(Field(&Clone, AvailField::BeginDate), 0)) == Begin;
      E.second = E.second || std::floor(VarToDateDef(Field(&Clone, AvailField::EndDate), 0)) == End;
    }
  }
  for (const auto& [Line, Group] : Lines) {
    auto It = Ends.find(Line);
    if (It == Ends.end() || !It->second.first || !It->second.second) continue;
    if (std::none_of(List.begin(), List.end(), [&](const Variant& V) { return VarSameValues(V, Group); })) List.push_back(Group);
  }
}

// True says that the hotel was found; its calendar may still be null, so CalendarId needs a test
// of its own.
bool TvkoReservationBoardLoadBox::GetHotelCalendarId(const Variant& HotelId, Variant& CalendarId) {
  CalendarId = Variant();
  TpulCustomClientDataSet* Hotels = FindVkcLookup("cdsHotelLookup");
  if (!Hotels || !Hotels->Active() || VarIsEmptyValue(HotelId) || !Hotels->FindField("CalendarId")) return false;
  TpulClientDataSet Clone;
  Clone.CloneCursor(Hotels, true);
  if (!Clone.Locate("Id", HotelId, {})) return false;
  CalendarId = Field(&Clone, "CalendarId");
  return true;
}

namespace {

// The display name of the record of D whose KeyField is Key, in the current language: an externally
// owned record's name (its short name when it has none), another's short name; empty when none.
std::string RecordDisplayName(TDataSet* D, const char* KeyField, const Variant& Key, const char* ShortNameField,
                              const char* NameField) {
  if (!D || !D->Active() || VarIsEmptyValue(Key) || !D->FindField(KeyField)) return {};
  // The search runs on a clone, because the data set may be a lookup list whose current record a
  // screen depends on.
  TpulClientDataSet Clone;
  Clone.CloneCursor(D, true);
  if (!Clone.Locate(KeyField, Key, {})) return {};
  return GetDisplayNameText(GetFieldMLValue(Clone.FindField(NameField)), VarToTextDef(Field(&Clone, ShortNameField), ""),
                            VkcCurrentLanguage(), VarToBoolOrFalse(Field(&Clone, "ExternalOwned")), true);
}

// A multi-language field of the record of D whose KeyField is Key, in the current language.
std::string RecordMLText(TDataSet* D, const char* KeyField, const Variant& Key, const char* NameField) {
  if (!D || !D->Active() || VarIsEmptyValue(Key) || !D->FindField(KeyField)) return {};
  TpulClientDataSet Clone;
  Clone.CloneCursor(D, true);
  if (!Clone.Locate(KeyField, Key, {})) return {};
  TField* F = Clone.FindField(NameField);
  if (!F || F->IsNull()) return {};
  // A plain text field (a short name) reads as it is.
  if (!dynamic_cast<TBlobField*>(F)) return F->AsString();
  return WideToUtf8(GetMLText(GetFieldMLValue(F), VkcCurrentLanguage()));
}

}  // namespace

void TvkoReservationBoardLoadBox::GetHotelName(const Variant& HotelId, std::string& Text) {
  Text = RecordDisplayName(FindVkcLookup("cdsHotelLookup"), "Id", HotelId, "ShortName", "Name_MultiLanguage");
}

void TvkoReservationBoardLoadBox::GetHotelDisplayName(std::string& Text) {
  Text.clear();
  if (!HasNoHotel()) GetHotelName(GetParamsHotelId(), Text);
}

void TvkoReservationBoardLoadBox::GetHotelQuotaName(const Variant& HotelQuotaId, std::string& Text) {
  Text = RecordDisplayName(GetHotelQuotaDataSource(), AvailField::HotelQuotaId, HotelQuotaId, AvailField::HotelQuotaShortName,
                           "Name_multilanguage");
}

void TvkoReservationBoardLoadBox::GetVisitTimetableName(const Variant& HotelVisitTimetableId, std::string& Text) {
  Text = Loaded ? RecordDisplayName(VisitTimetables(), AvailField::HotelVisitTimetableId, HotelVisitTimetableId, "ShortName",
                                    "Name_MultiLanguage")
                : std::string();
}

// The timetable's own description comes first, and the quota's stands in when that is empty. A
// caller that doesn't know the quota may leave it out: it is then found through the first line
// with this timetable.
void TvkoReservationBoardLoadBox::GetVisitTimetableDescription(const Variant& HotelVisitTimetableId, const Variant& HotelQuotaId,
                                                               std::string& Text) {
  Text.clear();
  TDataSet* Timetables = Loaded ? VisitTimetables() : nullptr;
  if (!Timetables || !Timetables->Active() || VarIsEmptyValue(HotelVisitTimetableId)) return;
  Text = RecordMLText(Timetables, AvailField::HotelVisitTimetableId, HotelVisitTimetableId, "Description_multilanguage");
  if (!Text.empty()) return;
  Variant Quota = HotelQuotaId;
  if (VarIsEmptyValue(Quota)) GetQuotaOfVisitTimetable(HotelVisitTimetableId, Quota);
  Text = RecordMLText(GetHotelQuotaDataSource(), AvailField::HotelQuotaId, Quota, "Description_multilanguage");
}

// Gathers the hint from two places: the name from the quota table, the contract's number and date
// from the loaded lines. A quota without a line still gets a hint, with Null in place of the
// contract's parts.
std::string TvkoReservationBoardLoadBox::erHotelQuotaLookupPropertiesGetVerboseHint(const Variant& HotelQuotaId) {
  TDataSet* Quotas = GetHotelQuotaDataSource();
  if (!Quotas || VarIsEmptyValue(HotelQuotaId)) return {};
  Variant Name;
  {
    TpulClientDataSet Clone;
    Clone.CloneCursor(Quotas, true);
    if (Clone.Locate(AvailField::HotelQuotaId, HotelQuotaId, {})) Name = GetFieldMLValue(Clone.FindField("Name_multilanguage"));
  }
  Variant Contract;
  GetHotelContractText(HotelQuotaId, Contract);
  const bool HasContract = VarIsArray(Contract);
  const Variant Number = HasContract ? Contract.GetElement(0) : Variant::Null();
  const Variant Date = HasContract ? Contract.GetElement(1) : Variant::Null();
  std::string Text;
  GetContractHint(Name, Variant::Null(), VarIsEmptyValue(Number) ? Variant::Null() : Number, Text, "",
                  LanguageIdToCode(VkcCurrentLanguage()),
                  VarIsEmptyValue(Date) ? Variant::Null() : Variant(FormatDateText(VarToDateOrNoDate(Date))), Variant::Null());
  return Text;
}

std::string TvkoReservationBoardLoadBox::erGroupBlockLookupPropertiesGetVerboseHint(const Variant& GroupBlockId) {
  // Each text in the current language, else the short name.
  TDataSet* Groups = GetAbodeBlockGroupDataSource();
  auto Text = [&](const char* NameField) {
    std::string T = RecordMLText(Groups, "GroupBlockId", GroupBlockId, NameField);
    return T.empty() ? RecordMLText(Groups, "GroupBlockId", GroupBlockId, "shortname") : T;
  };
  const std::string Name = Text("Name_multilanguage"), Description = Text("Description_multilanguage");
  // With both texts they stand on two lines; otherwise one of them is empty and the sum is simply
  // the other.
  return !Name.empty() && !Description.empty() ? Name + "\r\n" + Description : Name + Description;
}

// Builds up to three lines: the lowest price, the highest price and a note that the price needs
// checking. A price the cell doesn't have leaves its line out, so the hint may also be empty.
std::string TvkoReservationBoardLoadBox::GetCellPriceHint(int32_t CellId) {
  TDataSet* C = Cells();
  if (!Loaded || !C || !C->Active() || !C->FindField("MinPrice") || !C->FindField("MaxPrice") || !C->FindField("PriceStatus"))
    return {};
  const TBookmark Mark = C->GetBookmark();
  std::vector<std::string> Parts;
  if (C->Locate(AvailField::Id, Variant(CellId), {})) {
    const Variant Currency = Params ? BoardParams().CurrencyId : Variant::Null();
    if (const Variant Min = Field(C, "MinPrice"); !VarIsEmptyValue(Min))
      Parts.push_back(std::string("Мин. цена за сутки") + ": " + FormatMoneyText(Min, Currency, true, false));
    if (const Variant Max = Field(C, "MaxPrice"); !VarIsEmptyValue(Max))
      Parts.push_back(std::string("Макс. цена за сутки") + ": " + FormatMoneyText(Max, Currency, true, false));
    if (VarToIntOrZero(Field(C, "PriceStatus")) > 10) Parts.push_back("Цена требует уточнения");
  }
  if (C->BookmarkValid(Mark)) C->GotoBookmark(Mark);
  std::string Hint;
  // The break goes before every part but the first, so the hint has no empty line at either end.
  for (const std::string& P : Parts) Hint += (Hint.empty() ? "" : "\r\n") + P;
  return Hint;
}

// Fills the list at the first question after a load. The reference points into the box, so it
// mustn't be kept over another load or ClearData.
const std::vector<TvkoReservationBoardLoadBox::TStayCell>& TvkoReservationBoardLoadBox::StayCells() {
  static const std::vector<TStayCell> None;
  if (!Loaded) return None;
  if (!FStayCellsDone) CorrectStayEnds();
  return FStayCells;
}

// Turns the cells into stays with the category and quota of their line and an end day corrected by
// the check-out time. It needs FCalcCash to be loaded already, and it leaves the cursor of Cells
// at the end.
void TvkoReservationBoardLoadBox::CorrectStayEnds() {
  FStayCells.clear();
  TDataSet *R = Rows(), *C = Cells();
  if (!R || !C || !R->Active() || !C->Active()) return;
  for (C->First(); !C->Eof(); C->Next()) {
    TStayCell S;
    const Variant Line = Field(C, AvailField::FirstLevelId);
    S.LineId = VarToIntOrZero(Line);
    if (const TvkoInternalCalcCashItem* L = FCalcCash->GetLineItem(Line, R))
      S.RoomCategoryId = VarToIntOrZero(L->RoomCategoryId), S.HotelQuotaId = VarToIntOrZero(L->HotelQuotaId);
    S.BeginDate = VarToFloatOrZero(Field(C, AvailField::BeginDate));
    // The stay really ends at the check-out time of the line's hotel set on its last day.
    TgarDate In = S.BeginDate, Out = VarToFloatOrZero(Field(C, AvailField::EndDate));
    ApplyCheckTimes(S.LineId, In, Out);
    // The time is cut off and the day remains: a check-out at noon, 112.5, gives 112.
    S.CorrectedEndDate = std::trunc(Out);
    FStayCells.push_back(S);
  }
  // Not reached when the tables were closed, so the next question tries again.
  FStayCellsDone = true;
}

bool TvkoReservationBoardLoadBox::IsRoomCategoryLoaded(const Variant& RoomCategoryId) {
  TDataSet* R = Rows();
  if (!Loaded || !R || !R->Active() || VarIsEmptyValue(RoomCategoryId)) return false;
  const TBookmark Mark = R->GetBookmark();
  const bool Found = R->Locate(AvailField::RoomCategoryId, RoomCategoryId, {});
  if (R->BookmarkValid(Mark)) R->GotoBookmark(Mark);
  return Found;
}

// Tells whether a stay may begin on a day or, with CheckEnd, end on one. The tested day must lie
// in the loaded period: for 100 to 110 with 3 additional days, that is 97 to 113. The category
// must also have a cell beginning on BeginDate, and for an end FEndDays decides over the cells of
// the category.
bool TvkoReservationBoardLoadBox::IsStayAllowed(const Variant& RoomCategoryId, const Variant& BeginDate, bool CheckEnd,
                                                const Variant& EndDate) {
  if (!Loaded || !Params) return false;
  const Variant Tested = CheckEnd ? EndDate : BeginDate;
  if (VarIsEmptyValue(Params->BeginDate) || VarIsEmptyValue(Params->EndDate) || VarIsEmptyValue(Tested)) return false;
  const double Day = VarToFloatOrZero(Tested);
  if (Day < VarToFloatOrZero(Params->BeginDate) - Params->AdditionalDays ||
      Day > VarToFloatOrZero(Params->EndDate) + Params->AdditionalDays)
    return false;
  const int32_t Category = VarToIntOrZero(RoomCategoryId);
  const double Begin = std::trunc(VarToFloatOrZero(BeginDate));
  const std::vector<TStayCell>& Cells = StayCells();
  const bool Found = std::any_of(Cells.begin(), Cells.end(), [&](const TStayCell& C) {
    return C.RoomCategoryId == Category && std::trunc(C.BeginDate) == Begin;
  });
  // Without CheckEnd a cell that begins on the day is all that is needed.
  if (VarIsEmptyValue(EndDate) || !Found || !CheckEnd) return Found;
  std::vector<TvkoStayCell> Plain(Cells.begin(), Cells.end());
  return FEndDays.IsAllowedEndDate(Category, Plain, VarToFloatOrZero(EndDate), std::trunc(VarToFloatOrZero(Params->EndDate)),
                                   Begin);
}

// The begin and the end may come from two different cells of the same category and quota, as a
// stay spans several cells. The dates are compared exactly, and a corrected end is a whole day, so
// EndDate must be passed without a time.
bool TvkoReservationBoardLoadBox::IsQuotaStay(const Variant& RoomCategoryId, const Variant& BeginDate,
                                              const Variant& HotelQuotaId, const Variant& EndDate) {
  if (!Loaded) return false;
  const int32_t Category = VarToIntOrZero(RoomCategoryId), Quota = VarToIntOrZero(HotelQuotaId);
  const std::vector<TStayCell>& Cells = StayCells();
  auto Any = [&](auto Test) {
    return std::any_of(Cells.begin(), Cells.end(), [&](const TStayCell& C) {
      return C.RoomCategoryId == Category && C.HotelQuotaId == Quota && Test(C);
    });
  };
  return Any([&](const TStayCell& C) { return C.BeginDate == VarToFloatOrZero(BeginDate); }) &&
         Any([&](const TStayCell& C) { return C.CorrectedEndDate == VarToFloatOrZero(EndDate); });
}

// Finds the cells where a stay on a line begins and ends. With cells 21 (10 to 11), 22 (11 to 12)
// and 23 (12 to 13), a stay from 10 to 13 gives 21 and 23. A missing end stays -1. On false one of
// the two may already be set, so the outputs count only with true.
bool TvkoReservationBoardLoadBox::FindStayCells(int32_t LineId, double BeginDate, double EndDate, int32_t& FirstCell,
                                                int32_t& LastCell) {
  FirstCell = LastCell = -1;
  TDataSet* C = Cells();
  if (!Loaded || !C || !C->Active()) return false;
  for (C->First(); !C->Eof(); C->Next()) {
    if (VarToIntOrZero(Field(C, AvailField::FirstLevelId)) != LineId) continue;
    if (std::floor(VarToDateDef(Field(C, AvailField::BeginDate), 0)) == std::floor(BeginDate)) FirstCell = VarToIntOrZero(Field(C, AvailField::Id));
    if (std::floor(VarToDateDef(Field(C, AvailField::EndDate), 0)) == std::floor(EndDate)) LastCell = VarToIntOrZero(Field(C, AvailField::Id));
  }
  // The last test relies on the Ids of a line's cells rising with their days.
  return FirstCell >= 0 && LastCell >= 0 && FirstCell <= LastCell;
}

// Returns -1 when nothing matches, as 0 could be taken for the Id of a line.
int32_t TvkoReservationBoardLoadBox::LineOfVisitTimetable(const Variant& TimetableId) {
  TDataSet* R = Rows();
  if (!Loaded || !R || !R->Active() || VarIsEmptyValue(TimetableId)) return -1;
  const TBookmark Mark = R->GetBookmark();
  int32_t Line = -1;
  if (R->Locate(AvailField::HotelVisitTimetableId, TimetableId, {})) Line = VarToIntOrZero(Field(R, AvailField::Id));
  if (R->BookmarkValid(Mark)) R->GotoBookmark(Mark);
  return Line;
}

void TvkoReservationBoardLoadBox::GetTimetableDurations(const Variant& HotelVisitTimetableId, TgarDate Date,
                                                        Variant& VisitDurations, Variant& ExtDuration, Variant& MaxDuration) {
  VisitDurations = ExtDuration = MaxDuration = Variant();
  // A line's durations are its timetable's: any line of the timetable answers for it.
  const int32_t Line = LineOfVisitTimetable(HotelVisitTimetableId);
  if (Line >= 0 && Date != 0) GetVisitDurations(Line, Date, VisitDurations, ExtDuration, MaxDuration);
}

// Checks the length of a stay against its timetable and can show why it doesn't fit. A missing
// timetable or date gives false without a message, since there is nothing to explain yet.
bool TvkoReservationBoardLoadBox::CheckStayDuration(const Variant& TimetableId, double BeginDate, bool ShowErrorBox,
                                                    double EndDate) {
  if (VarIsEmptyValue(TimetableId) || BeginDate == 0 || EndDate == 0) return false;
  // Both the first and the last day count: a stay from 10 to 12 is 3 days.
  const int32_t Days = int32_t(std::trunc(EndDate) - std::trunc(BeginDate) + 1);
  Variant Durations, Ext, Max;
  GetTimetableDurations(TimetableId, std::trunc(BeginDate), Durations, Ext, Max);
  if (IsVisitDurationAllowed(Days, Durations, Ext, Max)) return true;
  if (ShowErrorBox) {
    std::string Text = StayDurationText;
    // The text needs two places marked %s, filled in order: the search for the second finds it
    // because the first is already gone. With fewer marks replace would throw. The first receives
    // the number with the right Russian plural form.
    Text.replace(Text.find("%s"), 2, SelectPluralForm(Days, "день|дня|дней", true));
    Text.replace(Text.find("%s"), 2, FormatVisitDurations(Durations, Ext, Max, ""));
    ShowError(Text);
  }
  return false;
}

// A data set put in FStopSales goes before the board's own table. The size is tested because
// FTables is empty until a board has been loaded.
TDataSet* TvkoReservationBoardLoadBox::GetStopSalePeriods() {
  if (!Loaded) return nullptr;
  if (FStopSales) return FStopSales;
  return FTables.size() > 6 && FTables[6]->Active() ? FTables[6].get() : nullptr;
}

TDataSet* TvkoReservationBoardLoadBox::GetActions() {
  return Loaded && FTables.size() > 7 && FTables[7]->Active() ? FTables[7].get() : nullptr;
}

// Once FQuotas is set it alone answers: while it is closed the result is null, and the board's own
// table isn't used instead.
TDataSet* TvkoReservationBoardLoadBox::GetHotelQuotaDataSource() {
  if (!Loaded) return nullptr;
  if (FQuotas) return FQuotas->Active() ? FQuotas : nullptr;
  return FTables.size() > 5 && FTables[5]->Active() ? FTables[5].get() : nullptr;
}

// Chosen in the same way as the quotas: a set FBlockGroups answers alone, otherwise table 8 does.
TDataSet* TvkoReservationBoardLoadBox::GetAbodeBlockGroupDataSource() {
  if (!Loaded) return nullptr;
  if (FBlockGroups) return FBlockGroups->Active() ? FBlockGroups : nullptr;
  return FTables.size() > 8 && FTables[8]->Active() ? FTables[8].get() : nullptr;
}

// Null also for a loaded board whose answer had no room category table.
TDataSet* TvkoReservationBoardLoadBox::GetMasterDataSet() { return Loaded && FMaster && FMaster->Active() ? FMaster.get() : nullptr; }

// Decides whether a stay may still be booked, given a stop sale in hours before arrival. With 24
// hours and a present time of 100.5, an arrival at 102.0 is open, since 101.5 is less; an arrival
// at 101.0 or exactly at 101.5 is past it. Then AfterStopSale is set, and either the user's answer
// or the right to book after stop sale decides.
bool TvkoReservationBoardLoadBox::CheckStopSale(int32_t LineId, int32_t BeginCellId, double BeginDateTime,
                                                bool& AfterStopSale) {
  AfterStopSale = false;
  if (LineId < 0) throw Exception("Не найден MasterId для параметров бронирования");
  // The line's clock is the hotel's time at the load when the board has one hotel, so the hours
  // are counted where the guest arrives.
  const double Now = double(GetRowNowDateTime(LineId));
  Variant Hours = LineValue(LineId, "StopSale"), ByRequest = LineValue(LineId, "ByRequestAfterStopSale");
  TDataSet* C = Cells();
  if (C && C->Active() && C->FindField(AvailField::StopSalePeriod) && C->FindField(AvailField::ByRequestAfterStopSale)) {
    const TBookmark Mark = C->GetBookmark();
    // A cell without values of its own keeps the line's.
    if (C->Locate(AvailField::Id, Variant(BeginCellId), {}) && !Field(C, AvailField::StopSalePeriod).IsNull())
      Hours = Field(C, AvailField::StopSalePeriod), ByRequest = Field(C, AvailField::ByRequestAfterStopSale);
    if (C->BookmarkValid(Mark)) C->GotoBookmark(Mark);
  }
  if (Now + VarToIntOrZero(Hours) / 24.0 < BeginDateTime) return true;
  AfterStopSale = true;
  // A booking by request is open to anyone who confirms it. The dialog is used only when no
  // Confirm function is set.
  if (VarToBoolOrFalse(ByRequest)) return Confirm ? Confirm(AfterStopSaleText) : ConfirmContinue(AfterStopSaleText, true);
  return CanReserveAfterStopSale();
}

// ---- booking ------------------------------------------------------------------------------------

std::vector<Variant> TvkoReservationBoardLoadBox::ReserveArgs(IvkoEnvironment* E, int32_t CustomerType,
                                                             const std::string& DocumentText,
                                                             int32_t OrderNumber, const Variant& TimetableId,
                                                             bool MayAfterStopSale, bool MayExpired,
                                                             bool IncompletePlacing, int32_t BookNumber) {
  // The buyer's values come first and eleven more follow, the last three of them for the results.
  // Reserve reads those at 15, 16 and 17, which holds as long as BookingBuyerArgs gives seven
  // values.
  std::vector<Variant> Args = BookingBuyerArgs(E);
  Args.insert(Args.end(), {Variant(CustomerType), Variant(Utf8ToWide(DocumentText)), Variant(OrderNumber),
                           TimetableId, Variant(MayAfterStopSale), Variant(MayExpired), Variant(IncompletePlacing),
                           Variant(BookNumber), Variant(0), Variant(), Variant()});
  return Args;
}

int32_t TvkoReservationBoardLoadBox::Reserve(const std::string& DocumentText, const Variant& TimetableId,
                                             bool IncompletePlacing, Variant& Booked, Variant& Prices,
                                             std::shared_ptr<IvkoEnvironment> Environment, int32_t CustomerType,
                                             int32_t OrderNumber, int32_t BookNumber) {
  // A caller without an environment of its own books with the application's.
  if (!Environment) Environment = GetVkoEnvironment();
  // The two rights are asked for at the moment of booking and sent along with the request.
  std::vector<Variant> A = ReserveArgs(Environment.get(), CustomerType, DocumentText, OrderNumber, TimetableId,
                                       CanReserveAfterStopSale(), CanReserveExpiredOrder(), IncompletePlacing, BookNumber);
  Call(PA::AbodeReserve, A);
  Booked = A[16];
  Prices = A[17];
  return VarToIntOrZero(A[15]);
}

// Turns a request's orders into a reservation. Message receives the server's text, and the result
// is -1 when the server returned no number.
int32_t TvkoReservationBoardLoadBox::ReserveRequest(int32_t DocNumber, const std::vector<int32_t>& OrderNumbers,
                                                    const std::string& TouristList, std::string& Message) {
  std::vector<Variant> Numbers;
  for (int32_t N : OrderNumbers) Numbers.push_back(Variant(N));
  std::vector<Variant> A = {Variant(), Variant(DocNumber), VarArrayOf(Numbers), Variant(Utf8ToWide(TouristList)),
                            Variant(std::u16string()), Variant(), Variant()};
  Call(PA::RequestReserve, A);
  Message = VarToTextDef(A[5], "");
  return VarIsEmptyValue(A[6]) ? -1 : VarToIntOrZero(A[6]);
}

// Returns nothing, so a caller can't learn here whether the server cancelled the reservation; a
// failure reaches the user as a shown error.
void TvkoReservationBoardLoadBox::CancelReservation(const Variant& Key) {
  try {
    std::vector<Variant> A = {Variant(), Key, Variant(true), Variant(false)};
    Call(PA::AbodeCancelReservation, A);
  } catch (...) {
    // Shown and swallowed: the next cancellation of a run still runs.
    ApplicationHandleException(this, std::current_exception());
  }
}
