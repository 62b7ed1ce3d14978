// The days of January 2027 the hotel tests' fixtures are set in.
#pragma once

constexpr double Jan(int D) { return 46387.0 + D; }
