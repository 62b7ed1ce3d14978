/*
 * Edits the transfer orders of an order book through a box bound to the current order row, with a
 * grid on its nested tourist rows. Route and type decide which endpoints show; a changed endpoint
 * or link fills the dependent fields, reloads the offers in FOffers and may choose the transfer,
 * its partner and its vehicle. Ordering then adds a tourist row per seat, and validation checks
 * the result for a save. Edits also report the box's own writes, so FInternal marks those writes
 * and FLast holds the values already handled.
 */
#include "orders/transfer/vkoTransferOrderEditBx.h"

#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPointer>
#include <QPushButton>
#include <QStandardItemModel>
#include <QTabWidget>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <tuple>

#include "tourism/cards/vkcGridColumnItems.h"
#include "clientdata/pulFieldText.h"
#include "clientdata/pulDBClient.h"
#include "clientdata/pulDataFrame.h"
#include "controls/grid/garDBCtrls.h"
#include "controls/grid/garDBMLCtrls.h"
#include "controls/grid/garGridColumn.h"
#include "controls/grid/garGridDBDataController.h"
#include "controls/grid/garGridDBTableView.h"
#include "controls/grid/garLookupComboBox.h"
#include "controls/pulDialogs.h"
#include "controls/pulVclUtils.h"
#include "framework/garDBClient.h"
#include "framework/garAutoRefresh.h"
#include "framework/garDataFrame.h"
#include "orders/boxes/vkoOrderCalcPriceBx.h"
#include "orders/boxes/vkoOrderMoneyEdit.h"
#include "orders/editor/vkoAutoAvoidDateBox.h"
#include "orders/editor/vkoMeetingConditionsDlg.h"
#include "orders/editor/vkoOrderBookDates.h"
#include "orders/editor/vkoOrderBookEditFrm.h"
#include "orders/hotel/vkoHotelOrders.h"
#include "orders/model/vkoDocumentNumbers.h"
#include "orders/model/vkoOrderBookChecks.h"
#include "orders/model/vkoOrderCostFields.h"
#include "orders/model/vkoLinkedOrderCheckers.h"
#include "orders/model/vkoOrderBookDataSets.h"
#include "orders/model/vkoOrderBookIntf.h"
#include "orders/model/vkoOrderBookModelStartup.h"
#include "orders/model/vkoOrderBookTexts.h"
#include "orders/model/vkoOrderStatusStyles.h"
#include "orders/model/vkoReferenceBookItems.h"
#include "orders/verify/ui/vkoOrderBookAvoidanceDlg.h"
#include "orders/verify/vkoOrderBookAvoidanceDm.h"
#include "framework/garLanguageManager.h"
#include "orders/transfer/vkoTransferLinks.h"
#include "orders/transfer/vkoTransferRoutes.h"
#include "orders/transfer/vkoTransferRules.h"
#include "runtime/pulCodePage.h"
#include "runtime/pulExceptions.h"
#include "runtime/pulFormat.h"
#include "runtime/pulSysUtils.h"
#include "runtime/pulMultiLanguage.h"
#include "runtime/pulVariants.h"
#include "tourism/boxes/vkcTourLoadBoxes.h"
#include "tourism/common/vkcCommonLookups.h"
#include "tourism/common/vkcNameTexts.h"
#include "tourism/common/vkcReferenceUtils.h"
#include "tourism/common/vkcTextUtils.h"
#include "tourism/reference/vkcCommonHints.h"
#include "tourism/ui/vkcPricePopups.h"
#include "protocol/protHotelSet.h"
#include "protocol/protOrderBookData.h"
#include "protocol/protVkcCommon.h"
#include "protocol/protTransport.h"
#include "runtime/pulRestore.h"

namespace BookField = protOrderBook::Field;
namespace LookupField = protVkcCommon::Field;
namespace TranspField = protTransport::Field;

namespace {

// Reads a field without raising: an absent, closed or empty dataset and an unknown field all give
// Null. Callers therefore cannot tell these cases from a field that is empty, and treat them
// alike.
Variant FieldOf(TDataSet* D, const char* Name) {
  TField* F = D && D->Active() && !D->IsEmpty() ? D->FindField(Name) : nullptr;
  return F ? F->Value() : Variant::Null();
}

// Insert counts as editing too, so a new order takes the same paths as a stored one put into
// editing. In any other state the box's field writes are dropped.
bool Editing(TDataSet* D) { return D && (D->State() == dsEdit || D->State() == dsInsert); }
bool Has(const Variant& V) { return !VarIsEmptyValue(V); }
int32_t IntOf(const Variant& V) { return VarToIntOrZero(V); }
// Two empty values are equal, and an empty one never equals a set one. The handlers' change checks
// need both halves: without the first, an edit that shows an empty field again would count as
// changed each time.
bool Same(const Variant& A, const Variant& B) {
  return (!Has(A) && !Has(B)) || (Has(A) && Has(B) && VarSameValues(A, B));
}

// A plain string is returned as it stands; any other value is read as a multi-language one in the
// user's language.
std::string TextOf(const Variant& V) {
  if (!Has(V)) return std::string();
  if (VarIsStr(V)) return V.AsString();
  return WideToUtf8(GetMLText(V, VkcCurrentLanguage()));
}

// A multi-language value in the user's language.
std::string MLTextOf(const Variant& V) {
  if (!Has(V)) return std::string();
  // If reading the value as multi-language raises, its plain text is shown instead. Grid cells and
  // hints are composed through here, and an exception while drawing would be worse than a raw
  // text.
  try {
    return WideToUtf8(GetMLText(V, VkcCurrentLanguage()));
  } catch (const std::exception&) {
    return VarToStr(V);
  }
}

// A list of our own: the fields given, created empty.
std::unique_ptr<TpulClientDataSet> MakeList(std::initializer_list<std::pair<const char*, TFieldType>> Fields) {
  auto L = std::make_unique<TpulClientDataSet>();
  // Strings get a size of 200, which has to hold the composed order names and the tourists' names;
  // the other types take no size.
  for (auto [Name, Type] : Fields) L->FieldDefs().Add(Name, Type, Type == ftString ? 200 : 0);
  L->CreateDataSet();
  return L;
}

// Deletes row by row, so the list stays open with its fields. The data sources, edits and grid
// columns attached to it stay attached while it is refilled.
void ClearList(TpulClientDataSet& L) {
  L.First();
  while (!L.IsEmpty()) L.Delete();
}

// The only row of a lookup whose field has the value (Null unless exactly one).
Variant OnlyRow(TpulCustomClientDataSet* Lookup, const char* Field, const Variant& Value, const char* Extra = nullptr,
                const Variant& ExtraValue = Variant::Null()) {
  // Fills a dependent field without asking when there is nothing to choose: one hotel in the town
  // gives that hotel, two give Null and leave the choice to the user, none gives Null as well.
  // Inactive rows are passed over, so one active and one inactive port still give the active one.
  if (!Lookup || !Has(Value)) return Variant::Null();
  if (!Lookup->Active()) Lookup->Open();
  TField* F = Lookup->FindField(Field);
  TField* Id = Lookup->FindField(BookField::Id);
  TField* E = Extra ? Lookup->FindField(Extra) : nullptr;
  TField* Inactive = Lookup->FindField(BookField::Inactive);
  if (!F || !Id) return Variant::Null();
  Variant Found = Variant::Null();
  int Count = 0;
  // The set may be feeding a drop-down, so its position is put back after the walk.
  const TBookmark Mark = Lookup->GetBookmark();
  for (Lookup->First(); !Lookup->Eof(); Lookup->Next()) {
    if (!Same(F->Value(), Value)) continue;
    if (E && Has(ExtraValue) && !Same(E->Value(), ExtraValue)) continue;
    if (Inactive && VarToBoolOrFalse(Inactive->Value())) continue;
    Found = Id->Value();
    ++Count;
  }
  Lookup->GotoBookmark(Mark);
  return Count == 1 ? Found : Variant::Null();
}

// Opens the lookup on first use and gives Null for an unknown lookup, an empty id or a field it
// lacks, so callers can ask for a property of a record that may not be chosen yet.
Variant LookupValue(const char* Lookup, const Variant& Id, const char* Field) {
  TpulCustomClientDataSet* L = FindVkcLookup(Lookup);
  if (!L || !Has(Id)) return Variant::Null();
  if (!L->Active()) L->Open();
  if (!L->FindField(Field)) return Variant::Null();
  return L->Lookup(BookField::Id, Id, Field);
}

// Without the lookup the bare id is shown rather than nothing, so the user still sees that a value
// is there; an empty id gives an empty text.
std::string LookupText(const char* Lookup, const Variant& Id) {
  TpulCustomClientDataSet* L = FindVkcLookup(Lookup);
  if (!L || !Has(Id)) return Has(Id) ? VarToStr(Id) : std::string();
  if (!L->Active()) L->Open();
  return GetReferenceRecordDisplayName(*L, Id, VkcCurrentLanguage(), true, "Name_MultiLanguage");
}

// The fraction of a date value is its time of day: 46100.75 gives 0.75, which is 18:00. Using
// floor keeps the result from 0 up to, but not including, 1 for negative values too.
double TimePart(const Variant& V) {
  const double D = VarToFloatOrZero(V);
  return D - std::floor(D);
}

// A filtered clone of a lookup: the records the drop-down of a side offers.
std::unique_ptr<TpulClientDataSet> CloneOf(const char* Lookup) {
  // A clone shares the lookup's rows but has its own position and filter, so narrowing the
  // departure side's hotels leaves the arrival side and the lookup itself as they are. An unknown
  // lookup gives null, which SetFilter and OnlyRow accept.
  TpulCustomClientDataSet* L = FindVkcLookup(Lookup);
  if (!L) return nullptr;
  if (!L->Active()) L->Open();
  auto C = std::make_unique<TpulClientDataSet>();
  C->CloneCursor(L, true);
  return C;
}

void SetFilter(TpulClientDataSet* L, const std::string& Filter) {
  if (!L) return;
  L->SetFilter(Filter);
  L->SetFiltered(true);
}

// An empty value filters by -1, so a list stays empty until the field it depends on is chosen,
// instead of offering every record. Town 7 gives "TownId = 7", no town gives "TownId = -1".
std::string IdFilter(const char* Field, const Variant& V) {
  return std::string(Field) + " = " + (Has(V) ? std::to_string(IntOf(V)) : std::string("-1"));
}

// A trip's information edit: out of focus it shows what the box computes for it (the trip's
// schedule, the linked flight's route), else the stored text.
class TTripInfoEdit : public TgarDBMultiLanguageEdit {
public:
  using TgarDBMultiLanguageEdit::TgarDBMultiLanguageEdit;
  // Returns true after filling Text to replace the stored value on display, or false to leave the
  // stored text showing.
  std::function<bool(std::string& Text)> OnDisplayText;
  // The computed text depends on other fields than the one bound here, such as the link and the
  // start, so a change of those has to ask for a redraw explicitly.
  void Redisplay() { DisplayValue(); }

protected:
  std::string TextOfValue(const Variant& Value, bool Focused) const override {
    std::string Text;
    // With the focus in the edit the stored value is shown, so the user changes the real text and
    // not the computed one.
    if (!Focused && OnDisplayText && OnDisplayText(Text)) return Text;
    return TgarDBMultiLanguageEdit::TextOfValue(Value, Focused);
  }
};

}  // namespace

// Builds the controls, the private lists behind the lookups and the handlers. No edit is bound to
// order data here: that waits for Initialize, when the order's data frame is known. The number 103
// is the order type under which RegisterTransferOrderBoxes creates this box, so the two must
// agree.
TvkoOrderBookTransferOrderEditBox::TvkoOrderBookTransferOrderEditBox(QWidget* Owner) : TvkoOrderItemEditBox(103, Owner) {
  setObjectName("vkoOrderBookTransferOrderEditBox");
  FHiddenHost = new QWidget(this);
  FHiddenHost->hide();
  FHiddenFields = new QGridLayout(FHiddenHost);
  pcOrderDataDetail->setTabText(pcOrderDataDetail->indexOf(tsOrderDataDetail), "Трансфер");
  auto* Page = new QVBoxLayout();
  if (auto* G = static_cast<QGridLayout*>(tsOrderDataDetail->layout())) {
    auto* Host = new QWidget(tsOrderDataDetail);
    Host->setLayout(Page);
    G->addWidget(Host, 0, 0, 1, 2);
    G->setRowStretch(0, 1);
    G->setColumnStretch(1, 1);
  }
  // Read once and kept: the later checks of stopped transfers and partners use this copy, not a
  // fresh question about the right.
  StopSaleRight = HasRight("asoOrderBookStopSalseOrder");

  // FSources owns the data source, and the controls hold plain pointers to it. The pointer
  // returned stays valid while the vector grows, because the vector holds unique pointers and not
  // the sources themselves.
  auto Source = [this](TDataSet* D) {
    FSources.push_back(std::make_unique<TDataSource>());
    FSources.back()->SetDataSet(D);
    return FSources.back().get();
  };
  // The transport links are not fields of the row: their edits are plain lookups.
  auto LinkLookup = [](QWidget* Parent, const char* Name, TDataSource* List) {
    auto* E = new TgarLookupComboBox(Parent);
    E->setObjectName(Name);
    E->GetProperties()->SetListSource(List);
    E->GetProperties()->SetKeyFieldNames(BookField::Id);
    E->GetProperties()->SetListFieldNames(BookField::Name);
    E->setMinimumWidth(180);
    return E;
  };
  // List turns the stored id into its text; Drop is the narrowed set offered when the list opens.
  // Keeping them apart lets an order go on showing a hotel, partner or transfer that the narrowed
  // list no longer offers. Without Drop the edit offers List itself.
  auto Lookup = [](QWidget* Parent, const char* Name, TDataSource* List, TDataSource* Drop, const char* Text) {
    auto* E = new TgarDBLookupComboBox(Parent);
    E->setObjectName(Name);
    E->GetProperties()->SetListSource(List);
    if (Drop) E->GetProperties()->SetDropDownListSource(Drop);
    E->GetProperties()->SetKeyFieldNames(BookField::Id);
    E->GetProperties()->SetListFieldNames(Text);
    E->setMinimumWidth(180);
    return E;
  };
  auto LookupSource = [&](const char* Name) {
    TpulCustomClientDataSet* L = FindVkcLookup(Name);
    if (L && !L->Active()) L->Open();
    return Source(L);
  };
  auto Label = [](QWidget* Parent, const char* Name, const char* Text) {
    auto* L = new QLabel(Text, Parent);
    L->setObjectName(Name);
    return L;
  };

  // Lists of this box: the transfers offered, the contract partners, the book's orders to link,
  // and the hotels, ports and trips of each side.
  FTransferList = MakeList({{"Id", ftInteger}});
  FSupplierList = MakeList({{"Id", ftInteger}});
  FOrgList = MakeList({{"Id", ftInteger}});
  // Private copies of the book's hotel and transport orders, refilled by FillLinkedOrderLists.
  // Name is composed there for the link edits; the other fields are copied so that LinkChanged can
  // fill an endpoint without touching the book's own datasets.
  FAbodeOrders = MakeList({{"Id", ftInteger}, {"OrderNumber", ftInteger}, {"HotelId", ftInteger}, {"BeginDate", ftDateTime},
                           {"EndDate", ftDateTime}, {"IsAvoided", ftBoolean}, {"Name", ftString}});
  FTranspOrders = MakeList({{"Id", ftInteger}, {"OrderNumber", ftInteger}, {"BackTranspOrderId", ftInteger},
                            {"IsBackTranspOrder", ftBoolean}, {"DeparturePointId", ftInteger}, {"DeparturePortId", ftInteger},
                            {"ArrivalPointId", ftInteger}, {"ArrivalPortId", ftInteger}, {"TripId", ftInteger},
                            {"CarrierId", ftInteger}, {"DepartureDateTime", ftDateTime}, {"ArrivalDateTime", ftDateTime}, {"IsAvoided", ftBoolean},
                            {"Name", ftString}});
  FDepHotels = CloneOf("cdsHotelLookup");
  FArrHotels = CloneOf("cdsHotelLookup");
  FDepPorts = CloneOf("cdsPortLookup");
  FArrPorts = CloneOf("cdsPortLookup");
  FDepTrips = CloneOf("cdsTripLookup");
  FArrTrips = CloneOf("cdsTripLookup");
  FOnceOnlySuppliers = CloneOf("cdsOnceOnlySupplierCardLookup");
  if (FOnceOnlySuppliers) {
    FOnceOnlySuppliers->OnFilterRecord = [this](TDataSet* D, bool& Accept) {
      TField* Scheme = D->FindField(BookField::PaymentScheme);
      // Cards with payment scheme 2 are offered only to a customer of kind 4. CustomerKind gives 0
      // without a book, which hides them as well; a list without the scheme field is not narrowed.
      Accept = !Scheme || IntOf(Scheme->Value()) != 2 || CustomerKind() == 4;
    };
    FOnceOnlySuppliers->SetFiltered(true);
  }
  // Just the provider is set here: the connection comes in Initialize, the parameters in
  // LoadTransferOffers.
  FOffers = std::make_unique<TgarClientDataSet>();
  FOffers->SetProviderName(protTransport::vko_Transfer_OrderLoadEx.Name);

  // Route and type.
  auto* Top = new QGridLayout();
  eRoute = new QComboBox(tsOrderDataDetail);
  eRoute->setObjectName("eRoute");
  // The item's index is used as the route number itself, by Route() and SetRoute, so the order of
  // these texts has to match the numbers that TransferRouteKind knows.
  for (const std::string& T : TransferRouteTexts()) eRoute->addItem(QString::fromStdString(T));
  eTransferType = new QComboBox(tsOrderDataDetail);
  eTransferType->setObjectName("eTransferType");
  // The type number travels as item data and is read back by GetTransferType: 0 is a group
  // transfer, 1 an individual one, 2 one without a contract. UpdateTransferTypeItems addresses
  // type 2 by its row, so it has to stay the third item.
  for (int32_t Type : {0, 1, 2}) eTransferType->addItem(QString::fromStdString(TransferTypeTexts()[size_t(Type)]), Type);
  Top->addWidget(Label(tsOrderDataDetail, "lRoute", "Маршрут:"), 0, 0);
  Top->addWidget(eRoute, 0, 1);
  Top->addWidget(Label(tsOrderDataDetail, "lTransferType", "Тип:"), 0, 2);
  Top->addWidget(eTransferType, 0, 3);
  Top->setColumnStretch(4, 1);
  Page->addLayout(Top);

  // The two endpoints, each a hotel panel and a port panel of which the route shows one.
  auto* Sides = new QHBoxLayout();
  gfDeparture = new QGroupBox("Отправление", tsOrderDataDetail);
  gfDeparture->setObjectName("gfDeparture");
  gfArrival = new QGroupBox("Прибытие", tsOrderDataDetail);
  gfArrival->setObjectName("gfArrival");
  // One source serves the town edits of all four panels. These edits have no narrowed list, so any
  // town can be chosen on either side.
  auto* Towns = LookupSource("cdsTownLookup");
  auto Panel = [&](QGroupBox* Box, const char* Name) {
    auto* P = new QWidget(Box);
    P->setObjectName(Name);
    auto* G = new QGridLayout(P);
    G->setContentsMargins(0, 0, 0, 0);
    G->setColumnStretch(1, 1);
    return std::make_pair(P, G);
  };
  // A lookup and the edit that types its value instead share a place: the mode shows one of them.
  auto Pair = [](QWidget* Parent, TgarCustomEdit* Typed, TgarCustomEdit* Chosen) {
    // Both edits move into one holder that takes a single cell of the panel's grid. The typed edit
    // starts hidden, because a side begins with its list; ShowInputMode later switches between
    // them.
    auto* W = new QWidget(Parent);
    auto* H = new QHBoxLayout(W);
    H->setContentsMargins(0, 0, 0, 0);
    H->setSpacing(0);
    Typed->setParent(W);
    Chosen->setParent(W);
    H->addWidget(Typed, 1);
    H->addWidget(Chosen, 1);
    Typed->hide();
    return W;
  };
  auto MLEdit = [](QWidget* Parent, const char* Name) {
    auto* E = new TgarDBMultiLanguageEdit(Parent);
    E->setObjectName(Name);
    return E;
  };
  auto TextEdit = [](QWidget* Parent, const char* Name) {
    auto* E = new TgarDBTextEdit(Parent);
    E->setObjectName(Name);
    return E;
  };
  auto HourEdit = [](QWidget* Parent, const char* Name) {
    auto* E = new TgarDBTimeEdit(Parent);
    E->setObjectName(Name);
    E->setMaximumWidth(90);
    return E;
  };
  auto* Hotels = LookupSource("cdsHotelLookup");
  auto* Ports = LookupSource("cdsPortLookup");
  auto* Trips = LookupSource("cdsTripLookup");
  {
    auto [P, G] = Panel(gfDeparture, "pnlDepHotel");
    pnlDepHotel = P;
    eLinkedDepAbodeOrder = Lookup(P, "eLinkedDepAbodeOrder", Source(FAbodeOrders.get()), nullptr, "Name");
    eDepartureHotelPoint = Lookup(P, "eDepartureHotelPoint", Towns, nullptr, "ShortName");
    eDepHotelId = Lookup(P, "eDepHotelId", Hotels, Source(FDepHotels.get()), "ShortName");
    eDepHotelML = MLEdit(P, "eDepHotelML");
    eDepartureDateTime = new TgarDBDateEdit(P);
    eDepartureDateTime->setObjectName("eDepartureDateTime");
    eDepHour = HourEdit(P, "eDepHour");
    lDepHour = Label(P, "lDepHour", "Расчетный час:");
    G->addWidget(Label(P, "lLinkedDepAbodeOrder", "Заказ проживания:"), 0, 0);
    G->addWidget(eLinkedDepAbodeOrder, 0, 1);
    G->addWidget(Label(P, "lDepartureHotelPoint", "Пункт встречи:"), 1, 0);
    G->addWidget(eDepartureHotelPoint, 1, 1);
    G->addWidget(Label(P, "lDepHotelId", "Объект размещ.:"), 2, 0);
    G->addWidget(Pair(P, eDepHotelML, eDepHotelId), 2, 1);
    G->addWidget(Label(P, "lDepartureDateTime", "Начало трансфера:"), 3, 0);
    G->addWidget(eDepartureDateTime, 3, 1);
    G->addWidget(lDepHour, 4, 0);
    G->addWidget(eDepHour, 4, 1);
  }
  {
    auto [P, G] = Panel(gfDeparture, "pnlDepPort");
    pnlDepPort = P;
    eLinkedDepTranspOrder = LinkLookup(P, "eLinkedDepTranspOrder", Source(FTranspOrders.get()));
    eDeparturePortPoint = Lookup(P, "eDeparturePortPoint", Towns, nullptr, "ShortName");
    eDepPort = Lookup(P, "eDepPort", Ports, Source(FDepPorts.get()), "ShortName");
    eDepTripId = Lookup(P, "eDepTripId", Trips, Source(FDepTrips.get()), "Number");
    eDepTripNumber = TextEdit(P, "eDepTripNumber");
    // Later code casts this edit and eArrivalInfoId back to TTripInfoEdit without a check, so both
    // must stay of this class.
    eDepInfoId = new TTripInfoEdit(P);
    eDepInfoId->setObjectName("eDepInfoId");
    lDepInfoId = Label(P, "lDepInfoId", "Информация о рейсе:");
    eDepTime = new TgarDBDateEdit(P);
    eDepTime->setObjectName("eDepTime");
    G->addWidget(Label(P, "lLinkedDepTranspOrder", "Заказ перевозки:"), 0, 0);
    G->addWidget(eLinkedDepTranspOrder, 0, 1);
    G->addWidget(Label(P, "lDeparturePortPoint", "Пункт встречи:"), 1, 0);
    G->addWidget(eDeparturePortPoint, 1, 1);
    G->addWidget(Label(P, "lDepPort", "Порт:"), 2, 0);
    G->addWidget(eDepPort, 2, 1);
    G->addWidget(Label(P, "lDepTripId", "Рейс:"), 3, 0);
    G->addWidget(Pair(P, eDepTripNumber, eDepTripId), 3, 1);
    G->addWidget(lDepInfoId, 4, 0);
    G->addWidget(eDepInfoId, 4, 1);
    G->addWidget(Label(P, "lDepTime", "Начало трансфера:"), 5, 0);
    G->addWidget(eDepTime, 5, 1);
  }
  {
    auto [P, G] = Panel(gfArrival, "pnlArrivalHotel");
    pnlArrivalHotel = P;
    eLinkedArrivalAbodeOrder = Lookup(P, "eLinkedArrivalAbodeOrder", Source(FAbodeOrders.get()), nullptr, "Name");
    eArrivalHotelPoint = Lookup(P, "eArrivalHotelPoint", Towns, nullptr, "ShortName");
    eArrivalHotelId = Lookup(P, "eArrivalHotelId", Hotels, Source(FArrHotels.get()), "ShortName");
    G->addWidget(Label(P, "lLinkedArrivalAbodeOrder", "Заказ проживания:"), 0, 0);
    G->addWidget(eLinkedArrivalAbodeOrder, 0, 1);
    G->addWidget(Label(P, "lArrivalHotelPoint", "Пункт назначения:"), 1, 0);
    G->addWidget(eArrivalHotelPoint, 1, 1);
    eArrivalHotelML = MLEdit(P, "eArrivalHotelML");
    eArrivalHour = HourEdit(P, "eArrivalHour");
    lArrivalHour = Label(P, "lArrivalHour", "Расчетный час:");
    G->addWidget(Label(P, "lArrivalHotelId", "Объект размещ.:"), 2, 0);
    G->addWidget(Pair(P, eArrivalHotelML, eArrivalHotelId), 2, 1);
    G->addWidget(lArrivalHour, 3, 0);
    G->addWidget(eArrivalHour, 3, 1);
    G->setRowStretch(4, 1);
  }
  {
    auto [P, G] = Panel(gfArrival, "pnlArrivalPort");
    pnlArrivalPort = P;
    eLinkedArrivalTranspOrder = LinkLookup(P, "eLinkedArrivalTranspOrder", Source(FTranspOrders.get()));
    eArrivalPortPoint = Lookup(P, "eArrivalPortPoint", Towns, nullptr, "ShortName");
    eArrivalPort = Lookup(P, "eArrivalPort", Ports, Source(FArrPorts.get()), "ShortName");
    eArrivalTripId = Lookup(P, "eArrivalTripId", Trips, Source(FArrTrips.get()), "Number");
    G->addWidget(Label(P, "lLinkedArrivalTranspOrder", "Заказ перевозки:"), 0, 0);
    G->addWidget(eLinkedArrivalTranspOrder, 0, 1);
    G->addWidget(Label(P, "lArrivalPortPoint", "Пункт назначения:"), 1, 0);
    G->addWidget(eArrivalPortPoint, 1, 1);
    G->addWidget(Label(P, "lArrivalPort", "Порт:"), 2, 0);
    G->addWidget(eArrivalPort, 2, 1);
    eArrivalTripNumber = TextEdit(P, "eArrivalTripNumber");
    eArrivalInfoId = new TTripInfoEdit(P);
    eArrivalInfoId->setObjectName("eArrivalInfoId");
    lArrivalInfoId = Label(P, "lArrivalInfoId", "Информация о рейсе:");
    G->addWidget(Label(P, "lArrivalTripId", "Рейс:"), 3, 0);
    G->addWidget(Pair(P, eArrivalTripNumber, eArrivalTripId), 3, 1);
    G->addWidget(lArrivalInfoId, 4, 0);
    G->addWidget(eArrivalInfoId, 4, 1);
    G->setRowStretch(5, 1);
  }
  for (QGroupBox* B : {gfDeparture, gfArrival}) {
    auto* V = new QVBoxLayout(B);
    // Only direct children are taken, which are the hotel and the port panel made with this box as
    // parent. A deeper search would pull the edits out of their panels' grids.
    for (QWidget* P : B->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly)) V->addWidget(P);
    V->addStretch(1);
    Sides->addWidget(B, 1);
  }
  Page->addLayout(Sides);

  // The transfer and whom it is bought from.
  auto* Choice = new QGridLayout();
  eTransferId = Lookup(tsOrderDataDetail, "eTransferId", LookupSource("cdsTransferLookup"), Source(FTransferList.get()),
                       "ShortName");
  eTransferId->setMinimumWidth(200);
  pnlContract = new QWidget(tsOrderDataDetail);
  pnlContract->setObjectName("pnlContract");
  {
    // Two pairs to a line: four in one line made the box wider than the editor's window.
    auto* G = new QGridLayout(pnlContract);
    G->setContentsMargins(0, 0, 0, 0);
    eSupplierId = Lookup(pnlContract, "eSupplierId", LookupSource("cdsPartnerLookup"), Source(FSupplierList.get()), "ShortName");
    eContractOrgId = Lookup(pnlContract, "eContractOrgId", LookupSource("cdsOrgLookup"), Source(FOrgList.get()), "ShortName");
    G->addWidget(Label(pnlContract, "lSupplierId", "Поставщик:"), 0, 0);
    G->addWidget(eSupplierId, 0, 1);
    G->addWidget(Label(pnlContract, "lContractOrgId", "Организация:"), 0, 2);
    G->addWidget(eContractOrgId, 0, 3);
    eServiceByContract = new QLineEdit(pnlContract);
    eServiceByContract->setObjectName("eServiceByContract");
    eServiceByContract->setReadOnly(true);
    eServiceByContract->setMinimumWidth(170);
    G->addWidget(Label(pnlContract, "lServiceByContract", "Услуга по договору:"), 1, 0);
    G->addWidget(eServiceByContract, 1, 1);
    FTransportList = MakeList({{"Id", ftInteger}});
    eDesiredTransportId =
        Lookup(pnlContract, "eDesiredTransportId", LookupSource("cdsTransportLookup"), Source(FTransportList.get()), "ShortName");
    eDesiredTransportId->setMinimumWidth(150);
    lDesiredTransportId = Label(pnlContract, "lDesiredTransportId", "Тр-е средство:*");
    lDesiredTransportId->setToolTip("Не гарантируется конкретная марка автомобиля");
    G->addWidget(lDesiredTransportId, 1, 2);
    G->addWidget(eDesiredTransportId, 1, 3);
    G->setColumnStretch(1, 1);
    G->setColumnStretch(3, 1);
  }
  pnlNoContract = new QWidget(tsOrderDataDetail);
  pnlNoContract->setObjectName("pnlNoContract");
  {
    auto* G = new QHBoxLayout(pnlNoContract);
    G->setContentsMargins(0, 0, 0, 0);
    eOnceOnlySupplierId = Lookup(pnlNoContract, "eOnceOnlySupplierId", LookupSource("cdsOnceOnlySupplierCardLookup"),
                                 FOnceOnlySuppliers ? Source(FOnceOnlySuppliers.get()) : nullptr, "ShortName");
    G->addWidget(Label(pnlNoContract, "lOnceOnlySupplierId", "Разовый поставщик:"));
    G->addWidget(eOnceOnlySupplierId, 1);
    eTaxSchemeId = Lookup(pnlNoContract, "eTaxSchemeId", LookupSource("cdsTaxSchemeLookup"), nullptr, "ShortName");
    G->addWidget(Label(pnlNoContract, "lTaxSchemeId", "Схема н/о:"));
    G->addWidget(eTaxSchemeId, 1);
  }
  pnlNoContract->hide();
  eSeatQuantity = new TgarDBTextEdit(tsOrderDataDetail);
  eSeatQuantity->setObjectName("eSeatQuantity");
  eSeatQuantity->setMaximumWidth(70);
  bDoOrder = new QPushButton("Заказать", tsOrderDataDetail);
  bDoOrder->setObjectName("bDoOrder");
  // Being checkable, the button itself shows whether the order is placed. Qt flips the check
  // before the clicked handler runs, so ReserveClick has to set the proper state again before it
  // does anything else.
  bDoOrder->setCheckable(true);
  lStopSale = Label(tsOrderDataDetail, "lStopSale", "");
  Choice->addWidget(Label(tsOrderDataDetail, "lTransferId", "Трансфер:"), 0, 0);
  Choice->addWidget(eTransferId, 0, 1, 1, 2);
  Choice->addWidget(Label(tsOrderDataDetail, "lSeatQuantity", "Количество мест:"), 0, 3);
  Choice->addWidget(eSeatQuantity, 0, 4);
  Choice->addWidget(bDoOrder, 0, 5);
  Choice->addWidget(lStopSale, 0, 6);
  Choice->addWidget(pnlContract, 1, 0, 1, 7);
  Choice->addWidget(pnlNoContract, 2, 0, 1, 7);
  Choice->setColumnStretch(6, 1);
  Page->addLayout(Choice);

  // Contact and meeting.
  auto* Link = new QGridLayout();
  eForContact = new TgarDBTextEdit(tsOrderDataDetail);
  eForContact->setObjectName("eForContact");
  eTable = new TgarDBTextEdit(tsOrderDataDetail);
  eTable->setObjectName("eTable");
  eOrderWishes = new TgarDBTextEdit(tsOrderDataDetail);
  eOrderWishes->setObjectName("eOrderWishes");
  eMeetingConditions = Label(tsOrderDataDetail, "eMeetingConditions", "");
  eMeetingConditions->setWordWrap(true);
  Link->addWidget(Label(tsOrderDataDetail, "lForContact", "Для связи:"), 0, 0);
  Link->addWidget(eForContact, 0, 1);
  Link->addWidget(Label(tsOrderDataDetail, "lTable", "Табличка:"), 0, 2);
  Link->addWidget(eTable, 0, 3);
  Link->addWidget(Label(tsOrderDataDetail, "lOrderWishes", "Пожелания:"), 1, 0);
  Link->addWidget(eOrderWishes, 1, 1, 1, 3);
  Link->addWidget(Label(tsOrderDataDetail, "lMeetingConditions", "Условия встречи:"), 2, 0);
  Link->addWidget(eMeetingConditions, 2, 1, 1, 3);
  vkoAutoAvoidDateBox = new TvkoAutoAvoidDateBox(tsOrderDataDetail);
  vkoAutoAvoidDateBox->setObjectName("vkoAutoAvoidDateBox");
  vkoAutoAvoidDateBox->OnModeChanged = [this](QObject*) { UpdateAutoAvoidDate(); };
  Link->addWidget(vkoAutoAvoidDateBox, 3, 0, 1, 4);
  Link->setColumnStretch(1, 1);
  Link->setColumnStretch(3, 1);
  Page->addLayout(Link);

  // The seats.
  auto* Buttons = new QHBoxLayout();
  bAddTourist = new QPushButton("Добавить туриста", tsOrderDataDetail);
  bAddTourist->setObjectName("aAddTourist");
  bAddTouristNoSeat = new QPushButton("Добавить туриста без места", tsOrderDataDetail);
  bAddTouristNoSeat->setObjectName("aAddTouristNoSeat");
  bDeleteTouristSeat = new QPushButton("Удалить", tsOrderDataDetail);
  bDeleteTouristSeat->setObjectName("aDeleteTouristSeat");
  bDelTouristNoSeat = new QPushButton("Удалить туриста без места", tsOrderDataDetail);
  bDelTouristNoSeat->setObjectName("aDelTouristNoSeat");
  bAnnulTouristSeat = new QPushButton("Аннулировать место", tsOrderDataDetail);
  bAnnulTouristSeat->setObjectName("aAnnulTouristSeat");
  for (QPushButton* B : {bAddTourist, bAddTouristNoSeat, bDeleteTouristSeat, bDelTouristNoSeat, bAnnulTouristSeat}) Buttons->addWidget(B);
  Buttons->addStretch(1);
  Page->addLayout(Buttons);
  dgTransfer = new TgarGridDBTableView(tsOrderDataDetail);
  dgTransfer->setObjectName("dgTransfer");
  // Rows are added and removed by the buttons and not by the grid, because those commands also
  // keep the seat quantity, the limits and the confirmations in step.
  dgTransfer->OptionsData.Inserting = false;
  dgTransfer->OptionsData.Deleting = false;
  dgTransfer->OptionsData.DeletingConfirmation = false;
  // Makes a read-only text column; the ones that may be edited are opened further down. The
  // column's name is the fixed prefix plus the field name, and ColumnByName below and in
  // ShowAvoidanceColumns relies on exactly that form.
  auto Column = [this](const char* Field, const char* Caption, int Width, std::function<std::string(const Variant&, int)> Text) {
    TgarGridColumn* C = dgTransfer->AddColumn(Field, std::string("gvVko_transferordertourist") + Field);
    C->Caption = Caption;
    C->Width = Width;
    C->Editing = false;
    C->EditKind = ekText;
    C->Alignment = Qt::AlignLeft | Qt::AlignVCenter;
    const std::string Name = Field;
    C->OnGetDisplayText = [Name, Text](const TgarGridDBDataController* Ctl, int R) {
      TField* F = Ctl->DataSet() ? Ctl->DataSet()->FindField(Name) : nullptr;
      return F ? Text(Ctl->GetFieldValue(R, F), R) : std::string();
    };
  };
  // "Место": the row's number, or that it has no seat.
  Column("Id", "Место", 90, [this](const Variant&, int R) {
    TgarGridDBDataController* Ctl = dgTransfer->DataController();
    TField* Type = Ctl->DataSet() ? Ctl->DataSet()->FindField(BookField::TouristTypeId) : nullptr;
    TField* Avoided = Ctl->DataSet() ? Ctl->DataSet()->FindField(BookField::IsAvoided) : nullptr;
    // Grid records count from 0, so the first row shows as seat 1. Without the type field a row is
    // taken as type 1, an ordinary seat.
    return TransferDisplaySeat(R + 1, Type ? IntOf(Ctl->GetFieldValue(R, Type)) : 1,
                               Avoided && VarToBoolOrFalse(Ctl->GetFieldValue(R, Avoided)));
  });
  Column("TouristTypeId", "Тип туриста", 170, [](const Variant& V, int) {
    // A type without a multi-language name falls back to the reference's display text, so the cell
    // does not stay blank for a set type.
    const Variant Name = LookupValue("cdsTouristTypeLookup", V, LookupField::Name_MultiLanguage);
    return Has(Name) ? MLTextOf(Name) : LookupText("cdsTouristTypeLookup", V);
  });
  Column("TouristId", "Турист", 280, [this](const Variant& V, int) { return TouristName(V); });
  // The tourist and the type are picked from lists narrowed, as the list opens, to what the
  // transfer may carry; a seat's cells open only where the user may change them.
  FSeatTourists = MakeList({{"Id", ftInteger}, {"Name", ftString}});
  FSeatTypes = MakeList({{"Id", ftInteger}, {"Name", ftString}});
  for (auto [Name, List, Cell] : {std::tuple{"gvVko_transferordertouristTouristTypeId", FSeatTypes.get(), TvkoTransferSeatCell::TouristType},
                                  {"gvVko_transferordertouristTouristId", FSeatTourists.get(), TvkoTransferSeatCell::Tourist}}) {
    TgarGridColumn* C = dgTransfer->DataController()->ColumnByName(Name);
    C->Editing = true;
    C->EditKind = ekLookup;
    C->LookupDataSet = List;
    C->LookupKeyFieldNames = "Id";
    C->LookupListFieldName = "Name";
    // Two questions are asked apart: whether the cell of this row opens at all, and, once it is
    // open, which records of the list it offers. Both are answered at that moment, so a changed
    // transfer or link needs no refresh of the columns.
    C->OnCanEditRecord = [this, Cell](const TgarGridDBDataController*, int R) { return SeatCellEditable(Cell, R); };
    C->OnLookupFilterRecord = [this, Cell](const TgarGridColumn*, TDataSet* L) {
      const Variant Id = L->FieldByName(BookField::Id)->Value();
      return Cell == TvkoTransferSeatCell::Tourist ? SeatTouristOffered(Id) : SeatTypeOffered(Id);
    };
  }
  // "Подтверждено": a box for a seat that needs or has its confirmation (none where none is needed,
  // nor for a tourist without a seat on a group or individual transfer).
  {
    TgarGridColumn* C = dgTransfer->AddColumn("", "gvVko_transferordertouristIsConfirmed");
    C->Caption = "Подтверждено";
    C->Width = 110;
    C->EditKind = ekCheck;
    UseInvisiblePropertiesForEmptyValue(C);
    C->OnGetUnboundValue = [this](TgarGridDBDataController* Ctl, int R) {
      TDataSet* D = Ctl->DataSet();
      TField* F = D ? D->FindField(BookField::IsConfirmed) : nullptr;
      TField* Type = D ? D->FindField(BookField::TouristTypeId) : nullptr;
      if (!F) return Variant::Null();
      if (Type && IntOf(Ctl->GetFieldValue(R, Type)) == 2 && GetTransferType() != 2) return Variant::Null();
      const Variant V = Ctl->GetFieldValue(R, F);
      // Three states are kept apart: Null draws no box because no confirmation is needed, false an
      // empty box that waits for one, true a ticked box. Turning Null into false would make each
      // seat look as if it were waiting.
      return Has(V) ? Variant(VarToBoolOrFalse(V)) : Variant::Null();
    };
    C->OnGetHint = [](const TgarGridDBDataController* Ctl, int R) {
      TField* F = Ctl->DataSet() ? Ctl->DataSet()->FindField(BookField::IsConfirmed) : nullptr;
      const Variant V = F ? Ctl->GetFieldValue(R, F) : Variant::Null();
      return !Has(V) ? std::string("Не требуется") : VarToBoolOrFalse(V) ? std::string("Подтверждено") : std::string("Ожидает подтверждения");
    };
    C->OnCanEditRecord = [this](const TgarGridDBDataController*, int R) { return SeatCellEditable(TvkoTransferSeatCell::Confirmed, R); };
    C->OnSetUnboundValue = [this](TgarGridDBDataController* Ctl, int R, const Variant& V) {
      // The click may fall on a row other than the current one, while the check and the write
      // below work on the dataset's current record. Without locating first, another tourist's seat
      // would be confirmed.
      Ctl->LocateRecord(R);
      // A seat the user may not change keeps its mark.
      if (!CanChangeSeatConfirmation()) {
        // Nothing was written, so the redraw brings the box back to the mark the row really has.
        dgTransfer->viewport()->update();
        return;
      }
      ConfirmSeat(VarToBoolOrFalse(V));
    };
  }
  // An annulled seat's moment and the customer's penalty, shown with the annulled lines.
  Column("AvoidanceDateTime", "Дата аннуляции", 150,
         [](const Variant& V, int) { return Has(V) ? FormatDateTime("dd.mm.yyyy hh:nn", TDateTime(V.AsDouble())) : std::string(); });
  // The penalties of an annulled seat, typed or chosen in their popups by who may change them.
  for (auto [Field, Caption, Cell] : {std::tuple{"CustomerPenaltyValue", "Сумма штрафа покупателю", TvkoTransferSeatCell::CustomerPenalty},
                                      {"SupplierPenaltyValue", "Сумма штрафа поставщику", TvkoTransferSeatCell::SupplierPenalty}}) {
    TgarGridColumn* C = dgTransfer->AddColumn(Field, std::string("gvVko_transferordertourist") + Field);
    C->Caption = Caption;
    C->Width = 190;
    // Each penalty column has its own properties object, because the handlers carry in Customer
    // which side's penalty the column stands for. The box is the parent of the object.
    auto* Penalty = new TvkcPriceEditProperties(this);
    Penalty->SetKind(pbkPenalty);
    const bool Customer = Cell == TvkoTransferSeatCell::CustomerPenalty;
    // A value changed in the cell and one accepted in the popup are reported separately, since
    // SeatPenaltyEdited drops the penalty schedule by a different routine for each.
    Penalty->OnEditValueChanged = [this, Customer](QObject* Sender) { SeatPenaltyEdited(Customer, false, dynamic_cast<TgarCustomEdit*>(Sender)); };
    Penalty->OnDonePopup = [this, Customer](QObject* Sender) { SeatPenaltyEdited(Customer, true, dynamic_cast<TgarCustomEdit*>(Sender)); };
    C->Properties = Penalty;
    C->OnCanEditRecord = [this, Cell](const TgarGridDBDataController*, int R) { return SeatCellEditable(Cell, R); };
  }
  // Hidden until SetShowAvoided turns the annulled lines on; live seats have nothing to show in
  // these columns.
  ShowAvoidanceColumns(false);
  // Annulled rows only while the book shows its annulled lines.
  dgTransfer->DataController()->RecordFilter = [this](TgarGridDBDataController* C, int R) {
    TField* F = C->DataSet() ? C->DataSet()->FindField(BookField::IsAvoided) : nullptr;
    return ShowAvoided() || !F || !VarToBoolOrFalse(C->GetFieldValue(R, F));
  };
  Page->addWidget(dgTransfer, 1);

  // The order's money values, each typed or chosen in its popup.
  tsCostParams = new QWidget();
  tsCostParams->setObjectName("tsCostParams");
  pcOrderDataDetail->insertTab(pcOrderDataDetail->indexOf(tsOrderDataDetail) + 1, tsCostParams, "Параметры стоимости");
  {
    auto* G = new QGridLayout(tsCostParams);
    // Builds one labelled money edit per row. The caption is handed out through L only for the
    // values that can be hidden, so that UpdateCostValueEdits can hide the label together with its
    // edit.
    auto MoneyEdit = [&](const char* Name, const char* LabelName, const char* Text, TvkcPriceBoxKind Kind, int Row, QLabel** L) {
      auto* E = new TvkoOrderMoneyEdit(tsCostParams);
      E->setObjectName(Name);
      E->GetProperties()->SetKind(Kind);
      E->setMinimumWidth(180);
      E->HidePlus = true;
      QLabel* Caption = Label(tsCostParams, LabelName, Text);
      if (L) *L = Caption;
      G->addWidget(Caption, Row, 0);
      G->addWidget(E, Row, 1);
      return E;
    };
    eCost = MoneyEdit("eCost", "lCost", "Стоимость:", pbkPrice, 0, nullptr);
    eCommission = MoneyEdit("eCommission", "lCommission", "Комиссия:", pbkCommission, 1, nullptr);
    eNominalCostValue = MoneyEdit("eNominalCostValue", "lNominalCostValue", "Ном. стоимость:", pbkPrice, 2, &lNominalCostValue);
    eInitialCostValue = MoneyEdit("eInitialCostValue", "lInitialCostValue", "Исх. стоимость:", pbkPrice, 3, &lInitialCostValue);
    G->setColumnStretch(2, 1);
    G->setRowStretch(4, 1);
    // An empty value is the tariff's on a transfer with a contract; one without a contract has none.
    for (TvkoOrderMoneyEdit* E : {eCost, eNominalCostValue, eInitialCostValue})
      E->OnEmptyText = [this] { return GetTransferType() == 2 ? std::string() : std::string("(По тарифу)"); };
    eCommission->OnEmptyText = [this] {
      TDataSet* D = Order();
      return D && D->Active() && !D->IsEmpty() ? std::string("(По тарифу)") : std::string();
    };
    for (TvkoOrderMoneyEdit* E : {eCost, eCommission, eNominalCostValue, eInitialCostValue})
      E->OnWritten = [this, E] {
        TDataSet* D = Order();
        // A value can be reported written while the order is not being edited; then the order must
        // not be touched.
        if (!Editing(D)) return;
        // No cost, no commission on it.
        if (E == eCost && VarIsEmptyValue(Value("CostValue"))) Set("CommissionValue", Variant::Null());
        // Runs after the commission was dropped, so it works on the order's money values as they
        // now stand and not on a commission whose cost has gone.
        UnpackCostValueFields(*D);
        if (E == eCost) UpdateCostEdits();
      };
  }

  // Reactions.
  connect(eRoute, qOverload<int>(&QComboBox::currentIndexChanged), this, [this](int I) {
    // Set while the box moves the combo itself. Without this test, showing a stored order would
    // pass for a change of route by the user and clear the order's endpoints.
    if (FInternal) return;
    SetRoute(I);
    // SetRoute has just emptied the endpoints of the former kind, so the route's completeness, the
    // offers and the chosen transfer are judged again.
    if (OrderEditing()) RouteEndpointsChanged();
  });
  connect(eTransferType, qOverload<int>(&QComboBox::currentIndexChanged), this, [this](int) {
    if (FInternal) return;
    SetTransferType(GetTransferType());
  });
  // Two edits may stand for one field: the start and the town appear on both the hotel and the
  // port panel of a side. One of the panels shows at a time, and both edits report under the same
  // field name, so EndpointChanged needs to know only the field.
  const std::pair<TgarCustomEdit*, const char*> Endpoints[] = {
      {eDepartureHotelPoint, "DeparturePointId"}, {eDeparturePortPoint, "DeparturePointId"}, {eDepHotelId, "DepartureHotelId"},
      {eDepPort, "DeparturePortId"},              {eDepTripId, "DepartureTripId"},          {eDepartureDateTime, "DepartureDateTime"},
      {eDepTime, "DepartureDateTime"},            {eArrivalHotelPoint, "ArrivalPointId"},   {eArrivalPortPoint, "ArrivalPointId"},
      {eArrivalHotelId, "ArrivalHotelId"},        {eArrivalPort, "ArrivalPortId"},          {eArrivalTripId, "ArrivalTripId"}};
  for (auto [E, Field] : Endpoints) E->OnEditValueChanged = [this, Field](TgarCustomEdit* S) { EndpointChanged(Field, S->EditValue()); };
  for (TgarDBDateEdit* E : {eDepartureDateTime, eDepTime})
    E->Properties()->OnValidate = [this](QObject*, Variant& Date, std::string&, bool& Error) {
      // An error the edit has already found is left alone. A start that the contract's period or
      // the user's rights rule out is refused here, at the edit.
      if (!Error && !IsStartAllowed(Date)) Error = true;
    };
  // The mode buttons of the hotel and trip lookups.
  FModes[isDepHotel] = {eDepHotelId, eDepHotelML, "DepartureHotelId", "DepartHotelName_multilanguage"};
  FModes[isArrHotel] = {eArrivalHotelId, eArrivalHotelML, "ArrivalHotelId", "ArrivalHotelName_multilanguage"};
  FModes[isDepTrip] = {eDepTripId, eDepTripNumber, "DepartureTripId", "DepartureTripNumber"};
  FModes[isArrTrip] = {eArrivalTripId, eArrivalTripNumber, "ArrivalTripId", "ArrivalTripNumber"};
  for (int I = 0; I < 4; ++I) {
    TgarEditButton B;
    B.Kind = bkText;
    B.Caption = "T";
    B.Hint = "Режим ручного ввода";
    FModes[I].Button = FModes[I].Lookup->Properties()->AddButton(B);
    if (QAbstractButton* W = FModes[I].Lookup->ButtonWidget(FModes[I].Button)) W->setCheckable(true);
    FModes[I].Lookup->OnButtonClick = [this, I](TgarCustomEdit*, int Index) {
      if (Index == FModes[I].Button) ToggleInputMode(TInputSide(I));
    };
  }
  static_cast<TTripInfoEdit*>(eDepInfoId)->OnDisplayText = [this](std::string& T) { return TripInfoText(true, true, T); };
  static_cast<TTripInfoEdit*>(eArrivalInfoId)->OnDisplayText = [this](std::string& T) { return TripInfoText(false, true, T); };
  // A typed hotel name counts as the hotel; the hours and trips change their captions.
  // (The edits show their field again after every change of the row: only a new name counts.)
  for (auto [E, Field] : {std::pair<TgarCustomEdit*, const char*>{eDepHotelML, "DepartHotelName_multilanguage"},
                          {eArrivalHotelML, "ArrivalHotelName_multilanguage"}})
    E->OnEditValueChanged = [this, Field](TgarCustomEdit* S) {
      if (FInternal || !OrderEditing()) return;
      // An empty edit value is brought to Null first, so that an emptied name and one never typed
      // compare as equal below.
      const Variant V = Has(S->EditValue()) ? S->EditValue() : Variant::Null();
      if (Same(FLast[Field], V)) return;
      FLast[Field] = V;
      RouteEndpointsChanged();
    };
  for (TgarCustomEdit* E : std::initializer_list<TgarCustomEdit*>{eDepHour, eArrivalHour, eDepTripNumber, eArrivalTripNumber})
    E->OnEditValueChanged = [this](TgarCustomEdit*) { UpdateEndpointLabels(); };
  eLinkedDepAbodeOrder->OnEditValueChanged = [this](TgarCustomEdit* S) { LinkChanged(true, true, S->EditValue()); };
  eLinkedArrivalAbodeOrder->OnEditValueChanged = [this](TgarCustomEdit* S) { LinkChanged(false, true, S->EditValue()); };
  eLinkedDepTranspOrder->OnEditValueChanged = [this](TgarCustomEdit* S) { LinkChanged(true, false, S->EditValue()); };
  eLinkedArrivalTranspOrder->OnEditValueChanged = [this](TgarCustomEdit* S) { LinkChanged(false, false, S->EditValue()); };
  eTransferId->OnEditValueChanged = [this](TgarCustomEdit* S) { TransferChanged(S->EditValue()); };
  eSupplierId->OnEditValueChanged = [this](TgarCustomEdit* S) { SupplierChanged(S->EditValue(), false); };
  eContractOrgId->OnEditValueChanged = [this](TgarCustomEdit* S) { SupplierChanged(S->EditValue(), true); };
  eDesiredTransportId->OnEditValueChanged = [this](TgarCustomEdit* S) {
    if (FInternal || !OrderEditing()) return;
    const Variant V = Has(S->EditValue()) ? Variant(IntOf(S->EditValue())) : Variant::Null();
    if (Same(FLast["DesiredTransportId"], V)) return;
    FLast["DesiredTransportId"] = V;
    // Without a wished vehicle the transfer's own maximum holds.
    const int32_t Max = IntOf(OfferValue(Value(BookField::TransferId), "MaxSeatQuantity"));
    if (!Has(V) && Has(Value(BookField::TransferId)) && Max > 0 && IntOf(Value(BookField::SeatQuantity)) > Max) Set(BookField::SeatQuantity, Variant(Max));
  };
  eOnceOnlySupplierId->OnEditValueChanged = [this](TgarCustomEdit* S) {
    if (FInternal || !OrderEditing()) return;
    const Variant V = Has(S->EditValue()) ? S->EditValue() : Variant::Null();
    if (Same(FLast["OnceOnlySupplierId"], V)) return;
    FLast["OnceOnlySupplierId"] = V;
    // The rules below read the card from the order: it is written first.
    FInternal = true;
    if (!Same(Value(BookField::OnceOnlySupplierId), V)) Set(BookField::OnceOnlySupplierId, V);
    FInternal = false;
    // Whether a nominal cost may be typed depends on what the new card names, so the lock follows
    // the card just written.
    eNominalCostValue->Properties()->SetReadOnly(!CanEditNominalCost());
    FInternal = true;
    // An initial cost that the new card no longer lets show is dropped; otherwise it would stay on
    // the order where the user cannot see it.
    if (Has(Value("InitialCostValue")) && !ShowInitialCost()) Set("InitialCostValue", Variant::Null());
    // A nominal cost typed for a supplier stays while the new card still names one (or a hotel).
    if (Has(Value("NominalCostValue")) && !IsNominalCostKept()) Set("NominalCostValue", Variant::Null());
    if (TDataSet* D = Order()) UnpackCostValueFields(*D);
    FInternal = false;
    UpdateCostValueEdits();
  };
  // After the base box has filled the cost page, the transfer's own rules of its tariffs.
  connect(pcOrderDataDetail, &QTabWidget::currentChanged, this, [this](int) {
    if (pcOrderDataDetail->currentWidget() == tsCost) UpdateCostControls();
  });
  eTable->OnEditValueChanged = [this](TgarCustomEdit*) {
    // The nameboard's text is part of the meeting conditions as shown, so they are composed again.
    eMeetingConditions->setText(QString::fromStdString(MeetingConditionsText()));
  };
  eSeatQuantity->OnEditValueChanged = [this](TgarCustomEdit* S) {
    if (FInternal || !OrderEditing()) return;
    // An emptied quantity becomes Null and not 0, so the check on saving can report it as not
    // given.
    const Variant Typed = Has(S->EditValue()) ? Variant(IntOf(S->EditValue())) : Variant::Null();
    // The typed number is written at once, because the button states below read the field and
    // would otherwise follow the old number. FInternal keeps that write from coming back here as a
    // new change.
    if (!Same(Typed, Value(BookField::SeatQuantity))) {
      FInternal = true;
      Set(BookField::SeatQuantity, Typed);
      FInternal = false;
    }
    // Over the limit the quantity is cut rather than refused: 9 typed for a car of 4 leaves 4. A
    // maximum of 0 sets no limit here, and a group transfer is not limited at this point.
    const int32_t Max = GetMaxSeatQuantity();
    if (IsIndividualTransfer() && Max > 0 && IntOf(Typed) > Max) {
      ShowWarning("Количество мест для данного трансфера не может превышать " + std::to_string(Max));
      FInternal = true;
      Set(BookField::SeatQuantity, Variant(Max));
      FInternal = false;
    }
    UpdateTouristButtons();
  };
  // Wraps a button's work: an abort ends it silently, any other standard exception is shown, and
  // the buttons are refreshed in each of these cases. Such exceptions are caught here because Qt
  // does not support letting them pass through its signal delivery.
  auto Guarded = [this](std::function<void()> Work) {
    return [this, Work] {
      try {
        Work();
      } catch (const EAbort&) {
      } catch (const std::exception& E) {
        ShowError(E.what());
      }
      UpdateTouristButtons();
    };
  };
  // The row commands follow the chosen tourist row.
  connect(dgTransfer, &TgarGridDBTableView::FocusedRecordChanged, this, [this](int) { UpdateTouristButtons(); });
  connect(bDoOrder, &QPushButton::clicked, this, Guarded([this] { ReserveClick(); }));
  connect(bAddTourist, &QPushButton::clicked, this, Guarded([this] { AddTourist(false, Variant::Null(), Variant::Null()); }));
  connect(bAddTouristNoSeat, &QPushButton::clicked, this, Guarded([this] { AddTourist(true, Variant::Null(), Variant::Null()); }));
  connect(bDeleteTouristSeat, &QPushButton::clicked, this, Guarded([this] { DeleteSelectedSeat(false); }));
  connect(bDelTouristNoSeat, &QPushButton::clicked, this, Guarded([this] { DeleteSelectedSeat(true); }));
  connect(bAnnulTouristSeat, &QPushButton::clicked, this, Guarded([this] { AvoidSelectedSeat(); }));
  // The combo stands on its first item since it was filled, so setting index 0 need not fire a
  // change. SetRoute is therefore called directly to show the right panels, and FInternal keeps a
  // signal that does come from doing the same work twice.
  FInternal = true;
  eRoute->setCurrentIndex(0);
  FInternal = false;
  SetRoute(0);
}

// Takes the edits and the grid off their data before the box's members go. The data sources and
// lists are members and are destroyed before the child widgets, which Qt deletes in the base
// destructor; an edit still bound would then reach a source that no longer exists. Each handler is
// dropped before its edit is unbound, so that unbinding cannot run it on a box half torn down.
TvkoOrderBookTransferOrderEditBox::~TvkoOrderBookTransferOrderEditBox() {
  for (TgarCustomEdit* E : findChildren<TgarCustomEdit*>()) {
    E->OnEditValueChanged = nullptr;
    if (auto* DB = dynamic_cast<IgarDBEditor*>(E)) DB->GetDataBinding()->SetDataSource(nullptr);
    if (auto* L = dynamic_cast<TgarLookupComboBox*>(E)) {
      L->GetProperties()->SetDropDownListSource(nullptr);
      L->GetProperties()->SetListSource(nullptr);
    }
  }
  dgTransfer->DataController()->SetDataSource(nullptr);
  // The nested datasets read from the offers go while FOffers is still there.
  ReleaseOwnedNestedDataSets(FOffers.get());
}

// Null until a data frame is set, so callers test the result before they use it. Fetched anew on
// each call and not cached, since the frame decides which dataset is the current one.
TDataSet* TvkoOrderBookTransferOrderEditBox::Order() { return GetDataFrame() ? GetDataFrame()->GetDataSet() : nullptr; }

TpulCustomDataFrame* TvkoOrderBookTransferOrderEditBox::GetTouristDataFrame() {
  return GetDataFrame() ? GetNestedFrame(GetDataFrame(), dfnTransferOrderTourist) : nullptr;
}

TDataSet* TvkoOrderBookTransferOrderEditBox::TouristRows() {
  TpulCustomDataFrame* F = GetTouristDataFrame();
  return F ? F->GetDataSet() : nullptr;
}

bool TvkoOrderBookTransferOrderEditBox::OrderEditing() { return Editing(Order()); }
Variant TvkoOrderBookTransferOrderEditBox::Value(const char* Field) { return FieldOf(Order(), Field); }

// An order without a start of its own begins with the book. Without an order row there is no date
// at all, not the book's.
Variant TvkoOrderBookTransferOrderEditBox::GetOrderBeginDate() {
  TDataSet* D = Order();
  if (!D || !D->Active() || D->IsEmpty()) return Variant::Null();
  const Variant Start = Value(BookField::DepartureDateTime);
  return Has(Start) ? Start : FieldOf(BookDataSet(), BookField::BeginDate);
}

// Writes a field only while the order is being edited, and only when the value differs, so an
// unchanged value does not touch the row or fire its field events. The value is also noted in
// FLast, by which the handlers recognise the edit's report of this very write. A field that the
// dataset lacks is passed over.
void TvkoOrderBookTransferOrderEditBox::Set(const char* Field, const Variant& V) {
  TDataSet* D = Order();
  if (!D || !Editing(D)) return;
  if (TField* F = D->FindField(Field)) {
    if (!Same(F->Value(), V)) F->SetValue(Has(V) ? V : Variant::Null());
  }
  FLast[Field] = V;
}

// Takes the present values as already handled. It has to follow the box's own batches of writes:
// the edits show their fields again afterwards and report them, and a handler that compares with
// FLast then drops the report. Left out, a value filled in by the box could start the chain of
// dependent changes a second time.
void TvkoOrderBookTransferOrderEditBox::Remember() {
  for (const char* Field : {"DeparturePointId", "DepartureHotelId", "DeparturePortId", "DepartureTripId", "DepartureDateTime",
                            "ArrivalPointId", "ArrivalHotelId", "ArrivalPortId", "ArrivalTripId", "TransferId", "SupplierId", "OrgId",
                            "DepartHotelName_multilanguage", "ArrivalHotelName_multilanguage", "DesiredTransportId",
                            "OnceOnlySupplierId"})
    FLast[Field] = Value(Field);
  FLast["DepAbode"] = Value(BookField::LinkedDepartureAbodeOrderId);
  FLast["ArrAbode"] = Value(BookField::LinkedArrivalAbodeOrderId);
  // The transport links are noted as their edits show them and not as stored. For a return leg the
  // field holds the outbound row's id, and a comparison with that would take each redraw of the
  // edit for a new choice.
  FLast["DepTransp"] = eLinkedDepTranspOrder->EditValue();
  FLast["ArrTransp"] = eLinkedArrivalTranspOrder->EditValue();
}

void TvkoOrderBookTransferOrderEditBox::Initialize(TpulCustomDataFrame* OrderFrame, std::function<int32_t()> NextOrderNumber,
                                                   std::function<Variant()> CurrentTourPoint,
                                                   std::function<void()> RebuildAllOrders) {
  // The base goes first, because the data source and the frame read below are set up by it.
  TvkoOrderItemEditBox::Initialize(OrderFrame, std::move(NextOrderNumber), std::move(CurrentTourPoint),
                                   std::move(RebuildAllOrders));
  TDataSource* Source = DataSource();
  TDataSet* D = Source ? Source->DataSet() : nullptr;
  const std::pair<TgarCustomEdit*, const char*> Bindings[] = {
      {eDepartureHotelPoint, "DeparturePointId"}, {eDeparturePortPoint, "DeparturePointId"}, {eDepHotelId, "DepartureHotelId"},
      {eDepPort, "DeparturePortId"},              {eDepTripId, "DepartureTripId"},          {eDepartureDateTime, "DepartureDateTime"},
      {eDepTime, "DepartureDateTime"},            {eArrivalHotelPoint, "ArrivalPointId"},   {eArrivalPortPoint, "ArrivalPointId"},
      {eArrivalHotelId, "ArrivalHotelId"},        {eArrivalPort, "ArrivalPortId"},          {eArrivalTripId, "ArrivalTripId"},
      {eLinkedDepAbodeOrder, "LinkedDepartureAbodeOrderId"}, {eLinkedArrivalAbodeOrder, "LinkedArrivalAbodeOrderId"},
      {eTransferId, "TransferId"},                {eSupplierId, "SupplierId"},              {eContractOrgId, "OrgId"},
      {eOnceOnlySupplierId, "OnceOnlySupplierId"}, {eSeatQuantity, "SeatQuantity"},         {eForContact, "ForConnect"},
      {eTable, "Nameboard"},                      {eOrderWishes, "OrderWishes_multilanguage"},
      {eDepHotelML, "DepartHotelName_multilanguage"}, {eArrivalHotelML, "ArrivalHotelName_multilanguage"},
      {eDepTripNumber, "DepartureTripNumber"},    {eArrivalTripNumber, "ArrivalTripNumber"},
      {eDepInfoId, "DepartureTripInfo_multilanguage"}, {eArrivalInfoId, "ArrivalTripInfo_multilanguage"},
      {eDepHour, "DepartureCheckoutTime"},        {eArrivalHour, "ArrivalCheckInTime"},
      {eDesiredTransportId, "DesiredTransportId"}, {eTaxSchemeId, "TaxSchemeId"},
      {eCost, "CostValue"},                       {eCommission, "CommissionValue"},
      {eNominalCostValue, "NominalCostValue"},    {eInitialCostValue, "InitialCostValue"}};
  for (auto [E, Field] : Bindings)
    if (auto* DB = dynamic_cast<IgarDBEditor*>(E)) {
      // A field that the dataset lacks leaves its edit unbound instead of bound to an unknown
      // name. The test is on the dataset's fields, so it has to run after the base has attached
      // the frame.
      const bool Bound = D && D->FindField(Field);
      DB->GetDataBinding()->SetDataSource(Bound ? Source : nullptr);
      DB->GetDataBinding()->SetDataField(Bound ? Field : "");
    }
  eDepartureDateTime->GetProperties()->SetShowTime(true);
  eDepTime->GetProperties()->SetShowTime(true);
  // The offers come from where the book comes from.
  auto A = Access();
  ConnectLikeBook(A ? dynamic_cast<TgarClientDataFrame*>(A->GetOrderBookDataFrame()) : nullptr)(*FOffers);
  // A pointer to the source is kept, because RefreshOrderView gives it the tourist rows again for
  // the order then shown; the grid stays bound to the one source all the while.
  FTouristSource = FSources.emplace_back(std::make_unique<TDataSource>()).get();
  FTouristSource->SetDataSet(TouristRows());
  dgTransfer->DataController()->SetDataSource(FTouristSource);
  RefreshOrderView();
}

// ---- the order's life ------------------------------------------------------------------------------

bool TvkoOrderBookTransferOrderEditBox::AddOrder() {
  if (!TvkoOrderItemEditBox::AddOrder()) return false;
  // The offers still open belong to the order shown before; closing them also empties their key,
  // so they cannot be taken for this order's.
  CloseOffers();
  FReturnOffered = false;
  UpdateTransferTypeItems();
  FInternal = true;
  // A preset type that the user may not create falls back to the first item, the group transfer.
  // The types' visibility was settled just above, since this test reads it.
  eTransferType->setCurrentIndex(IsTransferTypeOffered(FPresetType) ? eTransferType->findData(FPresetType) : 0);
  FInternal = false;
  // A preset serves one creation; the next plain new order starts from the group type again.
  FPresetType = 0;
  Set(BookField::IsAvoided, Variant(false));
  SetOrderedState(false);
  // Without a preset the new order keeps the route the box shows now, so several orders of one
  // kind can be entered in a row.
  const int32_t Route = FPresetRoute >= 0 ? FPresetRoute : this->Route();
  FPresetRoute = -1;
  FInternal = true;
  eRoute->setCurrentIndex(Route);
  FInternal = false;
  // Reset so that SetRoute applies the route even if it is the one shown before. The former kind
  // is unknown then, so SetRoute does not treat this as leaving a kind and clears nothing from the
  // new row.
  FRoute = -1;
  SetRoute(Route);
  FillLinkedOrderLists();
  UpdateInputModes();
  Remember();
  RouteEndpointsChanged();
  return true;
}

bool TvkoOrderBookTransferOrderEditBox::LocateOrder(const Variant& OrderNumber) {
  const bool Found = TvkoOrderItemEditBox::LocateOrder(OrderNumber);
  // Done even if the order was not found, so the controls follow the row on which the dataset now
  // stands.
  RefreshOrderView();
  return Found;
}

// Rebuilds everything derived from the current row, and the order of steps counts. The linked
// lists are filled before the stored state is loaded, which looks the links up in them. The route
// is set before the endpoint lists are filtered and the panels laid out. Remember follows these
// steps, so that values shown again by the edits are not taken for user input.
void TvkoOrderBookTransferOrderEditBox::RefreshOrderView() {
  TvkoOrderItemEditBox::RefreshOrderView();
  UpdateTransferTypeItems();
  if (FTouristSource) FTouristSource->SetDataSet(TouristRows());
  HookSeatFields();
  FillSeatLists();
  FillLinkedOrderLists();
  TDataSet* D = Order();
  const bool Open = D && D->Active() && !D->IsEmpty();
  // A stored order, or a new one that already has seats, is past the ordering: its route and type
  // are read back from its fields and locked. A fresh order keeps the combos as they stand and can
  // still be ordered.
  if (Open && (IsOrderStored() || (TouristRows() && !TouristRows()->IsEmpty())))
    LoadStoredOrderState();
  else
    SetOrderedState(false);
  UpdateRouteControls();
  FilterEndpointLists();
  UpdateInputModes();
  FillTransferList();
  FillPartnerLists();
  Remember();
  eMeetingConditions->setText(QString::fromStdString(MeetingConditionsText()));
  FillTransportList();
  eDesiredTransportId->setEnabled(Has(Value(BookField::TransferId)) && IsIndividualTransfer());
  UpdateContractText();
  UpdateCostEdits();
  vkoAutoAvoidDateBox->BindDataFrame(GetDataFrame(), "vko_TransferOrder");
  UpdateAutoAvoidDate();
  UpdateTouristButtons();
}

// Works the route and the type back from the order's fields. A port or a hotel on a side tells
// that side's kind, with a typed hotel name counting like a chosen hotel, and the transfer with
// its individual mark tells the type. The combos are moved under FInternal, so their handlers do
// not empty the order being shown.
void TvkoOrderBookTransferOrderEditBox::LoadStoredOrderState() {
  TvkoTransferStoredEndpoints E;
  E.DeparturePort = Has(Value(BookField::DeparturePortId));
  E.DepartureHotel = Has(Value(BookField::DepartureHotelId)) || Has(Value(BookField::DepartHotelName_multilanguage));
  E.ArrivalPort = Has(Value(BookField::ArrivalPortId));
  E.ArrivalHotel = Has(Value(BookField::ArrivalHotelId)) || Has(Value(BookField::ArrivalHotelName_multilanguage));
  const int32_t Route = StoredTransferRoute(E, this->Route());
  const Variant Transfer = Value(BookField::TransferId);
  const int32_t Type = StoredTransferType(Has(Transfer), VarToBoolOrFalse(LookupValue("cdsTransferLookup", Transfer, LookupField::Individual)));
  FInternal = true;
  eRoute->setCurrentIndex(Route);
  const int Index = eTransferType->findData(Type);
  if (Index >= 0) eTransferType->setCurrentIndex(Index);
  FInternal = false;
  // A stored order keeps its endpoints: the route object changes without clearing them.
  FRoute = Route;
  pnlContract->setVisible(Type != 2);
  pnlNoContract->setVisible(Type == 2);
  SetOrderedState(true);
  // The transport links show the leg the stored endpoints came from.
  auto ShowLeg = [this](TgarLookupComboBox* Edit, const char* Link, const char* Trip) {
    const Variant Stored = Value(Link);
    Variant Shown = Stored;
    // The field holds the outbound row even if the return leg was chosen. If that row's trip is
    // not the order's trip and the row has a return leg, the return leg was meant. Stored 5 (trip
    // 40, back 6) on an order with trip 41 shows 6; on an order with trip 40 it shows 5.
    if (Has(Stored) && FTranspOrders->Locate(BookField::Id, Stored, {}) &&
        !Same(FTranspOrders->FieldByName(BookField::TripId)->Value(), Value(Trip)) &&
        Has(FTranspOrders->FieldByName(BookField::BackTranspOrderId)->Value()))
      Shown = FTranspOrders->FieldByName(BookField::BackTranspOrderId)->Value();
    FInternal = true;
    Edit->SetEditValue(Shown);
    FInternal = false;
  };
  ShowLeg(eLinkedDepTranspOrder, "LinkedDepartureTranspOrderId", "DepartureTripId");
  ShowLeg(eLinkedArrivalTranspOrder, "LinkedArrivalTranspOrderId", "ArrivalTripId");
}

// Changes the look and the locks; nothing is written to the order. While it is placed, the route,
// the type, the transfer and the quantity are locked, because the seats were made from them. The
// seat commands still change the quantity, since they write the field through Set and not through
// the edit.
void TvkoOrderBookTransferOrderEditBox::SetOrderedState(bool Ordered) {
  FOrdered = Ordered;
  FInternal = true;
  bDoOrder->setChecked(Ordered);
  bDoOrder->setText(Ordered ? "Заказано" : "Заказать");
  FInternal = false;
  for (TgarCustomEdit* E : std::initializer_list<TgarCustomEdit*>{eTransferId, eSeatQuantity})
    E->Properties()->SetReadOnly(Ordered);
  eRoute->setEnabled(!Ordered);
  eTransferType->setEnabled(!Ordered);
}

bool TvkoOrderBookTransferOrderEditBox::IsOrdered() const { return FOrdered; }

void TvkoOrderBookTransferOrderEditBox::CancelOrderEdit() {
  TvkoOrderItemEditBox::CancelOrderEdit();
  // The order that raised the offer of a transfer back was given up, so a later save may make the
  // offer again. The view is then built from the row as it is after the cancel.
  FReturnOffered = false;
  RefreshOrderView();
}

bool TvkoOrderBookTransferOrderEditBox::PostOrder() {
  TDataSet* D = Order();
  // Read before the base posts the row: afterwards the order no longer counts as new, and the link
  // edit and the number may belong to another row. An order that was itself made as a transfer
  // back has FReturnOffered set and does not count.
  const bool Inserted = IsNewOrder() && !FReturnOffered;
  const Variant OutboundLeg = eLinkedDepTranspOrder->EditValue();
  const Variant Number = Value(BookField::OrderNumber);
  if (!TvkoOrderItemEditBox::PostOrder()) return false;
  // A new transfer from a transport order with a return leg: the transfer back is offered once,
  // when the save that posted it is over.
  if (Inserted && D && Has(OutboundLeg)) {
    FReturnOffered = true;
    // Only the order's number is kept here. BookApplied picks it up, because adding another order
    // in the middle of a save would change the rows being saved.
    FReturnArmed = Number;
  }
  return true;
}

void TvkoOrderBookTransferOrderEditBox::BookApplied() {
  if (!Has(FReturnArmed)) return;
  // The number is taken over and the mark cleared at once, so a further save does not make the
  // same offer again.
  const Variant Number = FReturnArmed;
  FReturnArmed = Variant::Null();
  // Postponed: the save (and the reading again of a new book) ends first.
  QPointer<TvkoOrderBookTransferOrderEditBox> Self(this);
  PostponeCall(this, [Self, Number] {
    if (!Self) return;
    try {
      // The save may have moved the dataset or read it again, so the order is found by its number
      // before the offer is made for it.
      if (Self->LocateOrder(Number)) Self->OfferLinkedTransferOrder();
    } catch (const EAbort&) {
    } catch (const std::exception& E) {
      ShowError(E.what());
    }
  });
}

// ---- route kinds -------------------------------------------------------------------------------

int32_t TvkoOrderBookTransferOrderEditBox::Route() const { return eRoute->currentIndex(); }

int32_t TvkoOrderBookTransferOrderEditBox::GetTransferType() const {
  const QVariant D = eTransferType->currentData();
  // With no current item the type reads as 0, the group transfer.
  return D.isValid() ? D.toInt() : 0;
}

// Left for the next AddOrder, which uses both up. A negative route means that no route is preset.
void TvkoOrderBookTransferOrderEditBox::SetCreationPreset(int32_t TransferType, int32_t Route) {
  FPresetType = TransferType;
  FPresetRoute = Route;
}

void TvkoOrderBookTransferOrderEditBox::ClearEndpoint(bool Departure, bool Hotel) {
  for (const char* Field : TransferEndpointFields(Departure, Hotel)) Set(Field, Variant::Null());
  // The transport link edit is not bound to a field, so emptying the fields would leave it showing
  // the old flight. It is emptied by hand, under FInternal, so that LinkChanged does not take this
  // for the user's choice.
  if (!Hotel) {
    FInternal = true;
    (Departure ? eLinkedDepTranspOrder : eLinkedArrivalTranspOrder)->SetEditValue(Variant::Null());
    FInternal = false;
  }
}

void TvkoOrderBookTransferOrderEditBox::SetRoute(int32_t Route) {
  const TvkoTransferRouteKind New = TransferRouteKind(Route);
  // An unknown value keeps the route kind there is.
  if (!New.Known || Route == FRoute) {
    // The route stays, but the order behind it may be another one with other links or another
    // state, so the locks are set again.
    UpdateRouteControls();
    return;
  }
  const TvkoTransferRouteKind Old = TransferRouteKind(FRoute);
  // Leaving a kind clears its endpoints on an order being edited.
  if (Old.Known && OrderEditing() && !FInternal) {
    // Both sides are emptied by the kind being left and not by the new one: its values sit on
    // panels that may be about to hide, and would otherwise stay on the order unseen.
    ClearEndpoint(true, Old.DepartureHotel);
    ClearEndpoint(false, Old.ArrivalHotel);
    // The transfer was offered for the endpoints just emptied.
    Set(BookField::TransferId, Variant::Null());
  }
  FRoute = Route;
  UpdateRouteControls();
  FilterEndpointLists();
  UpdateInputModes();
  Remember();
}

// Switches the order to another type of transfer. The transfer, the once-only supplier and the
// money values belong to the former type and are emptied. The order is put into editing for this;
// if that is refused, the method ends before it writes a field or changes a panel. Without an open
// order just the controls follow the type.
void TvkoOrderBookTransferOrderEditBox::SetTransferType(int32_t Type) {
  TpulCustomDataFrame* F = GetDataFrame();
  if (F && Order() && Order()->Active() && !Order()->IsEmpty()) {
    if (!F->IsEditing() && !F->Edit()) return;
    Set(BookField::OnceOnlySupplierId, Variant::Null());
    Set(BookField::TransferId, Variant::Null());
    Set(BookField::Cost, Variant::Null());
    Set(BookField::CommissionSum, Variant::Null());
    Set(BookField::NominalCost, Variant::Null());
    Set(BookField::InitialCost, Variant::Null());
  }
  pnlContract->setVisible(Type != 2);
  pnlNoContract->setVisible(Type == 2);
  // A transfer on a contract goes to a hotel of the list: a typed hotel name goes with the type.
  if (Type != 2 && OrderEditing()) {
    // Keeps the name edits' own handlers quiet, so that the route is judged once, further down,
    // and not after each name.
    FInternal = true;
    Set(BookField::DepartHotelName_multilanguage, Variant::Null());
    Set(BookField::ArrivalHotelName_multilanguage, Variant::Null());
    FInternal = false;
  }
  UpdateHotelInputModes();
  const int32_t Max = GetMaxSeatQuantity();
  if (OrderEditing() && Max > 0 && IntOf(Value(BookField::SeatQuantity)) > Max) Set(BookField::SeatQuantity, Variant(Max));
  if (OrderEditing()) RouteEndpointsChanged();
  UpdateRouteControls();
  UpdateCostEdits();
  UpdateCostControls();
}

void TvkoOrderBookTransferOrderEditBox::UpdateCostControls() {
  TvkoOrderCalcPriceBox* P = vkoOrderCalcPriceBox;
  if (!P) return;
  // A transfer without a contract has no commission tariff of the book's, and its nominal tariff is
  // its own price; the supplier's side of the price only with the right to it.
  const bool NonContract = GetTransferType() == 2, Nominal = HasRight("asoOrderNominalCost");
  P->NonContractOrder = NonContract;
  P->UpdateTariffControls(true, Nominal || NonContract);
  if (TgarGridDBTableView* V = P->gvCost) {
    // The supplier's nominal column needs the right even on a transfer without a contract,
    // although the tariff controls above show the nominal tariff there in any case.
    if (TgarGridColumn* C = V->DataController()->ColumnByFieldName("NominalTariffValue")) V->SetColumnVisible(C, Nominal);
    if (TgarGridColumn* C = V->DataController()->ColumnByFieldName("DiscountTariffValue")) V->SetColumnVisible(C, !NonContract);
  }
}

// The row is hidden and disabled but not removed, because a stored order of this type must still
// be able to show it. Hiding keeps it out of the opened list; disabling keeps it from being
// reached with the keyboard or the wheel.
void TvkoOrderBookTransferOrderEditBox::UpdateTransferTypeItems() {
  const bool May = HasRight("asoNonStandardTransferOrderCreate");
  if (auto* View = qobject_cast<QListView*>(eTransferType->view())) View->setRowHidden(2, !May);
  if (auto* M = qobject_cast<QStandardItemModel*>(eTransferType->model()))
    if (QStandardItem* I = M->item(2)) I->setEnabled(May);
}

// Offered means that the type is in the list and its row was not hidden by the user's rights. The
// answer is right only after UpdateTransferTypeItems has run.
bool TvkoOrderBookTransferOrderEditBox::IsTransferTypeOffered(int32_t Type) const {
  const int Index = eTransferType->findData(Type);
  auto* View = qobject_cast<QListView*>(eTransferType->view());
  return Index >= 0 && !(View && View->isRowHidden(Index));
}

// Shows the panels of the current route and decides which inputs may be changed. Three things lock
// an input: the order is no longer new, which fixes links, towns, ports and hotels; the order is
// annulled; or a linked order supplies the side's values. The trips and the start stay open on a
// stored order until it is annulled, with a trip locked by its transport link.
void TvkoOrderBookTransferOrderEditBox::UpdateRouteControls() {
  const TvkoTransferRouteKind K = TransferRouteKind(FRoute);
  if (K.Known) {
    pnlDepHotel->setVisible(K.DepartureHotel);
    pnlDepPort->setVisible(!K.DepartureHotel);
    pnlArrivalHotel->setVisible(K.ArrivalHotel);
    pnlArrivalPort->setVisible(!K.ArrivalHotel);
    gfDeparture->setTitle(K.DepartureCaption);
    gfArrival->setTitle(K.ArrivalCaption);
  }
  TpulCustomDataFrame* F = GetDataFrame();
  const bool New = IsNewOrder() || (F && F->State() == TpulDataFrameState::dsNew);
  const bool Annulled = VarToBoolOrFalse(Value(BookField::IsAvoided));
  // The transport links are read from their edits and the hotel links from the row, because only
  // the latter are bound to fields and shown as stored.
  const bool DepTransp = Has(eLinkedDepTranspOrder->EditValue()), ArrTransp = Has(eLinkedArrivalTranspOrder->EditValue());
  const bool DepAbode = Has(Value(BookField::LinkedDepartureAbodeOrderId)), ArrAbode = Has(Value(BookField::LinkedArrivalAbodeOrderId));
  auto Editable = [](TgarCustomEdit* E, bool V) { E->Properties()->SetReadOnly(!V); };
  for (TgarCustomEdit* E : std::initializer_list<TgarCustomEdit*>{eLinkedDepTranspOrder, eLinkedArrivalTranspOrder,
                                                                  eLinkedDepAbodeOrder, eLinkedArrivalAbodeOrder})
    Editable(E, New);
  Editable(eDeparturePortPoint, !DepTransp && New);
  Editable(eDepPort, !DepTransp && New);
  Editable(eArrivalPortPoint, !ArrTransp && New);
  Editable(eArrivalPort, !ArrTransp && New);
  Editable(eDepTripId, !DepTransp && !Annulled);
  Editable(eArrivalTripId, !ArrTransp && !Annulled);
  Editable(eDepTime, !Annulled);
  Editable(eDepartureDateTime, !Annulled);
  Editable(eForContact, !Annulled);
  Editable(eDepartureHotelPoint, !DepAbode && New);
  Editable(eArrivalHotelPoint, !ArrAbode && New);
  Editable(eDepHotelId, !DepAbode && !Annulled && New);
  Editable(eArrivalHotelId, !ArrAbode && !Annulled && New);
  Editable(eDepHotelML, !DepAbode && !Annulled && New);
  Editable(eArrivalHotelML, !ArrAbode && !Annulled && New);
  Editable(eDepTripNumber, !DepTransp && !Annulled);
  Editable(eArrivalTripNumber, !ArrTransp && !Annulled);
  UpdateEndpointLabels();
}

// Each list depends on a field chosen earlier on its side: hotels and ports on the town, trips on
// the port. It therefore has to run again after a town, port or link was written. Town 7 in a tour
// with hotels 3 and 9 gives "TownId = 7 and (Id = -1 or Id = 3 or Id = 9)".
void TvkoOrderBookTransferOrderEditBox::FilterEndpointLists() {
  SetFilter(FDepHotels.get(), IdFilter("TownId", Value(BookField::DeparturePointId)) + TourHotelClause(true));
  SetFilter(FArrHotels.get(), IdFilter("TownId", Value(BookField::ArrivalPointId)) + TourHotelClause(false));
  SetFilter(FDepPorts.get(), IdFilter("TownId", Value(BookField::DeparturePointId)) + " and Inactive = 0");
  SetFilter(FArrPorts.get(), IdFilter("TownId", Value(BookField::ArrivalPointId)) + " and Inactive = 0");
  // A trip brings the tourists to the departure port, or takes them from the arrival port.
  SetFilter(FDepTrips.get(), IdFilter("ArrivalPortId", Value(BookField::DeparturePortId)) + " and Inactive = 0" + TourTripClause(true));
  SetFilter(FArrTrips.get(), IdFilter("DeparturePortId", Value(BookField::ArrivalPortId)) + " and Inactive = 0" + TourTripClause(false));
}

TvkcTourLoadBox* TvkoOrderBookTransferOrderEditBox::BookTourLoadBox() {
  try {
    auto Tours = std::dynamic_pointer_cast<IvkoOrderBookTourLoadBox>(Book());
    // A book without a tour is an ordinary case and gives null, on which the callers do not narrow
    // their lists to a tour.
    if (!Tours || !GetDataFrame() || !Has(FieldOf(BookDataSet(), BookField::TourId))) return nullptr;
    return Tours->GetTourLoadBox();
  } catch (const std::exception&) {
    // Without a book, or without the reference book's session, there is no tour to read.
    return nullptr;
  }
}

Variant TvkoOrderBookTransferOrderEditBox::CustomerOrgId() {
  Variant Org = Variant::Null();
  try {
    if (auto Common = GetOrderBookCommonData(Book())) Common->GetPartnerOrgId(Org);
  } catch (const std::exception&) {
    // Outside an editor there is no customer's organisation: the services of every one count.
  }
  return Org;
}

// The narrowing is written into the list's filter text (not read in a record filter): a changed
// tour, period, type or link changes the text, and the list is filtered again by it.
std::string TvkoOrderBookTransferOrderEditBox::TourServiceClause(const char* Field, const Variant& Point) {
  TvkcTourLoadBox* Tours = BookTourLoadBox();
  // A book without a tour is not narrowed to one.
  if (!Tours) return {};
  std::vector<int32_t> Ids;
  try {
    TDataSet* B = BookDataSet();
    TDataSet* S = Tours->GetTourServiceList(FieldOf(B, BookField::TourId), FieldOf(B, BookField::BeginDate),
                                            FieldOf(B, BookField::EndDate), Variant(true), CustomerOrgId());
    TField* Id = S->FindField(Field);
    if (!Id) return {};
    // The list is the tour box's own, so its position is put back after the walk. An empty
    // bookmark is not gone to.
    const TBookmark Mark = S->GetBookmark();
    for (S->First(); !S->Eof(); S->Next()) {
      if (!Has(Id->Value())) continue;
      // A trip of the tour runs from or to the side's point.
      if (Has(Point) && !Same(S->FieldByName("DeparturePointId")->Value(), Point) && !Same(S->FieldByName("ArrivalPointId")->Value(), Point))
        continue;
      const int32_t V = IntOf(Id->Value());
      // A hotel or a trip can come in more than one service of the tour; each id enters the filter
      // text once.
      if (std::find(Ids.begin(), Ids.end(), V) == Ids.end()) Ids.push_back(V);
    }
    if (!Mark.empty()) S->GotoBookmark(Mark);
  } catch (const std::exception&) {
    // The tour's services cannot be read: the list stays as the reference book has it.
    return {};
  }
  // The term with -1 keeps the clause well formed for any number of ids. With none it matches
  // nothing, so a tour without hotels offers none. That is not the same as the empty clause
  // returned above, which leaves the list as it is. Ids 3 and 9 give " and (Id = -1 or Id = 3 or
  // Id = 9)".
  std::string Clause = " and (Id = -1";
  for (int32_t V : Ids) {
    Clause += " or Id = ";
    Clause += std::to_string(V);
  }
  Clause += ")";
  return Clause;
}

// A hotel given by a linked order, or one of a transfer without a contract, need not belong to the
// tour. Narrowing the list in these cases could leave the chosen hotel out of its own drop-down.
std::string TvkoOrderBookTransferOrderEditBox::TourHotelClause(bool Departure) {
  if (Has(Value(Departure ? BookField::LinkedDepartureAbodeOrderId : BookField::LinkedArrivalAbodeOrderId)) || GetTransferType() == 2)
    return {};
  return TourServiceClause("HotelId", Variant::Null());
}

std::string TvkoOrderBookTransferOrderEditBox::TourTripClause(bool Departure) {
  if (Has(Value(Departure ? BookField::LinkedDepartureTranspOrderId : BookField::LinkedArrivalTranspOrderId))) {
    // A linked flight's side: a trip arriving in, or leaving from, the town of the side's port.
    const Variant Port = Value(Departure ? "DeparturePortId" : "ArrivalPortId");
    TpulCustomClientDataSet* Ports = FindVkcLookup("cdsPortLookup");
    const char* TownField = Departure ? "ArrivalTownId" : "DepartureTownId";
    TpulClientDataSet* Trips = (Departure ? FDepTrips : FArrTrips).get();
    // If the port, its lookup or the trips' town field is not at hand, no clause is added and the
    // list stays narrowed by the port alone.
    if (!Ports || !Trips || !Trips->FindField(TownField) || !Has(Port)) return {};
    if (!Ports->Active()) Ports->Open();
    // The town of the side's port is looked up and compared with the trip's town on the same side.
    // A port whose town is not found filters by -1 and so offers no trips.
    return std::string(" and ") + IdFilter(TownField, Ports->Lookup(BookField::Id, Port, "TownId"));
  }
  const Variant Point = Value(Departure ? "DeparturePointId" : "ArrivalPointId");
  // Without the side's point no trip of the tour runs from or to it.
  if (!Has(Point)) return BookTourLoadBox() ? std::string(" and Id = -1") : std::string();
  return TourServiceClause("TripId", Point);
}

// Finds the hour at which a trip chosen by hand reaches the departure port or leaves the arrival
// port, from the trip's path on the book's first day. A linked transport order brings its own
// hour, so that case ends at once. It is written under FInternal, as a result of the trip and not
// as the user's own hour.
void TvkoOrderBookTransferOrderEditBox::SetTripTimes(bool Departure) {
  if (!OrderEditing() || Has((Departure ? eLinkedDepTranspOrder : eLinkedArrivalTranspOrder)->EditValue())) return;
  const Variant Trip = Value(Departure ? "DepartureTripId" : "ArrivalTripId");
  const Variant Date = FieldOf(BookDataSet(), BookField::BeginDate);
  Variant Time = Variant::Null();
  if (Has(Trip) && Has(Date)) {
    TgarClientDataSet Path;
    Path.SetProviderName(protTransport::vko_TripPath_TripDetailLoad.Name);
    Path.Params().CreateParam(ftInteger, BookField::TripId, ptInput).SetValue(Trip);
    Path.Params().CreateParam(ftDateTime, TranspField::ADate, ptInput).SetValue(Variant(TDateTime(std::floor(VarToFloatOrZero(Date)))));
    auto A = Access();
    ConnectLikeBook(A ? dynamic_cast<TgarClientDataFrame*>(A->GetOrderBookDataFrame()) : nullptr)(Path);
    Path.Open();
    // Sorting by position is what makes Last the end and First the start of the path below,
    // whatever order the rows came in.
    if (Path.FindField(BookField::NumberPosition)) Path.SetIndexFieldNames("NumberPosition");
    if (!Path.IsEmpty()) {
      // The tourists are met where the trip ends, so the departure side takes the arrival time of
      // the last part. They are brought to where it begins, so the arrival side takes the
      // departure time of the first part.
      if (Departure) Path.Last(); else Path.First();
      if (TField* F = Path.FindField(Departure ? "ArrivalTime" : "DepartureTime")) Time = F->Value();
    }
  }
  FInternal = true;
  // Only the time of day is stored: an arrival of 46100.75 becomes 0.75, that is 18:00. Without a
  // trip, a book date or a path the hour is emptied, so the former trip's hour does not stay.
  Set(Departure ? "DepartureCheckoutTime" : "ArrivalCheckInTime", Has(Time) ? Variant(TDateTime(TimePart(Time))) : Variant::Null());
  FInternal = false;
}

// Gathers what IsTransferStartAllowed has to know: the contract's period for a stored order with a
// transfer, whether an agency is working, the right to past dates and the present moment. An empty
// date passes here, because the user may clear it while editing; ValidateOrder asks for it on
// saving.
bool TvkoOrderBookTransferOrderEditBox::IsStartAllowed(const Variant& Date) {
  if (!Has(Date)) return true;
  TvkoTransferStartRule R;
  R.Stored = IsOrderStored();
  const Variant Transfer = Value(BookField::TransferId);
  if (R.Stored && Has(Transfer)) {
    // A stored order is shown without loading its offers, so the first change of its start loads
    // them.
    if (!FOffers->Active()) LoadTransferOffers();
    // Without the offers the contract cannot be told: the date stands.
    if (!FOffers->Active()) return true;
    if (LocateOffer(Transfer)) {
      TpulCustomClientDataSet* Contracts = GetNestedDataSet(*FOffers, TranspField::vkc_TransferTransferContract);
      // The period counts only if the order's own contract is found among those of the offer.
      // Another contract of the same transfer may run for other dates and must not decide.
      if (Contracts && Contracts->Locate(BookField::Id, Value(BookField::GiveByContractId), {})) {
        R.ContractPeriod = true;
        R.ContractBegin = VarToFloatOrZero(Contracts->FieldByName(BookField::BeginDate)->Value());
        R.ContractEnd = VarToFloatOrZero(Contracts->FieldByName(BookField::EndDate)->Value());
      }
    }
  }
  R.Agency = GetApplicationEnvironmentKind() == 1;
  R.Backdating = HasRight("asoOrderBookBackdating");
  R.Today = OrderBookNowUTC().Value;
  return IsTransferStartAllowed(VarToFloatOrZero(Date), R);
}

// Works in two steps: the hotel's default set is found among the book's hotel sets, then that set
// is loaded and the time is taken from its first option. If the hotel, the default set or the
// option is not there, the result is Null and the hour is left for the user to type.
Variant TvkoOrderBookTransferOrderEditBox::GetHotelCheckTime(const Variant& HotelId, const char* FieldName) {
  auto Lookups = std::dynamic_pointer_cast<IvkoCDSLookup>(Book());
  TpulCustomClientDataSet* Sets = Lookups && Has(HotelId) ? Lookups->GetHotelSetLookup() : nullptr;
  if (!Sets || !Sets->Active() || !Sets->FindField(LookupField::IsDefault)) return Variant::Null();
  Variant SetId = Variant::Null();
  const TBookmark Mark = Sets->GetBookmark();
  // The lookup can hold sets of several hotels, so both the hotel and the default mark are tested;
  // the walk ends at the first set that has both.
  for (Sets->First(); !Sets->Eof() && !Has(SetId); Sets->Next())
    if (Same(FieldOf(Sets, BookField::HotelId), HotelId) && VarToBoolOrFalse(FieldOf(Sets, "IsDefault"))) SetId = FieldOf(Sets, BookField::Id);
  Sets->GotoBookmark(Mark);
  if (!Has(SetId)) return Variant::Null();
  TgarClientDataSet HotelSet;
  HotelSet.SetProviderName(protHotelSet::vkc_HotelSet_LoadAll.Name);
  HotelSet.Params().CreateParam(ftInteger, protHotelSet::Field::ID, ptInput).SetValue(Variant(IntOf(SetId)));
  auto A = Access();
  ConnectLikeBook(A ? dynamic_cast<TgarClientDataFrame*>(A->GetOrderBookDataFrame()) : nullptr)(HotelSet);
  HotelSet.Open();
  Variant Time = Variant::Null();
  if (TpulCustomClientDataSet* Options = HotelSet.IsEmpty() ? nullptr : GetNestedDataSet(HotelSet, protHotelSet::Field::vkc_HotelSetOption)) {
    Options->First();
    Time = FieldOf(Options, FieldName);
  }
  // The nested options were read from HotelSet, so they are released before it is closed.
  ReleaseOwnedNestedDataSets(&HotelSet);
  HotelSet.Close();
  return Has(Time) ? Variant(TDateTime(TimePart(Time))) : Variant::Null();
}

// Kind 1 asks for the form shown in the edit and 0 for the one used as a hint. An order not in the
// list gives an empty text. The call moves FTranspOrders to the row found, so it must not run in
// the middle of a walk over that list.
std::string TvkoOrderBookTransferOrderEditBox::FormatLinkedTranspOrderText(const Variant& OrderId, int32_t Kind) {
  if (!Has(OrderId) || !FTranspOrders->Locate(BookField::Id, OrderId, {})) return std::string();
  auto Row = [this](const char* F) { return FTranspOrders->FieldByName(F)->Value(); };
  return FormatTripRouteText(Row("CarrierId"), Row("DeparturePortId"), Row("ArrivalPortId"), Row("DepartureDateTime"),
                             Row("ArrivalDateTime"), Kind == 1, VkcCurrentLanguage());
}

// Returns false to let the edit show its stored text, as for a trip number typed by hand. A linked
// transport order goes before a chosen trip, because the two may describe different legs. Display
// tells the edit's own form from the one for the hint.
bool TvkoOrderBookTransferOrderEditBox::TripInfoText(bool Departure, bool Display, std::string& Text) {
  TDataSet* D = Order();
  if (!D || !D->Active() || D->IsEmpty()) return false;
  const Variant Link = (Departure ? eLinkedDepTranspOrder : eLinkedArrivalTranspOrder)->EditValue();
  const Variant Trip = Value(Departure ? "DepartureTripId" : "ArrivalTripId");
  if (Has(Link)) {
    Text = FormatLinkedTranspOrderText(Link, Display ? 1 : 0);
    return true;
  }
  if (!Has(Trip)) return false;
  // The side's hour is the trip's arrival at the departure port, its departure from the arrival port,
  // on the transfer's day, else on the book's first day as the hour was found (the hour alone would
  // read as a moment of 1899).
  Variant Hour = Value(Departure ? "DepartureCheckoutTime" : "ArrivalCheckInTime");
  Variant Start = Value(BookField::DepartureDateTime);
  if (!Has(Start)) Start = FieldOf(BookDataSet(), BookField::BeginDate);
  if (Has(Hour) && Has(Start)) {
    const double H = VarToFloatOrZero(Hour);
    // The day comes from the start and the time from the trip: a start of 46100.25 with the hour
    // 0.75 gives 46100.75, which is 18:00 on the transfer's day.
    Hour = Variant(TDateTime(std::floor(VarToFloatOrZero(Start)) + (H - std::floor(H))));
  }
  // Just the side's own end of the trip is known here, the arrival for the departure side and the
  // departure for the arrival side, so the other one is passed as Null.
  Text = FormatTripScheduleText(Trip, Departure ? Hour : Variant::Null(), Departure ? Variant::Null() : Hour, Display,
                                VkcCurrentLanguage());
  return true;
}

// ---- the automatic annulment date ---------------------------------------------------------------

void TvkoOrderBookTransferOrderEditBox::UpdateAutoAvoidDate() {
  TDataSet* D = Order();
  const bool Open = D && D->Active() && !D->IsEmpty();
  const bool BoxHasDate = Has(vkoAutoAvoidDateBox->GetAvoidDateValue());
  // The annulment date and the notice date are worked out from the same marks of the order, and
  // the style below is chosen from both and the present moment. Without an open order the style
  // stays at none.
  const Variant Avoid = GetEffectiveAvoidDate(Open, Value(BookField::CancelAvoid), Value(BookField::AutoAvoidDate), Value(BookField::OverrideAvoidDate), BoxHasDate);
  const Variant Notice = GetEffectiveNoticeDate(Open, Value(BookField::CancelAvoid), Value(BookField::AutoAvoidDate), Value(BookField::OverrideAvoidDate),
                                                Value(BookField::NoticeAvoidDate));
  TvkoAutoAvoidStyle Style = aasNone;
  if (Open) GetAutoAvoidDayStyle(Notice, Avoid, Style, OrderBookNowUTC());
  const uint32_t Color = AutoAvoidStyleColor(Style);
  QWidget* W = vkoAutoAvoidDateBox->deAutoAvoidDate->InnerControl();
  QPalette P = W->palette();
  // A date typed by hand shows as any edit; else the day's style, or the colour of a read-only box.
  P.setColor(QPalette::Base, vkoAutoAvoidDateBox->Mode() == 1 ? palette().color(QPalette::Base)
                             : Color                          ? QColor::fromRgba(Color)
                                                              : palette().color(QPalette::Button));
  W->setPalette(P);
}

// ---- input modes -----------------------------------------------------------------------------------

void TvkoOrderBookTransferOrderEditBox::ShowInputMode(TInputSide Side, bool Manual) {
  // Changes the look of a side; the values are moved by ToggleInputMode, LinkChanged and
  // ClearHiddenInputs. The lookup edit itself stays visible in both modes, because it carries the
  // button that leads back to the list.
  TInputMode& M = FModes[Side];
  M.Manual = Manual;
  M.Text->setVisible(Manual);
  // The lookup keeps only its mode button while the value is typed.
  M.Lookup->InnerControl()->setVisible(!Manual);
  // The minimum width has to go together with the inner control, or a gap of 180 pixels would stay
  // beside the typed text. The fixed policy then holds the lookup to its button.
  M.Lookup->setMinimumWidth(Manual ? 0 : 180);
  M.Lookup->setSizePolicy(Manual ? QSizePolicy::Fixed : QSizePolicy::Preferred, M.Lookup->sizePolicy().verticalPolicy());
  TgarEditProperties* P = M.Lookup->Properties();
  std::vector<TgarEditButton>& Buttons = P->ButtonsForUpdate();
  const int DropDown = P->DropDownButtonIndex();
  if (DropDown >= 0 && DropDown < int(Buttons.size())) Buttons[DropDown].Visible = !Manual;
  Buttons[M.Button].Hint = Manual ? "Режим выбора из списка" : "Режим ручного ввода";
  // The buttons were changed in place, so the edit is told to take them over. The button's widget
  // is asked for only after that, and made checkable again, since it may be a new one.
  P->Changed();
  if (QAbstractButton* B = M.Lookup->ButtonWidget(M.Button)) {
    B->setCheckable(true);
    B->setChecked(Manual);
  }
  // The trip information is computed for a chosen trip and typed together with a typed one, so its
  // lock follows the mode of the trip and not that of its own field.
  if (Side == isDepTrip) eDepInfoId->Properties()->SetReadOnly(!Manual);
  if (Side == isArrTrip) eArrivalInfoId->Properties()->SetReadOnly(!Manual);
}

// Reads the shared trip lookup and not the side's list, which may be narrowed to the tour. A port
// whose trips lie outside the tour therefore still counts as having trips.
bool TvkoOrderBookTransferOrderEditBox::PortHasTrips(bool Departure) {
  // The trips the side's list offers: to the departure port, from the arrival port.
  const Variant Port = Value(Departure ? "DeparturePortId" : "ArrivalPortId");
  TpulCustomClientDataSet* Trips = FindVkcLookup("cdsTripLookup");
  if (!Trips || !Has(Port)) return false;
  if (!Trips->Active()) Trips->Open();
  TField* F = Trips->FindField(Departure ? "ArrivalPortId" : "DeparturePortId");
  TField* Inactive = Trips->FindField(BookField::Inactive);
  if (!F) return false;
  const TBookmark Mark = Trips->GetBookmark();
  bool Found = false;
  for (Trips->First(); !Trips->Eof() && !Found; Trips->Next())
    Found = Same(F->Value(), Port) && !(Inactive && VarToBoolOrFalse(Inactive->Value()));
  Trips->GotoBookmark(Mark);
  return Found;
}

void TvkoOrderBookTransferOrderEditBox::UpdateInputModes() {
  UpdateTripInputModes();
  UpdateHotelInputModes();
}

void TvkoOrderBookTransferOrderEditBox::UpdateHotelInputModes() {
  TDataSet* D = Order();
  const bool Open = D && D->Active() && !D->IsEmpty();
  // Only a transfer without a contract may go to a hotel that is not in the list.
  const bool Enabled = IsNonStandardTransfer();
  for (TInputSide Side : {isDepHotel, isArrHotel}) {
    TInputMode& M = FModes[Side];
    M.Lookup->Properties()->ButtonsForUpdate()[M.Button].Enabled = Enabled;
    // The mode follows the data: a side with a typed hotel name shows the text, any other the
    // list. The type only opens or closes the button, so an order with a typed name shows it
    // whether or not the name may still be changed.
    ShowInputMode(Side, Open && Has(Value(M.TextField)));
  }
}

void TvkoOrderBookTransferOrderEditBox::UpdateTripInputModes() {
  TDataSet* D = Order();
  const bool Open = D && D->Active() && !D->IsEmpty();
  for (TInputSide Side : {isDepTrip, isArrTrip}) {
    const bool Departure = Side == isDepTrip;
    // The rule gets three facts: whether a trip number is typed, whether the side has a port, and
    // whether that port has trips. Without an open order the side shows its list.
    const bool Manual = Open && IsTransferTripManual(Has(Value(FModes[Side].TextField)),
                                                     Has(Value(Departure ? "DeparturePortId" : "ArrivalPortId")),
                                                     PortHasTrips(Departure));
    ShowInputMode(Side, Manual);
  }
  UpdateEndpointLabels();
}

void TvkoOrderBookTransferOrderEditBox::ToggleInputMode(TInputSide Side) {
  TInputMode& M = FModes[Side];
  TgarEditProperties* P = M.Lookup->Properties();
  if (P->ReadOnly() || !P->Buttons()[M.Button].Enabled) {
    // The click has already flipped the checkable button, so a refused change shows the present
    // mode once more to put the button back.
    ShowInputMode(Side, M.Manual);
    return;
  }
  const bool Manual = !M.Manual;
  ShowInputMode(Side, Manual);
  if (OrderEditing()) {
    // The hidden input's value goes: the reference when typing, the typed text when choosing.
    {
      // Emptying the hidden input makes its edit report a change; FInternal keeps that report from
      // running the chain for an endpoint that the user has not touched.
      const TpulRestoreValue Internal(FInternal, true);
      Set(Manual ? M.ReferenceField : M.TextField, Variant::Null());
      // A hotel given up for a typed name takes its hour with it.
      if (Manual && Side == isDepHotel && !Has(Value(BookField::LinkedDepartureAbodeOrderId))) Set(BookField::DepartureCheckoutTime, Variant::Null());
      if (Manual && Side == isArrHotel) Set(BookField::ArrivalCheckInTime, Variant::Null());
    }
    // Comes before the route is judged, so that the values emptied above count as handled when
    // their edits show them again.
    Remember();
    if (Side == isDepHotel || Side == isArrHotel) RouteEndpointsChanged();
  }
  UpdateEndpointLabels();
  if (Manual) M.Text->setFocus();
}

// Run by ValidateOrder before a save. A side can hold both a chosen reference and a typed text,
// for example after a change of mode outside editing. TransferHiddenInput names the one that the
// mode hides, and emptying it keeps a value that the user cannot see from being saved.
void TvkoOrderBookTransferOrderEditBox::ClearHiddenInputs() {
  for (const TInputMode& M : FModes) {
    const TvkoTransferHiddenInput Hidden = TransferHiddenInput(Has(Value(M.ReferenceField)), Has(Value(M.TextField)), M.Manual);
    if (Hidden == TvkoTransferHiddenInput::None) continue;
    FInternal = true;
    Set(Hidden == TvkoTransferHiddenInput::Reference ? M.ReferenceField : M.TextField, Variant::Null());
    FInternal = false;
  }
}

void TvkoOrderBookTransferOrderEditBox::UpdateEndpointLabels() {
  // Each caption with its hint is chosen from two facts, whether the value is there and whether a
  // linked order stands on that side. They have to be refreshed after a change of either.
  auto Caption = [](QLabel* L, const TvkoTransferCaption& C) {
    L->setText(QString::fromStdString(C.Text));
    L->setToolTip(QString::fromStdString(C.Hint));
  };
  // The hours as their edits hold them: a typed hour reaches its field after the edit's handlers.
  Caption(lDepHour, TransferPendingCaption("Расчетный час:", Has(eDepHour->EditValue()), Has(Value(BookField::LinkedDepartureAbodeOrderId))));
  Caption(lArrivalHour,
          TransferPendingCaption("Расчетный час:", Has(eArrivalHour->EditValue()), Has(Value(BookField::LinkedArrivalAbodeOrderId))));
  Caption(lDepInfoId, TransferPendingCaption("Информация о рейсе:", Has(Value(BookField::DepartureTripId)),
                                             Has(eLinkedDepTranspOrder->EditValue())));
  Caption(lArrivalInfoId, TransferPendingCaption("Информация о рейсе:", Has(Value(BookField::ArrivalTripId)),
                                                 Has(eLinkedArrivalTranspOrder->EditValue())));
  for (bool Departure : {true, false}) {
    auto* E = static_cast<TTripInfoEdit*>(Departure ? eDepInfoId : eArrivalInfoId);
    std::string Hint;
    // The hint has the same source as the edit: the computed text where there is one, else the
    // text stored with the order.
    if (!TripInfoText(Departure, false, Hint)) Hint = MLTextOf(Value(Departure ? "DepartureTripInfo_multilanguage" : "ArrivalTripInfo_multilanguage"));
    E->setToolTip(QString::fromStdString(Hint));
    E->Redisplay();
  }
}

// ---- endpoints ------------------------------------------------------------------------------------------

void TvkoOrderBookTransferOrderEditBox::EndpointChanged(const char* Field, const Variant& NewValue) {
  // Carries a change of one endpoint field through what depends on it: from the town to the hotel
  // or port, from the port to the trip, from the hotel or trip to the hour. The dependent writes
  // run under FInternal, so that their edits do not start chains of their own, and the offers are
  // asked for once, at the end.
  if (FInternal || !OrderEditing()) return;
  const Variant V = Has(NewValue) ? NewValue : Variant::Null();
  // The edits report their value again when the row changes. A value already handled ends here;
  // otherwise the dependent fields would be filled anew over what the user has chosen since.
  if (Same(FLast[Field], V)) return;
  // The trips and ports as they were before the chain. Comparing them afterwards shows whether a
  // town or port has led to another trip, whose hour is then needed, or to another port, whose
  // input mode may differ.
  const Variant DepTrip = Value(BookField::DepartureTripId), ArrTrip = Value(BookField::ArrivalTripId);
  const Variant DepPort = Value(BookField::DeparturePortId), ArrPort = Value(BookField::ArrivalPortId);
  const TvkoTransferRouteKind K = TransferRouteKind(FRoute);
  // A hotel chosen (or cleared) on a side: its hour, from the hotel's default set; a hotel order on
  // the departure side keeps the hour it gave.
  auto HotelChosen = [this](bool Departure, const Variant& Hotel) {
    if (Departure && Has(Value(BookField::LinkedDepartureAbodeOrderId))) return;
    const char* Hour = Departure ? "DepartureCheckoutTime" : "ArrivalCheckInTime";
    // Emptied first, so a hotel without a default set, or a cleared one, leaves no hour rather
    // than the former hotel's.
    Set(Hour, Variant::Null());
    if (!Has(Hotel)) return;
    // The town is taken from the hotel itself, so the two agree whichever of them was chosen
    // first.
    Set(Departure ? "DeparturePointId" : "ArrivalPointId", GetHotelTownId(Hotel));
    // The editor reads the hotel's sets too, where the hotel's hours are found.
    BroadcastAutoRefresh(this, "ReloadHotelSet", Hotel, arkModified, true);
    Set(Hour, GetHotelCheckTime(Hotel, Departure ? "CheckOutTime" : "CheckInTime"));
  };
  {
    const TpulRestoreValue Internal(FInternal, true);
    Set(Field, V);
    const std::string F = Field;
    if (F == BookField::DeparturePointId || F == BookField::ArrivalPointId) {
      const bool Departure = F == BookField::DeparturePointId;
      const bool Hotel = Departure ? K.DepartureHotel : K.ArrivalHotel;
      // The point's only hotel, port and trip are those of the side's lists as the point
      // narrows them (the tour's, where the book has one).
      FilterEndpointLists();
      if (Hotel) {
        const char* HotelField = Departure ? "DepartureHotelId" : "ArrivalHotelId";
        const Variant Was = Value(HotelField);
        // One hotel in the town is chosen at once. With several or none the field is emptied, so a
        // hotel of the former town cannot stay beside the new one.
        Set(HotelField, OnlyRow(Departure ? FDepHotels.get() : FArrHotels.get(), "TownId", V));
        // The hour is sought again only if the town has led to another hotel; otherwise an hour
        // typed by the user would be lost.
        if (!Same(Was, Value(HotelField))) HotelChosen(Departure, Value(HotelField));
      } else {
        const Variant Port = OnlyRow(Departure ? FDepPorts.get() : FArrPorts.get(), "TownId", V);
        Set(Departure ? "DeparturePortId" : "ArrivalPortId", Port);
        // The trips depend on the port just written, so the lists are filtered again before the
        // port's only trip is sought in them.
        FilterEndpointLists();
        Set(Departure ? "DepartureTripId" : "ArrivalTripId",
            OnlyRow(Departure ? FDepTrips.get() : FArrTrips.get(), Departure ? "ArrivalPortId" : "DeparturePortId", Port));
      }
    } else if (F == BookField::DepartureHotelId || F == BookField::ArrivalHotelId) {
      HotelChosen(F == BookField::DepartureHotelId, V);
    } else if (F == BookField::DeparturePortId || F == BookField::ArrivalPortId) {
      const bool Departure = F == BookField::DeparturePortId;
      const bool Linked = Has((Departure ? eLinkedDepTranspOrder : eLinkedArrivalTranspOrder)->EditValue());
      // The trips offered still belong to the former port, and OnlyRow below counts within that
      // list, so it is narrowed to the new port first.
      FilterEndpointLists();
      Set(Departure ? "DepartureTripId" : "ArrivalTripId",
          Has(V) && !Linked ? OnlyRow(Departure ? FDepTrips.get() : FArrTrips.get(), Departure ? "ArrivalPortId" : "DeparturePortId", V)
                            : Variant::Null());

    } else if (F == BookField::DepartureDateTime) {
      // A new start: the seats need their confirmations again.
      if (TDataSet* T = TouristRows(); T && T->Active() && !T->IsEmpty()) {
        TpulCustomDataFrame* TF = GetTouristDataFrame();
        // Rows with a mark are reset, and an empty mark stays empty, because it says that the seat
        // needs no confirmation. A confirmed, a waiting and an unmarked seat become waiting,
        // waiting and unmarked.
        for (T->First(); !T->Eof(); T->Next())
          if (Has(FieldOf(T, BookField::IsConfirmed)) && TF->Edit()) {
            // A seat waiting for its confirmation has no moment of one.
            T->FieldByName(BookField::IsConfirmed)->SetValue(Variant(false));
            T->FieldByName(BookField::ConfirmationDateTime)->SetValue(Variant::Null());
            TF->Apply();
          }
      }
    }
  }
  // A trip chosen now (by hand or as the port's only one) gives its hour.
  if (!Same(DepTrip, Value(BookField::DepartureTripId))) SetTripTimes(true);
  if (!Same(ArrTrip, Value(BookField::ArrivalTripId))) SetTripTimes(false);
  // A port without trips of the side: the trip is typed.
  if (!Same(DepPort, Value(BookField::DeparturePortId)) || !Same(ArrPort, Value(BookField::ArrivalPortId))) UpdateTripInputModes();
  FilterEndpointLists();
  Remember();
  UpdateEndpointLabels();
  // Comes last, because it judges the fields that the steps above have filled and may choose a
  // transfer from them.
  RouteEndpointsChanged();
}

void TvkoOrderBookTransferOrderEditBox::LinkChanged(bool Departure, bool Abode, const Variant& NewValue) {
  // Copies the end of a linked order into the transfer: a stay gives its hotel, town and hour, a
  // flight its port, town, trip and hour. They are copied only to an order not stored yet; on a
  // stored one just the link is written. Clearing a link keeps the values it gave, which on a new
  // order can then be changed by hand.
  if (FInternal || !OrderEditing()) return;
  const Variant V = Has(NewValue) ? NewValue : Variant::Null();
  // The edits show their values again after every change: only a new choice counts.
  const std::string Key = std::string(Departure ? "Dep" : "Arr") + (Abode ? "Abode" : "Transp");
  if (Same(FLast[Key], V)) return;
  FLast[Key] = V;
  const bool Stored = IsOrderStored();
  {
    const TpulRestoreValue Internal(FInternal, true);
    // A linked order gives the side's endpoint: a typed hotel or trip there goes back to its list.
    if (Has(V)) {
      const TInputSide Side = Abode ? (Departure ? isDepHotel : isArrHotel) : (Departure ? isDepTrip : isArrTrip);
      // Only a side that was being typed is switched back; the typed text goes, because the linked
      // order's own hotel or trip takes its place.
      if (FModes[Side].Manual) {
        ShowInputMode(Side, false);
        Set(FModes[Side].TextField, Variant::Null());
      }
    }
    if (Abode) {
      Set(Departure ? "LinkedDepartureAbodeOrderId" : "LinkedArrivalAbodeOrderId", V);
      if (!Stored && Has(V) && FAbodeOrders->Locate(BookField::Id, V, {})) {
        const Variant Hotel = FAbodeOrders->FieldByName(BookField::HotelId)->Value();
        if (Departure) {
          const Variant End = FAbodeOrders->FieldByName(BookField::EndDate)->Value();
          Set(BookField::DeparturePointId, GetHotelTownId(Hotel));
          Set(BookField::DepartureHotelId, Hotel);
          Set(BookField::DepartureCheckoutTime, Variant(TDateTime(TimePart(End))));
          // A group transfer starts on a day without a time, the other types when the stay ends:
          // an end of 46100.5 gives 46100.0 for type 0 and 46100.5 for types 1 and 2.
          Set(BookField::DepartureDateTime, GetTransferType() == 0 ? Variant(TDateTime(std::floor(VarToFloatOrZero(End)))) : End);
        } else {
          // The arrival side gives no start, because the transfer begins at its departure side;
          // the stay's begin is checked against the start later, in CheckLinkedOrderDates.
          const Variant Begin = FAbodeOrders->FieldByName(BookField::BeginDate)->Value();
          Set(BookField::ArrivalPointId, GetHotelTownId(Hotel));
          Set(BookField::ArrivalHotelId, Hotel);
          Set(BookField::ArrivalCheckInTime, Variant(TDateTime(TimePart(Begin))));
        }
      }
    } else {
      // The rows are copied out before Locate is called, since this walk moves the list away from
      // the chosen row.
      std::vector<TvkoTransferTranspRow> Rows;
      for (FTranspOrders->First(); !FTranspOrders->Eof(); FTranspOrders->Next())
        Rows.push_back({IntOf(FTranspOrders->FieldByName(BookField::Id)->Value()), FTranspOrders->FieldByName(BookField::BackTranspOrderId)->Value(),
                        VarToBoolOrFalse(FTranspOrders->FieldByName(BookField::IsBackTranspOrder)->Value()),
                        VarToBoolOrFalse(FTranspOrders->FieldByName(BookField::IsAvoided)->Value())});
      const char* Link = Departure ? "LinkedDepartureTranspOrderId" : "LinkedArrivalTranspOrderId";
      if (!Has(V)) {
        Set(Link, Variant::Null());
      } else if (FTranspOrders->Locate(BookField::Id, V, {})) {
        // The link keeps the outbound row's id even for a return leg, while the endpoint below is
        // read from the leg that was really chosen. LoadStoredOrderState works the leg back from
        // the trip.
        Set(Link, LinkedTranspOrderIdOf(IntOf(V), Rows));
        if (!Stored) {
          auto Row = [this](const char* F) { return FTranspOrders->FieldByName(F)->Value(); };
          if (Departure) {
            const Variant Arrives = Row("ArrivalDateTime");
            // The transfer starts where the flight ends, so the flight's arrival fields become the
            // transfer's departure fields. On the arrival side it is the other way round: the
            // flight's departure is where the tourists are brought.
            Set(BookField::DeparturePointId, Row("ArrivalPointId"));
            Set(BookField::DeparturePortId, Row("ArrivalPortId"));
            Set(BookField::DepartureTripId, Row("TripId"));
            Set(BookField::DepartureDateTime,
                GetTransferType() == 0 && Has(Arrives) ? Variant(TDateTime(std::floor(VarToFloatOrZero(Arrives)))) : Arrives);
            Set(BookField::DepartureCheckoutTime, Has(Arrives) ? Variant(TDateTime(TimePart(Arrives))) : Variant::Null());
          } else {
            const Variant Leaves = Row("DepartureDateTime");
            Set(BookField::ArrivalPointId, Row("DeparturePointId"));
            Set(BookField::ArrivalPortId, Row("DeparturePortId"));
            Set(BookField::ArrivalTripId, Row("TripId"));
            Set(BookField::ArrivalCheckInTime, Has(Leaves) ? Variant(TDateTime(TimePart(Leaves))) : Variant::Null());
          }
        }
      }
    }
  }
  FilterEndpointLists();
  Remember();
  // Which inputs are locked depends on the link just set, so the locks follow it before the trip's
  // mode is decided.
  UpdateRouteControls();
  UpdateTripInputModes();
  RouteEndpointsChanged();
}

// ---- the book's orders to link ------------------------------------------------------------------------

void TvkoOrderBookTransferOrderEditBox::FillLinkedOrderLists() {
  // Filled afresh from the book's frames each time, so that orders added or annulled meanwhile are
  // taken into account. Without access to the book both lists stay empty and nothing can be
  // linked.
  ClearList(*FAbodeOrders);
  ClearList(*FTranspOrders);
  auto A = Access();
  if (!A) return;
  const Variant BookNumber = FieldOf(BookDataSet(), BookField::DocNumber);
  // A new order is linked to the orders that are not annulled.
  const bool Stored = IsOrderStored();
  // For a stored transfer the annulled orders stay in the list, so that a link to one of them can
  // still be shown by its name.
  auto Walk = [Stored](TpulCustomDataFrame* F, const std::function<void(TDataSet&)>& Row) {
    TDataSet* D = F ? F->GetDataSet() : nullptr;
    if (!D || !D->Active() || D->IsEmpty()) return;
    // These are the book's own datasets, which other parts of the editor stand on, so the position
    // is put back after the walk.
    const TBookmark Mark = D->GetBookmark();
    for (D->First(); !D->Eof(); D->Next())
      if (Stored || !VarToBoolOrFalse(FieldOf(D, BookField::IsAvoided))) Row(*D);
    D->GotoBookmark(Mark);
  };
  Walk(A->GetAbodeOrderDataFrame(), [&](TDataSet& D) {
    FAbodeOrders->Append();
    for (const char* F : {"Id", "OrderNumber", "HotelId", "BeginDate", "EndDate", "IsAvoided"})
      if (TField* S = D.FindField(F)) FAbodeOrders->FieldByName(F)->SetValue(S->Value());
    FAbodeOrders->FieldByName(BookField::Name)->SetValue(Variant("№ " + FormatOrderNumber(BookNumber, FieldOf(&D, BookField::OrderNumber), Variant::Null()) +
                                                        " " + LookupText("cdsHotelLookup", FieldOf(&D, BookField::HotelId))));
    FAbodeOrders->Post();
  });
  Walk(A->GetTranspOrderDataFrame(), [&](TDataSet& D) {
    FTranspOrders->Append();
    for (const char* F : {"Id", "OrderNumber", "BackTranspOrderId", "IsBackTranspOrder", "DeparturePointId", "DeparturePortId",
                          "ArrivalPointId", "ArrivalPortId", "TripId", "CarrierId", "DepartureDateTime", "ArrivalDateTime",
                          "IsAvoided"})
      if (TField* S = D.FindField(F)) FTranspOrders->FieldByName(F)->SetValue(S->Value());
    // The transport order is named by its number and its trip, the hotel order above by its number
    // and its hotel, which is what tells the orders of one book apart in the link edits.
    const std::string Trip = LookupText("cdsTripLookup", FieldOf(&D, BookField::TripId));
    FTranspOrders->FieldByName(BookField::Name)->SetValue(Variant("№ " + FormatOrderNumber(BookNumber, FieldOf(&D, BookField::OrderNumber), Variant::Null()) +
                                                         " " + Trip));
    FTranspOrders->Post();
  });
}

bool TvkoOrderBookTransferOrderEditBox::HasLinkedTourists() {
  TDataSet* D = Order();
  return D && D->Active() && !D->IsEmpty() && HasLinkedOrders(*D);
}

std::vector<int32_t> TvkoOrderBookTransferOrderEditBox::LinkedTourists() {
  std::vector<int32_t> Out;
  auto A = Access();
  // Without a link the list is empty, and so it is for linked orders that have no tourists.
  // Callers that must tell these two apart ask HasLinkedTourists as well.
  if (!A || !HasLinkedTourists()) return Out;
  TvkoLinkedOrder L;
  L.Id = Value(BookField::Id);
  L.OrderNumber = Value(BookField::OrderNumber);
  L.LinkedDepartureAbodeOrderId = Value(BookField::LinkedDepartureAbodeOrderId);
  L.LinkedDepartureTranspOrderId = Value(BookField::LinkedDepartureTranspOrderId);
  L.LinkedArrivalAbodeOrderId = Value(BookField::LinkedArrivalAbodeOrderId);
  L.LinkedArrivalTranspOrderId = Value(BookField::LinkedArrivalTranspOrderId);
  L.TransferId = Value(BookField::TransferId);
  // The tourists of the linked orders come back as a set of ids, which has lost their order. The
  // walk over the book's tourists below restores it, and so decides who is seated first when there
  // are fewer seats than tourists.
  TvkoTouristIdSet Ids;
  GetLinkedOrderTourists(L, *A, Ids);
  // In the book's order of tourists.
  TDataSet* T = A->GetTouristDataFrame() ? A->GetTouristDataFrame()->GetDataSet() : nullptr;
  if (T && T->Active()) {
    const TBookmark Mark = T->GetBookmark();
    for (T->First(); !T->Eof(); T->Next())
      if (Ids.count(IntOf(FieldOf(T, BookField::Id)))) Out.push_back(IntOf(FieldOf(T, BookField::Id)));
    T->GotoBookmark(Mark);
  }
  return Out;
}

bool TvkoOrderBookTransferOrderEditBox::CheckLinkedOrderDates() {
  auto DateOf = [](TpulClientDataSet& L, const Variant& Id, const char* Field) {
    return Has(Id) && L.Locate(BookField::Id, Id, {}) ? L.FieldByName(Field)->Value() : Variant::Null();
  };
  const bool Group = GetTransferType() == 0;
  Variant A = DateOf(*FAbodeOrders, Value(BookField::LinkedDepartureAbodeOrderId), "EndDate");
  // A group transfer starts at midnight of its day, so the stay's end is cut to the day too. Left
  // at 46100.5, it would lie after a start of 46100.0, and the two could not agree on the same
  // day.
  if (Group && Has(A)) A = Variant(TDateTime(std::floor(VarToFloatOrZero(A))));
  // The edit and not the field names the leg whose arrival counts, because for a return leg the
  // field holds the outbound row.
  const Variant B = Has(Value(BookField::LinkedDepartureTranspOrderId)) ? DateOf(*FTranspOrders, eLinkedDepTranspOrder->EditValue(), "ArrivalDateTime")
                                                               : Variant::Null();
  // An arrival side counts only if the departure side has given nothing of the other kind: the
  // arrival hotel's begin without a departure flight, the arrival flight's day without a departure
  // hotel.
  const Variant C = !Has(B) ? DateOf(*FAbodeOrders, Value(BookField::LinkedArrivalAbodeOrderId), "BeginDate") : Variant::Null();
  Variant D = Has(Value(BookField::LinkedArrivalTranspOrderId)) && !Has(A)
                  ? DateOf(*FTranspOrders, eLinkedArrivalTranspOrder->EditValue(), "DepartureDateTime")
                  : Variant::Null();
  // The flight leaves later in the day than the transfer to it starts, so its moment is cut to the
  // day before the comparison. A departure at 46100.7 counts as 46100.0 and agrees with a start of
  // 46100.4.
  if (Has(D)) D = Variant(TDateTime(std::floor(VarToFloatOrZero(D))));
  const Variant Start = Value(BookField::DepartureDateTime);
  const TvkoTransferDateCheck Check = CheckTransferLinkedDates(Start, A, B, C, D);
  if (!Check.Agree) {
    // On yes the start moves to the linked date and the method ends without the reminder about the
    // time. On no the start stays as typed. The result reports whether the dates agreed; the
    // ordering steps go on with either answer.
    if (ConfirmWarning(TransferDateQuestion())) {
      const double To = VarToFloatOrZero(Check.CorrectTo);
      Set(BookField::DepartureDateTime, Variant(TDateTime(Group ? std::floor(To) : To)));
      Remember();
      return false;
    }
  }
  if (NeedsTransferTimeReminder(GetTransferType(), Value(BookField::DepartureDateTime)))
    ShowWarning("Обратите внимание на время начала трансфера.");
  return Check.Agree;
}

// ---- offers ---------------------------------------------------------------------------------------------

void TvkoOrderBookTransferOrderEditBox::LoadTransferOffers() {
  // The mark keeps a load from starting inside another one, since opening the set can bring
  // control back here. A transfer without a contract is not chosen from offers, so nothing is
  // loaded for it.
  if (FLoadingOffers || GetTransferType() == 2) return;
  TDataSet* D = Order();
  if (!D || !D->Active() || D->IsEmpty()) return;
  // By the route's kind each side sends its port or its hotel and Null for the other, so a value
  // left over from another kind cannot narrow the offers.
  const TvkoTransferRouteKind K = TransferRouteKind(FRoute);
  const std::pair<const char*, Variant> Params[] = {
      {"TourPointId", Value(BookField::TourPointId)},
      {"DepartureDate", Value(BookField::DepartureDateTime)},
      {"DeparturePortId", K.DepartureHotel ? Variant::Null() : Value(BookField::DeparturePortId)},
      {"DepartureHotelId", K.DepartureHotel ? Value(BookField::DepartureHotelId) : Variant::Null()},
      {"ArrivalPortId", K.ArrivalHotel ? Variant::Null() : Value(BookField::ArrivalPortId)},
      {"ArrivalHotelId", K.ArrivalHotel ? Value(BookField::ArrivalHotelId) : Variant::Null()},
      {"CustomerOrgId", Variant::Null()},
      {"CustomerKind", Variant::Null()}};
  // The key is the whole parameter list as text, an empty value leaving nothing after its sign.
  // Equal keys mean the same question, so the offers already open are kept and their nested
  // datasets stay usable.
  std::string Key;
  for (const auto& [Name, V] : Params) Key += std::string(Name) + "=" + (Has(V) ? VarToStr(V) : std::string()) + ";";
  if (FOffers->Active() && Key == FOfferKey) return;
  FLoadingOffers = true;
  try {
    // Has to come before the parameters change: the open rows and the nested datasets read from
    // them belong to the former question.
    CloseOffers();
    FOffers->Params().Clear();
    for (const auto& [Name, V] : Params)
      FOffers->Params()
          .CreateParam(std::string(Name) == BookField::DepartureDate ? ftDateTime : ftInteger, Name, ptInput)
          .SetValue(Has(V) ? (std::string(Name) == BookField::DepartureDate ? V : Variant(IntOf(V))) : Variant::Null());
    FOffers->Open();
    FOfferKey = Key;
  } catch (...) {
    // A failed load forgets its key, so the next call tries again, and frees the mark, without
    // which no later load could start. The error itself goes on to the caller.
    FLoadingOffers = false;
    FOfferKey.clear();
    throw;
  }
  FLoadingOffers = false;
}

void TvkoOrderBookTransferOrderEditBox::CloseOffers() {
  // The nested datasets read from the offers go with them.
  ReleaseOwnedNestedDataSets(FOffers.get());
  if (FOffers->Active()) FOffers->Close();
  FOfferKey.clear();
}

// Moves FOffers to the transfer's first row, and with it what the nested datasets show. A caller
// that reads contracts, zones or vehicles has to locate first, and again after any step that walks
// the offers.
bool TvkoOrderBookTransferOrderEditBox::LocateOffer(const Variant& TransferId) {
  return FOffers->Active() && Has(TransferId) && FOffers->Locate(BookField::Id, Variant(IntOf(TransferId)), {});
}

// Null stands both for a transfer that is not among the loaded offers and for a field that is
// empty. Like LocateOffer, it moves the position of FOffers.
Variant TvkoOrderBookTransferOrderEditBox::OfferValue(const Variant& TransferId, const char* Field) {
  return LocateOffer(TransferId) ? FOffers->FieldByName(Field)->Value() : Variant::Null();
}

bool TvkoOrderBookTransferOrderEditBox::IsTransferInStopSale(const Variant& TransferId, bool& ByRequest) {
  // One transfer can have several offer rows. The smallest period above zero decides, and one row
  // that allows sale by request is enough. Periods 0, 48 and 24 give 24 hours: a start 30 hours
  // ahead is still on sale, one 20 hours ahead is not. ByRequest is set only while the stop holds,
  // so callers can read it without a further test.
  ByRequest = false;
  if (!FOffers->Active() || !Has(TransferId)) return false;
  std::vector<int32_t> Periods;
  bool Request = false;
  // Kept because callers may stand on an offer row of their own while they ask.
  const TBookmark Mark = FOffers->GetBookmark();
  for (FOffers->First(); !FOffers->Eof(); FOffers->Next())
    if (IntOf(FOffers->FieldByName(BookField::Id)->Value()) == IntOf(TransferId)) {
      Periods.push_back(IntOf(FOffers->FieldByName(BookField::StopSalePeriod)->Value()));
      Request = Request || VarToBoolOrFalse(FOffers->FieldByName(BookField::ByRequestAfterStopSale)->Value());
    }
  FOffers->GotoBookmark(Mark);
  const int32_t Period = TransferStopSalePeriod(Periods);
  const Variant Start = Value(BookField::DepartureDateTime);
  // Without a period or a start there is nothing to count the hours from, so the transfer counts
  // as on sale.
  if (Period == 0 || !Has(Start)) return false;
  const bool In = IsTransferWithinStopSale(Period, OrderBookNowUTC().Value, VarToFloatOrZero(Start));
  ByRequest = In && Request;
  return In;
}

void TvkoOrderBookTransferOrderEditBox::FillTransferList() {
  ClearList(*FTransferList);
  if (!FOffers->Active()) return;
  TvkoTransferLinks L;
  L.DepartureAbode = Has(Value(BookField::LinkedDepartureAbodeOrderId));
  L.ArrivalAbode = Has(Value(BookField::LinkedArrivalAbodeOrderId));
  L.DepartureTransp = Has(Value(BookField::LinkedDepartureTranspOrderId));
  L.ArrivalTransp = Has(Value(BookField::LinkedArrivalTranspOrderId));
  // The ids are collected first and judged afterwards, because IsTransferInStopSale walks the same
  // FOffers; calling it inside the first loop would mix two walks over one dataset.
  std::vector<std::pair<int32_t, int32_t>> Seen;  // transfer, AbodeTranspNecessary
  std::vector<bool> Individual;
  for (FOffers->First(); !FOffers->Eof(); FOffers->Next()) {
    const int32_t Id = IntOf(FOffers->FieldByName(BookField::Id)->Value());
    // A transfer with several offer rows is listed once, with the link rule and the individual
    // mark of its first row.
    if (std::any_of(Seen.begin(), Seen.end(), [Id](const auto& S) { return S.first == Id; })) continue;
    Seen.push_back({Id, IntOf(FOffers->FieldByName(TranspField::AbodeTranspNecessary)->Value())});
    Individual.push_back(VarToBoolOrFalse(FOffers->FieldByName(TranspField::Individual)->Value()));
  }
  for (size_t I = 0; I < Seen.size(); ++I) {
    bool ByRequest = false;
    const bool Stop = IsTransferInStopSale(Variant(Seen[I].first), ByRequest);
    // Two tests have to pass: the type, together with the stop of sale and the user's right, and
    // then the links that the transfer asks for. Only ids are listed; the edit takes the names
    // from the transfer lookup.
    if (!IsTransferOfferedForType(GetTransferType(), Individual[I], Stop, ByRequest, StopSaleRight)) continue;
    if (!IsTransferAllowedByLinks(Seen[I].second, L)) continue;
    FTransferList->Append();
    FTransferList->FieldByName(BookField::Id)->SetValue(Variant(Seen[I].first));
    FTransferList->Post();
  }
}

std::vector<int32_t> TvkoOrderBookTransferOrderEditBox::OfferedTransfers() {
  std::vector<int32_t> Out;
  for (FTransferList->First(); !FTransferList->Eof(); FTransferList->Next())
    Out.push_back(IntOf(FTransferList->FieldByName(BookField::Id)->Value()));
  return Out;
}

void TvkoOrderBookTransferOrderEditBox::RouteEndpointsChanged() {
  // Judges the order after a change of endpoint, link or type. A transfer chosen for the former
  // route is dropped unless the order is already placed; a complete route loads its offers, and a
  // single one still on sale is chosen at once. The quantity is read first, so that the user's
  // number can be put back after such an automatic choice.
  const Variant Seats = Value(BookField::SeatQuantity);
  TvkoTransferRouteValues V;
  V.DeparturePoint = Has(Value(BookField::DeparturePointId));
  V.ArrivalPoint = Has(Value(BookField::ArrivalPointId));
  V.Start = Has(Value(BookField::DepartureDateTime));
  V.DepartureHotel = Has(Value(BookField::DepartureHotelId));
  V.DepartureHotelName = Has(Value(BookField::DepartHotelName_multilanguage));
  V.DeparturePort = Has(Value(BookField::DeparturePortId));
  V.ArrivalHotel = Has(Value(BookField::ArrivalHotelId));
  V.ArrivalHotelName = Has(Value(BookField::ArrivalHotelName_multilanguage));
  V.ArrivalPort = Has(Value(BookField::ArrivalPortId));
  const bool Complete = IsTransferRouteComplete(FRoute, IsNonStandardTransfer(), V);
  eTransferId->setEnabled(Complete);
  if (OrderEditing() && !IsOrdered() && Has(Value(BookField::TransferId))) {
    FInternal = true;
    // Emptied under FInternal together with the partner, so the edits' reports do not start a
    // choice of their own while the offers are still the former route's.
    Set(BookField::TransferId, Variant::Null());
    ClearPartner();
    FInternal = false;
  }
  if (Complete) LoadTransferOffers();
  FillTransferList();
  // Without a contract the quantity needs just a complete route. Otherwise the transfer comes
  // first, because its maximum limits the seats.
  eSeatQuantity->setEnabled(IsNonStandardTransfer() ? Complete : Has(Value(BookField::TransferId)));
  if (Complete && OrderEditing() && !Has(Value(BookField::TransferId)) && GetTransferType() != 2) {
    const std::vector<int32_t> Offered = OfferedTransfers();
    bool ByRequest = false;
    // A transfer whose sale has stopped is left for the user to pick, since taking it means
    // answering a question first.
    if (Offered.size() == 1 && !IsTransferInStopSale(Variant(Offered[0]), ByRequest)) {
      TransferChanged(Variant(Offered[0]));
      if (Has(Seats) && !Same(Seats, Value(BookField::SeatQuantity))) Set(BookField::SeatQuantity, Seats);
    }
  }
  FillPartnerLists();
}

void TvkoOrderBookTransferOrderEditBox::CheckStopSale(const Variant& TransferId) {
  bool ByRequest = false;
  // Returns quietly if the choice may stand and aborts if it may not; TransferChanged catches the
  // abort and brings the former transfer back. With sale by request any user may go on after
  // agreeing that the seats will wait for a confirmation. Otherwise it takes the stop-sale right.
  if (!IsTransferInStopSale(TransferId, ByRequest)) return;
  if (ByRequest) {
    if (!ConfirmWarning("По данному трансферу наступила остановка продажи, заказанные места будут требовать подтверждения. "
                        "Продолжить?"))
      Abort();
  } else if (StopSaleRight) {
    if (!ConfirmWarning("По данному трансферу наступила остановка продажи. Продолжить?")) Abort();
  } else {
    ShowWarning("По данному трансферу наступила остановка продажи. Продолжить?");
    Abort();
  }
}

// Takes a chosen transfer over: it writes the tariff, the tax scheme and the zones from the offer,
// then chooses the partner and the vehicle where there is just one. The former partner goes first,
// since a contract belongs to one transfer. Clearing the transfer also clears the quantity, which
// was limited by it.
void TvkoOrderBookTransferOrderEditBox::TransferChanged(const Variant& NewValue) {
  if (!OrderEditing()) return;
  const Variant V = Has(NewValue) ? Variant(IntOf(NewValue)) : Variant::Null();
  // Drops the edit's report of a value already there. Under FInternal it is enough that the field
  // holds it, because the box has just written it. From the user it must also be the value handled
  // last; otherwise the field is set but its consequences are still to come.
  if (Same(Value(BookField::TransferId), V) && (FInternal || Same(FLast["TransferId"], V))) return;
  // The earlier state is put back at the end instead of plain false, as the caller may have set
  // the mark for its own steps.
  const bool Was = FInternal;
  FInternal = true;
  try {
    if (Has(V)) CheckStopSale(V);
  } catch (const EAbort&) {
    // Refused: the transfer chosen before stays.
    eTransferId->SetEditValue(FLast["TransferId"]);
    FInternal = Was;
    return;
  }
  Set(BookField::TransferId, V);
  // The consent to wait for a confirmation was given for the former transfer and does not carry
  // over.
  FConfirmAnswer = Variant::Null();
  ClearPartner();
  if (!Has(V)) {
    for (const char* F : {"SeatQuantity", "SaleTariffId", "DepartureTransferZoneId", "ArrivalTransferZoneId", "OnceOnlySupplierId"})
      Set(F, Variant::Null());
  } else {
    Set(BookField::SaleTariffId, OfferValue(V, "SaleTariffId"));
    Set(BookField::TaxSchemeId, OfferValue(V, "TaxSchemeId"));
    // The zones of the endpoints, from the transfer's zones.
    if (LocateOffer(V)) {
      TpulCustomClientDataSet* Zones = GetNestedDataSet(*FOffers, TranspField::vkc_TransferZoneList);
      // The nested rows belong to the zone on which the outer set stands, so they are fetched
      // again for each zone. The first zone that names the hotel or port wins; if none does, the
      // zone stays empty.
      auto ZoneOf = [&](const char* Nested, const char* Field, const Variant& Id) {
        if (!Zones || !Has(Id)) return Variant::Null();
        for (Zones->First(); !Zones->Eof(); Zones->Next()) {
          TpulCustomClientDataSet* Rows = GetNestedDataSet(*Zones, Nested);
          for (Rows->First(); Rows && !Rows->Eof(); Rows->Next())
            if (IntOf(Rows->FieldByName(Field)->Value()) == IntOf(Id)) return Zones->FieldByName(TranspField::TransferZoneId)->Value();
        }
        return Variant::Null();
      };
      const TvkoTransferRouteKind K = TransferRouteKind(FRoute);
      // The route's kind tells by which list a side's zone is found, by its hotel or by its port,
      // in the same way as the offers were asked for.
      Set(BookField::DepartureTransferZoneId, K.DepartureHotel ? ZoneOf("vkc_TransferZoneHotel", "HotelId", Value(BookField::DepartureHotelId))
                                                      : ZoneOf("vkc_TransferZonePort", "PortId", Value(BookField::DeparturePortId)));
      Set(BookField::ArrivalTransferZoneId, K.ArrivalHotel ? ZoneOf("vkc_TransferZoneHotel", "HotelId", Value(BookField::ArrivalHotelId))
                                                  : ZoneOf("vkc_TransferZonePort", "PortId", Value(BookField::ArrivalPortId)));
    }
  }
  FInternal = Was;
  FLast["TransferId"] = V;
  // The partner lists are filled from the new transfer's contracts before their counts are read
  // below.
  FillPartnerLists();
  eSeatQuantity->setEnabled(Has(V));
  // The only partner with a contract is chosen: an organisation when no supplier has one, else
  // the supplier when no organisation has one.
  if (Has(V) && GetTransferType() != 2) {
    if (FSupplierList->RecordCount() == 0 && FOrgList->RecordCount() == 1) {
      FOrgList->First();
      SupplierChanged(FOrgList->FieldByName(BookField::Id)->Value(), true);
    } else if (FOrgList->RecordCount() == 0 && FSupplierList->RecordCount() == 1) {
      FSupplierList->First();
      SupplierChanged(FSupplierList->FieldByName(BookField::Id)->Value(), false);
    }
  }
  // The wished vehicle: only on an individual transfer; its only vehicle is taken.
  FillTransportList();
  eDesiredTransportId->setEnabled(Has(V) && IsIndividualTransfer());
  if (OrderEditing()) {
    // A single vehicle is taken at once. With several or none the field is emptied, because the
    // former vehicle belonged to another transfer.
    Variant Vehicle = Variant::Null();
    if (Has(V) && FTransportList->RecordCount() == 1) {
      FTransportList->First();
      Vehicle = FTransportList->FieldByName(BookField::Id)->Value();
    }
    FInternal = true;
    Set(BookField::DesiredTransportId, Vehicle);
    FInternal = false;
  }
  UpdateContractText();
  UpdateCostValueEdits();
  eMeetingConditions->setText(QString::fromStdString(MeetingConditionsText()));
  UpdateTouristButtons();
}

void TvkoOrderBookTransferOrderEditBox::FillTransportList() {
  ClearList(*FTransportList);
  // A transfer without a loaded offer leaves the list empty. The edit can still show a stored
  // vehicle, as its name comes from the transport lookup.
  if (!LocateOffer(Value(BookField::TransferId))) return;
  TpulCustomClientDataSet* Vehicles = GetNestedDataSet(*FOffers, TranspField::vkc_TransferTransport);
  if (!Vehicles) return;
  for (Vehicles->First(); !Vehicles->Eof(); Vehicles->Next()) {
    const Variant Id = FieldOf(Vehicles, TranspField::TransportId);
    // A vehicle that comes in several rows is offered once, and a row without a vehicle not at
    // all.
    if (!Has(Id) || FTransportList->Locate(BookField::Id, Id, {})) continue;
    FTransportList->Append();
    FTransportList->FieldByName(BookField::Id)->SetValue(Id);
    FTransportList->Post();
  }
}

void TvkoOrderBookTransferOrderEditBox::UpdateContractText() {
  TDataSet* D = Order();
  const bool Open = D && D->Active() && !D->IsEmpty();
  Variant Number = Variant::Null(), Date = Variant::Null(), Begin = Variant::Null(), End = Variant::Null();
  TpulCustomClientDataSet* Contracts = nullptr;
  // While the order is edited the contract is the offer's; a stored order shows what it keeps.
  if (Open && OrderEditing() && Has(Value(BookField::GiveByContractId)) && LocateOffer(Value(BookField::TransferId)))
    Contracts = GetNestedDataSet(*FOffers, TranspField::vkc_TransferTransferContract);
  // The contract is sought by its id among the transfer's contracts. If it is not there, the
  // branch below uses the copy that SupplierChanged has written to the order, so the text does not
  // vanish.
  if (Contracts && Contracts->Locate(BookField::Id, Value(BookField::GiveByContractId), {})) {
    Number = FieldOf(Contracts, BookField::DocNumber);
    Date = FieldOf(Contracts, BookField::DocDate);
    Begin = FieldOf(Contracts, BookField::BeginDate);
    End = FieldOf(Contracts, BookField::EndDate);
  } else if (Open && Has(Value(BookField::GiveByContractId))) {
    Number = Value(BookField::DocNumber);
    Date = Value(BookField::DocDate);
    Begin = Value(BookField::ContractBeginDate);
    End = Value(BookField::ContractEndDate);
  }
  std::string Text, Hint;
  if (Has(Number)) {
    Text = "№" + VarToStr(Number) + " от " + (Has(Date) ? FormatDateTime("dd.mm.yyyy", TDateTime(VarToFloatOrZero(Date))) : std::string());
    FormatContractPeriodHint(Number, Begin, End, Hint);
  }
  eServiceByContract->setText(QString::fromStdString(Text));
  // Puts the cursor at the start, so that a text longer than the edit shows its beginning, the
  // contract's number.
  eServiceByContract->setCursorPosition(0);
  eServiceByContract->setToolTip(QString::fromStdString(Hint));
}

bool TvkoOrderBookTransferOrderEditBox::ShowInitialCost() {
  // An agency and a user without the right to change costs do not see the initial cost. For the
  // others it shows on an order under a contract with an initial tariff, or on one whose once-only
  // card is a commission contract.
  if (GetApplicationEnvironmentKind() == 1 || !HasRight("asoOrderBookChangeCost")) return false;
  return (Has(Value(BookField::GiveByContractId)) && Has(Value(BookField::InitialTariffId))) || IsCommissionContractOrder(true);
}

bool TvkoOrderBookTransferOrderEditBox::ShowNominalCost() {
  // The same users are shut out as for the initial cost, but here a contract is enough, without
  // asking for an initial tariff.
  if (GetApplicationEnvironmentKind() == 1 || !HasRight("asoOrderBookChangeCost")) return false;
  return Has(Value(BookField::GiveByContractId)) || IsCommissionContractOrder(true);
}

// A once-only card counts only if it names a supplier or a hotel; with CheckCommissionFlag it must
// carry the commission mark as well. Without a card the answer is no.
bool TvkoOrderBookTransferOrderEditBox::IsCommissionContractOrder(bool CheckCommissionFlag) {
  const Variant Card = Value(BookField::OnceOnlySupplierId);
  if (!Has(Card)) return false;
  if (!Has(LookupValue("cdsOnceOnlySupplierCardLookup", Card, LookupField::SupplierId)) &&
      !Has(LookupValue("cdsOnceOnlySupplierCardLookup", Card, LookupField::HotelId)))
    return false;
  return !CheckCommissionFlag || VarToBoolOrFalse(LookupValue("cdsOnceOnlySupplierCardLookup", Card, LookupField::CommissionContract));
}

bool TvkoOrderBookTransferOrderEditBox::IsNominalCostKept() {
  if (GetApplicationEnvironmentKind() == 1) return false;
  const Variant Card = Value(BookField::OnceOnlySupplierId);
  // Without a card the nominal cost goes in one case: the order has an organisation and no
  // supplier. With a supplier, or with no partner chosen yet, it stays.
  if (!Has(Card)) return !(Has(Value(BookField::OrgId)) && !Has(Value(BookField::SupplierId)));
  return Has(LookupValue("cdsOnceOnlySupplierCardLookup", Card, LookupField::SupplierId)) ||
         Has(LookupValue("cdsOnceOnlySupplierCardLookup", Card, LookupField::HotelId));
}

bool TvkoOrderBookTransferOrderEditBox::CanEditNominalCost() {
  // On a transfer with a contract the nominal cost may be typed. Without one there has to be a
  // card that names a supplier or a hotel, since otherwise there is nobody whose price it could
  // be.
  if (GetTransferType() != 2) return true;
  const Variant Card = Value(BookField::OnceOnlySupplierId);
  if (!Has(Card)) return false;
  return Has(LookupValue("cdsOnceOnlySupplierCardLookup", Card, LookupField::SupplierId)) ||
         Has(LookupValue("cdsOnceOnlySupplierCardLookup", Card, LookupField::HotelId));
}

void TvkoOrderBookTransferOrderEditBox::UpdateCostValueEdits() {
  const bool Initial = ShowInitialCost(), Nominal = ShowNominalCost();
  eInitialCostValue->setVisible(Initial);
  lInitialCostValue->setVisible(Initial);
  eNominalCostValue->setVisible(Nominal);
  lNominalCostValue->setVisible(Nominal);
  // The text shown for an empty value depends on the type and on whether an order is open, so the
  // edits draw themselves again although their values may not have changed.
  for (TvkoOrderMoneyEdit* E : {eCost, eCommission, eNominalCostValue, eInitialCostValue}) E->Redisplay();
}

void TvkoOrderBookTransferOrderEditBox::UpdateCostEdits() {
  // Starts from open edits and then applies the rules of the type and the rights, so that a lock
  // left by the order shown before does not carry over.
  eOnceOnlySupplierId->Properties()->SetReadOnly(false);
  eCost->Properties()->SetReadOnly(false);
  eNominalCostValue->Properties()->SetReadOnly(!CanEditNominalCost());
  eCommission->Properties()->SetReadOnly(!HasRight("asoOrderBookChangeCost"));
  // An agency sees the tax scheme of a transfer without a contract but may not change it.
  eTaxSchemeId->Properties()->SetReadOnly(GetApplicationEnvironmentKind() == 1 && GetTransferType() == 2);
  UpdateCostValueEdits();
}

void TvkoOrderBookTransferOrderEditBox::FillPartnerLists() {
  ClearList(*FSupplierList);
  ClearList(*FOrgList);
  const Variant Transfer = Value(BookField::TransferId);
  if (!LocateOffer(Transfer)) return;
  TpulCustomClientDataSet* Contracts = GetNestedDataSet(*FOffers, TranspField::vkc_TransferTransferContract);
  if (!Contracts) return;
  bool TransferByRequest = false;
  const bool TransferStop = IsTransferInStopSale(Transfer, TransferByRequest);
  // The question about the stop of sale has walked the offers, so the transfer's row is located
  // again and its contracts are fetched anew; the pointer taken before may show another row's
  // contracts.
  LocateOffer(Transfer);
  Contracts = GetNestedDataSet(*FOffers, TranspField::vkc_TransferTransferContract);
  const Variant Start = Value(BookField::DepartureDateTime);
  for (Contracts->First(); !Contracts->Eof(); Contracts->Next()) {
    const Variant Supplier = Contracts->FieldByName(BookField::SupplierId)->Value(), Org = Contracts->FieldByName(BookField::OrgId)->Value();
    const int32_t Period = IntOf(Contracts->FieldByName(BookField::StopSalePeriod)->Value());
    // With a period of 48 the contract stops two days before the start. With 0 it stops only when
    // the start itself has come, which the second half of the condition says outright.
    const bool Stop = Has(Start) && IsTransferWithinStopSale(Period, OrderBookNowUTC().Value, VarToFloatOrZero(Start)) &&
                      (Period > 0 || OrderBookNowUTC().Value >= VarToFloatOrZero(Start));
    const bool After = VarToBoolOrFalse(Contracts->FieldByName(BookField::ByRequestAfterStopSale)->Value());
    if (!IsTransferPartnerOffered(IsOrdered(), Stop, After, TransferStop, StopSaleRight)) continue;
    // A contract that names a supplier goes to the suppliers even if it names an organisation too;
    // the organisations get those without a supplier. SupplierChanged has to find contracts by the
    // same division.
    TpulClientDataSet& L = Has(Supplier) ? *FSupplierList : *FOrgList;
    const Variant Id = Has(Supplier) ? Supplier : Org;
    // Several contracts with one partner give one entry, and a contract that names nobody gives
    // none.
    if (!Has(Id) || L.Locate(BookField::Id, Id, {})) continue;
    L.Append();
    L.FieldByName(BookField::Id)->SetValue(Id);
    L.Post();
  }
}

// Without its supplier or organisation the order is bought under no contract: a contract of the
// transfer chosen before must not stay on it.
void TvkoOrderBookTransferOrderEditBox::ClearPartner() {
  for (const char* F : {"SupplierId", "OrgId", "GiveByContractId", "NominalTariffId", "InitialTariffId", "DocNumber", "DocDate",
                        "ContractBeginDate", "ContractEndDate"})
    Set(F, Variant::Null());
  // Set notes a value only while the order is being edited; the two partners are forgotten here in
  // any case, so that choosing the same one again counts as a new choice.
  FLast["SupplierId"] = Variant::Null();
  FLast["OrgId"] = Variant::Null();
}

// Writes the chosen partner and takes over the first contract of the offer that belongs to it. The
// contract's tariffs, number, date and period are copied to the order, which can then show them
// without the offers. If the partner has no contract on this transfer, or was cleared, all of
// these are emptied, so nothing of the former contract stays.
void TvkoOrderBookTransferOrderEditBox::SupplierChanged(const Variant& NewValue, bool Organisation) {
  if (!OrderEditing()) return;
  const Variant V = Has(NewValue) ? Variant(IntOf(NewValue)) : Variant::Null();
  const char* Field = Organisation ? "OrgId" : "SupplierId";
  if (FInternal && Same(Value(Field), V)) return;
  // Dropped only if both the value handled last and the field agree with it. If one of them
  // differs, the contract may still have to be filled in, as on an automatic choice.
  if (Same(FLast[Field], V) && Same(Value(Field), V)) return;
  const bool Was = FInternal;
  FInternal = true;
  Set(Field, V);
  const Variant Transfer = Value(BookField::TransferId);
  Variant Contract = Variant::Null();
  if (Has(V) && LocateOffer(Transfer)) {
    TpulCustomClientDataSet* Contracts = GetNestedDataSet(*FOffers, TranspField::vkc_TransferTransferContract);
    for (Contracts->First(); !Contracts->Eof(); Contracts->Next()) {
      const Variant S = Contracts->FieldByName(BookField::SupplierId)->Value(), O = Contracts->FieldByName(BookField::OrgId)->Value();
      // An organisation matches only a contract without a supplier, because one with a supplier
      // was listed under the supplier.
      if (Organisation ? (Same(O, V) && !Has(S)) : Same(S, V)) {
        Contract = Contracts->FieldByName(BookField::Id)->Value();
        for (const auto& [To, From] : {std::pair{"NominalTariffId", "NominalTariffId"}, {"InitialTariffId", "InitialTariffId"},
                                       {"DocNumber", "DocNumber"}, {"DocDate", "DocDate"}, {"ContractBeginDate", "BeginDate"},
                                       {"ContractEndDate", "EndDate"}})
          Set(To, Contracts->FieldByName(From)->Value());
        break;
      }
    }
  }
  Set(BookField::GiveByContractId, Contract);
  if (!Has(Contract))
    for (const char* F : {"NominalTariffId", "InitialTariffId", "DocNumber", "DocDate", "ContractBeginDate", "ContractEndDate"})
      Set(F, Variant::Null());
  // A supplier under contract and a once-only supplier exclude each other.
  if (!Organisation && Has(V)) Set(BookField::OnceOnlySupplierId, Variant::Null());
  // One partner: the supplier or the organisation.
  if (Has(V)) {
    Set(Organisation ? "SupplierId" : "OrgId", Variant::Null());
    (Organisation ? eSupplierId : eContractOrgId)->SetEditValue(Variant::Null());
  }
  FInternal = Was;
  FLast[Field] = V;
  UpdateContractText();
  UpdateCostValueEdits();
}

int32_t TvkoOrderBookTransferOrderEditBox::GetMaxSeatQuantity() {
  const Variant Transfer = Value(BookField::TransferId);
  const Variant Vehicle = Value(BookField::DesiredTransportId);
  // The wished vehicle's capacity goes before the transfer's own: a car for 4 on a transfer for up
  // to 50 gives 4. A vehicle that the offer does not list falls back to the transfer's maximum,
  // and a transfer without a loaded offer gives 0.
  if (Has(Vehicle) && LocateOffer(Transfer)) {
    TpulCustomClientDataSet* Vehicles = GetNestedDataSet(*FOffers, TranspField::vkc_TransferTransport);
    for (Vehicles->First(); !Vehicles->Eof(); Vehicles->Next())
      if (Same(Vehicles->FieldByName(TranspField::TransportId)->Value(), Vehicle)) return IntOf(Vehicles->FieldByName(TranspField::MaxSeatQuantity)->Value());
  }
  return IntOf(OfferValue(Transfer, "MaxSeatQuantity"));
}

bool TvkoOrderBookTransferOrderEditBox::IsIndividualTransfer() {
  const Variant Transfer = Value(BookField::TransferId);
  if (!Has(Transfer)) return false;
  const Variant Offer = OfferValue(Transfer, "Individual");
  // The loaded offer answers first. Without one, as on a stored order just opened, the transfer's
  // own reference record does.
  return Has(Offer) ? VarToBoolOrFalse(Offer) : VarToBoolOrFalse(LookupValue("cdsTransferLookup", Transfer, LookupField::Individual));
}

std::string TvkoOrderBookTransferOrderEditBox::MeetingConditionsText() {
  const Variant Transfer = Value(BookField::TransferId);
  const std::string Conditions = MLTextOf(OfferValue(Transfer, "MeetingConditions_multilanguage"));
  if (Conditions.empty()) return std::string();
  // The conditions come from the offer and the nameboard from the order. The callers take a '%' in
  // this text as a place for the nameboard, and ask for the nameboard if the order has none.
  return ApplyNameBoard(Conditions, TextOf(Value(BookField::Nameboard)));
}

// ---- confirmations -------------------------------------------------------------------------------------

void TvkoOrderBookTransferOrderEditBox::SetFieldOnAllRows(const std::map<std::string, Variant>& Values) {
  TpulCustomDataFrame* F = GetTouristDataFrame();
  TDataSet* T = TouristRows();
  if (!F || !T || !T->Active() || T->IsEmpty()) return;
  const TBookmark Mark = T->GetBookmark();
  // The walk runs with the controls switched off, so the grid does not follow each row. An error
  // has to switch them on again and restore the position before it goes on, or the grid would stay
  // frozen.
  T->DisableControls();
  try {
    for (T->First(); !T->Eof(); T->Next()) {
      // A row that cannot be put into editing is passed over, so the others still get their
      // values.
      if (!F->IsEditing() && !F->Edit()) continue;
      for (const auto& [Name, Value] : Values) T->FieldByName(Name)->SetValue(Value);
      F->Apply();
    }
  } catch (...) {
    T->GotoBookmark(Mark);
    T->EnableControls();
    throw;
  }
  T->GotoBookmark(Mark);
  T->EnableControls();
}

void TvkoOrderBookTransferOrderEditBox::ClearAllConfirmations() {
  TDataSet* T = TouristRows();
  if (!T || !T->Active() || T->IsEmpty()) return;
  // The rows are written only if at least one of them is confirmed, so an order without
  // confirmations is not changed for nothing.
  bool Any = false;
  const TBookmark Mark = T->GetBookmark();
  for (T->First(); !T->Eof() && !Any; T->Next()) Any = VarToBoolOrFalse(FieldOf(T, "IsConfirmed"));
  T->GotoBookmark(Mark);
  if (Any) SetFieldOnAllRows({{"IsConfirmed", Variant(false)}, {"ConfirmationDateTime", Variant::Null()}});
}

bool TvkoOrderBookTransferOrderEditBox::IsOrderNeedConfirm() {
  const Variant Transfer = Value(BookField::TransferId), Vehicle = Value(BookField::DesiredTransportId);
  const Variant Supplier = Value(BookField::SupplierId), Org = Value(BookField::OrgId);
  // Collects the facts and leaves the decision to TransferOrderNeedsConfirm. The zones are read
  // from the offer while the order is being edited and from the marks stored with it otherwise.
  // The vehicle goes by whether the order is stored: a stored order has its own mark, a new one
  // takes the offer's.
  TvkoTransferConfirmNeed N;
  N.TransferType = GetTransferType();
  N.HasTransfer = Has(Transfer);
  N.HasVehicle = Has(Vehicle);
  // The contract of the chosen partner, from the transfer's offer.
  if (N.HasTransfer && (Has(Supplier) || Has(Org)) && LocateOffer(Transfer))
    if (TpulCustomClientDataSet* Contracts = GetNestedDataSet(*FOffers, TranspField::vkc_TransferTransferContract))
      for (Contracts->First(); !Contracts->Eof(); Contracts->Next()) {
        // Contracts are matched as SupplierChanged does it: a supplier by its id, an organisation
        // only on a contract without a supplier.
        const bool Match = Has(Supplier) ? Same(Contracts->FieldByName(BookField::SupplierId)->Value(), Supplier)
                                         : Same(Contracts->FieldByName(BookField::OrgId)->Value(), Org) &&
                                               !Has(Contracts->FieldByName(BookField::SupplierId)->Value());
        if (!Match) continue;
        const Variant Start = Value(BookField::DepartureDateTime);
        const int32_t Period = IntOf(Contracts->FieldByName(BookField::StopSalePeriod)->Value());
        const double Now = OrderBookNowUTC().Value;
        // Without a period the contract stops only once the transfer has started.
        N.ContractInStopSale = Has(Start) && (Period > 0 ? IsTransferWithinStopSale(Period, Now, VarToFloatOrZero(Start))
                                                         : Now >= VarToFloatOrZero(Start));
        N.PartnerAfterStopSale = VarToBoolOrFalse(Contracts->FieldByName(BookField::ByRequestAfterStopSale)->Value());
        break;
      }
  const bool Stored = IsOrderStored();
  if (OrderEditing() && LocateOffer(Transfer)) {
    if (TpulCustomClientDataSet* Zones = GetNestedDataSet(*FOffers, TranspField::vkc_TransferZoneList))
      for (const char* Side : {BookField::DepartureTransferZoneId, BookField::ArrivalTransferZoneId}) {
        const Variant Zone = Value(Side);
        if (!Has(Zone)) continue;
        for (Zones->First(); !Zones->Eof(); Zones->Next())
          if (Same(Zones->FieldByName(TranspField::TransferZoneId)->Value(), Zone) &&
              VarToBoolOrFalse(Zones->FieldByName(TranspField::IsNeedConfirm)->Value()))
            N.ZoneNeedsConfirm = true;
      }
  } else if (!OrderEditing()) {
    N.ZoneNeedsConfirm = VarToBoolOrFalse(Value(BookField::DepTransferZoneIsNeedConfirm)) ||
                         VarToBoolOrFalse(Value(BookField::ArrTransferZoneIsNeedConfirm));
  }
  if (N.HasVehicle) {
    if (Stored) {
      N.VehicleNeedsConfirm = VarToBoolOrFalse(Value(BookField::TransportIsNeedConfirm));
    } else if (LocateOffer(Transfer)) {
      if (TpulCustomClientDataSet* Vehicles = GetNestedDataSet(*FOffers, TranspField::vkc_TransferTransport))
        for (Vehicles->First(); !Vehicles->Eof(); Vehicles->Next())
          if (Same(Vehicles->FieldByName(TranspField::TransportId)->Value(), Vehicle))
            N.VehicleNeedsConfirm = VarToBoolOrFalse(Vehicles->FieldByName(TranspField::IsNeedConfirm)->Value());
    }
  }
  return TransferOrderNeedsConfirm(N);
}

Variant TvkoOrderBookTransferOrderEditBox::AskNeedConfirmation(bool& Cancelled) {
  Cancelled = false;
  // Asked once: FConfirmAnswer keeps the consent until MakeOrder starts or another transfer is
  // chosen, so placing five seats asks one question. Null means that no confirmation is needed, or
  // that the user declined, which Cancelled tells. The consent is kept as false because that is
  // also the mark of a seat still waiting.
  if (Has(FConfirmAnswer) || !IsOrderNeedConfirm()) return FConfirmAnswer;
  std::string Name;
  if (TpulCustomClientDataSet* Transfers = FindVkcLookup("cdsTransferLookup"))
    Name = GetLookupDisplayText(Value(BookField::TransferId), *Transfers);
  if (ConfirmWarning(Format("Заказ трансфера %s требует подтверждения. Продолжить?", {Variant(Name)})))
    FConfirmAnswer = Variant(false);
  else
    Cancelled = true;
  return FConfirmAnswer;
}

int32_t TvkoOrderBookTransferOrderEditBox::CustomerKind() {
  try {
    if (auto I = GetOrderBookInterchange(Book())) return I->GetCustomerKind();
  } catch (const std::exception&) {
  }
  // Zero stands for an unknown customer, as outside an editor or if the book cannot be asked.
  return 0;
}

TvkoTransferSeatConfirmEdit TvkoOrderBookTransferOrderEditBox::SeatEditState(TvkoTransferSeatCell Cell) {
  // Fills in just the facts that the rule of the asked cell needs, and leaves the others at their
  // defaults. The grid asks while it draws, so the rights and the order's state are not looked up
  // for cells that do not depend on them. The row's own facts are added by the caller.
  TvkoTransferSeatConfirmEdit S;
  S.AgentClient = GetApplicationEnvironmentKind() == 1;
  S.TransferType = GetTransferType();
  switch (Cell) {
  case TvkoTransferSeatCell::Confirmed:
    S.CancelRight = HasRight("asoOrderBookCancelConfirmedStatusChange");
    S.ConfirmRight = HasRight("asoOrderBookAllowConfirmedStatusChange");
    break;
  case TvkoTransferSeatCell::TouristType: {
    const int32_t State = GetOrderInvoiceState();
    S.TypeInStateAllowed = CanEditTouristTypeInState(uint8_t(State));
    break;
  }
  case TvkoTransferSeatCell::SupplierPenalty:
  case TvkoTransferSeatCell::CustomerPenalty: {
    // Asked quietly: the grid asks while it draws.
    auto I = GetOrderBookInterchange(Book());
    // Without the book's interface there is nothing that forbids a change, so the order counts as
    // open to it.
    S.OrderChangeAllowed = !I || I->CanChangeOrder(Value(BookField::OrderNumber), false, 0);
    S.SupplierPenaltyRight = HasRight("asoOrderBookSupplierPenalty");
    S.CustomerPenaltyRight = HasRight("asoOrderBookCustomerPenalty");
    break;
  }
  case TvkoTransferSeatCell::Tourist: break;
  }
  return S;
}

// Judges the dataset's current row, just before its mark is written. SeatCellEditable judges a
// grid row that need not be current, so the handler locates the row and then asks here.
bool TvkoOrderBookTransferOrderEditBox::CanChangeSeatConfirmation() {
  TDataSet* T = TouristRows();
  if (!T || !T->Active() || T->IsEmpty()) return false;
  TField* Confirmed = T->FieldByName(BookField::IsConfirmed);
  TvkoTransferSeatConfirmEdit S = SeatEditState(TvkoTransferSeatCell::Confirmed);
  S.ConfirmedEmpty = Confirmed->IsNull();
  S.Confirmed = VarToBoolOrFalse(Confirmed->Value());
  // The old value is the mark from before the present changes, so a seat unticked and not yet
  // saved is still judged as one that had been confirmed.
  S.WasConfirmed = VarToBoolOrFalse(Confirmed->OldValue());
  S.Avoided = VarToBoolOrFalse(FieldOf(T, BookField::IsAvoided));
  return TransferSeatConfirmEditable(S);
}

bool TvkoOrderBookTransferOrderEditBox::SeatCellEditable(TvkoTransferSeatCell Cell, int Record) {
  TgarGridDBDataController* Ctl = dgTransfer->DataController();
  TDataSet* T = Ctl->DataSet();
  if (!T || !T->Active() || T->IsEmpty() || Record < 0) return false;
  TField* Confirmed = T->FindField(BookField::IsConfirmed);
  TField* Avoided = T->FindField(BookField::IsAvoided);
  if (!Confirmed || !Avoided) return false;
  TvkoTransferSeatConfirmEdit S = SeatEditState(Cell);
  const Variant V = Ctl->GetFieldValue(Record, Confirmed);
  S.ConfirmedEmpty = !Has(V);
  S.Confirmed = VarToBoolOrFalse(V);
  // The stored value is at hand for the row the dataset stands on; another row's shows as it is
  // (a click locates its row and asks again).
  S.WasConfirmed = Record == Ctl->CurrentRecordIndex() ? VarToBoolOrFalse(Confirmed->OldValue()) : S.Confirmed;
  S.Avoided = VarToBoolOrFalse(Ctl->GetFieldValue(Record, Avoided));
  return TransferSeatCellEditable(Cell, S);
}

bool TvkoOrderBookTransferOrderEditBox::SeatTouristOffered(const Variant& TouristId) {
  // An individual car takes whom the user names; another transfer its linked tourists, if any.
  if (IsIndividualTransfer() || !HasLinkedTourists()) return true;
  const std::vector<int32_t> Linked = LinkedTourists();
  return std::find(Linked.begin(), Linked.end(), IntOf(TouristId)) != Linked.end();
}

bool TvkoOrderBookTransferOrderEditBox::SeatTypeOffered(const Variant& TypeId) {
  // Without a contract there is no offer to limit the types, so any goes. Otherwise only the types
  // listed with the transfer are offered, and none if its offer is not loaded.
  if (GetTransferType() == 2) return true;
  if (!LocateOffer(Value(BookField::TransferId))) return false;
  TDataSet* Types = GetNestedDataSet(*FOffers, TranspField::vkc_TransferTouristTypeAvail);
  return Types && Types->Active() && Types->Locate("TouristTypeId", TypeId, {});
}

// The grid's drop-downs work on copies, because they are filtered and moved while open, and the
// book's tourists and the shared type lookup are in use elsewhere. The copies are refreshed with
// the view, so they follow the book's tourists.
void TvkoOrderBookTransferOrderEditBox::FillSeatLists() {
  ClearList(*FSeatTourists);
  ClearList(*FSeatTypes);
  auto A = Access();
  if (TDataSet* T = A && A->GetTouristDataFrame() ? A->GetTouristDataFrame()->GetDataSet() : nullptr; T && T->Active()) {
    const TBookmark Mark = T->GetBookmark();
    for (T->First(); !T->Eof(); T->Next()) {
      FSeatTourists->Append();
      FSeatTourists->FieldByName(BookField::Id)->SetValue(FieldOf(T, BookField::Id));
      FSeatTourists->FieldByName(BookField::Name)->SetValue(
          Variant(GetFieldTextIn(T->FindField(BookField::FullName_multilanguage), VkcCurrentLanguage())));
      FSeatTourists->Post();
    }
    T->GotoBookmark(Mark);
  }
  if (TpulCustomClientDataSet* L = FindVkcLookup("cdsTouristTypeLookup"); L && L->Active()) {
    const TBookmark Mark = L->GetBookmark();
    for (L->First(); !L->Eof(); L->Next()) {
      FSeatTypes->Append();
      FSeatTypes->FieldByName(BookField::Id)->SetValue(FieldOf(L, BookField::Id));
      FSeatTypes->FieldByName(BookField::Name)->SetValue(Variant(MLTextOf(FieldOf(L, LookupField::Name_MultiLanguage))));
      FSeatTypes->Post();
    }
    L->GotoBookmark(Mark);
  }
}

// The check hangs on the field objects of the tourist rows, so it has to be set again when another
// dataset may stand behind the grid; RefreshOrderView does that.
void TvkoOrderBookTransferOrderEditBox::HookSeatFields() {
  TDataSet* T = TouristRows();
  // A view of the order leaves the rows' checks to the box that edits them.
  if (!T || !T->Active() || IsViewOnly()) return;
  // A tourist or a type picked in the grid must fit the tourist's age; else the user who may settle
  // tourists by hand is asked, the others are refused, and the cell keeps its value.
  auto Check = [this](TField* F) {
    // Only a value picked in a cell is checked. The box's own writes, such as a new row in
    // AddTourist, come without an open cell editor, and a transfer without a contract has no list
    // of types by age.
    if (FInternal || !dgTransfer->CellEditor() || GetTransferType() == 2) return;
    TDataSet* Rows = F->DataSet();
    const Variant Tourist = FieldOf(Rows, BookField::TouristId), Type = FieldOf(Rows, BookField::TouristTypeId);
    if (!Has(Tourist) || !Has(Type)) return;
    // (A tourist without a seat is one whose age gives the no-seat type.)
    if (!Same(TouristTypeOf(Tourist), Type) && !ConfirmTouristAgePlace()) Abort();
  };
  for (const char* Name : {BookField::TouristId, BookField::TouristTypeId})
    if (TField* F = T->FindField(Name)) F->OnValidate = Check;
}

// Done is true after a choice in the popup and false while the cell's value changes; in the second
// case the value is taken from the editor. The customer's and the supplier's penalties have
// separate schedules. Nothing is done unless the row is being edited.
void TvkoOrderBookTransferOrderEditBox::SeatPenaltyEdited(bool Customer, bool Done, TgarCustomEdit* Editor) {
  TpulCustomDataFrame* F = GetTouristDataFrame();
  TDataSet* Orders = Order();
  if (!F || !F->IsEditing() || !Orders || !Editor) return;
  TDataSet& Row = *F->GetDataSet();
  // A penalty typed by hand is no longer the schedule's.
  if (Customer) {
    if (Done) ClearCustomerPenaltyScheduleOnSet(*Orders, Row);
    else ClearCustomerPenaltyScheduleOnEdit(*Orders, Row, Editor->EditValue());
  } else if (Done) {
    ClearSupplierPenaltyScheduleOnSet(*Orders, Row);
  } else {
    ClearSupplierPenaltyScheduleOnEdit(*Orders, Row, Editor->EditValue());
  }
}

void TvkoOrderBookTransferOrderEditBox::ConfirmSeat(bool Checked) {
  TpulCustomDataFrame* F = GetTouristDataFrame();
  TDataSet* T = TouristRows();
  if (!F || !T || !T->Active() || T->IsEmpty()) return;
  // Taken once, so that seats confirmed together carry the same moment.
  const Variant Now = Variant(TDateTime(OrderBookNowUTC().Value));
  // The seats of one car (an individual transfer, one without a contract) are confirmed together.
  if (IsIndividualTransfer() || GetTransferType() == 2) {
    if (!Checked) {
      ClearAllConfirmations();
    } else if (ConfirmWarning("Признак \"Подтверждено\" будет проставлен у всех туристов заказа. Продолжить?")) {
      SetFieldOnAllRows({{"IsConfirmed", Variant(true)}, {"ConfirmationDateTime", Now}});
    } else if (F->IsEditing() || F->Edit()) {
      T->FieldByName(BookField::IsConfirmed)->SetValue(Variant(false));
      F->Apply();
    }
  } else if (F->IsEditing() || F->Edit()) {
    // The mark and its moment are written together: a seat that is no longer confirmed must not
    // keep the time of its confirmation.
    T->FieldByName(BookField::IsConfirmed)->SetValue(Variant(Checked));
    T->FieldByName(BookField::ConfirmationDateTime)->SetValue(Checked ? Now : Variant::Null());
    F->Apply();
  }
  // The column draws a value worked out from the row and is not bound to the field, so the grid is
  // told to draw it again.
  dgTransfer->viewport()->update();
}

// ---- seats and tourists ------------------------------------------------------------------------------

std::string TvkoOrderBookTransferOrderEditBox::TouristName(const Variant& TouristId) {
  auto A = Access();
  TDataSet* T = A && A->GetTouristDataFrame() ? A->GetTouristDataFrame()->GetDataSet() : nullptr;
  if (!T || !T->Active() || !Has(TouristId)) return std::string();
  const TBookmark Mark = T->GetBookmark();
  std::string Name;
  for (T->First(); !T->Eof(); T->Next())
    if (IntOf(FieldOf(T, BookField::Id)) == IntOf(TouristId)) {
      Name = GetFieldTextIn(T->FindField(BookField::FullName_multilanguage), VkcCurrentLanguage());
      break;
    }
  T->GotoBookmark(Mark);
  return Name;
}

Variant TvkoOrderBookTransferOrderEditBox::FindFreeTourist(bool NoSeat) {
  std::vector<int32_t> Seated;
  // Annulled rows are left out, so their tourist is free and can be seated on the transfer again.
  if (TDataSet* T = TouristRows(); T && T->Active()) {
    const TBookmark Mark = T->GetBookmark();
    for (T->First(); !T->Eof(); T->Next())
      if (!VarToBoolOrFalse(FieldOf(T, BookField::IsAvoided)) && Has(FieldOf(T, BookField::TouristId))) Seated.push_back(IntOf(FieldOf(T, BookField::TouristId)));
    T->GotoBookmark(Mark);
  }
  std::vector<int32_t> Candidates = LinkedTourists();
  // All tourists of the book come into question only if nothing is linked. Linked orders without
  // tourists leave the list empty, so that nobody from outside them is seated unasked.
  if (Candidates.empty() && !HasLinkedTourists()) {
    auto A = Access();
    TDataSet* T = A && A->GetTouristDataFrame() ? A->GetTouristDataFrame()->GetDataSet() : nullptr;
    if (T && T->Active()) {
      const TBookmark Mark = T->GetBookmark();
      for (T->First(); !T->Eof(); T->Next()) Candidates.push_back(IntOf(FieldOf(T, BookField::Id)));
      T->GotoBookmark(Mark);
    }
  }
  // The candidates who already have a row are left out, and the first one left is taken, so
  // repeated calls go through the tourists in the book's order.
  for (int32_t Id : TransferTouristsToSeat(Candidates, Seated)) {
    // A tourist without a seat must be young enough for it.
    if (NoSeat) {
      const Variant Age = OfferValue(Value(BookField::TransferId), "NoSeatAge");
      // A transfer without an age for this takes nobody without a seat, so no candidate passes.
      if (!Has(Age)) continue;
      if (IntOf(TouristTypeOf(Variant(Id))) != 2) continue;
    }
    return Variant(Id);
  }
  return Variant::Null();
}

Variant TvkoOrderBookTransferOrderEditBox::TouristTypeOf(const Variant& TouristId) {
  auto A = Access();
  TDataSet* T = A && A->GetTouristDataFrame() ? A->GetTouristDataFrame()->GetDataSet() : nullptr;
  Variant Birth = Variant::Null();
  if (T && T->Active() && Has(TouristId)) {
    const TBookmark Mark = T->GetBookmark();
    for (T->First(); !T->Eof(); T->Next())
      if (IntOf(FieldOf(T, BookField::Id)) == IntOf(TouristId)) {
        Birth = FieldOf(T, BookField::BirthDate);
        break;
      }
    T->GotoBookmark(Mark);
  }
  Variant Type = Variant::Null();
  const Variant Transfer = Value(BookField::TransferId);
  if (Has(Birth) && LocateOffer(Transfer)) {
    try {
      // The start stands for both ends of the period, so the age is taken on the day of the
      // transfer, by the method that the offer names.
      const Variant Start = Value(BookField::DepartureDateTime);
      FindTouristTypeByAge(Start, Start, IntOf(FOffers->FieldByName(TranspField::TouristAgeMethod)->Value()), Birth,
                           GetNestedDataSet(*FOffers, TranspField::vkc_TransferTouristTypeAvail), "TouristTypeId", Type);
    } catch (const std::exception&) {
      Type = Variant::Null();
    }
  }
  // Without an age rule the tourist takes an adult seat.
  return Has(Type) ? Type : Variant(1);
}

bool TvkoOrderBookTransferOrderEditBox::CheckPlaceCount(int32_t Position, std::string& ErrorText) {
  const int32_t Max = GetMaxSeatQuantity();
  if (IntOf(Value(BookField::SeatQuantity)) != Max) return true;
  ErrorText = TransferPlaceCountText(Max, Position);
  return false;
}

bool TvkoOrderBookTransferOrderEditBox::AddTourist(bool NoSeat, const Variant& TouristId, const Variant& TouristTypeId) {
  // Adds one tourist row and, outside MakeOrder, one to the quantity. The steps that can be
  // refused by a limit or by the user come before the row is made: the limits, the search for a
  // tourist and the consent to a confirmation. A refusal there leaves no half-filled row behind.
  TpulCustomDataFrame* F = GetDataFrame();
  TpulCustomDataFrame* TF = GetTouristDataFrame();
  if (!F || !TF || !Order() || !Order()->Active() || Order()->IsEmpty()) return false;
  if (!F->IsEditing() && !F->Edit()) return false;
  if (GetTransferType() != 2 && !Has(Value(BookField::TransferId))) return false;
  int32_t NoSeatCount = 0;
  if (TDataSet* T = TouristRows(); T && T->Active())
    for (T->First(); !T->Eof(); T->Next())
      if (IntOf(FieldOf(T, BookField::TouristTypeId)) == 2) ++NoSeatCount;
  const int32_t Seats = IntOf(Value(BookField::SeatQuantity));
  // During MakeOrder the quantity already holds the number wanted. With 4 seats wanted in a car
  // for 4, this test would refuse the very first one, so it applies only to tourists added later.
  if (!NoSeat && IsIndividualTransfer() && !FMakingOrder && Seats >= GetMaxSeatQuantity()) {
    ShowWarning("Количество мест для данного трансфера не может превышать " + std::to_string(GetMaxSeatQuantity()));
    return false;
  }
  // Each tourist without a seat needs one with a seat: with 2 seats and 2 tourists without, a
  // third is refused.
  if (NoSeat && NoSeatCount >= Seats) {
    ShowWarning("Число туристов без места не может превышать число туристов с местом!");
    return false;
  }
  Variant Tourist = Has(TouristId) ? TouristId : FindFreeTourist(NoSeat);
  // Nobody is left to place. A seat may still be added empty, for the user to name its tourist,
  // but a row without a seat means nothing without its tourist.
  if (!Has(Tourist)) {
    if (NoSeat) {
      ShowWarning("В заявке больше нет туристов, подходящих по возрасту под категорию \"Турист без места\"!");
      return false;
    }
    if (!ConfirmWarning(HasLinkedTourists() ? "Все возможные туристы заказа размещены, необходимо указать туриста самостоятельно. "
                                            : "Все туристы заявки размещены, необходимо указать туриста самостоятельно."))
      return false;
  }
  // A seat of a transfer that needs confirmation is ordered once the user agreed to it.
  Variant Answer = Variant::Null();
  // A tourist without a seat takes no place that would have to be confirmed, so no question is
  // asked and the mark stays empty.
  if (!NoSeat) {
    bool Cancelled = false;
    Answer = AskNeedConfirmation(Cancelled);
    if (Cancelled) return false;
  }
  if (!TF->New()) return false;
  TDataSet* T = TF->GetDataSet();
  T->FieldByName(BookField::TransferOrderId)->SetValue(Value(BookField::Id));
  T->FieldByName(BookField::IsAvoided)->SetValue(Variant(false));
  bool ByRequest = false;
  // Such a seat, or one ordered after the stop by request, awaits its confirmation.
  if (!NoSeat && (Has(Answer) || (IsTransferInStopSale(Value(BookField::TransferId), ByRequest) && ByRequest)))
    T->FieldByName(BookField::IsConfirmed)->SetValue(Variant(false));
  if (Has(Tourist)) T->FieldByName(BookField::TouristId)->SetValue(Tourist);
  // Type 2 marks the row as one without a seat, whatever type was passed. Otherwise a given type
  // goes before the one found by age.
  T->FieldByName(BookField::TouristTypeId)->SetValue(NoSeat ? Variant(2) : Has(TouristTypeId) ? TouristTypeId : TouristTypeOf(Tourist));
  if (!TF->Apply()) return false;
  // A tourist without a seat does not count in the quantity. MakeOrder sets the quantity itself
  // when it has finished.
  if (!FMakingOrder && !NoSeat) Set(BookField::SeatQuantity, Variant(Seats + 1));
  return true;
}

// Places the order: it adds a row for each seat wanted and then locks the route, the type and the
// transfer. A transfer with a contract needs its transfer, one without needs its once-only
// supplier, as each is what the seats are bought under.
bool TvkoOrderBookTransferOrderEditBox::MakeOrder() {
  if (GetTransferType() != 2 && !Has(Value(BookField::TransferId))) {
    ShowError("Необходимо указать трансфер");
    return false;
  }
  if (GetTransferType() == 2 && !Has(Value(BookField::OnceOnlySupplierId))) {
    ShowError("Необходимо указать разового поставщика");
    return false;
  }
  TpulCustomDataFrame* F = GetDataFrame();
  if (!F->IsEditing() && !F->Edit()) return false;
  const int32_t Wanted = IntOf(Value(BookField::SeatQuantity));
  if (Wanted <= 0) return false;
  int32_t Added = 0;
  // The need of a confirmation is asked once for all the seats.
  FConfirmAnswer = Variant::Null();
  {
    // The mark tells AddTourist that the quantity already holds the final number. The loop ends at
    // the first seat refused, and the quantity then becomes the number placed: 5 wanted and 3
    // placed leave 3. With none placed the order stays open.
    const TpulRestoreValue MakingOrder(FMakingOrder, true);
    while (Added < Wanted && AddTourist(false, Variant::Null(), Variant::Null())) ++Added;
  }
  if (Added == 0) return false;
  Set(BookField::SeatQuantity, Variant(Added));
  SetOrderedState(true);
  // An individual transfer meets its tourists by the first one's name.
  if (IsIndividualTransfer() && MeetingConditionsText().find('%') != std::string::npos && !Has(Value(BookField::Nameboard))) {
    TDataSet* T = TouristRows();
    T->First();
    Set(BookField::Nameboard, Variant(NameBoardOf(TouristName(FieldOf(T, BookField::TouristId)))));
  }
  Set(BookField::OrderDateTime, Variant(OrderBookNowUTC()));
  UpdateTouristButtons();
  return true;
}

bool TvkoOrderBookTransferOrderEditBox::CancelOrder() {
  TpulCustomDataFrame* TF = GetTouristDataFrame();
  TDataSet* T = TouristRows();
  if (TF && T && T->Active())
    while (!T->IsEmpty()) {
      // The first row is taken each time, because a delete shortens the set. A row that cannot be
      // deleted ends the cancelling with the order still shown as placed.
      T->First();
      if (!TF->Delete()) return false;
    }
  SetOrderedState(false);
  Set(BookField::OrderDateTime, Variant::Null());
  Set(BookField::SeatQuantity, Variant::Null());
  UpdateTouristButtons();
  return true;
}

void TvkoOrderBookTransferOrderEditBox::ReserveClick() {
  if (IsOrdered()) {
    SetOrderedState(true);  // the button stays down until the order is cancelled
    if (ConfirmWarning("Отменить заказ №" + FormatOrderNumber(FieldOf(BookDataSet(), BookField::DocNumber), Value(BookField::OrderNumber), Variant::Null()) +
                       "?"))
      CancelOrder();
    return;
  }
  // The click has already pressed the button down. It is released until MakeOrder has succeeded,
  // so a refused order does not look placed.
  SetOrderedState(false);
  CheckLinkedOrderDates();
  MakeOrder();
}

void TvkoOrderBookTransferOrderEditBox::UpdateTouristButtons() {
  const bool Open = Order() && Order()->Active() && !Order()->IsEmpty();
  const bool Annulled = VarToBoolOrFalse(Value(BookField::IsAvoided));
  bAddTourist->setEnabled(Open && IsOrdered() && !Annulled);
  // Tourists without a seat are possible only on a transfer whose offer gives an age for them, as
  // FindFreeTourist asks for the same value.
  bAddTouristNoSeat->setEnabled(Open && IsOrdered() && !Annulled && GetTransferType() != 2 &&
                                Has(OfferValue(Value(BookField::TransferId), "NoSeatAge")));
  TDataSet* T = TouristRows();
  const bool Row = Open && T && T->Active() && !T->IsEmpty();
  const bool RowAnnulled = Row && VarToBoolOrFalse(FieldOf(T, BookField::IsAvoided));
  bDeleteTouristSeat->setEnabled(Row);
  bDelTouristNoSeat->setEnabled(Row && !RowAnnulled && IntOf(FieldOf(T, BookField::TouristTypeId)) == 2);
  bAnnulTouristSeat->setEnabled(Row && !Annulled && !RowAnnulled && IsOrderStored());
  const bool HasOffer = Has(Value(BookField::TransferId)) || Has(Value(BookField::OnceOnlySupplierId));
  // On a placed order the button serves for cancelling. An open one needs a transfer or a
  // once-only supplier and at least one seat before it can be ordered.
  bDoOrder->setEnabled(Open && !Annulled && (IsOrdered() || (HasOffer && IntOf(Value(BookField::SeatQuantity)) > 0)));
  bool ByRequest = false;
  // Without loaded offers the stop of sale cannot be told, so the label stays empty on a stored
  // order until its offers are read.
  const bool Stop = Has(Value(BookField::TransferId)) && FOffers->Active() && IsTransferInStopSale(Value(BookField::TransferId), ByRequest);
  lStopSale->setText(Stop ? (ByRequest ? "Остановка продажи: места под запрос" : "Остановка продажи") : "");
}

// ---- single seats ---------------------------------------------------------------------------------------

TvkoTransferSeatRow TvkoOrderBookTransferOrderEditBox::CurrentSeatRow() {
  TDataSet* T = TouristRows();
  // A snapshot of the current row and its order for the rules on deleting and annulling. The
  // callers have to make sure that there is a row, as the dataset is used here without a test.
  TvkoTransferSeatRow Row;
  Row.TransferType = GetTransferType();
  Row.IsConfirmed = FieldOf(T, BookField::IsConfirmed);
  Row.IsAvoided = VarToBoolOrFalse(FieldOf(T, BookField::IsAvoided));
  Row.HasCustomerPenalty = Has(FieldOf(T, BookField::CustomerPenaltySum));
  Row.OrderStored = IsOrderStored();
  Row.HasCostValue = Has(Value(BookField::Cost));
  const int32_t Invoice = GetOrderInvoiceState();
  Row.Invoiced = Invoice >= 3 && Invoice <= 8;
  Row.LastRow = T->RecordCount() == 1;
  return Row;
}

int32_t TvkoOrderBookTransferOrderEditBox::NoSeatCount() {
  // Counts live rows only: an annulled tourist without a seat no longer needs a seated one beside
  // him.
  int32_t Count = 0;
  TDataSet* T = TouristRows();
  if (!T || !T->Active()) return 0;
  const TBookmark Mark = T->GetBookmark();
  for (T->First(); !T->Eof(); T->Next())
    if (IntOf(FieldOf(T, BookField::TouristTypeId)) == 2 && !VarToBoolOrFalse(FieldOf(T, BookField::IsAvoided))) ++Count;
  T->GotoBookmark(Mark);
  return Count;
}

bool TvkoOrderBookTransferOrderEditBox::DeleteSelectedSeat(bool NoSeatOnly) {
  // Deletes the chosen row where the rules allow it, or offers to annul it where they do not. A
  // tourist without a seat leaves the quantity as it is.
  TpulCustomDataFrame* F = GetTouristDataFrame();
  TDataSet* T = TouristRows();
  if (!F || !T || !T->Active() || T->IsEmpty()) return false;
  const bool NoSeat = IntOf(FieldOf(T, BookField::TouristTypeId)) == 2;
  if (NoSeatOnly && !NoSeat) return false;
  const int32_t Seats = IntOf(Value(BookField::SeatQuantity));
  // With as many tourists without a seat as seats, taking one seat away would break the balance: 2
  // and 2 would become 1 seat for 2 without one.
  if (!NoSeat && Seats == NoSeatCount()) {
    ShowWarning("Число туристов без места не может превышать число туристов с местом!");
    return false;
  }
  // Taken before the row is deleted, since the quantity is still to be corrected afterwards by
  // what the row was.
  const TvkoTransferSeatRow Row = CurrentSeatRow();
  const TvkoTransferSeatDelete D = CanDeleteTransferSeat(Row);
  if (!D.Allowed) {
    // What may not go may perhaps be annulled: the whole order when it is the last row.
    if (CanAnnulTransferSeat(Row, NoSeat, IsIndividualTransfer(), Seats) && D.OnlyAnnul) {
      if (!ConfirmContinue("Данное место можно только аннулировать.", true)) return false;
      return Row.LastRow ? AvoidOrder() : AvoidSelectedSeat();
    }
    ShowWarning("Нельзя удалить или аннулировать место");
    return false;
  }
  if (!NoSeat && !Row.IsAvoided && IsOrderStored() && Seats == 1) {
    ShowWarning("Удаление последнего места в заказе запрещено. Удалите или аннулируйте заказ.");
    return false;
  }
  // The quantity belongs to the order row, so that row has to be open for editing before the
  // tourist row goes. If it is refused, nothing has been deleted yet.
  if (!GetDataFrame()->IsEditing() && !GetDataFrame()->Edit()) return false;
  if (!F->Delete()) return false;
  if (!NoSeat && !Row.IsAvoided && Seats > 0) Set(BookField::SeatQuantity, Variant(Seats - 1));
  // An order without rows is no longer placed: cancelling frees the route and the transfer and
  // also empties the quantity and the moment of ordering.
  if (T->IsEmpty()) CancelOrder();
  return true;
}

bool TvkoOrderBookTransferOrderEditBox::AvoidSelectedSeat() {
  TpulCustomDataFrame* F = GetTouristDataFrame();
  TDataSet* T = TouristRows();
  if (!F || !T || !T->Active() || T->IsEmpty() || !IsOrderStored() || VarToBoolOrFalse(FieldOf(T, BookField::IsAvoided))) return false;
  const int32_t Seats = IntOf(Value(BookField::SeatQuantity));
  const bool NoSeat = IntOf(FieldOf(T, BookField::TouristTypeId)) == 2;
  // The seats of an individual ride (or one without a contract) are not priced one by one: they go.
  if ((IsIndividualTransfer() || IsNonStandardTransfer()) && Seats > 1) {
    // The rules for deleting are asked here, because on this branch the seat will be deleted and
    // not annulled.
    if (!CanDeleteTransferSeat(CurrentSeatRow()).Allowed) {
      ShowWarning("Нельзя удалить или аннулировать место");
      return false;
    }
    if (!ConfirmContinue("Данное место можно только удалить.", true)) return false;
    if (!GetDataFrame()->IsEditing() && !GetDataFrame()->Edit()) return false;
    if (!F->Delete()) return false;
    if (!NoSeat) Set(BookField::SeatQuantity, Variant(Seats - 1));
    return true;
  }
  if (!NoSeat && Seats == NoSeatCount()) {
    ShowWarning("Число туристов без места не может превышать число туристов с местом!");
    return false;
  }
  // The row by its key: putting the order into editing reads its rows again.
  const Variant RowId = FieldOf(T, BookField::Id);
  if (!GetDataFrame()->IsEditing() && !GetDataFrame()->Edit()) return false;
  if (!T->Locate(BookField::Id, RowId, 0)) return false;
  const auto A = Access();
  const bool Done = AvoidTransferOrderPlaces(F, IsAgencyOwnSupplier(), dynamic_cast<IvkoCDSLookup*>(A.get()));
  // The row may now be one that the record filter hides, so the grid works out its rows again.
  dgTransfer->DataController()->Rebuild();
  UpdateTouristButtons();
  return Done;
}

void TvkoOrderBookTransferOrderEditBox::ShowAvoidanceColumns(bool Show) {
  for (const char* Name : {"gvVko_transferordertouristAvoidanceDateTime", "gvVko_transferordertouristCustomerPenaltyValue",
                           "gvVko_transferordertouristSupplierPenaltyValue"})
    if (TgarGridColumn* C = dgTransfer->DataController()->ColumnByName(Name)) dgTransfer->SetColumnVisible(C, Show);
}

void TvkoOrderBookTransferOrderEditBox::SetShowAvoided(bool Value) {
  TvkoOrderItemEditBox::SetShowAvoided(Value);
  // The record filter asks ShowAvoided, so the base must have taken the new value before the rows
  // are worked out again.
  dgTransfer->DataController()->Rebuild();
  ShowAvoidanceColumns(Value);
}

// ---- checks of a save ----------------------------------------------------------------------------------

bool TvkoOrderBookTransferOrderEditBox::IsSupplierMissing() {
  return !Has(Value(BookField::SupplierId)) && !Has(Value(BookField::OrgId)) && !Has(Value(BookField::OnceOnlySupplierId));
}

bool TvkoOrderBookTransferOrderEditBox::ValidateOrder(std::string& Message) {
  // Stops at the first value not given and leaves its text in Message; the order of the checks is
  // the order in which the user meets the messages. An order that is not being edited passes,
  // because it has no changes to check.
  if (!TvkoOrderItemEditBox::ValidateOrder(Message)) return false;
  TDataSet* D = Order();
  if (!D || !D->Active() || D->IsEmpty() || !Editing(D)) return true;
  // Comes before the checks, so that an input hidden by its mode can neither satisfy one of them
  // nor be saved.
  ClearHiddenInputs();
  const TvkoTransferRouteKind K = TransferRouteKind(FRoute);
  const bool NonStandard = IsNonStandardTransfer();
  auto Missing = [&](const char* Text) {
    Message = Text;
    return false;
  };
  // A typed name stands for the hotel only on a transfer without a contract, since one with a
  // contract goes to a hotel of the list.
  if (K.DepartureHotel && Has(Value(BookField::DeparturePointId)) && !Has(Value(BookField::DepartureHotelId)) &&
      !(NonStandard && Has(Value(BookField::DepartHotelName_multilanguage))))
    return Missing("Не указан отель отправления");
  if (!K.DepartureHotel && Has(Value(BookField::DeparturePointId)) && !Has(Value(BookField::DeparturePortId)))
    return Missing("Не указан порт отправления");
  if (K.ArrivalHotel && Has(Value(BookField::ArrivalPointId)) && !Has(Value(BookField::ArrivalHotelId)) &&
      !(NonStandard && Has(Value(BookField::ArrivalHotelName_multilanguage))))
    return Missing("Не указан отель прибытия");
  if (!K.ArrivalHotel && Has(Value(BookField::ArrivalPointId)) && !Has(Value(BookField::ArrivalPortId))) return Missing("Не указан порт прибытия");
  if (!Has(Value(BookField::DepartureDateTime))) return Missing("Не указано начало трансфера");
  TDataSet* T = TouristRows();
  if (T && T->Active())
    for (T->First(); !T->Eof(); T->Next())
      if (!Has(FieldOf(T, BookField::TouristTypeId))) return Missing("Поле не может быть пустым");
  if (NonStandard ? !Has(Value(BookField::OnceOnlySupplierId)) : !Has(Value(BookField::TransferId)))
    return Missing(NonStandard ? "Не указан разовый поставщик" : "Не указан трансфер");
  if (!T || !T->Active() || T->IsEmpty()) return Missing("Невозможно сохранение заказа трансфера без мест");
  if (!Has(Value(BookField::ForConnect))) return Missing("Не заполнено поле \"Для связи\"");
  // The nameboard is asked for only if the meeting conditions have a place for it, the '%'. On a
  // transfer without a contract an agency is not held to it.
  if ((IsIndividualTransfer() || (NonStandard && GetApplicationEnvironmentKind() != 1)) && MeetingConditionsText().find('%') != std::string::npos &&
      !Has(Value(BookField::Nameboard)))
    return Missing("Не заполнено поле \"Табличка\"");
  if (!Has(Value(BookField::SeatQuantity))) return Missing("Не указано количество мест");
  return true;
}

// ---- the transfer back -----------------------------------------------------------------------------

bool TvkoOrderBookTransferOrderEditBox::OfferLinkedTransferOrder() {
  // The lists are read again, because the save may have given the orders other ids or brought new
  // ones.
  FillLinkedOrderLists();
  std::vector<TvkoTransferTranspRow> Transport;
  for (FTranspOrders->First(); !FTranspOrders->Eof(); FTranspOrders->Next())
    Transport.push_back({IntOf(FTranspOrders->FieldByName(BookField::Id)->Value()), FTranspOrders->FieldByName(BookField::BackTranspOrderId)->Value(),
                         VarToBoolOrFalse(FTranspOrders->FieldByName(BookField::IsBackTranspOrder)->Value()),
                         VarToBoolOrFalse(FTranspOrders->FieldByName(BookField::IsAvoided)->Value())});
  std::vector<TvkoTransferRow> Transfers;
  TDataSet* D = Order();
  if (D && D->Active()) {
    // The book's transfers are read from the dataset that the box itself edits. Its position is
    // put back, as the link asked for below has to be that of the order just saved.
    const TBookmark Mark = D->GetBookmark();
    for (D->First(); !D->Eof(); D->Next())
      Transfers.push_back({IntOf(FieldOf(D, BookField::OrderNumber)), FieldOf(D, BookField::LinkedDepartureTranspOrderId),
                           FieldOf(D, BookField::LinkedArrivalTranspOrderId), VarToBoolOrFalse(FieldOf(D, BookField::IsAvoided))});
    D->GotoBookmark(Mark);
  }
  if (!OfferReturnTransfer(Value(BookField::LinkedDepartureTranspOrderId), Transport, Transfers)) return false;
  const int32_t Type = GetTransferType();
  if (!ConfirmWarning(ReturnTransferQuestion(Type))) return false;
  TvkoOrderBookEditFrame* Editor = OrderBookEditorOf(parent());
  // Left for AddOrder, which uses both up: the transfer back has the same type and takes route 0,
  // from the hotel to the port.
  FPresetType = Type;
  FPresetRoute = 0;
  if (!(Editor ? Editor->AddNewOrder() : AddOrder())) return false;
  // The new order is not offered a transfer back of its own.
  FReturnOffered = true;
  return CreateReturnTransfer();
}

bool TvkoOrderBookTransferOrderEditBox::CreateReturnTransfer() {
  FInternal = true;
  eRoute->setCurrentIndex(0);
  FInternal = false;
  // Called directly, because the combo may already stand on route 0 and would then report no
  // change.
  SetRoute(0);
  FillLinkedOrderLists();
  // A single stay is linked without asking. With several the choice is the user's: the warning
  // below ends the automatic part, and the new order stays open for it.
  if (FAbodeOrders->RecordCount() == 1) {
    FAbodeOrders->First();
    // Set without FInternal on purpose: LinkChanged then runs as on the user's own choice and
    // fills the hotel, the town, the hour and the start.
    eLinkedDepAbodeOrder->SetEditValue(FAbodeOrders->FieldByName(BookField::Id)->Value());
  }
  // The return leg of the first transport order that has one.
  Variant Return = Variant::Null();
  for (FTranspOrders->First(); !FTranspOrders->Eof(); FTranspOrders->Next())
    if (Has(FTranspOrders->FieldByName(BookField::BackTranspOrderId)->Value())) {
      Return = FTranspOrders->FieldByName(BookField::BackTranspOrderId)->Value();
      break;
    }
  if (Has(Return)) eLinkedArrivalTranspOrder->SetEditValue(Return);
  if (!Has(Value(BookField::LinkedDepartureAbodeOrderId))) {
    ShowWarning("Необходимо указать проживание");
    return false;
  }
  if (!Has(Value(BookField::LinkedArrivalTranspOrderId))) {
    ShowWarning("Необходимо указать рейс");
    return false;
  }
  // One seat for each tourist of the linked orders, so that MakeOrder places just these. The
  // number has to be written after the links, from which the tourists are found.
  Set(BookField::SeatQuantity, Variant(static_cast<int32_t>(LinkedTourists().size())));
  // Ordered once: a second ordering would place the same tourists again.
  if (IsOrdered()) return true;
  CheckLinkedOrderDates();
  return MakeOrder();
}

bool TvkoOrderBookTransferOrderEditBox::CreateForTranspOrder() {
  FillLinkedOrderLists();
  // Links and places a transfer where the book leaves no choice, with one stay and one flight.
  // Route 2 runs from the port to the hotel and route 0 from the hotel to the port; for any other
  // route nothing is done. With more than one stay or flight the side is left open, and a warning
  // names what has to be chosen.
  const int32_t R = Route();
  if (R != 0 && R != 2) return false;
  const bool FromPort = R == 2;
  Variant Abode = Variant::Null();
  if (FAbodeOrders->RecordCount() == 1) {
    FAbodeOrders->First();
    Abode = FAbodeOrders->FieldByName(BookField::Id)->Value();
  }
  // The only flight of the book: a round trip counts once, its outbound leg on the way there and
  // its return leg on the way back.
  Variant Flight = Variant::Null();
  int Flights = 0;
  for (FTranspOrders->First(); !FTranspOrders->Eof(); FTranspOrders->Next()) {
    if (VarToBoolOrFalse(FTranspOrders->FieldByName(BookField::IsBackTranspOrder)->Value())) continue;
    ++Flights;
    const Variant Back = FTranspOrders->FieldByName(BookField::BackTranspOrderId)->Value();
    // With rows 5 (back 6) and 6 there is one flight: the way from the port takes 5, the way to it
    // 6. A flight without a return leg gives its own row for either way.
    Flight = FromPort || !Has(Back) ? FTranspOrders->FieldByName(BookField::Id)->Value() : Back;
  }
  if (Flights != 1) Flight = Variant::Null();
  if (FromPort) {
    if (Has(Flight)) eLinkedDepTranspOrder->SetEditValue(Flight);
    if (Has(Abode)) eLinkedArrivalAbodeOrder->SetEditValue(Abode);
    if (!Has(Value(BookField::LinkedDepartureTranspOrderId))) {
      ShowWarning("Необходимо указать рейс");
      return false;
    }
    if (!Has(Value(BookField::LinkedArrivalAbodeOrderId))) {
      ShowWarning("Необходимо указать проживание");
      return false;
    }
  } else {
    if (Has(Abode)) eLinkedDepAbodeOrder->SetEditValue(Abode);
    if (Has(Flight)) eLinkedArrivalTranspOrder->SetEditValue(Flight);
    if (!Has(Value(BookField::LinkedDepartureAbodeOrderId))) {
      ShowWarning("Необходимо указать проживание");
      return false;
    }
    if (!Has(Value(BookField::LinkedArrivalTranspOrderId))) {
      ShowWarning("Необходимо указать рейс");
      return false;
    }
  }
  int32_t Seats = static_cast<int32_t>(LinkedTourists().size());
  const int32_t Max = GetMaxSeatQuantity();
  // A car may hold fewer than are linked: 6 tourists and a maximum of 4 give 4 seats, and the
  // others stay without a place on this transfer.
  if (IsIndividualTransfer() && Max > 0) Seats = std::min(Seats, Max);
  Set(BookField::SeatQuantity, Variant(Seats));
  if (IsOrdered()) return true;
  CheckLinkedOrderDates();
  return MakeOrder();
}

bool TvkoOrderBookTransferOrderEditBox::ExecuteOrderAvoidance() {
  const bool Agency = GetApplicationEnvironmentKind() == 1;
  if (Agency && IsNonStandardTransfer()) {
    // The refusal is shown here and then aborts, so the caller does not go on as it might after an
    // ordinary false.
    ShowError(TransferAgencyAnnulRefusal());
    Abort();
  }
  auto A = Access();
  if (!A || !Order() || !Order()->Active() || Order()->IsEmpty()) return false;
  return ExecuteOrderBookAvoidance({IntOf(Value(BookField::OrderNumber))}, *A, Agency, LanguageIdToCode(GetCurrentLanguage()));
}

void RegisterTransferOrderBoxes() {
  // The factories form a chain: this one keeps the factory registered before and passes on the
  // order types that it does not handle. A type unknown to the whole chain gives null. Registering
  // twice would only add a link that is not reached for type 103.
  auto Previous = OrderBoxFactory();
  OrderBoxFactory() = [Previous](int32_t OrderType, QWidget* Parent) -> TvkoOrderBookServiceLinkBox* {
    if (OrderType == 103) return new TvkoOrderBookTransferOrderEditBox(Parent);
    return Previous ? Previous(OrderType, Parent) : nullptr;
  };
}
