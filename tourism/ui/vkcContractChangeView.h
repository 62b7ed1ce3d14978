// The change history of hotel contracts as a grid shows it (the repository's view
// vrHotelContractChangeView): read-only rows, newest first; the change's icon with its kind as the
// hint, when (UTC) and by whom it was made, its description in words, the note, when and by whom it
// was annulled; an annulled change greyed. The host gives the view its dataset of changes
// (vkc_HotelContractChange_Load) before that opens: the description is computed with each record.
#pragma once

#include <cstdint>

class TDataSet;
class TgarGridDBTableView;

// The field the description of a change is kept in (computed, never stored).
inline constexpr char ContractChangeDescriptionField[] = "Description";

// Adds the description field to Changes (closed) and the columns to View (bound to Changes by the
// host), the descriptions in Language.
void SetupHotelContractChangeView(TgarGridDBTableView* View, TDataSet& Changes, uint32_t Language);
