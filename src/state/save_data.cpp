/*
 * Forwards each accessor to one typed key in the catalogue, which supplies the default when
 * nothing is stored: with an empty store Level, mode and ModeID all read 1.
 */
#include "state/save_data.h"

#include "state/Keys.h"

save_data save_data::Instance;

int save_data::mode() const {
    return keys::Get(keys::mode);
}
void save_data::mode(int value) {
    keys::Set(keys::mode, value);
}
int save_data::Level() const {
    return keys::Get(keys::Level);
}
void save_data::Level(int value) {
    keys::Set(keys::Level, value);
}
int save_data::ModeID() const {
    return keys::Get(keys::playMode);
}
int save_data::ModeSelectionOn() const {
    return keys::Get(keys::ModeSelectionOn);
}
void save_data::ModeSelectionOn(int value) {
    keys::Set(keys::ModeSelectionOn, value);
}
