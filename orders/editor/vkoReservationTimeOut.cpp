/*
 * Counts the processing term down once a minute and drives a warning window from it. The
 * constructor takes the term from the owner and starts the timer; a tick lowers the minutes,
 * compares the state before and after, and on a change lets UpdateDialog show the window or close
 * the book. The windows share a process-wide list, through which they find free places on the
 * screen. The owner is held weakly, so once it is gone the calls to it are skipped.
 */
#include "orders/editor/vkoReservationTimeOut.h"

#include <QGuiApplication>
#include <QLabel>
#include <QScreen>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>

#include "controls/pulControls.h"
#include "controls/pulDialogs.h"
#include "runtime/pulSysUtils.h"

namespace {
constexpr int DialogWidth = 338;
constexpr int DialogHeight = 151;
}  // namespace

// The pointers are not owned: a dialog adds itself in its constructor and must take itself out in
// its destructor, or PlaceInSlot would read a freed one.
std::vector<TvkoReservationTimeOutDialog*>& ReservationTimeOutDialogs() {
  static std::vector<TvkoReservationTimeOutDialog*> Dialogs;
  return Dialogs;
}

// ---- the dialog ----------------------------------------------------------------------------------------------

TvkoReservationTimeOutDialog::TvkoReservationTimeOutDialog(TvkoReservationTimeOut* TimeOut)
    : TpulForm(nullptr), FTimeOut(TimeOut) {
  setObjectName("vkoReservationTimeOutDialog");
  setWindowTitle("Истекает время  обработки заявки");
  setWindowFlags(Qt::Tool | Qt::WindowStaysOnTopHint | Qt::FramelessWindowHint);
  setFixedWidth(DialogWidth);
  setMinimumHeight(145);
  setMaximumHeight(DialogHeight);
  auto* L = new QVBoxLayout(this);
  L->setContentsMargins(8, 8, 8, 8);
  lMessage = new QLabel(this);
  lMessage->setObjectName("lMessage");
  lMessage->setAlignment(Qt::AlignCenter);
  lMessage->setWordWrap(true);
  L->addWidget(lMessage, 1);
  auto* Buttons = new QHBoxLayout;
  bOK = new TpulButton(this);
  bOK->setObjectName("bOK");
  bOK->setText("OK");
  bCancel = new TpulButton(this);
  bCancel->setObjectName("bCancel");
  bCancel->setText("Открыть заявку");
  // The buttons keep their whole captions ("Открыть заявку" was cut).
  for (TpulButton* B : {bOK, bCancel}) B->setMinimumWidth(std::max(75, B->fontMetrics().horizontalAdvance(B->text()) + 24));
  Buttons->addStretch(1);
  Buttons->addWidget(bOK);
  Buttons->addWidget(bCancel);
  L->addLayout(Buttons);
  connect(bOK, &QPushButton::clicked, this, [this] { bCancelClick(false); });
  connect(bCancel, &QPushButton::clicked, this, [this] { bCancelClick(true); });
  ReservationTimeOutDialogs().push_back(this);
}

TvkoReservationTimeOutDialog::~TvkoReservationTimeOutDialog() {
  auto& D = ReservationTimeOutDialogs();
  D.erase(std::remove(D.begin(), D.end(), this), D.end());
}

// Both buttons only hide the dialog; the object stays for the next warning. Giving up the slot
// frees the place for others and makes UpdateDialog choose a new one at 5 minutes.
void TvkoReservationTimeOutDialog::bCancelClick(bool Open) {
  Slot = -1;
  if (Open && FTimeOut) FTimeOut->OpenOrderBook();
  hide();
}

void TvkoReservationTimeOutDialog::PlaceInSlot() {
  std::vector<int> Taken;
  for (TvkoReservationTimeOutDialog* D : ReservationTimeOutDialogs())
    if (D != this && D->Slot >= 0 && D->Slot <= 255) Taken.push_back(D->Slot);
  int Free = 0;
  while (std::find(Taken.begin(), Taken.end(), Free) != Taken.end()) ++Free;
  Slot = Free;
  QScreen* Screen = QGuiApplication::primaryScreen();
  const QRect Work = Screen ? Screen->availableGeometry() : QRect(0, 0, 1024, 768);
  // Slots fill a column from the bottom up, then the next column to the left. A 1920 x 1040 work
  // area at 0,0 has 1040 / 151 = 6 rows, so slot 7 gets left 1920 - 2 * 338 = 1244 and top 1040 -
  // 2 * 151 = 738. At least one row is kept, as Slot is divided by Rows.
  const int Rows = std::max(1, Work.height() / DialogHeight);
  const int Left = Work.left() + Work.width() - (Slot / Rows + 1) * DialogWidth;
  const int Top = Work.top() + Work.height() - (Slot % Rows + 1) * DialogHeight;
  setGeometry(Left, Top, DialogWidth, DialogHeight);
}

// ---- the time-out ----------------------------------------------------------------------------------------------

TvkoReservationTimeOut::TvkoReservationTimeOut(std::weak_ptr<IvkoReservationTimeOut> Owner, int32_t DocNumber)
    : FOwner(std::move(Owner)), FTimer(std::make_unique<QTimer>()), FDocNumber(DocNumber) {
  const auto O = FOwner.lock();
  // A lost owner or a term of 0 gives state 3 from the start; ticks then do not change the state,
  // so nothing is shown or closed. With 2 hours the first warning comes after 105 ticks, the
  // second after 115.
  FTotalMinutes = FMinutesLeft = O ? O->GetProcessingHours() * 60 : 0;
  FTimer->setInterval(60000);
  QObject::connect(FTimer.get(), &QTimer::timeout, [this] { TimerTick(); });
  FTimer->start();
}

TvkoReservationTimeOut::~TvkoReservationTimeOut() {
  CloseDialog();
  FTimer->stop();
}

int TvkoReservationTimeOut::GetState() const {
  if (FMinutesLeft > 15) return 0;
  if (FMinutesLeft > 5) return 1;
  if (FMinutesLeft > 0) return 2;
  return 3;
}

void TvkoReservationTimeOut::TimerTick() {
  const int Before = GetState();
  --FMinutesLeft;
  if (GetState() == Before) {
    if (auto O = FOwner.lock()) O->TimeOutChanged(this);
  } else {
    UpdateDialog();
    // State 2 can only turn into 3: the dialog is gone by now, so no text is left to refresh.
    if (Before == 2) return;
  }
  if (FDialog)
    FDialog->lMessage->setText(QString::fromStdString(
        Format("Срок оформления заявки № %d истекает через %d мин. По окончанию этого срока заявка будет автоматически "
               "закрыта.",
               {Variant(FDocNumber), Variant(FMinutesLeft)})));
}

void TvkoReservationTimeOut::UpdateDialog() {
  const int State = GetState();
  // A window is created only in state 1; at 5 minutes the same one is shown again, in its old
  // place if it was not dismissed.
  if (State == 1 && !FDialog) FDialog = new TvkoReservationTimeOutDialog(this);
  if ((State == 1 || State == 2) && FDialog) {
    if (FDialog->Slot < 0) FDialog->PlaceInSlot();
    FDialog->show();
  }
  // The timer stops before the book is closed and the message shown, so no tick comes in between.
  // The owner gets CloseOrderBook here instead of TimeOutChanged.
  if (State == 3) {
    CloseDialog();
    FTimer->stop();
    CloseOrderBook();
    ShowInformation(Format("Заявка № %d  была автоматически закрыта. Срок оформления документа истек.", {Variant(FDocNumber)}));
    return;
  }
  if (auto O = FOwner.lock()) O->TimeOutChanged(this);
}

void TvkoReservationTimeOut::OpenOrderBook() {
  if (auto O = FOwner.lock()) O->ActivateOrderBook();
}

void TvkoReservationTimeOut::CloseOrderBook() {
  if (auto O = FOwner.lock()) O->CloseOrderBook();
}

void TvkoReservationTimeOut::CloseDialog() {
  if (FDialog) {
    FDialog->hide();
    delete FDialog.data();
  }
  FDialog = nullptr;
}
