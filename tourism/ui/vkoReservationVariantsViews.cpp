// The reservation-variants views: their columns, and the handlers that read the host's variants
// model, offers and reservation lines.
#include "tourism/ui/vkoReservationVariantsViews.h"

#include <QHeaderView>
#include <QPointer>

#include <map>
#include <memory>

#include "clientdata/pulDBClient.h"
#include "controls/grid/garEditProperties.h"
#include "controls/grid/garGridDBDataController.h"
#include "controls/grid/garGridDBTableView.h"
#include "controls/grid/garGridFieldValue.h"
#include "controls/pulDialogs.h"
#include "controls/pulVclUtils.h"
#include "framework/select/garOleCtrls.h"
#include "orders/hotel/reservation/vkoAbodeReservationDialogOwner.h"
#include "orders/hotel/reservation/vkoAbodeReserveManager.h"
#include "orders/model/vkoReferenceBookItems.h"
#include "orders/model/vkoReservationVariants.h"
#include "framework/garReferenceLookup.h"
#include "runtime/pulCodePage.h"
#include "runtime/pulExceptions.h"
#include "runtime/pulStrUtils.h"
#include "runtime/pulSysUtils.h"
#include "runtime/pulVariants.h"
#include "tourism/common/vkcCommonLookups.h"
#include "tourism/common/vkcDisplayTexts.h"
#include "tourism/reference/vkcCommonHints.h"
#include "tourism/ui/vkcGridStyles.h"
#include "tourism/ui/vkcLookupItems.h"

namespace {

// The looks of the common styles these views use beside the shared ones.
const TgarContentStyle& InfoStyle() {
  // Built once on first use and kept for the life of the program. The style handlers return the
  // address of this object, so it must not be a temporary.
  static const TgarContentStyle S = [] {
    TgarContentStyle T;
    T.TextColor = 0xFF0000FF;  // clBlue
    return T;
  }();
  return S;
}
const TgarContentStyle& WarningStyle() {
  static const TgarContentStyle S = [] {
    TgarContentStyle T;
    T.Bold = true;
    return T;
  }();
  return S;
}
const TgarContentStyle& InactiveStrikeOutStyle() {
  static const TgarContentStyle S = [] {
    // A copy of the shared inactive style, so setting the strike-out here leaves the shared one as
    // it is. The copy is made once: a later change to srInactive does not reach it.
    TgarContentStyle T = VkcStyles().srInactive;
    T.StrikeOut = true;
    return T;
  }();
  return S;
}

// C and R are the controller and the record index in it, the pair each handler below is given.
// Handlers read fields through it by name, including some that have no column here, such as
// HSStatus.
Variant Value(const TgarGridDBDataController* C, int R, const char* Field) { return GridFieldValue(C, R, Field); }

// The host of a view's rows: found from the view (a detail copy's own, else the pattern's) up.
IvkoAbodeReservationDialogOwner* HostOf(const TgarGridDBDataController* C) {
  // Stays null for a null controller or one whose parent is not a widget. Callers test the result,
  // since a view may be asked for texts with no host above it.
  IvkoAbodeReservationDialogOwner* Host = nullptr;
  if (C) GetParentInterface(qobject_cast<QWidget*>(C->QObject::parent()), Host);
  return Host;
}

// Without a host the caller gets a default-built record, so a member such as ShowAllOffers can be
// read straight from the result with no test for null.
TvkoReservationVariantsGridInfo GridInfoOf(IvkoAbodeReservationDialogOwner* Host) {
  TvkoReservationVariantsGridInfo Info;
  if (Host) Host->GetGridInfo(Info);
  return Info;
}

// Values a view keeps per record for its unbound columns (the rooms to book, the old price), by
// controller; forgotten with the controller (the columns that hold them may go first).
class TRecordValues {
public:
  // A controller or record with nothing stored reads as Null. The lookup uses find and not the
  // index operator, so reading adds no entries to the map.
  Variant Get(const TgarGridDBDataController* C, int R) const {
    auto It = FValues->find(C);
    if (It == FValues->end()) return Variant::Null();
    auto V = It->second.find(R);
    return V == It->second.end() ? Variant::Null() : V->second;
  }
  void Set(const TgarGridDBDataController* C, int R, const Variant& V) {
    // The cleanup is connected on a controller's first write only. The write below then creates
    // its entry, so later calls find it and do not connect again.
    if (!FValues->count(C))
      QObject::connect(C, &QObject::destroyed, [Values = std::weak_ptr<TMap>(FValues), C] {
        // The weak pointer keeps this connection from holding the map alive; if the map went
        // first, lock gives null and nothing is done. C serves only as a key here and must not be
        // dereferenced, because the object is already being destroyed.
        if (auto Alive = Values.lock()) Alive->erase(C);
      });
    (*FValues)[C][R] = V;
  }

private:
  using TMap = std::map<const TgarGridDBDataController*, std::map<int, Variant>>;
  // Shared only so that the destroyed handler can watch it through a weak pointer.
  std::shared_ptr<TMap> FValues = std::make_shared<TMap>();
};

// The variant index of a row of a variants view: the host's model loads the row's offer the first
// time it is asked (or again after the model was cleared). -1 without a model or a row Id.
int32_t VariantIndexOf(const TgarGridDBDataController* C, int R) {
  IvkoAbodeReservationDialogOwner* Host = HostOf(C);
  TvkoReservationVariantsData* Data = Host ? Host->GetReservationVariants() : nullptr;
  const Variant Id = Value(C, R, "Id");
  // Every failure gives -1, and callers that show the index turn that into Null.
  if (!Data || VarIsEmptyValue(Id)) return -1;
  static std::map<const TvkoReservationVariantsData*, std::map<int64_t, int32_t>> Loaded;
  std::map<int64_t, int32_t>& Indexes = Loaded[Data];
  const int64_t Key = VarToInt64OrZero(Id);
  if (auto It = Indexes.find(Key); It != Indexes.end())
    if (const TvkoMasterLineInfo* Line = Data->Line(It->second); Line && Line->Key == Key) return It->second;
  auto* Offers = dynamic_cast<TpulCustomClientDataSet*>(C->DataSet());
  // This exit and the failed Locate below store nothing, so the next call for the same row tries
  // again.
  if (!Offers || !Offers->Active()) return -1;
  // A cursor of its own: loading reads the offer's nested rows without moving the host's.
  TpulClientDataSet Clone;
  Clone.CloneCursor(Offers, true);
  // LoadVariants is handed the clone itself, so the clone must stand on the offer's row before the
  // call.
  if (!Clone.Locate("Id", Id, 0)) return -1;
  const int32_t Index = Data->LoadVariants(Clone);
  Indexes[Key] = Index;
  return Index;
}

// The same model that VariantIndexOf fills. Callers take the model from here and the index from
// there, and need both to refer to one host.
TvkoReservationVariantsData* VariantsOf(const TgarGridDBDataController* C) {
  IvkoAbodeReservationDialogOwner* Host = HostOf(C);
  return Host ? Host->GetReservationVariants() : nullptr;
}

// The place index of a row of a place view (its master row's variant, its tourist type and Id).
int32_t PlaceIndexOf(const TgarGridDBDataController* C, int R) {
  // A place row has no variant of its own: it is reached through the master controller and the
  // master record this detail hangs under. A view that is not a detail has no master and gets -1.
  TgarGridDBDataController* Master = C->MasterController();
  TvkoReservationVariantsData* Data = VariantsOf(C);
  if (!Master || !Data) return -1;
  // This may load the offer into the model, so the search for the place below runs on a variant
  // that is already there.
  const int32_t Line = VariantIndexOf(Master, C->MasterRecordIndex());
  if (Line < 0) return -1;
  return FindPlaceInLine(*Data, Line, Value(C, R, "TouristTypeId"), VarToInt64OrZero(Value(C, R, "Id")));
}

// A missing or empty status reads as 0, which matches none of the codes tested below, so such a
// row gets no status text and no status colour.
int32_t Status(const TgarGridDBDataController* C, int R) { return VarToIntDef(Value(C, R, "Status"), 0); }

// An empty Field makes an unbound column, whose value comes from the OnGetUnboundValue handler the
// caller sets.
TgarGridColumn* AddColumn(TgarGridDBTableView* View, const char* Field, const char* Name, const char* Caption, int Width,
                          bool Visible = true) {
  TgarGridColumn* Column = View->AddColumn(Field, Name);
  Column->Caption = Caption;
  Column->Width = Width;
  Column->Visible = Visible;
  // Columns start read-only even where the view allows editing. Only gvMasterRoomQuantity turns
  // this back on.
  Column->Editing = false;
  return Column;
}

// Gives null when there is no repository or no item of that name, and the column is then left
// without properties.
TgarEditProperties* ItemProperties(const char* Item) {
  TvkcCommonRepository* Repository = FindVkcRepository();
  TgarEditRepositoryItem* I = Repository ? Repository->FindItem(Item) : nullptr;
  return I ? I->Properties() : nullptr;
}

// A text unbound column: the value a text the row's handler gives (it sorts and filters as text).
TgarGridColumn* AddTextColumn(TgarGridDBTableView* View, const char* Name, const char* Caption, int Width,
                              std::function<std::string(const TgarGridDBDataController*, int)> Text) {
  TgarGridColumn* Column = AddColumn(View, "", Name, Caption, Width);
  // Text is copied into both handlers, so the caller may pass a temporary lambda. It runs for the
  // value and again for the display, so it should give the same result for the same row and must
  // not capture locals by reference.
  Column->OnGetUnboundValue = [Text](TgarGridDBDataController* C, int R) { return Variant(Text(C, R)); };
  Column->OnGetDisplayText = Text;
  Column->Alignment = int(Qt::AlignLeft | Qt::AlignVCenter);
  return Column;
}

// The room quantity the user typed: the reservation line of the row, with the one-tour rule of a
// host collecting a request (the steps of the quantity change).
void RoomQuantityChanged(TgarGridDBDataController* C, int R, int32_t Quantity, int QuantityItem) {
  // Either the change goes through or EAbort is thrown before any line is touched. The column's
  // OnSetUnboundValue relies on that exception to put the earlier number back.
  IvkoAbodeReservationDialogOwner* Host = HostOf(C);
  TvkoAbodeReserveManager* Manager = Host ? Host->GetReserveManager() : nullptr;
  if (!Manager) return;
  const int32_t Data = VariantIndexOf(C, R);
  const int64_t Key = VarToInt64Def(Value(C, R, "Id"), -1);
  const Variant Tour = Value(C, R, "TourId"), TourPoint = Value(C, R, "TourPointId");
  // An empty quantity and a stored -1 both mean the availability is not known; the availability
  // column draws the stored -1 as "?".
  const int32_t Available = VarToIntDef(Value(C, R, "Quantity"), -1);
  bool OneTour = Host->GetRequestMode();
  if (OneTour) {
    // The rule compares with the lines already collected, so the first line may be of any tour.
    // With a line of tour 7 present, a quantity typed on an offer of tour 9 is refused; an offer
    // of tour 7 goes on to the tour point test.
    if (Manager->Count() > 0 && !VarSameValues(Manager->TourId(), Tour)) {
      ShowError(ReservationOneTourText);
      throw EAbort();
    }
    if (Manager->Count() > 0 && !VarSameValues(Manager->TourPointId(), TourPoint)) {
      ShowError(ReservationOneTourPointText);
      throw EAbort();
    }
    // An offer whose availability is known may go on as a booking, when the host agrees.
    if (Available != -1) {
      // A refusal here drops the typed number as the rules above do. On agreement OneTour is
      // cleared, so the single-grid step after SetLineQuantity applies to this change as to any
      // booking.
      if (!Host->ConfirmLeaveRequestMode(false)) throw EAbort();
      OneTour = false;
    }
  }
  bool OtherGrid = false;
  // Worked out before SetLineQuantity, which may change the list being read. Lines that have no
  // controller do not count as another grid's.
  for (const TvkoAbodeReserveLine& L : Manager->Lines()) OtherGrid = OtherGrid || (L.DataController && L.DataController != C);
  Manager->SetLineQuantity(Data, Value(C, R, "BeginDateExact"), Key, Value(C, R, "OrderAmount"), Value(C, R, "HotelQuotaId"),
                           Value(C, R, "BlockId"), Tour, TourPoint, Quantity, QuantityItem, C, R, OtherGrid);
  Host->TourChanged(Tour);
  // While a request is still being collected, lines from several grids may stand together; the
  // same holds for a host that does not ask for SingleGridLines.
  if (OneTour || !GridInfoOf(Host).SingleGridLines) return;
  // Lines come from one grid only: another grid's quantities are cleared after this event, its
  // lines go now.
  if (Manager->Count() > 0 && Manager->Line(0).DataController && Manager->Line(0).DataController != C)
    Manager->PostponeClearAllQuantities(Manager->Line(0).DataController, QuantityItem);
  for (int I = Manager->Count() - 1; I >= 0; --I)
    if (Manager->Line(I).DataController != C) Manager->Delete(I);
}

}  // namespace

// The handlers capture neither View nor Ctl: each works from the controller passed to it and finds
// the host anew on each call. This lets the same handlers serve the pattern and its detail copies,
// so do not capture a view, a column or a host in them.
void SetupReservationVariantsView(TgarGridDBTableView* View) {
  TgarGridDBDataController* Ctl = View->DataController();
  Ctl->SetKeyFieldNames("Id");
  // As a detail, the view ties its rows to the master row by room category.
  Ctl->SetMasterKeyFieldNames("RoomCategoryId");
  View->OptionsBehavior.AlwaysShowEditor = true;
  View->OptionsData.Editing = true;
  View->OptionsData.Inserting = View->OptionsData.Appending = View->OptionsData.Deleting = false;
  View->header()->setMinimumHeight(20);
  auto Values = std::make_shared<TRecordValues>();

  // The first column is a shown one: group rows write their text from it.
  TgarGridColumn* Actions = AddColumn(View, "CacheTableId", "gvMasterActions", " ", 40);
  // The empty text keeps the CacheTableId value out of the cell.
  Actions->OnGetDisplayText = [](const TgarGridDBDataController*, int) { return std::string(); };
  // The variant of the row in the host's model.
  TgarGridColumn* Index = AddColumn(View, "", "gvMaster_Id", " ", 40, false);
  // Reading this column can load the row's offer into the host's model, so it is not a plain read.
  // Null stands for a row without a variant.
  Index->OnGetUnboundValue = [](TgarGridDBDataController* C, int R) {
    const int32_t I = VariantIndexOf(C, R);
    return I < 0 ? Variant::Null() : Variant(I);
  };
  AddColumn(View, "Id", "gvMaterId", " ", 60, false);
  // The check picture on an offer paid at the hotel, nothing on others (a flag's column drew a
  // check box on every offer).
  TgarGridColumn* Arrival = AddColumn(View, "OnArrivalPayment", "gvMasterOnArrivalPayment", " ", 28);
  DrawBooleanImageCell(Arrival);
  Arrival->OnGetHint = [](const TgarGridDBDataController* C, int R) {
    return VarToBoolDef(Value(C, R, "OnArrivalPayment"), false) ? std::string("Оплата на месте") : std::string();
  };
  // Sort is the place in the sort order and Group the grouping level, -1 for none. The sort places
  // are shared with columns set up further down: hotel 0, room type 1, category 2, start date 3,
  // nights 4, placing 5, price 6, tour 7. A new sorted column needs a place that fits this row of
  // numbers.
  struct TLookupColumn {
    const char *Field, *Name, *Caption, *Item;
    int Width, Sort, Group;
  };
  for (const TLookupColumn& L : {TLookupColumn{"TourId", "gvMasterTourId", "Тур", "erTourLookup", 160, 7, -1},
                                 TLookupColumn{"HotelId", "gvMasterHotelId", "Объект размещения", "erHotelLookup", 160, 0, 0},
                                 TLookupColumn{"RoomTypeId", "gvMasterRoomTypeId", "Тип номера", "erRoomTypeLookup", 120, 1, 1},
                                 TLookupColumn{"RoomCategoryId", "gvMasterRoomCategoryId", "Категория номера",
                                               "erHotelRoomCategoryLookup", 160, 2, 2},
                                 TLookupColumn{"RoomPlacingId", "gvMasterRoomPlacingId", "Вариант размещения",
                                               "erRoomPlacingLookup", 300, 5, -1}}) {
    // A column used for grouping is hidden as a column, because its value stands in the group
    // rows: hotel, room type and category are hidden, tour and placing are shown.
    TgarGridColumn* Column = AddColumn(View, L.Field, L.Name, L.Caption, L.Width, L.Group < 0);
    Column->Properties = ItemProperties(L.Item);
    Column->Alignment = int(Qt::AlignLeft | Qt::AlignVCenter);
    Column->SortOrder = soAscending;
    Column->SortIndex = L.Sort;
    Column->GroupIndex = L.Group;
  }
  TgarGridColumn* Begin = AddColumn(View, "BeginDateExact", "gvMasterBeginDateExact", "Дата с", 145);
  TgarGridColumn* End = AddColumn(View, "EndDateExact", "gvMasterEndDateExact", "Дата по", 145);
  for (TgarGridColumn* Column : {Begin, End}) Column->Properties = ItemProperties("erDateTime");
  Begin->SortOrder = soAscending;
  Begin->SortIndex = 3;
  TgarGridColumn* Nights = AddColumn(View, "OrderAmount", "gvMasterOrderAmount", "Суток", 55);
  Nights->SortOrder = soAscending;
  Nights->SortIndex = 4;
  // A row whose hotel set could not be read shows so instead of its packets.
  auto SetError = [](const TgarGridDBDataController* C, int R) { return VarToIntDef(Value(C, R, "HSStatus"), 0) < 0; };
  TgarGridColumn* Packets = AddTextColumn(View, "gvMasterPackets", "Пакеты", 120, [SetError](const TgarGridDBDataController* C, int R) {
    // Tested before the model is asked, so the error text shows even without a host, and a row
    // with a broken set is not loaded just to draw this cell.
    if (SetError(C, R)) return std::string("Ошибка набора услуг");
    TvkoReservationVariantsData* Data = VariantsOf(C);
    return Data ? LinePacketsText(*Data, VariantIndexOf(C, R)) : std::string();
  });
  Packets->Name = "gvMasterPackets";
  Packets->OnGetHint = [SetError](const TgarGridDBDataController* C, int R) {
    if (SetError(C, R)) return std::string("Ошибка набора услуг");
    TvkoReservationVariantsData* Data = VariantsOf(C);
    return Data ? LinePacketsHint(*Data, VariantIndexOf(C, R)) : std::string();
  };
  TgarGridColumn* Services = AddTextColumn(View, "gvMasterServices", "Услуги", 120, [](const TgarGridDBDataController* C, int R) {
    TvkoReservationVariantsData* Data = VariantsOf(C);
    return Data ? LineRoomServicesText(*Data, VariantIndexOf(C, R)) : std::string();
  });
  Services->OnGetHint = [](const TgarGridDBDataController* C, int R) {
    TvkoReservationVariantsData* Data = VariantsOf(C);
    return Data ? LineRoomServicesHint(*Data, VariantIndexOf(C, R)) : std::string();
  };

  TgarGridColumn* Prices = AddColumn(View, "Cost", "gvMasterPrices", "Стоимость", 170);
  Prices->SortOrder = soAscending;
  Prices->SortIndex = 6;
  Prices->OnGetDisplayText = [](const TgarGridDBDataController* C, int R) {
    const Variant Cost = Value(C, R, "Cost");
    // A cost wins over the status: the "not found" texts appear only in a cell that has no cost to
    // show. Any other status without a cost leaves the cell blank.
    if (!VarIsEmptyValue(Cost)) return FormatMoneyText(Cost, Value(C, R, "CurrencyId"), true, false);
    switch (Status(C, R)) {
    case 5: return std::string(ReservationRateNotFoundText);
    case 2: return std::string(ReservationPriceNotFoundText);
    default: return std::string();
    }
  };
  Prices->OnGetHint = [](const TgarGridDBDataController* C, int R) {
    // A price that needs checking says so first; the promotion hint is given only for status 1.
    if (Status(C, R) == 11) return std::string("Цена требует уточнения");
    if (Status(C, R) == 1 && VarToIntDef(Value(C, R, "WithinPromoAction"), 0) > 0) return std::string("Цена по промоакции");
    return std::string();
  };
  // The price the offer had when it was found (kept by the host's price list through the column).
  TgarGridColumn* OldPrices = AddColumn(View, "", "gvMasterOldPrices", "Старая стоимость", 110, false);
  OldPrices->OnGetUnboundValue = [Values](TgarGridDBDataController* C, int R) { return Values->Get(C, R); };
  OldPrices->OnSetUnboundValue = [Values](TgarGridDBDataController* C, int R, const Variant& V) { Values->Set(C, R, V); };
  OldPrices->OnGetDisplayText = [Values](const TgarGridDBDataController* C, int R) {
    const Variant Old = Values->Get(C, R);
    return VarIsEmptyValue(Old) ? std::string() : FormatMoneyText(Old, GridInfoOf(HostOf(C)).CurrencyId, true, false);
  };
  OldPrices->Alignment = int(Qt::AlignRight | Qt::AlignVCenter);
  AddColumn(View, "Status", "gvMasterStatus", "", 40, false);
  AddColumn(View, "CurrencyId", "gvMasterCurrencyId", "", 40, false);
  TgarGridColumn* Avail = AddColumn(View, "Quantity", "gvMasterAvailQuantity", "Доступное количество номеров", 215);
  Avail->OnGetDisplayText = [](const TgarGridDBDataController* C, int R) {
    const Variant Q = Value(C, R, "Quantity");
    if (VarIsEmptyValue(Q)) return std::string();
    // Three forms: no value is blank, -1 is "?", and a known number is shown as it is. With
    // StopSaleConfirm set, 4 rooms read "4/?".
    if (VarToIntDef(Q, 0) == -1) return std::string("?");
    return VarToStr(Q) + (VarToBoolDef(Value(C, R, "StopSaleConfirm"), false) ? "/?" : "");
  };
  Avail->Alignment = int(Qt::AlignRight | Qt::AlignVCenter);

  // The rooms to book: the value shown is the row's; a typed number sets its reservation line.
  TgarGridColumn* Rooms = AddColumn(View, "", "gvMasterRoomQuantity", "Количество номеров", 140);
  auto* Spin = new TgarSpinEditProperties(View);
  // Zero is the lowest entry, so a negative number of rooms cannot be entered through the editor.
  Spin->SetMinValue(0);
  Spin->SetMaxValue(100000000000.0);
  Rooms->Properties = Spin;
  Rooms->EditKind = ekNumber;
  Rooms->Editing = true;
  Rooms->Alignment = int(Qt::AlignRight | Qt::AlignVCenter);
  Rooms->OnGetUnboundValue = [Values](TgarGridDBDataController* C, int R) { return Values->Get(C, R); };
  // The lines' own writes (a clear writes Null, the kept row its number again) only show; a new
  // number is the user's and runs the change.
  Rooms->OnSetUnboundValue = [Values](TgarGridDBDataController* C, int R, const Variant& V) {
    // Read before the new value replaces it, for the comparison and for the way back if the change
    // is refused.
    const Variant Before = Values->Get(C, R);
    // Stored before the change runs. If the change writes the same number to this row again, the
    // comparison below finds no difference and returns, so the change does not start a second time
    // inside itself.
    Values->Set(C, R, V);
    if (VarIsEmptyValue(V) || VarSameValues(Before, V)) return;
    // Found by name in C, since C may be a detail copy with columns of its own. Its index goes
    // along as the item whose quantities are cleared later.
    TgarGridColumn* Self = C->ColumnByName("gvMasterRoomQuantity");
    try {
      RoomQuantityChanged(C, R, VarToIntDef(V, 0), C->IndexOfColumn(Self));
    } catch (...) {
      Values->Set(C, R, Before);  // the rule refused: the number typed goes
      // Thrown on so that the caller also learns the edit failed; catching it here is only for
      // restoring the number.
      throw;
    }
  };
  Rooms->OnGetDisplayText = [Values](const TgarGridDBDataController* C, int R) {
    const Variant V = Values->Get(C, R);
    // Zero and no value both show as a blank cell.
    return VarIsEmptyValue(V) || VarToIntDef(V, 0) == 0 ? std::string() : VarToStr(V);
  };
  AddColumn(View, "", "gvMasterRoomNumberList", "Номера номеров", 120, false)->OnGetUnboundValue =
      [](TgarGridDBDataController*, int) { return Variant::Null(); };
  AddColumn(View, "", "gvMasterRoomIdList", "", 60, false)->OnGetUnboundValue = [](TgarGridDBDataController*, int) {
    return Variant::Null();
  };
  TgarGridColumn* Quota = AddColumn(View, "HotelQuotaShortName", "gvMasterHotelQuotaName", "Квота", 100);
  Quota->OnGetHint = [](const TgarGridDBDataController* C, int R) {
    std::string Hint = VarToStr(Value(C, R, "HotelQuotaShortName"));
    const Variant Number = Value(C, R, "HotelContractDocNumber"), Date = Value(C, R, "HotelContractDocDate");
    // The contract goes on a second line of the hint, and only when the row has a contract number.
    if (!VarIsEmptyValue(Number))
      Hint += "\r\n" + Format("Договор №%s от %s", {Number, Variant(VarIsEmptyValue(Date) ? std::string()
                                                                                       : FormatDateText(TDateTime(VarToFloatOrZero(Date))))});
    return Hint;
  };
  AddColumn(View, "BlockGroupShortName", "gvMasterBlockName", "Блок", 100, false);
  // Hidden columns named by their field: BlockId becomes gvMasterBlockId. Code that looks them up
  // by name depends on that form.
  for (const char* Field : {"WithinPromoAction", "BeginDate", "EndDate", "HotelContractDocNumber", "HotelContractDocDate",
                            "StopSaleConfirm", "HotelQuotaId", "BlockId", "ACTOfferId", "TourPointId", "HotelContractId"})
    AddColumn(View, Field, (std::string("gvMaster") + Field).c_str(), "", 60, false);

  // The placing with the tourists beyond its seats, and its hint with the tourists without a place.
  TgarGridColumn* Placing = Ctl->ColumnByName("gvMasterRoomPlacingId");
  auto Surplus = [](const TgarGridDBDataController* C, int R) {
    IvkoAbodeReservationDialogOwner* Host = HostOf(C);
    const int32_t Tourists = Host ? Host->GetTouristsPerRoom() : 0;
    TpulCustomClientDataSet* Placings = FindVkcLookup("cdsRoomPlacingLookup");
    const Variant Id = Value(C, R, "RoomPlacingId");
    // Zero, meaning nobody is left over, is also the answer when the number of tourists, the
    // placing or the lookup is not known, so no surplus is shown on a guess.
    if (Tourists <= 0 || !Placings || VarIsEmptyValue(Id)) return 0;
    // The lookup is opened on first need. The search then moves a clone, so other users of the
    // same lookup keep their position.
    if (!Placings->Active()) Placings->Open();
    TpulClientDataSet Clone;
    Clone.CloneCursor(Placings, true);
    if (!Clone.Locate("Id", Id, 0)) return 0;
    // A field the lookup lacks, or an empty one, counts as no seats.
    auto Seats = [&](const char* F) { return Clone.FindField(F) ? VarToIntDef(Clone.FieldByName(F)->Value(), 0) : 0; };
    // With 4 tourists and a placing of 2 base and 1 extra seats the result is 1, and the cell ends
    // in " +1*". With 2 tourists the difference is -1, which is raised to 0.
    return std::max(0, Tourists - Seats("BaseSeatQuantity") - Seats("ExtSeatQuantity"));
  };
  Placing->OnGetDisplayText = [Surplus](const TgarGridDBDataController* C, int R) {
    std::string Text;
    GetRoomPlacingHint(Value(C, R, "RoomPlacingId"), "", Text);
    // The hint's first line serves as the cell text. A hint without a line break is taken whole,
    // because find then returns npos.
    Text = Text.substr(0, Text.find('\r'));
    if (const int32_t N = Surplus(C, R); N > 0) Text += " +" + std::to_string(N) + "*";
    return Text;
  };
  Placing->OnGetHint = [Surplus](const TgarGridDBDataController* C, int R) {
    std::string Hint;
    GetRoomPlacingHint(Value(C, R, "RoomPlacingId"), "", Hint);
    if (const int32_t N = Surplus(C, R); N > 0) Hint += "\r\nТурист без места: " + SelectPluralForm(N, "место|места|мест", true);
    // The ages of a tourist without a place, from the offer's hotel set.
    IvkoAbodeReservationDialogOwner* Host = HostOf(C);
    // Taken from the host's offers and not from C's own data set. The clone below keeps the host's
    // cursor in place.
    TDataSource* Offers = Host ? Host->GetOffersData() : nullptr;
    auto* O = Offers ? dynamic_cast<TpulCustomClientDataSet*>(Offers->DataSet()) : nullptr;
    if (O && O->Active()) {
      TpulClientDataSet Clone;
      Clone.CloneCursor(O, true);
      if (Clone.Locate("Id", Value(C, R, "Id"), 0)) {
        auto Age = [&](const char* F) { return Clone.FindField(F) ? Clone.FieldByName(F)->Value() : Variant::Null(); };
        const Variant From = Age("InitialAge"), Till = Age("NoSeatAge");
        // One known age is enough for the line; the other is then written as 0. With only
        // NoSeatAge 5, the range reads from 0 to 5.
        if (!VarIsEmptyValue(From) || !VarIsEmptyValue(Till))
          Hint += "\r\n(Возраст туриста без места от " + SelectPluralForm(VarToIntDef(From, 0), "года|лет|лет", true) + " до " +
                  SelectPluralForm(VarToIntDef(Till, 0), "года|лет|лет", true) + ")";
      }
    }
    return Hint;
  };

  // Styles: a row whose offer failed in red, one whose price moved in the info colour; the price
  // cell by its status.
  auto RowStyle = [Values](const TgarGridDBDataController* C, int R, const TgarGridColumn* Column) -> const TgarContentStyle* {
    const int32_t S = Status(C, R);
    // Tested first, so a failed offer keeps this style whatever its price.
    if (S == -2 || S == -12) return GetRowContentStyle(C, R, Column, &VkcStyles().srWrong);
    const Variant Cost = Value(C, R, "Cost"), Old = Values->Get(C, R);
    if (!VarIsEmptyValue(Cost) && !VarIsEmptyValue(Old) && !VarSameValues(Cost, Old))
      return GetRowContentStyle(C, R, Column, &InfoStyle());
    return nullptr;
  };
  // Has to come after the last column is added, or that column gets no row style, and before the
  // two assignments below, which replace the handler for the price columns.
  for (int I = 0; I < Ctl->ColumnCount(); ++I) Ctl->Column(I)->OnGetContentStyle = RowStyle;
  Prices->OnGetContentStyle = [RowStyle](const TgarGridDBDataController* C, int R, const TgarGridColumn* Column) -> const TgarContentStyle* {
    const int32_t S = Status(C, R);
    // The first match wins: price or rate not found, then a price to be checked, then a promotion,
    // and last the row's own style. A row with status 2 and a promotion is therefore shown as
    // wrong, not in bold.
    if (S == 2 || S == 5) return GetRowContentStyle(C, R, Column, &VkcStyles().srWrong);
    if (S == 11) return GetRowContentStyle(C, R, Column, &VkcStyles().srInactive);
    if (VarToIntDef(Value(C, R, "WithinPromoAction"), 0) > 0) return GetRowContentStyle(C, R, Column, &WarningStyle());
    return RowStyle(C, R, Column);
  };
  OldPrices->OnGetContentStyle = [](const TgarGridDBDataController* C, int R, const TgarGridColumn* Column) {
    return GetRowContentStyle(C, R, Column, &InactiveStrikeOutStyle());
  };

  // The rows shown: the agency edition sees offers found (status 1 or 11); a top view of a host
  // with reservation lines may show only the offers that have one.
  auto Own = Ctl->RecordFilter;
  Ctl->RecordFilter = [Own](TgarGridDBDataController* C, int R) {
    if (Own && !Own(C, R)) return false;
    // The field is checked because Status gives 0 for a missing one, and without the check a data
    // set that has no Status would lose all its rows.
    if (GetApplicationEnvironmentKind() == 1 && C->DataSet() && C->DataSet()->FindField("Status")) {
      const int32_t S = Status(C, R);
      if (S != 1 && S != 11) return false;
    }
    // The rule about reservation lines concerns top views only; detail rows are already through.
    if (C->IsDetail()) return true;
    const Variant Id = Value(C, R, "Id");
    IvkoAbodeReservationDialogOwner* Host = HostOf(C);
    TvkoAbodeReserveManager* Manager = Host ? Host->GetReserveManager() : nullptr;
    // When the rule cannot be applied, for want of an Id or a manager, the row is shown rather
    // than hidden.
    if (VarIsEmptyValue(Id) || !Manager || GridInfoOf(Host).ShowAllOffers) return true;
    return Manager->IndexOf(VarToInt64OrZero(Id)) >= 0;
  };
  // Called last, when the columns, grouping, sorting and filter are all in place.
  Ctl->ColumnsChanged();
}

// Meant to hang under a variants view: the variant, the packets and the currency of a place come
// from the master row. Without a master the rows still show, but whatever depends on the variant
// stays empty.
void SetupReservationVariantsPlaceView(TgarGridDBTableView* View) {
  TgarGridDBDataController* Ctl = View->DataController();
  Ctl->SetKeyFieldNames("Id");
  Ctl->SetMasterKeyFieldNames("tOfferId");
  // Nothing is entered here, so all changes are turned off for the whole view.
  View->OptionsData.Editing = View->OptionsData.Inserting = View->OptionsData.Appending = View->OptionsData.Deleting = false;

  TgarGridColumn* Index = AddColumn(View, "", "gvPlace_Id", "", 40, false);
  Index->OnGetUnboundValue = [](TgarGridDBDataController* C, int R) {
    const int32_t I = PlaceIndexOf(C, R);
    return I < 0 ? Variant::Null() : Variant(I);
  };
  AddColumn(View, "Id", "gvPlaceId", "", 60, false);
  TgarGridColumn* Kind = AddColumn(View, "IsAdditional", "gvPlaceIsAdditional", "Место", 110);
  Kind->Properties = ItemProperties("erIsAdditional");
  Kind->Alignment = int(Qt::AlignLeft | Qt::AlignVCenter);
  Kind->OnGetDisplayText = [](const TgarGridDBDataController* C, int R) {
    // Tourist type 2 is decided before IsAdditional is read, so such a row says it has no seat
    // whatever that flag holds.
    if (VarToIntDef(Value(C, R, "TouristTypeId"), 0) == 2) return std::string("(Без места)");
    const Variant V = Value(C, R, "IsAdditional");
    if (VarIsEmptyValue(V)) return std::string();
    return VarToBoolDef(V, false) ? std::string("Дополнительное") : std::string("Основное");
  };
  TgarGridColumn* Type = AddColumn(View, "TouristTypeId", "gvPlaceTouristTypeId", "Тип туриста", 130);
  Type->Properties = ItemProperties("erTouristTypeLookup");
  Type->Alignment = int(Qt::AlignLeft | Qt::AlignVCenter);
  Type->OnGetDisplayText = [](const TgarGridDBDataController* C, int R) {
    const Variant V = Value(C, R, "TouristTypeId");
    // An empty tourist type marks a row for the room as a whole and not for one tourist. The
    // packets, services and hints below use the same test to choose between the variant's data and
    // the place's.
    if (VarIsEmptyValue(V)) return std::string("Весь номер");
    std::u16string Text;
    GetReferenceName(&VkcOpenLookup("cdsTouristTypeLookup"), V, VkcCurrentLanguage(), true, "Name_multilanguage", "shortname", Text);
    return WideToUtf8(Text);
  };
  AddColumn(View, "Quantity", "gvPlaceQuantity", "Кол-во", 55);
  // A place that stands for the whole room shows the variant's packets and services.
  auto WholeRoom = [](const TgarGridDBDataController* C, int R) {
    TvkoReservationVariantsData* Data = VariantsOf(C);
    return Data && PlacePricePerRoom(*Data, PlaceIndexOf(C, R));
  };
  // The variant of the master row, or -1 when the view has no master.
  auto MasterLine = [](const TgarGridDBDataController* C) {
    TgarGridDBDataController* Master = C->MasterController();
    return Master ? VariantIndexOf(Master, C->MasterRecordIndex()) : -1;
  };
  auto SetError = [](const TgarGridDBDataController* C, int R) { return VarToIntDef(Value(C, R, "HSStatus"), 0) < 0; };
  TgarGridColumn* Packets = AddTextColumn(View, "gvPlacePackets", "Пакеты", 120,
                                          [WholeRoom, MasterLine, SetError](const TgarGridDBDataController* C, int R) {
    if (SetError(C, R)) return std::string("Ошибка набора услуг");
    TvkoReservationVariantsData* Data = VariantsOf(C);
    if (!Data) return std::string();
    // A whole-room row shows the variant's packets if it is priced per room and nothing otherwise;
    // a row with a tourist type shows the packets of its own place.
    if (VarIsEmptyValue(Value(C, R, "TouristTypeId")))
      return WholeRoom(C, R) ? LinePacketsText(*Data, MasterLine(C)) : std::string();
    return PlacePacketsText(*Data, PlaceIndexOf(C, R));
  });
  Packets->OnGetHint = [SetError](const TgarGridDBDataController* C, int R) {
    if (SetError(C, R)) return std::string("Ошибка набора услуг");
    TvkoReservationVariantsData* Data = VariantsOf(C);
    // Only rows with a tourist type get a hint. A whole-room row has none, even when its cell
    // repeats the variant's packets.
    return Data && !VarIsEmptyValue(Value(C, R, "TouristTypeId")) ? PlacePacketsHint(*Data, PlaceIndexOf(C, R)) : std::string();
  };
  TgarGridColumn* Services = AddTextColumn(View, "gvPlaceServices", "Услуги", 120,
                                           [WholeRoom, MasterLine](const TgarGridDBDataController* C, int R) {
    TvkoReservationVariantsData* Data = VariantsOf(C);
    if (!Data) return std::string();
    const std::string Own = PlaceServicesText(*Data, PlaceIndexOf(C, R));
    if (!VarIsEmptyValue(Value(C, R, "TouristTypeId"))) return Own;
    // A whole-room row starts from the services of the variant's room and, when priced per room,
    // adds its own after a comma: "Завтрак" and "Трансфер" give "Завтрак, Трансфер".
    std::string Text = LineRoomServicesText(*Data, MasterLine(C));
    if (WholeRoom(C, R) && !Text.empty() && !Own.empty()) Text += ", " + Own;
    return Text;
  });
  Services->OnGetHint = [](const TgarGridDBDataController* C, int R) {
    TvkoReservationVariantsData* Data = VariantsOf(C);
    return Data && !VarIsEmptyValue(Value(C, R, "TouristTypeId")) ? PlaceServicesHint(*Data, PlaceIndexOf(C, R)) : std::string();
  };
  TgarGridColumn* Average = AddColumn(View, "AverageCost", "gvPlaceAverageCost", "Среднесуточная цена", 110, false);
  Average->OnGetDisplayText = [](const TgarGridDBDataController* C, int R) {
    const Variant V = Value(C, R, "AverageCost");
    return VarIsEmptyValue(V) ? std::string() : FormatMoneyText(V, GridInfoOf(HostOf(C)).CurrencyId, true, false);
  };
  AddColumn(View, "CurrencyId", "gvPlaceCurrencyId", "", 40, false);
  AddColumn(View, "PricePerRoom", "gvPlacePricePerRoom", "", 40, false);
  // The average price shown: the row's and the structure's costs of the place, in the master's
  // currency; none unless the price is exact.
  auto Shown = [WholeRoom](const TgarGridDBDataController* C, int R) {
    if (!VarToBoolDef(Value(C, R, "ExactPrice"), false)) return Variant::Null();
    TvkoReservationVariantsData* Data = VariantsOf(C);
    const Variant Own = Data ? PlaceServicesCost(*Data, PlaceIndexOf(C, R)) : Variant::Null();
    if (VarIsEmptyValue(Own)) return Variant::Null();
    const Variant Row = Value(C, R, "AverageCost");
    if (VarIsEmptyValue(Row)) return Own;
    // With 1000 in the row and 250 from the structure, a place priced per room gives 1250 and any
    // other gives 1000. When the row has no cost the structure's 250 has already been returned
    // above.
    return WholeRoom(C, R) ? Variant(VarToFloatOrZero(Row) + VarToFloatOrZero(Own)) : Row;
  };
  TgarGridColumn* AverCost = AddColumn(View, "", "vrReservationVariantsPlaceAverCost", "Среднесуточная цена", 110, false);
  AverCost->OnGetUnboundValue = [Shown](TgarGridDBDataController* C, int R) { return Shown(C, R); };
  AverCost->OnGetDisplayText = [Shown](const TgarGridDBDataController* C, int R) {
    const Variant V = Shown(C, R);
    return VarIsEmptyValue(V) ? std::string() : FormatMoneyText(V, Value(C, R, "CurrencyId"), true, false);
  };
  AverCost->Alignment = int(Qt::AlignRight | Qt::AlignVCenter);
  TgarGridColumn* Currency = AddColumn(View, "", "vrReservationVariantsPlaceCurrencyId", "", 40, false);
  Currency->OnGetUnboundValue = [](TgarGridDBDataController* C, int) {
    TgarGridDBDataController* Master = C->MasterController();
    return Master ? GridFieldValue(Master, C->MasterRecordIndex(), "CurrencyId") : Variant::Null();
  };
  AddColumn(View, "ExactPrice", "vrReservationVariantsPlaceExactPrice", "", 40, false);

  // The places of the variant of the master row; none while the variant has no price.
  auto Own = Ctl->RecordFilter;
  Ctl->RecordFilter = [Own](TgarGridDBDataController* C, int R) {
    if (Own && !Own(C, R)) return false;
    TgarGridDBDataController* Master = C->MasterController();
    if (!Master) return true;
    const int M = C->MasterRecordIndex();
    if (VarIsEmptyValue(GridFieldValue(Master, M, "Cost"))) return false;
    const Variant Offer = Value(C, R, "tOfferId");
    // A place without tOfferId is shown under any priced master row; one with it only under the
    // offer whose Id is the same.
    return VarIsEmptyValue(Offer) || VarSameValues(Offer, GridFieldValue(Master, M, "Id"));
  };
  Ctl->ColumnsChanged();
}

void ShowReservationColumnHint(TgarGridDBTableView* View, int ColumnIndex, const std::string& Text) {
  TgarGridDBDataController* Ctl = View->DataController();
  // An index outside the columns is ignored, so callers need not check it.
  if (ColumnIndex < 0 || ColumnIndex >= Ctl->ColumnCount()) return;
  TgarGridColumn* Column = Ctl->Column(ColumnIndex);
  View->SetFocusedColumn(Column);
  QRect Cell;
  int Record = View->FocusedRecordIndex();
  // With no focused row, the first record the filter lets through is used; a record that is
  // filtered out has no valid index. If no rows are shown, the scan is skipped and Record stays
  // negative.
  if (Record < 0 && Ctl->FilteredRecordCount() > 0)
    for (int R = 0; R < Ctl->RecordCount() && Record < 0; ++R)
      if (Ctl->IndexOfRecord(R).isValid()) Record = R;
  QPoint Corner;
  if (Record >= 0) {
    // visualRect gives viewport coordinates, so the viewport does the mapping to the screen.
    Cell = View->visualRect(Ctl->IndexOfRecord(Record, ColumnIndex));
    Corner = View->viewport()->mapToGlobal(Cell.topLeft());
  } else {
    // With no row to point at, the hint goes to the header section of the same column.
    const int X = View->header()->sectionViewportPosition(ColumnIndex);
    Corner = View->header()->viewport()->mapToGlobal(QPoint(X, 0));
  }
  // The offset places the hint a little right of and below the corner: a corner at (100, 200) puts
  // it at (105, 222). An empty text is replaced by the standard request to point at a quantity.
  ShowClientHint(Text.empty() ? std::string(ReservationPointAtQuantityText) : Text, Corner.x() + 5, Corner.y() + 22);
}

TgarGridDBDataController* SetPlaceAverageCostColumnVisible(TgarGridDBTableView* View, bool Visible,
                                                            TvkoReservationSummaryText SummaryText) {
  TgarGridDBDataController* Ctl = View->DataController();
  TgarGridColumn* Column = Ctl->ColumnByName("vrReservationVariantsPlaceAverCost");
  // A view that lacks the column is left untouched, and the caller still gets its controller.
  if (!Column) return Ctl;
  View->SetColumnVisible(Column, Visible);
  if (Visible) {
    Column->FooterKind = skSum;
    // SummaryText is moved from, so it must not be used after this line.
    Column->OnGetFooterText = std::move(SummaryText);
    if (TgarGridColumn* Kind = Ctl->ColumnByName("gvPlaceIsAdditional"))
      Kind->OnGetFooterText = [](const TgarGridColumn*) { return std::string("Среднесуточная цена:"); };
    if (TgarGridColumn* Type = Ctl->ColumnByName("gvPlaceTouristTypeId")) {
      // Rows are put in tourist type order while the average cost is shown. Hiding the column does
      // not change the sorting back.
      Type->SortOrder = soAscending;
      Type->SortIndex = 0;
    }
  } else {
    Column->FooterKind = skNone;
  }
  // The view's footer and the group footers follow the column: the sum is the reason for showing
  // them.
  View->OptionsView.Footer = Visible;
  Ctl->SetGroupFooters(Visible);
  // Must follow the changes to sorting and footers above, so that the controller takes them up
  // together.
  Ctl->ColumnsChanged();
  return Ctl;
}

// Asking for the packets may load the row's offer into the host's model, as with the index column.
// Null means there is no model.
Variant GetMasterPacketsValue(TgarGridDBDataController* Controller, int RecordIndex) {
  TvkoReservationVariantsData* Data = VariantsOf(Controller);
  return Data ? LinePacketIds(*Data, VariantIndexOf(Controller, RecordIndex)) : Variant::Null();
}
