// The small dialogs that find a juridical person by TIN or a bank by BIC for an editor, or choose
// to create a new one instead: "Поиск юридического лица" and "Поиск банка".
#pragma once

#include "tourism/dialogs/vkcAppDlg.h"

class QRadioButton;
class TgarCustomEdit;
class TgarLookupComboBox;

class TvkcSearchReferenceDialog : public TvkcApplicationDialog {
  Q_OBJECT
public:
  // Lookup: the common lookup searched; SearchField: what the user types (TIN, BIC).
  TvkcSearchReferenceDialog(QWidget* Owner, const char* Caption, const char* SearchCaption, const char* NewCaption,
                            const char* Label, const char* Lookup, const char* SearchField);
  QRadioButton *rbSearch, *rbNew;
  TgarLookupComboBox* eValue;
  // The editor that receives the record found (as if the user had entered it).
  TgarCustomEdit* Target = nullptr;
  // Shows the dialog; true only when OK closed it with "create a new one" chosen.
  bool Execute(bool OfferNew);
};

class TvkcSearchJuridicalPersonDialog : public TvkcSearchReferenceDialog {
  Q_OBJECT
public:
  explicit TvkcSearchJuridicalPersonDialog(QWidget* Owner = nullptr);
};

class TvkcSearchBankDialog : public TvkcSearchReferenceDialog {
  Q_OBJECT
public:
  explicit TvkcSearchBankDialog(QWidget* Owner = nullptr);
};

// Finds a juridical person (a bank) for the editor; true when the user chose to create a new one.
bool ExecuteSearchJuridicalPersonDialog(TgarCustomEdit* Target, bool OfferNew);
bool ExecuteSearchBankDialog(TgarCustomEdit* Target, bool OfferNew);
