#include "tourism/cards/vkcPersonEditFrm.h"

#include <QCoreApplication>
#include <QGridLayout>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QTabWidget>
#include <QVBoxLayout>

#include "clientdata/pulDBUtils.h"
#include "controls/grid/garSharedRepository.h"
#include "controls/grid/garDBCtrls.h"
#include "controls/grid/garDataGrid.h"
#include "controls/grid/garGridColumn.h"
#include "controls/grid/garGridDBDataController.h"
#include "controls/grid/garGridDBTableView.h"
#include "controls/pulControls.h"
#include "controls/pulDialogs.h"
#include "controls/pulForms.h"
#include "framework/desktop/garDBExctvFrame.h"
#include "framework/garDBClient.h"
#include "framework/garDataFrame.h"
#include "protocol/protVkcReference.h"
#include "runtime/pulExceptions.h"
#include "runtime/pulStrUtils.h"
#include "runtime/pulVariants.h"
#include "controls/grid/garLookupComboBox.h"
#include "controls/grid/garMLCtrls.h"
#include "framework/ui/garAppEditDlg.h"
#include "tourism/cards/vkcCardEditors.h"
#include "tourism/common/vkcEnvironment.h"
#include "tourism/common/vkcTextUtils.h"

namespace {

using TState = TpulDataFrameState;
namespace F = protVkcReference::Field;

std::string Text(TDataSet* D, const char* Field) {
  TField* Fd = D->FindField(Field);
  return Fd ? Fd->AsString() : std::string();
}

// Whether the user may see persons of every main organisation; without the environment's answer,
// no (the narrower list).
bool FullOrgList() {
  TvkcEnvironment* E = VkcEnvironment();
  if (!E) return false;
  try {
    return E->CanAccessFullOrgList();
  } catch (const std::exception&) {
    return false;
  }
}

Variant OwnRootOrgId() {
  TvkcEnvironment* E = VkcEnvironment();
  if (!E) return Variant::Null();
  try {
    return E->GetRootOrgId();
  } catch (const std::exception&) {
    return Variant::Null();
  }
}

// The first letter of a name is a capital: a character typed into an empty name, or over its whole
// text, is turned into upper case; others stay as typed.
class TNameCapitals : public QObject {
public:
  explicit TNameCapitals(TgarCustomTextEdit* Edit) : QObject(Edit), FEdit(Edit) {}
  bool eventFilter(QObject* Watched, QEvent* Event) override {
    if (Event->type() != QEvent::KeyPress) return false;
    auto* Key = static_cast<QKeyEvent*>(Event);
    const QString Typed = Key->text(), Upper = Typed.toUpper();
    if (Typed.size() != 1 || Upper == Typed) return false;
    const QLineEdit* Line = FEdit->InnerEdit();
    if (!Line->text().isEmpty() && Line->selectedText() != Line->text()) return false;
    QKeyEvent Capital(QEvent::KeyPress, Key->key(), Key->modifiers(), Upper, Key->isAutoRepeat(), Key->count());
    QCoreApplication::sendEvent(Watched, &Capital);
    return true;
  }

private:
  TgarCustomTextEdit* FEdit;
};

}  // namespace

void SetUpPersonNameEditor(TgarCustomTextEdit* Edit, const std::string& Message) {
  // A name is one word for the suppliers' systems: a control character counts as a blank, and a
  // blank refuses the entry, in the entered text and, for a name kept in several languages, in the
  // other languages' texts.
  Edit->Properties()->OnValidate = [Edit, Message](QObject*, Variant& Value, std::string& Error, bool& Refused) {
    if (VarIsEmptyValue(Value)) return;
    static const std::string Controls = [] {
      std::string C;
      for (int Code = 0; Code <= ' '; ++Code) C += char(Code);
      return C;
    }();
    const std::string Entered = ReplaceCharsInSet(VarToStr(Value), Controls, U' ');
    Value = Variant(Entered);
    bool Blank = Entered.find(' ') != std::string::npos;
    TField* Field = GetEditorField(Edit);
    static const std::string ML = "_multilanguage";
    const std::string& Name = Field ? Field->FieldName() : ML;
    if (!Blank && Field && Name.size() > ML.size() && AnsiSameText(Name.substr(Name.size() - ML.size()), ML))
      Blank = MultiLanguageTextContains(GetFieldMLValue(Field), u" ", GetControlLanguage(Edit));
    if (Blank) {
      Refused = true;
      Error = Message;
    }
  };
  Edit->InnerEdit()->installEventFilter(new TNameCapitals(Edit));
}

void SetUpPersonSearchDataSet(TpulCustomClientDataSet& DataSet) {
  DataSet.SetProviderName(protVkcReference::vkc_PersonSearch_View.Name);
  for (const char* Param : {F::FIO, F::PassportNumber, F::PersonCard}) DataSet.Params().CreateParam(ftString, Param, ptInput);
}

void SetPersonSearchParams(TpulCustomClientDataSet& DataSet, const std::string& FIO, const std::string& PassportNumber,
                           const std::string& PersonCard) {
  auto Criterion = [](const std::string& T) { return T.empty() ? Variant::Null() : Variant(T); };
  DataSet.Params().ParamByName(F::FIO).SetValue(Criterion(FIO));
  DataSet.Params().ParamByName(F::PassportNumber).SetValue(Criterion(PassportNumber));
  DataSet.Params().ParamByName(F::PersonCard).SetValue(Criterion(PersonCard));
}

TvkcPersonEditFrame::TvkcPersonEditFrame(QWidget* Owner) : TgarClientEditFrame(Owner) {
  setObjectName("vkcPersonEditFrame");
  SetUpCardDataSet(this, protVkcReference::vkc_Person_Edit.Name, "Физическое лицо");
  auto Child = std::make_unique<TgarChildClientDataFrame>();
  Child->SetName("dfVkc_personalcard");
  Child->SetDataSetFieldName(F::vkc_PersonalCard);
  Child->SetCaption("Персональные карты клиента");
  dfVkc_personalcard = static_cast<TgarChildClientDataFrame*>(DataFrame()->AddDetailFrame(std::move(Child)));
  dfVkc_personalcard->FrameDataSet()->SetName(F::vkc_PersonalCard);
  dfVkc_personalcard->FrameDataSet()->SetDataSetDataSet(DataSet());
  dfVkc_personalcard->FrameDataSet()->SetDataSetFieldName(F::vkc_PersonalCard);
  // The cards are documents of their own: seen here, changed there.
  dfVkc_personalcard->SetAllowedActions(0);

  auto* L = new QVBoxLayout(this);
  pcClientSearch = new QTabWidget(this);
  pcClientSearch->setObjectName("pcClientSearch");
  L->addWidget(pcClientSearch);
  QGridLayout* Grid = AddCardPage(pcClientSearch, "tsPerson", "Частный клиент");
  QWidget* Page = pcClientSearch->widget(0);
  TvkcCardEditors E(Page, Grid, DataSource());
  eLastName = E.Text("LastName", "Фамили&я:", 40);
  eFirstName = E.Text("FirstName", "&Имя:", 40);
  eMiddleName = E.Text("MiddleName", "О&тчество:", 40);
  SetUpPersonNameEditor(eLastName, "Фамилия не может содержать пробел");
  SetUpPersonNameEditor(eFirstName, "Имя не может содержать пробел");
  SetUpPersonNameEditor(eMiddleName, "Отчество не может содержать пробел");
  eLatinName = E.Text("LatinName", "Латинское написание:", 100);
  eBirthday = E.Date("BirthDate", "Д&ата рождения:", "eBirthday");
  ePhone = E.Text("Phone", "Телефо&н:", 30);
  eEmail = E.Text("EMail", "&Электронная почта:", 60, "eEmail");
  auto* Passport = new QGroupBox("Паспортные данные", Page);
  Passport->setObjectName("gbPassport");
  auto* PL = new QGridLayout(Passport);
  PL->setColumnStretch(1, 1);
  TvkcCardEditors P(Passport, PL, DataSource());
  ePassportnumber = P.Text("PassportNumber", "Номер паспорта:", 20, "ePassportnumber");
  eCitizenshipId = P.Lookup("CitizenshipId", "Гражданство:", "cdsCountryLookup", "ShortName");
  eTownid = P.Lookup("TownId", "Местожительство:", "cdsTownLookup", "ShortName", "eTownid");
  Grid->addWidget(Passport, 0, 2, 4, 1);
  Grid->setColumnStretch(2, 1);
  dgPerson_PersonalCard = new TgarDataGrid(Page);
  dgPerson_PersonalCard->setObjectName("dgPerson_PersonalCard");
  Grid->addWidget(dgPerson_PersonalCard, 4, 2, 4, 1);
  TgarDataGridLevel* Cards = dgPerson_PersonalCard->AddLevel();
  auto* CardsView = new TgarGridDBTableView;
  CardsView->setObjectName("gvPerson_PersonalCard");
  CardsView->OptionsData.Inserting = CardsView->OptionsData.Deleting = CardsView->OptionsData.Editing = false;
  Cards->SetView(CardsView);
  TgarGridColumn* Number = AddLookupColumn(Cards, "DocNumber", "gcDocNumber", "№ персональной карты", 175);
  TgarGridColumn* Status = AddLookupColumn(Cards, "DocumentStatus", "gcDocumentStatus", "Статус", 110, "cdsDocumentStatus", "ShortName");
  Cards->SetDataFrame(dfVkc_personalcard);
  // With the session's repository the card is named by its item, whose button shows the card.
  TgarEditRepositoryItem* CardItem = FindSharedRepositoryItem("erPersonalCardViewLookup");
  if (auto* Item = CardItem ? dynamic_cast<TgarLookupComboBoxProperties*>(CardItem->Properties()) : nullptr) {
    auto* P = static_cast<TgarLookupComboBoxProperties*>(Item->CreateCopy(CardsView));
    // The person's cards are keyed by their own Id.
    P->SetKeyFieldNames("Id");
    P->SetListSource(dfVkc_personalcard->GetDataSource());
    TgarGridColumn* Card = AddLookupColumn(Cards, "Id", "gcPersonalCardId", "№ персональной карты", 175);
    Card->Properties = P;
    CardsView->SetColumnVisible(Number, false);
    CardsView->SetColumnVisible(Status, false);
  }
  CardsView->SyncHeader();
  Grid->setRowStretch(E.Row(), 1);

  // The search page: by the person's data or by a personal card.
  auto* SearchPage = new QWidget(pcClientSearch);
  SearchPage->setObjectName("tsSearch");
  pcClientSearch->addTab(SearchPage, "Поиск частного клиента");
  auto* SL = new QGridLayout(SearchPage);
  rbPerson = new QRadioButton("Поиск по  данным частного клиента", SearchPage);
  rbPerson->setObjectName("rbPerson");
  rbPerson->setChecked(true);
  rbCard = new QRadioButton("Поиск по персональной карте клиента", SearchPage);
  rbCard->setObjectName("rbCard");
  auto Line = [SearchPage](const char* Name) {
    auto* E = new QLineEdit(SearchPage);
    E->setObjectName(Name);
    return E;
  };
  eFIO = Line("eFIO");
  ePassportNumber = Line("ePassportNumber");
  ePersonCard = Line("ePersonCard");
  ePersonCard->setEnabled(false);
  eCustomerFIO = Line("eCustomerFIO");
  eCustomerFIO->setEnabled(false);
  bSearch = new TpulButton(SearchPage);
  bSearch->setObjectName("bSearch");
  bSearch->setText("Найти");
  bSelect = new TpulButton(SearchPage);
  bSelect->setObjectName("bSelect");
  bSelect->setText("<< Выбрать");
  bSelect->setEnabled(false);
  for (TpulButton* B : {bSearch, bSelect}) FitButtonText(B);
  SL->addWidget(rbPerson, 0, 0, 1, 2);
  SL->addWidget(new QLabel("ФИО:", SearchPage), 1, 0);
  SL->addWidget(eFIO, 1, 1);
  SL->addWidget(new QLabel("Номер паспорта:", SearchPage), 2, 0);
  SL->addWidget(ePassportNumber, 2, 1);
  SL->addWidget(rbCard, 3, 0, 1, 2);
  SL->addWidget(new QLabel("№ персональной карты клиента:", SearchPage), 4, 0);
  SL->addWidget(ePersonCard, 4, 1);
  SL->addWidget(new QLabel("Покупатель:", SearchPage), 5, 0);
  SL->addWidget(eCustomerFIO, 5, 1);
  SL->addWidget(bSearch, 1, 2);
  SL->addWidget(bSelect, 2, 2);
  SL->setColumnStretch(1, 1);
  // The criteria of the other way are cleared, so that no hidden text narrows the search.
  connect(rbCard, &QRadioButton::toggled, this, [this](bool ByCard) {
    for (QLineEdit* E : {ePersonCard, eCustomerFIO}) {
      E->setEnabled(ByCard);
      if (!ByCard) E->clear();
    }
    for (QLineEdit* E : {eFIO, ePassportNumber}) {
      E->setEnabled(!ByCard);
      if (ByCard) E->clear();
    }
  });
  dfPerson = std::make_unique<TgarClientDataFrame>();
  dfPerson->SetName("dfPerson");
  dfPerson->SetCaption("Поиск частного клиента");
  dfPerson->SetAllowedActions(0);
  TgarFrameClientDataset* Found = dfPerson->FrameDataSet();
  if (DesktopConnectionBrokerHook()) Found->SetConnectionBroker(DesktopConnectionBrokerHook()());
  SetUpPersonSearchDataSet(*Found);
  dgPerson = new TgarDataGrid(SearchPage);
  dgPerson->setObjectName("dgPerson");
  SL->addWidget(dgPerson, 6, 0, 1, 3);
  SL->setRowStretch(6, 1);
  TgarDataGridLevel* Persons = dgPerson->AddLevel();
  gvPerson = new TgarGridDBTableView;
  gvPerson->setObjectName("gvPerson");
  gvPerson->OptionsData.Inserting = gvPerson->OptionsData.Deleting = gvPerson->OptionsData.Editing = false;
  Persons->SetView(gvPerson);
  // The full name: last, first and middle name, each followed by a blank but the last.
  AddLookupColumn(Persons, "LastName", "gcFullName", "ФИО", 260)->OnGetDisplayText = [](const TgarGridDBDataController* C,
                                                                                       int Record) {
    auto Name = [&](const char* Field) { return VarToStr(C->GetFieldValue(Record, C->DataSet()->FieldByName(Field))); };
    return Name("LastName") + " " + Name("FirstName") + " " + Name("MiddleName");
  };
  AddLookupColumn(Persons, "BirthDate", "gcBirthDay", "Дата рождения", 110);
  AddLookupColumn(Persons, "PassportNumber", "gcPassportNumber", "Номер паспорта ", 130);
  AddLookupColumn(Persons, "PersonalCardNumber", "gcDocNumber", "Персональная карта", 140);
  Persons->SetDataFrame(dfPerson.get());
  gvPerson->DataController()->RecordFilter = [this](TgarGridDBDataController* C, int Record) {
    TDataSet* D = C->DataSet();
    TField* Root = D ? D->FindField(F::RootOrgId) : nullptr;
    return IsPersonVisible(C->GetFieldValue(Record, D->FieldByName(F::Id)), Root ? C->GetFieldValue(Record, Root) : Variant::Null());
  };
  for (int I = 0; I < gvPerson->DataController()->ColumnCount(); ++I)
    gvPerson->DataController()->Column(I)->OnGetContentStyle =
        [this](const TgarGridDBDataController* C, int Record, const TgarGridColumn*) -> const TgarContentStyle* {
      TField* Root = C->DataSet() ? C->DataSet()->FindField(F::RootOrgId) : nullptr;
      if (SkipOrgCheck || !Root || !FullOrgList()) return nullptr;
      return IsForeignRootOrg(C->GetFieldValue(Record, Root)) ? &GarForeignStyle() : nullptr;
    };
  gvPerson->SyncHeader();
  OnButtonPress(bSearch, [this] { Search(); });
  OnButtonPress(bSelect, [this] { SelectFoundPerson(); });

  TpulCustomDataFrame* D = DataFrame();
  D->OnGetIdentityText = [this](TpulCustomDataFrame*, std::string& T) { T = GetIdentityText(); };
  D->OnValidate = [this](TpulCustomDataFrame*, TDataSet*, bool& Valid) {
    Validate();
    Valid = true;
  };
  D->OnApplied = [this](TpulCustomDataFrame*, TDataSet*) {
    IsNewPerson = IsUnsavedPerson = false;
    FChosen = true;
    if (OnPersonChosen) OnPersonChosen(this);
  };
  D->OnOpen = [this](TpulCustomDataFrame*, TState, TDataSet*) { FChosen = false; };
  // A person opened and confirmed with OK, with nothing to save, is chosen too: the host learns it.
  D->OnClose = [this](TpulCustomDataFrame*, TDataSet*, bool&) {
    if (FChosen || !OnPersonChosen || !HostFormAccepted()) return;
    FChosen = true;
    OnPersonChosen(this);
  };
  // A new person may be one already kept: with the search shown, it is offered first.
  D->OnNew = [this](TpulCustomDataFrame*, TDataSet*) {
    IsNewPerson = IsUnsavedPerson = true;
    if (IsSearchVisible()) pcClientSearch->setCurrentIndex(1);
  };
  connect(pcClientSearch, &QTabWidget::currentChanged, this, [this](int Index) { EnableDialogButtons(Index == 0); });
  SetSearchVisible(false);
  resize(860, 460);
}

TvkcPersonEditFrame::~TvkcPersonEditFrame() { ReleaseCardControls(this); }

void TvkcPersonEditFrame::SetSearchVisible(bool Value) {
  pcClientSearch->tabBar()->setVisible(Value);
  if (!Value) pcClientSearch->setCurrentIndex(0);
  EnableDialogButtons(pcClientSearch->currentIndex() == 0);
}

bool TvkcPersonEditFrame::IsSearchVisible() const { return pcClientSearch->tabBar()->isVisibleTo(pcClientSearch); }

void TvkcPersonEditFrame::EnableDialogButtons(bool Enabled) {
  for (QWidget* W = parentWidget(); W; W = W->parentWidget())
    if (auto* Dialog = qobject_cast<TgarApplicationEditDialog*>(W)) {
      Dialog->bOK->setEnabled(Enabled);
      Dialog->bApply->setEnabled(Enabled);
      return;
    }
}

bool TvkcPersonEditFrame::IsForeignRootOrg(const Variant& RootOrgId) const {
  return !VarIsEmptyValue(RootOrgId) && !VarSameValues(RootOrgId, OwnRootOrgId());
}

bool TvkcPersonEditFrame::IsPersonVisible(const Variant& PersonId, const Variant& RootOrgId) const {
  bool Accept = true;
  if (OnFilterPerson) OnFilterPerson(PersonId, Accept);
  if (Accept && !FullOrgList()) Accept = VarIsEmptyValue(RootOrgId) || VarSameValues(RootOrgId, OwnRootOrgId());
  return Accept;
}

std::string TvkcPersonEditFrame::GetIdentityText() {
  TDataSet* D = DataSet();
  if (!D->Active() || D->IsEmpty()) return {};
  std::string T = Text(D, "LastName") + " " + Text(D, "FirstName");
  const std::string Middle = Text(D, "MiddleName");
  if (!Middle.empty()) return T + " " + Middle;
  while (!T.empty() && T.back() == ' ') T.pop_back();
  return T;
}

void TvkcPersonEditFrame::Validate() {
  TDataSet* D = DataSet();
  for (const char* Required : {"LastName", "FirstName", "Phone"}) CheckFieldByNameNotEmpty(D, Required);
  // A double name is written with a hyphen: a blank would split it for the suppliers' systems.
  const struct {
    const char* Field;
    const char* Message;
  } Names[] = {{"LastName", "Фамилия не может содержать пробел"},
               {"FirstName", "Имя не может содержать пробел"},
               {"MiddleName", "Отчество не может содержать пробел"}};
  for (const auto& N : Names)
    if (Text(D, N.Field).find_first_of(" \t") != std::string::npos) FieldError(D->FieldByName(N.Field), N.Message);
}

int TvkcPersonEditFrame::Search() {
  TgarFrameClientDataset* Found = dfPerson->FrameDataSet();
  auto Param = [](const QLineEdit* E) { return E->text().trimmed().toStdString(); };
  const bool ByCard = rbCard->isChecked();
  // The way's main criterion must be given: the name, or the card's number.
  QLineEdit* Main = ByCard ? ePersonCard : eFIO;
  if (Main->text().trimmed().isEmpty()) {
    Main->setFocus();
    throw EDatabaseError("Поле не может быть пустым");
  }
  SetPersonSearchParams(*Found, Param(ByCard ? eCustomerFIO : eFIO), ByCard ? std::string() : Param(ePassportNumber),
                        ByCard ? Param(ePersonCard) : std::string());
  if (dfPerson->GetActive()) dfPerson->Close();
  dfPerson->Open();
  // The persons the user may see.
  int Count = 0;
  if (Found->Active()) {
    TField* Root = Found->FindField(F::RootOrgId);
    for (Found->First(); !Found->Eof(); Found->Next())
      if (IsPersonVisible(Found->FieldByName(F::Id)->Value(), Root ? Root->Value() : Variant::Null())) ++Count;
    Found->First();
  }
  bSelect->setEnabled(Count > 0);
  return Count;
}

bool TvkcPersonEditFrame::SelectFoundPerson() {
  TgarFrameClientDataset* Found = dfPerson->FrameDataSet();
  if (!Found->Active() || Found->IsEmpty()) return false;
  const Variant Id = Found->FieldByName(F::Id)->Value();
  TField* Root = Found->FindField(F::RootOrgId);
  const Variant RootOrgId = Root ? Root->Value() : Variant::Null();
  if (!IsPersonVisible(Id, RootOrgId)) return false;
  if (!SkipOrgCheck && IsForeignRootOrg(RootOrgId) &&
      !ConfirmWarning("Персональная карта, выбранного частного клиента оформлена на другую главную организацию. Хотите "
                      "продолжить оформление заявки на данного частного клиента?"))
    return false;
  SelectedPersonalCardId = Found->FieldByName(F::PersonalCardId)->Value();
  SelectedPersonalCardNumber = Found->FieldByName(F::PersonalCardNumber)->Value();
  // The person shown so far gives way (its pending changes asked about by the close).
  if (DataFrame()->GetActive() && !DataFrame()->Close()) return false;
  if (!Edit(Id, false)) return false;
  pcClientSearch->setCurrentIndex(0);
  IsUnsavedPerson = false;
  FChosen = true;
  if (OnPersonChosen) OnPersonChosen(this);
  return true;
}

bool TvkcPersonEditFrame::HostFormAccepted() const {
  for (QWidget* W = parentWidget(); W; W = W->parentWidget())
    if (auto* Form = dynamic_cast<TpulForm*>(W)) return Form->ModalResult() == mrOk;
  return false;
}
