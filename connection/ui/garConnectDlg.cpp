/*
 * Edits the list of server connections: a row per configuration on the left, its settings on the
 * right, with one or more alternative sets of properties chosen by tabs. FCurrent and FCurrentTab
 * say which set the controls show; ShowConfiguration copies it into the controls and
 * StoreConfiguration copies it back. Each switch of row, tab or connection type therefore stores
 * first, then moves these two, then shows. FUpdating is on while the program fills the controls,
 * so that their signals are not taken for the user's edits. The list itself is changed during
 * editing; OK writes it out and Cancel reads it again.
 */
#include "connection/ui/garConnectDlg.h"
#include "controls/pulUIText.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QVBoxLayout>

#include "session/garDsnapSessionData.h"
#include "connection/pulConnectionBroker.h"
#include "controls/pulDialogs.h"
#include "runtime/pulMainThread.h"
#include "runtime/pulSysUtils.h"

namespace {

// This entry stands at index 0 of the database box with empty data; the code below treats an index
// of 0 or less as "no particular database".
const char* const DefaultItem = "По умолчанию";
const char* const EmptyName = "Название соединения с сервером приложений не может быть пустым";

// QSpinBox clamps what it is given to 0..Max, so a stored number above Max is shown as Max, and
// StoreConfiguration then writes Max back.
QSpinBox* Spin(QWidget* Owner, const char* Name, int Max) {
  auto* s = new QSpinBox(Owner);
  s->setObjectName(Name);
  s->setRange(0, Max);
  return s;
}

QLineEdit* Edit(QWidget* Owner, const char* Name) {
  auto* e = new QLineEdit(Owner);
  e->setObjectName(Name);
  return e;
}

QCheckBox* Check(QWidget* Owner, const char* Name, const char* Caption) {
  auto* c = new QCheckBox(Caption, Owner);
  c->setObjectName(Name);
  return c;
}

} // namespace

// ---- broker box --------------------------------------------------------------------------------------

TgarConnectionBrokerBox::TgarConnectionBrokerBox(QWidget* Owner) : TpulFrame(Owner) {
  // Builds the controls only; the dialog that creates the frame connects their signals and fills
  // them.
  setObjectName("TgarConnectionBrokerBox");
  auto* main = new QVBoxLayout(this);
  main->setContentsMargins(0, 0, 0, 0);
  cbSyncPropertiesWithServer = Check(this, "cbSyncPropertiesWithServer", "Син&хронизировать с настройками сервера");
  main->addWidget(cbSyncPropertiesWithServer);
  auto* tabs = new QHBoxLayout;
  // The tabs have no pages of their own: choosing one makes the dialog load another set of
  // properties into the same editors. ShowTabs fills the bar.
  tcBrokerConnection = new QTabBar(this);
  tcBrokerConnection->setObjectName("tcBrokerConnection");
  tcBrokerConnection->setExpanding(false);
  bDeleteBrokerConnectionItem = new TpulButton(this);
  bDeleteBrokerConnectionItem->setObjectName("bDeleteBrokerConnectionItem");
  bDeleteBrokerConnectionItem->setText("Удалить соединение брокера");
  bDeleteBrokerConnectionItem->SetStyle(bsFlat);
  QFont link = bDeleteBrokerConnectionItem->font();
  link.setUnderline(true);
  bDeleteBrokerConnectionItem->setFont(link);
  tabs->addWidget(tcBrokerConnection, 1);
  tabs->addWidget(bDeleteBrokerConnectionItem);
  main->addLayout(tabs);

  gbWeb = new QGroupBox(this);
  gbWeb->setObjectName("gbWeb");
  auto* web = new QVBoxLayout(gbWeb);
  web->addWidget(new QLabel("Адрес (URL) сервера приложений, например http://server/rotgate/rotgate.dll:", gbWeb));
  eWebURL = Edit(gbWeb, "eWebURL");
  web->addWidget(eWebURL);
  cbWebPreconfig = Check(gbWeb, "cbWebPreconfig", "Использовать текущие настройки для доступа в Интернет");
  cbWebIgnoreInvalidCerts = Check(gbWeb, "cbWebIgnoreInvalidCerts", "Игнорировать недействительные сертификаты");
  web->addWidget(cbWebPreconfig);
  web->addWidget(cbWebIgnoreInvalidCerts);
  gbWebTimeouts = new QGroupBox("&Таймауты (мсек):", gbWeb);
  gbWebTimeouts->setObjectName("gbWebTimeouts");
  auto* times = new QFormLayout(gbWebTimeouts);
  eWebConnectTimeout = Spin(gbWebTimeouts, "eWebConnectTimeout", 3600000);
  eWebSendTimeout = Spin(gbWebTimeouts, "eWebSendTimeout", 3600000);
  eWebReceiveTimeout = Spin(gbWebTimeouts, "eWebReceiveTimeout", 3600000);
  times->addRow("Соединения:", eWebConnectTimeout);
  times->addRow("Отправки:", eWebSendTimeout);
  times->addRow("Получения:", eWebReceiveTimeout);
  web->addWidget(gbWebTimeouts);
  cbWebUseProxy = Check(gbWeb, "cbWebUseProxy", "И&спользовать прокси-сервер:");
  web->addWidget(cbWebUseProxy);
  gbWebProxy = new QGroupBox(gbWeb);
  gbWebProxy->setObjectName("gbWebProxy");
  auto* proxy = new QFormLayout(gbWebProxy);
  eWebProxy = Edit(gbWebProxy, "eWebProxy");
  eWebProxyByPass = Edit(gbWebProxy, "eWebProxyByPass");
  proxy->addRow("&Прокси-сервер:", eWebProxy);
  proxy->addRow("&Не использовать прокси-сервер для адресов:", eWebProxyByPass);
  web->addWidget(gbWebProxy);
  gbWebLogin = new QGroupBox("И&дентификация (если требуется):", gbWeb);
  gbWebLogin->setObjectName("gbWebLogin");
  auto* login = new QFormLayout(gbWebLogin);
  eWebUser = Edit(gbWebLogin, "eWebUser");
  eWebPassword = Edit(gbWebLogin, "eWebPassword");
  eWebPassword->setEchoMode(QLineEdit::Password);
  login->addRow("Пользователь:", eWebUser);
  login->addRow("Пароль:", eWebPassword);
  web->addWidget(gbWebLogin);
  main->addWidget(gbWeb);
}

// ---- dialog --------------------------------------------------------------------------------------------

TgarConnectDialog::TgarConnectDialog(TgarConnectionListConfigurationData& List, QWidget* Owner)
    : TpulForm(Owner), conDatabaseList(std::make_unique<TgarConnectionBroker>()), FList(List) {
  // The dialog works directly on the caller's list through the reference FList, so the list must
  // outlive it. conDatabaseList is a broker of its own, used to ask a server for its databases
  // without touching the session's connection.
  setObjectName("TgarConnectDialog");
  setWindowTitle("Настройка параметров соединения");
  auto* main = new QHBoxLayout(this);
  auto* left = new QVBoxLayout;
  lvConfigs = new QListWidget(this);
  lvConfigs->setObjectName("lvConfigs");
  // Rows can be renamed in place with the edit key or a click on the selected row; the result
  // arrives in lvConfigsEdited.
  lvConfigs->setEditTriggers(QAbstractItemView::EditKeyPressed | QAbstractItemView::SelectedClicked);
  left->addWidget(lvConfigs, 1);
  auto* listButtons = new QHBoxLayout;
  bAdd = new TpulButton(this);
  bAdd->setObjectName("bAdd");
  bAdd->setText("Добавить");
  bDelete = new TpulButton(this);
  bDelete->setObjectName("bDelete");
  bDelete->setText("Удалить");
  listButtons->addWidget(bAdd);
  listButtons->addWidget(bDelete);
  left->addLayout(listButtons);
  main->addLayout(left);

  auto* right = new QVBoxLayout;
  auto* form = new QFormLayout;
  eName = Edit(this, "eName");
  form->addRow("&Имя соединения:", eName);
  cbConnectionType = new QComboBox(this);
  cbConnectionType->setObjectName("cbConnectionType");
  // The position of a text is the connection type itself: the index is stored with
  // SetConnectionType and also picks the page. The order here, the order of the pages below and
  // the type constants have to stay in step.
  for (auto* text : {"COM (Локальный сервер)", "DCOM (Удаленный сервер)", "HTTP (Интернет)", "TCP/IP (Сокеты)"})
    cbConnectionType->addItem(text);
  form->addRow("&Тип соединения с сервером:", cbConnectionType);
  right->addLayout(form);
  PageControl = new QStackedWidget(this);
  PageControl->setObjectName("PageControl");
  // Lets the page area itself hold the focus, which keyPressEvent requires before the Up and Down
  // keys turn the pages.
  PageControl->setFocusPolicy(Qt::StrongFocus);
  tsCOM = new QWidget(PageControl);
  tsCOM->setObjectName("tsCOM");
  (new QVBoxLayout(tsCOM))
      ->addWidget(new QLabel("Выбранный тип соединения с сервером приложений не требует дополнительных настроек.", tsCOM));
  tsDCOM = new QWidget(PageControl);
  tsDCOM->setObjectName("tsDCOM");
  auto* dcom = new QVBoxLayout(tsDCOM);
  // The labels name their editors: their "&" marks the access key, it is not shown.
  auto* dcomLabel = new QLabel("Название или адрес &компьютера, на котором работает сервер приложений:", tsDCOM);
  dcom->addWidget(dcomLabel);
  eDCOMServer = Edit(tsDCOM, "eDCOMServer");
  dcomLabel->setBuddy(eDCOMServer);
  dcom->addWidget(eDCOMServer);
  dcom->addStretch(1);
  tsWeb = new QWidget(PageControl);
  tsWeb->setObjectName("tsWeb");
  auto* web = new QVBoxLayout(tsWeb);
  // The frame's synchronise box and alternative tabs serve every kind; only its web group is the
  // web page's.
  BrokerBox = TpulCustomFrame::Create<TgarConnectionBrokerBox>(this);
  cbWebInterceptData = Check(BrokerBox->gbWeb, "cbWebInterceptData", "Сервер приложений сжимает и шифрует данные");
  BrokerBox->gbWeb->layout()->addWidget(cbWebInterceptData);
  // Adding the group to this layout moves it out of the frame onto the web page, so it appears and
  // vanishes with that page; BrokerBox still holds the pointers to its editors.
  web->addWidget(BrokerBox->gbWeb);
  tsSocket = new QWidget(PageControl);
  tsSocket->setObjectName("tsSocket");
  auto* socket = new QVBoxLayout(tsSocket);
  auto* hostLabel =
      new QLabel("Название &хост-компьютера, на котором работает сервер приложений или его IP адрес:", tsSocket);
  hostLabel->setObjectName("lSocketHost");
  socket->addWidget(hostLabel);
  eSocketHost = Edit(tsSocket, "eSocketHost");
  hostLabel->setBuddy(eSocketHost);
  socket->addWidget(eSocketHost);
  auto* port = new QFormLayout;
  eSocketPort = Spin(tsSocket, "eSocketPort", 65535);
  port->addRow("&Порт:", eSocketPort);
  socket->addLayout(port);
  cbSocketInterceptData = Check(tsSocket, "cbSocketInterceptData", "Сервер приложений сжимает и шифрует данные");
  socket->addWidget(cbSocketInterceptData);
  socket->addStretch(1);
  // Same order as the texts of cbConnectionType, because the type is used as the page index.
  for (auto* page : {tsCOM, tsDCOM, tsWeb, tsSocket}) PageControl->addWidget(page);
  right->addWidget(BrokerBox);
  right->addWidget(PageControl, 1);
  auto* db = new QFormLayout;
  cbDatabase = new TgarPopupComboBox(this);
  cbDatabase->setObjectName("cbDatabase");
  db->addRow("&База данных:", cbDatabase);
  right->addLayout(db);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch(1);
  bOk = new TpulButton(this);
  bOk->setObjectName("bOk");
  bOk->setText("OK");
  bOk->setDefault(true);
  bCancel = new TpulButton(this);
  bCancel->setObjectName("bCancel");
  bCancel->setText("Отмена");
  SetCancelButton(bCancel);
  buttons->addWidget(bOk);
  buttons->addWidget(bCancel);
  right->addLayout(buttons);
  main->addLayout(right, 1);

  // Connected after the controls are built, so filling cbConnectionType above does not run the
  // handlers on a half-made dialog.
  connect(bAdd, &QPushButton::clicked, this, &TgarConnectDialog::bAddClick);
  connect(bDelete, &QPushButton::clicked, this, &TgarConnectDialog::bDeleteClick);
  connect(lvConfigs, &QListWidget::currentRowChanged, this, &TgarConnectDialog::lvConfigsChange);
  connect(lvConfigs, &QListWidget::itemChanged, this, &TgarConnectDialog::lvConfigsEdited);
  // Reacts when editing ends and not on each key, so the user can clear the name and type a new
  // one without an error in between.
  connect(eName, &QLineEdit::editingFinished, this, &TgarConnectDialog::eNameChange);
  connect(cbConnectionType, &QComboBox::currentIndexChanged, this, &TgarConnectDialog::cbConnectionTypeChange);
  connect(BrokerBox->tcBrokerConnection, &QTabBar::currentChanged, this, &TgarConnectDialog::tcBrokerConnectionChange);
  connect(BrokerBox->bDeleteBrokerConnectionItem, &QPushButton::clicked, this,
          &TgarConnectDialog::bDeleteBrokerConnectionItemClick);
  // This box has a handler of its own, which ends in PropertyChange; that is why it is absent from
  // the list of check boxes below.
  connect(BrokerBox->cbWebPreconfig, &QCheckBox::toggled, this, &TgarConnectDialog::cbWebPreconfigClick);
  connect(cbDatabase, &QComboBox::currentIndexChanged, this, &TgarConnectDialog::cbDatabaseChange);
  connect(bOk, &QPushButton::clicked, this, &TgarConnectDialog::bOkClick);
  connect(bCancel, &QPushButton::clicked, this, &TgarConnectDialog::bCancelClick);
  // The server is asked for its databases when the list is opened, not when a configuration is
  // shown, so browsing the rows needs no connection.
  cbDatabase->OnBeforePopup = [this] { cbDatabasePopup(); };
  // textEdited comes from the user's typing alone. The signals of the spin and check boxes below
  // also come when the program sets a value, and there PropertyChange relies on FUpdating.
  for (QLineEdit* e : {eDCOMServer, BrokerBox->eWebURL, BrokerBox->eWebProxy, BrokerBox->eWebProxyByPass, BrokerBox->eWebUser,
                       BrokerBox->eWebPassword, eSocketHost})
    connect(e, &QLineEdit::textEdited, this, &TgarConnectDialog::PropertyChange);
  for (QSpinBox* s : {BrokerBox->eWebConnectTimeout, BrokerBox->eWebSendTimeout, BrokerBox->eWebReceiveTimeout, eSocketPort})
    connect(s, &QSpinBox::valueChanged, this, &TgarConnectDialog::PropertyChange);
  for (QCheckBox* c : {BrokerBox->cbWebIgnoreInvalidCerts, BrokerBox->cbWebUseProxy, cbWebInterceptData, cbSocketInterceptData,
                       BrokerBox->cbSyncPropertiesWithServer})
    connect(c, &QCheckBox::toggled, this, &TgarConnectDialog::PropertyChange);
}

TgarConnectDialog::~TgarConnectDialog() = default;

TgarConnectionConfiguration* TgarConnectDialog::Selected() const {
  auto* item = lvConfigs->currentItem();
  // The row carries the address of its configuration, so a configuration must not be removed while
  // a row still points to it. Null when no row is current.
  return item ? static_cast<TgarConnectionConfiguration*>(item->data(Qt::UserRole).value<void*>()) : nullptr;
}

// Chooses the row to start with: an empty list gets a new configuration, a null argument means the
// list's default, and a configuration that is not found falls back to row 0.
void TgarConnectDialog::Fill(TgarConnectionConfiguration* Configuration) {
  if (FList.Count() == 0) Configuration = &FList.NewConfiguration();
  if (!Configuration) Configuration = FList.GetDefault();
  // Clearing and filling the list can change the current row; without the flag lvConfigsChange
  // would store and show in the middle of it.
  FUpdating = true;
  lvConfigs->clear();
  for (int i = 0; i < FList.Count(); ++i) {
    auto& c = FList.Items(i);
    auto* item = new QListWidgetItem(UIText(c.Name()), lvConfigs);
    item->setFlags(item->flags() | Qt::ItemIsEditable);
    item->setData(Qt::UserRole, QVariant::fromValue(static_cast<void*>(&c)));
  }
  FUpdating = false;
  int index = 0;
  for (int i = 0; i < FList.Count(); ++i)
    if (&FList.Items(i) == Configuration) index = i;
  lvConfigs->setCurrentRow(index);
  // Called directly as well, since setCurrentRow sends no signal when that row is already current.
  // A second run is harmless: it stores what is shown and shows it again.
  lvConfigsChange();
}

// The set of properties the editors stand for: the single one, or the alternative of the current
// tab. Null without a configuration or with an empty set of alternatives, so callers test it.
TrotConnectionPropertiesConfiguration* TgarConnectDialog::CurrentProperties() const {
  if (!FCurrent) return nullptr;
  if (!FCurrent->HasAlternatives()) return FCurrent->SingleProperties();
  if (FCurrent->Count() == 0) return nullptr;
  // The tab number is limited to the last alternative: tab 2 with two alternatives gives number 1.
  return &FCurrent->Properties(std::min(FCurrentTab, FCurrent->Count() - 1));
}

void TgarConnectDialog::ShowTabs() {
  auto* bar = BrokerBox->tcBrokerConnection;
  // Removing and adding tabs changes the current one; unblocked, that could look like a click on
  // "+" and add an alternative.
  QSignalBlocker block(bar);
  while (bar->count()) bar->removeTab(0);
  // A configuration without alternatives still gets one numbered tab: "1." and "+". With three
  // alternatives the bar reads "1.", "2.", "3.", "+".
  int n = FCurrent && FCurrent->HasAlternatives() ? FCurrent->Count() : 1;
  for (int i = 0; i < n; ++i) bar->addTab(QString::number(i + 1) + ".");
  bar->addTab("+");
  // n - 1 is the last numbered tab, so the "+" tab is never left selected.
  bar->setCurrentIndex(std::min(FCurrentTab, n - 1));
}

// Offers the default and, if the configuration names a database, that one from its stored name and
// GUID. The full list replaces this when the box is opened.
void TgarConnectDialog::FillDatabaseDefault() {
  QSignalBlocker block(cbDatabase);
  cbDatabase->clear();
  cbDatabase->addItem(DefaultItem, QString());
  if (FCurrent && !IsNullGUID(FCurrent->DatabaseGUID())) {
    cbDatabase->addItem(UIText(FCurrent->DatabaseName()), UIText(GUIDToBracedString(FCurrent->DatabaseGUID())));
    cbDatabase->setCurrentIndex(1);
  }
}

void TgarConnectDialog::ShowConfiguration() {
  FUpdating = true;
  // Resets the flag on each way out, an exception included; a flag left on would make the dialog
  // ignore the user's edits from then on.
  struct TEnd {
    bool& F;
    ~TEnd() { F = false; }
  } end{FUpdating};
  auto* p = CurrentProperties();
  auto* b = BrokerBox;
  eName->setText(FCurrent ? UIText(FCurrent->Name()) : QString());
  // The name to return to when the user empties the field; see eNameChange.
  FLastName = eName->text();
  cbConnectionType->setCurrentIndex(FCurrent ? FCurrent->ConnectionType() : -1);
  PageControl->setCurrentIndex(FCurrent ? FCurrent->ConnectionType() : 0);
  b->cbSyncPropertiesWithServer->setChecked(FCurrent && FCurrent->Sync());
  eDCOMServer->setText(p ? UIText(p->ComputerName()) : QString());
  b->eWebURL->setText(p ? UIText(p->URL()) : QString());
  b->eWebUser->setText(p ? UIText(p->UserName()) : QString());
  b->eWebPassword->setText(p ? UIText(p->Password()) : QString());
  // The box has the opposite sense of the stored value: checked means DirectToNet is false.
  // StoreConfiguration negates it again.
  b->cbWebPreconfig->setChecked(p && !p->DirectToNet());
  b->cbWebIgnoreInvalidCerts->setChecked(p && p->IgnoreInvalidCerts());
  b->eWebConnectTimeout->setValue(p ? p->ConnectTimeout() : 0);
  b->eWebSendTimeout->setValue(p ? p->SendTimeout() : 0);
  b->eWebReceiveTimeout->setValue(p ? p->ReceiveTimeout() : 0);
  cbWebInterceptData->setChecked(p && p->WebInterceptData());
  b->cbWebUseProxy->setChecked(p && p->UseProxy());
  b->eWebProxy->setText(p ? UIText(p->Proxy()) : QString());
  b->eWebProxyByPass->setText(p ? UIText(p->ProxyByPass()) : QString());
  eSocketHost->setText(p ? UIText(p->Host()) : QString());
  eSocketPort->setValue(p ? p->Port() : 0);
  cbSocketInterceptData->setChecked(p && p->SocketInterceptData());
  ShowTabs();
  FillDatabaseDefault();
  // Comes last, because it decides by the state of cbWebPreconfig, which has just been set.
  UpdateControls();
}

// Writes the controls into FCurrent and into the properties of FCurrentTab, for all connection
// types and not just the visible page. It must run before either of the two changes, or the shown
// values would land in another set.
void TgarConnectDialog::StoreConfiguration() {
  if (!FCurrent) return;
  // The configuration stored last is the one the user is on, so after OK the chosen connection is
  // the one marked last as default.
  FCurrent->SetDefault(true);
  FCurrent->SetName(eName->text().toStdString());
  FCurrent->SetConnectionType(cbConnectionType->currentIndex());
  FCurrent->SetSync(BrokerBox->cbSyncPropertiesWithServer->isChecked());
  if (auto* p = CurrentProperties()) {
    auto* b = BrokerBox;
    p->SetComputerName(eDCOMServer->text().toStdString());
    p->SetURL(b->eWebURL->text().toStdString());
    p->SetUserName(b->eWebUser->text().toStdString());
    p->SetPassword(b->eWebPassword->text().toStdString());
    p->SetDirectToNet(!b->cbWebPreconfig->isChecked());
    p->SetIgnoreInvalidCerts(b->cbWebIgnoreInvalidCerts->isChecked());
    p->SetConnectTimeout(b->eWebConnectTimeout->value());
    p->SetSendTimeout(b->eWebSendTimeout->value());
    p->SetReceiveTimeout(b->eWebReceiveTimeout->value());
    p->SetWebInterceptData(cbWebInterceptData->isChecked());
    p->SetUseProxy(b->cbWebUseProxy->isChecked());
    p->SetProxy(b->eWebProxy->text().toStdString());
    p->SetProxyByPass(b->eWebProxyByPass->text().toStdString());
    p->SetHost(eSocketHost->text().toStdString());
    p->SetPort(eSocketPort->value());
    p->SetSocketInterceptData(cbSocketInterceptData->isChecked());
  }
  // Covers the default entry at index 0 and an empty box at -1; both clear the database.
  if (cbDatabase->currentIndex() <= 0) {
    FCurrent->SetDatabaseGUID(TGUID{});
    FCurrent->SetDatabaseName("");
  } else {
    // The entry's data is the GUID in braces, as FillDatabaseDefault and cbDatabasePopup put it
    // there.
    FCurrent->SetDatabaseGUID(TextToGUID(cbDatabase->currentData().toString().toStdString()));
    FCurrent->SetDatabaseName(cbDatabase->currentText().toStdString());
  }
}

// Derives what can be used from FCurrent and the check boxes. It changes no values, so it can be
// called after any edit.
void TgarConnectDialog::UpdateControls() {
  bool selected = FCurrent != nullptr;
  bOk->setEnabled(selected);
  bDelete->setEnabled(selected);
  auto* b = BrokerBox;
  b->cbSyncPropertiesWithServer->setEnabled(selected);
  // Read-only and not disabled, so the fields keep their normal look when no configuration is
  // selected.
  for (QLineEdit* e : {eName, eDCOMServer, b->eWebURL, b->eWebProxy, b->eWebProxyByPass, b->eWebUser, b->eWebPassword, eSocketHost})
    e->setReadOnly(!selected);
  // A COM connection has no settings to vary, so its tabs are hidden.
  bool alternatives = selected && FCurrent->ConnectionType() != rotConnectionCOM;
  b->tcBrokerConnection->setVisible(alternatives);
  // The last remaining set cannot be deleted: the button needs at least two alternatives.
  b->bDeleteBrokerConnectionItem->setVisible(alternatives && FCurrent->HasAlternatives() && FCurrent->Count() > 1);
  // The preconfigured Internet settings and a proxy entered here exclude each other;
  // cbWebPreconfigClick also clears the proxy box.
  b->cbWebUseProxy->setEnabled(selected && !b->cbWebPreconfig->isChecked());
  b->gbWebProxy->setEnabled(!b->cbWebPreconfig->isChecked());
}

void TgarConnectDialog::lvConfigsChange() {
  if (FUpdating) return;
  RunGuarded([&] {
    // FCurrent is still the row being left, and the controls still show it. Callers that have
    // stored or removed it already set FCurrent to null to skip this step.
    if (FCurrent) StoreConfiguration();
    FCurrent = Selected();
    // The tab number belonged to the previous configuration, and the database list was read with
    // its settings, so the next opening of the box asks the server again.
    FCurrentTab = 0;
    FPropertiesChanged = true;
    ShowConfiguration();
  });
}

void TgarConnectDialog::lvConfigsEdited(QListWidgetItem* Item) {
  if (FUpdating || !Item) return;
  auto* c = static_cast<TgarConnectionConfiguration*>(Item->data(Qt::UserRole).value<void*>());
  if (Item->text().isEmpty()) {
    // An empty name is refused and the row gets back the configuration's name; with signals
    // blocked, that does not run this handler again.
    ShowError(EmptyName);
    QSignalBlocker block(lvConfigs);
    Item->setText(UIText(c->Name()));
    return;
  }
  if (c == FCurrent) {
    // The new name goes to the editor, from where the next StoreConfiguration takes it into the
    // configuration.
    eName->setText(Item->text());
    FLastName = Item->text();
  }
}

void TgarConnectDialog::eNameChange() {
  if (FUpdating || !FCurrent) return;
  if (eName->text().isEmpty()) {
    ShowError(EmptyName);
    // FLastName is the last name accepted, which may be newer than the one in the configuration.
    // setText does not send editingFinished, so there is no second call.
    eName->setText(FLastName);
    return;
  }
  FLastName = eName->text();
  if (auto* item = lvConfigs->currentItem()) {
    // Keeps the renamed row from coming back through lvConfigsEdited.
    QSignalBlocker block(lvConfigs);
    item->setText(eName->text());
  }
}

void TgarConnectDialog::cbConnectionTypeChange() {
  int kind = cbConnectionType->currentIndex();
  // Done before the checks, so the page follows the type also while ShowConfiguration fills the
  // controls; an index of -1 shows page 0.
  PageControl->setCurrentIndex(std::max(kind, 0));
  if (FUpdating || !FCurrent || kind < 0) return;
  // Saves what was typed for the old type before the controls are loaded again below.
  StoreConfiguration();
  // The alternatives belong to the old type, so a change of type goes back to a single set of
  // properties taken from the first one, and to tab 0.
  if (FCurrent->HasAlternatives()) FCurrent->MoveFirstToSingle();
  FCurrent->SetConnectionType(kind);
  FCurrentTab = 0;
  FPropertiesChanged = true;
  ShowConfiguration();
}

void TgarConnectDialog::PropertyChange() {
  if (FUpdating) return;
  // Tells cbDatabasePopup that its list may no longer match the settings.
  FPropertiesChanged = true;
  UpdateControls();
}

void TgarConnectDialog::cbWebPreconfigClick() {
  if (FUpdating) return;
  // Clearing the box sends its own signal when it was checked; the call below is still needed for
  // the case in which it was not.
  if (BrokerBox->cbWebPreconfig->isChecked()) BrokerBox->cbWebUseProxy->setChecked(false);
  PropertyChange();
}

void TgarConnectDialog::tcBrokerConnectionChange(int Index) {
  if (FUpdating || !FCurrent) return;
  auto* bar = BrokerBox->tcBrokerConnection;
  // "+" is the last tab: with two alternatives the bar has three tabs and index 2 is the plus.
  bool plus = Index == bar->count() - 1;
  // FCurrentTab still names the tab being left, so its values are kept before it changes.
  StoreConfiguration();
  if (plus) {
    // A single set must first become an alternative itself; the new one is then added after it,
    // and the shown settings remain as the first tab.
    if (!FCurrent->HasAlternatives()) FCurrent->MoveToAlternatives();
    auto& added = FCurrent->AddAlternative();
    // A new set starts with the defaults of its type; for the other types AddAlternative's result
    // is used as it is.
    if (FCurrent->ConnectionType() == rotConnectionWEB) added.SetWebDefaults();
    if (FCurrent->ConnectionType() == rotConnectionSOCKET) added.SetSocketDefaults();
    FCurrentTab = FCurrent->Count() - 1;
  } else {
    FCurrentTab = Index;
  }
  ShowConfiguration();
}

void TgarConnectDialog::bDeleteBrokerConnectionItemClick() {
  if (!FCurrent || !FCurrent->HasAlternatives()) return;
  // Nothing is stored first, since the controls show the very set that is being removed.
  FCurrent->RemoveAlternative(FCurrentTab);
  if (FCurrent->Count() == 1) FCurrent->MoveFirstToSingle();
  // Stays at the same position or moves to the new last tab: removing tab 2 of three leaves two
  // sets and selects tab 1. With a single set left the result is 0.
  FCurrentTab = std::max(0, std::min(FCurrentTab, (FCurrent->HasAlternatives() ? FCurrent->Count() : 1) - 1));
  FPropertiesChanged = true;
  ShowConfiguration();
}

void TgarConnectDialog::bAddClick() {
  StoreConfiguration();
  auto& c = FList.NewConfiguration();
  auto* item = new QListWidgetItem(UIText(c.Name()), lvConfigs);
  item->setFlags(item->flags() | Qt::ItemIsEditable);
  item->setData(Qt::UserRole, QVariant::fromValue(static_cast<void*>(&c)));
  // The old configuration was stored above, so the change of row that follows must not store it
  // again; lvConfigsChange then picks up the new one.
  FCurrent = nullptr;
  lvConfigs->setCurrentItem(item);
}

// The order matters: FCurrent is cleared so that nothing is written to the configuration, the row
// goes next, and the configuration goes last, so that no row points to a removed object.
void TgarConnectDialog::bDeleteClick() {
  if (!FCurrent) return;
  int row = lvConfigs->currentRow();
  auto* gone = FCurrent;
  FCurrent = nullptr;
  // takeItem makes another row current, and that signal has to wait until the configuration has
  // left the list.
  FUpdating = true;
  delete lvConfigs->takeItem(row);
  FUpdating = false;
  FList.Remove(gone);
  if (lvConfigs->count() == 0) {
    // With FCurrent null this empties the editors and disables OK and Delete.
    ShowConfiguration();
    return;
  }
  // Selects the row that moved into the gap, or the new last one: deleting row 2 of three selects
  // row 1.
  lvConfigs->setCurrentRow(std::min(row, lvConfigs->count() - 1));
  // takeItem may have made this row current already, and then setCurrentRow sends no signal.
  lvConfigsChange();
}

void TgarConnectDialog::cbDatabasePopup() {
  // The list is kept until a setting changes, so opening the box again costs no connection.
  if (!FPropertiesChanged || !FCurrent) return;
  // The broker is set up from the configuration and not from the controls, so the edits have to be
  // stored first.
  StoreConfiguration();
  ApplyConnectionConfiguration(*FCurrent, *conDatabaseList);
  if (auto* s = GetDsnapSessionData()) {
    conDatabaseList->BeforeConnect = s->GetConnection().BeforeConnect;
    conDatabaseList->OnInvokeServer = s->GetConnection().OnInvokeServer;
  }
  conDatabaseList->Open();
  // Closes the connection on each way out after a successful Open. Exceptions from Close are
  // swallowed because one leaving a destructor would end the program.
  struct TClose {
    TgarConnectionBroker& B;
    ~TClose() {
      try {
        B.Close();
      } catch (...) {
      }
    }
  } close{*conDatabaseList};
  raise();
  activateWindow();
  TgarGUIDList databases;
  auto server = std::dynamic_pointer_cast<IrotDispatch>(conDatabaseList->GetServer());
  TgarDsnapSessionData::GetServerDatabases(*server, databases);
  // Refilling the box would otherwise run cbDatabaseChange for entries the user did not choose.
  QSignalBlocker block(cbDatabase);
  cbDatabase->clear();
  cbDatabase->addItem(DefaultItem, QString());
  for (auto& d : databases) {
    cbDatabase->addItem(UIText(d.Name), UIText(GUIDToBracedString(d.GUID)));
    // Selects the configured database if the server lists it; otherwise the default entry stays
    // current. Entries with a null GUID are listed but not selected here.
    if (!IsNullGUID(d.GUID) && d.GUID == FCurrent->DatabaseGUID()) cbDatabase->setCurrentIndex(cbDatabase->count() - 1);
  }
  // Reached only when the list was read; after an exception the flag stays on and the next opening
  // tries again.
  FPropertiesChanged = false;
}

void TgarConnectDialog::cbDatabaseChange() {
  if (FUpdating || cbDatabase->currentIndex() <= 0) return;
  // A null GUID marks a database the server has not activated; it is shown in the list but cannot
  // be chosen.
  if (IsNullGUID(TextToGUID(cbDatabase->currentData().toString().toStdString()))) {
    std::string name = cbDatabase->currentText().toStdString();
    ShowWarning("База данных '" + name +
                "' не активирована сервером приложений. Более подробную информацию об ошибке можно найти в журнале "
                "событий сервера");
    // Back to what the configuration names.
    QSignalBlocker block(cbDatabase);
    // Stays at 0, the default entry, when the configuration names no database or its database is
    // not in the list.
    int back = 0;
    for (int i = 1; i < cbDatabase->count(); ++i)
      if (FCurrent && !IsNullGUID(FCurrent->DatabaseGUID()) &&
          cbDatabase->itemData(i).toString().toStdString() == GUIDToBracedString(FCurrent->DatabaseGUID()))
        back = i;
    cbDatabase->setCurrentIndex(back);
  }
}

void TgarConnectDialog::keyPressEvent(QKeyEvent* e) {
  bool ctrlTab = (e->modifiers() & Qt::ControlModifier) && (e->key() == Qt::Key_Tab || e->key() == Qt::Key_Backtab);
  // Up and Down turn pages just while the page area itself has the focus; inside an editor they
  // keep their usual effect.
  bool arrows = PageControl->hasFocus() && (e->key() == Qt::Key_Down || e->key() == Qt::Key_Up);
  if (ctrlTab || arrows) {
    bool back = e->key() == Qt::Key_Backtab || (e->modifiers() & Qt::ShiftModifier) || e->key() == Qt::Key_Up;
    int n = PageControl->count();
    // Adding n - 1 steps back without a negative number: with four pages, back from 0 gives 3 and
    // forward from 3 gives 0. Only the page turns; the connection type stays as chosen.
    PageControl->setCurrentIndex((PageControl->currentIndex() + (back ? n - 1 : 1)) % n);
    return;
  }
  if (e->key() == Qt::Key_F2 && lvConfigs->hasFocus() && lvConfigs->currentItem()) {
    lvConfigs->editItem(lvConfigs->currentItem());
    return;
  }
  TpulForm::keyPressEvent(e);
}

void TgarConnectDialog::bOkClick() {
  // Enter presses the default button without moving the focus. Taking it here ends the editing of
  // the name field, so eNameChange runs before the name is checked and stored.
  bOk->setFocus();
  if (eName->text().isEmpty()) {
    ShowError(EmptyName);
    return;
  }
  RunGuarded([&] {
    StoreConfiguration();
    FList.Store();
    // Comes after storing and writing, so an exception in either leaves the dialog open with the
    // user's entries.
    SetModalResult(mrOk);
  });
}

void TgarConnectDialog::bCancelClick() { SetModalResult(mrCancel); }

// Configuration is both input and output: it names the row to start with, null for the default,
// and receives the selected one on OK. After a cancel it is not assigned.
bool ExecuteConnectDialog(TgarConnectionListConfigurationData& List, TgarConnectionConfiguration*& Configuration) {
  auto* d = TpulForm::Create<TgarConnectDialog>(List);
  // Frees the dialog on each way out; Selected is read before that, while the rows still exist.
  struct TFree {
    TpulForm* F;
    ~TFree() { F->Free(); }
  } free{d};
  d->Fill(Configuration);
  if (d->ShowModal() == mrOk) {
    Configuration = d->Selected();
    return true;
  }
  // Every edit is dropped: the section is read again from the file.
  List.Reload();
  return false;
}
