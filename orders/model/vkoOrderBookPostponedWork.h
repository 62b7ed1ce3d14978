// Work asked of an order book editor that it runs once it is entered (after it showed): the
// order book list opens a book to check it or to annul it. The editor implements the interface;
// the list reaches it without knowing the editor's class.
#pragma once

#include <cstdint>

enum TvkoOrderBookPostponedWork : uint8_t { opwCheck = 1, opwAvoid = 2 };

class IvkoOrderBookPostponedWork {
public:
  virtual ~IvkoOrderBookPostponedWork() = default;
  virtual void RequestOnEnter(TvkoOrderBookPostponedWork Work) = 0;
};
