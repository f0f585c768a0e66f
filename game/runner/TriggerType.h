#pragma once

namespace meltrun {

// What touching a track object does (see TriggerItem).
enum class TriggerType {
    Num = 0,
    Diamond = 1,
    Trap = 2,
    End = 3,
    Boss = 4,
    MoveRange = 5,
    Hat = 6,
    Trampoline = 7,
    Melt = 8,
    DoubleHand = 9,
    ConveyerBelt = 10,
    CutBlock = 11,
    Snow = 12,
};

// Which run stat a gate changes.
enum class DoorType { Power = 0, Speed = 1, Length = 2 };

}  // namespace meltrun
