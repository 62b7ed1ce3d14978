// The decisions of a transport order's tickets, as pure rules: whether tickets may be issued
// before the prepayment, what the ticket cell's button and click do, the annulment refused for
// ticketed seats, the agreement of seat numbers before a save, and when the remote booking and
// the time limit are offered.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

inline constexpr char STranspTicketsNotPaid[] = "Не внесена необходимая предоплата для выписки билетов";
inline constexpr char STranspTicketNotPaidOpen[] = "Не внесена необходимая предоплата для получения билетов";
inline constexpr char STranspTimelimitInvoiceWarning[] =
    "Изменение срока бронирования заказа перевозки вручную, либо при выписке билетов без внесения необходимой "
    "предоплаты, не влияет на Дату автоматической аннуляции заявки при выписанных счете по заказу. Дату "
    "автоматической аннуляции необходимо скорректировать вручную, либо перевыставить счет по заказу.";

// "Выписать билеты": refused without the prepayment in the agency edition or without the right to
// issue unpaid tickets; an unpaid issue of an invoiced order (invoice state 3 to 8) warns first.
enum class TvkoTranspIssueStep { Refuse, WarnThenIssue, Issue };
struct TvkoTranspIssueState {
  bool Paid = false;
  bool AgentClient = false;
  bool IssueNotPaidRight = false;
  int32_t InvoiceState = 0;
};
TvkoTranspIssueStep TranspIssueTicketsStep(const TvkoTranspIssueState& S);
// The time limit typed by hand warns the same way on an invoiced order.
bool TranspInvoiceStateWarns(int32_t InvoiceState);

// The ticket cell's button: a remote order's seat with a ticket number and no ticket file
// downloads the order's tickets; any other seat asks its number in the add-ticket dialog.
enum class TvkoTranspTicketButton { Download, Dialog };
TvkoTranspTicketButton TranspTicketButtonAction(bool IsRemoting, bool HasTicketNumber, bool HasTicketData,
                                                bool CanDownload);

// A click on a ticket link: an annulled seat, a seat without a file and a remote error open
// nothing; the file opens once the order allows printing its documents.
enum class TvkoTranspTicketClick { None, Open, NotPaid };
TvkoTranspTicketClick TranspTicketClick(bool IsAvoided, const std::string& TicketFormat, bool AllowPrintVoucher);

// The refusal to annul an order whose seats have tickets.
std::string TranspAvoidTicketedOrderText(bool AgentClient);

// The seats of a leg as the save's check sees them.
struct TvkoTranspSeatNumbers {
  bool IsAvoided = false;
  bool HasReservationNumber = false;
  bool HasTicketNumber = false;
};
// The first outbound seat decides whether seats carry reservation numbers and tickets; every
// further unannulled seat of both legs must agree. The refusal's text, empty when they agree.
std::string TranspSeatNumbersDisagree(const std::vector<TvkoTranspSeatNumbers>& Outbound,
                                      const std::vector<TvkoTranspSeatNumbers>& Return);

// "Забронировать перевозку в удаленной системе": a remote order not annulled whose outbound seats
// have neither a ticket nor a reservation number yet.
bool TranspRemoteReservationEnabled(bool IsAvoided, bool IsRemoting, const std::vector<TvkoTranspSeatNumbers>& Outbound);
// The time limit shows for a remote order while some outbound seat has no ticket and not every
// outbound seat is annulled.
bool TranspTimelimitVisible(bool HasRemotingInteract, const std::vector<TvkoTranspSeatNumbers>& Outbound);
