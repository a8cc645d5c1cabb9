// In-game screen: the matchmaking of the ten contest slots (the player and nine opponents), each
// connecting after its own random delay, then the first level-target banner.
#include <fmt/format.h>

#include "engine/image.h"
#include "engine/object.h"
#include "engine/random.h"
#include "engine/resources.h"
#include "engine/text.h"
#include "game/core/GlobalData.h"
#include "game/media/IOManager.h"
#include "game/ui/screens/Map.h"

namespace {

engine::Image* Avatar(const engine::Ref<engine::Object>& slot) {
  engine::Object* s = slot.get();
  engine::Object* icon = s ? s->Find("img_mask/img_icon") : nullptr;
  return icon ? icon->GetComponent<engine::Image>() : nullptr;
}

// An image without a sprite would draw as a plain rectangle; an empty avatar draws nothing instead.
void SetAvatar(engine::Image* img, std::shared_ptr<const engine::Sprite> sprite) {
  if (!img) return;
  img->SetEnabled(sprite != nullptr);
  img->SetSprite(std::move(sprite));
}

void SetLabel(const engine::Ref<engine::Object>& slot, const char* path, const std::string& text) {
  engine::Object* s = slot.get();
  engine::Object* o = s ? s->Find(path) : nullptr;
  if (engine::Text* t = o ? o->GetComponent<engine::Text>() : nullptr) t->SetText(text);
}

}  // namespace

void Map::Loading() {
  GlobalData* data = GlobalData::Instance();
  data->playerId = "0";
  for (const auto& slot : trans_user) SetAvatar(Avatar(slot), nullptr);
  data->dic_player.clear();
  connectedUserCount = 0;
  ++matchGeneration_;
  if (engine::Object* overlay = go_loading.get()) overlay->SetActive(true);
  SetMatchCaption();
  // The slots stand where the single-player mode shows its level row.
  if (engine::Object* row = tran_userRoot.get()) row->SetActive(true);
  if (engine::Object* stage = go_stage_.get()) stage->SetActive(false);
  if (!atlas_head) atlas_head = IOManager::Instance()->LoadAtlas(str_headAtlasPath);

  for (int i = 0; i < kSlotCount; ++i) {
    const engine::Ref<engine::Object>& slot = trans_user[static_cast<size_t>(i)];
    Player player = GetPlayer(i);
    player.dead = false;
    player.score = 0;
    std::shared_ptr<const engine::Sprite> sprite = atlas_head ? atlas_head->GetSprite(player.headName) : nullptr;
    SetLabel(slot, "txt_id", player.id);
    SetLabel(slot, "txt_province", player.province);
    engine::Object* lose = slot ? slot->Find("img_lose") : nullptr;
    player.go_lose = lose;
    if (lose) lose->SetActive(false);
    // A missing slot still connects, or the overlay would never go.
    StartRoutine(Connecting(Avatar(slot), engine::Random::Range(0.5f, 5.0f), std::move(sprite)));
    const std::string id = player.id;  // the record is moved into the map below
    data->dic_player.erase(id);
    data->dic_player.insert_or_assign(id, std::move(player));
  }
  data->alivePlayerCount = kSlotCount;
}

Player Map::GetPlayer(int index) {
  Player p;
  p.id = std::to_string(index);
  p.province = kProvince;
  if (index == 0)
    p.headName = GlobalData::Instance()->str_head;
  else
    p.headName = fmt::format("head ({})", engine::Random::Range(66 * index, 66 * index + 66));
  return p;
}

engine::Routine Map::Connecting(engine::Ref<engine::Image> img_mask, float time,
                                std::shared_ptr<const engine::Sprite> sprite) {
  const uint64_t generation = matchGeneration_;
  co_await engine::WaitForSeconds(time);
  if (generation != matchGeneration_) co_return;  // a newer matchmaking has taken the slots over
  SetAvatar(img_mask.get(), std::move(sprite));
  ++connectedUserCount;
  SetMatchCaption();
  if (connectedUserCount != kSlotCount) co_return;
  if (engine::Object* overlay = go_loading.get()) overlay->SetActive(false);
  StartRoutine(AutoTarget(true, curLevel + 1, curLine));
}

void Map::SetMatchCaption() {
  if (engine::Text* t = txt_matchCount_.get()) t->SetText(fmt::format("{}/{}", connectedUserCount, kSlotCount));
}
