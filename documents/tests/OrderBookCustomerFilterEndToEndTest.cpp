// The order book list's customer tab through the real client and the real stand-in on loopback: the
// customer filter box writes the list's parameters as the user picks a customer type, an agency
// (narrowed to agencies with a contract) and a subagency, and the list then shows only that
// customer's books; the private-person page finds the books of persons by name.
#include <QApplication>
#include <QGridLayout>
#include <QLabel>
#include <QTabWidget>
#include <QTemporaryDir>

#include "connection/bifConnectionContext.h"
#include "controls/pulControls.h"
#include "controls/grid/garLookupComboBox.h"
#include "controls/grid/garDBCtrls.h"
#include "controls/pulFormRender.h"
#include "controls/pulForms.h"
#include "documents/vkoOrderBookView.h"
#include "framework/desktop/bifClientApplication.h"
#include "framework/desktop/bifDesktopForm.h"
#include "framework/select/garUserEditBox.h"
#include "framework/select/garUserEditExFrame.h"
#include "framework/garDBClient.h"
#include "runtime/pulCodePage.h"
#include "runtime/pulVariants.h"
#include "testkit/TestServer.h"
#include "testkit/DesktopTestKit.h"
#include "tourism/boxes/vkoCustomerParamBoxes.h"
#include "testkit/pulDialogAnswers.h"
#include "testkit/pulGridTyping.h"

namespace {

std::vector<int> Column(TDataSet& D, const char* Field) {
  std::vector<int> L;
  for (D.First(); !D.Eof(); D.Next()) L.push_back(VarToIntDef(D.FieldByName(Field)->Value(), 0));
  return L;
}

// A logged-in client on the stand-in with the order book list open on its parameters, the
// creation days from 2000 on.
struct OrderBookCustomerFilterEndToEnd : ::testing::Test {
  QTemporaryDir Dir;
  std::unique_ptr<TStandIn> Server;
  TbifClientApplication* App = nullptr;
  std::vector<std::string> Messages;
  TvkoOrderBookView* View = nullptr;
  TDataSet* P = nullptr;
  void SetUp() override {
    Server = std::make_unique<TStandIn>(Dir.path().toStdString());
    ASSERT_GT(Server->Port(), 0);
    App = StartClientOn(*Server);
    ASSERT_TRUE(App->Started());
    SetModalFormTestHook([this](TpulForm& F) { AnswerModalFormYes(F, Messages); });
    View = new TvkoOrderBookView(GetDesktopForms().at(0));
    View->resize(1100, 760);
    View->Open();
    View->show();
    QApplication::processEvents();
    P = View->DataFrameParams();
    if (P->State() == dsBrowse) P->Edit();
    P->FieldByName("CreationTimeFrom")->SetValue(Variant(TDateTime(36526)));  // 1 January 2000
  }
  void TearDown() override {
    delete View;
    SetModalFormTestHook(nullptr);
    if (App) App->Stop();
  }
};

}  // namespace

TEST_F(OrderBookCustomerFilterEndToEnd, TheCustomerTabFiltersTheListOnTheServer) {
  TvkoOrderBookCustomerParamExtEditBox* Box = View->vkoCustomerParamBox;
  ASSERT_NE(Box, nullptr);
  View->pcParams->setCurrentWidget(View->Tab("tsCustomer"));

  // An agency of the network "Солнечный берег" that owns subagencies, then one of its subagencies.
  Box->eTypePartner->SetEditValueAsTyped(Variant(1), true);
  auto* Agencies = Box->vkoTouragencyGeoGroupBox;
  Agencies->eTouragencyNetworkId->SetEditValueAsTyped(Variant(5), true);
  std::vector<int> Offered;
  TpulClientDataSet& List = Agencies->vkcPartnerBox->dsPartner();
  for (List.First(); !List.Eof(); List.Next()) Offered.push_back(VarToIntDef(List.FieldByName("Id")->Value(), 0));
  EXPECT_EQ(Offered, (std::vector<int>{3, 4}));
  Agencies->vkcPartnerBox->ePartnerId->SetEditValueAsTyped(Variant(3), true);
  EXPECT_EQ(VarToIntDef(P->FieldByName("CustomerType")->Value(), 0), 1);
  EXPECT_EQ(VarToIntDef(P->FieldByName("TouragencyId")->Value(), 0), 3);
  EXPECT_EQ(VarToIntDef(P->FieldByName("TouragencyNetworkId")->Value(), 0), 5);
  EXPECT_EQ(View->pcParams->tabText(View->pcParams->indexOf(View->Tab("tsCustomer"))).toStdString(), "Покупатель*");
  View->resize(1100, 760);
  QApplication::processEvents();
  EXPECT_FALSE(RenderWidgetToPng(View, "OrderBookListCustomerTab").empty());
  ASSERT_TRUE(View->SetActivePage(View->tsView));
  std::vector<int> Agency = Column(*View->DataSet(), "TouragencyId");
  ASSERT_FALSE(Agency.empty());
  for (int A : Agency) EXPECT_EQ(A, 3);
  const size_t AllOfTheAgency = Agency.size();

  ASSERT_TRUE(View->SetActivePage(View->tsParams));
  if (P->State() == dsBrowse) P->Edit();
  Agencies->vkcSubagencyBox->ePartnerId->SetEditValueAsTyped(Variant(7), true);
  EXPECT_TRUE(VarToBoolDef(P->FieldByName("IsOnlySubagency")->Value(), false));
  ASSERT_TRUE(View->SetActivePage(View->tsView));
  std::vector<int> Subagency = Column(*View->DataSet(), "SubagencyId");
  EXPECT_LE(Subagency.size(), AllOfTheAgency);
  for (int S : Subagency) EXPECT_EQ(S, 7);

  // A private person by a part of the name: the agency's choices go with the type.
  ASSERT_TRUE(View->SetActivePage(View->tsParams));
  if (P->State() == dsBrowse) P->Edit();
  Box->eTypePartner->SetEditValueAsTyped(Variant(3), true);
  for (const char* F : {"TouragencyId", "SubagencyId", "TouragencyNetworkId"}) EXPECT_TRUE(P->FieldByName(F)->IsNull()) << F;
  EXPECT_FALSE(VarToBoolDef(P->FieldByName("IsOnlySubagency")->Value(), true));
  ASSERT_TRUE(View->SetActivePage(View->tsView));
  for (int A : Column(*View->DataSet(), "TouragencyId")) EXPECT_EQ(A, 0) << "a private person's book has no agency";
  EXPECT_TRUE(Messages.empty()) << Messages.front();
}

// The order tabs' places and groups: a region chosen for the hotels writes the hotel parameters
// (and drops a hotel chosen before), the carrier group and the agency group go to the server as the
// packed id lists it reads, and the list then holds only the books they describe.
TEST_F(OrderBookCustomerFilterEndToEnd, TheOrderTabsFilterTheListByPlacesAndGroups) {
  P->FieldByName("IncludeAvoided")->SetValue(Variant(true));
  auto Read = [&](const char* Field) {
    EXPECT_TRUE(View->SetActivePage(View->tsView));
    std::vector<int> Values = Column(*View->DataSet(), Field);
    EXPECT_TRUE(View->SetActivePage(View->tsParams));
    if (P->State() == dsBrowse) P->Edit();
    return Values;
  };
  const size_t All = Read("Id").size();
  // A lookup parameter's drop-down rows: the field of each.
  auto Offered = [&](const char* Param, const char* Field) {
    auto* Editor = dynamic_cast<TgarDBLookupComboBox*>(View->ParamEditor(Param));
    EXPECT_NE(Editor, nullptr) << Param;
    std::vector<int> Values;
    if (Editor && Editor->GetProperties()->DropDownListSource())
      Values = Column(*Editor->GetProperties()->DropDownListSource()->DataSet(), Field);
    return Values;
  };

  // Hotels of Krasnodar Krai (a region: calcid id + level × 10^10).
  View->pcParams->setCurrentWidget(View->pcOrders);
  View->pcOrders->setCurrentWidget(View->Tab("tsHotel"));
  P->FieldByName("HotelId")->SetValue(Variant(5));
  View->eHotelLocation->SetEditValueAsTyped(Variant(int64_t(20000000001)), true);
  EXPECT_EQ(VarToIntDef(P->FieldByName("HotelRegionId")->Value(), 0), 1);
  for (const char* F : {"HotelCountryId", "HotelAreaId", "HotelTownId", "HotelId"}) EXPECT_TRUE(P->FieldByName(F)->IsNull()) << F;
  EXPECT_EQ(View->pcOrders->tabText(View->pcOrders->indexOf(View->Tab("tsHotel"))).toStdString(), "Объект размещения*");
  QApplication::processEvents();
  EXPECT_FALSE(RenderWidgetToPng(View, "OrderBookListHotelTab").empty());
  for (int Abode : Read("HasAbodeService")) EXPECT_NE(Abode, 0);
  // The hotel drop-down offers the hotels of the region only.
  const std::vector<int> HotelTowns = Offered("HotelId", "TownId");
  ASSERT_FALSE(HotelTowns.empty());
  for (int Town : HotelTowns) EXPECT_TRUE(Town == 7 || Town == 8 || Town == 10 || Town == 15) << Town;
  View->eHotelLocation->SetEditValueAsTyped(Variant::Null(), true);
  EXPECT_TRUE(P->FieldByName("HotelRegionId")->IsNull());

  // Trips from Moscow with an airline: the carrier chosen before goes with the group.
  View->pcOrders->setCurrentWidget(View->Tab("tsTrip"));
  View->eTripLocationFrom->SetEditValueAsTyped(Variant(int64_t(40000000011)), true);
  EXPECT_EQ(VarToIntDef(P->FieldByName("TripTownFromId")->Value(), 0), 11);
  P->FieldByName("CarrierId")->SetValue(Variant(60));
  View->eTripGroupIds->SetEditValueAsTyped(Variant(std::string("\x07\0\0\0", 4)), true);
  EXPECT_TRUE(P->FieldByName("CarrierId")->IsNull());
  QApplication::processEvents();
  EXPECT_FALSE(RenderWidgetToPng(View, "OrderBookListTripTab").empty());
  // The trips offered leave Moscow; the carriers offered are the airlines.
  const std::vector<int> From = Offered("TripId", "DepartureTownId");
  ASSERT_FALSE(From.empty());
  for (int Town : From) EXPECT_EQ(Town, 11);
  EXPECT_EQ(Offered("CarrierId", "Id"), (std::vector<int>{44}));
  const std::vector<int> Flights = Read("HasTranspOrder");
  ASSERT_FALSE(Flights.empty());
  EXPECT_LT(Flights.size(), All);
  for (int Flight : Flights) EXPECT_NE(Flight, 0);
  View->eTripLocationFrom->SetEditValueAsTyped(Variant::Null(), true);
  View->eTripGroupIds->SetEditValueAsTyped(Variant::Null(), true);

  // Transfers: the drop-down offers those serving a zone of the place (the stand-in's zone list),
  // of the kind ticked; the transfer chosen before goes with the place.
  View->pcOrders->setCurrentWidget(View->Tab("tsTransfer"));
  const std::vector<int> EveryTransfer = Offered("TransferId", "Id");
  EXPECT_EQ(EveryTransfer, (std::vector<int>{601, 602, 603}));
  P->FieldByName("TransferId")->SetValue(Variant(603));
  struct TransferCase {
    const char* Name;
    int64_t Place;  // calcid: id + level × 10^10
    Variant Individual;
    std::vector<int> Offered;
  };
  const TransferCase Transfers[] = {
      {"Kemer (a town)", 40000000012, Variant::Null(), {603}},
      {"Adler (a town)", 40000000007, Variant::Null(), {601, 602}},
      {"Krasnodar Krai (a region)", 20000000001, Variant::Null(), {601, 602}},
      {"Krasnodar Krai, individual", 20000000001, Variant(true), {602}},
      {"Krasnodar Krai, group", 20000000001, Variant(false), {601}},
      {"no place, individual", 0, Variant(true), {602}},
  };
  for (const TransferCase& C : Transfers) {
    View->eTransferLocation->SetEditValueAsTyped(C.Place ? Variant(C.Place) : Variant::Null(), true);
    P->FieldByName("TransferIndividual")->SetValue(C.Individual);
    EXPECT_EQ(Offered("TransferId", "Id"), C.Offered) << C.Name;
    EXPECT_TRUE(P->FieldByName("TransferId")->IsNull()) << C.Name;
  }
  ASSERT_TRUE(View->cdsTransfer_ZoneLoad);
  View->eTransferLocation->SetEditValueAsTyped(Variant(int64_t(40000000007)), true);
  P->FieldByName("TransferIndividual")->Clear();
  EXPECT_EQ(Offered("TransferId", "Id"), (std::vector<int>{601, 602}));
  EXPECT_EQ(VarToIntDef(View->cdsTransfer_ZoneLoad->Params().ParamByName("TownId").Value(), 0), 7);
  QApplication::processEvents();
  EXPECT_FALSE(RenderWidgetToPng(View, "OrderBookListTransferTab").empty());
  View->eTransferLocation->SetEditValueAsTyped(Variant::Null(), true);

  // Agencies of the southern group (3 and 4, and the subagencies of 3).
  View->pcParams->setCurrentWidget(View->Tab("tsCustomer"));
  TvkoOrderBookCustomerParamExtEditBox* Box = View->vkoCustomerParamBox;
  Box->eTypePartner->SetEditValueAsTyped(Variant(1), true);
  Box->vkoTouragencyGeoGroupBox->eGroupIds->SetEditValueAsTyped(Variant(std::string("\x02\0\0\0", 4)), true);
  const std::vector<int> Agencies = Read("TouragencyId");
  ASSERT_FALSE(Agencies.empty());
  for (int A : Agencies) EXPECT_TRUE(A == 3 || A == 4) << A;

  // A private person's card by its number (card ПК-000101, person 1's).
  Box->eTypePartner->SetEditValueAsTyped(Variant(3), true);
  EXPECT_EQ(TypedTextRefusal(Box->ePersonalCards, "101"), "");
  const std::vector<int> Cards = Read("PersonId");
  ASSERT_FALSE(Cards.empty());
  for (int C : Cards) EXPECT_EQ(C, 1);
  EXPECT_TRUE(Messages.empty()) << Messages.front();
}

// "Пользователь, создавший заявку:": the search offers only users who created books; the user
// chosen writes the three creator parameters and the list holds that user's books; clearing the
// parameters forgets the user.
TEST_F(OrderBookCustomerFilterEndToEnd, TheCreatorBoxFiltersTheBooksOfTheUserWhoCreatedThem) {
  const std::string Smirnova = "{0B6F5C3A-1D2E-4F50-8A9B-C0D1E2F3A4B6}";
  ASSERT_NE(View->vkcUserEditBox, nullptr);
  EXPECT_EQ(View->vkcUserEditBox->lUser->text().toStdString(), "Пользователь, создавший заявку:");
  // It stands in the row under the creator employee, where the tab opens.
  {
    auto* Grid = static_cast<QGridLayout*>(View->vkcUserEditBox->parentWidget()->layout());
    int Row = -1, Employee = -2, Ignored = 0;
    Grid->getItemPosition(Grid->indexOf(View->vkcUserEditBox), &Row, &Ignored, &Ignored, &Ignored);
    Grid->getItemPosition(Grid->indexOf(View->findChild<QWidget*>("eCreatorEmployeeId")), &Employee, &Ignored, &Ignored, &Ignored);
    EXPECT_EQ(Row, Employee + 1);
  }
  std::vector<std::string> Listed;
  int Shown = 0;
  SetModalFormTestHook([&](TpulForm& Form) {
    auto* F = Form.findChild<TgarUserEditExFrame*>("TgarUserEditExFrame");
    ASSERT_NE(F, nullptr);
    ++Shown;
    F->eFindName->setText("%");
    F->bFind->click();
    TDataSet* Found = F->FindDataFrame()->GetDataSet();
    for (Found->First(); !Found->Eof(); Found->Next()) Listed.push_back(Found->FieldByName("guid")->AsString());
    ASSERT_TRUE(Found->Locate("guid", Variant(Smirnova), 0));
    EXPECT_FALSE(RenderWidgetToPng(&Form, "OrderBookListCreatorSearch").empty());
    F->ChooseFocused();
    Form.findChild<TpulButton*>("bOK")->click();
  });
  View->vkcUserEditBox->UserControl()->SelectUser();
  SetModalFormTestHook([this](TpulForm& F) { AnswerModalFormYes(F, Messages); });
  ASSERT_EQ(Shown, 1);
  // The demo books were made by the employees 1 to 3: their accounts, no other (the reader made none).
  ASSERT_FALSE(Listed.empty());
  for (const std::string& G : Listed)
    EXPECT_TRUE(G == "{0B6F5C3A-1D2E-4F50-8A9B-C0D1E2F3A4B5}" || G == Smirnova || G == "{0B6F5C3A-1D2E-4F50-8A9B-C0D1E2F3A4B7}") << G;
  EXPECT_EQ(VarToStr(View->vkcUserEditBox->GetUserValue()), Smirnova);
  EXPECT_EQ(P->FieldByName("CreatorGuid")->AsString(), Smirnova);
  EXPECT_EQ(VarToIntDef(P->FieldByName("CreatorEmployeeId")->Value(), 0), 2);
  EXPECT_TRUE(P->FieldByName("CreatorPartnerContactId")->IsNull());
  EXPECT_EQ(View->vkcUserEditBox->UserEdit()->EditingText(), "Смирнова Ольга Викторовна");
  QApplication::processEvents();
  // Its caption reads whole in the page's column of captions, its editor in line with the others.
  {
    QWidget* Tab = View->vkcUserEditBox->parentWidget();
    auto* Grid = static_cast<QGridLayout*>(Tab->layout());
    QLabel* Caption = View->vkcUserEditBox->lUser;
    EXPECT_GE(Caption->width(), Caption->fontMetrics().horizontalAdvance(Caption->text()));
    const int Left = View->vkcUserEditBox->UserEdit()->mapTo(Tab, QPoint(0, 0)).x();
    int Others = 0;
    for (int I = 0; I < Grid->count(); ++I) {
      int Row = 0, Col = 0, Ignored = 0;
      Grid->getItemPosition(I, &Row, &Col, &Ignored, &Ignored);
      QWidget* W = Grid->itemAt(I)->widget();
      if (Col != 1 || !W || W == View->vkcUserEditBox || W->isHidden()) continue;
      EXPECT_EQ(W->x(), Left) << W->objectName().toStdString();
      ++Others;
    }
    EXPECT_GT(Others, 3);
  }
  EXPECT_FALSE(RenderWidgetToPng(View, "OrderBookListCreatorBox").empty());
  ASSERT_TRUE(View->SetActivePage(View->tsView));
  const std::vector<int> Creators = Column(*View->DataSet(), "CreatorEmployeeId");
  ASSERT_FALSE(Creators.empty());
  for (int C : Creators) EXPECT_EQ(C, 2);
  ASSERT_TRUE(View->SetActivePage(View->tsParams));
  View->ClearParams();
  EXPECT_TRUE(VarIsEmptyValue(View->vkcUserEditBox->GetUserValue()));
  for (const char* F : {"CreatorGuid", "CreatorEmployeeId", "CreatorPartnerContactId"}) EXPECT_TRUE(P->FieldByName(F)->IsNull()) << F;
  EXPECT_TRUE(Messages.empty()) << Messages.front();
}
