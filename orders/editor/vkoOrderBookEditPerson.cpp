// The private person of the book's customer: the person's card opened from the customer box's
// person editor, and the tourist that stands for the customer taking the card's data.
#include "orders/editor/vkoOrderBookEditFrm.h"
#include "orders/editor/vkoOrderBookEditorBook.h"

#include <QCheckBox>
#include <QRadioButton>
#include <QTabWidget>

#include "controls/grid/garDBCtrls.h"
#include "controls/grid/garDataGrid.h"
#include "framework/garAppFramework.h"
#include "framework/ui/garDocOpen.h"
#include "orders/customer/vkoCustomerPersonCard.h"
#include "orders/model/vkoOrderBookFrameTree.h"
#include "orders/model/vkoReferenceBookItems.h"
#include "protocol/protOrderBookData.h"
#include "protocol/protSecurity.h"
#include "runtime/pulMainThread.h"
#include "runtime/pulStrUtils.h"
#include "runtime/pulVariants.h"
#include "tourism/cards/vkcPersonEditFrm.h"

namespace BookField = protOrderBook::Field;

namespace {

// The card of the book's private customer: a sub-document of the book's document.
TgarApplicationDocument* PersonDocument(TgarApplicationDocument* Book) {
  if (!Book) return nullptr;
  for (TgarApplicationItem* I : Book->GetChildren())
    if (AnsiSameText(I->Name(), protSecurity::asdOrderBookPerson.Name)) return dynamic_cast<TgarApplicationDocument*>(I);
  return nullptr;
}

}  // namespace

void TvkoOrderBookEditFrame::ePersonIdPropertiesButtonClick() {
  TgarDBLookupComboBox* Person = vkoOrderBookCustomerBox->ePersonId;
  const bool Empty = VarIsEmptyValue(Person->EditValue());
  if (Empty || !Person->Properties()->ReadOnly()) {
    // The customer becomes a private person first; the box's rules may refuse it.
    QRadioButton* Kind = vkoOrderBookCustomerBox->rbPerson;
    if (!Kind->isChecked()) Kind->click();
    if (!Kind->isChecked()) return;
    EditCustomerPerson(Person, [this](TgarCustomEditFrame* F) { SetupCustomerPersonFrame(F); });
  } else {
    EditCustomerPerson(Person, [this](TgarCustomEditFrame* F) { SetupViewedPersonFrame(F); });
  }
}

bool TvkoOrderBookEditFrame::EditCustomerPerson(QWidget* Editor, const TgarEditFrameInit& Setup) {
  FPersonEditing = true;
  struct TReset {
    bool& Flag;
    ~TReset() { Flag = false; }
  } Reset{FPersonEditing};
  if (TgarApplicationDocument* Document = PersonDocument(GetApplicationDocument()))
    return OpenDocumentFromEditor(Document, Editor, false, Setup, {}, {}, {});
  return OpenEditFrameFromEditor("TvkcPersonEditFrame", Editor, false, false, Setup, {}, {}, {});
}

void TvkoOrderBookEditFrame::SetupCustomerPersonFrame(TgarCustomEditFrame* Frame) {
  auto* Card = dynamic_cast<TvkcPersonEditFrame*>(Frame);
  if (!Card) return;
  // An agency finds no persons beyond its own clients, and sees no personal cards.
  const bool Agency = GetApplicationEnvironmentKind() == 1;
  Card->SetSearchVisible(!Agency);
  Card->dgPerson_PersonalCard->setVisible(!Agency);
  // A person saved or found on the card is the book's customer: the person editor's list names it.
  Card->OnPersonChosen = [this](TvkcPersonEditFrame* Chosen) {
    RunGuarded([&] {
      const std::string Name = Chosen->GetIdentityText();
      vkoOrderBookCustomerBox->SearchPersons(Name);
      EditorBook().FillTouristFromCustomerPerson(Chosen->DataFrame(), 0, 0);
      ApplyPersonToCustomerTourist(*Chosen->DataSet(), Name);
    });
  };
}

void TvkoOrderBookEditFrame::SetupViewedPersonFrame(TgarCustomEditFrame* Frame) {
  if (auto* Card = dynamic_cast<TvkcPersonEditFrame*>(Frame)) {
    TpulCustomDataFrame* Data = Card->DataFrame();
    Data->SetAllowedActions(Data->AllowedActions() & ~(ActionBit(TpulDataFrameAction::daNew) |
                                                       ActionBit(TpulDataFrameAction::daDelete)));
  }
  SetupCustomerPersonFrame(Frame);
}

void TvkoOrderBookEditFrame::ApplyPersonToCustomerTourist(TDataSet& Person, const std::string& FullName) {
  TpulCustomDataFrame* Tourists = FBook->GetTouristDataFrame();
  TDataSet* T = Tourists ? Tourists->GetDataSet() : nullptr;
  if (!T || !T->Active() || !FBook->BookFrame().IsEditing()) return;
  // The customer's tourist row takes the person; a new one only when the customer travels.
  if (!SetCustomerTouristFromCard(*Tourists, Person, FullName, vkoOrderBookCustomerBox->eIsTourist->isChecked())) return;
  UpdateTouristCount();
}
