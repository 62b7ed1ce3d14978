// The processing time-out of an order book that holds board reservations: the time the user has
// to finish the booking is counted down a minute at a time, small always-on-top windows in the
// corner of the screen warn at 15 and at 5 minutes, and the book is closed when the time is over.
#pragma once

#include <QPointer>

#include <memory>
#include <string>

#include "runtime/Variant.h"
#include "controls/pulForms.h"

class QLabel;
class QTimer;
class TpulButton;
class TvkoReservationTimeOut;

// {7EA2CD9F-90B5-4BA4-BE1A-66555E9FED6E} — the owner of a time-out (the order book editor).
class IvkoReservationTimeOut : public virtual IInterface {
public:
  virtual void ActivateOrderBook() = 0;
  virtual void TimeOutChanged(TvkoReservationTimeOut* TimeOut) = 0;
  virtual void CloseOrderBook() = 0;
  // The processing term in hours; 0 or less: no time-out.
  virtual int32_t GetProcessingHours() = 0;
};

class TvkoReservationTimeOutDialog : public TpulForm {
  Q_OBJECT
public:
  explicit TvkoReservationTimeOutDialog(TvkoReservationTimeOut* TimeOut);
  ~TvkoReservationTimeOutDialog() override;
  QLabel* lMessage;
  TpulButton* bOK;
  TpulButton* bCancel;
  // The dialog's slot in the corner of the work area (-1: none).
  int Slot = -1;
  void bCancelClick(bool Open);
  // Takes the lowest free slot and places the dialog there.
  void PlaceInSlot();

private:
  TvkoReservationTimeOut* FTimeOut;
};

class TvkoReservationTimeOut {
public:
  TvkoReservationTimeOut(std::weak_ptr<IvkoReservationTimeOut> Owner, int32_t DocNumber);
  ~TvkoReservationTimeOut();
  TvkoReservationTimeOut(const TvkoReservationTimeOut&) = delete;
  TvkoReservationTimeOut& operator=(const TvkoReservationTimeOut&) = delete;

  // 0 silent (more than 15 minutes left), 1 warned (6 to 15), 2 warned again (1 to 5), 3 over.
  int GetState() const;
  // One minute passed (the timer's tick; tests call it themselves).
  void TimerTick();
  void UpdateDialog();
  void OpenOrderBook();
  void CloseOrderBook();
  void CloseDialog();
  int32_t MinutesLeft() const { return FMinutesLeft; }
  int32_t TotalMinutes() const { return FTotalMinutes; }
  int32_t DocNumber() const { return FDocNumber; }
  TvkoReservationTimeOutDialog* Dialog() const { return FDialog.data(); }
  QTimer* Timer() const { return FTimer.get(); }

private:
  std::weak_ptr<IvkoReservationTimeOut> FOwner;
  std::unique_ptr<QTimer> FTimer;
  QPointer<TvkoReservationTimeOutDialog> FDialog;
  int32_t FDocNumber;
  int32_t FMinutesLeft;
  int32_t FTotalMinutes;
};

// The open time-out dialogs of the process (their slots).
std::vector<TvkoReservationTimeOutDialog*>& ReservationTimeOutDialogs();
