// The tourists of a booking as the reservation dialogs show and edit them: one row a tourist, the
// name editable, and the columns a dialog asks for (age, birth date, passport). The hotel
// reservation dialog fills it with anonymous tourists of the search's ages, the clipboard registry
// with the tourists of a pasted document; both read it back as the document's tourists.
#pragma once

#include <QTableWidget>

#include <functional>
#include <string>
#include <vector>

#include "availability/vkoReservationDocument.h"

// A booking keeps at least one tourist.
inline constexpr char LastTouristDeleteText[] = "Удаление невозможно! В заказе должен быть хотябы один турист.";

class TvkoReservationTouristGrid : public QTableWidget {
  Q_OBJECT
public:
  enum TColumn { tcName, tcAge, tcBirthDate, tcPassport };
  TvkoReservationTouristGrid(std::vector<TColumn> Columns, QWidget* Parent = nullptr);

  // "Турист 1", "Турист 2"… for the adults ("взрослый"), then for each child its age.
  void SetAnonymousTourists(int32_t Adults, const std::vector<int32_t>& ChildAges);
  // The tourists of a document: name, birth date and passport.
  void SetDocumentTourists(const std::vector<TvkoDocumentTourist>& Tourists);
  // The rows without their tourists, or with N anonymous tourists: rows are added or dropped at the end.
  void SetTouristCount(int32_t Count);
  int32_t TouristCount() const { return rowCount(); }
  std::string TouristName(int32_t Row) const;
  // A person's data into the row, nothing asked (a private customer who travels).
  void SetTourist(int32_t Row, const std::string& Name, const Variant& BirthDate, const std::string& Passport);
  // Asked before a typed birth date is taken: false puts the cell's date back.
  std::function<bool()> BeforeBirthDateChange;

  // Single tourists added (Insert) and deleted (Ctrl+Del) by the user, as in the other data grids;
  // off until a host allows it.
  bool RowsEditable = false;
  // Asked before a tourist is added or deleted: false leaves the rows as they are.
  std::function<bool()> BeforeRowsChange;
  // A tourist was added or deleted.
  std::function<void()> OnRowsChanged;
  // A new tourist at the end: "Турист" and the number after the greatest one that ends a name.
  bool InsertTourist();
  // Deletes the tourist of the row; the last tourist is refused with a warning.
  bool DeleteTourist(int32_t Row);
  std::string Passport(int32_t Row) const;
  // The tourists as the reservation document takes them: the row's Id from IdOf, its name (Russian),
  // its passport when typed, and the birth date given by BirthDateOf, else the one typed in the
  // grid's birth date column ("дд.мм.гггг"; Null when none; other text raises).
  std::vector<TvkoReservationTourist> ReservationTourists(const std::function<int32_t(int32_t Row)>& IdOf,
                                                          const std::function<Variant(int32_t Row)>& BirthDateOf) const;

protected:
  void keyPressEvent(QKeyEvent* Event) override;

private:
  int ColumnOf(TColumn C) const;
  void AddRow(const std::string& Name, const std::string& Age, const Variant& BirthDate, const std::string& Passport);
  void CellChanged(QTableWidgetItem* Item);
  std::vector<TColumn> FColumns;
  bool FFilling = false;
};
