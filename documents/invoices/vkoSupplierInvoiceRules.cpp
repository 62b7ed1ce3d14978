/*
 * Decides supplier invoice questions from values passed in, without keeping state between calls.
 * Most functions are plain tests on variants, where an empty amount or status counts as zero. The
 * order key functions all rely on the position of a key in SupplierOrderKeyFields, so that array,
 * the argument order and the codes from 101 up must change together. Only the search for invoices
 * sharing an order touches a dataset, and it moves the cursor while reading.
 */
#include "documents/invoices/vkoSupplierInvoiceRules.h"

#include <iterator>

#include "clientdata/DB.h"
#include "documents/invoices/vkoBaseDocumentRules.h"
#include "runtime/pulFormat.h"
#include "runtime/pulVariants.h"
#include "protocol/protDocuments.h"

namespace DocField = protDocuments::Field;

int32_t SupplierOrderType(const Variant& Abode, const Variant& Transp, const Variant& Transfer, const Variant& Service,
                          const Variant& Custom) {
  const Variant* Keys[] = {&Abode, &Transp, &Transfer, &Service, &Custom};
  for (int32_t I = 0; I < 5; ++I)
    if (!VarIsEmptyValue(*Keys[I])) return 101 + I;
  return 0;
}

const char* SupplierOrderKeyField(int32_t OrderType) {
  return OrderType >= 101 && OrderType <= 105 ? SupplierOrderKeyFields[OrderType - 101] : nullptr;
}

std::vector<int32_t> SupplierOfferedStatuses(const Variant& PayAmount) {
  if (VarToCurrOrZero(PayAmount) > Currency()) return {dsPartlyPaid, dsPaid};
  return {dsIssued, dsPartlyPaid, dsPaid};
}

TvkoSupplierPayment SupplierStatusAfterPayAmount(const Variant& Amount, const Variant& Total, int32_t OldStatus) {
  const Currency A = VarToCurrOrZero(Amount), T = VarToCurrOrZero(Total);
  // The test above zero keeps an invoice with a zero or empty total from becoming paid with
  // nothing entered: 0 of 0 falls through to dsIssued.
  if (!VarIsEmptyValue(Amount) && A >= T && A > Currency()) return {dsPaid, OldStatus != dsPaid};
  if (A > Currency()) return {dsPartlyPaid, false};
  return {dsIssued, false};
}

bool OrderNeedsSupplierInvoice(const TvkoWarningOrder& Order, bool BookBeyondFirstStatus) {
  if (VarToIntOrZero(Order.SupplierInvoiceStatus) != 2) return false;
  // This exclusion comes before the book's status is considered, so BookBeyondFirstStatus can't
  // bring such an order back.
  if (VarIsEmptyValue(Order.TourPointId) && VarToIntOrZero(Order.ServiceTypeId) == 2) return false;
  if (BookBeyondFirstStatus) return true;
  return Order.SentToSupplier && (!Order.IsNeedConfirmed || Order.IsConfirmed);
}

bool WarningOrdersPanelShown(const Variant& BookStatus, bool AnyOrder) {
  const int32_t S = VarToIntOrZero(BookStatus);
  return S != 9 && S != 10 && AnyOrder;
}

std::string SupplierContractText(const Variant& ContractNumber, const Variant& ContractDate, const Variant& OnceOnlyCard) {
  // A one-time card takes precedence even when a contract number and date are also filled.
  if (!VarIsEmptyValue(OnceOnlyCard)) return "Разовый: " + VarToStr(OnceOnlyCard);
  const std::string Date = VarIsEmptyValue(ContractDate) ? std::string() : FormatDateTime("dd.mm.yyyy", TDateTime(ContractDate.AsDouble()));
  return "№" + (VarIsEmptyValue(ContractNumber) ? std::string() : VarToStr(ContractNumber)) + " от " + Date;
}

TvkoSameOrderInvoices FindSameOrderInvoices(TDataSet& Invoices, const Variant& ThisId) {
  TvkoSameOrderInvoices Out;
  if (!Invoices.Active() || Invoices.IsEmpty()) return Out;
  const TBookmark Mark = Invoices.GetBookmark();
  Invoices.DisableControls();
  struct TRow {
    Variant Id;
    int32_t Status;
    std::vector<Variant> Keys;
  };
  std::vector<TRow> Rows;
  for (Invoices.First(); !Invoices.Eof(); Invoices.Next()) {
    TRow R{Invoices.FieldByName(DocField::Id)->Value(), VarToIntOrZero(Invoices.FieldByName(DocField::DocumentStatus)->Value()), {}};
    for (const char* F : SupplierOrderKeyFields) {
      TField* Fld = Invoices.FindField(F);
      // A missing field still adds a Null, keeping Keys aligned by index with
      // SupplierOrderKeyFields.
      R.Keys.push_back(Fld ? Fld->Value() : Variant::Null());
    }
    Rows.push_back(std::move(R));
  }
  // Return to the caller's record before controls are enabled again, so bound views don't settle
  // on the scan's last position.
  Invoices.GotoBookmark(Mark);
  Invoices.EnableControls();
  const TRow* This = nullptr;
  for (const TRow& R : Rows)
    if (VarSameValues(R.Id, ThisId)) This = &R;
  if (!This) return Out;
  for (size_t K = 0; K < std::size(SupplierOrderKeyFields); ++K) {
    const Variant& Key = This->Keys[K];
    if (VarIsEmptyValue(Key)) continue;
    std::vector<Variant> Ids;
    for (const TRow& R : Rows)
      if (!VarSameValues(R.Id, ThisId) && R.Status != dsAnnulled && !VarIsEmptyValue(R.Keys[K]) && VarSameValues(R.Keys[K], Key))
        Ids.push_back(R.Id);
    // An unshared key doesn't end the search: if AbodeOrderId 7 is unique but TranspOrderId 12
    // also appears on invoices 31 and 33, the result is TranspOrderId with those two Ids.
    if (Ids.empty()) continue;
    Out.Field = SupplierOrderKeyFields[K];
    Out.Key = Key;
    Out.Ids = std::move(Ids);
    break;
  }
  return Out;
}
