#include "garGridExport.h"

#include <QHeaderView>

#include <fstream>
#include <functional>

#include "garGridDBTableView.h"
#include "pulExceptions.h"

namespace {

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

std::string TabSafe(std::string S) {
  for (char& C : S)
    if (C == '\t' || C == '\r' || C == '\n') C = ' ';
  return S;
}

}  // namespace

std::string ExportGridViewToString(TgarGridDBTableView* View, TgarExportFormat Format, bool SelectedOnly) {
  if (Format == efExcel) throw EpulError("Экспорт в формат Excel не поддерживается");
  TgarGridDBDataController* C = View->DataController();
  std::vector<TgarGridColumn*> Cols;
  for (int V = 0; V < C->ColumnCount(); ++V)
    if (TgarGridColumn* Col = View->ColumnAtVisibleIndex(V);
        Col && !View->header()->isSectionHidden(C->IndexOfColumn(Col)))
      Cols.push_back(Col);
  std::vector<int> Selected;
  if (SelectedOnly) Selected = View->SelectedRecords(true);
  auto Wanted = [&](int R) { return !SelectedOnly || std::binary_search(Selected.begin(), Selected.end(), R); };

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
  std::function<void(const QModelIndex&)> Walk = [&](const QModelIndex& Parent) {
    for (int R = 0; R < C->rowCount(Parent); ++R) {
      const QModelIndex I = C->index(R, 0, Parent);
      const TgarGridRowKind Kind = C->RowKind(I);
      if (Kind == rkGroup) {
        const std::string Text = I.data().toString().toStdString();
        if (Format == efText)
          Out += TabSafe(Text) + "\r\n";
        else if (Format == efHTML)
          Out += "<tr><td colspan=\"" + std::to_string(Cols.size()) + "\"><b>" + Escape(Text) + "</b></td></tr>\n";
        else
          Out += "<Group Text=\"" + Escape(Text) + "\">\n";
        Walk(I);
        if (Format == efXML) Out += "</Group>\n";
        continue;
      }
      if (Kind != rkData) continue;
      const int Rec = C->RecordIndexOf(I);
      if (!Wanted(Rec)) continue;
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
    }
  };
  Walk({});
  if (Format == efHTML) Out += "</table></body></html>\n";
  if (Format == efXML) Out += "</Grid>\n";
  return Out;
}

void ExportGridView(TgarGridDBTableView* View, TgarExportFormat Format, const std::string& FileName, bool SelectedOnly) {
  const std::string Text = ExportGridViewToString(View, Format, SelectedOnly);
  std::ofstream F(FileName, std::ios::binary | std::ios::trunc);
  if (!F) throw EFCreateError("Не удается создать файл " + FileName);
  F << Text;
  if (!F) throw EWriteError("Ошибка записи в файл " + FileName);
}
