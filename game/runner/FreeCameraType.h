#pragma once
// The presets of the free camera (FreeCameraControl).
namespace meltrun {

enum class FreeCameraType { Normal = 0, Focus = 1, Death = 2, FirstPerson = 3, Custom = 4 };

}  // namespace meltrun
