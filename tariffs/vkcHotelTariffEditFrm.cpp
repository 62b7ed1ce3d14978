/*
 * Builds the card of a hotel tariff and keeps its rates' popup values in step with the stored
 * columns. The constructor wires two nested data frames, lines and rates, to two grids, and each
 * scroll of the lines puts a new record filter on the rates grid. A rate carries three packet
 * fields: CalcRate packs the stored columns into them, the popups edit them, and StoreRate unpacks
 * them before the post. The price popup asks the frame for a default kind and currency and hands
 * back the last choice. Opened runs on the data frame's OnOpen and relies on the grids and hooks
 * the constructor made.
 */
#include "tariffs/vkcHotelTariffEditFrm.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QSplitter>
#include <QVBoxLayout>

#include <algorithm>
#include <iterator>

#include "clientdata/pulDBClient.h"
#include "clientdata/pulDBUtils.h"
#include "controls/grid/garCtrls.h"
#include "controls/grid/garDBCtrls.h"
#include "controls/grid/garDBMLCtrls.h"
#include "controls/grid/garDataGrid.h"
#include "controls/grid/garGridColumn.h"
#include "controls/grid/garGridDBDataController.h"
#include "controls/grid/garGridDBTableView.h"
#include "framework/garAppFramework.h"
#include "framework/garDataFrame.h"
#include "protocol/protTariff.h"
#include "runtime/pulSysUtils.h"
#include "runtime/pulVariants.h"
#include "tourism/cards/vkcCardEditors.h"
#include "tourism/common/vkcMoneyValues.h"
#include "tourism/common/vkcValuePackets.h"
#include "tourism/ui/vkcLookupItems.h"
#include "tourism/ui/vkcTimetablePopup.h"
#include "tourism/ui/vkcVisitPopup.h"

namespace Field = protTariff::Field;

namespace {

// Names of the packet fields the constructor adds to the rates set. The grid columns, CalcRate and
// StoreRate all find the fields by these strings.
constexpr char DateGridValue[] = "DateGridValue";
constexpr char VisitValue[] = "VisitValue";
constexpr char PriceValue[] = "PriceValue";

// Reads a field of the current record. A null set, a closed or empty one, an unknown name and a
// null field all give Variant::Null(), so callers need no checks of their own before the data is
// there.
Variant Value(TDataSet* D, const char* Name) {
  TField* F = D && D->Active() && !D->IsEmpty() ? D->FindField(Name) : nullptr;
  return F && !F->IsNull() ? F->Value() : Variant::Null();
}

}  // namespace

// The order of the steps matters: the data set is set up before editors bind to DataSource(), the
// packet fields are added before the columns name them, and each hook keeps the handler it
// replaces.
TvkcHotelTariffEditFrame::TvkcHotelTariffEditFrame(QWidget* Owner) : TgarClientEditFrame(Owner) {
  setObjectName("vkcHotelTariffEditFrame");
  SetUpCardDataSet(this, protTariff::vkc_Tariff_Edit.Name, protTariff::adHotelTariff.Caption);
  // Decided once for the life of the card. The frames' actions, the grid options and the three
  // editable columns below all follow this flag.
  FRatesEditable = HasPrivileges(GetApplicationFramework(), StringToGUID(protTariff::adHotelTariff.GUID), spEdit, spNone);
  DataFrame()->SetAllowedActions(ActionBit(TpulDataFrameAction::daView) |
                                 (FRatesEditable ? ActionBit(TpulDataFrameAction::daEdit) : TpulDataFrameActions(0)));
  auto* L = new QVBoxLayout(this);
  // The header: shown, not changed here.
  auto* Header = new QGroupBox(QString::fromUtf8("Тариф"), this);
  Header->setObjectName("gbHeader");
  auto* H = new QGridLayout(Header);
  // The spare width goes to columns 1 and 3, while 0 and 2 keep the width their content asks for.
  H->setColumnStretch(1, 1);
  H->setColumnStretch(3, 1);
  TvkcCardEditors Left(Header, H, DataSource(), 0), Right(Header, H, DataSource(), 2);
  eShortName = Left.Text(Field::ShortName, "Код:", 20, "eShortName");
  eName = Left.MLText(Field::Name_multilanguage, "Название:", "eName");
  eHotelId = Right.Lookup(Field::HotelId, "Объект размещения:", "cdsHotelLookup", "ShortName", "eHotelId");
  eSupplierId = Right.Lookup(Field::SupplierId, "Поставщик:", "cdsPartnerLookup", "Name", "eSupplierId");
  // The header stays read-only even for a user who may change the rates.
  for (TgarCustomEdit* E : std::initializer_list<TgarCustomEdit*>{eShortName, eName, eHotelId, eSupplierId}) SetEditorReadOnly(E, true);
  L->addWidget(Header);

  // Lines and rates are both nested in the tariff's own set, not rates inside lines. What ties a
  // rate to its line is TariffLineId, so the rates grid needs the filter of ShowRatesOfLine.
  dfVkc_tariffline = AddCardNestedFrame(*DataFrame(), DataSet(), "dfVkc_tariffline", Field::vkc_TariffLine);
  dfVkc_tarifflinerate = AddCardNestedFrame(*DataFrame(), DataSet(), "dfVkc_tarifflinerate", Field::vkc_TariffLineRate);
  // The grids edit the lines' and rates' sub-documents in place (their actions are the frame's, below).
  if (TgarCustomApplicationFramework* Framework = GetApplicationFramework())
    for (const auto& [Frame, GUID] : {std::pair{dfVkc_tariffline, protTariff::asdHotelTariffLine},
                                      std::pair{dfVkc_tarifflinerate, protTariff::asdHotelTariffLineRate}})
      if (!Frame->ApplicationDocument())
        if (auto* D = dynamic_cast<TgarApplicationDocument*>(Framework->FindByObjectID(StringToGUID(GUID))))
          Frame->SetApplicationDocument(D);
  dfVkc_tariffline->SetCaption("Строка тарифа");
  dfVkc_tariffline->SetAllowedActions(ActionBit(TpulDataFrameAction::daView));
  dfVkc_tarifflinerate->SetCaption("Цена тарифа");
  // Without the right to edit, the rates frame is left with no action at all.
  dfVkc_tarifflinerate->SetAllowedActions(FRatesEditable ? DefaultAllowedActions : TpulDataFrameActions(0));
  TDataSet* Rates = dfVkc_tarifflinerate->GetDataSet();
  // CalcRate, StoreRate and the columns below look these fields up by name, so they must exist
  // before any of those run.
  for (const char* Name : {DateGridValue, VisitValue, PriceValue}) AddCardPacketField(*Rates, Name);
  // The capture copies the present handler before the assignment replaces it. It runs first, so
  // CalcRate packs whatever columns it has filled.
  Rates->OnCalcFields = [this, Previous = Rates->OnCalcFields](TDataSet* D) {
    if (Previous) Previous(D);
    CalcRate(D);
  };
  // Here the order is turned round: the packets are unpacked first, so that the earlier handler
  // sees the columns as they will be posted.
  Rates->BeforePost = [this, Previous = Rates->BeforePost](TDataSet* D) {
    StoreRate(D);
    if (Previous) Previous(D);
  };
  // A new rate prices the current line for a plain period.
  dfVkc_tarifflinerate->OnNew = [this](TpulCustomDataFrame*, TDataSet* D) {
    // The new rate belongs to the line that is current now. With no line the value is null, which
    // is the case OnValidate looks for.
    D->FieldByName(Field::TariffLineId)->SetValue(Value(dfVkc_tariffline->GetDataSet(), Field::Id));
    D->FieldByName(Field::Type)->SetAsInteger(3);
    D->FieldByName(Field::Mask)->SetAsInteger(0);
  };
  // Only the link to the line is checked. A rate without it would not show under a line that has
  // an Id.
  dfVkc_tarifflinerate->OnValidate = [](TpulCustomDataFrame*, TDataSet* D, bool& Valid) {
    CheckFieldByNameNotEmpty(D, Field::TariffLineId);
    Valid = true;
  };

  auto* Split = new QSplitter(Qt::Vertical, this);
  Split->setObjectName("spLines");
  L->addWidget(Split, 1);
  dgLine = new TgarDataGrid(Split);
  dgLine->setObjectName("dgLine");
  TgarDataGridLevel* LineLevel = dgLine->AddLevel();
  gvAbodeLine = new TgarGridDBTableView;
  gvAbodeLine->setObjectName("gvAbodeLine");
  gvAbodeLine->OptionsData.Inserting = gvAbodeLine->OptionsData.Deleting = gvAbodeLine->OptionsData.Editing = false;
  LineLevel->SetView(gvAbodeLine);
  AddLookupColumn(LineLevel, Field::Id, "gvAbodeLineId", "Id", 0)->Visible = false;
  AddLookupColumn(LineLevel, Field::HotelRoomCategoryId, "gvAbodeLineHotelRoomCategoryId", "Категория номера", 240,
                  "cdsHotelRoomCategoryLookup", "Name");
  AddLookupColumn(LineLevel, Field::RoomPlacingId, "gvAbodeLineRoomPlacingId", "Размещение", 240, "cdsRoomPlacingLookup",
                  "Name_multilanguage");
  AddLookupColumn(LineLevel, Field::TouristTypeId, "gvAbodeLineTouristTypeId", "Тип туриста", 160, "cdsTouristTypeLookup",
                  "Name_multilanguage");
  LineLevel->SetDataFrame(dfVkc_tariffline);
  gvAbodeLine->SyncHeader();

  dgLineRate = new TgarDataGrid(Split);
  dgLineRate->setObjectName("dgLineRate");
  TgarDataGridLevel* RateLevel = dgLineRate->AddLevel();
  gvLineRate = new TgarGridDBTableView;
  gvLineRate->setObjectName("gvLineRate");
  // Only adding and deleting rows are switched here. Whether a cell can be edited is passed to
  // each of the three columns below.
  gvLineRate->OptionsData.Inserting = gvLineRate->OptionsData.Deleting = FRatesEditable;
  gvLineRate->OptionsData.DeletingConfirmation = false;
  RateLevel->SetView(gvLineRate);
  AddLookupColumn(RateLevel, Field::Id, "gvLineRateId", "Id", 0)->Visible = false;
  gvLineRateDateGridValue = AddLookupColumn(RateLevel, DateGridValue, "gvLineRateDateGridValue", "Период", 300, nullptr, "Name", FRatesEditable);
  gvLineRateVisitValue = AddLookupColumn(RateLevel, VisitValue, "gvLineRateVisitValue", "Заезд", 300, nullptr, "Name", FRatesEditable);
  gvLineRatePriceValue = AddLookupColumn(RateLevel, PriceValue, "gvLineRatePriceValue", "Цена", 150, nullptr, "Name", FRatesEditable);
  // The period's popup knows the calendar of the tariff's service set; the event set it has none of.
  auto* Period = ColumnProperties<TvkcTimetableEditProperties>(gvLineRate, "erTimeTablePopupEdit");
  // The repository or the item may be missing. The column then keeps the seasons and events its
  // own properties came with.
  if (TgarEditRepositoryItem* I = FindVkcRepository() ? FindVkcRepository()->FindItem("erTimeTablePopupEdit") : nullptr)
    if (auto* Base = dynamic_cast<TvkcTimetableEditProperties*>(I->Properties())) {
      // Seasons and events are taken over from the repository's item, while the calendar is set on
      // the column's own properties in Opened, so one tariff's calendar does not get into the
      // shared item.
      Period->Seasons = Base->Seasons;
      Period->Events = Base->Events;
    }
  gvLineRateDateGridValue->Properties = Period;
  gvLineRateDateGridValue->SortOrder = soAscending;
  gvLineRateDateGridValue->SortIndex = 0;
  gvLineRateVisitValue->Properties = ColumnProperties<TvkcVisitEditProperties>(gvLineRate, "erVisitPopupEdit");
  gvLineRatePriceValue->Properties = ColumnProperties<TvkcPriceEditProperties>(gvLineRate, "erPriceExPopupEdit");
  RateLevel->SetDataFrame(dfVkc_tarifflinerate);
  gvLineRate->SyncHeader();
  // Spare height is shared one to two: of 300 extra pixels the lines get about 100 and the rates
  // about 200.
  Split->setStretchFactor(0, 1);
  Split->setStretchFactor(1, 2);
  // The rates grid follows the line chosen.
  TDataSet* LineSet = dfVkc_tariffline->GetDataSet();
  // Runs on every move to another line. Without it the rates grid would keep the filter of the
  // line shown before.
  LineSet->AfterScroll = [this, Previous = LineSet->AfterScroll](TDataSet* D) {
    if (Previous) Previous(D);
    ShowRatesOfLine();
  };

  DataFrame()->OnOpen = [this, Previous = DataFrame()->OnOpen](TpulCustomDataFrame* Sender, TpulDataFrameState State, TDataSet* D) {
    if (Previous) Previous(Sender, State, D);
    Opened();
  };
  resize(980, 620);
}

TvkcHotelTariffEditFrame::~TvkcHotelTariffEditFrame() {
  // The hook captures this and touches the rates grid, so it is taken off before the controls are
  // released. A scroll during the teardown would otherwise call into a frame half gone.
  if (dfVkc_tariffline) dfVkc_tariffline->GetDataSet()->AfterScroll = nullptr;
  ReleaseCardControls(this);
}

// The remembered choice wins over the tariff's type. A remembered 0 gives 1 and a remembered 3
// stays 3. With nothing remembered, a tariff of type 102 gives 1 and one of type 3, not being in
// the list, gives 3.
int32_t TvkcHotelTariffEditFrame::GetPriceKind(QWidget*) {
  // No rate is priced from the initial price here: a remembered "none" is an amount.
  if (FHasLastKind) return FLastKind == 0 ? 1 : FLastKind;
  static const int32_t AmountTypes[] = {1, 2, 6, 101, 102, 106, 201, 202, 206, 301, 302, 306};
  // A null or unreadable type becomes 0, which is not in the list, so the answer is then 3.
  const int32_t Type = VarToIntDef(Value(DataSet(), Field::TariffType), 0);
  return std::find(std::begin(AmountTypes), std::end(AmountTypes), Type) != std::end(AmountTypes) ? 1 : 3;
}

// Walks the rates from the last record back and skips those the line's filter hides. With records
// 1 and 3 on the current line and no currency in 3, the answer is that of record 1. When none has
// a currency, the tariff's own is used, which may itself be null.
Variant TvkcHotelTariffEditFrame::GetDefaultCurrency(QWidget*) {
  TgarGridDBDataController* C = gvLineRate->DataController();
  TField* Currency = dfVkc_tarifflinerate->GetDataSet()->FindField(Field::CurrencyId);
  for (int R = C->RecordCount() - 1; Currency && R >= 0; --R)
    if (C->IndexOfRecord(R).isValid())
      if (const Variant V = C->GetFieldValue(R, Currency); !VarIsEmptyValue(V)) return V;
  return Value(DataSet(), Field::CurrencyId);
}

// The kind is remembered for any control, the value only when the control is an editor; otherwise
// the value becomes null, so that it does not stay behind from an earlier choice.
void TvkcHotelTariffEditFrame::SetLastKind(QWidget* Control, int32_t Kind) {
  FHasLastKind = true;
  FLastKind = Kind;
  auto* Edit = dynamic_cast<TgarCustomEdit*>(Control);
  FLastValue = Edit ? Edit->EditValue() : Variant::Null();
}

void TvkcHotelTariffEditFrame::Opened() {
  // The calendar belongs to the tariff, so it can be set only once the tariff's record is loaded,
  // not in the constructor.
  if (auto* P = dynamic_cast<TvkcTimetableEditProperties*>(gvLineRateDateGridValue->Properties)) {
    P->CalendarId = Value(DataSet(), Field::CalendarId);
    P->EventSetId = Variant::Null();
  }
  if (!dfVkc_tariffline->GetDataSet()->Active()) dfVkc_tariffline->Open();
  if (!dfVkc_tarifflinerate->GetDataSet()->Active()) dfVkc_tarifflinerate->Open();
  dfVkc_tariffline->GetDataSet()->First();
  // Called outright, so that the filter is set even when First moved nothing and no scroll was
  // reported.
  ShowRatesOfLine();
  // The texts of the lines and of every rate in full.
  gvAbodeLine->FitColumnsToTexts();
  TgarGridDBDataController* C = gvLineRate->DataController();
  // The filter is set aside for one rebuild, so that the widths are measured over the rates of all
  // lines and need not change when another line is chosen.
  auto Filter = std::move(C->RecordFilter);
  C->Rebuild();
  gvLineRate->FitColumnsToTexts(200, 480);
  // The second rebuild is needed: without it the grid would go on showing the rates of every line.
  C->RecordFilter = std::move(Filter);
  C->Rebuild();
}

void TvkcHotelTariffEditFrame::ShowRatesOfLine() {
  TgarGridDBDataController* C = gvLineRate->DataController();
  // The filter holds a copy of the line's Id, not a link to the current record. It therefore goes
  // stale on a scroll and has to be made again each time.
  const Variant Line = Value(dfVkc_tariffline->GetDataSet(), Field::Id);
  TField* LineField = dfVkc_tarifflinerate->GetDataSet()->FindField(Field::TariffLineId);
  C->RecordFilter = [Line, LineField](TgarGridDBDataController* Sender, int Record) {
    return LineField && VarSameValues(Sender->GetFieldValue(Record, LineField), Line);
  };
  C->Rebuild();
}

// The packets of a rate from its fields.
void TvkcHotelTariffEditFrame::CalcRate(TDataSet* D) {
  // Packs in the internal calculation state alone; in any other state of the set the packets stay
  // as they are.
  if (D->State() != dsInternalCalc) return;
  StoreRowTimeTable(D->FieldByName(DateGridValue), *D);
  StoreVisitBlob(D->FieldByName(VisitValue), D->FieldByName(Field::VisitDuration)->Value(), D->FieldByName(Field::ArrivalPeriodBegin)->Value(),
                 D->FieldByName(Field::ArrivalPeriodEnd)->Value(), D->FieldByName(Field::DeparturePeriodBegin)->Value(),
                 D->FieldByName(Field::DeparturePeriodEnd)->Value());
  // Percent comes before currency here, while ReadMoneyValueBlob in StoreRate hands back currency
  // before percent. Keep both orders when changing either call.
  StoreMoneyValueBlob(D->FieldByName(PriceValue), D->FieldByName(Field::AbsoluteValue)->Value(), D->FieldByName(Field::AddValue)->Value(),
                      D->FieldByName(Field::PercentValue)->Value(), D->FieldByName(Field::CurrencyId)->Value(), false);
}

// What the popups wrote into the packets goes back into the rate's fields before it is posted.
void TvkcHotelTariffEditFrame::StoreRate(TDataSet* D) {
  // The inverse of CalcRate. It runs from BeforePost, so the columns it writes go out with the
  // same post.
  ReadRowTimeTable(D->FieldByName(DateGridValue), *D);
  Variant Duration, ArrivalBegin, ArrivalEnd, DepartureBegin, DepartureEnd;
  ReadVisitBlob(D->FieldByName(VisitValue), Duration, ArrivalBegin, ArrivalEnd, DepartureBegin, DepartureEnd);
  // Every column is written whatever the packet held, so a part cleared in the popup also replaces
  // the old value in its column.
  D->FieldByName(Field::VisitDuration)->SetValue(Duration);
  D->FieldByName(Field::ArrivalPeriodBegin)->SetValue(ArrivalBegin);
  D->FieldByName(Field::ArrivalPeriodEnd)->SetValue(ArrivalEnd);
  D->FieldByName(Field::DeparturePeriodBegin)->SetValue(DepartureBegin);
  D->FieldByName(Field::DeparturePeriodEnd)->SetValue(DepartureEnd);
  Variant Absolute, Add, Currency, Percent;
  ReadMoneyValueBlob(D->FieldByName(PriceValue), Absolute, Add, Currency, Percent);
  D->FieldByName(Field::AbsoluteValue)->SetValue(Absolute);
  D->FieldByName(Field::AddValue)->SetValue(Add);
  D->FieldByName(Field::PercentValue)->SetValue(Percent);
  D->FieldByName(Field::CurrencyId)->SetValue(Currency);
}
