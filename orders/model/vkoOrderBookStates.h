// The six states of orders and of the order book (IsConfirmed, IsTotalConfirmed, IsAvoided,
// IsNeedConfirm, IsNeedTotalConfirmed, IsNeedAvoidance) computed from the rows below them.
//
// A state value is a Variant with four contents: Empty (nothing to judge: no rows), True,
// False, Null (the rows that count disagree, or some are undecided). Stored in a field, Empty
// and Null both become Null.
#pragma once

#include "runtime/Variant.h"

class TDataSet;
class TField;
class TpulCustomClientDataSet;

// Row-set predicates over the rows the dataset shows (the current row does not move).
bool HasConfirmableRow(TpulCustomClientDataSet& DataSet);
bool HasConfirmableTouristRow(TpulCustomClientDataSet& Tourists);
bool HasConfirmationRow(TpulCustomClientDataSet& DataSet);
bool HasAvoidableRow(TpulCustomClientDataSet& DataSet);
bool HasOpenNeedConfirmRow(TpulCustomClientDataSet& DataSet);
bool HasOpenNeedAvoidanceRow(TpulCustomClientDataSet& DataSet);

// State functions: Empty for a dataset without rows.
Variant GetConfirmedState(TpulCustomClientDataSet& DataSet);
Variant GetTotalConfirmedState(TpulCustomClientDataSet& DataSet);
Variant GetConfirmedStateEx(TpulCustomClientDataSet& DataSet, bool NeedOnly);
Variant GetTotalConfirmedStateEx(TpulCustomClientDataSet& DataSet);
Variant GetAvoidedState(TpulCustomClientDataSet& DataSet);
Variant GetAvoidedStateEx(TpulCustomClientDataSet& DataSet);
Variant MergeConfirmationStates(const Variant& A, bool NeedA, const Variant& B, bool NeedB);

struct TvkoOrderFlags {
  Variant IsConfirmed, IsTotalConfirmed, IsAvoided;
  bool IsNeedConfirm = false, IsNeedTotalConfirmed = false, IsNeedAvoidance = false;
};

// Per-kind calculators: each writes the six state fields of the current row of the order dataset.
void CalcAbodeOrderStates(TpulCustomClientDataSet& AbodeOrders);
// Clone: a clone of the transport orders positioned on the order.
void GetTranspOrderFlags(TpulCustomClientDataSet& Clone, TvkoOrderFlags& Flags);
void CalcTranspOrderStateFlags(TpulCustomClientDataSet& TranspOrders);
void CalcTransferOrderStates(TDataSet& TransferOrder, TpulCustomClientDataSet& Tourists);
void CalcServiceOrderStates(TDataSet& ServiceOrder, TpulCustomClientDataSet& Tourists);
void CalcCustomOrderStates(TDataSet& CustomOrder);

// The book row's states over its five order datasets (abode, transport, transfer, service, custom).
bool GetOrderBookNeedConfirm(TDataSet& Book);
bool GetOrderBookNeedAvoidance(TDataSet& Book);
Variant GetOrderBookConfirmed(TDataSet& Book);
Variant GetOrderBookAvoided(TDataSet& Book);

// A date field raised to another value (the other value when the field is empty; never lowered).
void MaxDateField(TField* Field, const Variant& Other);
// The field raised to every non-empty ConfirmationDateTime of the rows the dataset shows.
void MaxConfirmationDateTime(TField* Field, TpulCustomClientDataSet& DataSet);
// The field raised to every non-empty value of the named field over the rows the dataset shows.
void MaxDateOverRows(TField* Field, TpulCustomClientDataSet& DataSet, const char* SourceField);
