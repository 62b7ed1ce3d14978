/*
 * Turns the rows of a grid view into a workbook file or into tab-separated, HTML or XML text.
 * ExportGridView picks the path: a workbook goes to ExportToWorkbook, while the other formats are
 * built in memory by ExportGridViewToString and then written out. Both paths take their columns
 * from ShownColumns and pass a TRowVisitor to WalkRows, which goes through the controller's row
 * model and calls back for groups and records. Since the walk is shared, row order and the
 * selection rule are the same in all formats; the callbacks decide how a row is written.
 */
#include "controls/grid/garGridExport.h"

#include <QHeaderView>

#include <algorithm>
#include <fstream>
#include <functional>

#include "controls/grid/garEditProperties.h"
#include "controls/grid/garGridDBTableView.h"
#include "runtime/pulExceptions.h"
#include "runtime/pulVariants.h"
#include "runtime/pulXlsxWorkbook.h"

namespace {

// Works one character at a time, so an ampersand it has just written is never escaped again.
// Apostrophes pass unchanged, which is why attribute values around its result must be in double
// quotes.
std::string Escape(const std::string& S) {
  std::string R;
  for (char C : S) switch (C) {
      case '&': R += "&amp;"; break;
      case '<': R += "&lt;"; break;
      case '>': R += "&gt;"; break;
      case '"': R += "&quot;"; break;
      default: R += C;
    }
  return R;
}

// Replaces one for one, so a CR LF pair becomes two spaces; a break left in place would split the
// row, and a tab would shift the cells after it.
std::string TabSafe(std::string S) {
  for (char& C : S)
    if (C == '\t' || C == '\r' || C == '\n') C = ' ';
  return S;
}

// The columns shown, in their shown order.
std::vector<TgarGridColumn*> ShownColumns(TgarGridDBTableView* View) {
  TgarGridDBDataController* C = View->DataController();
  std::vector<TgarGridColumn*> Cols;
  // The visible indexes tried here include hidden columns, so the header is asked which sections
  // to drop.
  for (int V = 0; V < C->ColumnCount(); ++V)
    if (TgarGridColumn* Col = View->ColumnAtVisibleIndex(V);
        Col && !View->header()->isSectionHidden(C->IndexOfColumn(Col)))
      Cols.push_back(Col);
  return Cols;
}

// Walks the rows as shown (groups expanded): a group row with its text and depth, a data row
// with its record index; rows left out of a selection are skipped.
struct TRowVisitor {
  std::function<void(const std::string& Text, int Depth)> Group;
  // May be left empty, as the workbook export does; Group and Row are called without a check and
  // must be set.
  std::function<void()> GroupEnd;
  std::function<void(int Record)> Row;
};

void WalkRows(TgarGridDBTableView* View, bool SelectedOnly, const TRowVisitor& Visit) {
  TgarGridDBDataController* C = View->DataController();
  std::vector<int> Selected;
  // The binary search below needs these record indexes in ascending order.
  if (SelectedOnly) Selected = View->SelectedRecords(true);
  // A std::function rather than auto, because the lambda calls itself by name. It descends the
  // model, not the view's expanded state, so records in collapsed groups are visited too.
  std::function<void(const QModelIndex&, int)> Walk = [&](const QModelIndex& Parent, int Depth) {
    for (int R = 0; R < C->rowCount(Parent); ++R) {
      const QModelIndex I = C->index(R, 0, Parent);
      const TgarGridRowKind Kind = C->RowKind(I);
      if (Kind == rkGroup) {
        Visit.Group(I.data().toString().toStdString(), Depth);
        Walk(I, Depth + 1);
        if (Visit.GroupEnd) Visit.GroupEnd();
        continue;
      }
      if (Kind != rkData) continue;
      const int Rec = C->RecordIndexOf(I);
      if (SelectedOnly && !std::binary_search(Selected.begin(), Selected.end(), Rec)) continue;
      Visit.Row(Rec);
    }
  };
  Walk({}, 0);
}

// What a cell of a column is in a workbook. A column that shows its value through something other than
// the value itself (a lookup, an image combo, its own text or editor per record) is written as the text
// the grid shows, so a status or an employee reads as its name, not as its id.
enum class TCellKind { Text, Number, Integer, Date, DateTime, Boolean };

TCellKind CellKindOf(const TgarGridDBDataController* C, const TgarGridColumn* Col) {
  // The order of the tests matters: a check column is Boolean even when its field is missing or a
  // lookup, and a missing field is ruled out before F is dereferenced. A plain ftInteger field
  // gives Integer; the same field with a LookupDataSet gives Text.
  if (C->IsCheckColumn(Col)) return TCellKind::Boolean;
  const TField* F = Col->Field;
  if (!F || Col->IsUnbound() || Col->OnGetDisplayText || Col->OnGetProperties || Col->LookupDataSet ||
      F->OnGetText || F->FieldKind() == fkLookup)
    return TCellKind::Text;
  if (const TgarEditProperties* P = Col->Properties;
      P && (P->IsLookup() || dynamic_cast<const TgarImageComboBoxProperties*>(P)))
    return TCellKind::Text;
  switch (F->DataType()) {
    case ftSmallint: case ftInteger: case ftWord: case ftAutoInc: case ftLargeint: return TCellKind::Integer;
    case ftFloat: case ftCurrency: case ftBCD: case ftFMTBcd: return TCellKind::Number;
    case ftDate: return TCellKind::Date;
    case ftDateTime: case ftTimeStamp: return TCellKind::DateTime;
    case ftBoolean: return TCellKind::Boolean;
    default: return TCellKind::Text;
  }
}

void ExportToWorkbook(TgarGridDBTableView* View, const std::string& FileName, bool SelectedOnly,
                      const std::string& SheetName) {
  TgarGridDBDataController* C = View->DataController();
  const std::vector<TgarGridColumn*> Cols = ShownColumns(View);
  std::vector<TCellKind> Kinds;
  for (const TgarGridColumn* Col : Cols) Kinds.push_back(CellKindOf(C, Col));
  TpulXlsxWorkbook Book(FileName, SheetName);
  const int Bold = Book.Format(true);
  const int Integer = Book.Format(false, "0"), Number = Book.Format(false, "#,##0.00");
  const int Date = Book.Format(false, "dd.mm.yyyy"), DateTime = Book.Format(false, "dd.mm.yyyy hh:mm");
  uint32_t Row = 0;
  // Headings fill row 0. A view width of 140 pixels becomes 20 characters, and 21 pixels, which
  // would be 3, is raised to the minimum of 4.
  for (size_t K = 0; K < Cols.size(); ++K) {
    const uint16_t Col = uint16_t(K);
    Book.WriteString(Row, Col, Cols[K]->EffectiveCaption(), Bold);
    // Widths follow the view's (pixels to characters, roughly).
    Book.SetColumnWidth(Col, std::max(4.0, Cols[K]->Width / 7.0));
  }
  Book.FreezePanes(1, 0);
  TRowVisitor Visit;
  // Row is raised before each write, so the first group or record lands in row 1, under the
  // headings.
  Visit.Group = [&](const std::string& Text, int) { Book.WriteString(++Row, 0, Text, Bold); };
  Visit.Row = [&](int Rec) {
    ++Row;
    for (size_t K = 0; K < Cols.size(); ++K) {
      const uint16_t Col = uint16_t(K);
      if (Kinds[K] == TCellKind::Text) {
        const std::string Text = C->GetDisplayText(Rec, Cols[K]);
        if (!Text.empty()) Book.WriteString(Row, Col, Text);
        continue;
      }
      const Variant V = C->GetValue(Rec, Cols[K]);
      // Left unwritten, so that a missing value stays blank instead of turning into 0 or a false
      // mark.
      if (VarIsEmptyValue(V)) continue;
      switch (Kinds[K]) {
        case TCellKind::Boolean: Book.WriteBoolean(Row, Col, VarToBoolDef(V, false)); break;
        case TCellKind::Integer: Book.WriteNumber(Row, Col, VarToFloatDef(V, 0), Integer); break;
        case TCellKind::Number: Book.WriteNumber(Row, Col, VarToFloatDef(V, 0), Number); break;
        // The workbook counts days from 30 December 1899 as TDateTime does.
        case TCellKind::Date: Book.WriteNumber(Row, Col, VarToFloatDef(V, 0), Date); break;
        default: Book.WriteNumber(Row, Col, VarToFloatDef(V, 0), DateTime); break;
      }
    }
  };
  WalkRows(View, SelectedOnly, Visit);
  Book.Close();
}

}  // namespace

const char* ExportFileExtension(TgarExportFormat Format) {
  switch (Format) {
    case efText: return "txt";
    case efExcel: return "xlsx";
    case efHTML: return "html";
    default: return "xml";
  }
}

std::string ExportGridViewToString(TgarGridDBTableView* View, TgarExportFormat Format, bool SelectedOnly) {
  if (Format == efExcel) throw EpulError("Книга Excel записывается только в файл");
  TgarGridDBDataController* C = View->DataController();
  const std::vector<TgarGridColumn*> Cols = ShownColumns(View);
  std::string Out;
  if (Format == efText) {
    for (size_t I = 0; I < Cols.size(); ++I) {
      if (I) Out += '\t';
      Out += TabSafe(Cols[I]->EffectiveCaption());
    }
    Out += "\r\n";
  } else if (Format == efHTML) {
    Out += "<html><head><meta charset=\"utf-8\"></head><body><table border=\"1\"><tr>";
    for (auto* Col : Cols) Out += "<th>" + Escape(Col->EffectiveCaption()) + "</th>";
    Out += "</tr>\n";
  } else {
    Out += "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<Grid>\n";
  }
  TRowVisitor Visit;
  // In XML a group is left open here and closed by GroupEnd, so its records and inner groups nest
  // inside it. The other formats write a group as a single row.
  Visit.Group = [&](const std::string& Text, int) {
    if (Format == efText)
      Out += TabSafe(Text) + "\r\n";
    else if (Format == efHTML)
      Out += "<tr><td colspan=\"" + std::to_string(Cols.size()) + "\"><b>" + Escape(Text) + "</b></td></tr>\n";
    else
      Out += "<Group Text=\"" + Escape(Text) + "\">\n";
  };
  Visit.GroupEnd = [&] {
    if (Format == efXML) Out += "</Group>\n";
  };
  Visit.Row = [&](int Rec) {
    if (Format == efText) {
      for (size_t K = 0; K < Cols.size(); ++K) {
        if (K) Out += '\t';
        Out += TabSafe(C->GetDisplayText(Rec, Cols[K]));
      }
      Out += "\r\n";
    } else if (Format == efHTML) {
      Out += "<tr>";
      for (auto* Col : Cols) Out += "<td>" + Escape(C->GetDisplayText(Rec, Col)) + "</td>";
      Out += "</tr>\n";
    } else {
      Out += "<Row>";
      for (auto* Col : Cols)
        Out += "<Cell Column=\"" + Escape(Col->Name.empty() ? Col->FieldName : Col->Name) + "\">" +
               Escape(C->GetDisplayText(Rec, Col)) + "</Cell>";
      Out += "</Row>\n";
    }
  };
  WalkRows(View, SelectedOnly, Visit);
  if (Format == efHTML) Out += "</table></body></html>\n";
  if (Format == efXML) Out += "</Grid>\n";
  return Out;
}

void ExportGridView(TgarGridDBTableView* View, TgarExportFormat Format, const std::string& FileName, bool SelectedOnly,
                    const std::string& SheetName) {
  if (Format == efExcel) return ExportToWorkbook(View, FileName, SelectedOnly, SheetName);
  // The text is complete before the file is opened, so an exception while reading the grid leaves
  // an existing file untouched.
  const std::string Text = ExportGridViewToString(View, Format, SelectedOnly);
  // Binary mode keeps the CR LF line ends of the text format as they are on Windows, where text
  // mode would write CR CR LF.
  std::ofstream F(FileName, std::ios::binary | std::ios::trunc);
  if (!F) throw EFCreateError("Не удается создать файл " + FileName);
  F << Text;
  if (!F) throw EWriteError("Ошибка записи в файл " + FileName);
}
