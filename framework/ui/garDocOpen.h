// Opening document editors: one routine creates an edit form (modal or not), the edit frame
// named by a class name inside it, binds the document kind and the parent context, and starts
// the frame on a new record, a copy, an edit or a view. Every call makes a new form and frame.
#pragma once

#include <functional>
#include <string>

#include "runtime/Variant.h"
#include "framework/ui/garForms.h"
#include "runtime/pulClassRegistry.h"

class TgarEditForm;
class TgarEditFrame;

// Run after the frame is bound and before it starts.
using TgarEditFrameInit = std::function<void(TgarCustomEditFrame* Frame)>;

bool OpenDocumentEditor(const std::string& EditFrameClassName, const Variant& KeyValues,
                        IgarParentContextPtr ParentContext, TgarApplicationDocument* Document, bool Edit,
                        bool ReadOnly, bool NoCreate, bool New, bool Copy, bool Modal, TgarEditFrameInit OnInit);
bool EditDocument(TgarApplicationDocument* Document, const Variant& KeyValues, bool Edit, bool ReadOnly, bool NoCreate,
                  IgarParentContextPtr ParentContext, TgarEditFrameInit OnInit);
bool EditDocumentInContext(TgarApplicationDocument* Document, const Variant& KeyValues, bool Edit,
                           TgarEditFrameInit OnInit, TgarDocumentSavedEvent OnSaved, TgarDocumentDeletedEvent OnDeleted,
                           bool ReadOnly, bool NoCreate, TgarDocumentNewEvent OnNew);
bool OpenEditFrameByName(const std::string& EditFrameClassName, const Variant& KeyValues, bool Edit, bool ReadOnly,
                         bool NoCreate, bool Modal, IgarParentContextPtr ParentContext, TgarEditFrameInit OnInit);
bool OpenEditFrameInContext(const std::string& EditFrameClassName, const Variant& KeyValues, bool Edit,
                            TgarEditFrameInit OnInit, TgarDocumentSavedEvent OnSaved, TgarDocumentDeletedEvent OnDeleted,
                            bool ReadOnly, bool NoCreate, bool Modal, TgarDocumentNewEvent OnNew);
bool OpenDocumentDefault(TgarApplicationDocument* Document, IgarParentContextPtr ParentContext, bool Edit,
                         bool ReadOnly, bool NoCreate, TgarEditFrameInit OnInit);
bool CreateNewDocument(TgarApplicationDocument* Document, IgarParentContextPtr ParentContext, TgarEditFrameInit OnInit);
bool CreateNewDocumentInContext(TgarApplicationDocument* Document, TgarEditFrameInit OnInit, TgarDocumentNewEvent OnNew,
                                TgarDocumentSavedEvent OnSaved, TgarDocumentDeletedEvent OnDeleted);
bool CreateNewEditFrameInContext(const std::string& EditFrameClassName, bool Modal, TgarEditFrameInit OnInit,
                                 TgarDocumentNewEvent OnNew, TgarDocumentSavedEvent OnSaved,
                                 TgarDocumentDeletedEvent OnDeleted);
bool OpenDocumentCopy(TgarApplicationDocument* Document, IgarParentContextPtr ParentContext, TgarEditFrameInit OnInit);
// Editor: a lookup editor widget that implements IgarLinkedEditor.
bool OpenDocumentFromEditor(TgarApplicationDocument* Document, QWidget* Editor, bool ReadOnly, TgarEditFrameInit OnInit,
                            TgarDocumentNewEvent OnNew, TgarDocumentSavedEvent OnSaved,
                            TgarDocumentDeletedEvent OnDeleted);
bool OpenEditFrameFromEditor(const std::string& EditFrameClassName, QWidget* Editor, bool ReadOnly, bool Modal,
                             TgarEditFrameInit OnInit, TgarDocumentNewEvent OnNew, TgarDocumentSavedEvent OnSaved,
                             TgarDocumentDeletedEvent OnDeleted);
// The same with a context of the caller's making, bound to its editor (what a saved or deleted
// document does to the editor is the context's); without a document, the frame class opens not modal.
bool OpenDocumentFromEditorInContext(TgarApplicationDocument* Document, const std::string& EditFrameClassName,
                                     std::shared_ptr<TgarEditLinkedParentContextStub> Context, bool ReadOnly,
                                     TgarEditFrameInit OnInit);
// Creates the registered edit frame class (owned by Owner); raises when it is not one.
TgarEditFrame* CreateEditFrameByName(QWidget* Owner, const std::string& EditFrameClassName);
// Offers E to the registered handlers; unless one handles it raises "Невозможно открыть документ".
void ReportDocumentOpenError(std::exception_ptr E, TgarApplicationDocument* Document);

// Registers an edit frame class under its name (the class's constructor takes the owner).
template <class T>
void RegisterEditFrameClass(const std::string& Name) {
  RegisterClass<T, QWidget, QWidget>(Name);
}
