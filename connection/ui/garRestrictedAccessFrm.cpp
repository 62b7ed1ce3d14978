#include "connection/ui/garRestrictedAccessFrm.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEvent>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QTimeZone>
#include <QVBoxLayout>

#include <cmath>

#include "runtime/pulCodePage.h"
#include "controls/pulGraphics.h"
#include "runtime/pulInWords.h"
#include "runtime/pulMultiLanguage.h"
#include "runtime/pulTimezone.h"
#include "controls/pulVclUtils.h"

namespace {

TgarRestrictedAccessForm*& Current() {
  static TgarRestrictedAccessForm* form = nullptr;
  return form;
}

TgarSessionQuitHook& QuitHook() {
  static TgarSessionQuitHook hook;
  return hook;
}

QDateTime LocalDateTime(double UTC) {
  if (UTC == 0) return {};
  double local = UTCTimeToLocalTime(TDateTime(UTC)).Value;
  qint64 ms = std::llround((local - 25569.0) * 86400000.0);
  return QDateTime::fromMSecsSinceEpoch(ms, QTimeZone::utc());
}

QString Plural(int64_t N, const char* Forms) {
  std::string f = Forms;
  std::vector<std::string> parts;
  size_t start = 0;
  for (size_t p; (p = f.find('|', start)) != std::string::npos; start = p + 1) parts.push_back(f.substr(start, p - start));
  parts.push_back(f.substr(start));
  return QString::fromStdString(std::to_string(N) + " " + parts[static_cast<size_t>(PluralFormOf(N))]);
}

} // namespace

void SetSessionQuitHook(TgarSessionQuitHook Hook) { QuitHook() = std::move(Hook); }

void QuitSessionApplication() {
  if (QuitHook()) {
    QuitHook()();
    return;
  }
  // Every window is asked to close, as a person closing them would; one that refuses (unsaved
  // work the user keeps) stops the quit.
  for (QWidget* w : QApplication::topLevelWidgets())
    if (w->isVisible() && !w->close()) return;
  QuitApplication();
}

TgarRestrictedAccessForm::TgarRestrictedAccessForm(bool Modal, QWidget* Owner) : TpulForm(Owner), FModal(Modal) {
  setObjectName("TgarRestrictedAccessForm");
  setWindowTitle("Режим ограниченного доступа");
  setWindowFlag(Qt::WindowCloseButtonHint, false);
  setWindowFlag(Qt::WindowMaximizeButtonHint, false);
  setWindowFlag(Qt::WindowMinimizeButtonHint, !Modal);
  auto* main = new QVBoxLayout(this);
  auto* top = new QHBoxLayout;
  iWarning = new QLabel(this);
  iWarning->setObjectName("iWarning");
  iWarning->setPixmap(LoadSystemIconSized(TpulSystemIcon::Exclamation, 32));
  top->addWidget(iWarning, 0, Qt::AlignTop);
  lRestrictedAccess = new TpulLabel(this);
  lRestrictedAccess->setObjectName("lRestrictedAccess");
  lRestrictedAccess->setWordWrap(true);
  FCaptionFormat = "Администратор установил режим ограниченного доступа для базы данных '%1\\%2'.";
  top->addWidget(lRestrictedAccess, 1);
  main->addLayout(top);
  auto* form = new QFormLayout;
  mReason = new QPlainTextEdit(this);
  mReason->setObjectName("mReason");
  mReason->setReadOnly(true);
  mReason->setMaximumHeight(70);
  form->addRow("Причина:", mReason);
  for (auto* e : {&eBeginTime, &eEndTime}) {
    *e = new QDateTimeEdit(this);
    (*e)->setReadOnly(true);
    (*e)->setButtonSymbols(QAbstractSpinBox::NoButtons);
    (*e)->setDisplayFormat("dd.MM.yyyy hh:mm");
    // No time given shows nothing rather than the editor's earliest date.
    (*e)->setSpecialValueText(" ");
    (*e)->setMinimumDateTime(QDateTime(QDate(1752, 9, 14), QTime(0, 0)));
  }
  eBeginTime->setObjectName("eBeginTime");
  eEndTime->setObjectName("eEndTime");
  form->addRow("Начало:", eBeginTime);
  form->addRow("Окончание:", eEndTime);
  main->addLayout(form);
  auto* note = new TpulLabel(this);
  note->setWordWrap(true);
  note->setText("Повторите попытку соединения с системой после окончания действия режима ограниченного доступа.");
  main->addWidget(note);
  auto* terminate = new QFormLayout;
  eAutoTerminate = new QLineEdit(this);
  eAutoTerminate->setObjectName("eAutoTerminate");
  eAutoTerminate->setReadOnly(true);
  terminate->addRow("Автоматическое завершение программы через:", eAutoTerminate);
  main->addLayout(terminate);
  cbIgnore = new QCheckBox("Игнорировать предупреждение и продолжить работу в системе", this);
  cbIgnore->setObjectName("cbIgnore");
  main->addWidget(cbIgnore);
  auto* row = new QHBoxLayout;
  row->addStretch(1);
  bOK = new TpulButton(this);
  bOK->setObjectName("bOK");
  bOK->setToolTip("Выход из программы|Продолжить работу");
  bOK->setText("Выход из программы");
  bOK->setDefault(true);
  bOK->setMinimumWidth(bOK->fontMetrics().horizontalAdvance("Продолжить работу") + 40);
  row->addWidget(bOK);
  main->addLayout(row);
  Timer = new QTimer(this);
  Timer->setObjectName("Timer");
  Timer->setInterval(1000);
  connect(Timer, &QTimer::timeout, this, &TgarRestrictedAccessForm::TimerTimer);
  connect(cbIgnore, &QCheckBox::toggled, this, &TgarRestrictedAccessForm::cbIgnoreClick);
  connect(bOK, &QPushButton::clicked, this, &TgarRestrictedAccessForm::bOKClick);
  auto clock = std::make_shared<QElapsedTimer>();
  clock->start();
  Elapsed = [clock] { return clock->elapsed(); };
  if (!Current()) Current() = this;
}

TgarRestrictedAccessForm::~TgarRestrictedAccessForm() {
  if (Current() == this) Current() = nullptr;
}

void TgarRestrictedAccessForm::Fill(const TrotRestrictedAccessInfo& Info, bool MayIgnore) {
  lRestrictedAccess->setText(FCaptionFormat.arg(QString::fromStdString(Info.ServerName), QString::fromStdString(Info.DatabaseName)));
  mReason->setPlainText(QString::fromStdU16String(GetMLText(Info.Reason, LanguageCodeToId("RUS"))));
  eBeginTime->setDateTime(Info.BeginTime == 0 ? eBeginTime->minimumDateTime() : LocalDateTime(Info.BeginTime));
  eEndTime->setDateTime(Info.EndTime == 0 ? eEndTime->minimumDateTime() : LocalDateTime(Info.EndTime));
  if (!FModal) cbIgnore->setVisible(MayIgnore);
  FStart = Elapsed();
  FTimeToTerminate = Info.TimeLeft;
  TimerTimer();
  FFirstTick = true;
  Timer->start();
}

QString TgarRestrictedAccessForm::RemainingText() const {
  int64_t remaining = std::max<int64_t>(0, FTimeToTerminate - (Elapsed() - FStart));
  if (remaining >= 60000) return Plural((remaining + 30000) / 60000, "минуту|минуты|минут");
  return Plural((remaining + 500) / 1000, "секунду|секунды|секунд");
}

void TgarRestrictedAccessForm::TimerTimer() {
  int64_t remaining = std::max<int64_t>(0, FTimeToTerminate - (Elapsed() - FStart));
  QString text = RemainingText();
  eAutoTerminate->setText(text);
  QString own = "Режим ограниченного доступа";
  setWindowTitle(isActiveWindow() ? own : QString("(%1) %2").arg(text, own));
  if (FFirstTick) {
    FFirstTick = false;
    setEnabled(true);
    raise();
  }
  if (remaining > 0) return;
  Timer->stop();
  if (FModal) {
    SetModalResult(mrOk);
  } else {
    close();
    QuitSessionApplication();
  }
}

void TgarRestrictedAccessForm::changeEvent(QEvent* e) {
  TpulForm::changeEvent(e);
  if (e->type() == QEvent::ActivationChange && Timer->isActive()) {
    QString own = "Режим ограниченного доступа";
    setWindowTitle(isActiveWindow() ? own : QString("(%1) %2").arg(RemainingText(), own));
  }
}

void TgarRestrictedAccessForm::cbIgnoreClick() {
  QStringList parts = bOK->toolTip().split('|');
  bOK->SetModalResult(cbIgnore->isChecked() ? mrIgnore : mrOk);
  bOK->setText(cbIgnore->isChecked() ? parts.value(1) : parts.value(0));
}

void TgarRestrictedAccessForm::bOKClick() {
  int result = cbIgnore->isChecked() ? mrIgnore : mrOk;
  if (FModal) {
    SetModalResult(result);
    return;
  }
  if (result == mrOk) {
    close();
    QuitSessionApplication();
  } else {
    close();
  }
}

TgarRestrictedAccessForm* CurrentRestrictedAccessForm() { return Current(); }

bool ShowRestrictedAccessForm(bool Modal, bool Restricted, const TrotRestrictedAccessInfo& Info, bool MayIgnore) {
  auto* open = Current();
  if (Restricted && !open) {
    auto* f = TpulForm::Create<TgarRestrictedAccessForm>(Modal);
    f->Fill(Info, MayIgnore);
    if (!Modal) {
      f->setAttribute(Qt::WA_DeleteOnClose);
      f->show();
      return true;
    }
    struct TFree {
      TpulForm* F;
      ~TFree() { F->Free(); }
    } free{f};
    return f->ShowModal() == mrIgnore;
  }
  if (Restricted && open) {
    open->Fill(Info, MayIgnore);
    return true;
  }
  if (!Restricted && open) {
    if (open->Modal()) open->SetModalResult(mrIgnore);
    else open->close();
  }
  return true;
}
