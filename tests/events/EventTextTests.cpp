/*
 * Checks, for one instance of each listed event class, the type id it reports, its name and its
 * ToString text. Each case is built with make_shared and checked through the Event base.
 */
#include "EventTestSupport.h"

#include <memory>

using namespace Vantor;

TEST(EventText, TypeIdsNamesAndTextForms)
{
    struct Case
    {
        std::shared_ptr<Event> Sent;
        int32_t Type;
        std::string Name;
        std::string Text;
    };
    using namespace std::string_literals;
    // Key events print their code as a character and their repeat count as a signed number, so 32
    // prints a space and -3 stays negative. Mouse button events print the button as a raw
    // character: 0 and 1 give control bytes, which is why std::string literals are used to keep
    // the embedded NUL, and 49 gives '1'. The remaining events print just their name.
    const Case cases[] = {
        {std::make_shared<BeginPlayEvent>(), 9, "BEGINPLAY", "BEGINPLAY"},
        {std::make_shared<EndPlayEvent>(), 10, "ENDPLAY", "ENDPLAY"},
        {std::make_shared<OnTickEvent>(), 11, "ONTICK", "ONTICK"},
        {std::make_shared<KeyPressedEvent>(65, 1), 12, "KEYPRESSED", "KeyPressedEvent: A (1 repeats)"},
        {std::make_shared<KeyPressedEvent>(32, 0), 12, "KEYPRESSED", "KeyPressedEvent:   (0 repeats)"},
        {std::make_shared<KeyPressedEvent>(90, -3), 12, "KEYPRESSED", "KeyPressedEvent: Z (-3 repeats)"},
        {std::make_shared<KeyReleasedEvent>(66), 13, "KEYRELEASED", "KeyReleasedEvent: B"},
        {std::make_shared<MouseButtonPressedEvent>(0, 1.0f, 2.0f), 15, "MOUSEBUTTONPRESSED",
         "MouseButtonPressedEvent: \0"s},
        {std::make_shared<MouseButtonReleasedEvent>(1, 1.0f, 2.0f), 16, "MOUSEBUTTONRELEASED",
         "MouseButtonReleasedEvent: \x01"s},
        {std::make_shared<MouseButtonHeldEvent>(49, 1.0f, 2.0f, 3.0f, 4.0f), 17, "MOUSEBUTTONHELD",
         "MouseButtonHeldEvent: 1"},
        {std::make_shared<CollisionTrigger>(1, 2), 24, "COLLISIONENTER", "COLLISIONENTER"},
        {std::make_shared<CollisionHit>(1, 2), 27, "COLLISIONHIT", "COLLISIONHIT"},
        {std::make_shared<UIButtonPressedEvent>(1), 28, "UIBUTTONPRESSED", "UIBUTTONPRESSED"},
        {std::make_shared<UIButtonHeldEvent>(1, 0.5f, 0.5f), 29, "UIBUTTONHELD", "UIBUTTONHELD"},
        {std::make_shared<UIButtonReleasedEvent>(1), 30, "UIBUTTONRELEASED", "UIBUTTONRELEASED"},
        {std::make_shared<UIButtonHoverEnterEvent>(1), 32, "UIBUTTONHOVERENTER", "UIBUTTONHOVERENTER"},
        {std::make_shared<UIButtonHoverEvent>(1), 33, "UIBUTTONHOVER", "UIBUTTONHOVER"},
        {std::make_shared<UIButtonHoverExitEvent>(1), 34, "UIBUTTONHOVEREXIT", "UIBUTTONHOVEREXIT"},
        {std::make_shared<OnDeadEvent>(1), 35, "ONDEAD", "ONDEAD"},
        {std::make_shared<OnDamagedEvent>(1), 36, "ONDAMAGED", "ONDAMAGED"},
        {std::make_shared<OnRecoveredEvent>(1), 37, "ONRECOVERED", "ONRECOVERED"},
    };
    for (const Case& c : cases)
    {
        EXPECT_EQ(c.Sent->GetEventType(), c.Type) << c.Name;
        // Wrapping GetName in std::string makes this a content comparison even if GetName returns
        // a C string.
        EXPECT_EQ(std::string(c.Sent->GetName()), c.Name) << c.Type;
        EXPECT_EQ(c.Sent->ToString(), c.Text) << c.Name;
    }
}
