#include "garFrameworkUI.h"

#include "garAppEditDlg.h"
#include "garAppEditFm.h"
#include "garPrint.h"
#include "garWinAppFramework.h"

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
