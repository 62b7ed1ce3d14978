// The history page over the stand-in's demo book 1521: the events read with their parameters,
// each described in one line, the category of old events, the authors, and the filter of the
// detail events.
#include <QApplication>
#include <gtest/gtest.h>

#include <algorithm>

#include <map>
#include <string>

#include "controls/grid/garGridDBDataController.h"
#include "controls/grid/garGridDBTableView.h"
#include "controls/pulFormRender.h"
#include "framework/garDBClient.h"
#include "orders/editor/vkoOrderBookHistoryBx.h"
#include "orders/model/vkoOrderBookHistoryTexts.h"
#include "runtime/pulMultiLanguage.h"
#include "runtime/pulVariants.h"
#include "testkit/OrderBookServerTest.h"
#include "testkit/pulCaptionsFit.h"

namespace {

std::map<int32_t, std::string> Descriptions(TpulCustomClientDataSet& History) {
  std::map<int32_t, std::string> Out;
  for (History.First(); !History.Eof(); History.Next())
    Out[History.FieldByName("Event")->AsInteger()] = History.FieldByName("Description")->AsString();
  return Out;
}

}  // namespace

TEST(OrderBookHistoryBox, ShowsTheStoredEventsAsReadableLines) {
  // The data in Russian, as the program shows it to its users here.
  SetDataLanguageHook([] { return LanguageCodeToId("RUS"); });
  struct TRestore {
    ~TRestore() { SetDataLanguageHook(nullptr); }
  } Restore;
  TStandInServer Server{"history_box"};
  TgarClientDataSet Connection;
  Connection.SetAppServer(Server.Providers);
  TvkoOrderBookHistoryBox Box;
  Box.resize(1100, 320);
  Box.ConnectLike(Connection);
  // Book 1521 (Id 2).
  Box.SetOrderBookId(Variant(2));
  EXPECT_FALSE(Box.IsOpen());
  Box.OpenHistory();
  ASSERT_TRUE(Box.IsOpen());
  TpulCustomClientDataSet& History = *Box.History();
  EXPECT_EQ(History.RecordCount(), 7);
  const std::map<int32_t, std::string> Expected = {
      {1001, "Заявка №1521"},
      {3323, "Признак \"Подтверждено\" : Установлен (Заказ проживания : 1521/1)"},
      {1020, "Выписан счет №1521"},
      {3382, "Выданы ваучеры: В-1521-1,В-1521-2"},
      // The third parameter (the room) is swallowed by the template.
      {3387, "Смена туриста в заказе: Смирнова Анна --> Смирнов Павел (Заказ проживания №1521/1)"},
      {2, "Удален заказ трансфера (запись прежнего формата)"},
  };
  const auto Got = Descriptions(History);
  for (const auto& [Event, Text] : Expected) {
    ASSERT_TRUE(Got.count(Event)) << Event;
    EXPECT_EQ(Got.at(Event), Text) << Event;
  }
  // The invoice payment names the invoice after its caption.
  EXPECT_EQ(Got.at(3238).rfind("Оплачено: 21 000,00 руб. (", 0), 0u) << Got.at(3238);
  // Calculated fields: category, detail, internal.
  ASSERT_TRUE(History.Locate("Event", Variant(3238), 0));
  EXPECT_EQ(History.FieldByName("Category")->AsInteger(), 3000);
  EXPECT_EQ(History.FieldByName("DetailEvent")->AsInteger(), 238);
  EXPECT_FALSE(History.FieldByName("IsInternal")->AsBoolean());
  ASSERT_TRUE(History.Locate("Event", Variant(2), 0));
  EXPECT_EQ(History.FieldByName("Category")->AsInteger(), 0);
  EXPECT_TRUE(History.Locate("Event", Variant(1001), 0));
  EXPECT_TRUE(History.FieldByName("IsInternal")->AsBoolean());

  // The grid: the category of an old event is the one its number stood for; authors by name.
  Box.show();
  QApplication::processEvents();
  TgarGridDBDataController* Grid = Box.gvInner->DataController();
  ASSERT_EQ(Grid->RecordCount(), 7);
  TgarGridColumn* Category = Box.gvInner->DataController()->ColumnByName("gvInnerCategoryText");
  TgarGridColumn* Author = Box.gvInner->DataController()->ColumnByName("gvInnerAuthor");
  ASSERT_NE(Category, nullptr);
  ASSERT_NE(Author, nullptr);
  std::map<int32_t, std::pair<std::string, std::string>> Shown;
  TField* EventField = History.FieldByName("Event");
  for (int I = 0; I < Grid->RecordCount(); ++I)
    Shown[VarToIntOrZero(Grid->GetFieldValue(I, EventField))] = {Grid->GetDisplayText(I, Category),
                                                                 Grid->GetDisplayText(I, Author)};
  EXPECT_EQ(Shown[2].first, "Удаление");
  EXPECT_EQ(Shown[1001].first, "Добавление");
  EXPECT_EQ(Shown[3382].first, "Изменение");
  EXPECT_EQ(Shown[3238].second, "agency");
  EXPECT_EQ(Shown[1001].second, "admin");
  // Sorted by the category, the rows go by their events' numbers, the greater first in ascending
  // order and last in descending order.
  auto ShownEvents = [&] {
    std::vector<int32_t> Out;
    for (int Row = 0; Row < Grid->rowCount(); ++Row)
      Out.push_back(VarToIntOrZero(Grid->GetFieldValue(Grid->RecordIndexOf(Grid->index(Row, 0)), EventField)));
    return Out;
  };
  std::vector<int32_t> Events;
  for (int I = 0; I < Grid->RecordCount(); ++I) Events.push_back(VarToIntOrZero(Grid->GetFieldValue(I, EventField)));
  std::sort(Events.begin(), Events.end());
  Grid->SortBy(Category, soAscending);
  EXPECT_EQ(ShownEvents(), std::vector<int32_t>(Events.rbegin(), Events.rend()));
  Grid->SortBy(Category, soDescending);
  EXPECT_EQ(ShownEvents(), Events);
  Grid->SortBy(Category, soNone);
  // The lines read whole (a description up to its cap) and every column is in view.
  ExpectTextsFitTheirColumns(*Box.gvInner, {"Description"});
  int Right = 0;
  for (int I = 0; I < Grid->ColumnCount(); ++I)
    if (Grid->Column(I)->Visible) Right += Grid->Column(I)->Width;
  EXPECT_LE(Right, Box.gvInner->viewport()->width());
  EXPECT_FALSE(RenderWidgetToPng(&Box, "OrderBookHistoryBox").empty());

  // A filter of detail events hides the others; a refresh reads the events again.
  Box.SetFilterDetailEvent([](int32_t Detail) { return Detail != 382; });
  EXPECT_EQ(History.RecordCount(), 6);
  Box.SetFilterDetailEvent(nullptr);
  EXPECT_EQ(History.RecordCount(), 7);
  Box.RefreshHistory();
  EXPECT_TRUE(Box.IsOpen());
  EXPECT_EQ(History.RecordCount(), 7);
  // Another book closes the history.
  Box.SetOrderBookId(Variant(3));
  EXPECT_FALSE(Box.IsOpen());
  Box.OpenHistory();
  EXPECT_EQ(Descriptions(History).at(4004), "Заказ перевозки №1522/1");
}
