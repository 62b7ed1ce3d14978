// The rows a grid view shows over its records: the records that pass the filters, in the order of
// the grouping and sorting columns, under group rows.
#pragma once

#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

class TgarGridDBDataController;

struct TgarGridRowNode {
  TgarGridRowNode* Parent = nullptr;
  int Row = 0;             // row within the parent
  bool DataRow = false;    // an expanded data row: its one child is the detail row
  int RecordIndex = -1;    // of a data row
  int Level = 0;           // grouping level of a group
  int GroupColumn = -1;    // column index of a group
  int RecordTotal = 0;     // records in a group, sub-groups included
  std::string Text;        // the group value as shown
  // A node's rows: its sub-groups first, then its data rows.
  std::vector<std::unique_ptr<TgarGridRowNode>> Groups;
  std::vector<int> Records;
  std::unordered_map<int, std::unique_ptr<TgarGridRowNode>> DataRows;  // made on demand
};

// Rebuilds Root from the controller's records and columns. Identity: the rows are the records in
// their order (no filter, sort or group); otherwise RowOfRecord/ParentOfRecord map each shown record.
void garBuildGridRows(TgarGridDBDataController& Controller, TgarGridRowNode& Root, bool& Identity,
                      std::vector<int>& RowOfRecord, std::vector<TgarGridRowNode*>& ParentOfRecord, int& GroupCount);
