/*
 * Runs the hotel availability screen: search parameters become either a board of stays by date or
 * a merged list of priced offers, and a pick from either one becomes a reservation. The view owns
 * the load box, and the board dialog only borrows it, so parameters, offers and resources are
 * shared. Both paths fill a reservation record and meet in ExecuteStayReservation, which runs the
 * registry dialog and hands over the booked order. In request mode the picked offers go into an
 * availability request instead. Parameters are applied before each load or search, and the board
 * must be destroyed before the box.
 */
#include "availability/ui/vkoHotelAvailabilityView.h"

#include "availability/ui/vkoAbodePlacesAvailabilityViewFrm.h"
#include "availability/ui/vkoAbodeReservationRegistryClipboardDlg.h"
#include "availability/ui/vkoAbodeReservationRegistryDlg.h"
#include "availability/ui/vkoAvailabilityRequestOfferListDlg.h"
#include "availability/ui/vkoAvailabilityRequestViewFrm.h"
#include "availability/ui/vkoBoardOrderBook.h"
#include "availability/ui/zepAvailabilityRequestFrames.h"
#include "availability/vkoAvailabilityRequestStates.h"
#include "availability/ui/vkoHotelReservationBoardDlg.h"
#include "availability/ui/vkoTranspPlacesAvailabilityViewFrm.h"

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QDateEdit>
#include <QHBoxLayout>
#include <QCursor>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTableWidget>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>
#include <map>

#include "boards/grid/garAbstractDateGrid.h"
#include "controls/pulDialogs.h"
#include "controls/pulQtClock.h"
#include "framework/desktop/garDBExctvFrame.h"
#include "framework/ui/garDocOpen.h"
#include "orders/transport/vkoReservationInfoDlg.h"
#include "runtime/pulClassRegistry.h"
#include "runtime/pulTimezone.h"
#include "runtime/pulVariants.h"
#include "tourism/boxes/vkcTourLoadBoxes.h"
#include "tourism/common/vkcCommonDm.h"
#include "tourism/common/vkcCommonLookups.h"
#include "tourism/common/vkcReferenceNames.h"
#include "tourism/common/vkcTextUtils.h"
#include "tourism/common/vkoEnvironment.h"
#include "availability/ui/vkoAvailabilityUiTexts.h"
#include "protocol/protAvailability.h"
#include "protocol/protVkcCommon.h"

namespace AvailField = protAvailability::Field;
namespace LookupField = protVkcCommon::Field;

namespace {

using vko_availability_ui::FromDate;
using vko_availability_ui::Q;
using vko_availability_ui::ToDate;


// Turns free text into children's ages, treating anything that is not a digit as a separator. "5,
// 10" gives 5 and 10, and an empty text gives an empty list. The comma appended to the text closes
// a number that stands at its very end.
std::vector<int32_t> ParseAges(const std::string& Text) {
  std::vector<int32_t> Ages;
  std::string Part;
  for (char Ch : Text + ",") {
    if (Ch >= '0' && Ch <= '9') {
      // Digits past the second are dropped, which also keeps std::stoi within range: "5, 123"
      // gives 5 and 12.
      if (Part.size() < 2) Part += Ch;
    } else if (!Part.empty()) {
      Ages.push_back(std::stoi(Part));
      Part.clear();
    }
  }
  // At most six ages are kept; further ones are dropped silently, without a message to the user.
  if (Ages.size() > 6) Ages.resize(6);
  return Ages;
}

// Serves as the callback that opens the order made from clipboard text. An empty id means there is
// nothing to open, and it returns quietly.
void OpenOrderBookEditor(const Variant& OrderBookId) {
  if (VarIsEmptyValue(OrderBookId)) return;
  OpenEditFrameByName("TvkoOrderBookEditFrame", OrderBookId, true, false, false, false, nullptr, nullptr);
}

}  // namespace

// An offer carries only the ids of its hotel and room category, so the town and the room type take
// two steps: the id gives the town or type id through one lookup, and that id gives the name
// through another. Dates are written as dd.MM.yyyy.
std::string OfferRequestText(const TvkoOfferRow& O, int32_t Quantity) {
  const Variant Town = LookupValueOf("cdsHotelLookup", Variant(O.HotelId), LookupField::TownId);
  const Variant RoomType = LookupValueOf("cdsHotelRoomCategoryLookup", Variant(O.RoomCategoryId), LookupField::RoomTypeId);
  return RequestOfferText(O.HotelName, ReferenceNameOf("cdsTownLookup", Town), ToDate(O.BeginDate).toString("dd.MM.yyyy").toStdString(),
                          ToDate(O.EndDate).toString("dd.MM.yyyy").toStdString(), ReferenceNameOf("cdsRoomTypeLookup", RoomType),
                          O.RoomCategoryName, Quantity);
}

// Finds a tour under which the hotel is sold to this customer. The first tour of product type 0, 1
// or 2 that has at least one tour point wins, and its first point is taken. TourId and TourPointId
// are written only when the result is true, so callers must initialise them.
bool FindHotelTour(const Variant& CustomerOrgId, int32_t HotelId, Variant& TourId, Variant& TourPointId) {
  TvkcTourPointLoadBox Tours;
  Tours.SetParams(Variant::Null(), Variant(1), false, Variant::Null(), CustomerOrgId, Variant::Null(), Variant::Null(),
                  Variant::Null(), Variant(HotelId));
  for (const TvkoLightTour& T : LightToursOf(Tours, Tours.cdsTourPointLoad.get()))
    if ((T.ProductType == 0 || T.ProductType == 1 || T.ProductType == 2) && !T.TourPoints.empty()) {
      TourId = Variant(T.Id), TourPointId = Variant(T.TourPoints.front().first);
      return true;
    }
  return false;
}

// Drops the editing interface that OpenHandedOverBookIn returns, which gives it the plain
// signature the booking callbacks of the board and the view take by default.
void OpenHandedOverBook(const Variant& Booked, int32_t CustomerType) { OpenHandedOverBookIn(Booked, CustomerType, {}); }

// Opens the order the server built for a finished booking. A packet that is not a board booking
// shows an error and gives a null pointer, so a caller that uses the result must test it.
std::shared_ptr<IvkoOrderBookEditing> OpenHandedOverBookIn(const Variant& Booked, int32_t CustomerType,
                                                           const std::string& EditFrameClass) {
  if (!IsBoardBookPacket(Booked)) {
    ShowError("Операция бронирования завершилась неудачно. Ошибка при сохранении заявки");
    return nullptr;
  }
  // The rooms were placed by the dialog for the listed tourists: the editor keeps them placed.
  return OpenBoardOrderBookEditing(Booked, CustomerType, false, EditFrameClass);
}

// ---- the board ----------------------------------------------------------------------------------

TvkoHotelReservationBoardDialog::TvkoHotelReservationBoardDialog(TvkoReservationBoardLoadBox& Box, QWidget* Parent)
    : TgarResourceDialog(Parent), Box(Box) {
  // The dialog keeps a reference to the box and hangs callbacks on it, so the box must outlive the
  // dialog. The provider is set before Setup, and the hotel grid is reached only after Setup and
  // SetLoadBoxInterface have run.
  setObjectName("HotelReservationBoardDialog");
  setWindowTitle("Шахматка отелей");
  DataProviderTools = &Box;
  lRowInfo = new QLabel(this);
  lRowInfo->setObjectName("lRowInfo");
  lRowInfo->setText("Выберите заезд на шахматке");
  static_cast<QVBoxLayout*>(layout())->insertWidget(1, lRowInfo);
  Setup();
  SetLoadBoxInterface(Box.CalendarToolsRef());
  HotelGrid()->HotelTools = Box.HotelToolsRef();
  bOK->setText("Забронировать");
  bOK->setVisible(true);
  bCancel->setText("Закрыть");
  bCancel->setVisible(true);
  // Every earlier connection of the OK button is cut first. Otherwise a handler wired by the base
  // dialog would run along with the booking, and the board is meant to stay open after it.
  disconnect(bOK, nullptr, nullptr, nullptr);
  connect(bOK, &QPushButton::clicked, this, [this] {
    // Exceptions must not leave a Qt slot and unwind through the event loop, so each button
    // handler that can throw turns them into a message here.
    try {
      ExecuteReservationDialog();
    } catch (...) {
      ShowExceptionMessage(std::current_exception());
    }
  });
  bReservationInfo = new QPushButton("Информация о бронировании", this);
  bReservationInfo->setObjectName("bReservationInfo");
  bReservationInfo->setEnabled(false);
  bReservationInfo->setVisible(!Box.AgencyMode);
  // The OK button may sit in a nested layout, so all box layouts are searched for the one that
  // holds it. Inserting at its index puts the information button directly before it.
  for (QBoxLayout* B : findChildren<QBoxLayout*>())
    if (const int At = B->indexOf(bOK); At >= 0) {
      B->insertWidget(At, bReservationInfo);
      break;
    }
  connect(bReservationInfo, &QPushButton::clicked, this, [this] {
    try {
      ShowReservationInfo();
    } catch (...) {
      ShowExceptionMessage(std::current_exception());
    }
  });
  // Both steps are replaceable functions: how the booked order is opened and how the dialog is
  // run. The defaults open the order editor and run the dialog modally.
  OpenBookedOrderBook = OpenHandedOverBook;
  RunDialog = [](TvkoAbodeReservationDialog& D) { return D.exec(); };
  // A booking took rooms: the board shows what is left.
  Box.AfterReservationEvent = [this](TvkoReservationBoardLoadBox& Booked) {
    Booked.ClearResources();
    Booked.LoadResources();
    RefreshBoard();
  };
  resize(1000, 520);
}

TvkoHotelReservationBoardDialog::~TvkoHotelReservationBoardDialog() {
  // The callback captures this dialog while the box lives on, so it is cleared here; a later
  // reservation would otherwise call into a destroyed board. The grid goes next, while the box its
  // stop-sale callbacks read is still there.
  Box.AfterReservationEvent = nullptr;
  Grid.reset();
}

// Builds the grid for a board view and gives it the stop-sale data as callbacks, so it asks the
// box each time instead of holding a copy. The fixed columns name fields of the board's rows, and
// these names must match the ones read through LineValue.
std::unique_ptr<TgarCalendarDateGrid> TvkoHotelReservationBoardDialog::CreateResourceGrid(TgarBoardView* View) {
  auto G = std::make_unique<TvkoHotelReservationGrid>(View);
  G->Init();
  G->StopSalePeriods = [this] { return Box.GetStopSalePeriods(); };
  G->StopSaleOption = [this] { return Box.GetStopSaleOption(); };
  View->FixedColumns = {{"HotelName", "Отель", 130},
                        {"QuotaName", "Квота", 100},
                        {"TimetableName", "Заезд", 80},
                        {"RoomCategoryName", "Категория номера", 210}};
  return G;
}

// Runs on each change of the current cell. An item that is null or not a hotel cell resets the
// hint and the tooltip. CanShowReservationInfo, when set, decides alone whether the information
// button is enabled, except that agency mode keeps it hidden and disabled.
void TvkoHotelReservationBoardDialog::CurrentItemChanged(TgarDateIntervalItem* Item) {
  auto* H = dynamic_cast<TvkcHotelDateIntervalItem*>(Item);
  bReservationInfo->setVisible(!Box.AgencyMode);
  bReservationInfo->setEnabled(!Box.AgencyMode && (CanShowReservationInfo ? CanShowReservationInfo() : H != nullptr));
  // The label shows one line, so the line breaks of the selection hint become "; ".
  lRowInfo->setText(H ? QString::fromStdString(HotelGrid()->SelectionHint()).replace("\r\n", "; ")
                      : QString("Выберите заезд на шахматке"));
  lRowInfo->setToolTip(H ? QString::fromStdString(RowHint(H->RowId)) : QString());
}

std::string TvkoHotelReservationBoardDialog::RowHint(int32_t Line) {
  // The quota's name and contract, the block group's name and description, the timetable's
  // description: each where the row has one.
  std::string Hint = Box.erHotelQuotaLookupPropertiesGetVerboseHint(Box.LineValue(Line, "HotelQuotaId"));
  const Variant Group = Box.LineValue(Line, "GroupBlockId");
  if (!VarIsEmptyValue(Group)) AppendNonEmpty(Hint, Box.erGroupBlockLookupPropertiesGetVerboseHint(Group), "\r\n");
  std::string Description;
  Box.GetVisitTimetableDescription(Box.LineValue(Line, "HotelVisitTimetableId"), Box.LineValue(Line, "HotelQuotaId"), Description);
  AppendNonEmpty(Hint, Description, "\r\n");
  return Hint;
}

// Shows the bookings behind the selected cells in one non-modal window that is reused between
// calls. Gives a null pointer in agency mode or when no hotel cell is selected. A repeated call
// for the same row and period only brings the window forward, without loading again.
TvkoReservationInfoDialog* TvkoHotelReservationBoardDialog::ShowReservationInfo() {
  if (Box.AgencyMode) return nullptr;
  auto* First = dynamic_cast<TvkcHotelDateIntervalItem*>(Grid->GetSelectedItem());
  auto* Last = dynamic_cast<TvkcHotelDateIntervalItem*>(Grid->GetLastSelectedItem());
  if (!First) return nullptr;
  // The information covers a single row. When the selection ends on another row, or has no last
  // cell, the period shrinks to the first cell alone.
  if (!Last || Last->RowId != First->RowId) Last = First;
  const int32_t Line = First->RowId;
  TvkoHotelInfoCell Cell;
  Cell.HotelVisitTimetableId = Box.LineValue(Line, "HotelVisitTimetableId");
  Cell.RoomCategoryId = Box.LineValue(Line, "RoomCategoryId");
  Cell.HotelRsrvPartnerBlockId = Box.LineValue(Line, "HotelRsrvPartnerBlockId");
  Cell.BeginDate = First->BeginDate;
  Cell.EndDate = Last->EndDate;
  // One window for the cells: asked again, it comes to the front.
  if (FInfo && FInfo->IsSameRow(Cell)) {
    FInfo->showNormal();
    FInfo->raise();
    FInfo->activateWindow();
    return FInfo;
  }
  if (!FInfo) {
    FInfo = new TvkoReservationInfoDialog(this);
    FInfo->setModal(false);
  }
  try {
    FInfo->ShowRowInfo(Cell);
  } catch (...) {
    // A window whose load failed is destroyed and the pointer cleared, so that the next call
    // starts with a new window instead of taking a half-filled one as already showing the row. The
    // error still goes on to the caller.
    delete FInfo;
    FInfo = nullptr;
    throw;
  }
  // The hotel (the board's, else the row's), the room category and the period; the row's quota
  // and visit timetable under it.
  std::string Title = "О бронировании: ";
  Title += VarToTextDef(Box.LineValue(Line, "HotelName"), "");
  Title += ", ";
  Title += VarToTextDef(Box.LineValue(Line, "RoomCategoryName"), "");
  Title += ", ";
  // Cell dates can carry a time of day in their fraction; floor leaves the day, so a value of
  // 45000.58 is shown as the date of 45000.
  Title += ToDate(std::floor(Cell.BeginDate)).toString("dd.MM.yyyy").toStdString();
  Title += "-";
  Title += ToDate(std::floor(Cell.EndDate)).toString("dd.MM.yyyy").toStdString();
  FInfo->setWindowTitle(QString::fromStdString(Title));
  std::string Quota, Timetable;
  Box.GetHotelQuotaName(Box.LineValue(Line, "HotelQuotaId"), Quota);
  Box.GetVisitTimetableName(Box.LineValue(Line, "HotelVisitTimetableId"), Timetable);
  // A board without the quota and timetable tables names them from the row.
  if (Quota.empty()) Quota = VarToTextDef(Box.LineValue(Line, "QuotaName"), "");
  if (Timetable.empty()) Timetable = VarToTextDef(Box.LineValue(Line, "TimetableName"), "");
  std::string Info = "Квота ";
  Info += Quota;
  Info += ", ";
  Info += "График заезда: ";
  Info += Timetable;
  FInfo->lInfo->setText(QString::fromStdString(Info));
  FInfo->lInfo->setToolTip(QString::fromStdString(RowHint(Line)));
  return FInfo;
}

// Fills the reservation record from the selected cells. False means that no hotel cells are
// selected, that the selection spans two rows, or that the row is gone from the box; the record
// must not be used then. The dates are whole days, while BeginDateTime and EndDateTime keep the
// exact check-in and check-out moments.
bool TvkoHotelReservationBoardDialog::PickedStay(TvkoAbodeReservationDialogRecord& R) {
  TgarDateIntervalItemStorage* S = Grid->GetItemStorage();
  auto* First = dynamic_cast<TvkcHotelDateIntervalItem*>(S->FirstSelected());
  auto* Last = dynamic_cast<TvkcHotelDateIntervalItem*>(S->LastSelected());
  if (!First || !Last || First->RowId != Last->RowId) return false;
  const int32_t Line = First->RowId;
  // The picked row books its room category, quota, timetable and block; a row the board no longer
  // has books nothing.
  const std::unique_ptr<TvkoHotelMasterRecordInfo> Row = Box.CreateMasterRecordInfo(Line);
  if (!Row) return false;
  R.HotelId = Row->HotelId;
  R.HotelSetId = Box.LineValue(Line, "HotelSetId");
  R.RoomCategoryId = Row->RoomCategoryId;
  R.HotelQuotaId = Row->HotelQuotaId;
  R.HotelVisitTimetableId = Row->HotelVisitTimetableId;
  R.HotelName = VarToTextDef(Box.LineValue(Line, "HotelName"), "");
  R.RoomCategoryName = VarToTextDef(Box.LineValue(Line, "RoomCategoryName"), "");
  R.QuotaName = VarToTextDef(Box.LineValue(Line, "QuotaName"), "");
  // A line of a partner block books the block's rooms.
  R.BlockId = Row->HotelRsrvPartnerBlockId;
  if (!VarIsEmptyValue(R.BlockId)) R.BlockName = VarToTextDef(Box.LineValue(Line, "GroupBlockShortName"), "");
  R.BeginDate = std::floor(First->BeginDate), R.EndDate = std::floor(Last->EndDate);
  R.BeginDateTime = First->CheckInMoment, R.EndDateTime = Last->CheckOutMoment;
  // A stay can take only as many rooms as its tightest cell has: cells with 5, 2 and 4 rooms give
  // 2. INT32_MAX marks that no cell was counted and becomes 0 below. One cell that can be booked
  // by request is enough to make the quantity of the whole stay unknown.
  int32_t Rooms = INT32_MAX;
  bool Request = false;
  // Walks the item ids from the first cell to the last, which relies on the cells of a row being
  // numbered in date order. Ids that hold no hotel cell are skipped.
  for (int32_t I = First->Id; I <= Last->Id; ++I)
    if (auto* H = dynamic_cast<TvkcHotelDateIntervalItem*>(S->GetItem(I))) {
      Rooms = std::min(Rooms, H->RoomQuantity);
      Request = Request || H->CanByRequest != 0;
    }
  R.AvailableQuantity = Rooms == INT32_MAX ? 0 : Rooms;
  R.QuantityUnknown = Request;
  R.TourId = Box.BoardParams().TourId;
  R.Adults = Adults;
  R.ChildAges = ChildAges;
  if (CustomerInfo) R.Customer = CustomerInfo();
  return true;
}

// Books the stay selected on the board. The checks run from cheap to specific, and each one that
// fails ends the attempt before a dialog opens. True means that the booking was accepted, or
// whatever ReserveStay reports when that hook is set.
bool TvkoHotelReservationBoardDialog::ExecuteReservationDialog() {
  TvkoAbodeReservationDialogRecord R;
  if (!PickedStay(R)) {
    ShowWarning("Выберите заезд на шахматке");
    return false;
  }
  // PickedStay has succeeded on the same storage, so the first selected item is known to exist
  // here.
  auto* First = Grid->GetItemStorage()->FirstSelected();
  int32_t FirstCell = 0, LastCell = 0;
  // The stay's cells end on their check-out day: its length runs to the last night.
  if (!Box.CheckStayDuration(R.HotelVisitTimetableId, R.BeginDate, true, R.EndDate - 1)) return false;
  if (!Box.FindStayCells(First->RowId, R.BeginDate, R.EndDate, FirstCell, LastCell)) return false;
  // This check needs the first cell found just above, so the two cannot change places. It also
  // receives AfterStopSale, which travels to the dialog within the record.
  if (!Box.CheckStopSale(Box.LineOfVisitTimetable(R.HotelVisitTimetableId), FirstCell, R.BeginDateTime, R.AfterStopSale))
    return false;
  // A host that sets ReserveStay takes over the whole booking: neither the dialog below nor the
  // AfterReservation call that reloads the board runs for it.
  if (ReserveStay) return ReserveStay(R);
  if (!ExecuteStayReservation(Box, R, this, RunDialog, OpenBookedOrderBook)) return false;
  Box.AfterReservation(true);
  return true;
}

// The booking path shared by the board and the offer list. It checks the record, builds the
// registry dialog, gives it tours, search prices and offers in that order, presets rooms for
// picked offers and runs it. Found, Picked, Run and OpenBooked may all be empty. The result is
// true only when the dialog was accepted.
bool ExecuteStayReservation(TvkoReservationBoardLoadBox& Box, const TvkoAbodeReservationDialogRecord& R, QWidget* Parent,
                            const std::function<int(TvkoAbodeReservationDialog&)>& Run, const TvkoOpenBookedBook& OpenBooked,
                            const std::vector<TvkoOfferRow>* Found, double PriceTime, const TvkoPickedOffers* Picked) {
  CheckReservationRecord(R);
  // No order book is open here: the booking makes a new one from the registry dialog's header.
  std::unique_ptr<TvkoAbodeReservationRegistryDialog> Made = Box.ReservationDialogClass
                                                                ? Box.ReservationDialogClass(Box, R, Parent)
                                                                : std::make_unique<TvkoAbodeReservationRegistryDialog>(Box, R, Parent);
  TvkoAbodeReservationRegistryDialog& Dialog = *Made;
  try {
    TvkcTourPointLoadBox Tours;
    Tours.SetParams(R.TourId, Variant(1), false, Variant::Null(),
                    Box.DefaultCustomerOrgId ? Box.DefaultCustomerOrgId() : Variant::Null(), Variant::Null(), Variant::Null(),
                    Variant::Null(), R.HotelId);
    Dialog.SetTours(LightToursOf(Tours, Tours.cdsTourPointLoad.get()), Box.BoardParams().TourProductType, Box.BoardParams().TourPointId);
  } catch (const std::exception&) {
    // Without the tour lists the header page offers no tour; the booking asks for one.
  }
  // The prices of the earlier search and their time are handed over before the dialog loads its
  // offers, so that they are in place when the offers arrive.
  if (Found) Dialog.SetSearchPrices(*Found, PriceTime);
  Dialog.LoadOffers();
  if (Picked && !Picked->empty()) {
    // The rooms go to the same offers of the stay's search; when the search holds none of them,
    // the picked offers are booked as they were found.
    std::vector<std::pair<int32_t, int32_t>> Rows;
    // Offers are matched by their reservation line, since positions differ between two searches.
    // An empty line never matches, because two offers without one would otherwise count as the
    // same.
    for (const auto& [Offer, Rooms] : *Picked)
      for (size_t I = 0; I < Dialog.Offers.size(); ++I)
        if (!Offer.ReservationLine.empty() && Dialog.Offers[I].ReservationLine == Offer.ReservationLine)
          Rows.emplace_back(int32_t(I), Rooms);
    // Nothing matched, so the picked offers replace the dialog's list. Row numbers are then simply
    // positions in the new list: two picks become rows 0 and 1. With even one match this step is
    // skipped, and picks without a match get no rooms.
    if (Rows.empty()) {
      std::vector<TvkoOfferRow> Offers;
      for (const auto& [Offer, Rooms] : *Picked) {
        Rows.emplace_back(int32_t(Offers.size()), Rooms);
        Offers.push_back(Offer);
      }
      Dialog.LoadOffers(std::move(Offers));
    }
    // Quantities are set last because the row numbers refer to the list the dialog holds at the
    // end, after a possible replacement.
    for (const auto& [Row, Rooms] : Rows) Dialog.SetRoomQuantity(Row, Rooms);
  }
  if ((Run ? Run(Dialog) : Dialog.exec()) != QDialog::Accepted) return false;
  // No order book here takes the booking: the server built one; the host opens it.
  if (OpenBooked) OpenBooked(Dialog.BookedOrders, Dialog.BookedCustomerType);
  return true;
}

// ---- the view -----------------------------------------------------------------------------------

TvkoHotelAvailabilityViewFrame::TvkoHotelAvailabilityViewFrame(QWidget* Owner) : TbifExecutiveFrame(Owner) {
  // Builds the controls and wires them to the box. Everything outside the window, such as opening
  // an order, opening a request or finding a hotel's tour, goes through function members that get
  // defaults here and can be replaced later.
  setObjectName("vkoHotelAvailabilityViewFrame");
  Box = std::make_unique<TvkoReservationBoardLoadBox>();
  Box->CalendarLookup = []() -> TDataSet* {
    TvkcCommonData* Data = vkcCommonData();
    return Data ? Data->FindLookup("cdsCalendarLookup") : nullptr;
  };
  // The hook is tested before its call because it may be unset when no desktop is running; the box
  // then stays without a broker from here.
  if (DesktopConnectionBrokerHook()) Box->SetBroker(DesktopConnectionBrokerHook()());
  // Without an environment the customer is Null instead of an error, so the view can still be
  // built and the tours can still be asked for.
  Box->DefaultCustomerOrgId = []() -> Variant {
    try {
      return GetVkoEnvironment()->GetOrgId();
    } catch (const std::exception&) {
      return Variant::Null();
    }
  };
  Box->OnOffersProgress = [this](int32_t P, bool F, bool O) { OffersProgress(P, F, O); };
  auto* Main = layout() ? static_cast<QVBoxLayout*>(layout()) : new QVBoxLayout(this);
  auto* Params = new QWidget(this);
  auto* PL = new QHBoxLayout(Params);
  PL->setContentsMargins(4, 4, 4, 0);
  PL->addWidget(new QLabel("Отель:", Params));
  cbHotel = new QComboBox(Params);
  cbHotel->setObjectName("cbHotel");
  cbHotel->setMinimumWidth(180);
  // The entry for all hotels carries an invalid QVariant, and ApplyParams tells it from a real
  // hotel by isValid. It must not be given an id such as 0, which would be taken for a hotel.
  cbHotel->addItem("Все отели", QVariant());
  if (TvkcCommonData* Data = vkcCommonData())
    if (TgarClientDataSource* Hotels = Data->FindLookup("cdsHotelLookup")) {
      try {
        if (!Hotels->Active()) Hotels->Open();
        for (Hotels->First(); !Hotels->Eof(); Hotels->Next()) {
          TField* Name = Hotels->FindField(AvailField::ShortName);
          cbHotel->addItem(Q(Name ? Name->AsString() : ""), QVariant(Hotels->FieldByName(AvailField::Id)->AsInteger()));
        }
      } catch (...) {
        // Without the lookup the search goes over all hotels.
      }
    }
  PL->addWidget(cbHotel);
  PL->addWidget(new QLabel("Заезд с:", Params));
  deBeginDate = new QDateEdit(Params);
  deBeginDate->setObjectName("deBeginDate");
  deBeginDate->setCalendarPopup(true);
  deBeginDate->setDisplayFormat("dd.MM.yyyy");
  PL->addWidget(deBeginDate);
  PL->addWidget(new QLabel("по:", Params));
  deEndDate = new QDateEdit(Params);
  deEndDate->setObjectName("deEndDate");
  deEndDate->setCalendarPopup(true);
  deEndDate->setDisplayFormat("dd.MM.yyyy");
  PL->addWidget(deEndDate);
  // The default period starts 30 days from today and ends 60 days from today. The date comes from
  // the application's clock function rather than directly from QDate.
  const QDate Today = ClockCurrentDate();
  deBeginDate->setDate(Today.addDays(30));
  deEndDate->setDate(Today.addDays(60));
  PL->addWidget(new QLabel("Ночей:", Params));
  seNights = new QSpinBox(Params);
  seNights->setObjectName("seNights");
  seNights->setRange(1, 28);
  seNights->setValue(7);
  PL->addWidget(seNights);
  PL->addWidget(new QLabel("Взрослых:", Params));
  seAdults = new QSpinBox(Params);
  seAdults->setObjectName("seAdults");
  seAdults->setRange(1, 6);
  seAdults->setValue(2);
  PL->addWidget(seAdults);
  PL->addWidget(new QLabel("Возраст детей:", Params));
  eChildAges = new QLineEdit(Params);
  eChildAges->setObjectName("eChildAges");
  eChildAges->setPlaceholderText("5, 10");
  eChildAges->setMaximumWidth(90);
  PL->addWidget(eChildAges);
  PL->addStretch();
  Main->addWidget(Params);
  auto* Bar = new QWidget(this);
  auto* BL = new QHBoxLayout(Bar);
  BL->setContentsMargins(4, 0, 4, 0);
  btBoard = new QPushButton("Шахматка", Bar);
  btBoard->setObjectName("btBoard");
  btOffers = new QPushButton("Поиск предложений", Bar);
  btOffers->setObjectName("btOffers");
  btShowNew = new QPushButton("Показать новые предложения", Bar);
  btShowNew->setObjectName("btShowNew");
  btShowNew->setEnabled(false);
  btFromClipboard = new QPushButton("Заявка из буфера обмена", Bar);
  btFromClipboard->setObjectName("btFromClipboard");
  btRequest = new QPushButton("Просмотр стоимости и оформление заказа", Bar);
  btRequest->setObjectName("btRequest");
  btRequest->setToolTip("Стоимость выбранного предложения, в режиме запроса наличия: выбранные предложения в запрос");
  lRequestMode = new QLabel(Bar);
  lRequestMode->setObjectName("lRequestMode");
  lRequestMode->setText("<a href=\"aL\">Запросить наличие</a>");
  connect(lRequestMode, &QLabel::linkActivated, this, [this](const QString&) { ToggleRequestMode(); });
  lProgress = new QLabel("Задайте параметры и начните поиск", Bar);
  lProgress->setObjectName("lProgress");
  BL->addWidget(btBoard);
  BL->addWidget(btOffers);
  BL->addWidget(btShowNew);
  BL->addWidget(btFromClipboard);
  BL->addWidget(btRequest);
  BL->addWidget(lRequestMode);
  BL->addWidget(lProgress, 1);
  Main->addWidget(Bar);
  gvSummary = new QTableWidget(0, 6, this);
  gvSummary->setObjectName("gvSummary");
  gvSummary->setHorizontalHeaderLabels({"Категория номера", "Номеров", "Наличие", "Мин. цена", "Квот", "Акции"});
  gvSummary->verticalHeader()->hide();
  gvSummary->setEditTriggers(QAbstractItemView::NoEditTriggers);
  gvSummary->setMaximumHeight(160);
  Main->addWidget(gvSummary);
  gvOffers = new QTableWidget(0, 8, this);
  gvOffers->setObjectName("gvOffers");
  gvOffers->setHorizontalHeaderLabels({"Отель", "Категория номера", "Заезд", "Выезд", "Ночей", "Номеров", "Стоимость", "Акции"});
  // The action icons, and their hint while the mouse is over them.
  ActionHint = new TvkoActionHintWindow(this);
  ActionHint->hide();
  ActionHint->OnDetails = [this] {
    try {
      ShowActionDetails();
    } catch (...) {
      ShowExceptionMessage(std::current_exception());
    }
  };
  // Both tables get the same icon delegate and hover handling; only the column differs. Mouse
  // tracking is required, since without it Qt sends cellEntered only while a mouse button is held
  // down.
  for (QTableWidget* G : {gvSummary, gvOffers}) {
    const bool Summary = G == gvSummary;
    G->setItemDelegateForColumn(Summary ? SummaryActionsColumn : OfferActionsColumn, new TvkoActionIconDelegate(G));
    G->setMouseTracking(true);
    // The hint is rebuilt only when it is hidden or belongs to another table or row, which avoids
    // flicker within one cell. On leaving the column it stays while the cursor is over the hint
    // itself, so that the user can reach its details link.
    connect(G, &QTableWidget::cellEntered, this, [this, Summary](int Row, int Column) {
      if (Column == (Summary ? SummaryActionsColumn : OfferActionsColumn)) {
        if (!ActionHint->isVisible() || FHintSummary != Summary || FHintRow != Row) ShowActionHint(Summary, Row);
      } else if (!ActionHint->geometry().contains(QCursor::pos())) {
        ActionHint->hide();
      }
    });
  }
  gvOffers->verticalHeader()->hide();
  gvOffers->setEditTriggers(QAbstractItemView::NoEditTriggers);
  gvOffers->setSelectionBehavior(QAbstractItemView::SelectRows);
  Main->addWidget(gvOffers, 1);
  connect(btBoard, &QPushButton::clicked, this, [this] {
    try {
      OpenBoard();
    } catch (...) {
      ShowExceptionMessage(std::current_exception());
    }
  });
  connect(btOffers, &QPushButton::clicked, this, [this] {
    try {
      SearchOffers();
    } catch (...) {
      ShowExceptionMessage(std::current_exception());
    }
  });
  connect(btShowNew, &QPushButton::clicked, this, [this] { ShowOffers(); });
  connect(btFromClipboard, &QPushButton::clicked, this, [this] {
    try {
      BookFromClipboard();
    } catch (...) {
      ShowExceptionMessage(std::current_exception());
    }
  });
  connect(btRequest, &QPushButton::clicked, this, [this] {
    try {
      OrderPrice();
    } catch (...) {
      ShowExceptionMessage(std::current_exception());
    }
  });
  OpenOrderBook = OpenHandedOverBook;
  OpenAvailabilityRequest = [this](const Variant& Key) {
    OpenNewAvailabilityRequest(Key, this);
  };
  connect(gvOffers, &QTableWidget::cellDoubleClicked, this, [this](int Row, int) {
    try {
      OpenOffer(Row);
    } catch (...) {
      ShowExceptionMessage(std::current_exception());
    }
  });
  // The customer is asked for at each call, not once here, so a change of the environment's
  // organisation takes effect at the next request.
  TourOfHotel = [this](int32_t HotelId, Variant& TourId, Variant& TourPointId) {
    return FindHotelTour(Box->DefaultCustomerOrgId ? Box->DefaultCustomerOrgId() : Variant::Null(), HotelId, TourId, TourPointId);
  };
}

TvkoHotelAvailabilityViewFrame::~TvkoHotelAvailabilityViewFrame() {
  // The board's destructor still writes to the box, so the board has to go first.
  delete Board;
  Box.reset();
}

// Moves the controls' values into the box, and both the board and the offer search call it first.
// The new set is built aside and assigned only once it is valid, so a period that is too long
// throws and leaves the box's former parameters in place.
void TvkoHotelAvailabilityViewFrame::ApplyParams() {
  TvkoAbodeReservationLoadBoxParams P(Variant(TDateTime(FromDate(deBeginDate->date()))), Variant::Null(),
                                      cbHotel->currentData().isValid() ? Variant(cbHotel->currentData().toInt())
                                                                       : Variant::Null(),
                                      Box->GetAdditionalDays(), Variant(TDateTime(FromDate(deEndDate->date()))));
  P.TouristAgeArray = TouristAgeArray(seAdults->value(), ParseAges(eChildAges->text().toStdString()));
  // Equal minimum and maximum make the search look for exactly this number of nights.
  P.MinDuration = P.MaxDuration = Variant(seNights->value());
  // Prices in the customer's terms: the session's price list, currency and exchange rule.
  try {
    std::shared_ptr<IvkoEnvironment> Env = GetVkoEnvironment();
    P.PriceListId = Env->GetPriceListId(), P.CurrencyId = Env->GetCurrencyId(), P.ExchangeRuleId = Env->GetExchangeRuleId();
  } catch (const std::exception&) {
    // Without an environment the box refuses with its pricing message.
  }
  if (!P.IsValid()) throw Exception(PeriodTooLongText);
  bool Changed = false;
  Box->Params->AssignIfChanged(P, Changed);
}

// Shows the board for the current parameters. The dialog is created once and reused, so the guests
// and the resources are refreshed on every call. Old resources are cleared before loading, and the
// grid is redrawn only after that.
TvkoHotelReservationBoardDialog* TvkoHotelAvailabilityViewFrame::OpenBoard() {
  ApplyParams();
  if (!Board) {
    Board = new TvkoHotelReservationBoardDialog(*Box, window());
    // The pointer is kept between openings, so closing the window must only hide it.
    Board->setAttribute(Qt::WA_DeleteOnClose, false);
  }
  Board->Adults = seAdults->value();
  Board->ChildAges = ParseAges(eChildAges->text().toStdString());
  Box->ClearResources();
  Box->LoadResources();
  Board->RefreshBoard();
  Board->show();
  return Board;
}

// Changes the flag and the two captions that depend on it. The selection in the offer table is
// left alone, so offers picked before the switch can go into the request.
void TvkoHotelAvailabilityViewFrame::SetRequestMode(bool On) {
  if (RequestMode == On) return;
  RequestMode = On;
  lRequestMode->setText(On ? "<a href=\"aL\">Отменить запрос наличия</a>" : "<a href=\"aL\">Запросить наличие</a>");
  btRequest->setText(On ? "Просмотр и оформление запроса наличия" : "Просмотр стоимости и оформление заказа");
}

void TvkoHotelAvailabilityViewFrame::ToggleRequestMode() {
  // Switching off needs no check. Switching on looks at the topmost selected row, because
  // selectedRows comes in no promised order; rows 7 and 3 are judged by row 3. With nothing
  // selected the mode goes on at once.
  if (RequestMode) return SetRequestMode(false);
  // A request asks for rooms the search does not guarantee: the first picked offer must be on request.
  const QModelIndexList Picked = gvOffers->selectionModel()->selectedRows();
  int First = -1;
  for (const QModelIndex& I : Picked)
    if (First < 0 || I.row() < First) First = I.row();
  // A quantity of -1 marks rooms on request. Any other value, 0 included, is refused with the
  // warning.
  if (First >= 0 && size_t(First) < Box->Offers.size() && Box->Offers[size_t(First)].Quantity != -1) {
    ShowWarning("В выбранном предложении наличие номеров гарантировано");
    return;
  }
  SetRequestMode(true);
}

// Asks before a running request is given up. True means that the caller may go on: the mode was
// off, Keep was set, or the user confirmed and the mode is now off. False leaves the request as it
// was.
bool TvkoHotelAvailabilityViewFrame::LeaveRequestMode(bool Keep) {
  if (Keep || !RequestMode) return true;
  if (!ConfirmWarning("В выбранном предложении наличие номеров гарантировано. Отменить текущий запрос наличия?", -1, -1, mbCancel))
    return false;
  SetRequestMode(false);
  return true;
}

// One button serves both modes: in request mode it sends all selected rows to the request,
// otherwise it opens the booking of the current row alone.
void TvkoHotelAvailabilityViewFrame::OrderPrice() {
  if (RequestMode) {
    RequestAvailability();
    return;
  }
  const int Row = gvOffers->currentRow();
  if (Row < 0 || size_t(Row) >= Box->Offers.size()) {
    ShowWarning("Выберите предложение");
    return;
  }
  OpenOffer(Row);
}

void TvkoHotelAvailabilityViewFrame::SearchOffers() {
  // A new search starts without a request.
  SetRequestMode(false);
  // Parameters are applied before the tables are emptied, so when the period is refused the
  // earlier results stay on the screen.
  ApplyParams();
  gvSummary->setRowCount(0);
  gvOffers->setRowCount(0);
  lProgress->setText("Идёт поиск...");
  // Taken in UTC before the search starts and later passed along with the offers as the time of
  // their prices.
  OffersFoundAt = double(NowUTC());
  Box->StartOfferSearch();
  ShowOffers();
}

// Reports on the running search without touching the tables: arrived offers wait until the user
// asks for them, so rows do not move under the mouse. With 12 waiting offers the text reads "Идёт
// поиск, новых предложений: 12" and the button that shows them is enabled.
void TvkoHotelAvailabilityViewFrame::OffersProgress(int32_t Pending, bool Finished, bool Overloaded) {
  std::string Text = Finished ? "Поиск завершён" : "Идёт поиск";
  if (Pending > 0) Text += ", новых предложений: " + std::to_string(Pending);
  if (Overloaded) Text += " (сервер перегружен, ответы реже)";
  lProgress->setText(Q(Text));
  btShowNew->setEnabled(Pending > 0);
}

// Merges the waiting portions into the box's offers and redraws both tables. Row N of the offer
// table is always element N of Box->Offers, and OpenOffer, RequestAvailability and ActionRowOf
// index by that. Sorting the table on its own would make them act on the wrong offer.
void TvkoHotelAvailabilityViewFrame::ShowOffers() {
  Box->MergeOfferPortions();
  btShowNew->setEnabled(false);
  lProgress->setText(Q("Предложений: " + std::to_string(Box->Offers.size()) +
                       (Box->IsOfferPolling() ? ", идёт поиск" : ", поиск завершён")));
  const auto& Rows = Box->Summary.Rows();
  gvSummary->setRowCount(int(Rows.size()));
  static const char* const Levels[] = {"Нет свободных", "Только по запросу", "Мало", "Много"};
  for (size_t I = 0; I < Rows.size(); ++I) {
    const TvkoACTSummaryRow& R = Rows[I];
    // Summary rows hold only the category id, so the name is borrowed from the first offer of that
    // category and stays empty when there is none.
    std::string Name;
    for (const TvkoOfferRow& O : Box->Offers)
      if (O.RoomCategoryId == R.RoomCategoryId) {
        Name = O.HotelName + ": " + O.RoomCategoryName;
        break;
      }
    gvSummary->setItem(int(I), 0, new QTableWidgetItem(Q(Name)));
    gvSummary->setItem(int(I), 1, new QTableWidgetItem(R.Quantity < 0 ? QString("?") : QString::number(R.Quantity)));
    // The level is clamped to the four known names and colours, so a value of 5 is shown as 3 and
    // a negative one as 0 instead of reading past the arrays.
    auto* Level = new QTableWidgetItem(Levels[std::clamp(R.QuantityValue, 0, 3)]);
    static const QColor Colors[] = {Qt::red, QColor(192, 192, 192), Qt::yellow, Qt::green};
    Level->setBackground(Colors[std::clamp(R.QuantityValue, 0, 3)]);
    gvSummary->setItem(int(I), 2, Level);
    gvSummary->setItem(int(I), 3, new QTableWidgetItem(VarIsEmptyValue(R.MinPrice) ? QString()
                                                           : QString::number(R.MinPrice.AsCurrency().ToDouble(), 'f', 2)));
    // The list holds two entries for each quota, so a size of 6 is shown as 3.
    gvSummary->setItem(int(I), 4, new QTableWidgetItem(QString::number(R.HotelQuotaList.size() / 2)));
  }
  // The actions of the categories found; without them the search goes on unmarked.
  try {
    ActionMarks.Load(Rows, FromDate(deBeginDate->date()), FromDate(deEndDate->date()));
  } catch (const std::exception&) {
  }
  // Makes the cell for the action icons. It has no text: the action types lie under Qt::UserRole
  // for the column's delegate to draw. Setting the item into a table hands its ownership to that
  // table.
  auto Marks = [this](bool Summary, int Row) {
    int32_t Category = 0;
    TvkoActionRow R;
    ActionRowOf(Summary, Row, Category, R);
    QVariantList Types;
    for (int32_t T : ActionMarks.TypesOf(Category, R)) Types << T;
    auto* Item = new QTableWidgetItem();
    Item->setData(Qt::UserRole, Types);
    return Item;
  };
  for (size_t I = 0; I < Rows.size(); ++I) gvSummary->setItem(int(I), SummaryActionsColumn, Marks(true, int(I)));
  gvSummary->resizeColumnsToContents();
  // At most 2000 offers become rows, since each takes eight items. With 3500 found, the label
  // above says 3500 while the table ends at row 2000; the rest stay in the box.
  const size_t Shown = std::min<size_t>(Box->Offers.size(), 2000);
  gvOffers->setRowCount(int(Shown));
  for (size_t I = 0; I < Shown; ++I) {
    const TvkoOfferRow& O = Box->Offers[I];
    gvOffers->setItem(int(I), 0, new QTableWidgetItem(Q(O.HotelName)));
    gvOffers->setItem(int(I), 1, new QTableWidgetItem(Q(O.RoomCategoryName)));
    gvOffers->setItem(int(I), 2, new QTableWidgetItem(ToDate(O.BeginDate).toString("dd.MM.yyyy")));
    gvOffers->setItem(int(I), 3, new QTableWidgetItem(ToDate(O.EndDate).toString("dd.MM.yyyy")));
    gvOffers->setItem(int(I), 4, new QTableWidgetItem(QString::number(O.Nights)));
    gvOffers->setItem(int(I), 5, new QTableWidgetItem(O.Quantity < 0 ? QString("?") : QString::number(O.Quantity)));
    gvOffers->setItem(int(I), 6, new QTableWidgetItem(VarIsEmptyValue(O.Cost) ? QString()
                                                          : QString::number(O.Cost.AsCurrency().ToDouble(), 'f', 2)));
    gvOffers->setItem(int(I), OfferActionsColumn, Marks(false, int(I)));
  }
  gvOffers->resizeColumnsToContents();
}

// Translates a table row into the key for the action marks. A summary row gives only the category,
// so all its actions apply; an offer row adds contract, quota, whole-day dates and nights to
// narrow them. A row out of range gives category 0 and an empty key.
void TvkoHotelAvailabilityViewFrame::ActionRowOf(bool Summary, int Row, int32_t& RoomCategoryId, TvkoActionRow& R) const {
  RoomCategoryId = 0;
  R = TvkoActionRow();
  if (Summary) {
    // A category row: all the category's actions.
    const auto& Rows = Box->Summary.Rows();
    if (Row >= 0 && size_t(Row) < Rows.size()) RoomCategoryId = Rows[size_t(Row)].RoomCategoryId;
    return;
  }
  if (Row < 0 || size_t(Row) >= Box->Offers.size()) return;
  const TvkoOfferRow& O = Box->Offers[size_t(Row)];
  RoomCategoryId = O.RoomCategoryId;
  R.HotelContractId = O.HotelContractId, R.HotelQuotaId = O.HotelQuotaId;
  R.BeginDate = std::floor(O.BeginDate), R.EndDate = std::floor(O.EndDate), R.Duration = O.Nights;
}

// Places the hint ten pixels under the icon cell. False means that the row has no actions, and a
// hint still open for another row is hidden. The types are asked for with SIZE_MAX, while the cell
// icons use the default limit.
bool TvkoHotelAvailabilityViewFrame::ShowActionHint(bool Summary, int Row) {
  int32_t Category = 0;
  TvkoActionRow R;
  ActionRowOf(Summary, Row, Category, R);
  const std::vector<int32_t> Types = ActionMarks.TypesOf(Category, R, SIZE_MAX);
  if (Types.empty()) {
    ActionHint->hide();
    return false;
  }
  // ShowActionDetails has no row of its own and reads these two fields, so they must be set
  // whenever the hint is shown.
  FHintSummary = Summary, FHintRow = Row;
  ActionHint->Setup(Types);
  QTableWidget* G = Summary ? gvSummary : gvOffers;
  const QRect Cell = G->visualRect(G->model()->index(Row, Summary ? SummaryActionsColumn : OfferActionsColumn));
  ActionHint->move(G->viewport()->mapToGlobal(Cell.bottomLeft() + QPoint(0, 10)));
  ActionHint->show();
  return true;
}

void TvkoHotelAvailabilityViewFrame::ShowActionDetails() {
  int32_t Category = 0;
  TvkoActionRow R;
  ActionRowOf(FHintSummary, FHintRow, Category, R);
  // Hidden before the modal dialog opens, so the hint does not hang over it.
  ActionHint->hide();
  const std::vector<TvkoHotelActionDetail> Details = ActionMarks.DetailsOf(Category, R);
  if (Details.empty()) return;
  std::string Hotel, Name;
  // The caption takes its hotel and category names from the first offer of the category. If none
  // is loaded, both names stay empty and the dialog still opens.
  for (const TvkoOfferRow& O : Box->Offers)
    if (O.RoomCategoryId == Category) {
      Hotel = O.HotelName, Name = O.RoomCategoryName;
      break;
    }
  TvkoHotelActionDetailsDialog Dialog(window());
  Dialog.Setup(Details, std::string(ActionDetailsCaption) + Hotel + "-" + Name);
  if (RunActionDetails) RunActionDetails(Dialog);
  else Dialog.exec();
}

bool TvkoHotelAvailabilityViewFrame::BookFromClipboard() {
  const std::string Text = QApplication::clipboard()->text().toStdString();
  return ExecuteReservationFromClipboardText(Text, OpenOrderBookEditor, window());
}

// Starts a booking from an offer row. False covers a row outside the offers as well as a dialog
// that was not accepted. The record takes its own copies of the offer's values, because it is used
// through the whole run of the dialog.
bool TvkoHotelAvailabilityViewFrame::OpenOffer(int Row) {
  if (Row < 0 || size_t(Row) >= Box->Offers.size()) return false;
  const TvkoOfferRow& O = Box->Offers[size_t(Row)];
  TvkoAbodeReservationDialogRecord R;
  R.HotelId = Variant(O.HotelId), R.HotelSetId = Variant(O.HotelSetId), R.RoomCategoryId = Variant(O.RoomCategoryId);
  R.HotelQuotaId = Variant(O.HotelQuotaId), R.HotelVisitTimetableId = Variant(O.HotelVisitTimetableId);
  R.HotelName = O.HotelName, R.RoomCategoryName = O.RoomCategoryName, R.QuotaName = O.QuotaName;
  R.BeginDate = std::floor(O.BeginDate), R.EndDate = std::floor(O.EndDate);
  // A negative quantity means unknown, not a shortage: -1 becomes 0 available rooms with
  // QuantityUnknown set, while 4 stays 4 with the flag off.
  R.AvailableQuantity = std::max(0, O.Quantity), R.QuantityUnknown = O.Quantity < 0;
  R.TourId = Box->BoardParams().TourId;
  R.Adults = seAdults->value();
  R.ChildAges = ParseAges(eChildAges->text().toStdString());
  // The dialog searches the stay again; the prices the user chose by are the search's.
  return ExecuteStayReservation(*Box, R, window(), RunDialog, OpenOrderBook, &Box->Offers, OffersFoundAt);
}

// Collects the selected offers into one availability request and shows it for editing. True is
// returned only when a new request was made; an empty selection, a closed dialog and a cancelled
// request all give false.
bool TvkoHotelAvailabilityViewFrame::RequestAvailability() {
  std::vector<int> Rows;
  for (const QModelIndex& I : gvOffers->selectionModel()->selectedRows())
    if (size_t(I.row()) < Box->Offers.size()) Rows.push_back(I.row());
  // Sorted so that the request lists the offers in the order of the table, not in the order they
  // were selected.
  std::sort(Rows.begin(), Rows.end());
  if (Rows.empty()) {
    ShowWarning("Выберите предложения для запроса наличия");
    return false;
  }
  TvkoAvailabilityRequestOfferDataList List;
  std::map<int32_t, std::pair<Variant, Variant>> Tours;  // hotel → tour and tour point
  for (int Row : Rows) {
    const TvkoOfferRow& O = Box->Offers[size_t(Row)];
    // The tour is looked up once per hotel, as each lookup loads a tour list: offers of hotels 5,
    // 5 and 9 need two lookups. A hotel without a tour throws and stops the whole request before
    // the dialog is shown.
    auto It = Tours.find(O.HotelId);
    if (It == Tours.end()) {
      Variant Tour = Variant::Null(), Point = Variant::Null();
      if (!TourOfHotel || !TourOfHotel(O.HotelId, Tour, Point))
        throw Exception("Отель «" + O.HotelName + "» не продаётся ни в одном туре: запрос наличия невозможен");
      It = Tours.emplace(O.HotelId, std::make_pair(Tour, Point)).first;
    }
    const std::string Description = OfferRequestText(O, 1);
    // The lines come from the server when the request is sent.
    List.AddOffer(VarToIntOrZero(It->second.first), VarToIntOrZero(It->second.second), O.Id, O.BeginDate, O.EndDate,
                  Description, std::string(), 1, O.OnArrivalPayment);
  }
  const std::string& Ages = Box->BoardParams().TouristAgeArray;
  // The ages are raw bytes kept in a string, so they are passed with their length and not as text.
  List.TouristAgeArray = Ages.empty() ? Variant::Null() : VarArrayOfBytes(Ages.data(), Ages.size());
  const Variant Result = ShowAvailabilityRequestOfferListDialog(List, window());
  // Three outcomes are told apart here: an empty result keeps both the selection and the mode, 0
  // cancels the request, and any other value is the key of the new request.
  if (VarIsEmptyValue(Result)) return false;
  // "Отменить запрос" drops the picked offers and leaves the request mode; a new request opens.
  gvOffers->clearSelection();
  if (VarToIntOrZero(Result) == 0) {
    SetRequestMode(false);
    return false;
  }
  if (OpenAvailabilityRequest) OpenAvailabilityRequest(Result);
  return true;
}

// Has to run before the host opens one of these frames by class name, since the registry finds
// them by the registered string.
void RegisterAvailabilityViews() {
  RegisterExecutiveFrameClass<TvkoHotelAvailabilityViewFrame>("TvkoHotelAvailabilityViewFrame");
  RegisterAvailabilityRequestFrames();
  RegisterTranspPlacesAvailabilityView();
  RegisterPlacesAvailabilityViews();
}
