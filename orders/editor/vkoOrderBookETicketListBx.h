// The electronic tickets of an order book: one row per ticket the carrier's system issued (or
// failed to issue), with its passenger, route and number; a ticket opens from its number, and the
// selected tickets are saved as files into a folder the user chooses. The editor's page
// "Электронные билеты" and the issued-tickets dialog show it.
//
//   Box->SetUpETicketList(Editor->BookInterface(), Book.Frame(dfnETicket));
//   Box->SaveTicketsToFolder();   // asks the folder, writes "<Пассажир>_<№ билета>.pdf", …
#pragma once

#include <QWidget>

#include <functional>
#include <memory>
#include <string>

#include "orders/model/vkoOrderBookIntf.h"
#include "runtime/Variant.h"

class TDataSet;
class TgarDataGrid;
class TgarGridDBTableView;
class TpulCustomDataFrame;

class TvkoOrderBookETicketListBox : public QWidget {
  Q_OBJECT
public:
  explicit TvkoOrderBookETicketListBox(QWidget* Parent = nullptr);
  ~TvkoOrderBookETicketListBox() override;

  TgarDataGrid* dgETicket;
  TgarGridDBTableView* dgvETicket;

  // The book (its tourists and its ticket files) and the frame of its tickets.
  void SetUpETicketList(const std::shared_ptr<IInterface>& Book, TpulCustomDataFrame* Tickets);
  // The focused ticket opened as a file (an "ERR" ticket as the carrier's error text).
  void OpenTicket();
  // Writes the selected tickets (the focused one when none is selected) into a folder the user
  // chooses, then offers to open it. Tickets without a file are passed over; a file that cannot be
  // written raises, and the tickets after it are not written.
  void SaveTicketsToFolder();
  const std::string& LastFolder() const { return FLastFolder; }

  // "Пассажир" of a ticket: the tourist's full name in the data language.
  std::string PassengerName(const Variant& TouristId);

  // The folder the user chooses (empty: cancelled) starting from the one given, and the opening of
  // the folder afterwards; tests answer them.
  static std::function<std::string(const std::string& Start)>& ChooseFolderHook();
  static std::function<void(const std::string& Folder)>& OpenFolderHook();

private:
  TvkoBookRef<IInterface> FBook;
  TpulCustomDataFrame* FTickets = nullptr;
  std::string FLastFolder;
  TDataSet* Tickets() const;
};
