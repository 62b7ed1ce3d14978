// Promo action members on the stand-in (call 329 of the order book module): the member's
// confirmation code stays in the server's table; the client sends the code the user typed and
// reads whether it matches. Repeated wrong codes for a member lock his check.
#include <algorithm>
#include <mutex>

#include "appserver/AppServerCalls.h"
#include "appserver/AppServerCatalog.h"
#include "appserver/AppServerCore.h"
#include "AppServerSql.h"
#include "appserver/OrderBoxCalls.h"
#include "protocol/protOrderBook.h"
#include "runtime/pulCodePage.h"
#include "runtime/pulExceptions.h"
#include "runtime/pulVariants.h"

namespace {

// Empty and Null pass as an empty string, which CheckPromoMember has its own answers for; any
// other non-string value is refused rather than converted.
std::string TextArgument(const Variant& V, const char* What) {
  if (V.IsEmpty() || V.IsNull()) return {};
  if (!VarIsStr(V)) throw Exception(std::string("Неверное значение параметра: ") + What);
  const std::string Text = V.AsString();
  // size() counts bytes, so the limit is 96 bytes, not 96 letters.
  if (Text.size() > 24 * 4) throw Exception(std::string("Неверное значение параметра: ") + What);
  return Text;
}

// Compares without stopping at the first difference.
bool SameCode(const std::string& A, const std::string& B) {
  // The length difference is recorded here because the loop pads the shorter text with zero bytes:
  // a text and the same text with a trailing zero byte would otherwise match.
  unsigned Diff = A.size() == B.size() ? 0u : 1u;
  for (size_t I = 0; I < std::max(A.size(), B.size()); ++I)
    Diff |= static_cast<unsigned char>(I < A.size() ? A[I] : 0) ^ static_cast<unsigned char>(I < B.size() ? B[I] : 0);
  return Diff == 0;
}

}  // namespace

// Lookup, comparison and failure count run under one lock, so parallel attempts cannot all start
// from the same count. The action's dates and Inactive are not tested here; IsBookingPromoValid
// settles them first through ActivePromoAction.
int32_t CheckPromoMember(TAppServerDatabase& Db, const std::string& PromoCode, const std::string& MemberId,
                         const std::string& TypedCode) {
  if (PromoCode.empty() || MemberId.empty()) return 0;
  std::lock_guard Guard(Db.Lock());
  auto M = Db.Query("SELECT m.Id, m.VerificationCode, COALESCE(f.Failures, 0) FROM vko_demopromomember m "
                    "JOIN vkc_promoaction a ON a.Id = m.PromoActionId "
                    "LEFT JOIN vko_demopromomemberfailure f ON f.MemberRowId = m.Id "
                    "WHERE UPPER(a.PromoCode) = UPPER(:code) AND a.DocumentStatus = 2 AND m.MemberId = :member",
                    {{"code", Variant(PromoCode)}, {"member", Variant(MemberId)}});
  if (M.Rows.empty()) return 0;
  if (TypedCode.empty()) return 1;  // the member exists; his code was given to him, not to the client
  const Variant RowId = M.Rows[0][0];
  // Tested before the codes are compared, so a locked member gets 3 even for the right code. With
  // a limit of 5, the fifth wrong code in a row still answers 2 and stores 5; the sixth attempt
  // stops here.
  if (M.Rows[0][2].AsInt64() >= MaxPromoMemberFailures) return 3;
  if (SameCode(M.Rows[0][1].AsString(), TypedCode)) {
    // A match drops the count, so only wrong codes since the last right one add up to the lock.
    Db.Execute("DELETE FROM vko_demopromomemberfailure WHERE MemberRowId = :id", {{"id", RowId}});
    return 1;
  }
  Db.Execute("INSERT INTO vko_demopromomemberfailure (MemberRowId, Failures) VALUES (:id, 1) "
             "ON CONFLICT(MemberRowId) DO UPDATE SET Failures = Failures + 1",
             {{"id", RowId}});
  return 2;
}

std::optional<TDemoPromoAction> ActivePromoAction(TAppServerDatabase& Db, const Variant& Id, const std::string& Code,
                                                  double Date) {
  if ((Id.IsEmpty() || Id.IsNull()) && Code.empty()) return std::nullopt;
  if (Code.size() > 24 * 4) return std::nullopt;
  Variant Key = Variant::Null();
  // Key stays Null without an id, which switches off the id condition in the query; when both id
  // and code are given, the action must match both.
  if (!Id.IsEmpty() && !Id.IsNull()) {
    if (!VarIsOrdinal(Id)) return std::nullopt;
    Key = Variant(Id.AsInt64());
  }
  // The caller may already hold this lock, so it has to be one that the same thread can take
  // again.
  std::lock_guard Guard(Db.Lock());
  // Both ends of the period count, and a missing end is open. Date has to be a whole day: with
  // EndDate 45000, 45000 passes and 45000.5 does not.
  auto R = Db.Query("SELECT Id, VerificationMethod, PromoCode, DiscountTariffId, CommissionTariffId FROM vkc_promoaction "
                    "WHERE (:id IS NULL OR Id = :id) AND (:code = '' OR UPPER(PromoCode) = UPPER(:code)) "
                    "AND DocumentStatus = 2 AND Inactive = 0 "
                    "AND (BeginDate IS NULL OR BeginDate <= :d) AND (EndDate IS NULL OR :d <= EndDate) ORDER BY Id LIMIT 1",
                    {{"id", Key}, {"code", Variant(Code)}, {"d", Variant(Date)}});
  if (R.Rows.empty()) return std::nullopt;
  TDemoPromoAction A;
  A.Id = static_cast<int32_t>(R.Rows[0][0].AsInt64());
  A.VerificationMethod = R.Rows[0][1].IsNull() ? 1 : static_cast<int32_t>(R.Rows[0][1].AsInt64());
  A.PromoCode = R.Rows[0][2].IsNull() ? std::string() : R.Rows[0][2].AsString();
  // The percent can be none while the tariff's id is still handed on below, as for a closed
  // tariff.
  A.DiscountPercent = DemoTariffPercent(Db, R.Rows[0][3], 1003);
  A.DiscountTariffId = R.Rows[0][3], A.CommissionTariffId = R.Rows[0][4];
  return A;
}

bool IsBookingPromoValid(TAppServerDatabase& Db, const std::string& Code, const std::string& MemberId,
                         const std::string& TypedCode, double Date, TBookingPromo* Checked) {
  // Cleared before the first return, so a refused booking leaves no action or member from an
  // earlier check.
  if (Checked) *Checked = {};
  if (Code.empty()) return true;
  const std::optional<TDemoPromoAction> Promo = ActivePromoAction(Db, Variant::Null(), Code, Date);
  if (!Promo) return false;
  // Methods 1 and 6 ask no member; 3 and 5 confirm him by the code he was given.
  const bool NeedsMember = Promo->VerificationMethod != 1 && Promo->VerificationMethod != 6;
  const bool NeedsCode = Promo->VerificationMethod == 3 || Promo->VerificationMethod == 5;
  // CheckPromoMember answers 1 for an existing member when no code is typed, so the methods that
  // ask for a code must refuse an empty one before that call.
  if (NeedsCode && TypedCode.empty()) return false;
  // Where a member but no code is required, a typed code is still compared: a wrong one refuses
  // the booking and counts as a failure.
  if (NeedsMember && CheckPromoMember(Db, Promo->PromoCode, MemberId, TypedCode) != 1) return false;
  if (Checked) *Checked = {Promo, NeedsMember ? MemberId : std::string()};
  return true;
}

void ExtendOrderBoxes(TAppServerCatalog& Catalog) {
  if (TAppServerDomain* Common = Catalog.DomainToExtend("vkcCommonRemoteData")) {
    Common->Schema += SqlOrderboxes;
    Common->DemoData += SqlOrderboxesDemo;
  }
  if (TAppServerDomain* Reference = Catalog.DomainToExtend("vkoReferenceBookRemoteData")) {
    TAppServerProvider Schedule{"vko_Reservation_GetPaymentSchedule", "", "", {"PaymentScheduleDate"}, true};
    Schedule.Read = [](TAppServer& Server, const std::vector<TAppServerParam>& Params) {
      return ReadPaymentSchedule(Server.Database(), Params);
    };
    Reference->Providers.push_back(std::move(Schedule));
  }
  if (TAppServerDomain* Book = Catalog.DomainToExtend("OrderBook")) {
    // The assignment below replaces the domain's registration, so the earlier one is copied into
    // the new function and run first; without that its calls would be lost.
    auto Previous = Book->RegisterCalls;
    Book->RegisterCalls = [Previous](TAppServerCalls& Calls) {
      if (Previous) Previous(Calls);
      // Link data, the context, the action's promo code, the member, the typed code and the
      // answer (both by reference): the code goes back empty, always.
      Calls.Register(protOrderBook::PromoMemberCode, [](TAppServerCall& C) {
        const std::string Code = TextArgument(C.Args[2], "промокод");
        const std::string Member = TextArgument(C.Args[3], "идентификатор участника");
        const std::string Typed = TextArgument(C.Args[4], "код подтверждения");
        C.Args[5] = Variant(CheckPromoMember(C.Server.Database(), Code, Member, Typed));
        C.Args[4] = Variant(std::u16string());
        return Variant();
      });
    };
  }
}
