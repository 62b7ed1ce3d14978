// Details hints on a packet column: when the mouse rests on a cell a hint with the cell's text opens
// below it with a blue "Подробнее..." link; a click in the hint opens the packet description dialog
// for the packet (or packets) of the cell. On boards the column is a leading column of the board view.
#pragma once

#include <QLabel>
#include <QObject>
#include <QPointer>
#include <QRect>

#include <functional>
#include <vector>

#include "controls/pulForms.h"
#include "runtime/Variant.h"

class QPlainTextEdit;
class TgarBoardView;
class TgarGridColumn;
class TgarGridDBTableView;

class TvkcCustomDetailsHintWindow : public QWidget {
  Q_OBJECT
public:
  explicit TvkcCustomDetailsHintWindow(QWidget* Parent = nullptr);
  QRect LinkRect;
  bool Clicked = false;
  bool MouseInside = false;
  bool LinkShown = true;
  QString Text;
  std::function<void()> OnClick;
  void ShowAt(const QPoint& GlobalTopLeft, const QString& HintText);

protected:
  void paintEvent(QPaintEvent* E) override;
  void mousePressEvent(QMouseEvent* E) override;
  void mouseMoveEvent(QMouseEvent* E) override;
  void leaveEvent(QEvent* E) override;
};

class TvkcDetailsHintWindow : public TvkcCustomDetailsHintWindow {
  Q_OBJECT
public:
  using TvkcCustomDetailsHintWindow::TvkcCustomDetailsHintWindow;
};

// The cell under the mouse that a details hint is for: its rectangle in the viewport, its record
// (row) index, the value it holds and the text it shows.
struct TvkcDetailsHintCell {
  QRect Rect;
  int32_t RecordIndex = -1;
  Variant Value;
  QString Text;
};

class TvkcDetailsHintWindowHandler : public QObject {
  Q_OBJECT
public:
  // The board view's leading column Column; ValueOf gives the value of a row's cell (the key it shows).
  TvkcDetailsHintWindowHandler(TgarBoardView* View, int32_t Column, std::function<Variant(int32_t RowKey)> ValueOf);
  // A grid view's column: the cell's value is the column's value of the record, its text the
  // column's display text; the grid's own cell hint gives way over the column.
  TvkcDetailsHintWindowHandler(TgarGridDBTableView* Grid, TgarGridColumn* Column);
  ~TvkcDetailsHintWindowHandler() override;
  TgarBoardView* View = nullptr;
  int32_t Column = -1;
  std::function<Variant(int32_t RowKey)> ValueOf;
  TgarGridDBTableView* Grid = nullptr;
  TgarGridColumn* GridColumn = nullptr;
  QRect HotRect;  // viewport coordinates
  Variant CellValue, DetailsValue;
  int32_t RecordIndex = -1;
  std::function<void(int32_t Column, int32_t RecordIndex, Variant& Value)> OnGetDetailsValue;
  bool HintShown = false, DetailsPending = false, OverColumn = false;
  QPointer<TvkcDetailsHintWindow> Window;

  virtual void GetDetailsValue();
  virtual void ShowDetails() {}
  void ShowDetailsLater();
  void MouseMoved(const QPoint& P);
  void Hide();
  static TvkcDetailsHintWindowHandler*& Active();

protected:
  bool eventFilter(QObject* Watched, QEvent* E) override;

private:
  QWidget* Viewport() const;
  // The attached column's cell at the point (False elsewhere).
  bool FindCell(const QPoint& P, TvkcDetailsHintCell& Cell) const;
};

class TvkcAbodePacketDetailsHintWindowHandler : public TvkcDetailsHintWindowHandler {
  Q_OBJECT
public:
  using TvkcDetailsHintWindowHandler::TvkcDetailsHintWindowHandler;
  void ShowDetails() override;
};

class TvkcMultiAbodePacketDetailsHintWindowHandler : public TvkcDetailsHintWindowHandler {
  Q_OBJECT
public:
  using TvkcDetailsHintWindowHandler::TvkcDetailsHintWindowHandler;
  void ShowDetails() override;
};

class TvkcAbodePacketDescriptionDialog : public TpulForm {
  Q_OBJECT
public:
  explicit TvkcAbodePacketDescriptionDialog(QWidget* Owner = nullptr);
  QPlainTextEdit* mPacketDescription;
  void Fill(const std::vector<Variant>& PacketIds);
};

// "Пакет" and, for a packet the lookup knows, its short name and description, one line a packet.
std::string AbodePacketDescriptionText(const std::vector<Variant>& PacketIds);
void ShowAbodePacketDescription(const std::vector<Variant>& PacketIds);
