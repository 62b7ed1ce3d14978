// The registry dialogs of an agent's bookings: the agent buys for itself, a private person with a
// personal card for its own current person (the only kind its dialogs serve), and a subagency that
// may not reserve in its owner's blocks is offered none of the owner's seats.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QLineEdit>
#include <QRadioButton>
#include <QTabWidget>

#include "availability/ui/vkoAvailabilityRequestOfferListDlg.h"
#include "availability/ui/vkoReservationBoardLoadBx.h"
#include "availability/ui/zepAbodeReservationRegistryDlg.h"
#include "availability/ui/zepAgencyViews.h"
#include "protocol/protCustomerTypes.h"
#include "availability/ui/zepTranspReservationRegistryDlg.h"
#include "clientdata/DB.h"
#include "controls/grid/garDBCtrls.h"
#include "controls/pulFormRender.h"
#include "orders/customer/vkoOrderBookCustomerBox.h"
#include "runtime/pulVariants.h"
#include "testkit/DesktopTestKit.h"
#include "testkit/pulDialogAnswers.h"
#include "tourism/common/zepEnvironment.h"

namespace {

constexpr double StayDay = 46543;  // 5 June 2027

// The agent logged in with the environment's variables; the program's own environment comes back
// at the end.
class TAgentSession {
public:
  explicit TAgentSession(const std::string& Variables) {
    auto Env = std::make_shared<TzepEnvironment>();
    Env->Load(TGUID{}, "<Environment><Variables " + Variables + "/></Environment>");
    SetVkoEnvironment(Env);
  }
  ~TAgentSession() { SetVkoEnvironment(ZepEnvironment()); }
};

// Card ПК-000101 of Иванов (person 1), who is its default customer.
constexpr char PersonalCardAgent[] =
    R"(PersonalCardId="1" DefaultPersonId="1" ContractDocumentNumber="ПК-000101" InternetWorkRuleId="1" PriceListId="1" CurrencyId="1" ExchangeRuleId="1")";
constexpr char TouragencyAgent[] = R"(TouragencyId="3" ReservationOrgId="2" PriceListId="1" CurrencyId="1" ExchangeRuleId="1")";

Variant HeaderValue(TvkoOrderBookCommonLightEditBox& E, const char* Field) { return E.Header()->FieldByName(Field)->Value(); }

}  // namespace

// The books an agent's bookings build are of the agent's stored customer type: a touragency's 1, a
// subagency's 4 and a card holder's private person 3 (the environment numbers them 1, 2 and 4, which
// the new book's editor had taken for a touragency, a corporate client and a subagency).
TEST(AgencyRegistryDialogs, AnAgentsBookedBookIsOfTheAgentsStoredCustomerType) {
  const struct {
    const char* Variables;
    int32_t CustomerType;
  } Cases[] = {{TouragencyAgent, protCustomerType::Touragency},
               {R"(TouragencyId="3" SubagencyId="7" PriceListId="1" CurrencyId="1" ExchangeRuleId="1")", protCustomerType::Subagency},
               {PersonalCardAgent, protCustomerType::PrivatePerson}};
  for (const auto& C : Cases) {
    TAgentSession Agent(C.Variables);
    EXPECT_EQ(AgentBookCustomerType(), C.CustomerType) << C.Variables;
  }
}

TEST(AgencyRegistryDialogs, APersonalCardAgentBuysForItsOwnPersonAndAnAgencyForItself) {
  // The agent's own user (no employee of the operator chooses buyers here): the card holder reads
  // the person of his card, the agency's user none of it.
  struct TCase {
    const char* Agent;
    bool Person;
    const char16_t* User;
  } Cases[] = {{PersonalCardAgent, true, u"card"}, {TouragencyAgent, false, u"agency"}};
  for (const TCase& C : Cases) {
    TClientOnStandIn Client(C.User);
    ASSERT_TRUE(Client.Started());
    TAgentSession Session(C.Agent);
    TvkoReservationBoardLoadBox Box;
    TvkoAbodeReservationDialogRecord R;
    R.HotelName = "Янтарь", R.BeginDate = StayDay, R.EndDate = StayDay + 3, R.Adults = 2;
    TzepAbodeReservationRegistryDialog Hotel(Box, R);
    TzepTranspReservationRegistryDialog Seats;
    // The transport dialog serves the card's kind from its making, and takes the person once its
    // parameters are loaded.
    TvkoOrderBookCustomerBox* SeatsBuyer = Seats.vkoOrderBookCommonLightEditBox->vkoOrderBookCustomerBox;
    ASSERT_NE(SeatsBuyer, nullptr);
    EXPECT_EQ(SeatsBuyer->PrivatePersonOnly, C.Person) << C.Agent;
    EXPECT_TRUE(VarIsEmptyValue(HeaderValue(*Seats.vkoOrderBookCommonLightEditBox, "PersonId")));
    Seats.LoadRegistryParams(TvkoTranspRegistryParams{}, {});
    for (TvkoOrderBookCommonLightEditBox* E : {Hotel.vkoOrderBookCommonLightEditBox, Seats.vkoOrderBookCommonLightEditBox}) {
      TvkoOrderBookCustomerBox* Buyer = E->vkoOrderBookCustomerBox;
      ASSERT_NE(Buyer, nullptr);
      EXPECT_TRUE(E->pBuyer->isHidden()) << "the agent buys for itself";
      if (!C.Person) {
        EXPECT_TRUE(VarIsEmptyValue(HeaderValue(*E, "PersonId")));
        EXPECT_TRUE(Buyer->rbTouragency->isEnabled());
        continue;
      }
      EXPECT_EQ(Buyer->GetCustomerKind(), ckPrivatePerson);
      EXPECT_EQ(VarToIntOrZero(HeaderValue(*E, "PersonId")), 1);
      EXPECT_EQ(Buyer->ePersonId->EditingText(), "Иванов Иван Петрович") << "named, not read as removed";
      EXPECT_EQ(VarToIntOrZero(HeaderValue(*E, "PersonalCardId")), 1);
      EXPECT_EQ(Buyer->ePersonalCardId->EditingText(), "ПК-000101");
      EXPECT_TRUE(Buyer->eIsTourist->isChecked()) << "the card's person travels";
      EXPECT_FALSE(Buyer->rbTouragency->isEnabled());
      EXPECT_FALSE(Buyer->rbCorporativeClient->isEnabled());
    }
    // A room paid on arrival is a private person's: the card's person may book it (his type is the
    // private person's), an agency not.
    for (TvkoOrderBookCommonLightEditBox* E : {Hotel.vkoOrderBookCommonLightEditBox, Seats.vkoOrderBookCommonLightEditBox}) {
      EXPECT_EQ(E->GetCustomerType(), C.Person ? 3 : 1) << C.Agent;
      EXPECT_EQ(E->IsPrivateCustomer(), C.Person) << C.Agent;
    }
    TvkoOfferRow OnArrival;
    OnArrival.Id = 1, OnArrival.RoomCategoryId = 11, OnArrival.Quantity = 2, OnArrival.OnArrivalPayment = true;
    Hotel.LoadOffers({OnArrival});
    std::vector<std::string> Said;
    AnswerModalFormsYes(Said);
    bool Reload = false;
    EXPECT_EQ(Hotel.CheckCustomer(Reload), C.Person) << C.Agent;
    FailUnansweredModalForms();
    // The message box ends the text with its period.
    std::string Refusal = OnArrivalPaymentCustomerText;
    Refusal += ".";
    EXPECT_EQ(Said, C.Person ? std::vector<std::string>{} : std::vector<std::string>{Refusal}) << C.Agent;
    if (C.Person) {
      // The card's person shown on the header page (the buyer's box itself stays hidden).
      TvkoOrderBookCommonLightEditBox* E = Hotel.vkoOrderBookCommonLightEditBox;
      E->pBuyer->show();
      Hotel.pcMain->setCurrentWidget(Hotel.tsOrderBookParams);
      Hotel.show();
      QApplication::processEvents();
      EXPECT_FALSE(RenderWidgetToPng(&Hotel, "AgencyPersonalCardRegistryDialog").empty());
      Hotel.hide();
    }
  }
}

TEST(AgencyRegistryDialogs, ASubagencyThatMayNotReserveInItsOwnersBlocksIsOfferedNoneOfTheirSeats) {
  TClientOnStandIn Client;
  ASSERT_TRUE(Client.Started());
  struct TCase {
    const char* Agent;
    bool Blocks;
  } Cases[] = {
      {R"(TouragencyId="3" ReservationOrgId="2")", true},
      {R"(TouragencyId="3" SubagencyId="8" ReservationOrgId="2" SubagencyAllowReserveInOwnerBlocks="0")", false},
      {R"(TouragencyId="3" SubagencyId="7" ReservationOrgId="2" SubagencyAllowReserveInOwnerBlocks="1")", true},
  };
  for (const TCase& C : Cases) {
    TAgentSession Session(C.Agent);
    TzepTranspReservationRegistryDialog D;
    TvkoTripRecord Out, Ret;
    Out.TripId = 501, Out.Date = TDateTime(46575), Out.TransportClassId = 1, Out.CarrierId = 44;
    TvkoTranspCustomer Customer;
    Customer.TouragencyId = 3, Customer.CurrencyId = 1, Customer.ExchangeRuleId = 1, Customer.PriceListId = 1;
    Customer.DocNumber = 0;
    D.Load(Variant::Null(), 11, 7, Out, Ret, Customer);
    EXPECT_EQ(VarIsEmptyValue(D.GetBlockTouragencyId()), !C.Blocks) << C.Agent;
    bool BlockOffered = false;
    for (TvkoTranspQuotaRow* Row : D.ShownRows(false)) BlockOffered = BlockOffered || !VarIsEmptyValue(Row->BlockId);
    EXPECT_EQ(BlockOffered, C.Blocks) << C.Agent;
  }
}

// Every kind of agent gets the agency's pages: a touragency, a subagency and a private person with a
// personal card (who is no touragency's); a user the server names no agent for does not.
TEST(AgencySessions, EveryKindOfAgentGetsTheAgencysPages) {
  struct TCase {
    const char* Agent;
    bool Agency;
  } Cases[] = {
      {TouragencyAgent, true},
      {R"(TouragencyId="3" SubagencyId="7" ReservationOrgId="2")", true},
      {PersonalCardAgent, true},
      {"", false},
  };
  for (const TCase& C : Cases) {
    TAgentSession Session(C.Agent);
    EXPECT_EQ(IsAgencyUserSession(), C.Agency) << C.Agent;
  }
}
