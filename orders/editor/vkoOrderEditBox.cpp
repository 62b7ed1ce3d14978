/*
 * Defines the edit boxes and grid columns for the five kinds of order in an order book, coded 101
 * to 105, and picks the class that edits each kind. A base sub-frame hooks a box to a data frame
 * and hands the window's save and cancel up to the surrounding editor. Initialize must come before
 * the order methods: it sets the frame and callbacks, then builds the editors from the field table
 * of the kind. Adding, checking, posting and deleting then work on the current record of that one
 * frame. The lookup sets come from the common data module, and the map of replacement classes is
 * shared by the whole program.
 */
#include "orders/editor/vkoOrderEditBox.h"

#include <algorithm>
#include <map>
#include <memory>

#include <QFontMetrics>
#include <QGridLayout>
#include <QString>
#include <QLabel>

#include "controls/garFrameInterfaces.h"
#include "controls/grid/garDBCtrls.h"
#include "controls/grid/garGridColumn.h"
#include "controls/grid/garGridDBDataController.h"
#include "controls/grid/garGridDBTableView.h"
#include "controls/grid/garLookupComboBox.h"
#include "controls/pulActions.h"
#include "runtime/pulClassRegistry.h"
#include "runtime/pulCodePage.h"
#include "runtime/pulMultiLanguage.h"
#include "runtime/pulStrUtils.h"
#include "runtime/pulTimezone.h"
#include "runtime/pulVariants.h"
#include "tourism/common/vkcCommonDm.h"
#include "orders/model/vkoDocumentNumbers.h"
#include "orders/model/vkoOrderBookDataSets.h"
#include "clientdata/pulDBClient.h"
#include "protocol/protOrderBookData.h"
#include "protocol/protVkcCommon.h"

namespace BookField = protOrderBook::Field;
namespace LookupField = protVkcCommon::Field;

// ---- TgarClientEditSubFrame -------------------------------------------------------------------------------

TgarClientEditSubFrame::TgarClientEditSubFrame(QWidget* Owner) : TgarDBEditFrame(Owner) {}

// Lets go of the frame in the same way as SetDataFrame does before it takes another one.
TgarClientEditSubFrame::~TgarClientEditSubFrame() { UnhookDataFrame(); }

// Setting the same frame again changes nothing. UnhookDataFrame takes no argument, so it has to
// run before FDataFrame is overwritten, while the old frame is still known. Null is accepted and
// leaves the box without a data source.
void TgarClientEditSubFrame::SetDataFrame(TpulCustomDataFrame* Frame) {
  if (FDataFrame == Frame) return;
  UnhookDataFrame();
  FDataFrame = Frame;
}

// Remembers the parent and takes over its data frame if it offers one. A parent that is null, does
// not implement the context interface or returns no frame leaves the current frame in place.
void TgarClientEditSubFrame::SetEditParent(QObject* Parent) {
  FEditParent = Parent;
  if (auto* Provider = dynamic_cast<IgarDataFrameParentContext*>(Parent))
    if (TgarCustomDataFrame* Frame = Provider->GetDataFrame()) SetDataFrame(Frame);
}

// Null while no frame is set, so code that uses the source has to check it first.
TDataSource* TgarClientEditSubFrame::DataSource() const { return FDataFrame ? FDataFrame->GetDataSource() : nullptr; }

namespace {
// "Сохранить" and "Отменить" of the window: the document's, whichever of its boxes has the focus.
bool IsDocumentCommand(const TpulCustomAction* Action) { return Action->Event() == 1004 || Action->Event() == 1016; }
}  // namespace

// Climbs the parent widgets and returns the nearest edit frame that is not itself a sub-frame.
// Skipping sub-frames matters for a box nested in another box: the command must reach the
// document's editor, not the outer box. The climb stops at the window, which is not tested itself.
TgarDBEditFrame* TgarClientEditSubFrame::HostEditor() const {
  for (QWidget* W = parentWidget(); W && !W->isWindow(); W = W->parentWidget())
    if (auto* Editor = dynamic_cast<TgarDBEditFrame*>(W); Editor && !dynamic_cast<TgarClientEditSubFrame*>(W)) return Editor;
  return nullptr;
}

// Returning true ends the handling here, so the base class does not see the event. If there is no
// host editor, save and cancel fall through to the base handler like any other command.
bool TgarClientEditSubFrame::HandleActionUpdate(TpulCustomAction* Action) {
  // Print (7) and print preview (8) are the host's; the fill-print command (1012) keeps its state.
  if (Action->Event() == 7 || Action->Event() == 8) {
    Action->setVisible(false);
    return true;
  }
  if (Action->Event() == 1012) return true;
  // With the focus in a box, the window's save still saves the book: the box's own data frame (an
  // order posted into the book) is not the document.
  if (IsDocumentCommand(Action))
    if (TgarDBEditFrame* Host = HostEditor()) return Host->UpdateAction(Action);
  return TgarDBEditFrame::HandleActionUpdate(Action);
}

// Routes the same two commands to the host as HandleActionUpdate does. The two must stay in step,
// or a button would take its state from one frame and run in another.
bool TgarClientEditSubFrame::HandleActionExecute(TpulCustomAction* Action) {
  if (IsDocumentCommand(Action))
    if (TgarDBEditFrame* Host = HostEditor()) return Host->ExecuteAction(Action);
  return TgarDBEditFrame::HandleActionExecute(Action);
}

// ---- TvkoOrderBookServiceLinkBox --------------------------------------------------------------------------

namespace {

// Each entry holds the field name, the caption, the read-only flag and the name of the lookup set.
// The order of the entries is the order of the rows in the box.
const std::vector<TvkoOrderBoxField> AbodeFields = {
    {BookField::OrderNumber, "№ заказа:", true, ""},       {BookField::HotelId, "Объект размещения:", false, "cdsHotelLookup"},
    {BookField::RoomCategoryId, "Категория номера:", false, "cdsHotelRoomCategoryLookup"},
    {BookField::BeginDate, "Дата заезда:", false, ""},     {BookField::EndDate, "Дата выезда:", false, ""},
    {BookField::OrderAmount, "Кол-во суток:", true, ""},     {BookField::RoomCount, "Количество номеров:", true, ""},
    {BookField::SupplierOrderNumber, "№ заказа поставщика:", false, ""},
    {BookField::SentToSupplier, "Отправлено поставщику", true, ""},
};
// Both end points of the trip use the same town lookup; BuildEditors gives each combo box its own
// data source over that shared set.
const std::vector<TvkoOrderBoxField> TranspFields = {
    {BookField::OrderNumber, "№ заказа:", true, ""},          {BookField::TripId, "Рейс:", false, "cdsTripLookup"},
    {BookField::DepartureDate, "Дата вылета:", false, ""},    {BookField::DepartureDateTime, "Отправление:", false, ""},
    {BookField::ArrivalDateTime, "Прибытие:", false, ""},     {BookField::DeparturePointId, "Откуда:", false, "cdsTownLookup"},
    {BookField::ArrivalPointId, "Куда:", false, "cdsTownLookup"}, {BookField::SupplierOrderNumber, "№ заказа поставщика:", false, ""},
    {BookField::SentToSupplier, "Отправлено поставщику", true, ""},
};
const std::vector<TvkoOrderBoxField> TransferFields = {
    {BookField::OrderNumber, "№ заказа:", true, ""},        {BookField::TransferId, "Трансфер:", false, "cdsTransferLookup"},
    {BookField::DepartureDateTime, "Время подачи:", false, ""}, {BookField::DeparturePointId, "Откуда:", false, "cdsTownLookup"},
    {BookField::ArrivalPointId, "Куда:", false, "cdsTownLookup"}, {BookField::SeatQuantity, "Мест:", false, ""},
    {BookField::SentToSupplier, "Отправлено поставщику", true, ""},
};
const std::vector<TvkoOrderBoxField> ServiceFields = {
    {BookField::OrderNumber, "№ заказа:", true, ""},
    {BookField::ServiceSetId, "Набор услуг:", false, "cdsServiceSetLookup"},
    {BookField::SupplierOrderNumber, "№ заказа поставщика:", false, ""},
    {BookField::SentToSupplier, "Отправлено поставщику", true, ""},
};
// OrderAmount can be typed in here, while the table for kind 101 shows it read-only.
const std::vector<TvkoOrderBoxField> CustomFields = {
    {BookField::OrderNumber, "№ заказа:", true, ""},   {BookField::ServiceTypeId, "Тип услуги:", false, "cdsServiceTypeLookup"},
    {BookField::OrderData, "Описание:", false, ""},    {BookField::BeginDate, "Дата с:", false, ""},
    {BookField::EndDate, "Дата по:", false, ""},       {BookField::OrderAmount, "Количество:", false, ""},
    {BookField::Cost, "Стоимость:", false, ""},        {BookField::IsConfirmed, "Подтверждено", false, ""},
};

// Null means that the field has no list: the name is empty, the common data does not exist or it
// knows no such set. The name is dereferenced, so a table entry must hold an empty string and not
// a null pointer.
TgarClientDataSource* FindLookup(const char* Name) {
  TvkcCommonData* Data = vkcCommonData();
  return Data && *Name ? Data->FindLookup(Name) : nullptr;
}

// The grid columns of each kind: the order number first, the kind's own, the marks last.
const std::vector<TvkoOrderGridColumn> AbodeColumns = {
    {BookField::OrderNumber, "№ заказа", "", ""},
    {BookField::HotelId, "Объект размещения", "cdsHotelLookup", LookupField::ShortName},
    {BookField::RoomCategoryId, "Категория номера", "cdsHotelRoomCategoryLookup", ""},
    {BookField::BeginDate, "Дата заезда", "", ""},
    {BookField::EndDate, "Дата выезда", "", ""},
    {BookField::OrderAmount, "Кол-во суток", "", ""},
    {BookField::RoomCount, "Номеров", "", ""},
    {BookField::IsConfirmed, "Подтверждено", "", ""},
    {BookField::IsAvoided, "Аннулировано", "", ""},
    {BookField::SentToSupplier, "Отправлено", "", ""},
};
const std::vector<TvkoOrderGridColumn> TranspColumns = {
    {BookField::OrderNumber, "№ заказа", "", ""},
    {BookField::TripId, "Рейс", "cdsTripLookup", LookupField::Number},
    {BookField::DeparturePointId, "Откуда", "cdsTownLookup", LookupField::ShortName},
    {BookField::ArrivalPointId, "Куда", "cdsTownLookup", LookupField::ShortName},
    {BookField::DepartureDateTime, "Отправление", "", ""},
    {BookField::ArrivalDateTime, "Прибытие", "", ""},
    {BookField::CarrierId, "Перевозчик", "cdsCarrierActiveLookup", ""},
    {BookField::IsBackTranspOrder, "Обратно", "", ""},
    {BookField::SentToSupplier, "Отправлено", "", ""},
};
const std::vector<TvkoOrderGridColumn> TransferColumns = {
    {BookField::OrderNumber, "№ заказа", "", ""},
    {BookField::TransferId, "Трансфер", "cdsTransferLookup", ""},
    {BookField::DepartureDateTime, "Время подачи", "", ""},
    {BookField::DeparturePointId, "Откуда", "cdsTownLookup", LookupField::ShortName},
    {BookField::ArrivalPointId, "Куда", "cdsTownLookup", LookupField::ShortName},
    {BookField::SeatQuantity, "Мест", "", ""},
    {BookField::IsAvoided, "Аннулировано", "", ""},
    {BookField::SentToSupplier, "Отправлено", "", ""},
};
const std::vector<TvkoOrderGridColumn> ServiceColumns = {
    {BookField::OrderNumber, "№ заказа", "", ""},
    {BookField::ServiceSetId, "Набор услуг", "cdsServiceSetLookup", ""},
    {BookField::SupplierId, "Поставщик", "cdsPartnerLookup", ""},
    {BookField::SupplierOrderNumber, "№ заказа поставщика", "", ""},
    {BookField::SentToSupplier, "Отправлено", "", ""},
};
const std::vector<TvkoOrderGridColumn> CustomColumns = {
    {BookField::OrderNumber, "№ заказа", "", ""},
    {BookField::ServiceTypeId, "Тип услуги", "cdsServiceTypeLookup", ""},
    {BookField::OrderData, "Описание", "", ""},
    {BookField::BeginDate, "Дата с", "", ""},
    {BookField::EndDate, "Дата по", "", ""},
    {BookField::OrderAmount, "Количество", "", ""},
    {BookField::IsConfirmed, "Подтверждено", "", ""},
    {BookField::IsAvoided, "Аннулировано", "", ""},
    {BookField::SentToSupplier, "Отправлено", "", ""},
};

// The field a lookup shows: the given one, else its short name, else its name.
std::string ShownFieldOf(TDataSet* Lookup, const char* Wanted) {
  // Candidates are tried in order and the first that exists in the lookup wins. A trip asks for
  // its number; if the set lacks that field, the short name is tried, then the name, then the
  // multilingual name. With no match the result is an empty string.
  for (const char* Name : {Wanted, BookField::ShortName, BookField::Name, BookField::Name_multilanguage, BookField::Number})
    if (*Name && Lookup->FindField(Name)) return Name;
  return {};
}

}  // namespace

// The factory is a local static returned by reference: it is created at first use and can be
// assigned by the caller. Until that happens it is empty, which CreateOrderBox checks for.
TvkoOrderBoxFactory& OrderBoxFactory() {
  static TvkoOrderBoxFactory Factory;
  return Factory;
}

namespace {

// Maps an order kind to the name of the class that replaces its standard box. A kind with no entry
// uses the factory.
std::map<int32_t, std::string>& OrderItemEditClasses() {
  static std::map<int32_t, std::string> Classes;
  return Classes;
}

}  // namespace

// Matches the sub-document name without regard to case, so "ASDABODEORDER" also sets kind 101. An
// empty class name removes the replacement. The class itself is not checked here but in
// CreateOrderBox. False means an unknown sub-document, and the map is then unchanged.
bool SetOrderItemEditClass(const std::string& SubDocument, const std::string& ClassName) {
  static const std::pair<const char*, int32_t> Kinds[] = {
      {"asdAbodeOrder", 101}, {"asdTranspOrder", 102}, {"asdTransferOrder", 103}, {"asdServiceOrder", 104}, {"asdCustomOrder", 105}};
  for (const auto& [Name, Kind] : Kinds)
    if (AnsiSameText(SubDocument, Name)) {
      if (ClassName.empty()) OrderItemEditClasses().erase(Kind);
      else OrderItemEditClasses()[Kind] = ClassName;
      return true;
    }
  return false;
}

// Looks up with find and not with the index operator, which would add an empty entry for each kind
// asked about.
std::string OrderItemEditClass(int32_t OrderType) {
  auto It = OrderItemEditClasses().find(OrderType);
  return It == OrderItemEditClasses().end() ? std::string() : It->second;
}

void ClearOrderItemEditClasses() { OrderItemEditClasses().clear(); }

// Tries the replacement class first and falls back to the factory when none is set, it is not
// registered or it makes an unsuitable widget. The result can be null, so the caller must check
// it.
TvkoOrderBookServiceLinkBox* CreateOrderBox(int32_t OrderType, QWidget* Parent) {
  const std::string Class = OrderItemEditClass(OrderType);
  if (!Class.empty() && IsClassRegistered(Class)) {
    // Held by a unique_ptr until it has proved to be an order box of the right kind. A class set
    // for 101 whose OrderType returns 103 is destroyed here, and the factory is asked instead.
    std::unique_ptr<QWidget> Made(CreateRegisteredClass<QWidget>(Class, Parent));
    if (auto* Box = dynamic_cast<TvkoOrderBookServiceLinkBox*>(Made.get()); Box && Box->OrderType() == OrderType) {
      // The box is accepted, so the pointer must give it up, or it would be deleted on return.
      Made.release();
      return Box;
    }
  }
  return OrderBoxFactory() ? OrderBoxFactory()(OrderType, Parent) : nullptr;
}

std::string OrderKindCaption(int32_t OrderType) {
  switch (OrderType) {
  case 101: return "Заказ проживания";
  case 102: return "Заказ перевозки";
  case 103: return "Заказ трансфера";
  case 104: return "Заказ дополнительных услуг";
  case 105: return "Произвольный заказ";
  default: return "Заказ";
  }
}

// The reference points to static data, so it can be kept. An unknown kind gets an empty table, and
// the loops over it do nothing.
const std::vector<TvkoOrderBoxField>& TvkoOrderBookServiceLinkBox::FieldsOf(int32_t OrderType) {
  static const std::vector<TvkoOrderBoxField> None;
  switch (OrderType) {
  case 101: return AbodeFields;
  case 102: return TranspFields;
  case 103: return TransferFields;
  case 104: return ServiceFields;
  case 105: return CustomFields;
  default: return None;
  }
}

const std::vector<TvkoOrderGridColumn>& TvkoOrderBookServiceLinkBox::GridColumnsOf(int32_t OrderType) {
  static const std::vector<TvkoOrderGridColumn> None;
  switch (OrderType) {
  case 101: return AbodeColumns;
  case 102: return TranspColumns;
  case 103: return TransferColumns;
  case 104: return ServiceColumns;
  case 105: return CustomColumns;
  default: return None;
  }
}

// Replaces the columns of the view with those of this kind. BookNumber is stored in the column and
// called each time a number is displayed, so a book number assigned later shows without another
// setup.
void TvkoOrderBookServiceLinkBox::SetupOrderGrid(TgarGridDBTableView* View, std::function<Variant()> BookNumber) {
  TgarGridDBDataController* C = View->DataController();
  TDataSet* D = DataSource() ? DataSource()->DataSet() : nullptr;
  // The old columns go after the new ones are in, so that the grid never stands without columns
  // (it would make one of every field again).
  std::vector<TgarGridColumn*> Old;
  // The old columns are collected first, because AddColumn below changes the count and the old
  // ones could no longer be told from the new.
  for (int I = 0; I < C->ColumnCount(); ++I) Old.push_back(C->Column(I));
  for (const TvkoOrderGridColumn& Col : OrderGridColumns()) {
    // Only an open data set can prove that a field is missing. With no set, or a closed one, all
    // the columns are added.
    if (D && D->Active() && !D->FindField(Col.Name)) continue;
    TgarGridColumn* G = View->AddColumn(Col.Name);
    G->Caption = Col.Caption;
    // Counts characters, not UTF-8 bytes, which would double the width of Cyrillic captions.
    // "Обратно" has 7 characters and gets 7 * 8 + 16 = 72; "Мест" would get 48 and is raised to
    // 70.
    G->Width = std::max<int>(70, int(QString::fromUtf8(Col.Caption).size()) * 8 + 16);
    // A date that may carry its hour (a hotel's stay dates do) is as wide as both.
    const TField* F = D ? D->FindField(Col.Name) : nullptr;
    // The name is tested as well as the type, because without a data set there is no field to ask.
    if (QString::fromUtf8(Col.Name).endsWith("DateTime", Qt::CaseInsensitive) || (F && F->DataType() == ftDateTime))
      G->Width = std::max(G->Width, QFontMetrics(View->font()).horizontalAdvance("00.00.0000 00:00:00") + 16);
    // A free description wants room for a few words.
    if (std::string(Col.Name) == BookField::OrderData) G->Width = std::max(G->Width, 240);
    if (TgarClientDataSource* L = FindLookup(Col.Lookup)) {
      // Lookup sets are opened on first need. If the set stays closed, the column is left without
      // a lookup.
      if (!L->Active()) L->Open();
      if (L->Active()) {
        G->LookupDataSet = L;
        // Lookup sets spell their key field either "Id" or "ID", so the spelling is taken from the
        // set.
        G->LookupKeyFieldNames = L->FindField(BookField::Id) ? "Id" : "ID";
        G->LookupListFieldName = ShownFieldOf(L, Col.ListField);
        // A name in several languages shows in the user's.
        if (QString::fromStdString(G->LookupListFieldName).endsWith("_multilanguage", Qt::CaseInsensitive))
          G->OnGetDisplayText = [G, L, Lang = GetLanguage()](const TgarGridDBDataController* Controller, int Record) {
            // The field is found again on each call, as the grid may hold another data set by
            // then. The language, in contrast, was captured at setup, so a change of language
            // needs the columns set up again.
            TField* F = Controller->DataSet() ? Controller->DataSet()->FindField(G->FieldName) : nullptr;
            const Variant Key = F ? Controller->GetFieldValue(Record, F) : Variant::Null();
            if (VarIsEmptyValue(Key)) return std::string();
            return WideToUtf8(GetMLText(L->Lookup(G->LookupKeyFieldNames, Key, G->LookupListFieldName), Lang));
          };
      }
    }
    // Shows the order number combined with the book's number. While the book has no number yet,
    // the order number stands alone, and an order without a number shows as blank.
    if (std::string(Col.Name) == BookField::OrderNumber && BookNumber)
      G->OnGetDisplayText = [BookNumber](const TgarGridDBDataController* Controller, int Record) {
        TDataSet* DS = Controller->DataSet();
        TField* F = DS ? DS->FindField(BookField::OrderNumber) : nullptr;
        const Variant Number = F ? Controller->GetFieldValue(Record, F) : Variant::Null();
        const Variant Book = BookNumber();
        if (VarIsEmptyValue(Number)) return std::string();
        return VarIsEmptyValue(Book) ? VarToStr(Number) : FormatOrderNumber(Book, Number, Variant::Null());
      };
  }
  for (TgarGridColumn* G : Old) C->RemoveColumn(G);
  View->SyncHeader();
}

// Creates only the layout and the title. The title takes row 0 across both columns, which is why
// BuildEditors starts at row 1 in this layout.
TvkoOrderBookServiceLinkBox::TvkoOrderBookServiceLinkBox(int32_t OrderType, QWidget* Owner)
    : TgarClientEditSubFrame(Owner), FOrderType(OrderType) {
  setObjectName(QString("vkoOrderBox%1").arg(OrderType));
  SetCaption(OrderKindCaption(OrderType));
  FLayout = new QGridLayout(this);
  FTitle = new QLabel(QString::fromStdString(OrderKindCaption(OrderType)), this);
  FTitle->setObjectName("lTitle");
  QFont F = FTitle->font();
  F.setBold(true);
  FTitle->setFont(F);
  FLayout->addWidget(FTitle, 0, 0, 1, 2);
}

// The editors are child widgets and outlive this body, while the base destructor unhooks the frame
// before they are destroyed. Their bindings are therefore cut first, so that no editor still
// refers to the source.
TvkoOrderBookServiceLinkBox::~TvkoOrderBookServiceLinkBox() {
  for (auto& [Name, Editor] : FEditors)
    if (auto* DB = dynamic_cast<IgarDBEditor*>(Editor)) DB->GetDataBinding()->SetDataSource(nullptr);
}

void TvkoOrderBookServiceLinkBox::Initialize(TpulCustomDataFrame* OrderFrame, std::function<int32_t()> NextOrderNumber,
                                             std::function<Variant()> CurrentTourPoint,
                                             std::function<void()> RebuildAllOrders) {
  // The frame must be set before BuildEditors, which reads the field types from its data set to
  // choose the editors.
  SetDataFrame(OrderFrame);
  FNextOrderNumber = std::move(NextOrderNumber);
  FCurrentTourPoint = std::move(CurrentTourPoint);
  FRebuildAllOrders = std::move(RebuildAllOrders);
  BuildEditors();
}

void TvkoOrderBookServiceLinkBox::BuildEditors() {
  // The editors are built once. A later call returns here, and they keep the source they were
  // first bound to.
  if (!FEditors.empty()) return;
  TDataSource* Source = DataSource();
  QGridLayout* Layout = FieldLayout();
  // A layout not yet installed on a widget has no parent widget; the labels then belong to the
  // box.
  QWidget* LabelParent = Layout->parentWidget() ? Layout->parentWidget() : this;
  // In a layout other than the box's own, the fields go below the rows it already has.
  int Row = Layout == FLayout ? 1 : Layout->rowCount();
  for (const TvkoOrderBoxField& F : FieldsOf(FOrderType)) {
    TField* Field = Source && Source->DataSet() ? Source->DataSet()->FindField(F.Name) : nullptr;
    // A field that cannot be found counts as text. If the data set is not there yet, a date such
    // as BeginDate would get a plain text editor, so the fields must exist when Initialize is
    // called.
    const TFieldType Type = Field ? Field->DataType() : ftString;
    TgarCustomEdit* E = nullptr;
    if (Type == ftBoolean) {
      auto* C = new TgarDBCheckBox(this);
      C->GetProperties()->SetCaption(F.Caption);
      C->DataBinding()->SetDataSource(Source);
      C->DataBinding()->SetDataField(F.Name);
      E = C;
    } else if (Type == ftDateTime || Type == ftDate) {
      auto* C = new TgarDBDateEdit(this);
      C->DataBinding()->SetDataSource(Source);
      C->DataBinding()->SetDataField(F.Name);
      E = C;
    } else if (TgarClientDataSource* L = FindLookup(F.Lookup); L && (L->Active() || (L->Open(), L->Active()))) {
      auto* C = new TgarDBLookupComboBox(this);
      // The list source is made without an owner, so the combo box's destroyed signal deletes it.
      // The handler captures only the source, since the combo box is already going away by then.
      auto* List = new TDataSource;
      List->SetDataSet(L);
      QObject::connect(C, &QObject::destroyed, [List] { delete List; });
      C->GetProperties()->SetListSource(List);
      C->GetProperties()->SetKeyFieldNames(L->FindField(BookField::Id) ? "Id" : "ID");
      C->GetProperties()->SetListFieldNames(L->FindField(BookField::ShortName) ? "ShortName" : "Name");
      C->DataBinding()->SetDataSource(Source);
      C->DataBinding()->SetDataField(F.Name);
      E = C;
    } else {
      auto* C = new TgarDBTextEdit(this);
      C->DataBinding()->SetDataSource(Source);
      C->DataBinding()->SetDataField(F.Name);
      E = C;
    }
    E->setObjectName(QString("e") + F.Name);
    if (F.ReadOnly) E->Properties()->SetReadOnly(true);
    // A check box carries its own caption, so its row has no label.
    if (Type != ftBoolean) Layout->addWidget(new QLabel(F.Caption, LabelParent), Row, 0);
    Layout->addWidget(E, Row, 1);
    FEditors.emplace_back(F.Name, E);
    ++Row;
  }
  // The empty row after the last field takes the spare height and keeps the fields together at the
  // top; the editor column takes the spare width.
  Layout->setRowStretch(Row, 1);
  Layout->setColumnStretch(1, 1);
}

// Null for a field that is not in this kind's table.
TgarCustomEdit* TvkoOrderBookServiceLinkBox::FieldEditor(const std::string& Name) const {
  for (const auto& [N, E] : FEditors)
    if (N == Name) return E;
  return nullptr;
}

// Starts a new order and fills in its defaults; nothing is posted until PostOrder. False means
// there is no frame or the frame refused to start a record.
bool TvkoOrderBookServiceLinkBox::AddOrder() {
  TpulCustomDataFrame* F = GetDataFrame();
  if (!F || !F->New()) return false;
  TDataSet* D = F->GetDataSet();
  // The number is required and goes through FieldByName; the fields below may be absent from a
  // kind's data set, hence FindField and the null checks. Without a callback the number is 1.
  D->FieldByName(BookField::OrderNumber)->SetAsInteger(FNextOrderNumber ? FNextOrderNumber() : 1);
  if (FCurrentTourPoint)
    if (TField* T = D->FindField(BookField::TourPointId)) T->SetValue(FCurrentTourPoint());
  // The order time is stored in UTC, not in local time.
  if (TField* T = D->FindField(BookField::OrderDateTime)) T->SetValue(Variant(NowUTC()));
  if (TField* T = D->FindField(BookField::SentToSupplier)) T->SetAsBoolean(false);
  return true;
}

// Only an end before the beginning is refused. Equal dates pass, and so does a missing field or an
// empty date. The hour counts too: a beginning of 45000.5 (noon) with an end of 45000.0 (midnight
// of the same day) fails.
bool TvkoOrderBookServiceLinkBox::ValidateOrder(std::string& Message) {
  TDataSet* D = GetDataFrame() ? GetDataFrame()->GetDataSet() : nullptr;
  if (!D || !D->Active() || D->IsEmpty()) return true;
  TField* Begin = D->FindField(BookField::BeginDate);
  TField* End = D->FindField(BookField::EndDate);
  if (Begin && End && !Begin->IsNull() && !End->IsNull() && End->AsFloat() < Begin->AsFloat()) {
    Message = "Дата окончания не может быть раньше даты начала";
    return false;
  }
  return true;
}

// Failure shows in two ways, and callers must expect both: a failed check throws with the message,
// a refused Apply returns false. In either case the list of all orders is not rebuilt. With
// nothing being edited the list is still rebuilt and the result is true.
bool TvkoOrderBookServiceLinkBox::PostOrder() {
  TpulCustomDataFrame* F = GetDataFrame();
  if (!F) return true;
  if (F->IsEditing()) {
    std::string Message;
    if (!ValidateOrder(Message)) throw Exception(Message);
    // The order goes into the book (the book's own save sends it).
    if (!F->Apply()) return false;
  }
  if (FRebuildAllOrders) FRebuildAllOrders();
  return true;
}

bool TvkoOrderBookServiceLinkBox::DeleteOrder() {
  TpulCustomDataFrame* F = GetDataFrame();
  if (!F) return false;
  TDataSet* D = F->GetDataSet();
  if (!D->Active() || D->IsEmpty()) return false;
  if (F->IsEditing()) F->Cancel();
  // Cancelling an insert can leave the set empty; nothing remains to delete then, and the call
  // counts as successful.
  if (D->IsEmpty()) return true;
  return F->Delete();
}

// Does nothing when no edit is open, so it can be called at any time, as ResetForNewOrderBook
// does.
void TvkoOrderBookServiceLinkBox::CancelOrderEdit() {
  TpulCustomDataFrame* F = GetDataFrame();
  if (F && F->IsEditing()) F->Cancel();
}

bool TvkoOrderBookServiceLinkBox::CanCancelOrderEdit() { return IsOrderModified(); }

// A new order counts as modified even before anything is typed, so it can be cancelled. An
// existing order needs a real change, reported by the data set or by the frame; merely opening it
// for editing is not enough.
bool TvkoOrderBookServiceLinkBox::IsOrderModified() {
  TpulCustomDataFrame* F = GetDataFrame();
  if (!F || !F->IsEditing()) return false;
  TDataSet* D = F->GetDataSet();
  return F->State() == TpulDataFrameState::dsNew || D->State() == dsInsert || D->Modified() || F->IsModified();
}

// Covers two stages: a record still being inserted, and one already posted that the client data
// set still marks as inserted.
bool TvkoOrderBookServiceLinkBox::IsNewOrder() {
  TDataSet* D = GetDataFrame() ? GetDataFrame()->GetDataSet() : nullptr;
  if (!D || !D->Active() || D->IsEmpty()) return false;
  if (D->State() == dsInsert) return true;
  auto* C = dynamic_cast<TpulCustomClientDataSet*>(D);
  return C && IsRecordInserted(*C);
}

// Moves the data set to the order, so the editors bound to it follow. A null or empty number is
// refused before the search.
bool TvkoOrderBookServiceLinkBox::LocateOrder(const Variant& OrderNumber) {
  TDataSet* D = GetDataFrame() ? GetDataFrame()->GetDataSet() : nullptr;
  if (!D || !D->Active() || OrderNumber.IsNull() || OrderNumber.IsEmpty()) return false;
  return D->Locate(BookField::OrderNumber, OrderNumber, 0);
}

Variant TvkoOrderBookServiceLinkBox::GetOrderIdByNumber(const Variant& OrderNumber) {
  TDataSet* D = GetDataFrame() ? GetDataFrame()->GetDataSet() : nullptr;
  if (!D || !D->Active()) return Variant::Null();
  return D->Lookup(BookField::OrderNumber, OrderNumber, "Id");
}

// Only asks the editors to repaint; the record is not read again.
void TvkoOrderBookServiceLinkBox::RefreshOrderView() {
  for (auto& [Name, Editor] : FEditors) Editor->update();
}

void TvkoOrderBookServiceLinkBox::ResetForNewOrderBook() { CancelOrderEdit(); }

void TvkoOrderBookServiceLinkBox::UpdateOrderDate(TDateTime Date) {
  TDataSet* D = GetDataFrame() ? GetDataFrame()->GetDataSet() : nullptr;
  // The date is written only into a record already being edited. The method does not open an edit
  // itself, so an order that is just being viewed stays unmodified.
  if (!D || (D->State() != dsInsert && D->State() != dsEdit)) return;
  if (TField* F = D->FindField(BookField::OrderDateTime)) F->SetValue(Variant(Date));
}
