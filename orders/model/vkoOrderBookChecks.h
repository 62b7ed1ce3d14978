// Questions about one order book that the editor, the item boxes, verification and annulment ask
// before they act: who made the book, its customer kind, whether a tourist may still change,
// whether a change must go to the supplier again, which tourist profiles its orders need, and
// small edits that keep penalty fields consistent. Cursors the user sees do not move.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "runtime/Variant.h"
#include "tourism/reference/vkcTouristProfile.h"

class TDataSet;
class TField;
class TStream;
class TgarApplicationItem;
class TpulCustomClientDataSet;
class TpulCustomDataFrame;

bool IsOrderCreatedByCustomer(TDataSet& Book);
// 2 subagency card, 1 touragency, 3 corporate client, 4 private person, 0 none.
uint8_t GetOrderBookCustomerKind(const TDataSet& Book);
// The order's start (BeginDate of 101, 104, 105; DepartureDateTime of 102, 103) lies on a day
// before today.
bool IsOrderStarted(TpulCustomDataFrame* OrderFrame, int32_t OrderType);
bool IsOrderStartedOn(TDataSet& Order, int32_t OrderType, TDateTime Today);

// The security object of an object kind (installed at start-up by the reference-book module).
std::function<TgarApplicationItem*(uint8_t Kind)>& ObjectKindSecurityObjectHook();
bool CheckObjectKindAccess(uint8_t ObjectKind);
bool CanChangeTouristInStartedOrders(TpulCustomDataFrame* BookFrame, const Variant& TouristId, uint8_t ObjectKind);

// The answer of a tourist profile class (by its CLSID) for a seat that has a ticket number
// (Ticketed) or only a reservation number; installed by the tourist profile module.
std::function<bool(const TGUID& Clsid, bool Ticketed)>& TouristProfileSeatAnswerHook();
bool CheckTouristTransportSeats(TpulCustomDataFrame* BookFrame, const Variant& TouristId, Variant& HasReservationNumber,
                                Variant& HasTicketNumber);
// The refusal for a tourist who may no longer change: a ticketed seat, a booked seat, or else an
// order already sent to the supplier; the agency is sent to the operator for the details.
std::string TouristLockHintText(bool Booked, bool Ticketed);
// Whether the book's tourist may still change: no begun order holds him (the operator's edition lets
// the back-dating right through, the agency's does not) and no booked or ticketed seat locks him.
// Refused tells which rule refused: 1 a begun order, 2 a seat (Booked/Ticketed then say which).
bool CanEditBookTourist(TpulCustomDataFrame* BookFrame, const Variant& TouristId, bool AgencyEdition, int* Refused = nullptr,
                        bool* Booked = nullptr, bool* Ticketed = nullptr);
bool HasTransportToAccommodationCountry(TpulCustomDataFrame* BookFrame, TpulCustomClientDataSet& HotelSets,
                                        TpulCustomClientDataSet& Hotels, TpulCustomClientDataSet& Points);
bool HasAvoidedOrderBookCustomerPenalty(TpulCustomDataFrame* BookFrame);

// The 29 fields a supplier does not care about.
const std::vector<std::string>& SupplierIrrelevantFields();
bool HasSupplierRelevantChanges(TpulCustomClientDataSet& Orders);
bool HasChangesExceptFields(TpulCustomClientDataSet& DataSet, const std::vector<std::string>& FieldNames);
bool HasDataSetChangesExceptFields(TpulCustomClientDataSet& DataSet, const std::vector<std::string>& FieldNames);
void ResetSentToSupplierFlag(TDataSet& Orders);
void MarkChangedTouristsOrders(TpulCustomDataFrame* BookFrame);

// Tourists and the tourist profile classes they need: each CLSID once per tourist.
void CollectOrderBookTouristProfileClsids(TDataSet& Book, TvkcTouristProfileListArray& List);
Variant GetNextRoomPlacingNameId(TpulCustomClientDataSet& AbodeOrders);

void ClearPenaltyScheduleOnValueEdit(TDataSet& Orders, TDataSet& Row, const std::string& ScheduleField,
                                     const std::string& ValueField, const Variant& EnteredValue);
void ClearPenaltyScheduleOnValueSet(TDataSet& Orders, TDataSet& Row, const std::string& ScheduleField,
                                    const std::string& ValueField);
void ClearCustomerPenaltyScheduleOnEdit(TDataSet& Orders, TDataSet& Row, const Variant& EnteredValue);
void ClearSupplierPenaltyScheduleOnEdit(TDataSet& Orders, TDataSet& Row, const Variant& EnteredValue);
void ClearCustomerPenaltyScheduleOnSet(TDataSet& Orders, TDataSet& Row);
void ClearSupplierPenaltyScheduleOnSet(TDataSet& Orders, TDataSet& Row);
// The blob holds two wide texts one after the other; the second goes to the stream as UTF-16
// characters (no length, no byte-order mark).
void SaveSecondBlobTextToFile(TStream& Stream, TField* BlobField);
