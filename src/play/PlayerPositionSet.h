// Shows the bike the player chose in the garage: of the ten models, entry i is garage bike i.
#pragma once

#include <array>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"

class PlayerPositionSet : public ks::Component {
  public:
    static inline ks::Ref<PlayerPositionSet> instance;

    std::array<ks::Ref<ks::GameObject>, 10> chr;

    void OnEnable() override;
    void Start() override;
    void OnDestroy() override;

    void Bike1();
    void Bike2();
    void Bike3();
    void Bike4();
    void Bike5();
    void Bike6();
    void Bike7();
    void Bike8();
    void Bike9();
    void Bike10();
    void OffAllPlayers();

  private:
    void Show(int index);
};
