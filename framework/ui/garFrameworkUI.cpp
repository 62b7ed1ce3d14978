#include "framework/ui/garFrameworkUI.h"

#include "framework/ui/garAppEditDlg.h"
#include "framework/ui/garAppEditFm.h"
#include "framework/garPrint.h"
#include "framework/ui/garWinAppFramework.h"

void InitializeFrameworkUI() {
  ModalEditFormClass() = [] { return static_cast<TgarEditForm*>(TpulForm::Create<TgarApplicationEditDialog>()); };
  NonModalEditFormClass() = [] { return static_cast<TgarEditForm*>(TpulForm::Create<TgarApplicationEditForm>()); };
  PrintManager().SetPrintImageList(DesktopImages()->ilPrint);
  PrintManager().CopyImage = [](TpulImageList* Target, TpulImageList* Source, int Index) {
    return Target->Add(Source->GetPixmap(Index));
  };
}

void FinalizeFrameworkUI() {
  ModalEditFormClass() = nullptr;
  NonModalEditFormClass() = nullptr;
  if (PrintManagerExists()) {
    PrintManager().SetPrintImageList(nullptr);
    PrintManager().CopyImage = nullptr;
  }
  FreeDesktopImages();
}
