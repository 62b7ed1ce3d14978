/*
 * Shows a tree of rooms and their places whose ticks say which of them get the chosen runs:
 * packets in Mode 0, services in Mode 1. LoadRows builds the tree from Rooms and Places and marks
 * the rows that TestRoom or TestPlace refuses. A user's tick goes through TickChanged to
 * AcceptTick, which may ask about replaced items, and WriteTick then posts it to EntryPoint at
 * once, without waiting for OK. The methods share the data sets' cursors, so the tests count on
 * their caller standing on the right record.
 */
#include "boards/dialogs/vkcAbodeResourceTouristListDlg.h"

#include <QApplication>
#include <QFont>
#include <QHeaderView>
#include <QPalette>
#include <QPointer>
#include <QStyle>
#include <QToolTip>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <cmath>
#include <vector>

#include "boards/clusters/vkcClastersDifference.h"
#include "boards/clusters/vkcDataSetStructInfo.h"
#include "clientdata/pulDBClient.h"
#include "controls/pulDialogs.h"
#include "framework/garReferenceLookup.h"
#include "runtime/pulCodePage.h"
#include "runtime/pulExceptions.h"
#include "runtime/pulVariants.h"
#include "tourism/common/vkcCommonLookups.h"
#include "tourism/common/vkcCommonUtils.h"
#include "tourism/common/vkcDisplayTexts.h"
#include "tourism/common/vkcMoneyValues.h"
#include "tourism/common/vkcNameTexts.h"

namespace {

constexpr char sCannotAssign[] = "Невозможно назначить набор услуг на данного туриста!";
constexpr char sNecessaryKept[] = "У туриста есть обязательные объекты, которые пользователь не может отменеить!";

// Item data roles: the row's key, whether it is a room, whether its checks refused it.
constexpr int RoleId = Qt::UserRole, RoleIsRoom = Qt::UserRole + 1, RoleWrong = Qt::UserRole + 2;

// A null data set and a missing field both read as Null, so callers can ask for fields that only
// some of the sets have.
Variant Value(TDataSet* D, const char* Name) {
  TField* F = D ? D->FindField(Name) : nullptr;
  return F ? F->Value() : Variant::Null();
}


// The rows of a blob field's data packet; false (and nothing read) for an empty or unreadable one.
bool ReadPacket(const Variant& Blob, TpulClientDataSet& Rows) {
  if (VarIsEmptyValue(Blob)) return false;
  try {
    // SetData may throw on a damaged packet; the catch turns that into "nothing there", so callers
    // treat it like an empty blob.
    Rows.SetData(PacketTextToBytes(Blob));
  } catch (const std::exception&) {
    return false;
  }
  return Rows.Active();
}

bool HasRows(const Variant& Blob) {
  TpulClientDataSet Rows;
  return ReadPacket(Blob, Rows) && Rows.RecordCount() > 0;
}

// An empty id gives an empty text. When the lookup itself is not available the id is shown as it
// is, so the row still says something; a closed lookup is opened on first use.
std::string LookupName(const char* Lookup, const Variant& Id, const std::string& NameField = "name_multilanguage") {
  if (VarIsEmptyValue(Id)) return std::string();
  TpulCustomClientDataSet* L = FindVkcLookup(Lookup);
  if (!L) return VarToStr(Id);
  if (!L->Active()) L->Open();
  std::u16string Text;
  GetReferenceName(L, Id, VkcCurrentLanguage(), true, NameField, "shortname", Text);
  return WideToUtf8(Text);
}

std::string ShortDate(const Variant& V) { return VarIsEmptyValue(V) ? std::string() : FormatDateText(VarToDateOrNoDate(V)); }

// Keys that compare runs and items (missing fields compare as Null).
bool SameValues(TDataSet* A, TDataSet* B, const std::vector<const char*>& Fields) {
  for (const char* F : Fields) {
    Variant X = Value(A, F), Y = Value(B, F);
    // Two empty values are equal, an empty and a filled one differ; only two filled values go on
    // to the real comparison.
    if (VarIsEmptyValue(X) != VarIsEmptyValue(Y)) return false;
    if (!VarIsEmptyValue(X) && !VarSameValues(X, Y)) return false;
  }
  return true;
}

// Moves the cursor of Runs, leaving it on the match or at the end, so it must not be called from
// within a loop over the same Runs.
bool FoundAmong(TDataSet* Row, TDataSet* Runs, const std::vector<const char*>& Fields) {
  if (!Runs) return false;
  for (Runs->First(); !Runs->Eof(); Runs->Next())
    if (SameValues(Row, Runs, Fields)) return true;
  return false;
}

// Runs added while the order is edited count in neither set; items without a state count.
bool NotAdded(TDataSet* D) { return !D->FindField("ClasterState") || IsNotAddedClaster(D); }

// Fields that To lacks are skipped, while those From lacks are written as Null. To must already be
// in an editing state: callers do Append before and Post after.
void CopyFields(TDataSet* From, TDataSet& To, const std::vector<const char*>& Fields) {
  for (const char* F : Fields)
    if (TField* Target = To.FindField(F)) Target->SetValue(Value(From, F));
}

// The quantity in the service's method ("3 дня", "2 сеанса", ...).
std::string QuantityText(const Variant& Amount, const Variant& ServiceId) {
  // Without the service lookup the method's wording is not to be had, so the bare number is shown.
  if (!FindVkcLookup("cdsServiceLookup")) return std::to_string(VarToIntOrZero(Amount));
  return FormatServiceQuantity(VarToIntOrZero(Amount), ServiceId, true);
}

// With no hook installed the answer is no, so a replacement that needs consent is refused rather
// than done silently.
bool Confirm(const std::string& Text) {
  const auto& Hook = ConfirmWarningHook();
  return Hook && Hook(Text, 1);
}

}  // namespace

TvkcAbodeResourceTouristListDialog::TvkcAbodeResourceTouristListDialog(QWidget* Owner)
    : TvkcApplicationSizeableDialog(Owner) {
  setObjectName("vkcAbodeResourceTouristListDialog");
  setWindowTitle("Список туристов");
  setMinimumSize(210, 200);
  resize(600, 400);
  auto* L = new QVBoxLayout(ClientArea());
  L->setContentsMargins(4, 4, 4, 4);
  gTourist = new QTreeWidget(ClientArea());
  gTourist->setObjectName("gTourist");
  gTourist->setColumnCount(5);
  gTourist->setHeaderLabels({"", "Номер / Турист", "Размещение / Тип туриста", "Пакеты", "Услуги"});
  gTourist->header()->setMinimumSectionSize(40);
  // The name column takes the spare width, so the last section must not stretch as well.
  gTourist->header()->setStretchLastSection(false);
  gTourist->header()->setSectionResizeMode(colName, QHeaderView::Stretch);
  gTourist->setColumnWidth(colEntryPoint, 64);  // the tree's indent and the tick
  gTourist->setColumnWidth(colKind, 180);
  gTourist->setColumnWidth(colPackets, 56);
  gTourist->setColumnWidth(colServices, 56);
  gTourist->setRootIsDecorated(true);
  L->addWidget(gTourist);
  // itemChanged fires for the code's changes too, and the row's key and flags live in column 0
  // like the tick, so the column alone cannot single out a click. FChanging is set while the
  // dialog itself changes items.
  connect(gTourist, &QTreeWidget::itemChanged, this, [this](QTreeWidgetItem* Item, int Column) {
    if (Column == colEntryPoint && !FChanging) TickChanged(Item);
  });
}

TvkcAbodeResourceTouristListDialog::~TvkcAbodeResourceTouristListDialog() = default;

void TvkcAbodeResourceTouristListDialog::Setup(const TvkcAbodeTouristListParams& Params) {
  P = Params;
  // Places is not demanded here: a board of room services has no PlaceId and shows rooms only.
  if (!P.Rooms || !P.Runs || !P.Tools) throw Exception("Список туристов: не заданы данные доски");
  LoadRows();
  // The packets column is filled from the places' blobs, so it is of use only for packets on a
  // board that shows places.
  gTourist->setColumnHidden(colPackets, P.Mode != 0 || VarIsEmptyValue(P.PlaceId));
  if (gTourist->topLevelItemCount() > 0) gTourist->topLevelItem(0)->setExpanded(true);
}

bool TvkcAbodeResourceTouristListDialog::IsCurrentRoom(const QTreeWidgetItem* Room) const {
  return VarSameValues(Variant(Room->data(0, RoleId).toInt()), P.RoomId);
}

// Tests the runs against the current record of Rooms. It applies only where the room as a whole is
// the buyer: packets in a room priced per room, or services on a board without PlaceId. Otherwise
// it passes and TestPlace decides for each place. The first refused run ends the walk, and with no
// runs the room passes.
bool TvkcAbodeResourceTouristListDialog::TestRoom() {
  const bool PricePerRoom = VarToBoolDef(Value(P.Rooms, "PricePerRoom"), false);
  if (!(P.Mode == 0 ? PricePerRoom : VarIsEmptyValue(P.PlaceId))) return true;
  for (P.Runs->First(); !P.Runs->Eof(); P.Runs->Next()) {
    const double B = VarToFloatOrZero(Value(P.Runs, "BeginDate")), E = VarToFloatOrZero(Value(P.Runs, "EndDate"));
    const bool Ok = P.Mode == 0 ? P.Tools->CheckAbodePacketForRoomPlacing(P.HotelSetId, P.BeginDate, P.EndDate,
                                                                           Value(P.Runs, "AbodePacketId"), P.RoomCategoryId,
                                                                           Value(P.Rooms, "RoomPlacingId"), B, E, 1)
                                : P.Tools->CheckServiceOrder(P.HotelSetId, P.BeginDate, P.EndDate,
                                                             Value(P.Rooms, "RoomPlacingId"), P.RoomCategoryId,
                                                             Value(P.Runs, "ServiceId"), B, E, 1);
    if (!Ok) return false;
  }
  return true;
}

// Tests the runs against the current records of both Rooms and Places, so both cursors must be set
// before the call.
bool TvkcAbodeResourceTouristListDialog::TestPlace() {
  const bool PricePerRoom = VarToBoolDef(Value(P.Rooms, "PricePerRoom"), false);
  // Packets of a room priced per room are judged once for the whole room, in TestRoom.
  if (P.Mode == 0 && PricePerRoom) return true;
  for (P.Runs->First(); !P.Runs->Eof(); P.Runs->Next()) {
    // The period is counted in whole days, both ends included: a run beginning at 45000.5 with
    // OrderAmount 3 gives First 45000 and Last 45000 + 3 - 1 = 45002.
    const double First = std::floor(VarToFloatOrZero(Value(P.Runs, "BeginDate")));
    const double Last = std::floor(First + VarToIntOrZero(Value(P.Runs, "OrderAmount")) - 1);
    const bool Ok =
        P.Mode == 0
            ? P.Tools->CheckAbodePacket(P.HotelSetId, P.BeginDate, P.EndDate, P.RoomCategoryId,
                                        Value(P.Runs, "AbodePacketId"), Value(P.Rooms, "RoomPlacingId"),
                                        VarToIntOrZero(Value(P.Places, "TouristTypeId")), First, Last, 1)
            : P.Tools->CheckServicePeriod(P.HotelSetId, P.BeginDate, P.EndDate, Value(P.Rooms, "RoomPlacingId"),
                                          P.RoomCategoryId, Value(P.Places, "TouristTypeId"),
                                          Value(P.Runs, "ServiceId"), First, Last, Value(P.Places, "PlacePacketBlob"), 1);
    if (!Ok) return false;
  }
  return true;
}

namespace {

// "Уже заказанные ранее услуги:" and a line per service of the blob.
std::string ServicesHint(const Variant& Blob) {
  TpulClientDataSet Rows;
  if (!ReadPacket(Blob, Rows)) return std::string();
  std::string Text;
  for (Rows.First(); !Rows.Eof(); Rows.Next()) {
    const Variant ServiceId = Value(&Rows, "ServiceId");
    Variant TypeId = Value(&Rows, "ServiceTypeId"), Method = Variant::Null();
    // The blob's own service type wins and the lookup's only fills a gap, whereas the method is
    // taken from the lookup alone. If the service is not found, Method stays Null.
    if (TpulCustomClientDataSet* L = FindVkcLookup("cdsServiceLookup")) {
      Variant Row;
      if (!VarIsEmptyValue(ServiceId) && L->LookupValues("Id", ServiceId, "ServiceTypeId;ServiceMethod", 0, Row)) {
        if (VarIsEmptyValue(TypeId)) TypeId = Row.GetElement(0);
        Method = Row.GetElement(1);
      }
    }
    // Twenty-four-hour services show their moments, the others their days.
    auto Moment = [&](const char* F) {
      const Variant V = Value(&Rows, F);
      if (VarIsEmptyValue(V)) return std::string();
      return IsTwentyFourHourServiceMethod(Method) ? FormatDateTimeText(false, VarToDateOrNoDate(V)) : ShortDate(V);
    };
    if (!Text.empty()) Text += "\r\n";
    Text += LookupName("cdsServiceTypeLookup", TypeId) + ": " + LookupName("cdsServiceLookup", ServiceId) + " " +
            Moment("BeginDate") + " - " + Moment("EndDate") + " " + "Заказ" + ": " +
            QuantityText(Value(&Rows, "OrderAmount"), ServiceId);
  }
  // The heading is added only when there are lines, so a blob without rows gives an empty tooltip
  // and not a lone heading.
  return Text.empty() ? Text : "Уже заказанные ранее услуги" + std::string(":") + "\r\n" + Text;
}

std::string PacketsHint(const Variant& Blob) {
  TpulClientDataSet Rows;
  if (!ReadPacket(Blob, Rows)) return std::string();
  std::string Text;
  for (Rows.First(); !Rows.Eof(); Rows.Next()) {
    if (!Text.empty()) Text += "\r\n";
    Text += " " + LookupName("cdsAbodePacketLookup", Value(&Rows, "AbodePacketId"), "Name") + " " +
            ShortDate(Value(&Rows, "BeginDate")) + " - " + ShortDate(Value(&Rows, "EndDate"));
  }
  return Text.empty() ? Text : "Уже заказанные ранее пакеты" + std::string(":") + "\r\n" + Text;
}

// Item must already belong to a tree, as the column count is taken from it. The bold look takes
// precedence: a row that is both the opened one and refused is not painted red, though its
// RoleWrong still blocks the tick.
void StyleRow(QTreeWidgetItem* Item, bool NotDeleted, bool Wrong) {
  for (int C = 0; C < Item->treeWidget()->columnCount(); ++C) {
    QFont F = Item->font(C);
    if (NotDeleted) {
      // Bold on the tooltip colour: the row the board was opened for.
      F.setBold(true);
      Item->setBackground(C, QToolTip::palette().color(QPalette::ToolTipBase));
    } else if (Wrong) {
      F.setItalic(true);
      Item->setForeground(C, QColor(Qt::red));
    }
    Item->setFont(C, F);
  }
}

}  // namespace

// Rebuilds the tree from scratch. The tests and StyleRow run inside the loops because they depend
// on the current records and on the item being in the tree. Rooms is left at its end, so later
// code has to locate its room again.
void TvkcAbodeResourceTouristListDialog::LoadRows() {
  // Every setData and setCheckState below would otherwise reach TickChanged and be written back as
  // if the user had clicked.
  FChanging = true;
  gTourist->clear();
  const bool WithPlaces = !VarIsEmptyValue(P.PlaceId);
  const QIcon Exists = style()->standardIcon(QStyle::SP_FileDialogDetailedView);
  for (P.Rooms->First(); !P.Rooms->Eof(); P.Rooms->Next()) {
    const Variant RoomId = Value(P.Rooms, "Id");
    const bool PricePerRoom = VarToBoolDef(Value(P.Rooms, "PricePerRoom"), false);
    auto* Room = new QTreeWidgetItem(gTourist);
    Room->setData(0, RoleId, VarToIntOrZero(RoomId));
    Room->setData(0, RoleIsRoom, true);
    // The verdict is kept on the item, so AcceptTick can refuse a tick later without running the
    // checks again.
    const bool Wrong = !TestRoom();
    Room->setData(0, RoleWrong, Wrong);
    std::string Name = VarToStr(Value(P.Rooms, "RoomName"));
    if (P.Mode == 0 && PricePerRoom) Name += " (Цена на номер)";
    Room->setText(colName, QString::fromStdString(Name));
    Room->setText(colKind, QString::fromStdString(LookupName("cdsRoomPlacingLookup", Value(P.Rooms, "RoomPlacingId"))));
    if (HasRows(Value(P.Rooms, "RoomServiceBlob"))) {
      Room->setIcon(colServices, Exists);
      Room->setToolTip(colServices, QString::fromStdString(ServicesHint(Value(P.Rooms, "RoomServiceBlob"))));
    }
    // A room's tick is drawn, and editable, only on a board of room services.
    Qt::ItemFlags Flags = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    if (P.Mode == 1 && !WithPlaces) {
      // A refused room still shows its stored tick; it just does not get the flag that lets the
      // user change it.
      Room->setCheckState(colEntryPoint, VarToBoolDef(Value(P.Rooms, "EntryPoint"), false) ? Qt::Checked : Qt::Unchecked);
      if (!Wrong) Flags |= Qt::ItemIsUserCheckable;
    }
    Room->setFlags(Flags);
    const bool CurrentRoom = VarSameValues(RoomId, P.RoomId);
    StyleRow(Room, CurrentRoom, Wrong);
    if (!WithPlaces || !P.Places) continue;
    for (P.Places->First(); !P.Places->Eof(); P.Places->Next()) {
      // Places of other rooms are skipped by MasterId. A place without one is listed under the
      // room at hand, which suits a set that already follows the current room.
      if (!VarIsEmptyValue(Value(P.Places, "MasterId")) && !VarSameValues(Value(P.Places, "MasterId"), RoomId)) continue;
      auto* Place = new QTreeWidgetItem(Room);
      const Variant PlaceId = Value(P.Places, "Id");
      Place->setData(0, RoleId, VarToIntOrZero(PlaceId));
      Place->setData(0, RoleIsRoom, false);
      const bool PlaceWrong = !TestPlace();
      Place->setData(0, RoleWrong, PlaceWrong);
      Place->setText(colName, QString::fromStdString(VarToStr(Value(P.Places, "TouristName"))));
      Place->setText(colKind, QString::fromStdString(LookupName("cdsTouristTypeLookup", Value(P.Places, "TouristTypeId"))));
      if (HasRows(Value(P.Places, "PlacePacketBlob"))) {
        Place->setIcon(colPackets, Exists);
        Place->setToolTip(colPackets, QString::fromStdString(PacketsHint(Value(P.Places, "PlacePacketBlob"))));
      }
      if (HasRows(Value(P.Places, "PlaceServiceBlob"))) {
        Place->setIcon(colServices, Exists);
        Place->setToolTip(colServices, QString::fromStdString(ServicesHint(Value(P.Places, "PlaceServiceBlob"))));
      }
      Place->setCheckState(colEntryPoint, VarToBoolDef(Value(P.Places, "EntryPoint"), false) ? Qt::Checked : Qt::Unchecked);
      Place->setFlags(PlaceWrong ? Qt::ItemIsEnabled | Qt::ItemIsSelectable
                                 : Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable);
      // A place is highlighted only under the opened room, so an equal place id under another room
      // stays plain.
      StyleRow(Place, CurrentRoom && VarSameValues(PlaceId, P.PlaceId), PlaceWrong);
    }
  }
  FChanging = false;
}

QTreeWidgetItem* TvkcAbodeResourceTouristListDialog::RoomItem(const Variant& RoomId) const {
  for (int I = 0; I < gTourist->topLevelItemCount(); ++I)
    if (VarSameValues(Variant(gTourist->topLevelItem(I)->data(0, RoleId).toInt()), RoomId)) return gTourist->topLevelItem(I);
  return nullptr;
}

// The search stays within one room; null means that the room or the place is not in the tree.
QTreeWidgetItem* TvkcAbodeResourceTouristListDialog::PlaceItem(const Variant& RoomId, const Variant& PlaceId) const {
  QTreeWidgetItem* Room = RoomItem(RoomId);
  for (int I = 0; Room && I < Room->childCount(); ++I)
    if (VarSameValues(Variant(Room->child(I)->data(0, RoleId).toInt()), PlaceId)) return Room->child(I);
  return nullptr;
}

bool TvkcAbodeResourceTouristListDialog::IsWrong(const QTreeWidgetItem* Item) const {
  return Item && Item->data(0, RoleWrong).toBool();
}

// Its purpose is as much the side effect as the answer: on True the cursor of Rooms stands on the
// room, on False at the end.
bool TvkcAbodeResourceTouristListDialog::LocateRoom(const Variant& RoomId) {
  for (P.Rooms->First(); !P.Rooms->Eof(); P.Rooms->Next())
    if (VarSameValues(Value(P.Rooms, "Id"), RoomId)) return true;
  return false;
}

// Changes the tree only; the data set needs WriteTick. The old FChanging is put back instead of
// False, so a call made while the flag is already set does not clear it early.
void TvkcAbodeResourceTouristListDialog::SetTick(QTreeWidgetItem* Item, bool Checked) {
  const bool Was = FChanging;
  FChanging = true;
  Item->setCheckState(colEntryPoint, Checked ? Qt::Checked : Qt::Unchecked);
  FChanging = Was;
}

// Finds the record by the item's stored key and posts the tick straight away. A place is sought
// only after its room has been located. If either record is gone nothing is written.
void TvkcAbodeResourceTouristListDialog::WriteTick(QTreeWidgetItem* Item, bool Checked) {
  const bool IsRoom = Item->data(0, RoleIsRoom).toBool();
  QTreeWidgetItem* Room = IsRoom ? Item : Item->parent();
  if (!LocateRoom(Variant(Room->data(0, RoleId).toInt()))) return;
  TDataSet* D = P.Rooms;
  if (!IsRoom) {
    D = P.Places;
    bool Found = false;
    for (D->First(); !D->Eof(); D->Next())
      if (VarSameValues(Value(D, "Id"), Variant(Item->data(0, RoleId).toInt()))) {
        Found = true;
        break;
      }
    if (!Found) return;
  }
  D->Edit();
  D->FieldByName("EntryPoint")->SetValue(Variant(Checked));
  D->Post();
}

// Each item marked IsNecessary must be among the runs with the same key, the same dates and the
// same mark. A necessary service for days 1 to 3 is not kept by a run for days 1 to 2. OrderAmount
// is not compared, and an empty or unreadable blob has nothing to lose.
bool TvkcAbodeResourceTouristListDialog::NecessaryKept(const Variant& Current, const char* KeyField) {
  if (P.MayCancelNecessary) return true;
  TpulClientDataSet Rows;
  if (!ReadPacket(Current, Rows)) return true;
  for (Rows.First(); !Rows.Eof(); Rows.Next())
    if (VarToBoolDef(Value(&Rows, "IsNecessary"), false) &&
        !FoundAmong(&Rows, P.Runs, {KeyField, "BeginDate", "EndDate", "IsNecessary"}))
      return false;
  return true;
}

// Decides whether a tick may stand, without changing the tree or EntryPoint. The order matters:
// the outright refusals come first, so the user is asked to confirm only a replacement that can go
// ahead.
bool TvkcAbodeResourceTouristListDialog::AcceptTick(QTreeWidgetItem* Item, bool Checked) {
  const bool IsRoom = Item->data(0, RoleIsRoom).toBool();
  QTreeWidgetItem* Room = IsRoom ? Item : Item->parent();
  if (!LocateRoom(Variant(Room->data(0, RoleId).toInt()))) return false;
  const bool PricePerRoom = VarToBoolDef(Value(P.Rooms, "PricePerRoom"), false);
  if (!Checked) {
    if (IsRoom) return !IsCurrentRoom(Room);
    const bool CurrentPlace = VarSameValues(Variant(Item->data(0, RoleId).toInt()), P.PlaceId);
    // The row the board was opened for cannot be unticked. For packets in a room priced per room
    // this covers all places of the opened room, since their ticks move together.
    return !(IsCurrentRoom(Room) && (CurrentPlace || (P.Mode == 0 && PricePerRoom)));
  }
  if (IsWrong(Item)) {
    ShowWarning(sCannotAssign);
    return false;
  }
  // If the place is not found Current stays empty, and the checks below then have nothing to
  // protect or confirm.
  Variant Current;
  if (IsRoom) {
    Current = Value(P.Rooms, "RoomServiceBlob");
  } else {
    for (P.Places->First(); !P.Places->Eof(); P.Places->Next())
      if (VarSameValues(Value(P.Places, "Id"), Variant(Item->data(0, RoleId).toInt()))) {
        Current = Value(P.Places, P.Mode == 1 ? "PlaceServiceBlob" : "PlacePacketBlob");
        break;
      }
  }
  if (!NecessaryKept(Current, P.Mode == 1 ? "ServiceId" : "AbodePacketId")) {
    ShowWarning(sNecessaryKept);
    return false;
  }
  return P.Mode == 1 ? ConfirmServiceReplacement(Current) : ConfirmPacketReplacement(Current);
}

void TvkcAbodeResourceTouristListDialog::TickChanged(QTreeWidgetItem* Item) {
  const bool IsRoom = Item->data(0, RoleIsRoom).toBool();
  if (!IsRoom && Loading) return;
  const bool Checked = Item->checkState(colEntryPoint) == Qt::Checked;
  // The box has already changed when the signal arrives, so a refusal has to turn it back; SetTick
  // does so without calling this method again.
  if (!AcceptTick(Item, Checked)) {
    SetTick(Item, !Checked);
    return;
  }
  WriteTick(Item, Checked);
  if (IsRoom) return;
  QTreeWidgetItem* Room = Item->parent();
  // A ticked place ticks its room (whose tick shows only on boards of room services).
  if (Checked) {
    // Setting a check state on an item that has none would make a tick box appear, so its presence
    // is tested first. Unticking a place leaves the room's tick alone.
    if (Room->data(0, Qt::CheckStateRole).isValid()) SetTick(Room, true);
    WriteTick(Room, true);
  }
  LocateRoom(Variant(Room->data(0, RoleId).toInt()));
  if (P.Mode == 0 && VarToBoolDef(Value(P.Rooms, "PricePerRoom"), false)) {
    // A room priced per room takes its packets for every place alike.
    Loading = true;
    // With three places, ticking one sets and writes the other two directly; AcceptTick, and with
    // it the questions, ran only for the place that was clicked.
    for (int I = 0; I < Room->childCount(); ++I)
      if (QTreeWidgetItem* Other = Room->child(I); Other != Item) {
        SetTick(Other, Checked);
        WriteTick(Other, Checked);
      }
    Loading = false;
  }
}

// Collects in List the present packets that the runs would push out, then asks once about all of
// them. True means go ahead, also when nothing is lost. Items already marked IsAvoided do not
// count as present in the confirmed branch.
bool TvkcAbodeResourceTouristListDialog::ConfirmPacketReplacement(const Variant& Current) {
  TpulClientDataSet Items;
  if (!ReadPacket(Current, Items)) return true;
  TpulClientDataSet List;
  CreateDataSet<TvkcAbodePacketClasterInfo>(&List);
  const std::vector<const char*> Key = {"AbodePacketId", "BeginDate", "EndDate", "OrderAmount"};
  auto Avoided = [&] { return VarToBoolDef(Value(&Items, "IsAvoided"), false); };
  bool SomeConfirmed = false;
  for (Items.First(); !Items.Eof(); Items.Next())
    if (!Avoided() && VarToBoolDef(Value(&Items, "IsConfirmed"), false)) SomeConfirmed = true;
  if (SomeConfirmed) {
    // A confirmed packet is replaced: unless the runs are exactly the packets, all of them go.
    int32_t Count = 0;
    bool AllFound = true;
    // Equality needs both tests: with packets A and B against runs A, B and C, all are found but 2
    // is not 3, so A and B are listed as replaced. A necessary packet that the runs repeat is the
    // exception and stays off the list.
    for (Items.First(); !Items.Eof(); Items.Next())
      if (!Avoided()) {
        ++Count;
        AllFound = AllFound && FoundAmong(&Items, P.Runs, Key);
      }
    if (!(AllFound && Count == P.Runs->RecordCount()))
      for (Items.First(); !Items.Eof(); Items.Next()) {
        if (Avoided()) continue;
        if (VarToBoolDef(Value(&Items, "IsNecessary"), false) && FoundAmong(&Items, P.Runs, Key)) continue;
        List.Append();
        CopyFields(&Items, List, {"AbodePacketId", "BeginDate", "EndDate", "OrderAmount", "IsNecessary", "IsConfirmed"});
        List.FieldByName("IsAvoided")->SetValue(Variant(true));
        List.Post();
      }
  } else {
    // With nothing confirmed, only the real difference between the two sets is listed, not every
    // packet.
    ComputeClastersDifference(&Items, P.Runs, &List, "AbodePacketId", false, P.BeginDate, P.EndDate, NotAdded);
  }
  // A line goes to Deleted only if its entry is not marked IsAvoided and AnnulReplaced is off;
  // with AnnulReplaced on, everything is announced as annulled.
  std::string Deleted, Annulled;
  for (List.First(); !List.Eof(); List.Next()) {
    const std::string Line = LookupName("cdsAbodePacketLookup", Value(&List, "AbodePacketId"), "Name") + " " +
                             ShortDate(Value(&List, "BeginDate")) + " - " + ShortDate(Value(&List, "EndDate")) + "\n\r";
    (!VarToBoolDef(Value(&List, "IsAvoided"), false) && !P.AnnulReplaced ? Deleted : Annulled) += Line;
  }
  if (!Deleted.empty()) Deleted = "Будут удалены пакеты:" + std::string("\n\r") + Deleted;
  if (!Annulled.empty()) Annulled = "Будут аннулированы пакеты:" + std::string("\n\r") + Annulled;
  return Deleted.empty() && Annulled.empty() ? true : Confirm(Deleted + Annulled);
}

// Unlike packets, confirmed services are judged one by one: one confirmed service that changes
// does not drag the others along.
bool TvkcAbodeResourceTouristListDialog::ConfirmServiceReplacement(const Variant& Current) {
  TpulClientDataSet Items;
  if (!ReadPacket(Current, Items)) return true;
  TpulClientDataSet List;
  CreateDataSet<TvkcAbodeServiceClasterInfo>(&List);
  const std::vector<const char*> Key = {"ServiceId", "BeginDate", "EndDate", "OrderAmount"};
  auto Confirmed = [](TDataSet* D) { return VarToBoolDef(Value(D, "IsConfirmed"), false); };
  // A confirmed service that no run repeats with the same dates and amount is marked IsAvoided,
  // which puts it among the annulled ones in the text.
  for (Items.First(); !Items.Eof(); Items.Next())
    if (Confirmed(&Items) && !FoundAmong(&Items, P.Runs, Key)) {
      List.Append();
      CopyFields(&Items, List, {"ServiceId", "BeginDate", "EndDate", "OrderAmount", "IsConfirmed", "IsNecessary"});
      List.FieldByName("IsAvoided")->SetValue(Variant(true));
      List.Post();
    }
  // Confirmed items were dealt with above, so the filter keeps them out and they are not listed a
  // second time.
  ComputeClastersDifference(&Items, P.Runs, &List, "ServiceId", true, P.BeginDate, P.EndDate,
                            [&](TDataSet* D) { return !Confirmed(D) && NotAdded(D); });
  std::string Deleted, Annulled;
  for (List.First(); !List.Eof(); List.Next()) {
    const Variant ServiceId = Value(&List, "ServiceId");
    Variant TypeId = Value(&List, "ServiceTypeId");
    // A list entry may lack its type, which is then taken from the lookup. One field is asked for,
    // so Row is the value itself and not an array as in ServicesHint.
    if (VarIsEmptyValue(TypeId))
      if (TpulCustomClientDataSet* L = FindVkcLookup("cdsServiceLookup"); L && !VarIsEmptyValue(ServiceId)) {
        Variant Row;
        if (L->LookupValues("Id", ServiceId, "ServiceTypeId", 0, Row)) TypeId = Row;
      }
    const std::string Line = LookupName("cdsServiceTypeLookup", TypeId) + ": " + LookupName("cdsServiceLookup", ServiceId) +
                             " " + ShortDate(Value(&List, "BeginDate")) + " - " + ShortDate(Value(&List, "EndDate")) +
                             " " + "Заказ" + ": " +
                             QuantityText(Value(&List, "OrderAmount"), ServiceId) + "\n\r";
    (!VarToBoolDef(Value(&List, "IsAvoided"), false) && !P.AnnulReplaced ? Deleted : Annulled) += Line;
  }
  if (!Deleted.empty()) Deleted = "Будут удалены услуги:" + std::string("\n\r") + Deleted;
  if (!Annulled.empty()) Annulled = "Будут аннулированы услуги:" + std::string("\n\r") + Annulled;
  // An empty list needs no question, so the tick is accepted at once.
  return Deleted.empty() && Annulled.empty() ? true : Confirm(Deleted + Annulled);
}

// Returns true on OK and otherwise leaves by an exception, so it never returns false: a cancel
// goes through Abort. Callers have to let that exception pass or handle it.
bool ExecuteAbodeResourceTouristListDialog(const TvkcAbodeTouristListParams& Params) {
  if (!Params.Rooms) throw Exception("Список туристов: не задан набор номеров");
  // Setup and the ticks move the cursor of Rooms, so the caller's position is saved before the
  // dialog is made.
  const TBookmark Position = Params.Rooms->GetBookmark();
  QPointer<TvkcAbodeResourceTouristListDialog> Dialog = TpulForm::Create<TvkcAbodeResourceTouristListDialog>();
  // Releases the dialog on every way out, exceptions included. The QPointer is null if the dialog
  // was destroyed while it was showing, and then there is nothing left to delete.
  struct TRelease {
    QPointer<TvkcAbodeResourceTouristListDialog>& D;
    ~TRelease() {
      if (D) D->deleteLater();
    }
  } Release{Dialog};
  try {
    Dialog->Setup(Params);
    if (Dialog->ShowModal() != mrOk) Abort();
  } catch (...) {
    // The position is restored only on failure or cancel, and only if the set is still open and
    // the bookmark still valid; after OK the cursor stays where the dialog left it.
    if (Params.Rooms->Active() && Params.Rooms->BookmarkValid(Position)) Params.Rooms->GotoBookmark(Position);
    throw;
  }
  return true;
}
