/*
 * Turns a list of option words into the start options of the server, filling a struct that already
 * holds the defaults. Text in one string is first cut into words by the splitter and then parsed
 * the same way as an argument list. Bad input raises an exception naming the option, value or file
 * concerned. When an option is repeated, the last one wins.
 */
#include "appserver/AppServerOptions.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

std::string ReadAdminPasswordFile(const std::string& FileName) {
  std::ifstream in(FileName);
  std::string line;
  if (!in || !std::getline(in, line)) throw Exception("Не удалось прочитать пароль администратора из файла " + FileName);
  if (!line.empty() && line.back() == '\r') line.pop_back();
  if (line.empty()) throw Exception("Файл " + FileName + " не содержит пароля администратора");
  return line;
}

TAppServerStartOptions ParseAppServerOptions(const std::vector<std::string>& Args) {
  TAppServerStartOptions o;
  // Read before the arguments, so a password file given there replaces it; an empty variable
  // counts as unset.
  if (const char* password = std::getenv("VOYA_ADMIN_PASSWORD"); password && *password) o.Server.AdminPassword = password;
  // Advances the caller's index onto the value, so the loop's own step then moves to the next
  // option. The following word is taken as it is, even when it begins with dashes.
  auto value = [&](size_t& i) -> const std::string& {
    if (i + 1 >= Args.size()) throw Exception("Не задано значение параметра " + Args[i]);
    return Args[++i];
  };
  auto number = [&](size_t& i) {
    const std::string& v = value(i);
    char* end = nullptr;
    long n = std::strtol(v.c_str(), &end, 10);
    // The index already stands on the value, so the option's name is one back. An empty value
    // needs its own test, since strtol stops at its end as if all had been read; "80x" fails
    // because the end pointer rests on "x".
    if (v.empty() || *end || n < 0 || n > 65535) throw Exception("Неверное значение параметра " + Args[i - 1] + ": " + v);
    return static_cast<int>(n);
  };
  auto milliseconds = [&](size_t& i) {
    const std::string& v = value(i);
    char* end = nullptr;
    long long n = std::strtoll(v.c_str(), &end, 10);
    if (v.empty() || *end || n <= 0) throw Exception("Неверное значение параметра " + Args[i - 1] + ": " + v);
    return static_cast<int64_t>(n);
  };
  for (size_t i = 0; i < Args.size(); ++i) {
    const std::string& a = Args[i];
    if (a == "--listen") o.Listen = value(i);
    else if (a == "--port") o.Port = number(i);
    else if (a == "--http-port") o.HttpPort = number(i);
    else if (a == "--database") o.Server.DatabaseFile = value(i);
    else if (a == "--weight") o.Server.Weight = std::atof(value(i).c_str());
    else if (a == "--connection-info") o.Server.ConnectionInfo = value(i);
    else if (a == "--admin-password-file") o.Server.AdminPassword = ReadAdminPasswordFile(value(i));
    else if (a == "--admin-password")
      // Arguments are visible to every user of the computer.
      throw Exception("Пароль администратора не задается в командной строке: используйте --admin-password-file "
                      "или переменную окружения VOYA_ADMIN_PASSWORD");
    else if (a == "--session-timeout") o.Server.SessionTimeoutMs = milliseconds(i);
    else if (a == "--clock-tolerance") o.Server.ClockToleranceMs = milliseconds(i);
    else if (a == "--connection-context") o.Server.ConnectionContext = value(i);
    else if (a == "--update-folder") o.Server.UpdateFolder = value(i);
    else if (a == "--trace-sessions") o.Server.TraceSessions = true;
    else if (a == "--max-sessions-per-user") o.Server.MaxSessionsPerUser = static_cast<size_t>(number(i));
    else if (a == "--max-connections") o.MaxConnections = number(i);
    else throw Exception("Неизвестный параметр " + a);
  }
  // Resolved last because finding the default also creates its folder, which a given database file
  // makes needless.
  if (o.Server.DatabaseFile.empty()) o.Server.DatabaseFile = DefaultAppServerDatabase();
  return o;
}

// Quotes have no meaning here: a path with a blank in it becomes two words.
std::vector<std::string> SplitAppServerOptions(const std::string& Text) {
  std::vector<std::string> out;
  std::istringstream in(Text);
  std::string word;
  while (in >> word) out.push_back(word);
  return out;
}

std::string DefaultAppServerDatabase() {
  const char* xdg = std::getenv("XDG_DATA_HOME");
  const char* home = std::getenv("HOME");
  // An empty XDG_DATA_HOME counts as unset. With HOME=/home/u the base is /home/u/.local/share;
  // without HOME it is relative to the working directory.
  std::filesystem::path base = xdg && *xdg ? xdg : std::filesystem::path(home ? home : ".") / ".local" / "share";
  auto dir = base / "voyadesk-appserver";
  CreatePrivateFolder(dir.string());
  return (dir / "appserver.db").string();
}
