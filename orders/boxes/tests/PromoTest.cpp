// Promo actions of an order: which actions the list offers, a promo code resolved into an action,
// the member check against the stand-in (the code stays on the server), and a chosen action turned
// into the order's special tariffs in the order box.
#include <QApplication>
#include <QLabel>
#include <QStackedWidget>
#include <QToolButton>
#include <gtest/gtest.h>

#include "controls/grid/garDBCtrls.h"

#include "testkit/EmployeeTestKit.h"
#include "testkit/OrderBookServerTest.h"
#include "appserver/OrderBoxCalls.h"
#include "controls/grid/garCtrls.h"
#include "protocol/protOrderBook.h"
#include "runtime/pulCodePage.h"
#include "controls/pulControls.h"
#include "clientdata/pulDataFrame.h"
#include "controls/pulDialogs.h"
#include "controls/pulFormRender.h"
#include "controls/pulForms.h"
#include "runtime/pulVariants.h"
#include "orders/boxes/vkcPromoActionBx.h"
#include "orders/boxes/vkcPromoActionPrecisePriceBx.h"
#include "orders/boxes/vkoMemberVerificationDlg.h"
#include "orders/editor/vkoOrderBookEditFrm.h"
#include "orders/editor/vkoOrderBookEditorBook.h"
#include "orders/model/vkoOrderBookFrameTree.h"
#include "orders/boxes/vkoOrderBoxServer.h"
#include "orders/model/vkoOrderBookTexts.h"
#include "orders/boxes/vkoOrderItemEditBox.h"
#include "testkit/pulDialogAnswers.h"

namespace {

struct TMessages {
  std::vector<std::string> Shown;
  TMessages() {
    SetModalFormTestHook([this](TpulForm& F) {
      if (AnswerModalFormYes(F, Shown)) return;
    });
  }
  ~TMessages() {
    SetModalFormTestHook([](TpulForm& F) { ADD_FAILURE() << "unanswered modal form: " << F.objectName().toStdString(); });
  }
};

// The demo's promo actions as the common lookup gives them: method, code, discount tariff, commission tariff.
std::vector<Variant> DemoValues(const Variant& Id) {
  const int32_t I = VarIsEmptyValue(Id) ? 0 : Id.AsInteger();
  switch (I) {
    case 5: return {Variant(1), Variant("WINTER"), Variant(2), Variant::Null()};
    case 6: return {Variant(3), Variant("CLUB"), Variant(2), Variant(3)};
    case 7: return {Variant(4), Variant("PARTNER"), Variant(2), Variant::Null()};
    default: return {Variant::Null(), Variant::Null(), Variant::Null(), Variant::Null()};
  }
}

struct THooks {
  TStandInServer& Server;
  std::vector<std::string> Calls;
  explicit THooks(TStandInServer& S) : Server(S) {
    PromoActionValuesHook() = DemoValues;
    FindPromoActionHook() = [this](const Variant& Id, const std::string& Code, const TvkcPromoActionFilter&) -> Variant {
      Calls.push_back("315:" + (VarIsEmptyValue(Id) ? Code : VarToStr(Id)));
      for (int32_t I : {5, 6, 7})
        if ((!VarIsEmptyValue(Id) && Id.AsInteger() == I) || DemoValues(Variant(I))[1].AsString() == Code) return Variant(I);
      return Variant();
    };
    // The member check as the stand-in answers it.
    OrderBookModuleHook() = [this](const TprotCall& Call, std::vector<Variant>& Args) {
      ASSERT_EQ(Call.DispID, protOrderBook::PromoMemberCode.DispID);
      const std::string Typed = VarIsEmptyValue(Args[4]) ? std::string() : Args[4].AsString();
      Calls.push_back("329:" + Args[3].AsString() + ":" + (Typed.empty() ? "-" : "typed"));
      Args[5] = Variant(CheckPromoMember(Server.Server->Database(), Args[2].AsString(), Args[3].AsString(), Typed));
      Args[4] = Variant(std::u16string());
    };
  }
  ~THooks() {
    PromoActionValuesHook() = nullptr;
    FindPromoActionHook() = nullptr;
    OrderBookModuleHook() = nullptr;
  }
};

}  // namespace

TEST(PromoRules, WhichActionsTheListOffers) {
  struct Case {
    int32_t Method;
    double Begin, End;  // the sale period (0: open)
    bool Remote, Agency, Offered;
  };
  const double Today = 46371;
  const Case Cases[] = {
      {1, 0, 0, false, false, true},       {1, 0, 0, false, true, false},  // the agency edition: 3, 5 and 6 only
      {3, 0, 0, false, true, true},        {6, 0, 0, false, true, true},
      {5, 0, 0, false, true, false},       {5, 0, 0, true, true, true},    // 4 and 5 only for a remote order
      {4, 0, 0, false, false, false},      {4, 0, 0, true, false, true},
      {3, 46372, 0, false, true, false},   {3, 0, 46370, false, true, false},  // the sale period holds today
      {3, 46371, 46371, false, true, true},
  };
  for (const Case& C : Cases) {
    TvkcPromoActionRow Row{Variant(C.Method), C.Begin ? Variant(C.Begin) : Variant::Null(),
                           C.End ? Variant(C.End) : Variant::Null()};
    TvkcPromoActionFilter F;
    F.Today = Variant(TDateTime(Today + 0.6));
    F.IsRemoteOrder = Variant(C.Remote);
    EXPECT_EQ(IsPromoActionOffered(Row, F, C.Agency), C.Offered) << C.Method << " " << C.Begin << " " << C.End;
  }
  struct MethodCase {
    Variant Method;
    bool Member, Code;
  };
  const MethodCase Methods[] = {{Variant(1), false, false}, {Variant(2), true, false}, {Variant(3), true, true},
                                {Variant(4), true, false},  {Variant(5), true, true},  {Variant(6), false, false},
                                {Variant::Null(), false, false}};
  for (const MethodCase& M : Methods) {
    EXPECT_EQ(PromoActionNeedsMember(M.Method), M.Member) << VarToStr(M.Method);
    EXPECT_EQ(PromoActionNeedsCode(M.Method), M.Code) << VarToStr(M.Method);
  }
}

// The list's period rule: the sale period holds today and the order's stay lies in the action's trip
// period (or equals it); an action without one takes any stay.
TEST(PromoRules, TheListOffersAnActionForAStayWithinItsTripPeriod) {
  const double June1 = 46539, Today = 46371;
  struct Case {
    double TripBegin, TripEnd;  // 0: open
    double SaleEnd;             // 0: open
    bool Offered;
  };
  // The order's stay: 5 to 12 June.
  const Case Cases[] = {
      {0, 0, 0, true},                      {June1, June1 + 29, 0, true},        // none; June
      {June1 + 4, June1 + 11, 0, true},     {June1 + 5, June1 + 29, 0, false},   // the stay itself; begins later
      {June1, June1 + 10, 0, false},        {June1 + 90, June1 + 119, 0, false}, // ends earlier; September
      {June1, 0, 0, true},                  {0, June1 + 10, 0, false},           // open ends
      {June1, June1 + 29, Today - 1, false},                                     // no longer sold
  };
  for (const Case& C : Cases) {
    TvkcPromoActionListRow Row;
    Row.Id = Variant(8);
    if (C.TripBegin) Row.BeginTripDate = Variant(TDateTime(C.TripBegin));
    if (C.TripEnd) Row.EndTripDate = Variant(TDateTime(C.TripEnd));
    if (C.SaleEnd) Row.EndDate = Variant(TDateTime(C.SaleEnd));
    TvkcPromoActionFilter F;
    F.Today = Variant(TDateTime(Today));
    F.BeginDate = Variant(TDateTime(June1 + 4)), F.EndDate = Variant(TDateTime(June1 + 11));
    EXPECT_EQ(IsPromoActionPeriodAllowed(Row, F), C.Offered) << C.TripBegin - June1 << ".." << C.TripEnd - June1;
  }
}

// The list's hotel rule: some hotel row fits on hotel, supplier, contract and quota (one of the
// order's quotas when it lists them); an action without rows is for any hotel.
TEST(PromoRules, TheListOffersAnActionSoldForTheOrdersHotelAndQuota) {
  const Variant N = Variant::Null();
  const auto V = [](int32_t I) { return Variant(I); };
  const std::vector<TvkcPromoActionHotelRow> Club = {{V(1), N, V(1), V(7), V(31)}, {V(2), N, N, N, V(32)}};
  struct Case {
    std::vector<TvkcPromoActionHotelRow> Rows;
    Variant Hotel, Contract, Quota;
    std::vector<int32_t> Quotas;
    bool Offered;
  };
  const Case Cases[] = {
      {{}, V(5), N, N, {}, true},             {Club, V(1), V(1), V(7), {}, true},  // no rows; the season quota
      {Club, V(1), V(1), V(8), {}, false},    {Club, V(1), V(1), V(8), {8, 7}, true},  // another quota; a list with it
      {Club, V(1), V(2), V(7), {}, false},    {Club, V(2), V(9), V(3), {}, true},  // another contract; any of hotel 2
      {Club, N, N, N, {}, false},                                                  // no hotel
  };
  for (const Case& C : Cases) {
    TvkcPromoActionFilter F;
    F.HotelId = C.Hotel, F.HotelContractId = C.Contract, F.HotelQuotaId = C.Quota;
    if (!C.Quotas.empty()) F.HotelQuotaIds = IntegerArrayToVarByteArray(C.Quotas);
    EXPECT_EQ(IsPromoActionHotelAllowed(C.Rows, F), C.Offered)
        << VarToStr(C.Hotel) << " " << VarToStr(C.Contract) << " " << VarToStr(C.Quota) << " " << C.Quotas.size();
  }
}

// The nominal tariff of an action: its first hotel row whose hotel, supplier, contract and quota are
// each empty or the order's.
TEST(PromoRules, TheNominalTariffIsTheFirstHotelRowThatFitsTheOrder) {
  const Variant N = Variant::Null();
  const auto V = [](int32_t I) { return Variant(I); };
  const std::vector<TvkcPromoActionHotelRow> Rows = {{V(1), N, V(1), V(7), V(31)},   // the season quota of contract 1
                                                     {V(1), V(41), N, N, V(33)},     // hotel 1 from supplier 41
                                                     {V(1), N, N, N, V(32)},         // any other of hotel 1
                                                     {N, N, N, N, N}};               // elsewhere: none
  struct Case {
    Variant Hotel, Supplier, Contract, Quota;
    Variant Tariff;
  };
  const Case Cases[] = {{V(1), V(40), V(1), V(7), V(31)}, {V(1), V(40), V(1), V(10), V(32)},
                        {V(1), V(41), V(1), V(10), V(33)}, {V(1), N, N, N, V(32)},
                        {V(2), V(40), V(2), V(8), N}};
  for (const Case& C : Cases) {
    TvkcPromoActionFilter F;
    F.HotelId = C.Hotel, F.SupplierId = C.Supplier, F.HotelContractId = C.Contract, F.HotelQuotaId = C.Quota;
    // The list of quotas is not consulted.
    F.HotelQuotaIds = V(99);
    EXPECT_TRUE(VarSameValues(PromoActionNominalTariff(Rows, F), C.Tariff))
        << VarToStr(C.Hotel) << " " << VarToStr(C.Supplier) << " " << VarToStr(C.Contract) << " " << VarToStr(C.Quota);
  }
  EXPECT_TRUE(VarIsEmptyValue(PromoActionNominalTariff({}, TvkcPromoActionFilter{})));
}

TEST(PromoActionBox, ACodeIsResolvedOrRefused) {
  TStandInServer Server{"boxes_promo_code"};
  TAdministratorEmployee Employee;  // the editors' employee
  THooks H(Server);
  TMessages M;
  TvkcPromoActionBox Box;
  Box.Setup(2, nullptr);
  EXPECT_EQ(Box.InputMode(), 1);
  EXPECT_EQ(Box.ViewMode(), 1);  // no action yet: the code editor in front
  EXPECT_EQ(Box.lPromoAction->text().toStdString(), "Промокод: ");
  Box.EnterPromoCode("");  // an empty code never reaches the server
  EXPECT_TRUE(H.Calls.empty());
  Box.EnterPromoCode("WINTER");
  EXPECT_EQ(Box.GetPromoActionId().AsInteger(), 5);
  EXPECT_EQ(Box.ViewMode(), 0);  // the action shows by its name
  EXPECT_FALSE(Box.NeedsMemberVerification());
  Box.EnterPromoCode("NOSUCH");
  ASSERT_EQ(M.Shown.size(), 1u);
  EXPECT_EQ(M.Shown[0].rfind("Введенный промокод недействителен", 0), 0u);
  EXPECT_TRUE(VarIsEmptyValue(Box.GetPromoActionId()));
  EXPECT_EQ(Box.ViewMode(), 1);
  EXPECT_TRUE(Box.IsPromoActionValid(Variant::Null()));
  const size_t Before = H.Calls.size();
  EXPECT_TRUE(Box.IsPromoActionValid(Variant(6)));
  EXPECT_EQ(H.Calls.size(), Before + 1);
  Box.SetEditorsReadOnly(true);
  Box.EnterPromoCode("CLUB");
  EXPECT_FALSE(Box.bClear->isEnabled());
  Box.ClearPromoAction();  // read-only: nothing happens
  EXPECT_EQ(Box.GetPromoActionId().AsInteger(), 6);
  EXPECT_TRUE(Box.NeedsMemberVerification());
  EXPECT_EQ(Box.GetMemberVerificationInfo().PromoActionId, 6);
}

// The box under priced offers: its link asks the owner to price again; an action the search no
// longer finds for the offer's values (kept from SetPromoActionFilter) is cleared with its handlers.
TEST(PromoActionBox, APrecisePriceBoxAsksForPricesAndDropsAnActionNoLongerFound) {
  TvkcPromoActionPrecisePriceBox Box;
  std::vector<TvkcPromoActionFilter> Asked;
  bool Offered = true;
  FindPromoActionHook() = [&](const Variant& Id, const std::string&, const TvkcPromoActionFilter& F) {
    Asked.push_back(F);
    return Offered ? Id : Variant::Null();
  };
  struct TRestore {
    ~TRestore() { FindPromoActionHook() = nullptr; }
  } Restore;
  Box.Setup(0, [](TvkcPromoActionFilter& F) { F.TourId = Variant(10); });
  int Prices = 0, Changes = 0;
  Box.OnPrecisePrice = [&](TvkcPromoActionPrecisePriceBox*) { ++Prices; };
  Box.OnPromoActionChanged = [&](TvkcPromoActionBox*) { ++Changes; };
  Box.show();
  Box.PrecisePrice();
  EXPECT_EQ(Prices, 1);
  Box.SetPromoActionId(Variant(5));
  EXPECT_EQ(Changes, 1);
  Box.SetPromoActionFilter(Variant(1), Variant(2), Variant(true), Variant::Null(), Variant(7), Variant(41));
  EXPECT_TRUE(Box.ValidatePromoAction());
  ASSERT_EQ(Asked.size(), 1u);
  EXPECT_EQ(VarToIntOrZero(Asked[0].HotelId), 1);
  EXPECT_EQ(VarToIntOrZero(Asked[0].HotelQuotaId), 7);
  EXPECT_EQ(VarToIntOrZero(Asked[0].SupplierId), 41);
  EXPECT_TRUE(VarToBoolOrFalse(Asked[0].IsRemoteOrder));
  EXPECT_EQ(VarToIntOrZero(Asked[0].TourId), 10);
  // Read-only or not, an action no longer offered goes.
  Box.SetEditorsReadOnly(true);
  Offered = false;
  EXPECT_FALSE(Box.ValidatePromoAction());
  EXPECT_TRUE(VarIsEmptyValue(Box.GetPromoActionId()));
  EXPECT_EQ(Changes, 2);
  EXPECT_TRUE(Box.ValidatePromoAction()) << "nothing chosen: nothing to check";
  // Without its editors the link stays.
  Box.HidePromoAction();
  EXPECT_FALSE(Box.pEditors->isVisible());
  EXPECT_TRUE(Box.lPresizePrice->isVisible());
  Box.SetPrecisePriceVisible(false);
  Box.PrecisePrice();
  EXPECT_EQ(Prices, 1) << "a hidden link prices nothing";
}

TEST(MemberVerification, TheCodeIsCheckedOnTheServer) {
  TStandInServer Server{"boxes_member"};
  TAdministratorEmployee Employee;  // the editors' employee
  THooks H(Server);
  TMessages M;
  TvkcPromoActionMemberVerificationInfo Info;
  Info.PromoActionId = 6;
  TvkoMemberVerificationDialog D;
  D.Prepare(Info, Variant::Null());
  EXPECT_TRUE(D.eVerificationCode->isVisibleTo(&D));
  EXPECT_EQ(VarToStr(D.ePromoCode->EditValue()), "CLUB");
  // An empty member: the field is required, nothing is sent.
  EXPECT_ANY_THROW(D.GetVerificationCodeClick());
  EXPECT_TRUE(H.Calls.empty());
  D.eMemberID->SetEditValue(Variant("M-9999"));
  D.GetVerificationCodeClick();
  ASSERT_EQ(M.Shown.size(), 1u);
  EXPECT_EQ(M.Shown[0].rfind("Участники промоакции с данным идентификатором не найдены", 0), 0u);
  D.eMemberID->SetEditValue(Variant("M-1001"));
  D.GetVerificationCodeClick();
  EXPECT_EQ(M.Shown.size(), 1u);
  // OK without a code, then with a wrong one: refused, the dialog stays.
  D.OKClick();
  D.eVerificationCode->SetEditValue(Variant("000000"));
  D.OKClick();
  ASSERT_EQ(M.Shown.size(), 3u);
  EXPECT_EQ(M.Shown[2].rfind("Введен неверный код подтверждения", 0), 0u);
  EXPECT_NE(D.result(), QDialog::Accepted);
  EXPECT_TRUE(D.Result().VerificationCode.empty());
  D.show();
  QApplication::processEvents();
  EXPECT_FALSE(RenderWidgetToPng(&D, "MemberVerificationDialog").empty());
  // The member's own code passes; no answer ever carried a code back.
  D.eVerificationCode->SetEditValue(Variant("583104"));
  D.OKClick();
  EXPECT_EQ(D.result(), QDialog::Accepted);
  EXPECT_EQ(WideToUtf8(D.Result().VerificationCode), "583104");
  EXPECT_EQ(WideToUtf8(D.Result().MemberId), "M-1001");
  for (const std::string& C : H.Calls) EXPECT_EQ(C.find("583104"), std::string::npos) << C;
}

TEST(MemberVerification, RepeatedWrongCodesLockTheMember) {
  TStandInServer Server{"boxes_member_lock"};
  TAdministratorEmployee Employee;  // the editors' employee
  auto& Db = Server.Server->Database();
  struct Case {
    const char* Code;
    const char* Member;
    const char* Typed;
    int32_t Result;
  };
  const Case Cases[] = {
      {"CLUB", "M-1002", "", 1},       {"club", "M-1002", "920417", 1}, {"CLUB", "M-1003", "", 0},
      {"WINTER", "M-1002", "", 0},     {"CLUB", "", "", 0},            {"CLUB", "M-1002", "1", 2},
  };
  for (const Case& C : Cases) EXPECT_EQ(CheckPromoMember(Db, C.Code, C.Member, C.Typed), C.Result) << C.Member << C.Typed;
  for (int I = 1; I < MaxPromoMemberFailures; ++I) EXPECT_EQ(CheckPromoMember(Db, "CLUB", "M-1002", "1"), 2);
  // Locked now, even for the right code.
  EXPECT_EQ(CheckPromoMember(Db, "CLUB", "M-1002", "920417"), 3);
  EXPECT_EQ(CheckPromoMember(Db, "CLUB", "M-1001", "583104"), 1);  // other members keep theirs
}

TEST(PromoActionBox, AChosenActionBecomesTheOrdersSpecialTariffs) {
  TStandInServer Server{"boxes_promo_order"};
  TAdministratorEmployee Employee;  // the editors' employee
  THooks H(Server);
  TMessages M;
  OrderBookConnectHook() = [P = Server.Providers](TvkoOrderBookFrameTree& Book) { Book.SetAppServer(P); };
  {
    auto Editor = std::make_unique<TvkoOrderBookEditFrame>();
    Editor->resize(1200, 760);
    ASSERT_TRUE(Editor->Edit(Variant(1001), false));
    TpulAction* Hotel = nullptr;
    for (TpulAction* A : Editor->TourPointActions())
      if (A->Tag() == 101) Hotel = A;
    ASSERT_TRUE(Editor->NavigateTo(Hotel));
    auto* Box = dynamic_cast<TvkoOrderItemEditBox*>(Editor->GetCurrentOrderBox());
    ASSERT_NE(Box, nullptr);
    // The book's stored orders have begun (they are no longer edited): a new one next summer.
    ASSERT_TRUE(Editor->AddNewOrder());
    TDataSet* Order = Box->GetDataFrame()->GetDataSet();
    Order->FieldByName("HotelId")->SetAsInteger(1);
    Order->FieldByName("BeginDate")->SetValue(Variant(46600.0));
    Order->FieldByName("EndDate")->SetValue(Variant(46605.0));
    int Asked = 0;
    bool Verify = false;
    Box->OnVerifyMember = [&](const TvkcPromoActionMemberVerificationInfo& Info, const Variant&,
                              TvkcPromoActionMemberVerificationInfo& Result) {
      ++Asked;
      Result = Info;
      Result.MemberId = u"M-1001";
      Result.VerificationCode = Verify ? u"583104" : u"";
      return Verify;
    };
    // An action for everyone: its discount tariff, no member check.
    Box->vkcPromoActionBox->EnterPromoCode("WINTER");
    EXPECT_EQ(Asked, 0);
    EXPECT_EQ(Order->FieldByName("SpecDiscountTariffId")->AsInteger(), 2);
    // A club action whose member is not verified: the order keeps the previous action.
    Box->vkcPromoActionBox->EnterPromoCode("CLUB");
    EXPECT_EQ(Asked, 1);
    EXPECT_EQ(Box->vkcPromoActionBox->GetPromoActionId().AsInteger(), 5);
    EXPECT_TRUE(Order->FieldByName("SpecCommissionTariffId")->IsNull());
    // Verified: both special tariffs (the customer is no private person).
    Verify = true;
    Box->vkcPromoActionBox->EnterPromoCode("CLUB");
    EXPECT_EQ(Asked, 2);
    EXPECT_EQ(Box->vkcPromoActionBox->GetPromoActionId().AsInteger(), 6);
    EXPECT_EQ(Order->FieldByName("SpecDiscountTariffId")->AsInteger(), 2);
    EXPECT_EQ(Order->FieldByName("SpecCommissionTariffId")->AsInteger(), 3);
    EXPECT_EQ(WideToUtf8(Box->MemberVerificationInfo.MemberId), "M-1001");
    // Cleared: the tariffs go with it.
    Box->vkcPromoActionBox->ClearPromoAction();
    EXPECT_TRUE(Order->FieldByName("SpecDiscountTariffId")->IsNull());
    EXPECT_TRUE(Order->FieldByName("SpecCommissionTariffId")->IsNull());
    EXPECT_TRUE(M.Shown.empty()) << M.Shown.front();
    Editor->show();
    QApplication::processEvents();
    EXPECT_FALSE(RenderWidgetToPng(Box, "OrderItemEditBoxPromo").empty());
  }
  OrderBookConnectHook() = nullptr;
}

TEST(ServerDateTexts, IsoWhateverTheLocale) {
  struct Case {
    Variant Value;
    bool OmitMidnight;
    const char* Text;
  };
  const Case Cases[] = {
      {Variant(TDateTime(46371.0)), true, "2026-12-15"},
      {Variant(TDateTime(46371.0)), false, "2026-12-15T00:00:00"},
      {Variant(TDateTime(46371.5)), true, "2026-12-15T12:00:00"},
      {Variant(TDateTime(46371.0 + (14 * 3600 + 5 * 60 + 9) / 86400.0)), false, "2026-12-15T14:05:09"},
      {Variant(TDateTime(46371.0 - 0.0000001)), true, "2026-12-15"},  // a hair before midnight rounds to it
      {Variant::Null(), true, ""},
  };
  for (const Case& C : Cases) EXPECT_EQ(FormatServerDateText(C.Value, C.OmitMidnight), C.Text);
}
