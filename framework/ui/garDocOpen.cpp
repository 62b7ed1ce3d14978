/*
 * Opens document editors: builds a form, puts an edit frame created by class name into it, loads
 * or creates a record and shows the form. The opening routines all end in OpenDocumentEditor and
 * differ in where the key, the parent context and the modality come from. Those that take a
 * document get the frame class and modality from it and add the document's caption to a failure,
 * while those that take only a class name let the exception through unchanged. Opening from a
 * linked editor also reads the key from that editor and locks its focus for the duration of the
 * call.
 */
#include "framework/ui/garDocOpen.h"

#include "framework/ui/garEdForm.h"
#include "framework/ui/garEdFrame.h"
#include "runtime/pulClassRegistry.h"
#include "runtime/pulExcepts.h"
#include "runtime/pulFormat.h"
#include "runtime/pulRtlUtils.h"
#include "runtime/pulStrUtils.h"
#include "runtime/pulVariants.h"
#include "controls/pulVclUtils.h"

namespace {

[[noreturn]] void DesignError(const std::string& Message) {
  throw Exception("Ошибка разработки прикладного приложения. " + Message);
}

// Any display mode other than dmShow counts as modal; without a document the form is non-modal.
bool ModalOf(TgarApplicationDocument* Document) { return Document && Document->DisplayMode() != dmShow; }

// With no callback at all the context stays null, and OpenDocumentEditor then has nowhere to look
// up a missing key. One callback is enough to get a stub.
IgarParentContextPtr StubOf(TgarDocumentNewEvent OnNew, TgarDocumentSavedEvent OnSaved,
                            TgarDocumentDeletedEvent OnDeleted) {
  if (!OnNew && !OnSaved && !OnDeleted) return nullptr;
  return TgarParentContextStub::Create(std::move(OnNew), std::move(OnSaved), std::move(OnDeleted));
}

// Runs an opening routine of a document; a failure is reported (False when a handler took it).
template <class Fn>
bool Reported(TgarApplicationDocument* Document, Fn Open) {
  // False has two sources here: the frame declined to open, or an exception was reported and the
  // report returned normally. Callers can't tell them apart.
  try {
    return Open();
  } catch (...) {
    ReportDocumentOpenError(std::current_exception(), Document);
    return false;
  }
}

// The same for the routines that raise again even when a handler took the failure.
template <class Fn>
bool ReportedAndRaised(TgarApplicationDocument* Document, Fn Open) {
  try {
    return Open();
  } catch (...) {
    // The exception is held in a variable so that the original one can still be thrown if the
    // report returns instead of raising.
    const std::exception_ptr E = std::current_exception();
    ReportDocumentOpenError(E, Document);
    std::rethrow_exception(E);
  }
}

}  // namespace

// Returns a frame parented to Owner, or throws; it never returns null. The class must be
// registered and derive from TgarEditFrame.
TgarEditFrame* CreateEditFrameByName(QWidget* Owner, const std::string& EditFrameClassName) {
  if (EditFrameClassName.empty())
    DesignError(Format("Имя класса фрейма редактирования документа (EditFrame)%s не может быть пустым",
                       {Variant(EditFrameClassName)}));
  QWidget* Created = CreateRegisteredClass<QWidget, QWidget>(EditFrameClassName, Owner);
  if (!Created)
    DesignError(Format("Класс фрейма редактирования документа (EditFrame) %s не зарегистрирован",
                       {Variant(EditFrameClassName)}));
  auto* Frame = dynamic_cast<TgarEditFrame*>(Created);
  if (!Frame) {
    // The object already exists as a child of Owner, so it is deleted here rather than left inside
    // the form.
    delete Created;
    DesignError(Format("Класс фрейма редактирования документа (EditFrame) %s не является наследником класса TgarEditFrame",
                       {Variant(EditFrameClassName)}));
  }
  // DoCreate runs only if construction hasn't already done it, so the creation step isn't
  // repeated.
  if (auto* Custom = dynamic_cast<TpulCustomFrame*>(Frame); Custom && !Custom->Created()) {
    try {
      Custom->DoCreate();
    } catch (...) {
      // Deleting the frame also detaches it from its Qt parent, so a later release of the form
      // won't delete it twice.
      delete Frame;
      throw;
    }
  }
  return Frame;
}

void ReportDocumentOpenError(std::exception_ptr E, TgarApplicationDocument* Document) {
  const std::string Caption = Document ? Document->Caption() : std::string();
  std::string Safe;
  // The caption becomes part of a format string whose %s is filled in later, so each percent sign
  // is doubled: "Rate 5%" becomes "Rate 5%%" and is shown with one sign again.
  for (char C : Caption) Safe += C == '%' ? std::string("%%") : std::string(1, C);
  ReraiseWithMessage(E, "Невозможно открыть документ '" + Safe + "'.\n%s.");
}

bool OpenDocumentEditor(const std::string& EditFrameClassName, const Variant& KeyValues,
                        IgarParentContextPtr ParentContext, TgarApplicationDocument* Document, bool Edit,
                        bool ReadOnly, bool NoCreate, bool New, bool Copy, bool Modal, TgarEditFrameInit OnInit) {
  // Contradictory flags are rejected before anything is created: read-only excludes editing,
  // creating and copying, and NoCreate excludes creating and copying. Edit with NoCreate is
  // allowed.
  if ((ReadOnly && (Edit || New || Copy)) || (NoCreate && (New || Copy))) RaiseUnexpectedFailure();
  const TgarEditFormFactory& Factory = Modal ? ModalEditFormClass() : NonModalEditFormClass();
  if (!Factory) DesignError("Класс формы редактирования документа не зарегистрирован");
  SetTemporaryCursor(crHourGlass);
  TgarEditForm* Form = Factory();
  bool Started = false;
  try {
    // From here until the form is shown, any exception must release the form, which owns the
    // frame.
    TgarEditFrame* Frame = CreateEditFrameByName(Form, EditFrameClassName);
    if (Document) Frame->SetApplicationDocument(Document);
    Form->SetEditFrame(Frame);
    Frame->SetParentContext(ParentContext);
    // OnInit runs once the document, form and context are attached but before a record is loaded,
    // so what it sets on the frame is in place for New, Copy, Edit or Open.
    if (OnInit) OnInit(Frame);
    // A local copy, because the context may have to fill in the key and KeyValues is constant. New
    // doesn't use it.
    Variant Key = KeyValues;
    if (New) {
      Started = Frame->New();
    } else {
      // No key given: the record selected in the context (a view gives none).
      if (VarIsEmpty(Key) && ParentContext) {
        Key = Variant();
        ParentContext->GetParentObject(Key);
      }
      // Copy wins over Edit, and plain Open is the fallback; only Open receives ReadOnly, since
      // the check at the top rules it out for the others.
      if (Copy) Started = Frame->Copy(Key);
      else if (Edit) Started = Frame->Edit(Key, NoCreate);
      else Started = Frame->Open(Key, ReadOnly, NoCreate);
    }
    if (Started) {
      ForceActionUpdate(Frame);
      Frame->ShowAndFocus();
    }
  } catch (...) {
    Form->Free();
    throw;
  }
  // A frame that declines to start is not an error: the form is released unseen and the caller
  // gets False without an exception.
  if (!Started) {
    Form->Free();
    return false;
  }
  // The result tells that the editor was opened, not that anything was saved; a modal form gives
  // True whatever its modal result.
  if (Modal) Form->ShowModal();
  else Form->show();
  return true;
}

bool EditDocument(TgarApplicationDocument* Document, const Variant& KeyValues, bool Edit, bool ReadOnly, bool NoCreate,
                  IgarParentContextPtr ParentContext, TgarEditFrameInit OnInit) {
  return Reported(Document, [&] {
    return OpenDocumentEditor(Document ? Document->EditFrame() : std::string(), KeyValues, ParentContext, Document,
                              Edit, ReadOnly, NoCreate, false, false, ModalOf(Document), OnInit);
  });
}

bool EditDocumentInContext(TgarApplicationDocument* Document, const Variant& KeyValues, bool Edit,
                           TgarEditFrameInit OnInit, TgarDocumentSavedEvent OnSaved, TgarDocumentDeletedEvent OnDeleted,
                           bool ReadOnly, bool NoCreate, TgarDocumentNewEvent OnNew) {
  return EditDocument(Document, KeyValues, Edit, ReadOnly, NoCreate, StubOf(OnNew, OnSaved, OnDeleted), OnInit);
}

bool OpenEditFrameByName(const std::string& EditFrameClassName, const Variant& KeyValues, bool Edit, bool ReadOnly,
                         bool NoCreate, bool Modal, IgarParentContextPtr ParentContext, TgarEditFrameInit OnInit) {
  // No document is passed, so the frame gets no SetApplicationDocument call and modality comes
  // from the caller.
  return OpenDocumentEditor(EditFrameClassName, KeyValues, ParentContext, nullptr, Edit, ReadOnly, NoCreate, false,
                            false, Modal, OnInit);
}

bool OpenEditFrameInContext(const std::string& EditFrameClassName, const Variant& KeyValues, bool Edit,
                            TgarEditFrameInit OnInit, TgarDocumentSavedEvent OnSaved, TgarDocumentDeletedEvent OnDeleted,
                            bool ReadOnly, bool NoCreate, bool Modal, TgarDocumentNewEvent OnNew) {
  return OpenEditFrameByName(EditFrameClassName, KeyValues, Edit, ReadOnly, NoCreate, Modal,
                             StubOf(OnNew, OnSaved, OnDeleted), OnInit);
}

bool OpenDocumentDefault(TgarApplicationDocument* Document, IgarParentContextPtr ParentContext, bool Edit,
                         bool ReadOnly, bool NoCreate, TgarEditFrameInit OnInit) {
  return Reported(Document, [&] {
    // The empty key makes OpenDocumentEditor ask ParentContext for the selected record; with a
    // null context the frame receives the empty key.
    return OpenDocumentEditor(Document ? Document->EditFrame() : std::string(), Variant(), ParentContext, Document,
                              Edit, ReadOnly, NoCreate, false, false, ModalOf(Document), OnInit);
  });
}

bool CreateNewDocument(TgarApplicationDocument* Document, IgarParentContextPtr ParentContext, TgarEditFrameInit OnInit) {
  return Reported(Document, [&] {
    return OpenDocumentEditor(Document ? Document->EditFrame() : std::string(), Variant(), ParentContext, Document,
                              false, false, false, true, false, ModalOf(Document), OnInit);
  });
}

bool CreateNewDocumentInContext(TgarApplicationDocument* Document, TgarEditFrameInit OnInit, TgarDocumentNewEvent OnNew,
                                TgarDocumentSavedEvent OnSaved, TgarDocumentDeletedEvent OnDeleted) {
  return CreateNewDocument(Document, StubOf(OnNew, OnSaved, OnDeleted), OnInit);
}

bool CreateNewEditFrameInContext(const std::string& EditFrameClassName, bool Modal, TgarEditFrameInit OnInit,
                                 TgarDocumentNewEvent OnNew, TgarDocumentSavedEvent OnSaved,
                                 TgarDocumentDeletedEvent OnDeleted) {
  return OpenDocumentEditor(EditFrameClassName, Variant(), StubOf(OnNew, OnSaved, OnDeleted), nullptr, false, false,
                            false, true, false, Modal, OnInit);
}

bool OpenDocumentCopy(TgarApplicationDocument* Document, IgarParentContextPtr ParentContext, TgarEditFrameInit OnInit) {
  return ReportedAndRaised(Document, [&] {
    // The source record comes from ParentContext, as no key is passed. Unlike CreateNewDocument, a
    // failure always reaches the caller as an exception.
    return OpenDocumentEditor(Document ? Document->EditFrame() : std::string(), Variant(), ParentContext, Document,
                              false, false, false, false, true, ModalOf(Document), OnInit);
  });
}

namespace {
// Opens the record whose key the linked editor holds, or a new one if the editor is empty. Returns
// False if the stub has no editor, the widget isn't an IgarLinkedEditor or its validation fails.
bool OpenFromEditor(const std::string& ClassName, TgarApplicationDocument* Document,
                    std::shared_ptr<TgarEditLinkedParentContextStub> Stub, bool ReadOnly, bool Modal,
                    TgarEditFrameInit OnInit) {
  QWidget* Editor = Stub ? Stub->Editor() : nullptr;
  auto* E = dynamic_cast<IgarLinkedEditor*>(Editor);
  // Validation comes before the value is read, so a rejected input never becomes a key.
  if (!E || !E->ValidateEdit()) return false;
  const Variant Value = E->GetEditValue();
  const bool Empty = VarIsEmptyValue(Value);
  const bool EditorReadOnly = E->IsReadOnly();
  if ((ReadOnly || EditorReadOnly) && Empty) return false;  // nothing to show
  E->LockFocus(true);
  // Releases the focus lock on every way out, exceptions included. It holds its own reference to
  // the stub and asks it for the editor again, because the editor may be gone by the time a modal
  // form closes.
  struct TUnlock {
    std::shared_ptr<TgarEditLinkedParentContextStub> Stub;
    ~TUnlock() {
      if (!Stub->Editor()) return;
      auto* Ed = dynamic_cast<IgarLinkedEditor*>(Stub->Editor());
      Ed->LockFocus(false);
      // The text is selected only when the last lock is released; with nested locks the inner
      // release leaves the count above zero and skips it.
      if (Ed->FocusLockCount() == 0 && Ed->InnerHasFocus()) Ed->SelectAll();
    }
  } Unlock{Stub};
  // An empty editor gives New, a filled one gives Open with its value. A read-only editor holding
  // 42 passes NoCreate and opens record 42; the early return above keeps an empty value from ever
  // meeting ReadOnly or NoCreate, so the flag check holds.
  return OpenDocumentEditor(ClassName, Empty ? Variant() : Value, Stub, Document, false, ReadOnly, EditorReadOnly,
                            Empty, false, Modal, OnInit);
}
}  // namespace

bool OpenDocumentFromEditor(TgarApplicationDocument* Document, QWidget* Editor, bool ReadOnly, TgarEditFrameInit OnInit,
                            TgarDocumentNewEvent OnNew, TgarDocumentSavedEvent OnSaved,
                            TgarDocumentDeletedEvent OnDeleted) {
  return ReportedAndRaised(Document, [&] {
    return OpenFromEditor(Document ? Document->EditFrame() : std::string(), Document,
                          std::make_shared<TgarEditLinkedParentContextStub>(Editor, std::move(OnNew), std::move(OnSaved),
                                                                            std::move(OnDeleted)),
                          ReadOnly, ModalOf(Document), OnInit);
  });
}

bool OpenEditFrameFromEditor(const std::string& EditFrameClassName, QWidget* Editor, bool ReadOnly, bool Modal,
                             TgarEditFrameInit OnInit, TgarDocumentNewEvent OnNew, TgarDocumentSavedEvent OnSaved,
                             TgarDocumentDeletedEvent OnDeleted) {
  return OpenFromEditor(EditFrameClassName, nullptr,
                        std::make_shared<TgarEditLinkedParentContextStub>(Editor, std::move(OnNew), std::move(OnSaved),
                                                                          std::move(OnDeleted)),
                        ReadOnly, Modal, OnInit);
}

bool OpenDocumentFromEditorInContext(TgarApplicationDocument* Document, const std::string& EditFrameClassName,
                                     std::shared_ptr<TgarEditLinkedParentContextStub> Context, bool ReadOnly,
                                     TgarEditFrameInit OnInit) {
  // Without a document the class name decides the frame, the form is non-modal and failures pass
  // through unreported. With a document, its own frame class is used and EditFrameClassName is
  // ignored.
  if (!Document) return OpenFromEditor(EditFrameClassName, nullptr, std::move(Context), ReadOnly, false, OnInit);
  return ReportedAndRaised(Document, [&] {
    return OpenFromEditor(Document->EditFrame(), Document, std::move(Context), ReadOnly, ModalOf(Document), OnInit);
  });
}
