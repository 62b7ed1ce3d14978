#include "orders/editor/vkoNonstandardServiceFrameIntf.h"

#include <QWidget>

#include "framework/garAppFramework.h"
#include "framework/ui/garDocOpen.h"
#include "framework/ui/garForms.h"
#include "runtime/pulClassRegistry.h"
#include "runtime/pulRtlUtils.h"
#include "runtime/pulStrUtils.h"

namespace {

// The sub-document of the document whose editor holds the box.
TgarApplicationDocument* SubDocumentOf(QWidget* Box, const char* Name) {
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
