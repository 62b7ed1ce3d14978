// How a dataset that serves an open order book reaches the server: the way the book does (its
// application server, connection broker or child connection; nothing without a book).
#pragma once

#include <functional>

class TgarClientDataFrame;
class TgarClientDataSet;
class TgarCustomClientDataSet;

std::function<void(TgarClientDataSet&)> ConnectLikeBook(TgarClientDataFrame* Book);
// Connects DataSet the way Source reaches the server: its connection broker or child connection
// first, else its application server. A dataset on a broker also holds an application server made
// for its own calls; handed to another dataset it outlives the session it was made on, and the
// server refuses the other dataset's calls with as_SessionNotFound.
void ConnectLike(TgarCustomClientDataSet& DataSet, TgarCustomClientDataSet& Source);
