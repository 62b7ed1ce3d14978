// The order book's customer box against the stand-in on loopback: the customer kinds and the view
// modes a book's customer gives, the subagency row of a network owner, "(Все)" of the filter mode,
// the customer's environment from the server (contract, price list, currency), the refusals
// (a block booking, a suspended touragency, a closed contract, an organisation without a work rule
// with private persons) and the host's guard and listener.
#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QTest>
#include <QToolButton>
#include <filesystem>

#include "testkit/SessionTestKit.h"
#include "clientdata/DB.h"
#include "tourism/common/vkcCommonLookups.h"
#include "session/garClientApplication.h"
#include "controls/grid/garDBCtrls.h"
#include "controls/grid/garGridDBDataController.h"
#include "controls/grid/garGridDBTableView.h"
#include "controls/grid/garLookupComboBox.h"
#include "controls/pulControls.h"
#include "clientdata/pulDBClient.h"
#include "controls/pulFormRender.h"
#include "controls/pulForms.h"
#include "runtime/pulMultiLanguage.h"
#include "runtime/pulVariants.h"
#include "tourism/common/vkcCommonDm.h"
#include "tourism/common/vkcStartup.h"
#include "tourism/common/vkoCommonDm.h"
#include "tourism/common/vkoEnvironment.h"
#include "tourism/ui/vkcHyperLinks.h"
#include "tourism/ui/vkcReferenceViews.h"
#include "tourism/common/zepEnvironment.h"
#include "orders/model/vkoReferenceBookItems.h"
#include "orders/customer/vkoOrderBookCustomerBox.h"

namespace {

struct TTourismClient {
  std::string CacheFolder;
  TTourismClient() {
    CacheFolder = (std::filesystem::temp_directory_path() / ("voya_customer_" + std::to_string(getpid()))).string();
    std::filesystem::remove_all(CacheFolder);
    setenv("XDG_DATA_HOME", CacheFolder.c_str(), 1);
    InitializeClientApplication();
    InitializeVkc();
    // The tourism screens' repository, whose items the box takes.
    InitializeVkcUI();
  }
  ~TTourismClient() {
    FinalizeVkcUI();
    FinalizeVkc();
    FinalizeClientApplication();
    unsetenv("XDG_DATA_HOME");
    std::filesystem::remove_all(CacheFolder);
  }
};

// The book's record the box edits.
struct TBookRecord {
  TpulClientDataSet D;
  TDataSource Source;
  TBookRecord() {
    for (const char* F : {"Id", "TouragencyId", "SubagencyId", "CorporativeClientId", "PersonId", "TouragencyContractId",
                          "CorporativeClientContractId", "CurrencyId", "ExchangeRuleId"})
      D.FieldDefs().Add(F, ftInteger);
    D.CreateDataSet();
    D.Append();
    D.FieldByName("Id")->SetAsInteger(1);
    D.FieldByName("CurrencyId")->SetAsInteger(3);
    D.FieldByName("ExchangeRuleId")->SetAsInteger(9);
    D.Post();
    Source.SetDataSet(&D);
  }
  void Set(const char* Field, const Variant& V) {
    if (D.State() != dsEdit) D.Edit();
    D.FieldByName(Field)->SetValue(V);
  }
  Variant Get(const char* Field) { return D.FieldByName(Field)->Value(); }
};

// A host form with the book's customer restrictions and change handler.
class THost : public QWidget, public IvkoCustomerRestrictions, public IvkoCustomerChangeHandler {
public:
  bool BlockBooking = false;
  std::vector<uint8_t> RefusedKinds;
  std::vector<TvkoCustomerInfo> Told;
  bool IsCustomerFixed() override { return BlockBooking; }
  void CheckCustomerKind(uint8_t Kind, bool& Allowed) override {
    for (uint8_t K : RefusedKinds)
      if (K == Kind) Allowed = false;
  }
  void CustomerChanged(const TvkoCustomerInfo& Customer) override { Told.push_back(Customer); }
};

class TCustomerBox : public testing::Test {
protected:
  static void SetUpTestSuite() {
    Server = new TTestServer("customer_box");
    Tourism = new TTourismClient;
    Client = new TClient(Server->Port);
    Client->Session().Logins = {{"admin", "s3cret"}};
    Client->App.Session->Open();
    SetDataLanguageHook([] { return LanguageCodeToId("RUS"); });
  }
  static void TearDownTestSuite() {
    SetDataLanguageHook(nullptr);
    delete Client;
    delete Tourism;
    delete Server;
  }
  void SetUp() override {
    ASSERT_TRUE(Client->Session().IsOpen());
    ASSERT_NE(vkcCommonData(), nullptr);
    ASSERT_NE(vkoCommonData(), nullptr);
    SetModalFormTestHook([this](TpulForm& F) {
      for (QLabel* L : F.findChildren<QLabel*>())
        if (L->objectName() == "Message") Messages.push_back(L->text().toStdString());
      for (const char* B : {"OK", "Yes"})
        if (auto* Button = F.findChild<TpulButton*>(B)) {
          Button->click();
          return;
        }
    });
    Host = std::make_unique<THost>();
    Host->resize(420, 520);
    Box = new TvkoOrderBookCustomerBox(Host.get());
    Box->setGeometry(0, 0, 400, 300);
    Box->SetDataSource(&Book.Source);
  }
  void TearDown() override {
    Host.reset();
    SetModalFormTestHook([](TpulForm& F) { ADD_FAILURE() << "unanswered modal form: " << F.objectName().toStdString(); });
  }
  // Opens the box over the book as the order book editor does.
  void Init(bool DisplayOnly = false) {
    Box->Init(DisplayOnly, nullptr, [this](int32_t) { ++PersonChanges; }, nullptr, &Loading, nullptr, false, false);
    Host->show();
    QApplication::processEvents();
  }
  // Picks a value in a lookup as the user does.
  void Pick(TgarCustomEdit* E, const Variant& V) { E->SetEditValueAsTyped(V, true); }

  static TTestServer* Server;
  static TTourismClient* Tourism;
  static TClient* Client;
  TBookRecord Book;
  std::unique_ptr<THost> Host;
  TvkoOrderBookCustomerBox* Box = nullptr;
  bool Loading = false;
  int PersonChanges = 0;
  std::vector<std::string> Messages;
};

// A warning box's text: the message ends with a full stop.
std::string Shown(const char* Message) {
  std::string S = Message;
  return S.back() == '.' ? S : S + ".";
}
TTestServer* TCustomerBox::Server = nullptr;
TTourismClient* TCustomerBox::Tourism = nullptr;
TClient* TCustomerBox::Client = nullptr;

}  // namespace

// Demo customers: touragency 3 owns a subagency network (subagencies 7 and 8), touragency 4 does
// not; corporate clients 9 (contract in work) and 10 (closed); private person 1 with a card.
TEST_F(TCustomerBox, TheBookCustomerGivesTheKindAndTheViewMode) {
  const struct Case {
    const char* Name;
    Variant Touragency, Subagency, Client, Person;
    uint8_t Kind;
    int32_t Type;
    uint8_t Mode;
    bool SubagencyRow;
  } Cases[] = {
      // The demo user's head office sells to private persons only: an empty book waits for a person.
      {"CustomerBoxEmpty", Variant::Null(), Variant::Null(), Variant::Null(), Variant::Null(), ckPrivatePerson, 3, 1, false},
      {"CustomerBoxNetworkOwner", Variant(3), Variant::Null(), Variant::Null(), Variant::Null(), ckTouragency, 1, 1, true},
      {"CustomerBoxSubagency", Variant(3), Variant(7), Variant::Null(), Variant::Null(), ckSubagency, 4, 2, true},
      {"CustomerBoxTouragency", Variant(4), Variant::Null(), Variant::Null(), Variant::Null(), ckTouragency, 1, 2, false},
      {"CustomerBoxCorporativeClient", Variant::Null(), Variant::Null(), Variant(9), Variant::Null(), ckCorporativeClient, 2,
       2, false},
      {"CustomerBoxPrivatePerson", Variant::Null(), Variant::Null(), Variant::Null(), Variant(1), ckPrivatePerson, 3, 2,
       false},
  };
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.Name);
    Book.Set("TouragencyId", C.Touragency);
    Book.Set("SubagencyId", C.Subagency);
    Book.Set("CorporativeClientId", C.Client);
    Book.Set("PersonId", C.Person);
    Book.D.Post();
    Box->SetDataSource(&Book.Source);
    Init();
    EXPECT_EQ(Box->GetCustomerKind(), C.Kind);
    EXPECT_EQ(Box->GetCustomerType(), C.Type);
    EXPECT_EQ(Box->ViewMode(), C.Mode);
    EXPECT_EQ(Box->eSubagencyId->isVisible(), C.SubagencyRow);
    // Display mode: no kind buttons, the chosen customer under its label.
    EXPECT_EQ(Box->rbTouragency->isVisible(), C.Mode < 2);
    if (C.Mode == 2) {
      EXPECT_EQ(Box->lTouragency->isVisible(), !C.Touragency.IsNull());
      EXPECT_EQ(Box->lCorporativeClient->isVisible(), !C.Client.IsNull());
      EXPECT_EQ(Box->lPerson->isVisible(), !C.Person.IsNull());
    }
    EXPECT_FALSE(RenderWidgetToPng(Box, C.Name).empty());
  }
  // The chosen customer's name shows.
  EXPECT_EQ(Box->ePersonId->EditingText(), "Иванов Иван Петрович");
  EXPECT_EQ(Box->ePersonalCardId->EditingText(), "ПК-000101");
}

TEST_F(TCustomerBox, TheFilterModeReadsAll) {
  Init();
  Box->SetViewMode(0);
  QApplication::processEvents();
  for (TgarCustomEdit* E : {static_cast<TgarCustomEdit*>(Box->eTouragencyId), static_cast<TgarCustomEdit*>(Box->eCorporativeClientId)})
    E->Properties()->SetReadOnly(false);
  Box->SetViewMode(0);
  auto* Line = qobject_cast<QLineEdit*>(Box->eTouragencyId->InnerControl());
  ASSERT_NE(Line, nullptr);
  EXPECT_EQ(Line->placeholderText().toStdString(), "(Все)");
  EXPECT_FALSE(Box->ePersonId->isVisible());
  EXPECT_FALSE(RenderWidgetToPng(Box, "CustomerBoxFilter").empty());
  Box->SetViewMode(1);
  EXPECT_EQ(Line->placeholderText().toStdString(), "");
}

TEST_F(TCustomerBox, TheEnvironmentComesFromTheServer) {
  const struct Case {
    Variant Touragency, Subagency, Client;
    int32_t CustomerType;
    const char* ContractNumber;
    const char* ContractView;
    const char* Network;  // the agency's network as the box names it (nullptr: not checked)
  } Cases[] = {
      {Variant(3), Variant::Null(), Variant::Null(), 1, "ТА-2026/07", "№ ТА-2026/07 от 01.01.2026", "Солн.берег"},
      {Variant(3), Variant(7), Variant::Null(), 2, "СА-07/1", "", nullptr},
      {Variant::Null(), Variant::Null(), Variant(9), 3, "КК-2026/01", "№ КК-2026/01 от 01.01.2026", ""},
  };
  // The host writes the book while it loads.
  Loading = true;
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.ContractNumber);
    Book.Set("TouragencyId", C.Touragency);
    Book.Set("SubagencyId", C.Subagency);
    Book.Set("CorporativeClientId", C.Client);
    Book.D.Post();
    Init();
    std::shared_ptr<IvkoEnvironment> Env = Box->GetEnvironment();
    ASSERT_NE(Env, GetVkoEnvironment());
    EXPECT_EQ(Env->GetCustomerType(), C.CustomerType);
    EXPECT_EQ(Env->GetContractDocumentNumber().AsString(), C.ContractNumber);
    EXPECT_EQ(VarToIntDef(Env->GetPriceListId(), 0), 1);
    TvkoCustomerData Data;
    Box->GetCustomerData(Data);
    EXPECT_EQ(Data.Customer.Kind, Box->GetCustomerKind());
    EXPECT_TRUE(VarSameValues(Data.Customer.TouragencyId, C.Touragency));
    EXPECT_TRUE(VarSameValues(Data.Customer.CorporativeClientId, C.Client));
    EXPECT_EQ(VarToIntDef(Data.PriceInfo.Currency.CurrencyId, 0), 1);
    if (*C.ContractView) {
      EXPECT_EQ(Box->eContractView->EditingText(), C.ContractView);
      // The contract's status and the agency's network are named by their lookups, read-only.
      EXPECT_EQ(Box->eContractStatus->EditingText(), "В работе");
      EXPECT_TRUE(Box->eContractStatus->Properties()->ReadOnly());
    }
    if (C.Network) {
      EXPECT_EQ(Box->eTouragencyNetworkId->EditingText(), C.Network);
      EXPECT_EQ(Box->eTouragencyNetworkId->isVisibleTo(Box->pnlPartnerView), *C.Network != 0);
    }
  }
  EXPECT_TRUE(Box->pnlPartnerView->isVisible());
  EXPECT_EQ(Box->eContractStatus->EditingText(), "В работе");
  EXPECT_FALSE(RenderWidgetToPng(Box, "CustomerBoxContract").empty());
  // A closed corporate contract gives the user's own environment.
  Book.Set("CorporativeClientId", Variant(10));
  Book.D.Post();
  EXPECT_EQ(Box->GetEnvironment(), GetVkoEnvironment());
  // A touragency without a contract in work is refused.
  Book.Set("CorporativeClientId", Variant::Null());
  Book.Set("TouragencyId", Variant(6));
  Book.D.Post();
  EXPECT_THROW(Box->GetEnvironment(), EAbort);
  ASSERT_EQ(Messages.size(), 1u);
  EXPECT_EQ(Messages[0], Shown(vkoClosedContractMessage));
  // A hidden box answers with the user's own environment.
  Box->hide();
  EXPECT_EQ(Box->GetEnvironment(), GetVkoEnvironment());
}

TEST_F(TCustomerBox, KindButtonsClearTheOtherKindsAndTellTheHost) {
  Book.Set("TouragencyId", Variant(4));
  Book.D.Post();
  Box->Init(false, nullptr, nullptr, nullptr, &Loading, nullptr, true, false);
  Host->show();
  QApplication::processEvents();
  ASSERT_EQ(Box->ViewMode(), 1);
  Book.D.Edit();
  Box->rbCorporativeClient->click();
  EXPECT_TRUE(Book.Get("TouragencyId").IsNull());
  EXPECT_EQ(Box->GetCustomerKind(), ckCorporativeClient);
  EXPECT_FALSE(Box->eCorporativeClientId->Properties()->ReadOnly());
  EXPECT_TRUE(Box->eTouragencyId->Properties()->ReadOnly());
  Pick(Box->eCorporativeClientId, Variant(9));
  EXPECT_EQ(VarToIntDef(Book.Get("CorporativeClientId"), 0), 9);
  ASSERT_FALSE(Host->Told.empty());
  EXPECT_EQ(Host->Told.back().Kind, ckCorporativeClient);
  EXPECT_EQ(VarToIntDef(Host->Told.back().CorporativeClientId, 0), 9);
  EXPECT_EQ(Box->LastAcceptedCustomer().Kind, ckCorporativeClient);
  // A kind the host refuses: the last accepted kind's button again, nothing cleared.
  Host->RefusedKinds = {ckTouragency};
  Box->rbTouragency->click();
  EXPECT_TRUE(Box->rbCorporativeClient->isChecked());
  EXPECT_EQ(VarToIntDef(Book.Get("CorporativeClientId"), 0), 9);
  Host->RefusedKinds.clear();
  // Entering the touragency lookup chooses its kind.
  Box->rbTouragency->click();
  EXPECT_TRUE(Book.Get("CorporativeClientId").IsNull());
  Pick(Box->eTouragencyId, Variant(3));
  QApplication::processEvents();
  EXPECT_TRUE(Box->eSubagencyId->isVisible());
  Pick(Box->eSubagencyId, Variant(8));
  EXPECT_EQ(Box->GetCustomerKind(), ckSubagency);
  EXPECT_EQ(Host->Told.back().Kind, ckSubagency);
  EXPECT_TRUE(Messages.empty());
  EXPECT_FALSE(RenderWidgetToPng(Box, "CustomerBoxEditing").empty());
}

// A sub-agency's book put in editing keeps its sub-agency: the agency editor shows the record
// again, which is no change of agency.
TEST_F(TCustomerBox, EditingASubagencysBookKeepsItsSubagency) {
  Book.Set("TouragencyId", Variant(3));
  Book.Set("SubagencyId", Variant(7));
  Book.D.Post();
  Init();
  Book.D.Edit();
  QApplication::processEvents();
  EXPECT_EQ(VarToIntDef(Book.Get("SubagencyId"), 0), 7);
  EXPECT_EQ(VarToIntDef(Book.Get("TouragencyId"), 0), 3);
}

// The agency drop-down draws agencies whose contract in work is of another main organisation
// (agency 5, of «Балтика») in the foreign style; the user's own (agencies 3 and 4) keep the list's
// look, and so does the focused row.
TEST_F(TCustomerBox, AgenciesOfAnotherMainOrganisationAreForeignInTheDropDown) {
  Init();
  Book.D.Edit();
  Box->rbTouragency->click();
  TgarLookupComboBoxProperties* P = Box->eTouragencyId->GetProperties();
  TDataSource* List = P->DropDownListSource() ? P->DropDownListSource() : P->ListSource();
  ASSERT_NE(List, nullptr);
  if (!List->DataSet()->Active()) List->DataSet()->Open();
  Box->eTouragencyId->PrepareList();
  TgarGridDBTableView* V = Box->eTouragencyId->ListView();
  TgarGridDBDataController* C = V->DataController();
  C->SetKeyFieldNames("Id");
  ASSERT_GT(C->ColumnCount(), 0);
  const TgarGridColumn* Col = C->Column(0);
  ASSERT_TRUE(Col->OnGetContentStyle);
  const int Own = C->FindRecordIndexByKey(Variant(3)), Other = C->FindRecordIndexByKey(Variant(4));
  ASSERT_GE(Own, 0);
  ASSERT_GE(Other, 0);
  V->FocusRecord(Own);
  EXPECT_EQ(Col->OnGetContentStyle(C, Other, Col), nullptr);
  // The list of every agency (a user who sees all organisations) shows agency 5 too.
  TpulClientDataSet Agencies;
  Agencies.FieldDefs().Add("Id", ftInteger);
  Agencies.CreateDataSet();
  for (int Id : {3, 5}) {
    Agencies.Append();
    Agencies.FieldByName("Id")->SetAsInteger(Id);
    Agencies.Post();
  }
  TDataSource Source;
  Source.SetDataSet(&Agencies);
  TgarGridDBDataController All;
  All.AddColumn("Id");
  All.SetKeyFieldNames("Id");
  All.SetDataSource(&Source);
  ASSERT_TRUE(Box->eTouragencyId->OnGetLookupStyle);
  EXPECT_EQ(Box->eTouragencyId->OnGetLookupStyle(&All, All.FindRecordIndexByKey(Variant(5))), &GarForeignStyle());
  EXPECT_EQ(Box->eTouragencyId->OnGetLookupStyle(&All, All.FindRecordIndexByKey(Variant(3))), nullptr);
}

// A corporate client is offered when its contract in work names a main organisation; a user who
// may not see every organisation is offered only the clients of the user's own.
TEST(CustomerBoxRules, ACorporateClientIsOfferedByItsContractsMainOrganisation) {
  const Variant None = Variant::Null();
  const struct {
    Variant Client, User;
    bool FullList, Offered;
  } Cases[] = {
      {None, Variant(1), true, false}, {Variant(1), Variant(1), false, true}, {Variant(5), Variant(1), false, false},
      {Variant(5), Variant(1), true, true}, {Variant(5), None, false, true},
  };
  for (const auto& C : Cases)
    EXPECT_EQ(IsCorporativeClientOffered(C.Client, C.User, C.FullList), C.Offered)
        << VarToStr(C.Client) << " for " << VarToStr(C.User) << (C.FullList ? " (full list)" : "");
}

TEST_F(TCustomerBox, TheCorporateClientDropDownOffersClientsWithAContractInWork) {
  Init();
  Book.D.Edit();
  Box->rbCorporativeClient->click();
  TgarLookupComboBoxProperties* P = Box->eCorporativeClientId->GetProperties();
  TDataSource* List = P->DropDownListSource() ? P->DropDownListSource() : P->ListSource();
  ASSERT_NE(List, nullptr);
  if (!List->DataSet()->Active()) List->DataSet()->Open();
  Box->eCorporativeClientId->PrepareList();
  TgarGridDBDataController* C = Box->eCorporativeClientId->ListView()->DataController();
  C->SetKeyFieldNames("Id");
  ASSERT_TRUE(C->RecordFilter);
  const int Client = C->FindRecordIndexByKey(Variant(9));
  ASSERT_GE(Client, 0);
  EXPECT_TRUE(C->RecordFilter(C, Client));
  // A partner without a corporate client contract in work, were it listed, is not offered.
  TpulClientDataSet Partners;
  Partners.FieldDefs().Add("Id", ftInteger);
  Partners.CreateDataSet();
  for (int Id : {9, 10}) {
    Partners.Append();
    Partners.FieldByName("Id")->SetAsInteger(Id);
    Partners.Post();
  }
  TDataSource Source;
  Source.SetDataSet(&Partners);
  TgarGridDBDataController All;
  All.AddColumn("Id");
  All.SetKeyFieldNames("Id");
  All.SetDataSource(&Source);
  EXPECT_TRUE(C->RecordFilter(&All, All.FindRecordIndexByKey(Variant(9))));
  EXPECT_FALSE(C->RecordFilter(&All, All.FindRecordIndexByKey(Variant(10))));
  Box->eCorporativeClientId->ReleaseList();
}

// A box that clears the other kinds itself (no data frame does it for it): the clearing's own
// changes must not start another round of clearing.
TEST_F(TCustomerBox, ABoxThatClearsTheOtherKindsClearsThemOnce) {
  Book.Set("TouragencyId", Variant(4));
  Book.D.Post();
  Box->ClearOtherKinds = true;
  Box->Init(false, nullptr, nullptr, nullptr, &Loading, nullptr, true, false);
  Host->show();
  QApplication::processEvents();
  Book.D.Edit();
  Box->rbCorporativeClient->click();
  Pick(Box->eCorporativeClientId, Variant(9));
  EXPECT_EQ(Box->GetCustomerKind(), ckCorporativeClient);
  EXPECT_TRUE(Book.Get("TouragencyId").IsNull());
  EXPECT_EQ(VarToIntDef(Book.Get("CorporativeClientId"), 0), 9);
  Box->rbPerson->click();
  Pick(Box->ePersonId, Variant(1));
  EXPECT_EQ(Box->GetCustomerKind(), ckPrivatePerson);
  EXPECT_TRUE(Book.Get("CorporativeClientId").IsNull());
  EXPECT_EQ(VarToIntDef(Book.Get("PersonId"), 0), 1);
  ASSERT_FALSE(Host->Told.empty());
  EXPECT_EQ(Host->Told.back().Kind, ckPrivatePerson);
}

// A box over no record (a filter's or a dialog's chooser) that clears the other kinds: its
// editors' clearing tells it of a change each time, which must not start another round.
TEST_F(TCustomerBox, ABoxOverNoRecordChangesItsKind) {
  Box->SetDataSource(nullptr);
  Box->ClearOtherKinds = true;
  Box->Init(false, nullptr, nullptr, nullptr, &Loading, nullptr, true, false);
  Host->show();
  QApplication::processEvents();
  for (QRadioButton* B : {Box->rbCorporativeClient, Box->rbTouragency, Box->rbPerson}) B->click();
  EXPECT_EQ(Box->GetCustomerKind(), ckPrivatePerson);
  EXPECT_EQ(Box->LastAcceptedCustomer().Kind, ckPrivatePerson);
}

TEST_F(TCustomerBox, ABlockBookingOrASuspendedTouragencyKeepsTheCustomer) {
  Book.Set("TouragencyId", Variant(4));
  Book.D.Post();
  Box->Init(false, nullptr, nullptr, nullptr, &Loading, nullptr, true, false);
  Host->show();
  QApplication::processEvents();
  Book.D.Edit();
  // A block booking: the change is refused, and the previous customer is back after the loop turns.
  Host->BlockBooking = true;
  Pick(Box->eTouragencyId, Variant(5));
  ASSERT_EQ(Messages.size(), 1u);
  EXPECT_EQ(Messages[0], Shown(vkoBlockBookingCustomerChangeMessage));
  QApplication::processEvents();
  EXPECT_EQ(VarToIntDef(Book.Get("TouragencyId"), 0), 4);
  Host->BlockBooking = false;
  // A suspended touragency contract: a warning, the lookup goes back.
  Pick(Box->eTouragencyId, Variant(12));
  ASSERT_EQ(Messages.size(), 2u);
  EXPECT_EQ(Messages[1], Shown(vkoSuspendedTouragencyMessage));
  EXPECT_EQ(VarToIntDef(Book.Get("TouragencyId"), 0), 4);
  // Another touragency is taken.
  Pick(Box->eTouragencyId, Variant(5));
  EXPECT_EQ(VarToIntDef(Book.Get("TouragencyId"), 0), 5);
  EXPECT_EQ(Messages.size(), 2u);
}

// The user picks an agency whose contract in work lies in another main organisation: asked once;
// Cancel puts the agency before back, OK keeps the new one.
TEST_F(TCustomerBox, AnAgencyOfAnotherMainOrganisationIsAskedAbout) {
  Book.Set("TouragencyId", Variant(3));
  Book.D.Post();
  Box->Init(false, nullptr, nullptr, nullptr, &Loading, nullptr, true, false);
  Host->show();
  Host->activateWindow();
  QApplication::setActiveWindow(Host.get());
  Box->eTouragencyId->InnerControl()->setFocus();
  QApplication::processEvents();
  ASSERT_TRUE(Box->eTouragencyId->Focused());
  Book.D.Edit();
  std::vector<std::string> Asked;
  bool Answer = false;
  ConfirmWarningHook() = [&](const std::string& Text, int32_t) {
    Asked.push_back(Text);
    return Answer;
  };
  Pick(Box->eTouragencyId, Variant(5));
  ASSERT_EQ(Asked.size(), 1u);
  EXPECT_EQ(Asked[0],
            "Выбранный покупатель заключил договор с другой главной организацией. Хотите продолжить оформление заявки на "
            "данного покупателя?");
  EXPECT_EQ(VarToIntDef(Book.Get("TouragencyId"), 0), 3);
  // An agency of the employee's own main organisation is taken without a question.
  Pick(Box->eTouragencyId, Variant(3));
  EXPECT_EQ(Asked.size(), 1u);
  Answer = true;
  Pick(Box->eTouragencyId, Variant(5));
  EXPECT_EQ(Asked.size(), 2u);
  EXPECT_EQ(VarToIntDef(Book.Get("TouragencyId"), 0), 5);
  ConfirmWarningHook() = nullptr;
  EXPECT_TRUE(Messages.empty());
}

TEST_F(TCustomerBox, APrivatePersonNeedsTheOrganisationsWorkRule) {
  Box->Init(false, nullptr, nullptr, nullptr, &Loading, nullptr, true, false);
  Host->show();
  QApplication::processEvents();
  Book.D.Edit();
  // The root organisation has no work rule with private persons.
  Box->OrderBookOrgId = Variant(1);
  Box->rbPerson->click();
  ASSERT_EQ(Messages.size(), 1u);
  EXPECT_EQ(Messages[0], Shown(vkoNoPersonWorkRuleMessage));
  EXPECT_TRUE(Box->rbTouragency->isChecked());
  EXPECT_EQ(VarToIntDef(Book.Get("CurrencyId"), 0), 3);
  EXPECT_EQ(VarToIntDef(Book.Get("ExchangeRuleId"), 0), 9);
  // The Sochi branch's rule gives the book its currency and exchange rule.
  Box->OrderBookOrgId = Variant(3);
  Box->rbPerson->click();
  EXPECT_EQ(Messages.size(), 1u);
  EXPECT_TRUE(Box->rbPerson->isChecked());
  EXPECT_EQ(VarToIntDef(Book.Get("CurrencyId"), 0), 1);
  EXPECT_EQ(VarToIntDef(Book.Get("ExchangeRuleId"), 0), 2);
  EXPECT_TRUE(Box->eIsTourist->isChecked());
  // The person is found by search and picked.
  Box->SearchPersons("Петров");
  Pick(Box->ePersonId, Variant(3));
  EXPECT_EQ(VarToIntDef(Book.Get("PersonId"), 0), 3);
  EXPECT_EQ(Box->GetCustomerKind(), ckPrivatePerson);
  EXPECT_EQ(Box->ePersonalCardId->EditingText(), "ПК-000102");
  std::shared_ptr<IvkoEnvironment> Env = Box->GetEnvironment();
  EXPECT_EQ(Env->GetCustomerType(), 4);
  EXPECT_EQ(VarToIntDef(Env->GetPhysicalPersonId(), 0), 3);
  EXPECT_FALSE(RenderWidgetToPng(Box, "CustomerBoxPerson").empty());
}

// The private persons created from the box go to the server once, when the host validates.
TEST_F(TCustomerBox, CollectedPersonsGoToTheServerOnce) {
  Box->AddFilterId(Variant(101));
  Box->AddFilterId(Variant::Null());
  Box->AddFilterId(Variant(102));
  EXPECT_EQ(Box->CollectedIds(), (std::vector<int32_t>{101, 102}));
  auto Submitted = [&] {
    auto& Db = Server->Server->Database();
    std::lock_guard Guard(Db.Lock());
    std::vector<int> Ids;
    for (auto& Row : Db.Query("SELECT PersonId FROM vkc_submittedperson ORDER BY Id", {}).Rows) Ids.push_back(Row[0].AsInteger());
    return Ids;
  };
  const size_t Before = Submitted().size();
  Box->ApplyCollectedIds();
  EXPECT_TRUE(Box->CollectedIds().empty());
  std::vector<int> After = Submitted();
  ASSERT_EQ(After.size(), Before + 2);
  EXPECT_EQ(std::vector<int>(After.end() - 2, After.end()), (std::vector<int>{101, 102}));
  Box->ApplyCollectedIds();
  EXPECT_EQ(Submitted().size(), Before + 2);
}

// The agency edition chooses no kind: the box holds only what the agency's user may buy for, each
// row under its caption in the top row's place.
TEST_F(TCustomerBox, TheAgencyEditionShowsOnlyTheRowsItsUserMayChoose) {
  std::shared_ptr<IvkoEnvironment> Own = GetVkoEnvironment();
  ApplicationEnvironmentKindHook() = [] { return 1; };
  const struct Case {
    const char* Name;
    const char* Variables;
    bool PrivateOnly;
    Variant Touragency;
    bool Touragency_, Subagency, Person;
  } Cases[] = {
      {"CustomerBoxAgencyPrivateOnly", R"(TouragencyId="4")", true, Variant::Null(), false, false, true},
      {"CustomerBoxAgencyNetwork", R"(TouragencyId="4" TouragencyNetworkId="2" CanAccessNetworkOrders="1")", false, Variant::Null(),
       true, false, false},
      {"CustomerBoxAgencySubagencies", R"(TouragencyId="3")", false, Variant(3), false, true, false},
  };
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.Name);
    auto Agency = std::make_shared<TzepEnvironment>();
    Agency->Load(TGUID{}, std::string("<Environment><Variables ") + C.Variables + "/></Environment>");
    SetVkoEnvironment(Agency);
    Book.Set("TouragencyId", C.Touragency);
    Book.Set("SubagencyId", Variant::Null());
    Book.Set("CorporativeClientId", Variant::Null());
    Book.Set("PersonId", Variant::Null());
    Book.D.Post();
    Box->PrivatePersonOnly = C.PrivateOnly;
    Box->SetDataSource(&Book.Source);
    Init();
    Box->SetViewMode(1);
    QApplication::processEvents();
    for (QWidget* W : std::initializer_list<QWidget*>{Box->rbTouragency, Box->rbCorporativeClient, Box->rbPerson, Box->eCorporativeClientId})
      EXPECT_FALSE(W->isVisible()) << W->objectName().toStdString();
    EXPECT_EQ(Box->eTouragencyId->isVisible(), C.Touragency_);
    EXPECT_EQ(Box->lTouragency->isVisible(), C.Touragency_);
    EXPECT_EQ(Box->eSubagencyId->isVisible(), C.Subagency);
    EXPECT_EQ(Box->ePersonId->isVisible(), C.Person);
    EXPECT_EQ(Box->lPerson->isVisible(), C.Person);
    // A person is found by search, never picked from a drop-down.
    EXPECT_FALSE(Box->ePersonId->findChild<QToolButton*>("Button0")->isVisibleTo(Box->ePersonId));
    // The one row shown stands first: its caption at the top, its editor below, the box ends under it.
    QLabel* Caption = C.Person ? Box->lPerson : C.Subagency ? Box->lSubagencyId : Box->lTouragency;
    QWidget* Editor = C.Person ? static_cast<QWidget*>(Box->ePersonId) : C.Subagency ? static_cast<QWidget*>(Box->eSubagencyId)
                                                                                    : static_cast<QWidget*>(Box->eTouragencyId);
    EXPECT_EQ(Caption->y(), Box->fontMetrics().height() + 4);
    EXPECT_GT(Editor->y(), Caption->geometry().bottom());
    const int Last = C.Person ? Box->eIsTourist->geometry().bottom() : Editor->geometry().bottom();
    EXPECT_GT(Box->height(), Last);
    EXPECT_LT(Box->height(), Last + 24);
    EXPECT_FALSE(RenderWidgetToPng(Box, C.Name).empty());
  }
  Box->PrivatePersonOnly = false;
  ApplicationEnvironmentKindHook() = nullptr;
  SetVkoEnvironment(Own);
}

TEST_F(TCustomerBox, ThePersonsCardAndTheContractShowThroughTheRepositorysItems) {
  // A private person's card: the item's editor, read-only, whose only button shows the card.
  Book.Set("PersonId", Variant(1));
  Book.D.Post();
  Box->SetDataSource(&Book.Source);
  Init();
  EXPECT_EQ(Box->ePersonalCardId->EditingText(), "ПК-000101");
  EXPECT_TRUE(Box->ePersonalCardId->isVisible());
  TgarEditProperties* P = Box->ePersonalCardId->Properties();
  EXPECT_TRUE(P->ReadOnly());
  ASSERT_EQ(P->Buttons().size(), 2u);
  EXPECT_FALSE(P->Buttons()[0].Visible);
  EXPECT_TRUE(P->Buttons()[1].Visible);
  EXPECT_EQ(P->Buttons()[1].Kind, bkGlyph);
  EXPECT_EQ(P->Buttons()[1].Hint, VkcListedRecordButtonHint);
  EXPECT_FALSE(RenderWidgetToPng(Host.get(), "CustomerBoxPersonalCardItem").empty());
  Box->ePersonalCardId->ClickButton(1);
  QApplication::processEvents();
  QWidget* Card = nullptr;
  for (QWidget* W : QApplication::topLevelWidgets())
    if (W->objectName() == "vkcRecordCard" && W->isVisible()) Card = W;
  ASSERT_NE(Card, nullptr);
  EXPECT_EQ(Card->windowTitle().toStdString(), "ПК-000101 (только просмотр)");
  auto* Number = Card->findChild<QLineEdit*>("PersonalCardNumber");
  ASSERT_NE(Number, nullptr);
  EXPECT_EQ(Number->text().toStdString(), "ПК-000101");
  EXPECT_TRUE(Number->isReadOnly());
  Card->close();
  QApplication::processEvents();

  // A touragency's contract: the item's editor names it, read-only, without buttons.
  Loading = true;
  Book.Set("PersonId", Variant::Null());
  Book.Set("TouragencyId", Variant(3));
  Book.D.Post();
  Init();
  EXPECT_EQ(Box->eContractView->EditingText(), "№ ТА-2026/07 от 01.01.2026");
  EXPECT_TRUE(Box->eContractView->Properties()->ReadOnly());
  for (const TgarEditButton& B : Box->eContractView->Properties()->Buttons()) EXPECT_FALSE(B.Visible);
}
