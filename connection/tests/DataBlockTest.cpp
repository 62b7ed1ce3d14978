/*
 * Follows a block from sender to receiver: the interceptor packs the body behind a length prefix,
 * the encoder adds the header, and decoding and unpacking undo both. Between these round trips,
 * damaged, cut and oversized input has to be refused at the layer that can notice it. The last
 * test checks the text a user reads when no connection comes about.
 */
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>
#include <zlib.h>

#include <cerrno>

#include <atomic>
#include <thread>

#include "connection/pulBlockTransport.h"
#include "connection/pulDataBlock.h"
#include "connection/rotDataInterceptor.h"

namespace {
std::vector<uint8_t> Bytes(size_t n, uint8_t fill = 'x') { return std::vector<uint8_t>(n, fill); }
// The four-byte length prefix comes first, so the two zlib header bytes are at 4 and 5; the level
// is the top two bits of the second.
int StreamLevelBits(const std::vector<uint8_t>& body) { return body[5] >> 6; } // FLEVEL of the zlib header
} // namespace

TEST(DataInterceptor, StoredBelow65BytesCompressedFrom65) {
  TrotDataInterceptor i;
  auto small = Bytes(64);
  i.DataOut(small);
  // The prefix is little-endian and counts the packed bytes that follow it, not the unpacked size.
  uint32_t n = small[0] | (small[1] << 8) | (small[2] << 16) | (uint32_t(small[3]) << 24);
  EXPECT_EQ(n, small.size() - 4);
  // A single stored block adds 2 bytes of zlib header, 5 of block header and 4 of checksum: 64 +
  // 11 = 75.
  EXPECT_GT(n, 64u); // stored: larger than the input
  EXPECT_EQ(StreamLevelBits(small), 0);
  i.DataIn(small);
  EXPECT_EQ(small, Bytes(64));

  auto big = Bytes(65);
  i.DataOut(big);
  EXPECT_LT(big.size(), 65u);
  EXPECT_EQ(StreamLevelBits(big), 3); // best compression
  i.DataIn(big);
  EXPECT_EQ(big, Bytes(65));
}

TEST(DataInterceptor, EmptyAndGrowth) {
  TrotDataInterceptor i;
  std::vector<uint8_t> empty;
  i.DataOut(empty);
  // An empty body becomes a zero prefix with no stream behind it, and DataIn leaves those four
  // bytes as they are.
  EXPECT_EQ(empty, std::vector<uint8_t>(4, 0));
  i.DataIn(empty);
  EXPECT_EQ(empty, std::vector<uint8_t>(4, 0)); // passed on unchanged

  auto body = Bytes(1 << 20, 0);
  i.DataOut(body);
  EXPECT_LT(body.size(), 5000u);
  i.DataIn(body); // far more than twice the compressed size
  EXPECT_EQ(body, Bytes(1 << 20, 0));
}

TEST(DataInterceptor, RejectsBadInput) {
  // The argument limits the unpacked size to 1000 bytes.
  TrotDataInterceptor i(1000);
  std::vector<uint8_t> shortBody = {1, 0};
  EXPECT_THROW(i.DataIn(shortBody), EDecompressionError);
  // The prefix promises 100 bytes and three follow. The next case has a matching prefix, so there
  // the stream itself is at fault.
  std::vector<uint8_t> lying = {100, 0, 0, 0, 1, 2, 3};
  EXPECT_THROW(i.DataIn(lying), EDecompressionError);
  auto garbage = std::vector<uint8_t>{5, 0, 0, 0, 1, 2, 3, 4, 5};
  EXPECT_THROW(i.DataIn(garbage), EDecompressionError);
  // A bomb beyond the limit is refused.
  auto bomb = Bytes(5000, 0);
  TrotDataInterceptor().DataOut(bomb);
  EXPECT_THROW(i.DataIn(bomb), EDecompressionError);
  // Truncated stream.
  auto cut = Bytes(500, 'a');
  TrotDataInterceptor().DataOut(cut);
  cut.resize(cut.size() - 3);
  // The prefix is lowered to match, or the length check would refuse the block before the cut
  // stream was tried. One byte is enough since the packed run is far below 256.
  cut[0] = static_cast<uint8_t>(cut.size() - 4);
  EXPECT_THROW(i.DataIn(cut), EDecompressionError);
  try {
    i.DataIn(garbage);
  } catch (const EDecompressionError& e) {
    EXPECT_EQ(std::string(e.what()).rfind("Ошибка ZLib при распаковке сжатых данных. Код ошибки: ", 0), 0u);
  }
}

// Streams are kept between blocks: each block is packed the same as the first, and a block that
// failed half-way leaves nothing behind for the next one, on this thread and on others.
TEST(DataInterceptor, KeptStreamsStartEveryBlockAfresh) {
  TrotDataInterceptor i(1000);
  std::vector<uint8_t> text(300);
  // Indexing picks bytes, not letters, so this repeats a ten-byte pattern that packs well.
  for (size_t k = 0; k < text.size(); ++k) text[k] = static_cast<uint8_t>("Рим, Прага"[k % 10]);
  auto first = text;
  i.DataOut(first);
  auto cut = first;
  cut.resize(cut.size() - 5);
  cut[0] = static_cast<uint8_t>(cut.size() - 4);
  auto bomb = Bytes(5000, 0);
  // The limit applies to unpacking only; packing 5000 bytes with the same object succeeds.
  i.DataOut(bomb);
  for (int round = 0; round < 3; ++round) {
    auto again = text;
    i.DataOut(again);
    EXPECT_EQ(again, first);
    // Two failures, one for a cut stream and one for the limit, come before the good unpacking, so
    // anything they left in a kept stream would spoil it.
    EXPECT_THROW(i.DataIn(cut), EDecompressionError);
    auto tooBig = bomb;
    EXPECT_THROW(i.DataIn(tooBig), EDecompressionError);
    i.DataIn(again);
    EXPECT_EQ(again, text);
  }
  std::vector<std::thread> threads;
  std::atomic<int> good{0};
  for (int t = 0; t < 8; ++t)
    threads.emplace_back([&] {
      for (int k = 0; k < 20; ++k) {
        auto b = text;
        i.DataOut(b);
        // A wrong result is skipped and not counted; the total must reach 8 threads times 20
        // rounds, 160.
        if (b != first) continue;
        i.DataIn(b);
        if (b == text) ++good;
      }
    });
  for (auto& t : threads) t.join();
  EXPECT_EQ(good, 160);
}

TEST(DataBlock, RoundTripWithAndWithoutInterceptor) {
  for (bool intercept : {false, true}) {
    TpulDataBlock b;
    b.Kind = TpulBlockKind::Invoke;
    b.Body = Bytes(300, 'q');
    InterceptBlockOut(b, intercept);
    auto wire = EncodeDataBlock(b);
    EXPECT_EQ(wire[0], 'V');
    auto back = DecodeDataBlock(wire.data(), wire.size());
    EXPECT_EQ(back.Kind, TpulBlockKind::Invoke);
    // Takes no intercept argument: the block itself tells whether to unpack, and its flags are
    // back at 0 afterwards.
    InterceptBlockIn(back);
    EXPECT_EQ(back.Body, Bytes(300, 'q'));
    EXPECT_EQ(back.Flags, 0);
  }
}

TEST(DataBlock, EmptyBodyThroughInterceptor) {
  TpulDataBlock b;
  InterceptBlockOut(b, true);
  EXPECT_EQ(b.Body.size(), 4u);
  InterceptBlockIn(b);
  // The four zero bytes turn back into an empty body here, which DataIn alone does not do.
  EXPECT_TRUE(b.Body.empty());
}

TEST(DataBlock, RejectsMalformed) {
  TpulDataBlock b;
  b.Body = Bytes(10);
  auto good = EncodeDataBlock(b);
  struct Case {
    size_t Offset;
    uint8_t Value;
  } corruptions[] = {{0, 'X'}, {4, 2}, {5, 0x55}, {6, 0x80}, {7, 1}, {11, 0x7F}};
  for (auto c : corruptions) {
    // Starts from a fresh copy, so each case has one wrong byte and the error can only come from
    // that.
    auto w = good;
    w[c.Offset] = c.Value;
    EXPECT_THROW(DecodeDataBlock(w.data(), w.size()), EpulDataBlockError) << c.Offset;
  }
  EXPECT_THROW(DecodeDataBlock(good.data(), 5), EpulDataBlockError);
  EXPECT_THROW(DecodeDataBlock(good.data(), good.size() - 1), EpulDataBlockError);
  auto longer = good;
  // The size must match exactly: one byte too many is refused like one too few.
  longer.push_back(0);
  EXPECT_THROW(DecodeDataBlock(longer.data(), longer.size()), EpulDataBlockError);
  TpulDataBlock huge;
  huge.Body.resize(pulMaxBlockBody + 1);
  EXPECT_THROW(EncodeDataBlock(huge), EpulDataBlockError);
}

// No server at the address: the user reads, in Russian, that nothing answers at host:port.
TEST(SocketTransport, NoServerSaysWhereNothingAnswers) {
  // A port that is bound but not listened on refuses connections.
  const int Bound = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  ASSERT_GE(Bound, 0);
  // The port is left at zero, so the system picks a free one, and getsockname then reads which.
  // The socket stays open during the attempt so that no other process can take the port and
  // listen.
  sockaddr_in A{};
  A.sin_family = AF_INET;
  A.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  ASSERT_EQ(::bind(Bound, reinterpret_cast<sockaddr*>(&A), sizeof A), 0);
  socklen_t Len = sizeof A;
  ASSERT_EQ(::getsockname(Bound, reinterpret_cast<sockaddr*>(&A), &Len), 0);
  const int Port = ntohs(A.sin_port);
  TpulSocketTransport T("127.0.0.1", "", Port, false, false);
  try {
    T.Open();
    // Records the failure without leaving the function, so the socket is still closed.
    ADD_FAILURE() << "connected";
  } catch (const EpulSocketError& E) {
    EXPECT_EQ(std::string(E.what()), "Сервер приложений не отвечает по адресу 127.0.0.1:" + std::to_string(Port) +
                                         " (соединение отвергнуто). Проверьте, что сервер запущен, и адрес и порт в "
                                         "настройках соединения");
  }
  ::close(Bound);
  struct Case {
    std::string Host;
    int Port, Code;
    std::string Where;
  };
  // The text is built straight from an error code, with no connection tried. An IPv6 host gets
  // brackets to set it off from the port, and a code without its own wording appears as a number.
  const Case Cases[] = {{"localhost", 8211, ETIMEDOUT, "localhost:8211 (время ожидания истекло)"},
                        {"::1", 80, EHOSTUNREACH, "[::1]:80 (компьютер недоступен)"},
                        {"h", 1, 12345, "h:1 (код ошибки 12345)"}};
  for (const Case& C : Cases)
    EXPECT_NE(SocketConnectFailureText(C.Host, C.Port, C.Code).find("не отвечает по адресу " + C.Where), std::string::npos);
}
