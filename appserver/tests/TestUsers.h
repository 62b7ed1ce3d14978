// A demo user's session over the socket front and the providers it opens, as the client opens them.
#pragma once

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "appserver/tests/TestCards.h"
#include "appserver/tests/TestFronts.h"

struct TFrontUser : TFrontSession {
  using TFrontSession::TFrontSession;
  // A dataset of the provider that carries this session, with its integer parameters; a save takes
  // the server's keys of its new rows.
  std::unique_ptr<TCardDataSet> Open(const std::string& Provider, const std::vector<std::pair<std::string, Variant>>& Params = {}) {
    auto D = std::make_unique<TCardDataSet>();
    D->Link = Link;
    D->SetAppServer(Client.Broker.GetServer());
    D->SetProviderName(Provider);
    for (auto& [Name, Value] : Params) D->Params().CreateParam(ftInteger, Name, ptInput).SetValue(Value);
    D->Open();
    return D;
  }
  // A call of a business module's server (its module name): the link data first, by reference.
  Variant CallModule(const std::string& Module, int32_t DispID, std::vector<Variant> Rest, std::vector<size_t> ByRef = {}) {
    std::vector<Variant> Name = {Variant(Utf8ToWide(Module)), Variant()};
    auto Server = std::dynamic_pointer_cast<IrotDispatch>(Client.Server->Invoke(DISPID_GetModule, Name, {false, true}).AsInterface());
    std::vector<Variant> Args = {WriteLinkData(Link)};
    for (auto& V : Rest) Args.push_back(V);
    std::vector<bool> Refs(Args.size(), false);
    Refs[0] = true;
    for (size_t I : ByRef) Refs.at(I) = true;
    const Variant Result = Server->Invoke(DispID, Args, Refs);
    Answer = Args;
    return Result;
  }
  // The arguments of the last module call as it left them (its by-reference answers).
  std::vector<Variant> Answer;
};
