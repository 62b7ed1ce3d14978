/*
 * Lists availability requests in a grid with their orders as detail rows, filtered by a parameter
 * page. An edit on that page reaches the parameters' OnDataChange handler, which passes it to the
 * methods that lock editors or adjust dependent values; the shared FChanging flag keeps their own
 * writes from starting another round. The orders arrive nested in each request row, and
 * CalcRequestFields condenses them into the request's marks and hotel list. The detail columns are
 * built once, as soon as the grid level has a view. A cancelled status decides deletion, greying
 * and blank marks, and OpenRequest passes the current row's key on to whatever opens the request.
 */
#include "availability/ui/vkoAvailabilityRequestViewFrm.h"
#include "tourism/ui/vkcRecordCountBox.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QVBoxLayout>

#include <tuple>

#include "availability/vkoAvailabilityRequestStates.h"
#include "clientdata/pulDBClient.h"
#include "controls/grid/garDBCtrls.h"
#include "controls/grid/garDataGrid.h"
#include "controls/grid/garEditProperties.h"
#include "controls/grid/garGridColumn.h"
#include "controls/grid/garGridDBDataController.h"
#include "controls/grid/garGridDBTableView.h"
#include "controls/grid/garLookupComboBox.h"
#include "controls/pulActions.h"
#include "controls/pulDialogs.h"
#include "framework/desktop/bifExctvFrame.h"
#include "framework/desktop/garDBExctvFrame.h"
#include "framework/garAppFramework.h"
#include "framework/garDataFrame.h"
#include "framework/ui/garDocOpen.h"
#include "orders/model/vkoReferenceBookItems.h"
#include "protocol/protAvailability.h"
#include "protocol/protVkcCommon.h"
#include "protocol/protVkcReference.h"
#include "runtime/pulExceptions.h"
#include "runtime/pulFormat.h"
#include "runtime/pulStrUtils.h"
#include "runtime/pulVariants.h"
#include "tourism/common/vkcCommonDm.h"
#include "tourism/common/vkcCommonLookups.h"
#include "tourism/common/vkcReferenceNames.h"
#include "tourism/common/vkcTextUtils.h"
#include "tourism/ui/vkcDateFromTillBox.h"
#include "tourism/ui/vkcGridStyles.h"
#include "tourism/ui/vkoDatePeriodBox.h"
#include "runtime/pulRestore.h"

namespace {

namespace PA = protAvailability;
namespace AvailField = protAvailability::Field;
namespace LookupField = protVkcCommon::Field;
// The field of a request row that holds its orders as a nested dataset; the detail frame and
// CalcRequestFields both reach the orders through it.
constexpr const char* OrdersField = "vko_AbodeOrder";
constexpr int32_t CancelledStatus = 10;

// Reads a field of grid row R through the controller, so the dataset's current record does not
// matter. A missing controller, dataset or field gives Null instead of an exception, because
// display and style callbacks call this while the grid paints.
Variant Cell(const TgarGridDBDataController* C, int R, const char* Field) {
  TDataSet* D = C ? C->DataSet() : nullptr;
  TField* F = D ? D->FindField(Field) : nullptr;
  return F ? C->GetFieldValue(R, F) : Variant::Null();
}

}  // namespace

// Finds a row of a shared lookup by its key and returns one field of it, opening the lookup on
// first use. An unknown lookup, an empty key, a missing field and a failed load all give Null, so
// a caller cannot tell "no value" from "could not be read".
Variant LookupValueOf(const char* Lookup, const Variant& Id, const char* Field) {
  TpulCustomClientDataSet* L = FindVkcLookup(Lookup);
  if (!L || VarIsEmptyValue(Id)) return Variant::Null();
  try {
    if (!L->Active()) L->Open();
    if (!L->FindField(Field)) return Variant::Null();
    return L->Lookup(AvailField::Id, Id, Field);
  } catch (const std::exception&) {
    return Variant::Null();
  }
}

namespace {

// The input parameters of the request provider, created from this table in the constructor. The
// names must match the strings the parameter page binds its editors to and those the OnDataChange
// handler compares.
const struct {
  const char* Name;
  TFieldType Type;
} Params[] = {{"DocNumbers", ftString},        {"DirectionId", ftInteger},      {"TourId", ftInteger},
              {"HotelId", ftInteger},          {"IsWholePeriod", ftBoolean},    {"BeginDate", ftDateTime},
              {"EndDate", ftDateTime},         {"CreationTimeFrom", ftDateTime}, {"CreationTimeTill", ftDateTime},
              {"IsNotConfirmed", ftBoolean},   {"IsNotSentToSupplier", ftBoolean}, {"IsExistsAvoided", ftBoolean},
              {"RowCount", ftInteger},         {"id", ftInteger}};

}  // namespace

// The order text the request screens show: hotel, its town, the stay, room type and category, rooms.
std::string AvailabilityRequestOrderText(TDataSet& Order) {
  const Variant Hotel = Order.FieldByName(AvailField::HotelId)->Value();
  const Variant Category = Order.FieldByName(AvailField::RoomCategoryId)->Value();
  // Takes two lookups: the category row gives the room type's key, and that key gives the type's
  // name. The category's own name is appended after it, so type "DBL" and category "Standard" read
  // "DBL Standard".
  std::string Room = ReferenceNameOf("cdsRoomTypeLookup", LookupValueOf("cdsHotelRoomCategoryLookup", Category, LookupField::RoomTypeId));
  AppendNonEmpty(Room, ReferenceNameOf("cdsHotelRoomCategoryLookup", Category), " ");
  return RequestOrderText(ReferenceNameOf("cdsHotelLookup", Hotel),
                          ReferenceNameOf("cdsTownLookup", LookupValueOf("cdsHotelLookup", Hotel, LookupField::TownId)),
                          RequestDateText(Order.FieldByName(AvailField::BeginDate)->Value()), RequestDateText(Order.FieldByName(AvailField::EndDate)->Value()), Room,
                          VarToIntOrZero(Order.FieldByName(AvailField::RoomCount)->Value()));
}

// One hook for all frames, kept in a function-local static and returned by reference so that a
// caller can assign it. While it is set, OpenRequest calls it and opens nothing itself.
std::function<void(const Variant& Key, QWidget* Context)>& TvkoAvailabilityRequestViewFrame::OpenRequestHook() {
  static std::function<void(const Variant&, QWidget*)> Hook;
  return Hook;
}

TvkoAvailabilityRequestViewFrame::TvkoAvailabilityRequestViewFrame(QWidget* Owner) : TgarClientParamViewFrame(Owner) {
  setObjectName("vkoAvailabilityRequestViewFrame");
  resize(1100, 600);
  TgarFrameClientDataset* D = DataSet();
  D->SetProviderName(PA::vko_AvailabilityRequest_View.Name);
  D->SetAutoAssignKeyValue(false);
  for (const auto& P : Params) {
    TParam& Param = D->Params().CreateParam(P.Type, P.Name, ptInput);
    if (P.Type == ftString) Param.SetSize(255);
    // The flags start as a definite false, not as Null, so an untouched check box means "off".
    if (P.Type == ftBoolean) Param.SetValue(Variant(false));
  }
  // The starting row limit; the user can change it in the record count box, which is bound to the
  // same parameter.
  D->Params().ParamByName(AvailField::RowCount).SetValue(Variant(100));
  DataFrame->SetCaption("Запросы наличия");
  // The three marks have the same names in the request and in its orders: CalcRequestFields reads
  // them from the order rows and writes the summary under the same name in the request row.
  for (const auto& [Name, Type, Size] : {std::tuple{"IsSentToSupplier", ftBoolean, 0}, std::tuple{"IsConfirmed", ftBoolean, 0},
                                         std::tuple{"IsAvoided", ftBoolean, 0}, std::tuple{"Hotels", ftString, 255}})
    AddInternalCalcField(*D, Name, Type, Size);
  D->OnCalcFields = [this](TDataSet* Row) { CalcRequestFields(Row); };
  // Viewed and edited as the rows allow; only a cancelled request may go, and not in the agency edition.
  DataFrame->SetAllowedActions(ActionBit(TpulDataFrameAction::daView) | ActionBit(TpulDataFrameAction::daEdit));
  // Decided anew for the row passed in. Delete is either set or cleared explicitly, so a value
  // left in Actions from elsewhere cannot survive. The checks for a null, closed or empty dataset
  // come before the status is read; without a row, deletion is off.
  DataFrame->OnGetAllowedActions = [this](TpulCustomDataFrame*, TDataSet* Row, TpulDataFrameActions& Actions) {
    const bool Cancelled = Row && Row->Active() && !Row->IsEmpty() &&
                           VarToIntOrZero(Row->FieldByName(AvailField::Status)->Value()) == CancelledStatus;
    if (Cancelled && !IsDeleteForbidden()) Actions |= ActionBit(TpulDataFrameAction::daDelete);
    else Actions &= ~ActionBit(TpulDataFrameAction::daDelete);
    Actions &= ~(ActionBit(TpulDataFrameAction::daNew) | ActionBit(TpulDataFrameAction::daCopy));
  };
  auto Child = std::make_unique<TgarChildClientDataFrame>();
  Child->SetName("dfVko_abodeorder");
  Child->SetDataSetFieldName(OrdersField);
  Child->SetCaption("Заказы");
  // The frame is handed over to DataFrame, so only the returned pointer may be used after the
  // move. The cast relies on the object just created being a TgarChildClientDataFrame.
  dfVko_abodeorder = static_cast<TgarChildClientDataFrame*>(DataFrame->AddDetailFrame(std::move(Child)));
  dfVko_abodeorder->FrameDataSet()->SetName(OrdersField);
  // The orders are read from the nested field of the request dataset, so they come with the
  // requests and need no provider of their own.
  dfVko_abodeorder->FrameDataSet()->SetDataSetDataSet(D);
  dfVko_abodeorder->FrameDataSet()->SetDataSetFieldName(OrdersField);
  dfVko_abodeorder->SetAllowedActions(0);
  AddInternalCalcField(*dfVko_abodeorder->FrameDataSet(), "OrderInfo", ftString, 255);
  dfVko_abodeorder->FrameDataSet()->OnCalcFields = [](TDataSet* Order) {
    // A calculated field may be written only while the dataset is calculating; in another state
    // the handler leaves the row alone.
    if (Order->State() != dsInternalCalc && Order->State() != dsCalcFields) return;
    Order->FieldByName("OrderInfo")->SetValue(Variant(AvailabilityRequestOrderText(*Order)));
  };

  struct TColumn {
    const char* Field;
    const char* Caption;
    int Width;
  };
  for (const TColumn& C : {TColumn{"DocNumber", "№ запроса наличия", 130}, TColumn{"Hotels", "Объекты размещения", 420},
                           TColumn{"CreationTime", "Дата заявки", 130}, TColumn{"IsSentToSupplier", "Отправлен", 90},
                           TColumn{"IsConfirmed", "Подтвержден", 100}, TColumn{"IsAvoided", "Аннулирован", 100},
                           TColumn{"Status", "Статус", 60}, TColumn{"id", "id", 60}}) {
    TgarGridColumn* Column = GridView->AddColumn(C.Field);
    Column->Caption = C.Caption;
    Column->Width = C.Width;
    Column->Editing = false;
    // Status and id are added as columns but stay hidden. The names are compared as string_view
    // because comparing two char pointers would compare addresses, not text.
    Column->Visible = std::string_view(C.Field) != AvailField::Status && std::string_view(C.Field) != AvailField::id;
  }
  TgarGridDBDataController* Ctl = GridView->DataController();
  Ctl->ColumnByFieldName(AvailField::DocNumber)->SortOrder = soDescending;
  Ctl->ColumnByFieldName(AvailField::DocNumber)->SortIndex = 0;
  Ctl->ColumnByFieldName(AvailField::CreationTime)->OnGetDisplayText = [](const TgarGridDBDataController* C, int R) {
    return RequestMomentText(Cell(C, R, AvailField::CreationTime));
  };
  // A cancelled request is greyed; its sent and confirmed marks mean nothing any more.
  auto Cancelled = [](const TgarGridDBDataController* C, int R) {
    return VarToIntOrZero(Cell(C, R, AvailField::Status)) == CancelledStatus;
  };
  for (int I = 0; I < Ctl->ColumnCount(); ++I) {
    Ctl->Column(I)->OnGetContentStyle = [Cancelled](const TgarGridDBDataController* C, int R, const TgarGridColumn* Item) {
      return GetInactiveRowContentStyle(C, R, Item, Cancelled(C, R));
    };
  }
  for (const char* F : {"IsSentToSupplier", "IsConfirmed", "IsAvoided"}) {
    auto* Check = new TgarCheckBoxProperties(this);
    // A request's mark sums up several orders, so it also needs the grey state for a value that is
    // neither yes nor no. The detail grid's boxes stand for one order each and do not enable it.
    Check->SetAllowGrayed(true);
    Check->SetReadOnly(true);
    Ctl->ColumnByFieldName(F)->Properties = Check;
    // The cancellation mark keeps its display, since it is the one that still says something about
    // a cancelled request. F can be captured as a pointer because it points to a string literal,
    // which outlives the loop.
    if (std::string_view(F) != AvailField::IsAvoided)
      Ctl->ColumnByFieldName(F)->OnGetDisplayText = [Cancelled, F, Check](const TgarGridDBDataController* C, int R) {
        return Cancelled(C, R) ? std::string() : Check->GetDisplayText(Cell(C, R, F));
      };
  }
  // The detail level may have no view yet when the constructor asks for it below, so the setup is
  // tried again after each opening; once it has succeeded, further calls return at once.
  D->AfterOpen = [this](TDataSet*) { SetupDetailLevel(); };
  for (TgarDataGridLevel* L : Grid->Levels()) L->SyncWithDataFrame();
  SetupDetailLevel();

  dsDirectionHotel = std::make_unique<TgarClientDataFrame>();
  dsDirectionHotel->SetName("dsDirectionHotel");
  dsDirectionHotel->FrameDataSet()->SetProviderName(protVkcReference::vkc_DirectionTourHotel_Load.Name);
  // Both parameters are created here because ChangeParams later sets them by name.
  dsDirectionHotel->FrameDataSet()->Params().CreateParam(ftInteger, protVkcReference::Field::DirectionId, ptInput);
  dsDirectionHotel->FrameDataSet()->Params().CreateParam(ftInteger, protVkcReference::Field::TourId, ptInput);

  BuildParamPage();
  // Attached after BuildParamPage because the methods called here use the editors and date boxes
  // it creates. A null field means that the row as a whole changed: then the number lock and the
  // period box are refreshed, while the direction and tour handlers, which write to other
  // parameters, run only for an edit of their own field.
  DataFrameParamsDataSource->OnDataChange = [this](TDataSource*, TField* F) {
    if (FChanging || !DataFrameParams()->Active()) return;
    const std::string Name = F ? F->FieldName() : std::string();
    if (Name.empty() || AnsiSameText(Name, "DocNumbers")) DocNumbersChanged();
    if (Name.empty() || AnsiSameText(Name, "IsWholePeriod")) DatesChanged();
    if (AnsiSameText(Name, "DirectionId")) DirectionChanged();
    if (AnsiSameText(Name, "TourId")) TourChanged();
  };
  DataFrameParams()->OnValidate = [this](TgarInternalParamsDataSource*, TDataSet*, bool& Valid) {
    // A missing date keeps the parameter page.
    try {
      // ValidateParams reports a problem by throwing, so reaching the next line means the
      // parameters are accepted. The exception stops here and becomes a warning and a false Valid.
      ValidateParams();
      Valid = true;
    } catch (const std::exception& E) {
      ShowWarning(E.what());
      Valid = false;
    }
  };

  aOpenRequest = new TpulAction(alView);
  aOpenRequest->setObjectName("aOpenRequest");
  aOpenRequest->setText("Открыть запрос наличия");
  aOpenRequest->OnUpdate = [this](QObject*) {
    aOpenRequest->setEnabled(ViewPageActive() && DataSet()->Active() && !DataSet()->IsEmpty());
  };
  aOpenRequest->OnExecute = [this](QObject*) { OpenRequest(); };
  // A double click bypasses the action and its enabled state, which is why OpenRequest checks for
  // a row again.
  connect(GridView, &QAbstractItemView::doubleClicked, this, [this](const QModelIndex&) { OpenRequest(); });
}

// Unbinds the editors while they and the data source still exist. As child widgets they are
// deleted by Qt only in the QWidget base destructor, after this class's members are gone, and must
// not reach for their source then. The cast yields null for an editor without a data binding,
// which is skipped.
TvkoAvailabilityRequestViewFrame::~TvkoAvailabilityRequestViewFrame() {
  for (TgarCustomEdit* E : {eDocnumbers, eDirectionid, eTourId, eHotelid, eDates, eIsNotConfirmed, eIsNotSentToSupplier,
                            eIsExistsAvoided, eRowCount})
    if (auto* DB = dynamic_cast<IgarDBEditor*>(E)) DB->GetDataBinding()->SetDataSource(nullptr);
}

// Walks the nested orders of one request and collects a value per order in parallel lists, which
// are then reduced to one mark each and one hotel text. It runs for each calculated row, so its
// cost grows with the number of orders.
void TvkoAvailabilityRequestViewFrame::CalcRequestFields(TDataSet* Request) {
  if (Request->State() != dsInternalCalc && Request->State() != dsCalcFields) return;
  std::vector<bool> Sent, Confirmed, Avoided;
  std::vector<std::string> Hotels;
  ForEachNestedRow(Request, OrdersField, [&](TDataSet& Order) {
    Sent.push_back(VarToBoolOrFalse(Order.FieldByName(AvailField::IsSentToSupplier)->Value()));
    Confirmed.push_back(VarToBoolOrFalse(Order.FieldByName(AvailField::IsConfirmed)->Value()));
    Avoided.push_back(VarToBoolOrFalse(Order.FieldByName(AvailField::IsAvoided)->Value()));
    // Limits the reference lookups while the list keeps one entry per order. The size is tested
    // before the push, so names are resolved at sizes 0 to 10: of 13 orders the first 11 get a
    // name and the last two an empty string, and JoinRequestHotels still sees 13 entries.
    if (Hotels.size() <= 10) Hotels.push_back(ReferenceNameOf("cdsHotelLookup", Order.FieldByName(AvailField::HotelId)->Value()));
    else Hotels.emplace_back();
  });
  Request->FieldByName(AvailField::IsSentToSupplier)->SetValue(RequestOrdersFlag(Sent));
  Request->FieldByName(AvailField::IsConfirmed)->SetValue(RequestOrdersFlag(Confirmed));
  Request->FieldByName(AvailField::IsAvoided)->SetValue(RequestOrdersFlag(Avoided));
  Request->FieldByName("Hotels")->SetValue(Variant(JoinRequestHotels(Hotels)));
}

// Searches the second grid level for the orders' view and replaces its columns with the four
// defined here. FDetailDefined is set only once a level with a view is found, so a call that comes
// too early changes nothing and a later one can finish the work. Repeated calls after that would
// otherwise wipe the columns again.
void TvkoAvailabilityRequestViewFrame::SetupDetailLevel() {
  if (FDetailDefined) return;
  for (TgarDataGridLevel* Top : Grid->Levels())
    for (TgarDataGridLevel* L : Top->ChildLevels()) {
      if (L->DataFrame() != dfVko_abodeorder || !L->View()) continue;
      FDetailDefined = true;
      TgarGridDBTableView* V = L->View();
      V->DataController()->ClearColumns();
      for (const auto& [Field, Caption, Width] :
           {std::tuple{"OrderInfo", "Объекты размещения", 520}, std::tuple{"IsSentToSupplier", "Отправлен", 90},
            std::tuple{"IsConfirmed", "Подтвержден", 100}, std::tuple{"IsAvoided", "Аннулирован", 100}}) {
        TgarGridColumn* C = V->AddColumn(Field);
        C->Caption = Caption;
        C->Width = Width;
        C->Editing = false;
      }
      // The orders of a cancelled request show no sent or confirmed marks either.
      auto RequestCancelled = [this](const TgarGridDBDataController* C, int R) {
        // The order's OrderBookId is the key of its request, which is how a detail row finds the
        // status of its parent.
        const Variant Book = Cell(C, R, AvailField::OrderBookId);
        TgarFrameClientDataset* Requests = DataSet();
        if (VarIsEmptyValue(Book) || !Requests->Active()) return false;
        // The current request is compared first, which saves a search when the row belongs to it.
        // Otherwise the request is looked up by key without moving the current record; a request
        // that is not found yields no status and counts as not cancelled.
        if (VarSameValues(Requests->FieldByName(AvailField::id)->Value(), Book))
          return VarToIntOrZero(Requests->FieldByName(AvailField::Status)->Value()) == CancelledStatus;
        const Variant Status = Requests->Lookup(AvailField::id, Book, "Status");
        return VarToIntOrZero(Status) == CancelledStatus;
      };
      for (const char* F : {"IsSentToSupplier", "IsConfirmed", "IsAvoided"}) {
        auto* Check = new TgarCheckBoxProperties(this);
        Check->SetReadOnly(true);
        TgarGridColumn* C = V->DataController()->ColumnByFieldName(F);
        C->Properties = Check;
        if (std::string_view(F) != AvailField::IsAvoided)
          C->OnGetDisplayText = [RequestCancelled, F, Check](const TgarGridDBDataController* Ctl, int R) {
            return RequestCancelled(Ctl, R) ? std::string() : Check->GetDisplayText(Cell(Ctl, R, F));
          };
      }
    }
}

void TvkoAvailabilityRequestViewFrame::BuildParamPage() {
  auto* Page = new QWidget;
  Page->setObjectName("pParams");
  auto* G = new QGridLayout(Page);
  // The scroll area takes ownership of the page, and the page owns the editors created on it.
  sbParams->setWidget(Page);
  // Ties an editor to one field of the parameter row and returns it, so that creating, binding and
  // storing fit in one statement. An editor without a data binding just gets its object name.
  auto Bind = [this](TgarCustomEdit* E, const char* Field, const char* Name) {
    if (auto* DB = dynamic_cast<IgarDBEditor*>(E)) {
      DB->GetDataBinding()->SetDataSource(DataFrameParamsDataSource);
      DB->GetDataBinding()->SetDataField(Field);
    }
    E->setObjectName(Name);
    return E;
  };
  // Builds a combo box that stores the key and shows a name from a shared lookup. When the common
  // data or the lookup is absent, the box is still bound to its parameter but has no list.
  auto Lookup = [&](const char* LookupName, const char* Field, const char* Name) -> TgarCustomEdit* {
    auto* C = new TgarDBLookupComboBox(Page);
    if (TvkcCommonData* Data = vkcCommonData())
      if (TgarClientDataSource* L = Data->FindLookup(LookupName)) {
        try {
          if (!L->Active()) L->Open();
        } catch (const std::exception&) {
          // Without its list the editor stays empty; the parameter is still typed by key.
        }
        std::string ListField;
        // The first of the three fields that exists wins: a lookup with "Name" and
        // "Name_multilanguage" but no "ShortName" shows "Name". If none is found, no list field is
        // set.
        for (const char* F : {"ShortName", "Name", "Name_multilanguage"})
          if (ListField.empty() && L->FindField(F)) ListField = F;
        auto* Source = new TDataSource;
        Source->SetDataSet(L);
        // The data source has no Qt parent, so it is deleted together with its combo box. The
        // destroyed signal comes from the QObject destructor, after the combo box's own destructor
        // has run, so the editor does not outlive its source.
        QObject::connect(C, &QObject::destroyed, [Source] { delete Source; });
        C->GetProperties()->SetListSource(Source);
        C->GetProperties()->SetKeyFieldNames(AvailField::Id);
        if (!ListField.empty()) C->GetProperties()->SetListFieldNames(ListField);
      }
    return Bind(C, Field, Name);
  };
  auto Check = [&](const char* Caption, const char* Field, const char* Name) {
    auto* C = new TgarDBCheckBox(Page);
    C->GetProperties()->SetCaption(Caption);
    return Bind(C, Field, Name);
  };
  int Row = 0;
  // Puts each editor in the next grid row. Check boxes pass an empty caption, as they carry their
  // own text, and their label cell stays blank.
  auto Add = [&](const char* Caption, QWidget* Editor) {
    if (*Caption) G->addWidget(new QLabel(Caption, Page), Row, 0);
    G->addWidget(Editor, Row++, 1);
  };
  eDocnumbers = Bind(new TgarDBTextEdit(Page), "DocNumbers", "eDocnumbers");
  Add("№ запроса наличия:", eDocnumbers);
  eDirectionid = Lookup("cdsDirectionLookup", "DirectionId", "eDirectionid");
  Add("Направление:", eDirectionid);
  eTourId = Lookup("cdsTourLookup", "TourId", "eTourId");
  Add("Тур:", eTourId);
  eHotelid = Lookup("cdsHotelLookup", "HotelId", "eHotelid");
  Add("Объект размещения:", eHotelid);
  eDates = Check("Даты поездки", "IsWholePeriod", "eDates");
  Add("", eDates);
  vkoDatePeriodBox = new TvkoDatePeriodBox(Page);
  vkoDatePeriodBox->setObjectName("vkoDatePeriodBox");
  // The box gets no option field of its own; the "Даты поездки" check box is a separate editor
  // here, and DatesChanged passes its state to the box.
  vkoDatePeriodBox->DatesOptionField.clear();
  vkoDatePeriodBox->Bind(DataFrameParamsDataSource, "BeginDate", "EndDate");
  Add("Период поездки:", vkoDatePeriodBox);
  vkcDateFromTillBoxCreation = new TvkcDateFromTillBox(Page);
  vkcDateFromTillBoxCreation->setObjectName("vkcDateFromTillBoxCreation");
  vkcDateFromTillBoxCreation->Bind(DataFrameParamsDataSource, "CreationTimeFrom", "CreationTimeTill");
  Add("Дата создания:", vkcDateFromTillBoxCreation);
  eIsNotConfirmed = Check("Только неподтвержденные", "IsNotConfirmed", "eIsNotConfirmed");
  Add("", eIsNotConfirmed);
  eIsNotSentToSupplier = Check("Только не отправленные ", "IsNotSentToSupplier", "eIsNotSentToSupplier");
  Add("", eIsNotSentToSupplier);
  eIsExistsAvoided = Check("Включая аннулированные", "IsExistsAvoided", "eIsExistsAvoided");
  Add("", eIsExistsAvoided);
  // The session's row-count editor, with its own label.
  vkcRecordCountBox = new TvkcRecordCountBox(Page);
  vkcRecordCountBox->Bind(DataFrameParamsDataSource, "RowCount");
  // Kept in a member so that the destructor can unbind it along with the other editors.
  eRowCount = vkcRecordCountBox->eRowcount;
  G->addWidget(vkcRecordCountBox, Row++, 0, 1, 2);
  // Row now points past the last editor, so the empty row below takes the spare height and the
  // editors stay together at the top.
  G->setRowStretch(Row, 1);
  G->setColumnStretch(1, 1);
  G->setColumnMinimumWidth(1, 360);
}

// Request numbers identify the requests by themselves, so typing one makes the other filters read
// only, and clearing it releases them. Their values are kept, not erased. Text made of spaces
// counts as empty. The handler runs on each change of the field, and the comparison with
// FNumbersReadOnly ends it early unless the field went from empty to filled or back.
void TvkoAvailabilityRequestViewFrame::DocNumbersChanged() {
  const bool Numbers = !Trim(VarToStr(DataFrameParams()->FieldByName(AvailField::DocNumbers)->Value())).empty();
  if (Numbers == FNumbersReadOnly) return;
  FNumbersReadOnly = Numbers;
  for (TgarCustomEdit* E : {eDirectionid, eTourId, eHotelid, eDates, eIsNotConfirmed, eIsNotSentToSupplier, eIsExistsAvoided})
    E->Properties()->SetReadOnly(Numbers);
  vkcDateFromTillBoxCreation->setEnabled(!Numbers);
  DatesChanged();
}

// Passes the IsWholePeriod flag to the period box and opens its dates for editing only while the
// flag is set.
void TvkoAvailabilityRequestViewFrame::DatesChanged() {
  const bool Dates = VarToBoolOrFalse(DataFrameParams()->FieldByName(AvailField::IsWholePeriod)->Value());
  vkoDatePeriodBox->SetDatesOption(Dates);
  vkoDatePeriodBox->SetReadOnly(!Dates);
}

// Common frame for the direction and tour handlers: runs Change on the parameter row, then clears
// the hotel and gives the new direction and tour to the hotel dataset. That follow-up happens even
// when Change returns without altering anything, so a callback cannot use an early return to keep
// the hotel.
void TvkoAvailabilityRequestViewFrame::ChangeParams(const std::function<void(TDataSet& Params)>& Change) {
  TDataSet* P = DataFrameParams();
  // Only the user's own edits of the parameters lead to further changes.
  if ((P->State() != dsEdit && P->State() != dsInsert) || FChanging) return;
  // Writing a field fires OnDataChange again; the flag makes that handler return at once, so
  // clearing the tour does not start TourChanged. The guard restores the flag when the scope is
  // left, also by an exception.
  const TpulRestoreValue Changing(FChanging, true);
  Change(*P);
  // The hotels offered follow the direction and tour.
  P->FieldByName(AvailField::HotelId)->Clear();
  dsDirectionHotel->FrameDataSet()->SetParamValues(
      "DirectionId;TourId", VarArrayOf({P->FieldByName(AvailField::DirectionId)->Value(), P->FieldByName(AvailField::TourId)->Value()}));
}

// Example: with tour 40 of direction 3 chosen, switching to direction 5 finds 3 instead of 5 and
// clears the tour; ChangeParams then clears the hotel and sets the hotel parameters to 5 and an
// empty tour. A tour whose direction cannot be looked up does not match either and is cleared as
// well. An empty direction keeps any tour.
void TvkoAvailabilityRequestViewFrame::DirectionChanged() {
  ChangeParams([](TDataSet& P) {
    // A tour of another direction goes.
    const Variant Direction = P.FieldByName(AvailField::DirectionId)->Value(), Tour = P.FieldByName(AvailField::TourId)->Value();
    if (!VarIsEmptyValue(Direction) && !VarIsEmptyValue(Tour) &&
        !VarSameValues(LookupValueOf("cdsTourLookup", Tour, LookupField::DirectionId), Direction))
      P.FieldByName(AvailField::TourId)->Clear();
  });
}

void TvkoAvailabilityRequestViewFrame::TourChanged() {
  // An emptied tour returns before ChangeParams, so the direction and the hotel stay as they are.
  if (VarIsEmptyValue(DataFrameParams()->FieldByName(AvailField::TourId)->Value())) return;
  ChangeParams([this](TDataSet& P) {
    // An empty direction takes the tour's.
    if (!eDirectionid->isVisibleTo(this) || !VarIsEmptyValue(P.FieldByName(AvailField::DirectionId)->Value())) return;
    const Variant Direction = LookupValueOf("cdsTourLookup", P.FieldByName(AvailField::TourId)->Value(), LookupField::DirectionId);
    if (!VarIsEmptyValue(Direction)) P.FieldByName(AvailField::DirectionId)->SetValue(Direction);
  });
}

// Accepts the parameters when there is at least one of these: request numbers, the travel dates
// option, or either end of the creation period; a "till" date alone is enough. With the travel
// dates option on, the start date is checked first, even if numbers are given. Problems are
// reported by exception.
void TvkoAvailabilityRequestViewFrame::ValidateParams() {
  TDataSet* P = DataFrameParams();
  const bool Dates = VarToBoolOrFalse(P->FieldByName(AvailField::IsWholePeriod)->Value());
  if (Dates) vkoDatePeriodBox->CheckDateFromRequired();
  if (Trim(VarToStr(P->FieldByName(AvailField::DocNumbers)->Value())).empty() && !Dates &&
      VarIsEmptyValue(P->FieldByName(AvailField::CreationTimeFrom)->Value()) && VarIsEmptyValue(P->FieldByName(AvailField::CreationTimeTill)->Value()))
    throw Exception("Выберите даты: «Даты поездки» или «Дата создания»");
}

bool TvkoAvailabilityRequestViewFrame::OpenData() {
  // The connection is attached at the first opening, and only if the dataset has none yet. The
  // hook itself may be unset and may also return no broker, so both are checked. The hotel dataset
  // gets the same broker, and this must happen before the base class opens the data.
  if (DesktopConnectionBrokerHook() && !DataSet()->AppServer())
    if (TgarConnectionBroker* B = DesktopConnectionBrokerHook()()) {
      DataSet()->SetConnectionBroker(B);
      dsDirectionHotel->FrameDataSet()->SetConnectionBroker(B);
    }
  return TgarClientParamViewFrame::OpenData();
}

// Opens the current request by the first route available: the hook, then the registered reference
// book document, then the edit frame by its class name. A missing document item makes the cast
// yield null and leads to the last route.
void TvkoAvailabilityRequestViewFrame::OpenRequest() {
  TDataSet* D = DataSet();
  if (!D->Active() || D->IsEmpty()) return;
  const Variant Key = D->FieldByName(AvailField::id)->Value();
  if (OpenRequestHook()) OpenRequestHook()(Key, this);
  else if (auto* Document = dynamic_cast<TgarApplicationDocument*>(FindVkoReferenceBookItem("adAvailabilityRequest")))
    EditDocument(Document, Key, true, false, false, UnownedParentContext(this), nullptr);
  else
    OpenEditFrameByName(RequestEditFrameClass(), Key, true, false, false, false, UnownedParentContext(this), nullptr);
}
