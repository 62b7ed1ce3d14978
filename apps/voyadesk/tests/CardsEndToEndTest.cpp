// The reference cards from the desktop against the real stand-in: the lists "Банки", "Юридические
// лица", "Партнеры" and "Физические лица" open their records in their cards; a bank changed and
// saved shows in the list and in the bank lookup, and reopened, the card reads the change; the
// groups given to a partner on his card are kept.
#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>

#include <functional>
#include <set>
#include <utility>
#include <vector>

#include "connection/ui/tests/DialogAnswers.h"
#include "controls/grid/garDBCtrls.h"
#include "controls/grid/garDataGrid.h"
#include "controls/grid/garGridDBDataController.h"
#include "controls/grid/garGridDBTableView.h"
#include "controls/pulFormRender.h"
#include "framework/desktop/garDBExctvFrame.h"
#include "framework/garDataFrame.h"
#include "framework/ui/garAppEditFm.h"
#include "runtime/pulVariants.h"
#include "testkit/CardListTestKit.h"
#include "testkit/DesktopTestKit.h"
#include "tourism/cards/vkcBankEditFrm.h"
#include "tourism/cards/vkcJuridicalPersonEditFrm.h"
#include "tourism/cards/vkcPartnerEditFrm.h"
#include "tourism/cards/vkcPersonEditFrm.h"
#include "tourism/cards/vkcJuridicalPersonRequisitesHistoryFrm.h"
#include "tourism/cards/vkcPrintRequisitesBx.h"
#include "tourism/cards/vkcSelectTreeDlg.h"
#include "controls/select/garTreeDBDataController.h"
#include "controls/select/garLookupTree.h"
#include "controls/grid/garGridDBDataController.h"
#include "controls/grid/garLookupComboBox.h"
#include "controls/grid/garEditProperties.h"
#include "controls/grid/garDBCtrls.h"
#include "tourism/boxes/tests/TourismClient.h"
#include "tourism/cards/vkcSelectGridDlg.h"
#include "tourism/cards/vkcSelectTreeGridDlg.h"
#include "tourism/ui/zepTuneUsersViewFrm.h"
#include "framework/desktop/bifDesktopTree.h"
#include "session/garClientApplication.h"
#include "tourism/common/vkcCommonDm.h"
#include "tourism/ui/vkcReferenceViews.h"
#include "controls/pulActions.h"
#include "clientdata/pulDBClient.h"


TEST(CardsEndToEnd, TheDesktopsListsOpenTheCardsAndABankSavedIsReadAgain) {
  TClientOnStandIn Client;
  ASSERT_TRUE(Client.Started());
  TbifDesktopForm* D = Client.Desktop();
  ASSERT_NE(D, nullptr);
  TDialogScript Script;

  TgarProviderViewFrame* Banks = nullptr;
  auto* Bank = OpenFromList<TvkcBankEditFrame>(D, "Банки", "Id", Variant(22), &Banks);
  ASSERT_NE(Bank, nullptr);
  EXPECT_EQ(Bank->DataSet()->FieldByName("ShortName")->AsString(), "Столичный");
  ASSERT_TRUE(Bank->DataFrame()->Edit());
  Bank->eName->SetEditValueAsTyped(Variant("АО «Столичный банк» (Москва)"), true);
  QApplication::processEvents();
  EXPECT_FALSE(RenderWidgetToPng(Bank->window(), "DesktopBankCard").empty());
  ASSERT_TRUE(Bank->DataFrame()->Apply());
  CloseCard(Bank);
  // The save is heard: the bank lookup and the list show the new name.
  EXPECT_TRUE(WaitUntil([] { return LookupName("cdsBankLookup", 22) == "АО «Столичный банк» (Москва)"; }, 10000))
      << LookupName("cdsBankLookup", 22);
  auto* Again = OpenFromList<TvkcBankEditFrame>(D, "Банки", "Id", Variant(22));
  ASSERT_NE(Again, nullptr);
  EXPECT_EQ(Again->DataSet()->FieldByName("Name")->AsString(), "АО «Столичный банк» (Москва)");
  CloseCard(Again);

  // The other lists open their cards too, each showing its record.
  const struct {
    const char* List;
    const char* Render;
    std::function<QWidget*(TbifDesktopForm*)> Open;
  } Cases[] = {
      {"Юридические лица", "DesktopJuridicalPersonCard",
       [](TbifDesktopForm* Desktop) -> QWidget* {
         auto* C = OpenFromList<TvkcJuridicalPersonEditFrame>(Desktop, "Юридические лица", "Id", Variant(203));
         if (C) {
           EXPECT_GE(C->dfVkc_bankaccount->GetDataSet()->RecordCount(), 3);
         }
         return C;
       }},
      {"Партнеры", "DesktopPartnerCard",
       [](TbifDesktopForm* Desktop) -> QWidget* {
         auto* C = OpenFromList<TvkcPartnerEditFrame>(Desktop, "Партнеры", "Id", Variant(203));
         if (C) {
           EXPECT_EQ(C->dfVkc_partnerjuridicalperson->GetDataSet()->RecordCount(), 1);
         }
         return C;
       }},
      {"Физические лица", "DesktopPersonCard",
       [](TbifDesktopForm* Desktop) -> QWidget* {
         auto* C = OpenFromList<TvkcPersonEditFrame>(Desktop, "Физические лица", "Id", Variant(3));
         if (C) {
           EXPECT_EQ(C->GetIdentityText(), "Петров Олег Игоревич");
         }
         return C;
       }},
  };
  for (const auto& C : Cases) {
    QWidget* Card = C.Open(D);
    ASSERT_NE(Card, nullptr) << C.List;
    QApplication::processEvents();
    EXPECT_FALSE(RenderWidgetToPng(Card->window(), C.Render).empty()) << C.List;
    CloseCard(Card);
  }
}

// A juridical person's print requisites changed on its card from the desktop's list: saved as a
// new record, read again by the card, and listed in the history above the earlier one.
TEST(CardsEndToEnd, PrintRequisitesChangedOnTheCardAreANewRecordOfTheirHistory) {
  TClientOnStandIn Client;
  ASSERT_TRUE(Client.Started());
  TbifDesktopForm* D = Client.Desktop();
  ASSERT_NE(D, nullptr);
  TDialogScript Script;
  auto* Card = OpenFromList<TvkcJuridicalPersonEditFrame>(D, "Юридические лица", "Id", Variant(202));
  ASSERT_NE(Card, nullptr);
  TvkcPrintRequisitesBox& Box = *Card->PrintRequisitesBox;
  EXPECT_EQ(Box.eChiefaccountantid->Properties()->GetDisplayText(Box.eChiefaccountantid->EditValue()), "Фёдоров Андрей");
  // The invoice forms offered are the stand-in's forms of the book's invoices.
  {
    auto* Forms = dynamic_cast<TgarImageComboBoxProperties*>(Box.eInvoicePrintFormId->Properties());
    ASSERT_NE(Forms, nullptr);
    std::vector<std::pair<int, std::string>> Items;
    for (const auto& I : Forms->Items()) Items.emplace_back(VarToIntDef(I.Value, 0), I.Description);
    EXPECT_EQ(Items, (std::vector<std::pair<int, std::string>>{{106, "Счет за заявку"}, {110, "Схема оплаты заявки"}}));
  }
  ASSERT_TRUE(Card->DataFrame()->Edit());
  Card->pcMain->setCurrentWidget(Card->pcMain->findChild<QWidget*>("tsPrintRequisites"));
  // The director signs for the chief accountant as well.
  Box.eChiefaccountantid->SetEditValueAsTyped(Variant(204), true);
  QApplication::processEvents();
  EXPECT_FALSE(RenderWidgetToPng(Card->window(), "DesktopPrintRequisites").empty());
  ASSERT_TRUE(Card->DataFrame()->Apply());
  CloseCard(Card);

  auto* Again = OpenFromList<TvkcJuridicalPersonEditFrame>(D, "Юридические лица", "Id", Variant(202));
  ASSERT_NE(Again, nullptr);
  TDataSet* R = Again->dfVkc_printrequisites->GetDataSet();
  EXPECT_EQ(R->FieldByName("ChiefAccountantId")->AsInteger(), 204);
  EXPECT_EQ(R->FieldByName("ChiefAccountantPositionId")->AsInteger(), 1);
  TvkcJuridicalPersonRequisitesHistoryForm* History = Again->ShowPrintRequisitesHistory();
  ASSERT_NE(History, nullptr);
  EXPECT_EQ(History->RecordCount(), 2);
  QApplication::processEvents();
  EXPECT_FALSE(RenderWidgetToPng(History, "DesktopPrintRequisitesHistory").empty());
  History->close();
  CloseCard(Again);
}

// "Назначение групп партнеру" on a partner's card opened from the desktop's list: the group tree
// shows the partner's group marked; a click on another group's check box gives it to the partner,
// and saved, the card opened again reads both groups.
TEST(CardsEndToEnd, APartnersGroupsAreGivenInTheGroupTreeAndKept) {
  TClientOnStandIn Client;
  ASSERT_TRUE(Client.Started());
  TbifDesktopForm* D = Client.Desktop();
  ASSERT_NE(D, nullptr);
  TDialogScript Script;
  auto Groups = [](TvkcPartnerEditFrame* Card) {
    std::set<int> Ids;
    TDataSet* G = Card->dfVkc_partnergroup->GetDataSet();
    for (G->First(); !G->Eof(); G->Next()) Ids.insert(G->FieldByName("GroupId")->AsInteger());
    return Ids;
  };
  auto* Card = OpenFromList<TvkcPartnerEditFrame>(D, "Партнеры", "Id", Variant(201));
  ASSERT_NE(Card, nullptr);
  EXPECT_EQ(Groups(Card), (std::set<int>{20}));
  bool Marked = false;
  auto Drive = [&](TpulForm& Form) {
    auto* Dialog = dynamic_cast<TvkcPartnerGroupSelectDialog*>(&Form);
    ASSERT_NE(Dialog, nullptr);
    TgarTreeDBDataController* T = Dialog->SelectTree->DataController();
    TgarGridDBDataController* C = T->Records();
    auto Record = [&](int Id) { return C->FindRecordIndexByKey(Variant(Id)); };
    EXPECT_EQ(T->OnGetStateIndex(Record(20)), 1) << "the partner's group is marked";
    Dialog->SelectTree->expandAll();
    QApplication::processEvents();
    // The user's click on the check box of "Экскурсии".
    const QRect Cell = Dialog->SelectTree->visualRect(T->IndexOfRecord(Record(22)));
    const QPoint At(Cell.left() + 8, Cell.center().y());
    QMouseEvent Release(QEvent::MouseButtonRelease, At, Dialog->SelectTree->viewport()->mapToGlobal(At), Qt::LeftButton,
                        Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(Dialog->SelectTree->viewport(), &Release);
    Marked = T->OnGetStateIndex(Record(22)) == 1;
    QApplication::processEvents();
    EXPECT_FALSE(RenderWidgetToPng(Dialog, "DesktopPartnerGroupSelectDialog").empty());
  };
  Script.Answers = {{"vkcPartnerGroupSelectDialog", {}, {}, "bOK", Drive}};
  Card->bSelectPartnerGroups->click();
  EXPECT_TRUE(Script.Answers.empty());
  EXPECT_TRUE(Marked);
  EXPECT_EQ(Groups(Card), (std::set<int>{20, 22}));
  ASSERT_TRUE(Card->DataFrame()->Apply());
  CloseCard(Card);

  auto* Again = OpenFromList<TvkcPartnerEditFrame>(D, "Партнеры", "Id", Variant(201));
  ASSERT_NE(Again, nullptr);
  EXPECT_EQ(Groups(Again), (std::set<int>{20, 22}));
  CloseCard(Again);
}

// The reference lists' filters pick their hotel, supplier or carrier in the select dialogs: the
// hotel dialog lists the hotels of the geography chosen in it, the partner dialog the partners of
// its kind there; the record picked narrows the list.
TEST(CardsEndToEnd, TheReferenceListsFiltersPickTheirRecordsInTheSelectDialogs) {
  TClientOnStandIn Client;
  ASSERT_TRUE(Client.Started());
  TbifDesktopForm* D = Client.Desktop();
  ASSERT_NE(D, nullptr);
  struct Case {
    const char* List;
    const char* Field;
    const char* Dialog;  // the dialog's object name
    const char* Lookup;  // the picked record's, for its town
  } Cases[] = {
      {"Пакеты проживания", "HotelId", "vkcHotelGeoSelectDialog", "cdsHotelLookup"},
      {"Трансферы", "SupplierId", "vkcPartnerSelectDialog", "cdsPartnerLookup"},
      {"Рейсы", "CarrierId", "vkcPartnerSelectDialog", "cdsPartnerLookup"},
  };
  for (const Case& K : Cases) {
    TbifNavBarItem* Item = NavItem(D, K.List);
    ASSERT_NE(Item, nullptr) << K.List;
    Item->click();
    auto* View = dynamic_cast<TvkcReferenceViewFrame*>(D->GetCurrentFrame());
    ASSERT_NE(View, nullptr) << K.List;
    ASSERT_TRUE(WaitUntil([&] { return View->DataSet()->Active() && !View->Grid->Levels().empty() && D->isEnabled(); }));
    auto* Filter = dynamic_cast<TgarCustomLookupComboBox*>(View->FilterEdit(K.Field));
    ASSERT_NE(Filter, nullptr) << K.List;
    TgarGridDBDataController* C = View->Grid->Levels()[0]->View()->DataController();
    TField* Field = View->DataSet()->FieldByName(K.Field);
    auto ShownValues = [&] {
      std::set<int> Ids;
      for (int Row = 0; Row < C->rowCount(); ++Row)
        Ids.insert(VarToIntDef(C->GetFieldValue(C->RecordIndexOf(C->index(Row, 0)), Field), 0));
      Ids.erase(0);
      return Ids;
    };
    const std::set<int> All = ShownValues();
    ASSERT_FALSE(All.empty()) << K.List;
    const int Pick = *All.rbegin();
    TpulClientDataSet Records;
    Records.CloneCursor(vkcCommonData()->FindLookup(K.Lookup), true);
    ASSERT_TRUE(Records.Locate("Id", Variant(Pick), 0)) << K.List;
    const Variant Geo(int64_t(Records.FieldByName("TownId")->AsInteger()) + 4 * 10000000000LL);
    TDialogScript Script;
    std::set<int> Listed;
    auto Drive = [&](TpulForm& Form) {
      auto* Dialog = dynamic_cast<TgarSelectTreeGridDialog*>(&Form);
      ASSERT_NE(Dialog, nullptr);
      if (auto* Hotels = dynamic_cast<TvkcHotelGeoSelectDialog*>(Dialog)) {
        Hotels->eGeo->SetEditValueAsTyped(Geo, true);
      } else {
        auto* Partners = dynamic_cast<TvkcReferenceSelectDialog*>(Dialog);
        ASSERT_NE(Partners, nullptr);
        Partners->eGeo->SetEditValueAsTyped(Geo, true);
        Partners->bRefresh->click();
      }
      QApplication::processEvents();
      TgarGridDBDataController* L = Dialog->Grid->Levels()[0]->View()->DataController();
      for (int R = 0; R < L->RecordCount(); ++R)
        if (Dialog->IsRecordVisible(L, R)) Listed.insert(VarToIntDef(L->GetFieldValue(R, L->DataSet()->FindField("Id")), 0));
      ASSERT_TRUE(Dialog->FocusRecordOf(L, L->FindRecordIndexByKey(Variant(Pick)))) << K.List;
      if (std::string(K.Field) == "HotelId") {
        EXPECT_FALSE(RenderWidgetToPng(Dialog, "DesktopAbodePacketsHotelDialog").empty());
      }
      Dialog->aOK->Update();
    };
    Script.Answers = {{K.Dialog, {}, {}, "bOK", Drive}};
    Filter->ClickButton(1);
    EXPECT_TRUE(Script.Answers.empty()) << K.List;
    EXPECT_TRUE(Listed.count(Pick)) << K.List;
    EXPECT_EQ(VarToIntDef(Filter->EditValue(), 0), Pick) << K.List;
    EXPECT_EQ(ShownValues(), std::set<int>{Pick}) << K.List;
  }
}

// "Настройка пользователей" from the agency's desktop: a touragency user who tunes users sees its
// contract's accounts with their contact persons and the payments column, a subagency's user its
// card's without that column; a clerk who may not tune users has no such entry.
TEST(CardsEndToEnd, AnAgencyUserTunesItsOwnAccountsFromTheDesktop) {
  struct Case {
    const char16_t* User;
    bool Entry, Payments;
    std::vector<std::string> Aliases;
  } Cases[] = {{u"agency", true, true, {"agency", "sunclerk"}}, {u"subagent", true, false, {"subagent"}}, {u"sunclerk", false, false, {}}};
  for (const Case& C : Cases) {
    const std::string User = WideToUtf8(C.User);
    TClientOnStandIn Client(C.User);
    ASSERT_TRUE(Client.Started()) << User;
    TbifDesktopForm* D = Client.Desktop();
    ASSERT_NE(D, nullptr);
    // The menu follows once the loads told who logged in.
    SettleDesktop(D);
    TbifNavBarItem* Item = nullptr;
    if (C.Entry) WaitUntil([&] { return (Item = NavItem(D, "Настройка пользователей")) != nullptr; });
    else Item = NavItem(D, "Настройка пользователей");
    ASSERT_EQ(Item != nullptr, C.Entry) << User;
    if (!Item) continue;
    Item->click();
    auto* View = dynamic_cast<TzepTuneUsersViewFrame*>(D->GetCurrentFrame());
    ASSERT_NE(View, nullptr) << User;
    ASSERT_TRUE(WaitUntil([&] { return View->IsDataActive() && D->isEnabled(); })) << User;
    EXPECT_EQ(View->gcCanWalletPayment != nullptr, C.Payments) << User;
    std::vector<std::string> Aliases;
    TDataSet* Users = View->DataSet();
    for (Users->First(); !Users->Eof(); Users->Next()) Aliases.push_back(Users->FieldByName("alias")->AsString());
    EXPECT_EQ(Aliases, C.Aliases) << User;
    if (User == "agency") {
      ASSERT_TRUE(Users->Locate("alias", Variant("agency"), 0));
      EXPECT_EQ(View->ContactDisplayText(Users->FieldByName("UserContactId")->Value()).rfind("Морозова Ирина", 0), 0u);
      View->window()->resize(1400, 500);
      QApplication::processEvents();
      EXPECT_FALSE(RenderWidgetToPng(View, "DesktopTuneUsers").empty());
    }
  }
}

// A juridical person made from the partner card's list: the empty cell's button runs the search,
// whose "new one" opens an empty card; saved, its key is the row's, and the partner saved and opened
// again lists it.
TEST(CardsEndToEnd, AJuridicalPersonMadeFromThePartnersListIsThePartnersOnceSaved) {
  TClientOnStandIn Client;
  ASSERT_TRUE(Client.Started());
  TbifDesktopForm* D = Client.Desktop();
  ASSERT_NE(D, nullptr);
  TDialogScript Script;
  auto Persons = [](TvkcPartnerEditFrame* Card) {
    std::set<int> Ids;
    TDataSet* L = Card->dfVkc_partnerjuridicalperson->GetDataSet();
    for (L->First(); !L->Eof(); L->Next()) Ids.insert(L->FieldByName("JuridicalPersonId")->AsInteger());
    return Ids;
  };
  auto* Card = OpenFromList<TvkcPartnerEditFrame>(D, "Партнеры", "Id", Variant(205));
  ASSERT_NE(Card, nullptr);
  EXPECT_EQ(Persons(Card), (std::set<int>{205}));
  ASSERT_TRUE(Card->DataFrame()->Edit());
  ASSERT_TRUE(Card->dfVkc_partnerjuridicalperson->New());
  QApplication::processEvents();
  TgarGridDBTableView& View = *Card->gvJuridicalPersons;
  const QModelIndex Cell = View.DataController()->IndexOfRecord(View.DataController()->CurrentRecordIndex(),
                                                                 View.DataController()->IndexOfColumn(View.DataController()->ColumnByName("gcJurPerson")));
  View.setCurrentIndex(Cell);
  static_cast<QAbstractItemView&>(View).edit(Cell);
  QApplication::processEvents();
  auto* Editor = dynamic_cast<TgarCustomEdit*>(View.CellEditor());
  ASSERT_NE(Editor, nullptr);
  Script.Answers = {{"vkcSearchJuridicalPersonDialog", {}, {}, "bOK", [](TpulForm& Form) {
                       auto* New = Form.findChild<QAbstractButton*>("rbNew");
                       ASSERT_NE(New, nullptr);
                       New->click();
                     }}};
  Editor->ClickButton(1);
  EXPECT_TRUE(Script.Answers.empty());
  TvkcJuridicalPersonEditFrame* Person = nullptr;
  ASSERT_TRUE(WaitUntil([&] {
    for (QWidget* W : QApplication::topLevelWidgets())
      if (auto* J = W->isVisible() ? W->findChild<TvkcJuridicalPersonEditFrame*>() : nullptr; J && J->DataSet()->Active()) Person = J;
    return Person != nullptr;
  }));
  EXPECT_EQ(Person->DataFrame()->State(), TpulDataFrameState::dsNew);
  EXPECT_TRUE(Person->eInternal->Properties()->ReadOnly());
  Person->eShortname->SetEditValueAsTyped(Variant("Европа-Сервис"), true);
  Person->eName->SetEditValueAsTyped(Variant("ООО «Европа-Сервис»"), true);
  Person->eTin->SetEditValueAsTyped(Variant("3911900024"), true);
  ASSERT_TRUE(Person->DataFrame()->Apply());
  const int NewId = Person->DataSet()->FieldByName("Id")->AsInteger();
  ASSERT_GT(NewId, 0);
  Person->window()->close();
  QApplication::processEvents();
  ASSERT_TRUE(WaitUntil([&] { return Card->JuridicalPersonFrames().empty(); }));
  QApplication::processEvents();
  EXPECT_FALSE(RenderWidgetToPng(Card->window(), "DesktopPartnerNewJuridicalPersonRow").empty());
  ASSERT_TRUE(Card->DataFrame()->Apply());
  CloseCard(Card);

  auto* Again = OpenFromList<TvkcPartnerEditFrame>(D, "Партнеры", "Id", Variant(205));
  ASSERT_NE(Again, nullptr);
  EXPECT_EQ(Persons(Again), (std::set<int>{205, NewId}));
  CloseCard(Again);
}
