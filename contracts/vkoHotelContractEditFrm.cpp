#include "contracts/vkoHotelContractEditFrm.h"

#include <QGridLayout>
#include <QLabel>
#include <QTabBar>
#include <QTabWidget>
#include <QVBoxLayout>

#include "clientdata/pulDBClient.h"
#include "controls/grid/garDBCtrls.h"
#include "controls/grid/garDataGrid.h"
#include "controls/grid/garGridColumn.h"
#include "controls/grid/garGridDBDataController.h"
#include "controls/grid/garGridDBTableView.h"
#include "framework/garDataFrame.h"
#include "framework/select/garUserBx.h"
#include "protocol/protHotelContract.h"
#include "runtime/pulVariants.h"
#include "tourism/cards/vkcAuthorBx.h"
#include "tourism/cards/vkcCardEditors.h"
#include "tourism/ui/vkcEditorOperations.h"

namespace Field = protHotelContract::Field;

namespace {
constexpr char UserTable[] = "vkc_HotelContractUser";
}  // namespace

TvkoHotelContractEditFrame::TvkoHotelContractEditFrame(QWidget* Owner) : TgarClientEditFrame(Owner) {
  setObjectName("vkoHotelContractEditFrame");
  SetUpCardDataSet(this, protHotelContract::vkc_HotelContract_Edit.Name, "Договор с объектом размещения");
  DataFrame()->SetAllowedActions(ActionBit(TpulDataFrameAction::daView));
  FQuotas = std::make_unique<TpulClientDataSet>();
  FQuotaSource = std::make_unique<TDataSource>();
  FQuotaSource->SetDataSet(FQuotas.get());

  auto* L = new QVBoxLayout(this);
  pcContract = new QTabWidget(this);
  pcContract->setObjectName("pcContract");
  L->addWidget(pcContract);
  QGridLayout* Common = AddCardPage(pcContract, "tsCommon", "Общее");
  tsCommon = pcContract->widget(0);
  TvkcCardEditors E(tsCommon, Common, DataSource());
  eDocNumber = E.Text(Field::DocNumber, "Номер:", 30, "eDocNumber");
  eDocDate = E.Date(Field::DocDate, "Дата:", "eDocDate");
  eHotelID = E.Lookup(Field::HotelId, "Объект размещения:", "cdsHotelLookup", "ShortName", "eHotelID");
  eHotelSetID = E.Text("HotelSetName", "Набор услуг:", 40, "eHotelSetID");
  eBeginDate = E.Date(Field::BeginDate, "Действует с:", "eBeginDate");
  eEndDate = E.Date(Field::EndDate, "по:", "eEndDate");
  eSupplierId = E.Lookup(Field::SupplierId, "Поставщик:", "cdsPartnerLookup", "ShortName", "eSupplierId");
  eName = E.Text(Field::Name, "Название:", 100, "eName");

  // The contract's users under the header: shown here, given in the contract's own editor.
  auto Users = std::make_unique<TgarChildClientDataFrame>();
  Users->SetName("dfVkc_hotelcontractuser");
  Users->SetDataSetFieldName(UserTable);
  Users->SetCaption("Пользователи");
  dfVkc_hotelcontractuser = static_cast<TgarChildClientDataFrame*>(DataFrame()->AddDetailFrame(std::move(Users)));
  dfVkc_hotelcontractuser->FrameDataSet()->SetName(UserTable);
  dfVkc_hotelcontractuser->FrameDataSet()->SetDataSetDataSet(DataSet());
  dfVkc_hotelcontractuser->FrameDataSet()->SetDataSetFieldName(UserTable);
  dfVkc_hotelcontractuser->SetAllowedActions(0);
  pcUsers = new QTabWidget(tsCommon);
  pcUsers->setObjectName("pcUsers");
  tsContractUsers = new QWidget(pcUsers);
  tsContractUsers->setObjectName("tsContractUsers");
  pcUsers->addTab(tsContractUsers, "Пользователи");
  auto* UL = new QVBoxLayout(tsContractUsers);
  dgReservation = new TgarDataGrid(tsContractUsers);
  dgReservation->setObjectName("dgReservation");
  UL->addWidget(dgReservation);
  TgarDataGridLevel* UserLevel = dgReservation->AddLevel();
  gvHotelContractUser = new TgarGridDBTableView;
  gvHotelContractUser->setObjectName("gvHotelContractUser");
  gvHotelContractUser->OptionsData.Inserting = gvHotelContractUser->OptionsData.Deleting = false;
  UserLevel->SetView(gvHotelContractUser);
  // Only the user's cell takes a click (its button); the rights are read as they are.
  TgarGridColumn* User = AddLookupColumn(UserLevel, "UserGuid", "gcUserGuid", "Пользователь", 200, nullptr, "Name", true);
  User->SortOrder = soAscending;
  User->SortIndex = 0;
  AddLookupColumn(UserLevel, "CanModifyContract", "gcCanModifyContract", "Разрешены изменения договора", 215);
  AddLookupColumn(UserLevel, "CanTuneNotice", "gcCanTuneNotice", "Настройка получателей уведомлений", 255);
  AddLookupColumn(UserLevel, "CanTuneUser", "gcCanTuneUser", "Настрока пользователей", 180);
  UserLevel->SetDataFrame(dfVkc_hotelcontractuser);
  vkcAuthorEditBox = new TvkcAuthorBox(this);
  vkcAuthorEditBox->setObjectName("vkcAuthorEditBox");
  vkcAuthorEditBox->AddDataFrameUserColumn(
      dfVkc_hotelcontractuser, gvHotelContractUser->DataController(), User,
      MakeUserColumnOptions(0, true, false, nullptr, [this](TgarCustomClientDataFrame* View) { SetupUsersView(View); },
                            [this](TDataSet* D, bool& Accept) { FilterContractUser(D, Accept); }, true),
      "UserGuid", "ugName_multilanguage", "ugDescription_multilanguage");
  gvHotelContractUser->SyncHeader();
  Common->addWidget(pcUsers, E.Row(), 0, 1, Common->columnCount());
  Common->setRowStretch(E.Row(), 1);

  // The quotas: a tab each on the left, the current quota's editors beside them.
  tsQuots = new QWidget(pcContract);
  tsQuots->setObjectName("tsQuots");
  pcContract->addTab(tsQuots, "Квоты");
  auto* Q = new QHBoxLayout(tsQuots);
  tcQuots = new QTabBar(tsQuots);
  tcQuots->setObjectName("tcQuots");
  tcQuots->setShape(QTabBar::RoundedWest);
  tcQuots->setExpanding(false);
  Q->addWidget(tcQuots, 0, Qt::AlignTop);
  auto* Right = new QVBoxLayout();
  Q->addLayout(Right, 1);
  lEmptyQuots = new QLabel("Квоты договора не определены.", tsQuots);
  lEmptyQuots->setObjectName("lEmptyQuots");
  Right->addWidget(lEmptyQuots);
  pQuota = new QWidget(tsQuots);
  pQuota->setObjectName("pQuota");
  auto* QuotaGrid = new QGridLayout(pQuota);
  QuotaGrid->setColumnStretch(1, 1);
  TvkcCardEditors QE(pQuota, QuotaGrid, FQuotaSource.get());
  eQuotaShortName = QE.Text(Field::ShortName, "Код:", 40, "eQuotaShortName");
  eQuotaBeginDate = QE.Date(Field::BeginDate, "Действует с:", "eQuotaBeginDate");
  eQuotaEndDate = QE.Date(Field::EndDate, "по:", "eQuotaEndDate");
  // The quota's own set, else the contract's.
  eQuotaHotelSetId = QE.Text("HotelSetName", "Набор услуг:", 40, "eQuotaHotelSetId");
  eQuotaStopSale = QE.Text(Field::StopSalePeriod, "Остановка продажи:", 0, "eQuotaStopSale");
  eQuotaByRequestAfterStopSale =
      QE.Check(Field::ByRequestAfterStopSale, "Разрешено бронирование после остановки продажи", "eQuotaByRequestAfterStopSale");
  QuotaGrid->setRowStretch(QE.Row(), 1);
  Right->addWidget(pQuota, 1);
  connect(tcQuots, &QTabBar::currentChanged, this, [this](int Index) { QuotaTabChanged(Index); });

  DataFrame()->OnOpen = [this, Previous = DataFrame()->OnOpen](TpulCustomDataFrame* Sender, TpulDataFrameState State,
                                                                 TDataSet* D) {
    if (Previous) Previous(Sender, State, D);
    Opened();
  };
  resize(900, 500);
}

TvkoHotelContractEditFrame::~TvkoHotelContractEditFrame() {
  ReleaseCardControls(this);
  FQuotaSource->SetDataSet(nullptr);
}

void TvkoHotelContractEditFrame::Opened() {
  FQuotas->Close();
  FQuotas->SetDataSetField(nullptr);
  auto* Nested = dynamic_cast<TDataSetField*>(DataSet()->Active() ? DataSet()->FindField("vkc_HotelQuota") : nullptr);
  const QSignalBlocker Quiet(tcQuots);
  while (tcQuots->count() > 0) tcQuots->removeTab(0);
  if (Nested) {
    FQuotas->SetDataSetField(Nested);
    FQuotas->Open();
    for (FQuotas->First(); !FQuotas->Eof(); FQuotas->Next()) {
      const int Tab = tcQuots->addTab(QString::fromStdString(VarToStr(FQuotas->FieldByName(Field::ShortName)->Value())));
      tcQuots->setTabData(Tab, VarToIntOrZero(FQuotas->FieldByName(Field::Id)->Value()));
    }
    FQuotas->First();
  }
  const bool Any = tcQuots->count() > 0;
  lEmptyQuots->setVisible(!Any);
  pQuota->setVisible(Any);
  tcQuots->setVisible(Any);
  // A bar shown before its tabs came keeps the empty bar's width in the page's layout.
  tcQuots->updateGeometry();
  if (Any) tcQuots->setCurrentIndex(0);
}

void TvkoHotelContractEditFrame::QuotaTabChanged(int Index) {
  if (Index < 0 || !FQuotas->Active()) return;
  FQuotas->Locate(Field::Id, Variant(tcQuots->tabData(Index).toInt()), 0);
}

bool TvkoHotelContractEditFrame::ShowQuota(int QuotaId) {
  pcContract->setCurrentWidget(tsQuots);
  for (int I = 0; I < tcQuots->count(); ++I)
    if (tcQuots->tabData(I).toInt() == QuotaId) {
      tcQuots->setCurrentIndex(I);
      QuotaTabChanged(I);
      return true;
    }
  return false;
}

void TvkoHotelContractEditFrame::SetupUsersView(TgarCustomClientDataFrame* View) {
  // Users with internet access, closed accounts asked about.
  auto* Frame = dynamic_cast<TgarClientDataFrame*>(View);
  OpenUsersView(Frame, true, false, true);
  TgarInternalParamsDataSource* Params = Frame ? Frame->ParamsDataSet() : nullptr;
  if (!Params || !DataSet()->Active()) return;
  for (const char* Name : {Field::HotelId, Field::SupplierId})
    if (TField* F = Params->FindField(Name)) F->SetValue(DataSet()->FieldByName(Name)->Value());
}

void TvkoHotelContractEditFrame::FilterContractUser(TDataSet* User, bool& Accept) {
  if (!DataSet()->Active() || DataSet()->FieldByName(Field::HotelId)->IsNull()) {
    Accept = false;
    return;
  }
  auto* Users = dynamic_cast<TpulCustomClientDataSet*>(dfVkc_hotelcontractuser->GetDataSet());
  TField* Guid = User ? User->FindField("guid") : nullptr;
  if (!Users || !Users->Active() || !Guid) return;
  Accept = !Users->ExpressionExists("(UserGuid <> ?) and (UserGuid = ?)",
                                    {Users->FieldByName("UserGuid")->Value(), Guid->Value()}, 0);
}
