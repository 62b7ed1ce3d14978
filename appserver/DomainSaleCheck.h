// The sale tariffs of bookable objects by the operator's organisation that sells them.
#pragma once

#include <cstdint>

#include "runtime/Variant.h"

class TAppServerDatabase;

// The tariff at which an organisation sells a hotel quota to its customers (Null: not sold to
// them, or no organisation given). The caller holds the database's lock.
Variant HotelQuotaSaleTariffId(TAppServerDatabase& Db, int32_t HotelQuotaId, const Variant& OrgId);
