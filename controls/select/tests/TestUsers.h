// The two demo users the user box tests list.
#pragma once

inline constexpr const char* Ivanov = "{0B6F5C3A-1D2E-4F50-8A9B-C0D1E2F3A4B5}";
inline constexpr const char* Petrov = "{1C7A6D4B-2E3F-4061-9BAC-D1E2F3A4B5C6}";
