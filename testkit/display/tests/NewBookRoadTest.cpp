// A new book at a real display as the operator's employee makes it: "Заказы", Insert in the list, the
// tour, the organisation, the travel dates and the agency picked or typed in the editor, two tourists
// typed with their birth dates into the tourist grid, a stay in «Морская звезда» typed in the hotel
// order and booked in its reservation dialog, and the book saved; every control is found by what it
// shows (the client tells where its widgets are), every step is screenshotted and what the stand-in
// stored is read back.
#include "testkit/DisplayRoadKit.h"

#include <string>

namespace {

// 12.03.1980 and 05.11.1984 as the stand-in stores a date (days since 30.12.1899); 1 and 8 June 2027.
constexpr const char* PetrBirthDay = "29292";
constexpr const char* November5th1984 = "30991";
constexpr const char* June1st2027 = "46539";
constexpr const char* June8th2027 = "46546";

}  // namespace

class NewBookRoad : public TDisplayRoad {
protected:
  // The list of books shown for Number, and a new book opened from it with Insert: its editor, taking
  // the whole screen.
  std::string NewBookFromList(const std::string& Number) {
    const std::string D = Desktop();
    if (!ClickItem({.Kind = "widget", .Text = "Заказы", .Class = "TbifNavBarItem", .Window = D})) return {};
    if (!ClickBeside(D, "№ заявок:")) return {};
    Key({"ctrl+a"});
    Type(Number);
    if (!ClickItem({.Kind = "tab", .Text = "Представление", .Window = D})) return {};
    if (!ClickItem({.Kind = "cell", .Text = Number, .Window = D})) return {};
    Shot("list-" + Number);
    Key({"Insert"});
    const std::string Editor = WaitWindow("^Заявка .новый.", 20000);
    if (Editor.empty()) return {};
    Maximize(Editor);
    Activate(Editor);
    return Editor;
  }

  // Clicks the window's button (a push or tool button, enabled) that reads Text.
  bool Press(const std::string& Window, const std::string& Text, const std::string& Class = {}) {
    return ClickItem({.Kind = "widget", .Text = Text, .Class = Class, .Window = Window, .Enabled = true});
  }

  // Saves the book with the window's "Сохранить" and waits until the stand-in holds what Stored tells;
  // the save's check protocol is passed over with "Игнорировать" and its questions are answered "Да"
  // (their default button); each box is shotted.
  bool SaveUntil(const std::string& Editor, const std::function<bool()>& Stored, const std::string& Name) {
    if (!Press(Editor, "Сохранить", "QToolButton")) return false;
    int Boxes = 0;
    const bool Done = WaitUntil([&] {
      if (Stored()) return true;
      for (const TDisplayWindow& W : Windows("Велмар - Клиент"))
        if (W.Id != Desktop() && W.Id != Editor && Boxes < 6) {
          ShotWindow(W.Id, Name + "-box-" + std::to_string(++Boxes));
          if (std::optional<TScreenItem> Ignore = FindItem({.Kind = "widget", .Text = "Игнорировать", .Window = W.Id}))
            Click(Ignore->CenterX(), Ignore->CenterY());
          else if (std::optional<TScreenItem> Error = FindItem({.Kind = "widget", .Name = "Message", .Window = W.Id});
                   Error && W.Title.find("Подтверждение") == std::string::npos) {
            ADD_FAILURE() << "the save answered: " << Error->Text;
            return true;
          } else {
            Activate(W.Id);
            Key({"Return"});
          }
          WaitNoWindowId(W.Id);
        }
      return false;
    }, 40000);
    Shot(Name);
    return Done && Stored();
  }

  void WaitNoWindowId(const std::string& Id) {
    WaitUntil([&] {
      for (const TDisplayWindow& W : Windows())
        if (W.Id == Id) return false;
      return true;
    }, 10000);
  }
};

TEST_F(NewBookRoad, ABookMadeInTheListWithItsTouristsAndABookedStayIsSavedAsTyped) {
  ASSERT_NO_FATAL_FAILURE(StartAs("admin"));
  const std::string Editor = NewBookFromList("2001");
  ASSERT_NE(Editor, "") << ClientLog();
  const std::string Number = [&] {
    const std::optional<TScreenItem> N = Beside(Editor, "№ заявки:");
    return N ? N->Text : std::string();
  }();
  // The header: the tour, the organisation, the travel dates and the agency.
  ASSERT_TRUE(PickBeside(Editor, "Тур:", "Сочи-море"));
  ASSERT_TRUE(PickBeside(Editor, "Организация:", "Вояж"));
  ASSERT_TRUE(ClickBeside(Editor, "Период поездки: с"));
  Type("01.06.2027");
  Key({"Tab"});
  ASSERT_TRUE(ClickBeside(Editor, "по"));
  Type("08.06.2027");
  Key({"Tab"});
  ASSERT_TRUE(ClickItem({.Kind = "widget", .Text = "Турагентство:", .Window = Editor}));
  {
    const std::optional<TScreenItem> Agency = WaitItem({.Kind = "widget", .Name = "eTouragencyId", .Window = Editor, .Enabled = true});
    ASSERT_TRUE(Agency);
    ASSERT_TRUE(PickIn(*Agency, "ООО «Солнечный берег»"));
  }
  EXPECT_FALSE(LooksBlank(ShotWindow(Editor, "header")));
  // Two tourists typed into the grid, a row each (Insert), a name and a birth date.
  {
    const std::optional<TScreenItem> Names = WaitItem({.Kind = "header", .Text = "Имя туриста", .Window = Editor});
    ASSERT_TRUE(Names);
    Click(Names->CenterX(), Names->Y + Names->Height + 30);
    for (const auto& [Name, Date] : {std::pair{"Orlov Petr", "12.03.1980"}, std::pair{"Orlova Anna", "05.11.1984"}}) {
      Key({"Insert"});
      Type(Name);
      Key({"Tab"});
      Type(Date);
      Key({"Tab"});
      ASSERT_TRUE(WaitItem({.Kind = "cell", .Text = Date, .Window = Editor})) << Name;
    }
  }
  EXPECT_TRUE(Windows("^Предупреждение").empty()) << "a warning answered the typing";
  EXPECT_FALSE(LooksBlank(ShotWindow(Editor, "tourists")));
  // The hotel order: its page, a new order, the hotel, the room category and the stay typed.
  // The page and its new order: pressed again while the order's number does not show (a click taken
  // while the page was still being laid out went elsewhere).
  ASSERT_TRUE(ClickItem({.Kind = "cell", .TextRegex = "^ *Проживание в Сочи$", .Window = Editor}));
  ASSERT_TRUE(WaitUntil([&] {
    if (!Press(Editor, "Добавить", "QPushButton")) return false;
    return WaitUntil([&] {
      const std::optional<TScreenItem> Order = Beside(Editor, "№ заказа:", 1000, false);
      return Order && !Order->Text.empty();
    }, 5000);
  })) << KeepScreen("no-new-order");
  ASSERT_TRUE(PickBeside(Editor, "Объект размещения:", "Морск.звезда"));
  ASSERT_TRUE(PickBeside(Editor, "Категория номера:", "Стандарт"));
  ASSERT_TRUE(ClickBeside(Editor, "Даты проживания:"));
  Type("01.06.2027");
  Key({"Tab"});
  Type("08.06.2027");
  Key({"Tab"});
  ASSERT_TRUE(Press(Editor, "Забронировать"));
  const std::string Dialog = WaitWindow("^Стоимость и оформление заказа", 20000);
  ASSERT_NE(Dialog, "") << ClientLog();
  // The header counts the nights its rows price: arrival at the check-in time, departure at the
  // check-out time a week later.
  {
    const std::optional<TScreenItem> Days = Beside(Dialog, "Кол-во суток:");
    ASSERT_TRUE(Days);
    EXPECT_EQ(Days->Text, "7 суток");
  }
  EXPECT_FALSE(LooksBlank(ShotWindow(Dialog, "reservation")));
  ASSERT_TRUE(Press(Dialog, "Забронировать"));
  WaitNoWindowId(Dialog);
  ASSERT_TRUE(WaitItem({.Kind = "widget", .Text = "Забронировано", .Window = Editor})) << ClientLog();
  EXPECT_FALSE(LooksBlank(ShotWindow(Editor, "stay-booked")));
  // Saved: the book under its number, its tourists as typed, the stay of seven nights.
  ASSERT_FALSE(Number.empty());
  std::string Book;
  ASSERT_TRUE(SaveUntil(Editor, [&] { return !(Book = Value("SELECT Id FROM vko_orderbook WHERE DocNumber = ?", {Number})).empty(); },
                        "saved"))
      << ClientLog();
  EXPECT_EQ(Rows("SELECT FullName_multilanguage, BirthDate FROM vko_tourist WHERE OrderBookId = ? ORDER BY FullName_multilanguage", {Book}),
            (std::vector<std::vector<std::string>>{{"Orlov Petr", PetrBirthDay}, {"Orlova Anna", November5th1984}}));
  EXPECT_EQ(Value("SELECT t.ShortName FROM vko_orderbook b JOIN vkc_tour t ON t.Id = b.TourId WHERE b.Id = ?", {Book}), "Сочи-море");
  EXPECT_EQ(Value("SELECT CAST(BeginDate AS INTEGER) || '-' || CAST(EndDate AS INTEGER) FROM vko_orderbook WHERE Id = ?", {Book}),
            std::string(June1st2027) + "-" + June8th2027);
  EXPECT_NE(Value("SELECT TouragencyId FROM vko_orderbook WHERE Id = ?", {Book}), "");
  EXPECT_EQ(Value("SELECT OrderAmount || '|' || CAST(BeginDate AS INTEGER) || '|' || CAST(EndDate AS INTEGER) FROM vko_abodeorder "
                  "WHERE OrderBookId = ?",
                  {Book}),
            std::string("7|") + June1st2027 + "|" + June8th2027);
  EXPECT_EQ(Value("SELECT count(*) FROM vko_abodeorderplace WHERE AbodeOrderId IN (SELECT Id FROM vko_abodeorder WHERE OrderBookId = ?) "
                  "AND TouristId IS NOT NULL",
                  {Book}),
            "2");
  EXPECT_TRUE(ClientRunning()) << ClientLog();
}
