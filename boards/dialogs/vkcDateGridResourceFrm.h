// The frames that host cluster boards: the board view with its scale bars, a legend panel, the
// actions "Добавить", "Редактировать" and "Удалить"; the accommodation frame (the stay and the
// invoice state of an order as the board's dates, each row's order state) and its packet and
// service boards. A selection dialog hosts one of them (IvkcDateGridDlg).
#pragma once

#include <QAction>
#include <QFrame>
#include <QWidget>

#include <functional>
#include <memory>
#include <string>

#include "boards/clusters/vkcAbodeDateGrid.h"
#include "boards/dialogs/vkcDateGridResourceLoadBx.h"

class IvkcHotelSetLoadBoxTools;
class QCheckBox;
class QLabel;
class QSlider;
class QToolButton;

// What a frame needs of the dialog that hosts it.
class IvkcDateGridDlg {
public:
  virtual ~IvkcDateGridDlg() = default;
  virtual void SetCaption(const std::string& Text) = 0;
  virtual QCheckBox* GetLegendCheckBox() = 0;
};

// A white panel with the legend; it keeps to the bottom-right corner of its parent.
class TvkcLegendPanel : public QWidget {
  Q_OBJECT
public:
  explicit TvkcLegendPanel(QWidget* Parent);
  TvkcLegendManager Manager;
  int32_t Margin = 0;
  uint8_t AutoPlace = 1;
  void Place();
  // Takes the size the legends need.
  void FitToLegends();

protected:
  void paintEvent(QPaintEvent* E) override;
  bool eventFilter(QObject* Watched, QEvent* E) override;
};

class TvkcDateGridResourceFrame : public QFrame {
  Q_OBJECT
public:
  explicit TvkcDateGridResourceFrame(QWidget* Parent = nullptr);
  ~TvkcDateGridResourceFrame() override;

  TgarBoardView* ResourceGridView;
  QSlider* tbDateColumnWidth;
  QSlider* tbRowHeight;
  QAction* aAddClaster;
  QAction* aEditClaster;
  QAction* aDeleteClaster;
  TvkcLegendPanel* LegendPanel = nullptr;
  QWidget* pTool = nullptr;  // the scale bars
  std::unique_ptr<TvkcClasterDateGrid> Grid;
  std::string BoardCaption;

  // The creation step (a subclass's factories cannot run from the constructor).
  void Create();
  virtual void FillLegend(TvkcLegendManager&) {}
  virtual std::unique_ptr<TvkcResourceLoadBoxParams> CreateLoadBoxParams();
  virtual TvkcDateGridResourceLoadBox& GetLoadBox() = 0;
  virtual std::unique_ptr<TvkcClasterDateGrid> CreateGrid(TgarBoardView* View) = 0;
  virtual void SetupView();
  virtual void PrepareBoard();
  virtual void BoardReloaded() {}

  void Setup() { SetupView(); }
  void Initialize();
  void SetDataProvider(std::shared_ptr<IvkcDateGridResourceDataProvider> Provider);
  IvkcDateGridDlg& GetDateGridDlg();
  void SetBoardCaption(const std::string& Text);
  TvkcLegendManager* GetLegendManager() { return LegendPanel ? &LegendPanel->Manager : nullptr; }
  void SetAdditionalDays(int32_t Days);
  void UpdateActions();
  virtual int32_t GetMinimumWidth() const { return 400; }
};

class TvkcDateGridAbodeResourceFrame : public TvkcDateGridResourceFrame,
                                       public IvkcAbodeDatetimeTools,
                                       public IvkcAbodeDateGridControl {
  Q_OBJECT
public:
  explicit TvkcDateGridAbodeResourceFrame(QWidget* Parent = nullptr);
  ~TvkcDateGridAbodeResourceFrame() override;
  TvkcDateGridResourceLoadBox LoadBox;
  QLabel* lRoomPlace;
  QLabel* eRoomPlaceEdit;
  QWidget* pTourists;
  QToolButton* bTouristList;  // "Список туристов"
  // The hotel set's checks of the tourist list: the order box's data provider answers them.
  IvkcHotelSetLoadBoxTools* HotelSetTools() const;
  // The tourist list over the order's rooms and places with the board's runs so far; the ticks stay
  // in the rooms dataset for the order box. False when cancelled or when the box gave no rooms.
  bool ShowTouristList();

  QToolButton* sFullSize = nullptr;  // checked: the row list alone (collapsed)
  bool Expanded = true;

  // Collapsed, the frame shows the row list with its check column only, in a narrow host; expanded,
  // the date board, its scale and legend, the host sized to the board.
  virtual void ChooseViewForm();
  void Collapse();
  void Expand();
  int32_t GetExpandedWidth() const;
  int32_t GetExpandedHeight() const;
  // The host's can-resize event: collapsed, the row list follows the host's width.
  void HostCanResize(int32_t NewWidth);
  int32_t FirstBandWidth() const;
  void SetFirstBandWidth(int32_t Width);
  QWidget* Host() const;

  TvkcDateGridResourceLoadBox& GetLoadBox() override { return LoadBox; }
  std::unique_ptr<TvkcResourceLoadBoxParams> CreateLoadBoxParams() override;
  TvkcAbodeLoadBoxParams* GetLoadBoxParams() const;
  virtual int32_t GetClasterKind() const = 0;
  void PrepareBoard() override;
  void UpdateRoomPlaceTexts();
  // The grid's own host interfaces (the frame outlives its grid).
  std::shared_ptr<IvkcAbodeDatetimeTools> AsDatetimeTools() {
    return std::shared_ptr<IvkcAbodeDatetimeTools>(std::shared_ptr<void>(), static_cast<IvkcAbodeDatetimeTools*>(this));
  }
  TvkcAbodeDateGrid* AbodeGrid() const { return static_cast<TvkcAbodeDateGrid*>(Grid.get()); }

  void AdjustPeriod(TgarDate& Begin, TgarDate& End) override;
  void GetStayPeriod(TgarDate& Begin, TgarDate& End) override;
  bool IsInvoiced() override;
  void SetRowOrderState(int32_t RowKey, int32_t State) override;
};

class TvkcDateGridAbodePacketFrame : public TvkcDateGridAbodeResourceFrame {
  Q_OBJECT
public:
  using TvkcDateGridAbodeResourceFrame::TvkcDateGridAbodeResourceFrame;
  void FillLegend(TvkcLegendManager& M) override;
  std::unique_ptr<TvkcClasterDateGrid> CreateGrid(TgarBoardView* View) override;
  void SetupView() override;
  int32_t GetClasterKind() const override { return 0; }
};

class TvkcDateGridAbodeServiceFrame : public TvkcDateGridAbodeResourceFrame {
  Q_OBJECT
public:
  using TvkcDateGridAbodeResourceFrame::TvkcDateGridAbodeResourceFrame;
  // Whether a service goes on the voucher (the hotel set's answer).
  std::function<bool(int32_t ServiceId)> IsServiceIncludedToVoucher;
  void FillLegend(TvkcLegendManager& M) override;
  std::unique_ptr<TvkcClasterDateGrid> CreateGrid(TgarBoardView* View) override;
  void SetupView() override;
  int32_t GetClasterKind() const override { return 1; }
  void ChooseViewForm() override { Expand(); }
};
