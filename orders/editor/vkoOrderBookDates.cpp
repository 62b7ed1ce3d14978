/*
 * Derives the dates an order book shows and checks from the values the caller passes in. The first
 * three functions only compute: they take field values and return a Variant, Null meaning that
 * there is no date or mark. CheckTourPeriodDate answers through its reference parameters, and
 * UpdateNewBookOrderDates writes into the five order frames of a book.
 */
#include "orders/editor/vkoOrderBookDates.h"

#include <cmath>

#include "clientdata/DB.h"
#include "clientdata/pulDBClient.h"
#include "runtime/pulTimezone.h"
#include "runtime/pulVariants.h"
#include "tourism/common/vkcPeriodValidation.h"
#include "clientdata/pulDataFrame.h"
#include "orders/model/vkoOrderBookFrameTree.h"
#include "protocol/protOrderBookData.h"

namespace BookField = protOrderBook::Field;

namespace {

constexpr double NoDateDay = -700000;

bool IsTrue(const Variant& V) { return !VarIsEmptyValue(V) && V.AsBoolean(); }
double Day(const Variant& V) { return VarToDateOrNoDate(V).Value; }

}  // namespace

// An override can postpone the annulment but not bring it forward: with automatic day 10 an
// override of 12 gives 12, an override of 8 still gives 10. When one of the two is empty the other
// is returned as it is, so two empty dates give an empty result.
Variant GetEffectiveAvoidDate(bool Open, const Variant& CancelAvoid, const Variant& AutoAvoidDate,
                              const Variant& OverrideAvoidDate, bool BoxHasDate) {
  if (!Open || IsTrue(CancelAvoid)) return Variant::Null();
  const Variant Override = BoxHasDate ? OverrideAvoidDate : Variant::Null();
  if (VarIsEmptyValue(Override)) return AutoAvoidDate;
  if (VarIsEmptyValue(AutoAvoidDate)) return Override;
  return Day(Override) > Day(AutoAvoidDate) ? Override : AutoAvoidDate;
}

Variant GetEffectiveNoticeDate(bool Open, const Variant& CancelAvoid, const Variant& AutoAvoidDate,
                               const Variant& OverrideAvoidDate, const Variant& NoticeAvoidDate) {
  if (!Open || IsTrue(CancelAvoid)) return Variant::Null();
  if (VarIsEmptyValue(OverrideAvoidDate) || VarIsEmptyValue(AutoAvoidDate) || Day(OverrideAvoidDate) <= Day(AutoAvoidDate))
    return NoticeAvoidDate;
  if (VarIsEmptyValue(NoticeAvoidDate)) return Variant::Null();
  // Only the whole days of the distance count: automatic day 10.75 and notice day 8.25 are 2.5
  // apart, truncated to 2, so an override of 15.5 moves the notice to 13.5.
  const double Distance = std::trunc(Day(AutoAvoidDate) - Day(NoticeAvoidDate));
  return Variant(TDateTime(Day(OverrideAvoidDate) - Distance));
}

Variant ConfirmedShowValue(const Variant& IsAvoided, const Variant& IsConfirmed, const Variant& IsTotalConfirmed) {
  return IsTrue(IsAvoided) ? IsTotalConfirmed : IsConfirmed;
}

void CheckTourPeriodDate(const TvkoTourPeriod& Tour, bool IsEndDate, TDateTime Typed, const Variant& BookEndDate,
                         bool& Valid, Variant& Date, std::string& ErrorText) {
  // The marker is compared exactly and before the tour is looked at, so it passes even for a book
  // whose tour was not found.
  if (Typed.Value == NoDateDay) return;
  if (!Tour.Found)
    Valid = false;
  else if (Valid)
    Valid = IsDateInValidityPeriod(Tour.BeginDate, Tour.EndDate, Tour.EventId, Tour.SeasonId, Typed, nullptr);
  // Valid false on entry skips the period check but still gets the error text and a fallback date.
  if (Valid) return;
  ErrorText = "Введенная дата не соответствует периоду действия тура";
  if (!IsEndDate) {
    if (!VarIsEmptyValue(Tour.BeginDate)) Date = Tour.BeginDate;
  } else if (!VarIsEmptyValue(BookEndDate)) {
    Date = BookEndDate;
  } else if (!VarIsEmptyValue(Tour.EndDate)) {
    Date = Tour.EndDate;
  }
}

void UpdateNewBookOrderDates(TvkoOrderBookFrameTree& Book, TDateTime Now) {
  const Variant Utc(Now);
  const Variant Local(UTCTimeToLocalTime(Now));
  for (TpulCustomDataFrame* Frame : {Book.GetAbodeOrderDataFrame(), Book.GetTranspOrderDataFrame(), Book.GetCustomOrderDataFrame(),
                                     Book.GetServiceOrderDataFrame(), Book.GetTransferOrderDataFrame()}) {
    TDataSet* D = Frame && Frame->GetActive() && !Frame->IsEditing() ? Frame->GetDataSet() : nullptr;
    if (!D || !D->Active() || D->IsEmpty()) continue;
    TField* Flag = D->FindField("OrderDateIsManualyEdited");
    TField* Date = D->FindField(BookField::OrderDateTime);
    if (!Flag || !Date) continue;
    TField* LocalDate = D->FindField("LocalOrderDateTime");
    // A calculated LocalOrderDateTime is left alone; only one stored as data is written.
    const bool WriteLocal = LocalDate && LocalDate->FieldKind() == fkData;
    const TBookmark Mark = D->GetBookmark();
    // The guard's destructor puts the cursor back even when Edit or Apply throws in the middle of
    // the loop.
    struct TBack {
      TDataSet* D;
      const TBookmark& Mark;
      ~TBack() {
        if (D->BookmarkValid(Mark)) D->GotoBookmark(Mark);
      }
    } Back{D, Mark};
    for (D->First(); !D->Eof(); D->Next()) {
      if (Flag->IsNull() || Flag->AsBoolean()) continue;
      if (!Frame->Edit()) continue;
      Date->SetValue(Utc);
      if (WriteLocal) LocalDate->SetValue(Local);
      Frame->Apply();
    }
  }
}
