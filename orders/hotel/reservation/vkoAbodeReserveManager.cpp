/*
 * Keeps the chosen room counts as lines and brings the grid's quantity column into step with them.
 * Setting a line compares its context with the stored one; a new context can replace it, empty the
 * lines and queue a clear, which on the next loop turn rewrites the column from the lines of that
 * moment. Grid reads and writes pass through the free functions at the top, and a pass over a
 * whole column is closed by a scope object that posts the edit and has the view read again. Grids
 * are held by guarded pointers, so a queued call first checks that its grid still exists.
 */
#include "orders/hotel/reservation/vkoAbodeReserveManager.h"

#include <QWidget>

#include "controls/grid/garGridDBDataController.h"
#include "controls/pulApplication.h"
#include "controls/pulVclUtils.h"
#include "runtime/pulVariants.h"

// ---- grid access -----------------------------------------------------------------------------------

Variant GetReserveGridValue(TgarGridDBDataController* Controller, int RecordIndex, int ItemIndex) {
  // An item of -1, as ReserveGridItemByFieldName gives for a field without a column, reads as
  // Null.
  if (!Controller || ItemIndex < 0 || ItemIndex >= Controller->ColumnCount()) return Variant::Null();
  return Controller->GetValue(RecordIndex, Controller->Column(ItemIndex));
}

void SetReserveGridValue(TgarGridDBDataController* Controller, int RecordIndex, int ItemIndex, const Variant& Value) {
  if (!Controller || ItemIndex < 0 || ItemIndex >= Controller->ColumnCount()) return;
  TgarGridColumn* Column = Controller->Column(ItemIndex);
  if (Column->IsUnbound()) {
    // The column's owner keeps the values; a record the view does not show is set all the same.
    if (Column->OnSetUnboundValue) Column->OnSetUnboundValue(Controller, RecordIndex, Value);
    return;
  }
  // A bound column is written through the model, so a record without a valid index there keeps its
  // value.
  const QModelIndex Cell = Controller->IndexOfRecord(RecordIndex, ItemIndex);
  if (Cell.isValid()) Controller->setData(Cell, QVariant::fromValue(Value), TgarGridDBDataController::ValueRole);
}

int ReserveGridItemByFieldName(TgarGridDBDataController* Controller, const std::string& FieldName) {
  if (!Controller) return -1;
  TgarGridColumn* Column = Controller->ColumnByFieldName(FieldName);
  return Column ? Controller->IndexOfColumn(Column) : -1;
}

namespace {

// One pass over the column: the edit of a bound column is posted at the end, and the view reads the
// column again (unbound values change behind the model's back).
class TColumnUpdate {
public:
  // The destructor uses the controller unchecked, so ValidItem has to hold before one of these is
  // made.
  TColumnUpdate(TgarGridDBDataController* Controller, int ItemIndex) : FController(Controller), FItem(ItemIndex) {}
  ~TColumnUpdate() {
    if (FController->IsEditing()) {
      // An exception leaving a destructor would end the program, so a failed post is reported here
      // and the view is still told to read the column again.
      try {
        FController->Post();
      } catch (...) {
        ApplicationHandleCurrentException();
      }
    }
    const int Rows = FController->rowCount();
    // With 5 rows the signal spans rows 0 to 4; with none there is no last row to name.
    if (Rows > 0) emit FController->dataChanged(FController->index(0, FItem), FController->index(Rows - 1, FItem));
  }

private:
  TgarGridDBDataController* FController;
  int FItem;
};

bool ValidItem(TgarGridDBDataController* Controller, int ItemIndex) {
  return Controller && ItemIndex >= 0 && ItemIndex < Controller->ColumnCount();
}

}  // namespace

// ---- TvkoToClearDataControllerAllQuantitiesInfo ---------------------------------------------------

void TvkoToClearDataControllerAllQuantitiesInfo::Setup(TgarGridDBDataController* Controller, int ItemIndex) {
  // The guarded pointer turns null if the grid is destroyed before the queued Execute, which then
  // does nothing.
  FDataController = Controller;
  FItemIndex = ItemIndex;
}

TgarGridDBDataController* TvkoToClearDataControllerAllQuantitiesInfo::DataController() const { return FDataController; }

void TvkoToClearDataControllerAllQuantitiesInfo::Execute() {
  TgarGridDBDataController* C = FDataController;
  if (!ValidItem(C, FItemIndex)) return;
  TColumnUpdate Update(C, FItemIndex);
  // Cells that are already empty are skipped, so nothing is written to them.
  for (int R = 0; R < C->RecordCount(); ++R)
    if (!VarIsEmptyValue(GetReserveGridValue(C, R, FItemIndex))) SetReserveGridValue(C, R, FItemIndex, Variant::Null());
}

// ---- TvkoAbodeReserveManager ---------------------------------------------------------------------

TvkoAbodeReserveManager::TvkoAbodeReserveManager(QWidget* Owner)
    : QObject(Owner), FClearAllInfo(new TvkoToClearDataControllerAllQuantitiesInfo(this)) {
  ForgetPendingClear();
}

TvkoAbodeReserveManager::~TvkoAbodeReserveManager() {
  // The queued calls name this object, so both are withdrawn before it goes.
  CancelPostponedMethodCall(TNotifyMethod::Of(this, &TvkoAbodeReserveManager::ClearOtherQuantities));
  CancelPostponedMethodCall(TNotifyMethod::Of(this, &TvkoAbodeReserveManager::ClearAllQuantities));
}

bool TvkoAbodeReserveManager::CanChange() {
  bool Allow = true;
  // Without a handler the change is allowed.
  if (OnCanChange) OnCanChange(this, Allow);
  return Allow;
}

void TvkoAbodeReserveManager::Changed() {
  if (OnChange) OnChange(this);
}

int TvkoAbodeReserveManager::SetLineQuantity(int32_t Data, const Variant& BeginDateExact, int64_t Key,
                                             const Variant& OrderAmount, const Variant& HotelQuotaId,
                                             const Variant& BlockId, const Variant& TourId, const Variant& TourPointId,
                                             int32_t Quantity, int QuantityItemIndex,
                                             TgarGridDBDataController* DataController, int32_t RecordIndex,
                                             bool KeepOtherLines) {
  if (!CanChange()) return -1;
  // Taking rooms back returns before the context is compared, so it drops no line of another key.
  // Delete asks OnCanChange a second time when the key has a line.
  if (Quantity == 0) {
    DeleteByKey(Key);
    return -1;
  }
  // Two empty blocks are the same block; the tour point never changes the context.
  const bool BothWithoutBlock = VarIsEmptyValue(BlockId) && VarIsEmptyValue(FBlockId);
  const bool ContextChanged = (!BothWithoutBlock && !VarSameValues(BlockId, FBlockId)) ||
                              !VarSameValues(BeginDateExact, FBeginDateExact) ||
                              !VarSameValues(OrderAmount, FOrderAmount) ||
                              !VarSameValues(HotelQuotaId, FHotelQuotaId) || !VarSameValues(TourId, FTourId);
  // Say row 5 holds 2 rooms and row 7 gets 3 with another quota: the line of row 5 goes, row 7
  // becomes the only line, and the queued clear later blanks row 5's cell and writes 3 for row 7.
  // With KeepOtherLines only the stored context changes; in the request mode not even that.
  if (ContextChanged && !FRequestMode) {
    FBlockId = BlockId, FHotelQuotaId = HotelQuotaId, FOrderAmount = OrderAmount;
    FBeginDateExact = BeginDateExact, FTourId = TourId, FTourPointId = TourPointId;
    if (!KeepOtherLines) {
      FLines.clear();
      FPendingController = DataController;
      FPendingItemIndex = QuantityItemIndex;
      const TNotifyMethod Clear = TNotifyMethod::Of(this, &TvkoAbodeReserveManager::ClearOtherQuantities);
      // One clear is enough: it works on the latest pending values.
      CancelPostponedMethodCall(Clear);
      PostponeMethodCall(this, Clear);
    }
  }
  // Looked up after the possible emptying above, since an index taken earlier could point past the
  // end. A line that already has the key is overwritten in place.
  int Index = IndexOf(Key);
  if (Index < 0) {
    FLines.emplace_back();
    Index = int(FLines.size()) - 1;
  }
  TvkoAbodeReserveLine& L = FLines[size_t(Index)];
  L.Data = Data, L.Key = Key, L.Quantity = Quantity, L.DataController = DataController, L.RecordIndex = RecordIndex;
  Changed();
  return Index;
}

void TvkoAbodeReserveManager::Clear() {
  FLines.clear();
  Changed();
}

void TvkoAbodeReserveManager::Assign(const TvkoAbodeReserveManager* Other) {
  if (!Other) return;
  // Listeners are told twice, first with the lines empty and then with the copied ones.
  // OnCanChange is not asked.
  Clear();
  FLines = Other->FLines;
  Changed();
}

void TvkoAbodeReserveManager::Delete(int Index) {
  if (!CanChange() || Index < 0 || Index >= Count()) return;
  FLines.erase(FLines.begin() + Index);
  Changed();
}

void TvkoAbodeReserveManager::DeleteByKey(int64_t Key) {
  const int Index = IndexOf(Key);
  if (Index >= 0) Delete(Index);
}

int TvkoAbodeReserveManager::IndexOf(int64_t Key) const {
  for (int I = Count() - 1; I >= 0; --I)
    if (FLines[size_t(I)].Key == Key) return I;
  return -1;
}

void TvkoAbodeReserveManager::AddLineQuantity(int Index, int32_t Delta) {
  if (Index < 0 || Index >= Count()) return;
  // A line brought to 0 this way stays in the list, unlike one set to 0 by SetLineQuantity.
  FLines[size_t(Index)].Quantity += Delta;
  Changed();
}

Variant TvkoAbodeReserveManager::GetLineQuantity(int32_t RecordIndex, int64_t Key) const {
  const int Index = IndexOf(Key);
  if (Index >= 0) return Variant(FLines[size_t(Index)].Quantity);
  for (const TvkoAbodeReserveLine& L : FLines)
    if (L.RecordIndex == RecordIndex) return Variant(L.Quantity);
  return Variant::Null();
}

int32_t TvkoAbodeReserveManager::TotalQuantity() const {
  int32_t Sum = 0;
  for (const TvkoAbodeReserveLine& L : FLines) Sum += L.Quantity;
  return Sum;
}

void TvkoAbodeReserveManager::ClearAllQuantities(QObject* Sender) {
  // A null sender or one of another class is ignored, because the cast gives null for both.
  if (auto* Info = qobject_cast<TvkoToClearDataControllerAllQuantitiesInfo*>(Sender)) Info->Execute();
}

void TvkoAbodeReserveManager::PostponeClearAllQuantities(TgarGridDBDataController* Controller, int ItemIndex) {
  // One info object serves all calls, so a second call before the loop turns replaces the first
  // target, and the cancel below keeps a single run queued.
  FClearAllInfo->Setup(Controller, ItemIndex);
  const TNotifyMethod Clear = TNotifyMethod::Of(this, &TvkoAbodeReserveManager::ClearAllQuantities);
  CancelPostponedMethodCall(Clear);
  PostponeMethodCall(FClearAllInfo, Clear);
}

void TvkoAbodeReserveManager::ClearOtherQuantities(QObject*) {
  TgarGridDBDataController* C = FPendingController;
  const int Item = FPendingItemIndex;
  // Forgotten before the column is written, so that a clear queued by a handler during the writes
  // keeps its own pending values.
  ForgetPendingClear();
  if (!ValidItem(C, Item)) return;
  TField* IdField = C->DataSet() ? C->DataSet()->FindField("Id") : nullptr;
  TColumnUpdate Update(C, Item);
  // The grid shows the lines as they are when the loop turns: rooms typed or taken back since the
  // clear was queued count, not those of the line that queued it.
  for (int R = 0; R < C->RecordCount(); ++R) {
    const Variant Id = C->GetFieldValue(R, IdField);
    const int Line = VarIsNumeric(Id) ? IndexOf(VarToInt64OrZero(Id)) : -1;
    // The grid is compared too, as the same Id may have a line set from another grid; such a row
    // is blanked here.
    if (Line >= 0 && FLines[size_t(Line)].DataController == C)
      SetReserveGridValue(C, R, Item, Variant(FLines[size_t(Line)].Quantity));
    else if (!VarIsEmptyValue(GetReserveGridValue(C, R, Item)))
      SetReserveGridValue(C, R, Item, Variant::Null());
  }
}

void TvkoAbodeReserveManager::ForgetPendingClear() {
  FPendingController = nullptr;
  FPendingItemIndex = -1;
}
