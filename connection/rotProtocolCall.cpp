/*
 * Checks a call's arguments against its descriptor, either just before invoking it or on their
 * own.
 */
#include "connection/rotProtocolCall.h"

#include "protocol/protCheck.h"
#include "connection/rotRemoteDispatch.h"

Variant rotInvoke(IrotDispatch& Server, const TprotCall& Call, std::vector<Variant>& Args) {
  protCheckArguments(Call, Args);
  return Server.Invoke(Call.DispID, Args, protByRefFlags(Call));
}

void rotCheckCallArguments(const TprotCall& Call, const std::vector<Variant>& Args) {
  if (Call.Session == TprotSession::None || Args.empty()) {
    protCheckArguments(Call, Args);
    return;
  }
  std::vector<Variant> Checked = Args;
  // An empty byte array takes the link data's place in a copy, leaving Args untouched.
  Checked[0] = VarArrayCreate({0, -1}, varByte);
  protCheckArguments(Call, Checked);
}
