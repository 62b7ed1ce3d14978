/*
 * Edits an accommodation order: a header of hotel, category, dates, set and quota above the grids
 * of its rooms, places, packets and services. The constructor builds the widgets and their
 * handlers, Initialize binds them to the order's frame and the lookups, and the row frames are
 * asked from the editor's access object at each use. A header edit goes through HeaderChanged,
 * which compares it with the snapshot in FHeader, writes the order, runs the dependent changes
 * under FCascading and takes a new snapshot. Rooms are added through the frames in the order room,
 * place, packets, and taken back on failure. UpdateReservedState then sets again what is visible
 * and editable, mainly by whether the order has rooms and whether it is made without contract.
 */
#include "orders/hotel/vkoAbodeOrderEditBx.h"
#include "orders/hotel/vkoHotelSetCardDlg.h"
#include "tourism/common/vkcReferenceNames.h"
#include "orders/hotel/vkoAbodeOrderBoard.h"
#include "orders/boxes/vkoNonstandardServicePick.h"

#include <QCheckBox>
#include <QPointer>
#include <QGridLayout>
#include <QRadioButton>
#include <tuple>
#include <QFontMetrics>
#include <QGroupBox>
#include <QHeaderView>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScrollBar>
#include <QStyle>
#include <QToolButton>
#include <QAction>
#include <QSplitter>
#include <QTabWidget>
#include <QVBoxLayout>

#include <cmath>

#include "boards/dialogs/vkcAbodePacketDescriptionDlg.h"
#include "clientdata/pulFieldText.h"
#include "clientdata/pulDBClient.h"
#include "clientdata/pulDataFrame.h"
#include "controls/grid/garDBCtrls.h"
#include "controls/grid/garDBMLCtrls.h"
#include "controls/grid/garDataCommon.h"
#include "controls/grid/garEditProperties.h"
#include "controls/grid/garGridColumn.h"
#include "controls/grid/garGridDBBandedTableView.h"
#include "controls/grid/garGridDBDataController.h"
#include "controls/grid/garGridDBTableView.h"
#include "controls/grid/garLinkedEdit.h"
#include "controls/grid/garLookupComboBox.h"
#include "controls/grid/garSharedRepository.h"
#include "controls/pulDialogs.h"
#include "controls/pulFlowLayout.h"
#include "framework/garDBClient.h"
#include "framework/garDataFrame.h"
#include "orders/editor/vkoOrderBookEditFrm.h"
#include "tourism/hotelset/vkcHotelSetLoad.h"
#include "orders/hotel/vkoHotelOrders.h"
#include "orders/hotel/vkoAbodeOrderSyncronizeDlg.h"
#include "orders/hotel/vkoNestedRows.h"
#include "protocol/protAbodeReservation.h"
#include "protocol/protVkcCommon.h"
#include "connection/rotInterchange.h"
#include "orders/boxes/vkoOrderAttachments.h"
#include "orders/model/vkoOrderBookModelStartup.h"
#include "orders/model/vkoOrderBookDataSets.h"
#include "orders/model/vkoOrderBookIntf.h"
#include "orders/model/vkoDocumentNumbers.h"
#include "orders/model/vkoOrderBookTexts.h"
#include "orders/model/vkoFieldShortcuts.h"
#include "orders/model/vkoOrderCostFields.h"
#include "orders/model/vkoReferenceBookItems.h"
#include "tourism/boxes/vkcTourLoadBoxes.h"
#include "tourism/ui/vkcGridStyles.h"
#include "tourism/ui/vkcLookupItems.h"
#include "controls/grid/garLookupStyles.h"
#include "controls/grid/garGridFieldValue.h"
#include "tourism/ui/vkcPricePopups.h"
#include "tourism/ui/vkcWebLinkEdit.h"
#include "orders/boxes/vkoFrameProviderHelper.h"
#include "orders/boxes/vkoOrderCalcPriceBx.h"
#include "runtime/pulCodePage.h"
#include "runtime/pulExceptions.h"
#include "runtime/pulFormat.h"
#include "runtime/pulMultiLanguage.h"
#include "runtime/pulVariants.h"
#include "tourism/common/vkcCommonLookups.h"
#include "tourism/common/vkcTextUtils.h"
#include "protocol/protOrderBookData.h"
#include "protocol/protHotelContract.h"

namespace BookField = protOrderBook::Field;
namespace LookupField = protVkcCommon::Field;

namespace {

using vko_fields::ValueOf;

// A field the dataset does not carry is passed over without an error, so the callers can write
// optional fields of the order, room or place without asking for each one first. A misspelt name
// is passed over in the same way and shows up as a value that was not stored.
void SetField(TDataSet& D, const char* Name, const Variant& Value) {
  if (TField* F = D.FindField(Name)) F->SetValue(Value);
}

// Insert counts as editing too: a new order has no stored row yet but takes the same writes as one
// being changed. A null dataset is simply not editing.
bool IsEditing(TDataSet* D) { return D && (D->State() == dsEdit || D->State() == dsInsert); }
// Expects a field: the data change handlers test the pointer first, since a change of the whole
// row arrives with a null field.
bool IsPenaltyValue(const TField* F) { return F->FieldName() == "CustomerPenaltyValue" || F->FieldName() == "SupplierPenaltyValue"; }

// The name serves twice, as the order's field to write and as the key of the same value in
// FHeader, so both agree on what a change is about. A new kind of header change needs its case
// here and a place in the list of RememberHeader.
const char* HeaderFieldOf(TvkoAbodeHeaderChange C) {
  switch (C) {
    case TvkoAbodeHeaderChange::Hotel: return "HotelId";
    case TvkoAbodeHeaderChange::RoomCategory: return "RoomCategoryId";
    case TvkoAbodeHeaderChange::DateFrom: return "BeginDate";
    case TvkoAbodeHeaderChange::DateTill: return "EndDate";
    case TvkoAbodeHeaderChange::Quota: return "HotelQuotaId";
    case TvkoAbodeHeaderChange::HotelSet: return "HotelSetId";
  }
  return "";
}

// The editor belongs to its Qt parent, while the list source stays a member of the box. Key is
// what the order stores and Text is what the user reads.
TgarDBLookupComboBox* MakeLookup(QWidget* Parent, const char* Name, TDataSource* List, const char* Key,
                                 const char* Text) {
  auto* E = new TgarDBLookupComboBox(Parent);
  E->setObjectName(Name);
  E->GetProperties()->SetListSource(List);
  E->GetProperties()->SetKeyFieldNames(Key);
  E->GetProperties()->SetListFieldNames(Text);
  return E;
}

// A lookup made as the common repository's item (its look and list options), listing the box's own
// records by the box's key and text.
template <class TEditor = TgarDBLookupComboBox>
TEditor* MakeItemLookup(QWidget* Parent, const char* Name, const char* Item, TDataSource* List, const char* Key,
                        const char* Text) {
  auto* E = new TEditor(Parent);
  E->setObjectName(Name);
  // The shared item is optional: when the repository does not have it the editor keeps its default
  // look and still gets its list below.
  if (TgarEditRepositoryItem* Shared = FindSharedRepositoryItem(Item)) {
    E->GetProperties()->Assign(*Shared->Properties());
    // One column of the box's texts: no header to name it.
    E->GetProperties()->ListOptions().ShowHeader = false;
  }
  // The list, key and text are set after Assign because the shared item's properties would
  // otherwise replace them with its own list.
  E->GetProperties()->SetListSource(List);
  E->GetProperties()->SetKeyFieldNames(Key);
  E->GetProperties()->SetListFieldNames(Text);
  E->GetProperties()->SetListFieldIndex(0);
  return E;
}

// A date of the stay that is set (not the no-date value).
bool IsStayDate(const Variant& V) { return !VarIsEmptyValue(V) && VarToDateOrNoDate(V).Value != -700000; }

// The display name of a record of a tourism lookup (its id when the lookup lacks it).
std::string LookupName(const char* Lookup, const Variant& Id, const char* NameField) {
  TpulCustomClientDataSet* L = FindVkcLookup(Lookup);
  // Two fallbacks share this line: an empty id gives an empty text, and an id whose lookup cannot
  // be found gives the id itself, so 42 is shown as "42" rather than as a blank cell.
  if (!L || VarIsEmptyValue(Id)) return VarIsEmptyValue(Id) ? std::string() : VarToStr(Id);
  return GetReferenceRecordDisplayName(*L, Id, VkcCurrentLanguage(), true, NameField);
}

// The set's necessary packets of a place, written through the packet frame (its rows are the
// frame's to post).
bool AddPlacePackets(TvkcHotelSetLoad& L, TpulCustomDataFrame& Packets, double Begin, int32_t Nights,
                     const Variant& Placing, const Variant& Category, const Variant& TouristTypeId) {
  // The set writes its packets into a temporary table first, and they are then copied into the
  // frame one row at a time. The field list below decides what is carried over: a value the loader
  // offers under another name is not copied.
  TpulClientDataSet Rows;
  for (auto [Name, Type] : {std::pair{BookField::AbodePacketId, ftInteger}, {BookField::BeginDate, ftDateTime}, {BookField::EndDate, ftDateTime},
                            {BookField::OrderAmount, ftInteger}, {BookField::IsNecessary, ftBoolean}, {BookField::IsConfirmed, ftBoolean},
                            {"IsAvoided", ftBoolean}, {"ClasterState", ftInteger}})
    Rows.FieldDefs().Add(Name, Type);
  Rows.CreateDataSet();
  L.AddNecessaryAbodePackets(Begin, Nights, Placing, Category, Rows, TouristTypeId, true);
  TDataSet* P = Packets.GetDataSet();
  for (Rows.First(); !Rows.Eof(); Rows.Next()) {
    // Each packet needs its own New and Apply, as the frame holds one row in edit at a time. A
    // false return leaves the packets applied so far in the frame: AddRoomWork answers it by
    // taking back the whole room.
    if (!Packets.New()) return false;
    for (int I = 0; I < Rows.Fields().Count(); ++I) {
      TField* F = Rows.Fields()[I];
      // Null values are not copied, so whatever New has put into the fresh row stays where the set
      // has nothing to say.
      if (!F->IsNull()) SetField(*P, F->FieldName().c_str(), F->Value());
    }
    if (!Packets.Apply()) return false;
  }
  return true;
}

}  // namespace

// Builds the page without any order: the editors and grids have no data until Initialize and
// BindDetails give them their sources. The number 101 is the order type under which
// RegisterAbodeOrderEditBox offers this box, so the two must stay equal.
TvkoOrderBookAbodeOrderEditBox::TvkoOrderBookAbodeOrderEditBox(QWidget* Owner) : TvkoOrderItemEditBox(101, Owner) {
  FHiddenHost = new QWidget(this);
  FHiddenHost->hide();
  FHiddenFields = new QGridLayout(FHiddenHost);
  pcOrderDataDetail->setTabText(pcOrderDataDetail->indexOf(tsOrderDataDetail), "Проживание");
  auto* Page = new QVBoxLayout();
  // The base's field grid stays empty: the page holds the header and the rooms instead.
  if (QLayout* Old = tsOrderDataDetail->layout()) {
    // A Qt widget can hold one layout only, so the page's column goes into a host widget that
    // fills the existing grid across both columns. The cast relies on the tab's layout being a
    // QGridLayout.
    auto* G = static_cast<QGridLayout*>(Old);
    auto* Host = new QWidget(tsOrderDataDetail);
    Host->setLayout(Page);
    G->addWidget(Host, 0, 0, 1, 2);
    G->setRowStretch(0, 1);
    G->setColumnStretch(1, 1);
  }
  FHotelSource = std::make_unique<TDataSource>();
  // The frame is looked up by the callback at each call instead of being stored here, because the
  // box has no order book access yet while it is being constructed. The callback may answer null.
  FNonstandardPick = std::make_unique<TvkoNonstandardServicePick>(this, [this]() -> TpulCustomDataFrame* {
    auto A = Access();
    return A ? A->GetNonstandardServiceDataFrame() : nullptr;
  });
  FCategorySource = std::make_unique<TDataSource>();
  // Hotels, categories, sets and contracts each have two sources: one over the full list, from
  // which the editor reads the text of its current value, and one over a clone that drops down.
  // The clone can then be filtered to what is on offer while a value outside the filter still
  // shows its name.
  FCategoryDropSource = std::make_unique<TDataSource>();
  FSetSource = std::make_unique<TDataSource>();
  FSetDropSource = std::make_unique<TDataSource>();
  FRoomSource = std::make_unique<TDataSource>();
  FPlaceSource = std::make_unique<TDataSource>();
  FPacketSource = std::make_unique<TDataSource>();
  FTouristServiceSource = std::make_unique<TDataSource>();
  FRoomServiceSource = std::make_unique<TDataSource>();
  FSupplierCardSource = std::make_unique<TDataSource>();
  FContractSource = std::make_unique<TDataSource>();
  FContractDropSource = std::make_unique<TDataSource>();
  FContractFetch = std::make_unique<TgarClientDataSet>();
  FContractFetch->SetProviderName(protHotelContract::vkc_Hotel_HotelContract_Load.Name);
  FContractFetch->Params().CreateParam(ftInteger, BookField::HotelId, ptInput);
  // The contracts are kept in a table in memory with these fields. Definitions have to be complete
  // before CreateDataSet, so a further contract field belongs in this list and not after it.
  FContracts = std::make_unique<TpulClientDataSet>();
  for (auto [Name, Type, Size] : {std::tuple{"HotelContractId", ftInteger, 0}, {"HotelId", ftInteger, 0}, {"HotelSetId", ftInteger, 0},
                                  {"DocNumber", ftString, 30}, {"DocDate", ftDateTime, 0}, {"BeginDate", ftDateTime, 0},
                                  {"EndDate", ftDateTime, 0}, {"SupplierId", ftInteger, 0}, {"ContractText", ftString, 80},
                                  {"QuotaHotelSetIds", ftString, 250}, {"OrgJuridicalPersonId", ftInteger, 0},
                                  {"JuridicalPersonId", ftInteger, 0}, {"CommissionContract", ftBoolean, 0},
                                  {"InitialTariffId", ftInteger, 0}})
    FContracts->FieldDefs().Add(Name, Type, Size);
  FContracts->CreateDataSet();
  FContractSource->SetDataSet(FContracts.get());
  FQuotas = std::make_unique<TpulClientDataSet>();
  FQuotas->FieldDefs().Add(BookField::HotelQuotaId, ftInteger, 0);
  FQuotas->FieldDefs().Add(BookField::HotelQuotaShortName, ftString, 40);
  FQuotas->CreateDataSet();
  FQuotaSource = std::make_unique<TDataSource>();
  FQuotaSource->SetDataSet(FQuotas.get());
  FGroupBlocks = std::make_unique<TpulClientDataSet>();
  FGroupBlocks->FieldDefs().Add("GroupBlockId", ftInteger, 0);
  FGroupBlocks->FieldDefs().Add("GroupBlockShortName", ftString, 20);
  FGroupBlocks->CreateDataSet();
  FGroupBlockSource = std::make_unique<TDataSource>();
  FGroupBlockSource->SetDataSet(FGroupBlocks.get());
  // The drop-down list is a second cursor over the same contract rows. It is cloned once the table
  // exists, and a filter set on it does not touch the cursor that supplies the text of the chosen
  // contract.
  FContractList = std::make_unique<TpulClientDataSet>();
  FContractList->CloneCursor(FContracts.get(), true);
  FContractDropSource->SetDataSet(FContractList.get());

  gbTop = new QGroupBox(tsOrderDataDetail);
  gbTop->setObjectName("gbTop");
  auto* G = new QGridLayout(gbTop);
  auto Label = [this](const char* Name, const char* Text) {
    auto* L = new QLabel(Text, gbTop);
    L->setObjectName(Name);
    return L;
  };
  // The hotel, category, nights and room count have two editors each, the NS one for an order
  // without contract. Both of a pair are bound to the same field of the order, so switching
  // between them changes the look and the list but not the value.
  eHotelId = MakeLookup(gbTop, "eHotelId", FHotelSource.get(), "Id", "ShortName");
  // A linked editor: the hotel's card opens from it.
  eNSHotelId = MakeItemLookup<TgarDBLinkedLookupComboBox>(gbTop, "eNSHotelId", "erHotelEditLookup", FHotelSource.get(), "Id",
                                                         "ShortName");
  eNSHotelId->hide();
  eRoomCategoryId = MakeLookup(gbTop, "eRoomCategoryId", FCategorySource.get(), "Id", "Name");
  eRoomCategoryId->GetProperties()->SetDropDownListSource(FCategoryDropSource.get());
  eNSRoomCategoryId = MakeItemLookup(gbTop, "eNSRoomCategoryId", "erHotelRoomCategoryLookup", FCategorySource.get(), "Id", "Name");
  eNSRoomCategoryId->GetProperties()->SetDropDownListSource(FCategoryDropSource.get());
  eNSRoomCategoryId->hide();
  eHotelSetId = MakeLookup(gbTop, "eHotelSetId", FSetSource.get(), "Id", "ShortName");
  eHotelSetId->GetProperties()->SetDropDownListSource(FSetDropSource.get());
  eHotelSetIdDocEdit = MakeLookup(gbTop, "eHotelSetIdDocEdit", FSetSource.get(), "Id", "ShortName");
  // This editor only presents the set. It takes no focus and keeps just its card button visible,
  // while eHotelSetId, which shares its cell, remains the one that writes the order.
  eHotelSetIdDocEdit->Properties()->SetReadOnly(true);
  eHotelSetIdDocEdit->setFocusPolicy(Qt::NoFocus);
  eHotelSetIdDocEdit->hide();
  deDateFrom = new TgarDBDateEdit(gbTop);
  deDateFrom->setObjectName("deDateFrom");
  deDateTill = new TgarDBDateEdit(gbTop);
  deDateTill->setObjectName("deDateTill");
  eOrderAmount = new TgarDBTextEdit(gbTop);
  eOrderAmount->setObjectName("eOrderAmount");
  eOrderAmount->Properties()->SetReadOnly(true);
  eOrderAmount->setMaximumWidth(60);
  eNSOrderAmount = new TgarDBTextEdit(gbTop);
  eNSOrderAmount->setObjectName("eNSOrderAmount");
  eNSOrderAmount->Properties()->SetReadOnly(true);
  eNSOrderAmount->setMaximumWidth(60);
  eNSOrderAmount->hide();
  eRoomCount = new TgarDBTextEdit(gbTop);
  eRoomCount->setObjectName("eRoomCount");
  eRoomCount->Properties()->SetReadOnly(true);
  eRoomCount->setMaximumWidth(60);
  eNSRoomCount = new TgarDBSpinEdit(gbTop);
  eNSRoomCount->setObjectName("eNSRoomCount");
  if (TgarEditRepositoryItem* Quantity = FindSharedRepositoryItem("erQuantity")) eNSRoomCount->Properties()->Assign(*Quantity->Properties());
  eNSRoomCount->setMaximumWidth(60);
  eNSRoomCount->hide();
  bAddRoom = new QPushButton("Добавить номер", gbTop);
  bAddRoom->setObjectName("bAddRoom");
  bReserve = new QPushButton("Забронировать", gbTop);
  bReserve->setObjectName("bReserve");
  bReserve->setToolTip("Бронирование номеров из квот отеля");
  bAddTouristNP = new QPushButton("Турист без места", gbTop);
  bAddTouristNP->setObjectName("bAddTouristNP");
  bDeleteTouristNP = new QPushButton("Удалить туриста без места", gbTop);
  bDeleteTouristNP->setObjectName("bDeleteTouristNP");
  bReservationsInfo = new QPushButton("Детали...", gbTop);
  bReservationsInfo->setObjectName("bReservationsInfo");
  bReservationsInfo->setToolTip("Детали бронирования");
  bDeleteRoom = new QPushButton("Удалить номер", gbTop);
  bDeleteRoom->setObjectName("bDeleteRoom");
  // A room of a non-standard placing takes its places by hand.
  bAddPlaceNonStandardMain = new QPushButton("Добавить основное место", gbTop);
  bAddPlaceNonStandardMain->setObjectName("bAddPlaceNonStandardMain");
  bAddPlaceNonStandardAdditional = new QPushButton("Добавить дополнительное место", gbTop);
  bAddPlaceNonStandardAdditional->setObjectName("bAddPlaceNonStandardAdditional");
  bTransmigration = new QPushButton("Переселение...", gbTop);
  bTransmigration->setObjectName("bTransmigration");
  bTransmigration->setToolTip("Переселение туристов между номерами заказов проживания заявки");
  G->addWidget(Label("lHotelId", "Объект размещения:"), 0, 0);
  // The two hotel editors stand in the same grid cell. UpdateReservedState shows one and hides the
  // other by the order's mode, and the same holds for the other pairs below; showing both would
  // paint one over the other.
  G->addWidget(eHotelId, 0, 1, 1, 3);
  G->addWidget(eNSHotelId, 0, 1, 1, 3);
  G->addWidget(Label("lRoomCategoryId", "Категория номера:"), 0, 4);
  G->addWidget(eRoomCategoryId, 0, 5, 1, 2);
  G->addWidget(eNSRoomCategoryId, 0, 5, 1, 2);
  G->addWidget(Label("lDates", "Даты проживания:"), 1, 0);
  // Both dates in one cell under the hotel's: a narrow box shortens the lookups, not a date.
  auto* Dates = new QWidget(gbTop);
  auto* DatesRow = new QHBoxLayout(Dates);
  DatesRow->setContentsMargins(0, 0, 0, 0);
  DatesRow->addWidget(deDateFrom);
  DatesRow->addWidget(deDateTill);
  DatesRow->addStretch(1);
  G->addWidget(Dates, 1, 1, 1, 3);
  G->addWidget(Label("lOrderAmount", "Кол-во суток:"), 1, 4);
  G->addWidget(eOrderAmount, 1, 5);
  G->addWidget(eNSOrderAmount, 1, 5);
  G->addWidget(Label("lRoomCount", "Номеров:"), 1, 6);
  G->addWidget(eRoomCount, 1, 7);
  G->addWidget(eNSRoomCount, 1, 7);
  G->addWidget(Label("lHotelSetId", "Набор услуг:"), 2, 0);
  G->addWidget(eHotelSetId, 2, 1, 1, 3);
  G->addWidget(eHotelSetIdDocEdit, 2, 1, 1, 3);
  eIsNonStandard = new QCheckBox("Не по договору", gbTop);
  eIsNonStandard->setObjectName("eIsNonStandard");
  G->addWidget(eIsNonStandard, 3, 0, 1, 2);
  bSyncronize = new QPushButton("Синхронизация заказа", gbTop);
  bSyncronize->setObjectName("bSyncronize");
  bSyncronize->setToolTip("Синхронизация заказа с системой бронирования отеля");
  G->addWidget(bSyncronize, 3, 2, 1, 1);
  // The quota the order's rooms were booked from (contract mode); its button opens the quota's
  // contract on the quota.
  lHotelQuotaId = Label("lHotelQuotaId", "Квота:");
  G->addWidget(lHotelQuotaId, 3, 4);
  eHotelQuotaId = MakeItemLookup(gbTop, "eHotelQuotaId", "erHotelContractQuotaLookup", FQuotaSource.get(), BookField::HotelQuotaId,
                                 BookField::HotelQuotaShortName);
  eHotelQuotaId->GetProperties()->SetListAutoRefresh(false);
  // A booked order's quota the board no longer offers shows by the name the order keeps.
  eHotelQuotaId->GetProperties()->OnGetDisplayText = [this](const Variant& Value, std::string& Text) {
    // Only an empty text is filled, and only for the quota the order itself holds, because the
    // short name kept in the order belongs to that quota alone. Another value missing from the
    // list stays blank instead of borrowing a wrong name.
    if (Text.empty() && !VarIsEmptyValue(Value) && VarSameValues(Value, ValueOf(Order(), BookField::HotelQuotaId)))
      Text = VarToStr(ValueOf(Order(), BookField::HotelQuotaShortName));
  };
  TgarEditButton Ellipsis;
  Ellipsis.Hint = "Договор квоты";
  // AddButton returns the index of the new button. It is kept because the click handler is called
  // with an index and UpdateReservedState later decides button by button which ones remain
  // visible.
  QuotaContractButton = eHotelQuotaId->Properties()->AddButton(Ellipsis);
  eHotelQuotaId->Properties()->OnButtonClick = [this](QObject*, int Index) {
    if (Index != QuotaContractButton) return;
    // The pattern of the handlers in this box: EAbort means the user or a rule stopped the action
    // quietly and is swallowed, while other exceptions are shown through ReportError. Nothing may
    // leave the handler, since Qt does not support exceptions passing through its event loop.
    try {
      OpenQuotaContract();
    } catch (const EAbort&) {
    } catch (const std::exception& E) {
      ReportError(E.what());
    }
  };
  G->addWidget(eHotelQuotaId, 3, 5, 1, 3);
  // The agency block group of the quota's rooms (contract mode).
  lGroupBlockId = Label("lGroupBlockId", "Блок:");
  G->addWidget(lGroupBlockId, 2, 4);
  eGroupBlockId = MakeItemLookup(gbTop, "eGroupBlockId", "erAbodeBlockGroupLookup", FGroupBlockSource.get(), "GroupBlockId",
                                 "GroupBlockShortName");
  eGroupBlockId->GetProperties()->SetListAutoRefresh(false);
  // A booked order's block group the board no longer offers shows by the name the order keeps.
  eGroupBlockId->GetProperties()->OnGetDisplayText = [this](const Variant& Value, std::string& Text) {
    // The same rule as for the quota: the order's own block group is named from the order when the
    // list has no text for it, and a foreign value stays blank.
    if (Text.empty() && !VarIsEmptyValue(Value) && VarSameValues(Value, ValueOf(Order(), "AbodeBlockGroupId")))
      Text = VarToStr(ValueOf(Order(), "GroupBlockShortName"));
  };
  G->addWidget(eGroupBlockId, 2, 5, 1, 3);
  lContract = Label("lContract", "Договор:");
  G->addWidget(lContract, 4, 4);
  eContract = new TgarDBTextEdit(gbTop);
  eContract->setObjectName("eContract");
  eContract->Properties()->SetReadOnly(true);
  G->addWidget(eContract, 4, 5, 1, 3);
  // Without contract the order is made under one of the hotel's contracts or for a one-off
  // supplier card: one of the two, chosen by its radio button.
  pOnceOnly = new QWidget(gbTop);
  pOnceOnly->setObjectName("pOnceOnly");
  auto* OnceOnly = new QGridLayout(pOnceOnly);
  OnceOnly->setContentsMargins(0, 0, 0, 0);
  rbOnceOnlyContractId = new QRadioButton("Договор", pOnceOnly);
  rbOnceOnlyContractId->setObjectName("rbOnceOnlyContractId");
  rbOnceOnlySupplierId = new QRadioButton("Разовый поставщик", pOnceOnly);
  rbOnceOnlySupplierId->setObjectName("rbOnceOnlySupplierId");
  eOnceOnlyContractId = MakeItemLookup(pOnceOnly, "eOnceOnlyContractId", "erHotelContractEditLookup", FContractSource.get(),
                                       "HotelContractId", "ContractText");
  eOnceOnlyContractId->GetProperties()->SetDropDownListSource(FContractDropSource.get());
  // A linked editor: the card opened from it hands the supplier card back to it.
  eOnceOnlySupplierId = MakeItemLookup<TgarDBLinkedLookupComboBox>(pOnceOnly, "eOnceOnlySupplierId", "erOnceOnlySupplierEditLookup",
                                                                  FSupplierCardSource.get(), "Id", "ShortName");
  // The common item's card button opens the supplier's card once the order names its set.
  if (auto CardClick = eOnceOnlySupplierId->Properties()->OnButtonClick)
    eOnceOnlySupplierId->Properties()->OnButtonClick = [this, CardClick](QObject* Sender, int Index) {
      // The shared item's own handler was copied into CardClick before this one replaced it and
      // still does the work. Only the card button is held back, and only while the order has no
      // service set; the other buttons pass through unchanged.
      if (Index == 1 && VarIsEmptyValue(ValueOf(Order(), BookField::HotelSetId))) return;
      CardClick(Sender, Index);
    };
  OnceOnly->addWidget(rbOnceOnlyContractId, 0, 0);
  OnceOnly->addWidget(eOnceOnlyContractId, 0, 1);
  OnceOnly->addWidget(rbOnceOnlySupplierId, 1, 0);
  OnceOnly->addWidget(eOnceOnlySupplierId, 1, 1);
  OnceOnly->setColumnStretch(1, 1);
  // The panel covers the cells of the quota and contract editors. They exclude each other:
  // UpdateReservedState shows the panel for an order without contract and the quota, contract and
  // their labels for one under contract.
  G->addWidget(pOnceOnly, 3, 4, 2, 4);
  eCustomerOrderNumber = new TgarDBTextEdit(gbTop);
  eCustomerOrderNumber->setObjectName("eCustomerOrderNumber");
  eCustomerOrderNumber->setToolTip("Номер заказа покупателя");
  G->addWidget(Label("lCustomerOrderNumber", "№ покупателя:"), 4, 0);
  G->addWidget(eCustomerOrderNumber, 4, 1, 1, 2);
  // The commands wrap onto more lines in a narrow box rather than cut their captions.
  auto* ButtonRow = pRoomCommands = new QWidget(gbTop);
  ButtonRow->setObjectName("pRoomCommands");
  auto* Buttons = new TpulFlowLayout(ButtonRow);
  Buttons->setContentsMargins(0, 0, 0, 0);
  Buttons->addWidget(bReserve);
  Buttons->addWidget(bReservationsInfo);
  Buttons->addWidget(bAddRoom);
  Buttons->addWidget(bAddTouristNP);
  Buttons->addWidget(bDeleteTouristNP);
  Buttons->addWidget(bAddPlaceNonStandardMain);
  Buttons->addWidget(bAddPlaceNonStandardAdditional);
  Buttons->addWidget(bTransmigration);
  Buttons->addWidget(bDeleteRoom);
  lStatus = new QLabel(gbTop);
  lStatus->setObjectName("lStatus");
  Buttons->addWidget(lStatus);
  G->addWidget(ButtonRow, 5, 0, 1, 8);
  // The grid gives a row its minimum height when the box is short of room: the commands keep
  // every line they wrap onto.
  KeepWrappedRows(ButtonRow);
  G->setColumnStretch(3, 1);

  // The rooms, packets and both service levels are banded: their data, their annulment, their penalties.
  auto MakeView = [this](const char* Name, bool Banded = true) {
    TgarGridDBTableView* V =
        Banded ? new TgarGridDBBandedTableView(tsOrderDataDetail) : new TgarGridDBTableView(tsOrderDataDetail);
    V->setObjectName(Name);
    // The grids neither insert nor delete rows themselves. Rooms, places and lines have to go
    // through the box's commands, which also create or remove the dependent rows and recalculate
    // the header.
    V->OptionsData.Inserting = false;
    V->OptionsData.Deleting = false;
    V->OptionsData.DeletingConfirmation = false;
    return V;
  };
  gbvVko_abodeorderroom = MakeView("gbvVko_abodeorderroom");
  // The places are the one level without bands. They get no annulment or penalty columns further
  // down, where the views are cast to the banded type, so adding this view to that list would need
  // a banded view first.
  gbvVko_abodeordertourist = MakeView("gbvVko_abodeordertourist", false);
  gbvVko_abodeorderpacket = MakeView("gbvVko_abodeorderpacket");
  gbvVko_abodeordertouristservice = MakeView("gbvVko_abodeordertouristservice");
  gbvVko_abodeorderroomservice = MakeView("gbvVko_abodeorderroomservice");
  for (auto [View, FrameOf] : {std::pair{gbvVko_abodeorderroom, &TvkoOrderBookAbodeOrderEditBox::RoomFrame},
                               {gbvVko_abodeordertourist, &TvkoOrderBookAbodeOrderEditBox::PlaceFrame},
                               {gbvVko_abodeorderpacket, &TvkoOrderBookAbodeOrderEditBox::PacketFrame},
                               {gbvVko_abodeordertouristservice, &TvkoOrderBookAbodeOrderEditBox::TouristServiceFrame},
                               {gbvVko_abodeorderroomservice, &TvkoOrderBookAbodeOrderEditBox::RoomServiceFrame}}) {
    // Each view gets a helper that finds its frame through a member function at the time of use.
    // The helpers are held by unique_ptr, so the raw pointer captured below stays valid when the
    // vector grows; the destructor clears the callbacks before the helpers go.
    auto* Helper = FFrameHelpers
                       .emplace_back(std::make_unique<TvkoFrameProviderHelper>(
                           [this, FrameOf] { return dynamic_cast<TgarCustomDataFrame*>((this->*FrameOf)()); }))
                       .get();
    View->DataController()->ProviderHelperOf = [Helper]() -> IgarDataControlProviderHelper* { return Helper; };
  }
  // Columns are read-only unless the caller asks for editing. The name joins the view's name and
  // the field's name, which keeps the names of equal fields in different grids apart.
  auto Column = [](TgarGridDBTableView* V, const char* Field, const char* Caption, int Width, bool Editing = false) {
    TgarGridColumn* C = V->AddColumn(Field, std::string(V->objectName().toStdString()) + Field);
    C->Caption = Caption;
    C->Width = Width;
    C->Editing = Editing;
    return C;
  };
  auto DisplayBy = [](TgarGridColumn* C, const char* Field, std::function<std::string(const Variant&)> Text) {
    C->EditKind = ekText;  // the text, also for flags and ids
    C->Alignment = int(Qt::AlignLeft | Qt::AlignVCenter);  // a name, though the field holds an id
    // The value is read for the record being painted, not from the dataset's current row, so
    // painting does not depend on the cursor. A dataset without the field shows an empty cell.
    C->OnGetDisplayText = [Field, Text](const TgarGridDBDataController* Ctl, int R) {
      TField* F = Ctl->DataSet() ? Ctl->DataSet()->FindField(Field) : nullptr;
      return F ? Text(Ctl->GetFieldValue(R, F)) : std::string();
    };
  };
  Column(gbvVko_abodeorderroom, BookField::DesiredRoomNumber, "Номер", 80, true);
  DisplayBy(Column(gbvVko_abodeorderroom, BookField::RoomPlacingId, "Вариант размещения", 300), BookField::RoomPlacingId,
            [](const Variant& V) { return LookupName("cdsRoomPlacingLookup", V, LookupField::Name_MultiLanguage); });
  // A room that needs no confirmation shows no box (its hint says so).
  TgarGridColumn* RoomConfirmed = Column(gbvVko_abodeorderroom, BookField::IsConfirmed, "Подтверждено", 100);
  RoomConfirmed->EditKind = ekCheck;
  UseInvisiblePropertiesForEmptyValue(RoomConfirmed);
  // A non-standard room's places are typed main or additional and of a tourist type (the places
  // view's rules keep both cells to such a room).
  TgarGridColumn* PlaceKind = Column(gbvVko_abodeordertourist, BookField::IsAdditional, "Место", 95, true);
  DisplayBy(PlaceKind, BookField::IsAdditional, [](const Variant& V) {
    return VarIsEmptyValue(V) ? std::string("(Без места)") : V.AsBoolean() ? std::string("Дополнительное") : std::string("Основное");
  });
  // A tourist without a seat reads so whatever the field holds.
  PlaceKind->OnGetDisplayText = [Text = PlaceKind->OnGetDisplayText](const TgarGridDBDataController* Ctl, int R) {
    // This wraps the text handler that DisplayBy has just installed, so it has to come after it.
    // Tourist type 2 is the one AddNoPlaceTourist writes: such a row reads as without a seat, and
    // for other types the earlier handler chooses between main and additional.
    return VarToIntDef(GridFieldValue(Ctl, R, BookField::TouristTypeId), 0) == 2 ? std::string("(Без места)") : Text(Ctl, R);
  };
  auto* PlaceKinds = new TgarImageComboBoxProperties(this);
  PlaceKinds->Items() = {{Variant(false), "Основное"}, {Variant(true), "Дополнительное"}};
  PlaceKind->Properties = PlaceKinds;
  TgarGridColumn* PlaceType = Column(gbvVko_abodeordertourist, BookField::TouristTypeId, "Тип туриста", 95, true);
  DisplayBy(PlaceType, BookField::TouristTypeId,
            [](const Variant& V) { return LookupName("cdsTouristTypeLookup", V, LookupField::Name_MultiLanguage); });
  FTouristTypeSource = std::make_unique<TDataSource>();
  // The box's own item over the tourist types: a place without a seat lists its own type alone.
  auto* PlaceTypeItem = new TvkcEditRepositoryLookupComboBoxItem(this);
  PlaceTypeItem->setObjectName(QStringLiteral("erPlaceTouristTypeLookup"));
  TvkcLookupComboBoxProperties* PlaceTypes = PlaceTypeItem->GetProperties();
  PlaceTypes->SetListSource(FTouristTypeSource.get());
  PlaceTypes->SetKeyFieldNames("Id");
  PlaceTypes->SetListFieldNames("Name_multilanguage");
  RegisterLookupItemFilter(PlaceTypeItem, [this](const TgarCustomEdit*, const TgarGridDBDataController* List, int Record) {
    TField* F = List->DataSet() ? List->DataSet()->FindField("Id") : nullptr;
    // The filter is asked for every record of the opened list. A list without an Id field offers
    // nothing, because the box could not tell which type a record stands for.
    return F && PlaceTouristTypeOffered(List->GetFieldValue(Record, F));
  });
  PlaceType->Properties = PlaceTypes;
  DisplayBy(Column(gbvVko_abodeordertourist, BookField::TouristId, "Турист", 150), BookField::TouristId,
            [this](const Variant& V) { return TouristName(V); });
  TgarGridColumn* Packet = Column(gbvVko_abodeorderpacket, BookField::AbodePacketId, "Пакет", 220);
  DisplayBy(Packet, "AbodePacketId", [](const Variant& V) { return LookupName("cdsAbodePacketLookup", V, LookupField::Name_MultiLanguage); });
  // Resting on a packet shows its name with a link to its description.
  new TvkcAbodePacketDetailsHintWindowHandler(gbvVko_abodeorderpacket, Packet);
  Column(gbvVko_abodeorderpacket, BookField::BeginDate, "С", 130);
  Column(gbvVko_abodeorderpacket, BookField::OrderAmount, "Суток", 60);
  // A packet that needs no confirmation shows no box (its hint says so).
  TgarGridColumn* PacketConfirmed = Column(gbvVko_abodeorderpacket, BookField::IsConfirmed, "Подтверждено", 100);
  PacketConfirmed->EditKind = ekCheck;
  UseInvisiblePropertiesForEmptyValue(PacketConfirmed);
  // Ticked by who may change confirmations, on a packet that needs one and is not annulled.
  PacketConfirmed->Editing = true;
  PacketConfirmed->OnCanEditRecord = [this](const TgarGridDBDataController* Ctl, int R) {
    TDataSet* D = Ctl->DataSet();
    TField *Flag = D ? D->FindField(BookField::IsConfirmed) : nullptr, *Avoided = D ? D->FindField(BookField::IsAvoided) : nullptr;
    // The empty flag means that the packet needs no confirmation, which is different from false,
    // meaning it still waits for one. Only a flag with a value can be ticked, and a missing
    // annulment field counts as not annulled.
    return Flag && !VarIsEmptyValue(Ctl->GetFieldValue(R, Flag)) &&
           !(Avoided && VarToBoolDef(Ctl->GetFieldValue(R, Avoided), false)) && CanChangeConfirmedStatus();
  };
  // The dates, amount and confirmation of a service line are written by the box as the user
  // types them (EditServiceLine, ConfirmServiceLine): the cells hold the fields' values.
  auto* LineDate = new TgarDateEditProperties(this);
  LineDate->OnValidate = [this](QObject*, Variant& Value, std::string&, bool& Error) {
    if (!NotStandardServiceDatePropertiesValidateDate(Value)) Error = true;
  };
  // Used for showing a date with its hour only. The cell's editor is LineDate in either case, so
  // the user edits a day and the day is checked by the same validation.
  auto* LineDateTime = new TgarDateEditProperties(this);
  LineDateTime->SetShowTime(true);
  // The cell is made without a field, so the grid does not write it by itself. Reading goes
  // straight to the named field of the painted record, and writing goes through the box, which has
  // to adjust the rest of the line together with the typed value.
  auto LineCell = [this, Column](TgarGridDBTableView* V, int32_t Kind, const char* Field, const char* Caption, int Width) {
    TgarGridColumn* C = Column(V, "", Caption, Width);
    C->Name = V->objectName().toStdString() + Field;
    C->OnGetUnboundValue = [Field](TgarGridDBDataController* Ctl, int R) {
      TField* F = Ctl->DataSet() ? Ctl->DataSet()->FindField(Field) : nullptr;
      return F ? Ctl->GetFieldValue(R, F) : Variant::Null();
    };
    // Written once the cell's editor has closed: putting the line in edit reads its rows again,
    // which the view must not meet while it closes the editor.
    C->OnSetUnboundValue = [this, Kind, Field](TgarGridDBDataController* Ctl, int R, const Variant& Value) {
      // The cursor is put on the edited record at once, while the record number is still valid.
      // The queued part works on the current row and would change another line if the user's row
      // were not selected first.
      Ctl->LocateRecord(R);
      QMetaObject::invokeMethod(this, [this, Ctl, Kind, Field, Value] {
        try {
          // A line can be written when the grid is already in edit, or when the order is being
          // edited or the line can be put in edit, and the grid then starts editing. If this fails
          // the typed value is dropped and the cell shows the stored one again.
          if (!Ctl->IsEditing() && !((OrderEditing() || EditLine(Kind)) && Ctl->StartEditing())) return;
          // Field names are compared as strings because they arrive as character pointers, whose
          // equality would only compare addresses. Confirmation and the choice of a service have
          // their own routines; dates and amounts go to EditServiceLine.
          if (std::string(Field) == BookField::IsConfirmed) ConfirmServiceLine(Kind, VarToBoolDef(Value, false));
          else if (std::string(Field) == BookField::NonStandardServiceId) ChooseNonstandardService(Kind, Value);
          else EditServiceLine(Kind, Field, Value);
        } catch (const EAbort&) {
        } catch (const std::exception& E) {
          ReportError(E.what());
        }
        // Outside the try block on purpose of order: the commands are brought up to date whether
        // the line was written, refused or given up.
        UpdateAvoidButtons();
      }, Qt::QueuedConnection);
    };
    return C;
  };
  for (auto [V, Kind] : {std::pair{gbvVko_abodeordertouristservice, int32_t(bkTouristServices)},
                         {gbvVko_abodeorderroomservice, int32_t(bkRoomServices)}}) {
    // One record per service level keeps the columns of that level together. It is stored by value
    // at the end of the loop, once its columns are filled in.
    TLineColumns L{Kind, V};
    {
      // A line of the set names its service, a non-standard line the book's own service, which
      // the cell picks among the book's non-standard services.
      TgarGridColumn* C = LineCell(V, Kind, BookField::NonStandardServiceId, "Услуга", 200);
      // Its button defines a new service (the cell empty) or opens the chosen one. A tourist's
      // line is offered the services per person, a room's the others.
      C->Properties = FNonstandardPick->MakeProperties(
          [this, Kind](const Variant& Service) {
            try {
              NonstandardServiceButton(Kind, Service);
            } catch (const EAbort&) {
            } catch (const std::exception& Error) {
              ReportError(Error.what());
            }
            UpdateAvoidButtons();
          },
          Kind == bkTouristServices);
      L.Service = C;
      C->Alignment = int(Qt::AlignLeft | Qt::AlignVCenter);
      C->OnGetDisplayText = [this](const TgarGridDBDataController* Ctl, int R) {
        TDataSet* D = Ctl->DataSet();
        TField *S = D ? D->FindField(BookField::ServiceId) : nullptr, *N = D ? D->FindField(BookField::NonStandardServiceId) : nullptr;
        const Variant Id = S ? Ctl->GetFieldValue(R, S) : Variant::Null();
        // The set's own service has precedence. Only a line whose ServiceId is empty, or whose
        // dataset lacks that field, is named by its non-standard service.
        if (!VarIsEmptyValue(Id)) return LookupName("cdsServiceLookup", Id, LookupField::Name_MultiLanguage);
        auto A = Access();
        return NonstandardServiceName(A ? A->GetNonstandardServiceDataFrame() : nullptr, N ? Ctl->GetFieldValue(R, N) : Variant::Null());
      };
    }
    for (const char* Field : {BookField::BeginDate, BookField::EndDate}) {
      const bool Begin = std::string(Field) == BookField::BeginDate;
      TgarGridColumn* C = LineCell(V, Kind, Field, Begin ? "С" : "По", 150);
      C->Properties = LineDate;
      // The methods that carry the hotel's hours show them.
      C->OnGetDisplayText = [LineDate, LineDateTime, Field](const TgarGridDBDataController* Ctl, int R) {
        TDataSet* D = Ctl->DataSet();
        TField *Method = D ? D->FindField(BookField::ServiceMethod) : nullptr, *Date = D ? D->FindField(Field) : nullptr;
        const int32_t M = Method ? VarToIntDef(Ctl->GetFieldValue(R, Method), 0) : 0;
        // Methods 3 and 6 to 8 show the hour, others the day alone. Method 7 is thus formatted by
        // LineDateTime and method 4 by LineDate; a line without a method counts as 0 and shows the
        // day. An absent date field is formatted as a null value.
        return (M == 3 || (M >= 6 && M <= 8) ? LineDateTime : LineDate)->GetDisplayText(Date ? Ctl->GetFieldValue(R, Date) : Variant::Null());
      };
      (Begin ? L.BeginDate : L.EndDate) = C;
    }
    L.OrderAmount = LineCell(V, Kind, BookField::OrderAmount, "Кол-во", 60);
    // Each level its own editor: its maximum follows its current line (UpdateLineColumns).
    auto* LineAmount = new TgarSpinEditProperties(this);
    LineAmount->SetMinValue(0);
    L.OrderAmount->Properties = LineAmount;
    L.IsConfirmed = LineCell(V, Kind, BookField::IsConfirmed, "Подтверждено", 100);
    L.IsConfirmed->EditKind = ekCheck;
    // A line that needs no confirmation shows no box to tick.
    UseInvisiblePropertiesForEmptyValue(L.IsConfirmed);
    LineColumns.push_back(L);
  }
  // A room's price is typed where no tariff gives one (rooms made without contract): the cost and
  // the nominal cost as money values, their plain sum and currency written as the value changes.
  auto* Money = new TvkcPriceEditProperties(this);
  // One properties object serves the three money columns of the rooms, so a change of its kind or
  // format applies to the cost, the nominal cost and the initial cost together.
  Money->SetKind(pbkPrice);
  gbvVko_abodeorderroomCostValue = Column(gbvVko_abodeorderroom, "CostValue", "Стоимость", 130, true);
  gbvVko_abodeorderroomNominalCostValue = Column(gbvVko_abodeorderroom, "NominalCostValue", "Ном. стоимость", 130, true);
  // The initial cost where the order wants one (ChecksInitialCost): shown by UpdateCostColumns.
  gbvVko_abodeorderroomInitialCostValue = Column(gbvVko_abodeorderroom, "InitialCostValue", "Исх. стоимость", 130, true);
  for (TgarGridColumn* C : {gbvVko_abodeorderroomCostValue, gbvVko_abodeorderroomNominalCostValue,
                            gbvVko_abodeorderroomInitialCostValue})
    C->Properties = Money;
  for (auto [View, FrameOf] : {std::pair{gbvVko_abodeorderroom, &TvkoOrderBookAbodeOrderEditBox::RoomFrame},
                               {gbvVko_abodeorderpacket, &TvkoOrderBookAbodeOrderEditBox::PacketFrame},
                               {gbvVko_abodeordertouristservice, &TvkoOrderBookAbodeOrderEditBox::TouristServiceFrame},
                               {gbvVko_abodeorderroomservice, &TvkoOrderBookAbodeOrderEditBox::RoomServiceFrame}}) {
    PenaltyColumns.push_back({View, FrameOf});
    // The handlers capture the index and not a reference to the element: PenaltyColumns grows on
    // each pass of this loop, and a vector that grows may move its elements. The index finds the
    // right level afterwards.
    const size_t Level = PenaltyColumns.size() - 1;
    for (bool Customer : {true, false}) {
      auto* Penalty = new TvkcPriceEditProperties(this);
      Penalty->SetKind(pbkPenalty);
      // A penalty reaches PenaltyEdited by two ways, typed in the cell or accepted in the
      // drop-down window. The third argument is false here and true for the window, so the routine
      // can tell them apart.
      Penalty->OnEditValueChanged = [this, Level, Customer](QObject* Sender) {
        PenaltyEdited(PenaltyColumns[Level], Customer, false, dynamic_cast<TgarCustomEdit*>(Sender));
      };
      Penalty->OnDonePopup = [this, Level, Customer](QObject* Sender) {
        PenaltyEdited(PenaltyColumns[Level], Customer, true, dynamic_cast<TgarCustomEdit*>(Sender));
      };
      TgarGridColumn* C = Customer ? Column(View, "CustomerPenaltyValue", "Штраф покупателя", 130)
                                   : Column(View, "SupplierPenaltyValue", "Штраф поставщика", 130);
      C->Properties = Penalty;
      (Customer ? PenaltyColumns[Level].Customer : PenaltyColumns[Level].Supplier) = C;
    }
    // The cast holds because the four views of this loop were made by MakeView with bands. The
    // band headings themselves are hidden; bands serve here to show and hide groups of columns
    // together.
    auto* Bands = static_cast<TgarGridDBBandedTableView*>(View);
    Bands->OptionsBandedView.BandHeaders = false;
    // Bands are addressed by their position in this list: 0 for the order, 1 for the annulment, 2
    // for the penalties. The calls below and ShowAvoidedLines use these numbers, so inserting a
    // band in front would shift the wrong columns in and out of view.
    for (const char* Band : {"Заказ", "Аннуляция", "Штрафы"}) Bands->AddBand(Band);
    TgarGridColumn* Avoided = Column(View, BookField::IsAvoided, "Аннулировано", 100);
    DisplayBy(Avoided, BookField::IsAvoided, [](const Variant& V) { return VarToBoolDef(V, false) ? std::string("Да") : std::string(); });
    TgarGridColumn* When = Column(View, BookField::AvoidanceDateTime, "Дата аннуляции", 130);
    DisplayBy(When, BookField::AvoidanceDateTime, [](const Variant& V) {
      return VarIsEmptyValue(V) ? std::string() : FormatDateTime("dd.mm.yyyy hh:nn", TDateTime(VarToFloatOrZero(V)));
    });
    for (TgarGridColumn* C : {Avoided, When}) Bands->SetColumnBand(C, 1);
    for (TgarGridColumn* C : {PenaltyColumns[Level].Customer, PenaltyColumns[Level].Supplier}) Bands->SetColumnBand(C, 2);
    Bands->ArrangeColumnsByBand();
  }
  // An annulled row shows only while the editor shows the annulled services; rows of a set without
  // the mark always show.
  for (TgarGridDBTableView* V : AvoidableViews())
    V->DataController()->RecordFilter = [this](TgarGridDBDataController* C, int R) {
      TField* F = C->DataSet() ? C->DataSet()->FindField(BookField::IsAvoided) : nullptr;
      // A record passes when annulled rows are shown, when the set has no annulment field, or when
      // the mark is empty or false. The filter runs when the view rebuilds its records, which is
      // why ShowAvoidedLines calls Rebuild after the switch.
      return ShowAvoided() || !F || !VarToBoolDef(C->GetFieldValue(R, F), false);
    };
  // Starts with the annulment and penalty bands hidden. It walks PenaltyColumns and relies on the
  // bands, so it cannot move above the loop that creates them.
  ShowAvoidedLines(false);
  InstallServiceColumns();
  InstallNonStandardPlacingColumn();
  InstallTouristChoiceColumn();
  InstallRowTexts();
  FRoomSource->OnDataChange = [this](TDataSource* Source, TField* Field) {
    TDataSet* Rooms = Source->DataSet();
    // A null field means that the row as a whole changed, for example by moving to another room.
    // That is when the commands have to be reconsidered; a change of one field leaves them alone
    // here.
    if (!Field) QueueAvoidButtonsUpdate();
    QueueFitGridTexts();
    // Only what the user types: the box's own writes carry their plain fields already.
    if (!Field || !Rooms || FCascading || FKeepStay || !(Rooms->State() == dsEdit || Rooms->State() == dsInsert)) return;
    // The money columns hold a combined value, and the plain sum and currency fields have to be
    // derived from it. The early return above lets this happen only for a room in edit and not
    // while the box itself is cascading or making rooms without contract.
    if (Field->FieldName() == "CostValue" || Field->FieldName() == "NominalCostValue" ||
        Field->FieldName() == "InitialCostValue" || IsPenaltyValue(Field))
      UnpackCostValueFields(*Rooms);
  };
  // Each level under its caption, with the button that opens its board.
  auto Level = [this](QWidget* Parent, const char* Caption, TgarGridDBTableView* View,
                      std::initializer_list<QAbstractButton*> Buttons) {
    auto* Host = new QWidget(Parent);
    auto* L = new QVBoxLayout(Host);
    L->setContentsMargins(0, 0, 0, 0);
    // The caption and its buttons wrap in a narrow level instead of cutting their texts.
    auto* HeadRow = new QWidget(Host);
    auto* Head = new TpulFlowLayout(HeadRow);
    Head->setContentsMargins(0, 0, 0, 0);
    KeepWrappedRows(HeadRow);
    auto* Label = new QLabel(Caption, HeadRow);
    Label->setObjectName(QString("l") + View->objectName());
    Head->addWidget(Label);
    for (QAbstractButton* Button : Buttons) Head->addWidget(Button);
    L->addWidget(HeadRow);
    // The view was created on the page and moves into the level's host here, below its caption
    // row, where it takes the height that is left.
    View->setParent(Host);
    L->addWidget(View, 1);
    return Host;
  };
  bPackets = new QPushButton("Пакеты...", this);
  bPackets->setObjectName("bPackets");
  bPackets->setToolTip("Назначение пакетов месту проживания");
  bTouristServices = new QPushButton("Услуги туриста...", this);
  bTouristServices->setObjectName("bTouristServices");
  bTouristServices->setToolTip("Назначение услуг на туриста");
  bRoomServices = new QPushButton("Услуги на номер...", this);
  bRoomServices->setObjectName("bRoomServices");
  bRoomServices->setToolTip("Назначение услуг на номер");
  // Single rows of a stored order are annulled, not deleted.
  auto AvoidButton = [this](const char* Name, const char* Caption) {
    auto* B = new QPushButton(Caption, this);
    B->setObjectName(Name);
    return B;
  };
  bDeletePacket = AvoidButton("bDeletePacket", "Удалить");
  bDeleteRoomService = AvoidButton("bDeleteRoomService", "Удалить");
  bDeleteTouristService = AvoidButton("bDeleteTouristService", "Удалить");
  bDeletePacket->setToolTip("Удалить пакет");
  bDeleteRoomService->setToolTip("Удалить услугу на номер");
  bDeleteTouristService->setToolTip("Удалить услугу туриста");
  bRoomNonstandardService = AvoidButton("bRoomNonstandardService", "Нестандартная услуга...");
  bTouristNonstandardService = AvoidButton("bTouristNonstandardService", "Нестандартная услуга...");
  bRoomNonstandardService->setToolTip("Добавить нестандартную услугу на номер");
  bTouristNonstandardService->setToolTip("Добавить нестандартную услугу туристу");
  bAvoidRoom = AvoidButton("bAvoidRoom", "Аннулировать номер");
  bAvoidPacket = AvoidButton("bAvoidPacket", "Аннулировать пакет");
  bAvoidRoomService = AvoidButton("bAvoidRoomService", "Аннулировать услугу");
  bAvoidTouristService = AvoidButton("bAvoidTouristService", "Аннулировать услугу туриста");
  bRoomPenalty = new QToolButton(this);
  bRoomPenalty->setObjectName("bRoomPenalty");
  bRoomPenalty->setText("Штрафы за номер");
  // InstantPopup makes a press open the menu directly: the button has no action of its own, and
  // the two menu entries do the work, one for the customer's and one for the supplier's penalty.
  bRoomPenalty->setPopupMode(QToolButton::InstantPopup);
  aAvoidOrderPlaceCustomerPenalty = new QAction("Обнуление штрафов покупателя за номер", this);
  aAvoidOrderPlaceCustomerPenalty->setObjectName("aAvoidOrderPlaceCustomerPenalty");
  aAvoidOrderPlaceSupplierPenalty = new QAction("Обнуление штрафов поставщика за номер", this);
  aAvoidOrderPlaceSupplierPenalty->setObjectName("aAvoidOrderPlaceSupplierPenalty");
  bRoomPenalty->addAction(aAvoidOrderPlaceCustomerPenalty);
  bRoomPenalty->addAction(aAvoidOrderPlaceSupplierPenalty);
  // The lower part of the page is two rows in a vertical splitter: rooms with their room services
  // above, and places, packets and the tourist's services below. What the lower row shows follows
  // the current room and place.
  auto* Split = new QSplitter(Qt::Vertical, tsOrderDataDetail);
  Split->setObjectName("spRoomLevels");
  auto* Upper = new QSplitter(Qt::Horizontal, Split);
  Upper->addWidget(Level(Upper, "Номера", gbvVko_abodeorderroom, {bAvoidRoom, bRoomPenalty}));
  Upper->addWidget(Level(Upper, "Услуги на номер", gbvVko_abodeorderroomservice, {bRoomServices, bRoomNonstandardService, bDeleteRoomService, bAvoidRoomService}));
  Upper->setStretchFactor(0, 3);
  Upper->setStretchFactor(1, 2);
  Split->addWidget(Upper);
  auto* Lower = new QSplitter(Qt::Horizontal, Split);
  // The places go into the splitter directly, without the host that the other levels have.
  // FitGridTexts depends on it: it takes the view's parent for this splitter and expects three
  // children, with the places first.
  Lower->addWidget(gbvVko_abodeordertourist);
  QWidget* TouristLines = Level(Lower, "Услуги туриста", gbvVko_abodeordertouristservice,
                                {bTouristServices, bTouristNonstandardService, bDeleteTouristService, bAvoidTouristService});
  // A place that is not its tourist's main one carries no services: a view of one row says so.
  FEmptyRows = std::make_unique<TpulClientDataSet>();
  FEmptyRows->FieldDefs().Add("Description", ftString, 100);
  FEmptyRows->CreateDataSet();
  // One empty row is enough. Its field is left without a value because the display handler
  // supplies the sentence; the row only gives the grid a record to paint.
  FEmptyRows->Append();
  FEmptyRows->Post();
  FEmptySource = std::make_unique<TDataSource>();
  FEmptySource->SetDataSet(FEmptyRows.get());
  gvEmpty = new TgarGridDBTableView(TouristLines);
  gvEmpty->setObjectName("gvEmpty");
  gvEmpty->OptionsData.Editing = false;
  gvEmpty->OptionsData.Inserting = false;
  gvEmpty->OptionsData.Deleting = false;
  gvEmptyDescription = gvEmpty->AddColumn("Description", "gvEmptyDescription");
  gvEmptyDescription->Caption = "Услуги туриста";
  gvEmptyDescription->Editing = false;
  gvEmptyDescription->Alignment = int(Qt::AlignCenter);
  gvEmptyDescription->OnGetDisplayText = [](const TgarGridDBDataController*, int) {
    return std::string("Услуги туриста определены только для главного места");
  };
  gvEmpty->DataController()->SetDataSource(FEmptySource.get());
  // The one column takes the view's width; its hint reads the whole text where the view is narrower.
  gvEmpty->header()->setStretchLastSection(true);
  gvEmptyDescription->OnGetHint = [](const TgarGridDBDataController*, int) {
    return std::string("Услуги туриста определены только для главного места");
  };
  // The notice shares the layout of the tourist's service lines, so it takes their space when one
  // is shown in place of the other. It is hidden at first.
  if (auto* Box = dynamic_cast<QBoxLayout*>(TouristLines->layout())) Box->addWidget(gvEmpty, 1);
  gvEmpty->hide();
  // The order in this list is the order in the splitter, packets second and tourist services
  // third, which the stretch factors and the widths set by FitGridTexts count on.
  for (QWidget* Lines : {Level(Lower, "Пакеты", gbvVko_abodeorderpacket, {bPackets, bDeletePacket, bAvoidPacket}), TouristLines}) {
    // The two levels share what the places leave, whatever their commands would ask for.
    Lines->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    Lower->addWidget(Lines);
  }
  // The places keep their width (FitGridTexts gives it); the lines beside them take the rest.
  Lower->setStretchFactor(0, 0);
  Lower->setStretchFactor(1, 1);
  Lower->setStretchFactor(2, 1);
  Split->addWidget(Lower);
  spBetweenLine = new QSplitter(Qt::Vertical, tsOrderDataDetail);
  spBetweenLine->setObjectName("spBetweenLine");
  spBetweenLine->addWidget(gbTop);
  spBetweenLine->addWidget(Split);
  // The header may be dragged shut to give the rooms the whole page, while the rooms' part cannot
  // be closed. KeepHeaderHeight handles what happens when the header is opened again.
  spBetweenLine->setCollapsible(0, true);
  spBetweenLine->setCollapsible(1, false);
  spBetweenLine->setStretchFactor(0, 0);
  spBetweenLine->setStretchFactor(1, 1);
  connect(spBetweenLine, &QSplitter::splitterMoved, this, [this](int Pos, int) { KeepHeaderHeight(Pos); });
  Page->addWidget(spBetweenLine, 1);
  // The order's texts and date under the rooms.
  pnlWishes = new QWidget(tsOrderDataDetail);
  pnlWishes->setObjectName("pnlWishes");
  auto* W = new QGridLayout(pnlWishes);
  W->setContentsMargins(0, 0, 0, 0);
  auto WishLabel = [this](const char* Name, const char* Text) {
    auto* L = new QLabel(Text, pnlWishes);
    L->setObjectName(Name);
    return L;
  };
  eSpecConditions_multilanguage = new TgarDBMultiLanguageEdit(pnlWishes);
  eSpecConditions_multilanguage->setObjectName("eSpecConditions_multilanguage");
  eOrderWishes_multilanguage = new TgarDBMultiLanguageEdit(pnlWishes);
  eOrderWishes_multilanguage->setObjectName("eOrderWishes_multilanguage");
  eIncludeBonusProgram = new TgarDBCheckBox(pnlWishes);
  eIncludeBonusProgram->setObjectName("eIncludeBonusProgram");
  eIncludeBonusProgram->GetProperties()->SetCaption("Учитывать в бонусных программах");
  W->addWidget(WishLabel("lSpecConditions", "Особые условия:"), 0, 0);
  W->addWidget(eSpecConditions_multilanguage, 0, 1, 1, 3);
  W->addWidget(WishLabel("lOrderWishes", "Пожелания:"), 1, 0);
  W->addWidget(eOrderWishes_multilanguage, 1, 1, 1, 3);
  // The order date stands here, not in the numbers' line above.
  if (auto* DateLabel = pMain->findChild<QLabel*>("lOrderDateTime")) W->addWidget(DateLabel, 2, 0);
  // Placing the date editor and its label in this grid also makes them children of the panel.
  // UpdateWishesPanel therefore looks for the label under pnlWishes.
  W->addWidget(eOrderDateTime, 2, 1);
  W->addWidget(eIncludeBonusProgram, 2, 2);
  W->setColumnStretch(3, 1);
  Page->addWidget(pnlWishes);
  // Measured once everything has been put into the header. KeepHeaderHeight uses it as the least
  // height the header opens to, so taking it earlier would give too small a value.
  SplitterTop = gbTop->sizeHint().height();
  FitGridTexts();
  // The boards open from the message loop, as a click's handler must return first.
  const std::pair<QPushButton*, int32_t> Boards[] = {
      {bPackets, bkPackets}, {bTouristServices, bkTouristServices}, {bRoomServices, bkRoomServices}};
  for (auto [Button, Kind] : Boards)
    connect(Button, &QPushButton::clicked, this, [this, Kind = Kind] {
      QMetaObject::invokeMethod(this, [this, Kind] {
        try {
          AssignBoard(Kind);
        } catch (const EAbort&) {
        } catch (const std::exception& E) {
          ReportError(E.what());
        }
      }, Qt::QueuedConnection);
    });

  const std::pair<QPushButton*, int32_t> Avoids[] = {
      {bAvoidRoom, akRoom}, {bAvoidPacket, akPacket}, {bAvoidRoomService, akRoomService}, {bAvoidTouristService, akTouristService}};
  for (auto [Button, Kind] : Avoids)
    connect(Button, &QPushButton::clicked, this, [this, Kind = Kind] {
      try {
        AvoidRow(Kind);
      } catch (const EAbort&) {
      } catch (const std::exception& E) {
        ReportError(E.what());
      }
      // Runs after success, a quiet abort and a reported error alike, because the action may have
      // changed some rows before it stopped. The other command buttons below do the same.
      UpdateAvoidButtons();
    });
  const std::pair<QPushButton*, int32_t> Nonstandard[] = {{bRoomNonstandardService, bkRoomServices},
                                                             {bTouristNonstandardService, bkTouristServices}};
  for (auto [Button, Kind] : Nonstandard)
    connect(Button, &QPushButton::clicked, this, [this, Kind = Kind] {
      try {
        AddNonstandardService(Kind);
      } catch (const EAbort&) {
      } catch (const std::exception& E) {
        ReportError(E.what());
      }
      UpdateAvoidButtons();
    });
  const std::pair<QPushButton*, int32_t> Deletes[] = {
      {bDeletePacket, bkPackets}, {bDeleteRoomService, bkRoomServices}, {bDeleteTouristService, bkTouristServices}};
  for (auto [Button, Kind] : Deletes)
    connect(Button, &QPushButton::clicked, this, [this, Kind = Kind] {
      try {
        DeleteLine(Kind);
      } catch (const EAbort&) {
      } catch (const std::exception& E) {
        ReportError(E.what());
      }
      UpdateAvoidButtons();
    });
  // The side is passed as the text "Customer" or "Supplier", matching the beginning of the penalty
  // fields' names.
  for (auto [Action, Side] : {std::pair{aAvoidOrderPlaceCustomerPenalty, "Customer"}, {aAvoidOrderPlaceSupplierPenalty, "Supplier"}})
    connect(Action, &QAction::triggered, this, [this, Side = Side] {
      try {
        ResetRoomPenalty(Side);
      } catch (const EAbort&) {
      } catch (const std::exception& E) {
        ReportError(E.what());
      }
    });
  // The annulment commands follow the row the user stands on.
  for (TDataSource* Source : {FPacketSource.get(), FTouristServiceSource.get(), FRoomServiceSource.get(), FPlaceSource.get()})
    Source->OnDataChange = [this, Places = Source == FPlaceSource.get()](TDataSource* Source, TField* Field) {
      // Each of the four detail sources reports a move to another row with a null field. The
      // update is queued rather than done here, which lets the datasets finish moving first.
      if (!Field) QueueAvoidButtonsUpdate();
      if (Places) QueueFitGridTexts();
      // A penalty typed: its plain sum and currency follow.
      TDataSet* Rows = Source->DataSet();
      // A packet's confirmation ticked by the user: confirmed since now, and the equal packets follow
      // from the message loop (a second tick before then decides instead).
      if (Source == FPacketSource.get() && Field && Field->FieldName() == BookField::IsConfirmed && !ServicesUpdating && Rows &&
          (Rows->State() == dsEdit || Rows->State() == dsInsert)) {
        // The tick is kept aside and applied to the equal packets later. With two quick ticks, on
        // and then off, the first queued call already finds the second value here, so the last
        // decision is the one that spreads.
        FPendingPacketConfirmation = Field->Value();
        {
          // The inner braces end the guard right after the date is written. The spreading that is
          // queued below runs later, outside this scope.
          TOwnRowChange Own(*this);
          // A tick stamps the packet with the current time in UTC, and removing the tick clears
          // the stamp, so a packet that is not confirmed carries no confirmation time.
          SetField(*Rows, BookField::ConfirmationDateTime, VarToBoolDef(Field->Value(), false) ? Variant(OrderBookNowUTC()) : Variant::Null());
        }
        QMetaObject::invokeMethod(this, [this] {
          try {
            SpreadPacketConfirmation();
          } catch (const EAbort&) {
          } catch (const std::exception& E) {
            ReportError(E.what());
          }
          // The spreading writes other packets than the one on screen, so the grids read their
          // rows again before the commands are updated.
          RefreshViews();
          UpdateAvoidButtons();
        }, Qt::QueuedConnection);
      }
      if (Field && Rows && IsPenaltyValue(Field) && (Rows->State() == dsEdit || Rows->State() == dsInsert))
        UnpackCostValueFields(*Rows);
    };
  auto Changed = [this](TvkoAbodeHeaderChange C) {
    // Every header editor built with this helper ends in HeaderChanged, with the kind of change
    // bound in. The event also comes when code shows another order; telling the two apart is left
    // to HeaderChanged.
    return [this, C](TgarCustomEdit* E) { HeaderChanged(C, E->EditValue()); };
  };
  eHotelId->OnEditValueChanged = Changed(TvkoAbodeHeaderChange::Hotel);
  // Without contract the hotel is any hotel: its change reads no board and chooses no block group
  // (the cascade does neither for such an order).
  eNSHotelId->OnEditValueChanged = Changed(TvkoAbodeHeaderChange::Hotel);
  // A hotel with a site shows its name as a link to it (after the box's own handler: it keeps it).
  AttachWebLinkEdit(eHotelId);
  eRoomCategoryId->OnEditValueChanged = Changed(TvkoAbodeHeaderChange::RoomCategory);
  eNSRoomCategoryId->OnEditValueChanged = Changed(TvkoAbodeHeaderChange::RoomCategory);
  for (TgarDBDateEdit* E : {deDateFrom, deDateTill})
    E->Properties()->OnValidate = [this, E](QObject*, Variant& Value, std::string& ErrorText, bool& Error) {
      // A value already refused by another check is not looked at again, and an emptied date is
      // allowed here: the missing date is caught when the order is validated.
      if (Error || VarIsEmptyValue(Value)) return;
      Variant PutBack;
      // A date entered by keyboard and one picked in the opened calendar are told apart by whether
      // the list is dropped down. On acceptance the editor goes on as usual; otherwise PutBack may
      // bring the date to return to.
      if (CheckStayDate(E == deDateTill, !E->DroppedDown(), Value, ErrorText, PutBack)) return;
      Error = true;
      // Without a date to fall back to, the refused text stays in the editor with its error, and
      // the user corrects it there.
      if (VarIsEmptyValue(PutBack)) return;
      // The refused editor shows the date it falls back to (none for the no-date value); the order
      // keeps that date.
      const Variant Shown = VarToDateOrNoDate(PutBack).Value == -700000 ? Variant::Null() : PutBack;
      E->SetEditValue(Shown);
      // The field is written only while the order is being edited and when it differs from the
      // date put back. A needless write would raise the change events of the bound editors again.
      if (TField* F = E->DataBinding()->Field(); F && OrderEditing() && !VarSameValues(F->Value(), Shown)) F->SetValue(Shown);
    };
  deDateFrom->OnEditValueChanged = Changed(TvkoAbodeHeaderChange::DateFrom);
  deDateTill->OnEditValueChanged = Changed(TvkoAbodeHeaderChange::DateTill);
  eHotelSetId->OnEditValueChanged = Changed(TvkoAbodeHeaderChange::HotelSet);
  // The hotels of the book's tour, read as the list opens.
  eHotelId->OnInitPopup = [this](TgarCustomDropDownEdit*) { FilterTourHotels(); };
  eRoomCategoryId->OnInitPopup = [this](TgarCustomDropDownEdit*) { FilterRoomCategoryList(); };
  // Without contract: the active categories of the order's hotel.
  eNSRoomCategoryId->OnInitPopup = [this](TgarCustomDropDownEdit*) { FilterRoomCategoryList(); };
  // A set shows by its name in the user's language, and only while the order names its hotel.
  for (TgarDBLookupComboBox* E : {eHotelSetId, eHotelSetIdDocEdit})
    E->GetProperties()->OnGetDisplayText = [this](const Variant& Value, std::string& Text) {
      // The contract editor is asked even for an order without contract: both hotel editors are
      // bound to the same field, so it holds the hotel in either mode.
      if (VarIsEmptyValue(eHotelId->EditValue()) || VarIsEmptyValue(Value)) {
        Text.clear();
        return;
      }
      if (FHotelSets && FHotelSets->Active() && FHotelSets->FindField("Name_MultiLanguage"))
        Text = GetReferenceRecordDisplayName(*FHotelSets, Value, VkcCurrentLanguage(), true, "Name_MultiLanguage", "ShortName",
                                             "ExternalOwned");
    };
  // The ellipsis shows the card of the order's set for its stay.
  for (auto [E, Button] : {std::pair{eHotelSetId, &HotelSetCardButton}, {eHotelSetIdDocEdit, &HotelSetDocCardButton}}) {
    // The loop gives both set editors the same card button. Each index is stored through a pointer
    // to its own member, and the handler reads it at the click, so the two editors may have their
    // button at different positions.
    TgarEditButton Ellipsis;
    Ellipsis.Hint = "Набор услуг";
    *Button = E->Properties()->AddButton(Ellipsis);
    E->Properties()->OnButtonClick = [this, Button](QObject*, int Index) {
      if (Index != *Button) return;
      try {
        OpenHotelSetCard();
      } catch (const EAbort&) {
      } catch (const std::exception& E) {
        ReportError(E.what());
      }
    };
  }
  // The set that came with the reservation has no list: only its card's button shows.
  {
    // The buttons are copied, changed and set back, since the list returned here is a copy. Only
    // the visibility changes, so the indices that the click handler compares stay the same.
    std::vector<TgarEditButton> Buttons = eHotelSetIdDocEdit->Properties()->Buttons();
    for (size_t I = 0; I < Buttons.size(); ++I) Buttons[I].Visible = int(I) == HotelSetDocCardButton;
    eHotelSetIdDocEdit->Properties()->SetButtons(Buttons);
  }
  // The sets of the order's hotel, offered once the stay has both dates; without a hotel the list
  // does not open ("Поле не может быть пустым" on the hotel).
  eHotelSetId->OnInitPopup = [this](TgarCustomDropDownEdit*) {
    GetRequiredEditValue(HotelEditor());
    TDataSet* D = Order();
    const bool Stay = IsStayDate(ValueOf(D, BookField::BeginDate)) && IsStayDate(ValueOf(D, BookField::EndDate));
    if (FSetList) {
      // HotelId = -1 is the filter for an empty list: it is used until both dates are set. With
      // hotel 15 and a full stay the filter reads HotelId = 15 and the hotel's sets drop down.
      FSetList->SetFilter(Stay ? "HotelId = " + std::to_string(VarToIntOrZero(ValueOf(D, BookField::HotelId))) : "HotelId = -1");
      FSetList->SetFiltered(true);
    }
  };
  eHotelQuotaId->OnEditValueChanged = [this](TgarCustomEdit* E) {
    // The order's own quota shown (the order holds it already, written by code): nothing to apply.
    if (VarSameValues(E->EditValue(), ValueOf(Order(), BookField::HotelQuotaId))) {
      // The snapshot follows the order here, because this value was written by code while
      // HeaderChanged was not run. Without it the next real change would be compared with an
      // outdated quota.
      FHeader[BookField::HotelQuotaId] = ValueOf(Order(), BookField::HotelQuotaId);
      return;
    }
    HeaderChanged(TvkoAbodeHeaderChange::Quota, E->EditValue());
  };
  // The quotas the board sells for the order's category and stay, read when the list opens.
  eHotelQuotaId->OnInitPopup = [this](TgarCustomDropDownEdit*) { FillQuotaList(); };
  // A block group chosen brings its texts; the order's own shown again (written by code) runs nothing.
  eGroupBlockId->OnEditValueChanged = [this](TgarCustomEdit* E) {
    const Variant Now = VarIsEmptyValue(E->EditValue()) ? Variant::Null() : E->EditValue();
    if (FCascading || !OrderEditing() || VarSameValues(Now, ValueOf(Order(), "AbodeBlockGroupId"))) return;
    // Writing the group and its texts changes fields that other editors are bound to. The flag
    // makes their handlers ignore these changes; it has to be cleared on both ways out, or later
    // header edits would be ignored as well.
    FCascading = true;
    try {
      vko_fields::Set(*Order(), "AbodeBlockGroupId", Now);
      ApplyGroupBlockInfo(Now);
    } catch (const std::exception& Error) {
      FCascading = false;
      ReportError(Error.what());
      return;
    }
    FCascading = false;
  };
  eGroupBlockId->OnInitPopup = [this](TgarCustomDropDownEdit*) { FillGroupBlockList(); };
  // The clicked signal comes from the user's action and not from setChecked. UpdateReservedState
  // can therefore show the order's mode in the check box without switching the mode again.
  connect(eIsNonStandard, &QCheckBox::clicked, this, [this](bool On) { SetNonStandard(On); });
  connect(rbOnceOnlyContractId, &QRadioButton::clicked, this, [this] { CheckOnceOnlyKind(true); });
  connect(rbOnceOnlySupplierId, &QRadioButton::clicked, this, [this] { CheckOnceOnlyKind(false); });
  eOnceOnlyContractId->OnEditValueChanged = [this](TgarCustomEdit* Edit) {
    try {
      OnceOnlyContractChanged(Edit->EditValue());
      UpdateQuotaHints();
    } catch (const EAbort&) {
    } catch (const std::exception& Error) {
      ReportError(Error.what());
    }
    // Queued so that the editor has finished writing its value when the button is reconsidered. It
    // is outside the try block and so follows a failed change too.
    QMetaObject::invokeMethod(this, [this] { UpdateReserveButton(); }, Qt::QueuedConnection);
  };
  // The contract list is the hotel's, read when it opens.
  eOnceOnlyContractId->OnInitPopup = [this](TgarCustomDropDownEdit*) { LoadHotelContracts(ValueOf(Order(), BookField::HotelId)); };
  // The room count and the one-off supplier decide whether the rooms may be made: looked at once
  // the editor has written its value.
  for (TgarCustomEdit* E : std::initializer_list<TgarCustomEdit*>{eNSRoomCount, eOnceOnlySupplierId})
    E->OnEditValueChanged = [this](TgarCustomEdit* Edit) {
      // Both editors decide whether rooms can be made, but only the supplier has further fields of
      // the order depending on it, so only it runs a change routine first.
      if (Edit == eOnceOnlySupplierId) {
        try {
          OnceOnlySupplierChanged(Edit->EditValue());
        } catch (const EAbort&) {
        } catch (const std::exception& Error) {
          ReportError(Error.what());
        }
      }
      QMetaObject::invokeMethod(this, [this] { UpdateReserveButton(); }, Qt::QueuedConnection);
    };
  connect(bReserve, &QPushButton::clicked, this, [this] {
    try {
      std::string Error;
      // The same button makes the rooms in two ways: directly from the typed count for an order
      // without contract, or by booking from a quota for one under contract.
      if (IsNonStandardOrder()) {
        // A false result with an empty text means there is nothing to tell the user, for instance
        // after a cancelled step, and only a filled text is shown. AddRoom and AddNoPlaceTourist
        // report in the same manner.
        if (!ReserveWithoutContract(Error) && !Error.empty()) ReportError(Error);
      } else {
        ReserveFromQuota();
      }
    } catch (const EAbort&) {
    } catch (const std::exception& E) {
      ReportError(E.what());
    }
    UpdateReserveButton();
  });
  connect(bReservationsInfo, &QPushButton::clicked, this, [this] {
    try {
      ShowReservationDetails();
    } catch (const EAbort&) {
    } catch (const std::exception& E) {
      ReportError(E.what());
    }
  });
  connect(bAddRoom, &QPushButton::clicked, this, [this] {
    std::string Error;
    // The button passes no placing, so the room is added without places and packets, and its
    // placing is chosen in the grid afterwards.
    if (!AddRoom(Variant::Null(), Error) && !Error.empty()) ReportError(Error);
  });
  connect(bSyncronize, &QPushButton::clicked, this, [this] {
    try {
      SynchronizeOrder();
    } catch (const EAbort&) {
    } catch (const std::exception& E) {
      ReportError(E.what());
    }
  });
  connect(bTransmigration, &QPushButton::clicked, this, [this] {
    try {
      ExecuteTransmigration();
    } catch (const EAbort&) {
    } catch (const std::exception& E) {
      ReportError(E.what());
    }
  });
  connect(bAddTouristNP, &QPushButton::clicked, this, [this] {
    std::string Error;
    if (!AddNoPlaceTourist(Error) && !Error.empty()) ReportError(Error);
  });
  connect(bDeleteTouristNP, &QPushButton::clicked, this, [this] {
    try {
      DeleteNoPlaceTourist();
    } catch (const EAbort&) {
    } catch (const std::exception& E) {
      ReportError(E.what());
    }
    UpdateReservedState();
    UpdateAvoidButtons();
  });
  for (auto [Button, Additional] : {std::pair{bAddPlaceNonStandardMain, false}, {bAddPlaceNonStandardAdditional, true}})
    connect(Button, &QPushButton::clicked, this, [this, Additional = Additional] {
      try {
        AddNonStandardPlace(Additional);
      } catch (const EAbort&) {
      } catch (const std::exception& E) {
        ReportError(E.what());
      }
      UpdateAvoidButtons();
    });
  connect(bDeleteRoom, &QPushButton::clicked, this, [this] {
    try {
      DeleteRoom();
    } catch (const EAbort&) {
    } catch (const std::exception& E) {
      ReportError(E.what());
    }
  });
}

// Meant to be called after AddOrder, which clears the remembered order number and marks the order
// as new. The hotel is entered through the visible editor, as a typed one would be, and not
// written to the field directly, so that what depends on the hotel follows.
void TvkoOrderBookAbodeOrderEditBox::SetHotel(const Variant& HotelId) {
  // Added by the book for a hotel: this order's places may wait for their tourists.
  if (FNewOrder) FCreatedForHotelOrder = ValueOf(Order(), BookField::OrderNumber);
  HotelEditor()->SetEditValueAsTyped(HotelId, true);
}

// Picks the editor that UpdateReservedState shows for the order's mode. A check or focus aimed at
// the other one would act on a hidden widget.
TgarDBLookupComboBox* TvkoOrderBookAbodeOrderEditBox::HotelEditor() { return IsNonStandardOrder() ? eNSHotelId : eHotelId; }

// The data sources, lists and loaders are members and are destroyed after this body but before the
// base class deletes the child widgets. Editors and grids would thus outlive the sources they
// point to, so the links between them are cut here first. A new editor with a source of its own
// needs its line here.
TvkoOrderBookAbodeOrderEditBox::~TvkoOrderBookAbodeOrderEditBox() {
  for (TgarCustomEdit* E : std::initializer_list<TgarCustomEdit*>{eHotelId, eNSHotelId, eRoomCategoryId, eNSRoomCategoryId,
                                                                  eHotelSetId, eHotelSetIdDocEdit, deDateFrom,
                                                                  deDateTill, eOrderAmount, eNSOrderAmount, eRoomCount, eNSRoomCount,
                                                                  eOnceOnlySupplierId,
                                                                  eOnceOnlyContractId, eCustomerOrderNumber, eHotelQuotaId, eContract,
                                                                  eGroupBlockId}) {
    // The handler goes before the data source. Unbinding can change the shown value, and the
    // handler would then run a header change on an order that is being closed.
    E->OnEditValueChanged = nullptr;
    if (auto* DB = dynamic_cast<IgarDBEditor*>(E)) DB->GetDataBinding()->SetDataSource(nullptr);
  }
  for (TgarGridDBTableView* V : {gbvVko_abodeorderroom, gbvVko_abodeordertourist, gbvVko_abodeorderpacket,
                                 gbvVko_abodeordertouristservice, gbvVko_abodeorderroomservice})
  {
    V->DataController()->SetDataSource(nullptr);
    // The callback refers to a helper held by the box, which is destroyed before the view is.
    V->DataController()->ProviderHelperOf = nullptr;
  }
  FRoomSource->OnDataChange = nullptr;
  gvEmpty->DataController()->SetDataSource(nullptr);
  eRoomCategoryId->GetProperties()->SetDropDownListSource(nullptr);
  eNSRoomCategoryId->GetProperties()->SetDropDownListSource(nullptr);
  eHotelSetId->GetProperties()->SetDropDownListSource(nullptr);
  eHotelId->GetProperties()->SetDropDownListSource(nullptr);
  if (auto* DB = dynamic_cast<IgarDBEditor*>(eOnceOnlySupplierId)) DB->GetDataBinding()->SetDataSource(nullptr);
  eOnceOnlyContractId->GetProperties()->SetDropDownListSource(nullptr);
  eOnceOnlyContractId->GetProperties()->SetListSource(nullptr);
  eHotelQuotaId->GetProperties()->SetListSource(nullptr);
  eGroupBlockId->GetProperties()->SetListSource(nullptr);
  if (TgarGridColumn* Types = gbvVko_abodeordertourist->DataController()->ColumnByFieldName(BookField::TouristTypeId))
    if (auto* P = dynamic_cast<TgarLookupComboBoxProperties*>(Types->Properties)) P->SetListSource(nullptr);
}

// Null as long as no frame is bound. ValueOf accepts the null result, while code that writes has
// to test it or rely on OrderEditing, which is false for it.
TDataSet* TvkoOrderBookAbodeOrderEditBox::Order() { return GetDataFrame() ? GetDataFrame()->GetDataSet() : nullptr; }
// The frame is asked from the editor's access object at every call and is null without one. The
// rows it holds are those of the current order, and the place, packet and service frames below
// work in the same way on the current room or place.
TpulCustomDataFrame* TvkoOrderBookAbodeOrderEditBox::RoomFrame() {
  auto A = Access();
  return A ? A->GetAbodeOrderRoomDataFrame() : nullptr;
}
TpulCustomDataFrame* TvkoOrderBookAbodeOrderEditBox::PlaceFrame() {
  auto A = Access();
  return A ? A->GetAbodeOrderPlaceDataFrame() : nullptr;
}
TpulCustomDataFrame* TvkoOrderBookAbodeOrderEditBox::PacketFrame() {
  auto A = Access();
  return A ? A->GetAbodeOrderPacketDataFrame() : nullptr;
}
TpulCustomDataFrame* TvkoOrderBookAbodeOrderEditBox::TouristServiceFrame() {
  auto A = Access();
  return A ? A->GetAbodeOrderTouristServiceDataFrame() : nullptr;
}
TpulCustomDataFrame* TvkoOrderBookAbodeOrderEditBox::RoomServiceFrame() {
  auto A = Access();
  return A ? A->GetAbodeOrderRoomServiceDataFrame() : nullptr;
}
// These are the tourists of the whole book, not of this order. SeatTourist chooses from them,
// leaving out who already has a place in the order.
TDataSet* TvkoOrderBookAbodeOrderEditBox::Tourists() {
  auto A = Access();
  TpulCustomDataFrame* F = A ? A->GetTouristDataFrame() : nullptr;
  return F ? F->GetDataSet() : nullptr;
}

bool TvkoOrderBookAbodeOrderEditBox::OrderEditing() { return IsEditing(Order()); }

// Created on first use with the book's connection and then reused. The loader remembers the set it
// has loaded: calls such as GetRoomPlacingIds take no set id and answer for that one, so load the
// wanted set and stay before asking.
TvkcHotelSetLoad& TvkoOrderBookAbodeOrderEditBox::HotelSetLoader() {
  if (!FLoader) {
    auto A = Access();
    auto* Book = A ? dynamic_cast<TgarClientDataFrame*>(A->GetOrderBookDataFrame()) : nullptr;
    FLoader = std::make_unique<TvkcHotelSetLoad>(ConnectLikeBook(Book));
  }
  return *FLoader;
}

// The base goes first, as it supplies the data source used below. After that come the header
// editors, the lists, the detail grids and finally the snapshot and button states, which read what
// the earlier steps have bound.
void TvkoOrderBookAbodeOrderEditBox::Initialize(TpulCustomDataFrame* OrderFrame, std::function<int32_t()> NextOrderNumber,
                                                std::function<Variant()> CurrentTourPoint,
                                                std::function<void()> RebuildAllOrders) {
  TvkoOrderItemEditBox::Initialize(OrderFrame, std::move(NextOrderNumber), std::move(CurrentTourPoint),
                                   std::move(RebuildAllOrders));
  // The order's contract gives the promo actions their hotel values.
  vkcPromoActionBox->Setup(2, [this](TvkcPromoActionFilter& F) {
    GetPromoActionFilter(F);
    GetContractPromoFilter(F);
  });
  BindOrderApply(OrderFrame);
  TDataSource* Source = DataSource();
  const std::pair<TgarCustomEdit*, const char*> Bindings[] = {
      {eHotelId, BookField::HotelId},     {eNSHotelId, BookField::HotelId},
      {eRoomCategoryId, BookField::RoomCategoryId}, {eNSRoomCategoryId, BookField::RoomCategoryId},
      {eHotelSetId, BookField::HotelSetId}, {eHotelSetIdDocEdit, BookField::HotelSetId},
      {deDateFrom, BookField::BeginDate}, {deDateTill, BookField::EndDate},             {eOrderAmount, BookField::OrderAmount},
      {eNSOrderAmount, BookField::OrderAmount},
      {eRoomCount, BookField::RoomCount}, {eNSRoomCount, BookField::RoomCount},
      {eOnceOnlySupplierId, BookField::OnceOnlySupplierId},
      {eOnceOnlyContractId, "OnceOnlyContractId"}, {eCustomerOrderNumber, "CustomerOrderNumber"},
      {eHotelQuotaId, BookField::HotelQuotaId}, {eContract, BookField::DocNumber}, {eGroupBlockId, "AbodeBlockGroupId"}};
  TDataSet* D = Source ? Source->DataSet() : nullptr;
  for (auto [E, Field] : Bindings)
    if (auto* DB = dynamic_cast<IgarDBEditor*>(E)) {
      // An editor whose field the order does not have is unbound and disabled, so the box also
      // works with a shorter record. Binding it to a missing field would leave an editor that
      // accepts input but stores nothing.
      const bool Has = D && D->FindField(Field);
      DB->GetDataBinding()->SetDataSource(Has ? Source : nullptr);
      DB->GetDataBinding()->SetDataField(Has ? Field : "");
      E->setEnabled(Has);
      // A field the order does not carry is not shown.
      if (!Has && E == eRoomCount) {
        // Both twins are hidden together. UpdateReservedState checks for this state and leaves
        // them hidden instead of showing one of them by the order's mode.
        eRoomCount->hide();
        eNSRoomCount->hide();
        if (auto* L = gbTop->findChild<QLabel*>("lRoomCount")) L->hide();
      }
    }
  // Lists: hotels, the hotel's room categories, its service sets.
  if (TpulCustomClientDataSet* Hotels = FindVkcLookup("cdsHotelLookup")) {
    FHotelSource->SetDataSet(Hotels);
    if (!Hotels->Active()) Hotels->Open();
    FHotelList = std::make_unique<TpulClientDataSet>();
    // A clone of the shared hotel lookup with its own cursor and filter. FilterTourHotels narrows
    // this clone alone, so the other users of the lookup, and the text of the chosen hotel, are
    // not affected.
    FHotelList->CloneCursor(Hotels, true);
    FHotelDropSource = std::make_unique<TDataSource>();
    FHotelDropSource->SetDataSet(FHotelList.get());
    eHotelId->GetProperties()->SetDropDownListSource(FHotelDropSource.get());
  }
  if (TpulCustomClientDataSet* Types = FindVkcLookup("cdsTouristTypeLookup")) FTouristTypeSource->SetDataSet(Types);
  if (TpulCustomClientDataSet* Cards = FindVkcLookup("cdsOnceOnlySupplierCardLookup")) {
    if (!Cards->Active()) Cards->Open();
    FSupplierCardSource->SetDataSet(Cards);
  }
  if (TpulCustomClientDataSet* Categories = FindVkcLookup("cdsHotelRoomCategoryLookup")) {
    if (!Categories->Active()) Categories->Open();
    FCategorySource->SetDataSet(Categories);
    FCategoryList = std::make_unique<TpulClientDataSet>();
    FCategoryList->CloneCursor(Categories, true);
    FCategoryDropSource->SetDataSet(FCategoryList.get());
  }
  // Read once for the life of the box, also when Initialize runs again. The list source and the
  // clone are set only after a successful open; after a failed one the set editors are left
  // without a list and the rest of the box is set up as usual.
  if (!FHotelSets) {
    FHotelSets = std::make_unique<TgarClientDataSet>();
    FHotelSets->SetProviderName(protHotelContract::vkc_HotelSet_LoadView.Name);
    auto A = Access();
    ConnectLikeBook(A ? dynamic_cast<TgarClientDataFrame*>(A->GetOrderBookDataFrame()) : nullptr)(*FHotelSets);
    try {
      FHotelSets->Open();
      FSetSource->SetDataSet(FHotelSets.get());
      FSetList = std::make_unique<TpulClientDataSet>();
      FSetList->CloneCursor(FHotelSets.get(), true);
      FSetDropSource->SetDataSet(FSetList.get());
    } catch (const std::exception&) {
    }
  }
  BindDetails();
  // The lists are filtered and the snapshot taken once the editors are bound, so that FHeader
  // starts equal to what they show and the first user edit is recognised as a change.
  FilterHotelLists();
  RememberHeader();
  UpdateAddRoomButton();
  UpdateReservedState();
}

// Collects what the rule needs from the tour, the book and the order, and leaves the decision to
// CheckAbodeStayDate. False means refused: ErrorText then holds the message, and PutBack may hold
// the date the editor returns to.
bool TvkoOrderBookAbodeOrderEditBox::CheckStayDate(bool IsEndDate, bool Typed, const Variant& Date, std::string& ErrorText,
                                                   Variant& PutBack) {
  auto A = Access();
  TDataSet* Book = A && A->GetOrderBookDataFrame() ? A->GetOrderBookDataFrame()->GetDataSet() : nullptr;
  TDataSet* D = Order();
  TvkoAbodeStayDateCheck C;
  C.IsEndDate = IsEndDate;
  C.Typed = Typed;
  // The hook is optional. Without it the tour fields of the check keep their initial values and
  // the date is judged by the order and the book alone.
  if (auto& Tours = TvkoOrderBookEditFrame::TourPeriodHook()) {
    const TvkoTourPeriod Tour = Tours(ValueOf(Book, BookField::TourId));
    C.TourFound = Tour.Found;
    C.TourBeginDate = Tour.BeginDate, C.TourEndDate = Tour.EndDate, C.TourEventId = Tour.EventId, C.TourSeasonId = Tour.SeasonId;
  }
  C.OrderBeginDate = ValueOf(D, BookField::BeginDate);
  C.OrderEndDate = ValueOf(D, BookField::EndDate);
  C.BookBeginDate = ValueOf(Book, BookField::BeginDate);
  C.BookEndDate = ValueOf(Book, BookField::EndDate);
  C.NonStandard = IsNonStandardOrder();
  // The stay is asked from the callback if one is set, otherwise from the order board if it can be
  // reloaded. With neither, IsStayAllowed stays empty and no sales check is handed over. The
  // category is captured by value, and the board by shared pointer, so that both last as long as
  // the check.
  if (OnIsStayAllowed)
    C.IsStayAllowed = [this, Category = ValueOf(D, BookField::RoomCategoryId)](const Variant& Begin, const Variant& End,
                                                                                 bool CheckEnd) {
      return OnIsStayAllowed(Category, Begin, CheckEnd, End);
    };
  else if (std::shared_ptr<IvkoAbodeOrderBoard> Board = OrderBoard; Board && Board->Reload())
    C.IsStayAllowed = [Board, Category = ValueOf(D, BookField::RoomCategoryId)](const Variant& Begin, const Variant& End,
                                                                                  bool CheckEnd) {
      return Board->IsStayAllowed(Category, Begin, CheckEnd, End);
    };
  return CheckAbodeStayDate(C, Date, ErrorText, PutBack);
}

void TvkoOrderBookAbodeOrderEditBox::BindDetails() {
  const std::pair<TgarGridDBTableView*, std::pair<TDataSource*, TpulCustomDataFrame*>> Views[] = {
      {gbvVko_abodeorderroom, {FRoomSource.get(), RoomFrame()}},
      {gbvVko_abodeordertourist, {FPlaceSource.get(), PlaceFrame()}},
      {gbvVko_abodeorderpacket, {FPacketSource.get(), PacketFrame()}},
      {gbvVko_abodeordertouristservice, {FTouristServiceSource.get(), TouristServiceFrame()}},
      {gbvVko_abodeorderroomservice, {FRoomServiceSource.get(), RoomServiceFrame()}}};
  for (auto& [View, SF] : Views) {
    // A missing frame leaves both the source and the view empty, so the grid shows nothing and
    // does not keep rows of an earlier order.
    SF.first->SetDataSet(SF.second ? SF.second->GetDataSet() : nullptr);
    View->DataController()->SetDataSource(SF.second ? SF.first : nullptr);
  }
  BindActionRules();
  // LocateOrder looks at this flag and binds the details itself if that has not happened yet.
  FBound = true;
}

void TvkoOrderBookAbodeOrderEditBox::FilterTourHotels() {
  if (!FHotelList || !FHotelList->Active()) return;
  auto A = Access();
  TDataSet* Book = A && A->GetOrderBookDataFrame() ? A->GetOrderBookDataFrame()->GetDataSet() : nullptr;
  const Variant Tour = ValueOf(Book, BookField::TourId);
  TvkcTourLoadBox* Tours = nullptr;
  try {
    if (auto Load = std::dynamic_pointer_cast<IvkoOrderBookTourLoadBox>(EditorBook()); Load && !VarIsEmptyValue(Tour))
      Tours = Load->GetTourLoadBox();
  } catch (const std::exception&) {
    // Without the book's tour reader the list stays the reference's.
  }
  // A book without a tour is not narrowed to one.
  if (!Tours) {
    // The filter is removed and not just left alone, since the list may still be narrowed to the
    // tour of the book shown before.
    FHotelList->SetFiltered(false);
    return;
  }
  Variant Org = Variant::Null();
  try {
    if (auto Common = GetOrderBookCommonData(EditorBook())) Common->GetPartnerOrgId(Org);
  } catch (const std::exception&) {
    // Without the book's customer the services of every organisation count.
  }
  // The hotels the tour sells (at the order's tour point when it has one), with sale tariffs, for
  // the book's period and customer: the ids are the lookup's own integers.
  const Variant Point = ValueOf(Order(), "TourPointId");
  // The filter starts with an id that matches no hotel, so that further ids can simply be joined
  // with or, and a tour without hotels gives an empty list. Hotels 7 and 12 give: Id = -1 or Id =
  // 7 or Id = 12.
  std::string Filter = "Id = -1";
  TpulClientDataSet Walk;
  // The walk uses a clone with reset settings. It sees all hotels even if the list is still
  // filtered from its last opening, and it leaves the list's own cursor where it is.
  Walk.CloneCursor(FHotelList.get(), true);
  try {
    for (Walk.First(); !Walk.Eof(); Walk.Next()) {
      const Variant Hotel = ValueOf(&Walk, "Id");
      if (!VarIsEmptyValue(Hotel) && Tours->LocateTourPointHotel(Tour, Point, Hotel, ValueOf(Book, BookField::BeginDate),
                                                                  ValueOf(Book, BookField::EndDate), Variant(true), Org))
        Filter += " or Id = " + std::to_string(VarToIntOrZero(Hotel));
    }
  } catch (const std::exception&) {
    // The tour's services cannot be read: the list stays the reference's.
    FHotelList->SetFiltered(false);
    // Returns without setting the partly built filter, which would hide the hotels not reached
    // before the failure.
    return;
  }
  FHotelList->SetFilter(Filter);
  FHotelList->SetFiltered(true);
}

// False means that the order does not yet name a hotel, a set and both dates, and nothing is
// shown. A set that cannot be loaded for the stay is an error and is thrown, to be reported by the
// button's handler.
bool TvkoOrderBookAbodeOrderEditBox::OpenHotelSetCard() {
  TDataSet* D = Order();
  const Variant Hotel = ValueOf(D, BookField::HotelId), Set = ValueOf(D, BookField::HotelSetId);
  const Variant Begin = ValueOf(D, BookField::BeginDate), End = ValueOf(D, BookField::EndDate);
  if (VarIsEmptyValue(Hotel) || VarIsEmptyValue(Set) || !IsStayDate(Begin) || !IsStayDate(End)) return false;
  TvkcHotelSetLoad& Loader = HotelSetLoader();
  if (!Loader.LoadHotelSet(Set, VarToFloatOrZero(Begin), VarToFloatOrZero(End)))
    throw Exception("Набор услуг не найден");
  TvkoHotelSetCardTexts Texts;
  // The code and the name are read from the list of sets, which may not have opened. The card then
  // appears without them, since its contents come from the loader.
  if (FHotelSets && FHotelSets->Active()) {
    Variant Code, Name;
    if (FHotelSets->LookupValues("Id", Set, "ShortName", 0, Code)) Texts.Code = VarToStr(Code);
    if (FHotelSets->FindField("Name_MultiLanguage") && FHotelSets->LookupValues("Id", Set, "Name_MultiLanguage", 0, Name) &&
        !VarIsEmptyValue(Name))
      Texts.Name = WideToUtf8(GetMLText(Name, VkcCurrentLanguage()));
  }
  Texts.Hotel = ReferenceNameOf("cdsHotelLookup", Hotel);
  // The dialog is held by a QPointer, which turns null if the dialog is destroyed while its modal
  // loop runs. The test before deleteLater depends on it.
  QPointer<TvkoHotelSetCardDialog> Card = TpulForm::Create<TvkoHotelSetCardDialog>();
  Card->Fill(Loader, Texts);
  Card->ShowModal();
  if (Card) Card->deleteLater();
  return true;
}

// Builds the category list anew each time it opens, because what is on offer depends on the hotel,
// the mode and the board's present state. Without a hotel the list is empty.
void TvkoOrderBookAbodeOrderEditBox::FilterRoomCategoryList() {
  if (!FCategoryList) return;
  const Variant Hotel = ValueOf(Order(), BookField::HotelId);
  std::string Filter = "Id = -1";
  if (!VarIsEmptyValue(Hotel)) {
    const bool Ns = IsNonStandardOrder();
    std::shared_ptr<IvkoAbodeOrderBoard> Board = Ns ? nullptr : OrderBoard;
    // Under contract the board has to be there and reload successfully. If it does not, no
    // category is offered, as nothing is known to be on sale.
    const bool Selling = Board && Board->Reload();
    TpulCustomClientDataSet* Active = Ns ? FindVkcLookup("cdsHotelRoomCategoryActiveLookup") : nullptr;
    if (Active && !Active->Active()) Active->Open();
    TpulClientDataSet Walk;
    Walk.CloneCursor(FCategoryList.get(), true);
    for (Walk.First(); !Walk.Eof(); Walk.Next()) {
      const Variant Id = ValueOf(&Walk, "Id");
      if (VarIsEmptyValue(Id) || !VarSameValues(ValueOf(&Walk, BookField::HotelId), Hotel)) continue;
      // Without contract a category needs to be in the active lookup together with its hotel; if
      // that lookup does not exist, each category of the hotel is offered. Under contract the
      // board decides. Categories 4 and 9 of the hotel, with only 9 allowed by the board, give: Id
      // = -1 or Id = 9.
      const bool Offered = Ns ? !Active || Active->RecordExists("Id;HotelId", VarArrayOf({Id, Hotel}), 0)
                              : Selling && Board->IsRoomCategoryAllowed(Id);
      if (Offered) Filter += " or Id = " + std::to_string(VarToIntOrZero(Id));
    }
  }
  FCategoryList->SetFilter(Filter);
  FCategoryList->SetFiltered(true);
}

void TvkoOrderBookAbodeOrderEditBox::FilterHotelLists() {
  const Variant Hotel = ValueOf(Order(), BookField::HotelId);
  // Categories and sets both carry a HotelId, so one filter serves the two lists. Without a hotel
  // it asks for -1 and both are empty, which prevents choosing a set of another hotel. The
  // category list is narrowed further when it opens.
  const std::string Filter = VarIsEmptyValue(Hotel) ? "HotelId = -1" : "HotelId = " + std::to_string(VarToIntOrZero(Hotel));
  for (TpulClientDataSet* L : {FCategoryList.get(), FSetList.get()})
    if (L) {
      L->SetFilter(Filter);
      L->SetFiltered(true);
    }
}

// Takes the order's values as the state against which the next edits are compared. It has to be
// called after each change made by code, otherwise the editor showing such a value would look like
// a user's edit and start the cascade.
void TvkoOrderBookAbodeOrderEditBox::RememberHeader() {
  FHeader.clear();
  for (auto C : {TvkoAbodeHeaderChange::Hotel, TvkoAbodeHeaderChange::RoomCategory, TvkoAbodeHeaderChange::DateFrom,
                 TvkoAbodeHeaderChange::DateTill, TvkoAbodeHeaderChange::Quota, TvkoAbodeHeaderChange::HotelSet})
    FHeader[HeaderFieldOf(C)] = ValueOf(Order(), HeaderFieldOf(C));
  // The supplier card and the contract are not kinds of header change, so they are added by name.
  // OnceOnlySupplierChanged compares the card with this entry.
  FHeader[BookField::OnceOnlySupplierId] = ValueOf(Order(), BookField::OnceOnlySupplierId);
  FHeader["OnceOnlyContractId"] = ValueOf(Order(), "OnceOnlyContractId");
}

// The text is put in the status line as well as in a message, so that it can still be read after
// the message has been closed.
void TvkoOrderBookAbodeOrderEditBox::ReportError(const std::string& Text) {
  lStatus->setText(QString::fromStdString(Text));
  ShowError(Text);
}

// The path of every header edit. It drops events that are no change by the user, writes the field,
// lets the rules adjust the dependent fields, and then refreshes lists, block group, snapshot and
// buttons. Calls that arrive while FCascading is set come from the box's own writes and end at
// once.
void TvkoOrderBookAbodeOrderEditBox::HeaderChanged(TvkoAbodeHeaderChange Change, const Variant& Value) {
  if (FCascading) return;
  TDataSet* D = Order();
  const char* Field = HeaderFieldOf(Change);
  // An empty editor may deliver an empty text or an unset value. Both become null, so that
  // clearing a field is stored and compared in one form.
  const Variant Now = VarIsEmptyValue(Value) ? Variant::Null() : Value;
  const Variant Was = FHeader[Field];
  // The stay's dates are edited by the day: the same day keeps the set's hour on it.
  const bool IsDate = Change == TvkoAbodeHeaderChange::DateFrom || Change == TvkoAbodeHeaderChange::DateTill;
  // Date values count days, with the hour as the fraction. If the order has 45000.5, noon of that
  // day, and the editor delivers 45000, both truncate to 45000: the edit is no change and the noon
  // set by the service set survives.
  const bool SameDay = IsDate && !VarIsEmptyValue(Now) && !VarIsEmptyValue(Was) &&
                       std::trunc(VarToFloatOrZero(Now)) == std::trunc(VarToFloatOrZero(Was));
  // Code that shows another order (or the same value again) changes nothing further.
  if (!OrderEditing() || SameDay || VarSameValues(Now, Was) || (VarIsEmptyValue(Now) && VarIsEmptyValue(Was))) {
    // While the order is not being edited the event means that another order is on screen. The
    // snapshot takes the shown value without any cascade, so the first edit later is compared with
    // the right one.
    if (!OrderEditing()) {
      FHeader[Field] = Now;
      // Another order shown: the block editor follows its category (read-only while not edited),
      // and its hotel's contracts are at hand for the contract texts.
      if (Change == TvkoAbodeHeaderChange::RoomCategory && !IsNonStandardOrder()) UpdateGroupBlockEditor();
      if (Change == TvkoAbodeHeaderChange::Hotel && D && D->Active() && !VarIsEmptyValue(Now)) LoadHotelContracts(Now);
    }
    return;
  }
  // From here the box writes fields that the editors are bound to, and the events they raise have
  // to be ignored. The flag is cleared in the catch block as well as after it.
  FCascading = true;
  try {
    // The field is written before the rules run, because ApplyAbodeHeaderChange and the quota
    // search read the order and have to find the new value there.
    SetField(*D, Field, Now);
    ApplyAbodeHeaderChange(*D, Change);
    // Under contract the till date takes the only quota the board sells for the stay (none when it
    // sells several or none); a quota chosen brings its texts and supplier from the board.
    if (Change == TvkoAbodeHeaderChange::DateTill && !IsNonStandardOrder()) {
      // An empty answer is written as well and clears both the quota and its texts. Keeping the
      // previous quota would tie the order to one that was chosen for a different stay.
      const Variant Quota = OnlyOfferedQuota();
      SetField(*D, BookField::HotelQuotaId, Quota);
      ApplyQuotaInfo(Quota);
    }
    if (Change == TvkoAbodeHeaderChange::Quota) ApplyQuotaInfo(Now);
    if (Change == TvkoAbodeHeaderChange::HotelSet && !VarIsEmptyValue(Now))
      CheckHotelSetStay(HotelSetLoader(), Now, ValueOf(D, BookField::BeginDate), ValueOf(D, BookField::EndDate));
  } catch (const std::exception& E) {
    // Nothing written so far is taken back. The snapshot is taken from the order as it now stands,
    // so later edits are compared with the true values, and the refresh steps below are left out.
    FCascading = false;
    RememberHeader();
    ReportError(E.what());
    return;
  }
  FCascading = false;
  if (Change == TvkoAbodeHeaderChange::Hotel) FilterHotelLists();
  if (Change == TvkoAbodeHeaderChange::Hotel && !VarIsEmptyValue(Now)) LoadHotelContracts(Now);
  // A service set chosen in the header selects the contract choice and not the one-off supplier.
  if (Change == TvkoAbodeHeaderChange::HotelSet) CheckOnceOnlyKind(true);
  // Under contract the block group follows the hotel, category, stay and quota.
  if (Change != TvkoAbodeHeaderChange::HotelSet && !IsNonStandardOrder()) UpdateGroupBlockEditor();
  FilterContractList();
  // Taken again at the end, because the cascade and the block group may have changed further
  // fields after the first write.
  RememberHeader();
  UpdateAddRoomButton();
  UpdateReservedState();
}

// The number remembered by SetHotel is cleared before anything else, so that it cannot stay from
// an earlier order. The rest runs only if the base has added the order.
bool TvkoOrderBookAbodeOrderEditBox::AddOrder() {
  FCreatedForHotelOrder = Variant::Null();
  if (!TvkoOrderItemEditBox::AddOrder()) return false;
  FNewOrder = true;
  ReservationCancelled = false;
  TDataSet* D = Order();
  // Hotel and quota start empty even if the new record came with values. The snapshot is taken
  // after these defaults, so the first hotel chosen differs from null and starts the cascade.
  for (const char* Name : {BookField::HotelId, BookField::HotelQuotaId}) SetField(*D, Name, Variant::Null());
  SetField(*D, "IncludeBonusSchema", Variant(true));
  SetField(*D, "HideSupplier", Variant(true));
  SetField(*D, "IsNonStandard", Variant(false));
  RememberHeader();
  FilterHotelLists();
  UpdateAddRoomButton();
  UpdateReservedState();
  eHotelId->setFocus();
  return true;
}

void TvkoOrderBookAbodeOrderEditBox::SetShowAvoided(bool Value) {
  TvkoOrderItemEditBox::SetShowAvoided(Value);
  ShowAvoidedLines(Value);
}

// Switches the bands and lets the views apply their record filter again. The annulment band
// follows the switch directly, the penalties also depend on the edition.
void TvkoOrderBookAbodeOrderEditBox::ShowAvoidedLines(bool Show) {
  // The penalties are the operator's: never shown in the agency edition.
  const bool Penalties = Show && GetApplicationEnvironmentKind() != 1;
  for (const TPenaltyColumns& L : PenaltyColumns)
    if (auto* Bands = dynamic_cast<TgarGridDBBandedTableView*>(L.View)) {
      Bands->SetBandVisible(1, Show);
      // With annulled rows shown in the agency edition band 1 appears and band 2 stays hidden;
      // with them not shown both are hidden.
      Bands->SetBandVisible(2, Penalties);
    }
  for (TgarGridDBTableView* V : AvoidableViews())
    if (V) V->DataController()->Rebuild();
}

std::vector<TgarGridDBTableView*> TvkoOrderBookAbodeOrderEditBox::AvoidableViews() const {
  return {gbvVko_abodeorderroom, gbvVko_abodeordertourist, gbvVko_abodeorderpacket, gbvVko_abodeordertouristservice,
          gbvVko_abodeorderroomservice};
}

// The caches and lists are refreshed whatever the base returns, so that the box does not go on
// showing the state of the order it was on before.
bool TvkoOrderBookAbodeOrderEditBox::LocateOrder(const Variant& OrderNumber) {
  const bool R = TvkoOrderItemEditBox::LocateOrder(OrderNumber);
  ShowAvoidedLines(ShowAvoided());
  FNewOrder = IsNewOrder();
  // Names are cached by tourist id. Clearing them here makes the grid read a renamed tourist again
  // when the user returns to an order.
  FTouristNames.clear();
  if (!FBound) BindDetails();
  RememberHeader();
  FilterHotelLists();
  UpdateAddRoomButton();
  UpdateReservedState();
  RefreshAttachmentTourists();
  return R;
}

// Saves in three stages: the state is read while the order is still in edit, then the order is
// checked and posted, and then the notices follow. Inserted, New, Applying and Number are taken at
// the start because after the post the order no longer looks new or edited.
bool TvkoOrderBookAbodeOrderEditBox::PostOrder() {
  const bool Inserted = IsNewOrder(), New = Inserted && !FApplyingReservationPacket;
  // The order's frame applies the order now (not an order applied before, on the box's way).
  const bool Applying = GetDataFrame() && GetDataFrame()->IsEditing();
  TDataSet* D = Order();
  const Variant Number = D && D->Active() && !D->IsEmpty() ? ValueOf(D, BookField::OrderNumber) : Variant::Null();
  // Posted to be left or saved: the save's rules are asked now, and only now.
  const bool WasChecking = FCheckingSave;
  // ValidateOrder asks the save rules only while this flag is set. The former value is put back on
  // each way out, including an exception, so a nested call does not switch the rules off for the
  // outer one.
  FCheckingSave = true;
  bool Posted = false;
  try {
    CheckAppliedOrder();
    Posted = TvkoOrderItemEditBox::PostOrder();
  } catch (...) {
    FCheckingSave = WasChecking;
    throw;
  }
  FCheckingSave = WasChecking;
  if (!Posted) return false;
  // Read once the order is posted: before, the order's rows seen apart from its edit are the old ones.
  if (Applying && D && D->Active() && !D->IsEmpty()) WarnOfLinkedOrderChanges(*D);
  // The server moves the book's annulment date when it saves a new order into a stored book.
  if (TpulCustomDataFrame* Root = BookRootFrame(); Applying && Inserted && Root &&
                                                   Root->State() != TpulDataFrameState::dsNew &&
                                                   Root->State() != TpulDataFrameState::dsCopy)
    ShowAvoidDateCorrectedNote();
  // The transfer offer is meant for orders the user has made. An order inserted while a
  // reservation packet is applied does not count as new here, though it does for the annulment
  // date note above.
  if (New && !VarIsEmptyValue(Number)) ArmLinkedTransferOffer(Number);
  return true;
}

void TvkoOrderBookAbodeOrderEditBox::RefreshOrderView() {
  TvkoOrderItemEditBox::RefreshOrderView();
  // What a set says about ages may have changed on the server.
  TouristAgeCache.Clear();
  RememberHeader();
  FilterHotelLists();
  UpdateReservedState();
  RefreshAttachmentTourists();
}

// Gives the attachments the list of tourists who live in the order's rooms. Nothing is done before
// the attachment box has its frame; LocateOrder and RefreshOrderView call this again later.
void TvkoOrderBookAbodeOrderEditBox::RefreshAttachmentTourists() {
  if (!pAttachments || !pAttachments->Frame()) return;
  std::vector<TvkoAttachmentTourist> Tourists;
  // The places of every room, read on clones of the order's rooms and of each room's places.
  // Opening the rooms' and places' nested fields on the order instead recalculated the rooms and
  // moved their cursor: an order saved with the annulled copy of a room never finished opening.
  auto* Orders = dynamic_cast<TpulCustomClientDataSet*>(Order());
  TpulCustomClientDataSet* RoomSet = Orders && Orders->Active() && !Orders->IsEmpty() ? GetAbodeOrderRoomDataSet(*Orders) : nullptr;
  if (RoomSet && RoomSet->Active()) {
    TvkoClone RoomRows(*RoomSet);
    for (RoomRows->First(); !RoomRows->Eof(); RoomRows->Next()) {
      TpulCustomClientDataSet* PlaceSet = GetNestedDataSet(*RoomRows, dfnAbodeOrderPlace);
      if (!PlaceSet) continue;
      TvkoClone Places(*PlaceSet);
      for (Places->First(); !Places->Eof(); Places->Next()) {
        const Variant Id = ValueOf(Places.get(), BookField::TouristId);
        // A place without a tourist has nobody to offer, and an annulled place no longer counts as
        // staying. A tourist with one annulled and one valid place is still listed through the
        // valid one.
        if (VarIsEmptyValue(Id) || VarToBoolDef(ValueOf(Places.get(), BookField::IsAvoided), false)) continue;
        const int32_t TouristId = VarToIntOrZero(Id);
        bool Known = false;
        for (const TvkoAttachmentTourist& T : Tourists) Known = Known || T.Id == TouristId;
        // Each tourist is listed once, in the order first met, even when the same person has
        // places in two rooms.
        if (!Known) Tourists.push_back({TouristId, TouristFullName(Id)});
      }
    }
  }
  pAttachments->SetTourists(Tourists);
}

// The booking is released before the base cancels the edit, as the order's values that describe it
// are gone afterwards. For an order that was already stored the booking stays, because the stored
// order still uses it.
void TvkoOrderBookAbodeOrderEditBox::CancelOrderEdit() {
  // A booking of this edit goes back to its quota.
  if (FNewOrder && HasStoredReservation()) ReleaseBoardReservation();
  ReservationCancelled = false;
  FCreatedForHotelOrder = Variant::Null();
  TvkoOrderItemEditBox::CancelOrderEdit();
  RememberHeader();
  FilterHotelLists();
  UpdateAddRoomButton();
  UpdateReservedState();
}

// Runs from general to specific: the base's checks, the required fields, the supplier number, and
// the save rules. An order that is not in edit passes after the base's checks, since it has no new
// values to judge.
bool TvkoOrderBookAbodeOrderEditBox::ValidateOrder(std::string& Message) {
  if (!TvkoOrderItemEditBox::ValidateOrder(Message)) return false;
  TDataSet* D = Order();
  if (!D || !D->Active() || D->IsEmpty() || !IsEditing(D)) return true;
  const std::pair<const char*, const char*> Required[] = {
      {BookField::HotelId, "Не выбран объект размещения"}, {BookField::RoomCategoryId, "Не выбрана категория номера"},
      {BookField::BeginDate, "Не указана дата заезда"},     {BookField::EndDate, "Не указана дата выезда"}};
  for (auto [Field, Text] : Required)
    if (D->FindField(Field) && VarIsEmptyValue(ValueOf(D, Field))) {
      Message = Text;
      return false;
    }
  // A remote order's new supplier number names its booking in the remote system: no other order of
  // the quota may have it.
  TField* Number = D->FindField(BookField::SupplierOrderNumber);
  // The question goes out only for an order with active remoting whose number is filled and
  // differs from the stored one. Saving such an order again with the same number asks nothing, and
  // so it does not find itself as a duplicate.
  if (Number && VarToBoolDef(ValueOf(D, BookField::ActiveRemoting), false) && !VarToStr(Number->Value()).empty() &&
      !VarSameValues(Number->OldValue(), Number->Value())) {
    auto A = Access();
    auto* Book = A ? dynamic_cast<TpulCustomClientDataSet*>(A->GetOrderBookDataFrame()->GetDataSet()) : nullptr;
    if (Book) {
      Variant Ask;
      AddNamedValue(Ask, protAbodeReservation::SupplierOrderNumberCheck,
                    VarArrayOf({ValueOf(Book, BookField::DocNumber), ValueOf(D, BookField::HotelQuotaId), Number->Value()}));
      // The answer is read under the same name as the question. Any value in it means that the
      // number is in use, and an empty one lets the order pass.
      if (!VarIsEmptyValue(GetNamedValue(Book->DataRequest(Ask), protAbodeReservation::SupplierOrderNumberCheck))) {
        Message = "Заказ с № поставщика ";
        Message += VarToStr(Number->Value());
        Message += " уже существует";
        return false;
      }
    }
  }
  // The remaining rules apply only when PostOrder is saving the order. At other times the order
  // may still be incomplete in what they ask for.
  return !FCheckingSave || ValidateOrderSaveRules(Message);
}

// Answers from a cache by tourist id, as the grid asks for the name on each painting. An id that
// is not found is not cached as missing: it gives an empty text now and is looked up again next
// time.
std::string TvkoOrderBookAbodeOrderEditBox::TouristName(const Variant& TouristId) {
  if (VarIsEmptyValue(TouristId)) return {};
  const int32_t Id = VarToIntOrZero(TouristId);
  auto It = FTouristNames.find(Id);
  if (It == FTouristNames.end()) {
    // The book's tourists read once into the names, on a clone: painting a cell must not move
    // the tourist frame's cursor (a tourist added later is read again).
    auto* T = dynamic_cast<TpulCustomClientDataSet*>(Tourists());
    if (T && T->Active()) {
      TpulClientDataSet Clone;
      Clone.CloneCursor(T, true);
      TField* IdField = Clone.FindField(BookField::Id);
      TField* NameField = Clone.FindField(BookField::FullName_multilanguage);
      if (IdField && NameField)
        for (Clone.First(); !Clone.Eof(); Clone.Next())
          FTouristNames[VarToIntOrZero(IdField->Value())] = GetFieldTextIn(NameField, VkcCurrentLanguage());
    }
    It = FTouristNames.find(Id);
    if (It == FTouristNames.end()) return std::string();
  }
  return It->second;
}

// Counts the rows and does not look at the annulment mark, so an order whose rooms are all
// annulled still has rooms and keeps its header fixed. Without a frame or an open set the answer
// is 0.
int32_t TvkoOrderBookAbodeOrderEditBox::RoomCount() {
  TpulCustomDataFrame* F = RoomFrame();
  TDataSet* R = F ? F->GetDataSet() : nullptr;
  return R && R->Active() ? R->RecordCount() : 0;
}

// Lets the user close the header or make it smaller, but not taller than it needs. With a need of
// 220 and panes of 300 and 500 it sets 220 and 580, so the surplus goes to the rooms. Opening a
// closed header brings it straight to its needed height.
void TvkoOrderBookAbodeOrderEditBox::KeepHeaderHeight(int Pos) {
  const QList<int> Sizes = spBetweenLine->sizes();
  if (Sizes.size() < 2) return;
  if (Pos <= 0) {
    FHeaderCollapsed = true;
    // Only the closed state is remembered. The next drag finds the flag and restores the full
    // height even if the handle was moved just a little.
    return;
  }
  // What the header needs: its height at set-up, or more where its commands wrap in a narrow box.
  const int Need = std::max(SplitterTop, gbTop->minimumSizeHint().height());
  if (Pos > Need || FHeaderCollapsed) spBetweenLine->setSizes({Need, Sizes[0] + Sizes[1] - Need});
  FHeaderCollapsed = false;
}

void TvkoOrderBookAbodeOrderEditBox::UpdateWishesPanel() {
  TDataSource* Source = DataSource();
  TDataSet* D = Source ? Source->DataSet() : nullptr;
  for (auto [E, Field] : {std::pair<TgarDBMultiLanguageEdit*, const char*>{eSpecConditions_multilanguage, "SpecConditions_multilanguage"},
                          {eOrderWishes_multilanguage, BookField::OrderWishes_multilanguage}}) {
    // Bound here rather than in Initialize, with the same rule as the header editors: a field that
    // the order lacks leaves the editor unbound and disabled.
    const bool Has = D && D->FindField(Field);
    E->DataBinding()->SetDataSource(Has ? Source : nullptr);
    E->DataBinding()->SetDataField(Has ? Field : "");
    E->setEnabled(Has);
  }
  // The special conditions come with the hotel's contract: changed only by who holds the right.
  eSpecConditions_multilanguage->Properties()->SetReadOnly(!HasRight("asoOrderBookAbodeOrderSpecConditions"));
  const bool Bonus = D && D->FindField("IncludeBonusSchema");
  eIncludeBonusProgram->DataBinding()->SetDataSource(Bonus ? Source : nullptr);
  eIncludeBonusProgram->DataBinding()->SetDataField(Bonus ? "IncludeBonusSchema" : "");
  // The bonus programmes are an agency's: shown for a book of an agency, outside the agency edition.
  TDataSet* BookRow = nullptr;
  if (auto A = Access())
    if (TpulCustomDataFrame* F = A->GetOrderBookDataFrame()) BookRow = F->GetDataSet();
  eIncludeBonusProgram->setVisible(Bonus && GetApplicationEnvironmentKind() != 1 &&
                                   !VarIsEmptyValue(ValueOf(BookRow, "TouragencyId")));
  // Showing and enabling depend on different things. The box is visible by the book and the
  // edition, and a user without the right still sees its value but cannot change it.
  eIncludeBonusProgram->setEnabled(HasRight("asoTakeIntoAccountInBonusProgram"));
  // The order date is the user's own only with its right, outside the agency edition.
  if (auto* L = pnlWishes->findChild<QLabel*>("lOrderDateTime")) L->setVisible(!eOrderDateTime->isHidden());
}

void TvkoOrderBookAbodeOrderEditBox::UpdateReservedState() {
  // Having rooms is what fixes the header: hotel, category, dates and set become read-only, since
  // the rooms and packets were made for them. To change them the rooms have to go first. It does
  // not matter how the rooms were made.
  const bool Reserved = RoomCount() > 0;
  for (TgarCustomEdit* E : std::initializer_list<TgarCustomEdit*>{eHotelId, eNSHotelId, eRoomCategoryId, eNSRoomCategoryId,
                                                                  eHotelSetId, deDateFrom, deDateTill})
    E->Properties()->SetReadOnly(Reserved);
  // A fixed set still shows its card.
  std::vector<TgarEditButton> SetButtons = eHotelSetId->Properties()->Buttons();
  // With rooms only the card button stays, without them each button is visible again. The list is
  // written back as a whole because it is a copy.
  for (size_t I = 0; I < SetButtons.size(); ++I) SetButtons[I].Visible = !Reserved || int(I) == HotelSetCardButton;
  eHotelSetId->Properties()->SetButtons(SetButtons);
  UpdateAddRoomButton();
  bDeleteRoom->setEnabled(Reserved);
  // Tourists move only between rooms that are not annulled.
  bTransmigration->setEnabled(Reserved && [this] {
    // The frame is used without a null test: the lambda stands behind Reserved and is not run
    // unless RoomCount has already found rows in it. The rooms are walked on a clone, so the
    // current room stays current.
    auto* Rooms = dynamic_cast<TpulCustomClientDataSet*>(RoomFrame()->GetDataSet());
    if (!Rooms) return false;
    TpulClientDataSet C;
    C.CloneCursor(Rooms, true);
    for (C.First(); !C.Eof(); C.Next())
      if (!VarToBoolDef(C.FieldByName(BookField::IsAvoided)->Value(), false)) return true;
    return false;
  }());
  UpdateAvoidButtons();
  // Without contract: the mode is chosen before the rooms, the rooms counted by the user.
  const bool Ns = IsNonStandardOrder();
  eIsNonStandard->setChecked(Ns);
  // Under contract a booked order's set came with its reservation: it shows read-only with its card
  // (outside the agency edition, for who may edit contracts from the order). The set is chosen in
  // eHotelSetId without contract, and under contract before the rooms (added by hand they need it).
  if (GetApplicationEnvironmentKind() != 1) {
    const bool FromReservation = !Ns && Reserved;
    // For an order under contract with rooms the set is shown read-only to a user with the right.
    // Without the right neither set editor nor the label is shown. In the other cases eHotelSetId
    // is the visible one.
    const bool DocShown = FromReservation && HasRight("asoOrderBookEditHotelContractFromAbodeOrder");
    eHotelSetIdDocEdit->setVisible(DocShown);
    eHotelSetId->setVisible(!FromReservation);
    if (QWidget* L = gbTop->findChild<QLabel*>("lHotelSetId")) L->setVisible(!FromReservation || DocShown);
  }
  eIsNonStandard->setEnabled(!Reserved && HasRight("asoNonStandardAbodeOrderCreate"));
  pOnceOnly->setVisible(Ns);
  eHotelId->setVisible(!Ns);
  eNSHotelId->setVisible(Ns);
  eRoomCategoryId->setVisible(!Ns);
  eNSRoomCategoryId->setVisible(Ns);
  eOrderAmount->setVisible(!Ns);
  eNSOrderAmount->setVisible(Ns);
  // Both are hidden only when Initialize found no room count in the order. In that case neither
  // may be brought back by the mode.
  if (!eRoomCount->isHidden() || !eNSRoomCount->isHidden()) {
    eRoomCount->setVisible(!Ns);
    eNSRoomCount->setVisible(Ns);
  }
  lHotelQuotaId->setVisible(!Ns);
  eHotelQuotaId->setVisible(!Ns);
  lContract->setVisible(!Ns);
  eContract->setVisible(!Ns);
  // With rooms the quota stays; its contract still opens for who may edit contracts from the order.
  eHotelQuotaId->Properties()->SetReadOnly(Reserved);
  std::vector<TgarEditButton> QuotaButtons = eHotelQuotaId->Properties()->Buttons();
  // Before there are rooms all quota buttons are available. Afterwards only the contract button
  // can remain, and only outside the agency edition for a user with the right.
  for (size_t I = 0; I < QuotaButtons.size(); ++I)
    QuotaButtons[I].Visible = !Reserved || (int(I) == QuotaContractButton && GetApplicationEnvironmentKind() != 1 &&
                                            HasRight("asoOrderBookEditHotelContractFromAbodeOrder"));
  eHotelQuotaId->Properties()->SetButtons(QuotaButtons);
  UpdateQuotaHints();
  lGroupBlockId->setVisible(!Ns);
  eGroupBlockId->setVisible(!Ns);
  UpdateGroupBlockReadOnly();
  // The one-off supplier or contract may change while the order has rooms; the rooms' costs follow it.
  CheckOnceOnlyKind(VarIsEmptyValue(ValueOf(Order(), BookField::OnceOnlySupplierId)));
  if (Ns) LoadHotelContracts(ValueOf(Order(), BookField::HotelId));
  FilterContractList();
  eCustomerOrderNumber->Properties()->SetReadOnly(!HasRight("asoCustomerOrderNumber"));
  // Without contract the user counts the rooms to make; otherwise they are the rooms the order has.
  eNSRoomCount->Properties()->SetReadOnly(Reserved);
  UpdateCostColumns();
  UpdateCostControls();
  UpdateWishesPanel();
  // Synchronisation is the operator's: not in the agency edition, only with its right.
  bSyncronize->setVisible(GetApplicationEnvironmentKind() != 1 && HasRight("asoOrderBookSyncronize"));
  // Visible by the user's right, enabled by the order: an order without a remote identifier has
  // nothing to be synchronised with.
  bSyncronize->setEnabled(IsRemoteOrder());
  UpdateReserveButton();
  // The boards need a room; the tourist's services a main place.
  bPackets->setEnabled(Reserved);
  bRoomServices->setEnabled(Reserved);
  TpulCustomDataFrame* Places = PlaceFrame();
  // The tests are ordered so that the place's fields are read only when there is a frame, an open
  // set and a row. A place that is not its tourist's main one leaves the button disabled.
  bTouristServices->setEnabled(Reserved && Places && Places->GetDataSet()->Active() && !Places->GetDataSet()->IsEmpty() &&
                               VarToBoolDef(ValueOf(Places->GetDataSet(), BookField::IsMain), false));
  const TvkoHotelSetTouristAgeInfo Ages = GetHotelSetTouristAgeData();
  // A positive age limit is the sign that the set admits tourists without a seat. With an empty or
  // zero value both commands disappear, and the count for the hint is skipped.
  const bool NoSeat = VarToIntDef(Ages.NoSeatAge, 0) > 0;
  bAddTouristNP->setVisible(NoSeat);
  bAddTouristNP->setEnabled(NoSeat && Reserved);
  bDeleteTouristNP->setVisible(NoSeat);
  bDeleteTouristNP->setEnabled(NoSeat && CanDeleteNoPlaceTourist());
  if (NoSeat) {
    int32_t Count = 0;
    if (TDataSet* T = Tourists(); T && T->Active())
      for (T->First(); !T->Eof(); T->Next())
        if (IsTouristInNoPlaceAgeRange(ValueOf(T, BookField::BirthDate), Ages, ValueOf(Order(), BookField::BeginDate),
                                       ValueOf(Order(), BookField::EndDate)))
          ++Count;
    // The hint tells the ages from the set together with the number of the book's tourists who
    // fall into that range for the stay. Those already seated in a room are counted too.
    bAddTouristNP->setToolTip(QString::fromStdString(FormatNoPlaceBookingAgeText(Ages.InitialAge, Ages.NoSeatAge, Variant(Count))));
  }
}

// A remote identifier marks the order as remote even when the remoting is not active. The resend
// text and the supplier number check look at ActiveRemoting instead, so the two conditions are not
// interchangeable.
bool TvkoOrderBookAbodeOrderEditBox::IsRemoteOrder() { return !VarIsEmptyValue(ValueOf(Order(), BookField::RemotingGuid)); }

std::string TvkoOrderBookAbodeOrderEditBox::GetResendToSupplierText() {
  if (VarToBoolDef(ValueOf(Order(), BookField::ActiveRemoting), false))
    return "Изменения, сделанные в заказе %s/%s будут синхронизированы с поставщиком";
  return TvkoOrderItemEditBox::GetResendToSupplierText();
}

// FMarkingRemoteBooking works for one question only: it is read and cleared before the base is
// asked. If it was set on an order with active remoting, this call answers false and the next one
// gives the base's answer again.
bool TvkoOrderBookAbodeOrderEditBox::CanChangeRemoteOrder() {
  const bool Marking = FMarkingRemoteBooking && VarToBoolDef(ValueOf(Order(), BookField::ActiveRemoting), false);
  FMarkingRemoteBooking = false;
  return TvkoOrderItemEditBox::CanChangeRemoteOrder() && !Marking;
}

bool TvkoOrderBookAbodeOrderEditBox::SynchronizeOrder() {
  auto A = Access();
  TpulCustomDataFrame* BookFrame = A ? A->GetOrderBookDataFrame() : nullptr;
  if (!BookFrame || !IsRemoteOrder()) return false;
  // Whether the order is in edit and its number are handed over together with the box, since the
  // synchronisation works on the whole book's frame.
  return SynchronizeRemotingOrder(*this, *BookFrame, OrderEditing(), ValueOf(Order(), BookField::OrderNumber));
}

bool TvkoOrderBookAbodeOrderEditBox::CanChangeCost() {
  return GetApplicationEnvironmentKind() != 1 && HasRight("asoOrderBookChangeCost");
}

bool TvkoOrderBookAbodeOrderEditBox::ShowsNominalCost() {
  if (!CanChangeCost()) return false;
  TDataSet* D = Order();
  // An order without contract whose one-off supplier is a partner or a hotel is paid to it at a
  // nominal cost typed here: the save refuses such an order without one.
  return !IsNonStandardOrder() || !VarIsEmptyValue(ValueOf(D, "OnceOnlyContractId")) || IsCommissionContractOrder();
}

bool TvkoOrderBookAbodeOrderEditBox::IsCommissionContractOrder() {
  TDataSet* D = Order();
  // The order's own mark decides first. Otherwise the supplier card is looked up, and a card that
  // names a partner or a hotel counts as well. An order without a card, or a lookup that is not
  // open, gives false.
  if (VarToBoolDef(ValueOf(D, "CommissionContract"), false)) return true;
  const Variant Card = ValueOf(D, BookField::OnceOnlySupplierId);
  TpulCustomClientDataSet* Cards = FindVkcLookup("cdsOnceOnlySupplierCardLookup");
  if (VarIsEmptyValue(Card) || !Cards || !Cards->Active()) return false;
  TpulClientDataSet C;
  // The lookup is shared, so the search runs on a clone and leaves the cursor of the shared one
  // untouched.
  C.CloneCursor(Cards, true);
  return C.Locate(BookField::Id, Card, 0) &&
         (!VarIsEmptyValue(ValueOf(&C, BookField::SupplierId)) || !VarIsEmptyValue(ValueOf(&C, BookField::HotelId)));
}

// Copies what the order needs from the chosen supplier card. If the card is not found the order is
// left as it is, so the supplier fields then still hold their earlier values.
void TvkoOrderBookAbodeOrderEditBox::ApplyOnceOnlySupplierCard() {
  TDataSet* D = Order();
  TpulCustomClientDataSet* Cards = FindVkcLookup("cdsOnceOnlySupplierCardLookup");
  if (!D || !Cards) return;
  if (!Cards->Active()) Cards->Open();
  TpulClientDataSet Card;
  Card.CloneCursor(Cards, true);
  if (!Card.Locate(BookField::Id, ValueOf(D, BookField::OnceOnlySupplierId), 0)) return;
  // The card's partner is the order's supplier; without one its organisation is (the order is
  // paid to someone).
  const Variant Supplier = ValueOf(&Card, BookField::SupplierId);
  // A card with no partner and organisation 31 gives the order supplier 31, and the organisation
  // field below receives 31 too. With partner 8 the supplier is 8 and the organisation stays 31.
  SetField(*D, BookField::SupplierId, VarIsEmptyValue(Supplier) ? ValueOf(&Card, BookField::OrgId) : Supplier);
  for (auto [To, From] : {std::pair{BookField::OrgId, BookField::OrgId}, {"OOSHotelId", BookField::HotelId},
                          {"CommissionContract", "CommissionContract"}})
    if (D->FindField(To)) SetField(*D, To, ValueOf(&Card, From));
}

// The counterpart of HeaderChanged for the one-off supplier, with the same tests against the
// snapshot and the same flag. Exceptions are passed on after the flag is cleared, and the editor's
// handler reports them.
void TvkoOrderBookAbodeOrderEditBox::OnceOnlySupplierChanged(const Variant& CardId) {
  if (FCascading) return;
  const Variant Now = VarIsEmptyValue(CardId) ? Variant::Null() : CardId;
  const Variant Was = FHeader[BookField::OnceOnlySupplierId];
  // Code that shows another order (or the same card again) changes nothing further.
  if (!OrderEditing() || VarSameValues(Now, Was) || (VarIsEmptyValue(Now) && VarIsEmptyValue(Was))) {
    if (!OrderEditing()) FHeader[BookField::OnceOnlySupplierId] = Now;
    return;
  }
  TDataSet* D = Order();
  FCascading = true;
  try {
    SetField(*D, BookField::OnceOnlySupplierId, Now);
    // The contract is cleared because an order without contract stands under one of the hotel's
    // contracts or is made for a one-off supplier, not both.
    if (D->FindField("OnceOnlyContractId")) SetField(*D, "OnceOnlyContractId", Variant::Null());
    if (!VarIsEmptyValue(Now)) ApplyOnceOnlySupplierCard();
  } catch (...) {
    FCascading = false;
    throw;
  }
  FCascading = false;
  RememberHeader();
  UpdateCostColumns();
  // Comes after the card's fields are in the order: whether nominal costs apply is decided from
  // the new supplier, and the costs are cleared only when they no longer do.
  ResetNominalAndInitialCosts();
  RefreshViews();
}

// Clears costs that the order no longer shows, in the rooms, their room services and the tourists'
// services. It does nothing while nominal costs are shown or when there are no rooms.
void TvkoOrderBookAbodeOrderEditBox::ResetNominalAndInitialCosts() {
  TOwnRowChange Own(*this);
  if (ShowsNominalCost() || RoomCount() == 0) return;
  TpulCustomDataFrame *Rooms = RoomFrame(), *Places = PlaceFrame();
  // Pending edits are applied first. The loops move through rooms and places by Locate, and a row
  // still in edit would be in the way or lose what was typed.
  if (!Rooms || !Places || !ApplyPendingRows()) return;
  if (!OrderEditing() && !GetDataFrame()->Edit()) return;
  TDataSet *R = Rooms->GetDataSet(), *P = Places->GetDataSet();
  const Variant CurrentRoom = ValueOf(R, BookField::Id), CurrentPlace = ValueOf(P, BookField::Id);
  auto Priced = [](TDataSet* D, const char* Name) {
    TField* F = D->FindField(Name);
    return F && !F->IsNull();
  };
  // The place is looked for only after its room has been found, because the place frame shows the
  // places of the current room.
  auto Restore = [&] {
    if (R->Locate(BookField::Id, CurrentRoom, 0) && !VarIsEmptyValue(CurrentPlace)) P->Locate(BookField::Id, CurrentPlace, 0);
  };
  try {
    // Every room: one without places has its room services and its own costs cleared as well.
    for (const Variant& RoomId : RowIds(Rooms)) {
      if (!R->Locate(BookField::Id, RoomId, 0)) continue;
      // The service frame follows the current room, so the room has to be located before its
      // services are cleared. The places below need the same for the tourists' services.
      ClearNominalAndInitialCost(true, RoomServiceFrame());
      for (const Variant& PlaceId : RowIds(Places))
        if (P->Locate(BookField::Id, PlaceId, 0)) ClearNominalAndInitialCost(true, TouristServiceFrame());
      // A room that holds neither cost is left out of edit, so it is not marked as changed without
      // need.
      if (!Priced(R, "NominalCostValue") && !Priced(R, "InitialCostValue")) continue;
      if (!Rooms->IsEditing() && !Rooms->Edit()) continue;
      std::string Names;
      std::vector<Variant> Nulls;
      for (const char* Name : {"NominalCostValue", "NominalCost", "NominalCurrencyId", "InitialCostValue", "InitialCost",
                               "InitialCurrencyId"})
        if (R->FindField(Name)) {
          Names += Names.empty() ? "" : ";";
          Names += Name;
          Nulls.push_back(Variant::Null());
        }
      // The names are joined with semicolons and go with one null each, so the value, its sum and
      // its currency are cleared by a single assignment and do not disagree in between. Fields
      // that the room lacks are not in the list.
      R->SetFieldValues(Names, VarArrayOf(Nulls));
      // A room that cannot be applied ends the work, as the next Locate would meet a row still in
      // edit. The cursors are restored all the same.
      if (!Rooms->Apply()) break;
    }
  } catch (...) {
    Restore();
    throw;
  }
  Restore();
}

// Separates two questions: who may type a cost, which sets Editing, and which costs this order
// has, which sets the visibility.
void TvkoOrderBookAbodeOrderEditBox::UpdateCostColumns() {
  const bool Change = CanChangeCost();
  gbvVko_abodeorderroomCostValue->Editing = Change;
  gbvVko_abodeorderroomNominalCostValue->Editing = Change;
  gbvVko_abodeorderroomInitialCostValue->Editing = Change;
  // Shown or hidden only on a change: the view reads its rows again.
  if (const bool Nominal = ShowsNominalCost(); gbvVko_abodeorderroomNominalCostValue->Visible != Nominal)
    gbvVko_abodeorderroom->SetColumnVisible(gbvVko_abodeorderroomNominalCostValue, Nominal);
  if (const bool Initial = ChecksInitialCost(); gbvVko_abodeorderroomInitialCostValue->Visible != Initial)
    gbvVko_abodeorderroom->SetColumnVisible(gbvVko_abodeorderroomInitialCostValue, Initial);
  UpdateServiceCostColumns();
}

void TvkoOrderBookAbodeOrderEditBox::UpdateCostControls() {
  TvkoOrderCalcPriceBox* P = vkoOrderCalcPriceBox;
  if (!P || GetApplicationEnvironmentKind() == 1) return;
  const bool NonStandard = eIsNonStandard->isChecked(), Nominal = HasRight("asoOrderNominalCost");
  // Without contract the commission controls are left as they are.
  P->NonContractOrder = NonStandard;
  // The nominal tariff is available without contract or with the user's right, whereas the column
  // of the cost grid below follows the right alone.
  P->UpdateTariffControls(true, NonStandard || Nominal);
  if (TgarGridDBTableView* V = P->gvCost) {
    const struct {
      const char* Field;
      bool Shown;
    } Columns[] = {{"NominalTariffValue", Nominal}, {"SupplierPenaltyValue", !NonStandard}, {"DiscountTariffValue", !NonStandard}};
    for (const auto& C : Columns)
      if (TgarGridColumn* Column = V->DataController()->ColumnByFieldName(C.Field); Column && Column->Visible != C.Shown)
        V->SetColumnVisible(Column, C.Shown);
  }
}

// Widens the columns of rooms and places until their captions and texts fit. Columns only grow
// here, so a width the user has enlarged is kept. Afterwards the width of the places' view is
// taken from its visible columns.
void TvkoOrderBookAbodeOrderEditBox::FitGridTexts() {
  for (TgarGridDBTableView* V : {gbvVko_abodeorderroom, gbvVko_abodeordertourist}) {
    TgarGridDBDataController* Ctl = V->DataController();
    const QFontMetrics Cells(V->font()), Head(V->header()->font());
    // Room for the header's and a cell's margins.
    const int HeadExtra = V->style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, V->header()) * 2 + 10, CellExtra = 14;
    bool Widened = false;
    for (int L = 0; L < Ctl->ColumnCount(); ++L) {
      TgarGridColumn* C = Ctl->Column(L);
      if (!C->Visible) continue;
      // A style margin of 4 gives 4 * 2 + 10 = 18 extra for the caption. A caption of 90 pixels
      // needs 108, and if the longest cell text takes 120 the column needs 120 + 14 = 134. A check
      // box column is measured by its caption alone.
      int W = Head.horizontalAdvance(QString::fromStdString(C->EffectiveCaption())) + HeadExtra;
      if (C->EditKind != ekCheck)
        for (int R = 0; R < Ctl->RecordCount(); ++R)
          W = std::max(W, Cells.horizontalAdvance(QString::fromStdString(Ctl->GetDisplayText(R, C))) + CellExtra);
      if (W > C->Width) {
        C->Width = W;
        Widened = true;
      }
    }
    if (Widened) V->SyncHeader();
  }
  QTreeView* Places = gbvVko_abodeordertourist;
  int Columns = 0;
  for (int L = 0; L < Places->header()->count(); ++L)
    if (!Places->header()->isSectionHidden(L)) Columns += Places->header()->sectionSize(L);
  // Columns, both frame edges and the vertical scroll bar are added up, so the last column is not
  // covered once the bar appears.
  const int Need = Columns + 2 * Places->frameWidth() + Places->verticalScrollBar()->sizeHint().width();
  // An unchanged width ends the work here. The splitter keeps the position the user has given it,
  // and is divided anew only when the places need a different width.
  if (Places->minimumWidth() == Need) return;
  Places->setMinimumWidth(Need);
  // The packets and the tourist's services share the rest alike.
  if (auto* Lower = qobject_cast<QSplitter*>(Places->parentWidget()); Lower && Lower->count() == 3 && Lower->width() > 0) {
    // In a splitter of 1000 with 400 needed and two handles of 5 the rest is 590, and packets and
    // services get 295 each. An odd rest gives its extra pixel to the last one. If the places need
    // more than there is, the rest is 0.
    const int Rest = std::max(0, Lower->width() - Need - 2 * Lower->handleWidth());
    Lower->setSizes({Need, Rest / 2, Rest - Rest / 2});
  }
}

void TvkoOrderBookAbodeOrderEditBox::QueueFitGridTexts() {
  // Many data changes in a row, as when a room with its places is written, lead to one fitting.
  // The flag is cleared before the fitting runs, so a change that comes during it can queue
  // another.
  if (FFitTextsQueued) return;
  FFitTextsQueued = true;
  QMetaObject::invokeMethod(this, [this] {
    FFitTextsQueued = false;
    FitGridTexts();
  }, Qt::QueuedConnection);
}

TvkoHotelSetTouristAgeInfo TvkoOrderBookAbodeOrderEditBox::GetHotelSetTouristAgeData() {
  TDataSet* D = Order();
  const Variant Set = ValueOf(D, BookField::HotelSetId);
  // Without a set there are no age rules, and the empty result makes the callers treat seats
  // without a place as not allowed. The call below needs the leading colons: the method has the
  // same name as the free function and would hide it.
  if (VarIsEmptyValue(Set)) return {};
  return ::GetHotelSetTouristAgeData(TouristAgeCache, HotelSetLoader(), Set, ValueOf(D, BookField::BeginDate),
                                     ValueOf(D, BookField::EndDate));
}

// A room can be added by hand when the set, loaded for the stay, has at least one placing of the
// category. A failure to load is written to the status line without a message box, because this
// runs at each refresh of the page.
void TvkoOrderBookAbodeOrderEditBox::UpdateAddRoomButton() {
  TDataSet* D = Order();
  const Variant Set = ValueOf(D, BookField::HotelSetId), Category = ValueOf(D, BookField::RoomCategoryId);
  bool Placings = false;
  if (!VarIsEmptyValue(Set) && !VarIsEmptyValue(Category)) {
    try {
      TvkcHotelSetLoad& L = HotelSetLoader();
      Placings = L.LoadHotelSet(Set, VarToFloatOrZero(ValueOf(D, BookField::BeginDate)), VarToFloatOrZero(ValueOf(D, BookField::EndDate))) &&
                 !L.GetRoomPlacingIds(Category).empty();
    } catch (const std::exception& E) {
      lStatus->setText(QString::fromStdString(E.what()));
    }
  }
  bAddRoom->setEnabled(Placings);
}

// Gives the place being inserted the first tourist of the book who has no place in this order and
// fits by age and type. False leaves the place without a tourist: AddRoomWork accepts that, while
// AddNoPlaceTourist gives the place up.
bool TvkoOrderBookAbodeOrderEditBox::SeatTourist(TDataSet& Places, const Variant& RoomId, const Variant& TouristTypeId,
                                                 bool NoAdditionalPlace, const TvkoHotelSetTouristAgeInfo& Ages) {
  TDataSet* T = Tourists();
  TpulCustomClientDataSet* Types = FindVkcLookup("cdsTouristTypeLookup");
  if (!T || !T->Active() || !Types) return false;
  // Tourists already placed in this order's rooms are not seated twice.
  std::vector<Variant> Taken;
  if (auto* P = dynamic_cast<TpulCustomClientDataSet*>(&Places)) {
    // The room's own places (a reset clone would walk those of every order of the book).
    TvkoClone Clone(*P);
    for (Clone->First(); !Clone->Eof(); Clone->Next())
      if (!VarIsEmptyValue(ValueOf(Clone.get(), BookField::TouristId))) Taken.push_back(ValueOf(Clone.get(), BookField::TouristId));
  }
  // ... and those of the order's other rooms (the places of each room read from its room row; the
  // current room's are those above, with what is not applied yet).
  if (TpulCustomDataFrame* Rooms = RoomFrame())
    if (auto* R = dynamic_cast<TpulCustomClientDataSet*>(Rooms->GetDataSet()); R && R->Active()) {
      TvkoClone Clone(*R);
      for (Clone->First(); !Clone->Eof(); Clone->Next()) {
        // The current room is skipped here, because its places were read above together with those
        // not yet part of the stored room row.
        if (VarSameValues(ValueOf(Clone.get(), BookField::Id), RoomId)) continue;
        TpulCustomClientDataSet* Seats = GetNestedDataSet(*Clone, dfnAbodeOrderPlace);
        if (!Seats || !Seats->Active()) continue;
        for (Seats->First(); !Seats->Eof(); Seats->Next())
          if (!VarIsEmptyValue(ValueOf(Seats, BookField::TouristId))) Taken.push_back(ValueOf(Seats, BookField::TouristId));
      }
    }
  // FSeated holds the tourists seated since the current command began, even if their places cannot
  // be seen yet in the sets read above. The two callers clear it at their start, otherwise a
  // tourist whose place was removed would count as seated.
  Taken.insert(Taken.end(), FSeated.begin(), FSeated.end());
  TDataSet* D = Order();
  for (T->First(); !T->Eof(); T->Next()) {
    const Variant Id = ValueOf(T, BookField::Id);
    bool IsTaken = false;
    for (const Variant& V : Taken) IsTaken = IsTaken || VarSameValues(V, Id);
    if (IsTaken) continue;
    TvkoTouristPlaceCheck C;
    C.BirthDate = ValueOf(T, BookField::BirthDate);
    C.NoAdditionalPlace = NoAdditionalPlace;
    C.TouristTypeId = TouristTypeId;
    C.BeginDate = ValueOf(D, BookField::BeginDate);
    C.EndDate = ValueOf(D, BookField::EndDate);
    C.Ages = Ages;
    if (CheckTouristForPlace(C, *Types)) {
      Places.FieldByName(BookField::TouristId)->SetValue(Id);
      // For a room with two equal places the first call takes tourist A and notes him here. The
      // second call passes over A and takes B, and a third place finds nobody if the book has no
      // more fitting tourists.
      FSeated.push_back(Id);
      return true;
    }
  }
  return false;
}

// Wraps the work so that the refresh below happens after success and failure alike. Error is
// filled when there is something to tell; false with an empty text means that the room simply
// could not be started.
bool TvkoOrderBookAbodeOrderEditBox::AddRoom(const Variant& RoomPlacingId, std::string& Error) {
  TOwnRowChange Own(*this);
  const bool Added = AddRoomWork(RoomPlacingId, Error);
  // Whatever became of the room, the header and the views show the order as it now is.
  RememberHeader();
  UpdateReservedState();
  RefreshViews();
  return Added;
}

void TvkoOrderBookAbodeOrderEditBox::RefreshViews() {
  // The views read their rows again: the box wrote rooms, places and packets in one go.
  const std::pair<TgarGridDBTableView*, TDataSource*> Views[] = {{gbvVko_abodeorderroom, FRoomSource.get()},
                                                                {gbvVko_abodeordertourist, FPlaceSource.get()},
                                                                {gbvVko_abodeorderpacket, FPacketSource.get()},
                                                                {gbvVko_abodeordertouristservice, FTouristServiceSource.get()},
                                                                {gbvVko_abodeorderroomservice, FRoomServiceSource.get()}};
  for (auto [View, Source] : Views)
    if (View->DataController()->DataSource() == Source) {
      View->DataController()->SetDataSource(nullptr);
      View->DataController()->SetDataSource(Source);
    }
}

// Checks everything it can before touching the order, then writes the room, its places and each
// place's packets in this order, since each level hangs on the current row of the one above. The
// header follows at the end, and a failure on the way goes through Revert.
bool TvkoOrderBookAbodeOrderEditBox::AddRoomWork(const Variant& RoomPlacingId, std::string& Error) {
  FSeated.clear();
  TDataSet* D = Order();
  TpulCustomDataFrame *Rooms = RoomFrame(), *Places = PlaceFrame(), *Packets = PacketFrame();
  if (!D || !Rooms || !Places || !Packets) return false;
  const Variant Placing = RoomPlacingId;
  for (auto [Field, Text] : {std::pair{BookField::HotelId, "Не выбран объект размещения"},
                             {BookField::RoomCategoryId, "Не выбрана категория номера"},
                             {BookField::BeginDate, "Не указаны даты проживания"},
                             {BookField::EndDate, "Не указаны даты проживания"},
                             {BookField::HotelSetId, "Не выбран набор услуг"}})
    if (VarIsEmptyValue(ValueOf(D, Field))) {
      Error = Text;
      return false;
    }
  // The nights are worked out before the check-in and check-out hours are set, and an empty result
  // stands for dates that give no stay.
  const Variant Nights = AbodeOrderNights(ValueOf(D, BookField::BeginDate), ValueOf(D, BookField::EndDate));
  if (VarIsEmptyValue(Nights)) {
    Error = "Дата выезда должна быть позже даты заезда";
    return false;
  }
  TvkcHotelSetLoad& L = HotelSetLoader();
  const Variant Set = ValueOf(D, BookField::HotelSetId), Category = ValueOf(D, BookField::RoomCategoryId);
  const double Begin = VarToFloatOrZero(ValueOf(D, BookField::BeginDate)), End = VarToFloatOrZero(ValueOf(D, BookField::EndDate));
  // Without a placing the room waits for one to be picked in its cell.
  const bool WithPlacing = !VarIsEmptyValue(Placing);
  // The set has to be loaded before its placings are searched, and the order of this condition
  // ensures it. A room without a placing only needs the set to load.
  if (!L.LoadHotelSet(Set, Begin, End) || (WithPlacing && !L.RoomPlacings().Find(Category, Placing))) {
    Error = "Вариант размещения не входит в набор услуг объекта размещения";
    return false;
  }
  TpulCustomClientDataSet* PlacingLookup = FindVkcLookup("cdsRoomPlacingLookup");
  const std::vector<TvkoPlaceRow> PlaceRows = PlacingLookup && WithPlacing ? PlacesOfPlacing(*PlacingLookup, Placing) : std::vector<TvkoPlaceRow>{};
  if (WithPlacing && PlaceRows.empty()) {
    Error = "Не найден указанный вариант размещения";
    return false;
  }
  // All refusals above leave the order as it was. From here it has to be in edit, and an order
  // that cannot be put in edit ends the attempt without a text.
  if (!IsEditing(D) && !GetDataFrame()->Edit()) return false;
  const TvkoHotelSetTouristAgeInfo Ages = GetHotelSetTouristAgeData();
  bool NoAdditional = true;
  // True when none of the placing's places is an additional one. The age check of each tourist
  // gets this, as it concerns the room as a whole and not the single place.
  for (const auto& P : PlaceRows) NoAdditional = NoAdditional && !P.IsAdditional;
  // A failure takes back what this room added, and only that: nothing when nothing was applied.
  TDataSet* R = Rooms->GetDataSet();
  Variant RoomId;
  bool RoomApplied = false;
  // Before the room is applied it only exists as a pending row, and Cancel removes it. Afterwards
  // it has to be deleted, and the id is compared first so that no other room is deleted if the
  // cursor has moved.
  auto Revert = [&] {
    Places->Cancel();
    if (!RoomApplied) {
      Rooms->Cancel();
      return;
    }
    // The room added is the current one; nothing else is touched.
    if (VarSameValues(ValueOf(R, BookField::Id), RoomId)) Rooms->Delete();
  };
  try {
    // Counted before New, as the fresh row would count too: with two rooms in the order the new
    // one gets number 3.
    const int32_t Number = RoomCount() + 1;
    if (!Rooms->New()) return false;
    SetField(*R, BookField::AbodeOrderId, ValueOf(D, BookField::Id));
    SetField(*R, BookField::IsAvoided, Variant(false));
    SetField(*R, "IsNonStandardRoomPlacing", Variant(false));
    if (WithPlacing) {
      SetField(*R, BookField::RoomPlacingId, Placing);
      SetField(*R, BookField::PricePerRoom, Variant(L.IsRoomPlacingPricePerRoom(Category, Placing)));
      // The flag has three states: false for a room that waits for confirmation, true once
      // confirmed, and null for one that needs none, for which the grid shows no box.
      SetField(*R, BookField::IsConfirmed, L.IsRoomPlacingConfirmNeeded(Category, Placing, Begin, End) ? Variant(false) : Variant::Null());
    } else {
      SetField(*R, BookField::PricePerRoom, Variant(false));
      // An order without contract confirms each of its rooms.
      if (VarToBoolDef(ValueOf(D, "IsNonStandard"), false)) SetField(*R, BookField::IsConfirmed, Variant(false));
    }
    // The rooms made without contract hold nothing on a quota: none is reserved.
    if (FKeepStay) SetField(*R, BookField::IsReserved, Variant(false));
    SetField(*R, BookField::DesiredRoomNumber, Variant(std::to_string(Number)));
    if (!Rooms->Apply()) {
      Revert();
      return false;
    }
    RoomApplied = true;
    // Read after Apply, when the room has its final id. The places refer to it and Revert compares
    // with it.
    RoomId = ValueOf(R, BookField::Id);
    for (const TvkoPlaceRow& P : PlaceRows) {
      if (!Places->New()) {
        Revert();
        return false;
      }
      TDataSet* Pl = Places->GetDataSet();
      SetField(*Pl, BookField::AbodeOrderId, ValueOf(D, BookField::Id));
      SetField(*Pl, BookField::AbodeOrderRoomId, RoomId);
      SetField(*Pl, BookField::TouristTypeId, Variant(P.TouristTypeId));
      SetField(*Pl, BookField::IsAdditional, Variant(P.IsAdditional));
      SetField(*Pl, BookField::IsMain, Variant(true));
      // The result is not needed: a room may be added before all its tourists are in the book, and
      // such a place waits for one.
      SeatTourist(*Pl, RoomId, Variant(P.TouristTypeId), NoAdditional, Ages);
      // The place is applied before its packets are added, because the packet frame works on the
      // current place.
      if (!Places->Apply()) {
        Revert();
        return false;
      }
      if (!AddPlacePackets(L, *Packets, Begin, VarToIntOrZero(Nights), Placing, Category, Variant(P.TouristTypeId))) {
        Revert();
        return false;
      }
    }
    if (!FKeepStay) {
      // FKeepStay is set while rooms are made without contract; then the count, dates and nights
      // typed by the user stay as they are. Otherwise the header is brought in line with the
      // rooms.
      SetField(*D, BookField::RoomCount, Variant(RoomCount()));
      // The stay's hours follow the set; the nights are the stay's.
      double B = Begin, E = End;
      // Changes both values in place: the days stay and the hours become the set's. The nights
      // written below are the ones computed earlier from the plain dates, so the hours do not
      // affect them.
      L.ApplyCheckTimes(B, E);
      // The date editors are bound to these fields and would report the new hours as an edit. The
      // catch block clears the flag too, in case one of the writes throws.
      FCascading = true;
      SetField(*D, BookField::BeginDate, Variant(TDateTime(B)));
      SetField(*D, BookField::EndDate, Variant(TDateTime(E)));
      SetField(*D, BookField::OrderAmount, Nights);
      FCascading = false;
    }
  } catch (const std::exception& Ex) {
    FCascading = false;
    Error = Ex.what();
    Revert();
    return false;
  }
  RememberHeader();
  UpdateReservedState();
  lStatus->setText(QString::fromStdString(
      WithPlacing ? "Номер добавлен: " + LookupName("cdsRoomPlacingLookup", Placing, LookupField::Name_MultiLanguage)
                  : std::string("Номер добавлен")));
  return true;
}

// Adds a place of type 2 to the current room for a tourist without a seat, with its packets and
// services. Unlike in AddRoom a tourist is required: without a fitting one there is no place to
// keep.
bool TvkoOrderBookAbodeOrderEditBox::AddNoPlaceTourist(std::string& Error) {
  TOwnRowChange Own(*this);
  // Who is seated is read from the places: a tourist whose place went may be seated again.
  FSeated.clear();
  TDataSet* D = Order();
  TpulCustomDataFrame *Rooms = RoomFrame(), *Places = PlaceFrame(), *Packets = PacketFrame();
  if (!D || !Rooms || !Places || !Rooms->GetDataSet()->Active() || Rooms->GetDataSet()->IsEmpty()) return false;
  const TvkoHotelSetTouristAgeInfo Ages = GetHotelSetTouristAgeData();
  if (VarToIntDef(Ages.NoSeatAge, 0) <= 0) return false;
  TvkcHotelSetLoad& L = HotelSetLoader();
  TDataSet* R = Rooms->GetDataSet();
  TDataSet* Pl = Places->GetDataSet();
  const Variant Placing = ValueOf(R, BookField::RoomPlacingId), Category = ValueOf(D, BookField::RoomCategoryId);
  int32_t NoPlace = 0;
  bool NoAdditional = true;
  // The room's places read on a clone keeping the room's range: the place frame keeps its own
  // cursor, and a reset clone would count the places of every room.
  if (auto* P = dynamic_cast<TpulCustomClientDataSet*>(Pl)) {
    TvkoClone Clone(*P);
    for (Clone->First(); !Clone->Eof(); Clone->Next()) {
      if (VarToIntDef(ValueOf(Clone.get(), BookField::TouristTypeId), 0) == 2) ++NoPlace;
      // Stays true only while no place of the room is additional. The walk covers the room's
      // present places, before the new one is added.
      NoAdditional = NoAdditional && !VarToBoolDef(ValueOf(Clone.get(), BookField::IsAdditional), false);
    }
  }
  const int32_t Max = L.GetMaxNoSeatCount(Category, Placing);
  // With a maximum of 1 the first tourist is accepted, as 0 is below 1, and the second is refused
  // with the room's number in the text. The order has not been put in edit at this point.
  if (NoPlace >= Max) {
    Error = "Количество туристов без места в номере " + FormatDesiredRoomText(ValueOf(R, BookField::DesiredRoomNumber), Variant(R->RecNo())) +
            " не может превышать " + std::to_string(Max);
    return false;
  }
  if (!IsEditing(D) && !GetDataFrame()->Edit()) return false;
  if (!Places->New()) return false;
  SetField(*Pl, BookField::AbodeOrderId, ValueOf(D, BookField::Id));
  SetField(*Pl, BookField::AbodeOrderRoomId, ValueOf(R, BookField::Id));
  SetField(*Pl, BookField::TouristTypeId, Variant(2));
  // Null and not false: such a place is neither main nor additional in kind, and the grid shows it
  // as without a seat.
  SetField(*Pl, BookField::IsAdditional, Variant::Null());
  SetField(*Pl, BookField::IsMain, Variant(true));
  if (!SeatTourist(*Pl, ValueOf(R, BookField::Id), Variant(2), NoAdditional, Ages)) {
    // The new row has not been applied yet, so Cancel is enough to remove it.
    Places->Cancel();
    Error = "В заявке больше нет туристов, подходящих по возрасту под категорию \"Турист без места\"!";
    return false;
  }
  if (!Places->Apply()) return false;
  RefreshViews();
  if (Packets) {
    AddPlacePackets(L, *Packets, VarToFloatOrZero(ValueOf(D, BookField::BeginDate)), VarToIntDef(ValueOf(D, BookField::OrderAmount), 1),
                    Placing, Category, Variant(2));
    // The tourist's services are built from the packets, so they are rebuilt after the packets
    // have been added.
    if (TpulCustomDataFrame* Services = TouristServiceFrame()) RebuildPlaceServices(*Services, *Packets->GetDataSet());
  }
  UpdateReservedState();
  return true;
}

// The entry for other code to the same packet writing that AddRoomWork uses. The set has to be
// loaded in Loader beforehand, and the packets go to the place that is current in the frame.
bool TvkoOrderBookAbodeOrderEditBox::AddNecessaryPackets(TvkcHotelSetLoad& Loader, TpulCustomDataFrame& Packets,
                                                         double Begin, int32_t Nights, const Variant& Placing,
                                                         const Variant& Category, const Variant& TouristTypeId) {
  TOwnRowChange Own(*this);
  return AddPlacePackets(Loader, Packets, Begin, Nights, Placing, Category, TouristTypeId);
}

void RegisterAbodeOrderEditBox() {
  TvkoOrderBoxFactory Previous = OrderBoxFactory();
  // The former factory is kept by value inside the new one, so registrations form a chain in which
  // the latest is asked first. Type 101 is answered here, other types go to the former factory,
  // and with none registered before they get the general box.
  OrderBoxFactory() = [Previous](int32_t OrderType, QWidget* Parent) -> TvkoOrderBookServiceLinkBox* {
    if (OrderType == 101) return new TvkoOrderBookAbodeOrderEditBox(Parent);
    return Previous ? Previous(OrderType, Parent) : new TvkoOrderItemEditBox(OrderType, Parent);
  };
}
