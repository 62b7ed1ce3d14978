// Export of a grid view's rows to a file: text (tab-separated), HTML and XML, in the order the
// view shows them, groups expanded; only the selected rows when asked.
#pragma once

#include <string>

#include "garDataCommon.h"

class TgarGridDBTableView;

void ExportGridView(TgarGridDBTableView* View, TgarExportFormat Format, const std::string& FileName, bool SelectedOnly);
std::string ExportGridViewToString(TgarGridDBTableView* View, TgarExportFormat Format, bool SelectedOnly);
