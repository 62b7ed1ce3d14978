/*
 * Shows one availability request and lets the user mark its orders as sent or confirmed, comment
 * on them, annul them and book a confirmed one. The orders are a nested dataset shown in the grid;
 * beside it States holds which order numbers are confirmed or annulled, and the links, marks and
 * row styles ask it. FLoaded keeps the orders as last read or saved, and a save sends the lists
 * States makes against it. Reads end in DataFrameOpened, which rebuilds both before the grid is
 * repainted. Booking needs a saved request: it searches offers for the order's stay, runs the
 * reservation dialog and then opens the order book in place of this form.
 */
#include "availability/ui/vkoAvailabilityRequestEditFrm.h"

#include <QEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QStyledItemDelegate>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>
#include <tuple>

#include "availability/ui/vkoAvailabilityRequestViewFrm.h"
#include "availability/ui/vkoAbodeReservationRegistryDlg.h"
#include "availability/ui/vkoHotelAvailabilityView.h"
#include "availability/ui/vkoReservationBoardLoadBx.h"
#include "clientdata/pulDBClient.h"
#include "clientdata/pulDBUtils.h"
#include "clientdata/pulFieldText.h"
#include "connection/rotInterchange.h"
#include "controls/grid/garDataGrid.h"
#include "controls/grid/garEditProperties.h"
#include "controls/grid/garGridColumn.h"
#include "controls/grid/garGridColumnCaption.h"
#include "controls/grid/garGridDBDataController.h"
#include "controls/grid/garGridDBTableView.h"
#include "controls/pulDialogs.h"
#include "framework/desktop/garDBExctvFrame.h"
#include "framework/garAppFramework.h"
#include "framework/garDataFrame.h"
#include "framework/ui/garDocOpen.h"
#include "framework/ui/garEdForm.h"
#include "orders/customer/vkoOrderBookCustomerBox.h"
#include "orders/model/vkoOrderBookRights.h"
#include "orders/model/vkoReferenceBookItems.h"
#include "protocol/protAvailability.h"
#include "runtime/pulExceptions.h"
#include "runtime/pulFormat.h"
#include "runtime/pulVariants.h"
#include "tourism/common/vkcCommonLookups.h"
#include "tourism/common/vkcReferenceNames.h"
#include "tourism/common/vkcTextUtils.h"
#include "tourism/common/vkoEnvironment.h"
#include "tourism/ui/vkcDateFromTillBox.h"
#include "tourism/ui/vkcGridStyles.h"

namespace {

namespace PA = protAvailability;
namespace AvailField = protAvailability::Field;
constexpr const char* OrdersFieldName = "vko_AbodeOrder";
constexpr const char* BookLink = "Забронировать";
constexpr const char* AnnulLink = "Аннулировать";

// Gives Null for a missing, closed or empty dataset and for an unknown field, so callers read
// without checks of their own. They cannot tell these cases from a field that is really null.
Variant FieldValue(TDataSet* D, const char* Name) {
  TField* F = D && D->Active() && !D->IsEmpty() ? D->FindField(Name) : nullptr;
  return F ? F->Value() : Variant::Null();
}

// The link column: its links one under the other, underlined, blue (white on the focused row of a
// focused grid); a press on one runs it.
class TRequestLinkDelegate : public QStyledItemDelegate {
public:
  TRequestLinkDelegate(TgarGridDBTableView* View, std::function<std::vector<std::string>(int Record)> Links,
                       std::function<void(int Record, const std::string& Link)> Run)
      : QStyledItemDelegate(View), FView(View), FLinks(std::move(Links)), FRun(std::move(Run)) {
    // Mouse events of an item view arrive at its viewport, so the filter sits there and not on the
    // view.
    View->viewport()->installEventFilter(this);
    // Without tracking, moves come only while a button is held, and the hand cursor would not
    // follow the mouse over the links.
    View->viewport()->setMouseTracking(true);
  }
  void paint(QPainter* P, const QStyleOptionViewItem& Option, const QModelIndex& Index) const override {
    QStyleOptionViewItem O = Option;
    initStyleOption(&O, Index);
    // The style draws the cell's background and selection from an option without text; the links
    // are then drawn over it in the rectangles that the press test uses too.
    O.text.clear();
    FView->style()->drawControl(QStyle::CE_ItemViewItem, &O, P, FView);
    const bool Selected = (Option.state & QStyle::State_Selected) && FView->hasFocus();
    QFont Font = Option.font;
    Font.setUnderline(true);
    P->save();
    P->setFont(Font);
    P->setPen(Selected ? Qt::white : Qt::blue);
    for (const auto& [Text, Rect] : LinkRects(Option.rect, Index, Font)) P->drawText(Rect, Qt::AlignLeft | Qt::AlignTop, Text);
    P->restore();
  }
  QSize sizeHint(const QStyleOptionViewItem& Option, const QModelIndex& Index) const override {
    // The height leaves room for two links: with a font 16 high they take 2 + 16 + 2 + 16 = 36 of
    // the 40. A third link or a much larger font needs a higher row.
    return QSize(QStyledItemDelegate::sizeHint(Option, Index).width(), 40);
  }
  // Watches moves, presses and leaving on the viewport. Except for a press on a link it returns
  // false, so the view still handles its own selection and scrolling.
  bool eventFilter(QObject* Watched, QEvent* Event) override {
    if (Watched != FView->viewport()) return false;
    if (Event->type() != QEvent::MouseButtonPress && Event->type() != QEvent::MouseMove && Event->type() != QEvent::Leave)
      return false;
    if (Event->type() == QEvent::Leave) {
      FView->viewport()->unsetCursor();
      return false;
    }
    const QPoint Pos = static_cast<QMouseEvent*>(Event)->position().toPoint();
    const QModelIndex Index = FView->indexAt(Pos);
    std::string Hit;
    // The viewport brings events of all columns; a cell drawn by another delegate has no links to
    // hit.
    if (Index.isValid() && FView->itemDelegateForColumn(Index.column()) == this) {
      QFont Font = FView->font();
      Font.setUnderline(true);
      for (const auto& [Text, Rect] : LinkRects(FView->visualRect(Index), Index, Font))
        if (Rect.contains(Pos)) Hit = Text.toStdString();
    }
    if (Hit.empty()) FView->viewport()->unsetCursor();
    else FView->viewport()->setCursor(Qt::PointingHandCursor);
    if (Event->type() == QEvent::MouseButtonPress && !Hit.empty()) {
      const int Record = FView->DataController()->RecordIndexOf(Index);
      // The link runs after the press is over: it may open a dialog or change the rows.
      QPointer<TgarGridDBTableView> View(FView);
      // The view is the timer's context: if it is destroyed first the call is dropped, and the
      // delegate, being its child, does not outlive it.
      QTimer::singleShot(0, FView, [this, View, Record, Hit] {
        if (View) FRun(Record, Hit);
      });
      // The press ends here and the view does not get it. The row pressed need not become the
      // current one, which is why the link's action finds its order by number.
      return true;
    }
    return false;
  }
  // Places the links of a row for both drawing and hit testing, so the two agree. For a cell at
  // left 100, top 50 and a font 16 high the first link starts at (102, 52) and the second at (102,
  // 70). Each rectangle is as wide as its text, so a press beside the words hits nothing.
  std::vector<std::pair<QString, QRect>> LinkRects(const QRect& Cell, const QModelIndex& Index, const QFont& Font) const {
    std::vector<std::pair<QString, QRect>> Out;
    const QFontMetrics M(Font);
    int Top = Cell.top() + 2;
    for (const std::string& Link : FLinks(FView->DataController()->RecordIndexOf(Index))) {
      const QString Text = QString::fromStdString(Link);
      Out.emplace_back(Text, QRect(Cell.left() + 2, Top, M.horizontalAdvance(Text), M.height()));
      Top += M.height() + 2;
    }
    return Out;
  }

private:
  TgarGridDBTableView* FView;
  std::function<std::vector<std::string>(int)> FLinks;
  std::function<void(int, const std::string&)> FRun;
};

}  // namespace

// Sets up the request's dataset, then the nested orders and their document, then the handlers of
// reading and saving, and the controls last: BuildControls binds to the data source and the
// orders' frame made before it.
TvkoAvailabilityRequestEditFrame::TvkoAvailabilityRequestEditFrame(QWidget* Owner) : TgarClientEditFrame(Owner) {
  setObjectName("vkoAvailabilityRequestEditFrame");
  TgarFrameClientDataset* D = DataSet();
  if (DesktopConnectionBrokerHook()) D->SetConnectionBroker(DesktopConnectionBrokerHook()());
  D->SetProviderName(PA::vko_AvailabilityRequest_Edit.Name);
  D->SetAutoAssignKeyValue(false);
  D->Params().CreateParam(ftInteger, AvailField::Id, ptInput);
  DataFrame()->SetCaption("Запрос наличия");
  DataFrame()->SetAllowedActions(ActionBit(TpulDataFrameAction::daView) | ActionBit(TpulDataFrameAction::daEdit) |
                                 ActionBit(TpulDataFrameAction::daDelete));
  AddInternalCalcField(*D, "ContractName", ftString, 100);
  D->OnCalcFields = [](TDataSet* R) {
    // The text is written only in the two calculating states; a call in any other state leaves the
    // row alone.
    if (R->State() != dsInternalCalc && R->State() != dsCalcFields) return;
    // A request without a person is named by its contract's number and date, one with a person by
    // the work rule's name in the lookup.
    const Variant Person = R->FieldByName(AvailField::PersonId)->Value();
    R->FieldByName("ContractName")->SetValue(
        VarIsEmptyValue(Person) ? Variant("№" + VarToStr(R->FieldByName(AvailField::ContractDocNumber)->Value()) + " от " +
                                          RequestDateText(R->FieldByName(AvailField::ContractDocDate)->Value()))
                                : Variant(ReferenceNameOf("cdsPersonWorkRuleActiveLookup", R->FieldByName(AvailField::PersonWorkRuleId)->Value())));
  };

  auto Child = std::make_unique<TgarChildClientDataFrame>();
  Child->SetName("dfVko_abodeorder");
  Child->SetDataSetFieldName(OrdersFieldName);
  Child->SetCaption("Заказы");
  // The data frame takes the detail frame over; the pointer kept here is borrowed and must not be
  // deleted.
  dfVko_abodeorder = static_cast<TgarChildClientDataFrame*>(DataFrame()->AddDetailFrame(std::move(Child)));
  TgarNestedFrameClientDataset* Orders = dfVko_abodeorder->FrameDataSet();
  Orders->SetName(OrdersFieldName);
  Orders->SetDataSetDataSet(D);
  Orders->SetDataSetFieldName(OrdersFieldName);
  // The orders are edited in place in the grid (the sent mark, the comment, the annulment), which
  // needs their sub-document: the reference book's when it has one, else the frame's own.
  auto* OrderDocument = dynamic_cast<TgarApplicationDocument*>(FindVkoReferenceBookItem("asdAvailabilityRequestOrder"));
  if (!OrderDocument) {
    // Filled only in this fallback. A document found in the reference book is used without being
    // owned here.
    FOrderDocument = std::make_unique<TgarApplicationSubDocument>();
    FOrderDocument->SetName("asdAvailabilityRequestOrder");
    FOrderDocument->SetCaption("Заказ запроса наличия");
    FOrderDocument->SetIsSecurityObject(false);
    FOrderDocument->SetDisplayMode(dmInplace);
    OrderDocument = FOrderDocument.get();
  }
  dfVko_abodeorder->SetApplicationDocument(OrderDocument);
  dfVko_abodeorder->SetCaption("Заказы");
  dfVko_abodeorder->SetAllowedActions(ActionBit(TpulDataFrameAction::daView) | ActionBit(TpulDataFrameAction::daEdit));
  AddInternalCalcField(*Orders, "OrderDescription", ftString, 255);
  AddInternalCalcField(*Orders, "IsConfirmed", ftBoolean, 0);
  Orders->OnCalcFields = [this](TDataSet* O) {
    if (O->State() != dsInternalCalc && O->State() != dsCalcFields) return;
    O->FieldByName("OrderDescription")->SetValue(Variant(AvailabilityRequestOrderText(*O)));
    const int32_t Number = VarToIntOrZero(O->FieldByName(AvailField::OrderNumber)->Value());
    // Once the lists are loaded, States decides and the server's flag is no longer read. If order
    // 3 came confirmed and the user clears its mark, the row shows it unconfirmed although
    // IsConfirmedOrder is still true. Before that the flag comes from the row, and the confirmed
    // numbers are gathered on the way.
    if (States.OrderStatesLoaded) {
      O->FieldByName(AvailField::IsConfirmed)->SetValue(Variant(States.IsConfirmed(Number)));
    } else {
      const bool Confirmed = VarToBoolOrFalse(O->FieldByName(AvailField::IsConfirmedOrder)->Value());
      O->FieldByName(AvailField::IsConfirmed)->SetValue(Variant(Confirmed));
      if (Confirmed) States.ConfirmedOrders.insert(Number);
    }
  };

  // Each read of the request starts its order lists from the server's data again.
  DataFrame()->AddAfterRefreshHandler(this, [this](TpulCustomDataFrame*) { DataFrameOpened(); });
  DataFrame()->OnGetIdentityText = [this](TpulCustomDataFrame*, std::string& Text) { Text = GetIdentityText(); };
  // A request goes only once every order of it is annulled.
  DataFrame()->OnCheckAction = [this](TpulCustomDataFrame*, TpulDataFrameAction Action, TDataSet*, bool& Allow) {
    // This can only take the permission away: a deletion refused before stays refused even when
    // all orders are annulled.
    if (Action == TpulDataFrameAction::daDelete) Allow = Allow && States.AllOrdersAvoided;
    if (Action == TpulDataFrameAction::daNew || Action == TpulDataFrameAction::daCopy) Allow = false;
  };
  // The confirmations go into the orders' "Confirmed" before the request is posted.
  DataFrame()->OnApply = [this](TpulCustomDataFrame*, TDataSet*, bool& Allow) {
    TDataSet* O = dfVko_abodeorder->GetDataSet();
    // With the orders closed there is nothing to write, and Allow stays as the caller gave it.
    if (!O->Active()) return;
    for (O->First(); !O->Eof(); O->Next()) {
      const bool Member = States.IsConfirmed(VarToIntOrZero(O->FieldByName(AvailField::OrderNumber)->Value()));
      // Only rows whose stored mark differs from States are edited, so an order the user left
      // alone adds no change to the save.
      if (VarToBoolOrFalse(O->FieldByName(AvailField::Confirmed)->Value()) == Member) continue;
      if (O->State() != dsEdit) O->Edit();
      O->FieldByName(AvailField::Confirmed)->SetValue(Variant(Member));
      O->Post();
    }
    Allow = true;
  };
  // Besides the changed rows, the save carries the numbers of the orders to annul, confirm and
  // withdraw, worked out against the state last loaded or saved. An empty list is not sent at all,
  // and with no loaded orders none of the three is.
  D->BeforeApplyUpdates = [this](TDataSet*, Variant& OwnerData) {
    const std::vector<TvkoRequestOrderState> Loaded = LoadedOrders();
    if (!Loaded.empty())
      for (const auto& [Key, List] : {std::pair{PA::RequestValue::AnnulOrders, States.OrdersToAnnul(Loaded)},
                                      std::pair{PA::RequestValue::ConfirmOrders, States.OrdersToConfirm(Loaded)},
                                      std::pair{PA::RequestValue::WithdrawOrders, States.OrdersToWithdraw(Loaded)}})
        if (!List.empty()) AddNamedValue(OwnerData, Key, IntegerArrayToVarByteArray(List));
    Variant Employee = Variant::Null();
    // A failure to get the employee does not stop the save: the value goes as Null, but its key is
    // still sent.
    try {
      Employee = GetVkoEnvironment()->GetEmployeeId();
    } catch (const std::exception&) {
    }
    AddNamedValue(OwnerData, PA::RequestValue::EmployeeId, Employee);
  };
  D->AfterApplyUpdates = [this](TDataSet*, Variant&) {
    // What was sent is the server's state now: the next save starts from it.
    for (TvkoRequestOrderState& O : FLoaded) {
      O.IsConfirmedOrder = States.IsConfirmed(O.OrderNumber);
      O.IsAvoidedOrder = O.IsAvoided = States.IsAvoided(O.OrderNumber);
    }
    // This flag is what allows the request's deletion. For a request without loaded orders all_of
    // gives true.
    States.AllOrdersAvoided = std::all_of(FLoaded.begin(), FLoaded.end(), [](const TvkoRequestOrderState& O) { return O.IsAvoided; });
  };

  vkoReservationBoardLoadBox = std::make_unique<TvkoReservationBoardLoadBox>();
  if (DesktopConnectionBrokerHook()) vkoReservationBoardLoadBox->SetBroker(DesktopConnectionBrokerHook()());
  // The dialog is run through this function, so a caller may replace it and book without a modal
  // window; BookOrder hands it on to ExecuteMulti.
  RunDialog = [](TvkoAbodeReservationDialog& Dialog) { return Dialog.exec(); };
  BuildControls();
  resize(980, 560);
}

// The handler calls back into this frame, so it is removed while the frame's members still exist.
TvkoAvailabilityRequestEditFrame::~TvkoAvailabilityRequestEditFrame() { DataFrame()->RemoveAfterRefreshHandler(this); }

void TvkoAvailabilityRequestEditFrame::BuildControls() {
  auto* L = new QVBoxLayout(this);
  auto* Header = new QGridLayout;
  L->addLayout(Header);
  auto Value = [this](const char* Name) {
    auto* V = new QLabel(this);
    V->setObjectName(Name);
    V->setTextInteractionFlags(Qt::TextSelectableByMouse);
    V->setMinimumWidth(180);
    return V;
  };
  // A group of captioned values.
  struct TValue {
    const char* Caption;
    const char* Name;
    // The address of the frame's own pointer: Group stores the new label there, so these members
    // are set only once their group is built.
    QLabel** Target;
  };
  auto Group = [this, &Value](const char* Caption, const char* Name, std::initializer_list<TValue> Values) {
    auto* G = new QGroupBox(Caption, this);
    G->setObjectName(Name);
    auto* GL = new QGridLayout(G);
    int Row = 0;
    for (const TValue& V : Values) {
      *V.Target = Value(V.Name);
      GL->addWidget(new QLabel(V.Caption, G), Row, 0);
      GL->addWidget(*V.Target, Row++, 1);
    }
    GL->setColumnStretch(1, 1);
    return G;
  };
  Header->addWidget(
      Group("Выбор тура", "gbTour", {{"Тур:", "epTourId", &epTourId}, {"Пункт тура:", "eTourPointId", &eTourPointId}}), 0, 0, 2, 1);
  eDocnumber = Value("eDocnumber");
  Header->addWidget(new QLabel("№ запроса наличия:", this), 0, 1);
  Header->addWidget(eDocnumber, 0, 2);
  vkcDateFromTillBox = new TvkcDateFromTillBox(this);
  vkcDateFromTillBox->setObjectName("vkcDateFromTillBox");
  vkcDateFromTillBox->Bind(DataSource(), "BeginDate", "EndDate");
  vkcDateFromTillBox->setEnabled(false);
  Header->addWidget(new QLabel("Период поездки:", this), 1, 1);
  Header->addWidget(vkcDateFromTillBox, 1, 2);
  Header->addWidget(Group("Создан:", "gbCreated",
                          {{"Дата:", "eCreationtime", &eCreationtime}, {"Ответственный:", "eResponsibleid", &eResponsibleid}}),
                    0, 3, 2, 1);
  Header->setColumnStretch(2, 1);
  vkoOrderBookCustomerBox = new TvkoOrderBookCustomerBox(this);
  vkoOrderBookCustomerBox->setObjectName("vkoOrderBookCustomerBox");
  vkoOrderBookCustomerBox->SetDataSource(DataSource());
  L->addWidget(vkoOrderBookCustomerBox);

  dgOrders = new TgarDataGrid(this);
  dgOrders->setObjectName("dgOrders");
  TgarDataGridLevel* Level = dgOrders->AddLevel();
  gvOrders = new TgarGridDBTableView;
  gvOrders->setObjectName("gvOrders");
  gvOrders->OptionsData.Inserting = false;
  gvOrders->OptionsData.Deleting = false;
  Level->SetView(gvOrders);
  L->addWidget(dgOrders, 1);
  struct TColumn {
    const char* Field;
    const char* Caption;
    int Width;
    bool Visible;
  };
  for (const TColumn& C : {TColumn{"Id", "Id", 60, false}, TColumn{"TourPointId", "TourPointId", 60, false},
                           TColumn{"OrderNumber", "OrderNumber", 60, false}, TColumn{"OrderBookId", "OrderBookId", 60, false},
                           TColumn{"OrderWishesId", "OrderWishesId", 60, false}, TColumn{"IsAvoided", "IsAvoided", 60, false},
                           TColumn{"OrderDescription", "Заказ", 440, true}, TColumn{"SentToSupplier", "Отправлено", 95, true},
                           TColumn{"", "Подтверждено", 105, true}, TColumn{"OrderWishes_multilanguage", "Комментарий", 200, true},
                           TColumn{"HLA", "", 110, true}}) {
    // The column without a field can be found only by its name, so it gets a fixed one; the lookup
    // and the read-only rule below rely on that very text.
    TgarGridColumn* Column = gvOrders->AddColumn(C.Field, *C.Field ? std::string("gvOrders") + C.Field : "gvOrdersIsConfirmed");
    Column->Caption = C.Caption;
    // The links column is headed by nothing: its cells say what they do.
    if (std::string_view(C.Field) == AvailField::HLA) SetNoColumnCaption(*Column);
    Column->Width = C.Width;
    Column->Visible = C.Visible;
    // Only the sent mark, the comment and the confirmation, the column with no field, take input;
    // the other columns just show the order.
    Column->Editing = std::string_view(C.Field) == AvailField::SentToSupplier || std::string_view(C.Field) == AvailField::OrderWishes_multilanguage ||
                      !*C.Field;
  }
  TgarGridDBDataController* Ctl = gvOrders->DataController();
  // Goes from the grid's record to its order number and asks States, not the row, so an annulled
  // order turns inactive at the next repaint.
  auto Avoided = [this](const TgarGridDBDataController*, int R) { return States.IsAvoided(OrderNumberAt(R)); };
  for (int I = 0; I < Ctl->ColumnCount(); ++I)
    Ctl->Column(I)->OnGetContentStyle = [Avoided](const TgarGridDBDataController* C, int R, const TgarGridColumn* Item) {
      return GetInactiveRowContentStyle(C, R, Item, Avoided(C, R));
    };
  // The marks of a standing order are check boxes; an annulled one shows none.
  auto* Check = new TgarCheckBoxProperties(this);
  TgarGridColumn* Sent = Ctl->ColumnByFieldName(AvailField::SentToSupplier);
  Sent->Properties = Check;
  // An annulled order's mark is an empty cell; a standing order's unknown mark is an unchecked box.
  Sent->NoCheckForNull = true;
  Sent->OnGetDisplayText = [Avoided, Check](const TgarGridDBDataController* C, int R) {
    TField* F = C->DataSet() ? C->DataSet()->FindField(AvailField::SentToSupplier) : nullptr;
    return Avoided(C, R) || !F ? std::string() : Check->GetDisplayText(Variant(VarToBoolOrFalse(C->GetFieldValue(R, F))));
  };
  auto* erCheck = new TgarCheckBoxProperties(this);
  erCheck->setObjectName("erCheck");
  TgarGridColumn* Confirmed = Ctl->ColumnByName("gvOrdersIsConfirmed");
  Confirmed->Properties = erCheck;
  // A box like the sent mark, not its value's text; an annulled order shows none.
  Confirmed->EditKind = ekCheck;
  Confirmed->NoCheckForNull = true;
  // The cell is fed from States by order number. Null for an annulled order, together with
  // NoCheckForNull, leaves the cell without a box.
  Confirmed->OnGetUnboundValue = [this](TgarGridDBDataController*, int R) {
    const int32_t Number = OrderNumberAt(R);
    return States.IsAvoided(Number) ? Variant::Null() : Variant(States.IsConfirmed(Number));
  };
  Confirmed->OnSetUnboundValue = [this](TgarGridDBDataController*, int R, const Variant& V) {
    const int32_t Number = OrderNumberAt(R);
    // Annulment and right are checked again where the value is written, whatever way of input led
    // here.
    if (States.IsAvoided(Number) || !CanChangeConfirmed()) return;
    SetConfirmed(Number, VarToBoolOrFalse(V));
  };
  // A check box takes its click without an editor: the editors' rules hold for it too (an annulled
  // order's marks stay, and each mark needs its right).
  Sent->OnCanEditRecord = [this](const TgarGridDBDataController*, int R) {
    return !States.IsAvoided(OrderNumberAt(R)) && CanChangeSent();
  };
  Confirmed->OnCanEditRecord = [this](const TgarGridDBDataController*, int R) {
    return !States.IsAvoided(OrderNumberAt(R)) && CanChangeConfirmed();
  };
  gvOrders->OnInitEdit = [this](TgarGridDBTableView*, const TgarGridColumn* Column, TgarCustomEdit* Edit, int R) {
    // An annulled order keeps only its comment editable, whatever the user's rights.
    const int32_t Number = OrderNumberAt(R);
    bool ReadOnly = false;
    if (Column->FieldName == AvailField::SentToSupplier) ReadOnly = States.IsAvoided(Number) || !CanChangeSent();
    else if (Column->Name == "gvOrdersIsConfirmed") ReadOnly = States.IsAvoided(Number) || !CanChangeConfirmed();
    if (Edit && ReadOnly) Edit->Properties()->SetReadOnly(true);
  };
  TgarGridColumn* Links = Ctl->ColumnByFieldName(AvailField::HLA);
  Links->Editing = false;
  Level->SetDataFrame(dfVko_abodeorder);
  gvOrders->setItemDelegateForColumn(Ctl->IndexOfColumn(Links),
                                     new TRequestLinkDelegate(
                                         gvOrders, [this](int R) { return OrderLinks(OrderNumberAt(R)); },
                                         [this](int R, const std::string& Link) {
                                           // This runs from a timer, and an exception may not pass
                                           // through Qt's event loop. BookOrder throws when the
                                           // request is not saved, and the user sees that as a
                                           // message.
                                           try {
                                             // The link's text is also its command: whatever is
                                             // not BookLink annuls the order. A further link in
                                             // OrderLinks needs its own branch here first.
                                             if (Link == BookLink) BookOrder(OrderNumberAt(R));
                                             else AnnulOrder(OrderNumberAt(R));
                                           } catch (...) {
                                             ShowExceptionMessage(std::current_exception());
                                           }
                                         }));
}

// Zero stands for no order: a negative record, no dataset or no such field. OrderLinks gives no
// links for it.
int32_t TvkoAvailabilityRequestEditFrame::OrderNumberAt(int RecordIndex) const {
  TgarGridDBDataController* C = gvOrders->DataController();
  TDataSet* D = C->DataSet();
  TField* F = D ? D->FindField(AvailField::OrderNumber) : nullptr;
  return F && RecordIndex >= 0 ? VarToIntOrZero(C->GetFieldValue(RecordIndex, F)) : 0;
}

bool TvkoAvailabilityRequestEditFrame::CanChangeSent() const {
  // In environment kind 1 the sent mark cannot be changed whatever the user's privileges;
  // ShowsSentToSupplier hides its column there by the same test.
  return GetApplicationEnvironmentKind() != 1 && HasVkoReferenceBookPrivilege("asoOrderBookChangeTheSignIsSentSupplier", 1);
}

bool TvkoAvailabilityRequestEditFrame::ShowsSentToSupplier() const { return GetApplicationEnvironmentKind() != 1; }

bool TvkoAvailabilityRequestEditFrame::CanChangeConfirmed() const {
  // Unlike the sent mark, kind 1 is not refused outright here: it is passed on, and the rights
  // check decides for both cases.
  return CheckConfirmedStatusChangeRight(GetApplicationEnvironmentKind() == 1);
}

// Number 125 with a tour named "Крым" gives "№125, Крым". A tour the lookup does not know leaves
// "№125", and without a number the text is empty.
std::string TvkoAvailabilityRequestEditFrame::GetIdentityText() {
  TDataSet* D = DataSet();
  const Variant Number = FieldValue(D, AvailField::DocNumber);
  if (VarIsEmptyValue(Number)) return {};
  std::string Text = "№" + VarToStr(Number);
  const std::string Tour = ReferenceNameOf("cdsTourLookup", FieldValue(D, AvailField::TourId));
  if (!Tour.empty()) Text += ", " + Tour;
  return Text;
}

bool TvkoAvailabilityRequestEditFrame::Open(const Variant& KeyValues, bool ReadOnly, bool NoCreate) {
  const bool Done = TgarClientEditFrame::Open(KeyValues, ReadOnly, NoCreate);
  // The texts and order lists are filled again once the base call is through, whatever it
  // returned; DataFrameOpened does nothing while the dataset is closed.
  DataFrameOpened();
  return Done;
}

bool TvkoAvailabilityRequestEditFrame::Edit(const Variant& KeyValues, bool NoCreate) {
  const bool Done = TgarClientEditFrame::Edit(KeyValues, NoCreate);
  DataFrameOpened();
  return Done;
}

// Brings all that is not bound to a field up to the request just read. It runs after each refresh
// and again after Open and Edit, so whatever is added here must bear being repeated for the same
// data.
void TvkoAvailabilityRequestEditFrame::DataFrameOpened() {
  TDataSet* D = DataSet();
  if (!D->Active()) return;
  vkoOrderBookCustomerBox->Init(false, DataFrame(), nullptr, nullptr, &FCustomerLoading, nullptr, false, false);
  vkoOrderBookCustomerBox->SetTouristOptionHidden(true);
  // Comes before the grid is repainted, because the links, marks and row styles are drawn from
  // these lists.
  LoadOrderStates();
  epTourId->setText(QString::fromStdString(ReferenceNameOf("cdsTourLookup", FieldValue(D, AvailField::TourId))));
  TField* Point = D->FindField(AvailField::TourPointName_multilanguage);
  eTourPointId->setText(Point ? QString::fromStdString(GetFieldTextIn(Point, VkcCurrentLanguage())) : QString());
  eDocnumber->setText(QString::fromStdString(VarToStr(FieldValue(D, AvailField::DocNumber))));
  const Variant Created = FieldValue(D, AvailField::CreationTime);
  eCreationtime->setText(QString::fromStdString(RequestMomentText(Created)));
  eResponsibleid->setText(QString::fromStdString(ReferenceNameOf("cdsEmployeeLookup", FieldValue(D, AvailField::ResponsibleId))));
  gvOrders->DataController()->ColumnByFieldName(AvailField::SentToSupplier)->Visible = ShowsSentToSupplier();
  gvOrders->SyncHeader();
  // A change in States alone is not a change of the dataset, so the grid is told to repaint.
  gvOrders->viewport()->update();
}

void TvkoAvailabilityRequestEditFrame::LoadOrderStates() {
  TDataSet* O = dfVko_abodeorder->GetDataSet();
  // A save reads the request again before its orders are open: the lists stay as the save left
  // them (the server's now), else the next save would send none of its orders' marks.
  if (!O->Active() && !FLoaded.empty()) return;
  FLoaded.clear();
  States.Clear();
  if (O->Active()) {
    // The walk below moves the cursor; the current order's Id is kept to return to it afterwards.
    // An empty list has none, and then no move is tried.
    const Variant Current = FieldValue(O, AvailField::Id);
    // The braces fill the state by position: number, confirmed, annulled, annulled at the server.
    // A field added to the struct must be matched here.
    for (O->First(); !O->Eof(); O->Next())
      FLoaded.push_back({VarToIntOrZero(O->FieldByName(AvailField::OrderNumber)->Value()), VarToBoolOrFalse(O->FieldByName(AvailField::IsConfirmedOrder)->Value()),
                         VarToBoolOrFalse(O->FieldByName(AvailField::IsAvoided)->Value()), VarToBoolOrFalse(O->FieldByName(AvailField::IsAvoidedOrder)->Value())});
    if (!VarIsEmptyValue(Current)) O->Locate(AvailField::Id, Current, 0);
  }
  // Reached with closed orders too, when FLoaded is empty: the previous request's numbers must not
  // stay behind for this one.
  States.Load(FLoaded);
}

std::vector<TvkoRequestOrderState> TvkoAvailabilityRequestEditFrame::LoadedOrders() const { return FLoaded; }

// An unconfirmed order can only be annulled, a confirmed one can be booked as well, and an
// annulled one offers nothing. Drawing and pressing both ask this method, so a link that is not
// offered cannot be hit.
std::vector<std::string> TvkoAvailabilityRequestEditFrame::OrderLinks(int32_t OrderNumber) const {
  if (OrderNumber == 0 || States.IsAvoided(OrderNumber)) return {};
  if (!States.IsConfirmed(OrderNumber)) return {AnnulLink};
  return {BookLink, AnnulLink};
}

bool TvkoAvailabilityRequestEditFrame::LocateOrder(int32_t OrderNumber) {
  TDataSet* O = dfVko_abodeorder->GetDataSet();
  if (!O->Active()) return false;
  // Already on the order: nothing is moved, so an edit under way on this very row goes on.
  if (!O->IsEmpty() && VarToIntOrZero(O->FieldByName(AvailField::OrderNumber)->Value()) == OrderNumber) return true;
  // Another order's edit (its sent mark, its comment) is ended by its frame before the move, as
  // the grid does: the dataset alone may not leave it.
  if ((O->State() == dsEdit || O->State() == dsInsert) && !dfVko_abodeorder->CheckBrowseMode()) return false;
  return O->Locate(AvailField::OrderNumber, Variant(OrderNumber), 0);
}

// The frame must be editing before anything changes: if the order is not found or the edit is
// refused, States and the row both keep their old mark. The row is not posted here.
void TvkoAvailabilityRequestEditFrame::SetConfirmed(int32_t OrderNumber, bool Confirmed) {
  TDataSet* O = dfVko_abodeorder->GetDataSet();
  if (!LocateOrder(OrderNumber)) return;
  if (!dfVko_abodeorder->IsEditing() && !dfVko_abodeorder->Edit()) return;
  States.SetConfirmed(OrderNumber, Confirmed);
  // The change goes with the order's "Confirmed" so that the request has something to save.
  if (O->State() != dsEdit) O->Edit();
  O->FieldByName(AvailField::Confirmed)->SetValue(Variant(Confirmed));
  gvOrders->viewport()->update();
}

// Marks the order in its row and in States; the server learns of it only with the next save, in
// the list BeforeApplyUpdates sends. For an order already annulled it does nothing.
void TvkoAvailabilityRequestEditFrame::AnnulOrder(int32_t OrderNumber) {
  if (States.IsAvoided(OrderNumber)) return;
  TDataSet* O = dfVko_abodeorder->GetDataSet();
  if (!LocateOrder(OrderNumber)) return;
  // An order whose frame cannot start editing stays as it is.
  if (!dfVko_abodeorder->IsEditing() && !dfVko_abodeorder->Edit()) return;
  if (O->State() != dsEdit) O->Edit();
  O->FieldByName(AvailField::IsAvoided)->SetValue(Variant(true));
  States.Annul(OrderNumber);
  gvOrders->viewport()->update();
}

// Takes the ages from a single room, the one MaxNoPlaceCountRoomId names, not from the whole
// order. A place without an age counts as -1. The result is a packed string that BookOrder reads
// back by four bytes a tourist: two unknown ages and a 7 make 12 bytes. It is empty when no room
// is named or found, when the room has no places, and while an order is being edited.
std::string TvkoAvailabilityRequestEditFrame::GetTouristAges() {
  TDataSet* O = dfVko_abodeorder->GetDataSet();
  const Variant Room = FieldValue(O, AvailField::MaxNoPlaceCountRoomId);
  if (VarIsEmptyValue(Room) || O->State() == dsEdit || O->State() == dsInsert) return {};
  std::vector<int32_t> Ages;
  bool Found = false;
  ForEachNestedRow(O, "vko_AbodeOrderRoom", [&](TDataSet& R) {
    // The walk cannot be broken off, so after the first match the remaining rooms are passed over.
    if (Found || !VarSameValues(R.FieldByName(AvailField::Id)->Value(), Room)) return;
    Found = true;
    ForEachNestedRow(&R, "vkc_ACTOfferPlace", [&](TDataSet& P) { Ages.push_back(VarToIntDef(P.FieldByName(AvailField::TouristAge)->Value(), -1)); });
  });
  if (!Found || Ages.empty()) return {};
  return IntegerArrayToVarString(Ages).RawAnsi();
}

// Shared by LoadOffers and BookOrder, so that both price the stay alike. Without a customer
// environment the currency, exchange rule and price list in P stay as they were; the ages are
// replaced in any case, even by none.
void TvkoAvailabilityRequestEditFrame::SetSearchParams(TvkoAbodeReservationLoadBoxParams& P) {
  std::shared_ptr<IvkoEnvironment> Env = vkoOrderBookCustomerBox->GetEnvironment();
  if (Env) P.CurrencyId = Env->GetCurrencyId(), P.ExchangeRuleId = Env->GetExchangeRuleId(), P.PriceListId = Env->GetPriceListId();
  P.TouristAgeArray = GetTouristAges();
}

std::vector<TvkoOfferRow> TvkoAvailabilityRequestEditFrame::LoadOffers(double BeginDate, double EndDate) {
  // The customer's prices and the ages are put into the board's own parameters before each search,
  // so a repeated search does not lean on what an earlier one left there.
  SetSearchParams(vkoReservationBoardLoadBox->BoardParams());
  return vkoReservationBoardLoadBox->SearchOffersForStay(BeginDate, EndDate);
}

// Returns true only when the dialog has booked the order; an order not found or a dialog given up
// returns false and leaves this form open. It throws when the request has unsaved changes.
bool TvkoAvailabilityRequestEditFrame::BookOrder(int32_t OrderNumber) {
  // Comes first because the dialog is filled from the rows as they stand, and GetTouristAges gives
  // nothing while an order is being edited.
  if (IsModified()) throw Exception("Необходимо сохранить запрос наличия");
  TDataSet* D = DataSet();
  TDataSet* O = dfVko_abodeorder->GetDataSet();
  if (!O->Locate(AvailField::OrderNumber, Variant(OrderNumber), 0)) return false;
  TvkoAbodeReservationDialogRecord R;
  R.TourId = FieldValue(D, AvailField::TourId);
  R.HotelId = FieldValue(O, AvailField::HotelId), R.HotelSetId = FieldValue(O, AvailField::HotelSetId);
  R.RoomCategoryId = FieldValue(O, AvailField::RoomCategoryId), R.HotelQuotaId = FieldValue(O, AvailField::HotelQuotaId);
  R.HotelVisitTimetableId = Variant::Null();
  const Variant Begin = FieldValue(O, AvailField::BeginDate);
  R.BeginDateTime = VarIsEmptyValue(Begin) ? 0 : Begin.AsDouble();
  // Cuts the time off the first day. A begin of 45000.58 with 7 nights gives BeginDate 45000 and
  // EndDate 45007, while BeginDateTime keeps the .58.
  R.BeginDate = std::floor(R.BeginDateTime);
  // The dialog's stay ends on its check-out day: the order's nights after its first day.
  R.EndDate = R.BeginDate + VarToIntOrZero(FieldValue(O, AvailField::OrderAmount));
  // The end moment is the order's own EndDate field; only when that is empty does it fall back to
  // the day counted from the nights.
  R.EndDateTime = VarIsEmptyValue(FieldValue(O, AvailField::EndDate)) ? R.EndDate : FieldValue(O, AvailField::EndDate).AsDouble();
  R.AvailableQuantity = 0;
  // Tells that the zero above is no count of free rooms but a value not known.
  R.QuantityUnknown = true;
  R.HotelName = ReferenceNameOf("cdsHotelLookup", R.HotelId);
  R.RoomCategoryName = ReferenceNameOf("cdsHotelRoomCategoryLookup", R.RoomCategoryId);
  R.OrderNumber = OrderNumber;
  R.DocNumber = VarToIntOrZero(FieldValue(D, AvailField::DocNumber));
  // The request's customer buys the order.
  R.ByOffers = true;
  TvkoCustomerData Customer;
  vkoOrderBookCustomerBox->GetCustomerData(Customer);
  R.Customer = Customer.Customer;
  // With several persons the last one that has a card number gives it; an empty number does not
  // wipe out an earlier one.
  ForEachNestedRow(D, "vkc_Person", [&R](TDataSet& P) {
    if (TField* F = P.FindField(AvailField::PersonalCardDocNumber); F && !F->IsNull()) R.PersonalCardDocNumber = F->AsString();
  });
  // The offers of the stay: the request's hotel in its customer's prices for the order's tourists.
  TvkoAbodeReservationLoadBoxParams P(Variant(TDateTime(R.BeginDate)), R.TourId, R.HotelId,
                                      vkoReservationBoardLoadBox->GetAdditionalDays(), Variant(TDateTime(R.EndDate)));
  P.TourPointId = FieldValue(D, AvailField::TourPointId);
  SetSearchParams(P);
  bool Changed = false;
  // The board gets the finished parameters in one step, prices and ages included. Changed is
  // filled because the call asks for it; nothing here depends on it.
  vkoReservationBoardLoadBox->Params->AssignIfChanged(P, Changed);
  const std::string& Ages = P.TouristAgeArray;
  int32_t Adults = 0;
  // Unpacks the ages four bytes at a time, lowest byte first; an incomplete tail is left out.
  // Bytes 07 00 00 00 give 7, a child's age, and FF FF FF FF give -1, an adult. The cast to
  // uint8_t matters: a signed FF would set all the higher bits as well.
  for (size_t I = 0; I + 4 <= Ages.size(); I += 4) {
    int32_t Age = 0;
    for (int K = 3; K >= 0; --K) Age = Age << 8 | uint8_t(Ages[I + size_t(K)]);
    if (Age < 0) ++Adults;
    else R.ChildAges.push_back(Age);
  }
  // Without ages the stay is taken for two adults. Ages -1, -1 and 7 give two adults and one child
  // of 7.
  R.Adults = Ages.empty() ? 2 : Adults;
  // Read before the dialog runs; after the booking the order book is opened under this same Id.
  const Variant Key = FieldValue(D, AvailField::Id);
  // The order as the dialog books it: its rooms with their placings, its places.
  TvkoAvailabilityRequestBlock Block;
  Block.DocNumber = R.DocNumber, Block.OrderNumber = OrderNumber;
  Block.TourPointId = FieldValue(D, AvailField::TourPointId);
  Block.PlaceCount = VarToIntOrZero(FieldValue(O, AvailField::PlaceCount));
  Block.NoPlaceCount = VarToIntOrZero(FieldValue(O, AvailField::NoPlaceCount));
  Block.HotelQuotaId = VarToIntOrZero(R.HotelQuotaId);
  // Each room adds one placing, 0 when it has none, so the list is as long as the order has rooms.
  // One room with the service is enough to set NoPlaceWithService for the whole order.
  ForEachNestedRow(O, "vko_AbodeOrderRoom", [&Block](TDataSet& Room) {
    Block.RoomPlacings.push_back(VarToIntOrZero(Room.FieldByName(AvailField::RoomPlacingId)->Value()));
    if (TField* F = Room.FindField(AvailField::NoPlaceWithService); F && VarToBoolOrFalse(F->Value())) Block.NoPlaceWithService = true;
  });
  TvkoReservationBoardLoadBox& Box = *vkoReservationBoardLoadBox;
  // The board may supply its own dialog through ReservationDialogClass; otherwise the standard one
  // is made. The window is its parent, but the unique_ptr destroys it on every way out, an
  // exception included.
  std::unique_ptr<TvkoAbodeReservationRegistryDialog> Dialog =
      Box.ReservationDialogClass ? Box.ReservationDialogClass(Box, R, window())
                                 : std::make_unique<TvkoAbodeReservationRegistryDialog>(Box, R, window());
  Dialog->setWindowTitle(QString::fromStdString("Стоимость и оформление заказа: " + R.HotelName));
  // The tours must be in the dialog before it is run, and the request's tour point goes with them.
  Dialog->LoadTours(Block.TourPointId);
  // The stay's offers come from this request, in the parameters set above.
  if (!Dialog->ExecuteMulti(*this, Block, RunDialog)) return false;
  OpenBookedOrderBook(Key);
  return true;
}

// Opens the order book through its document when the reference book has one, else by the frame's
// name. A missing item gives a null pointer, which leads to the second way.
void TvkoAvailabilityRequestEditFrame::OpenBookedOrderBook(const Variant& Key) {
  try {
    if (auto* Document = dynamic_cast<TgarApplicationDocument*>(FindVkoReferenceBookItem("adOrderBook")))
      EditDocument(Document, Key, true, false, false, nullptr, nullptr);
    else
      OpenEditFrameByName("TvkoOrderBookEditFrame", Key, true, false, false, false, nullptr, nullptr);
  } catch (...) {
    // The dialog has finished the booking by now, so the request is closed even when the order
    // book does not open; the error goes on to the link's handler, which shows it.
    Close();
    throw;
  }
  Close();
  // The form is closed from the event loop, once this call has returned, since the code still runs
  // in a frame inside it. If the form goes earlier, the timer is dropped with it; in a window of
  // another kind only the frame closes.
  if (auto* Form = qobject_cast<TgarEditForm*>(window())) QTimer::singleShot(0, Form, [Form] { Form->close(); });
}
