// Command-line and in-process start options of the stand-in server.
#pragma once

#include <string>
#include <vector>

#include "appserver/AppServerCore.h"

struct TAppServerStartOptions {
  TAppServerOptions Server;
  std::string Listen = "127.0.0.1"; // loopback unless told otherwise
  int Port = 211;                   // socket front
  int HttpPort = -1;                // HTTP front; -1: off, 0: any free port
  // Connections each front serves at once, from all addresses and from one (0: the fronts' own).
  int MaxConnections = 0;
};

// "--listen ADDR --port N --http-port N --database FILE --weight W --connection-info XML
// --admin-password-file FILE --session-timeout MS --clock-tolerance MS --connection-context XML --update-folder DIR
// --max-sessions-per-user N --max-connections N";
// raises for unknown or incomplete options. The demo administrator's password comes from that
// file's first line or from VOYA_ADMIN_PASSWORD, never from the arguments (every user of the
// computer sees them).
TAppServerStartOptions ParseAppServerOptions(const std::vector<std::string>& Args);
// Splits an option string at blanks ("--database /tmp/x.db").
std::vector<std::string> SplitAppServerOptions(const std::string& Text);
// The first line of the file (a trailing CR dropped); raises when it is missing or empty.
std::string ReadAdminPasswordFile(const std::string& FileName);
// The default database file: $XDG_DATA_HOME/voyadesk-appserver/appserver.db (its folder private).
std::string DefaultAppServerDatabase();
