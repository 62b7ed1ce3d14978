// A read-mostly grid of rows that a group operation's dialog fills itself (the reports of
// errors, tickets, penalties): the framework's table view over a client dataset of its own.
#pragma once

#include <QWidget>

#include <memory>
#include <string>
#include <vector>

#include "clientdata/pulDBClient.h"
#include "runtime/Variant.h"

class TDataSource;
class TgarGridColumn;
class TgarGridDBTableView;

class TvkcRowsGrid : public QWidget {
  Q_OBJECT
public:
  explicit TvkcRowsGrid(QWidget* Parent = nullptr);
  ~TvkcRowsGrid() override;
  TgarGridDBTableView* View;
  TpulClientDataSet Data;
  // Declares a column (before Open): its field, caption and width; an empty caption hides it.
  TgarGridColumn* AddColumn(const std::string& Name, const std::string& Caption, TFieldType Type = ftString, int Width = 120);
  // Creates the dataset and binds the view.
  void Open();
  // Appends a row of values in column order (fewer values leave the rest Null).
  void AppendRow(const std::vector<Variant>& Values);
  int RowCount() const;
  Variant Value(int Row, const std::string& Name) const;
  void SetValue(int Row, const std::string& Name, const Variant& Value);
  // Shows the rows written so far.
  void Refresh();
  TgarGridColumn* Column(const std::string& Name) const;

private:
  std::unique_ptr<TDataSource> FSource;
  std::vector<TgarGridColumn*> FColumns;
  std::vector<std::string> FNames;
};
