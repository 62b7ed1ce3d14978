// What a grid level and a data tree share as data controls of documents: the events through
// which their owner picks and shows the documents, and the rules that allow a document action.
#pragma once

#include <functional>
#include <string>

#include "garDataCommon.h"

class QObject;

// The document events of a data control (Sender is the control).
struct TgarDocumentControlEvents {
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

protected:
  // The current record's document: the frame's, unless OnGetCurrentRecordDocument picks another.
  TgarApplicationDocument* CurrentDocumentOf(QObject* Sender, TgarCustomDataFrame* Frame) const;
  // The document a new record makes: Given, else the first allowed one, as OnGetNewRecordDocument
  // may change it.
  TgarApplicationDocument* NewDocumentOf(QObject* Sender, TgarCustomDataFrame* Frame, TgarNewDocumentList& Allowed,
                                         TgarApplicationDocument* Given) const;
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
