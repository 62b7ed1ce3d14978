// Test fixtures: a cabinet of stored (uncompressed) files, written the way the cabinet format lays
// them out, so that the updater's unpacking can be fed real cabinets.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

inline std::string MakeStoredCabinet(const std::vector<std::pair<std::string, std::string>>& Files) {
  auto put = [](std::string& Out, uint32_t V, int Bytes) {
    for (int i = 0; i < Bytes; ++i) Out.push_back(static_cast<char>(V >> (8 * i)));
  };
  std::string data;
  for (auto& f : Files) data += f.second;
  const size_t block = 32768;
  const size_t blocks = (data.size() + block - 1) / block;
  std::string entries;
  uint32_t offset = 0;
  for (auto& [name, contents] : Files) {
    put(entries, static_cast<uint32_t>(contents.size()), 4);
    put(entries, offset, 4);
    put(entries, 0, 2);      // folder 0
    put(entries, 0x5821, 2); // date 2024-01-01
    put(entries, 0x6000, 2); // time 12:00
    put(entries, 0x20, 2);   // archive
    entries += name;
    entries.push_back('\0');
    offset += static_cast<uint32_t>(contents.size());
  }
  const uint32_t headerSize = 36, folderSize = 8;
  const uint32_t filesOffset = headerSize + folderSize;
  const uint32_t dataOffset = filesOffset + static_cast<uint32_t>(entries.size());
  std::string blocksBytes;
  for (size_t b = 0; b < blocks; ++b) {
    const std::string chunk = data.substr(b * block, block);
    put(blocksBytes, 0, 4); // no checksum
    put(blocksBytes, static_cast<uint32_t>(chunk.size()), 2);
    put(blocksBytes, static_cast<uint32_t>(chunk.size()), 2);
    blocksBytes += chunk;
  }
  std::string cab = "MSCF";
  put(cab, 0, 4);
  put(cab, dataOffset + static_cast<uint32_t>(blocksBytes.size()), 4);
  put(cab, 0, 4);
  put(cab, filesOffset, 4);
  put(cab, 0, 4);
  cab.push_back(3); // version 1.3
  cab.push_back(1);
  put(cab, 1, 2); // folders
  put(cab, static_cast<uint32_t>(Files.size()), 2);
  put(cab, 0, 2); // flags
  put(cab, 0, 2); // set id
  put(cab, 0, 2); // cabinet number
  put(cab, dataOffset, 4);
  put(cab, static_cast<uint32_t>(blocks), 2);
  put(cab, 0, 2); // stored
  return cab + entries + blocksBytes;
}
