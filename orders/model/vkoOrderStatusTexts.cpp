/*
 * Turns an order book's annulment dates into a status text, a row style or a yes/no answer, and
 * derives dates that depend on other dates. The overloads without NowUtc read the current moment
 * once through OrderBookNowUTC and pass it on, so one call judges its dates against a single
 * moment. Deadlines and notice dates are UTC moments, while an annulment day is already a calendar
 * day and is compared with the user's local day.
 */
#include "orders/model/vkoOrderStatusTexts.h"

#include <cmath>

#include "clientdata/pulDBClient.h"
#include "runtime/pulStrUtils.h"
#include "runtime/pulTimezone.h"
#include "runtime/pulVariants.h"
#include "tourism/common/vkcTextUtils.h"
#include "orders/model/vkoOrderBookModelStartup.h"
#include "orders/model/vkoOrderBookTexts.h"
#include "protocol/protOrderBookData.h"

namespace BookField = protOrderBook::Field;

namespace {

// A calendar day given as a date: its date part.
double Day(double Value) { return std::floor(Value); }
// The user's calendar day of a moment (UTC): instants compare in UTC, days in the user's zone.
double LocalDay(double UtcValue) { return UserLocalDay(UtcValue); }

}  // namespace

std::string FormatOrderStatusWithAutoAnnulment(const Variant& Status, const Variant& NoticeDate, const Variant& Deadline) {
  return FormatOrderStatusWithAutoAnnulment(Status, NoticeDate, Deadline, OrderBookNowUTC());
}

std::string FormatOrderStatusWithAutoAnnulment(const Variant& Status, const Variant& NoticeDate, const Variant& Deadline,
                                               TDateTime NowUtc) {
  std::string Text;
  // A missing status leaves the text empty, but the annulment warning below can still be added.
  if (!Status.IsNull() && !Status.IsEmpty()) {
    Text = GetOrderBookStatusText(Status);
    const int32_t Value = VarToIntOrZero(Status);
    if (Value == 12 || Value == 13 || Value == 16 || Value == 17)
      Text = JoinNonEmpty(Text, "В заявке есть заказы с невыставленными счетами", "\r\n");
  }
  // The warning shows from the notice date on; without a notice date it always shows (a deadline
  // hours ahead is announced, not hidden until it has passed).
  const bool Noticed = VarIsEmptyValue(NoticeDate) || NowUtc >= NoticeDate.AsDateTime();
  if (!VarIsEmptyValue(Deadline) && Noticed) {
    const double Limit = Deadline.AsDateTime();
    // The limit itself already counts as reached, so the branch below works with a positive
    // remainder.
    if (NowUtc >= Limit) {
      Text = JoinNonEmpty(
          Text, "Заявка будет аннулирована СЕГОДНЯ, в случае непоступления необходимого процента предоплаты.", "\r\n");
    } else {
      // Dates are counted in days, hence the factor 24, and hours are rounded down: 90 minutes
      // left gives 1. The small addend keeps an exact 3 hours, computed as 2.9999999999, from
      // becoming 2.
      const int32_t Hours = static_cast<int32_t>(std::floor((Limit - NowUtc) * 24.0 + 1e-9));
      Text = JoinNonEmpty(Text,
                          "Срок автоматической аннуляции заявки наступит через " +
                              SelectPluralForm(Hours, "час|часа|часов", true) + "(" + FormatDateText(Deadline) + ")",
                          "\r\n");
    }
  }
  return Text;
}

bool HasUninvoicedOrders(TpulCustomClientDataSet& AllOrders) {
  if (!AllOrders.Active()) return false;
  // Record numbers start at 1, so the loop includes RecordCount.
  for (int32_t I = 1; I <= AllOrders.RecordCount(); ++I)
    if (VarToIntOrZero(AllOrders.GetRecordValues(I, BookField::CustomerInvoiceStatus)) == 2) return true;
  return false;
}

std::string GetUninvoicedOrdersWarning(TpulCustomClientDataSet& AllOrders) {
  if (!HasUninvoicedOrders(AllOrders)) return {};
  return "Счета выставлены не на все заказы заявки. Для выставления счетов перейдите на пункт меню Счета, закладка "
         "Стоимость итого и нажмите кнопку Сформировать счет.";
}

void GetAutoAvoidStyle(bool EnoughPaid, const Variant& Deadline, const Variant& AnnulmentDay, TvkoAutoAvoidStyle& Style) {
  GetAutoAvoidStyle(EnoughPaid, Deadline, AnnulmentDay, Style, OrderBookNowUTC());
}

// Style is both input and output, so the caller must set it first. With enough paid and the
// deadline passed the result is aasAutoAvoid, not aasEnough.
void GetAutoAvoidStyle(bool EnoughPaid, const Variant& Deadline, const Variant& AnnulmentDay, TvkoAutoAvoidStyle& Style,
                       TDateTime NowUtc) {
  if (EnoughPaid) Style = aasEnough;
  if (!VarIsEmptyValue(Deadline) && NowUtc >= Deadline.AsDateTime()) Style = aasAutoAvoid;
  // Only the current moment is converted to the user's zone. At 22:30 UTC on the 9th a user three
  // hours ahead is already in the 10th, so an annulment day of the 10th is reached.
  if (!VarIsEmptyValue(AnnulmentDay) && LocalDay(NowUtc) >= Day(AnnulmentDay.AsDateTime())) Style = aasAutoAvoidToday;
}

// Starts from aasNone whatever was passed in, and compares the deadline by local day: a deadline
// at 18:00 today counts from midnight on, while GetAutoAvoidStyle waits until 18:00.
void GetAutoAvoidDayStyle(const Variant& Deadline, const Variant& AnnulmentDay, TvkoAutoAvoidStyle& Style,
                          TDateTime NowUtc) {
  Style = aasNone;
  if (!VarIsEmptyValue(Deadline) && LocalDay(NowUtc) >= LocalDay(Deadline.AsDateTime())) Style = aasAutoAvoid;
  if (!VarIsEmptyValue(AnnulmentDay) && LocalDay(NowUtc) >= Day(AnnulmentDay.AsDateTime())) Style = aasAutoAvoidToday;
}

bool IsAutoAvoidDateReached(const Variant& Deadline, const Variant& AnnulmentDay) {
  return IsAutoAvoidDateReached(Deadline, AnnulmentDay, OrderBookNowUTC());
}

bool IsAutoAvoidDateReached(const Variant& Deadline, const Variant& AnnulmentDay, TDateTime NowUtc) {
  // A deadline, when present, decides alone; the annulment day is consulted only without one, even
  // if that day has already come.
  if (!VarIsEmptyValue(Deadline)) return LocalDay(NowUtc) >= LocalDay(Deadline.AsDateTime());
  if (!VarIsEmptyValue(AnnulmentDay)) return LocalDay(NowUtc) >= Day(AnnulmentDay.AsDateTime());
  return false;
}

void ChooseLaterDate(bool Refuse, const Variant& FirstDate, const Variant& SecondDate, Variant& Result,
                     const Variant& Reference) {
  if (Refuse) {
    Result = Variant::Null();
    return;
  }
  // Reference acts as a switch: only its presence matters, its value is not compared. With dates
  // 10 and 12 the result is 12 if Reference is set and 10 if it is empty. Equal dates keep
  // FirstDate.
  const bool SecondCounts = !VarIsEmptyValue(Reference) && !VarIsEmptyValue(SecondDate);
  if (SecondCounts && (VarIsEmptyValue(FirstDate) || SecondDate.AsDateTime() > FirstDate.AsDateTime()))
    Result = SecondDate;
  else
    Result = FirstDate;
}

void ShiftDependentDate(bool Refuse, const Variant& OldBaseDate, const Variant& NewBaseDate, Variant& Result,
                        const Variant& DependentDate) {
  if (Refuse) {
    Result = Variant::Null();
    return;
  }
  // An unknown base date, or a move to an earlier or equal one, leaves the dependent date as it
  // is.
  if (VarIsEmptyValue(OldBaseDate) || VarIsEmptyValue(NewBaseDate) ||
      NewBaseDate.AsDateTime() <= OldBaseDate.AsDateTime()) {
    Result = DependentDate;
    return;
  }
  if (VarIsEmptyValue(DependentDate)) {
    Result = Variant::Null();
    return;
  }
  // The gap is cut to whole days, so the result takes its time of day from the new base date. Old
  // base 20.0 and dependent 15.5 give 4.5, cut to 4; a new base of 27.0 then gives 23.0.
  const double Gap = std::trunc(OldBaseDate.AsDateTime() - DependentDate.AsDateTime());
  Result = Variant(TDateTime(NewBaseDate.AsDateTime() - Gap));
}
