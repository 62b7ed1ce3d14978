// The transport contracts on the stand-in over its socket front with real sessions: a contract read
// with its blocks and seat quotas, a block's times and booking hold and the seat quotas changed in
// one save under the edit privilege, and refused (saving nothing) when a seat quota names another
// contract's block, has negative places, no timetable or a given date outside its block, when a
// block's time, day difference or hold is impossible, or when a block is added or its trip changed.
#include <gtest/gtest.h>

#include <functional>
#include <mutex>

#include "appserver/tests/TestCards.h"
#include "appserver/tests/TestFronts.h"
#include "appserver/tests/TestLogin.h"
#include "appserver/tests/TestNested.h"
#include "clientdata/pulDBClient.h"
#include "protocol/protNewKeys.h"
#include "protocol/protTranspContract.h"
#include "runtime/pulVariants.h"

namespace {

namespace TC = protTranspContract;

// A front session that can also open a contract as a card. Each call to Contract builds a new data
// set, so unsaved edits in one card don't show up in the next.
struct TUser : TFrontSession {
  using TFrontSession::TFrontSession;
  std::unique_ptr<TCardDataSet> Contract(int32_t Id) { return OpenCard(*this, TC::vko_TranspContract_Edit, "Id", Variant(Id)); }
};

std::string Value(TFrontServer& S, const std::string& Sql) {
  std::lock_guard G(S.Server->Database().Lock());
  const auto R = S.Server->Database().Query(Sql);
  return R.Rows.empty() || R.Rows[0][0].IsNull() ? std::string("<none>") : VarToStr(R.Rows[0][0]);
}

// Leaves the cursor on the row with this Id, since the callers read, edit or delete the current
// row. FAIL() needs a void function, so the result is the cursor position and not a return value.
void GoTo(TDataSet& Rows, int32_t Id) {
  for (Rows.First(); !Rows.Eof(); Rows.Next())
    if (Rows.FieldByName("Id")->AsInteger() == Id) return;
  FAIL() << "no row " << Id;
}

// Moves to the row, then wraps Change in Edit and Post. Post completes the edit in the nested data
// set only; the database sees it when the contract's own data set calls ApplyUpdates.
template <class F>
void EditRow(TDataSet& Rows, int32_t Id, F&& Change) {
  GoTo(Rows, Id);
  Rows.Edit();
  Change(Rows);
  Rows.Post();
}

}  // namespace

TEST(TranspContracts, AContractIsReadWithItsBlocksAndSeatQuotas) {
  TFrontServer S("transpcontract_read");
  TUser Reader(S, "reader");
  auto D = Reader.Contract(1);
  ASSERT_EQ(D->RecordCount(), 1);
  EXPECT_EQ(D->FieldByName("DocNumber")->AsString(), "ТК-17/2027");
  auto Blocks = Nested(*D, TC::Field::vko_TranspQuota);
  EXPECT_EQ(Blocks->RecordCount(), 7);
  // Rows are looked up by Id, so the checks don't depend on the order in which the server sends
  // them.
  GoTo(*Blocks, 3);
  EXPECT_EQ(Blocks->FieldByName("Type")->AsInteger(), 3);
  EXPECT_EQ(Blocks->FieldByName("Mask")->AsInteger(), 1);
  // A stored hold of -1 is legal, which is why the refusal test goes down to -5.
  EXPECT_EQ(Blocks->FieldByName("TimeLimitMinutes")->AsInteger(), -1);
  EXPECT_EQ(Blocks->FieldByName("CalendarId")->AsInteger(), 1);
  auto Seats = Nested(*D, TC::Field::vko_SeatQuota);
  EXPECT_EQ(Seats->RecordCount(), 3);
  GoTo(*Seats, 1);
  EXPECT_EQ(Seats->FieldByName("Mask")->AsInteger(), 65);
  // The agency reads no contract.
  TUser Agency(S, "agency");
  // The refusal comes from opening the card, before there is anything to save.
  EXPECT_EQ(ServerErrorOf([&] { Agency.Contract(1); }), "as_AccessDenied");
}

TEST(TranspContracts, BlocksTimesAndSeatQuotasAreChangedInOneSave) {
  TFrontServer S("transpcontract_save");
  TUser Manager(S, "manager");
  auto D = Manager.Contract(1);
  auto Blocks = Nested(*D, TC::Field::vko_TranspQuota);
  auto Seats = Nested(*D, TC::Field::vko_SeatQuota);
  EditRow(*Blocks, 2, [](TDataSet& B) {
    // Times are fractions of a day: 70 / 1440 is 01:10. The check below multiplies by 1440 and
    // rounds, so floating-point error can't turn 70 into 69.999.
    B.FieldByName("ArrivalTime")->SetAsDateTime(TDateTime(70 / 1440.0));
    B.FieldByName("ArrivalDeltaDay")->SetAsInteger(1);
    B.FieldByName("TimeLimitMinutes")->SetAsInteger(150);
  });
  EditRow(*Seats, 2, [](TDataSet& Q) { Q.FieldByName("SeatQuantity")->SetAsInteger(25); });
  GoTo(*Seats, 3);
  // Delete acts on the current row, hence the GoTo just before it.
  Seats->Delete();
  Seats->Append();
  // -1 is a placeholder key; the server assigns the real one, which comes back in D->Keys after
  // the save.
  Seats->FieldByName("Id")->SetValue(Variant(-1));
  Seats->FieldByName("TranspQuotaId")->SetAsInteger(4);
  // Days are counted from 30 December 1899, so 46569 to 46599 is 1 to 31 July 2027.
  Seats->FieldByName("BeginDate")->SetAsFloat(46569);
  Seats->FieldByName("EndDate")->SetAsFloat(46599);
  Seats->FieldByName("Type")->SetAsInteger(4);
  Seats->FieldByName("Mask")->SetAsInteger(65);
  Seats->FieldByName("SeatQuantity")->SetAsInteger(2);
  Seats->Post();
  // One call sends the block edit and the seat quota's edit, deletion and insertion together.
  D->ApplyUpdates(0);
  EXPECT_EQ(Value(S, "SELECT CAST(ROUND(ArrivalTime * 1440) AS INTEGER) || ' ' || ArrivalDeltaDay || ' ' || TimeLimitMinutes "
                     "FROM vko_transpquota WHERE Id = 2"),
            "70 1 150");
  EXPECT_EQ(Value(S, "SELECT SeatQuantity FROM vko_seatquota WHERE Id = 2"), "25");
  EXPECT_EQ(Value(S, "SELECT COUNT(*) FROM vko_seatquota WHERE Id = 3"), "0");
  // Only the appended row needs a new key, so exactly one is expected; the query below finds the
  // row by it.
  ASSERT_EQ(D->Keys.size(), 1u);
  // The new row was never given a TranspContractId above, so the leading 1 shows that it was tied
  // to the contract it was nested in.
  EXPECT_EQ(Value(S, "SELECT TranspContractId || '/' || TranspQuotaId || '/' || Type || '/' || Mask FROM vko_seatquota WHERE Id = " +
                         std::to_string(D->Keys[0].Key)),
            "1/4/4/65");
  // The reader changes nothing.
  TUser Reader(S, "reader");
  // Opening the card stays outside the checked lambda: a reader may read the contract, and only
  // changing it is refused.
  auto R = Reader.Contract(1);
  EXPECT_EQ(ServerErrorOf([&] {
              EditRow(*Nested(*R, TC::Field::vko_SeatQuota), 2, [](TDataSet& Q) { Q.FieldByName("SeatQuantity")->SetAsInteger(1); });
              R->ApplyUpdates(0);
            }),
            "as_AccessDenied");
  // 25 is what the manager saved above, so the reader's 1 was not written.
  EXPECT_EQ(Value(S, "SELECT SeatQuantity FROM vko_seatquota WHERE Id = 2"), "25");
}

// A refused save keeps every block and seat quota as it was.
TEST(TranspContracts, ImpossibleBlocksAndSeatQuotasAreRefusedAndLoseNothing) {
  TFrontServer S("transpcontract_refuse");
  TUser Manager(S, "manager");
  // Joins the watched columns of every row into one text. COALESCE matters because in SQL a NULL
  // operand makes the whole concatenation NULL, and group_concat skips NULLs, so a row without a
  // date or hold would drop out of the comparison.
  auto Snapshot = [&] {
    return Value(S, "SELECT group_concat(Id || ':' || TranspQuotaId || ':' || Type || ':' || COALESCE(BeginDate, '') || ':' || "
                    "SeatQuantity, ',') FROM vko_seatquota") +
           Value(S, "SELECT group_concat(Id || ':' || TripId || ':' || ArrivalTime || ':' || ArrivalDeltaDay || ':' || "
                    "COALESCE(TimeLimitMinutes, ''), ',') FROM vko_transpquota");
  };
  const std::string Before = Snapshot();
  using TChange = std::function<void(TDataSet& Blocks, TDataSet& Seats)>;
  // Id and F are captured by value because the returned function runs later, in the loop, when
  // this call's parameters are gone.
  auto Seat = [](int32_t Id, std::function<void(TDataSet&)> F) -> TChange {
    return [Id, F](TDataSet&, TDataSet& Q) { EditRow(Q, Id, F); };
  };
  auto Block = [](int32_t Id, std::function<void(TDataSet&)> F) -> TChange {
    return [Id, F](TDataSet& B, TDataSet&) { EditRow(B, Id, F); };
  };
  // Each case breaks one rule, so the exact message tells which check refused it. For example, an
  // ArrivalTime of 1.25 is 30 hours, past the end of the day.
  const struct {
    const char* What;
    TChange Change;
    std::string Error;
  } Cases[] = {
      {"a seat quota on another contract's block", Seat(1, [](TDataSet& Q) { Q.FieldByName("TranspQuotaId")->SetAsInteger(5); }),
       "Места по расписанию: блок мест не относится к договору"},
      {"negative places", Seat(1, [](TDataSet& Q) { Q.FieldByName("SeatQuantity")->SetAsInteger(-1); }),
       "Места по расписанию: количество мест не может быть отрицательным"},
      {"no timetable",
       Seat(1,
            [](TDataSet& Q) {
              // Both dates are cleared, leaving the quota with neither a given date nor a period.
              Q.FieldByName("BeginDate")->Clear();
              Q.FieldByName("EndDate")->Clear();
            }),
       "Места по расписанию: расписание задано неверно"},
      {"a given date after its block",
       Seat(2,
            [](TDataSet& Q) {
              // 46753 is 1 January 2028; the same begin and end make it a single day.
              Q.FieldByName("BeginDate")->SetAsFloat(46753);
              Q.FieldByName("EndDate")->SetAsFloat(46753);
            }),
       "Места по расписанию: дата не входит в период действия блока мест"},
      {"a time of day beyond the day", Block(1, [](TDataSet& B) { B.FieldByName("ArrivalTime")->SetAsFloat(1.25); }),
       "Блок мест: неверное время"},
      {"an arrival before the departure day", Block(1, [](TDataSet& B) { B.FieldByName("ArrivalDeltaDay")->SetAsInteger(-1); }),
       "Блок мест: неверная разница в сутках"},
      {"a hold below any", Block(1, [](TDataSet& B) { B.FieldByName("TimeLimitMinutes")->SetAsInteger(-5); }),
       "Блок мест: неверный тайм-лимит брони"},
      {"a block's trip changed", Block(1, [](TDataSet& B) { B.FieldByName("TripId")->SetAsInteger(503); }),
       "Блок мест: поле «TripId» не изменяется в этом документе"},
      {"a block added",
       [](TDataSet& B, TDataSet&) {
         // Written out without EditRow, which needs an existing row to move to.
         B.Append();
         B.FieldByName("Id")->SetValue(Variant(-1));
         B.FieldByName("ShortName")->SetAsString("Новый");
         B.FieldByName("TripId")->SetAsInteger(501);
         B.Post();
       },
       "Блок мест: записи не добавляются и не удаляются в этом документе"},
  };
  for (const auto& C : Cases) {
    // The card is opened anew for each case, so a refused change left in the previous data set
    // can't be sent again and cause the next error.
    auto D = Manager.Contract(1);
    auto Blocks = Nested(*D, TC::Field::vko_TranspQuota);
    auto Seats = Nested(*D, TC::Field::vko_SeatQuota);
    // The edit and the save run in one lambda, so an error raised by either is compared with the
    // expected text.
    EXPECT_EQ(ServerErrorOf([&] {
                C.Change(*Blocks, *Seats);
                D->ApplyUpdates(0);
              }),
              C.Error)
        << C.What;
  }
  // Compared once after all the cases, so a partial write by any of them would show here.
  EXPECT_EQ(Snapshot(), Before);
}
