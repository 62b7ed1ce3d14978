/*
 * Opens the edit frame of a non-standard service for an order box and lets the box's Setup
 * callback prepare it. Both overloads first check that the frame's class is registered, then wrap
 * Setup in an Init callback that casts the new frame to the service interface. The frame opens
 * through the sub-document found by walking up the box's parents, or by class name when there is
 * none. The overload with a Key also watches the frame's state, to tell a save from a cancel.
 */
#include "orders/editor/vkoNonstandardServiceFrameIntf.h"

#include <QWidget>

#include <memory>

#include "framework/garAppFramework.h"
#include "framework/ui/garDocOpen.h"
#include "framework/ui/garForms.h"
#include "runtime/pulClassRegistry.h"
#include "runtime/pulRtlUtils.h"
#include "runtime/pulStrUtils.h"

namespace {

// The sub-document of the document whose editor holds the box.
TgarApplicationDocument* SubDocumentOf(QWidget* Box, const char* Name) {
  // The search goes outwards from the box itself: a frame without a document, or a document
  // without such a child, passes it on to the next parent. A child of the right name that is not a
  // document ends it with null.
  for (QWidget* W = Box; W; W = W->parentWidget()) {
    auto* Frame = dynamic_cast<TgarCustomEditFrame*>(W);
    TgarApplicationDocument* Document = Frame ? Frame->GetApplicationDocument() : nullptr;
    if (!Document) continue;
    for (TgarApplicationItem* I : Document->GetChildren())
      if (AnsiSameText(I->Name(), Name)) return dynamic_cast<TgarApplicationDocument*>(I);
  }
  return nullptr;
}

}  // namespace

bool OpenNonstandardServiceDocument(QWidget* Box, const TvkoNonstandardServiceDocument& SubDocument,
                                    const std::function<void(IvkoNonstandardServiceFrame& Frame)>& Setup) {
  if (!IsClassRegistered(SubDocument.FrameClass)) return false;
  const TgarEditFrameInit Init = [&](TgarCustomEditFrame* Frame) {
    auto* Service = dynamic_cast<IvkoNonstandardServiceFrame*>(Frame);
    if (!Service) RaiseUnexpectedFailure();  // the form is freed and nothing opens
    Setup(*Service);
  };
  if (TgarApplicationDocument* Document = SubDocumentOf(Box, SubDocument.Name)) {
    Document->CheckGranted(spAdd);
    return CreateNewDocument(Document, nullptr, Init);
  }
  return CreateNewEditFrameInContext(SubDocument.FrameClass, true, Init, {}, {}, {});
}

bool OpenNonstandardServiceDocument(QWidget* Box, const TvkoNonstandardServiceDocument& SubDocument, const Variant& Key,
                                    const std::function<void(IvkoNonstandardServiceFrame& Frame)>& Setup) {
  if (!IsClassRegistered(SubDocument.FrameClass)) return false;
  // Shared: the form may go only after this returns.
  auto Saved = std::make_shared<bool>(false);
  const TgarEditFrameInit Init = [&](TgarCustomEditFrame* Frame) {
    auto* Service = dynamic_cast<IvkoNonstandardServiceFrame*>(Frame);
    if (!Service) RaiseUnexpectedFailure();
    // The frame edits the book's row: its apply is the save a cancel never reaches.
    Frame->OnStateChanged = [Saved, Frame](QObject*) {
      if (Frame->State() == TgarDataFrameState::dsApplied) *Saved = true;
    };
    // Setup must leave OnStateChanged alone: with another handler there Saved would stay false,
    // and a saved service would be answered with False.
    Setup(*Service);
  };
  bool Opened = false;
  if (TgarApplicationDocument* Document = SubDocumentOf(Box, SubDocument.Name)) {
    Document->CheckGranted(spEdit);
    Opened = EditDocument(Document, Key, true, false, true, nullptr, Init);
  } else {
    Opened = OpenEditFrameByName(SubDocument.FrameClass, Key, true, false, true, true, nullptr, Init);
  }
  // An edit that opened but was cancelled has Opened true and Saved false, so the answer is False.
  return Opened && *Saved;
}
