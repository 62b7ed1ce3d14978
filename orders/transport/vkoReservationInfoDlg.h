// "Информация о бронировании проживания": who has booked the rooms of one cell of the hotel board
// and how far each booking has gone. One line per owner with the booked rooms by order book
// status, and under each line the order books themselves. Modeless; a board keeps one dialog and
// brings it to the front when asked again for the same cell. The transport board's dialog is this
// one with the quota and the block in the line's key.
#pragma once

#include <QDialog>
#include <QStringList>

#include <array>
#include <functional>
#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

#include "clientdata/pulDBClient.h"
#include "orders/transport/vkoTranspReferenceLoad.h"
#include "runtime/Variant.h"

class QLabel;
class QTreeWidget;
class QTreeWidgetItem;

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

// A name from a tourism lookup: the first of Fields with a value (a multi-language one in the
// user's language), else the id; empty without an id.
std::string ReservationInfoLookupName(const char* Lookup, const Variant& Id,
                                      std::initializer_list<const char*> Fields = {"ShortName", "Name_multilanguage", "Name"});
// A field's text in the user's language (a multi-language field's entry of that language).
std::string ReservationInfoText(TDataSet* D, const char* Name);

// ---- the dialog ------------------------------------------------------------------------------------

// What a hotel board cell is: its row's visit timetable, room category and partner block, and the
// cell's period (begin and end moments).
struct TvkoHotelInfoCell {
  Variant HotelVisitTimetableId, RoomCategoryId, HotelRsrvPartnerBlockId;
  double BeginDate = 0, EndDate = 0;
  bool operator==(const TvkoHotelInfoCell& O) const;
};

class TvkoReservationInfoDialog : public QDialog {
  Q_OBJECT
public:
  explicit TvkoReservationInfoDialog(QWidget* Parent = nullptr);
  // Opens the cell's data and shows the dialog without waiting (errors pass to the caller).
  void ShowRowInfo(const TvkoHotelInfoCell& Cell);
  bool IsSameRow(const TvkoHotelInfoCell& Cell) const { return FShown && FHotelCell == Cell; }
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

protected:
  // A subclass's columns of the line's key, before the owner and the creator.
  TvkoReservationInfoDialog(QWidget* Parent, const QStringList& KeyColumns);
  // What the subclasses change: the nested info dataset, the line's key (with the quota and the
  // block), the provider and its tests' hook, a record's own fields, the key columns' texts and the
  // step after opening.
  virtual const char* InfoDataSetName() const;
  virtual bool LinesByQuota() const { return false; }
  virtual const char* ProviderName() const;
  virtual const TvkoTranspProviderHook& ProviderHook() const;
  virtual void ReadRecord(TDataSet*, TvkoReservationInfoRecord&) {}
  virtual void SetKeyTexts(QTreeWidgetItem*, const TvkoReservationInfoLine&) {}
  virtual void AfterOpen() {}
  // Reads the provider with Params (typed by TypeOf), fills the lines and shows the dialog.
  void OpenInfo(const TvkoTranspProviderParams& Params, const std::function<TFieldType(const std::string&)>& TypeOf);
  void Fill();
  int KeyColumnCount() const { return FKeyColumns; }
  bool FShown = false;

private:
  void Build(const QStringList& KeyColumns);
  int FKeyColumns = 0;
  bool FAgencyEdition = true;
  TvkoHotelInfoCell FHotelCell;
  std::vector<TvkoReservationInfoLine> FLines;
};

// Tests answer the hotel provider themselves (its parameters by name, the data packet back).
TvkoTranspProviderHook& HotelReservationInfoHook();
