/*
 * Edits a transport order of an order book: it shows the order's leg and, for a round trip, the
 * other leg, and writes bookings, tourists, tickets, services and money into rows nested as order,
 * seat, service. The legs' requests run through OnLeg, which puts the shared order cursor on the
 * leg's row and back, and end in RefreshSeats, which rebuilds both legs from the rows. Rows enter
 * editing from the order inwards and are applied from the innermost out. Other orders are mostly
 * read on clones, so the shown row stays put. Seats held at the server are remembered until the
 * book is saved or the edit cancelled.
 */
#include "orders/transport/vkoOrderBookTripOrderEditBx.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDate>
#include <QDateEdit>
#include <QFile>
#include <QFileInfo>
#include <QSpinBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QTableWidget>
#include <QVBoxLayout>

#include <algorithm>
#include <map>
#include <cmath>
#include <tuple>

#include "clientdata/pulFieldText.h"
#include "clientdata/pulDataFrame.h"
#include "controls/grid/garDropDownEdit.h"
#include "controls/pulDialogs.h"
#include "controls/pulFlowLayout.h"
#include "controls/pulVclUtils.h"
#include "orders/boxes/vkoOrderBoxServer.h"
#include "orders/editor/vkoOrderBookEditFrm.h"
#include "orders/editor/vkoOrderBookEditorBook.h"
#include "orders/editor/vkoOrderBookExtraValues.h"
#include "orders/model/vkoOrderBookIntf.h"
#include "orders/model/vkoOrderCostFields.h"
#include "orders/model/vkoReferenceBookItems.h"
#include "orders/verify/ui/vkoOrderBookAvoidanceDlg.h"
#include "orders/verify/vkoOrderBookRules.h"
#include "framework/garLanguageManager.h"
#include "orders/model/vkoOrderBookDataSets.h"
#include "orders/model/vkoOrderBookModelStartup.h"
#include "orders/model/vkoOrderBookTexts.h"
#include "orders/model/vkoFieldShortcuts.h"
#include "orders/model/vkoOrderBookAllOrder.h"
#include "orders/transport/vkoTranspLegTexts.h"
#include "tourism/common/vkcCommonLookups.h"
#include "orders/transport/vkoAddTicketDlg.h"
#include "orders/transport/vkoTranspQueuedReservation.h"
#include "orders/transport/vkoTranspResultWriter.h"
#include "orders/transport/vkoTranspOrderServiceDlg.h"
#include "orders/transport/vkoTranspTripDetailDlg.h"
#include "protocol/protTransport.h"
#include "runtime/pulCodePage.h"
#include "runtime/pulExceptions.h"
#include "runtime/pulSysUtils.h"
#include "runtime/pulMultiLanguage.h"
#include "runtime/pulTimezone.h"
#include "runtime/pulVariants.h"
#include "tourism/boxes/vkcTripSetLoadBoxes.h"
#include "tourism/common/vkcPeriodValidation.h"
#include "orders/model/vkoOrderBookChecks.h"
#include "orders/model/vkoOrderTimeZone.h"
#include "tourism/common/vkcCommonUtils.h"
#include "tourism/common/vkcNameTexts.h"
#include "protocol/protOrderBookData.h"

namespace BookField = protOrderBook::Field;

namespace {

using vko_fields::ValueOf;

// A field the dataset lacks is passed over without an error, so one list of names can serve rows
// of different structure. A misspelt name is therefore silent as well.
void SetFieldOf(TDataSet& D, const std::string& Name, const Variant& V) {
  if (TField* F = D.FindField(Name)) F->SetValue(V);
}

// Moves Seats to the seat of a leg's row (from 0); False past the last seat.
bool MoveToSeat(TDataSet& Seats, int32_t SeatRow) {
  // Row 2 of a three-seat leg is First and two Next calls; row 3 runs into Eof and gives False, as
  // does an empty dataset. A negative row makes no step and lands on the first seat, so callers
  // that may hold -1 test it first. The cursor stays where it was moved, which is what the callers
  // edit next. SetSeatServiceAmount uses it for service rows too.
  Seats.First();
  for (int32_t I = 0; I < SeatRow && !Seats.Eof(); ++I) Seats.Next();
  return !Seats.Eof();
}

// A missing dataset, a missing field, Null and an empty string all count as no text, so a number
// the user has cleared and one never given are the same to the rules.
bool HasText(TDataSet* D, const char* Name) {
  TField* F = D ? D->FindField(Name) : nullptr;
  return F && !F->IsNull() && !VarToTextDef(F->Value(), "").empty();
}

// The ticket numbers of a leg's seats, as the ticket rules see them.
std::vector<TvkoTranspSeatNumbers> SeatNumbersOf(TDataSet* Seats) {
  // A missing or closed dataset gives an empty list, the same as a leg without seats.
  std::vector<TvkoTranspSeatNumbers> Out;
  if (!Seats || !Seats->Active()) return Out;
  // The walk moves the cursor of the dataset it was given, not of a clone, so the row the caller
  // stood on is restored at the end.
  const TBookmark Mark = Seats->GetBookmark();
  for (Seats->First(); !Seats->Eof(); Seats->Next())
    Out.push_back({VarToBoolOrFalse(ValueOf(Seats, BookField::IsAvoided)), HasText(Seats, "ReservationNumber"), HasText(Seats, "TicketNumber")});
  Seats->GotoBookmark(Mark);
  return Out;
}

// The fields of a booked order row copied into the book's order row, by name.
const char* const OfferFields[] = {"TransportTypeId", "DeparturePointId", "ArrivalPointId", "DeparturePortId", "ArrivalPortId",
                                   "CarrierId", "TripId", "TripTimeTableId", "TripSetId", "TransportClassId", "DepartureDate",
                                   "DepartureDateTime", "ArrivalDateTime", "SeatQuantity", "TranspQuotaId", "TranspQuotaShortName",
                                   "SupplierId", "DocNumber", "DocDate", "TouragencyTranspBlockId", "GroupBlockShortName",
                                   "TQCalcRoundTripByDeparturePrice", "IsAllowNoSeat", "IsBackTranspOrder"};
// Rows written by code for the user: the order's frames may insert, post and delete them as they
// need while it lasts.
struct TInternalChange {
  // Not owned: the frame has to outlive the guard, so the guard stays a local of the method that
  // makes the change.
  TpulCustomDataFrame* F;
  // Begin and End are paired by the object's life, so an early return or an exception between them
  // still ends the internal change.
  explicit TInternalChange(TpulCustomDataFrame* Frame) : F(Frame) { F->BeginInternalChange(); }
  ~TInternalChange() { F->EndInternalChange(); }
  // A copy would call EndInternalChange a second time for one Begin.
  TInternalChange(const TInternalChange&) = delete;
  TInternalChange& operator=(const TInternalChange&) = delete;
};

// A command of the box: a refusal shows its text, a silent abort nothing.
template <typename F>
void RunCommand(F&& Action) {
  // Exceptions end here because Qt does not support them passing through its event loop. The abort
  // is caught before the general handler, which would otherwise be free to show it as an error.
  try {
    Action();
  } catch (const EAbort&) {
  } catch (const std::exception& E) {
    ShowError(E.what());
  }
}

// The age rules of a trip set: the age method, the initial age and the no-seat age (Null each
// where the trip set has none).
struct TTripSetAges {
  Variant Method = Variant::Null(), Initial = Variant::Null(), NoSeat = Variant::Null();
};
// Finds the trip set in the shared lookup, opening it on first need, and reads it through a clone
// so the lookup's own cursor does not move. An empty or unknown Id, or no lookup at all, leaves
// all three values Null, and callers read a Null no-seat age as a trip set that takes no tourists
// without seat.
TTripSetAges TripSetAges(const Variant& TripSetId) {
  TTripSetAges Out;
  TpulCustomClientDataSet* Sets = FindVkcLookup("cdsTripSetLookup");
  if (!Sets || VarIsEmptyValue(TripSetId)) return Out;
  if (!Sets->Active()) Sets->Open();
  // A lookup without the no-seat age field is treated as having no age rules: the method and the
  // initial age are not read either.
  if (!Sets->FindField(protTransport::Field::NoSeatAge)) return Out;
  TvkoClone C(*Sets);
  if (!C->Locate(BookField::Id, TripSetId, 0)) return Out;
  Out.Method = ValueOf(C.get(), "TouristAgeMethod");
  Out.Initial = ValueOf(C.get(), "InitialAge");
  Out.NoSeat = ValueOf(C.get(), "NoSeatAge");
  return Out;
}

// The seat type a tourist's age fits among the types still listed, by the tourist types' ages at
// the leg's departure and the leg's trip set's age method: an infant is no longer put on an adult's
// seat. Without the tourist type lookup, the first listed type.
TvkoTranspTypeByAge TypeByAgeOf(TDataSet& Leg) {
  // The row's values are read now and captured by value. The returned function keeps no reference
  // to Leg, so it gives the same answer after the order cursor has moved.
  const Variant Departure = ValueOf(&Leg, BookField::DepartureDate), Arrival = ValueOf(&Leg, BookField::ArrivalDateTime);
  const Variant Method = TripSetAges(ValueOf(&Leg, "TripSetId")).Method;
  return [Departure, Arrival, Method](const Variant& BirthDate, const std::vector<int32_t>& Listed) {
    // With no type left there is nothing to choose; the test also protects the front() below.
    if (Listed.empty()) return Variant::Null();
    TpulCustomClientDataSet* Types = FindVkcLookup("cdsTouristTypeLookup");
    // An unknown birth date takes the first listed type as well: the tourist still gets a seat,
    // and no age is assumed.
    if (!Types || VarIsEmptyValue(BirthDate)) return Variant(Listed.front());
    if (!Types->Active()) Types->Open();
    // The order of the list decides. With types {1, 3} listed and an age that fits both, 1 is
    // returned.
    for (int32_t Type : Listed) {
      try {
        // A trip set without an age method is counted by method 1, while a method stored as 0 is
        // passed on as 0.
        if (IsTouristTypeValidForAge(BirthDate, Variant(Type), Departure, Arrival,
                                     VarIsEmptyValue(Method) ? 1 : VarToIntOrZero(Method), *Types))
          return Variant(Type);
      } catch (const Exception&) {
        // A birth date after the trip fits no type.
      }
    }
    // No listed type fits the age. Null says so, where falling back to the first type would seat
    // the tourist wrongly.
    return Variant::Null();
  };
}

// The tourist is not copied with the seat: PlaceLegTourists puts the book's own tourists on the
// copied seats afterwards.
const char* const OfferSeatFields[] = {"TouristTypeId", "IsReserved", "IsRoundTripTicket", "IsAvoided", "IsConfirmed", "Cost",
                                       "CostCurrencyId"};
// The services come over with the amounts and necessary marks the booking gave them, which is why
// CreateTripOrdersFromOffer does not call AddNecessaryServices for these seats.
const char* const OfferServiceFields[] = {"ServiceId", "ServiceTypeId", "OrderAmount", "IsNecessary", "IncludeToVoucher",
                                          "IsConfirmed", "IsAvoided"};

}  // namespace

// Builds the command bar, the two leg boxes and the seat bar, and wires them. It reads no order:
// the handlers look up the data frame when they run, so Initialize may come later. 102 is the
// order type for which RegisterTransportOrderBoxes creates this box.
TvkoOrderBookTripOrderEditBox::TvkoOrderBookTripOrderEditBox(QWidget* Owner) : TvkoOrderItemEditBox(102, Owner) {
  setObjectName("vkoOrderBookTripOrderEditBox");
  QGridLayout* Fields = FieldLayout();
  // The order's commands wrap onto a second line in a narrow box rather than being cut.
  auto* Bar = new QWidget(tsOrderDataDetail);
  auto* H = new TpulFlowLayout(Bar);
  H->setContentsMargins(0, 0, 0, 0);
  eHasBackTranspOrder = new QCheckBox("Туда и обратно", Bar);
  eHasBackTranspOrder->setObjectName("eHasBackTranspOrder");
  bReserve = new QPushButton("Забронировать", Bar);
  bReserve->setObjectName("bReserve");
  bReservationBoard = new QPushButton("Наличие мест", Bar);
  bReservationBoard->setObjectName("bReservationBoard");
  lTimelimit = new QLabel("Срок бронирования:", Bar);
  lTimelimit->setObjectName("lTimelimit");
  deTimelimit = new TgarDateEdit(Bar);
  deTimelimit->setObjectName("deTimelimit");
  deTimelimit->GetProperties()->SetShowTime(true);
  deTimelimit->setMinimumWidth(175);
  lTimelimit->setBuddy(deTimelimit);
  // Filling the editor from the row can raise this event too. UpdateTimelimitControls sets
  // FFillingTimelimit meanwhile, so that TimelimitChanged takes only the user's changes.
  deTimelimit->OnEditValueChanged = [this](TgarCustomEdit*) { RunCommand([this] { TimelimitChanged(); }); };
  // The time limit's caption stays with its date.
  auto* Timelimit = new QWidget(Bar);
  auto* TH = new QHBoxLayout(Timelimit);
  TH->setContentsMargins(0, 0, 10, 0);
  // This makes the wrapper the label's parent. UpdateTimelimitControls hides the wrapper through
  // lTimelimit->parentWidget(), so a label placed straight on the bar would make it hide all the
  // commands.
  TH->addWidget(lTimelimit);
  TH->addWidget(deTimelimit);
  H->addWidget(Timelimit);
  H->addWidget(eHasBackTranspOrder);
  bOfferSearch = new QPushButton("Поиск предложений", Bar);
  bOfferSearch->setObjectName("bOfferSearch");
  H->addWidget(bOfferSearch);
  bAddTicket = new QPushButton("Добавить билет", Bar);
  bAddTicket->setObjectName("bAddTicket");
  H->addWidget(bAddTicket);
  bIssueTickets = new QPushButton("Выписать билеты", Bar);
  bIssueTickets->setObjectName("bIssueTickets");
  H->addWidget(bIssueTickets);
  bRemoteReservation = new QPushButton("Забронировать перевозку в удаленной системе", Bar);
  bRemoteReservation->setObjectName("bRemoteReservation");
  H->addWidget(bRemoteReservation);
  H->addWidget(bReservationBoard);
  H->addWidget(bReserve);
  connect(bReservationBoard, &QPushButton::clicked, this, [this] {
    try {
      ShowReservationBoard();
    } catch (const std::exception& E) {
      ShowError(E.what());
    }
  });
  connect(bOfferSearch, &QPushButton::clicked, this, [this] {
    try {
      ShowOfferSearch();
    } catch (const EAbort&) {
    } catch (const std::exception& E) {
      ShowError(E.what());
    }
  });
  // The order's leg and, for a round trip, its other leg beside it.
  pTrip = new QWidget(tsOrderDataDetail);
  pTrip->setObjectName("pTrip");
  auto* V = new QVBoxLayout(pTrip);
  V->setContentsMargins(0, 0, 0, 0);
  // The bar was created under the page and moves into pTrip here, so it travels with the legs when
  // Initialize places pTrip anew.
  Bar->setParent(pTrip);
  V->addWidget(Bar);
  // In a low window the legs keep the height of their information and seats, and scroll,
  // instead of squeezing their captions onto each other.
  sbLegs = new QScrollArea(pTrip);
  sbLegs->setObjectName("sbLegs");
  // The inner widget follows the viewport's size and scrolls only below its minimum; without this
  // it would keep its own size and leave the rest of a wide window empty.
  sbLegs->setWidgetResizable(true);
  sbLegs->setFrameShape(QFrame::NoFrame);
  sbLegs->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  auto* Legs = new QWidget(sbLegs);
  auto* LegsRow = new QHBoxLayout(Legs);
  LegsRow->setContentsMargins(0, 0, 0, 0);
  // The first box shows the order the user stands on and the second its counterpart, whichever of
  // them is the return: opened on the return order, the NotBack box shows the return. The boxes'
  // names therefore do not give the direction; ShowsReturnRow and OutboundNumber do.
  vkoOrderBookTranspOrderLinkEditBoxNotBack = new TvkoOrderBookTranspOrderLinkEditBox(false, Legs);
  vkoOrderBookTranspOrderLinkEditBoxBack = new TvkoOrderBookTranspOrderLinkEditBox(true, Legs);
  LegsRow->addWidget(vkoOrderBookTranspOrderLinkEditBoxNotBack, 1);
  LegsRow->addWidget(vkoOrderBookTranspOrderLinkEditBoxBack, 1);
  sbLegs->setWidget(Legs);
  V->addWidget(sbLegs, 1);
  // A shortcut to the seat grid of the shown order, not of its counterpart.
  gSeats = vkoOrderBookTranspOrderLinkEditBoxNotBack->gTranspPlace;
  // A provisional place: Initialize moves pTrip below the fields once they are laid out.
  Fields->addWidget(pTrip, Fields->rowCount(), 0, 1, -1);
  // Both boxes get the same handlers, and the captured Leg tells OnLeg whose order row to work on.
  // Changes that rebuild the seat rows are postponed, because the editor that sent the signal is
  // destroyed in the rebuild. The date and age questions are answered at once, since the caller
  // waits for the result.
  for (auto* Leg : {vkoOrderBookTranspOrderLinkEditBoxNotBack, vkoOrderBookTranspOrderLinkEditBoxBack}) {
    Leg->OnSeatTouristChanged = [this, Leg](int32_t SeatRow, const Variant& Tourist) {
      // After the signal: the change rebuilds the seat rows and their editors.
      PostponeCall(this, [this, Leg, SeatRow, Tourist] {
        try {
          ChangeLegSeatTourist(Leg, SeatRow, Tourist);
        } catch (const std::exception& E) {
          ShowError(E.what());
        }
        // Also runs after a refusal or an error, so that the editor falls back to the tourist
        // stored in the row.
        RefreshSeats();
      });
    };
    Leg->OnSeatMoneyChanged = [this, Leg](int32_t SeatRow, const std::string& Field, const Variant& Value) {
      // After the signal: the change rebuilds the seat rows.
      PostponeCall(this, [this, Leg, SeatRow, Field, Value] {
        // Capturing by reference is enough for this inner function, since RunCommand calls it at
        // once. The postponed one around it has to hold copies: the signal's arguments are gone by
        // the time it runs.
        RunCommand([&] { SetSeatMoney(Leg, SeatRow, Field, Value); });
        RefreshSeats();
      });
    };
    Leg->OnTouristMismatch = [this](TDataSet& Order, TDataSet& Seat, const Variant& BirthDate) {
      return IsTouristTypeMismatch(Order, Seat, BirthDate);
    };
    Leg->OnValidateDate = [this, Leg](const Variant& Date, std::string& ErrorText) {
      // The direction comes from the row the box shows, not from which of the two boxes it is.
      return IsLegDateAllowed(Leg->ShowsReturnRow(), Date, ErrorText);
    };
    Leg->OnRouteChanged = [this, Leg](const std::string& Field, const Variant& Value) {
      // After the signal: the change shows the legs again.
      PostponeCall(this, [this, Leg, Field, Value] {
        RunCommand([&] { OnLeg(Leg, [&] { return SetLegRouteField(Field, Value); }); });
        RefreshSeats();
      });
    };
    Leg->OnServiceAmountChanged = [this, Leg](int32_t SeatRow, int32_t ServiceRow, const Variant& Amount) {
      // After the signal: the change shows the seats again.
      PostponeCall(this, [this, Leg, SeatRow, ServiceRow, Amount] {
        RunCommand([&] { OnLeg(Leg, [&] { return SetSeatServiceAmount(SeatRow, ServiceRow, Amount); }); });
        RefreshSeats();
      });
    };
    Leg->OnSeatReservationNumberChanged = [this, Leg](int32_t SeatRow, const std::string& Number) {
      // After the signal: the change rebuilds the seat rows. (A plain field: no currency goes with it.)
      PostponeCall(this, [this, Leg, SeatRow, Number] {
        RunCommand([&] { SetSeatMoney(Leg, SeatRow, "ReservationNumber", Number.empty() ? Variant::Null() : Variant(Number)); });
        RefreshSeats();
      });
    };
    Leg->OnSeatConfirmedChanged = [this, Leg](int32_t SeatRow, bool Value) {
      // After the signal: the change rebuilds the seat rows.
      PostponeCall(this, [this, Leg, SeatRow, Value] {
        RunCommand([&] { SetSeatConfirmed(Leg, SeatRow, Value); });
        RefreshSeats();
      });
    };
    Leg->OnTicketButton = [this, Leg](int32_t SeatRow) {
      try {
        AddLegSeatTicket(Leg, SeatRow);
      } catch (const EAbort&) {
      } catch (const std::exception& E) {
        ShowError(E.what());
      }
    };
    Leg->OnTicketLink = [this, Leg](int32_t SeatRow) {
      try {
        OpenLegSeatTicket(Leg, SeatRow);
      } catch (const EAbort&) {
      } catch (const std::exception& E) {
        ShowError(E.what());
      }
    };
  }
  // The seats' tourists without seat and services.
  auto* SeatBar = new QWidget(pTrip);
  auto* SH = new QHBoxLayout(SeatBar);
  SH->setContentsMargins(0, 0, 0, 0);
  SH->addStretch(1);
  // Each tuple holds the address of a member pointer, so the loop fills bAddTouristNP,
  // bDeleteTouristNP and bServices themselves. The loop variable is only a copy of that address.
  for (auto [Button, Caption, Name] : {std::tuple{&bAddTouristNP, "Добавить туриста без места", "bAddTouristNP"},
                                       {&bDeleteTouristNP, "Удалить туриста без места", "bDeleteTouristNP"},
                                       {&bServices, "Назначение услуг перевозки", "bServices"}}) {
    *Button = new QPushButton(Caption, SeatBar);
    (*Button)->setObjectName(Name);
    SH->addWidget(*Button);
  }
  // Index 1 puts the seat bar between the command bar and the scrolled legs, although it is
  // created last.
  V->insertWidget(1, SeatBar);
  // Shared by the bar's button and the button in each leg. It takes no leg: AddNoSeatTourists
  // works out for itself which box holds the outbound order and starts there.
  const auto AddNoSeat = [this] {
    RunCommand([this] { AddNoSeatTourists(); });
    RefreshSeats();
  };
  connect(bAddTouristNP, &QPushButton::clicked, this, AddNoSeat);
  connect(bDeleteTouristNP, &QPushButton::clicked, this, [this] {
    // The leg and the row are asked for at the click. Without a current seat the row is -1, which
    // DeleteNoSeatTourist turns away.
    RunCommand([this] { DeleteNoSeatTourist(FocusedLeg(), FocusedLeg()->CurrentSeatRow()); });
    RefreshSeats();
  });
  connect(bServices, &QPushButton::clicked, this, [this] {
    RunCommand([this] { AddSeatServices(FocusedLeg(), FocusedLeg()->CurrentSeatRow()); });
    RefreshSeats();
  });
  for (auto* Leg : {vkoOrderBookTranspOrderLinkEditBoxNotBack, vkoOrderBookTranspOrderLinkEditBoxBack}) {
    Leg->OnAddTouristNP = AddNoSeat;
    Leg->OnServices = [this, Leg](int32_t SeatRow) {
      // After the signal: the change rebuilds the seat rows.
      PostponeCall(this, [this, Leg, SeatRow] {
        RunCommand([&] { AddSeatServices(Leg, SeatRow); });
        RefreshSeats();
      });
    };
  }
  // Both commands take no arguments, so a member pointer per button is enough. Command is copied
  // into the handler under its own name because a structured binding cannot be captured directly
  // in C++17. The legs are refreshed after a failure too.
  for (auto [Button, Command] : {std::pair<QPushButton*, void (TvkoOrderBookTripOrderEditBox::*)()>{bIssueTickets, &TvkoOrderBookTripOrderEditBox::IssueTickets},
                                 {bRemoteReservation, &TvkoOrderBookTripOrderEditBox::MakeRemoteReservation}})
    connect(Button, &QPushButton::clicked, this, [this, Command = Command] {
      try {
        (this->*Command)();
      } catch (const EAbort&) {
      } catch (const std::exception& E) {
        ShowError(E.what());
      }
      RefreshSeats();
    });
  connect(bAddTicket, &QPushButton::clicked, this, [this] {
    try {
      // Translates the grid row into the seat's row in the dataset, since the two can differ. With
      // no current row, -1 becomes grid row 0, and a grid row without a seat becomes seat 0. The
      // ticket goes to the shown order, so OnLeg is not needed.
      AddSeatTicket(std::max(0, vkoOrderBookTranspOrderLinkEditBoxNotBack->SeatRowOfGridRow(std::max(0, gSeats->currentRow()))));
    } catch (const EAbort&) {
    } catch (const std::exception& E) {
      ShowError(E.what());
    }
  });
  connect(bReserve, &QPushButton::clicked, this, [this] {
    try {
      ReserveTrip();
    } catch (const std::exception& E) {
      ShowError(E.what());
    }
  });
}

void TvkoOrderBookTripOrderEditBox::Initialize(TpulCustomDataFrame* OrderFrame, std::function<int32_t()> NextOrderNumber,
                                               std::function<Variant()> CurrentTourPoint, std::function<void()> RebuildAllOrders) {
  TvkoOrderItemEditBox::Initialize(OrderFrame, std::move(NextOrderNumber), std::move(CurrentTourPoint), std::move(RebuildAllOrders));
  // The order's fields come first; the trip's seats below them take the room that is left.
  QGridLayout* Fields = FieldLayout();
  // The base class has just put its fields into the same grid, so the widget is taken out and
  // added again below the last row in use.
  Fields->removeWidget(pTrip);
  const int Row = Fields->rowCount();
  Fields->addWidget(pTrip, Row, 0, 1, -1);
  // With pTrip in row 6, rows 0 to 5 get stretch 0 and keep their natural height, and row 6 alone
  // takes the spare space.
  for (int R = 0; R < Row; ++R) Fields->setRowStretch(R, 0);
  Fields->setRowStretch(Row, 1);
}

// The refresh follows even when the number is not found, so the legs match the row the cursor
// ended on. Loops that only need the cursor use LocateLeg, which shows nothing.
bool TvkoOrderBookTripOrderEditBox::LocateOrder(const Variant& OrderNumber) {
  const bool Found = TvkoOrderItemEditBox::LocateOrder(OrderNumber);
  RefreshSeats();
  return Found;
}

void TvkoOrderBookTripOrderEditBox::RefreshOrderView() {
  TvkoOrderItemEditBox::RefreshOrderView();
  RefreshSeats();
}

// Rebuilds both legs, their buttons and the ticket commands from the current order row. The shown
// order is read in place, so values still in editing are seen; its counterpart is read on a clone.
// Commands call it last, after success and refusal alike, since it is what brings the editors back
// in line with the data.
void TvkoOrderBookTripOrderEditBox::RefreshSeats() {
  TpulCustomDataFrame* Frame = GetDataFrame();
  TDataSet* Orders = Frame ? Frame->GetDataSet() : nullptr;
  TDataSet* Seats = Orders && Orders->Active() ? GetTranspOrderSeatDataSet(*Orders) : nullptr;
  TpulCustomDataFrame* BookFrame = Frame ? Frame->GetMasterFrame() : nullptr;
  TDataSet* Tourists = BookFrame ? GetTouristDataSetOfFrame(BookFrame) : nullptr;
  TvkoOrderBookTranspOrderLinkEditBox* Shown = vkoOrderBookTranspOrderLinkEditBoxNotBack;
  TvkoOrderBookTranspOrderLinkEditBox* Other = vkoOrderBookTranspOrderLinkEditBoxBack;
  // The tick follows the row: it is set while the row names its return order in BackTranspOrderId.
  eHasBackTranspOrder->setChecked(!VarIsEmptyValue(ValueOf(Orders, BookField::BackTranspOrderId)));
  if (!Orders || !Orders->Active() || Orders->IsEmpty()) {
    Shown->Clear();
    Other->Clear();
    Other->setVisible(false);
    // Without an order the commands are still updated, which is how they become disabled.
    UpdateTicketActions();
    return;
  }
  for (auto* Leg : {Shown, Other}) {
    // The rights are handed over before ShowLeg fills the rows, and again at each refresh. Kind 1
    // is the agency edition; there costs stay closed even to a user who holds the right to change
    // them.
    Leg->AgentClient = GetApplicationEnvironmentKind() == 1;
    Leg->ConfirmRight = HasRight("asoOrderBookAllowConfirmedStatusChange");
    Leg->ChangeCostRight = GetApplicationEnvironmentKind() != 1 && HasRight("asoOrderBookChangeCost");
    Leg->SupplierPenaltyRight = HasRight("asoOrderBookSupplierPenalty");
    Leg->CustomerPenaltyRight = HasRight("asoOrderBookCustomerPenalty");
    Leg->SupplierOrderNumberRight = HasRight("asoSupplierOrderNumber");
  }
  const bool IsReturn = VarToBoolOrFalse(ValueOf(Orders, BookField::IsBackTranspOrder));
  Shown->gfTop->setTitle(IsReturn ? "   Обратно:" : "   Туда:");
  Shown->ShowLeg(Orders, Seats && Seats->Active() ? Seats : nullptr, Tourists);
  ShowLegRoute(Shown, Orders, Seats);
  UpdateNoSeatButton(Shown, Orders, Seats && Seats->Active() ? Seats : nullptr);
  // The other leg of a round trip, read on a clone: the shown order keeps its row.
  const Variant Other_ = OtherLegNumber();
  // The box is emptied before the search, so if no row carries the counterpart's number it stays
  // empty and does not keep the previous order's seats.
  Other->setVisible(!VarIsEmptyValue(Other_));
  Other->Clear();
  if (!VarIsEmptyValue(Other_))
    if (auto* Client = dynamic_cast<TpulCustomClientDataSet*>(Orders)) {
      TvkoClone C(*Client);
      for (C->First(); !C->Eof(); C->Next())
        if (VarSameValues(ValueOf(C.get(), BookField::OrderNumber), Other_)) {
          Other->gfTop->setTitle(VarToBoolOrFalse(ValueOf(C.get(), BookField::IsBackTranspOrder)) ? "   Обратно:" : "   Туда:");
          // The seats are taken through the clone and so belong to the clone's row; taken from
          // Orders they would be the shown leg's. A structure without the nested field counts as
          // no seats.
          TDataSet* OtherSeats = C->FindField(dfnTranspOrderSeat) ? GetTranspOrderSeatDataSet(*C) : nullptr;
          Other->ShowLeg(C.get(), OtherSeats && OtherSeats->Active() ? OtherSeats : nullptr, Tourists);
          ShowLegRoute(Other, C.get(), OtherSeats);
          UpdateNoSeatButton(Other, C.get(), OtherSeats && OtherSeats->Active() ? OtherSeats : nullptr);
          break;
        }
    }
  UpdateTicketActions();
}

void TvkoOrderBookTripOrderEditBox::SetShowAvoided(bool Value) {
  TvkoOrderItemEditBox::SetShowAvoided(Value);
  // Both boxes learn the setting before the refresh fills them again.
  for (auto* Leg : {vkoOrderBookTranspOrderLinkEditBoxNotBack, vkoOrderBookTranspOrderLinkEditBoxBack}) Leg->ShowAvoidedLines(Value);
  RefreshSeats();
}

// Reads a value of the trip's outbound leg even while the user stands on the return. A null Field
// asks for the row's time zone instead of a field. Null comes back when there is no order or no
// row has the outbound number.
Variant TvkoOrderBookTripOrderEditBox::OutboundValue(const char* Field) {
  TDataSet* Orders = GetDataFrame() ? GetDataFrame()->GetDataSet() : nullptr;
  if (!Orders || !Orders->Active() || Orders->IsEmpty()) return Variant::Null();
  const Variant Number = OutboundNumber();
  // When the shown order is the outbound itself it is read directly, so changes not yet posted are
  // included.
  auto* Client = dynamic_cast<TpulCustomClientDataSet*>(Orders);
  if (!Client || VarSameValues(Number, ValueOf(Orders, BookField::OrderNumber)))
    return Field ? ValueOf(Orders, Field) : GetOrderRowTimeZone(102, *Orders);
  // The outbound leg is read on a cursor of its own: the shown leg keeps its row.
  TvkoClone C(*Client);
  for (C->First(); !C->Eof(); C->Next())
    if (VarSameValues(ValueOf(C.get(), BookField::OrderNumber), Number))
      return Field ? ValueOf(C.get(), Field) : GetOrderRowTimeZone(102, *C.get());
  return Variant::Null();
}

Variant TvkoOrderBookTripOrderEditBox::GetOrderBeginDate() { return OutboundValue("DepartureDateTime"); }
// For a round trip this is still the arrival of the outbound leg; the return leg is an order row
// with dates of its own.
Variant TvkoOrderBookTripOrderEditBox::GetOrderEndDate() { return OutboundValue("ArrivalDateTime"); }
Variant TvkoOrderBookTripOrderEditBox::GetOrderTimeZone() { return OutboundValue(nullptr); }

// The link is stored on one side: the outbound row's BackTranspOrderId holds the return row's Id.
// Take order 1 with Id 10 and link 11, and order 2 with Id 11 and no link. From order 1 the row
// with Id 11 is sought, giving 2; from order 2 the row whose link is 11, giving 1. A one-way order
// gives Null.
Variant TvkoOrderBookTripOrderEditBox::OtherLegNumber() {
  TDataSet* Orders = GetDataFrame() ? GetDataFrame()->GetDataSet() : nullptr;
  if (!Orders || !Orders->Active() || Orders->IsEmpty()) return Variant::Null();
  const Variant Id = ValueOf(Orders, BookField::Id), Back = ValueOf(Orders, BookField::BackTranspOrderId);
  Variant Other = Variant::Null();
  if (auto* Client = dynamic_cast<TpulCustomClientDataSet*>(Orders)) {
    TvkoClone C(*Client);
    for (C->First(); !C->Eof(); C->Next()) {
      const bool IsOther = VarIsEmptyValue(Back) ? VarSameValues(ValueOf(C.get(), BookField::BackTranspOrderId), Id)
                                                 : VarSameValues(ValueOf(C.get(), BookField::Id), Back);
      // A row that has no Id yet cannot be the counterpart. The search does not stop at a match,
      // so the last one would count.
      if (IsOther && !VarIsEmptyValue(ValueOf(C.get(), BookField::Id))) Other = ValueOf(C.get(), BookField::OrderNumber);
    }
  }
  return Other;
}

// Runs Action with the order cursor on the row of Leg's order and then goes back. The methods
// called this way work on the current row and need no leg argument, but they must not keep a
// position or a seat dataset beyond the call. For the first box the cursor already stands right.
template <typename F>
auto TvkoOrderBookTripOrderEditBox::OnLeg(TvkoOrderBookTranspOrderLinkEditBox* Leg, F&& Action) -> decltype(Action()) {
  if (Leg == vkoOrderBookTranspOrderLinkEditBoxNotBack) return Action();
  // The other leg: its order is shown for the change, then the order the user was on again.
  TDataSet* Orders = GetDataFrame() ? GetDataFrame()->GetDataSet() : nullptr;
  // The place is kept as an order number, which finds the row again even if Action has added or
  // deleted other rows.
  const Variant Number = ValueOf(Orders, BookField::OrderNumber);
  // When the leg's order is not found Action does not run, and the result is the type's default:
  // False for a bool, nothing for a void action.
  if (!LocateLeg(Leg->OrderNumber())) return decltype(Action())();
  // Going back is left to a destructor so that it also happens when Action throws. The return
  // value is already made by then. LocateOrder refreshes the legs as well.
  struct TBack {
    TvkoOrderBookTripOrderEditBox* Box;
    Variant Number;
    ~TBack() { Box->LocateOrder(Number); }
  } Back{this, Number};
  return Action();
}

bool TvkoOrderBookTripOrderEditBox::ChangeLegSeatTourist(TvkoOrderBookTranspOrderLinkEditBox* Leg, int32_t SeatRow,
                                                         const Variant& Tourist) {
  return OnLeg(Leg, [&] { return ChangeSeatTourist(SeatRow, Tourist); });
}

bool TvkoOrderBookTripOrderEditBox::AddLegSeatTicket(TvkoOrderBookTranspOrderLinkEditBox* Leg, int32_t SeatRow) {
  return OnLeg(Leg, [&] { return AddSeatTicket(SeatRow); });
}

void TvkoOrderBookTripOrderEditBox::OpenLegSeatTicket(TvkoOrderBookTranspOrderLinkEditBox* Leg, int32_t SeatRow) {
  OnLeg(Leg, [&] { OpenSeatTicket(SeatRow); });
}

// Takes a ticket number and, optionally, a file for a seat of the current order row. The refusals
// and the dialog come first and editing starts only afterwards, so a cancelled dialog changes
// nothing. False also stands for a remote order whose tickets are downloaded instead.
bool TvkoOrderBookTripOrderEditBox::AddSeatTicket(int32_t SeatRow) {
  TpulCustomDataFrame* Frame = GetDataFrame();
  TDataSet* Orders = Frame ? Frame->GetDataSet() : nullptr;
  TpulCustomDataFrame* SeatFrame = Frame ? GetNestedFrame(Frame, dfnTranspOrderSeat) : nullptr;
  if (!Orders || !Orders->Active() || Orders->IsEmpty() || !SeatFrame) return false;
  TDataSet* Seats = SeatFrame->GetDataSet();
  if (!Seats || !Seats->Active() || Seats->IsEmpty()) {
    ShowWarning("В заказе нет мест");
    return false;
  }
  // The frames edit the row their dataset stands on, so the seat has to be current before anything
  // below reads or edits it.
  if (!MoveToSeat(*Seats, SeatRow)) return false;
  if (VarToBoolOrFalse(ValueOf(Seats, BookField::IsAvoided))) {
    ShowWarning("Место аннулировано");
    return false;
  }
  // A remote seat whose ticket was issued but not yet fetched: the order's tickets are downloaded.
  const auto Tickets = std::dynamic_pointer_cast<IvkoOrderBookTicket>(Book());
  if (TranspTicketButtonAction(VarToBoolOrFalse(ValueOf(Orders, BookField::IsRemoting)), HasText(Seats, "TicketNumber"),
                               Seats->FindField(BookField::TicketData) && !Seats->FindField(BookField::TicketData)->IsNull(),
                               Tickets != nullptr) == TvkoTranspTicketButton::Download) {
    // The download is asked for by order number, not by seat, and this method leaves the seat row
    // unedited.
    DownloadRemoteTickets(ValueOf(Orders, BookField::OrderNumber));
    return false;
  }
  const std::string Old = VarToTextDef(ValueOf(Seats, BookField::TicketNumber), "");
  std::string Number = Old, File;
  if (!ExecuteAddTicketDialog(Number, File, std::string(), this)) return false;
  std::string Data;
  // The file is read before any row enters editing, so a file that cannot be opened leaves nothing
  // to undo.
  if (!File.empty()) {
    QFile Source(QString::fromStdString(File));
    if (!Source.open(QIODevice::ReadOnly)) throw Exception("Не удалось открыть файл билета " + File);
    const QByteArray Bytes = Source.readAll();
    Data.assign(Bytes.constData(), static_cast<size_t>(Bytes.size()));
  }
  // An order row the user already has in editing is not cancelled on failure, because his other
  // changes would go with it. Only editing begun here is taken back. The other methods that change
  // seats use the same flag.
  const bool WasEditing = Frame->IsEditing();
  if (!WasEditing && !Frame->Edit()) return false;
  if (!SeatFrame->IsEditing() && !SeatFrame->Edit()) {
    if (!WasEditing) Frame->Cancel();
    return false;
  }
  // A new ticket ends the booking's time limit.
  if (Number != Old) SetFieldOf(*Orders, BookField::Timelimit, Variant::Null());
  if (Number.empty()) {
    // No number, no ticket: its file and format go with it.
    for (const char* Name : {"TicketNumber", "TicketData", "TicketFormat"}) SetFieldOf(*Seats, Name, Variant::Null());
  } else {
    SetFieldOf(*Seats, BookField::TicketNumber, Variant(Number));
    SetFieldOf(*Seats, BookField::TicketFormat, Variant::Null());
    if (!File.empty() && Seats->FindField(BookField::TicketData)) {
      SetFieldOf(*Seats, BookField::TicketData, VarArrayOfBytes(Data.data(), Data.size()));
      // The format names the file kind when the ticket is shown again.
      const std::string Format = TranspTicketFormatOfFile(File);
      // A file kind that gives no format name is stored as Null, not as an empty text.
      SetFieldOf(*Seats, BookField::TicketFormat, Format.empty() ? Variant::Null() : Variant(Format));
    }
  }
  // The order is posted with its seat: a row left in editing kept the book's grids, checks and
  // save from seeing the change.
  const bool Applied = SeatFrame->Apply() && Frame->Apply();
  // Runs whether or not both rows could be applied; the caller learns the outcome from Applied.
  RefreshSeats();
  return Applied;
}

// Opens the ticket of a seat, or tells why it stays closed, and changes no row. An annulled seat,
// the stored format and the permission to print together decide which.
void TvkoOrderBookTripOrderEditBox::OpenSeatTicket(int32_t SeatRow) {
  TpulCustomDataFrame* Frame = GetDataFrame();
  TDataSet* Orders = Frame ? Frame->GetDataSet() : nullptr;
  TDataSet* Seats = Orders && Orders->Active() && !Orders->IsEmpty() ? GetTranspOrderSeatDataSet(*Orders) : nullptr;
  if (!Seats || !Seats->Active() || !MoveToSeat(*Seats, SeatRow)) return;
  const Variant Number = ValueOf(Orders, BookField::OrderNumber);
  // The permission is taken from the book's list of all orders, found by number on a clone. An
  // order not in that list, or a list that is closed, counts as not permitted.
  bool Allowed = false;
  if (TDataSet* Book = BookDataSet())
    if (TpulCustomClientDataSet* All = GetAllOrderDataSet(*Book); All && All->Active()) {
      TvkoClone C(*All);
      for (C->First(); !C->Eof(); C->Next())
        if (VarSameValues(ValueOf(C.get(), BookField::OrderNumber), Number)) Allowed = VarToBoolOrFalse(ValueOf(C.get(), BookField::AllowPrintVoucher));
    }
  switch (TranspTicketClick(VarToBoolOrFalse(ValueOf(Seats, BookField::IsAvoided)), VarToTextDef(ValueOf(Seats, BookField::TicketFormat), ""), Allowed)) {
  case TvkoTranspTicketClick::None:
    return;
  case TvkoTranspTicketClick::NotPaid:
    ShowInformation(STranspTicketNotPaidOpen);
    return;
  case TvkoTranspTicketClick::Open:
    // A book that offers no ticket interface shows nothing.
    if (auto Tickets = std::dynamic_pointer_cast<IvkoOrderBookTicket>(Book()))
      Tickets->ShowTicketFile(VarToTextDef(ValueOf(Seats, BookField::TicketFormat), ""), Seats->FindField(BookField::TicketData));
    return;
  }
}

// The number of the outbound order whichever leg is shown. With outbound 1 and return 2 it gives 1
// from both rows. A return row that no order names stands for itself, so the result is empty only
// without an order or a number.
Variant TvkoOrderBookTripOrderEditBox::OutboundNumber() {
  TDataSet* Orders = GetDataFrame() ? GetDataFrame()->GetDataSet() : nullptr;
  if (!Orders || !Orders->Active() || Orders->IsEmpty()) return Variant::Null();
  if (!VarToBoolOrFalse(ValueOf(Orders, BookField::IsBackTranspOrder))) return ValueOf(Orders, BookField::OrderNumber);
  const Variant Other = OtherLegNumber();
  return VarIsEmptyValue(Other) ? ValueOf(Orders, BookField::OrderNumber) : Other;
}

// Gathers the numbers by direction, not by box: Outbound gets the outbound order's seats even when
// the user stands on the return. For a one-way order Return stays empty.
void TvkoOrderBookTripOrderEditBox::CollectSeatNumbers(std::vector<TvkoTranspSeatNumbers>& Outbound,
                                                       std::vector<TvkoTranspSeatNumbers>& Return) {
  Outbound.clear();
  Return.clear();
  TDataSet* Orders = GetDataFrame() ? GetDataFrame()->GetDataSet() : nullptr;
  auto* Client = dynamic_cast<TpulCustomClientDataSet*>(Orders);
  if (!Client || !Client->Active() || Client->IsEmpty()) return;
  const Variant Current = ValueOf(Orders, BookField::OrderNumber), Out = OutboundNumber();
  // If the shown order is the outbound, the return is its counterpart; otherwise the shown order
  // is the return. Standing on return 2 of outbound 1 gives Out = 1 and Back = 2.
  const Variant Back = VarSameValues(Out, Current) ? OtherLegNumber() : Current;
  // Read on a clone: the shown order keeps its row (and its seats in editing).
  TvkoClone C(*Client);
  for (C->First(); !C->Eof(); C->Next()) {
    const Variant Number = ValueOf(C.get(), BookField::OrderNumber);
    const bool IsOut = VarSameValues(Number, Out);
    // The test for an empty Back keeps a one-way trip from taking a row without a number for its
    // return.
    if (!IsOut && (VarIsEmptyValue(Back) || !VarSameValues(Number, Back))) continue;
    TDataSet* Seats = C->FindField(dfnTranspOrderSeat) ? GetTranspOrderSeatDataSet(*C) : nullptr;
    (IsOut ? Outbound : Return) = SeatNumbersOf(Seats);
  }
}

// Sets the state of the command buttons from the shown order and the seats of both legs. It also
// runs without an order: the flags are then False and the lists empty, which disables the
// commands.
void TvkoOrderBookTripOrderEditBox::UpdateTicketActions() {
  TDataSet* Orders = GetDataFrame() ? GetDataFrame()->GetDataSet() : nullptr;
  const bool Has = Orders && Orders->Active() && !Orders->IsEmpty();
  std::vector<TvkoTranspSeatNumbers> Out, Back;
  if (Has) CollectSeatNumbers(Out, Back);
  const bool Remote = Has && VarToBoolOrFalse(ValueOf(Orders, BookField::IsRemoting));
  const bool Avoided = Has && VarToBoolOrFalse(ValueOf(Orders, BookField::IsAvoided));
  // Only an order of the remote system that is not annulled can have its tickets issued here.
  bIssueTickets->setEnabled(Remote && !Avoided);
  UpdateTimelimitControls(Out);
  bRemoteReservation->setEnabled(Has && TranspRemoteReservationEnabled(Avoided, Remote, Out));
  // Offered only where the book can book at the remote system.
  bRemoteReservation->setVisible(std::dynamic_pointer_cast<IvkoOrderBookRemoteReservation>(Book()) != nullptr);
  // The shown leg's tourists without seat and seat services.
  TDataSet* Seats = Has ? GetTranspOrderSeatDataSet(*Orders) : nullptr;
  const TvkoTranspNoSeatCounts NoSeat = Has ? NoSeatCounts() : TvkoTranspNoSeatCounts();
  bAddTouristNP->setEnabled(Has && TranspCanAddNoSeat(VarToIntOrZero(ValueOf(Orders, "IsAllowNoSeat")) != 0,
                                                      HasRight("asoOrderBookManualSettlingTourist"), NoSeat));
  bDeleteTouristNP->setEnabled(Has && NoSeat.NoSeatTourists > 0);
  // Services need at least one seat that is not annulled: a leg whose seats are all annulled
  // counts like one without seats.
  bServices->setEnabled(Has && Seats && Seats->Active() && !Seats->IsEmpty() && !NoSeat.AllSeatsAvoided);
}

TvkcTripSetLoadBox& TvkoOrderBookTripOrderEditBox::TripSets() {
  // Made on first use: it reads the reference book's trips.
  if (!vkcTripSetLoadBox) vkcTripSetLoadBox = new TvkcTripSetLoadBox(this);
  return *vkcTripSetLoadBox;
}

// The other leg is chosen only while it is visible and its seat grid itself has the keyboard
// focus. In every other case the command goes to the shown leg.
TvkoOrderBookTranspOrderLinkEditBox* TvkoOrderBookTripOrderEditBox::FocusedLeg() {
  TvkoOrderBookTranspOrderLinkEditBox* Back = vkoOrderBookTranspOrderLinkEditBoxBack;
  return Back->isVisible() && Back->gTranspPlace->hasFocus() ? Back : vkoOrderBookTranspOrderLinkEditBoxNotBack;
}

// The Ids of the book's tourists whose age on this trip lies in the trip set's range from the
// initial to the no-seat age. A trip set without a no-seat age gives none. A tourist without a
// birth date is left out, since the age cannot be told.
std::vector<Variant> TvkoOrderBookTripOrderEditBox::NoSeatCandidates(TDataSet* Order) {
  std::vector<Variant> Out;
  const TTripSetAges Ages = TripSetAges(ValueOf(Order, "TripSetId"));
  TpulCustomDataFrame* BookFrame = GetDataFrame() ? GetDataFrame()->GetMasterFrame() : nullptr;
  TDataSet* Tourists = BookFrame ? GetTouristDataSetOfFrame(BookFrame) : nullptr;
  if (VarIsEmptyValue(Ages.NoSeat) || !Tourists || !Tourists->Active()) return Out;
  // These are the book's own tourists, not a clone, so the row they stood on is restored after the
  // walk.
  const TBookmark Mark = Tourists->GetBookmark();
  for (Tourists->First(); !Tourists->Eof(); Tourists->Next()) {
    const Variant BirthDate = ValueOf(Tourists, BookField::BirthDate);
    bool Fits = false;
    try {
      Fits = !VarIsEmptyValue(BirthDate) && IsTouristAgeInRange(BirthDate, Ages.Initial, Ages.NoSeat, ValueOf(Order, BookField::DepartureDate),
                                                                ValueOf(Order, BookField::ArrivalDateTime), VarToIntOrZero(Ages.Method));
    } catch (const Exception&) {
      // A birth date after the trip fits no age: the book's check names it.
    }
    if (Fits) Out.push_back(ValueOf(Tourists, BookField::Id));
  }
  Tourists->GotoBookmark(Mark);
  return Out;
}

// Describes each seat by type, annulment and whether it carries a reservation or ticket number,
// and adds how many tourists have the right age. One of the two numbers is enough to make a seat
// numbered, and ChangeSeatTourist refuses a leg that has such a seat. The seat cursor is restored.
TvkoTranspNoSeatCounts TvkoOrderBookTripOrderEditBox::NoSeatCountsOf(TDataSet* Order, TDataSet* Seats) {
  std::vector<TvkoTranspLegSeat> List;
  if (Seats && Seats->Active()) {
    const TBookmark Mark = Seats->GetBookmark();
    for (Seats->First(); !Seats->Eof(); Seats->Next())
      List.push_back({VarToIntOrZero(ValueOf(Seats, BookField::TouristTypeId)), VarToBoolOrFalse(ValueOf(Seats, BookField::IsAvoided)),
                      HasText(Seats, "ReservationNumber") || HasText(Seats, "TicketNumber")});
    Seats->GotoBookmark(Mark);
  }
  return TranspNoSeatCounts(List, static_cast<int32_t>(NoSeatCandidates(Order).size()));
}

TvkoTranspNoSeatCounts TvkoOrderBookTripOrderEditBox::NoSeatCounts() {
  TDataSet* Orders = GetDataFrame() ? GetDataFrame()->GetDataSet() : nullptr;
  if (!Orders || !Orders->Active() || Orders->IsEmpty()) return {};
  return NoSeatCountsOf(Orders, GetTranspOrderSeatDataSet(*Orders));
}

// Order may be a row of a clone, since the other leg is shown from one; that is why the row is
// passed in and not taken from the frame.
void TvkoOrderBookTripOrderEditBox::UpdateNoSeatButton(TvkoOrderBookTranspOrderLinkEditBox* Leg, TDataSet* Order, TDataSet* Seats) {
  const TvkoTranspNoSeatCounts C = NoSeatCountsOf(Order, Seats);
  const TTripSetAges Ages = TripSetAges(ValueOf(Order, "TripSetId"));
  Leg->bAddTouristNP->setToolTip(QString::fromStdString(FormatNoPlaceBookingText(Ages.Initial, Ages.NoSeat, Variant(TranspNoSeatLimit(C)))));
  Leg->bAddTouristNP->setVisible(TranspNoSeatButtonVisible(VarToIntOrZero(ValueOf(Order, "IsAllowNoSeat")) != 0, Ages.NoSeat, C));
}

// Adds one seat without place to the current order row: it picks the tourist, checks the refusals,
// then makes the seat with its necessary services and posts it with the order. RoundTripMark only
// goes into the seat's IsRoundTripTicket; the other leg is the caller's business.
bool TvkoOrderBookTripOrderEditBox::AddNoSeatTourist(bool RoundTripMark) {
  TpulCustomDataFrame* Frame = GetDataFrame();
  TDataSet* Orders = Frame ? Frame->GetDataSet() : nullptr;
  TpulCustomDataFrame* SeatFrame = Frame ? GetNestedFrame(Frame, dfnTranspOrderSeat) : nullptr;
  if (!Orders || !Orders->Active() || Orders->IsEmpty() || !SeatFrame) return false;
  TDataSet* Seats = SeatFrame->GetDataSet();
  const TvkoTranspNoSeatCounts Counts = NoSeatCountsOf(Orders, Seats);
  // The first tourist of the age who is on no seat of the leg yet (on the outbound leg, nor on a
  // seat of another transport order of the book in the leg's period).
  const bool Outbound = !VarToBoolOrFalse(ValueOf(Orders, BookField::IsBackTranspOrder));
  const Variant Begin = ValueOf(Orders, BookField::DepartureDate), End = ValueOf(Orders, BookField::ArrivalDateTime);
  Variant Found = Variant::Null();
  for (const Variant& Tourist : NoSeatCandidates(Orders)) {
    // Only the outbound leg looks into the book's other transport orders; the return leg checks
    // its own seats alone.
    if (Outbound && !VarIsEmptyValue(FindTouristInOtherTranspOrder(Tourist, Begin, End))) continue;
    bool Seated = false;
    // An annulled seat does not count, so a tourist whose seat was annulled can be added again.
    for (Seats->First(); !Seats->Eof() && !Seated; Seats->Next())
      Seated = VarSameValues(ValueOf(Seats, BookField::TouristId), Tourist) && !VarToBoolOrFalse(ValueOf(Seats, BookField::IsAvoided));
    if (!Seated) {
      Found = Tourist;
      break;
    }
  }
  const TvkoTranspNoSeatRefusal Refusal =
      TranspAddNoSeatRefusal(Counts, !VarIsEmptyValue(Found), HasRight("asoOrderBookManualSettlingTourist"));
  // Seats that already carry numbers are an ordinary state, told as information. The other
  // refusals are thrown and stop the caller too, whose command handler shows the text.
  if (Refusal == TvkoTranspNoSeatRefusal::Numbered) {
    ShowInformation(TranspNoSeatRefusalText(Refusal));
    return false;
  }
  if (Refusal != TvkoTranspNoSeatRefusal::None) throw Exception(TranspNoSeatRefusalText(Refusal));
  const TInternalChange Internal(Frame);
  const bool WasEditing = Frame->IsEditing();
  if (!WasEditing && !Frame->Edit()) return false;
  // With no new seat the order leaves editing again, unless the user had it there before.
  if (!SeatFrame->New()) {
    if (!WasEditing) Frame->Cancel();
    return false;
  }
  // IsConfirmed has three states: Null for a seat that needs no confirmation, False for one that
  // waits for it, True for one confirmed. MarkTouristSeatsConfirmed skips Null, so writing False
  // to a seat that needs none would make it wait.
  const bool ClassNeedsConfirm =
      TripSets().IsClassNeedConfirm(ValueOf(Orders, BookField::TripId), ValueOf(Orders, "TripSetId"), ValueOf(Orders, BookField::TransportClassId));
  const std::pair<const char*, Variant> Values[] = {
      {"TouristTypeId", Variant(vkcNoSeatTouristType)}, {"TouristId", Found},           {"IsRoundTripTicket", Variant(RoundTripMark)},
      {"IsReserved", Variant(0)},                       {"IsAvoided", Variant(false)}, {"IsConfirmed", ClassNeedsConfirm ? Variant(false) : Variant::Null()}};
  for (const auto& [Name, Value] : Values) SetFieldOf(*Seats, Name, Value);
  // The services are rows nested in the new seat, so they are made while that seat is current and
  // not yet applied.
  if (!AddNecessaryServices(Variant(vkcNoSeatTouristType), true)) {
    // Cancelling the seat drops the services already entered under it. The order follows only if
    // this method put it into editing.
    SeatFrame->Cancel();
    if (!WasEditing) Frame->Cancel();
    return false;
  }
  // The order is posted with its seat, so the book's grids and save see it.
  return SeatFrame->Apply() && Frame->Apply();
}

// Adds a tourist without seat to the outbound leg and, for a round trip, to the return leg,
// whichever order the user stands on.
bool TvkoOrderBookTripOrderEditBox::AddNoSeatTourists() {
  TDataSet* Orders = GetDataFrame() ? GetDataFrame()->GetDataSet() : nullptr;
  if (!Orders || !Orders->Active() || Orders->IsEmpty()) return false;
  const Variant Shown = ValueOf(Orders, BookField::OrderNumber), Outbound = OutboundNumber();
  const bool RoundTrip = eHasBackTranspOrder->isChecked();
  // With outbound 1 and return 2, standing on 2 puts the outbound in the second box, so OutLeg is
  // the Back box and BackLeg the NotBack box.
  TvkoOrderBookTranspOrderLinkEditBox* OutLeg =
      VarSameValues(Shown, Outbound) ? vkoOrderBookTranspOrderLinkEditBoxNotBack : vkoOrderBookTranspOrderLinkEditBoxBack;
  TvkoOrderBookTranspOrderLinkEditBox* BackLeg =
      OutLeg == vkoOrderBookTranspOrderLinkEditBoxNotBack ? vkoOrderBookTranspOrderLinkEditBoxBack : vkoOrderBookTranspOrderLinkEditBoxNotBack;
  // The outbound leg first; the return leg of a round trip takes the same tourist.
  bool Added = OnLeg(OutLeg, [&] { return AddNoSeatTourist(RoundTrip); });
  // OnLeg has already brought the cursor back to the shown order, from which the counterpart is
  // asked for. The return leg is tried only after the outbound succeeded.
  if (Added && RoundTrip && !VarIsEmptyValue(OtherLegNumber())) Added = OnLeg(BackLeg, [&] { return AddNoSeatTourist(RoundTrip); });
  RefreshSeats();
  return Added;
}

// Deletes a seat without place and, on a round trip, the same tourist's seat on the other leg.
bool TvkoOrderBookTripOrderEditBox::DeleteNoSeatTourist(TvkoOrderBookTranspOrderLinkEditBox* Leg, int32_t SeatRow) {
  // Carries the tourist from the first deletion to the second: the row number is valid on the leg
  // it came from only, so the other leg has to search by tourist.
  Variant Tourist = Variant::Null();
  auto DeleteSeat = [&](bool Given) {
    TpulCustomDataFrame* Frame = GetDataFrame();
    TpulCustomDataFrame* SeatFrame = Frame ? GetNestedFrame(Frame, dfnTranspOrderSeat) : nullptr;
    TDataSet* Seats = SeatFrame ? SeatFrame->GetDataSet() : nullptr;
    if (!Seats || !Seats->Active()) return false;
    bool Located = false;
    if (Given) {
      // The row must hold a seat of the no-seat type that is not annulled. Any other seat is
      // refused with a message before anything is edited.
      Located = MoveToSeat(*Seats, SeatRow) && VarToIntOrZero(ValueOf(Seats, BookField::TouristTypeId)) == vkcNoSeatTouristType &&
                !VarToBoolOrFalse(ValueOf(Seats, BookField::IsAvoided));
      if (!Located) throw Exception("Выберите туриста без места");
      Tourist = ValueOf(Seats, BookField::TouristId);
    } else {
      // The other leg's seat of type 2 of the same tourist.
      for (Seats->First(); !Seats->Eof(); Seats->Next())
        if (VarToIntOrZero(ValueOf(Seats, BookField::TouristTypeId)) == vkcNoSeatTouristType && !VarToBoolOrFalse(ValueOf(Seats, BookField::IsAvoided)) &&
            VarSameValues(ValueOf(Seats, BookField::TouristId), Tourist)) {
          Located = true;
          break;
        }
      // The other leg need not hold the tourist, so finding no seat there is a success.
      if (!Located) return true;
    }
    // A seat reserved at the server is annulled, not deleted.
    if (VarToIntOrZero(ValueOf(Seats, BookField::IsReserved)) != 0 || HasText(Seats, "ReservationNumber") || HasText(Seats, "TicketNumber"))
      throw Exception("Удаление невозможно");
    const TInternalChange Internal(Frame);
    const bool WasEditing = Frame->IsEditing();
    if (!WasEditing && !Frame->Edit()) return false;
    // If the seat is not deleted, an order put into editing here is cancelled, so it does not stay
    // in editing without a change.
    if (!SeatFrame->Delete()) {
      if (!WasEditing) Frame->Cancel();
      return false;
    }
    return Frame->Apply();
  };
  if (!Leg || SeatRow < 0) return false;
  TvkoOrderBookTranspOrderLinkEditBox* Other =
      Leg == vkoOrderBookTranspOrderLinkEditBoxNotBack ? vkoOrderBookTranspOrderLinkEditBoxBack : vkoOrderBookTranspOrderLinkEditBoxNotBack;
  bool Deleted = OnLeg(Leg, [&] { return DeleteSeat(true); });
  // A hidden second box has no order number, which leaves a one-way order at one deletion. A seat
  // without a tourist is not mirrored either: an empty tourist would match any empty seat of that
  // type.
  if (Deleted && !VarIsEmptyValue(Other->OrderNumber()) && !VarIsEmptyValue(Tourist)) Deleted = OnLeg(Other, [&] { return DeleteSeat(false); });
  RefreshSeats();
  return Deleted;
}

// Opens the service dialog for one seat, with the order and the seat already in editing. A
// negative row means no seat is selected.
bool TvkoOrderBookTripOrderEditBox::AddSeatServices(TvkoOrderBookTranspOrderLinkEditBox* Leg, int32_t SeatRow) {
  if (!Leg || SeatRow < 0) return false;
  return OnLeg(Leg, [&] {
    TpulCustomDataFrame* Frame = GetDataFrame();
    TpulCustomDataFrame* SeatFrame = nullptr;
    TDataSet* Seats = ShownSeat(SeatRow, SeatFrame);
    if (!Seats) return false;
    TDataSet* Orders = Frame->GetDataSet();
    if (VarToBoolOrFalse(ValueOf(Seats, BookField::IsAvoided))) {
      ShowWarning("Место аннулировано");
      return false;
    }
    TvkoTranspServiceParams P;
    // The dialog gets its choice of services from the seat's type and the order's class,
    // timetable, trip set and trip, all read before the rows enter editing.
    P.TouristTypeId = ValueOf(Seats, BookField::TouristTypeId);
    P.TransportClassId = ValueOf(Orders, BookField::TransportClassId);
    P.TripTimeTableId = ValueOf(Orders, BookField::TripTimetableId);
    P.TripSetId = ValueOf(Orders, "TripSetId");
    P.TripId = ValueOf(Orders, BookField::TripId);
    const TInternalChange Internal(Frame);
    const bool WasEditing = Frame->IsEditing();
    if (!WasEditing && !Frame->Edit()) return false;
    if (!SeatFrame->IsEditing() && !SeatFrame->Edit()) {
      if (!WasEditing) Frame->Cancel();
      return false;
    }
    // The dialog works directly on the seat's nested service frame, so its changes belong to the
    // seat's editing. The agency edition may not delete necessary services, whatever the user's
    // right says.
    const bool Chosen =
        ExecuteTranspOrderServiceDialog(GetNestedFrame(SeatFrame, dfnTranspOrderService), P, TripSets(),
                                        HasRight("asoOrderBookDeleteNecessaryService") && GetApplicationEnvironmentKind() != 1, this);
    if (!Chosen) {
      // Cancelling the seat takes back what the dialog entered; the order is cancelled only when
      // its editing began here.
      SeatFrame->Cancel();
      if (!WasEditing) Frame->Cancel();
      return false;
    }
    return SeatFrame->Apply() && Frame->Apply();
  });
}

// Shows the time limit only where the rules allow it for the order and its outbound seats. Label,
// date and their wrapper are hidden together, so no gap stays in the bar.
void TvkoOrderBookTripOrderEditBox::UpdateTimelimitControls(const std::vector<TvkoTranspSeatNumbers>& Outbound) {
  TDataSet* Orders = GetDataFrame() ? GetDataFrame()->GetDataSet() : nullptr;
  const bool Has = Orders && Orders->Active() && !Orders->IsEmpty();
  const bool Shown = Has && TranspTimelimitVisible(!VarIsEmptyValue(ValueOf(Orders, BookField::RemotingInteractId)), Outbound);
  lTimelimit->parentWidget()->setVisible(Shown);
  lTimelimit->setVisible(Shown);
  deTimelimit->setVisible(Shown);
  if (!Shown) return;
  // Closed to the agency edition and to users without the right, who still see the date.
  deTimelimit->Properties()->SetReadOnly(GetApplicationEnvironmentKind() == 1 || !HasRight("asoTranspOrderTimelimit"));
  const Variant Utc = ValueOf(Orders, BookField::Timelimit);
  // The stored moment is UTC and the editor shows local time: 09:00 stored is 12:00 at three hours
  // ahead. The flag is up while the value is set, because taking it for the user's change would
  // put the order into editing at each refresh.
  FFillingTimelimit = true;
  deTimelimit->SetEditValue(VarIsEmptyValue(Utc) ? Variant::Null() : Variant(UTCTimeToLocalTime(TDateTime(Utc.AsDouble()))));
  FFillingTimelimit = false;
}

// Writes the time limit the user set into the order row. The row has to accept editing first; the
// warning about the invoice informs and does not stop the change.
void TvkoOrderBookTripOrderEditBox::TimelimitChanged() {
  if (FFillingTimelimit) return;
  TpulCustomDataFrame* Frame = GetDataFrame();
  TDataSet* Orders = Frame ? Frame->GetDataSet() : nullptr;
  if (!Orders || !Orders->Active() || Orders->IsEmpty()) return;
  if (!Frame->IsEditing() && !Frame->Edit()) return;
  if (TranspInvoiceStateWarns(GetOrderInvoiceState())) ShowWarning(STranspTimelimitInvoiceWarning);
  // The reverse of the filling: 12:00 typed at three hours ahead of UTC is stored as 09:00. An
  // emptied editor stores Null, which means no limit.
  const Variant Local = deTimelimit->EditValue();
  SetFieldOf(*Orders, BookField::Timelimit,
             VarIsEmptyValue(Local) ? Variant::Null() : Variant(LocalTimeToUTCTime(false, TDateTime(Local.AsDouble()))));
}

// Issues the tickets under the outbound order's number once the prepayment rules allow it.
void TvkoOrderBookTripOrderEditBox::IssueTickets() {
  TDataSet* Orders = GetDataFrame() ? GetDataFrame()->GetDataSet() : nullptr;
  TDataSet* Book_ = BookDataSet();
  if (!Orders || !Orders->Active() || Orders->IsEmpty() || !Book_) return;
  const Variant Number = OutboundNumber();
  // The prepayment the issue needs, loosened by the margin of the order's prepayment rule.
  const Variant Percent = ValueOf(Orders, "IssueTicketsPrepayPercent");
  // Stays Null when the order names no rule or the rule is not found; the prepayment is then
  // checked without a margin.
  Variant Margin = Variant::Null();
  const Variant Rule = ValueOf(Orders, "PrepayTimeLimitRuleId");
  if (!VarIsEmptyValue(Rule))
    if (TpulCustomClientDataSet* Rules = FindVkcLookup("cdsPrepayAvoidTimelimitLookup")) {
      if (!Rules->Active()) Rules->Open();
      Variant Found;
      if (Rules->LookupValues(BookField::Id, Rule, "PrepayPercentMargin", 0, Found)) Margin = Found;
    }
  TvkoTranspIssueState S;
  S.Paid = !VarIsEmptyValue(Number) && GetOrderPrepayState(*Book_, Number, Percent, false, Margin);
  S.AgentClient = GetApplicationEnvironmentKind() == 1;
  // The right and the invoice state are asked for only where they can matter. A paid order needs
  // neither, and for the agency edition they are left at False and 0.
  S.IssueNotPaidRight = !S.Paid && !S.AgentClient && HasRight("asoOrderBookIssueNotPaidTickets");
  S.InvoiceState = S.Paid || S.AgentClient ? 0 : GetOrderInvoiceState();
  switch (TranspIssueTicketsStep(S)) {
  case TvkoTranspIssueStep::Refuse:
    ShowInformation(STranspTicketsNotPaid);
    return;
  case TvkoTranspIssueStep::WarnThenIssue:
    // The user is warned and the issue goes on: the break leads to the call below, while a refusal
    // returns.
    ShowWarning(STranspTimelimitInvoiceWarning);
    break;
  case TvkoTranspIssueStep::Issue:
    break;
  }
  if (auto Tickets = std::dynamic_pointer_cast<IvkoOrderBookTicket>(Book())) Tickets->IssueTickets(Number);
}

void TvkoOrderBookTripOrderEditBox::DownloadRemoteTickets(const Variant& OrderNumber) {
  if (auto Tickets = std::dynamic_pointer_cast<IvkoOrderBookTicket>(Book())) Tickets->LoadTickets(OrderNumber);
}

void TvkoOrderBookTripOrderEditBox::MakeRemoteReservation() {
  if (auto Remote = std::dynamic_pointer_cast<IvkoOrderBookRemoteReservation>(Book())) Remote->MakeRemoteReservation(OutboundNumber());
}

// A ticket number on either leg forbids annulling the order from here, and the message depends on
// the edition. The base class's own checks follow only when both legs are free of tickets.
bool TvkoOrderBookTripOrderEditBox::CanAvoidOrder() {
  std::vector<TvkoTranspSeatNumbers> Out, Back;
  CollectSeatNumbers(Out, Back);
  const auto Ticketed = [](const TvkoTranspSeatNumbers& N) { return N.HasTicketNumber; };
  if (std::any_of(Out.begin(), Out.end(), Ticketed) || std::any_of(Back.begin(), Back.end(), Ticketed)) {
    ShowError(TranspAvoidTicketedOrderText(GetApplicationEnvironmentKind() == 1));
    return false;
  }
  return TvkoOrderItemEditBox::CanAvoidOrder();
}

// Checks that the numbers of the two legs agree before anything is posted. After a successful post
// of a new order it shows the note on the annulment date, where due, and prepares the offer of a
// linked transfer.
bool TvkoOrderBookTripOrderEditBox::PostOrder() {
  std::vector<TvkoTranspSeatNumbers> Out, Back;
  CollectSeatNumbers(Out, Back);
  if (const std::string Message = TranspSeatNumbersDisagree(Out, Back); !Message.empty()) throw Exception(Message);
  // New, FirstApply and the number are read before the base class posts, since posting changes the
  // frame's state and FirstApply would then be lost.
  const bool New = IsNewOrder();
  // The row's first apply (a new row stays "inserted" until the book is saved).
  const bool FirstApply = GetDataFrame() && GetDataFrame()->State() == TpulDataFrameState::dsNew;
  TDataSet* D = GetDataFrame() ? GetDataFrame()->GetDataSet() : nullptr;
  const Variant Number = D && D->Active() && !D->IsEmpty() ? D->FieldByName(BookField::OrderNumber)->Value() : Variant::Null();
  if (!TvkoOrderItemEditBox::PostOrder()) return false;
  if (!New || VarIsEmptyValue(Number)) return true;
  // A new order in a stored book moves the book's annulment date, which the server sets on the save.
  if (TpulCustomDataFrame* Root = BookRootFrame(); Root && FirstApply)
    if (Root->State() != TpulDataFrameState::dsNew && Root->State() != TpulDataFrameState::dsCopy) ShowAvoidDateCorrectedNote();
  ArmLinkedTransferOffer(Number);
  return true;
}

// Loads the services for the current order's trip, trip set and class into the trip set box;
// AddNecessaryServices then asks that box for them seat by seat. The order row must already hold
// these fields.
void TvkoOrderBookTripOrderEditBox::FillLegServices() {
  TDataSet* Orders = GetDataFrame() ? GetDataFrame()->GetDataSet() : nullptr;
  if (!Orders || !Orders->Active() || Orders->IsEmpty()) return;
  const Variant Class = ValueOf(Orders, BookField::TransportClassId);
  Variant Outbound;
  auto* Client = dynamic_cast<TpulCustomClientDataSet*>(Orders);
  // A return leg is charged with its outbound trip in view (services once per round trip).
  if (Client && VarToBoolOrFalse(ValueOf(Orders, BookField::IsBackTranspOrder))) {
    TvkoClone C(*Client);
    // A queued booking writes the return leg before the outbound names it: its first leg then.
    if (!C->LookupValues(BookField::BackTranspOrderId, ValueOf(Orders, BookField::Id), "TripId;TripSetId", 0, Outbound) && FQueuedNumbers.size() > 1 &&
        !VarSameValues(FQueuedNumbers.front(), ValueOf(Orders, BookField::OrderNumber)))
      C->LookupValues(BookField::OrderNumber, FQueuedNumbers.front(), "TripId;TripSetId", 0, Outbound);
  }
  // An array means that an outbound trip was found. The arguments are the outbound trip and its
  // trip set, the class, and then the return leg's trip set before its trip. Without an outbound
  // the leg stands alone and the last two are Null.
  if (Outbound.IsArray())
    TripSets().FillTripServices(Outbound.GetElement(0), Outbound.GetElement(1), Class, ValueOf(Orders, "TripSetId"),
                                ValueOf(Orders, BookField::TripId));
  else
    TripSets().FillTripServices(ValueOf(Orders, BookField::TripId), ValueOf(Orders, "TripSetId"), Class, Variant::Null(), Variant::Null());
}

// Gives the current new or edited seat the services its tourist type requires. With Reload the
// leg's services are loaded first. ApplyReservationResult passes False because it has loaded them
// once before its loop over the seats. The services stay part of the seat's editing, so on False
// the caller cancels the seat and they go with it.
bool TvkoOrderBookTripOrderEditBox::AddNecessaryServices(const Variant& TouristTypeId, bool Reload) {
  TpulCustomDataFrame* Frame = GetDataFrame();
  TDataSet* Orders = Frame ? Frame->GetDataSet() : nullptr;
  TpulCustomDataFrame* SeatFrame = Frame ? GetNestedFrame(Frame, dfnTranspOrderSeat) : nullptr;
  TpulCustomDataFrame* ServiceFrame = SeatFrame ? GetNestedFrame(SeatFrame, dfnTranspOrderService) : nullptr;
  TDataSet* Services = ServiceFrame ? ServiceFrame->GetDataSet() : nullptr;
  if (!Orders || !Services) return false;
  if (Reload) FillLegServices();
  std::vector<int32_t> Ids;
  TripSets().GetTouristTypeServices(TouristTypeId, Ids);
  const Variant Trip = ValueOf(Orders, BookField::TripId), TripSet = ValueOf(Orders, "TripSetId");
  TpulCustomClientDataSet* Lookup = FindVkcLookup("cdsServiceLookup");
  if (Lookup && !Lookup->Active()) Lookup->Open();
  for (int32_t Id : Ids) {
    const Variant Service(Id);
    const bool NeedConfirm = TripSets().IsServiceNeedConfirm(Trip, TripSet, Service);
    // Asked for each service that needs confirmation. A refusal gives up the whole seat, not just
    // that service.
    if (NeedConfirm && !ConfirmContinue("Заказ услуги  перевозки  требует подтверждения.", true)) return false;
    Variant Type = Variant::Null();
    // A service missing from the lookup leaves the type at Null and is still added.
    if (Lookup) Lookup->LookupValues(BookField::Id, Service, "ServiceTypeId", 0, Type);
    if (!ServiceFrame->New()) return false;
    // IsConfirmed follows the same three states as on a seat: False waits for confirmation and
    // Null needs none.
    const std::pair<const char*, Variant> Values[] = {
        {"ServiceId", Service},          {"ServiceTypeId", Type},        {"IsNecessary", Variant(true)},
        {"OrderAmount", Variant(1)},     {"IsAvoided", Variant(false)},  {"IsConfirmed", NeedConfirm ? Variant(false) : Variant::Null()},
        {"IncludeToVoucher", Variant(TripSets().IsServiceIncludedToVoucher(Trip, TripSet, Service))}};
    for (const auto& [Name, Value] : Values) SetFieldOf(*Services, Name, Value);
    if (!ServiceFrame->Apply()) {
      ServiceFrame->Cancel();
      return false;
    }
  }
  return true;
}

// Marks the tourist's seats on the current order row, then posts the order once after the last of
// them. Each seat is applied before the cursor moves on.
bool TvkoOrderBookTripOrderEditBox::MarkTouristSeatsConfirmed(const Variant& Tourist, bool Value) {
  TpulCustomDataFrame* Frame = GetDataFrame();
  TpulCustomDataFrame* SeatFrame = Frame ? GetNestedFrame(Frame, dfnTranspOrderSeat) : nullptr;
  TDataSet* Seats = SeatFrame ? SeatFrame->GetDataSet() : nullptr;
  if (!Seats || !Seats->Active()) return false;
  const TInternalChange Internal(Frame);
  const bool WasEditing = Frame->IsEditing();
  if (!WasEditing && !Frame->Edit()) return false;
  // Taken once, so all seats marked together carry the same confirmation moment. Clearing the mark
  // clears the moment too.
  const Variant Moment = Value ? Variant(NowUTC()) : Variant::Null();
  for (Seats->First(); !Seats->Eof(); Seats->Next()) {
    // Null means that the seat needs no confirmation, and it stays out of the marking.
    if (!VarSameValues(ValueOf(Seats, BookField::TouristId), Tourist) || VarIsEmptyValue(ValueOf(Seats, BookField::IsConfirmed))) continue;
    if (!SeatFrame->Edit()) return false;
    SetFieldOf(*Seats, BookField::IsConfirmed, Variant(Value));
    SetFieldOf(*Seats, BookField::ConfirmationDateTime, Moment);
    if (!SeatFrame->Apply()) return false;
  }
  return Frame->Apply();
}

// Finds a seat of the current order row and gives its frame along with it. SeatFrame can be set
// even when the result is null, so callers test the result; once it is not null, the order's frame
// exists as well.
TDataSet* TvkoOrderBookTripOrderEditBox::ShownSeat(int32_t SeatRow, TpulCustomDataFrame*& SeatFrame) {
  TpulCustomDataFrame* Frame = GetDataFrame();
  SeatFrame = Frame ? GetNestedFrame(Frame, dfnTranspOrderSeat) : nullptr;
  TDataSet* Seats = SeatFrame ? SeatFrame->GetDataSet() : nullptr;
  return Seats && Seats->Active() && MoveToSeat(*Seats, SeatRow) ? Seats : nullptr;
}

// Writes one field of a seat, a money packet or a plain value such as the reservation number, and
// posts seat and order.
bool TvkoOrderBookTripOrderEditBox::SetSeatMoney(TvkoOrderBookTranspOrderLinkEditBox* Leg, int32_t SeatRow, const std::string& Field,
                                                 const Variant& Value) {
  return OnLeg(Leg, [&] {
    TpulCustomDataFrame* Frame = GetDataFrame();
    TpulCustomDataFrame* SeatFrame = nullptr;
    TDataSet* Seats = ShownSeat(SeatRow, SeatFrame);
    if (!Seats) return false;
    TDataSet* Orders = Frame->GetDataSet();
    const TInternalChange Internal(Frame);
    const bool WasEditing = Frame->IsEditing();
    if ((!WasEditing && !Frame->Edit()) || !SeatFrame->Edit()) return false;
    SetFieldOf(*Seats, Field.c_str(), Value);
    // A money value of the seat: its plain sum and currency (a commission's share) follow it.
    static const std::map<std::string, std::string> Sums = {
        {"CostValue", "Cost"},           {"InitialCostValue", "InitialCost"},
        {"NominalCostValue", "NominalCost"}, {"CommissionValue", "CommissionSum"},
        {"SupplierPenaltyValue", "SupplierPenaltySum"}, {"CustomerPenaltyValue", "CustomerPenaltySum"}};
    const auto It = Sums.find(Field);
    // A field outside the table has no sums that depend on it and is posted as it is.
    if (It == Sums.end()) return SeatFrame->Apply() && Frame->Apply();
    // Called after the packet is in the row, since the sums are taken from it. For a penalty the
    // schedule field's name is then built from Field: "CustomerPenaltyValue" less its last 5
    // letters is "CustomerPenalty", which gives "CustomerPenaltyScheduleId", and the table
    // supplies "CustomerPenaltySum".
    UnpackCostValueFields(*Seats);
    // A penalty set by hand is no longer the schedule's.
    if (Field == "CustomerPenaltyValue" || Field == "SupplierPenaltyValue")
      ClearPenaltyScheduleOnValueSet(*Orders, *Seats, Field.substr(0, Field.size() - 5) + "ScheduleId", It->second);
    return SeatFrame->Apply() && Frame->Apply();
  });
}

// Confirms or unconfirms a seat, along with the tourist's other seats on both legs of a round
// trip.
bool TvkoOrderBookTripOrderEditBox::SetSeatConfirmed(TvkoOrderBookTranspOrderLinkEditBox* Leg, int32_t SeatRow, bool Value) {
  // Filled inside the action, while the cursor is on Leg's row, and needed after OnLeg has moved
  // it back.
  Variant Tourist = Variant::Null(), Type = Variant::Null(), Other = Variant::Null();
  const bool Marked = OnLeg(Leg, [&] {
    TpulCustomDataFrame* Frame = GetDataFrame();
    TpulCustomDataFrame* SeatFrame = Frame ? GetNestedFrame(Frame, dfnTranspOrderSeat) : nullptr;
    TDataSet* Seats = SeatFrame ? SeatFrame->GetDataSet() : nullptr;
    if (!Seats || !Seats->Active() || !MoveToSeat(*Seats, SeatRow)) return false;
    // A seat that needs no confirmation, or an annulled one, cannot be marked.
    if (VarIsEmptyValue(ValueOf(Seats, BookField::IsConfirmed)) || VarToBoolOrFalse(ValueOf(Seats, BookField::IsAvoided))) return false;
    Tourist = ValueOf(Seats, BookField::TouristId);
    Type = ValueOf(Seats, BookField::TouristTypeId);
    Other = OtherLegNumber();
    // A seat without a tourist is marked alone.
    if (VarIsEmptyValue(Tourist)) {
      const TInternalChange Internal(Frame);
      const bool WasEditing = Frame->IsEditing();
      if ((!WasEditing && !Frame->Edit()) || !SeatFrame->Edit()) return false;
      SetFieldOf(*Seats, BookField::IsConfirmed, Variant(Value));
      SetFieldOf(*Seats, BookField::ConfirmationDateTime, Value ? Variant(NowUTC()) : Variant::Null());
      return SeatFrame->Apply() && Frame->Apply();
    }
    return MarkTouristSeatsConfirmed(Tourist, Value);
  });
  // The second leg follows only for a tourist with a regular seat: seats without place are
  // confirmed leg by leg. A failure on the first leg is returned without touching the other.
  if (!Marked || VarIsEmptyValue(Tourist) || VarToIntOrZero(Type) == vkcNoSeatTouristType || VarIsEmptyValue(Other)) return Marked;
  // The other leg of the round trip: the same tourist's seats.
  TvkoOrderBookTranspOrderLinkEditBox* OtherLeg =
      Leg == vkoOrderBookTranspOrderLinkEditBoxNotBack ? vkoOrderBookTranspOrderLinkEditBoxBack : vkoOrderBookTranspOrderLinkEditBoxNotBack;
  return OnLeg(OtherLeg, [&] { return MarkTouristSeatsConfirmed(Tourist, Value); });
}

// Gives the number of another transport order of the book that seats the tourist in an overlapping
// period, or Null. The first such order is enough, and annulled seats do not count.
Variant TvkoOrderBookTripOrderEditBox::FindTouristInOtherTranspOrder(const Variant& Tourist, const Variant& Begin, const Variant& End) {
  TDataSet* Orders = GetDataFrame() ? GetDataFrame()->GetDataSet() : nullptr;
  auto* Client = dynamic_cast<TpulCustomClientDataSet*>(Orders);
  if (!Client || !Client->Active() || VarIsEmptyValue(Tourist)) return Variant::Null();
  // A missing date counts as a day far in the past.
  auto Day = [](const Variant& V) { return TDateTime(VarIsEmptyValue(V) ? -700000.0 : V.AsDouble()); };
  const Variant Out = OutboundNumber(), Back = OtherLegNumber();
  // Read on a clone: the shown order keeps its row (and its seats in editing).
  TvkoClone C(*Client);
  for (C->First(); !C->Eof(); C->Next()) {
    const Variant Number = ValueOf(C.get(), BookField::OrderNumber);
    // The trip's own two legs are no conflict. The shown number is tested separately because from
    // a return row Out and Back both name the outbound.
    if (VarSameValues(Number, Out) || VarSameValues(Number, Back) || VarSameValues(Number, ValueOf(Orders, BookField::OrderNumber))) continue;
    if (!PeriodsIntersect(Day(ValueOf(C.get(), BookField::DepartureDate)), Day(ValueOf(C.get(), BookField::ArrivalDateTime)), Day(Begin), Day(End))) continue;
    TDataSet* Seats = C->FindField(dfnTranspOrderSeat) ? GetTranspOrderSeatDataSet(*C) : nullptr;
    if (!Seats || !Seats->Active()) continue;
    for (Seats->First(); !Seats->Eof(); Seats->Next())
      if (VarSameValues(ValueOf(Seats, BookField::TouristId), Tourist) && !VarToBoolOrFalse(ValueOf(Seats, BookField::IsAvoided))) return Number;
  }
  return Variant::Null();
}

// Tells whether the tourist's age does not fit the seat's type on this leg. Leg and Seat may be
// rows of a clone, as when the second box asks, so everything is read from the arguments.
bool TvkoOrderBookTripOrderEditBox::IsTouristTypeMismatch(TDataSet& Leg, TDataSet& Seat, const Variant& BirthDate) {
  const TTripSetAges Ages = TripSetAges(ValueOf(&Leg, "TripSetId"));
  TpulCustomClientDataSet* Types = FindVkcLookup("cdsTouristTypeLookup");
  // Without the tourist types nothing tells a seat's ages: nobody is held off.
  if (!Types) return false;
  if (!Types->Active()) Types->Open();
  try {
    return TranspTouristTypeMismatch(BirthDate, ValueOf(&Seat, BookField::TouristTypeId), ValueOf(&Leg, BookField::DepartureDate),
                                     ValueOf(&Leg, BookField::ArrivalDateTime), Ages.Method, Ages.Initial, Ages.NoSeat, *Types);
  } catch (const Exception&) {
    // A birth date after the trip fits no seat.
    return true;
  }
}

// Asks up to three questions in turn: the age does not fit, the seat's services go, the tourist
// sits in another order. The first refusal ends it. It changes nothing, so ChangeSeatTourist can
// call it before any row enters editing.
bool TvkoOrderBookTripOrderEditBox::ConfirmSeatTouristChange(TDataSet& Orders, TDataSet& Seats, const Variant& Old, const Variant& Tourist) {
  if (!VarIsEmptyValue(Tourist) && IsTouristTypeMismatch(Orders, Seats, TouristBirthDate(Tourist)) &&
      !ConfirmTouristAgePlace())
    return false;
  TDataSet* Services = GetNestedDataSet(Seats, BookField::vko_TranspOrderService);
  if (!VarIsEmptyValue(Old) && Services && Services->Active() && !Services->IsEmpty() &&
      !ConfirmWarning("Будут удалены все услуги, назначенные на туриста. Продолжить?"))
    return false;
  // For an emptied seat this is Null, so taking a tourist off raises no question about other
  // orders.
  const Variant Other = FindTouristInOtherTranspOrder(Tourist, ValueOf(&Orders, BookField::DepartureDate), ValueOf(&Orders, BookField::ArrivalDateTime));
  return VarIsEmptyValue(Other) || ConfirmWarning("Выбранный турист уже указан в заказе №" + VarToStr(Other) + ". Продолжить?");
}

// Puts another tourist, or none, on a seat of the current order row and carries the change to the
// other leg. The steps run from refusals and questions, through seat and services, to the other
// leg.
bool TvkoOrderBookTripOrderEditBox::ChangeSeatTourist(int32_t SeatRow, const Variant& Tourist) {
  TpulCustomDataFrame* Frame = GetDataFrame();
  TDataSet* Orders = Frame ? Frame->GetDataSet() : nullptr;
  TpulCustomDataFrame* SeatFrame = Frame ? GetNestedFrame(Frame, dfnTranspOrderSeat) : nullptr;
  if (!Orders || !Orders->Active() || Orders->IsEmpty() || !SeatFrame) return false;
  TDataSet* Seats = SeatFrame->GetDataSet();
  if (!Seats || !Seats->Active()) return false;
  // The carrier booked or ticketed these passengers: they are not exchanged here.
  if (NoSeatCountsOf(Orders, Seats).AnyNumbered) {
    ShowInformation(STranspNoSeatNumbered);
    return false;
  }
  // The seat is located after the count above, which walks the same dataset.
  if (!MoveToSeat(*Seats, SeatRow)) return false;
  const Variant Old = ValueOf(Seats, BookField::TouristId);
  // Choosing the same tourist again counts as done: no question is asked and no row is edited.
  if (VarSameValues(Old, Tourist)) return true;
  // The user's questions first: a refusal leaves the seat (and its editor) as it was.
  if (!ConfirmSeatTouristChange(*Orders, *Seats, Old, Tourist)) {
    RefreshSeats();
    return false;
  }
  // The order row goes into editing for the change and is posted with it: a row left in editing
  // kept the book's grids, checks and save from seeing the change.
  const bool WasEditing = Frame->IsEditing();
  if (!WasEditing && !Frame->Edit()) return false;
  if (!SeatFrame->IsEditing() && !SeatFrame->Edit()) {
    if (!WasEditing) Frame->Cancel();
    return false;
  }
  SetFieldOf(*Seats, BookField::TouristId, Tourist);
  // A tourist who does not fit the seat's type by age takes the type's necessary services anew.
  if (!VarIsEmptyValue(Tourist) &&
      IsTouristTypeMismatch(*Orders, *Seats, TouristBirthDate(Tourist))) {
    TpulCustomDataFrame* ServiceFrame = GetNestedFrame(SeatFrame, dfnTranspOrderService);
    TDataSet* Services = ServiceFrame ? ServiceFrame->GetDataSet() : nullptr;
    // Each pass deletes the first service until none is left. The break on a refused deletion
    // keeps the loop from running forever.
    while (Services && Services->Active() && !Services->IsEmpty()) {
      Services->First();
      if (!ServiceFrame->Delete()) break;
    }
    // If the new services are refused, cancelling the seat brings back the old tourist together
    // with the old services.
    if (!AddNecessaryServices(ValueOf(Seats, BookField::TouristTypeId), true)) {
      SeatFrame->Cancel();
      if (!WasEditing) Frame->Cancel();
      return false;
    }
  }
  if (!SeatFrame->Apply()) return false;
  // The other leg of a round trip: the return row the outbound names, or the outbound that names
  // this return row.
  const Variant Number = ValueOf(Orders, BookField::OrderNumber);
  const Variant OtherNumber = OtherLegNumber();
  // Without a second leg, or without an old tourist by whom to find the matching seat, the change
  // ends with this order.
  if (VarIsEmptyValue(OtherNumber) || VarIsEmptyValue(Old)) {
    const bool Applied = Frame->Apply();
    RefreshSeats();
    return Applied;
  }
  // The order is posted before the cursor leaves its row.
  Frame->Apply();
  bool Moved = false;
  for (Orders->First(); !Orders->Eof(); Orders->Next())
    if (VarSameValues(ValueOf(Orders, BookField::OrderNumber), OtherNumber)) {
      Moved = true;
      break;
    }
  if (Moved) {
    // The seat frame's dataset follows the order cursor, so after the move it holds the other
    // leg's seats.
    TDataSet* OtherSeats = SeatFrame->GetDataSet();
    bool HasSeat = false;
    for (OtherSeats->First(); !OtherSeats->Eof(); OtherSeats->Next())
      if (VarSameValues(ValueOf(OtherSeats, BookField::TouristId), Old) && !VarToBoolOrFalse(ValueOf(OtherSeats, BookField::IsAvoided))) {
        HasSeat = true;
        break;
      }
    // The legs carry the same tourists: the other leg's seat of the old tourist takes the new one.
    if (TranspMirrorsTouristChange(true, HasSeat) && Frame->Edit()) {
      if (SeatFrame->Edit()) {
        SetFieldOf(*OtherSeats, BookField::TouristId, Tourist);
        SeatFrame->Apply();
      }
      // An other leg that cannot be posted goes out of editing again; the change on the shown leg
      // stands.
      if (!Frame->Apply()) Frame->Cancel();
    }
  }
  // Returns to the order the user was on and refreshes both legs.
  LocateOrder(Number);
  return true;
}

// The trip with which the seat dialog opens. A trip set by ReserveChosenTrips has precedence;
// otherwise it is put together from the order row.
TvkoTripRecord TvkoOrderBookTripOrderEditBox::OutboundTrip() {
  if (FOfferOutbound.IsValid()) return FOfferOutbound;
  TDataSet* D = GetDataFrame() ? GetDataFrame()->GetDataSet() : nullptr;
  TvkoTripRecord T;
  T.TripId = ValueOf(D, BookField::TripId);
  const Variant Date = ValueOf(D, BookField::DepartureDate);
  // Keeps the day and drops the time: 45000.75 becomes 45000.
  T.Date = VarIsEmptyValue(Date) ? Date : Variant(TDateTime(std::floor(Date.AsDouble())));
  T.TransportClassId = ValueOf(D, BookField::TransportClassId);
  T.CarrierId = ValueOf(D, BookField::CarrierId);
  // An order without a class is offered class 1.
  if (VarIsEmptyValue(T.TransportClassId)) T.TransportClassId = 1;
  return T;
}

// The return trip for the seat dialog, from the first source that has one: the trip chosen on the
// board or in an offer, the return order's own trip and day, or a trip derived from the outbound.
// Without the round trip tick an empty record means one way.
TvkoTripRecord TvkoOrderBookTripOrderEditBox::ReturnTrip() {
  TvkoTripRecord T;
  if (!eHasBackTranspOrder->isChecked()) return T;
  if (FBoardReturn.IsValid()) return FBoardReturn;
  TpulCustomDataFrame* Frame = GetDataFrame();
  TDataSet* D = Frame ? Frame->GetDataSet() : nullptr;
  TpulCustomDataFrame* BookFrame = Frame ? Frame->GetMasterFrame() : nullptr;
  TDataSet* Book = BookFrame ? BookFrame->GetDataSet() : nullptr;
  // The return leg's own day and trip, when the user chose them in its editors.
  if (auto* Client = dynamic_cast<TpulCustomClientDataSet*>(D); Client && !VarIsEmptyValue(ValueOf(D, BookField::BackTranspOrderId))) {
    TvkoClone C(*Client);
    // The return order counts only with both trip and day; if one is missing, the derived trip
    // below is used.
    if (C->Locate(BookField::Id, ValueOf(D, BookField::BackTranspOrderId), 0) && !VarIsEmptyValue(ValueOf(C.get(), BookField::TripId)) &&
        !VarIsEmptyValue(ValueOf(C.get(), BookField::DepartureDate))) {
      T.TripId = ValueOf(C.get(), BookField::TripId);
      T.Date = Variant(TDateTime(std::floor(ValueOf(C.get(), BookField::DepartureDate).AsDouble())));
      T.TransportClassId = ValueOf(C.get(), BookField::TransportClassId);
      // The class falls back to the outbound's and then to 1.
      if (VarIsEmptyValue(T.TransportClassId)) T.TransportClassId = ValueOf(D, BookField::TransportClassId);
      if (VarIsEmptyValue(T.TransportClassId)) T.TransportClassId = 1;
      T.CarrierId = ValueOf(C.get(), BookField::CarrierId);
      return T;
    }
  }
  // The return trip of the outbound trip on the book's last day.
  const Variant Trip = ValueOf(D, BookField::TripId);
  if (VarIsEmptyValue(Trip)) return T;
  const int32_t Out = VarToIntOrZero(Trip);
  // Outbound and return trips are taken as numbered in pairs, odd and then even: 101 gives 102,
  // and 102 gives 101.
  T.TripId = Out % 2 ? Out + 1 : Out - 1;
  // A book without a last day leaves the return date empty.
  const Variant End = ValueOf(Book, BookField::EndDate);
  T.Date = VarIsEmptyValue(End) ? Variant::Null() : Variant(TDateTime(std::floor(End.AsDouble())));
  T.TransportClassId = ValueOf(D, BookField::TransportClassId);
  if (VarIsEmptyValue(T.TransportClassId)) T.TransportClassId = 1;
  T.CarrierId = ValueOf(D, BookField::CarrierId);
  return T;
}

// Collects what an offer search needs: the customer, the currency and the price terms from the
// book, the route from the order row. BoardParams takes its period from here too.
TvkoTranspCacheTableLoadParams TvkoOrderBookTripOrderEditBox::OfferSearchParams() {
  TpulCustomDataFrame* Frame = GetDataFrame();
  TDataSet* D = Frame ? Frame->GetDataSet() : nullptr;
  TpulCustomDataFrame* BookFrame = Frame ? Frame->GetMasterFrame() : nullptr;
  TDataSet* Book = BookFrame ? BookFrame->GetDataSet() : nullptr;
  TvkoTranspCacheTableLoadParams P;
  P.TourId = ValueOf(Book, BookField::TourId);
  P.TourPointId = ValueOf(D, BookField::TourPointId);
  // An order without a transport type is searched with type 1.
  P.TransportTypeId = D && D->FindField(BookField::TransportTypeId) && !VarIsEmptyValue(ValueOf(D, BookField::TransportTypeId)) ? ValueOf(D, BookField::TransportTypeId)
                                                                                                            : Variant(1);
  P.DeparturePointId = ValueOf(D, BookField::DeparturePointId);
  P.ArrivalPointId = ValueOf(D, BookField::ArrivalPointId);
  P.TouragencyId = ValueOf(Book, BookField::TouragencyId);
  P.SubagencyId = ValueOf(Book, BookField::SubagencyId);
  P.CorporativeClientId = ValueOf(Book, BookField::CorporativeClientId);
  P.CustomerOrgId = ValueOf(Book, BookField::PartnerOrgId);
  P.PriceListId = ValueOf(Book, BookField::PriceListId);
  P.CurrencyId = ValueOf(Book, BookField::CurrencyId);
  P.ExchangeRuleId = ValueOf(Book, BookField::ExchangeRuleId);
  // The book's first and last days.
  const Variant Begin = ValueOf(Book, BookField::BeginDate), End = ValueOf(Book, BookField::EndDate);
  const double Today = std::floor(OrderBookNowUTC().Value);
  // Whole days. Without a first day the period starts today, and without a last day it lasts a
  // week: with 45000 as today it runs from 45000 to 45007.
  P.BeginDate = VarIsEmptyValue(Begin) ? Today : std::floor(Begin.AsDouble());
  P.EndDate = VarIsEmptyValue(End) ? P.BeginDate + 7 : std::floor(End.AsDouble());
  return P;
}

// Both points are needed to search. Their absence is told to the user; the absence of an order is
// not, since there is nothing to fill in.
bool TvkoOrderBookTripOrderEditBox::HasRoute() {
  TDataSet* D = GetDataFrame() ? GetDataFrame()->GetDataSet() : nullptr;
  if (!D || !D->Active() || D->IsEmpty()) return false;
  if (!VarIsEmptyValue(ValueOf(D, BookField::DeparturePointId)) && !VarIsEmptyValue(ValueOf(D, BookField::ArrivalPointId))) return true;
  ShowWarning("Укажите пункт отправления и пункт прибытия");
  return false;
}

// Writes the chosen outbound trip into the order row, remembers the chosen return and opens the
// seat dialog. Nothing happens without a valid outbound or when the row does not go into editing.
void TvkoOrderBookTripOrderEditBox::ReserveChosenTrips(const TvkoTripRecord& Out, const TvkoTripRecord& Back, bool FromOffer) {
  TpulCustomDataFrame* Frame = GetDataFrame();
  TDataSet* D = Frame ? Frame->GetDataSet() : nullptr;
  if (!Out.IsValid() || !D || (!Frame->IsEditing() && !Frame->Edit())) return;
  SetFieldOf(*D, BookField::TripId, Out.TripId);
  SetFieldOf(*D, BookField::DepartureDate, Out.Date);
  SetFieldOf(*D, BookField::TransportClassId, Out.TransportClassId);
  SetFieldOf(*D, BookField::CarrierId, Out.CarrierId);
  eHasBackTranspOrder->setChecked(Back.IsValid());
  // ReturnTrip looks at this record first. For a one-way choice it is not valid, which also
  // displaces the return of an earlier choice.
  FBoardReturn = Back;
  // An offer's own outbound trip goes to the seat dialog: it carries the offer's tourists and terms;
  // so does a board day of a remote quota, which the dialog prices at its carrier's fares.
  if (FromOffer || Out.IsRemoting) FOfferOutbound = Out;
  // Empties the remembered outbound trip on every way out, exceptions included. Otherwise the next
  // booking would start from this trip and not from the order row.
  struct TForget {
    TvkoTripRecord& Trip;
    ~TForget() { Trip = TvkoTripRecord(); }
  } Forget{FOfferOutbound};
  ReserveTrip();
}

// The route, customer and period for the reservation board. It dereferences the data frame without
// a test, so callers first make sure that an order with both points is there.
TvkoTranspBoardParams TvkoOrderBookTripOrderEditBox::BoardParams() {
  TDataSet* D = GetDataFrame()->GetDataSet();
  const TvkoTranspCacheTableLoadParams Search = OfferSearchParams();
  TvkoTranspBoardParams P;
  P.TourId = Search.TourId;
  P.TouragencyId = Search.TouragencyId;
  P.TransportTypeId = Search.TransportTypeId;
  P.DeparturePointId = ValueOf(D, BookField::DeparturePointId);
  P.ArrivalPointId = ValueOf(D, BookField::ArrivalPointId);
  // The book's period and three days around it.
  P.BeginDate = Search.BeginDate - 3;
  P.EndDate = Search.EndDate + 3;
  return P;
}

// The trips, classes and days the board offers for the route, loaded once per route, customer and
// period. Both legs use the same result and ask it by direction. The reference is to a member that
// a later call may fill anew, so use it at once.
const TvkoTranspLegChoices& TvkoOrderBookTripOrderEditBox::LegChoices() {
  TDataSet* D = GetDataFrame() ? GetDataFrame()->GetDataSet() : nullptr;
  if (!D || !D->Active() || D->IsEmpty() || VarIsEmptyValue(ValueOf(D, BookField::DeparturePointId)) ||
      VarIsEmptyValue(ValueOf(D, BookField::ArrivalPointId))) {
    FLegChoices = TvkoTranspLegChoices();
    FLegChoicesKey.clear();
    return FLegChoices;
  }
  const TvkoTranspBoardParams P = BoardParams();
  std::string Key;
  // The separator keeps neighbouring values apart: without it 1 and 23 would give the same key as
  // 12 and 3.
  for (const Variant* V : {&P.TourId, &P.TouragencyId, &P.TransportTypeId, &P.DeparturePointId, &P.ArrivalPointId}) {
    Key += VarToTextDef(*V, "");
    Key += '|';
  }
  Key += std::to_string(P.BeginDate);
  Key += '|';
  Key += std::to_string(P.EndDate);
  if (Key == FLegChoicesKey) return FLegChoices;
  // Set before the load, so a failed one is remembered too. Refreshes come often, and the board is
  // asked again only when the key changes.
  FLegChoicesKey = Key;
  try {
    TpulClientDataSet Board;
    Board.SetData(LoadTranspBoard(P));
    Board.Open();
    FLegChoices = ReadTranspLegChoices(Board);
    // Done while Board still exists, since the nested datasets belong to it.
    ReleaseOwnedNestedDataSets(&Board);
  } catch (const std::exception&) {
    // The editors then offer the legs' own values only; the board dialog tells what went wrong.
    FLegChoices = TvkoTranspLegChoices();
  }
  return FLegChoices;
}

// Lets the user choose day, trip and class only on a leg without seats and outside the agency
// edition. The read-only state is set before the early return, so that it also reaches a leg that
// holds seats.
void TvkoOrderBookTripOrderEditBox::ShowLegRoute(TvkoOrderBookTranspOrderLinkEditBox* Leg, TDataSet* Order, TDataSet* Seats) {
  const bool Reserved = Seats && Seats->Active() && !Seats->IsEmpty();
  Leg->SetRouteReadOnly(Reserved || GetApplicationEnvironmentKind() == 1);
  // A leg that holds seats keeps its trip: the board is not read for it.
  if (Reserved) return;
  const TvkoTranspLegChoices& C = LegChoices();
  const bool Back = Leg->ShowsReturnRow();
  const Variant Date = ValueOf(Order, BookField::DepartureDate), Trip = ValueOf(Order, BookField::TripId);
  Leg->ShowRouteChoice(C.Trips(Date, Back), C.Classes(Trip, Date, Back));
}

// Tests a typed day in three steps: the generally allowed range, the tour's dates, and the days
// the board offers in this direction. Only the first step is given ErrorText to fill; the other
// refusals come without a text.
bool TvkoOrderBookTripOrderEditBox::IsLegDateAllowed(bool ReturnRow, const Variant& Date, std::string& ErrorText) {
  // An emptied date passes, so the user can clear the day.
  if (VarIsEmptyValue(Date)) return true;
  TDateTime Day(std::floor(Date.AsDouble()));
  if (!CheckDateInAllowedRange(ErrorText, Day, Day)) return false;
  // Within the book tour's dates (a bound the tour leaves open is none).
  TpulCustomDataFrame* BookFrame = GetDataFrame() ? GetDataFrame()->GetMasterFrame() : nullptr;
  const Variant Tour = ValueOf(BookFrame ? BookFrame->GetDataSet() : nullptr, BookField::TourId);
  // The lookup is not opened here: while it is closed, or the book has no tour, this step is
  // passed over.
  if (TpulCustomClientDataSet* Tours = FindVkcLookup("cdsTourLookup"); Tours && Tours->Active() && !VarIsEmptyValue(Tour)) {
    const Variant Begin = Tours->FindField("BeginDate") ? Tours->Lookup(BookField::Id, Tour, "BeginDate") : Variant::Null();
    const Variant End = Tours->FindField("EndDate") ? Tours->Lookup(BookField::Id, Tour, "EndDate") : Variant::Null();
    if (!IsDateInPeriod(Begin, End, Variant(Day))) return false;
  }
  const TvkoTranspLegChoices& C = LegChoices();
  // A board that could not be loaded refuses nothing; otherwise its failure would block every day.
  return !C.IsLoaded() || C.IsDateAvailable(Variant(Day), ReturnRow);
}

// Writes a day, trip or class the user chose for the current order row. A leg that already holds
// seats is refused, because the seats were booked for its present trip.
bool TvkoOrderBookTripOrderEditBox::SetLegRouteField(const std::string& Field, const Variant& Value) {
  TpulCustomDataFrame* Frame = GetDataFrame();
  TDataSet* D = Frame ? Frame->GetDataSet() : nullptr;
  if (!D || !D->Active() || D->IsEmpty()) return false;
  TDataSet* Seats = GetTranspOrderSeatDataSet(*D);
  if (Seats && Seats->Active() && !Seats->IsEmpty()) return false;
  if (D->State() != dsEdit && D->State() != dsInsert && !Frame->Edit()) return false;
  SetFieldOf(*D, Field, Value);
  // A choice clears what depended on it: a new day empties trip and class, a new trip empties the
  // class. A trip kept from another day might not run on the new one.
  if (Field == BookField::DepartureDate) {
    SetFieldOf(*D, BookField::TripId, Variant::Null());
    SetFieldOf(*D, BookField::TransportClassId, Variant::Null());
  } else if (Field == BookField::TripId) {
    SetFieldOf(*D, BookField::TransportClassId, Variant::Null());
    // The trip's carrier goes with it (the seat dialog prices by it).
    Variant Carrier = Variant::Null();
    // A trip that is not found, or an emptied one, sets the carrier to Null, so the previous
    // trip's carrier does not stay.
    if (TpulCustomClientDataSet* Trips = FindVkcLookup("cdsTripLookup");
        Trips && Trips->Active() && Trips->FindField("CarrierId") && !VarIsEmptyValue(Value))
      Carrier = Trips->Lookup(BookField::Id, Value, "CarrierId");
    SetFieldOf(*D, BookField::CarrierId, Carrier);
  }
  return true;
}

// Changes how many of a service are ordered for a seat of the current order row. Amounts below 1
// are refused, and so are Null and anything that does not read as a number.
bool TvkoOrderBookTripOrderEditBox::SetSeatServiceAmount(int32_t SeatRow, int32_t ServiceRow, const Variant& Amount) {
  if (VarToIntOrZero(Amount) < 1) return false;
  TpulCustomDataFrame* Frame = GetDataFrame();
  TpulCustomDataFrame* SeatFrame = nullptr;
  TDataSet* Seats = ShownSeat(SeatRow, SeatFrame);
  if (!Seats || VarToBoolOrFalse(ValueOf(Seats, BookField::IsAvoided))) return false;
  TpulCustomDataFrame* ServiceFrame = GetNestedFrame(SeatFrame, dfnTranspOrderService);
  TDataSet* Services = ServiceFrame ? ServiceFrame->GetDataSet() : nullptr;
  if (!Services || !Services->Active() || !MoveToSeat(*Services, ServiceRow)) return false;
  // An annulled service, or one confirmed as stored, keeps its amount.
  TField* Confirmed = Services->FindField(BookField::IsConfirmed);
  // The old value is the one from before the present editing, so a service marked as confirmed in
  // this edit only can still have its amount changed.
  if (VarToBoolOrFalse(ValueOf(Services, BookField::IsAvoided)) || (Confirmed && VarToBoolOrFalse(Confirmed->OldValue()))) return false;
  const TInternalChange Internal(Frame);
  const bool WasEditing = Frame->IsEditing();
  if ((!WasEditing && !Frame->Edit()) || (!SeatFrame->IsEditing() && !SeatFrame->Edit())) return false;
  // The service is located again because order and seat have entered editing since, and the frame
  // edits the row its dataset stands on.
  if (!MoveToSeat(*Services, ServiceRow) || (!ServiceFrame->IsEditing() && !ServiceFrame->Edit())) return false;
  SetFieldOf(*Services, "OrderAmount", Amount);
  // From the inside out: the service goes into the seat, the seat into the order. The first
  // failure stops the chain.
  return ServiceFrame->Apply() && SeatFrame->Apply() && Frame->Apply();
}

// Lets the user pick trips on the board of free seats and goes on to the booking. The count of
// adults is preset to the number of the book's tourists, whatever their age.
void TvkoOrderBookTripOrderEditBox::ShowReservationBoard() {
  if (!HasRoute()) return;
  const TvkoTranspBoardParams P = BoardParams();
  TvkoTranspReservationBoardDialog Dialog(this);
  Dialog.OnGetCacheTableLoadParams = [this] { return OfferSearchParams(); };
  Dialog.Load(P);
  Dialog.SetRoundTrip(eHasBackTranspOrder->isChecked());
  if (TDataSet* Tourists = GetTouristDataSetOfFrame(GetDataFrame()->GetMasterFrame()); Tourists && Tourists->Active() && !Tourists->IsEmpty())
    Dialog.vkoTranspCacheTableLoadBox->seAdultQuantity->setValue(Tourists->RecordCount());
  // A handler set from outside takes the place of the modal dialog; it returns whether a choice
  // was made.
  const bool Chosen = OnExecuteReservationBoard ? OnExecuteReservationBoard(Dialog) : Dialog.exec() == QDialog::Accepted;
  TvkoTripRecord Out, Back;
  if (!Chosen || !Dialog.ChosenTrips(Out, Back)) return;
  // The last argument tells whether the choice came from the offer tab, in which case the offer's
  // own trip record goes to the seat dialog.
  ReserveChosenTrips(Out, Back, Dialog.OfferTabShown());
}

// Searches for offers directly, without the board. The result is treated as an offer, so its
// outbound record is passed on whole.
void TvkoOrderBookTripOrderEditBox::ShowOfferSearch() {
  if (!HasRoute()) return;
  TvkoTranspCacheTableDialog Dialog(this);
  TvkoTranspCacheTableLoadBox* Box = Dialog.Box;
  Box->OnGetParams = [this] { return OfferSearchParams(); };
  // The book's first and last days, the round trip as the order has it, its tourists' count.
  const QDate Epoch(1899, 12, 30);
  const TvkoTranspCacheTableLoadParams P = OfferSearchParams();
  Box->deDateFrom->setDate(Epoch.addDays(qint64(P.BeginDate)));
  Box->deDateTill->setDate(Epoch.addDays(qint64(P.EndDate)));
  Box->SetRoundTripMode(eHasBackTranspOrder->isChecked());
  if (TDataSet* Tourists = GetTouristDataSetOfFrame(GetDataFrame()->GetMasterFrame()); Tourists && Tourists->Active() && !Tourists->IsEmpty())
    Box->seAdultQuantity->setValue(Tourists->RecordCount());
  const bool Chosen = OnExecuteOfferSearch ? OnExecuteOfferSearch(Dialog) : Dialog.exec() == QDialog::Accepted;
  TvkoTripRecord Out, Back;
  if (!Chosen || !Box->GetSelectedOffer(Out, Back)) return;
  ReserveChosenTrips(Out, Back, true);
}

// Opens the seat dialog for the order's trips and takes over the result. An order that holds a
// seat, even an annulled one, counts as booked already.
void TvkoOrderBookTripOrderEditBox::ReserveTrip() {
  TpulCustomDataFrame* Frame = GetDataFrame();
  TDataSet* D = Frame ? Frame->GetDataSet() : nullptr;
  if (!D || !D->Active() || D->IsEmpty()) return;
  TDataSet* Seats = GetTranspOrderSeatDataSet(*D);
  if (Seats && Seats->Active() && !Seats->IsEmpty()) {
    ShowWarning("Заказ уже забронирован");
    return;
  }
  TpulCustomDataFrame* BookFrame = Frame->GetMasterFrame();
  TDataSet* Book = BookFrame ? BookFrame->GetDataSet() : nullptr;
  TvkoTranspReservationDialog Dialog(this);
  TvkoTranspCustomer Customer;
  Customer.TouragencyId = ValueOf(Book, BookField::TouragencyId);
  Customer.SubagencyId = ValueOf(Book, BookField::SubagencyId);
  Customer.CorporativeClientId = ValueOf(Book, BookField::CorporativeClientId);
  Customer.CustomerOrgId = ValueOf(Book, BookField::PartnerOrgId);
  Customer.CurrencyId = ValueOf(Book, BookField::CurrencyId);
  Customer.ExchangeRuleId = ValueOf(Book, BookField::ExchangeRuleId);
  Customer.PriceListId = ValueOf(Book, BookField::PriceListId);
  Customer.DocNumber = ValueOf(Book, BookField::DocNumber);
  if (TDataSet* Tourists = BookFrame ? GetTouristDataSetOfFrame(BookFrame) : nullptr) {
    // The walk moves the book's own tourist cursor, so its row is kept and restored.
    const TBookmark Mark = Tourists->GetBookmark();
    for (Tourists->First(); !Tourists->Eof(); Tourists->Next()) {
      TvkoTranspRequestTourist T;
      T.Id = VarToIntOrZero(ValueOf(Tourists, BookField::Id));
      T.BirthDate = ValueOf(Tourists, BookField::BirthDate);
      T.PassportData = ValueOf(Tourists, BookField::PassportData);
      T.FullName = ValueOf(Tourists, BookField::FullName_multilanguage);
      Dialog.Tourists.push_back(T);
    }
    Tourists->GotoBookmark(Mark);
  }
  // For a queued booking the dialog calls back here, and ReserveQueued writes the rows itself.
  Dialog.OnQueuedReserve = [this](const std::vector<TvkoTranspReservationInfo>& Legs) { return ReserveQueued(Legs); };
  Dialog.Load(ValueOf(Book, BookField::TourId), ValueOf(D, BookField::DeparturePointId), ValueOf(D, BookField::ArrivalPointId), OutboundTrip(), ReturnTrip(),
              Customer);
  const bool Booked = OnExecuteReservationDialog ? OnExecuteReservationDialog(Dialog) : Dialog.exec() == QDialog::Accepted;
  // Only a booking returned as a packet still has to be copied into the book. With a queued one
  // the packet is empty and the rows are already there.
  if (Booked && !VarIsEmptyValue(Dialog.BookedOrderBook)) CreateTripOrdersFromOffer(Dialog.BookedOrderBook);
}

// Only an order that has seats can be marked as sent to the supplier.
bool TvkoOrderBookTripOrderEditBox::CanChangeSentToSupplier() {
  TDataSet* Orders = GetDataFrame() ? GetDataFrame()->GetDataSet() : nullptr;
  TDataSet* Seats = Orders && Orders->Active() && !Orders->IsEmpty() ? GetTranspOrderSeatDataSet(*Orders) : nullptr;
  return Seats && Seats->Active() && !Seats->IsEmpty();
}

void TvkoOrderBookTripOrderEditBox::SetTripRoute(const Variant& TransportTypeId, const Variant& DeparturePointId,
                                                 const Variant& IsRoundTrip, const Variant& ArrivalPointId) {
  TpulCustomDataFrame* Frame = GetDataFrame();
  TDataSet* Orders = Frame ? Frame->GetDataSet() : nullptr;
  if (!Orders || !Orders->Active() || Orders->IsEmpty()) return;
  if (Orders->State() != dsEdit && Orders->State() != dsInsert && !Frame->Edit()) return;
  for (const auto& [Name, Value] : {std::pair<const char*, const Variant&>{"TransportTypeId", TransportTypeId},
                                    {"DeparturePointId", DeparturePointId},
                                    {"ArrivalPointId", ArrivalPointId}})
    SetFieldOf(*Orders, Name, Value);
  // Only the tick is set. The return order itself is made later, when the booking is taken over.
  eHasBackTranspOrder->setChecked(VarToBoolOrFalse(IsRoundTrip));
}

// Copies the orders of a booking packet into the book. The first goes into the current order row
// and any further one into a new order, each with its seats, their services and the book's
// tourists. Held reservations are remembered for a release, and at the end the outbound order is
// given the Id of its return.
bool TvkoOrderBookTripOrderEditBox::CreateTripOrdersFromOffer(const Variant& Packet, const std::vector<Variant>& SelectedTourists) {
  TpulCustomDataFrame* Frame = GetDataFrame();
  TDataSet* Orders = Frame ? Frame->GetDataSet() : nullptr;
  if (!Orders || !Orders->Active()) return false;
  // The rows are written by code: the order's detail frames may post it as they need.
  const TInternalChange Internal(Frame);
  TpulClientDataSet Offer;
  Offer.SetData(Packet);
  if (!Offer.FindField(dfnTranspOrder)) return false;
  TDataSet& OfferOrders = *GetTranspOrderDataSet(Offer);
  const std::vector<TvkoTranspBookTourist> BookTourists = BookTouristsOf(SelectedTourists);
  // Kept because making the return order moves the cursor; the number finds the outbound again at
  // the end.
  const Variant OutboundNumber = ValueOf(Orders, BookField::OrderNumber);
  Variant ReturnId = Variant::Null();
  bool First = true;
  for (OfferOrders.First(); !OfferOrders.Eof(); OfferOrders.Next()) {
    if (First) {
      if (!Frame->IsEditing() && !Frame->Edit()) return false;
    } else {
      // The return leg: a new order of the book with the next number.
      Frame->Apply();
      // A new row takes over the frame's cursor, so from here the fields are written to the return
      // order.
      if (!Frame->New()) return false;
      SetFieldOf(*Orders, BookField::OrderNumber, Variant(NextOrderNumber()));
      SetFieldOf(*Orders, BookField::TourPointId, CurrentTourPoint());
    }
    // A field the packet lacks leaves the order's value alone, while a field it holds as Null
    // overwrites it.
    for (const char* Name : OfferFields) if (TField* F = OfferOrders.FindField(Name)) SetFieldOf(*Orders, Name, F->Value());
    SetFieldOf(*Orders, BookField::OrderDateTime, Variant(OrderBookNowUTC()));
    if (!First) ReturnId = ValueOf(Orders, BookField::Id);
    // The seats, the book's tourists placed on them (the youngest first, by the type their age fits).
    TDataSet* OfferSeatsSet = OfferOrders.FindField(dfnTranspOrderSeat) ? GetTranspOrderSeatDataSet(OfferOrders) : nullptr;
    if (OfferOrders.FindField(dfnTranspOrderReservation)) {
      TDataSet* Reservations = GetNestedDataSet(OfferOrders, dfnTranspOrderReservation);
      std::vector<Variant> LegIds;
      for (Reservations->First(); !Reservations->Eof(); Reservations->Next())
        LegIds.push_back(ValueOf(Reservations, "TranspReservationId"));
      // Kept besides the book's record: CancelOrderEdit sends these Ids to the server, and
      // BookApplied forgets them after the save.
      FReservationIds.insert(FReservationIds.end(), LegIds.begin(), LegIds.end());
      // The book keeps them too: a book closed or cancelled unsaved releases them with its cancel.
      const Variant Number = ValueOf(Orders, BookField::OrderNumber);
      if (!LegIds.empty())
        if (auto Storage = ReservationStorage()) {
          // Recorded with the order's Id and number, and the number is what CancelOrderEdit later
          // uses for the release.
          Storage->AddReservation(ValueOf(Orders, BookField::Id), Number, VarArrayOf(LegIds), 102);
          FReservedNumbers.push_back(Number);
        }
    }
    TpulCustomDataFrame* SeatFrame = GetNestedFrame(Frame, dfnTranspOrderSeat);
    TDataSet* Seats = SeatFrame ? SeatFrame->GetDataSet() : nullptr;
    TpulCustomDataFrame* ServiceFrame = SeatFrame ? GetNestedFrame(SeatFrame, dfnTranspOrderService) : nullptr;
    TDataSet* Services = ServiceFrame ? ServiceFrame->GetDataSet() : nullptr;
    if (OfferSeatsSet && Seats) {
      TDataSet& OfferSeats = *OfferSeatsSet;
      for (OfferSeats.First(); !OfferSeats.Eof(); OfferSeats.Next()) {
        if (!SeatFrame->New()) return false;
        for (const char* Name : OfferSeatFields)
          if (TField* F = OfferSeats.FindField(Name)) SetFieldOf(*Seats, Name, F->Value());
        // The seat's services as the booking gave them (those its trip set requires).
        if (Services && OfferSeats.FindField(dfnTranspOrderService)) {
          TDataSet* OfferServices = GetNestedDataSet(OfferSeats, dfnTranspOrderService);
          for (OfferServices->First(); !OfferServices->Eof(); OfferServices->Next()) {
            if (!ServiceFrame->New()) return false;
            for (const char* Name : OfferServiceFields)
              if (TField* F = OfferServices->FindField(Name)) SetFieldOf(*Services, Name, F->Value());
            if (!ServiceFrame->Apply()) {
              ServiceFrame->Cancel();
              return false;
            }
          }
        }
        // The seat is applied only when all its services are in, so they are posted with it.
        if (!SeatFrame->Apply()) return false;
      }
      // Called once the leg has all its seats, because the placement compares all tourists with
      // all free seats. False leaves tourists below the trip set's initial age in the choice.
      PlaceLegTourists(BookTourists, false);
    }
    First = false;
  }
  // The link can be written only now: the return row's Id exists once that row is made, and the
  // cursor has to go back to the outbound to write it.
  if (!VarIsEmptyValue(ReturnId)) {
    Frame->Apply();
    // Back on the outbound order, which names its return leg.
    for (Orders->First(); !Orders->Eof(); Orders->Next())
      if (VarSameValues(ValueOf(Orders, BookField::OrderNumber), OutboundNumber)) break;
    if (Frame->Edit()) SetFieldOf(*Orders, BookField::BackTranspOrderId, ReturnId);
  }
  // Both legs are applied; the book's save carries them to the server.
  if (Frame->IsEditing()) Frame->Apply();
  // The book's list of orders is rebuilt first, so that it knows the new return order when the
  // outbound is shown again.
  RebuildAllOrders();
  LocateOrder(OutboundNumber);
  return true;
}

// Moves the order cursor only. Unlike LocateOrder it refreshes nothing, so loops can use it
// freely. When the number is not found the cursor is left past the last row.
bool TvkoOrderBookTripOrderEditBox::LocateLeg(const Variant& OrderNumber) {
  TDataSet* Orders = GetDataFrame() ? GetDataFrame()->GetDataSet() : nullptr;
  if (!Orders || !Orders->Active()) return false;
  for (Orders->First(); !Orders->Eof(); Orders->Next())
    if (VarSameValues(ValueOf(Orders, BookField::OrderNumber), OrderNumber)) return true;
  return false;
}

// Books the legs through the queue. It makes a return order where one is missing, hands one
// parameter set per leg to the booking, and takes the new order back if the run gives no seats.
// ApplyReservationResult writes the results.
bool TvkoOrderBookTripOrderEditBox::ReserveQueued(const std::vector<TvkoTranspReservationInfo>& Legs) {
  TpulCustomDataFrame* Frame = GetDataFrame();
  TDataSet* Orders = Frame ? Frame->GetDataSet() : nullptr;
  if (Legs.empty() || !Orders || !Orders->Active() || Orders->IsEmpty()) return false;
  // Pending changes are posted first, because the steps below leave this row.
  if (Frame->IsEditing() && !Frame->Apply()) return false;
  const Variant OutboundNumber = ValueOf(Orders, BookField::OrderNumber);
  // Runs parallel to Legs: entry 0 is the outbound order, entry 1 the return. At most two entries
  // are made, so Legs may not be longer.
  std::vector<Variant> Numbers = {OutboundNumber};
  Variant MadeReturn = Variant::Null();
  if (Legs.size() > 1) {
    // The return leg is an order of its own, which the outbound names.
    Variant Back = ValueOf(Orders, BookField::BackTranspOrderId), BackNumber = Variant::Null();
    if (!VarIsEmptyValue(Back))
      for (Orders->First(); !Orders->Eof(); Orders->Next())
        if (VarSameValues(ValueOf(Orders, BookField::Id), Back)) BackNumber = ValueOf(Orders, BookField::OrderNumber);
    // Also reached when the outbound names a return order whose row is no longer there.
    if (VarIsEmptyValue(BackNumber)) {
      LocateLeg(OutboundNumber);
      const Variant Type = ValueOf(Orders, BookField::TransportTypeId), From = ValueOf(Orders, BookField::DeparturePointId),
                    To = ValueOf(Orders, BookField::ArrivalPointId);
      if (!Frame->New()) return false;
      BackNumber = Variant(NextOrderNumber());
      SetFieldOf(*Orders, BookField::OrderNumber, BackNumber);
      SetFieldOf(*Orders, BookField::TourPointId, CurrentTourPoint());
      SetFieldOf(*Orders, BookField::TransportTypeId, Type);
      // The points are swapped: a trip from A to B gets a return from B to A.
      SetFieldOf(*Orders, BookField::DeparturePointId, To);
      SetFieldOf(*Orders, BookField::ArrivalPointId, From);
      SetFieldOf(*Orders, BookField::IsBackTranspOrder, Variant(true));
      // Set only for an order made by this run. A return order that existed before leaves it Null
      // and so survives a failed booking.
      MadeReturn = ValueOf(Orders, BookField::Id);
      if (!Frame->Apply()) {
        Frame->Cancel();
        return false;
      }
      LocateLeg(OutboundNumber);
      if (!Frame->Edit()) return false;
      SetFieldOf(*Orders, BookField::BackTranspOrderId, MadeReturn);
      if (!Frame->Apply()) return false;
    }
    Numbers.push_back(BackNumber);
  }
  // Params owns the objects and List only points to them; both have to live until ReserveOrders
  // returns.
  std::vector<std::unique_ptr<TvkoTranspReservationParams>> Params;
  std::vector<TvkoReservationParams*> List;
  for (size_t I = 0; I < Legs.size(); ++I) {
    auto P = std::make_unique<TvkoTranspReservationParams>();
    P->OrderKey = Numbers[I];
    P->Info = Legs[I];
    P->IsBack = I > 0;
    List.push_back(P.get());
    Params.push_back(std::move(P));
  }
  // Tells the other methods which orders the run covers: FillLegServices finds the outbound by it
  // and RevertReservationResults the orders to clear.
  FQueuedNumbers = Numbers;
  // The question about the class is put anew for each run.
  FAskedClassConfirm.reset();
  bool Booked = false;
  {
    // The block ends the internal change and the booking object before the rows are tidied up
    // below.
    const TInternalChange Internal(Frame);
    TvkoTranspQueuedBooking Booking(this);
    try {
      Booked = Booking.ReserveOrders(List, this);
    } catch (...) {
      // A list left behind would make a later revert clear the seats of orders outside its run.
      FQueuedNumbers.clear();
      throw;
    }
  }
  FQueuedNumbers.clear();
  if (Booked) {
    // Remembered so that CancelOrderEdit releases these seats if the book is not saved.
    for (const Variant& N : Numbers) FReservedNumbers.push_back(N);
  } else if (!VarIsEmptyValue(MadeReturn)) {
    // The return order made for the run goes with it.
    if (LocateLeg(Numbers.back())) Frame->Delete();
    // The outbound has to lose the link as well, or it would name an order that was just deleted.
    if (LocateLeg(OutboundNumber) && Frame->Edit()) {
      SetFieldOf(*Orders, BookField::BackTranspOrderId, Variant::Null());
      Frame->Apply();
    }
  }
  RebuildAllOrders();
  LocateOrder(OutboundNumber);
  return Booked;
}

// Writes one leg's booking result into its order: the trip and quota fields, times and ports, then
// seats with services, tourists without seat and the placement of the book's tourists. False means
// that the leg was not completed; RevertReservationResults is there to clear the seats of a run.
bool TvkoOrderBookTripOrderEditBox::ApplyReservationResult(TvkoReservationResults& Results) {
  auto* R = dynamic_cast<TvkoTranspReservationResults*>(&Results);
  const TvkoTranspReservationParams* P = R ? R->TranspParams() : nullptr;
  TpulCustomDataFrame* Frame = GetDataFrame();
  TDataSet* Orders = Frame ? Frame->GetDataSet() : nullptr;
  // Results of another kind, results without a reservation and an order that is not found end
  // here, before any row is edited.
  if (!P || !R->IsReserved() || !Orders || !LocateLeg(R->GetOrderNumber())) return false;
  if (!Frame->IsEditing() && !Frame->Edit()) return false;
  const TvkoTranspReservationInfo& I = P->Info;
  const std::pair<const char*, Variant> Values[] = {
      {"IsBackTranspOrder", Variant(P->IsBack)}, {"OrderDateTime", Variant(OrderBookNowUTC())}, {"TripId", I.TripId},
      {"DepartureDate", I.DepartureDate}, {"TransportClassId", I.TransportClassId}, {"CarrierId", I.CarrierId},
      {"IsAllowNoSeat", Variant(VarIsEmptyValue(I.NoSeatCount) ? 0 : 1)}, {"TranspQuotaId", I.TranspQuotaId},
      {"TQCalcRoundTripByDeparturePrice", Variant(I.TQCalcRoundTripByDeparturePrice)}, {"SupplierId", I.SupplierId},
      {"TranspQuotaShortName", I.TranspQuotaShortName}, {"DocNumber", I.DocNumber}, {"DocDate", I.DocDate},
      {"TouragencyTranspBlockId", I.TouragencyTranspBlockId}, {"GroupBlockShortName", I.GroupBlockShortName}};
  for (const auto& [Name, Value] : Values) SetFieldOf(*Orders, Name, Value);
  // The trip's ports and moments between the leg's towns.
  const TvkoTripTimetableInfo Times =
      GetTripTimes(I.TripId, I.DepartureDate, ValueOf(Orders, BookField::DeparturePointId), ValueOf(Orders, BookField::ArrivalPointId));
  const auto [Departure, Arrival] = TranspLegMoments(I.DepartureDate, Times);
  // The trip set has to be in the row before the steps below, which read it back for the ages, the
  // services and the tourists without seat.
  const std::pair<const char*, Variant> TimeValues[] = {
      {"DeparturePortId", Times.DeparturePortId}, {"ArrivalPortId", Times.ArrivalPortId}, {"DepartureDateTime", Departure},
      {"ArrivalDateTime", Arrival},  {"TripSetId", Times.TripSetId}, {"TripTimeTableId", Times.TripTimetableId}};
  for (const auto& [Name, Value] : TimeValues) SetFieldOf(*Orders, Name, Value);
  // A class the trip set books only on confirmation: asked once for the run's legs.
  const bool ClassNeedsConfirm = TripSets().IsClassNeedConfirm(I.TripId, Times.TripSetId, I.TransportClassId);
  // The answer is kept for the whole run. After a yes the return leg is not asked about again, and
  // after a no it is refused without a question.
  if (ClassNeedsConfirm && !FAskedClassConfirm)
    FAskedClassConfirm = ConfirmWarning("Заказ билетов данного класса требует подтверждения. Продолжить?");
  if (ClassNeedsConfirm && !*FAskedClassConfirm) return false;
  // The seats of the result rows: each row's reserved seats, then those on request.
  std::vector<TvkoTranspResultRow> Rows;
  TDataSet& D = R->Rows;
  for (D.First(); !D.Eof(); D.Next()) {
    // Seats confirmed at once and seats on request are counted apart; TranspResultSeats turns the
    // two quantities of each row into single seats.
    TvkoTranspResultRow Row;
    Row.IsRoundTrip = VarToBoolOrFalse(ValueOf(&D, BookField::IsRoundTrip));
    Row.TouristTypeId = VarToIntOrZero(ValueOf(&D, BookField::TouristTypeId));
    Row.SeatQuantity = ValueOf(&D, BookField::SeatQuantity);
    Row.SeatQuantityByRequest = ValueOf(&D, "SeatQuantityByRequest");
    Rows.push_back(Row);
  }
  TvkoTranspConfirmMarks Marks;
  Marks.AllSeatsNeedConfirm = I.NeedConfirm;
  Marks.ClassNeedsConfirm = ClassNeedsConfirm;
  const TvkoTranspLegSeats Leg = TranspResultSeats(Rows, Marks);
  // The quantity is taken from the seats worked out above, so it agrees with the rows made below.
  SetFieldOf(*Orders, BookField::SeatQuantity, Variant(Leg.SeatQuantity));
  TpulCustomDataFrame* SeatFrame = GetNestedFrame(Frame, dfnTranspOrderSeat);
  TDataSet* Seats = SeatFrame ? SeatFrame->GetDataSet() : nullptr;
  if (!Seats) return false;
  // Once for the leg, after trip, trip set and class are in the row. The loop below then passes
  // False and does not load the services for each seat.
  FillLegServices();
  for (const TvkoTranspNewSeat& S : Leg.Seats) {
    if (!SeatFrame->New()) return false;
    SetFieldOf(*Seats, BookField::TouristTypeId, Variant(S.TouristTypeId));
    SetFieldOf(*Seats, BookField::IsReserved, Variant(S.IsReserved));
    SetFieldOf(*Seats, BookField::IsRoundTripTicket, Variant(S.IsRoundTripTicket));
    SetFieldOf(*Seats, BookField::IsAvoided, Variant(false));
    // Already in the three states of a seat: Null, False or True.
    SetFieldOf(*Seats, BookField::IsConfirmed, S.IsConfirmed);
    // A seat comes with the services its trip set requires, or not at all.
    if (!AddNecessaryServices(Variant(S.TouristTypeId), false)) {
      // Takes the half-made seat back with the services entered so far; the seats applied before
      // it stay.
      SeatFrame->Cancel();
      return false;
    }
    if (!SeatFrame->Apply()) return false;
  }
  // The tourists without seat the booking allowed, each on a seat of type 2 with a tourist of the
  // age (the adding applies the order: it is edited again for the placement).
  for (int32_t K = 0; K < VarToIntOrZero(I.NoSeatCount); ++K)
    if (!AddNoSeatTourist(Leg.RoundTripMark) || (!Frame->IsEditing() && !Frame->Edit())) return false;
  // The book's tourists on the new seats, the youngest first.
  PlaceLegTourists(BookTouristsOf({}), true);
  return Frame->Apply();
}

// The Ids and birth dates of the tourists to place, in the order of the book. An empty Selection
// means everyone.
std::vector<TvkoTranspBookTourist> TvkoOrderBookTripOrderEditBox::BookTouristsOf(const std::vector<Variant>& Selection) {
  std::vector<TvkoTranspBookTourist> Out;
  TpulCustomDataFrame* BookFrame = GetDataFrame() ? GetDataFrame()->GetMasterFrame() : nullptr;
  TDataSet* Tourists = BookFrame ? GetTouristDataSetOfFrame(BookFrame) : nullptr;
  if (!Tourists) return Out;
  const TBookmark Mark = Tourists->GetBookmark();
  for (Tourists->First(); !Tourists->Eof(); Tourists->Next()) {
    const Variant Id = ValueOf(Tourists, BookField::Id);
    // A selection given: only its tourists fly.
    if (!Selection.empty() && std::none_of(Selection.begin(), Selection.end(), [&](const Variant& S) { return VarSameValues(S, Id); }))
      continue;
    Out.push_back({VarToIntOrZero(Id), ValueOf(Tourists, BookField::BirthDate)});
  }
  Tourists->GotoBookmark(Mark);
  return Out;
}

// Puts tourists on the free seats of the current order row by the seat types their ages fit. Seats
// that already have a tourist keep him. The caller must have all the leg's seats in place.
void TvkoOrderBookTripOrderEditBox::PlaceLegTourists(const std::vector<TvkoTranspBookTourist>& Tourists, bool SkipBelowInitialAge) {
  TpulCustomDataFrame* Frame = GetDataFrame();
  TDataSet* Orders = Frame ? Frame->GetDataSet() : nullptr;
  TpulCustomDataFrame* SeatFrame = Frame ? GetNestedFrame(Frame, dfnTranspOrderSeat) : nullptr;
  TDataSet* Seats = SeatFrame ? SeatFrame->GetDataSet() : nullptr;
  if (!Orders || !Seats || !Seats->Active()) return;
  // One slot per seat in the order of the rows; the index is later used to find the seat again.
  std::vector<TvkoTranspSeatSlot> Slots;
  for (Seats->First(); !Seats->Eof(); Seats->Next())
    Slots.push_back({VarToIntOrZero(ValueOf(Seats, BookField::TouristTypeId)), ValueOf(Seats, BookField::TouristId)});
  // Left empty when nobody is to be passed over for being too young.
  TvkoTranspBelowInitialAge BelowInitialAge;
  if (SkipBelowInitialAge) {
    const TTripSetAges Ages = TripSetAges(ValueOf(Orders, "TripSetId"));
    const Variant Departure = ValueOf(Orders, BookField::DepartureDate), Arrival = ValueOf(Orders, BookField::ArrivalDateTime);
    BelowInitialAge = [Ages, Departure, Arrival](const Variant& BirthDate) {
      // Without an initial age or a birth date nobody can be called too young, so the tourist
      // stays in the choice.
      if (VarIsEmptyValue(Ages.Initial) || VarIsEmptyValue(BirthDate)) return false;
      try {
        return CalcTouristAge(Departure, Arrival, VarToIntOrZero(Ages.Method), BirthDate) < VarToIntOrZero(Ages.Initial);
      } catch (const Exception&) {
        // A birth date after the trip: no seat is the tourist's.
        return true;
      }
    };
  }
  const auto Placed = PlaceTranspTourists(Slots, Tourists, TypeByAgeOf(*Orders), BelowInitialAge);
  size_t K = 0;
  // Slots, Placed and the seat rows run in step, K counting all three. If seat 0 was free and seat
  // 1 taken, only Placed[0] is written. A free seat for which no tourist was found is left as it
  // is.
  for (Seats->First(); !Seats->Eof() && K < Placed.size(); Seats->Next(), ++K)
    if (VarIsEmptyValue(Slots[K].TouristId) && !VarIsEmptyValue(Placed[K]) && SeatFrame->Edit()) {
      SetFieldOf(*Seats, BookField::TouristId, Placed[K]);
      SeatFrame->Apply();
    }
}

// Clears the seats from the orders of the present run, the return leg first. It works only while
// ReserveQueued has the run's numbers in FQueuedNumbers; outside a run it does nothing.
void TvkoOrderBookTripOrderEditBox::RevertReservationResults() {
  TpulCustomDataFrame* Frame = GetDataFrame();
  if (!Frame) return;
  for (auto It = FQueuedNumbers.rbegin(); It != FQueuedNumbers.rend(); ++It) {
    if (!LocateLeg(*It)) continue;
    // Unposted changes are dropped first, so that only the removal of the seats is posted.
    if (Frame->IsEditing()) Frame->Cancel();
    if (!Frame->Edit()) continue;
    TpulCustomDataFrame* SeatFrame = GetNestedFrame(Frame, dfnTranspOrderSeat);
    TDataSet* Seats = SeatFrame ? SeatFrame->GetDataSet() : nullptr;
    // Deleted without the frame's question: the seats were never the user's.
    while (Seats && Seats->Active() && !Seats->IsEmpty()) {
      Seats->First();
      // Goes to the dataset and not to the frame. The first row is deleted until none is left.
      Seats->Delete();
    }
    // The count goes with the seats; the order then looks unbooked to ReserveTrip and can be tried
    // again.
    SetFieldOf(*Frame->GetDataSet(), "SeatQuantity", Variant::Null());
    Frame->Apply();
  }
}

// Null when the book keeps no reservations; callers test for it.
std::shared_ptr<IvkoReservationStorage> TvkoOrderBookTripOrderEditBox::ReservationStorage() {
  return std::dynamic_pointer_cast<IvkoReservationStorage>(Book());
}

void TvkoOrderBookTripOrderEditBox::BookApplied() {
  // The save took the booked seats into the book: nothing is left to release.
  FReservationIds.clear();
  FReservedNumbers.clear();
  TvkoOrderItemEditBox::BookApplied();
}

// Gives back the seats held for an edit that will not be saved, then lets the base class cancel
// the rows. The orders recorded in the book are released by number, and the reservations taken
// from a packet by Id.
void TvkoOrderBookTripOrderEditBox::CancelOrderEdit() {
  if (auto Storage = ReservationStorage())
    for (const Variant& Number : FReservedNumbers) Storage->ReleaseReservation(Number);
  FReservedNumbers.clear();
  if (!FReservationIds.empty()) {
    std::vector<Variant> Args = {Variant(), VarArrayOf(FReservationIds), Variant::Null(), Variant(true), Variant(false)};
    // Emptied before the call, so a failed release is not sent again by the next cancel.
    FReservationIds.clear();
    try {
      CallOrderBookModule(protTransport::CancelReservation, Args);
    } catch (const std::exception& E) {
      // The edit is cancelled all the same; the user learns that the seats stay held.
      ShowError(E.what());
    }
  }
  // Reached after a failed server call too, since the error is caught and shown above.
  TvkoOrderItemEditBox::CancelOrderEdit();
  RefreshSeats();
}

// Deletes the whole trip, both legs, whichever of them is shown. All refusals come first, then the
// bookings are cancelled and the reservations released, and the rows go last, as their seats are
// needed to name the bookings.
bool TvkoOrderBookTripOrderEditBox::DeleteOrder() {
  TpulCustomDataFrame* Frame = GetDataFrame();
  TDataSet* Orders = Frame ? Frame->GetDataSet() : nullptr;
  if (!Orders || !Orders->Active() || Orders->IsEmpty()) return false;
  const std::shared_ptr<IInterface> Editor = Book();
  // A status of 3 or more stops the deletion before anything is touched.
  if (CheckOrderStatusForDelete(Editor) >= 3) {
    ShowError(SvkoDeleteOnlyBooked);
    return false;
  }
  std::string Refusal;
  if (!CheckSentToSupplierRule(Editor, Refusal)) {
    ShowError(Refusal);
    return false;
  }
  const Variant Out = OutboundNumber();
  if (!LocateLeg(Out)) return false;
  // Read from the outbound row, since the cursor has just been put there.
  const Variant Back = OtherLegNumber();
  if (auto Interchange = std::dynamic_pointer_cast<IvkoOrderBookInterchange>(Editor)) {
    const Variant Id = ValueOf(Orders, BookField::Id);
    // Other orders that refer to this trip would lose it, so the user is told which they are and
    // nothing is deleted.
    if (!VarIsEmptyValue(Id) && Interchange->HasOrdersLinksToTranspOrder(Id)) {
      std::string Linked;
      Interchange->GetTranspLinkedOrdersDescription(Id, Linked);
      ShowError(GetApplicationEnvironmentKind() == 1
                    ? Format("Удаление заказа, связанного с %s невозможно. %s", {Variant(Linked), Variant(SvkoAskTourOperator)})
                    : Format("Нельзя удалить заказ, связанный с %s", {Variant(Linked)}));
      return false;
    }
  }
  // The carrier's bookings of both legs' seats go before the rows do.
  TvkoRemotePairs Remote;
  // The pairs of both legs are collected first and sent in one request; without any pair there is
  // none.
  AppendRemoteSeatPairs(*Orders, Remote);
  if (!VarIsEmptyValue(Back) && LocateLeg(Back)) AppendRemoteSeatPairs(*Orders, Remote);
  if (auto* BookData = dynamic_cast<TpulCustomClientDataSet*>(BookDataSet()); BookData && !Remote.empty()) {
    Variant Ask = Variant::Null();
    AddNamedValue(Ask, odkCancelTranspRemoteOrders, RemotingOrderList(Remote));
    BookData->DataRequest(Ask);
  }
  if (auto Storage = ReservationStorage())
    if (Storage->ReleaseReservation(Out) && !VarIsEmptyValue(Back)) Storage->ReleaseReservation(Back);
  // The return leg first: an order left without it would name a row that is gone.
  if (!VarIsEmptyValue(Back) && LocateLeg(Back)) {
    if (Frame->IsEditing()) Frame->Cancel();
    // Located again because cancelling a row that was never posted removes it and moves the
    // cursor. In that case there is nothing left to delete.
    if (LocateLeg(Back) && !Frame->Delete()) return false;
  }
  // An outbound row that is gone counts as deleted. The same test follows the cancel below, which
  // can remove a newly inserted row.
  if (!LocateLeg(Out)) return true;
  if (Frame->IsEditing()) Frame->Cancel();
  if (!LocateLeg(Out)) return true;
  const bool Deleted = Frame->Delete();
  RefreshSeats();
  return Deleted;
}

// Annuls the order together with the type 103 orders linked to its departure or arrival. False
// means that there was no order, the book gave no access to its frames, or the annulment was not
// carried out.
bool TvkoOrderBookTripOrderEditBox::ExecuteOrderAvoidance() {
  TDataSet* D = GetDataFrame() ? GetDataFrame()->GetDataSet() : nullptr;
  if (!D || !D->Active() || D->IsEmpty()) return false;
  const auto Access = std::dynamic_pointer_cast<IvkoOrderBookDataFrameAccess>(Book());
  if (!Access) return false;
  // The transfers to or from this order's trips are annulled with it (the user keeps those he may).
  std::vector<Variant> Linked;
  CollectLinkedOrders(ValueOf(D, BookField::Id), 103, {BookField::LinkedDepartureTranspOrderId, BookField::LinkedArrivalTranspOrderId},
                      Linked);
  // Abort leaves by the silent exception, so the user who backs out of the preparation sees no
  // error.
  if (!Linked.empty() && !PrepareAvoidanceOrders(Linked)) Abort();
  std::vector<int32_t> Orders;
  // The linked orders stand before the transport order itself in the list.
  for (const Variant& N : Linked) Orders.push_back(VarToIntOrZero(N));
  Orders.push_back(VarToIntOrZero(ValueOf(D, BookField::OrderNumber)));
  if (!ExecuteOrderBookAvoidance(Orders, *Access, GetApplicationEnvironmentKind() == 1, LanguageIdToCode(GetCurrentLanguage())))
    return false;
  RefreshSeats();
  ShowAvoidDateCorrectedNote();
  return true;
}

// Adds this box to two chains shared by the order types: the release of held seats and the making
// of order boxes. Each new link remembers the one before it and passes on what is not of type 102,
// so the boxes registered earlier keep working.
void RegisterTransportOrderBoxes() {
  // Seats a book goes without (closed unsaved) are released at the server.
  auto PreviousRelease = TvkoOrderBookEditorBook::ReleaseAtBoardHook();
  TvkoOrderBookEditorBook::ReleaseAtBoardHook() = [PreviousRelease](int32_t Kind, const Variant& Ids) {
    if (Kind != 102) {
      if (PreviousRelease) PreviousRelease(Kind, Ids);
      return;
    }
    // Without reservations the server is not called.
    if (VarIsEmptyValue(Ids)) return;
    // The same call as in CancelOrderEdit, for a book that is closed and not just cancelled.
    std::vector<Variant> Args = {Variant(), Ids, Variant::Null(), Variant(true), Variant(false)};
    try {
      CallOrderBookModule(protTransport::CancelReservation, Args);
    } catch (const std::exception&) {
      // The book is going: the seats stay held until the server's own term ends them.
    }
  };
  auto Previous = OrderBoxFactory();
  OrderBoxFactory() = [Previous](int32_t OrderType, QWidget* Parent) -> TvkoOrderBookServiceLinkBox* {
    // The box belongs to Parent from the start. A type that no link knows gives null.
    if (OrderType == 102) return new TvkoOrderBookTripOrderEditBox(Parent);
    return Previous ? Previous(OrderType, Parent) : nullptr;
  };
}
