// "Добавление билета": a seat's ticket number and, optionally, the file of the ticket.
#pragma once

#include <QDialog>

#include <functional>
#include <string>

class QLineEdit;
class QPushButton;
class QToolButton;

class TvkoAddTicketDialog : public QDialog {
  Q_OBJECT
public:
  explicit TvkoAddTicketDialog(QWidget* Parent = nullptr);
  // Closing (either button) with a file but no number is refused: the number is required then.
  void done(int Result) override;

  QLineEdit *eTicketNumber = nullptr, *eTicketFile = nullptr;
  QToolButton* bTicketFile = nullptr;
  QPushButton *bOK = nullptr, *bCancel = nullptr;
};

// True when the user confirmed; then TicketNumber (trimmed) and TicketFile hold what was entered.
// An empty current number starts as DefaultNumber.
bool ExecuteAddTicketDialog(std::string& TicketNumber, std::string& TicketFile, const std::string& DefaultNumber,
                            QWidget* Parent = nullptr);
// Tests: runs instead of the modal loop (fill the editors and click a button).
std::function<void(TvkoAddTicketDialog&)>& AddTicketDialogHook();
