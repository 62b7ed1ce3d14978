// The box in which a form or view shows and picks one user of the system: "Пользователь:" and a
// button edit whose button opens the user search frame. Bound to a data frame's (or a data
// source's) user fields it edits them; unbound it keeps the user itself and tells its handler of
// every change.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>

#include "framework/select/garUserBx.h"
#include "framework/select/garUserInfoProviders.h"

class QLabel;
class TgarButtonEdit;

// What the box allows: the first field is read by no one; ReadOnly keeps the user as it is;
// ShowButtons leaves the search button visible on a read-only box.
struct TgarUserEditBoxOptions {
  uint8_t Reserved = 0;
  bool ReadOnly = false;
  bool ShowButtons = true;
};
TgarUserEditBoxOptions MakeUserEditBoxOptions(uint8_t Reserved, bool ReadOnly, bool ShowButtons);
TgarUserEditBoxOptions DefaultUserEditBoxOptions();

class TgarUserEditBox : public TgarUserBox {
  Q_OBJECT
public:
  explicit TgarUserEditBox(QWidget* Owner = nullptr);
  ~TgarUserEditBox() override;
  QLabel* lUser;
  // The plain edit (unbound box) and the data-aware one (bound box); only one of them shows.
  TgarButtonEdit *eUserNotDB, *eUser;
  // Makes the box's user control: over a data frame's fields with one, else over eUser's data
  // source when it has one, else a user of the box's own on eUserNotDB.
  void SetupUserControl(const TgarUserColumnOptions& Options, TgarCustomClientDataFrame* DataFrame,
                        const TgarUserEditBoxOptions& BoxOptions, const TgarUserInfoFieldNames& FieldNames = {});
  void SetUserChangedHandler(std::function<void(TgarUserEditBox& Box)> Handler);
  // No user (all three values Null).
  void ClearUser();
  // The GUID of the box's user; Null for none.
  Variant GetUserValue();
  TgarCustomUserControl* UserControl() const { return FControl; }
  // The visible editor.
  TgarButtonEdit* UserEdit() const;

protected:
  bool eventFilter(QObject* Watched, QEvent* Event) override;

private:
  TgarCustomUserControl* FControl = nullptr;
  std::function<void(TgarUserEditBox& Box)> FChanged;
  void HookControl();
};
