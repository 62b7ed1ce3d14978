// The comments of an order book on the stand-in (vko_OrderBookComment_Edit): read with their
// authors and readers, saved row by row under the book's access and the author's rule.
#pragma once

#include "appserver/AppServerCatalog.h"

// A comment is added by whoever may change its book, the server naming its author; a comment is
// changed or deleted by its author, or by a user granted "asoOrderBookComment". Its read time is
// set through call 309 only.
TAppServerProvider OrderBookCommentProvider();
