// The tourist accommodation dialog ("Выбор туристов для нового варианта размещения"): a room takes
// another placing and not all its tourists are seated on the new places by themselves. The user
// ticks the tourists of the old places who stay; each tick seats the ticked tourists again on the
// new places in their order, each place taking the first ticked tourist whose age fits its type
// (who may seat tourists by hand is asked about the rest); tourists without a place (type 2) go to
// a list of their own within the room's capacity.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "tourism/dialogs/vkcAppDlg.h"
#include "runtime/Variant.h"

class QLineEdit;
class TDataSource;
class TgarDataGrid;
class TgarGridDBTableView;
class TpulClientDataSet;
class TpulCustomClientDataSet;

struct TvkoAccomodationPlace {
  Variant Id, TouristId, TouristTypeId;
  bool IsAdditional = false, IsMain = true;
};

// What the dialog works on. The new places and the list are the caller's: the dialog writes them
// as the user ticks, also when it is then cancelled.
struct TvkoTouristAccomodation {
  std::vector<TvkoAccomodationPlace> OldPlaces;
  std::vector<TvkoAccomodationPlace>* NewPlaces = nullptr;
  std::vector<Variant>* NoPlaceTourists = nullptr;
  Variant OldRoomPlacingId, NewRoomPlacingId;
  // The number of tourists the room takes; Null: its places that are not additional.
  Variant MaxTourists;
  Variant AgeMethod, FirstDate, SecondDate;
  std::function<Variant(const Variant& TouristId)> BirthDateOf;
  std::function<std::string(const Variant& TouristId)> TouristNameOf;
  std::function<std::string(const Variant& RoomPlacingId)> PlacingNameOf;
  TpulCustomClientDataSet* TouristTypes = nullptr;  // Id, AgeFrom, AgeTo
  // The right to seat a tourist whose age does not fit the place (asoOrderBookManualSettlingTourist).
  bool MaySettleManually = false;
};

class TvkoAbodeOrderTouristAccomodationDialog : public TvkcApplicationDialog {
  Q_OBJECT
public:
  explicit TvkoAbodeOrderTouristAccomodationDialog(QWidget* Owner = nullptr);
  ~TvkoAbodeOrderTouristAccomodationDialog() override;

  QLineEdit *eOldRoomPlacingId = nullptr, *eNewRoomPlacingId = nullptr;
  // The old places (Id, IsAdditional, TouristTypeId, TouristId, IsMain) in the grid qPlace; its
  // view shows the first one, then the main ones: tick, tourist, age.
  std::unique_ptr<TpulClientDataSet> dsPlace;
  TgarDataGrid* qPlace = nullptr;
  TgarGridDBTableView* qvPlace = nullptr;
  // A shown row's cell by its column's name ("qvPlaceTouristId", "qvPlaceAge", ...), as drawn.
  std::string CellText(int Row, const std::string& Column) const;

  void Setup(TvkoTouristAccomodation& A);
  // The row's tourist ticked or unticked as the user does it; False when refused (told, and the
  // row unticked with the new places as they were).
  bool SetTicked(int Row, bool Ticked);
  bool IsTicked(int Row) const;
  // The row's tourist may stay: without a place, or fitting some place of the new placing.
  bool IsTouristValid(int Row) const;
  int RowCount() const { return static_cast<int>(FRows.size()); }

private:
  const TvkoAccomodationPlace& RowPlace(int Row) const;
  bool Fits(const Variant& TouristId, const Variant& TouristTypeId) const;
  bool Seated(const Variant& TouristId) const;
  // Seats the ticked tourists again; False when they cannot all be seated (told or declined).
  bool SeatTicked();
  void ItemTicked(int Row, bool Ticked);

  TvkoTouristAccomodation* FA = nullptr;
  std::vector<int> FRows;     // indexes of the old places shown
  std::vector<bool> FTicked;  // by old place
  std::unique_ptr<TDataSource> FPlaceSource;
  bool FLoading = false;
};

// Runs the dialog; True when it closed with OK.
bool ExecuteTouristAccomodationDialog(TvkoTouristAccomodation& A);
