#pragma once
// A value that is slow to ask for (the system locale's formats and separators),
// asked again at most once a second, on each thread by itself.

#include <chrono>

template <typename T>
class TKeptForASecond {
 public:
  // The kept value while it is under a second old and AStillFits accepts it;
  // otherwise AAsk's new answer.
  template <typename Ask, typename Fits>
  const T& Get(Ask&& AAsk, Fits&& AStillFits) {
    const auto now = std::chrono::steady_clock::now();
    if (!fValid || now - fAsked >= std::chrono::seconds(1) || !AStillFits(fValue)) {
      fValue = AAsk();
      fAsked = now;
      fValid = true;
    }
    return fValue;
  }

  template <typename Ask>
  const T& Get(Ask&& AAsk) {
    return Get(AAsk, [](const T&) { return true; });
  }

 private:
  T fValue{};
  std::chrono::steady_clock::time_point fAsked;
  bool fValid = false;
};
