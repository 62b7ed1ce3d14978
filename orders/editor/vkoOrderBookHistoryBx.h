// The history page of the order book editor: the events the server keeps for one book
// ("vko_OrderBookHistory_LoadDetailEx", parameters nested), each shown with its category, one
// readable line built from its detail event and parameters, its moment, whether an employee of
// the operator made it, and its author.
//
//   Box->SetOrderBookId(Id);   // closes; Null for a book not stored yet
//   Box->OpenHistory();        // when the page is shown
//   Box->RefreshHistory();     // after a save: read again when open
#pragma once

#include <QWidget>

#include <cstdint>
#include <functional>
#include <memory>

#include "runtime/Variant.h"

class TgarClientDataFrame;
class TgarConnectionBroker;
class TgarCustomClientDataSet;
class TgarDataGrid;
class TgarGridDBTableView;
class TpulCustomClientDataSet;
class TpulCustomDataFrame;

class TvkoOrderBookHistoryBox : public QWidget {
  Q_OBJECT
public:
  explicit TvkoOrderBookHistoryBox(QWidget* Parent = nullptr);
  ~TvkoOrderBookHistoryBox() override;

  TgarDataGrid* dgInnerChange;
  TgarGridDBTableView* gvInner;

  void SetConnectionBroker(TgarConnectionBroker* Broker);
  // Reads from where the dataset reads (its server, broker or child connection).
  void ConnectLike(TgarCustomClientDataSet& Source);
  // The book whose history is shown; closes the history.
  void SetOrderBookId(const Variant& Id);
  const Variant& OrderBookId() const { return FOrderBookId; }
  void OpenHistory();
  void CloseHistory();
  void RefreshHistory();
  bool IsOpen() const;
  // The events (with the calculated Category, DetailEvent, Description, IsInternal).
  TpulCustomClientDataSet* History() const;
  // Their data frame: the history logger mirrors a save's pending events into it.
  TpulCustomDataFrame* HistoryFrame() const;

  // Which detail events are shown (unset: all).
  void SetFilterDetailEvent(std::function<bool(int32_t DetailEvent)> Filter);

private:
  std::unique_ptr<TgarClientDataFrame> FHistory;
  Variant FOrderBookId;
  std::function<bool(int32_t DetailEvent)> FFilter;
  void ApplyFilter();
  void CalcFields(TpulCustomClientDataSet& DataSet);
};

void RegisterOrderBookHistoryBox();
void UnregisterOrderBookHistoryBox();
