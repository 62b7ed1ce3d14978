// The contact person card: a partner's contact person (the row of the partner card's contact
// grid) with his short name, position, phones, e-mail and messengers and whether he signs as
// director or chief accountant. OK takes the row (the name is required), Cancel leaves it as it was.
#pragma once

#include "tourism/dialogs/vkcAppDlg.h"

class TgarChildClientDataFrame;
class TgarDBCheckBox;
class TgarDBLookupComboBox;
class TgarDBMultiLanguageEdit;
class TgarDBTextEdit;

class TvkcContactEditFrame : public TvkcApplicationDialog {
  Q_OBJECT
public:
  // Every editor is bound to the contact rows' current row.
  TvkcContactEditFrame(QWidget* Owner, TgarChildClientDataFrame* Contacts);
  ~TvkcContactEditFrame() override;

  TgarDBLookupComboBox* ePositionId;
  // The name is kept in several languages.
  TgarDBMultiLanguageEdit* eName_multilanguage;
  TgarDBTextEdit *ePhone, *eFax, *eEMail, *eSkype, *eMessenger;
  TgarDBCheckBox *eIsDirector, *eIsChiefaccountant;

  // Takes the row into the partner's record: false, after the message, when it lacks its name.
  bool TakeRow();

protected:
  bool CloseQuery() override;

private:
  TgarChildClientDataFrame* FContacts;
};

// The contact person card over the contact rows: a new contact person (New) or the current one;
// true when the user took the card with OK (the row is then in the partner's record, saved with it).
bool EditContactPerson(QWidget* Owner, TgarChildClientDataFrame* Contacts, bool New);
