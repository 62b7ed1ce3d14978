/*
 * Keeps an owner card's list of juridical persons in step with deletions made elsewhere, and keeps
 * the cards opened from it bound to it. A deletion notice puts an id into FDeleted, and the purge
 * takes the matching link rows out once the link frame browses; until then the ids wait. FFrames
 * holds borrowed pointers: a card leaves it through the callback given to Bind, and the destructor
 * unbinds those that remain.
 */
#include "tourism/cards/vkcJuridicalPersonOwnerEditFrm.h"

#include <algorithm>

#include "framework/garAutoRefresh.h"
#include "framework/garDataFrame.h"
#include "runtime/pulStrUtils.h"
#include "runtime/pulVariants.h"

TvkcJuridicalPersonOwnerEditFrame::TvkcJuridicalPersonOwnerEditFrame(QWidget* Owner) : TgarClientEditFrame(Owner) {
  RegisterAutoRefreshHandler(this, [this](const void*, const std::string& Tag, Variant& Keys, TgarAutoRefreshKind Kind) {
    if (Kind == arkDeleted && AnsiSameText(Tag, "vkc_JuridicalPerson")) NoteDeletedJuridicalPerson(Keys);
  });
}

TvkcJuridicalPersonOwnerEditFrame::~TvkcJuridicalPersonOwnerEditFrame() {
  UnregisterAutoRefreshHandler(this);
  // The cards still open belong to no owner any more.
  for (TvkcJuridicalPersonEditFrame* F : std::vector(FFrames)) F->Bind(0, nullptr, nullptr);
}

void TvkcJuridicalPersonOwnerEditFrame::NoteDeletedJuridicalPerson(const Variant& Key) {
  if (VarIsEmptyValue(Key)) return;
  // A composite key counts by its first element; a key that is no number becomes 0.
  const int32_t Id = VarToIntDef(VarIsArray(Key) ? VarArrayGet(Key, {0}) : Key, 0);
  if (std::find(FDeleted.begin(), FDeleted.end(), Id) == FDeleted.end()) FDeleted.push_back(Id);
  PurgeDeletedJuridicalPersons();
}

void TvkcJuridicalPersonOwnerEditFrame::PurgeDeletedJuridicalPersons() {
  TgarChildClientDataFrame* Links = GetJuridicalPersonLinkDataFrame();
  // Rows are deleted only while the frame browses, so a row being edited is left alone and the ids
  // stay noted for a later call.
  if (!Links || Links->State() != TpulDataFrameState::dsBrowse || FDeleted.empty()) return;
  TDataSet* D = Links->GetDataSet();
  if (!D || !D->Active()) return;
  TpulCustomDataFrame::DisableFrameControls(Links);
  auto Saved = TpulCustomDataFrame::SaveFrameStateForUpdate(Links);
  try {
    for (D->First(); !D->Eof();) {
      const int32_t Id = VarToIntDef(D->FieldByName("JuridicalPersonId")->Value(), 0);
      // Delete moves the cursor to the following record, so Next is called only for a row that
      // stays; calling both would skip a row.
      if (std::find(FDeleted.begin(), FDeleted.end(), Id) != FDeleted.end())
        D->Delete();
      else
        D->Next();
    }
    FDeleted.clear();
  } catch (...) {
    TpulCustomDataFrame::RestoreFrameStateAfterUpdate(Links, Saved);
    TpulCustomDataFrame::EnableFrameControlsAndNotify(Links);
    throw;
  }
  TpulCustomDataFrame::RestoreFrameStateAfterUpdate(Links, Saved);
  TpulCustomDataFrame::EnableFrameControlsAndNotify(Links);
  Links->NotifyFrameChanged();
}

void TvkcJuridicalPersonOwnerEditFrame::AddJuridicalPersonFrame(TvkcJuridicalPersonEditFrame* Frame, int OwnerType,
                                                                TvkcJuridicalPersonOwnerEvent OnOwner) {
  Frame->Bind(OwnerType, std::move(OnOwner), [this](TvkcJuridicalPersonEditFrame* F) {
    FFrames.erase(std::remove(FFrames.begin(), FFrames.end(), F), FFrames.end());
  });
  FFrames.push_back(Frame);
}
