/*
 * Hands the owner widget to TgarUserBox and adds nothing else.
 */
#include "tourism/cards/vkcUserBx.h"

TvkcUserBox::TvkcUserBox(QWidget* Owner) : TgarUserBox(Owner) {}

TvkcUserBox::~TvkcUserBox() = default;
