#include "Editor.h"

int main(int, char**)
{
    auto editor = Vantor::CreateScope<Editor>(1600, 900, 16.0f / 9.0f, "Orlinde");
    return 0;
}
