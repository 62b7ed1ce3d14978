/*
 * Takes an order document pasted as XML text, has the server price it, shows the resulting orders
 * and books those left ticked. The data runs in a circle: the kept text is rebuilt with tourists,
 * promo action and services, sent to the server, and the returned rows fill the orders dataset,
 * the package that holds the ticks and totals, the grids and the editor. LoadReservationText has
 * to succeed first, because previews and booking start from the text it keeps. Loading,
 * FullDocument and ServicesRefresh steer how that text is built in each situation.
 */
#include "availability/ui/vkoAbodeReservationRegistryClipboardDlg.h"

#include <QHeaderView>
#include <QLabel>
#include <QLayout>
#include <QPushButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QVBoxLayout>

#include <algorithm>
#include <functional>

#include "availability/ui/vkoAvailabilityRequestOfferListDlg.h"
#include "availability/ui/vkoAvailabilityUiTexts.h"
#include "availability/ui/vkoReservationTouristGrid.h"
#include "clientdata/pulDBClient.h"
#include "controls/grid/garDataGrid.h"
#include "controls/grid/garDBCtrls.h"
#include "controls/grid/garGridColumnCaption.h"
#include "controls/grid/garGridDBTableView.h"
#include "controls/grid/garGridFieldValue.h"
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
#include "runtime/pulExceptions.h"
#include "runtime/pulMultiLanguage.h"
#include "runtime/pulSysUtils.h"
#include "runtime/pulVariants.h"
#include "runtime/pulXmlValues.h"
#include "tourism/common/vkcCommonLookups.h"
#include "tourism/common/vkcDisplayTexts.h"
#include "tourism/common/vkcNameTexts.h"
#include "tourism/common/vkcReferenceNames.h"
#include "tourism/common/vkoBookingBuyer.h"
#include "tourism/common/vkcTextUtils.h"
#include "tourism/common/vkoEnvironment.h"
#include "tourism/ui/vkcGridStyles.h"
#include "runtime/pulRestore.h"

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

// A field the dataset lacks reads the same as a null one, so callers need a single test for
// emptiness when a preview comes without some column.
Variant ValueOf(TDataSet& D, const char* Name) {
  TField* F = D.FindField(Name);
  return F && !F->IsNull() ? F->AsVariant() : Variant::Null();
}

bool IsNoDate(double D) { return D == NoPackageDate; }

// The name of a record of a common lookup (an order's type, a service), its number when the lookup
// has none.
std::string LookupNameOf(const char* Lookup, const Variant& Id) {
  std::string Name;
  // An empty Id skips the lookup and ends as an empty text, since there is no number to fall back
  // on.
  if (TpulCustomClientDataSet* D = VarIsEmptyValue(Id) ? nullptr : FindVkcLookup(Lookup)) {
    try {
      // The lookup is opened on first use. A standard exception while opening or reading it costs
      // just the name: the text is cleared and the number is shown instead.
      if (!D->Active()) D->Open();
      GetReferenceRecordDisplayNameWorker(*D, Id, VkcCurrentLanguage(), true, D->FindField("Name") ? "Name" : "Name_multilanguage",
                                          "ShortName", "ExternalOwned", Name);
    } catch (const std::exception&) {
      Name.clear();
    }
  }
  return Name.empty() ? VarToTextDef(Id, "") : Name;
}

}  // namespace

TvkoAbodeReservationRegistryClipboardDialog::TvkoAbodeReservationRegistryClipboardDialog(QWidget* Parent)
    : TvkoAbodeReservationRegistryDialog(NewIdleBoard(), PackageRecord(), Parent) {
  auto* Idle = new TIdleBoard;
  // The board was made with a bare new for the base constructor, which takes it by reference. From
  // here this holder frees it, so nothing else may delete it.
  Idle->Box.reset(&Box());
  Idle->setParent(this);
  // The board's connection reads the stay's hotel set when the tourists are seated.
  if (DesktopConnectionBrokerHook()) Box().SetBroker(DesktopConnectionBrokerHook()());
  setObjectName("vkoAbodeReservationRegistryClipboardDialog");
  setWindowTitle("Оформление заявки");
  // The server calls made in this class go through Call to this function, and the package asks and
  // reports through the two below. Replacing one of them redirects that traffic without touching
  // the logic.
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
  // One page under two names: the offers page of the base dialog is renamed and refilled, not
  // replaced, so code that uses tsOffers still reaches it.
  tsReservation = tsOffers;
  tsReservation->setObjectName("tsReservation");
  pcMain->setTabText(pcMain->indexOf(tsOrderBookParams), "Оформление заявки");
  pcMain->setTabText(pcMain->indexOf(tsReservation), "Стоимость заявки >>");
  // The orders take the place of the stay's header and offers.
  auto* L = static_cast<QVBoxLayout*>(tsReservation->layout());
  pControls->hide();
  // The item's widget() is null when the item is a nested layout or a spacer; then there is
  // nothing to hide.
  if (QWidget* Caption = L->itemAt(1)->widget()) Caption->hide();
  AbodeReservationGrid->hide();
  lTotal->hide();
  // The schedule and the annulment conditions are of offers' rooms.
  lLabel->hide();
  lLabel2->hide();
  dgAllOrders = new TgarDataGrid(tsReservation);
  dgAllOrders->setObjectName("dgAllOrders");
  TgarDataGridLevel* Level = dgAllOrders->AddLevel();
  gvAllOrders = new TgarGridDBTableView(dgAllOrders);
  gvAllOrders->setObjectName("gvAllOrders");
  Level->SetView(gvAllOrders);
  gvAbodeServices = new TgarGridDBTableView(dgAllOrders);
  gvAbodeServices->setObjectName("gvAbodeServices");
  // As a child level, the services open beneath their order's row; SetupOrderViews names the field
  // that ties the two together.
  Level->AddChildLevel()->SetView(gvAbodeServices);
  dgAllOrders->setMinimumHeight(200);
  L->insertWidget(2, dgAllOrders, 3);
  dsAllOrders = std::make_unique<TDataSource>();
  dsAllOrders->SetDataSet(cdsAllOrders.get());
  dsAbodeOrderServices = std::make_unique<TDataSource>();
  dsAbodeOrderServices->SetDataSet(cdsAbodeOrderServices.get());
  // Runs after both data sources exist, because it hands them to the views' controllers.
  SetupOrderViews();
  pcMain->setCurrentWidget(tsReservation);
  resize(900, 600);
}

TvkoAbodeReservationRegistryClipboardDialog::~TvkoAbodeReservationRegistryClipboardDialog() = default;

void TvkoAbodeReservationRegistryClipboardDialog::Call(const TprotCall& C, std::vector<Variant>& Args) { CallServer(C, Args); }

// Text that is not well-formed XML is refused before the server call, so the server gets parseable
// text and the later steps can parse it without a check of their own.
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

// The editor starts from a single tourist each time a text is loaded; the document's own tourists
// are handed over later in LoadReservationText.
void TvkoAbodeReservationRegistryClipboardDialog::InitOrderBookEditor() { vkoOrderBookCommonLightEditBox->SetTouristCount(1); }

void TvkoAbodeReservationRegistryClipboardDialog::ApplyOnArrivalCustomer() {
  TvkoOrderBookCommonLightEditBox* E = vkoOrderBookCommonLightEditBox;
  if (IsOnArrivalPayment() && E->vkoOrderBookCustomerBox) E->vkoOrderBookCustomerBox->SetCustomerKind(ckPrivatePerson, true);
}

bool TvkoAbodeReservationRegistryClipboardDialog::LoadReservationText(const std::string& Text) {
  if (!CheckReservationText(Text)) return false;
  // Later searches name their elements with an empty namespace, as BuildDocumentText does for
  // ReservationList, so the namespace has to go before anything is looked up.
  ReservationText = StripReservationNamespace(Text);
  // A negative kind means that no orders were recognised. Any other value is kept, because
  // ReserveArgs sends it with each preview and booking.
  ReservationKind = GetReservationKind(ReservationText);
  if (ReservationKind < 0) {
    ShowError(ReservationDataNoOrdersText);
    return false;
  }
  TvkoOrderBookCommonLightEditBox* E = vkoOrderBookCommonLightEditBox;
  InitOrderBookEditor();
  TpulXMLDocument Doc = ParseReservationText(ReservationText);
  bool Generated = false;
  // The callback sends a document text to the server and takes the answer from the third argument;
  // an absent answer becomes an empty text.
  Tourists = ReadDocumentTourists(
      Doc,
      [this](const std::string& DocumentText) {
        std::vector<Variant> A = {Variant(), Variant(Utf8ToWide(DocumentText)), Variant()};
        Call(PA::DocumentTourists, A);
        return VarToTextDef(A[2], "");
      },
      Generated);
  E->GeneratedTourists = Generated;
  // With generated tourists the parsed document no longer matches the pasted text. Each later
  // build parses ReservationText afresh, so the text is written back here or the generated
  // tourists would be lost.
  if (Generated) ReservationText = ReservationDocumentText(Doc);
  E->SetDocumentTourists(Tourists);
  bool Ok = false;
  {
    // While Loading is set, the document goes out with its own seating and tourists,
    // GetCustomerType answers 0, and the preview notes that tourist references are the document's.
    // The guard lives in a block of its own so that the flag is restored before the customer is
    // adjusted, and also when the preview throws.
    const TpulRestoreValue KeepLoading(Loading, true);
    Ok = RefreshPreview();
  }
  // An order paid at the hotel is a private person's.
  if (Ok) ApplyOnArrivalCustomer();
  return Ok;
}

bool TvkoAbodeReservationRegistryClipboardDialog::RefreshPreview() {
  bool Incomplete = false;
  // FullDocument keeps the unticked orders in the text, so they stay in the grid with a box that
  // can be ticked again, and it suppresses the seating question. It is cleared on both ways out,
  // as a flag left set would make the next booking include unticked orders.
  FullDocument = true;
  std::string Text;
  try {
    Text = BuildDocumentText(Incomplete);
  } catch (...) {
    FullDocument = false;
    throw;
  }
  FullDocument = false;
  // An empty text or a refused preview stops here, before the package, grid and editor are
  // touched, so they keep showing the previous orders.
  if (Text.empty() || !RequestPreview(Text)) return false;
  {
    // Read on a cursor of its own: the grid follows the dataset's.
    TpulClientDataSet Rows;
    Rows.CloneCursor(cdsAllOrders.get(), true);
    // The package has to know the new orders before FillOrders runs, since the check boxes and the
    // total in the footer are read from it.
    Package.LoadOrders(Rows);
  }
  FillOrders();
  RefreshEditorFromOrders();
  TouristRefsFromDocument = Loading;
  return true;
}

bool TvkoAbodeReservationRegistryClipboardDialog::RequestPreview(const std::string& Text) {
  std::shared_ptr<IvkoEnvironment> Env = GetCustomerEnvironment();
  if (!Env) Env = GetVkoEnvironment();
  // The same server call serves preview and booking; true here asks for the preview. Without a
  // customer environment the application's own one is used.
  std::vector<Variant> A = ReserveArgs(Text, true, Env.get());
  Call(PA::DocumentReserve, A);
  if (!CheckBookingResult(VarToIntOrZero(A[13]))) return false;
  // A successful code can still come without orders. This is tested before the datasets are
  // closed, so the earlier preview survives the failure.
  if (VarIsEmptyValue(A[16])) {
    ShowError(ReservationDataNoOrdersText);
    return false;
  }
  // The services are nested in the order rows, so they are closed before the orders and opened
  // again after them.
  cdsAbodeOrderServices->Close();
  cdsAllOrders->Close();
  cdsAllOrders->SetData(A[16]);
  cdsAllOrders->Open();
  // Each hotel order's services follow it.
  if (auto* Nested = dynamic_cast<TDataSetField*>(cdsAllOrders->FindField("vko_AbodeOrderService"))) {
    cdsAbodeOrderServices->SetDataSetField(Nested);
    cdsAbodeOrderServices->Open();
  }
  return true;
}

void TvkoAbodeReservationRegistryClipboardDialog::SetupOrderViews() {
  // Columns made here are read-only by default; the check box column turns editing back on for
  // itself.
  auto Add = [](TgarGridDBTableView* V, const char* Field, const char* Name, const char* Caption, int Width, bool Visible) {
    TgarGridColumn* C = V->AddColumn(Field, Name);
    C->Caption = Caption, C->Width = Width, C->Visible = Visible, C->Editing = false;
    return C;
  };
  auto Necessary = [](const char* Field) {
    // The returned function keeps the bare pointer, not a copy of the name, so pass a string
    // literal or something else that outlives the grid.
    return [Field](const TgarGridDBDataController* C, int R, const TgarGridColumn* Item) -> const TgarContentStyle* {
      return VarToBoolOrFalse(GridFieldValue(C, R, Field)) ? GetRowContentStyle(C, R, Item, &VkcStyles().srWarning) : nullptr;
    };
  };
  TgarGridDBTableView* V = gvAllOrders;
  V->OptionsData.Inserting = V->OptionsData.Appending = V->OptionsData.Deleting = false;
  V->OptionsView.Footer = true;
  V->OptionsBehavior.IncSearch = false;
  TgarGridDBDataController* C = V->DataController();
  C->SetKeyFieldNames("Id");
  // The rows sit below their type, with their services' expander: the mark comes after both.
  TgarGridColumn* Arrival = Add(V, "OnArrivalPayment", "gvAllOrdersOnArrivalPayment", " ", 66, true);
  DrawBooleanImageCell(Arrival);
  Arrival->OnGetHint = [](const TgarGridDBDataController* C, int R) {
    return VarToBoolOrFalse(GridFieldValue(C, R, "OnArrivalPayment")) ? std::string("Оплата на месте") : std::string();
  };
  TgarGridColumn* Order = Add(V, "", "gvAllOrdersOrder", "Заказ", 470, true);
  // The column is bound to no field. Its text is found by order number in the list that FillOrders
  // collected, and an order missing from that list shows an empty cell.
  Order->OnGetUnboundValue = [this](TgarGridDBDataController* C, int R) {
    const int32_t Number = VarToIntOrZero(GridFieldValue(C, R, "OrderNumber"));
    for (const auto& [Of, Text] : FOrderTexts)
      if (Of == Number) return Variant(Text);
    return Variant::Null();
  };
  Order->OnGetFooterText = [this](const TgarGridColumn*) { return "Общая стоимость: " + Package.GetTotalCostText(); };
  TgarGridColumn* Conditions = Add(V, "SpecConditions", "gvAllOrdersSpecConditions", "Осообые условия", 200, true);
  Conditions->OnGetDisplayText = [](const TgarGridDBDataController* C, int R) {
    TField* F = C->DataSet() ? C->DataSet()->FindField("SpecConditions") : nullptr;
    return F ? GetFieldValueTextIn(F, C->GetFieldValue(R, F), VkcCurrentLanguage()) : std::string();
  };
  TgarGridColumn* Keep = Add(V, "", "gvAllOrdersSelected", "Заказать", 75, true);
  Keep->EditKind = ekCheck;
  Keep->Editing = true;
  // The tick is not stored in the dataset: the package owns it, and the cell asks for it by order
  // number.
  Keep->OnGetUnboundValue = [this](TgarGridDBDataController* C, int R) {
    return Variant(Package.IsOrderSelected(VarToIntOrZero(GridFieldValue(C, R, "OrderNumber"))));
  };
  // A refused choice leaves the boxes as the package has them.
  Keep->OnSetUnboundValue = [this](TgarGridDBDataController* C, int R, const Variant& Value) {
    // The package may refuse a change. The grid is then repainted from the package and the
    // exception abandons the edit, so the new value is not taken; an accepted change goes on to
    // update the tour, period and total.
    if (!Package.SetOrderSelected(VarToIntOrZero(GridFieldValue(C, R, "OrderNumber")), VarToBoolOrFalse(Value))) {
      RefreshOrderSelection();
      throw EAbort();
    }
    RefreshEditorFromOrders();
  };
  // A necessary order is booked with its stay.
  Keep->OnCanEditRecord = [](const TgarGridDBDataController* C, int R) {
    return !VarToBoolOrFalse(GridFieldValue(C, R, "IsNecessaryOrder"));
  };
  for (TgarGridColumn* Shown : {Arrival, Order, Conditions, Keep}) Shown->OnGetContentStyle = Necessary("IsNecessaryOrder");
  // The orders go by their type (stays, transport, transfers, services), captioned by its name.
  TgarGridColumn* Type = Add(V, "OrderTypeid", "gvAllOrdersOrderTypeid", "", 120, false);
  SetNoColumnCaption(*Type);
  Type->SortOrder = soAscending;
  Type->OnGetDisplayText = [](const TgarGridDBDataController* C, int R) {
    return LookupNameOf("cdsServiceTypeLookup", GridFieldValue(C, R, "OrderTypeid"));
  };
  for (const char* Field : {"Id", "OrderNumber", "IsNecessaryOrder", "TourId", "HotelId", "RoomCategoryId", "HotelSetId",
                            "BeginDate", "EndDate", "DepartureDate", "TransferId", "SaleCostValue", "CurrencyId", "HasAbodeServices"})
    Add(V, Field, (std::string("gvAllOrders") + Field).c_str(), Field, 80, false);
  // A return transport goes with its transport.
  C->RecordFilter = [](TgarGridDBDataController* C, int R) { return !VarToBoolOrFalse(GridFieldValue(C, R, "IsBackTranspOrder")); };
  C->GroupBy(Type, 0);
  // The source is attached last, when the columns, the filter and the grouping are in place, so
  // the first rows loaded already obey them.
  C->SetDataSource(dsAllOrders.get());

  TgarGridDBTableView* S = gvAbodeServices;
  S->OptionsData.Editing = S->OptionsData.Inserting = S->OptionsData.Appending = S->OptionsData.Deleting = false;
  TgarGridDBDataController* SC = S->DataController();
  SC->SetKeyFieldNames("Id");
  // Services are matched to their order by OrderNumber, although the orders' own grid key is Id.
  SC->SetMasterKeyFieldNames("OrderNumber");
  TgarGridColumn* Tourist = Add(S, "TouristIDREF", "gvAbodeServicesTouristIDREF", "Турист", 200, true);
  // The tourist by the document's reference while the preview was the pasted text's, else by Id.
  Tourist->OnGetDisplayText = [this](const TgarGridDBDataController* C, int R) {
    // A service without a tourist reference, or with one that cannot be resolved, is shown as
    // belonging to the room.
    const std::string Ref = VarToTextDef(GridFieldValue(C, R, "TouristIDREF"), "");
    TDataSet* Rows = vkoOrderBookCommonLightEditBox->TouristDataSet();
    if (Ref.empty() || !Rows || !Rows->Active()) return std::string("(На номер)");
    TpulClientDataSet* Own = dynamic_cast<TpulClientDataSet*>(Rows);
    if (!Own) return std::string("(На номер)");
    // The search runs on a clone with its own cursor. Locate on the editor's dataset would move
    // the user's current tourist each time a cell is painted.
    TpulClientDataSet Look;
    Look.CloneCursor(Own, true);
    // In the second case the reference is first turned into a number; one that gives no number is
    // treated as not found.
    const bool Found = TouristRefsFromDocument ? Look.Locate("TouristIDREF", Variant(Ref), {})
                                               : !VarIsEmptyValue(TouristRefToId(Ref)) && Look.Locate("Id", TouristRefToId(Ref), {});
    return Found ? GetFieldTextIn(Look.FindField("FullName_multilanguage"), VkcCurrentLanguage()) : std::string("(На номер)");
  };
  TgarGridColumn* Service = Add(S, "ServiceId", "gvAbodeServicesServiceId", "Услуга", 260, true);
  // A name, not the number it stands for.
  Service->Alignment = int(Qt::AlignLeft | Qt::AlignVCenter);
  Service->OnGetDisplayText = [](const TgarGridDBDataController* C, int R) {
    return LookupNameOf("cdsServiceLookup", GridFieldValue(C, R, "ServiceId"));
  };
  TgarGridColumn* From = Add(S, "BeginDate", "gvAbodeServicesBeginDate", "Дата с", 90, true);
  TgarGridColumn* Till = Add(S, "EndDate", "gvAbodeServicesEndDate", "Дата по", 90, true);
  for (TgarGridColumn* Date : {From, Till})
    Date->OnGetDisplayText = [Field = Date->FieldName](const TgarGridDBDataController* C, int R) {
      const Variant D = GridFieldValue(C, R, Field.c_str());
      return VarIsEmptyValue(D) ? std::string() : FormatDateText(VarToDateDef(D, 0));
    };
  for (TgarGridColumn* Shown : {Tourist, Service, From, Till}) Shown->OnGetContentStyle = Necessary("IsNecessary");
  SC->SetDataSource(dsAbodeOrderServices.get());
}

// Brings the grid in line with a new preview. It expects cdsAllOrders to be open and the package
// to be loaded, and it reads through a clone so that the grid's current row does not jump during
// the loop.
void TvkoAbodeReservationRegistryClipboardDialog::FillOrders() {
  // "Заказ" is the order's detail text, read once per preview.
  FOrderTexts.clear();
  const TpulLanguageId Language = VkcCurrentLanguage();
  TpulClientDataSet Rows;
  Rows.CloneCursor(cdsAllOrders.get(), true);
  for (Rows.First(); !Rows.Eof(); Rows.Next())
    FOrderTexts.emplace_back(VarToIntOrZero(ValueOf(Rows, "OrderNumber")), GetOrderDetailTextByType(Rows, Language));
  // The rebuild follows the collecting of texts because the order cells look their text up there,
  // and it precedes the loops below because they walk the rebuilt rows.
  TgarGridDBDataController* C = gvAllOrders->DataController();
  C->Rebuild();
  // Every type open; a hotel order shows its services.
  for (int G = 0; G < C->rowCount(); ++G)
    if (const QModelIndex Group = C->index(G, 0); C->RowKind(Group) == rkGroup) gvAllOrders->expand(Group);
  for (int R = 0; R < C->RecordCount(); ++R)
    if (!VarIsEmptyValue(GridFieldValue(C, R, "HasAbodeServices"))) gvAllOrders->ExpandMasterRecord(R, true);
  // Puts the cursor on the first visible order; with no order shown the current cell is left as it
  // is.
  if (ShownOrderCount() > 0) gvAllOrders->setCurrentIndex(ShownOrderCell(0, "gvAllOrdersOrder"));
  RefreshOrderSelection();
}

// Counts by asking for cell 0, 1, 2 and so on until one is invalid. With two stays and one
// transfer, cells 0 to 2 exist and cell 3 does not, so the answer is 3; group rows and hidden
// return transports are not counted.
int TvkoAbodeReservationRegistryClipboardDialog::ShownOrderCount() const {
  int N = 0;
  while (ShownOrderCell(N, "gvAllOrdersOrder").isValid()) ++N;
  return N;
}

// Row is a position among the visible orders, not a record number of the dataset. If the first
// group holds two orders and the second one, Row 2 passes over both orders of the first group and
// returns the first order of the second. A negative row or an unknown column gives an invalid
// index.
QModelIndex TvkoAbodeReservationRegistryClipboardDialog::ShownOrderCell(int Row, const char* Column) const {
  TgarGridDBDataController* C = gvAllOrders->DataController();
  const int Col = C->IndexOfColumn(C->ColumnByName(Column));
  if (Col < 0 || Row < 0) return {};
  // Data rows below their group rows, in the order shown.
  int Seen = 0;
  // A std::function is used because the lambda has to call itself by name. Seen lives outside it,
  // so the count runs on from one group to the next instead of starting again at each.
  std::function<QModelIndex(const QModelIndex&)> Walk = [&](const QModelIndex& Parent) -> QModelIndex {
    for (int I = 0; I < C->rowCount(Parent); ++I) {
      const QModelIndex At = C->index(I, 0, Parent);
      const int Kind = C->RowKind(At);
      if (Kind == rkGroup) {
        if (QModelIndex Found = Walk(At); Found.isValid()) return Found;
      } else if (Kind == rkData && Seen++ == Row) {
        return C->index(I, Col, Parent);
      }
    }
    return {};
  };
  return Walk({});
}

// Asks the footer itself, so the result is the text the user sees, including its caption.
std::string TvkoAbodeReservationRegistryClipboardDialog::TotalCostText() const {
  TgarGridDBDataController* C = gvAllOrders->DataController();
  return C->FooterText(C->ColumnByName("gvAllOrdersOrder"));
}

// Carries tour and period from the orders to the editor. It runs after each preview and after each
// accepted tick, since unticking an order can change the package's dates. The tour is taken from
// the current row of cdsAllOrders and left alone when that row names none.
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
      // The choice is locked once the orders have named a tour; nothing in this class unlocks it.
      E->epTourId->setEnabled(false);
    }
  }
  const double Begin = Package.GetBeginDate(), End = Package.GetEndDate();
  // A bound the package does not know keeps the editor's value: with a begin date but no end date,
  // the new begin is paired with the end already shown. With neither known the period is not
  // touched.
  if (!IsNoDate(Begin) || !IsNoDate(End))
    E->SetPeriod(IsNoDate(Begin) ? E->BeginDate() : Begin, IsNoDate(End) ? E->EndDate() : End, true);
  ChoiceChanged();
  RefreshOrderSelection();
}

// Repaints without asking the server or reloading rows: ticks and total are computed when drawn,
// so a repaint is enough to show the package's present state.
void TvkoAbodeReservationRegistryClipboardDialog::RefreshOrderSelection() {
  // The boxes and the footer read the package.
  gvAllOrders->viewport()->update();
  if (TgarGridFooter* Footer = gvAllOrders->Footer()) Footer->update();
}

// Takes the chosen promo action into force and asks for a new preview, whose document carries that
// action's attributes. It returns false when the member check fails or the preview is refused.
bool TvkoAbodeReservationRegistryClipboardDialog::PrecisePrices() {
  if (!CheckPromoMember(true)) return false;
  TvkcPromoActionPrecisePriceBox* Box = vkcPromoActionPrecisePriceBox;
  // A hidden box counts as no action, whatever it still holds.
  const int32_t Action = Box->isHidden() ? 0 : VarToIntOrZero(Box->GetPromoActionId());
  // A verification belongs to one action. Going from action 5 to 7 clears what was kept for 5 and
  // stores 7; the box's own verification is then taken over if it was made for 7, and ignored if
  // it is still the one for 5.
  if (Action != PromoInForce.PromoActionId) {
    ClearPromoActionMemberVerificationInfo(PromoInForce);
    PromoInForce.PromoActionId = Action;
  }
  if (Action != 0 && Box->MemberVerificationInfo.PromoActionId == Action) PromoInForce = Box->MemberVerificationInfo;
  return RefreshPreview();
}

// Codes 1 to 3 pass. Any other code shows one message and fails; codes without a text of their
// own, 0 among them, get the general one. A missing result is read as 0 by the callers and so
// counts as a failure.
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

// During loading the customer kind is not settled yet: LoadReservationText may switch it to a
// private person after the first preview. Until then 0 is sent instead of the editor's value.
int32_t TvkoAbodeReservationRegistryClipboardDialog::GetCustomerType() const {
  return Loading ? 0 : vkoOrderBookCommonLightEditBox->GetCustomerType();
}

// Lays out the argument list of DocumentReserve by position, and the callers read the answers back
// by index. With seven buyer arguments and the kind inserted after the first, the ten added here
// take 8 to 17: the preview flag is 12, the result code 13, the order book 14, the orders 16 and
// the GUID 17. Adding or moving an argument shifts these numbers in RequestPreview and Reserve.
std::vector<Variant> TvkoAbodeReservationRegistryClipboardDialog::ReserveArgs(const std::string& Text, bool PreviewOnly,
                                                                              IvkoEnvironment* Environment) {
  std::vector<Variant> A = BookingBuyerArgs(Environment);
  A.insert(A.begin() + 1, Variant(ReservationKind));
  const bool Agency = GetApplicationEnvironmentKind() == 1;
  // For environment kind 1 the privileges are not looked up and both are sent as false.
  auto Right = [Agency](const char* Object) { return !Agency && HasVkoReferenceBookPrivilege(Object, 1); };
  A.insert(A.end(), {Variant(GetCustomerType()), Variant(Utf8ToWide(Text)), Variant(Right("asoOrderBookStopSalseOrder")),
                     Variant(Right("asoOrderBookExpiredOrder")), Variant(PreviewOnly), Variant(0), Variant(), Variant(), Variant(),
                     Variant()});
  return A;
}

// Reads the two dates from the current row of the orders; both stay null when there is no preview
// or it has no rows.
void TvkoAbodeReservationRegistryClipboardDialog::GetStayDateTimes(Variant& Begin, Variant& End) const {
  TpulClientDataSet& D = *cdsAllOrders;
  Begin = End = Variant::Null();
  if (!D.Active() || D.IsEmpty()) return;
  Begin = ValueOf(D, "OrderBookBeginDate"), End = ValueOf(D, "OrderBookEndDate");
}

// The numeric form returns 0 for a missing date, so callers have to treat 0 as "no date" and not
// as a day.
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

// The customer's price currency comes first, and the environments are asked when it is empty. If
// there is no environment either, the currency stays empty.
void TvkoAbodeReservationRegistryClipboardDialog::GetCalcCurrencyInfo(TvkoCalcPriceCurrencyIdInfo& Info) {
  Info = {};
  TvkoOrderBookCommonLightEditBox* E = vkoOrderBookCommonLightEditBox;
  if (E->vkoOrderBookCustomerBox) {
    TvkoCustomerData Data;
    E->vkoOrderBookCustomerBox->GetCustomerData(Data);
    Info = Data.PriceInfo.Currency;
  }
  // Currency and exchange rule are a pair: the environment's rule is used together with its
  // currency, not mixed with the customer's.
  if (!VarIsEmptyValue(Info.CurrencyId)) return;
  std::shared_ptr<IvkoEnvironment> Env = GetCustomerEnvironment();
  if (!Env) Env = GetVkoEnvironment();
  if (Env) Info.CurrencyId = Env->GetCurrencyId(), Info.ExchangeRuleId = Env->GetExchangeRuleId();
}

void TvkoAbodeReservationRegistryClipboardDialog::AdditionalServicesChanged() {
  TvkoAbodeReservationRegistryDialog::AdditionalServicesChanged();
  // The services have just been chosen anew, while the package still holds the ticks of the
  // previous preview. The flag keeps BuildDocumentText from calling AddOrderedServices, which
  // would write those old ticks over the new choice.
  const TpulRestoreValue KeepServicesRefresh(ServicesRefresh, true);
  RefreshPreview();
}

bool TvkoAbodeReservationRegistryClipboardDialog::EditTourists() {
  if (!GetProfileClsids().empty()) vkoOrderBookCommonLightEditBox->CheckTourists(false, true);
  return true;
}

// Collects the tourist profiles needed by the ticked orders and the chosen additional services,
// each once and in the order first met. An empty result makes EditTourists skip the tourist check.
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
      // Unticked orders ask for no profile, and a text that does not parse as a GUID is passed
      // over.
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

// Refuses the booking when an order is paid at the hotel and the customer is not a private person.
// Loading sets that kind, but the user can change it afterwards, so it is tested again here. No
// reload is requested in either case.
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
  // New numbers start above the highest Id of the document. With document Ids 1 and 5 and a third
  // tourist added here without a reference, Last is 5 and the new one gets 6, so no existing
  // reference is taken twice.
  for (const TvkoDocumentTourist& T : Tourists) Last = std::max(Last, T.Id);
  for (size_t Row = 0; Row < List.size(); ++Row) {
    const Variant Ref = TouristRefToId(vkoOrderBookCommonLightEditBox->TouristRef(int32_t(Row)));
    if (!VarIsEmptyValue(Ref)) List[Row].Id = VarToIntOrZero(Ref);
    else if (Row < Tourists.size()) List[Row].Id = Tourists[Row].Id;
    else List[Row].Id = ++Last;
  }
  return List;
}

// Makes the text to send from the kept document and the present choices. An empty result means
// that the user declined the proposed seating, and the caller has to stop. IncompletePlacing
// reports that not everyone was fully placed.
std::string TvkoAbodeReservationRegistryClipboardDialog::BuildDocumentText(bool& IncompletePlacing) {
  IncompletePlacing = false;
  // Each build works on a fresh parse, so removing orders or moving tourists does not change
  // ReservationText, and an order unticked for one build can return in the next.
  TpulXMLDocument Doc = ParseReservationText(ReservationText);
  if (!FullDocument) Package.RemoveUnselectedOrders(Doc);
  TpulXMLNode Root = Doc.DocumentElement();
  WriteReservationPromo(Root, PromoAttributes());
  TpulXMLNode List = FindXMLChild(Root, "ReservationList", "");
  // Without a reservation list there is nowhere to seat tourists or add services; the document
  // goes back with just its promo attributes written.
  if (List.IsNull()) return ReservationDocumentText(Doc);
  // The ticks are passed to the services before their list is written further down, so that the
  // list reflects them.
  if (Services && !ServicesRefresh) AddOrderedServices();
  if (!Loading) {
    // The tourists as edited here are seated in the first stay's room (by their ages, when every
    // birth date is given; else the places stay as the document has them).
    const std::vector<TvkoReservationTourist> Travelling = DocumentTourists();
    std::vector<TvkoReservationPlace> Placing;
    // A negative result leaves the document's own places alone. Zero seats everybody without a
    // question, a positive one may need the user's consent, and 1 also marks the placing as
    // incomplete.
    const int32_t Seating = PlaceTourists(Travelling, Placing);
    if (Seating >= 0) {
      // The user is asked when the text is built for booking and not for a preview, which would
      // otherwise repeat the question at each refresh.
      if (Seating > 0 && BuildingWithQuestions() && !FullDocument && !AcceptSeating(Seating, GetApplicationEnvironmentKind() == 1))
        return {};
      bool Incomplete = false;
      PlaceTouristsInFirstReservation(Doc, &Placing, 1, Incomplete);
      IncompletePlacing = Incomplete || Seating == 1;
    }
  }
  if (Services && BuildingWithServices()) {
    // One list: the server reads the services of the first.
    Services->WriteServiceReservationList(List, "");
    MergeServiceReservationLists(Doc);
  }
  // The numbering depends on the editor's rows and the document's tourists, which are unchanged
  // since the seating above, so this second call yields the same Ids and the places point to the
  // right people.
  if (!Loading) RewriteDocumentTourists(Doc, DocumentTourists());
  return ReservationDocumentText(Doc);
}

void TvkoAbodeReservationRegistryClipboardDialog::AddOrderedServices() {
  // The services and transfers of the preview go as their boxes say. One the pasted document
  // brought is booked by its own element (dropped with its box): the chosen services' line of the
  // same transfer or service is not booked a second time.
  const int32_t Pasted = CountServiceReservations(ParseReservationText(ReservationText));
  // Locate moves the cursor of the displayed dataset itself, so afterwards the current row is that
  // of the last order found.
  TDataSet& R = *cdsAllOrders;
  for (const auto& O : Package.Orders()) {
    if (O->IsMain || !R.Locate("OrderNumber", Variant(O->OrderNumber), {})) continue;
    // With two service reservations in the pasted text, an order numbered 2 is already booked by
    // its own element and is passed as not ordered, whatever its box says. An order numbered 3, or
    // one without a number, follows its box.
    const bool Ordered = O->Selected && !(O->ServiceReservationNumber > 0 && O->ServiceReservationNumber <= Pasted);
    if (O->OrderTypeid == otPackageTransfer)
      Services->SetTransferOrdered(Ordered, ValueOf(R, "TransferId"), ValueOf(R, "DepartureDate"), ValueOf(R, "DeparturePointId"),
                                   ValueOf(R, "DeparturePortId"), ValueOf(R, "ArrivalPointId"), ValueOf(R, "ArrivalPortId"));
    else if (O->OrderTypeid == otPackageService)
      Services->SetServiceOrdered(Ordered, ValueOf(R, "ServiceId"));
  }
}

// Describes the main stay so that additional services can be matched to it. Without a main stay or
// an open preview the result is left empty.
void TvkoAbodeReservationRegistryClipboardDialog::GetAutoSelectInfo(TvkoAutoSelectInfo& Info) {
  Info = {};
  const TvkoOrderInfo* Stay = Package.FindMainOrder(otPackageAbode);
  TpulClientDataSet& D = *cdsAllOrders;
  if (!Stay || !D.Active() || !D.Locate("OrderNumber", Variant(Stay->OrderNumber), {})) return;
  // These fields belong to the stay because the Locate above has made its row current; the dates
  // come from the package instead.
  Info.RoomCategoryId = ValueOf(D, "RoomCategoryId"), Info.HotelSetId = ValueOf(D, "HotelSetId");
  Info.BeginDate = VarToDateDef(Stay->BeginDate, 0), Info.EndDate = VarToDateDef(Stay->EndDate, 0);
  if (const Variant Placing = ValueOf(D, "RoomPlacingId"); !VarIsEmptyValue(Placing)) Info.RoomPlacings.push_back(Placing);
}

// Books the text for good. A refused code or a missing order book number shows a message and
// returns false before anything is recorded, so the dialog stays open and the booking can be tried
// again.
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
  // A missing GUID is no failure: the zeroed value is passed on.
  if (const std::string G = VarToTextDef(A[17], ""); !G.empty()) TryTextToGUID(G, Guid);
  // The booked values are stored before the handler is called, so that it can already read them
  // from the dialog.
  BookedOrderBookId = A[14];
  BookedOrders = A[16];
  BookedCustomerType = GetCustomerType();
  StartNewOrderBook(A[14], Guid, Variant::Null(), Incomplete);
  // Closing is allowed before AfterBooking runs, so that it finds the permission already given.
  CanClose = true;
  AfterBooking();
  return true;
}

// Hands the new order book to whoever opened the dialog; without a handler the data is filled in
// and nobody is told.
void TvkoAbodeReservationRegistryClipboardDialog::StartNewOrderBook(const Variant& OrderBookId, const TGUID& Guid,
                                                                    const Variant& TouristAgeMethod, bool Incomplete) {
  ReservationData.OrderBookId = OrderBookId;
  ReservationData.ReservationGuid = Guid;
  ReservationData.TouristAgeMethod = TouristAgeMethod;
  ReservationData.IncompletePlacing = Incomplete;
  if (OnStartNewOrderBook) OnStartNewOrderBook(ReservationData, GetCustomerType());
  // These two values describe a single booking and are cleared after the handler returns, so a
  // later one does not inherit them. The order book number and the GUID remain.
  ReservationData.IncompletePlacing = false;
  ReservationData.TouristAgeMethod = Variant::Null();
}

// Loads the text first and shows the dialog if that worked. False covers a refused text as well as
// a dialog closed without booking, so a caller that has to tell them apart should rely on
// OnBooked.
bool ExecuteReservationFromClipboardText(const std::string& Text, const std::function<void(const Variant&)>& OnBooked,
                                         QWidget* Parent) {
  TvkoAbodeReservationRegistryClipboardDialog Dialog(Parent);
  // Capturing by reference is enough: the dialog is local and exec() returns before OnBooked goes
  // out of scope.
  if (OnBooked) Dialog.OnStartNewOrderBook = [&OnBooked](const TvkoOrderBookReservationData& Data, int32_t) { OnBooked(Data.OrderBookId); };
  if (!Dialog.LoadReservationText(Text)) return false;
  return Dialog.exec() == QDialog::Accepted;
}
