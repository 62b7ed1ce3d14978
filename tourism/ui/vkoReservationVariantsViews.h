// The reservation-variants grid views every screen offering hotel accommodation variants reuses:
// "vrReservationVariants", one row a variant (tour, hotel, room category and placing, stay, price,
// availability) in which the user enters the rooms to book, and its place level
// "vrReservationVariantsPlace" (main or additional place, tourist type, price per night). A host
// gives its views these layouts and implements IvkoAbodeReservationDialogOwner; the views keep no
// data of their own: they read the variants model, the offers and the reservation lines through
// the host, which they find on the view's parent chain.
//
//   SetupReservationVariantsView(gvMaster);        // gvMaster under the room-category level
//   SetupReservationVariantsPlaceView(gvPlace);    // gvPlace, the detail level of gvMaster
#pragma once

#include <functional>
#include <string>

#include "runtime/Variant.h"

class TgarGridColumn;
class TgarGridDBDataController;
class TgarGridDBTableView;

// The texts the views show where a value is missing or a rule refuses.
inline constexpr char ReservationPriceNotFoundText[] = "Цена не найдена";
inline constexpr char ReservationRateNotFoundText[] = "Не найден курс валюты";
inline constexpr char ReservationOneTourText[] = "В запросе наличия могут быть предложения только из одного и того же тура";
inline constexpr char ReservationOneTourPointText[] =
    "В запросе наличия могут быть предложения только из одного и того же пункта тура";
inline constexpr char ReservationPointAtQuantityText[] =
    "Укажите количество бронируемых номеров для выбранных вариантов размещения!";

// Gives View the columns, options and handlers of the variants (offers) view: key "Id", master
// key "RoomCategoryId" (a detail of a room-category level), grouped by hotel, room type and room
// category, the rooms to book in "gvMasterRoomQuantity". A filter the view already has stays and
// is asked first.
void SetupReservationVariantsView(TgarGridDBTableView* View);
// Gives View the columns, options and handlers of the place view (key "Id", detail key
// "tOfferId" of the variant's "Id"; read-only).
void SetupReservationVariantsPlaceView(TgarGridDBTableView* View);

// Focuses the column and shows Text (empty: the request to enter the rooms) in a hint under its
// cell: of the focused record, else of the first record, else under the column's header.
void ShowReservationColumnHint(TgarGridDBTableView* View, int ColumnIndex, const std::string& Text);

// Shows or hides the average-price column of a place view; shown, it sums in the footer (the text
// SummaryText gives), the view shows its footer and group footers and sorts by tourist type.
// Rows without a tourist type sort after the others either way. Answers the view's controller.
using TvkoReservationSummaryText = std::function<std::string(const TgarGridColumn* Column)>;
TgarGridDBDataController* SetPlaceAverageCostColumnVisible(TgarGridDBTableView* View, bool Visible,
                                                            TvkoReservationSummaryText SummaryText);

// The packets of the variant in a row of a variants view (a 0-based array of packet ids); Null
// when the host has no variants model or the variant no packets.
Variant GetMasterPacketsValue(TgarGridDBDataController* Controller, int RecordIndex);
