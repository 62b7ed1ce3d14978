// Reading a few integer columns of every record of a client dataset straight from its store,
// without moving its cursor: what a walk of First/Next reads, at a fraction of the cost, for a
// load that only needs the keys of a large table.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

class TField;
class TpulCustomClientDataSet;

// Visit(RecNo, Values, NullBits) for every record in the dataset's view, in its order, with each
// field's value at its place in Fields (0 when null, and bit I of NullBits set), until it answers
// false. False, nothing read, when a field is not a stored 32-bit integer of this dataset (at most
// 32 fields), the dataset is not browsing or has records still to fetch (a walk reads those).
bool ReadIntegerColumns(TpulCustomClientDataSet& DataSet, const std::vector<TField*>& Fields,
                        const std::function<bool(int32_t RecNo, const int32_t* Values, uint32_t NullBits)>& Visit);
