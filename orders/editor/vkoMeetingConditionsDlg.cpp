/*
 * Asks for a tourist's name board and previews the meeting conditions with that name filled in.
 * ShowMeetingConditionsDialog sets the template, name and editing event before showing the dialog,
 * and each change of the name rebuilds the preview. OK closes the dialog only after the name
 * passes its check.
 */
#include "orders/editor/vkoMeetingConditionsDlg.h"

#include <QGridLayout>
#include <QLabel>

#include "controls/grid/garCustomEdit.h"
#include "controls/grid/garDBCtrls.h"
#include "controls/grid/garEditProperties.h"
#include "controls/pulDialogs.h"
#include "runtime/pulStrUtils.h"

// Replaces each macro, whatever its letter case. In "Meet %nameboard% at exit" the macro is found
// at 5, the name is added after "Meet " and the search goes on from 16. Only the template is
// searched, so a name that itself contains the macro isn't expanded again.
std::string ApplyNameBoard(const std::string& Template, const std::string& NameBoard) {
  static const std::string Macro = "%NAMEBOARD%";
  std::string Out;
  size_t From = 0;
  while (From < Template.size()) {
    size_t At = std::string::npos;
    // Adding to I, rather than subtracting from the unsigned size, keeps a template shorter than
    // the macro from wrapping around.
    for (size_t I = From; I + Macro.size() <= Template.size(); ++I)
      if (AnsiSameText(Template.substr(I, Macro.size()), Macro)) {
        At = I;
        break;
      }
    if (At == std::string::npos) {
      Out += Template.substr(From);
      break;
    }
    Out += Template.substr(From, At - From) + NameBoard;
    From = At + Macro.size();
  }
  return Out;
}

TvkoMeetingConditionsDialog::TvkoMeetingConditionsDialog(QWidget* Owner) : TvkcApplicationDialog(Owner) {
  setObjectName("vkoMeetingConditionsDialog");
  setWindowTitle("Выбор тура ");
  auto* L = new QGridLayout(ClientArea());
  lNameBoard = new QLabel("Табличка с фамилией туриста:", ClientArea());
  lNameBoard->setObjectName("lNameBoard");
  eNameBoard = new TgarTextEdit(ClientArea());
  eNameBoard->setObjectName("eNameBoard");
  lMeetingConditions = new QLabel("Условия встречи туристов:", ClientArea());
  lMeetingConditions->setObjectName("lMeetingConditions");
  eMeetingConditions = new TgarMemo(ClientArea());
  eMeetingConditions->setObjectName("eMeetingConditions");
  eMeetingConditions->Properties()->SetReadOnly(true);
  eMeetingConditions->setStyleSheet("background-color: palette(button);");
  lMeetingConditions->setBuddy(eMeetingConditions);
  L->addWidget(lNameBoard, 0, 0);
  L->addWidget(eNameBoard, 1, 0);
  L->addWidget(lMeetingConditions, 2, 0);
  L->addWidget(eMeetingConditions, 3, 0);
  L->setRowStretch(3, 1);
  resize(370, 240);
  eNameBoard->OnChange = [this](TgarCustomEdit*) { eNameBoardPropertiesChange(); };
  eNameBoard->OnEditValueChanged = [this](TgarCustomEdit*) { eNameBoardPropertiesChange(); };
  // OK needs a name board: the button checks it before the dialog ends.
  bOK->SetModalResult(mrNone);
  connect(bOK, &QPushButton::clicked, this, [this] { bOKClick(); });
}

void TvkoMeetingConditionsDialog::showEvent(QShowEvent* Event) {
  FormShow();
  TgarApplicationDialog::showEvent(Event);
}

void TvkoMeetingConditionsDialog::eNameBoardPropertiesChange() {
  // Starts from the untouched template each time, since the memo's text no longer holds the macro
  // once a name is in it.
  eMeetingConditions->SetEditValue(Variant(ApplyNameBoard(MeetingConditions, eNameBoard->EditingText())));
}

void TvkoMeetingConditionsDialog::FormShow() {
  // Editing is allowed unless the event says otherwise.
  bool CanEdit = true;
  if (OnNameBoardEditing) OnNameBoardEditing(this, CanEdit);
  eNameBoard->Properties()->SetReadOnly(!CanEdit);
  // The template is assigned after construction, so the preview has to be filled here.
  eNameBoardPropertiesChange();
}

void TvkoMeetingConditionsDialog::bOKClick() {
  // An exception from the check becomes a message, and the dialog stays open for another try.
  try {
    GetRequiredEditValue(eNameBoard);
  } catch (const std::exception& E) {
    ShowError(E.what());
    return;
  }
  SetModalResult(mrOk);
}

void ShowMeetingConditionsDialog(const std::string& NameBoard, const std::string& MeetingConditions, Variant& NameBoardOut,
                                 TvkoNameBoardEditingEvent Editing) {
  // Stays Null unless the user confirms, so a cancel can be told from a name.
  NameBoardOut = Variant::Null();
  auto* D = TpulForm::Create<TvkoMeetingConditionsDialog>();
  D->MeetingConditions = MeetingConditions;
  D->eNameBoard->SetEditValue(Variant(NameBoard));
  D->OnNameBoardEditing = std::move(Editing);
  // The dialog is freed on both paths, and an exception still reaches the caller.
  try {
    if (D->ShowModal() == mrOk) NameBoardOut = Variant(D->eNameBoard->EditingText());
  } catch (...) {
    D->Free();
    throw;
  }
  D->Free();
}
