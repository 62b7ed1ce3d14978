// The order box's header through an order's life: its date, typed by the user in local time, and
// the supplier's mark "Отправлено", which the user's change saves and a change that concerns the
// supplier clears again.
#include <QLabel>

#include "clientdata/pulDBClient.h"
#include "clientdata/pulDataFrame.h"
#include "controls/grid/garDBCtrls.h"
#include "controls/pulDialogs.h"
#include "controls/pulVclUtils.h"
#include "orders/boxes/vkoOrderBoxRules.h"
#include "orders/boxes/vkoOrderItemEditBox.h"
#include "orders/model/vkoDocumentNumbers.h"
#include "orders/model/vkoFieldShortcuts.h"
#include "orders/model/vkoOrderBookChecks.h"
#include "orders/model/vkoOrderBookDataSets.h"
#include "orders/model/vkoOrderTimeZone.h"
#include "orders/model/vkoReferenceBookItems.h"
#include "protocol/protOrderBookData.h"
#include "runtime/pulExceptions.h"
#include "runtime/pulStrUtils.h"
#include "runtime/pulSysUtils.h"
#include "runtime/pulTimezone.h"
#include "runtime/pulVariants.h"
#include "framework/garReferenceLookup.h"

namespace BookField = protOrderBook::Field;

namespace {

TDataSet* OrderRow(TpulCustomDataFrame* Frame) {
  TDataSet* D = Frame ? Frame->GetDataSet() : nullptr;
  return D && D->Active() && !D->IsEmpty() ? D : nullptr;
}

bool IsEditState(TDataSet& D) { return D.State() == dsEdit || D.State() == dsInsert; }

}  // namespace

bool TvkoOrderItemEditBox::IsOrderDateFocused() { return eOrderDateTime->Focused(); }

bool TvkoOrderItemEditBox::CanChangeSentToSupplier() { return false; }

bool TvkoOrderItemEditBox::FrameHasRows(TpulCustomDataFrame* Frame) {
  TDataSet* D = Frame ? Frame->GetDataSet() : nullptr;
  return D && D->Active() && !D->IsEmpty();
}

std::string TvkoOrderItemEditBox::GetResendToSupplierText() {
  return "Изменения, сделанные в заказе %s/%s, требуют повторной отправки заказа поставщику. Признак \"отправлено "
         "поставщику\" был снят";
}

void TvkoOrderItemEditBox::BindLifeCycle(TpulCustomDataFrame* OrderFrame) {
  eSentToSupplier->Properties()->SetImmediatePost(true);
  // Only the user's own change runs the save road (a value shown from the row is no change).
  eSentToSupplier->OnChange = [this](TgarCustomEdit*) { SentToSupplierEditing = true; };
  eSentToSupplier->OnEditValueChanged = [this](TgarCustomEdit*) {
    // The field takes the value after the editor's handlers: the road runs once it holds it.
    PostponeCall(
        this,
        [this] {
          try {
            SentToSupplierChanged();
          } catch (const EAbort&) {
          } catch (const std::exception& E) {
            ShowError(E.what());
          }
        },
        &SentToSupplierEditing);
  };
  eOrderDateTime->OnEditValueChanged = [this](TgarCustomEdit*) { OrderDateEdited(); };
  // The row may change again only once its frame has finished the apply.
  OrderFrame->OnApplied = [this](TpulCustomDataFrame*, TDataSet*) {
    PostponeCall(
        this,
        [this] {
          try {
            CheckSentToSupplierAfterApply();
          } catch (const EAbort&) {
          } catch (const std::exception& E) {
            ShowError(E.what());
          }
          UpdateHeaderControls();
        },
        &OrderDateChangeConfirmed);
  };
}

// ---- the order's date -----------------------------------------------------------------------------

bool TvkoOrderItemEditBox::ConfirmOrderDateChange() {
  if (OrderDateChangeConfirmed) return true;
  // Asked once for the box, not once for each order.
  OrderDateChangeConfirmed = true;
  return ConfirmWarning("Изменение даты заказа может привести к изменению стоимости заказа. Продолжить?");
}

void TvkoOrderItemEditBox::OrderDateEdited() {
  TpulCustomDataFrame* Frame = GetDataFrame();
  TDataSet* D = OrderRow(Frame);
  if (!D || !Frame->IsEditing()) return;
  // The editor shows the row's date anew on every change of the row: only a new date counts.
  TField* Shown = D->FindField("LocalOrderDateTime");
  if (!Shown || VarSameValues(Shown->Value(), eOrderDateTime->EditValue())) return;
  if (IsOrderDateFocused()) {
    if (!ConfirmOrderDateChange()) {
      // Declined: the date stays as it was (the editor writes its value into the row next).
      eOrderDateTime->SetEditValue(Shown->Value());
      return;
    }
    if (TField* F = D->FindField("OrderDateIsManualyEdited")) F->SetAsBoolean(true);
  }
  if (TField* F = D->FindField(BookField::OrderDateTime)) {
    const Variant Local = eOrderDateTime->EditValue();
    // The repeated hour of the autumn change is read as its first occurrence.
    F->SetValue(VarIsEmptyValue(Local) ? Variant::Null() : Variant(LocalTimeToUTCTime(true, Local.AsDateTime())));
  }
}

void TvkoOrderItemEditBox::RefreshOrderDateTime(TDataSet& D, TDateTime Now) {
  if (!IsEditState(D)) return;
  TField* Manual = D.FindField("OrderDateIsManualyEdited");
  if (Manual && vko_fields::IsTrue(Manual->Value())) return;
  if (TField* F = D.FindField(BookField::OrderDateTime)) F->SetValue(Variant(Now));
  if (TField* F = D.FindField("LocalOrderDateTime")) F->SetValue(Variant(UTCTimeToLocalTime(Now)));
}

void TvkoOrderItemEditBox::UpdateOrderDate(TDateTime Date) {
  TDataSet* D = OrderRow(GetDataFrame());
  if (D && !IsOrderDateFocused()) RefreshOrderDateTime(*D, Date);
}

// ---- "Отправлено" ---------------------------------------------------------------------------------

void TvkoOrderItemEditBox::SentToSupplierChanged() {
  TpulCustomDataFrame* Frame = GetDataFrame();
  TDataSet* D = OrderRow(Frame);
  TField* Sent = D ? D->FindField(BookField::SentToSupplier) : nullptr;
  if (!Sent) return;
  const bool Marking = vko_fields::IsTrue(Sent->Value());
  const bool NewOrder = Frame->State() == TpulDataFrameState::dsNew || D->State() == dsInsert;
  const TvkoSentToSupplierStep Step =
      SentToSupplierStep(IsOrderModified(), SentToSupplierEditing, NewOrder, Marking, vko_fields::IsTrue(Sent->OldValue()));
  if (Step == TvkoSentToSupplierStep::Nothing) return;
  SentToSupplierEditing = false;
  if (Step == TvkoSentToSupplierStep::Keep) return;
  TField* Changed = D->FindField(BookField::SentToSupplierChanged);
  // The check box posts its value at once: the row goes back into editing for what follows.
  auto EditRow = [&] {
    if (!IsEditState(*D)) D->Edit();
  };
  // The change is taken back: the mark shows what it was.
  auto Abandon = [&] {
    if (Frame->IsEditing()) {
      EditRow();
      Sent->SetAsBoolean(!Marking);
    }
    SentToSupplierEditing = true;
  };
  if (Step == TvkoSentToSupplierStep::RefuseReset) {
    ShowWarning("Для повторной установки признака \"Отправлено поставщику\", сначала необходимо сохранить изменения, "
                "внесенные в заявку");
    Abandon();
    return;
  }
  if (!ConfirmWarning("После изменения признака Отправлено заказ будет автоматически сохранен. Продолжить?")) {
    // A stored order being unmarked loses the whole edit; otherwise only the mark goes back.
    if (!NewOrder && !Marking) {
      CancelOrderEdit();
      SentToSupplierEditing = true;
    } else {
      Abandon();
    }
    return;
  }
  // The user's own setting of the mark: the save sends it as such.
  if (Changed && !VarSameValues(Sent->Value(), Sent->OldValue())) {
    EditRow();
    Changed->SetValue(Sent->Value());
  }
  bool Saved = false;
  try {
    EditRow();
    Saved = PostOrder();
  } catch (const EAbort&) {
  } catch (const std::exception& E) {
    ShowError(E.what());
  }
  if (!Saved) {
    if (Changed && Frame->IsEditing()) {
      EditRow();
      Changed->Clear();
    }
    Abandon();
    return;
  }
  if (pMain) pMain->setFocus();
}

void TvkoOrderItemEditBox::CheckSentToSupplierAfterApply() {
  // The mark's road is a kind's once it says what its orders send.
  if (!CanChangeSentToSupplier()) return;
  TpulCustomDataFrame* Frame = GetDataFrame();
  TDataSet* D = OrderRow(Frame);
  auto* Orders = dynamic_cast<TpulCustomClientDataSet*>(D);
  if (!Orders || !vko_fields::IsTrue(FieldValueOrNull(*D, BookField::SentToSupplier)) ||
      !FieldValueOrNull(*D, BookField::SentToSupplierChanged).IsNull())
    return;
  if (!HasSupplierRelevantChanges(*Orders) || !CanChangeRemoteOrder()) return;
  if (!Frame->IsEditing() && !Frame->Edit()) return;
  if (!IsEditState(*D)) D->Edit();
  ResetSentToSupplierFlag(*D);
  if (!Frame->Apply()) return;
  if (GetApplicationEnvironmentKind() == 1) return;
  TDataSet* Book = BookDataSet();
  const Variant BookNumber = Book ? FieldValueOrNull(*Book, BookField::DocNumber) : Variant::Null();
  ShowWarning(Format(GetResendToSupplierText(),
                     {Variant(VarToStr(BookNumber)), Variant(VarToStr(FieldValueOrNull(*D, BookField::OrderNumber)))}));
}

// ---- the header's editors -------------------------------------------------------------------------

void TvkoOrderItemEditBox::ShowOrderDate() {
  TDataSet* D = OrderRow(GetDataFrame());
  if (!D || !D->FindField("LocalOrderDateTime")) return;
  eOrderDateTime->Reset();
}

void TvkoOrderItemEditBox::UpdatePromoActionLock() {
  TDataSet* D = GetDataFrame() ? GetDataFrame()->GetDataSet() : nullptr;
  if (!D || !D->Active()) return;
  const bool Avoided = !D->IsEmpty() && vko_fields::IsTrue(FieldValueOrNull(*D, BookField::IsAvoided));
  vkcPromoActionBox->SetEditorsReadOnly(Avoided || (GetApplicationEnvironmentKind() == 1 && IsOrderStored()));
}

void TvkoOrderItemEditBox::UpdateHeaderControls() {
  const bool Agency = GetApplicationEnvironmentKind() == 1;
  eSentToSupplier->Properties()->SetReadOnly(!HasRight("asoOrderBookChangeTheSignIsSentSupplier"));
  eSentToSupplier->setEnabled(CanChangeSentToSupplier());
  const bool Numbers = HasRight("asoSupplierOrderNumber");
  eSupplierOrderNumber->Properties()->SetReadOnly(!Numbers);
  eSupplierInvoiceNumber->Properties()->SetReadOnly(!Numbers);
  eOrderDateTime->Properties()->SetReadOnly(Agency || !HasRight("asoOrderBookCreateDateSelected"));
  ShowOrderDate();
  UpdatePromoActionLock();
}

// ---- confirmation ---------------------------------------------------------------------------------

void TvkoOrderItemEditBox::SetConfirmedOrderState(TDataSet& D) {
  TField* State = D.FindField("IsConfirmedOrder");
  if (!State || !IsEditState(D)) return;
  State->SetValue(ConfirmedOrderState(FieldValueOrNull(D, "IsNeedConfirm"), FieldValueOrNull(D, BookField::IsConfirmed)));
}

void TvkoOrderItemEditBox::MarkIgnoreConfirmValidation(TDataSet& Detail) {
  const Variant Answer = FieldValueOrNull(Detail, BookField::IsConfirmed);
  if (VarIsEmptyValue(Answer) || VarToBoolOrFalse(Answer)) return;
  MarkIgnoreConfirmValidation();
}

void TvkoOrderItemEditBox::MarkIgnoreConfirmValidation() {
  TDataSet* D = OrderRow(GetDataFrame());
  TField* Ignore = D ? D->FindField("IgnoreValidateOnIsNeedConfirm") : nullptr;
  if (!Ignore) return;
  if (!IsEditState(*D)) D->Edit();
  Ignore->SetAsBoolean(true);
}

// ---- the order's time zone ------------------------------------------------------------------------

Variant TvkoOrderItemEditBox::GetOrderBeginDate() {
  TDataSet* D = OrderRow(GetDataFrame());
  const bool Trip = OrderType() == 102 || OrderType() == 103;
  return D ? FieldValueOrNull(*D, Trip ? "DepartureDateTime" : "BeginDate") : Variant::Null();
}

Variant TvkoOrderItemEditBox::GetOrderEndDate() {
  TDataSet* D = OrderRow(GetDataFrame());
  const bool Trip = OrderType() == 102 || OrderType() == 103;
  return D ? FieldValueOrNull(*D, Trip ? "ArrivalDateTime" : "EndDate") : Variant::Null();
}

Variant TvkoOrderItemEditBox::GetOrderTimeZone() {
  TDataSet* D = OrderRow(GetDataFrame());
  return D ? GetOrderRowTimeZone(OrderType(), *D) : Variant::Null();
}

Variant TvkoOrderItemEditBox::GetOrderBeginMoment(TpulCustomClientDataSet* TimeZones) {
  return ConvertByOrderTimeZone(GetOrderBeginDate(), TimeZones);
}

Variant TvkoOrderItemEditBox::ConvertByOrderTimeZone(const Variant& Value, TpulCustomClientDataSet* TimeZones) {
  if (VarIsEmptyValue(Value)) return Value;
  const Variant Zone = GetOrderTimeZone();
  if (VarIsEmptyValue(Zone)) return Value;
  // The hour repeated when daylight time ends is read as daylight time.
  return Variant(ZoneTimeToUTC(TextToGUID(VarToStr(Zone)), true, VarToDateOrNoDate(Value), TimeZones));
}
