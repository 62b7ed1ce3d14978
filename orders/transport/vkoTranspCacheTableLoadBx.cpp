/*
 * Searches transport offers for a trip and lets the user pick one. FindClick checks the entered
 * dates and passengers and builds a TvkoTranspCacheSearch, and Search sends it to the order book
 * module, loads the answer into dsTranspCacheTableLoad and has FillOffers show it. The offer grid
 * and FOfferIds run in parallel, so the current row gives the offer's Id, by which FillTrips,
 * SelectedOfferValue and GetSelectedOffer find its data again. Those methods move the cursors of
 * the shared nested sets, so none of them relies on where a cursor was left. The dialog at the end
 * wraps the box and accepts once an offer is selected.
 */
#include "orders/transport/vkoTranspCacheTableLoadBx.h"

#include <QCheckBox>
#include <QDate>
#include <QDateEdit>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QTableWidget>
#include <QVBoxLayout>

#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "orders/transport/vkoTranspReferenceLoad.h"
#include "controls/pulDialogs.h"
#include "framework/garDBClient.h"
#include "orders/boxes/vkoOrderBoxServer.h"
#include "orders/model/vkoOrderBookDataSets.h"
#include "orders/model/vkoReferenceBookItems.h"
#include "orders/model/vkoFieldShortcuts.h"
#include "protocol/protTransport.h"
#include "runtime/pulCodePage.h"
#include "runtime/pulExceptions.h"
#include "runtime/pulFormat.h"
#include "runtime/pulMultiLanguage.h"
#include "runtime/pulSysUtils.h"
#include "runtime/pulVariants.h"
#include "tourism/common/vkcCommonLookups.h"
#include "tourism/common/vkcReferenceBookDm.h"
#include "protocol/protOrderBookData.h"

namespace BookField = protOrderBook::Field;
namespace TranspField = protTransport::Field;

// The sign is dropped and the minutes are padded to two digits: 125 and −125 both give "2 ч 05
// мин". An empty value gives no text, while a zero gives "0 ч 00 мин".
std::string TranspTravelTimeText(const Variant& Minutes) {
  if (VarIsEmptyValue(Minutes)) return {};
  const int32_t M = std::abs(VarToIntOrZero(Minutes));
  char Buf[48];
  std::snprintf(Buf, sizeof Buf, "%d ч %.2d мин", M / 60, M % 60);
  return Buf;
}

// The return carrier is added when it has a name and that name differs from the outbound one: "A"
// and "B" give "A,B", "A" and "A" give "A".
std::string TranspCarrierNamesText(const std::string& Outbound, const std::string& Return) {
  if (Return.empty() || Return == Outbound) return Outbound;
  return Outbound + "," + Return;
}

// An empty result means the count is accepted. The limit is on the sum and includes 100 itself: 60
// adults with 40 children pass, 60 with 41 give the message.
std::string TranspPassengerCountError(int32_t Adults, int32_t Children) {
  return Adults + Children > 100 ? "Количество пассажиров не может превышать 100" : std::string();
}

// Builds the comma-separated age list the search sends, adults first, each as 30. With 2 adults, 3
// children and "5, 12" typed the result is "30,30,5,12,7". The list has exactly Adults + Children
// entries whatever was typed, because surplus ages are dropped and missing ones filled in.
std::string TranspTouristAgesText(int32_t Adults, const std::string& ChildAges, int32_t Children) {
  std::string Out;
  for (int32_t I = 0; I < Adults; ++I) Out += (Out.empty() ? "" : ",") + std::string("30");
  // The children's ages as typed (digits between any separators); a child without one is 7.
  int32_t Given = 0;
  // Collects the digits of the age being read; a non-digit ends it. Several separators in a row do
  // no harm, since an empty Part is skipped.
  std::string Part;
  // The appended comma ends the last number; without it the age at the end of the text would be
  // lost.
  for (char Ch : ChildAges + ",") {
    if (Ch >= '0' && Ch <= '9') {
      // An age keeps its first two digits, so "123" is read as 12.
      if (Part.size() < 2) Part += Ch;
    } else if (!Part.empty()) {
      // Ages beyond the number of children are read but not added: "5,8,10" with two children
      // gives 5 and 8.
      if (Given < Children) {
        Out += (Out.empty() ? "" : ",") + Part;
        ++Given;
      }
      Part.clear();
    }
  }
  // Runs after the typed ages, so the default goes to the last children, not to the first.
  for (; Given < Children; ++Given) Out += (Out.empty() ? "" : ",") + std::string("7");
  return Out;
}

// Search uses this to recognise a repeated search and skip the server call. A parameter that
// changes the request must be compared here too, or changing it alone would leave the old offers
// on screen.
bool TvkoTranspCacheSearch::operator==(const TvkoTranspCacheSearch& O) const {
  const auto& A = Params;
  const auto& B = O.Params;
  auto Same = [](const Variant& X, const Variant& Y) { return VarSameValues(X, Y); };
  return Same(A.TourId, B.TourId) && Same(A.TourPointId, B.TourPointId) && Same(A.TransportTypeId, B.TransportTypeId) &&
         Same(A.DeparturePointId, B.DeparturePointId) && Same(A.ArrivalPointId, B.ArrivalPointId) &&
         Same(A.TransportClassId, B.TransportClassId) && Same(A.DeparturePortId, B.DeparturePortId) &&
         Same(A.ArrivalPortId, B.ArrivalPortId) && Same(A.TourProductType, B.TourProductType) && Same(A.TouragencyId, B.TouragencyId) && Same(A.SubagencyId, B.SubagencyId) &&
         Same(A.CorporativeClientId, B.CorporativeClientId) && Same(A.CustomerOrgId, B.CustomerOrgId) &&
         Same(A.PriceListId, B.PriceListId) && Same(A.CurrencyId, B.CurrencyId) && Same(A.ExchangeRuleId, B.ExchangeRuleId) &&
         A.CustomerKind == B.CustomerKind && A.AcceptStopSaled == B.AcceptStopSaled && A.BeginDate == B.BeginDate &&
         A.EndDate == B.EndDate && IsRoundTrip == O.IsRoundTrip && TouristAges == O.TouristAges && Same(BaggageFilter, O.BaggageFilter);
}

// One hook for the whole program, created on the first call. It is returned by reference, so a
// caller can assign it, and Search hands it to LoadTranspReferenceData on every load.
TvkoTranspCacheTableHook& TranspCacheTableHook() {
  static TvkoTranspCacheTableHook Hook;
  return Hook;
}

namespace {

using vko_fields::ValueOf;

// Turns any empty value into Null, so that an optional argument without a value reaches the server
// in one form.
Variant Given(const Variant& V) { return VarIsEmptyValue(V) ? Variant::Null() : V; }

// Gives the display name of an Id from a named lookup set. Fields are tried in the order given and
// the first one with a value wins, so callers put the preferred name first. An empty Id gives no
// text; a missing lookup or an Id without a name gives the Id itself, so the cell still tells
// which record is meant.
std::string NameOf(const char* Lookup, const Variant& Id, std::initializer_list<const char*> Fields) {
  if (VarIsEmptyValue(Id)) return {};
  TpulCustomClientDataSet* L = FindVkcLookup(Lookup);
  if (!L) return VarToStr(Id);
  // Lookups are opened on first use, so the first name shown from one may cost a load.
  if (!L->Active()) L->Open();
  for (const char* F : Fields) {
    // A field the lookup does not have is passed over, which lets one list of names serve lookups
    // with different columns.
    if (!L->FindField(F)) continue;
    const Variant V = L->Lookup(TranspField::Id, Id, F);
    if (VarIsEmptyValue(V)) continue;
    // A field with this suffix holds the name in several languages, from which the current one is
    // taken. If the text cannot be read, the exception is swallowed and the raw value is returned
    // below, so one bad name does not stop the filling of the grid.
    if (QString::fromUtf8(F).endsWith("_multilanguage", Qt::CaseInsensitive)) {
      try {
        return WideToUtf8(GetMLText(V, VkcCurrentLanguage()));
      } catch (const std::exception&) {
      }
    }
    return VarToStr(V);
  }
  return VarToStr(Id);
}

// The empty check comes first because an empty value has no date to format; such a cell stays
// blank.
std::string DateTimeText(const Variant& V) {
  return VarIsEmptyValue(V) ? std::string() : FormatDateTime("dd.mm.yyyy hh:nn", TDateTime(V.AsDouble()));
}

// Classes other than 1 and 2 are shown as their own value, and an empty class as blank.
std::string CacheClassText(const Variant& Class) {
  switch (VarToIntOrZero(Class)) {
  case 1: return "Эконом";
  case 2: return "Бизнес";
  default: return VarToTextDef(Class, "");
  }
}

// A missing price and a zero price are different: the first gives the "not found" text, the second
// is formatted as an amount with two decimals. The currency follows after a space when its name is
// known.
std::string CostText(const Variant& Cost, const Variant& CurrencyId) {
  if (VarIsEmptyValue(Cost)) return "Цена не найдена";
  char Buf[64];
  std::snprintf(Buf, sizeof Buf, "%.2f", Cost.AsDouble());
  const std::string Currency = NameOf("cdsCurrencyLookup", CurrencyId, {"ShortName", "Name"});
  return std::string(Buf) + (Currency.empty() ? "" : " " + Currency);
}

// The position of a caption is its column number, and FillOffers writes cells by that number. A
// caption inserted in the middle shifts the later ones, so BackOfferColumns, the column constants
// and the cell numbers in FillOffers have to move with it.
const char* const OfferCaptions[] = {"Авиакомпания", "Класс места", "Вылет",   "Прилёт",  "Время в пути",
                                     "Пересадка",    "Услуги",      "Цена",    "Требует подтверждения",
                                     "Вылет обратно", "Прилёт обратно", "Время в пути обратно", "Тур",
                                     "Класс места обратно", "Пересадка обратно", "Услуги обратно", "Срок бронирования",
                                     "Срок бронирования обратно", "₽", "₽ обратно"};
// The offer grid's columns that tell of the return trip, of a remote trip's time limit, and the
// on-arrival payment marks.
constexpr int BackOfferColumns[] = {9, 10, 11, 13, 14, 15, 17, 19};
// Indexes into OfferCaptions. Column 17 is also in BackOfferColumns, but its visibility depends on
// remote offers as well and is settled last in FillOffers.
constexpr int TimeLimitColumn = 16, BackTimeLimitColumn = 17, OnArrivalColumn = 18, BackOnArrivalColumn = 19;

// A remote trip's time limit is the carrier's, in UTC.
std::string TimeLimitText(const Variant& V) {
  // The suffix is added to a real time only; otherwise an offer without a limit would show a lone
  // "UTC".
  const std::string Text = DateTimeText(V);
  return Text.empty() ? Text : Text + " UTC";
}
// As in the offer grid, the order is the column order that FillTrips writes by number, for both
// trip tables.
const char* const TripCaptions[] = {"Авиакомпания", "Рейс", "Вылет", "Порт вылета", "Прилёт", "Порт прилёта", "Время в пути",
                                    "Ожидание", "Багаж", "Возврат", "Особые условия"};

// Makes a read-only table owned by Parent. Whole rows are selected, one at a time, which is what
// lets the box treat the current row as the chosen offer.
QTableWidget* NewTable(QWidget* Parent, const char* Name, const char* const* Captions, int Count) {
  auto* T = new QTableWidget(Parent);
  T->setObjectName(Name);
  T->setColumnCount(Count);
  QStringList H;
  for (int I = 0; I < Count; ++I) H << QString::fromUtf8(Captions[I]);
  T->setHorizontalHeaderLabels(H);
  T->setEditTriggers(QAbstractItemView::NoEditTriggers);
  T->setSelectionBehavior(QAbstractItemView::SelectRows);
  T->setSelectionMode(QAbstractItemView::SingleSelection);
  T->verticalHeader()->hide();
  return T;
}

// The table takes ownership of the new item and deletes the one it replaces. The row must already
// exist, so callers set the row count or insert the row first.
void SetCell(QTableWidget* T, int Row, int Col, const std::string& Text, const std::string& Hint = {}) {
  auto* I = new QTableWidgetItem(QString::fromStdString(Text));
  if (!Hint.empty()) I->setToolTip(QString::fromStdString(Hint));
  T->setItem(Row, Col, I);
}

}  // namespace

// Builds the controls, then connects them, and sets the one-way mode last because SetRoundTripMode
// uses deDateTill. Child widgets belong to their Qt parents, so nothing is deleted by hand.
TvkoTranspCacheTableLoadBox::TvkoTranspCacheTableLoadBox(QWidget* Parent) : QWidget(Parent) {
  setObjectName("vkoTranspCacheTableLoadBox");
  auto* L = new QVBoxLayout(this);
  pParams = new QWidget(this);
  pParams->setObjectName("pParams");
  auto* P = new QHBoxLayout(pParams);
  P->setContentsMargins(0, 0, 0, 0);
  auto* gfDates = new QGroupBox("Дата отправления", pParams);
  gfDates->setObjectName("gfDates");
  auto* D = new QGridLayout(gfDates);
  deDateFrom = new QDateEdit(gfDates);
  deDateFrom->setObjectName("deDateFrom");
  deDateTill = new QDateEdit(gfDates);
  deDateTill->setObjectName("deDateTill");
  for (QDateEdit* E : {deDateFrom, deDateTill}) {
    E->setCalendarPopup(true);
    E->setDisplayFormat("dd.MM.yyyy");
  }
  D->addWidget(new QLabel("Туда:", gfDates), 0, 0);
  D->addWidget(deDateFrom, 0, 1);
  D->addWidget(new QLabel("Обратно:", gfDates), 1, 0);
  D->addWidget(deDateTill, 1, 1);
  P->addWidget(gfDates);
  auto* gfTourists = new QGroupBox("Пассажиры", pParams);
  gfTourists->setObjectName("gfTourists");
  auto* T = new QGridLayout(gfTourists);
  seAdultQuantity = new QSpinBox(gfTourists);
  seAdultQuantity->setObjectName("seAdultQuantity");
  // The box takes more than the search accepts; the limit of 100 passengers applies to adults and
  // children together and is checked in FindClick.
  seAdultQuantity->setRange(0, 999);
  seAdultQuantity->setValue(2);
  seChildQuantity = new QSpinBox(gfTourists);
  seChildQuantity->setObjectName("seChildQuantity");
  seChildQuantity->setRange(0, 999);
  teChildAges = new QLineEdit(gfTourists);
  teChildAges->setObjectName("teChildAges");
  teChildAges->setPlaceholderText("возрасты детей");
  T->addWidget(new QLabel("Взрослых:", gfTourists), 0, 0);
  T->addWidget(seAdultQuantity, 0, 1);
  T->addWidget(new QLabel("Детей:", gfTourists), 1, 0);
  T->addWidget(seChildQuantity, 1, 1);
  T->addWidget(teChildAges, 1, 2);
  P->addWidget(gfTourists);
  auto* gfBaggageInfo = new QGroupBox("Багаж", pParams);
  gfBaggageInfo->setObjectName("gfBaggageInfo");
  auto* B = new QVBoxLayout(gfBaggageInfo);
  cbWithBaggageOnly = new QCheckBox("Только с багажом", gfBaggageInfo);
  cbWithBaggageOnly->setObjectName("cbWithBaggageOnly");
  cbWithoutBaggageOnly = new QCheckBox("Только без багажа", gfBaggageInfo);
  cbWithoutBaggageOnly->setObjectName("cbWithoutBaggageOnly");
  B->addWidget(cbWithBaggageOnly);
  B->addWidget(cbWithoutBaggageOnly);
  P->addWidget(gfBaggageInfo);
  bFind = new QPushButton("Найти", pParams);
  bFind->setObjectName("bFind");
  P->addWidget(bFind, 0, Qt::AlignBottom);
  P->addStretch(1);
  L->addWidget(pParams);
  gvOffer = NewTable(this, "gvOffer", OfferCaptions, int(std::size(OfferCaptions)));
  gvOffer->horizontalHeaderItem(OnArrivalColumn)->setToolTip("Оплата на месте");
  gvOffer->horizontalHeaderItem(BackOnArrivalColumn)->setToolTip("Оплата на месте обратно");
  L->addWidget(gvOffer, 2);
  pcTrips = new QTabWidget(this);
  pcTrips->setObjectName("pcTrips");
  gvTrip = NewTable(pcTrips, "gvTrip", TripCaptions, int(std::size(TripCaptions)));
  gvBackTrip = NewTable(pcTrips, "gvBackTrip", TripCaptions, int(std::size(TripCaptions)));
  pcTrips->addTab(gvTrip, "Туда");
  pcTrips->addTab(gvBackTrip, "Обратно");
  L->addWidget(pcTrips, 1);
  // The two baggage choices exclude each other.
  connect(cbWithBaggageOnly, &QCheckBox::toggled, this, [this](bool On) {
    // Unchecking the other box fires its own toggled signal with false, which does nothing there,
    // so the two handlers do not call each other endlessly. Both boxes may be off, which means no
    // baggage filter.
    if (On) cbWithoutBaggageOnly->setChecked(false);
  });
  connect(cbWithoutBaggageOnly, &QCheckBox::toggled, this, [this](bool On) {
    if (On) cbWithBaggageOnly->setChecked(false);
  });
  connect(bFind, &QPushButton::clicked, this, [this] {
    // Exceptions are caught here because they must not pass through Qt's signal delivery. EAbort
    // ends the search silently; any other standard exception is shown to the user.
    try {
      FindClick();
    } catch (const EAbort&) {
    } catch (const std::exception& E) {
      ShowError(E.what());
    }
  });
  // Moving to another offer refills both trip tables from the data already loaded, without a
  // server call.
  connect(gvOffer, &QTableWidget::itemSelectionChanged, this, [this] { FillTrips(); });
  SetRoundTripMode(false);
}

// In one-way mode the return date is locked but keeps its value, so it is there again when the
// mode is switched back. FindClick looks at FRoundTrip, not at the date, to decide whether there
// is a return.
void TvkoTranspCacheTableLoadBox::SetRoundTripMode(bool Value) {
  FRoundTrip = Value;
  deDateTill->setReadOnly(!Value);
  deDateTill->setEnabled(Value);
}

// Three states: 1 for with baggage, 0 for without, Null for no filter. Zero is a real choice here,
// so it must not be treated as an empty value.
Variant TvkoTranspCacheTableLoadBox::GetBaggageFilter() const {
  if (cbWithBaggageOnly->isChecked()) return Variant(1);
  if (cbWithoutBaggageOnly->isChecked()) return Variant(0);
  return Variant::Null();
}

// Checks the input in the order of the fields and raises on the first problem, before anything is
// sent. Without an OnGetParams handler there is nothing to search by and the click does nothing.
void TvkoTranspCacheTableLoadBox::FindClick() {
  if (!OnGetParams) return;
  if (!deDateFrom->date().isValid()) throw Exception("Поле \"Туда\" не может быть пустым");
  if (FRoundTrip && !deDateTill->date().isValid()) throw Exception("Поле \"Обратно\" не может быть пустым");
  // Takes over a number that is still being typed; without this, value() could return the previous
  // count.
  seAdultQuantity->interpretText();
  seChildQuantity->interpretText();
  const int32_t Adults = seAdultQuantity->value(), Children = seChildQuantity->value();
  if (Adults == 0 && Children == 0) throw Exception("Поле \"Взрослых\" не может быть пустым");
  if (const std::string E = TranspPassengerCountError(Adults, Children); !E.empty()) throw Exception(E);
  TvkoTranspCacheSearch S;
  // The handler's parameters come first and the dates from the box are written over them. In the
  // opposite order the dates chosen by the user would be lost.
  S.Params = OnGetParams();
  // Day zero of TDateTime, so daysTo gives the date's serial number directly: the day after this
  // one is 1. In one-way mode EndDate is 0.
  const QDate Epoch(1899, 12, 30);
  S.Params.BeginDate = double(Epoch.daysTo(deDateFrom->date()));
  S.Params.EndDate = FRoundTrip ? double(Epoch.daysTo(deDateTill->date())) : 0;
  S.IsRoundTrip = FRoundTrip;
  S.TouristAges = TranspTouristAgesText(Adults, teChildAges->text().toStdString(), Children);
  S.BaggageFilter = GetBaggageFilter();
  // Not forced: pressing the button again with nothing changed keeps the present offers and the
  // selected row.
  Search(S, false);
}

// Runs in two steps: the module call turns the arguments into a search text and a token, then the
// reference load fetches the offers for that text. Force repeats a search even if it equals the
// last one.
void TvkoTranspCacheTableLoadBox::Search(const TvkoTranspCacheSearch& S, bool Force) {
  if (!Force && FHasLast && S == FLast) return;
  const TvkoTranspCacheTableLoadParams& P = S.Params;
  const bool AgencyEdition = GetApplicationEnvironmentKind() == 1;
  // The arguments are positional, so their order and number must stay as the module expects.
  // Positions 24 and 25, the last two, are left empty for the call to fill. The transport type and
  // the two points are sent as 0 when empty, whereas the other optional ids go as Null, and a
  // one-way search sends Null for the return date.
  std::vector<Variant> Args = {Variant(),
                               Variant(AgencyEdition),
                               Given(P.TourId),
                               Given(P.TourPointId),
                               Variant(VarToIntOrZero(P.TransportTypeId)),
                               Given(P.TransportClassId),
                               Variant(VarToIntOrZero(P.DeparturePointId)),
                               Given(P.DeparturePortId),
                               Variant(VarToIntOrZero(P.ArrivalPointId)),
                               Given(P.ArrivalPortId),
                               Variant(S.IsRoundTrip),
                               Given(S.BaggageFilter),
                               Variant(TDateTime(std::floor(P.BeginDate))),
                               S.IsRoundTrip ? Variant(TDateTime(std::floor(P.EndDate))) : Variant::Null(),
                               Given(P.TouragencyId),
                               Given(P.SubagencyId),
                               Given(P.CorporativeClientId),
                               Given(P.CustomerOrgId),
                               Given(P.TourProductType),
                               Variant(int32_t(12000)),
                               S.TouristAges.empty() ? Variant::Null() : BufferToVarByteArray(S.TouristAges.data(), S.TouristAges.size()),
                               Given(P.PriceListId),
                               Given(P.CurrencyId),
                               Given(P.ExchangeRuleId),
                               Variant(),
                               Variant()};
  CallOrderBookModule(protTransport::CacheSearch, Args);
  // Must be read after the call, which writes its results back into Args.
  const Variant Xml = Args[24];
  const std::string Token = VarToTextDef(Args[25], "");
  // Offers without a price are requested in every edition except the agency one; CostText and the
  // sorting in FillOffers deal with them.
  const std::vector<std::pair<std::string, Variant>> Params = {{"SearchParamsXML", Xml},
                                                               {"AcceptNoPriceOffers", Variant(!AgencyEdition)},
                                                               {"AcceptStopSaled", Variant(P.AcceptStopSaled)},
                                                               {"CustomerKind", Variant(P.CustomerKind)}};
  // The callback gives each parameter its field type by name, and any name it does not mention
  // becomes Boolean. A new parameter of another type therefore needs its own case there.
  const Variant Data = LoadTranspReferenceData(
      "vko_TranspCacheTable_Load", Params,
      [](const std::string& Name) {
        return Name == TranspField::SearchParamsXML ? ftWideString : Name == TranspField::CustomerKind ? ftInteger : ftBoolean;
      },
      TranspCacheTableHook());
  // The nested sets belong to the previous answer, so they are released before the set is closed
  // and given new data.
  ReleaseOwnedNestedDataSets(&dsTranspCacheTableLoad);
  dsTranspCacheTableLoad.Close();
  dsTranspCacheTableLoad.SetData(Data);
  dsTranspCacheTableLoad.Open();
  // The search is remembered after the data has loaded. If the call or the load raises, FLast is
  // not replaced, so a new search that failed can be tried again without Force.
  FToken = Token;
  FSearchParamsXml = VarToTextDef(Xml, "");
  FLast = S;
  FHasLast = true;
  ++FSearches;
  FillOffers();
}

int TvkoTranspCacheTableLoadBox::OfferCount() const { return gvOffer->rowCount(); }

// Read from the outer set, not from the offers. The const_cast is there because ValueOf takes a
// non-const data set.
Variant TvkoTranspCacheTableLoadBox::GetMinCost() const {
  return IsActive() ? ValueOf(const_cast<TpulClientDataSet*>(&dsTranspCacheTableLoad), "MinCost") : Variant::Null();
}

void TvkoTranspCacheTableLoadBox::FillOffers() {
  gvOffer->setRowCount(0);
  FOfferIds.clear();
  TDataSet* Offers = GetNestedDataSet(dsTranspCacheTableLoad, TranspField::Offers);
  if (!Offers) return;
  // Cheapest first; offers without a price last.
  std::vector<std::pair<double, TBookmark>> Order;
  for (Offers->First(); !Offers->Eof(); Offers->Next()) {
    const Variant Cost = ValueOf(Offers, TranspField::Cost);
    Order.push_back({VarIsEmptyValue(Cost) ? 1e300 : Cost.AsDouble(), Offers->GetBookmark()});
  }
  // A stable sort keeps offers of equal price in the order in which the server sent them.
  std::stable_sort(Order.begin(), Order.end(), [](const auto& A, const auto& B) { return A.first < B.first; });
  gvOffer->setRowCount(int(Order.size()));
  int Row = 0;
  bool Remote = false;
  for (const auto& [Cost, Mark] : Order) {
    Offers->GotoBookmark(Mark);
    FOfferIds.push_back(ValueOf(Offers, TranspField::Id));
    const std::string Carrier = NameOf("cdsCarrierActiveLookup", ValueOf(Offers, TranspField::CarrierId), {"ShortName", "Name_multilanguage", "Name"});
    // A return carrier with the same Id is not looked up again. TranspCarrierNamesText also drops
    // a return name equal to the outbound one, which covers different Ids with one name.
    const Variant BackCarrierId = ValueOf(Offers, TranspField::BackCarrierId);
    const std::string BackCarrier = VarIsEmptyValue(BackCarrierId) || VarSameValues(BackCarrierId, ValueOf(Offers, TranspField::CarrierId))
                                        ? std::string()
                                        : NameOf("cdsCarrierActiveLookup", BackCarrierId, {"ShortName", "Name_multilanguage", "Name"});
    SetCell(gvOffer, Row, 0, TranspCarrierNamesText(Carrier, BackCarrier));
    SetCell(gvOffer, Row, 1, CacheClassText(ValueOf(Offers, TranspField::TransportClassId)));
    SetCell(gvOffer, Row, 2, DateTimeText(ValueOf(Offers, TranspField::DepartureDatetime)));
    SetCell(gvOffer, Row, 3, DateTimeText(ValueOf(Offers, TranspField::ArrivalDatetime)));
    SetCell(gvOffer, Row, 4, TranspTravelTimeText(ValueOf(Offers, TranspField::TravelTimeMinutes)));
    SetCell(gvOffer, Row, 5, VarToTextDef(ValueOf(Offers, TranspField::Stopovers), ""));
    SetCell(gvOffer, Row, 6, VarToTextDef(ValueOf(Offers, TranspField::ServiceList), ""));
    // An inaccurate price is still shown as a normal amount; the tooltip of the cell tells that it
    // needs checking.
    const bool Inaccurate = VarToBoolOrFalse(ValueOf(Offers, TranspField::Inaccurate));
    SetCell(gvOffer, Row, 7, CostText(ValueOf(Offers, TranspField::Cost), ValueOf(Offers, TranspField::CurrencyId)),
            Inaccurate ? "Цена требует уточнения" : "");
    SetCell(gvOffer, Row, 8, VarToBoolOrFalse(ValueOf(Offers, TranspField::IsNeedConfirm)) ? "Да" : "");
    SetCell(gvOffer, Row, 9, DateTimeText(ValueOf(Offers, TranspField::BackDepartureDatetime)));
    SetCell(gvOffer, Row, 10, DateTimeText(ValueOf(Offers, TranspField::BackArrivalDatetime)));
    SetCell(gvOffer, Row, 11, TranspTravelTimeText(ValueOf(Offers, TranspField::BackTravelTimeMinutes)));
    SetCell(gvOffer, Row, 12, NameOf("cdsTourLookup", ValueOf(Offers, TranspField::TourId), {"ShortName", "Name_multilanguage", "Name"}));
    SetCell(gvOffer, Row, 13, CacheClassText(ValueOf(Offers, TranspField::BackTransportClassId)));
    SetCell(gvOffer, Row, 14, VarToTextDef(ValueOf(Offers, TranspField::BackStopovers), ""));
    SetCell(gvOffer, Row, 15, VarToTextDef(ValueOf(Offers, TranspField::BackServiceList), ""));
    SetCell(gvOffer, Row, TimeLimitColumn, TimeLimitText(ValueOf(Offers, TranspField::TimeLimit)));
    SetCell(gvOffer, Row, BackTimeLimitColumn, TimeLimitText(ValueOf(Offers, TranspField::BackTimeLimit)));
    for (const auto& [Column, Field] : {std::pair{OnArrivalColumn, TranspField::OnArrivalPayment},
                                        std::pair{BackOnArrivalColumn, TranspField::BackOnArrivalPayment}}) {
      const bool OnArrival = VarToBoolOrFalse(ValueOf(Offers, Field));
      SetCell(gvOffer, Row, Column, OnArrival ? "₽" : "", OnArrival ? "Оплата на месте" : "");
    }
    // Once one offer is remote in either direction this stays true, so the limit columns are
    // decided for the whole grid, not per row.
    Remote = Remote || VarToBoolOrFalse(ValueOf(Offers, TranspField::IsRemoting)) ||
             VarToBoolOrFalse(ValueOf(Offers, TranspField::BackIsRemoting));
    ++Row;
  }
  const bool Back = FRoundTrip;
  for (int C : BackOfferColumns) gvOffer->setColumnHidden(C, !Back);
  // The time limits are a remote trip's: shown when some offer has one.
  gvOffer->setColumnHidden(TimeLimitColumn, !Remote);
  // Has to follow the loop over BackOfferColumns, which shows this column for any round trip. Here
  // it is hidden again unless some offer is remote.
  gvOffer->setColumnHidden(BackTimeLimitColumn, !Remote || !Back);
  gvOffer->resizeColumnsToContents();
  // Selecting the first row already triggers FillTrips through the selection signal. The direct
  // call after it also covers an empty result, where no row is selected and the trip tables have
  // to be cleared.
  if (gvOffer->rowCount() > 0) gvOffer->selectRow(0);
  FillTrips();
}

// Fills the outbound and the return table by the same code. Each is emptied before the row is
// checked, so with no valid offer selected both end up empty.
void TvkoTranspCacheTableLoadBox::FillTrips() {
  const int Row = gvOffer->currentRow();
  for (bool Back : {false, true}) {
    QTableWidget* T = Back ? gvBackTrip : gvTrip;
    T->setRowCount(0);
    if (Row < 0 || Row >= int(FOfferIds.size())) continue;
    TDataSet* Trips = GetNestedDataSet(dsTranspCacheTableLoad, Back ? "BackTrip" : "Trip");
    if (!Trips) continue;
    for (Trips->First(); !Trips->Eof(); Trips->Next()) {
      // The nested set holds the trips of all offers together, so the rows of the selected one are
      // picked by OfferId.
      if (!VarSameValues(ValueOf(Trips, TranspField::OfferId), FOfferIds[size_t(Row)])) continue;
      const int R = T->rowCount();
      T->insertRow(R);
      SetCell(T, R, 0, NameOf("cdsCarrierActiveLookup", ValueOf(Trips, TranspField::CarrierId), {"ShortName", "Name_multilanguage", "Name"}));
      SetCell(T, R, 1, VarToTextDef(ValueOf(Trips, TranspField::TripNumber), ""));
      SetCell(T, R, 2, DateTimeText(ValueOf(Trips, TranspField::DepartureDateTime)));
      SetCell(T, R, 3, NameOf("cdsPortLookup", ValueOf(Trips, TranspField::DeparturePortId), {"ShortName", "Name_multilanguage"}));
      SetCell(T, R, 4, DateTimeText(ValueOf(Trips, TranspField::ArrivalDateTime)));
      SetCell(T, R, 5, NameOf("cdsPortLookup", ValueOf(Trips, TranspField::ArrivalPortId), {"ShortName", "Name_multilanguage"}));
      SetCell(T, R, 6, TranspTravelTimeText(ValueOf(Trips, TranspField::TravelTimeMinutes)));
      SetCell(T, R, 7, TranspTravelTimeText(ValueOf(Trips, TranspField::WaitingTimeMinutes)));
      SetCell(T, R, 8, VarToBoolOrFalse(ValueOf(Trips, TranspField::WithBaggage)) ? "С багажом" : "Без багажа");
      SetCell(T, R, 9, VarToBoolOrFalse(ValueOf(Trips, TranspField::Refundable)) ? "Возвратный" : "Невозвратный");
      const Variant Spec = ValueOf(Trips, TranspField::SpecConditions_Multilanguage);
      // Text that cannot be read as multi-language is shown as it came, so the conditions are not
      // silently dropped.
      std::string SpecText;
      if (!VarIsEmptyValue(Spec)) {
        try {
          SpecText = WideToUtf8(GetMLText(Spec, VkcCurrentLanguage()));
        } catch (const std::exception&) {
          SpecText = VarToStr(Spec);
        }
      }
      SetCell(T, R, 10, SpecText);
    }
    T->resizeColumnsToContents();
  }
  // Tab 1 is the return direction; it can be opened only when the selected offer has return trips.
  pcTrips->setTabEnabled(1, gvBackTrip->rowCount() > 0);
}

// The upper bound matters as well as the lower one, because the row is used as an index into
// FOfferIds.
bool TvkoTranspCacheTableLoadBox::HasSelectedOffer() const {
  return gvOffer->currentRow() >= 0 && gvOffer->currentRow() < int(FOfferIds.size());
}

// Gives Null in every failing case: no selection, no offers set, or an Id that is not found. The
// caller cannot tell these from a field that is itself Null. Locate moves the cursor of the offers
// set.
Variant TvkoTranspCacheTableLoadBox::SelectedOfferValue(const char* Field) const {
  if (!HasSelectedOffer()) return Variant::Null();
  TDataSet* Offers = GetNestedDataSet(const_cast<TpulClientDataSet&>(dsTranspCacheTableLoad), "Offers");
  if (!Offers || !Offers->Locate(TranspField::Id, FOfferIds[size_t(gvOffer->currentRow())], 0)) return Variant::Null();
  return ValueOf(Offers, Field);
}

// Turns the selected offer into trip records for the two directions. Both are reset first, so
// nothing from an earlier choice remains, and Return stays blank for a one-way offer.
bool TvkoTranspCacheTableLoadBox::GetSelectedOffer(TvkoTripRecord& Outbound, TvkoTripRecord& Return) const {
  Outbound = TvkoTripRecord();
  Return = TvkoTripRecord();
  if (!HasSelectedOffer()) return false;
  auto& Data = const_cast<TpulClientDataSet&>(dsTranspCacheTableLoad);
  TDataSet* Offers = GetNestedDataSet(Data, TranspField::Offers);
  if (!Offers || !Offers->Locate(BookField::Id, FOfferIds[size_t(gvOffer->currentRow())], 0)) return false;
  const Variant OfferId = ValueOf(Offers, TranspField::Id);
  // Drops the time of day and keeps the date: 45000.75 becomes 45000. An empty value stays Null
  // instead of becoming day zero.
  auto Day = [](const Variant& V) { return VarIsEmptyValue(V) ? Variant::Null() : Variant(TDateTime(std::floor(V.AsDouble()))); };
  // The first trip of the offer in a set: its Id and its baggage and refund terms.
  struct TFirstTrip {
    // These defaults remain when the set has no trip for the offer: a Null Id, no baggage, not
    // refundable.
    Variant TripId = Variant::Null();
    bool WithBaggage = false, Refundable = false;
  };
  auto FirstTrip = [&](const char* Set) {
    TFirstTrip T;
    TDataSet* Trips = GetNestedDataSet(Data, Set);
    if (Trips)
      for (Trips->First(); !Trips->Eof(); Trips->Next())
        if (VarSameValues(ValueOf(Trips, TranspField::OfferId), OfferId)) {
          T.TripId = ValueOf(Trips, TranspField::TripId);
          T.WithBaggage = VarToBoolOrFalse(ValueOf(Trips, TranspField::WithBaggage));
          T.Refundable = VarToBoolOrFalse(ValueOf(Trips, TranspField::Refundable));
          break;
        }
    return T;
  };
  // The offer's tourists of one direction; a term the tourist row leaves empty is the trip's.
  const bool RoundTrip = VarToBoolOrFalse(ValueOf(Offers, TranspField::IsRoundTrip));
  // Collects the tourist rows that match both the offer and the direction. The fallback works per
  // term: for a trip with baggage and no refund, a row that leaves baggage empty and has refund
  // true is added with both.
  auto TouristsOf = [&](bool IsBack, const TFirstTrip& Trip) {
    auto List = std::make_shared<TvkoTranspTouristList>();
    List->IsRoundTrip = RoundTrip;
    if (TDataSet* Tourists = GetNestedDataSet(Data, TranspField::Tourists))
      for (Tourists->First(); !Tourists->Eof(); Tourists->Next()) {
        if (!VarSameValues(ValueOf(Tourists, TranspField::OfferId), OfferId) || VarToBoolOrFalse(ValueOf(Tourists, TranspField::IsBack)) != IsBack) continue;
        const Variant Baggage = ValueOf(Tourists, TranspField::WithBaggage), Refund = ValueOf(Tourists, TranspField::Refundable);
        List->Add(VarToIntOrZero(ValueOf(Tourists, TranspField::TouristTypeId)), VarToIntOrZero(ValueOf(Tourists, TranspField::Quantity)),
                  VarIsEmptyValue(Baggage) ? Trip.WithBaggage : VarToBoolOrFalse(Baggage),
                  VarIsEmptyValue(Refund) ? Trip.Refundable : VarToBoolOrFalse(Refund));
      }
    // Handed over as a shared list of const content, so copies of the record can share it and none
    // can change it for the others.
    return std::shared_ptr<const TvkoTranspTouristList>(std::move(List));
  };
  Outbound.TourId = ValueOf(Offers, TranspField::TourId);
  Outbound.TranspQuotaId = ValueOf(Offers, TranspField::TranspQuotaId);
  Outbound.BlockId = ValueOf(Offers, TranspField::BlockId);
  Outbound.Date = Day(ValueOf(Offers, TranspField::DepartureDatetime));
  Outbound.TransportClassId = ValueOf(Offers, TranspField::TransportClassId);
  Outbound.CarrierId = ValueOf(Offers, TranspField::CarrierId);
  Outbound.Cost = ValueOf(Offers, TranspField::Cost);
  Outbound.CurrencyId = ValueOf(Offers, TranspField::CurrencyId);
  // The token of the search that produced these offers goes with the choice, and the return record
  // gets the same one.
  Outbound.SearchToken = FToken;
  const TFirstTrip There = FirstTrip("Trip");
  Outbound.TripId = There.TripId;
  Outbound.IsRemoting = VarToBoolOrFalse(ValueOf(Offers, TranspField::IsRemoting));
  Outbound.Tourists = TouristsOf(false, There);
  // A return exists when the offer has a BackTripId; the mode of the box is not consulted here.
  // The offer's cost and currency are set in Outbound alone.
  if (!VarIsEmptyValue(ValueOf(Offers, TranspField::BackTripId))) {
    Return.TourId = Outbound.TourId;
    Return.TranspQuotaId = ValueOf(Offers, TranspField::BackTranspQuotaId);
    Return.BlockId = ValueOf(Offers, TranspField::BackBlockId);
    Return.Date = Day(ValueOf(Offers, TranspField::BackDepartureDatetime));
    Return.TransportClassId = ValueOf(Offers, TranspField::BackTransportClassId);
    Return.CarrierId = ValueOf(Offers, TranspField::BackCarrierId);
    Return.SearchToken = FToken;
    const TFirstTrip Back = FirstTrip("BackTrip");
    // The Id from the trip rows is preferred; the offer's own field serves when BackTrip has no
    // row for this offer or its row has no Id.
    Return.TripId = VarIsEmptyValue(Back.TripId) ? ValueOf(Offers, TranspField::BackTripId) : Back.TripId;
    Return.IsRemoting = VarToBoolOrFalse(ValueOf(Offers, TranspField::BackIsRemoting));
    Return.Tourists = TouristsOf(true, Back);
  }
  // The result depends on the outbound record alone. When it is false here, unlike in the early
  // exits, the records may already be partly filled.
  return Outbound.IsValid();
}

// Puts the search box above the two buttons. The dialog does not copy the choice: after it is
// accepted, the offer is read from Box, which lives as long as the dialog.
TvkoTranspCacheTableDialog::TvkoTranspCacheTableDialog(QWidget* Parent) : QDialog(Parent) {
  setObjectName("vkoTranspCacheTableDialog");
  setWindowTitle("Поиск предложений");
  resize(1280, 600);
  auto* L = new QVBoxLayout(this);
  Box = new TvkoTranspCacheTableLoadBox(this);
  L->addWidget(Box, 1);
  auto* B = new QHBoxLayout;
  bChoose = new QPushButton("Выбрать", this);
  bChoose->setObjectName("bChoose");
  bCancel = new QPushButton("Закрыть", this);
  bCancel->setObjectName("bCancel");
  B->addStretch(1);
  B->addWidget(bChoose);
  B->addWidget(bCancel);
  L->addLayout(B);
  connect(bChoose, &QPushButton::clicked, this, [this] {
    // Without a selected offer the dialog stays open with a message, so acceptance means that an
    // offer was selected at that moment.
    if (Box->HasSelectedOffer()) accept();
    else ShowInformation("Выберите предложение");
  });
  connect(bCancel, &QPushButton::clicked, this, &QDialog::reject);
}
