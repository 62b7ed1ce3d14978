/*
 * Shows a dialog that moves a tourist either into another tourist's place, as an exchange, or into
 * the room of another order. One snapshot of rooms, places and services is poured into two nested
 * dataset trees, source and target, and grid filters decide which rooms a side shows. A tick in a
 * cell goes to a handler that rewrites the Check and PossibleCheck flags of both trees by the
 * rules of the move, then has the views rebuilt on the next turn of the event loop. The move reads
 * the flags back from the datasets, hands the chosen snapshot records to the edit box and rebuilds
 * the trees. Save points on the orders dataset undo a failed move, and an outer one undoes the
 * whole session when the dialog is not accepted.
 */
#include "orders/hotel/vkoAbodeOrderTransmigrationDlg.h"

#include <QAction>
#include <QCheckBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QPointer>
#include <QSplitter>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

#include <functional>

#include "clientdata/DB.h"
#include "clientdata/pulDBClient.h"
#include "controls/grid/garDataGrid.h"
#include "controls/grid/garGridColumn.h"
#include "controls/grid/garGridDBDataController.h"
#include "controls/grid/garGridDBTableView.h"
#include "controls/grid/garGridDetailChoice.h"
#include "controls/grid/garGridFieldValue.h"
#include "controls/pulDialogs.h"
#include "controls/pulForms.h"
#include "controls/pulImageList.h"
#include "tourism/hotelset/vkcHotelSetLoad.h"
#include "orders/hotel/vkoAbodeOrderEditBx.h"
#include "orders/hotel/vkoAbodeOrderRules.h"
#include "runtime/pulExceptions.h"
#include "runtime/pulSysUtils.h"
#include "runtime/pulVariants.h"
#include "tourism/cards/vkcCommonImages.h"
#include "tourism/common/vkcCommonLookups.h"
#include "tourism/common/vkcNameTexts.h"
#include "tourism/common/vkcReferenceNames.h"
#include "tourism/common/vkcTextUtils.h"
#include "tourism/ui/vkcGridStyles.h"
#include "protocol/protOrderBookData.h"

namespace BookField = protOrderBook::Field;

// A name the row does not carry gives Null, so a caller cannot tell a missing column from an empty
// one.
Variant TvkoTransmigrationService::Value(const char* Name) const {
  auto It = Row.find(Name);
  return It == Row.end() ? Variant::Null() : It->second;
}

namespace {

// The tourist type of someone who holds no place. It divides the two kinds of move:
// TargetRoomAllowed demands it of the tourist, while TargetPlaceAllowed refuses it on either side,
// so one source place can open target rooms or target places, not both.
constexpr int32_t NoPlaceType = 2;
// Index of the button's picture in the common 16x16 image list.
constexpr int TransmigrationImage = 40;

// An empty id gives an empty text without asking the lookup.
std::string LookupNameOf(const char* Lookup, const Variant& Id) { return VarIsEmptyValue(Id) ? std::string() : ReferenceNameOf(Lookup, Id); }

// The names of a place's packets, as its packet row shows them.
std::string PacketNames(const Variant& Packets) {
  return VarIsEmptyValue(Packets) ? std::string() : FormatAbodePacketNames(Packets, VkcCurrentLanguage(), "Name");
}

bool Bool(TDataSet& D, const char* Name) { return VarToBoolDef(D.FieldByName(Name)->Value(), false); }
Variant Val(TDataSet& D, const char* Name) { return D.FieldByName(Name)->Value(); }
// A row's value written at once (the side's datasets are the dialog's own).
void PutValue(TDataSet& D, const char* Name, const Variant& V) {
  // A value that is already there costs no Edit and Post. An empty V is written even when the
  // field compares equal to it.
  if (VarSameValues(D.FieldByName(Name)->Value(), V) && !VarIsEmptyValue(V)) return;
  D.Edit();
  D.FieldByName(Name)->SetValue(V);
  D.Post();
}
// Writes both flags of a row in one edit. PossibleCheck says whether the row has a box, Check
// whether it is ticked. Nothing here stops a ticked row without a box, so callers pass Check as a
// condition that already includes Possible.
void PutTick(TDataSet& D, bool Possible, bool Check) {
  D.Edit();
  D.FieldByName("PossibleCheck")->SetValue(Variant(Possible));
  D.FieldByName("Check")->SetValue(Variant(Check));
  D.Post();
}

// Strings get a length of 255; the other types are added with size 0, as their size follows from
// the type.
void AddDefs(TFieldDefs& Defs, std::initializer_list<std::pair<const char*, TFieldType>> List) {
  for (const auto& [Name, Type] : List) Defs.Add(Name, Type, Type == ftString ? 255 : 0);
}

// The three levels of one side, as the form fixes them.
void DefineTree(TpulClientDataSet& Rooms) {
  TFieldDefs& R = Rooms.FieldDefs();
  AddDefs(R, {{"Check", ftBoolean}, {"PossibleCheck", ftBoolean}, {"id", ftInteger}, {"RoomId", ftInteger},
              {"OrderNumber", ftInteger}, {"RoomNumber", ftString}, {"RoomCategoryId", ftInteger},
              {"RoomPlacingId", ftInteger}, {"Description", ftString}});
  // The places are a dataset field of the room row, so the places dataset holds the places of the
  // current room and follows its cursor. The services hang from the place row in the same way. The
  // child definitions must be complete before the room dataset is created in MakeSide.
  TFieldDefs& P = R.Add("dsPlace", ftDataSet).ChildDefs();
  AddDefs(P, {{"Check", ftBoolean}, {"Id", ftInteger}, {"RoomId", ftInteger}, {"AbodeOrderId", ftInteger},
              {"IsAdditional", ftBoolean}, {"TouristId", ftInteger}, {"TouristTypeId", ftInteger},
              {"TouristAgeMethod", ftInteger}, {"EndDate", ftDateTime}, {"BeginDate", ftDateTime},
              {"HotelSetId", ftInteger}, {"PossibleCheck", ftBoolean}, {"IsMain", ftBoolean}});
  TFieldDefs& S = P.Add("dsPlaceService", ftDataSet).ChildDefs();
  AddDefs(S, {{"Check", ftBoolean},          {"PossibleCheck", ftBoolean},  {"Id", ftInteger},
              {"PlaceId", ftInteger},        {"RoomId", ftInteger},         {"AbodeOrderId", ftInteger},
              {"ServiceTypeId", ftInteger},  {"ServiceId", ftInteger},      {"ServiceMethod", ftInteger},
              {"OrderAmount", ftInteger},    {"TouristAgeMethod", ftInteger}, {"EndDate", ftDateTime},
              {"BeginDate", ftDateTime},     {"HotelSetId", ftInteger},     {"RoomPlacingId", ftInteger},
              {"RoomCategoryId", ftInteger}, {"TouristTypeId", ftInteger},  {"IsNecessary", ftBoolean},
              {"ConfirmationDateTime", ftDateTime}, {"IsConfirmed", ftBoolean}, {"AbodePacketsValue", ftBlob},
              {"ClasterState", ftInteger},   {"NonStandardServiceId", ftInteger}, {"Cost", ftFloat},
              {"CostCurrencyId", ftInteger}, {"NominalCost", ftFloat},      {"NominalCurrencyId", ftInteger},
              {"CommissionSum", ftFloat},    {"CommissionCurrencyId", ftInteger}, {"CommissionPercent", ftFloat},
              {"IncludeToVoucher", ftBoolean}});
}

// A row of the packet level carries its packets, not a service.
bool IsPacketRow(TDataSet& S) { return VarIsEmptyValue(Val(S, "ServiceTypeId")) && !VarIsEmptyValue(Val(S, "AbodePacketsValue")); }

}  // namespace

namespace {

// The side's datasets changed by the dialog itself: the views hear nothing until they are shown
// again (a tick handler runs inside the click of a view that showing rebuilds).
class TQuietSides {
public:
  // The constructor disables the datasets one by one and the destructor takes one off each count,
  // so these guards nest: an inner one, as in LocatePlace, does not wake the views while an outer
  // one is still alive.
  explicit TQuietSides(std::initializer_list<TDataSet*> Sets) : FSets(Sets) {
    for (TDataSet* D : FSets) D->DisableControls();
  }
  ~TQuietSides() {
    // The count is lowered directly instead of through EnableControls. Whoever changed the data
    // has to show it afterwards, which is what ShowTicks is for.
    for (TDataSet* D : FSets) D->ChangeDisableCount(-1);
  }
  // A copy would lower the disable counts a second time.
  TQuietSides(const TQuietSides&) = delete;
  TQuietSides& operator=(const TQuietSides&) = delete;

private:
  std::vector<TDataSet*> FSets;
};

}  // namespace

// One side: its datasets, sources, grid levels and views.
struct TvkoOrderBookAbodeOrderTouristTransmigrationDialog::TSide {
  // True for the upper grid, false for the lower. It must be set before MakeViews, which picks the
  // object names, the room tick column and the room filter by it.
  bool Source = true;
  TgarDataGrid* Grid = nullptr;
  // Borrowed from the dialog's own unique pointers; the side does not free them.
  TpulClientDataSet *Rooms = nullptr, *Places = nullptr, *Services = nullptr;
  TpulClientDataSet Empty;  // the one line an additional place's service level shows
  // Declared after Empty, so the sources are destroyed before the dataset that EmptySource points
  // to.
  TDataSource RoomSource, PlaceSource, ServiceSource, EmptySource;
  TgarDataGridLevel *RoomLevel = nullptr, *PlaceLevel = nullptr, *ServiceLevel = nullptr, *EmptyLevel = nullptr;
  TgarGridDBTableView *RoomView = nullptr, *PlaceView = nullptr, *ServiceView = nullptr, *EmptyView = nullptr;

  // Every row of a level, its masters standing on theirs (the rows are written in place).
  template <class F>
  void EachRoom(F&& Visit) {
    TQuietSides Quiet({Rooms, Places, Services});
    // The walk leaves the cursor behind the last room, so code that needs a certain row afterwards
    // has to locate it again. Visit may edit the row and walk its places, but must not move the
    // room cursor.
    for (Rooms->First(); !Rooms->Eof(); Rooms->Next()) Visit(static_cast<TDataSet&>(*Rooms));
  }
  template <class F>
  void EachPlace(F&& Visit) {
    EachRoom([&](TDataSet& R) {
      // Places restarts for each room because moving the room cursor has put another room's places
      // into the dataset.
      for (Places->First(); !Places->Eof(); Places->Next()) Visit(R, static_cast<TDataSet&>(*Places));
    });
  }
  template <class F>
  void EachService(F&& Visit) {
    EachPlace([&](TDataSet& R, TDataSet& P) {
      for (Services->First(); !Services->Eof(); Services->Next()) Visit(R, P, static_cast<TDataSet&>(*Services));
    });
  }
  // Moved to a row quietly: the views show the side again when the dialog has done.
  bool LocateRoom(const Variant& RoomId) {
    TQuietSides Quiet({Rooms, Places, Services});
    return Rooms->Locate("RoomId", RoomId, 0);
  }
  bool LocatePlace(const Variant& RoomId, const Variant& PlaceId) {
    TQuietSides Quiet({Rooms, Places, Services});
    // The room comes first: the place is looked for among the rows of the current room, so with
    // another room current it would not be found. On success the services dataset stands on that
    // place's services.
    return LocateRoom(RoomId) && Places->Locate("Id", PlaceId, 0);
  }
  // The ticked place (main places only take ticks) and the ticked room.
  bool TickedPlace(Variant& RoomId, Variant& PlaceId) {
    bool Found = false;
    EachPlace([&](TDataSet& R, TDataSet& P) {
      // The first ticked main place wins and the walk goes on to the end without changing it. An
      // additional place is passed over even if its Check is set. The out parameters stay
      // untouched when nothing is ticked.
      if (!Found && Bool(P, "Check") && Bool(P, "IsMain")) {
        Found = true;
        RoomId = Val(R, "RoomId"), PlaceId = Val(P, "Id");
      }
    });
    return Found;
  }
  bool TickedRoom(Variant& RoomId) {
    bool Found = false;
    EachRoom([&](TDataSet& R) {
      // The room's own tick means moving into the room as a whole; a ticked place inside it does
      // not count here.
      if (!Found && Bool(R, "Check")) Found = true, RoomId = Val(R, "RoomId");
    });
    return Found;
  }
};


// Builds the widgets, then both sides, and leaves the trees empty: they have no rows until Setup
// is called. The datasets are created and handed to the sides before MakeSide, which defines their
// fields and binds the views to them.
TvkoOrderBookAbodeOrderTouristTransmigrationDialog::TvkoOrderBookAbodeOrderTouristTransmigrationDialog(QWidget* Owner)
    : TvkcApplicationSizeableDialog(Owner), FFrom(std::make_unique<TSide>()), FTo(std::make_unique<TSide>()) {
  setObjectName("vkoOrderBookAbodeOrderTouristTransmigrationDialog");
  setWindowTitle("Переселение туристов");
  setMinimumSize(600, 400);
  resize(592 + 8, 417 + 60);
  FTo->Source = false;
  dsAbodeOrderFrom = std::make_unique<TpulClientDataSet>();
  dsPlaceFrom = std::make_unique<TpulClientDataSet>();
  dsPlaceServiceFrom = std::make_unique<TpulClientDataSet>();
  dsAbodeOrderTo = std::make_unique<TpulClientDataSet>();
  dsPlaceTo = std::make_unique<TpulClientDataSet>();
  dsPlaceServiceTo = std::make_unique<TpulClientDataSet>();
  // The dialog keeps ownership of the datasets; the sides take plain pointers so that the same
  // code can serve both trees.
  FFrom->Rooms = dsAbodeOrderFrom.get(), FFrom->Places = dsPlaceFrom.get(), FFrom->Services = dsPlaceServiceFrom.get();
  FTo->Rooms = dsAbodeOrderTo.get(), FTo->Places = dsPlaceTo.get(), FTo->Services = dsPlaceServiceTo.get();

  auto* L = new QVBoxLayout(ClientArea());
  L->setContentsMargins(4, 4, 4, 4);
  spBetweenLine = new QSplitter(Qt::Vertical, ClientArea());
  spBetweenLine->setObjectName("spBetweenLine");
  auto* Upper = new QWidget(spBetweenLine);
  Upper->setObjectName("pFrom");
  auto* U = new QVBoxLayout(Upper);
  U->setContentsMargins(0, 0, 0, 0);
  gFrom = new TgarDataGrid(Upper);
  gFrom->setObjectName("gFrom");
  FFrom->Grid = gFrom;
  U->addWidget(gFrom, 1);
  auto* Row = new QHBoxLayout();
  eServiceOnly = new QCheckBox("Перенести только услуги", Upper);
  eServiceOnly->setObjectName("eServiceOnly");
  actTransmigration = new QAction(this);
  actTransmigration->setObjectName("actTransmigration");
  actTransmigration->setToolTip("Переселить");
  actTransmigration->setIcon(ImageListIcon(VkcCommonImages().ilImages16x16, TransmigrationImage));
  bTransmigration = new QToolButton(Upper);
  bTransmigration->setObjectName("bTransmigration");
  bTransmigration->setDefaultAction(actTransmigration);
  bTransmigration->setToolButtonStyle(Qt::ToolButtonIconOnly);
  Row->addWidget(eServiceOnly);
  Row->addStretch(1);
  Row->addWidget(bTransmigration);
  U->addLayout(Row);
  spBetweenLine->addWidget(Upper);
  gTo = new TgarDataGrid(spBetweenLine);
  gTo->setObjectName("gTo");
  FTo->Grid = gTo;
  spBetweenLine->addWidget(gTo);
  L->addWidget(spBetweenLine);
  MakeSide(*FFrom);
  MakeSide(*FTo);
  gvAbodeOderFrom = FFrom->RoomView, gvPlaceFrom = FFrom->PlaceView, gvPlaceServiceFrom = FFrom->ServiceView;
  gvAbodeOderTo = FTo->RoomView, gvPlaceTo = FTo->PlaceView, gvPlaceServiceTo = FTo->ServiceView;
  gvEmptyFrom = FFrom->EmptyView, gvEmptyTo = FTo->EmptyView;
  // The handler ends the exceptions here because Qt does not support letting them pass out of a
  // slot into its event loop. EAbort is the silent one, while others are shown to the user.
  connect(actTransmigration, &QAction::triggered, this, [this] {
    try {
      ExecuteTransmigration();
    } catch (const EAbort&) {
    } catch (const std::exception& E) {
      ShowError(E.what());
    }
  });
  // The button starts disabled, and UpdateAction enables it once the ticks describe a move.
  actTransmigration->setEnabled(false);
}

TvkoOrderBookAbodeOrderTouristTransmigrationDialog::~TvkoOrderBookAbodeOrderTouristTransmigrationDialog() {
  // The views let go of the sources before the datasets go.
  for (TSide* S : {FFrom.get(), FTo.get()}) {
    // The grids are child widgets and are deleted by the base class after this class's members, so
    // the views would outlive their sources and datasets. The links are cut from the inside out:
    // service copies inside place copies first, then the direct copies, then the pattern view
    // itself.
    for (TgarGridDBTableView* V : {S->RoomView, S->PlaceView, S->ServiceView, S->EmptyView}) {
      for (TgarGridDBTableView* Copy : V->DetailViews())
        for (TgarGridDBTableView* Inner : Copy->DetailViews()) Inner->DataController()->SetDataSource(nullptr);
      for (TgarGridDBTableView* Copy : V->DetailViews()) Copy->DataController()->SetDataSource(nullptr);
      V->DataController()->SetDataSource(nullptr);
    }
  }
}

TvkoOrderBookAbodeOrderTouristTransmigrationDialog::TSide& TvkoOrderBookAbodeOrderTouristTransmigrationDialog::Side(bool Source) {
  return Source ? *FFrom : *FTo;
}

// Creates the side's datasets from the outermost inwards, since a nested dataset can be opened
// only once its master has the dataset field. The views come last, because they bind to the
// sources as they are made.
void TvkoOrderBookAbodeOrderTouristTransmigrationDialog::MakeSide(TSide& S) {
  DefineTree(*S.Rooms);
  S.Rooms->CreateDataSet();
  S.Places->SetDataSetField(dynamic_cast<TDataSetField*>(S.Rooms->FieldByName("dsPlace")));
  S.Places->Open();
  S.Services->SetDataSetField(dynamic_cast<TDataSetField*>(S.Places->FieldByName("dsPlaceService")));
  S.Services->Open();
  S.Empty.FieldDefs().Add("Id", ftInteger);
  S.Empty.CreateDataSet();
  // A single row is enough: the text shown for it comes from the column's callback in MakeViews,
  // not from the dataset.
  S.Empty.Append();
  S.Empty.FieldByName("Id")->SetAsInteger(1);
  S.Empty.Post();
  S.RoomSource.SetDataSet(S.Rooms);
  S.PlaceSource.SetDataSet(S.Places);
  S.ServiceSource.SetDataSet(S.Services);
  S.EmptySource.SetDataSet(&S.Empty);
  MakeViews(S);
}

void TvkoOrderBookAbodeOrderTouristTransmigrationDialog::MakeViews(TSide& S) {
  // Rows can be neither added nor deleted through the grids. Editing stays on for the view as a
  // whole because the tick columns need it; the text columns switch it off for themselves.
  auto MakeView = [&](const std::string& Name, const char* Key) {
    auto* V = new TgarGridDBTableView(S.Grid);
    V->setObjectName(QString::fromStdString(Name));
    V->OptionsData.Editing = true;
    V->OptionsData.Inserting = V->OptionsData.Appending = V->OptionsData.Deleting = false;
    V->OptionsData.DeletingConfirmation = false;
    V->OptionsBehavior.IncSearch = false;
    V->DataController()->SetKeyFieldNames(Key);
    return V;
  };
  // A text column with an empty field name: its content comes from the OnGetUnboundValue callback
  // that is set on the returned column.
  auto Add = [](TgarGridDBTableView* V, const std::string& Name, const char* Caption, int Width) {
    TgarGridColumn* C = V->AddColumn("", Name);
    C->Caption = Caption;
    C->Width = Width;
    C->Editing = false;
    C->EditKind = ekText;
    C->Alignment = int(Qt::AlignLeft | Qt::AlignVCenter);
    return C;
  };
  // A tick: the row's Check where the row may be ticked, no box where it may not.
  auto Tick = [this, &S](TgarGridDBTableView* V, const std::string& Name, std::function<Variant(TgarGridDBDataController*, int)> Value,
                         std::function<void(TgarGridDBDataController*, int, bool)> Ticked) {
    TgarGridColumn* C = V->AddColumn("", Name);
    C->Caption = "";
    // A view of rows with details keeps its expander in the tick's cell.
    C->Width = V == S.ServiceView ? 24 : 44;
    C->EditKind = ekCheck;
    C->Editing = true;
    C->Moving = false;
    // Goes with the Null that the value callbacks return. Null draws no box, false an empty box
    // and true a ticked one, so a row that may not be ticked offers nothing to click.
    C->NoCheckForNull = true;
    C->OnGetUnboundValue = std::move(Value);
    C->OnSetUnboundValue = [this, Ticked = std::move(Ticked)](TgarGridDBDataController* Ctl, int R, const Variant& On) {
      // While the dialog writes ticks itself, one arriving from the grid is refused with the
      // silent exception, so a handler cannot start inside another handler's half-written state.
      if (FChanging) throw EAbort();
      Ticked(Ctl, R, VarToBoolDef(On, false));
    };
    return C;
  };
  auto Checked = [](TgarGridDBDataController* C, int R) {
    // PossibleCheck decides first: a row without it reads as Null whatever its Check says.
    return VarToBoolDef(GridFieldValue(C, R, "PossibleCheck"), false) ? Variant(VarToBoolDef(GridFieldValue(C, R, "Check"), false))
                                                                       : Variant::Null();
  };
  const bool Source = S.Source;
  // The views' and columns' names, side by side.
  struct TNames {
    const char *Rooms, *RoomCheck, *Description, *Places, *PlaceCheck, *Place, *Type, *Tourist, *Services, *ServiceCheck, *Kind,
        *Service, *Amount, *Empty, *EmptyText;
  };
  static const TNames FromNames{"gvAbodeOderFrom",  "",  "gvAbodeOderFromDescription", "gvPlaceFrom", "gvPlaceFromCheckText",
                                "gvPlaceFromIsAdditional", "gvPlaceFromTouristTypeId", "gvPlaceFromTouristId", "gvPlaceServiceFrom",
                                "gvPlaceServiceFromCheck", "gvPlaceServiceFromServiceTypeId", "gvPlaceServiceFromServiceId",
                                "gvPlaceServiceFromOrderAmount", "gvEmptyFrom", "gvEmptyFromDescription"};
  static const TNames ToNames{"gvAbodeOderTo", "gvAbodeOderToCheck", "gvAbodeOderToDescription", "gvPlaceTo", "gvPlaceToCheckText",
                              "gvPlaceToIsAdditional", "gvPlaceToTouristTypeId", "gvPlaceToTouristId", "gvPlaceServiceTo",
                              "gvPlaceServiceToCheck", "gvPlaceServiceToServiceTypeId", "gvPlaceServiceToServiceId",
                              "gvPlaceServiceToOrderAmount", "gvEmptyTo", "gvEmptyToDescription"};
  // The source set has an empty name for the room tick because the source rooms get no such
  // column. A tourist is chosen there by his place.
  const TNames& N = Source ? FromNames : ToNames;

  // The rooms: no column header, the columns fitted to the width.
  S.RoomLevel = S.Grid->AddLevel();
  // Both key fields are needed, as one order can have several rooms and "id" holds the order
  // number.
  S.RoomView = MakeView(N.Rooms, "id;RoomId");
  S.RoomLevel->SetView(S.RoomView);
  if (!Source)
    Tick(S.RoomView, N.RoomCheck, Checked, [this](TgarGridDBDataController* C, int R, bool On) {
      TickTargetRoom(GridFieldValue(C, R, "RoomId"), On);
    });
  TgarGridColumn* Description = Add(S.RoomView, N.Description, "Заказ", 540);
  Description->OnGetUnboundValue = [](TgarGridDBDataController* C, int R) { return GridFieldValue(C, R, "Description"); };
  S.RoomView->header()->hide();
  S.RoomView->header()->setStretchLastSection(true);
  // The rooms each side shows: opened on a place, the source is its room and the target the
  // others; opened on a room, the source is the starting order's rooms and the target all.
  S.RoomView->DataController()->RecordFilter = [this, Source](TgarGridDBDataController* C, int R) {
    // The filter only hides rows; both datasets hold the same rooms. Opened on a place in room 5,
    // the source shows room 5 and the target the rest. FOnPlace is read anew for each record, so
    // after a move clears it the next rebuild shows the starting order's rooms above and all rooms
    // below.
    const Variant Room = GridFieldValue(C, R, "RoomId");
    const bool Start = VarSameValues(Room, FStartRoom);
    if (Source) return FOnPlace ? Start : VarSameValues(GridFieldValue(C, R, "OrderNumber"), FStartOrder);
    return FOnPlace ? !Start : true;
  };

  // The places.
  S.PlaceLevel = S.RoomLevel->AddChildLevel();
  S.PlaceView = MakeView(N.Places, "Id;RoomId");
  S.PlaceLevel->SetView(S.PlaceView);
  TgarGridColumn* PlaceTick = Tick(
      S.PlaceView, N.PlaceCheck,
      [Checked](TgarGridDBDataController* C, int R) {
        // An additional place shows a fixed tick while its tourist's main place is ticked.
        if (!VarToBoolDef(GridFieldValue(C, R, "IsMain"), true)) {
          // The main place is searched among the records of this same detail view, which means
          // within one room. With the main place ticked the additional one shows a tick, otherwise
          // no box. Its own Check flag plays no part.
          const Variant Tourist = GridFieldValue(C, R, "TouristId");
          for (int K = 0; K < C->RecordCount(); ++K)
            if (K != R && VarSameValues(GridFieldValue(C, K, "TouristId"), Tourist) &&
                VarToBoolDef(GridFieldValue(C, K, "IsMain"), false))
              return VarToBoolDef(GridFieldValue(C, K, "Check"), false) ? Variant(true) : Variant::Null();
          return Variant::Null();
        }
        return Checked(C, R);
      },
      [this, Source](TgarGridDBDataController* C, int R, bool On) {
        // The keys are taken from the clicked record and the handlers find the rows again in the
        // datasets, since the handlers move the dataset cursors.
        if (Source)
          TickSourcePlace(GridFieldValue(C, R, "RoomId"), GridFieldValue(C, R, "Id"), On);
        else
          TickTargetPlace(GridFieldValue(C, R, "RoomId"), GridFieldValue(C, R, "Id"), On);
      });
  // The tick of an additional place is a mere reflection of the main one, so it cannot be clicked.
  // A record without an IsMain value counts as main.
  PlaceTick->OnCanEditRecord = [](const TgarGridDBDataController* C, int R) {
    return VarToBoolDef(GridFieldValue(C, R, "IsMain"), true);
  };
  PlaceTick->OnGetHint = [](const TgarGridDBDataController* C, int R) {
    return VarToBoolDef(GridFieldValue(C, R, "IsMain"), true)
               ? std::string()
               : std::string("Дополнительное место проживания переноситься вместе с главным местом");
  };
  TgarGridColumn* Place = Add(S.PlaceView, N.Place, "Место", 100);
  Place->OnGetUnboundValue = [](TgarGridDBDataController* C, int R) {
    // The missing place is tested before IsAdditional, so a tourist of that type reads as having
    // no place even where the flag would call the place additional.
    if (VarToIntOrZero(GridFieldValue(C, R, "TouristTypeId")) == NoPlaceType) return Variant("(Без места)");
    return Variant(VarToBoolDef(GridFieldValue(C, R, "IsAdditional"), false) ? "Дополнительное" : "Основное");
  };
  // A tourist holding more than one place of the room: his main and his other places stand out.
  auto Holds = [](const TgarGridDBDataController* C, int R) {
    // The count includes the row itself, so 1 means a single place and 2 or more means the tourist
    // holds several in this room. Both the hint and the row style start at 2.
    const Variant Tourist = GridFieldValue(C, R, "TouristId");
    int N = 0;
    for (int K = 0; K < C->RecordCount(); ++K) N += VarSameValues(GridFieldValue(C, K, "TouristId"), Tourist) ? 1 : 0;
    return N;
  };
  Place->OnGetHint = [Holds](const TgarGridDBDataController* C, int R) {
    if (Holds(C, R) < 2) return std::string();
    return VarToBoolDef(GridFieldValue(C, R, "IsMain"), true) ? std::string("Главное место проживания туриста")
                                                               : std::string("Дополнительное место проживания туриста");
  };
  TgarGridColumn* Type = Add(S.PlaceView, N.Type, "Тип туриста", 110);
  Type->OnGetUnboundValue = [](TgarGridDBDataController* C, int R) {
    return Variant(LookupNameOf("cdsTouristTypeLookup", GridFieldValue(C, R, "TouristTypeId")));
  };
  TgarGridColumn* Tourist = Add(S.PlaceView, N.Tourist, "Турист", 200);
  Tourist->OnGetUnboundValue = [this](TgarGridDBDataController* C, int R) {
    // The views exist from the constructor on, while the edit box arrives only with Setup, so a
    // paint in between gets Null instead of a name.
    return FBox ? Variant(FBox->TouristName(GridFieldValue(C, R, "TouristId"))) : Variant::Null();
  };
  // Holds is captured by value in these callbacks because they outlive MakeViews, where it is a
  // local.
  for (TgarGridColumn* C : {PlaceTick, Place, Type, Tourist})
    C->OnGetContentStyle = [Holds](const TgarGridDBDataController* Ctl, int R, const TgarGridColumn* Item) -> const TgarContentStyle* {
      if (Holds(Ctl, R) < 2) return nullptr;
      return GetRowContentStyle(Ctl, R, Item,
                                VarToBoolDef(GridFieldValue(Ctl, R, "IsMain"), true) ? &VkcStyles().srWarning : &VkcStyles().srParentDefault);
    };

  // A main place's services; an additional place shows why it has none.
  S.ServiceLevel = S.PlaceLevel->AddChildLevel();
  S.ServiceView = MakeView(N.Services, "Id");
  S.ServiceLevel->SetView(S.ServiceView);
  TgarGridColumn* ServiceTick =
      Tick(S.ServiceView, N.ServiceCheck, Checked, [this, Source](TgarGridDBDataController* C, int R, bool On) {
        TickService(Source, GridFieldValue(C, R, "RoomId"), GridFieldValue(C, R, "PlaceId"), GridFieldValue(C, R, "Id"), On);
      });
  TgarGridColumn* Kind = Add(S.ServiceView, N.Kind, "Тип услуги", 110);
  Kind->OnGetUnboundValue = [](TgarGridDBDataController* C, int R) {
    // An empty service type marks the packet row, which Fill leaves without one.
    const Variant T = GridFieldValue(C, R, "ServiceTypeId");
    return Variant(VarIsEmptyValue(T) ? std::string("Пакет") : LookupNameOf("cdsServiceTypeLookup", T));
  };
  Kind->OnGetHint = [](const TgarGridDBDataController* C, int R) {
    const Variant T = GridFieldValue(C, R, "ServiceTypeId");
    return VarIsEmptyValue(T) ? std::string("Пакет") : LookupNameOf("cdsServiceTypeLookup", T);
  };
  TgarGridColumn* Service = Add(S.ServiceView, N.Service, "Услуга", 170);
  Service->OnGetUnboundValue = [this](TgarGridDBDataController* C, int R) {
    if (VarIsEmptyValue(GridFieldValue(C, R, "ServiceTypeId"))) {
      // A place's packet names are read from its packets once: every paint asks for them.
      const std::string Key = VarToStr(GridFieldValue(C, R, "RoomId")) + "/" + VarToStr(GridFieldValue(C, R, "PlaceId"));
      auto It = FPacketNames.find(Key);
      if (It == FPacketNames.end()) It = FPacketNames.emplace(Key, PacketNames(GridFieldValue(C, R, "AbodePacketsValue"))).first;
      return Variant(It->second);
    }
    // A service without a ServiceId is a non-standard one and takes its name from that lookup
    // instead.
    const Variant Id = GridFieldValue(C, R, "ServiceId");
    return Variant(VarIsEmptyValue(Id) ? LookupNameOf("cdsNonStandardServiceLookup", GridFieldValue(C, R, "NonStandardServiceId"))
                                       : LookupNameOf("cdsServiceLookup", Id));
  };
  TgarGridColumn* Amount = Add(S.ServiceView, N.Amount, "Заказ", 80);
  Amount->OnGetUnboundValue = [](TgarGridDBDataController* C, int R) {
    const Variant N = GridFieldValue(C, R, "OrderAmount");
    // The packet row has no amount and stays blank here, where VarToIntOrZero would turn it into a
    // quantity of zero.
    if (VarIsEmptyValue(N)) return Variant::Null();
    return Variant(FormatServiceQuantity(VarToIntOrZero(N), GridFieldValue(C, R, "ServiceId"), true));
  };
  for (TgarGridColumn* C : {ServiceTick, Kind, Service, Amount})
    C->OnGetContentStyle = [](const TgarGridDBDataController* Ctl, int R, const TgarGridColumn* Item) -> const TgarContentStyle* {
      // Packets and necessary services share one style, although a packet can be tickable while a
      // necessary service gets a box only for a move into a room.
      const bool Packet = VarIsEmptyValue(GridFieldValue(Ctl, R, "ServiceTypeId"));
      return Packet || VarToBoolDef(GridFieldValue(Ctl, R, "IsNecessary"), false)
                 ? GetRowContentStyle(Ctl, R, Item, &VkcStyles().srNotDeleted)
                 : nullptr;
    };

  S.EmptyLevel = S.PlaceLevel->AddChildLevel();
  S.EmptyView = MakeView(N.Empty, "Id");
  S.EmptyLevel->SetView(S.EmptyView);
  TgarGridColumn* Why = Add(S.EmptyView, N.EmptyText, "", 400);
  Why->Alignment = int(Qt::AlignCenter);
  Why->OnGetUnboundValue = [](TgarGridDBDataController*, int) { return Variant("Услуги туриста определены только для главного места"); };
  S.EmptyView->header()->hide();
  S.EmptyView->header()->setStretchLastSection(true);
  // The choice is made per record when its detail is opened. The side is captured by reference,
  // which holds because the dialog keeps it on the heap for its own lifetime.
  SetDetailLevelChoice(S.PlaceLevel, [&S](const TgarGridDBDataController* C, int R) {
    return VarToBoolDef(GridFieldValue(C, R, "IsMain"), true) ? S.ServiceLevel : S.EmptyLevel;
  });

  // Details first: a master's rows read them as they are shown.
  S.EmptyView->DataController()->SetDataSource(&S.EmptySource);
  S.ServiceView->DataController()->SetDataSource(&S.ServiceSource);
  S.PlaceView->DataController()->SetDataSource(&S.PlaceSource);
  S.RoomView->DataController()->SetDataSource(&S.RoomSource);
}

// ---- the trees --------------------------------------------------------------------------------------

void TvkoOrderBookAbodeOrderTouristTransmigrationDialog::Setup(TvkoOrderBookAbodeOrderEditBox& Box,
                                                                 const Variant& RoomId, const Variant& PlaceId) {
  // Setup has to run before the dialog is shown. An empty PlaceId means the dialog was opened on a
  // room. The box is kept by address, so it must outlive the dialog, and the starting order is
  // read from the row on which its dataset stands at this moment. BuildTrees comes last because it
  // uses all these fields.
  FBox = &Box;
  FStartRoom = RoomId;
  FStartPlace = PlaceId;
  FOnPlace = !VarIsEmptyValue(PlaceId);
  TDataSet* O = Box.GetDataFrame()->GetDataSet();
  FStartOrder = O->FieldByName(BookField::OrderNumber)->Value();
  BuildTrees();
}

// Returns a pointer into FRooms, valid until BuildTrees replaces the list. The result is null for
// an unknown id, and the callers test it before use.
const TvkoTransmigrationRoom* TvkoOrderBookAbodeOrderTouristTransmigrationDialog::RoomOf(const Variant& RoomId) const {
  for (const TvkoTransmigrationRoom& R : FRooms)
    if (VarSameValues(R.RoomId, RoomId)) return &R;
  return nullptr;
}
// Searches inside the given room only, so both ids are needed to name a place.
const TvkoTransmigrationPlace* TvkoOrderBookAbodeOrderTouristTransmigrationDialog::PlaceOf(const Variant& RoomId,
                                                                                          const Variant& PlaceId) const {
  if (const TvkoTransmigrationRoom* R = RoomOf(RoomId))
    for (const TvkoTransmigrationPlace& P : R->Places)
      if (VarSameValues(P.Id, PlaceId)) return &P;
  return nullptr;
}
// An empty RowId asks for the packet record, because packets have no service id of their own. Any
// other value is compared with the ids of the ordinary services. This convention is shared by
// TickService and ServiceCell.
const TvkoTransmigrationService* TvkoOrderBookAbodeOrderTouristTransmigrationDialog::ServiceOf(const Variant& RoomId,
                                                                                              const Variant& PlaceId,
                                                                                              const Variant& RowId) const {
  if (const TvkoTransmigrationPlace* P = PlaceOf(RoomId, PlaceId))
    for (const TvkoTransmigrationService& S : P->Services)
      if (S.Packet ? VarIsEmptyValue(RowId) : VarSameValues(S.Value(BookField::Id), RowId)) return &S;
  return nullptr;
}

// Writes the whole snapshot into one side, with the flags of the rows cleared; the handlers set
// them afterwards. The caller must have quieted the datasets and raised FChanging. Both sides get
// the same rows, which lets a handler look up a row of either side in FRooms by the same ids.
void TvkoOrderBookAbodeOrderTouristTransmigrationDialog::Fill(TSide& S) {
  // Clearing the rooms is enough, since places and services are nested in the room rows.
  S.Rooms->EmptyDataSet();
  const Variant AgeMethod = FBox->HotelSetLoader().GetTouristAgeMethod();
  for (const TvkoTransmigrationRoom& Room : FRooms) {
    S.Rooms->Append();
    const std::pair<const char*, Variant> RoomValues[] = {
        {"Check", Variant(false)},          {"PossibleCheck", Variant(false)},     {"id", Room.OrderNumber},
        {"RoomId", Room.RoomId},            {"OrderNumber", Room.OrderNumber},     {"RoomCategoryId", Room.RoomCategoryId},
        {"RoomPlacingId", Room.RoomPlacingId}, {"RoomNumber", Variant(Room.RoomNumber)}, {"Description", Variant(Room.Description)}};
    for (const auto& [Name, V] : RoomValues) S.Rooms->FieldByName(Name)->SetValue(V);
    // The room is posted before its places are appended, and the place before its services,
    // because nested rows belong to the master row that is current.
    S.Rooms->Post();
    for (const TvkoTransmigrationPlace& Place : Room.Places) {
      S.Places->Append();
      const std::pair<const char*, Variant> PlaceValues[] = {
          {"Check", Variant(false)},       {"PossibleCheck", Variant(false)},      {"Id", Place.Id},
          {"RoomId", Room.RoomId},         {"AbodeOrderId", Room.OrderNumber},     {"IsAdditional", Variant(Place.IsAdditional)},
          {"TouristId", Place.TouristId},  {"TouristTypeId", Place.TouristTypeId}, {"TouristAgeMethod", AgeMethod},
          {"EndDate", Room.EndDate},       {"BeginDate", Room.BeginDate},          {"HotelSetId", Room.HotelSetId},
          {"IsMain", Variant(Place.IsMain)}};
      for (const auto& [Name, V] : PlaceValues) S.Places->FieldByName(Name)->SetValue(V);
      S.Places->Post();
      for (const TvkoTransmigrationService& Sv : Place.Services) {
        S.Services->Append();
        if (Sv.Packet) {
          // The packet row gets its packets but no Id and no ServiceTypeId. IsPacketRow and the
          // grid callbacks recognise it by that empty type, so a type written here would turn it
          // into a service.
          S.Services->FieldByName("AbodePacketsValue")->SetValue(Sv.Packets);
        } else {
          for (const char* Name : {"Id", "ServiceId", "OrderAmount", "ServiceTypeId", "BeginDate", "EndDate", "IsConfirmed",
                                   "ConfirmationDateTime", "ClasterState", "IncludeToVoucher", "NonStandardServiceId", "NominalCost",
                                   "NominalCurrencyId", "Cost", "CostCurrencyId", "CommissionSum", "CommissionCurrencyId",
                                   "CommissionPercent", "ServiceMethod"})
            if (TField* F = S.Services->FindField(Name)) F->SetValue(Sv.Value(Name));
        }
        const std::pair<const char*, Variant> Common[] = {
            {"Check", Variant(false)},           {"PossibleCheck", Variant(false)},   {"PlaceId", Place.Id},
            {"RoomId", Room.RoomId},             {"AbodeOrderId", Room.OrderNumber},  {"RoomCategoryId", Room.RoomCategoryId},
            {"HotelSetId", Room.HotelSetId},     {"RoomPlacingId", Room.RoomPlacingId}, {"TouristTypeId", Place.TouristTypeId},
            {"TouristAgeMethod", AgeMethod},     {"IsNecessary", Variant(Sv.Necessary)}};
        for (const auto& [Name, V] : Common) S.Services->FieldByName(Name)->SetValue(V);
        // A packet has no dates of its own in the snapshot and takes those of the room; the
        // ordinary services had theirs copied above.
        if (Sv.Packet)
          for (const auto& [Name, V] : {std::pair{"BeginDate", Room.BeginDate}, std::pair{"EndDate", Room.EndDate}})
            S.Services->FieldByName(Name)->SetValue(V);
        S.Services->Post();
      }
    }
  }
}

// Takes a new snapshot from the edit box and starts the ticks afresh. Pointers obtained earlier
// from RoomOf, PlaceOf or ServiceOf are invalid from here on.
void TvkoOrderBookAbodeOrderTouristTransmigrationDialog::BuildTrees() {
  FRooms = FBox->TransmigrationRooms();
  FPacketNames.clear();
  {
    ++FChanging;
    TQuietSides Quiet({dsAbodeOrderFrom.get(), dsPlaceFrom.get(), dsPlaceServiceFrom.get(), dsAbodeOrderTo.get(), dsPlaceTo.get(),
                       dsPlaceServiceTo.get()});
    Fill(*FFrom);
    Fill(*FTo);
    --FChanging;
  }
  bool Started = false;
  // Opened on a place, the dialog starts with that place already ticked, and TickSourcePlace
  // derives the rest of both trees from it. If the place is not in the snapshot, Started stays
  // false and the free choice below applies.
  if (FOnPlace && FFrom->LocatePlace(FStartRoom, FStartPlace)) {
    PutTick(*FFrom->Places, true, true);
    TickSourcePlace(FStartRoom, FStartPlace, true);
    Started = true;
  }
  if (!Started) {
    TQuietSides Quiet({dsAbodeOrderFrom.get(), dsPlaceFrom.get()});
    // With no place chosen yet, the source places get an empty box. The target side keeps the
    // cleared flags from Fill, so nothing can be ticked there before a source place is.
    FFrom->EachPlace([](TDataSet&, TDataSet& P) { PutTick(P, true, false); });
  }
  UpdateAction();
  // Shown at once and not through the timer: BuildTrees is reached from Setup and from the
  // finished move, not from a click inside a view that is about to be rebuilt.
  ShowTicks();
}

namespace {

// The detail copies a view shows now: those of a row reset a moment ago are hidden and go at the
// next turn of the loop.
std::vector<TgarGridDBTableView*> ShownDetails(TgarGridDBTableView* Master) {
  std::vector<TgarGridDBTableView*> Shown;
  for (TgarGridDBTableView* V : Master->DetailViews()) {
    bool Released = false;
    // The view and its parents up to the master's viewport are checked, since hiding a container
    // leaves the view's own flag unset. The explicit flag matters because Qt also reports a new
    // widget that has not been shown yet as hidden, and such a copy must still count as shown.
    for (QWidget* W = V; W && W != Master->viewport(); W = W->parentWidget())
      Released = Released || (W->testAttribute(Qt::WA_WState_ExplicitShowHide) && W->isHidden());
    if (!Released) Shown.push_back(V);
  }
  return Shown;
}

// Finds the live detail copy for one master record, or null when that record has none open. Copies
// being released are skipped, as they may still carry the same record index.
TgarGridDBTableView* ShownDetail(TgarGridDBTableView* Master, int Record) {
  for (TgarGridDBTableView* V : ShownDetails(Master))
    if (V->DataController()->MasterRecordIndex() == Record) return V;
  return nullptr;
}

}  // namespace

// Brings the views in line with the datasets after the quiet writes. It replaces detail views, so
// the tick handlers call it through a zero timer, once the click that started them has returned.
void TvkoOrderBookAbodeOrderTouristTransmigrationDialog::ShowTicks() {
  for (TSide* S : {FFrom.get(), FTo.get()}) {
    TgarGridDBDataController* Rooms = S->RoomView->DataController();
    Rooms->Rebuild();
    // Every room open with its places, every main place with its services.
    for (int R = 0; R < Rooms->RecordCount(); ++R) {
      // A record without a valid index has no row in the view, so there is nothing to expand.
      if (!Rooms->IndexOfRecord(R).isValid()) continue;
      S->RoomView->ExpandMasterRecord(R, true);
      TgarGridDBTableView* Places = ShownDetail(S->RoomView, R);
      if (!Places) continue;
      Places->DataController()->ReloadDetail();
      for (int P = 0; P < Places->DataController()->RecordCount(); ++P) {
        Places->ExpandMasterRecord(P, true);
        if (TgarGridDBTableView* Lines = ShownDetail(Places, P)) {
          Lines->DataController()->ReloadDetail();
          // The one line of an additional place needs no caption.
          if (Lines->PatternView() == S->EmptyView) Lines->header()->hide();
        }
      }
      // The room's row takes the height of its places with their services.
      for (int P = 0; P < Places->DataController()->RecordCount(); ++P) UpdateDetailSize(Places, P);
      UpdateDetailSize(S->RoomView, R);
    }
  }
}

// ---- the rules of the ticks -------------------------------------------------------------------------

bool TvkoOrderBookAbodeOrderTouristTransmigrationDialog::ServiceFits(const TvkoTransmigrationService& Sv,
                                                                    const TvkoTransmigrationRoom& Room,
                                                                    const Variant& TouristTypeId) const {
  TvkcHotelSetLoad& L = FBox->HotelSetLoader();
  // The stay tested is the one of the room the service would move to, not the service's own dates.
  const double Begin = VarToFloatOrZero(Room.BeginDate), End = VarToFloatOrZero(Room.EndDate);
  // The two checks take the room's placing and category in opposite order: placing first here,
  // category first in the period check below. Both are Variants, so a swap would compile
  // unnoticed.
  if (Sv.Packet) return L.CheckAbodePackets(Room.HotelSetId, Begin, End, Room.RoomPlacingId, Room.RoomCategoryId, TouristTypeId, Sv.Packets);
  const Variant Service = Sv.Value(BookField::ServiceId);
  // A non-standard service has no ServiceId to test against the hotel's data and counts as
  // fitting.
  return VarIsEmptyValue(Service) || L.CheckServicePeriod(Room.HotelSetId, Begin, End, Service, TouristTypeId, Room.RoomCategoryId,
                                                          Room.RoomPlacingId, Variant::Null());
}

bool TvkoOrderBookAbodeOrderTouristTransmigrationDialog::TargetPlaceAllowed(const TvkoTransmigrationRoom& SR,
                                                                           const TvkoTransmigrationPlace& S,
                                                                           const TvkoTransmigrationRoom& TR,
                                                                           const TvkoTransmigrationPlace& T) const {
  // Decides whether two tourists can change places. The target must be a main place in a different
  // room; additional places follow their main place and take no tick.
  if (!T.IsMain || VarSameValues(SR.RoomId, TR.RoomId)) return false;
  // Hotel set and both dates must be equal, not merely overlap: a stay from the 10th to the 17th
  // cannot be exchanged with one from the 10th to the 16th. The equal dates also allow the age
  // test below to use the source's dates for both tourists.
  if (!VarSameValues(SR.HotelSetId, TR.HotelSetId) || VarToFloatOrZero(SR.BeginDate) != VarToFloatOrZero(TR.BeginDate) ||
      VarToFloatOrZero(SR.EndDate) != VarToFloatOrZero(TR.EndDate))
    return false;
  // Neither tourist may already stay in the other's room.
  for (const TvkoTransmigrationPlace& P : TR.Places)
    if (VarSameValues(P.TouristId, S.TouristId)) return false;
  for (const TvkoTransmigrationPlace& P : SR.Places)
    if (VarSameValues(P.TouristId, T.TouristId)) return false;
  // Each tourist's age fits the other's place; a tourist without a place never exchanges.
  TpulCustomClientDataSet* Types = FindVkcLookup("cdsTouristTypeLookup");
  // Without the tourist type lookup the ages cannot be judged, so the exchange is refused.
  if (!Types || VarToIntOrZero(S.TouristTypeId) == NoPlaceType || VarToIntOrZero(T.TouristTypeId) == NoPlaceType) return false;
  // The birth date comes from the tourist and the type from the place he would take, so the check
  // asks whether he may occupy that place, not whether he fits his present one.
  auto Fits = [&](const TvkoTransmigrationPlace& Tourist, const TvkoTransmigrationPlace& Place) {
    TvkoTouristPlaceCheck C;
    C.BirthDate = Tourist.BirthDate;
    C.TouristTypeId = Place.TouristTypeId;
    C.BeginDate = SR.BeginDate;
    C.EndDate = SR.EndDate;
    C.Ages = FBox->GetHotelSetTouristAgeData();
    return CheckTouristForPlace(C, *Types);
  };
  // The test runs both ways: an adult may suit a child's place no better than the child suits his,
  // and one failing direction blocks the exchange.
  return Fits(S, T) && Fits(T, S);
}

// Decides whether the tourist can move into a room as an addition to it. This takes a tourist
// without a place and a room of another order. One service that does not fit refuses the room,
// because this move takes all his services and leaves none behind.
bool TvkoOrderBookAbodeOrderTouristTransmigrationDialog::TargetRoomAllowed(const TvkoTransmigrationRoom& SR,
                                                                          const TvkoTransmigrationPlace& S,
                                                                          const TvkoTransmigrationRoom& R) const {
  if (VarToIntOrZero(S.TouristTypeId) != NoPlaceType || VarSameValues(SR.OrderNumber, R.OrderNumber)) return false;
  // The packet row is tested as packets: moved into the room it stays packets, never a service
  // without a service.
  for (const TvkoTransmigrationService& Sv : S.Services)
    if (!ServiceFits(Sv, R, Variant(NoPlaceType))) return false;
  return true;
}

// Handles a tick on a source place by rewriting both trees from the start. Earlier target ticks
// are dropped, since what is allowed there depends on the tourist chosen here.
void TvkoOrderBookAbodeOrderTouristTransmigrationDialog::TickSourcePlace(const Variant& RoomId, const Variant& PlaceId, bool T) {
  const TvkoTransmigrationRoom* SR = RoomOf(RoomId);
  const TvkoTransmigrationPlace* SP = PlaceOf(RoomId, PlaceId);
  if (!SR || !SP || !SP->IsMain) return;
  {
    // Raised during the writes so that a tick callback coming from the grid in the meantime is
    // refused.
    ++FChanging;
    TQuietSides Quiet({dsAbodeOrderFrom.get(), dsPlaceFrom.get(), dsPlaceServiceFrom.get(), dsAbodeOrderTo.get(), dsPlaceTo.get(),
                       dsPlaceServiceTo.get()});
    FFrom->EachPlace([&](TDataSet& R, TDataSet& P) {
      const bool Own = VarSameValues(Val(R, "RoomId"), RoomId) && VarSameValues(Val(P, "Id"), PlaceId);
      // With place 3 ticked, place 3 keeps its box and the other main places lose theirs, so there
      // is one source at a time. Unticking it gives the others their empty boxes back. Additional
      // places are left as they are.
      if (Own)
        PutTick(P, true, T);
      else if (Bool(P, "IsMain"))
        PutTick(P, !T, false);
      for (FFrom->Services->First(); !FFrom->Services->Eof(); FFrom->Services->Next()) {
        TDataSet& Sv = *FFrom->Services;
        // The ticked place's services may go (not the necessary ones); its packets when ticked.
        const bool Possible = Own && T && (!Bool(Sv, "IsNecessary") || IsPacketRow(Sv));
        // Ordinary services start ticked, and the packet row starts with an empty box. A necessary
        // service gets no box, so for an exchange it later appears in the warning about what stays
        // behind.
        PutTick(Sv, Possible, Possible && !IsPacketRow(Sv));
      }
    });
    FTo->EachRoom([&](TDataSet& R) {
      const TvkoTransmigrationRoom* Room = RoomOf(Val(R, "RoomId"));
      // T stands first in the condition, so unticking the source place takes the boxes from the
      // target rooms, and likewise from the target places below.
      PutTick(R, T && Room && TargetRoomAllowed(*SR, *SP, *Room), false);
      for (FTo->Places->First(); !FTo->Places->Eof(); FTo->Places->Next()) {
        TDataSet& P = *FTo->Places;
        const TvkoTransmigrationPlace* Target = PlaceOf(Val(R, "RoomId"), Val(P, "Id"));
        PutTick(P, T && Room && Target && TargetPlaceAllowed(*SR, *SP, *Room, *Target), false);
        // The target services get no boxes yet: they need a ticked target place, against which
        // RecomputeExchangeServices tests them.
        for (FTo->Services->First(); !FTo->Services->Eof(); FTo->Services->Next()) PutTick(*FTo->Services, false, false);
      }
    });
    --FChanging;
  }
  UpdateAction();
  // Deferred because the handler runs inside the click of a view that ShowTicks rebuilds. With the
  // dialog as context object Qt drops the call if the dialog is destroyed first.
  QTimer::singleShot(0, this, [this] { ShowTicks(); });
}

// The services of the ticked source and target places as an exchange allows them: what fits the
// other place may go, a necessary service stays, the packets go only both ways.
void TvkoOrderBookAbodeOrderTouristTransmigrationDialog::RecomputeExchangeServices(bool T) {
  Variant SRoom, SPlace, TRoom, TPlace;
  // Without a ticked source place there is nothing to compare, and the flags stay as they are.
  if (!FFrom->TickedPlace(SRoom, SPlace)) return;
  const bool Target = FTo->TickedPlace(TRoom, TPlace);
  const TvkoTransmigrationRoom *SR = RoomOf(SRoom), *TR = Target ? RoomOf(TRoom) : nullptr;
  const TvkoTransmigrationPlace *SP = PlaceOf(SRoom, SPlace), *TP = Target ? PlaceOf(TRoom, TPlace) : nullptr;
  if (!SR || !SP) return;
  // From here T means that both places are known. Otherwise the rows fall back to what the source
  // place allows alone, and TR and TP are not touched.
  T = T && TR && TP;
  // Reads the flag of the place's packet row; a place without packets gives false. It moves the
  // side's cursors, so the loops below locate their place again.
  auto PacketTickable = [&](TSide& S, const Variant& Room, const Variant& Place) {
    bool Possible = false;
    if (S.LocatePlace(Room, Place))
      for (S.Services->First(); !S.Services->Eof(); S.Services->Next())
        if (IsPacketRow(*S.Services)) Possible = Bool(*S.Services, "PossibleCheck");
    return Possible;
  };
  auto PacketTicked = [&](TSide& S, const Variant& Room, const Variant& Place) {
    bool Ticked = false;
    if (S.LocatePlace(Room, Place))
      for (S.Services->First(); !S.Services->Eof(); S.Services->Next())
        if (IsPacketRow(*S.Services)) Ticked = Bool(*S.Services, "Check");
    return Ticked;
  };
  // The source's packet state is taken before anything is rewritten, because the target rows are
  // decided by it first and the source rows then by the target's result.
  const bool SourcePacketPossible = PacketTickable(*FFrom, SRoom, SPlace);
  const bool SourcePacketTicked = PacketTicked(*FFrom, SRoom, SPlace);
  // The target's rows, against the source place.
  bool TargetPacketPossible = false;
  if (Target && FTo->LocatePlace(TRoom, TPlace))
    for (FTo->Services->First(); !FTo->Services->Eof(); FTo->Services->Next()) {
      TDataSet& Row = *FTo->Services;
      const TvkoTransmigrationService* Sv = ServiceOf(TRoom, TPlace, IsPacketRow(Row) ? Variant::Null() : Val(Row, "Id"));
      const bool Packet = IsPacketRow(Row);
      const bool Fits = T && Sv && ServiceFits(*Sv, *SR, SP->TouristTypeId);
      // Each service is tested against the room and the tourist type of the opposite place. The
      // target's packets need in addition that the source has packets that may go.
      const bool Acceptable = !Packet && Fits, PacketAcceptable = Packet && Fits && SourcePacketPossible;
      const bool Possible = (Acceptable && !Bool(Row, "IsNecessary")) || PacketAcceptable;
      // Target services that may go start ticked, while the target's packets copy the source's
      // tick. If the source packet row has an empty box, the target's packet row gets an empty box
      // as well.
      PutTick(Row, Possible, Possible && (!Packet || SourcePacketTicked));
      if (Packet) TargetPacketPossible = Possible;
    }
  // The source's rows, against the target place.
  if (FFrom->LocatePlace(SRoom, SPlace))
    for (FFrom->Services->First(); !FFrom->Services->Eof(); FFrom->Services->Next()) {
      TDataSet& Row = *FFrom->Services;
      const bool Packet = IsPacketRow(Row);
      const TvkoTransmigrationService* Sv = ServiceOf(SRoom, SPlace, Packet ? Variant::Null() : Val(Row, "Id"));
      const bool Fits = T && Sv && ServiceFits(*Sv, *TR, TP->TouristTypeId);
      // With both places known the source packets need the target's packets to be movable too. If
      // the target place has no packet row, TargetPacketPossible stays false and the source packet
      // row loses its box.
      const bool Possible = !T ? (!Bool(Row, "IsNecessary") || Packet)
                               : (!Packet && Fits && !Bool(Row, "IsNecessary")) || (Packet && Fits && TargetPacketPossible);
      // With a target, a row keeps its tick if it may still go: of two fitting services, 11 ticked
      // and 12 unticked, only 11 stays ticked. Without a target, the ordinary services that may go
      // are ticked and the packets are not.
      PutTick(Row, Possible, Possible && (T || !Packet) && (Bool(Row, "Check") || !T));
    }
}

void TvkoOrderBookAbodeOrderTouristTransmigrationDialog::TickTargetPlace(const Variant& RoomId, const Variant& PlaceId, bool T) {
  Variant SRoom, SPlace;
  // A target tick means nothing without a source place, so the handler leaves the trees alone.
  if (!FFrom->TickedPlace(SRoom, SPlace)) return;
  const TvkoTransmigrationRoom* SR = RoomOf(SRoom);
  const TvkoTransmigrationPlace* SP = PlaceOf(SRoom, SPlace);
  if (!SR || !SP) return;
  {
    ++FChanging;
    TQuietSides Quiet({dsAbodeOrderFrom.get(), dsPlaceFrom.get(), dsPlaceServiceFrom.get(), dsAbodeOrderTo.get(), dsPlaceTo.get(),
                       dsPlaceServiceTo.get()});
    // One target at a time: ticked, the other places and the rooms take none; unticked, they
    // may be ticked again as the source place allows.
    FTo->EachRoom([&](TDataSet& R) {
      const TvkoTransmigrationRoom* Room = RoomOf(Val(R, "RoomId"));
      PutTick(R, !T && Room && TargetRoomAllowed(*SR, *SP, *Room), false);
      for (FTo->Places->First(); !FTo->Places->Eof(); FTo->Places->Next()) {
        TDataSet& P = *FTo->Places;
        const bool Own = VarSameValues(Val(R, "RoomId"), RoomId) && VarSameValues(Val(P, "Id"), PlaceId);
        const TvkoTransmigrationPlace* Target = PlaceOf(Val(R, "RoomId"), Val(P, "Id"));
        const bool Allowed = Room && Target && TargetPlaceAllowed(*SR, *SP, *Room, *Target);
        // The clicked place keeps its box in both directions, so that it can be unticked again. It
        // is tested once more here, and a place that is not allowed ends up without box or tick.
        if (Own)
          PutTick(P, Allowed, T && Allowed);
        else
          PutTick(P, !T && Allowed, false);
        if (!Own)
          for (FTo->Services->First(); !FTo->Services->Eof(); FTo->Services->Next()) PutTick(*FTo->Services, false, false);
      }
    });
    if (T) {
      // The source's services keep the ticks the user gave; first as the place allows them alone.
      RecomputeExchangeServices(true);
    } else {
      // Unticking the target brings the source services back to their state after TickSourcePlace,
      // and ticks the user removed come back too. Without this reset, packets that lost their box
      // against one target would still count as not movable when the next target is ticked.
      if (FFrom->LocatePlace(SRoom, SPlace))
        for (FFrom->Services->First(); !FFrom->Services->Eof(); FFrom->Services->Next()) {
          TDataSet& Row = *FFrom->Services;
          const bool Possible = !Bool(Row, "IsNecessary") || IsPacketRow(Row);
          PutTick(Row, Possible, Possible && !IsPacketRow(Row));
        }
      // The places loop skipped the services of the unticked place itself, so their flags are
      // cleared here.
      if (FTo->LocatePlace(RoomId, PlaceId))
        for (FTo->Services->First(); !FTo->Services->Eof(); FTo->Services->Next()) PutTick(*FTo->Services, false, false);
    }
    --FChanging;
  }
  UpdateAction();
  QTimer::singleShot(0, this, [this] { ShowTicks(); });
}

// Handles a tick on a whole target room. It excludes the exchange: while the room is ticked, the
// target places and the other rooms have no boxes.
void TvkoOrderBookAbodeOrderTouristTransmigrationDialog::TickTargetRoom(const Variant& RoomId, bool T) {
  Variant SRoom, SPlace;
  if (!FFrom->TickedPlace(SRoom, SPlace)) return;
  const TvkoTransmigrationRoom* SR = RoomOf(SRoom);
  const TvkoTransmigrationPlace* SP = PlaceOf(SRoom, SPlace);
  const TvkoTransmigrationRoom* Into = RoomOf(RoomId);
  if (!SR || !SP || !Into) return;
  {
    ++FChanging;
    TQuietSides Quiet({dsAbodeOrderFrom.get(), dsPlaceFrom.get(), dsPlaceServiceFrom.get(), dsAbodeOrderTo.get(), dsPlaceTo.get(),
                       dsPlaceServiceTo.get()});
    // Moving into a room takes all the tourist's services: they are ticked and fixed.
    if (FFrom->LocatePlace(SRoom, SPlace))
      for (FFrom->Services->First(); !FFrom->Services->Eof(); FFrom->Services->Next()) {
        TDataSet& Row = *FFrom->Services;
        // While the room is ticked, necessary services and packets are ticked as well. Since no
        // row is left without a box, the move finds nothing to warn about. Unticking returns to
        // the starting state, with ordinary services ticked, packets empty and necessary services
        // without a box.
        const bool Possible = T || !Bool(Row, "IsNecessary") || IsPacketRow(Row);
        PutTick(Row, Possible, Possible && (T || !IsPacketRow(Row)));
      }
    FTo->EachRoom([&](TDataSet& R) {
      const TvkoTransmigrationRoom* Room = RoomOf(Val(R, "RoomId"));
      if (VarSameValues(Val(R, "RoomId"), RoomId))
        PutTick(R, true, T);
      else if (Room && !VarSameValues(Room->OrderNumber, Into->OrderNumber))
        PutTick(R, !T && TargetRoomAllowed(*SR, *SP, *Room), false);
      else
        PutTick(R, !T && Room && TargetRoomAllowed(*SR, *SP, *Room), false);
      for (FTo->Places->First(); !FTo->Places->Eof(); FTo->Places->Next()) {
        TDataSet& P = *FTo->Places;
        const TvkoTransmigrationPlace* Target = PlaceOf(Val(R, "RoomId"), Val(P, "Id"));
        PutTick(P, !T && Room && Target && TargetPlaceAllowed(*SR, *SP, *Room, *Target), false);
        for (FTo->Services->First(); !FTo->Services->Eof(); FTo->Services->Next()) PutTick(*FTo->Services, false, false);
      }
    });
    --FChanging;
  }
  UpdateAction();
  QTimer::singleShot(0, this, [this] { ShowTicks(); });
}

// Handles a tick on one service row and carries it over to the matching row of the other side. An
// empty RowId means the packet row.
void TvkoOrderBookAbodeOrderTouristTransmigrationDialog::TickService(bool Source, const Variant& RoomId, const Variant& PlaceId,
                                                                    const Variant& RowId, bool T) {
  TSide &Own = Side(Source), &Other = Side(!Source);
  // While a target room is ticked the tourist's services all go.
  Variant Into;
  // This is what fixes the ticks set by TickTargetRoom: their rows still show boxes, but a click
  // on them changes no flag.
  if (FTo->TickedRoom(Into)) return;
  {
    ++FChanging;
    TQuietSides Quiet({dsAbodeOrderFrom.get(), dsPlaceFrom.get(), dsPlaceServiceFrom.get(), dsAbodeOrderTo.get(), dsPlaceTo.get(),
                       dsPlaceServiceTo.get()});
    Variant ServiceType, Service;
    bool Packet = false, Done = false;
    if (Own.LocatePlace(RoomId, PlaceId))
      for (Own.Services->First(); !Done && !Own.Services->Eof(); Own.Services->Next()) {
        TDataSet& Row = *Own.Services;
        const bool IsPacket = IsPacketRow(Row);
        // Skips rows that are not the clicked one. A packet row matches an empty RowId and an
        // ordinary row matches by its Id.
        if (IsPacket ? !VarIsEmptyValue(RowId) : !VarSameValues(Val(Row, "Id"), RowId)) continue;
        // A row that may not be ticked ends the search with Done unset, so the other side is left
        // alone as well.
        if (!Bool(Row, "PossibleCheck")) break;
        PutValue(Row, "Check", Variant(T));
        // Read before the loop's Next moves the cursor; Row refers to the dataset, not to a copy
        // of the record.
        ServiceType = Val(Row, "ServiceTypeId"), Service = Val(Row, "ServiceId"), Packet = IsPacket;
        Done = true;
      }
    // The other side's row of the same service (its packets for the packets) follows.
    Variant ORoom, OPlace;
    // Without a ticked place on the other side there is no counterpart, and the tick stays on one
    // side.
    if (Done && Other.TickedPlace(ORoom, OPlace) && Other.LocatePlace(ORoom, OPlace))
      for (Other.Services->First(); !Other.Services->Eof(); Other.Services->Next()) {
        TDataSet& Row = *Other.Services;
        // Service ids differ between the two places, so the counterpart is found by service type
        // and service. The first such row that may be ticked takes the value, and a row without a
        // box is passed over. If none is found, the service goes one way.
        const bool Same = Packet ? IsPacketRow(Row)
                                 : !IsPacketRow(Row) && VarSameValues(Val(Row, "ServiceTypeId"), ServiceType) &&
                                       VarSameValues(Val(Row, "ServiceId"), Service);
        if (Same && Bool(Row, "PossibleCheck")) {
          PutValue(Row, "Check", Variant(T));
          break;
        }
      }
    --FChanging;
  }
  UpdateAction();
  QTimer::singleShot(0, this, [this] { ShowTicks(); });
}

void TvkoOrderBookAbodeOrderTouristTransmigrationDialog::UpdateAction() {
  Variant Room, Place;
  // The ticks are read from the datasets and not kept in separate fields, so the action cannot
  // drift from what is stored. Room and Place serve only as scratch variables here.
  const bool Source = FFrom->TickedPlace(Room, Place);
  const bool Target = FTo->TickedPlace(Room, Place), Into = FTo->TickedRoom(Room);
  actTransmigration->setEnabled((Source && (Target || Into)) || (!Source && Into));
}

// ---- cells --------------------------------------------------------------------------------------------

namespace {

// Returns the first record whose fields equal all the given values, or -1 when there is none or C
// is null.
int RecordOf(TgarGridDBDataController* C, std::initializer_list<std::pair<const char*, Variant>> Key) {
  for (int R = 0; C && R < C->RecordCount(); ++R) {
    bool Match = true;
    for (const auto& [Name, V] : Key) Match = Match && VarSameValues(GridFieldValue(C, R, Name), V);
    if (Match) return R;
  }
  return -1;
}

}  // namespace

// This and the next accessors address cells by ids instead of grid positions. An unknown room
// gives an invalid index, which CellText, CellTick and ClickTick accept.
QModelIndex TvkoOrderBookAbodeOrderTouristTransmigrationDialog::RoomCell(bool Source, const Variant& RoomId, int Column) {
  TgarGridDBDataController* C = Side(Source).RoomView->DataController();
  const int R = RecordOf(C, {{"RoomId", RoomId}});
  return R < 0 ? QModelIndex() : C->IndexOfRecord(R, Column);
}

// Opens the room if needed and returns its current detail view. ShowTicks can replace that view
// after a tick, so the pointer should be fetched again and not kept.
TgarGridDBTableView* TvkoOrderBookAbodeOrderTouristTransmigrationDialog::PlaceView(bool Source, const Variant& RoomId) {
  TSide& S = Side(Source);
  const int R = RecordOf(S.RoomView->DataController(), {{"RoomId", RoomId}});
  // A room that the side's filter leaves out has no row to expand and gives null.
  if (R < 0 || !S.RoomView->DataController()->IndexOfRecord(R).isValid()) return nullptr;
  S.RoomView->ExpandMasterRecord(R, true);
  return ShownDetail(S.RoomView, R);
}

QModelIndex TvkoOrderBookAbodeOrderTouristTransmigrationDialog::PlaceCell(bool Source, const Variant& RoomId, const Variant& PlaceId,
                                                                         int Column) {
  TgarGridDBTableView* V = PlaceView(Source, RoomId);
  const int R = V ? RecordOf(V->DataController(), {{"Id", PlaceId}}) : -1;
  return R < 0 ? QModelIndex() : V->DataController()->IndexOfRecord(R, Column);
}

// Goes one level deeper through PlaceView. For an additional place the result is the view with the
// single explaining line, since the level choice opens that instead of services.
TgarGridDBTableView* TvkoOrderBookAbodeOrderTouristTransmigrationDialog::ServiceView(bool Source, const Variant& RoomId,
                                                                                  const Variant& PlaceId) {
  TgarGridDBTableView* V = PlaceView(Source, RoomId);
  const int R = V ? RecordOf(V->DataController(), {{"Id", PlaceId}}) : -1;
  if (R < 0) return nullptr;
  V->ExpandMasterRecord(R, true);
  return ShownDetail(V, R);
}

QModelIndex TvkoOrderBookAbodeOrderTouristTransmigrationDialog::ServiceCell(bool Source, const Variant& RoomId, const Variant& PlaceId,
                                                                           const Variant& ServiceRowId, int Column) {
  TgarGridDBTableView* V = ServiceView(Source, RoomId, PlaceId);
  if (!V) return {};
  TgarGridDBDataController* C = V->DataController();
  for (int R = 0; R < C->RecordCount(); ++R) {
    const bool Packet = VarIsEmptyValue(GridFieldValue(C, R, "ServiceTypeId"));
    // An empty ServiceRowId selects the packet row, as in ServiceOf; an ordinary row has to match
    // by Id.
    if (VarIsEmptyValue(ServiceRowId) ? Packet : !Packet && VarSameValues(GridFieldValue(C, R, "Id"), ServiceRowId))
      return C->IndexOfRecord(R, Column);
  }
  return {};
}

std::string TvkoOrderBookAbodeOrderTouristTransmigrationDialog::CellText(const QModelIndex& Cell) {
  return Cell.isValid() ? Cell.data(Qt::DisplayRole).toString().toStdString() : std::string();
}

// Keeps three states apart: Null for a cell without a box or an invalid index, otherwise true or
// false.
Variant TvkoOrderBookAbodeOrderTouristTransmigrationDialog::CellTick(const QModelIndex& Cell) {
  const QVariant V = Cell.isValid() ? Cell.data(Qt::CheckStateRole) : QVariant();
  return V.isValid() ? Variant(V.toInt() == Qt::Checked) : Variant::Null();
}

// Toggles a box through the model, so that the change runs through the column's own callback and
// the tick rules. It returns false for a cell that cannot be ticked. The views follow on the next
// turn of the event loop, so indexes should be fetched again after that.
bool TvkoOrderBookAbodeOrderTouristTransmigrationDialog::ClickTick(const QModelIndex& Cell) {
  if (!Cell.isValid()) return false;
  // An index hands out its model as const, while setData needs it writable.
  auto* M = const_cast<QAbstractItemModel*>(Cell.model());
  if (!(M->flags(Cell) & Qt::ItemIsUserCheckable)) return false;
  const bool On = Cell.data(Qt::CheckStateRole).toInt() != Qt::Checked;
  return M->setData(Cell, On ? Qt::Checked : Qt::Unchecked, Qt::CheckStateRole);
}

// ---- the move -----------------------------------------------------------------------------------------

bool TvkoOrderBookAbodeOrderTouristTransmigrationDialog::ExecuteTransmigration() {
  Variant SRoom, SPlace, TRoom, TPlace, IntoRoom;
  const bool Source = FFrom->TickedPlace(SRoom, SPlace);
  const bool Exchange = FTo->TickedPlace(TRoom, TPlace), Into = FTo->TickedRoom(IntoRoom);
  // A move needs a source place together with a target place or a target room.
  if (!Source || (!Exchange && !Into)) return false;
  const TvkoTransmigrationRoom* SR = RoomOf(SRoom);
  const TvkoTransmigrationPlace* SP = PlaceOf(SRoom, SPlace);
  // The exchange takes precedence, and TP stays null for a move into a room.
  const TvkoTransmigrationRoom* TR = RoomOf(Exchange ? TRoom : IntoRoom);
  const TvkoTransmigrationPlace* TP = Exchange ? PlaceOf(TRoom, TPlace) : nullptr;
  if (!SR || !SP || !TR || (Exchange && !TP)) return false;
  // The rows of a place: the ticked ones (what moves), and the lines naming those that cannot.
  const std::string Break = "\n\r";
  // Collects pointers to the ticked services into Ticked and returns the text about the rows
  // without a box. The pointers lead into FRooms and serve only until the trees are rebuilt.
  auto Rows = [&](TSide& S, const Variant& Room, const Variant& Place, std::vector<const TvkoTransmigrationService*>& Ticked) {
    std::string Lines;
    TQuietSides Quiet({S.Rooms, S.Places, S.Services});
    if (!S.LocatePlace(Room, Place)) return Lines;
    for (S.Services->First(); !S.Services->Eof(); S.Services->Next()) {
      TDataSet& Row = *S.Services;
      const bool Packet = IsPacketRow(Row);
      const TvkoTransmigrationService* Sv = ServiceOf(Room, Place, Packet ? Variant::Null() : Val(Row, "Id"));
      if (!Sv) continue;
      // A row with an empty box was left out by the user's own choice and needs no warning. Only
      // rows that could not be ticked are listed.
      if (Bool(Row, "PossibleCheck")) {
        if (Bool(Row, "Check")) Ticked.push_back(Sv);
        continue;
      }
      Lines += Break + "- " +
               (Packet ? "Пакет: " + PacketNames(Sv->Packets)
                       : LookupNameOf("cdsServiceTypeLookup", Val(Row, "ServiceTypeId")) + ": " +
                             (VarIsEmptyValue(Val(Row, "ServiceId")) ? LookupNameOf("cdsNonStandardServiceLookup", Val(Row, "NonStandardServiceId"))
                                                                     : LookupNameOf("cdsServiceLookup", Val(Row, "ServiceId"))));
    }
    return Lines;
  };
  std::vector<const TvkoTransmigrationService*> FromTicked, ToTicked;
  // With two ticked services and one necessary service, FromTicked gets two entries and FromLines
  // one line. For a move into a room the target side is not read.
  const std::string FromLines = Rows(*FFrom, SRoom, SPlace, FromTicked);
  const std::string ToLines = Exchange ? Rows(*FTo, TRoom, TPlace, ToTicked) : std::string();
  if (!FromLines.empty() || !ToLines.empty()) {
    std::string Left = Break + SR->Description + " ->" + FromLines + Break + "<- " + TR->Description + ToLines + Break;
    // Declining ends the move before any change to the orders, so nothing has to be restored.
    if (!ConfirmWarning(Format("Невозможно перенести услуги и пакеты: %s Продолжить?", {Variant(Left)}))) return false;
  }
  // The move's own save point: a failure leaves the book as the move found it.
  auto* Orders = dynamic_cast<TpulCustomClientDataSet*>(FBox->GetDataFrame()->GetDataSet());
  // Taken after the question, directly before the changes. It lies inside the session's save point
  // from ExecuteTouristTransmigrationDialog, so a failed move loses itself but not the moves made
  // before it.
  const int32_t Point = Orders->SavePoint();
  auto Restore = [&] {
    // An open edit is cancelled before the save point is compared, and the point is set back only
    // if it has moved.
    if (FBox->GetDataFrame()->IsEditing()) FBox->GetDataFrame()->Cancel();
    if (Orders->SavePoint() != Point) Orders->SetSavePoint(Point);
  };
  bool Done = false;
  try {
    // An exchange gets the ticked services of both sides and the setting for moving services only.
    // A move into a room gets no list, because it takes the tourist with everything he has.
    Done = Exchange ? FBox->TransmigrateExchange(*SR, *SP, FromTicked, *TR, *TP, ToTicked, eServiceOnly->isChecked())
                    : FBox->TransmigrateIntoRoom(*SR, *SP, *TR);
  } catch (...) {
    Restore();
    // Passed on after the restore, so that the button's handler can show the error.
    throw;
  }
  // A move that reports failure without an exception is undone in the same way, and the trees keep
  // their ticks.
  if (!Done) {
    Restore();
    return false;
  }
  // The trees show the book as it now is, started again from the room the dialog was opened on.
  FOnPlace = false;
  // From here SR, SP, TR, TP and the ticked lists point into a replaced snapshot and must not be
  // used. With FOnPlace cleared, the source offers the rooms of the starting order and nothing is
  // ticked.
  BuildTrees();
  return true;
}

// Runs the dialog modally and returns true only when it is accepted. Several moves can be made in
// one session; any other way of closing it undoes them together.
bool ExecuteTouristTransmigrationDialog(TvkoOrderBookAbodeOrderEditBox& Box, const Variant& RoomId, const Variant& PlaceId) {
  auto* Orders = dynamic_cast<TpulCustomClientDataSet*>(Box.GetDataFrame()->GetDataSet());
  if (!Orders || !Orders->Active()) return false;
  // What the user changed before stays: applied first, it is on the near side of the save point.
  if (!Box.ApplyPendingRows()) return false;
  const int32_t Point = Orders->SavePoint();
  // Guarded by QPointer, which turns null if the dialog is destroyed elsewhere, so the release
  // below does not touch a dead object.
  QPointer<TvkoOrderBookAbodeOrderTouristTransmigrationDialog> Dialog =
      TpulForm::Create<TvkoOrderBookAbodeOrderTouristTransmigrationDialog>();
  // Releases the dialog on every way out, exceptions included. It is declared after Dialog and
  // therefore destroyed before the pointer it refers to. deleteLater leaves the deletion to the
  // event loop.
  struct TRelease {
    QPointer<TvkoOrderBookAbodeOrderTouristTransmigrationDialog>& D;
    ~TRelease() {
      if (D) D->deleteLater();
    }
  } Release{Dialog};
  // Cancel (or anything going wrong) returns the orders to where the dialog found them.
  auto Restore = [&] {
    // Works like the restore of a single move, but with the point taken before the dialog was
    // opened, so it reaches back over all moves of the session.
    if (Box.GetDataFrame()->IsEditing()) Box.GetDataFrame()->Cancel();
    if (Orders->SavePoint() != Point) Orders->SetSavePoint(Point);
  };
  try {
    // Inside the try block because building the trees can already fail, and the orders must then
    // be restored too.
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
