/*
 * Finds one record by a typed identifier in a modal dialog and puts its Id into a target editor.
 * The base class builds the controls from the texts, the lookup and the search field its derived
 * dialogs pass. The outcome leaves by two ways: a found record goes straight to Target when OK is
 * clicked, while the choice to create a new one is the return value of Execute.
 */
#include "tourism/cards/vkcSearchReferenceDlg.h"

#include <QLabel>
#include <QRadioButton>
#include <QVBoxLayout>

#include "controls/grid/garLookupComboBox.h"
#include "framework/garDBClient.h"
#include "runtime/pulVariants.h"
#include "tourism/cards/vkcCardEditors.h"

TvkcSearchReferenceDialog::TvkcSearchReferenceDialog(QWidget* Owner, const char* Caption, const char* SearchCaption,
                                                     const char* NewCaption, const char* Label, const char* Lookup,
                                                     const char* SearchField)
    : TvkcApplicationDialog(Owner) {
  setWindowTitle(QString::fromUtf8(Caption));
  auto* L = new QVBoxLayout(ClientArea());
  rbSearch = new QRadioButton(QString::fromUtf8(SearchCaption), ClientArea());
  rbSearch->setObjectName("rbSearch");
  rbSearch->setChecked(true);
  auto* Prompt = new QLabel(QString::fromUtf8(Label), ClientArea());
  eValue = new TgarLookupComboBox(ClientArea());
  eValue->setObjectName("eValue");
  eValue->setMinimumWidth(260);
  Prompt->setBuddy(eValue);
  TgarLookupComboBoxProperties* P = eValue->GetProperties();
  if (TgarClientDataSource* List = OpenVkcLookup(Lookup)) P->SetListSource(List->DataSource());
  // The combo box's value is the record's Id, and that is what Target receives, not the identifier
  // typed.
  P->SetKeyFieldNames("Id");
  // The typed identifier finds the record; the names tell it apart.
  P->SetListFieldNames(std::string(SearchField) + ";ShortName;Name");
  rbNew = new QRadioButton(QString::fromUtf8(NewCaption), ClientArea());
  rbNew->setObjectName("rbNew");
  L->addWidget(rbSearch);
  L->addWidget(Prompt);
  L->addWidget(eValue);
  L->addWidget(rbNew);
  // rbSearch was checked before this connection and eValue starts enabled, so the two agree from
  // the beginning.
  connect(rbSearch, &QRadioButton::toggled, eValue, &QWidget::setEnabled);
  connect(bOK, &QPushButton::clicked, this, [this] {
    // OK with nothing picked leaves the target as it was.
    if (rbSearch->isChecked() && Target && !VarIsEmptyValue(eValue->EditValue())) Target->SetEditValueAsTyped(eValue->EditValue(), true);
  });
}

// Without OfferNew both radio buttons are hidden and a fresh dialog keeps rbSearch checked, so the
// result is false however it closes.
bool TvkcSearchReferenceDialog::Execute(bool OfferNew) {
  rbSearch->setVisible(OfferNew);
  rbNew->setVisible(OfferNew);
  return ShowModal() == mrOk && rbNew->isChecked();
}

TvkcSearchJuridicalPersonDialog::TvkcSearchJuridicalPersonDialog(QWidget* Owner)
    : TvkcSearchReferenceDialog(Owner, "Поиск юридического лица", "Поиск юридического лица", "Создать новое юр. лицо",
                                "Введите ИНН:", "cdsJuridicalPersonLookup", "TIN") {
  setObjectName("vkcSearchJuridicalPersonDialog");
}

TvkcSearchBankDialog::TvkcSearchBankDialog(QWidget* Owner)
    : TvkcSearchReferenceDialog(Owner, "Поиск банка", "Поиск банка", "Создать новый банк", "Введите БИК:", "cdsBankLookup",
                                "BIC") {
  setObjectName("vkcSearchBankDialog");
}

namespace {

template <class TDialog>
bool ExecuteSearch(TgarCustomEdit* Target, bool OfferNew) {
  // The dialog belongs to the window of the target editor. Without a target it has no owner, and a
  // record found goes nowhere.
  TDialog D(Target ? Target->window() : nullptr);
  D.Target = Target;
  return D.Execute(OfferNew);
}

}  // namespace

bool ExecuteSearchJuridicalPersonDialog(TgarCustomEdit* Target, bool OfferNew) {
  return ExecuteSearch<TvkcSearchJuridicalPersonDialog>(Target, OfferNew);
}

bool ExecuteSearchBankDialog(TgarCustomEdit* Target, bool OfferNew) { return ExecuteSearch<TvkcSearchBankDialog>(Target, OfferNew); }
