// The agency edition's order book editor: the operator's editor with what an agency may see and do.
// The customer, the organisation, the price list and tariffs, the sales channel, the responsible
// employee and the extended status are the operator's and are hidden; an agency deletes no book,
// edits no annulled one and types no payment by hand (it pays from its wallet).
#pragma once

#include "framework/desktop/bifExecEditFrame.h"
#include "orders/editor/vkoOrderBookEditFrm.h"

class TvkoOrderBookCustomerBox;

class TzepOrderBookEditFrame : public TvkoOrderBookEditFrame {
  Q_OBJECT
public:
  explicit TzepOrderBookEditFrame(QWidget* Owner = nullptr);
  // The editors the agency does not see, with their labels.
  std::vector<QWidget*> OperatorControls();
};

// "Новая заявка" of the agent's desktop: the agency's editor on the operator's book document,
// started on a new book; the page does not open when the editor cannot start one.
class TzepOrderBookExecutiveEditFrame : public TbifExecutiveEditFrame {
  Q_OBJECT
public:
  explicit TzepOrderBookExecutiveEditFrame(QWidget* Owner = nullptr);

protected:
  void DoOpen() override;
};

// The touragency drop-down of a customer box in the agency edition: while the logged-in agency
// belongs to a touragency network, only the touragencies with a touragency contract of that
// network in one of Statuses (a set of document statuses; empty: any); without a network, all.
void SetAgencyNetworkTouragencyFilter(TvkoOrderBookCustomerBox* Box, uint8_t Statuses);

// "Удаление невозможно" and the refusal to edit an annulled book.
inline constexpr char zepOrderBookDeleteRefused[] = "Удаление невозможно";
inline constexpr char zepOrderBookAvoidedRefused[] =
    "Заявка аннулирована, редактирование не возможно. Для получения более подробной информации обратитесь в компанию туроператор.";
inline constexpr char zepAvoidedWalletPaymentRefused[] =
    "Добавление платежей из кошелька в аннулированной заявке недоступно. Вы можете оплатить счет из кошелька по аннулированной заявке в "
    "разделе \"Счета\".";

// Whether the editor is the agency's.
bool IsAgentClientFrame(const TvkoOrderBookEditFrame* Editor);
// The editor class the order book openers use: the agency's in the agency edition.
const char* OrderBookEditFrameClassName();

void RegisterAgencyOrderBookEditFrame();
