#include "orders/hotel/vkoAbodeOrderTransmigrationDlg.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QPointer>
#include <QSplitter>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "clientdata/pulDBClient.h"
#include "controls/pulDialogs.h"
#include "controls/pulForms.h"
#include "orders/hotel/vkcHotelSetLoad.h"
#include "orders/hotel/vkoAbodeOrderEditBx.h"
#include "orders/hotel/vkoAbodeOrderRules.h"
#include "runtime/pulExceptions.h"
#include "runtime/pulSysUtils.h"
#include "runtime/pulVariants.h"
#include "tourism/common/vkcCommonLookups.h"
#include "tourism/common/vkcTextUtils.h"
#include "protocol/protOrderBookData.h"

namespace BookField = protOrderBook::Field;

namespace {

constexpr int RoleRoom = Qt::UserRole, RolePlace = Qt::UserRole + 1, RoleService = Qt::UserRole + 2;
// The service level of a place that is not a main place: one row that says why it is empty.
constexpr int NoServicesRow = -2;

Variant Get(const std::map<std::string, Variant>& R, const char* Name) {
  auto It = R.find(Name);
  return It == R.end() ? Variant::Null() : It->second;
}

// A lookup record's name in the user's language (its multi-language name, else its name); the id
// when the lookup lacks it.
std::string NameOf(const char* Lookup, const Variant& Id) {
  TpulCustomClientDataSet* L = FindVkcLookup(Lookup);
  if (!L || VarIsEmptyValue(Id)) return VarIsEmptyValue(Id) ? std::string() : VarToStr(Id);
  if (!L->Active()) L->Open();
  const char* NameField = L->FindField("Name_MultiLanguage") ? "Name_MultiLanguage" : "Name";
  if (!L->FindField(NameField)) return VarToStr(Id);
  return GetReferenceRecordDisplayName(*L, Id, VkcCurrentLanguage(), true, NameField);
}

// The names of a place's packets, as its packet row shows them.
std::string PacketNames(const Variant& Packets) {
  std::string Names;
  if (VarIsEmptyValue(Packets)) return Names;
  TpulClientDataSet Rows;
  Rows.SetData(Packets);
  for (Rows.First(); !Rows.Eof(); Rows.Next()) {
    const std::string N = NameOf("cdsAbodePacketLookup", Rows.FieldByName(BookField::AbodePacketId)->Value());
    if (Names.find(N) == std::string::npos) Names += (Names.empty() ? "" : ", ") + N;
  }
  return Names;
}

int Level(const QTreeWidgetItem* I) { return I->data(0, RoleService).toInt() != -1 ? 2 : I->data(0, RolePlace).toInt() >= 0 ? 1 : 0; }
bool IsChecked(const QTreeWidgetItem* I) {
  return (I->flags() & Qt::ItemIsUserCheckable) && I->checkState(0) == Qt::Checked;
}

}  // namespace

TvkoOrderBookAbodeOrderTouristTransmigrationDialog::TvkoOrderBookAbodeOrderTouristTransmigrationDialog(QWidget* Owner)
    : TvkcApplicationSizeableDialog(Owner) {
  setObjectName("vkoOrderBookAbodeOrderTouristTransmigrationDialog");
  setWindowTitle("Переселение туристов");
  setMinimumSize(600, 400);
  resize(720, 520);
  auto* L = new QVBoxLayout(ClientArea());
  L->setContentsMargins(4, 4, 4, 4);
  auto MakeTree = [this](const char* Name) {
    auto* T = new QTreeWidget(ClientArea());
    T->setObjectName(Name);
    T->setColumnCount(4);
    T->setHeaderLabels({"", "Заказ, номер / турист / услуга", "Тип туриста / услуга", "Заказ"});
    T->header()->setStretchLastSection(false);
    T->header()->setSectionResizeMode(colName, QHeaderView::Stretch);
    T->setColumnWidth(colCheck, 64);
    T->setColumnWidth(colKind, 220);
    T->setColumnWidth(colOrder, 70);
    connect(T, &QTreeWidget::itemChanged, this, [this, T](QTreeWidgetItem* Item, int Column) {
      if (Column == colCheck && !FChanging) TickChanged(T, Item);
    });
    return T;
  };
  auto* Split = new QSplitter(Qt::Vertical, ClientArea());
  Split->setObjectName("spBetweenLine");
  auto* Upper = new QWidget(Split);
  auto* U = new QVBoxLayout(Upper);
  U->setContentsMargins(0, 0, 0, 0);
  gFrom = MakeTree("gFrom");
  U->addWidget(gFrom, 1);
  auto* Row = new QHBoxLayout();
  eServiceOnly = new QCheckBox("Перенести только услуги", Upper);
  eServiceOnly->setObjectName("eServiceOnly");
  bTransmigration = new QToolButton(Upper);
  bTransmigration->setObjectName("bTransmigration");
  bTransmigration->setText("Переселить");
  bTransmigration->setToolTip("Переселить отмеченных туристов");
  Row->addWidget(eServiceOnly);
  Row->addStretch(1);
  Row->addWidget(bTransmigration);
  U->addLayout(Row);
  Split->addWidget(Upper);
  gTo = MakeTree("gTo");
  Split->addWidget(gTo);
  L->addWidget(Split);
  connect(bTransmigration, &QToolButton::clicked, this, [this] {
    try {
      ExecuteTransmigration();
    } catch (const EAbort&) {
    } catch (const std::exception& E) {
      ShowError(E.what());
    }
  });
}

TvkoOrderBookAbodeOrderTouristTransmigrationDialog::~TvkoOrderBookAbodeOrderTouristTransmigrationDialog() = default;

void TvkoOrderBookAbodeOrderTouristTransmigrationDialog::Setup(TvkoOrderBookAbodeOrderEditBox& Box,
                                                                 const Variant& RoomId, const Variant& PlaceId) {
  FBox = &Box;
  FStartRoom = RoomId;
  FStartPlace = PlaceId;
  FOnPlace = !VarIsEmptyValue(PlaceId);
  TDataSet* O = Box.GetDataFrame()->GetDataSet();
  FStartOrder = O->FieldByName(BookField::OrderNumber)->Value();
  BuildTrees();
}

const TvkoTransmigrationRoom* TvkoOrderBookAbodeOrderTouristTransmigrationDialog::RoomOf(const QTreeWidgetItem* I) const {
  const int R = I ? I->data(0, RoleRoom).toInt() : -1;
  return R >= 0 && R < int(FRooms.size()) ? &FRooms[R] : nullptr;
}
const TvkoTransmigrationPlace* TvkoOrderBookAbodeOrderTouristTransmigrationDialog::PlaceOf(const QTreeWidgetItem* I) const {
  const TvkoTransmigrationRoom* R = RoomOf(I);
  const int P = I ? I->data(0, RolePlace).toInt() : -1;
  return R && P >= 0 && P < int(R->Places.size()) ? &R->Places[P] : nullptr;
}
const TvkoTransmigrationService* TvkoOrderBookAbodeOrderTouristTransmigrationDialog::ServiceOf(
    const QTreeWidgetItem* I) const {
  const TvkoTransmigrationPlace* P = PlaceOf(I);
  const int S = I ? I->data(0, RoleService).toInt() : -1;
  return P && S >= 0 && S < int(P->Services.size()) ? &P->Services[S] : nullptr;
}

void TvkoOrderBookAbodeOrderTouristTransmigrationDialog::SetTickable(QTreeWidgetItem* Item, bool Tickable, bool Checked) {
  if (Tickable) {
    Item->setFlags(Item->flags() | Qt::ItemIsUserCheckable);
    Item->setCheckState(colCheck, Checked ? Qt::Checked : Qt::Unchecked);
  } else {
    Item->setFlags(Item->flags() & ~Qt::ItemIsUserCheckable);
    Item->setData(colCheck, Qt::CheckStateRole, QVariant());
  }
}

void TvkoOrderBookAbodeOrderTouristTransmigrationDialog::Fill(QTreeWidget* Tree, bool Source) {
  Tree->clear();
  for (int R = 0; R < int(FRooms.size()); ++R) {
    const TvkoTransmigrationRoom& Room = FRooms[R];
    const bool StartRoom = VarSameValues(Room.RoomId, FStartRoom);
    // The source: the starting room (on a place) or the starting order's rooms; the target: the
    // other rooms (on a place) or all of them.
    const bool Shown = Source ? (FOnPlace ? StartRoom : VarSameValues(Room.OrderNumber, FStartOrder))
                              : (FOnPlace ? !StartRoom : true);
    if (!Shown) continue;
    auto* RoomItem = new QTreeWidgetItem(Tree);
    RoomItem->setData(0, RoleRoom, R);
    RoomItem->setData(0, RolePlace, -1);
    RoomItem->setData(0, RoleService, -1);
    RoomItem->setText(colName, QString::fromStdString(Room.Description));
    SetTickable(RoomItem, false, false);
    for (int P = 0; P < int(Room.Places.size()); ++P) {
      const TvkoTransmigrationPlace& Place = Room.Places[P];
      auto* PlaceItem = new QTreeWidgetItem(RoomItem);
      PlaceItem->setData(0, RoleRoom, R);
      PlaceItem->setData(0, RolePlace, P);
      PlaceItem->setData(0, RoleService, -1);
      PlaceItem->setText(colName, QString::fromStdString(FBox->TouristName(Place.TouristId)));
      const bool NoPlace = VarToIntOrZero(Place.TouristTypeId) == 2;
      PlaceItem->setText(colKind, QString::fromStdString(
                                      (NoPlace ? std::string("(Без места)")
                                               : Place.IsAdditional ? std::string("Дополнительное") : std::string("Основное")) +
                                      ", " + NameOf("cdsTouristTypeLookup", Place.TouristTypeId)));
      if (!Place.IsMain)
        PlaceItem->setToolTip(colCheck, "Дополнительное место проживания переноситься вместе с главным местом");
      // Only main places take ticks; the source's all may be ticked until one is.
      SetTickable(PlaceItem, Source && Place.IsMain, false);
      for (int S = 0; S < int(Place.Services.size()); ++S) {
        const TvkoTransmigrationService& Sv = Place.Services[S];
        auto* Item = new QTreeWidgetItem(PlaceItem);
        Item->setData(0, RoleRoom, R);
        Item->setData(0, RolePlace, P);
        Item->setData(0, RoleService, S);
        if (Sv.Packet) {
          Item->setText(colName, "Пакет");
          Item->setText(colKind, QString::fromStdString(PacketNames(Sv.Packets)));
        } else {
          Item->setText(colName, QString::fromStdString(NameOf("cdsServiceTypeLookup", Get(Sv.Row, BookField::ServiceTypeId))));
          Item->setText(colKind, QString::fromStdString(VarIsEmptyValue(Get(Sv.Row, BookField::ServiceId))
                                                            ? NameOf("cdsNonStandardServiceLookup", Get(Sv.Row, BookField::NonStandardServiceId))
                                                            : NameOf("cdsServiceLookup", Get(Sv.Row, BookField::ServiceId))));
          Item->setText(colOrder, QString::fromStdString(VarToStr(Get(Sv.Row, BookField::OrderAmount))));
        }
        SetTickable(Item, false, false);
      }
      if (!Place.IsMain) {
        auto* Item = new QTreeWidgetItem(PlaceItem);
        Item->setData(0, RoleRoom, R);
        Item->setData(0, RolePlace, P);
        Item->setData(0, RoleService, NoServicesRow);
        Item->setText(0, "Услуги туриста определены только для главного места");
        Item->setTextAlignment(0, Qt::AlignCenter);
        Item->setFirstColumnSpanned(true);
        Item->setFlags(Qt::ItemIsEnabled);
      }
    }
    RoomItem->setExpanded(true);
    for (int I = 0; I < RoomItem->childCount(); ++I) RoomItem->child(I)->setExpanded(true);
  }
}

void TvkoOrderBookAbodeOrderTouristTransmigrationDialog::BuildTrees() {
  FChanging = true;
  FRooms = FBox->TransmigrationRooms();
  Fill(gFrom, true);
  Fill(gTo, false);
  FChanging = false;
  if (FOnPlace)
    if (QTreeWidgetItem* Source = PlaceItem(gFrom, FStartRoom, FStartPlace)) {
      FChanging = true;
      SetTickable(Source, true, true);
      FChanging = false;
      SourcePlaceTicked(Source, true);
    }
  UpdateAction();
}

QTreeWidgetItem* TvkoOrderBookAbodeOrderTouristTransmigrationDialog::RoomItem(QTreeWidget* Tree, const Variant& RoomId) const {
  for (int I = 0; I < Tree->topLevelItemCount(); ++I)
    if (const TvkoTransmigrationRoom* R = RoomOf(Tree->topLevelItem(I)); R && VarSameValues(R->RoomId, RoomId))
      return Tree->topLevelItem(I);
  return nullptr;
}

QTreeWidgetItem* TvkoOrderBookAbodeOrderTouristTransmigrationDialog::PlaceItem(QTreeWidget* Tree, const Variant& RoomId,
                                                                                 const Variant& PlaceId) const {
  QTreeWidgetItem* Room = RoomItem(Tree, RoomId);
  for (int I = 0; Room && I < Room->childCount(); ++I)
    if (const TvkoTransmigrationPlace* P = PlaceOf(Room->child(I)); P && VarSameValues(P->Id, PlaceId)) return Room->child(I);
  return nullptr;
}

QTreeWidgetItem* TvkoOrderBookAbodeOrderTouristTransmigrationDialog::Ticked(QTreeWidget* Tree, int WantedLevel) const {
  for (int R = 0; R < Tree->topLevelItemCount(); ++R) {
    QTreeWidgetItem* Room = Tree->topLevelItem(R);
    if (WantedLevel == 0 && IsChecked(Room)) return Room;
    for (int P = 0; WantedLevel == 1 && P < Room->childCount(); ++P)
      if (IsChecked(Room->child(P))) return Room->child(P);
  }
  return nullptr;
}

bool TvkoOrderBookAbodeOrderTouristTransmigrationDialog::ServiceFits(const TvkoTransmigrationService& S,
                                                                    const TvkoTransmigrationRoom& Room,
                                                                    const TvkoTransmigrationPlace& Place) const {
  TvkcHotelSetLoad& L = FBox->HotelSetLoader();
  TDataSet* O = FBox->GetDataFrame()->GetDataSet();
  const Variant Set = O->FieldByName(BookField::HotelSetId)->Value();
  const double Begin = VarToFloatOrZero(O->FieldByName(BookField::BeginDate)->Value()),
               End = VarToFloatOrZero(O->FieldByName(BookField::EndDate)->Value());
  if (S.Packet)
    return L.CheckAbodePackets(Set, Begin, End, Room.RoomPlacingId, Room.RoomCategoryId, Place.TouristTypeId, S.Packets);
  const Variant Service = Get(S.Row, BookField::ServiceId);
  return VarIsEmptyValue(Service) ||
         L.CheckServicePeriod(Set, Begin, End, Service, Place.TouristTypeId, Room.RoomCategoryId, Room.RoomPlacingId,
                              Variant::Null());
}

bool TvkoOrderBookAbodeOrderTouristTransmigrationDialog::TargetPlaceAllowed(const QTreeWidgetItem* Source,
                                                                           const QTreeWidgetItem* Target) const {
  const TvkoTransmigrationPlace *S = PlaceOf(Source), *T = PlaceOf(Target);
  const TvkoTransmigrationRoom *SR = RoomOf(Source), *TR = RoomOf(Target);
  if (!S || !T || !T->IsMain || VarSameValues(SR->RoomId, TR->RoomId)) return false;
  // Neither tourist may already stay in the other's room.
  for (const TvkoTransmigrationPlace& P : TR->Places)
    if (VarSameValues(P.TouristId, S->TouristId)) return false;
  for (const TvkoTransmigrationPlace& P : SR->Places)
    if (VarSameValues(P.TouristId, T->TouristId)) return false;
  // Each tourist's age fits the other's place; a tourist without a place never exchanges.
  TpulCustomClientDataSet* Types = FindVkcLookup("cdsTouristTypeLookup");
  if (!Types || VarToIntOrZero(S->TouristTypeId) == 2 || VarToIntOrZero(T->TouristTypeId) == 2) return false;
  TDataSet* O = FBox->GetDataFrame()->GetDataSet();
  auto Fits = [&](const TvkoTransmigrationPlace& Tourist, const TvkoTransmigrationPlace& Place) {
    TvkoTouristPlaceCheck C;
    C.BirthDate = Tourist.BirthDate;
    C.TouristTypeId = Place.TouristTypeId;
    C.BeginDate = O->FieldByName(BookField::BeginDate)->Value();
    C.EndDate = O->FieldByName(BookField::EndDate)->Value();
    C.Ages = FBox->GetHotelSetTouristAgeData();
    return CheckTouristForPlace(C, *Types);
  };
  return Fits(*S, *T) && Fits(*T, *S);
}

bool TvkoOrderBookAbodeOrderTouristTransmigrationDialog::TargetRoomAllowed(const QTreeWidgetItem* Source,
                                                                          const QTreeWidgetItem* Room) const {
  const TvkoTransmigrationPlace* S = PlaceOf(Source);
  const TvkoTransmigrationRoom *SR = RoomOf(Source), *R = RoomOf(Room);
  if (!S || !R || VarToIntOrZero(S->TouristTypeId) != 2 || VarSameValues(SR->OrderNumber, R->OrderNumber)) return false;
  TvkoTransmigrationPlace NoPlace;
  NoPlace.TouristTypeId = Variant(int32_t(2));
  for (const TvkoTransmigrationService& Sv : S->Services)
    if (!ServiceFits(Sv, *R, NoPlace)) return false;
  return true;
}

void TvkoOrderBookAbodeOrderTouristTransmigrationDialog::SourcePlaceTicked(QTreeWidgetItem* Item, bool T) {
  FChanging = true;
  for (int R = 0; R < gFrom->topLevelItemCount(); ++R) {
    QTreeWidgetItem* Room = gFrom->topLevelItem(R);
    for (int P = 0; P < Room->childCount(); ++P) {
      QTreeWidgetItem* Place = Room->child(P);
      const bool Own = Place == Item;
      if (!Own && PlaceOf(Place)->IsMain) SetTickable(Place, !T, false);
      for (int S = 0; S < Place->childCount(); ++S) {
        const TvkoTransmigrationService* Sv = ServiceOf(Place->child(S));
        if (!Sv) continue;
        // The ticked place's services may go (not the necessary ones); its packets when ticked.
        const bool Possible = Own && T && (!Sv->Necessary || Sv->Packet);
        SetTickable(Place->child(S), Possible, Possible && !Sv->Packet);
      }
    }
  }
  for (int R = 0; R < gTo->topLevelItemCount(); ++R) {
    QTreeWidgetItem* Room = gTo->topLevelItem(R);
    SetTickable(Room, T && TargetRoomAllowed(Item, Room), false);
    for (int P = 0; P < Room->childCount(); ++P) {
      QTreeWidgetItem* Place = Room->child(P);
      SetTickable(Place, T && TargetPlaceAllowed(Item, Place), false);
      for (int S = 0; S < Place->childCount(); ++S)
        if (ServiceOf(Place->child(S))) SetTickable(Place->child(S), false, false);
    }
  }
  FChanging = false;
  UpdateAction();
}

void TvkoOrderBookAbodeOrderTouristTransmigrationDialog::TargetPlaceTicked(QTreeWidgetItem* Item, bool T) {
  QTreeWidgetItem* Source = Ticked(gFrom, 1);
  if (!Source) return;
  const TvkoTransmigrationRoom *SR = RoomOf(Source), *TR = RoomOf(Item);
  const TvkoTransmigrationPlace *S = PlaceOf(Source), *Tp = PlaceOf(Item);
  FChanging = true;
  // One target place at a time; no room while a place is ticked.
  for (int R = 0; R < gTo->topLevelItemCount(); ++R) {
    QTreeWidgetItem* Room = gTo->topLevelItem(R);
    if (T) SetTickable(Room, false, false);
    for (int P = 0; P < Room->childCount(); ++P)
      if (Room->child(P) != Item && T) SetTickable(Room->child(P), false, false);
  }
  // The target's services that fit the source place may come, the source's that fit the target may go.
  for (int K = 0; K < Item->childCount(); ++K) {
    const TvkoTransmigrationService* Sv = ServiceOf(Item->child(K));
    if (!Sv) continue;
    const bool Possible = T && ServiceFits(*Sv, *SR, *S) && (!Sv->Necessary || Sv->Packet);
    SetTickable(Item->child(K), Possible, Possible && !Sv->Packet);
  }
  for (int K = 0; K < Source->childCount(); ++K) {
    const TvkoTransmigrationService* Sv = ServiceOf(Source->child(K));
    if (!Sv) continue;
    const bool Possible = !Sv->Necessary && (!T || ServiceFits(*Sv, *TR, *Tp));
    SetTickable(Source->child(K), Possible, Possible && IsChecked(Source->child(K)));
  }
  FChanging = false;
  if (!T) SourcePlaceTicked(Source, true);
  UpdateAction();
}

void TvkoOrderBookAbodeOrderTouristTransmigrationDialog::TargetRoomTicked(QTreeWidgetItem* Item, bool T) {
  QTreeWidgetItem* Source = Ticked(gFrom, 1);
  if (!Source) return;
  FChanging = true;
  // Moving into a room takes all the tourist's services.
  for (int K = 0; K < Source->childCount(); ++K)
    if (ServiceOf(Source->child(K))) SetTickable(Source->child(K), !T, T);
  for (int R = 0; R < gTo->topLevelItemCount(); ++R) {
    QTreeWidgetItem* Room = gTo->topLevelItem(R);
    if (Room != Item) SetTickable(Room, !T && TargetRoomAllowed(Source, Room), false);
    for (int P = 0; P < Room->childCount(); ++P) SetTickable(Room->child(P), !T && TargetPlaceAllowed(Source, Room->child(P)), false);
  }
  FChanging = false;
  UpdateAction();
}

void TvkoOrderBookAbodeOrderTouristTransmigrationDialog::TickChanged(QTreeWidget* Tree, QTreeWidgetItem* Item) {
  const bool T = Item->checkState(colCheck) == Qt::Checked;
  const int L = Level(Item);
  if (Tree == gFrom && L == 1) SourcePlaceTicked(Item, T);
  else if (Tree == gTo && L == 1) TargetPlaceTicked(Item, T);
  else if (Tree == gTo && L == 0) TargetRoomTicked(Item, T);
  UpdateAction();
}

void TvkoOrderBookAbodeOrderTouristTransmigrationDialog::UpdateAction() {
  const bool Source = Ticked(gFrom, 1) != nullptr;
  bTransmigration->setEnabled((Source && (Ticked(gTo, 1) || Ticked(gTo, 0))) || (!Source && Ticked(gTo, 0)));
}

bool TvkoOrderBookAbodeOrderTouristTransmigrationDialog::ExecuteTransmigration() {
  QTreeWidgetItem* Source = Ticked(gFrom, 1);
  QTreeWidgetItem *TargetPlace = Ticked(gTo, 1), *TargetRoom = Ticked(gTo, 0);
  if (!Source || (!TargetPlace && !TargetRoom)) return false;
  // Services and packets that cannot go are named first.
  const std::string Break = "\n\r";
  std::string Left;
  auto ListLeft = [&](QTreeWidgetItem* Place) {
    std::string Lines;
    for (int K = 0; K < Place->childCount(); ++K) {
      QTreeWidgetItem* I = Place->child(K);
      const TvkoTransmigrationService* Sv = ServiceOf(I);
      if (!Sv || (I->flags() & Qt::ItemIsUserCheckable)) continue;
      Lines += Break + "- " + (Sv->Packet ? "Пакет: " + PacketNames(Sv->Packets)
                                          : I->text(colName).toStdString() + ": " + I->text(colKind).toStdString());
    }
    return Lines;
  };
  const std::string FromLines = ListLeft(Source);
  const std::string ToLines = TargetPlace ? ListLeft(TargetPlace) : std::string();
  if (!FromLines.empty() || !ToLines.empty()) {
    Left = Break + RoomOf(Source)->Description + " ->" + FromLines;
    if (TargetPlace) Left += Break + "<- " + RoomOf(TargetPlace)->Description + ToLines;
    Left += Break;
    if (!ConfirmWarning(Format("Невозможно перенести услуги и пакеты: %s Продолжить?", {Variant(Left)}))) return false;
  }
  auto TickedServices = [&](QTreeWidgetItem* Place) {
    std::vector<const TvkoTransmigrationService*> List;
    for (int K = 0; Place && K < Place->childCount(); ++K)
      if (ServiceOf(Place->child(K)) && IsChecked(Place->child(K))) List.push_back(ServiceOf(Place->child(K)));
    return List;
  };
  // The move's own save point: a failure leaves the book as the move found it.
  auto* Orders = dynamic_cast<TpulCustomClientDataSet*>(FBox->GetDataFrame()->GetDataSet());
  const int32_t Point = Orders->SavePoint();
  bool Done = false;
  try {
    Done = TargetPlace ? FBox->TransmigrateExchange(*RoomOf(Source), *PlaceOf(Source), TickedServices(Source),
                                                    *RoomOf(TargetPlace), *PlaceOf(TargetPlace),
                                                    TickedServices(TargetPlace), eServiceOnly->isChecked())
                       : FBox->TransmigrateIntoRoom(*RoomOf(Source), *PlaceOf(Source), *RoomOf(TargetRoom));
  } catch (...) {
    if (FBox->GetDataFrame()->IsEditing()) FBox->GetDataFrame()->Cancel();
    if (Orders->SavePoint() != Point) Orders->SetSavePoint(Point);
    throw;
  }
  if (!Done) {
    if (FBox->GetDataFrame()->IsEditing()) FBox->GetDataFrame()->Cancel();
    if (Orders->SavePoint() != Point) Orders->SetSavePoint(Point);
    return false;
  }
  // The trees show the book as it now is, started again from the room the dialog was opened on.
  FOnPlace = false;
  BuildTrees();
  return true;
}

bool ExecuteTouristTransmigrationDialog(TvkoOrderBookAbodeOrderEditBox& Box, const Variant& RoomId,
                                        const Variant& PlaceId) {
  auto* Orders = dynamic_cast<TpulCustomClientDataSet*>(Box.GetDataFrame()->GetDataSet());
  if (!Orders || !Orders->Active()) return false;
  // What the user changed before stays: applied first, it is on the near side of the save point.
  if (!Box.ApplyPendingRows()) return false;
  const int32_t Point = Orders->SavePoint();
  QPointer<TvkoOrderBookAbodeOrderTouristTransmigrationDialog> Dialog =
      TpulForm::Create<TvkoOrderBookAbodeOrderTouristTransmigrationDialog>();
  struct TRelease {
    QPointer<TvkoOrderBookAbodeOrderTouristTransmigrationDialog>& D;
    ~TRelease() {
      if (D) D->deleteLater();
    }
  } Release{Dialog};
  // Cancel (or anything going wrong) returns the orders to where the dialog found them.
  auto Restore = [&] {
    if (Box.GetDataFrame()->IsEditing()) Box.GetDataFrame()->Cancel();
    if (Orders->SavePoint() != Point) Orders->SetSavePoint(Point);
  };
  try {
    Dialog->Setup(Box, RoomId, PlaceId);
    if (Dialog->ShowModal() != mrOk) {
      Restore();
      return false;
    }
  } catch (...) {
    Restore();
    throw;
  }
  return true;
}
