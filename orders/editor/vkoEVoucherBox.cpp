/*
 * Shows the book's voucher number in a read-only field whose button runs OnOpen. It also holds the
 * shared slot for the voucher editor's opener and the rule for when the strip is visible.
 */
#include "orders/editor/vkoEVoucherBox.h"

#include <QHBoxLayout>

#include "clientdata/DB.h"
#include "controls/grid/garEditProperties.h"
#include "controls/grid/garDBCtrls.h"
#include "runtime/pulVariants.h"

TvkoEVoucherBox::TvkoEVoucherBox(QWidget* Parent) : QGroupBox("Электронная путевка", Parent) {
  setObjectName("vkoEVoucherBox");
  auto* L = new QHBoxLayout(this);
  eEVoucher = new TgarDBButtonEdit(this);
  eEVoucher->setObjectName("eEVoucher");
  // Read only: the number is the register's; the button (the editor's own) opens the voucher.
  eEVoucher->Properties()->SetReadOnly(true);
  // Without OnOpen a click does nothing.
  eEVoucher->OnButtonClick = [this](TgarCustomEdit*, int) {
    if (OnOpen) OnOpen();
  };
  L->addWidget(eEVoucher);
}

void TvkoEVoucherBox::SetDataSource(TDataSource* Book) {
  eEVoucher->DataBinding()->SetDataSource(Book);
  eEVoucher->DataBinding()->SetDataField("EVoucherNumber");
}

// The opener is empty until one is assigned through this reference, so test it before calling: an
// empty std::function throws.
TvkoEVoucherEditorOpener& EVoucherEditorOpener() {
  static TvkoEVoucherEditorOpener Opener;
  return Opener;
}

// With neither person nor contract the result is false, even if voucher rows exist.
bool EVoucherBoxVisible(const Variant& PersonId, const Variant& ContractId, bool IsEVoucher, bool HasVoucherRows) {
  return (!VarIsEmptyValue(PersonId) || !VarIsEmptyValue(ContractId)) && (IsEVoucher || HasVoucherRows);
}
