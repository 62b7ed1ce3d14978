/*
 * Loads the data of a resource board for a period and keeps a cache of the rest days of the
 * calendars its rows refer to. Init has to run first, as it creates the Params that the loading
 * code dereferences. LoadFromParamsProvider takes over new parameters and reloads when they
 * differ; LoadResources then loads the data, or clears everything on failure. Both ways end in
 * LoadedChanged, which rebuilds the calendar cache and notifies the listener. IsRestDay answers
 * from that cache and loads or widens a calendar when needed.
 */
#include "boards/resources/vkcResourceDialogLoadBx.h"

#include <cmath>

#include "clientdata/DB.h"
#include "runtime/pulVariants.h"
#include "tourism/common/vkcTimetableRank.h"

// Checks presence, not order: a begin after the end passes here, and it is LoadCalendar that
// refuses such a range.
bool TvkcResourceLoadBoxParams::IsValid() const { return !VarIsEmptyValue(BeginDate) && !VarIsEmptyValue(EndDate); }

void TvkcResourceLoadBoxParams::Clear() {
  // AdditionalDays and ExtraValue are kept, so the chosen margin survives a failed load.
  BeginDate = Variant::Null();
  EndDate = Variant::Null();
}

void TvkcResourceLoadBoxParams::AssignIfChanged(const TvkcResourceLoadBoxParams& S, bool& Changed) {
  // ExtraValue takes no part in the comparison: it is copied along with other changes, and a
  // difference in it alone causes no reload.
  Changed = !VarSameValues(BeginDate, S.BeginDate) || !VarSameValues(EndDate, S.EndDate) ||
            AdditionalDays != S.AdditionalDays;
  if (!Changed) return;
  BeginDate = S.BeginDate;
  EndDate = S.EndDate;
  AdditionalDays = S.AdditionalDays;
  ExtraValue = S.ExtraValue;
}

TvkcResourceDialogLoadBox::TvkcResourceDialogLoadBox() = default;
TvkcResourceDialogLoadBox::~TvkcResourceDialogLoadBox() = default;

void TvkcResourceDialogLoadBox::Init() {
  Params = CreateParams();
  InitParams();
}

void TvkcResourceDialogLoadBox::GetBoardPeriod(TgarDate& Begin, TgarDate& End) {
  // The margin is added on both sides: 10 to 20 May with 3 additional days gives 7 to 23 May.
  Begin = VarToDateDef(Params->BeginDate, 0) - Params->AdditionalDays;
  End = VarToDateDef(Params->EndDate, 0) + Params->AdditionalDays;
}

void TvkcResourceDialogLoadBox::GetCellRange(int32_t, int32_t& First, int32_t& Last, TgarDate, TgarDate) {
  First = Last = -1;
}

uint32_t TvkcResourceDialogLoadBox::GetAccessFlags() {
  const bool S = HasStopSaleAccess(), E = HasExpiredAccess(), O = HasStopSaleOrderAccess();
  // Bit 0 is stop-sale access, bit 1 expired access, bit 2 stop-sale order access. Expired and
  // order access without stop-sale access give 2 + 4 = 6.
  return (E ? (S ? 3u : 2u) : (S ? 1u : 0u)) + (O ? 4u : 0u);
}

TgarCalendarDates* TvkcResourceDialogLoadBox::FindCalendarDates(const Variant& CalendarId) {
  // Without this test an empty id would be looked up as calendar 0.
  if (VarIsEmptyValue(CalendarId)) return nullptr;
  return Calendars.Find(VarToIntOrZero(CalendarId));
}

void TvkcResourceDialogLoadBox::LoadResources() {
  if (!Params->IsValid()) {
    ClearResources();
    return;
  }
  if (OnBeginLoad) OnBeginLoad(this);
  try {
    LoadData(*Params);
    AfterLoad();
    // Set before LoadedChanged, so a listener called from there already sees the box as loaded.
    Loaded = true;
    LoadedChanged(true);
  } catch (...) {
    ClearResources();
    // With the dates cleared, the next LoadFromParamsProvider finds the same period changed and
    // tries again. OnEndLoad is called on this path too, to match OnBeginLoad.
    Params->Clear();
    if (OnLoadError) OnLoadError(this);
    if (OnEndLoad) OnEndLoad(this);
    throw;
  }
  if (OnEndLoad) OnEndLoad(this);
}

void TvkcResourceDialogLoadBox::ClearResources() {
  ClearData();
  Loaded = false;
  LoadedChanged(false);
}

void TvkcResourceDialogLoadBox::Refresh() {
  LoadResources();
  if (OnRefresh) OnRefresh(this);
}

void TvkcResourceDialogLoadBox::SetAdditionalDays(int32_t Days) {
  Params->AdditionalDays = Days;
  LoadResources();
  if (OnRefresh) OnRefresh(this);
}

bool TvkcResourceDialogLoadBox::LoadFromParamsProvider() {
  if (!ParamsProvider) {
    ClearResources();
    return false;
  }
  std::unique_ptr<TvkcResourceLoadBoxParams> New = ParamsProvider->GetLoadBoxParams();
  bool Changed = false;
  // When the provider returns nothing, the data stays as it is. A true result means the parameters
  // changed, not that data was loaded: an invalid period merely clears the box.
  if (New) Params->AssignIfChanged(*New, Changed);
  if (Changed) LoadResources();
  return Changed;
}

void TvkcResourceDialogLoadBox::LoadedChanged(bool IsLoaded) {
  Calendars.Clear();
  TDataSet* DS = GetCalendarRowsDataSet();
  if (IsLoaded && DS && DS->Active() && DS->FindField("CalendarId")) {
    TgarDate B, E;
    GetBoardPeriod(B, E);
    TField* F = DS->FieldByName("CalendarId");
    DS->DisableControls();
    try {
      for (DS->First(); !DS->Eof(); DS->Next()) {
        const Variant Id = F->AsVariant();
        // Rows sharing a calendar load it once: ids 5, 5, 7 lead to two loads.
        if (VarIsEmptyValue(Id) || Calendars.Find(VarToIntOrZero(Id))) continue;
        Calendars.Add(LoadCalendar(Id, B, E));
      }
    } catch (...) {
      DS->EnableControls();
      throw;
    }
    DS->EnableControls();
  }
  if (OnLoadedChanged) OnLoadedChanged(IsLoaded);
}

bool TvkcResourceDialogLoadBox::IsRestDay(const Variant& CalendarId, TgarDate Date) {
  if (VarIsEmptyValue(CalendarId)) return false;
  TgarCalendarDates* C = FindCalendarDates(CalendarId);
  TgarDate B = 0, E = 0;
  if (Params->IsValid() || Loaded) GetBoardPeriod(B, E);
  // A calendar loaded for an earlier period is widened to the period asked now, keeping the rest
  // days of every period it served (it used to answer "no rest day" outside its first period).
  if (C && (std::trunc(B) < C->FirstDay || std::trunc(E) > C->LastDay) && B <= E) {
    // The union of both ranges is loaded: a calendar for days 100 to 110 asked for 105 to 120
    // becomes 100 to 120.
    auto Wider = LoadCalendar(CalendarId, std::min<double>(B, C->FirstDay), std::max<double>(E, C->LastDay));
    if (Wider) {
      C->SetRange(C->CalendarId, Wider->FirstDay, Wider->LastDay);
      C->Days = Wider->Days;
    }
  }
  if (!C) {
    auto New = LoadCalendar(CalendarId, B, E);
    if (!New) return false;
    // The pointer is taken before the move, which leaves New empty.
    C = New.get();
    Calendars.Add(std::move(New));
  }
  return C->IsRestDay(Date);
}

std::unique_ptr<TgarCalendarDates> TvkcResourceDialogLoadBox::LoadCalendar(const Variant& CalendarId, TgarDate Begin,
                                                                          TgarDate End) {
  if (VarIsEmptyValue(CalendarId) || Begin > End || !CalendarLookup) return nullptr;
  TDataSet* L = CalendarLookup();
  if (!L) return nullptr;
  if (!L->Active()) L->Open();
  if (!L->Locate("Id", CalendarId, {})) return nullptr;
  auto C = std::make_unique<TgarCalendarDates>();
  C->SetRange(VarToIntOrZero(CalendarId), Begin, End);
  if (TField* W = L->FindField("WeekEnd"); W && !W->IsNull()) {
    const uint32_t Mask = uint32_t(W->AsInteger());
    int32_t D = VkcDayOfWeek(TDateTime(C->FirstDay));
    for (int32_t I = 0; I < C->DayCount(); ++I) {
      // Weekday number D uses bit D - 1, so a mask of 0x41 marks days 1 and 7.
      if (Mask & (1u << (D - 1))) C->SetDay(I, true);
      D = D == 7 ? 1 : D + 1;
    }
  }
  if (auto* Nested = dynamic_cast<TDataSetField*>(L->FindField("vkc_RestDay")); Nested && Nested->NestedDataSet()) {
    TDataSet* R = Nested->NestedDataSet();
    TField* Date = R->FindField("RestDate");
    TField* Working = R->FindField("IsWorkingDay");
    // Runs after the weekly mask so that single dates override it: a working day clears a weekly
    // rest day. Rows lacking either value are skipped.
    if (Date && Working)
      for (R->First(); !R->Eof(); R->Next())
        if (!Date->IsNull() && !Working->IsNull()) C->SetDate(Date->AsDateTime(), !Working->AsBoolean());
  }
  return C;
}

bool TvkcResourceDialogLoadBox::IsDateInBoardPeriod(const TvkcResourceLoadBoxParams& P, TgarDate Date) {
  if (VarIsEmptyValue(P.BeginDate) || VarIsEmptyValue(P.EndDate)) return false;
  // Both ends are inclusive, but times count: with the end at 23 May 00:00, noon that day is
  // outside.
  return VarToDateDef(P.BeginDate, 0) - P.AdditionalDays <= Date && Date <= VarToDateDef(P.EndDate, 0) + P.AdditionalDays;
}

double TvkcResourceDialogLoadBox::GetBoardLength(const TvkcResourceLoadBoxParams& P) {
  if (P.BeginDate.IsNull() || P.EndDate.IsNull() || P.BeginDate.IsEmpty() || P.EndDate.IsEmpty()) return 0;
  // This is a difference, not a count of days: 10 to 20 May with 3 additional days gives 16,
  // though 17 calendar days are touched.
  return VarToDateDef(P.EndDate, 0) - VarToDateDef(P.BeginDate, 0) + 2 * P.AdditionalDays;
}
