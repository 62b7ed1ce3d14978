/*
 * Fills the drop-down menus of toolbar buttons bound to new-document and print actions, and
 * carries out a frame's print, export and design operations. One action can serve several frames,
 * so a mark stored on the action records who filled its menus last, and the IfNeeded functions
 * refill only when that filler, the document list or the frame's stale flag has changed. Menu
 * items are made per button and tagged MenuMade so that the next fill can delete them. Print and
 * design operations check rights first, then run between DoBeforePrint and DoAfterPrint, which
 * also call a process-wide list of registered handlers.
 */
#include "framework/ui/garFramePrint.h"

#include <QApplication>

#include <algorithm>

#include "framework/garAppFramework.h"
#include "framework/garPrint.h"
#include "controls/pulActions.h"
#include "controls/pulApplication.h"
#include "controls/pulBar.h"
#include "runtime/pulFormat.h"
#include "controls/pulImageList.h"
#include "runtime/pulStrUtils.h"
#include "controls/pulVclUtils.h"

namespace {

constexpr const char* OwnMarkName = "_79FD5B7A_E73B_46FE_8EAE_92EC656BC622";

// Remembers which frame filled an action's drop-down last.
class TOwnMarkComponent : public QObject {
public:
  // The action is the Qt parent, so the mark is deleted along with it. The class has no Q_OBJECT,
  // so findChild cannot tell it from other QObject children by type, and the lookup rests on this
  // object name.
  explicit TOwnMarkComponent(QObject* Owner) : QObject(Owner) { setObjectName(OwnMarkName); }
  // Becomes null when the filler is destroyed, so a new frame allocated at the same address is not
  // mistaken for the old one.
  QPointer<QObject> Filler;
};

// Finds the mark among the action's direct children or creates it on first use, so the result is
// never null.
TOwnMarkComponent* MarkOf(QAction* Action) {
  auto* M = Action->findChild<TOwnMarkComponent*>(OwnMarkName, Qt::FindDirectChildrenOnly);
  return M ? M : new TOwnMarkComponent(Action);
}

// Collects the buttons showing this action that are in drop-down style and have a menu assigned;
// the same action may sit on several bars, and each such button gets its own items.
std::vector<TpulBarButton*> DropDownButtons(QAction* Action) {
  std::vector<TpulBarButton*> R;
  ForEachBarItemOfAction(Action, [&](TpulBarItem* Item) {
    auto* B = qobject_cast<TpulBarButton*>(Item);
    if (B && B->ButtonStyle() == bsDropDown && B->DropDownMenu()) R.push_back(B);
  });
  return R;
}

// Submenus are emptied before their own item is handled, so shared items nested inside are
// unlinked rather than left in a submenu about to be deleted.
void EmptyMenu(TpulBarItemLinks* Links) {
  for (TpulBarItemLink* L : Links->Links()) {
    TpulBarItem* Item = L->Item();
    if (auto* Sub = qobject_cast<TpulBarSubItem*>(Item)) EmptyMenu(Sub->ItemLinks());
    // Items made for the menu go with it; shared items only leave it.
    if (Item->property("MenuMade").toBool()) delete Item;
    else Links->Remove(L);
  }
}

struct THandlers {
  std::vector<std::pair<const void*, TgarPrintHandler>> Before, After;
};

// The function-local static is built on first call, so handlers can be registered even from static
// initializers in other units.
THandlers& PrintHandlers() {
  static THandlers H;
  return H;
}

// Appends the copy command as a new group at the end of the menu. The copy action is looked up in
// the same action list: event 1007 pairs with 1015, any other event with 1014. When the list holds
// no such action, no button is added.
void AddCopyButton(TpulBarButton* DropDown, TpulCustomAction* Action, IgarParentContext* Context) {
  const int CopyEvent = Action->Event() == 1007 ? 1015 : 1014;
  TpulCustomAction* CopyAction = FindActionByEvent(Action->ActionList(), CopyEvent);
  if (!CopyAction) return;
  auto* Copy = new TpulBarButton(DropDown->parent(), DropDown->Manager());
  Copy->setProperty("MenuMade", true);
  Copy->setObjectName("bbDocumentCopyItem");
  Copy->SetAction(CopyAction);
  if (Context) {
    // Context is a plain pointer to an interface, so its lifetime is watched through the QObject
    // behind it; once that object is gone, or if there was none, the click does not touch Context.
    QPointer<QObject> Guard(Context->GetContextObject());
    Copy->OnClick = [Context, Guard](QObject*) {
      if (Guard) Context->GetParentValue();
    };
  }
  DropDown->DropDownMenu()->ItemLinks()->Add(Copy)->SetBeginGroup(true);
}

// Makes one button that creates Document. With a context, the click hands the document to
// NewDocument; without one, it executes the action itself. A document named Invoice yields an
// object name of bbNew_Invoice.
void AddDocumentButton(TpulBarButton* DropDown, TpulCustomAction* Action, TgarApplicationDocument* Document,
                       IgarParentContext* Context) {
  auto* B = new TpulBarButton(DropDown->parent(), DropDown->Manager());
  try {
    B->setProperty("MenuMade", true);
    B->setObjectName(QString::fromStdString("bbNew_" + Document->Name()));
    B->SetCaption(Document->Caption());
    const bool Sub = dynamic_cast<TgarApplicationSubDocument*>(Document) != nullptr;
    B->SetHint(Format(Sub ? "Создать новую строку '%s'" : "Создать новый документ '%s'", {Variant(Document->Caption())}));
    // Document, context object and action are each held through a watching pointer, because the
    // menu can outlive them between two fills.
    TComponentPtr<TgarApplicationDocument> Doc(Document);
    QPointer<QObject> Guard(Context ? Context->GetContextObject() : nullptr);
    QPointer<TpulCustomAction> Own(Action);
    B->OnClick = [Doc, Context, Guard, Own](QObject*) {
      if (Context) {
        if (Guard && Doc) Context->NewDocument(Doc.get());
      } else if (Own) {
        Own->Execute();
      }
    };
    DropDown->DropDownMenu()->ItemLinks()->Add(B);
  } catch (...) {
    // The button is not yet reliably linked into a menu when something throws, so it is deleted
    // here before the exception goes on.
    delete B;
    throw;
  }
}

}  // namespace

// Tells whether Filler was already the last one to fill the menus, and records it as the filler in
// the same step. A caller that gets False must therefore fill the menu, since the next call will
// answer True.
bool CheckDropDownOwner(QAction* Action, QObject* Filler) {
  TOwnMarkComponent* M = MarkOf(Action);
  const bool Was = M->Filler == Filler;
  M->Filler = Filler;
  return Was;
}

// Forgets the filler, so the next check by a live filler answers False and the menu is built
// again.
void ResetDropDownOwner(QAction* Action) { MarkOf(Action)->Filler = nullptr; }

// Rebuilds each button's menu from scratch: one button per allowed document in list order, then
// the copy command. Without a context or a list, only the copy command can remain.
void FillNewDocumentMenu(TpulCustomAction* Action, IgarParentContext* Context) {
  for (TpulBarButton* B : DropDownButtons(Action)) {
    EmptyMenu(B->DropDownMenu()->ItemLinks());
    if (TgarNewDocumentList* List = Context ? Context->GetAllowedNewDocuments() : nullptr)
      for (int I = 0; I < List->GetCount(); ++I)
        if (TgarApplicationDocument* D = List->GetDocument(I)) AddDocumentButton(B, Action, D, Context);
    AddCopyButton(B, Action, Context);
  }
}

// The variant for a single document without a parent context: its button simply executes the
// action. A null Document leaves just the copy command.
void FillNewDocumentMenuForDocument(TpulCustomAction* Action, TgarApplicationDocument* Document) {
  for (TpulBarButton* B : DropDownButtons(Action)) {
    EmptyMenu(B->DropDownMenu()->ItemLinks());
    if (Document) AddDocumentButton(B, Action, Document, nullptr);
    AddCopyButton(B, Action, nullptr);
  }
}

void FillNewDocumentMenuIfNeeded(QObject* Filler, TpulCustomAction* Action, IgarParentContext* Context) {
  TgarNewDocumentList* List = Context ? Context->GetAllowedNewDocuments() : nullptr;
  const bool Changed = List && List->Changed();
  // The owner check stands first so that it runs, and records the filler, even when the list has
  // changed. The changed flag is cleared only after the fill.
  if (!CheckDropDownOwner(Action, Filler) || Changed) {
    FillNewDocumentMenu(Action, Context);
    if (List) List->SetChanged(false);
  }
}

void FillNewDocumentMenuForDocumentIfNeeded(QObject* Filler, TpulCustomAction* Action,
                                            TgarApplicationDocument* Document) {
  // Only a change of filler triggers a refill here; a different Document under the same filler
  // needs ResetDropDownOwner first.
  if (!CheckDropDownOwner(Action, Filler)) FillNewDocumentMenuForDocument(Action, Document);
}

// ---- print menus ----------------------------------------------------------------------------------

namespace {

bool IsPlaceholder(const TgarPrintTech* T) { return dynamic_cast<const TgarPrintUnknownTech*>(T) != nullptr; }

QPixmap PrintGlyph(int Index) {
  TpulImageList* Images = PrintManager().GetPrintImageList();
  return Images && Index >= 0 ? Images->GetPixmap(Index) : QPixmap();
}

// A button works when its form is enabled and no modal window is open, or when its form is itself
// the active modal window. An item without an owner form counts as enabled.
bool BarFormEnabled(TpulBarItem* Item) {
  QWidget* Form = GetOwnerForm(Item);
  return !Form || (Form->isEnabled() && !QApplication::activeModalWidget()) || Form == QApplication::activeModalWidget();
}

void SortLinks(TpulBarItemLinks* Links) {
  // Sorts a copy, since Move reorders the links themselves. Submenus come first, then captions in
  // order: form B, submenu Z, form A becomes Z, A, B.
  std::vector<TpulBarItemLink*> L = Links->Links();
  std::stable_sort(L.begin(), L.end(), [](TpulBarItemLink* A, TpulBarItemLink* B) {
    const bool SA = qobject_cast<TpulBarSubItem*>(A->Item()) != nullptr;
    const bool SB = qobject_cast<TpulBarSubItem*>(B->Item()) != nullptr;
    if (SA != SB) return SA;
    return AnsiCompareText(A->Item()->Caption(), B->Item()->Caption()) < 0;
  });
  for (size_t I = 0; I < L.size(); ++I) Links->Move(L[I], static_cast<int>(I));
}

// Adds Item (a category, folder or form) into Links; False when nothing was added.
bool AddPrintItem(TgarCustomFrame* Frame, TpulBarButton* DropDown, TpulBarItemLinks* Links, TgarPrintItem* Item) {
  if (Item->GetCount() > 0) {
    auto* Sub = new TpulBarSubItem(DropDown->parent(), DropDown->Manager());
    Sub->setProperty("MenuMade", true);
    Sub->SetCaption(Item->GetName());
    Sub->SetHint(Item->GetHint());
    Sub->SetGlyph(PrintGlyph(Item->GetImageIndex()));
    for (int I = 0; I < Item->GetCount(); ++I) AddPrintItem(Frame, DropDown, Sub->ItemLinks(), Item->GetItem(I));
    // Hidden forms and forms without a usable tech add nothing, so a folder holding only those
    // ends up empty and is dropped. This works upwards through nested folders too.
    if (Sub->ItemLinks()->Count() == 0) {
      delete Sub;
      return false;
    }
    SortLinks(Sub->ItemLinks());
    Links->Add(Sub);
    return true;
  }
  auto* Form = dynamic_cast<TgarPrintForm*>(Item);
  if (!Form || !Form->Visible || !Form->Tech || IsPlaceholder(Form->Tech)) return false;
  auto* B = new TpulBarButton(DropDown->parent(), DropDown->Manager());
  B->setProperty("MenuMade", true);
  B->setObjectName("bbPrintForm");
  B->SetCaption(Form->GetName());
  B->SetHint(Form->GetHint());
  B->SetGlyph(PrintGlyph(Form->GetImageIndex()));
  // The form and the frame are watched: a button whose frame went away is disabled.
  QPointer<TgarCustomFrame> F(Frame);
  // Only the id is kept. The click looks the form up in the frame's current print root, so a form
  // no longer found there is simply not printed.
  const int32_t Id = Form->Id;
  B->OnClick = [F, Id, B](QObject*) {
    if (!F) return;
    TgarPrintForm* P = F->GetPrintRoot()->FindFormById(Id);
    if (P && BarFormEnabled(B)) F->Print({P}, PrintPreviewFlag());
  };
  // The button is the connection's context object, so the connection ends when the menu is emptied
  // and the lambda never reaches a deleted button.
  QObject::connect(Frame, &QObject::destroyed, B, [B] { B->SetEnabled(false); });
  Links->Add(B);
  return true;
}

}  // namespace

// Rebuilds the print menu of each drop-down button. One category granting a right is enough to set
// it for the whole menu; Print checks the right again for each form's own category. A null Root
// leaves the menus empty.
void BuildPrintMenu(TgarCustomFrame* Frame, TpulCustomAction* PrintAction, TgarPrintRoot* Root) {
  bool CanPrint = false, CanDesignRights = false;
  std::vector<TgarPrintCategory*> Categories;
  for (int I = 0; Root && I < Root->GetCount(); ++I)
    if (auto* C = dynamic_cast<TgarPrintCategory*>(Root->GetItem(I))) {
      Categories.push_back(C);
      if (C->ApplicationItem() && C->ApplicationItem()->IsGranted(spPrint)) CanPrint = true;
      if (C->ApplicationItem() && C->ApplicationItem()->IsGranted(spDesign)) CanDesignRights = true;
    }
  TgarPrintManager& M = PrintManager();
  bool AnyDesigner = false;
  for (int I = 0; I < M.GetTechCount(); ++I) AnyDesigner = AnyDesigner || M.GetTech(I)->CanDesign();
  const bool CanDesign = CanDesignRights && AnyDesigner;
  for (TpulBarButton* B : DropDownButtons(PrintAction)) {
    TpulBarItemLinks* Links = B->DropDownMenu()->ItemLinks();
    EmptyMenu(Links);
    if (CanPrint || CanDesign) {
      std::vector<TgarPrintCategory*> Shown;
      for (TgarPrintCategory* C : Categories)
        if (Frame->CanShowPrintItem(C)) Shown.push_back(C);
      // A single shown category is not worth a submenu, so its items go straight into the menu and
      // are sorted there. With two or more, each becomes a submenu, in the root's order.
      if (Shown.size() == 1) {
        for (int I = 0; I < Shown[0]->GetCount(); ++I) AddPrintItem(Frame, B, Links, Shown[0]->GetItem(I));
        SortLinks(Links);
      } else {
        for (TgarPrintCategory* C : Shown) AddPrintItem(Frame, B, Links, C);
      }
    }
    if (CanDesign) {
      auto* Design = new TpulBarSubItem(B->parent(), B->Manager());
      Design->setProperty("MenuMade", true);
      Design->setObjectName("bsiPrintDesign");
      Design->SetCaption("Разработка");
      Design->SetHint("Разработка|Разработка печатных форм документов");
      for (int I = 0; I < M.GetTechCount(); ++I) {
        TgarPrintTech* Tech = M.GetTech(I);
        if (IsPlaceholder(Tech)) continue;
        auto* D = new TpulBarButton(B->parent(), B->Manager());
        D->setProperty("MenuMade", true);
        D->SetCaption(Format("Разработка в %s...", {Variant(Tech->GetTechName())}));
        D->SetHint(Format("Разработка печатных форм %s", {Variant(Tech->GetTechName())}));
        D->SetGlyph(PrintGlyph(Tech->EffectiveImageIndex()));
        QPointer<TgarCustomFrame> F(Frame);
        QPointer<TpulCustomAction> Action(PrintAction);
        // The print root is fetched at click time. The after-print step runs whether or not the
        // designer throws, and the menu's owner is reset because designing may have changed the
        // forms the menu lists.
        D->OnClick = [F, Tech, Action, D](QObject*) {
          if (!F || !BarFormEnabled(D)) return;
          TgarPrintRoot* R = F->GetPrintRoot();
          F->DoBeforePrint(true, false, {});
          try {
            Tech->Design(R, nullptr);
          } catch (...) {
            F->DoAfterPrint(true, false, {});
            if (Action) ResetDropDownOwner(Action);
            throw;
          }
          F->DoAfterPrint(true, false, {});
          if (Action) ResetDropDownOwner(Action);
        };
        Design->ItemLinks()->Add(D);
      }
      Links->Add(Design)->SetBeginGroup(true);
    }
  }
  Frame->SetPrintMenuStale(false);
}

void FillPrintMenuIfNeeded(TgarCustomFrame* Frame, TpulCustomAction* PrintAction) {
  // As with the new-document menu, the owner check must come first so that the filler is recorded.
  // BuildPrintMenu clears the stale flag itself.
  if (!CheckDropDownOwner(PrintAction, Frame) || Frame->PrintMenuStale())
    BuildPrintMenu(Frame, PrintAction, Frame->GetPrintRoot());
}

// ---- print handlers and the frame's print operations ---------------------------------------------

void RegisterBeforePrintHandler(const void* Tag, TgarPrintHandler Handler) {
  PrintHandlers().Before.emplace_back(Tag, std::move(Handler));
}
void RegisterAfterPrintHandler(const void* Tag, TgarPrintHandler Handler) {
  PrintHandlers().After.emplace_back(Tag, std::move(Handler));
}
void UnregisterBeforePrintHandler(const void* Tag) {
  auto& B = PrintHandlers().Before;
  // Removes all entries with this tag, so one call undoes repeated registrations; an unknown tag
  // changes nothing.
  B.erase(std::remove_if(B.begin(), B.end(), [&](const auto& H) { return H.first == Tag; }), B.end());
}
void UnregisterAfterPrintHandler(const void* Tag) {
  auto& A = PrintHandlers().After;
  A.erase(std::remove_if(A.begin(), A.end(), [&](const auto& H) { return H.first == Tag; }), A.end());
}

void CallBeforePrintHandlers(TgarCustomFrame* Frame, bool Designing, bool Preview,
                             const std::vector<TgarPrintForm*>& Forms) {
  // Iterates over a copy, so a handler may register or unregister handlers while running. One
  // removed during the pass is still called in that pass.
  const auto Handlers = PrintHandlers().Before;
  for (const auto& H : Handlers) H.second(Frame, Designing, Preview, Forms);
}

void CallAfterPrintHandlers(TgarCustomFrame* Frame, bool Designing, bool Preview,
                            const std::vector<TgarPrintForm*>& Forms) {
  const auto Handlers = PrintHandlers().After;
  for (const auto& H : Handlers) H.second(Frame, Designing, Preview, Forms);
}

// Goes from the general to the specific: registered handlers, then the extended event, then the
// plain one. DoAfterPrint runs the same three in reverse, so the steps nest.
void TgarCustomFrame::DoBeforePrint(bool Designing, bool Preview, const std::vector<TgarPrintForm*>& Forms) {
  CallBeforePrintHandlers(this, Designing, Preview, Forms);
  if (BeforePrintEx) BeforePrintEx(this, Designing, Preview, Forms);
  if (BeforePrint) BeforePrint(this);
}

void TgarCustomFrame::DoAfterPrint(bool Designing, bool Preview, const std::vector<TgarPrintForm*>& Forms) {
  if (AfterPrint) AfterPrint(this);
  if (AfterPrintEx) AfterPrintEx(this, Designing, Preview, Forms);
  CallAfterPrintHandlers(this, Designing, Preview, Forms);
}

namespace {
// Returns the tech the forms share, or null when none of them has one. Print rights are checked
// for all forms before techs are compared, so a denied form raises EgarAccessDenied even if the
// techs also differ.
TgarPrintTech* CheckPrintForms(const std::vector<TgarPrintForm*>& Forms) {
  TgarPrintTech* Tech = nullptr;
  for (TgarPrintForm* F : Forms) {
    TgarPrintCategory* C = F->GetCategory();
    if (!C || !C->ApplicationItem() || !C->ApplicationItem()->IsGranted(spPrint)) throw EgarAccessDenied();
  }
  for (TgarPrintForm* F : Forms) {
    if (Tech && F->Tech != Tech)
      throw EgarPrintError(
          "Внутренняя ошибка! TgarCustomFrame.Print. Движок отчета (Tech) должен быть одинаковым у всех форм");
    Tech = F->Tech;
  }
  return Tech;
}
}  // namespace

void TgarCustomFrame::Print(const std::vector<TgarPrintForm*>& Forms, bool Preview) {
  if (Forms.empty()) return;
  // Throws before any before-print event has run, so a refused job leaves no handler waiting for
  // its after-print step.
  TgarPrintTech* Tech = CheckPrintForms(Forms);
  DoBeforePrint(false, Preview, Forms);
  if (Tech) Tech->Print(Forms, Preview);
  DoAfterPrint(false, Preview, Forms);
}

bool TgarCustomFrame::PrintToStream(const std::vector<TgarPrintForm*>& Forms, const std::string& Filter,
                                    std::ostream& Stream) {
  if (Forms.empty()) return false;
  TgarPrintTech* Tech = CheckPrintForms(Forms);
  DoBeforePrint(false, false, Forms);
  // Without a tech nothing is exported and the result is False, though both event steps still run.
  const bool Result = Tech && Tech->Export(Forms, Filter, Stream);
  DoAfterPrint(false, false, Forms);
  return Result;
}

// Quietly does nothing when the tech cannot design or no category grants the design right, unlike
// EditBeforePrint, which throws on a missing right. A grant in one category is enough, as the
// designer gets the whole root.
void TgarCustomFrame::Design(TgarPrintTech* Tech, bool) {
  if (!Tech || !Tech->CanDesign()) return;
  TgarPrintRoot* Root = GetPrintRoot();
  bool Granted = false;
  for (int I = 0; I < Root->GetCount(); ++I)
    if (auto* C = dynamic_cast<TgarPrintCategory*>(Root->GetItem(I)); C && C->ApplicationItem() && C->ApplicationItem()->IsGranted(spDesign))
      Granted = true;
  if (!Granted) return;
  DoBeforePrint(true, false, {});
  try {
    Tech->Design(Root, nullptr);
  } catch (...) {
    DoAfterPrint(true, false, {});
    throw;
  }
  DoAfterPrint(true, false, {});
}

// Opens one form for editing in its own tech. The design right is required on that form's
// category, and the after-print step runs even when the editor throws.
void TgarCustomFrame::EditBeforePrint(TgarPrintForm* Form) {
  if (!Form) return;
  TgarPrintCategory* C = Form->GetCategory();
  if (!C || !C->ApplicationItem() || !C->ApplicationItem()->IsGranted(spDesign)) throw EgarAccessDenied();
  DoBeforePrint(true, false, {Form});
  try {
    if (Form->Tech) Form->Tech->EditForm(Form);
  } catch (...) {
    DoAfterPrint(true, false, {Form});
    throw;
  }
  DoAfterPrint(true, false, {Form});
}
