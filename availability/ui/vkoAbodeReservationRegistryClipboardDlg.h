// A new order book from a reservation-data document that another system put on the clipboard
// ("Оформление заявки"): the server previews the orders the document would make, the user keeps or
// drops them and completes the tourists on the light editor's tourist list, and the server books
// what is kept; the new book's editor opens.
#pragma once

#include <QDialog>

#include <functional>
#include <string>
#include <vector>

#include "availability/vkoPackageInfo.h"
#include "availability/vkoReservationDocument.h"

class QLabel;
class QPushButton;
class QTableWidget;
class TvkoReservationTouristGrid;
struct TprotCall;

inline constexpr char BookingFailedText[] = "Неудачное бронирование";
inline constexpr char BookingNotSavedText[] = "Операция бронирования завершилась неудачно. Ошибка при сохранении заявки";

class TvkoAbodeReservationRegistryClipboardDialog : public QDialog {
  Q_OBJECT
public:
  explicit TvkoAbodeReservationRegistryClipboardDialog(QWidget* Parent = nullptr);

  // How the dialog calls the tour-operator module (the session's call wrapper by default).
  std::function<void(const TprotCall& Call, std::vector<Variant>& Args)> CallServer;

  QTableWidget* gvAllOrders;  // the previewed orders: text, cost, "Заказать"
  // The previewed orders as kept or dropped: a check box goes through its rules.
  TvkoPackageInfo Package;
  TvkoReservationTouristGrid* gvTourists;  // the tourists as they go into the document
  QLabel* lTotal;
  QPushButton* bOK;
  QPushButton* bCancel;

  std::string ReservationText;  // without the namespace; replaced when the server makes the tourists
  int32_t ReservationKind = -1;
  bool GeneratedTourists = false;
  std::vector<TvkoDocumentTourist> Tourists;
  Variant OrderBookId;
  bool CanClose = true;

  // Reads the pasted text: the server hears of it, its kind is checked, its tourists read (or made
  // by the server) and its orders previewed. An error box and false when it cannot be booked.
  bool LoadReservationText(const std::string& Text);
  // The kept orders with the tourists as edited; false when the server refused.
  bool Book();
  void reject() override;

  // Whether the server's answer to a booking or its preview lets the dialog go on: codes 1, 2 and 3
  // do; any other shows its error.
  static bool CheckBookingResult(int32_t Code);
  // The arguments of the document's booking (call 348) for the session's buyer: the employee and
  // contracts of its environment, the customer type, and the stop-sale and past-dates options of the
  // user's rights (never in the agency edition).
  std::vector<Variant> ReserveArgs(const std::string& Text, bool PreviewOnly) const;

  // The "Заказать" boxes and the total as the package has them.
  void RefreshOrderSelection();

private:
  void Call(const TprotCall& C, std::vector<Variant>& Args);
  std::string DocumentForServer();
  Variant FOrders;
};

// Opens the dialog for a pasted text; true when a book was made (its editor is opened by OnBooked).
bool ExecuteReservationFromClipboardText(const std::string& Text, const std::function<void(const Variant& OrderBookId)>& OnBooked,
                                         QWidget* Parent = nullptr);
