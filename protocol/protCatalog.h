// Every module of the contract with its calls and providers: what the stand-in's catalogue test
// walks. A new module adds its line to ProtocolModules; a new call or provider goes into its
// module's list (protCatalog.cpp).
#pragma once

#include <span>

#include "protocol/protDescriptors.h"

std::span<const TprotModule> ProtocolModules();
