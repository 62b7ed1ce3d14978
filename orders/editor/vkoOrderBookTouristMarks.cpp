// The editor's annulled marks of the book's tourists.
#include <algorithm>

#include "orders/editor/vkoOrderBookEditFrm.h"
#include "orders/model/vkoOrderBookFrameTree.h"
#include "orders/model/vkoOrderBookRootFrame.h"
#include "orders/model/vkoOrderBookDataSets.h"
#include "orders/model/vkoOrderBookTouristMarks.h"
#include "protocol/protOrderBookData.h"
#include "runtime/pulVariants.h"

namespace BookField = protOrderBook::Field;

// Marks a tourist as avoided when his key is not among those CollectHeldTouristIds gathers from
// the book: with 11 and 12 held, tourist 13 is marked. A new book is left alone.
void TvkoOrderBookEditFrame::RecomputeTouristAnnulledMarks() {
  if (FBook->BookFrame().State() == TpulDataFrameState::dsNew) return;
  TpulCustomDataFrame* Frame = FBook->GetTouristDataFrame();
  auto* Tourists = Frame ? dynamic_cast<TpulCustomClientDataSet*>(Frame->GetDataSet()) : nullptr;
  if (!Tourists || !Tourists->Active() || !Tourists->FindField(BookField::IsAvoided)) return;
  // The walk below edits and posts this same data set, so an open edit is applied first; if that
  // is refused, no mark is touched.
  if (Frame->IsEditing() && !Frame->Apply()) return;
  const std::vector<Variant> Held = CollectHeldTouristIds(*FBook->BookFrame().GetDataSet());
  // The mark is the editor's own reading of the book: no change of it.
  const bool Logging = Tourists->LogChanges();
  TpulCustomDataFrame::DisableFrameControls(Frame);
  std::unique_ptr<TpulUpdateDataSetSavedData> Saved = TpulCustomDataFrame::SaveFrameStateForUpdate(Frame);
  // Runs on the normal and the failing path alike, so the frame's state, its controls and the
  // logging switch come back either way.
  auto Restore = [&] {
    TpulCustomDataFrame::RestoreFrameStateAfterUpdate(Frame, Saved);
    TpulCustomDataFrame::EnableFrameControlsAndNotify(Frame);
    Tourists->SetLogChanges(Logging);
  };
  try {
    Tourists->SetLogChanges(false);
    for (Tourists->First(); !Tourists->Eof(); Tourists->Next()) {
      const Variant Id = Tourists->FieldByName(BookField::Id)->Value();
      const bool Avoided = std::none_of(Held.begin(), Held.end(), [&](const Variant& X) { return VarSameValues(X, Id); });
      TField* Mark = Tourists->FieldByName(BookField::IsAvoided);
      // A Null mark is written even when the result is false, so each row ends with an explicit
      // value.
      if (!Mark->IsNull() && Mark->AsBoolean() == Avoided) continue;
      Tourists->Edit();
      Mark->SetValue(Variant(Avoided));
      Tourists->Post();
    }
  } catch (...) {
    Restore();
    throw;
  }
  Restore();
}
