/*
 * Runs the date board on which services are ordered by day, adding service rules to the abode
 * service board it derives from. Row records load set, group, voucher prefix, check-in and
 * check-out times and stop-sale data from the board's rows; items, runs and the calendar read them
 * back through GetRowInfo. A new run passes CanAddClaster, which may delete conflicting runs
 * first, and WriteToDataSet then carries its row's values into the cluster dataset. The frame
 * builds the grid with the user's rights and offers a group filter and a spin box of extra days.
 * GroupSource and RightHook are shared by all frames, so they have to be set before a frame
 * prepares its board or creates its grid.
 */
#include "orders/services/ui/vkoDateGridServiceFrm.h"

#include <QComboBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

#include <cmath>
#include <map>
#include <set>
#include <utility>
#include <vector>

#include "boards/clusters/vkcDataSetStructInfo.h"
#include "clientdata/pulDBClient.h"
#include "controls/pulDialogs.h"
#include "orders/model/vkoReferenceBookItems.h"
#include "runtime/pulFormat.h"
#include "runtime/pulSysUtils.h"
#include "runtime/pulTimezone.h"
#include "runtime/pulVariants.h"
#include "protocol/protOrderBookData.h"

namespace BookField = protOrderBook::Field;

namespace {

// TDateTime counts in days, so one minute is 1/1440.
constexpr double MinuteOfDay = 1.0 / 1440.0;

// Null stands both for a missing dataset or column and for an empty value, so Load accepts rows
// that lack some of the columns.
Variant RowValue(TDataSet* D, const char* Name) {
  TField* F = D ? D->FindField(Name) : nullptr;
  return F ? F->Value() : Variant::Null();
}
// Keeps the fraction of the day: 45000.5 gives 0.5, noon. An empty value gives 0, the same as
// midnight, and the code below takes 0 as no time given.
double TimeOfDay(const Variant& V) {
  if (VarIsEmptyValue(V)) return 0;
  const double T = VarToFloatOrZero(V);
  return T - std::floor(T);
}
void SetIfPresent(TDataSet* D, const char* Name, const Variant& V) {
  if (TField* F = D ? D->FindField(Name) : nullptr) F->SetValue(V);
}
bool Given(const Variant& V) { return !VarIsEmptyValue(V); }

// Goes from the item through its storage to the grid, with a checked cast at each step. The result
// is null for an item without storage or on another kind of grid, and callers then fall back to
// the base behaviour or skip their own part.
TvkoServiceGrid* ServiceGridOfItem(const TgarDateIntervalItem* Item) {
  auto* S = Item ? dynamic_cast<TvkcClasterDateGridItemStorage*>(Item->Storage) : nullptr;
  return S ? dynamic_cast<TvkoServiceGrid*>(S->ClasterGrid) : nullptr;
}

}  // namespace

// ---- rules ----------------------------------------------------------------------------------------------

void AdjustServicePeriod(int32_t ServiceMethod, double TimeCheckIn, double TimeCheckOut, bool IsAdditionalDay,
                         double BoardEnd, double& Begin, double& End) {
  // End comes in as the start of the last day and moves to that day's 23:59: 10.0 becomes about
  // 10.9993. A BoardEnd of 0 means no limit. The limit applies before any check-out time is added.
  End = End + 1 - MinuteOfDay;
  if (BoardEnd > 0 && End > BoardEnd) End = BoardEnd;
  // Only method 3 uses check-in and check-out times; the others keep whole days.
  if (ServiceMethod != 3) return;
  Begin += TimeCheckIn;
  // With End at 10.9993 and check-out at 12:00 (0.5), a service without the additional day ends at
  // 10.5, noon of the last day. With it, the time is added to 23:59, giving about 11.4993, 11:59
  // of the next day. A check-out of 0 leaves 23:59 in both cases.
  if (!IsAdditionalDay && TimeCheckOut != 0)
    End = std::floor(End) + TimeCheckOut;
  else
    End += TimeCheckOut;
}

// Runs can share an order only within one service set. Two different groups also conflict, but a
// row without a group fits any group. A voucher prefix on either side conflicts even when set and
// group agree, so a prefixed service also conflicts with an existing run of its own row.
bool ServiceClastersConflict(const TvkoServiceRecordInfo& Existing, const TvkoServiceRecordInfo& New) {
  if (!VarSameValues(Existing.ServiceSetId, New.ServiceSetId)) return true;
  if (Given(Existing.ServiceSetGroupId) && Given(New.ServiceSetGroupId) &&
      !VarSameValues(Existing.ServiceSetGroupId, New.ServiceSetGroupId))
    return true;
  return !New.VoucherNumberPrefix.empty() || !Existing.VoucherNumberPrefix.empty();
}

// Bit 1 allows ordering within the stop-sale period, bit 2 in the past; both rights give 3. The
// agency edition gets 0 whatever rights are passed.
int32_t GetServiceStopSaleRights(bool AgencyEdition, bool StopSaleRight, bool ExpiredRight) {
  if (AgencyEdition) return 0;
  return (StopSaleRight ? 1 : 0) + (ExpiredRight ? 2 : 0);
}

// ---- rows, cells and runs -----------------------------------------------------------------------------

void TvkoServiceRecordInfo::Load(TDataSet* Rows) {
  // The base loads its own fields first; the ones below add to them.
  TvkcAbodeServiceRecordInfo::Load(Rows);
  ServiceSetId = RowValue(Rows, BookField::ServiceSetId);
  ServiceSetGroupId = RowValue(Rows, "ServiceSetGroupId");
  VoucherNumberPrefix = VarIsEmptyValue(RowValue(Rows, BookField::VoucherNumberPrefix)) ? std::string() : VarToStr(RowValue(Rows, BookField::VoucherNumberPrefix));
  ContractMask = VarToIntOrZero(RowValue(Rows, "ContractMask"));
  TimeCheckIn = TimeOfDay(RowValue(Rows, "TimeCheckIn"));
  TimeCheckOut = TimeOfDay(RowValue(Rows, "TimeCheckOut"));
  IsAdditionalDay = Given(RowValue(Rows, "IsAdditionalDay")) && RowValue(Rows, "IsAdditionalDay").AsBoolean();
  Filtered = Given(RowValue(Rows, "Filtered")) && RowValue(Rows, "Filtered").AsBoolean();
  const Variant Now = RowValue(Rows, "ServiceNow");
  // The row's own moment wins when given; otherwise this computer's clock, as local time, takes
  // its place.
  NowDateTime = Given(Now) ? VarToFloatOrZero(Now) : double(UTCTimeToLocalTime(NowUTC()));
  // The column is in hours and the field in days, so it can be added to a date: 36 becomes 1.5.
  StopSalePeriod = VarToFloatOrZero(RowValue(Rows, "ServiceStopSalePeriod")) / 24.0;
  ByRequestAfterStopSale = Given(RowValue(Rows, BookField::ByRequestAfterStopSale)) && RowValue(Rows, BookField::ByRequestAfterStopSale).AsBoolean();
  // The board's own sale calendar reads the row's moment and stop-sale answer from here.
  NowDatetime = NowDateTime;
  StopSale = VarToIntOrZero(RowValue(Rows, "ServiceStopSalePeriod"));
  // The base class has a field of the same name, hidden by this one, so it must be qualified to
  // receive the value too.
  TgarCalendarRecordInfo::ByRequestAfterStopSale = ByRequestAfterStopSale;
}

// Items are cut at the board's end date, unlike runs. Without a service grid or row record the
// base rule applies.
void TvkoServiceGridItem::AdjustPeriod(TgarDate& Begin, TgarDate& End) const {
  TvkoServiceGrid* G = ServiceGridOfItem(this);
  TvkoServiceRecordInfo* I = G ? G->GetRowInfo(RowId) : nullptr;
  if (!I) return TvkcAbodeServiceGridItem::AdjustPeriod(Begin, End);
  AdjustServicePeriod(I->ServiceMethod, I->TimeCheckIn, I->TimeCheckOut, I->IsAdditionalDay, G->GetBoardEndDate(), Begin, End);
}

std::string TvkoServiceGridItem::GetHintText() const {
  std::string Text = TvkcAbodeServiceGridItem::GetHintText();
  TvkoServiceGrid* G = ServiceGridOfItem(this);
  TvkoServiceRecordInfo* I = G ? G->GetRowInfo(RowId) : nullptr;
  // With the present at 100.5 and a period of 1.5 days the limit is 102.0: an item beginning at
  // 101.9 gets the line, one at exactly 102.0 does not. Only the dates count here, not the user's
  // rights.
  if (I && Begin < I->NowDateTime + I->StopSalePeriod) Text += (Text.empty() ? "" : "\n") + std::string("Продажа остановлена!");
  return Text;
}

// Passes 0 as the board's end, so a run reaching past the board's last day keeps its full length.
void TvkoServiceClasterItem::AdjustPeriod(TgarDate& Begin, TgarDate& End) const {
  TvkoServiceGrid* G = ServiceGridOfItem(this);
  TvkoServiceRecordInfo* I = G ? G->GetRowInfo(RowId) : nullptr;
  if (!I) return TvkcAbodeServiceClasterItem::AdjustPeriod(Begin, End);
  AdjustServicePeriod(I->ServiceMethod, I->TimeCheckIn, I->TimeCheckOut, I->IsAdditionalDay, 0, Begin, End);
}

// The base writes its fields first, then the row's service set values follow. SetIfPresent skips
// columns the dataset lacks, so a dataset with the plain layout is accepted as well.
void TvkoServiceClasterItem::WriteToDataSet(TDataSet* D) const {
  TvkcAbodeServiceClasterItem::WriteToDataSet(D);
  TvkoServiceGrid* G = ServiceGridOfItem(this);
  TvkoServiceRecordInfo* I = G ? G->GetRowInfo(RowId) : nullptr;
  if (!I) return;
  SetIfPresent(D, BookField::ServiceSetId, I->ServiceSetId);
  SetIfPresent(D, BookField::VoucherNumberPrefix, I->VoucherNumberPrefix.empty() ? Variant::Null() : Variant(I->VoucherNumberPrefix));
  // A time of 0 is written as Null, matching Load, which reads an empty time as 0.
  SetIfPresent(D, "TimeCheckIn", I->TimeCheckIn != 0 ? Variant(TDateTime(I->TimeCheckIn)) : Variant::Null());
  SetIfPresent(D, "TimeCheckOut", I->TimeCheckOut != 0 ? Variant(TDateTime(I->TimeCheckOut)) : Variant::Null());
  SetIfPresent(D, "IsAdditionalDay", Variant(I->IsAdditionalDay));
  SetIfPresent(D, "ContractMask", Variant(I->ContractMask));
}

TvkoServiceClasterItemStorage::TvkoServiceClasterItemStorage(TvkoServiceGrid* Grid) : TvkcAbodeServiceClasterItemStorage(Grid) {}

// Decides by the row alone; the dates are not looked at. A row without a service record is let
// through without a question.
bool TvkoServiceClasterItemStorage::CanAddClaster(int32_t RowKey, TgarDate, TgarDate) {
  // The constructor takes only a TvkoServiceGrid, which is what makes the unchecked cast valid.
  auto* G = static_cast<TvkoServiceGrid*>(Grid);
  TvkoServiceRecordInfo* New = G->GetRowInfo(RowKey);
  if (!New) return true;
  TvkcClasterList Conflicting = FindClasters([&](TvkcClasterItem* C) {
    TvkoServiceRecordInfo* Existing = G->GetRowInfo(C->RowId);
    return Existing && ServiceClastersConflict(*Existing, *New);
  });
  if (Conflicting.empty()) return true;
  const std::string Question =
      "Заказ услуг с префиксом № ваучера более одной на заказ, услуг из разных наборов услуг или групп невозможен. "
      "Продолжить?";
  // OnConfirmConflict, when set, replaces the dialog, so the question can be answered without
  // showing one.
  const bool Go = OnConfirmConflict ? OnConfirmConflict(Question) : ConfirmWarning(Question, -1, -1, mbCancel);
  // DeleteClasters returning true is handled as failure, here and below. If a save point is
  // already set, the rollback is left to whoever set it; otherwise a local one covers the deletion
  // and has to be committed to make it last.
  if (!Go) return false;
  // The others go together or not at all.
  if (IsSavePointSet()) return !DeleteClasters(Conflicting);
  TvkcClasterSavePoint Point(*this, Variant::Null());
  if (DeleteClasters(Conflicting)) return false;  // the save point brings them back
  Point.Commit();
  return true;
}

TvkoServiceGrid::TvkoServiceGrid(TgarBoardView* View) : TvkcAbodeServiceGrid(View) {}

// Null when the row has no record or one of another type; callers check for it.
TvkoServiceRecordInfo* TvkoServiceGrid::GetRowInfo(int32_t RowKey) const {
  return dynamic_cast<TvkoServiceRecordInfo*>(GetRecordInfo(RowKey, true));
}

// Makes the grid create the record type that GetRowInfo casts to. With any other type GetRowInfo
// would return null and the service rules above would not apply.
TgarRecordInfoFactory TvkoServiceGrid::GetRecordInfoClass() const {
  return [](int32_t RowId, TgarAbstractDateGrid* G) { return std::make_unique<TvkoServiceRecordInfo>(RowId, G); };
}

// The board's sale calendar: each row's present moment and stop-sale period, and the user's rights
// to order within a stop-sale period (1) and in the past (2). The board refuses the days before
// them; a row sold by request after its stop-sale refuses only the past.
class TvkoServiceCalendarTools : public IgarCalendarTools {
public:
  explicit TvkoServiceCalendarTools(TvkoServiceGrid& Grid) : FGrid(Grid) {}
  bool IsRestDay(const Variant&, TgarDate) override { return false; }
  TgarDate GetRowNowDateTime(int32_t RowKey) override {
    TvkoServiceRecordInfo* I = FGrid.GetRowInfo(RowKey);
    return I ? I->NowDateTime : TgarDate(UTCTimeToLocalTime(NowUTC()));
  }
  double GetRowStopSalePeriod(int32_t RowKey) override {
    TvkoServiceRecordInfo* I = FGrid.GetRowInfo(RowKey);
    return I ? I->StopSalePeriod : 0;
  }
  // The rights are read from the grid at each call, so a later change of StopSaleRights takes
  // effect without new tools.
  bool HasStopSaleAccess() override { return (FGrid.StopSaleRights & 1) != 0; }
  bool HasExpiredAccess() override { return (FGrid.StopSaleRights & 2) != 0; }
  uint32_t GetAccessFlags() override { return uint32_t(FGrid.StopSaleRights & 3); }
  TgarCalendarDates* FindCalendarDates(const Variant&) override { return nullptr; }
  Variant GetCalendarId() override { return Variant::Null(); }

private:
  // Not owned: the grid holds these tools through CalendarTools, so they must not be used once the
  // grid is gone.
  TvkoServiceGrid& FGrid;
};

// ---- the frame ---------------------------------------------------------------------------------------

std::function<void(std::vector<std::pair<int32_t, std::string>>&)>& TvkoDateGridServiceFrame::GroupSource() {
  // One source for the whole program, made on first use and empty until assigned through the
  // returned reference.
  static std::function<void(std::vector<std::pair<int32_t, std::string>>&)> Source;
  return Source;
}

std::function<bool(const std::string&)>& TvkoDateGridServiceFrame::RightHook() {
  // Empty by default; once assigned, it answers in place of the reference book privilege check.
  static std::function<bool(const std::string&)> Hook;
  return Hook;
}

TvkoDateGridServiceFrame::TvkoDateGridServiceFrame(QWidget* Parent) : TvkcDateGridAbodeServiceFrame(Parent) {
  pTopTools = new QWidget(this);
  pTopTools->setObjectName("pTopTools");
  // The group filter above the trip's period: side by side they do not fit a narrow dialog.
  auto* Rows = new QVBoxLayout(pTopTools);
  Rows->setContentsMargins(4, 2, 4, 2);
  auto* Top = new QHBoxLayout();
  Rows->addLayout(Top);
  auto* lGroup = new QLabel("Группа:", pTopTools);
  lGroup->setObjectName("lGroup");
  eGroup = new QComboBox(pTopTools);
  eGroup->setObjectName("eGroup");
  eGroup->setMinimumWidth(180);
  Top->addWidget(lGroup);
  Top->addWidget(eGroup);
  pnlReservationDatePeriod = new QGroupBox("Период поездки", pTopTools);
  pnlReservationDatePeriod->setObjectName("pnlReservationDatePeriod");
  auto* P = new QHBoxLayout(pnlReservationDatePeriod);
  P->setContentsMargins(6, 2, 6, 2);
  P->addWidget(new QLabel("c:", pnlReservationDatePeriod));
  eBeginDate = new QLineEdit(pnlReservationDatePeriod);
  eBeginDate->setObjectName("eBeginDate");
  P->addWidget(eBeginDate);
  P->addWidget(new QLabel("по:", pnlReservationDatePeriod));
  eEndDate = new QLineEdit(pnlReservationDatePeriod);
  eEndDate->setObjectName("eEndDate");
  P->addWidget(eEndDate);
  // The sample text is one digit longer than a dd.mm.yyyy date, so a full date fits.
  for (QLineEdit* E : {eBeginDate, eEndDate}) {
    E->setReadOnly(true);
    E->setMinimumWidth(E->fontMetrics().horizontalAdvance("00.00.00000") + 16);
  }
  P->addWidget(new QLabel("+/- дней", pnlReservationDatePeriod));
  seAdditionalDays = new QSpinBox(pnlReservationDatePeriod);
  seAdditionalDays->setObjectName("seAdditionalDays");
  seAdditionalDays->setRange(0, 300);
  P->addWidget(seAdditionalDays);
  btRefresh = new QPushButton("Обновить", pnlReservationDatePeriod);
  btRefresh->setObjectName("btRefresh");
  P->addWidget(btRefresh);
  Top->addStretch(1);
  auto* Period = new QHBoxLayout();
  Period->addWidget(pnlReservationDatePeriod);
  Period->addStretch(1);
  Rows->addLayout(Period);
  // The cast relies on the base frame having a QVBoxLayout; index 0 puts the tools above
  // everything the base added.
  static_cast<QVBoxLayout*>(layout())->insertWidget(0, pTopTools);
  connect(btRefresh, &QPushButton::clicked, this, [this] { RefreshPeriod(); });
  // The activated signal comes only from the user's choice, so refilling the list in PrepareBoard
  // does not set off the filter.
  connect(eGroup, &QComboBox::activated, this, [this](int Index) {
    const QVariant V = eGroup->itemData(Index);
    SetGroupFilter(V.isValid() ? Variant(V.toInt()) : Variant::Null());
  });
}

TvkoDateGridServiceFrame::~TvkoDateGridServiceFrame() = default;

std::unique_ptr<TvkcClasterDateGrid> TvkoDateGridServiceFrame::CreateGrid(TgarBoardView* View) {
  auto G = std::make_unique<TvkoServiceGrid>(View);
  G->Init();
  G->DatetimeTools = AsDatetimeTools();
  // The frame's callback is looked up at each call, so it may be assigned after the grid is made;
  // while unset, the answer is false.
  G->IsServiceIncludedToVoucher = [this](int32_t Id) { return IsServiceIncludedToVoucher && IsServiceIncludedToVoucher(Id); };
  // A privilege check that throws counts as no right, so a failed lookup denies access and does
  // not stop the board from opening.
  auto Right = [](const std::string& Name) {
    if (RightHook()) return RightHook()(Name);
    try {
      return HasVkoReferenceBookPrivilege(Name, 1);
    } catch (const std::exception&) {
      return false;
    }
  };
  G->StopSaleRights = GetServiceStopSaleRights(GetApplicationEnvironmentKind() == 1, Right("asoOrderBookStopSalseOrder"),
                                               Right("asoOrderBookExpiredOrder"));
  G->CalendarTools = std::make_shared<TvkoServiceCalendarTools>(*G);
  // The runs carry the service set's values of their rows into the order's lines.
  LoadBox.BuildClusterLayout = [](TgarCustomClientDataSet& D) {
    // ServiceSetId stands for all six added columns: if the base layout already has it, nothing
    // more is done. Otherwise the dataset is closed and created again, since new field definitions
    // take effect only on creation.
    CreateDataSet<TvkcAbodeServiceClasterInfo>(&D);
    if (D.FindField(BookField::ServiceSetId)) return;
    D.Close();
    D.FieldDefs().Add("ServiceSetId", ftInteger);
    D.FieldDefs().Add("VoucherNumberPrefix", ftString, 20);
    D.FieldDefs().Add("TimeCheckIn", ftDateTime);
    D.FieldDefs().Add("TimeCheckOut", ftDateTime);
    D.FieldDefs().Add("IsAdditionalDay", ftBoolean);
    D.FieldDefs().Add("ContractMask", ftInteger);
    D.CreateDataSet();
  };
  return G;
}

void TvkoDateGridServiceFrame::SetupView() {
  TvkcDateGridAbodeServiceFrame::SetupView();
  ResourceGridView->FixedColumns = {{"", "", 30}, {BookField::Name, "Услуги", 200}};
}

void TvkoDateGridServiceFrame::PrepareBoard() {
  TvkcDateGridAbodeServiceFrame::PrepareBoard();
  eGroup->clear();
  // The invalid QVariant marks the entry without a filter; the activated handler turns it into
  // Null.
  eGroup->addItem("(Все)", QVariant());
  std::vector<std::pair<int32_t, std::string>> Groups;
  if (GroupSource()) GroupSource()(Groups);
  std::set<int32_t> Seen;
  // The first name wins for a repeated id: (3, "A") and (3, "B") give one entry, "A".
  for (const auto& [Id, Name] : Groups)
    if (Seen.insert(Id).second) eGroup->addItem(QString::fromStdString(Name), QVariant(Id));
  ShowPeriod();
}

void TvkoDateGridServiceFrame::BoardReloaded() {
  TvkcDateGridAbodeServiceFrame::BoardReloaded();
  ShowPeriod();
}

void TvkoDateGridServiceFrame::ShowPeriod() {
  // Before parameters exist the fields keep what they show.
  TvkcResourceLoadBoxParams* P = LoadBox.Params.get();
  if (!P) return;
  auto Text = [](const Variant& V) {
    return VarIsEmptyValue(V) ? QString() : QString::fromStdString(FormatDateTime("dd.mm.yyyy", TDateTime(VarToFloatOrZero(V))));
  };
  eBeginDate->setText(Text(P->BeginDate));
  eEndDate->setText(Text(P->EndDate));
  seAdditionalDays->setValue(P->AdditionalDays);
}

// Null removes the filter. The master rows are read in full, which leaves the dataset's cursor at
// the end.
void TvkoDateGridServiceFrame::SetGroupFilter(const Variant& GroupId) {
  FGroup = GroupId;
  // Rows of the group, and rows that hold a run (a chosen service never disappears); rows marked
  // filtered are never shown.
  std::map<int32_t, std::pair<Variant, int32_t>> Rows;  // key -> group, service
  std::set<int32_t> Ordered;
  for (LoadBox.dsMaster.First(); !LoadBox.dsMaster.Eof(); LoadBox.dsMaster.Next()) {
    const Variant Key = RowValue(&LoadBox.dsMaster, BookField::Id);
    if (VarIsEmptyValue(Key)) continue;
    Rows[VarToIntOrZero(Key)] = {RowValue(&LoadBox.dsMaster, "ServiceSetGroupId"),
                                 VarToIntOrZero(RowValue(&LoadBox.dsMaster, BookField::ServiceId))};
  }
  if (Grid)
    for (TvkcClasterItem* C : Grid->GetClasterStorage()->GetAllClasters()) Ordered.insert(C->RowId);
  if (VarIsEmptyValue(GroupId)) {
    ResourceGridView->RowFilter = nullptr;
  } else {
    // The filter holds copies of the rows and runs as they are now, so it needs neither the cursor
    // nor the grid later. With group 5 chosen, a row of group 7 passes only if it holds a run, and
    // a key not among the master rows passes too.
    ResourceGridView->RowFilter = [Rows, Ordered, GroupId](int32_t Key) {
      if (Ordered.count(Key)) return true;
      const auto R = Rows.find(Key);
      return R == Rows.end() || VarSameValues(R->second.first, GroupId);
    };
  }
  // Comes last so that the new filter is already in place when the period is applied.
  RefreshPeriod();
}

// Applies the spin box's value, then fills the fields again from the load parameters, so they show
// the period those parameters hold.
void TvkoDateGridServiceFrame::RefreshPeriod() {
  SetAdditionalDays(seAdditionalDays->value());
  ShowPeriod();
}
