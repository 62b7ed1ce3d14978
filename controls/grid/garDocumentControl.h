// What a grid level and a data tree share as data controls of documents: their events, the flows
// of document actions, and the rules that allow a document action.
#pragma once

#include <functional>
#include <optional>
#include <string>

#include "controls/grid/garDataCommon.h"

class QObject;

class TgarGridDBDataController;

// A data control of documents (a grid level or a data tree): the events through which its owner
// picks and shows the documents (Sender is the control), its data frame and allowed new
// documents, and the flows of opening, adding and deleting documents, which call the control's
// own steps for what happens inside it.
class TgarDocumentControl : public IgarDataControl,
                            public IgarDataControlProviderHelper,
                            public IgarDataFrameParentContext {
public:
  std::function<void(QObject* Sender, TgarCustomDataFrame* DataFrame, TgarApplicationDocument*& Document)>
      OnGetCurrentRecordDocument, OnGetNewRecordDocument;
  std::function<void(QObject* Sender, TgarApplicationDocument* Document, TgarCustomDataFrame* DataFrame,
                     bool DirectEdit, bool& Handled)>
      OnShowDocument;
  std::function<void(QObject* Sender, TgarApplicationDocument* Document, TgarCustomDataFrame* DataFrame, bool& Handled)>
      OnShowNewDocument, OnShowDocumentCopy, OnDeleteDocument;
  std::function<void(QObject* Sender, TgarApplicationDocument* Document)> OnFrameDocumentNew, OnFrameDocumentCopy;
  std::function<void(QObject* Sender, TgarApplicationDocument* Document, const Variant& KeyValues, bool IsNew)>
      OnFrameDocumentSaved;
  std::function<void(QObject* Sender, TgarApplicationDocument* Document, const Variant& KeyValues)>
      OnFrameDocumentDeleted;
  std::function<void(QObject* Sender, bool& Allow)> OnCanDataRefresh;
  std::function<void(QObject* Sender, bool& Handled)> OnDataRefresh;

  bool SyncByDataFrame() const { return FSyncByDataFrame; }
  TgarCustomDataFrame* DataFrame() const { return FDataFrame; }
  bool IsSynchronised() const { return FDataFrame && FSyncByDataFrame; }
  TgarNewDocumentList& AllowedNewDocuments() { return FAllowedNewDocuments; }
  void SetAllowedNewDocuments(const TgarNewDocumentList& V) { FAllowedNewDocuments.Assign(V); }
  bool AllowMergeRows = false;

  // The current record's document (RequireFocused: only for a focused record): the frame's,
  // unless OnGetCurrentRecordDocument picks another.
  TgarApplicationDocument* CurrentRecordDocument(bool RequireFocused);
  // The document a new record makes: Given, else the first allowed one, as OnGetNewRecordDocument
  // may change it.
  TgarApplicationDocument* NewRecordDocument(TgarApplicationDocument* Given);

  // IgarDataControl (PostEditing is also the provider helper's)
  TgarCustomDataFrame* GetDataFrame() override { return FDataFrame; }
  bool PostEditing(bool Post) override = 0;
  TgarApplicationDocument* GetCurrentDocument() override { return CurrentRecordDocument(false); }
  bool OpenCurrentDocument(bool DirectEdit) override;
  bool NewDocument(TgarApplicationDocument* Document) override;
  bool CopyDocument() override;

  // What Enter or a double click asks for: when nothing is edited and the action is possible, the
  // current document opens for viewing (DirectEdit: for editing). Empty when not tried, else
  // whether it opened.
  std::optional<bool> OpenCurrentDocumentIfPossible(bool DirectEdit);

  // IgarDataControlProviderHelper
  bool EditCurrentRecord() override { return OpenCurrentDocument(true); }
  bool DeleteDocument() override;

  // IgarParentContext / IgarDataFrameParentContext
  TgarNewDocumentList* GetAllowedNewDocuments() override { return &FAllowedNewDocuments; }
  bool GetParentValue() override { return CopyDocument(); }

protected:
  // The records the control's in-place actions work on (nullptr: none shown now) and the focused
  // one among them (-1: none).
  virtual TgarGridDBDataController* ActionRecords() = 0;
  virtual int FocusedActionRecord() = 0;
  // Puts the root frame into editing before an in-place action on a detail frame; False when it
  // refused.
  virtual bool BeginTopDocument(TpulDataFrameAction Action) = 0;
  // Adds the record of a new or copied document in place; True when it is being edited.
  virtual bool AppendDocumentRecord(TpulDataFrameAction Action, TgarApplicationDocument* Document) = 0;
  // Deletes the current record through the frame (there is one); True when it was deleted.
  virtual bool DeleteDocumentRecord(TgarApplicationDocument* Document) = 0;

  // Checks an action before running it; False (with the message shown) when refused.
  bool CheckAction(TpulDataFrameAction Action, TgarApplicationDocument* Document);
  // Edits the focused record in place.
  bool EditDocumentRecord(TgarApplicationDocument* Document);
  // The in-place edit of the focused record of a frame that names no document kind (OnShowDocument may
  // take it); True when it is being edited.
  bool EditFrameRecord();
  // Appends a record for Action on Document, the records' provider prepared for it; True when it
  // is being edited, False when the append was refused.
  static bool AppendRecordFor(TgarGridDBDataController& Records, TpulDataFrameAction Action,
                              TgarApplicationDocument* Document);
  // The frame's delete, Records' provider (if any) prepared for it.
  bool DeleteThroughFrame(TgarGridDBDataController* Records, TgarApplicationDocument* Document);

  bool FSyncByDataFrame = true;
  TgarCustomDataFrame* FDataFrame = nullptr;
  TgarNewDocumentList FAllowedNewDocuments;

private:
  bool AddDocument(TpulDataFrameAction Action, TgarApplicationDocument* Document,
                   const std::function<void(QObject*, TgarApplicationDocument*, TgarCustomDataFrame*, bool&)>& Show);
};

// Whether the frame edits its document (edit, new or copy).
bool DataFrameEditing(const TpulCustomDataFrame* Frame);
// Whether the rights allow Action on Document through Frame (without a frame: the document's own
// rights); a new document must also be one of the allowed new ones.
bool DocumentActionAllowed(TgarCustomDataFrame* Frame, TgarApplicationDocument* Document, TpulDataFrameAction Action,
                           const TgarNewDocumentList& AllowedNew);
// The mode of an allowed, possible action by the document's display mode: in place without a
// document or for a delete; viewing in place only when the control can show documents.
uint8_t DocumentDisplayActionMode(TgarApplicationDocument* Document, TpulDataFrameAction Action, bool CanShow);
// Checks an action on Document before it runs, with the warnings a person sees; the control's
// action modes decide. A refusal shows its message and answers False.
bool CheckDocumentAction(IgarDataControl& Control, TgarCustomDataFrame* Frame, TpulDataFrameAction Action,
                         TgarApplicationDocument* Document);
