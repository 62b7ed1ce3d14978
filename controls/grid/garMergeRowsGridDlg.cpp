/*
 * Turns a grid selection into merge keys and shows the affected records. PrepareMerge reads the
 * keys from the source view, and Setup stores them and builds two filtered copies of that view,
 * which read the same data source. Sources are passed as plain QObject pointers, so each method
 * that takes one casts it first and has a fallback for a failed cast.
 */
#include "controls/grid/garMergeRowsGridDlg.h"

#include <QVBoxLayout>

#include "runtime/pulClassRegistry.h"
#include "clientdata/pulDBClient.h"
#include "controls/pulDialogs.h"
#include "runtime/pulVariants.h"

namespace {
TgarGridDBTableView* SourceView(QObject* Source) { return qobject_cast<TgarGridDBTableView*>(Source); }

// A read-only copy of the source view on a level of the dialog's grid.
TgarGridDBTableView* CopyView(TgarDataGridLevel* Level, TgarGridDBTableView* Source,
                              std::function<bool(const Variant& Key)> Accept) {
  // Painting stays off until the copy is complete. The key fields and the filter are in place
  // before the data source, because the filter compares record keys.
  auto* V = new TgarGridDBTableView;
  V->setObjectName(Level->objectName() + "View");
  Level->SetView(V);
  V->setUpdatesEnabled(false);
  V->AssignFrom(Source);
  V->OptionsData.Editing = V->OptionsData.Appending = V->OptionsData.Inserting = V->OptionsData.Deleting = false;
  TgarGridDBDataController* C = V->DataController();
  TgarGridDBDataController* S = Source->DataController();
  // The copies never move the view's current record.
  C->SetSyncWithDataSet(false);
  C->SetKeyFieldNames(S->KeyFieldNames());
  C->RecordFilter = [Accept = std::move(Accept)](TgarGridDBDataController* Sender, int Record) {
    return Accept(Sender->GetRecordKey(Record));
  };
  C->SetDataSource(S->DataSource());
  C->Rebuild();
  V->setUpdatesEnabled(true);
  return V;
}
}  // namespace

TgarMergeRowsGridDialog::TgarMergeRowsGridDialog(QWidget* Owner) : TgarMergeRowsDialog(Owner) {
  setObjectName("MergeRowsGridDialog");
  resize(640, 390);
  setMinimumSize(390, 280);
  // The cast is unchecked: the client area's layout must be a QVBoxLayout.
  auto* Layout = static_cast<QVBoxLayout*>(ClientArea()->layout());
  dgMerge = new TgarDataGrid(ClientArea());
  dgMerge->setObjectName("dgMerge");
  glMerge = dgMerge->AddLevel();
  glMerge->setObjectName("glMerge");
  dgDest = new TgarDataGrid(ClientArea());
  dgDest->setObjectName("dgDest");
  dgDest->setMaximumHeight(90);
  glDest = dgDest->AddLevel();
  glDest->setObjectName("glDest");
  // The duplicates under their label, the kept record under its own (after the arrow).
  Layout->insertWidget(Layout->indexOf(lMerge) + 1, dgMerge, 1);
  Layout->insertWidget(Layout->indexOf(lDest) + 1, dgDest);
}

// The focused record becomes DestKey and need not be selected itself: with focus on record 4,
// selecting 2, 4, 7 or just 2, 7 gives the keys of 2 and 7. If only the focused record is
// selected, or nothing has focus, the user is warned, Keys ends empty and DestKey is left as it
// was.
bool TgarMergeRowsGridDialog::PrepareMerge(QObject* Source, Variant& DestKey, std::vector<Variant>& Keys) {
  Keys.clear();
  if (TgarGridDBTableView* V = SourceView(Source)) {
    const int Focused = V->FocusedRecordIndex();
    if (Focused >= 0) {
      for (int R : V->SelectedRecords(false))
        if (R != Focused) Keys.push_back(V->DataController()->GetRecordKey(R));
      if (!Keys.empty()) {
        DestKey = V->DataController()->GetRecordKey(Focused);
        return true;
      }
    }
  }
  Keys.clear();
  ShowWarning(
      "Для выполнения операции слияния записей справочника необходимо отметить одну или несколько записей, "
      "которые являются дублями некоторой записи справочника, на эту исходную запись необходимо установить фокус, "
      "сделав ее текущей");
  return false;
}

void TgarMergeRowsGridDialog::GetKeyFieldNames(QObject* Source, std::string& Names) {
  TgarGridDBTableView* V = SourceView(Source);
  Names = V ? V->DataController()->KeyFieldNames() : std::string();
}

// Tag stays empty unless the view's dataset is a TpulCustomClientDataSet, which supplies its table
// name.
void TgarMergeRowsGridDialog::GetRefreshTag(QObject* Source, std::string& Tag) {
  Tag.clear();
  TgarGridDBTableView* V = SourceView(Source);
  if (auto* D = V ? dynamic_cast<TpulCustomClientDataSet*>(V->DataController()->DataSet()) : nullptr)
    D->GetTableName(Tag);
}

QObject* TgarMergeRowsGridDialog::GetSource() { return glDest->View(); }

void TgarMergeRowsGridDialog::Setup(QObject* Source, const Variant& DestKey, const std::vector<Variant>& Keys) {
  // Stored before the view check, so GetDestKey and GetMergeKeys answer even for a source that is
  // not a grid view.
  FDestKey = DestKey;
  FMergeKeys = Keys;
  TgarGridDBTableView* V = SourceView(Source);
  if (!V) return;
  // Both filters capture the keys by value, since they run again on later rebuilds, after the
  // arguments may be gone.
  CopyView(glDest, V, [Dest = DestKey](const Variant& K) { return VarSameValues(K, Dest); });
  CopyView(glMerge, V, [Keys](const Variant& K) {
    for (const Variant& M : Keys)
      if (VarSameValues(K, M)) return true;
    return false;
  });
}

void RegisterMergeRowsGridDialog() {
  RegisterClass<TgarMergeRowsGridDialog, QWidget, QWidget>("TgarMergeRowsGridDialog");
}

void UnregisterMergeRowsGridDialog() { UnregisterClassFactory("TgarMergeRowsGridDialog"); }
