// The message a call throws, or "" when it returns: tests compare refusals by their texts.
#pragma once

#include <exception>
#include <functional>
#include <string>

inline std::string What(const std::function<void()>& F) {
  try {
    F();
  } catch (const std::exception& e) {
    return e.what();
  }
  return "";
}
