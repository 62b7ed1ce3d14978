// The desktop's availability requests as a user reaches them in the end-to-end tests: the list
// "Запросы наличия" opened from the navigation, a request's editor opened from its row, and the
// links of an order's row pressed with the mouse.
#pragma once

#include <QApplication>
#include <QFont>
#include <QFontMetrics>
#include <QTest>

#include <map>
#include <string>
#include <gtest/gtest.h>

#include "availability/ui/vkoAvailabilityRequestEditFrm.h"
#include "availability/ui/vkoAvailabilityRequestViewFrm.h"
#include "clientdata/DB.h"
#include "controls/grid/garGridColumn.h"
#include "controls/grid/garGridDBDataController.h"
#include "controls/grid/garGridDBTableView.h"
#include "runtime/pulVariants.h"
#include "testkit/DesktopTestKit.h"

// The list as the desktop's navigation opens it (nullptr when it does not).
inline TvkoAvailabilityRequestViewFrame* OpenList(TClientOnStandIn& Client) {
  TbifDesktopForm* D = Client.Desktop();
  TbifNavBarItem* Item = D ? NavItem(D, "Запросы наличия") : nullptr;
  if (!Item) return nullptr;
  Item->click();
  return dynamic_cast<TvkoAvailabilityRequestViewFrame*>(D->GetCurrentFrame());
}

template <class T>
T* OpenWindowOf() {
  for (QWidget* W : QApplication::topLevelWidgets())
    if (auto* E = W->findChild<T*>(); E && W->isVisible()) return E;
  return nullptr;
}

// The requests the view shows, by number: the row's status and its marks.
struct TShown {
  int32_t Status = 0;
  Variant Sent, Confirmed;
  std::string Hotels;
};
inline std::map<int32_t, TShown> Shown(TvkoAvailabilityRequestViewFrame* View) {
  std::map<int32_t, TShown> Out;
  TDataSet* D = View->DataSet();
  for (D->First(); !D->Eof(); D->Next())
    Out[D->FieldByName("DocNumber")->AsInteger()] = {D->FieldByName("Status")->AsInteger(), D->FieldByName("IsSentToSupplier")->Value(),
                                                      D->FieldByName("IsConfirmed")->Value(), D->FieldByName("Hotels")->AsString()};
  return Out;
}

// The request's editor, opened from the list on its number (nullptr when it does not open).
inline TvkoAvailabilityRequestEditFrame* OpenRequestEditor(TClientOnStandIn& Client, int32_t Number) {
  TvkoAvailabilityRequestViewFrame* View = OpenList(Client);
  if (!View) return nullptr;
  SetParam(View, "DocNumbers", Variant(std::to_string(Number)));
  if (!View->SetActivePage(View->tsView) || View->DataSet()->RecordCount() != 1) return nullptr;
  View->OpenRequest();
  TvkoAvailabilityRequestEditFrame* Editor = nullptr;
  WaitUntil([&] { return (Editor = OpenWindowOf<TvkoAvailabilityRequestEditFrame>()) != nullptr; }, 30000);
  return Editor;
}

// The view's cell of an order's column (invalid when the grid shows no such order).
inline QModelIndex OrderCell(TgarGridDBTableView* V, int32_t OrderNumber, const char* ColumnName) {
  TgarGridDBDataController* C = V->DataController();
  TgarGridColumn* Column = C->ColumnByName(ColumnName);
  if (!Column) return {};
  for (int Row = 0; Row < C->rowCount(); ++Row) {
    const QModelIndex Cell = C->index(Row, C->IndexOfColumn(Column));
    const int Record = Cell.data(TgarGridDBDataController::RecordIndexRole).toInt();
    if (VarToIntOrZero(C->GetFieldValue(Record, C->DataSet()->FieldByName("OrderNumber"))) == OrderNumber) return Cell;
  }
  return {};
}

// Presses the link of an order's row (its place among the links shown) as the user does.
inline void PressOrderLink(TgarGridDBTableView* V, int32_t OrderNumber, int Place) {
  const QModelIndex Cell = OrderCell(V, OrderNumber, "gvOrdersHLA");
  ASSERT_TRUE(Cell.isValid()) << OrderNumber;
  V->scrollTo(Cell);
  QFont Font = V->font();
  Font.setUnderline(true);
  const int Line = QFontMetrics(Font).height();
  const QRect R = V->visualRect(Cell);
  QTest::mousePress(V->viewport(), Qt::LeftButton, {}, QPoint(R.left() + 6, R.top() + 2 + Place * (Line + 2) + Line / 2));
  QTest::mouseRelease(V->viewport(), Qt::LeftButton, {}, QPoint(R.left() + 6, R.top() + 2 + Place * (Line + 2) + Line / 2));
}
