// A hotel contract's users against the real stand-in on loopback: contract 1 («Морская звезда»)
// names the hotel's manager with every right and its company's clerk without the notice and user
// settings. The user cell's button shows the user, and the users list it opens offers the users of
// the contract's hotel and supplier who have internet access, leaves out the clerk whom another
// row holds, and asks before a closed account is taken. An operator with the right to change
// contracts adds, changes and deletes the users and their contact persons and saves them.
#include <QAbstractItemView>
#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QStackedWidget>

#include <string>
#include <vector>

#include "clientdata/pulDBClient.h"
#include "controls/grid/garCustomEdit.h"
#include "controls/grid/garDBCtrls.h"
#include "controls/grid/garEditProperties.h"
#include "controls/grid/garGridColumn.h"
#include "controls/grid/garGridDBDataController.h"
#include "controls/grid/garGridDBTableView.h"
#include "controls/pulControls.h"
#include "controls/pulFormRender.h"
#include "controls/pulForms.h"
#include "appserver/AppServerDatabase.h"
#include "contracts/vkoHotelContractEditFrm.h"
#include "tourism/ui/vkcDateFromTillBox.h"
#include "framework/garAutoRefresh.h"
#include "framework/garDataFrame.h"
#include "framework/select/garUserEditExFrame.h"
#include "framework/ui/garDocOpen.h"
#include "runtime/pulMultiLanguage.h"
#include "runtime/pulVariants.h"
#include "testkit/DesktopTestKit.h"
#include "testkit/pulThrownText.h"

namespace {

constexpr char Manager[] = "{7C1D2E3F-4A5B-4C6D-8E9F-A0B1C2D3E460}";
constexpr char NightDesk[] = "{7C1D2E3F-4A5B-4C6D-8E9F-A0B1C2D3E461}";
constexpr char Clerk[] = "{7C1D2E3F-4A5B-4C6D-8E9F-A0B1C2D3E462}";

// A contract (1 unless given) opened by class name as the desktop opens it (to change it, or to view it).
TvkoHotelContractEditFrame* OpenContract(bool Edit, int Id = 1) {
  if (!OpenEditFrameByName("TvkoHotelContractEditFrame", Variant(Id), Edit, !Edit, true, false, nullptr, {})) return nullptr;
  QApplication::processEvents();
  for (QWidget* W : QApplication::topLevelWidgets())
    if (W->isVisible())
      if (auto* Contract = W->findChild<TvkoHotelContractEditFrame*>()) return Contract;
  return nullptr;
}

// The stand-in's user rows of contract 1: each user's GUID and contact (0: none).
std::vector<std::pair<std::string, int64_t>> StoredUsers(TClientOnStandIn& Client) {
  TAppServerDatabase Db(Client.Dir.path().toStdString() + "/appserver.db");
  std::lock_guard G(Db.Lock());
  std::vector<std::pair<std::string, int64_t>> Rows;
  for (const auto& R : Db.Query("SELECT UserGuid, COALESCE(ContactId, 0) FROM vkc_hotelcontractuser WHERE HotelContractId = 1 "
                                "ORDER BY UserGuid").Rows)
    Rows.emplace_back(R[0].AsString(), R[1].AsInt64());
  return Rows;
}

// A user as the user column puts him into a row: his GUID and name.
void SetUser(TDataSet& Row, const char* Guid, const char16_t* Name) {
  Row.FieldByName("UserGuid")->SetValue(Variant(std::string(Guid)));
  Variant Text;
  SetMLText(Text, LanguageCodeToId("RUS"), Name);
  Row.FieldByName("ugName_multilanguage")->SetValue(Text);
}

void ExecuteOnStandIn(TClientOnStandIn& Client, const std::string& Sql) {
  TAppServerDatabase Db(Client.Dir.path().toStdString() + "/appserver.db");
  std::lock_guard G(Db.Lock());
  Db.Execute(Sql);
}

}  // namespace

TEST(HotelContractUsersEndToEnd, TheUsersListOffersTheUsersOfTheContractsHotelAndSupplier) {
  TClientOnStandIn Client;
  ASSERT_TRUE(Client.Started());
  TvkoHotelContractEditFrame* Contract = OpenContract(false);
  ASSERT_NE(Contract, nullptr);
  QWidget* Form = Contract->window();
  Form->resize(1100, 540);
  QApplication::processEvents();
  EXPECT_EQ(Contract->pcUsers->tabText(Contract->pcUsers->indexOf(Contract->tsContractUsers)).toStdString(), "Пользователи");
  TgarGridDBDataController* Users = Contract->gvHotelContractUser->DataController();
  const TgarGridColumn* User = Users->ColumnByFieldName("UserGuid");
  ASSERT_NE(User, nullptr);
  struct TRow {
    std::string Name;
    bool Modify, Notice, Tune;
    bool operator==(const TRow&) const = default;
  };
  std::vector<TRow> Rows;
  int Manager = -1;
  for (int R = 0; R < Users->RecordCount(); ++R) {
    auto Flag = [&](const char* Field) { return VarToBoolOrFalse(Users->GetValue(R, Users->ColumnByFieldName(Field))); };
    Rows.push_back({Users->GetDisplayText(R, User), Flag("CanModifyContract"), Flag("CanTuneNotice"), Flag("CanTuneUser")});
    if (Rows.back().Name == "Орлова Марина") Manager = R;
  }
  EXPECT_EQ(Rows, (std::vector<TRow>{{"Орлова Марина", true, true, true}, {"Лебедев Игорь", true, false, false}}));
  EXPECT_FALSE(RenderWidgetToPng(Form, "HotelContractUsers").empty());
  ASSERT_GE(Manager, 0);

  // The manager's cell: its button shows her, and her page's users list is the contract's.
  std::vector<std::string> Questions, Listed;
  bool Shown = false;
  SetModalFormTestHook([&](TpulForm& F) {
    if (auto* Message = F.findChild<QLabel*>("Message")) {
      Questions.push_back(Message->text().toStdString());
      if (auto* B = F.findChild<TpulButton*>("Cancel")) B->click();
      return;
    }
    auto* Search = F.findChild<TgarUserEditExFrame*>("TgarUserEditExFrame");
    ASSERT_NE(Search, nullptr) << F.objectName().toStdString();
    Shown = true;
    EXPECT_EQ(Search->pcPages->currentWidget(), Search->tsUser);
    EXPECT_EQ(Search->lUserName->text().toStdString(), "Орлова Марина");
    EXPECT_TRUE(Search->ConfirmClosedAccount());
    TgarInternalParamsDataSource* Params = Search->FindDataFrame()->ParamsDataSet();
    ASSERT_NE(Params, nullptr);
    EXPECT_EQ(VarToIntOrZero(Params->FieldByName("HotelId")->Value()), 1);
    EXPECT_EQ(VarToIntOrZero(Params->FieldByName("SupplierId")->Value()), 40);
    EXPECT_TRUE(Params->FieldByName("InternetAccess")->ReadOnly());
    Search->Find();
    TDataSet* Found = Search->FindDataFrame()->GetDataSet();
    for (Found->First(); !Found->Eof(); Found->Next()) Listed.push_back(Found->FieldByName("alias")->AsString());
    Search->pcPages->setCurrentWidget(Search->tsFind);
    F.resize(620, 360);
    QApplication::processEvents();
    EXPECT_FALSE(RenderWidgetToPng(&F, "HotelContractUsersList").empty());
    if (auto* B = F.findChild<TpulButton*>("bCancel")) B->click();
  });
  TgarGridDBTableView* View = Contract->gvHotelContractUser;
  const QModelIndex Cell = Users->IndexOfRecord(Manager, Users->IndexOfColumn(User));
  View->setCurrentIndex(Cell);
  static_cast<QAbstractItemView*>(View)->edit(Cell);
  auto* Editor = View->findChild<TgarCustomEdit*>("CellEditor");
  ASSERT_NE(Editor, nullptr);
  Editor->ClickButton(0);
  EXPECT_TRUE(Shown);
  // The hotel's manager and its closed night desk; the supplier's clerk is another row's.
  EXPECT_EQ(Listed, (std::vector<std::string>{"seastar", "seastarnight"}));
  EXPECT_TRUE(Questions.empty());
  Form->close();
  QApplication::processEvents();
  SetModalFormTestHook([](TpulForm& F) { ADD_FAILURE() << "unanswered modal form: " << F.objectName().toStdString(); });
}

TEST(HotelContractUsersEndToEnd, UsersAreAddedChangedAndDeletedWithTheirContactPersons) {
  TClientOnStandIn Client;
  ASSERT_TRUE(Client.Started());
  TvkoHotelContractEditFrame* Contract = OpenContract(true);
  ASSERT_NE(Contract, nullptr);
  QWidget* Form = Contract->window();
  Form->resize(1100, 540);
  ASSERT_TRUE(Contract->UsersEditable()) << "the administrator may change contracts";
  // Its period is shown in its period box and, like the rest of the header, not changed here.
  for (TgarCustomEdit* Date : {Contract->vkcDateFromTillBox1->deDateFrom, Contract->vkcDateFromTillBox1->deDateTill}) {
    EXPECT_FALSE(VarIsEmptyValue(Date->EditValue())) << Date->objectName().toStdString();
    EXPECT_FALSE(Date->CanModify()) << Date->objectName().toStdString();
  }
  EXPECT_FALSE(Contract->eName->CanModify());
  EXPECT_EQ(Contract->dfVkc_hotelcontractuser->AllowedActions(), DefaultAllowedActions);
  // The contract's own contacts: the hotel's two and its company's clerk.
  std::vector<int32_t> Contacts;
  TDataSet* C = Contract->Contacts();
  for (C->First(); !C->Eof(); C->Next()) Contacts.push_back(C->FieldByName("Id")->AsInteger());
  EXPECT_EQ(Contacts, (std::vector<int32_t>{6001, 6002, 6011}));
  EXPECT_EQ(Contract->ContactText(Variant(6001)), "Орлова Марина (Менеджер)");
  EXPECT_EQ(Contract->ContactText(Variant(6002)), "Соколов Павел") << "no position: the name alone";
  EXPECT_EQ(Contract->ContactText(Variant(7)), "") << "not the contract's";

  TgarChildClientDataFrame* Users = Contract->dfVkc_hotelcontractuser;
  TDataSet* Rows = Users->GetDataSet();
  auto Contact = [&](const char* Guid) {
    return Rows->Locate("UserGuid", Variant(std::string(Guid)), 0) ? VarToIntOrZero(Rows->FieldByName("ContactId")->Value()) : -1;
  };
  // The clerk leaves; he comes back as a new row, whose rights start granted and whose contact
  // is the one his account stands for (call 318).
  ASSERT_TRUE(Rows->Locate("UserGuid", Variant(std::string(Clerk)), 0));
  ASSERT_TRUE(Users->Delete());
  ASSERT_TRUE(Users->New());
  for (const char* Right : {"CanModifyContract", "CanTuneNotice", "CanTuneUser"})
    EXPECT_TRUE(VarToBoolOrFalse(Rows->FieldByName(Right)->Value())) << Right;
  Rows->FieldByName("CanTuneUser")->SetAsBoolean(false);
  // A row without a user is refused.
  EXPECT_EQ(What([&] { Users->Apply(); }), "Поле не может быть пустым");
  SetUser(*Rows, Clerk, u"Лебедев Игорь");
  ASSERT_TRUE(Users->Apply());
  EXPECT_EQ(Contact(Clerk), 6011);
  // The manager's contact chosen by hand is kept when her row is applied.
  ASSERT_TRUE(Rows->Locate("UserGuid", Variant(std::string(Manager)), 0));
  ASSERT_TRUE(Users->Edit());
  Rows->FieldByName("ContactId")->SetValue(Variant(6002));
  Contract->gcContactId->Properties->OnEditValueChanged(Contract->gcContactId->Properties);
  ASSERT_TRUE(Users->Apply());
  EXPECT_EQ(Contact(Manager), 6002);
  // The night desk's account stands for nobody: no contact. Its contact button adds one on the
  // supplier's card, which the contract's list and the cell then take.
  ASSERT_TRUE(Users->New());
  SetUser(*Rows, NightDesk, u"Ночной администратор");
  ASSERT_TRUE(Users->Apply());
  EXPECT_EQ(Contact(NightDesk), 0);
  std::vector<int> Supplier;
  Contract->EditPartnerContact = [&](Variant& Id, const Variant& Partner) {
    Supplier.push_back(VarToIntOrZero(Partner));
    ExecuteOnStandIn(Client, "INSERT INTO vkc_partnercontact (Id, PartnerId, Name_multilanguage, PositionId) "
                             "VALUES (6012, 40, 'RUS=Новиков Олег', 1)");
    Id = Variant(6012);
    return true;
  };
  ASSERT_TRUE(Rows->Locate("UserGuid", Variant(std::string(NightDesk)), 0));
  Contract->gcContactId->Properties->OnButtonClick(Contract->gcContactId->Properties, 1);
  EXPECT_EQ(Supplier, std::vector<int>{40});
  if (Users->IsEditing()) {
    ASSERT_TRUE(Users->Apply());
  }
  EXPECT_EQ(Contact(NightDesk), 6012);
  EXPECT_EQ(Contract->ContactText(Variant(6012)), "Новиков Олег (Директор)");
  // The clerk's contact is deleted elsewhere: the contract's list drops it and the rows that held it
  // are cleared.
  ExecuteOnStandIn(Client, "DELETE FROM vkc_partnercontact WHERE Id = 6011");
  BroadcastAutoRefresh(nullptr, "vkc_Contact", Variant(6011), arkDeleted, false);
  EXPECT_EQ(Contact(Clerk), 0);
  EXPECT_EQ(Contract->ContactText(Variant(6011)), "");
  Contract->gvHotelContractUser->SyncHeader();
  QApplication::processEvents();
  EXPECT_FALSE(RenderWidgetToPng(Form, "HotelContractUsersEdited").empty());
  ASSERT_TRUE(Contract->DataFrame()->Apply());
  EXPECT_EQ(StoredUsers(Client), (std::vector<std::pair<std::string, int64_t>>{{Manager, 6002}, {NightDesk, 6012}, {Clerk, 0}}));
  Form->close();
  QApplication::processEvents();
}

TEST(HotelContractUsersEndToEnd, AReaderSeesTheUsersWithoutChangingThem) {
  TClientOnStandIn Client(u"reader");
  ASSERT_TRUE(Client.Started());
  TvkoHotelContractEditFrame* Contract = OpenContract(false);
  ASSERT_NE(Contract, nullptr);
  EXPECT_FALSE(Contract->UsersEditable());
  EXPECT_EQ(Contract->dfVkc_hotelcontractuser->AllowedActions(), 0);
  EXPECT_EQ(Contract->ContactText(Variant(6001)), "Орлова Марина (Менеджер)");
  Contract->window()->close();
  QApplication::processEvents();
}

// Горный воздух's contract is the manager's colleague Кузнецов's, whose contracts her access rules
// let her see, not change: it opens, its users are read-only, and its edit is refused with the
// rule's message.
TEST(HotelContractUsersEndToEnd, AColleaguesContractIsShownReadOnly) {
  TClientOnStandIn Client(u"manager");
  ASSERT_TRUE(Client.Started());
  TvkoHotelContractEditFrame* Contract = OpenContract(false, 2);
  ASSERT_NE(Contract, nullptr);
  EXPECT_EQ(VarToStr(Contract->eDocNumber->EditValue()), "ДГ-2027/02");
  EXPECT_FALSE(Contract->UsersEditable());
  EXPECT_EQ(Contract->dfVkc_hotelcontractuser->AllowedActions(), 0);
  TpulCustomDataFrame* Frame = Contract->DataFrame();
  for (const auto& [Action, Text] :
       {std::pair{TpulDataFrameAction::daView, ""},
        std::pair{TpulDataFrameAction::daEdit, "Нет прав на изменение документов типа \"Договор по объекту размещения\" "
                                               "ответственного \"Кузнецов Павел, Филиал в Сочи\""},
        std::pair{TpulDataFrameAction::daNew, ""}}) {
    bool Allow = true;
    EXPECT_EQ(What([&] { Frame->OnCheckAction(Frame, Action, Contract->DataSet(), Allow); }), Text) << int(Action);
  }
  QWidget* Form = Contract->window();
  Form->resize(1100, 540);
  EXPECT_FALSE(RenderWidgetToPng(Form, "HotelContractOfAColleague").empty());
  Form->close();
  QApplication::processEvents();
}

// The season quota's stored changes under its editors, newest first: each with its icon (its kind
// as the hint), when and by whom it was made, its description in words and its note; the change
// annulled the next day is greyed and names who annulled it. The summer block has none.
TEST(HotelContractUsersEndToEnd, AQuotaListsItsContractChangesInWords) {
  TClientOnStandIn Client(u"reader");
  ASSERT_TRUE(Client.Started());
  TvkoHotelContractEditFrame* Contract = OpenContract(false);
  ASSERT_NE(Contract, nullptr);
  QWidget* Form = Contract->window();
  Form->resize(1180, 640);
  ASSERT_TRUE(Contract->ShowQuota(7));
  TgarGridDBTableView* View = Contract->gvVkc_hotelcontractchanges;
  TgarGridDBDataController* C = View->DataController();
  ASSERT_TRUE(Contract->cdsContractChangeLoad()->Active());
  ASSERT_EQ(C->RecordCount(), 4);
  auto Column = [&](const char* Field) { return C->ColumnByFieldName(Field); };
  auto Record = [&](int Id) {
    for (int R = 0; R < C->RecordCount(); ++R)
      if (VarToIntDef(C->GetValue(R, Column("Id")), 0) == Id) return R;
    return -1;
  };
  const struct {
    int Id;
    const char *Kind, *Description, *Creator;
    bool Annulled;
  } Rows[] = {
      {4, "Синхронизация тарифов", "Синхронизация тарифов", "Орлова Марина", false},
      {3, "Перенос номеров графика заездов", "Свободный заезд->Заезды по 7 ночей, 01.08.2027 - 31.08.2027, 3", "Лебедев Игорь",
       false},
      {2, "Удаление номеров", "Свободный заезд, 01.08.2027 - 31.08.2027, -1", "Орлова Марина", true},
      {1, "Добавление номеров", "Свободный заезд, 01.07.2027 - 31.07.2027, +2(/?)", "Орлова Марина", false},
  };
  for (const auto& R : Rows) {
    SCOPED_TRACE(R.Id);
    const int Rec = Record(R.Id);
    ASSERT_GE(Rec, 0);
    EXPECT_EQ(Column("ChangeKind")->OnGetHint(C, Rec), R.Kind);
    EXPECT_EQ(C->GetDisplayText(Rec, Column("Description")).rfind(R.Description, 0), 0u) << C->GetDisplayText(Rec, Column("Description"));
    EXPECT_EQ(C->GetDisplayText(Rec, Column("CreatorGuid")), R.Creator);
    EXPECT_EQ(Column("Id")->OnGetContentStyle(C, Rec, Column("Id")) != nullptr, R.Annulled);
    EXPECT_EQ(C->GetDisplayText(Rec, Column("AvoiderGuid")).empty(), !R.Annulled);
  }
  EXPECT_EQ(Column("CreationTime")->OnGetHint(C, Record(1)).rfind("Время UTC/GMT (по Гринвичу): ", 0), 0u);
  View->SyncHeader();
  QApplication::processEvents();
  EXPECT_FALSE(RenderWidgetToPng(Form, "HotelContractQuotaChanges").empty());
  ASSERT_TRUE(Contract->ShowQuota(10));
  EXPECT_EQ(C->RecordCount(), 0);
  Form->close();
  QApplication::processEvents();
}
