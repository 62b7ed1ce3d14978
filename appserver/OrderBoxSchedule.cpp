// Payment schedules on the stand-in (provider vko_Reservation_GetPaymentSchedule of the
// tour-operator reference-book module): the reservation's begin date from its XML, the demo rules
// of the customer's work rule (or everyone's), one row per rule: the day and the share to pay.
#include <algorithm>
#include <cctype>
#include <cmath>
#include <mutex>
#include <regex>

#include "appserver/AbodeStayRequest.h"
#include "appserver/AppServerCatalog.h"
#include "appserver/AppServerCore.h"
#include "appserver/AppServerSession.h"
#include "appserver/OrderBoxCalls.h"
#include "runtime/pulCodePage.h"
#include "clientdata/pulDBClient.h"
#include "runtime/pulExceptions.h"
#include "runtime/pulFormat.h"
#include "runtime/pulVariants.h"

namespace {

bool SameName(const std::string& A, const char* B) {
  const std::string Bs(B);
  if (A.size() != Bs.size()) return false;
  for (size_t I = 0; I < A.size(); ++I)
    if (std::tolower(static_cast<unsigned char>(A[I])) != std::tolower(static_cast<unsigned char>(Bs[I]))) return false;
  return true;
}

Variant ParamOf(const std::vector<TAppServerParam>& Params, const char* Name) {
  for (const TAppServerParam& P : Params)
    if (SameName(P.Name, Name)) return P.Value;
  return Variant::Null();
}

}  // namespace

std::optional<int32_t> ReservationBeginDay(const std::string& Xml) {
  // <Reservation ... BeginDate="YYYY-MM-DD" ...>: the first such attribute counts.
  static const std::regex Attribute(R"re(\bBeginDate\s*=\s*"(\d{4})-(\d{2})-(\d{2}))re");
  std::smatch M;
  if (Xml.size() > 1 << 20) return std::nullopt;
  if (!std::regex_search(Xml, M, Attribute)) {
    // A seat booking names its legs' days in its line; a hotel booking's rooms name their offer
    // lines instead: the earliest check-in.
    if (const std::optional<int32_t> Trip = TripDocumentBeginDay(Xml)) return Trip;
    try {
      std::optional<int32_t> First;
      for (const TAbodeStayRoom& Room : ReadAbodeStayRequest(Xml).Rooms)
        if (!First || int32_t(Room.Line.Begin) < *First) First = int32_t(Room.Line.Begin);
      return First;
    } catch (const std::exception&) {
      return std::nullopt;
    }
  }
  const int Y = std::stoi(M[1]), Mo = std::stoi(M[2]), D = std::stoi(M[3]);
  if (Y < 1900 || Y > 2200 || Mo < 1 || Mo > 12 || D < 1 || D > 31) return std::nullopt;
  return static_cast<int32_t>(EncodeDate(Y, Mo, D).Value);
}

Variant ReadPaymentSchedule(TAppServerDatabase& Db, const std::vector<TAppServerParam>& Params) {
  const Variant XmlValue = ParamOf(Params, "ReservationDataXML");
  const std::string Xml = VarIsEmptyValue(XmlValue) ? std::string() : VarToStr(XmlValue);
  std::vector<Variant> Rules;
  for (const char* N : {"TouragencyWorkRuleId", "CorporativeClientWorkRuleId", "PersonWorkRuleId"})
    if (const Variant V = ParamOf(Params, N); !VarIsEmptyValue(V)) Rules.push_back(Variant(VarToIntDef(V, 0)));
  TpulClientDataSet Rows;
  Rows.FieldDefs().Add("PaymentScheduleDate", ftDateTime);
  Rows.FieldDefs().Add("PaymentSchedulePrepayPercent", ftFloat);
  Rows.CreateDataSet();
  if (const std::optional<int32_t> Begin = ReservationBeginDay(Xml)) {
    std::lock_guard Guard(Db.Lock());
    const double Today = std::floor(AppServerUtcNow());
    auto R = Db.Query("SELECT DaysBeforeBegin, PrepayPercent, WorkRuleId FROM vko_demopaymentrule "
                      "ORDER BY DaysBeforeBegin DESC, Id");
    bool Own = false;
    for (const auto& Row : R.Rows)
      for (const Variant& W : Rules) Own = Own || (!Row[2].IsNull() && Row[2].AsInt64() == W.AsInteger());
    double Last = 0;
    for (const auto& Row : R.Rows) {
      // A customer with rules of his own pays by those; the others by everyone's.
      const bool Mine = !Row[2].IsNull() && std::any_of(Rules.begin(), Rules.end(),
                                                        [&](const Variant& W) { return Row[2].AsInt64() == W.AsInteger(); });
      if (Own ? !Mine : !Row[2].IsNull()) continue;
      // A day already past is paid by tomorrow noon.
      double Day = *Begin - Row[0].AsInt64() + 0.5;
      if (Day <= Today) Day = Today + 1.5;
      if (Day <= Last) continue;
      Last = Day;
      Rows.Append();
      Rows.FieldByName("PaymentScheduleDate")->SetValue(Variant(TDateTime(Day)));
      Rows.FieldByName("PaymentSchedulePrepayPercent")->SetValue(Variant(Row[1].AsDouble()));
      Rows.Post();
    }
  }
  Rows.MergeChangeLog();
  return Rows.Data();
}
