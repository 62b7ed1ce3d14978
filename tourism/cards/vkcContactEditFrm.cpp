/*
 * Edits one row of the contact data frame in a modal dialog. EditContactPerson first puts the row
 * into editing, then shows the card, whose editors write to that row through the frame's data
 * source. Closing with OK goes through CloseQuery to TakeRow, which applies the row or keeps the
 * card open.
 */
#include "tourism/cards/vkcContactEditFrm.h"

#include <QGridLayout>

#include "clientdata/pulDBUtils.h"
#include "controls/grid/garDBCtrls.h"
#include "controls/grid/garDBMLCtrls.h"
#include "framework/garDataFrame.h"
#include "controls/pulDialogs.h"
#include "runtime/pulExceptions.h"
#include "tourism/cards/vkcCardEditors.h"

TvkcContactEditFrame::TvkcContactEditFrame(QWidget* Owner, TgarChildClientDataFrame* Contacts)
    : TvkcApplicationDialog(Owner), FContacts(Contacts) {
  setObjectName("vkcContactEditFrame");
  setWindowTitle("Контактное лицо");
  auto* Grid = new QGridLayout(ClientArea());
  Grid->setColumnStretch(1, 1);
  TvkcCardEditors E(ClientArea(), Grid, Contacts->GetDataSource());
  eName_multilanguage = E.MLText("Name_multilanguage", "Краткое и&мя:", "eName_multilanguage");
  ePositionId = E.Lookup("PositionId", "Должность:", "cdsPositionLookup", "Name_MultiLanguage", "ePositionId");
  ePhone = E.Text("Phone", "Телефон:", 30);
  eFax = E.Text("Fax", "Факс:", 30);
  eEMail = E.Text("EMail", "E-Mail:", 60);
  eSkype = E.Text("Skype", "Скайп:", 60);
  eMessenger = E.Text("Messenger", "Мгновенные сообщения:", 60);
  eIsDirector = E.Check("IsDirector", "Генеральный директор");
  eIsChiefaccountant = E.Check("IsChiefaccountant", "Главный бухгалтер");
  resize(460, 330);
}

// The editors let go of the data source here, while they still exist; the base classes destroy
// them afterwards.
TvkcContactEditFrame::~TvkcContactEditFrame() { ReleaseCardControls(this); }

bool TvkcContactEditFrame::CloseQuery() {
  if (!TgarApplicationDialog::CloseQuery()) return false;
  // Only OK checks and applies the row; any other result closes at once.
  return ModalResult() != mrOk || TakeRow();
}

bool TvkcContactEditFrame::TakeRow() {
  try {
    CheckFieldByNameNotEmpty(FContacts->GetDataSet(), "Name_multilanguage");
    return FContacts->Apply();
  } catch (const EAbort&) {
    // An abort is silent: the card stays open with no message.
    return false;
  } catch (...) {
    ShowExceptionMessage(std::current_exception());
    eName_multilanguage->setFocus();
    return false;
  }
}

bool EditContactPerson(QWidget* Owner, TgarChildClientDataFrame* Contacts, bool New) {
  if (!(New ? Contacts->New() : Contacts->Edit())) return false;
  TvkcContactEditFrame Card(Owner, Contacts);
  const bool Taken = Card.ShowModal() == mrOk;
  // A row still being edited is rolled back.
  if (!Taken && Contacts->IsEditing()) Contacts->Cancel();
  return Taken;
}
