// Export of a grid view's rows to a file: text (tab-separated), an Excel workbook, HTML and XML,
// in the order the view shows them, groups expanded; only the selected rows when asked. The Excel
// workbook is the Office Open XML one (.xlsx): every cell as the grid shows it (a lookup's name, not
// its id), numbers, dates and check marks as typed cells, the header and group rows bold, the sheet
// named as given (the view's caption).
#pragma once

#include <string>

#include "controls/grid/garDataCommon.h"

class TgarGridDBTableView;

void ExportGridView(TgarGridDBTableView* View, TgarExportFormat Format, const std::string& FileName, bool SelectedOnly,
                    const std::string& SheetName = std::string());
// The text formats only (an Excel workbook is written to a file).
std::string ExportGridViewToString(TgarGridDBTableView* View, TgarExportFormat Format, bool SelectedOnly);
// The file extension of a format: "txt", "xlsx", "html", "xml".
const char* ExportFileExtension(TgarExportFormat Format);
