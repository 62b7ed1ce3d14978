/*
 * Works out on which days a tour's services are sold and which of them a book's tourists still
 * need, and writes the needed ones into the book as orders. The packet's services become daily
 * rows (FDates), and SetTourPeriod turns its preliminary orders into one row per tourist (FRows),
 * marks them against the book and groups the open ones (FPrelim). CreateNecessaryServiceOrders
 * settles which rows to store and ends in StoreOrders. The service choice at the end reads the
 * daily rows and the sales. Rebuilding the daily rows empties the tourist rows, so SetTourPeriod
 * has to run again before anything is stored.
 */
#include "orders/services/vkoTourServicesEngine.h"

#include "orders/services/vkoDualCustomList.h"

#include <algorithm>
#include <cmath>

#include "runtime/pulFormat.h"
#include "tourism/common/vkcTextUtils.h"

namespace {

bool SameOpt(const TvkoOptInt& A, const TvkoOptInt& B) { return A == B; }
// An unset mark counts as not annulled. Some checks below ask for a mark that is set and false
// instead, so the two tests cannot be swapped: they differ on a tourist whose mark is empty.
bool NotAvoided(const std::optional<bool>& V) { return !V.value_or(false); }
// A missing date becomes the lowest number: it equals another missing date and lies before any
// real day, which the comparisons in MarkExistingOrders and GetServiceStopSale rely on.
int32_t Day(const TvkoOptDate& D) { return D ? VkoSvcDay(*D) : INT32_MIN; }

// Four bytes, lowest first, whatever the machine's own order. The unsigned copy lets negative
// values be shifted by their bits: -1 goes out as four bytes FF.
void PutInt(std::vector<uint8_t>& S, int32_t V) {
  const auto U = static_cast<uint32_t>(V);
  for (int i = 0; i < 4; ++i) S.push_back(static_cast<uint8_t>((U >> (8 * i)) & 0xFF));
}
void PutWord(std::vector<uint8_t>& S, int V) {
  const auto U = static_cast<uint16_t>(V);
  S.push_back(static_cast<uint8_t>(U & 0xFF));
  S.push_back(static_cast<uint8_t>(U >> 8));
}
// A moment takes 14 bytes: seven 16-bit words from the year down to the milliseconds, in the order
// of the list in the loop.
void PutStamp(std::vector<uint8_t>& S, double D) {
  int Y = 0, M = 0, Dd = 0, H = 0, Mi = 0, Se = 0, Ms = 0;
  DecodeDate(TDateTime(D), Y, M, Dd);
  DecodeTime(TDateTime(D), H, Mi, Se, Ms);
  for (int W : {Y, M, Dd, H, Mi, Se, Ms}) PutWord(S, W);
}

}  // namespace

// The day number of a moment, shared by the whole engine. The small addition keeps 99.9999999999,
// a day 100 that lost a little in arithmetic, on day 100.
int32_t VkoSvcDay(double Date) { return static_cast<int32_t>(std::floor(Date + 1e-9)); }

// A lower rank wins in BestRecord, so the more closely a record is dated the better: a single day
// 100, a closed period 300, only a begin 400, only an end 500, undated 700. Both bounds include
// their own day, and a day outside them gives NoRank, which can never win. The calendar plays no
// part in this default.
int32_t VkoSvcDefaultRank(const TvkoSvcAvail& R, TvkoOptInt, double Day) {
  const int32_t D = VkoSvcDay(Day);
  if (R.BeginDate && D < VkoSvcDay(*R.BeginDate)) return TvkoSvcReference::NoRank;
  if (R.EndDate && D > VkoSvcDay(*R.EndDate)) return TvkoSvcReference::NoRank;
  if (R.BeginDate && R.EndDate) {
    if (VkoSvcDay(*R.BeginDate) == VkoSvcDay(*R.EndDate)) return 100;
    return 300;
  }
  if (R.BeginDate) return 400;
  if (R.EndDate) return 500;
  return 700;
}

// The earliest begin among the dated lines; lines without one are passed over, and the answer is
// empty when no line has a begin. EndDate mirrors this with the latest end.
TvkoOptDate TvkoSvcOrder::BeginDate() const {
  TvkoOptDate R;
  for (const auto& L : Lines)
    if (L.BeginDate && (!R || *L.BeginDate < *R)) R = L.BeginDate;
  return R;
}
TvkoOptDate TvkoSvcOrder::EndDate() const {
  TvkoOptDate R;
  for (const auto& L : Lines)
    if (L.EndDate && (!R || *L.EndDate > *R)) R = L.EndDate;
  return R;
}
// One necessary line makes the whole order necessary, even when its other lines are not.
// StoreOrders relies on this to keep the two kinds of orders apart.
bool TvkoSvcOrder::IsNecessaryOrder() const {
  return std::any_of(Lines.begin(), Lines.end(), [](const TvkoSvcOrderLine& L) { return L.IsNecessary; });
}

// ---------------------------------------------------------------------------------------------
// The request stream

std::vector<uint8_t> BuildOrderDataStream(const TvkoSvcBook& Book) {
  // The order of the writes is the format: the book's two days, the count of tourists with an id
  // and a birth day for each, then the hotel orders, before which no count is written. A missing
  // book date goes out as 0, a missing birth date as -1.
  std::vector<uint8_t> S;
  PutInt(S, Book.BeginDate ? VkoSvcDay(*Book.BeginDate) : 0);
  PutInt(S, Book.EndDate ? VkoSvcDay(*Book.EndDate) : 0);
  PutInt(S, static_cast<int32_t>(Book.Tourists.size()));
  for (const auto& T : Book.Tourists) {
    PutInt(S, T.Id);
    PutInt(S, T.BirthDate ? VkoSvcDay(*T.BirthDate) : -1);
  }
  for (const auto& H : Book.HotelOrders) {
    // An incomplete hotel order stops the whole request: the exception discards the bytes gathered
    // so far, so no shortened stream reaches the caller.
    if (!H.OrderNumber || !H.HotelId || !H.OrderAmount)
      throw EvkoSvcStreamError{"Заказ проживания без номера, гостиницы или количества: запрос услуг не отправлен"};
    PutInt(S, *H.OrderNumber);
    PutInt(S, *H.HotelId);
    PutStamp(S, H.BeginDate);
    PutStamp(S, H.EndDate);
    PutInt(S, *H.OrderAmount);
    // The ids are gathered first because their count has to precede them in the stream. Annulled
    // places drop out before the check for a tourist, so an annulled place without one does not
    // stop the request.
    std::vector<int32_t> Ids;
    for (const auto& P : H.Places) {
      if (!NotAvoided(P.RoomIsAvoided)) continue;
      if (!P.TouristId)
        throw EvkoSvcStreamError{"Место заказа проживания без туриста: запрос услуг не отправлен"};
      Ids.push_back(*P.TouristId);
    }
    PutInt(S, static_cast<int32_t>(Ids.size()));
    for (int32_t Id : Ids) PutInt(S, Id);
  }
  return S;
}

// ---------------------------------------------------------------------------------------------
// Loading and the daily list

TvkoTourServices::TvkoTourServices(TvkoSvcReference Reference) : FRef(std::move(Reference)) {
  // Filled in once here because BestRecord calls Rank without testing it.
  if (!FRef.Rank) FRef.Rank = &VkoSvcDefaultRank;
}

// The packet and the period have to be in place before the rebuild, which reads both. The hotel
// context set earlier stays in force for the new packet.
void TvkoTourServices::SetPacket(int32_t TourId, TvkoSvcPacket Packet, double BeginDate, double EndDate) {
  FPacket = std::move(Packet);
  FHasPacket = true;
  FTourId = TourId;
  FDailyBegin = BeginDate;
  FDailyEnd = EndDate;
  FHasDaily = true;
  RebuildServiceDateList();
}

// Rebuilds only when forced, on first use or when the wanted period sticks out of the current one.
// With days 100 to 110 loaded, 102 to 108 changes nothing and returns false, while 102 to 112
// replaces the period with 102 to 112, not with the union of both.
bool TvkoTourServices::SetDailyPeriod(double BeginDate, double EndDate, bool Force) {
  if (!Force && FHasDaily && BeginDate >= FDailyBegin && EndDate <= FDailyEnd) return false;
  FDailyBegin = BeginDate;
  FDailyEnd = EndDate;
  FHasDaily = true;
  RebuildServiceDateList();
  return true;
}

bool TvkoTourServices::HasActiveHotelOrders(const TvkoSvcBook& Book) {
  return std::any_of(Book.HotelOrders.begin(), Book.HotelOrders.end(),
                     [](const TvkoSvcBookHotelOrder& H) { return NotAvoided(H.IsAvoided); });
}

bool TvkoTourServices::SetHotelContext(bool HotelOrdersPresent, TvkoOptInt HotelId, double BeginDate, double EndDate) {
  // Unlike SetDailyPeriod, a narrower period counts as a change here too: the early return needs
  // the same hotel, the same presence of hotel orders and the very same dates.
  if (FHasDaily && HotelOrdersPresent == FHotelOrdersPresent && HotelId == FHotelId && BeginDate == FDailyBegin &&
      EndDate == FDailyEnd)
    return false;
  FHotelOrdersPresent = HotelOrdersPresent;
  FHotelId = HotelId;
  FDailyBegin = BeginDate;
  FDailyEnd = EndDate;
  FHasDaily = true;
  RebuildServiceDateList();
  return true;
}

void TvkoTourServices::RebuildServiceDateList() {
  // Position 0 stands for sales without a contract (key 0); the other contracts follow in the
  // order the sales name them. A contract's position is its bit in ContractMask, so this list has
  // to be complete before AddServiceDays runs.
  FContracts.assign(1, 0);
  for (const auto& S : FPacket.Sales)
    if (S.ContractId && std::find(FContracts.begin(), FContracts.end(), *S.ContractId) == FContracts.end())
      FContracts.push_back(*S.ContractId);
  FDates.clear();
  // The tourist rows and their groups are emptied together with the days. FRebuild makes the next
  // SetTourPeriod fill them again even if the trip's dates stay the same.
  FRows.clear();
  FPrelim.clear();
  for (const auto& S : FPacket.Services) AddServiceDays(S);
  FRebuild = true;
}

bool TvkoTourServices::IsHotelAllowed(bool IsAnyAbodeNecessary, const std::vector<TvkoOptInt>& Hotels) const {
  if (!FHotelId) return IsAnyAbodeNecessary && FHotelOrdersPresent;
  if (!IsAnyAbodeNecessary) return true;
  // A single empty entry stands for any hotel. Otherwise the chosen hotel has to be named in the
  // list, and an empty list names none.
  if (Hotels.size() == 1 && !Hotels[0]) return true;
  return std::find(Hotels.begin(), Hotels.end(), FHotelId) != Hotels.end();
}

// The strict comparison leaves a tie with the record that comes first, and a record ranked NoRank
// is not taken. The null answer when nothing applies on the day is what ends the loop over the
// pool in AddServiceDays.
const TvkoSvcAvail* TvkoTourServices::BestRecord(const std::vector<const TvkoSvcAvail*>& Records,
                                                 TvkoOptInt CalendarId, double Day) const {
  const TvkoSvcAvail* Best = nullptr;
  int32_t BestRank = TvkoSvcReference::NoRank;
  for (const auto* R : Records) {
    const int32_t Rank = FRef.Rank(*R, CalendarId, Day);
    if (Rank < BestRank) {
      BestRank = Rank;
      Best = R;
    }
  }
  return Best;
}

void TvkoTourServices::AddServiceDays(const TvkoSvcService& S) {
  const auto Info = FRef.Services.find(S.ServiceId);
  // Services without reference data or switched off get no daily rows. AddDateRow looks the
  // service up with at(), which would throw without this check.
  if (Info == FRef.Services.end() || !Info->second.Active) return;
  TvkoOptInt CalendarId;
  if (auto Set = FRef.ServiceSets.find(S.ServiceSetId); Set != FRef.ServiceSets.end()) CalendarId = Set->second.CalendarId;
  const int32_t First = VkoSvcDay(FDailyBegin), Last = VkoSvcDay(FDailyEnd);
  for (int32_t D = First; D <= Last; ++D) {
    // The records that apply on the day, best first; those the hotel condition allows.
    std::vector<const TvkoSvcAvail*> Pool, Chosen;
    for (const auto& R : S.Avail) Pool.push_back(&R);
    // Each pass judges a whole date grid by its best record of the day: when that record's hotel
    // condition holds, all the grid's records are chosen. The grid then leaves the pool either
    // way, so the pool shrinks and the loop ends. Chosen records that do not apply on the day do
    // no harm, as BestRecord ranks them out again.
    while (const TvkoSvcAvail* Best = BestRecord(Pool, CalendarId, D)) {
      const int32_t Grid = Best->DateGridId;
      if (IsHotelAllowed(Best->Attrs.IsAnyAbodeNecessary, Best->Hotels))
        for (const auto* R : Pool)
          if (R->DateGridId == Grid) Chosen.push_back(R);
      Pool.erase(std::remove_if(Pool.begin(), Pool.end(), [Grid](const TvkoSvcAvail* R) { return R->DateGridId == Grid; }),
                 Pool.end());
    }
    if (!Chosen.empty()) {
      const TvkoSvcAvail* R = BestRecord(Chosen, CalendarId, D);
      if (!R) continue;
      // A winning voided record whose hotel condition holds leaves the day without a row: the
      // service's default below is used only when no record was chosen at all.
      if (R->Voided) {
        if (IsHotelAllowed(R->Attrs.IsAnyAbodeNecessary, R->Hotels)) continue;
        AddDateRow(S, S.Attrs, D, D, false, std::nullopt, S.TouristTypes, S.Hotels, &R->TouristTypes, &R->Hotels);
      } else if (R->OrderFixedDate) {
        // A fixed run takes the record's dates, with the current day for a missing one. Where the
        // record names an event that is known, the event's dates replace both.
        double B = R->BeginDate.value_or(D), E = R->EndDate.value_or(D);
        if (R->EventId) {
          if (auto Ev = FRef.Events.find(*R->EventId); Ev != FRef.Events.end()) {
            B = Ev->second.first;
            E = Ev->second.second;
          }
        }
        const int32_t Days = VkoSvcDay(E) - VkoSvcDay(B) + 1;
        // A fixed run is sold whole, so one that sticks out of the daily period on either side
        // gets no row.
        const bool Inside = VkoSvcDay(B) >= First && VkoSvcDay(E) <= Last;
        if (Inside && (!R->Attrs.MinOrderPeriod || *R->Attrs.MinOrderPeriod < Days)) {
          AddDateRow(S, R->Attrs, VkoSvcDay(B), VkoSvcDay(E), true, R->Id, R->TouristTypes, R->Hotels, nullptr, nullptr);
          // Skips the days the run covers: a run of 105 to 107 met on day 105 sets D to 107, and
          // the loop goes on with 108. The maximum keeps an event that ended earlier from turning
          // the loop back.
          D = std::max(D, VkoSvcDay(E));
        }
      } else {
        AddDateRow(S, R->Attrs, D, D, false, R->Id, R->TouristTypes, R->Hotels, nullptr, nullptr);
      }
    } else if (S.DefaultAvailable) {
      // No record was chosen for the day: the service's own terms apply, and the empty OptionId
      // shows that no record stands behind the row.
      AddDateRow(S, S.Attrs, D, D, false, std::nullopt, S.TouristTypes, S.Hotels, nullptr, nullptr);
    }
  }
}

// Builds one daily row: the terms come from A, which is a record's or the service's own, the
// identity from S and the method and kind from the reference data. Ids come from the counter that
// the tourist rows and preliminary orders use too, so they do not repeat among the three.
void TvkoTourServices::AddDateRow(const TvkoSvcService& S, const TvkoSvcAttrs& A, double Begin, double End,
                                  bool OrderFixed, TvkoOptInt OptionId, const std::vector<int32_t>& Types,
                                  const std::vector<TvkoOptInt>& Hotels, const std::vector<int32_t>* VoidedTypes,
                                  const std::vector<TvkoOptInt>* VoidedHotels) {
  const auto& Info = FRef.Services.at(S.ServiceId);
  TvkoSvcDateRow R;
  R.Id = ++FNextRowId;
  R.ServiceSetId = S.ServiceSetId;
  R.ServiceId = S.ServiceId;
  R.TourPointId = S.TourPointId;
  R.IsAnyAbodeNecessary = A.IsAnyAbodeNecessary;
  R.IsAbodeLinked = S.IsAbodeLinked;
  R.IsNeedConfirm = A.IsNeedConfirm;
  R.OrderStep = A.OrderStep;
  R.MinOrderPeriod = A.MinOrderPeriod;
  R.MaxOrderPeriod = A.MaxOrderPeriod;
  R.MinOrderAmount = A.MinOrderAmount;
  R.IsNecessary = A.IsNecessary;
  R.FirstLast = A.FirstLast;
  R.MaxTouristCount = A.MaxGroup;
  // The prefix is expanded for the row's first day where an expander is set, and cut afterwards,
  // so the limit of 20 bytes holds for the expanded text.
  R.VoucherNumberPrefix = FRef.ExpandPrefix ? FRef.ExpandPrefix(S.VoucherNumberPrefix, Begin) : S.VoucherNumberPrefix;
  if (R.VoucherNumberPrefix.size() > 20) R.VoucherNumberPrefix.resize(20);
  R.BeginDate = Begin;
  R.EndDate = End;
  R.OrderFixedDate = OrderFixed;
  R.ServiceMethod = Info.ServiceMethod;
  R.IsIndividual = Info.IsIndividual;
  R.Inactive = S.Inactive;
  R.OptionId = OptionId;
  FindServiceContract(S.TourPointId, S.ServiceSetId, S.ServiceId, Begin, End, R.ContractId, R.ContractMask);
  R.CheckVoid = VoidedTypes != nullptr || VoidedHotels != nullptr;
  // The service's own tourist types count only for individual services. A group service is sold
  // for type 1 whatever its list says, and ComputeOrderCharacteristic falls back to the same type
  // for orders of group services alone.
  if (Info.IsIndividual)
    R.TouristTypes = Types;
  else
    R.TouristTypes = {1};
  // An empty list becomes one empty entry, which FillAvailableServices reads as any hotel.
  R.Hotels = Hotels.empty() ? std::vector<TvkoOptInt>{std::nullopt} : Hotels;
  if (VoidedTypes) R.VoidedTouristTypes = *VoidedTypes;
  if (VoidedHotels) R.VoidedHotels = *VoidedHotels;
  FDates.push_back(std::move(R));
}

void TvkoTourServices::FindServiceContract(int32_t TourPointId, int32_t ServiceSetId, int32_t ServiceId, double B,
                                           double E, TvkoOptInt& ContractId, uint32_t& Mask) const {
  ContractId.reset();
  Mask = 0;
  // Both bounds must be given and both include their own moment; a sale with an open end on either
  // side does not match.
  auto In = [](const TvkoOptDate& From, const TvkoOptDate& Till, double D) {
    return From && Till && *From <= D && *Till >= D;
  };
  // The walk goes on after a match because Mask needs the bit of every contract that covers the
  // row. Contract and sale period each have to hold both B and E, so a sale that covers only part
  // of a fixed run does not count.
  for (auto It = FPacket.Sales.rbegin(); It != FPacket.Sales.rend(); ++It) {
    const auto& S = *It;
    if (S.TourPointId != TourPointId || S.ServiceSetId != ServiceSetId || S.ServiceId != ServiceId) continue;
    if (!In(S.ContractBeginDate, S.ContractEndDate, B) || !In(S.ContractBeginDate, S.ContractEndDate, E) ||
        !In(S.SaleBeginDate, S.SaleEndDate, B) || !In(S.SaleBeginDate, S.SaleEndDate, E))
      continue;
    const int32_t Key = S.ContractId.value_or(0);
    const auto Pos = std::find(FContracts.begin(), FContracts.end(), Key);
    if (Pos != FContracts.end()) Mask |= ContractBit(static_cast<int32_t>(Pos - FContracts.begin()));
    ContractId = S.ContractId;  // walking backwards: the first matching row wins
  }
}

const TvkoSvcService* TvkoTourServices::FindService(int32_t ServiceSetId, int32_t ServiceId) const {
  for (const auto& S : FPacket.Services)
    if (S.ServiceSetId == ServiceSetId && S.ServiceId == ServiceId) return &S;
  return nullptr;
}
// Looks at the service alone: if several service sets hold it, the first in the packet answers,
// also for IsAbodeLinked below. FindService is the one that tells the sets apart.
const TvkoSvcService* TvkoTourServices::FindServiceById(int32_t ServiceId) const {
  for (const auto& S : FPacket.Services)
    if (S.ServiceId == ServiceId) return &S;
  return nullptr;
}
bool TvkoTourServices::IsIndividualService(int32_t ServiceId) const {
  auto It = FRef.Services.find(ServiceId);
  return It != FRef.Services.end() && It->second.IsIndividual;
}
bool TvkoTourServices::IsAbodeLinked(int32_t ServiceId) const {
  const auto* S = FindServiceById(ServiceId);
  // A missing mark counts as not linked here, whereas FillAvailableServices takes a missing mark
  // as linked.
  return S && S->IsAbodeLinked.value_or(false);
}

// ---------------------------------------------------------------------------------------------
// The reservation table

void TvkoTourServices::SetTourPeriod(const TvkoSvcBook& Book, double BeginDate, double EndDate, bool CheckDeleted,
                                     bool Force) {
  // Set before the early return: even when the table is kept, the next marking, such as the one
  // that ends StoreOrders, follows the new setting.
  FCheckDeleted = CheckDeleted;
  // FRebuild is tested beside the dates because loading days empties the rows without touching the
  // trip's period; without it the same trip would be left with an empty table.
  if (!Force && !FRebuild && FTripBegin == BeginDate && FTripEnd == EndDate) return;
  FTripBegin = BeginDate;
  FTripEnd = EndDate;
  // The rows have to exist before the list is built, since it marks them against the book and
  // groups those without an order.
  RebuildReservationTable(Book);
  BuildPreliminaryOrderList(Book);
  FRebuild = false;
}

void TvkoTourServices::RebuildReservationTable(const TvkoSvcBook& Book) {
  FRows.clear();
  FOrderGroup = 0;
  FillReservationTable(Book);
}

void TvkoTourServices::FillReservationTable(const TvkoSvcBook& Book) {
  for (const auto& S : FPacket.Services)
    for (const auto& P : S.Preliminary) {
      // The tourists of one preliminary order share a group number. StoreOrders starts a new order
      // where this number changes, so the rows of a group have to stay next to each other.
      const int32_t Group = ++FOrderGroup;
      // The packet names the hotel order by its number while the book's service orders point to
      // its Id, so the number is translated here. Without a number, or with one the book does not
      // have, the row stays unlinked.
      TvkoOptInt Linked;
      if (P.OrderNumber)
        for (const auto& H : Book.HotelOrders)
          if (H.OrderNumber == P.OrderNumber) {
            Linked = H.Id;
            break;
          }
      for (const auto& T : P.Tourists) {
        TvkoSvcReservationRow R;
        R.Id = ++FNextRowId;
        R.OrderNumber = Group;
        R.TourPointId = P.TourPointId;
        R.ServiceSetId = P.ServiceSetId;
        R.ServiceId = P.ServiceId;
        R.BeginDate = P.BeginDate;
        R.EndDate = P.EndDate;
        R.OrderAmount = P.OrderAmount;
        R.MaxGroup = P.MaxGroup;
        R.MaxOrderPeriod = P.MaxOrderPeriod;
        R.ContractId = P.ContractId;
        R.VoucherNumberPrefix = P.VoucherNumberPrefix;
        R.IsNeedConfirm = P.IsConfirm;
        R.TouristId = T.TouristId;
        R.TouristTypeId = T.TouristTypeId;
        R.LinkedAbodeOrderId = Linked;
        R.GroupForTourist = P.ServiceId;
        FRows.push_back(std::move(R));
      }
    }
}

// Compares the tourist rows with the book and sets their marks anew: ordered, sent to the
// supplier, or removed by the user. It runs before the preliminary list is built and again after a
// store, and both times its answers replace the earlier ones.
void TvkoTourServices::MarkExistingOrders(const TvkoSvcBook& Book) {
  for (auto& R : FRows) {
    const bool Linked = IsAbodeLinked(R.ServiceId);
    // An order of the book that already holds the tourist's service.
    TvkoOptInt Found;
    bool FoundAny = false;
    for (const auto& O : Book.Orders) {
      if (FoundAny) break;
      if (O.TourPointId != R.TourPointId || O.ServiceSetId != R.ServiceSetId) continue;
      // A row linked to a hotel order accepts only service orders of that same hotel order; an
      // unlinked row puts no condition on the link.
      if (R.LinkedAbodeOrderId && O.LinkedAbodeOrderId != R.LinkedAbodeOrderId) continue;
      for (const auto& L : O.Lines) {
        if (!IsModeKind(L) || L.ServiceId != R.ServiceId) continue;
        // Dates are compared, by whole days, only for services that are not linked to
        // accommodation. A linked service counts as ordered even when its line has other dates.
        if (!Linked && (Day(L.BeginDate) != VkoSvcDay(R.BeginDate) || Day(L.EndDate) != VkoSvcDay(R.EndDate))) continue;
        const bool HasTourist = std::any_of(O.Tourists.begin(), O.Tourists.end(), [&](const TvkoSvcOrderTourist& T) {
          return T.TouristId == R.TouristId && T.TouristTypeId == R.TouristTypeId && NotAvoided(T.IsAvoided);
        });
        if (HasTourist) {
          FoundAny = true;
          Found = O.OrderNumber;
          break;
        }
      }
    }
    // Sent to the supplier.
    bool Sent = false;
    // Neither the tourists nor the dates are looked at: one sent order with the service turns down
    // the row of any tourist for the same tour point, set and hotel link.
    for (const auto& O : Book.Orders) {
      if (!O.SentToSupplier || O.TourPointId != R.TourPointId || O.ServiceSetId != R.ServiceSetId) continue;
      if (R.LinkedAbodeOrderId && O.LinkedAbodeOrderId != R.LinkedAbodeOrderId) continue;
      for (const auto& L : O.Lines)
        if (IsModeKind(L) && L.ServiceId == R.ServiceId) Sent = true;
    }
    // Removed by the user since the book was loaded.
    bool Deleted = false;
    if (FCheckDeleted)
      for (const auto& O : Book.DeletedOrders) {
        if (O.TourPointId != R.TourPointId || O.ServiceSetId != R.ServiceSetId) continue;
        if (R.LinkedAbodeOrderId && O.LinkedAbodeOrderId != R.LinkedAbodeOrderId) continue;
        const bool Line = std::any_of(O.Lines.begin(), O.Lines.end(), [&](const TvkoSvcOrderLine& L) {
          return IsModeKind(L) && L.ServiceId == R.ServiceId;
        });
        // The tourist alone is compared, without the type: once the user has removed the order, a
        // changed type does not bring the service back.
        const bool Tourist = std::any_of(O.Tourists.begin(), O.Tourists.end(),
                                         [&](const TvkoSvcOrderTourist& T) { return T.TouristId == R.TouristId; });
        if (Line && Tourist) Deleted = true;
      }
    R.IsOrder = FoundAny;
    // A found order without a positive number still marks the row as ordered, but leaves it no
    // number that StoreOrders could use to keep that order.
    if (FoundAny && Found && *Found > 0) R.OrderBookOrderNumber = Found;
    if (Sent) R.NeedStore = false;
    // Replaces a refusal written by MarkTouristServices, so the user's answers have to be given
    // after the last marking and before CreateNecessaryServiceOrders.
    R.IsRejection = Deleted || Sent;
  }
}

// Groups the rows that no order holds yet by tour point, set, service and exact dates, and for
// linked services by hotel order as well.
void TvkoTourServices::BuildPreliminaryOrderList(const TvkoSvcBook& Book) {
  MarkExistingOrders(Book);
  FPrelim.clear();
  for (const auto& R : FRows) {
    if (R.IsOrder) continue;
    const bool Linked = IsAbodeLinked(R.ServiceId);
    TvkoSvcPreliminaryOrder* Found = nullptr;
    for (auto& P : FPrelim)
      if (P.TourPointId == R.TourPointId && P.ServiceSetId == R.ServiceSetId && P.ServiceId == R.ServiceId &&
          P.BeginDate == R.BeginDate && P.EndDate == R.EndDate && (!Linked || P.LinkedAbodeOrderId == R.LinkedAbodeOrderId)) {
        Found = &P;
        break;
      }
    // For an unlinked service a tourist who is already in the group opens another group: tourist 7
    // asked twice for the same service and dates gives two entries. For a linked service the
    // second request joins the first.
    const bool Known = Found && std::any_of(Found->Tourists.begin(), Found->Tourists.end(),
                                            [&](const auto& T) { return T.second == R.TouristId; });
    if (!Found || (!Linked && Known)) {
      TvkoSvcPreliminaryOrder P;
      P.Id = ++FNextRowId;
      P.TourPointId = R.TourPointId;
      P.ServiceSetId = R.ServiceSetId;
      P.ServiceId = R.ServiceId;
      P.BeginDate = R.BeginDate;
      P.EndDate = R.EndDate;
      P.OrderAmount = R.OrderAmount;
      P.LinkedAbodeOrderId = R.LinkedAbodeOrderId;
      FPrelim.push_back(std::move(P));
      // Taken again after the append, as growing the vector may move its elements.
      Found = &FPrelim.back();
    }
    Found->Tourists.emplace_back(++FNextRowId, R.TouristId);
  }
}

// Writes the user's answer to all rows of the tourist that match in service, days and hotel order;
// two empty links count as equal. NeedStore and IsRejection are set as opposites, because
// CreateNecessaryServiceOrders works NeedStore out again from IsRejection.
void TvkoTourServices::MarkTouristServices(int32_t TourPointId, int32_t ServiceSetId, int32_t ServiceId,
                                           double BeginDate, double EndDate, TvkoOptInt LinkedAbodeOrderId,
                                           int32_t TouristId, bool Accept) {
  for (auto& R : FRows)
    if (R.TourPointId == TourPointId && R.ServiceSetId == ServiceSetId && R.ServiceId == ServiceId &&
        VkoSvcDay(R.BeginDate) == VkoSvcDay(BeginDate) && VkoSvcDay(R.EndDate) == VkoSvcDay(EndDate) &&
        SameOpt(R.LinkedAbodeOrderId, LinkedAbodeOrderId) && R.TouristId == TouristId) {
      R.NeedStore = Accept;
      R.IsRejection = !Accept;
    }
}

bool TvkoTourServices::HasRowsToStore() const {
  return std::any_of(FRows.begin(), FRows.end(), [](const TvkoSvcReservationRow& R) { return R.NeedStore; });
}
// An accepted row still counts as undecided until an order holds it: only an order or a refusal
// settles a row here.
bool TvkoTourServices::HasUndecidedRows() const {
  return std::any_of(FRows.begin(), FRows.end(),
                     [](const TvkoSvcReservationRow& R) { return !R.IsOrder && !R.IsRejection; });
}

void TvkoTourServices::CollectTouristsWithoutOrders(const TvkoSvcBook& Book, TvkoOptInt TourPointId) {
  FNoOrderTourists.clear();
  for (const auto& T : Book.Tourists) {
    bool Has = false, Ordered = false, OrderedAtPoint = false;
    for (const auto& R : FRows) {
      if (R.TouristId != T.Id) continue;
      Has = true;
      if (R.IsOrder) Ordered = true;
      if (TourPointId && R.TourPointId == *TourPointId && R.IsOrder) OrderedAtPoint = true;
    }
    // A tourist without any row was not asked for a service and is left out of the list.
    if (!Has) continue;
    if (!TourPointId ? !Ordered : OrderedAtPoint) FNoOrderTourists.push_back(T.Id);
  }
}

bool TvkoTourServices::HasMissingNecessaryServices(const TvkoSvcBook& Book, TvkoOptInt TourPointId) {
  CollectTouristsWithoutOrders(Book, TourPointId);
  return !FNoOrderTourists.empty();
}

// Tells whether something else in the book gives the tourist a reason to have the services. With a
// hotel order given, only an active place in that order counts. Without one, an active place in a
// hotel order, a seat, a transfer or an order with a line of another kind is enough.
bool TvkoTourServices::IsTouristCovered(const TvkoSvcBook& Book, int32_t TouristId, TvkoOptInt HotelOrderId) const {
  for (const auto& H : Book.HotelOrders) {
    if (HotelOrderId && H.Id != HotelOrderId) continue;
    for (const auto& P : H.Places)
      if (P.TouristId == TouristId && NotAvoided(P.RoomIsAvoided)) return true;
  }
  if (HotelOrderId) return false;
  for (const auto* List : {&Book.Seats, &Book.TransferTourists})
    for (const auto& S : *List)
      if (S.TouristId == TouristId && NotAvoided(S.IsAvoided)) return true;
  for (const auto& O : Book.Orders) {
    const bool OtherKind = std::any_of(O.Lines.begin(), O.Lines.end(), [&](const auto& L) { return !IsModeKind(L); });
    if (!OtherKind) continue;
    for (const auto& T : O.Tourists)
      if (T.TouristId == TouristId && NotAvoided(T.IsAvoided)) return true;
  }
  return false;
}

bool TvkoTourServices::TouristHasOrderOfKind(const TvkoSvcBook& Book, int32_t TouristId) const {
  for (const auto& O : Book.Orders) {
    const bool Kind = std::any_of(O.Lines.begin(), O.Lines.end(), [&](const auto& L) { return IsModeKind(L); });
    if (!Kind) continue;
    // Only a mark that is set and false counts: a tourist whose mark is empty does not hold the
    // order here, though NotAvoided would accept him.
    for (const auto& T : O.Tourists)
      if (T.TouristId == TouristId && T.IsAvoided.has_value() && !*T.IsAvoided) return true;
  }
  return false;
}

// True reports a conflict, not a pass: some tourist holds a service of the current kind without
// anything that calls for it. The first loop asks about the book as a whole. The second repeats
// the question for each order tied to a hotel order, where a place in another hotel order does not
// help.
bool TvkoTourServices::CheckTouristsNecessaryServices(const TvkoSvcBook& Book) const {
  for (const auto& T : Book.Tourists)
    if (!IsTouristCovered(Book, T.Id, std::nullopt) && TouristHasOrderOfKind(Book, T.Id)) return true;
  for (const auto& O : Book.Orders) {
    if (!NotAvoided(O.IsAvoided) || !O.LinkedAbodeOrderId) continue;
    if (!std::any_of(O.Lines.begin(), O.Lines.end(), [&](const auto& L) { return IsModeKind(L); })) continue;
    for (const auto& T : Book.Tourists) {
      const bool InOrder = std::any_of(O.Tourists.begin(), O.Tourists.end(), [&](const TvkoSvcOrderTourist& OT) {
        return OT.TouristId == T.Id && NotAvoided(OT.IsAvoided);
      });
      if (InOrder && !IsTouristCovered(Book, T.Id, O.LinkedAbodeOrderId) && TouristHasOrderOfKind(Book, T.Id)) return true;
    }
  }
  return false;
}

// Returns the first order sent to the supplier whose necessary line no longer matches a row that
// is marked as ordered. The marks have to be up to date. Dates are compared exactly, and a line
// without both dates counts as uncovered.
TvkoOptInt TvkoTourServices::FindUncoveredSentOrder(const TvkoSvcBook& Book) const {
  if (!IsNecessaryMode()) throw EvkoSvcModeError{};
  for (const auto& O : Book.Orders) {
    if (!O.SentToSupplier) continue;
    const auto L = std::find_if(O.Lines.begin(), O.Lines.end(), [](const auto& X) { return X.IsNecessary; });
    if (L == O.Lines.end()) continue;
    const bool Covered = std::any_of(FRows.begin(), FRows.end(), [&](const TvkoSvcReservationRow& R) {
      return R.ServiceSetId == O.ServiceSetId && L->BeginDate && R.BeginDate == *L->BeginDate && L->EndDate &&
             R.EndDate == *L->EndDate && R.ServiceId == L->ServiceId && R.IsOrder;
    });
    if (!Covered) return O.Id;
  }
  return std::nullopt;
}

bool TvkoTourServices::IsNeedConfirmForPeriod(int32_t ServiceSetId, int32_t ServiceId, double BeginDate,
                                              double EndDate) const {
  // The first daily row lying wholly within the period answers for all of it: if day 100 needs no
  // confirmation and day 101 does, a period of 100 to 101 gives false.
  for (const auto& R : FDates)
    if (R.ServiceSetId == ServiceSetId && R.ServiceId == ServiceId && R.BeginDate >= BeginDate && R.EndDate <= EndDate)
      return R.IsNeedConfirm;
  return false;
}

int32_t TvkoTourServices::CountActiveTourists(const TvkoSvcOrder& Order) {
  return static_cast<int32_t>(std::count_if(Order.Tourists.begin(), Order.Tourists.end(),
                                            [](const TvkoSvcOrderTourist& T) { return NotAvoided(T.IsAvoided); }));
}

// ---------------------------------------------------------------------------------------------
// Storing

const TvkoSvcSale* TvkoTourServices::ContractSale(TvkoOptInt ContractId) const {
  // Takes the first sale of the contract. An empty id is looked for like any other and finds the
  // first sale without a contract.
  for (const auto& S : FPacket.Sales)
    if (S.ContractId == ContractId) return &S;
  return nullptr;
}

void TvkoTourServices::ApplyContract(TvkoSvcOrder& O, TvkoOptInt ContractId) const {
  const TvkoSvcSale* S = ContractSale(ContractId);
  // With no sale for the contract the order keeps the contract data it had.
  if (!S) return;
  auto& C = O.Contract;
  C.GiveByContractId = S->ContractId;
  C.InitialTariffId = S->InitialTariffId;
  C.NominalTariffId = S->NominalTariffId;
  C.SaleTariffId = S->SaleTariffId;
  C.ContractDocNumber = S->ContractDocNumber;
  C.ContractBeginDate = S->ContractBeginDate;
  C.ContractEndDate = S->ContractEndDate;
  C.ContractDocDate = S->ContractDocDate;
  C.SupplierId = S->SupplierId;
  // The organisation is written only for a sale without a supplier; otherwise the order's OrgId
  // stays as it was.
  if (!S->SupplierId) C.OrgId = S->OrgId;
}

bool TvkoTourServices::StoreOrders(TvkoSvcBook& Target, double UtcNow) {
  // Everything is written to a copy: a stop returns to where the store began.
  TvkoSvcBook Book = Target;
  // Numbers of the orders that already hold a row's service; the clean-up below spares these
  // orders.
  std::vector<int32_t> Keep;
  for (const auto& R : FRows)
    if (R.IsOrder && R.OrderBookOrderNumber) Keep.push_back(*R.OrderBookOrderNumber);
  std::vector<size_t> ToStore;
  for (size_t i = 0; i < FRows.size(); ++i)
    if (FRows[i].NeedStore && !FRows[i].IsOrder) ToStore.push_back(i);
  std::vector<int32_t> Released;  // numbers freed during this store
  // In a new book, the necessary orders added since it was opened are dropped and built anew,
  // unless a row relies on them. Their positive numbers go back into use, so storing repeatedly
  // does not leave gaps.
  if (!ToStore.empty() && Book.IsNew) {
    for (auto It = Book.Orders.begin(); It != Book.Orders.end();) {
      if (It->Inserted && It->IsNecessaryOrder() &&
          std::find(Keep.begin(), Keep.end(), It->OrderNumber) == Keep.end()) {
        if (It->OrderNumber > 0) Released.push_back(It->OrderNumber);
        It = Book.Orders.erase(It);
      } else {
        ++It;
      }
    }
  }
  // Worked on as a copy, as are the rows further down: a store that stops leaves FReleased and
  // FRows as they were.
  std::vector<int32_t> ModuleReleased = FReleased;
  int32_t Running = Book.NextOrderNumber - 1;
  // Numbers freed in this store go first, then those freed by ReleaseNecessaryOrders, then new
  // ones. With 4 freed here, 2 freed there and a next number of 9, the orders get 4, 2, 9 and 10.
  auto NextNumber = [&]() {
    if (!Released.empty()) {
      const int32_t N = Released.front();
      Released.erase(Released.begin());
      return N;
    }
    if (!ModuleReleased.empty()) {
      const int32_t N = ModuleReleased.front();
      ModuleReleased.erase(ModuleReleased.begin());
      return N;
    }
    return ++Running;
  };
  // Orders are found again by Id because CreateOrder appends to the vector, after which an earlier
  // pointer into it may no longer hold.
  auto FindOrder = [&](int32_t Id) -> TvkoSvcOrder* {
    for (auto& O : Book.Orders)
      if (O.Id == Id) return &O;
    return nullptr;
  };
  std::vector<TvkoSvcReservationRow> Rows = FRows;
  int32_t Current = 0;  // the Id of the order tourists go into
  int32_t Count = 0;
  TvkoOptInt Limit;
  std::optional<int32_t> PrevGroup;
  const uint8_t Mode = FMode;
  // Opens an order with one line for the row's service and makes it the current one. Count starts
  // again from 0, as the limit applies to each order by itself. New rows take their ids downwards
  // from NextRowId, so the order and its line differ.
  auto CreateOrder = [&](const TvkoSvcReservationRow& R) {
    Count = 0;
    TvkoSvcOrder O;
    O.Id = Book.NextRowId--;
    O.Inserted = true;
    O.OrderDateTime = UtcNow;
    O.TourPointId = R.TourPointId;
    O.OrderNumber = NextNumber();
    O.ServiceSetId = R.ServiceSetId;
    if (!R.VoucherNumberPrefix.empty()) O.VoucherNumberPrefix = R.VoucherNumberPrefix;
    O.LinkedAbodeOrderId = R.LinkedAbodeOrderId;
    ApplyContract(O, R.ContractId);
    O.SentToSupplier = false;
    O.OrderWishes = R.OrderWishes;
    TvkoSvcOrderLine L;
    L.Id = Book.NextRowId--;
    L.ServiceId = R.ServiceId;
    const auto* S = FindServiceById(R.ServiceId);
    L.IncludeToVoucher = S ? S->IncludeToVoucher : true;
    L.BeginDate = R.BeginDate;
    L.EndDate = R.EndDate;
    L.OrderAmount = R.OrderAmount;
    L.IsNeedConfirm = R.IsNeedConfirm;
    if (auto I = FRef.Services.find(R.ServiceId); I != FRef.Services.end()) L.ServiceTypeId = I->second.ServiceTypeId;
    L.IsNecessary = Mode == 1;
    O.Lines.push_back(L);
    Book.Orders.push_back(std::move(O));
    Current = Book.Orders.back().Id;
  };
  for (size_t Index : ToStore) {
    auto& R = Rows[Index];
    const bool Linked = IsAbodeLinked(R.ServiceId);
    // An order of the book that already holds the tourist.
    TvkoSvcOrder* Existing = nullptr;
    // A row linked to a hotel order looks for an existing order only if its tourist has an active
    // place in that hotel order. Otherwise the search is skipped and the tourist goes into the
    // order opened for the group.
    bool Look = !R.LinkedAbodeOrderId;
    if (R.LinkedAbodeOrderId) {
      for (const auto& H : Book.HotelOrders)
        if (H.Id == R.LinkedAbodeOrderId)
          for (const auto& P : H.Places)
            if (P.TouristId == R.TouristId && NotAvoided(P.RoomIsAvoided)) Look = true;
    }
    if (Look)
      for (auto& O : Book.Orders) {
        if (Existing) break;
        for (const auto& L : O.Lines) {
          if (L.ServiceId != R.ServiceId) continue;
          // Only orders of the kind being stored are reused: a necessary service does not join an
          // optional order, nor the other way round.
          if (O.IsNecessaryOrder() != (Mode == 1) || !NotAvoided(O.IsAvoided)) continue;
          // Without any link the order's dates have to equal the row's. With a linked row and a
          // linked service the hotel order decides, and in necessary mode the dates as well. When
          // only one of the two is linked, nothing matches and a new order is used.
          bool Match = false;
          if (!R.LinkedAbodeOrderId && !Linked)
            Match = O.BeginDate() == R.BeginDate && O.EndDate() == R.EndDate;
          else if (R.LinkedAbodeOrderId && Linked)
            Match = O.LinkedAbodeOrderId == R.LinkedAbodeOrderId &&
                    (Mode != 1 || (O.BeginDate() == R.BeginDate && O.EndDate() == R.EndDate));
          if (!Match) continue;
          const bool Holds = std::any_of(O.Tourists.begin(), O.Tourists.end(), [&](const TvkoSvcOrderTourist& T) {
            return T.TouristId == R.TouristId && NotAvoided(T.IsAvoided);
          });
          if (Holds) {
            Existing = &O;
            break;
          }
        }
      }
    // The found order becomes the current one, so the group's next rows go into it unless they
    // find an order of their own.
    if (Existing) {
      Current = Existing->Id;
      UpdateServiceOrderFromRow(*Existing, R);
    }
    // A change of group starts over: the new group's limit applies, and an order is opened unless
    // the row has just found one.
    if (!PrevGroup || *PrevGroup != R.OrderNumber) {
      Limit = R.MaxGroup;
      if (!Existing) CreateOrder(R);
    }
    // A full order is followed by another for the same group: with a limit of 3, seven tourists go
    // into orders of 3, 3 and 1.
    if (Limit && Count == *Limit) CreateOrder(R);
    TvkoSvcOrder* O = FindOrder(Current);
    if (!O) return false;  // nothing to put the tourist into: the store stops, nothing is kept
    auto T = std::find_if(O->Tourists.begin(), O->Tourists.end(), [&](const TvkoSvcOrderTourist& X) {
      return X.TouristId == R.TouristId && X.IsAvoided.has_value() && !*X.IsAvoided;
    });
    if (T == O->Tourists.end()) {
      TvkoSvcOrderTourist N;
      N.Id = Book.NextRowId--;
      O->Tourists.push_back(N);
      // The append may have moved the tourists, so the iterator is taken anew.
      T = O->Tourists.end() - 1;
    }
    // Ties the row to the order and the place that now hold it. This goes into the copied rows and
    // counts only once the store has succeeded.
    R.TouristServiceRowId = O->Id;
    R.PlaceRowId = T->Id;
    T->TouristTypeId = R.TouristTypeId;
    T->TouristId = R.TouristId;
    if (R.IsNeedConfirm) T->IsConfirmed = false;
    T->IsAvoided = false;
    ++Count;
    PrevGroup = R.OrderNumber;
  }
  // Only orders of the stored kind are recounted; the quantity on the others is left alone.
  for (auto& O : Book.Orders)
    if (O.IsNecessaryOrder() == (Mode == 1)) O.TouristQuantity = CountActiveTourists(O);
  // Moves the next number past those handed out; if freed numbers were enough, it stays where it
  // was.
  if (Running + 1 > Book.NextOrderNumber) Book.NextOrderNumber = Running + 1;
  // From here on nothing can stop the store, so book, rows and freed numbers are replaced
  // together. The marking comes last because it needs the new rows and the new book. It marks the
  // rows just stored as ordered, and the next store passes over them.
  Target = std::move(Book);
  FRows = std::move(Rows);
  FReleased = ModuleReleased;
  MarkExistingOrders(Target);
  return true;
}

void TvkoTourServices::UpdateServiceOrderFromRow(TvkoSvcOrder& Order, const TvkoSvcReservationRow& R) const {
  Order.TourPointId = R.TourPointId;
  Order.ServiceSetId = R.ServiceSetId;
  Order.LinkedAbodeOrderId = R.LinkedAbodeOrderId;
  ApplyContract(Order, R.ContractId);
  auto L = std::find_if(Order.Lines.begin(), Order.Lines.end(),
                        [&](const TvkoSvcOrderLine& X) { return X.ServiceId == R.ServiceId; });
  if (L == Order.Lines.end()) return;
  // A missing date on the line is taken from the row, so filling it in does not count as widening
  // the period.
  const double OldB = L->BeginDate.value_or(R.BeginDate), OldE = L->EndDate.value_or(R.EndDate);
  const double NewB = std::min(OldB, R.BeginDate), NewE = std::max(OldE, R.EndDate);
  const auto Info = FRef.Services.find(R.ServiceId);
  // A service without reference data is treated as method 1: the row's amount simply replaces the
  // line's.
  const int32_t Method = Info != FRef.Services.end() ? Info->second.ServiceMethod : 1;
  const auto* S = FindServiceById(R.ServiceId);
  L->IncludeToVoucher = S ? S->IncludeToVoucher : true;
  // Daily and twenty-four-hour services: a widened period adds the row's days to the line's, the
  // same period takes the row's amount when the row spans it.
  if (Method == 2 || Method == 3) {
    if (NewB != OldB || NewE != OldE)
      L->OrderAmount = L->OrderAmount.value_or(0) + R.OrderAmount;
    else if (VkoSvcDay(NewE) - VkoSvcDay(NewB) == VkoSvcDay(R.EndDate) - VkoSvcDay(R.BeginDate))
      L->OrderAmount = R.OrderAmount;
  } else {
    L->OrderAmount = R.OrderAmount;
  }
  L->BeginDate = NewB;
  L->EndDate = NewE;
  if (Info != FRef.Services.end()) L->ServiceTypeId = Info->second.ServiceTypeId;
  L->IsNecessary = FMode == 1;
}

std::string TvkoTourServices::GetServiceSetGroupName(const TvkoOptInt& GroupId, TpulLanguageId Language) const {
  // No group and a group that the packet does not have get different texts: the first means the
  // services belong to none, the second that the id leads nowhere.
  if (!GroupId) return "Остальные";
  for (const TvkoSvcGroup& G : FPacket.Groups)
    if (G.Id == *GroupId)
      return GetDisplayNameText(G.Name.empty() ? Variant::Null() : Variant(G.Name), G.ShortName, Language, G.ExternalOwned, true);
  return "(Удалено)";
}

// Takes the necessary line out of orders without a confirmed active tourist, so that StoreOrders
// can build the service anew. It relies on NeedStore being settled beforehand, and outside
// necessary mode it throws.
bool TvkoTourServices::ReleaseNecessaryOrders(TvkoSvcBook& Book, double UtcNow) {
  if (!IsNecessaryMode()) throw EvkoSvcModeError{};
  for (auto& O : Book.Orders) {
    if (!NotAvoided(O.IsAvoided)) continue;
    auto L = std::find_if(O.Lines.begin(), O.Lines.end(), [](const auto& X) { return X.IsNecessary; });
    if (L == O.Lines.end()) continue;
    // A tourist whose mark is set and false keeps the order as it is. Those that reach the loop
    // below are annulled already or have an empty mark.
    if (std::any_of(O.Tourists.begin(), O.Tourists.end(),
                    [](const auto& T) { return T.IsAvoided.has_value() && !*T.IsAvoided; }))
      continue;
    const bool Asked = std::any_of(FRows.begin(), FRows.end(), [&](const TvkoSvcReservationRow& R) {
      return R.NeedStore && R.ServiceSetId == O.ServiceSetId && R.ServiceId == L->ServiceId &&
             (!O.LinkedAbodeOrderId || R.LinkedAbodeOrderId == O.LinkedAbodeOrderId);
    });
    if (!Asked) continue;
    const bool Individual = IsIndividualService(L->ServiceId);
    const TvkoSvcOrderLine Line = *L;
    for (size_t i = 0; i < O.Tourists.size();) {
      auto& T = O.Tourists[i];
      if (T.IsAvoided.value_or(false)) {
        ++i;
        continue;
      }
      // The count is taken again on each pass, since earlier passes annul rows. In a group order
      // with three unset marks it reads 3, 2 and 1: two rows are annulled and the last is erased.
      // For an individual service all of them are annulled.
      if (Individual || CountActiveTourists(O) > 1) {
        T.IsAvoided = true;
        TvkoSvcVoidedService V;
        V.ServiceId = Line.ServiceId;
        V.IsNecessary = true;
        V.BeginDate = Line.BeginDate;
        V.EndDate = Line.EndDate;
        V.IncludeToVoucher = Line.IncludeToVoucher;
        V.OrderAmount = Line.OrderAmount;
        V.AvoidanceDateTime = UtcNow;
        // The place keeps a copy of the service's data, because the line itself is erased after
        // the loop.
        T.Voided.push_back(V);
        ++i;
      } else {
        O.Tourists.erase(O.Tourists.begin() + static_cast<std::ptrdiff_t>(i));
      }
    }
    O.Lines.erase(L);
    O.TouristQuantity = CountActiveTourists(O);
    if (O.TouristQuantity == 0 && O.OrderNumber > 0) FReleased.push_back(O.OrderNumber);
  }
  return true;
}

// Lists the active tourists of necessary orders who should not be there: no row asks for their
// service, or they hold services of this kind without anything that covers them. The book is only
// read; acting on the list is up to the caller.
std::vector<TvkoTourServices::TUnjustified> TvkoTourServices::UnjustifiedTourists(const TvkoSvcBook& Book) const {
  std::vector<TUnjustified> Result;
  for (const auto& O : Book.Orders) {
    if (!NotAvoided(O.IsAvoided) || !O.IsNecessaryOrder()) continue;
    // The order's service: its (first) necessary line.
    auto L = std::find_if(O.Lines.begin(), O.Lines.end(), [](const auto& X) { return X.IsNecessary; });
    if (L == O.Lines.end()) continue;
    const bool Individual = IsIndividualService(L->ServiceId);
    const bool Linked = IsAbodeLinked(L->ServiceId);
    const TvkoOptDate Begin = O.BeginDate(), End = O.EndDate();
    for (const auto& T : O.Tourists) {
      if (T.IsAvoided.value_or(false) || !T.TouristId) continue;
      const bool Asked = std::any_of(FRows.begin(), FRows.end(), [&](const TvkoSvcReservationRow& R) {
        if (R.ServiceSetId != O.ServiceSetId || R.ServiceId != L->ServiceId || R.TouristId != *T.TouristId) return false;
        // For a linked service the hotel order decides and the dates are not compared. Otherwise
        // the row has to match the whole order's dates exactly, and an order without both dates
        // leaves its tourists unjustified.
        if (Linked) return R.LinkedAbodeOrderId == O.LinkedAbodeOrderId;
        return Begin && End && R.BeginDate == *Begin && R.EndDate == *End;
      });
      const bool Unjustified = !Asked || (TouristHasOrderOfKind(Book, *T.TouristId) &&
                                          !IsTouristCovered(Book, *T.TouristId, O.LinkedAbodeOrderId));
      if (!Unjustified) continue;
      // The last value is true for a group service whose order has more than one tourist row,
      // annulled rows included.
      Result.push_back({O.Id, T.Id, *T.TouristId, !Individual && O.Tourists.size() > 1});
    }
  }
  return Result;
}

bool TvkoTourServices::CreateNecessaryServiceOrders(TvkoSvcBook& Book, double UtcNow) {
  if (!IsNecessaryMode()) throw EvkoSvcModeError{};
  // Works NeedStore out afresh from the refusals. This has to come first, since the release, the
  // updates below and StoreOrders all go by it.
  for (auto& R : FRows) R.NeedStore = !R.IsRejection;
  if (CanStoreOrders && !CanStoreOrders(Book)) return false;
  // Numbers left from an earlier run are dropped, so only those freed in this run are handed out
  // again.
  FReleased.clear();
  // When the book's status is 1, or was 1 before, existing orders are brought up to date in place.
  // For other statuses the necessary lines are released and built anew.
  if (Book.Status != 1 && Book.StatusBefore != 1) {
    const bool Has = std::any_of(Book.Orders.begin(), Book.Orders.end(), [](const TvkoSvcOrder& O) {
      return NotAvoided(O.IsAvoided) && O.IsNecessaryOrder();
    });
    if (Has) ReleaseNecessaryOrders(Book, UtcNow);
  } else {
    for (const auto& R : FRows) {
      if (!R.NeedStore) continue;
      const bool Linked = IsAbodeLinked(R.ServiceId);
      for (auto& O : Book.Orders) {
        if (O.ServiceSetId != R.ServiceSetId || O.LinkedAbodeOrderId != R.LinkedAbodeOrderId) continue;
        for (auto& L : O.Lines) {
          if (!L.IsNecessary || L.ServiceId != R.ServiceId) continue;
          if (!Linked && (L.BeginDate != R.BeginDate || L.EndDate != R.EndDate)) continue;
          // A linked line takes over the row's dates, while an unlinked one gets here only with
          // the same dates. The amount follows the row in both cases.
          if (Linked) {
            L.BeginDate = R.BeginDate;
            L.EndDate = R.EndDate;
          }
          L.OrderAmount = R.OrderAmount;
        }
      }
    }
    for (auto& O : Book.Orders) {
      auto L = std::find_if(O.Lines.begin(), O.Lines.end(), [](const auto& X) { return X.IsNecessary; });
      if (L == O.Lines.end()) continue;
      const int32_t ServiceId = L->ServiceId;
      // Tourists for whom no row asks for the order's service with the same type are removed.
      // Refused rows count as asking too, so a refusal alone does not take a tourist out here.
      O.Tourists.erase(std::remove_if(O.Tourists.begin(), O.Tourists.end(),
                                      [&](const TvkoSvcOrderTourist& T) {
                                        return std::none_of(FRows.begin(), FRows.end(), [&](const auto& R) {
                                          return R.ServiceSetId == O.ServiceSetId && R.ServiceId == ServiceId &&
                                                 T.TouristTypeId == R.TouristTypeId && T.TouristId == R.TouristId;
                                        });
                                      }),
                       O.Tourists.end());
    }
  }
  return StoreOrders(Book, UtcNow);
}

// ---------------------------------------------------------------------------------------------
// The service choice

void TvkoTourServices::ComputeOrderCharacteristic(int32_t ServiceSetId, const std::vector<TvkoSvcLineRef>& Lines) {
  FCurTypes.clear();
  FCurContracts.clear();
  FChar = {};
  if (auto Set = FRef.ServiceSets.find(ServiceSetId); Set != FRef.ServiceSets.end())
    FChar.IsDefineNoSeatAge = Set->second.NoSeatAge.has_value();
  TvkoContractList Contracts;  // contract, smallest stop-sale period
  TvkoGroupList TypeCount;     // tourist type, days sold
  bool FirstLine = true;
  for (const auto& Line : Lines) {
    // An unfinished line is passed over and does not use up the role of the first line.
    if (!Line.ServiceId || !Line.BeginDate || !Line.EndDate) continue;
    const bool Individual = IsIndividualService(*Line.ServiceId);
    if (Individual)
      FChar.IsIncludeIndividualService = true;
    else
      ++FChar.CountGroupService;
    const int32_t B = VkoSvcDay(*Line.BeginDate), E = VkoSvcDay(*Line.EndDate);
    // Types are counted for each line by itself, while the contracts gather over all lines.
    TypeCount.Clear();
    for (auto It = FDates.rbegin(); It != FDates.rend(); ++It) {
      const auto& R = *It;
      if (R.ServiceSetId != ServiceSetId || R.ServiceId != *Line.ServiceId || VkoSvcDay(R.BeginDate) < B ||
          VkoSvcDay(R.EndDate) > E)
        continue;
      for (const auto& S : FPacket.Sales) {
        if (S.ServiceSetId != R.ServiceSetId || S.ServiceId != R.ServiceId) continue;
        // A sale comes by once for each matching day. That does no harm, as the list keeps the
        // smallest period; a missing period counts as 0.
        Contracts.Add(S.ContractId.value_or(0), S.ServiceStopSalePeriod.value_or(0));
      }
      // The tightest limit among the group services applies to the whole order: limits of 20 and
      // 12 give 12.
      if (!Individual && R.MaxTouristCount)
        FChar.MaxTouristCount = FChar.MaxTouristCount ? std::min(*FChar.MaxTouristCount, *R.MaxTouristCount)
                                                      : *R.MaxTouristCount;
      if (Individual)
        for (int32_t T : R.TouristTypes) TypeCount.Add(T);
    }
    const int32_t Days = E - B;
    std::vector<int32_t> Allowed;
    for (int32_t I = 0; I < TypeCount.Count(); ++I)
      if (const auto [T, Count] = TypeCount.Get(I); Count >= Days) Allowed.push_back(T);
    // The first line sets the types and later lines can only take some away: types 1 and 3,
    // followed by a line that allows only 1, leave 1.
    if (FirstLine) {
      for (int32_t T : Allowed)
        if (std::find(FCurTypes.begin(), FCurTypes.end(), T) == FCurTypes.end()) FCurTypes.push_back(T);
    } else {
      FCurTypes.erase(std::remove_if(FCurTypes.begin(), FCurTypes.end(),
                                     [&](int32_t T) { return std::find(Allowed.begin(), Allowed.end(), T) == Allowed.end(); }),
                      FCurTypes.end());
    }
    FirstLine = false;
  }
  for (int32_t I = 0; I < Contracts.Count(); ++I) {
    const auto [Key, Period] = Contracts.Get(I);
    const TvkoSvcSale* S = nullptr;
    // The contract's data come from its first sale in the packet, but the stop period is the
    // smallest one found above, which may belong to another sale.
    for (const auto& X : FPacket.Sales)
      if (X.ContractId.value_or(0) == Key) {
        S = &X;
        break;
      }
    TvkoSvcContract C;
    C.StopSalePeriod = Period;
    if (S) {
      C.ContractId = S->ContractId;
      C.InitialTariffId = S->InitialTariffId;
      C.NominalTariffId = S->NominalTariffId;
      C.SaleTariffId = S->SaleTariffId;
      C.ContractDocNumber = S->ContractDocNumber;
      C.ContractDocDate = S->ContractDocDate;
      C.ContractBeginDate = S->ContractBeginDate;
      C.ContractEndDate = S->ContractEndDate;
      C.SaleBeginDate = S->SaleBeginDate;
      C.SaleEndDate = S->SaleEndDate;
      C.SupplierId = S->SupplierId;
      C.OrgId = S->OrgId;
      C.ByRequestAfterStopSale = S->ByRequestAfterStopSale;
    } else if (Key) {
      C.ContractId = Key;
    }
    FCurContracts.push_back(std::move(C));
  }
  // Group services do not add to the type count, so an order made of them alone would offer no
  // type; type 1 is used instead.
  if (FChar.CountGroupService > 0 && !FChar.IsIncludeIndividualService && FCurTypes.empty()) FCurTypes.push_back(1);
}

// Picks a contract for the user when there is no choice to make. The contracts are those left by
// the last ComputeOrderCharacteristic. A service that began on an earlier day gets none.
std::optional<size_t> TvkoTourServices::SelectSingleContract(double BeginDate, double EndDate, double Now) const {
  if (VkoSvcDay(Now) > VkoSvcDay(BeginDate) || FCurContracts.empty()) return std::nullopt;
  const double Hours = (BeginDate - Now) * 24.0;
  std::optional<size_t> Found;
  for (size_t i = 0; i < FCurContracts.size(); ++i) {
    const auto& C = FCurContracts[i];
    // The stop period is in hours before the begin. With 36 hours left, a period of 24 passes and
    // one of 48 fails, unless the contract still sells by request. Contract and sale period both
    // have to hold the whole service, and a missing bound fails.
    const bool Valid = (C.ByRequestAfterStopSale || C.StopSalePeriod <= Hours) && C.ContractBeginDate &&
                       *C.ContractBeginDate <= BeginDate && C.ContractEndDate && EndDate <= *C.ContractEndDate &&
                       C.SaleBeginDate && *C.SaleBeginDate <= BeginDate && C.SaleEndDate && EndDate <= *C.SaleEndDate;
    if (!Valid) continue;
    // Two valid entries of the same contract count as one choice, and the first is kept; entries
    // of different contracts leave the choice to the user.
    if (!Found)
      Found = i;
    else if (FCurContracts[*Found].ContractId != C.ContractId)
      return std::nullopt;
  }
  return Found;
}

bool TvkoTourServices::HasOrgContractWithoutSupplier(int32_t OrgId) const {
  return std::any_of(FCurContracts.begin(), FCurContracts.end(),
                     [&](const TvkoSvcContract& C) { return C.OrgId == OrgId && !C.SupplierId; });
}
bool TvkoTourServices::HasSupplierContract(int32_t SupplierId) const {
  return std::any_of(FCurContracts.begin(), FCurContracts.end(),
                     [&](const TvkoSvcContract& C) { return C.SupplierId == SupplierId; });
}
// An entry with a supplier is not the organisation's own and is passed over. The answer 0 covers
// both no such contract and a period of 0; HasOrgContractWithoutSupplier tells them apart.
int32_t TvkoTourServices::GetOrgStopSalePeriod(int32_t OrgId) const {
  for (const auto& C : FCurContracts)
    if (C.OrgId == OrgId && !C.SupplierId) return C.StopSalePeriod;
  return 0;
}
int32_t TvkoTourServices::GetSupplierStopSalePeriod(int32_t SupplierId) const {
  for (const auto& C : FCurContracts)
    if (C.SupplierId == SupplierId) return C.StopSalePeriod;
  return 0;
}

std::optional<TvkoSvcStopSale> TvkoTourServices::GetServiceStopSale(int32_t ServiceId, int32_t ServiceSetId,
                                                                    double BeginDate, double EndDate) const {
  const int32_t B = VkoSvcDay(BeginDate), E = VkoSvcDay(EndDate);
  const TvkoSvcSale* Best = nullptr;
  for (const auto& S : FPacket.Sales) {
    if (S.ServiceSetId != ServiceSetId || S.ServiceId != ServiceId) continue;
    // A missing begin counts as open, as Day makes it the lowest number, while a missing end rules
    // the sale out. The bounds must lie outside the service: a sale from day 10 to 20 takes 11 to
    // 19.
    if (!(Day(S.ContractBeginDate) < B && S.ContractEndDate && VkoSvcDay(*S.ContractEndDate) > E &&
          Day(S.SaleBeginDate) < B && S.SaleEndDate && VkoSvcDay(*S.SaleEndDate) > E))
      continue;
    // The shortest period wins, and a missing one counts as shorter than any other; it is returned
    // as 0.
    if (!Best || S.ServiceStopSalePeriod.value_or(INT32_MIN) < Best->ServiceStopSalePeriod.value_or(INT32_MIN)) Best = &S;
  }
  if (!Best) return std::nullopt;
  return TvkoSvcStopSale{Best->ServiceStopSalePeriod.value_or(0), Best->ByRequestAfterStopSale};
}

// True tells that a hotel order was given, not that the book has it: when the id is not found,
// Stay keeps what the caller put there.
bool TvkoTourServices::GetLinkedHotelOrderInfo(const TvkoSvcBook& Book, TvkoOptInt AbodeOrderId, TvkoSvcStay& Stay) {
  if (!AbodeOrderId) return false;
  for (const auto& H : Book.HotelOrders)
    if (H.Id == AbodeOrderId) {
      Stay.HotelId = H.HotelId;
      Stay.BeginDay = VkoSvcDay(H.BeginDate);
      Stay.EndDay = VkoSvcDay(H.EndDate);
      Stay.CheckInTime = H.BeginDate - Stay.BeginDay;
      Stay.CheckOutTime = H.EndDate - Stay.EndDay;
      // The stay has its additional day when the amount equals the difference of the days: 100 to
      // 103 with an amount of 3 has it, with 4 it does not. An empty amount means no.
      Stay.IsAdditionalDay = H.OrderAmount && Stay.EndDay - Stay.BeginDay == *H.OrderAmount;
      break;
    }
  return true;
}

// Turns the daily rows of one tour point into the board's services and their days. A service is
// entered before its day is checked, so it can stand on the board without any day. Both lists are
// appended to, which is why numbering goes on from their sizes.
void TvkoTourServices::FillAvailableServices(const TvkoSvcBook& Book, bool ByContract, int32_t TourPointId,
                                             TvkoOptInt LinkedAbodeOrderId,
                                             const std::function<double(int32_t)>& ZoneNow,
                                             std::vector<TvkoSvcBoardService>& Services,
                                             std::vector<TvkoSvcBoardDate>& Dates) const {
  TvkoSvcStay Stay;
  const bool HasStay = GetLinkedHotelOrderInfo(Book, LinkedAbodeOrderId, Stay) && Stay.EndDay >= Stay.BeginDay;
  int32_t NextService = static_cast<int32_t>(Services.size()), NextDate = static_cast<int32_t>(Dates.size());
  for (const auto& R : FDates) {
    if (R.TourPointId != TourPointId) continue;
    const TvkoSvcService* Svc = FindService(R.ServiceSetId, R.ServiceId);
    const bool AbodeLinked = Svc ? Svc->IsAbodeLinked.value_or(true) : true;
    const TvkoSvcSale* Sale = nullptr;
    bool AnySale = false;
    for (const auto& S : FPacket.Sales) {
      if (S.ServiceId == R.ServiceId) AnySale = true;
      // The first sale that covers the whole row is used, but the loop runs on: AnySale accepts
      // any sale of the service, in any set and at any time.
      if (Sale || S.ServiceSetId != R.ServiceSetId || S.ServiceId != R.ServiceId) continue;
      if (S.ContractBeginDate && *S.ContractBeginDate <= R.BeginDate && S.ContractEndDate && *S.ContractEndDate >= R.EndDate &&
          S.SaleBeginDate && *S.SaleBeginDate <= R.BeginDate && S.SaleEndDate && *S.SaleEndDate >= R.EndDate)
        Sale = &S;
    }
    // By contract a covering sale with a sale tariff is needed; otherwise it is enough that the
    // service is sold at all.
    const bool Excluded = ByContract ? (!Sale || !Sale->SaleTariffId) : !AnySale;
    // The contract mask is part of the key: the same service sold under other contracts on other
    // days gets an entry of its own.
    auto It = std::find_if(Services.begin(), Services.end(), [&](const TvkoSvcBoardService& S) {
      return S.ContractMask == R.ContractMask && S.ServiceSetId == R.ServiceSetId && S.ServiceId == R.ServiceId;
    });
    const bool IsNew = It == Services.end();
    if (IsNew) {
      TvkoSvcBoardService S;
      S.Id = ++NextService;
      S.ServiceId = R.ServiceId;
      S.ServiceSetId = R.ServiceSetId;
      S.ContractMask = R.ContractMask;
      S.ServiceMethod = R.ServiceMethod;
      if (R.ServiceMethod == 3 && HasStay) {
        S.TimeCheckIn = Stay.CheckInTime;
        S.TimeCheckOut = Stay.CheckOutTime;
        S.IsAdditionalDay = Stay.IsAdditionalDay;
      }
      if (auto I = FRef.Services.find(R.ServiceId); I != FRef.Services.end()) S.ServiceTypeId = I->second.ServiceTypeId;
      if (Svc) {
        S.ServiceSetGroupId = Svc->ServiceSetGroupId;
        S.IncludeToVoucher = Svc->IncludeToVoucher;
        S.VoucherNumberPrefix = Svc->VoucherNumberPrefix;
      }
      Services.push_back(S);
      It = Services.end() - 1;
    }
    if (Sale) {
      It->ServiceStopSalePeriod = Sale->ServiceStopSalePeriod;
      It->ByRequestAfterStopSale = Sale->ByRequestAfterStopSale;
      if (ZoneNow) It->ServiceNow = ZoneNow(R.ServiceSetId);
    }
    // The first row sets the mark and later rows can clear it but not set it here: one day that is
    // not excluded brings the service back. The hotel check below may set it again.
    It->Filtered = IsNew ? Excluded : (It->Filtered && Excluded);
    if (ByContract && (!Sale || !((Sale->SaleBeginDate <= R.BeginDate && R.BeginDate <= Sale->SaleEndDate) ||
                                  (Sale->SaleBeginDate <= R.EndDate && R.EndDate <= Sale->SaleEndDate))))
      continue;
    // An empty hotel entry admits any hotel, and without a stay there is no hotel to compare.
    bool HotelOk = R.Hotels.empty() || !HasStay;
    for (const auto& H : R.Hotels)
      if (!H || (HasStay && H == Stay.HotelId)) HotelOk = true;
    bool LinkOk = false;
    const bool Given = LinkedAbodeOrderId.has_value();
    // A linked service is refused only if it needs accommodation and no hotel order is given. An
    // unlinked one is refused whenever a hotel order is given; if it needs accommodation, the book
    // must also have an active hotel order.
    if (AbodeLinked)
      LinkOk = !R.IsAnyAbodeNecessary || Given;
    else if (!R.IsAnyAbodeNecessary)
      LinkOk = !Given;
    else
      LinkOk = !Given && HasActiveHotelOrders(Book);
    if (!HotelOk || !LinkOk) {
      It->Filtered = true;
      continue;
    }
    if (HasStay) {
      // FirstLast 2 leaves out the stay's first day and 1 its last. A twenty-four-hour service
      // with the additional day loses one more, as ServiceLinePeriodOfRun ends it a day after its
      // last board day. For a stay of 100 to 103 with both deductions at the end, days 100 to 101
      // remain.
      const int32_t First = Stay.BeginDay + (R.FirstLast == 2 ? 1 : 0);
      int32_t Last = Stay.EndDay;
      if (R.ServiceMethod == 3 && It->IsAdditionalDay) --Last;
      if (R.FirstLast == 1) --Last;
      if (VkoSvcDay(R.BeginDate) < First || VkoSvcDay(R.EndDate) > Last) continue;
    }
    TvkoSvcBoardDate D;
    D.Id = ++NextDate;
    D.MasterId = It->Id;
    D.BeginDate = R.BeginDate;
    D.EndDate = R.EndDate;
    D.OrderFixedDate = R.OrderFixedDate;
    D.MinOrderPeriod = R.MinOrderPeriod;
    D.MaxOrderPeriod = R.MaxOrderPeriod;
    D.MinOrderAmount = R.MinOrderAmount;
    D.IsNecessary = R.IsNecessary;
    D.OrderStep = R.OrderStep;
    D.IsNeedConfirm = R.IsNeedConfirm;
    if (It->ByRequestAfterStopSale && It->ServiceNow) {
      // Within the stop period a sale by request needs a confirmation even if the day itself does
      // not. At 100.5 with 48 hours the limit is 102.5: day 102 needs one, day 103 keeps its own
      // setting.
      const double Now = *It->ServiceNow, Until = Now + It->ServiceStopSalePeriod.value_or(0) / 24.0;
      if (R.BeginDate >= Now && R.BeginDate <= Until) D.IsNeedConfirm = true;
    }
    Dates.push_back(D);
  }
}
