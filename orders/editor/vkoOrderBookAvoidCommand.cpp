#include "orders/editor/vkoOrderBookAvoidCommand.h"

#include "clientdata/pulDataFrame.h"
#include "controls/pulDialogs.h"
#include "orders/editor/vkoOrderBookEditFrm.h"
#include "orders/model/vkoOrderBookIntf.h"
#include "orders/model/vkoReferenceBookItems.h"
#include "orders/verify/ui/vkoOrderBookAvoidanceDlg.h"
#include "runtime/pulExceptions.h"
#include "framework/garLanguageManager.h"
#include "runtime/pulMultiLanguage.h"

namespace {

// The annulment values leave the row again, whatever else the edit holds.
void ClearAvoidance(TDataSet* Book) {
  if (!Book || (Book->State() != dsEdit && Book->State() != dsInsert)) return;
  for (const char* Name : {"OrderBookOperation", "_PenaltyInfoData", "_AvoidanceDateTime"})
    if (TField* F = Book->FindField(Name)) F->Clear();
}

}  // namespace

bool AvoidOrderBookInEditor(TvkoOrderBookEditFrame& Editor) {
  auto Access = GetOrderBookDataFrameAccess(Editor.BookInterface());
  TpulCustomDataFrame* Root = Access ? Access->GetOrderBookDataFrame() : nullptr;
  if (!Root) return false;
  TDataSet* Book = nullptr;
  try {
    if (!Root->IsEditing() && !Root->Edit()) return false;
    Book = Root->GetDataSet();
    if (!ExecuteOrderBookAvoidance({}, *Access, GetApplicationEnvironmentKind() == 1, LanguageIdToCode(GetCurrentLanguage())))
      return false;
    if (Editor.Apply()) return true;
  } catch (const EAbort&) {
  } catch (const std::exception& E) {
    ShowError(E.what());
  }
  ClearAvoidance(Book);
  return false;
}
