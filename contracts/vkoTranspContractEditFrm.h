// A transport contract's card: its header (number, date, period, supplier, name) shown, its blocks
// of places (a trip and seat class for a period) and the seat quotas of the current block. In a
// block the user changes the departure time, the arrival ("Прибытие": a time and the days after
// the departure day, in its popup) and how long a booking is held ("Тайм-лимит брони": days, hours
// and minutes or any, in its popup); a seat quota's timetable ("Расписание") is edited in the
// popup that offers only what the block's days allow. Reads and saves vko_TranspContract_Edit
// (protocol/protTranspContract.h).
#pragma once

#include "framework/edit/garClientEdFrame.h"

class TDataSet;
class TgarChildClientDataFrame;
class TgarDataGrid;
class TgarDBDateEdit;
class TgarDBLookupComboBox;
class TgarDBMultiLanguageEdit;
class TgarDBTextEdit;
class TgarGridColumn;
class TgarGridDBTableView;

class TvkoTranspContractEditFrame : public TgarClientEditFrame {
  Q_OBJECT
public:
  explicit TvkoTranspContractEditFrame(QWidget* Owner = nullptr);
  ~TvkoTranspContractEditFrame() override;

  TgarDBTextEdit* eDocNumber = nullptr;
  TgarDBMultiLanguageEdit* eName = nullptr;
  TgarDBLookupComboBox* eSupplierId = nullptr;
  // The blocks of places and the seat quotas of the current block.
  TgarChildClientDataFrame *dfTranspQuota = nullptr, *dfSeatQuota = nullptr;
  TgarDataGrid *dgTranspQuota = nullptr, *dgSeatQuota = nullptr;
  TgarGridDBTableView *gvTranspQuota = nullptr, *gvSeatQuota = nullptr;
  TgarGridColumn *gvTranspQuotaDepartureTime = nullptr, *gvTranspQuotaArrivalValue = nullptr,
                 *gvTranspQuotaDateGridValue = nullptr, *gvTranspQuotaTimeLimitMinutes = nullptr;
  TgarGridColumn *gvSeatQuotaDateGridValue = nullptr, *gvSeatQuotaSeatQuantity = nullptr;
  // Whether the session may change the contract's blocks and seat quotas.
  bool Editable() const { return FEditable; }

private:
  void Opened();
  void ShowSeatQuotasOfBlock();
  bool FEditable = false;
};
