// The comments of one order book ("Примечания к заявке № ..."): the operator's and the agencies'
// notes, newest first, each with its importance, author and who read it when. A comment is added by
// anyone who may view the book; it is changed or deleted by its author, or by a user granted
// "asoOrderBookComment". Focusing an unread comment that is meant for the user marks it read at
// once; others are marked read, or unread again, by the two commands (call 309 of the order book
// module, which answers the read time the server kept).
//
//   OpenEditFrameByName("TvkoOrderBookCommentEditFrame", VarArrayOf({BookId, DocNumber}), ...);
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "framework/edit/garClientEdFrame.h"
#include "runtime/Variant.h"

class TgarDataGrid;
class TgarGridDBTableView;
class TpulAction;
class TpulActionList;
class TvkcAuthorBox;

class TvkoOrderBookCommentEditFrame : public TgarClientEditFrame {
  Q_OBJECT
public:
  explicit TvkoOrderBookCommentEditFrame(QWidget* Owner = nullptr);
  ~TvkoOrderBookCommentEditFrame() override;

  TgarDataGrid* dgOrderBookComment;
  TgarGridDBTableView* dgvOrderBookComment;
  TpulActionList* alComments;
  TpulAction *aMarkCommentAsRead, *aMarkCommentAsUnread;
  TvkcAuthorBox* vkcAuthorBox;

  // The book (its Id) and its number for the caption.
  void SetOwnerIds(const Variant& OrderBookId, const Variant& DocNumber);
  Variant GetOwnerId() const { return FDocNumber; }
  // Key values: the book's Id, or an array of the Id and its number.
  bool Open(const Variant& KeyValues, bool ReadOnly, bool NoCreate) override;
  bool Edit(const Variant& KeyValues, bool NoCreate) override;

  // Sets the read time (Null: unread) of the comments on the server and shows what it kept.
  void SetCommentsReadTime(const std::vector<int32_t>& Ids, const Variant& ReadTime);
  // The server's call; tests may answer it themselves.
  std::function<Variant(const Variant& Ids, const Variant& ReadTime)> CallSetReadTime;
  // The clock of new comments and of marks (UTC); tests may set it.
  std::function<double()> UtcNow;

private:
  void BuildControls();
  void UpdateCaption();
  void FocusedCommentChanged();
  bool CanMarkRead() const;
  bool CanMarkUnread() const;
  Variant FOrderBookId = Variant::Null(), FDocNumber = Variant::Null();
  bool FAutoMarking = false;
  bool FRefreshing = false;
};

void RegisterOrderBookCommentEditFrame();
void UnregisterOrderBookCommentEditFrame();
