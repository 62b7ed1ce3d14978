// Rows grouped by a field of the rows: a caption row per group, groups ordered by their texts,
// closed groups taking no room, hit tests and keyboard moves passing over them.
#include <QApplication>
#include <QTest>

#include "boards/grid/tests/BoardFixture.h"
#include "controls/pulFormRender.h"

namespace {

struct TRowOfHotel {
  int32_t Id;
  int32_t HotelId;  // 0: none
  const char* HotelName;
};

// Rows 1..5 of three hotels, each with one item on the first days (item Id = row Id − 1).
struct TGroupedBoard : TTestBoard {
  double D = Day(2027, 3, 1);
  explicit TGroupedBoard(bool Grouped = true) {
    const TRowOfHotel List[] = {{1, 20, "Бета"}, {2, 10, "Альфа"}, {3, 20, "Бета"}, {4, 0, "Без отеля"}, {5, 10, "Альфа"}};
    Rows.FieldDefs().Add("Id", ftInteger);
    Rows.FieldDefs().Add("Name", ftString, 40);
    Rows.FieldDefs().Add("HotelId", ftInteger);
    Rows.FieldDefs().Add("HotelName", ftString, 40);
    Rows.CreateDataSet();
    for (const auto& R : List) {
      Rows.Append();
      Rows.FieldByName("Id")->SetAsInteger(R.Id);
      Rows.FieldByName("Name")->SetAsString("Номер " + std::to_string(R.Id));
      if (R.HotelId) Rows.FieldByName("HotelId")->SetAsInteger(R.HotelId);
      Rows.FieldByName("HotelName")->SetAsString(R.HotelName);
      Rows.Post();
    }
    std::vector<TTestItemRow> Items;
    for (int32_t Id = 1; Id <= 5; ++Id) Items.push_back({Id - 1, Id, D + 0.1 * Id, D + 1.9 + Id, std::to_string(Id)});
    MakeItems(this->Items, Items);
    if (Grouped) {
      View.GroupFieldName = "HotelId";
      View.GroupCaption = "Объект размещения";
      View.GroupText = [](TDataSet* R) { return QString::fromStdString(R->FieldByName("HotelName")->AsString()); };
    }
    View.resize(600, 260);
    Load(D, D + 20);
  }
  std::vector<int32_t> ShownKeys() {
    std::vector<int32_t> Keys;
    for (int32_t R = 0; R < View.RowCount(); ++R)
      if (View.RowShown(R)) Keys.push_back(View.RowAt(R).Key);
    return Keys;
  }
  QPoint CenterOf(int Id) {
    const TgarRect R = Grid.GetItemRect(*Grid.GetItemStorage()->GetItem(Id));
    return {(R.Left + R.Right) / 2, (R.Top + R.Bottom) / 2};
  }
  void ClickCaption(int32_t Group) {
    QTest::mouseClick(View.viewport(), Qt::LeftButton, {}, View.GroupRowRect(Group).center());
  }
};

}  // namespace

TEST(BoardGroups, RowsFollowTheirGroupsInTheOrderOfTheGroupsTexts) {
  TGroupedBoard B;
  ASSERT_EQ(B.View.Groups().size(), 3u);
  struct Expected {
    const char* Text;
    int32_t First, Last;
  } Groups[] = {{"Альфа", 0, 1}, {"Без отеля", 2, 2}, {"Бета", 3, 4}};
  for (size_t G = 0; G < 3; ++G) {
    EXPECT_EQ(B.View.Groups()[G].Text, QString::fromUtf8(Groups[G].Text));
    EXPECT_EQ(B.View.Groups()[G].First, Groups[G].First);
    EXPECT_EQ(B.View.Groups()[G].Last, Groups[G].Last);
  }
  EXPECT_EQ(B.ShownKeys(), (std::vector<int32_t>{2, 5, 4, 1, 3}));
  // Each group's caption row stands above its rows.
  const int32_t H = B.View.HeaderHeight(), G = B.View.GroupRowHeight, R = B.View.DataRowHeight;
  EXPECT_EQ(B.View.RowTop(0), H + G);
  EXPECT_EQ(B.View.RowTop(2), H + 2 * G + 2 * R);
  EXPECT_EQ(B.View.RowTop(3), H + 3 * G + 3 * R);
  EXPECT_EQ(B.View.TotalRowsHeight(), 3 * G + 5 * R);
  EXPECT_EQ(B.View.GroupAtY(H + G + 2 * R + 1), 1);
  EXPECT_EQ(B.View.RowAtY(H + G + 2 * R + 1), -1) << "a caption row is no row of the board";
  EXPECT_EQ(B.View.FirstRowFromY(H + G + 2 * R + 1), 2);
  // Every item is found where it is drawn, and its row's cells by its key.
  for (int32_t Id = 0; Id < 5; ++Id) {
    const QPoint P = B.CenterOf(Id);
    const auto Items = B.Grid.ItemsAtPoint(P.x(), P.y());
    ASSERT_EQ(Items.size(), 1u) << "item " << Id;
    EXPECT_EQ(Items[0]->Id, Id);
    EXPECT_EQ(B.Grid.GetRowKeyAt(P.x(), P.y()), Id + 1);
    EXPECT_GE(B.Grid.GetCellValue(Id + 1, B.D + 1), 0);
  }
  // Without a group field the rows stay as the dataset has them, without caption rows.
  TGroupedBoard Plain(false);
  EXPECT_FALSE(Plain.View.HasGroups());
  EXPECT_EQ(Plain.ShownKeys(), (std::vector<int32_t>{1, 2, 3, 4, 5}));
  EXPECT_EQ(Plain.View.RowTop(0), H);
}

TEST(BoardGroups, AClosedGroupTakesNoRoomAndMovesPassOverIt) {
  TGroupedBoard B;
  B.View.show();
  int32_t Heard = -2;
  B.View.OnGroupExpandChanged = [&Heard](TgarBoardView*, int32_t G) { Heard = G; };
  B.ClickCaption(1);
  EXPECT_EQ(Heard, 1);
  EXPECT_FALSE(B.View.Groups()[1].Expanded);
  EXPECT_EQ(B.ShownKeys(), (std::vector<int32_t>{2, 5, 1, 3}));
  const int32_t G = B.View.GroupRowHeight, R = B.View.DataRowHeight;
  EXPECT_EQ(B.View.TotalRowsHeight(), 3 * G + 4 * R);
  EXPECT_EQ(B.View.GroupAtY(B.View.HeaderHeight() + 2 * G + 2 * R + 1), 2);
  // The keyboard's moves go from row to row of the groups shown.
  struct Case {
    int From, Key;
    Qt::KeyboardModifiers Mods;
    int To;
  } Cases[] = {
      {4, Qt::Key_Down, {}, 0},              // row 5 (Альфа) → row 1 (Бета), row 4 is closed away
      {0, Qt::Key_Up, {}, 4},
      {1, Qt::Key_Home, Qt::ControlModifier, 1},
      {1, Qt::Key_End, Qt::ControlModifier, 2},
  };
  for (const Case& C : Cases) {
    B.Grid.SelectItem(C.From, false);
    QTest::keyClick(&B.View, Qt::Key(C.Key), C.Mods);
    EXPECT_EQ(B.Grid.Cursor, C.To) << "from " << C.From << " key " << C.Key;
  }
  // Closing the first group as well: Ctrl+Home reaches the first row shown.
  B.View.SetGroupExpanded(0, false);
  B.Grid.SelectItem(2, false);
  QTest::keyClick(&B.View, Qt::Key_Home, Qt::ControlModifier);
  EXPECT_EQ(B.Grid.Cursor, 0);
  // An item of a closed group made visible opens its group; a second click closes it again.
  B.Grid.MakeItemVisible(B.Grid.GetItemStorage()->GetItem(3));
  EXPECT_TRUE(B.View.Groups()[1].Expanded);
  const QPoint P = B.CenterOf(3);
  ASSERT_EQ(B.Grid.ItemsAtPoint(P.x(), P.y()).size(), 1u);
  B.ClickCaption(1);
  EXPECT_FALSE(B.View.Groups()[1].Expanded);
  B.View.SetAllGroupsExpanded(true);
  EXPECT_EQ(B.ShownKeys(), (std::vector<int32_t>{2, 5, 4, 1, 3}));
  EXPECT_EQ(Heard, -1);
}

TEST(BoardGroups, ACaptionRowShowsItsGroupAndItsOpenOrClosedSign) {
  TGroupedBoard B;
  B.View.SetGroupExpanded(1, false);
  B.View.show();
  const std::string File = RenderWidgetToPng(&B.View, "BoardGroupedRows");
  EXPECT_FALSE(File.empty());
  QImage I(B.View.viewport()->size(), QImage::Format_ARGB32_Premultiplied);
  B.View.viewport()->render(&I);
  // The caption row is painted across the whole width, the date area too.
  const QRect Caption = B.View.GroupRowRect(2);
  const QColor Face(0xEC, 0xE9, 0xD8);
  EXPECT_EQ(I.pixelColor(B.View.FixedWidth() + 200, Caption.top() + 2), Face);
  EXPECT_EQ(I.pixelColor(Caption.width() - 3, Caption.top() + 2), Face);
  // The closed group's sign has its vertical stroke, the open one's not.
  auto Stroke = [&](int32_t Group) {
    const QRect R = B.View.GroupRowRect(Group);
    return I.pixelColor(R.left() + 8, R.top() + (R.height() - 9) / 2 + 2);
  };
  EXPECT_EQ(Stroke(1), QColor(Qt::black));
  EXPECT_EQ(Stroke(0), QColor(Qt::white));
}
