/*
 * Asks for the log-in data and hands it back only when the user confirms. ExecuteLoginDialog fills
 * the dialog from the parameters, runs it modally and reads the fields back on mrOk. The language
 * and profile boxes keep their default entry at index 0 and at first at most one remembered
 * choice; the full lists are fetched when a box opens while its stale flag is set. A change of
 * user makes the profiles stale, a change of connection both lists. FFilling keeps the change
 * handlers from taking the dialog's own filling for user input.
 */
#include "connection/ui/garLoginDlg.h"
#include "controls/pulUIText.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QToolButton>
#include <QVBoxLayout>

#include "framework/garLanguageManager.h"
#include "controls/pulApplication.h"
#include "runtime/pulCodePage.h"
#include "runtime/pulMainThread.h"
#include "runtime/pulMultiLanguage.h"
#include "runtime/pulSysUtils.h"

namespace {

const char* const DefaultProfileItem = "По умолчанию";

} // namespace

// Anything OnBeforePopup throws is reported here, because an exception must not travel on through
// Qt's event handling. The list then stays closed, so a failed fetch does not open a half-prepared
// box.
void TgarPopupComboBox::showPopup() {
  if (OnBeforePopup) {
    bool ok = true;
    try {
      OnBeforePopup();
    } catch (...) {
      ok = false;
      ApplicationHandleException(this, std::current_exception());
    }
    if (!ok) return;
  }
  QComboBox::showPopup();
}

TgarLoginDialog::TgarLoginDialog(TgarDsnapSessionData* Session, QWidget* Owner) : TpulForm(Owner), FSession(Session) {
  setObjectName("TgarLoginDialog");
  setWindowTitle("Вход в программу");
  auto* main = new QVBoxLayout(this);
  lTitle = new TpulLabel(this);
  lTitle->setObjectName("lTitle");
  QFont bold = lTitle->font();
  bold.setBold(true);
  bold.setPointSize(bold.pointSize() + 2);
  lTitle->setFont(bold);
  lTitle->setText(UIText(ApplicationTitle()));
  main->addWidget(lTitle);
  lCaption = new TpulLabel(this);
  lCaption->setObjectName("lCaption");
  lCaption->setText("Введите код пользователя и пароль для входа в программу.");
  main->addWidget(lCaption);

  auto* form = new QFormLayout;
  eName = new QLineEdit(this);
  eName->setObjectName("eName");
  eName->setMaxLength(80);
  form->addRow("&Пользователь:", eName);
  ePassword = new QLineEdit(this);
  ePassword->setObjectName("ePassword");
  ePassword->setMaxLength(255);
  ePassword->setEchoMode(QLineEdit::Password);
  form->addRow("П&ароль:", ePassword);
  auto* connectionRow = new QHBoxLayout;
  cbConnection = new TgarPopupComboBox(this);
  cbConnection->setObjectName("cbConnection");
  bConnectionSettings = new QToolButton(this);
  bConnectionSettings->setObjectName("bConnectionSettings");
  bConnectionSettings->setText("...");
  connectionRow->addWidget(cbConnection, 1);
  connectionRow->addWidget(bConnectionSettings);
  // A row holding a layout gets no buddy by itself: the mnemonic leads to the list.
  auto* connectionLabel = new QLabel("&Соединение:", this);
  connectionLabel->setBuddy(cbConnection);
  form->addRow(connectionLabel, connectionRow);
  main->addLayout(form);

  FExtended = new QWidget(this);
  FExtended->setObjectName("pExtended");
  auto* extended = new QFormLayout(FExtended);
  extended->setContentsMargins(0, 0, 0, 0);
  cbLanguage = new TgarPopupComboBox(FExtended);
  cbLanguage->setObjectName("cbLanguage");
  extended->addRow("&Язык:", cbLanguage);
  cbProfile = new TgarPopupComboBox(FExtended);
  cbProfile->setObjectName("cbProfile");
  extended->addRow("Про&филь:", cbProfile);
  cbAutoLogin = new QCheckBox("&Запомнить введенный пароль пользователя и выполнять автоматический вход в программу", FExtended);
  cbAutoLogin->setObjectName("cbAutoLogin");
  extended->addRow(cbAutoLogin);
  main->addWidget(FExtended);

  auto* buttons = new QHBoxLayout;
  bRestorePassword = new TpulButton(this);
  bRestorePassword->setObjectName("bRestorePassword");
  bRestorePassword->setText("Забыли пароль?");
  bRestorePassword->SetStyle(bsFlat);
  bRestorePassword->SetBorderSingle(false);
  QFont link = bRestorePassword->font();
  link.setUnderline(true);
  bRestorePassword->setFont(link);
  bRestorePassword->setCursor(Qt::PointingHandCursor);
  bParams = new TpulButton(this);
  bParams->setObjectName("bParams");
  // bParamsClick reads this tooltip back as the base of the button's caption, so changing the text
  // here changes both.
  bParams->setToolTip("&Параметры");
  bOK = new TpulButton(this);
  bOK->setObjectName("bOK");
  bOK->setText("ОК");
  bOK->setDefault(true);
  // There is no user name yet; eNameChange enables the button as soon as the field has text, also
  // when Fill sets it.
  bOK->setEnabled(false);
  bOK->SetModalResult(mrOk);
  bCancel = new TpulButton(this);
  bCancel->setObjectName("bCancel");
  bCancel->setText("Отмена");
  bCancel->SetModalResult(mrCancel);
  SetCancelButton(bCancel);
  buttons->addWidget(bRestorePassword);
  buttons->addStretch(1);
  buttons->addWidget(bParams);
  buttons->addWidget(bOK);
  buttons->addWidget(bCancel);
  main->addLayout(buttons);

  connect(bParams, &QPushButton::clicked, this, &TgarLoginDialog::bParamsClick);
  connect(eName, &QLineEdit::textChanged, this, &TgarLoginDialog::eNameChange);
  connect(cbConnection, &QComboBox::currentIndexChanged, this, &TgarLoginDialog::cbConnectionChange);
  connect(bConnectionSettings, &QToolButton::clicked, this, &TgarLoginDialog::bConnectionSettingsClick);
  connect(bRestorePassword, &QPushButton::clicked, this, &TgarLoginDialog::bRestorePasswordClick);
  cbLanguage->OnBeforePopup = [this] { cbLanguagePopup(); };
  cbProfile->OnBeforePopup = [this] { cbProfilePopup(); };
  // The extended part starts collapsed.
  bParamsClick();
}

void TgarLoginDialog::showEvent(QShowEvent* e) {
  TpulForm::showEvent(e);
  raise();
  activateWindow();
}

// Flips the state first and then shows it. FExpanded starts as true, so the constructor's call
// makes it false, hides the extended part and captions the button "&Параметры >>"; the next click
// gives "&Параметры <<".
void TgarLoginDialog::bParamsClick() {
  FExpanded = !FExpanded;
  FExtended->setVisible(FExpanded);
  std::string hint = bParams->toolTip().toStdString();
  bParams->setText(UIText(hint + " " + (FExpanded ? "<<" : ">>")));
  adjustSize();
}

// Profiles belong to a user, so an edited name drops the chosen one. Fill sets the name under
// FFilling, since it puts the profile in by itself afterwards.
void TgarLoginDialog::eNameChange() {
  bOK->setEnabled(!eName->text().isEmpty());
  if (!FFilling) ResetProfiles();
}

// Rebuilds the box from the connection list and selects the session's configuration; when that is
// not in the list, the first entry stays current.
void TgarLoginDialog::FillConnections() {
  // Adding the first item to an empty box makes it current and emits currentIndexChanged. Without
  // the flag cbConnectionChange would switch the session to that first connection. TEnd clears the
  // flag on an exception too.
  FFilling = true;
  struct TEnd {
    bool& F;
    ~TEnd() { F = false; }
  } end{FFilling};
  cbConnection->clear();
  TgarConnectionListConfigurationData::BeginRead();
  struct TRead {
    ~TRead() { TgarConnectionListConfigurationData::EndRead(); }
  } read;
  auto& list = GetConnectionList();
  for (int i = 0; i < list.Count(); ++i) {
    auto& c = list.Items(i);
    // The item keeps a bare pointer to the list's own entry, so the box has to be filled again
    // whenever the list is rebuilt.
    cbConnection->addItem(UIText(c.Name()), QVariant::fromValue(static_cast<void*>(&c)));
    if (FSession && &c == FSession->ConnectionConfiguration()) cbConnection->setCurrentIndex(i);
  }
}

// Shrinks the box to the default entry and the language chosen so far, if any: with code 7
// selected it ends up with entries 0 and 7 and index 1. The values are taken before clear, which
// would lose them.
void TgarLoginDialog::ResetLanguages() {
  int32_t code = cbLanguage->currentIndex() > 0 ? cbLanguage->currentData().toInt() : 0;
  QString text = cbLanguage->currentIndex() > 0 ? cbLanguage->currentText() : QString();
  cbLanguage->clear();
  cbLanguage->addItem(DefaultProfileItem, 0);
  if (code != 0) {
    cbLanguage->addItem(text, code);
    cbLanguage->setCurrentIndex(1);
  }
  FLanguagesStale = true;
}

// Unlike ResetLanguages this forgets the choice, as a profile of one user or server means nothing
// for another.
void TgarLoginDialog::ResetProfiles() {
  cbProfile->clear();
  cbProfile->addItem(DefaultProfileItem, QString());
  cbProfile->setCurrentIndex(0);
  FProfilesStale = true;
}

// Both lists are marked stale at the end, so the remembered language and profile can be shown
// without a connection and the server is asked only when a box opens.
void TgarLoginDialog::Fill(const TgarLoginParams& P) {
  FFilling = true;
  eName->setText(UIText(P.UserAlias));
  ePassword->setText(UIText(P.Password));
  cbAutoLogin->setEnabled(P.MaySavePassword);
  // Where saving is not allowed the box is both disabled and unticked, so Read then returns
  // SavePassword as false.
  cbAutoLogin->setChecked(P.MaySavePassword && P.SavePassword);
  FFilling = false;
  FillConnections();
  cbLanguage->clear();
  cbLanguage->addItem(DefaultProfileItem, 0);
  if (P.Language != 0) {
    cbLanguage->addItem(UIText(P.LanguageName), P.Language);
    cbLanguage->setCurrentIndex(1);
  }
  cbProfile->clear();
  cbProfile->addItem(DefaultProfileItem, QString());
  if (!IsNullGUID(P.Profile)) {
    cbProfile->addItem(UIText(P.ProfileName), UIText(GUIDToBracedString(P.Profile)));
    cbProfile->setCurrentIndex(1);
  }
  FLanguagesStale = FProfilesStale = true;
  if (!P.UserAlias.empty()) ePassword->setFocus();
  else eName->setFocus();
}

// Index 0 is the default entry and -1 an empty box; both give language 0 or the null GUID, with an
// empty name. MaySavePassword is left as it was.
void TgarLoginDialog::Read(TgarLoginParams& P) const {
  P.UserAlias = eName->text().toStdString();
  P.Password = ePassword->text().toStdString();
  P.SavePassword = cbAutoLogin->isChecked();
  if (cbLanguage->currentIndex() <= 0) {
    P.Language = 0;
    P.LanguageName.clear();
  } else {
    P.Language = cbLanguage->currentData().toInt();
    P.LanguageName = cbLanguage->currentText().toStdString();
  }
  if (cbProfile->currentIndex() <= 0) {
    P.Profile = TGUID{};
    P.ProfileName.clear();
  } else {
    P.Profile = TextToGUID(cbProfile->currentData().toString().toStdString());
    P.ProfileName = cbProfile->currentText().toStdString();
  }
}

// Connecting may raise an error, which goes up through the popup handler to showPopup and is
// reported there.
void TgarLoginDialog::EnsureConnected() {
  if (!FSession || FSession->IsConnected()) return;
  FSession->Connect(nullptr);
  raise();
  activateWindow();
}

// The server is asked before the box is cleared, and the stale flag falls last. If a call throws,
// the old entries remain and the next opening tries again. A chosen language the server does not
// list falls back to the default entry.
void TgarLoginDialog::cbLanguagePopup() {
  if (!FLanguagesStale || !FSession) return;
  EnsureConnected();
  TgarLanguageList languages;
  FSession->GetServerLanguages(languages);
  int32_t current = cbLanguage->currentIndex() > 0 ? cbLanguage->currentData().toInt() : 0;
  cbLanguage->clear();
  cbLanguage->addItem(DefaultProfileItem, 0);
  for (auto& l : languages) {
    cbLanguage->addItem(UIText(l.Name), l.Code);
    if (l.Code == current) cbLanguage->setCurrentIndex(cbLanguage->count() - 1);
  }
  FLanguagesStale = false;
}

// The name is needed for the query, so it is checked even when the list is fresh. The exception is
// reported by showPopup, which leaves the list closed with the focus already on the name.
void TgarLoginDialog::cbProfilePopup() {
  if (eName->text().isEmpty()) {
    eName->setFocus();
    throw Exception("Код пользователя должен быть введен");
  }
  if (!FProfilesStale || !FSession) return;
  EnsureConnected();
  TgarGUIDList profiles;
  FSession->GetUserProfileNames(eName->text().toStdString(), profiles);
  QString current = cbProfile->currentIndex() > 0 ? cbProfile->currentData().toString() : QString();
  cbProfile->clear();
  cbProfile->addItem(DefaultProfileItem, QString());
  for (auto& p : profiles) {
    QString id = UIText(GUIDToBracedString(p.GUID));
    cbProfile->addItem(UIText(p.Name), id);
    // Both strings come from GUIDToBracedString, so comparing them as text is enough.
    if (id == current) cbProfile->setCurrentIndex(cbProfile->count() - 1);
  }
  FProfilesStale = false;
}

// Choosing the connection already in use changes nothing and keeps the session connected.
void TgarLoginDialog::cbConnectionChange() {
  if (FFilling || !FSession || cbConnection->currentIndex() < 0) return;
  auto* chosen = static_cast<TgarConnectionConfiguration*>(cbConnection->currentData().value<void*>());
  if (chosen == FSession->ConnectionConfiguration()) return;
  RunGuarded([&] {
    // The old connection is closed before the configuration is replaced, so the session is not
    // left connected to a server its configuration no longer names.
    if (FSession->IsConnected()) FSession->Disconnect();
    FSession->SetConnectionConfiguration(chosen);
    ResetLanguages();
    // ResetLanguages may have selected the old language again; it stays as an entry, but the new
    // connection starts with the default.
    cbLanguage->setCurrentIndex(0);
    ResetProfiles();
  });
}

void TgarLoginDialog::bConnectionSettingsClick() {
  if (!FSession) return;
  RunGuarded([&] {
    // Filled again either way: Cancel read the list again, so the entries the box knew are gone.
    FSession->EditConnectionSettings();
    FillConnections();
  });
}

void TgarLoginDialog::bRestorePasswordClick() {
  if (!FSession) return;
  RunGuarded([&] {
    std::string alias = eName->text().toStdString();
    if (FSession->RestorePassword(alias)) {
      // If this changes the text, eNameChange runs and drops the chosen profile.
      eName->setText(UIText(alias));
      ePassword->setFocus();
    }
  });
}

// Params is written only after mrOk, so a cancelled dialog leaves it untouched. TFree releases the
// dialog on every way out, after Read has taken the fields.
bool ExecuteLoginDialog(TgarDsnapSessionData* Session, TgarLoginParams& Params) {
  auto* dialog = TpulForm::Create<TgarLoginDialog>(Session);
  struct TFree {
    TgarLoginDialog* D;
    ~TFree() { D->Free(); }
  } free{dialog};
  dialog->Fill(Params);
  if (dialog->ShowModal() != mrOk) return false;
  dialog->Read(Params);
  return true;
}
