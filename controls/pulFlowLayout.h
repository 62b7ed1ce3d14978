// A row of widgets that wraps: each item takes its preferred size, left to right, and an item that
// no longer fits starts the next line (button rows of boxes that must stay whole in narrow windows).
#pragma once

#include <QLayout>
#include <QList>

class TpulFlowLayout : public QLayout {
public:
  explicit TpulFlowLayout(QWidget* Parent = nullptr, int Spacing = 6);
  ~TpulFlowLayout() override;

  void addItem(QLayoutItem* Item) override;
  // Puts a widget at a place of the row (beside a given button, for a command another layer adds).
  void insertWidget(int Index, QWidget* Widget);
  int indexOf(const QWidget* Widget) const override;
  int count() const override { return int(FItems.size()); }
  QLayoutItem* itemAt(int Index) const override;
  QLayoutItem* takeAt(int Index) override;
  Qt::Orientations expandingDirections() const override { return {}; }
  bool hasHeightForWidth() const override { return true; }
  int heightForWidth(int Width) const override;
  QSize minimumSize() const override;
  QSize sizeHint() const override;
  void setGeometry(const QRect& Rect) override;

private:
  // Places the items in the rectangle (or only measures); the height used.
  int Arrange(const QRect& Rect, bool Place) const;
  QList<QLayoutItem*> FItems;
  int FSpacing;
};

// Makes the row of a flow layout keep, as its minimum height, the height of all the lines it wraps
// onto at its width: a grid layout short of room otherwise gives it one line and the rest overlap.
void KeepWrappedRows(QWidget* Row);
