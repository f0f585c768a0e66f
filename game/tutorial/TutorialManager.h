#pragma once
// The game's tutorial sequences. The first-start tutorial points the hand at the main
// panel's Home button; a new player meets it on the first level after the one they have
// passed, when the main panel opens (ShowForNewPlayer), and never again once it is done.
namespace meltrun {

class TutorialPanel;

class TutorialManager {
  public:
    // True while the first-start tutorial runs.
    static bool IsShowTutorial() { return hasShow; }
    // Opens the tutorial panel and plays the first-start sequence, unless it is running.
    static void GameFirstStartTutorial();
    // Starts the first-start tutorial for a player who has passed a level and not yet
    // completed it (PlayerInfo.ShowNewPlayerTutorial); true when it started.
    static bool ShowForNewPlayer();

    static inline bool hasShow = false;

  private:
    static void OnFinish(TutorialPanel* pnl, bool close = true);
};

}  // namespace meltrun
