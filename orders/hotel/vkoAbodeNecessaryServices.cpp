// The necessary services the book's hotel orders lack: the editor's command (the difference, the
// hotel orders' dialog, each chosen item written into its order through the order's box) and the
// box's writing of one item.
#include <QApplication>

#include <algorithm>
#include <memory>

#include "boards/clusters/vkcDataSetStructInfo.h"
#include "clientdata/pulDBClient.h"
#include "clientdata/pulDataFrame.h"
#include "orders/editor/vkoOrderBookEditFrm.h"
#include "orders/hotel/vkoAbodeOrderEditBx.h"
#include "orders/hotel/vkoOrderBookAbodeOrderNecessaryServiceDlg.h"
#include "orders/model/vkoFieldShortcuts.h"
#include "orders/model/vkoNecessaryServicesDiff.h"
#include "orders/model/vkoOrderBookDataSets.h"
#include "orders/model/vkoOrderBookFrameTree.h"
#include "orders/model/vkoOrderBookIntf.h"
#include "orders/model/vkoOrderBookRootFrame.h"
#include "orders/model/vkoReferenceBookItems.h"
#include "runtime/pulCodePage.h"
#include "protocol/protOrderBookData.h"
#include "runtime/pulMultiLanguage.h"
#include "runtime/pulVariants.h"
#include "tourism/common/vkcCommonLookups.h"

namespace BookField = protOrderBook::Field;
using vko_fields::Put;
using vko_fields::ValueOf;

namespace {

// Drops the time of day, so 46539.75 and 46539 compare as the same day; an empty value gives 0.
double DayOfValue(const Variant& V) { return VarIsEmptyValue(V) ? 0 : std::floor(VarToFloatOrZero(V)); }

}  // namespace

// Writes one item into the order the box stands on. It returns false when the frames are missing,
// the order cannot be edited, pending changes cannot be applied or the room is not found.
bool TvkoOrderBookAbodeOrderEditBox::WriteNecessaryServiceRecord(const TvkoCustomOrderBookNecessaryServicesSnapshotRecord& Record) {
  TpulCustomDataFrame *Rooms = RoomFrame(), *Places = PlaceFrame();
  if (!Rooms || !Places || (!OrderEditing() && !GetDataFrame()->Edit())) return false;
  // Pending edits are applied before the Locate calls below move the cursor off the edited row;
  // places go before the room that holds them.
  if ((Places->IsEditing() && !Places->Apply()) || (Rooms->IsEditing() && !Rooms->Apply())) return false;
  TDataSet *R = Rooms->GetDataSet(), *P = Places->GetDataSet();
  if (!R->Locate(BookField::Id, Record.GetValue("RoomId"), 0)) return false;
  const Variant Packet = Record.GetValue("AbodePacketId"), Service = Record.GetValue("ServiceId");
  const Variant Type = Record.GetValue("ServiceTypeId"), Amount = Record.GetValue("OrderAmount");
  const double Begin = DayOfValue(Record.GetValue("BeginDate")), End = DayOfValue(Record.GetValue("EndDate"));
  const bool IsPacket = !VarIsEmptyValue(Packet);
  // Loads the runs of the current room or place into a temporary data set, changes them there and
  // hands the whole set back through the board's own apply methods.
  auto Write = [&](int32_t Kind) {
    auto Runs = CreateAbodeClasterDataSet(Kind == bkPackets ? 0 : 1);
    PrepareBoardSelection(Kind, *Runs);
    // For a period of 1 to 8 June, a run of 1 to 5 June is within it but not strictly, as it
    // shares the first day; one of 2 to 7 June is both.
    auto Within = [&](bool Strictly) {
      const double B = DayOfValue(ValueOf(Runs.get(), "BeginDate")), E = DayOfValue(ValueOf(Runs.get(), "EndDate"));
      return B >= Begin && E <= End && (!Strictly || (B != Begin && E != End));
    };
    bool Stretched = false;
    for (Runs->First(); !Runs->Eof(); Runs->Next()) {
      if (IsPacket && Within(false)) {
        // The packet's run within the period gives way to the necessary one.
        Runs->Delete();
        // Only the first such run is removed. Stretched stays false, so the necessary packet is
        // appended below.
        break;
      }
      if (!IsPacket && Within(true) && VarSameValues(ValueOf(Runs.get(), "ServiceId"), Service) &&
          VarSameValues(ValueOf(Runs.get(), "ServiceTypeId"), Type)) {
        // The same service in a shorter run is widened to the full period instead of getting a
        // second run over the same days: 2 to 7 June becomes 1 to 8 June, with the amount of the
        // item.
        Runs->Edit();
        Put(*Runs, "ClasterState", Variant(int32_t(2)));
        Put(*Runs, "BeginDate", Variant(TDateTime(Begin)));
        Put(*Runs, "EndDate", Variant(TDateTime(End)));
        Put(*Runs, "OrderAmount", Amount);
        Runs->Post();
        Stretched = true;
        break;
      }
    }
    // Packets always come here, services only when no run was widened.
    if (!Stretched) {
      Runs->Append();
      Put(*Runs, "ClasterState", Variant(int32_t(1)));
      if (IsPacket) {
        Put(*Runs, "AbodePacketId", Packet);
      } else {
        Put(*Runs, "ServiceId", Service);
        Put(*Runs, "ServiceTypeId", Type);
      }
      Put(*Runs, "BeginDate", Variant(TDateTime(Begin)));
      Put(*Runs, "EndDate", Variant(TDateTime(End)));
      Put(*Runs, "OrderAmount", Amount);
      Put(*Runs, "IsNecessary", Variant(true));
      Put(*Runs, "IsAvoided", Variant(false));
      Runs->Post();
    }
    return Kind == bkPackets ? ApplyPacketBoardResult(*Runs) : ApplyServiceBoardResult(*Runs, Kind == bkTouristServices);
  };
  bool Done = true;
  // Packets and services with tourists are written place by place; a service that names no tourist
  // belongs to the room and is written once.
  if (IsPacket || !Record.Tourists().empty()) {
    for (int32_t Tourist : Record.Tourists()) {
      // A tourist who has no place here is passed over without making the result false.
      if ((Places->IsEditing() && !Places->Apply()) || !P->Locate(BookField::TouristId, Variant(Tourist), 0)) continue;
      // Write stands before Done, so one tourist's failure does not keep the next from being
      // written.
      Done = Write(IsPacket ? bkPackets : bkTouristServices) && Done;
    }
  } else {
    Done = Write(bkRoomServices);
  }
  return Done;
}

// Returns true when at least one item was written, false when nothing is lacking or the dialog is
// cancelled. Throws when no hotel order box can be reached for an item's order.
bool OrderAbodeNecessaryServices(TvkoOrderBookEditFrame& Editor) {
  const std::shared_ptr<IInterface> Book = Editor.BookInterface();
  std::unique_ptr<TvkoCustomOrderBookNecessaryServicesSnapshot> Snapshot =
      BuildNecessaryServicesDiff(Book, Book, LanguageIdToCode(VkcCurrentLanguage()));
  if (!Snapshot || Snapshot->GetCount() == 0) return false;
  TDataSet* Root = Editor.Book().BookFrame().GetDataSet();
  TvkoOrderBookAbodeOrderNecessaryServiceDialog Dialog(ValueOf(Root, BookField::DocNumber), &Editor);
  TpulCustomClientDataSet* Tourists = GetTouristDataSet(*Root);
  auto TouristName = [Tourists](int32_t Id) {
    if (!Tourists || !Tourists->Active()) return std::string();
    // The search runs on a clone, so the book's tourist data set keeps its current row while the
    // dialog asks for names.
    TvkoClone C(*Tourists);
    if (!C->Locate(BookField::Id, Variant(Id), 0)) return std::string();
    return WideToUtf8(GetMLText(ValueOf(C.get(), BookField::FullName_multilanguage), VkcCurrentLanguage()));
  };
  const bool CanDelete = HasVkoReferenceBookPrivilege("asoOrderBookDeleteNecessaryService", 1);
  // The dialog takes the unchecked items out of the snapshot, so the loop below meets just the
  // confirmed ones.
  if (!RunNecessaryServiceDialog(Dialog, *Snapshot, TouristName, CanDelete)) return false;
  bool Written = false;
  Variant Previous;
  TvkoOrderBookAbodeOrderEditBox* Box = nullptr;
  for (int32_t I = 0; I < Snapshot->GetCount(); ++I) {
    const TvkoCustomOrderBookNecessaryServicesSnapshotRecord& R = Snapshot->GetItem(I);
    const Variant Number = R.GetValue("OrderNumber");
    if (I == 0 || !VarSameValues(Number, Previous)) {
      // Gives null when no box is open or the open one belongs to another kind of order.
      auto Current = [&Editor] {
        return Editor.HasCurrentOrderBox() ? dynamic_cast<TvkoOrderBookAbodeOrderEditBox*>(Editor.GetCurrentOrderBox()) : nullptr;
      };
      // The hotel orders' page already shown only moves to the order.
      Box = Current();
      if (!Box || !Box->LocateOrder(Number)) {
        Editor.OpenOrder(Number, 0);
        // Opening an order may put another box in place, so the pointer is fetched anew.
        Box = Current();
      }
      if (!Box) throw Exception(SvkoCannotOpenOrder);
      Previous = Number;
    }
    if (Box->WriteNecessaryServiceRecord(R)) Written = true;
    // Writing an item puts the order into editing; it is applied here, before the next item may
    // move the box to another order.
    if (TpulCustomDataFrame* F = Box->GetDataFrame(); F && F->IsEditing()) F->Apply();
  }
  return Written;
}
