/*
 * Builds a transport contract's card and keeps its two grids in step. The constructor sets up the
 * card's dataset, the read-only header and two nested data frames, then adds packet fields to the
 * nested datasets for the grid columns with popups to show and edit. Packets are filled from the
 * stored fields when a row is calculated, and those that may change are read back just before a
 * post. When the card opens, the nested frames are opened and the seat quota grid is filtered by
 * the current block; a scroll of the blocks renews that filter. FEditable, worked out once from
 * the session's privileges, governs what can be changed.
 */
#include "contracts/vkoTranspContractEditFrm.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QSplitter>
#include <QVBoxLayout>

#include <cmath>
#include <memory>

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
#include "protocol/protTranspContract.h"
#include "runtime/pulSysUtils.h"
#include "runtime/pulVariants.h"
#include "tourism/cards/vkcCardEditors.h"
#include "tourism/common/vkcMoneyValues.h"
#include "tourism/common/vkcValuePackets.h"
#include "tourism/ui/vkcLookupItems.h"
#include "tourism/ui/vkcTimePopups.h"
#include "tourism/ui/vkcTimetablePopup.h"
#include "tourism/ui/vkoTranspContractTimetablePopup.h"

namespace ContractField = protTranspContract::Field;

namespace {

// Names of the packet fields that AddCardPacketField adds to the nested datasets at run time. They
// are not ContractField names, so the Calc and Store functions have to carry their contents from
// and to the fields that are.
constexpr char DateGridValue[] = "DateGridValue";
constexpr char ArrivalValue[] = "ArrivalValue";

// Gives Null for a null, closed or empty dataset, for a missing field and for a null value, so
// callers may ask for the current block's data even when there is no current block.
Variant Value(TDataSet* D, const char* Name) {
  TField* F = D && D->Active() && !D->IsEmpty() ? D->FindField(Name) : nullptr;
  return F && !F->IsNull() ? F->Value() : Variant::Null();
}

// The timetable packet of a row's days, and what the timetable popup wrote back into its fields.
void CalcDateGrid(TDataSet* D) { StoreRowTimeTable(D->FieldByName(DateGridValue), *D); }
void StoreDateGrid(TDataSet* D) { ReadRowTimeTable(D->FieldByName(DateGridValue), *D); }

// A block's arrival (time of day and days after the departure day) as a trip time packet and back.
void CalcArrival(TDataSet* D) {
  StoreTimeDeltaBlob(D->FieldByName(ArrivalValue), D->FieldByName(ContractField::ArrivalTime)->Value(), D->FieldByName(ContractField::ArrivalDeltaDay)->Value());
}

// Splits the arrival packet into its two fields before a post. A null packet or one without rows
// leaves both fields as they were, while a row with an empty time clears the time and still writes
// the days.
void StoreArrival(TDataSet* D) {
  TField* Arrival = D->FieldByName(ArrivalValue);
  if (Arrival->IsNull()) return;
  TpulClientDataSet Packet;
  Packet.SetData(PacketTextToBytes(Arrival->Value()));
  Packet.First();
  if (Packet.IsEmpty()) return;
  // A time of day only: the days are the delta's.
  const Variant Time = Packet.FieldByName("Time")->Value();
  if (VarIsEmptyValue(Time)) {
    D->FieldByName(ContractField::ArrivalTime)->SetValue(Variant::Null());
  } else {
    const double Day = VarToDateOrNoDate(Time).Value;
    // Taking off the floor keeps only the fraction of a day: 2.75 is stored as 0.75, which is
    // 18:00, and the 2 is dropped.
    D->FieldByName(ContractField::ArrivalTime)->SetValue(Variant(TDateTime(Day - std::floor(Day))));
  }
  // A delta that cannot be read as an integer counts as 0, an arrival on the departure day itself.
  D->FieldByName(ContractField::ArrivalDeltaDay)->SetValue(Variant(VarToIntDef(Packet.FieldByName("Delta")->Value(), 0)));
}

// Adds packet handling to a dataset's events and keeps the handlers already there. Calc runs after
// the earlier OnCalcFields, and only in dsInternalCalc, so calls in other states leave the packets
// alone. Store runs before the earlier BeforePost, so that handler already sees the fields the
// packet was read into. Each is copied into both lambdas, so the type passed must not rely on
// state shared between Calc and Store.
template <class F>
void Chain(TDataSet* D, F&& Each) {
  D->OnCalcFields = [Each, Previous = D->OnCalcFields](TDataSet* S) {
    if (Previous) Previous(S);
    if (S->State() == dsInternalCalc) Each.Calc(S);
  };
  D->BeforePost = [Each, Previous = D->BeforePost](TDataSet* S) {
    Each.Store(S);
    if (Previous) Previous(S);
  };
}

// A block's days are only calculated for display: Store handles the arrival alone, so a change
// made to the day packet of a block would not reach its fields.
struct TBlockPackets {
  void Calc(TDataSet* D) const {
    CalcDateGrid(D);
    CalcArrival(D);
  }
  void Store(TDataSet* D) const { StoreArrival(D); }
};

// Here the timetable goes both ways. Store runs at every post, also when only the number of places
// was changed, so the packet must match the row's fields at that moment.
struct TSeatQuotaPackets {
  void Calc(TDataSet* D) const { CalcDateGrid(D); }
  void Store(TDataSet* D) const { StoreDateGrid(D); }
};

}  // namespace

TvkoTranspContractEditFrame::TvkoTranspContractEditFrame(QWidget* Owner) : TgarClientEditFrame(Owner) {
  setObjectName("vkoTranspContractEditFrame");
  SetUpCardDataSet(this, protTranspContract::vko_TranspContract_Edit.Name, protTranspContract::adTranspContract.Caption);
  // Has to be known before the frames and grids are built, because their actions, options and
  // columns read it during construction and are not updated afterwards.
  FEditable = HasPrivileges(GetApplicationFramework(), StringToGUID(protTranspContract::adTranspContract.GUID), spEdit, spNone);
  DataFrame()->SetAllowedActions(ActionBit(TpulDataFrameAction::daView) |
                                 (FEditable ? ActionBit(TpulDataFrameAction::daEdit) : TpulDataFrameActions(0)));
  auto* L = new QVBoxLayout(this);
  // The header: shown, not changed here.
  auto* Header = new QGroupBox(QString::fromUtf8("Договор"), this);
  Header->setObjectName("gbHeader");
  auto* H = new QGridLayout(Header);
  H->setColumnStretch(1, 1);
  H->setColumnStretch(3, 1);
  // Both builders fill the same grid layout, one starting at column 0 and the other at column 2;
  // columns 1 and 3 take the spare width.
  TvkcCardEditors Left(Header, H, DataSource(), 0), Right(Header, H, DataSource(), 2);
  eDocNumber = Left.Text(ContractField::DocNumber, "№ договора:", 20, "eDocNumber");
  TgarCustomEdit* DocDate = Left.Date(ContractField::DocDate, "Дата договора:", "eDocDate");
  eName = Left.MLText(ContractField::Name_multilanguage, "Название:", "eName");
  eSupplierId = Right.Lookup(ContractField::SupplierId, "Поставщик:", "cdsPartnerLookup", "Name", "eSupplierId");
  TgarCustomEdit* Begin = Right.Date(ContractField::BeginDate, "Дата с:", "eBeginDate");
  TgarCustomEdit* End = Right.Date(ContractField::EndDate, "Дата по:", "eEndDate");
  for (TgarCustomEdit* E : std::initializer_list<TgarCustomEdit*>{eDocNumber, DocDate, eName, eSupplierId, Begin, End})
    SetEditorReadOnly(E, true);
  L->addWidget(Header);

  dfTranspQuota = AddCardNestedFrame(*DataFrame(), DataSet(), "dfTranspQuota", ContractField::vko_TranspQuota);
  dfSeatQuota = AddCardNestedFrame(*DataFrame(), DataSet(), "dfSeatQuota", ContractField::vko_SeatQuota);
  // The grids edit the blocks' and seat quotas' sub-documents in place (their actions are the frame's, below).
  if (TgarCustomApplicationFramework* Framework = GetApplicationFramework())
    for (const auto& [Frame, GUID] : {std::pair{dfTranspQuota, protTranspContract::asdTranspQuota},
                                      std::pair{dfSeatQuota, protTranspContract::asdSeatQuota}})
      if (!Frame->ApplicationDocument())
        if (auto* D = dynamic_cast<TgarApplicationDocument*>(Framework->FindByObjectID(StringToGUID(GUID))))
          Frame->SetApplicationDocument(D);
  dfTranspQuota->SetCaption("Блок мест");
  // Blocks can be viewed and, with the privilege, edited. Adding and deleting are not in the set,
  // in line with the grid's Inserting and Deleting being off below.
  dfTranspQuota->SetAllowedActions(ActionBit(TpulDataFrameAction::daView) |
                                   (FEditable ? ActionBit(TpulDataFrameAction::daEdit) : TpulDataFrameActions(0)));
  dfSeatQuota->SetCaption("Места по расписанию");
  // Unlike the blocks, the seat quotas get the default actions when editable and no action at all
  // otherwise.
  dfSeatQuota->SetAllowedActions(FEditable ? DefaultAllowedActions : TpulDataFrameActions(0));
  TDataSet* Blocks = dfTranspQuota->GetDataSet();
  // The packet fields must exist before the handlers set by Chain run, since these look them up by
  // name.
  for (const char* Name : {DateGridValue, ArrivalValue}) AddCardPacketField(*Blocks, Name);
  Chain(Blocks, TBlockPackets{});
  TDataSet* Seats = dfSeatQuota->GetDataSet();
  AddCardPacketField(*Seats, DateGridValue);
  Chain(Seats, TSeatQuotaPackets{});
  // A new seat quota takes the current block's places every day of its period.
  dfSeatQuota->OnNew = [this](TpulCustomDataFrame*, TDataSet* D) {
    TDataSet* Block = dfTranspQuota->GetDataSet();
    D->FieldByName(ContractField::TranspQuotaId)->SetValue(Value(Block, ContractField::Id));
    D->FieldByName(ContractField::BeginDate)->SetValue(Value(Block, ContractField::BeginDate));
    D->FieldByName(ContractField::EndDate)->SetValue(Value(Block, ContractField::EndDate));
    D->FieldByName(ContractField::Type)->SetAsInteger(3);
    D->FieldByName(ContractField::Mask)->SetAsInteger(0);
    D->FieldByName(ContractField::SeatQuantity)->SetAsInteger(0);
  };
  // Valid is set only after both checks have returned, so a check that raises leaves it as the
  // caller passed it.
  dfSeatQuota->OnValidate = [](TpulCustomDataFrame*, TDataSet* D, bool& Valid) {
    CheckFieldByNameNotEmpty(D, ContractField::TranspQuotaId);
    CheckFieldByNameNotEmpty(D, ContractField::SeatQuantity);
    Valid = true;
  };

  auto* Split = new QSplitter(Qt::Vertical, this);
  Split->setObjectName("spBlocks");
  L->addWidget(Split, 1);
  dgTranspQuota = new TgarDataGrid(Split);
  dgTranspQuota->setObjectName("dgTranspQuota");
  TgarDataGridLevel* BlockLevel = dgTranspQuota->AddLevel();
  gvTranspQuota = new TgarGridDBTableView;
  gvTranspQuota->setObjectName("gvTranspQuota");
  gvTranspQuota->OptionsData.Inserting = gvTranspQuota->OptionsData.Deleting = false;
  gvTranspQuota->OptionsData.Editing = FEditable;
  BlockLevel->SetView(gvTranspQuota);
  AddLookupColumn(BlockLevel, ContractField::Id, "gvTranspQuotaId", "Id", 0)->Visible = false;
  AddLookupColumn(BlockLevel, ContractField::ShortName, "gvTranspQuotaShortName", "Код", 110);
  AddLookupColumn(BlockLevel, ContractField::TripId, "gvTranspQuotaTripId", "Рейс", 90, "cdsTripLookup", "ShortName");
  AddLookupColumn(BlockLevel, ContractField::TransportClassId, "gvTranspQuotaTransportClassId", "Класс мест", 100, "cdsTransportClassLookup",
                  "Name_MultiLanguage");
  AddLookupColumn(BlockLevel, ContractField::BeginDate, "gvTranspQuotaBeginDate", "Дата с", 90);
  AddLookupColumn(BlockLevel, ContractField::EndDate, "gvTranspQuotaEndDate", "Дата по", 90);
  AddLookupColumn(BlockLevel, ContractField::SeatQuantity, "gvTranspQuotaSeatQuantity", "Мест", 60);
  gvTranspQuotaDepartureTime =
      AddLookupColumn(BlockLevel, ContractField::DepartureTime, "gvTranspQuotaDepartureTime", "Отправление", 100, nullptr, "Name", FEditable);
  gvTranspQuotaArrivalValue =
      AddLookupColumn(BlockLevel, ArrivalValue, "gvTranspQuotaArrivalValue", "Прибытие", 100, nullptr, "Name", FEditable);
  // The days column is given no FEditable, which fits TBlockPackets having no way to store them.
  gvTranspQuotaDateGridValue = AddLookupColumn(BlockLevel, DateGridValue, "gvTranspQuotaDateGridValue", "Дни блока", 260);
  gvTranspQuotaTimeLimitMinutes = AddLookupColumn(BlockLevel, ContractField::TimeLimitMinutes, "gvTranspQuotaTimeLimitMinutes",
                                                  "Тайм-лимит брони", 130, nullptr, "Name", FEditable);
  gvTranspQuotaDepartureTime->Properties = ColumnProperties<TgarTimeEditProperties>(gvTranspQuota, "erTime");
  gvTranspQuotaArrivalValue->Properties = ColumnProperties<TvkcTripTimeEditProperties>(gvTranspQuota, "erTripTimePopupEdit");
  gvTranspQuotaDateGridValue->Properties = ColumnProperties<TvkcTimetableEditProperties>(gvTranspQuota, "erTimeTablePopupEdit");
  gvTranspQuotaTimeLimitMinutes->Properties = ColumnProperties<TvkcMinuteEditProperties>(gvTranspQuota, "erMinutePopupEdit");
  BlockLevel->SetDataFrame(dfTranspQuota);
  gvTranspQuota->SyncHeader();

  dgSeatQuota = new TgarDataGrid(Split);
  dgSeatQuota->setObjectName("dgSeatQuota");
  TgarDataGridLevel* SeatLevel = dgSeatQuota->AddLevel();
  gvSeatQuota = new TgarGridDBTableView;
  gvSeatQuota->setObjectName("gvSeatQuota");
  gvSeatQuota->OptionsData.Inserting = gvSeatQuota->OptionsData.Deleting = FEditable;
  gvSeatQuota->OptionsData.DeletingConfirmation = false;
  SeatLevel->SetView(gvSeatQuota);
  AddLookupColumn(SeatLevel, ContractField::Id, "gvSeatQuotaId", "Id", 0)->Visible = false;
  gvSeatQuotaDateGridValue = AddLookupColumn(SeatLevel, DateGridValue, "gvSeatQuotaDateGridValue", "Расписание", 320, nullptr, "Name", FEditable);
  gvSeatQuotaSeatQuantity =
      AddLookupColumn(SeatLevel, ContractField::SeatQuantity, "gvSeatQuotaSeatQuantity", "Количество мест", 120, nullptr, "Name", FEditable);
  // Places are counted, never below none.
  auto* Places = new TgarSpinEditProperties(gvSeatQuota);
  Places->SetMinValue(0);
  Places->SetMaxValue(100000);
  gvSeatQuotaSeatQuantity->Properties = Places;
  // The seat quota's timetable popup follows the current block's days.
  auto* Timetable =
      ColumnProperties<TvkoTranspContractTimetableEditProperties>(gvSeatQuota, "erTranspContractTimetablePopupEdit");
  // This points at the live dataset, not at a copy of one block, so it needs no renewing when the
  // user moves to another block.
  Timetable->Block = Blocks;
  gvSeatQuotaDateGridValue->Properties = Timetable;
  gvSeatQuotaDateGridValue->SortOrder = soAscending;
  gvSeatQuotaDateGridValue->SortIndex = 0;
  SeatLevel->SetDataFrame(dfSeatQuota);
  gvSeatQuota->SyncHeader();
  Split->setStretchFactor(0, 2);
  Split->setStretchFactor(1, 1);
  // The seat quotas grid follows the block chosen.
  Blocks->AfterScroll = [this, Previous = Blocks->AfterScroll](TDataSet* D) {
    // The handler that was there before runs first; the seat quotas are then filtered by the row
    // the dataset has arrived at.
    if (Previous) Previous(D);
    ShowSeatQuotasOfBlock();
  };

  DataFrame()->OnOpen = [this, Previous = DataFrame()->OnOpen](TpulCustomDataFrame* Sender, TpulDataFrameState State, TDataSet* D) {
    if (Previous) Previous(Sender, State, D);
    Opened();
  };
  resize(1100, 620);
}

TvkoTranspContractEditFrame::~TvkoTranspContractEditFrame() {
  // The AfterScroll handler captures this and reaches the seat quota grid, so it is dropped before
  // the controls go. A scroll during teardown would otherwise call into a card that is being
  // destroyed.
  if (dfTranspQuota) dfTranspQuota->GetDataSet()->AfterScroll = nullptr;
  ReleaseCardControls(this);
}

// Runs at each open of the card's data frame, so nested frames that are already active are not
// opened again. The filter is set directly after First and does not depend on a scroll event
// arriving.
void TvkoTranspContractEditFrame::Opened() {
  if (!dfTranspQuota->GetDataSet()->Active()) dfTranspQuota->Open();
  if (!dfSeatQuota->GetDataSet()->Active()) dfSeatQuota->Open();
  dfTranspQuota->GetDataSet()->First();
  ShowSeatQuotasOfBlock();
  // The texts of the blocks and of every seat quota in full.
  gvTranspQuota->FitColumnsToTexts();
  TgarGridDBDataController* C = gvSeatQuota->DataController();
  // The block filter is moved aside while the widths are measured, so that they take in the quotas
  // of all blocks and need no new fitting when another block is chosen.
  auto Filter = std::move(C->RecordFilter);
  C->Rebuild();
  gvSeatQuota->FitColumnsToTexts(120, 480);
  C->RecordFilter = std::move(Filter);
  C->Rebuild();
}

// Narrows the grid to the current block's quotas; the dataset itself is not filtered here and
// still holds those of the other blocks.
void TvkoTranspContractEditFrame::ShowSeatQuotasOfBlock() {
  TgarGridDBDataController* C = gvSeatQuota->DataController();
  const Variant Block = Value(dfTranspQuota->GetDataSet(), ContractField::Id);
  TField* BlockField = dfSeatQuota->GetDataSet()->FindField(ContractField::TranspQuotaId);
  // The block's key is captured by value, so the filter keeps testing against the block that was
  // current when it was made and must be replaced after each scroll. Without a TranspQuotaId field
  // no record passes.
  C->RecordFilter = [Block, BlockField](TgarGridDBDataController* Sender, int Record) {
    return BlockField && VarSameValues(Sender->GetFieldValue(Record, BlockField), Block);
  };
  C->Rebuild();
}
