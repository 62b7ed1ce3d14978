// The order road at a real display as the operator's employee walks it: the book is found in "Заказы"
// and opened with Enter, a tourist is renamed and given the birth date typed into the tourist grid, the
// book is saved, and what the stand-in stored is read back; each step is screenshotted.
#include "testkit/DisplayRoadKit.h"

#include <cstdio>

namespace {

// Places of the desktop's window at 1600x1000 (relative to the window).
struct TPlace {
  int X, Y;
};
constexpr TPlace OrdersItem{43, 735};    // "Заказы" under "Бронирование" on the navigation bar
constexpr TPlace BookNumbers{638, 95};   // "№ заявок:" on the list's parameter page
constexpr TPlace ViewPage{401, 944};     // the list's page "Представление"
constexpr TPlace FirstListRow{599, 94};  // the first book of the list
// Places of the book editor's window.
constexpr TPlace SaveButton{168, 47};  // "Сохранить"

// 12.03.1980 as the stand-in stores a date (days since 30.12.1899).
constexpr const char* March12th1980 = "29292";

}  // namespace

class OrderRoad : public TDisplayRoad {
protected:
  // The list of books found for Number and its first book opened with Enter: the editor's window.
  std::string OpenBookFromList(const std::string& Number);
  // Saves the book in the editor and waits until the stand-in holds what Stored tells; the boxes the
  // save asks are shotted and answered with their first button (Enter).
  bool SaveUntil(const std::string& Editor, const std::function<bool()>& Stored, const std::string& Shot);
};

std::string OrderRoad::OpenBookFromList(const std::string& Number) {
  const std::string D = Desktop();
  const std::string Start = RegionDigest(D, 200, 50, 1300, 400);
  ClickIn(D, OrdersItem.X, OrdersItem.Y);
  if (!WaitRegionChange(D, 200, 50, 1300, 400, Start)) {
    ADD_FAILURE() << "the list of books did not open";
    return {};
  }
  Shot("list-params");
  ClickIn(D, BookNumbers.X, BookNumbers.Y);
  Key({"ctrl+a"});
  Type(Number);
  ClickIn(D, ViewPage.X, ViewPage.Y);
  if (!WaitRegionPainted(D, 200, FirstListRow.Y - 6, 1300, 12, 15000)) {
    ADD_FAILURE() << "no book " << Number << " in the list";
    Shot("list-empty");
    return {};
  }
  Shot("list-" + Number);
  ClickIn(D, FirstListRow.X, FirstListRow.Y);
  Key({"Return"});
  const std::string Editor = WaitWindow("^Заявка №" + Number + " ", 20000);
  if (Editor.empty()) Shot("book-" + Number + "-not-opened");
  return Editor;
}

bool OrderRoad::SaveUntil(const std::string& Editor, const std::function<bool()>& Stored, const std::string& Name) {
  ClickIn(Editor, SaveButton.X, SaveButton.Y);
  int Answered = 0;
  const bool Done = WaitUntil([&] {
    if (Stored()) return true;
    // A box of the save (its question or its protocol) over the editor.
    for (const TDisplayWindow& W : Windows("Велмар - Клиент"))
      if (W.Id != Desktop() && W.Id != Editor && W.Width < 1000 && Answered < 3) {
        ShotWindow(W.Id, Name + "-box-" + std::to_string(++Answered));
        Activate(W.Id);
        Key({"Return"});
      }
    return false;
  }, 20000);
  Shot(Name);
  if (!Done)
    for (const TDisplayWindow& W : Windows()) std::fprintf(stderr, "window %s %dx%d \"%s\"\n", W.Id.c_str(), W.Width, W.Height, W.Title.c_str());
  return Done;
}

// Demo book 1530 (July 2027, two tourists): the second tourist's name is typed over in the book's
// tourist grid, Tab goes on to his birth date, 12.03.1980 is typed, and the book is saved: the stand-in
// holds the name and the date as typed. Typing into the grid of a stored book answered "Документ не
// определен"; the date cell kept 01.01.2000 or changed the typed day and month.
TEST_F(OrderRoad, ATouristOfAStoredBookIsRenamedAndDatedInTheGridAndSaved) {
  // The administrator: a prepaid book is changed by an employee with the right to.
  ASSERT_NO_FATAL_FAILURE(StartAs("admin"));
  const std::string FirstTourist = Value("SELECT FullName_multilanguage FROM vko_tourist WHERE Id = 101");
  const std::string Editor = OpenBookFromList("1530");
  ASSERT_NE(Editor, "");
  ASSERT_TRUE(Activate(Editor));
  ASSERT_TRUE(WaitRegionPainted(Editor, 200, 40, 1000, 400));
  EXPECT_FALSE(LooksBlank(ShotWindow(Editor, "book-1530")));
  // The second tourist's name cell .
  ClickIn(Editor, 300, 522);
  Type("Petrova Anna");
  Key({"Tab"});
  Type("12.03.1980");
  Key({"Tab"});
  EXPECT_FALSE(LooksBlank(ShotWindow(Editor, "tourist-typed")));
  EXPECT_TRUE(Windows("^Предупреждение").empty()) << "a warning answered the typing";
  // Appended to a named string: GCC 12 reads a temporary joined with a literal as out of bounds.
  std::string Stored = "Petrova Anna|";
  Stored += March12th1980;
  ASSERT_TRUE(SaveUntil(Editor, [&] {
    return Value("SELECT FullName_multilanguage || '|' || BirthDate FROM vko_tourist WHERE Id = 102") == Stored;
  }, "book-1530-saved"))
      << Value("SELECT FullName_multilanguage || '|' || BirthDate FROM vko_tourist WHERE Id = 102");
  // The other tourist is as he was.
  EXPECT_EQ(Value("SELECT FullName_multilanguage FROM vko_tourist WHERE Id = 101"), FirstTourist);
  EXPECT_TRUE(ClientRunning()) << ClientLog();
}
