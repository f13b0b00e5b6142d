// Compiled by the game-library boundary tests: against a target that links the battle library this
// builds; against combat, which the battle controller stands on, it must not.
#include "battle/BattleControler.h"

int BattleUserProbe() {
    return sizeof(BattleControler) > 0 ? 1 : 0;
}
