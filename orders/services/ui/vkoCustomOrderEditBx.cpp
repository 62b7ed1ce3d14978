/*
 * Builds and runs the order box for custom orders (type 105): a summary of the order, its money
 * values and time limit, a view supplied by the controller of the order's type, and a grid of its
 * tourists. The box is itself the controller's host, so the order's text passes through
 * GetOrderData and SetOrderData. Initialize binds the editors to the data and must come before the
 * box is used. After that, locating, adding, deleting or refreshing an order ends in
 * RefreshCustomOrderView, which fills the labels, applies the user's rights and picks the
 * controller. Text, tourists and confirmation can be written only while the order's record is in
 * edit, so those methods open it first.
 */
#include "orders/services/ui/vkoCustomOrderEditBx.h"

#include "orders/hotel/vkoAbodeOrderSyncronizeDlg.h"
#include "framework/garLanguageManager.h"
#include "orders/services/ui/vkoCustomOrderMoneyEdit.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>
#include <functional>
#include <initializer_list>

#include "clientdata/pulFieldText.h"
#include "clientdata/pulDBClient.h"
#include "clientdata/pulDataFrame.h"
#include "controls/grid/garDBCtrls.h"
#include "controls/grid/garGridColumn.h"
#include "controls/grid/garGridDBDataController.h"
#include "controls/grid/garGridDBTableView.h"
#include "controls/pulDialogs.h"
#include "orders/boxes/vkoOrderBoxServer.h"
#include "orders/editor/vkoOrderBookEditFrm.h"
#include "orders/model/vkoDocumentNumbers.h"
#include "orders/model/vkoOrderBookDataSets.h"
#include "orders/model/vkoOrderBookIntf.h"
#include "orders/model/vkoOrderCostFields.h"
#include "orders/model/vkoReferenceBookItems.h"
#include "orders/verify/ui/vkoOrderBookAvoidanceDlg.h"
#include "protocol/protTourServices.h"
#include "protocol/protVkcCommon.h"
#include "tourism/common/vkcCustomOrder.h"
#include "runtime/pulCodePage.h"
#include "runtime/pulExceptions.h"
#include "runtime/pulFormat.h"
#include "runtime/pulMultiLanguage.h"
#include "runtime/pulTimezone.h"
#include "runtime/pulVariants.h"
#include "tourism/common/vkcCommonLookups.h"
#include "tourism/common/vkcTextUtils.h"
#include "tourism/common/vkcValuePackets.h"
#include "orders/model/vkoFieldShortcuts.h"
#include "protocol/protOrderBookData.h"

namespace BookField = protOrderBook::Field;
namespace LookupField = protVkcCommon::Field;

namespace {

using vko_fields::Editing;
using vko_fields::Put;
using vko_fields::ValueOf;

// The name of a lookup's record in the user's language (its number where the lookup is not at hand).
std::string CustomLookupName(const char* Lookup, const Variant& Id, const char* NameField) {
  TpulCustomClientDataSet* L = FindVkcLookup(Lookup);
  // An empty id gives an empty text whether or not the lookup exists; without the lookup, id 104
  // is shown as "104".
  if (!L || VarIsEmptyValue(Id)) return VarIsEmptyValue(Id) ? std::string() : VarToStr(Id);
  return GetReferenceRecordDisplayName(*L, Id, VkcCurrentLanguage(), true, NameField);
}

std::string CustomDateText(const Variant& V) {
  return VarIsEmptyValue(V) ? std::string() : FormatDateTime("dd.mm.yyyy", TDateTime(VarToFloatOrZero(V)));
}

}  // namespace

// Builds the widgets without any data: the editors and the grid get their data sources in
// Initialize, the labels their texts in RefreshCustomOrderView.
TvkoOrderBookCustomOrderEditBox::TvkoOrderBookCustomOrderEditBox(QWidget* Owner) : TvkoOrderItemEditBox(105, Owner) {
  FHiddenHost = new QWidget(this);
  FHiddenHost->hide();
  FHiddenFields = new QGridLayout(FHiddenHost);
  pcOrderDataDetail->setTabText(pcOrderDataDetail->indexOf(tsOrderDataDetail), "Произвольный заказ");
  auto* Page = new QVBoxLayout();
  if (QLayout* Old = tsOrderDataDetail->layout()) {
    // The cast is unchecked, so the base class has to give this page a QGridLayout. The box's own
    // column of widgets goes into a host widget that spans both columns of row 0.
    auto* G = static_cast<QGridLayout*>(Old);
    auto* Host = new QWidget(tsOrderDataDetail);
    Host->setLayout(Page);
    G->addWidget(Host, 0, 0, 1, 2);
    G->setRowStretch(0, 1);
    G->setColumnStretch(1, 1);
  }
  FTouristSource = std::make_unique<TDataSource>();
  gbTop = new QGroupBox(tsOrderDataDetail);
  gbTop->setObjectName("gbTop");
  auto* G = new QGridLayout(gbTop);
  // The object name matters beyond styling: RefreshOrder finds a label by it to hide the label
  // together with its editor.
  auto Label = [this](const char* Name, const char* Text) {
    auto* L = new QLabel(Text, gbTop);
    L->setObjectName(Name);
    return L;
  };
  auto Value = [this](const char* Name) {
    auto* L = new QLabel(gbTop);
    L->setObjectName(Name);
    L->setMinimumWidth(150);
    return L;
  };
  eServiceType = Value("eServiceType");
  eDates = Value("eDates");
  eSupplier = Value("eSupplier");
  eContract = Value("eContract");
  eTouristQuantity = Value("eTouristQuantity");
  eIsConfirmed = new QCheckBox("Подтверждено", gbTop);
  eIsConfirmed->setObjectName("eIsConfirmed");
  G->addWidget(Label("lServiceType", "Тип услуги:"), 0, 0);
  G->addWidget(eServiceType, 0, 1);
  G->addWidget(Label("lDates", "Даты заказа:"), 0, 2);
  G->addWidget(eDates, 0, 3);
  G->addWidget(Label("lSupplier", "Поставщик:"), 1, 0);
  G->addWidget(eSupplier, 1, 1);
  G->addWidget(Label("lContract", "Договор №:"), 1, 2);
  G->addWidget(eContract, 1, 3);
  G->addWidget(Label("lTouristquantity", "Количество туристов:"), 2, 0);
  G->addWidget(eTouristQuantity, 2, 1);
  G->addWidget(eIsConfirmed, 2, 2);
  lVoucherNumber = Label("lVoucherNumber", "№ ваучера:");
  eVoucherNumber = Value("eVoucherNumber");
  G->addWidget(lVoucherNumber, 3, 0);
  G->addWidget(eVoucherNumber, 3, 1, 1, 3);
  // Costs, commission and penalties as money values; the booking time limit.
  auto* Money = new QGridLayout();
  auto MoneyEdit = [&](const char* Name, const char* LabelName, const char* Text, TvkcPriceBoxKind Kind, int Row, int Column) {
    auto* E = new TvkoCustomOrderMoneyEdit(gbTop);
    E->setObjectName(Name);
    E->GetProperties()->SetKind(Kind);
    E->setMinimumWidth(150);
    // The order's dataset is looked up when the callback runs, since the data frame arrives only
    // with Initialize. Nothing is unpacked unless the order is in edit.
    E->OnWritten = [this] {
      if (TDataSet* D = Order(); Editing(D)) UnpackCostValueFields(*D);
    };
    Money->addWidget(Label(LabelName, Text), Row, Column);
    Money->addWidget(E, Row, Column + 1);
    return E;
  };
  eCost = MoneyEdit("eCost", "lCost", "Стоимость:", pbkPrice, 0, 0);
  eNominalCostValue = MoneyEdit("eNominalCostValue", "lNominalCostValue", "Ном. стоимость:", pbkPrice, 0, 2);
  eInitialCostValue = MoneyEdit("eInitialCostValue", "lInitialCostValue", "Исх. стоимость:", pbkPrice, 0, 4);
  eCommission = MoneyEdit("eCommission", "lCommission", "Комиссия:", pbkCommission, 1, 0);
  eCustomerPenalty = MoneyEdit("eCustomerPenalty", "lCustomerPenalty", "Штраф покупателю:", pbkPenalty, 1, 2);
  eSupplierPenalty = MoneyEdit("eSupplierPenalty", "lSupplierPenalty", "Штраф поставщика:", pbkPenalty, 1, 4);
  eTimelimit = new TgarDBDateEdit(gbTop);
  eTimelimit->setObjectName("eTimelimit");
  eTimelimit->GetProperties()->SetShowTime(true);
  eTimelimit->setMinimumWidth(150);
  Money->addWidget(Label("lTimelimit", "Срок бронирования:"), 2, 0);
  Money->addWidget(eTimelimit, 2, 1);
  G->addLayout(Money, 4, 0, 1, 4);
  auto* Buttons = new QHBoxLayout();
  bCustomOrderChange = new QPushButton("Изменение произвольного заказа", gbTop);
  bCustomOrderChange->setObjectName("bCustomOrderChange");
  bAddTourists = new QPushButton("Добавить туристов заявки", gbTop);
  bAddTourists->setObjectName("bAddTourists");
  bSynchronize = new QPushButton("Синхронизация заказа", gbTop);
  bSynchronize->setObjectName("bSynchronize");
  Buttons->addWidget(bCustomOrderChange);
  Buttons->addWidget(bAddTourists);
  Buttons->addWidget(bSynchronize);
  lStatus = new QLabel(gbTop);
  lStatus->setObjectName("lStatus");
  Buttons->addWidget(lStatus, 1);
  G->addLayout(Buttons, 5, 0, 1, 4);
  G->setColumnStretch(3, 1);
  Page->addWidget(gbTop);
  pCustomOrderView = new QWidget(tsOrderDataDetail);
  pCustomOrderView->setObjectName("pCustomOrderView");
  pCustomOrderView->setMinimumHeight(90);
  auto* ViewLayout = new QVBoxLayout(pCustomOrderView);
  ViewLayout->setContentsMargins(0, 0, 0, 0);
  Page->addWidget(pCustomOrderView);
  gvVko_customordertourist = new TgarGridDBTableView(tsOrderDataDetail);
  gvVko_customordertourist->setObjectName("gvVko_customordertourist");
  // Rows are not typed in or removed in the grid; AddBookTourists creates them from the book's
  // tourists.
  gvVko_customordertourist->OptionsData.Inserting = false;
  gvVko_customordertourist->OptionsData.Deleting = false;
  TgarGridColumn* C = gvVko_customordertourist->AddColumn("TouristId", "gvVko_customordertouristTouristId");
  C->Caption = "Турист";
  C->Width = 300;
  C->Editing = false;
  C->EditKind = ekText;
  C->Alignment = Qt::AlignLeft | Qt::AlignVCenter;
  // The cell holds the tourist's id, which is replaced by the full name for display only.
  C->OnGetDisplayText = [this](const TgarGridDBDataController* Ctl, int R) {
    TField* F = Ctl->DataSet() ? Ctl->DataSet()->FindField(BookField::TouristId) : nullptr;
    return F ? TouristFullName(Ctl->GetFieldValue(R, F)) : std::string();
  };
  // What the order's class says this tourist gets (nothing for a class this program does not know).
  TgarGridColumn* Services = gvVko_customordertourist->AddColumn("", "gvVko_customordertouristServices");
  Services->Caption = "Услуги";
  Services->Width = 529;
  Services->Editing = false;
  Services->Alignment = Qt::AlignLeft | Qt::AlignVCenter;
  // The column has no field: its text is worked out for each row from the order's type, the
  // order's text and the tourist's reference. A missing reference is passed on as an empty string.
  Services->OnGetUnboundValue = [this](TgarGridDBDataController* Ctl, int R) {
    const TGUID Clsid = GetOrderClsid();
    TField* Ref = Ctl->DataSet() ? Ctl->DataSet()->FindField(BookField::OrderTouristRef) : nullptr;
    if (Clsid == GUID_NULL || !FindCustomOrderClass(Clsid)) return Variant::Null();
    const Variant RefValue = Ref ? Ctl->GetFieldValue(R, Ref) : Variant::Null();
    return Variant(WideToUtf8(GetCustomOrderTextOfClass(
        Clsid, GetOrderData(), VarIsEmptyValue(RefValue) ? std::u16string() : Utf8ToWide(VarToStr(RefValue)))));
  };
  Page->addWidget(gvVko_customordertourist, 1);

  connect(bCustomOrderChange, &QPushButton::clicked, this, [this] {
    // Qt does not support exceptions leaving a slot, and binding the controller raises for an
    // order type that is not registered, so the error is shown here.
    try {
      ChangeCustomOrder();
    } catch (const std::exception& E) {
      ShowError(E.what());
    }
  });
  connect(bAddTourists, &QPushButton::clicked, this, [this] { AddBookTourists(); });
  connect(bSynchronize, &QPushButton::clicked, this, [this] {
    try {
      SynchronizeOrder();
    } catch (const std::exception& E) {
      ShowError(E.what());
    }
  });
  // Connected to clicked, which only the user's action emits. The setChecked in
  // RefreshCustomOrderView therefore does not write to the order when another one is shown.
  connect(eIsConfirmed, &QCheckBox::clicked, this, [this](bool Checked) {
    TDataSet* D = Order();
    // Outside edit mode the record is opened first; when that is refused nothing is written.
    if (!D || (!Editing(D) && !(GetDataFrame() && GetDataFrame()->Edit()))) return;
    Put(*D, BookField::IsConfirmed, Variant(Checked));
    // Checked stamps the moment of the confirmation, unchecked clears it.
    Put(*D, BookField::ConfirmationDateTime, Checked ? Variant(TDateTime(NowUTC())) : Variant::Null());
  });
}

TvkoOrderBookCustomOrderEditBox::~TvkoOrderBookCustomOrderEditBox() {
  // The controller goes first: its view lies inside pCustomOrderView and it holds a pointer to
  // this box, so both must still exist while it is destroyed.
  FController.reset();
  // The child widgets are deleted by the QWidget destructor, after the members of this class are
  // gone. Detaching them now keeps the grid from pointing at the destroyed FTouristSource, and the
  // editors from a source they no longer need.
  for (TvkoCustomOrderMoneyEdit* E : {eCost, eNominalCostValue, eInitialCostValue, eCommission, eCustomerPenalty, eSupplierPenalty})
    E->DataBinding()->SetDataSource(nullptr);
  eTimelimit->DataBinding()->SetDataSource(nullptr);
  gvVko_customordertourist->DataController()->SetDataSource(nullptr);
}

// Gives the five dependent money editors the currency of the order's cost, so with a cost in euro
// an empty commission starts in euro as well. For eCost itself or a foreign control, and while the
// cost is empty, the result is Null.
Variant TvkoOrderBookCustomOrderEditBox::GetDefaultCurrency(QWidget* Control) {
  Variant Currency = Variant::Null();
  const QWidget* Others[] = {eNominalCostValue, eInitialCostValue, eCommission, eCustomerPenalty, eSupplierPenalty};
  if (std::find(std::begin(Others), std::end(Others), Control) == std::end(Others)) return Currency;
  const Variant Cost = eCost->EditValue();
  if (!VarIsEmptyValue(Cost)) GetMoneyValueCurrencyId(Cost, Currency);
  return Currency;
}

// Runs the avoidance for the current order alone, passed as a list of one number. False without
// access to the book or without a current order.
bool TvkoOrderBookCustomOrderEditBox::ExecuteOrderAvoidance() {
  auto A = Access();
  TDataSet* D = GetDataFrame() ? GetDataFrame()->GetDataSet() : nullptr;
  if (!A || !D || !D->Active() || D->IsEmpty()) return false;
  return ExecuteOrderBookAvoidance({VarToIntOrZero(ValueOf(D, BookField::OrderNumber))}, *A,
                                   GetApplicationEnvironmentKind() == 1, LanguageIdToCode(GetCurrentLanguage()));
}

TDataSet* TvkoOrderBookCustomOrderEditBox::Order() { return GetDataFrame() ? GetDataFrame()->GetDataSet() : nullptr; }

TpulCustomDataFrame* TvkoOrderBookCustomOrderEditBox::GetTouristDataFrame() {
  auto A = Access();
  return A ? A->GetCustomOrderTouristDataFrame() : nullptr;
}

void TvkoOrderBookCustomOrderEditBox::Initialize(TpulCustomDataFrame* OrderFrame, std::function<int32_t()> NextOrderNumber,
                                                 std::function<Variant()> CurrentTourPoint,
                                                 std::function<void()> RebuildAllOrders) {
  // The base class stores the order frame first; Order and DataSource below depend on it.
  TvkoOrderItemEditBox::Initialize(OrderFrame, std::move(NextOrderNumber), std::move(CurrentTourPoint),
                                   std::move(RebuildAllOrders));
  pcOrderDataDetail->setCurrentWidget(tsOrderDataDetail);
  TpulCustomDataFrame* T = GetTouristDataFrame();
  // The tourist frame may be absent. The grid is then left without a source instead of being tied
  // to an empty one.
  FTouristSource->SetDataSet(T ? T->GetDataSet() : nullptr);
  gvVko_customordertourist->DataController()->SetDataSource(T ? FTouristSource.get() : nullptr);
  TDataSource* Source = DataSource();
  // An editor is bound only when the dataset has its field; otherwise it is detached, which also
  // clears a binding left by an earlier Initialize.
  const auto Bind = [Source](auto* E, const char* Field) {
    const bool Has = Source && Source->DataSet() && Source->DataSet()->FindField(Field);
    E->DataBinding()->SetDataSource(Has ? Source : nullptr);
    if (Has) E->DataBinding()->SetDataField(Field);
  };
  Bind(eCost, "CostValue");
  Bind(eNominalCostValue, "NominalCostValue");
  Bind(eInitialCostValue, "InitialCostValue");
  Bind(eCommission, "CommissionValue");
  Bind(eCustomerPenalty, "CustomerPenaltyValue");
  Bind(eSupplierPenalty, "SupplierPenaltyValue");
  Bind(eTimelimit, "LocalTimelimit");
  // The time limit goes to the order as UTC; its local copy is only shown.
  eTimelimit->GetProperties()->OnEditValueChanged = [this](QObject*) { TimelimitChanged(); };
  RefreshCustomOrderView();
}

void TvkoOrderBookCustomOrderEditBox::TimelimitChanged() {
  TDataSet* D = Order();
  // The editor can report a change while an order is merely being shown; only a change made in
  // edit mode may reach the record.
  if (!Editing(D)) return;
  const int32_t State = GetOrderInvoiceState();
  // A warning only: for invoice states 3 to 8 the new limit is still written below.
  if (State >= 3 && State <= 8)
    ShowWarning("Изменение срока бронирования вручную не влияет на дату автоматической аннуляции заявки, если по заказу "
                "выставлен счет. Дату автоматической аннуляции необходимо скорректировать вручную, либо перевыставить счет по "
                "заказу.");
  // An emptied editor clears the stored limit. Converting it as a number instead would store the
  // zero date.
  const Variant Local = eTimelimit->EditValue();
  Put(*D, BookField::Timelimit, VarIsEmptyValue(Local) ? Variant::Null()
                                              : Variant(LocalTimeToUTCTime(true, TDateTime(VarToFloatOrZero(Local)))));
}

// Applies the user's rights and the edition to the editors. Agency (environment kind 1) locks the
// time limit, the three costs and both penalties whatever the rights say, while the commission
// depends on the cost right alone.
void TvkoOrderBookCustomOrderEditBox::RefreshOrder() {
  TDataSet* D = Order();
  const bool Agency = GetApplicationEnvironmentKind() == 1;
  const bool ChangeCost = HasRight("asoOrderBookChangeCost");
  auto ReadOnly = [](TgarCustomEdit* E, bool V) { E->Properties()->SetReadOnly(V); };
  ReadOnly(eTimelimit, !HasRight("asoTranspOrderTimelimit") || Agency);
  ReadOnly(eCommission, !ChangeCost);
  for (TgarCustomEdit* E : std::initializer_list<TgarCustomEdit*>{eCost, eInitialCostValue, eNominalCostValue})
    ReadOnly(E, !ChangeCost || Agency);
  ReadOnly(eSupplierPenalty, !HasRight("asoOrderBookSupplierPenalty") || Agency);
  ReadOnly(eCustomerPenalty, !HasRight("asoOrderBookCustomerPenalty") || Agency);
  // Hides or shows an editor together with its label, found by object name under gbTop; a name
  // that matches no label is skipped.
  auto Show = [this](QWidget* E, const char* LabelName, bool V) {
    E->setVisible(V);
    if (auto* L = gbTop->findChild<QLabel*>(LabelName)) L->setVisible(V);
  };
  // The limit is visible only for an order that already has one.
  Show(eTimelimit, "lTimelimit", !VarIsEmptyValue(ValueOf(D, "LocalTimelimit")));
  const bool Nominal = !Agency && HasRight("asoOrderNominalCost");
  Show(eInitialCostValue, "lInitialCostValue", Nominal);
  Show(eNominalCostValue, "lNominalCostValue", Nominal);
  auto A = Access();
  TDataSet* Book = A && A->GetOrderBookDataFrame() ? A->GetOrderBookDataFrame()->GetDataSet() : nullptr;
  // The commission is shown only when the book names a travel agency.
  Show(eCommission, "lCommission", !VarIsEmptyValue(ValueOf(Book, BookField::TouragencyId)));
  const Variant Avoided = ValueOf(D, BookField::IsAvoided);
  // A missing IsAvoided counts as not avoided, so penalties appear only for an order explicitly
  // marked so, and not in the agency edition.
  const bool Penalties = !Agency && !VarIsEmptyValue(Avoided) && Avoided.AsBoolean();
  Show(eCustomerPenalty, "lCustomerPenalty", Penalties);
  Show(eSupplierPenalty, "lSupplierPenalty", Penalties);
}

TGUID TvkoOrderBookCustomOrderEditBox::GetOrderClsid() {
  const Variant V = ValueOf(Order(), BookField::OrderClsid);
  if (VarIsEmptyValue(V)) return GUID_NULL;
  // A text that is not a GUID is treated like no type at all, so callers test for GUID_NULL only.
  try {
    return StringToGUID(VarToStr(V));
  } catch (const std::exception&) {
    return GUID_NULL;
  }
}

std::u16string TvkoOrderBookCustomOrderEditBox::GetOrderData() {
  const Variant V = ValueOf(Order(), BookField::OrderData);
  return VarIsEmptyValue(V) ? std::u16string() : Utf8ToWide(VarToStr(V));
}

// Does not open the record itself: outside edit mode the text is refused, and the controller's
// ChangeOrder then returns false. ChangeCustomOrder opens the record beforehand.
bool TvkoOrderBookCustomOrderEditBox::SetOrderData(const std::u16string& Data) {
  TDataSet* D = Order();
  if (!Editing(D)) return false;
  Put(*D, BookField::OrderData, Variant(WideToUtf8(Data)));
  return true;
}

// Keeps the controller matched to the current order's type. Moving between two orders of the same
// type reuses controller and view and only reloads the text; another type replaces both.
void TvkoOrderBookCustomOrderEditBox::BindCustomOrderController() {
  const TGUID Guid = GetOrderClsid();
  if (Guid == GUID_NULL) return;  // the controller of an earlier order stays
  // Raises for a type that is not registered, before the existing controller is touched.
  const TvkcCustomOrderControllerClass& Class = FindCustomOrderController(Guid);
  if (!FController || !(FControllerGuid == Guid)) {
    // The old controller is destroyed before the new one is made, so its view has left
    // pCustomOrderView before the next is added.
    FController.reset();
    FController = Class.Make(this);
    FControllerGuid = Guid;
    FController->Create();
  }
  FController->ReloadView();
}

// Binds the controller of the current order, opens the record and lets the user edit the text. The
// record is not posted here, so after a change the order stays in edit.
bool TvkoOrderBookCustomOrderEditBox::ChangeCustomOrder() {
  BindCustomOrderController();
  if (!FController) return false;
  TDataSet* D = Order();
  // Edit mode has to be on before the dialog opens, because SetOrderData refuses the text
  // otherwise and the user's input would be lost.
  if (!Editing(D) && !(GetDataFrame() && GetDataFrame()->Edit())) return false;
  const bool Changed = FController->ChangeOrder();
  FController->ReloadView();
  return Changed;
}

// Refills the page from the current order. The controller is bound last because that step can
// raise; by then the labels, buttons and rights are already up to date.
void TvkoOrderBookCustomOrderEditBox::RefreshCustomOrderView() {
  TDataSet* D = Order();
  eServiceType->setText(QString::fromStdString(CustomLookupName("cdsServiceTypeLookup", ValueOf(D, BookField::ServiceTypeId), LookupField::Name_MultiLanguage)));
  eDates->setText(QString::fromStdString(CustomDateText(ValueOf(D, BookField::BeginDate)) + " - " + CustomDateText(ValueOf(D, BookField::EndDate))));
  eSupplier->setText(QString::fromStdString(CustomLookupName("cdsPartnerLookup", ValueOf(D, BookField::SupplierId), LookupField::Name_MultiLanguage)));
  const std::string Contract = VarToTextDef(ValueOf(D, BookField::ContractDocNumber), "");
  eContract->setText(QString::fromStdString(Contract));
  eContract->setToolTip(Contract.empty() ? QString()
                                         : QString::fromStdString(Format("Договор №%s от %s", {Variant(Contract),
                                                                                             Variant(CustomDateText(ValueOf(D, BookField::ContractDocDate)))})));
  const std::string Voucher = VoucherNumberText(ValueOf(D, BookField::VoucherNumberPrefix), ValueOf(D, BookField::VoucherNumber));
  // Label and value disappear together for an order without a voucher number.
  lVoucherNumber->setVisible(!Voucher.empty());
  eVoucherNumber->setVisible(!Voucher.empty());
  eVoucherNumber->setText(QString::fromStdString(Voucher));
  eVoucherNumber->setToolTip(QString::fromStdString(Voucher));
  const Variant Confirmed = ValueOf(D, BookField::IsConfirmed);
  eIsConfirmed->setChecked(!VarIsEmptyValue(Confirmed) && Confirmed.AsBoolean());
  int32_t Count = 0;
  if (TpulCustomDataFrame* T = GetTouristDataFrame(); T && T->GetDataSet()->Active()) {
    // The count walks a clone, so the current row of the grid stays where it is.
    TvkoClone C(*FrameClientDataSet(T));
    // Tourists marked as avoided are left out and a missing mark counts as taking part: marks of
    // null, false and true give 2.
    for (C->First(); !C->Eof(); C->Next())
      if (FieldValueOrNull(*C, BookField::IsAvoided).IsNull() || !FieldValueOrNull(*C, BookField::IsAvoided).AsBoolean()) ++Count;
  }
  eTouristQuantity->setText(QString::number(Count));
  const bool HasOrder = D && D->Active() && !D->IsEmpty();
  const bool Agency = GetApplicationEnvironmentKind() == 1;
  // The agency edition neither changes an order's content nor synchronises it.
  bCustomOrderChange->setVisible(!Agency);
  // The button needs both a current order and the right to change custom orders.
  bCustomOrderChange->setEnabled(HasOrder && HasRight("asoOrderBookCustomOrderChange"));
  bSynchronize->setVisible(!Agency && HasRight("asoOrderBookSyncronize"));
  // Matches the test in SynchronizeOrder: without a remote id there is nothing to synchronise.
  bSynchronize->setEnabled(HasOrder && !VarIsEmptyValue(ValueOf(D, BookField::RemotingInteractId)));
  bAddTourists->setEnabled(HasOrder);
  RefreshOrder();
  BindCustomOrderController();
}

// Fills the new order after the base class has added it: type and period, then the content from
// the controller's dialog, then the tourists. True means that the order was added, not that the
// user completed the dialog.
bool TvkoOrderBookCustomOrderEditBox::AddOrder() {
  if (!TvkoOrderItemEditBox::AddOrder()) return false;
  TDataSet* D = Order();
  auto A = Access();
  TDataSet* Book = A && A->GetOrderBookDataFrame() ? A->GetOrderBookDataFrame()->GetDataSet() : nullptr;
  // The order of the first registered type, over the book's period, for the book's tourists.
  const auto& Classes = CustomOrderControllers();
  // The order already exists at this point, so the result stays true even though it gets no type.
  if (Classes.empty()) {
    ShowError("Не зарегистрировано ни одного вида произвольных заказов");
    return true;
  }
  // OrderClsid must be set before the refresh below, which picks the controller from it.
  Put(*D, BookField::OrderClsid, Variant(GUIDToString(Classes.front().Guid)));
  Put(*D, BookField::ServiceTypeId, Variant(104));
  Put(*D, BookField::BeginDate, ValueOf(Book, BookField::BeginDate));
  Put(*D, BookField::EndDate, ValueOf(Book, BookField::EndDate));
  Put(*D, BookField::OrderAmount, Variant(1));
  Put(*D, BookField::IsConfirmed, Variant(false));
  RefreshCustomOrderView();
  // The result is ignored: cancelling leaves the new order without content, to be filled in later
  // through ChangeCustomOrder.
  if (FController) FController->ChangeOrder();
  AddBookTourists();
  // The second refresh brings the tourist count up to date with the rows just added.
  RefreshCustomOrderView();
  return true;
}

// Adds the book's tourists that the order lacks: with 11, 12 and 13 in the book and 12 in the
// order, rows for 11 and 13 are created. True when at least one was added; a refusal midway stops
// the loop and keeps the rows already applied.
bool TvkoOrderBookCustomOrderEditBox::AddBookTourists() {
  TpulCustomDataFrame* T = GetTouristDataFrame();
  auto A = Access();
  TpulCustomDataFrame* BookTourists = A ? A->GetTouristDataFrame() : nullptr;
  auto* All = BookTourists ? FrameClientDataSet(BookTourists) : nullptr;
  if (!T || !All || !All->Active() || !Order()) return false;
  // Avoided rows are collected too, so a tourist taken off the order is not added a second time.
  std::vector<int32_t> Present;
  if (T->GetDataSet()->Active()) {
    TvkoClone C(*FrameClientDataSet(T));
    for (C->First(); !C->Eof(); C->Next()) Present.push_back(VarToIntOrZero(FieldValueOrNull(*C, BookField::TouristId)));
  }
  TvkoClone C(*All);
  bool Added = false;
  for (C->First(); !C->Eof(); C->Next()) {
    const int32_t Id = VarToIntOrZero(FieldValueOrNull(*C, BookField::Id));
    if (std::find(Present.begin(), Present.end(), Id) != Present.end()) continue;
    // Tested before each row and not once before the loop, so an order that has left edit mode in
    // the meantime is opened again.
    if (!Editing(Order()) && !(GetDataFrame() && GetDataFrame()->Edit())) return Added;
    if (!T->New()) return Added;
    TDataSet* X = T->GetDataSet();
    Put(*X, BookField::CustomOrderId, ValueOf(Order(), BookField::Id));
    Put(*X, BookField::TouristId, Variant(Id));
    Put(*X, BookField::IsAvoided, Variant(false));
    // The reference is the tourist's id as text, for example "17"; the services column passes it
    // to the order's class.
    Put(*X, BookField::OrderTouristRef, Variant(std::to_string(Id)));
    if (!T->Apply()) return Added;
    Added = true;
  }
  return Added;
}

// The page is refreshed even when the order was not found, so it matches whatever record is
// current. An unregistered order type raises out of this call, unlike in RefreshOrderView.
bool TvkoOrderBookCustomOrderEditBox::LocateOrder(const Variant& OrderNumber) {
  const bool Found = TvkoOrderItemEditBox::LocateOrder(OrderNumber);
  RefreshCustomOrderView();
  return Found;
}

void TvkoOrderBookCustomOrderEditBox::RefreshOrderView() {
  TvkoOrderItemEditBox::RefreshOrderView();
  // A refresh has to survive an order whose type is not registered: the message goes to the status
  // label and the rest of the page stays usable.
  try {
    RefreshCustomOrderView();
  } catch (const std::exception& E) {
    lStatus->setText(QString::fromStdString(E.what()));
  }
}

bool TvkoOrderBookCustomOrderEditBox::DeleteOrder() {
  const bool Deleted = TvkoOrderItemEditBox::DeleteOrder();
  // After a deletion another order, or none, is current, and the page has to follow it.
  RefreshOrderView();
  return Deleted;
}

// False without a current order, without the book's frame or for an order with no remote id;
// otherwise the result is that of SynchronizeRemotingOrder, which is also told whether the order
// is in edit.
bool TvkoOrderBookCustomOrderEditBox::SynchronizeOrder() {
  TDataSet* D = Order();
  if (!D || !D->Active() || D->IsEmpty()) return false;
  auto A = Access();
  TpulCustomDataFrame* BookFrame = A ? A->GetOrderBookDataFrame() : nullptr;
  if (!BookFrame) return false;
  // Only an order booked in a remote system is synchronised.
  if (VarIsEmptyValue(ValueOf(D, BookField::RemotingInteractId))) return false;
  return SynchronizeRemotingOrder(*this, *BookFrame, Editing(D), ValueOf(D, BookField::OrderNumber));
}

// Registers the order type first, so that a box made by the factory finds a controller for it.
void RegisterCustomOrderEditBox() {
  RegisterOtherServiceOrderController();
  // The earlier factory is copied before being replaced. Calling OrderBoxFactory() inside the
  // lambda instead would reach the lambda itself and recurse without end.
  TvkoOrderBoxFactory Previous = OrderBoxFactory();
  OrderBoxFactory() = [Previous](int32_t OrderType, QWidget* Parent) -> TvkoOrderBookServiceLinkBox* {
    // Type 105 is answered here; other types go to the earlier factory, or get the general box
    // when there was none. The factory registered last is thus asked first.
    if (OrderType == 105) return new TvkoOrderBookCustomOrderEditBox(Parent);
    return Previous ? Previous(OrderType, Parent) : new TvkoOrderItemEditBox(OrderType, Parent);
  };
}
