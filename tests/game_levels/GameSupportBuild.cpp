// This program plays the default project with the game tests' fixture: its
// sources are built here too.
#include "game/GameFixture.cpp"
#include "project/ProjectTestSupport.cpp"
