// The framework's card view: every record is a card that lists its visible columns as rows
// (caption, then value), cards side by side and wrapping to the next line. It keeps the table
// view's records, selection, editing, keys and document actions; only the layout differs.
#pragma once

#include <vector>

#include "controls/grid/garGridDBTableView.h"

struct TgarGridCardViewOptionsView {
  bool CellEndEllipsis = true;
  bool RowCaptionEndEllipsis = true;
};

class TgarGridDBCardView : public TgarGridDBTableView {
  Q_OBJECT
public:
  explicit TgarGridDBCardView(QWidget* Parent = nullptr);

  int CardWidth() const { return FCardWidth; }
  void SetCardWidth(int V);
  TgarGridCardViewOptionsView OptionsCardView;

  // The card of a row of the view's model, in viewport coordinates.
  QRect CardRect(int Row) const;
  // The caption cell of a column's row in a card.
  QRect CaptionRect(const QModelIndex& Index) const;
  // The caption a card row shows (cut with "…" when RowCaptionEndEllipsis is on).
  QString ShownCaption(const TgarGridColumn* Column) const;
  int CardsPerLine() const;

  QModelIndex indexAt(const QPoint& At) const override;
  QRect visualRect(const QModelIndex& Index) const override;
  void scrollTo(const QModelIndex& Index, ScrollHint Hint = EnsureVisible) override;
  void AssignFrom(TgarGridDBTableView* Source) override;
  TgarGridDBTableView* CreateSameKind(QWidget* Parent) const override;

protected:
  QModelIndex moveCursor(CursorAction Action, Qt::KeyboardModifiers Modifiers) override;
  void setSelection(const QRect& Rect, QItemSelectionModel::SelectionFlags Command) override;
  QRegion visualRegionForSelection(const QItemSelection& Selection) const override;
  int horizontalOffset() const override { return 0; }
  int verticalOffset() const override;
  void paintEvent(QPaintEvent* Event) override;
  void updateGeometries() override;
  void scrollContentsBy(int Dx, int Dy) override;

private:
  // The visible columns in their shown order (logical indexes).
  std::vector<int> ShownColumns() const;
  int RowHeight() const;
  int CaptionWidth() const;
  int CardHeight() const;
  int FCardWidth = 240;
};
