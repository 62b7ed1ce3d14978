/*
 * Creates new order book documents and, where a board has made a booking, passes the board's
 * packet to the editor through an Init callback. All openings go through one helper that picks the
 * way to create the editor; the callers differ only in what Init does and in what they return. The
 * two functions that return an editing interface also use Init to catch the editor, because the
 * opening call itself reports only success or failure.
 */
#include "availability/ui/vkoBoardOrderBook.h"

#include <QPointer>

#include "clientdata/pulDBClient.h"
#include "framework/ui/garDocOpen.h"
#include "orders/editor/vkoOrderBookEditFrm.h"
#include "orders/model/vkoReferenceBookItems.h"
#include "protocol/protOrderBookData.h"
#include "runtime/pulVariants.h"

// Reads the packet into a temporary dataset. Both conditions are needed: a packet with the number
// field but no record is not a book, and neither is one with records but no such field.
bool IsBoardBookPacket(const Variant& Packet) {
  if (VarIsEmptyValue(Packet)) return false;
  TpulClientDataSet D;
  D.SetData(Packet);
  D.Open();
  return !D.IsEmpty() && D.FindField(protOrderBook::Field::DocNumber) != nullptr;
}

namespace {

// A new order book document (the reference-book item, else the editor by its class), Init run on
// its editor before it starts.
bool OpenNewOrderBookDocument(const TgarEditFrameInit& Init, const std::string& EditFrameClass) {
  // Null when the item is not found or is not an application document. An explicit editor class is
  // still opened then, with the null passed along.
  auto* Document = dynamic_cast<TgarApplicationDocument*>(FindVkoReferenceBookItem("adOrderBook"));
  if (!EditFrameClass.empty())
    return OpenDocumentEditor(EditFrameClass, Variant::Null(), nullptr, Document, false, false, false, true, false, false, Init);
  if (Document) return CreateNewDocument(Document, nullptr, Init);
  return CreateNewEditFrameInContext("TvkoOrderBookEditFrame", false, Init, {}, {}, {});
}

}  // namespace

bool OpenBoardOrderBook(const Variant& Packet, int32_t CustomerType, bool CheckTouristTypes, const TGUID& LockDescriptor,
                        const std::string& EditFrameClass) {
  // The hand-over runs when the editor is made, before it starts on the new book.
  auto Init = [Packet, CustomerType, CheckTouristTypes, LockDescriptor](TgarCustomEditFrame* Frame) {
    auto* Editor = dynamic_cast<TvkoOrderBookEditFrame*>(Frame);
    if (!Editor) return;
    Editor->SetBoardReservationParams(Packet, Variant::Null(), CustomerType, CheckTouristTypes);
    Editor->SetBoardReservationHandler(LockDescriptor);
  };
  return OpenNewOrderBookDocument(Init, EditFrameClass);
}

std::shared_ptr<IvkoOrderBookEditing> OpenBoardOrderBookEditing(const Variant& Packet, int32_t CustomerType, bool CheckTouristTypes,
                                                                const std::string& EditFrameClass) {
  // Init writes to this local by reference, so it has to run before the opening call returns.
  // QPointer turns null by itself if the editor is destroyed meanwhile, which the check after the
  // opening relies on.
  QPointer<TvkoOrderBookEditFrame> Made;
  auto Init = [&Made, Packet, CustomerType, CheckTouristTypes](TgarCustomEditFrame* Frame) {
    Made = dynamic_cast<TvkoOrderBookEditFrame*>(Frame);
    if (!Made) return;
    Made->SetBoardReservationParams(Packet, Variant::Null(), CustomerType, CheckTouristTypes);
    // This variant takes no lock descriptor, so the editor gets a null one.
    Made->SetBoardReservationHandler(TGUID{});
  };
  // Made stays null when Init met a frame of another class, so a successful opening alone is not
  // enough to go on.
  if (!OpenNewOrderBookDocument(Init, EditFrameClass) || !Made) return nullptr;
  return std::dynamic_pointer_cast<IvkoOrderBookEditing>(Made->BookInterface());
}

std::shared_ptr<IvkoOrderBookEditing> OpenNewOrderBook(const std::string& EditFrameClass) {
  QPointer<TvkoOrderBookEditFrame> Made;
  // Only catches the editor; no packet is handed over, so the book starts empty.
  auto Init = [&Made](TgarCustomEditFrame* Frame) { Made = dynamic_cast<TvkoOrderBookEditFrame*>(Frame); };
  if (!OpenNewOrderBookDocument(Init, EditFrameClass) || !Made) return nullptr;
  return std::dynamic_pointer_cast<IvkoOrderBookEditing>(Made->BookInterface());
}
