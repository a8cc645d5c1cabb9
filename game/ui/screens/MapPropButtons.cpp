// In-game screen: the three prop buttons, each behind a confirmation dialog, usable once until the
// next InitProps.
#include "engine/button.h"
#include "engine/log.h"
#include "engine/object.h"
#include "game/core/EventCenter.h"
#include "game/core/GlobalData.h"
#include "game/ui/base/DiagManager.h"
#include "game/ui/screens/Map.h"

using namespace Assets::Scripts::Event;
using Assets::Scripts::UI::Base::DiagManager;

namespace {

constexpr const char* kConfirm = "确定";
constexpr const char* kBack = "返回";

// Marks the prop used, disables its button and tells the board.
void UseProp(const char* key, const engine::Ref<engine::Button>& button, const char* logLine, EventName event) {
  GlobalData::Instance()->dic_props[key] = true;
  if (engine::Button* b = button.get()) b->interactable = false;
  engine::Log::Info(logLine);
  EventCenter::Instance()->DispatchEvent(event);
}

// The dialog keeps its action until its next use; the screen is held weakly by it.
void Ask(Map* screen, const char* title, const char* content, void (*confirm)(Map&)) {
  engine::Ref<Map> self(screen);
  DiagManager::Instance()->ShowSelection(
      title, content, kConfirm, kBack,
      [self, confirm] {
        if (Map* m = self.get()) confirm(*m);
      },
      nullptr);
}

}  // namespace

void Map::Rainbow() {
  Ask(this, "彩虹冰块", "降落一排彩虹冰块，彩虹冰块可以和任意一种冰块连锁",
      [](Map& m) { UseProp("rainbow", m.btn_rainbow, "Rainbow", EventName::Rainbow); });
}

void Map::Drill() {
  Ask(this, "破冰锤", "可选择任意一个冰块敲碎", [](Map& m) {
    GlobalData::Instance()->dic_props["drill"] = true;
    if (engine::Button* b = m.btn_drill.get()) b->interactable = false;
    if (engine::Object* hint = m.go_drill.get()) hint->SetActive(true);
    engine::Log::Info("Drill");
    EventCenter::Instance()->DispatchEvent(EventName::Drill);
  });
}

void Map::Rearrange() {
  Ask(this, "随机打乱", "打乱冰块的位置",
      [](Map& m) { UseProp("rearrange", m.btn_rearrange, "Rearrange", EventName::Rearrange); });
}
