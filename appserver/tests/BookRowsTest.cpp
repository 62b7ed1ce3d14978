// A save of a book reaches that book's rows only: a nested row is changed, deleted or given rows
// under it only where it stands under its master row of the saved book, and a row of the save
// points at rows of that book only. A save that names another book's row is refused whole.
#include <gtest/gtest.h>

#include <functional>

#include "appserver/tests/TestNested.h"
#include "appserver/tests/TestUsers.h"
#include "runtime/pulVariants.h"

namespace {

// Every row of the tables a save may reach, as text: what a refused save must leave as it was.
std::string RowsText(TAppServerDatabase& Db) {
  std::string Out;
  for (const char* Table : {"vko_orderbook", "vko_tourist", "vko_abodeorder", "vko_abodeorderroom", "vko_abodeorderplace",
                            "vko_transporderseat", "vko_basedocument", "vkc_payment"}) {
    Out += Table;
    for (const auto& Row : Db.Query(std::string("SELECT * FROM ") + Table + " ORDER BY Id").Rows) {
      Out += "\n";
      for (const Variant& V : Row) Out += (V.IsNull() ? std::string("-") : VarToStr(V)) + "|";
    }
    Out += "\n";
  }
  return Out;
}

int64_t Scalar(TAppServerDatabase& Db, const std::string& Sql) {
  const auto R = Db.Query(Sql);
  return R.Rows.empty() || R.Rows[0][0].IsNull() ? -1 : R.Rows[0][0].AsInt64();
}

}  // namespace

TEST(BookRows, ASaveOfOnesOwnBookReachesNoRowOfAnotherBook) {
  TFrontServer local("book_rows");
  auto& db = local.Server->Database();
  // Another agency's book 1522 (its tourist 4) and another agency's hotel order and room; the
  // card holder's book with a tourist.
  const int64_t foreignRoom = Scalar(db, "SELECT r.Id FROM vko_abodeorderroom r JOIN vko_abodeorder a ON a.Id = r.AbodeOrderId "
                                         "JOIN vko_orderbook b ON b.Id = a.OrderBookId WHERE COALESCE(b.TouragencyId, 0) NOT IN (0, 3) "
                                         "ORDER BY r.Id LIMIT 1");
  const int64_t foreignOrder = Scalar(db, "SELECT AbodeOrderId FROM vko_abodeorderroom WHERE Id = " + std::to_string(foreignRoom));
  const int64_t cardBook = Scalar(db, "SELECT b.Id FROM vko_orderbook b WHERE b.PersonalCardId = 1 AND EXISTS "
                                      "(SELECT 1 FROM vko_tourist t WHERE t.OrderBookId = b.Id) ORDER BY b.Id LIMIT 1");
  ASSERT_GT(foreignRoom, 0);
  ASSERT_GT(cardBook, 0);
  ASSERT_EQ(Scalar(db, "SELECT OrderBookId FROM vko_tourist WHERE Id = 4"), 3);

  // The row at the end of Path (each level on its first row) of the user's own book is made, in the
  // client's copy, the foreign row (its Id, and its master's Id in Link when given), as a client
  // that sends what it likes would; then Act changes, deletes or adds under it.
  struct Case {
    const char* What;
    const char* Alias;
    int64_t Book;
    std::vector<const char*> Path;
    int64_t Foreign;          // the foreign row's Id; 0: the row stays the user's own
    const char* Link;         // the link column given the foreign master, or nullptr
    int64_t ForeignMaster;
    std::function<void(TpulClientDataSet& Row, std::vector<std::unique_ptr<TpulClientDataSet>>& Keep)> Act;
    std::string Outcome;
  };
  using TKeep = std::vector<std::unique_ptr<TpulClientDataSet>>;
  auto rename = [](TpulClientDataSet& Row, TKeep&) {
    Row.Edit();
    Row.FieldByName("FullName_multilanguage")->SetAsString("Подменённое имя");
    Row.Post();
  };
  auto remove = [](TpulClientDataSet& Row, TKeep&) { Row.Delete(); };
  auto moveIn = [](int64_t Book) {
    return [Book](TpulClientDataSet& Row, TKeep&) {
      Row.Edit();
      Row.FieldByName("OrderBookId")->SetValue(Variant(static_cast<int32_t>(Book)));
      Row.FieldByName("FullName_multilanguage")->SetAsString("Перенесённый турист");
      Row.Post();
    };
  };
  auto addPlace = [](TpulClientDataSet& Room, TKeep& Keep) {
    Keep.push_back(Nested(Room, "vko_AbodeOrderPlace"));
    TpulClientDataSet& Places = *Keep.back();
    Places.Append();
    Places.FieldByName("Id")->SetValue(Variant(-1));
    Places.FieldByName("TouristTypeId")->SetValue(Variant(1));
    Places.Post();
  };
  auto pointAtTourist = [](int32_t Tourist) {
    return [Tourist](TpulClientDataSet& Place, TKeep&) {
      Place.Edit();
      Place.FieldByName("TouristId")->SetValue(Variant(Tourist));
      Place.Post();
    };
  };
  auto roomCost = [](TpulClientDataSet& Room, TKeep&) {
    Room.Edit();
    Room.FieldByName("RoomPlacingNameId")->SetValue(Variant(5));
    Room.Post();
  };
  const std::string denied = "as_AccessDenied";
  const std::vector<const char*> tourists = {"vko_Tourist"}, rooms = {"vko_AbodeOrder", "vko_AbodeOrderRoom"},
                                 places = {"vko_AbodeOrder", "vko_AbodeOrderRoom", "vko_AbodeOrderPlace"};
  const Case cases[] = {
      {"changes another agency's tourist", "agency", 1, tourists, 4, nullptr, 0, rename, denied},
      {"moves another agency's tourist into its book", "agency", 1, tourists, 4, "OrderBookId", 3, moveIn(1), denied},
      {"deletes another agency's tourist", "agency", 1, tourists, 4, nullptr, 0, remove, denied},
      {"changes another agency's room", "agency", 1, rooms, foreignRoom, "AbodeOrderId", foreignOrder, roomCost, denied},
      {"deletes another agency's room with its places", "agency", 1, rooms, foreignRoom, nullptr, 0, remove, denied},
      {"adds a place to another agency's room", "agency", 1, rooms, foreignRoom, nullptr, 0, addPlace, denied},
      {"points its place at another agency's tourist", "agency", 1, places, 0, nullptr, 0, pointAtTourist(4), denied},
      {"the card holder changes another agency's tourist", "card", cardBook, tourists, 4, nullptr, 0, rename, denied},
      {"the card holder moves another agency's tourist in", "card", cardBook, tourists, 4, "OrderBookId", 3, moveIn(cardBook),
       denied},
      {"the administrator deletes a tourist of another book", "admin", 1, tourists, 4, nullptr, 0, remove, denied},
      // What the book's own rows take goes through.
      {"changes its own tourist", "agency", 1, tourists, 0, nullptr, 0, rename, ""},
      {"points its place at its own other tourist", "agency", 1, places, 0, nullptr, 0, pointAtTourist(2), ""},
      {"adds a place to its own room", "agency", 1, rooms, 0, nullptr, 0, addPlace, ""},
  };
  int tries = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.What);
    TFrontUser user(local, c.Alias);
    const std::string before = RowsText(db);
    const std::string note = "Сохранение " + std::to_string(++tries);
    const std::string outcome = ServerErrorOf([&] {
      auto book = user.Open("vko_OrderBook_Edit", {{"Id", Variant(static_cast<int32_t>(c.Book))}});
      ASSERT_EQ(book->RecordCount(), 1);
      TKeep levels;
      auto descend = [&] {
        levels.clear();
        TpulClientDataSet* row = book.get();
        for (const char* Field : c.Path) {
          levels.push_back(Nested(*row, Field));
          row = levels.back().get();
          EXPECT_FALSE(row->IsEmpty()) << Field;
        }
        return row;
      };
      TpulClientDataSet* row = descend();
      if (c.Foreign) {
        row->Edit();
        row->FieldByName("Id")->SetValue(Variant(static_cast<int32_t>(c.Foreign)));
        if (c.Link) row->FieldByName(c.Link)->SetValue(Variant(static_cast<int32_t>(c.ForeignMaster)));
        row->Post();
        book->MergeChangeLog();
        row = descend();
      }
      c.Act(*row, levels);
      book->Edit();
      book->FieldByName("Note")->SetAsString(note);
      book->Post();
      if (book->ApplyUpdates(0) != 0) throw std::runtime_error("not saved");
    });
    EXPECT_EQ(outcome, c.Outcome) << c.Alias;
    if (!c.Outcome.empty()) {
      EXPECT_EQ(RowsText(db), before) << c.Alias << ": the refused save changed rows";
    } else {
      EXPECT_EQ(VarToStr(db.Query("SELECT Note FROM vko_orderbook WHERE Id = " + std::to_string(c.Book)).Rows[0][0]), note);
    }
  }
  EXPECT_EQ(Scalar(db, "SELECT OrderBookId FROM vko_tourist WHERE Id = 4"), 3);
}
