// Driver command "show NAME": opens a screen through the screen manager with no previous screen.
#include "game/ui/screens/driver_commands_screens.h"

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "engine/driver.h"
#include "engine/object.h"
#include "game/ui/base/UIManager.h"

// Adds the command that opens one named screen and answers in JSON. The checks run in order,
// argument count, manager, then screen table, and each failure returns its own error before Show
// is reached.
void RegisterScreenDriverCommands() {
  engine::Driver::AddCommand(
      "show",
      [](const std::vector<std::string>& args, std::string_view) -> nlohmann::json {
        using Assets::Scripts::UI::Base::UIManager;
        if (args.size() != 1) return {{"ok", false}, {"error", "usage: show NAME"}};
        UIManager* ui = UIManager::Instance();
        if (!ui) return {{"ok", false}, {"error", "no UIManager on \"Canvases\" in this scene"}};
        if (!ui->GetPath(args[0])) return {{"ok", false}, {"error", "no screen '" + args[0] + "' in the screen table"}};
        ui->Show(args[0], nullptr);
        // Looked up again after Show, so the reply tells what exists now; without an object both
        // "ok" and "active" are false.
        engine::Object* o = ui->TryGetUI(args[0]);
        return {{"ok", o != nullptr}, {"screen", args[0]}, {"active", o && o->activeSelf()}};
      },
      "show NAME: open a screen of the screen table over the current ones (no previous screen)");
}
