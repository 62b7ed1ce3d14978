/*
 * Shows the stored print requisites of one juridical person, read only, as a grid of records above
 * a box with the details of the current one. The constructor builds the data frame and binds both
 * the grid and the box to it, so moving in the grid changes what the box shows. ShowHistory then
 * opens the frame for a given key and may be called again for another; SetContactSource gives the
 * box the people it names.
 */
#include "tourism/cards/vkcJuridicalPersonRequisitesHistoryFrm.h"

#include <QScrollArea>
#include <QVBoxLayout>

#include "controls/grid/garDataGrid.h"
#include "controls/grid/garGridColumn.h"
#include "controls/grid/garGridDBTableView.h"
#include "framework/desktop/garDBExctvFrame.h"
#include "framework/garDBClient.h"
#include "framework/garDataFrame.h"
#include "protocol/protVkcReference.h"
#include "tourism/cards/vkcCardEditors.h"
#include "tourism/cards/vkcPrintRequisitesBx.h"

TvkcJuridicalPersonRequisitesHistoryForm::TvkcJuridicalPersonRequisitesHistoryForm(QWidget* Owner)
    : TgarApplicationForm(Owner) {
  setObjectName("vkcJuridicalPersonRequisitesHistoryForm");
  setWindowTitle("История изменений реквизитов для печатных документов");
  dfHistory = std::make_unique<TgarClientDataFrame>();
  dfHistory->SetName("dfHistory");
  dfHistory->SetCaption("Реквизиты печатных форм");
  dfHistory->SetAllowedActions(0);
  TgarFrameClientDataset* D = dfHistory->FrameDataSet();
  if (DesktopConnectionBrokerHook()) D->SetConnectionBroker(DesktopConnectionBrokerHook()());
  D->SetProviderName(protVkcReference::vkc_JuridicalPersonRequisitesHistory_View.Name);
  // The query takes its key through this input parameter; ShowHistory looks it up by the same
  // name, so it has to exist before the first opening.
  D->Params().CreateParam(ftInteger, protVkcReference::Field::JuridicalPersonId, ptInput);

  // The contents scroll; the width stays the designed one.
  auto* Outer = new QVBoxLayout(this);
  auto* Scroll = new QScrollArea(this);
  Scroll->setWidgetResizable(true);
  Outer->addWidget(Scroll);
  auto* Inner = new QWidget(Scroll);
  auto* L = new QVBoxLayout(Inner);
  Scroll->setWidget(Inner);
  dgHistory = new TgarDataGrid(Inner);
  dgHistory->setObjectName("dgHistory");
  dgHistory->setMinimumHeight(140);
  L->addWidget(dgHistory);
  TgarDataGridLevel* Level = dgHistory->AddLevel();
  gvHistory = new TgarGridDBTableView;
  gvHistory->setObjectName("gvHistory");
  gvHistory->OptionsData.Inserting = gvHistory->OptionsData.Deleting = gvHistory->OptionsData.Editing = false;
  Level->SetView(gvHistory);
  TgarGridColumn* When = AddLookupColumn(Level, "ModifyDateTime", "gcModifyDateTime", "Дата и время изменений", 180);
  // The sorting belongs to the grid's view alone. The data set keeps its own order, which is why
  // ShowHistory goes to the last record to reach the row shown on top.
  When->SortOrder = soDescending;
  When->SortIndex = 0;
  AddLookupColumn(Level, "DirectorName_multilanguage", "gcDirectorName", "Генеральный директор", 200);
  AddLookupColumn(Level, "ChiefAcName_multilanguage", "gcChiefAcName", "Главный бухгалтер", 200);
  Level->SetDataFrame(dfHistory.get());
  gvHistory->SyncHeader();
  PrintRequisitesBox = new TvkcPrintRequisitesBox(Inner, dfHistory->GetDataSource());
  L->addWidget(PrintRequisitesBox);
  PrintRequisitesBox->SetReadOnly();
  resize(720, 620);
  setMinimumHeight(620);
  setMinimumWidth(720);
  setMaximumWidth(720);
}

TvkcJuridicalPersonRequisitesHistoryForm::~TvkcJuridicalPersonRequisitesHistoryForm() {
  // The box goes before the records it shows.
  delete PrintRequisitesBox;
  // The grid still refers to dfHistory here. The member is destroyed only after this body ends, so
  // the levels let go of it first.
  ReleaseCardControls(this);
  TgarDataGridLevel::ReleaseDataFrames(this);
}

void TvkcJuridicalPersonRequisitesHistoryForm::SetContactSource(TDataSource* Contacts) {
  PrintRequisitesBox->SetContactSource(Contacts);
  PrintRequisitesBox->SetReadOnly();
}

void TvkcJuridicalPersonRequisitesHistoryForm::ShowHistory(const Variant& JuridicalPersonId) {
  TgarFrameClientDataset* D = dfHistory->FrameDataSet();
  // An open frame still holds the previous person's records; it is closed so that Open reads again
  // with the new parameter value.
  if (dfHistory->GetActive()) dfHistory->Close();
  D->Params().ParamByName(protVkcReference::Field::JuridicalPersonId).SetValue(JuridicalPersonId);
  dfHistory->Open();
  // The latest record first: the records come oldest first.
  D->Last();
  PrintRequisitesBox->SetReadOnly();
  PrintRequisitesBox->UpdateNoteState();
}

int TvkcJuridicalPersonRequisitesHistoryForm::RecordCount() {
  // A closed data set counts as 0, so this may be asked before ShowHistory.
  return dfHistory->FrameDataSet()->Active() ? dfHistory->FrameDataSet()->RecordCount() : 0;
}
