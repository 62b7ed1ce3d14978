// The change history of a save derived from the pending changes of a stand-in book: the events'
// codes and parameters, repeated runs without duplicates, and the events stored by the save.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "framework/garDataFrame.h"
#include "orders/model/vkoOrderBookDataSets.h"
#include "orders/model/vkoOrderBookFrameTree.h"
#include "orders/model/vkoOrderBookHistoryLogger.h"
#include "runtime/pulVariants.h"
#include "testkit/OrderBookServerTest.h"

namespace {

// An empty name stands for the book's own dataset, which is reached through its own getter and not
// by a frame name.
TpulCustomClientDataSet& DataSet(TvkoOrderBookFrameTree& Tree, const char* Name) {
  return *FrameClientDataSet(*Name ? Tree.Frame(Name) : Tree.GetOrderBookDataFrame());
}

// The pending events of the book (rows the logger added), each with its parameter texts.
std::vector<std::pair<int32_t, std::vector<std::string>>> PendingEvents(TvkoOrderBookFrameTree& Tree) {
  // Walks both datasets themselves, not clones, so the events' cursor is left past the last row.
  std::vector<std::pair<int32_t, std::vector<std::string>>> Out;
  auto& Events = DataSet(Tree, dfnOrderBookHistory);
  auto& Params = DataSet(Tree, dfnOrderBookHistoryParam);
  for (Events.First(); !Events.Eof(); Events.Next()) {
    // Events read from the server are passed over; only rows inserted since then count as pending.
    if (!IsRecordInserted(Events)) continue;
    std::vector<std::string> Texts;
    // No filter is set here: the parameters are details of the events and show only those of the
    // event the cursor stands on. Moving the events' cursor inside this loop would mix them up.
    for (Params.First(); !Params.Eof(); Params.Next()) {
      const Variant ML = Params.FieldByName("MLParamValue_multilanguage")->Value();
      // A parameter has its text in one of two fields. The multi-language one is taken when it is
      // filled, otherwise the plain value.
      Texts.push_back(VarIsEmptyValue(ML) ? VarToStr(Params.FieldByName("ParamValue")->Value())
                                          : Params.FieldByName("MLParamValue_multilanguage")->AsString());
    }
    Out.emplace_back(Events.FieldByName("Event")->AsInteger(), Texts);
  }
  return Out;
}

using TEvents = std::vector<std::pair<int32_t, std::vector<std::string>>>;

}  // namespace

TEST(OrderBookHistoryLogger, CodesOfStoredRows) {
  TpulClientDataSet D;
  D.FieldDefs().Add("Event", ftInteger);
  D.CreateDataSet();
  // The code is what is left after the thousands: 1381 gives 381 and 4022 gives 22. An event below
  // 1000 has no code, so 999 gives 0, as does the round 3000.
  const std::pair<int32_t, int32_t> Cases[] = {{999, 0}, {1381, 381}, {0, 0}, {4022, 22}, {3000, 0}};
  for (const auto& [Event, Code] : Cases) {
    D.Append();
    D.FieldByName("Event")->SetValue(Variant(Event));
    D.Post();
    // The function reads the current record, which after Post is the row just added.
    EXPECT_EQ(GetHistoryRowCode(D), Code) << Event;
  }
  EXPECT_EQ(GetTableHistoryObjectCode("vko_AbodeOrderRoom"), 7);
  EXPECT_EQ(GetTableHistoryObjectCode("vko_TranspOrderAttachmentFile"), 444);
  // A table without a code of its own gives -1, which cannot be confused with a real code.
  EXPECT_EQ(GetTableHistoryObjectCode("vko_AbodeOrderReservation"), -1);
}

TEST(OrderBookHistoryLogger, TheEventsOfAnEditAreDerivedOnceAndSaved) {
  TStandInServer S("history_logger");
  auto Tree = std::make_shared<TvkoOrderBookFrameTree>();
  Tree->SetAppServer(S.Providers);
  ASSERT_TRUE(Tree->Open(Variant(2)));
  TvkoOrderBookHistoryLogger Logger;
  // The logger refuses to run before Setup has given it an author and a book.
  EXPECT_THROW(Logger.BeforeApply(), Exception);
  // The 7 is the employee's id: the saved rows below carry it as CreatorEmployeeId.
  Logger.Setup([] { return TvkoHistoryAuthor{Variant(), Variant(), Variant(), Variant(), Variant(7), Variant(), Variant()}; },
               Tree.get(), nullptr, nullptr);
  // Taken before the edits, so that the events already stored can be told from those added later.
  const int32_t Stored = DataSet(*Tree, dfnOrderBookHistory).RecordCount();

  // The hotel order's supplier number, the room's confirmation, the tourist's passport, the
  // transfer order deleted.
  TpulCustomDataFrame* Abode = Tree->Frame(dfnAbodeOrder);
  ASSERT_TRUE(Abode->Edit());
  Abode->GetDataSet()->FieldByName("SupplierOrderNumber")->SetValue(Variant(std::string("HT-5")));
  ASSERT_TRUE(Abode->Apply());
  TpulCustomDataFrame* Room = Tree->Frame(dfnAbodeOrderRoom);
  ASSERT_TRUE(Room->Edit());
  Room->GetDataSet()->FieldByName("IsConfirmed")->SetValue(Variant(false));
  ASSERT_TRUE(Room->Apply());
  TpulCustomDataFrame* Tourists = Tree->Frame(dfnTourist);
  ASSERT_TRUE(Tourists->Edit());
  Tourists->GetDataSet()->FieldByName("PassportData")->SetValue(Variant(std::string("4510 123456")));
  ASSERT_TRUE(Tourists->Apply());
  TpulCustomDataFrame* Transfer = Tree->Frame(dfnTransferOrder);
  // The row is gone from the visible orders, yet its event must still name it as 1521/2.
  ASSERT_TRUE(Transfer->Delete());

  // The hotel order's confirmation follows its room's: its calculated mark changed too.
  const TEvents Expected = {
      {3361, {"(Нет)", "HT-5", "1521/1"}},
      {3323, {"", "1521/1"}},
      {3310, {"0", "#1", "1521/1"}},
      {2003, {"1521/2"}},
      {3331, {"", "4510 123456", "Петров Олег Игоревич"}},
  };
  Logger.BeforeApply();
  // The order is the logger's own, not that of the edits: the transfer's deletion, made last,
  // comes before the tourist's passport.
  EXPECT_EQ(PendingEvents(*Tree), Expected);
  // A second run gives the same events once.
  Logger.BeforeApply();
  EXPECT_EQ(PendingEvents(*Tree), Expected);
  // Five more than at the start, after two runs: the second neither doubled the events nor lost
  // any stored ones.
  EXPECT_EQ(DataSet(*Tree, dfnOrderBookHistory).RecordCount(), Stored + 5);

  // The save stores them with their author and order.
  Tree->PrepareSave(0);
  ASSERT_TRUE(Tree->GetOrderBookDataFrame()->Apply());
  auto& Db = S.Server->Database();
  // Held to the end of the test, so both queries read the database under the one lock.
  std::lock_guard G(Db.Lock());
  // Sorted by Id, the rows come back in the order of the expected events, and the indexes below
  // rely on that.
  auto Rows = Db.Query("SELECT Event, CreatorEmployeeId, OrderNumber FROM vko_orderbookhistory WHERE OrderBookId = 2 "
                       "AND CreatorEmployeeId = 7 AND Event IN (3361, 3323, 3310, 2003, 3331) ORDER BY Id")
                  .Rows;
  ASSERT_EQ(Rows.size(), 5u);
  EXPECT_EQ(Rows[0][0].AsInteger(), 3361);
  EXPECT_EQ(Rows[0][1].AsInteger(), 7);
  EXPECT_EQ(Rows[0][2].AsInteger(), 1);
  // The deleted transfer order kept its number in the history.
  EXPECT_EQ(Rows[3][2].AsInteger(), 2);
  // A tourist's event belongs to the whole book, so it has no order number.
  EXPECT_TRUE(Rows[4][2].IsNull());
  // Parameters are numbered from 1: number 2 is the second text of the expected event, the new
  // supplier number.
  EXPECT_EQ(Db.Query("SELECT p.ParamValue FROM vko_orderbookhistoryparam p JOIN vko_orderbookhistory h ON h.Id = "
                     "p.OrderBookHistoryId WHERE h.Event = 3361 AND p.ParamNo = 2")
                .Rows[0][0]
                .AsString(),
            "HT-5");
}
