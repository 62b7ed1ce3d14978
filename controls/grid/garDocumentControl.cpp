#include "garDocumentControl.h"

#include "pulDialogs.h"

namespace {
using S = TpulDataFrameState;
using A = TpulDataFrameAction;

const char* RefusalText(A Action) {
  switch (Action) {
    case A::daView: return "Просмотр документа '%s' запрещен";
    case A::daEdit: return "Изменение документа '%s' запрещено";
    case A::daNew: return "Создание нового документа '%s' запрещено";
    case A::daCopy: return "Копирование документа '%s' запрещено";
    default: return "Удаление документа '%s' запрещено";
  }
}

std::string Format1(const char* Pattern, const std::string& Arg) {
  std::string T = Pattern;
  if (auto P = T.find("%s"); P != std::string::npos) T.replace(P, 2, Arg);
  return T;
}
}  // namespace

TgarApplicationDocument* TgarDocumentControlEvents::CurrentDocumentOf(QObject* Sender, TgarCustomDataFrame* Frame) const {
  TgarApplicationDocument* D = Frame ? Frame->ApplicationDocument() : nullptr;
  if (OnGetCurrentRecordDocument) OnGetCurrentRecordDocument(Sender, Frame, D);
  return D;
}

TgarApplicationDocument* TgarDocumentControlEvents::NewDocumentOf(QObject* Sender, TgarCustomDataFrame* Frame,
                                                                 TgarNewDocumentList& Allowed,
                                                                 TgarApplicationDocument* Given) const {
  TgarApplicationDocument* D = Given ? Given : Allowed.GetCount() == 0 ? nullptr : Allowed.GetDocument(0);
  if (OnGetNewRecordDocument) OnGetNewRecordDocument(Sender, Frame, D);
  return D;
}

bool DataFrameEditing(const TpulCustomDataFrame* Frame) {
  return Frame && (Frame->State() == S::dsEdit || Frame->State() == S::dsNew || Frame->State() == S::dsCopy);
}

bool DocumentActionAllowed(TgarCustomDataFrame* Frame, TgarApplicationDocument* Document, TpulDataFrameAction Action,
                           const TgarNewDocumentList& AllowedNew) {
  const TpulDataFrameActions Bit = ActionBit(Action);
  bool Allowed;
  if (Frame) {
    const TpulDataFrameActions Effective = Frame->GetEffectiveAllowedActions();
    if (!Document || Document == Frame->ApplicationDocument())
      Allowed = (Effective & Bit) != 0;
    else if (!Frame->ApplicationDocument())
      Allowed = (Effective & Bit) && (Document->AllowedActions() & Bit);
    else
      Allowed = (Document->AllowedActions() & Bit) != 0;
  } else {
    Allowed = !Document || (Document->AllowedActions() & Bit);
  }
  return Allowed && !(Action == A::daNew && Document && !AllowedNew.Contains(Document));
}

uint8_t DocumentDisplayActionMode(TgarApplicationDocument* Document, TpulDataFrameAction Action, bool CanShow) {
  if (Action == A::daDelete || !Document) return amInplace;
  switch (Document->DisplayMode()) {
    case dmShow: return amShow;
    case dmShowModal: return amShowModal;
    default: return Action == A::daView && !CanShow ? amNone : amInplace;
  }
}

bool CheckDocumentAction(IgarDataControl& Control, TgarCustomDataFrame* Frame, TpulDataFrameAction Action,
                         TgarApplicationDocument* Document) {
  if (!Document) {
    ShowWarning("Документ не определен");
    return false;
  }
  if (Control.GetDocumentActionMode(Document, Action) == amNone) {
    ShowWarning(Format1(RefusalText(Action), Document->Caption()));
    return false;
  }
  if (Frame && Document == Frame->ApplicationDocument()) return Frame->IsActionAllowed(Action);
  return true;
}
