// The content styles that every tourism grid shares, one set for the whole program: inactive
// records greyed, records owned by an outside system, documents by their status, the look of an
// editor that shows an inherited default. Views ask for them from their content-style events
// (ApplyReferenceRowStyles installs the usual ones on a view).
#pragma once

#include <string>

#include "runtime/Variant.h"
#include "controls/grid/garGridColumn.h"
#include "tourism/cards/vkcGridColumnItems.h"

class TgarGridDBTableView;
class TgarGridDBDataController;

struct TvkcContentStyles {
  TgarContentStyle srInactive;
  TgarContentStyle srExternalOwned;
  TgarContentStyle srParentDefault;
  // Document status 1 draft, 2 in work, 3 closed.
  TgarContentStyle srStatusDraft, srStatusInWork, srStatusClosed;
  TgarContentStyle srHyperLink;
  // A value that is wrong or missing (no price found).
  TgarContentStyle srWrong;
  // The common module's others: a system record; an inactive one struck out; a row that may not
  // be deleted (a necessary service); a value out of its bounds or its context; a warning; an
  // informed row and one that asks for attention; a record of another root organisation (a fired
  // employee, a document not in work); a greyed-out row.
  TgarContentStyle srSystem, srInactiveStrikeOut, srNotDeleted, srOutOfBound, srWarning, srOutOfContext, srInfo,
      srAttentionInfo, srForeign, srGrayed;
  // The tour operator's: a stop sale; an order book paid enough, whose annulment time has come or
  // is today; a request not processed; a wallet below zero.
  TgarContentStyle srStopSale, srEnough, srAutoAvoid, srAutoAvoidToday, srNotProcessed, srNegativeWallet;
  // The style of a document status (nullptr for an unknown status).
  const TgarContentStyle* StatusStyle(const Variant& DocumentStatus) const;
};
const TvkcContentStyles& VkcStyles();

// Style for a record's cell: none for the focused cell of the focused record (it keeps the
// selection colours), Style otherwise.
const TgarContentStyle* GetRowContentStyle(const TgarGridDBDataController* Controller, int RecordIndex,
                                           const TgarGridColumn* Item, const TgarContentStyle* Style);
const TgarContentStyle* GetInactiveRowContentStyle(const TgarGridDBDataController* Controller, int RecordIndex,
                                                   const TgarGridColumn* Item, bool Inactive);
// The inactive style when the record's value in the column bound to FieldName (default
// "Inactive") equals Value; raises EDatabaseError when the view has no such column.
const TgarContentStyle* SetContentInactiveStyle(const TgarGridDBDataController* Controller, int RecordIndex,
                                                const TgarGridColumn* Item, std::string FieldName, const Variant& Value);
const TgarContentStyle* SetContentInactiveFlagStyle(const TgarGridDBDataController* Controller, int RecordIndex,
                                                    const TgarGridColumn* Item, const std::string& FieldName);

// Installs on every column of the view the reference-record styles: an inactive record greyed
// (field Inactive), an outside system's record (ExternalOwned), a document by its DocumentStatus;
// a lookup column whose referenced record is inactive shows that name greyed.
void ApplyReferenceRowStyles(TgarGridDBTableView* View);

// The editing event of an "IsConfirmed" column (the exact name): no editing while the focused
// record's mark is empty or the caller does not allow it. Other fields leave Allow as it is.
void CheckIsConfirmedEditing(const std::string& FieldName, const TgarGridDBTableView* View, bool& Allow, bool Allowed);
// Before a save: when a record has no value in the column of FieldName, the first such row shown
// is focused (the column filters dropped when they hide every such record), its column shown and
// focused, and "Поле не может быть пустым" raised. Returns when every record has a value.
void CheckGridColumnNotEmpty(TgarGridDBTableView* View, const std::string& FieldName);

// Image of an invoice tab by its object's state (-1: none) and the hint of a row state.
int GetInvoiceStateImageIndex(const Variant& State);
std::string GetRowStateHint(int State);

// The column's cells show the common image (16 x 16) whose index is the cell's value in place of a
// text (nothing for an empty value or -1), on the background of the record's style; not edited.
void DrawImageCell(TgarGridColumn* Column);
// The column's cells show the common check image (73) where the cell's flag is set, nothing
// elsewhere, on the background of the record's style; not edited.
void DrawBooleanImageCell(TgarGridColumn* Column);
