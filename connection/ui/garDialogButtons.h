// The OK and Cancel row at the foot of the session's small dialogs.
#pragma once

class QVBoxLayout;
class TpulButton;
class TpulForm;

// Right-aligned OK (the default button, captioned as given) and "Отмена" (the form's cancel button).
void AddOKCancelButtons(TpulForm* Form, QVBoxLayout* Main, TpulButton*& OK, TpulButton*& Cancel, const char* OKCaption);
