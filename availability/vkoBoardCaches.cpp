/*
 * Answers repeated questions about board lines from memory, using vectors indexed directly by the
 * line's Id. The check times go through two levels: a line's item holds the index of its hotel
 * set's line in Dates, and that line holds one pair of moments per day, filled on first use by
 * FHotelSetOption. Lines of the same hotel set share these days. The period has to be set before
 * items are loaded, since a new hotel set line takes its size from it.
 */
#include "availability/vkoBoardCaches.h"

#include <cmath>

#include "clientdata/DB.h"
#include "runtime/pulExceptions.h"
#include "runtime/pulVariants.h"

namespace {

Variant Value(TDataSet& D, const char* Name) {
  TField* F = D.FindField(Name);
  return F && !F->IsNull() ? F->AsVariant() : Variant::Null();
}

bool PeriodValid(double Begin, double End) { return Begin > 0 && Begin <= End; }

}  // namespace

// ---- the line value list ----------------------------------------------------------------------

void TvkoIntegerFieldValueList::Load(TDataSet* DataSet, const char* KeyFieldName, const char* ValueFieldName) {
  // Cleared before the checks, so an unusable dataset leaves the list empty and GetValue answers
  // 0.
  Clear();
  if (!DataSet || !DataSet->Active()) return;
  auto* Key = dynamic_cast<TIntegerField*>(DataSet->FindField(KeyFieldName));
  auto* Value = dynamic_cast<TIntegerField*>(DataSet->FindField(ValueFieldName));
  if (!Key || !Value) return;
  // Room for keys from 1 to the record count; larger keys extend it. Three records keyed 1, 2 and
  // 7 start with 4 entries and end with 8, keys 3 to 6 staying 0. A repeated key keeps its last
  // value.
  FValues.assign(size_t(DataSet->RecordCount()) + 1, 0);
  for (DataSet->First(); !DataSet->Eof(); DataSet->Next()) {
    const int32_t K = Key->IsNull() ? 0 : Key->AsInteger();
    if (K < 0) continue;
    if (size_t(K) >= FValues.size()) FValues.resize(size_t(K) + 1, 0);
    FValues[size_t(K)] = Value->IsNull() ? 0 : Value->AsInteger();
  }
  DataSet->First();
}

int32_t TvkoIntegerFieldValueList::GetValue(int32_t Index) const {
  return Index >= 0 && size_t(Index) < FValues.size() ? FValues[size_t(Index)] : 0;
}

// ---- the hotel sets' days ---------------------------------------------------------------------

void TvkoHotelSetDates::SetPeriod(double End, double Begin) {
  // Checked before anything changes, so a refused period leaves the old one and its lines in
  // place.
  if (!PeriodValid(Begin, End)) throw Exception("TvkoHotelSetDates - PeriodInvalid");
  FLines.clear();
  FBegin = Begin, FEnd = End;
}

int32_t TvkoHotelSetDates::DayCount() const {
  if (!PeriodValid(FBegin, FEnd)) throw Exception("TvkoHotelSetDates - PeriodInvalid");
  // The time of day is cut off both ends first: 100.5 to 102.25 gives 102 - 100 + 1 = 3 days.
  return int32_t(std::trunc(FEnd) - std::trunc(FBegin)) + 1;
}

int32_t TvkoHotelSetDates::LineOf(const Variant& HotelSetId) {
  for (size_t I = 0; I < FLines.size(); ++I)
    if (VarSameValues(FLines[I]->HotelSetId, HotelSetId)) return int32_t(I);
  auto L = std::make_unique<TvkoHSDLine>();
  L->HotelSetId = HotelSetId;
  L->FirstDate = std::trunc(FBegin);
  L->DayCount = DayCount();
  L->Days.assign(size_t(L->DayCount), {0.0, 0.0});
  FLines.push_back(std::move(L));
  return int32_t(FLines.size()) - 1;
}

TvkoHSDLine* TvkoHotelSetDates::Line(int32_t Index) {
  return Index >= 0 && size_t(Index) < FLines.size() ? FLines[size_t(Index)].get() : nullptr;
}

// ---- what the cells need of their lines -------------------------------------------------------

void TvkoInternalCalcCash::Clear() {
  FItems.clear();
  Dates.ClearLines();
}

void TvkoInternalCalcCash::Add(int32_t Id, TDataSet& Rows) {
  auto Item = std::make_unique<TvkoInternalCalcCashItem>();
  Item->RoomCategoryId = Value(Rows, "RoomCategoryId");
  Item->HotelQuotaId = Value(Rows, "HotelQuotaId");
  Item->HotelSetId = Value(Rows, "HotelSetId");
  Item->CalendarId = Value(Rows, "CalendarId");
  Item->HotelSetIndex = Dates.LineOf(Item->HotelSetId);
  // Id must not be negative, which both callers check. Ids skipped by the resize stay nullptr, and
  // Item reports them as not loaded.
  if (size_t(Id) >= FItems.size()) FItems.resize(size_t(Id) + 1);
  FItems[size_t(Id)] = std::move(Item);
}

void TvkoInternalCalcCash::Load(TDataSet* Rows) {
  // Returns before Clear, so unusable Rows leave the earlier items as they were.
  if (!Rows || !Rows->Active() || !Rows->FindField("Id")) return;
  Clear();
  TField* Id = Rows->FindField("Id");
  for (Rows->First(); !Rows->Eof(); Rows->Next())
    if (!Id->IsNull() && Id->AsInteger() >= 0) Add(Id->AsInteger(), *Rows);
  Rows->First();
}

const TvkoInternalCalcCashItem* TvkoInternalCalcCash::Item(int32_t LineId) const {
  return LineId >= 0 && size_t(LineId) < FItems.size() ? FItems[size_t(LineId)].get() : nullptr;
}

const TvkoInternalCalcCashItem* TvkoInternalCalcCash::GetLineItem(const Variant& Id, TDataSet* Lines) {
  if (VarIsEmptyValue(Id)) return nullptr;
  const int32_t LineId = VarToIntOrZero(Id);
  if (LineId < 0) return nullptr;
  if (const TvkoInternalCalcCashItem* Cached = Item(LineId)) return Cached;
  if (!Lines || !Lines->Active() || !Lines->FindField("Id")) return nullptr;
  // Locate moves the cursor of a dataset the caller is using, so its place is remembered and
  // restored after Add has read the row.
  const TBookmark Mark = Lines->GetBookmark();
  if (Lines->Locate("Id", Variant(LineId), {})) Add(LineId, *Lines);
  if (Lines->BookmarkValid(Mark)) Lines->GotoBookmark(Mark);
  return Item(LineId);
}

const std::pair<double, double>& TvkoInternalCalcCash::DayPair(TvkoHSDLine& Line, const TvkoInternalCalcCashItem& Item,
                                                               double Day, std::pair<double, double>& Scratch) {
  // With FirstDate 100 and DayCount 3, day 102 is entry 2 and is kept, while day 103 gives 3 and
  // goes to Scratch.
  const double Index = Day - Line.FirstDate;
  const bool Cached = Index >= 0 && Index < Line.DayCount;
  std::pair<double, double>& Pair = Cached ? Line.Days[size_t(Index)] : Scratch;
  if (!Cached || Pair.first == 0 || Pair.second == 0) {
    double In = Day, Out = Day;
    ++OptionCalls;
    FHotelSetOption(Item.HotelSetId, Item.CalendarId, In, Out);
    Pair = {In, Out};
  }
  return Pair;
}

void TvkoInternalCalcCash::GetCheckTimes(int32_t LineId, double& Begin, double& End) {
  const TvkoInternalCalcCashItem* I = Item(LineId);
  if (!I) return;
  TvkoHSDLine* Line = Dates.Line(I->HotelSetIndex);
  if (!Line) {
    ++OptionCalls;
    FHotelSetOption(I->HotelSetId, I->CalendarId, Begin, End);
    return;
  }
  // Stored by day: the moments of a day do not depend on the time of day asked with.
  const double BeginDay = std::trunc(Begin), EndDay = std::trunc(End);
  std::pair<double, double> Scratch;
  // Copied rather than held by reference: when both days lie outside the period, the second
  // DayPair call overwrites the same Scratch.
  const std::pair<double, double> First = DayPair(*Line, *I, BeginDay, Scratch);
  Begin = First.first;
  End = EndDay == BeginDay ? First.second : DayPair(*Line, *I, EndDay, Scratch).second;
}
