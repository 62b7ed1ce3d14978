// The editor's annulment of its whole book ("Аннулировать заявку"): refused for non-standard
// services in the agency edition, for ticketed seats and for unsaved new orders; the current order
// must be left and the book's state must allow annulment; a changed book is saved first (when the
// user agrees), the annulment dialog shows what the server charges, and an accepted annulment is
// saved at once after a last question (the save carries it to the server, which annuls the orders
// and keeps their penalties). Board reservations of the book are released before that save.
#pragma once

#include <string>

class IvkoOrderBookDataFrameAccess;
class TpulCustomClientDataSet;
class TvkoOrderBookEditFrame;

// True when the annulment was accepted and saved; a refusal, a cancel or a failed save answers
// False (errors are shown), leaves the annulment values off the book and no edit open.
bool AvoidOrderBookInEditor(TvkoOrderBookEditFrame& Editor);
// The text that forbids annulling the book (empty: nothing forbids it); AgentClient: the agency
// edition's editor.
std::string OrderBookAvoidanceRefusal(IvkoOrderBookDataFrameAccess& Access, bool AgentClient);
// Some seat of the book has a ticket number.
bool AvoidanceRefusedByTickets(IvkoOrderBookDataFrameAccess& Access);
// Some order of the dataset is new in this edit.
bool HasNewOrderRows(TpulCustomClientDataSet& Orders);
