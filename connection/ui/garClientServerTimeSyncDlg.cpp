/*
 * Compares the clock difference with the allowed one and, when it is too large, asks the user
 * whether to go on with the server's time. ShowClockSynchronization is the entry point; it sets
 * Difference, refreshes the fields and runs the dialog modally, while a timer repeats the refresh
 * each second. The open dialog is kept in one shared pointer, so a check that arrives during the
 * modal loop updates or closes that dialog and opens no second one.
 */
#include "connection/ui/garClientServerTimeSyncDlg.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QVBoxLayout>

#include <cstdio>
#include <cstdlib>

#include "runtime/pulFormat.h"
#include "controls/pulDialogs.h"
#include "runtime/pulTimezone.h"

namespace {

// Returns the static pointer by reference, so the constructor, the destructor and
// ShowClockSynchronization read and write the same variable.
TgarClientServerTimeSynchronizationDialog*& Current() {
  static TgarClientServerTimeSynchronizationDialog* dialog = nullptr;
  return dialog;
}

QString LocalText(double Time) { return QString::fromStdString(FormatDateTime("dd.mm.yyyy hh:nn:ss", TDateTime(Time))); }

QLineEdit* ReadOnly(QWidget* Owner, const char* Name) {
  auto* e = new QLineEdit(Owner);
  e->setObjectName(Name);
  e->setReadOnly(true);
  return e;
}

} // namespace

// Handed out by reference: bOKClick sets the flag through it, and it keeps its value after the
// dialog is gone.
bool& ManualWarningShown() {
  static bool shown = false;
  return shown;
}

// For -90061000 the seconds are 90061, which gives 1 day, 1 hour, 1 minute and 1 second: "-1
// 01:01:01". Parts of a second are cut off, so -500 reads "-00:00:00"; zero gets the plus sign.
std::string FormatClockDifference(int64_t Milliseconds) {
  int64_t a = std::llabs(Milliseconds) / 1000;
  int64_t days = a / 86400, h = a % 86400 / 3600, m = a % 3600 / 60, s = a % 60;
  char buf[64];
  if (days > 0)
    std::snprintf(buf, sizeof buf, "%c%lld %02lld:%02lld:%02lld", Milliseconds < 0 ? '-' : '+', static_cast<long long>(days),
                  static_cast<long long>(h), static_cast<long long>(m), static_cast<long long>(s));
  else
    std::snprintf(buf, sizeof buf, "%c%02lld:%02lld:%02lld", Milliseconds < 0 ? '-' : '+', static_cast<long long>(h),
                  static_cast<long long>(m), static_cast<long long>(s));
  return buf;
}

TgarClientServerTimeSynchronizationDialog::TgarClientServerTimeSynchronizationDialog(QWidget* Owner) : TpulForm(Owner) {
  setObjectName("TgarClientServerTimeSynchronizationDialog");
  setWindowTitle("Синхронизация часов с сервером");
  auto* main = new QVBoxLayout(this);
  auto* form = new QFormLayout;
  eClientTime = ReadOnly(this, "eClientTime");
  eServerTime = ReadOnly(this, "eServerTime");
  eDiffTime = ReadOnly(this, "eDiffTime");
  QPalette red = eDiffTime->palette();
  red.setColor(QPalette::Text, Qt::red);
  eDiffTime->setPalette(red);
  form->addRow("Клиент:", eClientTime);
  form->addRow("Сервер:", eServerTime);
  form->addRow("Разница:", eDiffTime);
  main->addLayout(form);
  for (const char* text : {"Для продолжения работы программы необходима синхронизация часов локального компьютера с часами "
                           "сервера.",
                           "Нажмите кнопку ОК для подверждения синхронизации часов или кнопку Отмена для завершения "
                           "работы программы."}) {
    auto* l = new TpulLabel(this);
    l->setWordWrap(true);
    l->setText(text);
    main->addWidget(l);
  }
  auto* row = new QHBoxLayout;
  row->addStretch(1);
  bOK = new TpulButton(this);
  bOK->setObjectName("bOK");
  bOK->setText("ОК");
  bOK->setDefault(true);
  bCancel = new TpulButton(this);
  bCancel->setObjectName("bCancel");
  bCancel->setText("Отмена");
  // Cancel closes by its modal result alone, whereas OK has none set here because bOKClick may
  // have to show a warning first.
  bCancel->SetModalResult(mrCancel);
  SetCancelButton(bCancel);
  row->addWidget(bOK);
  row->addWidget(bCancel);
  main->addLayout(row);
  Timer = new QTimer(this);
  Timer->setObjectName("Timer");
  Timer->setInterval(1000);
  connect(Timer, &QTimer::timeout, this, &TgarClientServerTimeSynchronizationDialog::TimerTimer);
  connect(bOK, &QPushButton::clicked, this, &TgarClientServerTimeSynchronizationDialog::bOKClick);
  // The first tick comes a second later, so whoever shows the dialog calls TimerTimer once
  // beforehand to avoid empty fields.
  Timer->start();
  // The first dialog registers itself; the destructor clears the pointer only for the registered
  // one.
  if (!Current()) Current() = this;
}

TgarClientServerTimeSynchronizationDialog::~TgarClientServerTimeSynchronizationDialog() {
  if (Current() == this) Current() = nullptr;
}

void TgarClientServerTimeSynchronizationDialog::TimerTimer() {
  double now = UTCTimeToLocalTime(NowUTC()).Value;
  eClientTime->setText(LocalText(now));
  // Difference is local minus server in milliseconds, and a day has 86400000 of them: with 3600000
  // the server's time is shown 1/24 of a day, one hour, earlier.
  eServerTime->setText(LocalText(now - static_cast<double>(Difference) / 86400000.0));
  eDiffTime->setText(QString::fromStdString(FormatClockDifference(Difference)));
}

void TgarClientServerTimeSynchronizationDialog::bOKClick() {
  // The system clock is the administrator's to set: the program works on with the server's time.
  if (!ManualWarningShown()) {
    // Set before the message is shown, so the warning cannot come up a second time while it is
    // open.
    ManualWarningShown() = true;
    ShowWarning("Необходимо вручную синхронизировать часы на локальной машине. Воспользуйтесь стандартным режимом 'Дата "
                "и время' панели управления Windows");
  }
  SetModalResult(mrOk);
}

TgarClientServerTimeSynchronizationDialog* CurrentClockDialog() { return Current(); }

bool ShowClockSynchronization(int64_t Allowed, int64_t Difference, int64_t& Accepted) {
  Accepted = 0;
  auto* open = Current();
  // Both sides are compared without sign and equality passes: with 60000 allowed, -60000 goes on
  // and -60001 asks.
  if (std::llabs(Difference) > std::llabs(Allowed)) {
    if (open) {
      // A nested check, made while the outer call is still in ShowModal, refreshes the figures and
      // returns at once with Accepted at 0; the outer call reports the user's decision.
      open->Difference = Difference;
      open->TimerTimer();
      return true;
    }
    auto* d = TpulForm::Create<TgarClientServerTimeSynchronizationDialog>();
    struct TFree {
      TpulForm* F;
      ~TFree() { F->Free(); }
    } free{d};
    d->Difference = Difference;
    d->TimerTimer();
    TModalResult r = d->ShowModal();
    // Read back from the dialog and not from the parameter, since a nested check may have changed
    // it meanwhile. It is set after a cancel too, so the return value decides.
    Accepted = d->Difference;
    return r == mrOk || r == mrYes;
  }
  // Back within the limit, the waiting dialog is ended with mrYes, which the outer call treats
  // like OK.
  if (open) open->SetModalResult(mrYes);
  return true;
}
