// The data-aware check combo box: its value is the field's, through the framework's binding.
#pragma once

#include "garDBCtrls.h"
#include "garExtCtrls.h"

GAR_DB_EDITOR(TgarDBCheckComboBox, TgarCheckComboBox)
