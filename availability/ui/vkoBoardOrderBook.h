// A book a reservation board built for a booking outside any book: the booking's answer carries
// the whole book, and a new order book's editor opens on it (the editor takes the packet over
// before it starts, instead of an empty book); the user saves it there.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "runtime/Variant.h"

class IvkoOrderBookEditing;

// Whether a booking's packet is a whole book (its root carries the book's number), not the booked
// orders for a book that is open.
bool IsBoardBookPacket(const Variant& Packet);

// Opens a new order book document (the reference-book item "adOrderBook", else the order book
// editor by its class) whose creation first hands the editor the packet, the customer type of the
// booking and whether the tourists' ages are checked against their places, then the lock
// descriptor under which the board locked its resources (none: a null one). EditFrameClass names
// another editor class of the document (the agency's views open the agency's editor). False when
// no editor opened.
bool OpenBoardOrderBook(const Variant& Packet, int32_t CustomerType, bool CheckTouristTypes,
                        const TGUID& LockDescriptor = TGUID{}, const std::string& EditFrameClass = {});

// As OpenBoardOrderBook; the editing access to the new book's editor (nullptr when none opened).
std::shared_ptr<IvkoOrderBookEditing> OpenBoardOrderBookEditing(const Variant& Packet, int32_t CustomerType, bool CheckTouristTypes,
                                                                const std::string& EditFrameClass = {});

// Opens a new, empty order book document as above (in EditFrameClass when given); the editing access
// to its editor (nullptr when none opened).
std::shared_ptr<IvkoOrderBookEditing> OpenNewOrderBook(const std::string& EditFrameClass = {});
