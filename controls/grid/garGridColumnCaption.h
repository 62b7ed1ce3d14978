// Columns that show no caption at all (icon and link columns). An empty Caption means "the
// field's label"; a column that must stay blank says so through these routines.
#pragma once

class TgarGridColumn;

void SetNoColumnCaption(TgarGridColumn& Column);
bool HasNoColumnCaption(const TgarGridColumn& Column);
