/*
 * Gives input scripts four verbs, each registered as a pair of callbacks: check looks at the
 * arguments and returns the complaint text, and run carries the verb out. The run callbacks read
 * e.args[0] without testing it again, so they depend on check having accepted the line. Click
 * finds a point on the screen and drives the pointer there; the others call the offers, scene and
 * focus code directly.
 */
#include "game/core/ScriptVerbs.h"

#include "game/core/UiClickPoint.h"
#include "game/ui/UnlockOffers.h"
#include "kiln/core/Application.h"
#include "kiln/core/Log.h"
#include "kiln/core/RunStatus.h"
#include "kiln/core/SceneRegistry.h"
#include "kiln/input/InputScript.h"
#include "kiln/input/InputSystem.h"

namespace meltrun {

void RegisterGameScriptVerbs() {
    kiln::InputScript::RegisterVerb(
        "click", {
                     .check = [](const kiln::InputScript::Args& a) -> std::string {
                         // Only the number of arguments is judged here; whether the panel is open
                         // is known when the verb runs.
                         return a.size() == 1 ? "" : "wants <PanelClass>/<child path>";
                     },
                     .run =
                         [](const kiln::InputScriptEvent& e, kiln::World&, kiln::InputSystem& in) {
                             kiln::Vector2 p;
                             std::string why;
                             // The target is looked up as the verb runs. When nothing is found,
                             // the failure is logged and reported as a Script fault with the line
                             // number, and no pointer event is sent.
                             if (!FindUiClickPoint(e.args[0], p, why)) {
                                 kiln::Log::Error("input script line ", e.line, ": click ",
                                                  e.args[0], ": ", why);
                                 kiln::RunStatus::Report(kiln::RunFault::Script,
                                                         "line " + std::to_string(e.line) +
                                                             ": click " + e.args[0] + ": " + why);
                                 return;
                             }
                             kiln::Log::Info("input script: click ", e.args[0], " at (", p.x, ", ",
                                             p.y, ")");
                             in.PointerDown(p);
                             in.PointerUp(p);
                         },
                 });
    // The unlock offers due after that many levels passed, without playing them.
    kiln::InputScript::RegisterVerb(
        "offers", {
                      .check = [](const kiln::InputScript::Args& a) -> std::string {
                          // One to six digits and nothing else: 12 passes, while -1, 1.5 and
                          // 1234567 are refused. The largest accepted value is 999999, which fits
                          // an int, so std::stoi below cannot throw.
                          return a.size() == 1 && !a[0].empty() && a[0].size() <= 6 &&
                                         a[0].find_first_not_of("0123456789") == std::string::npos
                                     ? ""
                                     : "'offers' wants <levels passed>";
                      },
                      .run =
                          [](const kiln::InputScriptEvent& e, kiln::World&, kiln::InputSystem&) {
                              kiln::Log::Info("input script: offers ", e.args[0]);
                              UnlockOffers::Offer(std::stoi(e.args[0]));
                          },
                  });
    // Scripted runs that start somewhere the buttons do not lead yet.
    kiln::InputScript::RegisterVerb(
        "scene", {
                     .check = [](const kiln::InputScript::Args& a) -> std::string {
                         // The name is not compared with the known scenes here; it goes to
                         // LoadScene as written.
                         return a.size() == 1 ? "" : "'scene' wants <scene name>";
                     },
                     .run =
                         [](const kiln::InputScriptEvent& e, kiln::World&, kiln::InputSystem&) {
                             kiln::Log::Info("input script: scene ", e.args[0]);
                             kiln::SceneManager::LoadScene(e.args[0]);
                         },
                 });
    // What the window or the phone reports when the game goes to or comes back from the
    // background.
    kiln::InputScript::RegisterVerb(
        "focus",
        {
            .check = [](const kiln::InputScript::Args& a) -> std::string {
                return a.size() == 1 && (a[0] == "lost" || a[0] == "gained")
                           ? ""
                           : "wants lost or gained";
            },
            .run =
                [](const kiln::InputScriptEvent& e, kiln::World& world, kiln::InputSystem& in) {
                    const bool gained = e.args[0] == "gained";
                    kiln::Log::Info("input script: focus ", e.args[0]);
                    // Only losing focus cancels input, and it does so before SetFocus, so code
                    // that reacts to the loss runs after the cancel.
                    if (!gained) in.CancelAll();
                    kiln::Application::SetFocus(world, gained);
                },
        });
}

}  // namespace meltrun
