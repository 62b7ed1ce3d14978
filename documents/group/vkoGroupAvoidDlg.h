// The group annulment of order books: before it opens it asks the server, for every selected
// book, what its annulment would cost (customer and supplier penalties, each currency on its own)
// and whether it can be computed; it lists the books with their penalties and problems, checks
// those without any penalty, and lets the user check the others by hand. OK annuls the checked
// books one by one on the server (call 353, which refuses a book another session holds) and marks
// each row with its outcome.
#pragma once

#include <QLabel>

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "tourism/dialogs/vkcAppSizeableDlg.h"
#include "runtime/Variant.h"

class QPlainTextEdit;
class QTabWidget;
class TpulButton;
class TpulProgressDialog;
class TvkcRowsGrid;
struct TvkoGroupAvoidOrderBookInfo;

inline constexpr const char* SvkoGroupAvoidAlready = "Заявка уже аннулирована";
inline constexpr const char* SvkoGroupAvoidBlocked = "Документ заблокирован другим пользователем.";
inline constexpr const char* SvkoGroupAvoidNoPenalty = "(без штрафа)";

// The reason texts of call 353's refusals (empty for codes without one).
std::string GroupAvoidReasonText(int32_t Reason);
// Penalty totals by currency id (only amounts above 0 count).
using TvkoPenaltyTotals = std::map<int32_t, Currency>;
// The text of totals: each currency's amount with its currency, "; " between them; "(без штрафа)"
// when every total rounds to 0. Format shows one amount (the program's money text by default).
std::string PenaltyTotalsText(const TvkoPenaltyTotals& Totals,
                              const std::function<std::string(Currency Amount, int32_t CurrencyId)>& Format = nullptr);

class TvkoGroupAvoidOrderBookReportDialog : public TvkcApplicationSizeableDialog {
  Q_OBJECT
public:
  explicit TvkoGroupAvoidOrderBookReportDialog(QWidget* Owner = nullptr);
  ~TvkoGroupAvoidOrderBookReportDialog() override;
  QLabel *iIcon, *lImportant, *lNote;
  TvkcRowsGrid* DataGrid;
  QTabWidget* pcMain;
  QWidget *tsList, *tsLog;
  QPlainTextEdit* LogMemo;
  TpulButton* bkClose;
  TpulProgressDialog* ProgressDlg;
  // Lists the books with their penalties (call 315 each); False without books.
  bool Prepare(const std::vector<TvkoGroupAvoidOrderBookInfo>& Books);
  // Annuls the checked books (call 353 each).
  void bOKClick();
  void SetChecked(int Row, bool Checked);
  bool Checked(int Row) const;
  int AvoidedCount() const { return FAvoided; }
  std::string LogText() const;

protected:
  void resizeEvent(QResizeEvent* e) override;

private:
  void PrepareRow(const TvkoGroupAvoidOrderBookInfo& Book, TDateTime Reference);
  int FAvoided = 0;
};

// Shows the dialog over the books; True when at least one book was annulled.
bool ExecuteGroupAvoidDialog(const std::vector<TvkoGroupAvoidOrderBookInfo>& Books);
