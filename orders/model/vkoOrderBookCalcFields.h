// The handlers that fill the internal calculated fields of the order book's datasets: local
// times, states, non-standard markers, packed money values, service kinds. The book's tree binds
// one handler to each dataset's calculation event.
//
// The expensive walks over detail rows run only while one record is computed with its details in
// view (the dataset's CalculatingByDetails); money packing only while the store computes all its
// records (EngineCalculating).
#pragma once

#include <string>

#include "runtime/Variant.h"

class TDataSet;
class TField;
class TpulCustomClientDataSet;
class TpulCustomDataFrame;

void CalcOrderBookInternalFields(TpulCustomDataFrame* BookFrame, TpulCustomClientDataSet& Book);
// The book's e-voucher as its row shows it: "(Не зарегистрирована)" without a register number,
// "(Аннулирована)" for an annulled contract, else the number.
std::string EVoucherNumberText(TDataSet& Voucher);
void CalcAbodeOrderInternalFields(TpulCustomDataFrame* BookFrame, TpulCustomClientDataSet& Orders);
void CalcAbodeOrderRoomInternalFields(TpulCustomDataFrame* BookFrame, TpulCustomClientDataSet& Rooms);
void CalcAbodeOrderPlaceInternalFields(TpulCustomDataFrame* BookFrame, TpulCustomClientDataSet& Places);
void CalcAbodeOrderPacketInternalFields(TpulCustomDataFrame* BookFrame, TpulCustomClientDataSet& Packets);
void CalcAbodeOrderTouristServiceInternalFields(TpulCustomDataFrame* BookFrame, TpulCustomClientDataSet& Services,
                                                TpulCustomClientDataSet* ServiceLookup);
void CalcAbodeOrderRoomServiceInternalFields(TpulCustomDataFrame* BookFrame, TpulCustomClientDataSet& Services,
                                             TpulCustomClientDataSet* ServiceLookup);
void CalcTranspOrderInternalFields(TpulCustomDataFrame* BookFrame, TpulCustomClientDataSet& Orders);
void CalcTranspOrderSeatInternalFields(TpulCustomDataFrame* BookFrame, TpulCustomClientDataSet& Seats);
void CalcTranspOrderServiceInternalFields(TpulCustomDataFrame* BookFrame, TpulCustomClientDataSet& Services);
void CalcTransferOrderInternalFields(TpulCustomDataFrame* BookFrame, TpulCustomClientDataSet& Orders);
void CalcTransferOrderTouristInternalFields(TpulCustomDataFrame* BookFrame, TpulCustomClientDataSet& Tourists);
void CalcServiceOrderInternalFields(TpulCustomDataFrame* BookFrame, TpulCustomClientDataSet& Orders);
void CalcServiceOrderServiceInternalFields(TpulCustomDataFrame* BookFrame, TpulCustomClientDataSet& Services,
                                           TpulCustomClientDataSet* ServiceLookup);
void CalcServiceOrderVoidedServiceInternalFields(TpulCustomDataFrame* BookFrame, TpulCustomClientDataSet& Services,
                                                 TpulCustomClientDataSet* ServiceLookup);
void CalcCustomOrderInternalFields(TpulCustomDataFrame* BookFrame, TpulCustomClientDataSet& Orders);
void CalcBaseDocumentItemInternalFields(TpulCustomDataFrame* BookFrame, TpulCustomClientDataSet& Items);

// The money value blobs of the row from its sum and currency fields (only the blobs it has).
void PackCostValueFields(TDataSet& Row);
// IsNonStandard, CurrentServiceId, ServiceMethod, ServiceTypeId (and IsIndividual) of a service row,
// from the service lookup or, for a non-standard service, the book's vko_NonstandardService.
void CalcServiceKindFields(TDataSet& Service, TpulCustomClientDataSet* ServiceLookup, TpulCustomClientDataSet* NonstandardServices);
// The linked transport order, or its return leg when the linked order neither departs from the
// departure test value nor arrives at the arrival test value (a Null test value equals only Null).
Variant ResolveLinkedTranspOrderId(const Variant& LinkedId, const Variant& DeparturePort, const Variant& ArrivalPort,
                                   TpulCustomClientDataSet& TranspOrders);
void MaxTransferAvoidanceDateTime(TpulCustomClientDataSet& TransferOrders);
void MaxServiceAvoidanceDateTime(TpulCustomClientDataSet& ServiceOrders);
// True while the dataset computes calculated fields (of a stored record or of its edit buffer).
bool IsCalculatingFields(const TDataSet& DataSet);
