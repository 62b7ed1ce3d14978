// The editor's annulment of its whole book: the book goes into editing, the annulment dialog shows
// what the server charges, and an accepted annulment is saved at once (the save carries it to the
// server, which annuls the orders and keeps their penalties).
#pragma once

class TvkoOrderBookEditFrame;

// True when the annulment was accepted and saved; a refusal, a cancel or a failed save answers
// False (errors are shown) and leaves the annulment values off the book.
bool AvoidOrderBookInEditor(TvkoOrderBookEditFrame& Editor);
