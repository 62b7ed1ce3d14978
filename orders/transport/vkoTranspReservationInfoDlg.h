// "Информация о бронировании перевозки": who has booked the seats of one cell of the transport
// board and how far each booking has gone. One line per owner, quota and block with the booked
// seats by order book status, and under each line the order books themselves. Modeless; the
// board keeps one dialog per cell and brings it to the front when asked again.
#pragma once

#include <QDialog>

#include <array>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "clientdata/pulDBClient.h"
#include "runtime/Variant.h"

class QLabel;
class QTreeWidget;

// ---- the lines (pure) ------------------------------------------------------------------------------

// The status columns, in their order: Null, 1, 2, 3, 4, 6, 7, 8.
inline constexpr int ReservationStatusColumnCount = 8;
extern const char* const ReservationStatusCaptions[ReservationStatusColumnCount];
// The column of an order book status (-1: none, the status adds to no column).
int ReservationStatusColumn(const Variant& Status);

struct TvkoReservationInfoBook {
  Variant OrderBookId, DocNumber, Status;
};
// One record of the server's answer.
struct TvkoReservationInfoRecord {
  Variant AuthorId, QuotaId, BlockId, Status, Quantity;
  std::string QuotaShortName, BlockShortName, QuotaHint, BlockHint;
  std::vector<TvkoReservationInfoBook> Books;
};
// One line: the records of one key, their quantities summed per status column (Null where none
// added), their order books.
struct TvkoReservationInfoLine {
  Variant AuthorId, QuotaId, BlockId;
  std::string QuotaShortName, BlockShortName, QuotaHint, BlockHint;
  std::array<Variant, ReservationStatusColumnCount> Quantities;
  std::vector<TvkoReservationInfoBook> Books;
};
// Folds the records into lines: the key is the owner (ByQuota: with the quota and the block); a
// record whose key has a line adds its quantity there, else it makes the line.
std::vector<TvkoReservationInfoLine> FoldReservationInfo(const std::vector<TvkoReservationInfoRecord>& Records, bool ByQuota);

// The owner of a line: 4 personal card, 3 subagency, 2 touragency, 1 organisation, 0 none.
struct TvkoOwnerData {
  Variant OrgId, TouragencyContractId, TouragencyId, SubagencyCardId, SubagencyId, PersonalCardId, pcDocNumber, pcOrgId,
      PersonId;
  int Kind() const;
};

// ---- the dialog ------------------------------------------------------------------------------------

// What the cell is: the board row's trip and the cell's day.
struct TvkoTranspInfoCell {
  Variant TripId, TransportClassId, DeparturePointId, ArrivalPointId, CarrierId;
  double Date = 0;
  bool operator==(const TvkoTranspInfoCell& O) const;
};

class TvkoTranspReservationInfoDialog : public QDialog {
  Q_OBJECT
public:
  explicit TvkoTranspReservationInfoDialog(QWidget* Parent = nullptr);
  // Opens the cell's data and shows the dialog without waiting (errors pass to the caller).
  void ShowRowInfo(const TvkoTranspInfoCell& Cell);
  bool IsSameRow(const TvkoTranspInfoCell& Cell) const { return FShown && FCell == Cell; }
  const std::vector<TvkoReservationInfoLine>& Lines() const { return FLines; }
  // The owner and creator columns are hidden in the agency edition.
  void SetAgencyEdition(bool Value);
  // The text of an owner and of a creator, from the answer's author lookup.
  std::string OwnerText(const Variant& AuthorId) const;
  std::string CreatorText(const Variant& AuthorId) const;

  // A line's order book ("№ заявки …", a link outside the agency edition) opens in its editor.
  void OpenOrderBook(const Variant& OrderBookId);
  // How an order book is opened (tests note it; none: the order book document's editor).
  static std::function<void(const Variant& OrderBookId)>& OpenOrderBookHook();

  QLabel* lInfo = nullptr;
  QTreeWidget* grReservationInfo = nullptr;
  TpulClientDataSet cdsReservationInfo;

private:
  void Fill();
  bool FAgencyEdition = true;
  bool FShown = false;
  TvkoTranspInfoCell FCell;
  std::vector<TvkoReservationInfoLine> FLines;
};

// Tests answer the provider themselves (its parameters by name, the data packet back).
using TvkoTranspReservationInfoHook = std::function<Variant(const std::vector<std::pair<std::string, Variant>>& Params)>;
TvkoTranspReservationInfoHook& TranspReservationInfoHook();
