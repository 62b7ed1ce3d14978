#include "contracts/vkoHotelContractEditFrm.h"

#include <QGridLayout>
#include <QLabel>
#include <QTabBar>
#include <QTabWidget>
#include <QVBoxLayout>

#include "clientdata/pulDBClient.h"
#include "controls/grid/garDBCtrls.h"
#include "framework/garDataFrame.h"
#include "protocol/protHotelContract.h"
#include "runtime/pulVariants.h"
#include "tourism/cards/vkcCardEditors.h"

namespace Field = protHotelContract::Field;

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
  resize(720, 420);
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
