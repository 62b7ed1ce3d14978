// The variants model a host of the reservation-variants views owns, made and emptied where the
// model's own header is included (its place records share their name with the order helpers').
#pragma once

#include <memory>

#include "runtime/pulMultiLanguage.h"

class TvkoReservationVariantsData;

std::shared_ptr<TvkoReservationVariantsData> MakeReservationVariantsData(TpulLanguageId Language);
void ClearReservationVariantsData(TvkoReservationVariantsData& Data);
