// The protocol of a synchronisation of orders booked in remote systems ("Протокол синхронизации
// заказов"): one row per operation the server did on one order, with its outcome and the remote
// system's error. It does not block the editor; several may be open at once.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "clientdata/pulDBClient.h"
#include "tourism/dialogs/vkcAppSizeableDlg.h"

class QLabel;
class TDataSource;
class TgarGridDBTableView;
class TgarGridColumn;

class TvkoOrderBookAbodeOrderSyncronizeDialog : public TvkcApplicationSizeableDialog {
  Q_OBJECT
public:
  explicit TvkoOrderBookAbodeOrderSyncronizeDialog(QWidget* Owner = nullptr);
  ~TvkoOrderBookAbodeOrderSyncronizeDialog() override;
  // Closing frees the window.
  TCloseAction GetCloseAction() override { return caFree; }
  // The protocol's rows (an inactive or empty protocol: only the note that nothing was found).
  void Fill(TpulCustomClientDataSet* Protocol);

  TpulClientDataSet dsSyncronize;
  TgarGridDBTableView* gvSyncronize = nullptr;
  TgarGridColumn *gvSyncronizeOrderNumber = nullptr, *gvSyncronizeOperation = nullptr, *gvSyncronizeResult = nullptr,
                 *gvSyncronizeErrorText = nullptr, *gvSyncronizeHotelQuotaShortName = nullptr;
  QLabel* lOrderIsEmpty = nullptr;

private:
  TDataSource* FSource;
};

// The texts of the protocol's operation and result codes (an unknown code: its number).
std::string SyncOperationText(int32_t Code);
std::string SyncResultText(int32_t Code);
// Error identifiers of the remote systems on lines of their own read as their registered messages.
std::string SyncErrorText(const std::string& Text);

// Shows a synchronisation's protocol in a window of its own, in front; the window shown.
TvkoOrderBookAbodeOrderSyncronizeDialog* ShowAbodeOrderSyncronizeDialog(TpulCustomClientDataSet* Protocol);

class QWidget;
class TpulCustomDataFrame;
// "Синхронизация заказа" of one order of the book open in the editor that holds Box: the book is
// saved first (asked; a refusal or a failed save calls nothing), the server synchronises the order
// (call 311), the editor reads the book again so that the order shows what changed, and the
// protocol is shown. False when nothing was called.
bool SynchronizeRemotingOrder(QWidget& Box, TpulCustomDataFrame& BookFrame, bool Editing, const Variant& OrderNumber);

class TgarGridDBTableView;
class TgarCustomClientDataSource;
class TpulProgressDialog;
class TvkoOrderBookView;
// The group synchronisation of the books selected in a list: each book read in Books (by its
// parameter "Id" from the grid's IdField) with the progress told per order; the numbers of the books
// that have an active remote hotel or custom order go to the server once (call 311 for all their
// remote orders); the protocol is shown, empty when no book had one. A failure hides the progress and
// shows no protocol (the error passes on). The protocol window shown, or nullptr.
TvkoOrderBookAbodeOrderSyncronizeDialog* SynchronizeRemotingAbodeOrders(TgarGridDBTableView& Grid, const char* IdField,
                                                                        TgarCustomClientDataSource& Books,
                                                                        TpulProgressDialog& Progress);
// The numbers of the books to synchronise: a book's number once, when one of its orders has an
// active exchange (ActiveRemoting), in the order the books come.
void AddRemotingBookNumber(std::vector<int32_t>& Numbers, int32_t BookNumber, bool ActiveRemoting);
// Puts "Синхронизация заказов для удаленного взаимодействия" on every order book list (for who holds
// asoOrderBookSyncronize, not in the agency edition; with selected books).
void RegisterOrderBookListSynchronization();
void UnregisterOrderBookListSynchronization();
