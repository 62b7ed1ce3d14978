// The agency edition's connection context: the configuration section "ConnectionContextList" of
// its own class, from which the news, instruction and payment pages read their addresses.
#pragma once

#include <memory>
#include <string>

#include "connection/bifConnectionContext.h"

class TzepConnectionContextData : public TbifConnectionContextData {
public:
  void ReadFromXML(const TpulXMLNode& Element) override { TbifConnectionContextData::ReadFromXML(Element); }
  void WriteToXML(const TpulXMLNode& Element) const override { TbifConnectionContextData::WriteToXML(Element); }
};

class TzepConnectionContext : public TbifConnectionContext {
public:
  explicit TzepConnectionContext(TgarConfiguration* Configuration) : TbifConnectionContext(Configuration) {}
  static constexpr const char* StaticClassName = "TzepConnectionContext";
  std::string ClassName() const override { return StaticClassName; }
  std::unique_ptr<TbifConnectionContextData> CreateData() const override {
    return std::make_unique<TzepConnectionContextData>();
  }
};

// The current connection's context; a context of another class raises EInvalidCast.
TzepConnectionContextData& GetZepConnectionContextData();

// Makes TzepConnectionContext the program's connection-context section class (at start, before
// the configuration is registered), and gives the default back.
void InitializeZepConnectionContext();
void FinalizeZepConnectionContext();
