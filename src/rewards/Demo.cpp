/*
 * Runs one spin from button press to payout. Start hooks the button to Spin, Spin gives the wheel
 * a callback, and that callback reaches Landed, which turns the piece's index into a GameManager
 * reward call. Both callbacks hold a Ref and test it, so they do nothing once this component is
 * gone.
 */
#include "rewards/Demo.h"

#include <sstream>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "play/GameManager.h"

using namespace ks;

void Demo::Start() {
    if (!uiSpinButton) return;
    uiSpinButton->onClick.AddListener([self = Ref<Demo>(this)] {
        if (self) self->Spin();
    });
}

void Demo::Spin() {
    // Disabled first, so a second press cannot start another spin while the wheel turns.
    if (uiSpinButton) uiSpinButton->interactable = false;
    GameManager* game = GameManager::instance.get();
    if (game && game->NoThank) game->NoThank->SetActive(false);
    if (uiSpinButtonText) uiSpinButtonText->text = "Spinning";
    if (!spinWheel) {
        Log::Info("The spin button has no wheel to turn");
        return;
    }
    // Set before Spin, so the callback is in place whenever the wheel stops.
    spinWheel->onSpinEnd = [self = Ref<Demo>(this)](const spinwheel::WheelPiece& piece) {
        if (self) self->Landed(piece);
    };
    spinWheel->Spin();
}

void Demo::Landed(const spinwheel::WheelPiece& piece) {
    if (uiSpinButton) uiSpinButton->gameObject().SetActive(false);
    GameManager* game = GameManager::instance.get();
    if (game) game->NoThanks();
    std::ostringstream line;
    line << " <b>Index:</b> " << piece.index << "           <b>Label:</b> " << piece.label
         << "\n <b>Amount:</b> " << piece.amount << "      <b>Chance:</b> " << piece.chance << "%";
    Log::Info(line.str());
    if (uiSpinButton) uiSpinButton->interactable = false;
    if (uiSpinButtonText) uiSpinButtonText->text = "Spin";
    if (!game) {
        Log::Info("No level controller: the spin pays nothing");
        return;
    }
    // Indices three apart pay the same: 1 and 4 both give 4x. An index outside 0 to 5 pays
    // nothing.
    switch (piece.index) {
        case 0:
        case 3:
            game->Reward2x();
            break;
        case 1:
        case 4:
            game->Reward4x();
            break;
        case 2:
        case 5:
            game->Reward6x();
            break;
        default:
            break;
    }
}
