/*
 * Lets the user choose the services of a seat's trip and writes the choice back through the
 * service frame. ExecuteTranspOrderServiceDialog drives it: Load builds FRows and marks the
 * services already held, FillGrid shows them, and after acceptance the marked rows are compared
 * with the dataset. FRows holds the real state and the check boxes only mirror it, with user
 * changes going through SetMarked. Grid row and FRows index are the same number, so sorting the
 * grid would break the link.
 */
#include "orders/transport/vkoTranspOrderServiceDlg.h"

#include <QColor>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

#include "clientdata/pulDataFrame.h"
#include "clientdata/pulDBClient.h"
#include "clientdata/pulFieldText.h"
#include "framework/garLanguageManager.h"
#include "orders/model/vkoFieldShortcuts.h"
#include "orders/model/vkoOrderBookDataSets.h"
#include "runtime/pulVariants.h"
#include "tourism/boxes/vkcTripSetLoadBoxes.h"
#include "tourism/common/vkcCommonLookups.h"
#include "tourism/common/vkcNameTexts.h"
#include "protocol/protOrderBookData.h"
#include "protocol/protVkcCommon.h"

namespace BookField = protOrderBook::Field;
namespace LookupField = protVkcCommon::Field;

namespace {

using vko_fields::ValueOf;

// The order must match the header labels set in the constructor; colCount, being last, is the
// number of columns.
enum { colService, colServiceType, colNeedConfirm, colCount };

// Falls back step by step: the name in the current language, then the short name if that text is
// empty, and the id itself when the lookup or its row is not found.
std::string LookupText(const char* Lookup, const Variant& Id) {
  TpulCustomClientDataSet* L = FindVkcLookup(Lookup);
  if (!L || VarIsEmptyValue(Id)) return VarToTextDef(Id, "");
  if (!L->Active()) L->Open();
  TvkoClone C(*L);
  if (!C->Locate(LookupField::Id, Id, 0)) return VarToTextDef(Id, "");
  if (TField* F = C->FindField(LookupField::Name_MultiLanguage)) {
    const std::string Text = GetFieldTextIn(F, GetCurrentLanguage());
    if (!Text.empty()) return Text;
  }
  if (TField* F = C->FindField(LookupField::ShortName)) return VarToTextDef(F->Value(), "");
  return VarToTextDef(Id, "");
}

}  // namespace

TvkoTranspOrderServiceDialog::TvkoTranspOrderServiceDialog(QWidget* Parent) : QDialog(Parent) {
  setObjectName("TvkoTranspOrderServiceDialog");
  setWindowTitle("Добавление услуг");
  auto* V = new QVBoxLayout(this);
  SelectGridView = new QTableWidget(0, colCount, this);
  SelectGridView->setObjectName("SelectGridView");
  SelectGridView->setHorizontalHeaderLabels({"Услуга", "Тип услуги", "Требует подтверждения"});
  SelectGridView->verticalHeader()->setVisible(false);
  SelectGridView->setEditTriggers(QAbstractItemView::NoEditTriggers);
  SelectGridView->setSelectionBehavior(QAbstractItemView::SelectRows);
  SelectGridView->horizontalHeader()->setStretchLastSection(true);
  V->addWidget(SelectGridView, 1);
  auto* Buttons = new QHBoxLayout;
  bSelect = new QPushButton("Выбрать", this);
  bSelect->setObjectName("bSelect");
  bDeselect = new QPushButton("Отменить выбор", this);
  bDeselect->setObjectName("bDeselect");
  bOK = new QPushButton("OK", this);
  bOK->setObjectName("bOK");
  bOK->setDefault(true);
  bCancel = new QPushButton("Отмена", this);
  bCancel->setObjectName("bCancel");
  Buttons->addWidget(bSelect);
  Buttons->addWidget(bDeselect);
  Buttons->addStretch(1);
  Buttons->addWidget(bOK);
  Buttons->addWidget(bCancel);
  V->addLayout(Buttons);
  resize(471, 342);
  connect(bOK, &QPushButton::clicked, this, &QDialog::accept);
  connect(bCancel, &QPushButton::clicked, this, &QDialog::reject);
  // Mark is copied into each handler by an init-capture, because the loop's bindings are gone by
  // the time a button is clicked.
  for (auto [Button, Mark] : {std::pair{bSelect, true}, {bDeselect, false}})
    connect(Button, &QPushButton::clicked, this, [this, Mark = Mark] {
      // The current row is -1 while no cell is current, and then the buttons do nothing.
      if (SelectGridView->currentRow() >= 0) SetMarked(SelectGridView->currentRow(), Mark);
    });
  // The check box of a row is its mark.
  connect(SelectGridView, &QTableWidget::itemChanged, this, [this](QTableWidgetItem* Item) {
    // The signal comes for changes in any cell, but only the service column carries a check box.
    if (Item->column() != colService || Item->row() >= static_cast<int>(FRows.size())) return;
    const bool Checked = Item->checkState() == Qt::Checked;
    // Other changes of the item, such as its text, also arrive here; comparing with the row lets
    // only a real change of the box through.
    if (Checked != FRows[size_t(Item->row())].Marked) SetMarked(Item->row(), Checked);
  });
}

// One hook serves all dialogs of this class. It is returned by reference so that a caller can
// assign it, and it stays in force until assigned again.
std::function<int(TvkoTranspOrderServiceDialog&)>& TvkoTranspOrderServiceDialog::ExecHook() {
  static std::function<int(TvkoTranspOrderServiceDialog&)> Hook;
  return Hook;
}

void TvkoTranspOrderServiceDialog::Load(const TvkoTranspServiceParams& P, TvkcTripSetLoadBox& Trips, TDataSet* Services) {
  FRows.clear();
  TpulCustomClientDataSet* Lookup = FindVkcLookup("cdsServiceLookup");
  if (Lookup && !Lookup->Active()) Lookup->Open();
  if (Lookup) {
    TvkoClone C(*Lookup);
    for (C->First(); !C->Eof(); C->Next()) {
      const Variant Id = ValueOf(C.get(), LookupField::Id);
      // Only services the trip set offers for this trip, class and tourist type become rows.
      if (!Trips.HasServiceInTripSetForClass(P.TripId, P.TripSetId, Id, P.TransportClassId, P.TouristTypeId)) continue;
      TRow R;
      R.ServiceId = Id;
      R.ServiceTypeId = ValueOf(C.get(), LookupField::ServiceTypeId);
      R.IsNeedConfirm = Trips.IsServiceNeedConfirm(P.TripId, P.TripSetId, Id);
      R.IsNecessary = Trips.IsServiceNecessary(P.TripId, P.TripSetId, Id);
      R.IncludeToVoucher = Trips.IsServiceIncludedToVoucher(P.TripId, P.TripSetId, Id);
      // Null means that no confirmation is needed, false that it is still awaited. The value goes
      // unchanged into the new service record.
      R.IsConfirmed = R.IsNeedConfirm ? Variant(false) : Variant::Null();
      FRows.push_back(R);
    }
  }
  // The seat's services start chosen.
  if (Services && Services->Active()) {
    // The scan runs on the frame's own dataset, so the bookmark brings its cursor back afterwards.
    const TBookmark Mark = Services->GetBookmark();
    // Annulled services do not count as chosen. The marks are set directly and not through
    // SetMarked, so a service already held raises no confirmation question and a locked one can
    // start marked.
    for (Services->First(); !Services->Eof(); Services->Next())
      if (!VarToBoolOrFalse(ValueOf(Services, BookField::IsAvoided)))
        for (TRow& R : FRows)
          if (VarSameValues(R.ServiceId, ValueOf(Services, BookField::ServiceId))) R.Marked = true;
    Services->GotoBookmark(Mark);
  }
  FillGrid();
}

void TvkoTranspOrderServiceDialog::FillGrid() {
  // Without the block, placing the items would run the itemChanged handler as if the user had
  // clicked.
  const QSignalBlocker Block(SelectGridView);
  SelectGridView->setRowCount(static_cast<int>(FRows.size()));
  for (int I = 0; I < static_cast<int>(FRows.size()); ++I) {
    const TRow& R = FRows[size_t(I)];
    auto* Service = new QTableWidgetItem(QString::fromStdString(LookupText("cdsServiceLookup", R.ServiceId)));
    Service->setFlags(Service->flags() | Qt::ItemIsUserCheckable);
    Service->setCheckState(R.Marked ? Qt::Checked : Qt::Unchecked);
    auto* Type = new QTableWidgetItem(QString::fromStdString(LookupText("cdsServiceTypeLookup", R.ServiceTypeId)));
    auto* Confirm = new QTableWidgetItem(R.IsNeedConfirm ? "Да" : "Нет");
    // A necessary service reads as one that is not removed.
    if (R.IsNecessary)
      for (QTableWidgetItem* Item : {Service, Type, Confirm}) Item->setBackground(QColor(0xE0, 0xF0, 0xE0));
    // The check state set above stays visible, but the user can no longer click it.
    if (IsSelectionLocked(I)) Service->setFlags(Service->flags() & ~Qt::ItemIsUserCheckable);
    SelectGridView->setItem(I, colService, Service);
    SelectGridView->setItem(I, colServiceType, Type);
    SelectGridView->setItem(I, colNeedConfirm, Confirm);
  }
  SelectGridView->resizeColumnsToContents();
}

bool TvkoTranspOrderServiceDialog::IsSelectionLocked(int Row) const {
  // A row outside the list counts as not locked, so a caller must check the range itself, as
  // SetMarked does.
  return Row >= 0 && Row < static_cast<int>(FRows.size()) && FRows[size_t(Row)].IsNecessary && !MayRemoveNecessary;
}

bool TvkoTranspOrderServiceDialog::SetMarked(int Row, bool Marked) {
  if (Row < 0 || Row >= static_cast<int>(FRows.size())) return false;
  TRow& R = FRows[size_t(Row)];
  bool Changed = R.Marked != Marked && !IsSelectionLocked(Row);
  // The question comes only when a permitted change would really mark the row; removing a mark or
  // repeating one asks nothing.
  if (Changed && Marked && R.IsNeedConfirm) Changed = ConfirmContinue("Заказ услуги  перевозки  требует подтверждения.", true);
  if (Changed) R.Marked = Marked;
  const QSignalBlocker Block(SelectGridView);
  // The box is set from the row even when nothing changed: a click has already flipped it, so
  // after a declined question it must be turned back. The block above keeps this from calling the
  // handler again.
  if (QTableWidgetItem* Item = SelectGridView->item(Row, colService)) Item->setCheckState(R.Marked ? Qt::Checked : Qt::Unchecked);
  return Changed;
}

bool ExecuteTranspOrderServiceDialog(TpulCustomDataFrame* ServiceFrame, const TvkoTranspServiceParams& Params,
                                     TvkcTripSetLoadBox& Trips, bool MayRemoveNecessary, QWidget* Parent) {
  TDataSet* Services = ServiceFrame ? ServiceFrame->GetDataSet() : nullptr;
  // Without a frame or its dataset there is nothing to write to, so the dialog is not even shown.
  if (!Services) return false;
  TvkoTranspOrderServiceDialog Dialog(Parent);
  Dialog.MayRemoveNecessary = MayRemoveNecessary;
  Dialog.Load(Params, Trips, Services);
  int Result = QDialog::Rejected;
  // A set hook takes the place of the modal loop and supplies the result itself.
  if (TvkoTranspOrderServiceDialog::ExecHook()) {
    Dialog.show();
    Result = TvkoTranspOrderServiceDialog::ExecHook()(Dialog);
  } else {
    Result = Dialog.exec();
  }
  // Up to this point no service record has been added or deleted, so cancelling leaves the order
  // as it was.
  if (Result != QDialog::Accepted) return false;
  // Fields the dataset does not have are passed over silently.
  auto Set = [Services](const char* Name, const Variant& V) {
    if (TField* F = Services->FindField(Name)) F->SetValue(V);
  };
  // The unannulled services no longer chosen go; the chosen ones not yet held come.
  for (Services->First(); !Services->Eof();) {
    // Annulled records are kept whatever is marked. With 5 and 8 held and 8 and 12 marked, this
    // loop deletes 5 and keeps 8, and the next one adds 12.
    bool Keep = VarToBoolOrFalse(ValueOf(Services, BookField::IsAvoided));
    for (const auto& R : Dialog.Rows())
      if (R.Marked && VarSameValues(R.ServiceId, ValueOf(Services, BookField::ServiceId))) Keep = true;
    // The cursor moves on only past a kept record: a deletion brings the following record to the
    // cursor, and a further Next would skip it.
    if (Keep)
      Services->Next();
    else if (!ServiceFrame->Delete())
      return false;
  }
  for (const auto& R : Dialog.Rows()) {
    if (!R.Marked) continue;
    bool Held = false;
    // An annulled record of the same service does not count as held, so the service can be ordered
    // again beside it.
    for (Services->First(); !Services->Eof() && !Held; Services->Next())
      Held = !VarToBoolOrFalse(ValueOf(Services, BookField::IsAvoided)) && VarSameValues(R.ServiceId, ValueOf(Services, BookField::ServiceId));
    if (Held) continue;
    // A failure here or in Apply returns false, and the deletions and additions made before it are
    // not taken back here.
    if (!ServiceFrame->New()) return false;
    Set(BookField::ServiceId, R.ServiceId);
    Set(BookField::ServiceTypeId, R.ServiceTypeId);
    Set(BookField::OrderAmount, Variant(1));
    Set(BookField::IsNecessary, Variant(R.IsNecessary));
    Set(BookField::IncludeToVoucher, Variant(R.IncludeToVoucher));
    Set(BookField::IsConfirmed, R.IsConfirmed);
    Set(BookField::IsAvoided, Variant(false));
    if (!ServiceFrame->Apply()) {
      // Drops the record that could not be applied, so that the frame is not left with a
      // half-entered service.
      ServiceFrame->Cancel();
      return false;
    }
  }
  return true;
}
