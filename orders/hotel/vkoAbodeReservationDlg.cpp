/*
 * Builds and runs the dialog that books hotel rooms from a quota line. Load asks the order book
 * module for the lines, keeps the answer in FChoices and copies it into the table. ChoiceChanged
 * goes from the current table row back to its record in FChoices to set the state text and the
 * reserve button. Reserve finds the record the same way, turns it into a ReservationData document,
 * sends it and leaves the server's packet in BookedData. Load has to run first, because until then
 * there is no FChoices and Reserve answers False.
 */
#include "orders/hotel/vkoAbodeReservationDlg.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>
#include <QTableWidget>
#include <QVBoxLayout>

#include <cmath>

#include "clientdata/pulDBClient.h"
#include "controls/pulDialogs.h"
#include "orders/boxes/vkoOrderBoxServer.h"
#include "orders/hotel/vkoAbodeOrderRules.h"
#include "protocol/protAbodeReservation.h"
#include "protocol/protAvailability.h"
#include "runtime/pulCodePage.h"
#include "runtime/pulExceptions.h"
#include "runtime/pulVariants.h"
#include "runtime/pulXmlUtils.h"
#include "runtime/pulXmlValues.h"
#include "tourism/common/vkcCommonLookups.h"
#include "tourism/common/vkcTextUtils.h"

namespace {

// A field the packet lacks reads as Null, like an empty one, so the conversions at the call sites
// supply the default: a missing FreeRooms counts as 0 and a missing StopSale as False.
Variant Value(TDataSet& D, const char* Name) {
  TField* F = D.FindField(Name);
  return F ? F->Value() : Variant::Null();
}

void SetAttr(const TpulXMLNode& Element, const char* Name, const std::string& Text) {
  WriteXMLString(Element, Name, "", Text, true);
}

// Falls back to the text of the id itself when the lookup is not available or the id is empty.
std::string PlacingName(const Variant& Id) {
  TpulCustomClientDataSet* L = FindVkcLookup("cdsRoomPlacingLookup");
  if (!L || VarIsEmptyValue(Id)) return VarToStr(Id);
  return GetReferenceRecordDisplayName(*L, Id, VkcCurrentLanguage(), true, "Name_MultiLanguage");
}

}  // namespace

// Every room gets an identical Reservation with the full set of places. Count 2 with places (1,
// False) and (3, True) writes two Reservation elements, each holding a BASE place of TouristType 1
// and an EXT place of TouristType 3. A Count of 0 leaves ReservationList empty.
std::string BuildAbodeReservationDocument(const std::string& Line, int32_t Count,
                                          const std::vector<std::pair<int32_t, bool>>& Places) {
  TpulXMLDocument Doc = TpulXMLDocument::Create();
  TpulXMLNode Root = Doc.CreateElement("ReservationData");
  Doc.SetDocumentElement(Root);
  Root = Doc.DocumentElement();
  for (const char* A : {"PromoCode", "PromoMemberID", "PromoVerificationCode", "SearchToken"}) SetAttr(Root, A, "");
  TpulXMLNode List = AddXMLChild(Root, "ReservationList", "");
  for (int32_t I = 0; I < Count; ++I) {
    TpulXMLNode R = AddXMLChild(List, "Reservation", "");
    for (const char* A : {"PromoCode", "PromoMemberID", "PromoVerificationCode"}) SetAttr(R, A, "");
    SetAttr(R, "Line", Line);
    // Places are written in the order given; nothing here sorts them, so the caller has to pass
    // the main ones first.
    for (const auto& [Type, Additional] : Places) {
      TpulXMLNode P = AddXMLChild(R, "Place", "");
      SetAttr(P, "PlaceKind", Additional ? "EXT" : "BASE");
      SetAttr(P, "TouristType", std::to_string(Type));
    }
  }
  AddXMLChild(Root, "TouristList", "");
  return GetXMLDocumentText(Doc);
}

TvkoAbodeQuotaReservationDialog::TvkoAbodeQuotaReservationDialog(QWidget* Owner) : TpulForm(Owner) {
  setObjectName("vkoAbodeReservationDialog");
  setWindowTitle("Диалог бронирования номеров");
  resize(900, 360);
  auto* Main = new QVBoxLayout(this);
  tvChoices = new QTableWidget(0, 6, this);
  tvChoices->setObjectName("tvChoices");
  tvChoices->setHorizontalHeaderLabels({"Квота", "Договор", "График заезда", "Вариант размещения", "Свободно", "Бронирование"});
  tvChoices->setSelectionBehavior(QAbstractItemView::SelectRows);
  tvChoices->setSelectionMode(QAbstractItemView::SingleSelection);
  tvChoices->setEditTriggers(QAbstractItemView::NoEditTriggers);
  tvChoices->verticalHeader()->hide();
  tvChoices->horizontalHeader()->setStretchLastSection(true);
  // Only columns 0 to 4 get a width, since the last one stretches over the rest.
  for (auto [Column, Width] : {std::pair{0, 150}, {1, 110}, {2, 120}, {3, 200}, {4, 80}})
    tvChoices->setColumnWidth(Column, Width);
  Main->addWidget(tvChoices, 1);
  auto* Bottom = new QHBoxLayout();
  lRooms = new QLabel("Номеров:", this);
  lRooms->setObjectName("lRooms");
  seRoomCount = new QSpinBox(this);
  seRoomCount->setObjectName("seRoomCount");
  // The lower bound of 1 means Reserve can never ask for zero rooms.
  seRoomCount->setRange(1, 50);
  lState = new QLabel(this);
  lState->setObjectName("lState");
  bReserve = new QPushButton("Забронировать", this);
  bReserve->setObjectName("bReserve");
  bCancel = new QPushButton("Отмена", this);
  bCancel->setObjectName("bCancel");
  Bottom->addWidget(lRooms);
  Bottom->addWidget(seRoomCount);
  Bottom->addWidget(lState, 1);
  Bottom->addWidget(bReserve);
  Bottom->addWidget(bCancel);
  Main->addLayout(Bottom);
  SetCancelButton(bCancel);
  // The signals are connected after all the controls exist: ChoiceChanged uses lState and
  // bReserve, and setRange above already moves the spin box from 0 to 1.
  connect(tvChoices, &QTableWidget::itemSelectionChanged, this, [this] { ChoiceChanged(); });
  connect(seRoomCount, qOverload<int>(&QSpinBox::valueChanged), this, [this] { ChoiceChanged(); });
  // The dialog closes with mrOk only after a successful booking; a refusal or an exception leaves
  // it open for another try. Exceptions are caught here because they must not leave a Qt slot.
  connect(bReserve, &QPushButton::clicked, this, [this] {
    try {
      if (Reserve()) SetModalResult(mrOk);
    } catch (const std::exception& E) {
      ShowError(E.what());
    }
  });
  connect(bCancel, &QPushButton::clicked, this, [this] { SetModalResult(mrCancel); });
}

// Defined here and not in the header, where TpulClientDataSet is only declared: deleting FChoices
// needs the complete type.
TvkoAbodeQuotaReservationDialog::~TvkoAbodeQuotaReservationDialog() = default;

int32_t TvkoAbodeQuotaReservationDialog::Count() const { return seRoomCount->value(); }

bool TvkoAbodeQuotaReservationDialog::Load(const TvkoAbodeReservationRequest& Request) {
  FRequest = Request;
  setWindowTitle(QString::fromStdString("Стоимость и оформление заказа: " + Request.HotelName));
  // The module answers into this same array: element 5 goes in empty and comes back as the packet
  // of quota lines. Empty hotel or category ids are sent as 0.
  std::vector<Variant> Args = {Variant(), Variant(VarToIntOrZero(Request.HotelId)), Variant(VarToIntOrZero(Request.RoomCategoryId)),
                               Request.BeginDate, Request.EndDate, Variant()};
  CallOrderBookModule(protAbodeReservation::QuotaChoices, Args);
  FChoices = std::make_unique<TpulClientDataSet>();
  FChoices->SetData(Args[5]);
  // Filling and selecting would fire itemSelectionChanged on a half-filled table, so the signals
  // are blocked and ChoiceChanged is called once at the end.
  const QSignalBlocker Block(tvChoices);
  tvChoices->setRowCount(0);
  int Start = 0;
  for (FChoices->First(); !FChoices->Eof(); FChoices->Next()) {
    const int Row = tvChoices->rowCount();
    tvChoices->insertRow(Row);
    const bool StopSale = VarToBoolDef(Value(*FChoices, "StopSale"), false);
    const bool ByRequest = VarToBoolDef(Value(*FChoices, "ByRequest"), false);
    const std::string Texts[] = {VarToStr(Value(*FChoices, "HotelQuotaShortName")), VarToStr(Value(*FChoices, "DocNumber")),
                                 VarToStr(Value(*FChoices, "VisitTimetableShortName")),
                                 PlacingName(Value(*FChoices, "RoomPlacingId")), VarToStr(Value(*FChoices, "FreeRooms")),
                                 StopSale ? "Остановка продаж" : ByRequest ? "Из квоты, сверх — по запросу" : "Из квоты"};
    for (int C = 0; C < 6; ++C) tvChoices->setItem(Row, C, new QTableWidgetItem(QString::fromStdString(Texts[C])));
    tvChoices->item(Row, 4)->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
    // The requested quota is matched together with its visit timetable, or alone when the request
    // names no timetable. Start stays 0 when nothing matches, which selects the first line.
    if (VarSameValues(Value(*FChoices, "HotelQuotaId"), Request.HotelQuotaId) &&
        (VarIsEmptyValue(Request.HotelVisitTimetableId) ||
         VarSameValues(Value(*FChoices, "HotelVisitTimetableId"), Request.HotelVisitTimetableId)) &&
        Start == 0)
      Start = Row;
  }
  if (tvChoices->rowCount() > 0) tvChoices->selectRow(Start);
  ChoiceChanged();
  return tvChoices->rowCount() > 0;
}

void TvkoAbodeQuotaReservationDialog::ChoiceChanged() {
  const int Row = tvChoices->currentRow();
  // Table row and record are tied by Id = row + 1, so row 0 is the record with Id 1. This holds
  // only while the rows stay in the order Load appended them; sorting the table would show one
  // line and book another.
  if (Row < 0 || !FChoices || !FChoices->Locate("Id", Variant(Row + 1), 0)) {
    lState->setText(tvChoices->rowCount() ? QString() : QString("Квоты отеля не предлагают номеров этой категории на эти даты"));
    bReserve->setEnabled(false);
    return;
  }
  const int32_t Free = VarToIntOrZero(Value(*FChoices, "FreeRooms"));
  const bool ByRequest = VarToBoolDef(Value(*FChoices, "ByRequest"), false);
  const bool StopSale = VarToBoolDef(Value(*FChoices, "StopSale"), false);
  // A stopped sale disables the button unless the request allows booking after the stop. The
  // shortage branch below can still disable it, but no branch enables it again.
  bReserve->setEnabled(!StopSale || FRequest.MayReserveAfterStopSale);
  // With 3 rooms free, asking for 3 shows the free count alone; asking for 5 either announces the
  // other 2 as going by request or, when the quota does not allow that, reports the shortage and
  // disables the button.
  if (Count() <= Free)
    lState->setText(QString::fromStdString("Свободно номеров: " + std::to_string(Free)));
  else if (ByRequest)
    lState->setText(QString::fromStdString("Свободно номеров: " + std::to_string(Free) + ", остальные — по запросу"));
  else {
    lState->setText(QString::fromStdString("Недостаточно свободных номеров: " + std::to_string(Free)));
    bReserve->setEnabled(false);
  }
}

// Codes without a text of their own fall through to the general message, which carries the number:
// -5 ends in "(код -5)".
std::string TvkoAbodeQuotaReservationDialog::ReserveErrorText(int32_t Code) {
  switch (Code) {
    case -3: return "Бронирование невозможно: квота не предлагает выбранные номера на эти даты";
    case -6: return "Недостаточно номеров для бронирования, а бронирование по запросу квота не допускает";
    case -7: return "Бронирование на прошедшие даты невозможно";
    case -8: return "Продажа номеров по квоте остановлена";
  }
  return "Операция бронирования завершилась неудачно (код " + std::to_string(Code) + ")";
}

bool TvkoAbodeQuotaReservationDialog::Reserve() {
  const int Row = tvChoices->currentRow();
  if (Row < 0 || !FChoices || !FChoices->Locate("Id", Variant(Row + 1), 0)) return false;
  std::vector<std::pair<int32_t, bool>> Places;
  // Without the placing lookup Places stays empty, and the rooms are sent with no Place elements.
  if (TpulCustomClientDataSet* Placings = FindVkcLookup("cdsRoomPlacingLookup"))
    for (const TvkoPlaceRow& P : PlacesOfPlacing(*Placings, Value(*FChoices, "RoomPlacingId")))
      Places.emplace_back(P.TouristTypeId, P.IsAdditional);
  const std::string Document = BuildAbodeReservationDocument(VarToStr(Value(*FChoices, "ReservationLine")), Count(), Places);
  // The arguments go by position, so none may be added or moved without shifting the indexes read
  // after the call: 15 is the result code and 16 the booked order's packet.
  std::vector<Variant> Args = {Variant(),
                               Variant(0), Variant(0), Variant(0), Variant(0), Variant(0), Variant(0),
                               Variant(FRequest.CustomerType),
                               Variant(Utf8ToWide(Document)),
                               Variant(FRequest.OrderNumber),
                               Value(*FChoices, "HotelVisitTimetableId"),
                               Variant(FRequest.MayReserveAfterStopSale),
                               Variant(false),
                               Variant(true),
                               Variant(FRequest.DocNumber),
                               Variant(),
                               Variant(),
                               Variant()};
  CallOrderBookModule(protAvailability::AbodeReserve, Args);
  // An empty code reads as 0 and passes this check; the packet is then what decides.
  const int32_t Code = VarToIntOrZero(Args[15]);
  if (Code < 0) {
    ShowError(ReserveErrorText(Code));
    return false;
  }
  // A code that is not negative does not prove success: without a packet there is no order to hand
  // back, so this counts as a failure too.
  if (VarIsEmptyValue(Args[16])) {
    ShowError("Операция бронирования завершилась неудачно. Ошибка при сохранении заявки");
    return false;
  }
  // Assigned only on success, so a refused attempt leaves BookedData as it was.
  BookedData = Args[16];
  return true;
}
