// How a dataset that serves an open order book reaches the server: the way the book does (its
// application server, connection broker or child connection; nothing without a book).
#pragma once

#include <functional>

class TgarClientDataFrame;
class TgarClientDataSet;

std::function<void(TgarClientDataSet&)> ConnectLikeBook(TgarClientDataFrame* Book);
