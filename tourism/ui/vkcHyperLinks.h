// Hyperlink cells of a grid view: chosen cells drawn as links (the shared link style), the hand
// cursor over them, and a click callback. Reference views make their partner, hotel and
// organisation cells links that open the referenced record's card.
#pragma once

#include <functional>
#include <string>

#include <QObject>
#include <QPointer>

class QDialog;
class QWidget;
class TDataSet;
class TgarGridColumn;
class TgarGridDBTableView;
struct TgarContentStyle;
class TgarGridDBDataController;
class TgarEditRepositoryItem;
class TvkcCommonRepository;

class TvkcGridHyperLinkManager : public QObject {
  Q_OBJECT
public:
  using TIsLink = std::function<bool(TgarGridDBTableView* View, int Record, const TgarGridColumn* Column)>;
  using TLinkClick = std::function<void(TgarGridDBTableView* View, int Record, const TgarGridColumn* Column)>;
  // Installs itself on View (its owner); the columns' own styles stay for cells that are no links.
  TvkcGridHyperLinkManager(TgarGridDBTableView* View, TIsLink IsLink, TLinkClick LinkClick);
  // The link cell at a point of the view's viewport (false when there is none).
  bool LinkAt(const class QPoint& Position, int& Record, const TgarGridColumn*& Column) const;
  void Click(int Record, const TgarGridColumn* Column);

protected:
  bool eventFilter(QObject* Watched, class QEvent* Event) override;

private:
  QPointer<TgarGridDBTableView> FView;
  TIsLink FIsLink;
  TLinkClick FLinkClick;
};

// The card of a reference record: its fields and values, read-only (one window per record,
// objectName "vkcRecordCard", its title the caption and VkcRecordCardViewOnlyMark). Returns the
// window shown.
inline constexpr const char* VkcRecordCardViewOnlyMark = "(только просмотр)";
// The hint of a card button whose document has no card of its own: it shows the record so.
inline constexpr const char* VkcListedRecordButtonHint = "Просмотр записи (только чтение)";
QDialog* ShowRecordCard(QWidget* Parent, const std::string& Caption, TDataSet& Lookup, const std::string& KeyField,
                        const class Variant& Key);

// The caption of a reference record's field ("TownId": "Город"); the field's own name when it has none.
std::string VkcFieldCaption(const std::string& Field);
// The repository's item that names the records a field of the list ListName ("cdsHotelLookup")
// refers to (its TownId: erTownLookup, its TypeId: erHotelTypeLookup); nullptr for a field that
// refers to none, or to an entity without an item.
TgarEditRepositoryItem* FindReferencedItem(TvkcCommonRepository& R, const std::string& ListName, const std::string& Field);
