// The screen manager: the screen table, loaded screens, the register of open screens and the show
// sequence. A component on "Canvases", whose children "CanvasNormal" and "CanvasTop" are the layers.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/component.h"
#include "engine/ref.h"
#include "game/core/EventArgs.h"
#include "game/ui/base/UIInfo.h"
#include "game/ui/base/UIType.h"

namespace engine {
class Canvas;
class Object;
}  // namespace engine

namespace Assets::Scripts::UI::Base {

class UIBase;
class UIBasic;

class UIManager : public engine::Component {
 public:
  // The stored manager, or the one on "Canvases" when none is stored or it is gone; null without one.
  static UIManager* Instance();
  static void SetInstance(UIManager* manager);

  std::map<std::string, UIInfo, std::less<>> uiInfoList;
  std::map<std::string, engine::Ref<engine::Object>, std::less<>> uiObjList;
  engine::Ref<engine::Object> currentUI;  // the pending screen
  engine::Ref<UIBase> currentScript;
  std::map<int32_t, std::string> ui;  // register: position -> screen name
  int32_t chair = -1;                 // highest occupied position, -1 when none
  engine::Ref<engine::Object> EventSystem;
  engine::Ref<engine::Canvas> canvas_normal;
  engine::Ref<engine::Canvas> canvas_top;
  std::vector<std::string> hideScencUIName;

  void GameStart();
  // A Normal screen with a previous screen waits for that screen's hide to finish; otherwise the
  // screen opens at once over the visible ones.
  void Show(std::string_view name, UIBasic* last = nullptr);
  // Deactivates a loaded screen and nothing else (no animation, no register change).
  void Hide(std::string_view name);
  engine::Object* TryGetUI(std::string_view name) const;
  UIType GetUIType(std::string_view name) const;
  const UIInfo* GetPath(std::string_view name) const;
  std::optional<std::string> GetTop() const;
  void AddOrUpdateUI(std::string_view name);
  void RemoveUI(std::string_view name);
  engine::Object* GetCanvas(UIType uiType) const;
  int GetChildCount() const;
  void Clear();
  void DontDestroyOnLoad();
  void ShowCurrent(engine::Object* sender, Event::ArgPtr args);
  void ShowWaiting(engine::Object* sender, Event::ArgPtr args);
  bool ShowWorldObject(std::string_view name) const;
  void InitHideSceneUIName();

  // The normal layer's scale for a screen of w x h pixels: unchanged (`current`) at the reference
  // 1440 x 2560, otherwise the screen height over the reference height.
  static float NormalScaleFor(int w, int h, float current);

 protected:
  void Awake() override;
  void Start() override;
  void Update() override;

 private:
  engine::Object* LoadUI(std::string_view name);
  void ApplyNormalScale();

  int scaledW_ = 0, scaledH_ = 0;  // screen size the normal layer was last scaled for
};

}  // namespace Assets::Scripts::UI::Base
