/*
 * Puts a label and two button edits in a row and runs one user control on one of them: eUser over
 * a data frame, eUserNotDB for a user the box keeps itself. SetupUserControl makes or replaces
 * that control, and until it has run the box has no user. The change handler is kept by the box
 * and hooked to each new control, so it may be set before or after the setup.
 */
#include "framework/select/garUserEditBox.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>

#include "controls/grid/garCustomEdit.h"
#include "controls/grid/garEditProperties.h"
#include "framework/garDataFrame.h"

TgarUserEditBoxOptions MakeUserEditBoxOptions(uint8_t Reserved, bool ReadOnly, bool ShowButtons) {
  TgarUserEditBoxOptions O;
  O.Reserved = Reserved;
  O.ReadOnly = ReadOnly;
  O.ShowButtons = ShowButtons;
  return O;
}

TgarUserEditBoxOptions DefaultUserEditBoxOptions() { return MakeUserEditBoxOptions(0, false, true); }

TgarUserEditBox::TgarUserEditBox(QWidget* Owner) : TgarUserBox(Owner) {
  setObjectName("garUserEditBox");
  // Unlike the invisible user box it derives from, this box is seen where it is placed.
  setVisible(Owner != nullptr);
  auto* Row = new QHBoxLayout(this);
  Row->setContentsMargins(0, 0, 0, 0);
  lUser = new QLabel("Пользователь:", this);
  lUser->setObjectName("lUser");
  eUserNotDB = new TgarButtonEdit(this);
  eUserNotDB->setObjectName("eUserNotDB");
  eUser = new TgarButtonEdit(this);
  eUser->setObjectName("eUser");
  // Leaves eUserNotDB showing, which is also what UserEdit returns while there is no control.
  eUser->hide();
  Row->addWidget(lUser);
  Row->addWidget(eUserNotDB, 1);
  Row->addWidget(eUser, 1);
  // Cancel, Clear and Delete forget the user in either editor.
  for (TgarButtonEdit* E : {eUserNotDB, eUser}) {
    // Key presses go to the focused inner widget, so the children are watched as well as the edit
    // itself.
    E->installEventFilter(this);
    for (QWidget* Inner : E->findChildren<QWidget*>()) Inner->installEventFilter(this);
  }
}

TgarUserEditBox::~TgarUserEditBox() {
  // The control goes before its editor and the box's columns.
  delete FControl;
  FControl = nullptr;
}

TgarButtonEdit* TgarUserEditBox::UserEdit() const { return FControl && FControl->Edit() == eUser ? eUser : eUserNotDB; }

void TgarUserEditBox::SetupUserControl(const TgarUserColumnOptions& Options, TgarCustomClientDataFrame* DataFrame,
                                       const TgarUserEditBoxOptions& BoxOptions, const TgarUserInfoFieldNames& FieldNames) {
  // A second setup drops the old control, and with it a user that only that control kept.
  delete FControl;
  FControl = nullptr;
  if (DataFrame) {
    FControl = new TgarDataFrameUserControl(eUser, DataFrame, nullptr, Options, FieldNames);
  } else {
    FControl = new TgarUserControl(eUserNotDB, Options);
  }
  // The control's edit decides which editor shows, so UserEdit and the visible one agree.
  const bool OnDb = FControl->Edit() == eUser;
  eUser->setVisible(OnDb);
  eUserNotDB->setVisible(!OnDb);
  TgarButtonEdit* E = UserEdit();
  if (BoxOptions.ReadOnly) {
    E->Properties()->SetReadOnly(true);
    if (!BoxOptions.ShowButtons)
      for (TgarEditButton& B : E->Properties()->ButtonsForUpdate()) B.Visible = false;
    E->Properties()->Changed();
  }
  // The new control starts without a handler; this passes on one set earlier.
  HookControl();
}

void TgarUserEditBox::SetUserChangedHandler(std::function<void(TgarUserEditBox& Box)> Handler) {
  FChanged = std::move(Handler);
  HookControl();
}

void TgarUserEditBox::HookControl() {
  if (!FControl) return;
  // FChanged is looked up at call time, so an empty handler simply does nothing.
  FControl->OnUserChanged = [this] {
    if (FChanged) FChanged(*this);
  };
}

void TgarUserEditBox::ClearUser() {
  if (FControl) FControl->ClearUser();
}

Variant TgarUserEditBox::GetUserValue() {
  // Null before the setup, just as for a box without a user.
  if (!FControl) return Variant::Null();
  TgarUserInfo Info;
  FControl->GetUserInfo(Info);
  return IsNoUser(Info) ? Variant::Null() : Info.UserGUID;
}

bool TgarUserEditBox::eventFilter(QObject* Watched, QEvent* Event) {
  if (Event->type() == QEvent::KeyPress) {
    const int Key = static_cast<QKeyEvent*>(Event)->key();
    // On a read-only editor, or before the setup, the key goes on to the base class and the user
    // stays.
    if ((Key == Qt::Key_Delete || Key == Qt::Key_Clear || Key == Qt::Key_Cancel) && FControl &&
        !UserEdit()->Properties()->ReadOnly()) {
      ClearUser();
      // Swallows the key, so Delete forgets the whole user and does not also edit the text.
      return true;
    }
  }
  return TgarUserBox::eventFilter(Watched, Event);
}
