// The private person's card: names, birth date, passport, citizenship and contact data, and the
// personal cards the person holds (read-only). Its second page finds persons by name, passport or
// personal card; "<< Выбрать" opens the found person in the card.
#pragma once

#include <functional>
#include <memory>
#include <string>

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
class TpulCustomClientDataSet;
class Variant;

// The person search's dataset: its provider and parameters (FIO, PassportNumber, PersonCard).
void SetUpPersonSearchDataSet(TpulCustomClientDataSet& DataSet);
// Writes the criteria, an empty one as Null (the search then ignores it).
void SetPersonSearchParams(TpulCustomClientDataSet& DataSet, const std::string& FIO, const std::string& PassportNumber,
                           const std::string& PersonCard);

class TgarCustomTextEdit;

// A name editor (last, first or middle name): the entry is refused with Message when it holds a
// blank (or, for a name in several languages, another language's text does); the first letter
// typed into an empty name is a capital.
void SetUpPersonNameEditor(TgarCustomTextEdit* Edit, const std::string& Message);

class TvkcPersonEditFrame : public TgarClientEditFrame {
  Q_OBJECT
public:
  explicit TvkcPersonEditFrame(QWidget* Owner = nullptr);
  ~TvkcPersonEditFrame() override;

  QTabWidget* pcClientSearch;
  TgarDBTextEdit *eLastName, *eFirstName, *eMiddleName, *eLatinName, *ePassportnumber, *ePhone, *eEmail;
  TgarDBDateEdit* eBirthday;
  TgarDBLookupComboBox *eCitizenshipId, *eTownid;
  TgarDataGrid* dgPerson_PersonalCard;
  TgarChildClientDataFrame* dfVkc_personalcard;
  // The search page.
  QRadioButton *rbPerson, *rbCard;
  QLineEdit *eFIO, *ePassportNumber, *ePersonCard, *eCustomerFIO;
  TpulButton *bSearch, *bSelect;
  TgarDataGrid* dgPerson;
  TgarGridDBTableView* gvPerson;
  std::unique_ptr<TgarClientDataFrame> dfPerson;

  std::string GetIdentityText() override;
  // Runs the search of the page's criteria ("Найти"); the number of persons found.
  int Search();
  // Opens the focused person of the results in the card ("<< Выбрать").
  bool SelectFoundPerson();
  // Fires after a person was chosen from the search or saved, or, once, when the card closes with
  // OK on a person loaded and not saved since.
  std::function<void(TvkcPersonEditFrame* Sender)> OnPersonChosen;
  // Asked first for every person found.
  std::function<void(const Variant& PersonId, bool& Accept)> OnFilterPerson;
  // No question and no foreign style for persons of another main organisation.
  bool SkipOrgCheck = false;
  // Set when a new person is started; cleared when it is saved (the second also when a person is
  // picked from the search instead).
  bool IsNewPerson = false, IsUnsavedPerson = false;
  // The active personal card that came with the person picked from the search (Null when none).
  Variant SelectedPersonalCardId, SelectedPersonalCardNumber;

  // Both page tabs are shown or hidden together (hidden at start: hosts that let the user pick an
  // existing person show them).
  void SetSearchVisible(bool Value);
  bool IsSearchVisible() const;
  // Whether a found person's personal card is of another main organisation than the user's.
  bool IsForeignRootOrg(const Variant& RootOrgId) const;
  // Whether the user sees the found person (the user's own main organisation, or none, unless the
  // user may see every organisation's).
  bool IsPersonVisible(const Variant& PersonId, const Variant& RootOrgId) const;

private:
  void Validate();
  // The form around the card closes with OK.
  bool HostFormAccepted() const;
  // OnPersonChosen fired for the person loaded (chosen, saved or confirmed).
  bool FChosen = false;
  // OK and Apply of the hosting edit dialog work on the person's page only.
  void EnableDialogButtons(bool Enabled);
};
