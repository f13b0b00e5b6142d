// What the other subsystems see of the battle controller: the fighters and the camera find the
// bout's two fighters here, the camera the selected fighter, the advert schedule reads how many
// stages are done, and the rewarded video reports back. BattleControler derives from it, and so
// does the practice yard (PracticeYard), whose fighters, camera and controls find each other the
// same way.
#pragma once

#include "common/Stages.h"
#include "platform/core/Behaviour.h"
#include "platform/core/Handle.h"
#include "platform/core/Object.h"

class Fighter;

class BattleFields : public gh::Behaviour {
  public:
    /// The global time scale a fight is played at.
    static constexpr float PlaySpeed = 1.5f;
    /// Whole seconds left in the bout.
    int RoundTime = kBoutSeconds;
    /// The player's fighter and the current opponent's.
    gh::Ref<Fighter> Player1;
    gh::Ref<Fighter> Player2;
    /// The spawned copy of the player's template, and the current opponent's object.
    gh::Ref<gh::Object> palayer1Instance;
    gh::Ref<gh::Object> palayer2Instance;
    /// The selected fighter, 0 to 3: `CharacterIndex` of `Manager` as the controller found it when
    /// it was created, handed on so that what stands below the front end need not reach into it.
    int PlayerCharacter = 0;
    /// The current stage, 0 to 3; outlives scene loads, set anew by every battle controller.
    static inline int StageIndex = 0;
    /// Stages passed (cleared or skipped) since the battle scene was loaded.
    int counter = 0;
    /// The bout-lost panel; the rewarded video raises it too.
    gh::Ref<gh::Object> failPannel;

    /// A rewarded video was watched to the end: the stage is skipped.
    virtual void videoFun() = 0;
};
