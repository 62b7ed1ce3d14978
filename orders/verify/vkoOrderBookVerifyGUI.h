// The user side of the order book checks: each class turns a record of its data side into the
// sentence the protocol dialog shows, and its fix action takes the user to the place of the book
// where the cause is corrected (through the editor's IvkoOrderBookNavigation).
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "orders/verify/vkoOrderBookVerify.h"

// Sets the link caption of every record ("Исправить"); the program calls it at start.
void InitializeOrderBookVerify();
void FinalizeOrderBookVerify();

// The pattern with its "%s" places filled in order.
std::string FillText(const std::string& Pattern, const std::vector<std::string>& Values);

std::shared_ptr<IvkoOrderBookNavigation> AsOrderBookNavigation(const std::shared_ptr<IvkcLogDlgNavigation>& Navigation);
// Opens the order of the record's OrderNumber (the part after the first "/" of a full number).
void OpenRecordOrder(TvkcProtocolRecord& Record, const std::shared_ptr<IvkcLogDlgNavigation>& Navigation);

#define VKO_USER_CHECK(Name, Base)                                                                       \
  class Name : public Base {                                                                              \
  public:                                                                                                 \
    void GetRecordText(TvkcProtocolRecord& Record, const std::string& Language, std::string& Text) override; \
    void ExecuteFixAction(TvkcProtocolRecord& Record, const std::shared_ptr<IvkcLogDlgNavigation>& Navigation) override; \
  };

VKO_USER_CHECK(TvkoOrderNonStandardCostCheck, TvkoOrderNonStandardCostBaseCheck)
VKO_USER_CHECK(TvkoOrderTourstPeriodCheck, TvkoOrderTourstPeriodBaseCheck)
VKO_USER_CHECK(TvkoOrderTourstTripCheck, TvkoOrderTourstTripBaseCheck)
VKO_USER_CHECK(TvkoOrderTouristTypeCheck, TvkoOrderTouristTypeBaseCheck)
VKO_USER_CHECK(TvkoLinkedTransferOrderDataCheck, TvkoLinkedTransferOrderDataBaseCheck)
VKO_USER_CHECK(TvkoLinkedServiceOrderDataCheck, TvkoLinkedServiceOrderDataBaseCheck)
VKO_USER_CHECK(TvkoRequiredTourPointCheck, TvkoRequiredTourPointBaseCheck)
VKO_USER_CHECK(TvkoOrderBookTouristUsesCheck, TvkoOrderBookTouristUsesBaseCheck)
VKO_USER_CHECK(TvkoOrdersSupplierCheck, TvkoOrdersSupplierBaseCheck)
VKO_USER_CHECK(TvkoOrderBookCustomerNeedCheck, TvkoOrderBookCustomerNeedBaseCheck)
VKO_USER_CHECK(TvkoOrderBookCustomerContractInWorkCheck, TvkoOrderBookCustomerContractInWorkBaseCheck)
VKO_USER_CHECK(TvkoOrderBookIsConfirmedOrderCheck, TvkoOrderBookIsConfirmedOrderBaseCheck)
VKO_USER_CHECK(TvkoOrdersCustomerInvoiceRelationCheck, TvkoOrdersCustomerInvoiceRelationBaseCheck)
VKO_USER_CHECK(TvkoOrdersSupplierInvoiceRelationCheck, TvkoOrdersSupplierInvoiceRelationBaseCheck)
VKO_USER_CHECK(TvkoOrderBookNegativeTourOperatorBalanceCheck, TvkoOrderBookNegativeTourOperatorBalanceBaseCheck)
VKO_USER_CHECK(TvkoOrderBookEmptyTouristDataCheck, TvkoOrderBookEmptyTouristDataBaseCheck)
VKO_USER_CHECK(TvkoOrderPromoActionTariffMatchCheck, TvkoOrderPromoActionTariffMatchBaseCheck)
VKO_USER_CHECK(TvkoOrdersCustomerInvoiceNegativeProfitCheck, TvkoOrdersCustomerInvoiceNegativeProfitBaseCheck)
VKO_USER_CHECK(TvkoOrderBookAgeNotAllowedInitialAgeCheck, TvkoOrderBookAgeNotAllowedInitialAgeBaseCheck)
VKO_USER_CHECK(TvkoOrderBookAvailabilityRequestStatusCheck, TvkoOrderBookAvailabilityRequestStatusBaseCheck)
VKO_USER_CHECK(TvkoOrderBookTripOrdersExistsCheck, TvkoOrderBookTripOrdersExistsBaseCheck)
VKO_USER_CHECK(TvkoAbodeRemotingSentToSupplierCheck, TvkoAbodeRemotingSentToSupplierBaseCheck)
VKO_USER_CHECK(TvkoOrderBookTourPacketOrdersExistsCheck, TvkoOrderBookTourPacketOrdersExistsBaseCheck)
VKO_USER_CHECK(TvkoOrderBookTouristProfileCheck, TvkoOrderBookTouristProfileBaseCheck)
VKO_USER_CHECK(TvkoOrderBookAbodeOrdersExistsCheck, TvkoOrderBookAbodeOrdersExistsBaseCheck)
VKO_USER_CHECK(TvkoOrderBookCustomOrdersExistsCheck, TvkoOrderBookCustomOrdersExistsBaseCheck)
VKO_USER_CHECK(TvkoCustomRemotingSentToSupplierCheck, TvkoCustomRemotingSentToSupplierBaseCheck)
VKO_USER_CHECK(TvkoOrdersSupplierInvoiceCommissionRefundRelationCheck, TvkoOrdersSupplierInvoiceCommissionRefundRelationBaseCheck)
VKO_USER_CHECK(TvkoOrderAbodeOrderNotExactNecessaryCheck, TvkoOrderAbodeOrderNotExactNecessaryBaseCheck)
VKO_USER_CHECK(TvkoOrderAbodeOrderExactNecessaryCheck, TvkoOrderAbodeOrderExactNecessaryBaseCheck)
VKO_USER_CHECK(TvkoOrderServiceOrderExactNecessaryCheck, TvkoOrderServiceOrderExactNecessaryBaseCheck)
VKO_USER_CHECK(TvkoOrderBookEVoucherDataExistsCheck, TvkoOrderBookEVoucherDataExistsBaseCheck)

#undef VKO_USER_CHECK

// The display name of the registered tourist-profile kind of a class GUID (the tourist profile
// editors' registry, which the program installs); empty when none is registered.
std::function<std::string(const TGUID& Clsid)>& TouristProfileKindNameHook();
// The error text and the field caption of a tourist profile result code (both empty for an
// unknown code).
void TouristProfileErrorTexts(const std::string& Code, std::string& ErrorText, std::string& FieldCaption);

// The editor's checks in run order (the user-side classes); the list owns them.
std::unique_ptr<TvkoOrderBookVerifyChecks> CreateOrderBookVerifyChecks();
