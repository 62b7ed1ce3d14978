/*
 * Builds the edit box of one order: a header with numbers, date and promo action, tabs for
 * details, cost and documents, and a row of commands. Initialize binds the controls and hooks the
 * order frame, so the edit and save checks run from the frame's own events. Adding, locating,
 * cancelling and refreshing let the base box act first and then bring the promo action, commands
 * and header up to date. FPromoActionId remembers the order's action, and FPromoInternal marks
 * changes the box makes itself, so that its handlers do not answer them.
 */
#include "orders/boxes/vkoOrderItemEditBox.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

#include <cmath>

#include "controls/grid/garDBCtrls.h"
#include "runtime/pulCodePage.h"
#include "clientdata/pulDBClient.h"
#include "clientdata/pulDataFrame.h"
#include "controls/pulDialogs.h"
#include "controls/pulFlowLayout.h"
#include "runtime/pulExceptions.h"
#include "runtime/pulTimezone.h"
#include "runtime/pulVariants.h"
#include "orders/model/vkoCommonClientOrderBookCalcPrice.h"
#include "orders/model/vkoOrderBookDataSets.h"
#include "orders/editor/vkoOrderBookEditFrm.h"
#include "orders/editor/vkoOrderBookEditorBook.h"
#include "orders/model/vkoOrderBookIntf.h"
#include "orders/model/vkoOrderBookTexts.h"
#include "orders/boxes/vkoOrderBookTouristsEditDlg.h"
#include "orders/boxes/vkoMemberVerificationDlg.h"
#include "orders/model/vkoOrderKinds.h"
#include "orders/model/vkoReferenceBookItems.h"
#include "orders/model/vkoOrderBookChecks.h"
#include "orders/model/vkoOrderInvoiceLists.h"
#include "orders/model/vkoFieldShortcuts.h"
#include "framework/garAppFramework.h"
#include "runtime/pulFormat.h"
#include "runtime/pulSysUtils.h"
#include "runtime/pulStrUtils.h"
#include "orders/boxes/vkoOrderAttachments.h"
#include "protocol/protOrderBookData.h"

namespace BookField = protOrderBook::Field;

// Returns the first refusal that applies, or an empty text when the edit may go on. An order that
// began yesterday is refused in the agency edition even with MayEditPast, elsewhere only without
// it; one that began this morning passes, since both sides are cut to whole days.
std::string CheckOrderEdit(const TvkoOrderEditCheck& C) {
  // Orders that have started (the day counts, not the time) are not edited.
  if (!VarIsEmptyValue(C.BeginDate) && std::floor(C.BeginDate.AsDouble()) < std::floor(C.Today.Value) &&
      (C.AgencyEdition || !C.MayEditPast))
    return "Редактирование заказа на прошедшие даты запрещено.";
  if (!C.MayChangeClosedContract) {
    // A card status, when there is one, decides alone: card status 1 with contract status 3 is not
    // closed. The contract's status counts only when the card has none.
    const bool Closed = !VarIsEmptyValue(C.CardStatus) ? C.CardStatus.AsInteger() == 3
                                                       : !VarIsEmptyValue(C.ContractStatus) && C.ContractStatus.AsInteger() == 3;
    if (Closed) return "Заказ не может быть изменен. Договор с поставщиком " + C.SupplierContractText + " закрыт.";
  }
  if (C.AgencyEdition && C.IsConfirmed && !C.AvoidInProgress)
    return "Изменение подтвержденных заказов запрещено. Для получения более подробной информации обратитесь в компанию "
           "туроператор.";
  return {};
}

static bool MayEditPastOrders() {
  TgarCustomApplicationFramework* Framework = GetApplicationFramework();
  // Without a framework there is nobody to ask for rights, so the answer is no. With one, full
  // access is enough and the single privilege is the alternative.
  if (!Framework) return false;
  return Framework->FullAccess() ||
         HasPrivileges(Framework, TextToGUID("{0AF76F1D-627E-479C-B3FC-343EE243D967}"), 1, 0);
}

std::string CheckOrderSave(const TvkoOrderSaveCheck& C) {
  if (C.SentToSupplier && C.SupplierMissing)
    return "При установленном признаке \"Отправлено\" должен быть выбран Поставщик или Организация";
  // An empty IsConfirmed counts as confirmed, so an order that needs confirmation and has no
  // supplier is refused until the field says false.
  const bool Confirmed = VarIsEmptyValue(C.IsConfirmed) || C.IsConfirmed.AsBoolean();
  if (C.IsNeedConfirm && Confirmed && C.SupplierMissing)
    return "При установленном признаке \"Подтверждено\" должен быть выбран Поставщик или Организация";
  return {};
}

namespace {

// The order's moment: its time of day is shown and typed, also at midnight (a plain date-time
// editor leaves a time of 00:00 out).
class TOrderMomentEdit : public TgarDBDateEdit {
public:
  using TgarDBDateEdit::TgarDBDateEdit;

protected:
  std::string TextOfValue(const Variant& Value, bool Focused) const override {
    if (VarIsEmptyValue(Value)) return {};
    try {
      return FormatDateTime(FormatSettings().ShortDateFormat + " hh:nn", Value.AsDateTime());
    } catch (const std::exception&) {
      // When the value cannot be read or formatted as a moment, the base editor's own text stands
      // in.
      return TgarDBDateEdit::TextOfValue(Value, Focused);
    }
  }
};

// Answers Null for a null or closed dataset and for a field it lacks, so optional fields can be
// read without tests. It cannot tell an absent field from an empty one; code that needs the
// difference calls FindField itself, as IsSupplierMissing does.
Variant FieldValue(TDataSet* D, const char* Name) {
  TField* F = D && D->Active() ? D->FindField(Name) : nullptr;
  return F ? F->Value() : Variant::Null();
}


}  // namespace

TvkoOrderItemEditBox::TvkoOrderItemEditBox(int32_t OrderType, QWidget* Owner) : TvkoOrderBookServiceLinkBox(OrderType, Owner) {
  // The base box must have set a QGridLayout by now. Rows 1, 2 and 3 of it take the header, the
  // tabs and the commands.
  auto* Outer = static_cast<QGridLayout*>(layout());
  pMain = new QWidget(this);
  pMain->setObjectName("pMain");
  // The numbers and the date on one line; the promo code and the tourist list follow, on the next
  // line when the box is narrow.
  auto* Flow = new TpulFlowLayout(pMain);
  Flow->setContentsMargins(0, 0, 0, 0);
  auto* Numbers = new QWidget(pMain);
  auto* H = new QHBoxLayout(Numbers);
  H->setContentsMargins(0, 0, 0, 0);
  Flow->addWidget(Numbers);
  // Empty captions and hints are skipped. That is how the supplier's invoice number comes to stand
  // under the same "№№ поставщика:" label as the supplier's order number.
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
  auto* lOrderDateTime = new QLabel("Дата заказа:", pMain);
  lOrderDateTime->setObjectName("lOrderDateTime");
  H->addWidget(lOrderDateTime);
  eOrderDateTime = new TOrderMomentEdit(pMain);
  eOrderDateTime->setObjectName("eOrderDateTime");
  eOrderDateTime->GetProperties()->SetShowTime(true);
  eOrderDateTime->setMinimumWidth(150);
  H->addWidget(eOrderDateTime);
  vkcPromoActionBox = new TvkcPromoActionBox(pMain);
  Flow->addWidget(vkcPromoActionBox);
  bTouristList = new QPushButton("Редактировать список туристов", pMain);
  bTouristList->setObjectName("aTouristList");
  Flow->addWidget(bTouristList);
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
  // The reservation the payment schedule is asked for: the order's kind and period.
  vkoOrderCalcPriceBox->OnGetReservationDataXML = [this] {
    // Read when the schedule is asked for, not when the box is built, because the order shown
    // changes during the box's life.
    TDataSet* D = GetDataFrame() ? GetDataFrame()->GetDataSet() : nullptr;
    const Variant Begin = FieldValue(D, this->OrderType() == 102 || this->OrderType() == 103 ? "DepartureDateTime" : "BeginDate");
    std::string Xml = "<Reservation OrderType=\"" + std::to_string(this->OrderType()) + "\"";
    // An empty start leaves the attribute out; otherwise the time of day is cut off, so a
    // departure at 14:30 is sent as its date.
    if (!VarIsEmptyValue(Begin)) Xml += " BeginDate=\"" + FormatServerDateText(Variant(TDateTime(std::floor(Begin.AsDouble()))), true) + "\"";
    return Utf8ToWide(Xml + "/>");
  };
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
  // The order's commands: annulment, its penalties, the agreement of linked orders.
  pActions = new QWidget(this);
  pActions->setObjectName("pActions");
  auto* A = new QHBoxLayout(pActions);
  A->setContentsMargins(0, 0, 0, 0);
  auto Command = [this, A](const char* Name, const char* Caption) {
    auto* B = new QPushButton(Caption, pActions);
    B->setObjectName(Name);
    A->addWidget(B);
    return B;
  };
  bAvoidOrder = Command("aAvoidOrder", "Аннулировать заказ");
  bAvoidOrderCustomerPenalty = Command("aAvoidOrderCustomerPenalty", "Обнуление штрафов покупателя за заказ");
  bAvoidOrderSupplierPenalty = Command("aAvoidOrderSupplierPenalty", "Обнуление штрафов поставщика за заказ");
  bCheckLinkedTourists = Command("aCheckLinkedTourists", "Согласовать связаный заказ");
  A->addStretch(1);
  Outer->addWidget(pActions, 3, 0, 1, 2);
  connect(bAvoidOrder, &QPushButton::clicked, this, [this] { AvoidOrderClick(); });
  connect(bCheckLinkedTourists, &QPushButton::clicked, this, [this] { CheckLinkedTouristsClick(); });
  // Both penalty buttons share one handler. The prefix is copied into each lambda, which outlives
  // the loop that makes it.
  for (auto [B, Prefix] : {std::pair{bAvoidOrderCustomerPenalty, "Customer"}, {bAvoidOrderSupplierPenalty, "Supplier"}})
    connect(B, &QPushButton::clicked, this, [this, P = std::string(Prefix)] {
      // An exception must not leave a Qt slot: EAbort ends quietly, other standard exceptions are
      // shown, and in both cases the commands are updated afterwards.
      try {
        ClearOrderPenalties(P);
      } catch (const EAbort&) {
      } catch (const std::exception& E) {
        ShowError(E.what());
      }
      UpdateAvoidActions();
    });
  UpdateAvoidActions();
  // The cost page is filled each time its tab becomes current, not when an order is located, so
  // orders whose cost nobody opens skip that work.
  connect(pcOrderDataDetail, &QTabWidget::currentChanged, this, [this](int) {
    if (pcOrderDataDetail->currentWidget() == tsCost) FillCostPage();
  });
}

// The callbacks capture this box, while the child controls are destroyed only after this body, by
// the base classes. Callbacks and data bindings are therefore cut first, so that no late change
// from a control or the data reaches a half-destroyed box.
TvkoOrderItemEditBox::~TvkoOrderItemEditBox() {
  vkcPromoActionBox->OnPromoActionChanged = nullptr;
  vkoOrderCalcPriceBox->OnSpecTariffChanged = nullptr;
  eSentToSupplier->OnChange = nullptr;
  eSentToSupplier->OnEditValueChanged = nullptr;
  eOrderDateTime->OnEditValueChanged = nullptr;
  for (TgarCustomEdit* E : std::initializer_list<TgarCustomEdit*>{eOrderNumber, eSupplierOrderNumber, eSupplierInvoiceNumber,
                                                                  eSentToSupplier, eOrderDateTime})
    if (auto* DB = dynamic_cast<IgarDBEditor*>(E)) DB->GetDataBinding()->SetDataSource(nullptr);
  // FBound says that this box installed the frame's hooks. A view-only box never did, so it leaves
  // the frame's hooks as they are.
  if (TpulCustomDataFrame* F = FBound ? GetDataFrame() : nullptr) {
    F->OnCheckAction = nullptr;
    F->OnValidate = nullptr;
    F->OnApply = nullptr;
    F->OnApplied = nullptr;
  }
}

std::shared_ptr<IInterface> TvkoOrderItemEditBox::Book() const {
  TvkoOrderBookEditFrame* E = OrderBookEditorOf(parent());
  return E ? E->BookInterface() : nullptr;
}

// A failure to get the access becomes null, so a caller needs one test for both "no book" and "no
// access".
std::shared_ptr<IvkoOrderBookDataFrameAccess> TvkoOrderItemEditBox::Access() const {
  auto B = Book();
  if (!B) return nullptr;
  try {
    return GetOrderBookDataFrameAccess(B);
  } catch (const std::exception&) {
    return nullptr;
  }
}

void TvkoOrderItemEditBox::Initialize(TpulCustomDataFrame* OrderFrame, std::function<int32_t()> NextOrderNumber,
                                      std::function<Variant()> CurrentTourPoint, std::function<void()> RebuildAllOrders) {
  // The data source and the field editors used below belong to the base box, so its Initialize
  // goes first.
  TvkoOrderBookServiceLinkBox::Initialize(OrderFrame, std::move(NextOrderNumber), std::move(CurrentTourPoint),
                                          std::move(RebuildAllOrders));
  TDataSource* Source = DataSource();
  eOrderNumber->DataBinding()->SetDataSource(Source);
  eOrderNumber->DataBinding()->SetDataField("OrderNumber");
  TDataSet* D = Source ? Source->DataSet() : nullptr;
  // Order kinds differ in their fields: an editor whose field the dataset lacks is hidden instead
  // of bound.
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
  Bind(eOrderDateTime, "LocalOrderDateTime");
  // isVisibleTo asks whether the editor would show once pMain does. isVisible would be false while
  // the window is not on screen yet, and the label would be hidden with it.
  if (auto* L = pMain->findChild<QLabel*>("lOrderDateTime")) L->setVisible(eOrderDateTime->isVisibleTo(pMain));
  OrderDateChangeConfirmed = false;
  // The field editors of the plain box that the header shows already.
  for (const char* Name : {BookField::OrderNumber, BookField::SupplierOrderNumber, BookField::SentToSupplier})
    if (TgarCustomEdit* E = FieldEditor(Name)) {
      E->setVisible(false);
      if (auto* G = FieldLayout())
        for (int I = 0; I < G->count(); ++I)
          if (auto* Item = G->itemAt(I); Item && Item->widget() == E) {
            int Row = 0, Col = 0, RS = 0, CS = 0;
            G->getItemPosition(I, &Row, &Col, &RS, &CS);
            // The caption in column 0 of the same row goes with its editor. The comparison with E
            // covers an editor that itself stands in column 0.
            if (QLayoutItem* L = G->itemAtPosition(Row, 0); L && L->widget() && L->widget() != E) L->widget()->hide();
          }
    }
  TDataSource* BookSource = nullptr;
  if (auto Book = this->Book()) {
    std::shared_ptr<IvkoOrderBookDataFrameAccess> Access;
    std::shared_ptr<IvkoOrderBookExchangeRuleParam> Rule;
    // Each interface has its own try block, so that failing to get one does not cost the box the
    // other. What could not be had is passed on as null.
    try {
      Access = GetOrderBookDataFrameAccess(Book);
    } catch (const std::exception&) {
    }
    try {
      Rule = GetOrderBookExchangeRuleParam(Book);
    } catch (const std::exception&) {
    }
    vkoOrderCalcPriceBox->SetOwnerInterfaces(Access, Rule);
    // The discount and commission tariffs are the book's: the box shows them from its row.
    TpulCustomDataFrame* BookFrame = Access ? Access->GetOrderBookDataFrame() : nullptr;
    BookSource = BookFrame ? BookFrame->GetDataSource() : nullptr;
  }
  vkoOrderCalcPriceBox->SetTariffDataSource(Source, BookSource);
  vkcPromoActionBox->Setup(2, [this](TvkcPromoActionFilter& F) { GetPromoActionFilter(F); });
  // Discount tells which of the two tariffs the user changed; DropPromoAction keeps that one and
  // lets the other go with the action.
  vkoOrderCalcPriceBox->OnSpecTariffChanged = [this](bool Discount) {
    try {
      DropPromoAction(Discount);
    } catch (const EAbort&) {
    } catch (const std::exception& E) {
      ShowError(E.what());
    }
  };
  vkcPromoActionBox->OnPromoActionChanged = [this](TvkcPromoActionBox*) {
    // SetPromoActionId may report its own change back here; with the flag up, an action the box
    // itself shows is not taken for the user's choice.
    if (FPromoInternal) return;
    try {
      // A choice that is not allowed is undone on screen from FPromoActionId. The order's fields
      // have not been touched at this point, so there is nothing else to restore.
      if (!CanChoosePromoAction()) {
        FPromoInternal = true;
        vkcPromoActionBox->SetPromoActionId(FPromoActionId);
        FPromoInternal = false;
        vkcPromoActionBox->UpdateEditorView();
        return;
      }
      PromoActionChosen();
    } catch (const EAbort&) {
    } catch (const std::exception& E) {
      ShowError(E.what());
    }
  };
  // The hooks are installed once, however often Initialize runs, and not at all in a view-only
  // box. FBound also tells the destructor to remove them.
  if (OrderFrame && !FBound && !FViewOnly) {
    FBound = true;
    OrderFrame->OnCheckAction = [this](TpulCustomDataFrame*, TpulDataFrameAction Action, TDataSet*, bool& Allow) {
      if (Action != TpulDataFrameAction::daEdit) return;
      try {
        CheckOrderEditAllowed();
      } catch (...) {
        // The refusal goes both ways: Allow is cleared for a caller that reads the flag, and the
        // exception goes on because it carries the message.
        Allow = false;
        throw;
      }
    };
    OrderFrame->OnValidate = [this](TpulCustomDataFrame*, TDataSet*, bool&) {
      std::string Message;
      // A refused save is reported by throwing the message; the flag parameter is not used.
      if (!ValidateOrder(Message)) throw Exception(Message);
    };
    OrderFrame->OnApply = [this](TpulCustomDataFrame*, TDataSet* D, bool&) {
      if (D) SetConfirmedOrderState(*D);
    };
    BindLifeCycle(OrderFrame);
  }
  UpdateHeaderControls();
}

void TvkoOrderItemEditBox::CheckOrderEditAllowed() {
  TDataSet* D = GetDataFrame() ? GetDataFrame()->GetDataSet() : nullptr;
  // Without a row there is nothing to protect, so the edit is not refused here.
  if (!D || !D->Active() || D->IsEmpty()) return;
  TvkoOrderEditCheck C;
  C.OrderType = OrderType();
  // Kinds 102 and 103 start with their departure; the others with BeginDate.
  C.BeginDate = FieldValue(D, OrderType() == 102 || OrderType() == 103 ? "DepartureDateTime" : "BeginDate");
  // Today is the local calendar day: the UTC clock is converted first and then cut, since close to
  // midnight the two dates can differ.
  C.Today = TDateTime(std::floor(UTCTimeToLocalTime(NowUTC()).Value));
  C.AgencyEdition = GetApplicationEnvironmentKind() == 1;
  // Outside the agency edition the right to edit orders of past dates lets a user change them.
  C.MayEditPast = OnMayEditPast ? OnMayEditPast() : MayEditPastOrders();
  C.ContractStatus = FieldValue(D, BookField::ContractStatus);
  C.MayChangeClosedContract = HasRight("asoOrderBookOrderChangeForClosedContract");
  C.IsConfirmed = vko_fields::IsTrue(FieldValue(D, BookField::IsConfirmed));
  C.SupplierContractText = VarToStr(FieldValue(D, BookField::DocNumber));
  const std::string Message = CheckOrderEdit(C);
  if (!Message.empty()) throw Exception(Message);
}

bool TvkoOrderItemEditBox::IsSupplierMissing() {
  TDataSet* D = GetDataFrame() ? GetDataFrame()->GetDataSet() : nullptr;
  if (!D) return false;
  const bool HasSupplierField = D->FindField(BookField::SupplierId) || D->FindField(BookField::OrgId);
  // An order kind that has neither field cannot name a supplier, so it is not reported as missing
  // one. Where the fields exist, either of them filled is enough.
  if (!HasSupplierField) return false;
  return VarIsEmptyValue(FieldValue(D, BookField::SupplierId)) && VarIsEmptyValue(FieldValue(D, BookField::OrgId));
}

bool TvkoOrderItemEditBox::AddOrder() {
  // A new order's date is the moment it is made: nothing to ask.
  const bool WasConfirmed = OrderDateChangeConfirmed;
  // Raised only for the base call. The old value is put back before the result is tested, so a
  // refused add does not leave the confirmation switched on.
  OrderDateChangeConfirmed = true;
  const bool Added = TvkoOrderBookServiceLinkBox::AddOrder();
  OrderDateChangeConfirmed = WasConfirmed;
  if (!Added) return false;
  TDataSet* D = GetDataFrame()->GetDataSet();
  if (TField* F = D->FindField(BookField::IsAvoided)) F->SetAsBoolean(false);
  if (TField* F = D->FindField("OrderDateIsManualyEdited")) F->SetAsBoolean(false);
  // OrderDateTime holds UTC while the header edits local time, so the local field is derived from
  // it. Without a UTC moment, or without either field, nothing is written.
  if (TField* F = D->FindField("LocalOrderDateTime"))
    if (TField* U = D->FindField(BookField::OrderDateTime); U && !U->IsNull())
      F->SetValue(Variant(UTCTimeToLocalTime(TDateTime(U->AsFloat()))));
  // A missing callback is reported, but the order has been added by then and stays.
  if (!HasNextOrderNumber())
    ShowError("Ошибка в модуле vko_OrderBookServiceLink: Property NewOrderNumber должна быть заполнена");
  if (!HasCurrentTourPoint())
    ShowError("Ошибка в модуле vko_OrderBookServiceLink: Property GetCurrentTourPointId должна быть заполнена");
  vkoOrderCalcPriceBox->ClearCost();
  pcOrderDataDetail->setCurrentWidget(tsOrderDataDetail);
  ShowOrderPromoAction();
  UpdateAvoidActions();
  UpdateHeaderControls();
  return true;
}

bool TvkoOrderItemEditBox::ValidateOrder(std::string& Message) {
  // The base rules speak first and the first refusal ends the check, so Message holds a single
  // reason.
  if (!TvkoOrderBookServiceLinkBox::ValidateOrder(Message)) return false;
  TDataSet* D = GetDataFrame() ? GetDataFrame()->GetDataSet() : nullptr;
  if (!D || !D->Active() || D->IsEmpty()) return true;
  TvkoOrderSaveCheck C;
  C.SentToSupplier = vko_fields::IsTrue(FieldValue(D, BookField::SentToSupplier));
  C.IsNeedConfirm = vko_fields::IsTrue(FieldValue(D, "IsNeedConfirm"));
  // Handed over as it is, not through IsTrue, because CheckOrderSave treats an empty value as
  // confirmed and IsTrue would lose the difference.
  C.IsConfirmed = FieldValue(D, BookField::IsConfirmed);
  // The supplier matters only when one of the two marks asks for it, so an order with neither is
  // not checked for one.
  C.SupplierMissing = (C.SentToSupplier || C.IsNeedConfirm) && IsSupplierMissing();
  Message = CheckOrderSave(C);
  if (!Message.empty()) return false;
  // A checked special tariff box asks for its tariff.
  Message = vkoOrderCalcPriceBox->RequiredSpecTariffMessage();
  if (!Message.empty()) return false;
  // A promo action chosen since the last save must still be offered for this order.
  if (TField* F = D->FindField("PromoActionId"); F && !VarSameValues(F->Value(), F->OldValue()) &&
                                                  !vkcPromoActionBox->IsPromoActionValid(F->Value())) {
    Message = "Указанная промоакция не может быть применена для этого заказа";
    return false;
  }
  return true;
}

bool TvkoOrderItemEditBox::LocateOrder(const Variant& OrderNumber) {
  const bool Found = TvkoOrderBookServiceLinkBox::LocateOrder(OrderNumber);
  // Returning to the first tab also keeps the prices right: FillCostPage runs when the cost tab
  // becomes current, so if that tab stayed open across orders, the change signal would not come.
  // This and the clearing happen even when the order is not found.
  pcOrderDataDetail->setCurrentWidget(tsOrderDataDetail);
  vkoOrderCalcPriceBox->ClearCost();
  ShowOrderPromoAction();
  UpdateAvoidActions();
  UpdateHeaderControls();
  RefreshAttachments();
  return Found;
}

void TvkoOrderItemEditBox::CancelOrderEdit() {
  TvkoOrderBookServiceLinkBox::CancelOrderEdit();
  vkoOrderCalcPriceBox->ClearCost();
  ShowOrderPromoAction();
  UpdateAvoidActions();
  UpdateHeaderControls();
}

// Unlike LocateOrder, this keeps the current tab and does not clear the cost.
void TvkoOrderItemEditBox::RefreshOrderView() {
  TvkoOrderBookServiceLinkBox::RefreshOrderView();
  vkoOrderCalcPriceBox->UpdateSpecTariffChecks();
  ShowOrderPromoAction();
  UpdateAvoidActions();
  UpdateHeaderControls();
  RefreshAttachments();
}

void TvkoOrderItemEditBox::RefreshAttachments() {
  // The attachments are recognised by a frame name ending in "attachmentfile", in whatever case,
  // and a FileFormat field in its dataset. The loop does not stop at a match, so the last one
  // counts.
  TpulCustomDataFrame* Frame = nullptr;
  if (TpulCustomDataFrame* O = GetDataFrame())
    for (int I = 0; I < O->GetDetailFrameCount(); ++I)
      if (TpulCustomDataFrame* F = O->GetDetailFrame(I);
          F && AnsiLowerCase(F->Name()).ends_with("attachmentfile") && F->GetDataSet() && F->GetDataSet()->FindField(BookField::FileFormat))
        Frame = F;
  if (!Frame) {
    // An order without such a frame leaves an existing page unbound, so that it does not go on
    // showing another order's files.
    if (pAttachments) pAttachments->Bind(nullptr);
    return;
  }
  // The page is made when the first attachment frame turns up and is then reused; the placeholder
  // label is hidden for good at that moment.
  if (!pAttachments) {
    pAttachments = new TvkoOrderAttachmentsPage(tsDocuments);
    if (auto* NoDocs = tsDocuments->findChild<QLabel*>("lNoDocuments")) NoDocs->hide();
    static_cast<QBoxLayout*>(tsDocuments->layout())->insertWidget(0, pAttachments, 10);
    // A document's file opens as a ticket does: written to the user's private folder and shown.
    pAttachments->OnOpenFile = [this](const std::string& Format, TField* Data) {
      if (auto T = std::dynamic_pointer_cast<IvkoOrderBookTicket>(Book())) T->ShowTicketFile(Format, Data);
    };
  }
  // Binding only on a change of frame spares the page a new binding on every refresh.
  if (pAttachments->Frame() != Frame) pAttachments->Bind(Frame);
  const bool Agency = GetApplicationEnvironmentKind() == 1;
  const std::string Right = AttachmentRight();
  // With no right named there is nothing to grant, so editing is off.
  const bool MayEdit = !Right.empty() && HasRight(Right);
  // In the agency edition documents are only viewed and edited; a custom order's files are not attached there.
  pAttachments->SetRights(MayEdit && !Agency, MayEdit && !(Agency && OrderType() == 105));
  std::vector<TvkoAttachmentTourist> Tourists;
  // Tourists without an id and annulled ones are left out; an empty IsAvoided counts as not
  // annulled.
  for (const TvkoOrderTouristRow& R : OrderTouristRows())
    if (!VarIsEmptyValue(R.TouristId) && (VarIsEmptyValue(R.IsAvoided) || !R.IsAvoided.AsBoolean()))
      Tourists.push_back({VarToIntOrZero(R.TouristId), TouristFullName(R.TouristId)});
  pAttachments->SetTourists(Tourists);
}

Variant TvkoOrderItemEditBox::GetOrderId() {
  TDataSet* D = GetDataFrame() ? GetDataFrame()->GetDataSet() : nullptr;
  return FieldValue(D, BookField::Id);
}

// Picks one order's packed request out of a book's array by its cpId slot. The bounds come from
// the array and are inclusive; the answer is Null when the first argument is no array, the id is
// empty or no request matches.
Variant TvkoOrderItemEditBox::OrderCalcParamsOf(const Variant& Requests, const Variant& OrderId) {
  if (!VarIsArray(Requests) || VarIsEmptyValue(OrderId)) return Variant::Null();
  for (int32_t I = VarArrayLowBound(Requests, 1); I <= VarArrayHighBound(Requests, 1); ++I) {
    const Variant Packed = VarArrayGet(Requests, {I});
    TvkoOrderCalcParams P;
    UnpackOrderCalcParams(Packed, P);
    if (VarSameValues(P[cpId], OrderId)) return Packed;
  }
  return Variant::Null();
}

// Builds the requests of the whole book afresh, picks this order's request from them and from the
// stored ones, and compares the two.
bool TvkoOrderItemEditBox::HasOrderPriceChanged() {
  // A new order has no price of the book's opening; nor has a box outside an editor.
  if (!GetDataFrame() || GetDataFrame()->State() == TpulDataFrameState::dsNew) return false;
  auto Editor = std::dynamic_pointer_cast<TvkoOrderBookEditorBook>(Book());
  const Variant Id = GetOrderId();
  if (!Editor || VarIsEmptyValue(Id)) return false;
  // Both sides are the whole book's requests, so that the lines are numbered alike.
  Variant Now, LineInfo;
  try {
    Editor->CalculateAvoidPenalty(LineInfo, Variant::Null(), Now, true);
  } catch (const EAbort&) {
    // Passed on before the general handler below, which would otherwise report a cancelled
    // calculation as a changed price.
    throw;
  } catch (const std::exception&) {
    return true;  // an order that cannot be priced now counts as changed
  }
  const Variant Kept = OrderCalcParamsOf(Editor->GetStoredOrderCalcParams(), Id), Current = OrderCalcParamsOf(Now, Id);
  // An order found on one side only has nothing to compare with and counts as unchanged.
  if (VarIsEmptyValue(Kept) || VarIsEmptyValue(Current)) return false;
  // The comparison takes arrays of requests, so each single request is wrapped in an array of one.
  return !SameCalcRequestPrices(VarArrayOf({Kept}), VarArrayOf({Current}));
}

void TvkoOrderItemEditBox::FillCostPage() {
  TDataSet* D = GetDataFrame() ? GetDataFrame()->GetDataSet() : nullptr;
  const bool Has = D && D->Active() && !D->IsEmpty();
  std::string Description = Has ? GetOrderDescriptionText() : std::string();
  // The fallback names the order by its kind's caption and number, such as the caption followed by
  // " № 12".
  if (Description.empty()) Description = OrderKindCaption(OrderType()) + " № " + VarToStr(FieldValue(D, BookField::OrderNumber));
  vkoOrderCalcPriceBox->SetupForOrder(OrderType(), FieldValue(D, BookField::OrderNumber), Description,
                                      GetApplicationEnvironmentKind() == 1, false, Has);
  // The tariffs are the server's; the supplier's side of the price only with the right to it.
  vkoOrderCalcPriceBox->UpdateTariffControls(true, HasRight("asoOrderNominalCost"));
}

bool TvkoOrderItemEditBox::BuildOrderCalcRequest(Variant& LineKeys, Variant& Request) {
  TpulCustomClientDataSet* Orders = FrameClientDataSet(GetDataFrame());
  // On this way out LineKeys and Request stay as the caller passed them, so both are to be read
  // only after true.
  if (!Orders || !Orders->Active() || Orders->IsEmpty()) return false;
  // An order being edited is priced as it stands: its frame keeps the row in editing (posting the
  // row past the frame is refused, and the calculation failed for every edited order).
  TDataSet* Book = GetOrderBookDataSetOfClone(*Orders);
  // Numbering starts again at 0 because the request covers this order alone, whereas
  // HasOrderPriceChanged compares requests numbered over the whole book.
  int32_t NumberLine = 0;
  LineKeys = Variant();
  const TvkoCalcLookups Lookups = TvkoCalcLookups::FromCommonData();
  Request = BuildAvoidServiceCalcRequest(Lookups, OrderTypeToServiceType(OrderType()),
                                         FieldValue(Orders, BookField::Id), *Orders, FieldValue(Book, BookField::CurrencyId),
                                         FieldValue(Book, BookField::ExchangeRuleId), Variant::Null(), FieldValue(Book, BookField::TouragencyId),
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

void TvkoOrderItemEditBox::GetPromoActionFilter(TvkcPromoActionFilter& F) {
  TDataSet* Book = nullptr;
  // Without a client dataset Book stays null, and the filter's book fields then come out Null
  // through FieldValue.
  if (auto* C = FrameClientDataSet(GetDataFrame())) Book = GetOrderBookDataSetOfClone(*C);
  F.OrgId = FieldValue(Book, BookField::OrgId);
  F.TourId = FieldValue(Book, BookField::TourId);
  // The customer kind as the promo actions name client types.
  const Variant Kind = FieldValue(Book, "CustomerKind");
  // Indexed by the book's customer kind: kind 2 becomes client type 4 and kind 3 becomes 1. Index
  // 0 only fills the place, since a kind outside 1 to 4 gives Null.
  static const int32_t ClientTypes[] = {0, 3, 4, 1, 2};
  const int32_t K = VarIsEmptyValue(Kind) ? 0 : Kind.AsInteger();
  F.ClientType = K >= 1 && K <= 4 ? Variant(ClientTypes[K]) : Variant::Null();
  const int32_t ServiceType = OrderTypeToServiceType(OrderType());
  // The filter takes the service types as the raw bytes of int32 values; one type makes four
  // bytes.
  F.ServiceTypeIds = BufferToVarByteArray(&ServiceType, sizeof ServiceType);
  F.BeginDate = GetOrderBeginDate();
  F.EndDate = GetOrderEndDate();
  F.IsRemoteOrder = Variant(false);
  F.Today = Variant(TDateTime(std::floor(UTCTimeToLocalTime(NowUTC()).Value)));
}

void TvkoOrderItemEditBox::ApplyPromoActionTariffs(const Variant& PromoActionId, bool Force) {
  TpulCustomDataFrame* Frame = GetDataFrame();
  TDataSet* D = Frame ? Frame->GetDataSet() : nullptr;
  if (!D || !D->Active() || D->IsEmpty()) return;
  TField* Promo = D->FindField("PromoActionId");
  // Where the order has no PromoActionId field, the action the box remembers stands in for it.
  const Variant Current = Promo ? Promo->Value() : FPromoActionId;
  // Force rewrites the tariffs even when the order already has this action.
  if (!Force && VarSameValues(PromoActionId, Current)) return;
  // The fields are written only in an editing frame. If the edit is refused, the action and both
  // tariffs stay as they were.
  if (!Frame->IsEditing() && !Frame->Edit()) return;
  TDataSet* Book = nullptr;
  if (auto* C = FrameClientDataSet(Frame)) Book = GetOrderBookDataSetOfClone(*C);
  const bool WasReadOnly = vkcPromoActionBox->EditorsReadOnly();
  // Writing the fields can come back through OnSpecTariffChanged to DropPromoAction, which would
  // remove the action just being set. The read-only state and FPromoInternal each make it return
  // at once; both are put back even when a write throws.
  vkcPromoActionBox->SetEditorsReadOnly(true);
  FPromoInternal = true;
  try {
    const std::vector<Variant> Values = TvkcPromoActionBox::PromoActionValues(PromoActionId);
    // An action whose first value is empty is treated like no action: the order's action and both
    // special tariffs are cleared.
    const bool Found = !VarIsEmptyValue(PromoActionId) && !VarIsEmptyValue(Values[0]);
    if (Promo && !VarSameValues(Promo->Value(), Found ? PromoActionId : Variant::Null()))
      Promo->SetValue(Found ? PromoActionId : Variant::Null());
    FPromoActionId = Found ? PromoActionId : Variant::Null();
    if (TField* F = D->FindField(BookField::SpecDiscountTariffId)) F->SetValue(Found ? Values[2] : Variant::Null());
    // A private customer keeps the book's commission.
    if (TField* F = D->FindField(BookField::SpecCommissionTariffId); F && (!Found || VarIsEmptyValue(FieldValue(Book, BookField::PersonId))))
      F->SetValue(Found ? Values[3] : Variant::Null());
  } catch (...) {
    FPromoInternal = false;
    vkcPromoActionBox->SetEditorsReadOnly(WasReadOnly);
    throw;
  }
  FPromoInternal = false;
  vkcPromoActionBox->SetEditorsReadOnly(WasReadOnly);
  vkoOrderCalcPriceBox->UpdateSpecTariffChecks();
}

// Removes the promo action when the user picks a special tariff by hand. With an action that gave
// discount 20 and commission 30, choosing discount 21 leaves no action, no special commission and
// discount 21.
void TvkoOrderItemEditBox::DropPromoAction(bool KeepDiscount) {
  TpulCustomDataFrame* Frame = GetDataFrame();
  TDataSet* D = Frame ? Frame->GetDataSet() : nullptr;
  // Leaves at once when the change is the box's own or the order is not being edited, since then
  // no user choice has replaced the action's tariff.
  if (FPromoInternal || vkcPromoActionBox->EditorsReadOnly() || !D || !Frame->IsEditing() || D->IsEmpty()) return;
  if (VarIsEmptyValue(D->FindField("PromoActionId") ? D->FieldByName("PromoActionId")->Value() : FPromoActionId)) return;
  // Without the promo action its tariffs go, but not the one the user has just chosen (the editor
  // holds it; its field takes it after this).
  TField* Kept = D->FindField(KeepDiscount ? BookField::SpecDiscountTariffId : BookField::SpecCommissionTariffId);
  // Read before the action is dropped: that clears the field, and the bound editor may follow it
  // and lose the user's choice.
  const Variant Chosen = (KeepDiscount ? vkoOrderCalcPriceBox->eSpecDiscountTariffId
                                       : vkoOrderCalcPriceBox->eSpecCommissionTariffId)->EditValue();
  ApplyPromoActionTariffs(Variant::Null(), false);
  if (Kept && !VarIsEmptyValue(Chosen)) {
    // Without the flag this write could be answered as another change of the tariff and start the
    // dropping again.
    FPromoInternal = true;
    Kept->SetValue(Chosen);
    FPromoInternal = false;
  }
  ShowOrderPromoAction();
  vkoOrderCalcPriceBox->UpdateSpecTariffChecks();
}

void TvkoOrderItemEditBox::ShowOrderPromoAction() {
  // The box shows the order's action; the order's field is written only by ApplyPromoActionTariffs.
  TDataSet* D = GetDataFrame() ? GetDataFrame()->GetDataSet() : nullptr;
  const Variant Id = D && D->Active() && !D->IsEmpty() && D->FindField("PromoActionId") ? D->FieldByName("PromoActionId")->Value()
                                                                                        : Variant::Null();
  // Set before the editor changes, so that the remembered action already matches the order while
  // the box shows it.
  FPromoActionId = Id;
  FPromoInternal = true;
  vkcPromoActionBox->SetPromoActionId(Id);
  FPromoInternal = false;
  vkcPromoActionBox->UpdateEditorView();
}

void TvkoOrderItemEditBox::PromoActionChosen() {
  TpulCustomDataFrame* Frame = GetDataFrame();
  TDataSet* D = Frame ? Frame->GetDataSet() : nullptr;
  if (!D || !D->Active() || D->IsEmpty()) return;
  const Variant New = vkcPromoActionBox->GetPromoActionId();
  TField* Promo = D->FindField("PromoActionId");
  (void)Promo;
  // The editor holds the new choice already, but FPromoActionId still has the order's action,
  // which is needed if verification fails.
  const Variant Previous = FPromoActionId;
  // Another action drops the verification held so far; choosing the verified action again keeps
  // its code, so the user is not asked twice.
  if (!VarIsEmptyValue(New) && New.AsInteger() != MemberVerificationInfo.PromoActionId) {
    MemberVerificationInfo.PromoCode.clear();
    MemberVerificationInfo.MemberId.clear();
    MemberVerificationInfo.VerificationCode.clear();
  }
  if (vkcPromoActionBox->NeedsMemberVerification() && MemberVerificationInfo.VerificationCode.empty()) {
    TvkcPromoActionMemberVerificationInfo Result;
    const TvkcPromoActionMemberVerificationInfo Info = vkcPromoActionBox->GetMemberVerificationInfo();
    const Variant Context = FieldValue(D, BookField::RemotingGuid);
    // The hook, when set, takes the place of the dialog and fills the same Result.
    if (OnVerifyMember)
      OnVerifyMember(Info, Context, Result);
    else
      ShowMemberVerificationDialog(Info, Context, Result, this);
    // Stored even when no code came back, so a failed attempt leaves no older code behind and the
    // next choice asks again.
    MemberVerificationInfo = Result;
    if (MemberVerificationInfo.VerificationCode.empty()) {
      // Not verified: the order keeps its previous action and tariffs.
      ApplyPromoActionTariffs(Previous, true);
      // The flag keeps this return to the previous action from being taken for a new choice, which
      // would ask for verification again.
      FPromoInternal = true;
      vkcPromoActionBox->SetPromoActionId(Previous);
      FPromoInternal = false;
      vkcPromoActionBox->UpdateEditorView();
      return;
    }
  }
  // Forced, so that the action's tariffs replace whatever stands in the fields even if the order
  // names this action already.
  ApplyPromoActionTariffs(New, true);
  vkcPromoActionBox->UpdateEditorView();
  PromoActionApplied();
}

// Boxes asked of the factory after this call are of this class. The caller gets a plain pointer,
// and Qt deletes the box with its Parent when one is given.
void RegisterOrderItemEditBoxes() {
  OrderBoxFactory() = [](int32_t OrderType, QWidget* Parent) -> TvkoOrderBookServiceLinkBox* {
    return new TvkoOrderItemEditBox(OrderType, Parent);
  };
}
