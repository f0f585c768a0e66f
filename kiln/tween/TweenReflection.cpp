/*
 * Registers the enum names first and then the fields of TweenAnimation, so prefab text can be
 * turned into its values.
 */
#include "kiln/tween/TweenReflection.h"

#include "kiln/assets/ComponentRegistry.h"
#include "kiln/tween/TweenAnimation.h"

namespace kiln {

void RegisterTweenComponents() {
    RegisterEnumNames<TweenAnimationKind>({{"LocalRotate", TweenAnimationKind::LocalRotate},
                                           {"LocalMove", TweenAnimationKind::LocalMove},
                                           {"Scale", TweenAnimationKind::Scale}});
    RegisterEnumNames<LoopType>({{"Restart", LoopType::Restart}, {"Yoyo", LoopType::Yoyo}});
    std::vector<std::pair<std::string, Ease>> eases;
    // Built from EaseName, so a new ease needs only its enum entry and its name in that table.
    for (int i = 0; i < static_cast<int>(Ease::Count); ++i)
        eases.emplace_back(EaseName(static_cast<Ease>(i)), static_cast<Ease>(i));
    RegisterEnumNames<Ease>(std::move(eases));
    using A = TweenAnimation;
    // The strings are the keys prefabs use: renaming one breaks existing data, while a member can
    // be renamed freely.
    ComponentRegistry::Instance().Register<A>("TweenAnimation", [](FieldTable<A>& f) {
        f.Add("kind", &A::kind)
            .Add("from", &A::from)
            .Add("to", &A::to)
            .Add("duration", &A::duration)
            .Add("delay", &A::delay)
            .Add("loops", &A::loops)
            .Add("loopType", &A::loopType)
            .Add("ease", &A::ease)
            .Add("autoPlay", &A::autoPlay)
            .Add("unscaledTime", &A::unscaledTime);
    });
}

}  // namespace kiln
