// Backdating an order is the server's to allow: a save that sets an order's start (a stay, a
// leg's departure, a service) before today is refused whole unless the session holds the
// backdating right, whatever the client offered; a later day, or a change that leaves the date
// alone, goes through.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>

#include "appserver/tests/TestNested.h"
#include "appserver/tests/TestUsers.h"
#include "runtime/pulTimezone.h"
#include "runtime/pulVariants.h"

// Runs each kind of change as three users against one server, putting the same rows back before
// every try, and compares the error text with the one expected for that user.
TEST(Backdating, AnOrdersStartBeforeTodayIsSavedOnlyWithTheBackdatingRight) {
  TFrontServer local("backdating");
  auto& db = local.Server->Database();
  // The floor drops the time of day, so today + 0 is the boundary itself: an order starting
  // exactly then is not backdated and must pass for everyone.
  const double today = std::floor(NowUTC().Value);
  using TKeep = std::vector<std::unique_ptr<TpulClientDataSet>>;
  auto setStay = [](double Begin) {
    // Begin is captured by value because the returned lambda runs long after setStay has returned.
    return [Begin](TpulClientDataSet& Book, TKeep& Keep) {
      // Keep owns the nested data set, so it outlives this lambda and is still there when the
      // caller applies the updates.
      Keep.push_back(Nested(Book, "vko_AbodeOrder"));
      TpulClientDataSet& O = *Keep.back();
      O.Edit();
      O.FieldByName("BeginDate")->SetValue(Variant(TDateTime(Begin)));
      // The end moves with the start, so the stay stays seven days long, as in the row restored
      // before each try.
      O.FieldByName("EndDate")->SetValue(Variant(TDateTime(Begin + 7)));
      O.Post();
    };
  };
  auto addCustomOrder = [](double Begin) {
    return [Begin](TpulClientDataSet& Book, TKeep& Keep) {
      Keep.push_back(Nested(Book, "vko_CustomOrder"));
      TpulClientDataSet& O = *Keep.back();
      O.Append();
      O.FieldByName("Id")->SetValue(Variant(-1));
      O.FieldByName("OrderNumber")->SetValue(Variant(9));
      O.FieldByName("BeginDate")->SetValue(Variant(TDateTime(Begin)));
      O.FieldByName("EndDate")->SetValue(Variant(TDateTime(Begin + 1)));
      O.Post();
    };
  };
  // The note is on the book's own row, so no nested set is opened and no date is touched.
  auto setNote = [](TpulClientDataSet& Book, TKeep&) {
    Book.Edit();
    Book.FieldByName("Note")->SetValue(Variant("Поздний заезд"));
    Book.Post();
  };
  struct Case {
    const char* What;
    std::function<void(TpulClientDataSet&, TKeep&)> Change;
    // The error expected for each user; empty means the save goes through.
    std::string Agency, Manager, Admin;
  };
  const std::string denied = "as_AccessDenied";
  const Case cases[] = {
      {"moves the stay to yesterday", setStay(today - 1), denied, denied, ""},
      {"moves the stay to tomorrow", setStay(today + 1), "", "", ""},
      {"adds an order that began last week", addCustomOrder(today - 7), denied, denied, ""},
      {"adds an order of today", addCustomOrder(today), "", "", ""},
      {"changes the book's note", setNote, "", "", ""},
  };
  // Joins the stay's start and the number of custom orders into one text, so a single comparison
  // notices either a moved stay or an added order.
  const char* const stored = "SELECT BeginDate || ':' || (SELECT count(*) FROM vko_customorder WHERE OrderBookId = 1) "
                             "FROM vko_abodeorder WHERE Id = 1";
  for (const Case& c : cases) {
    SCOPED_TRACE(c.What);
    for (const auto& [alias, expected] : {std::pair<const char*, const std::string*>{"agency", &c.Agency},
                                          {"manager", &c.Manager}, {"admin", &c.Admin}}) {
      // An accepted save from the previous try would otherwise remain and alter the next user's
      // starting point.
      db.Execute("UPDATE vko_abodeorder SET BeginDate = 46539, EndDate = 46546 WHERE Id = 1");
      db.Execute("DELETE FROM vko_customorder WHERE OrderBookId = 1");
      const std::string before = VarToStr(db.Query(stored).Rows.at(0).at(0));
      TFrontUser user(local, alias);
      const std::string outcome = ServerErrorOf([&] {
        auto book = user.Open("vko_OrderBook_Edit", {{"Id", Variant(1)}});
        // Declared after the book, so the nested sets are destroyed before it.
        TKeep keep;
        c.Change(*book, keep);
        // A nonzero result is turned into an exception, since returning normally would hide it.
        if (book->ApplyUpdates(0) != 0) throw std::runtime_error("not saved");
      });
      EXPECT_EQ(outcome, *expected) << alias;
      if (!expected->empty()) {
        EXPECT_EQ(VarToStr(db.Query(stored).Rows.at(0).at(0)), before) << alias << ": nothing changes";
      }
    }
  }
}
