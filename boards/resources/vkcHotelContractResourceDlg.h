// The resource dialog ("Шахматка"): a board over the dialog's board view, fed by a load box through
// IgarDataProviderTools, with the board period, the widening in days ("+/- дней") and "Обновить",
// and track bars that scale the day columns and the rows. The hotel contract dialog shows a hotel
// contract's quotas on the hotel reservation grid; the desktop's contract list opens it.
#pragma once

#include <QDialog>

#include <map>
#include <memory>
#include <string>

#include "boards/resources/vkcHotelContractResourceLoadBx.h"

class QComboBox;
class QDateEdit;
class QLabel;
class QPushButton;
class QSlider;
class QSpinBox;
class TgarBoardView;
class TgarConnectionBroker;

class TgarResourceDialog : public QDialog {
  Q_OBJECT
public:
  explicit TgarResourceDialog(QWidget* Parent = nullptr);
  ~TgarResourceDialog() override;

  TgarBoardView* ResourceGridView;
  QDateEdit* eBeginDate;
  QDateEdit* eEndDate;
  QSpinBox* seAdditionalDays;
  QPushButton* btRefresh;
  QSlider* tbDateColumnWidth;
  QSlider* tbRowHeight;
  QPushButton* bOK;
  QPushButton* bCancel;
  IgarDataProviderTools* DataProviderTools = nullptr;
  int32_t SelectedRowKey = -1;
  int32_t LoadedDays = -1;  // the widening the board was last loaded with
  std::unique_ptr<TgarCalendarDateGrid> Grid;

  // Makes the grid (a subclass chooses its class) and hooks it; call once.
  void Setup();
  // The first step of Setup: the shared board pictures filled from the common image list.
  virtual void PrepareDialog();
  virtual std::unique_ptr<TgarCalendarDateGrid> CreateResourceGrid(TgarBoardView* View) = 0;
  virtual void CurrentItemChanged(TgarDateIntervalItem*) {}
  virtual void ShowRowInfo(TgarMasterRecordInfo*) {}
  void SetLoadBoxInterface(std::shared_ptr<IgarCalendarTools> Tools);
  IgarDataProviderTools& GetDataProviderTools();
  void RefreshBoard();
  void ShowParams(const TgarCalendarReservationBoardParams& Params);
  void ResetGrid(bool KeepColumns) { Grid->ResetBoard(KeepColumns); }
  // "Обновить": reloads the box with the widening in the spin edit when it changed; otherwise the
  // board is rebuilt from the data in hand.
  virtual void btRefreshClick();
};

// A day of the contract's board: blank (no caption, the neutral colours, ordered last) where the
// contract holds no quota, no error and no rooms on request.
class TvkcHotelResourceDateIntervalItem : public TvkcHotelDateIntervalItem {
public:
  using TvkcHotelDateIntervalItem::TvkcHotelDateIntervalItem;
  bool Hidden = false;
  void LoadFromFields(const TgarDataSetFieldList& Fields) override;
  std::string GetCaption() const override;
  void GetDrawStyle(TgarDrawStyle& S) const override;
};

// The quota resources of one hotel contract on the hotel date grid, with "Категория номера:" above
// it: a window of its own (taskbar button, minimise box) that frees itself when closed.
class TvkcHotelContractResourceDialog : public TgarResourceDialog, public IvkcLoadBoxParamsProvider {
  Q_OBJECT
public:
  explicit TvkcHotelContractResourceDialog(QWidget* Parent = nullptr);
  ~TvkcHotelContractResourceDialog() override;
  std::unique_ptr<TvkcHotelContractResourceLoadBox> Box;
  QLabel* lRowInfo;
  QLabel* lRoomCategory;
  // The room categories the contract's board has held (the first entry, empty: all of them).
  QComboBox* cbRoomCategory;
  // The box's fresh parameters: its current ones with the chosen room category.
  std::unique_ptr<TvkcResourceLoadBoxParams> GetLoadBoxParams() override;
  // Loads the contract's board for a quota (AdditionalDays 1), a preset room category (the chooser
  // then read-only) and visit timetable, selects the days of Selection's row between its dates and
  // scrolls its begin to the left edge.
  struct TSelection {
    int32_t RowKey = -1;
    double BeginDate = 0, EndDate = 0;
  };
  void OpenForQuota(const Variant& HotelContractId, const Variant& HotelQuotaId, const TSelection* Selection,
                    const Variant& RoomCategoryId, const Variant& HotelVisitTimetableId);
  // The box reloaded (only when the parameters changed) and the board rebuilt.
  void RoomCategoryChanged();
  TvkcHotelReservationGrid* HotelGrid() const { return static_cast<TvkcHotelReservationGrid*>(Grid.get()); }
  std::unique_ptr<TgarCalendarDateGrid> CreateResourceGrid(TgarBoardView* View) override;
  // The contract's board draws images 0 to 4 and 7 of the common list in the pictures the
  // availability views fill from them, and image 5 in the further picture (image 6 is not used);
  // a list of fewer than 7 images leaves the pictures as they were.
  void PrepareDialog() override;
  void CurrentItemChanged(TgarDateIntervalItem* Item) override;
  // Loads the contract's board (its server data through the broker, or through Server in tests).
  void Open(const Variant& HotelContractId, const std::string& ContractCaption, TgarConnectionBroker* Broker,
            std::shared_ptr<IAppServer> Server = nullptr);

  // The chooser offers the categories of every board loaded so far.
  void FillRoomCategories();

  // What a dialog built on this one (the contract's resource change board) adds, in the order a
  // quota's opening meets them; here each does nothing or answers the neutral value.
  // Before the load: the dates the opener's selection asks for.
  virtual void InitDateFilter(const TSelection*) {}
  // The board shows only the contract's own quota, without the agencies' blocks (the pure-quota flag).
  virtual bool IgnoreAgencyBlocks() { return false; }
  // After the board is shown: its dates checked against the filter.
  virtual void CheckDateFilter() {}
  // The first date the board loads from (empty: the load box's own choice).
  virtual Variant GetFirstVisibleDate() { return Variant::Null(); }

private:
  bool FFilling = false;
  std::map<int32_t, std::string> FRoomCategories;
};

// The desktop's list of hotel contracts with the command that opens a contract's board.
void RegisterBoardViews();
