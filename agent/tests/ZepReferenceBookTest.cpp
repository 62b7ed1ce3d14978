// The agent's navigation tree: the entries each kind of agent gets from its environment, and an
// agency's desktop against the stand-in.
#include <gtest/gtest.h>

#include <QApplication>

#include <algorithm>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "agent/zepReferenceBookDm.h"
#include "clientdata/DB.h"
#include "controls/pulFormRender.h"
#include "documents/zepOrderBookView.h"
#include "framework/desktop/bifNavBar.h"
#include "framework/garAppFramework.h"
#include "orders/customer/vkoOrderBookCustomerBox.h"
#include "orders/editor/vkoOrderEditBox.h"
#include "orders/editor/zepOrderBookEditFrm.h"
#include "orders/model/vkoReferenceBookItems.h"
#include "controls/grid/garDBCtrls.h"
#include "controls/grid/garGridDBDataController.h"
#include "controls/grid/garGridDBTableView.h"
#include "controls/grid/garLookupComboBox.h"
#include "clientdata/pulDataFrame.h"
#include "runtime/pulClassRegistry.h"
#include "runtime/pulVariants.h"
#include "testkit/DesktopTestKit.h"
#include "tourism/common/zepEnvironment.h"

namespace {

// The entries whose visibility the agent's kind and rights decide.
const char* const Decided[] = {"aeRooms", "aeSeats", "aeAbodeBlocks", "aeNewOrder", "aeOrders", "aeBaseDocuments",
                               "aeCustomerPayments", "aeBaseDocumentIndebtednessList", "aeCustomerRatingList",
                               "aeWalletPayment", "afSubagency", "aeSubagencyCard", "aeCommissionTariff",
                               "aeNewSubagencyCard", "aeSubagencyInvoice", "afReports", "aePersonalCardCustomers",
                               "aeTuneUser", "aeCustomerContractView", "aeNoticeReceiver"};

std::set<std::string> HiddenEntries(const TzepReferenceBookData& Data) {
  std::set<std::string> Out;
  for (const char* Name : Decided)
    if (auto* V = dynamic_cast<TgarApplicationViewTreeItem*>(Data.Entry(Name)); V && V->Hidden()) Out.insert(Name);
  return Out;
}

// The agent environment of a case, for the test's duration.
struct TAgentEnvironment {
  explicit TAgentEnvironment(const std::string& Attributes) {
    ZepEnvironment()->Load(TGUID{}, "<Environment><Variables " + Attributes + "/></Environment>");
  }
  ~TAgentEnvironment() { ZepEnvironment()->Load(TGUID{}, std::string()); }
};

std::vector<std::string> DesktopGroupCaptions(TbifDesktopForm* D) {
  std::vector<std::string> Out;
  TbifNavBar* Menu = D->bifNavBarFrame->nbMenu;
  for (int I = 0; I < Menu->GroupCount(); ++I) Out.push_back(Menu->Group(I)->Caption());
  return Out;
}

}  // namespace

TEST(ZepReferenceBook, EachKindOfAgentGetsTheEntriesItsContractAndRightsAllow) {
  struct Case {
    const char* Agent;
    const char* Attributes;
    std::set<std::string> Hidden;
  };
  const Case Cases[] = {
      {"a touragency in work that owns subagencies, holds blocks and a wallet",
       R"(TouragencyId="3" ContractDocumentStatus="2" IsSubagencyOwner="1" HasAbodeBlock="1" CanWalletPayment="1" CanTuneUser="1")",
       {"aePersonalCardCustomers", "aeNoticeReceiver"}},
      {"a touragency whose contract is not in work, with no subagencies, blocks, wallet or user rights",
       R"(TouragencyId="3" ContractDocumentStatus="1")",
       {"aeRooms", "aeSeats", "aeAbodeBlocks", "aeNewOrder", "aeOrders", "aeBaseDocuments", "aeCustomerPayments",
        "aeBaseDocumentIndebtednessList", "aeCustomerRatingList", "aeWalletPayment", "afSubagency", "aeSubagencyInvoice",
        "aePersonalCardCustomers", "aeTuneUser", "aeNoticeReceiver"}},
      {"a subagency in work that may not reserve in its owner's blocks",
       R"(TouragencyId="3" SubagencyId="8" ContractDocumentStatus="2" HasAbodeBlock="1")",
       {"aeAbodeBlocks", "aeBaseDocuments", "aeCustomerPayments", "aeBaseDocumentIndebtednessList", "aeCustomerRatingList",
        "aeWalletPayment", "aeSubagencyCard", "aeCommissionTariff", "aeNewSubagencyCard", "aeSubagencyInvoice",
        "aePersonalCardCustomers", "aeTuneUser", "aeNoticeReceiver"}},
      {"a subagency allowed its owner's blocks",
       R"(TouragencyId="3" SubagencyId="8" ContractDocumentStatus="2" HasAbodeBlock="1" SubagencyAllowReserveInOwnerBlocks="1" CanTuneUser="1")",
       {"aeBaseDocuments", "aeCustomerPayments", "aeBaseDocumentIndebtednessList", "aeCustomerRatingList", "aeWalletPayment",
        "aeSubagencyCard", "aeCommissionTariff", "aeNewSubagencyCard", "aeSubagencyInvoice", "aePersonalCardCustomers",
        "aeNoticeReceiver"}},
      {"a personal-card customer in work: no reports, no blocks",
       R"(PersonalCardId="4" DefaultPersonId="15" ContractDocumentStatus="2" HasAbodeBlock="1")",
       {"aeAbodeBlocks", "aeBaseDocuments", "aeCustomerPayments", "aeCustomerRatingList", "aeWalletPayment", "afSubagency",
        "afReports", "aeNoticeReceiver"}},
      {"a personal-card customer whose contract is not in work",
       R"(PersonalCardId="4" DefaultPersonId="15" ContractDocumentStatus="5")",
       {"aeRooms", "aeSeats", "aeAbodeBlocks", "aeNewOrder", "aeOrders", "aeBaseDocuments", "aeCustomerPayments",
        "aeBaseDocumentIndebtednessList", "aeCustomerRatingList", "aeWalletPayment", "afSubagency", "aeSubagencyInvoice",
        "afReports", "aeNoticeReceiver"}},
  };
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.Agent);
    TAgentEnvironment Env(C.Attributes);
    TzepReferenceBookData Data;
    Data.DataModuleCreate(nullptr);
    EXPECT_EQ(HiddenEntries(Data), C.Hidden);
    // A private person books under the names of its own.
    const bool Card = ZepEnvironment()->IsPersonalCardCustomer();
    EXPECT_EQ(Data.aeRooms->Caption(), Card ? "Бронирование проживания" : "Наличие номеров проживания");
    EXPECT_EQ(Data.aeSeats->Caption(), Card ? "Бронирование перевозки" : "Наличие мест перевозки");
  }
}

// A box of the agency's for transport orders, as a registered class of that name would make it.
class TAgencyTripBox : public TvkoOrderBookServiceLinkBox {
public:
  explicit TAgencyTripBox(QWidget* Parent) : TvkoOrderBookServiceLinkBox(102, Parent) {}
};

// From the module's creation on, the order books edit their orders in the agency's boxes: a kind
// whose agency class the program registers gets it, the others keep the program's own box; once
// the session's module goes, so do its classes.
TEST(ZepReferenceBook, AnAgentsOrderBooksEditTheirOrdersInTheAgencysBoxes) {
  RegisterClass<TAgencyTripBox, QWidget, QWidget>("TzepOrderBookTripOrderEditBox");
  TvkoOrderBoxFactory Program = OrderBoxFactory();
  OrderBoxFactory() = [](int32_t Kind, QWidget* Parent) { return new TvkoOrderBookServiceLinkBox(Kind, Parent); };
  TAgentEnvironment Env(R"(TouragencyId="3" ContractDocumentStatus="2")");
  QWidget Parent;
  auto IsAgencys = [&](int32_t Kind) {
    std::unique_ptr<TvkoOrderBookServiceLinkBox> Box(CreateOrderBox(Kind, &Parent));
    EXPECT_NE(Box, nullptr);
    EXPECT_EQ(Box->OrderType(), Kind);
    return dynamic_cast<TAgencyTripBox*>(Box.get()) != nullptr;
  };
  EXPECT_FALSE(IsAgencys(102)) << "the operator's session";
  {
    TzepReferenceBookData Data;
    Data.DataModuleCreate(nullptr);
    const std::pair<int32_t, const char*> Classes[] = {{101, "TzepOrderBookAbodeOrderEditBox"},
                                                       {102, "TzepOrderBookTripOrderEditBox"},
                                                       {103, "TzepOrderBookTransferOrderEditBox"},
                                                       {104, "TzepOrderBookServiceOrderEditBox"},
                                                       {105, "TzepOrderBookCustomOrderEditBox"}};
    for (const auto& [Kind, Class] : Classes) EXPECT_EQ(OrderItemEditClass(Kind), Class) << Kind;
    EXPECT_TRUE(IsAgencys(102));
    EXPECT_FALSE(IsAgencys(105)) << "no agency class: the program's box";
  }
  EXPECT_EQ(OrderItemEditClass(102), "");
  EXPECT_FALSE(IsAgencys(102));
  EXPECT_FALSE(SetOrderItemEditClass("asdAbodeOrderRoom", "TzepOrderBookAbodeOrderEditBox")) << "no order kind's document";
  UnregisterClassFactory("TzepOrderBookTripOrderEditBox");
  OrderBoxFactory() = Program;
}

// An agency's user gets the agent's folders instead of the operator's (and no administration),
// and its books under "Работа с заявками"; the operator's desktop has no agent folder.
TEST(ZepReferenceBook, AnAgencysDesktopIsTheAgentsTreeAndAnEmployeesTheOperators) {
  {
    TClientOnStandIn Operator;
    ASSERT_TRUE(Operator.Started());
    TbifDesktopForm* D = Operator.Desktop();
    ASSERT_NE(D, nullptr);
    EXPECT_NE(NavItem(D, "Заказы"), nullptr);
    EXPECT_EQ(NavItem(D, "Работа с заявками"), nullptr);
    EXPECT_EQ(GetApplicationEnvironmentKind(), 0) << "an employee works in the operator's edition";
    const std::vector<std::string> Groups = DesktopGroupCaptions(D);
    for (const char* Agent : {"Выбор тура", "Заявки и счета", "Отчеты"})
      EXPECT_EQ(std::count(Groups.begin(), Groups.end(), Agent), 0) << Agent;
  }
  EXPECT_EQ(OrderItemEditClass(101), "") << "the operator's boxes";
  TClientOnStandIn Client(u"agency");
  ASSERT_TRUE(Client.Started());
  TbifDesktopForm* D = Client.Desktop();
  ASSERT_NE(D, nullptr);
  SettleDesktop(D);
  EXPECT_EQ(OrderItemEditClass(101), "TzepOrderBookAbodeOrderEditBox");
  EXPECT_EQ(GetApplicationEnvironmentKind(), 1) << "an agent works in the agency edition";
  for (const char* Operator : {"Заказы", "Отели", "Валюты", "Реестр документов", "Наличие мест в отелях"})
    EXPECT_EQ(NavItem(D, Operator), nullptr) << Operator;
  // «Солнечный берег» works under its contract, owns subagencies, holds blocks and a wallet.
  // Its "Главная" stands first; the administration is not the agency's.
  EXPECT_EQ(DesktopGroupCaptions(D), (std::vector<std::string>{"Информация", "Выбор тура", "Заявки и счета", "Отчеты", "Субагентства",
                                                        "Личный кабинет"}));
  for (const char* Agent : {"Наличие номеров проживания", "Наличие мест перевозки", "Блоки проживания", "Работа с заявками",
                            "Запросы наличия", "Счета", "Кошелек", "Отчет по счетам", "Счета субагентства"})
    EXPECT_NE(NavItem(D, Agent), nullptr) << Agent;
  for (int I = 0; I < 2; ++I) D->bifNavBarFrame->nbMenu->Group(I)->SetExpanded(true);
  D->resize(1100, 760);
  QApplication::processEvents();
  EXPECT_FALSE(RenderWidgetToPng(D, "AgentDesktop").empty());
  NavItem(D, "Работа с заявками")->click();
  auto* Books = dynamic_cast<TzepOrderBookViewFrame*>(D->GetCurrentFrame());
  ASSERT_NE(Books, nullptr);
  EXPECT_EQ(Books->GetCaption(), "Работа с заявками");
}

// Иванов works under his personal card: the booking views under his own names, no reports, no
// subagencies, and the books of his card alone.
// One program, one session after another: an agency's user logs out and an employee logs in. The
// employee works in the operator's edition from the start, before the session's loads have run
// (the agent's edition outlived its session: the employee's books opened in the agency's editor,
// which refused to edit an annulled book); an agent asked about before its loads is an agent.
TEST(ZepReferenceBook, AnEmployeeAfterAnAgentInOneProgramWorksInTheOperatorsEdition) {
  {
    TClientOnStandIn Agent(u"sunclerk");
    ASSERT_TRUE(Agent.Started());
    EXPECT_EQ(GetApplicationEnvironmentKind(), 1) << "asked before the session's loads ran";
    EXPECT_EQ(std::string(OrderBookEditFrameClassName()), "TzepOrderBookEditFrame");
  }
  EXPECT_EQ(GetApplicationEnvironmentKind(), 0) << "no session";
  TClientOnStandIn Operator;
  ASSERT_TRUE(Operator.Started());
  EXPECT_EQ(GetApplicationEnvironmentKind(), 0);
  EXPECT_EQ(std::string(OrderBookEditFrameClassName()), "TvkoOrderBookEditFrame");
  EXPECT_EQ(OrderItemEditClass(101), "") << "the operator's boxes";
}

TEST(ZepReferenceBook, APersonalCardHolderGetsHisOwnDesktopAndHisCardsBooks) {
  TClientOnStandIn Client(u"card");
  ASSERT_TRUE(Client.Started());
  TbifDesktopForm* D = Client.Desktop();
  ASSERT_NE(D, nullptr);
  SettleDesktop(D);
  EXPECT_NE(NavItem(D, "Бронирование проживания"), nullptr);
  EXPECT_NE(NavItem(D, "Бронирование перевозки"), nullptr);
  std::shared_ptr<TzepEnvironment> Env = ZepEnvironment();
  EXPECT_TRUE(Env->IsPersonalCardCustomer());
  EXPECT_EQ(VarToIntOrZero(Env->GetPersonalCardId()), 1);
  EXPECT_EQ(VarToIntOrZero(Env->CurrentPersonId), 1) << "the card's default customer";
  EXPECT_EQ(VarToStr(Env->GetContractDocumentNumber()), "ПК-000101");
  EXPECT_EQ(Env->GetLoginState(), 0);
  for (const char* Absent : {"Наличие номеров проживания", "Блоки проживания", "Отчет по счетам", "Счета субагентства", "Заказы"})
    EXPECT_EQ(NavItem(D, Absent), nullptr) << Absent;
  const std::vector<std::string> Groups = DesktopGroupCaptions(D);
  for (const char* Absent : {"Отчеты", "Субагентства"}) EXPECT_EQ(std::count(Groups.begin(), Groups.end(), Absent), 0) << Absent;
  // 1532 is his card's book, 1534 another card's, 1601 an agency's.
  NavItem(D, "Работа с заявками")->click();
  auto* Books = dynamic_cast<TzepOrderBookViewFrame*>(D->GetCurrentFrame());
  ASSERT_NE(Books, nullptr);
  SetParam(Books, "DocNumbers", Variant("1532, 1534, 1601"));
  ASSERT_TRUE(Books->SetActivePage(Books->tsView));
  ASSERT_TRUE(WaitUntil([&] { return Books->DataSet()->Active(); }));
  std::vector<int32_t> Numbers;
  TDataSet* B = Books->DataSet();
  for (B->First(); !B->Eof(); B->Next()) Numbers.push_back(B->FieldByName("DocNumber")->AsInteger());
  EXPECT_EQ(Numbers, (std::vector<int32_t>{1532}));
  for (int I = 0; I < D->bifNavBarFrame->nbMenu->GroupCount(); ++I) D->bifNavBarFrame->nbMenu->Group(I)->SetExpanded(true);
  D->resize(1100, 760);
  QApplication::processEvents();
  EXPECT_FALSE(RenderWidgetToPng(D, "PersonalCardDesktop").empty());
}

// «Солнечный берег» owns a subagency network in the network «Солнечный берег» (5): its new book,
// opened from "Новая заявка", asks for the customer, and the touragencies offered are those with a
// contract in work in that network (itself and ИП Сидоров), not the agencies of the network
// «Приморье» (Приморские туры, Бухта Тур) or of none.
TEST(ZepReferenceBook, ANetworksAgencyStartsANewBookForAnAgencyOfItsNetwork) {
  TClientOnStandIn Client(u"agency");
  ASSERT_TRUE(Client.Started());
  TbifDesktopForm* D = Client.Desktop();
  ASSERT_NE(D, nullptr);
  SettleDesktop(D);
  auto* Page = OpenNavView<TzepOrderBookExecutiveEditFrame>(D, "Новая заявка");
  ASSERT_NE(Page, nullptr);
  auto* Editor = Page->findChild<TzepOrderBookEditFrame*>();
  ASSERT_NE(Editor, nullptr);
  EXPECT_EQ(Editor->GetDataFrame()->State(), TpulDataFrameState::dsNew);
  // The book is the agency's own, under the employee responsible for its contract, until another
  // customer is chosen.
  TDataSet* Book = Editor->GetDataFrame()->GetDataSet();
  EXPECT_EQ(VarToIntOrZero(Book->FieldByName("TouragencyId")->Value()), 3);
  EXPECT_EQ(VarToIntOrZero(Book->FieldByName("ResponsibleId")->Value()), 2);
  EXPECT_EQ(VarToIntOrZero(Book->FieldByName("PartnerOrgId")->Value()), 2);
  EXPECT_TRUE(Book->FieldByName("CorporativeClientId")->IsNull());
  QApplication::processEvents();
  TvkoOrderBookCustomerBox* Box = Editor->vkoOrderBookCustomerBox;
  ASSERT_TRUE(Box->isVisibleTo(Editor)) << "a network's agency chooses the customer";
  ASSERT_TRUE(Box->eTouragencyId->isVisibleTo(Box));
  TgarLookupComboBoxProperties* P = Box->eTouragencyId->GetProperties();
  TDataSource* List = P->DropDownListSource() ? P->DropDownListSource() : P->ListSource();
  ASSERT_NE(List, nullptr);
  if (!List->DataSet()->Active()) List->DataSet()->Open();
  Box->eTouragencyId->PrepareList();
  TgarGridDBDataController* C = Box->eTouragencyId->ListView()->DataController();
  C->SetKeyFieldNames("Id");
  ASSERT_TRUE(C->RecordFilter);
  std::set<int32_t> Listed, Offered;
  for (int R = 0; R < C->RecordCount(); ++R) {
    const int32_t Id = VarToIntOrZero(C->GetRecordKey(R));
    Listed.insert(Id);
    if (C->RecordFilter(C, R)) Offered.insert(Id);
  }
  Box->eTouragencyId->ReleaseList();
  EXPECT_EQ(Offered, (std::set<int32_t>{3, 4}));
  for (int32_t Other : {50, 51}) EXPECT_EQ(Listed.count(Other), 1u) << Other << " is listed, but not offered";
  D->resize(1280, 820);
  QApplication::processEvents();
  EXPECT_FALSE(RenderWidgetToPng(D, "AgentNewOrderBook").empty());
}
