// The order book rules: before an annulment (action 0), a deletion (1) or a change (3) of the
// order book or one of its sub-documents, the rules that judge that action on that item run in a
// fixed order; the first refusal wins, with its message.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "orders/verify/vkcCommonClientProtocol.h"

class IInterface;
class TgarApplicationItem;

enum : uint8_t { obaAvoid = 0, obaDelete = 1, obaChange = 3 };

class TvkoOrderBookCustomRule : public TvkcCustomProtocolSimpleRecordProcessor {
public:
  // Allowed? A refusal puts its text into Message (the base refuses without one).
  virtual bool Check(const std::shared_ptr<IInterface>& Editor, std::string& Message);
  // A set over 0..7, one bit per action.
  virtual uint8_t GetActions() { return 1u << 4; }
  // The reference-book names of the items the rule judges.
  virtual std::vector<std::string> GetApplicationItems() { return {"adOrderBook"}; }
};

class TvkoCustomDocumentAvoidRule : public TvkoOrderBookCustomRule {
public:
  bool Check(const std::shared_ptr<IInterface>& Editor, std::string& Message) override;
  uint8_t GetActions() override { return 1u << obaAvoid; }
  std::vector<std::string> GetApplicationItems() override;
};
class TvkoCustomOrderDeleteRule : public TvkoOrderBookCustomRule {
public:
  bool Check(const std::shared_ptr<IInterface>& Editor, std::string& Message) override;
  uint8_t GetActions() override { return 1u << obaDelete; }
  std::vector<std::string> GetApplicationItems() override;
};
class TvkoOrderDetailAvoidRule : public TvkoOrderBookCustomRule {
public:
  bool Check(const std::shared_ptr<IInterface>& Editor, std::string& Message) override;
  uint8_t GetActions() override { return 1u << obaAvoid; }
  std::vector<std::string> GetApplicationItems() override;
};
class TvkoOrderDetailChangeRule : public TvkoOrderBookCustomRule {
public:
  bool Check(const std::shared_ptr<IInterface>& Editor, std::string& Message) override;
  uint8_t GetActions() override { return 1u << obaChange; }
  std::vector<std::string> GetApplicationItems() override;
};

class TvkoOrderBookRulesManager : public TvkcProtocolRecordProcessorSimpleList {
public:
  TvkoOrderBookRulesManager();
  bool Check(const std::shared_ptr<IInterface>& Editor, uint8_t Action, const TgarApplicationItem* Item, std::string& Message);
  // The one manager of the program, made on the first question.
  static bool CheckAction(const std::shared_ptr<IInterface>& Editor, uint8_t Action, const TgarApplicationItem* Item,
                          std::string& Message);
  static void Finalize();
};

bool HandlesAction(TvkoOrderBookCustomRule& Rule, uint8_t Action);
bool HandlesApplicationItem(TvkoOrderBookCustomRule& Rule, const TgarApplicationItem* Item);
// True: allowed. The current order was sent to its supplier: refused with the supplier message.
bool CheckSentToSupplierRule(const std::shared_ptr<IInterface>& Editor, std::string& Message);
// 0: no objection; otherwise the current order's invoice state.
uint8_t CheckOrderStatusForDelete(const std::shared_ptr<IInterface>& Editor);
// A field of the current order's row (Null when there is none).
Variant GetCurrentOrderValue(const std::shared_ptr<IInterface>& Editor, const std::string& FieldName);

inline constexpr const char* SvkoNoAvoidanceRight = "Нет прав на аннулирование";
inline constexpr const char* SvkoDeleteOnlyBooked = "Заказ можно удалить только в статусе \"Бронь\" и ниже";
inline constexpr const char* SvkoSentToSupplierChange = "Изменение заказа, отправленного поставщику, запрещено.";
inline constexpr const char* SvkoAskTourOperator = "Для получения более подробной информации обратитесь в компанию туроператор.";
