#include "orders/model/vkoOrderBookRootFrame.h"

#include "runtime/pulExceptions.h"

bool TvkoOrderBookRootFrame::OpenDataSet(TState IntendedState, bool Reopen) {
  FNewFromPacket = false;
  if (IntendedState != TState::dsNew || !HasNewBookPacket()) return TgarClientDataFrame::OpenDataSet(IntendedState, Reopen);
  // The packet is taken once, whether it opens or not: a refused packet does not come back with
  // the next new book.
  const Variant Packet = FNewBookPacket;
  FNewBookPacket = Variant();
  TgarFrameClientDataset* D = FrameDataSet();
  // The book shown before goes with its fields while the controls still hear of it: bound to the
  // packet's new fields afterwards, no control is left reading a field that is gone.
  if (D->Active()) D->Close();
  TpulCustomDataFrame::DisableFrameControls(this);
  try {
    // The detail frames open their nested datasets on the packet's record after this.
    D->SetData(Packet);
    if (!D->Active() || D->IsEmpty()) throw Exception("Пакет заявки не содержит заявки");
  } catch (...) {
    TpulCustomDataFrame::EnableFrameControlsAndNotify(this, deLayoutChange);
    throw;
  }
  TpulCustomDataFrame::EnableFrameControlsAndNotify(this, deLayoutChange);
  FNewFromPacket = true;
  return true;
}

void TvkoOrderBookRootFrame::DoNew() {
  if (!FNewFromPacket) {
    TgarClientDataFrame::DoNew();
    return;
  }
  // The packet's book is the new record: no empty one is appended; a cancel goes back to the
  // packet as it came.
  TgarFrameClientDataset* D = FrameDataSet();
  FSavePoint = D->SavePoint();
  D->First();
  for (int I = 0; I < GetDetailFrameCount(); ++I) {
    RefreshLinks(GetDetailFrame(I), true);
    GetDetailFrame(I)->SendDataEvent(deLayoutChange, nullptr);
  }
  FlushOpenNotification(TState::dsNew);
  D->Edit();
}
