// The data side of the order book checks: each class decides whether the book breaks one rule and
// writes protocol records with named values (the only contract with its user side, which makes the
// texts and fix actions). Each check has a fixed code; the list runs them in the editor's order.
#pragma once

#include <memory>

#include "orders/model/vkoLinkedOrderCheckers.h"
#include "orders/verify/vkoOrderBookVerifyBase.h"

#define VKO_CHECK(Name, Base, Code)                           \
  class Name : public Base {                                  \
  public:                                                     \
    int32_t GetCheckCode() override { return Code; }          \
    void Execute() override;

// Code 1: an order of a non-standard price without its nominal cost or cost.
VKO_CHECK(TvkoOrderNonStandardCostBaseCheck, TvkoCustomOrderBookVerifyBaseCheckNonApplyMode, 1)
};
// Code 2: a tourist with rooms of different texts in one period.
VKO_CHECK(TvkoOrderTourstPeriodBaseCheck, TvkoCustomOrderBookVerifyBaseCheckNonApplyMode, 2)
};
// Code 5: a tourist whose type in an order does not fit the tourist's age (or a place without a tourist).
VKO_CHECK(TvkoOrderTouristTypeBaseCheck, TvkoCustomOrderBookVerifyBaseCheckNonApplyMode, 5)
};
// Codes 6 and 7: linked transfer or service orders whose tourists disagree with the hotel stay or
// the transport order they serve, alone or as a group. The checker lives as long as the check.
class TvkoCustomLinkedOrderDataBaseCheck : public TvkoCustomOrderBookVerifyBaseCheckNonApplyMode {
public:
  ~TvkoCustomLinkedOrderDataBaseCheck() override;
  void Init() override;
  void Execute() override;

protected:
  virtual std::unique_ptr<TvkoCustomLinkedOrderDataChecker> CreateChecker() = 0;
  virtual TpulCustomDataFrame* GetLinkedOrderFrame() = 0;
  // The linked-order record of an order row (false for a row not annulled without links).
  virtual bool GetLinkedOrderRecord(TDataSet& Row, TvkoLinkedOrder& Order) = 0;
  // The tourists of the orders the record is linked to.
  virtual void LinkedTourists(const TvkoLinkedOrder& Order, TvkoTouristIdSet& List) = 0;
  // Some tourist of the order is not among those of the orders it is linked to, or those are fewer.
  virtual bool IsLinkedOrderMismatched(const TvkoLinkedOrder& Order);
  std::unique_ptr<TvkoCustomLinkedOrderDataChecker> Checker;
};
#define VKO_LINKED_CHECK(Name, Code)                                                          \
  class Name : public TvkoCustomLinkedOrderDataBaseCheck {                                    \
  public:                                                                                     \
    int32_t GetCheckCode() override { return Code; }                                          \
                                                                                              \
  protected:                                                                                  \
    std::unique_ptr<TvkoCustomLinkedOrderDataChecker> CreateChecker() override;               \
    TpulCustomDataFrame* GetLinkedOrderFrame() override;                                      \
    bool GetLinkedOrderRecord(TDataSet& Row, TvkoLinkedOrder& Order) override;                \
    void LinkedTourists(const TvkoLinkedOrder& Order, TvkoTouristIdSet& List) override;       \
  };
VKO_LINKED_CHECK(TvkoLinkedTransferOrderDataBaseCheck, 6)
VKO_LINKED_CHECK(TvkoLinkedServiceOrderDataBaseCheck, 7)
#undef VKO_LINKED_CHECK
// Code 20: a tourist with seats of different trips or orders in one period.
VKO_CHECK(TvkoOrderTourstTripBaseCheck, TvkoCustomOrderBookVerifyBaseCheckNonApplyMode, 20)
};
// Code 8: a required tour point without an order that is not annulled.
VKO_CHECK(TvkoRequiredTourPointBaseCheck, TvkoCustomOrderBookVerifyBaseCheckNonApplyMode, 8)
};
// Code 10: a tourist in no order of the book.
VKO_CHECK(TvkoOrderBookTouristUsesBaseCheck, TvkoCustomOrderBookVerifyBaseCheckNonApplyMode, 10)
};
// Code 19: a transfer or service order without an organisation or supplier.
VKO_CHECK(TvkoOrdersSupplierBaseCheck, TvkoCustomOrderBookVerifyBaseCheckNonApplyMode, 19)
};
// Code 14: the book has no customer.
VKO_CHECK(TvkoOrderBookCustomerNeedBaseCheck, TvkoCustomOrderBookVerifyBaseCheckNonApplyMode, 14)
};
// Code 15: the customer's contract is not in work.
VKO_CHECK(TvkoOrderBookCustomerContractInWorkBaseCheck, TvkoCustomOrderBookVerifyBaseCheck, 15)
  bool IsApplicable() override;
};
// Code 16: an order that needs confirmation is not confirmed.
VKO_CHECK(TvkoOrderBookIsConfirmedOrderBaseCheck, TvkoCustomOrderBookVerifyBaseCheckNonApplyMode, 16)
  bool IsApplicable() override;
};
// Code 17: an order of the book past its first status without a customer invoice.
VKO_CHECK(TvkoOrdersCustomerInvoiceRelationBaseCheck, TvkoCustomOrderBookVerifyBaseCheckNonApplyMode, 17)
  bool IsApplicable() override;
};
// Code 18: an order due for a supplier invoice without one.
VKO_CHECK(TvkoOrdersSupplierInvoiceRelationBaseCheck, TvkoCustomOrderBookVerifyBaseCheckNonApplyMode, 18)
  bool IsApplicable() override;
};
// Code 22: a customer document line whose supplier invoice leaves the operator a negative balance.
VKO_CHECK(TvkoOrderBookNegativeTourOperatorBalanceBaseCheck, TvkoCustomOrderBookVerifyBaseCheckApplyMode, 22)
  bool IsApplicable() override;
};
// Code 23: a tourist of a service order with a service of type 103 without a birth date.
VKO_CHECK(TvkoOrderBookEmptyTouristDataBaseCheck, TvkoCustomOrderBookVerifyBaseCheck, 23)
  bool IsApplicable() override { return Mode < 3; }
};
// Code 24: an order of a promo action whose special tariffs differ from the promo action's.
VKO_CHECK(TvkoOrderPromoActionTariffMatchBaseCheck, TvkoCustomOrderBookVerifyBaseCheck, 24)
  bool IsApplicable() override { return Mode < 3; }
  // Puts the promo action's special tariffs into the order (of kind 1, 2, 3, 100 or 104) and
  // applies it; nothing when the order's frame cannot be put into editing.
  void ApplyPromoActionTariffs(const Variant& OrderNumber, int32_t OrderType);
  TpulCustomDataFrame* OrderFrame(int32_t OrderType);
};
// Code 25: a supplier invoice of scheme 3 with a positive total.
VKO_CHECK(TvkoOrdersCustomerInvoiceNegativeProfitBaseCheck, TvkoCustomOrderBookVerifyBaseCheckNonApplyMode, 25)
  bool IsApplicable() override { return Mode < 4; }
};
// Code 26: a tourist younger than an order allows (or born after the order's date).
VKO_CHECK(TvkoOrderBookAgeNotAllowedInitialAgeBaseCheck, TvkoCustomOrderBookVerifyBaseCheckNonApplyMode, 26)
};
// Code 27: invoicing in a book with an availability request status.
VKO_CHECK(TvkoOrderBookAvailabilityRequestStatusBaseCheck, TvkoCustomOrderBookVerifyBaseCheckNonApplyMode, 27)
  bool IsApplicable() override { return Mode == 0; }
};
// Code 29: a book of a transport product without a transport order.
VKO_CHECK(TvkoOrderBookTripOrdersExistsBaseCheck, TvkoCustomOrderBookVerifyBaseCheckNonApplyMode, 29)
};
// Codes 30 and 46: an order of a remote system not marked as sent to the supplier.
VKO_CHECK(TvkoAbodeRemotingSentToSupplierBaseCheck, TvkoCustomOrderBookVerifyBaseCheckNonApplyMode, 30)
  bool IsApplicable() override { return Mode < 3 && !IsAgencyEdition(); }
};
VKO_CHECK(TvkoCustomRemotingSentToSupplierBaseCheck, TvkoCustomOrderBookVerifyBaseCheckNonApplyMode, 46)
  bool IsApplicable() override { return Mode < 3 && !IsAgencyEdition(); }
};
// Code 28: a tourist of a tour packet without accommodation, or without a transport order and its return.
VKO_CHECK(TvkoOrderBookTourPacketOrdersExistsBaseCheck, TvkoCustomOrderBookVerifyBaseCheckNonApplyMode, 28)
};
// Code 31: a tourist whose profile data do not satisfy the profile rules of an order's supplier.
VKO_CHECK(TvkoOrderBookTouristProfileBaseCheck, TvkoCustomOrderBookVerifyBaseCheckNonApplyMode, 31)
};
// Codes 32 and 45: a tourist without the accommodation or custom order the tour product requires.
VKO_CHECK(TvkoOrderBookAbodeOrdersExistsBaseCheck, TvkoCustomOrderBookVerifyBaseCheckNonApplyMode, 32)
};
VKO_CHECK(TvkoOrderBookCustomOrdersExistsBaseCheck, TvkoCustomOrderBookVerifyBaseCheckNonApplyMode, 45)
};
// Code 3: a period of a hotel stay in which its set requires meals, treatment or a packet that the
// services of a main place's room, its own services or its packets leave uncovered.
VKO_CHECK(TvkoOrderAbodeOrderNotExactNecessaryBaseCheck, TvkoCustomOrderBookVerifyBaseCheckNonApplyMode, 3)
};
// Code 4: a necessary packet or service of a hotel stay the book lacks (by the necessary-services
// comparison of the book's abode orders).
VKO_CHECK(TvkoOrderAbodeOrderExactNecessaryBaseCheck, TvkoCustomOrderBookVerifyBaseCheckNonApplyMode, 4)
};
// Code 9: a necessary service of the tour that no order of the book holds for a tourist (a whole
// group of the tour services' reservation table without an ordered row is named by its tour point).
VKO_CHECK(TvkoOrderServiceOrderExactNecessaryBaseCheck, TvkoCustomOrderBookVerifyBaseCheck, 9)
  bool IsApplicable() override { return Mode == 1 || Mode == 2; }
};
// Code 48: a book that needs its electronic voucher has none, or one without its number.
VKO_CHECK(TvkoOrderBookEVoucherDataExistsBaseCheck, TvkoCustomOrderBookVerifyBaseCheckNonApplyMode, 48)
};
// Code 49: an ended order of supplier scheme 3 without its commission refund invoice.
VKO_CHECK(TvkoOrdersSupplierInvoiceCommissionRefundRelationBaseCheck, TvkoCustomOrderBookVerifyBaseCheckNonApplyMode, 49)
  bool IsApplicable() override;
};

#undef VKO_CHECK

// Some tourist stays in a hotel of a country and has a transport seat that leaves from or arrives in
// a town of that country (annulled orders, rooms, places and seats count for nothing). A town's
// country is its CountryId where the town lookup has one, else the top of its geography branch.
bool IsEVoucherRequired(IvkoOrderBookDataFrameAccess& Access, IvkoCDSLookup& Lookups);
