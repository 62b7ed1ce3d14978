/*
 * Shows a special offer's header on a single page of bound editors, with viewing as the one action
 * allowed. The constructor prepares the dataset, the page and the limit; SPOFrameInit sets the
 * page and the limit again on a frame that has already been created.
 */
#include "tourism/cards/vkcSPOViewFrm.h"

#include <QGridLayout>
#include <QTabBar>
#include <QTabWidget>
#include <QVBoxLayout>

#include "clientdata/pulDBClient.h"
#include "controls/grid/garDBCtrls.h"
#include "framework/garDataFrame.h"
#include "protocol/protVkcReference.h"
#include "tourism/cards/vkcCardEditors.h"

TvkcSPOViewFrame::TvkcSPOViewFrame(QWidget* Owner) : TgarClientEditFrame(Owner) {
  setObjectName("vkcSPOViewFrame");
  SetUpCardDataSet(this, protVkcReference::vkc_SPO_Edit.Name, "Спецпредложение");
  DataFrame()->SetAllowedActions(ActionBit(TpulDataFrameAction::daView));
  auto* L = new QVBoxLayout(this);
  pcTariff = new QTabWidget(this);
  pcTariff->setObjectName("pcTariff");
  // The offer's frame shows its header alone: no tabs.
  pcTariff->tabBar()->hide();
  L->addWidget(pcTariff);
  QGridLayout* Grid = AddCardPage(pcTariff, "tsCommonSPO", "Общее");
  // The call returns the page's layout; the page widget is then fetched by index 0, being the
  // first one added.
  tsCommonSPO = pcTariff->widget(0);
  TvkcCardEditors E(tsCommonSPO, Grid, DataSource());
  eSPONumber = E.Text("SPONumber", "Номер:", 20, "eSPONumber");
  eSPONumber->setMaximumWidth(220);
  eHotelId = E.Lookup("HotelId", "Объект размещения:", "cdsHotelLookup", "ShortName", "eHotelId");
  eBeginDateTime = E.Date("BeginDateTime", "Дата с:", "eBeginDateTime");
  eEndDateTime = E.Date("EndDateTime", "Дата по:", "eEndDateTime");
  eCreationtime = E.Date("CreationTime", "Создан:", "eCreationtime");
  eDescription = E.MLText("Description_multilanguage", "Описание:", "eDescription");
  eSPOInactive = E.Check("SPOInactive", "Черновик", "eSPOInactive");
  // The row after the last editor takes the spare height, which keeps the editors together at the
  // top.
  Grid->setRowStretch(E.Row(), 1);
  resize(640, 320);
}

TvkcSPOViewFrame::~TvkcSPOViewFrame() { ReleaseCardControls(this); }

void TvkcSPOViewFrame::SPOFrameInit(TgarCustomEditFrame* Frame) {
  // The cast gives null for a null frame as well, so that is ignored too.
  auto* Offer = dynamic_cast<TvkcSPOViewFrame*>(Frame);
  if (!Offer) return;
  Offer->pcTariff->setCurrentWidget(Offer->tsCommonSPO);
  Offer->DataFrame()->SetAllowedActions(ActionBit(TpulDataFrameAction::daView));
}
