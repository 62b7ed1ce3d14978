// The record count box of list views: "Максимум документов:" and the session's row-count editor
// (erRowCount: its limit and its refusal of an empty value) on the parameter that says how many
// documents a list asks the server for.
//
//   auto* Box = new TvkcRecordCountBox(Page);
//   Box->Bind(DataFrameParamsDataSource);           // the parameter RowCount
#pragma once

#include <string>

#include <QWidget>

class QLabel;
class TDataSource;
class TgarDBSpinEdit;

class TvkcRecordCountBox : public QWidget {
  Q_OBJECT
public:
  explicit TvkcRecordCountBox(QWidget* Parent = nullptr);
  ~TvkcRecordCountBox() override;
  void Bind(TDataSource* Source, const std::string& Field = "RowCount");
  QLabel* lRowcount;
  TgarDBSpinEdit* eRowcount;
};
