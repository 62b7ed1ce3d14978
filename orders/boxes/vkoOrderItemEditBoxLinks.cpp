// The order box base's linked orders, annulment and reservation results (the rules themselves are
// in vkoOrderBoxRules.h).
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

#include "clientdata/pulDBClient.h"
#include "clientdata/pulDataFrame.h"
#include "clientdata/pulFieldText.h"
#include "controls/pulDialogs.h"
#include "controls/pulForms.h"
#include "controls/pulVclUtils.h"
#include "runtime/pulExceptions.h"
#include "runtime/pulVariants.h"
#include "orders/boxes/vkoLinkedOrderCorrectDlg.h"
#include "orders/boxes/vkoOrderBoxRules.h"
#include "orders/boxes/vkoOrderSelectDlg.h"
#include "orders/boxes/vkoOrderItemEditBox.h"
#include "orders/editor/vkoOrderBookEditFrm.h"
#include "orders/model/vkoOrderBookDataSets.h"
#include "orders/model/vkoOrderBookIntf.h"
#include "orders/model/vkoOrderDetailTexts.h"
#include "orders/model/vkoReferenceBookItems.h"
#include "framework/garAppFramework.h"
#include "runtime/pulSysUtils.h"
#include "tourism/common/vkcCommonLookups.h"
#include "tourism/common/vkcCommonUtils.h"
#include "tourism/reference/vkcOrderCaptions.h"
#include "runtime/pulMultiLanguage.h"
#include "runtime/pulStrUtils.h"
#include "framework/garDBClient.h"
#include "framework/garDataFrame.h"
#include "framework/garReferenceLookup.h"
#include "runtime/pulCodePage.h"
#include "orders/model/vkoBookConnect.h"
#include "tourism/common/vkcEnvironment.h"
#include "tourism/common/vkcMoneyValues.h"
#include "protocol/protOrderBookData.h"
#include "protocol/protTransport.h"

namespace BookField = protOrderBook::Field;

namespace {

Variant FieldOf(TDataSet* D, const char* Name) {
  TField* F = D && D->Active() && !D->IsEmpty() ? D->FindField(Name) : nullptr;
  return F ? F->Value() : Variant::Null();
}
bool IsTrue(const Variant& V) { return !VarIsEmptyValue(V) && VarToBoolOrFalse(V); }
TDataSet* DataSetOf(TpulCustomDataFrame* F) { return F ? F->GetDataSet() : nullptr; }

// Holds a flag set while an operation runs, cleared also when an error passes.
struct THeldFlag {
  bool& Flag;
  explicit THeldFlag(bool& F) : Flag(F) { Flag = true; }
  ~THeldFlag() { Flag = false; }
};

bool AskYesNo(const std::string& Text, TMsgDlgType Type) {
  return MessageFormPosHelp(Text, Type, MsgDlgButtons({mbYes, mbNo}), 0, -1, -1, "") == mrYes;
}

// The right to annul orders of other suppliers (outside the agency edition).
const char AvoidOrderRight[] = "{76169F3B-6B1B-4019-9364-FB578A385994}";

}  // namespace

bool TvkoOrderItemEditBox::HasRight(const std::string& Right) {
  if (OnHasRight) return OnHasRight(Right);
  if (Right.empty() || Right[0] != '{') return HasVkoReferenceBookPrivilege(Right, 1);
  TgarCustomApplicationFramework* Framework = GetApplicationFramework();
  return Framework && (Framework->FullAccess() || HasPrivileges(Framework, StringToGUID(Right), 1, 0));
}

TpulCustomDataFrame* TvkoOrderItemEditBox::BookRootFrame() const {
  TpulCustomDataFrame* F = const_cast<TvkoOrderItemEditBox*>(this)->GetDataFrame();
  return F ? F->GetRootFrame() : nullptr;
}

TDataSet* TvkoOrderItemEditBox::BookDataSet() const {
  auto* C = FrameClientDataSet(const_cast<TvkoOrderItemEditBox*>(this)->GetDataFrame());
  return C ? GetOrderBookDataSetOfClone(*C) : nullptr;
}

// ---- annulment ----------------------------------------------------------------------------------

bool TvkoOrderItemEditBox::IsOrderStored() {
  TDataSet* D = DataSetOf(GetDataFrame());
  if (!D || !D->Active()) return true;
  auto* C = dynamic_cast<TpulCustomClientDataSet*>(D);
  return !C || D->IsEmpty() || !IsRecordInserted(*C);
}

bool TvkoOrderItemEditBox::IsOrderAvoidable() {
  TpulCustomDataFrame* F = GetDataFrame();
  TDataSet* D = DataSetOf(F);
  return F && F->GetActive() && D && D->Active() && !D->IsEmpty() && !IsTrue(FieldOf(D, BookField::IsAvoided)) && IsOrderStored();
}

TvkoAvoidPermission TvkoOrderItemEditBox::AvoidPermission() {
  TvkoAvoidPermission P;
  P.AgencyEdition = GetApplicationEnvironmentKind() == 1;
  P.SupplierId = FieldOf(DataSetOf(GetDataFrame()), "SupplierId");
  P.SubagencyId = Variant::Null();
  P.TouragencyId = Variant::Null();
  if (P.AgencyEdition)
    if (TvkcEnvironment* E = VkcEnvironment()) {
      E->TryGetVariable("SubagencyId", P.SubagencyId);
      E->TryGetVariable("TouragencyId", P.TouragencyId);
    }
  if (!P.AgencyEdition) P.HasAvoidRight = HasRight(AvoidOrderRight);
  return P;
}

bool TvkoOrderItemEditBox::IsAgencyOwnSupplier() { return ::IsAgencyOwnSupplier(AvoidPermission()); }

bool TvkoOrderItemEditBox::IsOrderAvoidPermitted(const Variant&) { return ::IsOrderAvoidPermitted(AvoidPermission()); }

bool TvkoOrderItemEditBox::CanAvoidOrder() {
  if (IsOrderAvoidPermitted(FieldOf(DataSetOf(GetDataFrame()), "OrderNumber"))) return true;
  ShowError("Недостаточно привилегий для выполнения требуемой операции");
  return false;
}

int32_t TvkoOrderItemEditBox::GetOrderInvoiceState() {
  const Variant Number = FieldOf(DataSetOf(GetDataFrame()), "OrderNumber");
  if (VarIsEmptyValue(Number)) return 2;
  try {
    if (auto Helper = AsMakeInvoiceHelper(Book())) return Helper->GetOrderInvoiceState(Number.AsInteger());
  } catch (const std::exception&) {
  }
  return 2;
}

void TvkoOrderItemEditBox::CheckInvoicedOrderAvoid() {
  const std::string Refusal = InvoicedOrderAvoidRefusal(GetApplicationEnvironmentKind() == 1, GetOrderInvoiceState(),
                                                        IsAgencyOwnSupplier());
  if (Refusal.empty()) return;
  ShowError(Refusal);
  Abort();
}

namespace {

TvkoDetailLineState DetailLineOf(TpulCustomDataFrame* Frame) {
  TvkoDetailLineState L;
  TDataSet* D = Frame ? Frame->GetDataSet() : nullptr;
  L.DataSetEmpty = !D || !D->Active() || D->IsEmpty();
  if (L.DataSetEmpty) return L;
  auto* C = dynamic_cast<TpulCustomClientDataSet*>(D);
  L.Inserted = D->State() == dsInsert || (C && IsRecordInserted(*C));
  L.IsAvoided = FieldOf(D, BookField::IsAvoided);
  L.IsNecessary = FieldOf(D, BookField::IsNecessary);
  if (TField* F = D->FindField(BookField::IsConfirmed)) {
    L.IsConfirmed = F->Value();
    L.SavedIsConfirmed = F->OldValue();
  }
  if (TField* F = D->FindField("ClasterState")) L.ClasterState = F->IsNull() ? Variant::Null() : F->Value();
  return L;
}

}  // namespace

bool TvkoOrderItemEditBox::CanSettleTouristManually() {
  return GetApplicationEnvironmentKind() != 1 && HasRight("asoOrderBookManualSettlingTourist");
}

bool TvkoOrderItemEditBox::ConfirmTouristAgePlace() {
  const std::string Text = "Турист по возрасту не может быть выбран на данное место.";
  if (!CanSettleTouristManually()) {
    ShowError(Text);
    return false;
  }
  return MessageFormPosHelp(Text, mtWarning, MsgDlgButtons({mbIgnore, mbCancel}), 0, -1, -1, "", mbCancel) == mrIgnore;
}

bool TvkoOrderItemEditBox::CanAvoidOrderDetail(TpulCustomDataFrame* DetailFrame) {
  return CanAvoidOrderDetailRow(DetailLineOf(DetailFrame), GetOrderInvoiceState());
}

bool TvkoOrderItemEditBox::CanDeleteOrderDetail(TpulCustomDataFrame* DetailFrame) {
  return CanDeleteOrderDetailRow(DetailLineOf(DetailFrame), GetOrderInvoiceState(),
                                 HasRight("asoOrderBookDeleteNecessaryService"));
}

bool TvkoOrderItemEditBox::AvoidOrder() {
  if (!CanAvoidOrder()) return false;
  THeldFlag Held(AvoidInProgress);
  TpulCustomDataFrame* Root = BookRootFrame();
  if (!Root) return false;
  // The editor keeps a book it edits in editing; what matters is whether it holds changes.
  if (Root->IsEditing() && Root->IsTreeModified()) {
    if (!AskYesNo("Перед расчётом штрафа за аннуляцию заявка будет автоматически сохранена. Продолжить?", mtConfirmation))
      Abort();
    // The penalty is priced on the saved book: the annulment goes on after the save, as the book's own
    // annulment does (stopping here reported an annulment that never happened).
    if (!Root->Apply()) return false;
  }
  const bool WasEditing = Root->IsEditing();
  if (!WasEditing && !Root->Edit()) Abort();
  // A declined save, or an error, leaves nothing of the computed annulment behind.
  auto Discard = [Root, WasEditing] {
    if (Root->State() != TpulDataFrameState::dsEdit) return;
    Root->Cancel();
    if (WasEditing && !Root->IsEditing()) Root->Edit();
  };
  bool Result = false;
  try {
    if (ExecuteOrderAvoidance() &&
        AskYesNo("После аннуляции заявка будет сохранена. Отмена аннуляции будет невозможна. Продолжить?", mtWarning))
      Result = Root->Apply();
  } catch (...) {
    Discard();
    throw;
  }
  if (!Result) Discard();
  return Result;
}

void TvkoOrderItemEditBox::AvoidOrderClick() {
  try {
    bool Avoided = false;
    {
      THeldFlag Held(InternalChange);
      Avoided = AvoidOrder();
    }
    if (Avoided && OnOrderAvoided) OnOrderAvoided();
    RefreshOrderView();
  } catch (const EAbort&) {
  } catch (const std::exception& E) {
    ShowError(E.what());
  }
}

void TvkoOrderItemEditBox::ResetOrderPenalty(TpulCustomDataFrame* Frame, bool CurrentOnly, const std::string& Prefix,
                                             const std::function<void(TDataSet& DataSet)>& Callback) {
  TDataSet* D = DataSetOf(Frame);
  if (!D || !D->Active() || D->IsEmpty()) return;
  const Variant CurrencyId = FieldOf(BookDataSet(), BookField::CurrencyId);
  if (Frame->IsEditing() && !Frame->Apply()) return;
  bool Zeroed = false;
  D->DisableControls();
  auto State = TpulCustomDataFrame::SaveFrameTreeState(Frame, true);
  try {
    if (!CurrentOnly) D->First();
    TField* Value = D->FindField(Prefix + "PenaltyValue");
    TField* Sum = D->FindField(Prefix + "PenaltySum");
    TField* CurrencyField = D->FindField(Prefix + "PenaltyCurrencyId");
    if (Value && Sum) {
      while (!D->Eof()) {
        // Rows of a packet keep their penalties: the packet's own row carries them.
        if (VarIsEmptyValue(FieldOf(D, BookField::AbodeOrderPacketId))) {
          if (!Frame->Edit()) break;
          if (!Sum->IsNull() && Sum->AsFloat() != 0) {
            Sum->SetAsFloat(0);
            if (CurrencyField && CurrencyField->IsNull()) CurrencyField->SetValue(CurrencyId);
            const Variant C = CurrencyField ? CurrencyField->Value() : CurrencyId;
            Value->SetValue(BuildAbsoluteMoneyValuePacket(Variant(Currency()), C));
            Zeroed = true;
          }
          if (Callback) Callback(*D);
          if (!Frame->Apply()) break;
        }
        if (CurrentOnly) break;
        D->Next();
      }
    }
  } catch (...) {
    D->EnableControls();
    throw;
  }
  TpulCustomDataFrame::RestoreFrameTreeState(Frame, *State);
  D->EnableControls();
  if (!Zeroed) return;
  // The order's penalty schedule goes with the penalties it scheduled.
  TpulCustomDataFrame* OrderFrame = GetDataFrame();
  TDataSet* O = DataSetOf(OrderFrame);
  TField* Schedule = O ? O->FindField(Prefix + "PenaltyScheduleId") : nullptr;
  if (Schedule && !Schedule->IsNull() && (OrderFrame->IsEditing() || OrderFrame->Edit())) Schedule->Clear();
}

void TvkoOrderItemEditBox::ClearOrderPenalties(const std::string& Prefix) {
  // The order's own row carries the penalties where its kind keeps no lines of its own.
  ResetOrderPenalty(GetDataFrame(), true, Prefix, nullptr);
}

void TvkoOrderItemEditBox::ShowAvoidDateCorrectedNote() {
  ShowInformation("Дата аннуляции будет скорректирована после сохранения заявки");
}

void TvkoOrderItemEditBox::UpdateAvoidActions() {
  const bool Shown = isVisible();
  bAvoidOrder->setEnabled(IsOrderAvoidable());
  TDataSet* D = DataSetOf(GetDataFrame());
  const bool Annulled = GetDataFrame() && GetDataFrame()->GetActive() && D && D->Active() && !D->IsEmpty() &&
                        IsTrue(FieldOf(D, BookField::IsAvoided)) && IsOrderStored();
  bAvoidOrderCustomerPenalty->setVisible(Shown && HasRight("asoOrderBookCustomerPenalty"));
  bAvoidOrderSupplierPenalty->setVisible(Shown && HasRight("asoOrderBookSupplierPenalty"));
  bAvoidOrderCustomerPenalty->setEnabled(Annulled);
  bAvoidOrderSupplierPenalty->setEnabled(Annulled);
  bCheckLinkedTourists->setVisible(HasLinkedTourists() && (OrderType() == 103 || OrderType() == 104));
  bCheckLinkedTourists->setEnabled(D && D->Active());
}

// ---- linked tourists ----------------------------------------------------------------------------

std::vector<TvkoOrderTouristRow> TvkoOrderItemEditBox::OrderTouristRows() {
  std::vector<TvkoOrderTouristRow> Rows;
  TpulCustomDataFrame* F = GetTouristDataFrame();
  TDataSet* D = DataSetOf(F);
  if (!D || !D->Active()) return Rows;
  D->DisableControls();
  const TBookmark Mark = D->GetBookmark();
  try {
    for (D->First(); !D->Eof(); D->Next())
      Rows.push_back({FieldOf(D, BookField::Id), FieldOf(D, BookField::TouristId), FieldOf(D, BookField::TouristTypeId), FieldOf(D, BookField::IsAvoided)});
  } catch (...) {
    D->GotoBookmark(Mark);
    D->EnableControls();
    throw;
  }
  D->GotoBookmark(Mark);
  D->EnableControls();
  return Rows;
}

TpulCustomClientDataSet* TvkoOrderItemEditBox::BookTourists() {
  if (auto* C = FrameClientDataSet(GetDataFrame()))
    if (TpulCustomClientDataSet* Book = GetOrderBookDataSetOfClone(*C))
      if (TField* F = Book->FindField(BookField::vko_Tourist))
        if (auto* T = dynamic_cast<TpulCustomClientDataSet*>(static_cast<TDataSetField*>(F)->NestedDataSet()); T && T->Active())
          return T;
  return nullptr;
}

std::string TvkoOrderItemEditBox::TouristFullName(const Variant& TouristId) {
  TpulCustomClientDataSet* Tourists = BookTourists();
  if (!Tourists || VarIsEmptyValue(TouristId)) return VarIsEmptyValue(TouristId) ? std::string() : VarToStr(TouristId);
  TvkoClone C(*Tourists);
  if (!C->Locate(BookField::Id, TouristId, 0)) return VarToStr(TouristId);
  return GetFieldTextIn(C->FindField(BookField::FullName_multilanguage), VkcCurrentLanguage());
}

Variant TvkoOrderItemEditBox::TouristBirthDate(const Variant& TouristId) {
  TpulCustomClientDataSet* Tourists = BookTourists();
  if (!Tourists) return Variant::Null();
  return Tourists->Lookup(BookField::Id, TouristId, "BirthDate");
}

std::string TvkoOrderItemEditBox::GetTouristHintText(const Variant& TouristId, const Variant& Date1, const Variant& Date2,
                                                     const Variant& Mode) {
  TpulCustomClientDataSet* Tourists = BookTourists();
  std::string Text = FormatTouristCaption(TouristId, Tourists, LanguageIdToCode(VkcCurrentLanguage()));
  if (Text.empty()) return Text;
  int32_t Age = -1;
  try {
    Age = CalcTouristAge(Date1, Date2, VarToIntDef(Mode, 2), TouristBirthDate(TouristId));
  } catch (const Exception&) {
    // A birth date after the stay: no age to tell.
  }
  if (Age < 0) return Text;
  return Text + " (" + "Возраст" + ": " + (Age == 0 ? std::string("до года") : SelectPluralForm(Age, "год|года|лет", true)) + ")";
}

void TvkoOrderItemEditBox::PrepareLinkedTouristTable() {
  if (!dsLinkedTourist.Active()) {
    dsLinkedTourist.FieldDefs().Clear();
    dsLinkedTourist.FieldDefs().Add("TouristId", ftInteger);
    dsLinkedTourist.FieldDefs().Add("Action", ftInteger);
    dsLinkedTourist.FieldDefs().Add("SelectedAction", ftInteger);
    dsLinkedTourist.FieldDefs().Add("TouristTypeId", ftInteger);
    dsLinkedTourist.FieldDefs().Add("NeedProcessed", ftBoolean);
    dsLinkedTourist.CreateDataSet();
  } else {
    dsLinkedTourist.EmptyDataSet();
  }
}

bool TvkoOrderItemEditBox::CheckLinkedTourists() {
  if (!HasLinkedTourists()) return false;
  if (TpulCustomDataFrame* T = GetTouristDataFrame(); T && T->IsEditing()) T->Apply();
  PrepareLinkedTouristTable();
  struct TEmpty {
    TpulClientDataSet& D;
    ~TEmpty() {
      if (D.Active()) D.EmptyDataSet();
    }
  } Empty{dsLinkedTourist};
  std::vector<std::string> Linked;
  GetLinkedOrderTouristIds(Linked);
  const std::vector<TvkoOrderTouristRow> Rows = OrderTouristRows();
  auto TypeOf = [this](const Variant& TouristId) { return GetTouristTypeByBirthDate(TouristBirthDate(TouristId)); };
  std::vector<TvkoLinkedTouristAction> Actions =
      CollectLinkedTourists(Rows, Linked, [this](const Variant& RowId) { return CanDeleteTourist(RowId); }, TypeOf);
  for (const TvkoLinkedTouristAction& A : FillLinkedTouristRequests(
           Rows, Linked, TypeOf, [this](const Variant& T) { return CheckTouristAge(T, TouristBirthDate(T)); }))
    Actions.push_back(A);
  for (const TvkoLinkedTouristAction& A : Actions) {
    dsLinkedTourist.Append();
    dsLinkedTourist.FieldByName(BookField::TouristId)->SetValue(A.TouristId);
    dsLinkedTourist.FieldByName("Action")->SetAsInteger(A.Action);
    dsLinkedTourist.FieldByName("SelectedAction")->SetAsInteger(A.Action);
    dsLinkedTourist.FieldByName(BookField::TouristTypeId)->SetValue(VarIsEmptyValue(A.TouristTypeId) ? Variant::Null() : A.TouristTypeId);
    dsLinkedTourist.FieldByName("NeedProcessed")->SetAsBoolean(true);
    dsLinkedTourist.Post();
  }
  if (dsLinkedTourist.IsEmpty()) return false;
  const bool Confirmed = OnCorrectLinkedOrders ? OnCorrectLinkedOrders(dsLinkedTourist)
                                               : ShowLinkedOrderCorrectDialog(dsLinkedTourist, OrderType(), this,
                                                                              LinkedOrderDialogTexts());
  if (Confirmed) {
    ApplyLinkedTouristChanges();
    PostOrder();
  }
  return true;
}

TvkoLinkedOrderDialogTexts TvkoOrderItemEditBox::LinkedOrderDialogTexts() {
  TvkoLinkedOrderDialogTexts Texts;
  TDataSet* D = GetDataFrame() ? GetDataFrame()->GetDataSet() : nullptr;
  if (D && D->Active() && !D->IsEmpty()) {
    try {
      if (OrderType() == 103) Texts.LinkedOrderText = GetTransferOrderDetailText(false, *D, VkcCurrentLanguage());
      if (OrderType() == 104) Texts.LinkedOrderText = GetServiceOrderDetailText(false, *D, VkcCurrentLanguage());
    } catch (const std::exception&) {
      // Without the lookups the text names nothing: the order is shown as a new one.
    }
  }
  // The linked order opens read-only in a window of its own; a new one opens nothing.
  if (!Texts.LinkedOrderText.empty()) Texts.OpenLinkedOrder = [this] { ShowOrderViewOnly(); };
  Texts.TouristName = [this](const Variant& Id) { return TouristFullName(Id); };
  Texts.TouristTypeName = [](const Variant& Id) {
    TpulCustomClientDataSet* Types = FindVkcLookup("cdsTouristTypeLookup");
    if (!Types || !Types->Active()) return std::string();
    std::u16string Name;
    GetReferenceName(Types, Id, VkcCurrentLanguage(), true, "name_multilanguage", "shortname", Name);
    return WideToUtf8(Name);
  };
  return Texts;
}

void TvkoOrderItemEditBox::ApplyLinkedTouristChanges() {
  TDataSet* Tourists = DataSetOf(GetTouristDataFrame());
  int32_t Row = 0;
  for (dsLinkedTourist.First(); !dsLinkedTourist.Eof(); dsLinkedTourist.Next()) {
    ++Row;
    if (!IsTrue(dsLinkedTourist.FieldByName("NeedProcessed")->Value())) continue;
    const Variant TouristId = dsLinkedTourist.FieldByName(BookField::TouristId)->Value();
    switch (VarToIntOrZero(dsLinkedTourist.FieldByName("SelectedAction")->Value())) {
      case ltaAddTourist: {
        std::string ErrorText;
        if (!CheckPlaceCount(Row, ErrorText)) {
          ShowWarning(ErrorText);
          return;
        }
        if (!AddTourist(false, TouristId, dsLinkedTourist.FieldByName(BookField::TouristTypeId)->Value())) return;
        break;
      }
      case ltaDeleteTourist:
        if (Tourists && Tourists->Locate(BookField::TouristId, TouristId, {})) DeleteCurrentTourist();
        break;
      case ltaAvoidTourist:
        if (Tourists && Tourists->Locate(BookField::TouristId, TouristId, {})) AvoidSelectedDetails();
        break;
      default:
        break;
    }
  }
}

void TvkoOrderItemEditBox::CheckLinkedTouristsClick() {
  try {
    if (CheckLinkedTourists()) return;
    // Nothing to agree in this order alone: the orders of the same link may still disagree together.
    int32_t Code = -1;
    bool Group = false;
    if (CheckLinkedOrderData(Code, Group))
      ShowLinkedOrderCheckResult(Code);
    else
      ShowInformation("Данный заказ уже согласован");
  } catch (const EAbort&) {
  } catch (const std::exception& E) {
    ShowError(E.what());
  }
}

// ---- linked orders annulled together -------------------------------------------------------------

bool TvkoOrderItemEditBox::CanAvoidLinkedOrder(const Variant& OrderNumber, bool ShowMessage) {
  TDataSet* All = nullptr;
  try {
    All = DataSetOf(GetOrderBookDataFrameAccess(Book())->GetAllOrderDataFrame());
  } catch (const std::exception&) {
  }
  const bool Sent = All && All->Active() && IsTrue(All->Lookup(BookField::OrderNumber, OrderNumber, "SentToSupplier"));
  const bool Permitted = IsOrderAvoidPermitted(OrderNumber);
  if (Permitted && !Sent) return true;
  if (ShowMessage) ShowError(LinkedOrderAvoidRefusal(Permitted, Sent));
  return false;
}

bool TvkoOrderItemEditBox::PrepareAvoidanceOrders(std::vector<Variant>& OrderNumbers,
                                                  std::vector<TvkoAvoidanceOrderRow>* Chosen) {
  auto Access = GetOrderBookDataFrameAccess(Book());
  std::shared_ptr<IvkoOrderBookInterchange> Interchange;
  try {
    Interchange = GetOrderBookInterchange(Book());
  } catch (const std::exception&) {
  }
  TDataSet* All = DataSetOf(Access->GetAllOrderDataFrame());
  std::vector<TvkoAvoidanceOrderRow> Rows;
  if (All && All->Active()) {
    const Variant BookNumber = FieldOf(BookDataSet(), BookField::DocNumber);
    const TBookmark Mark = All->GetBookmark();
    All->DisableControls();
    try {
      for (const Variant& Number : OrderNumbers) {
        if (!All->Locate(BookField::OrderNumber, Number, 0)) continue;  // no longer an order of the book
        TvkoAvoidanceOrderRow R;
        R.Id = FieldOf(All, BookField::OrderId);
        R.ServiceTypeId = FieldOf(All, BookField::ServiceTypeId);
        R.OrderNumber = FieldOf(All, BookField::OrderNumber);
        R.OrderDescription = VarToStr(FieldOf(All, BookField::Order));
        R.BeginDate = FieldOf(All, BookField::BeginDate);
        R.OBNumber = BookNumber;
        R.TimeZone = Variant::Null();
        R.ByAgreement = Variant::Null();
        // By agreement: transport always; a transfer of a transfer of the list; a hotel or service
        // order without a one-off supplier.
        auto OwnRow = [&](TpulCustomDataFrame* F, const char* Field) -> Variant {
          TDataSet* D = DataSetOf(F);
          if (!D || !D->Active() || !D->FindField(Field)) return Variant();
          return D->Lookup(BookField::Id, R.Id, Field);
        };
        switch (VarToIntOrZero(R.ServiceTypeId)) {
          case 1:
            if (Interchange) Interchange->GetAbodeTimeZone(R.Id, R.TimeZone);
            R.ByAgreement = Variant(VarIsEmptyValue(OwnRow(Access->GetAbodeOrderDataFrame(), BookField::OnceOnlySupplierId)));
            break;
          case 2:
            if (Interchange) Interchange->GetTranspTimeZone(R.Id, R.TimeZone);
            R.ByAgreement = Variant(true);
            break;
          case 3:
            if (Interchange) Interchange->GetTransferTimeZone(R.Id, R.TimeZone);
            R.ByAgreement = Variant(!VarIsEmptyValue(OwnRow(Access->GetTransferOrderDataFrame(), BookField::TransferId)));
            break;
          case 100:
            if (Interchange) Interchange->GetServiceTimeZone(R.Id, R.TimeZone);
            R.ByAgreement = Variant(VarIsEmptyValue(OwnRow(Access->GetServiceOrderDataFrame(), BookField::OnceOnlySupplierId)));
            break;
          default:
            break;
        }
        Rows.push_back(R);
      }
    } catch (...) {
      All->GotoBookmark(Mark);
      All->EnableControls();
      throw;
    }
    All->GotoBookmark(Mark);
    All->EnableControls();
  }
  TvkoOrderSelectDialog Dialog(this);
  Dialog.OrderFilter = [this](const Variant& Number, bool ShowMessage) { return CanAvoidLinkedOrder(Number, ShowMessage); };
  Dialog.SetOrders(Rows);
  const bool Confirmed = OnSelectLinkedOrders ? OnSelectLinkedOrders(Dialog) : Dialog.exec() == QDialog::Accepted;
  if (!Confirmed) return false;
  std::vector<Variant> Kept;
  if (Chosen) Chosen->clear();
  for (const TvkoAvoidanceOrderRow& R : Dialog.Orders())
    if (R.Selected) {
      Kept.push_back(R.OrderNumber);
      if (Chosen) Chosen->push_back(R);
    }
  OrderNumbers = Kept;
  return true;
}

void TvkoOrderItemEditBox::CollectLinkedOrders(const Variant& Id, int32_t Kind, std::initializer_list<const char*> Links,
                                               std::vector<Variant>& OrderNumbers, std::vector<int32_t>* NewNumbers) {
  auto Access = GetOrderBookDataFrameAccess(Book());
  TpulCustomDataFrame* BookFrame = Access ? Access->GetOrderBookDataFrame() : nullptr;
  TpulCustomClientDataSet* Orders = BookFrame ? GetOrderDataSetByType(*BookFrame->GetDataSet(), Kind) : nullptr;
  if (!Orders || !Orders->Active() || Orders->IsEmpty()) return;
  TpulClientDataSet C;
  C.CloneCursor(Orders, true);
  for (C.First(); !C.Eof(); C.Next()) {
    if (VarToBoolDef(FieldOf(&C, BookField::IsAvoided), false)) continue;
    bool Linked = false;
    for (const char* L : Links) Linked = Linked || (C.FindField(L) && VarSameValues(FieldOf(&C, L), Id));
    if (!Linked) continue;
    const Variant Number = FieldOf(&C, BookField::OrderNumber);
    bool Listed = false;
    for (const Variant& N : OrderNumbers) Listed = Listed || VarSameValues(N, Number);
    if (!Listed) OrderNumbers.push_back(Number);
    if (NewNumbers && IsRecordInserted(C)) NewNumbers->push_back(VarToIntOrZero(Number));
  }
}

// ---- the transfer offered after a hotel or transport order is saved --------------------------

bool TvkoOrderItemEditBox::OfferLinkedTransferOrder() {
  std::shared_ptr<IvkoOrderBookDataFrameAccess> Access;
  try {
    Access = GetOrderBookDataFrameAccess(Book());
  } catch (const std::exception&) {
    return false;
  }
  TDataSet* Abode = DataSetOf(Access->GetAbodeOrderDataFrame());
  TDataSet* Transp = DataSetOf(Access->GetTranspOrderDataFrame());
  TDataSet* Transfer = DataSetOf(Access->GetTransferOrderDataFrame());
  if (!Abode || !Transp || !Abode->Active() || !Transp->Active()) return false;
  auto Walk = [](TDataSet* D, const std::function<void()>& Visit) {
    if (!D || !D->Active()) return;
    const TBookmark Mark = D->GetBookmark();
    D->DisableControls();
    for (D->First(); !D->Eof(); D->Next()) Visit();
    D->GotoBookmark(Mark);
    D->EnableControls();
  };
  std::vector<TvkoLinkAbodeOrder> A;
  std::vector<TvkoLinkTranspOrder> T;
  std::vector<TvkoLinkTransferOrder> F;
  std::vector<TBookmark> AMarks, TMarks;
  Walk(Abode, [&] {
    A.push_back({FieldOf(Abode, BookField::Id), FieldOf(Abode, BookField::IsAvoided)});
    AMarks.push_back(Abode->GetBookmark());
  });
  Walk(Transp, [&] {
    T.push_back({FieldOf(Transp, BookField::Id), FieldOf(Transp, BookField::IsAvoided), FieldOf(Transp, BookField::BackTranspOrderId)});
    TMarks.push_back(Transp->GetBookmark());
  });
  Walk(Transfer, [&] {
    F.push_back({FieldOf(Transfer, BookField::LinkedDepartureAbodeOrderId), FieldOf(Transfer, BookField::LinkedArrivalAbodeOrderId),
                 FieldOf(Transfer, BookField::LinkedDepartureTranspOrderId), FieldOf(Transfer, BookField::LinkedArrivalTranspOrderId),
                 FieldOf(Transfer, BookField::IsAvoided)});
  });
  const TvkoLinkPair Pair = FindUnlinkedOrderPair(A, T, F);
  if (!Pair.Found()) return false;
  // Both datasets stand on the pair the transfer is offered for.
  Abode->GotoBookmark(AMarks[size_t(Pair.Abode)]);
  Transp->GotoBookmark(TMarks[size_t(Pair.Transp)]);
  bool Group = false, Individual = false;
  const TvkoTransferSearch Search =
      OnFindOfferedTransfer ? (OnFindOfferedTransfer(*Abode, *Transp, Group, Individual, OfferedTransferDirection)
                                   ? TvkoTransferSearch::Searched
                                   : TvkoTransferSearch::NoTransferPoint)
                            : FindOfferedTransfer(*Abode, *Transp, Group, Individual, OfferedTransferDirection);
  // A tour without an active transfer point carries no transfer: nothing is offered (neither a
  // question nor a transfer created unasked).
  if (Search == TvkoTransferSearch::NoTransferPoint) return false;
  if (Search == TvkoTransferSearch::Searched) {
    if (!Group && !Individual) return false;
    OfferedTransferType = Variant(Group ? 0 : 1);
  }
  return ConfirmWarning(VarToIntOrZero(OfferedTransferType) != 0 ? "Создать заказ индивидуального трансфера?"
                                                                 : "Создать заказ группового трансфера?");
}

void TvkoOrderItemEditBox::ArmLinkedTransferOffer(const Variant& OrderNumber) { FTransferArmed = OrderNumber; }

void TvkoOrderItemEditBox::BookApplied() {
  TvkoOrderBookServiceLinkBox::BookApplied();
  if (VarIsEmptyValue(FTransferArmed)) return;
  const Variant Number = FTransferArmed;
  FTransferArmed = Variant::Null();
  // After the save is over (a new book is read again first).
  QPointer<TvkoOrderItemEditBox> Self(this);
  PostponeCall(this, [Self, Number] {
    if (!Self) return;
    try {
      auto Interchange = std::dynamic_pointer_cast<IvkoOrderBookInterchange>(Self->Book());
      if (!Interchange || !Self->LocateOrder(Number) || !Self->OfferLinkedTransferOrder()) return;
      Interchange->AutoCreateTransferOrder(Self->OfferedTransferType, Self->OfferedTransferDirection);
    } catch (const EAbort&) {
    } catch (const std::exception& E) {
      ShowError(E.what());
    }
  });
}

TvkoTransferSearch TvkoOrderItemEditBox::FindOfferedTransfer(TDataSet& Abode, TDataSet& Transp, bool& Group,
                                                             bool& Individual, Variant& Direction) {
  Group = Individual = false;
  // The tour's transfer points; without them (or without the tour) the offer is made as it stands.
  std::vector<Variant> Points;
  try {
    const Variant TourId = FieldOf(BookDataSet(), BookField::TourId);
    if (VarIsEmptyValue(TourId)) return TvkoTransferSearch::NoTour;
    TvkoClone Tours(VkcOpenLookup("cdsTourLookup"));
    if (!Tours->Locate(BookField::Id, TourId, 0) || !Tours->FindField("vkc_TourPoint")) return TvkoTransferSearch::NoTour;
    TpulCustomClientDataSet* P = GetNestedDataSet(*Tours, "vkc_TourPoint");
    for (P->First(); !P->Eof(); P->Next())
      if (VarToIntOrZero(FieldOf(P, BookField::ServiceTypeId)) == 3 && !IsTrue(FieldOf(P, BookField::Inactive))) Points.push_back(FieldOf(P, BookField::Id));
  } catch (const std::exception&) {
    return TvkoTransferSearch::NoTour;
  }
  if (Points.empty()) return TvkoTransferSearch::NoTransferPoint;
  TgarClientDataSet Offers;
  Offers.SetProviderName(protTransport::vko_Transfer_OrderLoadEx.Name);
  ConnectLikeBook(dynamic_cast<TgarClientDataFrame*>(BookRootFrame()))(Offers);
  Variant PartnerOrgId;
  try {
    if (auto Common = GetOrderBookCommonData(Book())) Common->GetPartnerOrgId(PartnerOrgId);
  } catch (const std::exception&) {
    // Outside an editor there is no partner organisation to search for.
  }
  const Variant Null = Variant::Null();
  auto Search = [&](const Variant& Point, const Variant& Date, const Variant& DepPort, const Variant& DepHotel,
                    const Variant& ArrPort, const Variant& ArrHotel) {
    if (Offers.Active()) Offers.Close();
    Offers.Params().Clear();
    const std::pair<const char*, Variant> Values[] = {{BookField::TourPointId, Point},     {BookField::DepartureDate, Date},
                                                      {BookField::DeparturePortId, DepPort}, {BookField::DepartureHotelId, DepHotel},
                                                      {BookField::ArrivalPortId, ArrPort},   {BookField::ArrivalHotelId, ArrHotel},
                                                      {"CustomerOrgId", PartnerOrgId}};
    for (const auto& [Name, Value] : Values)
      Offers.Params()
          .CreateParam(std::string(Name) == BookField::DepartureDate ? ftDateTime : ftInteger, Name, ptInput)
          .SetValue(VarIsEmptyValue(Value) ? Null : Value);
    Offers.Open();
    return !Offers.IsEmpty();
  };
  for (const Variant& Point : Points) {
    // An arrival transfer from the port to the hotel, else a departure one back to the port.
    if (Search(Point, FieldOf(&Transp, BookField::ArrivalDateTime), FieldOf(&Transp, BookField::ArrivalPortId), Null, Null,
               FieldOf(&Abode, BookField::HotelId)))
      Direction = Variant(int32_t(2));
    else if (Search(Point, FieldOf(&Abode, BookField::EndDate), Null, FieldOf(&Abode, BookField::HotelId), FieldOf(&Transp, BookField::DeparturePortId),
                    Null))
      Direction = Variant(int32_t(0));
    else
      continue;
    for (Offers.First(); !Offers.Eof(); Offers.Next())
      (IsTrue(FieldOf(&Offers, "Individual")) ? Individual : Group) = true;
    if (Group) break;
  }
  return TvkoTransferSearch::Searched;
}

// ---- reservation results ------------------------------------------------------------------------

bool TvkoOrderItemEditBox::ApplyReservationResults(const TvkoReservationResultsList& Results) {
  try {
    for (const auto& R : Results) {
      const Variant Number = R->GetOrderNumber();
      const Variant Id = VarIsEmptyValue(Number) ? Variant::Null() : GetOrderIdByNumber(Number);
      if (VarIsEmptyValue(Id) || VarIsEmptyValue(Number))
        throw Exception("Не определен Id заказа или OrderNumber. Бронирование невозможно");
      if (!ApplyReservationResult(*R)) {
        RevertReservationResults();
        return false;
      }
    }
  } catch (...) {
    RevertReservationResults();
    throw;
  }
  if (!StoreReservationIds(Results)) return false;
  AfterReservationResultsApplied();
  return true;
}

bool TvkoOrderItemEditBox::StoreReservationIds(const TvkoReservationResultsList& Results) {
  for (const auto& R : Results) {
    if (!R->IsReserved()) continue;
    auto Storage = std::dynamic_pointer_cast<IvkoReservationStorage>(Book());
    if (!Storage)
      throw Exception("Для данного экземпляра TvkoOrderBookServiceLinkBox не присвоен интерфейс ReservationStorageInterface");
    const Variant Number = R->GetOrderNumber();
    Storage->AddReservation(GetOrderIdByNumber(Number), Number, R->GetReservationKey(), OrderType());
  }
  return true;
}

// ---- a view of the order ------------------------------------------------------------------------------

void TvkoOrderItemEditBox::InitializeViewOnly(TpulCustomDataFrame* OrderFrame) {
  FViewOnly = true;
  Initialize(OrderFrame, [] { return 0; }, [] { return Variant::Null(); }, [] {});
  // The header and the pages show and do not edit; a child enabled later by its box stays off with
  // its page, while the page tabs still turn.
  pMain->setEnabled(false);
  pActions->setEnabled(false);
  for (int I = 0; I < pcOrderDataDetail->count(); ++I) pcOrderDataDetail->widget(I)->setEnabled(false);
}

void TvkoOrderItemEditBox::ShowOrderViewOnly() {
  TDataSet* D = GetDataFrame() ? GetDataFrame()->GetDataSet() : nullptr;
  if (!D || !D->Active() || D->IsEmpty()) return;
  const Variant Number = D->FieldByName(BookField::OrderNumber)->Value();
  // Owned by this box: the view finds the book through it, and goes with it.
  std::unique_ptr<TpulForm> Form(TpulForm::Create<TpulForm>(this));
  Form->setObjectName("vkoOrderViewForm");
  Form->setWindowTitle(QString::fromStdString("Заказ " + VarToStr(Number)));
  Form->resize(width() > 0 ? width() : 900, height() > 0 ? height() : 600);
  auto* Layout = new QVBoxLayout(Form.get());
  auto* View = dynamic_cast<TvkoOrderItemEditBox*>(CreateOrderBox(OrderType(), Form.get()));
  if (!View) return;
  Layout->addWidget(View, 1);
  auto* Close = new QPushButton("Закрыть", Form.get());
  Close->setObjectName("bClose");
  Layout->addWidget(Close, 0, Qt::AlignRight);
  Form->SetCancelButton(Close);
  QObject::connect(Close, &QPushButton::clicked, Form.get(), [F = Form.get()] { F->SetModalResult(mrCancel); });
  View->InitializeViewOnly(GetDataFrame());
  View->LocateOrder(Number);
  Form->ShowModal();
  // The view lets go of the order's frames before the form goes.
  delete View;
}
