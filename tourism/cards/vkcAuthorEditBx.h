// The field "Создатель:" of an edit frame: the author of the frame's current record, shown by kind
// (user, employee, partner contact) with its hint, read-only.
#pragma once

#include <memory>
#include <string>

#include "tourism/cards/vkcAuthorBx.h"

class QLabel;
class TgarButtonEdit;
class TpulCustomDataFrame;
class TgarDBButtonEdit;

// The three flags of a user edit field: (unused, read-only, buttons kept while read-only).
struct TvkcAuthorEditBoxOptions {
  bool Flag0 = false;
  bool ReadOnly = true;
  bool KeepButtons = false;
};
// Read-only with the buttons hidden.
TvkcAuthorEditBoxOptions DefaultAuthorEditBoxOptions();

class TvkcAuthorEditBox : public TvkcAuthorBox {
  Q_OBJECT
public:
  explicit TvkcAuthorEditBox(QWidget* Owner = nullptr);
  ~TvkcAuthorEditBox() override;

  QLabel* lAuthor;
  TgarDBButtonEdit* eAuthorDB;
  TgarButtonEdit* eAuthorNotDB;

  void BindDataFrame(TpulCustomDataFrame* DataFrame, const std::string& UserGuidField, const std::string& UserNameField,
                     const std::string& UserDescriptionField, const std::string& EmployeeField,
                     const std::string& ContactIdField, const std::string& ContactNameField,
                     const std::string& PositionField, const TvkcAuthorEditBoxOptions& Options = DefaultAuthorEditBoxOptions());
  TvkcAuthorControl* AuthorControl() const { return FAuthorControl.get(); }
  bool DataBound() const { return FDataBound; }
  // The author's texts as the shown edit gives them.
  std::string DisplayText();
  std::string HintText();

private:
  TgarButtonEdit* ShownEdit() const;
  void Refresh();
  std::unique_ptr<TvkcAuthorControl> FAuthorControl;
  bool FDataBound = true;
};
