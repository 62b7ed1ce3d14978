// The list of the users who created documents of a kind ("vko_OrderBook_CreatorLoad"), as the
// order book list and the customer payments view read it.
#pragma once

#include <cstdint>

class TParams;

// The list's parameters: the document type (301 order books, 401 wallet payments), the session's
// employee, the agency's own touragency contract (Null for the operator's users, who see every
// creator) and the user's language.
void SetCreatorLoadParams(TParams& Params, int32_t DocType);
