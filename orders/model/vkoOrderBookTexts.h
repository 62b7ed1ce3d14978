// Short texts of the order book: status and scheme captions, price calculation errors, a missing
// exchange rate, trips and routes, the permission to book a tourist without a place. Names come
// from the tourism lookups ("cdsTripLookup", "cdsPartnerLookup", "cdsTownLookup", ...).
#pragma once

#include <cstdint>
#include <string>

#include "runtime/Variant.h"
#include "runtime/pulMultiLanguage.h"
#include "tourism/common/vkcDisplayTexts.h"
#include "tourism/common/vkoOrderBookStatusCaptions.h"

class TpulCustomClientDataSet;

// Captions of the values of the common data modules' image combos (empty for an unknown value).
std::string GetOrderBookStatusText(const Variant& Status);
std::string GetTransactionSchemeText(const Variant& Value);
std::string GetSupplierPaymentSchemeText(const Variant& Value);
std::string GetBaseDocumentStatusText(const Variant& Value);
// The kind of a customer-side document: customer, subagency or other customer invoice.
std::string GetBaseDocumentTypeText(const Variant& Value);
std::string GetPriceCalcErrorText(const Variant& ErrorCode);
std::string FormatExchangeRateNotFound(const Variant& FirstCurrencyId, const Variant& SecondCurrencyId,
                                       const Variant& ExchangeRuleId);
// The record's display text in the lookup, trimmed; empty for a Null key.
std::string GetLookupDisplayText(const Variant& Key, TpulCustomClientDataSet& Lookup);
std::string GetTripNumberText(const Variant& TripId);
std::string FormatTripScheduleText(const Variant& TripId, const Variant& ArrivalDateTime, const Variant& DepartureDateTime,
                                   bool DisplayNames, TpulLanguageId Language);
std::string FormatTripRouteText(const Variant& CarrierId, const Variant& DeparturePortId, const Variant& ArrivalPortId,
                                const Variant& DepartureDateTime, const Variant& ArrivalDateTime, bool DisplayNames,
                                TpulLanguageId Language);
std::string FormatTripTimesText(const std::string& Carrier, const std::string& DeparturePort,
                                const std::string& ArrivalPort, const Variant& DepartureDateTime,
                                const Variant& ArrivalDateTime);
std::string FormatRouteText(const Variant& DepartureTownId, const Variant& DeparturePortId, const Variant& ArrivalTownId,
                            const Variant& ArrivalPortId, TpulLanguageId Language);
std::string FormatTransportTripText(const Variant& CarrierId, const Variant& TripId, const Variant& DepartureTownId,
                                    const Variant& DeparturePortId, const Variant& ArrivalTownId,
                                    const Variant& ArrivalPortId, const Variant& TransportClassId, const Variant& Date,
                                    bool WithTime, TpulLanguageId Language);
std::string FormatNoPlaceBookingAgeText(const Variant& AgeFrom, const Variant& AgeTo, const Variant& PlaceCount);
std::string FormatNoPlaceBookingText(const Variant& AgeFrom, const Variant& AgeTo, const Variant& PlaceCount);
bool IsTouristTypeFitForAge(const Variant& BirthDate, const Variant& TouristTypeId, const Variant& BeginDate,
                            int32_t AgeMethod, const Variant& EndDate);

// Text helpers of the order book: the short date, the time of day, and the date with its time.
std::string FormatDateText(const Variant& Date);
std::string FormatTimeText(const Variant& DateTime);
std::string FormatDateTimeText(const Variant& DateTime, bool WithTime);
// The age range ("с %s", "до %s", "a - b" years) is the tourism layer's FormatAgeRangeText.
// The partner's, town's, port's... display name (ExternalOwned, ShortName, the name field), or
// with DisplayNames off its plain name in the language.
std::string ReferenceNameText(const char* Lookup, const Variant& Id, bool DisplayNames, TpulLanguageId Language,
                              const char* NameField);

// A date sent to the server as text (the invoice rate date, the annulment moment): ISO 8601,
// whatever the user's locale ("2026-12-15T14:05:09"; "2026-12-15" for midnight when OmitMidnight);
// empty for an empty value.
std::string FormatServerDateText(const Variant& Value, bool OmitMidnight);
