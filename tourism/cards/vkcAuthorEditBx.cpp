/*
 * Shows an author's text in a button edit whose display text is computed and not taken from the
 * field value. BindDataFrame supplies the author's source; until then the author control holds
 * empty data and both texts are empty. A change reported by the provider runs Refresh, which
 * notifies the shown edit's properties and renews the tooltip.
 */
#include "tourism/cards/vkcAuthorEditBx.h"

#include <QHBoxLayout>
#include <QLabel>

#include "controls/grid/garCtrls.h"
#include "controls/grid/garDBCtrls.h"
#include "controls/grid/garEditProperties.h"
#include "controls/grid/garMLCtrls.h"

TvkcAuthorEditBoxOptions DefaultAuthorEditBoxOptions() { return {false, true, false}; }

TvkcAuthorEditBox::TvkcAuthorEditBox(QWidget* Owner)
    : TvkcAuthorBox(Owner), FAuthorControl(std::make_unique<TvkcAuthorControl>()) {
  setObjectName("vkcAuthorEditBox");
  auto* L = new QHBoxLayout(this);
  L->setContentsMargins(0, 0, 0, 0);
  lAuthor = new QLabel("Создатель:", this);
  lAuthor->setObjectName("lAuthor");
  eAuthorDB = new TgarDBButtonEdit(this);
  eAuthorDB->setObjectName("eAuthorDB");
  eAuthorNotDB = new TgarButtonEdit(this);
  eAuthorNotDB->setObjectName("eAuthorNotDB");
  L->addWidget(lAuthor);
  L->addWidget(eAuthorDB, 1);
  L->addWidget(eAuthorNotDB, 1);
  for (TgarButtonEdit* E : {static_cast<TgarButtonEdit*>(eAuthorDB), eAuthorNotDB}) {
    // The value passed in is ignored: the bound field holds a user GUID, which is not what the
    // reader should see.
    E->GetProperties()->OnGetDisplayText = [this](const Variant&, std::string& Text) { Text = DisplayText(); };
    // The author is shown only: the button does nothing.
    E->GetProperties()->OnButtonClick = [](QObject*, int) {};
  }
  // The box never leaves data-bound mode.
  eAuthorNotDB->setVisible(false);
}

TvkcAuthorEditBox::~TvkcAuthorEditBox() = default;

TgarButtonEdit* TvkcAuthorEditBox::ShownEdit() const {
  return FDataBound ? static_cast<TgarButtonEdit*>(eAuthorDB) : eAuthorNotDB;
}

void TvkcAuthorEditBox::BindDataFrame(TpulCustomDataFrame* DataFrame, const std::string& UserGuidField,
                                      const std::string& UserNameField, const std::string& UserDescriptionField,
                                      const std::string& EmployeeField, const std::string& ContactIdField,
                                      const std::string& ContactNameField, const std::string& PositionField,
                                      const TvkcAuthorEditBoxOptions& Options) {
  TgarUserInfoFieldNames UserNames;
  SetUserInfoFieldNames(UserGuidField, UserNameField, UserDescriptionField, UserNames);
  TvkcPartnerContactInfoFieldNames ContactNames;
  SetPartnerContactInfoFieldNames(ContactIdField, ContactNameField, PositionField, ContactNames);
  // A repeated call replaces the provider, and with it the field names and the link to the earlier
  // frame. It has to precede BindEdit, which is forwarded to the current provider.
  FAuthorControl->SetProvider(std::make_shared<TvkcDataFrameAuthorProvider>(DataFrame, UserNames, EmployeeField, ContactNames));
  if (FDataBound) FAuthorControl->BindEdit(eAuthorDB->GetDataBinding(), [this] { Refresh(); });
  // The last argument hides the buttons, so KeepButtons is negated. The default options {false,
  // true, false} thus pass read-only true and hide true.
  SetEditorReadOnly(ShownEdit(), Options.ReadOnly, !Options.KeepButtons);
  // Shows the author of the record that is already current, without waiting for the first change.
  Refresh();
}

std::string TvkcAuthorEditBox::DisplayText() {
  std::string Text;
  if (!FAuthorControl) return Text;
  TvkcAuthorData& Data = FAuthorControl->GetData();
  // Set after GetData, which may clear and refill the data, and before the text is built, which
  // picks the language of the names.
  Data.Language = GetControlLanguage(this);
  Data.GetDisplayText(Text);
  return Text;
}

std::string TvkcAuthorEditBox::HintText() {
  std::string Text;
  if (!FAuthorControl) return Text;
  TvkcAuthorData& Data = FAuthorControl->GetData();
  Data.Language = GetControlLanguage(this);
  Data.GetHint(Text);
  return Text;
}

// The text and the tooltip are renewed together; the tooltip is a stored string and would
// otherwise keep the previous author's hint.
void TvkcAuthorEditBox::Refresh() {
  TgarButtonEdit* E = ShownEdit();
  E->GetProperties()->Changed();
  E->setToolTip(QString::fromStdString(HintText()));
}
