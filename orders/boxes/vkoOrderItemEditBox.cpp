#include "vkoOrderItemEditBox.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

#include <cmath>

#include "garDBCtrls.h"
#include "pulDBClient.h"
#include "pulDataFrame.h"
#include "pulDialogs.h"
#include "pulExceptions.h"
#include "pulTimezone.h"
#include "pulVariants.h"
#include "vkoCommonClientOrderBookCalcPrice.h"
#include "vkoOrderBookDataSets.h"
#include "vkoOrderBookEditFrm.h"
#include "vkoOrderBookIntf.h"
#include "vkoOrderBookTouristsEditDlg.h"
#include "vkoOrderKinds.h"

std::string CheckOrderEdit(const TvkoOrderEditCheck& C) {
  // Orders that have started (the day counts, not the time) are not edited.
  if (!VarIsEmptyValue(C.BeginDate) && std::floor(C.BeginDate.AsDouble()) < std::floor(C.Today.Value) &&
      (C.AgencyEdition || !C.MayEditPast))
    return "Редактирование заказа на прошедшие даты запрещено.";
  if (!C.MayChangeClosedContract) {
    const bool Closed = !VarIsEmptyValue(C.CardStatus) ? C.CardStatus.AsInteger() == 3
                                                       : !VarIsEmptyValue(C.ContractStatus) && C.ContractStatus.AsInteger() == 3;
    if (Closed) return "Заказ не может быть изменен. Договор с поставщиком " + C.SupplierContractText + " закрыт.";
  }
  if (C.AgencyEdition && C.IsConfirmed && !C.AvoidInProgress)
    return "Изменение подтвержденных заказов запрещено. Для получения более подробной информации обратитесь в компанию "
           "туроператор.";
  return {};
}

std::string CheckOrderSave(const TvkoOrderSaveCheck& C) {
  if (C.SentToSupplier && C.SupplierMissing)
    return "При установленном признаке \"Отправлено\" должен быть выбран Поставщик или Организация";
  const bool Confirmed = VarIsEmptyValue(C.IsConfirmed) || C.IsConfirmed.AsBoolean();
  if (C.IsNeedConfirm && Confirmed && C.SupplierMissing)
    return "При установленном признаке \"Подтверждено\" должен быть выбран Поставщик или Организация";
  return {};
}

namespace {

Variant FieldValue(TDataSet* D, const char* Name) {
  TField* F = D && D->Active() ? D->FindField(Name) : nullptr;
  return F ? F->Value() : Variant::Null();
}

bool AsBool(const Variant& V) { return !VarIsEmptyValue(V) && V.AsBoolean(); }

}  // namespace

TvkoOrderItemEditBox::TvkoOrderItemEditBox(int32_t OrderType, QWidget* Owner) : TvkoOrderBookServiceLinkBox(OrderType, Owner) {
  auto* Outer = static_cast<QGridLayout*>(layout());
  pMain = new QWidget(this);
  pMain->setObjectName("pMain");
  auto* H = new QHBoxLayout(pMain);
  H->setContentsMargins(0, 0, 0, 0);
  auto Text = [this, H](const char* Name, const char* Caption, const char* Hint) {
    auto* E = new TgarDBTextEdit(pMain);
    E->setObjectName(Name);
    if (*Caption) H->addWidget(new QLabel(Caption, pMain));
    if (*Hint) E->setToolTip(Hint);
    H->addWidget(E);
    return E;
  };
  eOrderNumber = Text("eOrderNumber", "№ заказа:", "");
  eOrderNumber->Properties()->SetReadOnly(true);
  eOrderNumber->setMaximumWidth(70);
  eSupplierOrderNumber = Text("eSupplierOrderNumber", "№№ поставщика:", "Номер заказа поставщика");
  eSupplierInvoiceNumber = Text("eSupplierInvoiceNumber", "", "Номер счета поставщика");
  eSentToSupplier = new TgarDBCheckBox(pMain);
  eSentToSupplier->setObjectName("eSentToSupplier");
  eSentToSupplier->GetProperties()->SetCaption("Отправлено");
  H->addWidget(eSentToSupplier);
  H->addStretch(1);
  bTouristList = new QPushButton("Редактировать список туристов", pMain);
  bTouristList->setObjectName("aTouristList");
  H->addWidget(bTouristList);
  connect(bTouristList, &QPushButton::clicked, this, [this] { EditTouristList(); });
  Outer->addWidget(pMain, 1, 0, 1, 2);

  pcOrderDataDetail = new QTabWidget(this);
  pcOrderDataDetail->setObjectName("pcOrderDataDetail");
  tsOrderDataDetail = new QWidget(pcOrderDataDetail);
  tsOrderDataDetail->setObjectName("tsOrderDataDetail");
  FFields = new QGridLayout(tsOrderDataDetail);
  tsCost = new QWidget(pcOrderDataDetail);
  tsCost->setObjectName("tsCost");
  auto* CostL = new QVBoxLayout(tsCost);
  CostL->setContentsMargins(0, 0, 0, 0);
  vkoOrderCalcPriceBox = new TvkoOrderCalcPriceBox(tsCost);
  CostL->addWidget(vkoOrderCalcPriceBox);
  tsDocuments = new QWidget(pcOrderDataDetail);
  tsDocuments->setObjectName("tsDocuments");
  auto* DocL = new QVBoxLayout(tsDocuments);
  auto* NoDocs = new QLabel("Документы заказа появляются после выставления счета.", tsDocuments);
  NoDocs->setObjectName("lNoDocuments");
  DocL->addWidget(NoDocs);
  DocL->addStretch(1);
  pcOrderDataDetail->addTab(tsOrderDataDetail, "Главная");
  pcOrderDataDetail->addTab(tsCost, "Стоимость заказа");
  pcOrderDataDetail->addTab(tsDocuments, "Документы");
  Outer->addWidget(pcOrderDataDetail, 2, 0, 1, 2);
  Outer->setRowStretch(2, 1);
  connect(pcOrderDataDetail, &QTabWidget::currentChanged, this, [this](int) {
    if (pcOrderDataDetail->currentWidget() == tsCost) FillCostPage();
  });
}

TvkoOrderItemEditBox::~TvkoOrderItemEditBox() {
  for (TgarCustomEdit* E : std::initializer_list<TgarCustomEdit*>{eOrderNumber, eSupplierOrderNumber, eSupplierInvoiceNumber,
                                                                  eSentToSupplier})
    if (auto* DB = dynamic_cast<IgarDBEditor*>(E)) DB->GetDataBinding()->SetDataSource(nullptr);
  if (TpulCustomDataFrame* F = GetDataFrame()) {
    F->OnCheckAction = nullptr;
    F->OnValidate = nullptr;
  }
}

std::shared_ptr<IInterface> TvkoOrderItemEditBox::Book() const {
  for (QObject* P = parent(); P; P = P->parent())
    if (auto* E = dynamic_cast<TvkoOrderBookEditFrame*>(P)) return E->BookInterface();
  return nullptr;
}

void TvkoOrderItemEditBox::Initialize(TpulCustomDataFrame* OrderFrame, std::function<int32_t()> NextOrderNumber,
                                      std::function<Variant()> CurrentTourPoint, std::function<void()> RebuildAllOrders) {
  TvkoOrderBookServiceLinkBox::Initialize(OrderFrame, std::move(NextOrderNumber), std::move(CurrentTourPoint),
                                          std::move(RebuildAllOrders));
  TDataSource* Source = DataSource();
  eOrderNumber->DataBinding()->SetDataSource(Source);
  eOrderNumber->DataBinding()->SetDataField("OrderNumber");
  TDataSet* D = Source ? Source->DataSet() : nullptr;
  auto Bind = [D, Source](auto* E, const char* Field) {
    if (D && D->FindField(Field)) {
      E->DataBinding()->SetDataSource(Source);
      E->DataBinding()->SetDataField(Field);
    } else {
      E->setVisible(false);
    }
  };
  Bind(eSupplierOrderNumber, "SupplierOrderNumber");
  Bind(eSupplierInvoiceNumber, "SupplierInvoiceNumber");
  Bind(eSentToSupplier, "SentToSupplier");
  eSentToSupplier->Properties()->SetReadOnly(true);
  // The field editors of the plain box that the header shows already.
  for (const char* Name : {"OrderNumber", "SupplierOrderNumber", "SentToSupplier"})
    if (TgarCustomEdit* E = FieldEditor(Name)) {
      E->setVisible(false);
      if (auto* G = FieldLayout())
        for (int I = 0; I < G->count(); ++I)
          if (auto* Item = G->itemAt(I); Item && Item->widget() == E) {
            int Row = 0, Col = 0, RS = 0, CS = 0;
            G->getItemPosition(I, &Row, &Col, &RS, &CS);
            if (QLayoutItem* L = G->itemAtPosition(Row, 0); L && L->widget() && L->widget() != E) L->widget()->hide();
          }
    }
  if (auto Book = this->Book()) {
    std::shared_ptr<IvkoOrderBookDataFrameAccess> Access;
    std::shared_ptr<IvkoOrderBookExchangeRuleParam> Rule;
    try {
      Access = GetOrderBookDataFrameAccess(Book);
    } catch (const std::exception&) {
    }
    try {
      Rule = GetOrderBookExchangeRuleParam(Book);
    } catch (const std::exception&) {
    }
    vkoOrderCalcPriceBox->SetOwnerInterfaces(Access, Rule);
  }
  vkoOrderCalcPriceBox->SetTariffDataSource(Source);
  if (OrderFrame && !FBound) {
    FBound = true;
    OrderFrame->OnCheckAction = [this](TpulCustomDataFrame*, TpulDataFrameAction Action, TDataSet*, bool& Allow) {
      if (Action != TpulDataFrameAction::daEdit) return;
      try {
        CheckOrderEditAllowed();
      } catch (...) {
        Allow = false;
        throw;
      }
    };
    OrderFrame->OnValidate = [this](TpulCustomDataFrame*, TDataSet*, bool&) {
      std::string Message;
      if (!ValidateOrder(Message)) throw Exception(Message);
    };
  }
}

void TvkoOrderItemEditBox::CheckOrderEditAllowed() {
  TDataSet* D = GetDataFrame() ? GetDataFrame()->GetDataSet() : nullptr;
  if (!D || !D->Active() || D->IsEmpty()) return;
  TvkoOrderEditCheck C;
  C.OrderType = OrderType();
  C.BeginDate = FieldValue(D, OrderType() == 102 || OrderType() == 103 ? "DepartureDateTime" : "BeginDate");
  C.Today = TDateTime(std::floor(UTCTimeToLocalTime(NowUTC()).Value));
  C.AgencyEdition = false;
  C.MayEditPast = OnMayEditPast ? OnMayEditPast() : false;
  C.ContractStatus = FieldValue(D, "ContractStatus");
  C.MayChangeClosedContract = false;
  C.IsConfirmed = AsBool(FieldValue(D, "IsConfirmed"));
  C.SupplierContractText = VarToStr(FieldValue(D, "DocNumber"));
  const std::string Message = CheckOrderEdit(C);
  if (!Message.empty()) throw Exception(Message);
}

bool TvkoOrderItemEditBox::IsSupplierMissing() {
  TDataSet* D = GetDataFrame() ? GetDataFrame()->GetDataSet() : nullptr;
  if (!D) return false;
  const bool HasSupplierField = D->FindField("SupplierId") || D->FindField("OrgId");
  if (!HasSupplierField) return false;
  return VarIsEmptyValue(FieldValue(D, "SupplierId")) && VarIsEmptyValue(FieldValue(D, "OrgId"));
}

bool TvkoOrderItemEditBox::AddOrder() {
  if (!TvkoOrderBookServiceLinkBox::AddOrder()) return false;
  TDataSet* D = GetDataFrame()->GetDataSet();
  if (TField* F = D->FindField("IsAvoided")) F->SetAsBoolean(false);
  if (TField* F = D->FindField("OrderDateIsManualyEdited")) F->SetAsBoolean(false);
  if (TField* F = D->FindField("LocalOrderDateTime"))
    if (TField* U = D->FindField("OrderDateTime"); U && !U->IsNull())
      F->SetValue(Variant(UTCTimeToLocalTime(TDateTime(U->AsFloat()))));
  if (!HasNextOrderNumber())
    ShowError("Ошибка в модуле vko_OrderBookServiceLink: Property NewOrderNumber должна быть заполнена");
  if (!HasCurrentTourPoint())
    ShowError("Ошибка в модуле vko_OrderBookServiceLink: Property GetCurrentTourPointId должна быть заполнена");
  vkoOrderCalcPriceBox->ClearCost();
  pcOrderDataDetail->setCurrentWidget(tsOrderDataDetail);
  return true;
}

bool TvkoOrderItemEditBox::ValidateOrder(std::string& Message) {
  if (!TvkoOrderBookServiceLinkBox::ValidateOrder(Message)) return false;
  TDataSet* D = GetDataFrame() ? GetDataFrame()->GetDataSet() : nullptr;
  if (!D || !D->Active() || D->IsEmpty()) return true;
  TvkoOrderSaveCheck C;
  C.SentToSupplier = AsBool(FieldValue(D, "SentToSupplier"));
  C.IsNeedConfirm = AsBool(FieldValue(D, "IsNeedConfirm"));
  C.IsConfirmed = FieldValue(D, "IsConfirmed");
  C.SupplierMissing = (C.SentToSupplier || C.IsNeedConfirm) && IsSupplierMissing();
  Message = CheckOrderSave(C);
  return Message.empty();
}

bool TvkoOrderItemEditBox::LocateOrder(const Variant& OrderNumber) {
  const bool Found = TvkoOrderBookServiceLinkBox::LocateOrder(OrderNumber);
  pcOrderDataDetail->setCurrentWidget(tsOrderDataDetail);
  vkoOrderCalcPriceBox->ClearCost();
  return Found;
}

void TvkoOrderItemEditBox::CancelOrderEdit() {
  TvkoOrderBookServiceLinkBox::CancelOrderEdit();
  vkoOrderCalcPriceBox->ClearCost();
}

void TvkoOrderItemEditBox::RefreshOrderView() {
  TvkoOrderBookServiceLinkBox::RefreshOrderView();
  vkoOrderCalcPriceBox->UpdateSpecTariffChecks();
}

Variant TvkoOrderItemEditBox::GetOrderId() {
  TDataSet* D = GetDataFrame() ? GetDataFrame()->GetDataSet() : nullptr;
  return FieldValue(D, "Id");
}

void TvkoOrderItemEditBox::FillCostPage() {
  TDataSet* D = GetDataFrame() ? GetDataFrame()->GetDataSet() : nullptr;
  const bool Has = D && D->Active() && !D->IsEmpty();
  vkoOrderCalcPriceBox->SetupForOrder(OrderType(), FieldValue(D, "OrderNumber"), OrderKindCaption(OrderType()) + " № " +
                                                                                   VarToStr(FieldValue(D, "OrderNumber")),
                                      false, false, Has);
}

bool TvkoOrderItemEditBox::BuildOrderCalcRequest(Variant& LineKeys, Variant& Request) {
  TpulCustomClientDataSet* Orders = FrameClientDataSet(GetDataFrame());
  if (!Orders || !Orders->Active() || Orders->IsEmpty()) return false;
  if (GetDataFrame()->IsEditing() && Orders->State() != dsBrowse) Orders->Post();
  TDataSet* Book = GetOrderBookDataSetOfClone(*Orders);
  int32_t NumberLine = 0;
  LineKeys = Variant();
  TvkoCalcLookups Lookups = TvkoCalcLookups::FromCommonData();
  // A reference lookup without the calendar fields (EventSetId, CalendarId) prices without them:
  // the request then carries no event set or calendar rather than failing.
  for (TpulCustomClientDataSet** L : {&Lookups.Hotels, &Lookups.Transfers, &Lookups.Trips})
    if (*L && (*L)->Active() && (!(*L)->FindField("EventSetId") || !(*L)->FindField("CalendarId"))) *L = nullptr;
  Request = BuildAvoidServiceCalcRequest(Lookups, OrderTypeToServiceType(OrderType()),
                                         FieldValue(Orders, "Id"), *Orders, FieldValue(Book, "CurrencyId"),
                                         FieldValue(Book, "ExchangeRuleId"), Variant::Null(), FieldValue(Book, "TouragencyId"),
                                         nullptr, NumberLine, LineKeys);
  return !VarIsEmptyValue(Request);
}

void TvkoOrderItemEditBox::EditTouristList() {
  try {
    if (auto Owner = BookTouristListEdit(Book())) ShowOrderBookTouristsDialog(Owner, false, this);
  } catch (const EAbort&) {
  } catch (const std::exception& E) {
    ShowError(E.what());
  }
}

void RegisterOrderItemEditBoxes() {
  OrderBoxFactory() = [](int32_t OrderType, QWidget* Parent) -> TvkoOrderBookServiceLinkBox* {
    return new TvkoOrderItemEditBox(OrderType, Parent);
  };
}
