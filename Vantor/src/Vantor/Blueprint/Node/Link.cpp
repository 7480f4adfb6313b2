#include "Vantor/Blueprint/Node/Link.h"

#include "Vantor/Blueprint/Node/Node.h"
#include "Vantor/Log.h"

namespace Vantor
{
    Link::Link(uint32_t start, uint32_t end, const vek::Vector4<float>& colour)
        : ID(GenerateElementID()), Start(start), End(end), Colour(colour)
    {
        VANTOR_INFO("NodeEditor: New link {0}, start: {1}, end: {2}", ID, Start, End);
    }
}
