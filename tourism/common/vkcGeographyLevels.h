// The level lookups of the geography (countries, regions, areas, towns) over the geography tree.
#pragma once

class TDataSet;

// A level is searched by its Id, which orders and trips keep, not by the tree's calcid. Called on
// the opened level dataset.
void KeyGeographyLevelById(TDataSet& Level);
