// The special conditions (actions) of the hotel search on screen: the actions of the room
// categories found (the stand-in's vkc_Action_Load), the icons of their types in a cell (at most
// four, left to right), and the action hint ("Специальные условия для предложения:", one line per
// type, "Подробнее..." opening the details dialog).
#pragma once

#include <QFrame>
#include <QStyledItemDelegate>

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "availability/vkoHotelActions.h"
#include "availability/ui/vkoSelectTourDlg.h"
#include "runtime/Variant.h"

class QLabel;
class TDataSet;
struct TvkoACTSummaryRow;

class TvkoHotelActionMarks {
public:
  TvkoHotelActionMarks();
  // Reads the actions of the summary's room categories for the period; an action of a contract
  // stays only when the category's offers hold that contract with the action's quota (or the action
  // names no quota). A failing read leaves no actions and passes the error on.
  void Load(const std::vector<TvkoACTSummaryRow>& Summary, double BeginDate, double EndDate);
  // Takes the actions of a board (its nested actions): a board row is matched by its own contract
  // and quota, so every action stays. Nil or closed: none.
  void LoadFrom(TDataSet* Actions);
  // How the actions are read (the stand-in's provider over the reference-book connection by default;
  // tests answer it): the data packet of vkc_Action_Load.
  std::function<Variant(const Variant& RoomCategoryIdList, double BeginDate, double EndDate)> ReadActions;

  // The distinct types of the category's actions that fit the row (a cell has room for four).
  std::vector<int32_t> TypesOf(int32_t RoomCategoryId, const TvkoActionRow& Row, size_t Limit = 4) const;
  // The fitting actions as the details dialog lists them.
  std::vector<TvkoHotelActionDetail> DetailsOf(int32_t RoomCategoryId, const TvkoActionRow& Row) const;
  // A type's name (the action type lookup; its number while the lookup is not at hand).
  static std::string TypeName(int32_t ActionTypeId);
  size_t Count() const { return FActions.size(); }

private:
  // Summary: the search's room categories that a contract's action must find its quota in (nil: none asked).
  void Read(TDataSet& D, const std::vector<TvkoACTSummaryRow>* Summary);
  std::vector<TvkoHotelAction> FActions;
  std::vector<TvkoHotelActionDetail> FDetails;  // one per action, in the same order
};

// Draws a cell's type marks: a small badge per type with the first letter of its name, left to right
// 4 pixels apart, as many as the cell has room for; a badge is at most MaxSide pixels square.
void PaintActionIcons(QPainter& Painter, const QRect& Rect, const std::vector<int32_t>& Types, const QFont& Font,
                      int MaxSide = 16);

// Draws the type marks a cell holds (Qt::UserRole: the list of type ids, or TypesOf when given), a
// small badge per type with the first letter of its name, 4 pixels apart.
class TvkoActionIconDelegate : public QStyledItemDelegate {
  Q_OBJECT
public:
  using QStyledItemDelegate::QStyledItemDelegate;
  // The types of a cell, for a model that keeps none in its cells (a grid over a dataset).
  std::function<std::vector<int32_t>(const QModelIndex& Index)> TypesOf;
  void paint(QPainter* Painter, const QStyleOptionViewItem& Option, const QModelIndex& Index) const override;
  QSize sizeHint(const QStyleOptionViewItem& Option, const QModelIndex& Index) const override;
};

// The action hint: the fitting types of a row and the link to their details.
class TvkoActionHintWindow : public QFrame {
  Q_OBJECT
public:
  explicit TvkoActionHintWindow(QWidget* Parent = nullptr);
  // One line a type: " - " and its name, or with LargeIcons its large icon and the name beside it.
  void Setup(const std::vector<int32_t>& Types);
  bool LargeIcons = false;
  QLabel *lCaption, *lTypes, *lLink;
  // The lines of large icons (shown instead of lTypes).
  QWidget* pLargeTypes;
  std::function<void()> OnDetails;
};

inline constexpr char ActionHintCaption[] = "Специальные условия для предложения:";
inline constexpr char ActionDetailsCaption[] = "Специальные условия для: ";
