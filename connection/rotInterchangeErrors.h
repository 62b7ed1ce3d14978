// Cross-server error identifiers: the server sends an identifier on a line of its own and the
// client shows the registered message in its place.
#pragma once

#include <string>

#include "runtime/pulExceptions.h"

struct TrotInterchangeError {
  const char* Id;
  const char* Message;
};

// Adds Table[0..HighIndex]; Module names the owner that later unregisters them. A duplicate
// identifier raises (rows before it stay registered).
void RegisterInterchangeErrors(const TrotInterchangeError* Table, int HighIndex, const void* Module);
void UnregisterInterchangeErrors(const void* Module);
std::string GetInterchangeErrorText(const std::string& Id);
bool IsInterchangeErrorRegistered(const std::string& Id);
[[noreturn]] void RaiseInterchangeError(const std::string& Id);
bool ReplaceInterchangeErrorIds(std::string& Text);
bool ReplaceExceptionInterchangeErrorIds(std::exception& E);

// The application server framework's table ("as_" identifiers).
extern const TrotInterchangeError rotServerInterchangeErrors[];
extern const int rotServerInterchangeErrorsHigh;
// Start-up and shutdown of this module's table.
void RegisterServerInterchangeErrors();
void UnregisterServerInterchangeErrors();

// The business tables (tourism common data "vkc_", tour-operator business "vko_", hotel adapter "vka_").
extern const TrotInterchangeError rotCommonDataInterchangeErrors[];
extern const int rotCommonDataInterchangeErrorsHigh;
void RegisterCommonDataInterchangeErrors();
void UnregisterCommonDataInterchangeErrors();
extern const TrotInterchangeError rotTourOperatorInterchangeErrors[];
extern const int rotTourOperatorInterchangeErrorsHigh;
void RegisterTourOperatorInterchangeErrors();
void UnregisterTourOperatorInterchangeErrors();
extern const TrotInterchangeError rotHotelAdapterInterchangeErrors[];
extern const int rotHotelAdapterInterchangeErrorsHigh;
void RegisterHotelAdapterInterchangeErrors();
void UnregisterHotelAdapterInterchangeErrors();
