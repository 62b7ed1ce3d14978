#include "availability/ui/vkoAbodeReservationRegistryClipboardDlg.h"

#include <QCheckBox>
#include <QHeaderView>
#include <QLabel>
#include <QLayout>
#include <QPushButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QTableWidget>
#include <QVBoxLayout>

#include <algorithm>

#include "availability/ui/vkoAvailabilityRequestOfferListDlg.h"
#include "availability/ui/vkoAvailabilityUiTexts.h"
#include "availability/ui/vkoReservationTouristGrid.h"
#include "clientdata/pulDBClient.h"
#include "controls/grid/garDataGrid.h"
#include "controls/grid/garDBCtrls.h"
#include "orders/boxes/vkcPromoActionPrecisePriceBx.h"
#include "clientdata/pulFieldText.h"
#include "controls/pulDialogs.h"
#include "framework/desktop/garDBExctvFrame.h"
#include "orders/boxes/vkoOrderBoxServer.h"
#include "orders/customer/vkoOrderBookCustomerBox.h"
#include "orders/hotel/vkoAdditionalServicesLoad.h"
#include "orders/model/vkoOrderDetailTexts.h"
#include "orders/model/vkoReferenceBookItems.h"
#include "protocol/protAvailability.h"
#include "runtime/pulCodePage.h"
#include "runtime/pulMultiLanguage.h"
#include "runtime/pulSysUtils.h"
#include "runtime/pulVariants.h"
#include "runtime/pulXmlValues.h"
#include "tourism/common/vkcCommonLookups.h"
#include "tourism/common/vkcDisplayTexts.h"
#include "tourism/common/vkcNameTexts.h"
#include "tourism/common/vkcReferenceNames.h"
#include "tourism/common/vkoBookingBuyer.h"
#include "tourism/common/vkoEnvironment.h"

namespace PA = protAvailability;

using vko_availability_ui::Q;

namespace {

// The dialog prices no offers: its record names no stay, and one tourist until the document's come.
TvkoAbodeReservationDialogRecord PackageRecord() {
  TvkoAbodeReservationDialogRecord R;
  R.Adults = 1;
  return R;
}

// The board the registry dialog is built on: never loaded here; it goes with the dialog's children,
// after the dialogs' own destructors, which still read it.
struct TIdleBoard : QObject {
  std::unique_ptr<TvkoReservationBoardLoadBox> Box;
};

TvkoReservationBoardLoadBox& NewIdleBoard() { return *new TvkoReservationBoardLoadBox; }

Variant ValueOf(TDataSet& D, const char* Name) {
  TField* F = D.FindField(Name);
  return F && !F->IsNull() ? F->AsVariant() : Variant::Null();
}

bool IsNoDate(double D) { return D == NoPackageDate; }

enum { ocOnArrival, ocOrder, ocConditions, ocSelected };

}  // namespace

TvkoAbodeReservationRegistryClipboardDialog::TvkoAbodeReservationRegistryClipboardDialog(QWidget* Parent)
    : TvkoAbodeReservationRegistryDialog(NewIdleBoard(), PackageRecord(), Parent) {
  auto* Idle = new TIdleBoard;
  Idle->Box.reset(&Box());
  Idle->setParent(this);
  // The board's connection reads the stay's hotel set when the tourists are seated.
  if (DesktopConnectionBrokerHook()) Box().SetBroker(DesktopConnectionBrokerHook()());
  setObjectName("vkoAbodeReservationRegistryClipboardDialog");
  setWindowTitle("Оформление заявки");
  CallServer = [](const TprotCall& C, std::vector<Variant>& Args) { CallOrderBookModule(C, Args); };
  Package.Confirm = [](const std::string& Question) { return ConfirmContinue(Question, true); };
  Package.Error = [](const std::string& Text) { ShowError(Text); };
  cdsAllOrders = std::make_unique<TpulClientDataSet>();
  cdsAbodeOrderServices = std::make_unique<TpulClientDataSet>();
  TvkoOrderBookCommonLightEditBox* E = vkoOrderBookCommonLightEditBox;
  // The tour and the period are the orders'; nothing is searched when they are set.
  E->OnTourChanged = {};
  // No hotel of its own: the tourist count goes beside the period.
  gbObject->hide();
  gbObject->removeEventFilter(this);
  E->PeriodRow->insertWidget(1, E->lTouristcount);
  E->PeriodRow->insertWidget(2, E->seTouristcount);
  tsReservation = tsOffers;
  tsReservation->setObjectName("tsReservation");
  pcMain->setTabText(pcMain->indexOf(tsOrderBookParams), "Оформление заявки");
  pcMain->setTabText(pcMain->indexOf(tsReservation), "Стоимость заявки >>");
  // The orders take the place of the stay's header and offers.
  auto* L = static_cast<QVBoxLayout*>(tsReservation->layout());
  pControls->hide();
  if (QWidget* Caption = L->itemAt(1)->widget()) Caption->hide();
  AbodeReservationGrid->hide();
  lTotal->hide();
  // The schedule and the annulment conditions are of offers' rooms.
  bPaymentSchedule->hide();
  bAvoidConditions->hide();
  gvAllOrders = new QTableWidget(0, 4, tsReservation);
  gvAllOrders->setObjectName("gvAllOrders");
  gvAllOrders->setHorizontalHeaderLabels({"", "Заказ", "Осообые условия", "Заказать"});
  gvAllOrders->verticalHeader()->hide();
  gvAllOrders->setEditTriggers(QAbstractItemView::NoEditTriggers);
  gvAllOrders->setSelectionBehavior(QAbstractItemView::SelectRows);
  gvAllOrders->setSelectionMode(QAbstractItemView::SingleSelection);
  gvAllOrders->setWordWrap(true);
  gvAllOrders->setMinimumHeight(160);
  L->insertWidget(2, gvAllOrders, 3);
  gvAbodeServices = new QTableWidget(0, 4, tsReservation);
  gvAbodeServices->setObjectName("gvAbodeServices");
  gvAbodeServices->setHorizontalHeaderLabels({"Турист", "Услуга", "Дата с", "Дата по"});
  gvAbodeServices->verticalHeader()->hide();
  gvAbodeServices->setEditTriggers(QAbstractItemView::NoEditTriggers);
  gvAbodeServices->horizontalHeader()->setSectionResizeMode(1, QHeaderView::Stretch);
  gvAbodeServices->setMaximumHeight(110);
  gvAbodeServices->hide();
  L->insertWidget(3, gvAbodeServices, 1);
  lTotalCost = new QLabel(tsReservation);
  lTotalCost->setObjectName("lTotalCost");
  L->insertWidget(4, lTotalCost);
  connect(gvAllOrders, &QTableWidget::currentCellChanged, this, [this] { ShowOrderServices(); });
  pcMain->setCurrentWidget(tsReservation);
  resize(900, 600);
}

TvkoAbodeReservationRegistryClipboardDialog::~TvkoAbodeReservationRegistryClipboardDialog() = default;

void TvkoAbodeReservationRegistryClipboardDialog::Call(const TprotCall& C, std::vector<Variant>& Args) { CallServer(C, Args); }

bool TvkoAbodeReservationRegistryClipboardDialog::CheckReservationText(const std::string& Text) {
  if (!IsWellFormedXML(Text)) {
    ShowError(ReservationDataBadText);
    return false;
  }
  // The server hears of every text pasted, as it arrived.
  std::vector<Variant> Received = {Variant(), Variant(Utf8ToWide(Text))};
  Call(PA::DocumentReceived, Received);
  return true;
}

void TvkoAbodeReservationRegistryClipboardDialog::InitOrderBookEditor() { vkoOrderBookCommonLightEditBox->SetTouristCount(1); }

void TvkoAbodeReservationRegistryClipboardDialog::ApplyOnArrivalCustomer() {
  TvkoOrderBookCommonLightEditBox* E = vkoOrderBookCommonLightEditBox;
  if (IsOnArrivalPayment() && E->vkoOrderBookCustomerBox) E->vkoOrderBookCustomerBox->SetCustomerKind(ckPrivatePerson, true);
}

bool TvkoAbodeReservationRegistryClipboardDialog::LoadReservationText(const std::string& Text) {
  if (!CheckReservationText(Text)) return false;
  ReservationText = StripReservationNamespace(Text);
  ReservationKind = GetReservationKind(ReservationText);
  if (ReservationKind < 0) {
    ShowError(ReservationDataNoOrdersText);
    return false;
  }
  TvkoOrderBookCommonLightEditBox* E = vkoOrderBookCommonLightEditBox;
  InitOrderBookEditor();
  TpulXMLDocument Doc = ParseReservationText(ReservationText);
  bool Generated = false;
  Tourists = ReadDocumentTourists(
      Doc,
      [this](const std::string& DocumentText) {
        std::vector<Variant> A = {Variant(), Variant(Utf8ToWide(DocumentText)), Variant()};
        Call(PA::DocumentTourists, A);
        return VarToTextDef(A[2], "");
      },
      Generated);
  E->GeneratedTourists = Generated;
  if (Generated) ReservationText = ReservationDocumentText(Doc);
  E->SetDocumentTourists(Tourists);
  bool Ok = false;
  Loading = true;
  try {
    Ok = RefreshPreview();
  } catch (...) {
    Loading = false;
    throw;
  }
  Loading = false;
  // An order paid at the hotel is a private person's.
  if (Ok) ApplyOnArrivalCustomer();
  return Ok;
}

bool TvkoAbodeReservationRegistryClipboardDialog::RefreshPreview() {
  bool Incomplete = false;
  FullDocument = true;
  std::string Text;
  try {
    Text = BuildDocumentText(Incomplete);
  } catch (...) {
    FullDocument = false;
    throw;
  }
  FullDocument = false;
  if (Text.empty() || !RequestPreview(Text)) return false;
  Package.LoadOrders(*cdsAllOrders);
  FillOrders();
  RefreshEditorFromOrders();
  TouristRefsFromDocument = Loading;
  return true;
}

bool TvkoAbodeReservationRegistryClipboardDialog::RequestPreview(const std::string& Text) {
  std::shared_ptr<IvkoEnvironment> Env = GetCustomerEnvironment();
  if (!Env) Env = GetVkoEnvironment();
  std::vector<Variant> A = ReserveArgs(Text, true, Env.get());
  Call(PA::DocumentReserve, A);
  if (!CheckBookingResult(VarToIntOrZero(A[13]))) return false;
  if (VarIsEmptyValue(A[16])) {
    ShowError(ReservationDataNoOrdersText);
    return false;
  }
  cdsAbodeOrderServices->Close();
  cdsAllOrders->Close();
  cdsAllOrders->SetData(A[16]);
  cdsAllOrders->Open();
  return true;
}

void TvkoAbodeReservationRegistryClipboardDialog::FillOrders() {
  const auto& List = Package.Orders();
  gvAllOrders->setRowCount(int(List.size()));
  // The orders go by their type (stays, transport, transfers, services), each type in the preview's order.
  std::vector<size_t> ByType(List.size()), RowOf(List.size());
  for (size_t I = 0; I < List.size(); ++I) ByType[I] = I;
  std::stable_sort(ByType.begin(), ByType.end(), [&List](size_t A, size_t B) { return List[A]->OrderTypeid < List[B]->OrderTypeid; });
  for (size_t R = 0; R < ByType.size(); ++R) RowOf[ByType[R]] = R;
  const TpulLanguageId Language = VkcCurrentLanguage();
  size_t Index = 0;
  TpulClientDataSet& D = *cdsAllOrders;
  for (D.First(); !D.Eof() && Index < List.size(); D.Next()) {
    if (VarToBoolOrFalse(ValueOf(D, "IsBackTranspOrder"))) continue;
    const TvkoOrderInfo& Order = *List[Index];
    const int Row = int(RowOf[Index++]);
    auto* Mark = new QTableWidgetItem(Order.OnArrivalPayment ? QString::fromUtf8("✓") : QString());
    if (Order.OnArrivalPayment) Mark->setToolTip("Оплата на месте");
    gvAllOrders->setItem(Row, ocOnArrival, Mark);
    auto* Text = new QTableWidgetItem(Q(GetOrderDetailTextByType(D, Language)));
    Text->setData(Qt::UserRole, Order.OrderNumber);
    gvAllOrders->setItem(Row, ocOrder, Text);
    gvAllOrders->setItem(Row, ocConditions, new QTableWidgetItem(Q(GetFieldTextIn(D.FindField("SpecConditions"), Language))));
    // Necessary orders are drawn as warnings.
    if (Order.IsNecessaryOrder)
      for (int C : {ocOrder, ocConditions}) gvAllOrders->item(Row, C)->setForeground(QColor(0xC0, 0x50, 0x00));
    auto* Keep = new QCheckBox(gvAllOrders);
    Keep->setObjectName(Q("chOrder" + std::to_string(Order.OrderNumber)));
    // A necessary order is booked with its stay.
    Keep->setEnabled(!Order.IsNecessaryOrder);
    connect(Keep, &QCheckBox::clicked, this, [this, Number = Order.OrderNumber](bool Checked) {
      // A refused choice leaves the boxes as the package has them.
      if (Package.SetOrderSelected(Number, Checked)) RefreshEditorFromOrders();
      else RefreshOrderSelection();
    });
    gvAllOrders->setCellWidget(Row, ocSelected, Keep);
  }
  gvAllOrders->resizeColumnsToContents();
  gvAllOrders->horizontalHeader()->setSectionResizeMode(ocOrder, QHeaderView::Stretch);
  gvAllOrders->resizeRowsToContents();
  if (gvAllOrders->rowCount() > 0) gvAllOrders->setCurrentCell(0, ocOrder);
  RefreshOrderSelection();
  ShowOrderServices();
}

void TvkoAbodeReservationRegistryClipboardDialog::ShowOrderServices() {
  gvAbodeServices->setRowCount(0);
  const int Row = gvAllOrders->currentRow();
  QTableWidgetItem* Item = Row < 0 ? nullptr : gvAllOrders->item(Row, ocOrder);
  TpulClientDataSet& D = *cdsAllOrders;
  if (!Item || !D.Active() || !D.FindField("vko_AbodeOrderService") ||
      !D.Locate("OrderNumber", Variant(Item->data(Qt::UserRole).toInt()), {})) {
    gvAbodeServices->hide();
    return;
  }
  TpulClientDataSet& Services = *cdsAbodeOrderServices;
  Services.Close();
  auto* Nested = dynamic_cast<TDataSetField*>(D.FindField("vko_AbodeOrderService"));
  if (Nested) {
    Services.SetDataSetField(Nested);
    Services.Open();
  }
  if (!Nested || Services.IsEmpty()) {
    gvAbodeServices->hide();
    return;
  }
  const TpulLanguageId Language = VkcCurrentLanguage();
  TDataSet* TouristRows = vkoOrderBookCommonLightEditBox->TouristDataSet();
  for (Services.First(); !Services.Eof(); Services.Next()) {
    const int At = gvAbodeServices->rowCount();
    gvAbodeServices->insertRow(At);
    // The tourist by the document's reference while the preview was the pasted text's, else by Id.
    const std::string Ref = VarToTextDef(ValueOf(Services, "TouristIDREF"), "");
    std::string Name = "(На номер)";
    if (!Ref.empty() && TouristRows && TouristRows->Active()) {
      const bool Found = TouristRefsFromDocument ? TouristRows->Locate("TouristIDREF", Variant(Ref), {})
                                                 : !VarIsEmptyValue(TouristRefToId(Ref)) &&
                                                       TouristRows->Locate("Id", TouristRefToId(Ref), {});
      if (Found) Name = GetFieldTextIn(TouristRows->FindField("FullName_multilanguage"), Language);
    }
    std::string Service;
    GetServiceCellText(ValueOf(Services, "ServiceId"), ValueOf(Services, "ServiceId"), Service);
    gvAbodeServices->setItem(At, 0, new QTableWidgetItem(Q(Name)));
    gvAbodeServices->setItem(At, 1, new QTableWidgetItem(Q(Service)));
    gvAbodeServices->setItem(At, 2, new QTableWidgetItem(Q(FormatDateText(VarToDateDef(ValueOf(Services, "BeginDate"), 0)))));
    gvAbodeServices->setItem(At, 3, new QTableWidgetItem(Q(FormatDateText(VarToDateDef(ValueOf(Services, "EndDate"), 0)))));
    if (VarToBoolOrFalse(ValueOf(Services, "IsNecessary")))
      for (int C = 0; C < 4; ++C) gvAbodeServices->item(At, C)->setForeground(QColor(0xC0, 0x50, 0x00));
  }
  gvAbodeServices->show();
}

void TvkoAbodeReservationRegistryClipboardDialog::RefreshEditorFromOrders() {
  TvkoOrderBookCommonLightEditBox* E = vkoOrderBookCommonLightEditBox;
  TpulClientDataSet& D = *cdsAllOrders;
  if (D.Active() && !D.IsEmpty()) {
    const Variant Tour = ValueOf(D, "TourId");
    if (!VarIsEmptyValue(Tour)) {
      // The tour is the orders' own: the editor offers it alone.
      if (!VarSameValues(E->TourId(), Tour)) {
        TvkoLightTour T;
        T.Id = VarToIntOrZero(Tour), T.Name = ReferenceNameOf("cdsTourLookup", Tour);
        E->SetTourSource({T});
      }
      E->SelectTour(Tour);
      E->epTourId->setEnabled(false);
    }
  }
  const double Begin = Package.GetBeginDate(), End = Package.GetEndDate();
  if (!IsNoDate(Begin) || !IsNoDate(End))
    E->SetPeriod(IsNoDate(Begin) ? E->BeginDate() : Begin, IsNoDate(End) ? E->EndDate() : End, true);
  ChoiceChanged();
  RefreshOrderSelection();
}

void TvkoAbodeReservationRegistryClipboardDialog::RefreshOrderSelection() {
  for (int Row = 0; Row < gvAllOrders->rowCount(); ++Row) {
    QTableWidgetItem* Item = gvAllOrders->item(Row, ocOrder);
    auto* Keep = qobject_cast<QCheckBox*>(gvAllOrders->cellWidget(Row, ocSelected));
    if (Item && Keep) Keep->setChecked(Package.IsOrderSelected(Item->data(Qt::UserRole).toInt()));
  }
  lTotalCost->setText(Q("Общая стоимость: " + Package.GetTotalCostText()));
  gvAllOrders->viewport()->update();
}

bool TvkoAbodeReservationRegistryClipboardDialog::PrecisePrices() {
  if (!CheckPromoMember(true)) return false;
  TvkcPromoActionPrecisePriceBox* Box = vkcPromoActionPrecisePriceBox;
  const int32_t Action = Box->isHidden() ? 0 : VarToIntOrZero(Box->GetPromoActionId());
  if (Action != PromoInForce.PromoActionId) {
    ClearPromoActionMemberVerificationInfo(PromoInForce);
    PromoInForce.PromoActionId = Action;
  }
  if (Action != 0 && Box->MemberVerificationInfo.PromoActionId == Action) PromoInForce = Box->MemberVerificationInfo;
  return RefreshPreview();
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

int32_t TvkoAbodeReservationRegistryClipboardDialog::GetCustomerType() const {
  return Loading ? 0 : vkoOrderBookCommonLightEditBox->GetCustomerType();
}

std::vector<Variant> TvkoAbodeReservationRegistryClipboardDialog::ReserveArgs(const std::string& Text, bool PreviewOnly,
                                                                              IvkoEnvironment* Environment) {
  std::vector<Variant> A = BookingBuyerArgs(Environment);
  A.insert(A.begin() + 1, Variant(ReservationKind));
  const bool Agency = GetApplicationEnvironmentKind() == 1;
  auto Right = [Agency](const char* Object) { return !Agency && HasVkoReferenceBookPrivilege(Object, 1); };
  A.insert(A.end(), {Variant(GetCustomerType()), Variant(Utf8ToWide(Text)), Variant(Right("asoOrderBookStopSalseOrder")),
                     Variant(Right("asoOrderBookExpiredOrder")), Variant(PreviewOnly), Variant(0), Variant(), Variant(), Variant(),
                     Variant()});
  return A;
}

void TvkoAbodeReservationRegistryClipboardDialog::GetStayDateTimes(Variant& Begin, Variant& End) const {
  TpulClientDataSet& D = *cdsAllOrders;
  Begin = End = Variant::Null();
  if (!D.Active() || D.IsEmpty()) return;
  Begin = ValueOf(D, "OrderBookBeginDate"), End = ValueOf(D, "OrderBookEndDate");
}

void TvkoAbodeReservationRegistryClipboardDialog::GetStayDateTimes(double& Begin, double& End) {
  Variant B, E;
  GetStayDateTimes(B, E);
  Begin = VarIsEmptyValue(B) ? 0 : double(VarToDateDef(B, 0)), End = VarIsEmptyValue(E) ? 0 : double(VarToDateDef(E, 0));
}

bool TvkoAbodeReservationRegistryClipboardDialog::CanOrderAdditionalServices() {
  if (Package.HasSelectedAbode()) return true;
  ShowError(ServicesNeedAbodeText);
  return false;
}

void TvkoAbodeReservationRegistryClipboardDialog::AdditionalServicesChanged() {
  TvkoAbodeReservationRegistryDialog::AdditionalServicesChanged();
  ServicesRefresh = true;
  try {
    RefreshPreview();
  } catch (...) {
    ServicesRefresh = false;
    throw;
  }
  ServicesRefresh = false;
}

bool TvkoAbodeReservationRegistryClipboardDialog::EditTourists() {
  if (!GetProfileClsids().empty()) vkoOrderBookCommonLightEditBox->CheckTourists(false, true);
  return true;
}

std::vector<TGUID> TvkoAbodeReservationRegistryClipboardDialog::GetProfileClsids() const {
  std::vector<TGUID> Out;
  auto Add = [&Out](const TGUID& G) {
    if (std::none_of(Out.begin(), Out.end(), [&G](const TGUID& Had) { return SameGUID(Had, G); })) Out.push_back(G);
  };
  TpulClientDataSet& D = *cdsAllOrders;
  if (D.Active() && D.FindField("TouristProfileClsid")) {
    TpulClientDataSet Rows;
    Rows.CloneCursor(&D, true);
    for (Rows.First(); !Rows.Eof(); Rows.Next()) {
      const std::string Clsid = VarToTextDef(ValueOf(Rows, "TouristProfileClsid"), "");
      TGUID G{};
      if (!Clsid.empty() && Package.IsOrderSelected(VarToIntOrZero(ValueOf(Rows, "OrderNumber"))) && TryTextToGUID(Clsid, G)) Add(G);
    }
  }
  if (Services) {
    TProfileCLSIDArray More;
    Services->AddTouristProfileClsids(More);
    for (const TGUID& G : More) Add(G);
  }
  return Out;
}

bool TvkoAbodeReservationRegistryClipboardDialog::CheckCustomer(bool& Reload) {
  Reload = false;
  if (IsOnArrivalPayment() && !vkoOrderBookCommonLightEditBox->IsPrivateCustomer()) {
    ShowError(OnArrivalPaymentCustomerText);
    return false;
  }
  return true;
}

std::vector<TvkoReservationTourist> TvkoAbodeReservationRegistryClipboardDialog::DocumentTourists() {
  std::vector<TvkoReservationTourist> List = vkoOrderBookCommonLightEditBox->ReservationTourists();
  // A tourist keeps the Id his document gave him (its reference, else its position); one added
  // here comes after them.
  int32_t Last = 0;
  for (const TvkoDocumentTourist& T : Tourists) Last = std::max(Last, T.Id);
  for (size_t Row = 0; Row < List.size(); ++Row) {
    const Variant Ref = TouristRefToId(vkoOrderBookCommonLightEditBox->TouristRef(int32_t(Row)));
    if (!VarIsEmptyValue(Ref)) List[Row].Id = VarToIntOrZero(Ref);
    else if (Row < Tourists.size()) List[Row].Id = Tourists[Row].Id;
    else List[Row].Id = ++Last;
  }
  return List;
}

std::string TvkoAbodeReservationRegistryClipboardDialog::BuildDocumentText(bool& IncompletePlacing) {
  IncompletePlacing = false;
  TpulXMLDocument Doc = ParseReservationText(ReservationText);
  if (!FullDocument) Package.RemoveUnselectedOrders(Doc);
  TpulXMLNode Root = Doc.DocumentElement();
  WriteReservationPromo(Root, PromoAttributes());
  TpulXMLNode List = FindXMLChild(Root, "ReservationList", "");
  if (List.IsNull()) return ReservationDocumentText(Doc);
  if (Services && !ServicesRefresh) AddOrderedServices();
  if (!Loading) {
    // The tourists as edited here are seated in the first stay's room (by their ages, when every
    // birth date is given; else the places stay as the document has them).
    const std::vector<TvkoReservationTourist> Travelling = DocumentTourists();
    std::vector<TvkoReservationPlace> Placing;
    const int32_t Seating = PlaceTourists(Travelling, Placing);
    if (Seating >= 0) {
      if (Seating > 0 && BuildingWithQuestions() && !FullDocument && !AcceptSeating(Seating, GetApplicationEnvironmentKind() == 1))
        return {};
      bool Incomplete = false;
      PlaceTouristsInFirstReservation(Doc, &Placing, 1, Incomplete);
      IncompletePlacing = Incomplete || Seating == 1;
    }
  }
  if (Services && BuildingWithServices()) Services->WriteServiceReservationList(List, "");
  if (!Loading) RewriteDocumentTourists(Doc, DocumentTourists());
  return ReservationDocumentText(Doc);
}

void TvkoAbodeReservationRegistryClipboardDialog::AddOrderedServices() {
  // The services and transfers of the preview go as their boxes say.
  TDataSet& R = *cdsAllOrders;
  for (const auto& O : Package.Orders()) {
    if (O->IsMain || !R.Locate("OrderNumber", Variant(O->OrderNumber), {})) continue;
    if (O->OrderTypeid == otPackageTransfer)
      Services->SetTransferOrdered(O->Selected, ValueOf(R, "TransferId"), ValueOf(R, "DepartureDate"), ValueOf(R, "DeparturePointId"),
                                   ValueOf(R, "DeparturePortId"), ValueOf(R, "ArrivalPointId"), ValueOf(R, "ArrivalPortId"));
    else if (O->OrderTypeid == otPackageService)
      Services->SetServiceOrdered(O->Selected, ValueOf(R, "ServiceId"));
  }
}

void TvkoAbodeReservationRegistryClipboardDialog::GetAutoSelectInfo(TvkoAutoSelectInfo& Info) {
  Info = {};
  const TvkoOrderInfo* Stay = Package.FindMainOrder(otPackageAbode);
  TpulClientDataSet& D = *cdsAllOrders;
  if (!Stay || !D.Active() || !D.Locate("OrderNumber", Variant(Stay->OrderNumber), {})) return;
  Info.RoomCategoryId = ValueOf(D, "RoomCategoryId"), Info.HotelSetId = ValueOf(D, "HotelSetId");
  Info.BeginDate = VarToDateDef(Stay->BeginDate, 0), Info.EndDate = VarToDateDef(Stay->EndDate, 0);
  if (const Variant Placing = ValueOf(D, "RoomPlacingId"); !VarIsEmptyValue(Placing)) Info.RoomPlacings.push_back(Placing);
}

bool TvkoAbodeReservationRegistryClipboardDialog::Reserve(const std::string& Text, bool Incomplete,
                                                          std::shared_ptr<IvkoEnvironment> Customer) {
  if (!Customer) Customer = GetVkoEnvironment();
  std::vector<Variant> A = ReserveArgs(Text, false, Customer.get());
  Call(PA::DocumentReserve, A);
  if (!CheckBookingResult(VarToIntOrZero(A[13]))) return false;
  if (VarIsEmptyValue(A[14])) {
    ShowError(BookingNotSavedText);
    return false;
  }
  TGUID Guid{};
  if (const std::string G = VarToTextDef(A[17], ""); !G.empty()) TryTextToGUID(G, Guid);
  BookedOrderBookId = A[14];
  BookedOrders = A[16];
  BookedCustomerType = GetCustomerType();
  StartNewOrderBook(A[14], Guid, Variant::Null(), Incomplete);
  CanClose = true;
  AfterBooking();
  return true;
}

void TvkoAbodeReservationRegistryClipboardDialog::StartNewOrderBook(const Variant& OrderBookId, const TGUID& Guid,
                                                                    const Variant& TouristAgeMethod, bool Incomplete) {
  ReservationData.OrderBookId = OrderBookId;
  ReservationData.ReservationGuid = Guid;
  ReservationData.TouristAgeMethod = TouristAgeMethod;
  ReservationData.IncompletePlacing = Incomplete;
  if (OnStartNewOrderBook) OnStartNewOrderBook(ReservationData, GetCustomerType());
  ReservationData.IncompletePlacing = false;
  ReservationData.TouristAgeMethod = Variant::Null();
}

bool ExecuteReservationFromClipboardText(const std::string& Text, const std::function<void(const Variant&)>& OnBooked,
                                         QWidget* Parent) {
  TvkoAbodeReservationRegistryClipboardDialog Dialog(Parent);
  if (OnBooked) Dialog.OnStartNewOrderBook = [&OnBooked](const TvkoOrderBookReservationData& Data, int32_t) { OnBooked(Data.OrderBookId); };
  if (!Dialog.LoadReservationText(Text)) return false;
  return Dialog.exec() == QDialog::Accepted;
}
