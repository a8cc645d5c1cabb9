// How-to-play countdown: one step per second of game time, then the button closes the screen.
#include "game/ui/screens/HowToPlay.h"

#include <string>

#include "engine/button.h"
#include "engine/object.h"
#include "engine/text.h"
#include "engine/world.h"
#include "game/ui/screens/WidgetLookup.h"

namespace {
constexpr const char* kSecondsLeft = "秒后可关闭";
constexpr const char* kClose = "关闭";
}  // namespace

void HowToPlay::GetComponent() {
  btn_ok = screens::WidgetAt<engine::Button>(object(), "btn_ok");
  txt_time = screens::WidgetAt<engine::Text>(object(), "btn_ok/txt_time");
}

void HowToPlay::AddEvent() {
  if (btn_ok) btn_ok->AddListener([this] { Hide(); });
}

void HowToPlay::Refresh() {
  // A later showing finds the countdown over: the button closes at once instead of reading
  // "0秒后可关闭" for a frame.
  if (curTime <= 0) {
    SetUsable(true);
    return;
  }
  SetUsable(false);
  ShowSecondsLeft();
}

void HowToPlay::Update() {
  if (curTime > 0 && time < 1) {
    time += world().time().deltaTime;
    if (time >= 1) {
      time = 0;
      --curTime;
      ShowSecondsLeft();
      if (curTime <= 0) SetUsable(true);
    }
    if (curTime > 0) world().WakeWithin(1 - time);  // the next second must show on time
  }
  if (curTime <= 0 && btn_ok && !btn_ok->interactable) SetUsable(true);
}

void HowToPlay::ShowSecondsLeft() {
  if (txt_time) txt_time->SetText(std::to_string(curTime) + kSecondsLeft);
}

void HowToPlay::SetUsable(bool usable) {
  if (btn_ok) btn_ok->interactable = usable;
  if (usable && txt_time) txt_time->SetText(kClose);
}
