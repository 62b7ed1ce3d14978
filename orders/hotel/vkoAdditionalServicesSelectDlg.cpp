#include "orders/hotel/vkoAdditionalServicesSelectDlg.h"

#include <QAction>
#include <QDate>
#include <QDateTime>
#include <QEvent>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QTabWidget>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>
#include <vector>

#include "clientdata/DB.h"
#include "clientdata/pulDBClient.h"
#include "controls/pulDialogs.h"
#include "orders/editor/vkoMeetingConditionsDlg.h"
#include "runtime/pulCodePage.h"
#include "runtime/pulExceptions.h"
#include "runtime/pulMultiLanguage.h"
#include "runtime/pulSysUtils.h"
#include "runtime/pulVariants.h"
#include "tourism/common/vkcCommonLookups.h"
#include "tourism/common/vkcCommonUtils.h"
#include "tourism/common/vkcDisplayTexts.h"
#include "tourism/common/vkcReferenceNames.h"
#include "tourism/common/vkoEnvironment.h"
#include "tourism/reference/vkcCommonHints.h"
#include "tourism/ui/vkcGridStyles.h"

namespace {

constexpr char NoPriceText[] = "Цена не найдена";
constexpr int32_t RoutePortHotel = 3, RouteHotelPort = 1;
constexpr int32_t DateTimeServiceMethod = 3;

// What an item stands for: its kind, its level (0 a group, 1 a line, 2 a row) and its record (a
// line's OrderId, a row's Id).
enum { RoleKind = Qt::UserRole + 1, RoleLevel, RoleOrder, RoleId };

QString Q(const std::string& S) { return QString::fromStdString(S); }

Variant Field(TDataSet& D, const char* Name) { return D.FieldByName(Name)->Value(); }

bool Chosen(const Variant& Ordered) { return VarIsEmptyValue(Ordered) || Ordered.AsBoolean(); }

Qt::CheckState TickOf(const Variant& Ordered) {
  if (VarIsEmptyValue(Ordered)) return Qt::PartiallyChecked;
  return Ordered.AsBoolean() ? Qt::Checked : Qt::Unchecked;
}

std::string LookupName(const char* Lookup, const Variant& Id) { return VarIsEmptyValue(Id) ? std::string() : ReferenceNameOf(Lookup, Id); }

std::string MLText(const Variant& V) {
  if (VarIsEmptyValue(V)) return {};
  return WideToUtf8(GetMLText(V, VkcCurrentLanguage()));
}

std::string DateText(const Variant& V, bool WithTime) {
  if (VarIsEmptyValue(V)) return {};
  return WithTime ? FormatDateTimeText(false, TDateTime(V.AsDouble())) : FormatDateText(TDateTime(V.AsDouble()));
}

// A typed date ("31.12.2027" or "31.12.2027 18:30"); false when it is none.
bool ParseDate(const std::string& Text, double& Out) {
  const QString T = Q(Text).trimmed();
  QDateTime D = QDateTime::fromString(T, "dd.MM.yyyy HH:mm");
  if (!D.isValid()) D = QDateTime::fromString(T, "dd.MM.yyyy H:mm");
  if (!D.isValid()) D = QDateTime(QDate::fromString(T, "dd.MM.yyyy"), QTime(0, 0));
  if (!D.isValid()) return false;
  Out = double(QDate(1899, 12, 30).daysTo(D.date())) + D.time().msecsSinceStartOfDay() / 86400000.0;
  return true;
}

// Finds a line by its OrderId, a row by its line and Id.
bool LocateLine(TDataSet& Lines, const Variant& OrderId) { return Lines.Locate("OrderId", OrderId, 0); }
bool LocateRow(TDataSet& Rows, const Variant& OrderId, const Variant& Id) {
  for (Rows.First(); !Rows.Eof(); Rows.Next())
    if (VarSameValues(Field(Rows, "OrderId"), OrderId) && VarSameValues(Field(Rows, "Id"), Id)) return true;
  return false;
}

TvkoServiceKind KindOf(const QTreeWidgetItem* I) { return TvkoServiceKind(I->data(0, RoleKind).toInt()); }
int LevelOf(const QTreeWidgetItem* I) { return I->data(0, RoleLevel).toInt(); }
Variant OrderOf(const QTreeWidgetItem* I) { return Variant(I->data(0, RoleOrder).toInt()); }
Variant IdOf(const QTreeWidgetItem* I) { return Variant(I->data(0, RoleId).toInt()); }

// A tree that tells how wide its texts are in a column.
class TServiceTree : public QTreeWidget {
public:
  using QTreeWidget::QTreeWidget;
  int ContentWidth(int Column) const { return sizeHintForColumn(Column); }
};

// The width a caption needs when it may wrap between its words.
int CaptionWidth(QHeaderView* H, const QString& Caption) {
  int Widest = 0;
  for (const QString& Word : Caption.split(' ', Qt::SkipEmptyParts))
    Widest = std::max(Widest, H->fontMetrics().horizontalAdvance(Word));
  return Widest + 12;
}

// The columns after the first (the tick's, of its own width) take what their texts and their
// captions' words need; when that is more than the tree's width, each keeps its caption's words and
// the texts share what is left in proportion to what they need beyond them: the page needs no
// sideways scroll.
void FitColumnsToWidth(QTreeWidget* T) {
  auto* Tree = dynamic_cast<TServiceTree*>(T);
  if (!Tree) return;
  QHeaderView* H = T->header();
  const int Count = T->columnCount();
  std::vector<int> Floor(size_t(std::max(Count, 1)), 0), Want(Floor);
  int Floors = 0, Beyond = 0;
  for (int C = 1; C < Count; ++C) {
    H->setSectionResizeMode(C, QHeaderView::Interactive);
    Floor[size_t(C)] = CaptionWidth(H, T->headerItem()->text(C));
    Want[size_t(C)] = std::max(Tree->ContentWidth(C) + 8, Floor[size_t(C)]);
    Floors += Floor[size_t(C)];
    Beyond += Want[size_t(C)] - Floor[size_t(C)];
  }
  const int Room = std::max(0, T->viewport()->width() - H->sectionSize(0));
  const int Left = std::max(0, Room - Floors);
  for (int C = 1; C < Count; ++C) {
    const size_t I = size_t(C);
    int W = Want[I];
    if (Floors + Beyond > Room) W = Floors <= Room ? Floor[I] + (Want[I] - Floor[I]) * Left / std::max(Beyond, 1)
                                                   : Floor[I] * Room / std::max(Floors, 1);
    H->resizeSection(C, W);
  }
}

// Fits a tree's columns again whenever its view changes its size.
class TColumnFit : public QObject {
public:
  explicit TColumnFit(QTreeWidget* Tree) : QObject(Tree), FTree(Tree) {
    Tree->viewport()->installEventFilter(this);
    // Captions wrap between their words, on two lines.
    Tree->header()->setDefaultAlignment(Qt::Alignment::fromInt(int(Qt::AlignLeft | Qt::AlignVCenter) | Qt::TextWordWrap));
    Tree->header()->setMinimumHeight(2 * Tree->header()->fontMetrics().height() + 8);
  }
  bool eventFilter(QObject*, QEvent* E) override {
    if (E->type() == QEvent::Resize) FitColumnsToWidth(FTree);
    return false;
  }

private:
  QTreeWidget* FTree;
};

QTreeWidget* MakeTree(QWidget* Page, const char* Name, const QStringList& Captions) {
  auto* T = new TServiceTree(Page);
  T->setObjectName(Name);
  T->setColumnCount(int(Captions.size()));
  T->setHeaderLabels(Captions);
  T->setEditTriggers(QAbstractItemView::NoEditTriggers);
  T->setRootIsDecorated(true);
  T->setUniformRowHeights(true);
  T->header()->setStretchLastSection(false);
  return T;
}

}  // namespace

TvkoAdditionalServicesSelectDialog::TvkoAdditionalServicesSelectDialog(QWidget* Owner) : TvkcApplicationSizeableDialog(Owner) {
  setObjectName("vkoAdditionalServicesSelectDialog");
  setWindowTitle("Заказ дополнительных услуг");
  setMinimumSize(600, 400);
  resize(855, 624);
  auto* Main = new QVBoxLayout(ClientArea());
  Main->setContentsMargins(4, 4, 4, 4);
  pcServices = new QTabWidget(ClientArea());
  pcServices->setObjectName("pcServices");
  Main->addWidget(pcServices, 1);

  auto* Abode = new QWidget(pcServices);
  Abode->setObjectName("tsAbodeServices");
  auto* AL = new QVBoxLayout(Abode);
  dgAbodeServices = MakeTree(Abode, "dgAbodeServices", {"", "Услуга", "Дата начала", "Дата окончания", "Заказ", "Цена"});
  AL->addWidget(dgAbodeServices);
  pcServices->addTab(Abode, "Услуги проживания");

  auto* Transfers = new QWidget(pcServices);
  Transfers->setObjectName("tsTransfers");
  auto* TL = new QVBoxLayout(Transfers);
  auto* Route = new QHBoxLayout();
  rbPortHotel = new QRadioButton("Порт - Отель", Transfers);
  rbPortHotel->setObjectName("rbPortHotel");
  rbHotelPort = new QRadioButton("Отель - Порт", Transfers);
  rbHotelPort->setObjectName("rbHotelPort");
  rbPortHotel->setChecked(true);
  Route->addWidget(rbPortHotel);
  Route->addWidget(rbHotelPort);
  Route->addStretch(1);
  TL->addLayout(Route);
  dgTransfers = MakeTree(Transfers, "dgTransfers",
                         {"", "Трансфер", "Транспорт", "Пункт встречи", "Рейс", "Информация о рейсе", "Дата трансфера",
                          "Для связи", "Табличка", "Стоимость"});
  TL->addWidget(dgTransfers);
  new TColumnFit(dgTransfers);
  pcServices->addTab(Transfers, "Трансферы");

  auto* Extra = new QWidget(pcServices);
  Extra->setObjectName("tsAdditionalServices");
  auto* XL = new QVBoxLayout(Extra);
  dgAdditionalServices = MakeTree(Extra, "dgAdditionalServices",
                                  {"", "Услуга", "Страховая сумма", "Дата начала", "Дата окончания", "Заказ", "Цена"});
  XL->addWidget(dgAdditionalServices);
  pcServices->addTab(Extra, "Дополнительные услуги");

  auto* Total = new QHBoxLayout();
  Total->addStretch(1);
  lTotal = new QLabel("Итого:", ClientArea());
  lTotal->setObjectName("lTotal");
  QFont Bold = lTotal->font();
  Bold.setBold(true);
  lTotal->setFont(Bold);
  ceTotal = new QLineEdit(ClientArea());
  ceTotal->setObjectName("ceTotal");
  ceTotal->setReadOnly(true);
  ceTotal->setAlignment(Qt::AlignRight);
  ceTotal->setMinimumWidth(160);
  Total->addWidget(lTotal);
  Total->addWidget(ceTotal);
  Main->addLayout(Total);

  for (QTreeWidget* T : {dgAbodeServices, dgTransfers, dgAdditionalServices}) {
    // The tick column holds the levels' indents and the row's box: groups, lines and rows on the
    // service pages, lines and rows on the transfers'.
    T->setIndentation(16);
    T->setColumnWidth(0, T == dgTransfers ? 56 : 76);
    connect(T, &QTreeWidget::itemChanged, this, [this, T](QTreeWidgetItem* Item, int Column) {
      if (FFilling || LevelOf(Item) == 0) return;
      if (Column == 0) Ticked(T, Item);
      else CellEdited(T, Item, Column);
    });
    connect(T, &QTreeWidget::itemDoubleClicked, this, [this, T](QTreeWidgetItem* Item, int Column) {
      if (T == dgTransfers && Column == tcNameboard && LevelOf(Item) == 1) return PickNameboard(Item);
      if (CanEditCell(Item, Column)) T->editItem(Item, Column);
    });
  }
  actRefresh = new QAction("Обновить", this);
  actRefresh->setObjectName("actRefresh");
  actRefresh->setShortcut(QKeySequence::Refresh);
  actRefresh->setShortcutContext(Qt::WidgetWithChildrenShortcut);
  addAction(actRefresh);
  for (QTreeWidget* T : {dgAbodeServices, dgTransfers, dgAdditionalServices}) {
    T->addAction(actRefresh);
    T->setContextMenuPolicy(Qt::ActionsContextMenu);
  }
  connect(actRefresh, &QAction::triggered, this, [this] { RefreshOffers(); });
  // Switching the route shows the other transfers; the total stays until the next tick.
  connect(rbPortHotel, &QRadioButton::toggled, this, [this] { RefillTransfers(); });
  // OK checks first.
  bOK->SetModalResult(mrNone);
  connect(bOK, &QAbstractButton::clicked, this, [this] { bOKClick(); });
}

TvkoAdditionalServicesSelectDialog::~TvkoAdditionalServicesSelectDialog() {
  // The dialog's sources let go of a kept load's datasets, which outlive them.
  for (auto& S : FSources) S->SetDataSet(nullptr);
  if (FLoad) FLoad->BindDataSources(nullptr, nullptr, nullptr, nullptr, nullptr, nullptr);
}

void TvkoAdditionalServicesSelectDialog::Prepare(const TvkoAdditionalServicesPrepare& In) {
  FTourists = In.Tourists;
  FCurrencyId = In.CurrencyId;
  FBegin = In.BeginDate, FEnd = In.EndDate;
  while (FSources.size() < 6) FSources.push_back(std::make_unique<TDataSource>());
  if (In.Kept) {
    FLoad = In.Kept;
    FLoad->BindDataSources(FSources[0].get(), FSources[1].get(), FSources[2].get(), FSources[3].get(), FSources[4].get(),
                           FSources[5].get());
  } else {
    FOwned = std::make_unique<TvkoAdditionalServicesLoad>();
    FLoad = FOwned.get();
    FLoad->BindDataSources(FSources[0].get(), FSources[1].get(), FSources[2].get(), FSources[3].get(), FSources[4].get(),
                           FSources[5].get());
    std::shared_ptr<IvkoEnvironment> Env = In.Customer ? In.Customer : GetVkoEnvironment();
    TvkoAdditionalServicesParams P;
    P.UserGuid = GUIDToBracedString(GetVkoEnvironment() ? GetVkoEnvironment()->GetUserGUID() : TGUID{});
    auto Value = [&](auto Get) { return Env ? Get(*Env) : Variant::Null(); };
    P.EmployeeId = Value([](IvkoEnvironment& E) { return E.GetEmployeeId(); });
    P.CustomerOrgId = Value([](IvkoEnvironment& E) { return E.GetOrgId(); });
    P.SubagencyCardId = Value([](IvkoEnvironment& E) { return E.GetSubagencyCardId(); });
    P.PersonId = Value([](IvkoEnvironment& E) { return E.GetPhysicalPersonId(); });
    // The contract goes as the personal card only for a private person.
    P.PersonalCardId = VarIsEmptyValue(P.PersonId) ? Variant::Null() : Value([](IvkoEnvironment& E) { return E.GetContractId(); });
    P.TouragencyContractId = Value([](IvkoEnvironment& E) { return E.GetTouragencyContractId(); });
    P.CorporativeClientContractId = Value([](IvkoEnvironment& E) { return E.GetCorporativeClientContractId(); });
    P.PriceListId = Value([](IvkoEnvironment& E) { return E.GetPriceListId(); });
    P.CustomerKind = Variant(In.CustomerKind);
    P.CurrencyId = In.CurrencyId;
    P.ExchangeRuleId = In.ExchangeRuleId;
    P.AbodeReservationXML = In.ReservationXML;
    P.Language = LanguageIdToCode(VkcCurrentLanguage());
    FLoad->Load(P);
  }
  FLoad->InstallLinePriceRule();
  Refill();
  UpdateTotal();
}

std::unique_ptr<TvkoAdditionalServicesLoad> TvkoAdditionalServicesSelectDialog::ExtractLoad() {
  if (!FLoad) return nullptr;
  CheckServiceChoice(*FLoad, [this](const Variant& Id) { return TermsOf(Id); });
  return std::move(FOwned);
}

int32_t TvkoAdditionalServicesSelectDialog::TransferRoute() const {
  return rbHotelPort->isChecked() ? RouteHotelPort : RoutePortHotel;
}

TvkoTransferTerms TvkoAdditionalServicesSelectDialog::TermsOf(const Variant& TransferId) const {
  if (TransferTerms) return TransferTerms(TransferId);
  TvkoTransferTerms T;
  TpulCustomClientDataSet* L = FindVkcLookup("cdsTransferLookup");
  if (!L || VarIsEmptyValue(TransferId)) return T;
  if (!L->Active()) L->Open();
  Variant Values;
  if (L->FindField("Individual") && L->FindField("MeetingConditions") &&
      L->LookupValues("Id", TransferId, "Individual;MeetingConditions", 0, Values) && VarIsArray(Values)) {
    T.Individual = VarToBoolDef(Values.GetElement(0), false);
    T.MeetingConditions = MLText(Values.GetElement(1));
  }
  return T;
}

std::string TvkoAdditionalServicesSelectDialog::TouristName(int32_t Id) const {
  for (const TvkoServiceTourist& T : FTourists)
    if (T.Id == Id) return MLText(T.FullName);
  return {};
}

std::string TvkoAdditionalServicesSelectDialog::Money(const Variant& Value) const {
  if (VarIsEmptyValue(Value)) return NoPriceText;
  return FormatMoneyText(Value, FCurrencyId, false, false);
}

QTreeWidget* TvkoAdditionalServicesSelectDialog::TreeOf(TvkoServiceKind Kind) const {
  return Kind == TvkoServiceKind::Abode ? dgAbodeServices : Kind == TvkoServiceKind::Transfer ? dgTransfers : dgAdditionalServices;
}

std::vector<QTreeWidgetItem*> TvkoAdditionalServicesSelectDialog::LineItems(QTreeWidget* Tree) const {
  std::vector<QTreeWidgetItem*> Out;
  for (QTreeWidgetItemIterator It(Tree); *It; ++It)
    if (LevelOf(*It) == 1) Out.push_back(*It);
  return Out;
}

// ---- filling ------------------------------------------------------------------------------------

void TvkoAdditionalServicesSelectDialog::RefreshOffers() {
  if (!FLoad) return;
  // A refresh of the load's datasets asks the server again and is itself abandoned.
  try {
    FLoad->AbodeServices().Refresh();
  } catch (const EAbort&) {
  } catch (const std::exception& E) {
    ShowError(E.what());
  }
  Refill();
  UpdateTotal();
}

void TvkoAdditionalServicesSelectDialog::Refill() {
  FillAbode();
  RefillTransfers();
  FillAdditional();
}

namespace {

// A line item under its group (made on first use) and its row items.
QTreeWidgetItem* AddLine(QTreeWidget* Tree, QTreeWidgetItem* Group, TvkoServiceKind Kind, TDataSet& Lines, TDataSet& Rows) {
  auto* Line = Group ? new QTreeWidgetItem(Group) : new QTreeWidgetItem(Tree);
  const Variant Order = Field(Lines, "OrderId");
  Line->setData(0, RoleKind, int(Kind));
  Line->setData(0, RoleLevel, 1);
  Line->setData(0, RoleOrder, VarToIntOrZero(Order));
  for (Rows.First(); !Rows.Eof(); Rows.Next()) {
    if (!VarSameValues(Field(Rows, "OrderId"), Order)) continue;
    auto* Row = new QTreeWidgetItem(Line);
    Row->setData(0, RoleKind, int(Kind));
    Row->setData(0, RoleLevel, 2);
    Row->setData(0, RoleOrder, VarToIntOrZero(Order));
    Row->setData(0, RoleId, VarToIntOrZero(Field(Rows, "Id")));
  }
  return Line;
}

QTreeWidgetItem* GroupItem(QTreeWidget* Tree, const QString& Caption) {
  for (int I = 0; I < Tree->topLevelItemCount(); ++I)
    if (Tree->topLevelItem(I)->text(0) == Caption) return Tree->topLevelItem(I);
  auto* G = new QTreeWidgetItem(Tree);
  G->setData(0, RoleLevel, 0);
  G->setText(0, Caption);
  QFont F = G->font(0);
  F.setBold(true);
  G->setFont(0, F);
  G->setFirstColumnSpanned(true);
  G->setFlags(Qt::ItemIsEnabled);
  G->setExpanded(true);
  return G;
}

}  // namespace

void TvkoAdditionalServicesSelectDialog::FillAbode() {
  FFilling = true;
  dgAbodeServices->clear();
  TpulClientDataSet Lines, Rows;
  Lines.CloneCursor(&FLoad->AbodeServices(), true);
  Rows.CloneCursor(&FLoad->AbodeServicePlaces(), true);
  // Per-room services first, those per tourist after.
  for (bool Individual : {false, true})
    for (Lines.First(); !Lines.Eof(); Lines.Next()) {
      if (VarToBoolDef(Field(Lines, "IsIndividual"), false) != Individual) continue;
      QTreeWidgetItem* G = GroupItem(dgAbodeServices, Individual ? "Услуга на туриста" : "Услуга на номер");
      ShowLine(AddLine(dgAbodeServices, G, TvkoServiceKind::Abode, Lines, Rows));
    }
  dgAbodeServices->expandAll();
  dgAbodeServices->header()->setSectionResizeMode(acService, QHeaderView::Stretch);
  for (int C = acBegin; C < acCount; ++C) dgAbodeServices->header()->setSectionResizeMode(C, QHeaderView::ResizeToContents);
  FFilling = false;
}

void TvkoAdditionalServicesSelectDialog::FillAdditional() {
  FFilling = true;
  dgAdditionalServices->clear();
  TpulClientDataSet Lines, Rows;
  Lines.CloneCursor(&FLoad->AdditionalServices(), true);
  Rows.CloneCursor(&FLoad->AdditionalServiceTourists(), true);
  for (bool Individual : {false, true})
    for (Lines.First(); !Lines.Eof(); Lines.Next()) {
      if (FLoad->ServiceInfo(Field(Lines, "ServiceId")).IsIndividual != Individual) continue;
      QTreeWidgetItem* G = GroupItem(dgAdditionalServices, Individual ? "(Индивидуальная)" : "(На группу)");
      ShowLine(AddLine(dgAdditionalServices, G, TvkoServiceKind::Additional, Lines, Rows));
    }
  dgAdditionalServices->expandAll();
  dgAdditionalServices->header()->setSectionResizeMode(xcService, QHeaderView::Stretch);
  for (int C = xcAmountAtRisk; C < xcCount; ++C)
    dgAdditionalServices->header()->setSectionResizeMode(C, QHeaderView::ResizeToContents);
  FFilling = false;
}

void TvkoAdditionalServicesSelectDialog::RefillTransfers() {
  if (!FLoad) return;
  FFilling = true;
  dgTransfers->clear();
  dgTransfers->headerItem()->setText(tcPoint, TransferRoute() == RoutePortHotel ? "Пункт встречи" : "Пункт прибытия");
  TpulClientDataSet Lines, Rows;
  Lines.CloneCursor(&FLoad->TransferServices(), true);
  Rows.CloneCursor(&FLoad->TransferServiceTourists(), true);
  for (Lines.First(); !Lines.Eof(); Lines.Next())
    if (VarToIntOrZero(Field(Lines, "TransferRoute")) == TransferRoute())
      ShowLine(AddLine(dgTransfers, nullptr, TvkoServiceKind::Transfer, Lines, Rows));
  dgTransfers->expandAll();
  FitColumnsToWidth(dgTransfers);
  FFilling = false;
}

// ---- showing ------------------------------------------------------------------------------------

void TvkoAdditionalServicesSelectDialog::ShowLine(QTreeWidgetItem* Item) {
  const bool Was = FFilling;
  FFilling = true;
  const TvkoServiceKind Kind = KindOf(Item);
  TpulClientDataSet Lines;
  Lines.CloneCursor(&ServiceLinesOf(*FLoad, Kind), true);
  if (LocateLine(Lines, OrderOf(Item))) {
    Item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable | Qt::ItemIsEditable);
    const Variant Ordered = Field(Lines, "Ordered");
    Item->setCheckState(0, TickOf(Ordered));
    if (Kind == TvkoServiceKind::Transfer) {
      const bool ToHotel = VarToIntOrZero(Field(Lines, "TransferRoute")) == RoutePortHotel;
      const Variant Point = Field(Lines, ToHotel ? "DeparturePointId" : "ArrivalPointId");
      const Variant Port = Field(Lines, ToHotel ? "DeparturePortId" : "ArrivalPortId");
      std::string Where = LookupName("cdsTownLookup", Point);
      if (!VarIsEmptyValue(Port)) Where += ", " + LookupName("cdsPortLookup", Port);
      Item->setText(tcTransfer, Q(LookupName("cdsTransferLookup", Field(Lines, "TransferId"))));
      Item->setToolTip(tcTransfer, Item->text(tcTransfer));
      Item->setText(tcTransport, Q(LookupName("cdsTransportLookup", Field(Lines, "TransportId"))));
      Item->setText(tcPoint, Q(Where));
      Item->setToolTip(tcPoint, Item->text(tcPoint));
      Item->setText(tcTrip, Q(Lines.FieldByName("TripNumber")->AsString()));
      Item->setText(tcTripInfo, Q(MLText(Field(Lines, "TripInfo_multilanguage"))));
      Item->setText(tcDateTime, Q(DateText(Field(Lines, "DepartureDateTime"), true)));
      Item->setText(tcForConnect, Q(Lines.FieldByName("ForConnect")->AsString()));
      Item->setText(tcNameboard, Q(Lines.FieldByName("Nameboard")->AsString()));
      // The hint reads the meeting conditions with the name board put in.
      std::string Meeting;
      GetTransferMeetingConditions(Field(Lines, "TransferId"), Lines.FieldByName("Nameboard")->AsString(), "", Meeting);
      Item->setToolTip(tcNameboard, Q(Meeting));
      Item->setText(tcPrice, Q(Money(Field(Lines, "Price"))));
    } else {
      const bool Abode = Kind == TvkoServiceKind::Abode;
      const Variant Service = Field(Lines, "ServiceId");
      const TvkoAdditionalServicesLoad::TServiceInfo Info = FLoad->ServiceInfo(Service);
      const bool WithTime = VarToIntOrZero(Info.ServiceMethod) == DateTimeServiceMethod;
      const int Shift = Abode ? 0 : 1;  // the additional services' insured amount stands second
      Item->setText(acService, Q(LookupName("cdsServiceLookup", Service)));
      // The insured amount is the one the line's service set gives the service.
      Variant Risk, RiskCurrency;
      if (!Abode)
        Item->setText(xcAmountAtRisk, GetServiceSetAmountAtRisk(Field(Lines, "ServiceSetId"), Service, Risk, RiskCurrency)
                                          ? Q(FormatMoneyText(Risk, RiskCurrency, true, false))
                                          : QString());
      // The accommodation services' dates are days.
      Item->setText(acBegin + Shift, Q(DateText(Field(Lines, "BeginDate"), !Abode && WithTime)));
      Item->setText(acEnd + Shift, Q(DateText(Field(Lines, "EndDate"), !Abode && WithTime)));
      Item->setText(acOrder + Shift, Q(FormatServiceMethodQuantity(VarToIntOrZero(Field(Lines, "OrderAmount")),
                                                                   VarToIntOrZero(Info.ServiceMethod), true)));
      std::string Price;
      const bool Individual = Abode ? VarToBoolDef(Field(Lines, "IsIndividual"), false) : Info.IsIndividual;
      if (!Chosen(Ordered) && Abode) Price = Individual ? "(Выберите туристов)" : "(Выберите номер)";
      else if (!Chosen(Ordered) && Individual) Price = "(Выберите туристов)";
      else Price = Money(Field(Lines, "Price"));
      Item->setText(acPrice + Shift, Q(Price));
    }
    Item->setTextAlignment(Kind == TvkoServiceKind::Abode ? int(acPrice) : Kind == TvkoServiceKind::Transfer ? int(tcPrice) : int(xcPrice),
                           Qt::AlignRight | Qt::AlignVCenter);
  }
  for (int I = 0; I < Item->childCount(); ++I) ShowRow(Item->child(I));
  FFilling = Was;
}

void TvkoAdditionalServicesSelectDialog::ShowRow(QTreeWidgetItem* Item) {
  const bool Was = FFilling;
  FFilling = true;
  const TvkoServiceKind Kind = KindOf(Item);
  TpulClientDataSet Lines, Rows;
  Lines.CloneCursor(&ServiceLinesOf(*FLoad, Kind), true);
  Rows.CloneCursor(&ServiceRowsOf(*FLoad, Kind), true);
  if (LocateLine(Lines, OrderOf(Item)) && LocateRow(Rows, OrderOf(Item), IdOf(Item))) {
    // The tourists of a service linked to the accommodation come with it.
    const bool Locked = Kind == TvkoServiceKind::Additional && VarToBoolDef(Field(Lines, "IsAbodeLinked"), false);
    Item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | (Locked ? Qt::NoItemFlags : Qt::ItemIsUserCheckable));
    Item->setCheckState(0, VarToBoolDef(Field(Rows, "Ordered"), false) ? Qt::Checked : Qt::Unchecked);
    const bool Room = Kind == TvkoServiceKind::Abode && !VarToBoolDef(Field(Lines, "IsIndividual"), false);
    if (Room) {
      // "(#n)", the placing, the room's tourists found among the booking's.
      Item->setText(1, Q("(#" + std::to_string(Item->parent()->indexOfChild(Item) + 1) + ")"));
      Item->setText(2, Q(LookupName("cdsRoomPlacingLookup", Field(Rows, "RoomPlacingId"))));
      std::string Names;
      const Variant List = Field(Rows, "TouristIdList");
      std::vector<int32_t> Ids;
      if (VarIsByteArray(List)) VarByteArrayToIntegerArray(List, Ids);
      for (int32_t Id : Ids) {
        const std::string Name = TouristName(Id);
        if (Name.empty()) continue;
        if (!Names.empty()) Names += ",";
        Names += Name;
      }
      Item->setText(3, Q(Names));
      Item->setText(acPrice, Q(Money(Field(Rows, "Price"))));
    } else {
      const int32_t Tourist = VarToIntOrZero(Field(Rows, "TouristId"));
      const Variant Type = Field(Rows, "TouristTypeId");
      Item->setText(1, Q(TouristName(Tourist)));
      Item->setText(2, VarIsEmptyValue(Type) && Kind == TvkoServiceKind::Abode ? QString("(На номер)")
                                                                               : Q(LookupName("cdsTouristTypeLookup", Type)));
      for (const TvkoServiceTourist& T : FTourists)
        if (T.Id == Tourist) {
          Item->setText(3, Q(T.PassportData));
          Item->setText(4, Q(DateText(T.BirthDate, false)));
        }
      // Costs: an accommodation row's price, an individual service's cost; transfers and group-sold
      // services show none per tourist.
      if (Kind == TvkoServiceKind::Abode) Item->setText(acPrice, Q(Money(Field(Rows, "Price"))));
      else if (Kind == TvkoServiceKind::Additional && FLoad->ServiceInfo(Field(Lines, "ServiceId")).IsIndividual)
        Item->setText(xcPrice, Q(Money(Field(Rows, "Cost"))));
    }
    Item->setTextAlignment(Kind == TvkoServiceKind::Abode ? int(acPrice) : int(xcPrice), Qt::AlignRight | Qt::AlignVCenter);
  }
  FFilling = Was;
}

void TvkoAdditionalServicesSelectDialog::UpdateTotal() {
  const Variant Sum = ServiceChoiceTotal(*FLoad, TransferRoute());
  const bool NoPrice = VarIsEmptyValue(Sum);
  ceTotal->setText(NoPrice ? QString(NoPriceText) : Q(Money(Sum)));
  // No price reads in the common wrong-value style; a sum in the dialog's own.
  const TgarContentStyle& Wrong = VkcStyles().srWrong;
  QPalette P = ceTotal->palette();
  P.setColor(QPalette::Text, NoPrice ? QColor::fromRgba(Wrong.TextColor) : palette().color(QPalette::Text));
  ceTotal->setPalette(P);
  QFont F = ceTotal->font();
  F.setItalic(NoPrice && Wrong.Italic);
  F.setBold(NoPrice && Wrong.Bold);
  ceTotal->setFont(F);
}

// ---- the user's changes -------------------------------------------------------------------------

void TvkoAdditionalServicesSelectDialog::Ticked(QTreeWidget*, QTreeWidgetItem* Item) {
  const TvkoServiceKind Kind = KindOf(Item);
  const bool On = Item->checkState(0) == Qt::Checked;
  QTreeWidgetItem* Line = LevelOf(Item) == 1 ? Item : Item->parent();
  try {
    if (!LocateLine(ServiceLinesOf(*FLoad, Kind), OrderOf(Item))) return;
    if (LevelOf(Item) == 1) {
      TickServiceLine(*FLoad, Kind, On);
    } else if (LocateRow(ServiceRowsOf(*FLoad, Kind), OrderOf(Item), IdOf(Item))) {
      TickServiceRow(*FLoad, Kind, On);
    }
  } catch (const std::exception& E) {
    ShowLine(Line);
    ShowError(E.what());
    return;
  }
  ShowLine(Line);
  UpdateTotal();
}

bool TvkoAdditionalServicesSelectDialog::CanEditCell(QTreeWidgetItem* Item, int Column) const {
  if (!FLoad || LevelOf(Item) != 1) return false;
  const TvkoServiceKind Kind = KindOf(Item);
  TpulClientDataSet Lines;
  Lines.CloneCursor(&ServiceLinesOf(*FLoad, Kind), true);
  if (!LocateLine(Lines, OrderOf(Item))) return false;
  if (Kind == TvkoServiceKind::Transfer) {
    if (Column == tcTrip || Column == tcForConnect || Column == tcDateTime) return true;
    // The name board is picked (its button) where the meeting conditions ask for one.
    return false;
  }
  const int Shift = Kind == TvkoServiceKind::Abode ? 0 : 1;
  if (Column == acBegin + Shift || Column == acEnd + Shift) return true;
  // Daily services count their days themselves.
  if (Column == acOrder + Shift) return !IsDailyServiceMethod(FLoad->ServiceInfo(Field(Lines, "ServiceId")).ServiceMethod);
  return false;
}

bool TvkoAdditionalServicesSelectDialog::SetCellText(QTreeWidgetItem* Item, int Column, const std::string& Text) {
  if (!CanEditCell(Item, Column)) return false;
  const TvkoServiceKind Kind = KindOf(Item);
  TpulClientDataSet& Lines = ServiceLinesOf(*FLoad, Kind);
  if (!LocateLine(Lines, OrderOf(Item))) return false;
  const char* Name = nullptr;
  Variant Value;
  if (Kind == TvkoServiceKind::Transfer) {
    if (Column == tcTrip || Column == tcForConnect) {
      Name = Column == tcTrip ? "TripNumber" : "ForConnect";
      const size_t Max = Column == tcTrip ? 20 : 60;
      if (Text.size() > Max) return false;
      Value = Variant(Text);
    } else {
      double When = 0;
      const Variant Current = Field(Lines, "DepartureDateTime");
      if (!ParseDate(Text, When) || VarIsEmptyValue(Current) || !TransferTimeKeepsDay(Current.AsDouble(), When)) return false;
      Name = "DepartureDateTime";
      Value = Variant(TDateTime(When));
    }
  } else {
    const int Shift = Kind == TvkoServiceKind::Abode ? 0 : 1;
    if (Column == acOrder + Shift) {
      bool Ok = false;
      const int Amount = Q(Text).trimmed().toInt(&Ok);
      if (!Ok || Amount < 1) return false;
      Name = "OrderAmount";
      Value = Variant(int32_t(Amount));
    } else {
      double Date = 0;
      if (!ParseDate(Text, Date) || !ServiceDateWithinStay(Date, FBegin, FEnd)) return false;
      Name = Column == acBegin + Shift ? "BeginDate" : "EndDate";
      Value = Variant(TDateTime(Date));
    }
  }
  Lines.Edit();
  Lines.FieldByName(Name)->SetValue(Value);
  Lines.Post();
  return true;
}

void TvkoAdditionalServicesSelectDialog::CellEdited(QTreeWidget*, QTreeWidgetItem* Item, int Column) {
  QTreeWidgetItem* Line = LevelOf(Item) == 1 ? Item : Item->parent();
  try {
    if (LevelOf(Item) == 1) SetCellText(Item, Column, Item->text(Column).toStdString());
  } catch (const std::exception& E) {
    ShowError(E.what());
  }
  // A refused value gives way to what the line holds.
  ShowLine(Line);
  UpdateTotal();
}

void TvkoAdditionalServicesSelectDialog::PickNameboard(QTreeWidgetItem* Item) {
  TpulClientDataSet& Lines = FLoad->TransferServices();
  if (!LocateLine(Lines, OrderOf(Item))) return;
  const TvkoTransferTerms Terms = TermsOf(Field(Lines, "TransferId"));
  if (Terms.MeetingConditions.find('%') == std::string::npos) return;
  Variant Typed;
  ShowMeetingConditionsDialog(Lines.FieldByName("Nameboard")->AsString(), Terms.MeetingConditions, Typed);
  if (VarIsEmptyValue(Typed)) return;
  Lines.Edit();
  Lines.FieldByName("Nameboard")->SetValue(Typed);
  Lines.Post();
  ShowLine(Item);
}

void TvkoAdditionalServicesSelectDialog::FocusRefused(const EvkoServiceChoiceError& E) {
  QTreeWidget* Tree = TreeOf(E.Kind);
  if (E.Kind == TvkoServiceKind::Transfer) {
    TpulClientDataSet Lines;
    Lines.CloneCursor(&FLoad->TransferServices(), true);
    // A refused transfer of the other route is shown first.
    if (LocateLine(Lines, E.OrderId) && VarToIntOrZero(Field(Lines, "TransferRoute")) != TransferRoute())
      (VarToIntOrZero(Field(Lines, "TransferRoute")) == RouteHotelPort ? rbHotelPort : rbPortHotel)->setChecked(true);
  }
  pcServices->setCurrentWidget(Tree->parentWidget());
  for (QTreeWidgetItem* Line : LineItems(Tree))
    if (VarSameValues(OrderOf(Line), E.OrderId)) {
      const int Column = E.Field == "ForConnect" ? int(tcForConnect) : E.Field == "Nameboard" ? int(tcNameboard) : 0;
      Tree->setCurrentItem(Line, Column);
    }
  Tree->setFocus();
}

void TvkoAdditionalServicesSelectDialog::bOKClick() {
  if (FLoad) {
    try {
      CheckServiceChoice(*FLoad, [this](const Variant& Id) { return TermsOf(Id); });
    } catch (const EvkoServiceChoiceError& E) {
      FocusRefused(E);
      ShowError(E.what());
      return;
    }
  }
  SetModalResult(mrOk);
}
