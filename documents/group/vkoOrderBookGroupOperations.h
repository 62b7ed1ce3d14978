// The order book list's group commands on the selected books: the change of the responsible and
// the added comment run through the group update engine (each book locked while it changes); the
// extended statuses, the automatic-annulment date and ticket preparation lock the books by key
// (call 338), send one request and report rows; the group annulment has its own dialog; the group
// print makes one PDF of the books' invoices. Every lock taken is released on every path.
#pragma once

#include <QObject>
#include <QPointer>

#include <functional>
#include <string>
#include <vector>

#include "documents/group/vkcGroupUpdateHelperBox.h"
#include "runtime/Variant.h"

class TpulAction;
class TvkoOrderBookView;

// One row of the ticket preparation's report.
struct TvkoPrepareTicketsSeimpleInfo {
  std::string OrderBookNumber, OrderNumber, TicketNumber, ReservationNumber, FullName, Result;
};
using TvkoPrepareTicketsSeimpleList = std::vector<TvkoPrepareTicketsSeimpleInfo>;

// One selected book of the group annulment.
struct TvkoGroupAvoidOrderBookInfo {
  int32_t Id = 0, DocNumber = 0, IsAvoided = 0, HasTranspOrder = 0;
};
using TvkoGroupAvoidOrderBookList = std::vector<TvkoGroupAvoidOrderBookInfo>;

// The descriptions of the server's result codes.
std::string AutoAvoidDateResultText(int32_t Result);
std::string PrepareTicketsResultText(int32_t Result, const std::string& ErrorText);

class TvkoOrderBookGroupOperations : public QObject {
  Q_OBJECT
public:
  explicit TvkoOrderBookGroupOperations(TvkoOrderBookView& View);
  ~TvkoOrderBookGroupOperations() override;
  TvkcGroupUpdateHelperBox* vkcGroupUpdateHelperBox;
  TpulAction *aGroupChangeResponsible, *aGroupAddComment, *aOrderAttrubutes, *aGroupChangeAutoAvoidDate, *aIssueTickets,
      *aGroupAvoidOrderBook, *aGroupPrintInvoices;

  // The selection's books locked by key under a fresh GUID (kept in LockGUID for the caller to
  // release); the blocked ones become report rows ("Заявка № %s"). Answers the lockable ids in
  // selection order.
  std::vector<int32_t> LockSelectedOrderBooks(const std::string& OperationText, TvkcGroupUpdateSeimpleErrorList& Rows,
                                              TGUID& LockGUID);
  void ChangeExtStatuses();
  void ChangeAutoAvoidDate();
  void IssueTickets();
  void GroupAvoid();
  void GroupPrintInvoices();
  bool ChangeResponsible(const TvkcCustomUpdatingDocumentInfo& Info, TvkcUpdateDocumentErrorList& Errors);
  bool AddComment(const TvkcCustomUpdatingDocumentInfo& Info, TvkcUpdateDocumentErrorList& Errors);

  // The values chosen before a run (Null outside it).
  Variant NewResponsible, CommentSeverity, CommentIsInner, CommentText;
  // The reports the commands showed last (tests read them).
  TvkcGroupUpdateSeimpleErrorList LastRows;
  TvkoPrepareTicketsSeimpleList LastTickets;
  std::string LastPdf;

  // The dialogs the commands ask (the program's by default; tests may replace them).
  struct TDialogs {
    std::function<bool(Variant& EmployeeId)> Responsible;
    std::function<bool(Variant& Severity, Variant& IsInner, Variant& Comment)> Comment;
    std::function<bool(std::vector<int32_t>& SignedIds)> ExtStatuses;
    std::function<bool(const Variant& LatestAutoAvoid, const Variant& LatestBegin, Variant& Date)> AutoAvoidDate;
    std::function<bool(const TvkoGroupAvoidOrderBookList& Books)> Avoid;
    std::function<void(const TvkcGroupUpdateSeimpleErrorList& Rows)> Report;
    std::function<void(const TvkoPrepareTicketsSeimpleList& Rows, bool HideDetails)> Tickets;
    // Where the group print's PDF goes (empty: a file the user chooses).
    std::function<std::string()> PdfFileName;
  };
  static TDialogs& Dialogs();

private:
  void Refresh();
  std::vector<int> SelectedRecords() const;
  Variant RowValue(int Record, const char* Field) const;
  QPointer<TvkoOrderBookView> FView;
};

// The group commands of a list (nullptr for a list without them).
TvkoOrderBookGroupOperations* OrderBookGroupOperations(TvkoOrderBookView& View);
// Adds the group commands to every order book list the program makes.
void InitializeOrderBookGroupOperations();
void FinalizeOrderBookGroupOperations();
