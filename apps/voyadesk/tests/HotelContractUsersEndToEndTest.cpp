// A hotel contract's users against the real stand-in on loopback: contract 1 («Морская звезда»)
// names the hotel's manager with every right and its company's clerk without the notice and user
// settings. The user cell's button shows the user, and the users list it opens offers the users of
// the contract's hotel and supplier who have internet access, leaves out the clerk whom another
// row holds, and asks before a closed account is taken.
#include <QAbstractItemView>
#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QStackedWidget>

#include <string>
#include <vector>

#include "clientdata/pulDBClient.h"
#include "controls/grid/garCustomEdit.h"
#include "controls/grid/garGridColumn.h"
#include "controls/grid/garGridDBDataController.h"
#include "controls/grid/garGridDBTableView.h"
#include "controls/pulControls.h"
#include "controls/pulFormRender.h"
#include "controls/pulForms.h"
#include "contracts/vkoHotelContractEditFrm.h"
#include "framework/garDataFrame.h"
#include "framework/select/garUserEditExFrame.h"
#include "framework/ui/garDocOpen.h"
#include "runtime/pulVariants.h"
#include "testkit/DesktopTestKit.h"

TEST(HotelContractUsersEndToEnd, TheUsersListOffersTheUsersOfTheContractsHotelAndSupplier) {
  TClientOnStandIn Client;
  ASSERT_TRUE(Client.Started());
  ASSERT_TRUE(OpenEditFrameByName("TvkoHotelContractEditFrame", Variant(1), false, true, true, false, nullptr, {}));
  QApplication::processEvents();
  TvkoHotelContractEditFrame* Contract = nullptr;
  for (QWidget* W : QApplication::topLevelWidgets())
    if (!Contract && W->isVisible()) Contract = W->findChild<TvkoHotelContractEditFrame*>();
  ASSERT_NE(Contract, nullptr);
  QWidget* Form = Contract->window();
  Form->resize(940, 540);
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
