// The hotel reservation grid over the contract load box: runs and cleanup days, captions and
// styles, hints, rooms over a selection, stay lengths, the box's checks (also on an unloaded box),
// check times, each row's "now", calendars and stop-sale intervals, and the "Шахматка" dialog.
#include <QApplication>
#include <QFontMetrics>
#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QPushButton>
#include <QScrollBar>
#include <QSpinBox>
#include <QTest>

#include <algorithm>
#include <functional>

#include "boards/grid/garRBDrawing.h"
#include "boards/resources/tests/HotelFixture.h"
#include "controls/pulFormRender.h"
#include "boards/resources/vkcHotelContractResourceDlg.h"

namespace {

const double D0 = Day(2027, 3, 1);

struct THotelBoard {
  THotelData Data;
  TvkcHotelContractResourceLoadBox Box;
  TgarBoardView View;
  TvkcHotelReservationGrid Grid{&View};
  THotelBoard(const std::vector<TRowSpec>& Rows, const std::vector<TCellSpec>& Cells)
      : Data(D0, D0 + 30, Rows, Cells) {
    Data.AddOption(1, Variant::Null(), Variant::Null(), Variant::Null(), Variant(TDateTime(14.0 / 24)),
                   Variant(TDateTime(0.5)));
    Grid.Init();
    View.FixedColumns = {{"RoomCategoryName", "Категория", 80}};
    View.resize(700, 200);
    Box.LoadFromDataSets(Data.Sources());
    Grid.CalendarTools = Box.CalendarToolsRef();
    Grid.HotelTools = Box.HotelToolsRef();
    auto P = Box.CreateBoardParams();
    Grid.LoadBoard(*P, Box.GetDataSets());
  }
  TvkcHotelDateIntervalItem* Item(int Id) {
    return dynamic_cast<TvkcHotelDateIntervalItem*>(Grid.GetItemStorage()->GetItem(Id));
  }
};

TRowSpec Row1(double Now = D0 - 10) { return {1, 11, 1, 7, Now, 48, 72}; }

}  // namespace

TEST(HotelBoard, CleanupDayBetweenStaysOfOneRun) {
  struct Case {
    double SecondBegin;
    bool Cleanup;
  } Cases[] = {{D0 + 11, true}, {D0 + 12, false}};
  for (const Case& C : Cases) {
    THotelBoard B({Row1()}, {{1, 1, D0 + 2, D0 + 9, 3, 0, 5, true}, {2, 1, C.SecondBegin, C.SecondBegin + 7, 3, 0, 5, true}});
    TvkcHotelDateIntervalItem* First = B.Item(1);
    ASSERT_NE(First, nullptr);
    EXPECT_EQ(First->IsGroupEnd, !C.Cleanup);
    ASSERT_EQ(First->CleanupItem != nullptr, C.Cleanup);
    if (!C.Cleanup) continue;
    EXPECT_EQ(First->CleanupItem->GetCaption(), "C");
    EXPECT_EQ(First->CleanupItem->GetHintText(), "Санитарный день");
    EXPECT_NEAR(First->CleanupItem->GetBeginDate(), D0 + 9 + 0.5, 1e-6);
    EXPECT_NEAR(First->CleanupItem->GetEndDate(), C.SecondBegin + 14.0 / 24, 1e-6);
    EXPECT_NE(B.Grid.GetCellPainterAt(1, D0 + 10), nullptr) << "the cleanup day is painted";
  }
}

TEST(HotelBoard, CaptionsStylesAndErrors) {
  struct Case {
    int32_t Rooms, Request, Quota;
    const char* Caption;
    TColor Brush;
    const char* HintStart;
  } Cases[] = {
      {0, 1, 5, "?", 0x00808080, "Проживание с "},
      {0, 0, 5, "0", 0x000000FF, "Проживание с "},
      {0, 0, 0, "0", clWindow, "Проживание с "},
      {4, 0, 5, "4", 0x00808080, "Проживание с "},
      {1, 2, 5, "1", 0x000000FF, "Ошибка:\r\nНекорректное значение поля (По Запросу)"},
      {-1, 0, 5, "-1", 0x000000FF, "Ошибка:\r\nОтрицательное значение количества номеров"},
  };
  for (const Case& C : Cases) {
    THotelBoard B({Row1()}, {{1, 1, D0 + 2, D0 + 3, C.Rooms, C.Request, C.Quota}});
    TvkcHotelDateIntervalItem* I = B.Item(1);
    ASSERT_NE(I, nullptr);
    EXPECT_EQ(I->GetCaption(), C.Caption);
    TgarDrawStyle S;
    I->GetDrawStyle(S);
    EXPECT_EQ(S.BrushColor, C.Brush) << C.Caption;
    EXPECT_EQ(I->GetHintText().rfind(C.HintStart, 0), 0u) << I->GetHintText();
  }
  THotelBoard B({Row1()}, {{1, 1, D0 + 2, D0 + 3}});
  EXPECT_EQ(B.Item(1)->GetHintText().rfind("Проживание с 03.03.2027 14:00 по 04.03.2027 12:00 (2 суток)", 0), 0u)
      << B.Item(1)->GetHintText();
}

TEST(HotelBoard, PastAndStopSaleBlockItems) {
  // "now" is the 5th at noon; the row's stop-sale period is 48 hours.
  THotelBoard B({Row1(D0 + 4.5)}, {{1, 1, D0 + 3, D0 + 4}, {2, 1, D0 + 5, D0 + 6, 3, 0, 5, false, 48},
                                   {3, 1, D0 + 9, D0 + 10, 3, 0, 5, false, 48},
                                   {4, 1, D0 + 5, D0 + 6, 3, 0, 5, false, 48, true}});
  EXPECT_TRUE(B.Item(1)->StopSaleBlocked) << "in the past";
  EXPECT_TRUE(B.Item(2)->StopSaleBlocked) << "its check-in lies inside its 48 hours of stop-sale";
  EXPECT_FALSE(B.Item(3)->StopSaleBlocked);
  EXPECT_FALSE(B.Item(4)->StopSaleBlocked) << "on request after the stop-sale";
  EXPECT_EQ(B.Item(4)->GetCaption(), "3/?");
  EXPECT_NE(B.Item(1)->GetHintText().find("Продажа остановлена!"), std::string::npos);
  TgarDrawStyle S;
  B.Item(1)->GetDrawStyle(S);
  EXPECT_EQ(S.BrushColor, DisabledDrawStyle.BrushColor);
  B.Grid.BlockPast = false;
  EXPECT_TRUE(B.Item(1)->IsStopSaleBlocked()) << "the stop-sale period ends at now, after its check-in";
  B.Grid.BlockStopSale = false;
  EXPECT_FALSE(B.Item(1)->IsStopSaleBlocked());
}

TEST(HotelBoard, RoomsOverASelection) {
  struct Case {
    int32_t MiddleRooms, MiddleRequest;
    const char* Count;
  } Cases[] = {{0, 1, "?"}, {0, 0, "0"}, {1, 0, "1"}};
  for (const Case& C : Cases) {
    THotelBoard B({Row1()}, {{1, 1, D0 + 2, D0 + 3, 4}, {2, 1, D0 + 3, D0 + 4, C.MiddleRooms, C.MiddleRequest},
                             {3, 1, D0 + 4, D0 + 5, 2}});
    B.Grid.SelectItem(1, false);
    B.Grid.SelectItem(3, true);
    ASSERT_EQ(B.Grid.GetItemStorage()->SelLastIndex, 3);
    const std::string H = B.Grid.SelectionHint();
    EXPECT_NE(H.find(std::string("Количество доступных номеров: ") + C.Count), std::string::npos) << H;
    EXPECT_NE(H.find("по 06.03.2027 12:00 (4 суток)"), std::string::npos) << H;
  }
}

TEST(HotelBoard, StayLengths) {
  const Variant Durations = VisitDurationsVariant({7, 10});
  struct Case {
    int32_t Days;
    Variant Ext, Max;
    bool Allowed;
  } Cases[] = {{14, Variant(false), Variant::Null(), false}, {14, Variant(true), Variant::Null(), true},
               {14, Variant(true), Variant(12), false},     {10, Variant(false), Variant::Null(), true},
               {8, Variant(true), Variant::Null(), false}};
  for (const Case& C : Cases) EXPECT_EQ(IsVisitDurationAllowed(C.Days, Durations, C.Ext, C.Max), C.Allowed) << C.Days;
  EXPECT_TRUE(IsVisitDurationAllowed(3, Variant::Null(), Variant::Null(), Variant::Null()));
  EXPECT_EQ(FormatVisitDurations(Durations, Variant(true), Variant(21), "Дни: "),
            "Дни: 7,10 и более\r\nМаксимальный возможный заказ: 21 день");
  // The newest record valid on the date gives the lengths; any record with a maximum gives it.
  THotelBoard B({Row1()}, {{1, 1, D0 + 2, D0 + 3}});
  B.Data.AddDuration(1, 1, Variant::Null(), Variant(false), {7}, Variant(TDateTime(D0 - 20)));
  B.Data.AddDuration(2, 1, Variant::Null(), Variant(true), {3, 5}, Variant(TDateTime(D0 - 10)));
  B.Data.AddDuration(3, 1, Variant(28), Variant::Null(), {}, Variant::Null());
  Variant Days, Ext, Max;
  B.Box.GetVisitDurations(1, D0 + 2, Days, Ext, Max);
  EXPECT_EQ(VisitDurationList(Days), (std::vector<int32_t>{3, 5}));
  EXPECT_TRUE(VarToBoolOrFalse(Ext));
  EXPECT_EQ(VarToIntOrZero(Max), 28);
  EXPECT_NE(B.Item(1)->GetHintText().find("Возможные длительности заезда (дней): 3,5 и более"), std::string::npos);
}

TEST(HotelBoard, ResourceOverCells) {
  struct Case {
    std::vector<int32_t> Rooms, Request;
    int32_t Quantity;
    bool CanByRequest;
  } Cases[] = {{{3, 0, 2}, {0, 1, 0}, 0, true}, {{3, 0, 2}, {0, 0, 0}, 0, false}, {{3, 4, 2}, {1, 1, 1}, 2, true}};
  for (const Case& C : Cases) {
    std::vector<TCellSpec> Cells;
    for (int I = 0; I < 3; ++I) Cells.push_back({I + 1, 1, D0 + I, D0 + I + 1, C.Rooms[size_t(I)], C.Request[size_t(I)]});
    THotelBoard B({Row1()}, Cells);
    auto R = B.Box.CreateHotelResource(Variant(11), Variant(1), Variant(TDateTime(D0)), Variant(TDateTime(D0 + 3)));
    EXPECT_EQ(R->RoomQuantity, C.Quantity);
    EXPECT_EQ(R->CanByRequest, C.CanByRequest);
  }
  THotelBoard B({Row1()}, {{1, 1, D0, D0 + 1, 3}});
  auto Same = B.Box.CreateHotelResource(Variant(11), Variant(1), Variant(TDateTime(D0)), Variant(TDateTime(D0 + 1)));
  EXPECT_EQ(Same->RoomQuantity, 3);
  auto Backwards = B.Box.CreateHotelResource(Variant(11), Variant(1), Variant(TDateTime(D0 + 1)), Variant(TDateTime(D0)));
  EXPECT_EQ(Backwards->RoomQuantity, 0);
  EXPECT_FALSE(Backwards->CanByRequest);
}

TEST(HotelBoard, ChecksOfTheBox) {
  THotelBoard B({Row1(), {2, 13, 2, 7, D0 - 5, 24, 0}}, {{1, 1, D0, D0 + 1}, {2, 1, D0 + 1, D0 + 2}, {3, 2, D0, D0 + 7}});
  auto V = [](double D) { return Variant(TDateTime(D)); };
  EXPECT_TRUE(B.Box.IsPeriodAllowed(Variant(11), Variant(1), V(D0), V(D0 + 2)));
  EXPECT_FALSE(B.Box.IsPeriodAllowed(Variant(11), Variant(1), V(D0), V(D0 + 3)));
  EXPECT_TRUE(B.Box.IsCheckInAllowed(Variant(2), V(D0), false));
  EXPECT_FALSE(B.Box.IsCheckInAllowed(Variant(2), V(D0 + 1), false));
  EXPECT_TRUE(B.Box.IsCheckOutAllowed(Variant(2), V(D0 + 7), false));
  EXPECT_TRUE(B.Box.IsTimetableChangeAllowed(Variant(2), Variant(1), V(D0), V(D0 + 7)));
  EXPECT_FALSE(B.Box.IsTimetableChangeAllowed(Variant(2), Variant(2), V(D0), V(D0 + 7))) << "equal ids";
  int32_t First, Last;
  EXPECT_TRUE(B.Box.FindCellRange(Variant(11), Variant(1), V(D0), V(D0 + 2), First, Last));
  EXPECT_EQ(First, 1);
  EXPECT_EQ(Last, 2);
  B.Box.GetCellRange(1, First, Last, D0, D0 + 2);
  EXPECT_EQ(std::make_pair(First, Last), std::make_pair(1, 2));
  EXPECT_TRUE(B.Box.RowHasPeriod(2, D0, D0 + 7));
  EXPECT_TRUE(B.Box.IsRoomCategoryAllowed(Variant(13)));
  EXPECT_FALSE(B.Box.IsRoomCategoryAllowed(Variant(99)));
  EXPECT_FALSE(B.Box.IsTimetableShortNameFree("неделя"));
  EXPECT_TRUE(B.Box.IsTimetableShortNameFree("Месяц"));
  // Each row keeps its own "now" (the first row's used to stand for every row).
  EXPECT_DOUBLE_EQ(B.Box.GetRowNowDateTime(1), D0 - 10);
  EXPECT_DOUBLE_EQ(B.Box.GetRowNowDateTime(2), D0 - 5);
  EXPECT_DOUBLE_EQ(B.Box.GetRowStopSalePeriod(2), 1.0);
  EXPECT_EQ(B.Box.GetVisitTimetableId(2).AsInteger(), 2);
  // An unloaded box answers "none" instead of raising.
  B.Box.ClearResources();
  EXPECT_FALSE(B.Box.FindCellRange(Variant(11), Variant(1), V(D0), V(D0 + 2), First, Last));
  B.Box.GetCellRange(1, First, Last, D0, D0 + 2);
  EXPECT_EQ(First, -1);
  EXPECT_FALSE(B.Box.IsTimetableChangeAllowed(Variant(2), Variant(1), V(D0), V(D0 + 7)));
  EXPECT_FALSE(B.Box.IsCheckInAllowed(Variant(2), V(D0), false));
}

TEST(HotelBoard, CheckTimesByDay) {
  THotelBoard B({Row1()}, {{1, 1, D0, D0 + 1}});
  B.Data.AddOption(2, Variant(5), Variant(TDateTime(D0 + 10)), Variant(TDateTime(D0 + 20)), Variant(TDateTime(15.0 / 24)),
                   Variant(TDateTime(11.0 / 24)));
  B.Data.AddOption(3, Variant(6), Variant(TDateTime(D0 + 25)), Variant(TDateTime(D0 + 26)), Variant::Null(), Variant::Null());
  struct Case {
    double In, Out, WantIn, WantOut;
  } Cases[] = {
      {D0 + 1, D0 + 1, 14.0 / 24, 0.5},         // one option for both
      {D0 + 12, D0 + 12, 15.0 / 24, 11.0 / 24},  // the dated one
      {D0 + 5, D0 + 12, 14.0 / 24, 11.0 / 24},   // each end its own day's option
      {D0 + 25, D0 + 25, 0, 0},                  // empty times add nothing
  };
  for (const Case& C : Cases) {
    TgarDate In = C.In, Out = C.Out;
    B.Box.ApplyCheckTimes(1, In, Out);
    EXPECT_NEAR(In - C.In, C.WantIn, 1e-9) << C.In;
    EXPECT_NEAR(Out - C.Out, C.WantOut, 1e-9) << C.Out;
  }
  // Without a default option a day no dated option covers has none.
  THotelData Empty(D0, D0 + 5, {Row1()}, {{1, 1, D0, D0 + 1}});
  TvkcHotelContractResourceLoadBox Box;
  Empty.AddOption(1, Variant(5), Variant(TDateTime(D0 + 10)), Variant(TDateTime(D0 + 20)), Variant(TDateTime(0.6)),
                  Variant(TDateTime(0.4)));
  Box.LoadFromDataSets(Empty.Sources());
  TgarDate In = D0, Out = D0 + 1;
  try {
    Box.ApplyCheckTimes(1, In, Out);
    FAIL();
  } catch (const EgarBoardError& E) {
    EXPECT_STREQ(E.what(), "В выгрузке отсутствует набор услуг по умолчанию!");
  }
}

TEST(HotelBoard, AStayThatCannotBeReadFailsTheLoadWithItsCause) {
  // The only option is dated: the stay's day has no check times, which fails the stay's read. The
  // storage's and the stay's messages come first and the cause stays with them (the load also logs
  // the whole text); the board is left empty.
  THotelData Data(D0, D0 + 30, {Row1()}, {{1, 1, D0 + 2, D0 + 3}});
  Data.AddOption(1, Variant(5), Variant(TDateTime(D0 + 10)), Variant(TDateTime(D0 + 20)), Variant(TDateTime(0.6)),
                 Variant(TDateTime(0.4)));
  TvkcHotelContractResourceLoadBox Box;
  TgarBoardView View;
  TvkcHotelReservationGrid Grid{&View};
  Grid.Init();
  Box.LoadFromDataSets(Data.Sources());
  Grid.CalendarTools = Box.CalendarToolsRef();
  Grid.HotelTools = Box.HotelToolsRef();
  auto P = Box.CreateBoardParams();
  try {
    Grid.LoadBoard(*P, Box.GetDataSets());
    FAIL() << "the load went through";
  } catch (const EgarBoardError& E) {
    // The board's message in place of the item's.
    EXPECT_STREQ(E.what(), "Ошибка загрузки данных в массив TDateIntervalItemList");
  }
  EXPECT_EQ(Grid.GetItemStorage()->Count(), 0);
}

TEST(HotelBoard, ParamsReloadOnlyWhenTheyChange) {
  TvkcHotelContractResourceLoadBoxParams A(Variant::Null(), Variant::Null(), Variant::Null(), Variant(11), 3);
  EXPECT_FALSE(A.IsValid()) << "a room category alone";
  TvkcHotelContractResourceLoadBoxParams B(Variant(1), Variant::Null(), Variant::Null(), Variant::Null(), 3);
  EXPECT_TRUE(B.IsValid());
  bool Changed = false;
  A.AssignIfChanged(B, Changed);
  EXPECT_TRUE(Changed);
  TvkcHotelContractResourceLoadBoxParams C = B;
  C.ExtraValue = Variant(5);
  A.AssignIfChanged(C, Changed);
  EXPECT_FALSE(Changed);
  EXPECT_TRUE(A.ExtraValue.IsEmpty()) << "the old extra value stays";
  // Invalid params clear the box without loading.
  TvkcHotelContractResourceLoadBox Box;
  int Begins = 0, Changes = 0;
  Box.OnBeginLoad = [&](TvkcResourceDialogLoadBox*) { ++Begins; };
  Box.OnLoadedChanged = [&](bool Loaded) { Changes += Loaded ? 100 : 1; };
  Box.LoadResources();
  EXPECT_EQ(Begins, 0);
  EXPECT_EQ(Changes, 1);
}

TEST(HotelBoard, CalendarsOfTheBox) {
  TgarCalendarDates C;
  C.SetRange(1, 10, 5);
  EXPECT_EQ(C.DayCount(), 1);
  C.SetRange(1, D0, D0 + 6);
  C.SetDate(D0 + 2, true);
  EXPECT_TRUE(C.IsRestDay(D0 + 2.5));
  EXPECT_FALSE(C.IsRestDay(D0 - 1));
  EXPECT_FALSE(C.IsRestDay(D0 + 7));

  // Calendar 1: Sundays and Saturdays (65), Wednesday 3 March a holiday, Saturday 6 March a working day.
  TpulClientDataSet Lookup;
  Lookup.FieldDefs().Add("Id", ftInteger);
  Lookup.FieldDefs().Add("WeekEnd", ftInteger);
  TFieldDef& Rest = Lookup.FieldDefs().Add("vkc_RestDay", ftDataSet);
  Rest.ChildDefs().Add("RestDate", ftDateTime);
  Rest.ChildDefs().Add("IsWorkingDay", ftBoolean);
  Lookup.CreateDataSet();
  TpulClientDataSet Days;
  Days.SetDataSetDataSet(&Lookup);
  Days.SetDataSetFieldName("vkc_RestDay");
  Days.Open();
  Lookup.Append();
  Lookup.FieldByName("Id")->SetAsInteger(1);
  Lookup.FieldByName("WeekEnd")->SetAsInteger(65);
  Lookup.Post();
  for (auto [D, Working] : std::vector<std::pair<double, bool>>{{Day(2027, 3, 3), false}, {Day(2027, 3, 6), true}}) {
    Days.Append();
    Days.FieldByName("RestDate")->SetAsDateTime(D);
    Days.FieldByName("IsWorkingDay")->SetAsBoolean(Working);
    Days.Post();
  }
  THotelBoard B({Row1()}, {{1, 1, D0, D0 + 1}});
  B.Box.CalendarLookup = [&]() -> TDataSet* { return &Lookup; };
  struct Case {
    double Date;
    bool Rest;
  } Cases[] = {{Day(2027, 3, 1), false}, {Day(2027, 3, 3), true}, {Day(2027, 3, 6), false},
               {Day(2027, 3, 7), true},  {Day(2027, 3, 13), true}, {Day(2027, 3, 12), false}};
  for (const Case& T : Cases) EXPECT_EQ(B.Box.IsRestDay(Variant(1), T.Date), T.Rest) << FormatDateTime("dd.mm", T.Date);
  EXPECT_FALSE(B.Box.IsRestDay(Variant::Null(), Day(2027, 3, 7)));
  // A calendar asked for again after the board period grew keeps answering for the new days.
  B.Data.Rows.First();
  B.Data.Rows.Edit();
  B.Data.Rows.FieldByName("BoardEndDate")->SetAsDateTime(D0 + 60);
  B.Data.Rows.Post();
  EXPECT_TRUE(B.Box.IsRestDay(Variant(1), Day(2027, 4, 18))) << "a Sunday past the first period";
}

TEST(HotelBoard, StopSaleIntervalsFollowTheRights) {
  struct TTools : IgarCalendarTools {
    bool S = false, E = false;
    bool IsRestDay(const Variant&, TgarDate) override { return false; }
    TgarDate GetRowNowDateTime(int32_t) override { return 0; }
    double GetRowStopSalePeriod(int32_t) override { return 2; }
    bool HasStopSaleAccess() override { return S; }
    bool HasExpiredAccess() override { return E; }
    uint32_t GetAccessFlags() override { return 0; }
    TgarCalendarDates* FindCalendarDates(const Variant&) override { return nullptr; }
    Variant GetCalendarId() override { return Variant::Null(); }
  };
  struct Case {
    bool S, E;
    double Begin, End;
    const char* Caption;
  } Cases[] = {{true, true, D0 - 1, D0 + 7, "E"}, {true, false, D0 - 1, D0 + 5, ""},
               {false, true, D0 + 5, D0 + 7, ""}, {false, false, D0 - 1, D0 + 7, ""}};
  for (const Case& C : Cases) {
    THotelData Data(D0, D0 + 20, {Row1(D0 + 5)}, {{1, 1, D0 + 1, D0 + 2}});
    TgarBoardView View;
    struct TGrid : TvkcHotelReservationGrid {
      using TvkcHotelReservationGrid::TvkcHotelReservationGrid;
      void AddStopSaleIntervals() override { TgarCalendarDateGrid::AddStopSaleIntervals(); }
    } G(&View);
    G.Init();
    auto Tools = std::make_shared<TTools>();
    Tools->S = C.S, Tools->E = C.E;
    G.CalendarTools = Tools;
    TgarCalendarReservationBoardParams P;
    P.BeginDate = D0, P.EndDate = D0 + 20;
    G.LoadBoard(P, {&Data.Rows, &Data.Cells});
    TgarMasterDateIntervalList* L = G.GetDisabledIntervals().ByRow.ListOf(1);
    ASSERT_NE(L, nullptr);
    ASSERT_EQ(L->Count(), 1);
    EXPECT_DOUBLE_EQ(L->GetItem(0)->GetBeginDate(), C.Begin);
    EXPECT_DOUBLE_EQ(L->GetItem(0)->GetEndDate(), C.End);
    EXPECT_EQ(L->GetItem(0)->GetCaption(), C.Caption);
  }
}

TEST(HotelBoard, ContractDialogShowsTheBoardAndRefreshesOnlyOnChange) {
  THotelData Data(D0, D0 + 40, {Row1(D0 + 4.5), {2, 13, 2, 7, D0 + 4.5, 24, 72, "SUP SV"}},
                  {{1, 1, D0 + 2, D0 + 3, 3}, {2, 1, D0 + 3, D0 + 4, 0, 1}, {3, 1, D0 + 6, D0 + 7, 2},
                   {4, 1, D0 + 7, D0 + 8, 0, 0, 5}, {5, 1, D0 + 8, D0 + 9, 0, 0, 0},
                   {6, 2, D0 + 5, D0 + 12, 2, 0, 2, true}, {7, 2, D0 + 14, D0 + 21, 2, 0, 2, true}});
  Data.AddOption(1, Variant::Null(), Variant::Null(), Variant::Null(), Variant(TDateTime(14.0 / 24)), Variant(TDateTime(0.5)));
  TvkcHotelContractResourceDialog Dialog;
  Dialog.resize(900, 300);
  int Loads = 0;
  Dialog.Box->OnBeginLoad = [&](TvkcResourceDialogLoadBox*) { ++Loads; };
  Dialog.Box->LoadFromDataSets(Data.Sources());
  TvkcLinkInfo Link;
  Link.Caption = "ДГ-2027/01 (Морская звезда)";
  Link.Hint = "Договор";
  Link.OnClick = [] {};
  Dialog.HotelGrid()->SetLink(Link);
  Dialog.RefreshBoard();
  Dialog.show();
  QApplication::processEvents();
  TgarBoardView* View = Dialog.findChild<TgarBoardView*>("ResourceGridView");
  ASSERT_NE(View, nullptr);
  EXPECT_EQ(View->RowCount(), 2);
  // The cells are drawn with the common image list's pictures: images 0 to 4 and 7 where the
  // availability views put them, image 5 in the further picture.
  const std::vector<QImage>& Images = ReservationBoardImages();
  for (const auto& [Image, Picture] : std::vector<std::pair<int, int>>{{0, 1}, {1, 2}, {2, 3}, {3, 4}, {4, 5}, {7, 7}, {5, 9}})
    EXPECT_EQ(PatternBitmap(Picture), Images[size_t(Image)]) << Picture;
  EXPECT_EQ(Dialog.eBeginDate->date(), QDate(2027, 3, 1));
  EXPECT_EQ(Dialog.eEndDate->date(), QDate(2027, 4, 11));
  EXPECT_EQ(Dialog.seAdditionalDays->value(), 3);
  EXPECT_EQ(Dialog.HotelGrid()->GetItemStorage()->GetItem(2)->GetCaption(), "?");
  // A day without quota, rooms on request or error stays blank in the neutral colours; a day whose
  // quota is sold out shows its 0.
  struct Day {
    int32_t Item;
    bool Hidden;
    const char* Caption;
  } Days[] = {{5, true, ""}, {4, false, "0"}, {2, false, "?"}, {1, false, "3"}};
  for (const Day& D : Days) {
    auto* H = dynamic_cast<TvkcHotelResourceDateIntervalItem*>(Dialog.HotelGrid()->GetItemStorage()->GetItem(D.Item));
    ASSERT_NE(H, nullptr) << D.Item;
    EXPECT_EQ(H->Hidden, D.Hidden) << D.Item;
    EXPECT_EQ(H->GetCaption(), D.Caption) << D.Item;
  }
  TgarDrawStyle Style;
  Dialog.HotelGrid()->GetItemStorage()->GetItem(5)->GetDrawStyle(Style);
  EXPECT_EQ(Style.BrushColor, DefaultDrawStyle.BrushColor);
  // "Категория номера:" offers every category of the board.
  Dialog.FillRoomCategories();
  ASSERT_EQ(Dialog.cbRoomCategory->count(), 3);
  EXPECT_EQ(Dialog.cbRoomCategory->itemText(0).toStdString(), "(Все)");
  EXPECT_EQ(Dialog.cbRoomCategory->itemData(1).toInt(), 11);
  EXPECT_EQ(Dialog.cbRoomCategory->itemData(2).toInt(), 13);
  ASSERT_NE(dynamic_cast<TvkcHotelDateIntervalItem*>(Dialog.HotelGrid()->GetItemStorage()->GetItem(6))->CleanupItem, nullptr);
  // A click on a stay selects it and tells the row's details.
  const TgarRect R = Dialog.HotelGrid()->GetItemRect(*Dialog.HotelGrid()->GetItemStorage()->GetItem(3));
  QTest::mouseClick(View->viewport(), Qt::LeftButton, {}, QPoint((R.Left + R.Right) / 2, (R.Top + R.Bottom) / 2));
  EXPECT_EQ(Dialog.HotelGrid()->GetItemStorage()->SelFirstIndex, 3);
  EXPECT_TRUE(Dialog.lRowInfo->text().contains("Количество доступных номеров: 2")) << Dialog.lRowInfo->text().toStdString();
  // "Обновить" with the same widening rebuilds the board from the data in hand.
  QTest::mouseClick(Dialog.btRefresh, Qt::LeftButton);
  EXPECT_EQ(Loads, 0);
  EXPECT_EQ(View->RowCount(), 2);
  EXPECT_FALSE(RenderWidgetToPng(&Dialog, "HotelContractBoard").empty());
}

namespace {

// A board built on the contract's one, as the resource change board is: it filters dates, loads only
// the contract's own quota and begins where its filter says.
class TFilteredContractDialog : public TvkcHotelContractResourceDialog {
public:
  std::vector<std::string> Steps;
  void InitDateFilter(const TSelection* Selection) override {
    Steps.push_back(Selection ? "filter " + std::to_string(Selection->RowKey) : "filter none");
  }
  bool IgnoreAgencyBlocks() override { return true; }
  void CheckDateFilter() override { Steps.push_back("check"); }
  Variant GetFirstVisibleDate() override { return Variant(TDateTime(D0 + 5)); }
};

}  // namespace

TEST(HotelBoard, ABoardBuiltOnTheContractsOneChoosesItsDatesAndItsQuota) {
  // The contract's own board: the agencies' blocks count and the load box picks the dates.
  TvkcHotelContractResourceDialog Plain;
  EXPECT_FALSE(Plain.IgnoreAgencyBlocks());
  auto PlainParams = Plain.GetLoadBoxParams();
  auto* PP = dynamic_cast<TvkcHotelContractResourceLoadBoxParams*>(PlainParams.get());
  ASSERT_NE(PP, nullptr);
  EXPECT_FALSE(PP->PureQuota);
  EXPECT_TRUE(VarIsEmptyValue(PP->BeginDate));

  TFilteredContractDialog Dialog;
  THotelData Data(D0, D0 + 30, {Row1()}, {{1, 1, D0 + 2, D0 + 3, 3}, {2, 1, D0 + 6, D0 + 7, 2}});
  Data.AddOption(1, Variant::Null(), Variant::Null(), Variant::Null(), Variant(TDateTime(14.0 / 24)), Variant(TDateTime(0.5)));
  Dialog.Box->LoadFromDataSets(Data.Sources());
  Dialog.RefreshBoard();
  Dialog.FillRoomCategories();
  Dialog.cbRoomCategory->setCurrentIndex(Dialog.cbRoomCategory->findData(QVariant(11)));
  auto Params = Dialog.GetLoadBoxParams();
  auto* P = dynamic_cast<TvkcHotelContractResourceLoadBoxParams*>(Params.get());
  ASSERT_NE(P, nullptr);
  EXPECT_TRUE(P->PureQuota);
  EXPECT_EQ(VarToDateDef(P->BeginDate, 0), D0 + 5);
  EXPECT_EQ(VarToIntOrZero(P->RoomCategoryId), 11);

  // Opening for a quota filters the dates before the load, which begins on the first visible date;
  // a load that fails (no server here) stops the opening before the check.
  Dialog.Steps.clear();
  double LoadedFrom = 0;
  Dialog.Box->OnBeginLoad = [&](TvkcResourceDialogLoadBox* B) {
    Dialog.Steps.push_back("load");
    LoadedFrom = VarToDateDef(B->Params->BeginDate, 0);
  };
  const TvkcHotelContractResourceDialog::TSelection Selection{1, D0 + 6, D0 + 7};
  EXPECT_ANY_THROW(Dialog.OpenForQuota(Variant(1), Variant(7), &Selection, Variant(11), Variant(1)));
  EXPECT_EQ(Dialog.Steps, (std::vector<std::string>{"filter 1", "load"}));
  EXPECT_EQ(LoadedFrom, D0 + 5);
  // Its rows are told apart by their visit timetables, the column captioned in full and wide enough.
  const auto& Columns = Dialog.ResourceGridView->FixedColumns;
  auto Timetable = std::find_if(Columns.begin(), Columns.end(), [](const TgarFixedColumn& C) { return C.FieldName == "TimetableName"; });
  ASSERT_NE(Timetable, Columns.end());
  EXPECT_EQ(Timetable->Caption.toStdString(), "График заезда");
  EXPECT_GT(Timetable->Width, Dialog.ResourceGridView->fontMetrics().horizontalAdvance(Timetable->Caption));
}

// A board of a season's shape: rows of nights, a week's stay with a cleanup day (the next stay a day
// later) and days on request. Ids in record order: Step apart from First (gaps between them when
// Step > 1); Interleaved puts the rows' records turn about (row 1's first night, row 2's, ...).
struct TSeasonSpec {
  int32_t Rows = 30, Days = 120, First = 1, Step = 1;
  bool Interleaved = false;
};

struct TSeasonBoard {
  std::vector<TRowSpec> RowList;
  std::vector<TCellSpec> Cells;
  THotelData Data;
  TvkcHotelContractResourceLoadBox Box;
  TgarBoardView View;
  TvkcHotelReservationGrid Grid{&View};
  int32_t Made = 0;
  static std::vector<TRowSpec> RowsOf(const TSeasonSpec& S) {
    std::vector<TRowSpec> L;
    for (int32_t R = 1; R <= S.Rows; ++R) L.push_back({R, 10 + R, 1, 7, D0 + 3, 48, 72, "Номер " + std::to_string(R)});
    return L;
  }
  static std::vector<TCellSpec> CellsOf(const TSeasonSpec& S) {
    std::vector<std::vector<TCellSpec>> ByRow(size_t(S.Rows));
    for (int32_t R = 1; R <= S.Rows; ++R)
      for (int32_t D = 0; D < S.Days;) {
        const bool Week = (D + R) % 17 == 0;
        ByRow[size_t(R - 1)].push_back({0, R, D0 + D, D0 + D + (Week ? 7 : 1), (D * R) % 5, (D + R) % 9 == 0 ? 1 : 0, 5, Week});
        D += Week ? 9 : 1;
      }
    std::vector<TCellSpec> L;
    for (size_t K = 0, Left = 1; Left; ++K) {
      Left = 0;
      for (auto& Row : ByRow)
        if (S.Interleaved ? K < Row.size() : K == 0)
          for (size_t I = S.Interleaved ? K : 0; I < (S.Interleaved ? K + 1 : Row.size()); ++I) L.push_back(Row[I]), ++Left;
      if (!S.Interleaved) break;
    }
    for (size_t I = 0; I < L.size(); ++I) L[I].Id = S.First + int32_t(I) * S.Step;
    return L;
  }
  TSeasonBoard(const TSeasonSpec& S, bool OnDemand)
      : RowList(RowsOf(S)), Cells(CellsOf(S)), Data(D0, D0 + S.Days - 1, RowList, Cells) {
    Data.AddOption(1, Variant::Null(), Variant::Null(), Variant::Null(), Variant(TDateTime(14.0 / 24)),
                   Variant(TDateTime(0.5)));
    Grid.Init();
    Grid.GetItemStorage()->MakeOnDemand = OnDemand;
    Grid.SetItemClass([this](int32_t Id, int32_t RowId) {
      ++Made;
      return std::make_unique<TvkcHotelDateIntervalItem>(Id, RowId);
    });
    View.FixedColumns = {{"RoomCategoryName", "Номер", 90}};
    View.resize(700, 260);
    Box.LoadFromDataSets(Data.Sources());
    Grid.CalendarTools = Box.CalendarToolsRef();
    Grid.HotelTools = Box.HotelToolsRef();
    auto P = Box.CreateBoardParams();
    Grid.LoadBoard(*P, Box.GetDataSets());
  }
  QImage Render() {
    QImage I(View.viewport()->size(), QImage::Format_ARGB32_Premultiplied);
    I.fill(Qt::white);
    View.viewport()->render(&I);
    return I;
  }
  std::vector<int32_t> Ids(const std::vector<TgarDateIntervalItem*>& Items) {
    std::vector<int32_t> L;
    for (TgarDateIntervalItem* I : Items) L.push_back(I->Id);
    return L;
  }
  std::vector<int32_t> CellIds(const TgarDateCellPainter* P) {
    std::vector<int32_t> L;
    for (int32_t I = 0; P && I < P->GetItemCount(); ++I) L.push_back(P->GetItem(I)->Id);
    return L;
  }
  TvkcHotelDateIntervalItem* Item(int32_t Id) { return AsHotelStay(Grid.GetItemStorage()->GetItem(Id)); }
  // The event loop until the board's work after a paint is done.
  void RunIdle() {
    while (Grid.IdleLayoutPending()) QCoreApplication::processEvents();
  }
};

// Every stay of the two boards alike: group end, cleanup day, caption.
void ExpectSameStays(TSeasonBoard& Lazy, TSeasonBoard& Full) {
  for (int32_t Id = 0; Id < Full.Grid.GetItemStorage()->Count(); ++Id) {
    auto* A = Lazy.Item(Id);
    auto* B = Full.Item(Id);
    ASSERT_EQ(A != nullptr, B != nullptr) << Id;
    if (!A) continue;
    EXPECT_EQ(A->RowId, B->RowId) << Id;
    EXPECT_EQ(A->GetBeginDate(), B->GetBeginDate()) << Id;
    EXPECT_EQ(A->IsGroupEnd, B->IsGroupEnd) << Id;
    EXPECT_EQ(A->CleanupItem != nullptr, B->CleanupItem != nullptr) << Id;
    EXPECT_EQ(A->GetCaption(), B->GetCaption()) << Id;
  }
}

// A board makes its stays when they are first asked for and lays out the cells it shows: after the
// first view only the shown stays are made, and wherever it is scrolled, clicked, searched or moved
// it draws and answers what a board that makes every stay and cell at its load does.
TEST(HotelBoard, ABoardMakesTheStaysItShowsAndAnswersAsAFullLoadDoes) {
  const TSeasonSpec Spec;
  TSeasonBoard Lazy(Spec, true), Full(Spec, false);
  const auto& Cells = Full.Cells;
  const int32_t Rows = Spec.Rows, Days = Spec.Days;
  ASSERT_TRUE(Lazy.Grid.GetItemStorage()->IsOnDemand());
  ASSERT_FALSE(Full.Grid.GetItemStorage()->IsOnDemand());
  EXPECT_EQ(Full.Made, int32_t(Cells.size()));
  EXPECT_EQ(Lazy.Grid.GetItemStorage()->Count(), Full.Grid.GetItemStorage()->Count());
  EXPECT_EQ(Lazy.Render(), Full.Render()) << "first view";
  EXPECT_LT(Lazy.Made, int32_t(Cells.size()) / 3) << "the first view made the stays it shows";
  for (int32_t Left : {500, 1400, 2600, 80}) {
    Lazy.View.SetLeftPos(Left), Full.View.SetLeftPos(Left);
    Lazy.View.SetTopPos(Left / 10), Full.View.SetTopPos(Left / 10);
    EXPECT_EQ(Lazy.Render(), Full.Render()) << "scrolled to " << Left;
    for (int32_t Y = Lazy.View.HeaderHeight() + 3; Y < 250; Y += 11)
      for (int32_t X = 95; X < 700; X += 7)
        ASSERT_EQ(Lazy.Ids(Lazy.Grid.ItemsAtPoint(X, Y)), Full.Ids(Full.Grid.ItemsAtPoint(X, Y))) << X << ", " << Y;
  }
  // Cells never shown, searched; rows of items and the keyboard's moves from a stay to the far days.
  for (int32_t Row : {1, 17, Rows})
    for (double D : {D0, D0 + 33.5, D0 + Days - 1}) {
      TgarDateCellPainter* A = Lazy.Grid.FindCell(Row, D);
      TgarDateCellPainter* B = Full.Grid.FindCell(Row, D);
      ASSERT_EQ(A != nullptr, B != nullptr) << Row << ", " << D - D0;
      EXPECT_EQ(Lazy.CellIds(A), Full.CellIds(B)) << Row << ", " << D - D0;
      EXPECT_EQ(Lazy.Ids(Lazy.Grid.GetItemStorage()->ItemsOfRow(Row)), Full.Ids(Full.Grid.GetItemStorage()->ItemsOfRow(Row)));
    }
  Lazy.Grid.SelectItem(5, false), Full.Grid.SelectItem(5, false);
  for (TgarMoveKind K : {mkRight, mkRight, mkDown, mkEnd, mkDown, mkLeft, mkPageDown, mkHome, mkUp}) {
    Lazy.Grid.MoveSelection(K, K == mkLeft), Full.Grid.MoveSelection(K, K == mkLeft);
    EXPECT_EQ(Lazy.Grid.GetItemStorage()->SelFirstIndex, Full.Grid.GetItemStorage()->SelFirstIndex) << K;
    EXPECT_EQ(Lazy.Grid.GetItemStorage()->SelLastIndex, Full.Grid.GetItemStorage()->SelLastIndex) << K;
  }
  EXPECT_EQ(Lazy.Render(), Full.Render()) << "after the moves";
  ExpectSameStays(Lazy, Full);
}

// Records whose Ids leave gaps and whose rows come turn about are found by their Ids as a load that
// makes every stay finds them.
TEST(HotelBoard, StaysOfIdsWithGapsAndOfRowsTurnAboutAreFoundAsAFullLoadFindsThem) {
  for (const TSeasonSpec& Spec : {TSeasonSpec{6, 40, 7, 3, false}, TSeasonSpec{6, 40, 2, 1, true},
                                  TSeasonSpec{6, 40, 100, 5, true}}) {
    TSeasonBoard Lazy(Spec, true), Full(Spec, false);
    ASSERT_TRUE(Lazy.Grid.GetItemStorage()->IsOnDemand()) << Spec.First << "/" << Spec.Step;
    EXPECT_EQ(Lazy.Render(), Full.Render()) << Spec.First << "/" << Spec.Step;
    for (int32_t Row = 1; Row <= Spec.Rows; ++Row)
      EXPECT_EQ(Lazy.Ids(Lazy.Grid.GetItemStorage()->ItemsOfRow(Row)), Full.Ids(Full.Grid.GetItemStorage()->ItemsOfRow(Row)))
          << Row;
    ExpectSameStays(Lazy, Full);
  }
}

// After a paint the board lays out, while the event loop is idle, the cells a screen away: a scroll
// by a screen then makes no stay, and shows what a board that made every stay at its load shows.
TEST(HotelBoard, TheCellsAScreenAwayAreLaidOutWhenIdleAndShowAsAFullLoadShowsThem) {
  const TSeasonSpec Spec;
  TSeasonBoard Lazy(Spec, true), Full(Spec, false);
  EXPECT_EQ(Lazy.Render(), Full.Render());
  const int32_t Shown = Lazy.Made;
  EXPECT_TRUE(Lazy.Grid.IdleLayoutPending());
  Lazy.RunIdle();
  EXPECT_GT(Lazy.Made, Shown) << "the stays a screen away were made";
  const int32_t Page = Lazy.View.horizontalScrollBar()->pageStep();
  ASSERT_GT(Page, 0);
  for (int32_t Left : {Page, 2 * Page}) {
    const int32_t Before = Lazy.Made;
    Lazy.View.SetLeftPos(Left), Full.View.SetLeftPos(Left);
    EXPECT_EQ(Lazy.Render(), Full.Render()) << Left;
    EXPECT_EQ(Lazy.Made, Before) << "nothing made at the scroll to " << Left;
    Lazy.RunIdle();
  }
  // A screen down as well.
  const int32_t Before = Lazy.Made;
  Lazy.View.SetTopPos(Lazy.View.viewport()->height() / 2), Full.View.SetTopPos(Lazy.View.viewport()->height() / 2);
  EXPECT_EQ(Lazy.Render(), Full.Render());
  EXPECT_EQ(Lazy.Made, Before);
}

// A kept cell that nothing is drawn over goes straight onto the view; the red and blue lines and
// the unfocused selection's wash are still drawn over theirs: a board shows, wherever scrolled and
// whatever is selected, what a board without kept cells draws.
TEST(HotelBoard, KeptCellsCopiedStraightOntoTheViewKeepTheTimeLinesOverThem) {
  const TSeasonSpec Spec;
  TSeasonBoard Kept(Spec, true), Drawn(Spec, true);
  Drawn.Grid.CellImages.reset();
  Kept.Grid.ShowRecallPeriod = Drawn.Grid.ShowRecallPeriod = true;
  const int32_t Page = Kept.View.horizontalScrollBar()->pageStep();
  ASSERT_GT(Page, 0);
  auto Both = [&](auto&& Do) { Do(Kept), Do(Drawn); };
  struct TStep {
    const char* What;
    std::function<void(TSeasonBoard&)> Do;
  } Steps[] = {
      {"first view", [](TSeasonBoard&) {}},
      {"painted again from what each cell showed", [](TSeasonBoard&) {}},
      {"a screen on", [&](TSeasonBoard& B) { B.View.SetLeftPos(Page); }},
      {"back", [](TSeasonBoard& B) { B.View.SetLeftPos(0); }},
      {"a stay selected: the red line goes to its moment", [](TSeasonBoard& B) { B.Grid.SelectItem(40, false); }},
      {"painted again", [](TSeasonBoard&) {}},
      {"another stay of another row", [](TSeasonBoard& B) { B.Grid.SelectItem(300, false); }},
      {"none", [](TSeasonBoard& B) { B.Grid.SelectItem(-1, false); }},
  };
  for (const TStep& S : Steps) {
    Both(S.Do);
    EXPECT_EQ(Kept.Render(), Drawn.Render()) << S.What;
  }
  EXPECT_GT(Kept.Grid.CellImages->Hits(), 0u);
}

// Stays whose records repeat an Id are all made at the load, which refuses them as before, with the
// board's message in place of the key's.
TEST(HotelBoard, RecordsThatRepeatAnIdAreRefusedByTheLoad) {
  try {
    THotelBoard B({Row1()}, {{1, 1, D0 + 2, D0 + 3}, {1, 1, D0 + 3, D0 + 4}});
    FAIL() << "the load went through";
  } catch (const EgarBoardError& E) {
    EXPECT_STREQ(E.what(), "Ошибка загрузки данных в массив TDateIntervalItemList");
  }
}

// Stays not made yet are left out, not read from freed records, once the records' dataset is gone.
TEST(HotelBoard, StaysNotMadeAreLeftOutOnceTheirRecordsAreGone) {
  auto Cells = std::make_unique<TpulClientDataSet>();
  THotelData Data(D0, D0 + 30, {Row1()}, {{1, 1, D0 + 2, D0 + 3}, {2, 1, D0 + 3, D0 + 4}, {3, 1, D0 + 20, D0 + 21}});
  Data.AddOption(1, Variant::Null(), Variant::Null(), Variant::Null(), Variant(TDateTime(14.0 / 24)),
                 Variant(TDateTime(0.5)));
  Cells->SetData(Data.Cells.Data());
  TvkcHotelContractResourceLoadBox Box;
  TgarBoardView View;
  TvkcHotelReservationGrid Grid{&View};
  Grid.Init();
  auto Sources = Data.Sources();
  Sources[1] = Cells.get();
  Box.LoadFromDataSets(Sources);
  Grid.CalendarTools = Box.CalendarToolsRef();
  Grid.HotelTools = Box.HotelToolsRef();
  Grid.LoadBoard(*Box.CreateBoardParams(), Box.GetDataSets());
  ASSERT_TRUE(Grid.GetItemStorage()->IsOnDemand());
  ASSERT_NE(Grid.GetItemStorage()->GetItem(1), nullptr);
  Cells.reset();
  EXPECT_NE(Grid.GetItemStorage()->GetItem(1), nullptr) << "a made stay stays";
  EXPECT_EQ(Grid.GetItemStorage()->GetItem(3), nullptr);
}
