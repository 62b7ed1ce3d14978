// The private person's card: names, birth date, passport, citizenship and contact data, and the
// personal cards the person holds (read-only). Its second page finds persons by name, passport or
// personal card; "<< Выбрать" opens the found person in the card.
#pragma once

#include <functional>
#include <memory>

#include "framework/edit/garClientEdFrame.h"

class QRadioButton;
class QTabWidget;
class QLineEdit;
class TgarChildClientDataFrame;
class TgarClientDataFrame;
class TgarDBDateEdit;
class TgarDBLookupComboBox;
class TgarDBTextEdit;
class TgarDataGrid;
class TgarGridDBTableView;
class TpulButton;

class TvkcPersonEditFrame : public TgarClientEditFrame {
  Q_OBJECT
public:
  explicit TvkcPersonEditFrame(QWidget* Owner = nullptr);
  ~TvkcPersonEditFrame() override;

  QTabWidget* pcClientSearch;
  TgarDBTextEdit *eLastName, *eFirstName, *eMiddleName, *eLatinName, *ePassportnumber, *ePhone, *eEmail;
  TgarDBDateEdit* eBirthday;
  TgarDBLookupComboBox* eCitizenshipId;
  TgarDataGrid* dgPerson_PersonalCard;
  TgarChildClientDataFrame* dfVkc_personalcard;
  // The search page.
  QRadioButton *rbPerson, *rbCard;
  QLineEdit *eFIO, *ePassportNumber, *ePersonCard;
  TpulButton *bSearch, *bSelect;
  TgarDataGrid* dgPerson;
  TgarGridDBTableView* gvPerson;
  std::unique_ptr<TgarClientDataFrame> dfPerson;

  std::string GetIdentityText() override;
  // Runs the search of the page's criteria ("Найти"); the number of persons found.
  int Search();
  // Opens the focused person of the results in the card ("<< Выбрать").
  bool SelectFoundPerson();
  // Fires after a person was chosen from the search or saved.
  std::function<void(TvkcPersonEditFrame* Sender)> OnPersonChosen;

private:
  void Validate();
};
