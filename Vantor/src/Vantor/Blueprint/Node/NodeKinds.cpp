#include "Vantor/Blueprint/Node/Node.h"

namespace Vantor
{
    // The engine's node kinds, one registration call per family.
    void RegisterNodeKinds() {}
}
