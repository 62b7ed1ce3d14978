// The light order book editor's datasets in memory: their multi-language fields are told by their
// own field definitions, each with the id field that names its text ("FirstName_multilanguage"
// with "FirstNameId"), as the server's packets tell theirs.
#pragma once

#include <string>
#include <vector>

#include "clientdata/pulDBClient.h"

class TvkoMulClientDataSet : public TpulClientDataSet {
public:
  void GetMultiLanguageFields(std::vector<std::string>& Lines) override;
};
