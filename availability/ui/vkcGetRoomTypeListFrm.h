// "Выбор номера": room types and the numbers of main and extra places of a hotel search, bound by
// the host to fields of its parameter record (RoomTypeIds, BaseSeatQuantity, ExtSeatQuantity).
#pragma once

#include <QWidget>

#include <string>

#include "controls/grid/garDBCtrls.h"
#include "controls/grid/garDBExtCtrls.h"

class QGroupBox;
class QLabel;
class TDataSource;

class TvkcGetRoomTypeListFrame : public QWidget {
  Q_OBJECT
public:
  explicit TvkcGetRoomTypeListFrame(QWidget* Parent = nullptr);
  ~TvkcGetRoomTypeListFrame() override;

  QGroupBox* gfRoomType;
  QLabel *lHotelTypeIds, *lBaseSeatQuantity, *lExtSeatQuantity;
  TgarDBCheckComboBox* ccbHotelTypeIds;
  TgarDBSpinEdit *seBaseSeatQuantity, *seExtSeatQuantity;

  void Bind(TDataSource* Params, const std::string& RoomTypeField = "RoomTypeIds",
            const std::string& BaseField = "BaseSeatQuantity", const std::string& ExtField = "ExtSeatQuantity");
  // Bit 0 of Flags shows the room types, bit 1 the seat quantities; the frame takes the rows' height.
  void ArrangeControls(int Flags, int Spacing, int TopMargin);
};
