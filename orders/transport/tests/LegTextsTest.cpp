// The texts and rules of a transport order leg's seats.
#include <gtest/gtest.h>

#include "orders/transport/vkoTranspLegTexts.h"
#include "runtime/pulVariants.h"

TEST(TranspLegTexts, SeatsCostsAndTicketTypes) {
  EXPECT_EQ(VarToTextDef(TranspDisplaySeat(false, 3), ""), "(#3)");
  // With the flag set the seat number 3 is not shown at all: the result is an empty value, not
  // "(#3)".
  EXPECT_TRUE(VarIsEmptyValue(TranspDisplaySeat(true, 3)));
  using K = TvkoTranspCostColumn;
  struct CostCase {
    K Column;
    int32_t Type;
    const char* Text;
  } Costs[] = {{K::Cost, 1, "(По тарифу)"},        {K::Cost, 2, ""},        {K::Commission, 2, ""},
               {K::NominalCost, 2, "(По тарифу)"}, {K::InitialCost, 2, "(По тарифу)"}, {K::Commission, 1, "(По тарифу)"}};
  // The type decides which columns refer to the tariff when empty: for type 1 Cost and Commission
  // do, for type 2 those two stay blank while NominalCost and InitialCost do.
  for (const auto& C : Costs) EXPECT_EQ(TranspEmptyCostText(C.Column, C.Type), C.Text) << int(C.Column) << " " << C.Type;
  struct TypeCase {
    bool Return;
    Variant Value;
    const char* Text;
  } Types[] = {{false, Variant(true), "Туда и обратно"}, {false, Variant(false), "Туда"}, {true, Variant(false), "Обратно"},
               {true, Variant(true), "Туда и обратно"},  {false, Variant::Null(), ""},    {true, Variant::Null(), ""}};
  // A stored true reads as a round trip on either leg. The leg's direction matters only for a
  // stored false, and null gives an empty text, not a one-way one.
  for (const auto& C : Types) EXPECT_EQ(TranspTicketTypeText(C.Return, C.Value), C.Text);
}

TEST(TranspLegTexts, TicketCellsAndFormats) {
  using T = TvkoTranspTicketCell;
  struct Case {
    bool Avoided;
    const char* Format;
    T Kind;
  } Cells[] = {{true, "PDF", T::Default}, {false, "", T::Edit}, {false, "ERR", T::ErrorLink}, {false, "PDF", T::Link}};
  // Annulment is decided before the format: an annulled ticket with "PDF" stays a plain cell.
  // Otherwise an empty format leaves the cell editable, and "ERR" gets its own kind of link.
  for (const auto& C : Cells) EXPECT_EQ(TranspTicketCellKind(C.Avoided, C.Format), C.Kind) << C.Format;
  struct FormatCase {
    const char* File;
    const char* Format;
  } Formats[] = {{"/home/u/ticket-555.pdf", "PDF"}, {"C:\\t\\e-ticket.Html ", "HTML"}, {"ticket", ""},
                 {"a.b/ticket", ""},                {"x.p/../d", ""},               {"t.averyverylongext", "AVERYVERYL"},
                 {"t.пдф", ""}};
  // The format is what follows the last dot of the last path part, trimmed, upper-cased and cut to
  // ten characters, so "averyverylongext" becomes "AVERYVERYL". A dot in a folder name does not
  // count ("a.b/ticket"), and a Cyrillic extension gives an empty format.
  for (const auto& C : Formats) EXPECT_EQ(TranspTicketFormatOfFile(C.File), C.Format) << C.File;
}

TEST(TranspLegTexts, WhichSeatCellsTheUserEdits) {
  using C = TvkoTranspSeatColumn;
  TvkoTranspSeatEditState Open;
  // All rights are granted here, so each state copied from this one below differs by a single
  // change, and a refused cell can be traced to that change.
  Open.MayChangeConfirmed = Open.ChangeCost = Open.SupplierPenalty = Open.CustomerPenalty = Open.SupplierOrderNumber = true;
  Open.TouristTypeId = 1;
  TvkoTranspSeatEditState Annulled = Open;
  Annulled.IsAvoided = true;
  TvkoTranspSeatEditState NoSeat = Open;
  NoSeat.TouristTypeId = 2;
  TvkoTranspSeatEditState Agent = Open;
  Agent.AgentClient = true;
  TvkoTranspSeatEditState NoConfirmation = Open;
  NoConfirmation.ConfirmedEmpty = true;
  TvkoTranspSeatEditState NoRights;
  NoRights.TouristTypeId = 1;
  // The rights keep their defaults in this state and the row rule is refused, yet the tourist cell
  // must still be editable, unlike the cost, the reservation number and the other cells.
  NoRights.ConfirmedRowRule = false;
  struct Case {
    const char* Name;
    // A reference, not a copy: the states above must outlive the table, and changing one after the
    // table is built would change its cases too.
    const TvkoTranspSeatEditState& State;
    C Column;
    bool Editable;
  } Cases[] = {
      {"open confirmed", Open, C::Confirmed, true},           {"agency confirmed", Agent, C::Confirmed, false},
      {"no confirmation needed", NoConfirmation, C::Confirmed, false}, {"annulled confirmed", Annulled, C::Confirmed, false},
      {"cost", Open, C::Cost, true},                           {"no-seat cost", NoSeat, C::Cost, false},
      {"no-seat commission", NoSeat, C::Commission, true},     {"no rights cost", NoRights, C::Cost, false},
      {"annulled tourist", Annulled, C::Tourist, false},       {"tourist", NoRights, C::Tourist, true},
      {"open supplier penalty", Open, C::SupplierPenalty, false}, {"annulled supplier penalty", Annulled, C::SupplierPenalty, true},
      {"no-seat customer penalty", NoSeat, C::CustomerPenalty, false}, {"ticket", Open, C::TicketNumber, true},
      {"annulled ticket", Annulled, C::TicketNumber, false},   {"no rights reservation", NoRights, C::ReservationNumber, false},
      {"other", Open, C::Other, true},                         {"other of a confirmed row", NoRights, C::Other, false},
  };
  // Annulment works in opposite ways: it locks the confirmation, tourist and ticket cells but
  // opens the supplier penalty, which is locked on an open seat. Tourist type 2 loses the cost and
  // customer penalty cells but keeps the commission.
  for (const auto& K : Cases) EXPECT_EQ(TranspSeatCellEditable(K.Column, K.State), K.Editable) << K.Name;
  // The column shows with the first and third flags set and the other two clear. The next three
  // checks flip the fourth, the second and the first flag one at a time, and each flip alone hides
  // it.
  EXPECT_TRUE(TranspInitialCostSeatColumnVisible(true, false, true, false));
  EXPECT_FALSE(TranspInitialCostSeatColumnVisible(true, false, true, true));
  EXPECT_FALSE(TranspInitialCostSeatColumnVisible(true, true, true, false));
  EXPECT_FALSE(TranspInitialCostSeatColumnVisible(false, false, true, false));
}
