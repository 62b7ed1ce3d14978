// The order book's root frame. A new book starts empty, or from the packet of a book a reservation
// board built: the packet is the new document's data (its rows, their change log) in place of the
// empty record, so that the frame tree opens on it in the new state like on any new book.
#pragma once

#include "framework/garDataFrame.h"

class TvkoOrderBookRootFrame : public TgarClientDataFrame {
public:
  std::string ClassName() const override { return "TvkoOrderBookRootFrame"; }
  // The packet the next new book opens with; taken by that New (an empty packet: an empty book).
  void SetNewBookPacket(const Variant& Packet) { FNewBookPacket = Packet; }
  bool HasNewBookPacket() const { return !VarIsEmpty(FNewBookPacket) && !VarIsNull(FNewBookPacket); }
  // The open new book came from a packet.
  bool IsNewFromPacket() const { return FNewFromPacket; }

protected:
  bool OpenDataSet(TState IntendedState, bool Reopen) override;
  void DoNew() override;

private:
  Variant FNewBookPacket;
  bool FNewFromPacket = false;
};
