// Who booked a cell of the transport board: the folding of the server's records into lines by
// owner, quota and block, the owner kinds, and the dialog over the stand-in's answer.
#include <QApplication>
#include <QTreeWidget>
#include <gtest/gtest.h>

#include "orders/transport/vkoTranspReservationInfoDlg.h"
#include "runtime/pulVariants.h"

namespace {

Variant V(int32_t I) { return Variant(I); }
const Variant N = Variant::Null();
TvkoReservationInfoRecord Rec(Variant Author, Variant Quota, Variant Block, Variant Status, Variant Quantity) {
  TvkoReservationInfoRecord R;
  R.AuthorId = Author;
  R.QuotaId = Quota;
  R.BlockId = Block;
  R.Status = Status;
  R.Quantity = Quantity;
  return R;
}

std::string Quantities(const TvkoReservationInfoLine& L) {
  std::string Out;
  for (const Variant& Q : L.Quantities) Out += (Out.empty() ? "" : ",") + (VarIsEmptyValue(Q) ? std::string("-") : VarToStr(Q));
  return Out;
}

}  // namespace

TEST(ReservationInfo, RecordsFoldIntoLinesByOwnerQuotaAndBlock) {
  struct Case {
    const char* Name;
    std::vector<TvkoReservationInfoRecord> Records;
    bool ByQuota;
    std::vector<std::string> Lines;  // the status columns of each line
  } Cases[] = {
      // One owner, statuses 1, 1 and 4 with 2, 3 and 1 seats: one line, "Бронь" 5 and "Оплачено" 1.
      {"one owner", {Rec(V(1), V(1), N, V(1), V(2)), Rec(V(1), V(1), N, V(1), V(3)), Rec(V(1), V(1), N, V(4), V(1))}, true,
       {"-,5,-,-,1,-,-,-"}},
      // Status 5 adds to no column but makes its line when it comes first.
      {"status 5 first", {Rec(V(2), V(1), N, V(5), V(4)), Rec(V(2), V(1), N, V(2), V(1))}, true, {"-,-,1,-,-,-,-,-"}},
      // No status: being drawn up; 6, 7, 8 after 4.
      {"every column", {Rec(V(1), V(1), N, N, V(1)), Rec(V(1), V(1), N, V(3), V(2)), Rec(V(1), V(1), N, V(6), V(3)),
                        Rec(V(1), V(1), N, V(7), V(4)), Rec(V(1), V(1), N, V(8), V(5))}, true, {"1,-,-,2,-,3,4,5"}},
      // A Null quantity adds nothing.
      {"null quantity", {Rec(V(1), V(1), N, V(1), N), Rec(V(1), V(1), N, V(1), V(2))}, true, {"-,2,-,-,-,-,-,-"}},
      // Quotas and blocks part the lines of one owner for transport, not for a hotel.
      {"quotas and blocks", {Rec(V(1), V(1), N, V(1), V(2)), Rec(V(1), V(2), N, V(1), V(3)), Rec(V(1), V(1), V(7), V(1), V(1))}, true,
       {"-,2,-,-,-,-,-,-", "-,3,-,-,-,-,-,-", "-,1,-,-,-,-,-,-"}},
      {"by owner only", {Rec(V(1), V(1), N, V(1), V(2)), Rec(V(1), V(2), N, V(1), V(3)), Rec(V(2), V(1), V(7), V(1), V(1))}, false,
       {"-,5,-,-,-,-,-,-", "-,1,-,-,-,-,-,-"}},
  };
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.Name);
    const auto Lines = FoldReservationInfo(C.Records, C.ByQuota);
    ASSERT_EQ(Lines.size(), C.Lines.size());
    for (size_t I = 0; I < Lines.size(); ++I) EXPECT_EQ(Quantities(Lines[I]), C.Lines[I]);
  }
}

TEST(ReservationInfo, TheOwnerKindIsTheFirstGivenOfCardSubagencyAgencyAndOrganisation) {
  struct Case {
    Variant Org, Agency, Subagency, Card;
    int Kind;
  } Cases[] = {{N, N, N, N, 0},       {V(5), N, N, N, 1},    {V(5), V(3), N, N, 2},
               {V(5), V(3), V(8), N, 3}, {V(5), V(3), V(8), V(9), 4}, {N, N, V(8), V(9), 4}};
  for (const Case& C : Cases) {
    TvkoOwnerData O;
    O.OrgId = C.Org;
    O.TouragencyId = C.Agency;
    O.SubagencyId = C.Subagency;
    O.PersonalCardId = C.Card;
    EXPECT_EQ(O.Kind(), C.Kind);
  }
}

TEST(ReservationInfo, TheStatusColumnsAreTheEightOfTheDialog) {
  struct Case {
    Variant Status;
    int Column;
  } Cases[] = {{N, 0}, {V(1), 1}, {V(2), 2}, {V(3), 3}, {V(4), 4}, {V(5), -1}, {V(6), 5}, {V(7), 6}, {V(8), 7}, {V(0), -1}};
  for (const Case& C : Cases) EXPECT_EQ(ReservationStatusColumn(C.Status), C.Column) << VarToStr(C.Status);
  EXPECT_STREQ(ReservationStatusCaptions[6], "Предоплчено и закрыто");
}
