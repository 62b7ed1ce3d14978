// A column of a grid view: the field it shows, its place and width, how it sorts, groups, filters
// and sums, and the editor kind its cells use.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "runtime/Variant.h"

class TDataSet;
class TField;
class TgarGridDBDataController;
class TgarEditProperties;

enum TgarSortOrder : uint8_t { soNone, soAscending, soDescending };
enum TgarSummaryKind : uint8_t { skNone, skSum, skMin, skMax, skCount, skAverage };
// The cell editor of a column: ekAuto takes the kind that fits the field.
enum TgarEditKind : uint8_t { ekAuto, ekText, ekNumber, ekDate, ekCheck, ekLookup, ekMLText, ekMemo };

// How a cell looks besides its text: colours as 0xAARRGGBB (0: the view's own), font styles.
struct TgarContentStyle {
  uint32_t TextColor = 0;
  uint32_t Color = 0;
  bool Bold = false, Italic = false, Underline = false, StrikeOut = false;
  bool HasFont() const { return Bold || Italic || Underline || StrikeOut; }
};

class TgarGridColumn {
public:
  // The platform's item identifier: detail clones and layouts find a column by it.
  int ID = -1;
  std::string Name;
  std::string FieldName;
  std::string Caption;  // empty: the field's display label
  int Width = 100;
  bool Visible = true;
  int BandIndex = 0;  // the band a banded view shows the column in
  bool Moving = true;   // the header may be dragged
  bool Editing = true;  // the cell may be edited
  bool ShowEditButtons = false;  // the cell is used only through its buttons
  TgarSortOrder SortOrder = soNone;
  int SortIndex = -1;
  // Two records' order when the column sorts, in place of their values' (negative: A first in
  // ascending order, 0: equal, positive: B first). Copies share it.
  std::function<int(const TgarGridDBDataController* Controller, int A, int B)> OnCompare;
  int GroupIndex = -1;
  TgarSummaryKind FooterKind = skNone;
  // A dataset aggregate shown in the footer instead of a computed summary.
  std::string FooterAggregateName;
  std::string FooterFormat;  // %s is the value; empty shows the value alone
  // The footer's text computed by the view's owner (summaries in another currency); copies share it.
  std::function<std::string(const TgarGridColumn* Column)> OnGetFooterText;
  // The summary a group's footer row shows (the controller's group footers on).
  TgarSummaryKind GroupFooterKind = skNone;
  // The group footer's text computed by the view's owner from the group's records; copies share it.
  std::function<std::string(const TgarGridColumn* Column, const std::vector<int>& Records)> OnGetGroupFooterText;
  // The texts a row must show in this column to pass the column's filter (none: no filter).
  std::vector<std::string> FilterValues;
  TgarEditKind EditKind = ekAuto;
  // Qt's alignment flags of the cells; 0: by the field's type (numbers right, texts left). A
  // column that shows texts for a number field (a status's name) aligns as a text.
  int Alignment = 0;
  // Lookup columns: the list dataset, its key fields and the field shown.
  TDataSet* LookupDataSet = nullptr;
  std::string LookupKeyFieldNames, LookupListFieldName;
  // The list rows a lookup cell's drop-down offers: asked with the list dataset standing on the
  // row (nullptr: every row). Copies share the handler.
  std::function<bool(const TgarGridColumn* Column, TDataSet* List)> OnLookupFilterRecord;
  // Further list fields the drop-down shows as columns beside the shown one: field and caption.
  std::vector<std::pair<std::string, std::string>> LookupDropDownFields;

  // Resolved by the data controller when the dataset opens (nullptr when absent).
  TField* Field = nullptr;

  // A column without a field whose values its owner keeps per record (the select dialogs'
  // marks); copies of the column share them. A check column shows its value as a check box and
  // the setter takes the user's clicks. Such a column neither sorts nor groups.
  std::function<Variant(TgarGridDBDataController* Controller, int RecordIndex)> OnGetUnboundValue;
  std::function<void(TgarGridDBDataController* Controller, int RecordIndex, const Variant& Value)> OnSetUnboundValue;
  bool IsUnbound() const { return !Field && FieldName.empty() && static_cast<bool>(OnGetUnboundValue); }
  // An unbound check column's Null (a value that does not apply to the record) shows no box, and
  // the cell takes no click.
  bool NoCheckForNull = false;
  // Whether a record's cell may be edited, asked after the column's and the field's own answer (a
  // seat's confirmation only while the user may change it). A refused cell opens no editor and its
  // check box is drawn disabled. Copies share the handler.
  std::function<bool(const TgarGridDBDataController* Controller, int RecordIndex)> OnCanEditRecord;
  // Texts computed for a record in place of the field's (a user column shows the user's name for
  // the GUID it holds, and name and description as the hint); copies of the column share them.
  std::function<std::string(const TgarGridDBDataController* Controller, int RecordIndex)> OnGetDisplayText, OnGetHint;
  // The editor settings of the column's cells (a repository item's or its owner's; not owned):
  // cells are edited with the properties' editor and show their display text. Copies share them.
  TgarEditProperties* Properties = nullptr;
  // One record's editor settings in place of the column's (a cell that holds a name in one row
  // and a list choice in another); nullptr: the column's. Copies share the handler.
  std::function<TgarEditProperties*(const TgarGridDBDataController* Controller, int RecordIndex)> OnGetProperties;
  TgarEditProperties* PropertiesOf(const TgarGridDBDataController* Controller, int RecordIndex) const;
  // The colour (0xAARRGGBB) of the mark a cell shows before its text, 0 for none (a status's
  // image); copies share the handler.
  std::function<uint32_t(const TgarGridDBDataController* Controller, int RecordIndex)> OnGetMarkColor;
  // The style of a record's cell (nullptr: the view's own); copies share the handler.
  std::function<const TgarContentStyle*(const TgarGridDBDataController* Controller, int RecordIndex,
                                         const TgarGridColumn* Column)>
      OnGetContentStyle;

  std::string EffectiveCaption() const;
  bool Filtered() const { return !FilterValues.empty(); }
  // Copies everything but the identifier and the resolved field.
  void AssignSettings(const TgarGridColumn& Source);
};
