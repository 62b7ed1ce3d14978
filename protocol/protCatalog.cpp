#include "protocol/protCatalog.h"

#include "protocol/protAbodeReservation.h"
#include "protocol/protAdmin.h"
#include "protocol/protDocuments.h"
#include "protocol/protHotelContract.h"
#include "protocol/protHotelSet.h"
#include "protocol/protOrderBookData.h"
#include "protocol/protOrderBookList.h"
#include "protocol/protOrderBookGroup.h"
#include "protocol/protPrint.h"
#include "protocol/protSession.h"
#include "protocol/protTourism.h"
#include "protocol/protTourServices.h"
#include "protocol/protAvailability.h"
#include "protocol/protTransport.h"
#include "protocol/protTours.h"
#include "protocol/protVkcCommon.h"
#include "protocol/protVkcReference.h"
#include "protocol/protVkoReference.h"
#include "protocol/protZepReference.h"

namespace {

constexpr const TprotCall* SessionCalls[] = {
    &protSession::GetLanguages,        &protSession::GetUpgradePatch,     &protSession::GetConnectionContext,
    &protSession::SessionOpen,         &protSession::SessionClose,        &protSession::GetDatabases,
    &protSession::GetUserProfileNames, &protSession::Ping,                &protSession::ChangeUserPassword,
    &protSession::LockRecords,         &protSession::ReleaseLocks,        &protSession::LoadProfile,
    &protSession::SaveProfile,         &protSession::CreateProfile,       &protSession::DeleteProfile,
    &protSession::SetDefaultProfile,   &protSession::SaveSharedProfile,   &protSession::GetServerTime,
    &protSession::LockResources,       &protSession::SynchronizeLocalProviders,
    &protSession::IsTransactionLogEnabled, &protSession::SetTransactionLogEnabled, &protSession::LockKeys,
    &protSession::RestorePassword,     &protSession::RequestPasswordRestore,
    &protSession::GetUpgradePatchPart,
    // The print store.
    &protPrint::GetPrintTree,          &protPrint::GetPrintFormTemplate,  &protPrint::CreatePrintFolder,
    &protPrint::RenamePrintFolder,     &protPrint::RenamePrintForm,       &protPrint::DeletePrintFolder,
    &protPrint::DeletePrintForm,       &protPrint::CreatePrintForm,       &protPrint::SavePrintForm,
    &protPrint::SetPrintFormVisible,
};

constexpr const TprotCall* TourismCommonCalls[] = {&protTourism::SubmitPersonIds, &protTourism::EmployeeAccessRules,
                                                   &protTourism::CurrencyRates, &protTourism::CommonServerData,
                                                   &protTourism::PromoActions, &protHotelContract::UserContact};
constexpr const TprotCall* AgentCalls[] = {&protTourism::AgentEnvironment};
constexpr const TprotCall* OrderBookCalls[] = {&protOrderBook::CalculatePrices,       &protOrderBook::CustomerBalance,
                                               &protOrderBook::SetCommentsReadTime,   &protOrderBook::EVoucherGatewayOfBook,
                                               &protOrderBook::EVoucherGatewayOfNewBook, &protTourism::CustomerEnvironment,
                                               &protOrderBook::PromoMemberCode, &protOrderBook::OrderBookAvoidanceData, &protOrderBook::WriteHistoryEvent, &protDocuments::ActualPaymentDate,
                                               &protDocuments::InvoiceCalcDetail, &protDocuments::SupplierInvoiceCalcDetail,
                                               &protTransport::PriceContext, &protTransport::SpecifiedPrice,
                                               &protTransport::ReservationLine, &protTransport::ReserveTrip,
                                               &protTransport::CancelReservation, &protTransport::AvoidConditions,
                                               &protTransport::AvoidConditionsOfEmployee, &protTransport::RemoteCheck,
                                               &protTransport::QueuedReserve, &protTransport::CacheSearch,
                                               &protTourServices::SynchronizeRemotingAbodeOrders,
                                               &protTourServices::CancelRemotingAbodeBooking,
                                               &protAvailability::OfferSearchStart, &protAvailability::OfferSearchPoll,
                                               &protAvailability::OfferSearchRelease, &protAvailability::SearchStatistics,
                                               &protAvailability::AbodeReserve, &protAvailability::AbodeCancelReservation,
                                               &protAvailability::DocumentReserve, &protAvailability::DocumentTourists,
                                               &protAvailability::DocumentReceived, &protAvailability::AvailabilityRequest,
                                               &protAvailability::RequestReserve, &protAvailability::TranspOfferSearchKey,
                                               &protAbodeReservation::QuotaChoices,
                                               &protOrderBookGroup::SetExtStatuses, &protOrderBookGroup::ChangeAutoAvoidDate,
                                               &protOrderBookGroup::PrepareTickets, &protOrderBookGroup::AvoidOrderBook};

constexpr const TprotProvider* CommonProviders[] = {&protAdmin::AS_Role_LookupEx, &protAdmin::AS_Job_LookupEx};
constexpr const TprotProvider* UsersProviders[] = {&protAdmin::AS_User_View, &protAdmin::AS_Session_Lookup};
constexpr const TprotProvider* AdminProviders[] = {&protAdmin::AS_Role_View, &protAdmin::AS_Timezone_View,
                                                   &protAdmin::AS_Timezone_LookupEx,
                                                   &protAdmin::AS_Job_View, &protAdmin::AS_LogObject_View,
                                                   &protAdmin::AS_TransactionLog_View};
constexpr const TprotProvider* AdminSystemsProviders[] = {&protAdmin::AS_Language_View, &protAdmin::AS_Remoting_View,
                                                          &protAdmin::AS_RESTTarget_View, &protAdmin::AS_Remoting_Lookup,
                                                          &protAdmin::AS_NoticeMacro_LookupEx};
constexpr const TprotProvider* HotelContractProviders[] = {&protHotelContract::vkc_Hotel_HotelContract_Load,
                                                           &protHotelContract::vkc_HotelSet_LoadView,
                                                           &protHotelContract::vko_HotelContract_GetByHotelQuota,
                                                           &protHotelContract::vkc_HotelContractResourceDataLoad,
                                                           &protHotelContract::vkc_HotelContract_Edit,
                                                           &protHotelContract::vkc_HotelContractChange_Load};
constexpr const TprotProvider* HotelSetProviders[] = {&protHotelSet::vkc_HotelSet_LoadEx,
                                                      &protHotelSet::vkc_HotelSet_LoadAll};

}  // namespace

std::span<const TprotModule> ProtocolModules() {
  // Built at the first call: the generated modules give their provider lists through functions.
  static const TprotModule Modules[] = {
      {"", SessionCalls, {}},
      {"Common", {}, CommonProviders},
      {"Users", {}, UsersProviders},
      {"Admin", {}, AdminProviders},
      {"AdminSystems", {}, AdminSystemsProviders},
      {protHotelContract::Module, {}, HotelContractProviders},
      {protHotelSet::Module, {}, HotelSetProviders},
      {protTours::Module, {}, protTours::Providers()},
      {protOrderBook::Module, OrderBookCalls, protOrderBook::Providers()},
      {protOrderBookList::Module, {}, protOrderBookList::Providers()},
      {protOrderBookGroup::Module, {}, protOrderBookGroup::Providers()},
      {protDocuments::Module, protDocuments::Calls(), protDocuments::Providers()},
      {protVkcCommon::Module, TourismCommonCalls, protVkcCommon::Providers()},
      {protTourism::AgentModule, AgentCalls, {}},
      {protVkcReference::Module, {}, protVkcReference::Providers()},
      {protVkoReference::Module, {}, protVkoReference::Providers()},
      {protZepReference::Module, {}, protZepReference::Providers()},
  };
  return Modules;
}
