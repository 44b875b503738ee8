// Replaying what a recording program saw on a real GDI: named strings of fixed-width hex values, each compared
// with what the same drawing gives here.
#pragma once

#include <gtest/gtest.h>

#include <cstddef>
#include <string>
#include <vector>

struct RecordedValues {
  const char* name;
  const char* values;
};

// The first few places where two strings of `width`-digit values differ, each named "<unit> <index>".
inline std::string FirstDifferences(const std::string& expected, const std::string& actual, size_t width,
                                    const char* unit) {
  std::string out;
  int shown = 0;
  for (size_t i = 0; i + width <= expected.size() && i + width <= actual.size() && shown < 8; i += width) {
    if (expected.compare(i, width, actual, i, width) == 0) continue;
    out += std::string(" ") + unit + " " + std::to_string(i / width) + ": want " + expected.substr(i, width) +
           " got " + actual.substr(i, width);
    ++shown;
  }
  return out;
}

// Every observation (anything with a `name` and a `values` string) must match its recording, in order.
template <typename Observation, size_t count>
void ExpectAsRecorded(const std::vector<Observation>& observed, const RecordedValues (&recorded)[count],
                      size_t width, const char* unit) {
  ASSERT_EQ(observed.size(), count);
  for (size_t i = 0; i < count; ++i) {
    SCOPED_TRACE(recorded[i].name);
    EXPECT_EQ(observed[i].name, recorded[i].name);
    const std::string expected = recorded[i].values;
    if (observed[i].values != expected)
      ADD_FAILURE() << "differs:" << FirstDifferences(expected, observed[i].values, width, unit) << "\nwant "
                    << expected << "\ngot  " << observed[i].values;
  }
}
