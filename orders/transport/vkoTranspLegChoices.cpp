/*
 * Copies the board's rows and cells into plain lists and answers the editors' questions from them.
 * The questions all go through LinesOn, which joins lines to days for one direction and date; the
 * other methods then narrow its result by trip and class. Since the lists are copies, a later
 * change of the dataset shows only after a new ReadTranspLegChoices.
 */
#include "orders/transport/vkoTranspLegChoices.h"

#include <algorithm>
#include <cmath>

#include "clientdata/DB.h"
#include "clientdata/pulDBClient.h"
#include "orders/model/vkoOrderBookDataSets.h"
#include "runtime/pulVariants.h"

namespace {

bool Empty(const Variant& V) { return VarIsEmptyValue(V); }
// The time of day is the fraction of the number, so 45000.75 becomes 45000.
double DayOf(const Variant& Date) { return std::floor(Date.AsDouble()); }

void AddOnce(std::vector<int32_t>& Out, int32_t Value) {
  if (std::find(Out.begin(), Out.end(), Value) == Out.end()) Out.push_back(Value);
}

}  // namespace

TvkoTranspLegChoices::TvkoTranspLegChoices(std::vector<TvkoTranspBoardLine> Lines, std::vector<TvkoTranspBoardDay> Days)
    : FLines(std::move(Lines)), FDays(std::move(Days)), FLoaded(true) {
  // The days are cut to whole numbers once here, which lets LinesOn compare them with == against
  // an equally cut date.
  for (TvkoTranspBoardDay& D : FDays) D.Date = std::floor(D.Date);
}

std::vector<const TvkoTranspBoardLine*> TvkoTranspLegChoices::LinesOn(const Variant& Date, bool IsBack) const {
  std::vector<const TvkoTranspBoardLine*> Out;
  if (Empty(Date)) return Out;
  const double Day = DayOf(Date);
  for (const TvkoTranspBoardLine& L : FLines) {
    if (L.IsBack != IsBack) continue;
    // A day belongs to a line through LineId. The test asks only whether such a day exists, so a
    // line with two cells on one date is still listed once. The pointers lead into FLines and hold
    // only while this object lives unchanged.
    if (std::any_of(FDays.begin(), FDays.end(), [&](const TvkoTranspBoardDay& D) { return D.LineId == L.Id && D.Date == Day; }))
      Out.push_back(&L);
  }
  return Out;
}

bool TvkoTranspLegChoices::IsDateAvailable(const Variant& Date, bool IsBack) const { return !LinesOn(Date, IsBack).empty(); }

bool TvkoTranspLegChoices::IsTripDateAvailable(const Variant& TripId, const Variant& Date, bool IsBack) const {
  if (Empty(TripId)) return false;
  const auto Lines = LinesOn(Date, IsBack);
  return std::any_of(Lines.begin(), Lines.end(), [&](const TvkoTranspBoardLine* L) { return L->TripId == VarToIntOrZero(TripId); });
}

bool TvkoTranspLegChoices::IsTripClassDateAvailable(const Variant& ClassId, const Variant& TripId, const Variant& Date,
                                                    bool IsBack) const {
  // Empty ids are refused before the conversion below, which could otherwise compare them as 0
  // with a line whose own id was read as 0.
  if (Empty(ClassId) || Empty(TripId)) return false;
  const auto Lines = LinesOn(Date, IsBack);
  return std::any_of(Lines.begin(), Lines.end(), [&](const TvkoTranspBoardLine* L) {
    return L->TripId == VarToIntOrZero(TripId) && L->ClassId == VarToIntOrZero(ClassId);
  });
}

std::vector<int32_t> TvkoTranspLegChoices::Trips(const Variant& Date, bool IsBack) const {
  std::vector<int32_t> Out;
  // Lines of one trip differ by class, so the trip would repeat without AddOnce: lines of trips 7,
  // 7 and 9 give 7, 9.
  for (const TvkoTranspBoardLine* L : LinesOn(Date, IsBack)) AddOnce(Out, L->TripId);
  return Out;
}

std::vector<int32_t> TvkoTranspLegChoices::Classes(const Variant& TripId, const Variant& Date, bool IsBack) const {
  std::vector<int32_t> Out;
  if (Empty(TripId)) return Out;
  for (const TvkoTranspBoardLine* L : LinesOn(Date, IsBack))
    if (L->TripId == VarToIntOrZero(TripId)) AddOnce(Out, L->ClassId);
  return Out;
}

TvkoTranspLegChoices ReadTranspLegChoices(TDataSet& Board) {
  std::vector<TvkoTranspBoardLine> Lines;
  std::vector<TvkoTranspBoardDay> Days;
  // A field the dataset lacks reads as Null instead of failing.
  auto Value = [](TDataSet* D, const char* Name) {
    TField* F = D->FindField(Name);
    return F ? F->Value() : Variant::Null();
  };
  if (TDataSet* R = Board.Active() ? GetNestedDataSet(Board, "RBlines") : nullptr)
    for (R->First(); !R->Eof(); R->Next())
      Lines.push_back({VarToIntOrZero(Value(R, "Id")), VarToIntOrZero(Value(R, "TripId")), VarToIntOrZero(Value(R, "TransportClassId")),
                       VarToBoolOrFalse(Value(R, "IsBack"))});
  if (TDataSet* C = Board.Active() ? GetNestedDataSet(Board, "RBcells") : nullptr)
    for (C->First(); !C->Eof(); C->Next()) {
      const Variant Date = Value(C, "DepartureDate");
      // A cell without a date names no day, so it is left out before the number is taken.
      if (!VarIsEmptyValue(Date)) Days.push_back({VarToIntOrZero(Value(C, "FirstLevelId")), Date.AsDouble()});
    }
  // This constructor marks the choices as loaded even when both lists are empty; the default
  // constructor does not.
  return TvkoTranspLegChoices(std::move(Lines), std::move(Days));
}
