// The calls of the tourism common module: person ids submitted by person editors (302), the
// employee's access rules (303), currency rates (306), the agency welcome page's bonus data (308)
// and promo actions (315). Arguments are checked before anything is read; values are bound.
#include <cmath>
#include <optional>

#include "appserver/AppServerCore.h"
#include "appserver/DomainTourism.h"
#include "protocol/protTourism.h"
#include "runtime/pulStrUtils.h"
#include "runtime/pulSysUtils.h"
#include "runtime/pulVariants.h"

namespace {

[[noreturn]] void BadArgument(const std::string& What) { throw Exception("Неверное значение параметра: " + What); }

// An integer argument; nothing for Empty and Null; a value that is no integer is refused.
std::optional<int32_t> OptionalInt(const Variant& V, const std::string& What) {
  if (Missing(V)) return std::nullopt;
  const Variant R = V.Resolved();
  switch (R.VarType()) {
  case varSmallint: case varInteger: case varShortInt: case varByte: case varWord: case varLongWord: case varInt64: {
    const int64_t X = R.AsInt64();
    if (X < INT32_MIN || X > INT32_MAX) BadArgument(What);
    return static_cast<int32_t>(X);
  }
  case varSingle: case varDouble: case varCurrency: {
    const double X = R.AsDouble();
    if (X != std::floor(X) || X < INT32_MIN || X > INT32_MAX) BadArgument(What);
    return static_cast<int32_t>(X);
  }
  default: BadArgument(What);
  }
}

int32_t RequiredInt(const Variant& V, const std::string& What) {
  auto X = OptionalInt(V, What);
  if (!X) BadArgument(What);
  return *X;
}

std::optional<double> OptionalDate(const Variant& V, const std::string& What) {
  if (Missing(V)) return std::nullopt;
  const Variant R = V.Resolved();
  switch (R.VarType()) {
  case varDate: case varDouble: case varSingle: case varInteger: case varSmallint: case varInt64: {
    const double X = R.AsDouble();
    if (!std::isfinite(X) || X < -693593 || X > 2958466) BadArgument(What);  // 1 Jan 0001 to 31 Dec 9999
    return X;
  }
  default: BadArgument(What);
  }
}

// A list of 32-bit ids: Null, a variant array of integers or a byte array of 4 bytes per id.
std::vector<int32_t> IdList(const Variant& V, const std::string& What, size_t Limit) {
  std::vector<int32_t> Out;
  if (Missing(V)) return Out;
  if (VarIsByteArray(V)) {
    if (VarByteArrayBytes(V).size() % 4 != 0) BadArgument(What);
    VarByteArrayToIntegerArray(V, Out);
  } else if (VarIsArray(V) && VarArrayDimCount(V) == 1) {
    for (int32_t I = VarArrayLowBound(V, 1); I <= VarArrayHighBound(V, 1); ++I) {
      auto X = OptionalInt(VarArrayGet(V, {I}), What);
      if (X) Out.push_back(*X);
    }
  } else {
    BadArgument(What);
  }
  if (Out.size() > Limit) throw Exception("Слишком длинный список: " + What);
  return Out;
}

Variant IntOrNull(const Variant& V) { return Missing(V) ? Variant::Null() : Variant(static_cast<int32_t>(V.AsInt64())); }

// ---- 302 ----------------------------------------------------------------------------------------

// The ids are kept for the server's duplicate search; a user keeps the last PersonKeep of them.
constexpr int PersonKeep = 1000;

Variant SubmitPersonIds(TAppServerCall& C) {
  const std::vector<int32_t> Ids = IdList(C.Args[1], "список лиц", 10000);
  auto& Db = C.Server.Database();
  std::lock_guard Guard(Db.Lock());
  const Variant User(static_cast<long long>(C.Session->UserId));
  Db.Begin();
  try {
    for (int32_t Id : Ids)
      Db.Execute("INSERT INTO vkc_submittedperson (SessionUserId, PersonId, SubmitTime) VALUES (:user, :person, :now)",
                 {{"user", User}, {"person", Variant(Id)}, {"now", Variant(AppServerUtcNow())}});
    Db.Execute("DELETE FROM vkc_submittedperson WHERE SessionUserId = :user AND Id NOT IN "
               "(SELECT Id FROM vkc_submittedperson WHERE SessionUserId = :user ORDER BY Id DESC LIMIT :keep)",
               {{"user", User}, {"keep", Variant(PersonKeep)}});
    Db.Commit();
  } catch (...) {
    Db.Rollback();
    throw;
  }
  C.Args[2] = Variant(static_cast<int32_t>(Ids.size()));
  return Variant();
}

// ---- 303 ----------------------------------------------------------------------------------------

Variant AccessRules(TAppServerCall& C) {
  C.Args[2] = Variant();
  const auto Asked = OptionalInt(C.Args[1], "сотрудник");
  if (!Asked) return Variant();
  auto& Db = C.Server.Database();
  // The rules tell whose documents an employee may open: each user reads his own employee's only.
  const Variant Own = SessionEmployeeId(Db, C.Session->UserGUID);
  if (Own.IsNull() || Own.AsInteger() != *Asked)
    throw Exception("Правила доступа выдаются только сотруднику текущего пользователя");
  C.Args[2] = EmployeeAccessRuleRows(Db, *Asked);
  return Variant();
}

// ---- 306 ----------------------------------------------------------------------------------------

Variant CurrencyRates(TAppServerCall& C) {
  C.Args[5] = Variant();
  const int32_t Currency = RequiredInt(C.Args[2], "валюта");
  const int32_t Rule = RequiredInt(C.Args[3], "правило конвертации");
  const auto Date = OptionalDate(C.Args[4], "дата");
  if (!Date) BadArgument("дата");
  C.Args[5] = CurrencyRateRows(C.Server.Database(), C.Args[1], Currency, Rule, *Date);
  return Variant();
}

// ---- 308 ----------------------------------------------------------------------------------------

// Kind 1, the bonus progress of an agency: A the bonus scheme, B the agency, C the date (today
// when Null). Second: the highest level reached in the period of the date (Null for none);
// First: what the agency reached (overnights or the sum of its invoices).
Variant WelcomePageData(TAppServerCall& C) {
  const int32_t Kind = RequiredInt(C.Args[1], "вид данных");
  if (Kind != 1) throw Exception("Неизвестный вид данных приветственной страницы: " + std::to_string(Kind));
  const int32_t Scheme = RequiredInt(C.Args[2], "бонусная программа");
  const int32_t Agency = RequiredInt(C.Args[3], "турагентство");
  const double Date = OptionalDate(C.Args[4], "дата").value_or(std::floor(AppServerUtcNow()));
  auto& Db = C.Server.Database();
  std::lock_guard Guard(Db.Lock());
  auto Type = Db.Query("SELECT BonusSchemeType FROM vkc_bonusscheme WHERE Id = :id", {{"id", Variant(Scheme)}});
  if (Type.Rows.empty()) throw Exception("Бонусная программа " + std::to_string(Scheme) + " не найдена");
  auto Period = Db.Query("SELECT Id, BeginDate, EndDate FROM vkc_bonusschemeperiod WHERE BonusSchemeId = :id "
                         "AND BeginDate <= :d AND :d <= EndDate",
                         {{"id", Variant(Scheme)}, {"d", Variant(Date)}});
  C.Args[6] = Variant::Null();
  C.Args[7] = Variant(0);
  if (Period.Rows.empty()) return Variant();
  const Variant PeriodId = Period.Rows[0][0], From = Period.Rows[0][1], Till = Period.Rows[0][2];
  const bool Overnights = Type.Rows[0][0].AsInteger() == 1;
  const std::vector<TAppServerParam> P = {{"agency", Variant(Agency)}, {"from", From}, {"till", Till}};
  Variant Reached =
      Overnights
          ? Db.Query("SELECT COALESCE(SUM(a.EndDate - a.BeginDate), 0) FROM vko_abodeorder a JOIN vko_orderbook b "
                     "ON b.Id = a.OrderBookId WHERE b.TouragencyId = :agency AND b.Status <> 5 AND a.BeginDate >= :from "
                     "AND a.BeginDate <= :till", P).Rows[0][0]
          : Db.Query("SELECT COALESCE(SUM(d.Total), 0) FROM vko_basedocument d JOIN vko_orderbook b ON b.Id = d.OrderBookId "
                     "WHERE b.TouragencyId = :agency AND b.Status <> 5 AND d.CreationTime >= :from "
                     "AND d.CreationTime < :till + 1", P).Rows[0][0];
  auto Level = Db.Query(std::string("SELECT Id FROM vkc_bonusschemelevel WHERE BonusSchemePeriodId = :period AND ") +
                            (Overnights ? "OvernightQuantity <= :reached ORDER BY OvernightQuantity DESC"
                                        : "SalesSum <= :reached ORDER BY SalesSum DESC") + " LIMIT 1",
                        {{"period", PeriodId}, {"reached", Reached}});
  C.Args[6] = Level.Rows.empty() ? Variant::Null() : IntOrNull(Level.Rows[0][0]);
  C.Args[7] = Overnights ? IntOrNull(Reached) : Variant(Currency::FromDouble(Reached.AsDouble()));
  return Variant();
}

// ---- 315 ----------------------------------------------------------------------------------------

// The promo action found by its id (P1) or by its code (P2) for the order's values: P3 the tour,
// P4 the organisation, P5 the client type, P6 the service types (by reference), P7 and P8 the
// order's period, P9 today (the server's today when Null), P10 to P14 the hotel, contract,
// supplier, quota and quotas (P14 by reference). Result (P15): the action's Id, Empty when none
// is in work with that id or code at that date.
Variant PromoActions(TAppServerCall& C) {
  C.Args[15] = Variant();
  const std::optional<int32_t> Id = OptionalInt(C.Args[1], "промоакция");
  std::string Code;
  if (!Missing(C.Args[2])) {
    if (!VarIsStr(C.Args[2])) BadArgument("промокод");
    Code = C.Args[2].AsString();
  }
  if (Code.size() > 24 * 4) BadArgument("промокод");
  OptionalInt(C.Args[3], "тур");
  OptionalInt(C.Args[4], "организация");
  OptionalInt(C.Args[5], "тип клиента");
  OptionalDate(C.Args[7], "дата начала");
  OptionalDate(C.Args[8], "дата окончания");
  if (!Id && Code.empty()) return Variant();
  const double Date = std::floor(OptionalDate(C.Args[9], "дата").value_or(AppServerUtcNow()));
  auto& Db = C.Server.Database();
  auto R = Db.Query("SELECT Id FROM vkc_promoaction "
                    "WHERE (:id IS NULL OR Id = :id) AND (:code = '' OR UPPER(PromoCode) = UPPER(:code)) "
                    "AND DocumentStatus = 2 AND Inactive = 0 "
                    "AND (BeginDate IS NULL OR BeginDate <= :d) AND (EndDate IS NULL OR :d <= EndDate) ORDER BY Id LIMIT 1",
                    {{"id", Id ? Variant(*Id) : Variant::Null()}, {"code", Variant(Code)}, {"d", Variant(Date)}});
  if (!R.Rows.empty()) C.Args[15] = IntOrNull(R.Rows[0][0]);
  return Variant();
}

// ---- rates ---------------------------------------------------------------------------------------

std::optional<double> StoredRate(TAppServerDatabase& Db, int32_t Type, int32_t From, int32_t To, double Date) {
  auto R = Db.Query("SELECT Rate FROM vkc_currrate WHERE CurrRateTypeId = :t AND SrcCurrencyId = :s "
                    "AND DstCurrencyId = :d AND RateDate <= :date ORDER BY RateDate DESC LIMIT 1",
                    {{"t", Variant(Type)}, {"s", Variant(From)}, {"d", Variant(To)}, {"date", Variant(Date)}});
  if (R.Rows.empty() || R.Rows[0][0].AsDouble() <= 0) return std::nullopt;
  return R.Rows[0][0].AsDouble();
}

// The rate of one unit of From in To: stored either way round, else through the rouble.
std::optional<double> Rate(TAppServerDatabase& Db, int32_t Type, int32_t From, int32_t To, double Date) {
  if (From == To) return 1.0;
  if (auto R = StoredRate(Db, Type, From, To, Date)) return R;
  if (auto R = StoredRate(Db, Type, To, From, Date)) return 1.0 / *R;
  constexpr int32_t Rouble = 1;
  if (From == Rouble || To == Rouble) return std::nullopt;
  auto A = Rate(Db, Type, From, Rouble, Date), B = Rate(Db, Type, Rouble, To, Date);
  if (!A || !B) return std::nullopt;
  return *A * *B;
}

}  // namespace

Variant SessionEmployeeId(TAppServerDatabase& Db, const TGUID& UserGUID) {
  auto R = Db.Query("SELECT Id FROM vkc_employee WHERE UserGUID = :guid AND Fired = 0",
                    {{"guid", Variant(GUIDToBracedString(UserGUID))}});
  return R.Rows.empty() ? Variant::Null() : IntOrNull(R.Rows[0][0]);
}

Variant EmployeeAccessRuleRows(TAppServerDatabase& Db, int32_t EmployeeId) {
  auto R = Db.Query("SELECT OrgId, EmployeeId, DocumentType, Id, AllowModify FROM vkc_employeeaccessrule "
                    "WHERE GranteeId = :e ORDER BY Id",
                    {{"e", Variant(EmployeeId)}});
  if (R.Rows.empty()) return Variant();
  std::vector<Variant> Rows;
  for (const auto& Row : R.Rows)
    Rows.push_back(VarArrayOf({IntOrNull(Row[0]), IntOrNull(Row[1]), IntOrNull(Row[2]), IntOrNull(Row[3]), Variant(Row[4].AsInt64() != 0)}));
  return VarArrayOf(Rows);
}

std::optional<double> ExchangeRate(TAppServerDatabase& Db, const Variant& RuleId, int32_t From, int32_t To, double Date) {
  if (From == To) return 1.0;
  if (!VarIsOrdinal(RuleId)) return std::nullopt;
  auto Rule = Db.Query("SELECT CurrRateTypeId, MarginPercent FROM vkc_exchangerule WHERE Id = :id", {{"id", Variant(VarToIntOrZero(RuleId))}});
  if (Rule.Rows.empty()) return std::nullopt;
  const auto R = Rate(Db, Rule.Rows[0][0].AsInteger(), From, To, Date);
  if (!R) return std::nullopt;
  return *R * (1 + Rule.Rows[0][1].AsDouble() / 100);
}

Variant CurrencyRateRows(TAppServerDatabase& Db, const Variant& CurrencyIds, int32_t CurrencyId, int32_t RuleId,
                         double Date) {
  const std::vector<int32_t> Ids = IdList(CurrencyIds, "список валют", 1000);
  std::lock_guard Guard(Db.Lock());
  auto Rule = Db.Query("SELECT CurrRateTypeId, MarginPercent FROM vkc_exchangerule WHERE Id = :id", {{"id", Variant(RuleId)}});
  if (Rule.Rows.empty()) throw Exception("Правило конвертации " + std::to_string(RuleId) + " не найдено");
  const int32_t Type = Rule.Rows[0][0].AsInteger();
  const double Margin = Rule.Rows[0][1].AsDouble();
  std::vector<Variant> Rows = {Variant()};  // the data begin at index 1
  for (int32_t Id : Ids) {
    if (Db.Query("SELECT 1 FROM vkc_currency WHERE Id = :id", {{"id", Variant(Id)}}).Rows.empty()) continue;
    auto R = Rate(Db, Type, Id, CurrencyId, Date);
    if (!R) continue;
    const double Value = Id == CurrencyId ? 1.0 : *R * (1 + Margin / 100);
    Rows.push_back(VarArrayOf({Variant(Id), Variant(CurrencyId), Variant(Value)}));
  }
  return VarArrayOf(Rows);
}

void RegisterTourismCommonCalls(TAppServerCalls& Calls) {
  // Link data, the ids, an answer (by reference): the number of ids taken.
  Calls.Register(protTourism::SubmitPersonIds, SubmitPersonIds);
  // Link data, the employee, the rule rows (by reference).
  Calls.Register(protTourism::EmployeeAccessRules, AccessRules);
  // Link data, currency ids (from index 1), the currency to convert into, the rule, the date,
  // the rate rows (by reference).
  Calls.Register(protTourism::CurrencyRates, CurrencyRates);
  // Link data, the kind, four values, two answers (by reference).
  Calls.Register(protTourism::CommonServerData, WelcomePageData);
  // Link data, the customer, the code, thirteen further values, the answer (by reference).
  Calls.Register(protTourism::PromoActions, PromoActions);
}
