// A special offer as its header shows it: number, hotel, period of validity, creation, description
// and the draft mark. The offer's documents open it read-only from the places that name an offer
// (the price details' "СПО" links); offers are made and changed with their tariffs.
#pragma once

#include "framework/edit/garClientEdFrame.h"

class QTabWidget;
class TgarCustomEditFrame;
class TgarDBCheckBox;
class TgarDBDateEdit;
class TgarDBLookupComboBox;
class TgarDBMultiLanguageEdit;
class TgarDBTextEdit;

class TvkcSPOViewFrame : public TgarClientEditFrame {
  Q_OBJECT
public:
  explicit TvkcSPOViewFrame(QWidget* Owner = nullptr);
  ~TvkcSPOViewFrame() override;

  QTabWidget* pcTariff;
  QWidget* tsCommonSPO;
  TgarDBTextEdit* eSPONumber;
  TgarDBLookupComboBox* eHotelId;
  TgarDBDateEdit *eBeginDateTime, *eEndDateTime, *eCreationtime;
  TgarDBMultiLanguageEdit* eDescription;
  TgarDBCheckBox* eSPOInactive;

  // An offer opened from another document: its page "Общее", for viewing only. A frame that is not
  // an offer's is left as it is.
  static void SPOFrameInit(TgarCustomEditFrame* Frame);
};
