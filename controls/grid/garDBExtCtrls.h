// The data-aware check combo box: its value is the field's, through the framework's binding.
#pragma once

#include "controls/grid/garDBCtrls.h"
#include "controls/grid/garExtCtrls.h"

GAR_DB_EDITOR(TgarDBCheckComboBox, TgarCheckComboBox)
