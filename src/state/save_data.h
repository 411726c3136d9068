// The progress record: named reads and writes of the environment mode, the progress counter and
// the return-to-mode-selection flag, plus the in-memory index of the level being played.
// Every operation goes straight to the preference store; nothing is cached here.
#pragma once

class save_data {
  public:
    // The one progress record, made by static initialisation; making it writes nothing.
    static save_data Instance;

    // Index of the level to play in the play scene's level list; set by the level buttons.
    // In memory only: every run starts at 1.
    int CurrentLevel = 1;

    int mode() const;  // "mode": 0 grass, 1 snow, 2 city
    void mode(int value);
    int Level() const;  // "Level": how many gated level buttons are open
    void Level(int value);
    int ModeID() const;           // "playMode": read only
    int ModeSelectionOn() const;  // "ModeSelectionOn": 1 = the menu opens on mode selection
    void ModeSelectionOn(int value);
};
