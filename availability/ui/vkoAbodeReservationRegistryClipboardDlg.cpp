#include "availability/ui/vkoAbodeReservationRegistryClipboardDlg.h"

#include <QCheckBox>
#include <QDate>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

#include "availability/ui/vkoReservationTouristGrid.h"
#include "clientdata/pulDBClient.h"
#include "controls/pulDialogs.h"
#include "orders/boxes/vkoOrderBoxServer.h"
#include "protocol/protAvailability.h"
#include "runtime/pulCodePage.h"
#include "runtime/pulMultiLanguage.h"
#include "runtime/pulVariants.h"
#include "runtime/pulXmlValues.h"
#include "availability/ui/vkoAvailabilityUiTexts.h"
#include "orders/model/vkoOrderDetailTexts.h"
#include "orders/model/vkoReferenceBookItems.h"
#include "tourism/common/vkcCommonLookups.h"
#include "tourism/common/vkcDisplayTexts.h"
#include "tourism/common/vkcNameTexts.h"
#include "tourism/common/vkoBookingBuyer.h"
#include "tourism/common/vkoEnvironment.h"

namespace PA = protAvailability;
namespace AvailField = protAvailability::Field;

using vko_availability_ui::Q;

TvkoAbodeReservationRegistryClipboardDialog::TvkoAbodeReservationRegistryClipboardDialog(QWidget* Parent) : QDialog(Parent) {
  setObjectName("vkoAbodeReservationRegistryClipboardDialog");
  setWindowTitle("Оформление заявки");
  Package.Confirm = [](const std::string& Question) { return ConfirmContinue(Question, true); };
  Package.Error = [](const std::string& Text) { ShowError(Text); };
  CallServer = [](const TprotCall& C, std::vector<Variant>& Args) { CallOrderBookModule(C, Args); };
  auto* Main = new QVBoxLayout(this);
  Main->addWidget(new QLabel("Стоимость заявки", this));
  gvAllOrders = new QTableWidget(0, 3, this);
  gvAllOrders->setObjectName("gvAllOrders");
  gvAllOrders->setHorizontalHeaderLabels({"Заказ", "Стоимость", "Заказать"});
  gvAllOrders->verticalHeader()->hide();
  gvAllOrders->setEditTriggers(QAbstractItemView::NoEditTriggers);
  gvAllOrders->horizontalHeader()->setSectionResizeMode(0, QHeaderView::Stretch);
  gvAllOrders->setMinimumHeight(120);
  Main->addWidget(gvAllOrders);
  lTotal = new QLabel(this);
  lTotal->setObjectName("lTotal");
  Main->addWidget(lTotal);
  Main->addWidget(new QLabel("Туристы", this));
  gvTourists = new TvkoReservationTouristGrid(
      {TvkoReservationTouristGrid::tcName, TvkoReservationTouristGrid::tcBirthDate, TvkoReservationTouristGrid::tcPassport}, this);
  Main->addWidget(gvTourists);
  auto* Buttons = new QHBoxLayout();
  Buttons->addStretch();
  bOK = new QPushButton("Забронировать", this);
  bOK->setObjectName("bOK");
  bCancel = new QPushButton("Закрыть", this);
  bCancel->setObjectName("bCancel");
  Buttons->addWidget(bOK);
  Buttons->addWidget(bCancel);
  Main->addLayout(Buttons);
  connect(bOK, &QPushButton::clicked, this, [this] {
    try {
      if (Book()) accept();
    } catch (...) {
      CanClose = false;
      ShowExceptionMessage(std::current_exception());
    }
  });
  connect(bCancel, &QPushButton::clicked, this, &QDialog::reject);
  resize(680, 480);
}

void TvkoAbodeReservationRegistryClipboardDialog::RefreshOrderSelection() {
  for (int Row = 0; Row < gvAllOrders->rowCount() && Row < int(Package.Orders().size()); ++Row)
    if (auto* Keep = qobject_cast<QCheckBox*>(gvAllOrders->cellWidget(Row, 2)))
      Keep->setChecked(Package.Orders()[size_t(Row)]->Selected);
  lTotal->setText(Q("Общая стоимость: " + Package.GetTotalCostText()));
}

void TvkoAbodeReservationRegistryClipboardDialog::Call(const TprotCall& C, std::vector<Variant>& Args) { CallServer(C, Args); }

bool TvkoAbodeReservationRegistryClipboardDialog::LoadReservationText(const std::string& Text) {
  if (!IsWellFormedXML(Text)) {
    ShowError(ReservationDataBadText);
    return false;
  }
  std::vector<Variant> Received = {Variant(), Variant(Utf8ToWide(Text))};
  Call(PA::DocumentReceived, Received);
  ReservationText = StripReservationNamespace(Text);
  ReservationKind = GetReservationKind(ReservationText);
  if (ReservationKind < 0) {
    ShowError(ReservationDataNoOrdersText);
    return false;
  }
  TpulXMLDocument Doc = ParseReservationText(ReservationText);
  Tourists = ReadDocumentTourists(
      Doc,
      [this](const std::string& DocumentText) {
        std::vector<Variant> A = {Variant(), Variant(Utf8ToWide(DocumentText)), Variant()};
        Call(PA::DocumentTourists, A);
        return VarToTextDef(A[2], "");
      },
      GeneratedTourists);
  if (GeneratedTourists) ReservationText = ReservationDocumentText(Doc);
  gvTourists->SetDocumentTourists(Tourists);
  // The preview: what the server would book, nothing held.
  std::vector<Variant> A = ReserveArgs(ReservationText, true);
  Call(PA::DocumentReserve, A);
  if (!CheckBookingResult(VarToIntOrZero(A[13]))) return false;
  if (VarIsEmptyValue(A[16])) {
    ShowError(ReservationDataNoOrdersText);
    return false;
  }
  FOrders = A[16];
  TpulClientDataSet D;
  D.SetData(FOrders);
  D.Open();
  Package.LoadOrders(D);
  gvAllOrders->setRowCount(int(Package.Orders().size()));
  int Row = 0;
  for (D.First(); !D.Eof(); D.Next()) {
    if (TField* Back = D.FindField("IsBackTranspOrder"); Back && VarToBoolOrFalse(Back->Value())) continue;
    const TvkoOrderInfo& Order = *Package.Orders()[size_t(Row)];
    gvAllOrders->setItem(Row, 0, new QTableWidgetItem(Q(GetOrderDetailTextByType(D, VkcCurrentLanguage()))));
    gvAllOrders->setItem(Row, 1, new QTableWidgetItem(Q(FormatMoneyCellText(Order.SaleCostValue, Variant(Order.CurrencyId), ""))));
    auto* Keep = new QCheckBox(gvAllOrders);
    Keep->setObjectName(Q("chOrder" + std::to_string(Order.OrderNumber)));
    // A necessary order is booked with its stay.
    Keep->setEnabled(!Order.IsNecessaryOrder);
    connect(Keep, &QCheckBox::clicked, this, [this, Number = Order.OrderNumber](bool Checked) {
      // A refused choice leaves the boxes as the package has them.
      Package.SetOrderSelected(Number, Checked);
      RefreshOrderSelection();
    });
    gvAllOrders->setCellWidget(Row, 2, Keep);
    ++Row;
  }
  gvAllOrders->resizeColumnsToContents();
  gvAllOrders->horizontalHeader()->setSectionResizeMode(0, QHeaderView::Stretch);
  RefreshOrderSelection();
  return true;
}

std::string TvkoAbodeReservationRegistryClipboardDialog::DocumentForServer() {
  TpulXMLDocument Doc = ParseReservationText(ReservationText);
  // Each kind whose main order was dropped leaves the document.
  Package.RemoveUnselectedOrders(Doc);
  // A tourist keeps the Id its document gave it (its reference, else its position).
  gvTourists->SetTouristCount(std::min<int32_t>(gvTourists->TouristCount(), int32_t(Tourists.size())));
  RewriteDocumentTourists(Doc, gvTourists->ReservationTourists(
                                   [this](int32_t Row) {
                                     const Variant Ref = TouristRefToId(Tourists[size_t(Row)].TouristIDREF);
                                     return VarIsEmptyValue(Ref) ? Tourists[size_t(Row)].Id : VarToIntOrZero(Ref);
                                   },
                                   [this](int32_t Row) { return Tourists[size_t(Row)].BirthDate; }));
  return ReservationDocumentText(Doc);
}

bool TvkoAbodeReservationRegistryClipboardDialog::Book() {
  CanClose = false;
  const std::string Text = DocumentForServer();
  if (GetReservationKind(Text) < 0) {
    ShowError(ReservationDataNoOrdersText);
    return false;
  }
  std::vector<Variant> A = ReserveArgs(Text, false);
  Call(PA::DocumentReserve, A);
  if (!CheckBookingResult(VarToIntOrZero(A[13]))) return false;
  if (VarIsEmptyValue(A[14])) {
    ShowError(BookingNotSavedText);
    return false;
  }
  OrderBookId = A[14];
  CanClose = true;
  return true;
}

bool TvkoAbodeReservationRegistryClipboardDialog::CheckBookingResult(int32_t Code) {
  if (Code >= 1 && Code <= 3) return true;
  const char* Text = Code == 8                             ? "Турист по возрасту не может быть выбран на данное место."
                     : Code == 9                           ? "Недостаточно бронируемого ресурса"
                     : Code == -23                         ? "Неверный возраст туриста"
                     : Code == -16 || Code == -63 || Code == -64 ? "Несоответствие типов туристов варианту размещения"
                                                                 : BookingFailedText;
  ShowError(Text);
  return false;
}

std::vector<Variant> TvkoAbodeReservationRegistryClipboardDialog::ReserveArgs(const std::string& Text, bool PreviewOnly) const {
  std::shared_ptr<IvkoEnvironment> E = GetVkoEnvironment();
  std::vector<Variant> A = BookingBuyerArgs(E.get());
  A.insert(A.begin() + 1, Variant(ReservationKind));
  const bool Agency = GetApplicationEnvironmentKind() == 1;
  auto Right = [Agency](const char* Object) { return !Agency && HasVkoReferenceBookPrivilege(Object, 1); };
  A.insert(A.end(), {Variant(E ? E->GetCustomerType() : 0), Variant(Utf8ToWide(Text)), Variant(Right("asoOrderBookStopSalseOrder")),
                     Variant(Right("asoOrderBookExpiredOrder")), Variant(PreviewOnly), Variant(0), Variant(), Variant(), Variant(),
                     Variant()});
  return A;
}

void TvkoAbodeReservationRegistryClipboardDialog::reject() {
  if (!CanClose) {
    CanClose = true;
    return;
  }
  QDialog::reject();
}

bool ExecuteReservationFromClipboardText(const std::string& Text, const std::function<void(const Variant&)>& OnBooked,
                                         QWidget* Parent) {
  TvkoAbodeReservationRegistryClipboardDialog Dialog(Parent);
  if (!Dialog.LoadReservationText(Text)) return false;
  if (Dialog.exec() != QDialog::Accepted) return false;
  if (OnBooked) OnBooked(Dialog.OrderBookId);
  return true;
}
