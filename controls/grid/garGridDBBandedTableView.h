// The framework's banded table view: the table view with a row of bands above the column headers.
// Each column stands in one band (its BandIndex); the columns of a band stay together, a column
// moves only within its band, and a band is as wide as its visible columns.
#pragma once

#include <QWidget>

#include <string>
#include <vector>

#include "controls/grid/garGridDBTableView.h"

class TgarGridDBBandedTableView;

struct TgarGridBand {
  std::string Caption;
  bool Visible = true;
};

struct TgarGridBandedTableOptionsView {
  bool BandHeaders = true;
  bool BandHeaderEndEllipsis = true;
};

// The row of band captions; it follows the column header's sections and scrolling.
class TgarGridBandHeader : public QWidget {
  Q_OBJECT
public:
  explicit TgarGridBandHeader(TgarGridDBBandedTableView* View);
  QSize sizeHint() const override;

protected:
  void paintEvent(QPaintEvent* Event) override;
  bool event(QEvent* Event) override;

private:
  TgarGridDBBandedTableView* FView;
};

class TgarGridDBBandedTableView : public TgarGridDBTableView {
  Q_OBJECT
public:
  explicit TgarGridDBBandedTableView(QWidget* Parent = nullptr);

  int BandCount() const { return int(FBands.size()); }
  const TgarGridBand& Band(int Index) const { return FBands.at(size_t(Index)); }
  int AddBand(const std::string& Caption);
  void SetBandCaption(int Index, const std::string& Caption);
  void SetBandVisible(int Index, bool Visible);
  // Puts a column into a band (a column's band outside the bands counts as the first band).
  void SetColumnBand(TgarGridColumn* Column, int Band);
  int ColumnBand(const TgarGridColumn* Column) const;
  // The band's place on the band header (empty when none of its columns shows).
  QRect BandRect(int Band) const;
  // The band under a point of the band header (-1: none).
  int BandAt(const QPoint& At) const;
  // The band's caption for its hint: empty when BandHeaderHints is off or the caption fits.
  std::string BandHintText(int Band) const;
  // The band's caption as the header draws it (cut with "…" when BandHeaderEndEllipsis is on).
  QString ShownBandCaption(int Band) const;
  TgarGridBandHeader* BandHeader() const { return FBandHeader; }

  bool BandHeaderHints = true;
  TgarGridBandedTableOptionsView OptionsBandedView;

  bool CanChangeItemIndex(TgarGridColumn* Column, int NewIndex) override;
  void AssignFrom(TgarGridDBTableView* Source) override;
  TgarGridDBTableView* CreateSameKind(QWidget* Parent) const override;
  // Keeps the columns of each band together, bands in their order.
  void ArrangeColumnsByBand();

protected:
  void updateGeometries() override;

private:
  std::vector<TgarGridBand> FBands;
  TgarGridBandHeader* FBandHeader;
};
