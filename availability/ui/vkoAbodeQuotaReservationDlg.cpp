/*
 * Offers the quota lines a hotel has for one stay and turns the rooms chosen on them into a single
 * reservation document. The registered hook builds the dialog from an order's request, fills in
 * the wanted rooms and the customer, and only then loads the lines, because loading reads both.
 * The loaded lines and the rows handed to the base dialog share one order: a row number indexes
 * either, and the column texts, the one-quota check and the document all depend on that. The hotel
 * set found while loading also supplies check-in and check-out hours when the order has no set of
 * its own.
 */
#include "availability/ui/vkoAbodeQuotaReservationDlg.h"

#include <QDialog>
#include <QLabel>
#include "controls/grid/garGridColumn.h"
#include "controls/grid/garGridDBDataController.h"
#include "controls/grid/garGridDBTableView.h"

#include <cmath>

#include "availability/ui/vkoReservationTouristGrid.h"
#include "clientdata/pulDBClient.h"
#include "controls/pulDialogs.h"
#include "framework/desktop/garDBExctvFrame.h"
#include "orders/boxes/vkoOrderBookTouristsEditDlg.h"
#include "orders/editor/vkoOrderBookEditFrm.h"
#include "orders/hotel/vkoAbodeOrderEditBx.h"
#include "orders/hotel/vkoAbodeOrderRules.h"
#include "tourism/hotelset/vkcHotelSetLoad.h"
#include "protocol/protAbodeReservation.h"
#include "runtime/pulVariants.h"
#include "tourism/common/vkcCommonLookups.h"
#include "tourism/common/vkcTextUtils.h"
#include "tourism/common/vkoBookingBuyer.h"
#include "tourism/common/vkoEnvironment.h"
#include "protocol/protAvailability.h"

namespace AvailField = protAvailability::Field;

namespace {

// A column missing from the server's reply reads as null, so the callers' conversions give 0,
// false or empty text instead of failing.
Variant Value(TDataSet& D, const char* Name) {
  TField* F = D.FindField(Name);
  return F ? F->Value() : Variant::Null();
}

// Falls back to the id as text when the lookup isn't registered or the id is empty, so a row still
// gets some label.
std::string PlacingName(const Variant& Id) {
  TpulCustomClientDataSet* L = FindVkcLookup("cdsRoomPlacingLookup");
  if (!L || VarIsEmptyValue(Id)) return VarToStr(Id);
  return GetReferenceRecordDisplayName(*L, Id, VkcCurrentLanguage(), true, "Name_MultiLanguage");
}

}  // namespace

TvkoAbodeQuotaReservationDialog::TvkoAbodeQuotaReservationDialog(TvkoReservationBoardLoadBox& Box,
                                                                 const TvkoAbodeReservationDialogRecord& Record,
                                                                 bool MayReserveAfterStopSale, QWidget* Parent)
    : TvkoAbodeReservationDialog(Box, Record, Parent), FBoard(Box), FMayReserveAfterStopSale(MayReserveAfterStopSale) {
  // The book's tourists take the places after the booking: none are asked for here.
  lTourists->hide();
  gvTourists->hide();
  // How each line books: from the quota, beyond it by request, or not while the sale is stopped.
  TgarGridColumn* Kind = gvMaster->AddColumn("", "gvMasterReservationKind");
  Kind->Caption = "Бронирование";
  Kind->Width = 200;
  Kind->Editing = false;
  // Text is taken from Lines at paint time, so the bounds check covers a grid that asks before the
  // lines are loaded. A stopped sale outranks the by-request flag: a line with both shows as
  // stopped.
  Kind->OnGetDisplayText = [this](const TgarGridDBDataController*, int Row) {
    if (Row < 0 || size_t(Row) >= Lines.size()) return std::string();
    const TvkoAbodeQuotaLine& L = Lines[size_t(Row)];
    return std::string(L.StopSale ? "Остановка продаж" : L.ByRequest ? "Из квоты, сверх — по запросу" : "Из квоты");
  };
  // Value and shown text come from one function, so the column's data can't differ from what it
  // displays.
  Kind->OnGetUnboundValue = [Kind](TgarGridDBDataController* C, int Row) { return Variant(Kind->OnGetDisplayText(C, Row)); };
  resize(780, 440);
}

// Each row's Id is the 1-based position of its source line, counted before stopped lines are
// skipped. With three lines, the second stopped and no right to reserve after a stop, the rows
// carry Ids 1 and 3; LoadQuotaLines uses them to find the source lines again.
std::vector<TvkoOfferRow> TvkoAbodeQuotaReservationDialog::OfferRowsOf(const std::vector<TvkoAbodeQuotaLine>& Lines,
                                                                       const std::string& CategoryName,
                                                                       bool MayReserveAfterStopSale) {
  std::vector<TvkoOfferRow> Rows;
  int32_t Id = 0;
  for (const TvkoAbodeQuotaLine& L : Lines) {
    ++Id;
    if (L.StopSale && !MayReserveAfterStopSale) continue;
    TvkoOfferRow R;
    R.Id = Id;
    R.HotelQuotaId = L.HotelQuotaId;
    R.HotelVisitTimetableId = L.HotelVisitTimetableId;
    R.RoomPlacingId = L.RoomPlacingId;
    R.Quantity = L.FreeRooms;
    R.ByRequest = L.ByRequest;
    // A stopped line gets this far only when the user may reserve after a stop of sale; it is then
    // marked for confirmation.
    R.Confirm = L.StopSale;
    R.Cost = L.Cost;
    R.CurrencyId = L.CurrencyId;
    R.ReservationLine = L.ReservationLine;
    // Without a category name the placing stands alone, so no stray comma leads the text.
    R.RoomCategoryName = CategoryName.empty() ? PlacingName(Variant(L.RoomPlacingId))
                                              : CategoryName + ", " + PlacingName(Variant(L.RoomPlacingId));
    R.QuotaName = L.QuotaName;
    if (!L.TimetableName.empty()) R.QuotaName += " (" + L.TimetableName + ")";
    Rows.push_back(std::move(R));
  }
  return Rows;
}

// Needs WantedRooms and Customer set beforehand. Returns false when no line is left to offer,
// including when every line was dropped for a stopped sale.
bool TvkoAbodeQuotaReservationDialog::LoadQuotaLines() {
  const TvkoAbodeReservationDialogRecord& R = Record();
  // The buyer's touragency contract and subagency card, as the booking sends them.
  std::shared_ptr<IvkoEnvironment> Buyer = Customer ? Customer : GetVkoEnvironment();
  const std::vector<Variant> BuyerArgs = BookingBuyerArgs(Buyer.get());
  // The arguments are positional: element 6 is left empty for the reply and read back after the
  // call, and the buyer's two values take places 7 and 8. The dates are cut to whole days, so a
  // stay from 45000.58 is asked for as 45000.
  std::vector<Variant> Args = {Variant(), Variant(VarToIntOrZero(R.HotelId)), Variant(VarToIntOrZero(R.RoomCategoryId)),
                               Variant(TDateTime(std::floor(R.BeginDate))), Variant(TDateTime(std::floor(R.EndDate))),
                               VarIsEmptyValue(R.BlockId) ? Variant() : Variant(VarToIntOrZero(R.BlockId)), Variant(),
                               BuyerArgs[5], BuyerArgs[6]};
  FBoard.CallServer(protAbodeReservation::QuotaChoices, Args);
  TpulClientDataSet Choices;
  Choices.SetData(Args[6]);
  std::vector<TvkoAbodeQuotaLine> All;
  // The set of the record's quota, else of the first quota offered.
  FQuotaHotelSetId = Variant::Null();
  // The first set met is kept as a fallback until the record's quota turns up. With record quota 7
  // and rows of quota 5 with set 20, then quota 7 with set 30, the result is 20 first, then 30,
  // and the loop stops. Rows without a set are passed over, even those of the record's own quota.
  for (Choices.First(); !Choices.Eof(); Choices.Next()) {
    const Variant Set = Value(Choices, "HotelSetId");
    if (VarIsEmptyValue(Set)) continue;
    if (VarIsEmptyValue(FQuotaHotelSetId) || VarToIntOrZero(Value(Choices, AvailField::HotelQuotaId)) == VarToIntOrZero(R.HotelQuotaId))
      FQuotaHotelSetId = Set;
    if (VarToIntOrZero(Value(Choices, AvailField::HotelQuotaId)) == VarToIntOrZero(R.HotelQuotaId)) break;
  }
  // Starts again from the first row, since the search for the set may have stopped midway.
  for (Choices.First(); !Choices.Eof(); Choices.Next()) {
    TvkoAbodeQuotaLine L;
    L.HotelQuotaId = VarToIntOrZero(Value(Choices, AvailField::HotelQuotaId));
    L.HotelVisitTimetableId = VarToIntOrZero(Value(Choices, AvailField::HotelVisitTimetableId));
    L.RoomPlacingId = VarToIntOrZero(Value(Choices, AvailField::RoomPlacingId));
    L.FreeRooms = VarToIntOrZero(Value(Choices, "FreeRooms"));
    L.ByRequest = VarToBoolDef(Value(Choices, "ByRequest"), false);
    L.StopSale = VarToBoolDef(Value(Choices, AvailField::StopSale), false);
    L.QuotaName = VarToStr(Value(Choices, AvailField::HotelQuotaShortName));
    L.DocNumber = VarToStr(Value(Choices, AvailField::DocNumber));
    L.TimetableName = VarToStr(Value(Choices, "VisitTimetableShortName"));
    L.ReservationLine = VarToStr(Value(Choices, "ReservationLine"));
    L.Cost = Value(Choices, "Cost");
    // Any kind of empty cost becomes null, so later code meets a single form of "no price".
    if (VarIsEmptyValue(L.Cost)) L.Cost = Variant::Null();
    L.CurrencyId = VarToIntOrZero(Value(Choices, "CurrencyId"));
    All.push_back(std::move(L));
  }
  // Must follow the search for the set above: for an order without its own set, the hours come
  // from the one just found.
  ApplyCheckTimes();
  std::vector<TvkoOfferRow> Rows = OfferRowsOf(All, R.RoomCategoryName, FMayReserveAfterStopSale);
  Lines.clear();
  // Lines is rebuilt in the order of the rows, without the skipped ones: Ids 1 and 3 pick All[0]
  // and All[2]. Dropping this step would make row numbers point at the wrong quota.
  for (const TvkoOfferRow& O : Rows) Lines.push_back(All[size_t(O.Id - 1)]);
  LoadOffers(std::move(Rows));
  // The dialog's data: the order box fills it with its set's offers of the stay.
  RecreateDlgData();
  // The rooms chosen before, each count on the first line of its quota, timetable and placing.
  int Start = -1;
  // A zero timetable or placing in a wanted entry matches any line of its quota. An entry that
  // matches no line is left out without a message.
  for (const TvkoAbodeWantedRooms& W : WantedRooms) {
    if (W.Count <= 0) continue;
    for (int Row = 0; Row < int(Lines.size()); ++Row) {
      const TvkoAbodeQuotaLine& L = Lines[size_t(Row)];
      if (L.HotelQuotaId != W.HotelQuotaId || (W.HotelVisitTimetableId != 0 && L.HotelVisitTimetableId != W.HotelVisitTimetableId) ||
          (W.RoomPlacingId != 0 && L.RoomPlacingId != W.RoomPlacingId))
        continue;
      // Adds to the count instead of replacing it, as two entries may land on the same line: 1
      // room and then 2 give 3.
      SetRoomQuantity(Row, RoomQuantity(Row) + W.Count);
      // Keeps the first matched row, which the header below describes.
      if (Start < 0) Start = Row;
      break;
    }
  }
  // Else one room on the line the order stands on (else the first).
  for (int Row = 0; Row < int(Lines.size()) && Start < 0; ++Row)
    if (VarToIntOrZero(R.HotelQuotaId) == Lines[size_t(Row)].HotelQuotaId &&
        (VarIsEmptyValue(R.HotelVisitTimetableId) ||
         VarToIntOrZero(R.HotelVisitTimetableId) == Lines[size_t(Row)].HotelVisitTimetableId))
      Start = Row;
  // Runs only while nothing is chosen, so rooms restored above aren't overwritten.
  if (!Lines.empty() && ChosenRooms() == 0) SetRoomQuantity(Start < 0 ? 0 : Start, 1);
  // The header tells the line started on: its quota and the rooms it has left.
  if (!Lines.empty()) {
    const TvkoAbodeQuotaLine& L = Lines[size_t(Start < 0 ? 0 : Start)];
    cbHotelQuotaId->setText(QString::fromStdString(L.DocNumber.empty() ? L.QuotaName
                                                                       : L.QuotaName + " (договор " + L.DocNumber + ")"));
    teAvailibleRoomQuantity->setText(QString::number(L.FreeRooms));
  }
  return !Lines.empty();
}

// Changes the stay's moments only when both are whole days; an hour on either one keeps both as
// they are. For example, 45000.0 equals its floor and counts as a day alone, while 45000.5 carries
// a time.
void TvkoAbodeQuotaReservationDialog::ApplyCheckTimes() {
  const TvkoAbodeReservationDialogRecord& R = Record();
  // An order's own moments stay; days alone take the hours of the set in force on them.
  const bool DaysOnly = R.BeginDateTime == std::floor(R.BeginDateTime) && R.EndDateTime == std::floor(R.EndDateTime);
  const Variant Set = OffersHotelSetId();
  if (!DaysOnly || VarIsEmptyValue(Set)) return;
  TvkcHotelSetLoad Load([this](TgarClientDataSet& D) { FBoard.ConnectLikeBoard(D); });
  try {
    if (!Load.LoadHotelSet(Set, R.BeginDate, R.EndDate)) return;
    // Works on copies and hands them over last, so an exception while the hours are applied leaves
    // the dialog's moments untouched.
    double Begin = R.BeginDate, End = R.EndDate;
    Load.ApplyCheckTimes(Begin, End);
    SetStayDateTimes(Begin, End);
  } catch (const std::exception&) {
    // A set without hours for these days: the header shows the days.
  }
}

// Still null when neither the order nor any offered quota has a set, so callers must check for it
// as ApplyCheckTimes does.
Variant TvkoAbodeQuotaReservationDialog::OffersHotelSetId() const {
  const TvkoAbodeReservationDialogRecord& R = Record();
  // An order without its set yet takes the one of the quota it starts on.
  return VarIsEmptyValue(R.HotelSetId) ? FQuotaHotelSetId : R.HotelSetId;
}

// Incomplete placing is always reported as false, since no tourists are seated in this dialog.
std::string TvkoAbodeQuotaReservationDialog::BuildDocumentText(bool& IncompletePlacing) {
  IncompletePlacing = false;
  TpulCustomClientDataSet* Placings = FindVkcLookup("cdsRoomPlacingLookup");
  // Every chosen line's rooms in one document: the server books them as one order.
  std::vector<TvkoAbodeReservationRooms> Rooms;
  for (int Row = 0; Row < OfferCount() && size_t(Row) < Lines.size(); ++Row) {
    const int32_t Count = RoomQuantity(Row);
    if (Count <= 0) continue;
    // The server's own reservation line goes back unchanged with the count. The places are added
    // from the placing lookup; without that lookup the room is still sent, with no places.
    TvkoAbodeReservationRooms R{Lines[size_t(Row)].ReservationLine, Count, {}};
    if (Placings)
      for (const TvkoPlaceRow& P : PlacesOfPlacing(*Placings, Variant(Lines[size_t(Row)].RoomPlacingId)))
        R.Places.emplace_back(P.TouristTypeId, P.IsAdditional);
    Rooms.push_back(std::move(R));
  }
  return BuildAbodeReservationDocument(Rooms);
}

// All chosen lines must share one quota and one timetable, while their placings may differ. Quota
// 7 with timetable 2 in two placings passes; quota 7 with timetables 2 and 3 is refused with a
// message. With no rooms chosen it returns true, so it doesn't test for an empty choice.
bool TvkoAbodeQuotaReservationDialog::CanBook() {
  const TvkoAbodeQuotaLine* First = nullptr;
  for (int Row = 0; Row < OfferCount() && size_t(Row) < Lines.size(); ++Row) {
    if (RoomQuantity(Row) <= 0) continue;
    const TvkoAbodeQuotaLine& L = Lines[size_t(Row)];
    if (!First) First = &L;
    else if (L.HotelQuotaId != First->HotelQuotaId || L.HotelVisitTimetableId != First->HotelVisitTimetableId) {
      ShowError(OneQuotaLinePerOrderText);
      return false;
    }
  }
  return true;
}

std::string TvkoAbodeQuotaReservationDialog::ReserveErrorText(int32_t Code) const {
  switch (Code) {
    case -3: return "Бронирование невозможно: квота не предлагает выбранные номера на эти даты";
    case -6: return "Недостаточно номеров для бронирования, а бронирование по запросу квота не допускает";
    case -7: return "Бронирование на прошедшие даты невозможно";
    case -8: return "Продажа номеров по квоте остановлена";
    case protAbodeReservation::BlockNotForBuyerCode: return protAbodeReservation::BlockNotForBuyerText;
  }
  // An unlisted code is still reported with its number, so the user has something to quote.
  return "Операция бронирования завершилась неудачно (код " + std::to_string(Code) + ")";
}

// The plain dates select the offers, while the date-times decide in ApplyCheckTimes whether the
// order already has its own hours; both pairs have to be copied.
TvkoAbodeReservationDialogRecord TvkoAbodeQuotaReservationDialog::RecordOf(const TvkoAbodeReservationRequest& Request) {
  TvkoAbodeReservationDialogRecord R;
  R.HotelId = Request.HotelId;
  R.RoomCategoryId = Request.RoomCategoryId;
  R.HotelSetId = Request.HotelSetId;
  R.BeginDate = Request.BeginDate;
  R.EndDate = Request.EndDate;
  R.BeginDateTime = Request.BeginDateTime;
  R.EndDateTime = Request.EndDateTime;
  R.HotelQuotaId = Request.HotelQuotaId;
  R.HotelVisitTimetableId = Request.HotelVisitTimetableId;
  R.OrderNumber = Request.OrderNumber;
  R.DocNumber = Request.DocNumber;
  R.HotelName = Request.HotelName;
  R.RoomCategoryName = Request.RoomCategoryName;
  // The block group chosen on the order: its rooms are held in that block.
  if (!VarIsEmptyValue(Request.AbodeBlockGroupId)) R.BlockId = Request.AbodeBlockGroupId, R.BlockName = Request.BlockName;
  // The book's tourists are seated after the booking: the dialog asks for none.
  R.Adults = 0;
  return R;
}

void RegisterAbodeQuotaReservationDialog() {
  AbodeReservationDialogHook() = [](TvkoOrderBookAbodeOrderEditBox& Box, const TvkoAbodeReservationRequest& Request) {
    // Declared before the dialog that is built over it, so it is destroyed after the dialog.
    TvkoReservationBoardLoadBox Board;
    // The hotel set (hours, footer, seating) is read over the desktop's connection.
    if (DesktopConnectionBrokerHook()) Board.SetBroker(DesktopConnectionBrokerHook()());
    TvkoAbodeQuotaReservationDialog Dialog(Board, TvkoAbodeQuotaReservationDialog::RecordOf(Request),
                                           Board.CanReserveAfterStopSale(), &Box);
    // Has to be set before LoadQuotaLines, which spreads these rooms over the lines.
    Dialog.WantedRooms = Request.Rooms;
    // The rooms go into the open book: its tourists are the ones to edit, its customer the buyer.
    if (TvkoOrderBookEditFrame* Editor = OrderBookEditorOf(&Box)) {
      Dialog.SetBookTouristListEdit(BookTouristListEdit(Editor->BookInterface()));
      try {
        // If this stays unset, LoadQuotaLines takes the buyer from the session's environment.
        if (Editor->vkoOrderBookCustomerBox) Dialog.Customer = Editor->vkoOrderBookCustomerBox->GetEnvironment();
      } catch (const std::exception&) {
        // No environment of the customer: the session's books, and the server decides on blocks.
      }
    }
    if (!Dialog.LoadQuotaLines()) {
      ShowWarning("Квоты отеля не предлагают номеров этой категории на эти даты");
      // An empty result tells the caller that nothing was booked; the same value is returned when
      // the dialog is cancelled.
      return Variant();
    }
    // A handler on the box replaces the modal run entirely, and its answer then counts as the
    // booking result.
    const bool Booked = Box.OnExecuteReservationDialog ? Box.OnExecuteReservationDialog(Dialog)
                                                       : Dialog.exec() == QDialog::Accepted;
    return Booked ? Dialog.BookedOrders : Variant();
  };
}

// Empties the hook, so the dialog is no longer reachable through it until it is registered again.
void UnregisterAbodeQuotaReservationDialog() { AbodeReservationDialogHook() = nullptr; }
