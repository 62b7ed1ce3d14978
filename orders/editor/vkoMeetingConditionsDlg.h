// The meeting conditions dialog: the user types the text of the name board the guide holds up,
// and sees the meeting conditions with the macro "%NAMEBOARD%" replaced as he types.
#pragma once

#include <functional>
#include <string>

#include "runtime/Variant.h"
#include "tourism/dialogs/vkcAppDlg.h"

class QLabel;
class TgarTextEdit;
class TgarMemo;

// The caller may forbid editing the name board (sender, can-edit flag).
using TvkoNameBoardEditingEvent = std::function<void(QObject* Sender, bool& CanEdit)>;

// The conditions with every "%NAMEBOARD%" (any letter case) replaced by the name board text.
std::string ApplyNameBoard(const std::string& Template, const std::string& NameBoard);

class TvkoMeetingConditionsDialog : public TvkcApplicationDialog {
  Q_OBJECT
public:
  explicit TvkoMeetingConditionsDialog(QWidget* Owner = nullptr);
  QLabel* lNameBoard;
  TgarTextEdit* eNameBoard;
  QLabel* lMeetingConditions;
  TgarMemo* eMeetingConditions;
  std::string MeetingConditions;  // the template
  TvkoNameBoardEditingEvent OnNameBoardEditing;
  void eNameBoardPropertiesChange();
  void FormShow();
  void bOKClick();

protected:
  void showEvent(QShowEvent* Event) override;
};

// Shows the dialog; NameBoardOut is the typed text after OK, Null otherwise.
void ShowMeetingConditionsDialog(const std::string& NameBoard, const std::string& MeetingConditions, Variant& NameBoardOut,
                                 TvkoNameBoardEditingEvent Editing = nullptr);
