// This program shares the gameplay tests' rig: its source is built here too.
#include "gameplay/GameplayRig.cpp"
