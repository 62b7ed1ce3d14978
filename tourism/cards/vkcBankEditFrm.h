// The bank card: code, name, BIC, correspondent account, note, the outside owner's mark and the
// inactive mark, and on the page "Счета" the accounts held in the bank (read-only).
#pragma once

#include <memory>

#include "framework/edit/garClientEdFrame.h"

class QTabWidget;
class TgarClientDataFrame;
class TgarDBCheckBox;
class TgarDBTextEdit;
class TgarDataGrid;
class TvkcExternalOwnedControlRule;

class TvkcBankEditFrame : public TgarClientEditFrame {
  Q_OBJECT
public:
  explicit TvkcBankEditFrame(QWidget* Owner = nullptr);
  ~TvkcBankEditFrame() override;

  QTabWidget* pcMain;
  TgarDBTextEdit *eShortname, *eName, *eBic, *eCorrAccount, *eComment;
  TgarDBCheckBox *eExternalOwned, *eInactive;
  TgarDataGrid* dgAccounts;
  // The accounts held in the bank ("vkc_Bank_BankAccount_Load").
  std::unique_ptr<TgarClientDataFrame> dfAccounts;
  TvkcExternalOwnedControlRule& Rule() const { return *FRule; }

private:
  void RefreshAccounts();
  void Validate();
  std::unique_ptr<TvkcExternalOwnedControlRule> FRule;
};
