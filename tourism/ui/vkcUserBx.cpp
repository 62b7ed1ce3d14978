/*
 * Hands the owner on to TgarUserBox and adds nothing else.
 */
#include "tourism/ui/vkcUserBx.h"

TvkcUserBox::TvkcUserBox(QWidget* Owner) : TgarUserBox(Owner) {}

TvkcUserBox::~TvkcUserBox() = default;
