#include "notch-surface/view/NotchView.h"

#include <chrono>

namespace notch {

NotchView::NotchView(const platform::Rect& frame)
    : platform::View(frame), cmpNowMs([] {
          using namespace std::chrono;
          return static_cast<double>(duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count());
      }) {}

} // namespace notch
